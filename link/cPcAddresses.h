#pragma once

#include <QHostAddress>
#include <QList>
#include <QStringList>

// The addresses of this PC that a user may choose for the keys' Wi-Fi network: every
// IPv4 address of the PC's interfaces except 127.0.0.1, in the order the system gives
// them. The Wi-Fi sockets are bound to the chosen one at the next start.
class cPcAddresses
{
public:
    // The dotted texts of aAddresses that may be offered; each one offered is logged.
    static QStringList Offered(const QList<QHostAddress>& aAddresses);
    // Offered() of every address of the PC's network interfaces.
    static QStringList OfferedOfThisPc();
    static bool IsOffered(const QHostAddress& aAddress);
};
