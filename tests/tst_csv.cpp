// The CSV report and its copy into a workbook: the exact file layout, the ".csv" that
// is always appended, quoting of cells that would break a row, the "Excel" settings and
// the sheet the copy fills.

#include "OpenpyxlReader.h"

#include "app/cAppDirectory.h"
#include "records/cRecordFile.h"
#include "reports/cCsvReport.h"
#include "reports/cExcelCopy.h"
#include "reports/cExcelSettings.h"
#include "reports/cResultsModel.h"
#include "reports/cWorkbook.h"
#include "records/cTemplateTexts.h"
#include "tests/support/TestSupport.h"

#include <QJsonDocument>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

namespace {

// Messages since the test began; the report writes each CSV line here as well.
QStringList gLog;
// The handler in force before init, put back by cleanup.
QtMessageHandler gPreviousHandler = nullptr;

void CaptureLog(QtMsgType, const QMessageLogContext&, const QString& aMessage)
{
    gLog.append(aMessage);
}

// The file as the report wrote it: the local 8-bit encoding.
QString ReadText(const QString& aPath)
{
    // Reads the whole file and decodes it with the locale codec, as the report encodes it;
    // "<missing>" makes a missing file fail any comparison.
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QTextCodec::codecForLocale()->toUnicode(file.readAll());
}

// An RFC 4180 reading of one line with ";" as separator.
QStringList SplitRfc4180(const QString& aLine)
{
    // A quote opens a quoted part only at the start of a field, a doubled quote inside stands for
    // one quote, and ";" splits only outside quotes. Example: first;" a;b"; last gives "first", "
    // a;b" and " last".
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < aLine.size(); ++i) {
        const QChar c = aLine.at(i);
        if (quoted) {
            if (c == '"' && i + 1 < aLine.size() && aLine.at(i + 1) == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && field.isEmpty()) {
            quoted = true;
        } else if (c == ';') {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is appended even when empty, so a line ending in ";" gives a trailing empty
    // field.
    fields.append(field);
    return fields;
}

// A table of text cells; a row given as an empty list has no cells at all.
QStandardItemModel* Table(const QStringList& aHeader, const QVector<QStringList>& aRows, QObject* aParent)
{
    // The model is sized for every row, so an empty list leaves a row without items instead of
    // dropping it.
    auto* model = new QStandardItemModel(aRows.size(), aHeader.size(), aParent);
    model->setHorizontalHeaderLabels(aHeader);
    for (int row = 0; row < aRows.size(); ++row)
        for (int column = 0; column < aRows.at(row).size(); ++column)
            model->setItem(row, column, new QStandardItem(aRows.at(row).at(column)));
    return model;
}

cRecordFile Record(const QString& aOperationNumber, const QVector<float>& aMoments)
{
    // One record with limits 10 to 20 and one measured entry per moment, all with the same fixed
    // timestamp; bolt and measured counts equal the number of moments.
    cRecordFile record;
    record.iHeader = RecordHeader::NewRecord(aOperationNumber, 0, 0, 0, 0);
    record.iHeader.iLowMoment = 10;
    record.iHeader.iHighMoment = 20;
    record.iHeader.iBoltCount = quint16(aMoments.size());
    record.iHeader.iMeasuredCount = quint16(aMoments.size());
    for (float moment : aMoments) {
        MeasureEntry entry;
        entry.iMoment = moment;
        entry.iYear = 24;
        entry.iMonth = 1;
        entry.iDay = 2;
        entry.iHour = 3;
        entry.iMinute = 4;
        entry.iSecond = 5;
        record.iEntries.append(entry);
    }
    return record;
}

cExcelSettings Settings(const QByteArray& aExcelJson)
{
    // Wraps the Excel text in the object FromSettings reads; for example, "{}" becomes
    // {"Settings": {"Excel": {}}}.
    return cExcelSettings::FromSettings(
        QJsonDocument::fromJson(R"({"Settings": {"Excel": )" + aExcelJson + "}}").object());
}

} // namespace

class tst_csv : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        gLog.clear();
        gPreviousHandler = qInstallMessageHandler(CaptureLog);
    }
    void cleanup()
    {
        qInstallMessageHandler(gPreviousHandler);
        // Clears the directory path some tests set, so it does not point at their deleted folder.
        cAppDirectory::SetPath(QString());
    }

    void emptyTable()
    {
        QTemporaryDir dir;
        cResultsModel table;
        const QString path = dir.filePath("empty.csv");
        // Even without rows the file has the separator line, the header, two blank lines and the
        // signature.
        QVERIFY(cCsvReport::Write(path, table, "Smith"));
        QCOMPARE(ReadText(path),
                 QString("sep=;\n"
                         "Date; Time; Product number; Static moment, Nm; Connection number; Total connections; "
                         "Control result, Nm; Angle ranges, gradus; Angle, gradus; Result OK/NG; "
                         "Corrected Deffect, Nm; Notes\n"
                         "\n"
                         "\n"
                         "Operator: ; _____________; /Smith/\n"
                         "; (sign); (name)\n"));
        // Every line also goes to the debug log.
        QVERIFY(gLog.contains("sep=;"));
        QVERIFY(gLog.contains("; (sign); (name)"));
    }

    void csvIsAlwaysAppended()
    {
        QTemporaryDir dir;
        // FileName appends ".csv" even when the name already ends in it, so x.csv becomes
        // x.csv.csv.
        QCOMPARE(cCsvReport::FileName(dir.filePath("x.csv")), dir.filePath("x.csv.csv"));
        QCOMPARE(cCsvReport::FileName(dir.filePath("x")), dir.filePath("x.csv"));
        QStandardItemModel table(0, 1);
        QVERIFY(cCsvReport::Write(cCsvReport::FileName(dir.filePath("x.csv")), table, QString()));
        QVERIFY(QFile::exists(dir.filePath("x.csv.csv")));
        QVERIFY(!QFile::exists(dir.filePath("x.csv")));
        // SavedText names the file with the appended suffix.
        QCOMPARE(cCsvReport::SavedText(cCsvReport::FileName(dir.filePath("x.csv"))),
                 QString("Отчёт сохранён в файл: ") + dir.filePath("x.csv.csv"));
    }

    void proposedNameInTheReportsFolder()
    {
        QTemporaryDir dir;
        cAppDirectory::SetPath(dir.path());
        // The proposed name has no suffix, and the call creates the reports folder.
        QCOMPARE(cCsvReport::ProposedName("2024-01-02_03-04-05"), dir.path() + "/reports/report(2024-01-02_03-04-05)");
        QVERIFY(QFileInfo(dir.filePath("reports")).isDir());
    }

    // Two records: their rows with a blank row of single spaces between them.
    void rowsOfTheResultsTable()
    {
        QTemporaryDir dir;
        cResultsModel table;
        // Record A has 15 inside 10 to 20 and 25 above it; record B has 5 below it, giving OK, NG
        // and NG.
        table.ListRecord("R1", Record("A", {15, 25}), true);
        table.ListRecord("R2", Record("B", {5}), false);
        const QString path = dir.filePath("rows.csv");
        QVERIFY(cCsvReport::Write(path, table, "Smith"));
        const QStringList lines = ReadText(path).split('\n');
        // The last element is empty because the text ends in a line feed.
        QCOMPARE(lines.size(), 3 + 4 + 4);     // sep, header, 4 rows, 2 empty, 2 signature, end
        QCOMPARE(lines.at(2), QString("02.01.2024; 03:04:05; ; 10.00-20.00; 1; 2; 15.00; -; -; OK;  ; "));
        QCOMPARE(lines.at(3), QString("02.01.2024; 03:04:05; ; 10.00-20.00; 2; 2; 25.00; -; -; NG;  ; "));
        // The row between records: twelve cells of one space each, one for each header column.
        QCOMPARE(lines.at(4), " " + QString(";  ").repeated(11));
        QCOMPARE(lines.at(5), QString("02.01.2024; 03:04:05; ; 10.00-20.00; 1; 1; 5.00; -; -; NG;  ; "));
        QCOMPARE(lines.at(6), QString());
        QCOMPARE(lines.at(7), QString());
        // That separator row reaches the log as well.
        QVERIFY(gLog.contains(lines.at(4)));
    }

    void quoting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        // Each row gives a cell text and how it appears after its separator: cells with ";",
        // quotes, line feeds or carriage returns are quoted with the leading space inside, and
        // inner quotes are doubled.
        QTest::newRow("plain") << "plain" << "; plain";
        QTest::newRow("semicolon") << "a;b" << ";\" a;b\"";
        QTest::newRow("double quote") << "say \"hi\"" << ";\" say \"\"hi\"\"\"";
        QTest::newRow("line feed") << "two\nlines" << ";\" two\nlines\"";
        QTest::newRow("carriage return") << "a\rb" << ";\" a\rb\"";
        QTest::newRow("comma is not special") << "1,5" << "; 1,5";
    }
    void quoting()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        // Cells are joined with "; ", so "first" plus "; plain" plus "; last" gives the plain
        // line.
        const QString line = cCsvReport::Line({"first", text, "last"});
        QCOMPARE(line, "first" + written + "; last");
        // Read back as RFC 4180: three cells, the middle one whole, with the space that
        // follows every separator.
        QCOMPARE(SplitRfc4180(line), QStringList({"first", " " + text, " last"}));
        // The first cell has no leading space.
        QCOMPARE(SplitRfc4180(cCsvReport::Line({text, "x"})), QStringList({text, " x"}));
    }

    void quotedControllerAndHeader()
    {
        QTemporaryDir dir;
        QObject owner;
        // A header cell and a data cell both hold ";", so both must be quoted.
        QStandardItemModel* table = Table({"Shop; main", "Name"}, {{"a", "b;c"}}, &owner);
        const QString path = dir.filePath("q.csv");
        QVERIFY(cCsvReport::Write(path, *table, "Li; Wu"));
        const QStringList lines = ReadText(path).split('\n');
        // Header cells follow the same quoting; the first cell has no leading space inside its
        // quotes.
        QCOMPARE(lines.at(1), QString("\"Shop; main\"; Name"));
        QCOMPARE(lines.at(2), QString("a;\" b;c\""));
        // Index 5 is the signature after the separator line, the header, one row and two blank
        // lines; the name there is quoted too.
        QCOMPARE(lines.at(5), QString("Operator: ; _____________;\" /Li; Wu/\""));
    }

    // --- the workbook copy ----------------------------------------------------------

    void excelSettings()
    {
        // Without an Excel object the copy is off, sheet 1 and row 1 are used, and no column is
        // mapped.
        const cExcelSettings none = cExcelSettings::FromSettings(QJsonObject());
        QVERIFY(!none.iEnable);
        QCOMPARE(none.iSheetNumber, 1);
        QCOMPARE(none.iRowStart, 1);
        QVERIFY(none.iColumns.isEmpty());

        const cExcelSettings full =
            Settings("{\"Enable\": true, \"ReportTemplateName\": \"t.xlsx\", \"SheetNumber\": 2, \"RowStart\": 7,"
                     " \"Columns\": [{\"src\": [3, 4], \"dst\": 2, \"dop.symbol\": \"#\"}, {\"src\": [1], \"dst\": 5}]}");
        QVERIFY(full.iEnable);
        QCOMPARE(full.iTemplateName, QString("t.xlsx"));
        QCOMPARE(full.iSheetNumber, 2);
        QCOMPARE(full.iRowStart, 7);
        QCOMPARE(full.iColumns.size(), 2);
        QCOMPARE(full.iColumns.at(0).iSources.size(), 2);
        QCOMPARE(full.iColumns.at(0).iSources.at(0).iNumber, 3);
        QCOMPARE(full.iColumns.at(0).iSources.at(1).iNumber, 4);
        QCOMPARE(full.iColumns.at(0).iTarget, 2);
        // "dop.symbol" sets iHasSymbol; the second column has none.
        QVERIFY(full.iColumns.at(0).iHasSymbol);
        QCOMPARE(full.iColumns.at(0).iSymbol, QString("#"));
        QVERIFY(!full.iColumns.at(1).iHasSymbol);

        // The shipped settings name the shipped template and leave the copy off.
        QTemporaryDir dir;
        QVERIFY(TestSupport::UseInstallationCopy(dir));
        QFile file(cAppDirectory::SettingsFile("settings.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const cExcelSettings shipped = cExcelSettings::FromSettings(QJsonDocument::fromJson(file.readAll()).object());
        QVERIFY(!shipped.iEnable);
        // The shipped map names its columns, so that it holds for any menu levels.
        for (const cExcelSettings::Column& column : shipped.iColumns)
            for (const cExcelSettings::Source& source : column.iSources)
                QVERIFY2(source.iNumber == 0 && !source.iName.isEmpty(), "the shipped map names its columns");
        QVERIFY(QFile::exists(shipped.TemplatePath()));
        cWorkbook workbook;
        QVERIFY2(workbook.Open(shipped.TemplatePath()), qPrintable(workbook.ErrorText()));
        QVERIFY(workbook.SelectSheet(shipped.iSheetNumber));
    }

    // The example of the settings: columns 3 and 4 reading A and B give "#A B" in sheet
    // column 2, and the sheet's first column numbers the rows; blank rows are skipped.
    void columnsExample()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::UseInstallationCopy(dir));
        QObject owner;
        // Three table rows, the middle one without cells.
        QStandardItemModel* table = Table({"1", "2", "3", "4"}, {{"d", "t", "A", "B"}, {}, {"d", "t", "C", "D"}}, &owner);
        const cExcelSettings settings = Settings(
            "{\"Enable\": true, \"ReportTemplateName\": \"report.xlsx\", \"SheetNumber\": 1, \"RowStart\": 4,"
            " \"Columns\": [{\"src\": [3, 4], \"dst\": 2, \"dop.symbol\": \"#\"}, {\"src\": [1, 9], \"dst\": 3}]}");
        const QString chosen = dir.filePath("reports/x");
        QString error;
        QVERIFY2(cExcelCopy::Fill(settings, *table, chosen, error), qPrintable(error));
        // Fill appends ".xlsx" to the chosen name.
        QVERIFY(QFile::exists(chosen + ".xlsx"));

        cWorkbook workbook;
        QVERIFY(workbook.Open(chosen + ".xlsx"));
        QVERIFY(workbook.SelectSheet(1));
        // Sources 3 and 4 are joined with a space after the symbol: "#" + "A" + " " + "B".
        QCOMPARE(workbook.Value(4, 2), QVariant("#A B"));
        QCOMPARE(workbook.Value(4, 1), QVariant(1.0));
        // Sources 1 and 9 give "d", a space, and nothing for column 9.
        QCOMPARE(workbook.Value(4, 3), QVariant("d "));     // column 9 is outside the table: empty
        // The blank table row is skipped, so the third table row fills sheet row 5 with number 2,
        // and row 6 stays empty.
        QCOMPARE(workbook.Value(5, 2), QVariant("#C D"));
        QCOMPARE(workbook.Value(5, 1), QVariant(2.0));
        QVERIFY(!workbook.Value(6, 1).isValid());
        // The template's own heading stays.
        QCOMPARE(workbook.Value(3, 2), QVariant("Date and time"));

        const QString python = OpenpyxlReader::Python();
        // Only the openpyxl checks depend on python3; the checks above run in every case.
        if (python.isEmpty())
            QSKIP("python3 with openpyxl is not installed");
        const QJsonObject read = OpenpyxlReader::Read(python, chosen + ".xlsx", "#1", {"A4", "B4", "A5", "B5", "A6", "B3"}, error);
        QVERIFY2(!read.isEmpty(), qPrintable(error));
        const QJsonObject cells = read.value("cells").toObject();
        QCOMPARE(cells.value("B4").toObject().value("value").toString(), QString("#A B"));
        QCOMPARE(cells.value("B4").toObject().value("type").toString(), QString("text"));
        QCOMPARE(cells.value("A4").toObject().value("type").toString(), QString("number"));
        QCOMPARE(cells.value("A4").toObject().value("value").toDouble(), 1.0);
        QCOMPARE(cells.value("B5").toObject().value("value").toString(), QString("#C D"));
        QCOMPARE(cells.value("A5").toObject().value("value").toDouble(), 2.0);
        QCOMPARE(cells.value("A6").toObject().value("type").toString(), QString("none"));
        // The heading in row 3 keeps its bold look from the template.
        QVERIFY(cells.value("B3").toObject().value("bold").toBool());
    }

    // A workbook already at <chosen>.xlsx is filled as it is, not replaced by the template.
    void existingWorkbookIsUsed()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::UseInstallationCopy(dir));
        const cExcelSettings settings =
            Settings(R"({"ReportTemplateName": "report.xlsx", "RowStart": 4, "Columns": [{"src": [1], "dst": 2}]})");
        const QString chosen = dir.filePath("kept");
        {
            // Saves a workbook built from the template, with a marker text in row 1, column 11, at
            // the path Fill will use.
            cWorkbook earlier;
            QVERIFY(earlier.Open(settings.TemplatePath()));
            QVERIFY(earlier.SelectSheet(1));
            earlier.SetText(1, 11, "earlier");
            QVERIFY(earlier.Save(chosen + ".xlsx"));
        }
        QObject owner;
        QString error;
        QVERIFY2(cExcelCopy::Fill(settings, *Table({"1"}, {{"v"}}, &owner), chosen, error), qPrintable(error));
        cWorkbook workbook;
        QVERIFY(workbook.Open(chosen + ".xlsx"));
        QVERIFY(workbook.SelectSheet(1));
        // The marker survives, so the existing file was opened and filled rather than replaced.
        QCOMPARE(workbook.Value(1, 11), QVariant("earlier"));
        QCOMPARE(workbook.Value(4, 2), QVariant("v"));
    }

    // The shipped map with the shipped template, for keys that use 1, 2, 3 or 4 menu
    // levels: read back by openpyxl, every heading of the sheet has its own value below
    // it, numbers as number cells with the table's digits (also with "," as separator),
    // texts as texts, NG marked as on the results page.
    void shippedMapForEveryLevelCount_data()
    {
        // Each row gives the indices of the active menu levels and the decimal separator.
        QTest::addColumn<QVector<int>>("active");
        QTest::addColumn<QString>("separator");
        QTest::newRow("assembly unit only") << QVector<int>{3} << ".";
        QTest::newRow("wheel and operation number") << QVector<int>{1, 2} << ",";
        QTest::newRow("operator, wheel, assembly unit") << QVector<int>{0, 1, 3} << ".";
        QTest::newRow("all four") << QVector<int>{0, 1, 2, 3} << ",";
    }
    void shippedMapForEveryLevelCount()
    {
        QFETCH(QVector<int>, active);
        QFETCH(QString, separator);
        const QString python = OpenpyxlReader::Python();
        if (python.isEmpty())
            QSKIP("python3 with openpyxl is not installed");
        QTemporaryDir dir;
        QVERIFY(TestSupport::UseInstallationCopy(dir));
        QFile file(cAppDirectory::SettingsFile("settings.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        QJsonObject settingsObject = json.value("Settings").toObject();
        // The separator goes both into "DigitsPoint" and into the model's cNumberText, so the
        // table and the copy agree on it.
        settingsObject.insert("DigitsPoint", separator);
        json.insert("Settings", settingsObject);
        const cExcelSettings settings = cExcelSettings::FromSettings(json);

        cMenuLevels levels;
        // Only the listed levels are active; the others keep their default entries.
        for (int level : active)
            levels[std::size_t(level)] = {QString("Top%1").arg(level), QString("Bottom%1").arg(level), true};
        cTemplateTexts texts;
        texts.SetOperator(2, "Ivan", "I.", "Petrov");
        texts.SetWheel(1, "Wheel R19.5 front left");
        texts.SetAssembly(3, "Hub", "left", "side");
        cResultsModel model;
        model.SetLevels(levels);
        model.SetNumberText(cNumberText(separator));
        model.SetTemplateTexts(texts);
        // 15.5 lies inside 10 to 20 and -25.25 outside, so the rows read OK and NG.
        cRecordFile record = Record("OP-77", {15.5f, -25.25f});
        record.iHeader.iAlgorithm = 2;
        record.iHeader.iOperator = 2;
        record.iHeader.iWheel = 1;
        record.iHeader.iAssembly = 3;
        record.iHeader.iLowAngle = 30;
        record.iHeader.iHighAngle = 90;
        record.iEntries[0].iAngle = 66.8f;
        record.iEntries[1].iAngle = 45.0f;
        model.ListRecord("rec1", record, true);

        const QString chosen = dir.filePath("reports/levels");
        QString error;
        QVERIFY2(cExcelCopy::Fill(settings, model, chosen, error), qPrintable(error));
        const QStringList columns = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"};
        QStringList refs;
        for (const QString& column : columns)
            refs << column + "3" << column + "4" << column + "5";
        refs << "A6";
        const QJsonObject read = OpenpyxlReader::Read(python, chosen + ".xlsx", "#1", refs, error);
        QVERIFY2(!read.isEmpty(), qPrintable(error));
        const QJsonObject cells = read.value("cells").toObject();
        // What each heading of the template must show for the two rows: a text, or a
        // number with its format; an empty text for a level the key does not use.
        struct Expected
        {
            QVariant iFirst;
            QVariant iSecond;
            QString iFormat;
        };
        // An inactive level expects an empty text, which is checked as a cell of type none.
        const auto level = [&](int aLevel, const QString& aText) { return active.contains(aLevel) ? aText : QString(); };
        // The second moment is expected as 25.25, without the sign of -25.25.
        const QMap<QString, Expected> expected = {
            {"№", {1.0, 2.0, "0"}},
            {"Date and time", {"02.01.2024 03:04:05", "02.01.2024 03:04:05", ""}},
            {"Operator", {level(0, "Ivan I. Petrov"), level(0, "Ivan I. Petrov"), ""}},
            {"Wheel", {level(1, "Wheel R19.5 front left"), level(1, "Wheel R19.5 front left"), ""}},
            {"Operation number", {level(2, "OP-77"), level(2, "OP-77"), ""}},
            {"Assembly unit", {level(3, "Hub left side"), level(3, "Hub left side"), ""}},
            {"Bolt", {1.0, 2.0, "0"}},
            {"Moment range", {"10" + separator + "00-20" + separator + "00", "10" + separator + "00-20" + separator + "00", ""}},
            {"Moment", {15.5, 25.25, "0.00"}},
            {"Angle", {66.8, 45.0, "0.0"}},
            {"Result", {"OK", "NG", ""}}};
        QStringList headings;
        for (const QString& column : columns) {
            const QString heading = cells.value(column + "3").toObject().value("value").toString();
            headings << heading;
            QVERIFY2(expected.contains(heading), qPrintable("unknown heading " + heading));
            const Expected& want = expected.value(heading);
            for (int row = 0; row < 2; ++row) {
                const QString ref = column + QString::number(4 + row);
                const QJsonObject cell = cells.value(ref).toObject();
                const QVariant value = row == 0 ? want.iFirst : want.iSecond;
                const QString where = ref + " under \"" + heading + "\": " + cell.value("type").toString() + " "
                                      + cell.value("value").toVariant().toString();
                // Doubles must be number cells with the listed format, empty texts empty cells,
                // other texts text cells with the same value.
                if (value.userType() == QMetaType::Double) {
                    QVERIFY2(cell.value("type").toString() == "number", qPrintable(where));
                    QVERIFY2(qFuzzyCompare(cell.value("value").toDouble(), value.toDouble()), qPrintable(where));
                    QVERIFY2(cell.value("format").toString() == want.iFormat, qPrintable(where));
                } else if (value.toString().isEmpty()) {
                    QVERIFY2(cell.value("type").toString() == "none", qPrintable(where));
                } else {
                    QVERIFY2(cell.value("type").toString() == "text", qPrintable(where));
                    QVERIFY2(cell.value("value").toString() == value.toString(), qPrintable(where));
                }
            }
        }
        // Columns A to K are eleven, so this passes only when the map lists exactly eleven
        // headings.
        QCOMPARE(headings.size(), expected.size());
        QCOMPARE(cells.value("A6").toObject().value("type").toString(), QString("none"));
    }

    // Colours and types of the copy's cells, read from the file's own parts: the NG row's
    // moment above its limit red on grey and its verdict marked, a negative moment blue,
    // a row in range with the sheet's look.
    void copyMarksNgRows()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::UseInstallationCopy(dir));
        cMenuLevels levels;
        cResultsModel model;
        model.SetLevels(levels);
        // 15 lies inside 10 to 20, 25 above it and -12 below it.
        model.ListRecord("rec1", Record("1", {15.0f, 25.0f, -12.0f}), true);
        const cExcelSettings settings =
            Settings(R"({"ReportTemplateName": "report.xlsx", "RowStart": 4, "Columns": [{"src": ["ControlResult"], "dst": 2}, {"src": ["Result"], "dst": 3}]})");
        const QString chosen = dir.filePath("ng");
        QString error;
        QVERIFY2(cExcelCopy::Fill(settings, model, chosen, error), qPrintable(error));
        const QString python = OpenpyxlReader::Python();
        if (python.isEmpty())
            QSKIP("python3 with openpyxl is not installed");
        // Each look gives the cell, its type (n or s), font colour and fill; the last two entries
        // give the sheet's stored and computed ranges.
        const QStringList looks = OpenpyxlReader::Looks(python, chosen + ".xlsx", "#1", {"B4", "C4", "B5", "C5", "B6"}, error);
        QCOMPARE(looks, QStringList({"B4 n None None", "C4 s None None", "B5 n FFFF0000 FFC8C8C8", "C5 s FFFF0000 FFC8C8C8",
                                     "B6 n FF0000FF None", "dimension A1:K6", "computed A1:K6"}));
    }

    // Which cell texts the copy takes for numbers, as a spreadsheet takes typed texts;
    // codes with leading zeros stay texts so that no zero is lost.
    void plainNumbers_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        // Each row gives the separator, the text, whether it reads as a number, and then its value
        // and decimals.
        QTest::newRow("integer") << "." << "80" << true << 80.0 << 0;
        QTest::newRow("one decimal") << "." << "66.8" << true << 66.8 << 1;
        QTest::newRow("comma") << "," << "184,66" << true << 184.66 << 2;
        // With "," as separator a point makes the text not a number.
        QTest::newRow("point when comma") << "," << "184.66" << false << 0.0 << 0;
        QTest::newRow("negative") << "." << "-12.50" << true << -12.5 << 2;
        QTest::newRow("zero point") << "." << "0.5" << true << 0.5 << 1;
        QTest::newRow("symbol") << "." << "#12" << false << 0.0 << 0;
        QTest::newRow("range") << "." << "10.00-20.00" << false << 0.0 << 0;
        QTest::newRow("dash") << "." << "-" << false << 0.0 << 0;
        QTest::newRow("exponent") << "." << "1e5" << false << 0.0 << 0;
        // Leading zeros keep "0012" a text, while "0.5", a single zero before the separator, is a
        // number.
        QTest::newRow("leading zeros") << "." << "0012" << false << 0.0 << 0;
        QTest::newRow("space") << "." << " 1" << false << 0.0 << 0;
        QTest::newRow("trailing separator") << "." << "1." << false << 0.0 << 0;
    }
    void plainNumbers()
    {
        QFETCH(QString, separator);
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, value);
        QFETCH(int, decimals);
        double read = 0;
        int readDecimals = 0;
        // ReadPlain returns whether the text is a plain number; value and decimals are checked
        // only in that case.
        QCOMPARE(cNumberText(separator).ReadPlain(text, read, readDecimals), number);
        if (number) {
            QCOMPARE(read, value);
            QCOMPARE(readDecimals, decimals);
        }
    }

    // A map that cannot be resolved is said so, and no sheet is written.
    void unresolvableMapIsReported_data()
    {
        QTest::addColumn<QByteArray>("columns");
        QTest::addColumn<QString>("named");
        // "Moment" is not an accepted column name, and [[3]] is neither a number nor a name.
        QTest::newRow("misspelt name") << QByteArray(R"([{"src": ["Moment"], "dst": 2}])") << "\"Moment\"";
        QTest::newRow("not a number or a name") << QByteArray(R"([{"src": [[3]], "dst": 2}])") << "neither";
    }
    void unresolvableMapIsReported()
    {
        QFETCH(QByteArray, columns);
        QFETCH(QString, named);
        QTemporaryDir dir;
        QVERIFY(TestSupport::UseInstallationCopy(dir));
        cResultsModel model;
        model.ListRecord("rec1", Record("1", {15.0f}), true);
        QString error;
        QVERIFY(!cExcelCopy::Fill(Settings(R"({"ReportTemplateName": "report.xlsx", "Columns": )" + columns + "}"), model,
                                  dir.filePath("x"), error));
        // The message names the bad source and also contains "ControlResult".
        QVERIFY2(error.contains(named) && error.contains("ControlResult"), qPrintable(error));
        // Fill fails before any workbook is written.
        QVERIFY(!QFile::exists(dir.filePath("x.xlsx")));
    }

    void copyFailuresWriteNothing_data()
    {
        QTest::addColumn<QByteArray>("excel");
        QTest::addColumn<QString>("message");
        // A missing template is reported by its own name; sheet numbers 3 and 0 both give "no
        // sheet number" and name report.xlsx.
        QTest::newRow("missing template") << QByteArray(R"({"ReportTemplateName": "none.xlsx"})") << "not found";
        QTest::newRow("no such sheet") << QByteArray(R"({"ReportTemplateName": "report.xlsx", "SheetNumber": 3})")
                                       << "no sheet number 3";
        QTest::newRow("sheet 0") << QByteArray(R"({"ReportTemplateName": "report.xlsx", "SheetNumber": 0})")
                                 << "no sheet number 0";
    }
    void copyFailuresWriteNothing()
    {
        QFETCH(QByteArray, excel);
        QTemporaryDir dir;
        QVERIFY(TestSupport::UseInstallationCopy(dir));
        QObject owner;
        QString error;
        QVERIFY(!cExcelCopy::Fill(Settings(excel), *Table({"1"}, {{"v"}}, &owner), dir.filePath("x"), error));
        // Only the missing-template row names its own file; the sheet rows name the template they
        // opened.
        QVERIFY2(error.contains(QTest::currentDataTag() == QByteArray("missing template") ? "none.xlsx" : "report.xlsx"),
                 qPrintable(error));
        QFETCH(QString, message);
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(!QFile::exists(dir.filePath("x.xlsx")));
    }
};

QTEST_GUILESS_MAIN(tst_csv)
#include "tst_csv.moc"
