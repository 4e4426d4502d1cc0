/*
 * Judges the operation number field's text with its blanks removed, and supplies the field's
 * tooltip.
 */
#include "records/cOperationNumber.h"

#include <QRegularExpression>

cOperationNumber::eState cOperationNumber::Validate(const QString& aText)
{
    QString typed = aText;
    typed.remove(QLatin1Char(BLANK));
    static const QRegularExpression complete(
        QRegularExpression::anchoredPattern(QLatin1String(VALIDATOR_PATTERN)));
    if (complete.match(typed).hasMatch())
        return eState::Acceptable;
    // The pattern's character class, [0-Z], taken one character at a time.
    static const QRegularExpression partial(QRegularExpression::anchoredPattern(QStringLiteral("[0-Z]*")));
    // For example, "AB12" followed by six blanks becomes "AB12": four admitted characters, so
    // Intermediate. "AB12CD34EF" already matched above as Acceptable.
    if (typed.size() < LENGTH && partial.match(typed).hasMatch())
        return eState::Intermediate;
    return eState::Invalid;
}

QString cOperationNumber::Hint()
{
    return tr("After change number press Enter for apply");
}
