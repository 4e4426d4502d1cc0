/*
 * Parses, makes and checks the one-line salted PBKDF2-HMAC-SHA256 digests of access codes. Parse
 * splits a line into its four fields and keeps the iteration count, salt and digest only when
 * every field passes its check; anything else gives the default, invalid code. Make writes such a
 * line from a plain code. Verify re-derives a digest from typed text with the stored salt and
 * count, then compares it byte by byte. Make and Verify share Derive, so a line made with an
 * in-range count and a salt of at least eight bytes verifies the text it was made from.
 */
#include "app/cAccessCode.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr int FIELD_COUNT = 4;   // scheme, iterations, salt, digest

// Hex digits, optionally in pairs separated by ':'; an empty array for anything else.
QByteArray FromHex(QString aText)
{
    // Colons are dropped first, so "0a:1B" and "0a1B" give the same two bytes.
    aText.remove(QLatin1Char(':'));
    // The pattern demands a non-zero, even number of hex digits. An empty field, an odd count such
    // as "abc", or any stray character gives an empty array, which the size checks in Parse then
    // reject.
    static const QRegularExpression hex(QStringLiteral("^(?:[0-9A-Fa-f]{2})+$"));
    if (!hex.match(aText).hasMatch())
        return QByteArray();
    return QByteArray::fromHex(aText.toLatin1());
}

} // namespace

cAccessCode cAccessCode::Parse(const QString& aText)
{
    // Splitting "pbkdf2-sha256$20000$<salt>$<digest>" on '$' gives four fields. One more '$'
    // anywhere makes five, and the line is rejected. The scheme is compared without regard to
    // letter case.
    const QStringList fields = aText.trimmed().split(QLatin1Char(SEPARATOR));
    if (fields.size() != FIELD_COUNT || fields[0].compare(QLatin1String(SCHEME), Qt::CaseInsensitive) != 0)
        return cAccessCode();
    bool isNumber = false;
    const int iterations = fields[1].toInt(&isNumber);
    const QByteArray salt = FromHex(fields[2]);
    const QByteArray digest = FromHex(fields[3]);
    // toInt fails on an empty or non-numeric field. A salt under 8 bytes or a digest of any length
    // but 32 also gives the invalid code.
    if (!isNumber || iterations < MIN_ITERATIONS || iterations > MAX_ITERATIONS || salt.size() < MIN_SALT_BYTES
        || digest.size() != DIGEST_BYTES)
        return cAccessCode();
    cAccessCode code;
    code.iIterations = iterations;
    code.iSalt = salt;
    code.iDigest = digest;
    return code;
}

QString cAccessCode::Make(const QString& aCode, const QByteArray& aSalt, int aIterations)
{
    // The salt and digest are written as lowercase hex without colons, which FromHex reads back
    // unchanged.
    return QLatin1String(SCHEME) + QLatin1Char(SEPARATOR) + QString::number(aIterations) + QLatin1Char(SEPARATOR)
        + QString::fromLatin1(aSalt.toHex()) + QLatin1Char(SEPARATOR)
        + QString::fromLatin1(Derive(aCode, aSalt, aIterations).toHex());
}

QByteArray cAccessCode::Derive(const QString& aCode, const QByteArray& aSalt, int aIterations)
{
    // The key length is DIGEST_BYTES, so a derived key has the length Parse requires of a stored
    // digest.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, aCode.toUtf8(), aSalt, aIterations,
                                              DIGEST_BYTES);
}

bool cAccessCode::Verify(const QString& aCode) const
{
    // An invalid code has an empty digest, so it is refused before the slow derivation runs.
    if (!IsValid() || aCode.isEmpty())
        return false;
    const QByteArray derived = Derive(aCode, iSalt, iIterations);
    if (derived.size() != iDigest.size())
        return false;
    // Every byte is looked at, so the time taken tells nothing about a near miss.
    quint8 difference = 0;
    // The OR of all XORs stays zero only when every byte pair is equal.
    for (int i = 0; i < derived.size(); ++i)
        difference |= quint8(derived[i]) ^ quint8(iDigest[i]);
    return difference == 0;
}
