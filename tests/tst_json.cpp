/*
 * Tests the JSON path to the key through table-driven Qt test slots, each _data slot filling rows
 * that its namesake fetches and checks one at a time. cJsonRequests builds request texts,
 * cJsonCalls hands them to a link and routes replies to registered handlers, cSecretMask hides
 * Wi-Fi credentials and cJsonParser turns text into an object. FakeLink stands in for cJsonLink:
 * it records every packet it is handed and offers one serial FakeQueue and two key queues, and the
 * checks read back their acknowledgements and liveness resets. LogCapture swaps the Qt message
 * handler for the life of a check, so a test can compare the exact debug lines produced.
 */
#include "protocol/JsonFunction.h"
#include "protocol/cJsonCalls.h"
#include "protocol/cJsonLink.h"
#include "protocol/cJsonParser.h"
#include "protocol/cJsonRequests.h"
#include "link/cSecretMask.h"
#include "protocol/cReplyQueue.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMap>
#include <QtTest>

#include <functional>
#include <limits>

namespace {

// Collects every debug line written while it lives.
class LogCapture
{
public:
    // Clears the shared list before installing the handler, so Lines holds only what was logged
    // from now on.
    LogCapture()
    {
        Lines().clear();
        // The lambda captures nothing, so it converts to the plain function pointer
        // qInstallMessageHandler takes; that is why the lines live in a static rather than in a
        // member.
        iPrevious = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& aText) {
            Lines().append(aText);
        });
    }
    // Puts back the handler that was active before, so nested captures must end in reverse order
    // of creation, as the inner block in handlersFollowTheirContext does.
    ~LogCapture() { qInstallMessageHandler(iPrevious); }

    // One function-local list shared by every LogCapture; the checks compare it directly against
    // expected lines.
    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }
    // Joined text serves as a failure message and for substring checks such as the search for
    // leaked secrets.
    QString All() const { return Lines().join('\n'); }
    // Prefix match only: a line that merely contains aStart further in does not count.
    bool Has(const QString& aStart) const
    {
        for (const QString& line : Lines())
            if (line.startsWith(aStart))
                return true;
        return false;
    }

private:
    QtMessageHandler iPrevious;
};

// Reply queue whose awaited link name the test sets; Acknowledge counts each call and clears what
// the queue awaits, and ResetLiveness sets a value the checks can tell apart from the default.
class FakeQueue : public cReplyQueue
{
public:
    QString AwaitedLinkName() const override { return awaited; }
    void ResetLiveness() override { liveness = 10; }
    void Acknowledge() override
    {
        ++acknowledged;
        awaited.clear();
    }

    QString awaited;
    // Starts at 3 so that a reset to 10 shows up in the liveness checks of dispatch and
    // acknowledge.
    int liveness = 3;
    int acknowledged = 0;
};

// One call to SendPacket or SendPacketToKey as FakeLink recorded it; toKey tells which, and
// linkName stays empty for SendPacket.
struct SentPacket
{
    bool toKey = false;
    QString linkName;
    int mask = 0;
    int type = 0;
    int secondByte = 0;
    QByteArray payload;
    int attempts = 0;
    quint32 noReply = 0;
};

// A serial key and two Wi-Fi keys, "AA" (selected) and "BB"; each queue awaits its reply.
class FakeLink : public cJsonLink
{
public:
    // Each queue awaits its own link name, the serial one "USB" and each key its MAC text, so a
    // reply on that link releases it unless a row changes what is awaited.
    FakeLink()
    {
        serial.awaited = "USB";
        keys["AA"].awaited = "AA";
        keys["BB"].awaited = "BB";
    }

    quint8 ActiveInterface() const override { return interfaceCode; }
    // Succeeds only for a non-zero mask, so an interface code of 0 models a link with no active
    // interface.
    bool SendPacket(quint8 aMask, quint8 aType, quint8 aSecondByte, const QByteArray& aPayload, quint8 aAttempts,
                    quint32 aNoReply) override
    {
        sent.append({false, QString(), aMask, aType, aSecondByte, aPayload, aAttempts, aNoReply});
        return aMask != 0;
    }
    bool SendPacketToKey(const QString& aLinkName, quint8 aMask, quint8 aType, quint8 aSecondByte,
                         const QByteArray& aPayload, quint8 aAttempts, quint32 aNoReply) override
    {
        sent.append({true, aLinkName, aMask, aType, aSecondByte, aPayload, aAttempts, aNoReply});
        return aMask != 0;
    }
    // Only "AA" counts as selected unless a test changes selected.
    bool IsSelectedKey(const QString& aMac) const override { return aMac == selected; }
    // With hasSerial false there is no serial queue, as in the "no serial link" acknowledge row.
    cReplyQueue* SerialQueue() override { return hasSerial ? &serial : nullptr; }
    // A MAC outside the table, such as "CC", has no queue.
    cReplyQueue* KeyQueue(const QString& aMac) override { return keys.contains(aMac) ? &keys[aMac] : nullptr; }

    // "serial", a key's MAC text, or "" for no queue released.
    QString Released() const
    {
        // Serial first, then keys in QMap order; for example, only key AA acknowledged gives "AA",
        // and both serial and BB give "serial,BB".
        QStringList released;
        if (serial.acknowledged)
            released << "serial";
        for (auto it = keys.begin(); it != keys.end(); ++it)
            if (it->acknowledged)
                released << it.key();
        return released.join(',');
    }

    // Returned by ActiveInterface; the sending rows expect the packet mask to equal it (1 for USB,
    // 2 for Wi-Fi, 3 for both links).
    quint8 interfaceCode = 1;
    QString selected = "AA";
    bool hasSerial = true;
    FakeQueue serial;
    QMap<QString, FakeQueue> keys;
    QVector<SentPacket> sent;
};

using Build = std::function<QByteArray()>;

// The calibration write row expects two runs of 18 spaces inside its text.
QByteArray Blanks(int aCount) { return QByteArray(aCount, ' '); }

// Fixed values whose printed forms appear byte for byte in the calibration row; floating values
// are printed with six decimals, so 0.1f reads 0.100000 and -0.25 reads -0.250000.
cJsonRequests::Calibration SampleCalibration()
{
    cJsonRequests::Calibration c;
    c.nm = 350.0f;
    c.offset = 1200;
    c.amplify = 7;
    c.right = 52000;
    c.left = 13000;
    c.nm2 = 0.1f;
    c.right2 = 33000;
    c.left2 = 31000;
    c.used = 3;
    c.nolR = 32768;
    c.nolL = 32700;
    c.gyrocorrection = -12;
    c.gyrodeviation = -0.25;
    c.anglecorrention = 15;
    c.headstandartmm = 40.5;
    c.keylengthmm = 612.125;
    return c;
}

// A reply holding both credentials, one containing an escaped quote and one with a blank before
// its colon, so masking in every log line must cope with both forms; a mask that stopped at the
// escaped quote would leave "ecret" in the log.
const char WIFI_REPLY_WITH_SECRETS[] =
    "{\"function_name\":\"FE_WiFiSettings_Read\",\"WPA2Enterprise\":1,\"UserPassword\":\"u-s\\\"ecret\","
    "\"UserLogin\":\"bob\",\"PCPort\":32555,\"IP\":\"10.0.0.5\",\"Password\" : \"wifi-secret\",\"SSID\":\"shop\"}";

} // namespace

// Lets a std::function builder serve as a QTest column type.
Q_DECLARE_METATYPE(Build)

class tst_json : public QObject
{
    Q_OBJECT
private slots:
    // Every request text byte for byte; text values escaped; the length limit.
    void requests_data()
    {
        // Builders are called only inside requests(), after its LogCapture exists, so a refusal's
        // log line is caught.
        QTest::addColumn<Build>("build");
        QTest::addColumn<QByteArray>("text");     // expected text without its zero byte; empty: refused
        QTest::addColumn<QString>("logLine");     // expected log line of a refusal
        QTest::addColumn<QString>("member");      // a text member that must read back as `value`
        QTest::addColumn<QString>("value");

        // Rows: a request as the key receives it; one whose text value must read back; a refusal.
        const auto sent = [](const char* aName, Build aBuild, const QByteArray& aText,
                             const QString& aMember = QString(), const QString& aValue = QString()) {
            // Accepted rows carry no expected log line; member and value are optional.
            QTest::newRow(aName) << aBuild << aText << QString() << aMember << aValue;
        };
        const auto refused = [](const char* aName, Build aBuild, const QString& aLogLine) {
            // An empty expected text is what marks a row as a refusal in requests().
            QTest::newRow(aName) << aBuild << QByteArray() << aLogLine << QString() << QString();
        };

        using R = cJsonRequests;
        // A read request carries only its function name.
        sent("FE_KeyName_Read", [] { return R::KeyNameRead(); }, R"({"function_name":"FE_KeyName_Read"})");
        // A Cyrillic operator name must pass as raw UTF-8 bytes and decode back to the same text.
        const QString ivanov = QString::fromUtf8("Иванов");
        sent("FE_KeyName_Write", [=] { return R::KeyNameWrite("Key 7", ivanov); },
             R"({"function_name":"FE_KeyName_Write","KeyName":"Key 7","OperatorName":")" + ivanov.toUtf8() + R"("})",
             "OperatorName", ivanov);
        sent("FE_DeviceSetting_Read", [] { return R::DeviceSettingRead(); },
             R"({"function_name":"FE_DeviceSetting_Read"})");
        sent("FE_DeviceSetting_Write", [] { return R::DeviceSettingWrite(1, 2, 3, 4, 300, 60, 0); },
             R"({"function_name":"FE_DeviceSetting_Write","Language":1,"Units":2,"WiFiEnable":3,)"
             R"("OPCUAEnable":4,"SleepTime":300,"DisplayTime":60,"SoundEffects":0})");
        sent("FE_DateTime_Read", [] { return R::DateTimeRead(); }, R"({"function_name":"FE_DateTime_Read"})");
        // A leap day at 07:05:09; the fields are plain unpadded numbers.
        sent("FE_DateTime_Write", [] { return R::DateTimeWrite(QDateTime(QDate(2024, 2, 29), QTime(7, 5, 9))); },
             R"({"function_name":"FE_DateTime_Write","Year":2024,"Month":2,"Day":29,"Hour":7,"Minutes":5,)"
             R"("Seconds":9})");
        sent("FE_WiFiSettings_Read", [] { return R::WiFiSettingsRead(); },
             R"({"function_name":"FE_WiFiSettings_Read"})");
        sent("FE_WiFiSettings_Write",
             [] { return R::WiFiSettingsWrite("shop", "pw", "192.168.1.20", 32555, "bob", "upw", 1); },
             R"({"function_name":"FE_WiFiSettings_Write","SSID":"shop","Password":"pw","IP":"192.168.1.20",)"
             R"("PCPort":32555,"UserLogin":"bob","UserPassword":"upw","WPA2Enterprise":1})");
        sent("FE_MenuLevel_Read 0", [] { return R::MenuLevelRead(0); },
             R"({"function_name":"FE_MenuLevel_Read","Index":0})");
        sent("FE_MenuLevel_Read 3", [] { return R::MenuLevelRead(3); },
             R"({"function_name":"FE_MenuLevel_Read","Index":3})");
        sent("FE_MenuLevel_Write", [] { return R::MenuLevelWrite("Shop", "Line 2", 1, 0, 3); },
             R"({"function_name":"FE_MenuLevel_Write","NameTop":"Shop","NameBottom":"Line 2","Active":1,)"
             R"("Order":0,"Index":3})");
        sent("FE_ProductNumber_Write", [] { return R::ProductNumberWrite("PN-5", "0001A12345678B0A"); },
             R"({"function_name":"FE_ProductNumber_Write","ProductNumber":"PN-5","pagenumber":"0001A12345678B0A"})");
        // The blank after the first comma is part of the expected text, not a typing slip in the
        // row.
        sent("FE_PageCurrent_Write, blank after the first comma",
             [] { return R::PageCurrentWrite("0001A12345678B0A"); },
             R"({"function_name":"FE_PageCurrent_Write", "pagenumber":"0001A12345678B0A"})");
        // An empty page number stays as an empty string beside the all flag.
        sent("FE_Page_Delete", [] { return R::PageDelete("", 1); },
             R"({"function_name":"FE_Page_Delete","pagenumber":"","all":1})");
        sent("FE_SettingsCalibrate_Read", [] { return R::SettingsCalibrateRead(); },
             R"({"function_name":"FE_SettingsCalibrate_Read"})");
        // Calibration values are printed in fixed groups with 18 blanks between them, matched
        // exactly.
        sent("FE_SettingsCalibrate_Write, two runs of 18 blanks",
             [] { return R::SettingsCalibrateWrite(SampleCalibration()); },
             R"({"function_name":"FE_SettingsCalibrate_Write","nm":350.000000,"offset":1200,"amplify":7,)"
             R"("right":52000,"left":13000,)" + Blanks(18)
                 + R"("nm2":0.100000,"right2":33000,"left2":31000,"used":3,)" + Blanks(18)
                 + R"("nolR":32768,"nolL":32700,"gyrocorrection":-12,"gyrodeviation":-0.250000,)"
                   R"("anglecorrention":15,"headstandartmm":40.500000,"keylengthmm":612.125000})");
        sent("FE_JsonNotification_Status", [] { return R::JsonNotificationStatus(1, 3, 10); },
             R"({"function_name":"FE_JsonNotification_Status","KeyInFocus":1,"PCMenu":3,"TestConnectCounter":10})");
        sent("FE_WiFi_I_Am_Here", [] { return R::WiFiIAmHere(10); },
             R"({"function_name":"FE_WiFi_I_Am_Here","TestConnectCounter":10})");
        sent("FE_Reboot_Write", [] { return R::RebootWrite(2); },
             R"({"function_name":"FE_Reboot_Write","WithResetToDefault":2})");

        // Text values are escaped, so the request stays one valid JSON object.
        const QString quoted = "Key \"A\"\\1";
        sent("quote and backslash in a name", [=] { return R::KeyNameWrite(quoted, "op"); },
             "{\"function_name\":\"FE_KeyName_Write\",\"KeyName\":\"Key \\\"A\\\"\\\\1\",\"OperatorName\":\"op\"}",
             "KeyName", quoted);
        const QString controls = QString("a\tb\nc") + QChar(1) + QChar(0) + "d\"";
        sent("control characters in a password",
             [=] { return R::WiFiSettingsWrite("s", controls, "", 0, "", "", 0); },
             R"({"function_name":"FE_WiFiSettings_Write","SSID":"s",)"
             "\"Password\":\"a\\tb\\nc\\u0001\\u0000d\\\"\","
             R"("IP":"","PCPort":0,"UserLogin":"","UserPassword":"","WPA2Enterprise":0})",
             "Password", controls);

        // The limit: 697 text bytes go, 698 do not; escapes and UTF-8 bytes count.
        const int fixed = R::KeyNameWrite("", "").size() - 1;
        // fixed counts the bytes of KeyNameWrite with empty values, less its zero byte, so fits
        // plus fixed lands exactly on TEXT_LIMIT.
        const QString fits(R::TEXT_LIMIT - fixed, 'k');
        // The refusal line names the function, the length reached and the limit.
        const QString tooLong = "*** ERROR JSON REQUEST TOO LONG *** FE_KeyName_Write length 698 limit 697";
        // At exactly the limit the request is still built.
        sent("697 bytes", [=] { return R::KeyNameWrite(fits, ""); },
             R"({"function_name":"FE_KeyName_Write","KeyName":")" + fits.toUtf8() + R"(","OperatorName":""})");
        // One more letter puts the text one byte over.
        refused("698 bytes", [=] { return R::KeyNameWrite(fits + "k", ""); }, tooLong);
        // Swapping the last letter for a quote keeps the character count but the escape takes two
        // bytes, so the text grows past the limit.
        refused("697 bytes until escaped", [=] { return R::KeyNameWrite(fits.left(fits.size() - 1) + "\"", ""); },
                tooLong);
        // Each of these letters takes two UTF-8 bytes, so counting characters instead of bytes
        // would let this text through.
        refused("two bytes per Cyrillic letter",
                [=] { return R::KeyNameWrite(QString(fits.size() / 2, QChar(0x0416)) + "k", ""); }, tooLong);
        // The expected line is only a prefix; requests() then checks that no line contains the
        // word secret.
        refused("a refusal does not log the secret",
                [=] { return R::WiFiSettingsWrite("s", "wifi-secret" + fits, "", 0, "", "", 0); },
                "*** ERROR JSON REQUEST TOO LONG *** FE_WiFiSettings_Write");
        // A NaN has no JSON form, so the request is refused rather than printed.
        refused("number not finite",
                [] {
                    R::Calibration values = SampleCalibration();
                    values.gyrodeviation = std::numeric_limits<double>::quiet_NaN();
                    return R::SettingsCalibrateWrite(values);
                },
                "*** ERROR JSON REQUEST NUMBER NOT FINITE *** FE_SettingsCalibrate_Write");
    }
    void requests()
    {
        QFETCH(Build, build);
        QFETCH(QByteArray, text);
        QFETCH(QString, logLine);
        QFETCH(QString, member);
        QFETCH(QString, value);

        // The capture starts before the build so that a refusal's line lands in it.
        LogCapture log;
        const QByteArray request = build();
        // Refusal row: the result must be empty, the expected line logged and no secret quoted.
        if (text.isEmpty()) {
            QVERIFY(request.isEmpty());
            QVERIFY2(log.Has(logLine), qPrintable(log.All()));
            QVERIFY(!log.All().contains("secret"));
            return;
        }
        // An accepted request logs nothing at all.
        QCOMPARE(log.All(), QString());
        // The request is the expected text followed by exactly one zero byte.
        QCOMPARE(request, text + '\0');
        QVERIFY(text.size() <= cJsonRequests::TEXT_LIMIT);
        QJsonParseError error;
        // Parsing the text back shows it is one valid object whose function name begins with FE_.
        const QJsonObject object = QJsonDocument::fromJson(text, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(object.value(JsonFunction::MEMBER).toString().startsWith("FE_"));
        // Compares the decoded value, so an escaped text must read back as the original.
        if (!member.isEmpty())
            QCOMPARE(object.value(member).toString(), value);
    }

    // What a request hands to the link: type 0x30, second byte 1, text and zero byte,
    // attempts, noReply, mask from the active interface.
    void sending_data()
    {
        QTest::addColumn<int>("interfaceCode");
        QTest::addColumn<QString>("toKey");       // empty: SendJsonRequest; else SendJsonRequestToKey(toKey)
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("noReply");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("attempts");

        // The same request serves as input and expected payload in several rows.
        const QByteArray read = cJsonRequests::KeyNameRead();
        // Requests to the active interface go with 8 attempts.
        QTest::newRow("USB request") << 1 << "" << read << 0 << true << read << 8;
        QTest::newRow("Wi-Fi request") << 2 << "" << read << 0 << true << read << 8;
        // noReply 1 is passed through unchanged alongside the usual 8 attempts.
        QTest::newRow("page delete without reply") << 1 << "" << cJsonRequests::PageDelete("X", 0) << 1 << true
                                                   << cJsonRequests::PageDelete("X", 0) << 8;
        // A text that lacks a zero byte has one appended before it is handed on.
        QTest::newRow("text without zero byte gets one") << 1 << "" << QByteArray(R"({"a":1})") << 0 << true
                                                         << QByteArray(R"({"a":1})") + '\0' << 8;
        // Only the text up to and including the first zero byte is handed on.
        QTest::newRow("bytes after the zero byte are not sent")
            << 1 << "" << QByteArray(R"({"a":1})") + '\0' + "junk" << 0 << true << QByteArray(R"({"a":1})") + '\0'
            << 8;
        // An empty request, as a refused build returns, reaches no link.
        QTest::newRow("refused request is not sent") << 1 << "" << QByteArray() << 0 << false << QByteArray() << 0;
        // Raw text over the limit is refused even when it did not come from a builder.
        QTest::newRow("overlong raw text is not sent")
            << 1 << "" << QByteArray(cJsonRequests::TEXT_LIMIT + 1, 'x') << 0 << false << QByteArray() << 0;
        // Requests addressed to one key go with 3 attempts instead of 8.
        QTest::newRow("announcement answer to one key")
            << 2 << "AA" << cJsonRequests::WiFiIAmHere(10) << 1 << true << cJsonRequests::WiFiIAmHere(10) << 3;
        QTest::newRow("status poll to one key") << 3 << "BB" << cJsonRequests::JsonNotificationStatus(0, 3, 10) << 0
                                                << true << cJsonRequests::JsonNotificationStatus(0, 3, 10) << 3;
        // With no active interface nothing is handed to the link at all.
        QTest::newRow("to a key without interface") << 0 << "AA" << read << 0 << false << QByteArray() << 0;
    }
    void sending()
    {
        QFETCH(int, interfaceCode);
        QFETCH(QString, toKey);
        QFETCH(QByteArray, request);
        QFETCH(int, noReply);
        QFETCH(bool, sent);
        QFETCH(QByteArray, payload);
        QFETCH(int, attempts);

        FakeLink link;
        link.interfaceCode = quint8(interfaceCode);
        cJsonCalls calls(&link);
        LogCapture log;
        // The toKey column chooses between the two send methods.
        const bool handed = toKey.isEmpty() ? calls.SendJsonRequest(request, quint32(noReply))
                                            : calls.SendJsonRequestToKey(toKey, request, quint32(noReply));
        QCOMPARE(handed, sent);
        // A request is handed on exactly once when sent, never otherwise.
        QCOMPARE(link.sent.size(), sent ? 1 : 0);
        if (!sent)
            return;
        const SentPacket& packet = link.sent.first();
        QCOMPARE(packet.toKey, !toKey.isEmpty());
        QCOMPARE(packet.linkName, toKey);
        // The mask is the active interface code itself.
        QCOMPARE(packet.mask, interfaceCode);
        QCOMPARE(packet.type, 0x30);
        QCOMPARE(packet.secondByte, 1);
        QCOMPARE(packet.payload, payload);
        QCOMPARE(packet.attempts, attempts);
        QCOMPARE(packet.noReply, quint32(noReply));
    }

    // Routing by function name, the selected-key filter and the acknowledgement that
    // comes first. Keys: "AA" selected, "BB" not; every queue awaits its reply.
    void dispatch_data()
    {
        QTest::addColumn<int>("interfaceCode");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("linkName");
        QTest::addColumn<QString>("sender");       // sender address; empty for the serial link
        QTest::addColumn<QString>("handled");      // function name the handlers saw, empty for none
        QTest::addColumn<QString>("released");     // queue(s) released
        QTest::addColumn<QStringList>("log");      // lines expected, in order; empty list: no line at all

        // A reply whose KeyName should appear in the extra FE_KeyName_Read log line.
        const QByteArray keyName = R"({"function_name":"FE_KeyName_Read","OperatorName":"Ivan","KeyName":"Key 1"})";
        const QByteArray status =
            R"({"function_name":"FE_JsonNotification_Status","StateMachine":1,"WifiBattery":4})";
        const QByteArray fileChanged =
            R"({"function_name":"FE_FileSystem_Status","changetype":2,"filename":"f","dirname":"dbsett"})";
        const QByteArray pageDeleted = R"({"function_name":"FE_Page_Delete","pagenumber":"0001A"})";
        const QByteArray hello = R"({"function_name":"FE_WiFi_I_Am_Here","TestConnectCounter":1,"MAC":"CC",)"
                                 R"("KeyName":"K3","OperatorName":"O","LocalPort":4000,"RemotePort":4001})";
        // Prefix of the line every accepted reply is logged with.
        const QString rx = "JSON RX: ";
        // Second line logged for a key name reply, quoting the key name.
        const QString keyNameLog = "FE_KeyName_Read(): \"Key 1\"";

        // For the serial link, an empty name and "USB" both release the serial queue.
        QTest::newRow("serial key, empty name") << 1 << keyName << "" << "" << "FE_KeyName_Read" << "serial"
                                                << QStringList{rx + keyName, keyNameLog};
        QTest::newRow("serial key, USB name") << 1 << keyName << "USB" << "" << "FE_KeyName_Read" << "serial"
                                              << QStringList{rx + keyName, keyNameLog};
        // The selected Wi-Fi key's reply reaches the handler and releases that key's queue.
        QTest::newRow("selected Wi-Fi key") << 2 << keyName << "AA" << "127.0.0.2" << "FE_KeyName_Read" << "AA"
                                            << QStringList{rx + keyName, keyNameLog};
        // A reply from the unselected key BB reaches no handler, releases nothing and logs
        // nothing.
        QTest::newRow("other key's reply is dropped silently")
            << 2 << keyName << "BB" << "127.0.0.3" << "" << "" << QStringList();
        // A status from BB is logged and acknowledged, yet the handler does not see it.
        QTest::newRow("other key's status: logged, acknowledged, not shown")
            << 2 << status << "BB" << "127.0.0.3" << "" << "BB" << QStringList{rx + status};
        QTest::newRow("selected key's status is shown")
            << 2 << status << "AA" << "127.0.0.2" << "FE_JsonNotification_Status" << "AA" << QStringList{rx + status};
        // A notification the window never asked for still releases the serial queue.
        QTest::newRow("unsolicited notification releases the queue")
            << 1 << fileChanged << "USB" << "" << "FE_FileSystem_Status" << "serial" << QStringList{rx + fileChanged};
        // In Wi-Fi modes (2 and 3) an announcement reaches its handler whether or not the sender
        // is in the key table, and releases no queue.
        QTest::newRow("announcement from an unregistered key")
            << 2 << hello << "" << "127.0.0.4" << "FE_WiFi_I_Am_Here" << "" << QStringList{rx + hello};
        QTest::newRow("announcement from a registered, not selected key")
            << 2 << hello << "BB" << "127.0.0.3" << "FE_WiFi_I_Am_Here" << "" << QStringList{rx + hello};
        QTest::newRow("announcement with both links") << 3 << hello << "" << "127.0.0.4" << "FE_WiFi_I_Am_Here" << ""
                                                      << QStringList{rx + hello};
        // On USB alone an announcement is only logged.
        QTest::newRow("announcement while on USB only is only logged")
            << 1 << hello << "" << "127.0.0.4" << "" << "" << QStringList{rx + hello};
        // An empty link name with a sender address is not taken as the serial link; the drop line
        // quotes address, the port 5000 that dispatch passes, and the text.
        QTest::newRow("unregistered sender cannot pass for the serial key")
            << 2 << keyName << "" << "127.0.0.4" << "" << ""
            << QStringList{"JSON RX dropped, unregistered sender: 127.0.0.4 5000 " + keyName};
        // An unknown function is logged but releases no queue.
        QTest::newRow("unknown function: logged, queue keeps waiting")
            << 1 << QByteArray(R"({"function_name":"FE_Unknown"})") << "" << "" << "" << ""
            << QStringList{rx + R"({"function_name":"FE_Unknown"})"};
        // Invalid JSON on the serial link is still logged as received.
        QTest::newRow("invalid JSON: logged, queue keeps waiting")
            << 1 << QByteArray(R"({"function_name":"FE_KeyName_Read")") << "" << "" << "" << ""
            << QStringList{rx + R"({"function_name":"FE_KeyName_Read")"};
        // Invalid JSON from an unselected key is neither logged nor acknowledged.
        QTest::newRow("invalid JSON from another key: nothing") << 2 << QByteArray("{") << "BB" << "127.0.0.3" << ""
                                                                << "" << QStringList();
        // Bytes after the zero byte appear neither in the log nor in the handler's text.
        QTest::newRow("text ends at its zero byte") << 1 << keyName + '\0' + "}}garbage" << "" << ""
                                                    << "FE_KeyName_Read" << "serial"
                                                    << QStringList{rx + keyName, keyNameLog};
        QTest::newRow("page delete log line")
            << 1 << pageDeleted << "" << "" << "FE_Page_Delete" << "serial"
            << QStringList{rx + pageDeleted, "FE_Page_Delete() pagenumber \"0001A\""};
        // The handler's own line comes before the function's log line, so the reply is handed out
        // before it is logged.
        QTest::newRow("calibration write: handler, then log line")
            << 1 << QByteArray(R"({"function_name":"FE_SettingsCalibrate_Write","RequestTemplates":1})") << "" << ""
            << "FE_SettingsCalibrate_Write" << "serial"
            << QStringList{rx + R"({"function_name":"FE_SettingsCalibrate_Write","RequestTemplates":1})",
                           "handler FE_SettingsCalibrate_Write", "FE_SettingsCalibrate_Write()"};
    }
    void dispatch()
    {
        QFETCH(int, interfaceCode);
        QFETCH(QByteArray, text);
        QFETCH(QString, linkName);
        QFETCH(QString, sender);
        QFETCH(QString, handled);
        QFETCH(QString, released);
        QFETCH(QStringList, log);

        FakeLink link;
        link.interfaceCode = quint8(interfaceCode);
        cJsonCalls calls(&link);
        QStringList seen;
        // Sentinel that stays if no handler runs.
        QString releasedBeforeHandler = "not called";
        // One shared handler per tested function; it records the name, the queues released at call
        // time, and checks link name, sender and text.
        for (const char* name : {JsonFunction::FE_KeyName_Read, JsonFunction::FE_JsonNotification_Status,
                                 JsonFunction::FE_FileSystem_Status, JsonFunction::FE_WiFi_I_Am_Here,
                                 JsonFunction::FE_Page_Delete, JsonFunction::FE_SettingsCalibrate_Write})
            QVERIFY(calls.AddHandler(name, nullptr, [&](const cJsonReply& aReply) {
                seen << aReply.functionName;
                releasedBeforeHandler = link.Released();
                if (aReply.functionName == JsonFunction::FE_SettingsCalibrate_Write)
                    qDebug() << "handler FE_SettingsCalibrate_Write";
                QCOMPARE(aReply.linkName, linkName);
                QCOMPARE(aReply.senderAddress.toString(), sender);
                // Expected text is everything before the first zero byte, or the whole text if
                // there is none.
                QCOMPARE(aReply.text, text.left(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0')));
            }));

        // The capture starts only now, so the compared lines are those of the dispatch alone.
        LogCapture capture;
        // Wi-Fi rows pass port 5000 with their sender; serial rows pass a null address and port 0.
        calls.DispatchJsonReply(text, linkName, sender.isEmpty() ? QHostAddress() : QHostAddress(sender),
                                sender.isEmpty() ? 0 : 5000);
        QCOMPARE(LogCapture::Lines(), log);
        QCOMPARE(seen, handled.isEmpty() ? QStringList() : QStringList{handled});
        QCOMPARE(link.Released(), released);
        // The queue was already released when the handler ran, so acknowledgement comes first.
        if (!handled.isEmpty())
            QCOMPARE(releasedBeforeHandler, released);   // acknowledged first
        // Any reply from a key in the key table keeps that key alive.
        for (auto it = link.keys.cbegin(); it != link.keys.cend(); ++it)
            QCOMPARE(it->liveness, it.key() == released ? 10 : 3);
    }

    // Handlers for one function run in registration order, one whose context object is deleted
    // stops being called, and a misspelled function name is refused with a log line.
    void handlersFollowTheirContext()
    {
        FakeLink link;
        cJsonCalls calls(&link);
        QStringList order;
        // Raw object deleted below so its handler must drop out.
        auto* page = new QObject;
        QVERIFY(calls.AddHandler(JsonFunction::FE_KeyName_Read, page, [&](const cJsonReply&) { order << "page"; }));
        QVERIFY(calls.AddHandler(JsonFunction::FE_KeyName_Read, &calls, [&](const cJsonReply&) { order << "wifi"; }));
        {
            LogCapture log;
            // "Raed" is not a known function name, so registration fails.
            QVERIFY(!calls.AddHandler("FE_KeyName_Raed", nullptr, [](const cJsonReply&) {}));
            QVERIFY(log.Has("*** ERROR JSON HANDLER *** \"FE_KeyName_Raed\""));
        }
        const QByteArray reply = R"({"function_name":"FE_KeyName_Read","KeyName":"K"})";
        LogCapture log;
        // Dispatched as a serial reply: empty link name, no address.
        calls.DispatchJsonReply(reply, "", QHostAddress(), 0);
        QCOMPARE(order, (QStringList{"page", "wifi"}));
        // Deleting the context object removes its handler; the one tied to calls stays.
        delete page;
        order.clear();
        calls.DispatchJsonReply(reply, "", QHostAddress(), 0);
        QCOMPARE(order, QStringList{"wifi"});
    }

    // The queue a reply releases, and what it leaves alone.
    void acknowledge_data()
    {
        QTest::addColumn<QString>("linkName");
        QTest::addColumn<QString>("serialAwaits");
        QTest::addColumn<QString>("keyAwaits");     // what the queue of key AA awaits
        QTest::addColumn<bool>("serialPresent");
        QTest::addColumn<QString>("released");
        QTest::addColumn<int>("livenessAA");

        // Empty or "USB" link names release the serial queue while key AA keeps liveness 3.
        QTest::newRow("empty name: serial queue") << "" << "USB" << "AA" << true << "serial" << 3;
        QTest::newRow("USB name: serial queue") << "USB" << "USB" << "AA" << true << "serial" << 3;
        // A serial queue awaiting nothing is not acknowledged.
        QTest::newRow("serial queue awaiting nothing stays as it is") << "" << "" << "AA" << true << "" << 3;
        QTest::newRow("no serial link") << "USB" << "USB" << "AA" << false << "" << 3;
        // A key's reply on its own queue releases it and resets its liveness.
        QTest::newRow("Wi-Fi key's own queue") << "AA" << "USB" << "AA" << true << "AA" << 10;
        // A key queue awaiting nothing or another link is only kept alive, not released.
        QTest::newRow("Wi-Fi queue awaiting nothing: only kept alive") << "AA" << "USB" << "" << true << "" << 10;
        QTest::newRow("Wi-Fi queue awaiting another link: only kept alive")
            << "AA" << "USB" << "BB" << true << "" << 10;
        // A key outside the table touches no queue.
        QTest::newRow("key not in the key table") << "CC" << "USB" << "AA" << true << "" << 3;
    }
    void acknowledge()
    {
        QFETCH(QString, linkName);
        QFETCH(QString, serialAwaits);
        QFETCH(QString, keyAwaits);
        QFETCH(bool, serialPresent);
        QFETCH(QString, released);
        QFETCH(int, livenessAA);

        FakeLink link;
        link.serial.awaited = serialAwaits;
        link.keys["AA"].awaited = keyAwaits;
        link.hasSerial = serialPresent;
        cJsonCalls calls(&link);
        // AcknowledgeReply returns true exactly when some queue was released.
        QCOMPARE(calls.AcknowledgeReply(linkName), !released.isEmpty());
        QCOMPARE(link.Released(), released);
        QCOMPARE(link.keys["AA"].liveness, livenessAA);
        // BB is never named in these rows, so it keeps the default.
        QCOMPARE(link.keys["BB"].liveness, 3);
    }

    // Wi-Fi credentials never reach the debug log.
    void masking_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        // Only the two credential values become "***"; SSID and UserLogin stay.
        QTest::newRow("both secrets, other members kept")
            << R"({"SSID":"shop","Password":"p1","UserLogin":"bob","UserPassword":"p2"})"
            << R"({"SSID":"shop","Password":"***","UserLogin":"bob","UserPassword":"***"})";
        // The value runs to the unescaped closing quote, so the escaped quote and the comma inside
        // it are masked too.
        QTest::newRow("escaped quote inside")
            << "{\"Password\":\"a\\\"b,c\",\"IP\":\"1\"}" << R"({"Password":"***","IP":"1"})";
        // Blanks around the colon are kept as they were.
        QTest::newRow("blanks around the colon") << R"({"Password" :  "x y"})" << R"({"Password" :  "***"})";
        // A number value is replaced by the quoted mask.
        QTest::newRow("number value") << R"({"Password":12345,"IP":"1"})" << R"({"Password":"***","IP":"1"})";
        // A value cut off by the end of the text is masked up to that end and given a closing
        // quote.
        QTest::newRow("text cut inside the value") << "{\"UserPassword\":\"abc" << R"({"UserPassword":"***")";
        // Members whose names only contain Password are left alone; the names must match whole.
        QTest::newRow("other members named alike stay") << R"({"PasswordHint":"h","OldPassword":"o"})"
                                                        << R"({"PasswordHint":"h","OldPassword":"o"})";
        QTest::newRow("no secret")
            << R"({"function_name":"FE_KeyName_Read"})" << R"({"function_name":"FE_KeyName_Read"})";
    }
    void masking()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        // The QString and QByteArray forms must give the same result.
        QCOMPARE(cSecretMask::MaskSecrets(text), masked);
        QCOMPARE(cSecretMask::MaskSecrets(text.toUtf8()), masked);
    }

    // Three paths quote reply text in the log: the received line, the unregistered drop line and
    // the invalid JSON line; each must mask both credentials while still showing the login.
    void secretsStayOutOfEveryLogLine()
    {
        FakeLink link;
        link.interfaceCode = 2;
        cJsonCalls calls(&link);
        LogCapture log;
        calls.DispatchJsonReply(WIFI_REPLY_WITH_SECRETS, "AA", QHostAddress("127.0.0.2"), 5000);    // JSON RX
        // Empty link name with a sender address: dropped as unregistered, yet still quoted in the
        // log.
        calls.DispatchJsonReply(WIFI_REPLY_WITH_SECRETS, "", QHostAddress("127.0.0.9"), 5000);      // dropped
        QJsonObject object;
        // A trailing comma makes the text invalid, sending it down the invalid JSON log path.
        QVERIFY(!cJsonParser::ParseJsonObject(QByteArray(WIFI_REPLY_WITH_SECRETS) + ",", object));  // invalid
        QVERIFY(log.Has("JSON RX: "));
        QVERIFY(log.Has("JSON RX dropped"));
        QVERIFY(log.Has("Invalid JSON...\n"));
        QVERIFY(log.All().contains("\"bob\""));
        // Searching for "ecret" as well catches a password masked only up to its escaped quote.
        QVERIFY2(!log.All().contains("secret") && !log.All().contains("ecret"), qPrintable(log.All()));
    }

    void parseJsonObject_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("object") << QByteArray(R"({"FioTypes":[{"name":"A"}]})") << true << "" << "";
        QTest::newRow("invalid") << QByteArray(R"({"FioTypes":)") << false << "Warning! Invalid JSON...!"
                                 << "Invalid JSON...\n {\"FioTypes\":";
        // Empty text fails as invalid; its log line ends with the blank that precedes the quoted
        // text.
        QTest::newRow("empty") << QByteArray() << false << "Warning! Invalid JSON...!" << "Invalid JSON...\n ";
        // Valid JSON that is not an object is refused with its own warning and log line.
        QTest::newRow("array") << QByteArray("[1,2]") << false << "Warning! JSON Document is not an object!"
                               << "Document is not an object";
    }
    void parseJsonObject()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(QString, warning);
        QFETCH(QString, logLine);
        QStringList warnings;
        // Warnings go to a handler of their own, apart from the debug log; it is reset afterwards
        // so later tests get the default.
        cJsonParser::SetWarningHandler([&warnings](const QString& aText) { warnings << aText; });
        LogCapture log;
        QJsonObject object;
        QCOMPARE(cJsonParser::ParseJsonObject(text, object), ok);
        cJsonParser::SetWarningHandler(nullptr);
        QCOMPARE(warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
        // Each failure logs exactly one line; a successful parse logs none.
        QCOMPARE(LogCapture::Lines(), logLine.isEmpty() ? QStringList() : QStringList{logLine});
        if (ok)
            QCOMPARE(object.value("FioTypes").toArray().first().toObject().value("name").toString(), QString("A"));
    }
};

// Runs the tests under a QCoreApplication, as none of them needs a window.
QTEST_GUILESS_MAIN(tst_json)
#include "tst_json.moc"
