#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct FileOperation;

// What the per-packet steps of the file transfer need from the exchange list that
// requested them: the pending entry an answer belongs to, the listings that are still
// awaited, and the completions.
class cFileTransferListener
{
public:
    virtual ~cFileTransferListener() = default;

    // The pending entry with this key path and op; null when none is pending.
    virtual FileOperation* PendingOperation(const QString& aKeyPath, quint8 aOp) = 0;
    // A part of the listing of aKeyDirectory arrived (its header and examined data bytes).
    // False when no listing of that directory is awaited or the part repeats the last one.
    virtual bool AcceptListingPart(const QString& aKeyDirectory, const QByteArray& aPart) = 0;
    // A file named by a listing: queue its read without sending it.
    virtual void FileListed(const QString& aKeyDirectory, const QString& aFile) = 0;

    // The entry's transfer stopped (the key's error status, a write the key ended before
    // its last block, or a PC or mirror file that could not be used); the entry stays
    // pending for the timer's next attempt, until it has failed too often.
    virtual void TransferFailed(FileOperation& aEntry) = 0;

    virtual void ReadCompleted(const QString& aKeyPath, quint8 aFlag) = 0;
    virtual void WriteCompleted(const QString& aKeyPath, quint8 aFlag) = 0;
    virtual void DirectoryListed(const QString& aKeyDirectory, quint8 aFlag) = 0;
};
