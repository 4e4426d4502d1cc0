#pragma once
// The spreadsheet report of the record on show: the template workbook
// settings/template_rpt.xlsx filled on its sheet "report" with the record's identity,
// limits and every row of the record page's measured-values table, saved as
// reports/<title>(<stamp>).xlsx below the application directory.
//
// Sheet layout (row, column):
//   (1,2) date YYYY.MM.DD         (1,5) time HH:MM:SS         (2,3) title
//   (4,1)/(4,4)   level-0 name + ":" / operator        (6,1)/(6,4)   level 1 / wheel
//   (8,1)/(8,4)   level-2 name + ":" / operation number (10,1)/(10,4) level 3 / assembly
//   (12,4) HighMoment  (14,4) LowMoment  (16,4) HighAngle  (18,4) LowAngle (a dash
//   unless the algorithm controls the angle)  (20,4) measured rows  (22,4) bolt count
//   (23,4) product number (when the key's product-number setting is on)
//   (25+r, 1..6) row r: position, moment, "normal"/"deffect", second moment or a dash,
//   angle text, date-time text
//   (92,4) controller (below the table when the table reaches row 92); with the kgsm
//   unit (24,2), (12,5), (14,5) name the unit.
// Before the table is written, rows 26 to 2024 of columns 1 to 5 are emptied of what
// the template holds there.

#include "records/cDateTimeTexts.h"
#include "reports/cMenuLevel.h"

#include <QCoreApplication>
#include <QString>

#include <array>

class cMeasuredValuesModel;
class cWorkbook;

struct cRecordReportInput
{
    const cMeasuredValuesModel* iTable = nullptr;
    // The record page's parameters as shown.
    int iAlgorithm = 0;
    double iLowMoment = 0;
    double iHighMoment = 0;
    double iLowAngle = 0;
    double iHighAngle = 0;
    double iBoltCount = 0;
    // The texts of the record page's choosers and the operation-number field.
    QString iOperatorText;
    QString iWheelText;
    QString iOperationNumber;
    QString iAssemblyText;
    std::array<QString, cMenuLevel::COUNT> iLevelNames;     // top name, space, bottom name
    QString iReportName;        // the memory page's report-name field
    QString iController;
    int iUnits = 0;             // the key's unit setting: 1 is kgf·m
    bool iProductNumberEnabled = false;
    QString iProductNumber;     // the record's
    cDateTimeTexts iNow;
};

class cRecordReport
{
    Q_DECLARE_TR_FUNCTIONS(cRecordReport)
public:
    static constexpr const char* TEMPLATE_NAME = "template_rpt.xlsx";
    static constexpr const char* SHEET_NAME = "report";
    static constexpr const char* REPORTS_FOLDER = "reports";
    static constexpr const char* EXTENSION = ".xlsx";
    static constexpr int MAX_TITLE_LENGTH = 50;
    static constexpr int FIRST_TABLE_ROW = 25;
    static constexpr int LAST_CLEARED_ROW = 2024;
    static constexpr int LAST_CLEARED_COLUMN = 5;
    static constexpr const char* OPENING_LOG = "Opening of report. Please wait...";

    enum class eOutcome {
        Saved,
        EmptyTable,         // "Empty Report can't be save!"
        TemplateMissing,    // "Warning! Excel Template NOT found!"
        Failed,             // the workbook could not be made: iMessage says why
    };

    struct Result
    {
        eOutcome iOutcome = eOutcome::Failed;
        QString iTitle;
        QString iFileName;      // without folder, for opening it again
        QString iPath;
        QString iMessage;       // for the user: the red message, or the question
    };

    // Makes the report. Nothing is written unless it succeeds.
    static Result Make(const cRecordReportInput& aInput);

    // The report-name field's text cut to 50 characters, or the translated "report".
    static QString Title(const QString& aReportName);
    // <title>(<stamp>).xlsx, with characters that cannot stand in a file name replaced
    // by "_" (the title in the sheet keeps them).
    static QString FileName(const QString& aTitle, const QString& aStamp);
    // <application>/reports/<file name>
    static QString ReportPath(const QString& aFileName);
    // <application>/settings/template_rpt.xlsx
    static QString TemplatePath();
    // The question asked after saving, with the buttons "Open" and "Cancel".
    static QString QuestionText(const QString& aPath);

    // The sheet row of the controller's name: 92, or two rows below a table that
    // reaches row 92.
    static int ControllerRow(int aTableRows);
    // The verdict text of table row aRow.
    static QString Verdict(const cRecordReportInput& aInput, int aRow);

private:
    static bool Normal(const cRecordReportInput& aInput, int aRow);
    static void Fill(const cRecordReportInput& aInput, const QString& aTitle, cWorkbook& aWorkbook);
};
