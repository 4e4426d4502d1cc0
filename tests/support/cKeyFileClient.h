#pragma once
// The PC's side of the file transfer, reduced to what a test needs to move whole files
// through keysim on any link: read a file, write a file, list a directory. Each request
// is sent again when its answer does not come in time, so that a lossy link only costs
// time. Link-agnostic: the test hands in how a packet (type, second byte, payload) is
// sent and how received packets are collected. Programs that use it link keycore.

#include "protocol/FilePacket.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class cKeyFileClient
{
public:
    using Sender = std::function<bool(const QByteArray& aPacket)>;
    // The packets received within aTimeoutMs; may return as soon as there is one.
    using Receiver = std::function<QList<QByteArray>(int aTimeoutMs)>;

    cKeyFileClient(Sender aSender, Receiver aReceiver);

    // How long an answer is awaited before the request goes again, and how often.
    void SetPatience(int aReplyMs, int aAttempts);

    // False when the key answers with an error or keeps silent.
    bool Read(const QString& aKeyPath, QByteArray* aBytes, quint8 aFlag = FilePacket::FLAG_SINGLE);
    bool Write(const QString& aKeyPath, const QByteArray& aBytes, quint8 aFlag = FilePacket::FLAG_SINGLE);
    bool List(const QString& aKeyDirectory, QStringList* aFiles, QStringList* aDirectories = nullptr);

    // Requests sent again because no answer came.
    int Resends() const { return iResends; }
    // The JSON objects (notifications) that arrived while waiting, oldest first.
    QList<QJsonObject> TakeJson();

    // A file packet as sent on a link: type 0x31, second byte 0, the encoded payload.
    static QByteArray Packet(const FilePacket& aPacket);
    // The file packet a received packet carries; false for anything else.
    static bool Decode(const QByteArray& aPacket, FilePacket* aFile);

private:
    // Sends aRequest until an answer that aAccept takes arrives; false after the attempts.
    bool Exchange(const QByteArray& aRequest, const std::function<bool(const FilePacket&)>& aAccept, FilePacket* aAnswer);

    Sender iSend;
    Receiver iReceive;
    int iReplyMs = 1000;
    int iAttempts = 5;
    int iResends = 0;
    QList<QJsonObject> iJson;
};
