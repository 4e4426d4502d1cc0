/*
 * Builds number-format codes from a digit count, and a text key that tells distinct cell formats
 * apart.
 */
#include "reports/cCellFormat.h"

QString cCellFormat::DecimalsFormat(int aDecimals)
{
    return aDecimals <= 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(aDecimals, QLatin1Char('0'));
}

QString cCellFormat::Key() const
{
    // Format code, text colour and fill are joined by the \x1f control character; each colour is
    // written as #AARRGGBB and an unset colour as empty text.
    return iNumberFormat + QLatin1Char('\x1f') + (iFont.isValid() ? iFont.name(QColor::HexArgb) : QString())
           + QLatin1Char('\x1f') + (iFill.isValid() ? iFill.name(QColor::HexArgb) : QString());
}
