/*
 * Fills the report sheet from a measured-values table and the record page's parameters, then saves
 * it as a workbook. Make checks for table rows and for the template, picks the source workbook,
 * has Fill write every cell, then saves; a step that fails returns a Result whose message is meant
 * for the user. Fill writes the header cells, moves the signature row, clears the old table area
 * and writes one sheet row per table row, coloured by cVerdict's grading through Look. It then
 * writes the unit captions, controller, product number, date and time. Title, FileName and
 * ReportPath work out the saved file's name and location.
 */
#include "reports/cRecordReport.h"

#include "app/cAppDirectory.h"
#include "reports/cMeasuredValuesModel.h"
#include "reports/cResultsModel.h"
#include "reports/cVerdict.h"
#include "reports/cCellLook.h"
#include "reports/cWorkbook.h"

#include <QFile>

#include <cmath>

namespace {

// Cells of the sheet, (row, column).
struct Cell
{
    int iRow;
    int iColumn;
};
const Cell DATE_CELL{1, 2};
const Cell TIME_CELL{1, 5};
const Cell TITLE_CELL{2, 3};
// One sheet row per menu level, indexed like the chosen texts in Fill.
const int LEVEL_ROWS[cMenuLevel::COUNT] = {4, 6, 8, 10};
const int LABEL_COLUMN = 1;
const int VALUE_COLUMN = 4;
const int UNIT_COLUMN = 5;
const int HIGH_MOMENT_ROW = 12;
const int LOW_MOMENT_ROW = 14;
const int HIGH_ANGLE_ROW = 16;
const int LOW_ANGLE_ROW = 18;
const int MEASURED_ROW = 20;
const int BOLT_COUNT_ROW = 22;
const int PRODUCT_NUMBER_ROW = 23;
const Cell MOMENT_HEADING_CELL{24, 2};
const Cell CONTROLLER_CELL{92, 4};

// Stands for a value the record does not have: angle limits without angle control, or a second
// moment that is not positive.
const QString DASH = QStringLiteral("-");

// The look of a graded cell on paper, as the tables show it: limits exceeded in red or
// dark yellow on grey, a negative value in blue; a value in range keeps the sheet's look.
cCellFormat Look(eCellLook aLook, bool aNegative)
{
    // A default format leaves the template's look in place; only High and Low set a font colour
    // and a fill.
    cCellFormat format;
    if (aLook == eCellLook::High || aLook == eCellLook::Low) {
        format.iFont = cCellLook::Foreground(aLook, false).value<QColor>();
        format.iFill = cCellLook::Background(aLook).value<QColor>();
    }
    // The negative colour is applied after grading and replaces the font. A negative value out of
    // range keeps the grey fill with the negative font, while one in range gets only the font.
    if (aNegative)
        format.iFont = cCellLook::Foreground(aLook, true).value<QColor>();
    return format;
}

// The angle graded as the results page grades it.
eCellLook AngleLook(double aAngle, double aLowAngle, double aHighAngle)
{
    // Both sides are compared as float. With a high limit of 90, an angle of 90.0000001 rounds to
    // 90.0f, is not above the limit and grades InRange; an angle equal to the low limit is InRange
    // too.
    const float angle = float(aAngle);
    return angle > float(aHighAngle) ? eCellLook::High : angle >= float(aLowAngle) ? eCellLook::InRange : eCellLook::Low;
}

} // namespace

QString cRecordReport::Title(const QString& aReportName)
{
    const QString title = aReportName.left(MAX_TITLE_LENGTH);
    // Only an empty name falls back to the translated word; a name made of spaces is kept as it
    // is.
    return title.isEmpty() ? tr("report") : title;
}

QString cRecordReport::FileName(const QString& aTitle, const QString& aStamp)
{
    // A separator would send the file into a folder that does not exist; the others
    // cannot stand in a file name on Windows.
    QString name = aTitle;
    // Control characters below 0x20 are replaced as well. Example: the title "A/B" with the stamp
    // "S" gives "A_B(S).xlsx".
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    return name + QLatin1Char('(') + aStamp + QLatin1Char(')') + QLatin1String(EXTENSION);
}

QString cRecordReport::ReportPath(const QString& aFileName)
{
    return cAppDirectory::File(QLatin1String(REPORTS_FOLDER)) + QLatin1Char('/') + aFileName;
}

QString cRecordReport::TemplatePath()
{
    return cAppDirectory::SettingsFile(QLatin1String(TEMPLATE_NAME));
}

QString cRecordReport::QuestionText(const QString& aPath)
{
    return tr("Report was saved with filename: ") + aPath;
}

int cRecordReport::ControllerRow(int aTableRows)
{
    // A table long enough to reach the controller's row would lose a measured value
    // under the name: the name then goes two rows below the table.
    const int lastTableRow = FIRST_TABLE_ROW + aTableRows - 1;
    // Example: 67 rows end at row 91, so the name stays at row 92; 68 rows end at row 92, so it
    // goes to row 94.
    return lastTableRow < CONTROLLER_CELL.iRow ? CONTROLLER_CELL.iRow : lastTableRow + 2;
}

bool cRecordReport::Normal(const cRecordReportInput& aInput, int aRow)
{
    const cMeasuredValuesModel& table = *aInput.iTable;
    return cVerdict::ReportNormal(aInput.iAlgorithm, table.ShownValue(aRow, cMeasuredValuesModel::ColumnMoment),
                                  table.ShownValue(aRow, cMeasuredValuesModel::ColumnAngle), aInput.iLowMoment,
                                  aInput.iHighMoment, aInput.iLowAngle, aInput.iHighAngle);
}

QString cRecordReport::Verdict(const cRecordReportInput& aInput, int aRow)
{
    return Normal(aInput, aRow) ? tr("normal") : tr("deffect");
}

cRecordReport::Result cRecordReport::Make(const cRecordReportInput& aInput)
{
    Result result;
    // A null table counts as empty, so Fill never dereferences a null pointer. This check runs
    // before any path or file is looked at.
    if (!aInput.iTable || aInput.iTable->rowCount() == 0) {
        result.iOutcome = eOutcome::EmptyTable;
        result.iMessage = tr("Empty Report can't be save!");
        return result;
    }
    result.iTitle = Title(aInput.iReportName);
    result.iFileName = FileName(result.iTitle, aInput.iNow.iStamp);
    result.iPath = ReportPath(result.iFileName);
    if (!QFile::exists(TemplatePath())) {
        result.iOutcome = eOutcome::TemplateMissing;
        result.iMessage = tr("Warning! Excel Template NOT found!");
        return result;
    }

    // The template is copied to the report's name; a file already of that name is
    // not replaced but filled as it is.
    cWorkbook workbook;
    // When a report with this name already exists, it is reopened; cells that Fill does not
    // overwrite keep what that file already holds.
    const QString source = QFile::exists(result.iPath) ? result.iPath : TemplatePath();
    // A failure here or at Save leaves iOutcome at its default, Failed, and carries the workbook's
    // own error text.
    if (!workbook.Open(source) || !workbook.SelectSheet(QLatin1String(SHEET_NAME))) {
        result.iMessage = workbook.ErrorText();
        return result;
    }
    Fill(aInput, result.iTitle, workbook);
    if (!workbook.Save(result.iPath)) {
        result.iMessage = workbook.ErrorText();
        return result;
    }
    result.iOutcome = eOutcome::Saved;
    result.iMessage = QuestionText(result.iPath);
    return result;
}

void cRecordReport::Fill(const cRecordReportInput& aInput, const QString& aTitle, cWorkbook& aWorkbook)
{
    const cMeasuredValuesModel& table = *aInput.iTable;
    // The record page's algorithm decides the angle limit cells and the angle colours; each row's
    // angle cell follows that row's own algorithm.
    const bool withAngle = cVerdict::ControlsAngle(aInput.iAlgorithm);

    aWorkbook.SetText(TITLE_CELL.iRow, TITLE_CELL.iColumn, aTitle);
    // The order matches LEVEL_ROWS and the level indexes 0 to 3.
    const QString chosen[cMenuLevel::COUNT] = {aInput.iOperatorText, aInput.iWheelText, aInput.iOperationNumber,
                                               aInput.iAssemblyText};
    for (int level = 0; level < cMenuLevel::COUNT; ++level) {
        aWorkbook.SetText(LEVEL_ROWS[level], LABEL_COLUMN, aInput.iLevelNames[level] + QLatin1Char(':'));
        aWorkbook.SetText(LEVEL_ROWS[level], VALUE_COLUMN, chosen[level]);
    }
    aWorkbook.SetNumber(HIGH_MOMENT_ROW, VALUE_COLUMN, aInput.iHighMoment);
    aWorkbook.SetNumber(LOW_MOMENT_ROW, VALUE_COLUMN, aInput.iLowMoment);
    if (withAngle) {
        aWorkbook.SetNumber(HIGH_ANGLE_ROW, VALUE_COLUMN, aInput.iHighAngle);
        aWorkbook.SetNumber(LOW_ANGLE_ROW, VALUE_COLUMN, aInput.iLowAngle);
    } else {
        aWorkbook.SetText(HIGH_ANGLE_ROW, VALUE_COLUMN, DASH);
        aWorkbook.SetText(LOW_ANGLE_ROW, VALUE_COLUMN, DASH);
    }
    aWorkbook.SetNumber(MEASURED_ROW, VALUE_COLUMN, table.rowCount());
    aWorkbook.SetNumber(BOLT_COUNT_ROW, VALUE_COLUMN, aInput.iBoltCount);

    // The signature block stays below a table that reaches it, with its caption and look.
    const int controllerRow = ControllerRow(table.rowCount());
    // The move comes before the clear below, and the name is written at the very end. The clear
    // spans column 4 down to row 2024 and would otherwise empty the name's cell.
    aWorkbook.MoveRow(CONTROLLER_CELL.iRow, controllerRow);

    // The place-holder row, then the rows below it emptied of whatever the template
    // holds there; the table's rows are written over them.
    const QString placeHolders[] = {QStringLiteral("1"), QStringLiteral("1.0"), tr("empty"), QStringLiteral("1.0"),
                                    tr("time")};
    // Make never calls Fill with an empty table, so the first table row overwrites all five of
    // these placeholder cells.
    for (int column = 0; column < 5; ++column)
        aWorkbook.SetText(FIRST_TABLE_ROW, column + 1, placeHolders[column]);
    aWorkbook.ClearRange(FIRST_TABLE_ROW + 1, 1, LAST_CLEARED_ROW, LAST_CLEARED_COLUMN);

    // Built once, because every defect verdict uses the same look.
    const cCellFormat deffect = Look(eCellLook::High, false);
    for (int row = 0; row < table.rowCount(); ++row) {
        const int sheetRow = FIRST_TABLE_ROW + row;
        const cMeasuredValuesModel::Row& shown = table.RowAt(row);
        aWorkbook.SetNumber(sheetRow, 1, table.ShownValue(row, cMeasuredValuesModel::ColumnPosition));
        aWorkbook.SetNumber(sheetRow, 2, table.ShownValue(row, cMeasuredValuesModel::ColumnMoment),
                            Look(cVerdict::RecordPageMoment(shown.iEntry.iMoment, aInput.iLowMoment, aInput.iHighMoment),
                                 cVerdict::RecordPageNegative(shown.iEntry.iMoment)));
        // The verdict is judged on the shown moment and angle, while the moment's colour is graded
        // from the stored entry's moment.
        aWorkbook.SetText(sheetRow, 3, Verdict(aInput, row), Normal(aInput, row) ? cCellFormat() : deffect);
        const double secondMoment = table.ShownValue(row, cMeasuredValuesModel::ColumnSecondMoment);
        // A second moment of zero or below shows a dash instead of a number.
        if (secondMoment > 0)
            aWorkbook.SetNumber(
                sheetRow, 4, secondMoment,
                Look(cVerdict::RecordPageSecondMoment(shown.iEntry.iSecondMoment, aInput.iLowMoment, aInput.iHighMoment),
                     cVerdict::RecordPageNegative(shown.iEntry.iSecondMoment)));
        else
            aWorkbook.SetText(sheetRow, 4, DASH);
        // An angle is a number with the table's digits; a record without angles shows "-".
        if (cVerdict::ControlsAngle(shown.iAlgorithm)) {
            const double angle = table.ShownValue(row, cMeasuredValuesModel::ColumnAngle);
            // When the record page's algorithm does not control the angle, the angle gets no limit
            // colours, only its decimals.
            cCellFormat format = withAngle ? Look(AngleLook(angle, aInput.iLowAngle, aInput.iHighAngle), false)
                                           : cCellFormat();
            format.iNumberFormat = cCellFormat::DecimalsFormat(cMeasuredValuesModel::ANGLE_DECIMALS);
            aWorkbook.SetNumber(sheetRow, 5, angle, format);
        } else {
            aWorkbook.SetText(sheetRow, 5, table.Text(row, cMeasuredValuesModel::ColumnAngle));
        }
        aWorkbook.SetText(sheetRow, 6, table.Text(row, cMeasuredValuesModel::ColumnDate));
    }

    // Only the kgsm setting rewrites the heading and the unit captions; any other unit leaves the
    // template's text.
    if (aInput.iUnits == cResultsModel::UNITS_KGSM) {
        aWorkbook.SetText(MOMENT_HEADING_CELL.iRow, MOMENT_HEADING_CELL.iColumn, tr("Moment Value, kgsm"));
        aWorkbook.SetText(HIGH_MOMENT_ROW, UNIT_COLUMN, tr("kgsm"));
        aWorkbook.SetText(LOW_MOMENT_ROW, UNIT_COLUMN, tr("kgsm"));
    }
    // Written after the clear and below the last table row, so neither the clear nor the table can
    // erase it.
    aWorkbook.SetText(controllerRow, CONTROLLER_CELL.iColumn, aInput.iController);
    if (aInput.iProductNumberEnabled)
        aWorkbook.SetText(PRODUCT_NUMBER_ROW, VALUE_COLUMN, aInput.iProductNumber);
    aWorkbook.SetText(DATE_CELL.iRow, DATE_CELL.iColumn, aInput.iNow.iDate);
    aWorkbook.SetText(TIME_CELL.iRow, TIME_CELL.iColumn, aInput.iNow.iTime);
}
