// The window's language: the translation file beside the executable is loaded at start
// as the program does it, and the window speaks Russian when language_ru.qm is there
// and English when it is not. In Russian the captions of the fixed-size buttons still
// fit their buttons.

#include "app/cAppDirectory.h"
#include "app/cGlobalData.h"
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
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// One start of the window against its own copy of the installation, with the
// translation loaded the way the program loads it.
struct cStart
{
    QTemporaryDir dir;
    QTranslator translator;
    cGlobalData data;
    std::unique_ptr<MainWindow> window;

    bool Prepare(bool aWithTranslation)
    {
        if (!TestSupport::UseInstallationCopy(dir))
            return false;
        const QString qm = dir.filePath(QStringLiteral("language_ru.qm"));
        if (!QFile::exists(qm))
            return false;
        return aWithTranslation || QFile::remove(qm);
    }
    bool Open()
    {
        translator.load(QStringLiteral("language_ru"), cAppDirectory::InstallationPath());
        QCoreApplication::installTranslator(&translator);
        window = std::make_unique<MainWindow>(nullptr, &data);
        window->show();
        return QTest::qWaitFor([this] { return window->IsInitialised(); }, 5000);
    }
    ~cStart()
    {
        window.reset();
        QCoreApplication::removeTranslator(&translator);
        cAppDirectory::SetPath(QString());
    }
};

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

    void captionsFollowTheTranslationFile_data()
    {
        QTest::addColumn<bool>("withTranslation");
        QTest::addColumn<QStringList>("menu");      // the left menu, top to bottom
        QTest::addColumn<QString>("roles");         // the role label under the first entry
        QTest::addColumn<QString>("settings");      // the top bar's settings button
        QTest::addColumn<QString>("boot");          // the start screen's text

        QTest::newRow("language_ru.qm present")
            << true
            << QStringList{"Просмотр", "Шаблоны", "База данных", "Калибровка", "Параметры", "О программе"}
            << "(Оператор, Мастер)" << "Настройки"
            << "Загрузка. Подготовка оборудования к работе. Пожалуйста, подождите ...";
        QTest::newRow("language_ru.qm absent")
            << false << QStringList{"Viewer", "Types", "Data Base", "Calibrate", "Parameters", "About"}
            << "(Operator, Master)" << "Setting"
            << "The boot process. Preparing the equipment for work. Please wait ...";
    }
    void captionsFollowTheTranslationFile()
    {
        QFETCH(bool, withTranslation);
        QFETCH(QStringList, menu);
        QFETCH(QString, roles);
        QFETCH(QString, settings);
        QFETCH(QString, boot);

        cStart start;
        QVERIFY(start.Prepare(withTranslation));
        QVERIFY(start.Open());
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
        QVERIFY(start.Prepare(true));
        QVERIFY(start.Open());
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

QTEST_MAIN(tst_language)
#include "tst_language.moc"
