/*
 * Derives and checks the firmware download addresses and verifies a downloaded image against its
 * digest file. BaseAddress reads the configured server, ImageUrl validates it and appends the
 * image path, DigestUrl and BesideImage derive neighbouring files from that address, and
 * ParseDigest with DigestMatches compare the image's SHA-256 with the downloaded digest text.
 */
#include "maintenance/cFirmwareServer.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QHostAddress>

QString cFirmwareServer::BaseAddress(const QJsonObject& aSettingsJson)
{
    // A missing or non-object group at any level becomes an empty object, so the chain ends in an
    // empty string instead of failing.
    return aSettingsJson.value(QLatin1String(SETTINGS_GROUP))
        .toObject()
        .value(QLatin1String(FIRMWARE_GROUP))
        .toObject()
        .value(QLatin1String(SERVER_ADDRESS))
        .toString()
        .trimmed();
}

bool cFirmwareServer::IsLocalHost(const QString& aHost)
{
    if (aHost.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(aHost);
    return !address.isNull() && address.isLoopback();
}

bool cFirmwareServer::IsAllowed(const QUrl& aUrl)
{
    if (!aUrl.isValid() || aUrl.host().isEmpty())
        return false;
    const QString scheme = aUrl.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && IsLocalHost(aUrl.host());
}

QUrl cFirmwareServer::ImageUrl(const QString& aBaseAddress, const QString& aSuffix)
{
    const QString base = aBaseAddress.trimmed();
    if (base.isEmpty()) {
        qDebug() << "No firmware server address in settings.json";
        return QUrl();
    }
    QUrl url(base, QUrl::StrictMode);
    // Only the path is extended below, so a query, fragment or user name in the base would carry
    // over into the image address; such bases are refused.
    if (!url.isValid() || url.isRelative() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()) {
        qDebug() << "Firmware server address refused:" << base;
        return QUrl();
    }
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QLatin1String(IMAGE_PATH) + aSuffix + QLatin1String(IMAGE_EXTENSION));
    // Checked on the finished URL: an http base to another host parses fine above and is refused
    // only here.
    if (!IsAllowed(url)) {
        qDebug() << "Firmware server address refused (HTTPS is required for a server on another machine):" << base;
        return QUrl();
    }
    return url;
}

QUrl cFirmwareServer::DigestUrl(const QUrl& aImageUrl)
{
    return BesideImage(aImageUrl, DIGEST_EXTENSION);
}

QUrl cFirmwareServer::BesideImage(const QUrl& aImageUrl, const char* aExtension)
{
    QUrl url(aImageUrl);
    url.setPath(aImageUrl.path() + QLatin1String(aExtension));
    return url;
}

QByteArray cFirmwareServer::ParseDigest(const QByteArray& aDigestFile)
{
    // simplified() collapses whitespace, so a sha256sum line "<digest>  tq.txt" splits into the
    // digest and the name; an empty file gives an empty word, which the length check refuses.
    const QByteArray word = aDigestFile.simplified().split(' ').value(0).toLower();
    if (word.size() != DIGEST_HEX_LENGTH)
        return QByteArray();
    for (char c : word) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return QByteArray();
    }
    return word;
}

bool cFirmwareServer::DigestMatches(const QByteArray& aImage, const QByteArray& aDigestFile)
{
    const QByteArray expected = ParseDigest(aDigestFile);
    if (aImage.isEmpty() || expected.isEmpty())
        return false;
    // toHex() yields lower case, matching ParseDigest's lowered digest, so a digest file written
    // in upper case still matches.
    return QCryptographicHash::hash(aImage, QCryptographicHash::Sha256).toHex() == expected;
}
