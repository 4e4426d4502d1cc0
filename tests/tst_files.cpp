#include "app/cAppDirectory.h"
#include "link/RxDataBuffer.h"
#include "protocol/FileOperation.h"
#include "protocol/FilePacket.h"
#include "protocol/cFileExchange.h"
#include "protocol/cFileSystemNotification.h"
#include "protocol/cJsonReply.h"
#include "protocol/cMirrorPath.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Collects every debug line written while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        Lines().clear();
        iPrevious = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& aText) {
            Lines().append(aText);
        });
    }
    ~LogCapture() { qInstallMessageHandler(iPrevious); }

    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }
    int Count(const QString& aStart) const
    {
        int count = 0;
        for (const QString& line : Lines())
            count += line.startsWith(aStart) ? 1 : 0;
        return count;
    }
    bool Has(const QString& aStart) const { return Count(aStart) > 0; }

private:
    QtMessageHandler iPrevious;
};

// The file packet as the key sees it, read and written at the offsets of the wire layout
// on its own, so that a layout fault in the application cannot hide itself.
struct KeyPacket
{
    QByteArray name;
    quint8 op = 0;
    quint8 status = 0;
    quint8 flag = 0;
    quint32 seek = 0;
    quint32 length = 0;
    QByteArray data;

    static KeyPacket FromBytes(const QByteArray& aBytes)
    {
        QByteArray bytes = aBytes;
        if (bytes.size() < 652)
            bytes.append(QByteArray(652 - bytes.size(), '\0'));
        KeyPacket p;
        p.name = bytes.left(128);
        p.name.truncate(p.name.indexOf('\0') < 0 ? 128 : p.name.indexOf('\0'));
        p.op = quint8(bytes[128]);
        p.status = quint8(bytes[129]);
        p.flag = quint8(bytes[130]);
        p.seek = qFromLittleEndian<quint32>(bytes.constData() + 132);
        p.length = qFromLittleEndian<quint32>(bytes.constData() + 136);
        p.data = bytes.mid(140, int(qMin<quint32>(p.length, 512)));
        return p;
    }
    QByteArray ToBytes() const
    {
        QByteArray bytes(140, '\0');
        bytes.replace(0, name.size(), name);
        bytes[128] = char(op);
        bytes[129] = char(status);
        bytes[130] = char(flag);
        qToLittleEndian<quint32>(seek, bytes.data() + 132);
        qToLittleEndian<quint32>(length, bytes.data() + 136);
        return bytes + data;
    }
};

// A tiny key: an in-memory file system that answers file packets one block at a time.
class FakeKey
{
public:
    QMap<QString, QByteArray> files;          // key path -> content
    QSet<QString> directories;                // "/dbsett", "/dbsett/sub"
    QMap<QString, QByteArray> rawListings;    // a listing text served as it stands
    QByteArray forgedName;                    // when set, every answer carries this name
    int answerFlag = -1;                      // when set, every answer carries this flag
    qint64 endWritesAt = -1;                  // when set, a write block from here on ends the write

    void AddFile(const QString& aKeyPath, const QByteArray& aContent)
    {
        files[aKeyPath] = aContent;
        directories.insert(aKeyPath.left(aKeyPath.lastIndexOf('/')));
    }
    QStringList FilesIn(const QString& aKeyDirectory) const
    {
        QStringList names;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (it.key().left(it.key().lastIndexOf('/')) == aKeyDirectory)
                names.append(it.key().mid(aKeyDirectory.size() + 1));
        }
        return names;
    }

    QByteArray Answer(const QByteArray& aRequest)
    {
        const KeyPacket request = KeyPacket::FromBytes(aRequest);
        KeyPacket answer = request;
        answer.data.clear();
        const QString path = QString::fromUtf8(request.name);
        switch (request.op) {
        case 1: {   // read
            if (!files.contains(path)) {
                answer.status = 2;
                answer.length = 0;
                break;
            }
            const QByteArray& content = files[path];
            answer.data = content.mid(int(request.seek), 512);
            answer.length = quint32(answer.data.size());
            answer.status = request.seek + answer.length < quint32(content.size()) ? 255 : 0;
            break;
        }
        case 2: {   // write: a write from seek 0 starts the file anew
            QByteArray& content = files[path];
            directories.insert(path.left(path.lastIndexOf('/')));
            if (request.seek == 0)
                content.clear();
            if (content.size() < int(request.seek))
                content.append(QByteArray(int(request.seek) - content.size(), '\0'));
            content.replace(int(request.seek), request.data.size(), request.data);
            answer.status = request.status == 255 ? 255 : 0;
            if (endWritesAt >= 0 && qint64(request.seek) >= endWritesAt)
                answer.status = 0;   // the key ends the write here, whatever follows
            answer.seek = request.status == 255 ? request.seek + request.length : request.seek;
            answer.length = 0;
            break;
        }
        case 77: {  // listing, continued at seek + length of the header sent back
            if (!directories.contains(path) && !rawListings.contains(path)) {
                answer.status = 2;
                answer.length = 0;
                break;
            }
            const QByteArray text = rawListings.contains(path) ? rawListings[path] : Listing(path);
            const int from = request.status == 255 ? int(request.seek + request.length) : 0;
            int to = from;
            while (to < text.size()) {   // whole entries only
                int end = to;
                while (end < text.size() && text[end] != '\n' && text[end] != '\r')
                    ++end;
                if (end + 1 - from > 512)
                    break;
                to = end + 1;
            }
            answer.seek = quint32(from);
            answer.data = text.mid(from, to - from);
            answer.length = quint32(answer.data.size());
            answer.status = to < text.size() ? 255 : 0;
            break;
        }
        default:
            return QByteArray();
        }
        if (!forgedName.isNull())
            answer.name = forgedName;
        if (answerFlag >= 0)
            answer.flag = quint8(answerFlag);
        return answer.ToBytes();
    }

private:
    QByteArray Listing(const QString& aKeyDirectory) const
    {
        QMap<QString, char> entries;
        for (const QString& name : FilesIn(aKeyDirectory))
            entries[name] = '\n';
        for (const QString& directory : directories) {
            if (directory.startsWith(aKeyDirectory + '/') && !directory.mid(aKeyDirectory.size() + 1).contains('/'))
                entries[directory.mid(aKeyDirectory.size() + 1)] = '\r';
        }
        QByteArray text;
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            text += it.key().toUtf8() + it.value();
        return text;
    }
};

// What can go wrong between the PC and the key. Each request gets the transmit queue's
// attempts; a lost request or answer costs one attempt and the queue's 2 s reply time-out,
// and a packet that loses all of them is gone for good (the exchange's own timer must then
// recover). Time is simulated: the exchange's 200 ms tick runs as it passes, so a re-send
// can find an older transfer of the same file still on the wire.
struct Faults
{
    double dropRequest = 0;
    double dropAnswer = 0;
    double doubleAnswer = 0;   // the same answer arrives twice at once
    double lateAnswer = 0;     // one of the last few answers arrives again later
    int attempts = 3;
};

} // namespace

Q_DECLARE_METATYPE(Faults)

namespace {

class Wire
{
public:
    static constexpr int ROUND_TRIP_MS = 20;
    static constexpr int REPLY_TIMEOUT_MS = 2000;

    QList<QByteArray> sent;       // everything the PC handed to the link
    QList<QByteArray> waiting;    // not yet carried to the key
    int acknowledged = 0;
    int delivered = 0;
    qint64 now = 0;               // simulated milliseconds
    Faults faults;

    bool Send(const QByteArray& aPayload)
    {
        sent.append(aPayload);
        waiting.append(aPayload);
        return true;
    }

    static RxDataBuffer Buffer(const QByteArray& aPayload)
    {
        RxDataBuffer buffer;
        buffer.data[0] = 0x31;
        buffer.data[1] = 0;
        std::copy(aPayload.begin(), aPayload.end(), buffer.data.begin() + 2);
        buffer.length = 2 + aPayload.size();
        buffer.linkName = QStringLiteral("USB");
        return buffer;
    }

    void Deliver(cFileExchange& aExchange, const QByteArray& aAnswer)
    {
        ++delivered;
        aExchange.ReceiveFilePacket(Buffer(aAnswer));
    }

    void Advance(cFileExchange& aExchange, int aMilliseconds)
    {
        now += aMilliseconds;
        while (now >= iNextTick) {
            iNextTick += cFileExchange::TICK_PERIOD_MS;
            aExchange.TickFileList();
        }
    }

    // Carries the waiting requests one at a time, as the transmit queue does; at most
    // aCount of them.
    void Pump(FakeKey& aKey, cFileExchange& aExchange, int aCount = 1000000)
    {
        for (int guard = 0; !waiting.isEmpty() && guard < aCount; ++guard) {
            const QByteArray request = waiting.takeFirst();
            for (int attempt = 0; attempt < faults.attempts; ++attempt) {
                if (Chance(faults.dropRequest)) {
                    Advance(aExchange, REPLY_TIMEOUT_MS);
                    continue;
                }
                const QByteArray answer = aKey.Answer(request);
                if (answer.isEmpty() || Chance(faults.dropAnswer)) {
                    Advance(aExchange, REPLY_TIMEOUT_MS);
                    continue;
                }
                Advance(aExchange, ROUND_TRIP_MS);
                iRecent.append(answer);
                if (iRecent.size() > 4)
                    iRecent.removeFirst();
                Deliver(aExchange, answer);
                if (Chance(faults.doubleAnswer))
                    Deliver(aExchange, answer);
                if (Chance(faults.lateAnswer))
                    Deliver(aExchange, iRecent.at(iRandom.bounded(iRecent.size())));
                break;
            }
        }
    }

private:
    bool Chance(double aProbability) { return aProbability > 0 && iRandom.generateDouble() < aProbability; }

    QRandomGenerator iRandom{20240611};
    QList<QByteArray> iRecent;
    qint64 iNextTick = cFileExchange::TICK_PERIOD_MS;
};

QByteArray Content(int aSize, int aSeed)
{
    QByteArray bytes(aSize, '\0');
    for (int i = 0; i < aSize; ++i)
        bytes[i] = char((i * 31 + aSeed * 17 + i / 7) & 0xFF);
    return bytes;
}

bool WriteFile(const QString& aPath, const QByteArray& aBytes)
{
    QDir().mkpath(QFileInfo(aPath).path());
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size();
}

QByteArray ReadFile(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file and folder below aRoot (relative path -> content), leaving out aSkip.
QMap<QString, QByteArray> Tree(const QString& aRoot, const QString& aSkip = QString())
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(aRoot, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!aSkip.isEmpty() && (path == aSkip || path.startsWith(aSkip + '/')))
            continue;
        tree[QDir(aRoot).relativeFilePath(path)] = it.fileInfo().isDir() ? QByteArray("<dir>") : ReadFile(path);
    }
    return tree;
}

// The application under test: a file exchange whose packets travel over a Wire to a FakeKey.
struct Rig
{
    static constexpr int MAX_PACKETS = 20000;   // a run that needs more has gone wrong

    QTemporaryDir temp;
    QString app;
    FakeKey key;
    Wire wire;
    cFileExchange exchange;
    QSignalSpy gotDir;
    QSignalSpy gotFile;
    QSignalSpy putFile;
    QSignalSpy status;

    Rig()
        : app(temp.path() + "/app")
        , exchange([this](const QByteArray& aPayload) { return wire.Send(aPayload); },
                   [this](const QString&) { ++wire.acknowledged; })
        , gotDir(&exchange, &cFileExchange::files_got_dir)
        , gotFile(&exchange, &cFileExchange::files_got_file)
        , putFile(&exchange, &cFileExchange::files_put_file)
        , status(&exchange, &cFileExchange::statusLine)
    {
        QDir().mkpath(app + "/settings");
        cAppDirectory::SetPath(app);
    }
    ~Rig() { cAppDirectory::SetPath(QString()); }

    QString Mirror(const QString& aKeyPath) const { return app + "/download" + aKeyPath; }
    bool Idle() const { return exchange.PendingCount() == 0 && exchange.PendingListingCount() == 0; }
    void Tick(int aCount)
    {
        for (int i = 0; i < aCount; ++i)
            exchange.TickFileList();
    }
    // Carries packets until nothing is pending; when the link is quiet, time passes and the
    // exchange's timer re-sends what was lost. False when that takes longer than aSeconds.
    bool Run(int aSeconds = 1800)
    {
        const qint64 end = wire.now + qint64(aSeconds) * 1000;
        while (wire.now < end && wire.sent.size() < MAX_PACKETS) {
            wire.Pump(key, exchange);
            if (Idle())
                return true;
            wire.Advance(exchange, cFileExchange::TICK_PERIOD_MS);
        }
        return false;
    }
    QList<KeyPacket> Sent() const
    {
        QList<KeyPacket> packets;
        for (const QByteArray& bytes : wire.sent)
            packets.append(KeyPacket::FromBytes(bytes));
        return packets;
    }
    // The mirror folder of a key directory holds exactly the key's files.
    bool MirrorEqualsKey(const QString& aDirectory) const
    {
        const QString keyDirectory = '/' + aDirectory;
        QStringList keyFiles = key.FilesIn(keyDirectory);
        QStringList mirrorFiles = QDir(Mirror(keyDirectory)).entryList(QDir::Files);
        keyFiles.sort();
        mirrorFiles.sort();
        if (keyFiles != mirrorFiles) {
            qWarning() << "files differ" << keyFiles << mirrorFiles;
            return false;
        }
        for (const QString& name : keyFiles) {
            if (ReadFile(Mirror(keyDirectory + '/' + name)) != key.files.value(keyDirectory + '/' + name)) {
                qWarning() << "content differs" << name;
                return false;
            }
        }
        return true;
    }
};

QStringList Directories(const QSignalSpy& aSpy, int aIndex)
{
    return aSpy.at(aIndex).at(0).toStringList();
}

} // namespace

class tst_files : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filePacketLayout();
    void keyPathLimit();
    void fetchDirectoryMirrorsKey_data();
    void fetchDirectoryMirrorsKey();
    void singleFileRead_data();
    void singleFileRead();
    void readAppearsInTheMirrorOnlyWhole_data();
    void readAppearsInTheMirrorOnlyWhole();
    void writeWireFormat_data();
    void writeWireFormat();
    void uploadsFetchTheDirectoryBackOnce();
    void lossyLink_data();
    void lossyLink();
    void repeatedRequestKeepsOneEntry();
    void fetchOfAFileThatIsReadAnywayIsNotRepeated_data();
    void fetchOfAFileThatIsReadAnywayIsNotRepeated();
    void writesCutOffByALostKeyGoOnWhenItIsBack_data();
    void writesCutOffByALostKeyGoOnWhenItIsBack();
    void repeatedWriteIgnoresTheFirstTransfer();
    void resendRepeatsTheOutstandingPart();
    void oneTransferAtATime();
    void aRefusedFileDoesNotHoldTheOthers();
    void filesTheKeyKeepsRefusingAreGivenUp();
    void silenceMakesBusyAndResends();
    void resendFollowsTheLearnedTimeOut_data();
    void resendFollowsTheLearnedTimeOut();
    void writeTheKeyEndsEarlyFailsAndIsGivenUp();
    void directoryCompletesOnlyWithNothingOfItPending();
    void lostListingIsAskedAgain();
    void emptyDirectoryCompletesAtOnce();
    void listingQueuesFilesOnly();
    void hostileNames_data();
    void hostileNames();
    void strayShortAndUnknownPackets();
    void notificationTable_data();
    void notificationTable();
    void keyLogOpensWhenArrived();
    void notifyFlagEvents();
    void unreadablePcFileSendsNothing();
};

// The exchange logs every packet; keep the test's own output readable.
void tst_files::initTestCase()
{
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType aType, const QMessageLogContext& aContext, const QString& aText) {
        if (aType != QtDebugMsg && previous)
            previous(aType, aContext, aText);
    });
}

void tst_files::filePacketLayout()
{
    FilePacket packet;
    QVERIFY(packet.SetName(QStringLiteral("/dbsett/0001A0A")));
    packet.op = FilePacket::FA_WRITE;
    packet.status = FilePacket::STATUS_MORE;
    packet.flag = FilePacket::FLAG_SINGLE;
    packet.seek = 0x01020304;
    packet.length = 3;
    packet.data = QByteArray("xyz");

    const QByteArray bytes = packet.Encode();
    QCOMPARE(bytes.size(), 143);
    QCOMPARE(bytes.left(16), QByteArray("/dbsett/0001A0A\0", 16));
    QCOMPARE(bytes.mid(15, 113), QByteArray(113, '\0'));
    QCOMPARE(quint8(bytes[128]), quint8(2));
    QCOMPARE(quint8(bytes[129]), quint8(255));
    QCOMPARE(quint8(bytes[130]), quint8(1));
    QCOMPARE(quint8(bytes[131]), quint8(0));
    QCOMPARE(bytes.mid(132, 4), QByteArray("\x04\x03\x02\x01", 4));
    QCOMPARE(bytes.mid(136, 4), QByteArray("\x03\x00\x00\x00", 4));
    QCOMPARE(bytes.mid(140), QByteArray("xyz"));

    packet.length = 0;
    QCOMPARE(packet.Encode().size(), FilePacket::HEADER_SIZE);

    // Decoding reads the whole 652-byte area; length says what is valid.
    QByteArray area(FilePacket::SIZE, '\0');
    area.replace(0, 6, "/log/x");
    area[128] = char(77);
    area[129] = char(2);
    area[130] = char(1);
    area.replace(132, 4, QByteArray("\xD0\xC0\xB0\xA0", 4));
    area.replace(136, 4, QByteArray("\x01\x02\x00\x00", 4));   // 513
    area[651] = 'Z';
    const FilePacket decoded = FilePacket::Decode(reinterpret_cast<const quint8*>(area.constData()));
    QString name;
    QVERIFY(decoded.Name(name));
    QCOMPARE(name, QStringLiteral("/log/x"));
    QCOMPARE(decoded.op, FilePacket::FA_READ_DIR);
    QCOMPARE(decoded.status, FilePacket::STATUS_ERROR);
    QCOMPARE(decoded.flag, FilePacket::FLAG_SINGLE);
    QCOMPARE(decoded.seek, quint32(0xA0B0C0D0));
    QCOMPARE(decoded.DataLength(), -1);   // more than a block: never taken as data
    QCOMPARE(decoded.data.at(511), 'Z');
    QCOMPARE(decoded.Header(), area.left(FilePacket::HEADER_SIZE));

    // A name field without its zero byte is no name.
    QByteArray unterminated(FilePacket::SIZE, 'a');
    QVERIFY(!FilePacket::Decode(reinterpret_cast<const quint8*>(unterminated.constData())).Name(name));
}

void tst_files::keyPathLimit()
{
    Rig rig;
    LogCapture log;
    // "/d/" + 124 characters = 127 bytes fits; one more byte does not.
    const QString fits = QString(124, 'f');
    QVERIFY(rig.exchange.RequestFileRead("/d", fits, QString(), FilePacket::FLAG_SINGLE));
    QCOMPARE(rig.wire.sent.size(), 1);
    QCOMPARE(KeyPacket::FromBytes(rig.wire.sent[0]).name, ("/d/" + fits).toUtf8());

    QVERIFY(!rig.exchange.RequestFileRead("/d", fits + 'f', QString(), FilePacket::FLAG_SINGLE));
    // Two-byte characters count as two: 63 of them make 129 bytes with "/d/".
    QVERIFY(!rig.exchange.GetFromKey("d", QString(63, QChar(0x00E9))));
    QVERIFY(!rig.exchange.PutToKey(QString(200, 'd'), rig.app + "/settings/none", false));
    QCOMPARE(rig.wire.sent.size(), 1);
    QCOMPARE(rig.exchange.PendingCount(), 1);
    QVERIFY(log.Has("*** ERROR *** FILE EXCHANGE KEY PATH TOO LONG:"));

    // A whole-directory fetch that cannot be asked for leaves the mirror as it is.
    const QString longDirectory(127, 'x');
    QVERIFY(WriteFile(rig.Mirror('/' + longDirectory + "/kept"), "kept"));
    QVERIFY(!rig.exchange.GetFromKey(longDirectory, "*"));
    QCOMPARE(ReadFile(rig.Mirror('/' + longDirectory + "/kept")), QByteArray("kept"));
    QCOMPARE(rig.wire.sent.size(), 1);

    // A listed name too long for a request is dropped; the others are read.
    Rig listing;
    listing.key.AddFile("/dbsett/short", "s");
    listing.key.AddFile("/dbsett/" + QString(120, 'n'), "n");
    QVERIFY(listing.exchange.GetFromKey("dbsett", "*"));
    QVERIFY(listing.Run(1));
    QCOMPARE(ReadFile(listing.Mirror("/dbsett/short")), QByteArray("s"));
    QVERIFY(!QFile::exists(listing.Mirror("/dbsett/" + QString(120, 'n'))));
    QCOMPARE(listing.gotDir.size(), 1);
}

void tst_files::fetchDirectoryMirrorsKey_data()
{
    QTest::addColumn<bool>("doubled");   // every answer of the key arrives twice
    QTest::newRow("clean link") << false;
    QTest::newRow("answers doubled") << true;
}

void tst_files::fetchDirectoryMirrorsKey()
{
    QFETCH(bool, doubled);
    Rig rig;
    rig.wire.faults.doubleAnswer = doubled ? 1.0 : 0.0;
    const QList<int> sizes = {0, 1, 511, 512, 513, 1024, 1500, 5000};
    for (int i = 0; i < sizes.size(); ++i)
        rig.key.AddFile(QStringLiteral("/dbsett/R%1").arg(i), Content(sizes[i], i));
    // Enough files for a listing of several parts, and a subdirectory that is not fetched.
    for (int i = 0; i < 70; ++i)
        rig.key.AddFile(QStringLiteral("/dbsett/record_%1").arg(i, 4, 10, QLatin1Char('0')), Content(40 + i, i));
    rig.key.AddFile("/dbsett/sub/inner", "inner");
    rig.key.files.remove("/dbsett/sub/inner");
    QVERIFY(WriteFile(rig.Mirror("/dbsett/stale"), "deleted on the key"));
    QVERIFY(WriteFile(rig.Mirror("/dbsett/R7"), Content(9000, 99)));

    rig.exchange.BeginConnection();
    QVERIFY(rig.exchange.GetFromKey("dbsett", "*"));
    QVERIFY(!QFile::exists(rig.Mirror("/dbsett/stale")));   // emptied before the listing is asked for
    QVERIFY(rig.Run(1));

    QVERIFY(rig.MirrorEqualsKey("dbsett"));
    QVERIFY(!QFileInfo::exists(rig.Mirror("/dbsett/sub")));
    int listingParts = 0;
    for (const KeyPacket& p : rig.Sent())
        listingParts += p.op == 77 ? 1 : 0;
    QCOMPARE(listingParts, 2);
    // One request per block and per listing part: doubled answers cost nothing more.
    int blocks = 0;
    for (const QByteArray& content : rig.key.files)
        blocks += qMax(1, (content.size() + 511) / 512);
    QCOMPARE(rig.wire.sent.size(), blocks + listingParts);
    QCOMPARE(rig.gotDir.size(), 1);
    QCOMPARE(Directories(rig.gotDir, 0), QStringList{"/dbsett"});
    QCOMPARE(rig.wire.acknowledged, rig.wire.delivered);
    QVERIFY(rig.exchange.ListedDirectories().isEmpty());
    QVERIFY(!rig.exchange.IsProgressVisible());   // the records have arrived
    QCOMPARE(rig.status.first().at(0).toString(), QStringLiteral("Got dir ../dbsett"));
}

void tst_files::singleFileRead_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("oldMirrorSize");
    QTest::newRow("empty") << 0 << -1;
    QTest::newRow("one block exactly") << 512 << -1;
    QTest::newRow("one byte more") << 513 << -1;
    QTest::newRow("shrank on the key") << 700 << 5000;
    QTest::newRow("shrank to nothing") << 0 << 100;
}

void tst_files::singleFileRead()
{
    QFETCH(int, size);
    QFETCH(int, oldMirrorSize);
    Rig rig;
    rig.key.AddFile("/dbsett/f", Content(size, 3));
    if (oldMirrorSize >= 0)
        QVERIFY(WriteFile(rig.Mirror("/dbsett/f"), Content(oldMirrorSize, 8)));
    QVERIFY(WriteFile(rig.Mirror("/dbsett/other"), "untouched"));

    QVERIFY(rig.exchange.GetFromKey("dbsett", "f"));
    const KeyPacket request = KeyPacket::FromBytes(rig.wire.sent.first());
    QCOMPARE(rig.wire.sent.first().size(), 140);
    QCOMPARE(request.name, QByteArray("/dbsett/f"));
    QCOMPARE(int(request.op), 1);
    QCOMPARE(int(request.flag), 1);
    QCOMPARE(request.seek, 0u);
    QVERIFY(rig.Run(1));

    QCOMPARE(ReadFile(rig.Mirror("/dbsett/f")), Content(size, 3));
    QCOMPARE(ReadFile(rig.Mirror("/dbsett/other")), QByteArray("untouched"));
    // Nothing was remembered: the read completes its own directory.
    QCOMPARE(rig.gotDir.size(), 1);
    QCOMPARE(Directories(rig.gotDir, 0), QStringList{"/dbsett"});
    QCOMPARE(rig.status.last().at(0).toString(), QStringLiteral("Got file ../dbsett/f"));
    QCOMPARE(rig.gotFile.size(), 0);   // only a final part with flag 2 has its own event
}

// The readers of the mirror (record overview, results, reports) must never find half a
// file: a read that is cut off leaves the mirror file as it was (or absent), and the new
// one takes its place whole after its last part.
void tst_files::readAppearsInTheMirrorOnlyWhole_data()
{
    QTest::addColumn<QString>("request");   // "file": a single file; "directory": the whole directory
    QTest::addColumn<int>("oldMirrorSize"); // -1: no mirror file before
    QTest::addColumn<int>("partsBeforeCut");
    QTest::newRow("file, replaced, cut after its first part") << "file" << 3000 << 1;
    QTest::newRow("file, replaced, cut after its second part") << "file" << 100 << 2;
    QTest::newRow("file, new, cut after its first part") << "file" << -1 << 1;
    QTest::newRow("directory, cut in the middle of its files") << "directory" << 3000 << 5;
}

void tst_files::readAppearsInTheMirrorOnlyWhole()
{
    QFETCH(QString, request);
    QFETCH(int, oldMirrorSize);
    QFETCH(int, partsBeforeCut);
    Rig rig;
    // Three parts each (512 + 512 + 276 bytes).
    rig.key.AddFile("/dbsett/a", Content(1300, 1));
    rig.key.AddFile("/dbsett/b", Content(1300, 2));
    if (oldMirrorSize >= 0) {
        QVERIFY(WriteFile(rig.Mirror("/dbsett/a"), Content(oldMirrorSize, 8)));
        QVERIFY(WriteFile(rig.Mirror("/dbsett/b"), Content(oldMirrorSize, 9)));
    }
    QVERIFY(rig.exchange.GetFromKey("dbsett", request == "file" ? "a" : "*"));
    rig.wire.Pump(rig.key, rig.exchange, partsBeforeCut);
    QVERIFY(!rig.Idle());   // cut in the middle

    // Every file a reader of the folder sees is a whole one: the key's or the old one.
    const QStringList visible = QDir(rig.Mirror("/dbsett")).entryList(QDir::Files);
    QVERIFY2(!visible.isEmpty() || request == "directory" || oldMirrorSize < 0, qPrintable(visible.join(' ')));
    for (const QString& name : visible) {
        const QByteArray mirror = ReadFile(rig.Mirror("/dbsett/" + name));
        QVERIFY2(mirror == rig.key.files.value("/dbsett/" + name)
                     || (request == "file" && mirror == Content(oldMirrorSize, name == "a" ? 8 : 9)),
                 qPrintable(QStringLiteral("%1 holds %2 bytes").arg(name).arg(mirror.size())));
    }
    if (request == "file" && oldMirrorSize >= 0)
        QCOMPARE(ReadFile(rig.Mirror("/dbsett/a")), Content(oldMirrorSize, 8));

    // The transfer goes on: the new file replaces the old one, and no part file is left.
    QVERIFY(rig.Run(10));
    QCOMPARE(ReadFile(rig.Mirror("/dbsett/a")), Content(1300, 1));
    QMap<QString, QByteArray> expected{{"a", Content(1300, 1)}};
    if (request == "directory" || oldMirrorSize >= 0)
        expected.insert("b", request == "directory" ? Content(1300, 2) : Content(oldMirrorSize, 9));
    QCOMPARE(Tree(rig.Mirror("/dbsett")), expected);
}

void tst_files::writeWireFormat_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("expected");   // per packet: bytes, status, length, seek
    QTest::addColumn<bool>("doubled");          // every answer of the key arrives twice
    for (bool doubled : {false, true}) {
        const char* how = doubled ? ", answers doubled" : "";
        QTest::addRow("empty file%s", how) << 0 << QList<int>{140, 0, 0, 0} << doubled;
        QTest::addRow("one block exactly%s", how) << 512 << QList<int>{652, 255, 512, 0, 140, 0, 0, 512} << doubled;
        QTest::addRow("block and a tail%s", how) << 700 << QList<int>{652, 255, 512, 0, 328, 0, 188, 512} << doubled;
        QTest::addRow("three blocks%s", how)
            << 1100 << QList<int>{652, 255, 512, 0, 652, 255, 512, 512, 216, 0, 76, 1024} << doubled;
    }
}

void tst_files::writeWireFormat()
{
    QFETCH(int, size);
    QFETCH(QList<int>, expected);
    QFETCH(bool, doubled);
    Rig rig;
    rig.wire.faults.doubleAnswer = doubled ? 1.0 : 0.0;
    const QString pcFile = rig.temp.path() + "/chosen folder/f";
    QVERIFY(WriteFile(pcFile, Content(size, 5)));

    QVERIFY(rig.exchange.PutToKey("dbsett", pcFile, false));
    QVERIFY(rig.Run(1));

    QList<int> seen;
    for (const QByteArray& bytes : rig.wire.sent) {
        const KeyPacket p = KeyPacket::FromBytes(bytes);
        QCOMPARE(p.name, QByteArray("/dbsett/f"));
        QCOMPARE(int(p.op), 2);
        QCOMPARE(int(p.flag), 0);
        seen << bytes.size() << p.status << int(p.length) << int(p.seek);
    }
    QCOMPARE(seen, expected);
    QCOMPARE(rig.key.files.value("/dbsett/f"), Content(size, 5));
    QCOMPARE(rig.exchange.PendingCount(), 0);
    QCOMPARE(rig.status.size(), 1);   // completed once
    QCOMPARE(rig.status.last().at(0).toString(), QStringLiteral("Put file ../dbsett/f"));
    QCOMPARE(rig.putFile.size(), 0);
}

void tst_files::uploadsFetchTheDirectoryBackOnce()
{
    Rig rig;
    LogCapture log;
    rig.key.AddFile("/templates/ModesVisibility", Content(300, 1));
    rig.key.AddFile("/templates/FioTypes", Content(100, 2));   // replaced by the upload
    const QString folder = rig.temp.path() + "/backup";
    const QStringList names = {"FioTypes", "WheelTypes", "UzelTypes"};
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(WriteFile(folder + '/' + names[i], Content(600 + 700 * i, 10 + i)));

    for (const QString& name : names)
        QVERIFY(rig.exchange.PutToKey("templates", folder + '/' + name, true));
    QCOMPARE(rig.exchange.WrittenDirectories(), QStringList{"templates"});
    QVERIFY(rig.Run(1));

    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(rig.key.files.value("/templates/" + names[i]), Content(600 + 700 * i, 10 + i));
    int listings = 0;
    for (const KeyPacket& p : rig.Sent())
        listings += p.op == 77 && p.status == 0 ? 1 : 0;
    QCOMPARE(listings, 1);
    QCOMPARE(log.Count("DirWriteAllFilesNotification: count=1"), 1);
    QVERIFY(log.Has("  DirWriteAllFilesNotification DIR=templates"));
    QVERIFY(rig.MirrorEqualsKey("templates"));
    QCOMPARE(rig.gotDir.size(), 1);
    QCOMPARE(Directories(rig.gotDir, 0), QStringList{"/templates"});
}

void tst_files::lossyLink_data()
{
    QTest::addColumn<Faults>("faults");
    Faults f;
    f.dropRequest = 0.2;
    f.attempts = 1;
    QTest::newRow("lost requests, no queue retries") << f;
    f = Faults();
    f.dropAnswer = 0.2;
    QTest::newRow("lost answers") << f;
    f = Faults();
    f.doubleAnswer = 0.3;
    QTest::newRow("doubled answers") << f;
    f = Faults();
    f.lateAnswer = 0.3;
    QTest::newRow("late repeated answers") << f;
    f = Faults();
    f.dropRequest = 0.2;
    f.dropAnswer = 0.2;
    f.doubleAnswer = 0.1;
    f.lateAnswer = 0.1;
    QTest::newRow("everything at once") << f;
}

void tst_files::lossyLink()
{
    QFETCH(Faults, faults);
    Rig rig;
    rig.wire.faults = faults;
    for (int i = 0; i < 25; ++i)
        rig.key.AddFile(QStringLiteral("/dbsett/%1").arg(1000 + i), Content(100 + 397 * i, i));
    rig.key.AddFile("/templates/FioTypes", Content(2048, 50));
    rig.key.AddFile("/templates/WheelTypes", Content(1200, 51));
    rig.key.AddFile("/templates/UzelTypes", Content(3000, 52));
    rig.key.AddFile("/templates/ModesVisibility", Content(64, 53));

    rig.exchange.BeginConnection();
    QVERIFY(rig.exchange.GetFromKey("templates", "*"));
    QVERIFY(rig.exchange.GetFromKey("dbsett", "*"));
    QVERIFY(rig.Run());
    QVERIFY(rig.MirrorEqualsKey("templates"));
    QVERIFY(rig.MirrorEqualsKey("dbsett"));
    QVERIFY(rig.gotDir.size() >= 1);
    QStringList reported;
    for (int i = 0; i < rig.gotDir.size(); ++i)
        reported += Directories(rig.gotDir, i);
    QVERIFY(reported.contains("/templates"));
    QVERIFY(reported.contains("/dbsett"));

    // Ten uploads, some replacing files the key has, then the directory comes back.
    const QString folder = rig.temp.path() + "/upload";
    QMap<QString, QByteArray> uploads;
    for (int i = 0; i < 10; ++i) {
        const QString name = QString::number(1020 + i);
        uploads[name] = Content(50 + 611 * i, 200 + i);
        QVERIFY(WriteFile(folder + '/' + name, uploads[name]));
        QVERIFY(rig.exchange.PutToKey("dbsett", folder + '/' + name, true));
    }
    QVERIFY(rig.Run());
    for (auto it = uploads.cbegin(); it != uploads.cend(); ++it)
        QCOMPARE(rig.key.files.value("/dbsett/" + it.key()), it.value());
    QVERIFY(rig.MirrorEqualsKey("dbsett"));
    QVERIFY(Directories(rig.gotDir, rig.gotDir.size() - 1).contains("/dbsett"));
}

void tst_files::repeatedRequestKeepsOneEntry()
{
    Rig rig;
    LogCapture log;
    rig.key.AddFile("/dbsett/a", Content(1300, 1));
    QVERIFY(rig.exchange.GetFromKey("dbsett", "a"));
    QVERIFY(rig.exchange.GetFromKey("dbsett", "a"));
    QCOMPARE(rig.exchange.PendingCount(), 1);
    QCOMPARE(rig.wire.sent.size(), 2);
    QCOMPARE(log.Count("OK ADD PATH=/dbsett/a"), 1);
    QCOMPARE(log.Count("TRY REPEAT ADD PATH=/dbsett/a"), 1);

    // Both requests are answered; the file is written once, whole, and completes once.
    QVERIFY(rig.Run(1));
    QCOMPARE(ReadFile(rig.Mirror("/dbsett/a")), Content(1300, 1));
    QCOMPARE(rig.gotDir.size(), 1);
    QCOMPARE(log.Count("DELETE PATH=/dbsett/a"), 1);
}

// A notification about a file (or any single fetch) while that file is read anyway would
// only put a second transfer of it on a link that carries one packet at a time.
void tst_files::fetchOfAFileThatIsReadAnywayIsNotRepeated_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("readAnyway");
    QTest::addColumn<bool>("sentAgain");
    QTest::newRow("nothing pending") << "" << false << true;
    // The key may have listed the directory before the file changed (or came to be).
    QTest::newRow("its directory's listing is awaited") << "fetch directory" << false << true;
    QTest::newRow("its directory is fetched back after pending writes") << "upload" << true << false;
    QTest::newRow("its read waits for its turn") << "queue read" << true << false;
    QTest::newRow("its read is under way: the file may have changed") << "start read" << false << true;
    // Not fetched back: the read is added, and waits for the write to finish.
    QTest::newRow("writes pending into a directory not remembered") << "upload, not remembered" << false << false;
}

void tst_files::fetchOfAFileThatIsReadAnywayIsNotRepeated()
{
    QFETCH(QString, before);
    QFETCH(bool, readAnyway);
    QFETCH(bool, sentAgain);
    Rig rig;
    LogCapture log;
    rig.key.AddFile("/dbsett/a", Content(1300, 1));
    rig.key.AddFile("/templates/t", Content(700, 2));
    const QString pcFile = rig.temp.path() + "/pc/w";
    QVERIFY(WriteFile(pcFile, Content(900, 3)));
    if (before == "fetch directory")
        QVERIFY(rig.exchange.GetFromKey("dbsett", "*"));
    if (before.startsWith("upload"))
        QVERIFY(rig.exchange.PutToKey("dbsett", pcFile, before == "upload"));
    if (before == "queue read") {
        QVERIFY(rig.exchange.GetFromKey("templates", "t"));   // under way; "a" has to wait
        QVERIFY(rig.exchange.GetFromKey("dbsett", "a"));
    }
    if (before == "start read")
        QVERIFY(rig.exchange.GetFromKey("dbsett", "a"));
    const int sent = rig.wire.sent.size();

    QVERIFY(rig.exchange.GetFromKey("dbsett", "a"));
    QCOMPARE(rig.wire.sent.size(), sent + (sentAgain ? 1 : 0));
    QCOMPARE(log.Count("FETCH ALREADY COMING PATH=/dbsett/a"), readAnyway ? 1 : 0);

    // Either way the file arrives whole.
    QVERIFY(rig.Run());
    QCOMPARE(ReadFile(rig.Mirror("/dbsett/a")), Content(1300, 1));
    if (before.startsWith("upload"))
        QCOMPARE(rig.key.files.value("/dbsett/w"), Content(900, 3));
}

// A key taken for lost ends its connection, and the next one starts with an empty
// pending list: the uploads under way would be gone. They are set aside instead and go on
// when the same link's key is back; a key on another link never gets them.
void tst_files::writesCutOffByALostKeyGoOnWhenItIsBack_data()
{
    QTest::addColumn<bool>("sameLink");
    QTest::newRow("the key is back on its link") << true;
    QTest::newRow("a key on another link") << false;
}

void tst_files::writesCutOffByALostKeyGoOnWhenItIsBack()
{
    QFETCH(bool, sameLink);
    Rig rig;
    LogCapture log;
    rig.key.AddFile("/dbsett/r", Content(300, 1));
    QMap<QString, QByteArray> uploads;
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("u%1").arg(i);
        uploads.insert(name, Content(700 + 400 * i, 10 + i));
        QVERIFY(WriteFile(rig.temp.path() + "/pc/" + name, uploads.value(name)));
        QVERIFY(rig.exchange.PutToKey("dbsett", rig.temp.path() + "/pc/" + name, true));
    }
    rig.wire.Pump(rig.key, rig.exchange, 3);   // u0 written, u1 half way
    QVERIFY(rig.key.files.contains("/dbsett/u1"));

    // The loss, the end of the old connection and the start of the new one.
    rig.exchange.SuspendWrites();
    QCOMPARE(rig.exchange.SuspendedWriteCount(), 2);
    rig.exchange.BeginConnection();
    rig.wire.waiting.clear();                  // the old connection's packets are gone
    rig.exchange.BeginConnection();
    QCOMPARE(rig.exchange.PendingCount(), 0);
    QCOMPARE(rig.exchange.SuspendedWriteCount(), 2);
    rig.key.files.remove("/dbsett/u1");        // the key dropped the unfinished file
    const int sent = rig.wire.sent.size();
    rig.exchange.ResumeWrites(sameLink);
    QCOMPARE(rig.exchange.SuspendedWriteCount(), 0);

    QVERIFY(rig.Run());
    if (!sameLink) {
        QCOMPARE(rig.wire.sent.size(), sent);
        QCOMPARE(log.Count("SUSPENDED WRITES DROPPED: count=2"), 1);
        QVERIFY(!rig.key.files.contains("/dbsett/u1"));
        return;
    }
    QCOMPARE(log.Count("RESUME WRITE PATH=/dbsett/u"), 2);
    for (auto it = uploads.cbegin(); it != uploads.cend(); ++it)
        QCOMPARE(rig.key.files.value("/dbsett/" + it.key()), it.value());
    // The record folder is fetched back once, after the resumed writes.
    QVERIFY(rig.MirrorEqualsKey("dbsett"));
    QCOMPARE(ReadFile(rig.Mirror("/dbsett/u2")), uploads.value("u2"));
}

void tst_files::repeatedWriteIgnoresTheFirstTransfer()
{
    Rig rig;
    const QString pcFile = rig.temp.path() + "/pc/f";
    QVERIFY(WriteFile(pcFile, Content(1300, 6)));
    QVERIFY(rig.exchange.PutToKey("dbsett", pcFile, false));
    rig.wire.Pump(rig.key, rig.exchange, 2);   // parts 0 and 512 are through; the last one waits
    QCOMPARE(rig.wire.waiting.size(), 1);

    // Asked again: a new transfer from the first part, behind the old last part. The key
    // finishes the old transfer, then starts the file anew; only the new transfer counts.
    QVERIFY(rig.exchange.PutToKey("dbsett", pcFile, false));
    QVERIFY(rig.Run(1));
    QCOMPARE(rig.key.files.value("/dbsett/f"), Content(1300, 6));
    QCOMPARE(rig.status.size(), 1);
}

void tst_files::resendRepeatsTheOutstandingPart()
{
    Rig rig;
    rig.key.AddFile("/dbsett/r", Content(1300, 2));
    const QString pcFile = rig.temp.path() + "/pc/w";
    QVERIFY(WriteFile(pcFile, Content(1300, 3)));

    QVERIFY(rig.exchange.GetFromKey("dbsett", "r"));
    rig.wire.Pump(rig.key, rig.exchange, 2);
    rig.wire.waiting.clear();   // the request for the last block is lost
    rig.Tick(11);
    KeyPacket again = KeyPacket::FromBytes(rig.wire.sent.last());
    QCOMPARE(int(again.op), 1);
    QCOMPARE(again.seek, 1024u);
    QVERIFY(rig.Run(1));
    QCOMPARE(ReadFile(rig.Mirror("/dbsett/r")), Content(1300, 2));

    QVERIFY(rig.exchange.PutToKey("dbsett", pcFile, false));
    rig.wire.Pump(rig.key, rig.exchange, 1);
    rig.wire.waiting.clear();   // the second part is lost
    rig.Tick(11);
    again = KeyPacket::FromBytes(rig.wire.sent.last());
    QCOMPARE(int(again.op), 2);
    QCOMPARE(again.seek, 512u);
    QCOMPARE(again.data, Content(1300, 3).mid(512, 512));
    QVERIFY(rig.Run(1));
    QCOMPARE(rig.key.files.value("/dbsett/w"), Content(1300, 3));
}

void tst_files::oneTransferAtATime()
{
    Rig rig;
    for (const char* name : {"a", "b", "c"})
        QVERIFY(WriteFile(rig.temp.path() + "/pc/" + name, Content(1000, name[0])));
    for (const char* name : {"a", "b", "c"})
        QVERIFY(rig.exchange.PutToKey("templates", rig.temp.path() + "/pc/" + name, true));
    QCOMPARE(rig.wire.sent.size(), 1);   // the others wait in the list
    QCOMPARE(rig.exchange.PendingCount(), 3);
    QCOMPARE(rig.exchange.ActiveCount(), 1);
    QVERIFY(rig.Run(1));
    for (const char* name : {"a", "b", "c"})
        QCOMPARE(rig.key.files.value(QStringLiteral("/templates/") + name), Content(1000, name[0]));
}

void tst_files::aRefusedFileDoesNotHoldTheOthers()
{
    Rig rig;
    LogCapture log;
    for (int i = 0; i < 5; ++i)
        rig.key.AddFile(QStringLiteral("/dbsett/r%1").arg(i), Content(800, i));
    rig.key.rawListings["/dbsett"] = "ghost\nr0\nr1\nr2\nr3\nr4\n";   // the key cannot read "ghost"
    QVERIFY(rig.exchange.GetFromKey("dbsett", "*"));
    rig.Run(10);

    for (int i = 0; i < 5; ++i)
        QCOMPARE(ReadFile(rig.Mirror(QStringLiteral("/dbsett/r%1").arg(i))), Content(800, i));
    QCOMPARE(rig.exchange.PendingCount(), 1);   // still asked for, after each silence
    QCOMPARE(rig.exchange.PendingAt(0)->keyPath, QStringLiteral("/dbsett/ghost"));
    QVERIFY(log.Count("CMD_READ_WRITE_FILE: READ Filename:/dbsett/ghost ERROR") > 1);
    QCOMPARE(rig.gotDir.size(), 0);   // the directory is not complete without it
}

// A key that lists names it then refuses to read, however many: each is asked for a few
// times, then given up, so the directory completes and the exchange falls quiet.
void tst_files::filesTheKeyKeepsRefusingAreGivenUp()
{
    Rig rig;
    LogCapture log;
    rig.key.AddFile("/dbsett/r0", Content(800, 0));
    QByteArray listing = "r0\n";
    for (int i = 0; i < 300; ++i)
        listing += "ghost" + QByteArray::number(i) + '\n';
    rig.key.rawListings["/dbsett"] = listing;
    QVERIFY(rig.exchange.GetFromKey("dbsett", "*"));
    QVERIFY(rig.Run(600));

    QCOMPARE(ReadFile(rig.Mirror("/dbsett/r0")), Content(800, 0));
    QCOMPARE(rig.gotDir.size(), 1);
    QCOMPARE(log.Count("*** ERROR *** FILE EXCHANGE GAVE UP:/dbsett/ghost"), 300);
    QCOMPARE(log.Count("CMD_READ_WRITE_FILE: READ Filename:/dbsett/ghost7 ERROR"),
             cFileExchange::GIVE_UP_FAILURES);
    rig.Tick(1);
    QVERIFY(!rig.exchange.IsBusy());
}

void tst_files::silenceMakesBusyAndResends()
{
    Rig rig;
    LogCapture log;
    QSignalSpy busy(&rig.exchange, &cFileExchange::busyChanged);
    rig.key.AddFile("/dbsett/a", Content(700, 1));
    QVERIFY(rig.exchange.GetFromKey("dbsett", "a"));
    rig.wire.waiting.clear();   // the request is lost

    rig.Tick(3);
    QVERIFY(!rig.exchange.IsBusy());
    rig.Tick(1);
    QVERIFY(rig.exchange.IsBusy());
    QCOMPARE(busy.size(), 1);
    rig.Tick(6);
    QCOMPARE(rig.wire.sent.size(), 1);
    rig.Tick(1);   // the eleventh silent tick
    QCOMPARE(rig.wire.sent.size(), 2);
    QVERIFY(log.Has("REPEAT File_ReadWriteDir: FA_READ Dir=/dbsett File=a"));
    QCOMPARE(rig.exchange.PendingAt(0)->retries, 1);

    // From the fifth re-send on, each one is logged as a bad connection.
    rig.Tick(11 * 3);
    QVERIFY(!log.Has("FilesBadConnectNotification"));
    rig.Tick(11);
    QCOMPARE(log.Count("FilesBadConnectNotification"), 1);
    rig.Tick(11);
    QCOMPARE(log.Count("FilesBadConnectNotification"), 2);
    QCOMPARE(rig.exchange.PendingCount(), 1);   // never dropped
    const int sent = rig.wire.sent.size();

    // Any file packet restarts the silence count.
    rig.wire.waiting.clear();
    rig.Tick(10);
    KeyPacket unknown;
    unknown.op = 9;
    rig.exchange.ReceiveFilePacket(Wire::Buffer(unknown.ToBytes()));
    rig.Tick(10);
    QCOMPARE(rig.wire.sent.size(), sent);
    rig.Tick(1);
    QCOMPARE(rig.wire.sent.size(), sent + 1);

    QVERIFY(rig.Run(1));
    rig.Tick(1);
    QVERIFY(!rig.exchange.IsBusy());
    QCOMPARE(busy.last().at(0).toBool(), false);
    QCOMPARE(ReadFile(rig.Mirror("/dbsett/a")), Content(700, 1));
}

// Once the link has measured its round trips, a request the key left unanswered (and the
// transmit queue no longer works on) is sent again after the learned time-out, doubled
// for every repeat, up to the 2-second contract; without a measurement, or while a write
// is under way, after about 2.2 s as before. The ticks between re-sends show it.
void tst_files::resendFollowsTheLearnedTimeOut_data()
{
    QTest::addColumn<int>("learnedMs");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QList<int>>("gaps");
    QTest::newRow("nothing measured") << 0 << false << QList<int>{11, 11, 11};
    QTest::newRow("150 ms learned") << 150 << false << QList<int>{1, 2, 3, 6, 10, 10};
    QTest::newRow("400 ms learned") << 400 << false << QList<int>{2, 4, 8, 10};
    QTest::newRow("a write under way") << 150 << true << QList<int>{11, 11};
}

void tst_files::resendFollowsTheLearnedTimeOut()
{
    QFETCH(int, learnedMs);
    QFETCH(bool, write);
    QFETCH(QList<int>, gaps);
    Rig rig;
    bool linkBusy = false;
    rig.exchange.SetLinkBusyFunction([&] { return linkBusy; });
    rig.exchange.SetReplyTimeoutFunction([&] { return learnedMs; });
    rig.key.AddFile("/dbsett/a", Content(700, 1));
    const QString pcFile = rig.temp.path() + "/pc/w";
    QVERIFY(WriteFile(pcFile, Content(700, 2)));
    QVERIFY(write ? rig.exchange.PutToKey("dbsett", pcFile, false) : rig.exchange.GetFromKey("dbsett", "a"));
    rig.wire.waiting.clear();   // lost, and every copy after it

    QList<int> seen;
    int ticks = 0;
    while (seen.size() < gaps.size() && ticks < 100) {
        const int sent = rig.wire.sent.size();
        rig.Tick(1);
        ++ticks;
        if (rig.wire.sent.size() > sent) {
            seen.append(ticks);
            ticks = 0;
        }
    }
    QCOMPARE(seen, gaps);

    // While the transmit queue still works on a request, nothing is repeated; an answer
    // starts the doubling over.
    linkBusy = true;
    const int sent = rig.wire.sent.size();
    rig.Tick(30);
    QCOMPARE(rig.wire.sent.size(), sent);
    linkBusy = false;
    rig.Tick(1);
    QCOMPARE(rig.wire.sent.size(), sent + 1);
    QVERIFY(rig.Run(1));
    QCOMPARE(rig.exchange.ResendAfterTicks(), quint32(learnedMs > 0 ? (learnedMs + 199) / 200 : 11));
}

// A key that ends a write before its last block (a status other than 255 while blocks
// remain) has not taken the file: the write fails, is tried again within the bound of
// other failures, then given up and reported as not written; the user may move on.
void tst_files::writeTheKeyEndsEarlyFailsAndIsGivenUp()
{
    Rig rig;
    LogCapture log;
    QSignalSpy busy(&rig.exchange, &cFileExchange::busyChanged);
    rig.key.endWritesAt = 512;
    const QString pcFile = rig.temp.path() + "/pc/w";
    QVERIFY(WriteFile(pcFile, Content(1600, 4)));
    QVERIFY(rig.exchange.PutToKey("dbsett", pcFile, false));
    QVERIFY(rig.Run(600));

    QCOMPARE(log.Count("CMD_READ_WRITE_FILE: WRITE Filename:/dbsett/w ENDED EARLY"),
             cFileExchange::GIVE_UP_FAILURES);
    QCOMPARE(log.Count("*** ERROR *** FILE EXCHANGE GAVE UP:/dbsett/w"), 1);
    QVERIFY(!log.Has("CMD_READ_WRITE_FILE: WRITE Filename:/dbsett/w FINISH"));
    QStringList lines;
    for (const QList<QVariant>& signal : rig.status)
        lines << signal.at(0).toString();
    QVERIFY2(lines.contains("File not written ../dbsett/w"), qPrintable(lines.join('|')));
    QVERIFY(!lines.contains("Put file ../dbsett/w"));
    QCOMPARE(rig.putFile.size(), 0);
    rig.Tick(1);
    QVERIFY(!rig.exchange.IsBusy());
    QVERIFY(busy.isEmpty() || !busy.last().at(0).toBool());
}

// A remembered directory completes when no pending entry of any kind belongs to it: a
// single-file read of that directory (no group of its own) that the key refused at first
// holds the completion until it has arrived.
void tst_files::directoryCompletesOnlyWithNothingOfItPending()
{
    Rig rig;
    for (int i = 0; i < 3; ++i)
        rig.key.AddFile(QStringLiteral("/dbsett/r%1").arg(i), Content(600, i));
    bool singleArrivedFirst = false;
    QObject::connect(&rig.exchange, &cFileExchange::files_got_dir, [&] {
        singleArrivedFirst = QFile::exists(rig.Mirror("/dbsett/x"));
    });
    QVERIFY(rig.exchange.GetFromKey("dbsett", "*"));
    QVERIFY(rig.exchange.GetFromKey("dbsett", "x"));   // not on the key yet: refused
    rig.wire.Pump(rig.key, rig.exchange);
    QCOMPARE(rig.exchange.PendingCount(), 1);          // the listed files have arrived
    QCOMPARE(rig.gotDir.size(), 0);

    rig.key.AddFile("/dbsett/x", Content(900, 9));
    QVERIFY(rig.Run(10));
    QCOMPARE(rig.gotDir.size(), 1);
    QVERIFY(singleArrivedFirst);
    QCOMPARE(ReadFile(rig.Mirror("/dbsett/x")), Content(900, 9));
}

void tst_files::lostListingIsAskedAgain()
{
    Rig rig;
    rig.key.AddFile("/dbsett/a", "a");
    QVERIFY(rig.exchange.GetFromKey("dbsett", "*"));
    rig.wire.waiting.clear();   // the listing request is lost
    QCOMPARE(rig.exchange.PendingCount(), 0);
    rig.Tick(11);
    QCOMPARE(rig.wire.sent.size(), 2);
    QCOMPARE(int(KeyPacket::FromBytes(rig.wire.sent[1]).op), 77);
    QVERIFY(rig.Run(1));
    QCOMPARE(ReadFile(rig.Mirror("/dbsett/a")), QByteArray("a"));
    QCOMPARE(rig.gotDir.size(), 1);
}

void tst_files::emptyDirectoryCompletesAtOnce()
{
    Rig rig;
    rig.key.directories.insert("/dbsett");
    rig.key.directories.insert("/dbsett/only_a_folder");
    QVERIFY(WriteFile(rig.Mirror("/dbsett/old"), "old"));
    rig.exchange.BeginConnection();
    QVERIFY(rig.exchange.GetFromKey("dbsett", "*"));
    rig.wire.Pump(rig.key, rig.exchange);

    QCOMPARE(rig.gotDir.size(), 1);
    QCOMPARE(Directories(rig.gotDir, 0), QStringList{"/dbsett"});
    QVERIFY(rig.exchange.ListedDirectories().isEmpty());
    QVERIFY(QDir(rig.Mirror("/dbsett")).entryList(QDir::Files).isEmpty());
    QVERIFY(!rig.exchange.IsProgressVisible());
    QVERIFY(rig.Idle());
}

void tst_files::listingQueuesFilesOnly()
{
    Rig rig;
    LogCapture log;
    rig.key.AddFile("/templates/first", "1");
    rig.key.AddFile("/templates/second", "2");
    rig.key.rawListings["/templates"] = QByteArray("first\nsub\rsecond\n");
    QVERIFY(rig.exchange.GetFromKey("templates", "*"));
    rig.wire.Pump(rig.key, rig.exchange);

    QStringList reads;
    for (const KeyPacket& p : rig.Sent()) {
        if (p.op == 1 && p.seek == 0)
            reads << QString::fromUtf8(p.name);
    }
    QCOMPARE(reads, (QStringList{"/templates/first", "/templates/second"}));
    QVERIFY(log.Has("DIR=sub"));
    QVERIFY(log.Has("FILE=first"));
    QVERIFY(!QFileInfo::exists(rig.Mirror("/templates/sub")));
    QCOMPARE(rig.gotDir.size(), 1);
}

void tst_files::hostileNames_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("listed ..") << "listing" << QByteArray("..");
    QTest::newRow("listed ../x") << "listing" << QByteArray("../outside.txt");
    QTest::newRow("listed backslash") << "listing" << QByteArray("..\\..\\outside.txt");
    QTest::newRow("listed empty") << "listing" << QByteArray("");
    QTest::newRow("listed drive") << "listing" << QByteArray("C:outside.txt");
    QTest::newRow("listed dots and blank") << "listing" << QByteArray(".. ");
    QTest::newRow("listed device") << "listing" << QByteArray("COM1");
    QTest::newRow("listed device with extension") << "listing" << QByteArray("nul.txt");
    QTest::newRow("answer ../") << "answer" << QByteArray("/../outside.txt");
    QTest::newRow("answer deep ../") << "answer" << QByteArray("/dbsett/../../outside.txt");
    QTest::newRow("answer absolute") << "answer" << QByteArray("//tmp/outside.txt");
    QTest::newRow("answer backslash") << "answer" << QByteArray("/dbsett\\..\\..\\outside.txt");
    QTest::newRow("answer empty component") << "answer" << QByteArray("/dbsett//outside.txt");
    QTest::newRow("answer not utf-8") << "answer" << QByteArray("/dbsett/\xff\xfe");
    QTest::newRow("listing answer ../") << "listing answer" << QByteArray("/..");
    QTest::newRow("notified dir ..") << "dirname" << QByteArray("..");
    QTest::newRow("notified dir absolute") << "dirname" << QByteArray("/settings");
    QTest::newRow("notified dir backslash") << "dirname" << QByteArray("..\\settings");
    QTest::newRow("notified dir empty component") << "dirname" << QByteArray("dbsett//");
    QTest::newRow("notified dir empty") << "dirname" << QByteArray("");
    QTest::newRow("notified file ../") << "filename" << QByteArray("../../settings/keep.json");
    QTest::newRow("notified file ..") << "filename" << QByteArray("..");
    QTest::newRow("page dir ..") << "page" << QByteArray("..");
    QTest::newRow("page dir ../..") << "page" << QByteArray("dbsett/../..");
}

void tst_files::hostileNames()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, name);
    Rig rig;
    LogCapture log;
    // Files outside download/ that nothing may touch, and a mirror that may be changed.
    QVERIFY(WriteFile(rig.temp.path() + "/outside.txt", "outside"));
    QVERIFY(WriteFile(rig.app + "/outside.txt", "app"));
    QVERIFY(WriteFile(rig.app + "/settings/keep.json", "{}"));
    QVERIFY(WriteFile(rig.Mirror("/dbsett/r1"), "mirror"));
    const QMap<QString, QByteArray> before = Tree(rig.temp.path(), rig.app + "/download");
    rig.key.AddFile("/dbsett/r1", Content(1200, 1));
    cFileSystemNotification notifications(&rig.exchange);

    const QString text = QString::fromUtf8(name);
    if (kind == "listing") {
        rig.key.rawListings["/dbsett"] = name + "\nr1\n";
        QVERIFY(rig.exchange.GetFromKey("dbsett", "*"));
    } else if (kind == "answer") {
        rig.key.forgedName = name;
        QVERIFY(rig.exchange.GetFromKey("dbsett", "r1"));
    } else if (kind == "listing answer") {
        rig.key.forgedName = name;
        QVERIFY(rig.exchange.GetFromKey("dbsett", "*"));
    } else if (kind == "dirname") {
        for (int changeType : {1, 2, 5, 6, 9})
            notifications.Handle(text, "keep.json", changeType);
    } else if (kind == "filename") {
        for (int changeType : {1, 2, 9})
            notifications.Handle("dbsett", text, changeType);
    } else {
        QVERIFY(!rig.exchange.GetFromKey(text, "*"));
        QVERIFY(!rig.exchange.GetFromKey("dbsett", text));
        QVERIFY(!rig.exchange.PutToKey(text, rig.app + "/outside.txt", true));
    }
    rig.Run(3);

    QCOMPARE(Tree(rig.temp.path(), rig.app + "/download"), before);
    QVERIFY(log.Has("*** ERROR ***"));
    for (const KeyPacket& p : rig.Sent())
        QVERIFY2(!p.name.contains(".."), p.name.constData());
    if (kind == "listing")   // the good name of the same listing still arrives
        QCOMPARE(ReadFile(rig.Mirror("/dbsett/r1")), Content(1200, 1));
}

void tst_files::strayShortAndUnknownPackets()
{
    Rig rig;
    LogCapture log;
    rig.key.AddFile("/dbsett/a", Content(900, 4));
    QVERIFY(rig.exchange.GetFromKey("dbsett", "a"));
    rig.wire.waiting.clear();

    // An answer for a file nobody asked for writes nothing.
    KeyPacket stray;
    stray.name = "/dbsett/b";
    stray.op = 1;
    stray.status = 0;
    stray.data = "bbb";
    stray.length = 3;
    rig.exchange.ReceiveFilePacket(Wire::Buffer(stray.ToBytes()));
    QVERIFY(!QFileInfo::exists(rig.Mirror("/dbsett/b")));

    // A part shorter than its declared length is not taken.
    KeyPacket part;
    part.name = "/dbsett/a";
    part.op = 1;
    part.status = 255;
    part.data = Content(512, 4);
    part.length = 512;
    rig.exchange.ReceiveFilePacket(Wire::Buffer(part.ToBytes().left(140 + 300)));
    QVERIFY(!QFileInfo::exists(rig.Mirror("/dbsett/a")));
    QVERIFY(log.Has("*** ERROR *** CMD_READ_WRITE_FILE SHORT PACKET:/dbsett/a"));
    QCOMPARE(rig.wire.sent.size(), 1);

    // An unknown operation is only logged, and acknowledged like every file packet.
    log.Lines().clear();
    KeyPacket unknown;
    unknown.name = "/dbsett/a";
    unknown.op = 5;
    rig.exchange.ReceiveFilePacket(Wire::Buffer(unknown.ToBytes()));
    QCOMPARE(log.Lines(), QStringList{"*** ERROR *** CMD_READ_WRITE_FILE UNKNOWN COMMAND"});
    QCOMPARE(rig.wire.acknowledged, 3);

    // The key's error status leaves the entry pending for the next attempt.
    KeyPacket error = part;
    error.status = 2;
    error.length = 0;
    error.data.clear();
    rig.exchange.ReceiveFilePacket(Wire::Buffer(error.ToBytes()));
    QVERIFY(log.Has("CMD_READ_WRITE_FILE: READ Filename:/dbsett/a ERROR"));
    QCOMPARE(rig.exchange.PendingCount(), 1);
    QVERIFY(rig.Run());
    QCOMPARE(ReadFile(rig.Mirror("/dbsett/a")), Content(900, 4));
}

void tst_files::notificationTable_data()
{
    QTest::addColumn<int>("changeType");
    QTest::addColumn<QString>("request");      // the name of the request sent, op in front
    QTest::addColumn<bool>("fileDeleted");
    QTest::addColumn<bool>("allDeleted");
    QTest::addColumn<QString>("logLine");
    const QString read = "1 /dbsett/r2";
    const QString list = "77 /dbsett";
    const QString none;
    const QString logged = "Notification FE_FileSystem_Status: ";
    for (int t : {1, 3, 4, 14})
        QTest::addRow("fetch file %d", t) << t << read << false << false << QString();
    QTest::addRow("file deleted") << 2 << none << true << false << QString();
    for (int t : {5, 13})
        QTest::addRow("fetch directory %d", t) << t << list << true << true << QString();
    QTest::addRow("all deleted") << 6 << none << true << true << QString("JSON_CHNG_TYPE_ALL_RECORDS_DELETED");
    for (int t : {7, 8, 11, 12})
        QTest::addRow("log only %d", t) << t << none << false << false << logged + QString::number(t);
    for (int t : {9, 10})
        QTest::addRow("fetch and log %d", t) << t << read << false << false << logged + QString::number(t);
    for (int t : {0, 15, 255})
        QTest::addRow("ignored %d", t) << t << none << false << false << QString();
}

void tst_files::notificationTable()
{
    QFETCH(int, changeType);
    QFETCH(QString, request);
    QFETCH(bool, fileDeleted);
    QFETCH(bool, allDeleted);
    QFETCH(QString, logLine);
    Rig rig;
    LogCapture log;
    cFileSystemNotification notifications(&rig.exchange);
    QSignalSpy rebuilt(&notifications, &cFileSystemNotification::mirrorFilesDeleted);
    QVERIFY(WriteFile(rig.Mirror("/dbsett/r1"), "r1"));
    QVERIFY(WriteFile(rig.Mirror("/dbsett/r2"), "r2"));

    cJsonReply reply;
    reply.functionName = "FE_FileSystem_Status";
    reply.object = QJsonObject{{"function_name", "FE_FileSystem_Status"},
                               {"dirname", "dbsett"},
                               {"filename", "r2"},
                               {"changetype", changeType}};
    notifications.HandleReply(reply);

    QStringList sent;
    for (const KeyPacket& p : rig.Sent())
        sent << QString::number(p.op) + ' ' + QString::fromUtf8(p.name);
    QCOMPARE(sent, request.isEmpty() ? QStringList() : QStringList{request});
    QCOMPARE(!QFile::exists(rig.Mirror("/dbsett/r2")), fileDeleted);
    QCOMPARE(!QFile::exists(rig.Mirror("/dbsett/r1")), allDeleted);
    const bool deletes = changeType == 2 || changeType == 6;
    QCOMPARE(rebuilt.size(), deletes ? 1 : 0);
    if (deletes)
        QCOMPARE(rebuilt.first().at(0).toString(), QStringLiteral("dbsett"));
    if (!logLine.isEmpty())
        QCOMPARE(log.Count(logLine), 1);
    QVERIFY(!log.Has("Notification FE_FileSystem_Status: ") || logLine.startsWith("Notification"));
}

void tst_files::keyLogOpensWhenArrived()
{
    Rig rig;
    QSignalSpy open(&rig.exchange, &cFileExchange::openLogFile);
    rig.key.AddFile("/log/log.txt", Content(2000, 7));
    QVERIFY(WriteFile(rig.Mirror("/log/log.txt"), Content(4000, 1)));
    QVERIFY(rig.exchange.FetchKeyLog());
    QCOMPARE(open.size(), 0);
    QVERIFY(rig.Run(1));
    QCOMPARE(open.size(), 1);
    QCOMPARE(open.first().at(0).toString(), rig.Mirror("/log/log.txt"));
    QCOMPARE(ReadFile(rig.Mirror("/log/log.txt")), Content(2000, 7));

    // A log fetched for the mirror alone is not shown.
    QVERIFY(rig.exchange.GetFromKey("log", "log.txt"));
    QVERIFY(rig.Run(1));
    QCOMPARE(open.size(), 1);
}

void tst_files::notifyFlagEvents()
{
    Rig rig;
    QSignalSpy open(&rig.exchange, &cFileExchange::openLogFile);
    rig.key.answerFlag = FilePacket::FLAG_NOTIFY;
    rig.key.AddFile("/templates/FioTypes", Content(700, 1));
    rig.key.AddFile("/log/log.txt", "log");
    QVERIFY(WriteFile(rig.temp.path() + "/pc/WheelTypes", Content(900, 2)));

    QVERIFY(rig.exchange.GetFromKey("templates", "FioTypes"));
    QVERIFY(rig.exchange.GetFromKey("log", "log.txt"));
    QVERIFY(rig.exchange.PutToKey("templates", rig.temp.path() + "/pc/WheelTypes", false));
    QVERIFY(rig.Run(1));

    QStringList gotFiles;
    for (const QList<QVariant>& event : rig.gotFile)
        gotFiles << event.at(0).toStringList().join('/');
    gotFiles.sort();
    QCOMPARE(gotFiles, (QStringList{"log/log.txt", "templates/FioTypes"}));
    QCOMPARE(open.size(), 1);
    QCOMPARE(rig.putFile.size(), 1);
    QCOMPARE(rig.putFile.first().at(0).toStringList(), (QStringList{"templates", "WheelTypes"}));
    QCOMPARE(rig.key.files.value("/templates/WheelTypes"), Content(900, 2));
}

void tst_files::unreadablePcFileSendsNothing()
{
    Rig rig;
    QVERIFY(!rig.exchange.PutToKey("dbsett", rig.temp.path() + "/no such file", true));
    QVERIFY(!rig.exchange.RequestFileWrite("/dbsett", rig.temp.path(), "/dbsett", 0));   // a folder
    QCOMPARE(rig.wire.sent.size(), 0);
    QCOMPARE(rig.exchange.PendingCount(), 0);
}

QTEST_GUILESS_MAIN(tst_files)
#include "tst_files.moc"
