#pragma once
// Who made a firmware image. The maker signs a small manifest of the image with its
// Ed25519 private key; keydesk flashes an image only when the manifest's signature
// verifies with one of the public keys of the installation's settings.json and the
// manifest describes the downloaded image exactly:
//
//     "Settings": { "Firmware": { "PublicKeys": [ "<32-byte public key, base64>", ... ] } }
//
// (more than one key lets a maker change its key). The manifest lies beside the image at
// <image>.manifest, a JSON object
//
//     { "Format": "keydesk-firmware-1", "Version": 124, "Size": 181244, "SHA256": "<hex>" }
//
// and its signature at <image>.sig: the detached signature of the manifest's bytes as
// they are, 64 bytes, raw or as base64 text. The version is signed with the image, so an
// older image cannot be passed off as an update.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class cFirmwareSignature
{
public:
    static constexpr const char* SETTINGS_GROUP = "Settings";
    static constexpr const char* FIRMWARE_GROUP = "Firmware";
    static constexpr const char* PUBLIC_KEYS = "PublicKeys";

    static constexpr const char* MANIFEST_EXTENSION = ".manifest";
    static constexpr const char* SIGNATURE_EXTENSION = ".sig";
    static constexpr qint64 MANIFEST_SIZE_LIMIT = 4096;
    static constexpr qint64 SIGNATURE_SIZE_LIMIT = 4096;

    static constexpr const char* MANIFEST_FORMAT = "keydesk-firmware-1";
    static constexpr const char* FORMAT_MEMBER = "Format";
    static constexpr const char* VERSION_MEMBER = "Version";
    static constexpr const char* SIZE_MEMBER = "Size";
    static constexpr const char* SHA256_MEMBER = "SHA256";
    static constexpr int MAX_VERSION = 65535;   // the key's VersionSW is 16 bits

    static constexpr int PUBLIC_KEY_SIZE = 32;
    static constexpr int SECRET_KEY_SIZE = 64;  // seed and public key, as libsodium keeps it
    static constexpr int SEED_SIZE = 32;
    static constexpr int SIGNATURE_SIZE = 64;

    struct Manifest
    {
        int iVersion = 0;
        qint64 iSize = 0;
        QByteArray iSha256Hex;   // lower case
    };

    // The result of a check: what was signed, and by which key.
    struct Verdict
    {
        bool iOk = false;
        QString iReason;         // why not, for the log
        Manifest iManifest;
        QByteArray iPublicKey;   // the key that verified
    };

    // The public keys of settings.json; entries that are not 32 bytes of base64 are logged
    // and skipped.
    static QList<QByteArray> PublicKeys(const QJsonObject& aSettingsJson);

    // The manifest of an image, as the maker's tool writes it (one line, ended by LF).
    static QByteArray MakeManifest(const QByteArray& aImage, int aVersion);
    // False with aReason for anything but a manifest of the current format.
    static bool ParseManifest(const QByteArray& aManifest, Manifest* aResult, QString* aReason);
    // 64 raw bytes, or base64 text of them (surrounding blanks allowed); empty otherwise.
    static QByteArray ParseSignature(const QByteArray& aSignatureFile);

    // The whole check, nothing of which is trusted before it passes: a signature of the
    // manifest by one of aPublicKeys, and a manifest that names aImage's size and digest.
    static Verdict Verify(const QByteArray& aImage, const QByteArray& aManifest, const QByteArray& aSignatureFile,
                          const QList<QByteArray>& aPublicKeys);

    // The maker's side. A secret key is 64 bytes (libsodium's form) or its 32-byte seed;
    // a key file holds either as base64 text. Empty results on a bad key.
    static QByteArray SecretKeyFromFile(const QByteArray& aKeyFile);
    static QByteArray PublicKeyOf(const QByteArray& aSecretKey);
    static QByteArray Sign(const QByteArray& aMessage, const QByteArray& aSecretKey);
    // A new key pair: aSecretKey 64 bytes, aPublicKey 32 bytes. False when the library
    // cannot start.
    static bool NewKeyPair(QByteArray* aPublicKey, QByteArray* aSecretKey);

    // A version as the user sees it: (0124).
    static QString VersionText(int aVersion);

private:
    static bool Ready();
};
