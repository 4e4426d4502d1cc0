#pragma once

#include "app/cAccessCode.h"

#include <QJsonObject>
#include <QString>
#include <QVector>

#include <array>

// The user level: which groups of the settings pages a user may change, decided from the
// access code typed into the message field each time the settings screen is entered.
// The codes are kept in settings.json as salted digests (cAccessCode), never as text:
//
//     "Settings": { "Security": { "AccessCodes": {
//         "Service": "...", "Metrolog": "...", "MetrologOverride": "...", "Master": "...", "Operator": "..." } } }
//
// The typed text is compared whole and with its letter case against the codes in the
// order Service, Metrolog, MetrologOverride, Master, Operator; the first match decides.
// MetrologOverride gives the Metrolog level and, in addition, lets calibration values
// that fail their checks be written. A missing or malformed code matches nothing; no
// match (and an empty text) is the Viewer level.
//
// This class only decides; the window locks every group of AllGroups(), then unlocks
// the groups of the decision and shows the service file tools when it says so.
class cUserLevel
{
public:
    enum class eLevel { Viewer, Operator, Master, Metrolog, Service };

    // The groups a level unlocks. Those with an object name in the window say so in
    // GroupObjectName(); the others are sets of controls the window knows.
    enum class eGroup {
        RecordTextFields,       // the record's text fields on the main screen
        NewRecord,              // the new-record group
        RecordRanges,           // the record's moment and angle ranges
        RecordMemory,           // the record memory group
        RecordButtons,          // create, edit and delete record
        TemplateTabs,           // tabWheelUzel
        EraseRecords,           // frEraseRecords
        DatabaseTemplates,      // frDatabaseT
        MenuLevels,             // frMenuLevels
        KeyName,                // frKeyName
        WiFi,                   // frWiFi
        Setup,                  // frSetup
        Amplifier,              // frAmplifier
        Moment,                 // frMoment
        AngleCorrection,        // frAngleCorrection
        SettingsHead,           // frSettingsHead
        SettingsCalibrateRight, // frSettingsCalibrateRight
        CalibrationFiles,       // frCalFiles
    };

    // Where the codes are in settings.json.
    static constexpr const char* SETTINGS_GROUP = "Settings";
    static constexpr const char* SECURITY_GROUP = "Security";
    static constexpr const char* ACCESS_CODES = "AccessCodes";
    static constexpr const char* SERVICE_CODE = "Service";
    static constexpr const char* METROLOG_CODE = "Metrolog";
    static constexpr const char* METROLOG_OVERRIDE_CODE = "MetrologOverride";
    static constexpr const char* MASTER_CODE = "Master";
    static constexpr const char* OPERATOR_CODE = "Operator";

    // The service file tools on the About page, shown (not enabled) for the Service level.
    static constexpr const char* SERVICE_FILES_OBJECT = "frFiles";

    struct Decision
    {
        eLevel iLevel = eLevel::Viewer;
        // Calibration values that fail their checks may be written anyway.
        bool iCalibrationOverride = false;
        QVector<eGroup> iEnabledGroups;
        bool iServiceFilesShown = false;
    };

    // Without codes: every text gives the Viewer level.
    cUserLevel();
    explicit cUserLevel(const QJsonObject& aSettingsJson);

    // Takes the codes from settings.json (as loaded); logs every code that is missing or
    // not a valid digest.
    void Load(const QJsonObject& aSettingsJson);
    // How many of the five codes are usable.
    int ValidCodeCount() const;

    // ApplyUserLevel's decision for the text of the message field. The last decision is
    // remembered, so asking again for the same text costs nothing.
    Decision Decide(const QString& aAccessCode) const;
    eLevel Level(const QString& aAccessCode) const { return Decide(aAccessCode).iLevel; }
    bool IsCalibrationOverride(const QString& aAccessCode) const { return Decide(aAccessCode).iCalibrationOverride; }

    // Every group of the level table: what is locked before a level is applied.
    static QVector<eGroup> AllGroups();
    static QVector<eGroup> Groups(eLevel aLevel);
    // The window's object name of a group; empty for the record groups of the main screen.
    static QString GroupObjectName(eGroup aGroup);
    static QString LevelName(eLevel aLevel);

private:
    struct Code
    {
        const char* iMember;
        eLevel iLevel;
        bool iCalibrationOverride;
        cAccessCode iDigest;
    };
    static constexpr int CODE_COUNT = 5;

    std::array<Code, CODE_COUNT> iCodes;
    mutable bool iHasLast = false;
    mutable QString iLastCode;
    mutable Decision iLastDecision;
};
