// The JSON template import: a list's JSON copy read from a folder and applied to the
// list. Byte 0 picks the list, the rest is the file. An imported list must write and
// read back to the same bytes.
#include "FuzzSupport.h"

#include "protocol/cJsonParser.h"
#include "records/TemplateKind.h"
#include "records/cTemplateJson.h"
#include "records/cTemplateList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* aArgc, char*** aArgv)
{
    FuzzSupport::InitApplication(aArgc, aArgv);
    FuzzSupport::SharedScratch();
    cJsonParser::SetWarningHandler([](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    if (aSize < 1)
        return 0;
    const eTemplateKind kind = TEMPLATE_KINDS[size_t(aData[0] % 3)];
    const QString folder = FuzzSupport::SharedScratch()->download;
    FuzzSupport::WriteFile(folder + QLatin1Char('/') + cTemplateJson::FileName(kind),
                           FuzzSupport::Bytes(aData + 1, aSize - 1));

    cTemplateList list(kind);
    const cTemplateJson::ImportResult result = cTemplateJson::Import(folder, list);
    (void)cTemplateJson::WarningText(result.iResult);
    if (result.iFilled < 0 || result.iFilled > list.Count())
        std::abort();
    const QByteArray once = list.FileBytes();
    cTemplateList again(kind);
    again.SetFileBytes(once);
    if (again.FileBytes() != once)
        std::abort();
    // The JSON copy of what was imported.
    (void)cTemplateJson::Text(list, QStringLiteral("2026.01.02"));
    return 0;
}
