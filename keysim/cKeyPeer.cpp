/*
 * Builds the simulated key from a cKeyState with its JSON function table, an optional file system
 * with its file-transfer handler, and any number of transports. Each packet a transport receives
 * goes through HandlePacket: file packets go to cKeyFileTransfer and JSON packets to the function
 * table. The answer then passes through an optional reply filter and goes back on the same
 * transport. Notifications gathered during handling are flushed to every transport after that
 * answer. The record helpers choose, select and append to records, and each sends its own
 * notification. JsonPacket frames every object sent, with the function name first.
 */
#include "keysim/cKeyPeer.h"

#include "keysim/cKeyFileSystem.h"
#include "keysim/cKeyFileTransfer.h"
#include "keysim/cKeyFunctions.h"
#include "keysim/cKeyTransport.h"
#include "link/Packet.h"
#include "protocol/FilePacket.h"
#include "records/cRecordFile.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>

#include <cmath>

namespace {

// The status key that FE_PageCurrent_Write also sets.
const QString RECORD_NUMBER = QStringLiteral("RecordNumber");

QString RecordDirectory()
{
    return QLatin1String(cKeyFileSystem::RECORD_DIRECTORY);
}

// A value within [aLow, aHigh] when that is a range, else around aLow.
double Within(double aLow, double aHigh, double aShare)
{
    // With low 40, high 60 and share 0.5 this gives 50. Limits that are equal or reversed give
    // aLow exactly.
    if (aHigh <= aLow)
        return aLow;
    return aLow + (aHigh - aLow) * aShare;
}

} // namespace

cKeyPeer::cKeyPeer(QObject* aParent)
    : QObject(aParent)
{
    // The state's functions are added first, then the ones that need the file system or the
    // signals.
    cKeyFunctions::AddTo(iFunctions, iState);
    AddFileFunctions();
}

cKeyPeer::~cKeyPeer() = default;

void cKeyPeer::AddFileFunctions()
{
    // Sent without waiting for an answer.
    iFunctions.Add(QStringLiteral("FE_Page_Delete"),
                   [this](const QJsonObject& aRequest) { return DeletePage(aRequest); });
    // The answer goes out first; the key restarts after it.
    iFunctions.Add(QStringLiteral("FE_Reboot_Write"), [this](const QJsonObject& aRequest) -> std::optional<QJsonObject> {
        emit rebootRequested(aRequest.value(QStringLiteral("WithResetToDefault")).toInt() != 0);
        return QJsonObject();
    });
}

void cKeyPeer::SetFileSystem(cKeyFileSystem* aFiles)
{
    iFiles = aFiles;
    // A new transfer handler each time, so writes in progress are dropped whenever the file system
    // changes; null clears both.
    iTransfer = aFiles ? std::make_unique<cKeyFileTransfer>(aFiles) : nullptr;
}

void cKeyPeer::AttachTransport(cKeyTransport* aTransport)
{
    iTransports.append(aTransport);
    // Keeps the list free of destroyed transports, so SendNotification never reaches one.
    connect(aTransport, &QObject::destroyed, this, [this, aTransport]() { iTransports.removeAll(aTransport); });
    connect(aTransport, &cKeyTransport::packetReceived, this, [this, aTransport](const QByteArray& aPacket) {
        // The filter sees the request and the reply even when the reply is empty, so it can also
        // create an answer.
        QByteArray reply = HandlePacket(aPacket);
        if (iReplyFilter)
            reply = iReplyFilter(aPacket, reply);
        if (!reply.isEmpty())
            aTransport->SendPacket(reply);
        // Flushed after the answer is sent, so the PC gets, for example, a write's answer before
        // its FE_FileSystem_Status.
        FlushNotifications();
    });
}

QByteArray cKeyPeer::HandlePacket(const QByteArray& aPacket)
{
    // A packet shorter than the link header gets no answer.
    if (aPacket.size() < Packet::HEADER_SIZE)
        return QByteArray();
    const quint8 type = quint8(aPacket[0]);
    if (type == Packet::TYPE_FILE) {
        if (!iTransfer) {
            qDebug() << "keysim RX: file packet of" << aPacket.size() << "bytes, no file system";
            return QByteArray();
        }
        // Only FA_READ packets are counted. With CutAfterReads(2), two reads are answered and
        // bring the count to 0. After that, reads at seek 0 are answered without counting, and the
        // first read with a seek above 0 is dropped and turns the cut off.
        if (iReadsBeforeCut >= 0 && aPacket.size() >= Packet::HEADER_SIZE + FilePacket::HEADER_SIZE
            && quint8(aPacket[Packet::HEADER_SIZE + FilePacket::OFFSET_OP]) == FilePacket::FA_READ) {
            QByteArray whole = aPacket.mid(Packet::HEADER_SIZE, FilePacket::SIZE);
            // Padded with zeros so Decode always has FilePacket::SIZE bytes, even from a short
            // packet.
            whole.append(QByteArray(FilePacket::SIZE - whole.size(), '\0'));
            const FilePacket request = FilePacket::Decode(reinterpret_cast<const quint8*>(whole.constData()));
            if (iReadsBeforeCut > 0) {
                --iReadsBeforeCut;
            } else if (request.seek > 0) {
                iReadsBeforeCut = -1;
                emit cutRequested(request.NameForLog(), request.seek);
                return QByteArray();
            }
        }
        // The transfer handler sees the payload without the link header and adds its notifications
        // to the shared queue.
        const QByteArray payload = iTransfer->Handle(aPacket.mid(Packet::HEADER_SIZE), &iNotifications);
        if (payload.isEmpty())
            return QByteArray();
        return QByteArray(1, char(Packet::TYPE_FILE)) + char(Packet::SECOND_BYTE_FILE) + payload;
    }
    if (type != Packet::TYPE_JSON) {
        qDebug() << "keysim RX: packet of type" << type << "ignored";
        return QByteArray();
    }
    // The text ends at its zero byte (or with the packet when the zero is missing).
    QByteArray text = aPacket.mid(Packet::HEADER_SIZE);
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    qDebug().noquote() << "keysim RX:" << QString::fromUtf8(text);

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Arrays, scalars and text that fails to parse get no answer.
    if (!document.isObject()) {
        qDebug().noquote() << "keysim: not a JSON object, no reply:" << error.errorString();
        return QByteArray();
    }
    const std::optional<QJsonObject> reply = iFunctions.Call(document.object());
    if (!reply) {
        qDebug() << "keysim: no reply expected";
        return QByteArray();
    }
    const QByteArray packet = JsonPacket(*reply);
    // The object is dropped rather than split.
    if (packet.isEmpty())
        qDebug() << "keysim: reply does not fit in one packet, not sent";
    return packet;
}

QList<QJsonObject> cKeyPeer::TakeNotifications()
{
    QList<QJsonObject> notifications;
    // The swap empties the queue in one step; anything added later waits for the next flush.
    notifications.swap(iNotifications);
    return notifications;
}

void cKeyPeer::SendNotification(const QJsonObject& aObject)
{
    const QByteArray packet = JsonPacket(aObject);
    // An object too large for one packet is dropped silently.
    if (packet.isEmpty())
        return;
    for (cKeyTransport* transport : qAsConst(iTransports))
        transport->SendPacket(packet);
}

void cKeyPeer::FlushNotifications()
{
    // The queue is emptied before sending, so a send can never see the same entries again.
    for (const QJsonObject& notification : TakeNotifications())
        SendNotification(notification);
}

std::optional<QJsonObject> cKeyPeer::DeletePage(const QJsonObject& aRequest)
{
    // Without a file system nothing is deleted.
    if (!iFiles)
        return std::nullopt;
    // Removes every file in the record directory and queues one notification, changetype 6, with
    // an empty file name.
    if (aRequest.value(QStringLiteral("all")).toInt() != 0) {
        // The key's record memory is erased.
        for (const QString& name : iFiles->Files(RecordDirectory()))
            iFiles->RemoveFile(cKeyFileSystem::KeyPath(RecordDirectory(), name));
        iNotifications.append(
            cKeyFileTransfer::FileSystemStatus(RecordDirectory(), QString(), cKeyFileTransfer::CHANGE_ALL_RECORDS_DELETED));
        return std::nullopt;
    }
    // The page number is a record's file name; anything else names no record.
    const QString page = aRequest.value(QStringLiteral("pagenumber")).toString();
    // A slash is refused so the page stays a single file name inside the record directory.
    if (page.isEmpty() || page.contains(QLatin1Char('/'))
        || !iFiles->RemoveFile(cKeyFileSystem::KeyPath(RecordDirectory(), page))) {
        qDebug().noquote() << "keysim: no record" << page << "to delete";
        return std::nullopt;
    }
    iNotifications.append(cKeyFileTransfer::FileSystemStatus(RecordDirectory(), page, cKeyFileTransfer::CHANGE_DELETED));
    return std::nullopt;
}

QString cKeyPeer::CurrentRecord() const
{
    if (!iFiles)
        return QString();
    const QStringList records = iFiles->Files(RecordDirectory());
    const QString page = iState.iStatus.value(RECORD_NUMBER).toString();
    // The page the PC made current wins only when that file exists.
    if (records.contains(page))
        return page;
    for (const QString& name : records) {
        RecordHeader header;
        // Records whose header cannot be read are skipped.
        if (cRecordFile::ReadHeader(iFiles->LocalPath(cKeyFileSystem::KeyPath(RecordDirectory(), name)), header)
            && header.iMeasuredCount < header.iBoltCount)
            return name;
    }
    // value(0) gives an empty name when there are no records.
    return records.value(0);
}

bool cKeyPeer::SelectRecord(const QString& aName)
{
    if (!iFiles || aName.isEmpty() || !iFiles->Files(RecordDirectory()).contains(aName))
        return false;
    iState.iStatus.insert(RECORD_NUMBER, aName);
    SendNotification(QJsonObject{{QLatin1String(cJsonFunctionTable::FUNCTION_NAME), QStringLiteral("FE_PageCurrent_Read")},
                                 {QStringLiteral("pagenumber"), aName}});
    return true;
}

int cKeyPeer::Tighten(std::optional<double> aMoment, std::optional<double> aAngle, QString* aRecord)
{
    const QString name = CurrentRecord();
    RecordHeader header;
    // iFiles is only used when a name was found, and CurrentRecord returns empty without a file
    // system.
    if (name.isEmpty()
        || !cRecordFile::ReadHeader(iFiles->LocalPath(cKeyFileSystem::KeyPath(RecordDirectory(), name)), header))
        return -1;
    QRandomGenerator* random = QRandomGenerator::global();
    MeasureEntry entry;
    // A moment that is not given is drawn from generateDouble, which lies in [0, 1). With limits
    // 40 and 60 the result falls in [40, 60).
    const double moment = aMoment ? *aMoment : Within(header.iLowMoment, header.iHighMoment, random->generateDouble());
    entry.iMoment = float(moment);
    entry.iAngle = float(aAngle ? *aAngle : Within(header.iLowAngle, header.iHighAngle, random->generateDouble()));
    const QDateTime clock = iState.Clock();
    // Stored as years since YEAR_BASE; a clock before that base is clamped to 0.
    entry.iYear = quint16(qMax(0, clock.date().year() - MeasureEntry::YEAR_BASE));
    entry.iMonth = quint8(clock.date().month());
    entry.iDay = quint8(clock.date().day());
    entry.iHour = quint8(clock.time().hour());
    entry.iMinute = quint8(clock.time().minute());
    entry.iSecond = quint8(clock.time().second());
    int count = 0;
    // AppendMeasure reports the record's new entry count through count.
    if (!iFiles->AppendMeasure(name, entry, &count))
        return -1;
    // The record just measured becomes current, so later calls keep working on it.
    iState.iStatus.insert(RECORD_NUMBER, name);
    // Stored after rounding to float, the same value the entry holds.
    iState.iStatus.insert(QStringLiteral("CurrentMoment"), double(entry.iMoment));
    // Sent at once, not queued for the next answer.
    SendNotification(cKeyFileTransfer::FileSystemStatus(RecordDirectory(), name, cKeyFileTransfer::CHANGE_MEASURED));
    if (aRecord)
        *aRecord = name;
    return count;
}

void cKeyPeer::Reboot()
{
    if (iTransfer)
        iTransfer->Reset();
    // Queued notifications are lost as well, as on a real restart.
    iNotifications.clear();
}

QJsonObject cKeyPeer::Announcement(const QString& aMac, quint16 aLocalPort, quint16 aRemotePort, int aCounter) const
{
    return QJsonObject{
        {QLatin1String(cJsonFunctionTable::FUNCTION_NAME), QStringLiteral("FE_WiFi_I_Am_Here")},
        {QStringLiteral("TestConnectCounter"), aCounter},
        {QStringLiteral("OperatorName"), iState.iKeyName.value(QStringLiteral("OperatorName"))},
        {QStringLiteral("KeyName"), iState.iKeyName.value(QStringLiteral("KeyName"))},
        {QStringLiteral("MAC"), aMac},
        {QStringLiteral("LocalPort"), aLocalPort},
        {QStringLiteral("RemotePort"), aRemotePort},
    };
}

QByteArray cKeyPeer::JsonPacket(const QJsonObject& aObject)
{
    // `function_name` first, as the key writes its objects; the rest in QJsonObject's order.
    QJsonObject members = aObject;
    const QJsonValue name = members.take(QLatin1String(cJsonFunctionTable::FUNCTION_NAME));
    // The remaining members are written in QJsonObject's own order.
    QByteArray text = QJsonDocument(members).toJson(QJsonDocument::Compact);
    if (!name.isUndefined()) {
        // The name is encoded as a one-element array so its escaping matches QJsonDocument; the
        // array's brackets are stripped next.
        const QByteArray quoted = QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact);
        // Name "X" with {"a":1} gives `{"a":1}` here, rest `"a":1`, and the result is the name
        // member, then a comma and `"a":1`.
        const QByteArray rest = text.mid(1, text.size() - 2);     // without the braces
        text = "{\"" + QByteArray(cJsonFunctionTable::FUNCTION_NAME) + "\":" + quoted.mid(1, quoted.size() - 2)
               + (rest.isEmpty() ? QByteArray() : "," + rest) + "}";
    }
    // The +1 is the trailing zero byte, which counts against the payload limit.
    if (text.size() + 1 > Packet::PAYLOAD_LIMIT)
        return QByteArray();
    qDebug().noquote() << "keysim TX:" << QString::fromUtf8(text);
    QByteArray packet;
    packet.reserve(Packet::HEADER_SIZE + text.size() + 1);
    packet.append(char(Packet::TYPE_JSON));
    packet.append(char(Packet::SECOND_BYTE_JSON));
    packet.append(text);
    packet.append('\0');
    return packet;
}
