// The workbook layer and the spreadsheet report of one record: sheets found by name and
// position, cells written keeping their styles, numbers as numbers and texts as texts,
// everything else of the file kept, failures that write nothing; the report's cells,
// read back by an independent reader (openpyxl).

#include "OpenpyxlReader.h"

#include "app/cAppDirectory.h"
#include "records/cRecordFile.h"
#include "reports/cCellRef.h"
#include "reports/cMeasuredValuesModel.h"
#include "reports/cRecordReport.h"
#include "reports/cWorkbook.h"
#include "reports/cXlsxPackage.h"
#include "tests/support/TestSupport.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char* const MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const PKG_REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships";

using Parts = QVector<QPair<QString, QByteArray>>;

// Appends in order, and the order is the order of the zip entries. It also fixes the indexes used
// elsewhere: in TrickyWorkbook, index 4 is xl/worksheets/sheet1.xml.
void Add(Parts& aParts, const QString& aName, const QByteArray& aBytes)
{
    aParts.append(qMakePair(aName, aBytes));
}

// Creates a new zip at aPath and writes each part as its own entry, in the given order. It returns
// false at the first entry that cannot be opened; otherwise it succeeds only if QuaZip reports no
// error after the archive is closed.
bool WriteZip(const QString& aPath, const Parts& aParts)
{
    QuaZip zip(aPath);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto& part : aParts) {
        QuaZipFile file(&zip);
        // The entry is named by the part name alone, with QuaZip's default entry info.
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(part.first)))
            return false;
        file.write(part.second);
        file.close();
    }
    // The error is checked after closing, so a failure while the archive is finished also turns
    // into false.
    zip.close();
    return zip.getZipError() == 0;
}

// Builds one Relationship element whose Type is REL_NS, a slash and aType. For example,
// Rel("rId4", "sharedStrings", "sharedStrings.xml") gives Type ending in
// "/relationships/sharedStrings". The result is UTF-8 so it can be concatenated with the
// QByteArray headers below.
QByteArray Rel(const QString& aId, const QString& aType, const QString& aTarget)
{
    return QString("<Relationship Id=\"%1\" Type=\"%2/%3\" Target=\"%4\"/>").arg(aId, REL_NS, aType, aTarget).toUtf8();
}

// A workbook as another program might write it: the main namespace with a prefix in
// the first sheet, a row and cells without references, shared strings with rich text
// and a phonetic run, a formula with its calculation chain, a row style and a column
// style, a chart sheet before the worksheets, an empty second worksheet, and an
// absolute part name.
Parts TrickyWorkbook()
{
    // Parts are kept in the order added; failuresWriteNothing replaces parts[4], the first
    // worksheet.
    Parts parts;
    // Overrides name every part, the chart sheet and calcChain included, so the edit test can
    // check that the calcChain override is removed while the others stay.
    Add(parts, "[Content_Types].xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                  "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                  "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                  "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                  "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                  "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                  "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                  "<Override PartName=\"/xl/chartsheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.chartsheet+xml\"/>"
                  "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
                  "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                  "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>"
                  "</Types>");
    // The package relationship points at the workbook through an absolute target, so the reader
    // must resolve targets that start with a slash.
    Add(parts, "_rels/.rels", QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"%1\">")
                                         .arg(PKG_REL_NS)
                                         .toUtf8()
                                     + Rel("rId1", "officeDocument", "/xl/workbook.xml") + "</Relationships>");
    // The chart sheet comes first in the list and the sheetIds are out of order (3, 1, 2).
    // Worksheet positions must therefore follow list order minus chart sheets, giving Data as 1
    // and Empty as 2, not sheetId.
    Add(parts, "xl/workbook.xml", QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                             "<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets>"
                                             "<sheet name=\"Chart\" sheetId=\"3\" r:id=\"rId3\"/>"
                                             "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>"
                                             "<sheet name=\"Empty\" sheetId=\"2\" r:id=\"rId2\"/>"
                                             "</sheets><calcPr calcId=\"191029\"/></workbook>")
                                         .arg(MAIN_NS, REL_NS)
                                         .toUtf8());
    // Targets mix relative and absolute forms (rId1 versus rId2), rId3 is a chartsheet that
    // SheetNames must leave out, and rId6 is the calcChain relationship that Save is expected to
    // drop.
    Add(parts, "xl/_rels/workbook.xml.rels",
                  QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"%1\">").arg(PKG_REL_NS).toUtf8()
                      + Rel("rId1", "worksheet", "worksheets/sheet1.xml")
                      + Rel("rId2", "worksheet", "/xl/worksheets/sheet2.xml")
                      + Rel("rId3", "chartsheet", "chartsheets/sheet1.xml") + Rel("rId4", "sharedStrings", "sharedStrings.xml")
                      + Rel("rId5", "styles", "styles.xml") + Rel("rId6", "calcChain", "calcChain.xml")
                      + "</Relationships>");
    // The main namespace is bound to the prefix x, and edits must keep that prefix. The dimension
    // A1:C4 is expected to become A1:E10 after editing. Column C carries style 2. The second row
    // has no r attribute and neither do its cells, so they are row 2, columns A and B, by
    // position. Row 3 is absent. Row 4 has row style 3, and a comment containing angle brackets
    // sits between rows.
    Add(parts, "xl/worksheets/sheet1.xml",
                  QString("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<x:worksheet xmlns:x=\"%1\" xmlns:r=\"%2\">"
                          "<x:dimension ref=\"A1:C4\"/>"
                          "<x:cols><x:col min=\"3\" max=\"3\" width=\"12\" style=\"2\" customWidth=\"1\"/></x:cols>"
                          "<x:sheetData>\n"
                          "  <x:row r=\"1\" spans=\"1:3\">"
                          "<x:c r=\"A1\" s=\"1\" t=\"s\"><x:v>0</x:v></x:c>"
                          "<x:c r=\"B1\" s=\"2\"><x:v>5</x:v></x:c>"
                          "<x:c r=\"C1\" s=\"2\"><x:f>B1*2</x:f><x:v>10</x:v></x:c>"
                          "</x:row>\n"
                          "  <!-- a comment <between> rows -->\n"
                          "  <x:row><x:c t=\"s\"><x:v>1</x:v></x:c><x:c><x:v>7</x:v></x:c></x:row>\n"
                          "  <x:row r=\"4\" s=\"3\" customFormat=\"1\">"
                          "<x:c r=\"A4\" t=\"inlineStr\"><x:is><x:t>keep</x:t></x:is></x:c></x:row>\n"
                          "</x:sheetData>"
                          "<x:mergeCells count=\"1\"><x:mergeCell ref=\"A10:B10\"/></x:mergeCells>"
                          "<x:pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
                          "</x:worksheet>")
                      .arg(MAIN_NS, REL_NS)
                      .toUtf8());
    // An empty, self-closing sheetData: writing into it must create the first row.
    Add(parts, "xl/worksheets/sheet2.xml", QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                                      "<worksheet xmlns=\"%1\"><sheetData /></worksheet>")
                                                  .arg(MAIN_NS)
                                                  .toUtf8());
    // The chart sheet part, which the edit test expects to be kept byte for byte.
    Add(parts, "xl/chartsheets/sheet1.xml", QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                                       "<chartsheet xmlns=\"%1\"><sheetViews><sheetView workbookViewId=\"0\"/>"
                                                       "</sheetViews></chartsheet>")
                                                   .arg(MAIN_NS)
                                                   .toUtf8());
    Add(parts, "xl/chartsheets/_rels/sheet1.xml.rels",
        QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"%1\"/>").arg(PKG_REL_NS).toUtf8());
    // Index 0 is plain "Label". Index 1 is two runs, "Rich " (whose trailing space xml:space
    // keeps) and "text", plus a phonetic rPh, so a correct read yields "Rich text" without the rPh
    // text.
    Add(parts, "xl/sharedStrings.xml",
                  QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"%1\" count=\"2\" uniqueCount=\"2\">"
                          "<si><t>Label</t></si>"
                          "<si><r><rPr><b/></rPr><t xml:space=\"preserve\">Rich </t></r><r><t>text</t></r>"
                          "<rPh sb=\"0\" eb=\"1\"><t>phonetic</t></rPh></si></sst>")
                      .arg(MAIN_NS)
                      .toUtf8());
    // cellXfs are 0 default, 1 bold, 2 bold with numFmtId 2 and 3 with numFmtId 10. The openpyxl
    // checks expect these built-in format ids to read back as "0.00" and "0.00%".
    Add(parts, "xl/styles.xml", QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"%1\">"
                                           "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
                                           "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                                           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                                           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                                           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                                           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                                           "<cellXfs count=\"4\">"
                                           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                                           "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
                                           "<xf numFmtId=\"2\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" applyNumberFormat=\"1\"/>"
                                           "<xf numFmtId=\"10\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
                                           "</cellXfs></styleSheet>")
                                       .arg(MAIN_NS)
                                       .toUtf8());
    // One chain entry for the formula in C1, which the edit clears.
    Add(parts, "xl/calcChain.xml", QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><calcChain xmlns=\"%1\">"
                                              "<c r=\"C1\" i=\"1\"/></calcChain>")
                                          .arg(MAIN_NS)
                                          .toUtf8());
    return parts;
}

// The function-local static looks the interpreter up once per test process and shares it across
// tests; an empty result makes each caller QSKIP its openpyxl part.
QString PythonOrEmpty()
{
    static const QString python = OpenpyxlReader::Python();
    return python;
}

// Looks up aRead["cells"][aRef]; a missing reference yields an empty object, whose values then
// read as empty text, false or zero.
QJsonObject Cell(const QJsonObject& aRead, const QString& aRef)
{
    return aRead.value("cells").toObject().value(aRef).toObject();
}

// Every entry carries the same timestamp, which the report shows as "31.12.24 23:59:58" in column
// F.
MeasureEntry Entry(float aMoment, float aAngle, float aSecondMoment)
{
    MeasureEntry entry;
    entry.iMoment = aMoment;
    entry.iAngle = aAngle;
    entry.iSecondMoment = aSecondMoment;
    entry.iYear = 24;
    entry.iMonth = 12;
    entry.iDay = 31;
    entry.iHour = 23;
    entry.iMinute = 59;
    entry.iSecond = 58;
    return entry;
}

// The record page of an algorithm-2 record: moment 10.5 to 20.25, angle 30 to 90.
cRecordReportInput ReportInput(const cMeasuredValuesModel& aTable)
{
    cRecordReportInput input;
    // Only a pointer is stored, so aTable must outlive the input; each test keeps its table alive
    // across Make.
    input.iTable = &aTable;
    // Algorithm 2 appears in D20; algorithm 0 in another test turns the angle limits and angles
    // into "-".
    input.iAlgorithm = 2;
    // The limits appear in the report as D12 = 20.25 (high moment), D14 = 10.5, D16 = 90 (high
    // angle) and D18 = 30.
    input.iLowMoment = 10.5;
    input.iHighMoment = 20.25;
    input.iLowAngle = 30;
    input.iHighAngle = 90;
    // Appears in D22 as 12.
    input.iBoltCount = 12;
    input.iOperatorText = "Ivan I. Petrov";
    input.iWheelText = "Front wheel";
    input.iOperationNumber = "A12345678B";
    input.iAssemblyText = "Hub left side";
    // Each level name is written with a colon appended, into A4, A6, A8 and A10.
    input.iLevelNames = {"Shop L0", "Line L1", "Station L2", "Joint L3"};
    input.iController = "Smith";
    // Only when enabled is the number written to D23; disabling it leaves D23 empty.
    input.iProductNumberEnabled = true;
    input.iProductNumber = "PN-7";
    // A fixed moment, so the report shows B1 "2025.03.04" and E1 "05:06:07", and the file name
    // ends in "(2025-03-04_05-06-07).xlsx".
    input.iNow = cDateTimeTexts::FromDateTime(QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)));
    return input;
}

} // namespace

class tst_workbook : public QObject
{
    Q_OBJECT

private slots:
    // Clears the application directory after every test function, so a directory set during one
    // test does not carry into the next.
    void cleanup() { cAppDirectory::SetPath(QString()); }

    // Columns count in bijective base 26: 26 is Z, 27 is AA, 52 is AZ (1·26+26) and 53 is BA
    // (2·26+1). XFD is 24·676+6·26+4 = 16384, and together with row 1048576 it is the largest
    // valid cell.
    void cellReferences_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("name");
        QTest::newRow("A1") << 1 << 1 << "A1";
        QTest::newRow("Z") << 7 << 26 << "Z7";
        QTest::newRow("AA") << 25 << 27 << "AA25";
        QTest::newRow("AZ") << 2 << 52 << "AZ2";
        QTest::newRow("BA") << 2 << 53 << "BA2";
        QTest::newRow("last cell") << 1048576 << 16384 << "XFD1048576";
    }
    void cellReferences()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, name);
        // Name and Parse must round-trip in both directions.
        QCOMPARE(cCellRef::Name(row, column), name);
        int parsedRow = 0;
        int parsedColumn = 0;
        // Parsing the lowercased name checks that column letters are accepted in either case.
        QVERIFY(cCellRef::Parse(name.toLower(), parsedRow, parsedColumn));
        QCOMPARE(parsedRow, row);
        QCOMPARE(parsedColumn, column);
    }
    void badCellReferences()
    {
        // Row 0 and column 16385, one past XFD, give an empty name rather than a reference.
        QVERIFY(cCellRef::Name(0, 1).isEmpty());
        QVERIFY(cCellRef::Name(1, 16385).isEmpty());
        int row = -1;
        int column = -1;
        // Rejected cases: empty, letters only, digits only, row 0, a column past XFD, a row past
        // 1048576, trailing letters, absolute markers and a sign.
        for (const char* text : {"", "A", "1", "A0", "XFE1", "A1048577", "A1B", "$A$1", "A-1"})
            QVERIFY2(!cCellRef::Parse(text, row, column), text);
        // After nine failed parses the output row is still -1, so Parse leaves it untouched on
        // failure.
        QCOMPARE(row, -1);
    }

    void findsSheetsAndReadsCells()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("tricky.xlsx");
        // The workbook is written fresh into a temporary folder for each run, so the test depends
        // on no file on disk.
        QVERIFY(WriteZip(path, TrickyWorkbook()));
        cWorkbook book;
        QVERIFY2(book.Open(path), qPrintable(book.ErrorText()));
        // Chart sheets are not worksheets: positions count worksheets only.
        QCOMPARE(book.SheetNames(), QStringList({"Data", "Empty"}));
        // Positions start at 1 and skip the chart sheet, so 2 is "Empty".
        QVERIFY(book.SelectSheet(2));
        QCOMPARE(book.SelectedSheet(), QString("Empty"));
        // Names are matched without regard to case.
        QVERIFY(book.SelectSheet("dAtA"));
        QCOMPARE(book.SelectedSheet(), QString("Data"));

        // A1 is shared string 0; numbers come back as doubles, so 5 reads as 5.0.
        QCOMPARE(book.Value(1, 1), QVariant("Label"));
        QCOMPARE(book.Value(1, 2), QVariant(5.0));
        QCOMPARE(book.Value(1, 3), QVariant(10.0));           // a formula's last value
        QCOMPARE(book.Value(2, 1), QVariant("Rich text"));     // runs joined, phonetic left out
        QCOMPARE(book.Value(2, 2), QVariant(7.0));             // a cell without reference
        QCOMPARE(book.Value(4, 1), QVariant("keep"));
        // Row 3 is not in the sheet, so its cells read as an invalid QVariant.
        QVERIFY(!book.Value(3, 1).isValid());

        // Only two worksheets exist, so position 3 fails with a message naming the number.
        QVERIFY(!book.SelectSheet(3));
        QVERIFY2(book.ErrorText().contains("no sheet number 3"), qPrintable(book.ErrorText()));
        // After the failed selection no sheet is selected, so writing fails.
        QVERIFY(!book.SetText(1, 1, "nothing selected"));
        // A chart sheet cannot be selected by name either; it reads as an unknown sheet.
        QVERIFY(!book.SelectSheet("Chart"));
        QVERIFY2(book.ErrorText().contains("no sheet \"Chart\""), qPrintable(book.ErrorText()));
    }

    void editsKeepStylesAndTheRest()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("tricky.xlsx");
        // The target's folder does not exist yet; Save is expected to create it.
        const QString target = dir.filePath("out/filled.xlsx");
        QVERIFY(WriteZip(source, TrickyWorkbook()));
        cWorkbook book;
        QVERIFY(book.Open(source));
        QVERIFY(book.SelectSheet("Data"));
        QVERIFY(book.SetText(1, 2, "five"));                  // B1: style 2 stays
        QVERIFY(book.SetNumber(2, 1, 3.25));                  // A2, a cell without reference
        QVERIFY(book.SetNumber(2, 3, 1e-7));                  // C2: new, the column's style 2
        QVERIFY(book.SetText(4, 2, " <&> \"quoted\"\x01 "));  // B4: new, the row's style 3
        // Row 3 does not exist, so E3 forces a new row in order between rows 2 and 4.
        QVERIFY(book.SetValue(3, 5, QVariant(42)));           // a new row between rows 2 and 4
        QVERIFY(book.SetText(10, 1, "merged"));               // a new row after the last
        QVERIFY(book.ClearRange(1, 3, 1, 3));                 // C1: the formula goes, the style stays
        QVERIFY(book.Clear(4, 1));                            // A4: no style, the cell goes
        QVERIFY(book.ClearRange(20, 1, 30, 3));               // cells that are not there: nothing added
        QVERIFY(book.SetText(2, 2, QString()));               // an empty text empties B2 ...
        QVERIFY(book.SetNumber(2, 2, 7));                     // ... and the last call wins
        // Row 0 is outside the sheet, so the write is refused.
        QVERIFY(!book.SetText(0, 1, "outside"));
        QCOMPARE(book.Value(1, 2), QVariant("five"));         // unsaved changes are seen
        QVERIFY(book.SelectSheet("Empty"));
        // Edits to two sheets are held together and written by one Save.
        QVERIFY(book.SetText(2, 2, "first"));
        QVERIFY2(book.Save(target), qPrintable(book.ErrorText()));

        // The raw packages are compared part by part, independent of cWorkbook's own reading.
        cXlsxPackage before;
        cXlsxPackage after;
        QVERIFY(before.Read(source));
        QVERIFY(after.Read(target));
        // Parts the edits do not concern are kept byte for byte.
        for (const char* part : {"xl/styles.xml", "xl/sharedStrings.xml", "xl/workbook.xml", "xl/chartsheets/sheet1.xml",
                                 "_rels/.rels"})
            QCOMPARE(after.Part(part), before.Part(part));
        // The calculation chain is dropped with its relationship and content type.
        QVERIFY(!after.Contains("xl/calcChain.xml"));
        // The workbook relationships no longer mention calcChain, while the shared strings
        // relationship next to it stays.
        QVERIFY(!after.Part("xl/_rels/workbook.xml.rels").contains("calcChain"));
        QVERIFY(!after.Part("[Content_Types].xml").contains("calcChain"));
        QVERIFY(after.Part("xl/_rels/workbook.xml.rels").contains("sharedStrings.xml"));

        // Both sheets are decoded so the text before and after sheetData can be compared directly.
        const QString sheet = QString::fromUtf8(after.Part("xl/worksheets/sheet1.xml"));
        const QString original = QString::fromUtf8(before.Part("xl/worksheets/sheet1.xml"));
        const int dataStart = original.indexOf("<x:sheetData>");
        const int dataEnd = original.indexOf("</x:sheetData>");
        // Before the cells only the range they use changes: A1 to E3 and A10.
        QCOMPARE(sheet.left(sheet.indexOf("<x:sheetData>")), QString(original.left(dataStart)).replace("A1:C4", "A1:E10"));
        // Everything after the cells, mergeCells and pageMargins included, is unchanged.
        QCOMPARE(sheet.mid(sheet.indexOf("</x:sheetData>")), original.mid(dataEnd));
        // A text is written as an inline string with t="inlineStr", keeping the cell's s="2"; the
        // shared strings part stays as it was.
        QVERIFY2(sheet.contains("<x:c r=\"B1\" s=\"2\" t=\"inlineStr\"><x:is><x:t>five</x:t></x:is></x:c>"), qPrintable(sheet));
        // The formula and its value are gone, and only the style remains, as a self-closed cell.
        QVERIFY2(sheet.contains("<x:c r=\"C1\" s=\"2\"/>"), qPrintable(sheet));
        // The cell that had no reference now gets r="A2" and still no style.
        QVERIFY2(sheet.contains("<x:c r=\"A2\"><x:v>3.25</x:v></x:c>"), qPrintable(sheet));
        QVERIFY2(sheet.contains("<x:c r=\"B2\"><x:v>7</x:v></x:c>"), qPrintable(sheet));
        // 1e-7 is written as "1e-07", and the new C2 takes column C's style 2.
        QVERIFY2(sheet.contains("<x:c r=\"C2\" s=\"2\"><x:v>1e-07</x:v></x:c>"), qPrintable(sheet));
        // <, & and > are escaped, the quotes are left as they are, the control character \x01 is
        // dropped, and xml:space="preserve" keeps the leading and trailing spaces.
        QVERIFY2(sheet.contains("<x:c r=\"B4\" s=\"3\" t=\"inlineStr\"><x:is><x:t xml:space=\"preserve\"> &lt;&amp;&gt; \"quoted\" </x:t>"),
                 qPrintable(sheet));
        // A4 had no style, so clearing removes the whole cell.
        QVERIFY2(!sheet.contains("r=\"A4\""), qPrintable(sheet));
        // The comment between rows survives the rewrite.
        QVERIFY2(sheet.contains("<!-- a comment <between> rows -->"), qPrintable(sheet));
        // Rows stay in ascending order; row 2 now carries r="2", and the new rows 3 and 10 sit in
        // place.
        QVERIFY(sheet.indexOf("<x:row r=\"2\"") < sheet.indexOf("<x:row r=\"3\">"));
        QVERIFY(sheet.indexOf("<x:row r=\"3\">") < sheet.indexOf("<x:row r=\"4\""));
        QVERIFY(sheet.indexOf("<x:row r=\"4\"") < sheet.indexOf("<x:row r=\"10\">"));
        // Every row's spans attribute is removed.
        QVERIFY2(!sheet.contains("spans="), qPrintable(sheet));
        // Clearing rows 20 to 30 created no row; row 25 is one sample.
        QVERIFY2(!sheet.contains("<x:row r=\"25\""), qPrintable(sheet));
        // Row 4 keeps its own style attributes even though its only original cell was removed.
        QVERIFY2(sheet.contains("<x:row r=\"4\" s=\"3\" customFormat=\"1\">"), qPrintable(sheet));

        // Reading the saved file back through cWorkbook gives the same values that were written.
        cWorkbook reopened;
        QVERIFY(reopened.Open(target));
        QVERIFY(reopened.SelectSheet("Data"));
        QCOMPARE(reopened.Value(1, 2), QVariant("five"));
        QVERIFY(!reopened.Value(1, 3).isValid());
        QCOMPARE(reopened.Value(2, 1), QVariant(3.25));
        QCOMPARE(reopened.Value(2, 2), QVariant(7.0));
        QCOMPARE(reopened.Value(3, 5), QVariant(42.0));
        QCOMPARE(reopened.Value(4, 2), QVariant(" <&> \"quoted\" "));
        QCOMPARE(reopened.Value(10, 1), QVariant("merged"));
        QVERIFY(reopened.SelectSheet("Empty"));
        QCOMPARE(reopened.Value(2, 2), QVariant("first"));

        // Everything above already ran; only the openpyxl cross-check is skipped when Python is
        // missing.
        const QString python = PythonOrEmpty();
        if (python.isEmpty())
            QSKIP("python3 with openpyxl is not installed");
        QString error;
        // Each reference listed is returned under "cells" with its value, type, bold flag and
        // format.
        const QJsonObject data = OpenpyxlReader::Read(python, target, "Data", {"A1", "B1", "C1", "A2", "B2", "C2", "B4", "E3", "A10"}, error);
        QVERIFY2(!data.isEmpty(), qPrintable(error));
        QCOMPARE(Cell(data, "B1").value("value").toString(), QString("five"));
        // B1's bold and "0.00" come from style 2, which the text write kept.
        QVERIFY(Cell(data, "B1").value("bold").toBool());
        QCOMPARE(Cell(data, "B1").value("format").toString(), QString("0.00"));
        QCOMPARE(Cell(data, "C1").value("type").toString(), QString("none"));
        QCOMPARE(Cell(data, "A2").value("type").toString(), QString("number"));
        QCOMPARE(Cell(data, "A2").value("value").toDouble(), 3.25);
        QCOMPARE(Cell(data, "C2").value("value").toDouble(), 1e-7);
        // C2 is bold because the new cell took column C's style.
        QVERIFY(Cell(data, "C2").value("bold").toBool());
        QCOMPARE(Cell(data, "B4").value("value").toString(), QString(" <&> \"quoted\" "));
        // B4's "0.00%" format comes from row 4's style 3.
        QCOMPARE(Cell(data, "B4").value("format").toString(), QString("0.00%"));
        QCOMPARE(Cell(data, "E3").value("value").toDouble(), 42.0);
        QCOMPARE(Cell(data, "A10").value("value").toString(), QString("merged"));
        const QJsonObject empty = OpenpyxlReader::Read(python, target, "Empty", {"B2"}, error);
        QCOMPARE(Cell(empty, "B2").value("value").toString(), QString("first"));
        // openpyxl sees three sheets, the chart sheet included.
        QCOMPARE(data.value("sheets").toArray().size(), 3);
    }

    // A workbook that cannot be used gives a clear message and writes nothing: a file
    // already at the target stays as it was.
    void failuresWriteNothing_data()
    {
        // problem chooses how the source file is built; message is the text the error must
        // contain.
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing" << "not found";
        QTest::newRow("not a zip") << "text" << "not a zip file";
        QTest::newRow("a zip without a workbook") << "zip" << "_rels/.rels is missing or damaged";
        QTest::newRow("sheet that is not XML") << "broken sheet" << "cannot be read";
        QTest::newRow("no such sheet") << "sheet name" << "no sheet \"report\"";
    }
    void failuresWriteNothing()
    {
        QFETCH(QString, problem);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString source = dir.filePath("source.xlsx");
        const QString target = dir.filePath("target.xlsx");
        {
            // A file already sits at the target, to prove that a failure leaves it untouched.
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // A semicolon-separated text file, not a zip.
        if (problem == "text") {
            QFile text(source);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("Date;Time\n1;2\n");
        } else if (problem == "zip") {
            Parts parts;
            Add(parts, "hello.txt", "hello");
            QVERIFY(WriteZip(source, parts));
        } else if (problem == "broken sheet") {
            Parts parts = TrickyWorkbook();
            parts[4].second = "<worksheet><sheetData><row></worksheet>";
            QVERIFY(WriteZip(source, parts));
        } else if (problem != "missing") {
            QVERIFY(WriteZip(source, TrickyWorkbook()));
        }

        // The steps run in order and each is taken only if the one before succeeded, so the case
        // fails at whichever step it first breaks.
        cWorkbook book;
        bool ok = book.Open(source);
        if (ok)
            ok = book.SelectSheet(problem == "sheet name" ? "report" : "Data");
        if (ok) {
            book.SetText(1, 1, "x");
            ok = book.Save(target);
        }
        QVERIFY(!ok);
        QVERIFY2(book.ErrorText().contains(message), qPrintable(book.ErrorText()));
        // Each message names the source file.
        QVERIFY2(book.ErrorText().contains("source.xlsx"), qPrintable(book.ErrorText()));
        QFile old(target);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        // The folder holds only the target, plus the source when one was written, so no temporary
        // or partial file is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), problem == "missing" ? 1 : 2);
    }

    void saveToAnUnwritablePlace()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("tricky.xlsx");
        QVERIFY(WriteZip(source, TrickyWorkbook()));
        cWorkbook book;
        QVERIFY(book.Open(source));
        // Position 1 is "Data", since the chart sheet does not count.
        QVERIFY(book.SelectSheet(1));
        book.SetText(1, 1, "x");
        // A folder in the way of the file.
        QVERIFY(QDir().mkpath(dir.filePath("folder.xlsx")));
        // A folder with the target's name makes the write fail.
        QVERIFY(!book.Save(dir.filePath("folder.xlsx")));
        QVERIFY2(book.ErrorText().contains("cannot be written"), qPrintable(book.ErrorText()));
        // The changes are still there to save elsewhere.
        QVERIFY(book.Save(dir.filePath("elsewhere.xlsx")));
        cWorkbook saved;
        QVERIFY(saved.Open(dir.filePath("elsewhere.xlsx")));
        QVERIFY(saved.SelectSheet(1));
        // The edit made before the failed save reached the second file.
        QCOMPARE(saved.Value(1, 1), QVariant("x"));
    }

    // --- the spreadsheet report of one record ---------------------------------------

    void recordReportCells()
    {
        QTemporaryDir dir;
        // The installation copy provides the templates; the report is written under the temporary
        // folder's reports subfolder, as the path check below shows.
        QVERIFY(TestSupport::UseInstallationCopy(dir));
        cMeasuredValuesModel table;
        // Moment equal to HighMoment: normal. A good moment with the angle above
        // HighAngle: deffect. Two rows: the template's third sample row is cleared.
        table.AddRow(0, Entry(20.25f, 45.0f, 0.0f), 2, 10.5, 20.25);
        // A moment of -15 appears as 15 in B26, the verdict is "deffect", the second moment 12.5
        // appears in D26, and an angle of 95 is above the high angle of 90.
        table.AddRow(1, Entry(-15.0f, 95.0f, 12.5f), 2, 10.5, 20.25);
        cRecordReportInput input = ReportInput(table);
        // Units 1 turns the unit texts in B24, E12 and E14 into "kgsm"; without it the template's
        // "Nm" stays.
        input.iUnits = 1;

        const cRecordReport::Result result = cRecordReport::Make(input);
        QCOMPARE(result.iOutcome, cRecordReport::eOutcome::Saved);
        QCOMPARE(result.iTitle, QString("report"));
        // The file name is the title followed by the timestamp in parentheses and ".xlsx".
        QCOMPARE(result.iFileName, QString("report(2025-03-04_05-06-07).xlsx"));
        QCOMPARE(result.iPath, dir.path() + "/reports/report(2025-03-04_05-06-07).xlsx");
        QCOMPARE(result.iMessage, "Report was saved with filename: " + result.iPath);
        QVERIFY(QFile::exists(result.iPath));

        cWorkbook book;
        QVERIFY(book.Open(result.iPath));
        QVERIFY(book.SelectSheet("report"));
        // Numbers are doubles, texts are strings, and an invalid QVariant means the cell must be
        // empty, as in row 27, the template's third sample row.
        const QVector<QPair<QString, QVariant>> expected = {
            {"B1", "2025.03.04"}, {"E1", "05:06:07"}, {"C2", "report"},
            {"A4", "Shop L0:"}, {"D4", "Ivan I. Petrov"}, {"A6", "Line L1:"}, {"D6", "Front wheel"},
            {"A8", "Station L2:"}, {"D8", "A12345678B"}, {"A10", "Joint L3:"}, {"D10", "Hub left side"},
            {"D12", 20.25}, {"D14", 10.5}, {"D16", 90.0}, {"D18", 30.0}, {"D20", 2.0}, {"D22", 12.0},
            {"D23", "PN-7"}, {"B24", "Moment Value, kgsm"}, {"E12", "kgsm"}, {"E14", "kgsm"},
            {"A25", 1.0}, {"B25", 20.25}, {"C25", "normal"}, {"D25", "-"}, {"E25", 45.0}, {"F25", "31.12.24 23:59:58"},
            {"A26", 2.0}, {"B26", 15.0}, {"C26", "deffect"}, {"D26", 12.5}, {"E26", 95.0}, {"F26", "31.12.24 23:59:58"},
            {"A27", QVariant()}, {"B27", QVariant()}, {"C27", QVariant()}, {"D27", QVariant()}, {"E27", QVariant()},
            {"A28", QVariant()}, {"D92", "Smith"}, {"F92", "(controller)"}, {"A24", "№"}};
        for (const auto& cell : expected) {
            int row = 0;
            int column = 0;
            QVERIFY(cCellRef::Parse(cell.first, row, column));
            // Comparing QVariants checks both type and value, so a number stored as text would
            // fail.
            QVERIFY2(book.Value(row, column) == cell.second,
                     qPrintable(cell.first + ": " + book.Value(row, column).toString()));
        }

        // Emptying rows 26 to 2024 adds no cells where the template has none.
        cXlsxPackage package;
        QVERIFY(package.Read(result.iPath));
        // Clearing the rows below the table wrote no cell A28.
        QVERIFY(!package.Part("xl/worksheets/sheet1.xml").contains("r=\"A28\""));
        // Keeping the sheet part under 20000 bytes shows that the clearing did not write empty
        // cells across the thousands of rows.
        QVERIFY(package.Part("xl/worksheets/sheet1.xml").size() < 20000);

        const QString python = PythonOrEmpty();
        if (python.isEmpty())
            QSKIP("python3 with openpyxl is not installed");
        QStringList refs;
        for (const auto& cell : expected)
            refs.append(cell.first);
        QString error;
        const QJsonObject read = OpenpyxlReader::Read(python, result.iPath, "report", refs, error);
        QVERIFY2(!read.isEmpty(), qPrintable(error));
        for (const auto& cell : expected) {
            const QJsonObject found = Cell(read, cell.first);
            // Each expected value maps to openpyxl's cell type: none for an invalid QVariant,
            // number for a double, text otherwise.
            const QString type = cell.second.isNull()                            ? "none"
                                 : cell.second.userType() == QMetaType::Double ? "number"
                                                                                : "text";
            QVERIFY2(found.value("type").toString() == type, qPrintable(cell.first + " is " + found.value("type").toString()));
            if (type == "number")
                QCOMPARE(found.value("value").toDouble(), cell.second.toDouble());
            else if (type == "text")
                QCOMPARE(found.value("value").toString(), cell.second.toString());
        }
        // The template's look is kept.
        QVERIFY(Cell(read, "A4").value("bold").toBool());
        // B25 keeps the template's "0.00" format after the value is written.
        QCOMPARE(Cell(read, "B25").value("format").toString(), QString("0.00"));
    }

    void recordReportWithoutAngleOrUnits()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::UseInstallationCopy(dir));
        cMeasuredValuesModel table;
        for (int i = 0; i < 3; ++i)
            table.AddRow(i, Entry(15.0f, 0, 0), 0, 10.5, 20.25);
        cRecordReportInput input = ReportInput(table);
        // Algorithm 0 turns the angle limits D16 and D18 and the row angles in column E into "-".
        input.iAlgorithm = 0;
        input.iProductNumberEnabled = false;
        // The slash, the colon and both quotes each become "_" in the file name, while C2 shows
        // the name unchanged.
        input.iReportName = "Line 3/left: \"night\"";
        const cRecordReport::Result result = cRecordReport::Make(input);
        QCOMPARE(result.iOutcome, cRecordReport::eOutcome::Saved);
        QCOMPARE(result.iFileName, QString("Line 3_left_ _night_(2025-03-04_05-06-07).xlsx"));
        cWorkbook book;
        QVERIFY(book.Open(result.iPath));
        QVERIFY(book.SelectSheet("report"));
        QCOMPARE(book.Value(2, 3), QVariant("Line 3/left: \"night\""));
        QCOMPARE(book.Value(16, 4), QVariant("-"));
        QCOMPARE(book.Value(18, 4), QVariant("-"));
        QCOMPARE(book.Value(25, 5), QVariant("-"));
        // Three rows fill A25 to A27, so A28 is empty.
        QCOMPARE(book.Value(27, 1), QVariant(3.0));
        QVERIFY(!book.Value(28, 1).isValid());
        // With the product number disabled, D23 stays empty.
        QVERIFY(!book.Value(23, 4).isValid());
        QCOMPARE(book.Value(24, 2), QVariant("Moment Value, Nm"));     // the template's own
        // Without units set, the template's own unit texts stay.
        QCOMPARE(book.Value(12, 5), QVariant("Nm"));
    }

    // A table that reaches the controller's row keeps every value: the name goes two
    // rows below the table.
    void recordReportLongTable()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::UseInstallationCopy(dir));
        cMeasuredValuesModel table;
        // The table starts at row 25, so the 68th entry (index 67, the only one with second moment
        // 3) lands on row 92, where the controller's name stands in the template.
        for (int i = 0; i < 70; ++i)
            table.AddRow(i, Entry(15.0f, 0, i == 67 ? 3.0f : 0.0f), 0, 10.5, 20.25);
        // 67 rows end at row 91, leaving the controller on row 92; 68 rows reach row 92, so the
        // controller moves two rows below, to 94.
        QCOMPARE(cRecordReport::ControllerRow(67), 92);
        QCOMPARE(cRecordReport::ControllerRow(68), 94);
        const cRecordReport::Result result = cRecordReport::Make(ReportInput(table));
        QCOMPARE(result.iOutcome, cRecordReport::eOutcome::Saved);
        cWorkbook book;
        QVERIFY(book.Open(result.iPath));
        QVERIFY(book.SelectSheet("report"));
        // Row 92 holds the 68th entry, not the signature.
        QCOMPARE(book.Value(92, 1), QVariant(68.0));
        QCOMPARE(book.Value(92, 4), QVariant(3.0));
        QCOMPARE(book.Value(94, 1), QVariant(70.0));
        // With 70 rows the table ends at row 94, so row 95 is the empty gap and the name is on row
        // 96.
        QVERIFY(!book.Value(95, 4).isValid());
        QCOMPARE(book.Value(96, 4), QVariant("Smith"));
        // The signature block moves whole: the name with its caption and look; the
        // table's rows where it stood look like every other row.
        QCOMPARE(book.Value(96, 6), QVariant("(controller)"));
        QCOMPARE(book.Value(92, 6), QVariant("31.12.24 23:59:58"));

        const QString python = PythonOrEmpty();
        if (python.isEmpty())
            QSKIP("python3 with openpyxl is not installed");
        QString error;
        const QJsonObject read = OpenpyxlReader::Read(python, result.iPath, "report", {"D91", "D92", "F92", "D96", "F96"}, error);
        QVERIFY2(!read.isEmpty(), qPrintable(error));
        // Bold moved with the name to D96, while D92 takes D91's number format and stays a number.
        QVERIFY(Cell(read, "D96").value("bold").toBool());
        QVERIFY(!Cell(read, "D92").value("bold").toBool());
        QCOMPARE(Cell(read, "D92").value("format").toString(), Cell(read, "D91").value("format").toString());
        QCOMPARE(Cell(read, "D92").value("type").toString(), QString("number"));
        QCOMPARE(Cell(read, "F96").value("value").toString(), QString("(controller)"));
    }

    // On paper a defect shows as on screen: a moment beyond its limits red or dark
    // yellow on grey, a negative value blue, the verdict "deffect" marked; numbers are
    // number cells (the angle with one decimal), the "-" markers texts.
    void recordReportMarksDefects()
    {
        // Every check here needs openpyxl, so the whole test is skipped without it.
        const QString python = PythonOrEmpty();
        if (python.isEmpty())
            QSKIP("python3 with openpyxl is not installed");
        QTemporaryDir dir;
        QVERIFY(TestSupport::UseInstallationCopy(dir));
        cMeasuredValuesModel table;
        table.AddRow(0, Entry(15.0f, 45.0f, 0.0f), 2, 10.5, 20.25);      // normal
        table.AddRow(1, Entry(25.0f, 45.0f, 0.0f), 2, 10.5, 20.25);      // above: red on grey
        table.AddRow(2, Entry(5.0f, 45.0f, 3.0f), 2, 10.5, 20.25);       // below: dark yellow on grey
        table.AddRow(3, Entry(-15.0f, 10.0f, 0.0f), 2, 10.5, 20.25);     // negative, angle below
        const cRecordReport::Result result = cRecordReport::Make(ReportInput(table));
        QCOMPARE(result.iOutcome, cRecordReport::eOutcome::Saved);
        QString error;
        // Each result line is the cell, its type letter, the font colour and the fill colour. The
        // last two lines give the sheet's declared dimension and the range its cells actually use.
        const QStringList looks = OpenpyxlReader::Looks(
            python, result.iPath, "report", {"B25", "C25", "D25", "E25", "B26", "C26", "B27", "C27", "D27", "B28", "E28"},
            error);
        QCOMPARE(looks, QStringList({"B25 n None None", "C25 s None None", "D25 s None None", "E25 n None None",
                                     "B26 n FFFF0000 FFC8C8C8", "C26 s FFFF0000 FFC8C8C8", "B27 n FF808000 FFC8C8C8",
                                     "C27 s FFFF0000 FFC8C8C8", "D27 n FF808000 FFC8C8C8", "B28 n FF0000FF None",
                                     "E28 n FF808000 FFC8C8C8", "dimension A1:F92", "computed A1:F92"}));
        const QJsonObject read = OpenpyxlReader::Read(python, result.iPath, "report", {"E25", "D25"}, error);
        // Angles use a format with one decimal, and the "-" markers stay texts.
        QCOMPARE(Cell(read, "E25").value("format").toString(), QString("0.0"));
        QCOMPARE(Cell(read, "D25").value("value").toString(), QString("-"));
    }

    // Every zip entry of a report and of the shipped templates unpacks as a readable
    // file, and each sheet declares the range its cells use.
    void packagesUnpackAndDeclareTheirRange()
    {
        const QString python = PythonOrEmpty();
        if (python.isEmpty())
            QSKIP("python3 with openpyxl is not installed");
        QTemporaryDir dir;
        QVERIFY(TestSupport::UseInstallationCopy(dir));
        cMeasuredValuesModel table;
        for (int i = 0; i < 3; ++i)
            table.AddRow(i, Entry(15.0f, 0, 0), 0, 10.5, 20.25);
        const cRecordReport::Result result = cRecordReport::Make(ReportInput(table));
        QCOMPARE(result.iOutcome, cRecordReport::eOutcome::Saved);
        // Three packages are checked: the new report, the template it was made from, and the
        // installation copy's templates/Excel/report.xlsx.
        for (const QString& path : {result.iPath, cRecordReport::TemplatePath(), dir.filePath("templates/Excel/report.xlsx")}) {
            QProcess process;
            // Prints each entry's name and its Unix permission bits, taken from the high 16 bits
            // of external_attr, in octal.
            process.start(python, {"-c", "import sys, zipfile\n"
                                         "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                                         "    print(i.filename, oct((i.external_attr >> 16) & 0o777))\n",
                                   path});
            QVERIFY(process.waitForFinished(60000));
            const QStringList entries = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            // Every package must have at least five entries.
            QVERIFY(entries.size() >= 5);
            for (const QString& entry : entries)
                QVERIFY2(entry.endsWith(" 0o644"), qPrintable(path + ": " + entry));
            QString error;
            // With no cells asked for, only the dimension and computed lines come back.
            const QStringList looks = OpenpyxlReader::Looks(python, path, "#1", {}, error);
            QCOMPARE(looks.size(), 2);
            // The labels are cut off, so the declared range and the used range are compared
            // directly.
            QCOMPARE(looks.at(0).mid(QString("dimension").size()), looks.at(1).mid(QString("computed").size()));
        }
    }

    void recordReportRefusals()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::UseInstallationCopy(dir));
        cMeasuredValuesModel table;
        // An empty table is refused before any template is touched.
        cRecordReport::Result result = cRecordReport::Make(ReportInput(table));
        QCOMPARE(result.iOutcome, cRecordReport::eOutcome::EmptyTable);
        QCOMPARE(result.iMessage, QString("Empty Report can't be save!"));

        table.AddRow(0, Entry(15.0f, 0, 0), 0, 10.5, 20.25);
        // A template without the sheet "report": a clear message, no report.
        QVERIFY(QFile::remove(cRecordReport::TemplatePath()));
        QVERIFY(QFile::copy(dir.filePath("templates/Excel/report.xlsx"), cRecordReport::TemplatePath()));
        result = cRecordReport::Make(ReportInput(table));
        QCOMPARE(result.iOutcome, cRecordReport::eOutcome::Failed);
        QVERIFY2(result.iMessage.contains("no sheet \"report\""), qPrintable(result.iMessage));

        QVERIFY(QFile::remove(cRecordReport::TemplatePath()));
        // With no template file, the outcome is TemplateMissing.
        result = cRecordReport::Make(ReportInput(table));
        QCOMPARE(result.iOutcome, cRecordReport::eOutcome::TemplateMissing);
        QCOMPARE(result.iMessage, QString("Warning! Excel Template NOT found!"));
        // None of the refused attempts left a file in the reports folder.
        QVERIFY(QDir(dir.filePath("reports")).entryList(QDir::Files).isEmpty());
    }
};

// Runs the tests with a core application only, with no GUI.
QTEST_GUILESS_MAIN(tst_workbook)
#include "tst_workbook.moc"
