#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <array>

// What the simulated key knows about itself: its names, device and Wi-Fi settings, the
// four menu levels, the calibration record, its clock and its status. Each group is kept
// as the JSON members its read function answers with, so a read reply is the group and a
// write merges the request's members into it.
class cKeyState
{
public:
    static constexpr int MENU_LEVEL_COUNT = 4;
    // The key keeps a text value in a fixed field; longer texts are cut (at a character
    // boundary) so that every reply still fits in one packet.
    static constexpr int TEXT_LIMIT = 64;

    cKeyState();
    void ResetToDefaults();
    // Whether the key uses menu level aLevel (0-3) after a reset: the first three, not
    // the assembly-unit level.
    static bool DefaultLevelActive(int aLevel) { return aLevel >= 0 && aLevel < MENU_LEVEL_COUNT - 1; }

    // Copies the members named in aWritable from aRequest into aGroup, each only when
    // aGroup already has it with the same JSON type; texts are cut to TEXT_LIMIT bytes.
    static void Merge(QJsonObject& aGroup, const QJsonObject& aRequest, const QStringList& aWritable);
    static QString CutText(const QString& aText);

    // Sets one member of the status by its name or a short alias (state, battery, rssi,
    // rotation, moment, adc, product, record, qr). Numbers must be whole and within the
    // member's width, except the moment; false (and nothing changed) otherwise.
    bool SetStatus(const QString& aName, const QString& aValue);
    // The member a name or an alias stands for; empty when there is none.
    static QString StatusMember(const QString& aName);

    // The key's clock runs beside the PC's with the offset the last clock write set.
    QDateTime Clock() const;
    // Year as the key keeps it (two digits for 2000 and later). Returns false and keeps
    // the clock for a date or time that does not exist.
    bool SetClock(int aYear, int aMonth, int aDay, int aHour, int aMinute, int aSecond);

    QJsonObject iKeyName;          // OperatorName, KeyName
    QJsonObject iDeviceSetting;    // the device settings with VersionSW and SerialNo
    QJsonObject iWiFiSettings;
    QJsonObject iCalibration;      // the calibration record
    QJsonObject iStatus;           // the answer to a status poll
    std::array<QJsonObject, MENU_LEVEL_COUNT> iMenuLevels;
    qint64 iClockOffsetSeconds = 0;
    // The step of the calibration bench's load cycle while the key is in its calibration
    // state (cKeyCalibration); -1 outside it.
    int iLiveCalibrationStep = -1;
};
