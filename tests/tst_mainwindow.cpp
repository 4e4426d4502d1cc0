// The main window's start-up against a scratch copy of the installation: the start
// screen, the deferred page construction, settings.ini, the status line and the
// connection check's polling without a key.

#include "app/cAppDirectory.h"
#include "app/cGlobalData.h"
#include "link/RxDataBuffer.h"
#include "link/cUsbLink.h"
#include "protocol/cKeySupervisor.h"
#include "ui/cKeyStatusDisplay.h"
#include "tests/support/TestSupport.h"
#include "ui/MainWindow.h"
#include "ui/cLeftMenu.h"
#include "ui/cUiResources.h"
#include "ui/cWindowPages.h"
#include "maintenance/cFirmwareUpdate.h"
#include "ui/cStartScreen.h"
#include "ui/pages/cCalibrationPage.h"
#include "ui/popups/PopupA.h"
#include "ui/popups/PopupMsg.h"
#include "ui/popups/PopupQ.h"
#include "ui/popups/PopupWait.h"
#include "ui/widgets/cParameter.h"
#include "ui/popups/cPopupHost.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QPixmap>
#include <QRawFont>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Every message logged during one test, in order; init clears it, and the tests search it for
// whole lines such as "JSON file " followed by a path, or count them.
QStringList gLog;
// The handler that was in place before init; CaptureLog passes each message on to it, and cleanup
// puts it back.
QtMessageHandler gPreviousHandler = nullptr;

// Records the message first, then hands it on, so the test's output still shows the application's
// log. With no earlier handler (null) the message is only recorded.
void CaptureLog(QtMsgType aType, const QMessageLogContext& aContext, const QString& aMessage)
{
    gLog.append(aMessage);
    if (gPreviousHandler)
        gPreviousHandler(aType, aContext, aMessage);
}

// Counts whole lines equal to aLine, not prefixes. For example, "COM Open error" followed by the
// port's path counts each failed open of that one port.
int CountLog(const QString& aLine)
{
    return gLog.count(aLine);
}

// Gives an empty array for a missing or unreadable file, so a missing settings.ini compares
// unequal to any non-empty expected content.
QByteArray ReadAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written. WriteOnly truncates an existing file,
// so earlier content never survives past the new bytes.
bool WriteAll(const QString& aPath, const QByteArray& aBytes)
{
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size();
}

// The exact bytes the window is expected to write to settings.ini when it finds none or a damaged
// one. The tests compare them through toHex, so a mismatch prints readable text.
const QByteArray DEFAULT_SETTINGS_INI = QByteArray::fromHex(
    "0000000000000000" "00000012" "003100320037002e0030002e0030002e0031" "ffffffff");

// One run of the application against its own copy of the installation.
struct cStart
{
    // Holds the scratch copy of the installation. Its settings folder is where the window reads
    // versions.json, settings.json and settings.ini, and writes settings.ini.
    QTemporaryDir dir;
    // The state shared with the window. Tests preset fields here before Open and read them back
    // afterwards.
    cGlobalData data;
    // Created by Open rather than by the constructor, so a test can change files and data first.
    std::unique_ptr<MainWindow> window;

    // Must succeed before Open; otherwise the window would start without this run's copy of the
    // installation.
    bool Prepare() { return TestSupport::UseInstallationCopy(dir); }
    QString Settings(const QString& aName) const { return dir.path() + "/settings/" + aName; }
    // Construction only starts the window: the pages are built later, so tests call
    // WaitInitialised before touching them.
    void Open()
    {
        window = std::make_unique<MainWindow>(nullptr, &data);
        window->show();
    }
    // Polls IsInitialised while processing events, for up to 5 s; false if the pages were not
    // built by then.
    bool WaitInitialised() { return QTest::qWaitFor([this] { return window->IsInitialised(); }, 5000); }
    // The window is destroyed first, while the scratch folder still exists (members are destroyed
    // only after the body runs). cAppDirectory's path is then set to an empty string.
    ~cStart()
    {
        window.reset();
        cAppDirectory::SetPath(QString());
    }
};

// The widgets under aRoot that ask for more than half of aLimit (or more than all of it),
// for the failure message of a window that does not fit: the culprit is among them.
QString TooLarge(const QWidget* aRoot, const QSize& aLimit)
{
    QStringList lines;
    // findChildren searches recursively, so widgets nested at any depth are checked, not only
    // direct children.
    const QList<QWidget*> widgets = aRoot->findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        // Content that scrolls asks for no room of its own.
        if (widget->isWindow() || widget->isHidden() || widget->parentWidget()->objectName() == "qt_scrollarea_viewport")
            continue;
        // The layout honours both the hint and an explicit minimum, so the larger of the two in
        // each dimension is what the widget claims.
        const QSize hint = widget->minimumSizeHint().expandedTo(widget->minimumSize());
        // Widgets taller than half the limit are listed even when they fit. With a limit of
        // 1337x745, anything over 372 pixels high appears, because the oversized widget is usually
        // among the tall ones.
        if (hint.height() > aLimit.height() || hint.width() > aLimit.width() || hint.height() > aLimit.height() / 2)
            lines << QString("%1 (%2) %3x%4")
                         .arg(widget->objectName(), widget->metaObject()->className())
                         .arg(hint.width())
                         .arg(hint.height());
    }
    // Entries are joined with "; "; the result is an empty string when no widget qualifies.
    return lines.join("; ");
}

} // namespace

class tst_mainwindow : public QObject
{
    Q_OBJECT

private slots:
    // RxDataBuffer has to be registered before it can travel through queued signal connections
    // between the link and the window.
    void initTestCase() { qRegisterMetaType<RxDataBuffer>("RxDataBuffer"); }
    // The log is cleared per test, so every count and index refers only to this test's messages.
    void init()
    {
        gLog.clear();
        gPreviousHandler = qInstallMessageHandler(CaptureLog);
    }
    // Restores the handler even after a failed test, because cleanup runs after every test
    // function.
    void cleanup() { qInstallMessageHandler(gPreviousHandler); }

    void startScreenFirstThenPagesAfterHalfASecond()
    {
        cStart start;
        QVERIFY(start.Prepare());
        // Removing settings.ini makes the window write its default file; the test checks below
        // that this happens only during initialisation.
        QFile::remove(start.Settings("settings.ini"));
        start.Open();
        MainWindow& w = *start.window;
        cMainForm& form = w.Form();

        QCOMPARE(form.stMainPages->count(), 4);
        QCOMPARE(form.stMainPages->widget(cMainForm::PAGE_MAIN)->objectName(), QString("page"));
        QCOMPARE(form.stMainPages->widget(cMainForm::PAGE_SETTINGS)->objectName(), QString("pageSettings"));
        QCOMPARE(form.stMainPages->widget(cMainForm::PAGE_LOGO)->objectName(), QString("pageLogo"));
        QCOMPARE(form.stMainPages->widget(cMainForm::PAGE_MENU)->objectName(), QString("page_menu"));
        QCOMPARE(form.stMainPages->currentIndex(), 2);
        QCOMPARE(w.StartScreen().lblBootText->text(),
                 QString("The boot process. Preparing the equipment for work. Please wait ..."));
        QVERIFY(w.StartScreen().lblBootText->isVisible());
        // Equals cMainForm's WINDOW_WIDTH by WINDOW_HEIGHT, which everyScreenFitsTheWindow checks
        // against the same 1337x745.
        QCOMPARE(w.size(), QSize(1337, 745));
        // Close and minimise buttons, no maximise button (Qt adds the title hints itself).
        const Qt::WindowFlags wanted =
            Qt::Window | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;
        // Only the wanted bits are compared, because the platform may add title hints of its own.
        QCOMPARE(w.windowFlags() & wanted, wanted);
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(start.data.statusLabel, w.StartScreen().statusLabel);
        QVERIFY(start.data.consoleEdit && !start.data.consoleEdit->isVisible());
        QCOMPARE(start.data.storedSettings.pcAddress, QString("127.0.0.1"));

        // versions.json is read before settings.json, both from the installation's folder.
        const int versions = gLog.indexOf("JSON file " + start.Settings("versions.json"));
        const int settings = gLog.indexOf("JSON file " + start.Settings("settings.json"));
        QVERIFY(versions >= 0 && settings > versions);

        // The pages are built later, not in the constructor.
        QTest::qWait(200);
        QVERIFY(!w.IsInitialised());
        QVERIFY(!QFile::exists(start.Settings("settings.ini")));

        QVERIFY(start.WaitInitialised());
        // settings.ini appears only after initialisation, with the default bytes.
        QCOMPARE(ReadAll(start.Settings("settings.ini")).toHex(), DEFAULT_SETTINGS_INI.toHex());
        QVERIFY(start.data.fileListTimer && start.data.fileListTimer->isActive());
        QCOMPARE(start.data.fileListTimer->interval(), 200);
        QVERIFY(w.ProgressExchangeTimer() && w.ProgressExchangeTimer()->isActive());
        QVERIFY(start.data.jsonEventsTimer && !start.data.jsonEventsTimer->isActive());
        QCOMPARE(start.data.jsonEventsTimer->interval(), 1500);
        QVERIFY(start.data.iUsbLink);

        // No key: the connect screen.
        QCOMPARE(start.data.iActiveInterface, cGlobalData::INTERFACE_NONE);
        QCOMPARE(form.stMainPages->currentIndex(), 2);
        QCOMPARE(w.StartScreen().lblLinkText->text(), QString("Try to connect device to PC..."));
        QCOMPARE(w.windowTitle(), QString("Dynamometric key"));
    }

    // Each row gives the settings.ini written before start, the pcAddress expected, and the bytes
    // expected in the file afterwards.
    void storedSettingsAreReadOrRepaired_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("fileAfter");
        // A file the window accepts is left exactly as it was. The damaged row uses only the first
        // 17 bytes of the default: a cut-short file is rewritten in full and the address falls
        // back.
        const QByteArray chosen = QByteArray::fromHex("3ff0000000000000" "00000008" "00310030002e0031" "ffffffff");
        QTest::newRow("chosen address") << chosen << "10.1" << chosen;
        QTest::newRow("damaged file") << DEFAULT_SETTINGS_INI.left(17) << "127.0.0.1" << DEFAULT_SETTINGS_INI;
    }
    void storedSettingsAreReadOrRepaired()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, address);
        QFETCH(QByteArray, fileAfter);
        cStart start;
        QVERIFY(start.Prepare());
        // Written before Open, so the window reads this file at start rather than creating its
        // own.
        QVERIFY(WriteAll(start.Settings("settings.ini"), file));
        start.Open();
        QVERIFY(start.WaitInitialised());
        QCOMPARE(start.data.storedSettings.pcAddress, address);
        QCOMPARE(ReadAll(start.Settings("settings.ini")).toHex(), fileAfter.toHex());
        // Neither reading nor repairing the file may raise a warning popup.
        QVERIFY(!start.window->PopupHost()->message()->isVisible());
    }

    void withoutTheSettingsFolderItWarnsAndGoesOn()
    {
        cStart start;
        QVERIFY(start.Prepare());
        // Without the settings folder, both JSON files fail to load, and settings.ini cannot be
        // created either.
        QVERIFY(QDir(start.dir.path() + "/settings").removeRecursively());
        start.Open();
        QVERIFY(gLog.contains("JSON file " + start.Settings("versions.json") + " has errors!"));
        QVERIFY(gLog.contains("JSON file " + start.Settings("settings.json") + " has errors!"));
        QVERIFY(start.data.versionsJson.isEmpty() && start.data.settingsJson.isEmpty());

        QVERIFY(start.WaitInitialised());
        PopupMsg* message = start.window->PopupHost()->message();
        QVERIFY(message->isVisible());
        QCOMPARE(message->messageLabel()->text(), QString("Warning! File 'settings.ini' can't create!"));
        QCOMPARE(start.data.storedSettings.pcAddress, QString("127.0.0.1"));

        // The search for a key goes on without closing the warning.
        QTest::qWait(MainWindow::CHECK_PORTS_PERIOD_MS + 1000);
        QVERIFY(message->isVisible());
        QCOMPARE(start.window->Form().stMainPages->currentIndex(), 2);
    }

    void statusLineStaysUntilOneAndAHalfSecondsAfterTheLastMessage()
    {
        cStart start;
        QVERIFY(start.Prepare());
        start.Open();
        QVERIFY(start.WaitInitialised());
        QLabel* label = start.data.statusLabel;

        start.window->ShowStatusLine("first");
        QCOMPARE(label->text(), QString("first"));
        QCOMPARE(label->font().pointSize(), 10);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
        // The second message comes 1 s into the first one's display time. If the first message's
        // timer still ran, the line would clear about 0.5 s after the second message.
        QTest::qWait(1000);
        start.window->ShowStatusLine("second");
        QElapsedTimer sinceSecond;
        sinceSecond.start();
        QCOMPARE(label->text(), QString("second"));
        // The line is cleared, and not before 1.5 s after the second message: a time the
        // first message's 1.5 s would have ended long before. A busy machine only clears it
        // later, so this holds at any speed. (A coarse timer may fire up to 5 % early.)
        QTRY_VERIFY_WITH_TIMEOUT(label->text().isEmpty(), 30000);
        // Allows for a timer that fires up to 5 % early, plus 5 ms. If STATUS_LINE_MS is 1500,
        // this is 1500*95/100-5 = 1420 ms.
        QVERIFY2(sinceSecond.elapsed() >= MainWindow::STATUS_LINE_MS * 95 / 100 - 5,
                 qPrintable(QString::number(sinceSecond.elapsed())));
    }

    void listedPortIsPolledAndAFailingOpenIsRetriedABoundedNumberOfTimes()
    {
        cStart start;
        QVERIFY(start.Prepare());
        // A listed port that exists but is no terminal: every open fails.
        const QString port = start.dir.path() + "/not-a-tty";
        QVERIFY(WriteAll(start.Settings("settings.json"),
                         QString(R"({"Settings": {"Link": {"SerialPorts": ["%1"]}}})").arg(port).toUtf8()));
        start.Open();
        QVERIFY(start.WaitInitialised());
        const QString openError = "COM Open error" + port;
        // Within 300 ms the port is still missing, and no open error has been logged for it.
        QTest::qWait(300);
        QCOMPARE(CountLog(openError), 0);

        // It appears while the connect screen polls: found within a poll period.
        QVERIFY(WriteAll(port, "x"));
        // One round is the first open plus MAX_IMMEDIATE_RETRIES retries. It must come within one
        // poll period, plus 3 s of slack.
        QTRY_COMPARE_WITH_TIMEOUT(CountLog(openError), 1 + cUsbLink::MAX_IMMEDIATE_RETRIES,
                                  MainWindow::CHECK_PORTS_PERIOD_MS + 3000);
        // Then no spinning: the next round comes with the next poll.
        QTest::qWait(1000);
        QCOMPARE(CountLog(openError), 1 + cUsbLink::MAX_IMMEDIATE_RETRIES);
        QCOMPARE(start.window->StartScreen().lblLinkText->text(), QString("Try to connect device to PC..."));
        // The next poll brings exactly one more round, doubling the count.
        QTRY_COMPARE_WITH_TIMEOUT(CountLog(openError), 2 * (1 + cUsbLink::MAX_IMMEDIATE_RETRIES),
                                  MainWindow::CHECK_PORTS_PERIOD_MS + 3000);
        QCOMPARE(start.data.iActiveInterface, cGlobalData::INTERFACE_NONE);
        QVERIFY(!start.data.iUsbLink->Slip());
    }

    void wifiKeyIsTakenWhenThereIsNoUsbKey_data()
    {
        QTest::addColumn<quint8>("interfaceBefore");
        QTest::addColumn<bool>("usbPortListed");
        QTest::addColumn<quint8>("interfaceAfter");
        QTest::addColumn<QString>("linkText");
        QTest::addColumn<QString>("picture");
        // Each row gives the values preset before start, whether a failing USB port is listed, and
        // the interface, link text and interface picture expected afterwards.
        QTest::newRow("Wi-Fi key, no USB key") << quint8(0) << false << quint8(2)
                                               << "Try to connect device to PC over Wi-Fi..."
                                               << MainWindow::PICTURE_WIFI;
        // A USB key does not take over a Wi-Fi link in use: the port is not even opened,
        // and the Wi-Fi key is taken.
        QTest::newRow("USB key while Wi-Fi is in use") << quint8(2) << true << quint8(2)
                                                       << "Try to connect device to PC over Wi-Fi..."
                                                       << MainWindow::PICTURE_WIFI;
    }
    void wifiKeyIsTakenWhenThereIsNoUsbKey()
    {
        QFETCH(quint8, interfaceBefore);
        QFETCH(bool, usbPortListed);
        QFETCH(quint8, interfaceAfter);
        QFETCH(QString, linkText);
        QFETCH(QString, picture);
        cStart start;
        QVERIFY(start.Prepare());
        const QString port = start.dir.path() + "/not-a-tty";
        if (usbPortListed) {
            QVERIFY(WriteAll(port, "x"));
            QVERIFY(WriteAll(start.Settings("settings.json"),
                             QString(R"({"Settings": {"Link": {"SerialPorts": ["%1"]}}})").arg(port).toUtf8()));
        }
        // These fields are set before Open because the window reads them during start-up.
        start.data.iWifiPolling = 1;
        start.data.iActiveInterface = interfaceBefore;
        start.data.iPollMode = 100;
        start.Open();
        QVERIFY(start.WaitInitialised());

        QCOMPARE(start.data.iActiveInterface, interfaceAfter);
        // In both rows no open of the port is logged. In the second row the port is listed and
        // exists, but is never opened.
        QCOMPARE(CountLog("COM Open error" + port), 0);
        QCOMPARE(start.window->StartScreen().lblLinkText->text(), linkText);
        if (!picture.isEmpty()) {
            // QPixmap has no pixel comparison, so both sides are converted to QImage and compared
            // pixel by pixel.
            QCOMPARE(start.window->Form().lblInterfaceIcon->pixmap(Qt::ReturnByValue).toImage(),
                     QPixmap(picture).toImage());
            // Whatever iPollMode held before start, the window must leave it at POLL_MODE_NORMAL.
            QCOMPARE(start.data.iPollMode, cGlobalData::POLL_MODE_NORMAL);
        }
    }

    // Every picture the window shows, at the size it is shown: drawn (not blank) except
    // the empty picture, which must be fully transparent.
    void namedPicturesAreBuiltIn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        const QSize icon(48, 48);
        const QSize small(24, 24);
        const QList<QPair<const char*, QSize>> pictures{
            {"null.png", QSize(16, 16)},
            {"init_find.png", icon}, {"usb.png", icon}, {"wifi.png", icon},
            {"logo_usb.png", QSize(160, 64)}, {"logo_wifi.png", QSize(160, 64)},
            {"bat_lvl0.png", QSize(48, 24)}, {"bat_lvl1.png", QSize(48, 24)}, {"bat_lvl2.png", QSize(48, 24)},
            {"bat_lvl3.png", QSize(48, 24)}, {"bat_lvl4.png", QSize(48, 24)}, {"bat_lvl5.png", QSize(48, 24)},
            {"wifi_lvl0.png", QSize(32, 24)}, {"wifi_lvl1.png", QSize(32, 24)}, {"wifi_lvl2.png", QSize(32, 24)},
            {"wifi_lvl3.png", QSize(32, 24)},
            {"rotate1a.png", icon}, {"rotate2a.png", icon}, {"rotateFFa.png", icon},
            {"vnim.png", icon}, {"bad_moment.png", icon},
            {"is_used.png", small}, {"not_used.png", small},
            {"records.png", icon}, {"templates.png", icon}, {"database.png", icon}, {"calibrate.png", icon},
            {"menulevels.png", icon}, {"about.png", icon}, {"update.png", icon},
            {"key_found.png", icon}, {"fw_download.png", icon}, {"fw_ok.png", icon}, {"fw_bad.png", icon},
            {"key_sm.png", small},
            {"logo_vorta_red.png", QSize(200, 56)}, {"logo_vorta_red3.png", QSize(360, 100)}};
        // Resource paths are built from the names, and each row is named after its file for
        // readable failures.
        for (const auto& picture : pictures)
            QTest::newRow(picture.first) << QString(":resource/images/") + picture.first << picture.second;
        // The popups' pictures are files beside the executable.
        QTest::newRow("help_128.png") << TestSupport::BinDir() + "/png/help_128.png" << QSize(128, 128);
        QTest::newRow("warning_128.png") << TestSupport::BinDir() + "/png/warning_128.png" << QSize(128, 128);
    }
    void namedPicturesAreBuiltIn()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        cUiResources::Load();
        // Converting to ARGB32 makes qAlpha read real alpha for every stored format; a format
        // without alpha reads as 255 throughout.
        const QImage image = QImage(name).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), size);
        // Counts the pixels that are not fully transparent.
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        if (name.endsWith("/null.png"))
            QCOMPARE(drawn, 0);
        else   // at least a tenth of the picture, and never a filled rectangle
            QVERIFY2(drawn >= image.width() * image.height() / 10 && drawn < image.width() * image.height(),
                     qPrintable(QString::number(drawn)));
    }

    // The animations: every frame readable, each different from the one before, looping,
    // and playing by themselves.
    void animationsPlay_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("wait.gif") << ":resource/images/wait.gif";
        QTest::newRow("rocket.gif") << ":resource/images/rocket.gif";
    }
    void animationsPlay()
    {
        QFETCH(QString, name);
        cUiResources::Load();
        QMovie movie(name);
        QVERIFY(movie.isValid());
        // A loopCount of -1 means the movie loops forever.
        QVERIFY(movie.frameCount() >= 8);
        QCOMPARE(movie.loopCount(), -1);
        QImage previous;
        // Each frame is reached by jumping to it. The first frame is compared with a null QImage,
        // so only the later frames really test for change.
        for (int frame = 0; frame < movie.frameCount(); ++frame) {
            QVERIFY2(movie.jumpToFrame(frame), qPrintable(QString::number(frame)));
            const QImage image = movie.currentImage();
            QCOMPARE(image.size(), QSize(64, 64));
            QVERIFY(movie.nextFrameDelay() > 0);
            QVERIFY2(image != previous, qPrintable(QString::number(frame)));
            previous = image;
        }

        // A second movie is used for playback, so the frames jumped to above do not affect it.
        // Four frameChanged signals within 5 s show that it plays by itself.
        QMovie playing(name);
        QSignalSpy frames(&playing, &QMovie::frameChanged);
        playing.start();
        QVERIFY(QTest::qWaitFor([&frames] { return frames.count() >= 4; }, 5000));
        QCOMPARE(playing.state(), QMovie::Running);
    }

    void applicationFontIsBuiltIn()
    {
        cUiResources::Load();
        // addApplicationFont returns -1 when the data cannot be loaded as a font.
        const int id = QFontDatabase::addApplicationFont(":resource/fonts/Roboto-Light.ttf");
        QVERIFY(id >= 0);
        QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{"Roboto"});
        QFile file(":resource/fonts/Roboto-Light.ttf");
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The raw font is read from the same bytes at pixel size 12; its style name tells the
        // weight stored in the file.
        QCOMPARE(QRawFont(file.readAll(), 12).styleName(), QString("Light"));
    }

    // The window keeps its size on every screen: no page asks for more room than the
    // window has, so nothing is cut off at its bottom or right edge.
    void everyScreenFitsTheWindow()
    {
        // keydesk's own font, which is larger than the platform's.
        cUiResources::Load();
        // The platform font is saved, and the scope guard restores it on every exit, including an
        // early return from a failed QVERIFY.
        const QFont platformFont = QApplication::font();
        const int fontId = QFontDatabase::addApplicationFont(":resource/fonts/Roboto-Light.ttf");
        QVERIFY(fontId >= 0);
        // The application font becomes the family registered from the file, so every layout below
        // is measured with it.
        QApplication::setFont(QFont(QFontDatabase::applicationFontFamilies(fontId).first()));
        const auto restoreFont = qScopeGuard([&platformFont] { QApplication::setFont(platformFont); });

        cStart start;
        QVERIFY(start.Prepare());
        start.Open();
        QVERIFY(start.WaitInitialised());
        MainWindow& w = *start.window;
        cMainForm& form = w.Form();
        // What a key on Wi-Fi shows: the status icons, its selector, the rotation, a warning
        // and a status line.
        form.lblInterfaceIcon->setPixmap(QPixmap(QString::fromLatin1(MainWindow::PICTURE_WIFI)));
        w.ShowWifiLevel(QString::fromLatin1(cKeyStatusDisplay::ICON_WIFI_LEVEL) + "4.png");
        w.ShowBatteryLevel(QString::fromLatin1(cKeyStatusDisplay::ICON_BATTERY_LEVEL) + "4.png");
        w.ShowRotation(QString::fromLatin1(cKeyStatusDisplay::ICON_ROTATION_RIGHT));
        w.ShowWarningPanel(QString::fromLatin1(cKeyStatusDisplay::ICON_SECOND_TIGHTENING),
                           "Warning!\nA second tightening of the threaded joint was detected!");
        w.ShowStatusLine("Got file ../dbsett/060CA00017072514");
        // The Wi-Fi selector is shown only if a widget with that name exists.
        if (auto* keys = w.findChild<QWidget*>("cmbWiFiKeys"))
            keys->show();
        const QSize windowSize(cMainForm::WINDOW_WIDTH, cMainForm::WINDOW_HEIGHT);
        QCOMPARE(windowSize, QSize(1337, 745));
        cLeftMenu& menu = *w.Pages()->LeftMenu();

        // Processes events first so layouts settle. Returns an empty string when the window fits,
        // otherwise the screen's name, the sizes and the candidate widgets from TooLarge.
        const auto check = [&](const QString& aScreen) {
            QApplication::processEvents();
            const QSize hint = w.minimumSizeHint();
            if (hint.height() > windowSize.height() || hint.width() > windowSize.width())
                return aScreen + QString(": minimum %1x%2; too large: ").arg(hint.width()).arg(hint.height()) +
                       TooLarge(&w, windowSize);
            // Even with a fitting minimum hint, the window must keep exactly its fixed size.
            if (w.size() != windowSize)
                return aScreen + QString(": window %1x%2").arg(w.width()).arg(w.height());
            return QString();
        };

        for (int screen : {cMainForm::PAGE_MENU, cMainForm::PAGE_MAIN, cMainForm::PAGE_LOGO}) {
            form.stMainPages->setCurrentIndex(screen);
            const QString fault = check(form.stMainPages->currentWidget()->objectName());
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        // The bottom row of the main screen lies inside the window.
        form.stMainPages->setCurrentIndex(cMainForm::PAGE_MENU);
        QApplication::processEvents();
        // The icon's rectangle is mapped into window coordinates; it must lie within the window's
        // fixed size.
        const QRect rotation(form.lblRotationIcon->mapTo(&w, QPoint(0, 0)), form.lblRotationIcon->size());
        QVERIFY2(QRect(QPoint(0, 0), windowSize).contains(rotation),
                 qPrintable(QString("rotation icon ends at x %1, y %2").arg(rotation.right()).arg(rotation.bottom())));

        form.stMainPages->setCurrentIndex(cMainForm::PAGE_SETTINGS);
        // The stacked settings page and the left menu are both set to the same entry, so each
        // settings screen is measured as the menu shows it.
        for (int entry = 0; entry < cLeftMenu::ENTRY_COUNT; ++entry) {
            form.swSettings->setCurrentIndex(entry);
            menu.Select(entry);
            const QString fault = check(form.swSettings->currentWidget()->objectName());
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }

        // The start screen with a key in DFU mode: console, status icon and a long status,
        // then with the rocket of a running update as well.
        form.stMainPages->setCurrentIndex(cMainForm::PAGE_LOGO);
        cStartScreen& screen = w.StartScreen();
        screen.ShowDfuWidgets(true);
        w.Pages()->UpgradeButton()->show();
        screen.lblDfuIcon->setPixmap(QPixmap(QString::fromLatin1(cFirmwareUpdate::ICON_KEY_FOUND)));
        screen.lblDfuIcon->show();
        screen.lblDfuStatus->setText("Firmware file cannot be written!");
        // Eighty repeated lines make the console's content far taller than its room. The console
        // must scroll rather than push the window larger.
        screen.consoleEdit->setPlainText(QString("DfuSe command line v3.0.6\n").repeated(80));
        QString fault = check("firmware screen, key found");
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        screen.lblRocket->show();
        fault = check("firmware screen, rocket");
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The console must end inside the window, even with the rocket shown.
        const QRect console(screen.consoleEdit->mapTo(&w, QPoint(0, 0)), screen.consoleEdit->size());
        QVERIFY2(QRect(QPoint(0, 0), windowSize).contains(console),
                 qPrintable(QString("console ends at y %1").arg(console.bottom())));

        // Every popup, with a long text where it has one, fits inside the window's size
        // and has the room its contents ask for.
        cPopupHost& popups = *w.PopupHost();
        // The sentence is repeated three times, making a long text for each popup that takes one.
        const QString longText = QString("Warning! The names of menu level 1, 2, 3 are too long for the key. ").repeated(3);
        cParameter* parameter = w.Pages()->CalibrationPage()->Parameter(eCalibrationField::Nm);
        // Opening the keypad for the Nm parameter, as a click on it would, makes the keypad
        // visible for the measurement below.
        popups.iParameter_Click(parameter);
        popups.ShowMessage(longText);
        popups.PopupWaitWindow();
        popups.question()->ShowQuestion(longText, nullptr, nullptr, nullptr);
        // adjustSize lets the question popup take the size its long text asks for before it is
        // shown.
        popups.question()->adjustSize();
        popups.question()->show();
        QMessageBox* box = cPopupHost::ShowWarningBox("Внимание!", longText);
        QApplication::processEvents();
        // Every popup must be visible, no larger than the window, and at least as large as its own
        // minimum hint.
        for (QWidget* popup : std::initializer_list<QWidget*>{popups.keypad(), popups.message(), popups.wait(),
                                                               popups.question(), box}) {
            const QSize hint = popup->minimumSizeHint();
            QVERIFY2(popup->isVisible(), qPrintable(popup->objectName()));
            QVERIFY2(popup->width() <= windowSize.width() && popup->height() <= windowSize.height(),
                     qPrintable(QString("%1: %2x%3").arg(popup->metaObject()->className()).arg(popup->width())
                                    .arg(popup->height())));
            QVERIFY2(hint.width() <= popup->width() && hint.height() <= popup->height(),
                     qPrintable(QString("%1: needs %2x%3, has %4x%5").arg(popup->metaObject()->className())
                                    .arg(hint.width()).arg(hint.height()).arg(popup->width()).arg(popup->height())));
        }
        // Every popup is closed, so none is left open after the test ends.
        box->close();
        popups.keypad()->hide();
        popups.CloseMessage();
        popups.CloseWait();
        popups.question()->hide();
    }

    void closeButtonClosesTheWindowAndEndsTheEventLoop()
    {
        cStart start;
        QVERIFY(start.Prepare());
        start.Open();
        QVERIFY(start.window->isVisible());
        QEventLoop loop;
        // Both timers fire only once the loop runs. The close comes first; the 5 s timer ends the
        // loop with 1 if nothing else ends it.
        QTimer::singleShot(0, start.window.get(), &MainWindow::iBtnClose_Click);
        QTimer::singleShot(5000, &loop, [&loop] { loop.exit(1); });
        // A result of 0 rather than the fallback's 1 shows that closing the window ended the event
        // loop.
        QCOMPARE(loop.exec(), 0);
        QVERIFY(!start.window->isVisible());
    }
};

QTEST_MAIN(tst_mainwindow)
#include "tst_mainwindow.moc"
