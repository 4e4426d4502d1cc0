// The screenshot tour: builds the window as keydesk's main does, in the folder it runs
// from (a copy of the installation: settings/ and the translations), in the language of
// --lang (as keydesk's own option; the desktop's language without it), walks every
// screen and page and writes one PNG of the whole screen for each.
// Run it under a virtual display whose screen is the window's size (1337 x 745), as
// scripts/screenshots does; it is not a test.
//
//   screenshot_tour --out DIR [--lang en|ru] [--keysim PATH] [--key-root DIR]
//                   [--key-address ADDR] [--keysim-pid-file PATH]
//
// The screens without a key come first (start, connect, the connection question, the
// PC address panel); then the tour starts keysim on Wi-Fi, waits for the window to
// connect and shows the main screen, a record's results, the settings screen with a
// master's code on each left-menu page and tab, and the popups.

#include "app/cAppDirectory.h"
#include "app/cGlobalData.h"
#include "app/cLanguage.h"
#include "app/cLocaleCodec.h"
#include "link/RxDataBuffer.h"
#include "maintenance/cCalibration.h"
#include "maintenance/cFirmwareUpdate.h"
#include "protocol/cFileExchange.h"
#include "ui/MainWindow.h"
#include "ui/cLeftMenu.h"
#include "ui/cStartScreen.h"
#include "ui/cUiResources.h"
#include "ui/cWindowPages.h"
#include "ui/pages/cIpListPanel.h"
#include "ui/pages/cParametersPage.h"
#include "ui/pages/cRecordPage.h"
#include "ui/pages/cResultsPage.h"
#include "ui/pages/cTemplatesPage.h"
#include "ui/popups/PopupA.h"
#include "ui/popups/PopupWait.h"
#include "ui/popups/PopupQ.h"
#include "ui/popups/cPopupHost.h"
#include "ui/widgets/cButtonLevel.h"
#include "ui/widgets/cParameter.h"
#include "ui/widgets/cRecord.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QFontDatabase>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QLocale>

#include <cstdio>
#include <memory>

namespace {

// A path in the application's Qt resources, loaded by SetApplicationFont.
const char* const APPLICATION_FONT = ":resource/fonts/Roboto-Light.ttf";
// Typed into the message field before the settings button is pressed, so the settings screen opens
// as a master.
const char* const MASTER_CODE = "6195";
// Typed the same way for the second entry into settings, the one that shows the calibration page
// unlocked.
const char* const METROLOG_CODE = "386";
// Used as the limit both for the window reaching the menu page once keysim runs and for the
// records to arrive.
const int CONNECT_MS = 40000;
// Paid before every shot so pending repaints and popup animations can finish.
const int SETTLE_MS = 400;

// When the font cannot be added or reports no family, the application keeps its default font and
// nothing is reported.
void SetApplicationFont()
{
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(APPLICATION_FONT));
    if (id < 0)
        return;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty())
        QApplication::setFont(QFont(families.first()));
}

// Everything the tour reports goes to standard error with this prefix, next to keysim's forwarded
// error output.
void Say(const QString& aText)
{
    std::fprintf(stderr, "screenshot_tour: %s\n", qPrintable(aText));
}

// Takes the shots and waits for conditions; a failed save or a timeout only sets iFailed, the tour
// goes on, and main turns the flag into exit status 1.
class cTour
{
public:
    cTour(const QString& aOut, MainWindow& aWindow) : iOut(aOut), iWindow(aWindow) {}

    // The whole screen (the window and its popups, which are windows of their own).
    bool Shot(const QString& aName)
    {
        QTest::qWait(SETTLE_MS);
        QApplication::processEvents();
        QScreen* screen = QGuiApplication::primaryScreen();
        // With the screen at the window's size (1337 x 745) the whole screen is taken, popups
        // included; when the size differs, only the window's rectangle of the screen is taken, and
        // when the screen gives nothing the window's own grab is the last resort, which leaves out
        // popups that are windows of their own.
        QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
        if (picture.isNull() || picture.size() != iWindow.size())
            picture = screen ? screen->grabWindow(0, iWindow.x(), iWindow.y(), iWindow.width(), iWindow.height())
                             : QPixmap();
        if (picture.isNull())
            picture = iWindow.grab();
        const QString path = iOut + QLatin1Char('/') + aName + QStringLiteral(".png");
        const bool saved = picture.save(path, "PNG", 0);   // 0: the smallest file
        Say(QStringLiteral("%1 %2 (%3x%4)")
                .arg(saved ? QStringLiteral("wrote") : QStringLiteral("could not write"), path)
                .arg(picture.width())
                .arg(picture.height()));
        if (!saved)
            iFailed = true;
        return saved;
    }
    // qWaitFor keeps processing events while it polls aCondition, so the window goes on working
    // during the wait; a timeout is reported with aWhat.
    bool Wait(const std::function<bool()>& aCondition, int aTimeoutMs, const QString& aWhat)
    {
        if (QTest::qWaitFor(aCondition, aTimeoutMs))
            return true;
        Say(QStringLiteral("gave up waiting for %1").arg(aWhat));
        iFailed = true;
        return false;
    }
    bool Failed() const { return iFailed; }

private:
    QString iOut;
    MainWindow& iWindow;
    bool iFailed = false;
};

// A real mouse click at the tab's centre, so the page changes through the same signals a user's
// click sends.
void ClickTab(QTabWidget* aTabs, int aIndex)
{
    QTabBar* bar = aTabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(aIndex).center());
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Registered so signals carrying RxDataBuffer can go through queued connections.
    qRegisterMetaType<RxDataBuffer>("RxDataBuffer");

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Screenshots of every screen of keydesk."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder of the PNG files."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption keysimOption(QStringLiteral("keysim"), QStringLiteral("keysim to start."),
                                          QStringLiteral("PATH"));
    const QCommandLineOption rootOption(QStringLiteral("key-root"), QStringLiteral("keysim's file system."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption addressOption(QStringLiteral("key-address"), QStringLiteral("keysim's address."),
                                           QStringLiteral("ADDR"), QStringLiteral("127.0.0.25"));
    const QCommandLineOption pidOption(QStringLiteral("keysim-pid-file"),
                                       QStringLiteral("Where to write keysim's process id (for a clean-up after a crash)."),
                                       QStringLiteral("PATH"));
    const QCommandLineOption langOption(QStringLiteral("lang"), QStringLiteral("The window's language."),
                                        QStringLiteral("en|ru"));
    parser.addOptions({outOption, keysimOption, rootOption, addressOption, pidOption, langOption});
    parser.process(application);
    const QString out = parser.value(outOption);
    // mkpath also succeeds for an existing folder; a missing --out or a folder that cannot be made
    // ends with status 2 before any window is built.
    if (out.isEmpty() || !QDir().mkpath(out)) {
        Say(QStringLiteral("--out DIR is needed"));
        return 2;
    }
    // Without --keysim, keysim is looked for in the application folder.
    const QString keysimPath = parser.isSet(keysimOption) ? parser.value(keysimOption)
                                                          : cAppDirectory::Path() + QStringLiteral("/keysim");

    // As keydesk's main.
    cLocaleCodec::Apply();
    QString languageError;
    // Chooses from the command line (--lang), an empty settings object and the desktop's UI
    // languages; any reported error ends with status 2.
    const QString language = cLanguage::Choose(QCoreApplication::arguments(), QJsonObject(),
                                               QLocale::system().uiLanguages(), &languageError);
    if (!languageError.isEmpty()) {
        Say(languageError);
        return 2;
    }
    cLanguage translations;
    translations.Install(language, cAppDirectory::Path());
    Say(QStringLiteral("language %1%2").arg(language, translations.HasOwnTranslation() ? QStringLiteral(", translation loaded")
                                                                                        : QString()));
    // Declared before the window, which keeps a pointer to it: the window is destroyed first, both
    // by the reset at the end and by unwinding on an early return.
    auto data = std::make_unique<cGlobalData>();
    cUiResources::Load();
    SetApplicationFont();
    auto window = std::make_unique<MainWindow>(nullptr, data.get());
    window->show();
    cTour tour(out, *window);
    cMainForm& form = window->Form();

    // --- without a key ------------------------------------------------------------------
    if (!QTest::qWaitForWindowExposed(window.get()))
        Say(QStringLiteral("the window was not exposed"));
    // Taken before the pages exist, so this shot shows the start screen.
    tour.Shot(QStringLiteral("start"));
    tour.Wait([&] { return window->IsInitialised(); }, 10000, QStringLiteral("the pages"));
    cWindowPages& pages = *window->Pages();
    QTest::qWait(1500);
    tour.Shot(QStringLiteral("connect"));

    cIpListPanel* ipList = pages.IpListPanel();
    // Shows the connection question popup, which the next wait checks for.
    pages.OfferConnectionChoice();
    PopupQ* question = window->PopupHost()->question();
    tour.Wait([&] { return question->isVisible(); }, 5000, QStringLiteral("the connection question"));
    tour.Shot(QStringLiteral("question"));
    QTest::mouseClick(question->yesButton(), Qt::LeftButton);   // "Wi-Fi": the PC's addresses
    tour.Wait([&] { return ipList->isVisible(); }, 5000, QStringLiteral("the address panel"));
    tour.Shot(QStringLiteral("pc_address"));
    // Hidden so the address panel does not cover the firmware shots that follow.
    ipList->hide();

    // The firmware screen in its states, driven through the update's own signals as a
    // key in DFU mode and the tool would drive it.
    if (cFirmwareUpdate* firmware = pages.Firmware()) {
        // A null icon becomes an empty string; the text is translated in cFirmwareUpdate's own
        // context, so the shots show the chosen language.
        const auto status = [&](const char* aIcon, const char* aText) {
            emit firmware->statusChanged(aIcon ? QString::fromLatin1(aIcon) : QString(),
                                         QCoreApplication::translate("cFirmwareUpdate", aText));
        };
        emit firmware->dfuWidgetsShown(true);
        emit firmware->upgradeEnabled(true);
        emit firmware->consoleAppended(QStringLiteral("DfuSe command line v3.0.6\n\n1 Device(s) found :\n\n"
                                                      "Device [1]: STM Device in DFU Mode, having [3] alternate "
                                                      "targets\n"));
        status(cFirmwareUpdate::ICON_KEY_FOUND, "Key was found!");
        tour.Shot(QStringLiteral("firmware_found"));
        emit firmware->upgradeEnabled(false);
        status(cFirmwareUpdate::ICON_DOWNLOAD, "FW Downloading...");
        window->StartScreen().lblRocket->show();
        tour.Shot(QStringLiteral("firmware_downloading"));
        status(nullptr, "Flashing firmware...");
        emit firmware->consoleAppended(QStringLiteral("Upgrading - Download Phase (100%)...\n").repeated(30)
                                       + QStringLiteral("Verify successful !\n"));
        tour.Shot(QStringLiteral("firmware_flashing"));
        status(cFirmwareUpdate::ICON_OK, "Flash finished OK!");
        tour.Shot(QStringLiteral("firmware_ok"));
        status(cFirmwareUpdate::ICON_BAD, "Firmware file cannot be written!");
        emit firmware->upgradeEnabled(true);
        tour.Shot(QStringLiteral("firmware_failed"));
        // The DFU widgets are hidden and the console emptied, so later screens show no firmware
        // state.
        emit firmware->dfuWidgetsShown(false);
        emit firmware->consoleCleared();
    }

    // --- keysim connects ------------------------------------------------------------------
    QStringList arguments{QStringLiteral("--end-with-parent"), QStringLiteral("--wifi"), QStringLiteral("--address"),
                          parser.value(addressOption),
                          QStringLiteral("--key-name"), QStringLiteral("Line 3 key")};
    // Without --key-root, keysim is started without --root.
    if (parser.isSet(rootOption))
        arguments << QStringLiteral("--root") << parser.value(rootOption);
    QProcess keysim;
    // keysim's error output goes straight to the tour's own, and its standard output stays
    // readable here for the ready line.
    keysim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    keysim.start(keysimPath, arguments);
    // The process id is written only when keysim got one, so a script can end keysim after a crash
    // of the tour.
    if (parser.isSet(pidOption) && keysim.processId() > 0) {
        QFile pidFile(parser.value(pidOption));
        if (pidFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            pidFile.write(QByteArray::number(keysim.processId()) + '\n');
    }
    QByteArray said;
    // Output is accumulated across reads because "keysim: ready" may arrive split over two of
    // them; up to 5 s to start and 10 s more for that line.
    const bool ready = keysim.waitForStarted(5000) && QTest::qWaitFor([&] {
        said += keysim.readAll();
        return said.contains("keysim: ready");
    }, 10000);
    // keysim is killed, and its id file removed, before the status 1 return, so no keysim is left
    // behind.
    if (!ready) {
        Say(QStringLiteral("keysim did not start: ") + keysimPath);
        keysim.kill();
        keysim.waitForFinished(2000);
        if (parser.isSet(pidOption))
            QFile::remove(parser.value(pidOption));
        return 1;
    }
    const QString pidPath = parser.value(pidOption);
    // keysim is asked to end by a quit line on its input; only when it has not ended within 5 s is
    // it killed.
    const auto stopKeysim = [&keysim, pidPath] {
        keysim.write("quit\n");
        keysim.closeWriteChannel();
        if (!keysim.waitForFinished(5000)) {
            keysim.kill();
            keysim.waitForFinished(2000);
        }
        // Ended: the script has nothing to clean up (and no id to mistake).
        if (!pidPath.isEmpty())
            QFile::remove(pidPath);
    };
    // Reaching the menu page is taken as the sign that the window found and connected to keysim.
    if (!tour.Wait([&] { return form.stMainPages->currentIndex() == cMainForm::PAGE_MENU; }, CONNECT_MS,
                   QStringLiteral("the key"))) {
        stopKeysim();
        return 1;
    }
    cRecord& levels = *pages.RecordLevels();
    // Waits until records have arrived and no file request is pending, so the main shot shows a
    // finished list.
    tour.Wait([&] { return levels.recordCount() > 0 && window->FileExchange()->PendingCount() == 0; }, CONNECT_MS,
              QStringLiteral("the records"));
    QTest::qWait(1000);
    tour.Shot(QStringLiteral("main"));

    // A record's results: the first button of every level.
    cResultsPage* results = pages.ResultsPage();
    // Clicks the first button of each level in turn; it stops early when the results' level tabs
    // reach index 4 or when a level shows no button within 5 s.
    for (int level = 0; level < cRecord::LevelCount; ++level) {
        if (results->tabLevels()->currentIndex() == 4)
            break;
        if (!tour.Wait([&] { return levels.shownCount(level) > 0; }, 5000, QStringLiteral("level %1").arg(level)))
            break;
        QTest::mouseClick(levels.button(level, 0), Qt::LeftButton);
    }
    tour.Shot(QStringLiteral("results"));

    // --- the settings screen, as a master -------------------------------------------------
    pages.MessageField()->setText(QString::fromLatin1(MASTER_CODE));
    // The code has to be in the message field when the button is pressed, because the user level
    // is taken on entry.
    QTest::mouseClick(pages.SettingsButton(), Qt::LeftButton);
    // The code has done its work on entry (the user level is taken then): the pictures
    // never show it.
    pages.MessageField()->clear();
    cLeftMenu& menu = *pages.LeftMenu();
    // Clicks a left-menu entry and waits 200 ms for its page to show.
    const auto open = [&](int aEntry) {
        QTest::mouseClick(menu.Button(aEntry), Qt::LeftButton);
        QTest::qWait(200);
    };
    open(0);
    tour.Shot(QStringLiteral("records"));

    // One parameter is used for both keypad shots: once opened plain, once with a value out of its
    // range.
    cParameter* lowMoment = pages.RecordPage()->parameter(eRecordParameter::LowMoment);
    window->PopupHost()->iParameter_Click(lowMoment);
    tour.Shot(QStringLiteral("popup_keypad"));
    window->PopupHost()->keypad()->hide();
    window->PopupHost()->ShowMessage(
        QCoreApplication::translate("MainWindow", "Warning! File 'settings.ini' can't create!"));
    tour.Shot(QStringLiteral("popup_message"));
    window->PopupHost()->CloseMessage();
    // The keypad refuses a value out of the parameter's range.
    window->PopupHost()->iParameter_Click(lowMoment);
    window->PopupHost()->keypad()->lineEdit()->setText(QStringLiteral("999999"));
    QTest::mouseClick(window->PopupHost()->keypad()->okButton(), Qt::LeftButton);
    tour.Shot(QStringLiteral("popup_keypad_out_of"));
    window->PopupHost()->keypad()->hide();
    // The wait popup is opened and closed directly, with no long operation behind it.
    window->PopupHost()->PopupWaitWindow();
    tour.Shot(QStringLiteral("popup_wait"));
    window->PopupHost()->CloseWait();
    // The warning box is a window of its own; it is kept only to be closed once its shot is taken.
    QMessageBox* warning = cPopupHost::ShowWarningBox(QCoreApplication::translate("cCalibration", "Внимание!"),
                                                      QCoreApplication::translate("cCalibration", "Ошибка в данных: ")
                                                          + QStringLiteral("1"));
    tour.Shot(QStringLiteral("popup_warning"));
    warning->close();

    open(1);
    cTemplatesPage* templates = pages.TemplatesPage();
    const QStringList kinds = {QStringLiteral("operators"), QStringLiteral("wheels"), QStringLiteral("assemblies")};
    // Bounded by both the tab count and the names: extra tabs get no shot, and fewer tabs give
    // fewer shots.
    for (int kind = 0; kind < templates->tabs()->count() && kind < kinds.size(); ++kind) {
        ClickTab(templates->tabs(), kind);
        tour.Shot(QStringLiteral("types_") + kinds[kind]);
    }
    // The first tab is selected again, so the page is left as it was found.
    ClickTab(templates->tabs(), 0);

    open(2);
    tour.Shot(QStringLiteral("database"));
    open(cLeftMenu::CALIBRATION_ENTRY);
    tour.Shot(QStringLiteral("calibrate"));

    open(4);
    cParametersPage* parameters = pages.ParametersPage();
    const QStringList tabs = {QStringLiteral("parameters_key"), QStringLiteral("parameters_wifi"),
                              QStringLiteral("parameters_names")};
    for (int tab = 0; tab < parameters->Tabs()->count() && tab < tabs.size(); ++tab) {
        ClickTab(parameters->Tabs(), tab);
        tour.Shot(tabs[tab]);
    }
    ClickTab(parameters->Tabs(), 0);

    open(5);
    tour.Shot(QStringLiteral("about"));

    // The calibration page unlocked, as a metrologist sees it, with 3 and with 6 points.
    QTest::mouseClick(pages.SettingsButton(), Qt::LeftButton);
    pages.MessageField()->setText(QString::fromLatin1(METROLOG_CODE));
    QTest::mouseClick(pages.SettingsButton(), Qt::LeftButton);
    pages.MessageField()->clear();
    open(cLeftMenu::CALIBRATION_ENTRY);
    // The current scheme is saved, schemes 0 and 3 are shown for the 3- and 6-point shots, then it
    // is restored.
    const int scheme = pages.Calibration()->Scheme();
    pages.Calibration()->ApplyPointsScheme(0);
    tour.Shot(QStringLiteral("calibrate_3points"));
    pages.Calibration()->ApplyPointsScheme(3);
    tour.Shot(QStringLiteral("calibrate_6points"));
    pages.Calibration()->ApplyPointsScheme(scheme);

    QTest::mouseClick(pages.SettingsButton(), Qt::LeftButton);
    // The window is destroyed while keysim still runs, and keysim is stopped only afterwards.
    window.reset();
    stopKeysim();
    // 1 when any shot could not be saved or any wait gave up, else 0.
    return tour.Failed() ? 1 : 0;
}
