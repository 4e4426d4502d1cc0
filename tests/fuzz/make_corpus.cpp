// Writes the seed corpora of the fuzz targets (tests/fuzz/corpus/<target>/) from real
// traffic and real files: the PC side talks to the simulated key in-process - the JSON
// requests keydesk sends and the file exchange's conversations - and every packet the
// key answers with is recorded. Files come from the simulated key's content and the
// shipped settings.
//
//     make_corpus <corpus folder> <source folder>
#include "app/cAppDirectory.h"
#include "app/cConfigFiles.h"
#include "app/cStoredSettings.h"
#include "keysim/cKeyContent.h"
#include "keysim/cKeyFileSystem.h"
#include "keysim/cKeyFileTransfer.h"
#include "keysim/cKeyPeer.h"
#include "link/Packet.h"
#include "link/RxDataBuffer.h"
#include "link/cSlipCodec.h"
#include "protocol/cFileExchange.h"
#include "protocol/cJsonRequests.h"
#include "records/TemplateKind.h"
#include "records/cModesVisibility.h"
#include "records/cTemplateJson.h"
#include "records/cTemplateList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Root folder of every corpus, set once from the first argument in main; Seed builds each output
// path from it, so it must be set before the first Seed call.
QString gCorpus;

// Writes aBytes as the file aName in the target's own subfolder, creating folders on the way; a
// failed open or a short write ends the whole program with status 1, so no seed is skipped
// silently.
void Seed(const QString& aTarget, const QString& aName, const QByteArray& aBytes)
{
    const QString folder = gCorpus + QLatin1Char('/') + aTarget;
    // The result is ignored: mkpath also succeeds when the folder already exists, and a folder
    // that could not be made shows up as a failed open below.
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + aName);
    // Truncate makes a second run replace a seed of the same name instead of appending to it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(aBytes) != aBytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// Reads a whole source file; like Seed, a file that cannot be opened ends the program with status
// 1 rather than giving an empty seed.
QByteArray ReadAll(const QString& aPath)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(aPath));
        std::exit(1);
    }
    return file.readAll();
}

// Puts the JSON type byte and its second byte in front of the request text, the form
// cKeyPeer::HandlePacket takes a packet in.
QByteArray JsonRequestPacket(const QByteArray& aRequest)
{
    return QByteArray(1, char(Packet::TYPE_JSON)) + char(Packet::SECOND_BYTE_JSON) + aRequest;
}

// Drops the header and cuts at the first zero byte: a packet holding the header, then {"a":1}, a
// zero byte and padding gives {"a":1}; with no zero byte the whole rest is kept.
QByteArray JsonText(const QByteArray& aPacket)
{
    QByteArray text = aPacket.mid(Packet::HEADER_SIZE);
    const int zero = text.indexOf('\0');
    return zero >= 0 ? text.left(zero) : text;
}

// Two length bytes, low byte first, then the bytes: 300 bytes (0x012C) give 0x2C 0x01 in front,
// the same 16-bit little-endian length the wifi target reads.
QByteArray LengthPrefixed(const QByteArray& aBytes)
{
    QByteArray out;
    out.append(char(aBytes.size() & 0xFF));
    out.append(char((aBytes.size() >> 8) & 0xFF));
    return out + aBytes;
}

// One file conversation: aStart makes the exchange's first requests; every request
// goes to the key and every answer comes back, until the exchange asks for nothing more.
QList<QByteArray> FileConversation(cKeyPeer& aPeer, const std::function<void(cFileExchange&)>& aStart)
{
    // The exchange's send callback appends here and always reports success, so the exchange never
    // sees a failed send; the loop below takes the requests out in the order they were made.
    QList<QByteArray> requests;
    QList<QByteArray> answers;
    cFileExchange exchange(
        [&requests](const QByteArray& aPayload) {
            requests.append(aPayload);
            return true;
        },
        [](const QString&) {});
    exchange.BeginConnection();
    aStart(exchange);
    // Each step answers exactly one request, and handing the answer back may queue new ones; 400
    // steps bound a conversation whose exchange keeps asking.
    for (int step = 0; step < 400 && !requests.isEmpty(); ++step) {
        const QByteArray request = requests.takeFirst();
        const QByteArray answer =
            aPeer.HandlePacket(QByteArray(1, char(Packet::TYPE_FILE)) + char(Packet::SECOND_BYTE_FILE) + request);
        // A request the key does not answer is neither recorded nor fed back; the loop goes on
        // with the next queued request.
        if (answer.isEmpty())
            continue;
        answers.append(answer);
        RxDataBuffer buffer;
        // An answer longer than the receive buffer is cut to its size, and length is the count
        // actually copied.
        buffer.length = std::min(int(answer.size()), int(buffer.data.size()));
        std::copy_n(reinterpret_cast<const quint8*>(answer.constData()), buffer.length, buffer.data.begin());
        buffer.linkName = QStringLiteral("USB");
        exchange.ReceiveFilePacket(buffer);
    }
    // Notifications raised during the file conversation are taken and dropped; the file seeds keep
    // only the answers.
    aPeer.TakeNotifications();
    return answers;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Exactly two arguments; a wrong count ends with status 2, other failures below with status 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_corpus <corpus folder> <source folder>\n");
        return 2;
    }
    gCorpus = QString::fromLocal8Bit(argv[1]);
    const QString source = QString::fromLocal8Bit(argv[2]);
    // Every Qt message is swallowed for the run, so the only output of a successful run is the
    // summary printed at the end.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

    // Both temporary folders are removed when main returns: the key's file system and the PC
    // side's application folder.
    QTemporaryDir keyRoot;
    QTemporaryDir pcApp;
    // From here the PC side's application folder is the temporary one, the same folder the upload
    // file and settings.ini are written into below.
    cAppDirectory::SetPath(pcApp.path());
    QString error;
    // Fills the key's file system before any file conversation; a failure prints the reported text
    // and ends with status 1.
    if (!cKeyContent::Fill(keyRoot.path(), 3, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    cKeyFileSystem files(keyRoot.path());
    cKeyPeer peer;
    peer.SetFileSystem(&files);

    // JSON: the requests keydesk sends, and the key's answers and messages.
    cJsonRequests::Calibration calibration;
    calibration.nm = 250;
    const QList<QByteArray> requests = {
        cJsonRequests::KeyNameRead(),
        cJsonRequests::DeviceSettingRead(),
        cJsonRequests::SettingsCalibrateRead(),
        cJsonRequests::MenuLevelRead(0),
        cJsonRequests::MenuLevelRead(3),
        cJsonRequests::WiFiSettingsRead(),
        cJsonRequests::DateTimeRead(),
        cJsonRequests::DateTimeWrite(2026, 1, 2, 3, 4, 5),
        cJsonRequests::KeyNameWrite(QStringLiteral("Key 7"), QStringLiteral("Anna")),
        cJsonRequests::JsonNotificationStatus(1, 0, 3),
        cJsonRequests::SettingsCalibrateWrite(calibration),
        cJsonRequests::PageCurrentWrite(QStringLiteral("0001A0A")),
        cJsonRequests::ProductNumberWrite(QStringLiteral("P-1"), QStringLiteral("0001A0A")),
    };
    QList<QByteArray> jsonPackets;
    // Each request's answer is recorded, then any notifications it raised, so the packets keep the
    // order in which the key sent them.
    for (const QByteArray& request : requests) {
        const QByteArray answer = peer.HandlePacket(JsonRequestPacket(request));
        if (!answer.isEmpty())
            jsonPackets.append(answer);
        for (const QJsonObject& object : peer.TakeNotifications())
            jsonPackets.append(cKeyPeer::JsonPacket(object));
    }
    // Kept in its own variable because it is also the first datagram of the wifi conversation seed
    // further down.
    const QByteArray announcement =
        cKeyPeer::JsonPacket(peer.Announcement(QStringLiteral("AA:BB:CC:00:11:33"), 32556, 32555, 1));
    jsonPackets.append(announcement);
    // One file-system status message for each of the five change values in the list, added after
    // the announcement.
    for (int change : {0, 1, 2, 3, 6})
        jsonPackets.append(
            cKeyPeer::JsonPacket(cKeyFileTransfer::FileSystemStatus(QStringLiteral("dbsett"), QStringLiteral("0001A0A"), change)));
    int serial = 0;
    for (const QByteArray& packet : jsonPackets) {
        const QByteArray text = JsonText(packet);
        // The serial is zero-padded to two digits (reply_00, reply_01, ...), so names stay unique
        // and sort in order up to 100 packets.
        const QString name = QStringLiteral("reply_%1").arg(serial++, 2, 10, QLatin1Char('0'));
        // Serial link, USB active; and from the selected Wi-Fi key with Wi-Fi active.
        Seed(QStringLiteral("json_reply"), name, QByteArray("\x00\x01", 2) + text);
        Seed(QStringLiteral("json_reply"), name + QStringLiteral("_wifi"), QByteArray("\x02\x02", 2) + text);
        // The packet is framed again from its type byte, second byte and payload, as a sender
        // frames it.
        Seed(QStringLiteral("slip"), name, cSlipCodec::EncodeFrame(quint8(packet[0]), quint8(packet[1]),
                                                                    packet.mid(Packet::HEADER_SIZE)));
        // Sender byte 0 is even, so the wifi target delivers the packet as coming from the
        // registered key.
        Seed(QStringLiteral("wifi"), name, QByteArray(1, '\0') + LengthPrefixed(packet));
        // The calibration read reply's text doubles as a calibration file, with a newline added at
        // its end.
        if (text.contains("FE_SettingsCalibrate_Read"))
            Seed(QStringLiteral("calibration_file"), QStringLiteral("RWD250_0123_A1.clb"), text + '\n');
    }
    // One seed holding every reply text, each ended by a zero byte, behind the serial link's
    // two-byte prefix.
    QByteArray allReplies("\x00\x01", 2);
    for (const QByteArray& packet : jsonPackets)
        allReplies += JsonText(packet) + '\0';
    Seed(QStringLiteral("json_reply"), QStringLiteral("conversation"), allReplies);

    // Files: the conversations of the two fuzz targets' own beginnings.
    const QString upload = pcApp.path() + QStringLiteral("/FioTypes");
    {
        // A 700-byte upload file that PutToKey sends to the key's templates directory; if it
        // cannot be written, main ends with status 1 and no message.
        QFile file(upload);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(700, 'u')) != 700)
            return 1;
    }
    // Four operations started at once: both directories fetched, the key's log fetched and the
    // upload put, so the answers interleave as in a real session.
    const QList<QByteArray> exchange = FileConversation(peer, [&upload](cFileExchange& aExchange) {
        aExchange.GetFromKey(QLatin1String(cFileExchange::TEMPLATES_DIRECTORY), QLatin1String(cFileExchange::ALL_FILES));
        aExchange.GetFromKey(QLatin1String(cFileExchange::RECORDS_DIRECTORY), QLatin1String(cFileExchange::ALL_FILES));
        aExchange.FetchKeyLog();
        aExchange.PutToKey(QLatin1String(cFileExchange::TEMPLATES_DIRECTORY), upload, true);
    });
    QByteArray conversation;
    for (int i = 0; i < exchange.size(); ++i) {
        // The answers' payloads accumulate, each length-prefixed; file_packet seeds are prefixes
        // of this growing stream, one for each of the first eight answers, then one for every
        // fifth (10, 15, 20, ...).
        conversation += LengthPrefixed(exchange[i].mid(Packet::HEADER_SIZE));
        if (i < 8 || i % 5 == 0)
            Seed(QStringLiteral("file_packet"), QStringLiteral("part_%1").arg(i, 3, 10, QLatin1Char('0')),
                 conversation);
        // Every third answer (0, 3, 6, ...) also becomes a SLIP frame seed.
        if (i % 3 == 0)
            Seed(QStringLiteral("slip"), QStringLiteral("file_%1").arg(i, 3, 10, QLatin1Char('0')),
                 cSlipCodec::EncodeFrame(quint8(exchange[i][0]), quint8(exchange[i][1]),
                                         exchange[i].mid(Packet::HEADER_SIZE)));
    }
    Seed(QStringLiteral("file_packet"), QStringLiteral("conversation"), conversation);

    // A shorter conversation with only the two directory fetches, whose answers close the wifi
    // conversation seed.
    const QList<QByteArray> connection = FileConversation(peer, [](cFileExchange& aExchange) {
        aExchange.GetFromKey(QLatin1String(cFileExchange::TEMPLATES_DIRECTORY), QLatin1String(cFileExchange::ALL_FILES));
        aExchange.GetFromKey(QLatin1String(cFileExchange::RECORDS_DIRECTORY), QLatin1String(cFileExchange::ALL_FILES));
    });
    // The announcement comes from sender byte 1, odd, so the wifi target delivers it from an
    // address not in the key table; all later datagrams use 0, the registered key.
    QByteArray datagrams = QByteArray(1, '\1') + LengthPrefixed(announcement);
    for (const QByteArray& packet : jsonPackets)
        datagrams += QByteArray(1, '\0') + LengthPrefixed(packet);
    for (const QByteArray& packet : connection)
        datagrams += QByteArray(1, '\0') + LengthPrefixed(packet);
    Seed(QStringLiteral("wifi"), QStringLiteral("conversation"), datagrams);

    // Record files, template files and their JSON copies.
    for (int i = 0; i < 4; ++i) {
        QString name;
        QByteArray bytes;
        // Fills name and bytes of the key content's record number i.
        cKeyContent::Record(i, &name, &bytes);
        Seed(QStringLiteral("record_file"), name, bytes);
        // The first record is also seeded cut to half its length, a file that ends early.
        if (i == 0)
            Seed(QStringLiteral("record_file"), name + QStringLiteral("_cut"), bytes.left(bytes.size() / 2));
    }
    // The key's templates folder, filled above by cKeyContent::Fill.
    const QString templates = keyRoot.path() + QStringLiteral("/templates/");
    for (int which = 0; which < 4; ++which) {
        // Values 0 to 2 pick the list kinds and 3 the ModesVisibility file, the same mapping
        // fuzz_templates applies to its byte 0, which is why that byte goes in front of each
        // file's content.
        const QString name = which == 3 ? QLatin1String(cModesVisibility::FILE_NAME)
                                        : cTemplateList(TEMPLATE_KINDS[size_t(which)]).FileName();
        Seed(QStringLiteral("templates"), name, QByteArray(1, char(which)) + ReadAll(templates + name));
    }
    const cTemplateList lists[] = {cKeyContent::Operators(), cKeyContent::Wheels(), cKeyContent::Assemblies()};
    // The leading byte is the list's index in lists, which fuzz_template_json reads as its byte 0
    // to pick a kind.
    for (int which = 0; which < 3; ++which)
        Seed(QStringLiteral("template_json"), cTemplateJson::FileName(lists[which].Kind()),
             QByteArray(1, char(which)) + cTemplateJson::Text(lists[which], QStringLiteral("2026.01.02")));

    // The shipped settings, and a settings.ini as keydesk writes it.
    const QString ini = pcApp.path() + QStringLiteral("/settings.ini");
    // Default settings with only the PC address set, written by the same function keydesk uses for
    // settings.ini.
    cStoredSettings stored;
    stored.pcAddress = QStringLiteral("192.168.4.2");
    if (!cConfigFiles::WriteSettingsIni(ini, stored))
        return 1;
    // Each settings seed gets its own first byte: 0 for settings.ini and 1 and 2 for the two
    // shipped JSON files.
    Seed(QStringLiteral("settings"), QStringLiteral("settings.ini"), QByteArray(1, '\0') + ReadAll(ini));
    Seed(QStringLiteral("settings"), QStringLiteral("settings.json"),
         QByteArray(1, '\1') + ReadAll(source + QStringLiteral("/app/settings/settings.json")));
    Seed(QStringLiteral("settings"), QStringLiteral("versions.json"),
         QByteArray(1, '\2') + ReadAll(source + QStringLiteral("/app/settings/versions.json")));
    // The only output of a successful run: how many packets each conversation and the JSON list
    // produced.
    std::printf("file conversation: %d packets; connection: %d packets; JSON packets: %d\n", int(exchange.size()),
                int(connection.size()), int(jsonPackets.size()));
    return 0;
}
