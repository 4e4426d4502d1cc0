/*
 * Holds the simulated key's settings and status as JSON groups, together with the rules for
 * changing them. ResetToDefaults fills every group. Merge applies a PC write to one group, and
 * SetStatus changes one status member by its name or alias, checked against a table of kinds and
 * ranges. CutText bounds any stored string by its UTF-8 size. The clock is kept as an offset in
 * seconds from the host's time, so it keeps running after it is set.
 */
#include "keysim/cKeyState.h"

#include <QHash>
#include <QJsonValue>

namespace {

// One settable status member: iMember is its key in iStatus, iAlias a second accepted name, and
// iKind decides how the value text is parsed.
struct StatusMemberInfo
{
    const char* iMember;
    const char* iAlias;
    enum { Whole, Number, Text } iKind;
    qint64 iMaximum;     // whole numbers: 0 to this
};

// All the members listed here can be set by either name; other status keys cannot be set through
// SetStatus.
const StatusMemberInfo STATUS_MEMBERS[] = {
    {"StateMachine", "state", StatusMemberInfo::Whole, 255},
    {"WifiBattery", "battery", StatusMemberInfo::Whole, 255},
    {"WifiRSSI", "rssi", StatusMemberInfo::Whole, 255},
    {"MeasureRotationStatus", "rotation", StatusMemberInfo::Whole, 255},
    {"CurrentADC", "adc", StatusMemberInfo::Whole, 65535},
    {"CurrentMoment", "moment", StatusMemberInfo::Number, 0},
    {"ProductNumber", "product", StatusMemberInfo::Text, 0},
    {"RecordNumber", "record", StatusMemberInfo::Text, 0},
    {"QRenable", "qr", StatusMemberInfo::Whole, 255},
};

// Matches the member name or the alias exactly; null when neither matches.
const StatusMemberInfo* FindStatusMember(const QString& aName)
{
    for (const StatusMemberInfo& info : STATUS_MEMBERS) {
        if (aName == QLatin1String(info.iMember) || aName == QLatin1String(info.iAlias))
            return &info;
    }
    return nullptr;
}

} // namespace

cKeyState::cKeyState()
{
    ResetToDefaults();
}

void cKeyState::ResetToDefaults()
{
    iKeyName = QJsonObject{
        {QStringLiteral("KeyName"), QStringLiteral("keysim")},
        {QStringLiteral("OperatorName"), QStringLiteral("Operator")},
    };
    // Combo indices: SleepTime 3 is 10 min, DisplayTime 3 is 1 min, Language 1 English,
    // Units 0 N·m. A firmware of 123 lies inside the range that offers calibration.
    iDeviceSetting = QJsonObject{
        {QStringLiteral("BalanceResistor"), 12},
        {QStringLiteral("ProductNumberEn"), 0},
        {QStringLiteral("SoundEffects"), 1},
        {QStringLiteral("DisplayTime"), 3},
        {QStringLiteral("SleepTime"), 3},
        {QStringLiteral("SerialNo"), QStringLiteral("KS000001")},
        {QStringLiteral("VersionSW"), 123},
        {QStringLiteral("OPCUAEnable"), 0},
        {QStringLiteral("WiFiEnable"), 1},
        {QStringLiteral("Units"), 0},
        {QStringLiteral("Language"), 1},
    };
    iWiFiSettings = QJsonObject{
        {QStringLiteral("WPA2Enterprise"), 0},
        {QStringLiteral("UserPassword"), QString()},
        {QStringLiteral("UserLogin"), QString()},
        {QStringLiteral("PCPort"), 32500},
        {QStringLiteral("IP"), QStringLiteral("192.168.0.100")},
        {QStringLiteral("Password"), QStringLiteral("keysim-wifi")},
        {QStringLiteral("SSID"), QStringLiteral("keysim")},
    };
    // A 250 N·m wrench with a valid three-point calibration: zeros at mid-scale, the right
    // readings above, the left below, the extra point under the nominal moment.
    iCalibration = QJsonObject{
        {QStringLiteral("keylengthmm"), 400.0},
        {QStringLiteral("headstandartmm"), 50.0},
        {QStringLiteral("anglecorrention"), 10},
        {QStringLiteral("gyrodeviation"), 0.5},
        {QStringLiteral("gyrocorrection"), 0},
        {QStringLiteral("nolL"), 32760},
        {QStringLiteral("nolR"), 32768},
        {QStringLiteral("used"), 0},
        {QStringLiteral("left2"), 19000},
        {QStringLiteral("right2"), 46000},
        {QStringLiteral("nm2"), 125.0},
        {QStringLiteral("left"), 5000},
        {QStringLiteral("right"), 60000},
        {QStringLiteral("amplify"), 128},
        {QStringLiteral("offset"), 2048},
        {QStringLiteral("nm"), 250.0},
    };
    // Ready to measure, clockwise, a full battery and a good Wi-Fi signal.
    iStatus = QJsonObject{
        {QStringLiteral("CurrentADC"), 32768},
        {QStringLiteral("CurrentMoment"), 0.0},
        {QStringLiteral("ProductNumber"), QString()},
        {QStringLiteral("RecordNumber"), QString()},
        {QStringLiteral("QRenable"), 0},
        {QStringLiteral("StateMachine"), 1},
        {QStringLiteral("WifiBattery"), 5},
        {QStringLiteral("WifiRSSI"), 3},
        {QStringLiteral("MeasureRotationStatus"), 1},
    };
    // Index is 0-based while Order starts at 1.
    const char* const levelNames[MENU_LEVEL_COUNT] = {"Workshop", "Line", "Station", "Joint"};
    for (int i = 0; i < MENU_LEVEL_COUNT; ++i) {
        iMenuLevels[i] = QJsonObject{
            {QStringLiteral("Index"), i},
            {QStringLiteral("Order"), i + 1},
            {QStringLiteral("Active"), DefaultLevelActive(i) ? 1 : 0},
            {QStringLiteral("NameTop"), QString::fromLatin1(levelNames[i])},
            {QStringLiteral("NameBottom"), QStringLiteral("No.")},
        };
    }
    // An offset of 0 makes Clock the host's time.
    iClockOffsetSeconds = 0;
    iLiveCalibrationStep = -1;
}

void cKeyState::Merge(QJsonObject& aGroup, const QJsonObject& aRequest, const QStringList& aWritable)
{
    for (const QString& name : aWritable) {
        const QJsonValue value = aRequest.value(name);
        const auto current = aGroup.constFind(name);
        // A member missing from the request has type Undefined and never matches, so it is left
        // alone. The same goes for "SleepTime":"5" sent as a string against the stored number 3.
        if (current == aGroup.constEnd() || value.type() != current->type())
            continue;
        aGroup.insert(name, value.isString() ? QJsonValue(CutText(value.toString())) : value);
    }
}

QString cKeyState::CutText(const QString& aText)
{
    QString text = aText;
    // Removes one UTF-16 unit at a time until the UTF-8 form fits in TEXT_LIMIT bytes.
    while (text.toUtf8().size() > TEXT_LIMIT) {
        text.chop(1);
        // A high surrogate left last is dropped too, so no half character is kept.
        if (!text.isEmpty() && text.at(text.size() - 1).isHighSurrogate())
            text.chop(1);
    }
    return text;
}

QString cKeyState::StatusMember(const QString& aName)
{
    const StatusMemberInfo* info = FindStatusMember(aName);
    // The canonical member name for a name or alias; empty when neither is known.
    return info ? QString::fromLatin1(info->iMember) : QString();
}

bool cKeyState::SetStatus(const QString& aName, const QString& aValue)
{
    const StatusMemberInfo* info = FindStatusMember(aName);
    if (!info)
        return false;
    const QString member = QString::fromLatin1(info->iMember);
    bool ok = false;
    switch (info->iKind) {
    case StatusMemberInfo::Whole: {
        const qint64 value = aValue.toLongLong(&ok);
        // Values like "3.5", "-1" or "300" for a member with a maximum of 255 are rejected and
        // leave the status unchanged.
        if (!ok || value < 0 || value > info->iMaximum)
            return false;
        iStatus.insert(member, QJsonValue(value));
        return true;
    }
    case StatusMemberInfo::Number: {
        const double value = aValue.toDouble(&ok);
        // NaN and infinity are refused because JSON cannot hold them.
        if (!ok || !qIsFinite(value))
            return false;
        iStatus.insert(member, value);
        return true;
    }
    case StatusMemberInfo::Text:
        iStatus.insert(member, CutText(aValue));
        return true;
    }
    return false;
}

QDateTime cKeyState::Clock() const
{
    return QDateTime::currentDateTime().addSecs(iClockOffsetSeconds);
}

bool cKeyState::SetClock(int aYear, int aMonth, int aDay, int aHour, int aMinute, int aSecond)
{
    // -1 is what FE_DateTime_Write passes for a missing Year.
    if (aYear < 0)
        return false;
    // Years under 100 are read as 2000 and after (24 -> 2024); 100 and up are taken as given.
    const QDate date(aYear < 100 ? 2000 + aYear : aYear, aMonth, aDay);
    const QTime time(aHour, aMinute, aSecond);
    if (!date.isValid() || !time.isValid())
        return false;
    // Setting a time one hour ahead of the host stores 3600; Clock adds this to the host's current
    // time.
    iClockOffsetSeconds = QDateTime::currentDateTime().secsTo(QDateTime(date, time));
    return true;
}
