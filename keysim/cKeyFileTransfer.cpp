/*
 * Answers the PC's file packets for the key: reads, writes and directory listings. Each answer
 * re-encodes the request's own header with a new status, seek and length. A write arrives in
 * parts: iWrites collects the bytes per key path, starting with a part at seek 0, until a part not
 * marked STATUS_MORE. It then hands all the bytes to cKeyFileSystem::WriteFile at once and records
 * the final end in iFinishedWrites, so a repeated final part can be answered again. A finished
 * write also adds an FE_FileSystem_Status notification for the caller, and Reset drops all pending
 * and finished writes.
 */
#include "keysim/cKeyFileTransfer.h"

#include "keysim/cJsonFunctionTable.h"
#include "keysim/cKeyFileSystem.h"
#include "protocol/FilePacket.h"

#include <QDebug>

cKeyFileTransfer::cKeyFileTransfer(cKeyFileSystem* aFiles)
    : iFiles(aFiles)
{
}

void cKeyFileTransfer::Reset()
{
    iWrites.clear();
    iFinishedWrites.clear();
}

QJsonObject cKeyFileTransfer::FileSystemStatus(const QString& aDirectory, const QString& aFile, int aChangeType)
{
    return QJsonObject{
        {QLatin1String(cJsonFunctionTable::FUNCTION_NAME), QStringLiteral("FE_FileSystem_Status")},
        {QStringLiteral("dirname"), aDirectory},
        {QStringLiteral("filename"), aFile},
        {QStringLiteral("changetype"), aChangeType},
    };
}

// Returns empty bytes, meaning no answer, for a payload shorter than the header or an operation it
// does not know.
QByteArray cKeyFileTransfer::Handle(const QByteArray& aPayload, QList<QJsonObject>* aNotifications)
{
    if (aPayload.size() < FilePacket::HEADER_SIZE) {
        qDebug() << "keysim RX: file packet of" << aPayload.size() << "bytes, too short";
        return QByteArray();
    }
    // The header and the data bytes that really came; the rest of the 652 bytes is zero.
    QByteArray whole = aPayload.left(FilePacket::SIZE);
    // Padding to FilePacket::SIZE lets Decode read a full packet however short the payload is.
    whole.append(QByteArray(FilePacket::SIZE - whole.size(), '\0'));
    FilePacket packet = FilePacket::Decode(reinterpret_cast<const quint8*>(whole.constData()));
    // data holds only the bytes that really arrived, so Write can refuse a length larger than what
    // came.
    const QByteArray data = aPayload.mid(FilePacket::HEADER_SIZE, FilePacket::DATA_SIZE);
    qDebug().noquote() << "keysim RX: file op" << packet.op << "status" << packet.status << "name"
                       << packet.NameForLog() << "seek" << packet.seek << "length" << packet.length;
    switch (packet.op) {
    case FilePacket::FA_READ:
        return Read(packet);
    case FilePacket::FA_WRITE:
        return Write(packet, data, aNotifications);
    case FilePacket::FA_READ_DIR:
        return ListDirectory(packet);
    default:
        qDebug() << "keysim: unknown file operation" << packet.op << ", no answer";
        return QByteArray();
    }
}

// Only status and reserved are overwritten, plus the length for an error; everything else goes
// back as the PC sent it.
QByteArray cKeyFileTransfer::Answer(FilePacket& aPacket, quint8 aStatus)
{
    aPacket.status = aStatus;
    aPacket.reserved = 0;
    if (aStatus == FilePacket::STATUS_ERROR)
        aPacket.length = 0;
    return aPacket.Encode();
}

QByteArray cKeyFileTransfer::Read(FilePacket& aPacket)
{
    QString keyPath;
    QByteArray data;
    bool more = false;
    // The reply holds at most DATA_SIZE bytes from the seek the PC gave.
    if (!aPacket.Name(keyPath) || !iFiles->ReadBlock(keyPath, aPacket.seek, FilePacket::DATA_SIZE, &data, &more)) {
        qDebug().noquote() << "keysim: cannot read" << aPacket.NameForLog() << "at" << aPacket.seek;
        return Answer(aPacket, FilePacket::STATUS_ERROR);
    }
    aPacket.data = data;
    aPacket.length = quint32(data.size());
    // MORE when bytes follow the block, LAST when the block reaches the end of the file.
    return Answer(aPacket, more ? FilePacket::STATUS_MORE : FilePacket::STATUS_LAST);
}

QByteArray cKeyFileTransfer::Write(FilePacket& aPacket, const QByteArray& aData, QList<QJsonObject>* aNotifications)
{
    QString keyPath;
    const int length = aPacket.DataLength();
    // The key path passes LocalPath before any byte is kept, and the claimed length may not exceed
    // the data that came with the packet.
    if (!aPacket.Name(keyPath) || length < 0 || length > aData.size() || iFiles->LocalPath(keyPath).isEmpty()) {
        qDebug().noquote() << "keysim: refused write of" << aPacket.NameForLog();
        return Answer(aPacket, FilePacket::STATUS_ERROR);
    }
    // Any status other than STATUS_MORE marks the final part.
    const bool final = aPacket.status != FilePacket::STATUS_MORE;
    const quint32 end = aPacket.seek + quint32(length);

    if (aPacket.seek == 0) {
        // A write starts (or starts again after the PC gave up on an earlier one).
        iWrites.insert(keyPath, PendingWrite());
        iFinishedWrites.remove(keyPath);
    }
    auto write = iWrites.find(keyPath);
    if (write == iWrites.end()) {
        // The answer to the final part was lost and the PC sends it again.
        if (final && iFinishedWrites.contains(keyPath) && iFinishedWrites.value(keyPath) == end) {
            // The answer repeats the one first given: seek at the end and no length.
            aPacket.seek = end;
            aPacket.length = 0;
            return Answer(aPacket, FilePacket::STATUS_LAST);
        }
        qDebug().noquote() << "keysim: part of" << keyPath << "at" << aPacket.seek << "belongs to no write";
        return Answer(aPacket, FilePacket::STATUS_ERROR);
    }
    // A part sent again is taken again at its seek; a part beyond what came so far
    // leaves a gap the key cannot fill.
    if (aPacket.seek > quint32(write->iBytes.size()) || qint64(end) > cKeyFileSystem::MAX_FILE_SIZE) {
        qDebug().noquote() << "keysim: part of" << keyPath << "at" << aPacket.seek << "does not follow, write dropped";
        iWrites.erase(write);
        return Answer(aPacket, FilePacket::STATUS_ERROR);
    }
    // Truncating to seek replaces everything from seek on: with 1000 bytes held, a part at seek
    // 600 of length 400 leaves 1000 bytes again.
    write->iBytes.truncate(int(aPacket.seek));
    write->iBytes.append(aData.left(length));
    // The answer's seek tells where the next part starts.
    aPacket.seek = end;
    aPacket.length = 0;
    if (!final)
        return Answer(aPacket, FilePacket::STATUS_MORE);

    // The pending write is removed before the disk write, so after a failed WriteFile no write
    // stays open and the PC must start again at seek 0.
    const QByteArray bytes = write->iBytes;
    iWrites.erase(write);
    bool created = false;
    if (!iFiles->WriteFile(keyPath, bytes, &created)) {
        qDebug().noquote() << "keysim: cannot write" << keyPath;
        return Answer(aPacket, FilePacket::STATUS_ERROR);
    }
    // Kept by its end, so only a repeat of this exact final part is answered as done.
    iFinishedWrites.insert(keyPath, end);
    QString directory, file;
    cKeyFileSystem::SplitKeyPath(keyPath, &directory, &file);
    // aNotifications may be null; the change type tells whether the file was created or replaced.
    if (aNotifications)
        aNotifications->append(FileSystemStatus(directory, file, created ? CHANGE_CREATED : CHANGE_REWRITTEN));
    return Answer(aPacket, FilePacket::STATUS_LAST);
}

QByteArray cKeyFileTransfer::ListDirectory(FilePacket& aPacket)
{
    QString keyPath;
    QByteArray text;
    if (!aPacket.Name(keyPath) || !iFiles->Listing(keyPath, &text)) {
        qDebug().noquote() << "keysim: cannot list" << aPacket.NameForLog();
        return Answer(aPacket, FilePacket::STATUS_ERROR);
    }
    return ListingPart(aPacket, text);
}

// The listing is made afresh for each request and cut only at name boundaries; the answer's seek
// and length mark the slice of the whole text it carries.
QByteArray cKeyFileTransfer::ListingPart(FilePacket& aPacket, const QByteArray& aText)
{
    const QByteArray& text = aText;
    // The PC asks for the next part with the header of the last one.
    const qint64 start = aPacket.status == FilePacket::STATUS_MORE ? qint64(aPacket.seek) + aPacket.length : 0;
    // Returns the index just past the terminator of the name that starts at aFrom, or one past the
    // end when no terminator is left.
    const auto nextName = [&text](int aFrom) {
        int end = aFrom;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        return end + 1;
    };
    int from = 0;
    // Skips whole names until start is reached, so a start inside a name moves on to the next
    // boundary: with a first name of 10 bytes, a start of 5 or 10 both give from = 10.
    while (from < text.size() && from < start)
        from = nextName(from);
    // qMin keeps from inside the text when start lies beyond it.
    from = qMin(from, int(text.size()));
    // Whole names only, and room for the zero byte that ends the part's text.
    int end = from;
    // Takes names while the part stays within DATA_SIZE − 1 bytes; a name that would cross that
    // limit waits for the next part.
    while (end < text.size() && nextName(end) - from <= FilePacket::DATA_SIZE - 1)
        end = nextName(end);
    aPacket.seek = quint32(from);
    aPacket.length = quint32(end - from);
    aPacket.data = text.mid(from, end - from);
    QByteArray answer = Answer(aPacket, end < text.size() ? FilePacket::STATUS_MORE : FilePacket::STATUS_LAST);
    answer.append('\0');
    return answer;
}
