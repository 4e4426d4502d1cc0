#pragma once

#include <QCoreApplication>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTranslator>

// The language of keydesk's window. It follows the user's interface languages as the
// system reports them (LANGUAGE, LC_ALL, LC_MESSAGES, LANG): Russian when Russian comes
// before English among them, English otherwise. The administrator's settings.json
// ("Settings": {"Language": "en" | "ru"}) overrides that, and the command line option
// --lang en|ru overrides both. keyctl does not use this: its messages stay English.
//
// The window's own translation is language_<language>.qm in the installation folder,
// when there is one (the source texts are mostly English, so English works without it).
// With Russian, Qt's own translation (qtbase_ru.qm from Qt's translations folder) is
// loaded too, so that the standard dialog buttons speak Russian as well.
class cLanguage
{
    Q_DECLARE_TR_FUNCTIONS(cLanguage)
public:
    static constexpr const char* ENGLISH = "en";
    static constexpr const char* RUSSIAN = "ru";
    static constexpr const char* OPTION = "--lang";
    static constexpr const char* SETTINGS_OBJECT = "Settings";
    static constexpr const char* SETTING = "Language";
    static constexpr const char* TRANSLATION_PREFIX = "language_";
    static constexpr const char* QT_TRANSLATION_PREFIX = "qtbase_";

    // en, ru
    static QStringList Languages();
    // The first of the interface languages (BCP 47 names such as "ru-RU", "en", or
    // locale names such as "ru_RU.UTF-8") that is English or Russian; English when none is.
    static QString FromUiLanguages(const QStringList& aUiLanguages);
    // The value of --lang VALUE or --lang=VALUE; empty without the option. A value that
    // is not a language gives an empty result and aError.
    static QString FromArguments(const QStringList& aArguments, QString* aError);
    // The setting of settings.json; empty when absent or not a language.
    static QString FromSettings(const QJsonObject& aSettingsJson);
    // The option, else the setting, else the interface languages.
    static QString Choose(const QStringList& aArguments, const QJsonObject& aSettingsJson,
                          const QStringList& aUiLanguages, QString* aError);

    // Installs the translations of aLanguage: language_<aLanguage>.qm from aFolder when
    // it is there and, for Russian, Qt's own. The translators stay installed as long as
    // this object lives.
    void Install(const QString& aLanguage, const QString& aFolder);
    bool HasOwnTranslation() const { return iOwnLoaded; }
    bool HasQtTranslation() const { return iQtLoaded; }
    ~cLanguage();

private:
    QTranslator iOwn;
    QTranslator iQt;
    bool iOwnLoaded = false;
    bool iQtLoaded = false;
};
