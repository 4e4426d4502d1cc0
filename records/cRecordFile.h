#pragma once
// A record as the key keeps it in one file of its "dbsett" directory: the header and
// the measured entries in file order. This is a value type; reading and writing go
// through the file paths the caller gives (normally MirrorPath of the record's name).

#include "records/MeasureEntry.h"
#include "records/RecordHeader.h"

#include <QString>
#include <QVector>

class cRecordFile
{
public:
    // The PC mirror of the key's record directory, below the application directory.
    static constexpr const char* MIRROR_FOLDER = "download/dbsett";
    // The key's record directory, as uploads name it.
    static constexpr const char* KEY_DIRECTORY = "dbsett";
    // The measured count is 16-bit: no record file holds more bytes than this.
    static constexpr int MAX_ENTRIES = 65535;
    static constexpr int MAX_FILE_SIZE = RecordHeader::SIZE + MeasureEntry::SIZE * MAX_ENTRIES;

    RecordHeader iHeader;
    QVector<MeasureEntry> iEntries;

    // Parses the bytes of a record file. A file shorter than the header is not a
    // record: false, aRecord untouched. Otherwise the header's measured count decides
    // how many entries are taken, but never more than the bytes present hold.
    static bool FromBytes(const QByteArray& aBytes, cRecordFile& aRecord);
    // The bytes of the file with both check bytes. Entries written: the header's
    // measured count, bounded by the entries in the list; the written count says how
    // many there are. Without entries the file carries one empty entry (128 bytes).
    QByteArray ToBytes() const;

    // Reads the whole file at aPath; false (aRecord untouched) when it cannot be opened
    // or is shorter than the header.
    static bool Read(const QString& aPath, cRecordFile& aRecord);
    // Reads only the header; false (aHeader untouched) as above.
    static bool ReadHeader(const QString& aPath, RecordHeader& aHeader);
    // Replaces the file at aPath with ToBytes(); false when it cannot be written, in
    // which case an existing file stays as it was.
    bool Write(const QString& aPath) const;

    // The record's name: operator, wheel, operation number, assembly as "%02X%02X%s%02X".
    // The key uses it as the file name and as the record's page number.
    static QString FileName(quint8 aOperator, quint8 aWheel, const QString& aOperationNumber, quint8 aAssembly);
    static QString FileName(const RecordHeader& aHeader);
    // <application directory>/download/dbsett/<name>; empty for a name that is not a
    // plain file name (empty, ".", "..", or holding a path separator), so that such a
    // name never reaches a file outside the mirror.
    static QString MirrorPath(const QString& aName);
};
