#pragma once
// The parameters page: the key's own configuration, a view of cKeyConfiguration. Three
// tabs: the key (device settings and the two clocks), Wi-Fi (the key's credentials on
// the keys' network) and names and levels (key and operator names, the four menu
// levels). The page shows what the key reported and hands the user's values to the
// service's write operations; it keeps no protocol of its own.
//
// Groups (object names, unlocked by the user level): frSetup, frWiFi, frKeyName,
// frMenuLevels. The clock group (frClock) is always usable; while it is on screen the
// key's clock is read every second, so the key's and the PC's clocks tick side by side.
//
// The Wi-Fi passwords are shown as dots until the user reveals them, and are hidden
// again when the Wi-Fi group leaves the screen.

#include "protocol/cDeviceSettings.h"
#include "protocol/cMenuLevelSetting.h"
#include "protocol/cWifiSettings.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class cKeyConfiguration;
class cParameter;
class cPopupHost;
class cSwitcher;

class cParametersPage : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        cKeyConfiguration* iConfiguration = nullptr;   // must outlive the page
        // The keypad of the numeric fields and the messages; must outlive the page. Without
        // it the numeric fields cannot be edited and refusals are only logged.
        cPopupHost* iPopups = nullptr;
    };

    // The tabs, in order.
    enum eTab { TAB_KEY, TAB_WIFI, TAB_NAMES };

    static constexpr const char* SETUP_GROUP = "frSetup";
    static constexpr const char* CLOCK_GROUP = "frClock";
    static constexpr const char* WIFI_GROUP = "frWiFi";
    static constexpr const char* KEY_NAME_GROUP = "frKeyName";
    static constexpr const char* MENU_LEVELS_GROUP = "frMenuLevels";
    static constexpr const char* NO_DATE = "00.00.00";
    static constexpr const char* NO_TIME = "00:00:00";
    static constexpr int LEVEL_COUNT = cMenuLevelSetting::COUNT;

    explicit cParametersPage(const Services& aServices, QWidget* aParent = nullptr);

    // The values the fields hold now, as the write operations take them. A combo box that
    // shows nothing gives an index that is not one of its items (the key's own value is
    // sent back then).
    cDeviceSettings PageDeviceSettings() const;
    cWifiSettings PageWifiSettings() const;
    cMenuLevelSettings PageMenuLevels() const;

    // A refused Wi-Fi write: why, or empty when the fields may be sent.
    QString WifiFieldsProblem() const;

    QTabWidget* Tabs() const { return iTabs; }
    QFrame* Group(const char* aObjectName) const;

    // Device settings.
    QComboBox* UnitsCombo() const { return iCmbUnits; }
    QComboBox* SleepTimeCombo() const { return iCmbSleepTime; }
    QComboBox* DisplayTimeCombo() const { return iCmbDisplayTime; }
    QComboBox* LanguageCombo() const { return iCmbLanguage; }
    cSwitcher* SoundSwitch() const { return iSwSound; }
    cSwitcher* WiFiEnableSwitch() const { return iSwWiFiEnable; }
    cSwitcher* OPCUASwitch() const { return iSwOPCUA; }
    cParameter* BalanceResistorField() const { return iParBalanceResistor; }
    QLabel* VersionLabel() const { return iLblVersion; }
    QLineEdit* SerialField() const { return iEdtSerial; }
    QPushButton* SetupApplyButton() const { return iBtnSetupApply; }

    // Clock.
    QLabel* KeyDateLabel() const { return iLblKeyDate; }
    QLabel* KeyTimeLabel() const { return iLblKeyTime; }
    QLabel* PcDateLabel() const { return iLblPcDate; }
    QLabel* PcTimeLabel() const { return iLblPcTime; }
    QPushButton* SyncButton() const { return iBtnDateTimeSync; }

    // Wi-Fi.
    QLineEdit* SSIDField() const { return iEdtSSID; }
    QLineEdit* PasswordField() const { return iEdtPassword; }
    QLineEdit* IPField() const { return iEdtIP; }
    cParameter* PCPortField() const { return iParPCPort; }
    cSwitcher* WPA2EnterpriseSwitch() const { return iSwWPA2Ent; }
    QLineEdit* UserLoginField() const { return iEdtUserLogin; }
    QLineEdit* UserPasswordField() const { return iEdtUserPassword; }
    QPushButton* ShowPasswordsButton() const { return iBtnShowPasswords; }
    QPushButton* WiFiApplyButton() const { return iBtnWiFiApply; }

    // Names and menu levels.
    QLineEdit* KeyNameField() const { return iEdtKeyName; }
    QLineEdit* OperatorNameField() const { return iEdtOperatorName; }
    QPushButton* KeyNameButton() const { return iBtnKeyName; }
    QLineEdit* LevelTopField(int aIndex) const;
    QLineEdit* LevelBottomField(int aIndex) const;
    cSwitcher* LevelActiveSwitch(int aIndex) const;
    QComboBox* LevelOrderCombo(int aIndex) const;
    // The level's caption as the record page and the level tab show it.
    QLabel* LevelCaptionLabel(int aIndex) const;
    QPushButton* MenuLevelsApplyButton() const { return iBtnApplyMenuLevels; }

public slots:
    // The buttons.
    void iBtnSetupApply_Click();
    void iBtnDateTimeSync_Click();
    void iBtnWiFiApply_Click();
    void iSwWPA2Ent_Click(cSwitcher* aSwitch);
    void iBtnShowPasswords_Click(bool aShown);
    void iBtnKeyName_Click();
    void iBtnApplyMenuLevels_Click();

    // What the key reported.
    void slot_DeviceSettingsRead(const cDeviceSettings& aSettings);
    void slot_ClockRead(const QString& aKeyDate, const QString& aKeyTime, const QString& aPcDate,
                        const QString& aPcTime);
    void slot_WifiSettingsRead(const cWifiSettings& aSettings);
    void slot_KeyNamesRead(const QString& aKeyName, const QString& aOperatorName);
    void slot_MenuLevelRead(int aIndex, const cMenuLevelSetting& aLevel);
    void slot_MenuLevelsRebuilt(const cMenuLevelSettings& aLevels);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    struct LevelRow
    {
        QLineEdit* iTop = nullptr;
        QLineEdit* iBottom = nullptr;
        cSwitcher* iActive = nullptr;
        QComboBox* iOrder = nullptr;
        QLabel* iCaption = nullptr;
    };

    QWidget* BuildKeyTab();
    QWidget* BuildWifiTab();
    QWidget* BuildNamesTab();
    QFrame* AddGroup(QWidget* aTab, const char* aObjectName, const QString& aTitle, QGridLayout*& aGrid);
    QLabel* Caption(QWidget* aParent, const QString& aText);
    QComboBox* Combo(QWidget* aParent, const QStringList& aItems);
    QLineEdit* TextField(QWidget* aParent);
    cSwitcher* Switch(const QString& aTitle, const QString& aComment);
    cSwitcher* TableSwitch();
    QPushButton* Button(QWidget* aParent, const QString& aText, const QString& aToolTip, const QString& aStyle);
    void ApplyWifiEnabling(bool aWPA2Enterprise);
    void Refuse(const QString& aText);

    Services iServices;
    // The window may let the service go before its pages: the clock's show and hide
    // events then find it gone.
    QPointer<cKeyConfiguration> iConfiguration;
    QTabWidget* iTabs = nullptr;

    QComboBox* iCmbUnits = nullptr;
    QComboBox* iCmbSleepTime = nullptr;
    QComboBox* iCmbDisplayTime = nullptr;
    QComboBox* iCmbLanguage = nullptr;
    cSwitcher* iSwSound = nullptr;
    cSwitcher* iSwWiFiEnable = nullptr;
    cSwitcher* iSwOPCUA = nullptr;
    cParameter* iParBalanceResistor = nullptr;
    QLabel* iLblVersion = nullptr;
    QLineEdit* iEdtSerial = nullptr;
    QPushButton* iBtnSetupApply = nullptr;

    QFrame* iFrClock = nullptr;
    QLabel* iLblKeyDate = nullptr;
    QLabel* iLblKeyTime = nullptr;
    QLabel* iLblPcDate = nullptr;
    QLabel* iLblPcTime = nullptr;
    QPushButton* iBtnDateTimeSync = nullptr;

    QFrame* iFrWiFi = nullptr;
    QLineEdit* iEdtSSID = nullptr;
    QLineEdit* iEdtPassword = nullptr;
    QLineEdit* iEdtIP = nullptr;
    cParameter* iParPCPort = nullptr;
    cSwitcher* iSwWPA2Ent = nullptr;
    QLineEdit* iEdtUserLogin = nullptr;
    QLineEdit* iEdtUserPassword = nullptr;
    QPushButton* iBtnShowPasswords = nullptr;
    QPushButton* iBtnWiFiApply = nullptr;

    QLineEdit* iEdtKeyName = nullptr;
    QLineEdit* iEdtOperatorName = nullptr;
    QPushButton* iBtnKeyName = nullptr;
    std::array<LevelRow, LEVEL_COUNT> iLevels;
    QPushButton* iBtnApplyMenuLevels = nullptr;
};
