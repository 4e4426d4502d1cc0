/*
 * Tests cWifi's UDP link to keys end to end on loopback, and the masking rules of cSecretMask.
 * Fake keys, each with its own socket, announce themselves, get registered, exchange request and
 * reply datagrams, and are dropped when their liveness runs out. A global message handler collects
 * every log line into gLog, and init clears it before each test, so log counts here are per test.
 * cWifiFixture owns a listening cWifi and records each rx_data buffer. cFakeKey reads its socket
 * only when Received or FromPorts is called, so the QTRY_ macros, which spin the event loop and
 * re-check, are what let datagrams and queue threads make progress.
 */
#include "link/MyQueueTX.h"
#include "link/cSecretMask.h"
#include "link/cWifi.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPointer>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

#include <atomic>
#include <memory>

// Over UDP on loopback only. The PC side is bound to 127.0.0.1 on free ports; the fake
// keys are sockets bound to 127.0.0.2, 127.0.0.3, ...

namespace {

// Address of the PC side: cWifi listens here, and FreePcPort picks its ports here.
const QString PC_ADDRESS = QStringLiteral("127.0.0.1");

// Every message CollectLog has seen since the last init, in arrival order. It is guarded by
// gLogLock because a message handler runs on whichever thread logs, and the queue threads log too.
QStringList gLog;
QMutex gLogLock;
// The handler that was installed before CollectLog; chaining to it keeps output on the console.
QtMessageHandler gPreviousHandler = nullptr;

// The lock is released before chaining, so the previous handler never runs while holding gLogLock.
void CollectLog(QtMsgType aType, const QMessageLogContext& aContext, const QString& aMessage)
{
    {
        QMutexLocker locker(&gLogLock);
        gLog.append(aMessage);
    }
    if (gPreviousHandler)
        gPreviousHandler(aType, aContext, aMessage);
}

// A prefix match on a copy taken under the lock, so "Unconnected Device " matches the line for any
// key index.
QStringList LogLines(const QString& aLeadingText)
{
    QMutexLocker locker(&gLogLock);
    QStringList lines;
    for (const QString& line : gLog)
        if (line.startsWith(aLeadingText))
            lines << line;
    return lines;
}

int LogCount(const QString& aLeadingText) { return LogLines(aLeadingText).size(); }

// The whole log as one text, used to search for secret values anywhere and to print on a failed
// check.
QString AllLog()
{
    QMutexLocker locker(&gLogLock);
    return gLog.join('\n');
}

// A port of 127.0.0.1 that nobody uses right now.
quint16 FreePcPort()
{
    // Binding to port 0 lets the system choose a free port. The socket closes on return, so the
    // port is only likely to be free, not reserved.
    QUdpSocket probe;
    probe.bind(QHostAddress(PC_ADDRESS), 0);
    return probe.localPort();
}

// A JSON packet as the key sends it: type '0', second byte 1, the text and its zero byte.
QByteArray JsonPacket(const QByteArray& aText)
{
    // For example, JsonPacket("{}") gives five bytes: '0', 0x01, '{', '}' and a zero byte.
    return QByteArray("0\x01", 2) + aText + QByteArray(1, '\0');
}

// Views the array's bytes as the unsigned pointer that EnqueuePacket takes; the pointer is valid
// only while aBytes lives.
const quint8* Bytes(const QByteArray& aBytes) { return reinterpret_cast<const quint8*>(aBytes.constData()); }

// Copies only the first length bytes of the buffer's data array, so a cut datagram compares equal
// to datagram.left(kept).
QByteArray Data(const RxDataBuffer& aBuffer)
{
    return QByteArray(reinterpret_cast<const char*>(aBuffer.data.data()), aBuffer.length);
}

// Reads the display text in column 0 of each row of the selector model, which is what a combo box
// on that model would list.
QStringList SelectorTexts(cWifi& aWifi)
{
    QStringList texts;
    QAbstractItemModel* model = aWifi.KeySelectorModel();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data().toString();
    return texts;
}

// A key on the network: its own socket on its own loopback address (the key's LocalPort),
// and the PC-side port it announces as its RemotePort.
class cFakeKey
{
public:
    // The key's socket is bound to its own loopback address on a system-chosen port, and that port
    // becomes LocalPort. RemotePort is a free PC-side port that the key claims; once the key is
    // registered, cWifi's socket for this key receives on it.
    cFakeKey(const QString& aMac, const QString& aAddress)
        : iMac(aMac)
        , iAddress(aAddress)
    {
        iSocket.bind(iAddress, 0);
        iLocalPort = iSocket.localPort();
        iRemotePort = FreePcPort();
    }

    // Builds the compact FE_WiFi_I_Am_Here JSON and wraps it with JsonPacket. The same key name
    // gives the same bytes, which the tests compare against the delivered data.
    QByteArray Announcement(const QString& aKeyName) const
    {
        QJsonObject object{{"function_name", "FE_WiFi_I_Am_Here"}, {"TestConnectCounter", 3},
                           {"OperatorName", "Ivanov"}, {"KeyName", aKeyName},
                           {"MAC", iMac}, {"LocalPort", iLocalPort}, {"RemotePort", iRemotePort}};
        return JsonPacket(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }

    // What the announcement handler does with an announcement.
    void Register(cWifi& aWifi, const QString& aKeyName, quint16 aLocalPort) const
    {
        // aLocalPort is passed as the port cWifi sends to: with 0 nothing is sent. The socket's
        // real port and address are passed as the sender's.
        aWifi.RegisterKey(iRemotePort, aLocalPort, iMac, aKeyName, "Ivanov", iAddress, iLocalPort);
    }
    // The usual case, where the announced LocalPort is the socket's own port.
    void Register(cWifi& aWifi, const QString& aKeyName) const { Register(aWifi, aKeyName, iLocalPort); }

    void SendTo(quint16 aPcPort, const QByteArray& aDatagram)
    {
        // Sent from the key's bound socket, so cWifi sees the sender as iAddress:iLocalPort.
        iSocket.writeDatagram(aDatagram, QHostAddress(PC_ADDRESS), aPcPort);
    }
    // Goes to cWifi's socket for this key, the way a registered key's replies travel.
    void Reply(const QByteArray& aDatagram) { SendTo(iRemotePort, aDatagram); }

    // Every datagram received so far, with the port it came from.
    const QList<QByteArray>& Received()
    {
        // Drains every pending datagram into lists that only grow. Indexes stay stable across
        // calls, and size() counts all datagrams received so far; each QTRY_ poll picks up any new
        // ones.
        while (iSocket.hasPendingDatagrams()) {
            // Sizing the buffer from pendingDatagramSize reads the whole datagram. The sender
            // address is not asked for, only its port.
            QByteArray datagram(int(iSocket.pendingDatagramSize()), '\0');
            quint16 port = 0;
            iSocket.readDatagram(datagram.data(), datagram.size(), nullptr, &port);
            iReceived << datagram;
            iFromPorts << port;
        }
        return iReceived;
    }
    QList<quint16> FromPorts()
    {
        // Draining first keeps the ports aligned by index with Received.
        Received();
        return iFromPorts;
    }

    const QString iMac;
    const QHostAddress iAddress;
    // The port of the key's socket. The PC sends to it, and cWifi reports it as senderPort.
    quint16 iLocalPort = 0;
    // The PC-side port announced by the key; replies to cWifi go to it.
    quint16 iRemotePort = 0;

private:
    // A QUdpSocket cannot be copied, so tests hold keys by value or through shared_ptr.
    QUdpSocket iSocket;
    QList<QByteArray> iReceived;
    QList<quint16> iFromPorts;
};

// cWifi listening on a free port of 127.0.0.1, with everything it emits on rx_data.
struct cWifiFixture
{
    // Port 0 lets cWifi pick its listening port, and tests read it back with ListeningPort. The
    // lambda captures this, so the fixture is used only as a local that stays in place.
    cWifiFixture()
    {
        wifi.StartListening(PC_ADDRESS, 0);
        QObject::connect(&wifi, &cWifi::rx_data, [this](const RxDataBuffer& aBuffer) { received << aBuffer; });
    }

    cWifi wifi;
    // One copy of each rx_data buffer, in emission order.
    QList<RxDataBuffer> received;
};

// A settings write that carries both secret members. Tests check that neither secret value ever
// reaches the log, while UserLogin is logged as it is.
const QByteArray SETTINGS_WRITE = R"({"function_name":"FE_WiFiSettings_Write","SSID":"shop","Password":"hunter2",)"
                                  R"("IP":"127.0.0.1","PCPort":32555,"UserLogin":"bob","UserPassword":"topsecret",)"
                                  R"("WPA2Enterprise":0})";
// The same members in another order, as the key's read reply.
const QByteArray SETTINGS_READ = R"({"function_name":"FE_WiFiSettings_Read","WPA2Enterprise":0,)"
                                 R"("UserPassword":"topsecret","UserLogin":"bob","PCPort":32555,"IP":"127.0.0.1",)"
                                 R"("Password":"hunter2","SSID":"shop"})";

} // namespace

// Each private slot is a test. Qt Test runs initTestCase once, then init before every test, and
// each _data slot supplies the rows for the slot of the same name.
class tst_wifi : public QObject
{
    Q_OBJECT
private slots:
    // Installed once for the whole run; the returned handler is kept for chaining.
    void initTestCase() { gPreviousHandler = qInstallMessageHandler(CollectLog); }
    void init()
    {
        // Clearing before each test keeps LogCount results independent of earlier tests.
        QMutexLocker locker(&gLogLock);
        gLog.clear();
    }

    // An announcement on the main socket reaches the application with an empty link name;
    // once the key is registered, what it sends carries its MAC text.
    void announcementRegistersFirstKeySelectedSecondListed()
    {
        cWifiFixture f;
        QSignalSpy added(&f.wifi, &cWifi::combobox_added);
        QSignalSpy interfaceChanged(&f.wifi, &cWifi::interface_changed);
        cFakeKey a("AA:00:00:00:00:01", "127.0.0.2");
        cFakeKey b("AA:00:00:00:00:02", "127.0.0.3");

        a.SendTo(f.wifi.ListeningPort(), a.Announcement("Key A"));
        // Only the announcement has arrived so far. Its sender is not registered yet, so linkName
        // is empty, and the data is the datagram byte for byte.
        QTRY_COMPARE(f.received.size(), 1);
        QCOMPARE(f.received[0].linkName, QString());
        QCOMPARE(f.received[0].senderAddress, a.iAddress);
        QCOMPARE(f.received[0].senderPort, a.iLocalPort);
        QCOMPARE(Data(f.received[0]), a.Announcement("Key A"));
        QCOMPARE(LogCount("readPendingDatagramsCMD: "), 0);     // the main socket does not log

        // The first registered key becomes selected, and the second is only listed.
        a.Register(f.wifi, "Key A");
        b.Register(f.wifi, "Key B");
        QCOMPARE(f.wifi.SelectedKeyMAC(), a.iMac);
        QCOMPARE(f.wifi.IsSelectedKey(a.iMac), quint8(1));
        QCOMPARE(f.wifi.IsSelectedKey(b.iMac), quint8(0));
        QCOMPARE(f.wifi.IsSelectedKey("unknown"), quint8(0));
        QCOMPARE(SelectorTexts(f.wifi), QStringList({"Key A", "Key B"}));
        QCOMPARE(f.wifi.SelectorCurrentIndex(), 0);
        // After two registrations, combobox_added has fired once, and interface_changed has fired
        // twice, the last time with 2.
        QCOMPARE(added.count(), 1);
        QCOMPARE(interfaceChanged.count(), 2);
        QCOMPARE(interfaceChanged.last().first().toInt(), 2);
        QCOMPARE(f.wifi.MACOfAddress(b.iAddress), b.iMac);
        // An address no key has gives an empty MAC. An unknown or empty name gives a null queue or
        // index -1.
        QCOMPARE(f.wifi.MACOfAddress(QHostAddress("127.0.0.9")), QString());
        QCOMPARE(f.wifi.FindKeyByMAC(b.iMac), 1);
        QVERIFY(f.wifi.QueueOfKey(a.iMac) && f.wifi.QueueOfKey(b.iMac));
        // Each key's queue is named by its MAC.
        QCOMPARE(f.wifi.QueueOfKey(b.iMac)->Name(), b.iMac);
        QCOMPARE(f.wifi.QueueOfKey(QString()), nullptr);
        QCOMPARE(f.wifi.FindQueue(QString()), -1);
        // One socket per registered key, counted from its log line.
        QCOMPARE(LogCount("NewUdpSocket ID"), 2);

        // From a registered key, on its own socket and on the main socket alike.
        b.Reply(JsonPacket(R"({"function_name":"FE_KeyName_Read","KeyName":"Key B"})"));
        b.SendTo(f.wifi.ListeningPort(), b.Announcement("Key B"));
        // Three buffers in all: the first announcement plus the two sent by B, and both of B's
        // carry its MAC.
        QTRY_COMPARE(f.received.size(), 3);
        QCOMPARE(f.received[1].linkName, b.iMac);
        QCOMPARE(f.received[2].linkName, b.iMac);
    }

    // A flood of announcements from made-up MACs: the table stops at MAX_KEYS (each key
    // holds a socket and a thread) and takes a new key again once one is dropped.
    void aFloodOfKeysStopsAtTheTableLimit()
    {
        cWifiFixture f;
        QSignalSpy interfaceChanged(&f.wifi, &cWifi::interface_changed);
        // Distinct MAC texts for every i up to 65535. For example, i = 300 gives
        // "F1:00:00:00:1:44", since 300 / 256 = 1 and 300 % 256 = 44.
        const auto mac = [](int i) { return QStringLiteral("F1:00:00:00:%1:%2").arg(i / 256).arg(i % 256); };
        // Five more than the table holds, all from one address with port 1.
        for (int i = 0; i < cWifi::MAX_KEYS + 5; ++i)
            f.wifi.RegisterKey(0, 1, mac(i), "flood", "", QHostAddress("127.0.0.2"), 1);
        QCOMPARE(f.wifi.KeyCount(), cWifi::MAX_KEYS);
        // interface_changed fires once per accepted key only; each of the five rejected keys logs
        // a table-full error instead.
        QCOMPARE(interfaceChanged.count(), cWifi::MAX_KEYS);
        QCOMPARE(LogCount("ERROR: AddMAC key table full"), 5);
        // Index MAX_KEYS is the first rejected MAC, so it is absent.
        QCOMPARE(f.wifi.FindKeyByMAC(mac(cWifi::MAX_KEYS)), -1);
        QVERIFY(f.wifi.QueueOfKey(mac(cWifi::MAX_KEYS - 1)));

        // A known key announcing again is still renamed.
        f.wifi.RegisterKey(0, 1, mac(3), "renamed", "", QHostAddress("127.0.0.2"), 1);
        QCOMPARE(f.wifi.Keys().at(3).KeyName, QString("renamed"));

        // Deleting one key frees a slot, so the MAC that was rejected earlier is now taken.
        f.wifi.DeleteKey(mac(0));
        f.wifi.RegisterKey(0, 1, mac(cWifi::MAX_KEYS), "late", "", QHostAddress("127.0.0.2"), 1);
        QCOMPARE(f.wifi.KeyCount(), cWifi::MAX_KEYS);
        QVERIFY(f.wifi.FindKeyByMAC(mac(cWifi::MAX_KEYS)) >= 0);
    }

    // A request goes out as one datagram from the key's own socket to its LocalPort and
    // starts the reply timer; unanswered it is sent again 2 s later; the key's reply comes
    // back with its MAC text. Secrets never reach the log.
    void requestAndReplyTravelAsOneDatagramEach()
    {
        cWifiFixture f;
        cFakeKey a("AA:00:00:00:00:01", "127.0.0.2");
        a.Register(f.wifi, "Key A");
        MyQueueTX* queue = f.wifi.QueueOfKey(a.iMac);
        // The payload ends with its zero byte, so the datagram must equal
        // JsonPacket(SETTINGS_WRITE). Type 0x30 is the character '0', and the second byte is 1.
        const QByteArray payload = SETTINGS_WRITE + QByteArray(1, '\0');

        QElapsedTimer clock;
        clock.start();
        f.wifi.EnqueuePacket(a.iMac, 0x30, 1, Bytes(payload), payload.size(), cQueueElement::ATTEMPTS_WIFI,
                             cQueueElement::AWAIT_REPLY);
        QTRY_COMPARE(a.Received().size(), 1);
        QCOMPARE(a.Received()[0], JsonPacket(SETTINGS_WRITE));
        // Sent from cWifi's socket for this key, the one on iRemotePort.
        QCOMPARE(a.FromPorts()[0], a.iRemotePort);
        QVERIFY(queue->IsReplyTimerActive());
        const QStringList sent = LogLines(">>>> SEND:");
        QCOMPARE(sent.size(), 1);
        // The SEND log line starts with the type character, the word data and the second byte.
        QVERIFY2(sent[0].startsWith(">>>> SEND: 0 data 0"), qPrintable(sent[0]));
        QVERIFY2(sent[0].contains(R"("Password":"***")") && sent[0].contains(R"("UserPassword":"***")")
                     && sent[0].contains(R"("UserLogin":"bob")"),
                 qPrintable(sent[0]));

        // With no reply, the same datagram goes out again. The elapsed check allows 100 ms of
        // slack below 2 s.
        QTRY_COMPARE_WITH_TIMEOUT(a.Received().size(), 2, 3000);
        QVERIFY2(clock.elapsed() >= 1900, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(a.Received()[1], a.Received()[0]);

        // The reply goes to the key's socket and is delivered with the MAC as linkName.
        a.Reply(JsonPacket(SETTINGS_READ));
        QTRY_COMPARE(f.received.size(), 1);
        QCOMPARE(f.received[0].linkName, a.iMac);
        QCOMPARE(f.received[0].senderAddress, a.iAddress);
        QCOMPARE(f.received[0].senderPort, a.iLocalPort);
        QCOMPARE(Data(f.received[0]), JsonPacket(SETTINGS_READ));
        const QStringList read = LogLines("readPendingDatagramsCMD: ");
        QCOMPARE(read.size(), 1);
        // The secrets are masked in the receive log as well, and the logged length is the full
        // datagram size.
        QVERIFY2(read[0].contains(R"("Password":"***")") && read[0].contains(R"("UserPassword":"***")")
                     && read[0].endsWith(QString(" len= %1").arg(JsonPacket(SETTINGS_READ).size())),
                 qPrintable(read[0]));

        // A packet that awaits no reply does not start the timer.
        queue->Acknowledge();
        const QByteArray announceAnswer = QByteArray(R"({"function_name":"FE_WiFi_I_Am_Here","TestConnectCounter":10})")
                                          + QByteArray(1, '\0');
        f.wifi.EnqueuePacket(a.iMac, 0x30, 1, Bytes(announceAnswer), announceAnswer.size(),
                             cQueueElement::ATTEMPTS_SERIAL, cQueueElement::NO_REPLY);
        QTRY_COMPARE(a.Received().size(), 3);
        QVERIFY(!queue->IsReplyTimerActive());

        // The whole log is searched for both secret values.
        QVERIFY2(!AllLog().contains("hunter2") && !AllLog().contains("topsecret"), qPrintable(AllLog()));
    }

    // The datagram is the packet: type, second byte, at most 766 payload bytes.
    void datagramLayout_data()
    {
        QTest::addColumn<int>("payloadLength");
        QTest::addColumn<int>("datagramSize");
        // The datagram size is 2 + min(payload, 766). For example, 1000 payload bytes give 768.
        QTest::newRow("empty payload") << 0 << 2;
        QTest::newRow("short") << 3 << 5;
        QTest::newRow("longest") << 766 << 768;
        QTest::newRow("cut to 766") << 1000 << 768;
    }
    void datagramLayout()
    {
        QFETCH(int, payloadLength);
        QFETCH(int, datagramSize);
        cWifiFixture f;
        cFakeKey a("AA:00:00:00:00:01", "127.0.0.2");
        a.Register(f.wifi, "Key A");
        QByteArray payload(payloadLength, '\0');
        for (int i = 0; i < payloadLength; ++i)
            payload[i] = char(i * 7 + 1);
        f.wifi.EnqueuePacket(a.iMac, 0x31, 0, Bytes(payload), payload.size(), cQueueElement::ATTEMPTS_WIFI,
                             cQueueElement::NO_REPLY);
        QTRY_COMPARE(a.Received().size(), 1);
        QCOMPARE(a.Received()[0].size(), datagramSize);
        // Type 0x31 is the character '1', followed by second byte 0, then the payload up to its
        // limit.
        QCOMPARE(a.Received()[0], QByteArray("1\0", 2) + payload.left(datagramSize - 2));
    }

    // Choosing another key throws away what was still queued for the previous one.
    void selectingSecondKeyClearsTheFirstsQueue()
    {
        cWifiFixture f;
        cFakeKey a("AA:00:00:00:00:01", "127.0.0.2");
        cFakeKey b("AA:00:00:00:00:02", "127.0.0.3");
        a.Register(f.wifi, "Key A");
        b.Register(f.wifi, "Key B");
        // mid(2) strips the header and leaves the JSON with its zero byte; EnqueuePacket adds the
        // header again.
        const QByteArray request = JsonPacket(R"({"function_name":"FE_KeyName_Read"})").mid(2);
        for (int i = 0; i < 3; ++i) {
            // Three requests per key, each with 8 attempts and awaiting a reply.
            f.wifi.EnqueuePacket(a.iMac, 0x30, 1, Bytes(request), request.size(), 8, cQueueElement::AWAIT_REPLY);
            f.wifi.EnqueuePacket(b.iMac, 0x30, 1, Bytes(request), request.size(), 8, cQueueElement::AWAIT_REPLY);
        }
        // Because each request awaits a reply, only the first one per key goes out.
        QTRY_COMPARE(a.Received().size(), 1);
        QTRY_COMPARE(b.Received().size(), 1);
        // Two requests stay queued behind the one that awaits its reply.
        QCOMPARE(f.wifi.QueueOfKey(a.iMac)->Count(), 2);

        QVERIFY(f.wifi.SelectKey(1));
        QCOMPARE(f.wifi.SelectedKeyMAC(), b.iMac);
        QCOMPARE(f.wifi.IsSelectedKey(a.iMac), quint8(0));
        // Selecting B empties A's queue and stops A's reply timer.
        QCOMPARE(f.wifi.QueueOfKey(a.iMac)->Count(), 0);
        QVERIFY(!f.wifi.QueueOfKey(a.iMac)->IsReplyTimerActive());
        QCOMPARE(f.wifi.QueueOfKey(b.iMac)->Count(), 2);       // the selected key keeps its own

        // SelectKey returns false for the current index and for an index outside the table, and
        // the selection stays on B.
        QVERIFY(!f.wifi.SelectKey(1));                           // already selected
        QVERIFY(!f.wifi.SelectKey(2));
        QVERIFY(!f.wifi.SelectKey(-1));
        QCOMPARE(f.wifi.SelectedKeyMAC(), b.iMac);
        // Within these 300 ms, no queued request of A goes out.
        QTest::qWait(300);
        QCOMPARE(a.Received().size(), 1);
    }

    // Liveness: a key is dropped about 10 s after its last acknowledged reply; a new
    // announcement neither resets the count nor creates a second socket or queue. Dropping
    // the selected key selects the one now current in the selector; dropping the last key
    // empties the selector.
    void keysAreDroppedTenSecondsAfterTheirLastAcknowledgedReply()
    {
        cWifiFixture f;
        QSignalSpy empty(&f.wifi, &cWifi::combobox_empty);
        QSignalSpy interfaceChanged(&f.wifi, &cWifi::interface_changed);
        cFakeKey a("AA:00:00:00:00:01", "127.0.0.2");
        cFakeKey b("AA:00:00:00:00:02", "127.0.0.3");
        QElapsedTimer sinceA;
        sinceA.start();
        a.Register(f.wifi, "Key A");
        b.Register(f.wifi, "Key B");
        // A QPointer becomes null when its queue object is destroyed, which lets the test see that
        // a key was dropped.
        QPointer<MyQueueTX> queueA = f.wifi.QueueOfKey(a.iMac);
        QPointer<MyQueueTX> queueB = f.wifi.QueueOfKey(b.iMac);

        // Waits until A's liveness has fallen to 7 or less, so a reset by the new announcement
        // would show.
        QTRY_VERIFY_WITH_TIMEOUT(queueA->Liveness() <= 7, 5000);
        a.Register(f.wifi, "Key A renamed");                    // announced again
        QCOMPARE(f.wifi.QueueOfKey(a.iMac), queueA.data());
        QVERIFY(queueA->Liveness() <= 7);
        QCOMPARE(f.wifi.KeyCount(), 2);
        QCOMPARE(SelectorTexts(f.wifi), QStringList({"Key A renamed", "Key B"}));
        QCOMPARE(f.wifi.Keys()[0].KeyName, QString("Key A renamed"));
        // Three in all: one for each of the two keys plus one for the rename.
        QCOMPARE(interfaceChanged.count(), 3);
        // Registering A again reuses A's socket and queue; no new socket is logged and no error is
        // logged.
        QCOMPARE(LogCount("NewUdpSocket ID"), 2);
        QCOMPARE(LogCount("ERROR: AddMAC not added!"), 0);
        a.Reply(JsonPacket(R"({"function_name":"FE_KeyName_Read"})"));    // its socket still listens
        QTRY_COMPARE(f.received.size(), 1);
        QCOMPARE(f.received[0].linkName, a.iMac);

        // Only B is reset, so B outlives A.
        queueB->ResetLiveness();                                // an acknowledged reply of B
        QElapsedTimer sinceB;
        sinceB.start();

        // The 13 s timeout covers a drop expected between 9.5 s and 12 s after A's registration.
        QTRY_COMPARE_WITH_TIMEOUT(f.wifi.KeyCount(), 1, 13000);
        QVERIFY2(sinceA.elapsed() >= 9500 && sinceA.elapsed() < 12000, qPrintable(QString::number(sinceA.elapsed())));
        QVERIFY(queueA.isNull());
        // Dropping the selected A moves the selection to B, the only key left, without emitting
        // combobox_empty.
        QCOMPARE(f.wifi.SelectedKeyMAC(), b.iMac);
        QCOMPARE(SelectorTexts(f.wifi), QStringList({"Key B"}));
        QCOMPARE(f.wifi.SelectorCurrentIndex(), 0);
        QCOMPARE(empty.count(), 0);
        // The drop logs the table index of the key and its MAC.
        QCOMPARE(LogLines("Unconnected Device "), QStringList({"Unconnected Device 0"}));
        QCOMPARE(LogLines("DeleteUdpSocket ID"), QStringList({"DeleteUdpSocket ID 0 MAC " + a.iMac}));

        // B is dropped about 10 s after its reset, measured from sinceB.
        QTRY_COMPARE_WITH_TIMEOUT(f.wifi.KeyCount(), 0, 6000);
        QVERIFY2(sinceB.elapsed() >= 9500 && sinceB.elapsed() < 12000, qPrintable(QString::number(sinceB.elapsed())));
        QVERIFY(queueB.isNull());
        // combobox_empty fires once, when the last key goes.
        QCOMPARE(empty.count(), 1);
        QCOMPARE(SelectorTexts(f.wifi), QStringList());
        QCOMPARE(f.wifi.SelectorCurrentIndex(), -1);
        QCOMPARE(f.wifi.SelectedKeyMAC(), QString());
        QCOMPARE(LogCount("Unconnected Device "), 2);

        // A dropped key that announces itself again is registered anew, selected.
        a.Register(f.wifi, "Key A");
        QCOMPARE(f.wifi.SelectedKeyMAC(), a.iMac);
        QVERIFY(f.wifi.QueueOfKey(a.iMac));
        QCOMPARE(f.wifi.QueueOfKey(a.iMac)->Liveness(), MyQueueTX::LIVENESS_START);
    }

    // The selector as the window shows it (a combo box on the model, its current index
    // handed to SelectKey) and without any view: dropping keys selects the same keys.
    void droppingKeysMovesTheSelectionLikeTheSelector_data()
    {
        QTest::addColumn<bool>("withComboBox");
        QTest::newRow("combo box") << true;
        QTest::newRow("no view") << false;
    }
    void droppingKeysMovesTheSelectionLikeTheSelector()
    {
        QFETCH(bool, withComboBox);
        cWifiFixture f;
        QSignalSpy empty(&f.wifi, &cWifi::combobox_empty);
        std::unique_ptr<QComboBox> combo;
        QList<int> changes;        // what iWiFiKeyID_Click would run GetKeyParamenters for
        if (withComboBox) {
            combo = std::make_unique<QComboBox>();
            combo->setModel(f.wifi.KeySelectorModel());
            // The combo box drives the selection as the window does. Each change of its current
            // index is handed to SelectKey, and changes records only the indexes that SelectKey
            // accepts.
            QObject::connect(combo.get(), qOverload<int>(&QComboBox::currentIndexChanged), &f.wifi,
                             [&](int aIndex) {
                                 if (f.wifi.SelectKey(aIndex))
                                     changes << aIndex;
                             });
            // Disconnecting first means the currentIndexChanged(-1) that clear() emits no longer
            // reaches SelectKey.
            QObject::connect(&f.wifi, &cWifi::combobox_empty, combo.get(), [&] {
                combo->disconnect(&f.wifi);
                combo->clear();
            });
        }
        // The user picks an item: the combo box, or the window calling SelectKey itself.
        auto choose = [&](int aIndex) {
            if (combo)
                combo->setCurrentIndex(aIndex);
            else if (f.wifi.SelectKey(aIndex))
                changes << aIndex;
        };
        // The name of the selected key, found through its MAC, or empty if no key is selected.
        auto selectedName = [&] {
            const int index = f.wifi.FindKeyByMAC(f.wifi.SelectedKeyMAC());
            return index < 0 ? QString() : f.wifi.Keys()[index].KeyName;
        };
        // Without a combo box this is always true. With one, its current row and text must match
        // cWifi's selection.
        auto comboAgrees = [&] {
            return !combo || (combo->currentIndex() == f.wifi.SelectorCurrentIndex()
                              && combo->currentText() == selectedName());
        };
        cFakeKey a("AA:00:00:00:00:01", "127.0.0.2");
        cFakeKey b("AA:00:00:00:00:02", "127.0.0.3");
        cFakeKey c("AA:00:00:00:00:03", "127.0.0.4");
        cFakeKey d("AA:00:00:00:00:04", "127.0.0.5");
        a.Register(f.wifi, "A");
        b.Register(f.wifi, "B");
        c.Register(f.wifi, "C");
        QCOMPARE(selectedName(), QString("A"));
        QVERIFY(comboAgrees());

        choose(1);
        QCOMPARE(selectedName(), QString("B"));
        QCOMPARE(changes, QList<int>({1}));

        f.wifi.DeleteKey(b.iMac);                    // the current item goes: the next takes its place
        QCOMPARE(SelectorTexts(f.wifi), QStringList({"A", "C"}));
        QCOMPARE(selectedName(), QString("C"));
        QCOMPARE(f.wifi.SelectorCurrentIndex(), 1);
        QVERIFY(comboAgrees());
        // With a combo box, removing the row moves its current index, which it reports;
        // SelectKey(1) is then accepted for C. Without a view, cWifi selects C itself, and changes
        // stays {1}.
        if (withComboBox)
            QCOMPARE(changes, QList<int>({1, 1}));

        f.wifi.DeleteKey(a.iMac);                    // an item before the current one
        QCOMPARE(selectedName(), QString("C"));
        QCOMPARE(f.wifi.SelectorCurrentIndex(), 0);
        QVERIFY(comboAgrees());
        if (withComboBox)
            QCOMPARE(changes, QList<int>({1, 1}));   // moved, but no new selection

        // A key registered while another is selected does not take the selection.
        d.Register(f.wifi, "D");
        QCOMPARE(selectedName(), QString("C"));
        choose(1);
        QCOMPARE(selectedName(), QString("D"));
        f.wifi.DeleteKey(d.iMac);                    // the last item goes: the new last one is current
        QCOMPARE(selectedName(), QString("C"));
        QCOMPARE(f.wifi.SelectorCurrentIndex(), 0);
        QVERIFY(comboAgrees());

        // Deleting an unknown MAC changes nothing and emits nothing.
        f.wifi.DeleteKey("unknown");
        QCOMPARE(f.wifi.KeyCount(), 1);
        QCOMPARE(empty.count(), 0);
        f.wifi.DeleteKey(c.iMac);
        QCOMPARE(empty.count(), 1);
        QCOMPARE(f.wifi.KeyCount(), 0);
        QCOMPARE(SelectorTexts(f.wifi), QStringList());
        QCOMPARE(f.wifi.SelectorCurrentIndex(), -1);
        // The combo box emptied itself through the combobox_empty handler.
        if (combo)
            QCOMPARE(combo->count(), 0);
    }

    // Only an announcement is taken from a sender that is not in the key table; on the
    // main socket and on a key's socket alike.
    void unregisteredSenderPassesOnlyWithAnAnnouncement_data()
    {
        QTest::addColumn<bool>("toKeySocket");
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("delivered");
        const QByteArray announcement = JsonPacket(R"({"function_name":"FE_WiFi_I_Am_Here","MAC":"EE"})");
        const QByteArray reply = JsonPacket(R"({"function_name":"FE_KeyName_Read","KeyName":"x"})");
        // Only a type '0' packet whose JSON has FE_WiFi_I_Am_Here as function_name is delivered,
        // on either socket.
        QTest::newRow("announcement") << false << announcement << true;
        QTest::newRow("announcement on a key socket") << true << announcement << true;
        QTest::newRow("reply") << false << reply << false;
        QTest::newRow("reply on a key socket") << true << reply << false;
        QTest::newRow("status") << false << JsonPacket(R"({"function_name":"FE_JsonNotification_Status"})") << false;
        // The same JSON text behind the type character '1' is rejected, so the type byte matters
        // as well as the text.
        QTest::newRow("announcement text as a file packet") << false << QByteArray("1" + announcement.mid(1)) << false;
        QTest::newRow("file packet") << false << QByteArray("1\0\x05\x06", 4) << false;
        // Text that contains the announcement name but is not JSON is rejected.
        QTest::newRow("not JSON") << false << JsonPacket("FE_WiFi_I_Am_Here") << false;
        QTest::newRow("header only") << false << QByteArray("0\x01", 2) << false;
    }
    void unregisteredSenderPassesOnlyWithAnAnnouncement()
    {
        QFETCH(bool, toKeySocket);
        QFETCH(QByteArray, datagram);
        QFETCH(bool, delivered);
        cWifiFixture f;
        cFakeKey registered("AA:00:00:00:00:01", "127.0.0.2");
        registered.Register(f.wifi, "Key A");
        cFakeKey stranger("EE:00:00:00:00:09", "127.0.0.9");

        stranger.SendTo(toKeySocket ? registered.iRemotePort : f.wifi.ListeningPort(), datagram);
        if (delivered) {
            QTRY_COMPARE(f.received.size(), 1);
            QCOMPARE(f.received[0].linkName, QString());
            QCOMPARE(f.received[0].senderAddress, stranger.iAddress);
            QCOMPARE(f.received[0].senderPort, stranger.iLocalPort);
            QCOMPARE(Data(f.received[0]), datagram);
            QCOMPARE(LogCount("WiFi RX dropped"), 0);
        } else {
            // The drop is logged with the sender's address.
            QTRY_COMPARE(LogCount("WiFi RX dropped, unregistered sender: 127.0.0.9"), 1);
            QCOMPARE(f.received.size(), 0);
        }
        // A delivered announcement is only passed on; it does not register the stranger.
        QCOMPARE(f.wifi.KeyCount(), 1);
    }

    void longDatagramIsCutTo768Bytes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("kept");
        QTest::newRow("1000") << 1000 << 768;
        QTest::newRow("769") << 769 << 768;
        QTest::newRow("768") << 768 << 768;
        QTest::newRow("10") << 10 << 10;
    }
    void longDatagramIsCutTo768Bytes()
    {
        QFETCH(int, size);
        QFETCH(int, kept);
        cWifiFixture f;
        cFakeKey a("AA:00:00:00:00:01", "127.0.0.2");
        a.Register(f.wifi, "Key A");
        QByteArray datagram(size, '\0');
        // The zero-filled array supplies the second header byte 0. The bytes from index 2 on run
        // from 1 to 251 and are never zero.
        datagram[0] = '1';               // a file packet: second header byte 0, then binary data
        for (int i = 2; i < size; ++i)
            datagram[i] = char(i % 251 + 1);
        a.Reply(datagram);
        QTRY_COMPARE(f.received.size(), 1);
        QCOMPARE(f.received[0].length, kept);
        QCOMPARE(Data(f.received[0]), datagram.left(kept));
        QCOMPARE(f.received[0].linkName, a.iMac);
        // The log reports the original size even though only the first 768 bytes are delivered.
        QVERIFY(LogLines("readPendingDatagramsCMD: ").value(0).endsWith(QString(" len= %1").arg(size)));
    }

    // Nothing goes to LocalPort 0 or to an address no key has; neither starts a reply timer.
    void nothingIsSentToPortZeroOrToAnUnknownAddress()
    {
        cWifiFixture f;
        cFakeKey a("AA:00:00:00:00:01", "127.0.0.2");
        // The key is registered with LocalPort 0, while its socket still listens on its real port.
        a.Register(f.wifi, "Key A", 0);
        const QByteArray request = JsonPacket(R"({"function_name":"FE_KeyName_Read"})").mid(2);
        f.wifi.EnqueuePacket(a.iMac, 0x30, 1, Bytes(request), request.size(), 8, cQueueElement::AWAIT_REPLY);
        QTest::qWait(300);
        // Nothing is sent, no send error is logged and no reply timer starts.
        QCOMPARE(LogCount(">>>> SEND:"), 0);
        QCOMPARE(LogCount("ERROR: SendDataToWiFi"), 0);
        QVERIFY(!f.wifi.QueueOfKey(a.iMac)->IsReplyTimerActive());

        QUdpSocket listener;
        QVERIFY(listener.bind(QHostAddress("127.0.0.9"), 0));
        f.wifi.SendPacketWiFi(QHostAddress("127.0.0.9"), listener.localPort(), 0x30, 1, Bytes(request),
                              request.size());
        QCOMPARE(LogCount("ERROR: SendDataToWiFi"), 1);
        // Waits long enough for a stray datagram to show up on the listener.
        QTest::qWait(200);
        QVERIFY(!listener.hasPendingDatagrams());
        QCOMPARE(LogCount(">>>> SEND:"), 0);
        QVERIFY(!f.wifi.QueueOfKey(a.iMac)->IsReplyTimerActive());
    }

    // Each queue thread, waiting for a reply or for packets, ends with cWifi.
    void destroyingEndsEveryQueueThread()
    {
        // Held in a unique_ptr so that the test controls when cWifi is destroyed.
        auto wifi = std::make_unique<cWifi>();
        wifi->StartListening(PC_ADDRESS, 0);
        std::atomic<int> finished{0};
        QList<QPointer<MyQueueTX>> queues;
        QList<std::shared_ptr<cFakeKey>> keys;
        const QByteArray request = JsonPacket(R"({"function_name":"FE_KeyName_Read"})").mid(2);
        for (int i = 0; i < 3; ++i) {
            auto key = std::make_shared<cFakeKey>(QString("AA:00:00:00:00:0%1").arg(i), QString("127.0.0.%1").arg(i + 2));
            key->Register(*wifi, "Key");
            MyQueueTX* queue = wifi->QueueOfKey(key->iMac);
            // A direct connection runs the counter on the finishing thread itself without needing
            // this thread's event loop, which is why the counter is atomic.
            QObject::connect(queue, &QThread::finished, queue, [&finished] { ++finished; }, Qt::DirectConnection);
            queues << queue;
            keys << key;
        }
        for (int i = 0; i < 2; ++i) {       // two keys wait for a reply, the third for packets
            for (int n = 0; n < 3; ++n)
                wifi->EnqueuePacket(keys[i]->iMac, 0x30, 1, Bytes(request), request.size(), 8, cQueueElement::AWAIT_REPLY);
            // Only the first request per key goes out; the other two wait behind the awaited
            // reply.
            QTRY_COMPARE(keys[i]->Received().size(), 1);
        }
        for (const QPointer<MyQueueTX>& queue : queues)
            QVERIFY(queue->isRunning());

        // When reset returns, all three threads have finished and their queue objects are gone.
        wifi.reset();
        QCOMPARE(finished.load(), 3);
        for (const QPointer<MyQueueTX>& queue : queues)
            QVERIFY(queue.isNull());
        QTest::qWait(100);           // hand-overs still in flight find nobody
    }

    void secretsAreMasked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        // Only members named exactly Password or UserPassword, in any letter case, get their value
        // replaced by a quoted "***". The blanks around the colon and all other members are kept.
        QTest::newRow("both secrets, other members kept")
            << R"({"SSID":"shop","Password":"p1","UserLogin":"bob","UserPassword":"p2"})"
            << R"({"SSID":"shop","Password":"***","UserLogin":"bob","UserPassword":"***"})";
        // An escaped quote or comma inside the value does not end it early.
        QTest::newRow("escaped quote and comma inside") << "{\"Password\":\"a\\\"b,c\",\"IP\":\"1\"}"
                                                        << R"({"Password":"***","IP":"1"})";
        QTest::newRow("escaped backslash at the end") << R"({"Password":"a\\","IP":"1"})"
                                                      << R"({"Password":"***","IP":"1"})";
        QTest::newRow("blanks around the colon") << R"({"Password" :  "x y"})" << R"({"Password" :  "***"})";
        QTest::newRow("any letter case") << R"({"userpassword":"x"})" << R"({"userpassword":"***"})";
        // A number or bare value is replaced as well, up to the comma or the closing brace.
        QTest::newRow("number value") << R"({"Password":12345,"IP":"1"})" << R"({"Password":"***","IP":"1"})";
        QTest::newRow("last member, bare") << R"({"Password":true})" << R"({"Password":"***"})";
        // Text cut inside the value is masked to its end, with no closing quote or brace added.
        QTest::newRow("text cut inside the value") << "{\"UserPassword\":\"abc" << R"({"UserPassword":"***")";
        QTest::newRow("text cut after an escape") << "{\"Password\":\"ab\\" << R"({"Password":"***")";
        QTest::newRow("members named alike stay") << R"({"PasswordHint":"h","OldPassword":"o"})"
                                                  << R"({"PasswordHint":"h","OldPassword":"o"})";
        // A member value that happens to read Password is left alone, because only member names
        // match.
        QTest::newRow("a value that reads Password stays")
            << R"({"SSID":"Password","IP":"1"})" << R"({"SSID":"Password","IP":"1"})";
        // Bytes before the JSON, such as the packet header, are passed through unchanged.
        QTest::newRow("packet header before the text") << QString("0\x01{\"Password\":\"x\"}")
                                                       << QString("0\x01{\"Password\":\"***\"}");
    }
    void secretsAreMasked()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        // The QString and QByteArray overloads must give the same result.
        QCOMPARE(cSecretMask::MaskSecrets(text), masked);
        QCOMPARE(cSecretMask::MaskSecrets(text.toUtf8()), masked);
    }
};

// QTEST_MAIN creates the application object and runs every test slot. The moc include is needed
// because tst_wifi declares Q_OBJECT inside this source file.
QTEST_MAIN(tst_wifi)
#include "tst_wifi.moc"
