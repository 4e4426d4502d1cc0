// keyctl against keysim: every command as a separate process, over the pseudo-terminal
// and over UDP loopback, with its output compared with what the key holds and with what
// the desktop's own classes make of the same files; and the exit status of each failure.

#include "app/cConfigFiles.h"
#include "keysim/cKeyState.h"
#include "records/cRecordFile.h"
#include "records/cTemplateJson.h"
#include "records/cTemplates.h"
#include "reports/cCsvReport.h"
#include "reports/cNumberText.h"
#include "reports/cResultsModel.h"
#include "tests/support/TestSupport.h"
#include "tests/support/cKeysimProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>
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

    // A link that goes away in the middle of a pull fails with the transfer status and
    // leaves no partial file; the next run completes the mirror.
    void pullCutShortResumesOnTheNextRun()
    {
        cSerialKey key(40);
        QVERIFY(key.ok);
        const QString out = key.dir.path() + "/archive";
        QProcess pull;
        pull.start(KeyctlPath(), QStringList{"pull", out} + key.Link());
        QVERIFY(pull.waitForStarted());
        QTest::qWait(150);
        QVERIFY(key.sim.Unplug(2));
        // waitForFinished is false for a process that has already ended.
        QVERIFY(pull.state() == QProcess::NotRunning || pull.waitForFinished(30000));
        const int code = pull.exitCode();
        // On a fast machine the pull may have finished before the unplug.
        if (code != 0) {
            QCOMPARE(code, EXIT_TRANSFER);
            QVERIFY(pull.readAllStandardError().contains("transfer failed"));
        }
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
