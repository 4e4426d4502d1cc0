// keysim seen from outside, as keydesk sees a key on its serial port: requests and
// replies through the pseudo-terminal, bad frames, unplugging and the line faults.

#include "keysim/cKeyContent.h"
#include "keysim/cKeysimApp.h"
#include "link/Packet.h"
#include "records/MeasureEntry.h"
#include "records/RecordHeader.h"
#include "link/cSlipCodec.h"
#include "tests/support/TestSupport.h"
#include "tests/support/cKeysimProcess.h"
#include "tests/support/cTtyClient.h"
#include "tests/support/KeyFileExchange.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

using TestSupport::HANG_GUARD_MS;

QByteArray JsonFrame(const QByteArray& aText)
{
    return cTtyClient::JsonFrame(aText);
}

// The function name of a JSON reply packet (CRC byte already removed), empty otherwise.
QString FunctionName(const QByteArray& aPacket)
{
    if (aPacket.size() < 3 || quint8(aPacket[0]) != Packet::TYPE_JSON || quint8(aPacket[1]) != 1
        || !aPacket.endsWith('\0') || aPacket.count('\0') != 1)
        return QString();
    return QJsonDocument::fromJson(aPacket.mid(2).chopped(1)).object().value("function_name").toString();
}

QString LinkTarget(const QString& aPath)
{
    return QFileInfo(aPath).isSymLink() ? QFile::symLinkTarget(aPath) : QString();
}

const QByteArray KEY_NAME_READ = "{\"function_name\":\"FE_KeyName_Read\"}";

} // namespace

class tst_keysim_usb : public QObject
{
    Q_OBJECT
private:
    cKeysimProcess iKeysim;      // a clean line, shared by the request/reply tests

    // One request: exactly one reply, with the request's name.
    void ExpectOneReply(cTtyClient& aClient, const QByteArray& aText)
    {
        QVERIFY(aClient.SendJson(aText));
        const QList<QByteArray> replies = aClient.Receive(HANG_GUARD_MS, 1);
        QCOMPARE(replies.size(), 1);
        QCOMPARE(FunctionName(replies[0]),
                 QJsonDocument::fromJson(aText).object().value("function_name").toString());
        QCOMPARE(aClient.Receive(300).size(), 0);
    }

    static constexpr int REQUESTS = 24;

    // Sends REQUESTS menu-level reads, each with its own Index, and tells by the Index of
    // each reply which were answered ("1") and which not ("0"), whatever the timing.
    static QString Answered(cTtyClient& aClient)
    {
        for (int i = 0; i < REQUESTS; ++i) {
            if (!aClient.SendJson(QStringLiteral("{\"function_name\":\"FE_MenuLevel_Read\",\"Index\":%1}").arg(i).toUtf8()))
                return QString();
        }
        QString answered(REQUESTS, QLatin1Char('0'));
        for (const QByteArray& reply : aClient.Receive(1500, REQUESTS)) {
            const int index = QJsonDocument::fromJson(reply.mid(2).chopped(1)).object().value("Index").toInt(-1);
            if (FunctionName(reply) == "FE_MenuLevel_Read" && index >= 0 && index < REQUESTS)
                answered[index] = QLatin1Char('1');
        }
        return answered;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(TestSupport::KeysimPath()).isExecutable(), "keysim is not built");
        QVERIFY(!iKeysim.Start({}).isEmpty());
    }
    void cleanupTestCase() { QCOMPARE(iKeysim.Stop(), 0); }

    void requestGetsExactlyOneReply_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("key name") << KEY_NAME_READ;
        QTest::newRow("status poll")
            << QByteArray("{\"function_name\":\"FE_JsonNotification_Status\",\"KeyInFocus\":1,\"PCMenu\":3,"
                          "\"TestConnectCounter\":10}");
        QTest::newRow("menu level") << QByteArray("{\"function_name\":\"FE_MenuLevel_Read\",\"Index\":2}");
        QTest::newRow("clock write") << QByteArray("{\"function_name\":\"FE_DateTime_Write\",\"Year\":26,\"Month\":12,"
                                                   "\"Day\":4,\"Hour\":9,\"Minutes\":5,\"Seconds\":7}");
        QTest::newRow("unknown function") << QByteArray("{\"function_name\":\"FE_Not_There\"}");
    }
    void requestGetsExactlyOneReply()
    {
        QFETCH(QByteArray, request);
        cTtyClient client;
        QVERIFY(client.Open(iKeysim.TtyPath()));
        ExpectOneReply(client, request);
    }

    // The reply fields survive the trip: what a write stored comes back from the read.
    void writeThenReadThroughTheLine()
    {
        cTtyClient client;
        QVERIFY(client.Open(iKeysim.TtyPath()));
        ExpectOneReply(client, "{\"function_name\":\"FE_KeyName_Write\",\"KeyName\":\"K\\u00f6ln \\\"7\\\"\","
                               "\"OperatorName\":\"\\u0416\"}");
        QVERIFY(client.SendJson(KEY_NAME_READ));
        const QList<QByteArray> replies = client.Receive(HANG_GUARD_MS, 1);
        QCOMPARE(replies.size(), 1);
        const QJsonObject reply = QJsonDocument::fromJson(replies[0].mid(2).chopped(1)).object();
        QCOMPARE(reply.value("KeyName").toString(), QString::fromUtf8("K\u00f6ln \"7\""));
        QCOMPARE(reply.value("OperatorName").toString(), QString(QChar(0x0416)));
    }

    // keydesk opens the port with QSerialPort at the key's settings.
    void serialPortClientGetsItsReply()
    {
        QSerialPort port(iKeysim.TtyPath());
        port.setBaudRate(QSerialPort::Baud115200);
        port.setDataBits(QSerialPort::Data8);
        port.setParity(QSerialPort::NoParity);
        port.setStopBits(QSerialPort::OneStop);
        port.setFlowControl(QSerialPort::NoFlowControl);
        QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
        cSlipCodec codec;
        QList<QByteArray> replies;
        connect(&codec, &cSlipCodec::rx_data, [&replies](const RxDataBuffer& aBuffer) {
            replies.append(QByteArray(reinterpret_cast<const char*>(aBuffer.data.data()), aBuffer.length - 1));
        });
        port.write(JsonFrame("{\"function_name\":\"FE_DeviceSetting_Read\"}"));
        QVERIFY(port.waitForBytesWritten(2000));
        QDeadlineTimer deadline(2000);
        while (replies.isEmpty() && port.waitForReadyRead(int(deadline.remainingTime())))
            codec.ReceiveBytesSLIP(port.readAll(), "USB", QHostAddress(), 0);
        QCOMPARE(replies.size(), 1);
        QCOMPARE(FunctionName(replies[0]), QString("FE_DeviceSetting_Read"));
        QCOMPARE(QJsonDocument::fromJson(replies[0].mid(2).chopped(1)).object().value("VersionSW").toInt(), 123);
    }

    // What a key drops gets no answer, and the next good frame is answered as usual.
    void badInputIsDroppedAndTheNextFrameAnswered_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QByteArray badCrc = JsonFrame(KEY_NAME_READ);
        badCrc[badCrc.size() - 2] = char(badCrc[badCrc.size() - 2] ^ 0x01);
        QVERIFY(quint8(badCrc[badCrc.size() - 2]) != cSlipCodec::END && quint8(badCrc[badCrc.size() - 2]) != cSlipCodec::ESC);
        QTest::newRow("bad CRC") << badCrc;
        QByteArray badByte = JsonFrame(KEY_NAME_READ);
        badByte[10] = 'X';
        QTest::newRow("damaged payload byte") << badByte;
        // The END after the garbage closes it and opens no frame, so the request is lost.
        QTest::newRow("garbage, then a frame with one END between") << QByteArray("noise") + JsonFrame(KEY_NAME_READ);
        QTest::newRow("overlong frame")
            << QByteArray(1, char(cSlipCodec::END)) + QByteArray(900, 'x') + QByteArray(1, char(cSlipCodec::END));
        QTest::newRow("CRC byte only") << QByteArray::fromHex("c000c0");
        QTest::newRow("file packet") << cSlipCodec::EncodeFrame(Packet::TYPE_FILE, 0, QByteArray(140, '\0'));
        QTest::newRow("not JSON") << JsonFrame("{\"function_name\":");
    }
    void badInputIsDroppedAndTheNextFrameAnswered()
    {
        QFETCH(QByteArray, wire);
        cTtyClient client;
        QVERIFY(client.Open(iKeysim.TtyPath()));
        QVERIFY(client.Write(wire));
        QCOMPARE(client.Receive(400).size(), 0);
        ExpectOneReply(client, "{\"function_name\":\"FE_WiFiSettings_Read\"}");
    }

    void noReplyExpected_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("page delete") << QByteArray("{\"function_name\":\"FE_Page_Delete\",\"pagenumber\":\"5\",\"all\":0}");
        QTest::newRow("answer to an announcement")
            << QByteArray("{\"function_name\":\"FE_WiFi_I_Am_Here\",\"TestConnectCounter\":10}");
    }
    void noReplyExpected()
    {
        QFETCH(QByteArray, request);
        cTtyClient client;
        QVERIFY(client.Open(iKeysim.TtyPath()));
        QVERIFY(client.SendJson(request));
        QCOMPARE(client.Receive(500).size(), 0);
        ExpectOneReply(client, "{\"function_name\":\"FE_DeviceSetting_Read\"}");
    }

    // The open port hangs up, the device and the link vanish, and after the unplug time the
    // link leads to a new working pseudo-terminal.
    void unplugOnDemand_data()
    {
        QTest::addColumn<bool>("bySignal");
        QTest::newRow("unplug command") << false;
        QTest::newRow("SIGUSR1") << true;
    }
    void unplugOnDemand()
    {
        QFETCH(bool, bySignal);
        QTemporaryDir dir;
        const QString link = dir.filePath("key-tty");
        cKeysimProcess keysim;
        const QString first = keysim.Start({"--tty-link", link, "--unplug-for", "1"});
        QVERIFY(!first.isEmpty());
        QCOMPARE(LinkTarget(link), first);
        cTtyClient client;
        QVERIFY(client.Open(link));
        ExpectOneReply(client, KEY_NAME_READ);

        QElapsedTimer unplugged;
        QVERIFY(bySignal ? keysim.Signal(SIGUSR1) : keysim.Unplug(1.0));
        QVERIFY(keysim.WaitForUnplugged());
        unplugged.start();
        QVERIFY(client.WaitForHangup(2000));
        QVERIFY(!QFileInfo::exists(first));
        QVERIFY(!QFileInfo(link).isSymLink());
        QVERIFY(!client.SendJson(KEY_NAME_READ));      // writing to a hung-up port fails

        const QString second = keysim.WaitForTty(HANG_GUARD_MS);
        QVERIFY(!second.isEmpty());
        QVERIFY2(unplugged.elapsed() >= 800, qPrintable(QString::number(unplugged.elapsed())));
        QCOMPARE(LinkTarget(link), second);
        cTtyClient again;
        QVERIFY(again.Open(link));
        ExpectOneReply(again, KEY_NAME_READ);
    }

    void scheduledUnplug_data()
    {
        QTest::addColumn<bool>("repeat");
        QTest::newRow("once") << false;
        QTest::newRow("repeated") << true;
    }
    void scheduledUnplug()
    {
        QFETCH(bool, repeat);
        QStringList arguments{"--unplug-after", "0.3", "--unplug-for", "0.2"};
        if (repeat)
            arguments << "--unplug-repeat";
        cKeysimProcess keysim;
        QVERIFY(!keysim.Start(arguments).isEmpty());
        QVERIFY(keysim.WaitForUnplugged(HANG_GUARD_MS));
        const QString second = keysim.WaitForTty(HANG_GUARD_MS);
        QVERIFY(!second.isEmpty());
        QCOMPARE(keysim.WaitForUnplugged(1500), repeat);
        if (repeat)
            QVERIFY(!keysim.WaitForTty(HANG_GUARD_MS).isEmpty());
        cTtyClient client;
        QVERIFY(client.Open(keysim.TtyPath()));
        ExpectOneReply(client, KEY_NAME_READ);
    }

    // Requests on a faulty line; how many are answered.
    void faultyLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("most");
        QTest::newRow("drop all") << QStringList{"--drop", "1.0"} << 0 << 0;
        QTest::newRow("corrupt all") << QStringList{"--corrupt", "1.0"} << 0 << 0;
        QTest::newRow("drop half") << QStringList{"--drop", "0.5", "--seed", "42"} << 1 << REQUESTS - 1;
        QTest::newRow("corrupt a few bytes") << QStringList{"--corrupt", "0.003", "--seed", "5"} << 1 << REQUESTS - 1;
        QTest::newRow("clean line") << QStringList{"--drop", "0", "--corrupt", "0"} << REQUESTS << REQUESTS;
    }
    void faultyLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, fewest);
        QFETCH(int, most);
        cKeysimProcess keysim;
        QVERIFY(!keysim.Start(arguments).isEmpty());
        cTtyClient client;
        QVERIFY(client.Open(keysim.TtyPath()));
        const int answered = Answered(client).count('1');
        QVERIFY2(answered >= fewest && answered <= most, qPrintable(QString::number(answered)));
        if (arguments.mid(0, 2) == QStringList{"--drop", "1.0"})
            QCOMPARE(client.BytesRead(), 0);      // not a byte comes back
    }

    // The same seed and the same traffic lose the same frames.
    void seededFaultsRepeat()
    {
        QString patterns[2];
        for (QString& pattern : patterns) {
            cKeysimProcess keysim;
            QVERIFY(!keysim.Start({"--drop", "0.5", "--corrupt", "0.002", "--seed", "1234"}).isEmpty());
            cTtyClient client;
            QVERIFY(client.Open(keysim.TtyPath()));
            pattern = Answered(client);
        }
        QCOMPARE(patterns[0], patterns[1]);
        QVERIFY(patterns[0].contains('0') && patterns[0].contains('1'));
    }

    // "line" changes the faults of a running key; a share outside 0..1 changes nothing.
    void lineFaultsChangeOnCommand()
    {
        cKeysimProcess keysim;
        QVERIFY(!keysim.Start({}).isEmpty());
        cTtyClient client;
        QVERIFY(client.Open(keysim.TtyPath()));
        const auto command = [&](const QString& aLine) { return keysim.Command(aLine) && keysim.Sync(); };
        const QString all(REQUESTS, QLatin1Char('1'));
        const QString none(REQUESTS, QLatin1Char('0'));
        QCOMPARE(Answered(client), all);
        QVERIFY(command(QStringLiteral("line 1 0")));
        QCOMPARE(Answered(client), none);
        QVERIFY(command(QStringLiteral("line 0 1.5")));   // refused: still every frame lost
        QCOMPARE(Answered(client), none);
        QVERIFY(command(QStringLiteral("line 0 0")));
        QCOMPARE(Answered(client), all);
    }

    // A keysim that crashes is a fault that fails the test that started it, unless the test
    // took the exit status itself (WaitForExit) to judge it.
    void aCrashedKeysimIsAFault()
    {
        cKeysimProcess keysim;
        QVERIFY(!keysim.Start({}).isEmpty());
        QVERIFY(keysim.Faults().isEmpty());   // still running
        QVERIFY(keysim.Signal(SIGKILL));
        QVERIFY(keysim.Process().waitForFinished(HANG_GUARD_MS));
        QVERIFY2(keysim.Faults().contains("crashed"), qPrintable(keysim.Faults()));
        QCOMPARE(keysim.WaitForExit(), -1);
        QVERIFY2(keysim.Faults().isEmpty(), qPrintable(keysim.Faults()));
    }

    // A link left behind by a killed run is replaced; stopping removes the link.
    void stoppingRemovesTheLink_data()
    {
        QTest::addColumn<bool>("bySignal");
        QTest::newRow("quit command") << false;
        QTest::newRow("SIGTERM") << true;
    }
    void stoppingRemovesTheLink()
    {
        QFETCH(bool, bySignal);
        QTemporaryDir dir;
        const QString link = dir.filePath("key-tty");
        QVERIFY(QFile::link("/dev/pts/does-not-exist", link));
        cKeysimProcess keysim;
        const QString tty = keysim.Start({"--tty-link", link});
        QVERIFY(!tty.isEmpty());
        QCOMPARE(LinkTarget(link), tty);
        if (bySignal) {
            QVERIFY(keysim.Signal(SIGTERM));
            QCOMPARE(keysim.WaitForExit(), 0);
        } else {
            QCOMPARE(keysim.Stop(), 0);
        }
        QVERIFY(!QFileInfo(link).isSymLink());
        QVERIFY(!QFileInfo::exists(link));
    }

    // A file at the link path may be somebody's data: keysim refuses to start.
    void linkPathHoldingAFileIsLeftAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("notes.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
        file.close();
        cKeysimProcess keysim;
        QVERIFY(keysim.Start({"--tty-link", path}, 3000).isEmpty());
        QCOMPARE(keysim.WaitForExit(), 1);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep me"));
    }

    // A file system that cannot be made: keysim says so and ends.
    void rootThatCannotBeMadeEndsKeysim()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("plain"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        cKeysimProcess keysim;
        QVERIFY(!keysim.Launch({"--root", dir.filePath("plain/key")}, 3000));
        QCOMPARE(keysim.WaitForExit(), 1);
    }

    // A keysim started from a script keeps running when the script ends (nohup, a
    // demonstration); with --end-with-parent (the tests', ./run's) it ends with it.
    void keysimOutlivesItsParentUnlessAsked_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("survives");
        QTest::newRow("by default") << QString() << true;
        QTest::newRow("--end-with-parent") << QString("--end-with-parent") << false;
    }
    void keysimOutlivesItsParentUnlessAsked()
    {
        QFETCH(QString, option);
        QFETCH(bool, survives);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The shell starts keysim in the background, waits for its ready line and ends.
        const QString script = QStringLiteral(
            "\"$0\" $1 --records 0 --root \"$2/key\" </dev/null >\"$2/out\" 2>/dev/null & echo $!; "
            "i=0; while ! grep -q '^keysim: ready' \"$2/out\" && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done");
        QProcess shell;
        shell.start("sh", {"-c", script, TestSupport::KeysimPath(), option, dir.path()});
        QVERIFY(shell.waitForFinished(20000));
        const pid_t pid = pid_t(shell.readAllStandardOutput().trimmed().toInt());
        QVERIFY(pid > 0);
        QFile out(dir.filePath("out"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QVERIFY2(out.readAll().contains("keysim: ready"), "keysim did not start");
        const auto gone = [pid] { return ::kill(pid, 0) != 0 && errno == ESRCH; };
        if (survives) {
            QTest::qWait(1000);
            QVERIFY2(!gone(), "keysim ended with the shell that started it");
            QCOMPARE(::kill(pid, SIGTERM), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(gone(), 10000);
    }

    void badOptionsEndKeysim()
    {
        cKeysimProcess keysim;
        QVERIFY(keysim.Start({"--drop", "2"}, 3000).isEmpty());
        QCOMPARE(keysim.WaitForExit(), 2);
    }

    // Whole files through the line: what the PC reads is the key's file, what it writes
    // becomes the key's file, byte for byte, on a clean line and on one that loses frames.
    void filesThroughTheLine_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<int>("replyMs");
        QTest::newRow("clean line") << QStringList() << 1000;
        QTest::newRow("a fifth of the frames lost") << QStringList{"--drop", "0.2", "--seed", "11"} << 150;
    }
    void filesThroughTheLine()
    {
        QFETCH(QStringList, faults);
        QFETCH(int, replyMs);
        QTemporaryDir dir;
        const QString root = dir.filePath("key");
        cKeysimProcess keysim;
        QVERIFY(!keysim.Start(QStringList{"--root", root, "--records", "5"} + faults).isEmpty());
        QCOMPARE(keysim.Root(), root);
        cTtyClient tty;
        QVERIFY(tty.Open(keysim.TtyPath()));
        cKeyFileClient files([&tty](const QByteArray& aPacket) { return tty.SendPacket(aPacket); },
                             [&tty](int aTimeoutMs) { return tty.Receive(aTimeoutMs, 1); });
        files.SetPatience(replyMs, 60);
        KeyFileExchange::Check(files, root);
        if (!faults.isEmpty())
            QVERIFY(files.Resends() > 0);
    }

    // At --baud the line carries bytes no faster than the wire would: 10 bits a byte.
    void pacedLineRunsAtWireSpeed()
    {
        const int baud = 115200;
        QTemporaryDir dir;
        const QString root = dir.filePath("key");
        cKeysimProcess keysim;
        QVERIFY(!keysim.Start({"--root", root, "--records", "0", "--baud", QString::number(baud)}).isEmpty());
        cTtyClient tty;
        QVERIFY(tty.Open(keysim.TtyPath()));

        // Key to PC: a file of 16 KiB.
        const QByteArray content(16384, '\x5a');
        QFile big(root + "/log/big.bin");
        QVERIFY(big.open(QIODevice::WriteOnly) && big.write(content) == content.size());
        big.close();
        cKeyFileClient files([&tty](const QByteArray& aPacket) { return tty.SendPacket(aPacket); },
                             [&tty](int aTimeoutMs) { return tty.Receive(aTimeoutMs, 1); });
        QElapsedTimer elapsed;
        elapsed.start();
        QByteArray read;
        QVERIFY(files.Read("/log/big.bin", &read));
        const double seconds = elapsed.nsecsElapsed() / 1e9;
        QCOMPARE(read, content);
        const double wire = double(tty.BytesRead()) * 10 / baud;
        QVERIFY(tty.BytesRead() >= content.size());
        // No faster than the wire (a slow machine can only be slower); how close to the wire's
        // speed it comes is a figure of bench_keysim_timing.
        QVERIFY2(seconds >= 0.9 * wire,
                 qPrintable(QString("%1 s for %2 bytes, the wire needs %3 s").arg(seconds).arg(tty.BytesRead()).arg(wire)));

        // PC to key: 11520 bytes in front of a request hold its answer back about a second.
        const QByteArray noise = QByteArray(11520, 'x') + char(cSlipCodec::END);
        elapsed.restart();
        QVERIFY(tty.WriteAll(noise + JsonFrame(KEY_NAME_READ)));
        const QList<QByteArray> replies = tty.Receive(HANG_GUARD_MS, 1);
        const double answered = elapsed.nsecsElapsed() / 1e9;
        QCOMPARE(replies.size(), 1);
        QCOMPARE(FunctionName(replies[0]), QString("FE_KeyName_Read"));
        QVERIFY2(answered >= 0.9, qPrintable(QString::number(answered)));
    }

    // FE_Reboot_Write is answered, then the port goes away and comes back about two
    // seconds later; the settings are kept, or back to their defaults when asked.
    void rebootDropsTheLinkForAWhile_data()
    {
        QTest::addColumn<int>("withReset");
        QTest::addColumn<QString>("keyName");
        QTest::newRow("keep settings") << 0 << "Renamed";
        QTest::newRow("reset to defaults") << 1 << "Key U";
    }
    void rebootDropsTheLinkForAWhile()
    {
        QFETCH(int, withReset);
        QFETCH(QString, keyName);
        cKeysimProcess keysim;
        QVERIFY(!keysim.Start({"--key-name", "Key U"}).isEmpty());
        cTtyClient tty;
        QVERIFY(tty.Open(keysim.TtyPath()));
        ExpectOneReply(tty, "{\"function_name\":\"FE_KeyName_Write\",\"KeyName\":\"Renamed\",\"OperatorName\":\"O\"}");
        ExpectOneReply(tty, QStringLiteral("{\"function_name\":\"FE_Reboot_Write\",\"WithResetToDefault\":%1}")
                                .arg(withReset)
                                .toUtf8());
        QVERIFY(keysim.WaitForLine(cKeysimApp::REBOOTING_LINE, HANG_GUARD_MS));
        QVERIFY(keysim.WaitForUnplugged(HANG_GUARD_MS));
        QElapsedTimer down;
        down.start();
        QVERIFY(tty.WaitForHangup(2000));
        QVERIFY(!keysim.WaitForTty(HANG_GUARD_MS).isEmpty());
        QVERIFY2(down.elapsed() >= 1500, qPrintable(QString::number(down.elapsed())));
        cTtyClient again;
        QVERIFY(again.Open(keysim.TtyPath()));
        QVERIFY(again.SendJson(KEY_NAME_READ));
        const QList<QByteArray> replies = again.Receive(HANG_GUARD_MS, 1);
        QCOMPARE(replies.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(replies[0].mid(2).chopped(1)).object().value("KeyName").toString(), keyName);
    }

    // A tightening and a change of the current record, told on the line.
    void keyTellsWhatItDid()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath("key");
        cKeysimProcess keysim;
        QVERIFY(!keysim.Start({"--root", root, "--records", "3"}).isEmpty());
        cTtyClient tty;
        QVERIFY(tty.Open(keysim.TtyPath()));
        QString name;
        QByteArray bytes;
        cKeyContent::Record(1, &name, &bytes);

        QVERIFY(keysim.Command("page " + name));
        QList<QByteArray> told = tty.Receive(HANG_GUARD_MS, 1);
        QCOMPARE(told.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(told[0].mid(2).chopped(1)).object(),
                 QJsonObject({{"function_name", "FE_PageCurrent_Read"}, {"pagenumber", name}}));

        QVERIFY(keysim.Command("tighten 55.5 40"));
        QString result;
        QVERIFY(keysim.WaitForLine(cKeysimApp::TIGHTENED_LINE, HANG_GUARD_MS, &result));
        const int count = RecordHeader::FromBytes(bytes.constData()).iMeasuredCount + 1;
        QCOMPARE(result, QStringLiteral("%1 %2").arg(name).arg(count));
        told = tty.Receive(HANG_GUARD_MS, 1);
        QCOMPARE(told.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(told[0].mid(2).chopped(1)).object(),
                 QJsonObject({{"function_name", "FE_FileSystem_Status"},
                              {"dirname", "dbsett"},
                              {"filename", name},
                              {"changetype", 4}}));
        QCOMPARE(QFileInfo(root + "/dbsett/" + name).size(), qint64(bytes.size() + MeasureEntry::SIZE));
    }
};

QTEST_GUILESS_MAIN(tst_keysim_usb)
#include "tst_keysim_usb.moc"
