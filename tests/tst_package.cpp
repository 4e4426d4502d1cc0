// The Debian package as a user gets it: made by cpack from this build, unpacked into a
// scratch root with dpkg, checked file by file, and keydesk started from it offscreen
// with a fresh home: it prepares the user's data folder, writes nothing into the
// installation, and stops cleanly when asked to.

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The installation's path inside the unpacked root, with no leading slash. Installation() joins it
// to iRoot, so it follows the root wherever dpkg-deb put it.
const char* const INSTALLATION = "opt/keydesk";
// Making the package can take minutes, so cpack gets four of them. The start and stop limits bound
// the wait on the unpacked keydesk below.
const int CPACK_TIMEOUT_MS = 240000;
const int START_TIMEOUT_MS = 20000;
const int STOP_TIMEOUT_MS = 15000;

// Outcome of one external command. iExitCode stays -1 unless the command ended normally. iOutput
// holds stdout and stderr interleaved.
struct Run
{
    int iExitCode = -1;
    QByteArray iOutput;
};

// Waits up to aTimeoutMs. A program that cannot start or overruns is killed and reaped, and its
// output is prefixed with "did not finish: " for the failure messages. A crash also gives -1,
// because exitCode only means something after a normal exit.
Run Execute(const QString& aProgram, const QStringList& aArguments, const QString& aWorkingDirectory = QString(),
            int aTimeoutMs = 60000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!aWorkingDirectory.isEmpty())
        process.setWorkingDirectory(aWorkingDirectory);
    process.start(aProgram, aArguments);
    Run run;
    if (!process.waitForStarted() || !process.waitForFinished(aTimeoutMs)) {
        process.kill();
        // Reap the killed process before reading what it wrote, so the output is complete.
        process.waitForFinished();
        run.iOutput = "did not finish: " + process.readAll();
        return run;
    }
    run.iOutput = process.readAll();
    run.iExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// Files only, so empty folders do not appear. Hidden and system entries count, so a stray dotfile
// or socket shows up. Sorting lets two snapshots of one folder be compared with QCOMPARE whatever
// order the iterator walks in.
QStringList Tree(const QString& aFolder)
{
    QStringList files;
    QDirIterator it(aFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(aFolder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// An unreadable or missing file gives an empty array, which fails the later comparisons instead of
// aborting the test.
QByteArray ReadAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of aKey in the [Desktop Entry] group of a desktop file.
QString DesktopValue(const QByteArray& aEntry, const QString& aKey)
{
    // A line starting with '[' switches inEntry, so keys of other groups are ignored. The first
    // match wins, and an absent key gives an empty string. For "Exec = keydesk" the part before
    // the first '=' trims to "Exec" and the rest trims to "keydesk". section('=', 1) keeps any
    // later '=' in the value.
    bool inEntry = false;
    for (const QString& line : QString::fromUtf8(aEntry).split('\n')) {
        if (line.startsWith('['))
            inEntry = line.trimmed() == "[Desktop Entry]";
        else if (inEntry && line.section('=', 0, 0).trimmed() == aKey)
            return line.section('=', 1).trimmed();
    }
    return QString();
}

} // namespace

// initTestCase makes and unpacks the package once, and every other slot reads iDeb and iRoot.
// launchersLinkIntoTheInstallation renames the root away and back, so the slots after it still
// find the tree.
class tst_package : public QObject
{
    Q_OBJECT

    QTemporaryDir iWork;
    // iDeb is the single .deb that cpack made; iRoot is where dpkg-deb unpacked it.
    QString iDeb;
    QString iRoot;

    QString Installation() const { return iRoot + '/' + INSTALLATION; }

private slots:
    // One package for every check: made once, unpacked once.
    void initTestCase()
    {
        QVERIFY(iWork.isValid());
        const QString cpack = QStandardPaths::findExecutable("cpack");
        QVERIFY2(!cpack.isEmpty(), "cpack (package cmake) is missing");
        QVERIFY2(!QStandardPaths::findExecutable("dpkg-deb").isEmpty(), "dpkg-deb is missing");
        // The build folder is the parent of the folder the test binaries run from. canonicalPath
        // resolves the "..".
        const QString build = QDir(TestSupport::BinDir() + "/..").canonicalPath();
        QVERIFY2(QFileInfo::exists(build + "/CPackConfig.cmake"), qPrintable(build));

        const QString out = iWork.filePath("out");
        // -B puts the package in the scratch folder, not the build tree, so repeated runs never
        // find an older .deb beside the new one.
        const Run made = Execute(cpack, {"-G", "DEB", "-B", out, "--config", build + "/CPackConfig.cmake"}, build,
                                 CPACK_TIMEOUT_MS);
        QVERIFY2(made.iExitCode == 0, made.iOutput.constData());
        const QStringList debs = QDir(out).entryList({"*.deb"}, QDir::Files);
        // Exactly one package is expected. With more, the name and field checks would not know
        // which one to read.
        QCOMPARE(debs.size(), 1);
        iDeb = out + '/' + debs.first();

        iRoot = iWork.filePath("root");
        // dpkg-deb -x extracts only the data archive, so no maintainer script runs and the
        // system's package database is left alone.
        const Run unpacked = Execute("dpkg-deb", {"-x", iDeb, iRoot});
        QVERIFY2(unpacked.iExitCode == 0, unpacked.iOutput.constData());
    }

    void controlFieldsNameThePackageAndItsDependencies()
    {
        // The file name must carry the machine's architecture: with "amd64" it is
        // keydesk_6.20_amd64.deb. trimmed drops dpkg's trailing newline.
        const Run arch = Execute("dpkg", {"--print-architecture"});
        QCOMPARE(arch.iExitCode, 0);
        QCOMPARE(QFileInfo(iDeb).fileName(), "keydesk_6.20_" + QString::fromLatin1(arch.iOutput.trimmed()) + ".deb");

        // -f prints just the named control fields, one "Field: value" line each.
        const Run fields = Execute("dpkg-deb", {"-f", iDeb, "Package", "Version", "Architecture", "Depends", "Recommends"});
        QCOMPARE(fields.iExitCode, 0);
        const QString text = QString::fromUtf8(fields.iOutput);
        // MultilineOption makes ^ and $ match at each line, so every field is checked as a whole
        // line of its own.
        QVERIFY2(text.contains(QRegularExpression("^Package: keydesk$", QRegularExpression::MultilineOption)), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression("^Version: 6\\.20$", QRegularExpression::MultilineOption)), qPrintable(text));
        const QRegularExpressionMatch depends =
            QRegularExpression("^Depends: (.*)$", QRegularExpression::MultilineOption).match(text);
        QVERIFY2(depends.hasMatch(), qPrintable(text));
        QStringList names;
        // Each comma-separated entry is cut at its first space, so "libsodium23 (>= 1.0.18)"
        // counts as "libsodium23". Of alternatives "a | b", only "a" is kept.
        for (const QString& dependency : depends.captured(1).split(',', Qt::SkipEmptyParts))
            names << dependency.trimmed().section(' ', 0, 0);
        for (const char* required : {"libqt5core5a", "libqt5gui5", "libqt5widgets5", "libqt5network5",
                                     "libqt5serialport5", "libqt5sql5-sqlite", "libquazip1-qt5-1", "libsodium23",
                                     "dfu-util", "fonts-crosextra-carlito", "qttranslations5-l10n"})
            QVERIFY2(names.contains(required), qPrintable(QString("%1 missing from: %2").arg(required, text)));
        // The archive's PostgreSQL driver is for plants that share one archive server.
        QVERIFY2(text.contains(QRegularExpression("^Recommends: .*libqt5sql5-psql", QRegularExpression::MultilineOption)),
                 qPrintable(text));

        // The administrator's settings.json (the access codes) survives an upgrade.
        const QString control = iWork.filePath("control");
        // dpkg-deb -e extracts the control area. Its conffiles lists the absolute paths that dpkg
        // keeps across upgrades when the administrator has changed them.
        QCOMPARE(Execute("dpkg-deb", {"-e", iDeb, control}).iExitCode, 0);
        QVERIFY(QString::fromUtf8(ReadAll(control + "/conffiles")).split('\n').contains("/opt/keydesk/settings/settings.json"));
    }

    // The three programs must be executable. Every other shipped file must exist and not be
    // executable.
    void filesAreInPlace_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("executable");
        for (const char* program : {"keydesk", "keysim", "keyctl"})
            QTest::newRow(program) << QString("opt/keydesk/%1").arg(program) << true;
        for (const char* file : {"opt/keydesk/language_ru.qm", "opt/keydesk/language_en.qm",
                                 "opt/keydesk/settings/settings.json",
                                 "opt/keydesk/settings/versions.json", "opt/keydesk/settings/template_rpt.xlsx",
                                 "opt/keydesk/templates/Excel/report.xlsx", "opt/keydesk/dfu/DfuSeCommand",
                                 "opt/keydesk/png/warning_128.png", "opt/keydesk/png/help_128.png",
                                 "opt/keydesk/keydesk-shared-installation",
                                 "usr/share/applications/keydesk.desktop",
                                 "usr/share/icons/hicolor/scalable/apps/keydesk.svg"})
            QTest::newRow(file) << QString(file) << false;
    }
    void filesAreInPlace()
    {
        QFETCH(QString, path);
        QFETCH(bool, executable);
        const QFileInfo info(iRoot + '/' + path);
        // QFileInfo follows links, so a link to a non-empty file also passes. An empty or missing
        // file fails with its path as the message.
        QVERIFY2(info.isFile() && info.size() > 0, qPrintable(path));
        QCOMPARE(info.isExecutable(), executable);
    }

    // Nothing a build or a run leaves behind, and nothing outside the three places.
    void nothingElseIsPackaged()
    {
        const QStringList files = Tree(iRoot);
        // Only the installation, the launchers, the desktop entry, the icon theme and the
        // package's documentation folder are allowed.
        const QRegularExpression allowed("^(opt/keydesk/|usr/bin/|usr/share/(applications|icons/hicolor|doc/keydesk)/)");
        for (const QString& file : files)
            QVERIFY2(allowed.match(file).hasMatch(), qPrintable(file));
        // These files appear when keydesk runs in its own folder. Finding them means a used build
        // tree was packed.
        for (const char* leftover : {"opt/keydesk/settings/settings.ini", "opt/keydesk/dfu/tq.txt"})
            QVERIFY2(!files.contains(leftover), leftover);
        // These are folders, which Tree does not list, so they are checked by path.
        QVERIFY(!QFileInfo::exists(Installation() + "/download"));
        QVERIFY(!QFileInfo::exists(Installation() + "/reports"));
    }

    // The launchers on the PATH lead into the installation wherever the tree is unpacked.
    void launchersLinkIntoTheInstallation()
    {
        for (const char* program : {"keydesk", "keysim", "keyctl"}) {
            const QFileInfo link(iRoot + "/usr/bin/" + program);
            QVERIFY2(link.isSymLink(), program);
            // Both sides are resolved, so the launcher must end at the very file that ships in the
            // installation.
            QCOMPARE(link.canonicalFilePath(), QFileInfo(Installation() + '/' + program).canonicalFilePath());
        }
        // The link itself is relative: it still leads into the installation when the root moves.
        const QString moved = iWork.filePath("moved");
        // After the rename the old root no longer exists. An absolute link would then resolve to
        // nothing and canonicalFilePath would be empty.
        QVERIFY(QDir().rename(iRoot, moved));
        const QFileInfo movedLink(moved + "/usr/bin/keydesk");
        const QString target = movedLink.canonicalFilePath();
        // The root is renamed back before the comparison, so a failure here does not take the tree
        // away from the slots that follow.
        QVERIFY(QDir().rename(moved, iRoot));
        // absoluteFilePath is used because the moved path no longer exists, and resolving it would
        // give an empty string.
        QCOMPARE(target, QFileInfo(moved + "/opt/keydesk/keydesk").absoluteFilePath());
    }

    void desktopEntryStartsTheLauncherWithTheIcon()
    {
        const QByteArray entry = ReadAll(iRoot + "/usr/share/applications/keydesk.desktop");
        QCOMPARE(DesktopValue(entry, "Type"), QString("Application"));
        // Exec and Icon are bare names: the launcher is found through PATH and the icon through
        // the hicolor theme.
        QCOMPARE(DesktopValue(entry, "Exec"), QString("keydesk"));
        QCOMPARE(DesktopValue(entry, "Icon"), QString("keydesk"));
        QVERIFY(!DesktopValue(entry, "Name").isEmpty());

        // The icon must parse as XML with svg as its root. It is read to the end, so a malformed
        // document sets hasError.
        QXmlStreamReader svg(ReadAll(iRoot + "/usr/share/icons/hicolor/scalable/apps/keydesk.svg"));
        QVERIFY(svg.readNextStartElement());
        QCOMPARE(svg.name().toString(), QString("svg"));
        while (!svg.atEnd())
            svg.readNext();
        QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
    }

    // keydesk from the package, started by its launcher with an empty home.
    void unpackedKeydeskStartsWithItsOwnDataFolderAndStops()
    {
        const QString home = iWork.filePath("home");
        const QString dataHome = home + "/.local/share";
        const QString data = dataHome + "/keydesk";
        QVERIFY(QDir().mkpath(home));
        // Snapshot taken before the start. The final comparison proves keydesk wrote nothing into
        // the installation.
        const QStringList installed = Tree(Installation());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Offscreen needs no display. HOME and the XDG folders point into the scratch area, so the
        // real user's data is neither read nor changed.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", home);
        environment.insert("XDG_DATA_HOME", dataHome);
        environment.insert("XDG_CONFIG_HOME", home + "/.config");
        environment.insert("XDG_CACHE_HOME", home + "/.cache");
        environment.remove("XDG_DATA_DIRS");
        // In a sanitizer build the libraries' own allocations at exit are not this test's subject.
        if (!environment.contains("ASAN_OPTIONS"))
            environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        QProcess keydesk;
        keydesk.setProcessEnvironment(environment);
        keydesk.setWorkingDirectory(home);
        keydesk.setProcessChannelMode(QProcess::MergedChannels);
        // Started through the usr/bin link, as a user's shell would start it.
        keydesk.start(iRoot + "/usr/bin/keydesk", QStringList());
        QVERIFY2(keydesk.waitForStarted(), qPrintable(keydesk.errorString()));

        // The pages are built 500 ms after the start; settings.ini is created then.
        const QString settingsIni = data + "/settings/settings.ini";
        // Polls at most 100 ms at a time until settings.ini appears, keydesk exits, or the start
        // limit passes.
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(settingsIni) && keydesk.state() == QProcess::Running
               && clock.elapsed() < START_TIMEOUT_MS)
            keydesk.waitForReadyRead(100);
        // Still running a moment later: the start did not end in a crash.
        QTest::qWait(1000);
        // Read before terminate, so it records whether keydesk survived its start, not how it was
        // stopped.
        const bool running = keydesk.state() == QProcess::Running;
        if (running) {
            // On Unix, terminate sends SIGTERM. Exit code 0 with a normal exit means keydesk took
            // the signal as a request to quit, rather than dying from it or being killed.
            keydesk.terminate();
            if (!keydesk.waitForFinished(STOP_TIMEOUT_MS)) {
                keydesk.kill();
                keydesk.waitForFinished();
            }
        }
        // Read after the process has ended, so the whole log is included in the failure messages.
        const QByteArray log = keydesk.readAll();
        QVERIFY2(running, log.constData());
        QVERIFY2(keydesk.exitStatus() == QProcess::NormalExit && keydesk.exitCode() == 0, log.constData());

        QVERIFY2(QFileInfo::exists(settingsIni), log.constData());
        QVERIFY(QFileInfo::exists(data + "/templates/Excel/report.xlsx"));
        QVERIFY(QFileInfo::exists(data + "/settings/template_rpt.xlsx"));
        // settings.json is not copied: the user's data folder holds only what the user may change.
        QVERIFY(!QFileInfo::exists(data + "/settings/settings.json"));
        // The configuration the administrator decides was read from the installation.
        const QString settingsJson = Installation() + "/settings/settings.json";
        // keydesk logs "JSON file <path>" for the file it read, so this names the installation's
        // copy as the one in use.
        QVERIFY2(log.contains(("JSON file " + settingsJson + '\n').toUtf8()), log.constData());
        QVERIFY2(!log.contains("has errors!"), log.constData());
        // An unchanged tree means nothing was created, removed or renamed in the installation.
        QCOMPARE(Tree(Installation()), installed);
    }
};

// The test itself needs no GUI. keydesk runs in its own process with the offscreen platform.
QTEST_GUILESS_MAIN(tst_package)
#include "tst_package.moc"
