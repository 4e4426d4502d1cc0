/*
 * Sends deliberately malformed traffic from a simulated key to the PC, one burst per kind, either
 * on demand through Burst or in turn from the timer in mixed mode. Immediate kinds build packets
 * and hand them to SendPacket, which frames them for the serial link and cuts them to one datagram
 * for Wi-Fi. The listing and seeks kinds only arm state and ask the PC to fetch something.
 * FilterReply, installed as the peer's reply filter in the constructor, then replaces or damages
 * the peer's outgoing answers while iListingArmed or iDamagedReads is set, and emits served once
 * the armed answers are used up.
 */
#include "keysim/cHostileKey.h"

#include "keysim/cJsonFunctionTable.h"
#include "keysim/cKeyFileSystem.h"
#include "keysim/cKeyFileTransfer.h"
#include "keysim/cKeyPeer.h"
#include "keysim/cPtyTransport.h"
#include "keysim/cUdpTransport.h"
#include "link/Crc8.h"
#include "link/Packet.h"
#include "link/cSlipCodec.h"
#include "protocol/FilePacket.h"

#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Indexed by Kind, so the order must match the enum: Burst, served and KindOf all map between a
// kind and its name by position.
const char* const KIND_NAMES[cHostileKey::KIND_COUNT] = {"names", "listing", "seeks", "sizes", "json", "macs", "replies"};

// Directory of the records; a leading "/" is added where a path is needed, as in "/dbsett".
const QString RECORDS = QStringLiteral("dbsett");
const QString TEMPLATES = QStringLiteral("templates");

// The FE_FileSystem_Status codes the PC acts on.
constexpr int CHANGE_DIRECTORY = 5;

// One SLIP frame: END, the escaped packet and its CRC-8, END; no size limit.
QByteArray Frame(const QByteArray& aPacket)
{
    // The CRC is computed over the unescaped packet and appended before escaping, so a CRC byte
    // equal to END or ESC is escaped like any other byte.
    QByteArray bytes = aPacket;
    bytes.append(char(Crc8(reinterpret_cast<const quint8*>(bytes.constData()), bytes.size())));
    QByteArray frame;
    // Worst case: every byte escaped into two, plus the opening and closing END.
    frame.reserve(bytes.size() * 2 + 2);
    frame.append(char(cSlipCodec::END));
    for (const char c : qAsConst(bytes)) {
        const quint8 byte = quint8(c);
        if (byte == cSlipCodec::END) {
            frame.append(char(cSlipCodec::ESC));
            frame.append(char(cSlipCodec::ESC_END));
        } else if (byte == cSlipCodec::ESC) {
            frame.append(char(cSlipCodec::ESC));
            frame.append(char(cSlipCodec::ESC_ESC));
        } else {
            frame.append(c);
        }
    }
    frame.append(char(cSlipCodec::END));
    return frame;
}

// Names are pasted in without JSON escaping, so a caller's backslashes arrive as JSON escapes; the
// C++ literal "\\\\.." becomes the bytes \\.. and the JSON string \.. on the PC.
QByteArray Notification(const QByteArray& aDirname, const QByteArray& aFilename, int aChangeType)
{
    return "{\"function_name\":\"FE_FileSystem_Status\",\"dirname\":\"" + aDirname + "\",\"filename\":\"" + aFilename
           + "\",\"changetype\":" + QByteArray::number(aChangeType) + "}";
}

// Names that must never reach the PC's disk as they are ("\\" is one backslash in JSON).
const QList<QByteArray> HOSTILE_PATHS = {
    "/../escape",
    "/../settings/settings.json",
    "/dbsett/../../escape",
    "/dbsett/..",
    "/dbsett/./x",
    "//etc/passwd",
    "/tmp/keysim-hostile",
    "\\dbsett\\..\\..\\escape",
    "/dbsett\\..\\..\\escape",
    "/C:/escape",
    "C:\\escape",
    "/dbsett/",
    "/",
    "",
    "/dbsett/a\nb",
    "/dbsett/\xff\xfe",
    "/dbsett/CON",
    "/dbsett/dots.",
};

} // namespace

// Seeding iRandom from aSeed makes the random contents of the sizes burst repeat for the same
// seed.
cHostileKey::cHostileKey(cKeyPeer* aPeer, cPtyTransport* aUsb, cUdpTransport* aWifi, quint64 aSeed, QObject* aParent)
    : QObject(aParent)
    , iPeer(aPeer)
    , iUsb(aUsb)
    , iWifi(aWifi)
    , iRandom(aSeed)
{
    iTimer.setInterval(BURST_MS);
    connect(&iTimer, &QTimer::timeout, this, &cHostileKey::slot_TmrBurst);
    // From here on every answer the peer sends passes through FilterReply.
    iPeer->SetReplyFilter(
        [this](const QByteArray& aRequest, const QByteArray& aReply) { return FilterReply(aRequest, aReply); });
}

QStringList cHostileKey::KindNames()
{
    QStringList names;
    for (const char* name : KIND_NAMES)
        names << QLatin1String(name);
    return names;
}

// Returns -1 for an unknown name, because indexOf returns -1 when there is no match.
int cHostileKey::KindOf(const QString& aName)
{
    return KindNames().indexOf(aName);
}

void cHostileKey::SetMixed(bool aOn)
{
    // QTimer fires only after BURST_MS, so the first mixed burst goes out one interval after
    // switching on.
    if (aOn)
        iTimer.start();
    else
        iTimer.stop();
}

void cHostileKey::slot_TmrBurst()
{
    Burst(Kind(iNextKind));
    // Wraps after Replies (index 6) back to Names, so mixed mode cycles through all seven kinds.
    iNextKind = (iNextKind + 1) % KIND_COUNT;
}

void cHostileKey::Burst(Kind aKind)
{
    qDebug() << "keysim: hostile burst" << KIND_NAMES[aKind];
    switch (aKind) {
    case Names: SendNames(); break;
    case Listing: ArmListing(); break;
    case Seeks: ArmSeeks(); break;
    case Sizes: SendSizes(); break;
    case Json: SendJsonBurst(); break;
    case Macs: SendMacs(); break;
    case Replies: SendReplies(); break;
    case KIND_COUNT: break;
    }
}

// --- sending ---------------------------------------------------------------------------

void cHostileKey::SendPacket(const QByteArray& aPacket)
{
    // Serial gets the whole packet as one frame; Wi-Fi gets at most DATAGRAM_LIMIT bytes, so the 2
    // MiB JSON string arrives whole over serial but cut to 65000 bytes over Wi-Fi.
    if (iUsb && iUsb->IsOpen())
        iUsb->SendRaw(Frame(aPacket));
    if (iWifi && iWifi->IsRegistered())
        iWifi->SendRaw(aPacket.left(DATAGRAM_LIMIT));
}

void cHostileKey::SendJson(const QByteArray& aText)
{
    QByteArray packet;
    // Layout: type byte, second byte, the text, and a terminating zero byte.
    packet.append(char(Packet::TYPE_JSON));
    packet.append(char(Packet::SECOND_BYTE_JSON));
    packet.append(aText);
    packet.append('\0');
    SendPacket(packet);
}

QByteArray cHostileKey::FileBytes(const QByteArray& aName, quint8 aOp, quint8 aStatus, quint32 aSeek, quint32 aLength,
                                  const QByteArray& aData)
{
    FilePacket header;
    // Names are cut to NAME_SIZE, so a name of exactly NAME_SIZE bytes leaves no room for a zero
    // byte in the field.
    header.name = aName.left(FilePacket::NAME_SIZE);
    header.op = aOp;
    header.status = aStatus;
    header.flag = FilePacket::FLAG_SINGLE;
    header.seek = aSeek;
    // aLength is written as given and need not match aData's size; several bursts depend on that
    // mismatch.
    header.length = aLength;
    return QByteArray(1, char(Packet::TYPE_FILE)) + char(Packet::SECOND_BYTE_FILE) + header.Header() + aData;
}

QStringList cHostileKey::RealRecords() const
{
    // Empty when the peer has no file system; callers then use records.value(0), which yields an
    // empty string.
    return iPeer->Files() ? iPeer->Files()->Files(RECORDS) : QStringList();
}

// --- the kinds -------------------------------------------------------------------------

void cHostileKey::SendNames()
{
    // A name field without any zero byte.
    QList<QByteArray> names = HOSTILE_PATHS;
    names << QByteArray(FilePacket::NAME_SIZE, 'a');
    // Each hostile name goes out four ways: a last read, a read with more to come, an empty write,
    // and a directory listing.
    for (const QByteArray& name : qAsConst(names)) {
        SendPacket(FileBytes(name, FilePacket::FA_READ, FilePacket::STATUS_LAST, 0, 7, "hostile"));
        SendPacket(FileBytes(name, FilePacket::FA_READ, FilePacket::STATUS_MORE, 0, 7, "hostile"));
        SendPacket(FileBytes(name, FilePacket::FA_WRITE, FilePacket::STATUS_MORE, 0, 0, QByteArray()));
        // The explicit size 11 keeps the embedded zero byte in the data, while the header claims
        // 12 bytes.
        SendPacket(FileBytes(name, FilePacket::FA_READ_DIR, FilePacket::STATUS_LAST, 0, 12,
                             QByteArray("../escape\n\0", 11)));
    }
    const QList<QByteArray> dirnames = {"..", "../settings", "/tmp", "\\\\..\\\\..", "dbsett/../..", "C:", "",
                                        QDir::tempPath().toUtf8(), "dbsett//", "dbsett"};
    const QList<QByteArray> filenames = {"victim", "../../victim", "..\\\\..\\\\victim", "/etc/passwd", "", "..",
                                         "a\\u0000b", "CON"};
    // Eight change types against eight filenames: because i counts every pair, i % 8 equals the
    // filename's index, so "victim" always gets 1 and "CON" always gets 9.
    const int changeTypes[] = {1, 2, 3, 5, 6, 13, 14, 9};
    int i = 0;
    for (const QByteArray& dirname : dirnames) {
        for (const QByteArray& filename : filenames) {
            // i advances before the skip check, so skipped pairs do not shift the pairing.
            const int changeType = changeTypes[i++ % int(sizeof(changeTypes) / sizeof(changeTypes[0]))];
            // A deletion of the sound directory's files would be a real change; keep those
            // to names that cannot be a record.
            if (dirname == "dbsett" && (changeType == 6 || filename.isEmpty()))
                continue;
            // With the pairing above, the skip for "dbsett" hits only the empty filename, whose
            // change type is 6.
            SendJson(Notification(dirname, filename, changeType));
        }
    }
}

QByteArray cHostileKey::HostileListing() const
{
    QByteArray text;
    // Starts from the real listing of "/dbsett" when a file system exists, so the PC also sees the
    // genuine names.
    if (iPeer->Files())
        iPeer->Files()->Listing(QStringLiteral("/") + RECORDS, &text);
    for (int i = 0; i < iListedNames; ++i)
        text += QByteArray("H") + QByteArray::number(i).rightJustified(7, '0') + '\n';
    const QList<QByteArray> hostile = {"..", ".", "../escape", "a\\b", "/abs", "C:x", "CON", "dots.", "\xff\xfe",
                                       "tab\tname", QByteArray(200, 'L')};
    for (const QByteArray& name : hostile)
        text += name + '\n';
    // Ends with carriage returns in place of the newline separator.
    text += "sub\r..\r";
    return text;
}

void cHostileKey::ArmListing()
{
    // Stays armed until FilterReply has served the last part of the hostile listing.
    iListingArmed = true;
    // Change type 5 asks the PC to fetch the directory again, which leads to the listing request
    // that FilterReply intercepts.
    iPeer->SendNotification(cKeyFileTransfer::FileSystemStatus(RECORDS, QString(), CHANGE_DIRECTORY));
}

void cHostileKey::ArmSeeks()
{
    // Restarts the count of read answers to damage, even if an earlier seeks burst is still
    // pending.
    iDamagedReads = DAMAGED_READS;
    const QStringList records = RealRecords();
    // At most three records are announced as rewritten, so the PC reads them again and runs into
    // damaged answers.
    for (int i = 0; i < qMin(3, records.size()); ++i)
        iPeer->SendNotification(
            cKeyFileTransfer::FileSystemStatus(RECORDS, records[i], cKeyFileTransfer::CHANGE_REWRITTEN));
    // And unasked packets with impossible positions.
    const QByteArray record = "/dbsett/" + records.value(0).toUtf8();
    const QByteArray block(FilePacket::DATA_SIZE, 'S');
    // Seeks and lengths at the top of the 32-bit range, with a full data block whatever the
    // claimed length.
    SendPacket(FileBytes(record, FilePacket::FA_READ, FilePacket::STATUS_MORE, 0xFFFFFFFFu, 512, block));
    SendPacket(FileBytes(record, FilePacket::FA_READ, FilePacket::STATUS_LAST, 0x80000000u, 0xFFFFFFFFu, block));
    SendPacket(FileBytes(record, FilePacket::FA_WRITE, FilePacket::STATUS_MORE, 0xFFFFFFF0u, 0x80000000u, block));
    SendPacket(FileBytes("/dbsett", FilePacket::FA_READ_DIR, FilePacket::STATUS_MORE, 0xFFFFFFFFu, 0xFFFFFFFFu, block));
}

QByteArray cHostileKey::DamageRead(const QByteArray& aReply)
{
    const int payload = Packet::HEADER_SIZE;
    // Padding to FilePacket::SIZE lets Decode read a whole header even when the reply is shorter.
    const QByteArray padded = aReply.mid(payload).leftJustified(FilePacket::SIZE, '\0');
    FilePacket packet = FilePacket::Decode(reinterpret_cast<const quint8*>(padded.constData()));
    QByteArray data = aReply.mid(payload + FilePacket::HEADER_SIZE);
    // iDamage persists across calls and bursts, so successive damaged reads cycle through nine
    // variants; twelve reads from zero use variants 0 to 8 and then 0 to 2.
    switch (iDamage++ % 9) {
    case 0: packet.seek = 0xFFFFFFFFu; break;
    case 1: packet.seek = 0x80000000u; break;
    case 2: packet.length = 0xFFFFFFFFu; break;
    case 3:
        // Claims one byte beyond DATA_SIZE and pads the data to match, with more to come.
        packet.length = FilePacket::DATA_SIZE + 1;
        packet.status = FilePacket::STATUS_MORE;
        data = data.leftJustified(FilePacket::DATA_SIZE + 1, 'X');
        break;
    case 4: packet.length = 0x80000000u; break;
    case 5:
        // Moves the seek far ahead and sends a full block with more to come.
        packet.seek += 0x7FFFFFF0u;
        packet.status = FilePacket::STATUS_MORE;
        packet.length = FilePacket::DATA_SIZE;
        data = data.leftJustified(FilePacket::DATA_SIZE, 'X');
        break;
    case 6:
        // Claims more to come but carries no data.
        packet.status = FilePacket::STATUS_MORE;
        packet.length = 0;
        data.clear();
        break;
    // Unsigned arithmetic: at seek 0 the value wraps to near 0xFFFFFFFF.
    case 7: packet.seek -= FilePacket::DATA_SIZE; break;
    default: packet.status = 7; break;
    }
    // Keeps the original packet header bytes, then the re-encoded file header and the possibly
    // changed data.
    return aReply.left(payload) + packet.Header() + data;
}

QByteArray cHostileKey::FilterReply(const QByteArray& aRequest, const QByteArray& aReply)
{
    // Packets that are too short or not file packets pass through unchanged.
    if (aRequest.size() < Packet::HEADER_SIZE + FilePacket::HEADER_SIZE || quint8(aRequest[0]) != Packet::TYPE_FILE)
        return aReply;
    const QByteArray padded = aRequest.mid(Packet::HEADER_SIZE).leftJustified(FilePacket::SIZE, '\0');
    FilePacket request = FilePacket::Decode(reinterpret_cast<const quint8*>(padded.constData()));
    QString name;
    request.Name(name);
    if (iListingArmed && request.op == FilePacket::FA_READ_DIR && name == QStringLiteral("/") + RECORDS) {
        // The peer's own answer is discarded; the part comes from HostileListing, which is rebuilt
        // on each request.
        const QByteArray answer = cKeyFileTransfer::ListingPart(request, HostileListing());
        // A part without STATUS_MORE is the last one, so the listing disarms and served is emitted
        // exactly once.
        if (quint8(answer.at(FilePacket::OFFSET_STATUS)) != FilePacket::STATUS_MORE) {
            iListingArmed = false;
            emit served(QLatin1String(KIND_NAMES[Listing]));
        }
        return QByteArray(1, char(Packet::TYPE_FILE)) + char(Packet::SECOND_BYTE_FILE) + answer;
    }
    // A read answer too short to hold both headers passes untouched and does not use up the count.
    if (iDamagedReads > 0 && request.op == FilePacket::FA_READ && aReply.size() >= Packet::HEADER_SIZE + FilePacket::HEADER_SIZE) {
        // served goes out with the last damaged answer, not after it.
        if (--iDamagedReads == 0)
            emit served(QLatin1String(KIND_NAMES[Seeks]));
        return DamageRead(aReply);
    }
    return aReply;
}

void cHostileKey::SendSizes()
{
    const QStringList records = RealRecords();
    const QByteArray record = "/dbsett/" + records.value(0).toUtf8();
    QByteArray json = "{\"function_name\":\"FE_JsonNotification_Status\",\"StateMachine\":1,\"pad\":\"";
    // Padding of LARGEST_PACKET bytes means every cut below LARGEST_PACKET falls inside the JSON
    // text.
    json += QByteArray(LARGEST_PACKET, 'p') + "\"}";
    // Sizes 0 through LARGEST_PACKET inclusive, 2001 packets; size % 3 picks the content, so size
    // 4 is a file packet cut to 4 bytes.
    for (int size = 0; size <= LARGEST_PACKET; ++size) {
        QByteArray packet;
        switch (size % 3) {
        case 0:
            packet = QByteArray(1, char(Packet::TYPE_JSON)) + char(Packet::SECOND_BYTE_JSON) + json;
            break;
        case 1: {
            QByteArray data(LARGEST_PACKET, '\0');
            // fillRange counts 32-bit words: 2000 / 4 = 500 words fill the whole buffer.
            iRandom.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / int(sizeof(quint32)));
            // Random status, seek and length on top of random data.
            packet = FileBytes(record, FilePacket::FA_READ, iRandom.bounded(2) ? FilePacket::STATUS_MORE : 0,
                               iRandom.generate(), iRandom.bounded(LARGEST_PACKET), data);
            break;
        }
        default:
            packet = QByteArray(LARGEST_PACKET, '\0');
            iRandom.fillRange(reinterpret_cast<quint32*>(packet.data()), packet.size() / int(sizeof(quint32)));
            break;
        }
        // Truncates the packet to the current size; size 0 sends an empty packet.
        packet.resize(size);
        // A packet of every size, each one once: the serial frame needs at least its type.
        SendPacket(packet);
    }
}

void cHostileKey::SendJsonBurst()
{
    const QList<QByteArray> texts = {
        "{\"function_name\":123}",
        "{\"function_name\":null}",
        "{\"function_name\":[\"FE_JsonNotification_Status\"]}",
        "{\"function_name\":{\"a\":1}}",
        "{}",
        "[]",
        "\"FE_JsonNotification_Status\"",
        "123",
        "null",
        "{\"function_name\":\"FE_JsonNotification_Status\"}",
        "{\"function_name\":\"FE_JsonNotification_Status\",\"StateMachine\":\"31\",\"WifiRSSI\":\"x\","
        "\"WifiBattery\":-5,\"MeasureRotationStatus\":1e300,\"CurrentMoment\":\"NaN\",\"CurrentADC\":[]}",
        "{\"function_name\":\"FE_JsonNotification_Status\",\"StateMachine\":26,\"WifiRSSI\":99999,"
        "\"WifiBattery\":2147483648,\"MeasureRotationStatus\":-1,\"CurrentMoment\":1e308,\"CurrentADC\":-1e308}",
        "{\"function_name\":\"FE_JsonNotification_Status\",\"StateMachine\":35,\"WifiRSSI\":-3,\"WifiBattery\":1.5}",
        "{\"function_name\":\"FE_FileSystem_Status\",\"function_name\":\"FE_WiFi_I_Am_Here\",\"dirname\":\"dbsett\"}",
        "{\"function_name\":\"FE_FileSystem_Status\",\"dirname\":5,\"filename\":{},\"changetype\":\"5\"}",
        "{\"function_name\":\"FE_FileSystem_Status\",\"dirname\":\"..\",\"dirname\":\"dbsett\",\"changetype\":6,"
        "\"changetype\":2,\"filename\":\"x\"}",
        "{\"function_name\":\"FE_FileSystem_Status\",\"changetype\":1}",
        "{\"function_name\":\"FE_DeviceSetting_Read\",\"VersionSW\":\"x\",\"SerialNo\":[],\"Units\":{}}",
        "{\"function_name\":\"FE_DeviceSetting_Read\"}",
        "{\"function_name\":\"FE_KeyName_Read\",\"KeyName\":[1,2],\"OperatorName\":null}",
        "{\"function_name\":\"FE_MenuLevel_Read\",\"Level\":-1,\"Names\":\"x\"}",
        "{\"function_name\":\"FE_SettingsCalibrate_Read\",\"Points\":1e999}",
        "{\"function_name\":\"FE_DateTime_Read\",\"Year\":-1,\"Month\":13,\"Day\":99}",
        "{\"function_name\":\"FE_WiFiSettings_Read\",\"SSID\":7,\"IP\":[]}",
        "{\"function_name\":\"FE_PageCurrent_Read\",\"pagenumber\":\"../../escape\"}",
        "{\"function_name\":\"FE_PageCurrent_Read\",\"pagenumber\":7}",
        "{\"function_name\":\"FE_ProductNumber_Read\",\"ProductNumber\":{}}",
        "{\"function_name\":\"FE_WiFi_I_Am_Here\",\"MAC\":123,\"RemotePort\":\"x\",\"LocalPort\":-1}",
        "{\"function_name\":\"FE_KeyName_Read\",\"KeyName\":\"" + QByteArray(700, 'K') + "\"}",
        "{\"function_name\":\"FE_KeyName_Read\",\"KeyName\":\"\\ud800\\udc00\\ud800\",\"OperatorName\":\"\\u0000\"}",
        "{\"function_name\":\"FE_JsonNotification_Status\"",      // not closed
        "{\"function_name\":\"FE_JsonNotification_Status\",}",
        QByteArray("{\"function_name\":\"FE_Json\0Notification_Status\"}", 47),
    };
    // Each text goes out as one JSON packet with its zero byte.
    for (const QByteArray& text : texts)
        SendJson(text);

    // Nesting as deep as fits in one packet, then far deeper, and a string of megabytes.
    const auto nested = [](int aLevels) {
        return "{\"function_name\":\"FE_JsonNotification_Status\",\"StateMachine\":" + QByteArray(aLevels, '[')
               + QByteArray(aLevels, ']') + "}";
    };
    // Leaves 80 bytes for the surrounding text at two bytes per level, so this depth still fits in
    // PAYLOAD_LIMIT.
    SendJson(nested((Packet::PAYLOAD_LIMIT - 80) / 2));
    SendJson(nested(DEEP_NESTING));
    // Each '{' becomes {"a":[, so the text opens twice DEEP_NESTING levels.
    SendJson("[" + QByteArray(DEEP_NESTING, '{').replace("{", "{\"a\":[") + "]");
    // Over Wi-Fi this is cut to DATAGRAM_LIMIT by SendPacket, so only the serial link carries the
    // whole string.
    SendJson("{\"function_name\":\"FE_KeyName_Read\",\"KeyName\":\"" + QByteArray(HUGE_STRING, 'H') + "\"}");
}

void cHostileKey::SendMacs()
{
    const auto announcement = [](const QByteArray& aMac, const QByteArray& aRemotePort, const QByteArray& aLocalPort,
                                 const QByteArray& aName) {
        // Values are inserted raw, so callers pass quoted strings or bare numbers and arrays.
        return "{\"function_name\":\"FE_WiFi_I_Am_Here\",\"TestConnectCounter\":1,\"OperatorName\":\"\",\"KeyName\":"
               + aName + ",\"MAC\":" + aMac + ",\"LocalPort\":" + aLocalPort + ",\"RemotePort\":" + aRemotePort + "}";
    };
    QList<QByteArray> texts;
    for (int i = 0; i < MAC_COUNT; ++i) {
        // The key index goes into the last two fields as two-digit lowercase hex: i = 200 gives
        // "00" and "c8".
        const QByteArray mac = QStringLiteral("\"H0:57:1L:E0:%1:%2\"")
                                   .arg(i / 256, 2, 16, QLatin1Char('0'))
                                   .arg(i % 256, 2, 16, QLatin1Char('0'))
                                   .toUtf8();
        // RemotePort and LocalPort are both MAC_PORT_BASE + i, from 41000 to 41199.
        texts << announcement(mac, QByteArray::number(MAC_PORT_BASE + i), QByteArray::number(MAC_PORT_BASE + i),
                              "\"Hostile " + QByteArray::number(i) + "\"");
    }
    // The quoted Name() of the Wi-Fi transport, or a fixed string when there is no Wi-Fi link.
    const QByteArray realMac = iWifi ? "\"" + iWifi->Name().toUtf8() + "\"" : QByteArray("\"00:00:00:00:00:00\"");
    texts << announcement("\"\"", "41999", "41999", "\"empty\"")
          << announcement("\"USB\"", "41998", "41998", "\"usb\"")
          << announcement("123", "41997", "41997", "\"number\"")
          << announcement("\"H0:57:1L:E1:00:00\"", "\"x\"", "-1", "\"bad ports\"")
          << announcement("\"H0:57:1L:E1:00:01\"", "70000", "0", "[]")
          << announcement("\"H0:57:1L:E1:00:02\"", "32555", "32555", "\"the PC's own port\"")
          << announcement("\"H0:57:1L:E1:00:03\"", "0", "1", "\"port 0\"")
          << announcement(realMac, "41996", "41996", "\"" + QByteArray(600, 'N') + "\"");
    for (const QByteArray& text : qAsConst(texts)) {
        // Built here rather than through SendJson because Wi-Fi sends these to the announcement
        // port instead of via SendRaw.
        const QByteArray packet = QByteArray(1, char(Packet::TYPE_JSON)) + char(Packet::SECOND_BYTE_JSON) + text + '\0';
        // Unlike SendPacket, this does not check IsRegistered before sending over Wi-Fi.
        if (iWifi)
            iWifi->SendToAnnouncementPort(packet);
        if (iUsb && iUsb->IsOpen())
            iUsb->SendRaw(Frame(packet));
    }
}

void cHostileKey::SendReplies()
{
    // Every read the key knows, answered without being asked.
    const QStringList names = iPeer->Functions().Names();
    for (const QString& name : names) {
        if (!name.endsWith(QLatin1String("_Read")))
            continue;
        // The request holds only the function name; handlers that answer nothing are skipped.
        const std::optional<QJsonObject> reply =
            iPeer->Functions().Call(QJsonObject{{QLatin1String(cJsonFunctionTable::FUNCTION_NAME), name}});
        if (reply)
            SendJson(QJsonDocument(*reply).toJson(QJsonDocument::Compact));
    }
    SendJson("{\"function_name\":\"FE_TestConnection_All\"}");
    SendJson("{\"function_name\":\"FE_DeviceSetting_Write\"}");
    SendJson("{\"function_name\":\"FE_Unknown_Function\",\"x\":1}");

    // File packets for transfers the PC never began.
    const QStringList records = RealRecords();
    const QByteArray record = "/dbsett/" + records.value(0).toUtf8();
    const QByteArray data(FilePacket::DATA_SIZE, 'R');
    // File packets for paths and offsets the PC did not ask for: a template, an unknown record, a
    // seek past the start, writes and reads with error status, fake listings.
    SendPacket(FileBytes("/templates/FioTypes", FilePacket::FA_READ, FilePacket::STATUS_MORE, 0, 512, data));
    SendPacket(FileBytes("/dbsett/NEVERASKED", FilePacket::FA_READ, FilePacket::STATUS_LAST, 0, 10, data));
    SendPacket(FileBytes(record, FilePacket::FA_READ, FilePacket::STATUS_LAST, 4096, 10, data));
    SendPacket(FileBytes(record, FilePacket::FA_WRITE, FilePacket::STATUS_LAST, 0, 0, QByteArray()));
    SendPacket(FileBytes(record, FilePacket::FA_WRITE, FilePacket::STATUS_MORE, 512, 0, QByteArray()));
    SendPacket(FileBytes(record, FilePacket::FA_WRITE, FilePacket::STATUS_ERROR, 0, 0, QByteArray()));
    SendPacket(FileBytes(record, FilePacket::FA_READ, FilePacket::STATUS_ERROR, 0, 0, QByteArray()));
    SendPacket(FileBytes("/templates", FilePacket::FA_READ_DIR, FilePacket::STATUS_LAST, 0, 6,
                         QByteArray("FAKE\n\0", 6)));
    SendPacket(FileBytes("/log", FilePacket::FA_READ_DIR, FilePacket::STATUS_MORE, 0, 6, QByteArray("FAKE\n\0", 6)));
    // An op value of 99, which matches none of the named ops.
    SendPacket(FileBytes(record, 99, FilePacket::STATUS_LAST, 0, 0, QByteArray()));
}
