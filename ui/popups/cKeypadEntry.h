#pragma once

#include <QString>

// The keypad's entry rules, apart from the widgets.
class cKeypadEntry
{
public:
    // A digit is appended; it replaces a lone "0" so that no leading zeros pile up.
    static QString AddDigit(const QString& aText, int aDigit);
    // A point is appended only when the text holds none.
    static QString AddDot(const QString& aText);
    // Removes the last character (nothing to remove leaves the text empty).
    static QString RemoveLast(const QString& aText);

    // " [min..max]": the range shown under the caption while editing, numeric bounds with
    // up to six significant digits, text-form bounds with two decimals.
    static QString RangeText(double aMinimum, double aMaximum, bool aNumeric);
    // " [min..max]" with both bounds in fixed point with two decimals (the out-of-range text).
    static QString OutOfRangeText(double aMinimum, double aMaximum);
};
