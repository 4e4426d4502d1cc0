// Connection supervision without a window or a link: the burst that reads a connected
// key, the status poll and its loss rules (a silent serial key on an open port), the
// status values, the announcement answer, the notifications, the uploads set aside at a
// loss and the key identity they resume on, and the packet router that feeds the dispatcher.

#include "app/cGlobalData.h"
#include "link/MyQueueTX.h"
#include "link/Packet.h"
#include "link/RxDataBuffer.h"
#include "protocol/cFileExchange.h"
#include "protocol/cJsonCalls.h"
#include "protocol/cJsonLink.h"
#include "protocol/cJsonRequests.h"
#include "protocol/cKeyClock.h"
#include "protocol/cKeySession.h"
#include "protocol/cKeySupervisor.h"
#include "protocol/cPacketRouter.h"
#include "protocol/cReplyQueue.h"
#include "protocol/cSupervisedLinks.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Every message logged since init, in order. Tests match whole lines with contains or count, or
// prefixes with LogHas.
QStringList gLog;
// The handler in place before init. cleanup puts it back so that capture never outlives a test.
QtMessageHandler gPreviousHandler = nullptr;

// Records every message whatever its type and does not pass it to the previous handler, so
// captured lines are not printed.
void CaptureLog(QtMsgType, const QMessageLogContext&, const QString& aMessage)
{
    gLog.append(aMessage);
}

// Prefix match, for lines whose end the test does not pin down.
bool LogHas(const QString& aStart)
{
    for (const QString& line : qAsConst(gLog))
        if (line.startsWith(aStart))
            return true;
    return false;
}

// The request text of a packet, without its zero byte.
QByteArray Text(const QByteArray& aPayload)
{
    // Strips one trailing zero byte; a payload without one comes back unchanged.
    return aPayload.endsWith('\0') ? aPayload.chopped(1) : aPayload;
}

// The same stripping, for requests built outside the fakes, such as the clock write compared with
// the recorded sends.
QByteArray WithoutZero(const QByteArray& aRequest) { return Text(aRequest); }

// Reply queue double. awaited is what AwaitedLinkName reports, and the counters let a test see
// whether the dispatcher acknowledged a reply or reset the liveness. Acknowledge clears awaited
// but counts every call.
class FakeQueue : public cReplyQueue
{
public:
    QString AwaitedLinkName() const override { return awaited; }
    void ResetLiveness() override { ++livenessResets; }
    void Acknowledge() override
    {
        ++acknowledged;
        awaited.clear();
    }

    QString awaited;
    int livenessResets = 0;
    int acknowledged = 0;
};

// One recorded send. toKey tells SendPacketToKey from SendPacket, mac is the link name given to
// SendPacketToKey and is empty otherwise, and text has its zero byte removed.
struct Sent
{
    bool toKey = false;
    QString mac;
    quint8 mask = 0;
    QByteArray text;
    quint32 noReply = 0;
};

// The arguments of one RegisterKey call, kept in call order.
struct Registration
{
    quint16 remotePort = 0;
    quint16 localPort = 0;
    QString mac;
    QString keyName;
    QString operatorName;
    QHostAddress sender;
    quint16 senderPort = 0;
};

// The links as the supervisor and the JSON calls see them. Everything sent, registered
// or renamed is recorded; `events` keeps the order of sends among the other calls.
class FakeLinks : public cJsonLink, public cSupervisedLinks
{
public:
    explicit FakeLinks(cGlobalData* aData, QStringList* aEvents)
        : iData(aData)
        , iEvents(aEvents)
    {
    }

    // Read live from the shared global data, so Connect and the supervisor's own changes show at
    // once.
    quint8 ActiveInterface() const override { return iData->iActiveInterface; }
    // The send is recorded even with a zero mask, and only that mask reports failure. The type,
    // second byte and attempts are not kept.
    bool SendPacket(quint8 aMask, quint8, quint8, const QByteArray& aPayload, quint8, quint32 aNoReply) override
    {
        sent.append({false, QString(), aMask, Text(aPayload), aNoReply});
        iEvents->append("send " + QString::fromUtf8(Text(aPayload)));
        return aMask != 0;
    }
    bool SendPacketToKey(const QString& aLinkName, quint8 aMask, quint8, quint8, const QByteArray& aPayload, quint8,
                         quint32 aNoReply) override
    {
        sent.append({true, aLinkName, aMask, Text(aPayload), aNoReply});
        iEvents->append("send to " + aLinkName + " " + QString::fromUtf8(Text(aPayload)));
        return aMask != 0;
    }
    // Returns the flag of the first key with that MAC; an unknown MAC counts as not selected.
    bool IsSelectedKey(const QString& aMac) const override
    {
        for (const WifiKey& key : keys)
            if (key.mac == aMac)
                return key.selected;
        return false;
    }
    cReplyQueue* SerialQueue() override { return &serialQueue; }
    // Null for a MAC missing from the key table, so a reply from an unknown link name reaches no
    // queue.
    cReplyQueue* KeyQueue(const QString& aMac) override
    {
        return FindKeyByMAC(aMac) >= 0 ? &keyQueues[aMac] : nullptr;
    }

    QVector<WifiKey> WifiKeys() const override { return keys; }
    void RegisterKey(quint16 aRemotePort, quint16 aLocalPort, const QString& aMac, const QString& aKeyName,
                     const QString& aOperatorName, const QHostAddress& aSenderAddress, quint16 aSenderPort) override
    {
        // Recorded before onRegister runs, so the registration precedes in events whatever the
        // interface change triggers.
        registrations.append({aRemotePort, aLocalPort, aMac, aKeyName, aOperatorName, aSenderAddress, aSenderPort});
        iEvents->append("register " + aMac);
        // As the Wi-Fi transport does: every registration reports the Wi-Fi interface.
        if (onRegister)
            onRegister();
    }
    // The index in key-table order, or -1. This index is what SetKeyName later receives.
    int FindKeyByMAC(const QString& aMac) const override
    {
        for (int i = 0; i < keys.size(); ++i)
            if (keys[i].mac == aMac)
                return i;
        return -1;
    }
    void SetKeyName(int aIndex, const QString& aText) override { renamed.append({aIndex, aText}); }
    // Both are set by tests. A port error suspends the poll, and an open port keeps a silent
    // serial key polled after its loss.
    QSerialPort::SerialPortError SerialPortError() const override { return portError; }
    bool SerialPortOpen() const override { return portOpen; }

    // Appends a key as mac, selected, ready and backlog, and sets its queue's awaited name to the
    // MAC so that the queue counts as waiting for that key's reply.
    void AddKey(const QString& aMac, bool aSelected, bool aReady = true, int aBacklog = 0)
    {
        keys.append({aMac, aSelected, aReady, aBacklog});
        keyQueues[aMac].awaited = aMac;
    }

    QVector<Sent> sent;
    QVector<Registration> registrations;
    QVector<QPair<int, QString>> renamed;
    QVector<WifiKey> keys;
    FakeQueue serialQueue;
    QMap<QString, FakeQueue> keyQueues;
    QSerialPort::SerialPortError portError = QSerialPort::NoError;
    bool portOpen = false;
    // Called at the end of each RegisterKey; the bench wires it to the supervisor.
    std::function<void()> onRegister;

private:
    // Not owned; the bench's data outlives the links.
    cGlobalData* iData;
    QStringList* iEvents;
};

// A supervisor with fake links on a real dispatcher; what the PC shows is page.
struct cBench
{
    // The initialiser list depends on member order. Members are built in declaration order, and
    // events and data are declared before links, and links before calls and supervisor. Reordering
    // them would hand over objects that are not yet constructed.
    cBench()
        : links(&data, &events)
        , calls(&links)
        , supervisor(&data, &calls, &links)
    {
        // Read at each call, so a test can change page between the burst and the polls.
        supervisor.SetPcMenuFunction([this] { return page; });
        QObject::connect(&supervisor, &cKeySupervisor::statusChanged,
                         [this](const cKeyStatus& aStatus) { statuses.append(aStatus); });
        // A registration therefore switches the supervisor to Wi-Fi and starts its test-connection
        // timer, as the announcement test expects.
        links.onRegister = [this] { supervisor.InterfaceChanged(cGlobalData::INTERFACE_WIFI); };
        // Takes the place of the file exchange. Each fetch is recorded in events after the burst's
        // sends and reported as started.
        supervisor.SetFetchFunction([this](const QString& aDirectory, const QString& aFile) {
            events.append("fetch " + aDirectory + "/" + aFile);
            return true;
        });
        // Recorded in events so the burst test can check where these signals fall among the sends.
        QObject::connect(&supervisor, &cKeySupervisor::connectionStarted, [this] { events.append("started"); });
        QObject::connect(&supervisor, &cKeySupervisor::keyChoicesReset, [this] { events.append("choices reset"); });
    }

    // The state a fresh connection starts with. It starts no poll; GetKeyParamenters does that.
    void Connect(quint8 aInterface)
    {
        data.iActiveInterface = aInterface;
        data.iMissedPolls = 0;
        data.iPollMode = cGlobalData::POLL_MODE_NORMAL;
    }

    // One object from the key, through the dispatcher.
    void Receive(const QJsonObject& aObject, const QString& aLinkName = QString(),
                 const QHostAddress& aSender = QHostAddress(), quint16 aPort = 0)
    {
        calls.DispatchJsonReply(QJsonDocument(aObject).toJson(QJsonDocument::Compact), aLinkName, aSender, aPort);
    }

    QStringList SentTexts() const
    {
        QStringList texts;
        for (const Sent& s : links.sent)
            texts << QString::fromUtf8(s.text);
        return texts;
    }

    QStringList events;
    cGlobalData data;
    FakeLinks links;
    int page = 0;
    QVector<cKeyStatus> statuses;
    cJsonCalls calls;
    cKeySupervisor supervisor;
};

// A complete status notification with every field the dispatcher reads; the rotation is 255 unless
// given.
QJsonObject Status(int aState, int aBattery, int aRssi, int aRotation = 255)
{
    return {{"function_name", "FE_JsonNotification_Status"},
            {"CurrentADC", 0},
            {"CurrentMoment", 0.0},
            {"ProductNumber", ""},
            {"RecordNumber", ""},
            {"QRenable", 0},
            {"StateMachine", aState},
            {"WifiBattery", aBattery},
            {"WifiRSSI", aRssi},
            {"MeasureRotationStatus", aRotation}};
}

// Builds a buffer as the decoder delivers it: the type byte, a second byte of 1 for JSON and 0
// otherwise, then the data. aSerialCrc appends one byte where a serial frame carries its CRC; the
// router must not take that byte for JSON text. The sender port is 40000 only when a sender
// address is given.
RxDataBuffer MakePacket(quint8 aType, const QByteArray& aData, const QString& aLinkName,
                    const QHostAddress& aSender = QHostAddress(), bool aSerialCrc = false)
{
    RxDataBuffer buffer;
    QByteArray bytes = QByteArray(1, char(aType)) + char(aType == Packet::TYPE_JSON ? 1 : 0) + aData;
    if (aSerialCrc)
        bytes += char(0x5A);
    std::copy(bytes.begin(), bytes.end(), buffer.data.begin());
    buffer.length = bytes.size();
    buffer.linkName = aLinkName;
    buffer.senderAddress = aSender;
    buffer.senderPort = aSender.isNull() ? 0 : 40000;
    return buffer;
}

} // namespace

class tst_supervision : public QObject
{
    Q_OBJECT

private slots:
    // A fresh log and a fresh capture for every test function.
    void init()
    {
        gLog.clear();
        gPreviousHandler = qInstallMessageHandler(CaptureLog);
    }
    void cleanup() { qInstallMessageHandler(gPreviousHandler); }

    void burstReadsTheKeySetsItsClockFetchesItsDirectoriesAndStartsThePoll_data()
    {
        QTest::addColumn<quint8>("interfaceCode");
        QTest::newRow("USB") << cGlobalData::INTERFACE_USB;
        QTest::newRow("Wi-Fi") << cGlobalData::INTERFACE_WIFI;
    }
    void burstReadsTheKeySetsItsClockFetchesItsDirectoriesAndStartsThePoll()
    {
        QFETCH(quint8, interfaceCode);
        cBench bench;
        // Connect comes before the burst because its sends use the active interface as their mask.
        bench.Connect(interfaceCode);
        const QDateTime now(QDate(2024, 2, 29), QTime(23, 59, 58));
        // A fixed clock makes the clock write request reproducible; the expected list builds the
        // same request from the same time.
        bench.supervisor.SetClock([now] { return now; });

        bench.supervisor.GetKeyParamenters();

        // The order is checked in full. First the connection signal, then eight reads (the four
        // menu levels are indices 0 to 3), the key-choice reset, the clock write at index 10, and
        // last the two directory fetches.
        const QStringList expected = {
            "started",
            R"(send {"function_name":"FE_KeyName_Read"})",
            R"(send {"function_name":"FE_DeviceSetting_Read"})",
            R"(send {"function_name":"FE_SettingsCalibrate_Read"})",
            R"(send {"function_name":"FE_MenuLevel_Read","Index":0})",
            R"(send {"function_name":"FE_MenuLevel_Read","Index":1})",
            R"(send {"function_name":"FE_MenuLevel_Read","Index":2})",
            R"(send {"function_name":"FE_MenuLevel_Read","Index":3})",
            R"(send {"function_name":"FE_WiFiSettings_Read"})",
            "choices reset",
            "send " + QString::fromUtf8(WithoutZero(cKeyClock::FromPc(now).WriteRequest())),
            "fetch templates/*",
            "fetch dbsett/*",
        };
        QCOMPARE(bench.events, expected);
        QVERIFY(bench.events[10].contains(R"("Day":29,"Hour":23,"Minutes":59,"Seconds":58})"));
        // The key counts years from 2000.
        QVERIFY2(bench.events[10].contains(R"("Year":24,)"), qPrintable(bench.events[10]));
        // Every burst send goes through SendPacket with the interface code as mask and with
        // noReply 0, unlike the announcement answer.
        for (const Sent& sent : qAsConst(bench.links.sent)) {
            QVERIFY(!sent.toKey);                        // the serial key or the selected Wi-Fi key
            QCOMPARE(sent.mask, interfaceCode);
            QCOMPARE(sent.noReply, quint32(0));
        }
        // The burst ends with the status poll armed at 1500 ms.
        QVERIFY(bench.supervisor.StatusTimer()->isActive());
        QCOMPARE(bench.supervisor.StatusTimer()->interval(), 1500);
    }

    // Built without the bench, so no fetch function is set and iFileExchange stays unset; the
    // fetches fall back to log lines.
    void withoutAFileExchangeTheFetchesAreLogged()
    {
        cGlobalData data;
        QStringList events;
        FakeLinks links(&data, &events);
        cJsonCalls calls(&links);
        cKeySupervisor supervisor(&data, &calls, &links);
        data.iActiveInterface = cGlobalData::INTERFACE_USB;
        supervisor.GetKeyParamenters();
        QVERIFY(gLog.contains("GetFromKey (no file exchange): templates *"));
        QVERIFY(gLog.contains("GetFromKey (no file exchange): dbsett *"));
    }

    void serialKeyIsPolledEveryOneAndAHalfSeconds()
    {
        cBench bench;
        bench.Connect(cGlobalData::INTERFACE_USB);
        // The page is read at each poll, so the value set here serves only the burst and is
        // replaced before the first poll goes out.
        bench.page = 2;
        bench.supervisor.GetKeyParamenters();
        bench.page = 257;                           // PCMenu carries the low 8 bits
        // Only the polls are counted from here.
        bench.links.sent.clear();

        QElapsedTimer clock;
        clock.start();
        QVector<qint64> times;
        // Samples every 10 ms for up to 10 s and records when each new send was first seen. The
        // clock starts after the burst, which already armed the timer, so the first gap is
        // measured from that point.
        while (times.size() < 3 && clock.elapsed() < 10000) {
            const int before = bench.links.sent.size();
            QTest::qWait(10);
            if (bench.links.sent.size() > before)
                times.append(clock.elapsed());
        }
        QCOMPARE(times.size(), 3);
        QCOMPARE(bench.links.sent.size(), 3);
        for (int i = 0; i < times.size(); ++i) {
            // Qt may fire a coarse timer up to 5 % early.
            QVERIFY2(times[i] - (i ? times[i - 1] : 0) >= 1400, qPrintable(QString::number(times[i])));
            // Serial polls go through SendPacket with the USB mask, and KeyInFocus is 1 for the
            // serial key.
            const Sent& poll = bench.links.sent[i];
            QVERIFY(!poll.toKey);
            QCOMPARE(poll.mask, cGlobalData::INTERFACE_USB);
            QCOMPARE(poll.text,
                     QByteArray(R"({"function_name":"FE_JsonNotification_Status","KeyInFocus":1,"PCMenu":1,)"
                                R"("TestConnectCounter":10})"));
        }
    }

    void serialKeyIsLostAfterTheMissedPollsExceedTheLimit_data()
    {
        QTest::addColumn<qint32>("pollMode");
        QTest::addColumn<int>("lostAtPoll");
        QTest::newRow("normal: five misses keep it, the sixth loses it") << cGlobalData::POLL_MODE_NORMAL << 6;
        QTest::newRow("poll mode 100: fifty misses keep it") << qint32(100) << 51;
    }
    void serialKeyIsLostAfterTheMissedPollsExceedTheLimit()
    {
        QFETCH(qint32, pollMode);
        QFETCH(int, lostAtPoll);
        cBench bench;
        bench.Connect(cGlobalData::INTERFACE_USB);
        bench.data.iPollMode = pollMode;
        bench.supervisor.GetKeyParamenters();
        bench.links.sent.clear();
        QSignalSpy lost(&bench.supervisor, &cKeySupervisor::keyLost);

        // Each tick counts a miss because no reply arrives; the loop stops one tick short of the
        // loss.
        for (int poll = 1; poll < lostAtPoll; ++poll)
            bench.supervisor.slot_TmrGetJsonEvents();
        QCOMPARE(bench.data.iActiveInterface, cGlobalData::INTERFACE_USB);
        QCOMPARE(int(bench.data.iMissedPolls), lostAtPoll - 1);
        QVERIFY(bench.supervisor.StatusTimer()->isActive());
        QCOMPARE(lost.count(), 0);

        // The tick that crosses the limit still sends its poll. It then drops the interface,
        // clears the misses, stops the timer and emits keyLost with the interface that was lost.
        bench.supervisor.slot_TmrGetJsonEvents();
        QCOMPARE(bench.links.sent.size(), lostAtPoll);   // the last poll still goes out
        QCOMPARE(bench.data.iActiveInterface, cGlobalData::INTERFACE_NONE);
        QCOMPARE(bench.data.iMissedPolls, quint8(0));
        QVERIFY(!bench.supervisor.StatusTimer()->isActive());
        QCOMPARE(lost.count(), 1);
        QCOMPARE(lost.at(0).at(0).value<quint8>(), cGlobalData::INTERFACE_USB);

        // Nothing more is sent once lost.
        bench.supervisor.slot_TmrGetJsonEvents();
        QCOMPARE(bench.links.sent.size(), lostAtPoll);
    }

    // On a lossy line the key may stay silent past the missed-poll limit while it still
    // answers most requests: the serial key is then kept while its queue is losing sends
    // (earlier losses were followed by replies, and the current run of unanswered sends is
    // still short), up to MISSED_POLLS_HARD_LIMIT polls without any packet.
    void serialKeyOnALossyLineIsLostOnlyWhenItStopsAnswering_data()
    {
        QTest::addColumn<int>("losingSendsUntilPoll");
        QTest::addColumn<int>("lostAtPoll");
        // Never losing sends, so the key is lost at the sixth poll as in normal mode.
        QTest::newRow("a clean line: the key went silent") << 0 << 6;
        // Always losing sends, so the key is kept until the hard limit of polls without any packet
        // is passed.
        QTest::newRow("a lossy line all along") << 1000 << int(cKeySupervisor::MISSED_POLLS_HARD_LIMIT) + 1;
        // Losing sends through tick 8. At tick 9 the function returns false, nine misses are
        // already past the limit of five, and the key is lost on that same tick.
        QTest::newRow("a lossy line, then every send unanswered") << 9 << 9;
    }
    void serialKeyOnALossyLineIsLostOnlyWhenItStopsAnswering()
    {
        QFETCH(int, losingSendsUntilPoll);
        QFETCH(int, lostAtPoll);
        cBench bench;
        int polls = 0;
        // Reads polls, which the loop raises before each tick, so during tick n it returns n <
        // losingSendsUntilPoll.
        bench.supervisor.SetLosingSendsFunction([&] { return polls < losingSendsUntilPoll; });
        bench.Connect(cGlobalData::INTERFACE_USB);
        bench.supervisor.GetKeyParamenters();
        QSignalSpy lost(&bench.supervisor, &cKeySupervisor::keyLost);
        // Capped at 100 ticks so that a key never declared lost ends the loop and fails the
        // compare.
        while (lost.isEmpty() && polls < 100) {
            ++polls;
            bench.supervisor.slot_TmrGetJsonEvents();
        }
        QCOMPARE(polls, lostAtPoll);
        QCOMPARE(bench.data.iActiveInterface, cGlobalData::INTERFACE_NONE);
    }

    // The queue's side of it: losing sends needs a reply after an earlier loss, and a run
    // of unanswered sends shorter than LOST_UNANSWERED_SENDS. The Wi-Fi key table drops a
    // key whose liveness reached 0: a key not asked anything, or silent on a clean line,
    // loses it in ten seconds; a key losing sends keeps its last second until that ends,
    // or until SILENCE_LIMIT_S seconds passed without any reply.
    void lossyWifiKeyKeepsItsLastSecondOfLiveness_data()
    {
        QTest::addColumn<bool>("lossBefore");
        QTest::addColumn<int>("timeouts");
        QTest::addColumn<int>("droppedAfterSeconds");
        QTest::newRow("not asked anything") << false << 0 << MyQueueTX::LIVENESS_START;
        QTest::newRow("a clean line, then silent") << false << 3 << MyQueueTX::LIVENESS_START;
        QTest::newRow("a lossy line") << true << 3 << MyQueueTX::SILENCE_LIMIT_S;
        QTest::newRow("a lossy line, then every send unanswered")
            << true << MyQueueTX::LOST_UNANSWERED_SENDS << MyQueueTX::LIVENESS_START;
    }
    void lossyWifiKeyKeepsItsLastSecondOfLiveness()
    {
        QFETCH(bool, lossBefore);
        QFETCH(int, timeouts);
        QFETCH(int, droppedAfterSeconds);
        // A queue for link AA driven by hand. Each iUpdateTimer call adds one unanswered send, and
        // each slot_iTmrOneSec call takes away one second of liveness.
        MyQueueTX queue("AA");
        if (lossBefore)
            queue.iUpdateTimer();   // a send lost, then answered on its re-send
        // Acknowledge and ResetLiveness together are what a reply does. After them no send is
        // losing yet, because the run of unanswered sends starts empty.
        queue.Acknowledge();
        queue.ResetLiveness();
        QVERIFY(!queue.IsLosingSends());
        for (int i = 0; i < timeouts; ++i)
            queue.iUpdateTimer();
        QCOMPARE(queue.UnansweredSends(), timeouts);
        // The queue is losing sends only after an earlier loss and while the run of unanswered
        // sends is shorter than LOST_UNANSWERED_SENDS. The last row reaches that count and loses
        // the flag.
        QCOMPARE(queue.IsLosingSends(), lossBefore && timeouts < MyQueueTX::LOST_UNANSWERED_SENDS);
        int seconds = 0;
        // Counts the seconds until the key would be dropped, capped at 100.
        while (queue.Liveness() > 0 && seconds < 100) {
            ++seconds;
            queue.slot_iTmrOneSec();
        }
        QCOMPARE(seconds, droppedAfterSeconds);

        // A reply restores the liveness and ends the run of unanswered sends.
        queue.Acknowledge();
        queue.ResetLiveness();
        QCOMPARE(queue.UnansweredSends(), 0);
        QCOMPARE(queue.Liveness(), MyQueueTX::LIVENESS_START);
        // Called before the queue goes out of scope, as in the next test.
        queue.Shutdown();
    }

    // The key's notifications are acknowledged like replies. One that comes after the
    // thread has handed out the next packet, but before the link has written it, is no
    // reply to it: the packet must still wait for its own reply (and time out and be sent
    // again when that is lost), and a packet already taken for answered when it is written
    // starts no reply timer, whose time-out would release a later packet's wait.
    void whatComesBeforeAPacketIsWrittenIsNoReplyToIt()
    {
        // A queue with an empty name. The elements carry their own link name USB, which
        // AwaitedLinkName then reports.
        MyQueueTX queue{QString()};
        QVector<quint8> written;
        QObject link;
        // The link lives on this thread and takes resultReady queued, so a packet handed out by
        // the queue thread is written only when this thread runs events. The slot takes ownership
        // of the element, records its type and starts the reply timer, as a link does after
        // writing.
        QObject::connect(&queue, &MyQueueTX::resultReady, &link, [&](char* aData) {
            const std::unique_ptr<cQueueElement> element = MyQueueTX::TakeHandOver(aData);
            written.append(element->type);
            queue.StartReplyTimer();
        }, Qt::QueuedConnection);
        // Waits for the queue thread without taking any event of this thread.
        const auto handedOut = [&](quint8 aType) {
            QElapsedTimer clock;
            clock.start();
            while (queue.CurrentType() != aType && clock.elapsed() < 2000)
                QThread::msleep(1);
            return queue.CurrentType() == aType;
        };
        // Three attempts, each awaiting a reply.
        const auto element = [](quint8 aType) {
            cQueueElement e;
            e.linkName = QStringLiteral("USB");
            e.type = aType;
            e.attempts = 3;
            e.noReply = cQueueElement::AWAIT_REPLY;
            return e;
        };
        // The types only tell the packets apart in written.
        queue.Enqueue(element(0x30));
        queue.Enqueue(element(0x31));
        queue.Enqueue(element(0x32));
        // QTRY runs events, so the first packet is written and becomes awaited.
        QTRY_COMPARE(written.size(), 1);
        QCOMPARE(queue.AwaitedLinkName(), QString("USB"));

        queue.Acknowledge();                      // the reply to 0x30
        QVERIFY(handedOut(0x31));                 // handed out, the event not yet taken
        QCOMPARE(written.size(), 1);
        QCOMPARE(queue.AwaitedLinkName(), QString());      // a notification now acknowledges nothing
        // Running events lets 0x31 be written; it is then awaited and its reply timer runs.
        QTRY_COMPARE(written.size(), 2);
        QCOMPARE(queue.AwaitedLinkName(), QString("USB"));
        QVERIFY(queue.IsReplyTimerActive());

        // A stray acknowledgement before 0x32 is written: no reply timer for it.
        queue.Acknowledge();                      // the reply to 0x31
        QVERIFY(handedOut(0x32));
        // Arrives while 0x32 is handed out but not yet written, so 0x32 is taken for answered.
        queue.Acknowledge();
        QTRY_COMPARE(written.size(), 3);
        // Written but already taken for answered, so it gets no reply timer and no time-out can
        // release a later packet's wait.
        QVERIFY(!queue.IsReplyTimerActive());
        queue.Shutdown();
    }

    // A key declared lost sets its uploads aside, each from a copy of its own: the mirror
    // file it came from may be gone by the time the key is back. They go on only on the
    // same key; otherwise they are dropped and named.
    void uploadsOfALostKeyGoOnOnlyOnTheSameKey_data()
    {
        QTest::addColumn<bool>("sameKey");
        QTest::addColumn<int>("pendingWrites");
        QTest::newRow("the same key") << true << 1;
        QTest::newRow("another key") << false << 0;
    }
    void uploadsOfALostKeyGoOnOnlyOnTheSameKey()
    {
        QFETCH(bool, sameKey);
        QFETCH(int, pendingWrites);
        // A mirror directory with one 700-byte file to upload.
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.path() + "/dbsett"));
        const QString pcFile = dir.path() + "/dbsett/UP1";
        QFile file(pcFile);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(700, 'u')) == 700);
        file.close();
        QByteArray lastWriteStart;
        // The send function keeps the last write start and always reports success; the second
        // function ignores its text.
        cFileExchange exchange(
            [&](const QByteArray& aPayload) {
                if (aPayload.at(128) == 2)   // op FA_WRITE
                    lastWriteStart = aPayload;
                return true;
            },
            [](const QString&) {});
        cBench bench;
        bench.data.iFileExchange = &exchange;
        // The burst's connectionStarted begins the exchange's connection before the upload starts.
        QObject::connect(&bench.supervisor, &cKeySupervisor::connectionStarted, &exchange,
                         &cFileExchange::BeginConnection);
        bench.Connect(cGlobalData::INTERFACE_USB);
        bench.supervisor.GetKeyParamenters();
        // Starts the upload; its first write start is kept for comparison.
        QVERIFY(exchange.PutToKey("dbsett", pcFile, true));
        const QByteArray firstStart = lastWriteStart;
        QVERIFY(!firstStart.isEmpty());

        QSignalSpy lost(&bench.supervisor, &cKeySupervisor::keyLost);
        // No replies arrive, so the polls run until the key is lost, which sets the upload aside.
        while (lost.isEmpty())
            bench.supervisor.slot_TmrGetJsonEvents();
        QCOMPARE(exchange.SuspendedWriteCount(), 1);
        // A new connection begins and the mirror file is removed before resuming, so a resumed
        // write can only come from the exchange's own copy.
        exchange.BeginConnection();   // as the next connection does
        QVERIFY(QFile::remove(pcFile));   // the next connection empties the mirror
        lastWriteStart.clear();

        QSignalSpy dropped(&exchange, &cFileExchange::writesDropped);
        QSignalSpy status(&exchange, &cFileExchange::statusLine);
        // True when the returning key is the one that was lost.
        exchange.ResumeWrites(sameKey);
        QCOMPARE(exchange.PendingCount(), pendingWrites);
        QCOMPARE(exchange.SuspendedWriteCount(), 0);
        // Resumed: one pending write, whose start matches the first one byte for byte.
        if (sameKey) {
            QCOMPARE(lastWriteStart, firstStart);   // the same first part, from the copy
            QCOMPARE(exchange.WrittenDirectories(), QStringList{"dbsett"});
            QVERIFY(dropped.isEmpty());
        } else {
            QVERIFY(lastWriteStart.isEmpty());
            QCOMPARE(dropped.count(), 1);
            QCOMPARE(dropped.at(0).at(0).toStringList(), QStringList{"/dbsett/UP1"});
            QCOMPARE(status.count(), 1);
            QVERIFY(status.at(0).at(0).toString().contains("/dbsett/UP1"));
            QVERIFY(gLog.contains("SUSPENDED WRITES DROPPED: count=1 /dbsett/UP1"));
        }
    }

    void theSameKeyIsTheSameSerialNumberAndOnWifiTheSameMac_data()
    {
        QTest::addColumn<cKeySession::cIdentity>("lost");
        QTest::addColumn<cKeySession::cIdentity>("back");
        QTest::addColumn<bool>("same");
        const quint8 usb = cGlobalData::INTERFACE_USB;
        const quint8 wifi = cGlobalData::INTERFACE_WIFI;
        using Id = cKeySession::cIdentity;
        QTest::newRow("USB, same number") << Id{usb, "1234", ""} << Id{usb, "1234", ""} << true;
        QTest::newRow("USB, another number") << Id{usb, "1234", ""} << Id{usb, "1235", ""} << false;
        // MACs are compared without regard to case.
        QTest::newRow("Wi-Fi, same number and MAC") << Id{wifi, "1234", "AA:01"} << Id{wifi, "1234", "aa:01"} << true;
        QTest::newRow("Wi-Fi, same number, another MAC")
            << Id{wifi, "1234", "AA:01"} << Id{wifi, "1234", "AA:02"} << false;
        // A key lost on Wi-Fi and back on USB, where it has no MAC, is the same key by its number
        // alone.
        QTest::newRow("Wi-Fi key back on USB") << Id{wifi, "1234", "AA:01"} << Id{usb, "1234", ""} << true;
        // An empty number never matches, not even itself.
        QTest::newRow("a key that never told its number") << Id{usb, "", ""} << Id{usb, "", ""} << false;
    }
    void theSameKeyIsTheSameSerialNumberAndOnWifiTheSameMac()
    {
        QFETCH(cKeySession::cIdentity, lost);
        QFETCH(cKeySession::cIdentity, back);
        QFETCH(bool, same);
        QCOMPARE(lost.IsSameKey(back), same);
    }

    // A serial key that falls silent while its port stays open is declared lost once; it
    // is polled on at the same rate, and its first packet brings it back.
    void silentSerialKeyOnAnOpenPortIsLostOnceAndPolledOn()
    {
        cBench bench;
        // An open port keeps the serial key polled after its loss.
        bench.links.portOpen = true;
        bench.Connect(cGlobalData::INTERFACE_USB);
        bench.supervisor.GetKeyParamenters();
        QSignalSpy lost(&bench.supervisor, &cKeySupervisor::keyLost);
        QSignalSpy answered(&bench.supervisor, &cKeySupervisor::keyAnswered);
        while (lost.isEmpty())
            bench.supervisor.slot_TmrGetJsonEvents();
        // Lost but kept: silent, with the timer on and the interface still USB.
        QVERIFY(bench.supervisor.IsSerialKeySilent());
        QVERIFY(bench.supervisor.StatusTimer()->isActive());
        QCOMPARE(bench.data.iActiveInterface, cGlobalData::INTERFACE_USB);

        bench.links.sent.clear();
        // Three times the hard limit: the loss is not repeated and each tick still sends a poll.
        for (int tick = 0; tick < 3 * cKeySupervisor::MISSED_POLLS_HARD_LIMIT; ++tick)
            bench.supervisor.slot_TmrGetJsonEvents();
        QCOMPARE(lost.count(), 1);
        QCOMPARE(bench.links.sent.size(), 3 * cKeySupervisor::MISSED_POLLS_HARD_LIMIT);   // one poll a tick
        QVERIFY(answered.isEmpty());

        // A status packet from the serial key (empty link name, no sender) goes through the
        // router, and the next tick reports the key answered with its interface.
        cPacketRouter router(&bench.data, &bench.calls);
        router.Receive(MakePacket(Packet::TYPE_JSON, R"({"function_name":"FE_JsonNotification_Status"})", ""));
        bench.supervisor.slot_TmrGetJsonEvents();
        QCOMPARE(answered.count(), 1);
        QCOMPARE(answered.at(0).at(0).value<quint8>(), cGlobalData::INTERFACE_USB);
        bench.supervisor.GetKeyParamenters();   // as the session reconnects
        QVERIFY(!bench.supervisor.IsSerialKeySilent());

        // With its port closed the key is lost for good: the poll stops.
        bench.links.portOpen = false;
        // The misses start over after the reconnect, so this loop runs until the second loss.
        while (lost.count() < 2)
            bench.supervisor.slot_TmrGetJsonEvents();
        QVERIFY(!bench.supervisor.StatusTimer()->isActive());
        QCOMPARE(bench.data.iActiveInterface, cGlobalData::INTERFACE_NONE);
    }

    // While a file transfer runs, its answers show that the key is alive, and a poll would
    // only wait behind the transfer on the one-packet-at-a-time link: the key in use is
    // polled on every fourth tick only; the missed polls still count every tick.
    void pollsOfTheKeyInUseThinOutWhileAFileTransferRuns()
    {
        cBench bench;
        bool transferring = true;
        // The transfer state is read at each tick; the test turns it off midway.
        bench.supervisor.SetTransferringFunction([&] { return transferring; });
        bench.supervisor.SetLosingSendsFunction([] { return true; });   // a lossy line: not lost yet
        bench.Connect(cGlobalData::INTERFACE_USB);
        bench.supervisor.GetKeyParamenters();
        bench.links.sent.clear();
        // Two poll periods' worth of ticks, in which the key in use is polled only twice.
        const int ticks = 2 * cKeySupervisor::POLL_EVERY_TICKS_WHILE_TRANSFERRING;
        for (int tick = 0; tick < ticks; ++tick)
            bench.supervisor.slot_TmrGetJsonEvents();
        QCOMPARE(bench.links.sent.size(), 2);
        // Every tick counts a miss, polled or not. Losing sends keeps the key past the limit of
        // five.
        QCOMPARE(int(bench.data.iMissedPolls), ticks);

        transferring = false;
        // With the transfer over, each tick polls again.
        bench.supervisor.slot_TmrGetJsonEvents();
        bench.supervisor.slot_TmrGetJsonEvents();
        QCOMPARE(bench.links.sent.size(), 4);

        // On Wi-Fi only the selected key's polls thin out; the others are not in use.
        bench.links.sent.clear();
        // Connect clears the misses and switches to Wi-Fi; the polling flag is set by hand.
        bench.Connect(cGlobalData::INTERFACE_WIFI);
        bench.data.iWifiPolling = 1;
        bench.links.AddKey("AA", false);
        bench.links.AddKey("BB", true);
        transferring = true;
        for (int tick = 0; tick < ticks; ++tick)
            bench.supervisor.slot_TmrGetJsonEvents();
        QStringList polled;
        for (const Sent& sent : bench.links.sent)
            polled << sent.mac;
        // The unselected AA is polled every tick, the selected BB only twice.
        QCOMPARE(polled.count("AA"), ticks);
        QCOMPARE(polled.count("BB"), 2);
    }

    void everySerialPacketResetsTheMissedPolls_data()
    {
        QTest::addColumn<RxDataBuffer>("packet");
        QTest::addColumn<bool>("resets");
        const QByteArray reply = R"({"function_name":"FE_JsonNotification_Status","WifiBattery":3})";
        // Serial packets carry the trailing CRC byte. Any of them, even text that is not JSON,
        // shows the serial key alive.
        QTest::newRow("JSON reply") << MakePacket(Packet::TYPE_JSON, reply + '\0', "", {}, true) << true;
        QTest::newRow("file block") << MakePacket(Packet::TYPE_FILE, QByteArray(10, 'x'), "", {}, true) << true;
        QTest::newRow("unknown function") << MakePacket(Packet::TYPE_JSON, R"({"function_name":"FE_X"})", "", {}, true)
                                          << true;
        QTest::newRow("not even JSON") << MakePacket(Packet::TYPE_JSON, "garbage", "", {}, true) << true;
        // A Wi-Fi key that announces itself does not keep a silent serial key alive.
        QTest::newRow("announcement of an unregistered Wi-Fi key")
            << MakePacket(Packet::TYPE_JSON, R"({"function_name":"FE_WiFi_I_Am_Here","MAC":"M1"})", "",
                      QHostAddress("127.0.0.2"))
            << false;
        // A packet from a registered Wi-Fi link name does not count for the serial key either.
        QTest::newRow("registered Wi-Fi key")
            << MakePacket(Packet::TYPE_JSON, reply, "AA", QHostAddress("127.0.0.2")) << false;
    }
    void everySerialPacketResetsTheMissedPolls()
    {
        QFETCH(RxDataBuffer, packet);
        QFETCH(bool, resets);
        cBench bench;
        cPacketRouter router(&bench.data, &bench.calls);
        bench.Connect(cGlobalData::INTERFACE_USB);
        bench.supervisor.GetKeyParamenters();
        // Five misses, one short of the loss.
        for (int poll = 0; poll < 5; ++poll)
            bench.supervisor.slot_TmrGetJsonEvents();
        QCOMPARE(bench.data.iMissedPolls, quint8(5));

        // Routing alone clears the misses, before any tick.
        router.Receive(packet);
        QCOMPARE(bench.data.iMissedPolls, quint8(resets ? 0 : 5));
        // A sixth tick. After a reset it is only the first miss; without one it passes the limit
        // and loses the key.
        bench.supervisor.slot_TmrGetJsonEvents();
        QCOMPARE(bench.data.iActiveInterface, resets ? cGlobalData::INTERFACE_USB : cGlobalData::INTERFACE_NONE);
    }

    void aSerialPortErrorSuspendsThePollWithoutCountingAMiss()
    {
        cBench bench;
        bench.Connect(cGlobalData::INTERFACE_USB);
        bench.supervisor.GetKeyParamenters();
        bench.links.sent.clear();
        // A port error suspends polling: no send, no miss, and one log line per tick.
        bench.links.portError = QSerialPort::ReadError;
        for (int poll = 0; poll < 10; ++poll)
            bench.supervisor.slot_TmrGetJsonEvents();
        QVERIFY(bench.links.sent.isEmpty());
        QCOMPARE(bench.data.iMissedPolls, quint8(0));
        QCOMPARE(bench.data.iActiveInterface, cGlobalData::INTERFACE_USB);
        QCOMPARE(gLog.count("SerialPortError ReadError"), 10);

        // Once the error clears, the next tick polls and counts its miss.
        bench.links.portError = QSerialPort::NoError;
        bench.supervisor.slot_TmrGetJsonEvents();
        QCOMPARE(bench.links.sent.size(), 1);
        QCOMPARE(bench.data.iMissedPolls, quint8(1));
    }

    void wifiKeysWithAReadyAndEmptyQueueArePolled()
    {
        cBench bench;
        bench.Connect(cGlobalData::INTERFACE_WIFI);
        bench.page = 3;
        bench.links.AddKey("AA", false);
        bench.links.AddKey("BB", true);
        bench.links.AddKey("CC", false, true, 2);        // still has packets to send
        bench.links.AddKey("DD", false, false);          // its queue is not ready yet
        // The burst runs before polling is allowed, and its sends are cleared.
        bench.supervisor.GetKeyParamenters();
        bench.links.sent.clear();

        // Not before the polling flag is set.
        bench.supervisor.slot_TmrGetJsonEvents();
        QVERIFY(bench.links.sent.isEmpty());

        bench.data.iWifiPolling = 1;
        // Only AA and BB qualify, because CC has a backlog and DD is not ready. They are polled in
        // key-table order, each through SendPacketToKey.
        bench.supervisor.slot_TmrGetJsonEvents();
        QCOMPARE(bench.links.sent.size(), 2);
        // The %1 is filled per key with its KeyInFocus, 1 only for the selected key.
        const QByteArray poll = R"({"function_name":"FE_JsonNotification_Status","KeyInFocus":%1,"PCMenu":3,)"
                                R"("TestConnectCounter":10})";
        const QVector<QPair<QString, int>> expected = {{"AA", 0}, {"BB", 1}};
        for (int i = 0; i < expected.size(); ++i) {
            const Sent& sent = bench.links.sent[i];
            QVERIFY(sent.toKey);
            QCOMPARE(sent.mac, expected[i].first);
            QCOMPARE(sent.mask, cGlobalData::INTERFACE_WIFI);
            QCOMPARE(sent.noReply, quint32(0));
            QCOMPARE(QString::fromUtf8(sent.text), QString::fromUtf8(poll).arg(expected[i].second));
        }
        // Wi-Fi polls count no misses.
        QCOMPARE(bench.data.iMissedPolls, quint8(0));
        QCOMPARE(bench.data.iActiveInterface, cGlobalData::INTERFACE_WIFI);
    }

    void wifiLinkIsLostWhenTheKeyTableIsEmpty_data()
    {
        QTest::addColumn<quint8>("pollingFlag");
        QTest::newRow("polling") << quint8(1);
        QTest::newRow("not polling yet") << quint8(0);
    }
    void wifiLinkIsLostWhenTheKeyTableIsEmpty()
    {
        QFETCH(quint8, pollingFlag);
        cBench bench;
        bench.Connect(cGlobalData::INTERFACE_WIFI);
        bench.links.AddKey("AA", true);
        // One tick with a key in the table loses nothing, whatever the polling flag.
        bench.supervisor.GetKeyParamenters();
        bench.data.iWifiPolling = pollingFlag;
        QSignalSpy lost(&bench.supervisor, &cKeySupervisor::keyLost);
        bench.supervisor.slot_TmrGetJsonEvents();
        QCOMPARE(lost.count(), 0);

        // An empty key table loses the Wi-Fi link at the next tick, even before polling was
        // allowed; the loss clears the polling flag and stops the poll.
        bench.links.keys.clear();
        bench.supervisor.slot_TmrGetJsonEvents();
        QCOMPARE(lost.count(), 1);
        QCOMPARE(lost.at(0).at(0).value<quint8>(), cGlobalData::INTERFACE_WIFI);
        QCOMPARE(bench.data.iActiveInterface, cGlobalData::INTERFACE_NONE);
        QCOMPARE(bench.data.iWifiPolling, quint8(0));
        QVERIFY(!bench.supervisor.StatusTimer()->isActive());
    }

    void switchingToWifiSetsThePollingFlagThreeSecondsLater()
    {
        cBench bench;
        // The interface changes at once, while the polling flag waits.
        bench.supervisor.InterfaceChanged(cGlobalData::INTERFACE_WIFI);
        QCOMPARE(bench.data.iActiveInterface, cGlobalData::INTERFACE_WIFI);
        QCOMPARE(bench.data.iWifiPolling, quint8(0));
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(1000);
        // A repeated announcement does not put the polling off.
        bench.supervisor.InterfaceChanged(cGlobalData::INTERFACE_WIFI);
        // Measured from the first call. A restart at one second would put the flag near four
        // seconds, past the 3900 ms bound, and 2850 allows for a timer firing 5 % early.
        QTRY_COMPARE_WITH_TIMEOUT(bench.data.iWifiPolling, quint8(1), 5000);
        QVERIFY(clock.elapsed() >= 2850);
        QVERIFY2(clock.elapsed() < 3900, qPrintable(QString::number(clock.elapsed())));

        // A change to USB sets the code and arms nothing.
        bench.data.iWifiPolling = 0;
        bench.supervisor.InterfaceChanged(cGlobalData::INTERFACE_USB);
        QCOMPARE(bench.data.iActiveInterface, cGlobalData::INTERFACE_USB);
        QVERIFY(!bench.supervisor.TestConnectionTimer()->isActive());
    }

    // The status of the key in use reaches the window as plain values.
    void statusIsReportedAsPlainValues()
    {
        cBench bench;
        bench.Connect(cGlobalData::INTERFACE_WIFI);
        bench.links.AddKey("AA", true);
        // State 1, battery 4, RSSI 2 and rotation 2 come from the selected key AA, and each is
        // passed on unchanged together with the moment and ADC.
        QJsonObject status = Status(1, 4, 2, 2);
        status["CurrentMoment"] = 12.5;
        status["CurrentADC"] = 300;
        bench.Receive(status, "AA");
        QCOMPARE(bench.statuses.size(), 1);
        const cKeyStatus& s = bench.statuses[0];
        QCOMPARE(s.iInterface, cGlobalData::INTERFACE_WIFI);
        QCOMPARE(s.iState, quint8(1));
        QCOMPARE(s.iBattery, quint8(4));
        QCOMPARE(s.iRssi, quint8(2));
        QCOMPARE(s.iRotation, quint8(2));
        QCOMPARE(s.iMoment, 12.5);
        QCOMPARE(s.iAdc, quint16(300));
    }

    void liveCalibrationValuesAreReportedInState26()
    {
        cBench bench;
        bench.Connect(cGlobalData::INTERFACE_USB);
        // Only a status in state 26 emits the live calibration values, as strings.
        QSignalSpy values(&bench.supervisor, &cKeySupervisor::liveCalibrationValues);
        QJsonObject status = Status(26, 3, 2);
        status["CurrentMoment"] = 123.456;
        status["CurrentADC"] = 49151;
        bench.Receive(status);
        QCOMPARE(values.count(), 1);
        // The moment is shown with two decimals, so 123.456 becomes 123.46, and the ADC as a whole
        // number.
        QCOMPARE(values.at(0).at(0).toString(), QString("123.46"));
        QCOMPARE(values.at(0).at(1).toString(), QString("49151"));
        QCOMPARE(values.at(0).at(2).toString(), QString("75"));

        // A status in another state emits nothing more.
        bench.Receive(Status(1, 3, 2));
        QCOMPARE(values.count(), 1);
    }

    void statusOfAKeyThatIsNotSelectedKeepsItAliveButShowsNothing()
    {
        cBench bench;
        bench.Connect(cGlobalData::INTERFACE_WIFI);
        bench.links.AddKey("AA", true);
        bench.links.AddKey("BB", false);
        // From the unselected BB, only BB's queue is acknowledged and has its liveness reset, and
        // no status reaches the window.
        bench.Receive(Status(31, 0, 0), "BB");
        QVERIFY(bench.statuses.isEmpty());
        QCOMPARE(bench.links.keyQueues["BB"].acknowledged, 1);
        QCOMPARE(bench.links.keyQueues["BB"].livenessResets, 1);
        QCOMPARE(bench.links.keyQueues["AA"].acknowledged, 0);

        // From the selected key the status is shown; the test expects state 31 to equal
        // STATE_SECOND_TIGHTENING.
        bench.Receive(Status(31, 0, 0), "AA");
        QCOMPARE(bench.statuses.size(), 1);
        QCOMPARE(bench.statuses[0].iState, cKeyStatus::STATE_SECOND_TIGHTENING);
    }

    void anAnnouncementRegistersTheKeyAndIsAnsweredWithoutAwaitingAReply()
    {
        cBench bench;
        const QJsonObject announcement{{"function_name", "FE_WiFi_I_Am_Here"}, {"TestConnectCounter", 7},
                                       {"OperatorName", "Ivanov"},          {"KeyName", "Key 12"},
                                       {"MAC", "5C:CF:7F:00:00:02"},        {"LocalPort", 32556},
                                       {"RemotePort", 32602}};
        // An empty link name with a sender address is an unregistered Wi-Fi key. The sender's
        // address and port go into the registration with the ports from the object.
        bench.Receive(announcement, "", QHostAddress("127.0.0.2"), 50000);

        QCOMPARE(bench.links.registrations.size(), 1);
        const Registration& r = bench.links.registrations[0];
        QCOMPARE(r.remotePort, quint16(32602));
        QCOMPARE(r.localPort, quint16(32556));
        QCOMPARE(r.mac, QString("5C:CF:7F:00:00:02"));
        QCOMPARE(r.keyName, QString("Key 12"));
        QCOMPARE(r.operatorName, QString("Ivanov"));
        QCOMPARE(r.sender, QHostAddress("127.0.0.2"));
        QCOMPARE(r.senderPort, quint16(50000));

        // The answer goes to the MAC over Wi-Fi with the supervisor's own counter 10, not the
        // key's 7, and with noReply 1, so no reply is awaited.
        QCOMPARE(bench.links.sent.size(), 1);
        const Sent& answer = bench.links.sent[0];
        QVERIFY(answer.toKey);
        QCOMPARE(answer.mac, QString("5C:CF:7F:00:00:02"));
        QCOMPARE(answer.mask, cGlobalData::INTERFACE_WIFI);
        QCOMPARE(answer.text, QByteArray(R"({"function_name":"FE_WiFi_I_Am_Here","TestConnectCounter":10})"));
        QCOMPARE(answer.noReply, quint32(1));
        // An announcement releases no queue.
        QCOMPARE(bench.links.serialQueue.acknowledged, 0);
        // The registration switched the interface to Wi-Fi through onRegister, which armed the
        // test-connection timer.
        QCOMPARE(bench.data.iActiveInterface, cGlobalData::INTERFACE_WIFI);
        QVERIFY(bench.supervisor.TestConnectionTimer()->isActive());
    }

    void announcementsThatMustNotRegister_data()
    {
        QTest::addColumn<quint8>("interfaceCode");
        QTest::addColumn<QString>("mac");
        // Refused while the serial key is connected, for an empty MAC, and for a MAC equal to the
        // serial link's name.
        QTest::newRow("while connected over USB") << cGlobalData::INTERFACE_USB << "5C:CF:7F:00:00:02";
        QTest::newRow("empty MAC") << cGlobalData::INTERFACE_NONE << "";
        QTest::newRow("the serial link's name as MAC") << cGlobalData::INTERFACE_NONE << "USB";
    }
    void announcementsThatMustNotRegister()
    {
        QFETCH(quint8, interfaceCode);
        QFETCH(QString, mac);
        cBench bench;
        bench.data.iActiveInterface = interfaceCode;
        bench.Receive({{"function_name", "FE_WiFi_I_Am_Here"}, {"MAC", mac}, {"LocalPort", 1}, {"RemotePort", 2}}, "",
                      QHostAddress("127.0.0.2"), 50000);
        QVERIFY(bench.links.registrations.isEmpty());
        QVERIFY(bench.links.sent.isEmpty());
        // Nothing is registered or sent, and the interface is left as it was.
        QCOMPARE(bench.data.iActiveInterface, interfaceCode);
    }

    void fileSystemNotificationsAreForwarded()
    {
        cBench bench;
        bench.Connect(cGlobalData::INTERFACE_USB);
        const QJsonObject notification{{"function_name", "FE_FileSystem_Status"},
                                       {"changetype", 6},
                                       {"filename", "x.rec"},
                                       {"dirname", "dbsett"}};
        // With no notification function the notification is only logged, and the serial queue
        // awaits nothing, so nothing is acknowledged.
        bench.Receive(notification);
        QVERIFY(LogHas("FE_FileSystem_Status (no file exchange): dbsett x.rec 6"));
        QCOMPARE(bench.links.serialQueue.acknowledged, 0);   // the fake queue awaited nothing

        QStringList forwarded;
        bench.supervisor.SetNotificationFunction([&forwarded](const QString& aDir, const QString& aFile, int aType) {
            forwarded << QString("%1 %2 %3").arg(aDir, aFile).arg(aType);
        });
        // With a function set and the serial queue awaiting USB, the notification is forwarded as
        // directory, file and change type, and it acknowledges the queue like a reply.
        bench.links.serialQueue.awaited = "USB";
        bench.Receive(notification);
        QCOMPARE(forwarded, QStringList{"dbsett x.rec 6"});
        QCOMPARE(bench.links.serialQueue.acknowledged, 1);
    }

    void theSelectedWifiKeysNameRenamesItsSelectorItem()
    {
        cBench bench;
        bench.Connect(cGlobalData::INTERFACE_WIFI);
        bench.links.AddKey("AA", false);
        bench.links.AddKey("BB", true);
        const QJsonObject reply{{"function_name", "FE_KeyName_Read"}, {"KeyName", "Press 4"}, {"OperatorName", "P"}};
        // Only the selected key's name renames an item, at that key's index in the key table (BB
        // is index 1).
        bench.Receive(reply, "BB");
        bench.Receive(reply, "AA");                  // not selected: dropped
        bench.Receive(reply, "");                    // the serial key has no selector item
        QCOMPARE(bench.links.renamed.size(), 1);
        QCOMPARE(bench.links.renamed[0].first, 1);
        QCOMPARE(bench.links.renamed[0].second, QString("Press 4"));
    }

    void routerHandsJsonTextAndFileBlocksOn_data()
    {
        QTest::addColumn<RxDataBuffer>("packet");
        QTest::addColumn<QByteArray>("jsonText");
        QTest::addColumn<bool>("fileBlock");
        const QByteArray text = R"({"function_name":"FE_KeyName_Read","KeyName":"K"})";
        // For serial JSON, the trailing CRC byte and any zero byte before it are left out of the
        // text.
        QTest::newRow("serial JSON: the CRC byte is not text") << MakePacket(Packet::TYPE_JSON, text, "", {}, true)
                                                               << text << false;
        QTest::newRow("serial JSON with its zero byte") << MakePacket(Packet::TYPE_JSON, text + '\0', "", {}, true)
                                                        << text << false;
        // Wi-Fi JSON has no CRC byte; AA is in the key table.
        QTest::newRow("Wi-Fi JSON") << MakePacket(Packet::TYPE_JSON, text, "AA", QHostAddress("127.0.0.2")) << text
                                    << false;
        QTest::newRow("serial file block") << MakePacket(Packet::TYPE_FILE, "abc", "", {}, true) << QByteArray() << true;
        QTest::newRow("Wi-Fi file block") << MakePacket(Packet::TYPE_FILE, "abc", "AA", QHostAddress("127.0.0.2"))
                                          << QByteArray() << true;
        // An unregistered sender must not pass for the serial key.
        QTest::newRow("file block of an unregistered sender")
            << MakePacket(Packet::TYPE_FILE, "abc", "", QHostAddress("127.0.0.9")) << QByteArray() << false;
    }
    void routerHandsJsonTextAndFileBlocksOn()
    {
        QFETCH(RxDataBuffer, packet);
        QFETCH(QByteArray, jsonText);
        QFETCH(bool, fileBlock);
        cBench bench;
        bench.Connect(cGlobalData::INTERFACE_USB);
        // AA is registered so that its packets are routed as Wi-Fi.
        bench.links.AddKey("AA", true);
        cPacketRouter router(&bench.data, &bench.calls);
        QSignalSpy files(&router, &cPacketRouter::filePacket);
        router.Receive(packet);
        QCOMPARE(files.count(), fileBlock ? 1 : 0);
        // For JSON rows the static JsonText gives the same text the router logged.
        if (!jsonText.isEmpty()) {
            QCOMPARE(cPacketRouter::JsonText(packet), jsonText);
            QVERIFY(gLog.contains("JSON RX: " + QString::fromUtf8(jsonText)));
        }
    }
};

// No GUI application is created; the core event loop still drives the timers and queued calls.
QTEST_GUILESS_MAIN(tst_supervision)
#include "tst_supervision.moc"
