/*
 * Maps a typed access code to a user level and to the groups of controls that level may use. The
 * digests come from a nested object of settings.json, one member for each entry of iCodes, and
 * Decide tries them in a fixed order. Decide remembers the last text and its decision, because
 * every check runs PBKDF2 over each code until one matches. Load clears that memory so that new
 * digests take effect. Groups, GroupObjectName and LevelName are fixed lookups.
 */
#include "app/cUserLevel.h"

#include <QDebug>

// The five entries include two Metrolog entries; the override code gives the same level with the
// calibration override set. Each entry starts with an invalid digest, which never verifies, until
// Load fills it.
cUserLevel::cUserLevel()
    // The order in which the codes are tried: the first match decides.
    : iCodes{{{SERVICE_CODE, eLevel::Service, false, cAccessCode()},
              {METROLOG_CODE, eLevel::Metrolog, false, cAccessCode()},
              {METROLOG_OVERRIDE_CODE, eLevel::Metrolog, true, cAccessCode()},
              {MASTER_CODE, eLevel::Master, false, cAccessCode()},
              {OPERATOR_CODE, eLevel::Operator, false, cAccessCode()}}}
{
}

cUserLevel::cUserLevel(const QJsonObject& aSettingsJson)
    : cUserLevel()
{
    Load(aSettingsJson);
}

void cUserLevel::Load(const QJsonObject& aSettingsJson)
{
    // Each missing level of the path becomes an empty object, so a settings.json without the
    // section leaves every code invalid.
    const QJsonObject codes = aSettingsJson.value(QLatin1String(SETTINGS_GROUP))
                                  .toObject()
                                  .value(QLatin1String(SECURITY_GROUP))
                                  .toObject()
                                  .value(QLatin1String(ACCESS_CODES))
                                  .toObject();
    for (Code& code : iCodes) {
        // A missing member or one that is not a string gives an empty line, which parses to an
        // invalid code.
        code.iDigest = cAccessCode::Parse(codes.value(QLatin1String(code.iMember)).toString());
        if (!code.iDigest.IsValid())
            qDebug() << "Access code" << code.iMember << "in settings.json is missing or not a valid digest";
    }
    // The remembered decision is dropped, so text that matched the old digests is checked again.
    iHasLast = false;
    iLastCode.clear();
}

int cUserLevel::ValidCodeCount() const
{
    int count = 0;
    for (const Code& code : iCodes)
        count += code.iDigest.IsValid() ? 1 : 0;
    return count;
}

cUserLevel::Decision cUserLevel::Decide(const QString& aAccessCode) const
{
    // The text must match exactly. A cache hit also skips the log line below.
    if (iHasLast && aAccessCode == iLastCode)
        return iLastDecision;

    Decision decision;
    for (const Code& code : iCodes) {
        // The first match wins. If two entries hold digests of the same code, the earlier entry's
        // level is used, so Service comes before Metrolog.
        if (code.iDigest.Verify(aAccessCode)) {
            decision.iLevel = code.iLevel;
            decision.iCalibrationOverride = code.iCalibrationOverride;
            break;
        }
    }
    // Groups follow the final level only; the calibration override adds no group.
    decision.iEnabledGroups = Groups(decision.iLevel);
    decision.iServiceFilesShown = decision.iLevel == eLevel::Service;
    qDebug().noquote() << "User level:" << LevelName(decision.iLevel);

    // A text that matches nothing is remembered too, so typing the same wrong code again costs no
    // derivation.
    iHasLast = true;
    iLastCode = aAccessCode;
    iLastDecision = decision;
    return decision;
}

QVector<cUserLevel::eGroup> cUserLevel::AllGroups()
{
    QVector<eGroup> all;
    // Groups are collected in order of first appearance: Operator's four, then Master's eight
    // others, then Metrolog's six, 18 in all. Viewer and Service contribute none.
    for (eLevel level : {eLevel::Operator, eLevel::Master, eLevel::Metrolog, eLevel::Service})
        for (eGroup group : Groups(level))
            if (!all.contains(group))
                all.append(group);
    return all;
}

QVector<cUserLevel::eGroup> cUserLevel::Groups(eLevel aLevel)
{
    switch (aLevel) {
    case eLevel::Viewer:
    // Service enables no group here; Decide marks it by showing the service files instead.
    case eLevel::Service:
        return {};
    case eLevel::Operator:
        return {eGroup::RecordTextFields, eGroup::NewRecord, eGroup::RecordMemory, eGroup::EraseRecords};
    // Master's list holds all four Operator groups but none of Metrolog's, so the levels are not
    // nested.
    case eLevel::Master:
        return {eGroup::RecordTextFields, eGroup::NewRecord,    eGroup::RecordRanges,      eGroup::RecordMemory,
                eGroup::RecordButtons,    eGroup::TemplateTabs, eGroup::EraseRecords,      eGroup::DatabaseTemplates,
                eGroup::MenuLevels,       eGroup::KeyName,      eGroup::WiFi,              eGroup::Setup};
    case eLevel::Metrolog:
        return {eGroup::Amplifier,    eGroup::Moment,                 eGroup::AngleCorrection,
                eGroup::SettingsHead, eGroup::SettingsCalibrateRight, eGroup::CalibrationFiles};
    }
    // Reached only for a value outside the enumeration.
    return {};
}

QString cUserLevel::GroupObjectName(eGroup aGroup)
{
    switch (aGroup) {
    case eGroup::RecordTextFields:
    case eGroup::NewRecord:
    case eGroup::RecordRanges:
    case eGroup::RecordMemory:
    // These five groups have no single object name, so they get an empty one.
    case eGroup::RecordButtons: return QString();
    case eGroup::TemplateTabs: return QStringLiteral("tabWheelUzel");
    case eGroup::EraseRecords: return QStringLiteral("frEraseRecords");
    case eGroup::DatabaseTemplates: return QStringLiteral("frDatabaseT");
    case eGroup::MenuLevels: return QStringLiteral("frMenuLevels");
    case eGroup::KeyName: return QStringLiteral("frKeyName");
    case eGroup::WiFi: return QStringLiteral("frWiFi");
    case eGroup::Setup: return QStringLiteral("frSetup");
    case eGroup::Amplifier: return QStringLiteral("frAmplifier");
    case eGroup::Moment: return QStringLiteral("frMoment");
    case eGroup::AngleCorrection: return QStringLiteral("frAngleCorrection");
    case eGroup::SettingsHead: return QStringLiteral("frSettingsHead");
    case eGroup::SettingsCalibrateRight: return QStringLiteral("frSettingsCalibrateRight");
    case eGroup::CalibrationFiles: return QStringLiteral("frCalFiles");
    }
    return QString();
}

QString cUserLevel::LevelName(eLevel aLevel)
{
    switch (aLevel) {
    // These names appear in the "User level:" log line written by Decide.
    case eLevel::Viewer: return QStringLiteral("Viewer");
    case eLevel::Operator: return QStringLiteral("Operator");
    case eLevel::Master: return QStringLiteral("Master");
    case eLevel::Metrolog: return QStringLiteral("Metrolog");
    case eLevel::Service: return QStringLiteral("Service");
    }
    return QString();
}
