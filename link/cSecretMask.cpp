#include "link/cSecretMask.h"

#include <QRegularExpression>

namespace {

// The member name with its colon (kept, group 1), then the value: a JSON string, which
// may be left open when the text was cut inside it, or any bare value up to the next
// separator.
const QRegularExpression& SecretMember()
{
    static const QRegularExpression member(
        QStringLiteral(R"(("(?:User)?Password"\s*:\s*)(?:"(?:[^"\\]|\\.)*(?:"|\\?$)|[^,}\]\s]*))"),
        QRegularExpression::CaseInsensitiveOption);
    return member;
}

} // namespace

QString cSecretMask::MaskSecrets(const QString& aJsonText)
{
    QString text = aJsonText;
    return text.replace(SecretMember(), QStringLiteral("\\1\"%1\"").arg(QLatin1String(MASK)));
}

QString cSecretMask::MaskSecrets(const QByteArray& aUtf8JsonText)
{
    return MaskSecrets(QString::fromUtf8(aUtf8JsonText));
}
