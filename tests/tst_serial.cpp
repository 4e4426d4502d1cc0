/*
 * Tests the USB serial link against a pseudo-terminal. cUsbLink finds and opens a port and creates
 * a ComSlip whose queue frames packets and writes them out. The test reads the wire on the master
 * side, or writes frames back for the receiver to decode. A message handler collects every log
 * line so tests can count the link's messages, and init clears that log before each test. Port
 * choice, settings parsing and error handling are also checked as plain functions, and
 * cPacketSender is driven with a fake Wi-Fi sink to check which links each mask selects.
 */
#include "link/ComSlip.h"
#include "link/MyQueueTX.h"
#include "link/cPacketSender.h"
#include "link/cUsbLink.h"
#include "link/cWifiKeySink.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

// Every message logged since the last init. Messages can come from threads other than the test's,
// so access always goes through gLogLock.
QStringList gLog;
QMutex gLogLock;
// The handler that was installed before CollectLog; calls are chained to it so log output still
// appears as usual.
QtMessageHandler gPreviousHandler = nullptr;

// Records the message and then forwards it. The lock is released before forwarding, so the
// previous handler never runs while gLogLock is held.
void CollectLog(QtMsgType aType, const QMessageLogContext& aContext, const QString& aMessage)
{
    {
        QMutexLocker locker(&gLogLock);
        gLog.append(aMessage);
    }
    if (gPreviousHandler)
        gPreviousHandler(aType, aContext, aMessage);
}

// Counts only messages equal to aLine as a whole, so "COM Opened!" plus the path must match the
// full logged text.
int LogCount(const QString& aLine)
{
    QMutexLocker locker(&gLogLock);
    return gLog.count(aLine);
}

// The pointer from Bytes is only valid while its QByteArray lives; with a temporary such as
// Bytes(Hex(...)), that is until the end of the full expression that contains the call.
QByteArray Hex(const char* aText) { return QByteArray::fromHex(aText); }
const quint8* Bytes(const QByteArray& aBytes) { return reinterpret_cast<const quint8*>(aBytes.constData()); }

// A pseudo-terminal pair: the port under test opens the slave, the test plays the key on
// the master side.
class cPty
{
public:
    // If openpty fails, iPath stays empty and IsValid reports false. The master is made
    // non-blocking so that Read's polling read returns at once when nothing is waiting.
    cPty()
    {
        char name[256] = {};
        if (::openpty(&iMaster, &iSlave, name, nullptr, nullptr) == 0) {
            ::fcntl(iMaster, F_SETFL, ::fcntl(iMaster, F_GETFL) | O_NONBLOCK);
            iPath = QString::fromLocal8Bit(name);
        }
    }
    // Both ends are closed here; CloseMaster leaves -1 behind, so a master already closed by a
    // test is not closed twice.
    ~cPty()
    {
        CloseMaster();
        if (iSlave >= 0)
            ::close(iSlave);
    }
    bool IsValid() const { return !iPath.isEmpty(); }
    QString SlavePath() const { return iPath; }

    void Write(const QByteArray& aBytes)
    {
        // On failure QVERIFY returns only from this helper, not from the calling test, which then
        // goes on running.
        QVERIFY(::write(iMaster, aBytes.constData(), size_t(aBytes.size())) == aBytes.size());
    }

    // What the port wrote, collected while events run, until aCount bytes have come or
    // aTimeoutMs has passed.
    QByteArray Read(int aCount, int aTimeoutMs)
    {
        // Each pass lets events run for up to 10 ms so the port can flush what it queued, then
        // reads without blocking, sleeping 2 ms when nothing came. On timeout the result can be
        // shorter than aCount. One read takes up to 4096 bytes, so it can also be longer. Tests
        // ask for one byte more than they expect so the full timeout passes and extra bytes would
        // show.
        QByteArray bytes;
        QElapsedTimer clock;
        clock.start();
        while (bytes.size() < aCount && clock.elapsed() < aTimeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            char chunk[4096];
            const ssize_t n = ::read(iMaster, chunk, sizeof chunk);
            if (n > 0)
                bytes.append(chunk, int(n));
            else
                QThread::msleep(2);
        }
        return bytes;
    }

    // Closing the master makes the slave side hang up, which is how the hang-up test simulates a
    // vanished device.
    void CloseMaster()
    {
        if (iMaster >= 0)
            ::close(iMaster);
        iMaster = -1;
    }

private:
    int iMaster = -1;
    int iSlave = -1;
    QString iPath;
};

// Records what the packet sender hands to Wi-Fi.
class cFakeWifi : public cWifiKeySink
{
public:
    // Only the MAC, packet type and attempt count of each call are kept; the other arguments are
    // ignored.
    struct Call
    {
        QString mac;
        quint8 type;
        int attempts;
    };

    QString SelectedKeyName() const override { return iSelected; }
    // A key counts as known only if its MAC is in iKeys; iSelected is what the sender sees as the
    // selected key.
    bool HasKey(const QString& aMac) const override { return iKeys.contains(aMac); }
    void EnqueuePacket(const QString& aMac, quint8 aType, quint8, const quint8*, int, quint8 aAttempts,
                       quint32) override
    {
        iCalls.append({aMac, aType, aAttempts});
    }

    QString iSelected;
    QStringList iKeys;
    QVector<Call> iCalls;
};

// Closes the link the way the window does when the port reports an error.
struct cErrorCounter
{
    // Counts each errorOccurred signal and closes the link whenever HandleError returns true. The
    // connection's context object is the link, not the counter, so the counter must outlive any
    // signal the link can still emit.
    explicit cErrorCounter(cUsbLink& aLink)
    {
        QObject::connect(&aLink, &cUsbLink::errorOccurred, &aLink, [this, &aLink](QSerialPort::SerialPortError aError) {
            ++iSignals;
            if (aLink.HandleError(aError))
                aLink.Close();
        });
    }
    int iSignals = 0;
};

} // namespace

// Lets QFETCH carry a list of port entries as a data column.
Q_DECLARE_METATYPE(QVector<cUsbLink::PortEntry>)

class tst_serial : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The handler is installed once for the whole run. RxDataBuffer is registered so
        // QSignalSpy can store rx_data arguments.
        gPreviousHandler = qInstallMessageHandler(CollectLog);
        qRegisterMetaType<RxDataBuffer>("RxDataBuffer");
    }
    void init()
    {
        QMutexLocker locker(&gLogLock);
        // Cleared per test so LogCount reflects only the current test.
        gLog.clear();
    }

    void connectOpensTheListedPortAndCloseEndsTheLink()
    {
        cPty pty;
        QVERIFY(pty.IsValid());
        cUsbLink link;
        QSignalSpy created(&link, &cUsbLink::slipCreated);
        QSignalSpy deleted(&link, &cUsbLink::slipDeleted);
        link.SetExtraPorts({pty.SlavePath()});
        // The pseudo-terminal is found only because it is listed as an extra port; the expected
        // port settings below are 115200 baud, eight data bits, no parity, one stop bit and no
        // flow control.
        QCOMPARE(link.FindKeySerialPort(), pty.SlavePath());

        QVERIFY(link.Connect());
        QCOMPARE(LogCount("COM Opened!" + pty.SlavePath()), 1);
        QCOMPARE(created.size(), 1);
        QVERIFY(link.Slip());
        QCOMPARE(created[0][0].value<ComSlip*>(), link.Slip());
        QVERIFY(link.Slip()->IsOpen());
        QCOMPARE(link.Port()->baudRate(), qint32(115200));
        QCOMPARE(link.Port()->dataBits(), QSerialPort::Data8);
        QCOMPARE(link.Port()->parity(), QSerialPort::NoParity);
        QCOMPARE(link.Port()->stopBits(), QSerialPort::OneStop);
        QCOMPARE(link.Port()->flowControl(), QSerialPort::NoFlowControl);

        // Closing while the queue waits for a reply ends its thread at once.
        link.Slip()->EnqueuePacket(0x30, 1, Bytes(Hex("7b7d00")), 3, 3, cQueueElement::AWAIT_REPLY);
        // Waiting until the frame is on the wire ensures the queue is already waiting for a reply
        // when Close runs; elapsed time under a second is what "at once" means here.
        QCOMPARE(pty.Read(8, 2000), Hex("c030017b7d001ac0"));
        QElapsedTimer clock;
        clock.start();
        link.Close();
        QVERIFY(clock.elapsed() < 1000);
        QCOMPARE(LogCount("COM Disconnected"), 1);
        QCOMPARE(deleted.size(), 1);
        QVERIFY(!link.Slip());
        QVERIFY(!link.Port()->isOpen());

        // Plugged in again: the same sequence connects again.
        QVERIFY(link.Connect());
        // The log is not cleared within a test, so the second connect makes the count 2.
        QCOMPARE(LogCount("COM Opened!" + pty.SlavePath()), 2);
        QVERIFY(link.Slip() && link.Slip()->IsOpen());
    }

    void frameGoesOutEscapedAndFramed_data()
    {
        // Each row gives the packet type, second header byte, payload, reply mode and the exact
        // bytes expected on the wire. In the second row, the payload bytes C0 and DB go out as DB
        // DC and DB DD, the usual SLIP escapes.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("second");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<quint32>("noReply");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("json awaiting a reply") << 0x30 << 1 << Hex("7b7d00") << cQueueElement::AWAIT_REPLY
                                               << Hex("c030017b7d001ac0");
        QTest::newRow("escaped, no reply") << 0x31 << 0 << Hex("c0db") << cQueueElement::NO_REPLY
                                           << Hex("c03100dbdcdbdd04c0");
    }
    void frameGoesOutEscapedAndFramed()
    {
        QFETCH(int, type);
        QFETCH(int, second);
        QFETCH(QByteArray, payload);
        QFETCH(quint32, noReply);
        QFETCH(QByteArray, wire);
        cPty pty;
        cUsbLink link;
        link.SetExtraPorts({pty.SlavePath()});
        QVERIFY(link.Connect());
        link.Slip()->EnqueuePacket(quint8(type), quint8(second), Bytes(payload), payload.size(), 3, noReply);
        // Hex text is compared so a mismatch prints readably; asking for one extra byte shows that
        // nothing follows the frame.
        QCOMPARE(pty.Read(wire.size() + 1, 1000).toHex(), wire.toHex());
        // Only a packet that awaits a reply starts the reply timer.
        QCOMPARE(link.Slip()->Queue()->IsReplyTimerActive(), noReply == cQueueElement::AWAIT_REPLY);
    }

    void bytesFromTheKeyArriveAsRxData()
    {
        cPty pty;
        cUsbLink link;
        link.SetExtraPorts({pty.SlavePath()});
        QVERIFY(link.Connect());
        QSignalSpy received(link.Slip(), &ComSlip::rx_data);

        // The length 8 keeps the string's terminating zero byte as part of the payload.
        const QByteArray first = cSlipCodec::EncodeFrame(0x30, 1, QByteArray("{\"a\":1}", 8));
        QByteArray corrupted = cSlipCodec::EncodeFrame(0x30, 1, QByteArray("{}", 3));
        // Index 3 is the first payload byte, after the opening C0, the type and the second byte.
        // Flipping bit 0 turns '{' (0x7B) into 0x7A, which is not a SLIP special byte, so framing
        // stays intact and only the check fails.
        corrupted[3] = corrupted[3] ^ 0x01;
        const QByteArray second = cSlipCodec::EncodeFrame(0x31, 0, Hex("c0db00"));
        // The first frame is split across two writes 50 ms apart, so the receiver has to keep a
        // partial frame between reads.
        pty.Write(first.left(4));
        QTest::qWait(50);
        pty.Write(first.mid(4) + corrupted + second);

        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 2, 1000);
        // The extra wait shows the corrupted frame is dropped rather than merely delivered late as
        // a third signal.
        QTest::qWait(100);
        QCOMPARE(received.size(), 2);
        QCOMPARE(LogCount("*** ERROR SLIP CRC8 ***"), 1);
        const RxDataBuffer a = received[0][0].value<RxDataBuffer>();
        const RxDataBuffer b = received[1][0].value<RxDataBuffer>();
        QCOMPARE(a.linkName, QStringLiteral("USB"));
        // Frames from USB carry no sender address and port 0.
        QVERIFY(a.senderAddress.isNull());
        QCOMPARE(int(a.senderPort), 0);
        // The stored length is one more than type, second byte and payload: 2 + 8 = 10 bytes
        // match, so length is 11 and the comparison drops the last byte.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(a.data.data()), a.length - 1),
                 QByteArray("\x30\x01{\"a\":1}", 10));
        QCOMPARE(b.Type(), quint8(0x31));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(b.Payload()), 3), Hex("c0db00"));
    }

    // The transmit buffer holds 1536 bytes; the byte after that restarts collection.
    void overlongFrameIsNotWrittenWhole_data()
    {
        QTest::addColumn<int>("frameSize");
        // Worked case for 1540: bytes 0 to 1535 fill the buffer, byte 1536 overflows and restarts
        // collection without being kept, and bytes 1537 to 1539 are collected and written when the
        // last one ends the frame, so 3 bytes go out. With 1537, the overflowing byte is also the
        // closing one, so nothing is written.
        QTest::addColumn<int>("written");        // bytes of the frame's tail that go out
        QTest::newRow("fits") << 1536 << 1536;
        QTest::newRow("closing byte overflows") << 1537 << 0;
        QTest::newRow("tail after the overflow") << 1540 << 3;
    }
    void overlongFrameIsNotWrittenWhole()
    {
        QFETCH(int, frameSize);
        QFETCH(int, written);
        cPty pty;
        cUsbLink link;
        link.SetExtraPorts({pty.SlavePath()});
        QVERIFY(link.Connect());
        ComSlip* slip = link.Slip();
        QByteArray frame;
        for (int i = 0; i < frameSize; ++i)
            frame.append(char(i % 251));
        for (int i = 0; i < frameSize; ++i)
            slip->SendByteSLIP(quint8(frame[i]), i == frameSize - 1, cQueueElement::AWAIT_REPLY);
        // After the closing byte the transmit counter is back to zero, whether or not anything was
        // written.
        QCOMPARE(slip->TxCounter(), 0);
        // When nothing should arrive, a shorter wait is enough to show the absence.
        QCOMPARE(pty.Read(frameSize, written ? 1000 : 200), frame.right(written));
        // Even an unwritten frame is timed, so the queue treats it as unanswered.
        QVERIFY(slip->Queue()->IsReplyTimerActive());

        // The next frame goes out whole.
        slip->SendByteSLIP(0x11, false, cQueueElement::NO_REPLY);
        slip->SendByteSLIP(0x22, true, cQueueElement::NO_REPLY);
        QCOMPARE(pty.Read(2, 1000), Hex("1122"));
    }

    void portErrorStopsSendingAndReadingUntilCleared()
    {
        cPty pty;
        cUsbLink link;
        link.SetExtraPorts({pty.SlavePath()});
        QVERIFY(link.Connect());
        ComSlip* slip = link.Slip();
        QSignalSpy received(slip, &ComSlip::rx_data);

        // Two bytes are collected before the port enters an error state, so the next steps show
        // what happens to a half-built frame.
        slip->SendByteSLIP(0xC0, false, cQueueElement::NO_REPLY);
        slip->SendByteSLIP(0x01, false, cQueueElement::NO_REPLY);
        QVERIFY(!link.Port()->setDataTerminalReady(true));   // a pseudo-terminal has no modem lines
        QCOMPARE(link.Port()->error(), QSerialPort::UnsupportedOperationError);

        slip->SendByteSLIP(0x02, true, cQueueElement::NO_REPLY);
        QCOMPARE(LogCount("ComSlip::SendByteSLIP - UnsupportedOperationError"), 1);
        // The closing byte is refused while the port reports an error, and the two collected bytes
        // stay in the buffer, which is why they go out later ahead of the new closing C0.
        QCOMPARE(slip->TxCounter(), 2);                      // dropped, the buffer as it was
        QCOMPARE(pty.Read(1, 200), QByteArray());

        pty.Write(cSlipCodec::EncodeFrame(0x30, 1, QByteArray("{}", 3)));
        QTRY_COMPARE_WITH_TIMEOUT(LogCount("ComSlip::handleReadyRead - UnsupportedOperationError"), 1, 1000);
        // While the error lasts, incoming data is not decoded into rx_data.
        QCOMPARE(received.size(), 0);

        // Only after the error is cleared do sending and reading resume.
        link.Port()->clearError();
        slip->SendByteSLIP(0xC0, true, cQueueElement::NO_REPLY);
        QCOMPARE(pty.Read(3, 1000), Hex("c001c0"));
        // The bytes left unread are read with the next ones.
        pty.Write(cSlipCodec::EncodeFrame(0x30, 1, QByteArray("{}", 3)));
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 2, 1000);
    }

    void handleErrorDecidesWhatEndsTheLink_data()
    {
        // Only a resource error, and a read error with nothing left to read, end the link; the
        // other rows leave it open.
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("close");
        QTest::newRow("no error") << int(QSerialPort::NoError) << false;
        QTest::newRow("resource error (unplugged)") << int(QSerialPort::ResourceError) << true;
        QTest::newRow("unsupported operation") << int(QSerialPort::UnsupportedOperationError) << false;
        QTest::newRow("write error") << int(QSerialPort::WriteError) << false;
        QTest::newRow("read error, nothing to read") << int(QSerialPort::ReadError) << true;
    }
    void handleErrorDecidesWhatEndsTheLink()
    {
        QFETCH(int, error);
        QFETCH(bool, close);
        cPty pty;
        cUsbLink link;
        link.SetExtraPorts({pty.SlavePath()});
        QVERIFY(link.Connect());
        link.Port()->setDataTerminalReady(true);             // leaves the port in an error state
        QVERIFY(link.Port()->error() != QSerialPort::NoError);

        // The log line carries the error's numeric enum value.
        QCOMPARE(link.HandleError(QSerialPort::SerialPortError(error)), close);
        QCOMPARE(LogCount(QStringLiteral("Com_handleError %1").arg(error)), 1);
        // An error that does not end the link is cleared from the port by HandleError.
        if (!close && error != QSerialPort::NoError)
            QCOMPARE(link.Port()->error(), QSerialPort::NoError);
    }

    void readErrorWithDataPendingIsNotAHangUp()
    {
        cPty pty;
        cUsbLink link;
        link.SetExtraPorts({pty.SlavePath()});
        QVERIFY(link.Connect());
        // Disconnecting the ComSlip from the port stops it from reading, so the bytes stay
        // available and the read error can be judged with data pending.
        link.Port()->disconnect(link.Slip());                 // leave the bytes in the port
        pty.Write("abc");
        QTRY_VERIFY_WITH_TIMEOUT(link.Port()->bytesAvailable() > 0, 1000);
        // Pending bytes mean the port is still delivering data, so a read error then is not
        // treated as a hang-up.
        QVERIFY(!link.HandleError(QSerialPort::ReadError));
        QCOMPARE(LogCount("COM hung up"), 0);
    }

    // The device went away but the port hangs up instead of vanishing: reading gives end of
    // file, and the port reports a read error again and again. That must end the link once.
    void hungUpPortClosesTheLinkInsteadOfSpinning()
    {
        cPty pty;
        cUsbLink link;
        cErrorCounter errors(link);
        link.SetExtraPorts({pty.SlavePath()});
        QVERIFY(link.Connect());

        pty.CloseMaster();
        // The link counts as closed once its ComSlip is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!link.Slip(), 2000);
        // The extra half second lets any repeated error loop show up in the signal count.
        QTest::qWait(500);
        QVERIFY(!link.Port()->isOpen());
        // A few repeated signals before the close are tolerated; more would mean the link kept
        // spinning on the hung-up port.
        QVERIFY2(errors.iSignals <= 3, qPrintable(QString::number(errors.iSignals)));
        QCOMPARE(LogCount("COM hung up"), 1);
        QCOMPARE(LogCount("COM Disconnected"), 1);
        // 8 is the value of QSerialPort::ReadError.
        QCOMPARE(LogCount("Com_handleError 8"), 1);
    }

    void connectWithoutAPortAndBoundedRetries()
    {
        QTemporaryDir dir;
        cUsbLink link;
        link.SetExtraPorts({dir.path() + "/absent"});
        // A real key attached to the machine would be chosen instead of the absent path, so the
        // test cannot run then.
        if (!link.FindKeySerialPort().isEmpty())
            QSKIP("a key is plugged into this machine");
        QVERIFY(!link.Connect());
        QCOMPARE(LogCount("USB port not found"), 1);
        QVERIFY(!link.ShouldRetryAtOnce());               // nothing to retry: wait for the poll

        // Listed and present, but no serial port: opening fails.
        const QString notAPort = dir.path() + "/not-a-port";
        QFile file(notAPort);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        link.SetExtraPorts({notAPort});
        // Two rounds show that the immediate-retry count starts over after the link falls back to
        // polling. Each round makes one first attempt plus MAX_IMMEDIATE_RETRIES retries.
        for (int round = 0; round < 2; ++round) {
            int immediate = 0;
            forever {
                QVERIFY(!link.Connect());
                if (!link.ShouldRetryAtOnce())
                    break;
                QVERIFY(++immediate <= cUsbLink::MAX_IMMEDIATE_RETRIES);
            }
            QCOMPARE(immediate, cUsbLink::MAX_IMMEDIATE_RETRIES);
        }
        // Every attempt logs one open error: two rounds of MAX_IMMEDIATE_RETRIES + 1 attempts
        // each.
        QCOMPARE(LogCount("COM Open error" + notAPort), 2 * (cUsbLink::MAX_IMMEDIATE_RETRIES + 1));
        QVERIFY(!link.Slip());
    }

    void keyPortIsChosenBySerialNumberAndSettings_data()
    {
        using Ports = QVector<cUsbLink::PortEntry>;
        QTest::addColumn<Ports>("ports");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("expected");
        // Serials such as 2907A1 and 2907B2 mark a key. The rows show that an empty serial, 2906ZZ
        // and the short 290 are all rejected.
        const cUsbLink::PortEntry key1{"ttyACM0", "2907A1", "/dev/ttyACM0"};
        const cUsbLink::PortEntry key2{"ttyACM1", "2907B2", "/dev/ttyACM1"};
        const cUsbLink::PortEntry adapter{"ttyUSB0", "", "/dev/ttyUSB0"};
        const cUsbLink::PortEntry other{"ttyUSB1", "2906ZZ", "/dev/ttyUSB1"};
        const cUsbLink::PortEntry shortSerial{"ttyUSB2", "290", "/dev/ttyUSB2"};
        QTest::newRow("nothing") << Ports{} << QStringList{} << QString();
        QTest::newRow("one key") << Ports{adapter, key1, other} << QStringList{} << "ttyACM0";
        // With two keys, the one listed last is chosen: ttyACM0 comes after ttyACM1 here.
        QTest::newRow("two keys: the last listed") << Ports{key2, adapter, key1} << QStringList{} << "ttyACM0";
        QTest::newRow("no serial, wrong or short serial") << Ports{adapter, other, shortSerial} << QStringList{}
                                                          << QString();
        QTest::newRow("listed extra by name") << Ports{adapter} << QStringList{"ttyUSB0"} << "ttyUSB0";
        QTest::newRow("listed extra by location") << Ports{adapter} << QStringList{"/dev/ttyUSB0"} << "/dev/ttyUSB0";
        QTest::newRow("unknown extra name") << Ports{key1} << QStringList{"ttyS9"} << "ttyACM0";
        // An extra path that exists wins over the keys. Missing paths and dangling links are
        // passed over, and so are names that match no listed port.
        QTest::newRow("existing path after the keys") << Ports{key1} << QStringList{"$EXISTS"} << "$EXISTS";
        QTest::newRow("missing path") << Ports{key1} << QStringList{"$MISSING"} << "ttyACM0";
        QTest::newRow("dangling link") << Ports{key1} << QStringList{"$DANGLING"} << "ttyACM0";
        // ttyUSB0 is neither a listed port nor an existing path here, and $MISSING does not exist,
        // so $EXISTS is the last usable extra.
        QTest::newRow("last existing extra") << Ports{} << QStringList{"$EXISTS", "$MISSING", "ttyUSB0"}
                                             << "$EXISTS";
    }
    void keyPortIsChosenBySerialNumberAndSettings()
    {
        QFETCH(QVector<cUsbLink::PortEntry>, ports);
        QFETCH(QStringList, extra);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString exists = dir.path() + "/tty-link";
        QFile file(exists);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The link points at a target that is never created, so it dangles.
        QVERIFY(QFile::link(dir.path() + "/gone", dir.path() + "/dangling"));
        // The temporary paths are known only at run time, so placeholders in both the extras and
        // the expected result are replaced here; aText is a copy, so the row data itself is
        // unchanged.
        const auto resolve = [&](QString aText) {
            return aText.replace("$EXISTS", exists)
                .replace("$MISSING", dir.path() + "/missing")
                .replace("$DANGLING", dir.path() + "/dangling");
        };
        for (QString& name : extra)
            name = resolve(name);
        QCOMPARE(cUsbLink::ChooseKeyPort(ports, extra), resolve(expected));
    }

    void extraPortsComeFromSettings_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("ports");
        // Ports come from Settings.Link.SerialPorts. Entries that are not strings, and empty
        // strings, are skipped, and a value that is not a list yields nothing.
        QTest::newRow("absent") << QByteArray(R"({"Settings": {"Decimal": ","}})") << QStringList{};
        QTest::newRow("no link section") << QByteArray(R"({"Settings": {"Link": {}}})") << QStringList{};
        QTest::newRow("listed") << QByteArray(R"({"Settings": {"Link": {"SerialPorts": ["/tmp/keysim-tty", "ttyUSB0"]}}})")
                                << QStringList{"/tmp/keysim-tty", "ttyUSB0"};
        QTest::newRow("not names are skipped") << QByteArray(R"({"Settings": {"Link": {"SerialPorts": [1, "", "COM3"]}}})")
                                               << QStringList{"COM3"};
        QTest::newRow("not a list") << QByteArray(R"({"Settings": {"Link": {"SerialPorts": "COM3"}}})") << QStringList{};
    }
    void extraPortsComeFromSettings()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, ports);
        QCOMPARE(cUsbLink::ExtraPortsFromSettings(QJsonDocument::fromJson(json).object()), ports);
    }

    void packetSenderFollowsTheMask_data()
    {
        QTest::addColumn<bool>("toKey");        // SendPacketToKey with fixed attempts, else SendPacket
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("name");      // SendPacketToKey only
        QTest::addColumn<bool>("usbOpen");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("usbFrames");
        QTest::addColumn<QString>("wifiKey");   // empty: nothing sent on Wi-Fi
        QTest::addColumn<int>("wifiAttempts");
        const QString key = QStringLiteral("AA:BB:CC:DD:EE:FF");
        const QString none;
        // In the mask, bit 1 selects USB and bit 2 selects Wi-Fi, and a mask of 0 makes the send
        // fail. A closed USB port still counts as sent but writes nothing. Wi-Fi alone uses the
        // attempts passed in, 8 here, while both links together give Wi-Fi 3. SendPacketToKey uses
        // the named key with 3 attempts regardless of selection, and an unknown key sends nothing
        // but still returns true.
        QTest::newRow("mask 0") << false << 0 << key << none << true << false << 0 << none << 0;
        QTest::newRow("usb") << false << 1 << key << none << true << true << 1 << none << 0;
        QTest::newRow("usb, port closed") << false << 1 << none << none << false << true << 0 << none << 0;
        QTest::newRow("wifi, selected key") << false << 2 << key << none << true << true << 0 << key << 8;
        QTest::newRow("wifi, no key selected") << false << 2 << none << none << true << true << 0 << none << 0;
        QTest::newRow("both: 3 attempts") << false << 3 << key << none << true << true << 1 << key << 3;
        QTest::newRow("to key, fixed attempts") << true << 2 << none << key << true << true << 0 << key << 3;
        QTest::newRow("to unknown key") << true << 2 << key << "11:22:33:44:55:66" << true << true << 0 << none << 0;
        QTest::newRow("to key, mask 0") << true << 0 << key << key << true << false << 0 << none << 0;
    }
    void packetSenderFollowsTheMask()
    {
        QFETCH(bool, toKey);
        QFETCH(int, mask);
        QFETCH(QString, selected);
        QFETCH(QString, name);
        QFETCH(bool, usbOpen);
        QFETCH(bool, result);
        QFETCH(int, usbFrames);
        QFETCH(QString, wifiKey);
        QFETCH(int, wifiAttempts);
        cPty pty;
        cUsbLink link;
        if (usbOpen) {
            link.SetExtraPorts({pty.SlavePath()});
            QVERIFY(link.Connect());
        }
        cFakeWifi wifi;
        wifi.iSelected = selected;
        // Only this MAC is known to the fake sink, which is what separates the known-key and
        // unknown-key rows.
        wifi.iKeys = QStringList{"AA:BB:CC:DD:EE:FF"};
        cPacketSender sender(&link);
        sender.SetWifi(&wifi);

        const QByteArray payload("{}", 3);
        const bool sent = toKey ? sender.SendPacketToKey(name, quint8(mask), 0x30, 1, Bytes(payload), payload.size(),
                                                         cQueueElement::NO_REPLY)
                                : sender.SendPacket(quint8(mask), 0x30, 1, Bytes(payload), payload.size(),
                                                    cQueueElement::ATTEMPTS_WIFI, cQueueElement::NO_REPLY);
        QCOMPARE(sent, result);
        const QByteArray frame = cSlipCodec::EncodeFrame(0x30, 1, payload);
        // Reading up to two frames' worth would expose a duplicate; repeated(0) is empty, and a
        // closed port needs only a short wait.
        QCOMPARE(pty.Read(2 * frame.size(), usbOpen ? 300 : 50), frame.repeated(usbFrames));
        QCOMPARE(wifi.iCalls.size(), wifiKey.isEmpty() ? 0 : 1);
        if (!wifiKey.isEmpty()) {
            QCOMPARE(wifi.iCalls[0].mac, wifiKey);
            QCOMPARE(wifi.iCalls[0].attempts, wifiAttempts);
        }
    }

    void packetSenderWithoutWifiSendsOnlyOnUsb()
    {
        cPty pty;
        cUsbLink link;
        link.SetExtraPorts({pty.SlavePath()});
        QVERIFY(link.Connect());
        cPacketSender sender(&link);
        const QByteArray payload("{}", 3);
        // With no Wi-Fi sink set, mask 2 still reports success but sends nothing, and mask 3 sends
        // on USB only, so exactly one frame is expected.
        QVERIFY(sender.SendPacket(2, 0x30, 1, Bytes(payload), payload.size(), 8, cQueueElement::NO_REPLY));
        QVERIFY(sender.SendPacket(3, 0x30, 1, Bytes(payload), payload.size(), 8, cQueueElement::NO_REPLY));
        QCOMPARE(pty.Read(100, 300), cSlipCodec::EncodeFrame(0x30, 1, payload));
    }
};

// The moc output is included because the Q_OBJECT test class is defined in this source file.
QTEST_MAIN(tst_serial)
#include "tst_serial.moc"
