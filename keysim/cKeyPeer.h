#pragma once

#include "keysim/cJsonFunctionTable.h"
#include "keysim/cKeyState.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>

class cKeyTransport;

// The simulated key apart from its links: it takes the packets any transport receives,
// answers each JSON request that expects an answer on the transport it came from, and can
// send objects of its own accord on every transport.
class cKeyPeer : public QObject
{
    Q_OBJECT
public:
    explicit cKeyPeer(QObject* aParent = nullptr);

    cKeyState& State() { return iState; }
    cJsonFunctionTable& Functions() { return iFunctions; }

    // Serves the packets of aTransport from now on (not owned).
    void AttachTransport(cKeyTransport* aTransport);

    // The reply packet to one received packet (type, second header byte, payload), or an
    // empty array when it gets none.
    QByteArray HandlePacket(const QByteArray& aPacket);

    // Sends one object the key sends unasked (notifications) on every attached transport.
    void SendNotification(const QJsonObject& aObject);

    // A JSON packet: type 0x30, second header byte 1, the compact text and its zero byte.
    // Empty when the text would not fit in one packet.
    static QByteArray JsonPacket(const QJsonObject& aObject);

private:
    cKeyState iState;
    cJsonFunctionTable iFunctions;
    QList<cKeyTransport*> iTransports;
};
