/*
 * Converts between 1-based row and column numbers and A1-style names. Column letters count in base
 * 26 with no zero digit: A is 1, Z is 26 and AA is 27.
 */
#include "reports/cCellRef.h"

namespace {
const int LETTERS = 26;
}

bool cCellRef::IsValid(int aRow, int aColumn)
{
    return aRow >= 1 && aRow <= MAX_ROW && aColumn >= 1 && aColumn <= MAX_COLUMN;
}

QString cCellRef::Name(int aRow, int aColumn)
{
    if (!IsValid(aRow, aColumn))
        return QString();
    return ColumnName(aColumn) + QString::number(aRow);
}

QString cCellRef::ColumnName(int aColumn)
{
    if (aColumn < 1 || aColumn > MAX_COLUMN)
        return QString();
    QString letters;
    // Example for 28: (27 % 26) gives 'B', then rest = 27 / 26 = 1 gives 'A', so the name is "AB".
    // For 16384 the steps give D, F, X, so the name is "XFD".
    for (int rest = aColumn; rest > 0; rest = (rest - 1) / LETTERS)
        letters.prepend(QChar('A' + (rest - 1) % LETTERS));
    return letters;
}

int cCellRef::ParseColumn(const QString& aLetters)
{
    // Three letters reach XFD. The limit also keeps the running value far from int overflow before
    // the MAX_COLUMN check.
    if (aLetters.isEmpty() || aLetters.size() > 3)
        return 0;
    int column = 0;
    for (const QChar letter : aLetters) {
        const QChar upper = letter.toUpper();
        if (upper < QLatin1Char('A') || upper > QLatin1Char('Z'))
            return 0;
        // Example: "AB" gives 1 * 26 + 2 = 28.
        column = column * LETTERS + (upper.unicode() - 'A' + 1);
    }
    return column <= MAX_COLUMN ? column : 0;
}

bool cCellRef::Parse(const QString& aName, int& aRow, int& aColumn)
{
    int split = 0;
    // isLetter also accepts non-Latin letters; ParseColumn then rejects them and returns 0.
    while (split < aName.size() && aName.at(split).isLetter())
        ++split;
    const int column = ParseColumn(aName.left(split));
    const QString digits = aName.mid(split);
    // Seven digits are enough for MAX_ROW (1048576) and keep toInt within range. Leading zeros
    // pass, so "A01" reads as row 1.
    if (column == 0 || digits.isEmpty() || digits.size() > 7)
        return false;
    for (const QChar digit : digits)
        if (digit < QLatin1Char('0') || digit > QLatin1Char('9'))
            return false;
    const int row = digits.toInt();
    if (!IsValid(row, column))
        return false;
    aRow = row;
    aColumn = column;
    return true;
}
