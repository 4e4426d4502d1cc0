// File packets of the key (reads, writes, listings) into the file exchange, with a
// mirror in a scratch application directory. Each input starts a conversation as a
// connection does - listings of "templates" and "dbsett", the key's log, and a write of
// a PC file into "templates" - and then answers with the input's packets.
//
// Input: a sequence of packet payloads, each as a 16-bit little-endian length (taken
// modulo 767) followed by its bytes. Nothing may be created outside the mirror.
#include "FuzzSupport.h"

#include "link/Packet.h"
#include "link/RxDataBuffer.h"
#include "protocol/cFileExchange.h"

#include <algorithm>

namespace {

constexpr int MAX_PACKETS = 200;

// A PC file to upload, outside the mirror (it must stay as it is).
QString UploadFile()
{
    static const QString path = [] {
        const QString upload = FuzzSupport::SharedScratch()->app + QStringLiteral("/FioTypes");
        FuzzSupport::WriteFile(upload, QByteArray(700, 'u'));
        FuzzSupport::SharedScratch()->outside = FuzzSupport::SharedScratch()->PathsOutsideMirror();
        return upload;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* aArgc, char*** aArgv)
{
    FuzzSupport::InitApplication(aArgc, aArgv);
    UploadFile();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    {
        int sent = 0;
        cFileExchange exchange([&sent](const QByteArray&) { return ++sent > 0; }, [](const QString&) {});
        exchange.BeginConnection();
        exchange.GetFromKey(QLatin1String(cFileExchange::TEMPLATES_DIRECTORY), QLatin1String(cFileExchange::ALL_FILES));
        exchange.GetFromKey(QLatin1String(cFileExchange::RECORDS_DIRECTORY), QLatin1String(cFileExchange::ALL_FILES));
        exchange.FetchKeyLog();
        exchange.PutToKey(QLatin1String(cFileExchange::TEMPLATES_DIRECTORY), UploadFile(), true);

        size_t at = 0;
        for (int n = 0; n < MAX_PACKETS && at + 2 <= aSize; ++n) {
            const size_t length = std::min<size_t>((aData[at] | (aData[at + 1] << 8)) % (Packet::PAYLOAD_LIMIT + 1),
                                                   aSize - at - 2);
            at += 2;
            RxDataBuffer buffer;
            buffer.data[0] = Packet::TYPE_FILE;
            buffer.data[1] = Packet::SECOND_BYTE_FILE;
            std::copy_n(aData + at, length, buffer.data.begin() + Packet::HEADER_SIZE);
            buffer.length = int(Packet::HEADER_SIZE + length);
            buffer.linkName = QStringLiteral("USB");
            exchange.ReceiveFilePacket(buffer);
            at += length;
            // Now and then the key falls silent: the exchange sends its requests again.
            if (n % 16 == 15)
                for (quint32 tick = 0; tick <= cFileExchange::RESEND_AFTER_TICKS; ++tick)
                    exchange.TickFileList();
        }
    }
    FuzzSupport::SharedScratch()->CheckNothingOutsideMirror();
    FuzzSupport::SharedScratch()->ClearMirror();
    return 0;
}
