// The window supervising keysim: over the pseudo-terminal (USB) and over UDP loopback
// (Wi-Fi). What keysim receives is read from its --verbose log ("keysim RX:" lines on its
// standard error); what the window does is read from its own log and widgets.
//
// The window listens on 127.0.0.1:32555, where keysim announces itself: this test holds
// the udp32555 resource lock.

#include "app/cAppDirectory.h"
#include "app/cGlobalData.h"
#include "link/MyQueueTX.h"
#include "link/cWifi.h"
#include "protocol/cFileExchange.h"
#include "protocol/cJsonCalls.h"
#include "protocol/cJsonRequests.h"
#include "protocol/cKeyClock.h"
#include "protocol/cKeySupervisor.h"
#include "protocol/cMirrorPath.h"
#include "ui/cKeyStatusDisplay.h"
#include "tests/support/TestSupport.h"
#include "ui/MainWindow.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMutex>
#include <QProcess>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

QElapsedTimer gClock;

struct LogLine
{
    qint64 time;
    QString text;
};
// Written by whichever thread logs, read by the test.
QVector<LogLine> gLog;
QMutex gLogLock;
QtMessageHandler gPreviousHandler = nullptr;

void CaptureLog(QtMsgType, const QMessageLogContext&, const QString& aMessage)
{
    QMutexLocker locker(&gLogLock);
    gLog.append({gClock.elapsed(), aMessage});
}

QVector<LogLine> LogStartingWith(const QString& aPrefix)
{
    QMutexLocker locker(&gLogLock);
    QVector<LogLine> lines;
    for (const LogLine& line : qAsConst(gLog))
        if (line.text.startsWith(aPrefix))
            lines.append(line);
    return lines;
}

int CountLog(const QString& aPrefix) { return LogStartingWith(aPrefix).size(); }

const QString RX_DATE_TIME_WRITE = R"(JSON RX: {"function_name":"FE_DateTime_Write")";

// The requests of a connection, as the key receives them, before the clock is set.
const QStringList READ_OUT = {
    R"({"function_name":"FE_KeyName_Read"})",
    R"({"function_name":"FE_DeviceSetting_Read"})",
    R"({"function_name":"FE_SettingsCalibrate_Read"})",
    R"({"function_name":"FE_MenuLevel_Read","Index":0})",
    R"({"function_name":"FE_MenuLevel_Read","Index":1})",
    R"({"function_name":"FE_MenuLevel_Read","Index":2})",
    R"({"function_name":"FE_MenuLevel_Read","Index":3})",
    R"({"function_name":"FE_WiFiSettings_Read"})",
};

QString Poll(int aKeyInFocus)
{
    return QString(R"({"function_name":"FE_JsonNotification_Status","KeyInFocus":%1,"PCMenu":3,)"
                   R"("TestConnectCounter":10})")
        .arg(aKeyInFocus);
}

// One keysim process: its report lines (standard output) and every request it received
// (its --verbose log), each with the time it was read.
class cSim
{
public:
    ~cSim() { Stop(); }

    bool Start(const QStringList& aArguments, const QString& aReadyLine)
    {
        QObject::connect(&iProcess, &QProcess::readyReadStandardOutput, [this] { Read(); });
        QObject::connect(&iProcess, &QProcess::readyReadStandardError, [this] { Read(); });
        iProcess.start(TestSupport::KeysimPath(), QStringList{"--verbose", "--end-with-parent"} + aArguments);
        return iProcess.waitForStarted(5000) && WaitForReport(aReadyLine, 10000);
    }

    bool WaitForReport(const QString& aPrefix, int aTimeoutMs)
    {
        return QTest::qWaitFor([&] { return ReportLine(aPrefix) >= 0; }, aTimeoutMs);
    }
    int ReportLine(const QString& aPrefix) const
    {
        for (int i = 0; i < iReports.size(); ++i)
            if (iReports[i].startsWith(aPrefix))
                return i;
        return -1;
    }
    QString Report(const QString& aPrefix) const
    {
        const int line = ReportLine(aPrefix);
        return line < 0 ? QString() : iReports[line].mid(aPrefix.size());
    }

    // Texts received from the PC, from request aFrom on.
    QStringList Received(int aFrom = 0) const
    {
        QStringList texts;
        for (int i = aFrom; i < iReceived.size(); ++i)
            texts << iReceived[i].text;
        return texts;
    }
    const QVector<LogLine>& ReceivedLines() const { return iReceived; }
    int ReceivedCount() const { return iReceived.size(); }
    // Index of the first request from aFrom on that starts with aPrefix; -1 when none.
    int FindReceived(const QString& aPrefix, int aFrom = 0) const
    {
        for (int i = aFrom; i < iReceived.size(); ++i)
            if (iReceived[i].text.startsWith(aPrefix))
                return i;
        return -1;
    }

    bool Signal(int aSignal) { return ::kill(pid_t(iProcess.processId()), aSignal) == 0; }

    // Asks keysim to quit; a keysim that will not quit, crashed, ended with a status
    // other than 0 or printed a sanitizer report fails the running test.
    void Stop()
    {
        if (iProcess.state() == QProcess::NotRunning)
            return;
        Signal(SIGCONT);
        iProcess.write("quit\n");
        bool quit = iProcess.waitForFinished(5000);
        if (!quit) {
            iProcess.kill();
            iProcess.waitForFinished(5000);
        }
        Read();
        QString fault;
        if (!quit)
            fault = QStringLiteral("keysim did not quit");
        else if (iProcess.exitStatus() != QProcess::NormalExit)
            fault = QStringLiteral("keysim crashed");
        else if (iProcess.exitCode() != 0)
            fault = QStringLiteral("keysim ended with status %1").arg(iProcess.exitCode());
        if (!iSanitizerLines.isEmpty())
            fault += QStringLiteral("\nkeysim's sanitizer report:\n") + iSanitizerLines.join('\n');
        if (!fault.isEmpty())
            QTest::qFail(qPrintable(fault.trimmed()), __FILE__, __LINE__);
    }

private:
    void Read()
    {
        iOut += iProcess.readAllStandardOutput();
        iErr += iProcess.readAllStandardError();
        int end;
        while ((end = iOut.indexOf('\n')) >= 0) {
            iReports << QString::fromUtf8(iOut.left(end));
            iOut.remove(0, end + 1);
        }
        const QString rx = QStringLiteral("keysim RX: ");
        while ((end = iErr.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(iErr.left(end));
            iErr.remove(0, end + 1);
            if (line.contains(QLatin1String("Sanitizer")) || line.contains(QLatin1String("runtime error:")))
                iSanitizerLines << line;
            // The file transfers of a connection (the mirror's fetch) are not looked at here.
            if (line.startsWith(rx) && !line.startsWith(rx + QStringLiteral("file op")))
                iReceived.append({gClock.elapsed(), line.mid(rx.size())});
        }
    }

    QProcess iProcess;
    QByteArray iOut;
    QByteArray iErr;
    QStringList iReports;
    QStringList iSanitizerLines;   // what a sanitizer of keysim's said on its standard error
    QVector<LogLine> iReceived;
};

// The window on its own copy of the installation.
struct cDesk
{
    explicit cDesk(const QString& aSettingsJson = QString())
    {
        ok = TestSupport::UseInstallationCopy(dir);
        if (ok && !aSettingsJson.isEmpty()) {
            QFile settings(dir.path() + "/settings/settings.json");
            ok = settings.open(QIODevice::WriteOnly) && settings.write(aSettingsJson.toUtf8()) > 0;
        }
    }
    ~cDesk()
    {
        window.reset();
        cAppDirectory::SetPath(QString());
    }
    void Open()
    {
        window = std::make_unique<MainWindow>(nullptr, &data);
        window->show();
    }
    bool Polling() const
    {
        return window->Supervisor() && window->Supervisor()->StatusTimer()->isActive();
    }
    QImage Icon(QLabel* aLabel) const { return aLabel->pixmap(Qt::ReturnByValue).toImage(); }
    static QImage Picture(const QString& aPath) { return QPixmap(aPath).toImage(); }
    QStringList SelectorTexts() const
    {
        QStringList texts;
        for (int i = 0; i < window->KeySelector()->count(); ++i)
            texts << window->KeySelector()->itemText(i);
        return texts;
    }

    bool ok = false;
    QTemporaryDir dir;
    cGlobalData data;
    std::unique_ptr<MainWindow> window;
};

// The burst of a connection as received from request aFrom on: the read-out, then the
// clock set to the PC's time.
void VerifyBurst(const cSim& aSim, int aFrom)
{
    const QStringList received = aSim.Received(aFrom);
    QVERIFY2(received.size() >= READ_OUT.size() + 1, qPrintable(received.join('\n')));
    QCOMPARE(received.mid(0, READ_OUT.size()), READ_OUT);
    const QJsonObject clock = QJsonDocument::fromJson(received[READ_OUT.size()].toUtf8()).object();
    QCOMPARE(clock.value("function_name").toString(), QString("FE_DateTime_Write"));
    // The key counts years from 2000: the year goes as two digits.
    QVERIFY2(clock.value("Year").toInt() < 100, qPrintable(received[READ_OUT.size()]));
    const QDateTime set(QDate(cKeyClock::CENTURY_START + clock.value("Year").toInt(), clock.value("Month").toInt(),
                              clock.value("Day").toInt()),
                        QTime(clock.value("Hour").toInt(), clock.value("Minutes").toInt(),
                              clock.value("Seconds").toInt()));
    QVERIFY2(qAbs(set.secsTo(QDateTime::currentDateTime())) < 60, qPrintable(received[READ_OUT.size()]));
}

} // namespace

class tst_supervision_keysim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        gClock.start();
        qRegisterMetaType<RxDataBuffer>("RxDataBuffer");
        QVERIFY2(QFile::exists(TestSupport::KeysimPath()), "keysim is not built");
    }
    void init()
    {
        QMutexLocker locker(&gLogLock);
        gLog.clear();
        gPreviousHandler = qInstallMessageHandler(CaptureLog);
    }
    void cleanup() { qInstallMessageHandler(gPreviousHandler); }

    void serialKeyIsReadOutPolledAndShown()
    {
        cSim sim;
        cDesk desk;
        QVERIFY(desk.ok);
        const QString link = desk.dir.path() + "/keysim-tty";
        QVERIFY(sim.Start({"--tty-link", link, "--status", "battery=1", "--status", "rssi=0"}, "keysim: tty"));
        QFile settings(desk.dir.path() + "/settings/settings.json");
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QString(R"({"Settings": {"Link": {"SerialPorts": ["%1"]}}})").arg(link).toUtf8());
        settings.close();
        desk.Open();

        // The read-out, the clock, then a status poll every 1.5 s.
        QTRY_VERIFY_WITH_TIMEOUT(sim.ReceivedCount() >= READ_OUT.size() + 4, 10000);
        QCOMPARE(desk.data.iActiveInterface, cGlobalData::INTERFACE_USB);
        VerifyBurst(sim, 0);
        const QVector<LogLine> lines = sim.ReceivedLines();
        for (int i = READ_OUT.size() + 1; i < READ_OUT.size() + 4; ++i) {
            QCOMPARE(lines[i].text, Poll(1));
            if (i > READ_OUT.size() + 1) {
                const qint64 interval = lines[i].time - lines[i - 1].time;
                QVERIFY2(interval >= 1300 && interval <= 2500, qPrintable(QString::number(interval)));
            }
        }

        // What the key reports is shown: battery level and its warning, no Wi-Fi level over USB.
        QCOMPARE(desk.window->Form().stMainPages->currentIndex(), int(cKeyStatusDisplay::MEASUREMENT_PAGE));
        QCOMPARE(desk.Icon(desk.window->Form().lblBatteryIcon), cDesk::Picture(":resource/images/bat_lvl1.png"));
        QCOMPARE(desk.Icon(desk.window->Form().lblWifiLevelIcon), cDesk::Picture(":resource/images/null.png"));
        QCOMPARE(desk.window->Form().lblLinkWarning->text(), QString("Low battery charge. Data maybe lost!"));
        QCOMPARE(desk.data.iMissedPolls, quint8(0));
    }

    // A key that stops answering while its port stays open: the loss is shown once, the
    // poll goes on at its rate, the mirror stays as it is, and only the key's answer
    // brings the connection back (a new burst).
    void silentSerialKeyIsLostOnceAtTheSixthMissedPollAndReadAgainWhenItAnswers()
    {
        cSim sim;
        cDesk desk;
        QVERIFY(desk.ok);
        const QString link = desk.dir.path() + "/keysim-tty";
        const int records = 12;
        QVERIFY(sim.Start({"--tty-link", link, "--records", QString::number(records)}, "keysim: tty"));
        QFile settings(desk.dir.path() + "/settings/settings.json");
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QString(R"({"Settings": {"Link": {"SerialPorts": ["%1"]}}})").arg(link).toUtf8());
        settings.close();
        desk.Open();
        QTRY_COMPARE_WITH_TIMEOUT(CountLog(RX_DATE_TIME_WRITE), 1, 10000);
        const QString mirror = cMirrorPath::Folder(QStringLiteral("dbsett"));
        const auto mirrored = [&] { return QDir(mirror).entryList(QDir::Files).size(); };
        QTRY_COMPARE_WITH_TIMEOUT(mirrored(), records, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!desk.window->FileExchange()->IsTransferring(), 10000);

        // The key stops answering but its port stays: five missed polls keep it...
        QVERIFY(sim.Signal(SIGSTOP));
        QTRY_COMPARE_WITH_TIMEOUT(desk.data.iMissedPolls, quint8(5), 6 * cKeySupervisor::STATUS_PERIOD_MS + 2000);
        QCOMPARE(desk.data.iActiveInterface, cGlobalData::INTERFACE_USB);
        QCOMPARE(CountLog("Key lost"), 0);
        // ...the sixth loses it: the search screen, shown once.
        QTRY_COMPARE_WITH_TIMEOUT(CountLog("Key lost, interface 1"), 1, cKeySupervisor::STATUS_PERIOD_MS + 1000);
        QTRY_COMPARE(desk.window->Form().stMainPages->currentIndex(), 2);
        QCOMPARE(desk.window->StartScreen().lblLinkText->text(), QString("Try to connect device to PC..."));

        // Nothing swings while it stays silent: the poll goes on, no new burst, the mirror stays.
        QTest::qWait(2 * MainWindow::CHECK_PORTS_PERIOD_MS + cKeySupervisor::STATUS_PERIOD_MS);
        QCOMPARE(CountLog("Key lost"), 1);
        QCOMPARE(CountLog(RX_DATE_TIME_WRITE), 1);
        QVERIFY(desk.Polling());
        QCOMPARE(desk.window->Supervisor()->StatusTimer()->interval(), cKeySupervisor::STATUS_PERIOD_MS);
        QCOMPARE(desk.window->Form().stMainPages->currentIndex(), 2);
        QCOMPARE(mirrored(), records);

        // When it answers again it is read out anew.
        const int before = sim.ReceivedCount();
        QVERIFY(sim.Signal(SIGCONT));
        QTRY_COMPARE_WITH_TIMEOUT(CountLog(RX_DATE_TIME_WRITE), 2,
                                  2 * cKeySupervisor::STATUS_PERIOD_MS + 3 * MyQueueTX::REPLY_TIMEOUT_MS);
        QCOMPARE(desk.data.iActiveInterface, cGlobalData::INTERFACE_USB);
        QVERIFY(desk.Polling());
        const int burst = sim.FindReceived(READ_OUT[0], before);
        QVERIFY(burst >= 0);
        VerifyBurst(sim, burst);
        QTRY_COMPARE_WITH_TIMEOUT(mirrored(), records, 30000);
        QCOMPARE(CountLog("Key lost"), 1);
    }

    void wifiKeyIsReadOutPolledShownAndDroppedTenSecondsAfterItsLastReply()
    {
        cSim sim;
        QVERIFY(sim.Start({"--wifi", "--address", "127.0.0.2", "--key-name", "Press 7", "--pc-timeout", "1",
                           "--status", "battery=4", "--status", "rssi=2"},
                          "keysim: ready"));
        cDesk desk;
        QVERIFY(desk.ok);
        desk.Open();
        QTRY_VERIFY(desk.window->IsInitialised());
        QComboBox* selector = desk.window->KeySelector();
        QCOMPARE(selector->size(), QSize(MainWindow::KEY_SELECTOR_WIDTH, MainWindow::KEY_SELECTOR_HEIGHT));
        QVERIFY(desk.window->Form().loTopChangeKey->indexOf(selector) >= 0);

        // Announced, registered, answered; the interface switches to Wi-Fi and 3 s later the
        // connection check reads the key out and polls it.
        QVERIFY(sim.WaitForReport("keysim: registered", 5000));
        QTRY_VERIFY_WITH_TIMEOUT(desk.Polling(), cKeySupervisor::WIFI_POLL_DELAY_MS + 5000);
        QCOMPARE(desk.data.iActiveInterface, cGlobalData::INTERFACE_WIFI);
        QVERIFY(!desk.window->KeySelector()->isHidden());
        QCOMPARE(desk.SelectorTexts(), QStringList{"Press 7"});
        QTRY_COMPARE_WITH_TIMEOUT(desk.window->StartScreen().lblLinkText->text(), QString("Connected to Press 7 over Wi-Fi"),
                                  5000);

        const int answer = sim.FindReceived(R"({"function_name":"FE_WiFi_I_Am_Here")");
        QCOMPARE(sim.Received().value(answer), QString(R"({"function_name":"FE_WiFi_I_Am_Here","TestConnectCounter":10})"));
        QTRY_VERIFY_WITH_TIMEOUT(sim.FindReceived(Poll(1)) >= 0, 10000);
        const int burst = sim.FindReceived(READ_OUT[0]);
        QVERIFY(burst > answer);
        VerifyBurst(sim, burst);

        QTRY_VERIFY_WITH_TIMEOUT(sim.Received().count(Poll(1)) >= 3, 3 * cKeySupervisor::STATUS_PERIOD_MS + 2000);
        QCOMPARE(desk.Icon(desk.window->Form().lblWifiLevelIcon), cDesk::Picture(":resource/images/wifi_lvl2.png"));
        QCOMPARE(desk.Icon(desk.window->Form().lblBatteryIcon), cDesk::Picture(":resource/images/bat_lvl4.png"));
        QCOMPARE(desk.window->Form().lblLinkWarning->text(), QString());

        // The key falls silent: it is dropped about 10 s after its last acknowledged reply,
        // the Wi-Fi link is lost and the search starts again.
        QVERIFY(sim.Signal(SIGSTOP));
        QTRY_COMPARE_WITH_TIMEOUT(CountLog("Unconnected Device 0"), 1, 15000);
        const qint64 dropped = LogStartingWith("Unconnected Device 0").constFirst().time;
        qint64 lastReply = 0;
        for (const LogLine& line : LogStartingWith("JSON RX: "))
            if (line.time < dropped)
                lastReply = line.time;
        QVERIFY2(dropped - lastReply >= 8500 && dropped - lastReply <= 12500,
                 qPrintable(QString::number(dropped - lastReply)));
        QVERIFY(desk.window->KeySelector()->isHidden());
        QCOMPARE(desk.window->KeySelector()->count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(desk.data.iActiveInterface, cGlobalData::INTERFACE_NONE,
                                  cKeySupervisor::STATUS_PERIOD_MS + 500);
        QCOMPARE(desk.data.iWifiPolling, quint8(0));
        QTRY_COMPARE_WITH_TIMEOUT(desk.window->Form().stMainPages->currentIndex(), 2,
                                  cKeySupervisor::WIFI_RECHECK_DELAY_MS + 1000);
        QCOMPARE(desk.window->StartScreen().lblLinkText->text(), QString("Try to connect device to PC..."));

        // Back on the air, it announces itself again and is connected anew.
        QVERIFY(sim.Signal(SIGCONT));
        QTRY_VERIFY_WITH_TIMEOUT(desk.Polling() && desk.data.iActiveInterface == cGlobalData::INTERFACE_WIFI,
                                 15000);
        QCOMPARE(desk.SelectorTexts(), QStringList{"Press 7"});
    }

    void choosingAnotherKeyDiscardsTheFirstOnesQueueAndReadsTheSecond()
    {
        cSim first;
        QVERIFY(first.Start({"--wifi", "--address", "127.0.0.2", "--key-name", "Key A", "--status", "battery=5"},
                            "keysim: ready"));
        cDesk desk;
        QVERIFY(desk.ok);
        desk.Open();
        QTRY_VERIFY_WITH_TIMEOUT(desk.Polling(), cKeySupervisor::WIFI_POLL_DELAY_MS + 5000);
        QTRY_COMPARE_WITH_TIMEOUT(CountLog(RX_DATE_TIME_WRITE), 1, 5000);

        cSim second;
        QVERIFY(second.Start({"--wifi", "--address", "127.0.0.3", "--key-name", "Key B", "--status", "battery=1"},
                             "keysim: ready"));
        QVERIFY(second.WaitForReport("keysim: registered", 5000));
        QElapsedTimer sinceRegistered;
        sinceRegistered.start();
        cWifi* wifi = desk.window->Wifi();
        QTRY_COMPARE_WITH_TIMEOUT(desk.SelectorTexts(), (QStringList{"Key A", "Key B"}), 2000);
        const QString macA = wifi->Keys()[0].MAC;
        const QString macB = wifi->Keys()[1].MAC;
        QCOMPARE(wifi->SelectedKeyMAC(), macA);
        QCOMPARE(desk.window->KeySelector()->currentIndex(), 0);

        // The second key is polled out of focus; its status is acknowledged but not shown.
        QTRY_VERIFY_WITH_TIMEOUT(second.FindReceived(Poll(0)) >= 0, 8000);
        const auto secondStatusLogged = [] {
            for (const LogLine& line : LogStartingWith(R"(JSON RX: {"function_name":"FE_JsonNotification_Status")"))
                if (line.text.contains(R"("WifiBattery":1,)"))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(secondStatusLogged(), 5000);
        QVERIFY(second.FindReceived(READ_OUT[0]) < 0);
        // It outlives the 10 s it would have without its acknowledged replies.
        QTest::qWait(int(qMax<qint64>(0, 11500 - sinceRegistered.elapsed())));
        QCOMPARE(wifi->KeyCount(), 2);
        QCOMPARE(desk.Icon(desk.window->Form().lblBatteryIcon), cDesk::Picture(":resource/images/bat_lvl5.png"));
        QCOMPARE(desk.window->Form().lblLinkWarning->text(), QString());
        QVERIFY(first.FindReceived(Poll(1)) >= 0);

        // Requests pile up for the first key while it is silent...
        QVERIFY(first.Signal(SIGSTOP));
        for (int i = 0; i < 4; ++i)
            desk.window->JsonCalls()->SendJsonRequest(cJsonRequests::KeyNameRead());
        QTRY_VERIFY_WITH_TIMEOUT(wifi->QueueOfKey(macA)->Count() >= 3, 2000);

        // ...and are thrown away when the user chooses the second key, which is read out.
        const int before = second.ReceivedCount();
        desk.window->KeySelector()->setCurrentIndex(1);
        QCOMPARE(wifi->SelectedKeyMAC(), macB);
        QCOMPARE(wifi->QueueOfKey(macA)->Count(), 0);
        QVERIFY(CountLog("----- iWiFiKeyID_Click") == 1);
        QVERIFY(first.Signal(SIGCONT));
        QTRY_VERIFY_WITH_TIMEOUT(second.ReceivedCount() >= before + READ_OUT.size() + 1, 5000);
        const int burst = second.FindReceived(READ_OUT[0], before);
        QVERIFY(burst >= 0);
        VerifyBurst(second, burst);
        QTRY_COMPARE_WITH_TIMEOUT(desk.Icon(desk.window->Form().lblBatteryIcon),
                                  cDesk::Picture(":resource/images/bat_lvl1.png"), 5000);
        QCOMPARE(desk.window->Form().lblLinkWarning->text(), QString("Low battery charge. Data maybe lost!"));
        QTRY_VERIFY_WITH_TIMEOUT(second.FindReceived(Poll(1), burst) >= 0, 5000);
        // The first key is now polled out of focus.
        const int firstBefore = first.ReceivedCount();
        QTRY_VERIFY_WITH_TIMEOUT(first.FindReceived(Poll(0), firstBefore) >= 0, 8000);
    }
};

QTEST_MAIN(tst_supervision_keysim)
#include "tst_supervision_keysim.moc"
