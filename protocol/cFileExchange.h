#pragma once

#include "protocol/FileOperation.h"
#include "protocol/cFileTransfer.h"
#include "protocol/cFileTransferListener.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

struct RxDataBuffer;

// The file exchange with the key: turns "fetch this directory / file" and "put this PC
// file into that directory" into file transfers, keeps every unfinished one in a pending
// list, sends them again when the key falls silent, and reports once when a whole
// directory has arrived or has been written. The PC mirror of a key directory is
// <application directory>/download/<directory>; names are checked by cMirrorPath before
// anything touches the disk.
//
// TRANSFER_WINDOW transfers are under way at a time; the others wait in the list and start,
// in order, as those finish. When the key has been silent for the link's reply time-out and
// the transmit queue no longer works on anything (it has given the request up, or it never
// got it), the timer repeats the request each transfer is waiting for. The time-out is the
// one the link learned for reads and listings (cReplyTimeout), doubled for every repeat
// without an answer in between, up to the key's 2-second contract; about 2.2 s while nothing
// has been measured or while a write is under way (a write block is repeated no sooner).
//
// The window drives the two 200 ms ticks (TickFileList, TickProgress), hands it every file
// packet (ReceiveFilePacket) and shows its signals.
class cFileExchange : public QObject, private cFileTransferListener
{
    Q_OBJECT
public:
    // Releases the transmit queue that waits for a reply from aLinkName.
    using AcknowledgeFunction = std::function<void(const QString& aLinkName)>;

    static constexpr int TICK_PERIOD_MS = 200;
    static constexpr quint32 BUSY_TICKS = 4;          // 800 ms without file traffic
    static constexpr quint32 RESEND_AFTER_TICKS = 10; // re-send on the 11th silent tick (about 2.2 s)
    static constexpr int REPLY_CONTRACT_MS = 2000;    // the key answers within this
    static constexpr int BAD_CONNECT_RETRIES = 4;     // more re-sends than this are logged
    // Transfers under way at a time; the other entries wait in the list. The link carries
    // one packet at a time and waits for its answer, so more transfers would not move data
    // faster; on a lossy link they would only pile the timer's re-sends up in the transmit
    // queue until it spends its time on duplicates.
    static constexpr int TRANSFER_WINDOW = 1;
    // Writes set aside at a loss are started again only when the key is back this soon.
    static constexpr qint64 RESUME_WINDOW_MS = 60000;
    // An entry that failed this often (the key refused the file, or a file could not be
    // used) is given up: a key that lists a file and then refuses it, or lists thousands of
    // them, must not keep the exchange busy and re-sending for ever.
    static constexpr int GIVE_UP_FAILURES = 8;

    static constexpr const char* ALL_FILES = "*";
    static constexpr const char* RECORDS_DIRECTORY = "dbsett";
    static constexpr const char* TEMPLATES_DIRECTORY = "templates";
    static constexpr const char* LOG_DIRECTORY = "log";
    static constexpr const char* LOG_FILE = "log.txt";

    // Whether the transmit queue of the link in use is still busy: packets wait in it, or
    // the one on the wire still awaits its reply.
    using LinkBusyFunction = std::function<bool()>;
    // The reply time-out the link in use learned for reads and listings, in ms; 0 while
    // it has measured nothing (MyQueueTX::LearnedReadTimeoutMs).
    using ReplyTimeoutFunction = std::function<int()>;

    cFileExchange(cFileTransfer::SendFunction aSend, AcknowledgeFunction aAcknowledge, QObject* aParent = nullptr);
    ~cFileExchange() override;

    // While the link is busy, the re-send after silence waits until it is not: the request
    // it would repeat may still wait in the queue or be repeated by it, and copies piling
    // up behind a slow, lossy link only slow it further. Without it, re-sends never wait.
    void SetLinkBusyFunction(LinkBusyFunction aBusy) { iLinkBusy = std::move(aBusy); }
    // Without it, the re-send after silence waits about 2.2 s.
    void SetReplyTimeoutFunction(ReplyTimeoutFunction aTimeout) { iReplyTimeout = std::move(aTimeout); }
    // Silent ticks after which the timer repeats the outstanding requests (see above).
    quint32 ResendAfterTicks() const;

    // A new connection: empties the pending list, its counters and both directory lists,
    // and shows the exchange progress indicator.
    void BeginConnection();

    // The key was declared lost (it stopped answering): its unfinished writes are set
    // aside, each from a copy of its PC file (the next connection empties the mirror it
    // may come from), since the next connection empties the pending list. They are kept
    // through BeginConnection until ResumeWrites, or until RESUME_WINDOW_MS have passed.
    void SuspendWrites();
    // The key of a new connection has told who it is. With aSameKey, and when it came
    // back within RESUME_WINDOW_MS of the loss, the writes set aside start again from
    // their first part (a written directory is fetched back after them as before);
    // otherwise they are dropped and named (writesDropped, the status line and the log),
    // so that a different key never gets them.
    void ResumeWrites(bool aSameKey);
    int SuspendedWriteCount() const { return iSuspendedWrites.size(); }

    // Every received packet of type 0x31: acknowledged, the silence counters restart,
    // and the transfer goes on.
    void ReceiveFilePacket(const RxDataBuffer& aBuffer);

    // Fetches one file of a key directory ("dbsett", "templates", "log"), or the whole
    // directory when aFile is "*" (its mirror files are deleted first). A file that is read
    // anyway (its directory is fetched back after pending writes, or its read waits for its
    // turn) is not asked for a second time. An awaited listing of its directory does not
    // count: the key may have listed the file before it changed.
    // False for an unsafe name or a key path that does not fit a file packet.
    bool GetFromKey(const QString& aDirectory, const QString& aFile);
    // Adds a read entry (aKeyDirectory is "/" + directory) and sends its request, or
    // leaves it waiting for a free transfer. Asking again for a pending entry sends its
    // request at once, from the first part.
    bool RequestFileRead(const QString& aKeyDirectory, const QString& aFile, const QString& aGroup, quint8 aFlag);
    // Sends a listing request; with aRemember the directory's completion is reported.
    bool RequestDirList(const QString& aKeyDirectory, bool aRemember);
    // Adds a write entry for a PC file and sends its first part (or leaves it waiting, as
    // reads). False when the PC file cannot be read or its key path is refused.
    bool RequestFileWrite(const QString& aKeyDirectory, const QString& aPcFilePath, const QString& aGroup,
                          quint8 aFlag);
    // Writes a PC file into a key directory; with aRemember the directory is fetched back
    // once no write into it is pending.
    bool PutToKey(const QString& aDirectory, const QString& aPcFilePath, bool aRemember);
    // Fetches the key's log afresh; when it has arrived, openLogFile is emitted.
    bool FetchKeyLog();
    // Sends an entry's outstanding request again (see FileOperation).
    void ReissueFileOperation(FileOperation& aEntry);

    // The 200 ms tick of the pending list: busy state and re-sending after silence.
    void TickFileList();
    // The 200 ms tick of the exchange progress indicator: publishes its state when changed.
    void TickProgress();
    void SetProgressVisible(bool aVisible);

    bool IsBusy() const { return iBusy; }
    bool IsProgressVisible() const { return iProgressVisible; }
    int PendingCount() const { return int(iPending.size()); }
    int ActiveCount() const;
    const FileOperation* PendingAt(int aIndex) const;
    QStringList ListedDirectories() const { return iListedDirectories; }
    QStringList WrittenDirectories() const { return iWrittenDirectories; }
    int PendingListingCount() const { return iListings.size(); }
    // Whether reads, writes or listings are still waiting for the key.
    bool IsTransferring() const { return !iPending.empty() || !iListings.isEmpty(); }

    // <application directory>/download/log/log.txt
    static QString KeyLogPath();

signals:
    // Every read of these remembered directories ("/" + name) has completed.
    void files_got_dir(const QStringList& aDirectories);
    // A read whose final part carried FLAG_NOTIFY: {directory, file}.
    void files_got_file(const QStringList& aDirectoryAndFile);
    // A write whose final answer carried FLAG_NOTIFY: {directory, file}.
    void files_put_file(const QStringList& aDirectoryAndFile);
    // A short progress message for the status line.
    void statusLine(const QString& aText);
    // While busy, the window disables its two navigation controls.
    void busyChanged(bool aBusy);
    void progressChanged(bool aVisible, int aPendingCount);
    // The key's log has arrived: show it in the desktop's viewer.
    void openLogFile(const QString& aPath);
    // Writes set aside at a loss were dropped: these files ("/" + directory + "/" + file)
    // did not reach the key.
    void writesDropped(const QStringList& aKeyPaths);

private:
    struct SuspendedWrite
    {
        QString keyDirectory;
        QString pcFilePath;
        QString group;
        quint8 flag = 0;
        bool remembered = false;   // its directory is fetched back once written
    };

    struct PendingListing
    {
        QString keyDirectory;
        QByteArray lastPart;   // the last part taken, so that a doubled answer is dropped
    };

    // cFileTransferListener
    FileOperation* PendingOperation(const QString& aKeyPath, quint8 aOp) override;
    bool AcceptListingPart(const QString& aKeyDirectory, const QByteArray& aPart) override;
    void FileListed(const QString& aKeyDirectory, const QString& aFile) override;
    void ReadCompleted(const QString& aKeyPath, quint8 aFlag) override;
    void WriteCompleted(const QString& aKeyPath, quint8 aFlag) override;
    void DirectoryListed(const QString& aKeyDirectory, quint8 aFlag) override;
    void TransferFailed(FileOperation& aEntry) override;

    QString KeepCopy(const QString& aKeyDirectory, const QString& aPcFilePath);
    void DropWrites(const QVector<SuspendedWrite>& aWrites);
    // Writes set aside longer than RESUME_WINDOW_MS are dropped.
    void DropExpiredWrites();
    // Starts waiting entries, in list order, while fewer than TRANSFER_WINDOW are under way.
    void StartWaiting();
    // Drops an entry that failed GIVE_UP_FAILURES times and completes what waited for it;
    // a write given up is reported as not written.
    void GiveUp(FileOperation& aEntry);
    // After an entry has left the list: the remembered directories that no longer wait for
    // anything complete (aKeyDirectory: the entry's directory).
    void CompleteDirectories(const QString& aKeyDirectory, quint8 aOp);
    // Fetches the written directories back once no write into them is pending.
    void FetchWrittenDirectoriesWhenDone();
    bool Start(FileOperation& aEntry);

    FileOperation* Find(const QString& aKeyPath, quint8 aOp) const;
    // Appends the entry, or returns the pending one with the same key path and op.
    FileOperation& AddEntry(std::unique_ptr<FileOperation> aEntry);
    void RemoveEntry(const QString& aKeyPath, quint8 aOp);
    PendingListing* FindListing(const QString& aKeyDirectory);
    // Whether any pending entry (read or write, whatever its group) or awaited listing
    // belongs to one of these directories ("/" + name).
    bool PendingFor(const QStringList& aKeyDirectories) const;
    // Whether a file is read anyway, as things stand: a fetch of one file asked for now
    // would only repeat that transfer on the link.
    bool WillBeRead(const QString& aKeyDirectory, const QString& aFile);
    // Reports the remembered directories when none of them waits for a read or a listing.
    bool CompleteListedDirectories(const QString& aKeyDirectory);
    void ReportDirectories(const QStringList& aDirectories);
    void ReportFile(const QString& aDirectory, const QString& aFile);
    void SetBusy(bool aBusy);
    static bool CheckKeyPath(const QString& aKeyPath);

    cFileTransfer iTransfer;
    AcknowledgeFunction iAcknowledge;
    LinkBusyFunction iLinkBusy;
    ReplyTimeoutFunction iReplyTimeout;
    int iSilentRepeats = 0;   // re-sends since the key's last file packet
    std::vector<std::unique_ptr<FileOperation>> iPending;
    QVector<PendingListing> iListings;
    QStringList iListedDirectories;    // "/" + directory
    QStringList iWrittenDirectories;   // directory
    quint32 iTickCount = 0;
    quint32 iBusyCount = 0;
    bool iBusy = false;
    bool iProgressVisible = false;
    bool iPublishedVisible = false;
    int iPublishedPending = -1;
    bool iLogRequested = false;
    QVector<SuspendedWrite> iSuspendedWrites;
    QElapsedTimer iSuspendedSince;
    std::unique_ptr<QTemporaryDir> iWriteCopies;   // the PC files of the writes set aside
};
