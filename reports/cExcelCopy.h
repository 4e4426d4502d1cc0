#pragma once
// The copy of the results table into a workbook that goes with the CSV report, as the
// "Excel" settings describe it: the template is copied to <chosen name>.xlsx (a
// workbook already there is used as it is), and from RowStart on every row of the
// table that has cells (the blank rows between records are skipped) fills one sheet
// row: each configured sheet column gets its source cells' texts joined by spaces,
// after the column's symbol, and the sheet's first column numbers the rows from 1.

#include "reports/cExcelSettings.h"

#include <QCoreApplication>
#include <QString>

class QAbstractItemModel;

class cExcelCopy
{
    Q_DECLARE_TR_FUNCTIONS(cExcelCopy)
public:
    static constexpr const char* EXTENSION = ".xlsx";

    // <chosen name>.xlsx
    static QString WorkbookName(const QString& aChosenName);
    // The value of one sheet column for table row aRow. A source column outside the
    // table counts as an empty text.
    static QString Value(const QAbstractItemModel& aTable, int aRow, const cExcelSettings::Column& aColumn);
    // Makes and fills the workbook. False, with aError set and no workbook written,
    // when the template (or the workbook already there) cannot be opened, has no such
    // sheet, or the result cannot be saved.
    static bool Fill(const cExcelSettings& aSettings, const QAbstractItemModel& aTable, const QString& aChosenName,
                     QString& aError);
};
