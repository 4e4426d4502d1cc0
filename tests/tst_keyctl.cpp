// keyctl against keysim: every command as a separate process, over the pseudo-terminal
// and over UDP loopback, with its output compared with what the key holds and with what
// the desktop's own classes make of the same files; and the exit status of each failure.

#include "app/cConfigFiles.h"
#include "keysim/cKeyState.h"
#include "keysim/cKeysimApp.h"
#include "records/cRecordFile.h"
#include "records/cTemplateJson.h"
#include "records/cTemplates.h"
#include "reports/cCsvReport.h"
#include "reports/cNumberText.h"
#include "reports/cResultsModel.h"
#include "tests/OpenpyxlReader.h"
#include "tests/support/TestSupport.h"
#include "tests/support/cKeysimProcess.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QVector>
#include <QtTest>

namespace {

const int EXIT_USAGE = 2;
const int EXIT_NO_KEY = 3;
const int EXIT_TRANSFER = 4;
const int EXIT_BAD_INPUT = 5;

QString KeyctlPath() { return TestSupport::BinDir() + QStringLiteral("/keyctl"); }

QByteArray ReadAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

bool WriteAll(const QString& aPath, const QByteArray& aBytes)
{
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(aBytes) == aBytes.size();
}

QMap<QString, QByteArray> Files(const QString& aFolder, const QStringList& aOnly = QStringList())
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(aFolder).entryList(QDir::Files, QDir::Name))
        if (aOnly.isEmpty() || aOnly.contains(name))
            files.insert(name, ReadAll(aFolder + "/" + name));
    return files;
}

struct cRun
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

cRun Keyctl(const QStringList& aArguments, int aTimeoutMs = 60000)
{
    QProcess process;
    process.start(KeyctlPath(), aArguments);
    cRun run;
    if (!process.waitForFinished(aTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.err = "keyctl did not finish";
        return run;
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// A record file made here byte by byte, as the key stores it (not with the record classes
// under test): header of 100 bytes, entries of 28, little-endian, check bytes CRC-8 with
// the reflected polynomial 0x8C computed bit by bit.
struct cHandMadeRecord
{
    struct Entry
    {
        float moment, secondMoment, angle;
        int year, month, day, hour, minute, second;
    };

    static quint8 Crc8(const QByteArray& aBytes)
    {
        quint8 crc = 0;
        for (const char byte : aBytes) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1) ? quint8((crc >> 1) ^ 0x8C) : quint8(crc >> 1);
        }
        return crc;
    }
    static void PutWord(QByteArray& aBytes, int aOffset, int aValue)
    {
        aBytes[aOffset] = char(aValue & 0xFF);
        aBytes[aOffset + 1] = char((aValue >> 8) & 0xFF);
    }
    static void PutReal(QByteArray& aBytes, int aOffset, float aValue)
    {
        QByteArray four;
        QDataStream stream(&four, QIODevice::WriteOnly);
        stream.setByteOrder(QDataStream::LittleEndian);
        stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
        stream << aValue;
        aBytes.replace(aOffset, 4, four);
    }
    static QByteArray Bytes(const QByteArray& aProduct, const QByteArray& aOperation, int aAlgorithm, int aBolts,
                            float aLowMoment, float aHighMoment, float aLowAngle, float aHighAngle,
                            const QVector<Entry>& aEntries)
    {
        QByteArray header(100, '\0');
        header.replace(0, aProduct.size(), aProduct);
        header.replace(21, aOperation.size(), aOperation);
        header[34] = char(aAlgorithm);
        header[35] = 0;   // operator, wheel and assembly indexes: 0, 1, 2
        header[36] = 1;
        header[37] = 2;
        PutWord(header, 44, aEntries.size());
        PutWord(header, 46, aBolts);
        PutReal(header, 52, aLowMoment);
        PutReal(header, 56, aHighMoment);
        PutReal(header, 64, aLowAngle);
        PutReal(header, 68, aHighAngle);
        header[48] = char(Crc8(header));
        QByteArray file = header;
        for (const Entry& e : aEntries) {
            QByteArray entry(28, '\0');
            PutReal(entry, 0, e.moment);
            PutReal(entry, 4, e.secondMoment);
            PutReal(entry, 8, e.angle);
            PutWord(entry, 12, e.year - 2000);
            entry[14] = char(e.month);
            entry[15] = char(e.day);
            entry[16] = char(e.hour);
            entry[17] = char(e.minute);
            entry[18] = char(e.second);
            entry[24] = char(Crc8(entry));
            file += entry;
        }
        return file;
    }
};

quint16 FreeUdpPort()
{
    QUdpSocket socket;
    socket.bind(QHostAddress(QHostAddress::LocalHost), quint16(0));
    return socket.localPort();
}

// keysim on a pseudo-terminal (a symlink in the scratch folder) with its file system.
struct cSerialKey
{
    explicit cSerialKey(int aRecords, const QStringList& aMore = QStringList())
    {
        root = dir.path() + "/key";
        tty = dir.path() + "/tty";
        ok = sim.Launch(QStringList{"--root", root, "--records", QString::number(aRecords), "--tty-link", tty} + aMore);
    }
    QStringList Link() const { return {"--port", tty, "--timeout", "10"}; }

    QTemporaryDir dir;
    cKeysimProcess sim;
    QString root;
    QString tty;
    bool ok = false;
};

} // namespace

class tst_keyctl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(KeyctlPath()), "keyctl is not built");
        QVERIFY2(QFile::exists(TestSupport::KeysimPath()), "keysim is not built");
    }

    void failuresHaveTheirOwnExitStatus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::newRow("no command") << QStringList{} << EXIT_USAGE;
        QTest::newRow("unknown command") << QStringList{"fetch"} << EXIT_USAGE;
        QTest::newRow("unknown option") << QStringList{"status", "--fast"} << EXIT_USAGE;
        QTest::newRow("pull without DIR") << QStringList{"pull"} << EXIT_USAGE;
        QTest::newRow("report without --csv") << QStringList{"report"} << EXIT_USAGE;
        QTest::newRow("templates without sub-command") << QStringList{"templates", "x"} << EXIT_USAGE;
        QTest::newRow("--port with --wifi") << QStringList{"status", "--port", "/x", "--wifi"} << EXIT_USAGE;
        QTest::newRow("bad timeout") << QStringList{"status", "--timeout", "soon"} << EXIT_USAGE;
        QTest::newRow("no such port") << QStringList{"status", "--port", "/nonexistent/keyctl-tty"} << EXIT_NO_KEY;
        QTest::newRow("no Wi-Fi key") << QStringList{"pull", "@DIR@/out", "--wifi", "--pc-port", "@PORT@", "--timeout", "1"}
                                      << EXIT_NO_KEY;
        QTest::newRow("missing calibration file")
            << QStringList{"calibration", "load", "@DIR@/none.clb", "--port", "/nonexistent"} << EXIT_BAD_INPUT;
        QTest::newRow("calibration file not JSON")
            << QStringList{"calibration", "load", "@DIR@/text.clb", "--port", "/nonexistent"} << EXIT_BAD_INPUT;
        QTest::newRow("calibration file without calibration")
            << QStringList{"calibration", "load", "@DIR@/empty.clb", "--port", "/nonexistent"} << EXIT_BAD_INPUT;
        QTest::newRow("calibration file lacking members")
            << QStringList{"calibration", "load", "@DIR@/partial.clb", "--port", "/nonexistent"} << EXIT_BAD_INPUT;
        QTest::newRow("restore from empty folder") << QStringList{"restore", "@DIR@", "--port", "/nonexistent"}
                                                   << EXIT_BAD_INPUT;
        QTest::newRow("templates import from a file")
            << QStringList{"templates", "import", "@DIR@/text.clb", "--port", "/nonexistent"} << EXIT_BAD_INPUT;
        QTest::newRow("unsafe record name")
            << QStringList{"report", "--csv", "@DIR@/r.csv", "--record", "../x", "--port", "/nonexistent"}
            << EXIT_BAD_INPUT;
    }
    void failuresHaveTheirOwnExitStatus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QTemporaryDir dir;
        QVERIFY(WriteAll(dir.path() + "/text.clb", "not a calibration\n"));
        QVERIFY(WriteAll(dir.path() + "/empty.clb", "{}\n"));
        QVERIFY(WriteAll(dir.path() + "/partial.clb", "{\"nm\":250,\"right\":60000}\n"));
        arguments.replaceInStrings("@DIR@", dir.path());
        arguments.replaceInStrings("@PORT@", QString::number(FreeUdpPort()));
        const cRun run = Keyctl(arguments);
        QCOMPARE(run.code, code);
        QVERIFY(run.out.isEmpty());
        // One clear line on standard error.
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY2(run.err.startsWith("keyctl: "), run.err.constData());
        QVERIFY(dir.isValid() && !QFile::exists(dir.path() + "/out"));
    }

    void everyCommandHasHelp()
    {
        for (const char* command : {"", "status", "pull", "report", "backup", "restore", "templates", "calibration"}) {
            const QString name = QString::fromLatin1(command);
            const cRun run = Keyctl(name.isEmpty() ? QStringList{"--help"} : QStringList{name, "--help"});
            QCOMPARE(run.code, 0);
            QVERIFY2(run.out.startsWith("Usage: keyctl " + name.toUtf8()), run.out.constData());
            QVERIFY(run.out.contains("Exit status"));
        }
    }

    void statusAndPullOverThePseudoTerminal()
    {
        cSerialKey key(4);
        QVERIFY(key.ok);
        const cRun status = Keyctl(QStringList{"status"} + key.Link());
        QCOMPARE(status.code, 0);
        const QStringList lines = QString::fromUtf8(status.out).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.contains("Key name: keysim"), status.out.constData());
        QVERIFY(lines.contains("Firmware version: 123"));
        QVERIFY(lines.contains("Serial number: KS000001"));
        QVERIFY(lines.contains("Battery level: 5"));
        QVERIFY(lines.contains("Wi-Fi level: 3"));
        QVERIFY(lines.contains("Records: 4"));

        // A pull into a folder that holds an older copy replaces it; run twice, it stays exact.
        const QString out = key.dir.path() + "/archive";
        QVERIFY(QDir().mkpath(out + "/dbsett"));
        const QString first = Files(key.root + "/dbsett").firstKey();
        QVERIFY(WriteAll(out + "/dbsett/" + first, "stale"));
        for (int round = 0; round < 2; ++round) {
            const cRun pull = Keyctl(QStringList{"pull", out} + key.Link());
            QCOMPARE(pull.code, 0);
            QVERIFY(pull.out.isEmpty());
            QVERIFY2(pull.err.contains(" files, "), pull.err.constData());   // progress
            QCOMPARE(Files(out + "/dbsett"), Files(key.root + "/dbsett"));
            QCOMPARE(Files(out + "/templates"), Files(key.root + "/templates"));
        }
    }

    // A link that goes away in the middle of a pull (keysim unplugs instead of answering
    // the read that continues a file, half-way through the blocks) fails with the transfer
    // status and leaves no partial file; the next run completes the mirror.
    void pullCutShortResumesOnTheNextRun()
    {
        cSerialKey key(40, {"--unplug-for", "2"});
        QVERIFY(key.ok);
        int blocks = 0;
        for (const char* directory : {"dbsett", "templates"})
            for (const QByteArray& content : Files(key.root + "/" + directory))
                blocks += qMax(1, (content.size() + 511) / 512);
        QVERIFY(key.sim.Command(QStringLiteral("unplug-after-blocks %1").arg(blocks / 2)));
        QVERIFY(key.sim.Sync());
        const QString out = key.dir.path() + "/archive";
        const cRun pull = Keyctl(QStringList{"pull", out} + key.Link());
        QString cut;
        QVERIFY(key.sim.WaitForLine(QLatin1String(cKeysimApp::CUT_LINE), 1000, &cut));
        QVERIFY2(cut.section(' ', 1).toUInt() > 0, qPrintable(cut));   // in the middle of a file
        QCOMPARE(pull.code, EXIT_TRANSFER);
        QVERIFY2(pull.err.contains("transfer failed"), pull.err.constData());
        const QMap<QString, QByteArray> partial = Files(out + "/dbsett");
        const QMap<QString, QByteArray> keyFiles = Files(key.root + "/dbsett");
        for (auto it = partial.cbegin(); it != partial.cend(); ++it)
            QCOMPARE(it.value(), keyFiles.value(it.key()));
        QVERIFY(!key.sim.WaitForTty(10000).isEmpty());
        const cRun again = Keyctl(QStringList{"pull", out} + key.Link());
        QCOMPARE(again.code, 0);
        QCOMPARE(Files(out + "/dbsett"), keyFiles);
        QCOMPARE(Files(out + "/templates"), Files(key.root + "/templates"));
    }

    // A serial line that loses frames: the transmit queue sends a file request twice and
    // then moves on; the file exchange has to send it again, and must not wait for a queue
    // that waits for nothing. With this seed (and 3 % of the frames lost each way) the queue
    // gives file requests up more than once in the pull; the pull completes, exactly.
    void pullCompletesWhenTheSerialQueueGivesARequestUp()
    {
        cSerialKey key(60, {"--drop", "0.03", "--seed", "1"});
        QVERIFY(key.ok);
        const QString out = key.dir.path() + "/archive";
        const cRun pull = Keyctl(QStringList{"pull", out, "--verbose"} + key.Link());
        QVERIFY2(pull.code == 0, pull.err.right(2000).constData());
        // The second time-out of a file packet (type 49) is the serial queue giving it up.
        QVERIFY2(pull.err.contains(" *** Error: Queue timer 2 CMD: 49 MAC USB"),
                 "the seed no longer makes the queue give a file request up");
        QCOMPARE(Files(out + "/dbsett"), Files(key.root + "/dbsett"));
        QCOMPARE(Files(out + "/templates"), Files(key.root + "/templates"));
    }

    void reportMatchesTheDesktopsCsv()
    {
        cSerialKey key(5);
        QVERIFY(key.ok);
        const QStringList all = Files(key.root + "/dbsett").keys();
        const QStringList chosen = {all.at(3), all.at(1)};
        const QString csv = key.dir.path() + "/chosen.csv";
        const cRun run = Keyctl(QStringList{"report", "--csv", csv, "--record", chosen.at(0), "--record",
                                            chosen.at(1), "--controller", "Q. Inspector"}
                                + key.Link());
        QCOMPARE(run.code, 0);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(ReadAll(csv), ExpectedCsv(key.root, chosen, "Q. Inspector"));
        QVERIFY(ReadAll(csv).contains("OK"));

        const QString allCsv = key.dir.path() + "/all.csv";
        QCOMPARE(Keyctl(QStringList{"report", "--csv", allCsv} + key.Link()).code, 0);
        QCOMPARE(ReadAll(allCsv), ExpectedCsv(key.root, all, QString()));

        const cRun missing =
            Keyctl(QStringList{"report", "--csv", key.dir.path() + "/x.csv", "--record", "0000NOTHERE"} + key.Link());
        QCOMPARE(missing.code, EXIT_BAD_INPUT);
        QVERIFY(!QFile::exists(key.dir.path() + "/x.csv"));
    }

    // One record made by hand (a product number with a separator and quotes; one bolt
    // within its limits, one outside them with a negative moment and a second moment) and
    // two template lists made by hand (a wheel name with a separator and a quote): its CSV
    // report, written out below and checked by hand field by field, byte for byte, and the
    // rows of its spreadsheet copy (the installation's column settings) read by openpyxl.
    // The level columns are keysim's menu levels (three active: operator, wheel, operation).
    void reportOfAHandMadeRecordIsPinned()
    {
        QTemporaryDir dir;
        const QString root = dir.path() + "/key";
        const QString name = "0001A1B202";   // operator 0, wheel 1, operation A1B2, assembly 2
        QVERIFY(QDir().mkpath(root + "/dbsett"));
        QVERIFY(QDir().mkpath(root + "/templates"));
        QByteArray operators(10 * 95, '\0');   // Text1, Text2, Text3 of 31 bytes, IsEnable, index
        QByteArray wheels(50 * 103, '\0');     // Text of 101 bytes, IsEnable, index
        for (int i = 0; i < 10; ++i)
            operators[i * 95 + 94] = char(i);
        for (int i = 0; i < 50; ++i)
            wheels[i * 103 + 102] = char(i);
        operators.replace(0, 5, "Smith");
        operators.replace(31, 4, "Anna");
        operators[93] = 1;
        const QByteArray wheel = "Wheel; 22.5\" rear";
        wheels.replace(103, wheel.size(), wheel);
        wheels[103 + 101] = 1;
        QVERIFY(WriteAll(root + "/templates/FioTypes", operators));
        QVERIFY(WriteAll(root + "/templates/WheelTypes", wheels));
        QVERIFY(WriteAll(root + "/dbsett/" + name,
                         cHandMadeRecord::Bytes("P;7 \"x\"", "A1B2", 2, 3, 10, 20, 30, 60,
                                                {{15.5f, 0, 45, 2024, 3, 5, 6, 7, 8},
                                                 {-22.25f, 1.5f, 12.5f, 2024, 12, 31, 23, 59, 1}})));
        cKeysimProcess sim;
        QVERIFY(sim.Launch({"--root", root, "--records", "0", "--tty-link", dir.path() + "/tty"}));
        const QString csv = dir.path() + "/pinned.csv";
        const QString xlsx = dir.path() + "/pinned.xlsx";
        const cRun run = Keyctl(QStringList{"report", "--csv", csv, "--xlsx", xlsx, "--record", name, "--controller",
                                            "Li; \"Wu\""}
                                + QStringList{"--port", dir.path() + "/tty", "--timeout", "10"});
        QVERIFY2(run.code == 0, run.err.constData());
        QCOMPARE(ReadAll(csv), QByteArray(PINNED_CSV));

        const QString python = OpenpyxlReader::Python();
        QVERIFY2(!python.isEmpty(), "python3 with openpyxl is not installed (scripts/setup.sh installs it)");
        QString error;
        const QStringList refs = {"A4", "B4", "C4", "D4", "E4", "F4", "G4", "H4", "I4", "J4", "K4",
                                  "A5", "B5", "G5", "I5", "J5", "A6", "B6"};
        const QJsonObject read = OpenpyxlReader::Read(python, xlsx, "#1", refs, error);
        QVERIFY2(!read.isEmpty(), qPrintable(error));
        const QJsonObject cells = read.value("cells").toObject();
        // Column 1 numbers the rows; the others take the results columns the settings
        // name, each under its heading (Date and time, Operator, Wheel, Operation number,
        // Assembly unit, Bolt, Moment range, Moment, Angle, Result): the assembly unit's
        // level is not in use, so its column stays empty; numbers are number cells.
        const QVector<QPair<QString, QJsonValue>> expected = {
            {"A4", 1}, {"B4", "05.03.2024 06:07:08"}, {"C4", "Smith Anna "}, {"D4", "Wheel; 22.5\" rear"},
            {"E4", "A1B2"}, {"F4", ""}, {"G4", 1}, {"H4", "10.00-20.00"}, {"I4", 15.5},
            {"J4", 45}, {"K4", "OK"},
            {"A5", 2}, {"B5", "31.12.2024 23:59:01"}, {"G5", 2}, {"I5", 22.25}, {"J5", 12.5},
            {"A6", ""}, {"B6", ""}};
        for (const auto& cell : expected) {
            const QJsonObject got = cells.value(cell.first).toObject();
            const QString type = cell.second.isDouble() ? "number" : cell.second.toString().isEmpty() ? "none" : "text";
            QVERIFY2(got.value("type").toString() == type && got.value("value") == cell.second,
                     qPrintable(cell.first + ": " + QJsonDocument(got).toJson(QJsonDocument::Compact)));
        }
    }

    // The PDF report of chosen records: every record's name, the key's name and the
    // controller are in its text, one page or more per record.
    void reportAsPdf()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("poppler-utils (pdftotext) is not installed");
        cSerialKey key(3);
        QVERIFY(key.ok);
        const QStringList all = Files(key.root + "/dbsett").keys();
        const QString pdf = key.dir.path() + "/records.pdf";
        const cRun run = Keyctl(QStringList{"report", "--pdf", pdf, "--record", all.at(0), "--record", all.at(2),
                                            "--controller", "Q. Inspector"}
                                + key.Link());
        QCOMPARE(run.code, 0);
        QProcess process;
        process.start(pdftotext, {pdf, "-"});
        QVERIFY(process.waitForFinished(60000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(text.contains("Record " + all.at(0)) && text.contains("Record " + all.at(2)), qPrintable(text));
        QVERIFY(!text.contains("Record " + all.at(1)));
        QVERIFY(text.contains("Q. Inspector"));
        QVERIFY(text.contains("Page 1 of "));
        QCOMPARE(Keyctl(QStringList{"report", "--xlsx", key.dir.path() + "/x.xlsx"} + key.Link()).code, EXIT_USAGE);
    }

    void backupToAFreshKeyAndPullBack()
    {
        cSerialKey original(6);
        QVERIFY(original.ok);
        QVERIFY(original.sim.Command("tighten 41.5 12"));
        QVERIFY(original.sim.WaitForLine("keysim: tightened", 5000));
        const QString backup = original.dir.path() + "/backup";
        QCOMPARE(Keyctl(QStringList{"backup", backup} + original.Link()).code, 0);
        QCOMPARE(Files(backup + "/dbsett"), Files(original.root + "/dbsett"));

        cSerialKey fresh(0);
        QVERIFY(fresh.ok);
        const cRun restore = Keyctl(QStringList{"restore", backup} + fresh.Link());
        QVERIFY2(restore.code == 0, restore.err.constData());
        const QString pulled = fresh.dir.path() + "/pulled";
        QCOMPARE(Keyctl(QStringList{"pull", pulled} + fresh.Link()).code, 0);
        QCOMPARE(Files(pulled + "/dbsett"), Files(original.root + "/dbsett"));
        const QStringList lists = {"FioTypes", "WheelTypes", "UzelTypes"};
        QCOMPARE(Files(pulled + "/templates", lists), Files(original.root + "/templates", lists));
    }

    void templatesExportAndImport()
    {
        cSerialKey key(1);
        QVERIFY(key.ok);
        const QString json = key.dir.path() + "/json";
        QCOMPARE(Keyctl(QStringList{"templates", "export", json} + key.Link()).code, 0);
        cTemplates onKey;
        QCOMPARE(onKey.LoadFromFolder(key.root + "/templates"), 4);
        for (eTemplateKind kind : TEMPLATE_KINDS) {
            const QByteArray text = ReadAll(json + "/" + cTemplateJson::FileName(kind));
            cTemplateList list = onKey.List(kind);
            QCOMPARE(cTemplateJson::Apply(QJsonDocument::fromJson(text).object(), list), list.Count());
            QCOMPARE(list.FileBytes(), onKey.List(kind).FileBytes());
        }

        // Change one wheel in the JSON copy and take only that file back to the key.
        QJsonObject document = QJsonDocument::fromJson(ReadAll(json + "/WheelTypes.json")).object();
        QString arrayName;
        for (auto it = document.begin(); it != document.end(); ++it)
            if (it.value().isArray())
                arrayName = it.key();
        QVERIFY(!arrayName.isEmpty());
        QJsonArray entries = document.value(arrayName).toArray();
        QJsonObject entry = entries.at(7).toObject();
        QString textKey;
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.value().isString() && textKey.isEmpty())
                textKey = it.key();
        entry.insert(textKey, QStringLiteral("Wheel from the archive"));
        entries.replace(7, entry);
        document.insert(arrayName, entries);
        const QString single = key.dir.path() + "/single";
        QVERIFY(QDir().mkpath(single));
        QVERIFY(WriteAll(single + "/WheelTypes.json", QJsonDocument(document).toJson()));
        const QByteArray operatorsBefore = ReadAll(key.root + "/templates/FioTypes");
        const cRun import = Keyctl(QStringList{"templates", "import", single} + key.Link());
        QVERIFY2(import.code == 0, import.err.constData());

        cTemplates after;
        after.LoadFromFolder(key.root + "/templates");
        QCOMPARE(after.Texts().WheelText(7), QStringLiteral("Wheel from the archive"));
        QCOMPARE(after.Texts().WheelText(6), onKey.Texts().WheelText(6));
        QCOMPARE(ReadAll(key.root + "/templates/FioTypes"), operatorsBefore);

        QVERIFY(WriteAll(single + "/WheelTypes.json", "{ broken"));
        QCOMPARE(Keyctl(QStringList{"templates", "import", single} + key.Link()).code, EXIT_BAD_INPUT);
    }

    void calibrationSaveAndLoad()
    {
        cSerialKey key(1);
        QVERIFY(key.ok);
        const QString file = key.dir.path() + "/key.clb";
        QCOMPARE(Keyctl(QStringList{"calibration", "save", file} + key.Link()).code, 0);
        QJsonObject saved = QJsonDocument::fromJson(ReadAll(file)).object();
        QCOMPARE(saved.value("function_name").toString(), QStringLiteral("FE_SettingsCalibrate_Read"));
        QVERIFY(saved.contains("offset"));
        const int offset = saved.value("offset").toInt();

        saved.insert("offset", offset + 17);
        saved.insert("amplify", 77);
        const QString edited = key.dir.path() + "/edited.clb";
        QVERIFY(WriteAll(edited, QJsonDocument(saved).toJson(QJsonDocument::Compact) + "\n"));
        const cRun load = Keyctl(QStringList{"calibration", "load", edited} + key.Link());
        QVERIFY2(load.code == 0, load.err.constData());

        const QString again = key.dir.path() + "/again.clb";
        QCOMPARE(Keyctl(QStringList{"calibration", "save", again} + key.Link()).code, 0);
        const QJsonObject back = QJsonDocument::fromJson(ReadAll(again)).object();
        QCOMPARE(back.value("offset").toInt(), offset + 17);
        QCOMPARE(back.value("amplify").toInt(), 77);

        // A file that lacks members is written only with --force; the rest read as 0.
        saved.remove("amplify");
        saved.remove("nolL");
        const QString partial = key.dir.path() + "/partial.clb";
        QVERIFY(WriteAll(partial, QJsonDocument(saved).toJson(QJsonDocument::Compact) + "\n"));
        const cRun refused = Keyctl(QStringList{"calibration", "load", partial} + key.Link());
        QCOMPARE(refused.code, int(EXIT_BAD_INPUT));
        QVERIFY2(refused.err.contains("amplify, nolL"), refused.err.constData());
        QCOMPARE(Keyctl(QStringList{"calibration", "save", again} + key.Link()).code, 0);
        QCOMPARE(QJsonDocument::fromJson(ReadAll(again)).object().value("amplify").toInt(), 77);
        const cRun forced = Keyctl(QStringList{"calibration", "load", partial, "--force"} + key.Link());
        QVERIFY2(forced.code == 0, forced.err.constData());
        QCOMPARE(Keyctl(QStringList{"calibration", "save", again} + key.Link()).code, 0);
        QCOMPARE(QJsonDocument::fromJson(ReadAll(again)).object().value("amplify").toInt(), 0);
    }

    void pullAndReportOverWifi()
    {
        QTemporaryDir dir;
        const QString root = dir.path() + "/key";
        const quint16 pcPort = FreeUdpPort();
        const quint16 remotePort = FreeUdpPort();
        cKeysimProcess sim;
        QVERIFY(sim.Launch({"--wifi", "--address", "127.0.0.5", "--pc-port", QString::number(pcPort), "--remote-port",
                            QString::number(remotePort), "--root", root, "--records", "3",
                            // a key announces itself again only after the PC has been silent
                            // for this long; the second command must find it within its time-out
                            "--pc-timeout", "2"}));
        const QStringList link = {"--wifi", "--pc-address", "127.0.0.1", "--pc-port", QString::number(pcPort),
                                  "--mac", sim.Mac(), "--timeout", "10"};
        const QString out = dir.path() + "/archive";
        const cRun pull = Keyctl(QStringList{"pull", out} + link);
        QVERIFY2(pull.code == 0, pull.err.constData());
        QCOMPARE(Files(out + "/dbsett"), Files(root + "/dbsett"));
        QCOMPARE(Files(out + "/templates"), Files(root + "/templates"));

        const QString csv = dir.path() + "/wifi.csv";
        QCOMPARE(Keyctl(QStringList{"report", "--csv", csv} + link).code, 0);
        QCOMPARE(ReadAll(csv), ExpectedCsv(root, Files(root + "/dbsett").keys(), QString()));
    }

private:
    // Checked by hand against the record and templates above: dates as day.month.year,
    // the operator's three texts joined by blanks (the third empty), moment ranges and
    // values with two decimals and angles with one, the moment's magnitude, OK within both
    // ranges and NG outside, a blank for no second moment and nothing for the notes; a cell
    // holding ";" or a quote is quoted whole with the blank after the separator inside and
    // its quotes doubled; "; " between cells, none after the last, LF line ends.
    static constexpr const char* PINNED_CSV =
        "sep=;\n"
        "Date; Time; Workshop No.; Line No.; Station No.; Product number; Static moment, Nm; Connection number; "
        "Total connections; Control result, Nm; Angle ranges, gradus; Angle, gradus; Result OK/NG; "
        "Corrected Deffect, Nm; Notes\n"
        "05.03.2024; 06:07:08; Smith Anna ;\" Wheel; 22.5\"\" rear\"; A1B2;\" P;7 \"\"x\"\"\"; 10.00-20.00; 1; 3; "
        "15.50; 30.0-60.0; 45.0; OK;  ; \n"
        "31.12.2024; 23:59:01; Smith Anna ;\" Wheel; 22.5\"\" rear\"; A1B2;\" P;7 \"\"x\"\"\"; 10.00-20.00; 2; 3; "
        "22.25; 30.0-60.0; 12.5; NG; 1.50; \n"
        "\n"
        "\n"
        "Operator: ; _____________;\" /Li; \"\"Wu\"\"/\"\n"
        "; (sign); (name)\n";

    // The CSV the desktop writes for these records of the key's files, with keysim's menu
    // levels and units and the installation's settings.
    static QByteArray ExpectedCsv(const QString& aRoot, const QStringList& aRecords, const QString& aController)
    {
        const cKeyState state;
        cMenuLevels levels;
        for (int i = 0; i < cMenuLevel::COUNT; ++i) {
            levels[std::size_t(i)].iTopName = state.iMenuLevels[std::size_t(i)].value("NameTop").toString();
            levels[std::size_t(i)].iBottomName = state.iMenuLevels[std::size_t(i)].value("NameBottom").toString();
            levels[std::size_t(i)].iActive = state.iMenuLevels[std::size_t(i)].value("Active").toInt() != 0;
        }
        QJsonObject settings;
        cConfigFiles::LoadJsonFile(TestSupport::BinDir() + "/settings/settings.json", settings);
        cTemplates templates;
        templates.LoadFromFolder(aRoot + "/templates");
        cResultsModel model;
        model.SetLevels(levels);
        model.SetUnits(state.iDeviceSetting.value("Units").toInt());
        model.SetNumberText(cNumberText::FromSettings(settings));
        model.SetTemplateTexts(templates.Texts());
        for (const QString& name : aRecords) {
            cRecordFile record;
            if (!cRecordFile::Read(aRoot + "/dbsett/" + name, record))
                return "unreadable " + name.toUtf8();
            model.ListRecord(name, record, false);
        }
        QTemporaryDir dir;
        const QString path = dir.path() + "/expected.csv";
        if (!cCsvReport::Write(path, model, aController))
            return "not written";
        return ReadAll(path);
    }
};

QTEST_MAIN(tst_keyctl)
#include "tst_keyctl.moc"
