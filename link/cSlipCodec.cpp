/*
 * Turns packets into SLIP frames ending in a CRC-8 byte and received byte streams back into
 * packets. Encoding builds the packet in iPacket, then pushes each escaped byte into the sink
 * between two END bytes. Decoding collects bytes into iRxBuffer under a small state of frame-open
 * count and pending escape. On the closing END it hands the bytes to CheckFrameCRC8, which emits
 * rx_data only when the CRC matches.
 */
#include "link/cSlipCodec.h"

#include "link/Crc8.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

cSlipCodec::cSlipCodec(QObject* aParent)
    : QObject(aParent)
{
    // Registered so RxDataBuffer can travel through queued signal connections.
    qRegisterMetaType<RxDataBuffer>("RxDataBuffer");
}

void cSlipCodec::SendPacketSLIP(quint8 aType, quint8 aSecondByte, const quint8* aPayload, int aLength,
                                quint32 aNoReply)
{
    // Without a sink nothing is encoded at all.
    if (!iSink)
        return;
    iPacket.fill(0);
    iPacket[0] = aType;
    iPacket[1] = aSecondByte;
    const int n = std::clamp(aLength, 0, Packet::PAYLOAD_LIMIT);
    if (n > 0 && aPayload)
        std::memcpy(iPacket.data() + Packet::HEADER_SIZE, aPayload, n);
    // For a 10-byte payload the CRC covers bytes 0 to 11 and sits at offset 12; the loop then
    // escapes bytes 0 to 12.
    const int crcOffset = Packet::HEADER_SIZE + n;
    iPacket[crcOffset] = Crc8(iPacket.data(), crcOffset);

    iSink(END, false, aNoReply);
    for (int i = 0; i <= crcOffset; ++i) {
        const quint8 byte = iPacket[i];
        if (byte == END) {
            iSink(ESC, false, aNoReply);
            iSink(ESC_END, false, aNoReply);
        } else if (byte == ESC) {
            iSink(ESC, false, aNoReply);
            iSink(ESC_ESC, false, aNoReply);
        } else {
            iSink(byte, false, aNoReply);
        }
    }
    // Only the closing END carries the flush flag, so the sink can write out the whole frame at
    // once.
    iSink(END, true, aNoReply);
}

QByteArray cSlipCodec::EncodeFrame(quint8 aType, quint8 aSecondByte, const QByteArray& aPayload)
{
    QByteArray frame;
    // A local codec keeps this static encoder away from any link's decoder state.
    cSlipCodec codec;
    codec.SetByteSink([&frame](quint8 aByte, bool, quint32) { frame.append(char(aByte)); });
    codec.SendPacketSLIP(aType, aSecondByte, reinterpret_cast<const quint8*>(aPayload.constData()),
                         aPayload.size(), 0);
    return frame;
}

void cSlipCodec::ResetDecoder()
{
    iEscapePending = false;
    iRxCounter = 0;
    iFrameOpen = 0;
}

void cSlipCodec::StoreByte(quint8 aByte)
{
    // On overflow the gathered bytes are dropped; with no frame open afterwards, the following
    // bytes are discarded at the next END, which opens nothing.
    if (iRxCounter >= quint32(PACKET_LENGTH_UPPER_LIMIT)) {
        ResetDecoder();
        qDebug() << "*** ERROR *** RxCounter > PACKET_LENGTH_UPPER_LIMIT";
        return;
    }
    iRxBuffer[iRxCounter++] = aByte;
}

void cSlipCodec::ReceiveByteSLIP(quint8 aByte, const QString& aLinkName, const QHostAddress& aSenderAddress,
                                 quint16 aSenderPort)
{
    // A frame needs its own leading END: the closing END of one frame resets the state, and the
    // next END opens the following frame.
    if (aByte == END) {
        if (iFrameOpen > 0 && iRxCounter > 0) {
            CheckFrameCRC8(iRxBuffer.data(), iRxCounter, aLinkName, aSenderAddress, aSenderPort);
            ResetDecoder();
        } else if (iFrameOpen > 0) {
            ++iFrameOpen;                       // repeated END bytes are idle fill
        } else if (iRxCounter > 0) {
            ResetDecoder();                     // garbage outside a frame; this END opens nothing
        } else {
            iFrameOpen = 1;
        }
        return;
    }
    if (iEscapePending) {
        iEscapePending = false;
        // An escape followed by any other byte stores that byte as it is.
        StoreByte(aByte == ESC_END ? END : aByte == ESC_ESC ? ESC : aByte);
        return;
    }
    if (aByte == ESC) {
        iEscapePending = true;
        return;
    }
    StoreByte(aByte);
}

void cSlipCodec::ReceiveBytesSLIP(const QByteArray& aBytes, const QString& aLinkName,
                                  const QHostAddress& aSenderAddress, quint16 aSenderPort)
{
    for (char c : aBytes)
        ReceiveByteSLIP(quint8(c), aLinkName, aSenderAddress, aSenderPort);
}

void cSlipCodec::CheckFrameCRC8(const quint8* aBytes, quint32 aCount, const QString& aLinkName,
                                const QHostAddress& aSenderAddress, quint16 aSenderPort)
{
    if (aCount < 1)
        return;
    // The last byte of the frame is the CRC of all the bytes before it.
    const quint8 crc = Crc8(aBytes, int(aCount - 1));
    if (crc != aBytes[aCount - 1]) {
        qDebug() << "*** ERROR SLIP CRC8 ***";
        return;
    }
    RxDataBuffer buffer;
    const quint32 count = std::min<quint32>(aCount, quint32(buffer.data.size()));
    std::memcpy(buffer.data.data(), aBytes, count);
    buffer.length = int(count);
    buffer.linkName = aLinkName;
    // On the serial link the address is null, so the buffer keeps a null address and port 0.
    if (!aSenderAddress.isNull()) {
        buffer.senderAddress = aSenderAddress;
        buffer.senderPort = aSenderPort;
    }
    emit rx_data(buffer);
}
