// The window's language: chosen from the user's interface languages (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG), the setting and --lang, and loaded as the program does it; the
// window speaks Russian in Russian, English otherwise, even with language_ru.qm beside
// it, and Qt's own dialog buttons follow. In Russian the captions of the fixed-size
// buttons still fit their buttons.

#include "app/cAppDirectory.h"
#include "app/cGlobalData.h"
#include "app/cLanguage.h"
#include "link/RxDataBuffer.h"
#include "tests/support/TestSupport.h"
#include "ui/MainWindow.h"
#include "ui/cLeftMenu.h"
#include "ui/cUiResources.h"
#include "ui/cWindowPages.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QJsonObject>
#include <QTextStream>
#include <QtTest>

#include <memory>

namespace {

// One start of the window against its own copy of the installation, with the
// translation loaded the way the program loads it.
struct cStart
{
    QTemporaryDir dir;
    std::unique_ptr<cLanguage> language;
    cGlobalData data;
    std::unique_ptr<MainWindow> window;

    bool Prepare()
    {
        // The Russian translation lies beside the program whatever the language.
        return TestSupport::UseInstallationCopy(dir) && QFile::exists(dir.filePath(QStringLiteral("language_ru.qm")));
    }
    bool Open(const QString& aLanguage)
    {
        language = std::make_unique<cLanguage>();
        language->Install(aLanguage, cAppDirectory::InstallationPath());
        window = std::make_unique<MainWindow>(nullptr, &data);
        window->show();
        return QTest::qWaitFor([this] { return window->IsInitialised(); }, 5000);
    }
    ~cStart()
    {
        window.reset();
        language.reset();
        cAppDirectory::SetPath(QString());
    }
};

// The child's side of languageFollowsTheLocale: the language chosen as keydesk's main
// chooses it, with the translations of build/bin installed, and two texts in it.
const char* const CHILD_OPTION = "--print-language";
int PrintLanguage(int aArgc, char** aArgv)
{
    QCoreApplication application(aArgc, aArgv);
    QString error;
    const QString language =
        cLanguage::Choose(QCoreApplication::arguments(), QJsonObject(), QLocale::system().uiLanguages(), &error);
    cLanguage translations;
    translations.Install(language, TestSupport::BinDir());
    QTextStream(stdout) << language << '\n'
                        << QCoreApplication::translate("cLeftMenu", "Viewer") << '\n'
                        << QCoreApplication::translate("QPlatformTheme", "Cancel") << '\n';
    return 0;
}

} // namespace

class tst_language : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<RxDataBuffer>("RxDataBuffer");
        cUiResources::Load();
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":resource/fonts/Roboto-Light.ttf"));
        if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
            QApplication::setFont(QFont(QFontDatabase::applicationFontFamilies(id).first()));
    }

    void languageChoice_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("Russian desktop") << QStringList{"ru-RU", "ru"} << "" << QStringList{} << "ru";
        QTest::newRow("English desktop") << QStringList{"en-GB"} << "" << QStringList{} << "en";
        QTest::newRow("German desktop") << QStringList{"de-DE", "de"} << "" << QStringList{} << "en";
        QTest::newRow("German, then Russian") << QStringList{"de", "ru-RU"} << "" << QStringList{} << "ru";
        QTest::newRow("English before Russian") << QStringList{"en-US", "ru"} << "" << QStringList{} << "en";
        QTest::newRow("no languages") << QStringList{} << "" << QStringList{} << "en";
        QTest::newRow("setting overrides the desktop") << QStringList{"ru-RU"} << "en" << QStringList{} << "en";
        QTest::newRow("unknown setting ignored") << QStringList{"ru-RU"} << "de" << QStringList{} << "ru";
        QTest::newRow("option overrides the setting")
            << QStringList{"en-US"} << "en" << QStringList{"keydesk", "--lang", "ru"} << "ru";
        QTest::newRow("option with =") << QStringList{"ru-RU"} << "" << QStringList{"keydesk", "--lang=en"} << "en";
    }
    void languageChoice()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QString, setting);
        QFETCH(QStringList, arguments);
        QFETCH(QString, chosen);
        const QJsonObject settings{{"Settings", QJsonObject{{"Language", setting}}}};
        QString error;
        QCOMPARE(cLanguage::Choose(arguments, settings, uiLanguages, &error), chosen);
        QVERIFY(error.isEmpty());
    }
    void unknownLanguageOptionIsAnError()
    {
        QString error;
        QCOMPARE(cLanguage::FromArguments({"keydesk", "--lang", "de"}, &error), QString());
        QCOMPARE(error, QStringLiteral("--lang takes en|ru, not \"de\""));
        error.clear();
        QCOMPARE(cLanguage::FromArguments({"keydesk", "--lang"}, &error), QString());
        QVERIFY(!error.isEmpty());
    }

    // The locale as the desktop sets it in the environment, read by a child process (Qt
    // reads it once): the window's texts and Qt's own follow it, and --lang overrides it.
    void languageFollowsTheLocale_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("printed");   // language, a window text, Qt's Cancel
        const QStringList russian{"ru", "Просмотр", "Отмена"};
        const QStringList english{"en", "Viewer", "Cancel"};
        QTest::newRow("LANG Russian") << QStringList{"LANG=ru_RU.UTF-8"} << QStringList{} << russian;
        QTest::newRow("LANG English") << QStringList{"LANG=en_US.UTF-8"} << QStringList{} << english;
        QTest::newRow("LANG German") << QStringList{"LANG=de_DE.UTF-8"} << QStringList{} << english;
        QTest::newRow("LC_ALL over LANG") << QStringList{"LANG=en_US.UTF-8", "LC_ALL=ru_RU.UTF-8"} << QStringList{}
                                          << russian;
        QTest::newRow("LANGUAGE list") << QStringList{"LANG=de_DE.UTF-8", "LANGUAGE=de:ru"} << QStringList{} << russian;
        QTest::newRow("--lang en on a Russian desktop") << QStringList{"LANG=ru_RU.UTF-8"} << QStringList{"--lang", "en"}
                                                        << english;
        QTest::newRow("--lang ru on an English desktop") << QStringList{"LANG=en_US.UTF-8"}
                                                         << QStringList{"--lang=ru"} << russian;
    }
    void languageFollowsTheLocale()
    {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, printed);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(QLatin1String(name));
        for (const QString& setting : environment)
            env.insert(setting.section('=', 0, 0), setting.section('=', 1));
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList{CHILD_OPTION} + arguments);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), printed);
    }

    void captionsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("menu");      // the left menu, top to bottom
        QTest::addColumn<QString>("roles");         // the role label under the first entry
        QTest::addColumn<QString>("settings");      // the top bar's settings button
        QTest::addColumn<QString>("boot");          // the start screen's text

        QTest::newRow("Russian")
            << "ru" << QStringList{"Просмотр", "Шаблоны", "База данных", "Калибровка", "Параметры", "О программе", "Архив"}
            << "(Оператор, Мастер)" << "Настройки"
            << "Загрузка. Подготовка оборудования к работе. Пожалуйста, подождите ...";
        // English with its own translation (language_en.qm mends a few source texts),
        // language_ru.qm beside it.
        QTest::newRow("English, language_ru.qm beside it")
            << "en" << QStringList{"Viewer", "Types", "Database", "Calibrate", "Parameters", "About", "Archive"}
            << "(Operator, Master)" << "Settings"
            << "Starting up. Preparing the equipment for work. Please wait...";
    }
    void captionsFollowTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, menu);
        QFETCH(QString, roles);
        QFETCH(QString, settings);
        QFETCH(QString, boot);

        cStart start;
        QVERIFY(start.Prepare());
        QVERIFY(start.Open(language));
        cLeftMenu* leftMenu = start.window->Pages()->LeftMenu();
        QVERIFY(leftMenu);
        QStringList shown;
        for (int i = 0; i < cLeftMenu::ENTRY_COUNT; ++i)
            shown << leftMenu->Button(i)->text();
        QCOMPARE(shown, menu);
        QCOMPARE(leftMenu->RoleLabel(0)->text(), roles);
        QCOMPARE(start.window->Pages()->SettingsButton()->text(), settings);
        QCOMPARE(start.window->StartScreen().lblBootText->text(), boot);
    }

    // Russian runs longer than English: a caption that no longer fits its fixed-size
    // button is cut off on the screen.
    void russianCaptionsFitTheirFixedButtons()
    {
        cStart start;
        QVERIFY(start.Prepare());
        QVERIFY(start.Open(QStringLiteral("ru")));
        QStringList cut;
        int checked = 0;
        const auto buttons = start.window->findChildren<QPushButton*>();
        for (const QPushButton* button : buttons) {
            if (button->text().isEmpty() || button->minimumWidth() != button->maximumWidth())
                continue;
            ++checked;
            const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            // The style's frame and padding take a few pixels on each side.
            const int needed = button->fontMetrics().horizontalAdvance(button->text()) + iconWidth + 2 * 6;
            if (needed > button->width())
                cut << button->objectName() + QStringLiteral(" \"") + button->text() + QStringLiteral("\": ")
                           + QString::number(needed) + QStringLiteral(" > ") + QString::number(button->width());
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        QVERIFY(checked >= cLeftMenu::ENTRY_COUNT);
    }
};

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], CHILD_OPTION) == 0)
        return PrintLanguage(argc, argv);
    QApplication application(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    tst_language test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_language.moc"
