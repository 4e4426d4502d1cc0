/*
 * Routes each received buffer. A serial packet first resets the missed-poll counter. By packet
 * type, JSON text goes to the reply dispatcher and file blocks go out through filePacket, except
 * file blocks from unregistered Wi-Fi senders, which are dropped.
 */
#include "protocol/cPacketRouter.h"

#include "app/cGlobalData.h"
#include "link/Packet.h"
#include "protocol/cJsonCalls.h"

#include <QDebug>

#include <algorithm>

cPacketRouter::cPacketRouter(cGlobalData* aGlobalData, cJsonCalls* aCalls, QObject* aParent)
    : QObject(aParent)
    , iGlobalData(aGlobalData)
    , iCalls(aCalls)
{
}

bool cPacketRouter::IsSerialPacket(const RxDataBuffer& aBuffer)
{
    return cJsonCalls::IsSerialLinkName(aBuffer.linkName) && aBuffer.senderAddress.isNull();
}

QByteArray cPacketRouter::JsonText(const RxDataBuffer& aBuffer)
{
    // The serial link's trailing CRC byte is counted in length, so it is left out of the text.
    const int trailer = IsSerialPacket(aBuffer) ? Packet::CRC_SIZE : 0;
    // Bounded by the data size as well, so a length larger than the buffer never reads past it.
    const int end = std::min(aBuffer.length - trailer, int(aBuffer.data.size()));
    // A packet that holds the header or less gives empty text.
    if (end <= Packet::HEADER_SIZE)
        return QByteArray();
    QByteArray text(reinterpret_cast<const char*>(aBuffer.Payload()), end - Packet::HEADER_SIZE);
    // The text stops at the first zero byte; without one it runs to end.
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    return text;
}

void cPacketRouter::Receive(const RxDataBuffer& aBuffer)
{
    const bool serial = IsSerialPacket(aBuffer);
    // Only the serial key's own packets show that it still answers its polls.
    if (serial)
        iGlobalData->iMissedPolls = 0;
    // The poll reset above comes before this check, so even a serial packet too short to route
    // still counts as an answer.
    if (aBuffer.length < Packet::HEADER_SIZE)
        return;

    switch (aBuffer.Type()) {
    case Packet::TYPE_JSON:
        iCalls->DispatchJsonReply(JsonText(aBuffer), aBuffer.linkName, aBuffer.senderAddress, aBuffer.senderPort);
        break;
    case Packet::TYPE_FILE:
        // A serial link name together with a sender address marks a datagram from a key not in the
        // table.
        if (!serial && cJsonCalls::IsSerialLinkName(aBuffer.linkName)) {
            qDebug().noquote() << "File packet dropped, unregistered sender:" << aBuffer.senderAddress.toString()
                               << aBuffer.senderPort;
            break;
        }
        emit filePacket(aBuffer);
        break;
    default:
        break;
    }
}
