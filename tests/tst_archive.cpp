// The results archive on real engines: every case runs against SQLite (a file in a
// scratch folder) and PostgreSQL (the server ./test starts, found through
// KEYDESK_TEST_POSTGRESQL_URL with the password in PGPASSWORD). Run by hand without that
// variable, the PostgreSQL rows are skipped with a message; under ./test
// (KEYDESK_TEST_REQUIRE_POSTGRESQL=1) they fail instead.

#include "archive/cArchiveHistory.h"
#include "archive/cArchiveImporter.h"
#include "archive/cArchiveSettings.h"
#include "archive/cArchiveStore.h"
#include "archive/cArchiveTableModel.h"
#include "archive/cArchiveUrl.h"
#include "archive/cSeriesThinning.h"
#include "archive/cSpcStatistics.h"

#include "app/cAppDirectory.h"
#include "records/cRecordFile.h"

#include "support/TestSupport.h"
#include "support/cKeysimProcess.h"
#include "records/cTemplates.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const char* const POSTGRESQL_URL_VARIABLE = "KEYDESK_TEST_POSTGRESQL_URL";
const char* const REQUIRE_POSTGRESQL_VARIABLE = "KEYDESK_TEST_REQUIRE_POSTGRESQL";
const char* const HANG_OPTION = "--import-and-hang";
const char* const HALFWAY_LINE = "halfway";

MeasureEntry Entry(float aMoment, int aDay, int aHour, int aMinute, int aSecond = 0, float aAngle = 0)
{
    MeasureEntry entry;
    entry.iMoment = aMoment;
    entry.iAngle = aAngle;
    entry.iYear = 25;
    entry.iMonth = 3;
    entry.iDay = quint8(aDay);
    entry.iHour = quint8(aHour);
    entry.iMinute = quint8(aMinute);
    entry.iSecond = quint8(aSecond);
    return entry;
}

// A record of operator aOperator, wheel 0, assembly 0, limits 8..18 Nm, 20 bolts.
cRecordFile Record(const QString& aOperationNumber, quint8 aOperator, const QVector<MeasureEntry>& aEntries,
                   quint8 aAlgorithm = 0)
{
    cRecordFile record;
    record.iHeader = RecordHeader::NewRecord(aOperationNumber, aAlgorithm, aOperator, 0, 0);
    record.iHeader.iLowMoment = 8;
    record.iHeader.iHighMoment = 18;
    record.iHeader.iLowAngle = 10;
    record.iHeader.iHighAngle = 90;
    record.iHeader.iBoltCount = 20;
    record.iHeader.iMeasuredCount = quint16(aEntries.size());
    record.iEntries = aEntries;
    return record;
}

QString WriteRecord(const QString& aFolder, const cRecordFile& aRecord)
{
    QDir().mkpath(aFolder + QStringLiteral("/dbsett"));
    const QString name = cRecordFile::FileName(aRecord.iHeader);
    if (!aRecord.Write(aFolder + QStringLiteral("/dbsett/") + name))
        return QString();
    return name;
}

void WriteOperators(const QString& aFolder, const QStringList& aOperators)
{
    cTemplates templates;
    for (int i = 0; i < aOperators.size(); ++i) {
        TemplateEntry& entry = templates.List(eTemplateKind::Operator).Entry(i);
        entry.SetText(0, aOperators.at(i));
        entry.SetEnabled(true);
    }
    templates.List(eTemplateKind::Wheel).Entry(0).SetText(0, QStringLiteral("R17"));
    templates.List(eTemplateKind::Assembly).Entry(0).SetText(0, QStringLiteral("Hub"));
    QVERIFY(templates.WriteAll(aFolder + QStringLiteral("/templates")));
}

// The child of killedImportLeavesTheArchiveAsItWas: imports, and after two record files
// says so and waits to be killed inside the open transaction.
int HangingImport(const QString& aUrl, const QString& aFolder)
{
    cArchiveUrl url;
    QString error;
    cArchiveStore store;
    if (!cArchiveUrl::Parse(aUrl, url, &error) || !store.Open(url)) {
        std::fprintf(stderr, "%s\n", qPrintable(error + store.ErrorText()));
        return 1;
    }
    cArchiveImporter importer(store);
    importer.SetProgress([](int aDone, int) {
        if (aDone == 2) {
            std::printf("%s\n", HALFWAY_LINE);
            std::fflush(stdout);
            for (;;)
                QThread::sleep(1);
        }
    });
    cArchiveImporter::Result result;
    return importer.ImportFolder(aFolder, {QStringLiteral("K1"), {}, {}}, result) ? 0 : 1;
}

} // namespace

class tst_archive : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir iScratch;
    QString iFolder;            // the key's files: dbsett/ and templates/
    QString iUrlText;
    cArchiveStore iStore;

    void AddEngines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }

    // An empty archive of the row's engine and an empty key folder.
    void OpenEmpty()
    {
        QFETCH(QString, engine);
        const QString root = iScratch.path() + QLatin1Char('/') + QString::fromLatin1(QTest::currentTestFunction())
                             + QLatin1Char('-') + engine;
        QDir(root).removeRecursively();
        iFolder = root + QStringLiteral("/K1");
        QVERIFY(QDir().mkpath(iFolder + QStringLiteral("/dbsett")));
        if (engine == QLatin1String("sqlite")) {
            iUrlText = QStringLiteral("sqlite:") + root + QStringLiteral("/archive.sqlite");
        } else {
            iUrlText = qEnvironmentVariable(POSTGRESQL_URL_VARIABLE);
            if (iUrlText.isEmpty()) {
                if (qEnvironmentVariableIntValue(REQUIRE_POSTGRESQL_VARIABLE))
                    QFAIL("KEYDESK_TEST_POSTGRESQL_URL is not set: the PostgreSQL server did not start");
                QSKIP("PostgreSQL rows skipped: KEYDESK_TEST_POSTGRESQL_URL is not set "
                      "(./test starts a server; by hand: scripts/pg-test-server run build/tests/tst_archive)");
            }
        }
        cArchiveUrl url;
        QString error;
        QVERIFY2(cArchiveUrl::Parse(iUrlText, url, &error), qPrintable(error));
        QVERIFY2(iStore.Open(url), qPrintable(iStore.ErrorText()));
        if (engine == QLatin1String("postgresql")) {
            // One database serves every case: each starts from no tables.
            {
                QSqlQuery drop(iStore.Database());
                QVERIFY2(drop.exec(QStringLiteral("DROP TABLE IF EXISTS entries, records, imports, keys, archive_schema")),
                         qPrintable(drop.lastError().text()));
            }
            iStore.Close();
            QVERIFY2(iStore.Open(url), qPrintable(iStore.ErrorText()));
        }
        QCOMPARE(iStore.FoundVersion(), 0);
    }

    qint64 Count(const QString& aSelect)
    {
        QSqlQuery query(iStore.Database());
        if (!query.exec(aSelect) || !query.next()) {
            qWarning() << aSelect << query.lastError().text();
            return -1;
        }
        return query.value(0).toLongLong();
    }

    cArchiveImporter::Result Import(const QString& aFolder = QString(), const QString& aKey = QStringLiteral("K1"))
    {
        cArchiveImporter importer(iStore);
        cArchiveImporter::Result result;
        if (!importer.ImportFolder(aFolder.isEmpty() ? iFolder : aFolder, {aKey, {}, {}}, result))
            qWarning() << "import failed:" << importer.ErrorText();
        return result;
    }

    // The bolts (record name and position) a filter lets through, in history order.
    QStringList History(const cArchiveFilter& aFilter)
    {
        QSqlQuery query;
        QString error;
        QStringList rows;
        if (!cArchiveHistory::Run(iStore, aFilter, query, &error)) {
            qWarning() << error;
            return {QStringLiteral("error")};
        }
        while (query.next())
            rows << cArchiveHistory::Cell(query, cArchiveHistory::Key) + QLatin1Char('/')
                        + cArchiveHistory::Cell(query, cArchiveHistory::OperationNumber) + QLatin1Char('/')
                        + cArchiveHistory::Cell(query, cArchiveHistory::Bolt);
        return rows;
    }

private slots:
    void cleanup() { iStore.Close(); }

    void urlForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("shown");     // Text() of a valid URL, or a word of the error
        QTest::newRow("sqlite") << "sqlite:/tmp/a.sqlite" << true << "sqlite:/tmp/a.sqlite";
        QTest::newRow("postgresql") << "postgresql://qa@db.plant:5433/archive" << true
                                    << "postgresql://qa@db.plant:5433/archive";
        QTest::newRow("default port") << "postgresql://qa@db/archive" << true << "postgresql://qa@db:5432/archive";
        QTest::newRow("password refused") << "postgresql://qa:secret@db:5432/archive" << false << "PGPASSWORD";
        QTest::newRow("no database") << "postgresql://qa@db:5432" << false << "DBNAME";
        QTest::newRow("port out of range") << "postgresql://qa@db:70000/a" << false << "70000";
        QTest::newRow("other scheme") << "mysql://qa@db/a" << false << "sqlite:PATH";
        QTest::newRow("empty sqlite path") << "sqlite:" << false << "sqlite:PATH";
    }
    void urlForms()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, shown);
        cArchiveUrl url;
        QString error;
        QCOMPARE(cArchiveUrl::Parse(text, url, &error), valid);
        if (valid)
            QCOMPARE(url.Text(), shown);
        else
            QVERIFY2(error.contains(shown), qPrintable(error));
        QVERIFY2(!error.contains(QLatin1String("secret")), "a password must never be shown");
    }

    void defaultArchiveIsInTheDataFolder()
    {
        qputenv("XDG_DATA_HOME", iScratch.path().toUtf8() + "/data");
        cArchiveUrl url;
        QString error;
        QVERIFY(cArchiveUrl::Parse(QString(), url, &error));
        QCOMPARE(url.Path(), iScratch.path() + QStringLiteral("/data/keydesk/archive.sqlite"));
        QVERIFY2(iStore.Open(url), qPrintable(iStore.ErrorText()));
        QSqlQuery query(iStore.Database());
        QVERIFY(query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));
        qunsetenv("XDG_DATA_HOME");
    }

    void importKeepsEachEntryOnce_data() { AddEngines(); }
    void importKeepsEachEntryOnce()
    {
        OpenEmpty();
        WriteOperators(iFolder, {QStringLiteral("Ivan"), QStringLiteral("Anna")});
        // First import: 3 + 2 entries, one of them above the high limit.
        cRecordFile a = Record(QStringLiteral("A1"), 0, {Entry(10, 1, 8, 0), Entry(12, 1, 8, 1), Entry(19, 1, 8, 2)});
        const cRecordFile b = Record(QStringLiteral("B2"), 1, {Entry(-11, 1, 9, 0), Entry(11, 1, 9, 1)});
        QVERIFY(!WriteRecord(iFolder, a).isEmpty());
        QVERIFY(!WriteRecord(iFolder, b).isEmpty());
        cArchiveImporter::Result result = Import();
        QCOMPARE(result.iAdded, 5);
        QCOMPARE(result.iRecordFiles, 2);
        QCOMPARE(Count("SELECT COUNT(*) FROM entries WHERE ok = 0"), 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM records WHERE operator_text = 'Anna' AND wheel_text = 'R17'"), 1);

        // The same files again: nothing new, but the import is on record.
        result = Import();
        QCOMPARE(result.iAdded, 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM entries"), 5);
        QCOMPARE(Count("SELECT COUNT(*) FROM imports"), 2);

        // Two bolts measured since: exactly those.
        a.iEntries << Entry(13, 2, 7, 0) << Entry(14, 2, 7, 1);
        a.iHeader.iMeasuredCount = 5;
        WriteRecord(iFolder, a);
        QCOMPARE(Import().iAdded, 2);
        QCOMPARE(Count("SELECT COUNT(*) FROM entries"), 7);

        // Cleared on the key and measured again from position 0: the new ones are added,
        // the old ones stay.
        a.iEntries = {Entry(10, 3, 6, 0), Entry(12, 3, 6, 1)};
        a.iHeader.iMeasuredCount = 2;
        WriteRecord(iFolder, a);
        QCOMPARE(Import().iAdded, 2);
        QCOMPARE(Count("SELECT COUNT(*) FROM entries"), 9);
        QCOMPARE(Import().iAdded, 0);

        // The operator renamed in the templates: the record gets a row with the new name,
        // its entries stay once, and history keeps the name each entry was measured under.
        WriteOperators(iFolder, {QStringLiteral("Ivan Petrov"), QStringLiteral("Anna")});
        QCOMPARE(Import().iAdded, 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM records"), 3);
        a.iEntries << Entry(15, 4, 7, 0);
        a.iHeader.iMeasuredCount = 3;
        WriteRecord(iFolder, a);
        QCOMPARE(Import().iAdded, 1);
        cArchiveFilter renamed;
        renamed.iOperator = QStringLiteral("petrov");
        QCOMPARE(History(renamed), QStringList{QStringLiteral("K1/A1/3")});

        // The same files from another key are that key's entries.
        QCOMPARE(Import(QString(), QStringLiteral("K2")).iAdded, 5);
        QCOMPARE(Count("SELECT COUNT(*) FROM keys"), 2);
    }

    void malformedFilesAreSkipped_data() { AddEngines(); }
    void malformedFilesAreSkipped()
    {
        OpenEmpty();
        const cRecordFile good = Record(QStringLiteral("G"), 0, {Entry(10, 1, 8, 0), Entry(11, 1, 8, 1)});
        WriteRecord(iFolder, good);
        const QString dbsett = iFolder + QStringLiteral("/dbsett/");
        const QByteArray bytes = Record(QStringLiteral("T"), 0, {Entry(10, 1, 8, 0), Entry(11, 1, 8, 1)}).ToBytes();
        struct Bad { const char* iName; QByteArray iBytes; };
        QByteArray badCheck = bytes;
        badCheck[RecordHeader::LOW_MOMENT_OFFSET] = char(badCheck.at(RecordHeader::LOW_MOMENT_OFFSET) ^ 1);
        const QVector<Bad> bad = {{"short", bytes.left(60)},
                                  {"truncated", bytes.left(RecordHeader::SIZE + MeasureEntry::SIZE)},
                                  {"checkbyte", badCheck}};
        for (const Bad& file : bad) {
            QFile out(dbsett + QLatin1String(file.iName));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file.iBytes);
        }
        const cArchiveImporter::Result result = Import();
        QCOMPARE(result.iAdded, 2);
        QCOMPARE(result.iSkipped.size(), 3);
        for (const Bad& file : bad)
            QVERIFY2(result.iSkipped.filter(QLatin1String(file.iName) + QLatin1Char(':')).size() == 1,
                     qPrintable(result.iSkipped.join('\n')));
        QCOMPARE(Count("SELECT skipped_files FROM imports"), 3);
    }

    void killedImportLeavesTheArchiveAsItWas_data() { AddEngines(); }
    void killedImportLeavesTheArchiveAsItWas()
    {
        OpenEmpty();
        for (int i = 0; i < 4; ++i)
            WriteRecord(iFolder, Record(QStringLiteral("R%1").arg(i), 0, {Entry(10 + i, 1, 8, i), Entry(11, 1, 9, i)}));
        QCOMPARE(Count("SELECT COUNT(*) FROM imports"), 0);

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(HANG_OPTION), iUrlText, iFolder});
        QVERIFY(child.waitForStarted());
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += child.readAllStandardOutput()).contains(HALFWAY_LINE), 30000);
        child.kill();
        QVERIFY(child.waitForFinished());

        // Nothing of the cut import is there, and a second writer is not locked out.
        QCOMPARE(Count("SELECT COUNT(*) FROM entries"), 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM imports"), 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM keys"), 0);
        const cArchiveImporter::Result result = Import();
        QCOMPARE(result.iAdded, 8);
        QCOMPARE(Count("SELECT COUNT(*) FROM imports"), 1);
    }

    void historyFilters_data() { AddEngines(); }
    void historyFilters()
    {
        OpenEmpty();
        WriteOperators(iFolder, {QStringLiteral("Ivan; Petrov"), QStringLiteral("Anna_1")});
        // Day 1: A (Ivan) OK, NG; day 2: B (Anna) OK; day 3: A NG (low).
        WriteRecord(iFolder, Record(QStringLiteral("A"), 0,
                                    {Entry(10, 1, 8, 0), Entry(19, 1, 8, 5), Entry(7.5f, 3, 23, 59, 59)}));
        WriteRecord(iFolder, Record(QStringLiteral("B"), 1, {Entry(12, 2, 12, 0, 0, 45)}));
        QCOMPARE(Import().iAdded, 4);
        const QString k2 = iFolder + QStringLiteral("/../K2");
        WriteRecord(k2, Record(QStringLiteral("A"), 0, {Entry(11, 2, 6, 0)}));
        QCOMPARE(Import(k2, QStringLiteral("K2")).iAdded, 1);

        struct Case { const char* iName; cArchiveFilter iFilter; QStringList iRows; };
        cArchiveFilter since, until, range, key, op, record, ok, ng, likeIsLiteral, none;
        since.iSince = QDate(2025, 3, 2);
        until.iUntil = QDate(2025, 3, 2);
        range.iSince = range.iUntil = QDate(2025, 3, 3);
        key.iKey = QStringLiteral("K2");
        op.iOperator = QStringLiteral("IVAN");
        record.iOperationNumber = QStringLiteral("A");
        record.iKey = QStringLiteral("K1");
        ok.iVerdict = cArchiveFilter::eVerdict::Ok;
        ng.iVerdict = cArchiveFilter::eVerdict::Ng;
        likeIsLiteral.iOperator = QStringLiteral("a_1");   // "_" is a letter, not a wildcard
        none.iOperator = QStringLiteral("n%1");
        const QVector<Case> cases = {
            {"all, in the order measured", {}, {"K1/A/1", "K1/A/2", "K2/A/1", "K1/B/1", "K1/A/3"}},
            {"since a day", since, {"K2/A/1", "K1/B/1", "K1/A/3"}},
            {"until a day, its last second included", until, {"K1/A/1", "K1/A/2", "K2/A/1", "K1/B/1"}},
            {"one day", range, {"K1/A/3"}},
            {"key", key, {"K2/A/1"}},
            {"operator, any case", op, {"K1/A/1", "K1/A/2", "K1/A/3"}},
            {"operation number and key", record, {"K1/A/1", "K1/A/2", "K1/A/3"}},
            {"OK", ok, {"K1/A/1", "K2/A/1", "K1/B/1"}},
            {"NG", ng, {"K1/A/2", "K1/A/3"}},
            {"wildcards are letters", likeIsLiteral, {"K1/B/1"}},
            {"nothing", none, {}},
        };
        for (const Case& c : cases)
            QVERIFY2(History(c.iFilter) == c.iRows,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.iName), History(c.iFilter).join(' '))));

        // The CSV: a header and one line per entry; a ";" in a text is quoted.
        const QString csv = iScratch.path() + QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag()) + ".csv";
        qint64 rows = 0;
        QString error;
        QVERIFY2(cArchiveHistory::WriteCsv(iStore, op, csv, &rows, &error), qPrintable(error));
        QCOMPARE(rows, 3);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), cArchiveHistory::Columns().join(QStringLiteral("; ")));
        QCOMPARE(lines.at(2), QStringLiteral("K1; 0000A00; A;\" Ivan; Petrov\"; R17; Hub; 2; 2025.03.01; 08:05:00; 19.00; "
                                             "8.00; 18.00; 0.0; 10.0; 90.0; 0.00; NG"));
    }

    void tableModelReadsRowsAsTheViewAsks_data() { AddEngines(); }
    void tableModelReadsRowsAsTheViewAsks()
    {
        // Three records of 400 entries (every seventh NG, above 18 Nm): 1200 rows, read a
        // batch at a time, in the order and with the texts of the history.
        OpenEmpty();
        constexpr int RECORDS = 3;
        constexpr int ENTRIES = 400;
        for (int r = 0; r < RECORDS; ++r) {
            QVector<MeasureEntry> entries;
            for (int i = 0; i < ENTRIES; ++i)
                entries << Entry(i % 7 == 0 ? 20 : 10 + r, 1 + r, i / 60, i % 60);
            cRecordFile record = Record(QStringLiteral("T%1").arg(r), 0, entries);
            record.iHeader.iBoltCount = quint16(ENTRIES);
            QVERIFY(!WriteRecord(iFolder, record).isEmpty());
        }
        QCOMPARE(Import().iAdded, RECORDS * ENTRIES);

        cArchiveTableModel model(iStore);
        QVERIFY2(model.SetFilter({}), qPrintable(model.ErrorText()));
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), int(cArchiveHistory::COLUMN_COUNT));
        QCOMPARE(model.headerData(cArchiveHistory::Moment, Qt::Horizontal).toString(),
                 cArchiveHistory::Columns().at(cArchiveHistory::Moment));
        QVector<int> sizes;
        while (model.canFetchMore(QModelIndex())) {
            model.fetchMore(QModelIndex());
            sizes << model.rowCount();
        }
        QCOMPARE(sizes, (QVector<int>{500, 1000, 1200}));
        QVERIFY(model.IsComplete());
        QVERIFY(model.ErrorText().isEmpty());
        const QStringList history = History({});
        QCOMPARE(history.size(), RECORDS * ENTRIES);
        for (int row : {0, 499, 500, 1199}) {
            auto cell = [&](int aColumn) { return model.index(row, aColumn).data().toString(); };
            QCOMPARE(cell(cArchiveHistory::Key) + '/' + cell(cArchiveHistory::OperationNumber) + '/'
                         + cell(cArchiveHistory::Bolt),
                     history.at(row));
        }
        QCOMPARE(model.index(0, cArchiveHistory::Moment).data().toString(), QStringLiteral("20.00"));
        QCOMPARE(model.index(0, cArchiveHistory::Result).data().toString(), QStringLiteral("NG"));
        QCOMPARE(model.index(1, cArchiveHistory::Date).data().toString(), QStringLiteral("2025.03.01"));
        QCOMPARE(model.index(1, cArchiveHistory::Moment).data(cArchiveTableModel::ValueRole).toDouble(), 10.0);

        // A new filter starts again; one that lets nothing through leaves nothing to fetch.
        cArchiveFilter ng;
        ng.iVerdict = cArchiveFilter::eVerdict::Ng;
        ng.iOperationNumber = QStringLiteral("T1");
        QVERIFY(model.SetFilter(ng));
        QCOMPARE(model.rowCount(), 0);
        model.fetchMore(QModelIndex());
        QCOMPARE(model.rowCount(), (ENTRIES + 6) / 7);
        QVERIFY(!model.canFetchMore(QModelIndex()));
        cArchiveFilter none;
        none.iKey = QStringLiteral("nobody");
        QVERIFY(model.SetFilter(none));
        model.fetchMore(QModelIndex());
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.canFetchMore(QModelIndex()));
        model.Clear();
    }

    void thinningKeepsEachColumnsExtremes_data()
    {
        QTest::addColumn<QVector<double>>("values");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QVector<QPointF>>("kept");
        QTest::newRow("empty") << QVector<double>{} << 4 << QVector<QPointF>{};
        QTest::newRow("short series kept whole")
            << QVector<double>{3, 1, 2} << 2 << QVector<QPointF>{{0, 3}, {1, 1}, {2, 2}};
        QTest::newRow("max before min in a column")
            << QVector<double>{5, 9, 1, 4, 2, 2, 2, 2, 0, 7, 3, 6} << 2
            << QVector<QPointF>{{1, 9}, {2, 1}, {8, 0}, {9, 7}};
        QTest::newRow("flat column keeps one point")
            << QVector<double>{4, 4, 4, 4, 4, 1, 8, 3, 2, 5} << 2
            << QVector<QPointF>{{0, 4}, {5, 1}, {6, 8}};
        QTest::newRow("uneven columns")
            << QVector<double>{1, 2, 3, 4, 5, 6, 7} << 3
            << QVector<QPointF>{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {6, 7}};
    }
    void thinningKeepsEachColumnsExtremes()
    {
        QFETCH(QVector<double>, values);
        QFETCH(int, columns);
        QFETCH(QVector<QPointF>, kept);
        QCOMPARE(cSeriesThinning::Thin(values, columns), kept);
    }

    void thinningALongSeries()
    {
        // 100,000 points into 800 columns: at most two per column, in order, and every
        // column's lowest and highest value among them.
        QVector<double> values(100000);
        for (int i = 0; i < values.size(); ++i)
            values[i] = std::sin(i * 0.001) * 10 + (i * 7919 % 101) * 0.01;
        const QVector<QPointF> points = cSeriesThinning::Thin(values, 800);
        QVERIFY(points.size() <= 1600 && points.size() >= 800);
        for (int i = 1; i < points.size(); ++i)
            QVERIFY(points.at(i).x() > points.at(i - 1).x());
        const double top = *std::max_element(values.begin(), values.end());
        const double bottom = *std::min_element(values.begin(), values.end());
        double keptTop = -1e9, keptBottom = 1e9;
        for (const QPointF& p : points) {
            QCOMPARE(p.y(), values.at(int(p.x())));
            keptTop = qMax(keptTop, p.y());
            keptBottom = qMin(keptBottom, p.y());
        }
        QCOMPARE(keptTop, top);
        QCOMPARE(keptBottom, bottom);
    }

    void statisticsOfAFixedSeries_data() { AddEngines(); }
    void statisticsOfAFixedSeries()
    {
        // Worked out by hand, subgroups of 2, limits 8 and 18:
        //   values 10 12 | 11 13 | 10 10 | 11 11 | 16 16 | 30  (the 11 is stored as -11:
        //   the magnitude counts; the lone 30 is an incomplete subgroup)
        //   n 11, sum 150, mean 13.636364; sum of squares 2388 - 150²/11 = 342.545455,
        //   sd = sqrt(342.545455 / 10) = 5.852738; min 10, max 30
        //   subgroup means 11 12 10 11 16, ranges 2 2 0 0 0: X̿ = 12, R̄ = 0.8
        //   sigma within = 0.8 / 1.128 = 0.709220
        //   Cp  = 10 / (6 × 0.709220) = 2.35      Cpk = min(4.363636, 5.636364) / (3 × 0.709220) = 2.050909
        //   Pp  = 10 / (6 × 5.852738) = 0.284767  Ppk = 4.363636 / (3 × 5.852738) = 0.248524
        //   X̄ chart 12 ± 1.880 × 0.8: UCL 13.504, LCL 10.496 → subgroups 3 (10) and 5 (16) out
        //   R chart CL 0.8, UCL 3.267 × 0.8 = 2.6136, LCL 0
        OpenEmpty();
        const QVector<float> moments = {10, 12, -11, 13, 10, 10, 11, 11, 16, 16, 30};
        QVector<MeasureEntry> entries;
        for (int i = 0; i < moments.size(); ++i)
            entries << Entry(moments.at(i), 1 + i / 6, 8, i % 6);   // two days, in order
        WriteRecord(iFolder, Record(QStringLiteral("S"), 0, entries));
        WriteRecord(iFolder, Record(QStringLiteral("OTHER"), 0, {Entry(100, 1, 8, 0)}));
        QCOMPARE(Import().iAdded, 12);

        cArchiveFilter filter;
        filter.iRecord = QStringLiteral("0000S00");
        QVector<double> values;
        cSpcStatistics::Figure lsl, usl;
        QString error;
        QVERIFY2(cArchiveHistory::Series(iStore, filter, cArchiveHistory::eQuantity::Moment, values, lsl, usl, &error),
                 qPrintable(error));
        const cSpcStatistics s = cSpcStatistics::Compute(values, lsl, usl, 2);
        const QJsonObject json = s.ToJson();
        const QVector<QPair<const char*, double>> expected = {
            {"n", 11},          {"mean", 13.636364}, {"sd", 5.852738},   {"min", 10},        {"max", 30},
            {"lsl", 8},         {"usl", 18},         {"cp", 2.35},       {"cpk", 2.050909},  {"pp", 0.284767},
            {"ppk", 0.248524},  {"subgroup", 2},     {"xbar_cl", 12},    {"xbar_ucl", 13.504}, {"xbar_lcl", 10.496},
            {"r_cl", 0.8},      {"r_ucl", 2.6136},   {"r_lcl", 0}};
        QCOMPARE(json.size(), expected.size() + 1);
        for (const auto& [key, value] : expected)
            QVERIFY2(qAbs(json.value(QLatin1String(key)).toDouble() - value) < 1e-6,
                     qPrintable(QStringLiteral("%1 = %2, not %3").arg(key).arg(json.value(QLatin1String(key)).toDouble()).arg(value)));
        QCOMPARE(json.value("out_of_control").toArray(), (QJsonArray{3, 5}));

        // Since the second day: the last five values.
        filter.iSince = QDate(2025, 3, 2);
        QVERIFY(cArchiveHistory::Series(iStore, filter, cArchiveHistory::eQuantity::Moment, values, lsl, usl, &error));
        QCOMPARE(values, (QVector<double>{11, 11, 16, 16, 30}));
    }

    void fewerThanTwoSubgroups()
    {
        const cSpcStatistics s = cSpcStatistics::Compute({10, 12, 14}, 8.0, 18.0, 2);
        QCOMPARE(s.iN, 3);
        QCOMPARE(*s.iMean, 12.0);
        QCOMPARE(*s.iSd, 2.0);
        QVERIFY(s.iPp.has_value());
        const QJsonObject json = s.ToJson();
        for (const char* key : {"cp", "cpk", "xbar_cl", "xbar_ucl", "xbar_lcl", "r_cl", "r_ucl", "r_lcl"})
            QVERIFY2(json.value(QLatin1String(key)).isNull(), key);
        QVERIFY2(s.iMessage.contains(QLatin1String("two subgroups")), qPrintable(s.iMessage));
        // A missing limit leaves the indices empty and says so.
        const cSpcStatistics open = cSpcStatistics::Compute({10, 12, 14, 11}, std::nullopt, 18.0, 2);
        QVERIFY(!open.iCp && !open.iPp && open.iXbarCl);
        QVERIFY(open.iMessage.contains(QLatin1String("both limits")));
    }

    void keyctlCommands_data() { AddEngines(); }
    void keyctlCommands()
    {
        OpenEmpty();
        WriteOperators(iFolder, {QStringLiteral("Ivan")});
        WriteRecord(iFolder, Record(QStringLiteral("A"), 0,
                                    {Entry(10, 1, 8, 0), Entry(12, 1, 8, 1), Entry(11, 1, 8, 2), Entry(19, 1, 8, 3)}));
        iStore.Close();
        const auto keyctl = [](const QStringList& aArguments, QByteArray* aOutput = nullptr) {
            QProcess process;
            process.start(TestSupport::BinDir() + QStringLiteral("/keyctl"), aArguments);
            if (!process.waitForFinished(60000))
                return -1;
            if (aOutput)
                *aOutput = process.readAllStandardOutput();
            return process.exitCode();
        };
        QByteArray output;
        QCOMPARE(keyctl({"archive", "--from", iFolder, "--key", "K9", "--db", iUrlText}, &output), 0);
        QCOMPARE(output, QByteArray("K9: 4 entries added from 1 record files, 0 skipped\n"));
        QCOMPARE(keyctl({"archive", "--from", iFolder, "--key", "K9", "--db", iUrlText}, &output), 0);
        QVERIFY2(output.startsWith("K9: 0 entries added"), output);

        const QString csv = iScratch.path() + QStringLiteral("/keyctl-") + QString::fromLatin1(QTest::currentDataTag());
        QCOMPARE(keyctl({"history", "--db", iUrlText, "--verdict", "ng", "--key", "K9", "--csv", csv}, &output), 0);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count('\n'), 2);

        QCOMPARE(keyctl({"spc", "--db", iUrlText, "--record", "0000A00", "--subgroup", "2", "--json"}, &output), 0);
        const QJsonObject json = QJsonDocument::fromJson(output).object();
        QStringList keys = json.keys();
        keys.sort();
        QCOMPARE(keys.join(' '), QStringLiteral("cp cpk lsl max mean min n out_of_control pp ppk r_cl r_lcl r_ucl sd "
                                                "subgroup usl xbar_cl xbar_lcl xbar_ucl"));
        QCOMPARE(json.value("n").toInt(), 4);
        QCOMPARE(json.value("mean").toDouble(), 13.0);

        // Usage errors, a password in the URL among them, stop before any work.
        QCOMPARE(keyctl({"spc", "--db", iUrlText, "--subgroup", "11", "--record", "X"}), 2);
        QCOMPARE(keyctl({"history", "--db", "postgresql://qa:secret@127.0.0.1:1/x", "--csv", csv}), 2);
        QCOMPARE(keyctl({"archive", "--from", iFolder + "/none", "--db", iUrlText}), 5);
    }

    void windowArchivesTheMirrorWhenAsked_data() { AddEngines(); }
    void windowArchivesTheMirrorWhenAsked()
    {
        OpenEmpty();
        // The window's application directory: the mirror and settings/archive.ini.
        const QString app = iFolder + QStringLiteral("/../app");
        cAppDirectory::SetPath(app);
        WriteRecord(app + QStringLiteral("/download"), Record(QStringLiteral("M"), 0, {Entry(10, 1, 8, 0)}));
        cArchiveSettings settings = cArchiveSettings::Load();
        QVERIFY(settings.iArchiveResults);          // on unless turned off
        QVERIFY(settings.iDatabase.isEmpty());      // the data folder's archive.sqlite
        settings.iDatabase = iUrlText;
        settings.iArchiveResults = false;
        QVERIFY(settings.Save());
        const cArchiveKey key{QStringLiteral("KS1"), QStringLiteral("Key 1"), QStringLiteral("Op")};
        QString error;
        qint64 added = -1;
        QVERIFY(cArchiveSettings::Load().ImportMirror(key, &added, &error));
        QCOMPARE(added, 0);
        QCOMPARE(Count("SELECT COUNT(*) FROM imports"), 0);
        settings.iArchiveResults = true;
        QVERIFY(settings.Save());
        QVERIFY2(cArchiveSettings::Load().ImportMirror(key, &added, &error), qPrintable(error));
        QCOMPARE(added, 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM entries"), 1);
        QCOMPARE(Count("SELECT COUNT(*) FROM keys WHERE name = 'Key 1' AND operator_name = 'Op'"), 1);
        cAppDirectory::SetPath(QString());
    }

    void keyctlArchivesEveryWifiKey()
    {
        // Two keys on addresses and ports of their own (no other test uses them).
        cKeysimProcess first, second;
        QVERIFY(first.Launch({"--wifi", "--address", "127.0.0.61", "--remote-port", "32661", "--pc-port", "32561",
                              "--records", "3", "--key-name", "K61"}));
        QVERIFY(second.Launch({"--wifi", "--address", "127.0.0.62", "--remote-port", "32662", "--pc-port", "32561",
                               "--records", "2", "--key-name", "K62"}));
        const QString url = QStringLiteral("sqlite:") + iScratch.path() + QStringLiteral("/wifi-all.sqlite");
        QProcess keyctl;
        keyctl.start(TestSupport::BinDir() + QStringLiteral("/keyctl"),
                     {"archive", "--wifi", "--all", "--wait", "3", "--pc-port", "32561", "--db", url});
        QVERIFY(keyctl.waitForFinished(120000));
        const QString output = QString::fromUtf8(keyctl.readAllStandardOutput());
        QVERIFY2(keyctl.exitCode() == 0, qPrintable(output + keyctl.readAllStandardError()));
        // One line per key, each with what it added.
        const QStringList lines = output.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.filter(QRegularExpression("^K61: [0-9]+ entries added from 3 record files")).size() == 1,
                 qPrintable(output));
        QVERIFY2(lines.filter(QRegularExpression("^K62: [0-9]+ entries added from 2 record files")).size() == 1,
                 qPrintable(output));
    }

    void newerSchemaIsRefused_data() { AddEngines(); }
    void newerSchemaIsRefused()
    {
        OpenEmpty();
        {
            QSqlQuery query(iStore.Database());
            QVERIFY(query.exec(QStringLiteral("INSERT INTO archive_schema (version) VALUES (%1)")
                                   .arg(cArchiveStore::SCHEMA_VERSION + 1)));
        }
        const cArchiveUrl url = iStore.Url();
        iStore.Close();
        QVERIFY(!iStore.Open(url));
        QVERIFY2(iStore.ErrorText().contains(QLatin1String("newer")), qPrintable(iStore.ErrorText()));
        QVERIFY(!iStore.IsOpen());
    }
};

int main(int argc, char* argv[])
{
    if (argc == 4 && qstrcmp(argv[1], HANG_OPTION) == 0) {
        QCoreApplication app(argc, argv);
        return HangingImport(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    tst_archive test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_archive.moc"
