/*
 * Keeps what the key last reported about its own configuration and turns the page's edits into the
 * key's write calls. The constructor registers one handler per read function with cJsonCalls. Each
 * handler replaces the matching state and emits a signal. The write operations check page values
 * against that state (combo indexes, menu order, units) before building requests with
 * cJsonRequests. Names are cut with CutName before a request is built, and an empty request is not
 * sent but reported through namesRefused. A timer drives the clock reads and holds back new reads
 * while one is unanswered.
 */
#include "protocol/cKeyConfiguration.h"

#include "app/cGlobalData.h"
#include "protocol/JsonFunction.h"
#include "protocol/cJsonCalls.h"
#include "protocol/cJsonReply.h"
#include "protocol/cJsonRequests.h"

#include <QDebug>
#include <QStringList>

namespace {

const char MENU_LEVEL_OK[] = "FE_MenuLevel_Read(): OK ";
const char MENU_LEVEL_ERROR[] = "FE_MenuLevel_Read(): ERROR i=";
// Index of the last level: its reply, or one with an index out of range, triggers
// menuLevelsRebuilt.
const int LAST_MENU_LEVEL = cKeyConfiguration::MENU_LEVEL_COUNT - 1;

// A combo box index as sent: one of its aCount items, else the key's own value.
quint16 ComboValue(quint16 aPage, int aCount, quint16 aKey)
{
    // With 3 items, page index 2 is sent as 2, while 65535 (a combo showing nothing) sends the
    // key's own value instead.
    return aPage < aCount ? aPage : aKey;
}

int Switch(quint16 aValue)
{
    // Any non-zero value is sent as 1, so the key only ever gets 0 or 1 for a switch.
    return aValue != 0 ? 1 : 0;
}

} // namespace

cKeyConfiguration::cKeyConfiguration(cGlobalData* aGlobalData, cJsonCalls* aCalls, QObject* aParent)
    : QObject(aParent)
    , iGlobalData(aGlobalData)
    , iCalls(aCalls)
    , iClock([] { return QDateTime::currentDateTime(); })
{
    Q_ASSERT(iGlobalData && iCalls);
    // Registering the metatypes lets these values be passed through queued signal connections and
    // QVariant.
    qRegisterMetaType<cDeviceSettings>();
    qRegisterMetaType<cWifiSettings>();
    qRegisterMetaType<cMenuLevelSetting>();
    qRegisterMetaType<cMenuLevelSettings>();

    // The timer is only configured here; it starts only in StartClockReading.
    iClockTimer.setInterval(CLOCK_PERIOD_MS);
    connect(&iClockTimer, &QTimer::timeout, this, &cKeyConfiguration::slot_iTimerGetTime);

    using namespace JsonFunction;
    iCalls->AddHandler(FE_DeviceSetting_Read, this, [this](const cJsonReply& r) { HandleDeviceSettings(r); });
    iCalls->AddHandler(FE_DateTime_Read, this, [this](const cJsonReply& r) { HandleDateTime(r); });
    iCalls->AddHandler(FE_WiFiSettings_Read, this, [this](const cJsonReply& r) { HandleWifiSettings(r); });
    iCalls->AddHandler(FE_KeyName_Read, this, [this](const cJsonReply& r) { HandleKeyName(r); });
    iCalls->AddHandler(FE_MenuLevel_Read, this, [this](const cJsonReply& r) { HandleMenuLevel(r); });
}

bool cKeyConfiguration::Send(const QByteArray& aRequest)
{
    return iCalls->SendJsonRequest(aRequest);
}

QString cKeyConfiguration::CutName(const QString& aText, int aLimit)
{
    int end = 0;
    // Counts code points, not QChars: "a😀b" with aLimit 2 ends at index 3 and gives "a😀". An empty
    // text or an aLimit of 0 or less gives an empty string.
    for (int count = 0; count < aLimit && end < aText.size(); ++count) {
        // A lone or reversed surrogate counts as one character, so the loop always advances and
        // ends.
        const bool pair = aText.at(end).isHighSurrogate() && end + 1 < aText.size() && aText.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return aText.left(end);
}

// --- device settings ---------------------------------------------------------------

bool cKeyConfiguration::ApplyDeviceSettings(const cDeviceSettings& aPage)
{
    const cDeviceSettings& key = iDeviceSettings;
    // Each combo value is checked against its own item list, so one out-of-range combo does not
    // change the others.
    const quint16 language = ComboValue(aPage.iLanguage, cDeviceSettings::LanguageItems().size(), key.iLanguage);
    const quint16 units = ComboValue(aPage.iUnits, cDeviceSettings::UnitsItems().size(), key.iUnits);
    const quint16 sleepTime = ComboValue(aPage.iSleepTime, cDeviceSettings::SleepTimeItems().size(), key.iSleepTime);
    const quint16 displayTime =
        ComboValue(aPage.iDisplayTime, cDeviceSettings::DisplayTimeItems().size(), key.iDisplayTime);

    // The write goes out before any reboot, so the key stores the new units before it restarts.
    if (!Send(cJsonRequests::DeviceSettingWrite(language, units, Switch(aPage.iWiFiEnable),
                                                Switch(aPage.iOPCUAEnable), sleepTime, displayTime,
                                                Switch(aPage.iSoundEffects))))
        return false;
    // The key takes a new unit only after it has restarted.
    if (units != key.iUnits)
        Send(cJsonRequests::RebootWrite(UNITS_CHANGE_RESET));
    // The reboot's send result is not checked; true means only that the settings write went out.
    return true;
}

void cKeyConfiguration::HandleDeviceSettings(const cJsonReply& aReply)
{
    iDeviceSettings = cDeviceSettings::FromReply(aReply.object);
    // The firmware version is stored before the signal, so slots reading keyFirmwareVersion see
    // the new value.
    iGlobalData->keyFirmwareVersion = iDeviceSettings.iVersionSW;
    emit deviceSettingsRead(iDeviceSettings);
}

// --- clock -------------------------------------------------------------------------

bool cKeyConfiguration::SyncDateTime()
{
    return Send(cKeyClock::FromPc(iClock()).WriteRequest());
}

void cKeyConfiguration::StartClockReading()
{
    // Clearing the flag lets the first read go out at once, even if a read from an earlier showing
    // was never answered.
    iClockReadWaiting = false;
    slot_iTimerGetTime();
    iClockTimer.start();
}

void cKeyConfiguration::StopClockReading()
{
    iClockTimer.stop();
}

void cKeyConfiguration::slot_iTimerGetTime()
{
    // One read at a time: a key that answers slowly must not find a pile of reads in its
    // queue. A read that got no answer at all is sent again after a few periods.
    if (iClockReadWaiting && ++iClockPeriodsWaiting < CLOCK_STALE_PERIODS)
        return;
    // A failed send leaves nothing waiting, so the next tick tries again rather than waiting out
    // the stale periods.
    iClockReadWaiting = Send(cJsonRequests::DateTimeRead());
    iClockPeriodsWaiting = 0;
}

void cKeyConfiguration::HandleDateTime(const cJsonReply& aReply)
{
    // Any reply clears the wait, whichever read it answers.
    iClockReadWaiting = false;
    const cKeyClock key = cKeyClock::FromReply(aReply.object);
    // The PC time is taken when the reply arrives, so both clocks are shown as of the same moment.
    const cKeyClock pc = cKeyClock::FromPc(iClock());
    emit clockRead(key.DateText(), key.TimeText(), pc.DateText(), pc.TimeText());
}

// --- Wi-Fi -------------------------------------------------------------------------

bool cKeyConfiguration::ApplyWifiSettings(const cWifiSettings& aPage)
{
    return Send(aPage.WriteRequest());
}

void cKeyConfiguration::HandleWifiSettings(const cJsonReply& aReply)
{
    iWifiSettings = cWifiSettings::FromReply(aReply.object);
    emit wifiSettingsRead(iWifiSettings);
}

// --- names -------------------------------------------------------------------------

cKeyConfiguration::KeyNames cKeyConfiguration::WriteKeyName(const QString& aKeyName, const QString& aOperatorName)
{
    KeyNames names;
    // Both names are cut before the request is built, so the length check applies to the text
    // actually sent.
    names.iKeyName = CutName(aKeyName);
    names.iOperatorName = CutName(aOperatorName);
    const QByteArray request = cJsonRequests::KeyNameWrite(names.iKeyName, names.iOperatorName);
    // An empty request means cJsonRequests refused it; nothing is sent or read back, and the cut
    // names are still returned.
    if (request.isEmpty()) {
        emit namesRefused(tr("Warning! The key name and operator name are too long for the key and were not "
                             "written. Shorten them and apply again."));
        return names;
    }
    Send(request);
    // Reading back refreshes the fields with what the key actually stored.
    ReadKeyNames();
    return names;
}

bool cKeyConfiguration::ReadKeyNames()
{
    return Send(cJsonRequests::KeyNameRead());
}

void cKeyConfiguration::HandleKeyName(const cJsonReply& aReply)
{
    // The Wi-Fi key selector follows the name through the supervisor.
    iNames.iKeyName = aReply.object.value(QLatin1String("KeyName")).toString();
    iNames.iOperatorName = aReply.object.value(QLatin1String("OperatorName")).toString();
    emit keyNamesRead(iNames.iKeyName, iNames.iOperatorName);
}

// --- menu levels -------------------------------------------------------------------

cMenuLevelSettings cKeyConfiguration::WriteMenuLevels(const cMenuLevelSettings& aPage)
{
    // A copy is changed, so the page's values stay as they were and the caller gets the values
    // actually sent.
    cMenuLevelSettings sent = aPage;
    QStringList refused;
    for (int index = 0; index < MENU_LEVEL_COUNT; ++index) {
        cMenuLevelSetting& level = sent[size_t(index)];
        level.iNameTop = CutName(level.iNameTop);
        level.iNameBottom = CutName(level.iNameBottom);
        // An invalid combo index sends the key's last reported order for the same level.
        if (!cMenuLevelSetting::IsOrderItem(level.iOrder))
            level.iOrder = iMenuLevels[size_t(index)].iOrder;
        const QByteArray request =
            cJsonRequests::MenuLevelWrite(level.iNameTop, level.iNameBottom, level.iActive ? 1 : 0, level.iOrder, index);
        // A refused level is listed by its 1-based number; the levels after it are still sent. If
        // levels 2 and 4 are too long, levels 1 and 3 are written and the message names "2, 4".
        if (request.isEmpty())
            refused << QString::number(index + 1);
        else
            Send(request);
    }
    if (!refused.isEmpty()) {
        emit namesRefused(tr("Warning! The names of menu level %1 are too long for the key and were not written. "
                             "Shorten them and apply again.")
                              .arg(refused.join(QLatin1String(", "))));
        return sent;
    }
    // Read back only when every level was sent, so refused names stay in the page's fields.
    ReadMenuLevels();
    return sent;
}

bool cKeyConfiguration::ReadMenuLevels()
{
    bool sent = true;
    // Send is called before the && test, so every level is requested even after a failed send; the
    // result is false if any send failed.
    for (int index = 0; index < MENU_LEVEL_COUNT; ++index)
        sent = Send(cJsonRequests::MenuLevelRead(index)) && sent;
    return sent;
}

void cKeyConfiguration::HandleMenuLevel(const cJsonReply& aReply)
{
    // A reply without Index reads as 0 and so updates the first level.
    const int index = aReply.object.value(QLatin1String("Index")).toInt();
    if (index >= 0 && index < MENU_LEVEL_COUNT) {
        iMenuLevels[size_t(index)] = cMenuLevelSetting::FromReply(aReply.object);
        qDebug().noquote() << QLatin1String(MENU_LEVEL_OK) + QString::number(index);
        emit menuLevelRead(index, iMenuLevels[size_t(index)]);
        // Levels before the last only update their own fields; the captions are rebuilt once,
        // after the last level.
        if (index != LAST_MENU_LEVEL)
            return;
    } else {
        // A level the key does not have: its names are not taken for any level, but the
        // captions are built again as after the last level.
        qDebug().noquote() << QLatin1String(MENU_LEVEL_ERROR) + QString::number(index);
    }
    emit menuLevelsRebuilt(iMenuLevels);
}

// --- product number ----------------------------------------------------------------

bool cKeyConfiguration::WriteProductNumber(const QString& aProductNumber, const QString& aPageNumber)
{
    // The number is kept even when the send fails.
    iProductNumber = aProductNumber;
    return Send(cJsonRequests::ProductNumberWrite(aProductNumber, aPageNumber));
}
