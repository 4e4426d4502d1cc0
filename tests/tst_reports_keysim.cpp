// From keysim's sample records to the reports, through the real window: the user walks
// the levels to a record and selects records for a report, the results table shows every
// entry the key holds with its verdict and colours, the CSV report (with its copy into
// the spreadsheet template) and the spreadsheet report of one record carry every value
// in its place. What the key holds is read from keysim's own files, byte by byte; the
// workbooks are read back by openpyxl.

#include "reports/cMeasuredValuesModel.h"
#include "reports/cResultsModel.h"
#include "records/cTemplates.h"
#include "tests/OpenpyxlReader.h"
#include "tests/WindowOnKeysim.h"
#include "ui/pages/cRecordPage.h"
#include "ui/pages/cReportActions.h"
#include "ui/pages/cResultsPage.h"
#include "ui/popups/PopupMsg.h"
#include "ui/popups/PopupQ.h"
#include "ui/popups/cPopupHost.h"
#include "ui/widgets/cButtonLevel.h"
#include "ui/widgets/cRecord.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QUrl>
#include <QtTest>

#include <cmath>

using namespace WindowOnKeysim;

namespace {

// keysim's first six sample records, made for the key's levels (the assembly unit is the
// key's placeholder, the key does not use level 3), so the walk reaches each; record 2
// measures a second moment, record 4 an angle, record 3 has a product number.
const int SAMPLE_RECORDS = 6;
const QString OPERATOR_CODE = "7042";   // the shipped code (settings.json holds its digest)

QString Fixed(double aValue, int aDecimals)
{
    return QString::number(aValue, 'f', aDecimals);
}

// What the results table must show for one entry of a record (columns by kind).
struct ExpectedRow
{
    QString iDate, iTime, iNumber, iTotal, iMoment, iAngleRanges, iAngle, iResult, iSecond;
    enum eGrade { Ok, High, Low } iMomentGrade = Ok;
    bool iNegative = false;
};

// Builds the expected text of row aPosition of the results table from the record's entry at that
// position; aPosition must be a valid index into iEntries.
ExpectedRow Expect(const KeyRecord& aRecord, int aPosition)
{
    const KeyEntry& e = aRecord.iEntries.at(aPosition);
    ExpectedRow row;
    // Day and month are padded to two digits and the two-digit year gets 2000 added, so day 5,
    // month 3, year 24 becomes "05.03.2024".
    row.iDate = QStringLiteral("%1.%2.%3").arg(e.iDay, 2, 10, QLatin1Char('0')).arg(e.iMonth, 2, 10, QLatin1Char('0')).arg(e.iYear + 2000);
    row.iTime = QStringLiteral("%1:%2:%3")
                    .arg(e.iHour, 2, 10, QLatin1Char('0'))
                    .arg(e.iMinute, 2, 10, QLatin1Char('0'))
                    .arg(e.iSecond, 2, 10, QLatin1Char('0'));
    // For a record whose algorithm is 9 the table is expected to show a single space in both the
    // date and the time cells.
    if (aRecord.iAlgorithm == 9)
        row.iDate = row.iTime = QStringLiteral(" ");
    // Entry numbers are 1-based: position 0 is shown as "1".
    row.iNumber = QString::number(aPosition + 1);
    row.iTotal = QString::number(aRecord.iBoltCount);
    // The moment is compared and shown as an absolute value, so -12.5 becomes "12.50"; the sign
    // survives only in iNegative.
    const double m = std::abs(double(e.iMoment));
    row.iMoment = Fixed(m, 2);
    bool angleGood = true;
    if (aRecord.UsesAngle()) {
        const double a = std::abs(double(e.iAngle));
        // The range cell joins both limits at one decimal: limits 30 and 60 give "30.0-60.0".
        row.iAngleRanges = Fixed(aRecord.iLowAngle, 1) + "-" + Fixed(aRecord.iHighAngle, 1);
        row.iAngle = Fixed(a, 1);
        // Both limits count as good, so an angle of exactly 60.0 with a high limit of 60 passes.
        angleGood = a <= aRecord.iHighAngle && a >= aRecord.iLowAngle;
    } else {
        row.iAngleRanges = row.iAngle = QStringLiteral("-");
    }
    // The grade uses the absolute moment against inclusive limits; the high limit is tested first,
    // so a moment above the range is never graded Low.
    if (m > aRecord.iHighMoment)
        row.iMomentGrade = ExpectedRow::High;
    else if (m < aRecord.iLowMoment)
        row.iMomentGrade = ExpectedRow::Low;
    // "OK" needs both an Ok moment grade and a good angle; records without angles only depend on
    // the moment.
    row.iResult = row.iMomentGrade == ExpectedRow::Ok && angleGood ? QStringLiteral("OK") : QStringLiteral("NG");
    // A small tolerance keeps a moment of -0.0 or tiny noise from being treated as negative, which
    // would turn the expected foreground blue.
    row.iNegative = e.iMoment < -0.00001f;
    const double m2 = std::abs(double(e.iSecondMoment));
    // A second moment within 0.00001 of zero is expected as a single space; otherwise it is shown
    // as an absolute value with two decimals.
    row.iSecond = m2 > 0.00001 ? Fixed(m2, 2) : QStringLiteral(" ");
    return row;
}

// The cells of a results-table row, by column kind.
QString Cell(const cResultsModel& aModel, int aRow, cResultsModel::eColumn aColumn)
{
    // Columns are located through ColumnOf, so the checks follow the column kinds rather than
    // their on-screen order.
    return aModel.index(aRow, aModel.ColumnOf(aColumn)).data().toString();
}

// The table's rows aFirst.. against the record's entries; empty when they all match.
QString CompareRows(const cResultsModel& aModel, int aFirst, const KeyRecord& aRecord)
{
    using C = cResultsModel;
    // Walks every entry and stops at the first row that differs, so the message names only the
    // first mismatch.
    for (int i = 0; i < aRecord.iEntries.size(); ++i) {
        const ExpectedRow want = Expect(aRecord, i);
        const int row = aFirst + i;
        // Eleven cells in a fixed order of kinds; the expected list below must keep exactly the
        // same order.
        const QStringList got = {Cell(aModel, row, C::ColumnDate),         Cell(aModel, row, C::ColumnTime),
                                 Cell(aModel, row, C::ColumnConnectionNumber), Cell(aModel, row, C::ColumnTotalConnections),
                                 Cell(aModel, row, C::ColumnControlResult),  Cell(aModel, row, C::ColumnAngleRanges),
                                 Cell(aModel, row, C::ColumnAngle),          Cell(aModel, row, C::ColumnResult),
                                 Cell(aModel, row, C::ColumnCorrectedDefect), Cell(aModel, row, C::ColumnOperationNumber),
                                 Cell(aModel, row, C::ColumnProductNumber)};
        // Operation and product numbers come from the record itself and are expected on every one
        // of its rows.
        const QStringList expected = {want.iDate,   want.iTime,         want.iNumber, want.iTotal,
                                      want.iMoment, want.iAngleRanges,  want.iAngle,  want.iResult,
                                      want.iSecond, aRecord.iOperationNumber, aRecord.iProductNumber};
        // A mismatch reports the table row, the entry index and both rows joined with '|', e.g.
        // "row 5 (entry 0): ...".
        if (got != expected)
            return QStringLiteral("row %1 (entry %2): %3 instead of %4")
                .arg(row)
                .arg(i)
                .arg(got.join('|'), expected.join('|'));
    }
    // An empty string means every row matched, which is why callers compare the result with
    // QString().
    return QString();
}

// An A1 reference.
QString Ref(int aRow, int aColumn)
{
    // Builds the column letters in bijective base 26: column 28 gives (27 % 26) → 'B', then c = 27
    // / 26 = 1 gives 'A', so Ref(3, 28) is "AB3"; column 26 gives "Z".
    QString letters;
    for (int c = aColumn; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(aRow);
}

// Holds the reader's JSON, keyed by A1 reference, where each cell is an object with "value" and
// "type".
struct cWorkbookCells
{
    QJsonObject iCells;
    // A missing reference or a non-string value yields an empty string, so number cells must be
    // read through Number.
    QString Text(const QString& aRef) const { return iCells.value(aRef).toObject().value("value").toString(); }
    QString Type(const QString& aRef) const { return iCells.value(aRef).toObject().value("type").toString(); }
    double Number(const QString& aRef) const
    {
        // Any cell that is not a number gives -1e9, so a text or empty cell never compares equal
        // to an expected number such as 0.
        return Type(aRef) == QLatin1String("number") ? iCells.value(aRef).toObject().value("value").toDouble() : -1e9;
    }
};

} // namespace

class tst_reports_keysim : public QObject
{
    Q_OBJECT

    static bool ReadCells(const QString& aPath, const QString& aSheet, const QStringList& aRefs, cWorkbookCells* aCells,
                          QString* aError)
    {
        // The Python interpreter is looked up on each call; the caller checks it is available
        // before the first read.
        const QString python = OpenpyxlReader::Python();
        const QJsonObject read = OpenpyxlReader::Read(python, aPath, aSheet, aRefs, *aError);
        aCells->iCells = read.value("cells").toObject();
        // Success is judged by the reader returning any JSON at all; on failure aError carries the
        // reader's message for QFAIL.
        return !read.isEmpty();
    }

private slots:
    // Every later step drives keysim, so the whole case stops here when its executable is absent.
    void initTestCase() { QVERIFY2(QFile::exists(TestSupport::KeysimPath()), "keysim is not built"); }

    // One long scenario: each numbered step relies on the window state left by the previous one
    // (selection, controller name, saved files), so the steps cannot be reordered or run alone.
    void resultsCsvAndSpreadsheetReportsFromKeysimRecords()
    {
        cRig rig;
        // Turns on the Excel setting so that saving the CSV report also writes the workbook copy
        // that step 3 reads back.
        const QJsonObject excelOn{{"Excel", QJsonObject{{"Enable", true}}}};
        QVERIFY2(rig.Start(SAMPLE_RECORDS, excelOn), "keysim was not connected and mirrored");
        cWindowPages& pages = rig.Pages();
        cResultsPage* results = pages.ResultsPage();
        cRecord* levels = pages.RecordLevels();
        QVERIFY(results && levels);
        // Held by reference: the same model is refilled as the walk and the selection change, and
        // every later check reads its current rows.
        const cResultsModel& model = *results->resultsModel();

        // The key's records, read from its own files.
        QMap<QString, KeyRecord> onKey;
        // Expectations come from the record files in the mirror folder, not from the window, so
        // the window's parsing is checked independently.
        for (const QString& name : rig.RecordNames())
            onKey.insert(name, KeyRecord::Read(rig.RecordFolder() + "/" + name));
        // Equal sizes also prove that every record name is distinct.
        QCOMPARE(onKey.size(), SAMPLE_RECORDS);
        // Returns the first record name, in the map's sorted key order, whose record passes the
        // test, or an empty string when none does.
        auto recordWith = [&onKey](auto aTest) {
            for (auto it = onKey.cbegin(); it != onKey.cend(); ++it)
                if (aTest(it.value()))
                    return it.key();
            return QString();
        };
        const QString placeholderRecord = recordWith([](const KeyRecord& r) { return r.iAssembly == 0 && !r.iEntries.isEmpty(); });
        const QString angleRecord = recordWith([](const KeyRecord& r) { return r.UsesAngle() && !r.iEntries.isEmpty(); });
        // The second-moment record is the one with any entry whose second moment is non-zero.
        const QString secondRecord = recordWith([](const KeyRecord& r) {
            return std::any_of(r.iEntries.cbegin(), r.iEntries.cend(), [](const KeyEntry& e) { return e.iSecondMoment != 0; });
        });
        QVERIFY(!placeholderRecord.isEmpty() && !angleRecord.isEmpty() && !secondRecord.isEmpty());
        // Distinct operators are needed because the selection in step 2 presses one level-0 button
        // per record.
        QVERIFY(onKey[angleRecord].iOperator != onKey[secondRecord].iOperator);
        // Step 4 shows the placeholder record in the viewer while reporting the angle record, so
        // the two must differ.
        QVERIFY(angleRecord != placeholderRecord);

        // The levels of keysim: three used, the assembly level not; the selector holds
        // every record of the mirror.
        QTRY_COMPARE_WITH_TIMEOUT(levels->recordCount(), SAMPLE_RECORDS, KEY_REPLY_MS);
        // Waits until level 0 actually shows buttons before anything is pressed.
        QTRY_VERIFY(levels->shownCount(0) > 0);
        QCOMPARE(results->tabLevels()->tabText(0), QString("Workshop No."));
        QCOMPARE(model.columnCount(), 12 + 3);

        // 1. The walk: operator, wheel, operation number; the unused level is passed and
        // the record listed alone.
        const KeyRecord& first = onKey[placeholderRecord];
        // Operator and wheel buttons are found by their numbers as text, the operation number by
        // its string; level 3 is never pressed, yet the next checks expect the results tab to be
        // open already.
        QVERIFY(PressLevelButton(levels, 0, QString::number(first.iOperator)));
        QVERIFY(PressLevelButton(levels, 1, QString::number(first.iWheel)));
        QVERIFY(PressLevelButton(levels, 2, first.iOperationNumber));
        QCOMPARE(results->tabLevels()->currentIndex(), int(cResultsLevels::RESULTS_TAB));
        QCOMPARE(results->levelsStack()->currentIndex(), int(cResultsPage::RESULTS_PAGE));
        // Exactly one record is listed, so the table has one row per entry and no blank separator.
        QCOMPARE(model.rowCount(), first.iEntries.size());
        QCOMPARE(CompareRows(model, 0, first), QString());

        // 2. Selection for a report: two operators at level 0, then the results tab.
        results->tabLevels()->setCurrentIndex(0);
        // Going back to the first tab swaps the stack to the levels page, where the select button
        // lives.
        QCOMPARE(results->levelsStack()->currentIndex(), int(cResultsPage::LEVELS_PAGE));
        QPushButton* select = pages.SelectButton();
        QVERIFY(select->isVisible());
        // With select checked, the next two level-0 presses add operators to the report instead of
        // walking down.
        QTest::mouseClick(select, Qt::LeftButton);
        QVERIFY(select->isChecked());
        QVERIFY(PressLevelButton(levels, 0, QString::number(onKey[angleRecord].iOperator)));
        QVERIFY(PressLevelButton(levels, 0, QString::number(onKey[secondRecord].iOperator)));
        QVERIFY(results->tabLevels()->isTabEnabled(cResultsLevels::RESULTS_TAB));
        results->tabLevels()->setCurrentIndex(cResultsLevels::RESULTS_TAB);
        QCOMPARE(results->levelsStack()->currentIndex(), int(cResultsPage::RESULTS_PAGE));

        // Two records, one blank row between them; which comes first is the selector's.
        const int angleRows = onKey[angleRecord].iEntries.size();
        const int secondRows = onKey[secondRecord].iEntries.size();
        // Two records plus one separating blank row: for 4 and 3 entries the table has 8 rows.
        QCOMPARE(model.rowCount(), angleRows + 1 + secondRows);
        // The selector decides the order, so it is read from the operation number in row 0 rather
        // than assumed.
        const bool angleFirst = Cell(model, 0, cResultsModel::ColumnOperationNumber) == onKey[angleRecord].iOperationNumber;
        const QString firstName = angleFirst ? angleRecord : secondRecord;
        const QString secondName = angleFirst ? secondRecord : angleRecord;
        // The blank row's index equals the first record's entry count: with 4 entries, rows 0–3
        // are the first record, row 4 is blank, the second starts at row 5.
        const int blank = onKey[firstName].iEntries.size();
        QCOMPARE(CompareRows(model, 0, onKey[firstName]), QString());
        // Every column of the separator must be empty after trimming, whether it holds nothing or
        // spaces.
        for (int column = 0; column < model.columnCount(); ++column)
            QVERIFY(model.index(blank, column).data().toString().trimmed().isEmpty());
        QCOMPARE(CompareRows(model, blank + 1, onKey[secondName]), QString());

        // Colours of the moment cell, for one entry of each grade the key produced.
        QSet<QString> gradesSeen;
        const int momentColumn = model.ColumnOf(cResultsModel::ColumnControlResult);
        // Pass 0 covers the first record from row 0, pass 1 the second from the row after the
        // blank.
        for (int pass = 0; pass < 2; ++pass) {
            const KeyRecord& record = onKey[pass == 0 ? firstName : secondName];
            const int offset = pass == 0 ? 0 : blank + 1;
            for (int i = 0; i < record.iEntries.size(); ++i) {
                const ExpectedRow want = Expect(record, i);
                const QModelIndex cell = model.index(offset + i, momentColumn);
                const QColor fore = cell.data(Qt::ForegroundRole).value<QColor>();
                const QColor back = cell.data(Qt::BackgroundRole).value<QColor>();
                // High moments are red, low ones dark yellow and Ok ones black; a negative moment
                // overrides the foreground to blue whatever its grade.
                QColor wantFore = want.iMomentGrade == ExpectedRow::High  ? QColor(Qt::red)
                                  : want.iMomentGrade == ExpectedRow::Low ? QColor(Qt::darkYellow)
                                                                          : QColor(Qt::black);
                if (want.iNegative)
                    wantFore = QColor(Qt::blue);
                // Only Ok moments have a white background; High and Low share the grey
                // 200,200,200.
                const QColor wantBack = want.iMomentGrade == ExpectedRow::Ok ? QColor(Qt::white) : QColor(200, 200, 200);
                QVERIFY2(fore == wantFore && back == wantBack,
                         qPrintable(QString("row %1: %2 on %3").arg(offset + i).arg(fore.name(), back.name())));
                // Keys are the grade's enum value plus "-" when negative, e.g. "1" for High, "2-"
                // for a negative Low.
                gradesSeen.insert(QString("%1%2").arg(want.iMomentGrade).arg(want.iNegative ? "-" : ""));
                // Records a separate kind when the moment is fine but the angle alone makes the
                // entry NG.
                if (record.UsesAngle() && want.iMomentGrade == ExpectedRow::Ok && want.iResult == "NG")
                    gradesSeen.insert("angle NG");
            }
        }
        // Requires at least one plain Ok entry and at least three distinct kinds, so the colour
        // rules are exercised beyond the default case.
        QVERIFY2(gradesSeen.contains("0") && gradesSeen.size() >= 3, qPrintable(QStringList(gradesSeen.values()).join(',')));

        // 3. The CSV report from the top bar's button, with the copy into the workbook.
        const QString reportBase = rig.folder.path() + "/line 7 report";
        QStringList asked;
        // Replaces the file dialog: records each caption asked for and always answers with the
        // same base path.
        results->Actions()->SetSaveNameFunction([&](QWidget*, const QString& aCaption, const QString&, const QString&) {
            asked << aCaption;
            return reportBase;
        });
        // The controller name is later expected in the CSV footer, the PDF text and the
        // spreadsheet report.
        results->controllerField()->setText("Smith");
        QPushButton* save = pages.SaveReportButton();
        QVERIFY(save->isVisible());
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(asked, QStringList{"Save Report of Measures"});
        // Splitting on '\n' leaves one extra element after the final newline, which the line count
        // below includes.
        const QStringList lines = QString::fromLocal8Bit(ReadAll(reportBase + ".csv")).split('\n');
        // Two header lines, one line per table row (blank included), two empty lines, two footer
        // lines, plus the element after the last newline.
        QCOMPARE(lines.size(), 2 + model.rowCount() + 2 + 2 + 1);
        QCOMPARE(lines.at(0), QString("sep=;"));
        // Cells are separated by a semicolon and a space, and the header row must equal the
        // model's labels in order.
        QCOMPARE(lines.at(1).split("; "), model.HeaderLabels());
        // The blank table row is written as one single space per column, joined by "; ".
        QCOMPARE(lines.at(2 + blank), QStringList(QVector<QString>(model.columnCount(), " ").toList()).join("; "));
        for (int pass = 0; pass < 2; ++pass) {
            const KeyRecord& record = onKey[pass == 0 ? firstName : secondName];
            const int offset = pass == 0 ? 0 : blank + 1;
            for (int i = 0; i < record.iEntries.size(); ++i) {
                const QStringList cells = lines.at(2 + offset + i).split("; ");
                QCOMPARE(cells.size(), model.columnCount());
                const ExpectedRow want = Expect(record, i);
                using C = cResultsModel;
                QCOMPARE(cells.at(model.ColumnOf(C::ColumnDate)), want.iDate);
                QCOMPARE(cells.at(model.ColumnOf(C::ColumnTime)), want.iTime);
                QCOMPARE(cells.at(model.ColumnOf(C::ColumnConnectionNumber)), want.iNumber);
                QCOMPARE(cells.at(model.ColumnOf(C::ColumnControlResult)), want.iMoment);
                QCOMPARE(cells.at(model.ColumnOf(C::ColumnAngle)), want.iAngle);
                QCOMPARE(cells.at(model.ColumnOf(C::ColumnResult)), want.iResult);
                QCOMPARE(cells.at(model.ColumnOf(C::ColumnCorrectedDefect)), want.iSecond);
                QCOMPARE(cells.at(model.ColumnOf(C::ColumnOperationNumber)), record.iOperationNumber);
                // The notes column is written but must be empty for these records.
                QCOMPARE(cells.at(model.ColumnOf(C::ColumnNotes)), QString());
            }
        }
        QCOMPARE(lines.at(2 + model.rowCount()), QString());
        QCOMPARE(lines.at(3 + model.rowCount()), QString());
        // The footer puts the controller's name between slashes after the signature blank.
        QCOMPARE(lines.at(4 + model.rowCount()), QString("Operator: ; _____________; /Smith/"));
        QCOMPARE(lines.at(5 + model.rowCount()), QString("; (sign); (name)"));
        // A visible saved notice confirms the save finished without an error popup.
        QVERIFY(results->Actions()->savedNotice() && results->Actions()->savedNotice()->isVisible());

        // The workbook copy: every results row (the blank one skipped) at the configured
        // columns from RowStart, numbered in column 1.
        const QJsonObject excel = rig.desk->data.settingsJson.value("Settings").toObject().value("Excel").toObject();
        const int rowStart = excel.value("RowStart").toInt();
        QVERIFY(rowStart > 0);
        // QSKIP ends the whole test here, so the PDF and spreadsheet steps below also need
        // openpyxl.
        if (OpenpyxlReader::Python().isEmpty())
            QSKIP("python3 with openpyxl is not installed: the workbooks cannot be read back");
        // Each heading of the template and the results columns it must show, whatever
        // the map says and however many menu levels the key uses; plain numbers must be
        // number cells.
        using C = cResultsModel;
        // Maps each template heading to the results columns whose cells, joined with spaces, it
        // must show; kinds absent from the model are left out.
        const QMap<QString, QVector<C::eColumn>> meaning = {
            {"Date and time", {C::ColumnDate, C::ColumnTime}},
            {"Operator", {C::ColumnOperator}},
            {"Wheel", {C::ColumnWheel}},
            {"Operation number", {C::ColumnOperationNumber}},
            {"Assembly unit", {C::ColumnAssemblyName, C::ColumnAssemblyComment}},
            {"Bolt", {C::ColumnConnectionNumber}},
            {"Moment range", {C::ColumnStaticMoment}},
            {"Moment", {C::ColumnControlResult}},
            {"Angle", {C::ColumnAngle}},
            {"Result", {C::ColumnResult}}};
        const int HEADING_ROW = 3;
        const int LAST_COLUMN = 11;
        // Headings are read from row 3, columns B to K; column A holds the running number.
        QStringList headingRefs;
        for (int column = 2; column <= LAST_COLUMN; ++column)
            headingRefs << Ref(HEADING_ROW, column);
        cWorkbookCells headings;
        QString error;
        // The sheet is passed to the reader as "#" followed by the configured SheetNumber, e.g.
        // "#1".
        const QString copySheet = "#" + QString::number(excel.value("SheetNumber").toInt());
        if (!ReadCells(reportBase + ".xlsx", copySheet, headingRefs, &headings, &error))
            QFAIL(qPrintable(error));
        QStringList refs;
        QMap<QString, QString> want;
        // The sheet row advances only for non-blank table rows, so the copy has no gap: with the
        // blank at row 4, table row 5 lands on RowStart + 4.
        int sheetRow = rowStart;
        for (int row = 0; row < model.rowCount(); ++row) {
            if (row == blank)
                continue;
            for (int column = 2; column <= LAST_COLUMN; ++column) {
                const QString heading = headings.Text(Ref(HEADING_ROW, column));
                // Any heading outside the map fails the test, so a changed template is caught
                // here.
                QVERIFY2(meaning.contains(heading), qPrintable("heading " + heading));
                QStringList parts;
                for (const C::eColumn kind : meaning.value(heading))
                    if (model.ColumnOf(kind) >= 0)
                        parts << Cell(model, row, kind);
                const QString ref = Ref(sheetRow, column);
                refs << ref;
                // For "Date and time" the two parts give e.g. "05.03.2024 10:20:30".
                want.insert(ref, parts.join(' '));
            }
            refs << Ref(sheetRow, 1);
            ++sheetRow;
        }
        // The row just after the last copied row must have nothing in column A.
        refs << Ref(sheetRow, 1);
        cWorkbookCells copy;
        if (!ReadCells(reportBase + ".xlsx", copySheet, refs, &copy, &error))
            QFAIL(qPrintable(error));
        // Matches "12.50" or "-3", but not "30.0-60.0" or "05.03.2024", which stay text.
        static const QRegularExpression plainNumber("^-?\\d+(\\.\\d+)?$");
        for (auto it = want.cbegin(); it != want.cend(); ++it) {
            const bool number = plainNumber.match(it.value()).hasMatch();
            // Number cells are rendered through QString::number, so a stored 12.5 compares with an
            // expected "12.50" once that is normalised too.
            const QString got = copy.Type(it.key()) == "number" ? QString::number(copy.Number(it.key())) : copy.Text(it.key());
            // Whitespace-only expectations become empty, since a blank results cell must be left
            // empty in the copy.
            const QString expected = number ? QString::number(it.value().toDouble()) : it.value().trimmed().isEmpty() ? QString() : it.value();
            // Besides the value, the cell's type must be number exactly when the expected text is
            // a plain number.
            QVERIFY2(got == expected && (copy.Type(it.key()) == "number") == number,
                     qPrintable(QString("%1: %2 '%3' instead of '%4'").arg(it.key(), copy.Type(it.key()), got, it.value())));
        }
        // Column A numbers the copied rows 1, 2, … in sheet order, starting at RowStart.
        for (int n = 1; n < sheetRow - rowStart + 1; ++n)
            QCOMPARE(copy.Number(Ref(rowStart + n - 1, 1)), double(n));
        QCOMPARE(copy.Type(Ref(sheetRow, 1)), QString("none"));

        // The PDF report of the same records from the top bar's "Save PDF": the records'
        // operation numbers and moments are in its text, and it names the key.
        QPushButton* savePdf = pages.SavePdfButton();
        QVERIFY(savePdf->isVisible());
        asked.clear();
        // The save-name function is still installed, so the PDF is written to the same base path
        // with .pdf.
        QTest::mouseClick(savePdf, Qt::LeftButton);
        QCOMPARE(asked, QStringList{"Save PDF Report"});
        // Without pdftotext the PDF is saved but its text is not checked.
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (!pdftotext.isEmpty()) {
            QProcess process;
            // The "-" output argument makes pdftotext write the text to standard output.
            process.start(pdftotext, {reportBase + ".pdf", "-"});
            QVERIFY(process.waitForFinished(60000));
            const QString pdfText = QString::fromUtf8(process.readAllStandardOutput());
            for (const QString& name : {firstName, secondName}) {
                QVERIFY2(pdfText.contains(onKey[name].iOperationNumber), qPrintable(name));
                // Only each record's first moment is looked for, in the table's two-decimal form.
                QVERIFY2(pdfText.contains(Fixed(std::abs(double(onKey[name].iEntries.first().iMoment)), 2)), qPrintable(name));
            }
            QVERIFY(pdfText.contains("Smith"));
        }

        // 4. The spreadsheet report of the record with angles, listed beside the memory
        // panel, while the record page (the viewer) shows another record.
        const KeyRecord& shown = onKey[angleRecord];
        // An operator: the memory panel's report needs the operator's level or above.
        QVERIFY(rig.EnterSettings(OPERATOR_CODE, 0));
        QComboBox* chooser = pages.RecordPage()->recordChooser();
        int index = -1;
        for (int i = 0; i < chooser->count(); ++i)
            if (chooser->itemText(i).contains(placeholderRecord))
                index = i;
        QVERIFY2(index >= 0, qPrintable(placeholderRecord));
        chooser->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt only sends for user choices, so
        // it is emitted by hand to load the record.
        emit chooser->activated(index);
        QCOMPARE(pages.RecordPage()->measuredValues()->rowCount(), first.iEntries.size());
        QVERIFY(rig.LeaveSettings());
        // Leaving settings rebuilds the levels, so their buttons are waited for again before the
        // new walk.
        QTRY_VERIFY(levels->shownCount(0) > 0);
        QVERIFY(PressLevelButton(levels, 0, QString::number(shown.iOperator)));
        QVERIFY(PressLevelButton(levels, 1, QString::number(shown.iWheel)));
        QVERIFY(PressLevelButton(levels, 2, shown.iOperationNumber));
        QCOMPARE(model.rowCount(), shown.iEntries.size());
        // The spreadsheet report button is only checked once a single record is listed.
        QVERIFY(results->reportButton()->isVisible() && results->reportButton()->isEnabled());
        QList<QUrl> opened;
        // Replaces opening the finished file: each URL is recorded and reported as opened.
        results->Actions()->SetOpenUrlFunction([&opened](const QUrl& aUrl) {
            opened << aUrl;
            return true;
        });
        QTest::keyClicks(results->reportNameField(), "Line 7");
        QTest::mouseClick(results->reportButton(), Qt::LeftButton);
        const QString report = results->Actions()->LastReportPath();
        // The file lands in the reports folder, named by the typed name plus a timestamp in
        // parentheses; on failure the popup's message is printed.
        QVERIFY2(QRegularExpression("/reports/Line 7\\(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\)\\.xlsx$").match(report).hasMatch(),
                 qPrintable(report + " / " + rig.Window().PopupHost()->message()->messageLabel()->text()));
        QVERIFY(QFile::exists(report));
        PopupQ* question = results->Actions()->question();
        QVERIFY(question && question->isVisible());
        // Answering No to the question shown after the save must leave nothing opened.
        QTest::mouseClick(question->noButton(), Qt::LeftButton);
        QVERIFY(opened.isEmpty());

        cTemplates keyTemplates;
        QVERIFY(keyTemplates.LoadFromFolder(rig.root + "/templates") > 0);
        // The operator's label is taken from the key's own templates, not from the window, and
        // cell D4 must contain it.
        const QString operatorText1 = keyTemplates.List(eTemplateKind::Operator).Entry(shown.iOperator).Text(0);
        QStringList reportRefs = {"B1", "E1", "C2", "A4", "D4", "A6", "D6", "A8", "D8", "A10", "D12", "D14",
                                  "D16", "D18", "D20", "D22", "D23"};
        const int n = shown.iEntries.size();
        // Reads columns A to F for every entry row from row 25 and two rows past the table.
        for (int r = 0; r <= n + 2; ++r)
            for (int c = 1; c <= 6; ++c)
                reportRefs << Ref(25 + r, c);
        cWorkbookCells sheet;
        if (!ReadCells(report, "report", reportRefs, &sheet, &error))
            QFAIL(qPrintable(error));
        // The report date is year-first with dots, unlike the day-first dates of the table.
        QVERIFY2(QRegularExpression("^\\d{4}\\.\\d\\d\\.\\d\\d$").match(sheet.Text("B1")).hasMatch(), qPrintable(sheet.Text("B1")));
        QVERIFY2(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(sheet.Text("E1")).hasMatch(), qPrintable(sheet.Text("E1")));
        QCOMPARE(sheet.Text("C2"), QString("Line 7"));
        QCOMPARE(sheet.Text("A4"), QString("Workshop No.:"));
        QVERIFY2(sheet.Text("D4").contains(operatorText1), qPrintable(sheet.Text("D4")));
        QCOMPARE(sheet.Text("A6"), QString("Line No.:"));
        QVERIFY(!sheet.Text("D6").isEmpty());
        QCOMPARE(sheet.Text("A8"), QString("Station No.:"));
        QCOMPARE(sheet.Text("D8"), shown.iOperationNumber);
        QCOMPARE(sheet.Text("A10"), QString("Joint No.:"));
        // Limits and counts must be number cells; a text cell yields -1e9 and fails.
        QCOMPARE(sheet.Number("D12"), double(shown.iHighMoment));
        QCOMPARE(sheet.Number("D14"), double(shown.iLowMoment));
        QCOMPARE(sheet.Number("D16"), double(shown.iHighAngle));
        QCOMPARE(sheet.Number("D18"), double(shown.iLowAngle));
        QCOMPARE(sheet.Number("D20"), double(n));
        QCOMPARE(sheet.Number("D22"), double(shown.iBoltCount));
        QCOMPARE(sheet.Type("D23"), QString("none"));   // the key's product-number setting is off
        // The controller's cell is row 92; a table that reaches it pushes the name two
        // rows below its last row, so neither overwrites the other.
        const int lastTableRow = 24 + n;
        QCOMPARE(sheet.Text(Ref(lastTableRow < 92 ? 92 : lastTableRow + 2, 4)), QString("Smith"));
        for (int r = 0; r < n; ++r) {
            const KeyEntry& e = shown.iEntries.at(r);
            // The moment is rounded through its two-decimal text, so 12.344 is classified as
            // 12.34, the value the sheet holds.
            const double m = Fixed(std::abs(double(e.iMoment)), 2).toDouble();
            // Unlike the results table, the angle keeps its sign here.
            const double a = Fixed(double(e.iAngle), 1).toDouble();
            // The verdict combines moment and angle limits, each inclusive.
            const bool normal = m <= shown.iHighMoment && m >= shown.iLowMoment && a >= shown.iLowAngle && a <= shown.iHighAngle;
            // Here the year stays two-digit: day 5, month 3, year 24 at 10:20:30 gives "05.03.24
            // 10:20:30".
            const QString dateTime = QStringLiteral("%1.%2.%3 %4:%5:%6")
                                         .arg(e.iDay, 2, 10, QLatin1Char('0'))
                                         .arg(e.iMonth, 2, 10, QLatin1Char('0'))
                                         .arg(e.iYear, 2, 10, QLatin1Char('0'))
                                         .arg(e.iHour, 2, 10, QLatin1Char('0'))
                                         .arg(e.iMinute, 2, 10, QLatin1Char('0'))
                                         .arg(e.iSecond, 2, 10, QLatin1Char('0'));
            // Columns: number, moment, verdict word, a dash, angle, date and time; numeric cells
            // pass through QString::number on both sides.
            const QStringList got = {QString::number(sheet.Number(Ref(25 + r, 1))), QString::number(sheet.Number(Ref(25 + r, 2))),
                                     sheet.Text(Ref(25 + r, 3)), sheet.Text(Ref(25 + r, 4)),
                                     QString::number(sheet.Number(Ref(25 + r, 5))), sheet.Text(Ref(25 + r, 6))};
            const QStringList want = {QString::number(r + 1), QString::number(m), normal ? "normal" : "deffect", "-",
                                      QString::number(a), dateTime};
            QVERIFY2(got == want, qPrintable(QString("row %1: %2 instead of %3").arg(25 + r).arg(got.join('|'), want.join('|'))));
        }
        // Below the last row columns 1 to 5 hold no value of the template's.
        for (int c = 1; c <= 5; ++c)
            QVERIFY2(sheet.Text(Ref(25 + n, c)).trimmed().isEmpty() && sheet.Type(Ref(25 + n, c)) != "number",
                     qPrintable(Ref(25 + n, c)));

        // Kept for a look in a spreadsheet program (KEYDESK_KEEP_REPORTS=folder).
        const QString keep = qEnvironmentVariable("KEYDESK_KEEP_REPORTS");
        if (!keep.isEmpty()) {
            QDir().mkpath(keep);
            for (const QString& file : {reportBase + ".csv", reportBase + ".xlsx", report}) {
                // The old copy is removed first because QFile::copy does not overwrite an existing
                // file.
                QFile::remove(keep + "/" + QFileInfo(file).fileName());
                QFile::copy(file, keep + "/" + QFileInfo(file).fileName());
            }
        }
    }
};

// The class is declared in this file, so its moc output is included here for QTEST_MAIN to run the
// slots.
QTEST_MAIN(tst_reports_keysim)
#include "tst_reports_keysim.moc"
