// The window's file exchange against keysim's file system, over the pseudo-terminal (USB)
// and over UDP loopback (Wi-Fi): every connection mirrors "templates" and "dbsett" byte for
// byte, a tightening on the key reaches the mirror through the key's notification, and
// names from the key that would lead out of download/ touch nothing.
//
// The window listens on 127.0.0.1:32555: this test holds the udp32555 resource lock.

#include "link/Packet.h"
#include "protocol/cFileSystemNotification.h"
#include "protocol/cKeySession.h"
#include "tests/FileExchangeFixture.h"
#include "ui/cMainForm.h"
#include "ui/popups/PopupMsg.h"
#include "ui/popups/cPopupHost.h"

#include <QDesktopServices>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QUdpSocket>
#include <QUrl>
#include <QtTest>

#include <csignal>

using namespace FileExchangeFixture;

namespace {

QStringList gLog;
QtMessageHandler gPreviousHandler = nullptr;

void CaptureLog(QtMsgType, const QMessageLogContext&, const QString& aMessage)
{
    gLog.append(aMessage);
}

QStringList LogStartingWith(const QString& aPrefix)
{
    QStringList lines;
    for (const QString& line : qAsConst(gLog))
        if (line.startsWith(aPrefix))
            lines << line;
    return lines;
}

int CountLog(const QString& aPrefix)
{
    return LogStartingWith(aPrefix).size();
}

// Counts how often a widget was shown and hidden.
class cShowCounter : public QObject
{
public:
    explicit cShowCounter(QWidget* aWidget) { aWidget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* aEvent) override
    {
        // ShowToParent comes with every show, also while the main screen is not up yet
        // (a fast fetch may end before it is); Show only once the widget is on screen.
        if (aEvent->type() == QEvent::ShowToParent)
            ++shown;
        else if (aEvent->type() == QEvent::Hide)
            ++hidden;
        return false;
    }
    int shown = 0;
    int hidden = 0;
};

// Takes the place of the desktop's viewer: what QDesktopServices would open.
class cViewer : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& aUrl) { opened.append(aUrl); }
};

const int RECORDS_ON_KEY = 8;
const int UNPLUG_S = 3;
const int CONNECT_MS = 30000;

} // namespace

class tst_file_exchange_keysim : public QObject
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

    void connectionMirrorsTheKeyAndATighteningFollows_data()
    {
        QTest::addColumn<bool>("serial");
        QTest::newRow("pseudo-terminal") << true;
        QTest::newRow("UDP") << false;
    }
    void connectionMirrorsTheKeyAndATighteningFollows()
    {
        QFETCH(bool, serial);
        QVERIFY2(serial || WifiPortFree(), WIFI_PORT_BUSY);
        QTemporaryDir keyDir;
        const QString root = keyDir.path() + "/key";
        cKeysimProcess sim;
        QVERIFY(sim.Launch(KeysimArguments(serial, keyDir.path(), root, RECORDS_ON_KEY)));
        QCOMPARE(Files(root + "/" + RECORDS).size(), RECORDS_ON_KEY);

        cDesk desk(serial ? SerialLink(keyDir.path()) : QString());
        QVERIFY(desk.ok);
        // A mirror file the key does not have is gone after the fetch of its directory.
        QVERIFY(QDir().mkpath(desk.Mirror(RECORDS)));
        QVERIFY(WriteAll(desk.Mirror(RECORDS) + "/0000OLD", "left from another key"));
        desk.Open();
        cShowCounter indicator(desk.window->Form().lblProgressExchange);
        QSignalSpy mirrorChanged(desk.window.get(), &MainWindow::mirrorChanged);

        QTRY_VERIFY2_WITH_TIMEOUT(desk.Mirrors(root), qPrintable(desk.Report(root)), CONNECT_MS);
        QCOMPARE(desk.data.iActiveInterface, serial ? cGlobalData::INTERFACE_USB : cGlobalData::INTERFACE_WIFI);
        QVERIFY(!QFile::exists(desk.Mirror(RECORDS) + "/0000OLD"));
        // Each directory was reported once; the exchange indicator was shown for the
        // connection and is hidden again once the records have arrived.
        QCOMPARE(CountLog("RX DIR: /dbsett"), 1);
        QCOMPARE(CountLog("RX DIR: /templates"), 1);
        QTRY_VERIFY(!mirrorChanged.isEmpty());
        QVERIFY(indicator.shown >= 1);
        QTRY_VERIFY(desk.window->Form().lblProgressExchange->isHidden());
        QVERIFY(!desk.Exchange()->IsBusy());
        QVERIFY(desk.window->Form().frTopSettingsButtons->isEnabled());

        // The key measures a bolt: the changed record reaches the mirror, and nothing else
        // is fetched again.
        gLog.clear();
        QVERIFY(sim.Command("tighten 41.5 12"));
        QString tightened;
        QVERIFY(sim.WaitForLine(QLatin1String(cKeysimApp::TIGHTENED_LINE), 5000, &tightened));
        const QString record = tightened.section(' ', 0, 0);
        const QString keyFile = root + "/" + RECORDS + "/" + record;
        QVERIFY2(QFile::exists(keyFile), qPrintable(tightened));
        QTRY_COMPARE_WITH_TIMEOUT(ReadAll(desk.Mirror(RECORDS) + "/" + record), ReadAll(keyFile), 10000);
        QVERIFY(desk.Mirrors(root));
        QCOMPARE(CountLog("OK ADD PATH="), 1);
        QCOMPARE(CountLog("OK ADD PATH=/dbsett/" + record), 1);
    }

    // The link is cut in the middle of a file of the connection's fetch (keysim unplugs
    // instead of answering the read that continues it). While the key is away, every file
    // the mirror shows to its readers (record overview, results, reports) is the key's,
    // whole; once the key is back, the mirror is complete and holds no leftover.
    void fetchCutInTheMiddleLeavesNoHalfFile()
    {
        QTemporaryDir keyDir;
        const QString root = keyDir.path() + "/key";
        cKeysimProcess sim;
        QVERIFY(sim.Launch(KeysimArguments(true, keyDir.path(), root, RECORDS_ON_KEY)
                           << "--unplug-for" << QString::number(UNPLUG_S)));
        // As many blocks as the templates take, so that the cut falls in the records
        // whichever directory comes first.
        int blocks = 0;
        for (const QByteArray& content : Files(root + "/" + TEMPLATES))
            blocks += qMax(1, (content.size() + 511) / 512);
        QVERIFY(sim.Command(QStringLiteral("unplug-after-blocks %1").arg(blocks)));
        QVERIFY(sim.Sync());

        cDesk desk(SerialLink(keyDir.path()));
        QVERIFY(desk.ok);
        desk.Open();
        // The window runs meanwhile: keysim's lines are read without holding the event loop.
        QString cut;
        QVERIFY2(QTest::qWaitFor([&] { return sim.WaitForLine(QLatin1String(cKeysimApp::CUT_LINE), 0, &cut); },
                                 CONNECT_MS),
                 qPrintable(desk.Report(root)));
        const QString keyPath = cut.section(' ', 0, 0);
        QVERIFY2(cut.section(' ', 1).toUInt() > 0, qPrintable(cut));   // in the middle of the file
        QVERIFY(QTest::qWaitFor([&] { return sim.WaitForUnplugged(0); }, CONNECT_MS));

        const QString cutFile = desk.Mirror(keyPath.section('/', 1, 1)) + "/" + keyPath.section('/', 2);
        QVERIFY2(!QFile::exists(cutFile), qPrintable(cutFile));
        int whole = 0;
        for (const QString& directory : {RECORDS, TEMPLATES}) {
            const QMap<QString, QByteArray> key = Files(root + "/" + directory);
            for (const QString& name : QDir(desk.Mirror(directory)).entryList(QDir::Files)) {
                QVERIFY2(key.contains(name) && ReadAll(desk.Mirror(directory) + "/" + name) == key.value(name),
                         qPrintable(directory + "/" + name));
                ++whole;
            }
        }
        QVERIFY(whole > 0);   // the cut came after whole files had arrived

        QTRY_VERIFY2_WITH_TIMEOUT(desk.Mirrors(root), qPrintable(desk.Report(root)), CONNECT_MS + 1000 * UNPLUG_S);
    }

    // A key that falls silent while a file is on its way: after 800 ms the window keeps the
    // user where he is, and lets him go once the file has come. The key's log, once fetched,
    // is shown by the desktop's viewer.
    void silenceMakesTheWindowBusyAndTheKeysLogOpens()
    {
        QTemporaryDir keyDir;
        const QString root = keyDir.path() + "/key";
        cKeysimProcess sim;
        QVERIFY(sim.Launch(KeysimArguments(true, keyDir.path(), root, 2)));
        cDesk desk(SerialLink(keyDir.path()));
        QVERIFY(desk.ok);
        desk.Open();
        QTRY_VERIFY2_WITH_TIMEOUT(desk.Mirrors(root), qPrintable(desk.Report(root)), CONNECT_MS);
        QWidget* settingsButtons = desk.window->Form().frTopSettingsButtons;
        QWidget* leftMenu = desk.window->Form().frLeftMenu;
        QVERIFY(settingsButtons->isEnabled() && leftMenu->isEnabled());

        const QString record = Files(root + "/" + RECORDS).firstKey();
        QVERIFY(sim.Signal(SIGSTOP));
        QElapsedTimer silent;
        silent.start();
        QVERIFY(desk.Exchange()->GetFromKey(RECORDS, record));
        QTRY_VERIFY_WITH_TIMEOUT(!settingsButtons->isEnabled(), 2000);
        // Four silent ticks; the first may be one already due, and the next one catches up.
        QVERIFY2(silent.elapsed() >= 2 * cKeySession::FILE_TICK_MS,
                 qPrintable(QString::number(silent.elapsed())));
        QVERIFY(!leftMenu->isEnabled());
        QVERIFY(sim.Signal(SIGCONT));
        QTRY_VERIFY_WITH_TIMEOUT(desk.Idle() && settingsButtons->isEnabled() && leftMenu->isEnabled(), 10000);
        QVERIFY(desk.Mirrors(root));

        cViewer viewer;
        QDesktopServices::setUrlHandler("file", &viewer, "Open");
        QVERIFY(desk.Exchange()->FetchKeyLog());
        QTRY_COMPARE_WITH_TIMEOUT(viewer.opened.size(), 1, 10000);
        QDesktopServices::unsetUrlHandler("file");
        const QString shown = viewer.opened.first().toLocalFile();
        QCOMPARE(shown, cMirrorPath::Root() + "/log/log.txt");
        QCOMPARE(ReadAll(shown), ReadAll(root + "/log/log.txt"));
        QVERIFY(!ReadAll(shown).isEmpty());

        // A desktop that starts no viewer: the user is told, with the file's path.
        QDesktopServices::setUrlHandler("file", &viewer, "NoSuchViewer");
        QVERIFY(desk.Exchange()->FetchKeyLog());
        PopupMsg* message = desk.window->PopupHost()->message();
        QTRY_VERIFY_WITH_TIMEOUT(message->isVisible(), 10000);
        QDesktopServices::unsetUrlHandler("file");
        QVERIFY2(message->messageLabel()->text().contains(shown), qPrintable(message->messageLabel()->text()));
        QCOMPARE(viewer.opened.size(), 1);
    }

    // The key is impersonated on UDP (its address, another port): its file-system
    // notifications carry names that would reach outside download/, and its record folder
    // holds files whose names are not safe on the PC.
    void hostileNamesFromTheKeyTouchNothingOutsideTheMirror()
    {
        QVERIFY2(WifiPortFree(), WIFI_PORT_BUSY);
        QTemporaryDir keyDir;
        const QString root = keyDir.path() + "/key";
        cKeysimProcess sim;
        QVERIFY(sim.Launch(KeysimArguments(false, keyDir.path(), root, 3)));
        const QStringList hostileFiles = {"x\\..\\..\\..\\settings\\settings.json", "C:evil", "dots.", "CON"};
        for (const QString& name : hostileFiles)
            QVERIFY(WriteAll(root + "/" + RECORDS + "/" + name, "hostile"));

        QTemporaryDir outside;
        QVERIFY(WriteAll(outside.path() + "/victim", "keep me"));
        cDesk desk;
        QVERIFY(desk.ok);
        QVERIFY(WriteAll(desk.dir.path() + "/victim", "keep me too"));
        desk.Open();
        QTRY_VERIFY2_WITH_TIMEOUT(desk.Mirrors(root, hostileFiles), qPrintable(desk.Report(root)), CONNECT_MS);
        const QStringList refused = LogStartingWith("*** ERROR *** CMD_READ_WRITE_FILE UNSAFE NAME:");
        QVERIFY2(refused.size() == hostileFiles.size(), qPrintable(refused.join('\n')));

        const QMap<QString, QByteArray> installation = Snapshot(desk.dir.path(), QString(cMirrorPath::FOLDER));
        const QMap<QString, QByteArray> elsewhere = Snapshot(outside.path());
        QVERIFY(installation.contains("victim") && installation.contains("settings/settings.json"));

        QUdpSocket impostor;
        QVERIFY(impostor.bind(QHostAddress(sim.WifiAddress()), 0));
        const auto notify = [&](const QString& aDirname, const QString& aFilename, int aChangeType) {
            const QJsonObject object{{"function_name", "FE_FileSystem_Status"},
                                     {"dirname", aDirname},
                                     {"filename", aFilename},
                                     {"changetype", aChangeType}};
            const QByteArray packet = QByteArray(1, char(Packet::TYPE_JSON)) + char(Packet::SECOND_BYTE_JSON)
                                      + QJsonDocument(object).toJson(QJsonDocument::Compact) + '\0';
            return impostor.writeDatagram(packet, QHostAddress::LocalHost, sim.RemotePort()) == packet.size();
        };
        const int deleted = cFileSystemNotification::FILE_DELETED;
        const int allDeleted = cFileSystemNotification::ALL_RECORDS_DELETED;
        const QString absolute = outside.path();
        struct Hostile
        {
            QString dirname;
            QString filename;
            int changeType;
        };
        const QVector<Hostile> hostile = {
            {"..", "victim", deleted},
            {"..", "", allDeleted},
            {"../settings", "settings.json", deleted},
            {"dbsett/../..", "victim", deleted},
            {"dbsett", "../../victim", deleted},
            {"dbsett", "..\\..\\victim", deleted},
            {"dbsett", "../../planted", 1},
            {"dbsett", "..", 3},
            {"..\\..", "", allDeleted},
            {absolute, "victim", deleted},
            {absolute, "", allDeleted},
            {absolute.mid(1), "victim", deleted},   // relative: lands inside download/, harmless
            {"dbsett//", "x", 1},
            {"", "victim", deleted},
            {"C:", "victim", deleted},
        };
        for (const Hostile& h : hostile)
            QVERIFY(notify(h.dirname, h.filename, h.changeType));
        // A sound notification last: once it has acted, every one before it was handled.
        const QString lastRecord = Files(root + "/" + RECORDS).firstKey();
        QVERIFY(QFile::exists(desk.Mirror(RECORDS) + "/" + lastRecord));
        QVERIFY(notify(RECORDS, lastRecord, deleted));
        // The notifications are handled in order, and what one asks to fetch is pending from
        // then on: once the last has acted and nothing is pending, nothing can be written
        // any more.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(desk.Mirror(RECORDS) + "/" + lastRecord) && desk.Idle(), 10000);

        QCOMPARE(Snapshot(desk.dir.path(), QString(cMirrorPath::FOLDER)), installation);
        QCOMPARE(Snapshot(outside.path()), elsewhere);
        QCOMPARE(ReadAll(outside.path() + "/victim"), QByteArray("keep me"));
        QCOMPARE(CountLog("*** ERROR *** FE_FileSystem_Status UNSAFE NAME:"), hostile.size() - 1);
        // The only one that was safe kept to download/ (it names a folder that does not exist
        // there, so nothing was deleted).
        QVERIFY(QFileInfo(cMirrorPath::Root()).isDir());
        QVERIFY(!QFileInfo::exists(cMirrorPath::Root() + "/planted"));
    }
};

QTEST_MAIN(tst_file_exchange_keysim)
#include "tst_file_exchange_keysim.moc"
