#pragma once
// A spreadsheet workbook (.xlsx) opened for filling in: find a worksheet by its name or
// by its position, set cell values, clear ranges, save. What the report code asks of a
// spreadsheet application, done on the file itself: every cell keeps its style, numbers
// are stored as numbers and texts as texts, and everything the report does not touch
// (other sheets, formatting, column widths, page set-up) stays as it was.
//
// Failures leave no half-written file: Save writes a temporary file that replaces the
// target only when complete. ErrorText() says what went wrong, for the user.

#include "reports/cCellFormat.h"
#include "reports/cNumberText.h"
#include "reports/cSheetXml.h"
#include "reports/cXlsxPackage.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class cWorkbook
{
    Q_DECLARE_TR_FUNCTIONS(cWorkbook)
public:
    // Reads the workbook at aPath. False, ErrorText() set, when the file is missing, is
    // not a zip, or lacks the parts of a workbook.
    bool Open(const QString& aPath);
    QString ErrorText() const { return iError; }
    QString Path() const { return iPath; }

    // The worksheets' names in tab order (chart sheets are not listed).
    QStringList SheetNames() const;
    // Makes the worksheet of that name (compared without regard to case, as spreadsheet
    // programs do) the one the cell calls work on. False, ErrorText() set, when there is
    // none.
    bool SelectSheet(const QString& aName);
    // The same by 1-based position among the worksheets.
    bool SelectSheet(int aPosition);
    QString SelectedSheet() const;

    // Cell calls on the selected sheet, rows and columns 1-based. They return false and
    // change nothing without a selected sheet or for a cell outside a worksheet.
    // A number that is not finite has no place in a workbook: it is written as its text.
    bool SetNumber(int aRow, int aColumn, double aValue);
    // An empty text empties the cell, as a spreadsheet program does.
    bool SetText(int aRow, int aColumn, const QString& aText);
    // Integers and reals as numbers, anything else as its text.
    bool SetValue(int aRow, int aColumn, const QVariant& aValue);
    // The same with a look beyond the value: the cell's style with this number format
    // and these colours (the rest of its style kept).
    bool SetNumber(int aRow, int aColumn, double aValue, const cCellFormat& aFormat);
    bool SetText(int aRow, int aColumn, const QString& aText, const cCellFormat& aFormat);
    // A text as a spreadsheet program takes it when it is typed into a cell: a plain
    // number written with aNumbers' separator ("80", "-12", "66.8", "184,66") becomes a
    // number cell whose format shows as many decimals as the text (unless aFormat names
    // one), so that it sums and sorts and shows in the reader's own separator; anything
    // else ("#12", "10.00-20.00", "-") stays text.
    bool SetTyped(int aRow, int aColumn, const QString& aText, const cNumberText& aNumbers,
                  cCellFormat aFormat = cCellFormat());
    // Moves the cells of row aFrom, values and styles, to row aTo (before the cells are
    // written there); cells written at aFrom afterwards look like any new cell of their
    // column. For a block such as a signature that must stay below a growing table.
    bool MoveRow(int aFrom, int aTo);
    // Removes the value, keeping the cell's style.
    bool Clear(int aRow, int aColumn);
    bool ClearRange(int aFirstRow, int aFirstColumn, int aLastRow, int aLastColumn);

    // The value a cell holds now, changes not yet saved included: a double, a QString,
    // a bool, or invalid for an empty cell.
    QVariant Value(int aRow, int aColumn) const;

    // Writes the workbook with every change to aPath. False, ErrorText() set, when the
    // changes cannot be applied or the file cannot be written; a file already at aPath
    // is then left as it was.
    bool Save(const QString& aPath);

private:
    struct Sheet
    {
        QString iName;
        QString iPart;          // package part of the worksheet
    };

    bool Fail(const QString& aText);
    bool Edit(int aRow, int aColumn, const cSheetXml::Edit& aEdit);
    bool DropCalculationChain();

    cXlsxPackage iPackage;
    QString iPath;
    QString iError;
    QString iWorkbookPart;
    QString iWorkbookRelsPart;
    QString iSharedStringsPart;
    QString iCalcChainPart;
    QString iStylesPart;
    QVector<Sheet> iSheets;
    int iSelected = -1;
    QHash<QString, cSheetXml::Edits> iEdits;     // by worksheet part
    QStringList iSharedStrings;
};
