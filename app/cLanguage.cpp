/*
 * Chooses the window's language from the command line, settings.json and the system's interface
 * languages, in that order of precedence, and installs the matching translators. Each From*
 * function returns an empty string when its source gives no usable language, which lets Choose
 * fall through to the next source. Only the interface languages fall back to English. Install
 * keeps the translators in members, and the destructor removes the ones that loaded, so the
 * translations last only while the object lives.
 */
#include "app/cLanguage.h"

#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>

QStringList cLanguage::Languages()
{
    return {QLatin1String(ENGLISH), QLatin1String(RUSSIAN)};
}

QString cLanguage::FromUiLanguages(const QStringList& aUiLanguages)
{
    for (const QString& name : aUiLanguages) {
        // "ru-RU", "ru_RU.UTF-8" and "ru" all name Russian.
        const QString language = name.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        // The first listed language that is supported wins: ["de-DE", "ru-RU", "en-US"] gives
        // "ru".
        if (Languages().contains(language))
            return language;
    }
    return QLatin1String(ENGLISH);
}

QString cLanguage::FromArguments(const QStringList& aArguments, QString* aError)
{
    const QString option = QLatin1String(OPTION);
    QString value;
    bool given = false;
    // Every argument is scanned, so the last occurrence wins: "--lang en --lang=ru" gives "ru".
    for (int i = 0; i < aArguments.size(); ++i) {
        const QString& argument = aArguments.at(i);
        if (argument == option) {
            given = true;
            // ++i steps past the value so it is not examined again as an option. A trailing
            // "--lang" with nothing after it gives an empty value, which then fails as not a
            // language.
            value = i + 1 < aArguments.size() ? aArguments.at(++i) : QString();
        } else if (argument.startsWith(option + QLatin1Char('='))) {
            given = true;
            value = argument.mid(option.size() + 1);
        }
    }
    if (!given)
        return QString();
    // The comparison is case-sensitive, so "RU" is rejected.
    if (Languages().contains(value))
        return value;
    if (aError)
        *aError = tr("%1 takes %2, not \"%3\"").arg(option, Languages().join(QLatin1Char('|')), value);
    return QString();
}

QString cLanguage::FromSettings(const QJsonObject& aSettingsJson)
{
    // A missing object or key, or a value that is not a string, gives an empty string.
    const QString value =
        aSettingsJson.value(QLatin1String(SETTINGS_OBJECT)).toObject().value(QLatin1String(SETTING)).toString();
    return Languages().contains(value) ? value : QString();
}

QString cLanguage::Choose(const QStringList& aArguments, const QJsonObject& aSettingsJson,
                          const QStringList& aUiLanguages, QString* aError)
{
    // An invalid option fills aError but still falls through to the setting and the interface
    // languages.
    const QString option = FromArguments(aArguments, aError);
    if (!option.isEmpty())
        return option;
    const QString setting = FromSettings(aSettingsJson);
    return setting.isEmpty() ? FromUiLanguages(aUiLanguages) : setting;
}

void cLanguage::Install(const QString& aLanguage, const QString& aFolder)
{
    // The file name is built from the prefix and the language, for example language_ru, and is
    // looked for in aFolder.
    iOwnLoaded = iOwn.load(QLatin1String(TRANSLATION_PREFIX) + aLanguage, aFolder);
    if (iOwnLoaded)
        QCoreApplication::installTranslator(&iOwn);
    if (aLanguage == QLatin1String(RUSSIAN)) {
        iQtLoaded = iQt.load(QLatin1String(QT_TRANSLATION_PREFIX) + aLanguage,
                             QLibraryInfo::location(QLibraryInfo::TranslationsPath));
        if (iQtLoaded)
            QCoreApplication::installTranslator(&iQt);
    }
    qDebug().noquote() << "Language:" << aLanguage << (iOwnLoaded ? "own translation" : "no own translation")
                       << (iQtLoaded ? "Qt translation" : "");
}

cLanguage::~cLanguage()
{
    // Only translators that loaded were installed, so only those are removed.
    if (iOwnLoaded)
        QCoreApplication::removeTranslator(&iOwn);
    if (iQtLoaded)
        QCoreApplication::removeTranslator(&iQt);
}
