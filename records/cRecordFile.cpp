/*
 * Converts a record between its file bytes (a header, then fixed-size entries) and a header plus
 * an entry list, and reads or writes such files at given paths. Read, ReadHeader and Write add the
 * file handling. FileName and MirrorPath derive a record's name and its place in the mirror.
 */
#include "records/cRecordFile.h"

#include "app/cAppDirectory.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

bool cRecordFile::FromBytes(const QByteArray& aBytes, cRecordFile& aRecord)
{
    if (aBytes.size() < RecordHeader::SIZE)
        return false;
    cRecordFile record;
    record.iHeader = RecordHeader::FromBytes(aBytes.constData());
    // Suppose the bytes after the header hold 3.5 entries: that gives 3 present entries. With a
    // measured count of 5, only 3 are taken, while the header keeps its count of 5.
    const int present = (aBytes.size() - RecordHeader::SIZE) / MeasureEntry::SIZE;
    const int count = std::min(int(record.iHeader.iMeasuredCount), present);
    record.iEntries.reserve(count);
    for (int i = 0; i < count; ++i)
        record.iEntries.append(
            MeasureEntry::FromBytes(aBytes.constData() + RecordHeader::SIZE + i * MeasureEntry::SIZE));
    // The record is built apart and assigned at the end, so aRecord is replaced whole.
    aRecord = record;
    return true;
}

QByteArray cRecordFile::ToBytes() const
{
    const int count = std::min(int(iHeader.iMeasuredCount), iEntries.size());
    RecordHeader header = iHeader;
    // The written count is set to the number of entries actually written, so the count and the
    // file length agree.
    header.iMeasuredCount = quint16(count);

    QByteArray bytes = header.ToCheckedBytes();
    if (count == 0) {
        bytes.append(MeasureEntry().ToCheckedBytes());
        return bytes;
    }
    bytes.reserve(RecordHeader::SIZE + count * MeasureEntry::SIZE);
    for (int i = 0; i < count; ++i)
        bytes.append(iEntries.at(i).ToCheckedBytes());
    return bytes;
}

bool cRecordFile::Read(const QString& aPath, cRecordFile& aRecord)
{
    QFile file(aPath);
    if (aPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    return FromBytes(file.read(MAX_FILE_SIZE), aRecord);
}

bool cRecordFile::ReadHeader(const QString& aPath, RecordHeader& aHeader)
{
    QFile file(aPath);
    if (aPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(RecordHeader::SIZE);
    if (bytes.size() < RecordHeader::SIZE)
        return false;
    aHeader = RecordHeader::FromBytes(bytes.constData());
    return true;
}

bool cRecordFile::Write(const QString& aPath) const
{
    if (aPath.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces aPath only on commit. A short write or a
    // failed commit therefore leaves any existing file unchanged.
    QSaveFile file(aPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = ToBytes();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString cRecordFile::FileName(quint8 aOperator, quint8 aWheel, const QString& aOperationNumber, quint8 aAssembly)
{
    // Operator 10, wheel 255, "AB12" and assembly 1 give "0AFFAB1201".
    const auto hex = [](quint8 aIndex) { return QStringLiteral("%1").arg(uint(aIndex), 2, 16, QLatin1Char('0')).toUpper(); };
    return hex(aOperator) + hex(aWheel) + aOperationNumber + hex(aAssembly);
}

QString cRecordFile::FileName(const RecordHeader& aHeader)
{
    return FileName(aHeader.iOperator, aHeader.iWheel, aHeader.OperationNumber(), aHeader.iAssembly);
}

QString cRecordFile::MirrorPath(const QString& aName)
{
    if (aName.isEmpty() || aName == QLatin1String(".") || aName == QLatin1String("..")
        || aName.contains(QLatin1Char('/')) || aName.contains(QLatin1Char('\\')))
        return QString();
    return cAppDirectory::File(QLatin1String(MIRROR_FOLDER) + QLatin1Char('/') + aName);
}
