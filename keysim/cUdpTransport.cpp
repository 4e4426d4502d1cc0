/*
 * Runs the key's Wi-Fi side on one UDP socket. Start binds it and announces the key at once and
 * then on a repeating timer. The first datagram from the PC marks the key registered, stops
 * announcing and arms a single-shot silence timer that every later datagram restarts; when it
 * fires, announcing begins again. Outgoing packets pass through Send and the optional fault
 * injector, and incoming datagrams are trimmed, faulted and emitted. Stop closes the socket and
 * clears registration, and the destructor calls it.
 */
#include "keysim/cUdpTransport.h"

#include "keysim/cFaultInjector.h"
#include "link/Packet.h"

#include <QDebug>
#include <QUdpSocket>

namespace {

// The announcement counter runs 1..255 and starts again.
constexpr int COUNTER_LIMIT = 255;

} // namespace

cUdpTransport::cUdpTransport(const Settings& aSettings, cFaultInjector* aFaults, QObject* aParent)
    : cKeyTransport(aParent)
    , iSettings(aSettings)
    , iFaults(aFaults)
{
    iAnnounceTimer.setInterval(ANNOUNCE_MS);
    connect(&iAnnounceTimer, &QTimer::timeout, this, &cUdpTransport::slot_TmrAnnounce);
    iPcSilentTimer.setSingleShot(true);
    iPcSilentTimer.setInterval(iSettings.iPcTimeoutMs);
    connect(&iPcSilentTimer, &QTimer::timeout, this, &cUdpTransport::slot_TmrPcSilent);
}

cUdpTransport::~cUdpTransport()
{
    Stop();
}

QString cUdpTransport::Name() const
{
    return iSettings.iMac;
}

bool cUdpTransport::Start(QString* aError)
{
    if (IsRunning())
        return true;
    iSocket = new QUdpSocket(this);
    // On a failed bind the socket is deleted and the pointer cleared, so IsRunning stays false and
    // a later Start can try again.
    if (!iSocket->bind(iSettings.iAddress, iSettings.iLocalPort)) {
        *aError = tr("cannot bind %1:%2: %3")
                      .arg(iSettings.iAddress.toString())
                      .arg(iSettings.iLocalPort)
                      .arg(iSocket->errorString());
        delete iSocket;
        iSocket = nullptr;
        return false;
    }
    connect(iSocket, &QUdpSocket::readyRead, this, &cUdpTransport::slot_SocketReadable);
    qDebug().noquote() << "keysim: Wi-Fi socket on" << iSettings.iAddress.toString() << iSettings.iLocalPort;
    emit started();
    StartAnnouncing();
    return true;
}

void cUdpTransport::Stop()
{
    iAnnounceTimer.stop();
    iPcSilentTimer.stop();
    iRegistered = false;
    if (!iSocket)
        return;
    // Stop may run from a packet handler inside the socket's own signal.
    iSocket->disconnect(this);
    iSocket->close();
    // Deletion is deferred so the socket outlives its own signal; clearing the pointer at once
    // makes IsRunning false and ends the read loop.
    iSocket->deleteLater();
    iSocket = nullptr;
    qDebug() << "keysim: Wi-Fi socket closed";
}

void cUdpTransport::StartAnnouncing()
{
    iRegistered = false;
    iPcSilentTimer.stop();
    emit announcing();
    // One announcement goes out now instead of one ANNOUNCE_MS later, at the timer's first tick.
    slot_TmrAnnounce();
    iAnnounceTimer.start();
}

void cUdpTransport::SendPacket(const QByteArray& aPacket)
{
    if (!IsRunning() || !iRegistered) {
        qDebug() << "keysim: the PC has not answered on Wi-Fi, datagram dropped";
        return;
    }
    Send(aPacket, iSettings.iPcAddress, iSettings.iRemotePort);
}

void cUdpTransport::SendRaw(const QByteArray& aBytes)
{
    // Raw bytes bypass Send: no length check and no fault injection.
    if (IsRunning() && iRegistered)
        iSocket->writeDatagram(aBytes, iSettings.iPcAddress, iSettings.iRemotePort);
}

void cUdpTransport::SendToAnnouncementPort(const QByteArray& aBytes)
{
    if (IsRunning())
        iSocket->writeDatagram(aBytes, iSettings.iPcAddress, iSettings.iPcPort);
}

void cUdpTransport::Send(const QByteArray& aPacket, const QHostAddress& aAddress, quint16 aPort)
{
    // Packets shorter than the header, announcements included, are dropped without a log line.
    if (aPacket.size() < Packet::HEADER_SIZE)
        return;
    if (iFaults && iFaults->DropFrame(cFaultInjector::Send)) {
        qDebug() << "keysim: datagram dropped (send)";
        return;
    }
    // Corrupt works on this copy, so the caller's packet stays as it was.
    QByteArray datagram = aPacket;
    if (iFaults)
        iFaults->Corrupt(cFaultInjector::Send, datagram);
    if (iSocket->writeDatagram(datagram, aAddress, aPort) != datagram.size())
        qDebug().noquote() << "keysim: datagram not sent:" << iSocket->errorString();
}

void cUdpTransport::slot_SocketReadable()
{
    // The pointer check ends the loop when a packetReceived handler has called Stop.
    while (iSocket && iSocket->hasPendingDatagrams()) {
        // The buffer takes the whole pending datagram so that all of it is consumed, and is cut to
        // DATAGRAM_LIMIT afterwards: 1000 bytes read, 768 kept. A size of -1 becomes 0.
        QByteArray datagram(int(qMax<qint64>(0, iSocket->pendingDatagramSize())), '\0');
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 size = iSocket->readDatagram(datagram.data(), datagram.size(), &sender, &senderPort);
        if (size < 0)
            continue;
        datagram.truncate(int(qMin<qint64>(size, DATAGRAM_LIMIT)));
        if (iFaults && iFaults->DropFrame(cFaultInjector::Receive)) {
            qDebug() << "keysim: datagram dropped (receive)";
            continue;
        }
        if (iFaults)
            iFaults->Corrupt(cFaultInjector::Receive, datagram);
        // The PC is there: it has heard the announcement.
        iPcSilentTimer.start();
        if (!iRegistered) {
            iRegistered = true;
            iAnnounceTimer.stop();
            qDebug().noquote() << "keysim: the PC answered from" << sender.toString() << senderPort;
            emit registered();
        }
        // A too-short datagram still counts as the PC's answer but is not emitted.
        if (datagram.size() >= Packet::HEADER_SIZE)
            emit packetReceived(datagram);
    }
}

void cUdpTransport::slot_TmrAnnounce()
{
    if (!IsRunning() || !iAnnouncement)
        return;
    // The counter runs 1 to 255: from 0 the first announcement carries 1, and after 255 comes 255
    // % 255 + 1 = 1.
    iAnnouncements = iAnnouncements % COUNTER_LIMIT + 1;
    Send(iAnnouncement(iAnnouncements), iSettings.iPcAddress, iSettings.iPcPort);
}

void cUdpTransport::slot_TmrPcSilent()
{
    qDebug() << "keysim: the PC has been silent, announcing again";
    StartAnnouncing();
}
