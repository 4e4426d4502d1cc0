/*
 * Queues file reads, file writes and directory listings between the PC mirror and the key, keeps
 * at most TRANSFER_WINDOW transfers under way, and reports finished files and directories through
 * signals. Requests become FileOperation entries in iPending, identified by key path and
 * operation; iTransfer sends their packets, and the answer methods remove entries, start waiting
 * ones and report directories once nothing for them is pending. A listed directory's reads wait
 * until its listing ends. TickFileList repeats outstanding requests and listings, and writes
 * suspended at a disconnection are resumed only for the same key within RESUME_WINDOW_MS.
 */
#include "protocol/cFileExchange.h"

#include "link/Packet.h"
#include "link/RxDataBuffer.h"
#include "protocol/FilePacket.h"
#include "protocol/cMirrorPath.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace {

void Log(const QString& aLine)
{
    qDebug().noquote() << aLine;
}

const QLatin1Char SEPARATOR(cMirrorPath::SEPARATOR);

// "dbsett" becomes "/dbsett". Key directories here carry the leading separator, while
// iWrittenDirectories holds them without it, hence the mid(1) calls elsewhere.
QString KeyDirectoryOf(const QString& aDirectory)
{
    return SEPARATOR + aDirectory;
}

// "/dbsett/0001A0A" -> "dbsett", "0001A0A"
void SplitKeyPath(const QString& aKeyPath, QString& aDirectory, QString& aFile)
{
    // For "/dbsett/0001A0A" slash is 7: left(7) is "/dbsett", mid(1) drops the separator, and
    // mid(8) is the file. Only the last separator splits, so "/a/b/c" gives directory "a/b".
    const int slash = aKeyPath.lastIndexOf(SEPARATOR);
    aDirectory = aKeyPath.left(slash).mid(1);
    aFile = aKeyPath.mid(slash + 1);
}

} // namespace

// iAcknowledge, when set, is called with the link name of each file packet received.
cFileExchange::cFileExchange(cFileTransfer::SendFunction aSend, AcknowledgeFunction aAcknowledge, QObject* aParent)
    : QObject(aParent)
    , iTransfer(this, std::move(aSend))
    , iAcknowledge(std::move(aAcknowledge))
{
}

cFileExchange::~cFileExchange() = default;

QString cFileExchange::KeyLogPath()
{
    return cMirrorPath::File(KeyDirectoryOf(LOG_DIRECTORY) + SEPARATOR + LOG_FILE);
}

const FileOperation* cFileExchange::PendingAt(int aIndex) const
{
    // Bounds-checked: any index outside 0..PendingCount()-1 gives nullptr.
    return aIndex >= 0 && aIndex < PendingCount() ? iPending[size_t(aIndex)].get() : nullptr;
}

void cFileExchange::BeginConnection()
{
    // iSuspendedWrites and its timer are not touched, so writes suspended before this connection
    // survive it for ResumeWrites to decide.
    iPending.clear();
    iListings.clear();
    iListedDirectories.clear();
    iWrittenDirectories.clear();
    iTickCount = 0;
    iBusyCount = 0;
    iSilentRepeats = 0;
    iLogRequested = false;
    SetBusy(false);
    // Progress stays visible until the records directory is reported by ReportDirectories.
    SetProgressVisible(true);
}

QString cFileExchange::KeepCopy(const QString& aKeyDirectory, const QString& aPcFilePath)
{
    // The mirror that the file may come from is emptied by the next connection: the
    // upload goes on from a copy of its own, at <copies>/<key directory>/<file>.
    if (!iWriteCopies)
        iWriteCopies = std::make_unique<QTemporaryDir>();
    // If the temporary directory could not be created, the upload keeps the original path.
    if (!iWriteCopies->isValid())
        return aPcFilePath;
    const QString root = iWriteCopies->path();
    // Without this, a path that already is the copy would be deleted by the remove below before
    // being copied onto itself.
    if (aPcFilePath.startsWith(root + SEPARATOR))
        return aPcFilePath;   // already a copy
    // aKeyDirectory starts with the separator, so this is root + "/dbsett" + "/" + file name.
    const QString copy = root + aKeyDirectory + SEPARATOR + QFileInfo(aPcFilePath).fileName();
    QDir().mkpath(QFileInfo(copy).path());
    // QFile::copy does not overwrite an existing file, so an older copy is removed first.
    QFile::remove(copy);
    if (!QFile::copy(aPcFilePath, copy)) {
        Log(QStringLiteral("*** ERROR *** SUSPEND WRITE COPY:") + aPcFilePath);
        return aPcFilePath;
    }
    return copy;
}

void cFileExchange::SuspendWrites()
{
    for (const auto& entry : iPending) {
        if (entry->op != FilePacket::FA_WRITE)
            continue;
        // Whether the directory was remembered is kept so that ResumeWrites can remember it again;
        // the entries stay in iPending.
        const bool remembered = iWrittenDirectories.contains(entry->keyDirectory.mid(1));
        const QString copy = KeepCopy(entry->keyDirectory, entry->secondName);
        // An earlier suspended write of the same file into the same directory is replaced, leaving
        // only the latest copy.
        const auto same = std::find_if(iSuspendedWrites.begin(), iSuspendedWrites.end(), [&](const SuspendedWrite& w) {
            return w.keyDirectory == entry->keyDirectory && QFileInfo(w.pcFilePath).fileName() == QFileInfo(copy).fileName();
        });
        if (same != iSuspendedWrites.end())
            iSuspendedWrites.erase(same);
        // The timer starts with the first suspended write only, so the window counts from the
        // earliest suspension.
        if (iSuspendedWrites.isEmpty())
            iSuspendedSince.start();
        iSuspendedWrites.append(SuspendedWrite{entry->keyDirectory, copy, entry->group, entry->flag, remembered});
        Log(QStringLiteral("SUSPEND WRITE PATH=") + entry->keyPath);
    }
}

void cFileExchange::ResumeWrites(bool aSameKey)
{
    // Taken and cleared before RequestFileWrite runs, so a resumed write starts from an empty
    // list.
    const QVector<SuspendedWrite> writes = iSuspendedWrites;
    iSuspendedWrites.clear();
    if (writes.isEmpty())
        return;
    // Everything is dropped and reported unless this is the same key and the window since the
    // first suspension has not passed.
    if (!aSameKey || !iSuspendedSince.isValid() || iSuspendedSince.elapsed() > RESUME_WINDOW_MS) {
        DropWrites(writes);
        return;
    }
    for (const SuspendedWrite& write : writes) {
        const QString directory = write.keyDirectory.mid(1);
        // Restores the remembered directory so its mirror is fetched back after the resumed writes
        // finish.
        if (write.remembered && !iWrittenDirectories.contains(directory))
            iWrittenDirectories.append(directory);
        Log(QStringLiteral("RESUME WRITE PATH=") + write.keyDirectory + SEPARATOR
            + QFileInfo(write.pcFilePath).fileName());
        RequestFileWrite(write.keyDirectory, write.pcFilePath, write.group, write.flag);
    }
}

void cFileExchange::DropWrites(const QVector<SuspendedWrite>& aWrites)
{
    QStringList names;
    for (const SuspendedWrite& write : aWrites)
        names << write.keyDirectory + SEPARATOR + QFileInfo(write.pcFilePath).fileName();
    Log(QStringLiteral("SUSPENDED WRITES DROPPED: count=") + QString::number(aWrites.size()) + QLatin1Char(' ')
        + names.join(QLatin1Char(' ')));
    emit writesDropped(names);
    emit statusLine(tr("Not written to the key: %1").arg(names.join(QStringLiteral(", "))));
}

void cFileExchange::DropExpiredWrites()
{
    // Called every tick, so suspended writes are dropped once the window has passed even when no
    // reconnection comes.
    if (iSuspendedWrites.isEmpty() || !iSuspendedSince.isValid() || iSuspendedSince.elapsed() <= RESUME_WINDOW_MS)
        return;
    const QVector<SuspendedWrite> writes = iSuspendedWrites;
    iSuspendedWrites.clear();
    DropWrites(writes);
}

void cFileExchange::ReceiveFilePacket(const RxDataBuffer& aBuffer)
{
    // Any file packet resets all three counters: the busy state waits again, and the resend delay
    // loses its doublings.
    if (aBuffer.Type() != Packet::TYPE_FILE)
        return;
    if (iAcknowledge)
        iAcknowledge(aBuffer.linkName);
    iTickCount = 0;
    iBusyCount = 0;
    iSilentRepeats = 0;
    iTransfer.Receive(aBuffer);
}

bool cFileExchange::CheckKeyPath(const QString& aKeyPath)
{
    if (!cMirrorPath::IsSafeKeyPath(aKeyPath)) {
        Log(QStringLiteral("*** ERROR *** FILE EXCHANGE UNSAFE NAME:") + aKeyPath);
        return false;
    }
    if (!FilePacket::FitsNameField(aKeyPath)) {
        Log(QStringLiteral("*** ERROR *** FILE EXCHANGE KEY PATH TOO LONG:") + aKeyPath);
        return false;
    }
    return true;
}

// --- requests -------------------------------------------------------------------------

bool cFileExchange::GetFromKey(const QString& aDirectory, const QString& aFile)
{
    // A single file is read alone; ALL_FILES empties the mirror directory and lists the key's
    // directory.
    const QString keyDirectory = KeyDirectoryOf(aDirectory);
    if (aFile != QLatin1String(ALL_FILES)) {
        // Returns true as if requested: the file arrives by the pending write's directory fetch or
        // by the waiting read.
        if (WillBeRead(keyDirectory, aFile)) {
            Log(QStringLiteral("FETCH ALREADY COMING PATH=") + keyDirectory + SEPARATOR + aFile);
            return true;
        }
        return RequestFileRead(keyDirectory, aFile, QString(), FilePacket::FLAG_SINGLE);
    }
    if (!CheckKeyPath(keyDirectory))
        return false;   // refused before the mirror loses anything
    cMirrorPath::RemoveFiles(aDirectory);
    return RequestDirList(keyDirectory, true);
}

bool cFileExchange::RequestFileRead(const QString& aKeyDirectory, const QString& aFile, const QString& aGroup,
                                    quint8 aFlag)
{
    // The joined path is checked too, since it may exceed the name field even when each part fits.
    const QString keyPath = aKeyDirectory + SEPARATOR + aFile;
    if (!cMirrorPath::IsSafeName(aFile) || !CheckKeyPath(aKeyDirectory) || !CheckKeyPath(keyPath))
        return false;
    auto entry = std::make_unique<FileOperation>();
    entry->keyPath = keyPath;
    entry->secondName = aFile;
    entry->keyDirectory = aKeyDirectory;
    entry->group = aGroup;
    entry->op = FilePacket::FA_READ;
    entry->flag = aFlag;
    // For a repeated path AddEntry returns the existing entry, and the request is sent again
    // whatever the window.
    const bool repeated = Find(keyPath, FilePacket::FA_READ) != nullptr;
    FileOperation& pending = AddEntry(std::move(entry));
    // A new entry beyond the window stays unsent and not failed; StartWaiting starts it later.
    if (!repeated && ActiveCount() >= TRANSFER_WINDOW)
        return true;   // starts when a transfer finishes
    pending.failed = false;
    return iTransfer.SendRead(pending, aFlag);
}

bool cFileExchange::RequestDirList(const QString& aKeyDirectory, bool aRemember)
{
    if (!CheckKeyPath(aKeyDirectory))
        return false;
    if (aRemember && !iListedDirectories.contains(aKeyDirectory))
        iListedDirectories.append(aKeyDirectory);
    // A listing is awaited until it finishes; the timer asks again when it is lost.
    if (PendingListing* listing = FindListing(aKeyDirectory))
        listing->lastPart.clear();
    else
        iListings.append(PendingListing{aKeyDirectory, QByteArray()});
    return iTransfer.SendListing(aKeyDirectory);
}

bool cFileExchange::RequestFileWrite(const QString& aKeyDirectory, const QString& aPcFilePath, const QString& aGroup,
                                     quint8 aFlag)
{
    const QString fileName = QFileInfo(aPcFilePath).fileName();
    const QString keyPath = aKeyDirectory + SEPARATOR + fileName;
    if (!cMirrorPath::IsSafeName(fileName) || !CheckKeyPath(aKeyDirectory) || !CheckKeyPath(keyPath))
        return false;
    // "C:/m/dbsett/f" with key path "/dbsett/f" gives "C:/m"; a PC path not ending in the key path
    // gives an empty base folder.
    const QString baseFolder =
        aPcFilePath.endsWith(keyPath) ? aPcFilePath.left(aPcFilePath.size() - keyPath.size()) : QString();
    Log(QStringLiteral("-------- ") + aPcFilePath + QLatin1Char(' ') + keyPath + QLatin1Char(' ') + baseFolder);

    QByteArray firstPart;
    // The first part is read before any entry exists, so an unreadable file leaves no entry
    // behind.
    if (!cFileTransfer::ReadPcPart(aPcFilePath, 0, firstPart))
        return false;
    auto entry = std::make_unique<FileOperation>();
    entry->keyPath = keyPath;
    entry->secondName = aPcFilePath;
    entry->keyDirectory = aKeyDirectory;
    entry->pcBaseFolder = baseFolder;
    entry->group = aGroup;
    entry->op = FilePacket::FA_WRITE;
    entry->flag = aFlag;
    const bool repeated = Find(keyPath, FilePacket::FA_WRITE) != nullptr;
    FileOperation& pending = AddEntry(std::move(entry));
    // The parts that follow come from the file whose first part goes out now.
    pending.secondName = aPcFilePath;
    pending.pcBaseFolder = baseFolder;
    if (!repeated && ActiveCount() >= TRANSFER_WINDOW)
        return true;   // starts when a transfer finishes
    pending.failed = false;
    return iTransfer.SendWriteStart(pending, firstPart, aFlag);
}

bool cFileExchange::PutToKey(const QString& aDirectory, const QString& aPcFilePath, bool aRemember)
{
    // Checked before the directory is remembered, so a refused name is never fetched back.
    if (!cMirrorPath::IsSafeDirectory(aDirectory)) {
        Log(QStringLiteral("*** ERROR *** FILE EXCHANGE UNSAFE NAME:") + aDirectory);
        return false;
    }
    if (aRemember && !iWrittenDirectories.contains(aDirectory))
        iWrittenDirectories.append(aDirectory);
    const QString keyDirectory = KeyDirectoryOf(aDirectory);
    // The group is the key directory, so PendingFor sees the write under it and delays that
    // directory's fetch.
    return RequestFileWrite(keyDirectory, aPcFilePath, keyDirectory, FilePacket::FLAG_LISTED);
}

bool cFileExchange::FetchKeyLog()
{
    // The old mirror copy is removed first; iLogRequested is set only when the read was accepted
    // or already coming.
    cMirrorPath::RemoveFile(LOG_DIRECTORY, LOG_FILE);
    iLogRequested = GetFromKey(LOG_DIRECTORY, LOG_FILE);
    return iLogRequested;
}

void cFileExchange::ReissueFileOperation(FileOperation& aEntry)
{
    const QString op = aEntry.op == FilePacket::FA_WRITE ? QStringLiteral("FA_WRITE") : QStringLiteral("FA_READ");
    Log(QStringLiteral("REPEAT File_ReadWriteDir: ") + op + QStringLiteral(" Dir=") + aEntry.keyDirectory
        + QStringLiteral(" File=") + aEntry.secondName);
    // An entry is marked failed only when the resend is refused and it is not under way.
    aEntry.failed = !iTransfer.Resend(aEntry) && !aEntry.inProgress;
}

int cFileExchange::ActiveCount() const
{
    // Counted by a scan on every call; only entries marked inProgress take a window place.
    return int(std::count_if(iPending.begin(), iPending.end(),
                             [](const std::unique_ptr<FileOperation>& e) { return e->inProgress; }));
}

bool cFileExchange::Start(FileOperation& aEntry)
{
    aEntry.failed = !iTransfer.Start(aEntry) && !aEntry.inProgress;
    return aEntry.inProgress;
}

void cFileExchange::StartWaiting()
{
    // Entries start in list order, oldest first, until the window is full.
    int active = ActiveCount();
    for (const auto& entry : iPending) {
        if (active >= TRANSFER_WINDOW)
            return;
        // A listed read waits for the end of its listing.
        if (entry->inProgress || entry->failed || FindListing(entry->keyDirectory))
            continue;
        if (Start(*entry))
            ++active;
    }
}

void cFileExchange::TransferFailed(FileOperation& aEntry)
{
    aEntry.inProgress = false;
    aEntry.failed = true;
    // Below GIVE_UP_FAILURES the entry stays failed: StartWaiting skips it and TickFileList
    // reissues it.
    if (++aEntry.failures >= GIVE_UP_FAILURES) {
        GiveUp(aEntry);
        return;
    }
    StartWaiting();
}

void cFileExchange::GiveUp(FileOperation& aEntry)
{
    // The values needed afterwards are copied before RemoveEntry destroys aEntry.
    const QString keyDirectory = aEntry.keyDirectory;
    const quint8 op = aEntry.op;
    Log(QStringLiteral("*** ERROR *** FILE EXCHANGE GAVE UP:") + aEntry.keyPath);
    const QString keyPath = aEntry.keyPath;
    RemoveEntry(keyPath, op);   // aEntry is gone from here on
    if (op == FilePacket::FA_WRITE) {
        QString directory;
        QString file;
        SplitKeyPath(keyPath, directory, file);
        emit statusLine(tr("File not written ../") + directory + SEPARATOR + file);
    }
    StartWaiting();
    CompleteDirectories(keyDirectory, op);
}

void cFileExchange::CompleteDirectories(const QString& aKeyDirectory, quint8 aOp)
{
    // A read reports its own directory when nothing is remembered; anything else only
    // completes the remembered directories.
    if (aOp == FilePacket::FA_READ || !iListedDirectories.isEmpty())
        CompleteListedDirectories(aKeyDirectory);
    if (aOp == FilePacket::FA_WRITE || !iWrittenDirectories.isEmpty())
        FetchWrittenDirectoriesWhenDone();
}

// --- the pending list -------------------------------------------------------------------

FileOperation* cFileExchange::Find(const QString& aKeyPath, quint8 aOp) const
{
    // Linear scan; at most one entry per path and operation exists because AddEntry refuses
    // duplicates.
    for (const auto& entry : iPending) {
        if (entry->op == aOp && entry->keyPath == aKeyPath)
            return entry.get();
    }
    return nullptr;
}

FileOperation& cFileExchange::AddEntry(std::unique_ptr<FileOperation> aEntry)
{
    // A duplicate is discarded and the existing entry returned with its retry count kept.
    if (FileOperation* pending = Find(aEntry->keyPath, aEntry->op)) {
        Log(QStringLiteral("TRY REPEAT ADD PATH=") + aEntry->keyPath);
        return *pending;
    }
    aEntry->retries = 0;
    Log(QStringLiteral("OK ADD PATH=") + aEntry->keyPath);
    iPending.push_back(std::move(aEntry));
    return *iPending.back();
}

void cFileExchange::RemoveEntry(const QString& aKeyPath, quint8 aOp)
{
    const auto found = std::find_if(iPending.begin(), iPending.end(), [&](const std::unique_ptr<FileOperation>& e) {
        return e->op == aOp && e->keyPath == aKeyPath;
    });
    if (found == iPending.end())
        return;
    const FileOperation& entry = **found;
    Log(QStringLiteral("DELETE PATH=") + aKeyPath);
    // The count logged is the size before this entry is erased.
    const QString count = QString::number(iPending.size());
    if (aOp == FilePacket::FA_WRITE) {
        Log(QStringLiteral("COUNT WR=") + count + QStringLiteral(" Put file ..") + entry.keyDirectory + SEPARATOR
            + QFileInfo(entry.secondName).fileName());
    } else {
        Log(QStringLiteral("COUNT RD=") + count + QStringLiteral(" Got file ..") + entry.keyDirectory + SEPARATOR
            + entry.secondName);
    }
    iPending.erase(found);
}

cFileExchange::PendingListing* cFileExchange::FindListing(const QString& aKeyDirectory)
{
    for (PendingListing& listing : iListings) {
        if (listing.keyDirectory == aKeyDirectory)
            return &listing;
    }
    return nullptr;
}

bool cFileExchange::WillBeRead(const QString& aKeyDirectory, const QString& aFile)
{
    // Its directory is fetched whole once the writes into it have finished.
    if (iWrittenDirectories.contains(aKeyDirectory.mid(1))) {
        for (const auto& entry : iPending) {
            if (entry->op == FilePacket::FA_WRITE && entry->group == aKeyDirectory)
                return true;
        }
    }
    // Its read waits for its turn and will take the file as it is then. A read under way
    // may have taken part of an older version: that one starts again.
    const FileOperation* read = Find(aKeyDirectory + SEPARATOR + aFile, FilePacket::FA_READ);
    // A read already under way does not count, so the caller requests it again.
    return read && !read->inProgress;
}

bool cFileExchange::PendingFor(const QStringList& aKeyDirectories) const
{
    // An entry matches by group or by its own directory; an awaited listing also counts as
    // pending.
    for (const auto& entry : iPending) {
        if (aKeyDirectories.contains(entry->group) || aKeyDirectories.contains(entry->keyDirectory))
            return true;
    }
    for (const PendingListing& listing : iListings) {
        if (aKeyDirectories.contains(listing.keyDirectory))
            return true;
    }
    return false;
}

// --- answers of the key ---------------------------------------------------------------

FileOperation* cFileExchange::PendingOperation(const QString& aKeyPath, quint8 aOp)
{
    return Find(aKeyPath, aOp);
}

bool cFileExchange::AcceptListingPart(const QString& aKeyDirectory, const QByteArray& aPart)
{
    PendingListing* listing = FindListing(aKeyDirectory);
    // False when no listing is awaited or the part equals the last one accepted, so a repeated
    // reply is taken once.
    if (!listing || listing->lastPart == aPart)
        return false;
    listing->lastPart = aPart;
    return true;
}

void cFileExchange::FileListed(const QString& aKeyDirectory, const QString& aFile)
{
    // The read is queued but not sent: StartWaiting skips it while its directory's listing is
    // awaited.
    auto entry = std::make_unique<FileOperation>();
    entry->keyPath = aKeyDirectory + SEPARATOR + aFile;
    entry->secondName = aFile;
    entry->keyDirectory = aKeyDirectory;
    entry->group = aKeyDirectory;
    entry->op = FilePacket::FA_READ;
    entry->flag = FilePacket::FLAG_LISTED;
    AddEntry(std::move(entry));   // sent when the listing has finished
}

void cFileExchange::DirectoryListed(const QString& aKeyDirectory, quint8)
{
    // Removing the listing is what lets StartWaiting start this directory's reads.
    iListings.erase(std::remove_if(iListings.begin(), iListings.end(),
                                   [&](const PendingListing& l) { return l.keyDirectory == aKeyDirectory; }),
                    iListings.end());
    emit statusLine(tr("Got dir ../") + aKeyDirectory.mid(1));
    if (iPending.empty()) {
        iBusyCount = 0;
        SetBusy(false);
    } else {
        StartWaiting();   // the listed reads
    }
    // A directory without files completes here: no read will report it.
    if (iListedDirectories.contains(aKeyDirectory))
        CompleteListedDirectories(aKeyDirectory);
}

bool cFileExchange::CompleteListedDirectories(const QString& aKeyDirectory)
{
    // Remembered directories are reported together, and only once none of them has pending work.
    if (PendingFor(iListedDirectories))
        return false;
    // With nothing remembered, the given directory alone is reported.
    const QStringList directories = iListedDirectories.isEmpty() ? QStringList{aKeyDirectory} : iListedDirectories;
    Log(QStringLiteral("DirReadAllFilesNotification: count=") + QString::number(directories.size()));
    iListedDirectories.clear();   // before the consumers, which may fetch again
    ReportDirectories(directories);
    return true;
}

void cFileExchange::ReadCompleted(const QString& aKeyPath, quint8 aFlag)
{
    QString directory;
    QString file;
    SplitKeyPath(aKeyPath, directory, file);
    RemoveEntry(aKeyPath, FilePacket::FA_READ);
    StartWaiting();
    // The status line appears only when this read completed the directories.
    if (CompleteListedDirectories(KeyDirectoryOf(directory)))
        emit statusLine(tr("Got file ../") + directory + SEPARATOR + file);
    // Written directories are fetched back once no entry of theirs, of any kind, is pending.
    if (!iWrittenDirectories.isEmpty())
        FetchWrittenDirectoriesWhenDone();
    const bool isLog = aKeyPath == KeyDirectoryOf(LOG_DIRECTORY) + SEPARATOR + LOG_FILE;
    // A notifying read goes through ReportFile, which opens the log itself; otherwise the log
    // opens only when FetchKeyLog asked for it.
    if (aFlag == FilePacket::FLAG_NOTIFY)
        ReportFile(directory, file);
    else if (isLog && iLogRequested)
        emit openLogFile(KeyLogPath());
    // Cleared on any completion of the log read, whatever its flag.
    if (isLog)
        iLogRequested = false;
}

void cFileExchange::WriteCompleted(const QString& aKeyPath, quint8 aFlag)
{
    QString directory;
    QString file;
    SplitKeyPath(aKeyPath, directory, file);
    RemoveEntry(aKeyPath, FilePacket::FA_WRITE);
    StartWaiting();
    // Passing FA_WRITE makes the written directories be checked even when none are remembered.
    CompleteDirectories(KeyDirectoryOf(directory), FilePacket::FA_WRITE);
    emit statusLine(tr("Put file ../") + directory + SEPARATOR + file);
    if (aFlag == FilePacket::FLAG_NOTIFY) {
        Log(QStringLiteral("FileWriteNotification ") + aKeyPath);
        emit files_put_file(QStringList{directory, file});
    }
}

void cFileExchange::FetchWrittenDirectoriesWhenDone()
{
    QStringList groups;
    for (const QString& written : iWrittenDirectories)
        groups.append(KeyDirectoryOf(written));
    if (!PendingFor(groups)) {
        const QStringList written = iWrittenDirectories;
        // Cleared before the fetches, so this runs once for these names.
        iWrittenDirectories.clear();
        Log(QStringLiteral("DirWriteAllFilesNotification: count=") + QString::number(written.size()));
        for (const QString& name : written) {
            Log(QStringLiteral("  DirWriteAllFilesNotification DIR=") + name);
            GetFromKey(name, ALL_FILES);   // the mirror shows what the key now holds
        }
    }
}

void cFileExchange::ReportDirectories(const QStringList& aDirectories)
{
    for (const QString& directory : aDirectories) {
        Log(QStringLiteral("RX DIR: ") + directory);
        // Reporting the records directory hides the progress display.
        if (directory == KeyDirectoryOf(RECORDS_DIRECTORY))
            SetProgressVisible(false);
    }
    emit files_got_dir(aDirectories);
}

void cFileExchange::ReportFile(const QString& aDirectory, const QString& aFile)
{
    Log(QStringLiteral("RX FILE: ") + aFile + QStringLiteral(" got from DIR: ") + aDirectory);
    if (aDirectory == QLatin1String(LOG_DIRECTORY) && aFile == QLatin1String(LOG_FILE))
        emit openLogFile(KeyLogPath());
    emit files_got_file(QStringList{aDirectory, aFile});
}

// --- ticks ------------------------------------------------------------------------------

void cFileExchange::TickFileList()
{
    DropExpiredWrites();
    // Idle: no entries and no listings clears the busy state and starts no repeats.
    if (iPending.empty() && iListings.isEmpty()) {
        iBusyCount = 0;
        SetBusy(false);
        return;
    }
    ++iTickCount;
    ++iBusyCount;
    // Busy after BUSY_TICKS ticks without any file packet.
    if (iBusyCount >= BUSY_TICKS)
        SetBusy(true);
    if (iTickCount < ResendAfterTicks())
        return;
    // The tick count is kept, so the repeat is tried again on the next tick.
    if (iLinkBusy && iLinkBusy())
        return;   // once the queue has drained, or given the request up
    iTickCount = 0;
    ++iSilentRepeats;

    // Transfers under way repeat their outstanding request; refused ones start again.
    // Re-sending never changes the list.
    for (const auto& entry : iPending) {
        if (!entry->inProgress && !entry->failed)
            continue;
        ReissueFileOperation(*entry);
        // Only logged; the entry is neither removed nor failed by the retry count.
        if (++entry->retries > BAD_CONNECT_RETRIES)
            Log(QStringLiteral("FilesBadConnectNotification"));
    }
    StartWaiting();
    // RequestDirList writes into iListings, so the loop runs over a copy.
    const QVector<PendingListing> listings = iListings;
    for (const PendingListing& listing : listings) {
        Log(QStringLiteral("REPEAT File_ReadWriteDir: FA_READ_DIR Dir=") + listing.keyDirectory);
        RequestDirList(listing.keyDirectory, false);
    }
}

quint32 cFileExchange::ResendAfterTicks() const
{
    const quint32 unmeasured = RESEND_AFTER_TICKS + 1;
    const int learned = iReplyTimeout ? iReplyTimeout() : 0;
    const bool writing = std::any_of(iPending.begin(), iPending.end(), [](const std::unique_ptr<FileOperation>& e) {
        return e->op == FilePacket::FA_WRITE && (e->inProgress || e->failed);
    });
    // Writes, or no learned reply time, use the fixed RESEND_AFTER_TICKS + 1.
    if (learned <= 0 || writing)
        return unmeasured;
    // Doubled for each repeat without an answer in between, up to the contract.
    const int doublings = std::min(iSilentRepeats, 4);
    // Learned 300 ms after two silent repeats gives 1200 ms; the shift is at most 4, so at most 16
    // times, and never above REPLY_CONTRACT_MS.
    const int timeout = std::min(learned << doublings, REPLY_CONTRACT_MS);
    // Rounded up to whole ticks: 1200 ms with a 500 ms tick gives 3.
    return quint32((timeout + TICK_PERIOD_MS - 1) / TICK_PERIOD_MS);
}

void cFileExchange::TickProgress()
{
    const int pending = PendingCount();
    // Emits only when visibility or the pending count changed since the last emission.
    if (iProgressVisible == iPublishedVisible && pending == iPublishedPending)
        return;
    iPublishedVisible = iProgressVisible;
    iPublishedPending = pending;
    emit progressChanged(iProgressVisible, pending);
}

void cFileExchange::SetProgressVisible(bool aVisible)
{
    iProgressVisible = aVisible;
}

void cFileExchange::SetBusy(bool aBusy)
{
    // busyChanged is emitted only on an actual change.
    if (iBusy == aBusy)
        return;
    iBusy = aBusy;
    emit busyChanged(aBusy);
}
