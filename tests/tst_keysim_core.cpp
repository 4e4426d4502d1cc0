// The simulated key without a link: its replies, its state, its file system and its
// line faults.

#include "keysim/cFaultInjector.h"
#include "keysim/cKeyContent.h"
#include "keysim/cKeyFileSystem.h"
#include "keysim/cKeyFileTransfer.h"
#include "keysim/cKeyPeer.h"
#include "keysim/cKeyTransport.h"
#include "keysim/cKeysimOptions.h"
#include "link/Packet.h"
#include "protocol/FilePacket.h"
#include "records/cModesVisibility.h"
#include "records/cRecordFile.h"
#include "records/cTemplateList.h"
#include "tests/support/cKeyFileClient.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Lets QTest data columns and QFETCH carry FilePacket, which the QList<FilePacket> column of
// refusedWriteChangesNothing_data needs.
Q_DECLARE_METATYPE(FilePacket)

namespace {

// Wraps a request text the way the key receives it: the type byte, the second byte, the text and
// one closing zero byte, so Text("FE_KeyName_Read") becomes two header bytes, the text and a zero.
QByteArray Request(const QByteArray& aText)
{
    // The zero byte ends the text the way the key reads it; textEndsAtItsZeroByte checks that the
    // key also copes when the zero is missing or has bytes after it.
    return QByteArray(1, char(Packet::TYPE_JSON)) + char(Packet::SECOND_BYTE_JSON) + aText + '\0';
}

// The reply object to one request text, or an empty object when there is none.
QJsonObject Call(cKeyPeer& aPeer, const QByteArray& aText, bool* aAnswered = nullptr)
{
    // HandlePacket answers at once; an empty array means the key sent nothing back, which noReply
    // and pageDelete rely on.
    const QByteArray reply = aPeer.HandlePacket(Request(aText));
    // aAnswered is optional, so callers that only want the object can leave it out.
    if (aAnswered)
        *aAnswered = !reply.isEmpty();
    if (reply.isEmpty())
        return QJsonObject();
    // Cuts the packet header from the front and the closing zero from the end before parsing; text
    // that does not parse gives a null document whose object() is empty, so callers see the same
    // empty object as when there is no reply.
    return QJsonDocument::fromJson(reply.mid(Packet::HEADER_SIZE, reply.size() - Packet::HEADER_SIZE - 1)).object();
}

// The request text of a function with its members (each led by a comma).
QByteArray Text(const QString& aName, const QString& aMembers = QString())
{
    // Both placeholders are filled in one arg() call, so aMembers is pasted right after the name:
    // Text("FE_MenuLevel_Read", ",\"Index\":3") gives
    // {"function_name":"FE_MenuLevel_Read","Index":3}. That is why members must start with a
    // comma.
    return QStringLiteral("{\"function_name\":\"%1\"%2}").arg(aName, aMembers).toUtf8();
}

// A link that keeps what the key sends on it.
class RecordingTransport : public cKeyTransport
{
public:
    QString Name() const override { return QStringLiteral("test"); }
    // Keeps every packet raw and in send order, JSON and file packets alike, so a test can check
    // what was sent and also that nothing was.
    void SendPacket(const QByteArray& aPacket) override { iSent.append(aPacket); }
    // The JSON objects sent so far, oldest first.
    QList<QJsonObject> Json() const
    {
        // Builds a new list on each call, so calling it again returns the same objects and uses
        // nothing up.
        QList<QJsonObject> objects;
        for (const QByteArray& packet : iSent) {
            // Only packets whose first byte marks JSON are parsed; file packets are skipped. The
            // two header bytes and the closing zero are cut off before parsing.
            if (quint8(packet[0]) == Packet::TYPE_JSON)
                objects.append(QJsonDocument::fromJson(packet.mid(2).chopped(1)).object());
        }
        return objects;
    }
    // Public so that a test can check no packet at all went out, as noRecordNoTightening does.
    QList<QByteArray> iSent;
};

// A file that cannot be opened reads as an empty array, so a missing file and an empty one compare
// alike; the before-and-after checks depend on this.
QByteArray ReadAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates an existing file; the result is true only when the open succeeds and every
// byte is written.
bool WriteAll(const QString& aPath, const QByteArray& aBytes)
{
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size();
}

// Repeatable content whose byte i is (7·i + i/256) mod 256. Because 7·256 is a multiple of 256,
// the i/256 term makes bytes 256 apart differ: byte 1 is 7 and byte 257 is 8. A block written at
// the wrong seek therefore does not match.
QByteArray Pattern(int aSize)
{
    QByteArray bytes(aSize, '\0');
    for (int i = 0; i < aSize; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xFF);
    return bytes;
}

// Builds a file request that by default is a single, final part with no data; rows that need a
// length the data does not match set it afterwards, as refusedWriteChangesNothing_data does.
FilePacket FileRequest(quint8 aOp, const QString& aName, quint32 aSeek = 0, quint8 aStatus = FilePacket::STATUS_LAST,
                       const QByteArray& aData = QByteArray(), quint8 aFlag = FilePacket::FLAG_SINGLE)
{
    FilePacket packet;
    packet.SetName(aName);
    packet.op = aOp;
    packet.status = aStatus;
    packet.flag = aFlag;
    packet.seek = aSeek;
    packet.data = aData;
    // length counts the data bytes, so a request built here is consistent unless a caller changes
    // it.
    packet.length = quint32(aData.size());
    return packet;
}

// A key whose file system lives in the folder "key" of a scratch folder, so that whatever
// leaks out of the root lands where the test sees it.
class KeyWithFiles
{
public:
    // Fills the scratch root first, then opens a file system over it, then gives the peer that
    // file system and the recording link. A failed Fill is kept in iFilled for the test to check,
    // and its error text is dropped.
    explicit KeyWithFiles(int aRecords = 4)
    {
        QString error;
        iFilled = cKeyContent::Fill(Root(), aRecords, &error);
        iFiles = std::make_unique<cKeyFileSystem>(Root());
        iPeer.SetFileSystem(iFiles.get());
        iPeer.AttachTransport(&iLink);
    }

    // The key's root is the subfolder "key", which leaves its parent free for things outside the
    // root, such as the "elsewhere" folder that pathsNeverLeaveTheRoot makes beside it.
    QString Root() const { return iDir.filePath(QStringLiteral("key")); }
    // Takes a path relative to the root with no leading slash; tests turn a key path such as
    // "/log/data.bin" into one by dropping its first character.
    QString Path(const QString& aRelative) const { return Root() + QLatin1Char('/') + aRelative; }

    // The whole answer packet to one file request (empty when none).
    QByteArray Ask(const FilePacket& aRequest) { return iPeer.HandlePacket(cKeyFileClient::Packet(aRequest)); }
    // Decodes the answer to one file request and can also hand back the raw packet for header and
    // length checks.
    FilePacket Answer(const FilePacket& aRequest, QByteArray* aRaw = nullptr)
    {
        const QByteArray raw = Ask(aRequest);
        if (aRaw)
            *aRaw = raw;
        FilePacket answer;
        // The status is set to 99 before decoding, so anything Decode leaves unset does not show
        // up as the default status.
        answer.status = 99;
        cKeyFileClient::Decode(raw, &answer);
        return answer;
    }
    // A client whose link is the key itself.
    cKeyFileClient Client()
    {
        // The send side passes each packet straight to the peer and stores its reply, then any
        // notifications the peer raised, turned into JSON packets, in that order. It always
        // reports success.
        return cKeyFileClient([this](const QByteArray& aPacket) {
                                  const QByteArray reply = iPeer.HandlePacket(aPacket);
                                  if (!reply.isEmpty())
                                      iReplies.append(reply);
                                  for (const QJsonObject& object : iPeer.TakeNotifications())
                                      iReplies.append(cKeyPeer::JsonPacket(object));
                                  return true;
                              },
                              [this](int) {
                                  QList<QByteArray> replies;
                                  replies.swap(iReplies);
                                  return replies;
                              });
    }

    // Declared before the other members, so the folder exists before they are built and is removed
    // only after they are destroyed.
    QTemporaryDir iDir;
    bool iFilled = false;
    // Held by pointer so it can be created in the constructor body, after Fill has made the folder
    // it opens.
    std::unique_ptr<cKeyFileSystem> iFiles;
    cKeyPeer iPeer;
    RecordingTransport iLink;
    // Buffer shared by the two functions of Client(): the send side fills it and the receive side
    // empties it.
    QList<QByteArray> iReplies;
};

} // namespace

// Drives cKeyPeer and its helpers directly, through HandlePacket and their own calls, with no real
// link; each test builds its own peer or KeyWithFiles, so no state carries over from one test to
// the next.
class tst_keysim_core : public QObject
{
    Q_OBJECT
private slots:
    // Every reply field the PC reads, with its JSON type ('s' text, 'n' number).
    void readRepliesCarryTheFieldsThePcReads_data()
    {
        // Each field name starts with a type letter, 's' for a JSON string and 'n' for a number;
        // the test strips the letter before looking the member up.
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("key name") << Text("FE_KeyName_Read") << QStringList{"sOperatorName", "sKeyName"};
        QTest::newRow("device settings")
            << Text("FE_DeviceSetting_Read")
            << QStringList{"nBalanceResistor", "nProductNumberEn", "nSoundEffects", "nDisplayTime", "nSleepTime",
                           "sSerialNo", "nVersionSW", "nOPCUAEnable", "nWiFiEnable", "nUnits", "nLanguage"};
        QTest::newRow("clock") << Text("FE_DateTime_Read")
                               << QStringList{"nSeconds", "nMinutes", "nHour", "nDay", "nMonth", "nYear"};
        QTest::newRow("wifi") << Text("FE_WiFiSettings_Read")
                              << QStringList{"nWPA2Enterprise", "sUserPassword", "sUserLogin", "nPCPort", "sIP",
                                             "sPassword", "sSSID"};
        QTest::newRow("menu level 3") << Text("FE_MenuLevel_Read", ",\"Index\":3")
                                      << QStringList{"nOrder", "nActive", "sNameBottom", "sNameTop", "nIndex"};
        QTest::newRow("calibration")
            << Text("FE_SettingsCalibrate_Read")
            << QStringList{"nkeylengthmm", "nheadstandartmm", "nanglecorrention", "ngyrodeviation", "ngyrocorrection",
                           "nnolL", "nnolR", "nused", "nleft2", "nright2", "nnm2", "nleft", "nright", "namplify",
                           "noffset", "nnm"};
        // The status request carries the members the PC sends with it, and the reply must hold all
        // nine status members.
        QTest::newRow("status")
            << Text("FE_JsonNotification_Status", ",\"KeyInFocus\":1,\"PCMenu\":3,\"TestConnectCounter\":10")
            << QStringList{"nCurrentADC", "nCurrentMoment", "sProductNumber", "sRecordNumber", "nQRenable",
                           "nStateMachine", "nWifiBattery", "nWifiRSSI", "nMeasureRotationStatus"};
        // Writes are answered too: the reply to the calibration write must carry a numeric
        // RequestTemplates.
        QTest::newRow("calibration write") << Text("FE_SettingsCalibrate_Write", ",\"nm\":250.000000")
                                           << QStringList{"nRequestTemplates"};
        QTest::newRow("product number write")
            << Text("FE_ProductNumber_Write", ",\"ProductNumber\":\"P-7\",\"pagenumber\":\"12\"")
            << QStringList{"spagenumber", "sProductNumber"};
        QTest::newRow("current page write") << Text("FE_PageCurrent_Write", ", \"pagenumber\":\"12\"")
                                            << QStringList{"spagenumber"};
        // An empty list still checks that the reboot request is answered and names its function.
        QTest::newRow("reboot") << Text("FE_Reboot_Write", ",\"WithResetToDefault\":2") << QStringList();
    }
    void readRepliesCarryTheFieldsThePcReads()
    {
        QFETCH(QByteArray, request);
        QFETCH(QStringList, fields);
        cKeyPeer peer;
        bool answered = false;
        const QJsonObject reply = Call(peer, request, &answered);
        // A missing answer fails here, before any field is looked at.
        QVERIFY(answered);
        // The reply must name the same function as the request, which is read back from the
        // request text itself.
        QCOMPARE(reply.value("function_name").toString(),
                 QJsonDocument::fromJson(request).object().value("function_name").toString());
        for (const QString& field : fields) {
            // mid(1) drops the type letter. A member that is absent comes back undefined, which is
            // neither a string nor a double, so it fails as well.
            const QJsonValue value = reply.value(field.mid(1));
            // QJsonValue keeps every number as a double, so isDouble is the check for 'n' fields;
            // the failure message names the member.
            QVERIFY2(field[0] == 's' ? value.isString() : value.isDouble(), qPrintable(field.mid(1)));
        }
    }

    void replyPacketIsJsonTextWithItsZeroByte()
    {
        cKeyPeer peer;
        const QByteArray reply = peer.HandlePacket(Request(Text("FE_KeyName_Read")));
        // The first header byte must mark JSON; the second is compared with the literal 1.
        QCOMPARE(quint8(reply[0]), Packet::TYPE_JSON);
        QCOMPARE(quint8(reply[1]), quint8(1));
        // There is exactly one zero byte and it is the last, so the JSON text holds no zero of its
        // own.
        QVERIFY(reply.endsWith('\0'));
        QCOMPARE(reply.count('\0'), 1);
        // The text must start with function_name, ahead of every other member.
        QVERIFY(reply.mid(2).startsWith("{\"function_name\":\"FE_KeyName_Read\","));
    }

    // A request without the terminating zero (the end of the packet ends the text) and
    // bytes after the zero are read the way the key reads them.
    void textEndsAtItsZeroByte()
    {
        cKeyPeer peer;
        const QByteArray text = Text("FE_KeyName_Read");
        // chopped(1) removes the closing zero, so the end of the packet has to end the text.
        QVERIFY(!peer.HandlePacket(Request(text).chopped(1)).isEmpty());
        // Bytes after the zero must be ignored rather than make the text invalid.
        QVERIFY(!peer.HandlePacket(Request(text) + "garbage").isEmpty());
    }

    void noReply_data()
    {
        QTest::addColumn<QByteArray>("packet");
        // FE_Page_Delete is never answered; its effect is reported by a notification, as
        // pageDelete shows.
        QTest::newRow("page delete") << Request(Text("FE_Page_Delete", ",\"pagenumber\":\"3\",\"all\":0"));
        // The key's own announcement, sent back to it, gets no answer.
        QTest::newRow("answer to an announcement") << Request(Text("FE_WiFi_I_Am_Here", ",\"TestConnectCounter\":10"));
        // The closing brace is missing, so this is not valid JSON.
        QTest::newRow("not JSON") << Request("{\"function_name\":\"FE_KeyName_Read\"");
        // The quote inside the value ends the string early, leaving invalid JSON.
        QTest::newRow("unescaped quote") << Request("{\"function_name\":\"FE_KeyName_Write\",\"KeyName\":\"a\"b\"}");
        // Valid JSON, but with no function_name there is nothing to answer.
        QTest::newRow("no function name") << Request("{\"KeyName\":\"x\"}");
        // A top-level array rather than an object.
        QTest::newRow("array") << Request("[1,2]");
        // A file packet sent to a peer that was given no file system.
        QTest::newRow("file packet") << QByteArray(1, char(Packet::TYPE_FILE)) + QByteArray(141, '\0');
        QTest::newRow("unknown packet type") << QByteArray("\x7f\x01{}", 4);
        // A single byte with no text after it.
        QTest::newRow("header only") << QByteArray("\x30", 1);
    }
    void noReply()
    {
        QFETCH(QByteArray, packet);
        cKeyPeer peer;
        QVERIFY(peer.HandlePacket(packet).isEmpty());
    }

    void unknownFunctionIsAnsweredWithItsName()
    {
        cKeyPeer peer;
        bool answered = false;
        const QJsonObject reply = Call(peer, Text("FE_Not_There"), &answered);
        QVERIFY(answered);
        // The whole objects are compared, so the reply must hold function_name and nothing else.
        QCOMPARE(reply, QJsonObject({{"function_name", "FE_Not_There"}}));
    }

    // What a write stores is what the next read answers; a write leaves the other groups
    // and the members it does not name alone.
    void writeThenRead_data()
    {
        QTest::addColumn<QByteArray>("write");
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<QJsonObject>("expected");
        QTest::newRow("key name") << Text("FE_KeyName_Write", ",\"KeyName\":\"Key 7\",\"OperatorName\":\"Ivanov\"")
                                  << Text("FE_KeyName_Read")
                                  << QJsonObject{{"KeyName", "Key 7"}, {"OperatorName", "Ivanov"}};
        // VersionSW and SerialNo are not written, so the read must still show the key's own
        // values.
        QTest::newRow("device settings")
            << Text("FE_DeviceSetting_Write", ",\"Language\":0,\"Units\":1,\"WiFiEnable\":0,\"OPCUAEnable\":1,"
                                              "\"SleepTime\":17,\"DisplayTime\":15,\"SoundEffects\":0")
            << Text("FE_DeviceSetting_Read")
            << QJsonObject{{"Language", 0}, {"Units", 1}, {"WiFiEnable", 0}, {"OPCUAEnable", 1}, {"SleepTime", 17},
                           {"DisplayTime", 15}, {"SoundEffects", 0}, {"VersionSW", 123}, {"SerialNo", "KS000001"}};
        QTest::newRow("wifi") << Text("FE_WiFiSettings_Write",
                                      ",\"SSID\":\"shop\",\"Password\":\"pw\",\"IP\":\"10.0.0.5\",\"PCPort\":32100,"
                                      "\"UserLogin\":\"u\",\"UserPassword\":\"up\",\"WPA2Enterprise\":1")
                              << Text("FE_WiFiSettings_Read")
                              << QJsonObject{{"SSID", "shop"},  {"Password", "pw"},     {"IP", "10.0.0.5"},
                                             {"PCPort", 32100}, {"UserLogin", "u"},     {"UserPassword", "up"},
                                             {"WPA2Enterprise", 1}};
        QTest::newRow("menu level 2")
            << Text("FE_MenuLevel_Write", ",\"NameTop\":\"Axle\",\"NameBottom\":\"rear\",\"Active\":0,\"Order\":4,\"Index\":2")
            << Text("FE_MenuLevel_Read", ",\"Index\":2")
            << QJsonObject{{"NameTop", "Axle"}, {"NameBottom", "rear"}, {"Active", 0}, {"Order", 4}, {"Index", 2}};
        // Level 1 keeps its default NameTop after a write to level 2.
        QTest::newRow("menu level 1 untouched by a write of level 2")
            << Text("FE_MenuLevel_Write", ",\"NameTop\":\"Axle\",\"NameBottom\":\"rear\",\"Active\":0,\"Order\":4,\"Index\":2")
            << Text("FE_MenuLevel_Read", ",\"Index\":1") << QJsonObject{{"NameTop", "Line"}, {"Index", 1}};
        // The runs of spaces between members are allowed JSON whitespace and must not stop the
        // parse; nm2 checks that a fractional value comes back as 150.5.
        QTest::newRow("calibration, with the template's blanks")
            << QByteArray("{\"function_name\":\"FE_SettingsCalibrate_Write\",\"nm\":300.000000,\"offset\":1,"
                          "\"amplify\":2,\"right\":61000,\"left\":4000,                  \"nm2\":150.500000,"
                          "\"right2\":47000,\"left2\":18000,\"used\":3,                  \"nolR\":32770,\"nolL\":32700,"
                          "\"gyrocorrection\":-5,\"gyrodeviation\":0.250000,\"anglecorrention\":7,"
                          "\"headstandartmm\":55.000000,\"keylengthmm\":410.000000}")
            << Text("FE_SettingsCalibrate_Read")
            << QJsonObject{{"nm", 300.0},    {"offset", 1},       {"amplify", 2},        {"right", 61000},
                           {"left", 4000},   {"nm2", 150.5},      {"right2", 47000},     {"left2", 18000},
                           {"used", 3},      {"nolR", 32770},     {"nolL", 32700},       {"gyrocorrection", -5},
                           {"gyrodeviation", 0.25}, {"anglecorrention", 7}, {"headstandartmm", 55.0},
                           {"keylengthmm", 410.0}};
        // The product number written appears in the status reply as ProductNumber.
        QTest::newRow("product number shows in the status")
            << Text("FE_ProductNumber_Write", ",\"ProductNumber\":\"P-7\",\"pagenumber\":\"12\"")
            << Text("FE_JsonNotification_Status", ",\"KeyInFocus\":1,\"PCMenu\":3,\"TestConnectCounter\":10")
            << QJsonObject{{"ProductNumber", "P-7"}};
        // The page set by FE_PageCurrent_Write appears in the status reply as RecordNumber; this
        // request has a space after its first comma.
        QTest::newRow("current page shows in the status")
            << Text("FE_PageCurrent_Write", ", \"pagenumber\":\"12\"")
            << Text("FE_JsonNotification_Status", ",\"KeyInFocus\":1,\"PCMenu\":3,\"TestConnectCounter\":10")
            << QJsonObject{{"RecordNumber", "12"}};
        // Firmware and serial number are the key's own; a mistyped value changes nothing.
        QTest::newRow("read-only and mistyped members ignored")
            << Text("FE_DeviceSetting_Write", ",\"VersionSW\":1,\"SerialNo\":\"X\",\"Units\":\"1\",\"Language\":0")
            << Text("FE_DeviceSetting_Read")
            << QJsonObject{{"VersionSW", 123}, {"SerialNo", "KS000001"}, {"Units", 0}, {"Language", 0}};
        // In these tests levels 1 to 3 are stored and index 4 is refused; reading 4 answers with
        // the index, an empty text and Active 0.
        QTest::newRow("menu level out of range stores nothing")
            << Text("FE_MenuLevel_Write", ",\"NameTop\":\"X\",\"NameBottom\":\"Y\",\"Active\":1,\"Order\":1,\"Index\":4")
            << Text("FE_MenuLevel_Read", ",\"Index\":4")
            << QJsonObject{{"Index", 4}, {"NameTop", ""}, {"Active", 0}};
    }
    void writeThenRead()
    {
        QFETCH(QByteArray, write);
        QFETCH(QByteArray, read);
        QFETCH(QJsonObject, expected);
        cKeyPeer peer;
        bool answered = false;
        // The write must be answered, and its answer must name the write's function, before the
        // read is made.
        const QJsonObject writeReply = Call(peer, write, &answered);
        QVERIFY(answered);
        QCOMPARE(writeReply.value("function_name").toString(),
                 QJsonDocument::fromJson(write).object().value("function_name").toString());
        // Only the members listed in expected are checked; the read may carry others.
        const QJsonObject reply = Call(peer, read);
        // QJsonDocument can hold only objects and arrays, so the actual value is wrapped in an
        // array to print it in the failure message.
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
            QVERIFY2(reply.value(it.key()) == it.value(),
                     qPrintable(it.key() + ": " + QJsonDocument(QJsonArray{reply.value(it.key())}).toJson()));
    }

    // The key keeps its texts in fixed fields, so that a read never outgrows one packet.
    void longTextsAreCutSoEveryReplyFits()
    {
        cKeyPeer peer;
        const QString cyrillic(100, QChar(0x0416));      // two UTF-8 bytes each
        const QString ascii(300, QLatin1Char('s'));
        // Each write fits in one packet; stored whole, the five texts would not.
        const QList<QByteArray> writes = {
            Text("FE_WiFiSettings_Write",
                 QStringLiteral(",\"SSID\":\"%1\",\"Password\":\"%1\",\"IP\":\"%1\"").arg(cyrillic)),
            Text("FE_WiFiSettings_Write",
                 QStringLiteral(",\"UserLogin\":\"%1\",\"UserPassword\":\"%1\"").arg(ascii)),
        };
        for (const QByteArray& write : writes) {
            // The +1 counts the closing zero byte that Request adds; each write on its own must
            // fit the payload of one packet.
            QVERIFY(write.size() + 1 <= Packet::PAYLOAD_LIMIT);
            bool answered = false;
            Call(peer, write, &answered);
            QVERIFY(answered);
        }
        // Read through HandlePacket directly so that the raw size can be checked against one
        // packet.
        const QByteArray reply = peer.HandlePacket(Request(Text("FE_WiFiSettings_Read")));
        QVERIFY(!reply.isEmpty());
        // The whole reply, header included, fits in one packet only because the stored texts were
        // cut.
        QVERIFY(reply.size() <= Packet::HEADER_SIZE + Packet::PAYLOAD_LIMIT);
        const QJsonObject object = QJsonDocument::fromJson(reply.mid(2).chopped(1)).object();
        // The limit counts UTF-8 bytes: a limit of L bytes keeps L/2 of these two-byte characters,
        // but L of the ASCII ones checked on the next line.
        QCOMPARE(object.value("SSID").toString(), cyrillic.left(cKeyState::TEXT_LIMIT / 2));
        QCOMPARE(object.value("UserLogin").toString(), ascii.left(cKeyState::TEXT_LIMIT));
    }

    void clockWriteSetsTheKeysClock_data()
    {
        QTest::addColumn<QByteArray>("write");
        QTest::addColumn<bool>("takesEffect");
        // Years travel as two digits; 26 means 2026, since the check adds 2000.
        QTest::newRow("two-digit year")
            << Text("FE_DateTime_Write", ",\"Year\":26,\"Month\":12,\"Day\":4,\"Hour\":9,\"Minutes\":5,\"Seconds\":7")
            << true;
        // November has 30 days, so this write must be refused as a whole and the clock left alone.
        QTest::newRow("no 31 November")
            << Text("FE_DateTime_Write", ",\"Year\":26,\"Month\":11,\"Day\":31,\"Hour\":9,\"Minutes\":5,\"Seconds\":7")
            << false;
        // A month past 12 is refused the same way.
        QTest::newRow("month 13")
            << Text("FE_DateTime_Write", ",\"Year\":26,\"Month\":13,\"Day\":4,\"Hour\":9,\"Minutes\":5,\"Seconds\":7")
            << false;
        // A write with most members missing changes nothing either.
        QTest::newRow("members missing") << Text("FE_DateTime_Write", ",\"Year\":26") << false;
    }
    void clockWriteSetsTheKeysClock()
    {
        QFETCH(QByteArray, write);
        QFETCH(bool, takesEffect);
        cKeyPeer peer;
        bool answered = false;
        // Refused writes are still answered.
        Call(peer, write, &answered);
        QVERIFY(answered);
        // Taken after the write, so for a refused write it is the time the key's unchanged clock
        // should show.
        const QDateTime before = QDateTime::currentDateTime();
        const QJsonObject clock = Call(peer, Text("FE_DateTime_Read"));
        const QDateTime expected = takesEffect ? QDateTime(QDate(2026, 12, 4), QTime(9, 5, 7)) : before;
        // Rebuilds the key's time from the reply, adding 2000 to the two-digit year.
        const QDateTime read(QDate(2000 + clock.value("Year").toInt(), clock.value("Month").toInt(),
                                   clock.value("Day").toInt()),
                             QTime(clock.value("Hour").toInt(), clock.value("Minutes").toInt(),
                                   clock.value("Seconds").toInt()));
        // Two seconds of slack cover the time that passes between the write, this read and the
        // moment before was taken.
        QVERIFY2(qAbs(expected.secsTo(read)) <= 2, qPrintable(read.toString(Qt::ISODate)));
    }

    void faultsFollowTheSeedPerDirection()
    {
        // first and second get the same arguments and seed 42; other differs only in its seed.
        cFaultInjector first(0.5, 0.0, 42);
        cFaultInjector second(0.5, 0.0, 42);
        cFaultInjector other(0.5, 0.0, 43);
        QString a, b, c;
        // The second injector draws its directions interleaved the other way round: each
        // direction still sees the same sequence.
        for (int i = 0; i < 64; ++i) {
            // a takes one receive draw and then one send draw at each step.
            a += first.DropFrame(cFaultInjector::Receive) ? '1' : '0';
            a += first.DropFrame(cFaultInjector::Send) ? '1' : '0';
        }
        QString secondReceive, secondSend;
        // second takes all of its send draws first and then all of its receive draws, the reverse
        // order.
        for (int i = 0; i < 64; ++i)
            secondSend += second.DropFrame(cFaultInjector::Send) ? '1' : '0';
        for (int i = 0; i < 64; ++i)
            secondReceive += second.DropFrame(cFaultInjector::Receive) ? '1' : '0';
        // Puts second's draws back into a's receive-then-send order. a equal to b shows that each
        // direction has its own sequence, whatever draws the other direction makes.
        for (int i = 0; i < 64; ++i)
            b += QString(secondReceive[i]) + secondSend[i];
        // 128 receive draws from a different seed; this string must differ from a.
        for (int i = 0; i < 128; ++i)
            c += other.DropFrame(cFaultInjector::Receive) ? '1' : '0';
        QCOMPARE(a, b);
        QVERIFY(a != c);
        // Both outcomes must appear, so the comparisons are not between constant strings.
        QVERIFY(a.contains('0') && a.contains('1'));
    }

    void faultShares_data()
    {
        QTest::addColumn<double>("share");
        QTest::newRow("none") << 0.0;
        QTest::newRow("a fifth") << 0.2;
        QTest::newRow("all") << 1.0;
    }
    void faultShares()
    {
        QFETCH(double, share);
        // 20000 draws in each direction. The 2% tolerance is 400 draws, so a share of 0.2 allows
        // 4000 ± 400, far wider than the spread of about 57 that chance alone gives.
        const int count = 20000;
        // The same share is used for dropping and for corrupting; seed 7 makes each run repeat.
        cFaultInjector faults(share, share, 7);
        int dropped = 0;
        for (int i = 0; i < count; ++i)
            dropped += faults.DropFrame(cFaultInjector::Send) ? 1 : 0;
        // Every byte starts as 0x55, so a change shows up when compared with the untouched copy.
        const QByteArray clean(count, '\x55');
        QByteArray bytes = clean;
        // Corrupt changes bytes in place and returns how many it damaged.
        const int damaged = faults.Corrupt(cFaultInjector::Receive, bytes);
        int changed = 0;
        for (int i = 0; i < count; ++i)
            changed += bytes[i] != clean[i] ? 1 : 0;
        QCOMPARE(changed, damaged);     // a corrupted byte always differs
        // Both counts must fall within 2% of the share, which for 0 and 1 means none and all, give
        // or take the tolerance.
        QVERIFY(qAbs(dropped - share * count) <= 0.02 * count);
        QVERIFY(qAbs(damaged - share * count) <= 0.02 * count);
    }

    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        // No arguments at all is valid; every option has a default.
        QTest::newRow("none") << QStringList() << true;
        // --unplug-repeat is valid here because --unplug-after gives it a schedule.
        QTest::newRow("all") << QStringList{"--tty-link", "/tmp/x", "--drop", "0.2", "--corrupt", "0.01",
                                            "--unplug-after", "1.5", "--unplug-for", "0.5", "--unplug-repeat",
                                            "--seed", "99", "--verbose"}
                             << true;
        QTest::newRow("drop above 1") << QStringList{"--drop", "1.5"} << false;
        QTest::newRow("corrupt negative") << QStringList{"--corrupt", "-0.1"} << false;
        QTest::newRow("drop not a number") << QStringList{"--drop", "x"} << false;
        QTest::newRow("negative unplug time") << QStringList{"--unplug-after", "-1"} << false;
        // On its own, --unplug-repeat has no schedule to repeat.
        QTest::newRow("repeat without a schedule") << QStringList{"--unplug-repeat"} << false;
        // The seed is unsigned: optionValuesAreRead accepts the largest 64-bit value, while -3 is
        // refused.
        QTest::newRow("seed not a number") << QStringList{"--seed", "-3"} << false;
        QTest::newRow("unknown option") << QStringList{"--baud-rate", "9600"} << false;
        // --status may be given more than once, each time for one member.
        QTest::newRow("wifi and files")
            << QStringList{"--wifi", "--usb", "--address", "127.0.0.3", "--local-port", "40000", "--remote-port", "40001",
                           "--pc-address", "127.0.0.1", "--pc-port", "40002", "--mac", "AA:BB", "--pc-timeout", "1.5",
                           "--root", "/tmp/key", "--records", "300", "--baud", "115200", "--key-name", "K",
                           "--operator-name", "O", "--firmware", "130", "--status", "battery=1", "--status",
                           "StateMachine=31"}
            << true;
        QTest::newRow("address not IPv4") << QStringList{"--wifi", "--address", "::1"} << false;
        QTest::newRow("address not an address") << QStringList{"--address", "127.0.0.256"} << false;
        QTest::newRow("port 0") << QStringList{"--pc-port", "0"} << false;
        QTest::newRow("port too big") << QStringList{"--local-port", "65536"} << false;
        // wifiDefaultsFollowTheAddress shows that the PC port defaults to 32555, so the key may
        // not also take that port as its remote port.
        QTest::newRow("key's port is the announcement port") << QStringList{"--remote-port", "32555"} << false;
        // In wifiDefaultsFollowTheAddress, addresses ending in 2 and 3 give remote ports 32602 and
        // 32603, so this address, ending in 5, gives 32605, which is the very port this row sets
        // for the PC.
        QTest::newRow("derived key's port is the announcement port")
            << QStringList{"--address", "127.0.0.5", "--pc-port", "32605"} << false;
        // This is the PC's default address, and its default port is 32555, so using that port as
        // the key's local port would clash.
        QTest::newRow("own port taken by the PC on the same address")
            << QStringList{"--address", "127.0.0.1", "--local-port", "32555"} << false;
        QTest::newRow("baud too low") << QStringList{"--baud", "10"} << false;
        QTest::newRow("baud not a number") << QStringList{"--baud", "fast"} << false;
        QTest::newRow("too many records") << QStringList{"--records", "100000"} << false;
        QTest::newRow("status without a value") << QStringList{"--status", "battery"} << false;
        // 256 is out of range for the battery, while statusMembers accepts 255 for rotation.
        QTest::newRow("status out of range") << QStringList{"--status", "battery=256"} << false;
        QTest::newRow("unknown status member") << QStringList{"--status", "voltage=3"} << false;
        QTest::newRow("empty root") << QStringList{"--root", ""} << false;
        // A positional argument is not accepted.
        QTest::newRow("stray argument") << QStringList{"tty"} << false;
    }
    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        cKeysimOptions options;
        QString error;
        // The program name comes first, as it does in argv, and Parse must return whether the row
        // is valid.
        QCOMPARE(options.Parse(QStringList{"keysim"} + arguments, &error), valid);
        // An error text is set exactly when parsing fails.
        QCOMPARE(error.isEmpty(), valid);
    }

    void optionValuesAreRead()
    {
        cKeysimOptions options;
        QString error;
        // 18446744073709551615 is 2^64 − 1, the largest quint64.
        QVERIFY(options.Parse({"keysim", "--tty-link", "/tmp/x", "--drop", "0.25", "--unplug-after", "1.5",
                               "--unplug-repeat", "--seed", "18446744073709551615"},
                              &error));
        QCOMPARE(options.iTtyLink, QString("/tmp/x"));
        QCOMPARE(options.iDrop, 0.25);
        // Options that are not given keep their defaults: no corruption, three seconds unplugged,
        // no verbose output.
        QCOMPARE(options.iCorrupt, 0.0);
        QCOMPARE(options.iUnplugAfter, 1.5);
        QCOMPARE(options.iUnplugFor, 3.0);
        QVERIFY(options.iUnplugRepeat && options.iHasSeed && !options.iVerbose);
        QCOMPARE(options.iSeed, std::numeric_limits<quint64>::max());
        // Without --wifi the USB link is on.
        QVERIFY(options.UsbEnabled() && !options.iWifi);
        // keysim outlives its parent unless asked.
        QVERIFY(!options.iEndWithParent);
        QVERIFY(options.Parse({"keysim", "--end-with-parent"}, &error));
        QVERIFY(options.iEndWithParent);
        QVERIFY(cKeysimOptions::HelpText().contains("--end-with-parent"));
    }

    // The sample records are made for the menu levels the key uses: a record's place in
    // an unused level is the key's placeholder, so the walk through the used levels
    // reaches every record, each by its own identity. With --unreachable-records they
    // are made for every level, and only those whose assembly unit happens to be the
    // placeholder can be reached.
    void sampleRecordsAreMadeForTheLevelsInUse_data()
    {
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<int>("reachable");
        // With only the levels in use, every record can be reached, so all DEFAULT_RECORDS records
        // carry the placeholder.
        QTest::newRow("levels in use") << false << cKeysimOptions::DEFAULT_RECORDS;
        // Once every level is used, only two records happen to carry it.
        QTest::newRow("--unreachable-records") << true << 2;
    }
    void sampleRecordsAreMadeForTheLevelsInUse()
    {
        QFETCH(bool, unreachable);
        QFETCH(int, reachable);
        cKeysimOptions options;
        QString error;
        // No --records is given, so iRecords keeps its default.
        QVERIFY(options.Parse(unreachable ? QStringList{"keysim", "--unreachable-records"} : QStringList{"keysim"}, &error));
        QCOMPARE(options.iUnreachableRecords, unreachable);
        const cKeyContent::Levels levels = unreachable ? cKeyContent::EveryLevel() : cKeyContent::DefaultLevels();
        // By default the fourth level is the unused one.
        QCOMPARE(cKeyContent::DefaultLevels(), (cKeyContent::Levels{true, true, true, false}));

        QSet<QString> identities;
        int placeholders = 0;
        for (int i = 0; i < options.iRecords; ++i) {
            QString name;
            QByteArray bytes;
            // Record builds the i-th sample record's name and bytes without touching the disk.
            cKeyContent::Record(i, &name, &bytes, levels);
            cRecordFile record;
            QVERIFY(cRecordFile::FromBytes(bytes, record));
            // The file name is derived from the header, so it must agree with the name Record
            // gave.
            QCOMPARE(cRecordFile::FileName(record.iHeader), name);
            identities.insert(name);
            // An assembly value of 0 is counted as the placeholder.
            if (record.iHeader.iAssembly == 0)
                ++placeholders;
        }
        // Each record its own identity, and the reachable ones carry the placeholder.
        QCOMPARE(identities.size(), options.iRecords);
        QCOMPARE(placeholders, reachable);
    }

    // Keys on distinct addresses announce distinct ports and MACs without being told.
    void wifiDefaultsFollowTheAddress()
    {
        cKeysimOptions second, third, own;
        QString error;
        // --wifi on its own turns the USB link off; own keeps it on by naming a --tty-link.
        QVERIFY(second.Parse({"keysim", "--wifi", "--address", "127.0.0.2"}, &error));
        QVERIFY(third.Parse({"keysim", "--wifi", "--address", "127.0.0.3"}, &error));
        QVERIFY(own.Parse({"keysim", "--wifi", "--tty-link", "/tmp/t", "--remote-port", "40001", "--mac", "M"}, &error));
        QVERIFY(!second.UsbEnabled() && own.UsbEnabled());
        // The remote port follows the last part of the address: 2 gives 32602 and 3 gives 32603.
        QCOMPARE(second.iRemotePort, quint16(32602));
        QCOMPARE(third.iRemotePort, quint16(32603));
        // The local port does not depend on the address.
        QCOMPARE(second.iLocalPort, third.iLocalPort);
        // The MAC differs from one address to the next as well.
        QVERIFY(second.iMac != third.iMac);
        QCOMPARE(second.iMac, QString("02:4B:53:00:00:02"));
        // Values given explicitly win over the derived ones.
        QCOMPARE(own.iRemotePort, quint16(40001));
        QCOMPARE(own.iMac, QString("M"));
        // The PC's address and port keep their defaults.
        QCOMPARE(second.iPcAddress.toString(), QString("127.0.0.1"));
        QCOMPARE(second.iPcPort, quint16(32555));
    }

    // The status members the control channel and --status change, by name and by alias;
    // a refused value leaves the status as it was.
    void statusMembers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("expected");     // undefined: refused
        // An alias resolves to the member name the status reply uses.
        QTest::newRow("battery") << "battery" << "1" << "WifiBattery" << QJsonValue(1);
        // A member's own name works as well as its alias.
        QTest::newRow("rssi by member name") << "WifiRSSI" << "0" << "WifiRSSI" << QJsonValue(0);
        QTest::newRow("state") << "state" << "31" << "StateMachine" << QJsonValue(31);
        QTest::newRow("rotation") << "rotation" << "255" << "MeasureRotationStatus" << QJsonValue(255);
        // 65535 is the highest ADC value accepted; 65536, further down, is refused.
        QTest::newRow("adc at its top") << "adc" << "65535" << "CurrentADC" << QJsonValue(65535);
        QTest::newRow("moment") << "moment" << "-12.75" << "CurrentMoment" << QJsonValue(-12.75);
        QTest::newRow("product number") << "product" << "P-1" << "ProductNumber" << QJsonValue("P-1");
        QTest::newRow("adc too big") << "adc" << "65536" << "CurrentADC" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("negative battery") << "battery" << "-1" << "WifiBattery" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("state not a number") << "state" << "x" << "StateMachine" << QJsonValue(QJsonValue::Undefined);
        // An integer member must get a whole number.
        QTest::newRow("fractional state") << "state" << "1.5" << "StateMachine" << QJsonValue(QJsonValue::Undefined);
        // The moment takes fractions but must be finite.
        QTest::newRow("moment not finite") << "moment" << "inf" << "CurrentMoment" << QJsonValue(QJsonValue::Undefined);
        // An unknown name maps to no member, so StatusMember returns an empty string.
        QTest::newRow("unknown member") << "voltage" << "1" << "" << QJsonValue(QJsonValue::Undefined);
    }
    void statusMembers()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, member);
        QFETCH(QJsonValue, expected);
        cKeyPeer peer;
        // Snapshot of the whole status, used to show that a refused value leaves every member as
        // it was.
        const QJsonObject before = peer.State().iStatus;
        // SetStatus reports whether it accepted the value.
        QCOMPARE(peer.State().SetStatus(name, value), !expected.isUndefined());
        // Name and alias both resolve to the member name that the status reply uses.
        QCOMPARE(cKeyState::StatusMember(name), member);
        const QJsonObject status =
            Call(peer, Text("FE_JsonNotification_Status", ",\"KeyInFocus\":1,\"PCMenu\":3,\"TestConnectCounter\":10"));
        if (expected.isUndefined()) {
            // When the value is refused, the whole status object must still equal the snapshot,
            // even after the status request.
            QCOMPARE(peer.State().iStatus, before);
        } else {
            QCOMPARE(status.value(member), expected);
        }
    }

    void rebootIsAnsweredThenRequested_data()
    {
        QTest::addColumn<int>("withReset");
        QTest::newRow("keep settings") << 0;
        QTest::newRow("reset to defaults") << 1;
    }
    void rebootIsAnsweredThenRequested()
    {
        QFETCH(int, withReset);
        cKeyPeer peer;
        // The spy is checked without running an event loop, so the signal must be emitted while
        // HandlePacket runs.
        QSignalSpy reboot(&peer, &cKeyPeer::rebootRequested);
        bool answered = false;
        Call(peer, Text("FE_Reboot_Write", QStringLiteral(",\"WithResetToDefault\":%1").arg(withReset)), &answered);
        QVERIFY(answered);
        QCOMPARE(reboot.count(), 1);
        // The signal's only argument is true for any nonzero WithResetToDefault.
        QCOMPARE(reboot.at(0).at(0).toBool(), withReset != 0);
    }

    void announcementCarriesTheKeysIdentity()
    {
        cKeyPeer peer;
        // Quotes in the key name check that JsonPacket escapes them.
        peer.State().iKeyName.insert("KeyName", "Key \"7\"");
        // The MAC, local port, remote port and counter passed here must come back as MAC,
        // LocalPort, RemotePort and TestConnectCounter.
        const QByteArray packet = cKeyPeer::JsonPacket(peer.Announcement("02:4B:53:00:00:02", 32556, 32602, 5));
        // The text must start with function_name, as every other JSON reply does.
        QVERIFY(packet.mid(2).startsWith("{\"function_name\":\"FE_WiFi_I_Am_Here\","));
        const QJsonObject object = QJsonDocument::fromJson(packet.mid(2).chopped(1)).object();
        // Whole objects are compared: OperatorName is the peer's default, and no other member may
        // appear.
        QCOMPARE(object, QJsonObject({{"function_name", "FE_WiFi_I_Am_Here"},
                                      {"TestConnectCounter", 5},
                                      {"OperatorName", "Operator"},
                                      {"KeyName", "Key \"7\""},
                                      {"MAC", "02:4B:53:00:00:02"},
                                      {"LocalPort", 32556},
                                      {"RemotePort", 32602}}));
    }

    // What a new key holds is what keydesk's record and template classes read.
    void newKeyContentIsReadableByTheRecordClasses()
    {
        // 14 records are enough to include empty, partly filled and full ones.
        KeyWithFiles key(14);
        QVERIFY(key.iFilled);
        const QDir records(key.Path("dbsett"));
        const QStringList names = records.entryList(QDir::Files);
        // One file per record, so no two records share a name.
        QCOMPARE(names.size(), 14);
        int empty = 0, partial = 0, full = 0;
        for (const QString& name : names) {
            const QByteArray bytes = ReadAll(records.filePath(name));
            cRecordFile record;
            QVERIFY(cRecordFile::FromBytes(bytes, record));
            QCOMPARE(cRecordFile::FileName(record.iHeader), name);
            // The number of parsed entries must match the count in the header.
            const int count = record.iHeader.iMeasuredCount;
            QCOMPARE(record.iEntries.size(), count);
            // A record with no entries still holds one entry slot: with a count of 0 the file is
            // RecordHeader::SIZE + MeasureEntry::SIZE bytes, and with a count of 3 it is SIZE plus
            // three entries.
            QCOMPARE(bytes.size(), RecordHeader::SIZE + MeasureEntry::SIZE * qMax(count, 1));
            // The header's check byte must equal what CheckByte computes over the header bytes.
            QCOMPARE(quint8(bytes[RecordHeader::CHECK_BYTE_OFFSET]), RecordHeader::CheckByte(bytes.constData()));
            // The check byte is checked in every entry slot, including the unused slot of an empty
            // record.
            for (int i = 0; i < qMax(count, 1); ++i) {
                const char* entry = bytes.constData() + RecordHeader::SIZE + i * MeasureEntry::SIZE;
                QCOMPARE(quint8(entry[MeasureEntry::CHECK_BYTE_OFFSET]), MeasureEntry::CheckByte(entry));
            }
            QVERIFY(record.iHeader.iHighMoment >= record.iHeader.iLowMoment);
            // Sorts each record by comparing its entry count with its bolt count.
            empty += count == 0;
            partial += count > 0 && count < record.iHeader.iBoltCount;
            full += count > 0 && count == record.iHeader.iBoltCount;
        }
        // All three kinds of record must be present.
        QVERIFY(empty > 0 && partial > 0 && full > 0);

        // Expected file sizes, indexed by the kind's value, so the kinds in TEMPLATE_KINDS must be
        // 0, 1 and 2.
        const std::array<int, 3> sizes = {950, 5150, 16000};
        for (eTemplateKind kind : TEMPLATE_KINDS) {
            cTemplateList list(kind);
            const QString path = key.Path("templates/" + list.FileName());
            QCOMPARE(QFileInfo(path).size(), qint64(sizes[size_t(kind)]));
            // SetFileBytes returns how many entries it read, which must be the whole list.
            QCOMPARE(list.SetFileBytes(ReadAll(path)), list.Count());
            // The first entry is enabled and the last disabled, so both states occur.
            QVERIFY(list.IsEnabled(0) && !list.IsEnabled(list.Count() - 1));
            QVERIFY(!list.Entry(0).Name().trimmed().isEmpty());
        }
        cTemplateList operators(eTemplateKind::Operator);
        // The operator list is read from its file by its name.
        QVERIFY(operators.ReadFile(key.Path("templates/FioTypes")));
        // Entry 1 holds a full name in Cyrillic, which must come back intact from the file's UTF-8
        // bytes.
        QCOMPARE(operators.Entry(1).Name(), QString::fromUtf8("Петров Пётр Петрович"));

        // The flag table tells the algorithms apart.
        cModesVisibility modes;
        // The flag table has a fixed size.
        const QByteArray modesBytes = ReadAll(key.Path("templates/ModesVisibility"));
        QCOMPARE(modesBytes.size(), cModesVisibility::FILE_SIZE);
        modes.SetFileBytes(modesBytes);
        QSet<QByteArray> rows;
        // The rows for algorithms 0 to 10, each FLAGS_PER_ALGORITHM bytes long, start at
        // FLAGS_OFFSET and follow one another.
        for (int algorithm = 0; algorithm <= 10; ++algorithm)
            rows.insert(modesBytes.mid(cModesVisibility::FLAGS_OFFSET + cModesVisibility::FLAGS_PER_ALGORITHM * algorithm,
                                       cModesVisibility::FLAGS_PER_ALGORITHM));
        // At least 8 of the 11 rows must be distinct, so the rows differ between algorithms.
        QVERIFY(rows.size() >= 8);
        // Algorithm 0 shows the low moment but not the low angle.
        QVERIFY(modes.IsShown(eRecordParameter::LowMoment, 0) && !modes.IsShown(eRecordParameter::LowAngle, 0));
        // Algorithm 8 hides the low moment and shows the angle.
        QVERIFY(!modes.IsShown(eRecordParameter::LowMoment, 8) && modes.IsShown(eRecordParameter::Angle, 8));

        // The log is longer than two blocks, so reading it takes at least three.
        QVERIFY(ReadAll(key.Path("log/log.txt")).size() > FilePacket::DATA_SIZE * 2);
    }

    void threeHundredRecordsMakeAboutOneMegabyte()
    {
        // 300 records, a count the options accept.
        KeyWithFiles key(300);
        QVERIFY(key.iFilled);
        const QFileInfoList files = QDir(key.Path("dbsett")).entryInfoList(QDir::Files);
        QCOMPARE(files.size(), 300);     // every record has its own name
        qint64 total = 0;
        for (const QFileInfo& file : files)
            total += file.size();
        // About one megabyte, between 800 and 1300 KiB; the total is printed on failure.
        QVERIFY2(total > 800 * 1024 && total < 1300 * 1024, qPrintable(QString::number(total)));
    }

    // A root in use keeps what it holds; a directory that went missing comes back.
    void fillingAgainKeepsWhatExists()
    {
        KeyWithFiles key(3);
        // Stands for a template that the PC rewrote.
        QVERIFY(WriteAll(key.Path("templates/FioTypes"), "changed by the PC"));
        // Removes one of the three records but leaves the records directory.
        QVERIFY(QFile::remove(key.Path("dbsett/" + QDir(key.Path("dbsett")).entryList(QDir::Files).first())));
        // Removes the whole log directory.
        QVERIFY(QDir(key.Path("log")).removeRecursively());
        QString error;
        // Fills again over a root that is already in use.
        QVERIFY(cKeyContent::Fill(key.Root(), 3, &error));
        // The changed template is kept, not replaced.
        QCOMPARE(ReadAll(key.Path("templates/FioTypes")), QByteArray("changed by the PC"));
        // The removed record stays removed: two of the three remain.
        QCOMPARE(QDir(key.Path("dbsett")).entryList(QDir::Files).size(), 2);
        // The missing log directory is made again with the standard log.
        QCOMPARE(ReadAll(key.Path("log/log.txt")), cKeyContent::Log());
    }

    // Every block of a read at its seek; the last block says so; name, flag and seek
    // come back as they went.
    void fileIsReadInBlocks_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("one byte") << 1;
        // Taking a block as 512 bytes, as the row names do: 0 bytes give one empty final block,
        // 512 give one full final block, 513 give two blocks and 1600 give four (512, 512, 512 and
        // 64).
        QTest::newRow("one block") << 512;
        QTest::newRow("one block and a byte") << 513;
        QTest::newRow("three blocks and a bit") << 1600;
    }
    void fileIsReadInBlocks()
    {
        QFETCH(int, size);
        // No records are needed; the file goes into the log directory.
        KeyWithFiles key(0);
        const QByteArray content = Pattern(size);
        QVERIFY(WriteAll(key.Path("log/data.bin"), content));
        QByteArray read;
        int blocks = 0;
        // Each request asks for the block at the running seek, which grows by the length of each
        // answer.
        for (quint32 seek = 0;;) {
            // FLAG_NOTIFY is sent so that the answer's copy of the flag can be checked.
            const FilePacket request =
                FileRequest(FilePacket::FA_READ, "/log/data.bin", seek, FilePacket::STATUS_LAST, {}, FilePacket::FLAG_NOTIFY);
            QByteArray raw;
            const FilePacket answer = key.Answer(request, &raw);
            ++blocks;
            QCOMPARE(quint8(raw[0]), Packet::TYPE_FILE);
            QCOMPARE(quint8(raw[1]), Packet::SECOND_BYTE_FILE);
            // The answer packet holds exactly its data and nothing past length.
            QCOMPARE(raw.size(), Packet::HEADER_SIZE + FilePacket::HEADER_SIZE + int(answer.length));
            QCOMPARE(answer.op, FilePacket::FA_READ);
            QCOMPARE(answer.name, request.name);
            QCOMPARE(answer.flag, FilePacket::FLAG_NOTIFY);
            // The name, flag and seek all come back as they were sent.
            QCOMPARE(answer.seek, seek);
            QVERIFY(answer.length <= quint32(FilePacket::DATA_SIZE));
            read += answer.data.left(int(answer.length));
            // The last block may be full or short; only its status ends the read.
            if (answer.status == FilePacket::STATUS_LAST)
                break;
            QCOMPARE(answer.status, FilePacket::STATUS_MORE);
            // Every block before the last is full, so the seek moves on by DATA_SIZE.
            QCOMPARE(answer.length, quint32(FilePacket::DATA_SIZE));
            seek += answer.length;
        }
        QCOMPARE(read, content);
        // The number of blocks is size divided by DATA_SIZE, rounded up, and at least one for an
        // empty file: 1600 gives (1600 + 511) / 512 = 4.
        QCOMPARE(blocks, qMax(1, (size + FilePacket::DATA_SIZE - 1) / FilePacket::DATA_SIZE));
    }

    void unreadableFileAnswersError_data()
    {
        QTest::addColumn<QByteArray>("name");      // the raw name field
        QTest::addColumn<quint32>("seek");
        // Pads a name with zero bytes to fill the 128-byte raw name field.
        const auto field = [](const QByteArray& aName) { return aName + QByteArray(128 - aName.size(), '\0'); };
        QTest::newRow("missing file") << field("/log/none.txt") << 0u;
        // The file holds 10 bytes, so seek 11 lies past its end.
        QTest::newRow("seek beyond the end") << field("/log/ten.bin") << 11u;
        QTest::newRow("a directory") << field("/dbsett") << 0u;
        // 128 bytes with no zero to end the name.
        QTest::newRow("no terminator") << QByteArray(128, 'a') << 0u;
        // Bytes that are not valid UTF-8.
        QTest::newRow("not UTF-8") << field("/log/\xff\xfe") << 0u;
    }
    void unreadableFileAnswersError()
    {
        QFETCH(QByteArray, name);
        QFETCH(quint32, seek);
        KeyWithFiles key(1);
        // Ten bytes for the seek row to read past.
        QVERIFY(WriteAll(key.Path("log/ten.bin"), Pattern(10)));
        FilePacket request = FileRequest(FilePacket::FA_READ, "", seek);
        // The raw field replaces the name directly and skips SetName, so a malformed field reaches
        // the key as it is.
        request.name = name;
        const FilePacket answer = key.Answer(request);
        QCOMPARE(answer.status, FilePacket::STATUS_ERROR);
        QCOMPARE(answer.length, 0u);
        // The error answer returns the raw name field unchanged.
        QCOMPARE(answer.name, name);
    }

    // The parts as keydesk sends them: a full block may have more behind it, the rest
    // ends the file. Every part is answered; the file appears whole at the final part.
    void fileIsWrittenInParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("changeType");
        // The change type expected in the notification is the same for the new files and the same
        // for the two replaced templates, but differs between those two groups.
        QTest::newRow("empty new file") << "/dbsett/NEW" << 0 << 1;
        // A single short part.
        QTest::newRow("new record") << "/dbsett/NEW" << 184 << 1;
        // A full block is sent as having more behind it, so 512 bytes take two parts, the second
        // one empty and final.
        QTest::newRow("exactly one block") << "/log/block.bin" << 512 << 1;
        // 950 bytes go as 512 bytes marked as having more, then 438 bytes that end the file.
        QTest::newRow("replaces a template") << "/templates/FioTypes" << 950 << 3;
        // 1536 bytes are three full blocks followed by an empty final part.
        QTest::newRow("three blocks") << "/templates/WheelTypes" << 1536 << 3;
    }
    void fileIsWrittenInParts()
    {
        QFETCH(QString, path);
        QFETCH(int, size);
        QFETCH(int, changeType);
        KeyWithFiles key(2);
        const QByteArray content = Pattern(size);
        // The current content, which is empty when the file does not exist yet.
        const QByteArray before = ReadAll(key.Path(path.mid(1)));
        for (quint32 seek = 0;;) {
            const QByteArray part = content.mid(int(seek), FilePacket::DATA_SIZE);
            // A full part always announces more, even when it reaches the end of the file.
            const bool more = part.size() == FilePacket::DATA_SIZE;
            QCOMPARE(ReadAll(key.Path(path.mid(1))), before);     // nothing changes before the final part
            const FilePacket answer = key.Answer(FileRequest(FilePacket::FA_WRITE, path, seek,
                                                             more ? FilePacket::STATUS_MORE : FilePacket::STATUS_LAST,
                                                             part, FilePacket::FLAG_NOTIFY));
            QCOMPARE(answer.op, FilePacket::FA_WRITE);
            QCOMPARE(answer.flag, FilePacket::FLAG_NOTIFY);
            QCOMPARE(answer.length, 0u);
            // The answer's seek is where the next part must start, that is the seek plus the size
            // of this part.
            QCOMPARE(answer.seek, seek + quint32(part.size()));
            if (!more) {
                QCOMPARE(answer.status, FilePacket::STATUS_LAST);
                break;
            }
            QCOMPARE(answer.status, FilePacket::STATUS_MORE);
            // Carry on from the seek the key gave back.
            seek = answer.seek;
        }
        // The file appears whole once the final part is in.
        QCOMPARE(ReadAll(key.Path(path.mid(1))), content);
        QString directory, file;
        // Splits the key path into its directory and file name for the expected notification.
        cKeyFileSystem::SplitKeyPath(path, &directory, &file);
        // Each finished write raises exactly one notification.
        QCOMPARE(key.iPeer.TakeNotifications(), QList<QJsonObject>{cKeyFileTransfer::FileSystemStatus(directory, file, changeType)});
    }

    // Answers lost on the line make the PC send a part again: the key takes it again at
    // its seek, and answers a repeated final part without writing or telling again.
    void repeatedPartsAreTakenAgain()
    {
        KeyWithFiles key(0);
        // 1300 bytes make full-block parts at 0 and 512 and a final part of 276 bytes at 1024.
        const QByteArray content = Pattern(1300);
        const auto part = [&content](quint32 aSeek) {
            const QByteArray data = content.mid(int(aSeek), FilePacket::DATA_SIZE);
            return FileRequest(FilePacket::FA_WRITE, "/log/again.bin", aSeek,
                               data.size() == FilePacket::DATA_SIZE ? FilePacket::STATUS_MORE : FilePacket::STATUS_LAST,
                               data);
        };
        // The sequence repeats a part, goes back to the start and repeats the final part, as the
        // PC does when answers are lost.
        for (quint32 seek : {0u, 512u, 512u, 0u, 512u, 1024u, 1024u}) {
            const FilePacket answer = key.Answer(part(seek));
            // Every answer, repeated or not, gives the seek that follows its part.
            QCOMPARE(answer.seek, seek + quint32(part(seek).length));
            // Only the part at 1024 is final.
            QCOMPARE(answer.status, seek == 1024 ? FilePacket::STATUS_LAST : FilePacket::STATUS_MORE);
        }
        // The content is whole in spite of the repeats.
        QCOMPARE(ReadAll(key.Path("log/again.bin")), content);
        // The repeated final part did not write or notify again, so there is only one
        // notification.
        QCOMPARE(key.iPeer.TakeNotifications().size(), 1);
    }

    void refusedWriteChangesNothing_data()
    {
        QTest::addColumn<QList<FilePacket>>("parts");     // the last one is refused
        const QByteArray block = Pattern(FilePacket::DATA_SIZE);
        const QString name = "/templates/FioTypes";
        // The first part is accepted, then a part at 1024 skips the bytes from 512 to 1023.
        QTest::newRow("a gap") << QList<FilePacket>{
            FileRequest(FilePacket::FA_WRITE, name, 0, FilePacket::STATUS_MORE, block),
            FileRequest(FilePacket::FA_WRITE, name, 1024, FilePacket::STATUS_LAST, "tail")};
        // A part that continues at a seek when no write has begun.
        QTest::newRow("a part of no write") << QList<FilePacket>{
            FileRequest(FilePacket::FA_WRITE, name, 512, FilePacket::STATUS_LAST, "tail")};
        // The missing directory must not be created for this write.
        QTest::newRow("no such directory") << QList<FilePacket>{
            FileRequest(FilePacket::FA_WRITE, "/nodir/x", 0, FilePacket::STATUS_LAST, "x")};
        // A write aimed at an existing directory.
        QTest::newRow("over a directory") << QList<FilePacket>{
            FileRequest(FilePacket::FA_WRITE, "/log", 0, FilePacket::STATUS_LAST, "x")};
        FilePacket overlong = FileRequest(FilePacket::FA_WRITE, name, 0, FilePacket::STATUS_LAST, block);
        // Claims one byte more than a block holds while carrying one full block.
        overlong.length = FilePacket::DATA_SIZE + 1;
        QTest::newRow("length over a block") << QList<FilePacket>{overlong};
        FilePacket truncated = FileRequest(FilePacket::FA_WRITE, name, 0, FilePacket::STATUS_LAST, "abc");
        truncated.data = "abc";
        // Claims 10 bytes while carrying only 3.
        truncated.length = 10;
        QTest::newRow("fewer bytes than its length") << QList<FilePacket>{truncated};
    }
    void refusedWriteChangesNothing()
    {
        QFETCH(QList<FilePacket>, parts);
        KeyWithFiles key(0);
        const QByteArray before = ReadAll(key.Path("templates/FioTypes"));
        FilePacket answer;
        for (const FilePacket& part : parts)
            answer = key.Answer(part);
        QCOMPARE(answer.status, FilePacket::STATUS_ERROR);
        // Whichever part the row refused, the template is unchanged and no directory was made.
        QCOMPARE(ReadAll(key.Path("templates/FioTypes")), before);
        QVERIFY(!QFile::exists(key.Path("nodir")));
        // No notification is raised either.
        QVERIFY(key.iPeer.TakeNotifications().isEmpty());
        // The file can still be written afterwards.
        cKeyFileClient client = key.Client();
        // A refused write leaves nothing in the way of a complete write that follows it.
        QVERIFY(client.Write("/templates/FioTypes", "fresh"));
        QCOMPARE(ReadAll(key.Path("templates/FioTypes")), QByteArray("fresh"));
    }

    // A key path from the PC never reaches past the root, whatever it holds.
    void pathsNeverLeaveTheRoot_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("parent") << "/../outside";
        QTest::newRow("parent inside") << "/dbsett/../../outside";
        QTest::newRow("dot") << "/./dbsett/outside";
        QTest::newRow("empty component") << "//outside";
        QTest::newRow("empty inner component") << "/dbsett//outside";
        // A path without a leading slash is refused as well.
        QTest::newRow("relative") << "dbsett/outside";
        QTest::newRow("backslashes") << "/dbsett\\..\\..\\outside";
        QTest::newRow("control character") << "/dbsett/out\nside";
        // The last three rows go through the symbolic link made below, which points out of the
        // root, name a file behind it, or name the link itself.
        QTest::newRow("through a symbolic link") << "/link/outside";
        QTest::newRow("a symbolic link's target") << "/link/secret";
        QTest::newRow("the symbolic link") << "/link";
    }
    void pathsNeverLeaveTheRoot()
    {
        QFETCH(QString, path);
        KeyWithFiles key(1);
        // A sibling of the root holding a file that the requests must never reach.
        QVERIFY(QDir(key.iDir.path()).mkdir("elsewhere"));
        QVERIFY(WriteAll(key.iDir.filePath("elsewhere/secret"), "secret"));
        // key/link points to ../elsewhere, which lies outside the root.
        QVERIFY(QFile::link("../elsewhere", key.Path("link")));

        // Each path is tried as a read, a write and a directory read.
        for (quint8 op : {FilePacket::FA_READ, FilePacket::FA_WRITE, FilePacket::FA_READ_DIR}) {
            // The write carries data, so a write that got through would leave a file behind.
            const FilePacket answer = key.Answer(FileRequest(op, path, 0, FilePacket::STATUS_LAST, "leaked"));
            QCOMPARE(answer.status, FilePacket::STATUS_ERROR);
            QCOMPARE(answer.length, 0u);
        }
        // Nothing new appeared beside the root.
        QCOMPARE(QDir(key.iDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"elsewhere", "key"}));
        QCOMPARE(QDir(key.iDir.filePath("elsewhere")).entryList(QDir::Files), QStringList{"secret"});
        // The file outside the root keeps its content.
        QCOMPARE(ReadAll(key.iDir.filePath("elsewhere/secret")), QByteArray("secret"));
    }

    void directoryListing_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QByteArray>("text");        // empty with status 2: an error
        QTest::addColumn<quint8>("status");
        // Directory names end with '\r' and file names with '\n', all in name order; the root
        // listed here holds only directories.
        QTest::newRow("root") << "/" << QByteArray("dbsett\rempty\rlog\rtemplates\r") << FilePacket::STATUS_LAST;
        QTest::newRow("templates")
            << "/templates" << QByteArray("FioTypes\nModesVisibility\nUzelTypes\nWheelTypes\n") << FilePacket::STATUS_LAST;
        // "log.txt\nold\r" is the file followed by the subdirectory.
        QTest::newRow("files and a subdirectory") << "/log" << QByteArray("log.txt\nold\r") << FilePacket::STATUS_LAST;
        // An empty directory gives an empty text but still a final status.
        QTest::newRow("empty") << "/empty" << QByteArray() << FilePacket::STATUS_LAST;
        // A missing directory and a path that names a file both answer with an error.
        QTest::newRow("missing") << "/missing" << QByteArray() << FilePacket::STATUS_ERROR;
        QTest::newRow("a file") << "/log/log.txt" << QByteArray() << FilePacket::STATUS_ERROR;
    }
    void directoryListing()
    {
        QFETCH(QString, directory);
        QFETCH(QByteArray, text);
        QFETCH(quint8, status);
        KeyWithFiles key(0);
        // Makes the empty directory and a subdirectory of log for the rows to list.
        QVERIFY(QDir(key.Root()).mkpath("empty") && QDir(key.Root()).mkpath("log/old"));
        // A dot-file in the root, which the root's listing must leave out.
        QVERIFY(WriteAll(key.Path(".hidden"), "not listed"));
        QByteArray raw;
        const FilePacket answer = key.Answer(FileRequest(FilePacket::FA_READ_DIR, directory), &raw);
        QCOMPARE(answer.op, FilePacket::FA_READ_DIR);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.data.left(int(answer.length)), text);
        if (status != FilePacket::STATUS_ERROR) {
            // The part's text ends with a zero byte after its length.
            QCOMPARE(raw.size(), Packet::HEADER_SIZE + FilePacket::HEADER_SIZE + text.size() + 1);
            QVERIFY(raw.endsWith('\0'));
        }
    }

    // A long listing comes in parts of whole names; the PC asks for the next part with
    // the header of the last one, as often as it likes.
    void longListingComesInParts()
    {
        // 70 records make a listing too long for one part.
        KeyWithFiles key(70);
        QVERIFY(key.iFilled);
        QStringList listed;
        FilePacket request = FileRequest(FilePacket::FA_READ_DIR, "/dbsett");
        int parts = 0;
        for (;;) {
            QByteArray raw;
            const FilePacket answer = key.Answer(request, &raw);
            // The same request must give the same bytes, so a repeated request cannot skip names
            // or lose them.
            QCOMPARE(key.Answer(request).Encode(), answer.Encode());      // asking again gives the same part
            ++parts;
            // Each part leaves room for the zero byte after it, so it holds at most DATA_SIZE − 1
            // bytes.
            QVERIFY(answer.length > 0 && answer.length <= quint32(FilePacket::DATA_SIZE - 1));
            QCOMPARE(raw.at(raw.size() - 1), '\0');
            const QByteArray text = answer.data.left(int(answer.length));
            // Every part ends with a newline, so no name is split between two parts.
            QVERIFY(text.endsWith('\n'));
            listed += QString::fromLatin1(text).split('\n', Qt::SkipEmptyParts);
            if (answer.status == FilePacket::STATUS_LAST)
                break;
            QCOMPARE(answer.status, FilePacket::STATUS_MORE);
            // The next request is the previous answer's header with its data removed.
            request = answer;
            request.data.clear();
        }
        QVERIFY(parts >= 3);
        // The names gathered from all parts must equal the directory's files in name order, with
        // none repeated or missing.
        QCOMPARE(listed, QDir(key.Path("dbsett")).entryList(QDir::Files, QDir::Name));
    }

    // FE_Page_Delete gets no answer; it removes the record (or all of them) and tells
    // the PC after.
    void pageDelete_data()
    {
        QTest::addColumn<QString>("page");          // "#0": the first record's name
        QTest::addColumn<int>("all");
        QTest::addColumn<int>("recordsLeft");
        QTest::addColumn<int>("changeType");        // 0: no notification
        // After one of the three records is removed, two are left.
        QTest::newRow("one record") << "#0" << 0 << 2 << 2;
        // all set with an empty page removes every record, and the notification then names no
        // file.
        QTest::newRow("all records") << "" << 1 << 0 << 6;
        // An unknown name removes nothing and raises no notification.
        QTest::newRow("unknown record") << "FFFF00" << 0 << 3 << 0;
        // A page that names a path out of the records directory is refused, and the template
        // survives.
        QTest::newRow("a template by a path") << "../templates/FioTypes" << 0 << 3 << 0;
        // A page that names the records directory itself is refused too.
        QTest::newRow("the record directory") << "." << 0 << 3 << 0;
    }
    void pageDelete()
    {
        QFETCH(QString, page);
        QFETCH(int, all);
        QFETCH(int, recordsLeft);
        QFETCH(int, changeType);
        KeyWithFiles key(3);
        const QStringList before = QDir(key.Path("dbsett")).entryList(QDir::Files, QDir::Name);
        // The first record's name is known only once the key has been filled.
        if (page == "#0")
            page = before.first();
        // Preset to true, so a false after the call shows that Call found the reply empty.
        bool answered = true;
        Call(key.iPeer, Text("FE_Page_Delete", QStringLiteral(",\"pagenumber\":\"%1\",\"all\":%2").arg(page).arg(all)),
             &answered);
        QVERIFY(!answered);
        QCOMPARE(QDir(key.Path("dbsett")).entryList(QDir::Files).size(), recordsLeft);
        // The template must survive every row.
        QVERIFY(QFile::exists(key.Path("templates/FioTypes")));
        const QList<QJsonObject> notifications = key.iPeer.TakeNotifications();
        if (changeType == 0) {
            QVERIFY(notifications.isEmpty());
        } else {
            QCOMPARE(notifications.size(), 1);
            QCOMPARE(notifications[0],
                     cKeyFileTransfer::FileSystemStatus("dbsett", all ? QString() : page, changeType));
        }
    }

    // A tightening appends one checked entry to the current record and tells the PC.
    void tighteningAppendsOneEntry_data()
    {
        QTest::addColumn<int>("record");     // index of the made records: 0 has entries, 6 none
        QTest::newRow("a record with entries") << 0;
        QTest::newRow("a record without entries") << 6;
    }
    void tighteningAppendsOneEntry()
    {
        QFETCH(int, record);
        // Seven records, so that index 6 exists.
        KeyWithFiles key(7);
        QString name;
        QByteArray made;
        // Record rebuilds the name the key's file was made with, without reading the key.
        cKeyContent::Record(record, &name, &made);
        // Makes that record the current one.
        Call(key.iPeer, Text("FE_PageCurrent_Write", QStringLiteral(", \"pagenumber\":\"%1\"").arg(name)));
        QCOMPARE(key.iPeer.CurrentRecord(), name);
        const QString path = key.Path("dbsett/" + name);
        const QByteArray before = ReadAll(path);
        // The entry count, read from the header before the tightening.
        const int count = RecordHeader::FromBytes(before.constData()).iMeasuredCount;

        QString tightened;
        // Tighten returns the new count and reports which record it wrote to.
        QCOMPARE(key.iPeer.Tighten(12.5, 33.0, &tightened), count + 1);
        QCOMPARE(tightened, name);
        const QByteArray after = ReadAll(path);
        QCOMPARE(after.size(), RecordHeader::SIZE + MeasureEntry::SIZE * (count + 1));
        // An empty record already holds one blank entry slot, which the first tightening fills.
        // With a count of 0 the size stays SIZE plus one entry; with a count of 3 it grows by one
        // entry.
        QCOMPARE(after.size() - before.size(), count == 0 ? 0 : MeasureEntry::SIZE);
        const RecordHeader header = RecordHeader::FromBytes(after.constData());
        // The count in the header goes up by one.
        QCOMPARE(int(header.iMeasuredCount), count + 1);
        // The header's check byte is worked out again for the new count.
        QCOMPARE(quint8(after[RecordHeader::CHECK_BYTE_OFFSET]), RecordHeader::CheckByte(after.constData()));
        // The rest of the header and the earlier entries are as they were.
        QCOMPARE(after.left(RecordHeader::MEASURED_COUNT_OFFSET), before.left(RecordHeader::MEASURED_COUNT_OFFSET));
        QCOMPARE(after.mid(RecordHeader::BOLT_COUNT_OFFSET, 2), before.mid(RecordHeader::BOLT_COUNT_OFFSET, 2));
        QCOMPARE(after.mid(RecordHeader::LOW_MOMENT_OFFSET, RecordHeader::SIZE - RecordHeader::LOW_MOMENT_OFFSET),
                 before.mid(RecordHeader::LOW_MOMENT_OFFSET, RecordHeader::SIZE - RecordHeader::LOW_MOMENT_OFFSET));
        // The earlier entries are unchanged, byte for byte.
        QCOMPARE(after.mid(RecordHeader::SIZE, MeasureEntry::SIZE * count),
                 before.mid(RecordHeader::SIZE, MeasureEntry::SIZE * count));
        const char* entry = after.constData() + RecordHeader::SIZE + MeasureEntry::SIZE * count;
        // The new entry carries its own valid check byte.
        QCOMPARE(quint8(entry[MeasureEntry::CHECK_BYTE_OFFSET]), MeasureEntry::CheckByte(entry));
        const MeasureEntry measured = MeasureEntry::FromBytes(entry);
        // The moment and angle are stored as floats; 12.5 and 33.0 are exact as floats, so exact
        // comparison works.
        QCOMPARE(measured.iMoment, 12.5f);
        QCOMPARE(measured.iAngle, 33.0f);
        // The entry stores its year as an offset from 2000, and it must be the current year.
        QCOMPARE(int(measured.iYear) + 2000, QDate::currentDate().year());

        // The notice goes out on the link at once as a single JSON packet, not through
        // TakeNotifications.
        QCOMPARE(key.iLink.Json(), QList<QJsonObject>{cKeyFileTransfer::FileSystemStatus(
                                       "dbsett", name, cKeyFileTransfer::CHANGE_MEASURED)});
    }

    void noRecordNoTightening()
    {
        // A new key has no current record.
        KeyWithFiles key(0);
        QVERIFY(key.iPeer.CurrentRecord().isEmpty());
        // Both values may be absent; with no current record the result is -1 and nothing goes out
        // on the link.
        QCOMPARE(key.iPeer.Tighten(std::nullopt, std::nullopt, nullptr), -1);
        QVERIFY(key.iLink.iSent.isEmpty());
        cKeyPeer bare;      // no file system at all
        // A peer with no file system also refuses, even when both values are given.
        QCOMPARE(bare.Tighten(1.0, 1.0, nullptr), -1);
    }
};

// Runs the tests under a QCoreApplication, since no GUI is needed.
QTEST_GUILESS_MAIN(tst_keysim_core)
#include "tst_keysim_core.moc"
