#pragma once
// A cell of a worksheet by its row and column (both 1-based) and its A1-style name as
// workbook files write it ("B3"; the column in letters A..XFD, then the row).

#include <QString>

class cCellRef
{
public:
    static constexpr int MAX_ROW = 1048576;
    static constexpr int MAX_COLUMN = 16384;     // XFD

    // Whether the cell lies inside a worksheet.
    static bool IsValid(int aRow, int aColumn);
    // "B3"; empty for a cell outside a worksheet.
    static QString Name(int aRow, int aColumn);
    // "A", "Z", "AA", ... "XFD"; empty outside 1..MAX_COLUMN.
    static QString ColumnName(int aColumn);
    // Reads "B3" (letters in either case, no "$"); false, outputs untouched, for any
    // other text or a cell outside a worksheet.
    static bool Parse(const QString& aName, int& aRow, int& aColumn);
    // Reads the letters of a column name alone ("B"); 0 for anything else.
    static int ParseColumn(const QString& aLetters);
};
