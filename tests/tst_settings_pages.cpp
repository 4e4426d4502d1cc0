// The settings pages as the user meets them: the parameters page over the key's
// configuration (with a fake link that keeps every request text), the About page, the
// PC address choice of the start screen, the product-number frame, and the user level
// applied to the groups by their object names.

#include "app/cAccessCode.h"
#include "app/cGlobalData.h"
#include "app/cUserLevel.h"
#include "link/cPcAddresses.h"
#include "protocol/cJsonCalls.h"
#include "protocol/cJsonLink.h"
#include "protocol/cKeyConfiguration.h"
#include "protocol/cReplyQueue.h"
#include "ui/cUiResources.h"
#include "ui/pages/cAboutPage.h"
#include "ui/pages/cIpListPanel.h"
#include "ui/pages/cParametersPage.h"
#include "ui/pages/cProductNumberFrame.h"
#include "ui/pages/cUserLevelGroups.h"
#include "ui/popups/PopupMsg.h"
#include "ui/popups/PopupQ.h"
#include "ui/popups/cPopupHost.h"
#include "ui/widgets/cParameter.h"
#include "ui/widgets/cSwitcher.h"

#include <QComboBox>
#include <QHostAddress>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Text of every message passed to the Qt message handler during the running test; init clears it,
// and tests look for whole logged lines in it.
QStringList gLog;

// Installed by init for every message type; type and context are ignored, so debug output and
// warnings land in gLog alike until cleanup restores the default handler.
void CaptureLog(QtMsgType, const QMessageLogContext&, const QString& aMessage)
{
    gLog.append(aMessage);
}

QString Text(const QByteArray& aRequest)
{
    // A payload may end in one terminating NUL; only that one byte is dropped, so the text
    // compares equal to plain JSON. Decoding as UTF-8 keeps Cyrillic names comparable as QString.
    return QString::fromUtf8(aRequest.endsWith('\0') ? aRequest.chopped(1) : aRequest);
}

// A reply queue that awaits no named link and whose liveness reset and acknowledge do nothing, so
// no reply is ever waited for or acknowledged in these tests.
class FakeQueue : public cReplyQueue
{
public:
    QString AwaitedLinkName() const override { return QString(); }
    void ResetLiveness() override {}
    void Acknowledge() override {}
};

// The serial link: every request text handed to it is kept in order.
class FakeLink : public cJsonLink
{
public:
    // The link always reports USB as its active interface.
    quint8 ActiveInterface() const override { return cGlobalData::INTERFACE_USB; }
    bool SendPacket(quint8 aMask, quint8, quint8, const QByteArray& aPayload, quint8, quint32) override
    {
        // A packet whose first argument is zero is refused and not recorded, so sent holds only
        // packets that went out.
        if (aMask == 0)
            return false;
        sent.append(Text(aPayload));
        return true;
    }
    bool SendPacketToKey(const QString&, quint8, quint8, quint8, const QByteArray&, quint8, quint32) override
    {
        // Sending to a named key always fails, no key is ever selected and there is no key queue,
        // so only the serial path carries requests.
        return false;
    }
    bool IsSelectedKey(const QString&) const override { return false; }
    cReplyQueue* SerialQueue() override { return &queue; }
    cReplyQueue* KeyQueue(const QString&) override { return nullptr; }

    // Decoded request texts in send order; tests clear it to ignore requests made earlier.
    QStringList sent;
    FakeQueue queue;
};

// A fixed moment for the PC clock source of the clock test, which hands it out one second later.
const QDateTime DECEMBER_4_2026(QDate(2026, 12, 4), QTime(9, 5, 7));

// A window with its popups and the parameters page over a key on the serial link.
struct Fixture
{
    // Members are built in declaration order (link, data, calls, configuration, window), so each
    // pointer in the initializer list refers to an object already built. The window is destroyed
    // first, taking the page with it, while configuration and calls still exist.
    Fixture()
        : calls(&link)
        , configuration(&data, &calls)
    {
        // The popup host and the page are children of the window, which owns and deletes them; the
        // page gets the configuration and the popup host.
        window.resize(1100, 640);
        popups = new cPopupHost(&window);
        page = new cParametersPage({&configuration, popups}, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(page);
    }

    void Receive(const QJsonObject& aObject)
    {
        // Serializes the object as compact JSON and dispatches it with an empty name, a null
        // address and zero, the way the tests feed every key reply into the page.
        calls.DispatchJsonReply(QJsonDocument(aObject).toJson(QJsonDocument::Compact), QString(), QHostAddress(), 0);
    }

    // The page on screen, at the tab asked for; what was sent so far is forgotten.
    void Show(cParametersPage::eTab aTab)
    {
        // The tab is chosen before showing, so the group that appears is the one asked for.
        // Clearing sent afterwards drops requests the page makes on being shown, such as the clock
        // read.
        page->Tabs()->setCurrentIndex(aTab);
        window.show();
        // On failure QVERIFY records it and returns from Show only.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        link.sent.clear();
    }

    FakeLink link;
    cGlobalData data;
    cJsonCalls calls;
    cKeyConfiguration configuration;
    QWidget window;
    // Owned by the window; set in the constructor.
    cPopupHost* popups = nullptr;
    cParametersPage* page = nullptr;
};

// A full device-settings reply where only Units varies. Traced by the first test: Units 1 shows
// kgsm, SleepTime 3 shows 10 min, DisplayTime 4 shows 2 min, and WiFiEnable 2 counts as on.
QJsonObject DeviceSettingsReply(int aUnits)
{
    return QJsonObject{{"function_name", "FE_DeviceSetting_Read"},
                       {"BalanceResistor", 7},
                       {"ProductNumberEn", 1},
                       {"SoundEffects", 1},
                       {"DisplayTime", 4},
                       {"SleepTime", 3},
                       {"SerialNo", "K-0042"},
                       {"VersionSW", 123},
                       {"OPCUAEnable", 0},
                       {"WiFiEnable", 2},
                       {"Units", aUnits},
                       {"Language", 1}};
}

// One menu-level reply: Index picks the level (the page has LEVEL_COUNT of them), Active is 0 or
// 1, and Order is matched against the order combo's texts.
QJsonObject MenuLevelReply(int aIndex, const QString& aTop, const QString& aBottom, int aActive, int aOrder)
{
    return QJsonObject{{"function_name", "FE_MenuLevel_Read"}, {"Index", aIndex}, {"NameTop", aTop},
                       {"NameBottom", aBottom}, {"Active", aActive}, {"Order", aOrder}};
}

// A Wi-Fi reply where only WPA2Enterprise varies; the other fields are checked by the Wi-Fi tests.
QJsonObject WifiReply(int aWPA2Enterprise)
{
    return QJsonObject{{"function_name", "FE_WiFiSettings_Read"}, {"WPA2Enterprise", aWPA2Enterprise},
                       {"UserPassword", "up"}, {"UserLogin", "bob"}, {"PCPort", 32100},
                       {"IP", "192.168.0.7"}, {"Password", "pw"}, {"SSID", "shop"}};
}

// settings.json with the five access codes as digests (few iterations: a test).
QJsonObject SettingsWithCodes()
{
    const QByteArray salt("test-salt-16byte");
    // Each code becomes a digest made with the same salt and 100 iterations.
    const auto digest = [&salt](const char* aCode) { return cAccessCode::Make(QLatin1String(aCode), salt, 100); };
    const QJsonObject codes{{cUserLevel::SERVICE_CODE, digest("00473910")},
                            {cUserLevel::METROLOG_CODE, digest("386")},
                            {cUserLevel::METROLOG_OVERRIDE_CODE, digest("947")},
                            {cUserLevel::MASTER_CODE, digest("6195")},
                            {cUserLevel::OPERATOR_CODE, digest("7042")}};
    // The codes are nested as settings group, then security group, then access codes, the shape
    // cUserLevel reads.
    return QJsonObject{{cUserLevel::SETTINGS_GROUP,
                        QJsonObject{{cUserLevel::SECURITY_GROUP, QJsonObject{{cUserLevel::ACCESS_CODES, codes}}}}}};
}

} // namespace

class tst_settings_pages : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test function.
    void initTestCase() { cUiResources::Load(); }
    void init()
    {
        gLog.clear();
        // Each test starts with an empty log and the capturing handler.
        qInstallMessageHandler(CaptureLog);
    }
    // Puts Qt's default handler back after every test.
    void cleanup() { qInstallMessageHandler(nullptr); }

    void deviceSettingsFillThePage()
    {
        Fixture f;
        f.Receive(DeviceSettingsReply(1));
        QCOMPARE(f.page->UnitsCombo()->currentText(), QStringLiteral("kgsm"));
        QCOMPARE(f.page->SleepTimeCombo()->currentText(), QStringLiteral("10 min"));
        QCOMPARE(f.page->DisplayTimeCombo()->currentText(), QStringLiteral("2 min"));
        QCOMPARE(f.page->LanguageCombo()->currentText(), QStringLiteral("English"));
        QVERIFY(f.page->SoundSwitch()->isOn());
        QVERIFY(f.page->WiFiEnableSwitch()->isOn());   // any value but 0 is on
        QVERIFY(!f.page->OPCUASwitch()->isOn());
        QCOMPARE(f.page->BalanceResistorField()->value(), 7.0);
        // VersionSW 123 is shown zero-padded to four digits, in parentheses after a blank.
        QCOMPARE(f.page->VersionLabel()->text(), QStringLiteral(" (0123)"));
        QCOMPARE(f.page->SerialField()->text(), QStringLiteral("S/N: K-0042"));
        // The same reply also stores the firmware version in the global data.
        QCOMPARE(f.data.keyFirmwareVersion, quint16(123));

        // A value that is none of the items leaves the choice empty; applying then sends
        // the key's own value back.
        QJsonObject odd = DeviceSettingsReply(0);
        // 40 matches no SleepTime item, so the combo index becomes -1 and the apply write carries
        // the key's 40 unchanged.
        odd["SleepTime"] = 40;
        f.Receive(odd);
        QCOMPARE(f.page->SleepTimeCombo()->currentIndex(), -1);
        f.page->SetupApplyButton()->click();
        // The last reply set Units 0 and the combo still shows that item, so only the write is
        // sent, with no reboot.
        QCOMPARE(f.link.sent.size(), 1);
        QVERIFY2(f.link.sent[0].contains(R"("SleepTime":40)"), qPrintable(f.link.sent[0]));
    }

    // The key reported N·m; the user changes the page and presses Apply.
    void setupApply_data()
    {
        // unitsIndex is the units item chosen before Apply, soundClicked toggles the sound switch
        // once, and sent is the exact list of requests expected.
        QTest::addColumn<int>("unitsIndex");
        QTest::addColumn<bool>("soundClicked");
        QTest::addColumn<QStringList>("sent");

        // The key order of the write is fixed. WiFiEnable goes out as 1 although the reply held 2,
        // and SleepTime 3 and DisplayTime 4 return as they came.
        const QString write = R"({"function_name":"FE_DeviceSetting_Write","Language":1,"Units":%1,"WiFiEnable":1,)"
                              R"("OPCUAEnable":0,"SleepTime":3,"DisplayTime":4,"SoundEffects":%2})";
        // The reboot request follows the write only when the units differ from what the key
        // reported.
        const QString reboot = R"({"function_name":"FE_Reboot_Write","WithResetToDefault":2})";
        QTest::newRow("nothing changed: the write only") << 0 << false << QStringList{write.arg(0).arg(1)};
        QTest::newRow("units changed: write, then reboot") << 1 << false << QStringList{write.arg(1).arg(1), reboot};
        // Sound was on, so one click turns it off and SoundEffects goes out as 0. Units are
        // unchanged, so there is no reboot.
        QTest::newRow("sound switched off: no reboot") << 0 << true << QStringList{write.arg(0).arg(0)};
    }

    void setupApply()
    {
        QFETCH(int, unitsIndex);
        QFETCH(bool, soundClicked);
        QFETCH(QStringList, sent);

        Fixture f;
        f.Receive(DeviceSettingsReply(0));
        f.page->UnitsCombo()->setCurrentIndex(unitsIndex);
        // One click of the switch's button toggles it.
        if (soundClicked)
            f.page->SoundSwitch()->button()->click();
        f.page->SetupApplyButton()->click();
        QCOMPARE(f.link.sent, sent);
    }

    // While the clock group is on screen the key's clock is read; its reply shows the
    // key's time beside the PC's.
    void clocksSideBySide()
    {
        Fixture f;
        // The PC time comes from this function, one second after the key's time replied below, so
        // the PC labels run one second ahead.
        f.configuration.SetClock([] { return DECEMBER_4_2026.addSecs(1); });
        // Before any reply the labels show zeros in the date and time formats.
        QCOMPARE(f.page->KeyDateLabel()->text(), QStringLiteral("00.00.00"));
        QCOMPARE(f.page->PcTimeLabel()->text(), QStringLiteral("00:00:00"));
        QVERIFY(!f.configuration.IsClockReading());

        // Showing the page on the key tab starts clock reading, and exactly one read request goes
        // out.
        f.page->Tabs()->setCurrentIndex(cParametersPage::TAB_KEY);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QVERIFY(f.configuration.IsClockReading());
        QCOMPARE(f.link.sent, QStringList{R"({"function_name":"FE_DateTime_Read"})"});

        // The key sends a two-digit year. The labels below show it as dd.MM.yy and HH:mm:ss.
        f.Receive(QJsonObject{{"function_name", "FE_DateTime_Read"}, {"Seconds", 7}, {"Minutes", 5}, {"Hour", 9},
                              {"Day", 4}, {"Month", 12}, {"Year", 26}});
        QCOMPARE(f.page->KeyDateLabel()->text(), QStringLiteral("04.12.26"));
        QCOMPARE(f.page->KeyTimeLabel()->text(), QStringLiteral("09:05:07"));
        QCOMPARE(f.page->PcDateLabel()->text(), QStringLiteral("04.12.26"));
        // The PC clock is one second ahead: seconds 7 on the key, 8 on the PC.
        QCOMPARE(f.page->PcTimeLabel()->text(), QStringLiteral("09:05:08"));

        // Another tab: no more reads; back again: reading resumes at once.
        f.page->Tabs()->setCurrentIndex(cParametersPage::TAB_WIFI);
        QVERIFY(!f.configuration.IsClockReading());
        f.page->Tabs()->setCurrentIndex(cParametersPage::TAB_KEY);
        QVERIFY(f.configuration.IsClockReading());
        // Hiding the window also stops reading, even on the key tab.
        f.window.hide();
        QVERIFY(!f.configuration.IsClockReading());

        f.link.sent.clear();
        // Sync writes the PC clock's moment to the key, with the year again as two digits and the
        // seconds at 8.
        f.page->SyncButton()->click();
        QCOMPARE(f.link.sent, QStringList{R"({"function_name":"FE_DateTime_Write","Year":26,"Month":12,"Day":4,)"
                                          R"("Hour":9,"Minutes":5,"Seconds":8})"});
    }

    void wifiPasswordsAreDotsUntilRevealed()
    {
        Fixture f;
        f.Show(cParametersPage::TAB_WIFI);
        f.Receive(WifiReply(0));
        QLineEdit* password = f.page->PasswordField();
        QLineEdit* userPassword = f.page->UserPasswordField();
        QCOMPARE(password->text(), QStringLiteral("pw"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(userPassword->echoMode(), QLineEdit::Password);
        // displayText masks the text while echoMode is Password, so it differs from the stored
        // text.
        QVERIFY(password->displayText() != QStringLiteral("pw"));

        // The one reveal button switches both password fields together, and a second click masks
        // them again.
        f.page->ShowPasswordsButton()->click();
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        QCOMPARE(userPassword->echoMode(), QLineEdit::Normal);
        QCOMPARE(password->displayText(), QStringLiteral("pw"));
        f.page->ShowPasswordsButton()->click();
        QCOMPARE(password->echoMode(), QLineEdit::Password);

        // Revealed, then the user leaves the Wi-Fi group: covered again.
        f.page->ShowPasswordsButton()->click();
        // Leaving the Wi-Fi tab masks both fields and unchecks the reveal button, so they are
        // covered on return.
        f.page->Tabs()->setCurrentIndex(cParametersPage::TAB_NAMES);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(userPassword->echoMode(), QLineEdit::Password);
        QVERIFY(!f.page->ShowPasswordsButton()->isChecked());
    }

    void wifiFieldsAndApply()
    {
        Fixture f;
        f.Show(cParametersPage::TAB_WIFI);
        f.Receive(WifiReply(1));
        QCOMPARE(f.page->SSIDField()->text(), QStringLiteral("shop"));
        QCOMPARE(f.page->IPField()->text(), QStringLiteral("192.168.0.7"));
        QCOMPARE(f.page->PCPortField()->value(), 32100.0);
        QVERIFY(f.page->WPA2EnterpriseSwitch()->isOn());
        // With WPA2 Enterprise on, the network password is disabled and the user login and user
        // password are enabled.
        QVERIFY(!f.page->PasswordField()->isEnabled());
        QVERIFY(f.page->UserLoginField()->isEnabled() && f.page->UserPasswordField()->isEnabled());

        // WPA2 Enterprise off: the network password instead of the user's login.
        f.page->WPA2EnterpriseSwitch()->button()->click();
        QVERIFY(f.page->PasswordField()->isEnabled());
        QVERIFY(!f.page->UserLoginField()->isEnabled() && !f.page->UserPasswordField()->isEnabled());

        // The address field takes no text that cannot become a dotted quad of 0..255.
        QLineEdit* ip = f.page->IPField();
        ip->clear();
        // No octet can exceed 255, so typing cannot keep 300 at the start. The exact text left is
        // not checked.
        QTest::keyClicks(ip, "300.1.2.3");
        QVERIFY(!ip->text().startsWith(QStringLiteral("300")));
        ip->clear();
        // A partial address ending in a dot is kept as the user typed it.
        QTest::keyClicks(ip, "10.0.0.");
        QCOMPARE(ip->text(), QStringLiteral("10.0.0."));
        // Apply refuses the unfinished address: nothing is sent and a message popup is shown.
        f.page->WiFiApplyButton()->click();
        QVERIFY2(f.link.sent.isEmpty(), "an unfinished address is not sent");
        QVERIFY(f.popups->message()->isVisible());

        QTest::keyClicks(ip, "25");
        // setValueFromUser returns true for a port inside the field's range.
        QVERIFY(f.page->PCPortField()->setValueFromUser(32123));
        f.page->WiFiApplyButton()->click();
        // Enterprise was switched off above, so WPA2Enterprise goes out as 0. The completed
        // address and the new port go out, and the password fields keep their received values.
        QCOMPARE(f.link.sent, QStringList{R"({"function_name":"FE_WiFiSettings_Write","SSID":"shop","Password":"pw",)"
                                          R"("IP":"10.0.0.25","PCPort":32123,"UserLogin":"bob",)"
                                          R"("UserPassword":"up","WPA2Enterprise":0})"});
    }

    void wifiPortOutsideItsRangeIsNotSent()
    {
        Fixture f;
        QJsonObject reply = WifiReply(0);
        // Port 0 is outside the field's range. The field still shows it, WifiFieldsProblem reports
        // a problem, and Apply sends nothing.
        reply["PCPort"] = 0;   // a key that was never given a port
        f.Receive(reply);
        QCOMPARE(f.page->PCPortField()->value(), 0.0);
        QVERIFY(!f.page->WifiFieldsProblem().isEmpty());
        f.page->WiFiApplyButton()->click();
        QVERIFY(f.link.sent.isEmpty());
    }

    void keyNameIsCutAndPutBack()
    {
        Fixture f;
        // 40 a's and 20 b's make 60 characters. Applying cuts the name to its first 50 and writes
        // the cut text back into the field.
        const QString longName = QString(40, 'a') + QString(20, 'b');
        f.page->KeyNameField()->setText(longName);
        f.page->OperatorNameField()->setText(QStringLiteral("Иванов"));
        f.page->KeyNameButton()->click();

        const QString cut = QString(40, 'a') + QString(10, 'b');
        QCOMPARE(f.page->KeyNameField()->text(), cut);
        // A write is followed at once by a read of the key name. Both names go out as UTF-8 text,
        // not escaped.
        QCOMPARE(f.link.sent, (QStringList{R"({"function_name":"FE_KeyName_Write","KeyName":")" + cut
                                               + R"(","OperatorName":"Иванов"})",
                                           R"({"function_name":"FE_KeyName_Read"})"}));

        // The read reply refills both fields with what the key holds.
        f.Receive(QJsonObject{{"function_name", "FE_KeyName_Read"}, {"OperatorName", "Petrov"}, {"KeyName", "Key 9"}});
        QCOMPARE(f.page->KeyNameField()->text(), QStringLiteral("Key 9"));
        QCOMPARE(f.page->OperatorNameField()->text(), QStringLiteral("Petrov"));
    }

    // A reply for a level the key does not have is logged and changes none of the four
    // levels, yet the captions are built again from the levels the key has reported.
    void menuLevelReplyWithIndex7()
    {
        Fixture f;
        f.Receive(MenuLevelReply(0, "Workshop", "No.", 1, 2));
        f.Receive(MenuLevelReply(1, "Line", "No.", 0, 1));
        // Order 9 matches no item of the order combo, so that combo's index becomes -1.
        f.Receive(MenuLevelReply(2, "Station", "No.", 1, 9));   // an order the combo does not have
        QCOMPARE(f.page->LevelTopField(0)->text(), QStringLiteral("Workshop"));
        QVERIFY(f.page->LevelActiveSwitch(0)->isOn());
        QVERIFY(!f.page->LevelActiveSwitch(1)->isOn());
        QCOMPARE(f.page->LevelOrderCombo(0)->currentText(), QStringLiteral("2"));
        QCOMPARE(f.page->LevelOrderCombo(2)->currentIndex(), -1);
        QCOMPARE(f.page->LevelCaptionLabel(0)->text(), QString());   // not before the last level

        // Level 3 is never reported; its typed text must survive the bad reply.
        f.page->LevelTopField(3)->setText(QStringLiteral("typed"));
        f.Receive(MenuLevelReply(7, "Bogus", "level", 1, 3));
        // The rejected reply is logged with its index in this exact text.
        QVERIFY(gLog.contains(QStringLiteral("FE_MenuLevel_Read(): ERROR i=7")));
        QCOMPARE(f.page->LevelTopField(3)->text(), QStringLiteral("typed"));
        // A caption is the top name, a blank, then the bottom name. Level 3, never reported, gets
        // a blank caption.
        QCOMPARE(f.page->LevelCaptionLabel(0)->text(), QStringLiteral("Workshop No."));
        QCOMPARE(f.page->LevelCaptionLabel(2)->text(), QStringLiteral("Station No."));
        QCOMPARE(f.page->LevelCaptionLabel(3)->text().trimmed(), QString());
    }

    void menuLevelsApply()
    {
        Fixture f;
        // All levels are reported active, with Order equal to index plus one.
        for (int i = 0; i < cParametersPage::LEVEL_COUNT; ++i)
            f.Receive(MenuLevelReply(i, "T", "B", 1, i + 1));
        // The name is 60 characters long. Apply cuts it to 50, which is 16 repeats (48 characters)
        // plus two more characters.
        f.page->LevelTopField(0)->setText(QStringLiteral("Цех").repeated(20));   // 60 characters
        // Level 1 was active, so one click turns it off and it goes out as Active 0.
        f.page->LevelActiveSwitch(1)->button()->click();
        // Combo items start at 1, so index 3 goes out as Order 4.
        f.page->LevelOrderCombo(2)->setCurrentIndex(3);
        f.link.sent.clear();
        f.page->MenuLevelsApplyButton()->click();

        const QString cutTop = QStringLiteral("Цех").repeated(16) + QStringLiteral("Це");
        QCOMPARE(f.page->LevelTopField(0)->text(), cutTop);
        const QString write = R"({"function_name":"FE_MenuLevel_Write","NameTop":"%1","NameBottom":"B",)"
                              R"("Active":%2,"Order":%3,"Index":%4})";
        const QString read = R"({"function_name":"FE_MenuLevel_Read","Index":%1})";
        // One write per level in index order, then one read per level. Level 3 keeps its reported
        // Order 4.
        QCOMPARE(f.link.sent, (QStringList{write.arg(cutTop).arg(1).arg(1).arg(0), write.arg("T").arg(0).arg(2).arg(1),
                                           write.arg("T").arg(1).arg(4).arg(2), write.arg("T").arg(1).arg(4).arg(3),
                                           read.arg(0), read.arg(1), read.arg(2), read.arg(3)}));

        // Names the key's request cannot carry: the user is told, and the fields keep them.
        const QString control(50, QChar(0x01));
        f.page->LevelTopField(1)->setText(control);
        f.page->LevelBottomField(1)->setText(control);
        f.link.sent.clear();
        f.page->MenuLevelsApplyButton()->click();
        QVERIFY(f.popups->message()->isVisible());
        // The message names the level one-based: index 1 is menu level 2.
        QVERIFY2(f.popups->message()->messageLabel()->text().contains("menu level 2"),
                 qPrintable(f.popups->message()->messageLabel()->text()));
        QCOMPARE(f.page->LevelTopField(1)->text(), control);
        // Exactly three requests go out, fewer than the eight of a full apply, and the level's
        // fields keep the rejected text.
        QCOMPARE(f.link.sent.size(), 3);
    }

    void productNumber()
    {
        FakeLink link;
        cGlobalData data;
        cJsonCalls calls(&link);
        cKeyConfiguration configuration(&data, &calls);
        QWidget window;
        // The frame gets the configuration and a function that supplies the text sent as
        // pagenumber.
        auto* frame = new cProductNumberFrame({&configuration, [] { return QStringLiteral("0001A12345678B0A"); }},
                                              &window);
        auto* layout = new QVBoxLayout(&window);
        // The current-number button sits in the layout beside the frame, so it stays reachable
        // while the frame is hidden.
        layout->addWidget(frame->CurrentButton());
        layout->addWidget(frame);
        window.show();
        QVERIFY(!frame->isVisible());

        // SetCurrent only sets the shown number; nothing is sent.
        frame->SetCurrent(QStringLiteral("PN-1"));
        frame->CurrentButton()->click();
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->InputField()->text(), QStringLiteral("PN-1"));
        // Cancel hides the frame and sends nothing.
        frame->CancelButton()->click();
        QVERIFY(!frame->isVisible());
        QVERIFY(link.sent.isEmpty());

        frame->CurrentButton()->click();
        frame->InputField()->setText(QStringLiteral("PN-77"));
        // OK hides the frame, stores the number in the configuration, puts it on the button and
        // sends one write that also carries the supplied pagenumber.
        frame->OkButton()->click();
        QVERIFY(!frame->isVisible());
        QCOMPARE(configuration.ProductNumber(), QStringLiteral("PN-77"));
        QCOMPARE(frame->CurrentButton()->text(), QStringLiteral("PN-77"));
        QCOMPARE(link.sent, QStringList{R"({"function_name":"FE_ProductNumber_Write","ProductNumber":"PN-77",)"
                                        R"("pagenumber":"0001A12345678B0A"})"});
    }

    void offeredAddresses_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QStringList>("offered");

        // IPv4 addresses keep the system's order; the loopback, IPv6 addresses and IPv4-mapped
        // IPv6 addresses are never offered.
        QTest::newRow("IPv4 in the system's order") << QStringList{"192.168.0.5", "10.1.2.3"}
                                                    << QStringList{"192.168.0.5", "10.1.2.3"};
        QTest::newRow("127.0.0.1 left out") << QStringList{"127.0.0.1", "192.168.1.20"} << QStringList{"192.168.1.20"};
        QTest::newRow("IPv6 left out") << QStringList{"::1", "fe80::1c2a:3ff:fe4b:5d6e", "172.16.0.9", "2001:db8::7"}
                                       << QStringList{"172.16.0.9"};
        QTest::newRow("IPv4 mapped into IPv6 left out") << QStringList{"::ffff:192.168.0.8"} << QStringList();
        QTest::newRow("only the loopback: nothing to offer") << QStringList{"127.0.0.1", "::1"} << QStringList();
    }

    void offeredAddresses()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, offered);
        QList<QHostAddress> hosts;
        for (const QString& address : addresses)
            hosts.append(QHostAddress(address));
        // Offered returns only the addresses kept, as strings.
        QCOMPARE(cPcAddresses::Offered(hosts), offered);
        // Each offered address must appear as a whole logged line.
        for (const QString& address : offered)
            QVERIFY(gLog.contains(address));
    }

    void ipListOffer()
    {
        QWidget window;
        window.resize(800, 600);
        auto* popups = new cPopupHost(&window);
        QStringList stored;
        int ended = 0;
        bool storeWorks = true;
        cIpListPanel::Services services;
        services.iAddresses = [] { return QStringList{"192.168.0.5", "10.1.2.3"}; };
        // The store callback records every attempt and returns storeWorks, so the test can make
        // saving fail.
        services.iStoreAddress = [&](const QString& aAddress) {
            stored.append(aAddress);
            return storeWorks;
        };
        services.iEndApplication = [&] { ++ended; };
        services.iPopups = popups;
        auto* panel = new cIpListPanel(services, &window);
        QCOMPARE(panel->objectName(), QStringLiteral("frIpList"));
        window.show();
        // The panel stays hidden until the user chooses Wi-Fi.
        QVERIFY(!panel->isVisible());

        PopupQ* question = popups->question();
        // The question popup's usual button texts, kept to check that they are restored after each
        // choice.
        const QString yes = question->yesButton()->text();
        const QString no = question->noButton()->text();

        // "USB": the question closes, nothing else happens, the question is itself again.
        panel->OfferConnectionChoice();
        // The offer reuses the shared question popup with Wi-Fi and USB as the button texts.
        QVERIFY(question->isVisible());
        QVERIFY(question->label()->text().contains(QStringLiteral("Select connection point")));
        QCOMPARE(question->yesButton()->text(), QStringLiteral("Wi-Fi"));
        QCOMPARE(question->noButton()->text(), QStringLiteral("USB"));
        // USB closes the question, leaves the panel hidden and restores the usual button texts.
        question->noButton()->click();
        QVERIFY(!panel->isVisible());
        QCOMPARE(question->yesButton()->text(), yes);
        QCOMPARE(question->noButton()->text(), no);

        // "Wi-Fi": the address list.
        panel->OfferConnectionChoice();
        // Wi-Fi shows the panel and its list with the addresses in the order the callback returned
        // them.
        question->yesButton()->click();
        QVERIFY(panel->isVisible() && panel->List()->isVisible());
        QCOMPARE(panel->Addresses(), (QStringList{"192.168.0.5", "10.1.2.3"}));
        QCOMPARE(question->yesButton()->text(), yes);
        QStringList texts;
        for (QLabel* label : panel->Labels())
            texts.append(label->text());
        QCOMPARE(texts, (QStringList{"Please select IP address", "of PC in network:",
                                     "Then double click mouse left button", "for apply and restart"}));

        // An address that could not be saved does not end the program.
        storeWorks = false;
        // A double click on an item stores its address. When the store fails, the program does not
        // end and a message popup is shown.
        emit panel->List()->itemDoubleClicked(panel->List()->item(1));
        QCOMPARE(stored, QStringList{"10.1.2.3"});
        QCOMPARE(ended, 0);
        QVERIFY(popups->message()->isVisible());

        storeWorks = true;
        // When the same address is stored successfully, the end callback runs exactly once.
        emit panel->List()->itemDoubleClicked(panel->List()->item(1));
        QCOMPARE(stored, (QStringList{"10.1.2.3", "10.1.2.3"}));
        QCOMPARE(ended, 1);
    }

    void aboutPage()
    {
        cAboutPage page;
        // The logo label must hold a loaded pixmap.
        QVERIFY(!page.LogoLabel()->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(page.TextLabel()->text(), QStringLiteral("Vorta Company\nDevelopment and manufacture\n"
                                                          "of electronic devices\nEmail: info@keydesk.org\n"
                                                          "Tel: +7 000 000-00-00\nWeb: https://keydesk.org"));
        auto* files = new QFrame;
        files->setObjectName(QStringLiteral("frFiles"));
        // AddServiceFiles reparents the frame to the page and keeps it hidden while the About
        // frame shows.
        page.AddServiceFiles(files);
        QCOMPARE(files->parentWidget(), &page);
        page.show();
        QVERIFY(page.AboutFrame()->isVisible());
        QVERIFY(!files->isVisible());
    }

    // The user level locks every group of the level table and unlocks the level's own,
    // found by their object names.
    void userLevelGroups_data()
    {
        // code is typed into the access field. enabled lists the groups that must end up enabled;
        // every other named group must be disabled. filesShown is whether the service files frame
        // is visible.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<bool>("filesShown");

        const QStringList master{"tabWheelUzel", "frEraseRecords", "frDatabaseT", "frMenuLevels",
                                 "frKeyName",    "frWiFi",         "frSetup"};
        const QStringList metrolog{"frAmplifier", "frMoment", "frAngleCorrection", "frSettingsHead",
                                   "frSettingsCalibrateRight", "frCalFiles"};
        QTest::newRow("wrong code") << "1234" << QStringList() << false;
        QTest::newRow("empty field") << "" << QStringList() << false;
        QTest::newRow("Master") << "6195" << master << false;
        QTest::newRow("Operator") << "7042" << QStringList{"frEraseRecords"} << false;
        QTest::newRow("Metrolog") << "386" << metrolog << false;
        // The blank is not trimmed, so the code matches none and gives the level that enables no
        // group.
        QTest::newRow("Metrolog with a trailing blank: Viewer") << "386 " << QStringList() << false;
        // This level enables no group of the table but shows the service files frame.
        QTest::newRow("Service") << "00473910" << QStringList() << true;
    }

    void userLevelGroups()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, enabled);
        QFETCH(bool, filesShown);

        Fixture f;
        // The About page with its service files frame joins the window, so the level can show or
        // hide that frame.
        auto* about = new cAboutPage(&f.window);
        auto* files = new QFrame;
        files->setObjectName(QStringLiteral("frFiles"));
        about->AddServiceFiles(files);
        f.window.layout()->addWidget(about);
        // The groups of the other pages stand in as plain frames.
        for (const char* name : {"tabWheelUzel", "frEraseRecords", "frDatabaseT", "frAmplifier", "frMoment",
                                 "frAngleCorrection", "frSettingsHead", "frSettingsCalibrateRight", "frCalFiles"}) {
            auto* group = new QFrame(&f.window);
            group->setObjectName(QLatin1String(name));
        }
        f.window.show();

        // Each of the five codes must give a valid digest.
        const cUserLevel level(SettingsWithCodes());
        QCOMPARE(level.ValidCodeCount(), 5);
        // A previous, higher level must not leak into the next.
        QVERIFY(cUserLevelGroups::Apply({&f.window}, level.Decide(QStringLiteral("6195"))).isEmpty());
        QVERIFY(cUserLevelGroups::Apply({&f.window}, level.Decide(code)).isEmpty());

        for (cUserLevel::eGroup group : cUserLevel::AllGroups()) {
            const QString name = cUserLevel::GroupObjectName(group);
            // Groups without an object name are skipped; every named group must exist under the
            // window.
            if (name.isEmpty())
                continue;
            QWidget* widget = f.window.findChild<QWidget*>(name);
            QVERIFY2(widget, qPrintable(name));
            QVERIFY2(widget->isEnabled() == enabled.contains(name), qPrintable(name));
        }
        QCOMPARE(files->isVisible(), filesShown);
        // The clock and its button stay usable at every level.
        QVERIFY(f.page->SyncButton()->isEnabled());
        QVERIFY(f.page->SetupApplyButton()->isEnabled() == enabled.contains("frSetup"));
        QVERIFY(f.page->KeyNameField()->isEnabled() == enabled.contains("frKeyName"));
    }

    // A window that lets the service go first and then hides its pages (as while it is
    // being destroyed) must not reach the service any more.
    void serviceGoneBeforeThePage()
    {
        FakeLink link;
        cGlobalData data;
        cJsonCalls calls(&link);
        auto* configuration = new cKeyConfiguration(&data, &calls);
        QWidget window;
        // No popup host is given here.
        auto* page = new cParametersPage({configuration, nullptr}, &window);
        (new QVBoxLayout(&window))->addWidget(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(configuration->IsClockReading());
        // The configuration is deleted while the page lives. Hiding the window and changing the
        // tab, both of which touch clock reading, must leave the page working.
        delete configuration;
        window.hide();
        page->Tabs()->setCurrentIndex(cParametersPage::TAB_WIFI);
        window.show();
        QVERIFY(page->isVisible());
    }

    // Locked groups keep their own rule inside: the Wi-Fi password stays disabled under
    // WPA2 Enterprise after the group is unlocked again.
    void unlockingKeepsTheWifiRule()
    {
        Fixture f;
        f.Receive(WifiReply(1));
        // Group returns the page's Wi-Fi frame.
        QFrame* wifi = f.page->Group(cParametersPage::WIFI_GROUP);
        QVERIFY(wifi);
        // Disabling the frame disables its children; enabling it again brings back the enabled
        // state the WPA2 Enterprise rule gives each field.
        wifi->setEnabled(false);
        QVERIFY(!f.page->UserLoginField()->isEnabled());
        wifi->setEnabled(true);
        QVERIFY(f.page->UserLoginField()->isEnabled());
        QVERIFY(!f.page->PasswordField()->isEnabled());
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is defined in this file.
QTEST_MAIN(tst_settings_pages)
#include "tst_settings_pages.moc"
