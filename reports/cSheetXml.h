#pragma once
// Reading and changing the cells of one worksheet part ("xl/worksheets/sheetN.xml").
// Changes are spliced into the part's own text: everything outside the rows that
// change (column widths, merged cells, page set-up, rows and cells left alone) is kept
// byte for byte, and a changed cell keeps its style. Numbers are written as numbers,
// texts as inline strings.

#include "reports/cCellFormat.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class cSheetXml
{
public:
    struct Edit
    {
        enum eKind { Number, Text, Clear };
        eKind iKind = Clear;
        double iNumber = 0;
        QString iText;
        // The look asked for beyond the value, applied to the style the cell gets.
        cCellFormat iFormat;
        // The style the cell gets: this one when iHasStyle; otherwise the style of a
        // new cell (its row's or column's) when iFreshStyle or when the cell is not
        // there yet; otherwise its own.
        bool iHasStyle = false;
        QString iStyle;
        bool iFreshStyle = false;
    };
    // A cell as the part holds it.
    struct Cell
    {
        int iColumn = 0;
        QString iStyle;
        QVariant iValue;        // as Read gives it
    };
    // Gives the index of a style derived from a cell style with a format (cStyleSheet).
    using StyleResolver = std::function<QString(const QString& aBase, const cCellFormat& aFormat)>;
    // Edits by cell, in row-then-column order (see Key).
    using Edits = QMap<quint64, Edit>;

    // The longest text a spreadsheet keeps in one cell; longer texts are cut.
    static constexpr int MAX_TEXT_LENGTH = 32767;

    static quint64 Key(int aRow, int aColumn) { return (quint64(aRow) << 16) | quint64(aColumn); }
    static int RowOf(quint64 aKey) { return int(aKey >> 16); }
    static int ColumnOf(quint64 aKey) { return int(aKey & 0xFFFF); }

    // The part with the edits applied. A cell that is cleared keeps only its style (a
    // cell without style goes, and clearing a cell that is not there adds nothing); a
    // cell that did not exist takes the style of its row or column, as a spreadsheet
    // gives a new cell. False, with aError set, when the
    // part is not well-formed XML or has no cell table.
    // The part's <dimension> is set to the range its cells use afterwards. Formats are
    // applied through aResolver; without one they are left out.
    static bool Apply(const QByteArray& aXml, const Edits& aEdits, QByteArray& aResult, QString& aError,
                      const StyleResolver& aResolver = StyleResolver());

    // The value of a cell: a double for a number, a QString for a text (shared strings
    // looked up in aSharedStrings), a bool for a truth value; invalid for an empty or
    // missing cell and for a part that cannot be read.
    static QVariant Read(const QByteArray& aXml, const QStringList& aSharedStrings, int aRow, int aColumn);

    // The cells of one row, in column order; empty for a row that is not there.
    static QVector<Cell> RowCells(const QByteArray& aXml, const QStringList& aSharedStrings, int aRow);

    // The texts of a shared-strings part ("xl/sharedStrings.xml") in index order.
    static QStringList SharedStrings(const QByteArray& aXml);

    // Text as XML character data: markup characters escaped, characters that XML
    // cannot carry left out.
    static QString Escaped(const QString& aText, bool aInAttribute = false);
};
