// The window against a hostile key (keysim's hostile bursts), over the pseudo-terminal and
// over UDP loopback: names that lead out of download/, listings of thousands of names,
// impossible seeks and lengths, packets of every size, broken JSON, floods of keys and
// answers never asked for. The window keeps running, writes nothing outside download/,
// keeps its memory bounded, and once the key behaves again it is still connected and
// mirrors the key's files.
//
// The window listens on 127.0.0.1:32555: this test holds the udp32555 resource lock.

#include "archive/cArchiveSettings.h"
#include "archive/cArchiveUrl.h"
#include "keysim/cHostileKey.h"
#include "tests/FileExchangeFixture.h"

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <QtTest>

using namespace FileExchangeFixture;

namespace {

const int RECORDS_ON_KEY = 6;
const int CONNECT_MS = 30000;
// Thousands of names listed and each refused a few times, over a real link: generous.
const int RECOVER_MS = 200000;
// Growth of the resident memory allowed across all the bursts. The window holds a few
// tables and a pending list; the links keep at most a packet or a frame each.
const qint64 RSS_GROWTH_LIMIT_KB = 150 * 1024;
const int MIXED_MS = 12000;
// Made-up names in the hostile listings: each is refused a few times before it is given
// up, one round trip each, so the test keeps to a few hundred (keysim lists 5000 by
// default).
const int LISTED_NAMES = 300;

QStringList gLog;
QtMessageHandler gPreviousHandler = nullptr;

// Keeps only what the checks below look for, so that a hostile run does not make the log
// itself the memory that grows.
void CaptureLog(QtMsgType, const QMessageLogContext&, const QString& aMessage)
{
    if (aMessage.startsWith(QLatin1String("*** ERROR *** FILE EXCHANGE GAVE UP:"))
        || aMessage.startsWith(QLatin1String("ERROR: AddMAC key table full")))
        gLog.append(aMessage.left(200));
}

int CountLog(const QString& aPrefix)
{
    int count = 0;
    for (const QString& line : qAsConst(gLog))
        count += line.startsWith(aPrefix) ? 1 : 0;
    return count;
}

// Resident memory of this process (the window runs in it), in kB.
qint64 ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Waits for keysim's next line that starts with aPrefix while the window goes on working
// (cKeysimProcess::WaitForLine alone would hold the event loop).
bool AwaitLine(cKeysimProcess& aSim, const QString& aPrefix, int aTimeoutMs, QString* aRest = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < aTimeoutMs) {
        if (aSim.WaitForLine(aPrefix, 20, aRest))
            return true;
        QTest::qWait(50);
    }
    return false;
}

// The window on a copy of the installation inside a folder of its own, so that the
// folder around the installation can be watched too.
struct cHostileDesk
{
    explicit cHostileDesk(const QString& aSerialPort)
        : dir(parent.path() + QStringLiteral("/desk-XXXXXX"))
    {
        ok = parent.isValid() && TestSupport::UseInstallationCopy(dir);
        if (ok && !aSerialPort.isEmpty()) {
            ok = WriteAll(dir.path() + QStringLiteral("/settings/settings.json"),
                          QStringLiteral(R"({"Settings": {"Link": {"SerialPorts": ["%1"]}}})")
                              .arg(aSerialPort)
                              .toUtf8());
        }
        ok = ok && WriteAll(parent.path() + QStringLiteral("/victim"), "keep me");
        // The window's results archive is its own data, not a write of the key's: it goes
        // to a folder of its own, so that everything around the installation stays as it
        // was while the key's records are still archived.
        cArchiveSettings archive;
        archive.iDatabase = QLatin1String(cArchiveUrl::SQLITE_SCHEME) + archiveDir.path() + QStringLiteral("/")
                            + QLatin1String(cArchiveUrl::DEFAULT_FILE);
        ok = ok && archiveDir.isValid()
             && archive.Save(dir.path() + QStringLiteral("/settings/") + QLatin1String(cArchiveSettings::FILE_NAME));
    }
    ~cHostileDesk()
    {
        window.reset();
        cAppDirectory::SetPath(QString());
    }
    void Open()
    {
        window = std::make_unique<MainWindow>(nullptr, &data);
        window->show();
    }
    cFileExchange* Exchange() const { return window ? window->FileExchange() : nullptr; }
    bool Idle() const
    {
        return Exchange() && Exchange()->PendingCount() == 0 && Exchange()->PendingListingCount() == 0;
    }
    QString Differences(const QString& aKeyRoot, const QString& aDirectory) const
    {
        return FileExchangeFixture::Differences(aKeyRoot + QLatin1Char('/') + aDirectory,
                                                cMirrorPath::Folder(aDirectory));
    }
    bool Mirrors(const QString& aKeyRoot) const
    {
        return Idle() && Differences(aKeyRoot, RECORDS).isEmpty() && Differences(aKeyRoot, TEMPLATES).isEmpty();
    }
    QString Report(const QString& aKeyRoot) const
    {
        return QStringLiteral("pending %1, listings %2; %3: %4; %5: %6")
            .arg(Exchange() ? Exchange()->PendingCount() : -1)
            .arg(Exchange() ? Exchange()->PendingListingCount() : -1)
            .arg(RECORDS, Differences(aKeyRoot, RECORDS), TEMPLATES, Differences(aKeyRoot, TEMPLATES));
    }
    // Everything around and inside the installation except the mirror.
    QMap<QString, QByteArray> Outside() const
    {
        const QString mirror = QDir(parent.path()).relativeFilePath(cMirrorPath::Root());
        return Snapshot(parent.path(), mirror);
    }

    bool ok = false;
    QTemporaryDir parent;
    QTemporaryDir dir;
    QTemporaryDir archiveDir;
    cGlobalData data;
    std::unique_ptr<MainWindow> window;
};

} // namespace

class tst_hostile_key : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(QFile::exists(TestSupport::KeysimPath()), "keysim is not built"); }
    void init()
    {
        gLog.clear();
        gPreviousHandler = qInstallMessageHandler(CaptureLog);
    }
    void cleanup() { qInstallMessageHandler(gPreviousHandler); }

    void theDeskSurvivesAHostileKey_data()
    {
        QTest::addColumn<bool>("serial");
        QTest::newRow("pseudo-terminal") << true;
        QTest::newRow("UDP") << false;
    }
    void theDeskSurvivesAHostileKey()
    {
        QFETCH(bool, serial);
        QVERIFY2(serial || WifiPortFree(), WIFI_PORT_BUSY);
        QTemporaryDir keyDir;
        const QString root = keyDir.path() + "/key";
        cKeysimProcess sim;
        QVERIFY(sim.Launch(KeysimArguments(serial, keyDir.path(), root, RECORDS_ON_KEY)));
        cHostileDesk desk(serial ? SerialLink(keyDir.path()) : QString());
        QVERIFY(desk.ok);
        desk.Open();
        QTRY_VERIFY2_WITH_TIMEOUT(desk.Mirrors(root), qPrintable(desk.Report(root)), CONNECT_MS);
        const quint8 connected = serial ? cGlobalData::INTERFACE_USB : cGlobalData::INTERFACE_WIFI;
        QCOMPARE(desk.data.iActiveInterface, connected);
        // Let the first polls and timers settle before memory is measured.
        QTest::qWait(2000);
        const QMap<QString, QByteArray> outside = desk.Outside();
        const QMap<QString, QByteArray> keySide = Snapshot(keyDir.path(), QStringLiteral("key"));
        QVERIFY(outside.contains("victim"));
        const qint64 rssBefore = ResidentKb();
        QVERIFY(rssBefore > 0);

        // Every kind on its own, each given time to be handled, twice (the listing once).
        QVERIFY(sim.Command(QStringLiteral("hostile listing %1").arg(LISTED_NAMES)));
        QVERIFY(AwaitLine(sim, QLatin1String(cHostileKey::SERVED_LINE) + "listing", 60000));
        for (int round = 0; round < 2; ++round) {
            for (const QString& kind : cHostileKey::KindNames()) {
                if (kind == QLatin1String("listing"))
                    continue;
                QVERIFY(sim.Command("hostile " + kind));
                QVERIFY2(AwaitLine(sim, QLatin1String(cKeysimApp::HOSTILE_SENT_LINE), 10000), qPrintable(kind));
                if (kind == QLatin1String("seeks"))
                    QVERIFY(AwaitLine(sim, QLatin1String(cHostileKey::SERVED_LINE) + kind, 60000));
                QTest::qWait(500);
            }
        }
        // Then bursts of every kind in turn, between faithful answers.
        QVERIFY(sim.Command("hostile on"));
        QTest::qWait(MIXED_MS);
        QVERIFY(sim.Command("hostile off"));
        const qint64 rssHostile = ResidentKb();

        // The key behaves again: the window is still connected to it and, once the refused
        // names are given up, it mirrors the key's files.
        QElapsedTimer recovery;
        recovery.start();
        while (!desk.Idle() && recovery.elapsed() < RECOVER_MS) {
            QTest::qWait(1000);
            if (recovery.elapsed() / 1000 % 10 == 0)
                std::printf("recovering: %lld s, %d pending\n", recovery.elapsed() / 1000, desk.Exchange()->PendingCount());
        }
        QVERIFY2(desk.Idle(), qPrintable(desk.Report(root)));
        std::printf("recovered after %lld ms\n", recovery.elapsed());
        QCOMPARE(desk.data.iActiveInterface, connected);
        QVERIFY(desk.Exchange()->GetFromKey(RECORDS, "*"));
        QVERIFY(desk.Exchange()->GetFromKey(TEMPLATES, "*"));
        QTRY_VERIFY2_WITH_TIMEOUT(desk.Mirrors(root), qPrintable(desk.Report(root)), RECOVER_MS);
        QVERIFY(CountLog("*** ERROR *** FILE EXCHANGE GAVE UP:/dbsett/H") >= LISTED_NAMES);
        if (!serial)
            QVERIFY(CountLog("ERROR: AddMAC key table full") > 0);

        // A bolt measured now reaches the mirror through the key's notification.
        QVERIFY(sim.Command("tighten 40 10"));
        QString tightened;
        QVERIFY(AwaitLine(sim, QLatin1String(cKeysimApp::TIGHTENED_LINE), 5000, &tightened));
        const QString record = tightened.section(' ', 0, 0);
        QTRY_COMPARE_WITH_TIMEOUT(ReadAll(cMirrorPath::Folder(RECORDS) + "/" + record),
                                  ReadAll(root + "/" + RECORDS + "/" + record), 15000);
        QCOMPARE(desk.data.iActiveInterface, connected);

        // Nothing was written outside download/, neither around the installation nor
        // beside the key's files.
        QCOMPARE(desk.Outside(), outside);
        QCOMPARE(Snapshot(keyDir.path(), QStringLiteral("key")), keySide);
        QVERIFY(!QFileInfo::exists(QDir::tempPath() + "/keysim-hostile"));
        const qint64 rssAfter = ResidentKb();
        std::printf("VmRSS: %lld kB before, %lld kB after the bursts, %lld kB at the end\n", rssBefore, rssHostile,
                    rssAfter);
        QVERIFY2(rssAfter - rssBefore < RSS_GROWTH_LIMIT_KB && rssHostile - rssBefore < RSS_GROWTH_LIMIT_KB,
                 qPrintable(QStringLiteral("%1 -> %2 -> %3 kB").arg(rssBefore).arg(rssHostile).arg(rssAfter)));
        QCOMPARE(sim.Stop(), 0);
    }
};

int main(int argc, char* argv[])
{
    // A row takes minutes: the window works through every refused name.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "600000");
    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    tst_hostile_key test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_hostile_key.moc"
