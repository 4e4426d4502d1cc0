#pragma once
// The "Excel" object of settings.json ("Settings" → "Excel"): whether the CSV report is
// also copied into a workbook made from a template, which template, which of its
// worksheets, from which row, and which results-table columns go into which sheet
// columns.
//
//     "Excel": { "Enable": true, "ReportTemplateName": "report.xlsx", "SheetNumber": 1,
//                "RowStart": 4,
//                "Columns": [ { "src": [3, 4], "dst": 2, "dop.symbol": "#" } ] }
//
// A source in "src" is a results-table column number from 1, or the name of a results
// column ("Date", "ControlResult", ...; cResultsModel::ColumnName). Numbers depend on
// which menu levels the key uses (their columns come and go); names do not, so the
// shipped map names its columns.

#include "reports/cNumberText.h"

#include <QJsonObject>
#include <QString>
#include <QVector>

class cExcelSettings
{
public:
    static constexpr const char* SETTINGS_KEY = "Settings";
    static constexpr const char* EXCEL_KEY = "Excel";
    static constexpr const char* ENABLE_KEY = "Enable";
    static constexpr const char* TEMPLATE_KEY = "ReportTemplateName";
    static constexpr const char* SHEET_KEY = "SheetNumber";
    static constexpr const char* ROW_START_KEY = "RowStart";
    static constexpr const char* COLUMNS_KEY = "Columns";
    static constexpr const char* SOURCES_KEY = "src";
    static constexpr const char* TARGET_KEY = "dst";
    static constexpr const char* SYMBOL_KEY = "dop.symbol";
    // Folder of the templates below the application directory.
    static constexpr const char* TEMPLATE_FOLDER = "templates/Excel";

    struct Source
    {
        int iNumber = 0;            // a results-table column, from 1; 0 for a name
        QString iName;              // a results column's name; empty for a number
        bool iValid = true;         // false: neither a number nor a text
    };
    struct Column
    {
        QVector<Source> iSources;
        int iTarget = 0;            // sheet column, from 1
        bool iHasSymbol = false;
        QString iSymbol;            // put in front of the value
    };

    bool iEnable = false;
    QString iTemplateName;
    // The first worksheet and the first row when the settings do not say.
    int iSheetNumber = 1;
    int iRowStart = 1;
    QVector<Column> iColumns;
    // The decimal separator of the table's numbers ("Settings" → "DigitsPoint").
    cNumberText iNumbers;

    // Reads the object from a settings.json object; members that are missing keep the
    // defaults above (no copy, no columns).
    static cExcelSettings FromSettings(const QJsonObject& aSettingsJson);
    // <application>/templates/Excel/<ReportTemplateName>
    QString TemplatePath() const;
};
