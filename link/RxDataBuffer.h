#pragma once

#include "link/Packet.h"

#include <QHostAddress>
#include <QMetaType>
#include <QString>

#include <array>

// One received packet from either link, passed by value through rx_data.
struct RxDataBuffer
{
    // The packet from its type byte on; on the serial link the CRC byte follows the
    // payload. Bytes after `length` carry no meaning.
    std::array<quint8, PACKET_LENGTH_UPPER_LIMIT> data{};
    // Number of meaningful bytes in `data` (CRC byte included on the serial link).
    int length = 0;
    // "USB" on the serial link; on Wi-Fi the MAC text of the sending key, empty when
    // the sender is not in the key table.
    QString linkName;
    QHostAddress senderAddress;      // Wi-Fi only; null on the serial link
    quint16 senderPort = 0;          // Wi-Fi only

    quint8 Type() const { return data[0]; }
    const quint8* Payload() const { return data.data() + Packet::HEADER_SIZE; }
};

Q_DECLARE_METATYPE(RxDataBuffer)
