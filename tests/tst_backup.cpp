/*
 * Exercises the backup and restore jobs against a simulated key. The jobs queue file packets
 * through a cFileExchange whose send callback hands each encoded request to an in-memory key,
 * which answers reads, writes and directory listings one block at a time and feeds each answer
 * back into the exchange. cMiniKey holds the key's files and every request it saw, but answers
 * nothing until Run is called, so a test can check what a job queued before anything moves. cRig
 * ties one exchange, one key and one cBackupRestore to a scratch application folder, whose
 * download subfolder is the local mirror the jobs copy from and fetch into, and it records JSON
 * requests instead of sending them. Each test builds its own rig, starts a job, drives the
 * transfer with Run, then compares the key's files, the mirror and the counts of requests and
 * signals.
 */
#include "app/cAppDirectory.h"
#include "link/RxDataBuffer.h"
#include "protocol/FilePacket.h"
#include "protocol/cFileExchange.h"
#include "protocol/cJsonCalls.h"
#include "records/cBackupRestore.h"
#include "records/cDefaultTemplates.h"
#include "records/cRecordFile.h"
#include "records/cTemplates.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

QByteArray ReadBytes(const QString& aPath)
{
    // A file that cannot be opened yields a marker that matches no expected content, so a missing
    // file fails the comparison instead of passing as empty.
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool WriteBytes(const QString& aPath, const QByteArray& aBytes)
{
    // Parent folders are created first, so a test can write deep mirror paths such as
    // download/dbsett/<name> in one call.
    QDir().mkpath(QFileInfo(aPath).path());
    QFile file(aPath);
    // Counts as a success only when every byte was written; a short write returns false and fails
    // the QVERIFY around the call.
    return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size();
}

// A record with aCount measured entries and the fields the key fills while measuring.
cRecordFile Record(const QString& aOperationNumber, int aCount)
{
    cRecordFile record;
    // The numeric arguments only make the header well formed; the tests check the header bytes as
    // built, never these values one by one.
    record.iHeader = RecordHeader::NewRecord(aOperationNumber, 2, 1, 3, 7);
    record.iHeader.SetParameter(eRecordParameter::LowMoment, 120.5);
    record.iHeader.SetParameter(eRecordParameter::HighMoment, 140.25);
    record.iHeader.SetParameter(eRecordParameter::BoltCount, 24);
    record.iHeader.iMeasuredCount = quint16(aCount);
    // A record with no entries keeps these fields at their defaults, which is how the clearing
    // test tells a record the key has filled from a fresh one.
    if (aCount > 0) {
        record.iHeader.SetProductNumber(QStringLiteral("PN-4711"));
        for (int i = 0; i < RecordHeader::RESERVED_38_WIDTH; ++i)
            record.iHeader.iReserved38[std::size_t(i)] = quint8(0xA0 + i);
        record.iHeader.iReserved84.fill(0x5A);
    }
    for (int i = 0; i < aCount; ++i) {
        MeasureEntry entry;
        // Each entry's moment and angle depend on its index, so blocks that arrive out of order or
        // are lost change the bytes the tests compare.
        entry.iMoment = 130.0f + float(i);
        entry.iAngle = float(i * 3);
        entry.iYear = 24;
        entry.iMonth = 5;
        // The day wraps within 1..28: entry 29 gets day 1 + 29 % 28 = 2, so any count gives a
        // valid date.
        entry.iDay = quint8(1 + i % 28);
        record.iEntries.append(entry);
    }
    return record;
}

// The key's side of the file transfer: an in-memory file system that answers every
// request with one block, as the key does. Requests are carried one at a time.
class cMiniKey
{
public:
    // The map is ordered by path, so FilesIn returns names sorted, whatever order they were
    // written in.
    QMap<QString, QByteArray> iFiles;       // key path -> content
    QList<FilePacket> iRequests;            // every request, in order
    // Raw payloads sent but not yet answered, first in first out; the tests read an empty list as
    // proof that a job queued nothing.
    QList<QByteArray> iWaiting;
    // Called with each request as the application sends it.
    std::function<void(const FilePacket&)> iOnRequest;

    bool Send(const QByteArray& aPayload)
    {
        QByteArray bytes = aPayload;
        // The exchange may send a payload shorter than a full packet; padding with zeros lets
        // Decode read FilePacket::SIZE bytes.
        bytes.append(QByteArray(FilePacket::SIZE - bytes.size(), '\0'));
        const FilePacket request = FilePacket::Decode(reinterpret_cast<const quint8*>(bytes.constData()));
        iRequests.append(request);
        if (iOnRequest)
            iOnRequest(request);
        iWaiting.append(aPayload);
        // Sending always succeeds here, so a job never sees a link failure from this key.
        return true;
    }

    // Carries requests and answers until the link is quiet.
    void Run(cFileExchange& aExchange)
    {
        // Delivering an answer can make the exchange send its next request, which lands at the
        // back of iWaiting, so the loop runs until the whole conversation is done; the guard ends
        // a conversation that never settles.
        for (int guard = 0; !iWaiting.isEmpty() && guard < 100000; ++guard) {
            QByteArray bytes = iWaiting.takeFirst();
            // The stored payload is padded and decoded again, so Run answers from the same bytes
            // Send recorded.
            bytes.append(QByteArray(FilePacket::SIZE - bytes.size(), '\0'));
            const FilePacket request = FilePacket::Decode(reinterpret_cast<const quint8*>(bytes.constData()));
            Deliver(aExchange, Answer(request));
        }
    }

    int Count(quint8 aOp, const QString& aKeyPath) const
    {
        int count = 0;
        for (const FilePacket& request : iRequests) {
            QString path;
            // A request counts only when its name decodes and matches the path exactly, so a
            // request for "/dbsett" does not count toward "/dbsett/A".
            count += request.op == aOp && request.Name(path) && path == aKeyPath ? 1 : 0;
        }
        return count;
    }

    QStringList FilesIn(const QString& aKeyDirectory) const
    {
        QStringList names;
        for (auto it = iFiles.cbegin(); it != iFiles.cend(); ++it) {
            // The trailing slash keeps "/dbsett" from matching "/dbsettX/..."; the remainder can
            // still hold a slash when files lie deeper.
            if (it.key().startsWith(aKeyDirectory + '/'))
                names.append(it.key().mid(aKeyDirectory.size() + 1));
        }
        return names;
    }

private:
    FilePacket Answer(const FilePacket& aRequest)
    {
        // The answer starts as a copy of the request, keeping its op, name and seek, and only the
        // data, length and status are set below.
        FilePacket answer = aRequest;
        answer.data.clear();
        answer.length = 0;
        QString path;
        aRequest.Name(path);
        switch (aRequest.op) {
        case FilePacket::FA_READ:
            if (!iFiles.contains(path)) {
                // Reading a file the key does not hold is answered with an error status and no
                // data.
                answer.status = FilePacket::STATUS_ERROR;
                break;
            }
            // One block of at most DATA_SIZE bytes is cut from the seek offset: for a file of
            // DATA_SIZE + 1 bytes, seek 0 gets DATA_SIZE bytes and MORE, and seek DATA_SIZE gets
            // the last byte and LAST.
            answer.data = iFiles[path].mid(int(aRequest.seek), FilePacket::DATA_SIZE);
            answer.length = quint32(answer.data.size());
            // MORE is given only while bytes remain after this block; an empty file gets no data
            // and LAST at once, since 0 < 0 is false.
            answer.status = aRequest.seek + answer.length < quint32(iFiles[path].size()) ? FilePacket::STATUS_MORE
                                                                                          : FilePacket::STATUS_LAST;
            break;
        case FilePacket::FA_WRITE: {
            QByteArray& content = iFiles[path];
            // A write at offset 0 starts the file afresh, so writing a file twice replaces it
            // instead of appending.
            if (aRequest.seek == 0)
                content.clear();
            content.append(aRequest.data.left(int(aRequest.length)));
            const bool more = aRequest.status == FilePacket::STATUS_MORE;
            answer.status = aRequest.status;
            // On MORE the answer's seek moves past the bytes just taken, which tells the exchange
            // where the next block starts; the last block leaves the seek where it was.
            answer.seek = more ? aRequest.seek + aRequest.length : aRequest.seek;
            break;
        }
        case FilePacket::FA_READ_DIR: {
            QByteArray listing;
            // Each name is followed by the listing's end marker, so an empty directory gives an
            // empty listing.
            for (const QString& name : FilesIn(path))
                listing += name.toUtf8() + FilePacket::LISTING_FILE_END;
            answer.data = listing;   // the tests keep listings within one part
            answer.length = quint32(listing.size());
            answer.seek = 0;
            answer.status = FilePacket::STATUS_LAST;
            break;
        }
        default:
            // Any other op is echoed back with no data and the request's own status.
            break;
        }
        return answer;
    }

    static void Deliver(cFileExchange& aExchange, const FilePacket& aAnswer)
    {
        const QByteArray payload = aAnswer.Encode();
        RxDataBuffer buffer;
        // A file packet is the link header followed by the encoded answer; byte 1 is set to zero
        // and the copy starts at HEADER_SIZE, after the header.
        buffer.data[0] = Packet::TYPE_FILE;
        buffer.data[1] = 0;
        std::copy(payload.begin(), payload.end(), buffer.data.begin() + Packet::HEADER_SIZE);
        buffer.length = Packet::HEADER_SIZE + payload.size();
        buffer.linkName = QStringLiteral("USB");
        // The answer reaches the exchange at once, on the same call stack, so its reaction, such
        // as a next request, happens inside Run.
        aExchange.ReceiveFilePacket(buffer);
    }
};

// The application's side: the exchange on a mini key and the jobs under test.
struct cRig
{
    // Member order matters, since members are built in declaration order: iTemp must exist before
    // iApp uses its path, iKey before the exchange that sends into it, and the exchange before
    // iJobs and the spy that take its address.
    QTemporaryDir iTemp;
    QString iApp;
    cMiniKey iKey;
    cFileExchange iExchange;
    // Each JSON request the jobs send, with the no-reply value passed alongside it.
    QList<QPair<QByteArray, quint32>> iJsonSent;
    cBackupRestore iJobs;
    // Counts files_got_dir emissions, which the tests use to check that a directory comes back
    // exactly once after an upload.
    QSignalSpy iGotDir;

    cRig()
        : iApp(iTemp.path() + "/app")
        , iExchange([this](const QByteArray& aPayload) { return iKey.Send(aPayload); }, nullptr)
        , iJobs(&iExchange,
                [this](const QByteArray& aRequest, quint32 aNoReply) {
                    // The JSON sender only records and reports success; nothing reaches the key,
                    // so tests inspect iJsonSent directly.
                    iJsonSent.append({aRequest, aNoReply});
                    return true;
                })
        , iGotDir(&iExchange, &cFileExchange::files_got_dir)
    {
        QDir().mkpath(iApp);
        // Every rig points the application directory at its own scratch folder, so the jobs'
        // mirror paths resolve under iApp.
        cAppDirectory::SetPath(iApp);
    }
    // The path is cleared again so that no later test or rig inherits a folder that has been
    // deleted.
    ~cRig() { cAppDirectory::SetPath(QString()); }

    // The local mirror of a key directory, where fetched files land and from which records are
    // cleared and saved.
    QString Mirror(const QString& aDirectory) const { return iApp + "/download/" + aDirectory; }
    QString Folder(const QString& aName) const
    {
        const QString path = iTemp.path() + "/" + aName;
        QDir().mkpath(path);
        return path;
    }
    // Carries all queued requests and answers until the exchange stops sending.
    void Run() { iKey.Run(iExchange); }
};

} // namespace

class tst_backup : public QObject
{
    Q_OBJECT

private slots:
    void uploadRecordsWritesEveryFileAndFetchesDbsettOnce()
    {
        cRig rig;
        const QString folder = rig.Folder("backup");
        QMap<QString, QByteArray> records;
        for (int i = 0; i < 3; ++i) {
            // 0, 20 and 40 entries: one, two and three blocks on the wire.
            const cRecordFile record = Record(QStringLiteral("OP%1").arg(i), i * 20);
            const QString name = cRecordFile::FileName(record.iHeader);
            records[name] = record.ToBytes();
            QVERIFY(WriteBytes(folder + "/" + name, records[name]));
        }
        // A subfolder and the file inside it must not be uploaded; only the plain files at the top
        // level count.
        QDir(folder).mkdir("subfolder");
        QVERIFY(WriteBytes(folder + "/subfolder/not-sent", "x"));

        const cBackupRestore::SendResult result = rig.iJobs.UploadRecords(folder);
        QVERIFY(result.AllSent());
        // records.keys() comes sorted from the map, so this also checks that files are sent in
        // name order.
        QCOMPARE(result.iSent, QStringList(records.keys()));
        rig.Run();

        // After Run the key's dbsett holds exactly the three records, none of the subfolder's
        // content.
        QCOMPARE(rig.iKey.FilesIn("/dbsett"), QStringList(records.keys()));
        for (const QString& name : records.keys()) {
            QCOMPARE(rig.iKey.iFiles.value("/dbsett/" + name), records[name]);
            QCOMPARE(ReadBytes(rig.Mirror("dbsett/") + name), records[name]);   // fetched back
        }
        // However many files were written, the directory is listed once at the end, and one
        // files_got_dir signal follows.
        QCOMPARE(rig.iKey.Count(FilePacket::FA_READ_DIR, "/dbsett"), 1);
        QCOMPARE(rig.iGotDir.count(), 1);
        QCOMPARE(rig.iGotDir.at(0).at(0).toStringList(), QStringList{"/dbsett"});
    }

    void uploadFromAnEmptyFolderSendsNothing_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("empty folder") << true;
        QTest::newRow("missing folder") << false;
    }
    void uploadFromAnEmptyFolderSendsNothing()
    {
        QFETCH(bool, exists);
        cRig rig;
        // The missing folder is never created; the other row makes a folder that holds only a
        // subfolder, so it has no file to send either.
        QString folder = rig.iTemp.path() + "/missing";
        if (exists) {
            folder = rig.Folder("empty");
            QDir(folder).mkdir("only-a-folder");
        }
        const cBackupRestore::SendResult result = rig.iJobs.UploadRecords(folder);
        // Nothing to send is reported as its own case, not as success: AllSent stays false, and no
        // packet is queued or pending in the exchange.
        QVERIFY(result.iNothingToSend);
        QVERIFY(!result.AllSent());
        QVERIFY(rig.iKey.iWaiting.isEmpty());
        QCOMPARE(rig.iExchange.PendingCount(), 0);
    }

    void saveRecordsKeepsFilesOfTheSameName()
    {
        cRig rig;
        const QStringList names = {"0001A0A", "0102B0B", "0203C0C"};
        for (const QString& name : names)
            QVERIFY(WriteBytes(rig.Mirror("dbsett/") + name, "mirror " + name.toUtf8()));
        const QString folder = rig.Folder("saved");
        // The destination already holds a file with one of the mirror's names; it must be kept,
        // not overwritten.
        QVERIFY(WriteBytes(folder + "/0102B0B", "older backup"));

        const cBackupRestore::SaveResult result = rig.iJobs.SaveRecords(folder);
        // Only the names new to the destination are copied, so AllCopied is false while iFailed
        // stays empty.
        QCOMPARE(result.iCopied, (QStringList{"0001A0A", "0203C0C"}));
        QCOMPARE(result.iKept, QStringList{"0102B0B"});
        QVERIFY(result.iFailed.isEmpty());
        QVERIFY(!result.AllCopied());
        QCOMPARE(ReadBytes(folder + "/0102B0B"), QByteArray("older backup"));
        QCOMPARE(ReadBytes(folder + "/0001A0A"), QByteArray("mirror 0001A0A"));
        QCOMPARE(ReadBytes(folder + "/0203C0C"), QByteArray("mirror 0203C0C"));

        // A folder that is not there takes nothing, and says so.
        const cBackupRestore::SaveResult missing = rig.iJobs.SaveRecords(rig.iTemp.path() + "/gone");
        QVERIFY(missing.iCopied.isEmpty());
        // A destination that does not exist fails every mirror file by name rather than reporting
        // nothing.
        QCOMPARE(missing.iFailed, names);
    }

    void clearingMeasurementsZeroesOnlyWhatTheKeyFilled()
    {
        cRig rig;
        const cRecordFile measured = Record("MEASURED", 30);
        const cRecordFile fresh = Record("FRESH", 0);
        const QString measuredName = cRecordFile::FileName(measured.iHeader);
        const QString freshName = cRecordFile::FileName(fresh.iHeader);
        // The fresh record carries bytes the program would not write itself (an entry
        // beyond its count and a reserved byte): it must stay exactly as it is.
        QByteArray freshBytes = fresh.ToBytes() + QByteArray(MeasureEntry::SIZE, '\x33');
        // The fresh record's reserved byte and trailing entry differ from what Record writes, so
        // any rewrite of that file would show in the byte comparison.
        freshBytes[RecordHeader::RESERVED_84_OFFSET] = '\x77';
        QVERIFY(WriteBytes(rig.Mirror("dbsett/") + measuredName, measured.ToBytes()));
        QVERIFY(WriteBytes(rig.Mirror("dbsett/") + freshName, freshBytes));
        // The modification time is kept to prove the fresh file was left alone, not rewritten with
        // identical bytes.
        const QDateTime freshTime = QFileInfo(rig.Mirror("dbsett/") + freshName).lastModified();

        const cBackupRestore::ClearResult result = rig.iJobs.ClearMeasurements();
        QVERIFY(result.Complete());
        QCOMPARE(result.iCleared, QStringList{measuredName});
        QCOMPARE(result.iUnchanged, QStringList{freshName});
        QCOMPARE(ReadBytes(rig.Mirror("dbsett/") + freshName), freshBytes);
        // Matching content and time show that a record with no measurements counts as unchanged
        // and is not touched.
        QCOMPARE(QFileInfo(rig.Mirror("dbsett/") + freshName).lastModified(), freshTime);

        // The cleared record: the header as it was but for the product number, reserved
        // bytes 40, 42 and 43, the count and the check byte; one empty entry follows.
        const QByteArray before = measured.ToBytes();
        const QByteArray after = ReadBytes(rig.Mirror("dbsett/") + measuredName);
        // The cleared record shrinks to its header plus one all-zero entry, whatever its entry
        // count was.
        QCOMPARE(after.size(), RecordHeader::SIZE + MeasureEntry::SIZE);
        QByteArray expected = before.left(RecordHeader::SIZE);
        expected.replace(RecordHeader::PRODUCT_NUMBER_OFFSET, RecordHeader::PRODUCT_NUMBER_WIDTH,
                         QByteArray(RecordHeader::PRODUCT_NUMBER_WIDTH, '\0'));
        for (int offset : {40, 42, 43, 44, 45})
            expected[offset] = '\0';
        // The check byte is computed over the expected header, so the cleared file must carry a
        // check byte that matches its new content.
        expected[RecordHeader::CHECK_BYTE_OFFSET] = char(RecordHeader::CheckByte(expected.constData()));
        QCOMPARE(after.left(RecordHeader::SIZE).toHex(' '), expected.toHex(' '));
        QCOMPARE(after.mid(RecordHeader::SIZE), QByteArray(MeasureEntry::SIZE, '\0'));
        // 0xA0, 0xA1 and 0xA3 are the values Record wrote for the reserved indices 0, 1 and 3;
        // they survive the clearing.
        QCOMPARE(quint8(after[38]), quint8(0xA0));   // the reserved bytes the key keeps
        QCOMPARE(quint8(after[39]), quint8(0xA1));
        QCOMPARE(quint8(after[41]), quint8(0xA3));

        // Only the cleared record travels, and dbsett comes back once.
        rig.Run();
        // Only the cleared record is written to the key, once; the unchanged one never travels.
        QCOMPARE(rig.iKey.Count(FilePacket::FA_WRITE, "/dbsett/" + measuredName), 1);
        QCOMPARE(rig.iKey.Count(FilePacket::FA_WRITE, "/dbsett/" + freshName), 0);
        QCOMPARE(rig.iKey.iFiles.value("/dbsett/" + measuredName), after);
        QCOMPARE(rig.iKey.Count(FilePacket::FA_READ_DIR, "/dbsett"), 1);
    }

    void anUnreadableRecordStopsTheClearing()
    {
        cRig rig;
        const QString dbsett = rig.Mirror("dbsett/");
        QVERIFY(WriteBytes(dbsett + "A", Record("A", 2).ToBytes()));
        // A file one byte shorter than a header cannot be read as a record and halts the job
        // there.
        QVERIFY(WriteBytes(dbsett + "B", QByteArray(RecordHeader::SIZE - 1, '\x01')));   // shorter than a header
        const QByteArray third = Record("C", 2).ToBytes();
        QVERIFY(WriteBytes(dbsett + "C", third));

        const cBackupRestore::ClearResult result = rig.iJobs.ClearMeasurements();
        // Records are taken in name order: A is cleared before B stops the job, and C, after it,
        // keeps its bytes.
        QVERIFY(!result.Complete());
        QCOMPARE(result.iStoppedAt, QStringLiteral("B"));
        QCOMPARE(result.iCleared, QStringList{"A"});
        RecordHeader header;
        QVERIFY(cRecordFile::ReadHeader(dbsett + "A", header));
        QCOMPARE(header.iMeasuredCount, quint16(0));
        QCOMPARE(ReadBytes(dbsett + "C"), third);
    }

    void uploadTemplatesSendsTheThreeListsOnly()
    {
        cRig rig;
        const QString folder = rig.Folder("templates");
        const cTemplates templates = cDefaultTemplates::Build(100, 30);
        QVERIFY(templates.WriteAll(folder, "2024.05.01"));
        QVERIFY(WriteBytes(folder + "/ModesVisibility", QByteArray(924, '\x01')));
        QVERIFY(WriteBytes(folder + "/notes.txt", "not a template"));

        QStringList log;
        // A message handler is a plain function pointer, so the lambda cannot capture; the static
        // pointer carries the log list into it.
        static QStringList* lines = nullptr;
        lines = &log;
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& aText) {
                lines->append(aText);
            });
        const cBackupRestore::SendResult result = rig.iJobs.UploadTemplates(folder, QString());
        // The earlier handler is restored before any check, so a failing QVERIFY cannot leave the
        // capture installed.
        qInstallMessageHandler(previous);

        QVERIFY(result.AllSent());
        // Only the three list files are sent, in this order; ModesVisibility and notes.txt in the
        // same folder are left out.
        QCOMPARE(result.iSent, (QStringList{"FioTypes", "WheelTypes", "UzelTypes"}));
        QVERIFY(!log.filter("ReadTemplatesFromFile").isEmpty());
        // The log line that names the read must carry the folder path followed by a slash.
        QVERIFY(log.filter("ReadTemplatesFromFile").first().contains(folder + "/"));
        rig.Run();
        // The key lists its files sorted, hence an order that differs from the send order.
        QCOMPARE(rig.iKey.FilesIn("/templates"), (QStringList{"FioTypes", "UzelTypes", "WheelTypes"}));
        for (eTemplateKind kind : TEMPLATE_KINDS)
            QCOMPARE(rig.iKey.iFiles.value("/templates/" + templates.List(kind).FileName()),
                     templates.List(kind).FileBytes());
        QCOMPARE(rig.iKey.Count(FilePacket::FA_READ_DIR, "/templates"), 1);

        // A folder without one of them: the other two go, the missing one is named.
        cRig second;
        const QString partial = second.Folder("partial");
        QVERIFY(templates.List(eTemplateKind::Operator).WriteFile(partial + "/FioTypes"));
        QVERIFY(templates.List(eTemplateKind::Assembly).WriteFile(partial + "/UzelTypes"));
        // A missing list file is refused by name while the other two are still sent.
        const cBackupRestore::SendResult some = second.iJobs.UploadTemplates(partial);
        QCOMPARE(some.iSent, (QStringList{"FioTypes", "UzelTypes"}));
        QCOMPARE(some.iRefused, QStringList{"WheelTypes"});
    }

    void defaultTemplatesFollowTheNominalMoment()
    {
        // The first argument is the nominal moment the limits are scaled from; the second appears
        // unchanged as HeadMM.
        const cTemplates templates = cDefaultTemplates::Build(250, 42.5);
        const cTemplateList& operators = templates.List(eTemplateKind::Operator);
        const cTemplateList& wheels = templates.List(eTemplateKind::Wheel);
        const cTemplateList& assemblies = templates.List(eTemplateKind::Assembly);
        QCOMPARE(operators.Count(), 10);
        QCOMPARE(wheels.Count(), 50);
        QCOMPARE(assemblies.Count(), 100);

        QCOMPARE(operators.Entry(0).Name(), QStringLiteral("object00 no00 name00"));
        QCOMPARE(operators.Entry(9).Name(), QStringLiteral("object09 no09 name09"));
        QCOMPARE(wheels.Entry(49).Text(0), QStringLiteral("unit49"));
        QCOMPARE(assemblies.Entry(42).Text(0), QStringLiteral("node42"));
        QCOMPARE(assemblies.Entry(42).Text(1), QStringLiteral("no42"));
        QCOMPARE(assemblies.Entry(42).Text(2), QStringLiteral("name42"));

        // Every entry enabled and written with its own index.
        for (eTemplateKind kind : TEMPLATE_KINDS) {
            const cTemplateList& list = templates.List(kind);
            cTemplateList reread(kind);
            // Decoding a list's bytes returns how many entries were read, so a round trip must
            // give back the full count.
            QCOMPARE(reread.SetFileBytes(list.FileBytes()), list.Count());
            for (int i = 0; i < list.Count(); ++i) {
                QVERIFY(reread.Entry(i).IsEnabled());
                QCOMPARE(reread.Entry(i).Index(), i);
            }
        }

        const TemplateEntry& unit = assemblies.Entry(99);
        QCOMPARE(unit.Algorithm(), 0);
        QCOMPARE(unit.Parameter(eRecordParameter::BoltCount), 8.0);
        // The expected values pass through float because the entry stores its parameters at that
        // precision: 0.7 * 250 = 175, 0.8 * 250 = 200, 0.1 * 250 = 25.
        QCOMPARE(unit.Parameter(eRecordParameter::LowMoment), double(float(0.7 * 250)));
        QCOMPARE(unit.Parameter(eRecordParameter::HighMoment), double(float(0.8 * 250)));
        QCOMPARE(unit.Parameter(eRecordParameter::StartMoment), double(float(0.1 * 250)));
        QCOMPARE(unit.Parameter(eRecordParameter::HeadMM), 42.5);
        QCOMPARE(unit.Parameter(eRecordParameter::LowAngle), 0.0);
        QCOMPARE(unit.Parameter(eRecordParameter::HighAngle), 2.0);
        QCOMPARE(unit.Parameter(eRecordParameter::PitchStep), 0.5);
        QCOMPARE(unit.Parameter(eRecordParameter::Angle), 0.0);
    }

    void restoringDefaultsWritesTheMirrorAndSendsIt()
    {
        cRig rig;
        // An old operator file already sits in the mirror; restoring must replace it with the
        // default list.
        QVERIFY(WriteBytes(rig.Mirror("templates/") + "FioTypes", "the key's old operators"));
        // A nominal moment of 25.49 gives limits that float cannot hold exactly, so mirror and key
        // bytes must match a Build with the same arguments.
        const cBackupRestore::SendResult result = rig.iJobs.RestoreDefaultTemplates(25.49, 50);
        QVERIFY(result.AllSent());
        const cTemplates expected = cDefaultTemplates::Build(25.49, 50);
        for (eTemplateKind kind : TEMPLATE_KINDS) {
            const QString name = expected.List(kind).FileName();
            QCOMPARE(ReadBytes(rig.Mirror("templates/") + name), expected.List(kind).FileBytes());
            // Next to each binary list the mirror also gets a JSON copy at the path cTemplates
            // gives for that kind.
            QVERIFY(QFile::exists(cTemplates::JsonPath(rig.Mirror("templates"), kind)));
        }
        rig.Run();
        for (eTemplateKind kind : TEMPLATE_KINDS)
            QCOMPARE(rig.iKey.iFiles.value("/templates/" + expected.List(kind).FileName()),
                     expected.List(kind).FileBytes());
        QCOMPARE(rig.iKey.Count(FilePacket::FA_READ_DIR, "/templates"), 1);

        // A mirror that cannot be written sends nothing.
        cRig blocked;
        // A plain file where the templates folder should be makes the mirror unwritable; the job
        // then reports iNotWritten and queues nothing for the key.
        QVERIFY(WriteBytes(blocked.iApp + "/download/templates", "a file where the folder should be"));
        const cBackupRestore::SendResult refused = blocked.iJobs.RestoreDefaultTemplates(250, 50);
        QVERIFY(refused.iNotWritten);
        QVERIFY(refused.iSent.isEmpty());
        QVERIFY(blocked.iKey.iWaiting.isEmpty());
    }

    void readingTheLogRemovesTheOldCopyFirst()
    {
        cRig rig;
        const QString local = rig.Mirror("log/log.txt");
        QVERIFY(WriteBytes(local, "yesterday's log"));
        rig.iKey.iFiles["/log/log.txt"] = "today's log";
        bool oldCopyPresentAtRequest = true;
        int logRequests = 0;
        // Only the first read of the log at offset 0 is checked, so later blocks or repeats cannot
        // overwrite the result.
        rig.iKey.iOnRequest = [&](const FilePacket& aRequest) {
            QString path;
            if (aRequest.op == FilePacket::FA_READ && aRequest.Name(path) && path == "/log/log.txt"
                && aRequest.seek == 0 && logRequests++ == 0)
                oldCopyPresentAtRequest = QFile::exists(local);
        };
        QSignalSpy open(&rig.iExchange, &cFileExchange::openLogFile);

        QVERIFY(rig.iJobs.ReadKeyLog());
        rig.Run();
        QCOMPARE(logRequests, 1);
        // The old local copy was already gone when the read was requested, and after Run the file
        // holds the key's content.
        QVERIFY(!oldCopyPresentAtRequest);
        QCOMPARE(ReadBytes(local), QByteArray("today's log"));
        // The log is opened once, with the path of the local copy.
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.at(0).at(0).toString(), local);
    }

    void erasingSendsPageDeleteForEveryRecord()
    {
        cRig rig;
        QVERIFY(rig.iJobs.EraseKeyMemory());
        QCOMPARE(rig.iJsonSent.size(), 1);
        QByteArray text = rig.iJsonSent.at(0).first;
        // The request may be padded with zeros; it is cut at the first NUL so that fromJson sees
        // only the JSON text.
        text.truncate(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0'));
        const QJsonObject request = QJsonDocument::fromJson(text).object();
        QCOMPARE(request.value("function_name").toString(), QStringLiteral("FE_Page_Delete"));
        QCOMPARE(request.value("pagenumber").toString(), QString());
        QCOMPARE(request.value("all").toInt(), 1);
        // The erase is sent without expecting a reply.
        QCOMPARE(rig.iJsonSent.at(0).second, cJsonCalls::NO_REPLY);

        cFileExchange exchange([](const QByteArray&) { return true; }, nullptr);
        // Erasing fails without a JSON sender and also when the sender reports failure.
        QVERIFY(!cBackupRestore(&exchange, nullptr).EraseKeyMemory());
        QVERIFY(!cBackupRestore(&exchange, [](const QByteArray&, quint32) { return false; }).EraseKeyMemory());
    }

    void keyDirectoriesArePlainNames_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<bool>("plain");
        QTest::newRow("log") << "log" << true;
        QTest::newRow("dbsett") << "dbsett" << true;
        QTest::newRow("parent") << "../x" << false;
        QTest::newRow("dot-dot") << ".." << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("nested") << "a/b" << false;
        QTest::newRow("rooted") << "/log" << false;
        QTest::newRow("backslash") << "..\\x" << false;
        QTest::newRow("drive") << "C:" << false;
        QTest::newRow("empty") << "" << false;
        // A name with a line break counts as not plain, like those with separators, dots, a drive
        // colon, or nothing at all.
        QTest::newRow("control") << QString("lo\ng") << false;
    }
    void keyDirectoriesArePlainNames()
    {
        QFETCH(QString, directory);
        QFETCH(bool, plain);
        cRig rig;
        QCOMPARE(cBackupRestore::IsPlainDirectoryName(directory), plain);

        const QString file = rig.Folder("pc") + "/notes.bin";
        QVERIFY(WriteBytes(file, "service file"));
        // A file where "../x" would lead from the mirror; it must keep its content in every row.
        const QString outside = rig.iApp + "/x/keep.txt";   // where "../x" would lead
        QVERIFY(WriteBytes(outside, "keep"));

        const cBackupRestore::SendResult sent = rig.iJobs.LoadFiles(directory, {file});
        const bool fetched = rig.iJobs.FetchDirectory(directory);
        // A name that is not plain refuses the upload and the fetch before any packet is queued.
        QCOMPARE(sent.iSent.size(), plain ? 1 : 0);
        QCOMPARE(sent.iRefused.size(), plain ? 0 : 1);
        QCOMPARE(fetched, plain);
        QCOMPARE(ReadBytes(outside), QByteArray("keep"));
        if (!plain) {
            QVERIFY(rig.iKey.iWaiting.isEmpty());
            return;
        }
        rig.Run();
        // A plain name sends the file to the key under that directory and fetches it back into the
        // mirror.
        QCOMPARE(rig.iKey.iFiles.value("/" + directory + "/notes.bin"), QByteArray("service file"));
        QCOMPARE(ReadBytes(rig.Mirror(directory) + "/notes.bin"), QByteArray("service file"));
    }
};

// The tests open no window, so no GUI application is created.
QTEST_GUILESS_MAIN(tst_backup)
#include "tst_backup.moc"
