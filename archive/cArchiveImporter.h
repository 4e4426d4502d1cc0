#pragma once
// Brings a key's record files into the archive: the "dbsett" folder that a fetch, `keyctl
// pull` or a backup wrote, with the texts of the "templates" folder beside it.
//
// Each measured entry is kept once. Its identity is the key, the record's file name, its
// position in the record, the time the key stamped on it and its moment:
// - importing the same files again finds every entry already there and adds nothing;
// - entries measured since the last import sit at new positions: exactly those are added;
// - a record cleared on the key and measured again starts again at position 0, but its
//   new entries carry a later time (and their own moments), so they are new entries
//   while the old ones stay.
// The position alone would take a refilled record for one already imported; the time
// alone would merge two bolts tightened within the same second.
//
// One import is one transaction: cut short (the program killed, the server gone), the
// archive is as it was, and running the import again completes it. A record file that
// is shorter than its header, whose header check byte is wrong, or that holds fewer
// entries than its header counts is reported and skipped; the other files go in.

#include "archive/cArchiveStore.h"

#include "records/cRecordFile.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>

class cTemplateTexts;

// The key whose files are imported: its identity text (serial number, MAC or the name
// a folder import is given) and its names as far as known.
struct cArchiveKey
{
    QString iSerial;
    QString iName;
    QString iOperatorName;
};

class cArchiveImporter
{
    Q_DECLARE_TR_FUNCTIONS(cArchiveImporter)
public:
    // Rows per INSERT statement: one round trip to a server carries this many entries.
    static constexpr int INSERT_BATCH = 100;

    struct Result
    {
        qint64 iImportId = 0;
        qint64 iAdded = 0;        // entries new to the archive
        int iRecordFiles = 0;     // record files read
        QStringList iSkipped;     // "<file>: <why>" for each malformed file
    };
    // Called after each record file: files done, files in all.
    using Progress = std::function<void(int aDone, int aTotal)>;

    explicit cArchiveImporter(cArchiveStore& aStore) : iStore(aStore) {}
    void SetProgress(Progress aProgress) { iProgress = std::move(aProgress); }

    // DIR/dbsett with the texts of DIR/templates; the import names DIR as its source.
    bool ImportFolder(const QString& aFolder, const cArchiveKey& aKey, Result& aResult);
    // A records folder with the texts of a templates folder (the window's mirror).
    bool Import(const QString& aRecordsFolder, const QString& aTemplatesFolder, const cArchiveKey& aKey,
                const QString& aSource, Result& aResult);
    QString ErrorText() const { return iError; }

    // A record file's bytes as the archive takes them; false with aWhy for a malformed one.
    static bool Parse(const QByteArray& aBytes, cRecordFile& aRecord, QString* aWhy);
    // The time an entry was measured as the number YYYYMMDDhhmmss.
    static qint64 MeasuredAt(const MeasureEntry& aEntry);

private:
    bool ImportRecord(const QString& aName, const cRecordFile& aRecord, const cTemplateTexts& aTexts,
                      qint64 aKeyId, qint64 aImportId, qint64& aAdded);
    bool InsertEntries(const QVector<const MeasureEntry*>& aEntries, const QVector<int>& aPositions,
                       const RecordHeader& aHeader, qint64 aRecordId, qint64 aImportId, qint64& aAdded);
    bool KeyId(const cArchiveKey& aKey, qint64& aId);
    bool Exec(class QSqlQuery& aQuery, const QString& aWhat);
    bool Exec(const QString& aStatement);

    cArchiveStore& iStore;
    Progress iProgress;
    QString iError;
};
