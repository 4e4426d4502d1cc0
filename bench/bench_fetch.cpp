// How fast the window fetches a "dbsett" of 300 records (about 1 MB) from keysim:
//
// 1. over the pseudo-terminal paced at 115200 baud 8N1: payload bytes per second, and the
//    ratio to the lock-step limit of the file protocol at that speed. Every block costs
//    one request frame and one reply frame on the wire; the limit is the time those frames
//    take at 10 bits a byte, their sizes counted exactly (SLIP escapes and CRC included)
//    from the files the key holds. Goal: ratio >= 0.95.
// 2. over UDP loopback: the PC's turnaround per block, from reading a file block off the
//    key's socket to having written the next request; median and 99th percentile.
//    Goals: median <= 200 us, 99th percentile <= 2 ms.
// 3. the peak memory of the process (VmHWM) during each fetch.
//
// The window is the real one (offscreen), on a scratch copy of build/bin; it listens on
// UDP 127.0.0.1:32555, so nothing else may hold that port while this runs. Its log lines
// are timed, not printed. Run: build/bench/bench_fetch [--records N] [--baud N] [--only serial|udp]

#include "link/Packet.h"
#include "link/cSlipCodec.h"
#include "protocol/FilePacket.h"
#include "protocol/cJsonRequests.h"
#include "tests/FileExchangeFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QVector>

#include <algorithm>
#include <cstdio>

using namespace FileExchangeFixture;

namespace {

const int DEFAULT_RECORDS = 300;
const int DEFAULT_BAUD = 115200;
const int BITS_PER_BYTE = 10;   // 8N1: start bit, 8 data bits, stop bit
const int FETCH_LIMIT_MS = 600000;

// Log lines that mark the moments measured.
const QString READ_PART = QStringLiteral("CMD_READ_WRITE_FILE: READ Filename:/dbsett/");
const QString RECORDS_DONE = QStringLiteral("RX DIR: /dbsett");
const QString WIFI_RECEIVED = QStringLiteral("readPendingDatagramsCMD: ");
const QString WIFI_SENT = QStringLiteral(">>>> SEND:");
const QString STATUS_REPLY = QStringLiteral("JSON RX: {\"function_name\":\"FE_JsonNotification_Status\"");
const QString FILE_TYPE_TEXT = QString(QChar(Packet::TYPE_FILE));

struct Mark
{
    qint64 ns;
    QString text;
};

QElapsedTimer gClock;
QMutex gLock;
QVector<Mark> gMarks;

bool Interesting(const QString& aLine)
{
    return aLine.startsWith(READ_PART) || aLine.startsWith(RECORDS_DONE) || aLine.startsWith(WIFI_RECEIVED)
           || aLine.startsWith(WIFI_SENT) || aLine.startsWith(STATUS_REPLY);
}

void TimeLog(QtMsgType, const QMessageLogContext&, const QString& aMessage)
{
    const qint64 now = gClock.nsecsElapsed();
    if (!Interesting(aMessage))
        return;
    QMutexLocker locker(&gLock);
    gMarks.append({now, aMessage});
}

QVector<Mark> TakeMarks()
{
    QMutexLocker locker(&gLock);
    QVector<Mark> marks;
    marks.swap(gMarks);
    return marks;
}

// A memory figure of this process from /proc/self/status, in kB: "VmHWM" (the peak
// resident size since the last reset) or "VmRSS" (the resident size now).
qint64 MemoryKb(const QByteArray& aField)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(aField + ':'))
            return line.mid(aField.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Lets VmHWM count from the current resident size again.
void ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The wire bytes of one block's exchange: the read request for aSeek and the key's reply.
qint64 BlockWireBytes(const QString& aKeyPath, quint32 aSeek, const QByteArray& aData, bool aLast)
{
    FilePacket request;
    request.SetName(aKeyPath);
    request.op = FilePacket::FA_READ;
    request.flag = FilePacket::FLAG_LISTED;
    request.seek = aSeek;
    FilePacket reply = request;
    reply.status = aLast ? FilePacket::STATUS_LAST : FilePacket::STATUS_MORE;
    reply.length = quint32(aData.size());
    reply.data = aData;
    return cSlipCodec::EncodeFrame(Packet::TYPE_FILE, Packet::SECOND_BYTE_FILE, request.Encode()).size()
           + cSlipCodec::EncodeFrame(Packet::TYPE_FILE, Packet::SECOND_BYTE_FILE, reply.Encode()).size();
}

// The wire bytes of one status poll whose reply was logged as aReplyLine.
qint64 PollWireBytes(const QString& aReplyLine)
{
    const QByteArray request = cJsonRequests::JsonNotificationStatus(1, cMainForm::PAGE_MENU, 10) + '\0';
    const QByteArray reply = aReplyLine.mid(int(qstrlen("JSON RX: "))).toUtf8() + '\0';
    return cSlipCodec::EncodeFrame(Packet::TYPE_JSON, Packet::SECOND_BYTE_JSON, request).size()
           + cSlipCodec::EncodeFrame(Packet::TYPE_JSON, Packet::SECOND_BYTE_JSON, reply).size();
}

struct Blocks
{
    int count = 0;
    qint64 payload = 0;
    qint64 wireBytes = 0;
    qint64 firstPayload = 0;     // the first block of the fetch, before the measured span
    qint64 firstWireBytes = 0;
};

// Every block of a fetch of the record folder as the key holds it, in the order the
// window reads them (name order).
Blocks RecordBlocks(const QString& aRoot)
{
    Blocks blocks;
    const QMap<QString, QByteArray> files = Files(aRoot + QLatin1Char('/') + RECORDS);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString keyPath = QLatin1Char('/') + RECORDS + QLatin1Char('/') + it.key();
        const QByteArray& bytes = it.value();
        quint32 seek = 0;
        do {
            const QByteArray data = bytes.mid(int(seek), FilePacket::DATA_SIZE);
            const bool last = int(seek) + data.size() >= bytes.size();
            const qint64 wire = BlockWireBytes(keyPath, seek, data, last);
            if (blocks.count == 0) {
                blocks.firstPayload = data.size();
                blocks.firstWireBytes = wire;
            }
            ++blocks.count;
            blocks.payload += data.size();
            blocks.wireBytes += wire;
            seek += quint32(data.size());
        } while (int(seek) < bytes.size());
    }
    return blocks;
}

// Starts keysim and the window and waits until the record folder is mirrored. The marks
// logged during the fetch are left in gMarks.
struct FetchFigures
{
    qint64 residentBeforeKb = -1;   // before the window was opened
    qint64 peakKb = -1;             // from the window's opening to the end of the fetch
    double seconds = 0.0;           // from the window's opening to the end of the fetch
};

bool Fetch(const QStringList& aKeysimArguments, bool aSerial, const QString& aKeyFolder, const QString& aRoot,
           FetchFigures* aFigures)
{
    cKeysimProcess sim;
    if (!sim.Launch(aKeysimArguments, 60000)) {
        std::fprintf(stderr, "keysim did not start\n");
        return false;
    }
    cDesk desk(aSerial ? SerialLink(aKeyFolder) : QString());
    if (!desk.ok) {
        std::fprintf(stderr, "no installation copy\n");
        return false;
    }
    TakeMarks();
    ResetPeakMemory();
    aFigures->residentBeforeKb = MemoryKb("VmRSS");
    desk.Open();
    QElapsedTimer clock;
    clock.start();
    const auto done = [] {
        QMutexLocker locker(&gLock);
        return std::any_of(gMarks.cbegin(), gMarks.cend(), [](const Mark& m) { return m.text == RECORDS_DONE; });
    };
    while (!done() && clock.elapsed() < FETCH_LIMIT_MS)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    aFigures->peakKb = MemoryKb("VmHWM");
    aFigures->seconds = clock.elapsed() / 1000.0;
    const QString differences = Differences(aRoot + QLatin1Char('/') + RECORDS, desk.Mirror(RECORDS));
    if (!done() || !differences.isEmpty()) {
        std::fprintf(stderr, "the fetch did not complete: %s\n", qPrintable(differences));
        return false;
    }
    return true;
}

double Percentile(QVector<double> aValues, double aShare)
{
    if (aValues.isEmpty())
        return 0.0;
    std::sort(aValues.begin(), aValues.end());
    const int index = std::min(int(aValues.size()) - 1, int(aShare * aValues.size()));
    return aValues[index];
}

QString Argument(const QStringList& aArguments, const QString& aName, const QString& aDefault)
{
    const int at = aArguments.indexOf(aName);
    return at >= 0 ? aArguments.value(at + 1) : aDefault;
}


// 1. The paced serial line: rate and ratio to the lock-step limit. False when the fetch failed.
bool MeasureSerial(const QString& aKeyFolder, const QString& aRoot, int aRecords, int aBaud, const Blocks& aBlocks,
                   FetchFigures* aFigures)
{
    if (!Fetch(KeysimArguments(true, aKeyFolder, aRoot, aRecords) << QStringLiteral("--baud") << QString::number(aBaud),
               true, aKeyFolder, aRoot, aFigures))
        return false;
    const QVector<Mark> marks = TakeMarks();
    qint64 firstPart = -1;
    qint64 lastPart = -1;
    for (const Mark& mark : marks) {
        if (mark.text.startsWith(READ_PART)) {
            if (firstPart < 0)
                firstPart = mark.ns;
            lastPart = mark.ns;
        }
    }
    // The status poll shares the line with the blocks.
    int polls = 0;
    qint64 pollWireBytes = 0;
    for (const Mark& mark : marks) {
        if (mark.ns > firstPart && mark.ns < lastPart && mark.text.startsWith(STATUS_REPLY)) {
            ++polls;
            pollWireBytes += PollWireBytes(mark.text);
        }
    }
    // The span runs from the first block's arrival to the last one's: every block but the
    // first crossed the wire inside it.
    const double span = (lastPart - firstPart) / 1e9;
    const qint64 spanPayload = aBlocks.payload - aBlocks.firstPayload;
    const double limitSeconds = double(aBlocks.wireBytes - aBlocks.firstWireBytes) * BITS_PER_BYTE / aBaud;
    const double rate = spanPayload / span;
    const double limitRate = spanPayload / limitSeconds;
    const double pollSeconds = double(pollWireBytes) * BITS_PER_BYTE / aBaud;
    std::printf("1. pseudo-terminal at %d baud: %.0f payload bytes/s; lock-step limit %.0f bytes/s "
                "(%.1f wire bytes per block); ratio %.3f (goal >= 0.95)\n"
                "   %d status polls shared the line (%.1f%% of it); with their wire time counted as used, "
                "ratio %.3f\n",
                aBaud, rate, limitRate, double(aBlocks.wireBytes) / aBlocks.count, rate / limitRate, polls,
                100.0 * pollSeconds / span, limitSeconds / (span - pollSeconds));
    return true;
}

// 2. UDP loopback: the PC's turnaround per block. False when the fetch failed.
bool MeasureUdp(const QString& aKeyFolder, const QString& aRoot, int aRecords, const Blocks& aBlocks,
                FetchFigures* aFigures)
{
    if (!Fetch(KeysimArguments(false, aKeyFolder, aRoot, aRecords), false, aKeyFolder, aRoot, aFigures))
        return false;
    const QVector<Mark> marks = TakeMarks();
    QVector<double> turnarounds;
    qint64 received = -1;
    bool inRecords = false;
    qint64 firstPart = -1;
    qint64 lastPart = -1;
    for (const Mark& mark : marks) {
        if (mark.text.startsWith(READ_PART)) {
            inRecords = true;
            if (firstPart < 0)
                firstPart = mark.ns;
            lastPart = mark.ns;
        }
        if (mark.text == RECORDS_DONE)
            break;
        if (mark.text.startsWith(WIFI_RECEIVED)) {
            // A file block from the key; anything else (a status reply) breaks the pair.
            const bool fileBlock = mark.text.mid(WIFI_RECEIVED.size()).startsWith(FILE_TYPE_TEXT);
            received = fileBlock ? mark.ns : -1;
        } else if (mark.text.startsWith(WIFI_SENT)) {
            if (received >= 0 && inRecords && mark.text.contains(QStringLiteral(" data ") + FILE_TYPE_TEXT))
                turnarounds.append((mark.ns - received) / 1e3);
            received = -1;
        }
    }
    const double span = (lastPart - firstPart) / 1e9;
    std::printf("2. UDP loopback: turnaround per block over %d blocks: median %.0f us (goal <= 200), "
                "99th percentile %.0f us (goal <= 2000), max %.0f us; %.2f ms per block, %.0f payload bytes/s\n",
                int(turnarounds.size()), Percentile(turnarounds, 0.5), Percentile(turnarounds, 0.99),
                Percentile(turnarounds, 1.0), span * 1e3 / qMax(1, aBlocks.count - 1),
                (aBlocks.payload - aBlocks.firstPayload) / span);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    qRegisterMetaType<RxDataBuffer>("RxDataBuffer");
    const QStringList arguments = application.arguments();
    const int records = Argument(arguments, QStringLiteral("--records"), QString::number(DEFAULT_RECORDS)).toInt();
    const int baud = Argument(arguments, QStringLiteral("--baud"), QString::number(DEFAULT_BAUD)).toInt();
    const QString only = Argument(arguments, QStringLiteral("--only"), QString());
    if (records <= 0 || baud <= 0) {
        std::fprintf(stderr, "usage: bench_fetch [--records N] [--baud N] [--only serial|udp]\n");
        return 2;
    }
    if (!WifiPortFree()) {
        std::fprintf(stderr, "UDP 127.0.0.1:%d is in use (a keydesk or a test): nothing measured\n",
                     int(cWifi::LISTEN_PORT));
        return 1;
    }

    QTemporaryDir keyFolder;
    const QString root = keyFolder.path() + QStringLiteral("/key");
    // keysim fills its file system on first use; made once and shared by both runs.
    {
        cKeysimProcess filler;
        if (!filler.Launch(KeysimArguments(true, keyFolder.path(), root, records), 60000)) {
            std::fprintf(stderr, "keysim did not start\n");
            return 1;
        }
    }
    const Blocks blocks = RecordBlocks(root);
    std::printf("dbsett: %d records, %lld bytes in %d blocks\n", records, blocks.payload, blocks.count);
    std::fflush(stdout);

    gClock.start();
    qInstallMessageHandler(TimeLog);
    FetchFigures serial;
    FetchFigures udp;
    bool ok = true;
    if (only != QLatin1String("udp"))
        ok = MeasureSerial(keyFolder.path(), root, records, baud, blocks, &serial) && ok;
    std::fflush(stdout);
    if (only != QLatin1String("serial"))
        ok = MeasureUdp(keyFolder.path(), root, records, blocks, &udp) && ok;
    std::printf("3. peak memory (VmHWM) from opening the window to the end of the fetch: "
                "%lld kB over the pseudo-terminal (%.0f s), %lld kB over UDP (%.1f s); "
                "resident before the window: %lld kB\n",
                serial.peakKb, serial.seconds, udp.peakKb, udp.seconds,
                only == QLatin1String("udp") ? udp.residentBeforeKb : serial.residentBeforeKb);
    qInstallMessageHandler(nullptr);
    return ok ? 0 : 1;
}
