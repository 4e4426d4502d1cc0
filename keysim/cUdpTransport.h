#pragma once

#include "keysim/cKeyTransport.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTimer>

#include <functional>

class cFaultInjector;
class QUdpSocket;

// The key's Wi-Fi link: one UDP socket bound to the key's address and LocalPort, one
// packet per datagram, no framing and no CRC.
//
// Until the PC has answered, the key announces itself (FE_WiFi_I_Am_Here) to the PC's
// address and announcement port every ANNOUNCE_MS. Any datagram from the PC counts as
// its answer: announcing stops and the key serves the requests that arrive on its
// socket, answering to the PC's address and the RemotePort it announced (the PC takes
// what arrives there as this key's packets). When the PC has sent nothing for the PC
// time-out, the key takes it for gone and announces itself again, so that a restarted
// PC finds it.
class cUdpTransport : public cKeyTransport
{
    Q_OBJECT
public:
    static constexpr int ANNOUNCE_MS = 1000;
    // The PC reads at most this much of a datagram; the key reads no more either.
    static constexpr int DATAGRAM_LIMIT = 768;

    struct Settings
    {
        QHostAddress iAddress;       // the key's own
        quint16 iLocalPort = 0;
        quint16 iRemotePort = 0;     // the PC's port for this key
        QHostAddress iPcAddress;
        quint16 iPcPort = 0;         // where the PC listens for announcements
        QString iMac;
        int iPcTimeoutMs = 10000;
    };
    // The announcement packet with the given counter.
    using AnnouncementMaker = std::function<QByteArray(int aCounter)>;

    // aFaults may be null (a clean network); it must outlive the transport.
    cUdpTransport(const Settings& aSettings, cFaultInjector* aFaults, QObject* aParent = nullptr);
    ~cUdpTransport() override;

    void SetAnnouncement(AnnouncementMaker aMaker) { iAnnouncement = std::move(aMaker); }

    // Binds the socket and starts announcing.
    bool Start(QString* aError);
    // Closes the socket; nothing is sent or received until Start.
    void Stop();
    bool IsRunning() const { return iSocket != nullptr; }
    bool IsRegistered() const { return iRegistered; }
    const Settings& GetSettings() const { return iSettings; }

    // The key's MAC text: the PC's name for this link.
    QString Name() const override;
    // Sends one packet to the PC; dropped (logged) while the PC has not answered.
    void SendPacket(const QByteArray& aPacket) override;
    // One datagram as it is to the PC's port for this key (only once the PC has answered).
    void SendRaw(const QByteArray& aBytes) override;
    // One datagram as it is to the PC's announcement port.
    void SendToAnnouncementPort(const QByteArray& aBytes);

signals:
    void started();
    void announcing();
    void registered();

private slots:
    void slot_SocketReadable();
    void slot_TmrAnnounce();
    void slot_TmrPcSilent();

private:
    void StartAnnouncing();
    void Send(const QByteArray& aPacket, const QHostAddress& aAddress, quint16 aPort);

    Settings iSettings;
    cFaultInjector* iFaults;
    AnnouncementMaker iAnnouncement;
    QUdpSocket* iSocket = nullptr;
    QTimer iAnnounceTimer;
    QTimer iPcSilentTimer;
    bool iRegistered = false;
    int iAnnouncements = 0;
};
