/*
 * Registers the key's JSON request handlers on a function table, each a lambda that holds a
 * pointer to one cKeyState and reads or changes one of its groups. Reads return a group as it
 * stands; writes go through cKeyState::Merge with the writable list for that group and answer with
 * an empty object or a short echo. A handler that returns std::nullopt sends no answer. The status
 * handler calls cKeyCalibration::Advance on the state before it returns the status group.
 */
#include "keysim/cKeyFunctions.h"

#include "keysim/cJsonFunctionTable.h"
#include "keysim/cKeyCalibration.h"
#include "keysim/cKeyState.h"

#include <QDateTime>

namespace {

using Reply = std::optional<QJsonObject>;

// Members a write may change. Merge also skips any member the group lacks or whose JSON type
// differs, so a write can neither add members nor change their types.
const QStringList KEY_NAME_WRITABLE = {QStringLiteral("KeyName"), QStringLiteral("OperatorName")};
// SerialNo, VersionSW, BalanceResistor and ProductNumberEn are not listed, so the PC can read them
// but never write them.
const QStringList DEVICE_SETTING_WRITABLE = {
    QStringLiteral("Language"), QStringLiteral("Units"), QStringLiteral("WiFiEnable"), QStringLiteral("OPCUAEnable"),
    QStringLiteral("SleepTime"), QStringLiteral("DisplayTime"), QStringLiteral("SoundEffects")};
const QStringList WIFI_SETTINGS_WRITABLE = {
    QStringLiteral("SSID"), QStringLiteral("Password"), QStringLiteral("IP"), QStringLiteral("PCPort"),
    QStringLiteral("UserLogin"), QStringLiteral("UserPassword"), QStringLiteral("WPA2Enterprise")};
const QStringList MENU_LEVEL_WRITABLE = {QStringLiteral("NameTop"), QStringLiteral("NameBottom"),
                                         QStringLiteral("Active"), QStringLiteral("Order")};
// Names must match the calibration group's keys exactly, because Merge looks each one up by name.
const QStringList CALIBRATION_WRITABLE = {
    QStringLiteral("nm"), QStringLiteral("offset"), QStringLiteral("amplify"), QStringLiteral("right"),
    QStringLiteral("left"), QStringLiteral("nm2"), QStringLiteral("right2"), QStringLiteral("left2"),
    QStringLiteral("used"), QStringLiteral("nolR"), QStringLiteral("nolL"), QStringLiteral("gyrocorrection"),
    QStringLiteral("gyrodeviation"), QStringLiteral("anglecorrention"), QStringLiteral("headstandartmm"),
    QStringLiteral("keylengthmm")};

// -1 when Index is missing or not a number, which the range checks below then reject.
int Index(const QJsonObject& aRequest)
{
    return aRequest.value(QStringLiteral("Index")).toInt(-1);
}

// Empty when pagenumber is missing or not a string; otherwise cut to the key's text limit.
QString PageNumber(const QJsonObject& aRequest)
{
    return cKeyState::CutText(aRequest.value(QStringLiteral("pagenumber")).toString());
}

} // namespace

void cKeyFunctions::AddTo(cJsonFunctionTable& aTable, cKeyState& aState)
{
    // The lambdas keep this pointer, so the state must outlive the table.
    cKeyState* state = &aState;

    aTable.Add(QStringLiteral("FE_KeyName_Read"), [state](const QJsonObject&) -> Reply { return state->iKeyName; });
    aTable.Add(QStringLiteral("FE_KeyName_Write"), [state](const QJsonObject& aRequest) -> Reply {
        cKeyState::Merge(state->iKeyName, aRequest, KEY_NAME_WRITABLE);
        return QJsonObject();
    });

    aTable.Add(QStringLiteral("FE_DeviceSetting_Read"),
               [state](const QJsonObject&) -> Reply { return state->iDeviceSetting; });
    aTable.Add(QStringLiteral("FE_DeviceSetting_Write"), [state](const QJsonObject& aRequest) -> Reply {
        cKeyState::Merge(state->iDeviceSetting, aRequest, DEVICE_SETTING_WRITABLE);
        return QJsonObject();
    });

    aTable.Add(QStringLiteral("FE_DateTime_Read"), [state](const QJsonObject&) -> Reply {
        const QDateTime clock = state->Clock();
        // Years from 2000 on go out as two digits (2024 -> 24); SetClock adds 2000 back to any
        // year under 100, so the value round-trips.
        const int year = clock.date().year();
        return QJsonObject{
            {QStringLiteral("Seconds"), clock.time().second()},
            {QStringLiteral("Minutes"), clock.time().minute()},
            {QStringLiteral("Hour"), clock.time().hour()},
            {QStringLiteral("Day"), clock.date().day()},
            {QStringLiteral("Month"), clock.date().month()},
            {QStringLiteral("Year"), year >= 2000 ? year - 2000 : year},
        };
    });
    aTable.Add(QStringLiteral("FE_DateTime_Write"), [state](const QJsonObject& aRequest) -> Reply {
        // A date that does not exist leaves the clock as it was; the call is still answered.
        state->SetClock(aRequest.value(QStringLiteral("Year")).toInt(-1), aRequest.value(QStringLiteral("Month")).toInt(),
                        aRequest.value(QStringLiteral("Day")).toInt(), aRequest.value(QStringLiteral("Hour")).toInt(-1),
                        aRequest.value(QStringLiteral("Minutes")).toInt(-1),
                        aRequest.value(QStringLiteral("Seconds")).toInt(-1));
        // The result of SetClock is not checked. A missing Year, Hour, Minutes or Seconds becomes
        // -1, and a missing Month or Day becomes 0, so SetClock rejects that request too.
        return QJsonObject();
    });

    aTable.Add(QStringLiteral("FE_WiFiSettings_Read"),
               [state](const QJsonObject&) -> Reply { return state->iWiFiSettings; });
    aTable.Add(QStringLiteral("FE_WiFiSettings_Write"), [state](const QJsonObject& aRequest) -> Reply {
        cKeyState::Merge(state->iWiFiSettings, aRequest, WIFI_SETTINGS_WRITABLE);
        return QJsonObject();
    });

    aTable.Add(QStringLiteral("FE_MenuLevel_Read"), [state](const QJsonObject& aRequest) -> Reply {
        const int index = Index(aRequest);
        // Index -1 (missing) or 4 and above fall through to the placeholder answer.
        if (index >= 0 && index < cKeyState::MENU_LEVEL_COUNT)
            return state->iMenuLevels[size_t(index)];
        // No such level: named and inactive, so the PC sees what it asked for.
        return QJsonObject{{QStringLiteral("Index"), index}, {QStringLiteral("Order"), 0}, {QStringLiteral("Active"), 0},
                           {QStringLiteral("NameTop"), QString()}, {QStringLiteral("NameBottom"), QString()}};
    });
    aTable.Add(QStringLiteral("FE_MenuLevel_Write"), [state](const QJsonObject& aRequest) -> Reply {
        const int index = Index(aRequest);
        // An index out of range changes nothing but is still answered with an empty object.
        if (index >= 0 && index < cKeyState::MENU_LEVEL_COUNT)
            cKeyState::Merge(state->iMenuLevels[size_t(index)], aRequest, MENU_LEVEL_WRITABLE);
        return QJsonObject();
    });

    // The product number belongs to the current record; the status answer shows both.
    aTable.Add(QStringLiteral("FE_ProductNumber_Write"), [state](const QJsonObject& aRequest) -> Reply {
        const QString product = cKeyState::CutText(aRequest.value(QStringLiteral("ProductNumber")).toString());
        // Stored in the status group, so FE_ProductNumber_Read and the status answer return it.
        state->iStatus.insert(QStringLiteral("ProductNumber"), product);
        return QJsonObject{{QStringLiteral("pagenumber"), PageNumber(aRequest)},
                           {QStringLiteral("ProductNumber"), product}};
    });
    aTable.Add(QStringLiteral("FE_ProductNumber_Read"), [state](const QJsonObject&) -> Reply {
        return QJsonObject{{QStringLiteral("ProductNumber"), state->iStatus.value(QStringLiteral("ProductNumber"))}};
    });
    aTable.Add(QStringLiteral("FE_PageCurrent_Write"), [state](const QJsonObject& aRequest) -> Reply {
        const QString page = PageNumber(aRequest);
        // cKeyPeer::CurrentRecord prefers this page whenever a record of that name exists.
        state->iStatus.insert(QStringLiteral("RecordNumber"), page);
        return QJsonObject{{QStringLiteral("pagenumber"), page}};
    });

    aTable.Add(QStringLiteral("FE_SettingsCalibrate_Read"),
               [state](const QJsonObject&) -> Reply { return state->iCalibration; });
    aTable.Add(QStringLiteral("FE_SettingsCalibrate_Write"), [state](const QJsonObject& aRequest) -> Reply {
        cKeyState::Merge(state->iCalibration, aRequest, CALIBRATION_WRITABLE);
        // The answer is always RequestTemplates 0, whatever was merged.
        return QJsonObject{{QStringLiteral("RequestTemplates"), 0}};
    });

    aTable.Add(QStringLiteral("FE_JsonNotification_Status"), [state](const QJsonObject&) -> Reply {
        // On the calibration bench every answer carries the next load.
        cKeyCalibration::Advance(*state);
        // Returned after Advance, so the answer already holds whatever Advance changed.
        return state->iStatus;
    });
    // The PC's answer to the key's announcement closes the exchange.
    aTable.Add(QStringLiteral("FE_WiFi_I_Am_Here"), [](const QJsonObject&) -> Reply { return std::nullopt; });
}
