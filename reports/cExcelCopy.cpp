/*
 * Copies the results table into a workbook sheet. Resolve first turns each configured sheet
 * column's sources into table column indices, with NO_COLUMN and ABSENT_COLUMN as markers. Fill
 * then opens the existing workbook or the template, walks the table rows, and writes each column's
 * text from Value with colours from LookOf. It numbers the rows in sheet column 1 and saves. Every
 * failure leaves its text in aError for the user.
 */
#include "reports/cExcelCopy.h"

#include "reports/cCellLook.h"
#include "reports/cCellRef.h"
#include "reports/cResultsModel.h"
#include "reports/cWorkbook.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QHash>

#include <algorithm>

namespace {
// The sheet column that numbers the rows.
const int NUMBER_COLUMN = 1;
const QString NUMBER_FORMAT = QStringLiteral("0");

// The colours of a table cell as the results page shows them.
cCellFormat LookOf(const QAbstractItemModel& aTable, const QModelIndex& aIndex)
{
    cCellFormat format;
    const QVariant foreground = aTable.data(aIndex, Qt::ForegroundRole);
    const QVariant background = aTable.data(aIndex, Qt::BackgroundRole);
    if (foreground.canConvert<QColor>())
        format.iFont = foreground.value<QColor>();
    if (background.canConvert<QColor>())
        format.iFill = background.value<QColor>();
    // A white background is the sheet's own; only the marked cells are filled.
    if (format.iFill == QColor(Qt::white))
        format.iFill = QColor();
    if (format.iFont == QColor(Qt::black))
        format.iFont = QColor();
    return format;
}
} // namespace

QString cExcelCopy::WorkbookName(const QString& aChosenName)
{
    return aChosenName + QLatin1String(EXTENSION);
}

bool cExcelCopy::Resolve(const cExcelSettings& aSettings, const QAbstractItemModel& aTable,
                         QVector<QVector<int>>& aColumns, QString& aError)
{
    // A header name that appears twice maps to its last column.
    QHash<QString, int> byName;
    for (int column = 0; column < aTable.columnCount(); ++column) {
        const QString name = aTable.headerData(column, Qt::Horizontal, cResultsModel::ColumnNameRole).toString();
        if (!name.isEmpty())
            byName.insert(name, column);
    }
    aColumns.clear();
    for (const cExcelSettings::Column& column : aSettings.iColumns) {
        QVector<int> sources;
        for (const cExcelSettings::Source& source : column.iSources) {
            cResultsModel::eColumn kind;
            // A source fails when it is invalid, or when it has no number and its name is no
            // results column's. A valid name that this table lacks passes and becomes
            // ABSENT_COLUMN.
            if (!source.iValid || (source.iNumber == 0 && !cResultsModel::ColumnByName(source.iName, kind))) {
                QStringList names;
                // The message lists every eColumn value from 0 through ColumnNotes.
                for (int known = 0; known <= cResultsModel::ColumnNotes; ++known)
                    names.append(cResultsModel::ColumnName(cResultsModel::eColumn(known)));
                aError = tr("The spreadsheet copy was not made: \"Columns\" in settings.json names a results column "
                            "\"%1\" that does not exist. A source is a column number or one of: %2.")
                             .arg(source.iValid ? source.iName : tr("(neither a number nor a name)"),
                                  names.join(QStringLiteral(", ")));
                // The map is cleared so that the caller never holds a partial one.
                aColumns.clear();
                return false;
            }
            // Numbers count from 1, so 3 gives table column 2; any number outside 1..columnCount
            // gives NO_COLUMN.
            if (source.iNumber != 0)
                sources.append(source.iNumber >= 1 && source.iNumber <= aTable.columnCount() ? source.iNumber - 1
                                                                                              : NO_COLUMN);
            else
                sources.append(byName.value(source.iName, ABSENT_COLUMN));
        }
        aColumns.append(sources);
    }
    return true;
}

QString cExcelCopy::Value(const QAbstractItemModel& aTable, int aRow, const QVector<int>& aSources,
                          const cExcelSettings::Column& aColumn)
{
    QStringList texts;
    for (const int column : aSources) {
        // ABSENT_COLUMN drops the source, while NO_COLUMN adds an empty text that still takes a
        // joining space. Example: if column 0 shows "5", sources [0, NO_COLUMN] give "5 " and [0,
        // ABSENT_COLUMN] give "5".
        if (column == ABSENT_COLUMN)
            continue;
        texts.append(column == NO_COLUMN ? QString()
                                         : aTable.data(aTable.index(aRow, column), Qt::DisplayRole).toString());
    }
    const QString value = texts.join(QLatin1Char(' '));
    // The symbol is prefixed even when the joined value is empty.
    return aColumn.iHasSymbol ? aColumn.iSymbol + value : value;
}

bool cExcelCopy::Fill(const cExcelSettings& aSettings, const QAbstractItemModel& aTable, const QString& aChosenName,
                      QString& aError)
{
    QVector<QVector<int>> sources;
    if (!Resolve(aSettings, aTable, sources, aError))
        return false;
    int resultColumn = NO_COLUMN;
    // The last column carrying the result name wins; resultColumn stays NO_COLUMN if there is
    // none.
    for (int column = 0; column < aTable.columnCount(); ++column)
        if (aTable.headerData(column, Qt::Horizontal, cResultsModel::ColumnNameRole).toString()
            == cResultsModel::ColumnName(cResultsModel::ColumnResult))
            resultColumn = column;

    // A workbook of that name is not replaced by the template: it is filled as it is.
    const QString target = WorkbookName(aChosenName);
    // An existing workbook of the target name is opened and filled in place of the template.
    const QString source = QFile::exists(target) ? target : aSettings.TemplatePath();
    cWorkbook workbook;
    if (!workbook.Open(source) || !workbook.SelectSheet(aSettings.iSheetNumber)) {
        aError = workbook.ErrorText();
        return false;
    }
    cCellFormat verdictNg;
    verdictNg.iFont = cCellLook::Foreground(eCellLook::High, false).value<QColor>();
    verdictNg.iFill = cCellLook::Background(eCellLook::High).value<QColor>();
    cCellFormat numberFormat;
    numberFormat.iNumberFormat = NUMBER_FORMAT;

    // A RowStart below 1 is raised to 1.
    int sheetRow = std::max(1, aSettings.iRowStart);
    int number = 1;
    // Rows past the sheet's last row are dropped.
    for (int row = 0; row < aTable.rowCount() && sheetRow <= cCellRef::MAX_ROW; ++row) {
        // Rows without display data in their first cell are skipped; neither sheetRow nor the row
        // number advances.
        if (!aTable.data(aTable.index(row, 0), Qt::DisplayRole).isValid())
            continue;
        // A row is NG only when its verdict role holds a value and that value is false; a row
        // without a verdict is never NG.
        const bool ng = !aTable.data(aTable.index(row, 0), cResultsModel::VerdictRole).toBool()
                        && aTable.data(aTable.index(row, 0), cResultsModel::VerdictRole).isValid();
        for (int i = 0; i < aSettings.iColumns.size(); ++i) {
            const cExcelSettings::Column& column = aSettings.iColumns.at(i);
            cCellFormat look;
            // Colours are taken only for a column with one source that is a real table column.
            // Joined values and marker sources keep the template's look, because look stays empty.
            if (sources.at(i).size() == 1 && sources.at(i).first() >= 0) {
                look = LookOf(aTable, aTable.index(row, sources.at(i).first()));
                // The NG verdict cell takes the High colours, red on grey, in place of its own.
                if (ng && sources.at(i).first() == resultColumn)
                    look = verdictNg;
            }
            workbook.SetTyped(sheetRow, column.iTarget, Value(aTable, row, sources.at(i), column), aSettings.iNumbers,
                              look);
        }
        // This runs after the configured columns, so a configured column that targets sheet column
        // 1 is overwritten by the row number.
        workbook.SetNumber(sheetRow, NUMBER_COLUMN, number, numberFormat);
        ++number;
        ++sheetRow;
    }
    // The workbook is saved to the target name, never over the template.
    if (!workbook.Save(target)) {
        aError = workbook.ErrorText();
        return false;
    }
    return true;
}
