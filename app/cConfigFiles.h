#pragma once

#include "app/cStoredSettings.h"

#include <QDataStream>
#include <QJsonObject>
#include <QString>

// The configuration files in the settings folder beside the executable: settings.json
// and versions.json (JSON objects) and settings.ini (a data stream of three values).
class cConfigFiles
{
public:
    static constexpr const char* SETTINGS_INI = "settings.ini";
    static constexpr const char* SETTINGS_JSON = "settings.json";
    static constexpr const char* VERSIONS_JSON = "versions.json";

    // settings.ini is written with the stream format of Qt 5.15 (big-endian, double
    // precision); files written by earlier Qt 5 builds have the same layout.
    static constexpr QDataStream::Version SETTINGS_INI_STREAM_VERSION = QDataStream::Qt_5_15;

    // Replaces aTarget with the JSON object in aPath. A missing, unreadable or malformed
    // file, or one that holds no object, leaves aTarget empty and logs
    // "JSON file <path> has errors!"; a good file logs "JSON file <path>".
    static void LoadJsonFile(const QString& aPath, QJsonObject& aTarget);

    // Reads the three values of settings.ini. Returns false, leaving aTarget unchanged,
    // when the file cannot be opened or is cut short or corrupt.
    static bool ReadSettingsIni(const QString& aPath, cStoredSettings& aTarget);
    // Writes (truncating) the three values. Returns false when the file cannot be
    // opened for writing or the write fails.
    static bool WriteSettingsIni(const QString& aPath, const cStoredSettings& aSource);
};
