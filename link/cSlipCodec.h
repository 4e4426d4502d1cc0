#pragma once

#include "link/Packet.h"
#include "link/RxDataBuffer.h"

#include <QObject>

#include <array>
#include <functional>

// SLIP framing with a closing CRC-8 byte, one frame per packet (RFC 1055 special
// bytes). Encoding pushes the escaped bytes of a frame one by one into a byte sink;
// decoding takes the received bytes one by one and emits rx_data for every frame
// whose CRC is right. The state belongs to one link; nothing here allocates per byte.
class cSlipCodec : public QObject
{
    Q_OBJECT
public:
    static constexpr quint8 END = 0xC0;
    static constexpr quint8 ESC = 0xDB;
    static constexpr quint8 ESC_END = 0xDC;
    static constexpr quint8 ESC_ESC = 0xDD;
    // Header, the longest payload and the CRC byte.
    static constexpr int PACKET_BUFFER_SIZE = Packet::HEADER_SIZE + Packet::PAYLOAD_LIMIT + Packet::CRC_SIZE;

    // Receives every encoded byte; `aFlush` is set on the closing END of a frame.
    using ByteSink = std::function<void(quint8 aByte, bool aFlush, quint32 aNoReply)>;

    explicit cSlipCodec(QObject* aParent = nullptr);

    void SetByteSink(ByteSink aSink) { iSink = std::move(aSink); }

    // Encode one packet (payload cut to 766 bytes) and push its frame into the sink.
    void SendPacketSLIP(quint8 aType, quint8 aSecondByte, const quint8* aPayload, int aLength,
                        quint32 aNoReply);

    // One step of the decoder.
    void ReceiveByteSLIP(quint8 aByte, const QString& aLinkName, const QHostAddress& aSenderAddress,
                         quint16 aSenderPort);
    void ReceiveBytesSLIP(const QByteArray& aBytes, const QString& aLinkName,
                          const QHostAddress& aSenderAddress, quint16 aSenderPort);

    // Called when a frame is complete; emits rx_data when the CRC is right.
    void CheckFrameCRC8(const quint8* aBytes, quint32 aCount, const QString& aLinkName,
                        const QHostAddress& aSenderAddress, quint16 aSenderPort);

    // The whole frame of one packet as it goes on the wire (tests, keysim).
    static QByteArray EncodeFrame(quint8 aType, quint8 aSecondByte, const QByteArray& aPayload);

signals:
    void rx_data(RxDataBuffer aRxDataBuffer);

private:
    void ResetDecoder();
    void StoreByte(quint8 aByte);

    ByteSink iSink;
    std::array<quint8, PACKET_BUFFER_SIZE> iPacket{};
    std::array<quint8, PACKET_LENGTH_UPPER_LIMIT> iRxBuffer{};
    quint32 iRxCounter = 0;
    bool iEscapePending = false;
    quint32 iFrameOpen = 0;
};
