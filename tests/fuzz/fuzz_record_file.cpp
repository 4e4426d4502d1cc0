// The record file reader: a file of the key's record directory, read whole and header
// only. A record that was read must be written and read back to the same bytes.
#include "FuzzSupport.h"

#include "records/RecordHeader.h"
#include "records/cRecordFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* aArgc, char*** aArgv)
{
    FuzzSupport::InitApplication(aArgc, aArgv);
    FuzzSupport::SharedScratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    const QByteArray bytes = FuzzSupport::Bytes(aData, aSize);
    const QString path = FuzzSupport::SharedScratch()->download + QStringLiteral("/0001A0A");
    FuzzSupport::WriteFile(path, bytes);

    cRecordFile fromFile;
    const bool read = cRecordFile::Read(path, fromFile);
    RecordHeader header;
    const bool headerRead = cRecordFile::ReadHeader(path, header);
    cRecordFile fromBytes;
    if (cRecordFile::FromBytes(bytes, fromBytes) != read || headerRead != read)
        std::abort();
    if (read) {
        (void)cRecordFile::FileName(header);
        // Writing normalises (count, check bytes); what was written reads back the same.
        const QByteArray once = fromBytes.ToBytes();
        cRecordFile again;
        if (!cRecordFile::FromBytes(once, again) || again.ToBytes() != once)
            std::abort();
    }
    return 0;
}
