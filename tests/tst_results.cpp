// The results tables of the memory and record pages: verdicts and colours, columns by
// menu level, rows of listed records with the blank row between records, the decimal
// separator, the record summary, and the walk through the level tabs.

#include "app/cAppDirectory.h"
#include "records/cModesVisibility.h"
#include "records/cRecordFile.h"
#include "records/cTemplateTexts.h"
#include "reports/cMeasuredValuesModel.h"
#include "reports/cRecordSummary.h"
#include "reports/cResultsLevels.h"
#include "reports/cResultsModel.h"
#include "reports/cVerdict.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

// Registering these types lets QTest::addColumn and QFETCH carry eCellLook and cMenuLevels values
// in the data-driven tests below.
Q_DECLARE_METATYPE(eCellLook)
Q_DECLARE_METATYPE(cMenuLevels)

namespace {

// Background colour the tests expect on cells graded High, as with a moment of 25 against the
// 20.25 limit in colourRoles and recordPageTable.
const QColor GREY(200, 200, 200);

// Every entry gets the same timestamp, so the tables always render it as "05.03.2023" or
// "05.03.23" and "07:08:09". Angle and second moment default to 0, and a zero second moment shows
// as a single space in the results table, as row 1 of rowCells checks.
MeasureEntry Entry(float aMoment, float aAngle = 0, float aSecondMoment = 0)
{
    MeasureEntry entry;
    entry.iMoment = aMoment;
    entry.iAngle = aAngle;
    entry.iSecondMoment = aSecondMoment;
    entry.iYear = 23;
    entry.iMonth = 3;
    entry.iDay = 5;
    entry.iHour = 7;
    entry.iMinute = 8;
    entry.iSecond = 9;
    return entry;
}

// A record of operator 1, wheel 2, operation number "A1", assembly 3, moment limits
// 10.5 to 20.25 and angle limits 30 to 90.
cRecordFile Record(int aAlgorithm, int aBoltCount, const QVector<MeasureEntry>& aEntries,
                   const QString& aOperationNumber = QStringLiteral("A1"))
{
    // Operator 1, wheel 2 and assembly 3 match the numbers that Texts() fills, so name lookups
    // resolve. The measured count follows the entry list, while the bolt count is set on its own
    // so tests can make the two differ.
    cRecordFile record;
    record.iHeader = RecordHeader::NewRecord(aOperationNumber, quint8(aAlgorithm), 1, 2, 3);
    record.iHeader.iLowMoment = 10.5f;
    record.iHeader.iHighMoment = 20.25f;
    record.iHeader.iLowAngle = 30.0f;
    record.iHeader.iHighAngle = 90.0f;
    record.iHeader.iBoltCount = quint16(aBoltCount);
    record.iHeader.iMeasuredCount = quint16(aEntries.size());
    record.iHeader.SetProductNumber(QStringLiteral("PN-7"));
    record.iEntries = aEntries;
    return record;
}

// The header labels join the top and bottom names, so level 1 gives "Line L1". The four flags
// choose which levels count as active, both for the column count and for enabling tabs.
cMenuLevels Levels(bool a0, bool a1, bool a2, bool a3)
{
    cMenuLevels levels;
    const bool active[4] = {a0, a1, a2, a3};
    const char* const tops[4] = {"Shop", "Line", "Station", "Joint"};
    for (int i = 0; i < 4; ++i) {
        levels[i].iTopName = QLatin1String(tops[i]);
        levels[i].iBottomName = QStringLiteral("L%1").arg(i);
        levels[i].iActive = active[i];
    }
    return levels;
}

// Template texts for the numbers Record() uses. The operator parts are joined with spaces. The
// assembly's first part fills the level 3 name column, and its last two parts fill the comment
// column as "left side".
cTemplateTexts Texts()
{
    cTemplateTexts texts;
    texts.SetOperator(1, "Ivan", "I.", "Petrov");
    texts.SetWheel(2, "Front wheel");
    texts.SetAssembly(3, "Hub", "left", "side");
    return texts;
}

// Reads the display role. An invalid QVariant also reads as an empty string, so the blank-row
// check in listedRowsAndSeparators calls isValid on data() directly.
QString Cell(const QAbstractItemModel& aModel, int aRow, int aColumn)
{
    return aModel.data(aModel.index(aRow, aColumn)).toString();
}

} // namespace

// Each private slot is a QtTest case. A slot ending in _data supplies the rows that the slot of
// the same name fetches.
class tst_results : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test. listedRowsAndSeparators points the application directory at a
    // temporary folder that is deleted when that test ends, so the path is reset for the tests
    // that follow.
    void cleanup() { cAppDirectory::SetPath(QString()); }

    // --- verdicts -------------------------------------------------------------------

    void verdict_data()
    {
        // Each row gives an algorithm, a moment and an angle, then the verdict and the per-cell
        // looks expected against the limits set by Record().
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<float>("moment");
        QTest::addColumn<float>("angle");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<eCellLook>("momentLook");
        QTest::addColumn<eCellLook>("angleLook");

        // Limits: moment 10.5 .. 20.25, angle 30 .. 90.
        QTest::newRow("moment at the upper limit") << 0 << 20.25f << 0.0f << true << eCellLook::InRange << eCellLook::Plain;
        QTest::newRow("moment at the lower limit") << 0 << 10.5f << 0.0f << true << eCellLook::InRange << eCellLook::Plain;
        // 20.26 lies 0.01 above the 20.25 limit, so the moment is NG and High, while algorithm 0
        // leaves the angle Plain.
        QTest::newRow("moment above") << 0 << 20.26f << 0.0f << false << eCellLook::High << eCellLook::Plain;
        QTest::newRow("moment below") << 0 << 10.49f << 0.0f << false << eCellLook::Low << eCellLook::Plain;
        // -15 has magnitude 15, inside 10.5 to 20.25, so the verdict is OK. The sign is reported
        // separately through iMomentNegative.
        QTest::newRow("negative moment judged by magnitude") << 0 << -15.0f << 0.0f << true << eCellLook::InRange
                                                             << eCellLook::Plain;
        // An angle of 500 is far above 90, yet algorithm 0 still gives OK and a Plain angle.
        QTest::newRow("algorithm 0 ignores the angle") << 0 << 15.0f << 500.0f << true << eCellLook::InRange
                                                       << eCellLook::Plain;
        // With algorithm 2, an angle of 91 makes the record NG and the angle High. The good moment
        // of 15 is then expected as Plain, not InRange.
        QTest::newRow("algorithm 2, angle above: NG, moment default") << 2 << 15.0f << 91.0f << false << eCellLook::Plain
                                                                      << eCellLook::High;
        QTest::newRow("algorithm 2, angle below") << 2 << 15.0f << 29.0f << false << eCellLook::Plain << eCellLook::Low;
        QTest::newRow("algorithm 2, angle at both limits") << 2 << 15.0f << 90.0f << true << eCellLook::InRange
                                                           << eCellLook::InRange;
        // -30 meets the lower angle limit of 30 by magnitude, so algorithm 4 judges the angle by
        // magnitude like the moment.
        QTest::newRow("algorithm 4, angle at the lower limit") << 4 << 15.0f << -30.0f << true << eCellLook::InRange
                                                               << eCellLook::InRange;
        // Here both values are out of range, 25 above 20.25 and 95 above 90, and both cells are
        // expected High.
        QTest::newRow("algorithm 4, moment high wins over angle") << 4 << 25.0f << 95.0f << false << eCellLook::High
                                                                  << eCellLook::High;
    }
    // Grades the single entry of a one-bolt record and compares each field with the row. The
    // negative flag is expected whenever the raw moment is below zero.
    void verdict()
    {
        QFETCH(int, algorithm);
        QFETCH(float, moment);
        QFETCH(float, angle);
        const cRecordFile record = Record(algorithm, 1, {Entry(moment, angle)});
        const cResultGrade grade = cVerdict::Results(record.iHeader, record.iEntries.first());
        QTEST(grade.iOk, "ok");
        QTEST(grade.iMoment, "momentLook");
        QTEST(grade.iAngle, "angleLook");
        QCOMPARE(grade.iMomentNegative, moment < 0);
    }

    // Second-moment grading against the same 10.5 to 20.25 limits. Zero counts as InRange. -5 is
    // judged by its magnitude 5, which is Low, and the negative flag is set.
    void secondMomentLook_data()
    {
        QTest::addColumn<float>("secondMoment");
        QTest::addColumn<eCellLook>("look");
        QTest::addColumn<bool>("negative");
        QTest::newRow("none") << 0.0f << eCellLook::InRange << false;
        QTest::newRow("below the lower limit") << 5.0f << eCellLook::Low << false;
        QTest::newRow("in range") << 12.0f << eCellLook::InRange << false;
        QTest::newRow("above") << 21.0f << eCellLook::High << false;
        QTest::newRow("negative, below") << -5.0f << eCellLook::Low << true;
    }
    void secondMomentLook()
    {
        QFETCH(float, secondMoment);
        // Algorithm 0 with a good moment of 15 keeps the main verdict out of the way of the
        // second-moment grading.
        const cRecordFile record = Record(0, 1, {Entry(15, 0, secondMoment)});
        const cResultGrade grade = cVerdict::Results(record.iHeader, record.iEntries.first());
        QTEST(grade.iSecondMoment, "look");
        QTEST(grade.iSecondMomentNegative, "negative");
    }

    // The spreadsheet report judges the moment as the table shows it (two decimals)
    // against limits that may come as single-precision values.
    void reportVerdict()
    {
        // The arguments run algorithm, moment, angle, then the low and high moment and low and
        // high angle limits, as the rows below vary them. A moment of 20.25 equal to the upper
        // limit is normal.
        QVERIFY(cVerdict::ReportNormal(0, 20.25, 0, 10.5, 20.25, 0, 0));
        // double(12.3f) is about 12.3000002, just above 12.3, so a plain comparison would call the
        // moment low. At two decimals both read 12.30, and the moment is expected normal.
        QVERIFY(cVerdict::ReportNormal(0, 12.3, 0, double(12.3f), double(20.1f), 0, 0));
        // The same holds at the upper limit: double(20.1f) sits a hair above 20.1, and a moment of
        // 20.1 must pass.
        QVERIFY(cVerdict::ReportNormal(0, 20.1, 0, 10, double(20.1f), 0, 0));
        QVERIFY(!cVerdict::ReportNormal(0, 20.26, 0, 10.5, 20.25, 0, 0));
        // Algorithm 2 judges the angle, so 90.1 above the 90 limit fails. An angle of exactly 90
        // passes, and algorithm 0 ignores the same 90.1.
        QVERIFY(!cVerdict::ReportNormal(2, 15, 90.1, 10.5, 20.25, 30, 90));
        QVERIFY(cVerdict::ReportNormal(2, 15, 90, 10.5, 20.25, 30, 90));
        QVERIFY(cVerdict::ReportNormal(0, 15, 90.1, 10.5, 20.25, 30, 90));
    }

    // --- the results table ----------------------------------------------------------

    void columnsFollowActiveLevels_data()
    {
        // Twelve columns are always present. Levels 0 to 2 add one each and level 3 adds two, its
        // name and comment. So 12 + 3 + 2 = 17, level 3 alone gives 12 + 2 = 14, and levels 0 to 2
        // give 15.
        QTest::addColumn<cMenuLevels>("levels");
        QTest::addColumn<int>("count");
        QTest::newRow("four active") << Levels(true, true, true, true) << 17;
        QTest::newRow("none active") << Levels(false, false, false, false) << 12;
        QTest::newRow("level 3 only") << Levels(false, false, false, true) << 14;
        QTest::newRow("levels 0-2") << Levels(true, true, true, false) << 15;
    }
    void columnsFollowActiveLevels()
    {
        QFETCH(cMenuLevels, levels);
        cResultsModel model;
        model.SetLevels(levels);
        // The column count and the header list must agree, so every column has a label.
        QTEST(model.columnCount(), "count");
        QTEST(model.HeaderLabels().size(), "count");
    }

    void headerLabels()
    {
        cResultsModel model;
        model.SetLevels(Levels(true, true, true, true));
        // UNITS_KGSM puts "kgsm" on the moment headers, and 0 below switches them to "Nm". Level
        // 3's label splits into a "- name" column and a "- comment" column.
        model.SetUnits(cResultsModel::UNITS_KGSM);
        QCOMPARE(model.HeaderLabels(),
                 QStringList({"Date", "Time", "Shop L0", "Line L1", "Station L2", "Joint L3 - name", "Joint L3 - comment",
                              "Product number", "Static moment, kgsm", "Connection number", "Total connections",
                              "Control result, kgsm", "Angle ranges, gradus", "Angle, gradus", "Result OK/NG",
                              "Corrected Deffect, kgsm", "Notes"}));
        // With only level 1 active, its single column sits between Time and Product number.
        model.SetLevels(Levels(false, true, false, false));
        model.SetUnits(0);
        QCOMPARE(model.HeaderLabels().mid(0, 5),
                 QStringList({"Date", "Time", "Line L1", "Product number", "Static moment, Nm"}));
    }

    // Lists a two-entry, three-bolt record of algorithm 2 and checks every cell of the first row
    // in column order.
    void rowCells()
    {
        cResultsModel model;
        model.SetLevels(Levels(true, true, true, true));
        model.SetTemplateTexts(Texts());
        // In row 0, the moment -12.5 shows as "12.50" by magnitude and the angle 45.24 rounds to
        // "45.2". The limits print as "10.50-20.25" and "30.0-90.0", the row is position "1" of
        // "3", and the second moment shows as "3.00".
        model.ListRecord("0102A103", Record(2, 3, {Entry(-12.5f, 45.24f, 3.0f), Entry(15.0f, 95.0f)}), true);
        QCOMPARE(model.rowCount(), 2);
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells.append(Cell(model, 0, column));
        QCOMPARE(cells, QStringList({"05.03.2023", "07:08:09", "Ivan I. Petrov", "Front wheel", "A1", "Hub", "left side",
                                     "PN-7", "10.50-20.25", "1", "3", "12.50", "30.0-90.0", "45.2", "OK", "3.00", ""}));
        // Row 1 is position 2. Its angle of 95 is above 90, so the result is NG, and its zero
        // second moment leaves a single space.
        QCOMPARE(Cell(model, 1, model.ColumnOf(cResultsModel::ColumnConnectionNumber)), QString("2"));
        QCOMPARE(Cell(model, 1, model.ColumnOf(cResultsModel::ColumnResult)), QString("NG"));
        QCOMPARE(Cell(model, 1, model.ColumnOf(cResultsModel::ColumnCorrectedDefect)), QString(" "));
        // VerdictRole carries the row's verdict as a bool in any column, here false for the NG
        // row.
        QCOMPARE(model.data(model.index(1, 0), cResultsModel::VerdictRole).toBool(), false);
        // Column 3 holds a level's text, which is expected to be centred.
        QCOMPARE(model.data(model.index(0, 3), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    }

    // Algorithm 9 rows show date and time as single spaces, and "-" for the angle and its range.
    // Algorithm 0 shows the date and "-" for the angle.
    void algorithmsWithoutAngleOrTime()
    {
        cResultsModel model;
        model.ListRecord("R9", Record(9, 1, {Entry(15, 45)}), true);
        // A different name listed without clearing gets a blank row first, so the R0 entry lands
        // at row 2, not row 1.
        model.ListRecord("R0", Record(0, 1, {Entry(15, 45)}), false);
        QCOMPARE(Cell(model, 0, model.ColumnOf(cResultsModel::ColumnDate)), QString(" "));
        QCOMPARE(Cell(model, 0, model.ColumnOf(cResultsModel::ColumnTime)), QString(" "));
        QCOMPARE(Cell(model, 0, model.ColumnOf(cResultsModel::ColumnAngle)), QString("-"));
        QCOMPARE(Cell(model, 0, model.ColumnOf(cResultsModel::ColumnAngleRanges)), QString("-"));
        QCOMPARE(Cell(model, 2, model.ColumnOf(cResultsModel::ColumnDate)), QString("05.03.2023"));
        QCOMPARE(Cell(model, 2, model.ColumnOf(cResultsModel::ColumnAngle)), QString("-"));
    }

    // Row 0 has a high moment of 25, an angle of 50 in range and a second moment of -25, high by
    // magnitude. Row 1 has a good moment of 15 and a high angle of 95. Row 2 has a moment of -15
    // in range and a low second moment of 5.
    void colourRoles()
    {
        cResultsModel model;
        model.ListRecord("R", Record(2, 4, {Entry(25, 50, -25), Entry(15, 95), Entry(-15, 50, 5)}), true);
        const int moment = model.ColumnOf(cResultsModel::ColumnControlResult);
        const int angle = model.ColumnOf(cResultsModel::ColumnAngle);
        const int second = model.ColumnOf(cResultsModel::ColumnCorrectedDefect);
        auto fg = [&](int aRow, int aColumn) { return model.data(model.index(aRow, aColumn), Qt::ForegroundRole); };
        auto bg = [&](int aRow, int aColumn) { return model.data(model.index(aRow, aColumn), Qt::BackgroundRole); };

        // A High moment is red text on grey.
        QCOMPARE(fg(0, moment).value<QColor>(), QColor(Qt::red));
        QCOMPARE(bg(0, moment).value<QColor>(), GREY);
        // A positive cell in range is black on white.
        QCOMPARE(fg(0, angle).value<QColor>(), QColor(Qt::black));
        QCOMPARE(bg(0, angle).value<QColor>(), QColor(Qt::white));
        QCOMPARE(fg(0, second).value<QColor>(), QColor(Qt::blue));      // negative, above the limit
        QCOMPARE(bg(0, second).value<QColor>(), GREY);
        // A good moment with a bad angle keeps the view's colours.
        QVERIFY(!fg(1, moment).isValid());
        QVERIFY(!bg(1, moment).isValid());
        // The out-of-range angle of 95 gets red text, like a High moment.
        QCOMPARE(fg(1, angle).value<QColor>(), QColor(Qt::red));
        // A negative moment in range: blue on white.
        QCOMPARE(fg(2, moment).value<QColor>(), QColor(Qt::blue));
        QCOMPARE(bg(2, moment).value<QColor>(), QColor(Qt::white));
        // A second moment of 5 is below 10.5, and the Low look is expected as dark yellow text.
        QCOMPARE(fg(2, second).value<QColor>(), QColor(Qt::darkYellow));
        // Cells that are not graded have no colours.
        QVERIFY(!fg(0, 0).isValid());
    }

    void decimalSeparator_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("range");
        QTest::newRow("comma") << R"({"Settings": {"DigitsPoint": ","}})" << "12,50" << "10,50-20,25";
        QTest::newRow("point") << R"({"Settings": {"DigitsPoint": "."}})" << "12.50" << "10.50-20.25";
        QTest::newRow("absent keeps the point") << R"({"Settings": {}})" << "12.50" << "10.50-20.25";
        QTest::newRow("empty keeps the point") << R"({"Settings": {"DigitsPoint": ""}})" << "12.50" << "10.50-20.25";
    }
    void decimalSeparator()
    {
        QFETCH(QString, settings);
        // FromSettings reads the "Settings" object. The same cNumberText goes to both the results
        // table and the record page, so both format numbers alike.
        const cNumberText numbers = cNumberText::FromSettings(QJsonDocument::fromJson(settings.toUtf8()).object());
        cResultsModel model;
        model.SetNumberText(numbers);
        model.ListRecord("R", Record(0, 1, {Entry(12.5f)}), true);
        QTEST(Cell(model, 0, model.ColumnOf(cResultsModel::ColumnControlResult)), "moment");
        QTEST(Cell(model, 0, model.ColumnOf(cResultsModel::ColumnStaticMoment)), "range");

        cMeasuredValuesModel page;
        page.SetNumberText(numbers);
        page.AddRow(0, Entry(12.5f), 0, 10.5, 20.25);
        QTEST(Cell(page, 0, cMeasuredValuesModel::ColumnMoment), "moment");
        // ShownValue returns the number rather than its text, so it stays 12.5 whatever separator
        // is set.
        QCOMPARE(page.ShownValue(0, cMeasuredValuesModel::ColumnMoment), 12.5);
    }

    // Writes two record files into the mirror folder of a temporary application directory, then
    // lists them by file name. Checks row counts, blank rows between different records, and what a
    // failed read and clearing do.
    void listedRowsAndSeparators()
    {
        QTemporaryDir dir;
        cAppDirectory::SetPath(dir.path());
        // The mirror folder must exist before Write puts the files under it.
        QVERIFY(QDir().mkpath(dir.filePath(cRecordFile::MIRROR_FOLDER)));
        // Both names share operator 1, wheel 2 and assembly 3 and differ only in operation number,
        // so the table treats them as two records.
        const QString first = cRecordFile::FileName(1, 2, "A1", 3);
        const QString second = cRecordFile::FileName(1, 2, "B2", 3);
        // 5 bolts, 2 measured: 2 rows. 2 bolts, 3 entries: only the 2 bolt positions.
        QVERIFY(Record(0, 5, {Entry(11), Entry(12)}).Write(cRecordFile::MirrorPath(first)));
        QVERIFY(Record(0, 2, {Entry(13), Entry(14), Entry(15)}, "B2").Write(cRecordFile::MirrorPath(second)));

        cResultsModel model;
        // The tester checks the model's insertion signals and index rules as rows are added and
        // cleared, and reports any breach as a QtTest failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        RecordHeader header;
        // The header pointer receives the header that was read, with 5 bolts although only 2
        // entries exist.
        QVERIFY(model.ListRecord(first, true, &header));
        QCOMPARE(header.iBoltCount, quint16(5));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.LastRecordName(), first);

        // The same record again: no blank row.
        QVERIFY(model.ListRecord(first, false));
        // 2 + 2 = 4 rows and no blank row, since the name matches LastRecordName.
        QCOMPARE(model.rowCount(), 4);
        for (int row = 0; row < 4; ++row)
            QVERIFY(!model.IsSeparator(row));

        // Another record: one blank row, with no cells, before its rows.
        QVERIFY(model.ListRecord(second, false));
        // 4 rows, one blank row at index 4, then the second record's 2 bolt positions at rows 5
        // and 6, for 7 rows. Its third entry of 15 is not listed.
        QCOMPARE(model.rowCount(), 7);
        QVERIFY(model.IsSeparator(4));
        for (int column = 0; column < model.columnCount(); ++column)
            QVERIFY(!model.data(model.index(4, column)).isValid());
        QCOMPARE(Cell(model, 5, model.ColumnOf(cResultsModel::ColumnControlResult)), QString("13.00"));
        QCOMPARE(Cell(model, 6, model.ColumnOf(cResultsModel::ColumnControlResult)), QString("14.00"));
        QCOMPARE(model.LastRecordName(), second);

        // A record that cannot be read leaves the table as it was, even when asked to clear.
        QVERIFY(!model.ListRecord(cRecordFile::FileName(9, 9, "X", 9), true));
        // A file that does not exist returns false, and the table keeps its 7 rows.
        QCOMPARE(model.rowCount(), 7);

        // Clearing starts afresh: the next record has no blank row before it.
        model.Clear();
        QVERIFY(model.LastRecordName().isEmpty());
        QVERIFY(model.ListRecord(second, false));
        QCOMPARE(model.rowCount(), 2);
        QVERIFY(!model.IsSeparator(0));
    }

    // --- the record page's table ----------------------------------------------------

    void recordPageTable()
    {
        // The record page table for an algorithm 2 record has position, moment, second moment,
        // angle and date columns, in that order.
        cMeasuredValuesModel model;
        // Row 0 shows -12.345 as the magnitude "12.35" but keeps the angle's sign as "-45.3". A
        // second moment of 0.00005 shows as "-", and the date uses a two-digit year.
        model.ShowRecord(Record(2, 3, {Entry(-12.345f, -45.26f, 0.00005f), Entry(25, 50, 5)}));
        QCOMPARE(model.rowCount(), 2);
        QStringList first;
        for (int column = 0; column < model.columnCount(); ++column)
            first.append(Cell(model, 0, column));
        QCOMPARE(first, QStringList({"1", "12.35", "-", "-45.3", "05.03.23 07:08:09"}));
        QCOMPARE(Cell(model, 1, cMeasuredValuesModel::ColumnSecondMoment), QString("5.00"));
        // ShownValue gives the value as displayed, so 0.00005 reads 0.0 and -45.26 reads -45.3.
        QCOMPARE(model.ShownValue(0, cMeasuredValuesModel::ColumnSecondMoment), 0.0);
        QCOMPARE(model.ShownValue(1, cMeasuredValuesModel::ColumnSecondMoment), 5.0);
        QCOMPARE(model.ShownValue(0, cMeasuredValuesModel::ColumnAngle), -45.3);

        auto fg = [&](int aRow, int aColumn) {
            return model.data(model.index(aRow, aColumn), Qt::ForegroundRole).value<QColor>();
        };
        auto bg = [&](int aRow, int aColumn) {
            return model.data(model.index(aRow, aColumn), Qt::BackgroundRole).value<QColor>();
        };
        // A negative moment in range is blue on white, as in the results table, and a moment of 25
        // is red on grey.
        QCOMPARE(fg(0, cMeasuredValuesModel::ColumnMoment), QColor(Qt::blue));
        QCOMPARE(bg(0, cMeasuredValuesModel::ColumnMoment), QColor(Qt::white));
        QCOMPARE(fg(1, cMeasuredValuesModel::ColumnMoment), QColor(Qt::red));
        QCOMPARE(bg(1, cMeasuredValuesModel::ColumnMoment), GREY);
        QCOMPARE(fg(1, cMeasuredValuesModel::ColumnSecondMoment), QColor(Qt::darkYellow));

        // AddRow takes a zero-based index, so 6 shows as position "7". With these arguments the
        // angle shows "-" and the date a single space.
        model.Clear();
        model.AddRow(6, Entry(15), 9, 10, 20);
        QCOMPARE(Cell(model, 0, cMeasuredValuesModel::ColumnPosition), QString("7"));
        QCOMPARE(Cell(model, 0, cMeasuredValuesModel::ColumnAngle), QString("-"));
        QCOMPARE(Cell(model, 0, cMeasuredValuesModel::ColumnDate), QString(" "));
    }

    // --- the record summary ---------------------------------------------------------

    void recordSummary()
    {
        // Algorithm 9 with 12 bolts. Head size and measured count are set straight on the header,
        // and the summary takes the count of 3 from the header, not from the single entry.
        cRecordFile record = Record(9, 12, {Entry(15)});
        record.iHeader.iHeadMM = 24;
        record.iHeader.iMeasuredCount = 3;
        // All flags start off. The one set byte is at FLAGS_OFFSET, plus 9 blocks of
        // FLAGS_PER_ALGORITHM, plus parameter 1.
        QByteArray flags(cModesVisibility::USED_SIZE, '\0');
        flags[cModesVisibility::FLAGS_OFFSET + 9 * cModesVisibility::FLAGS_PER_ALGORITHM + 1] = 1;   // HighMoment
        cModesVisibility visibility;
        visibility.SetFileBytes(flags);

        // Builds the summary from the header alone. Names come from the template texts, and
        // whether each parameter is shown comes from the flags.
        const cRecordSummary summary = cRecordSummary::FromRecord("0102A103", record.iHeader, Texts(), visibility);
        QCOMPARE(summary.iName, QString("0102A103"));
        QCOMPARE(summary.iMeasuredCount, 3);
        QCOMPARE(summary.iBoltCount, 12);
        QCOMPARE(summary.iOperationNumber, QString("A1"));
        QCOMPARE(summary.iHeadMM, 24.0);
        QCOMPARE(summary.iOperator, QString("Ivan I. Petrov"));
        QCOMPARE(summary.iWheel, QString("Front wheel"));
        // The assembly's three parts are joined with spaces.
        QCOMPARE(summary.iAssembly, QString("Hub left side"));
        // Eight parameters in a fixed order: index 1 is HighMoment, with its caption and the
        // header's 20.25, and index 7 is HeadMM.
        QCOMPARE(summary.iParameters.size(), 8);
        const cRecordSummary::Parameter& high = summary.iParameters.at(1);
        QCOMPARE(high.iParameter, eRecordParameter::HighMoment);
        QCOMPARE(high.iCaption, QString("Limit Moment"));
        QCOMPARE(high.iValue, 20.25);
        QVERIFY(high.iShown);
        QVERIFY(!summary.iParameters.at(0).iShown);          // LowMoment: flag 0 off
        QCOMPARE(summary.iParameters.at(7).iParameter, eRecordParameter::HeadMM);
        // HeadMM is expected to be shown although only the flag for parameter 1 was set.
        QVERIFY(summary.iParameters.at(7).iShown);
    }

    // --- the level tabs -------------------------------------------------------------

    void headerBuildEnablesTheFirstActiveLevel()
    {
        // Setting the levels makes the first active level, level 1 here, the current tab and
        // enables only that tab. The icons mark each level as used or not used.
        cResultsLevels levels;
        levels.SetLevels(Levels(false, true, true, false));
        QCOMPARE(levels.CurrentTab(), 1);
        for (int tab = 0; tab < cResultsLevels::TAB_COUNT; ++tab)
            QCOMPARE(levels.IsTabEnabled(tab), tab == 1);
        QCOMPARE(levels.TabIcon(0), QString(":resource/images/not_used.png"));
        QCOMPARE(levels.TabIcon(1), QString(":resource/images/is_used.png"));

        // With no level active, no tab is enabled.
        levels.SetLevels(Levels(false, false, false, false));
        for (int tab = 0; tab < cResultsLevels::TAB_COUNT; ++tab)
            QVERIFY(!levels.IsTabEnabled(tab));
    }

    // Levels 0, 2 and 3 in use: a pick at level 0 moves on to level 1, which the key does
    // not use, so its placeholder is chosen and the walk reaches level 2; the assembly
    // unit at level 3 lists the record.
    void walkPassesUnusedLevels()
    {
        cResultsLevels levels;
        levels.SetLevels(Levels(true, false, true, true));
        // LevelChanged takes the level where a pick was made and returns a Step telling the page
        // what to do next. Here it moves to tab 1, keeps that tab disabled, and asks for an
        // automatic pick there.
        cResultsLevels::Step step = levels.LevelChanged(0);
        QCOMPARE(levels.CurrentTab(), 1);
        QVERIFY(!levels.IsTabEnabled(1));
        QCOMPARE(step.iAutoSelectLevel, 1);
        QCOMPARE(step.iAutoSelectValue, QString("0000000000"));
        QVERIFY(!step.iListCurrentRecord);

        // Feeding that automatic pick back moves on to tab 2, which is used and enabled, and asks
        // for no further automatic pick (-1).
        step = levels.LevelChanged(1);          // the placeholder's choice
        QCOMPARE(levels.CurrentTab(), 2);
        QVERIFY(levels.IsTabEnabled(2));
        QCOMPARE(step.iAutoSelectLevel, -1);

        step = levels.LevelChanged(2);
        QCOMPARE(levels.CurrentTab(), 3);
        QVERIFY(levels.IsTabEnabled(3));

        // A pick at the last level opens tab 4, the results tab. It lists the record and swaps the
        // select button for the report button.
        step = levels.LevelChanged(3);
        QCOMPARE(levels.CurrentTab(), 4);
        QVERIFY(levels.IsTabEnabled(4));
        QVERIFY(step.iListCurrentRecord);
        QCOMPARE(step.iSelectButtonShown, 0);
        QCOMPARE(step.iReportButtonShown, 1);
    }

    void tabChanges()
    {
        cResultsLevels levels;
        // With all four levels used, picks at levels 0 to 2 leave tab 3 current.
        levels.SetLevels(Levels(true, true, true, true));
        levels.LevelChanged(0);
        levels.LevelChanged(1);
        levels.LevelChanged(2);
        QCOMPARE(levels.CurrentTab(), 3);

        // The current tab and a disabled one do nothing.
        QCOMPARE(levels.TabChanged(3).iShowLevel, -1);
        QCOMPARE(levels.TabChanged(4).iShowLevel, -1);
        QVERIFY(!levels.TabChanged(4).iGenerateResults);

        // Back to level 1: the later tabs close, the level is shown.
        cResultsLevels::Step step = levels.TabChanged(1);
        QCOMPARE(levels.CurrentTab(), 1);
        QCOMPARE(step.iShowLevel, 1);
        QCOMPARE(step.iSelectButtonShown, 1);
        QCOMPARE(step.iReportButtonShown, 0);
        QCOMPARE(step.iAutoSelectLevel, -1);
        QVERIFY(levels.IsTabEnabled(0) && levels.IsTabEnabled(1));
        QVERIFY(!levels.IsTabEnabled(2) && !levels.IsTabEnabled(3) && !levels.IsTabEnabled(4));
    }

    void selectionForReport()
    {
        cResultsLevels levels;
        // Levels 0, 2 and 3 are used. The pick at level 0 passes through unused level 1, so the
        // walk stands at tab 2.
        levels.SetLevels(Levels(true, false, true, true));
        levels.LevelChanged(0);
        levels.LevelChanged(1);
        QCOMPARE(levels.CurrentTab(), 2);

        // Selection mode locks the tabs to the current level and disables the report name. The
        // Step names the level the selection is made in.
        cResultsLevels::Step step = levels.SelectForReport(true);
        QVERIFY(levels.IsSelectionMode());
        QVERIFY(!levels.IsReportNameEnabled());
        QCOMPARE(step.iSelectionLevel, 2);
        QVERIFY(step.iSelectionOn);
        for (int tab = 0; tab < cResultsLevels::TAB_COUNT; ++tab)
            QCOMPARE(levels.IsTabEnabled(tab), tab == 2);
        // SelectButton is static and returns the button's text and style for either mode. When
        // selection is on, the button reads "Cancel" on a red background.
        QCOMPARE(cResultsLevels::SelectButton(true).iText, QString("Cancel"));
        QCOMPARE(cResultsLevels::SelectButton(true).iStyleSheet, QString("background-color: rgb(255, 100, 100);"));

        // Something selected: the results tab opens; going there generates the results
        // and clears the level's choice.
        levels.TabVisible(1);
        QVERIFY(levels.IsTabEnabled(4));
        // Moving to tab 4 asks for results to be generated and for an automatic pick at level 4
        // with an empty value.
        step = levels.TabChanged(4);
        QVERIFY(step.iGenerateResults);
        QCOMPARE(step.iAutoSelectLevel, 4);
        QVERIFY(step.iAutoSelectValue.isEmpty());
        QCOMPARE(step.iReportButtonShown, 1);

        // Leaving selection mode re-enables tabs 0, 2 and 3 of the used levels. Unused level 1 and
        // the results tab stay disabled.
        step = levels.SelectForReport(false);
        QVERIFY(!levels.IsSelectionMode());
        QVERIFY(!step.iSelectionOn);
        // The tabs before the current one open again as their levels are used.
        QVERIFY(levels.IsTabEnabled(0));
        QVERIFY(!levels.IsTabEnabled(1));
        QVERIFY(levels.IsTabEnabled(2) && levels.IsTabEnabled(3));
        QVERIFY(!levels.IsTabEnabled(4));
        QCOMPARE(cResultsLevels::SelectButton(false).iText, QString("Select"));
        QCOMPARE(cResultsLevels::SelectButton(false).iToolTip, QString("Select elements for make report"));
    }
};

// Runs the test class under a QCoreApplication, so no widgets are needed.
QTEST_GUILESS_MAIN(tst_results)
#include "tst_results.moc"
