// The serial link's receive path: SLIP decoding with the closing CRC-8 byte.
//
// The input is fed to a decoder as a byte stream. Every packet it hands on must be one
// whose CRC is right and that fits the receive buffer. Then two well-formed frames
// carrying the input's first bytes follow: whatever state the noise left behind, the
// second must arrive exactly as sent (when it fits the receive buffer).
#include "FuzzSupport.h"

#include "link/Crc8.h"
#include "link/Packet.h"
#include "link/cSlipCodec.h"

#include <QHostAddress>

#include <cstdlib>
#include <cstring>

namespace {

struct cCollector
{
    int count = 0;
    RxDataBuffer last;
};

void CheckPacket(const RxDataBuffer& aBuffer)
{
    if (aBuffer.length < 1 || aBuffer.length > int(aBuffer.data.size()))
        std::abort();
    if (Crc8(aBuffer.data.data(), aBuffer.length - 1) != aBuffer.data[size_t(aBuffer.length - 1)])
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* aArgc, char*** aArgv)
{
    FuzzSupport::InitApplication(aArgc, aArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    static const QString link = QStringLiteral("USB");
    const QByteArray input = FuzzSupport::Bytes(aData, aSize);

    cSlipCodec codec;
    cCollector seen;
    QObject::connect(&codec, &cSlipCodec::rx_data, [&seen](const RxDataBuffer& aBuffer) {
        CheckPacket(aBuffer);
        ++seen.count;
        seen.last = aBuffer;
    });
    codec.ReceiveBytesSLIP(input, link, QHostAddress(), 0);

    // The largest packet a receiver keeps: its 768 bytes hold the header, the payload and
    // the CRC byte, one byte less than a sender may frame (766 payload bytes).
    constexpr int largestPayload = PACKET_LENGTH_UPPER_LIMIT - Packet::HEADER_SIZE - Packet::CRC_SIZE;
    const QByteArray payload = input.left(largestPayload);
    const QByteArray frame = cSlipCodec::EncodeFrame(Packet::TYPE_JSON, Packet::SECOND_BYTE_JSON, payload);
    const int before = seen.count;
    codec.ReceiveBytesSLIP(frame + frame, link, QHostAddress(), 0);
    if (seen.count <= before)
        std::abort();
    const RxDataBuffer& last = seen.last;
    if (last.length != Packet::HEADER_SIZE + payload.size() + Packet::CRC_SIZE || last.data[0] != Packet::TYPE_JSON
        || last.data[1] != Packet::SECOND_BYTE_JSON
        || std::memcmp(last.Payload(), payload.constData(), size_t(payload.size())) != 0
        || last.linkName != link || !last.senderAddress.isNull())
        std::abort();
    return 0;
}
