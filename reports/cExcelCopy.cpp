#include "reports/cExcelCopy.h"

#include "reports/cCellRef.h"
#include "reports/cWorkbook.h"

#include <QAbstractItemModel>
#include <QDebug>
#include <QFile>

#include <algorithm>

namespace {
// The sheet column that numbers the rows.
const int NUMBER_COLUMN = 1;
} // namespace

QString cExcelCopy::WorkbookName(const QString& aChosenName)
{
    return aChosenName + QLatin1String(EXTENSION);
}

QString cExcelCopy::Value(const QAbstractItemModel& aTable, int aRow, const cExcelSettings::Column& aColumn)
{
    QStringList texts;
    for (const int source : aColumn.iSources) {
        const int column = source - 1;
        texts.append(column >= 0 && column < aTable.columnCount()
                         ? aTable.data(aTable.index(aRow, column), Qt::DisplayRole).toString()
                         : QString());
    }
    const QString value = texts.join(QLatin1Char(' '));
    return aColumn.iHasSymbol ? aColumn.iSymbol + value : value;
}

bool cExcelCopy::Fill(const cExcelSettings& aSettings, const QAbstractItemModel& aTable, const QString& aChosenName,
                      QString& aError)
{
    // A workbook of that name is not replaced by the template: it is filled as it is.
    const QString target = WorkbookName(aChosenName);
    const QString source = QFile::exists(target) ? target : aSettings.TemplatePath();
    cWorkbook workbook;
    if (!workbook.Open(source) || !workbook.SelectSheet(aSettings.iSheetNumber)) {
        aError = workbook.ErrorText();
        return false;
    }
    int sheetRow = std::max(1, aSettings.iRowStart);
    int number = 1;
    for (int row = 0; row < aTable.rowCount() && sheetRow <= cCellRef::MAX_ROW; ++row) {
        if (!aTable.data(aTable.index(row, 0), Qt::DisplayRole).isValid())
            continue;
        for (const cExcelSettings::Column& column : aSettings.iColumns)
            workbook.SetText(sheetRow, column.iTarget, Value(aTable, row, column));
        workbook.SetNumber(sheetRow, NUMBER_COLUMN, number);
        ++number;
        ++sheetRow;
    }
    if (!workbook.Save(target)) {
        aError = workbook.ErrorText();
        return false;
    }
    return true;
}
