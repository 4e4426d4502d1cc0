#include "link/cPcAddresses.h"

#include <QDebug>
#include <QNetworkInterface>

bool cPcAddresses::IsOffered(const QHostAddress& aAddress)
{
    // IPv6 (also an IPv4 address mapped into IPv6) is never offered: the keys speak IPv4.
    return aAddress.protocol() == QAbstractSocket::IPv4Protocol && aAddress != QHostAddress(QHostAddress::LocalHost);
}

QStringList cPcAddresses::Offered(const QList<QHostAddress>& aAddresses)
{
    QStringList offered;
    for (const QHostAddress& address : aAddresses) {
        if (!IsOffered(address))
            continue;
        const QString text = address.toString();
        qDebug().noquote() << text;
        offered.append(text);
    }
    return offered;
}

QStringList cPcAddresses::OfferedOfThisPc()
{
    return Offered(QNetworkInterface::allAddresses());
}
