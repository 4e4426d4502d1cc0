/*
 * String rules for the keypad entry and its range texts. Each takes and returns text and touches
 * no widget, so PopupA passes in the current entry and sets the result.
 */
#include "ui/popups/cKeypadEntry.h"

namespace {
const int RANGE_SIGNIFICANT_DIGITS = 6;
const int RANGE_DECIMALS = 2;
} // namespace

QString cKeypadEntry::AddDigit(const QString& aText, int aDigit)
{
    const QString digit = QString::number(aDigit);
    // Only a text that is exactly "0" is replaced: "0" and 5 give "5", while "0." and 5 give "0.5"
    // and "10" and 0 give "100".
    if (aText == QLatin1String("0"))
        return digit;
    return aText + digit;
}

QString cKeypadEntry::AddDot(const QString& aText)
{
    if (aText.contains(QLatin1Char('.')))
        return aText;
    return aText + QLatin1Char('.');
}

QString cKeypadEntry::RemoveLast(const QString& aText)
{
    // left(-1) on an empty text returns it whole, so removing from "" gives "".
    return aText.left(aText.size() - 1);
}

QString cKeypadEntry::RangeText(double aMinimum, double aMaximum, bool aNumeric)
{
    if (!aNumeric)
        return OutOfRangeText(aMinimum, aMaximum);
    // For 0.5 and 1500 this gives " [0.5..1500]", where OutOfRangeText gives " [0.50..1500.00]".
    return QStringLiteral(" [%1..%2]")
        .arg(QString::number(aMinimum, 'g', RANGE_SIGNIFICANT_DIGITS),
             QString::number(aMaximum, 'g', RANGE_SIGNIFICANT_DIGITS));
}

QString cKeypadEntry::OutOfRangeText(double aMinimum, double aMaximum)
{
    return QStringLiteral(" [%1..%2]")
        .arg(QString::number(aMinimum, 'f', RANGE_DECIMALS), QString::number(aMaximum, 'f', RANGE_DECIMALS));
}
