/*
 * Holds the three template lists and the ModesVisibility bytes, and moves them between folders and
 * the program. LoadFromFolder and LoadFile read files into them, WriteList and WriteAll write the
 * lists back, and Texts flattens the lists into a cTemplateTexts. Reading and writing both build
 * paths through FilePath, so a list is written under the same name it is read from. The lists sit
 * in one array, and List() indexes it by the numeric value of the kind.
 */
#include "records/cTemplates.h"

#include "app/cAppDirectory.h"
#include "records/cDateTimeTexts.h"
#include "records/cTemplateJson.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace {

void LogMissing(const QString& aName, const QString& aFolder)
{
    qDebug().noquote() << QStringLiteral("PrintTemplatesFromFiles(): ") + aName
                              + QStringLiteral("not found on PC in DIR: ") + aFolder;
}

} // namespace

// The lists are built as Operator, Wheel, Assembly, because List() turns a kind into an index by
// its numeric value and this order has to follow it.
cTemplates::cTemplates()
    : iLists{cTemplateList(eTemplateKind::Operator), cTemplateList(eTemplateKind::Wheel),
             cTemplateList(eTemplateKind::Assembly)}
{
}

cTemplateList& cTemplates::List(eTemplateKind aKind)
{
    return iLists[std::size_t(aKind)];
}

const cTemplateList& cTemplates::List(eTemplateKind aKind) const
{
    return iLists[std::size_t(aKind)];
}

QString cTemplates::MirrorFolder()
{
    return cAppDirectory::File(QLatin1String(MIRROR_FOLDER));
}

QString cTemplates::FilePath(const QString& aFolder, eTemplateKind aKind)
{
    // The file name comes from the kind's TemplateLayout, the same name KindOfFile compares
    // against.
    return aFolder + QLatin1Char('/') + QLatin1String(TemplateLayout::Of(aKind).iFileName);
}

QString cTemplates::JsonPath(const QString& aFolder, eTemplateKind aKind)
{
    return aFolder + QLatin1Char('/') + QLatin1String(JSON_FOLDER) + QLatin1Char('/')
           + cTemplateJson::FileName(aKind);
}

std::optional<eTemplateKind> cTemplates::KindOfFile(const QString& aFileName)
{
    // A linear search over TEMPLATE_KINDS: the first kind whose layout file name equals aFileName
    // exactly, case included, is returned.
    for (eTemplateKind kind : TEMPLATE_KINDS) {
        if (aFileName == QLatin1String(TemplateLayout::Of(kind).iFileName))
            return kind;
    }
    return std::nullopt;
}

int cTemplates::LoadFromFolder(const QString& aFolder)
{
    // ModesVisibility counts as one file, so with every file present the result is one more than
    // the number of kinds.
    int loaded = LoadModesVisibility(aFolder) ? 1 : 0;
    for (eTemplateKind kind : TEMPLATE_KINDS)
        loaded += LoadList(aFolder, kind) ? 1 : 0;
    return loaded;
}

bool cTemplates::LoadFile(const QString& aFolder, const QString& aFileName)
{
    // ModesVisibility is tested first because KindOfFile gives no kind for it.
    if (aFileName == QLatin1String(cModesVisibility::FILE_NAME))
        return LoadModesVisibility(aFolder);
    const std::optional<eTemplateKind> kind = KindOfFile(aFileName);
    return kind && LoadList(aFolder, *kind);
}

bool cTemplates::LoadModesVisibility(const QString& aFolder)
{
    const QString name = QLatin1String(cModesVisibility::FILE_NAME);
    QFile file(aFolder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly)) {
        LogMissing(name, aFolder);
        return false;
    }
    // At most FILE_SIZE bytes are read, so a shorter file hands over fewer bytes.
    iModesVisibility.SetFileBytes(file.read(cModesVisibility::FILE_SIZE));
    return true;
}

bool cTemplates::LoadList(const QString& aFolder, eTemplateKind aKind)
{
    if (!List(aKind).ReadFile(FilePath(aFolder, aKind))) {
        // The logged name is the one the list itself reports.
        LogMissing(List(aKind).FileName(), aFolder);
        return false;
    }
    return true;
}

bool cTemplates::WriteList(const QString& aFolder, eTemplateKind aKind, const QString& aDate) const
{
    // The result of mkpath is not checked here; a folder that cannot be made shows up as WriteFile
    // failing.
    QDir().mkpath(aFolder);
    if (!List(aKind).WriteFile(FilePath(aFolder, aKind)))
        return false;
    // The JSON copy is attempted only when the JSON subfolder exists or can be made. An empty
    // aDate is replaced by today's date from cDateTimeTexts::Now().
    if (QDir().mkpath(aFolder + QLatin1Char('/') + QLatin1String(JSON_FOLDER)))
        cTemplateJson::WriteFile(JsonPath(aFolder, aKind), List(aKind),
                                 aDate.isEmpty() ? cDateTimeTexts::Now().iDate : aDate);
    return true;
}

bool cTemplates::WriteAll(const QString& aFolder, const QString& aDate) const
{
    bool written = true;
    for (eTemplateKind kind : TEMPLATE_KINDS)
        written = WriteList(aFolder, kind, aDate) && written;
    return written;
}

cTemplateTexts cTemplates::Texts() const
{
    cTemplateTexts texts;
    const cTemplateList& operators = List(eTemplateKind::Operator);
    // List entry i becomes text i. Indices past cTemplateTexts' fixed counts are dropped by its
    // setters.
    for (int index = 0; index < operators.Count(); ++index) {
        const TemplateEntry& entry = operators.Entry(index);
        texts.SetOperator(index, entry.Text(0), entry.Text(1), entry.Text(2));
    }
    const cTemplateList& wheels = List(eTemplateKind::Wheel);
    for (int index = 0; index < wheels.Count(); ++index)
        texts.SetWheel(index, wheels.Entry(index).Text(0));
    const cTemplateList& assemblies = List(eTemplateKind::Assembly);
    for (int index = 0; index < assemblies.Count(); ++index) {
        const TemplateEntry& entry = assemblies.Entry(index);
        texts.SetAssembly(index, entry.Text(0), entry.Text(1), entry.Text(2));
    }
    return texts;
}

bool cTemplates::IsEnabled(eTemplateKind aKind, int aIndex) const
{
    return List(aKind).IsEnabled(aIndex);
}
