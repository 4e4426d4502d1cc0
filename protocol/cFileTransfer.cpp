/*
 * Moves files between the key and the PC mirror in file packets. The Send methods build requests
 * and record on the FileOperation where the transfer stands: the seek, the length sent and whether
 * the last part went. Receive decodes each answer and dispatches it by op. Reads are written part
 * by part into a part file, which replaces the mirror file at the end. Writes read the PC file one
 * DATA_SIZE block at a time, as the key asks for the next. The listener owns the entries: answers
 * are matched to its pending entry, it is told of completion or failure, and answers whose seek
 * does not fit are dropped as stale.
 */
#include "protocol/cFileTransfer.h"

#include "link/Packet.h"
#include "link/RxDataBuffer.h"
#include "protocol/FileOperation.h"
#include "protocol/cFileTransferListener.h"
#include "protocol/cMirrorPath.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>

#include <algorithm>

namespace {

const QString READ_LOG = QStringLiteral("CMD_READ_WRITE_FILE: READ Filename:");
const QString WRITE_LOG = QStringLiteral("CMD_READ_WRITE_FILE: WRITE Filename:");

void Log(const QString& aLine)
{
    qDebug().noquote() << aLine;
}

void LogUnsafeName(const QString& aName)
{
    Log(QStringLiteral("*** ERROR *** CMD_READ_WRITE_FILE UNSAFE NAME:") + aName);
}

void LogStale(const QString& aName, quint32 aSeek)
{
    Log(QStringLiteral("CMD_READ_WRITE_FILE STALE ANSWER DROPPED:") + aName + QStringLiteral(" seek=")
        + QString::number(aSeek));
}

void LogShort(const QString& aName)
{
    Log(QStringLiteral("*** ERROR *** CMD_READ_WRITE_FILE SHORT PACKET:") + aName);
}

// A listed name: its bytes as UTF-8, like the name field the read request will carry.
bool DecodeListedName(const QByteArray& aBytes, QString& aName)
{
    // Both counters must be zero: invalid bytes, or a sequence cut off at the end, reject the
    // name, so it is never requested.
    QTextCodec::ConverterState state;
    aName = QTextCodec::codecForName("UTF-8")->toUnicode(aBytes.constData(), aBytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

} // namespace

cFileTransfer::cFileTransfer(cFileTransferListener* aListener, SendFunction aSend)
    : iListener(aListener)
    , iSend(std::move(aSend))
{
    Q_ASSERT(iListener);
}

bool cFileTransfer::Send(const FilePacket& aPacket)
{
    // Without a send function nothing goes out and the result is false; otherwise it is the send
    // function's own result.
    return iSend && iSend(aPacket.Encode());
}

bool cFileTransfer::SendRead(FileOperation& aEntry, quint8 aFlag)
{
    FilePacket packet;
    if (!packet.SetName(aEntry.keyPath))
        return false;
    packet.op = FilePacket::FA_READ;
    packet.status = FilePacket::STATUS_LAST;
    packet.flag = aFlag;
    // The read restarts from seek 0 with nothing sent. The entry's state is set before the send,
    // whatever Send returns.
    aEntry.inProgress = true;
    aEntry.requestFlag = aFlag;
    aEntry.seek = 0;
    aEntry.sentLength = 0;
    aEntry.sentFinal = false;
    return Send(packet);
}

bool cFileTransfer::SendWriteStart(FileOperation& aEntry, const QByteArray& aPart, quint8 aFlag)
{
    FilePacket packet;
    if (!packet.SetName(aEntry.keyPath))
        return false;
    packet.op = FilePacket::FA_WRITE;
    packet.flag = aFlag;
    aEntry.requestFlag = aFlag;
    return SendWritePart(aEntry, packet, 0, aPart);
}

bool cFileTransfer::Start(FileOperation& aEntry)
{
    if (aEntry.op == FilePacket::FA_READ)
        return SendRead(aEntry, aEntry.flag);
    QByteArray part;
    // A write whose PC file cannot be read is left not in progress and reports false.
    if (!ReadPcPart(aEntry.secondName, 0, part)) {
        aEntry.inProgress = false;
        return false;
    }
    return SendWriteStart(aEntry, part, aEntry.flag);
}

bool cFileTransfer::Resend(FileOperation& aEntry)
{
    // An entry not under way begins anew. One under way repeats only its outstanding request: for
    // a read, the part at entry.seek; for a write, the block at entry.seek, read again from the PC
    // file.
    if (!aEntry.inProgress)
        return Start(aEntry);
    QByteArray part;
    FilePacket packet;
    if (!packet.SetName(aEntry.keyPath))
        return false;
    // requestFlag, not flag: the repeat carries the flag of the request it repeats. A restart in
    // ReceiveRead uses the answer's flag.
    packet.flag = aEntry.requestFlag;
    if (aEntry.op == FilePacket::FA_READ) {
        packet.op = FilePacket::FA_READ;
        packet.status = FilePacket::STATUS_LAST;
        packet.seek = aEntry.seek;
        return Send(packet);
    }
    if (!ReadPcPart(aEntry.secondName, aEntry.seek, part)) {
        aEntry.inProgress = false;
        return false;
    }
    return SendWritePart(aEntry, packet, aEntry.seek, part);
}

bool cFileTransfer::SendWritePart(FileOperation& aEntry, FilePacket aPacket, quint32 aSeek, const QByteArray& aPart)
{
    aPacket.op = FilePacket::FA_WRITE;
    // A full block says more follows; a shorter one is the last. A file of exactly DATA_SIZE bytes
    // sends a full block (MORE); the key then asks for seek DATA_SIZE, the read there returns 0
    // bytes, and an empty LAST block follows.
    aPacket.status = aPart.size() == FilePacket::DATA_SIZE ? FilePacket::STATUS_MORE : FilePacket::STATUS_LAST;
    aPacket.seek = aSeek;
    aPacket.length = quint32(aPart.size());
    aPacket.data = aPart;
    aEntry.inProgress = true;
    aEntry.seek = aSeek;
    // ReceiveWrite checks that the key's next seek is seek + sentLength, and that an end answer
    // comes only after the final block.
    aEntry.sentLength = aPacket.length;
    aEntry.sentFinal = aPacket.status == FilePacket::STATUS_LAST;
    return Send(aPacket);
}

bool cFileTransfer::SendListing(const QString& aKeyDirectory)
{
    FilePacket packet;
    if (!packet.SetName(aKeyDirectory))
        return false;
    packet.op = FilePacket::FA_READ_DIR;
    packet.status = FilePacket::STATUS_LAST;
    packet.flag = FilePacket::FLAG_LISTED;
    return Send(packet);
}

bool cFileTransfer::ReadPcPart(const QString& aPath, quint32 aSeek, QByteArray& aPart)
{
    QFile file(aPath);
    // Reads at most DATA_SIZE bytes from aSeek. At the end of the file the part is empty and the
    // result is still true.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(aSeek))
        return false;
    const QByteArray bytes = file.read(FilePacket::DATA_SIZE);
    if (file.error() != QFileDevice::NoError)
        return false;
    aPart = bytes;
    return true;
}

bool cFileTransfer::WriteMirrorPart(const QString& aKeyPath, quint32 aSeek, const QByteArray& aBytes,
                                    bool& aRestart)
{
    aRestart = false;
    const QString path = cMirrorPath::PartFile(aKeyPath);
    if (path.isEmpty())
        return false;
    // The mkpath result is not checked; a directory that could not be made makes the open below
    // fail.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A read starts its file anew at seek 0, so a file that shrank on the key keeps no
    // old tail. A later part must find the earlier ones in place: when the part file was
    // removed or cut meanwhile, the read has to start again.
    const QIODevice::OpenMode mode = aSeek == 0 ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::ReadWrite;
    // Example: a part at seek 1024 needs a part file of at least 1024 bytes. If only 512 remain,
    // the read restarts. A longer file is overwritten from aSeek, and its bytes beyond the new
    // part stay.
    if (aSeek != 0 && QFileInfo(path).size() < qint64(aSeek)) {
        aRestart = true;
        return false;
    }
    if (!file.open(mode) || !file.seek(aSeek))
        return false;
    const bool written = file.write(aBytes) == aBytes.size();
    // Closing first makes a failed flush show in error().
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

bool cFileTransfer::CompleteMirrorFile(const QString& aKeyPath)
{
    const QString part = cMirrorPath::PartFile(aKeyPath);
    QFile partFile(part);
    if (part.isEmpty() || !partFile.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = partFile.readAll();
    if (partFile.error() != QFileDevice::NoError)
        return false;
    partFile.close();
    // QSaveFile writes beside the target and renames over it: the mirror file is either
    // the old one or the new one, whole, at every moment.
    QSaveFile file(cMirrorPath::File(aKeyPath));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    // The result is that of removing the part file, after the mirror file has already been
    // committed.
    return QFile::remove(part);
}

void cFileTransfer::Receive(const RxDataBuffer& aBuffer)
{
    // The whole payload area is read as it lies; the packet's own length only bounds
    // which data bytes may be used.
    const FilePacket packet = FilePacket::Decode(aBuffer.Payload());
    // Length of the payload actually received, after the link header. Read and listing answers
    // check that their data bytes lie within it.
    const int payloadLength = aBuffer.length - Packet::HEADER_SIZE;
    switch (packet.op) {
    case FilePacket::FA_READ:
        ReceiveRead(packet, payloadLength);
        break;
    case FilePacket::FA_WRITE:
        ReceiveWrite(packet);
        break;
    case FilePacket::FA_READ_DIR:
        // The raw header goes along, both to spot a doubled listing answer and to be sent back
        // unchanged to ask for the next part.
        ReceiveListing(packet,
                       QByteArray(reinterpret_cast<const char*>(aBuffer.Payload()), FilePacket::HEADER_SIZE),
                       payloadLength);
        break;
    default:
        Log(QStringLiteral("*** ERROR *** CMD_READ_WRITE_FILE UNKNOWN COMMAND"));
        break;
    }
}

void cFileTransfer::Fail(const FilePacket& aPacket, quint8 aOp)
{
    QString keyPath;
    if (!aPacket.Name(keyPath))
        return;
    FileOperation* entry = iListener->PendingOperation(keyPath, aOp);
    // An error answer for an entry that is not under way (finished, or not yet started) is
    // ignored, as is one whose name cannot be decoded.
    if (entry && entry->inProgress)
        iListener->TransferFailed(*entry);
}

void cFileTransfer::ReceiveRead(const FilePacket& aPacket, int aPayloadLength)
{
    const QString logName = aPacket.NameForLog();
    // Error answers are handled before the name check; Fail only looks the name up among pending
    // entries.
    if (aPacket.status == FilePacket::STATUS_ERROR) {
        Log(READ_LOG + logName + QStringLiteral(" ERROR"));
        Fail(aPacket, FilePacket::FA_READ);
        return;
    }
    if (aPacket.status != FilePacket::STATUS_MORE && aPacket.status != FilePacket::STATUS_LAST) {
        Log(QStringLiteral("CMD_READ_WRITE_FILE: READ Filename BAD !!!!!!!!!!!"));
        return;
    }
    QString keyPath;
    if (!aPacket.Name(keyPath) || !cMirrorPath::IsSafeKeyPath(keyPath)) {
        LogUnsafeName(logName);
        return;
    }
    const int count = aPacket.DataLength();
    // A negative count marks an unusable length field. A count of 100 needs payloadLength of at
    // least HEADER_SIZE + 100.
    if (count < 0 || aPayloadLength < FilePacket::HEADER_SIZE + count) {
        LogShort(logName);
        return;
    }
    if (aPacket.status == FilePacket::STATUS_MORE && count == 0) {
        // "More follows" without data would ask for the same part for ever.
        Log(QStringLiteral("CMD_READ_WRITE_FILE: READ Filename BAD !!!!!!!!!!!"));
        return;
    }
    FileOperation* entry = iListener->PendingOperation(keyPath, FilePacket::FA_READ);
    // The answer must be for the part the entry awaits. A repeated answer for an earlier part, or
    // one from before a restart, is dropped.
    if (!entry || !entry->inProgress || entry->seek != aPacket.seek) {
        LogStale(logName, aPacket.seek);
        return;
    }
    bool restart = false;
    if (!WriteMirrorPart(keyPath, aPacket.seek, aPacket.data.left(count), restart)) {
        Log(QStringLiteral("*** ERROR *** CMD_READ_WRITE_FILE MIRROR WRITE:") + logName + QStringLiteral(" seek=")
            + QString::number(aPacket.seek));
        if (restart)
            SendRead(*entry, aPacket.flag);
        else
            iListener->TransferFailed(*entry);
        return;
    }

    if (aPacket.status == FilePacket::STATUS_MORE) {
        // The copy keeps the answer's name and flag. Example: an answer at seek 0 with 256 bytes
        // asks for seek 256, and entry->seek moves with it, so a duplicate of the old answer is
        // stale.
        FilePacket next = aPacket;
        next.op = FilePacket::FA_READ;
        next.status = FilePacket::STATUS_LAST;
        next.seek = aPacket.seek + quint32(count);
        next.length = 0;
        next.data.clear();
        entry->seek = next.seek;
        Log(READ_LOG + logName + QStringLiteral(" seek=") + QString::number(next.seek));
        Send(next);
        return;
    }
    if (!CompleteMirrorFile(keyPath)) {
        Log(QStringLiteral("*** ERROR *** CMD_READ_WRITE_FILE MIRROR WRITE:") + logName + QStringLiteral(" seek=")
            + QString::number(aPacket.seek));
        iListener->TransferFailed(*entry);
        return;
    }
    Log(READ_LOG + logName + QStringLiteral(" FINISH") + QStringLiteral(" seek=") + QString::number(aPacket.seek));
    // Cleared before ReadCompleted, so the listener may remove the entry within the call.
    entry->inProgress = false;
    iListener->ReadCompleted(keyPath, aPacket.flag);
}

void cFileTransfer::ReceiveWrite(const FilePacket& aPacket)
{
    const QString logName = aPacket.NameForLog();
    if (aPacket.status == FilePacket::STATUS_ERROR) {
        Log(WRITE_LOG + logName + QStringLiteral(" ERROR"));
        Fail(aPacket, FilePacket::FA_WRITE);
        return;
    }
    QString keyPath;
    if (!aPacket.Name(keyPath) || !cMirrorPath::IsSafeKeyPath(keyPath)) {
        LogUnsafeName(logName);
        return;
    }
    FileOperation* entry = iListener->PendingOperation(keyPath, FilePacket::FA_WRITE);
    if (aPacket.status == FilePacket::STATUS_MORE) {
        // The key asks for the part after the one sent last.
        if (!entry || !entry->inProgress || entry->sentFinal || aPacket.seek != entry->seek + entry->sentLength) {
            LogStale(logName, aPacket.seek);
            return;
        }
        QByteArray part;
        const bool readable = ReadPcPart(entry->secondName, aPacket.seek, part);
        if (readable)
            SendWritePart(*entry, aPacket, aPacket.seek, part);
        Log(WRITE_LOG + logName + QStringLiteral(" seek=") + QString::number(aPacket.seek));
        if (!readable)
            iListener->TransferFailed(*entry);
        return;
    }
    // An end of the write cannot lie beyond what has been sent of it: such an answer
    // belongs to an older transfer of the same file.
    if (!entry || !entry->inProgress || quint64(aPacket.seek) > quint64(entry->seek) + entry->sentLength) {
        LogStale(logName, aPacket.seek);
        return;
    }
    if (!entry->sentFinal) {
        // The key ended the write before it had the last block: the file on the key is
        // not the PC file. The write failed and is tried again like any other failure.
        Log(WRITE_LOG + logName + QStringLiteral(" ENDED EARLY seek=") + QString::number(aPacket.seek)
            + QStringLiteral(" status=") + QString::number(aPacket.status));
        iListener->TransferFailed(*entry);
        return;
    }
    Log(WRITE_LOG + logName + QStringLiteral(" FINISH") + QStringLiteral(" seek=") + QString::number(aPacket.seek));
    entry->inProgress = false;
    iListener->WriteCompleted(keyPath, aPacket.flag);
}

void cFileTransfer::ReceiveListing(const FilePacket& aPacket, const QByteArray& aHeader, int aPayloadLength)
{
    if (aPacket.status == FilePacket::STATUS_ERROR) {
        Log(QStringLiteral("CMD_READ_WRITE_FILE DIR LIST ERROR"));
        return;
    }
    const QString logName = aPacket.NameForLog();
    QString keyDirectory;
    if (!aPacket.Name(keyDirectory) || !cMirrorPath::IsSafeKeyPath(keyDirectory)) {
        LogUnsafeName(logName);
        return;
    }
    // The length field is capped at DATA_SIZE, so an oversized value cannot reach past the data
    // bytes.
    const int count = int(std::min<quint32>(aPacket.length, FilePacket::DATA_SIZE));
    if (aPayloadLength < FilePacket::HEADER_SIZE + count) {
        LogShort(logName);
        return;
    }
    const QByteArray text = aPacket.data.left(count);
    // The listener compares header and text with the part it last took, so a doubled answer stops
    // here before its names are reported twice.
    if (!iListener->AcceptListingPart(keyDirectory, aHeader + text)) {
        LogStale(logName, aPacket.seek);
        return;
    }

    Log(QStringLiteral("CMD_READ_WRITE_FILE DIR LIST:"));
    if (aPacket.length != 0) {
        int start = 0;
        // Names end with LISTING_FILE_END or LISTING_DIR_END, and the scan stops at the first NUL.
        // Bytes after the last terminator are ignored, and directory names are only logged.
        for (int i = 0; i < text.size() && text.at(i) != '\0'; ++i) {
            const char end = text.at(i);
            if (end != FilePacket::LISTING_FILE_END && end != FilePacket::LISTING_DIR_END)
                continue;
            const QByteArray bytes = text.mid(start, i - start);
            start = i + 1;
            QString name;
            const bool decoded = DecodeListedName(bytes, name);
            if (end == FilePacket::LISTING_DIR_END) {
                Log(QStringLiteral("DIR=") + name);
                continue;
            }
            const QString keyPath = keyDirectory + QLatin1Char(cMirrorPath::SEPARATOR) + name;
            // The directory plus the name must fit the packet's name field, or no read request
            // could ever carry it.
            if (!decoded || !cMirrorPath::IsSafeName(name) || !FilePacket::FitsNameField(keyPath)) {
                LogUnsafeName(keyPath);
                continue;
            }
            Log(QStringLiteral("FILE=") + name);
            iListener->FileListed(keyDirectory, name);
        }
    }
    if (aPacket.status == FilePacket::STATUS_MORE) {
        // Returns without DirectoryListed: completion is reported only with the last part.
        if (iSend)
            iSend(aHeader);   // the received header, unchanged, asks for the next part
        return;
    }
    Log(QStringLiteral("CMD_READ_WRITE_FILE DIR LIST FINISH"));
    iListener->DirectoryListed(keyDirectory, aPacket.flag);
}
