/*
 * Writes and reads numbers with a configurable decimal separator. It formats with Qt's own point
 * and swaps that point for iSeparator, and swaps it back when reading. For the same separator,
 * Read reads back what Fixed writes. ReadPlain is the stricter check for whether a cell text is a
 * plain number at all.
 */
#include "reports/cNumberText.h"

namespace {
// The point the numbers are formatted with: the second character of 0.1 written in
// the general format with 6 significant digits.
QChar FormattedPoint()
{
    return QString::number(0.1, 'g', 6).at(1);
}
} // namespace

// An empty separator falls back to the formatted point, so iSeparator is never empty.
cNumberText::cNumberText(const QString& aSeparator)
    : iSeparator(aSeparator.isEmpty() ? QString(FormattedPoint()) : aSeparator)
{
}

cNumberText cNumberText::FromSettings(const QJsonObject& aSettingsJson)
{
    return cNumberText(aSettingsJson.value(QLatin1String(SETTINGS_KEY))
                           .toObject()
                           .value(QLatin1String(DIGITS_POINT_KEY))
                           .toString());
}

QString cNumberText::Fixed(double aValue, int aDecimals) const
{
    QString text = QString::number(aValue, 'f', aDecimals);
    // For example, 12.5 with 2 decimals and the separator "," gives "12,50".
    return text.replace(FormattedPoint(), iSeparator);
}

bool cNumberText::Read(const QString& aText, double& aValue) const
{
    QString text = aText.trimmed();
    // Only a separator that differs from the point is swapped back. aValue is left untouched when
    // parsing fails.
    if (iSeparator != QString(FormattedPoint()))
        text.replace(iSeparator, QString(FormattedPoint()));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok)
        aValue = value;
    return ok;
}

bool cNumberText::ReadPlain(const QString& aText, double& aValue, int& aDecimals) const
{
    int digitsBefore = 0;
    int i = aText.startsWith(QLatin1Char('-')) ? 1 : 0;
    for (; i < aText.size() && aText.at(i).unicode() >= '0' && aText.at(i).unicode() <= '9'; ++i)
        ++digitsBefore;
    // "0012" is a code (an operation or product number), not the number 12: its zeros
    // would be lost.
    const int firstDigit = aText.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Text with no integer digits ("-", ",5") or with a leading zero among several digits ("0012")
    // is rejected; "0" and "-0,5" pass.
    if (digitsBefore == 0 || (digitsBefore > 1 && aText.at(firstDigit) == QLatin1Char('0')))
        return false;
    int decimals = 0;
    if (i < aText.size()) {
        if (!aText.midRef(i).startsWith(iSeparator))
            return false;
        i += iSeparator.size();
        for (; i < aText.size() && aText.at(i).unicode() >= '0' && aText.at(i).unicode() <= '9'; ++i)
            ++decimals;
        // A separator must be followed by at least one digit and then nothing else, so "12," and
        // "12,5x" fail. Text without a separator reads as an integer with 0 decimals.
        if (decimals == 0 || i != aText.size())
            return false;
    }
    QString text = aText;
    text.replace(iSeparator, QString(FormattedPoint()));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return false;
    aValue = value;
    aDecimals = decimals;
    return true;
}
