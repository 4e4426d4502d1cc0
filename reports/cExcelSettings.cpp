/*
 * Builds the Excel export settings from a parsed settings.json object and gives the template's
 * path. FromSettings walks "Settings" → "Excel" and keeps the struct defaults where a number is
 * absent or of the wrong type. It turns each "Columns" entry into its sources, target and optional
 * symbol, and takes the number separator from cNumberText.
 */
#include "reports/cExcelSettings.h"

#include "app/cAppDirectory.h"

#include <QJsonArray>

cExcelSettings cExcelSettings::FromSettings(const QJsonObject& aSettingsJson)
{
    const QJsonObject excel =
        aSettingsJson.value(QLatin1String(SETTINGS_KEY)).toObject().value(QLatin1String(EXCEL_KEY)).toObject();
    cExcelSettings settings;
    settings.iEnable = excel.value(QLatin1String(ENABLE_KEY)).toBool(false);
    settings.iTemplateName = excel.value(QLatin1String(TEMPLATE_KEY)).toString();
    settings.iSheetNumber = excel.value(QLatin1String(SHEET_KEY)).toInt(settings.iSheetNumber);
    settings.iRowStart = excel.value(QLatin1String(ROW_START_KEY)).toInt(settings.iRowStart);
    const QJsonArray columns = excel.value(QLatin1String(COLUMNS_KEY)).toArray();
    for (const QJsonValue& value : columns) {
        const QJsonObject object = value.toObject();
        Column column;
        // A string source is a column name and a number a column number. Anything else is still
        // appended but marked invalid, so the sources keep the positions they have in "src".
        for (const QJsonValue& value : object.value(QLatin1String(SOURCES_KEY)).toArray()) {
            Source source;
            if (value.isString())
                source.iName = value.toString();
            else if (value.isDouble())
                source.iNumber = value.toInt();
            else
                source.iValid = false;
            column.iSources.append(source);
        }
        column.iTarget = object.value(QLatin1String(TARGET_KEY)).toInt();
        // Presence is kept apart from the text: a "dop.symbol" key with an empty or non-string
        // value gives iHasSymbol true and an empty iSymbol.
        column.iHasSymbol = object.contains(QLatin1String(SYMBOL_KEY));
        column.iSymbol = object.value(QLatin1String(SYMBOL_KEY)).toString();
        settings.iColumns.append(column);
    }
    settings.iNumbers = cNumberText::FromSettings(aSettingsJson);
    return settings;
}

QString cExcelSettings::TemplatePath() const
{
    return cAppDirectory::File(QLatin1String(TEMPLATE_FOLDER)) + QLatin1Char('/') + iTemplateName;
}
