// Where an installed keydesk writes: the installation itself when it may, otherwise the
// user's data folder prepared from the installation; and the stop request that ends the
// application like its close button.

#include "app/cAppDirectory.h"
#include "app/cConfigFiles.h"
#include "app/cQuitSignals.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool WriteAll(const QString& aPath, const QByteArray& aBytes)
{
    QDir().mkpath(QFileInfo(aPath).path());
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size();
}

QByteArray ReadAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below aFolder, relative, sorted.
QStringList Tree(const QString& aFolder)
{
    QStringList files;
    QDirIterator it(aFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(aFolder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// What an installation holds, as the package lays it out.
const char* const INSTALLATION_FILES[] = {
    "keydesk-placeholder-program", "language_ru.qm",
    "settings/settings.json", "settings/versions.json", "settings/template_rpt.xlsx",
    "templates/Excel/report.xlsx", "png/warning_128.png", "dfu/DfuSeCommand",
};

// aCheck's answer (1 or 0) as an ordinary user sees it: run in a child process that has
// given up root's rights, when this is root; -1 when it could not be run.
int AsOrdinaryUser(const std::function<bool()>& aCheck)
{
    if (::geteuid() != 0)
        return aCheck() ? 1 : 0;
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const gid_t nobodyGroup = 65534;
        const uid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyGroup) != 0 || ::setuid(nobody) != 0)
            ::_exit(3);
        ::_exit(aCheck() ? 1 : 0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

class tst_package_app : public QObject
{
    Q_OBJECT

    QTemporaryDir iRoot;
    QString iInstallation;
    QString iDataHome;
    QByteArray iSavedDataHome;

    QString DataFolder() const { return iDataHome + "/keydesk"; }

    void MakeInstallation(bool aShared)
    {
        QDir(iInstallation).removeRecursively();
        for (const char* name : INSTALLATION_FILES)
            QVERIFY(WriteAll(iInstallation + '/' + name, QByteArray("installed ") + name));
        if (aShared)
            QVERIFY(WriteAll(iInstallation + '/' + cAppDirectory::SHARED_MARKER, "shared"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(iRoot.isValid());
        iInstallation = iRoot.filePath("opt/keydesk");
        iDataHome = iRoot.filePath("data");
        iSavedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(iDataHome));
        // The user's data folder is named after the application, as keydesk names itself.
        QCoreApplication::setApplicationName("keydesk");
    }
    void cleanupTestCase()
    {
        if (iSavedDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", iSavedDataHome);
        cAppDirectory::SetPath(QString());
    }
    void init() { QDir(iDataHome).removeRecursively(); }
    void cleanup()
    {
        QFile::setPermissions(iInstallation, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(iRoot.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        cAppDirectory::SetPath(QString());
    }

    void dataFolderIsTheUsersAppDataLocation()
    {
        QCOMPARE(cAppDirectory::DataFolder(), DataFolder());
    }

    // Which directory the application writes to, for each kind of installation.
    void decision_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::addColumn<bool>("expectDataFolder");
        QTest::newRow("writable build tree") << false << false;
        QTest::newRow("marked shared, though writable") << true << true;
    }
    void decision()
    {
        QFETCH(bool, shared);
        QFETCH(bool, expectDataFolder);
        MakeInstallation(shared);
        const QStringList before = Tree(iInstallation);

        const QString chosen = cAppDirectory::UseInstallation(iInstallation);

        const QString expected = expectDataFolder ? DataFolder() : iInstallation;
        QCOMPARE(chosen, expected);
        QCOMPARE(cAppDirectory::Path(), expected);
        QCOMPARE(cAppDirectory::InstallationPath(), iInstallation);
        QCOMPARE(cAppDirectory::NeedsDataFolder(iInstallation), expectDataFolder);
        QCOMPARE(QFileInfo::exists(DataFolder()), expectDataFolder);
        // What is written goes to the chosen directory, what ships is read from the installation.
        QCOMPARE(cAppDirectory::SettingsFile("settings.ini"), expected + "/settings/settings.ini");
        QCOMPARE(cAppDirectory::File("download/dbsett"), expected + "/download/dbsett");
        QCOMPARE(cAppDirectory::InstallationSettingsFile("settings.json"), iInstallation + "/settings/settings.json");
        QCOMPARE(cAppDirectory::InstallationFile("png/warning_128.png"), iInstallation + "/png/warning_128.png");
        QCOMPARE(Tree(iInstallation), before);
    }

    // A folder the user may not write to, as a user who is not root sees it (root writes
    // everywhere; the shared marker keeps root out of a packaged installation).
    void readOnlyInstallationNeedsTheDataFolder()
    {
        MakeInstallation(false);
        const QString writable = iRoot.filePath("writable");
        QVERIFY(QDir().mkpath(writable));
        const QFile::Permissions everyone = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(iRoot.path(), everyone | QFile::WriteOwner));
        QVERIFY(QFile::setPermissions(writable, everyone | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
        QVERIFY(QFile::setPermissions(iInstallation, everyone));

        QCOMPARE(AsOrdinaryUser([&] { return cAppDirectory::NeedsDataFolder(iInstallation); }), 1);
        QCOMPARE(AsOrdinaryUser([&] { return cAppDirectory::NeedsDataFolder(writable); }), 0);
        QCOMPARE(AsOrdinaryUser([&] { return cAppDirectory::NeedsDataFolder(iRoot.filePath("missing")); }), 1);
    }

    // The first start copies the templates a user may tailor, leaves what the
    // administrator decides in the installation, and gives settings.ini a place.
    void firstStartSeedsTheDataFolder()
    {
        MakeInstallation(true);
        QVERIFY(QFile::setPermissions(iInstallation + "/templates/Excel/report.xlsx", QFile::ReadOwner | QFile::ReadOther));
        const QStringList before = Tree(iInstallation);

        QCOMPARE(cAppDirectory::UseInstallation(iInstallation), DataFolder());

        QCOMPARE(Tree(DataFolder()), QStringList({"settings/template_rpt.xlsx", "templates/Excel/report.xlsx"}));
        QCOMPARE(ReadAll(DataFolder() + "/templates/Excel/report.xlsx"), QByteArray("installed templates/Excel/report.xlsx"));
        // The user's copy is the user's, even when the installation's file is read-only.
        QVERIFY(QFileInfo(DataFolder() + "/templates/Excel/report.xlsx").permission(QFile::WriteOwner));
        QCOMPARE(Tree(iInstallation), before);

        // settings.ini has its folder: the first start can create it.
        cStoredSettings settings;
        settings.pcAddress = "192.168.4.2";
        QVERIFY(cConfigFiles::WriteSettingsIni(cAppDirectory::SettingsFile(cConfigFiles::SETTINGS_INI), settings));
        cStoredSettings read;
        QVERIFY(cConfigFiles::ReadSettingsIni(DataFolder() + "/settings/settings.ini", read));
        QCOMPARE(read.pcAddress, QString("192.168.4.2"));
    }

    // A later start keeps what the user changed and takes what a new installation added.
    void laterStartKeepsTheUsersFilesAndAddsNewOnes()
    {
        MakeInstallation(true);
        cAppDirectory::UseInstallation(iInstallation);
        QVERIFY(WriteAll(DataFolder() + "/templates/Excel/report.xlsx", "tailored by the user"));
        QVERIFY(WriteAll(DataFolder() + "/settings/settings.ini", "the user's address"));
        QVERIFY(QFile::remove(DataFolder() + "/settings/template_rpt.xlsx"));
        QVERIFY(WriteAll(iInstallation + "/templates/Excel/added.xlsx", "new in this version"));

        QCOMPARE(cAppDirectory::UseInstallation(iInstallation), DataFolder());

        QCOMPARE(ReadAll(DataFolder() + "/templates/Excel/report.xlsx"), QByteArray("tailored by the user"));
        QCOMPARE(ReadAll(DataFolder() + "/settings/settings.ini"), QByteArray("the user's address"));
        QCOMPARE(ReadAll(DataFolder() + "/templates/Excel/added.xlsx"), QByteArray("new in this version"));
        QCOMPARE(ReadAll(DataFolder() + "/settings/template_rpt.xlsx"), QByteArray("installed settings/template_rpt.xlsx"));
        QVERIFY(!QFileInfo::exists(DataFolder() + "/settings/settings.json"));
        QVERIFY(!QFileInfo::exists(DataFolder() + "/settings/versions.json"));
    }

    // A data folder that cannot be made leaves the application where it was before:
    // beside the executable.
    void unusableDataFolderFallsBackToTheInstallation()
    {
        MakeInstallation(true);
        QVERIFY(WriteAll(iDataHome, "a file where the data folder should be"));
        QCOMPARE(cAppDirectory::UseInstallation(iInstallation), iInstallation);
        QCOMPARE(cAppDirectory::Path(), iInstallation);
        QVERIFY(QFile::remove(iDataHome));
    }

    // A folder given by a test or a tool is used as it is, even one that does not exist.
    void setPathIsTakenAsItIs()
    {
        const QString path = iRoot.filePath("no such folder");
        cAppDirectory::SetPath(path);
        QCOMPARE(cAppDirectory::Path(), path);
        QCOMPARE(cAppDirectory::InstallationPath(), path);
        QVERIFY(!QFileInfo::exists(DataFolder()));

        cAppDirectory::UseInstallation(iInstallation + "-missing");
        cAppDirectory::SetPath(QString());
        QCOMPARE(cAppDirectory::Path(), QCoreApplication::applicationDirPath());
        QCOMPARE(cAppDirectory::InstallationPath(), QCoreApplication::applicationDirPath());
    }

    void stopSignalsAskToQuitAndTheDefaultsReturn_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void stopSignalsAskToQuitAndTheDefaultsReturn()
    {
        QFETCH(int, signalNumber);
        {
            cQuitSignals quitSignals;
            QVERIFY(quitSignals.IsActive());
            QVERIFY(!cQuitSignals().IsActive());   // one at a time
            QSignalSpy requested(&quitSignals, &cQuitSignals::quitRequested);
            QCOMPARE(::raise(signalNumber), 0);
            QVERIFY(requested.wait(5000));
            QCOMPARE(requested.count(), 1);
            QCOMPARE(requested.at(0).at(0).toInt(), signalNumber);
        }
        struct sigaction current = {};
        QCOMPARE(::sigaction(signalNumber, nullptr, &current), 0);
        QVERIFY(current.sa_handler == SIG_DFL);
    }
};

QTEST_GUILESS_MAIN(tst_package_app)
#include "tst_package_app.moc"
