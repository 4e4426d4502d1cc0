#pragma once

#include "protocol/FilePacket.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct FileOperation;
struct RxDataBuffer;
class cFileTransferListener;

// The per-packet steps of the file transfer: builds the read, write and listing
// requests, and answers every file packet of the key with the next request of its
// exchange. The key drives each exchange; a request goes out only in answer to the
// key's packet. Received reads are written into the PC mirror; writes are read from
// the PC file of their pending entry. Which files move, retries and completions belong
// to the listener (the exchange list).
class cFileTransfer
{
public:
    // Hands a file packet payload to the active link (packet type 0x31, second byte 0,
    // REQUEST_ATTEMPTS, noReply 0). False when nothing was sent.
    using SendFunction = std::function<bool(const QByteArray& aPayload)>;

    static constexpr quint8 REQUEST_ATTEMPTS = 8;   // the serial link's queue cuts this to 3
    static constexpr quint32 NO_REPLY = 0;

    cFileTransfer(cFileTransferListener* aListener, SendFunction aSend);

    // A received file packet (type 0x31), already acknowledged to the transmit queue.
    void Receive(const RxDataBuffer& aBuffer);

    // First request of a read (seek 0) with the requester's flag; starts a new transfer
    // of the entry.
    bool SendRead(FileOperation& aEntry, quint8 aFlag);
    // First part of a write (aPart: up to DATA_SIZE bytes from offset 0 of the PC file)
    // with the requester's flag; starts a new transfer of the entry.
    bool SendWriteStart(FileOperation& aEntry, const QByteArray& aPart, quint8 aFlag);
    // Sends the entry's outstanding request again: the read request or the write part at
    // the entry's seek, or the first one when no transfer is in progress. False when
    // nothing could be sent (a write whose PC file cannot be read).
    bool Resend(FileOperation& aEntry);
    // Starts a new transfer of the entry with its own flag.
    bool Start(FileOperation& aEntry);
    // Listing request of a key directory ("/" + directory).
    bool SendListing(const QString& aKeyDirectory);

    // Up to DATA_SIZE bytes of a PC file from aSeek. False when it cannot be read.
    static bool ReadPcPart(const QString& aPath, quint32 aSeek, QByteArray& aPart);

private:
    void ReceiveRead(const FilePacket& aPacket, int aPayloadLength);
    void ReceiveWrite(const FilePacket& aPacket);
    void Fail(const FilePacket& aPacket, quint8 aOp);
    void ReceiveListing(const FilePacket& aPacket, const QByteArray& aHeader, int aPayloadLength);
    bool SendWritePart(FileOperation& aEntry, FilePacket aPacket, quint32 aSeek, const QByteArray& aPart);
    bool Send(const FilePacket& aPacket);

    // Writes a received part into the part file of aKeyPath (cMirrorPath::PartFile); a
    // part at seek 0 starts it anew. False when it cannot be written or does not reach aSeek.
    static bool WriteMirrorPart(const QString& aKeyPath, quint32 aSeek, const QByteArray& aBytes,
                                bool& aRestart);
    // After the last part: the part file replaces the mirror file whole, so that the
    // mirror never holds half a file. False when it could not.
    static bool CompleteMirrorFile(const QString& aKeyPath);

    cFileTransferListener* iListener;
    SendFunction iSend;
};
