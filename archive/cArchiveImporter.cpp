/*
 * Imports a key's record files into the archive database in one transaction. Import checks the
 * store, key and folder, loads the template texts, and enters or finds the key and a new imports
 * row. It then parses each record file: unreadable or malformed files are listed as skipped, while
 * a database failure rolls everything back. ImportRecord finds or adds the record row matching the
 * file's header and passes only the entries the archive lacks to InsertEntries, which writes them
 * in multi-row batches; iError holds the message of the last failure.
 */
#include "archive/cArchiveImporter.h"

#include "records/cTemplates.h"
#include "reports/cVerdict.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPair>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <cstring>

namespace {

// The part of an entry's identity that is not the record: time, position, moment.
using EntryIdentity = QPair<qint64, quint64>;

// Qt binds a null text as NULL: the archive's texts are never NULL, only empty.
QString Text(const QString& aText)
{
    // This is also needed for the equality lookup in ImportRecord, since NULL never equals NULL in
    // SQL.
    return aText.isNull() ? QStringLiteral("") : aText;
}

EntryIdentity Identity(qint64 aMeasuredAt, int aPosition, float aMoment)
{
    // The float's raw bits are used, so moments match exactly with no rounding. The position goes
    // into the upper 32 bits: position 3 and a moment of 1.0f (bits 0x3F800000) give
    // 0x000000033F800000.
    quint32 bits = 0;
    std::memcpy(&bits, &aMoment, sizeof bits);
    return {aMeasuredAt, (quint64(quint32(aPosition)) << 32) | bits};
}

} // namespace

qint64 cArchiveImporter::MeasuredAt(const MeasureEntry& aEntry)
{
    const qint64 year = MeasureEntry::YEAR_BASE + aEntry.iYear;
    // Each field shifts the number by two decimal digits, giving YYYYMMDDhhmmss: hour 12, minute
    // 34 and second 56 end the number in 123456, the form cArchiveFilter and DateText/TimeText
    // read.
    return ((((year * 100 + aEntry.iMonth) * 100 + aEntry.iDay) * 100 + aEntry.iHour) * 100 + aEntry.iMinute) * 100
           + aEntry.iSecond;
}

bool cArchiveImporter::Parse(const QByteArray& aBytes, cRecordFile& aRecord, QString* aWhy)
{
    if (aBytes.size() < RecordHeader::SIZE) {
        *aWhy = tr("shorter than a record header (%1 bytes)").arg(aBytes.size());
        return false;
    }
    // The check byte stored in the header must equal the one computed from the bytes themselves.
    if (quint8(aBytes.at(RecordHeader::CHECK_BYTE_OFFSET)) != RecordHeader::CheckByte(aBytes.constData())) {
        *aWhy = tr("the header's check byte is wrong");
        return false;
    }
    cRecordFile record;
    // Parsed into a local, so aRecord is left unchanged on every refusal. aWhy must not be null.
    cRecordFile::FromBytes(aBytes, record);
    // More entries than the header counts are accepted; fewer mean the file was cut short.
    if (record.iEntries.size() < record.iHeader.iMeasuredCount) {
        *aWhy = tr("holds %1 of the %2 entries its header counts")
                    .arg(record.iEntries.size())
                    .arg(record.iHeader.iMeasuredCount);
        return false;
    }
    aRecord = record;
    return true;
}

bool cArchiveImporter::Exec(QSqlQuery& aQuery, const QString& aWhat)
{
    if (aQuery.exec())
        return true;
    // The store formats the failure, and iError takes its text so that callers of Import can read
    // it.
    iStore.Fail(aWhat, aQuery.lastError());
    iError = iStore.ErrorText();
    return false;
}

bool cArchiveImporter::Exec(const QString& aStatement)
{
    QSqlQuery query(iStore.Database());
    if (query.exec(aStatement))
        return true;
    iStore.Fail(aStatement, query.lastError());
    iError = iStore.ErrorText();
    return false;
}

bool cArchiveImporter::ImportFolder(const QString& aFolder, const cArchiveKey& aKey, Result& aResult)
{
    const QDir folder(aFolder);
    // The records and templates are read from the subfolders the key itself uses. The folder's
    // absolute path is recorded as the import's source.
    return Import(folder.filePath(QLatin1String(cRecordFile::KEY_DIRECTORY)),
                  folder.filePath(QLatin1String(cTemplates::KEY_DIRECTORY)), aKey, folder.absolutePath(), aResult);
}

bool cArchiveImporter::KeyId(const cArchiveKey& aKey, qint64& aId)
{
    QSqlQuery query(iStore.Database());
    // A folder import knows no names: it keeps the ones a key import wrote.
    if (aKey.iName.isEmpty() && aKey.iOperatorName.isEmpty())
        query.prepare(QStringLiteral("INSERT INTO keys (serial, name, operator_name) VALUES (?, ?, ?) "
                                     "ON CONFLICT (serial) DO NOTHING"));
    else
        query.prepare(QStringLiteral("INSERT INTO keys (serial, name, operator_name) VALUES (?, ?, ?) "
                                     "ON CONFLICT (serial) DO UPDATE SET name = excluded.name, "
                                     "operator_name = excluded.operator_name"));
    query.addBindValue(aKey.iSerial);
    query.addBindValue(Text(aKey.iName));
    query.addBindValue(Text(aKey.iOperatorName));
    if (!Exec(query, tr("Cannot enter the key in the archive")))
        return false;
    // The id is read back separately because the insert may have done nothing.
    query.prepare(QStringLiteral("SELECT id FROM keys WHERE serial = ?"));
    query.addBindValue(aKey.iSerial);
    if (!Exec(query, tr("Cannot find the key in the archive")))
        return false;
    if (!query.next()) {
        iError = tr("Cannot find the key in the archive");
        return false;
    }
    aId = query.value(0).toLongLong();
    return true;
}

bool cArchiveImporter::Import(const QString& aRecordsFolder, const QString& aTemplatesFolder, const cArchiveKey& aKey,
                              const QString& aSource, Result& aResult)
{
    aResult = Result();
    iError.clear();
    if (!iStore.IsOpen()) {
        iError = tr("The archive is not open");
        return false;
    }
    // The serial is the key's identity in the keys table; an empty one is refused before anything
    // is written.
    if (aKey.iSerial.isEmpty()) {
        iError = tr("The key of an import needs a name");
        return false;
    }
    const QDir records(aRecordsFolder);
    if (!records.exists()) {
        iError = tr("There is no record folder %1").arg(aRecordsFolder);
        return false;
    }
    cTemplates templates;
    // The templates turn the header's operator, wheel and assembly indexes into the texts stored
    // with each record.
    templates.LoadFromFolder(aTemplatesFolder);
    const cTemplateTexts texts = templates.Texts();
    // Only files are listed, sorted by name, so files are taken in a fixed order and the progress
    // total is known in advance.
    const QStringList names = records.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);

    // SQLite takes the write lock at once, so that a second writer waits (busy time-out)
    // rather than failing half-way.
    if (!Exec(iStore.IsPostgresql() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    // Rolls back and returns false. The step that failed has already set iError, and the
    // rollback's own result is ignored.
    const auto fail = [this]() {
        QSqlQuery(iStore.Database()).exec(QStringLiteral("ROLLBACK"));
        return false;
    };

    qint64 keyId = 0;
    if (!KeyId(aKey, keyId))
        return fail();
    QSqlQuery import(iStore.Database());
    import.prepare(QStringLiteral("INSERT INTO imports (started_at, key_id, source) VALUES (?, ?, ?) RETURNING id"));
    import.addBindValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    import.addBindValue(keyId);
    import.addBindValue(Text(aSource));
    // RETURNING gives the new import's id, which every entry of this import is bound to.
    if (!Exec(import, tr("Cannot enter the import in the archive")) || !import.next())
        return fail();
    aResult.iImportId = import.value(0).toLongLong();
    import.finish();

    int done = 0;
    for (const QString& name : names) {
        QFile file(records.filePath(name));
        cRecordFile record;
        QString why;
        if (!file.open(QIODevice::ReadOnly)) {
            why = tr("cannot be read");
        } else {
            // Reading one byte beyond MAX_FILE_SIZE is enough to detect an oversized file without
            // reading all of it.
            const QByteArray bytes = file.read(cRecordFile::MAX_FILE_SIZE + 1);
            if (bytes.size() > cRecordFile::MAX_FILE_SIZE)
                why = tr("larger than any record file");
            else
                Parse(bytes, record, &why);
        }
        // A bad file is only listed and logged, and the loop goes on with the next one.
        if (!why.isEmpty()) {
            aResult.iSkipped << QStringLiteral("%1: %2").arg(name, why);
            qWarning().noquote() << "ARCHIVE SKIPPED:" << records.filePath(name) << why;
        } else {
            ++aResult.iRecordFiles;
            // A database failure in any record aborts the whole import and rolls it back.
            if (!ImportRecord(name, record, texts, keyId, aResult.iImportId, aResult.iAdded))
                return fail();
        }
        // iProgress is optional. It is called after each file, skipped ones included, with the
        // count so far and the total.
        if (iProgress)
            iProgress(++done, names.size());
    }

    QSqlQuery finish(iStore.Database());
    // The counts are written into the import's row before COMMIT, inside the same transaction.
    finish.prepare(QStringLiteral("UPDATE imports SET added = ?, skipped_files = ? WHERE id = ?"));
    finish.addBindValue(aResult.iAdded);
    finish.addBindValue(aResult.iSkipped.size());
    finish.addBindValue(aResult.iImportId);
    if (!Exec(finish, tr("Cannot close the import")))
        return fail();
    if (!Exec(QStringLiteral("COMMIT")))
        return fail();
    qDebug().noquote() << "ARCHIVE IMPORT:" << aKey.iSerial << aSource << "added" << aResult.iAdded << "skipped"
                       << aResult.iSkipped.size();
    return true;
}

bool cArchiveImporter::ImportRecord(const QString& aName, const cRecordFile& aRecord, const cTemplateTexts& aTexts,
                                    qint64 aKeyId, qint64 aImportId, qint64& aAdded)
{
    const RecordHeader& header = aRecord.iHeader;
    // The record as it stands now; CAST makes PostgreSQL compare single-precision limits
    // at their own precision.
    const QString columns = QStringLiteral(
        "key_id, name, operation_number, algorithm, operator_index, wheel_index, assembly_index, operator_text, "
        "wheel_text, assembly_text, low_moment, high_moment, low_angle, high_angle, bolt_count");
    // The same values serve the insert and the lookup below, so both statements must keep this
    // column order.
    const QVariantList values = {aKeyId,
                                 aName,
                                 Text(header.OperationNumber()),
                                 int(header.iAlgorithm),
                                 int(header.iOperator),
                                 int(header.iWheel),
                                 int(header.iAssembly),
                                 Text(aTexts.OperatorName(header.iOperator).trimmed()),
                                 Text(aTexts.WheelText(header.iWheel)),
                                 Text(aTexts.AssemblyName(header.iAssembly).trimmed()),
                                 double(header.iLowMoment),
                                 double(header.iHighMoment),
                                 double(header.iLowAngle),
                                 double(header.iHighAngle),
                                 int(header.iBoltCount)};
    QSqlQuery query(iStore.Database());
    // When the insert conflicts and does nothing, the lookup below must find a row with exactly
    // these values, or the record fails.
    query.prepare(QStringLiteral("INSERT INTO records (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, CAST(? AS REAL), "
                                 "CAST(? AS REAL), CAST(? AS REAL), CAST(? AS REAL), ?) ON CONFLICT DO NOTHING")
                      .arg(columns));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!Exec(query, tr("Cannot enter the record %1").arg(aName)))
        return false;
    query.prepare(QStringLiteral("SELECT id FROM records WHERE key_id = ? AND name = ? AND operation_number = ? AND "
                                 "algorithm = ? AND operator_index = ? AND wheel_index = ? AND assembly_index = ? AND "
                                 "operator_text = ? AND wheel_text = ? AND assembly_text = ? AND "
                                 "low_moment = CAST(? AS REAL) AND high_moment = CAST(? AS REAL) AND "
                                 "low_angle = CAST(? AS REAL) AND high_angle = CAST(? AS REAL) AND bolt_count = ?"));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!Exec(query, tr("Cannot find the record %1").arg(aName)) || !query.next()) {
        // Exec has already set iError on a query failure; this message covers a query that ran but
        // found no row.
        if (iError.isEmpty())
            iError = tr("Cannot find the record %1").arg(aName);
        return false;
    }
    const qint64 recordId = query.value(0).toLongLong();
    query.finish();
    // A record without entries still gets its record row.
    if (aRecord.iEntries.isEmpty())
        return true;

    // What the archive holds of this record already, under any of its rows.
    QSet<EntryIdentity> known;
    // The lookup spans every record row with this key and name, so entries already stored under
    // another header of the same file are not entered again.
    query.prepare(QStringLiteral("SELECT e.measured_at, e.entry_index, e.moment FROM entries e "
                                 "JOIN records r ON e.record_id = r.id WHERE r.key_id = ? AND r.name = ?"));
    query.addBindValue(aKeyId);
    query.addBindValue(aName);
    query.setForwardOnly(true);
    if (!Exec(query, tr("Cannot read the entries of %1").arg(aName)))
        return false;
    while (query.next())
        known.insert(Identity(query.value(0).toLongLong(), query.value(1).toInt(), float(query.value(2).toDouble())));
    query.finish();

    QVector<const MeasureEntry*> fresh;
    QVector<int> positions;
    // An entry is known by its time, its position in the file (stored as entry_index) and its
    // moment.
    for (int position = 0; position < aRecord.iEntries.size(); ++position) {
        const MeasureEntry& entry = aRecord.iEntries.at(position);
        if (known.contains(Identity(MeasuredAt(entry), position, entry.iMoment)))
            continue;
        fresh << &entry;
        positions << position;
    }
    // fresh and positions run in parallel: positions[i] is the file position of fresh[i].
    return InsertEntries(fresh, positions, header, recordId, aImportId, aAdded);
}

bool cArchiveImporter::InsertEntries(const QVector<const MeasureEntry*>& aEntries, const QVector<int>& aPositions,
                                     const RecordHeader& aHeader, qint64 aRecordId, qint64 aImportId, qint64& aAdded)
{
    QSqlDatabase db = iStore.Database();
    QSqlQuery batch(db);
    int preparedRows = 0;
    // The entries are written in groups of at most INSERT_BATCH rows per statement.
    for (int first = 0; first < aEntries.size(); first += INSERT_BATCH) {
        const int rows = std::min(INSERT_BATCH, aEntries.size() - first);
        // The statement is prepared again only when the group size changes, which can happen only
        // for a last, shorter group.
        if (rows != preparedRows) {
            QString statement = QStringLiteral("INSERT INTO entries (record_id, import_id, entry_index, measured_at, "
                                               "moment, second_moment, angle, ok) VALUES ");
            for (int row = 0; row < rows; ++row)
                statement += row == 0 ? QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?)")
                                      : QStringLiteral(", (?, ?, ?, ?, ?, ?, ?, ?)");
            // Another program may have added the same entries meanwhile: they stay once.
            statement += QStringLiteral(" ON CONFLICT DO NOTHING");
            if (!batch.prepare(statement)) {
                iStore.Fail(tr("Cannot prepare the entries' insert"), batch.lastError());
                iError = iStore.ErrorText();
                return false;
            }
            preparedRows = rows;
        }
        // There are eight placeholders per row, bound by a running index in column order.
        int parameter = 0;
        for (int row = 0; row < rows; ++row) {
            const MeasureEntry& entry = *aEntries.at(first + row);
            batch.bindValue(parameter++, aRecordId);
            batch.bindValue(parameter++, aImportId);
            batch.bindValue(parameter++, aPositions.at(first + row));
            batch.bindValue(parameter++, MeasuredAt(entry));
            batch.bindValue(parameter++, double(entry.iMoment));
            batch.bindValue(parameter++, double(entry.iSecondMoment));
            batch.bindValue(parameter++, double(entry.iAngle));
            // ok is computed by cVerdict::Results from the header and the entry.
            batch.bindValue(parameter++, cVerdict::Results(aHeader, entry).iOk ? 1 : 0);
        }
        if (!Exec(batch, tr("Cannot enter the measured entries")))
            return false;
        // numRowsAffected gives -1 when the driver cannot tell, hence the max. Rows dropped by ON
        // CONFLICT are not counted as added.
        aAdded += std::max(0, batch.numRowsAffected());
    }
    return true;
}
