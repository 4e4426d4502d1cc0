#pragma once

#include "protocol/cDeviceSettings.h"
#include "protocol/cKeyClock.h"
#include "protocol/cMenuLevelSetting.h"
#include "protocol/cWifiSettings.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class cGlobalData;
class cJsonCalls;
struct cJsonReply;

// The key's own configuration, without the page: device settings, clock, Wi-Fi
// credentials, key and operator names, the four menu levels and the product number of
// the current record. The key's read replies update the state below and are announced
// by the signals; the page shows them and hands the user's edits to the write
// operations, which send the key's write calls.
//
// The device settings reply also sets cGlobalData::keyFirmwareVersion, which the
// version gate reads. Everything runs on the GUI thread.
class cKeyConfiguration : public QObject
{
    Q_OBJECT
public:
    // Names are cut to this many characters before they are sent.
    static constexpr int NAME_LIMIT = 50;
    static constexpr int MENU_LEVEL_COUNT = cMenuLevelSetting::COUNT;
    // FE_Reboot_Write's WithResetToDefault after the units were changed.
    static constexpr int UNITS_CHANGE_RESET = 2;
    // The key's clock is read this often while the clock group is shown.
    static constexpr int CLOCK_PERIOD_MS = 1000;
    // A clock read still unanswered after this many periods is sent again.
    static constexpr int CLOCK_STALE_PERIODS = 5;

    using ClockFunction = std::function<QDateTime()>;

    struct KeyNames
    {
        QString iKeyName;
        QString iOperatorName;
    };

    // Registers the handlers of FE_DeviceSetting_Read, FE_DateTime_Read,
    // FE_WiFiSettings_Read, FE_KeyName_Read and FE_MenuLevel_Read with aCalls. Both
    // pointers must outlive this object.
    cKeyConfiguration(cGlobalData* aGlobalData, cJsonCalls* aCalls, QObject* aParent = nullptr);

    // The PC clock shown beside the key's and sent to it; the local time by default.
    void SetClock(ClockFunction aClock) { iClock = std::move(aClock); }

    // What the key last reported.
    const cDeviceSettings& DeviceSettings() const { return iDeviceSettings; }
    const cWifiSettings& WifiSettings() const { return iWifiSettings; }
    const KeyNames& Names() const { return iNames; }
    const cMenuLevelSettings& MenuLevels() const { return iMenuLevels; }
    // The product number last written for the current record.
    QString ProductNumber() const { return iProductNumber; }

    // The apply button of the device settings: sends FE_DeviceSetting_Write and, when the
    // units differ from those the key last reported, FE_Reboot_Write with
    // WithResetToDefault 2. A combo value that is not one of its items (a combo showing
    // nothing) sends back the key's own value. False when the write was not sent; then
    // no reboot is sent either.
    bool ApplyDeviceSettings(const cDeviceSettings& aPage);

    // Sets the key's clock to the PC's (FE_DateTime_Write, two-digit year).
    bool SyncDateTime();
    // The clock group is shown / hidden: the key's clock is read at once and then every
    // CLOCK_PERIOD_MS until StopClockReading(); at most one read waits for its reply.
    void StartClockReading();
    void StopClockReading();
    bool IsClockReading() const { return iClockTimer.isActive(); }

    // The Wi-Fi apply button: FE_WiFiSettings_Write from the page's values.
    bool ApplyWifiSettings(const cWifiSettings& aPage);

    // The key-name button: both names cut to NAME_LIMIT characters, FE_KeyName_Write,
    // then FE_KeyName_Read. Returns the cut names, which the page puts in its fields.
    // Names whose request the key cannot take (its request buffer) are not sent and not
    // read back, so the fields keep them: namesRefused tells the user.
    KeyNames WriteKeyName(const QString& aKeyName, const QString& aOperatorName);

    // The menu-level apply button: for Index 0..3 both names cut and FE_MenuLevel_Write
    // sent, then FE_MenuLevel_Read for Index 0..3. An Order that is not one of the
    // combo's items sends back the key's own value. Returns the levels as sent. A level
    // whose request is too long for the key is not sent; then nothing is read back and
    // namesRefused names the levels.
    cMenuLevelSettings WriteMenuLevels(const cMenuLevelSettings& aPage);

    // The product-number OK button: kept, and FE_ProductNumber_Write sent for the record
    // named aPageNumber.
    bool WriteProductNumber(const QString& aProductNumber, const QString& aPageNumber);

    // FE_KeyName_Read; FE_MenuLevel_Read for Index 0..3 (the settings screen opens).
    bool ReadKeyNames();
    bool ReadMenuLevels();

    // aText cut to its first aLimit characters (Unicode code points: a surrogate pair is
    // one character and is never split; a combining mark counts as a character of its
    // own, so a name can never grow past aLimit of them).
    static QString CutName(const QString& aText, int aLimit = NAME_LIMIT);

    // The dispatcher's handlers, also callable directly.
    void HandleDeviceSettings(const cJsonReply& aReply);
    void HandleDateTime(const cJsonReply& aReply);
    void HandleWifiSettings(const cJsonReply& aReply);
    void HandleKeyName(const cJsonReply& aReply);
    void HandleMenuLevel(const cJsonReply& aReply);

signals:
    void deviceSettingsRead(const cDeviceSettings& aSettings);
    // The key's clock beside the PC's, as the four labels show them.
    void clockRead(const QString& aKeyDate, const QString& aKeyTime, const QString& aPcDate, const QString& aPcTime);
    // The page fills its fields and enables them as cWifiSettings::Enabling() says.
    void wifiSettingsRead(const cWifiSettings& aSettings);
    void keyNamesRead(const QString& aKeyName, const QString& aOperatorName);
    // One level's fields (aIndex 0..3).
    void menuLevelRead(int aIndex, const cMenuLevelSetting& aLevel);
    // After level 3 (or a reply for a level that does not exist): the record page's level
    // captions and the texts of level tabs 0..3 take the levels' captions, and the
    // results header is built again from these levels.
    void menuLevelsRebuilt(const cMenuLevelSettings& aLevels);
    // Names were too long for the key's request and were not written: the message to show.
    void namesRefused(const QString& aMessage);

public slots:
    // One read of the key's clock (FE_DateTime_Read).
    void slot_iTimerGetTime();

private:
    bool Send(const QByteArray& aRequest);

    cGlobalData* iGlobalData;
    cJsonCalls* iCalls;
    ClockFunction iClock;
    QTimer iClockTimer;
    int iClockPeriodsWaiting = 0;   // periods since the unanswered clock read went out
    bool iClockReadWaiting = false;

    cDeviceSettings iDeviceSettings;
    cWifiSettings iWifiSettings;
    KeyNames iNames;
    cMenuLevelSettings iMenuLevels;
    QString iProductNumber;
};
