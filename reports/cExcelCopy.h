#pragma once
// The copy of the results table into a workbook that goes with the CSV report, as the
// "Excel" settings describe it: the template is copied to <chosen name>.xlsx (a
// workbook already there is used as it is), and from RowStart on every row of the
// table that has cells (the blank rows between records are skipped) fills one sheet
// row: each configured sheet column gets its source cells' texts joined by spaces,
// after the column's symbol, and the sheet's first column numbers the rows from 1.
//
// Sources named by their column ("ControlResult") are found in the table by the
// header's cResultsModel::ColumnNameRole, so the map holds whichever menu levels the
// key uses; a name that no results column has stops the copy with a message rather
// than fill the sheet with values under the wrong headings. A column of a menu level
// the key does not use gives an empty text.
//
// Values go in as a spreadsheet program takes typed texts: a plain number is a number
// cell showing the table's decimals, anything else a text. A value of one source cell
// takes that cell's colours from the table (the verdict colours of the results page),
// and the verdict of an NG row is marked as a value above its limit is.

#include "reports/cExcelSettings.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

class QAbstractItemModel;

class cExcelCopy
{
    Q_DECLARE_TR_FUNCTIONS(cExcelCopy)
public:
    static constexpr const char* EXTENSION = ".xlsx";
    // A source that gives an empty text (a number outside the table).
    static constexpr int NO_COLUMN = -1;
    // A named column the table does not have (a menu level the key does not use): left
    // out of the value.
    static constexpr int ABSENT_COLUMN = -2;

    // <chosen name>.xlsx
    static QString WorkbookName(const QString& aChosenName);
    // The table columns (from 0, NO_COLUMN or ABSENT_COLUMN) of every source of every configured
    // column. False, aError set for the user, when a name is no results column's or a
    // source is neither a number nor a name.
    static bool Resolve(const cExcelSettings& aSettings, const QAbstractItemModel& aTable,
                        QVector<QVector<int>>& aColumns, QString& aError);
    // The value of one sheet column for table row aRow, from its resolved sources.
    static QString Value(const QAbstractItemModel& aTable, int aRow, const QVector<int>& aSources,
                         const cExcelSettings::Column& aColumn);
    // Makes and fills the workbook. False, with aError set and no workbook written,
    // when the map cannot be resolved, the template (or the workbook already there)
    // cannot be opened, has no such sheet, or the result cannot be saved.
    static bool Fill(const cExcelSettings& aSettings, const QAbstractItemModel& aTable, const QString& aChosenName,
                     QString& aError);
};
