#include "reports/cNumberText.h"

namespace {
// The point the numbers are formatted with: the second character of 0.1 written in
// the general format with 6 significant digits.
QChar FormattedPoint()
{
    return QString::number(0.1, 'g', 6).at(1);
}
} // namespace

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
    return text.replace(FormattedPoint(), iSeparator);
}

bool cNumberText::Read(const QString& aText, double& aValue) const
{
    QString text = aText.trimmed();
    if (iSeparator != QString(FormattedPoint()))
        text.replace(iSeparator, QString(FormattedPoint()));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok)
        aValue = value;
    return ok;
}
