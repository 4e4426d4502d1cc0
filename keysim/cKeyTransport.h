#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// One link on which the simulated key meets the PC (the USB pseudo-terminal, later a
// Wi-Fi socket). A transport hands over every packet it receives (type byte, second
// header byte, payload; no framing, no CRC) and sends whole packets; the framing and
// the line faults are its own business.
class cKeyTransport : public QObject
{
    Q_OBJECT
public:
    explicit cKeyTransport(QObject* aParent = nullptr);
    ~cKeyTransport() override;

    // "USB" for the serial link.
    virtual QString Name() const = 0;
    // Sends one packet; dropped silently (logged) when the link is down.
    virtual void SendPacket(const QByteArray& aPacket) = 0;
    // Sends bytes exactly as given, without framing, size limit or line faults: on the
    // serial link they go onto the line as they are, on Wi-Fi as one datagram. Only a
    // hostile key does this; a link that cannot drops them.
    virtual void SendRaw(const QByteArray& aBytes) { Q_UNUSED(aBytes) }

signals:
    void packetReceived(const QByteArray& aPacket);
};
