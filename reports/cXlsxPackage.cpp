/*
 * Holds an .xlsx zip package in memory as named byte arrays plus their entry order, and writes it
 * back. Read loads the whole file into a buffer, checks the file size and the sum of the entries'
 * declared unpacked sizes against fixed limits, then unpacks every entry. Write builds the new zip
 * in a memory buffer first and only then writes it through QSaveFile, so the target is replaced
 * only once the file is committed. SetPart and RemovePart keep iOrder and iParts in step, which
 * Write relies on to find each entry's bytes.
 */
#include "reports/cXlsxPackage.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QuaZipNewInfo cXlsxPackage::EntryInfo(const QString& aName, const QDateTime& aTime)
{
    QuaZipNewInfo info(aName);
    // An invalid time keeps the time QuaZipNewInfo set; Write passes none, so every entry gets
    // that default.
    if (aTime.isValid())
        info.dateTime = aTime;
    // Without permissions an unpacking tool makes files nobody may read.
    info.setPermissions(ENTRY_PERMISSIONS);
    return info;
}

bool cXlsxPackage::Fail(const QString& aText)
{
    iError = aText;
    return false;
}

bool cXlsxPackage::Read(const QString& aPath)
{
    // Cleared first, so the package stays empty after any failure below.
    iOrder.clear();
    iParts.clear();
    iError.clear();

    QFile file(aPath);
    if (!QFileInfo(aPath).isFile())
        return Fail(tr("Workbook %1 not found.").arg(aPath));
    if (file.size() > MAX_FILE_SIZE)
        return Fail(tr("Workbook %1 is too large.").arg(aPath));
    if (!file.open(QIODevice::ReadOnly))
        return Fail(tr("Workbook %1 cannot be read.").arg(aPath));
    QBuffer buffer;
    buffer.setData(file.readAll());

    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        return Fail(tr("%1 is not a workbook: it is not a zip file.").arg(aPath));
    const auto entries = zip.getFileInfoList64();
    qint64 unpacked = 0;
    // The sizes are the ones the zip directory declares, summed before anything is unpacked.
    for (const QuaZipFileInfo64& info : entries)
        unpacked += qint64(info.uncompressedSize);
    if (unpacked > MAX_UNPACKED_SIZE)
        return Fail(tr("Workbook %1 is too large.").arg(aPath));

    QStringList order;
    QHash<QString, QByteArray> parts;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile entry(&zip);
        const QString name = zip.getCurrentFileName();
        if (!entry.open(QIODevice::ReadOnly))
            return Fail(tr("Workbook %1 is damaged: %2 cannot be unpacked.").arg(aPath, name));
        const QByteArray bytes = entry.readAll();
        entry.close();
        if (entry.getZipError() != UNZ_OK)
            return Fail(tr("Workbook %1 is damaged: %2 cannot be unpacked.").arg(aPath, name));
        // For a name that occurs twice the later entry's bytes win, while the order keeps its
        // first position.
        if (!parts.contains(name))
            order.append(name);
        parts.insert(name, bytes);
    }
    if (zip.getZipError() != UNZ_OK)
        return Fail(tr("Workbook %1 is damaged: its zip directory cannot be read.").arg(aPath));
    // The members are set only after every entry was read, so a half-read zip is never kept.
    iOrder = order;
    iParts = parts;
    return true;
}

bool cXlsxPackage::Write(const QString& aPath)
{
    iError.clear();
    QBuffer buffer;
    QuaZip zip(&buffer);
    // Local headers that carry the sizes themselves: every reader understands them.
    zip.setDataDescriptorWritingEnabled(false);
    if (!zip.open(QuaZip::mdCreate))
        return Fail(tr("Workbook %1 cannot be written.").arg(aPath));
    for (const QString& name : qAsConst(iOrder)) {
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::WriteOnly, EntryInfo(name), nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION))
            return Fail(tr("Workbook %1 cannot be written.").arg(aPath));
        const QByteArray& bytes = iParts[name];
        const bool written = entry.write(bytes) == bytes.size();
        entry.close();
        if (!written || entry.getZipError() != ZIP_OK)
            return Fail(tr("Workbook %1 cannot be written.").arg(aPath));
    }
    zip.close();
    if (zip.getZipError() != ZIP_OK)
        return Fail(tr("Workbook %1 cannot be written.").arg(aPath));

    // The target's folder is created when missing; QSaveFile then writes a temporary file and
    // commit replaces the target.
    QDir().mkpath(QFileInfo(aPath).absolutePath());
    QSaveFile file(aPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(buffer.data()) != buffer.data().size() || !file.commit())
        return Fail(tr("Workbook %1 cannot be written.").arg(aPath));
    return true;
}

void cXlsxPackage::SetPart(const QString& aName, const QByteArray& aBytes)
{
    // An existing part keeps its place in the order; a new one is appended and so is written last.
    if (!iParts.contains(aName))
        iOrder.append(aName);
    iParts.insert(aName, aBytes);
}

void cXlsxPackage::RemovePart(const QString& aName)
{
    // The order is touched only when the part existed, so removing an unknown name changes
    // nothing.
    if (iParts.remove(aName) > 0)
        iOrder.removeAll(aName);
}
