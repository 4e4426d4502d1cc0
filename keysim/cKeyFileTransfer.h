#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

class cKeyFileSystem;
class FilePacket;

// The key's side of the file transfer: it answers every file packet with one file packet
// (payload of packet type 0x31) and keeps nothing between packets but the writes in
// progress.
//
// - FA_READ: the block of at most 512 bytes at the requested seek; status 255 while bytes
//   follow, 0 for the last block, 2 when the file cannot be read. Name and flag echoed.
// - FA_WRITE: each part is stored at its seek. A part with status 255 is answered with
//   status 255 and the next seek; the final part replaces the key's file as a whole and
//   is answered with status 0; any failure with status 2. A part sent again (its answer
//   was lost) is taken again at its seek, and a final part sent again after the file was
//   replaced is answered again without writing.
// - FA_READ_DIR: the listing in parts of whole names (each ended by LF or CR) and a zero
//   byte; the seek of a part is where its text starts in the listing, so the PC's request
//   for the next part (the header sent back unchanged, status 255) names where to go on.
//
// A file the PC writes is reported as an FE_FileSystem_Status object (changetype 1 for a
// new file, 3 for a replaced one), collected for the caller to send after the answer.
class cKeyFileTransfer
{
public:
    // FE_FileSystem_Status changetype codes the key sends.
    static constexpr int CHANGE_CREATED = 1;
    static constexpr int CHANGE_DELETED = 2;
    static constexpr int CHANGE_REWRITTEN = 3;
    static constexpr int CHANGE_MEASURED = 4;
    static constexpr int CHANGE_ALL_RECORDS_DELETED = 6;

    explicit cKeyFileTransfer(cKeyFileSystem* aFiles);

    // The answer payload to one received payload, or empty when it gets none (too short,
    // unknown op). FE_FileSystem_Status objects go to aNotifications.
    QByteArray Handle(const QByteArray& aPayload, QList<QJsonObject>* aNotifications);

    // Forgets the writes in progress (a reboot).
    void Reset();

    // The answer to a listing request (FA_READ_DIR) out of the whole listing text aText:
    // the part the request asks for, of whole names, and its zero byte.
    static QByteArray ListingPart(FilePacket& aPacket, const QByteArray& aText);

    static QJsonObject FileSystemStatus(const QString& aDirectory, const QString& aFile, int aChangeType);

private:
    struct PendingWrite
    {
        QByteArray iBytes;
    };

    QByteArray Read(FilePacket& aPacket);
    QByteArray Write(FilePacket& aPacket, const QByteArray& aData, QList<QJsonObject>* aNotifications);
    QByteArray ListDirectory(FilePacket& aPacket);
    static QByteArray Answer(FilePacket& aPacket, quint8 aStatus);

    cKeyFileSystem* iFiles;
    QHash<QString, PendingWrite> iWrites;       // by key path
    QHash<QString, quint32> iFinishedWrites;    // key path -> size of the file last written
};
