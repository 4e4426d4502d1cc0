// Build tool: packs the parts of a workbook kept as text under a folder into an .xlsx
// (a zip package). The content-types part comes first, the other parts follow in name
// order, every entry carries the same fixed time, so the same sources always give the
// same file.
//
//     keydesk_xlsx_pack <output.xlsx> <parts folder>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace {

const char* const CONTENT_TYPES = "[Content_Types].xml";
const QDateTime ENTRY_TIME(QDate(2024, 1, 1), QTime(0, 0));

int Fail(const QString& aText)
{
    std::fprintf(stderr, "keydesk_xlsx_pack: %s\n", qPrintable(aText));
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3)
        return Fail(QStringLiteral("usage: keydesk_xlsx_pack <output.xlsx> <parts folder>"));
    const QString output = arguments.at(1);
    const QDir folder(arguments.at(2));

    QStringList parts;
    QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        parts.append(folder.relativeFilePath(it.next()));
    parts.sort();
    if (!parts.removeOne(QLatin1String(CONTENT_TYPES)))
        return Fail(QStringLiteral("%1 has no %2").arg(folder.path(), QLatin1String(CONTENT_TYPES)));
    parts.prepend(QLatin1String(CONTENT_TYPES));

    QBuffer buffer;
    QuaZip zip(&buffer);
    zip.setDataDescriptorWritingEnabled(false);
    if (!zip.open(QuaZip::mdCreate))
        return Fail(QStringLiteral("cannot start the package"));
    for (const QString& part : parts) {
        QFile source(folder.filePath(part));
        if (!source.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("cannot read %1").arg(source.fileName()));
        QuaZipNewInfo info(part);
        info.dateTime = ENTRY_TIME;
        // rw-r--r--: without permissions an unpacking tool makes files nobody may read.
        info.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup
                            | QFile::ReadOther);
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION)
            || entry.write(source.readAll()) < 0)
            return Fail(QStringLiteral("cannot pack %1").arg(part));
        entry.close();
        if (entry.getZipError() != ZIP_OK)
            return Fail(QStringLiteral("cannot pack %1").arg(part));
    }
    zip.close();
    if (zip.getZipError() != ZIP_OK)
        return Fail(QStringLiteral("cannot finish the package"));

    QDir().mkpath(QFileInfo(output).path());
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(buffer.data()) != buffer.data().size() || !file.commit())
        return Fail(QStringLiteral("cannot write %1").arg(output));
    return 0;
}
