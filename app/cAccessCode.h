#pragma once

#include <QByteArray>
#include <QString>

// One access code of a user level as the installation keeps it: never the code itself,
// only a salted PBKDF2-HMAC-SHA256 digest of its UTF-8 text, written as one line
//
//     pbkdf2-sha256$<iterations>$<salt, hex>$<digest, hex>
//
// The digest is 32 bytes; hex digits may be of either case and may be separated by ':'
// (the way `openssl kdf` prints them). Verify() compares the whole typed text, letter
// case and blanks included.
class cAccessCode
{
public:
    static constexpr const char* SCHEME = "pbkdf2-sha256";
    static constexpr char SEPARATOR = '$';
    static constexpr int DIGEST_BYTES = 32;
    static constexpr int MIN_SALT_BYTES = 8;
    static constexpr int MIN_ITERATIONS = 1;
    // A count above this would keep the window busy for many seconds at each check.
    static constexpr int MAX_ITERATIONS = 10000000;
    // What a new digest is made with.
    static constexpr int DEFAULT_ITERATIONS = 20000;
    static constexpr int DEFAULT_SALT_BYTES = 16;

    // An invalid code: matches nothing.
    cAccessCode() = default;

    // Reads the line above; an invalid code for anything else.
    static cAccessCode Parse(const QString& aText);
    // The line for aCode with the given salt and iteration count.
    static QString Make(const QString& aCode, const QByteArray& aSalt, int aIterations = DEFAULT_ITERATIONS);

    bool IsValid() const { return !iDigest.isEmpty(); }
    int Iterations() const { return iIterations; }
    // True when aCode is the code this digest was made from. An empty text never matches.
    bool Verify(const QString& aCode) const;

private:
    static QByteArray Derive(const QString& aCode, const QByteArray& aSalt, int aIterations);

    int iIterations = 0;
    QByteArray iSalt;
    QByteArray iDigest;
};
