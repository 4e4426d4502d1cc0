// keysim on Wi-Fi, seen as keydesk sees a key: announcements, requests and replies as
// UDP datagrams on loopback. The test plays the PC with sockets on 127.0.0.1 at ports it
// chooses and passes them to keysim, so that no fixed port is needed (except where the
// ports keysim derives by itself are the point).

#include "keysim/cKeyContent.h"
#include "keysim/cKeysimApp.h"
#include "keysim/cKeysimOptions.h"
#include "link/Packet.h"
#include "records/MeasureEntry.h"
#include "tests/support/KeyFileExchange.h"
#include "tests/support/TestSupport.h"
#include "tests/support/cKeyFileClient.h"
#include "tests/support/cKeysimProcess.h"
#include "tests/support/cTtyClient.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {

using TestSupport::HANG_GUARD_MS;

// One datagram as the test read it, with its sender and the time of reading on gClock, so that the
// gaps between announcements can be measured.
struct Datagram
{
    QByteArray iData;
    QHostAddress iSender;
    // Compared with the key's --local-port to show that the key sends from the socket it bound,
    // not from an ephemeral port.
    quint16 iSenderPort = 0;
    qint64 iAtMs = 0;       // when the test read it
};

// Started in initTestCase, before any test reads a datagram, so every iAtMs in a run is on the
// same clock.
QElapsedTimer gClock;

// The datagrams arriving on aSocket within aTimeoutMs; returns early once aEnough came.
QList<Datagram> ReceiveOn(QUdpSocket& aSocket, int aTimeoutMs, int aEnough = -1)
{
    // Reads everything already queued before checking the limit, so the list can hold more than
    // aEnough. With aEnough left at -1 the limit is never met, so it waits the whole timeout;
    // callers use this to prove silence. With aTimeoutMs 0 it only drains what is already queued.
    QList<Datagram> received;
    const QDeadlineTimer deadline(aTimeoutMs);
    for (;;) {
        while (aSocket.hasPendingDatagrams()) {
            Datagram datagram;
            // pendingDatagramSize() gives -1 when nothing is pending; qMax keeps the buffer size
            // at zero or more.
            datagram.iData.resize(int(qMax<qint64>(0, aSocket.pendingDatagramSize())));
            aSocket.readDatagram(datagram.iData.data(), datagram.iData.size(), &datagram.iSender, &datagram.iSenderPort);
            datagram.iAtMs = gClock.elapsed();
            received.append(datagram);
        }
        if ((aEnough >= 0 && received.size() >= aEnough) || deadline.hasExpired())
            return received;
        // Waits at least 1 ms, so the loop blocks briefly instead of spinning near the deadline
        // and never passes a negative time to waitForReadyRead.
        aSocket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

// The object of a JSON packet (type 0x30, second byte 1, text and one zero byte);
// empty for anything else.
QJsonObject Json(const QByteArray& aPacket)
{
    // The smallest accepted packet is the two header bytes plus the terminator. Requiring exactly
    // one zero byte, at the end, makes a damaged or cut packet give an empty object instead of a
    // parse of partial text.
    if (aPacket.size() < 3 || quint8(aPacket[0]) != Packet::TYPE_JSON || quint8(aPacket[1]) != Packet::SECOND_BYTE_JSON
        || !aPacket.endsWith('\0') || aPacket.count('\0') != 1)
        return QJsonObject();
    // mid(2) drops the header and chopped(1) drops the terminator. Text that is not a JSON object
    // also gives an empty object, so callers cannot tell an unparsed packet from an empty one.
    return QJsonDocument::fromJson(aPacket.mid(2).chopped(1)).object();
}

QByteArray JsonPacket(const QByteArray& aText)
{
    // The inverse of Json(): for example the text {} becomes the two header bytes, {}, and one
    // zero byte.
    return QByteArray(1, char(Packet::TYPE_JSON)) + char(Packet::SECOND_BYTE_JSON) + aText + '\0';
}

// Binding to port 0 lets the system pick a free port. The socket closes on return, so the port is
// free again for keysim to bind. Returns 0 if binding fails.
quint16 FreePort(const QHostAddress& aAddress)
{
    QUdpSocket socket;
    return socket.bind(aAddress, 0) ? socket.localPort() : 0;
}

const QByteArray KEY_NAME_READ = "{\"function_name\":\"FE_KeyName_Read\"}";
const QByteArray STATUS_POLL =
    "{\"function_name\":\"FE_JsonNotification_Status\",\"KeyInFocus\":1,\"PCMenu\":3,\"TestConnectCounter\":10}";
// The PC's answer to an announcement; sent to an unregistered key it registers that key.
const QByteArray ANNOUNCEMENT_ANSWER = "{\"function_name\":\"FE_WiFi_I_Am_Here\",\"TestConnectCounter\":10}";

// The PC: its announcement socket, and the socket where one key's packets arrive.
class UdpPc
{
public:
    // Both sockets are on 127.0.0.1. iMain always gets a free port; iKey gets aKeyPort, or a free
    // one for 0. Because of &&, iKey stays unbound when iMain fails.
    bool Open(quint16 aKeyPort = 0)
    {
        return iMain.bind(QHostAddress(QHostAddress::LocalHost), 0) && iKey.bind(QHostAddress(QHostAddress::LocalHost), aKeyPort);
    }

    // keysim's arguments for a key at aAddress that talks to this PC.
    QStringList KeysimArguments(const QString& aAddress)
    {
        // Remembered because Send and Files address the key here. The key's port is taken free on
        // the key's own address before keysim starts.
        iKeyAddress = QHostAddress(aAddress);
        iKeyPort = FreePort(iKeyAddress);
        // --local-port is the key's own socket, --pc-port is where its announcements go (iMain),
        // and --remote-port is where its replies go (iKey); announcesEverySecondUntilAnswered
        // checks this mapping.
        return {"--wifi", "--address", aAddress, "--local-port", QString::number(iKeyPort), "--pc-port",
                QString::number(iMain.localPort()), "--remote-port", QString::number(iKey.localPort())};
    }

    bool Send(const QByteArray& aText)
    {
        const QByteArray packet = JsonPacket(aText);
        // Counts as sent only if the whole packet went out in one datagram.
        return iKey.writeDatagram(packet, iKeyAddress, iKeyPort) == packet.size();
    }
    // The one reply to a request, or an empty object.
    QJsonObject Ask(const QByteArray& aText, int aTimeoutMs = 2000)
    {
        if (!Send(aText))
            return QJsonObject();
        // Only the first datagram counts; any others that arrived with it are dropped with the
        // list.
        const QList<Datagram> replies = ReceiveOn(iKey, aTimeoutMs, 1);
        // Empty when sending failed, no reply came in time, or the reply was not a JSON packet;
        // tests compare with an empty object to mean nobody answered.
        return replies.isEmpty() ? QJsonObject() : Json(replies[0].iData);
    }
    // Waits for an announcement and answers it.
    bool Register(cKeysimProcess& aKeysim)
    {
        // Steps in order: wait for an announcement on iMain, answer it from iKey, then wait for
        // keysim to print that it is registered. Short-circuiting stops at the first step that
        // fails.
        return !ReceiveOn(iMain, HANG_GUARD_MS, 1).isEmpty() && Send(ANNOUNCEMENT_ANSWER)
               && aKeysim.WaitForLine(cKeysimApp::REGISTERED_LINE, HANG_GUARD_MS);
    }
    // Polls the status until aMember reads aValue; the last status read.
    QJsonObject PollUntil(const QString& aMember, const QJsonValue& aValue, int aTimeoutMs = 3000)
    {
        const QDeadlineTimer deadline(aTimeoutMs);
        QJsonObject status;
        // A do-while loop, so the status is polled at least once even with no time left. Each Ask
        // can itself wait up to two seconds, so the total can run past aTimeoutMs.
        do {
            status = Ask(STATUS_POLL);
            if (status.value(aMember) == aValue)
                break;
            QTest::qWait(50);
        } while (!deadline.hasExpired());
        // Returns the last status even when aMember never matched, so the caller's comparison
        // shows the value actually read.
        return status;
    }

    cKeyFileClient Files()
    {
        // The sender writes packets as given, without JsonPacket, to the key's address and port.
        // Both lambdas capture this, so the client must not outlive the UdpPc.
        return cKeyFileClient(
            [this](const QByteArray& aPacket) { return iKey.writeDatagram(aPacket, iKeyAddress, iKeyPort) == aPacket.size(); },
            [this](int aTimeoutMs) {
                QList<QByteArray> packets;
                // One call can return several packets when more were already queued.
                for (const Datagram& datagram : ReceiveOn(iKey, aTimeoutMs, 1))
                    packets.append(datagram.iData);
                return packets;
            });
    }

    // Receives the key's announcements.
    QUdpSocket iMain;
    // Sends to the key and receives its replies and notifications.
    QUdpSocket iKey;
    QHostAddress iKeyAddress;
    quint16 iKeyPort = 0;
};

} // namespace

class tst_keysim_wifi : public QObject
{
    Q_OBJECT
private:
    UdpPc iPc;                  // with a registered key, shared by the request/reply tests
    // Launched and registered in initTestCase and shared by the request and reply tests;
    // cleanupTestCase expects it to exit with 0.
    cKeysimProcess iKeysim;

private slots:
    void initTestCase()
    {
        // Started before any datagram is read, so iAtMs values are comparable in every test.
        gClock.start();
        QVERIFY2(QFileInfo(TestSupport::KeysimPath()).isExecutable(), "keysim is not built");
        QVERIFY(iPc.Open());
        // The key name Key W is what later tests read back to show that this key still answers.
        QVERIFY(iKeysim.Launch(iPc.KeysimArguments("127.0.0.2") + QStringList{"--key-name", "Key W", "--pc-timeout", "60"}));
        QVERIFY(iKeysim.TtyPath().isEmpty());       // Wi-Fi only
        // Registered before any test runs, so the shared key replies to requests and does not
        // announce.
        QVERIFY(iPc.Register(iKeysim));
    }
    void cleanupTestCase() { QCOMPARE(iKeysim.Stop(), 0); }

    // Every second an announcement to the PC's port, from the key's own address and
    // port, until the PC answers; then none.
    void announcesEverySecondUntilAnswered()
    {
        // A separate PC and key, so the announcements here do not disturb the shared registered
        // key.
        UdpPc pc;
        QVERIFY(pc.Open());
        cKeysimProcess keysim;
        QVERIFY(keysim.Launch(pc.KeysimArguments("127.0.0.4")
                              + QStringList{"--key-name", "Key A", "--operator-name", "Petrov", "--mac", "AA:BB:CC:00:11:22"}));
        // keysim reports back the address, ports and MAC it took from its options.
        QCOMPARE(keysim.WifiAddress(), QString("127.0.0.4"));
        QCOMPARE(keysim.LocalPort(), pc.iKeyPort);
        QCOMPARE(keysim.RemotePort(), pc.iKey.localPort());
        QCOMPARE(keysim.Mac(), QString("AA:BB:CC:00:11:22"));

        // Four announcements, waited for (the time-out only guards against a hang); that they
        // come about every second is a figure of bench_keysim_timing.
        const QList<Datagram> announcements = ReceiveOn(pc.iMain, HANG_GUARD_MS, 4);
        // At least four; ReceiveOn may return more if they were queued together.
        QVERIFY2(announcements.size() >= 4, qPrintable(QString::number(announcements.size())));
        int counter = -1;
        for (int i = 0; i < announcements.size(); ++i) {
            const Datagram& datagram = announcements[i];
            // The raw prefix also shows that function_name is the first member of the text, which
            // the parsed comparison below cannot see.
            QVERIFY(datagram.iData.startsWith("0\x01{\"function_name\":\"FE_WiFi_I_Am_Here\","));
            QJsonObject object = Json(datagram.iData);
            QCOMPARE(datagram.iSender, QHostAddress("127.0.0.4"));
            QCOMPARE(datagram.iSenderPort, pc.iKeyPort);
            // The counter rises by exactly one per announcement, for example 7, 8, 9, 10.
            if (counter >= 0)
                QCOMPARE(object.value("TestConnectCounter").toInt(), counter + 1);
            // take() removes the counter, so the rest can be compared with one fixed object.
            counter = object.take("TestConnectCounter").toInt(-1);
            QCOMPARE(object, QJsonObject({{"function_name", "FE_WiFi_I_Am_Here"},
                                          {"OperatorName", "Petrov"},
                                          {"KeyName", "Key A"},
                                          {"MAC", "AA:BB:CC:00:11:22"},
                                          {"LocalPort", pc.iKeyPort},
                                          {"RemotePort", pc.iKey.localPort()}}));
            // Gaps are checked from the third announcement on, against the one before; for reads
            // at 0, 1000 and 2000 ms the gap checked first is 1000.
            if (i >= 2) {
                // Never a burst: a slow machine can only make the gaps longer.
                const qint64 interval = datagram.iAtMs - announcements[i - 1].iAtMs;
                QVERIFY2(interval >= 700, qPrintable(QString::number(interval)));
            }
        }

        QVERIFY(pc.Send(ANNOUNCEMENT_ANSWER));
        QVERIFY(keysim.WaitForLine(cKeysimApp::REGISTERED_LINE, HANG_GUARD_MS));
        ReceiveOn(pc.iMain, 200);       // one may have crossed the answer
        // 2.5 s covers more than two announcement periods, so a key still announcing would show
        // here.
        QCOMPARE(ReceiveOn(pc.iMain, 2500).size(), 0);
        QCOMPARE(ReceiveOn(pc.iKey, 100).size(), 0);      // the answer itself is not answered
    }

    void requestGetsExactlyOneReply_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("key name") << KEY_NAME_READ;
        QTest::newRow("status poll") << STATUS_POLL;
        QTest::newRow("menu level") << QByteArray("{\"function_name\":\"FE_MenuLevel_Read\",\"Index\":2}");
        QTest::newRow("clock write") << QByteArray("{\"function_name\":\"FE_DateTime_Write\",\"Year\":26,\"Month\":12,"
                                                   "\"Day\":4,\"Hour\":9,\"Minutes\":5,\"Seconds\":7}");
        // An unknown function still gets exactly one reply, carrying the same function_name.
        QTest::newRow("unknown function") << QByteArray("{\"function_name\":\"FE_Not_There\"}");
    }
    void requestGetsExactlyOneReply()
    {
        QFETCH(QByteArray, request);
        QVERIFY(iPc.Send(request));
        const QList<Datagram> replies = ReceiveOn(iPc.iKey, HANG_GUARD_MS, 1);
        QCOMPARE(replies.size(), 1);
        // Every reply echoes the function_name of the request it answers.
        QCOMPARE(Json(replies[0].iData).value("function_name"), QJsonDocument::fromJson(request).object().value("function_name"));
        // Replies come from the key's own address and port, not from another socket.
        QCOMPARE(replies[0].iSender, iPc.iKeyAddress);
        QCOMPARE(replies[0].iSenderPort, iPc.iKeyPort);
        // Waits 300 ms more, to prove that no second reply follows.
        QCOMPARE(ReceiveOn(iPc.iKey, 300).size(), 0);
        QCOMPARE(ReceiveOn(iPc.iMain, 0).size(), 0);     // a registered key does not announce
    }

    void noReplyExpected_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("page delete") << QByteArray("{\"function_name\":\"FE_Page_Delete\",\"pagenumber\":\"5\",\"all\":0}");
        // An answer sent to a key that is already registered gets no reply.
        QTest::newRow("answer to an announcement") << ANNOUNCEMENT_ANSWER;
    }
    void noReplyExpected()
    {
        QFETCH(QByteArray, request);
        QVERIFY(iPc.Send(request));
        // Half a second of silence proves no reply came.
        QCOMPARE(ReceiveOn(iPc.iKey, 500).size(), 0);
        // The key is still alive and still the shared one after a request it does not answer.
        QCOMPARE(iPc.Ask(KEY_NAME_READ).value("KeyName").toString(), QString("Key W"));
    }

    // A second key on the same address and port cannot have the socket: it ends.
    void takenSocketEndsKeysim()
    {
        cKeysimProcess second;
        // Same address and local port as the shared key, so binding must fail and the launch must
        // not succeed.
        QVERIFY(!second.Launch({"--wifi", "--address", "127.0.0.2", "--local-port", QString::number(iPc.iKeyPort),
                                "--pc-port", QString::number(iPc.iMain.localPort())},
                               3000));
        // A key that cannot bind its socket exits with code 1.
        QCOMPARE(second.WaitForExit(), 1);
        // The failed second key leaves the first one answering.
        QCOMPARE(iPc.Ask(KEY_NAME_READ).value("KeyName").toString(), QString("Key W"));
    }

    // Keys on their own loopback addresses, without port options: each announces its
    // own RemotePort and answers on it. These are the ports a PC on 127.0.0.1 binds.
    void twoKeysOnTheirOwnAddresses()
    {
        QUdpSocket main;
        QVERIFY(main.bind(QHostAddress(QHostAddress::LocalHost), 0));
        cKeysimProcess keys[2];
        const QString addresses[2] = {"127.0.0.2", "127.0.0.3"};
        for (int i = 0; i < 2; ++i)
            QVERIFY(keys[i].Launch({"--wifi", "--address", addresses[i], "--pc-port", QString::number(main.localPort()),
                                    "--key-name", QString("Key %1").arg(i)}));
        // QMap keeps the addresses sorted, so keys() can be compared with the two addresses in
        // order; a later announcement from the same key replaces the earlier one.
        QMap<QString, QJsonObject> announced;      // by sender address
        const QDeadlineTimer deadline(4000);
        // Reads in 500 ms slices until both keys have announced or four seconds pass.
        while (announced.size() < 2 && !deadline.hasExpired()) {
            for (const Datagram& datagram : ReceiveOn(main, 500)) {
                // Without --local-port each key sends from the default port.
                QCOMPARE(datagram.iSenderPort, cKeysimOptions::DEFAULT_LOCAL_PORT);
                announced.insert(datagram.iSender.toString(), Json(datagram.iData));
            }
        }
        QCOMPARE(announced.keys(), QList<QString>({addresses[0], addresses[1]}));
        const QJsonObject first = announced.value(addresses[0]);
        const QJsonObject second = announced.value(addresses[1]);
        // The derived RemotePort and the MAC differ by address, while LocalPort is the same
        // default for both.
        QVERIFY(first.value("RemotePort") != second.value("RemotePort"));
        QVERIFY(first.value("MAC") != second.value("MAC"));
        QCOMPARE(first.value("LocalPort"), second.value("LocalPort"));

        QUdpSocket sockets[2];
        for (int i = 0; i < 2; ++i) {
            const QJsonObject& key = i == 0 ? first : second;
            // The PC socket binds the RemotePort the key announced; if the port is taken, the
            // error string shows why.
            QVERIFY2(sockets[i].bind(QHostAddress(QHostAddress::LocalHost), quint16(key.value("RemotePort").toInt())),
                     qPrintable(sockets[i].errorString()));
            const QHostAddress address(addresses[i]);
            const quint16 port = quint16(key.value("LocalPort").toInt());
            // The answer and then the request go to the key's announced LocalPort at its own
            // address.
            QVERIFY(sockets[i].writeDatagram(JsonPacket(ANNOUNCEMENT_ANSWER), address, port) > 0);
            QVERIFY(keys[i].WaitForLine(cKeysimApp::REGISTERED_LINE, HANG_GUARD_MS));
            // Both requests go out before any reply is read; each reply waits queued on its own
            // socket.
            QVERIFY(sockets[i].writeDatagram(JsonPacket(KEY_NAME_READ), address, port) > 0);
        }
        for (int i = 0; i < 2; ++i) {
            const QList<Datagram> replies = ReceiveOn(sockets[i], HANG_GUARD_MS, 1);
            QCOMPARE(replies.size(), 1);
            QCOMPARE(replies[0].iSender, QHostAddress(addresses[i]));
            QCOMPARE(Json(replies[0].iData).value("KeyName").toString(), QString("Key %1").arg(i));
            // No second reply on either socket.
            QCOMPARE(ReceiveOn(sockets[i], 200).size(), 0);
        }
    }

    // The control channel changes the status the key answers a poll with; a command with
    // a bad value changes nothing.
    void statusChangesShowInThePoll()
    {
        // PollUntil is used because the change only has to show in a later poll.
        QVERIFY(iKeysim.Command("status battery 1 state 31 rssi 0"));
        QJsonObject status = iPc.PollUntil("WifiBattery", 1);
        QCOMPARE(status.value("WifiBattery").toInt(), 1);
        QCOMPARE(status.value("StateMachine").toInt(), 31);
        QCOMPARE(status.value("WifiRSSI").toInt(), 0);
        // state x is not a number, so the whole command changes nothing: battery stays 1 and state
        // stays 31, as checked below. Command still reports success.
        QVERIFY(iKeysim.Command("status battery 4 state x"));
        QVERIFY(iKeysim.Command("status MeasureRotationStatus 2 moment 12.5 adc 40000"));
        status = iPc.PollUntil("MeasureRotationStatus", 2);
        QCOMPARE(status.value("MeasureRotationStatus").toInt(), 2);
        // moment is reported as a floating-point CurrentMoment.
        QCOMPARE(status.value("CurrentMoment").toDouble(), 12.5);
        QCOMPARE(status.value("CurrentADC").toInt(), 40000);
        QCOMPARE(status.value("WifiBattery").toInt(), 1);
        QCOMPARE(status.value("StateMachine").toInt(), 31);
        QVERIFY(iKeysim.Command("status battery 5 state 1 rssi 3"));
        // rssi 3 shows together with battery 5, the value the poll waited for.
        QCOMPARE(iPc.PollUntil("WifiBattery", 5).value("WifiRSSI").toInt(), 3);
    }

    // FE_Reboot_Write is answered; the key is gone for about two seconds and then
    // announces itself again, with its settings kept or back to their defaults (which
    // include what the options set).
    void rebootBringsTheKeyBack_data()
    {
        QTest::addColumn<int>("withReset");
        QTest::addColumn<QString>("keyName");
        QTest::addColumn<int>("battery");
        // Keeping settings leaves the rename and battery 2. Resetting brings back the name from
        // --key-name and battery 5. Rotation 2 from --status holds in both rows.
        QTest::newRow("keep settings") << 0 << "Renamed" << 2;
        QTest::newRow("reset to defaults") << 1 << "Key R" << 5;
    }
    void rebootBringsTheKeyBack()
    {
        QFETCH(int, withReset);
        QFETCH(QString, keyName);
        QFETCH(int, battery);
        UdpPc pc;
        QVERIFY(pc.Open());
        cKeysimProcess keysim;
        // --status rotation=2 sets MeasureRotationStatus, which both rows expect after the reboot.
        QVERIFY(keysim.Launch(pc.KeysimArguments("127.0.0.5") + QStringList{"--key-name", "Key R", "--status", "rotation=2"}));
        QVERIFY(pc.Register(keysim));
        QCOMPARE(pc.Ask("{\"function_name\":\"FE_KeyName_Write\",\"KeyName\":\"Renamed\",\"OperatorName\":\"O\"}")
                     .value("function_name")
                     .toString(),
                 QString("FE_KeyName_Write"));
        QVERIFY(keysim.Command("status battery 2"));
        // Battery 2 must show before the reboot, so that the row that keeps settings tests a
        // changed value.
        QCOMPARE(pc.PollUntil("WifiBattery", 2).value("WifiBattery").toInt(), 2);

        // arg() puts 0 or 1 into WithResetToDefault.
        const QJsonObject answer =
            pc.Ask(QStringLiteral("{\"function_name\":\"FE_Reboot_Write\",\"WithResetToDefault\":%1}").arg(withReset).toUtf8());
        QCOMPARE(answer.value("function_name").toString(), QString("FE_Reboot_Write"));
        // The timer starts after keysim prints that it is rebooting, so the measured downtime only
        // counts from there.
        QVERIFY(keysim.WaitForLine(cKeysimApp::REBOOTING_LINE, HANG_GUARD_MS));
        QElapsedTimer down;
        down.start();
        QTest::qWait(400);
        // Asked 400 ms into the reboot with an 800 ms wait: an empty object means no reply came.
        QCOMPARE(pc.Ask(KEY_NAME_READ, 800), QJsonObject());      // nobody home

        // keysim prints this line when it is back on Wi-Fi and announcing.
        QVERIFY(keysim.WaitForLine(cKeysimApp::WIFI_LINE, HANG_GUARD_MS));
        const QList<Datagram> announcements = ReceiveOn(pc.iMain, HANG_GUARD_MS, 1);
        QCOMPARE(announcements.size(), 1);
        // At least 1.5 s down, the lower bound on the about two seconds.
        QVERIFY2(down.elapsed() >= 1500, qPrintable(QString::number(down.elapsed())));
        // The announcement already carries the kept or reset name.
        QCOMPARE(Json(announcements[0].iData).value("KeyName").toString(), keyName);
        QVERIFY(pc.Send(ANNOUNCEMENT_ANSWER));
        QVERIFY(keysim.WaitForLine(cKeysimApp::REGISTERED_LINE, HANG_GUARD_MS));
        QCOMPARE(pc.Ask(KEY_NAME_READ).value("KeyName").toString(), keyName);
        const QJsonObject status = pc.Ask(STATUS_POLL);
        // The battery shows whether settings were kept (2) or reset (5).
        QCOMPARE(status.value("WifiBattery").toInt(), battery);
        QCOMPARE(status.value("MeasureRotationStatus").toInt(), 2);
    }

    // A PC that falls silent (keydesk was closed) is looked for again, so that a new one
    // finds the key.
    void silentPcIsLookedForAgain()
    {
        UdpPc pc;
        QVERIFY(pc.Open());
        cKeysimProcess keysim;
        // --pc-timeout 1, after which the silent PC is given up.
        QVERIFY(keysim.Launch(pc.KeysimArguments("127.0.0.6") + QStringList{"--pc-timeout", "1"}));
        QVERIFY(pc.Register(keysim));
        QCOMPARE(pc.Ask(KEY_NAME_READ).value("function_name").toString(), QString("FE_KeyName_Read"));
        // Drains announcements queued before registration, so the one read below is new.
        ReceiveOn(pc.iMain, 0);
        QElapsedTimer silent;
        silent.start();
        QVERIFY(keysim.WaitForLine(cKeysimApp::ANNOUNCING_LINE, HANG_GUARD_MS));
        // The key waited at least 0.7 s of silence before announcing again.
        QVERIFY2(silent.elapsed() >= 700, qPrintable(QString::number(silent.elapsed())));
        // The new announcement lets a new PC register the key, as a fresh Register would.
        QCOMPARE(ReceiveOn(pc.iMain, HANG_GUARD_MS, 1).size(), 1);
        QVERIFY(pc.Send(ANNOUNCEMENT_ANSWER));
        QVERIFY(keysim.WaitForLine(cKeysimApp::REGISTERED_LINE, HANG_GUARD_MS));
        QCOMPARE(pc.Ask(KEY_NAME_READ).value("function_name").toString(), QString("FE_KeyName_Read"));
    }

    // The line faults apply to datagrams as to frames.
    void faultyNetwork_data()
    {
        QTest::addColumn<QString>("fault");
        // Each fault is given with the value 1, so every datagram is hit.
        QTest::newRow("every datagram lost") << "--drop";
        QTest::newRow("every byte damaged") << "--corrupt";
    }
    void faultyNetwork()
    {
        QFETCH(QString, fault);
        UdpPc pc;
        QVERIFY(pc.Open());
        cKeysimProcess keysim;
        QVERIFY(keysim.Launch(pc.KeysimArguments("127.0.0.9") + QStringList{fault, "1"}));
        // 2.5 s is long enough for at least two announcements.
        const QList<Datagram> arrived = ReceiveOn(pc.iMain, 2500);
        if (fault == "--drop") {
            QCOMPARE(arrived.size(), 0);
            return;
        }
        // Damaged datagrams still go out: at least two, each longer than 100 bytes, none
        // parseable, and none starting with the JSON type byte.
        QVERIFY(arrived.size() >= 2);
        for (const Datagram& datagram : arrived) {
            QVERIFY(datagram.iData.size() > 100);
            QVERIFY(Json(datagram.iData).isEmpty());
            QVERIFY(quint8(datagram.iData[0]) != Packet::TYPE_JSON);
        }
    }

    // Whole files over the network, byte for byte, on a clean network and on one that
    // loses datagrams; a file the PC writes is told back to it.
    void filesOverTheNetwork_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<int>("replyMs");
        QTest::newRow("clean network") << QStringList() << 1000;
        // A fixed seed makes the same fifth of the datagrams get lost on every run.
        QTest::newRow("a fifth of the datagrams lost") << QStringList{"--drop", "0.2", "--seed", "3"} << 120;
    }
    void filesOverTheNetwork()
    {
        QFETCH(QStringList, faults);
        QFETCH(int, replyMs);
        QTemporaryDir dir;
        const QString root = dir.filePath("key");
        UdpPc pc;
        QVERIFY(pc.Open());
        cKeysimProcess keysim;
        // --root gives the key its own file tree in the temporary directory; the faults apply to
        // every datagram after start.
        QVERIFY(keysim.Launch(pc.KeysimArguments("127.0.0.7") + QStringList{"--root", root, "--records", "5"} + faults));
        // Only waits until the key is up; the announcement is not answered before the file
        // exchange.
        QVERIFY(!ReceiveOn(pc.iMain, HANG_GUARD_MS, 1).isEmpty());
        cKeyFileClient files = pc.Files();
        files.SetPatience(replyMs, 60);
        KeyFileExchange::Check(files, root);
        // Check reports failures through QTest, so the rest is skipped once it has failed.
        if (QTest::currentTestFailed())
            return;
        if (!faults.isEmpty()) {
            // Lost datagrams must have caused resends; the notifications are not checked on the
            // lossy network.
            QVERIFY(files.Resends() > 0);
            return;
        }
        // The notifications the client saw during the exchange, plus any that arrive in the 300 ms
        // after it.
        QList<QJsonObject> told = files.TakeJson();
        for (const Datagram& datagram : ReceiveOn(pc.iKey, 300))
            told.append(Json(datagram.iData));
        for (const QJsonObject& object : told)
            QCOMPARE(object.value("function_name").toString(), QString("FE_FileSystem_Status"));
        QString record;
        QByteArray bytes;
        // The name of record 40, looked up in the told list below.
        cKeyContent::Record(40, &record, &bytes);
        // The first notification about aFile, or an empty object if there is none.
        const auto toldOf = [&told](const QString& aFile) {
            for (const QJsonObject& object : told) {
                if (object.value("filename").toString() == aFile)
                    return object;
            }
            return QJsonObject();
        };
        QCOMPARE(toldOf(record), QJsonObject({{"function_name", "FE_FileSystem_Status"},
                                              {"dirname", "dbsett"},
                                              {"filename", record},
                                              {"changetype", 1}}));
        // The file WheelTypes is told with change type 3.
        QCOMPARE(toldOf("WheelTypes").value("changetype").toInt(), 3);
    }

    // One key on both links: one state, and what the key tells goes out on both.
    void bothLinksAtOnce()
    {
        QTemporaryDir dir;
        UdpPc pc;
        QVERIFY(pc.Open());
        cKeysimProcess keysim;
        QVERIFY(keysim.Launch(pc.KeysimArguments("127.0.0.8") + QStringList{"--usb", "--root", dir.filePath("key")}));
        // With --usb as well, keysim also has a terminal for the USB link.
        QVERIFY(!keysim.TtyPath().isEmpty());
        QVERIFY(pc.Register(keysim));
        cTtyClient tty;
        QVERIFY(tty.Open(keysim.TtyPath()));

        QVERIFY(tty.SendJson("{\"function_name\":\"FE_KeyName_Write\",\"KeyName\":\"Both\",\"OperatorName\":\"O\"}"));
        // The USB write gets exactly one reply, on USB.
        QCOMPARE(tty.Receive(HANG_GUARD_MS, 1).size(), 1);
        // The name written over USB is read back over Wi-Fi: one key state across both links.
        QCOMPARE(pc.Ask(KEY_NAME_READ).value("KeyName").toString(), QString("Both"));
        QCOMPARE(tty.Receive(300).size(), 0);          // the Wi-Fi reply stays on Wi-Fi

        // tighten makes the key tell the PC something on its own, not as a reply.
        QVERIFY(keysim.Command("tighten"));
        QVERIFY(keysim.WaitForLine(cKeysimApp::TIGHTENED_LINE, HANG_GUARD_MS));
        const QList<QByteArray> onUsb = tty.Receive(HANG_GUARD_MS, 1);
        const QList<Datagram> onWifi = ReceiveOn(pc.iKey, HANG_GUARD_MS, 1);
        QCOMPARE(onUsb.size(), 1);
        QCOMPARE(onWifi.size(), 1);
        // The same bytes go out on USB and on Wi-Fi.
        QCOMPARE(onUsb[0], onWifi[0].iData);
        QCOMPARE(Json(onWifi[0].iData).value("changetype").toInt(), 4);
    }
};

// Runs the tests under QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_keysim_wifi)
#include "tst_keysim_wifi.moc"
