// The four template files of the key's "templates" directory: ModesVisibility and the
// operator, wheel and assembly-unit lists. Byte 0 picks the file, the rest is its
// content. A list that was read must write and read back to the same bytes.
#include "FuzzSupport.h"

#include "records/TemplateKind.h"
#include "records/cModesVisibility.h"
#include "records/cTemplateList.h"
#include "records/cTemplateTexts.h"
#include "records/cTemplates.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* aArgc, char*** aArgv)
{
    FuzzSupport::InitApplication(aArgc, aArgv);
    FuzzSupport::SharedScratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    if (aSize < 1)
        return 0;
    const int which = aData[0] % 4;
    const QString folder = FuzzSupport::SharedScratch()->download;
    const QString name = which == 3 ? QLatin1String(cModesVisibility::FILE_NAME)
                                    : cTemplateList(TEMPLATE_KINDS[size_t(which)]).FileName();
    FuzzSupport::WriteFile(folder + QLatin1Char('/') + name, FuzzSupport::Bytes(aData + 1, aSize - 1));

    cTemplates templates;
    if (!templates.LoadFile(folder, name))
        std::abort();   // the file is there
    (void)templates.Texts();
    for (eTemplateKind kind : TEMPLATE_KINDS) {
        const cTemplateList& list = templates.List(kind);
        for (int index = -1; index <= list.Count(); ++index)
            (void)templates.IsEnabled(kind, index);
        const QByteArray once = list.FileBytes();
        cTemplateList again(kind);
        again.SetFileBytes(once);
        if (again.FileBytes() != once)
            std::abort();
    }
    return 0;
}
