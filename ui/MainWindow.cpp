/*
 * The application's main window, which builds the key session and routes link traffic and key
 * events to it, to the pages and to the popups. The constructor loads the JSON settings and
 * creates the popup host, the session and the key services, shows the logo page, and defers
 * InitGraphics by a timer. InitGraphics reads settings.ini, builds the pages, starts the progress
 * timer, then starts the transports (session signals, the Wi-Fi link and its selector,
 * supervision, file exchange) and runs the first connection check. The connection check uses one
 * single-shot timer that ScheduleConnectionCheck re-arms, and the result of CheckConnection
 * decides whether it stops, retries at once, retries after 3 s or shows the connect screen. The
 * session accessors and most slots do nothing, or return null or false, until StartTransports has
 * set iTransportsStarted.
 */
#include "ui/MainWindow.h"

#include "app/cAppDirectory.h"
#include "app/cConfigFiles.h"
#include "app/cGlobalData.h"
#include "link/ComSlip.h"
#include "link/cPacketSender.h"
#include "link/cUsbLink.h"
#include "link/cWifi.h"
#include "maintenance/cFirmwareUpdate.h"
#include "maintenance/cKeyServices.h"
#include "protocol/cFileExchange.h"
#include "protocol/cFileSystemNotification.h"
#include "protocol/cKeySession.h"
#include "protocol/cKeySupervisor.h"
#include "ui/cKeyStatusDisplay.h"
#include "ui/cLeftMenu.h"
#include "ui/cUiResources.h"
#include "ui/cWindowPages.h"
#include "ui/pages/cResultsPage.h"
#include "ui/popups/cPopupHost.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>

namespace {
// The window's grey background, applied once in the constructor.
const char* const WINDOW_STYLE = "QMainWindow   {background-color: rgb(240, 240, 240); }";
// A rounded white selector with a 54 px drop-down area on the right whose arrow is the key image;
// CreateWifiTransport applies it to the Wi-Fi key selector.
const char* const KEY_SELECTOR_STYLE =
    "QComboBox {border: 1px solid gray; border-radius: 10px; padding: 1px 18px 1px 10px;"
    " background-color: rgb(255, 255, 255); color: rgb(0, 0, 0);}"
    " QComboBox::drop-down {subcontrol-origin: padding; subcontrol-position: top right; width: 54px;"
    " border-left: 1px solid gray; border-top-right-radius: 10px; border-bottom-right-radius: 10px;}"
    " QComboBox::down-arrow {image: url(:resource/images/key_sm.png);}";
} // namespace

// aGlobalData is not owned here, but the destructor still writes to it, so it must outlive the
// window.
MainWindow::MainWindow(QWidget* aParent, cGlobalData* aGlobalData)
    : QMainWindow(aParent)
    , iGlobalData(aGlobalData)
{
    cUiResources::Load();
    iForm.setupUi(this);
    setStyleSheet(QString::fromLatin1(WINDOW_STYLE));

    // Both files load before InitGraphics runs, because StartTransports reads the extra ports from
    // settingsJson.
    cConfigFiles::LoadJsonFile(cAppDirectory::InstallationSettingsFile(cConfigFiles::VERSIONS_JSON), iGlobalData->versionsJson);
    cConfigFiles::LoadJsonFile(cAppDirectory::InstallationSettingsFile(cConfigFiles::SETTINGS_JSON), iGlobalData->settingsJson);

    // The popup host's close_application goes to iBtnClose_Click, which closes the window and
    // quits the application.
    iPopupHost = new cPopupHost(this);
    connect(iPopupHost, &cPopupHost::close_application, this, &MainWindow::iBtnClose_Click);

    ResetKeyState();
    // The pages receive the key services at construction; the links open in InitGraphics.
    iSession = std::make_unique<cKeySession>(iGlobalData);
    // The key services keep a raw pointer to the session, so the destructor resets iKeyServices
    // before iSession.
    iKeyServices = std::make_unique<cKeyServices>(iSession.get());

    // With CustomizeWindowHint, only the listed title-bar buttons appear: minimise and close, with
    // no maximise.
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    // This runs after the flags are set, because CentreOnScreen measures frameGeometry.
    CentreOnScreen();

    // iPages is created here, and InitGraphics needs it, so this must come before the timer below
    // fires.
    BuildStartScreen();
    iForm.stMainPages->setCurrentIndex(cMainForm::PAGE_LOGO);

    // The delay lets the event loop show the logo page before the heavier page building in
    // InitGraphics starts.
    QTimer::singleShot(INIT_GRAPHICS_DELAY_MS, this, &MainWindow::InitGraphics);
}

// Teardown order: the check timer stops first so that no check fires mid-teardown, then the pages,
// then the key services, then the session.
MainWindow::~MainWindow()
{
    // The session's links end their transmit queue threads; they go before the widgets
    // they report to, and the pages that use the session go before it.
    if (iTmrCheckPorts)
        iTmrCheckPorts->stop();
    delete iPages;
    iPages = nullptr;
    // Without this, index changes while the selector is destroyed could still call
    // iWiFiKeyID_Click.
    if (iCmbWiFiKeys)
        iCmbWiFiKeys->disconnect(this);
    iKeyServices.reset();
    if (iSession) {
        // Signals emitted while the session shuts its links down can no longer reach the
        // half-destroyed window.
        iSession->disconnect(this);
        if (iSession->Wifi())
            iSession->Wifi()->disconnect(this);
        iSession.reset();
    }
    // These pointers refer to session timers and start-screen widgets that are gone; clearing them
    // leaves null rather than a dangling pointer for anything that reads cGlobalData later.
    iGlobalData->fileListTimer = nullptr;
    iGlobalData->jsonEventsTimer = nullptr;
    iGlobalData->statusLabel = nullptr;
    iGlobalData->consoleEdit = nullptr;
}

// Each accessor below returns null until StartTransports has run, even though the session exists
// from construction.
cUsbLink* MainWindow::UsbLink() const
{
    return iTransportsStarted ? iSession->Usb() : nullptr;
}

cWifi* MainWindow::Wifi() const
{
    return iTransportsStarted ? iSession->Wifi() : nullptr;
}

cJsonCalls* MainWindow::JsonCalls() const
{
    return iTransportsStarted ? iSession->Calls() : nullptr;
}

cKeySupervisor* MainWindow::Supervisor() const
{
    return iTransportsStarted ? iSession->Supervisor() : nullptr;
}

cFileExchange* MainWindow::FileExchange() const
{
    return iTransportsStarted ? iSession->Exchange() : nullptr;
}

cFileSystemNotification* MainWindow::FileNotifications() const
{
    return iTransportsStarted ? iSession->Notifications() : nullptr;
}

void MainWindow::CentreOnScreen()
{
    // primaryScreen() can be null, for example with no screen attached; the window then keeps its
    // position.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = frameGeometry();
    // The window is centred in the available area with integer division. For example, an area of
    // 0..1919 by 0..1039 and an 800×600 frame give x = 959 − 400 = 559 and y = 519 − 300 = 219.
    move((available.left() + available.right()) / 2 - frame.width() / 2,
         (available.top() + available.bottom()) / 2 - frame.height() / 2);
}

void MainWindow::BuildStartScreen()
{
    iStartScreen.Build(iForm, tr("The boot process. Preparing the equipment for work. Please wait ..."));
    // The status label and console are published through cGlobalData so that other code can write
    // to them; ShowStatusLine relies on statusLabel being set here.
    iGlobalData->statusLabel = iStartScreen.statusLabel;
    iGlobalData->consoleEdit = iStartScreen.consoleEdit;

    // The timer repeats but slot_PrintLogger stops it, so it acts once per start.
    iTmrPrintLogger = new QTimer(this);
    iTmrPrintLogger->setInterval(STATUS_LINE_MS);
    connect(iTmrPrintLogger, &QTimer::timeout, this, &MainWindow::slot_PrintLogger);

    // Only the start-screen panel is built now; the remaining pages wait for InitGraphics.
    iPages = new cWindowPages(*this);
    iPages->BuildStartScreenPanel();
}

void MainWindow::ResetKeyState()
{
    iGlobalData->ResetKeyState();
}

bool MainWindow::ReadSettingsIni()
{
    // A false result, such as a missing file, makes ReadStoredSettings write storedSettings as
    // they stand.
    return cConfigFiles::ReadSettingsIni(cAppDirectory::SettingsFile(cConfigFiles::SETTINGS_INI),
                                         iGlobalData->storedSettings);
}

bool MainWindow::WriteSettingsIni()
{
    return cConfigFiles::WriteSettingsIni(cAppDirectory::SettingsFile(cConfigFiles::SETTINGS_INI),
                                          iGlobalData->storedSettings);
}

// The text is shown in 10 pt blue. statusLabel must be non-null, which holds from BuildStartScreen
// until the destructor.
void MainWindow::ShowStatusLine(const QString& aText)
{
    QLabel* label = iGlobalData->statusLabel;
    label->setText(aText);
    QFont font = label->font();
    font.setPointSize(STATUS_LINE_POINT_SIZE);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    // Calling start() on a running timer restarts it, so each new message gets the full 1.5 s from
    // this call.
    iTmrPrintLogger->start();
}

void MainWindow::slot_PrintLogger()
{
    iGlobalData->statusLabel->clear();
    // Stopping here keeps the repeating timer from clearing later text that was shown without a
    // restart.
    iTmrPrintLogger->stop();
}

void MainWindow::InitGraphics()
{
    // InitGraphics runs once; a second call returns at once.
    if (iInitialised)
        return;
    // Pages are built in a fixed order; later pages and the transports rely on the
    // widgets built before them.
    ReadStoredSettings();
    iPages->BuildPages();
    StartFileExchangeTimers();
    StartTransports();
    iInitialised = true;
    // The first check runs at once, not after the 3 s period.
    TmrCheckSerialPorts();
    iPages->StartFirmwarePolling();
}

void MainWindow::ReadStoredSettings()
{
    // If reading fails, the current values are written instead; only a failed write shows the red
    // warning.
    if (ReadSettingsIni())
        return;
    if (!WriteSettingsIni())
        iPopupHost->ShowMessage(tr("Warning! File 'settings.ini' can't create!"), QStringLiteral("red"));
}

void MainWindow::StartFileExchangeTimers()
{
    // Every 200 ms this drives slot_iTmrProgressExchange, which forwards to the exchange's
    // TickProgress once the transports exist.
    iTmrProgressExchange = new QTimer(this);
    iTmrProgressExchange->setInterval(PROGRESS_EXCHANGE_PERIOD_MS);
    connect(iTmrProgressExchange, &QTimer::timeout, this, &MainWindow::slot_iTmrProgressExchange);
    iTmrProgressExchange->start();
}

void MainWindow::StartTransports()
{
    // The flag is set first, so the accessors already return the session's parts to code reached
    // from the calls below, such as ShowKeyConnected.
    iTransportsStarted = true;
    iSession->SetExtraPorts(cUsbLink::ExtraPortsFromSettings(iGlobalData->settingsJson));
    // The file exchange's 200 ms tick is the session's.
    iGlobalData->fileListTimer = iSession->FileTick();
    // A connected key updates the pictures, a lost key goes to slot_KeyLost, and a closed serial
    // port brings back the connect screen.
    connect(iSession.get(), &cKeySession::keyConnected, this, &MainWindow::ShowKeyConnected);
    connect(iSession.get(), &cKeySession::keyLost, this, &MainWindow::slot_KeyLost);
    connect(iSession.get(), &cKeySession::serialPortClosed, this, &MainWindow::ShowConnectScreen);
    CreateWifiTransport();
    CreateKeyServices();

    // One timer drives the connection check, so that however often the connect screen
    // is shown there is never more than one check pending.
    iTmrCheckPorts = new QTimer(this);
    // A single-shot timer that start(ms) restarts keeps at most one check pending, whatever the
    // number of callers.
    iTmrCheckPorts->setSingleShot(true);
    connect(iTmrCheckPorts, &QTimer::timeout, this, &MainWindow::TmrCheckSerialPorts);
}

void MainWindow::CreateWifiTransport()
{
    iSession->StartWifi(iGlobalData->storedSettings.pcAddress, cWifi::LISTEN_PORT);
    cWifi* wifi = iSession->Wifi();
    connect(wifi, &cWifi::combobox_added, this, &MainWindow::slot_WiFi_combobox_added);
    connect(wifi, &cWifi::combobox_empty, this, &MainWindow::slot_WiFi_combobox_empty);

    // The selector shares the Wi-Fi link's model and stays hidden until a Wi-Fi key connects in
    // ShowKeyConnected.
    iCmbWiFiKeys = new QComboBox(iForm.frTop);
    iCmbWiFiKeys->setObjectName(QStringLiteral("cmbWiFiKeys"));
    iCmbWiFiKeys->setFixedSize(KEY_SELECTOR_WIDTH, KEY_SELECTOR_HEIGHT);
    iCmbWiFiKeys->setStyleSheet(QString::fromLatin1(KEY_SELECTOR_STYLE));
    iCmbWiFiKeys->setModel(wifi->KeySelectorModel());
    iCmbWiFiKeys->hide();
    iForm.loTopChangeKey->addWidget(iCmbWiFiKeys, 0, Qt::AlignRight | Qt::AlignVCenter);
    // This makes the first index connection; later combobox_added signals repeat it harmlessly
    // because the connection is unique.
    slot_WiFi_combobox_added();

    // After this delay the pages offer the choice between USB and Wi-Fi.
    QTimer::singleShot(cWindowPages::SHOW_IP_LIST_DELAY_MS, this, &MainWindow::slot_iTimerShowIPList);
}

void MainWindow::CreateKeyServices()
{
    cKeySupervisor* supervisor = iSession->Supervisor();
    // The key is told which page the PC shows.
    supervisor->SetPcMenuFunction([this] { return CurrentPage(); });
    connect(supervisor, &cKeySupervisor::connectionStarted, this, &MainWindow::ShowMeasurementPage);
    iStatusDisplay = new cKeyStatusDisplay(this, this);
    connect(iSession.get(), &cKeySession::statusChanged, iStatusDisplay, &cKeyStatusDisplay::Show);
    // The supervisor's status timer is published like the file tick above.
    iGlobalData->jsonEventsTimer = supervisor->StatusTimer();
    CreateFileExchange();
    // The pages are connected last, after the exchange's signals are wired to the window.
    iPages->ConnectKeyServices();
}

void MainWindow::CreateFileExchange()
{
    cFileExchange* exchange = iSession->Exchange();
    connect(exchange, &cFileExchange::files_got_dir, this, &MainWindow::slot_files_got_dir);
    connect(exchange, &cFileExchange::files_got_file, this, &MainWindow::slot_files_got_file);
    connect(exchange, &cFileExchange::files_put_file, this, &MainWindow::files_put_file);
    connect(exchange, &cFileExchange::statusLine, this, &MainWindow::ShowStatusLine);
    connect(exchange, &cFileExchange::busyChanged, this, &MainWindow::slot_FileExchangeBusy);
    connect(exchange, &cFileExchange::progressChanged, this, &MainWindow::slot_ProgressExchange);
    connect(exchange, &cFileExchange::openLogFile, this, &MainWindow::slot_OpenKeyLog);
    connect(iSession->Notifications(), &cFileSystemNotification::mirrorFilesDeleted, this,
            &MainWindow::slot_MirrorFilesDeleted);
}

void MainWindow::EndFileExchange()
{
    if (!iTransportsStarted)
        return;
    // Wi-Fi and USB losses both pass through here to drop pending transfers.
    iSession->Disconnect();   // the poll stops; the pending list and both directory lists are emptied
    iSession->Exchange()->SetProgressVisible(false);
}

void MainWindow::ScheduleConnectionCheck(int aDelayMs)
{
    // Before StartTransports there is no timer and nothing is scheduled. A delay of 0 runs the
    // check on the next event-loop turn.
    if (iTmrCheckPorts)
        iTmrCheckPorts->start(aDelayMs);
}

void MainWindow::TmrCheckSerialPorts()
{
    if (!iTransportsStarted)
        return;
    // While no key is present, NotOpened leads to ShowConnectScreen, which schedules the next
    // check in 3 s, so the loop repeats until another result ends it.
    switch (iSession->CheckConnection()) {
    case cKeySession::eCheck::Connected:   // ShowKeyConnected has run
    case cKeySession::eCheck::InUse:
        return;
    case cKeySession::eCheck::RetryAtOnce:
        ScheduleConnectionCheck(0);
        return;
    case cKeySession::eCheck::NotOpened:
        ShowConnectScreen();
        return;
    // Silent falls through to WaitForWifi, and both retry after the 3 s period.
    case cKeySession::eCheck::Silent:
        // The loss has been shown; the session reconnects when the key answers.
    case cKeySession::eCheck::WaitForWifi:
        // A Wi-Fi key has announced itself and is polled once its delay has passed; keep
        // checking until then instead of handing the link to USB.
        ScheduleConnectionCheck(CHECK_PORTS_PERIOD_MS);
        return;
    case cKeySession::eCheck::NoKey:
        ShowNoKey();
        return;
    }
}

void MainWindow::ShowKeyConnected(quint8 aInterface)
{
    // A connected key needs no further check, so a pending one is cancelled.
    if (iTmrCheckPorts)
        iTmrCheckPorts->stop();
    iStartScreen.lblWait->show();
    if (FileExchange())
        FileExchange()->SetProgressVisible(false);
    // Any interface other than USB takes the Wi-Fi branch.
    if (aInterface == cGlobalData::INTERFACE_USB) {
        iCmbWiFiKeys->hide();
        SetLinkPictures(PICTURE_USB, PICTURE_USB_LOGO, PICTURE_NONE);
        iStartScreen.lblLinkText->setText(tr("Try to connect device to PC over USB-miniUSB cable..."));
        iPopupHost->CloseMessage();
    } else {
        // The question popup and the IP list offered after start-up no longer apply once a Wi-Fi
        // key has answered.
        iPopupHost->question()->hide();
        iPages->HideIpList();
        iCmbWiFiKeys->show();
        iForm.lblInterfaceIcon->setPixmap(QPixmap(QString::fromLatin1(PICTURE_WIFI)));
        iStartScreen.lblModLogo->setPixmap(QPixmap(QString::fromLatin1(PICTURE_WIFI_LOGO)));
        iStartScreen.lblLinkText->setText(tr("Try to connect device to PC over Wi-Fi..."));
    }
}

void MainWindow::ShowNoKey()
{
    // A message about the key that has gone is closed once; a message shown while
    // searching (a start-up warning) stays until the user has read it.
    const bool keyWasConnected = iGlobalData->iActiveInterface != cGlobalData::INTERFACE_NONE;
    setWindowTitle(tr("Dynamometric key"));
    EndFileExchange();
    ShowConnectScreen();
    if (keyWasConnected)
        iPopupHost->CloseMessage();
}

void MainWindow::ShowConnectScreen()
{
    // Battery icon and link warning are blanked, so no value from the last key remains on the
    // search screen.
    iForm.lblBatteryIcon->setPixmap(QPixmap(QString::fromLatin1(PICTURE_NONE)));
    iForm.lblLinkWarning->clear();
    SetLinkPictures(PICTURE_SEARCHING, PICTURE_NONE, PICTURE_NONE);
    iStartScreen.lblLinkText->setText(tr("Try to connect device to PC..."));
    iForm.stMainPages->setCurrentIndex(cMainForm::PAGE_LOGO);
    // iPages can be null here, because this is reachable before BuildStartScreen has created it or
    // after the destructor has deleted it.
    if (iPages)
        iPages->ShowConnectScreen();
    // Every call schedules a check 3 s later and replaces any check already pending.
    ScheduleConnectionCheck(CHECK_PORTS_PERIOD_MS);
}

// PICTURE_NONE is passed for any picture that should be blank.
void MainWindow::SetLinkPictures(const char* aStatus, const char* aLogo, const char* aThird)
{
    iForm.lblInterfaceIcon->setPixmap(QPixmap(QString::fromLatin1(aStatus)));
    iStartScreen.lblModLogo->setPixmap(QPixmap(QString::fromLatin1(aLogo)));
    iForm.lblWifiLevelIcon->setPixmap(QPixmap(QString::fromLatin1(aThird)));
}

bool MainWindow::Com_openSerialPort(QString aCOM)
{
    // Returns false before the transports start, without touching the USB link.
    return iTransportsStarted && iSession->Usb()->OpenPort(aCOM);
}

void MainWindow::Com_closeSerialPort()
{
    // After the transports start, the screen change comes through the session's serialPortClosed
    // signal instead of a direct call.
    if (iTransportsStarted)
        iSession->CloseSerialPort();   // serialPortClosed shows the connect screen
    else
        ShowConnectScreen();
}

void MainWindow::Com_handleError(QSerialPort::SerialPortError aError)
{
    // The port is closed only when the USB link reports that the error requires it.
    if (iTransportsStarted && iSession->Usb()->HandleError(aError))
        Com_closeSerialPort();
}

void MainWindow::iReceiveUSB_Click(RxDataBuffer aRxDataBuffer)
{
    // USB buffers named after the SLIP link reach the session with an empty link name; Wi-Fi
    // buffers keep theirs.
    if (aRxDataBuffer.linkName == ComSlip::LINK_NAME)
        aRxDataBuffer.linkName.clear();
    iReceiveUart_Click(aRxDataBuffer);
}

void MainWindow::iReceiveWiFi_Click(RxDataBuffer aRxDataBuffer)
{
    iReceiveUart_Click(aRxDataBuffer);
}

void MainWindow::iReceiveUart_Click(RxDataBuffer aRxDataBuffer)
{
    // Data arriving before StartTransports is dropped.
    if (iTransportsStarted)
        iSession->Receive(aRxDataBuffer);
}

void MainWindow::iReceiveFilePacket(const RxDataBuffer& aRxDataBuffer)
{
    // The exchange acknowledges the block to the queue that awaited it.
    if (FileExchange())
        FileExchange()->ReceiveFilePacket(aRxDataBuffer);
}

void MainWindow::slot_iTmrFileReadWriteList()
{
    if (FileExchange())
        FileExchange()->TickFileList();
}

void MainWindow::slot_iTmrProgressExchange()
{
    if (FileExchange())
        FileExchange()->TickProgress();
}

// mid(1) removes the leading slash, so "/records" is announced as "records", while the pages get
// the list unchanged.
void MainWindow::slot_files_got_dir(const QStringList& aDirectories)
{
    // The exchange has logged "RX DIR:" for each; the views of each mirror are built again.
    for (const QString& directory : aDirectories)
        emit mirrorChanged(directory.mid(1));
    iPages->FilesGotDirectories(aDirectories);
}

// value() gives an empty string for a missing entry, so a short list yields empty names and no
// out-of-range access.
void MainWindow::slot_files_got_file(const QStringList& aDirectoryAndFile)
{
    // Only the directory's views know what one file changes; they take it from the mirror.
    emit mirrorChanged(aDirectoryAndFile.value(0));
    iPages->FileGot(aDirectoryAndFile.value(0), aDirectoryAndFile.value(1));
}

void MainWindow::slot_elements_count_changed(const QString& aName)
{
    // The changed record is read from the key's records directory under aName.
    if (FileExchange())
        FileExchange()->GetFromKey(QLatin1String(cFileExchange::RECORDS_DIRECTORY), aName);
}

void MainWindow::slot_FileExchangeBusy(bool aBusy)
{
    // While files are on their way the user stays where he is.
    iForm.frTopSettingsButtons->setEnabled(!aBusy);
    iForm.frLeftMenu->setEnabled(!aBusy);
}

void MainWindow::slot_ProgressExchange(bool aVisible, int aPendingCount)
{
    iForm.ShowProgressExchange(aVisible);
    // The count is refreshed on every report, even while the indicator is hidden.
    iForm.lblProgressExchange->setToolTip(tr("Files to exchange: %1").arg(aPendingCount));
}

void MainWindow::slot_OpenKeyLog(const QString& aPath)
{
    // The desktop's default handler for the file type opens the log; only a failed launch is
    // logged and reported.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(aPath)))
        return;
    qDebug().noquote() << "*** ERROR *** KEY LOG VIEWER:" << aPath;
    // The log is on the PC all the same: the user is told where.
    iPopupHost->ShowMessage(tr("No program could be started to show the key's log %1").arg(QDir::toNativeSeparators(aPath)),
                            QStringLiteral("red"));
}

void MainWindow::slot_MirrorFilesDeleted(const QString& aDirectory)
{
    // Listeners of the signal are told first, then the pages rebuild their views.
    emit mirrorChanged(aDirectory);
    iPages->MirrorChanged(aDirectory);
}

void MainWindow::slot_InterfaceChanged(int aInterface)
{
    if (Supervisor())
        Supervisor()->InterfaceChanged(aInterface);
}

void MainWindow::slot_WiFi_combobox_added()
{
    // The connection is unique because this runs once at creation and again on every
    // combobox_added.
    connect(iCmbWiFiKeys, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MainWindow::iWiFiKeyID_Click,
            Qt::UniqueConnection);
}

void MainWindow::slot_WiFi_combobox_empty()
{
    // The signal is disconnected before clear(), because clearing changes the current index and
    // would otherwise call iWiFiKeyID_Click.
    disconnect(iCmbWiFiKeys, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &MainWindow::iWiFiKeyID_Click);
    iCmbWiFiKeys->clear();
    iCmbWiFiKeys->hide();
}

void MainWindow::iWiFiKeyID_Click(int aIndex)
{
    // Nothing happens before the transports start or when the Wi-Fi link rejects the index.
    if (!Wifi() || !Wifi()->SelectKey(aIndex))
        return;
    // A key chosen while the Wi-Fi link is up is read out at once; before that the
    // connection check reads whichever key is selected when it connects.
    if (iGlobalData->iActiveInterface == cGlobalData::INTERFACE_WIFI && Supervisor()->StatusTimer()->isActive())
        iSession->Connect(cGlobalData::INTERFACE_WIFI);
    qDebug() << "----- iWiFiKeyID_Click";
}

void MainWindow::GetKeyParamenters()
{
    // This and the next two forwarders do nothing until the transports start.
    if (Supervisor())
        Supervisor()->GetKeyParamenters();
}

void MainWindow::slot_TmrGetJsonEvents()
{
    if (Supervisor())
        Supervisor()->slot_TmrGetJsonEvents();
}

void MainWindow::slot_iTmrTestConnectionWithKey()
{
    if (Supervisor())
        Supervisor()->slot_iTmrTestConnectionWithKey();
}

void MainWindow::slot_KeyLost(quint8 aInterface)
{
    // A Wi-Fi loss keeps the current screen and only re-checks after the supervisor's Wi-Fi delay.
    if (aInterface == cGlobalData::INTERFACE_WIFI) {
        EndFileExchange();
        ScheduleConnectionCheck(cKeySupervisor::WIFI_RECHECK_DELAY_MS);
        return;
    }
    // A USB key that is silent but not gone keeps its mirror and is reconnected by the session's
    // own polling, so the exchange restarts its connection state instead of ending.
    if (iSession->IsKeySilent()) {
        // Shown once: the session polls the key on and reads it again when it answers;
        // the mirror stays as it is meanwhile.
        FileExchange()->BeginConnection();
        FileExchange()->SetProgressVisible(false);
        setWindowTitle(tr("Dynamometric key"));
        ShowConnectScreen();
        iPopupHost->CloseMessage();
        return;
    }
    // A USB key that has gone goes through the full no-key path.
    ShowNoKey();
    iPopupHost->CloseMessage();
}

int MainWindow::CurrentPage() const
{
    return iForm.stMainPages->currentIndex();
}

bool MainWindow::IsReportSelectionChecked() const
{
    // False when the results page has no selection button.
    return iPages->SelectButton() && iPages->SelectButton()->isChecked();
}

void MainWindow::ShowMeasurementPage()
{
    iPages->ShowMainScreen();
}

void MainWindow::iBtnGetRecords_Click()
{
    iStartScreen.lblRocket->show();
    // The update starts only when the pages hold a firmware page.
    if (iPages->Firmware())
        iPages->Firmware()->StartUpdate();
}

void MainWindow::iBtnSelectForReport_Click()
{
    // The four report buttons forward to the results page and do nothing when it is absent.
    if (iPages->ResultsPage())
        iPages->ResultsPage()->iBtnSelectForReport_Click();
}

void MainWindow::iBtnSaveReport_Click()
{
    if (iPages->ResultsPage())
        iPages->ResultsPage()->iBtnSaveReport_Click();
}

void MainWindow::iBtnSavePdf_Click()
{
    if (iPages->ResultsPage())
        iPages->ResultsPage()->iBtnSavePdf_Click();
}

void MainWindow::iBtnOpenReport_Click()
{
    if (iPages->ResultsPage())
        iPages->ResultsPage()->iBtnOpenReport_Click();
}

void MainWindow::iBtnSettings_Click()
{
    iPages->ToggleSettings();
}

void MainWindow::iBtnLeftMenu_Click()
{
    cLeftMenu* menu = iPages->LeftMenu();
    // The clicked button is matched against each of the ENTRY_COUNT menu buttons, and that entry
    // is selected.
    for (int i = 0; menu && i < cLeftMenu::ENTRY_COUNT; ++i)
        if (sender() == menu->Button(i))
            menu->Select(i);
}

void MainWindow::ApplyUserLevel()
{
    iPages->ApplyUserLevel();
}

void MainWindow::slot_iTimerShowIPList()
{
    iPages->OfferConnectionChoice();
}

bool MainWindow::IsWarningPanelShown() const
{
    // isHidden reports the panel's own hide state rather than whether it is actually on screen.
    return !iForm.frMessage->isHidden();
}

void MainWindow::ShowWarningPanel(const QString& aIcon, const QString& aText)
{
    iForm.lblMessageIcon->setPixmap(QPixmap(aIcon));
    iForm.lblMessageText->setText(aText);
    iForm.frMessage->show();
}

void MainWindow::HideWarningPanel()
{
    iForm.frMessage->hide();
}

void MainWindow::ShowRotation(const QString& aIcon)
{
    iForm.lblRotationIcon->setPixmap(QPixmap(aIcon));
}

void MainWindow::ShowWifiLevel(const QString& aIcon)
{
    iForm.lblWifiLevelIcon->setPixmap(QPixmap(aIcon));
}

void MainWindow::ShowBatteryLevel(const QString& aIcon)
{
    iForm.lblBatteryIcon->setPixmap(QPixmap(aIcon));
}

void MainWindow::ShowLinkWarning(const QString& aText)
{
    iForm.lblLinkWarning->setText(aText);
}

bool MainWindow::SendPacket(quint8 aMask, quint8 aType, quint8 aSecondByte, const quint8* aPayload,
                            int aLength, quint8 aAttempts, quint32 aNoReply)
{
    // Returns false before the transports start; otherwise the sender's result is returned.
    return iTransportsStarted
        && iSession->Sender()->SendPacket(aMask, aType, aSecondByte, aPayload, aLength, aAttempts, aNoReply);
}

bool MainWindow::SendPacketToKey(const QString& aLinkName, quint8 aMask, quint8 aType, quint8 aSecondByte,
                                 const quint8* aPayload, int aLength, quint8 aAttempts, quint32 aNoReply)
{
    return iTransportsStarted
        && iSession->Sender()->SendPacketToKey(aLinkName, aMask, aType, aSecondByte, aPayload, aLength, aAttempts,
                                          aNoReply);
}

// This overload passes no attempt count, leaving the sender's other overload to decide.
bool MainWindow::SendPacketToKey(const QString& aLinkName, quint8 aMask, quint8 aType, quint8 aSecondByte,
                                 const quint8* aPayload, int aLength, quint32 aNoReply)
{
    return iTransportsStarted
        && iSession->Sender()->SendPacketToKey(aLinkName, aMask, aType, aSecondByte, aPayload, aLength, aNoReply);
}

void MainWindow::iBtnClose_Click()
{
    // quit() follows close(), so the application ends even when other top-level windows remain
    // open.
    close();
    QCoreApplication::quit();
}

void MainWindow::PopupMessageWindow(cParameter* aMessage)
{
    // The popup calls below forward unchanged to the popup host created in the constructor.
    iPopupHost->PopupMessageWindow(aMessage);
}

void MainWindow::PopupMessageWindowFormat(cParameter* aMessage)
{
    iPopupHost->PopupMessageWindowFormat(aMessage);
}

void MainWindow::PopupMessageWindowNotUSB(cParameter* aMessage)
{
    iPopupHost->PopupMessageWindowNotUSB(aMessage);
}

void MainWindow::PopupWaitWindow()
{
    iPopupHost->PopupWaitWindow();
}

void MainWindow::PopupQuestionWindow(cParameter* aMessage, iFuncWhenYes aYes, iFuncWhenYes aNo)
{
    iPopupHost->PopupQuestionWindow(aMessage, aYes, aNo);
}

void MainWindow::iParameter_Click(cParameter* aParameter)
{
    iPopupHost->iParameter_Click(aParameter);
}
