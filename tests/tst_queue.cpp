#include "link/MyQueueTX.h"
#include "link/Packet.h"
#include "link/cReplyTimeout.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace {

const QString WIFI_MAC = QStringLiteral("AA:BB:CC:DD:EE:FF");
const QString USB = QStringLiteral("USB");

// Log lines of the queue, collected from the debug stream.
QStringList gLog;
QMutex gLogLock;
QtMessageHandler gPreviousHandler = nullptr;

void CollectLog(QtMsgType aType, const QMessageLogContext& aContext, const QString& aMessage)
{
    {
        QMutexLocker locker(&gLogLock);
        gLog.append(aMessage);
    }
    if (gPreviousHandler)
        gPreviousHandler(aType, aContext, aMessage);
}

int LogCount(const QString& aLeadingText)
{
    QMutexLocker locker(&gLogLock);
    int count = 0;
    for (const QString& line : gLog)
        count += line.startsWith(aLeadingText) ? 1 : 0;
    return count;
}

cQueueElement Element(const QString& aLinkName, quint8 aType, quint8 aAttempts, quint32 aNoReply,
                      quint8 aTag = 0)
{
    cQueueElement element;
    element.linkName = aLinkName;
    element.type = aType;
    element.secondByte = 1;
    const quint8 payload[] = {aTag, quint8(aTag + 1), quint8(aTag + 2)};
    element.SetPayload(payload, int(sizeof payload));
    element.attempts = aAttempts;
    element.noReply = aNoReply;
    return element;
}

// A file read request as far as the queue looks at it: type 0x31 and the operation byte.
cQueueElement FileRead(const QString& aLinkName, quint8 aAttempts)
{
    cQueueElement element;
    element.linkName = aLinkName;
    element.type = Packet::TYPE_FILE;
    element.secondByte = Packet::SECOND_BYTE_FILE;
    quint8 payload[140] = {};
    payload[Packet::FILE_OP_OFFSET] = Packet::FILE_OP_READ;
    element.SetPayload(payload, int(sizeof payload));
    element.attempts = aAttempts;
    element.noReply = cQueueElement::AWAIT_REPLY;
    return element;
}

} // namespace

// Stands in for a link: takes every hand-over, records it with its time, and starts the
// reply timer for packets that await a reply, as a real link does when it writes.
class cFakeLink : public QObject
{
    Q_OBJECT
public:
    struct Sent
    {
        qint64 ms;
        cQueueElement element;
    };

    explicit cFakeLink(MyQueueTX* aQueue)
        : iQueue(aQueue)
    {
        iClock.start();
        connect(aQueue, &MyQueueTX::resultReady, this, &cFakeLink::SendCommandToUART_QueueElement,
                Qt::QueuedConnection);
    }

    QVector<Sent> iSent;
    int iNotFound = 0;

public slots:
    void SendCommandToUART_QueueElement(char* aData)
    {
        const std::unique_ptr<cQueueElement> element = MyQueueTX::TakeHandOver(aData);
        if (!element) {
            ++iNotFound;
            return;
        }
        iSent.append({iClock.elapsed(), *element});
        if (element->noReply == cQueueElement::AWAIT_REPLY)
            iQueue->StartReplyTimer();
    }

private:
    MyQueueTX* iQueue;
    QElapsedTimer iClock;
};

class tst_queue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { gPreviousHandler = qInstallMessageHandler(CollectLog); }
    void init()
    {
        QMutexLocker locker(&gLogLock);
        gLog.clear();
    }

    void serialPacketNeverAnsweredIsWrittenTwiceThenTheNextGoes()
    {
        MyQueueTX queue{QString()};
        cFakeLink link(&queue);
        queue.Enqueue(Element(USB, 0x30, cQueueElement::ATTEMPTS_SERIAL, cQueueElement::AWAIT_REPLY, 10));
        queue.Enqueue(Element(USB, 0x31, cQueueElement::ATTEMPTS_SERIAL, cQueueElement::AWAIT_REPLY, 20));

        QTRY_COMPARE_WITH_TIMEOUT(link.iSent.size(), 3, 6000);
        QCOMPARE(link.iSent[0].element.type, quint8(0x30));
        QCOMPARE(link.iSent[1].element.type, quint8(0x30));
        QCOMPARE(link.iSent[2].element.type, quint8(0x31));
        const qint64 resendGap = link.iSent[1].ms - link.iSent[0].ms;
        const qint64 nextGap = link.iSent[2].ms - link.iSent[1].ms;
        QVERIFY2(resendGap >= 1900 && resendGap < 2600, qPrintable(QString::number(resendGap)));
        QVERIFY2(nextGap >= 1900 && nextGap < 2600, qPrintable(QString::number(nextGap)));
        QCOMPARE(LogCount(" *** Error: Queue timer"), 2);
        QCOMPARE(LogCount(" *** Bad Error: Queue timer"), 0);
        {
            QMutexLocker locker(&gLogLock);
            QVERIFY(gLog.contains(" *** Error: Queue timer 1 CMD: 48 MAC USB"));
            QVERIFY(gLog.contains(" *** Error: Queue timer 2 CMD: 48 MAC USB"));
        }
        // The second packet is answered: nothing more goes out.
        queue.Acknowledge();
        QTest::qWait(2500);
        QCOMPARE(link.iSent.size(), 3);
        QCOMPARE(link.iNotFound, 0);
    }

    void wifiPacketNeverAnsweredIsSentEightTimesAndTheBacklogIsDropped()
    {
        MyQueueTX queue(WIFI_MAC);
        cFakeLink link(&queue);
        for (quint8 type = 0x30; type < 0x33; ++type)
            queue.Enqueue(Element(WIFI_MAC, type, cQueueElement::ATTEMPTS_WIFI, cQueueElement::AWAIT_REPLY));

        QTRY_COMPARE_WITH_TIMEOUT(LogCount(" *** Bad Error: Queue timer"), 1, 20000);
        QCOMPARE(link.iSent.size(), 8);
        for (const cFakeLink::Sent& sent : link.iSent)
            QCOMPARE(sent.element.type, quint8(0x30));
        for (int i = 1; i < link.iSent.size(); ++i) {
            const qint64 gap = link.iSent[i].ms - link.iSent[i - 1].ms;
            QVERIFY2(gap >= 1900 && gap < 2600, qPrintable(QString::number(gap)));
        }
        QCOMPARE(LogCount(" *** Error: Queue timer"), 8);
        {
            QMutexLocker locker(&gLogLock);
            QVERIFY(gLog.contains(" *** Error: Queue timer 8 CMD: 48 MAC " + WIFI_MAC));
            QVERIFY(gLog.contains(" *** Bad Error: Queue timer CMD: 48 MAC " + WIFI_MAC));
        }
        QCOMPARE(queue.Count(), 0);
        QTest::qWait(300);
        QCOMPARE(link.iSent.size(), 8);

        // The queue goes on with what comes next.
        queue.Enqueue(Element(WIFI_MAC, 0x34, cQueueElement::ATTEMPTS_WIFI, cQueueElement::AWAIT_REPLY));
        QTRY_COMPARE_WITH_TIMEOUT(link.iSent.size(), 9, 1000);
        QCOMPARE(link.iSent.last().element.type, quint8(0x34));
    }

    void repliesToBothTransmissionsLetTheNextWaitPass()
    {
        MyQueueTX queue{QString()};
        cFakeLink link(&queue);
        queue.Enqueue(Element(USB, 0x30, cQueueElement::ATTEMPTS_SERIAL, cQueueElement::AWAIT_REPLY));
        QTRY_COMPARE_WITH_TIMEOUT(link.iSent.size(), 2, 3500);    // sent, timed out, resent
        queue.Acknowledge();                                       // late reply to the first
        queue.Acknowledge();                                       // reply to the resend
        QVERIFY(!queue.IsReplyTimerActive());

        queue.Enqueue(Element(USB, 0x31, cQueueElement::ATTEMPTS_SERIAL, cQueueElement::AWAIT_REPLY));
        queue.Enqueue(Element(USB, 0x32, cQueueElement::ATTEMPTS_SERIAL, cQueueElement::AWAIT_REPLY));
        // The spare release lets 0x32 follow 0x31 without a reply to 0x31.
        QTRY_COMPARE_WITH_TIMEOUT(link.iSent.size(), 4, 1000);
        QCOMPARE(link.iSent[2].element.type, quint8(0x31));
        QCOMPARE(link.iSent[3].element.type, quint8(0x32));
        QVERIFY(link.iSent[3].ms - link.iSent[2].ms < 1000);
        QCOMPARE(LogCount(" *** Error: Queue timer"), 1);
    }

    void answeredPacketIsSentOnce()
    {
        MyQueueTX queue(WIFI_MAC);
        cFakeLink link(&queue);
        queue.Enqueue(Element(WIFI_MAC, 0x30, cQueueElement::ATTEMPTS_WIFI, cQueueElement::AWAIT_REPLY));
        queue.Enqueue(Element(WIFI_MAC, 0x31, cQueueElement::ATTEMPTS_WIFI, cQueueElement::AWAIT_REPLY));
        QTRY_COMPARE_WITH_TIMEOUT(link.iSent.size(), 1, 1000);
        QCOMPARE(queue.CurrentType(), quint8(0x30));
        QTest::qWait(200);
        QCOMPARE(link.iSent.size(), 1);         // the next waits for the reply
        queue.Acknowledge();
        // 0, or already 0x31: the queue thread may take the next element at once.
        QVERIFY(queue.CurrentType() != quint8(0x30));
        QTRY_COMPARE_WITH_TIMEOUT(link.iSent.size(), 2, 1000);
        queue.Acknowledge();
        QTest::qWait(2300);
        QCOMPARE(link.iSent.size(), 2);
        QCOMPARE(LogCount(" *** Error: Queue timer"), 0);
    }

    void noReplyPacketsGoAtOnceEachWithItsOwnCopy()
    {
        MyQueueTX queue{QString()};
        cFakeLink link(&queue);
        for (quint8 tag = 0; tag < 50; tag += 10)
            queue.Enqueue(Element(USB, 0x30, cQueueElement::ATTEMPTS_SERIAL, cQueueElement::NO_REPLY, tag));
        queue.Enqueue(Element(USB, 0x31, cQueueElement::ATTEMPTS_SERIAL, cQueueElement::AWAIT_REPLY, 99));

        QTRY_COMPARE_WITH_TIMEOUT(link.iSent.size(), 6, 1000);
        for (int i = 0; i < 5; ++i) {
            const cQueueElement& sent = link.iSent[i].element;
            QCOMPARE(sent.noReply, cQueueElement::NO_REPLY);
            QCOMPARE(int(sent.length), 3);
            QCOMPARE(int(sent.payload[0]), i * 10);
            QCOMPARE(int(sent.payload[2]), i * 10 + 2);
        }
        QCOMPARE(int(link.iSent[5].element.payload[0]), 99);
        QCOMPARE(queue.CurrentNoReply(), cQueueElement::AWAIT_REPLY);
        QVERIFY(link.iSent[5].ms - link.iSent[0].ms < 500);
    }

    void packetForAnotherKeyIsDropped_data()
    {
        QTest::addColumn<QString>("queueName");
        QTest::addColumn<QString>("linkName");
        QTest::addColumn<bool>("sent");
        QTest::newRow("own key") << WIFI_MAC << WIFI_MAC << true;
        QTest::newRow("another key") << WIFI_MAC << QStringLiteral("11:22:33:44:55:66") << false;
        QTest::newRow("serial packet") << WIFI_MAC << USB << true;
        QTest::newRow("serial queue, key name") << QString() << WIFI_MAC << false;
    }
    void packetForAnotherKeyIsDropped()
    {
        QFETCH(QString, queueName);
        QFETCH(QString, linkName);
        QFETCH(bool, sent);
        MyQueueTX queue(queueName);
        cFakeLink link(&queue);
        queue.Enqueue(Element(linkName, 0x30, 3, cQueueElement::NO_REPLY));
        queue.Enqueue(Element(queueName.isEmpty() ? USB : queueName, 0x31, 3, cQueueElement::NO_REPLY));
        QTRY_VERIFY_WITH_TIMEOUT(!link.iSent.isEmpty() && link.iSent.last().element.type == 0x31, 1000);
        QCOMPARE(link.iSent.size(), sent ? 2 : 1);
    }

    void singleAttemptIsNotResent()
    {
        MyQueueTX queue(WIFI_MAC);
        cFakeLink link(&queue);
        queue.Enqueue(Element(WIFI_MAC, 0x30, 1, cQueueElement::AWAIT_REPLY));
        queue.Enqueue(Element(WIFI_MAC, 0x31, 1, cQueueElement::AWAIT_REPLY));
        // One time-out uses up the only attempt: the backlog goes with it.
        QTRY_COMPARE_WITH_TIMEOUT(LogCount(" *** Bad Error: Queue timer"), 1, 3000);
        QTest::qWait(300);
        QCOMPARE(link.iSent.size(), 1);
        QCOMPARE(queue.Count(), 0);
    }

    // The thread must end promptly whatever it waits on; none may be left running.
    void shutdownEndsTheThreadWhileItWaits_data()
    {
        QTest::addColumn<QString>("queueName");
        QTest::addColumn<int>("queued");          // packets awaiting a reply
        QTest::addColumn<int>("settleMs");        // time before shutting down
        QTest::newRow("idle") << QString() << 0 << 100;
        QTest::newRow("waiting for a reply") << QString() << 3 << 200;
        QTest::newRow("serial, waiting after the resend") << QString() << 3 << 2300;
        QTest::newRow("wifi, waiting after a resend") << WIFI_MAC << 3 << 2300;
    }
    void shutdownEndsTheThreadWhileItWaits()
    {
        QFETCH(QString, queueName);
        QFETCH(int, queued);
        QFETCH(int, settleMs);
        auto queue = std::make_unique<MyQueueTX>(queueName);
        cFakeLink link(queue.get());
        const QString linkName = queueName.isEmpty() ? USB : queueName;
        for (int i = 0; i < queued; ++i)
            queue->Enqueue(Element(linkName, quint8(0x30 + i), 8, cQueueElement::AWAIT_REPLY));
        QTest::qWait(settleMs);
        QVERIFY(queue->isRunning());

        QElapsedTimer clock;
        clock.start();
        queue->Shutdown();
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(queue->isFinished());
        QCOMPARE(queue->Count(), 0);
        QVERIFY(!queue->IsReplyTimerActive());
        const int sent = link.iSent.size();
        QTest::qWait(300);                       // hand-overs still posted find nothing
        queue.reset();
        QCoreApplication::processEvents();
        QCOMPARE(link.iSent.size(), sent);
    }

    void clearWhileWaitingReleasesTheThread()
    {
        MyQueueTX queue(WIFI_MAC);
        cFakeLink link(&queue);
        for (quint8 type = 0x30; type < 0x34; ++type)
            queue.Enqueue(Element(WIFI_MAC, type, 8, cQueueElement::AWAIT_REPLY));
        QTRY_COMPARE_WITH_TIMEOUT(link.iSent.size(), 1, 1000);
        queue.Clear();
        QCOMPARE(queue.Count(), 0);
        QVERIFY(!queue.IsReplyTimerActive());
        // Released: the next packet goes out without waiting for a reply or a time-out.
        queue.Enqueue(Element(WIFI_MAC, 0x40, 8, cQueueElement::AWAIT_REPLY));
        QTRY_COMPARE_WITH_TIMEOUT(link.iSent.size(), 2, 1000);
        QCOMPARE(link.iSent[1].element.type, quint8(0x40));
        QCOMPARE(LogCount(" *** Error: Queue timer"), 0);
    }

    void destructorEndsARunningQueue()
    {
        QPointer<MyQueueTX> queue = new MyQueueTX(QString{});
        cFakeLink link(queue);
        queue->Enqueue(Element(USB, 0x30, 3, cQueueElement::AWAIT_REPLY));
        QTRY_COMPARE_WITH_TIMEOUT(link.iSent.size(), 1, 1000);
        QElapsedTimer clock;
        clock.start();
        delete queue;
        QVERIFY(clock.elapsed() < 1000);
    }

    void handOverNobodyTookIsFreedByTheQueue()
    {
        char* pending = nullptr;
        {
            MyQueueTX queue{QString()};
            QObject receiver;
            connect(&queue, &MyQueueTX::resultReady, &receiver, [&pending](char* aData) { pending = aData; },
                    Qt::QueuedConnection);
            queue.Enqueue(Element(USB, 0x30, 3, cQueueElement::NO_REPLY));
            QTRY_VERIFY_WITH_TIMEOUT(pending != nullptr, 1000);
        }
        // The queue has ended and freed the copy: the pointer is no hand-over any more.
        QVERIFY(MyQueueTX::TakeHandOver(pending) == nullptr);
    }

    // The learned reply time-out: SRTT + 4 RTTVAR after RFC 6298, between 150 ms and the
    // 2-second contract, doubled per repeat up to the contract; the given value until the
    // first sample.
    void replyTimeoutFollowsTheRoundTrips_data()
    {
        QTest::addColumn<QList<double>>("samples");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<int>("expected");
        QTest::newRow("nothing measured") << QList<double>{} << 0 << 2200;
        QTest::newRow("nothing measured, repeated") << QList<double>{} << 3 << 2200;
        QTest::newRow("fast line: the floor") << QList<double>{1.0, 2.0, 1.5} << 0 << cReplyTimeout::MIN_MS;
        QTest::newRow("fast line, repeated twice") << QList<double>{1.0} << 2 << 4 * cReplyTimeout::MIN_MS;
        // 100: SRTT 100, RTTVAR 50 -> 300. Then 200: RTTVAR 0.75*50 + 0.25*100 = 62.5,
        // SRTT 112.5 -> 362.5, rounded up.
        QTest::newRow("first sample") << QList<double>{100.0} << 0 << 300;
        QTest::newRow("second sample") << QList<double>{100.0, 200.0} << 0 << 363;
        QTest::newRow("repeat doubles") << QList<double>{100.0} << 1 << 600;
        QTest::newRow("doubling stops at the contract") << QList<double>{100.0} << 3 << cReplyTimeout::CONTRACT_MS;
        QTest::newRow("slow line: the contract") << QList<double>{1500.0} << 0 << cReplyTimeout::CONTRACT_MS;
    }
    void replyTimeoutFollowsTheRoundTrips()
    {
        QFETCH(QList<double>, samples);
        QFETCH(int, repeats);
        QFETCH(int, expected);
        cReplyTimeout timeout(2200);
        for (double sample : samples)
            timeout.AddSample(sample);
        QCOMPARE(timeout.IsMeasured(), !samples.isEmpty());
        QCOMPARE(timeout.TimeoutMs(repeats), expected);
        QCOMPARE(timeout.LearnedMs(), samples.isEmpty() ? 0 : timeout.TimeoutMs(0));
    }

    // On the serial link a file read is repeated after the learned time-out (doubled for the
    // repeat), not after 2 s; other packets keep the 2-second contract. A read the queue
    // gave up on leaves it awaiting nothing, so that the file exchange may send it again and
    // a late answer releases no later packet.
    void fileReadIsRepeatedAfterTheLearnedTimeOutThenGivenUp()
    {
        MyQueueTX queue{QString()};
        cFakeLink link(&queue);
        QCOMPARE(queue.LearnedReadTimeoutMs(), 0);
        queue.Enqueue(FileRead(USB, cQueueElement::ATTEMPTS_SERIAL));
        QTRY_COMPARE_WITH_TIMEOUT(link.iSent.size(), 1, 1000);
        QCOMPARE(queue.ReplyTimeoutMs(), MyQueueTX::REPLY_TIMEOUT_MS);   // nothing measured yet
        queue.Acknowledge();                                              // a quick answer
        // The answer's turnaround is what the scheduler made of "at once": the learned
        // time-out is at least the floor and well inside the contract.
        const int learned = queue.LearnedReadTimeoutMs();
        QVERIFY2(learned >= cReplyTimeout::MIN_MS && learned < MyQueueTX::REPLY_TIMEOUT_MS,
                 qPrintable(QString::number(learned)));
        QVERIFY(!queue.IsBusy());

        queue.Enqueue(FileRead(USB, cQueueElement::ATTEMPTS_SERIAL));   // never answered
        QTRY_COMPARE_WITH_TIMEOUT(link.iSent.size(), 3, 2000);
        QCOMPARE(queue.ReplyTimeoutMs(), qMin(2 * learned, int(MyQueueTX::REPLY_TIMEOUT_MS)));   // the repeat waits twice as long
        const qint64 gap = link.iSent[2].ms - link.iSent[1].ms;
        QVERIFY2(gap >= learned - 10 && gap < MyQueueTX::REPLY_TIMEOUT_MS, qPrintable(QString::number(gap)));
        QTRY_VERIFY_WITH_TIMEOUT(!queue.IsBusy(), 2000);
        QCOMPARE(queue.GivenUpCount(), 1);
        QVERIFY(queue.AwaitedLinkName().isEmpty());

        queue.Enqueue(Element(USB, 0x30, cQueueElement::ATTEMPTS_SERIAL, cQueueElement::AWAIT_REPLY));
        QTRY_COMPARE_WITH_TIMEOUT(link.iSent.size(), 4, 1000);
        QCOMPARE(queue.ReplyTimeoutMs(), MyQueueTX::REPLY_TIMEOUT_MS);
        QVERIFY(queue.IsBusy());
        QCOMPARE(LogCount(" *** Bad Error: Queue timer"), 0);
    }

    // On Wi-Fi every repeat of an unanswered read doubles the wait, up to the contract.
    void wifiReadRepeatsDoubleTheirWait()
    {
        MyQueueTX queue(WIFI_MAC);
        cFakeLink link(&queue);
        queue.Enqueue(FileRead(WIFI_MAC, cQueueElement::ATTEMPTS_WIFI));
        QTRY_COMPARE_WITH_TIMEOUT(link.iSent.size(), 1, 1000);
        queue.Acknowledge();
        queue.Enqueue(FileRead(WIFI_MAC, cQueueElement::ATTEMPTS_WIFI));
        QList<int> timeouts;
        for (int sends = 2; sends <= 5; ++sends) {
            QTRY_COMPARE_WITH_TIMEOUT(link.iSent.size(), sends, 3000);
            timeouts << queue.ReplyTimeoutMs();
        }
        const int t = cReplyTimeout::MIN_MS;
        QCOMPARE(timeouts, (QList<int>{t, 2 * t, 4 * t, 8 * t}));
        queue.Acknowledge();
        QVERIFY(!queue.IsBusy() || queue.Count() == 0);
        queue.Shutdown();
    }

    void livenessCountsDownAndReadyComesOnTheFourthTick()
    {
        MyQueueTX queue(WIFI_MAC);
        QCOMPARE(queue.Liveness(), MyQueueTX::LIVENESS_START);
        QVERIFY(!queue.IsReady());
        // Tick by tick, however long each takes (a late timer fires once, never twice at
        // once): not ready through the third, ready with the fourth.
        for (int tick = 1; tick <= 4; ++tick) {
            QTRY_VERIFY_WITH_TIMEOUT(queue.Liveness() <= MyQueueTX::LIVENESS_START - tick, TestSupport::HANG_GUARD_MS);
            QCOMPARE(queue.Liveness(), MyQueueTX::LIVENESS_START - tick);
            QCOMPARE(queue.IsReady(), tick == 4);
        }
        queue.ResetLiveness();
        QCOMPARE(queue.Liveness(), MyQueueTX::LIVENESS_START);
    }
};

QTEST_MAIN(tst_queue)
#include "tst_queue.moc"
