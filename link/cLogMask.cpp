#include "link/cLogMask.h"

#include <QRegularExpression>

namespace {

// "Password" or "UserPassword" as a member name, then its value: a JSON string (possibly
// cut short, so the closing quote is optional) or any other bare value.
const QRegularExpression& SecretMember()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(("(?:User)?Password"\s*:\s*)(?:"(?:[^"\\]|\\.)*(?:"|\\?$)|[^,}\s]*))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

QString cLogMask::Masked(const QString& aText)
{
    QString text = aText;
    return text.replace(SecretMember(), QStringLiteral("\\1\"") + QLatin1String(MASK) + QStringLiteral("\""));
}

QString cLogMask::Masked(const QByteArray& aUtf8Text)
{
    return Masked(QString::fromUtf8(aUtf8Text));
}
