#pragma once

#include "keysim/cJsonFunctionTable.h"
#include "keysim/cKeyState.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class cKeyFileSystem;
class cKeyFileTransfer;
class cKeyTransport;

// The simulated key apart from its links: it takes the packets any transport receives,
// answers each request that expects an answer on the transport it came from, and sends
// the objects of its own accord (file-system and current-page notifications) on every
// transport after that answer.
class cKeyPeer : public QObject
{
    Q_OBJECT
public:
    explicit cKeyPeer(QObject* aParent = nullptr);
    ~cKeyPeer() override;

    cKeyState& State() { return iState; }
    cJsonFunctionTable& Functions() { return iFunctions; }

    // The key's files from now on (not owned; null: file packets get no answer).
    void SetFileSystem(cKeyFileSystem* aFiles);
    cKeyFileSystem* Files() const { return iFiles; }

    // Sees every answer before it leaves and may change or replace it (empty: no answer).
    using ReplyFilter = std::function<QByteArray(const QByteArray& aRequest, const QByteArray& aReply)>;
    void SetReplyFilter(ReplyFilter aFilter) { iReplyFilter = std::move(aFilter); }

    // The transports attached so far.
    const QList<cKeyTransport*>& Transports() const { return iTransports; }

    // Serves the packets of aTransport from now on (not owned).
    void AttachTransport(cKeyTransport* aTransport);

    // The reply packet to one received packet (type, second header byte, payload), or an
    // empty array when it gets none. Notifications it causes wait in TakeNotifications.
    QByteArray HandlePacket(const QByteArray& aPacket);
    // The objects of the key's own accord waiting to be sent, oldest first.
    QList<QJsonObject> TakeNotifications();

    // Sends one object the key sends unasked on every attached transport.
    void SendNotification(const QJsonObject& aObject);
    // Sends what TakeNotifications holds.
    void FlushNotifications();

    // The record the key works on: the page the PC made current when that record
    // exists, otherwise the first record not finished yet, otherwise the first record;
    // empty when there is none.
    QString CurrentRecord() const;
    // Makes an existing record current and tells the PC (FE_PageCurrent_Read).
    bool SelectRecord(const QString& aName);
    // Measures one bolt on the current record: appends an entry with the moment and
    // angle given (or ones within the record's limits), tells the PC and returns the
    // record's new count, or -1 when there is no record to append to.
    int Tighten(std::optional<double> aMoment, std::optional<double> aAngle, QString* aRecord);

    // After aReads more answered file reads (blocks), the next read that continues a file
    // (seek above 0) gets no answer and cutRequested is emitted instead: the key is to be
    // cut off there, in the middle of that file's transfer. Negative: never.
    void CutAfterReads(int aReads) { iReadsBeforeCut = aReads; }

    // Forgets what a reboot forgets (writes in progress).
    void Reboot();

    // The announcement on Wi-Fi.
    QJsonObject Announcement(const QString& aMac, quint16 aLocalPort, quint16 aRemotePort, int aCounter) const;

    // A JSON packet: type 0x30, second header byte 1, the compact text and its zero byte.
    // Empty when the text would not fit in one packet.
    static QByteArray JsonPacket(const QJsonObject& aObject);

signals:
    // FE_Reboot_Write was answered: the key restarts (with its settings reset when asked).
    void rebootRequested(bool aResetToDefault);
    // A file read was left unanswered as CutAfterReads asked: the read of aKeyPath at aSeek.
    void cutRequested(const QString& aKeyPath, quint32 aSeek);

private:
    void AddFileFunctions();
    std::optional<QJsonObject> DeletePage(const QJsonObject& aRequest);

    cKeyState iState;
    cJsonFunctionTable iFunctions;
    cKeyFileSystem* iFiles = nullptr;
    std::unique_ptr<cKeyFileTransfer> iTransfer;
    QList<cKeyTransport*> iTransports;
    QList<QJsonObject> iNotifications;
    ReplyFilter iReplyFilter;
    int iReadsBeforeCut = -1;
};
