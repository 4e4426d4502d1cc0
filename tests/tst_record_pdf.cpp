// The PDF report of records, read as a user would check it: pdftotext finds the header,
// the values and the verdicts, and pdftoppm renders every page; a long record continues
// on further pages, each numbered "Page n of m".

#include "records/cRecordFile.h"
#include "reports/cRecordPdf.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// Builds a record with moment limits 80 to 90 and angle limits 30 to 60. It adds one entry per
// moment, each at angle 45, with a fixed date and time whose second is the index modulo 60. For
// example, entry 5 is stamped 10:20:05, which the report prints as "13.12.2026 10:20:05".
cRecordFile Record(const QString& aOperationNumber, quint8 aAlgorithm, const QVector<float>& aMoments)
{
    cRecordFile record;
    record.iHeader = RecordHeader::NewRecord(aOperationNumber, aAlgorithm, 1, 2, 3);
    record.iHeader.iLowMoment = 80;
    record.iHeader.iHighMoment = 90;
    record.iHeader.iLowAngle = 30;
    record.iHeader.iHighAngle = 60;
    record.iHeader.iBoltCount = quint16(aMoments.size() + 2);      // two bolts not yet measured
    // Thirty moments give 32 bolts and 30 measured, which the report is expected to print as "30
    // of 32".
    record.iHeader.iMeasuredCount = quint16(aMoments.size());
    for (int i = 0; i < aMoments.size(); ++i) {
        MeasureEntry entry;
        entry.iMoment = aMoments.at(i);
        entry.iAngle = 45.0f;
        entry.iYear = 26;
        entry.iMonth = 12;
        entry.iDay = 13;
        entry.iHour = 10;
        entry.iMinute = 20;
        entry.iSecond = i % 60;
        record.iEntries.append(entry);
    }
    return record;
}

// Starts the program, waits up to 60 seconds and returns its standard output decoded as UTF-8. The
// exit code is written only when a pointer is given, and a run that did not end normally reports
// -1.
QString Run(const QString& aProgram, const QStringList& aArguments, int* aExitCode = nullptr)
{
    QProcess process;
    process.start(aProgram, aArguments);
    process.waitForFinished(60000);
    if (aExitCode)
        *aExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class tst_record_pdf : public QObject
{
    Q_OBJECT

private slots:
    // Rows sit on each page boundary, so an off-by-one in PageCount shows in exactly one row.
    void pageCount_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("pages");
        // An empty record still takes one page.
        QTest::newRow("none") << 0 << 1;
        QTest::newRow("first page full") << cRecordPdf::FIRST_PAGE_ROWS << 1;
        QTest::newRow("one more") << cRecordPdf::FIRST_PAGE_ROWS + 1 << 2;
        QTest::newRow("second page full") << cRecordPdf::FIRST_PAGE_ROWS + cRecordPdf::NEXT_PAGE_ROWS << 2;
        QTest::newRow("third page") << cRecordPdf::FIRST_PAGE_ROWS + cRecordPdf::NEXT_PAGE_ROWS + 1 << 3;
    }
    // Checks only the arithmetic of pages, with no PDF written.
    void pageCount()
    {
        QFETCH(int, entries);
        QFETCH(int, pages);
        QCOMPARE(cRecordPdf::PageCount(entries), pages);
    }

    // Writes one report holding a two-page record and a one-page record, then checks it in three
    // ways: its text through pdftotext, its page breaks through the form feeds between pages, and
    // its pixels through pdftoppm.
    void valuesPagesAndRendering()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
        // Without the poppler tools the test is skipped instead of failing.
        if (pdftotext.isEmpty() || pdftoppm.isEmpty())
            QSKIP("poppler-utils (pdftotext, pdftoppm) is not installed");
        QTemporaryDir dir;
        cRecordPdf::Input input;
        input.iKeyName = "KEY-0042";
        input.iTexts.SetOperator(1, "Ivan", "I.", "Petrov");
        input.iTexts.SetWheel(2, "Wheel R19.5 front left");
        input.iTexts.SetAssembly(3, "Hub", "left", "side");
        // A comma as decimal separator, which is why the expected texts read "80,00" and "93,25".
        input.iNumbers = cNumberText(",");
        input.iController = "Smith";
        // A fixed clock makes the report's date "2026.12.13" known in advance.
        input.iNow = cDateTimeTexts::FromDateTime(QDateTime(QDate(2026, 12, 13), QTime(11, 22, 33)));
        // A long record of angle control (two pages) with one moment above, one below
        // its limits and a negative one; a short record (one page).
        QVector<float> moments;
        for (int i = 0; i < 30; ++i)
            moments << 85.0f + float(i % 5) * 0.5f;
        moments[3] = 93.25f;
        moments[7] = 71.5f;
        // The expected texts include "86,75" and the counts "28 OK, 2 NG". Both hold only if this
        // negative moment is judged by its magnitude, which lies inside the limits.
        moments[9] = -86.75f;
        // The short record has two moments inside 80 to 90 and four bolts, hence "2 OK, 0 NG".
        input.iRecords = {{"record_long", Record("OP-1", 2, moments)}, {"record_short", Record("OP-2", 0, {84.0f, 88.5f})}};
        // The "out" subdirectory does not exist yet, so this check passes only if Write creates
        // it.
        const QString path = dir.filePath("out/report.pdf");
        QString error;
        // On failure the message shows the error text that Write filled in.
        QVERIFY2(cRecordPdf::Write(path, input, error), qPrintable(error));

        int exitCode = -1;
        // The "-" argument sends the text to standard output for Run to capture. The -layout
        // option keeps each table row on one line, which the NG-row pattern below relies on.
        const QString text = Run(pdftotext, {"-layout", path, "-"}, &exitCode);
        QCOMPARE(exitCode, 0);
        for (const char* expected : {"Tightening report", "KEY-0042", "Ivan I. Petrov", "Wheel R19.5 front left",
                                     "Hub left side", "OP-1", "OP-2", "80,00 – 90,00 Nm", "30,0 – 60,0", "93,25",
                                     "71,50", "86,75", "45,0", "13.12.2026 10:20:05", "30 of 32", "28 OK, 2 NG",
                                     "2 OK, 0 NG", "Smith", "(sign)", "Page 1 of 3", "Page 2 of 3", "Page 3 of 3",
                                     "2026.12.13"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // Each page breaks where it should: the second page holds the long record's last rows and
        // its signature, the third the short record.
        const QStringList pages = text.split('\f');
        // pdftotext ends each page with a form feed, so three pages give at least three pieces.
        QVERIFY(pages.size() >= 3);
        // The controller's signature must not appear before the long record's last rows.
        QVERIFY(pages.at(0).contains("Page 1 of 3") && !pages.at(0).contains("Smith"));
        // The long record's last entry, index 29, is stamped 10:20:29, so finding it on page 2
        // shows the rows continue there together with the signature.
        QVERIFY(pages.at(1).contains("Page 2 of 3") && pages.at(1).contains("Smith") && pages.at(1).contains("13.12.2026 10:20:29"));
        QVERIFY(pages.at(2).contains("OP-2") && pages.at(2).contains("88,50"));
        // The pattern matches a table row: a number, a date as dd.mm.yyyy, and NG at the end of
        // the line. Two such rows on page 1 should be the entries replaced by 93.25 and 71.5.
        const QStringList ngRows = pages.at(0).split('\n').filter(QRegularExpression("^\\s*\\d+\\s+\\d\\d\\.\\d\\d\\.\\d{4} .*\\bNG\\s*$"));
        QCOMPARE(ngRows.size(), 2);

        // Every page renders; the rendering has the verdict colours (a red of a value
        // above its limit on the grey of a marked cell).
        Run(pdftoppm, {"-r", "40", "-png", path, dir.filePath("page")}, &exitCode);
        QCOMPARE(exitCode, 0);
        // Sorted by name, so the first image is the first page.
        const QStringList images = QDir(dir.path()).entryList({"page*.png"}, QDir::Files, QDir::Name);
        QCOMPARE(images.size(), 3);
        QImage first(dir.filePath(images.first()));
        QVERIFY(!first.isNull());
        // A width below the height means a portrait page.
        QCOMPARE(first.width() < first.height(), true);     // A4 upright
        int reddish = 0;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x) {
                const QColor c = first.pixelColor(x, y);
                // Counts pixels that are strongly red and weak in green and blue; a single one is
                // enough to pass.
                reddish += c.red() > 180 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
            }
        QVERIFY(reddish > 0);
        // When KEYDESK_KEEP_REPORTS names a directory, the PDF is kept there to be looked at by
        // eye.
        const QString keep = qEnvironmentVariable("KEYDESK_KEEP_REPORTS");
        if (!keep.isEmpty()) {
            QDir().mkpath(keep);
            // QFile::copy does not overwrite, so the previous copy is removed first.
            QFile::remove(keep + "/report.pdf");
            QFile::copy(path, keep + "/report.pdf");
        }
    }

    // With the interface in Russian the document is Russian, Cyrillic text included.
    void followsTheInterfaceLanguage()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("poppler-utils (pdftotext) is not installed");
        QTranslator translator;
        // KEYDESK_BIN_DIR is a macro naming the directory where the compiled Russian translation
        // lies.
        QVERIFY(translator.load(QStringLiteral(KEYDESK_BIN_DIR "/language_ru")));
        QCoreApplication::installTranslator(&translator);
        QTemporaryDir dir;
        cRecordPdf::Input input;
        input.iTexts.SetOperator(1, "Иван", "И.", "Петров");
        input.iRecords = {{"record_ru", Record("OP-3", 2, {85.0f, 95.5f})}};
        const QString path = dir.filePath("ru.pdf");
        QString error;
        const bool written = cRecordPdf::Write(path, input, error);
        // The translator is removed before any check can return early, so the tests after this one
        // run untranslated.
        QCoreApplication::removeTranslator(&translator);
        QVERIFY2(written, qPrintable(error));
        const QString text = Run(pdftotext, {path, "-"});
        // input.iNumbers is left at its default here, and the check expects "95.50" with a point.
        // Moment 85.0 lies inside 80 to 90 and 95.5 above it, hence "1 OK, 1 NG".
        for (const char* expected : {"Протокол затяжки", "Иван И. Петров", "Страница 1 из 1", "95.50", "Н·м", "1 OK, 1 NG"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        const QString keep = qEnvironmentVariable("KEYDESK_KEEP_REPORTS");
        if (!keep.isEmpty()) {
            QFile::remove(keep + "/report_ru.pdf");
            QFile::copy(path, keep + "/report_ru.pdf");
        }
    }

    // An input without records must make Write fail, fill the error text and create no file.
    void nothingToWrite()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!cRecordPdf::Write(dir.filePath("x.pdf"), cRecordPdf::Input(), error));
        QVERIFY(!error.isEmpty());
        // Fails if Write left a partial file behind.
        QVERIFY(!QFile::exists(dir.filePath("x.pdf")));
        // FileName appends ".pdf" only when the name lacks it, and the next check shows the match
        // ignores case.
        QCOMPARE(cRecordPdf::FileName("a"), QString("a.pdf"));
        QCOMPARE(cRecordPdf::FileName("a.PDF"), QString("a.PDF"));
    }
};

QTEST_MAIN(tst_record_pdf)
#include "tst_record_pdf.moc"
