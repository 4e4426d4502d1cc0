/*
 * Decides whether a named function may run. It scans the versions JSON held in the global data for
 * the first entry of that name. It then checks the key's firmware version against that entry's
 * inclusive range and the caller's level against the entry's level, emitting warning on either
 * refusal.
 */
#include "app/cVersionChecker.h"

#include "app/cGlobalData.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

cVersionChecker::cVersionChecker(const cGlobalData* aGlobalData, QObject* aParent)
    : QObject(aParent)
    , iGlobalData(aGlobalData)
{
    Q_ASSERT(iGlobalData);
}

QString cVersionChecker::VersionText(int aVersion)
{
    // A zero is put before the decimal digits: 123 gives "0123".
    return QLatin1Char('0') + QString::number(aVersion);
}

bool cVersionChecker::VersionChecker(const QString& aFunction, const QString& aLevel)
{
    const QJsonArray entries = iGlobalData->versionsJson.value(QLatin1String(ENTRIES)).toArray();
    // Compared as JSON values: a name given as a number or array never matches.
    const QJsonValue wanted(aFunction);
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        if (entry.value(QLatin1String(FUNCTIONALITY)) != wanted)
            continue;

        const int version = iGlobalData->keyFirmwareVersion;
        // A missing or non-numeric bound reads as 0 through toInt.
        const int minVersion = entry.value(QLatin1String(MIN_VERSION)).toInt();
        const int maxVersion = entry.value(QLatin1String(MAX_VERSION)).toInt();
        if (version < minVersion || version > maxVersion) {
            // The text names the minimum whichever end of the range was missed.
            emit warning(tr("Внимание! Функция не поддерживается. Обновите встроенное ПО ключа"),
                         tr("Текущая версия ПО ключа: (%1)\nМинимальная версия: (%2)")
                             .arg(VersionText(version), VersionText(minVersion)));
            return false;
        }
        // Whether this check passes or fails, the call returns here, so later entries with the
        // same name are never consulted.
        if (aLevel == entry.value(QLatin1String(SECURE_LEVEL)).toString())
            return true;
        emit warning(tr("Внимание!"), tr("Функция не доступна для данного пользователя!"));
        return false;
    }
    // Only logged: the user gets no warning when no entry names the function.
    qDebug().noquote() << "VersionChecker: no entry for" << aFunction << "in versions.json";
    return false;
}
