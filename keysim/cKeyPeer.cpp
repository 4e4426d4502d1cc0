#include "keysim/cKeyPeer.h"

#include "keysim/cKeyFunctions.h"
#include "keysim/cKeyTransport.h"
#include "link/Packet.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

cKeyPeer::cKeyPeer(QObject* aParent)
    : QObject(aParent)
{
    cKeyFunctions::AddTo(iFunctions, iState);
}

void cKeyPeer::AttachTransport(cKeyTransport* aTransport)
{
    iTransports.append(aTransport);
    connect(aTransport, &QObject::destroyed, this, [this, aTransport]() { iTransports.removeAll(aTransport); });
    connect(aTransport, &cKeyTransport::packetReceived, this, [this, aTransport](const QByteArray& aPacket) {
        const QByteArray reply = HandlePacket(aPacket);
        if (!reply.isEmpty())
            aTransport->SendPacket(reply);
    });
}

QByteArray cKeyPeer::HandlePacket(const QByteArray& aPacket)
{
    if (aPacket.size() < Packet::HEADER_SIZE)
        return QByteArray();
    const quint8 type = quint8(aPacket[0]);
    if (type == Packet::TYPE_FILE) {
        qDebug() << "keysim RX: file packet of" << aPacket.size() << "bytes, not served";
        return QByteArray();
    }
    if (type != Packet::TYPE_JSON) {
        qDebug() << "keysim RX: packet of type" << type << "ignored";
        return QByteArray();
    }
    // The text ends at its zero byte (or with the packet when the zero is missing).
    QByteArray text = aPacket.mid(Packet::HEADER_SIZE);
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    qDebug().noquote() << "keysim RX:" << QString::fromUtf8(text);

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (!document.isObject()) {
        qDebug().noquote() << "keysim: not a JSON object, no reply:" << error.errorString();
        return QByteArray();
    }
    const std::optional<QJsonObject> reply = iFunctions.Call(document.object());
    if (!reply) {
        qDebug() << "keysim: no reply expected";
        return QByteArray();
    }
    const QByteArray packet = JsonPacket(*reply);
    if (packet.isEmpty())
        qDebug() << "keysim: reply does not fit in one packet, not sent";
    return packet;
}

void cKeyPeer::SendNotification(const QJsonObject& aObject)
{
    const QByteArray packet = JsonPacket(aObject);
    if (packet.isEmpty())
        return;
    for (cKeyTransport* transport : qAsConst(iTransports))
        transport->SendPacket(packet);
}

QByteArray cKeyPeer::JsonPacket(const QJsonObject& aObject)
{
    // `function_name` first, as the key writes its objects; the rest in QJsonObject's order.
    QJsonObject members = aObject;
    const QJsonValue name = members.take(QLatin1String(cJsonFunctionTable::FUNCTION_NAME));
    QByteArray text = QJsonDocument(members).toJson(QJsonDocument::Compact);
    if (!name.isUndefined()) {
        const QByteArray quoted = QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact);
        const QByteArray rest = text.mid(1, text.size() - 2);     // without the braces
        text = "{\"" + QByteArray(cJsonFunctionTable::FUNCTION_NAME) + "\":" + quoted.mid(1, quoted.size() - 2)
               + (rest.isEmpty() ? QByteArray() : "," + rest) + "}";
    }
    if (text.size() + 1 > Packet::PAYLOAD_LIMIT)
        return QByteArray();
    qDebug().noquote() << "keysim TX:" << QString::fromUtf8(text);
    QByteArray packet;
    packet.reserve(Packet::HEADER_SIZE + text.size() + 1);
    packet.append(char(Packet::TYPE_JSON));
    packet.append(char(Packet::SECOND_BYTE_JSON));
    packet.append(text);
    packet.append('\0');
    return packet;
}
