#pragma once

#include "link/RxDataBuffer.h"

#include <QByteArray>
#include <QObject>

class cGlobalData;
class cJsonCalls;

// Every packet received on either link passes here: a packet of the serial key counts as
// its answer to the status poll (the missed-poll counter starts again), JSON text goes to
// the reply dispatcher and file blocks to the file transfer (filePacket).
//
// Wi-Fi packets carry the sending key's MAC as link name; a datagram from a sender that is
// not in the key table carries an empty link name like the serial link, but also its
// sender address. Such a packet never counts for the serial key: only an announcement is
// taken from it (by the dispatcher), and file blocks from it are dropped.
class cPacketRouter : public QObject
{
    Q_OBJECT
public:
    // Both must outlive this object.
    cPacketRouter(cGlobalData* aGlobalData, cJsonCalls* aCalls, QObject* aParent = nullptr);

    void Receive(const RxDataBuffer& aBuffer);

    // A packet that came over the serial link (empty or "USB" link name, no sender address).
    static bool IsSerialPacket(const RxDataBuffer& aBuffer);
    // The packet data from the third byte up to the first zero byte; the serial link's CRC
    // byte is not part of it.
    static QByteArray JsonText(const RxDataBuffer& aBuffer);

signals:
    // A file transfer block (type 0x31) from the serial key or a registered Wi-Fi key.
    void filePacket(const RxDataBuffer& aBuffer);

private:
    cGlobalData* iGlobalData;
    cJsonCalls* iCalls;
};
