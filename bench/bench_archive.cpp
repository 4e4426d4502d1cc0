// The results archive at plant scale: 1,000,000 measured entries from generated record
// files (900 records of 1,000 entries, and one record of 50,000 entries imported, cleared
// and refilled with 50,000 more, imported again) imported into SQLite and, when a
// server is given, into PostgreSQL. Shown, with their goals:
//   - entries per second of each import;
//   - for SQLite, the import's time over sqlite3's own CSV import of the same rows into
//     the same tables and indexes, measured in the same run (goal <= 3.0);
//   - the SQLite file's bytes per entry (goal <= 120);
//   - the history and statistics of the large record: every history row read and
//     formatted, its series and its SPC figures (goal <= 200 ms).
//
//   build/bench/bench_archive [--entries N] [--pg postgresql://USER@HOST:PORT/DBNAME]
// Without --pg, KEYDESK_TEST_POSTGRESQL_URL is used when set (scripts/pg-test-server run
// build/bench/bench_archive); the password comes from PGPASSWORD or ~/.pgpass. The
// PostgreSQL database's archive tables are dropped first.

#include "archive/cArchiveHistory.h"
#include "archive/cArchiveImporter.h"
#include "archive/cArchiveStore.h"
#include "archive/cArchiveUrl.h"
#include "archive/cSpcStatistics.h"
#include "records/cRecordFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

const int ENTRIES_PER_RECORD = 1000;
// The large record: measured, cleared and measured again between two imports.
const int LARGE_PART = 50000;
const double RATIO_GOAL = 3.0;
const double BYTES_GOAL = 120;
const double HISTORY_GOAL_MS = 200;
const char* const LARGE_RECORD = "0000LARGE00";   // operator 0, wheel 0, LARGE, assembly 0

MeasureEntry Entry(quint32& aSeed, int aIndex, int aYear)
{
    const auto next = [&aSeed]() {
        aSeed = aSeed * 1103515245u + 12345u;
        return (aSeed >> 8) & 0xFFFF;
    };
    MeasureEntry entry;
    entry.iMoment = 80.0f + float(next() % 4001) / 100.0f;
    entry.iAngle = float(next() % 900) / 10.0f;
    entry.iYear = quint16(aYear);
    entry.iMonth = quint8(1 + (aIndex / 40000) % 12);
    entry.iDay = quint8(1 + (aIndex / 1440) % 28);
    entry.iHour = quint8((aIndex / 60) % 24);
    entry.iMinute = quint8(aIndex % 60);
    entry.iSecond = quint8(next() % 60);
    return entry;
}

cRecordFile Record(const QString& aNumber, int aIndex)
{
    cRecordFile record;
    record.iHeader = RecordHeader::NewRecord(aNumber, quint8(aIndex % 3), quint8(aIndex % 10), 0, 0);
    record.iHeader.iLowMoment = 80;
    record.iHeader.iHighMoment = 120;
    record.iHeader.iHighAngle = 90;
    record.iHeader.iBoltCount = 65535;
    return record;
}

// Writes aRecords records of ENTRIES_PER_RECORD entries and the large record with
// aLarge entries measured in year aYear into aFolder/dbsett; the entries written.
qint64 Generate(const QString& aFolder, int aRecords, int aLarge, int aYear)
{
    QDir().mkpath(aFolder + QStringLiteral("/dbsett"));
    quint32 seed = 12345u + quint32(aYear);
    qint64 written = 0;
    for (int index = 0; index <= aRecords; ++index) {
        const bool large = index == aRecords;
        const int count = large ? aLarge : ENTRIES_PER_RECORD;
        if (count == 0)
            continue;
        cRecordFile record = Record(large ? QStringLiteral("LARGE") : QStringLiteral("N%1").arg(index, 6, 10, QChar('0')),
                                    large ? 0 : index);
        for (int i = 0; i < count; ++i)
            record.iEntries << Entry(seed, i, aYear);
        record.iHeader.iMeasuredCount = quint16(count);
        record.Write(aFolder + QStringLiteral("/dbsett/") + cRecordFile::FileName(record.iHeader));
        written += count;
    }
    return written;
}

bool Exec(QSqlDatabase aDb, const QString& aStatement)
{
    QSqlQuery query(aDb);
    if (query.exec(aStatement))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(aStatement), qPrintable(query.lastError().text()));
    return false;
}

bool Open(cArchiveStore& aStore, const QString& aUrl)
{
    cArchiveUrl url;
    QString error;
    if (!cArchiveUrl::Parse(aUrl, url, &error) || !aStore.Open(url)) {
        std::fprintf(stderr, "bench_archive: %s%s\n", qPrintable(error), qPrintable(aStore.ErrorText()));
        return false;
    }
    return true;
}

double Import(cArchiveStore& aStore, const QString& aFolder, qint64 aExpected)
{
    cArchiveImporter importer(aStore);
    cArchiveImporter::Result result;
    QElapsedTimer clock;
    clock.start();
    if (!importer.ImportFolder(aFolder, {QStringLiteral("BENCH"), {}, {}}, result)) {
        std::fprintf(stderr, "bench_archive: %s\n", qPrintable(importer.ErrorText()));
        return -1;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (result.iAdded != aExpected)
        std::fprintf(stderr, "bench_archive: %lld entries added, %lld expected\n", result.iAdded, aExpected);
    return seconds;
}

// Every history row of the large record read and formatted, then its series and figures.
double HistoryAndStatistics(cArchiveStore& aStore, qint64* aRows)
{
    QElapsedTimer clock;
    clock.start();
    cArchiveFilter filter;
    filter.iRecord = QLatin1String(LARGE_RECORD);
    QSqlQuery query;
    QString error;
    qint64 rows = 0;
    if (cArchiveHistory::Run(aStore, filter, query, &error)) {
        while (query.next()) {
            (void)cArchiveHistory::Cells(query);
            ++rows;
        }
    }
    QVector<double> values;
    cSpcStatistics::Figure lsl, usl;
    cArchiveHistory::Series(aStore, filter, cArchiveHistory::eQuantity::Moment, values, lsl, usl, &error);
    const cSpcStatistics s = cSpcStatistics::Compute(values, lsl, usl);
    *aRows = rows;
    (void)s;
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType aType, const QMessageLogContext&, const QString& aText) {
        if (aType != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(aText));
    });
    qint64 entries = 1000000;   // at least 2 × LARGE_PART
    QString pg = qEnvironmentVariable("KEYDESK_TEST_POSTGRESQL_URL");
    const QStringList arguments = app.arguments();
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--entries"))
            entries = arguments.at(++i).toLongLong();
        else if (arguments.at(i) == QLatin1String("--pg"))
            pg = arguments.at(++i);
    }
    QTemporaryDir scratch;
    const QString folder = scratch.path() + QStringLiteral("/BENCH");
    const QString refill = scratch.path() + QStringLiteral("/BENCH2");
    const int records = int((entries - 2 * LARGE_PART) / ENTRIES_PER_RECORD);
    const qint64 first = Generate(folder, records, LARGE_PART, 25);
    const qint64 second = Generate(refill, 0, LARGE_PART, 26);
    const qint64 generated = first + second;
    std::printf("bench_archive: %lld entries, %d records, in two imports\n", generated, records + 1);

    // SQLite: a fresh archive, kept empty as a copy for sqlite3's own import.
    const QString archive = scratch.path() + QStringLiteral("/archive.sqlite");
    const QString baseline = scratch.path() + QStringLiteral("/baseline.sqlite");
    {
        cArchiveStore store;
        if (!Open(store, QStringLiteral("sqlite:") + archive))
            return 1;
    }
    QFile::copy(archive, baseline);
    double sqliteSeconds = 0;
    double bytesPerEntry = 0;
    double historyMs = 0;
    qint64 historyRows = 0;
    {
        cArchiveStore store;
        if (!Open(store, QStringLiteral("sqlite:") + archive))
            return 1;
        sqliteSeconds = Import(store, folder, first) + Import(store, refill, second);
        historyMs = HistoryAndStatistics(store, &historyRows);
        Exec(store.Database(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    bytesPerEntry = double(QFileInfo(archive).size()) / double(generated);

    // The same rows as CSV, and sqlite3's own import of them into the same schema (the
    // keys, records and imports rows copied beforehand, untimed).
    const QString csv = scratch.path() + QStringLiteral("/entries.csv");
    {
        QProcess dump;
        dump.setStandardOutputFile(csv);
        dump.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), archive, QStringLiteral("SELECT * FROM entries")});
        dump.waitForFinished(-1);
        QProcess copy;
        copy.start(QStringLiteral("sqlite3"),
                   {baseline, QStringLiteral("ATTACH '%1' AS a; INSERT INTO keys SELECT * FROM a.keys; "
                                             "INSERT INTO imports SELECT * FROM a.imports; "
                                             "INSERT INTO records SELECT * FROM a.records;")
                                  .arg(archive)});
        copy.waitForFinished(-1);
    }
    QElapsedTimer clock;
    clock.start();
    QProcess sqlite3;
    sqlite3.start(QStringLiteral("sqlite3"), {baseline});
    sqlite3.waitForStarted();
    sqlite3.write(QStringLiteral("PRAGMA synchronous=NORMAL;\nBEGIN;\n.mode csv\n.import %1 entries\nCOMMIT;\n")
                      .arg(csv)
                      .toUtf8());
    sqlite3.closeWriteChannel();
    sqlite3.waitForFinished(-1);
    const double baselineSeconds = clock.nsecsElapsed() / 1e9;
    const double ratio = sqliteSeconds / baselineSeconds;

    std::printf("SQLite import: %.2f s, %.0f entries/s\n", sqliteSeconds, generated / sqliteSeconds);
    std::printf("sqlite3 CSV import of the same rows: %.2f s; ratio %.2f (goal <= %.1f): %s\n", baselineSeconds,
                ratio, RATIO_GOAL, ratio <= RATIO_GOAL ? "PASS" : "FAIL");
    std::printf("SQLite file: %.1f bytes per entry (goal <= %.0f): %s\n", bytesPerEntry, BYTES_GOAL,
                bytesPerEntry <= BYTES_GOAL ? "PASS" : "FAIL");
    std::printf("history (%lld rows) and statistics of one record: %.0f ms (goal <= %.0f): %s\n", historyRows,
                historyMs, HISTORY_GOAL_MS, historyMs <= HISTORY_GOAL_MS ? "PASS" : "FAIL");

    if (pg.isEmpty()) {
        std::printf("PostgreSQL: not measured (no --pg and no KEYDESK_TEST_POSTGRESQL_URL)\n");
        return 0;
    }
    {
        cArchiveStore store;
        if (!Open(store, pg))
            return 1;
        Exec(store.Database(), QStringLiteral("DROP TABLE IF EXISTS entries, records, imports, keys, archive_schema"));
    }
    cArchiveStore store;
    if (!Open(store, pg))
        return 1;
    const double pgSeconds = Import(store, folder, first) + Import(store, refill, second);
    const double pgHistoryMs = HistoryAndStatistics(store, &historyRows);
    std::printf("PostgreSQL import: %.2f s, %.0f entries/s; history and statistics of one record: %.0f ms\n",
                pgSeconds, generated / pgSeconds, pgHistoryMs);
    return 0;
}
