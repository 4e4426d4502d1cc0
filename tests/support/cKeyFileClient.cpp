/*
 * Moves whole files through keysim by sending file packets through the Sender and picking answers
 * out of what the Receiver returns. Read, Write and List each loop over parts of a file or
 * listing, and build one request per part. Each part goes through Exchange, which resends the
 * request until an answer that matches it arrives. JSON packets seen during any wait are kept in
 * iJson for TakeJson, oldest first.
 */
#include "tests/support/cKeyFileClient.h"

#include "link/Packet.h"

#include <QDeadlineTimer>
#include <QJsonDocument>

cKeyFileClient::cKeyFileClient(Sender aSender, Receiver aReceiver)
    : iSend(std::move(aSender))
    , iReceive(std::move(aReceiver))
{
}

void cKeyFileClient::SetPatience(int aReplyMs, int aAttempts)
{
    iReplyMs = aReplyMs;
    iAttempts = aAttempts;
}

QList<QJsonObject> cKeyFileClient::TakeJson()
{
    QList<QJsonObject> json;
    json.swap(iJson);
    return json;
}

QByteArray cKeyFileClient::Packet(const FilePacket& aPacket)
{
    return QByteArray(1, char(Packet::TYPE_FILE)) + char(Packet::SECOND_BYTE_FILE) + aPacket.Encode();
}

bool cKeyFileClient::Decode(const QByteArray& aPacket, FilePacket* aFile)
{
    if (aPacket.size() < Packet::HEADER_SIZE + FilePacket::HEADER_SIZE || quint8(aPacket[0]) != Packet::TYPE_FILE)
        return false;
    // FilePacket::Decode reads a fixed FilePacket::SIZE bytes from a raw pointer, so a short
    // packet is padded with zeros and a longer one is cut to that size.
    QByteArray payload = aPacket.mid(Packet::HEADER_SIZE, FilePacket::SIZE);
    payload.append(QByteArray(FilePacket::SIZE - payload.size(), '\0'));
    *aFile = FilePacket::Decode(reinterpret_cast<const quint8*>(payload.constData()));
    return true;
}

bool cKeyFileClient::Exchange(const QByteArray& aRequest, const std::function<bool(const FilePacket&)>& aAccept,
                              FilePacket* aAnswer)
{
    for (int attempt = 0; attempt < iAttempts; ++attempt) {
        // Every try after the first counts as a resend, so Resends() counts requests that went out
        // again.
        if (attempt > 0)
            ++iResends;
        if (!iSend(aRequest))
            return false;
        const QDeadlineTimer deadline(iReplyMs);
        bool accepted = false;
        while (!accepted && !deadline.hasExpired()) {
            // The whole batch is looked at: a notification may follow the answer.
            for (const QByteArray& packet : iReceive(int(qMax<qint64>(1, deadline.remainingTime())))) {
                if (!packet.isEmpty() && quint8(packet[0]) == Packet::TYPE_JSON) {
                    const QByteArray text = packet.mid(Packet::HEADER_SIZE).split('\0').value(0);
                    iJson.append(QJsonDocument::fromJson(text).object());
                    continue;
                }
                FilePacket answer;
                // Only the first accepted answer is kept; the rest of the batch is still read so
                // that JSON packets after it reach iJson.
                if (!accepted && Decode(packet, &answer) && aAccept(answer)) {
                    *aAnswer = answer;
                    accepted = true;
                }
            }
        }
        if (accepted)
            return true;
    }
    return false;
}

bool cKeyFileClient::Read(const QString& aKeyPath, QByteArray* aBytes, quint8 aFlag)
{
    FilePacket request;
    if (!request.SetName(aKeyPath))
        return false;
    request.op = FilePacket::FA_READ;
    request.flag = aFlag;
    aBytes->clear();
    for (;;) {
        FilePacket answer;
        const bool answered = Exchange(
            Packet(request),
            [&request](const FilePacket& aAnswer) {
                // Matching seek as well as name drops late answers to an earlier part, which a
                // resend can produce.
                return aAnswer.op == FilePacket::FA_READ && aAnswer.name == request.name && aAnswer.seek == request.seek;
            },
            &answer);
        // The key must echo the flag it was sent, and a negative DataLength marks a malformed
        // answer.
        if (!answered || answer.status == FilePacket::STATUS_ERROR || answer.DataLength() < 0 || answer.flag != aFlag)
            return false;
        aBytes->append(answer.data.left(answer.DataLength()));
        if (answer.status == FilePacket::STATUS_LAST)
            return true;
        // A MORE answer of length 0 would ask for the same seek forever, so it ends the read as a
        // failure.
        if (answer.status != FilePacket::STATUS_MORE || answer.length == 0)
            return false;
        request.seek = answer.seek + answer.length;
    }
}

bool cKeyFileClient::Write(const QString& aKeyPath, const QByteArray& aBytes, quint8 aFlag)
{
    FilePacket request;
    if (!request.SetName(aKeyPath))
        return false;
    request.op = FilePacket::FA_WRITE;
    request.flag = aFlag;
    for (;;) {
        // A full block may have more behind it; the part after the last full block ends
        // the file, even when it is empty.
        request.data = aBytes.mid(int(request.seek), FilePacket::DATA_SIZE);
        request.length = quint32(request.data.size());
        // Status comes from the part's size. A file of exactly two full blocks goes as MORE, MORE,
        // then an empty LAST, and an empty file as a single empty LAST.
        request.status = request.length == quint32(FilePacket::DATA_SIZE) ? FilePacket::STATUS_MORE : FilePacket::STATUS_LAST;
        const quint32 next = request.seek + request.length;
        FilePacket answer;
        const bool answered = Exchange(
            Packet(request),
            [&request, next](const FilePacket& aAnswer) {
                // An error answer is taken whatever its seek, so a refusal ends the write at once
                // and is not waited out.
                return aAnswer.op == FilePacket::FA_WRITE && aAnswer.name == request.name
                       && (aAnswer.status == FilePacket::STATUS_ERROR || aAnswer.seek == next);
            },
            &answer);
        if (!answered || answer.status == FilePacket::STATUS_ERROR || answer.flag != aFlag)
            return false;
        // The key sees the file as ended; that is success only if this part was the last one sent.
        if (answer.status != FilePacket::STATUS_MORE)
            return request.status == FilePacket::STATUS_LAST;
        // The key wants more after a part marked LAST, which leaves nothing to send.
        if (request.status != FilePacket::STATUS_MORE)
            return false;
        request.seek = answer.seek;
    }
}

bool cKeyFileClient::List(const QString& aKeyDirectory, QStringList* aFiles, QStringList* aDirectories)
{
    FilePacket request;
    if (!request.SetName(aKeyDirectory))
        return false;
    request.op = FilePacket::FA_READ_DIR;
    aFiles->clear();
    if (aDirectories)
        aDirectories->clear();
    // The first part of a listing must come at seek 0; later parts must start where the previous
    // one ended.
    quint32 expectedSeek = 0;
    for (;;) {
        FilePacket answer;
        const bool answered = Exchange(
            Packet(request),
            [&request, expectedSeek](const FilePacket& aAnswer) {
                return aAnswer.op == FilePacket::FA_READ_DIR && aAnswer.name == request.name
                       && (aAnswer.status == FilePacket::STATUS_ERROR || aAnswer.seek == expectedSeek);
            },
            &answer);
        if (!answered || answer.status == FilePacket::STATUS_ERROR || answer.DataLength() < 0)
            return false;
        QString name;
        for (const char c : answer.data.left(answer.DataLength())) {
            // Each name ends with a marker that says whether it was a file or a directory;
            // directories are dropped when aDirectories is null.
            if (c == FilePacket::LISTING_FILE_END || c == FilePacket::LISTING_DIR_END) {
                if (c == FilePacket::LISTING_FILE_END)
                    aFiles->append(name);
                else if (aDirectories)
                    aDirectories->append(name);
                name.clear();
            } else {
                // Bytes become characters one by one as Latin-1, so names are never read as UTF-8.
                name += QLatin1Char(c);
            }
        }
        if (!name.isEmpty())
            return false;     // a name cut in two
        if (answer.status != FilePacket::STATUS_MORE)
            return true;
        // The next part: the header of this one sent back as it came.
        request = answer;
        request.data.clear();
        expectedSeek = answer.seek + answer.length;
    }
}
