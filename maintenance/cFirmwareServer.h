#pragma once
// Where the firmware image comes from and how it is checked. The firmware server's base
// address is the setting Settings/Firmware/ServerAddress of settings.json (absent or
// empty: there is no server and nothing is downloaded). The image lies at
// <base>/download/firmware/tq<suffix>.txt and its SHA-256 digest beside it, at the same
// address with ".sha256" appended, as the hexadecimal text that sha256sum writes (an
// optional file name after the digest is ignored). An image is flashed only when its
// digest matches.
//
// HTTPS is required, except for a server on this machine (localhost, a loopback
// address), which may use plain HTTP.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

class cFirmwareServer
{
public:
    static constexpr const char* SETTINGS_GROUP = "Settings";
    static constexpr const char* FIRMWARE_GROUP = "Firmware";
    static constexpr const char* SERVER_ADDRESS = "ServerAddress";

    static constexpr const char* IMAGE_PATH = "/download/firmware/tq";
    static constexpr const char* IMAGE_EXTENSION = ".txt";
    static constexpr const char* DIGEST_EXTENSION = ".sha256";
    static constexpr int DIGEST_HEX_LENGTH = 64;
    static constexpr qint64 DIGEST_SIZE_LIMIT = 4096;

    // The base address from the contents of settings.json (empty when absent).
    static QString BaseAddress(const QJsonObject& aSettingsJson);

    // The image's address; an invalid URL (with the reason logged) when the base address
    // is empty, not an absolute http(s) address without query or fragment, or plain HTTP
    // to another machine.
    static QUrl ImageUrl(const QString& aBaseAddress, const QString& aSuffix);
    static QUrl DigestUrl(const QUrl& aImageUrl);
    // A file beside the image: its address with aExtension appended.
    static QUrl BesideImage(const QUrl& aImageUrl, const char* aExtension);

    // https to any host; http only to localhost or a loopback address.
    static bool IsAllowed(const QUrl& aUrl);
    static bool IsLocalHost(const QString& aHost);

    // The digest of a digest file: its first word, when it is 64 hexadecimal digits
    // (lower case returned); empty otherwise.
    static QByteArray ParseDigest(const QByteArray& aDigestFile);
    // Whether aImage is not empty and its SHA-256 digest is the one of the digest file.
    static bool DigestMatches(const QByteArray& aImage, const QByteArray& aDigestFile);
};
