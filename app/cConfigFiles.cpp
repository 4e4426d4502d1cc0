/*
 * Reads and writes the configuration files of the settings folder. A JSON file is loaded whole
 * into a QJsonObject. settings.ini is a QDataStream of a double and two strings in the order of
 * cStoredSettings, read and written with one fixed stream version so that both sides agree on the
 * layout.
 */
#include "app/cConfigFiles.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

void cConfigFiles::LoadJsonFile(const QString& aPath, QJsonObject& aTarget)
{
    QFile file(aPath);
    QByteArray text;
    // When the file cannot be opened, text stays empty. Empty text parses to no object and takes
    // the error branch below.
    if (file.open(QIODevice::ReadOnly))
        text = file.readAll();
    // object() is empty after a parse error or for a top-level array; a file holding just {} takes
    // the same branch.
    aTarget = QJsonDocument::fromJson(text).object();
    if (aTarget.isEmpty()) {
        qDebug().noquote() << QStringLiteral("JSON file ") + aPath << "has errors!";
        return;
    }
    file.close();
    qDebug().noquote() << QStringLiteral("JSON file ") + aPath;
}

bool cConfigFiles::ReadSettingsIni(const QString& aPath, cStoredSettings& aTarget)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream stream(&file);
    stream.setVersion(SETTINGS_INI_STREAM_VERSION);
    // Values are read into a local record, so aTarget is left as it was when the stream fails
    // partway.
    cStoredSettings read;
    // The order must match the order written by WriteSettingsIni.
    stream >> read.reservedNumber >> read.pcAddress >> read.reservedText;
    if (stream.status() != QDataStream::Ok) {
        qDebug().noquote() << "settings.ini is damaged:" << aPath;
        return false;
    }
    aTarget = read;
    return true;
}

bool cConfigFiles::WriteSettingsIni(const QString& aPath, const cStoredSettings& aSource)
{
    // Written to a temporary file and renamed, so that a failed write never leaves a
    // half-written settings.ini behind.
    QSaveFile file(aPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream stream(&file);
    stream.setVersion(SETTINGS_INI_STREAM_VERSION);
    stream << aSource.reservedNumber << aSource.pcAddress << aSource.reservedText;
    if (stream.status() != QDataStream::Ok) {
        // Discarding the temporary file leaves any earlier settings.ini untouched.
        file.cancelWriting();
        return false;
    }
    // commit renames the temporary file over the target and returns false when that fails.
    return file.commit();
}
