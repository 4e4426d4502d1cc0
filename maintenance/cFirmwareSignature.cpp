/*
 * Signs and verifies firmware with Ed25519 through libsodium. The maker builds a small JSON
 * manifest naming the image's format, version, size and SHA-256 (MakeManifest) and signs it
 * (Sign); the application checks that signature against the public keys in settings.json and only
 * then parses the manifest and compares the image with it (Verify). Key files hold base64 of
 * either a 32-byte seed or a 64-byte secret key (SecretKeyFromFile). Each function that calls into
 * libsodium calls Ready first, since sodium_init has to come before the library's other calls.
 */
#include "maintenance/cFirmwareSignature.h"

#include "maintenance/cFirmwareServer.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

#include <sodium.h>

// These tie the header's sizes to libsodium's, so a mismatch stops the build instead of letting a
// buffer be over- or under-read.
static_assert(cFirmwareSignature::PUBLIC_KEY_SIZE == crypto_sign_PUBLICKEYBYTES, "Ed25519 public key size");
static_assert(cFirmwareSignature::SECRET_KEY_SIZE == crypto_sign_SECRETKEYBYTES, "Ed25519 secret key size");
static_assert(cFirmwareSignature::SEED_SIZE == crypto_sign_SEEDBYTES, "Ed25519 seed size");
static_assert(cFirmwareSignature::SIGNATURE_SIZE == crypto_sign_BYTES, "Ed25519 signature size");

namespace {

const unsigned char* Bytes(const QByteArray& aBytes)
{
    return reinterpret_cast<const unsigned char*>(aBytes.constData());
}

unsigned char* Bytes(QByteArray& aBytes)
{
    // data() detaches a shared QByteArray, so libsodium writes into this copy only.
    return reinterpret_cast<unsigned char*>(aBytes.data());
}

// Strict base64 (no URL alphabet, no stray characters) of exactly aSize bytes.
QByteArray FromBase64(const QByteArray& aText, int aSize)
{
    // Surrounding whitespace, such as a trailing newline in a key file, is dropped. 32 bytes are
    // 44 base64 characters and 64 bytes are 88.
    const QByteArray text = aText.trimmed();
    const auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.size() != aSize)
        return QByteArray();
    return result.decoded;
}

bool IsWholeNumber(const QJsonValue& aValue, double aMin, double aMax)
{
    if (!aValue.isDouble())
        return false;
    const double number = aValue.toDouble();
    // The range test comes first, so the qint64 cast only sees values inside [aMin, aMax]; 2.5
    // then fails because the cast gives 2.
    return number >= aMin && number <= aMax && number == double(qint64(number));
}

} // namespace

// sodium_init returns 0 the first time, 1 when already initialised and -1 on failure; both
// non-negative results count as ready.
bool cFirmwareSignature::Ready()
{
    // Safe to call again and from any thread.
    return sodium_init() >= 0;
}

QList<QByteArray> cFirmwareSignature::PublicKeys(const QJsonObject& aSettingsJson)
{
    const QJsonValue keys = aSettingsJson.value(QLatin1String(SETTINGS_GROUP))
                                .toObject()
                                .value(QLatin1String(FIRMWARE_GROUP))
                                .toObject()
                                .value(QLatin1String(PUBLIC_KEYS));
    QList<QByteArray> result;
    // A missing or non-array PublicKeys gives an empty list, which Verify refuses.
    const QJsonArray entries = keys.toArray();
    for (const QJsonValue& entry : entries) {
        const QByteArray key = FromBase64(entry.toString().toLatin1(), PUBLIC_KEY_SIZE);
        // A non-string entry turns into an empty string and fails decoding, so it is logged and
        // skipped like a bad key; the other keys are still used.
        if (key.isEmpty() || !entry.isString()) {
            qDebug() << "Firmware public key in settings.json is not 32 bytes of base64:" << entry;
            continue;
        }
        result << key;
    }
    return result;
}

QByteArray cFirmwareSignature::MakeManifest(const QByteArray& aImage, int aVersion)
{
    // The size goes in as a double, the JSON number type; ParseManifest accepts up to 1e15, which
    // a double holds exactly.
    const QJsonObject manifest{
        {QLatin1String(FORMAT_MEMBER), QLatin1String(MANIFEST_FORMAT)},
        {QLatin1String(VERSION_MEMBER), aVersion},
        {QLatin1String(SIZE_MEMBER), double(aImage.size())},
        {QLatin1String(SHA256_MEMBER),
         QString::fromLatin1(QCryptographicHash::hash(aImage, QCryptographicHash::Sha256).toHex())},
    };
    // These exact bytes, newline included, are what Sign covers; Verify checks the signature over
    // the bytes as received, so reformatting a signed manifest breaks the signature.
    return QJsonDocument(manifest).toJson(QJsonDocument::Compact) + '\n';
}

// aResult and aReason are written without null checks, so both must point to objects; on failure
// only aReason is set.
bool cFirmwareSignature::ParseManifest(const QByteArray& aManifest, Manifest* aResult, QString* aReason)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(aManifest, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        *aReason = QStringLiteral("manifest is not a JSON object");
        return false;
    }
    const QJsonObject manifest = document.object();
    if (manifest.value(QLatin1String(FORMAT_MEMBER)).toString() != QLatin1String(MANIFEST_FORMAT)) {
        *aReason = QStringLiteral("manifest format is not %1").arg(QLatin1String(MANIFEST_FORMAT));
        return false;
    }
    const QJsonValue version = manifest.value(QLatin1String(VERSION_MEMBER));
    const QJsonValue size = manifest.value(QLatin1String(SIZE_MEMBER));
    // Both must be whole numbers, version from 1 to MAX_VERSION and size from 1 to 1e15; that
    // bound lies below 2^53, so the cast to qint64 below is exact.
    if (!IsWholeNumber(version, 1, MAX_VERSION) || !IsWholeNumber(size, 1, 1e15)) {
        *aReason = QStringLiteral("manifest version or size missing or out of range");
        return false;
    }
    const QByteArray digest =
        cFirmwareServer::ParseDigest(manifest.value(QLatin1String(SHA256_MEMBER)).toString().toLatin1());
    if (digest.isEmpty()) {
        *aReason = QStringLiteral("manifest SHA256 is not 64 hexadecimal digits");
        return false;
    }
    aResult->iVersion = version.toInt();
    aResult->iSize = qint64(size.toDouble());
    aResult->iSha256Hex = digest;
    return true;
}

QByteArray cFirmwareSignature::ParseSignature(const QByteArray& aSignatureFile)
{
    // A file of exactly 64 bytes is taken as the raw signature; base64 of 64 bytes is 88
    // characters, 89 with a newline, so the two forms never share a length.
    if (aSignatureFile.size() == SIGNATURE_SIZE)
        return aSignatureFile;
    return FromBase64(aSignatureFile, SIGNATURE_SIZE);
}

cFirmwareSignature::Verdict cFirmwareSignature::Verify(const QByteArray& aImage, const QByteArray& aManifest,
                                                       const QByteArray& aSignatureFile,
                                                       const QList<QByteArray>& aPublicKeys)
{
    Verdict verdict;
    if (!Ready()) {
        verdict.iReason = QStringLiteral("the signature library cannot start");
        return verdict;
    }
    if (aPublicKeys.isEmpty()) {
        verdict.iReason = QStringLiteral("no firmware public key in settings.json (Settings/Firmware/PublicKeys)");
        return verdict;
    }
    if (aManifest.isEmpty()) {
        verdict.iReason = QStringLiteral("no manifest");
        return verdict;
    }
    const QByteArray signature = ParseSignature(aSignatureFile);
    if (signature.isEmpty()) {
        verdict.iReason = aSignatureFile.isEmpty() ? QStringLiteral("no signature")
                                                   : QStringLiteral("signature is not 64 bytes, raw or base64");
        return verdict;
    }
    // The signature first: nothing of the manifest is read before it is known to be the
    // maker's.
    for (const QByteArray& key : aPublicKeys) {
        if (key.size() == PUBLIC_KEY_SIZE
            && crypto_sign_verify_detached(Bytes(signature), Bytes(aManifest), quint64(aManifest.size()), Bytes(key))
                   == 0) {
            verdict.iPublicKey = key;
            break;
        }
    }
    if (verdict.iPublicKey.isEmpty()) {
        verdict.iReason = QStringLiteral("signature does not verify with any configured public key");
        return verdict;
    }
    // ParseManifest writes its reason into the verdict, so returning here keeps it.
    if (!ParseManifest(aManifest, &verdict.iManifest, &verdict.iReason))
        return verdict;
    // The size is compared first, which rejects a truncated or padded download without hashing it.
    if (verdict.iManifest.iSize != aImage.size()) {
        verdict.iReason =
            QStringLiteral("image is %1 bytes, the manifest says %2").arg(aImage.size()).arg(verdict.iManifest.iSize);
        return verdict;
    }
    // Both sides are lower-case hex: toHex() here and ParseDigest's lowered digest in the
    // manifest.
    if (QCryptographicHash::hash(aImage, QCryptographicHash::Sha256).toHex() != verdict.iManifest.iSha256Hex) {
        verdict.iReason = QStringLiteral("image digest differs from the manifest's");
        return verdict;
    }
    verdict.iOk = true;
    return verdict;
}

QByteArray cFirmwareSignature::SecretKeyFromFile(const QByteArray& aKeyFile)
{
    if (!Ready())
        return QByteArray();
    QByteArray secret = FromBase64(aKeyFile, SECRET_KEY_SIZE);
    if (!secret.isEmpty()) {
        // The second half is the public key of the first: a damaged file is refused.
        QByteArray publicKey(PUBLIC_KEY_SIZE, '\0');
        QByteArray again(SECRET_KEY_SIZE, '\0');
        // crypto_sign_seed_keypair reads only the first 32 bytes as the seed, so a valid 64-byte
        // secret key rebuilds itself exactly: the seed, then its public key.
        crypto_sign_seed_keypair(Bytes(publicKey), Bytes(again), Bytes(secret));
        // sodium_memcmp compares in constant time; the rebuilt copy is wiped before the result is
        // returned.
        const bool same = sodium_memcmp(Bytes(again), Bytes(secret), SECRET_KEY_SIZE) == 0;
        sodium_memzero(again.data(), size_t(again.size()));
        return same ? secret : QByteArray();
    }
    // Not a 64-byte key: a 32-byte seed is expanded into the full 64-byte secret key, and anything
    // else gives an empty result.
    QByteArray seed = FromBase64(aKeyFile, SEED_SIZE);
    if (seed.isEmpty())
        return QByteArray();
    QByteArray publicKey(PUBLIC_KEY_SIZE, '\0');
    secret = QByteArray(SECRET_KEY_SIZE, '\0');
    crypto_sign_seed_keypair(Bytes(publicKey), Bytes(secret), Bytes(seed));
    // The seed is wiped once the secret key holds it.
    sodium_memzero(seed.data(), size_t(seed.size()));
    return secret;
}

QByteArray cFirmwareSignature::PublicKeyOf(const QByteArray& aSecretKey)
{
    if (aSecretKey.size() != SECRET_KEY_SIZE || !Ready())
        return QByteArray();
    QByteArray publicKey(PUBLIC_KEY_SIZE, '\0');
    // The public key is read from the second half of libsodium's 64-byte secret key.
    crypto_sign_ed25519_sk_to_pk(Bytes(publicKey), Bytes(aSecretKey));
    return publicKey;
}

QByteArray cFirmwareSignature::Sign(const QByteArray& aMessage, const QByteArray& aSecretKey)
{
    if (aSecretKey.size() != SECRET_KEY_SIZE || !Ready())
        return QByteArray();
    QByteArray signature(SIGNATURE_SIZE, '\0');
    // Detached: only the 64-byte signature is returned, not message plus signature, and the null
    // pointer skips reporting its length.
    crypto_sign_detached(Bytes(signature), nullptr, Bytes(aMessage), quint64(aMessage.size()), Bytes(aSecretKey));
    return signature;
}

bool cFirmwareSignature::NewKeyPair(QByteArray* aPublicKey, QByteArray* aSecretKey)
{
    if (!Ready())
        return false;
    *aPublicKey = QByteArray(PUBLIC_KEY_SIZE, '\0');
    *aSecretKey = QByteArray(SECRET_KEY_SIZE, '\0');
    // A new random pair; both outputs are overwritten, so both pointers have to be valid.
    crypto_sign_keypair(Bytes(*aPublicKey), Bytes(*aSecretKey));
    return true;
}

QString cFirmwareSignature::VersionText(int aVersion)
{
    // The version with a leading 0 inside parentheses: 5 gives (05), 12 gives (012).
    return QStringLiteral("(0%1)").arg(aVersion);
}
