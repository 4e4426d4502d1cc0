// The key's configuration without a page: the read replies as they come through the
// dispatcher, and the write calls built from the page's values, checked by the exact
// texts that go to the link.

#include "app/cGlobalData.h"
#include "protocol/cJsonCalls.h"
#include "protocol/cJsonLink.h"
#include "protocol/cJsonRequests.h"
#include "protocol/cKeyConfiguration.h"
#include "protocol/cReplyQueue.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Messages gathered by CaptureLog; init empties the list, so each test sees only the log lines its
// own calls produced.
QStringList gLog;

// Installed as the Qt message handler for every test; the message type and context are ignored, so
// every message's text lands in gLog and none reaches the console.
void CaptureLog(QtMsgType, const QMessageLogContext&, const QString& aMessage)
{
    gLog.append(aMessage);
}

// A request may end in one NUL terminator, and only that one byte is dropped; the rest is read as
// UTF-8, so Cyrillic names compare as characters against the expected JSON.
QString Text(const QByteArray& aRequest)
{
    return QString::fromUtf8(aRequest.endsWith('\0') ? aRequest.chopped(1) : aRequest);
}

// Reply queue with no timing: the awaited link name is whatever the test sets, Acknowledge clears
// it, and ResetLiveness does nothing.
class FakeQueue : public cReplyQueue
{
public:
    QString AwaitedLinkName() const override { return awaited; }
    void ResetLiveness() override {}
    void Acknowledge() override { awaited.clear(); }
    QString awaited;
};

// The serial link: every request text handed to it is kept in order.
class FakeLink : public cJsonLink
{
public:
    quint8 ActiveInterface() const override { return active; }
    // A zero mask is refused and nothing is recorded; every other argument is ignored, so the
    // tests check only the payload text and its order.
    bool SendPacket(quint8 aMask, quint8, quint8, const QByteArray& aPayload, quint8, quint32) override
    {
        if (aMask == 0)
            return false;
        sent.append(Text(aPayload));
        return true;
    }
    // Sending to a named key always fails and no key is ever selected, so only the serial path can
    // carry a request here.
    bool SendPacketToKey(const QString&, quint8, quint8, quint8, const QByteArray&, quint8, quint32) override
    {
        return false;
    }
    bool IsSelectedKey(const QString&) const override { return false; }
    cReplyQueue* SerialQueue() override { return &queue; }
    cReplyQueue* KeyQueue(const QString&) override { return nullptr; }

    // Starts on USB so writes go through unless a test switches the interface.
    quint8 active = cGlobalData::INTERFACE_USB;
    QStringList sent;
    FakeQueue queue;
};

// Members are built in declaration order, so link and data exist before calls and configuration
// take their addresses; reordering the fields would hand over pointers to unbuilt objects.
struct Fixture
{
    Fixture()
        : calls(&link)
        , configuration(&data, &calls)
    {
    }

    // A reply from the serial key, through the dispatcher.
    void Receive(const QJsonObject& aObject)
    {
        // Compact JSON with an empty link name, a null host and port 0 is how the serial key's
        // replies reach the dispatcher.
        calls.DispatchJsonReply(QJsonDocument(aObject).toJson(QJsonDocument::Compact), QString(), QHostAddress(), 0);
    }

    FakeLink link;
    cGlobalData data;
    cJsonCalls calls;
    cKeyConfiguration configuration;
};

// The default SleepTime of 3 is what the row whose sleep time is not an item expects to be written
// back; SerialNo gives the expected "S/N: K-0042".
QJsonObject DeviceSettingsReply(int aUnits, int aSleepTime = 3)
{
    return QJsonObject{{"function_name", "FE_DeviceSetting_Read"},
                       {"BalanceResistor", 7},
                       {"ProductNumberEn", 1},
                       {"SoundEffects", 1},
                       {"DisplayTime", 4},
                       {"SleepTime", aSleepTime},
                       {"SerialNo", "K-0042"},
                       {"VersionSW", 123},
                       {"OPCUAEnable", 0},
                       {"WiFiEnable", 2},
                       {"Units", aUnits},
                       {"Language", 1}};
}

// Index selects the level; replies with an index beyond the key's levels are tested in
// menuLevelReplies.
QJsonObject MenuLevelReply(int aIndex, const QString& aTop, const QString& aBottom, int aActive, int aOrder)
{
    return QJsonObject{{"function_name", "FE_MenuLevel_Read"}, {"Index", aIndex}, {"NameTop", aTop},
                       {"NameBottom", aBottom}, {"Active", aActive}, {"Order", aOrder}};
}

// A fixed moment keeps the sent fields and the texts predictable; clockTexts puts the PC one
// second later.
const QDateTime DECEMBER_4_2026(QDate(2026, 12, 4), QTime(9, 5, 7));

} // namespace

class tst_key_configuration : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        gLog.clear();
        qInstallMessageHandler(CaptureLog);
    }
    // A null handler puts Qt's default message output back.
    void cleanup() { qInstallMessageHandler(nullptr); }

    void deviceSettingsReply()
    {
        Fixture f;
        QSignalSpy read(&f.configuration, &cKeyConfiguration::deviceSettingsRead);
        QJsonObject reply = DeviceSettingsReply(1);
        reply["VersionSW"] = 0x10000 + 123;   // the key's version is 16 bits wide
        f.Receive(reply);

        QCOMPARE(read.count(), 1);
        const cDeviceSettings s = read[0][0].value<cDeviceSettings>();
        // 0x10000 + 123 = 65659; cut to 16 bits it leaves 123, which VersionText pads to four
        // digits.
        QCOMPARE(f.data.keyFirmwareVersion, quint16(123));
        QCOMPARE(s.VersionText(), QStringLiteral(" (0123)"));
        QCOMPARE(s.SerialText(), QStringLiteral("S/N: K-0042"));
        QCOMPARE(s.iUnits, quint16(1));
        QCOMPARE(s.iSleepTime, quint16(3));
        QCOMPARE(s.iDisplayTime, quint16(4));
        QCOMPARE(s.iWiFiEnable, quint16(2));
        QCOMPARE(s.iBalanceResistor, quint8(7));
        // Each handled reply logs its function name followed by "()".
        QVERIFY(gLog.contains("FE_DeviceSetting_Read()"));
    }

    void comboItems()
    {
        const QStringList sleep = cDeviceSettings::SleepTimeItems();
        // 18 items means valid sleep indices are 0 to 17; applyDeviceSettings uses 18 as a value
        // outside the list.
        QCOMPARE(sleep.size(), 18);
        QCOMPARE(sleep.first(), QStringLiteral("2 min"));
        QCOMPARE(sleep[8], QStringLiteral("1 hour"));
        QCOMPARE(sleep.last(), QStringLiteral("48 hour"));
        const QStringList display = cDeviceSettings::DisplayTimeItems();
        QCOMPARE(display.size(), 16);
        QCOMPARE(display[2], QStringLiteral("30 sec"));
        QCOMPARE(display[3], QStringLiteral("1 min"));
        QCOMPARE(display.last(), QStringLiteral("24 hour"));
        QCOMPARE(cDeviceSettings::UnitsItems(), (QStringList{"Nm", "kgsm"}));
        QCOMPARE(cDeviceSettings::LanguageItems(), (QStringList{"Russian", "English"}));
    }

    // The key reported Units 0 (N·m); the page's values are then applied.
    void applyDeviceSettings_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("sleepTime");
        QTest::addColumn<quint8>("active");
        QTest::addColumn<QStringList>("sent");

        // %1 is Units and %2 SleepTime; the other fields come from the key's reply, and the field
        // order is fixed whatever order the reply used.
        const QString write = R"({"function_name":"FE_DeviceSetting_Write","Language":1,"Units":%1,"WiFiEnable":1,)"
                              R"("OPCUAEnable":0,"SleepTime":%2,"DisplayTime":4,"SoundEffects":1})";
        const QString reboot = R"({"function_name":"FE_Reboot_Write","WithResetToDefault":2})";
        QTest::newRow("units unchanged") << 0 << 5 << cGlobalData::INTERFACE_USB << QStringList{write.arg(0).arg(5)};
        // A Units value unlike the key's 0 sends the write and then the reboot, in that order.
        QTest::newRow("units changed: reboot") << 1 << 5 << cGlobalData::INTERFACE_USB
                                               << QStringList{write.arg(1).arg(5), reboot};
        // 0xFFFF is no index of the two UnitsItems: the key's 0 is written instead, and no reboot
        // follows.
        QTest::newRow("units combo empty keeps the key's") << 0xFFFF << 5 << cGlobalData::INTERFACE_USB
                                                           << QStringList{write.arg(0).arg(5)};
        // 18 is one past the last sleep item, so the key's reported 3 is written.
        QTest::newRow("sleep time not an item keeps the key's") << 0 << 18 << cGlobalData::INTERFACE_USB
                                                                << QStringList{write.arg(0).arg(3)};
        // With no interface, nothing is sent, neither write nor reboot, and ApplyDeviceSettings
        // returns false.
        QTest::newRow("no key: no write, no reboot") << 1 << 5 << cGlobalData::INTERFACE_NONE << QStringList();
    }

    void applyDeviceSettings()
    {
        QFETCH(int, units);
        QFETCH(int, sleepTime);
        QFETCH(quint8, active);
        QFETCH(QStringList, sent);

        Fixture f;
        // The key first reports Units 0, which is the value later pages are compared with to
        // decide on a reboot.
        f.Receive(DeviceSettingsReply(0));
        // The interface is changed only after the reply, so the read itself is never affected.
        f.link.active = active;
        cDeviceSettings page = f.configuration.DeviceSettings();
        page.iUnits = quint16(units);
        page.iSleepTime = quint16(sleepTime);

        // The return value is true exactly when a request went out.
        QCOMPARE(f.configuration.ApplyDeviceSettings(page), !sent.isEmpty());
        QCOMPARE(f.link.sent, sent);
    }

    // Years from 2000 on are sent and shown as two digits (26, 0), while 1999 is sent and shown
    // whole.
    void pcClockForTheKey_data()
    {
        QTest::addColumn<QDateTime>("pc");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("date");

        QTest::newRow("4 December 2026") << DECEMBER_4_2026
                                         << R"("Year":26,"Month":12,"Day":4,"Hour":9,"Minutes":5,"Seconds":7})"
                                         << "04.12.26";
        QTest::newRow("first day of 2000") << QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0))
                                           << R"("Year":0,"Month":1,"Day":1,"Hour":0,"Minutes":0,"Seconds":0})"
                                           << "01.01.00";
        QTest::newRow("1999 stays whole") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))
                                          << R"("Year":1999,"Month":12,"Day":31,"Hour":23,"Minutes":59,"Seconds":59})"
                                          << "31.12.1999";
    }

    void pcClockForTheKey()
    {
        QFETCH(QDateTime, pc);
        QFETCH(QString, sent);
        QFETCH(QString, date);

        Fixture f;
        // The injected clock replaces the PC time, so SyncDateTime writes the row's fixed values.
        f.configuration.SetClock([pc] { return pc; });
        QVERIFY(f.configuration.SyncDateTime());
        QCOMPARE(f.link.sent, QStringList{R"({"function_name":"FE_DateTime_Write",)" + sent});
        // FromPc applies the same year rule to the date text: two digits or four.
        QCOMPARE(cKeyClock::FromPc(pc).DateText(), date);
    }

    void clockTexts()
    {
        Fixture f;
        f.configuration.SetClock([] { return DECEMBER_4_2026.addSecs(1); });
        QSignalSpy clock(&f.configuration, &cKeyConfiguration::clockRead);
        f.Receive(QJsonObject{{"function_name", "FE_DateTime_Read"}, {"Seconds", 7}, {"Minutes", 5}, {"Hour", 9},
                              {"Day", 4}, {"Month", 12}, {"Year", 26}});
        QCOMPARE(clock.count(), 1);
        // The signal carries the key's date and time, then the PC's; the PC is one second ahead,
        // which shows as 09:05:08.
        QCOMPARE(clock[0], (QVariantList{"04.12.26", "09:05:07", "04.12.26", "09:05:08"}));
        QVERIFY(gLog.contains("FE_DateTime_Read()"));
    }

    // While the clock group is shown the key's clock is read each period, one read at a time.
    void clockReading()
    {
        Fixture f;
        const QString read = R"({"function_name":"FE_DateTime_Read"})";
        // Starting sends the first read at once, without waiting for a period.
        f.configuration.StartClockReading();
        QVERIFY(f.configuration.IsClockReading());
        QCOMPARE(f.link.sent, QStringList{read});

        // While a read is unanswered, a tick sends nothing.
        f.configuration.slot_iTimerGetTime();   // the first read is still unanswered
        QCOMPARE(f.link.sent.size(), 1);
        // A reply with only the date fields still counts as the answer.
        f.Receive(QJsonObject{{"function_name", "FE_DateTime_Read"}, {"Day", 1}, {"Month", 1}, {"Year", 26}});
        f.configuration.slot_iTimerGetTime();
        QCOMPARE(f.link.sent.size(), 2);

        // A read that is never answered is sent again after a few periods.
        for (int period = 1; period < cKeyConfiguration::CLOCK_STALE_PERIODS; ++period)
            f.configuration.slot_iTimerGetTime();
        QCOMPARE(f.link.sent.size(), 2);
        // This is the CLOCK_STALE_PERIODS-th tick since the second read went out, so the read is
        // sent again.
        f.configuration.slot_iTimerGetTime();
        QCOMPARE(f.link.sent, (QStringList{read, read, read}));

        f.configuration.StopClockReading();
        QVERIFY(!f.configuration.IsClockReading());
    }

    void wifiSettings()
    {
        Fixture f;
        QSignalSpy read(&f.configuration, &cKeyConfiguration::wifiSettingsRead);
        // Reply keys come in any order; the write below lists them in its own fixed order.
        f.Receive(QJsonObject{{"function_name", "FE_WiFiSettings_Read"}, {"WPA2Enterprise", 1}, {"UserPassword", "up"},
                              {"UserLogin", "bob"}, {"PCPort", 32100}, {"IP", "192.168.0.7"}, {"Password", "pw"},
                              {"SSID", "shop"}});
        QCOMPARE(read.count(), 1);
        cWifiSettings s = read[0][0].value<cWifiSettings>();
        QCOMPARE(s.iSSID, QStringLiteral("shop"));
        QCOMPARE(s.iIP, QStringLiteral("192.168.0.7"));
        QCOMPARE(s.iPCPort, quint16(32100));
        QVERIFY(s.iWPA2Enterprise);
        QVERIFY(gLog.contains("FE_WiFiSettings_Read()"));

        // 32123.6 rounds to 32124, the port seen in the write.
        s.iPCPort = cWifiSettings::PortFromField(32123.6);
        s.iWPA2Enterprise = false;
        QVERIFY(f.configuration.ApplyWifiSettings(s));
        QCOMPARE(f.link.sent, QStringList{R"({"function_name":"FE_WiFiSettings_Write","SSID":"shop","Password":"pw",)"
                                          R"("IP":"192.168.0.7","PCPort":32124,"UserLogin":"bob",)"
                                          R"("UserPassword":"up","WPA2Enterprise":0})"});
    }

    void wifiPortAndEnabling()
    {
        QCOMPARE(cWifiSettings::PortFromField(32000.4), quint16(32000));
        // Halves round up: 32499.5 gives 32500.
        QCOMPARE(cWifiSettings::PortFromField(32499.5), quint16(32500));
        // 65536 + 32001 keeps its low 16 bits, 32001.
        QCOMPARE(cWifiSettings::PortFromField(65536.0 + 32001), quint16(32001));   // cut to 16 bits
        // An infinite field value gives port 0.
        QCOMPARE(cWifiSettings::PortFromField(qInf()), quint16(0));

        // WPA2 Enterprise enables the login and user password and disables the plain password;
        // turning it off reverses all three.
        const cWifiSettings::FieldsEnabled on = cWifiSettings::Enabling(true);
        QVERIFY(!on.iPassword && on.iUserLogin && on.iUserPassword);
        const cWifiSettings::FieldsEnabled off = cWifiSettings::Enabling(false);
        QVERIFY(off.iPassword && !off.iUserLogin && !off.iUserPassword);

        // The pattern matches the whole text only: surrounding spaces, octets above 255 and fewer
        // or more than four octets are rejected.
        const QRegularExpression ip(cWifiSettings::IpPattern());
        for (const char* good : {"192.168.0.100", "0.0.0.0", "255.255.255.255", "10.1.20.199"})
            QVERIFY2(ip.match(good).hasMatch(), good);
        for (const char* bad : {"256.1.1.1", "1.2.3", "1.2.3.4.5", "a.b.c.d", " 1.2.3.4", "1.2.3.4 "})
            QVERIFY2(!ip.match(bad).hasMatch(), bad);
        // The default address must satisfy the same pattern the field uses.
        QVERIFY(ip.match(cWifiSettings::DEFAULT_IP).hasMatch());
    }

    void cutName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cut");

        const QString cyrillic = QStringLiteral("Ключ");
        QTest::newRow("short name unchanged") << "Key 7" << "Key 7";
        // A name of exactly 50 characters is kept whole, so the limit is inclusive.
        QTest::newRow("exactly 50") << QString(50, 'k') << QString(50, 'k');
        // 40 + 20 = 60 letters keep the first 50: all the a's and 10 b's.
        QTest::newRow("60 latin letters") << QString(40, 'a') + QString(20, 'b') << QString(40, 'a') + QString(10, 'b');
        // The four-letter word repeated 15 times is 60 letters; 12 repeats (48) plus two letters
        // make 50.
        QTest::newRow("60 cyrillic letters") << cyrillic.repeated(15) << cyrillic.repeated(12) + "Кл";
        // 49 x's plus one surrogate-pair character are 50 characters but 51 UTF-16 units, and the
        // pair is kept whole, so the count is in characters, not in QString::size().
        QTest::newRow("pair of surrogates at the cut")
            << QString(49, 'x') + QString::fromUtf8("\U0001F527") + "yz" << QString(49, 'x') + QString::fromUtf8("\U0001F527");
        // Characters, not grapheme clusters: a mark counts on its own, so no name grows
        // past 50 characters however many marks it stacks.
        QTest::newRow("combining mark at the cut")
            << QString(49, 'x') + QString::fromUtf8("и\u0306") + "yz" << QString(49, 'x') + QString::fromUtf8("и");
        // A base letter and 200 marks keep the letter and 49 marks: 50 in all.
        QTest::newRow("stacked marks") << "a" + QString(200, QChar(0x0301)) << "a" + QString(49, QChar(0x0301));
    }

    void cutName()
    {
        QFETCH(QString, name);
        QFETCH(QString, cut);
        QCOMPARE(cKeyConfiguration::CutName(name), cut);
    }

    void writeKeyName()
    {
        Fixture f;
        const QString keyName = QStringLiteral("Гайковёрт участка сборки номер семь, левая сторона линии");
        const QString operatorName = QStringLiteral("Иванов");
        QVERIFY(keyName.size() > cKeyConfiguration::NAME_LIMIT);
        // WriteKeyName returns the names after cutting and sends the write, then a read back.
        const cKeyConfiguration::KeyNames names = f.configuration.WriteKeyName(keyName, operatorName);
        QCOMPARE(names.iKeyName, keyName.left(50));
        QCOMPARE(names.iOperatorName, operatorName);
        // Cyrillic goes into the request unescaped as UTF-8 text.
        QCOMPARE(f.link.sent, (QStringList{R"({"function_name":"FE_KeyName_Write","KeyName":")" + keyName.left(50)
                                               + R"(","OperatorName":"Иванов"})",
                                           R"({"function_name":"FE_KeyName_Read"})"}));

        QSignalSpy read(&f.configuration, &cKeyConfiguration::keyNamesRead);
        f.Receive(QJsonObject{{"function_name", "FE_KeyName_Read"}, {"OperatorName", "Petrov"}, {"KeyName", "Key 9"}});
        QCOMPARE(read.count(), 1);
        // The signal gives the key name first, then the operator name, whatever order the reply
        // used.
        QCOMPARE(read[0], (QVariantList{"Key 9", "Petrov"}));
        // The stored names now hold what the key reported, not what was written.
        QCOMPARE(f.configuration.Names().iKeyName, QStringLiteral("Key 9"));
    }

    // Fifty of the longest characters (control characters, escaped as \u00XX: six
    // bytes each) in both key names still fit the key's request buffer, and stacked
    // marks are cut like any character. Two such menu-level names do not fit: that level
    // is not sent, nothing is read back (the fields keep what the user typed), and the
    // user is told which level.
    void namesTooLongForTheKeysRequestAreRefused()
    {
        Fixture f;
        QSignalSpy refused(&f.configuration, &cKeyConfiguration::namesRefused);
        // Each control character is escaped as six bytes, so 50 of them take 300 bytes.
        const QString control = QString(50, QChar(0x01));
        const QString marks = "a" + QString(300, QChar(0x0301));
        // The key name, 51 characters, is cut to 50 control characters; the operator name, 301
        // characters, is cut to the letter and 49 marks; both still fit, so nothing is refused.
        f.configuration.WriteKeyName(control + "x", marks);
        QCOMPARE(f.link.sent.size(), 2);   // the write and the read back
        QVERIFY(f.link.sent.first().contains("FE_KeyName_Write"));
        QCOMPARE(refused.count(), 0);

        for (int i = 0; i < cKeyConfiguration::MENU_LEVEL_COUNT; ++i)
            f.Receive(MenuLevelReply(i, "T", "B", 1, i + 1));
        cMenuLevelSettings page = f.configuration.MenuLevels();
        // Two such names make 600 escaped bytes for one level, more than the request can hold.
        page[2].iNameTop = control;
        page[2].iNameBottom = control;
        f.link.sent.clear();
        f.configuration.WriteMenuLevels(page);
        // The other three levels are written, but no level is read back, not even the written
        // ones.
        QCOMPARE(f.link.sent.size(), 3);   // levels 1, 2 and 4, no reads
        QVERIFY(!f.link.sent.join('\n').contains("FE_MenuLevel_Read"));
        QVERIFY(!f.link.sent.join('\n').contains("\"Index\":2"));
        QCOMPARE(refused.count(), 1);
        // Index 2 is reported as "menu level 3": the user sees levels counted from one.
        QVERIFY2(refused[0][0].toString().contains("menu level 3"), qPrintable(refused[0][0].toString()));
    }

    // The levels are rebuilt once the last level has come, and also after a reply for a
    // level the key does not have, which changes none of the four.
    void menuLevelReplies()
    {
        Fixture f;
        QSignalSpy level(&f.configuration, &cKeyConfiguration::menuLevelRead);
        QSignalSpy rebuilt(&f.configuration, &cKeyConfiguration::menuLevelsRebuilt);
        const char* const tops[] = {"Workshop", "Line", "Station", "Joint"};
        for (int i = 0; i < 3; ++i)
            f.Receive(MenuLevelReply(i, tops[i], "No.", 1, i + 1));
        // Each level emits menuLevelRead, but rebuilding waits for the last index, 3.
        QCOMPARE(level.count(), 3);
        QCOMPARE(rebuilt.count(), 0);
        f.Receive(MenuLevelReply(3, tops[3], "No.", 0, 4));
        QCOMPARE(level.count(), 4);
        // The signal's first argument is the level's index.
        QCOMPARE(level[3][0].toInt(), 3);
        QCOMPARE(rebuilt.count(), 1);
        QVERIFY(gLog.contains("FE_MenuLevel_Read(): OK 0"));
        QVERIFY(gLog.contains("FE_MenuLevel_Read(): OK 3"));

        gLog.clear();
        // Index 7 is outside the four levels: it is logged as an error, emits no menuLevelRead,
        // yet a rebuild follows with the levels unchanged.
        f.Receive(MenuLevelReply(7, "Bogus", "level", 1, 2));
        QVERIFY(gLog.contains("FE_MenuLevel_Read(): ERROR i=7"));
        QCOMPARE(level.count(), 4);
        QCOMPARE(rebuilt.count(), 2);
        const cMenuLevelSettings levels = rebuilt[1][0].value<cMenuLevelSettings>();
        QStringList captions;
        for (const cMenuLevelSetting& l : levels)
            captions.append(l.Caption());
        // Caption joins the top and bottom names with one space.
        QCOMPARE(captions, (QStringList{"Workshop No.", "Line No.", "Station No.", "Joint No."}));
        QVERIFY(levels[2].iActive);
        QVERIFY(!levels[3].iActive);
        QCOMPARE(levels[3].iOrder, quint8(4));
    }

    void writeMenuLevels()
    {
        Fixture f;
        for (int i = 0; i < cKeyConfiguration::MENU_LEVEL_COUNT; ++i)
            f.Receive(MenuLevelReply(i, "T", "B", 1, 4 - i));
        cMenuLevelSettings page = f.configuration.MenuLevels();
        // 3 characters × 20.
        page[0].iNameTop = QStringLiteral("Цех").repeated(20);   // 60 characters
        page[1].iActive = false;
        page[2].iOrder = 0;                                     // the combo shows nothing
        // WriteMenuLevels returns the values actually sent, after cutting and substitution.
        const cMenuLevelSettings sent = f.configuration.WriteMenuLevels(page);
        // 60 characters are cut to 50: 16 repeats (48) plus two letters.
        QCOMPARE(sent[0].iNameTop, QStringLiteral("Цех").repeated(16) + QStringLiteral("Це"));
        // Order 0 is replaced by the level's stored order, 4 - 2 = 2.
        QCOMPARE(sent[2].iOrder, quint8(2));

        const QString write = R"({"function_name":"FE_MenuLevel_Write","NameTop":"%1","NameBottom":"B",)"
                              R"("Active":%2,"Order":%3,"Index":%4})";
        const QString read = R"({"function_name":"FE_MenuLevel_Read","Index":%1})";
        // All four writes go first, in index order, then four reads; the inactive level 1 is sent
        // with Active 0.
        QCOMPARE(f.link.sent, (QStringList{write.arg(sent[0].iNameTop).arg(1).arg(4).arg(0), write.arg("T").arg(0).arg(3).arg(1),
                                           write.arg("T").arg(1).arg(2).arg(2), write.arg("T").arg(1).arg(1).arg(3),
                                           read.arg(0), read.arg(1), read.arg(2), read.arg(3)}));
    }

    void productNumber()
    {
        Fixture f;
        // The product number is kept locally as well, and the second argument goes out as
        // "pagenumber".
        QVERIFY(f.configuration.WriteProductNumber(QStringLiteral("PN-77"), QStringLiteral("0012")));
        QCOMPARE(f.configuration.ProductNumber(), QStringLiteral("PN-77"));
        QCOMPARE(f.link.sent, QStringList{R"({"function_name":"FE_ProductNumber_Write","ProductNumber":"PN-77",)"
                                          R"("pagenumber":"0012"})"});
    }
};

// A QCoreApplication runs the tests, so no display is needed.
QTEST_GUILESS_MAIN(tst_key_configuration)
#include "tst_key_configuration.moc"
