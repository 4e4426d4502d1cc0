// The archive page against an archive in a scratch folder, filled by the archive's own
// import from a folder of record files: the fields filter the rows, the table reads them
// as it scrolls, choosing a row shows its record's capability figures, and the filtered
// rows are saved as CSV.

#include "archive/cArchiveHistory.h"
#include "archive/cArchiveImporter.h"
#include "archive/cArchiveStore.h"
#include "archive/cArchiveTableModel.h"
#include "archive/cArchiveUrl.h"
#include "records/cRecordFile.h"
#include "ui/pages/cArchivePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Entry on 2025-03-<aDay> at aHour:aMinute.
MeasureEntry Entry(float aMoment, int aDay, int aHour, int aMinute)
{
    MeasureEntry entry;
    entry.iMoment = aMoment;
    entry.iYear = 25;
    entry.iMonth = 3;
    entry.iDay = quint8(aDay);
    entry.iHour = quint8(aHour);
    entry.iMinute = quint8(aMinute);
    return entry;
}

// A record with limits 8..18 Nm written into aFolder/dbsett.
bool WriteRecord(const QString& aFolder, const QString& aOperationNumber, const QVector<MeasureEntry>& aEntries)
{
    cRecordFile record;
    record.iHeader = RecordHeader::NewRecord(aOperationNumber, 0, 0, 0, 0);
    record.iHeader.iLowMoment = 8;
    record.iHeader.iHighMoment = 18;
    record.iHeader.iBoltCount = quint16(aEntries.size());
    record.iHeader.iMeasuredCount = quint16(aEntries.size());
    record.iEntries = aEntries;
    QDir().mkpath(aFolder + QStringLiteral("/dbsett"));
    return record.Write(aFolder + QStringLiteral("/dbsett/") + cRecordFile::FileName(record.iHeader));
}

} // namespace

class tst_archive_page : public QObject
{
    Q_OBJECT

    QTemporaryDir iScratch;
    cArchiveStore iStore;

private slots:
    void initTestCase()
    {
        QVERIFY(iScratch.isValid());
        cArchiveUrl url;
        QString error;
        QVERIFY2(cArchiveUrl::Parse(QStringLiteral("sqlite:") + iScratch.path() + QStringLiteral("/archive.sqlite"),
                                    url, &error),
                 qPrintable(error));
        QVERIFY2(iStore.Open(url), qPrintable(iStore.ErrorText()));
        // Record A: ten entries on day 1 (NG at 20 Nm every fifth), 600 on day 2; record B:
        // three entries on day 3.
        const QString folder = iScratch.path() + QStringLiteral("/K1");
        QVector<MeasureEntry> a;
        for (int i = 0; i < 10; ++i)
            a << Entry(i % 5 == 0 ? 20 : 10 + i % 3, 1, 8, i);
        for (int i = 0; i < 600; ++i)
            a << Entry(12, 2, i / 60, i % 60);
        QVERIFY(WriteRecord(folder, QStringLiteral("A"), a));
        QVERIFY(WriteRecord(folder, QStringLiteral("B"), {Entry(9, 3, 9, 0), Entry(11, 3, 9, 1), Entry(13, 3, 9, 2)}));
        cArchiveImporter importer(iStore);
        cArchiveImporter::Result result;
        QVERIFY2(importer.ImportFolder(folder, {QStringLiteral("K1"), {}, {}}, result), qPrintable(importer.ErrorText()));
        QCOMPARE(result.iAdded, 613);
    }

    void filtersStatisticsAndCsv()
    {
        cArchivePage page(iStore);
        page.resize(1100, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QPushButton* search = page.findChild<QPushButton*>(QStringLiteral("btnArchiveSearch"));
        QVERIFY(search);

        // Everything: one batch read at first, the rest as the view scrolls to the end.
        QTest::mouseClick(search, Qt::LeftButton);
        QCOMPARE(page.Model()->rowCount(), int(cArchiveTableModel::FETCH_ROWS));
        QVERIFY(page.StatusLabel()->text().contains(QStringLiteral("500")));
        page.Table()->scrollToBottom();
        QTRY_COMPARE(page.Model()->rowCount(), 613);

        // The filters as fields: day 1's NG rows; then record B's day alone.
        page.SinceCheck()->setChecked(true);
        page.SinceEdit()->setDate(QDate(2025, 3, 1));
        page.UntilCheck()->setChecked(true);
        page.UntilEdit()->setDate(QDate(2025, 3, 1));
        page.VerdictBox()->setCurrentIndex(2);
        QTest::mouseClick(search, Qt::LeftButton);
        QCOMPARE(page.Model()->rowCount(), 2);
        QCOMPARE(page.Model()->index(1, cArchiveHistory::Bolt).data().toString(), QStringLiteral("6"));
        QCOMPARE(page.Model()->index(1, cArchiveHistory::Result).data().toString(), QStringLiteral("NG"));
        QVERIFY(page.StatusLabel()->text().contains(QStringLiteral("2")));

        page.SinceCheck()->setChecked(false);
        page.UntilCheck()->setChecked(false);
        page.VerdictBox()->setCurrentIndex(0);
        page.KeyEdit()->setText(QStringLiteral("K1"));
        page.OperationEdit()->setText(QStringLiteral("B"));
        QTest::mouseClick(search, Qt::LeftButton);
        QCOMPARE(page.Model()->rowCount(), 3);
        page.KeyEdit()->setText(QStringLiteral("K9"));
        QTest::mouseClick(search, Qt::LeftButton);
        QCOMPARE(page.Model()->rowCount(), 0);
        page.KeyEdit()->setText(QStringLiteral("K1"));
        QTest::mouseClick(search, Qt::LeftButton);

        // Choosing a row: record B's figures. 9, 11, 13: mean 11, sd 2; one subgroup of
        // three is too few for Cp/Cpk; Pp = 10 / 12 = 0.833, Ppk = min(7, 3) / 6 = 0.500.
        page.Table()->selectRow(0);
        const QString figures = page.StatisticsLabel()->text();
        QVERIFY2(figures.contains(QStringLiteral("n = 3")), qPrintable(figures));
        QVERIFY2(figures.contains(QStringLiteral("Mean 11.000, sd 2.000")), qPrintable(figures));
        QVERIFY2(figures.contains(QStringLiteral("LSL 8.000, USL 18.000")), qPrintable(figures));
        QVERIFY2(figures.contains(QStringLiteral("Cp —")), qPrintable(figures));
        QVERIFY2(figures.contains(QStringLiteral("Pp 0.833")), qPrintable(figures));
        QVERIFY2(figures.contains(QStringLiteral("Ppk 0.500")), qPrintable(figures));

        // The CSV holds the header and the three rows the table shows.
        const QString csv = iScratch.path() + QStringLiteral("/b.csv");
        QVERIFY(page.ExportCsv(csv));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), cArchiveHistory::Columns().join(QStringLiteral("; ")));
        for (int row = 0; row < 3; ++row) {
            QStringList cells;
            for (int column = 0; column < cArchiveHistory::COLUMN_COUNT; ++column)
                cells << page.Model()->index(row, column).data().toString();
            QCOMPARE(lines.at(row + 1).split(QStringLiteral("; ")), cells);
        }
        QVERIFY(page.StatusLabel()->text().contains(csv));

        // A file that cannot be written is said so, and the table stays.
        QVERIFY(!page.ExportCsv(iScratch.path() + QStringLiteral("/no/such/folder/x.csv")));
        QVERIFY(page.StatusLabel()->text().contains(QStringLiteral("x.csv")));
        QCOMPARE(page.Model()->rowCount(), 3);
    }
};

QTEST_MAIN(tst_archive_page)
#include "tst_archive_page.moc"
