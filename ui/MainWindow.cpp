#include "ui/MainWindow.h"

#include "app/cAppDirectory.h"
#include "app/cConfigFiles.h"
#include "app/cGlobalData.h"
#include "link/ComSlip.h"
#include "link/MyQueueTX.h"
#include "link/Packet.h"
#include "link/cPacketSender.h"
#include "link/cUsbLink.h"
#include "ui/cUiResources.h"
#include "ui/popups/cPopupHost.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

namespace {
const char* const WINDOW_STYLE = "QMainWindow   {background-color: rgb(240, 240, 240); }";
} // namespace

MainWindow::MainWindow(QWidget* aParent, cGlobalData* aGlobalData)
    : QMainWindow(aParent)
    , iGlobalData(aGlobalData)
{
    cUiResources::Load();
    iForm.setupUi(this);
    setStyleSheet(QString::fromLatin1(WINDOW_STYLE));

    cConfigFiles::LoadJsonFile(cAppDirectory::SettingsFile(cConfigFiles::VERSIONS_JSON), iGlobalData->versionsJson);
    cConfigFiles::LoadJsonFile(cAppDirectory::SettingsFile(cConfigFiles::SETTINGS_JSON), iGlobalData->settingsJson);

    iPopupHost = new cPopupHost(this);
    connect(iPopupHost, &cPopupHost::close_application, this, &MainWindow::iBtnClose_Click);

    ResetKeyState();

    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    CentreOnScreen();

    BuildStartScreen();
    iForm.stMainPages->setCurrentIndex(cMainForm::PAGE_LOGO);

    QTimer::singleShot(INIT_GRAPHICS_DELAY_MS, this, &MainWindow::InitGraphics);
}

MainWindow::~MainWindow()
{
    // The link ends its transmit queue thread; it goes before the widgets it reports to.
    if (iTmrCheckPorts)
        iTmrCheckPorts->stop();
    iPacketSender.reset();
    if (iUsbLink) {
        iUsbLink->disconnect(this);
        iUsbLink.reset();
    }
    iGlobalData->iUsbLink = nullptr;
    iGlobalData->fileListTimer = nullptr;
    iGlobalData->jsonEventsTimer = nullptr;
    iGlobalData->statusLabel = nullptr;
    iGlobalData->consoleEdit = nullptr;
}

void MainWindow::CentreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = frameGeometry();
    move((available.left() + available.right()) / 2 - frame.width() / 2,
         (available.top() + available.bottom()) / 2 - frame.height() / 2);
}

void MainWindow::BuildStartScreen()
{
    iStartScreen.Build(iForm, tr("The boot process. Preparing the equipment for work. Please wait ..."));
    iGlobalData->statusLabel = iStartScreen.statusLabel;
    iGlobalData->consoleEdit = iStartScreen.consoleEdit;

    iTmrPrintLogger = new QTimer(this);
    iTmrPrintLogger->setInterval(STATUS_LINE_MS);
    connect(iTmrPrintLogger, &QTimer::timeout, this, &MainWindow::slot_PrintLogger);
}

void MainWindow::ResetKeyState()
{
    iGlobalData->ResetKeyState();
}

bool MainWindow::ReadSettingsIni()
{
    return cConfigFiles::ReadSettingsIni(cAppDirectory::SettingsFile(cConfigFiles::SETTINGS_INI),
                                         iGlobalData->storedSettings);
}

bool MainWindow::WriteSettingsIni()
{
    return cConfigFiles::WriteSettingsIni(cAppDirectory::SettingsFile(cConfigFiles::SETTINGS_INI),
                                          iGlobalData->storedSettings);
}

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
    iTmrPrintLogger->start();
}

void MainWindow::slot_PrintLogger()
{
    iGlobalData->statusLabel->clear();
    iTmrPrintLogger->stop();
}

void MainWindow::InitGraphics()
{
    if (iInitialised)
        return;
    // Pages are built in a fixed order; later pages and the transports rely on the
    // widgets built before them.
    ReadStoredSettings();
    StartFileExchangeTimers();
    StartTransports();
    iInitialised = true;
    TmrCheckSerialPorts();
}

void MainWindow::ReadStoredSettings()
{
    if (ReadSettingsIni())
        return;
    if (!WriteSettingsIni())
        iPopupHost->ShowMessage(tr("Warning! File 'settings.ini' can't create!"), QStringLiteral("red"));
}

void MainWindow::StartFileExchangeTimers()
{
    iGlobalData->fileListTimer = new QTimer(this);
    iGlobalData->fileListTimer->setInterval(FILE_LIST_PERIOD_MS);
    iGlobalData->fileListTimer->start();
    iTmrProgressExchange = new QTimer(this);
    iTmrProgressExchange->setInterval(PROGRESS_EXCHANGE_PERIOD_MS);
    iTmrProgressExchange->start();
}

void MainWindow::StartTransports()
{
    iUsbLink = std::make_unique<cUsbLink>();
    iUsbLink->SetExtraPorts(cUsbLink::ExtraPortsFromSettings(iGlobalData->settingsJson));
    connect(iUsbLink.get(), &cUsbLink::errorOccurred, this, &MainWindow::Com_handleError);
    connect(iUsbLink.get(), &cUsbLink::slipCreated, this, &MainWindow::slot_UsbLinkCreated);
    iGlobalData->iUsbLink = iUsbLink.get();
    iPacketSender = std::make_unique<cPacketSender>(iUsbLink.get());

    iGlobalData->jsonEventsTimer = new QTimer(this);
    iGlobalData->jsonEventsTimer->setInterval(JSON_EVENTS_PERIOD_MS);

    // One timer drives the connection check, so that however often the connect screen
    // is shown there is never more than one check pending.
    iTmrCheckPorts = new QTimer(this);
    iTmrCheckPorts->setSingleShot(true);
    connect(iTmrCheckPorts, &QTimer::timeout, this, &MainWindow::TmrCheckSerialPorts);
}

void MainWindow::ScheduleConnectionCheck(int aDelayMs)
{
    if (iTmrCheckPorts)
        iTmrCheckPorts->start(aDelayMs);
}

void MainWindow::TmrCheckSerialPorts()
{
    if (!iUsbLink)
        return;
    if (!iUsbLink->FindKeySerialPort().isEmpty()) {
        if (iGlobalData->iActiveInterface == cGlobalData::INTERFACE_WIFI)
            return;
        if (ConnectUSB()) {
            ShowKeyConnected(cGlobalData::INTERFACE_USB);
        } else if (iUsbLink->ShouldRetryAtOnce()) {
            ScheduleConnectionCheck(0);
        } else {
            ShowConnectScreen();
        }
        return;
    }
    if (iGlobalData->iWifiPolling && iGlobalData->iActiveInterface != cGlobalData::INTERFACE_USB) {
        ShowKeyConnected(cGlobalData::INTERFACE_WIFI);
        return;
    }
    ShowNoKey();
}

bool MainWindow::ConnectUSB()
{
    // A link that is still up (the key was only declared silent) is kept, not reopened.
    const ComSlip* slip = iUsbLink->Slip();
    if (slip && slip->IsOpen())
        return true;
    return iUsbLink->Connect();
}

void MainWindow::ShowKeyConnected(quint8 aInterface)
{
    iStartScreen.lblWait->show();
    iGlobalData->iActiveInterface = aInterface;
    iGlobalData->iMissedPolls = 0;
    iGlobalData->iPollMode = cGlobalData::POLL_MODE_NORMAL;
    if (aInterface == cGlobalData::INTERFACE_USB) {
        SetLinkPictures(PICTURE_USB, PICTURE_USB_LOGO, PICTURE_NONE);
        iStartScreen.lblLinkText->setText(tr("Try to connect device to PC over USB-miniUSB cable..."));
        iPopupHost->CloseMessage();
    } else {
        iPopupHost->question()->hide();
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
    iGlobalData->jsonEventsTimer->stop();
    setWindowTitle(tr("Dynamometric key"));
    iGlobalData->iActiveInterface = cGlobalData::INTERFACE_NONE;
    ShowConnectScreen();
    if (keyWasConnected)
        iPopupHost->CloseMessage();
}

void MainWindow::ShowConnectScreen()
{
    iForm.lblBatteryIcon->setPixmap(QPixmap(QString::fromLatin1(PICTURE_NONE)));
    SetLinkPictures(PICTURE_SEARCHING, PICTURE_NONE, PICTURE_NONE);
    iStartScreen.lblLinkText->setText(tr("Try to connect device to PC..."));
    iForm.stMainPages->setCurrentIndex(cMainForm::PAGE_LOGO);
    ScheduleConnectionCheck(CHECK_PORTS_PERIOD_MS);
}

void MainWindow::SetLinkPictures(const char* aStatus, const char* aLogo, const char* aThird)
{
    iForm.lblInterfaceIcon->setPixmap(QPixmap(QString::fromLatin1(aStatus)));
    iStartScreen.lblModLogo->setPixmap(QPixmap(QString::fromLatin1(aLogo)));
    iForm.lblWifiLevelIcon->setPixmap(QPixmap(QString::fromLatin1(aThird)));
}

bool MainWindow::Com_openSerialPort(QString aCOM)
{
    return iUsbLink && iUsbLink->OpenPort(aCOM);
}

void MainWindow::Com_closeSerialPort()
{
    if (iUsbLink)
        iUsbLink->Close();
    ShowConnectScreen();
}

void MainWindow::Com_handleError(QSerialPort::SerialPortError aError)
{
    if (iUsbLink && iUsbLink->HandleError(aError))
        Com_closeSerialPort();
}

void MainWindow::slot_UsbLinkCreated(ComSlip* aSlip)
{
    connect(aSlip, &ComSlip::rx_data, this, &MainWindow::iReceiveUSB_Click);
}

void MainWindow::iReceiveUSB_Click(RxDataBuffer aRxDataBuffer)
{
    if (aRxDataBuffer.linkName == ComSlip::LINK_NAME)
        aRxDataBuffer.linkName.clear();
    iReceiveUart_Click(aRxDataBuffer);
}

void MainWindow::iReceiveUart_Click(RxDataBuffer aRxDataBuffer)
{
    iGlobalData->iMissedPolls = 0;
    if (aRxDataBuffer.Type() != Packet::TYPE_JSON || !aRxDataBuffer.linkName.isEmpty())
        return;
    ComSlip* slip = iUsbLink ? iUsbLink->Slip() : nullptr;
    if (slip)
        slip->Queue()->Acknowledge();
}

bool MainWindow::SendPacket(quint8 aMask, quint8 aType, quint8 aSecondByte, const quint8* aPayload,
                            int aLength, quint8 aAttempts, quint32 aNoReply)
{
    return iPacketSender
        && iPacketSender->SendPacket(aMask, aType, aSecondByte, aPayload, aLength, aAttempts, aNoReply);
}

bool MainWindow::SendPacketToKey(const QString& aLinkName, quint8 aMask, quint8 aType, quint8 aSecondByte,
                                 const quint8* aPayload, int aLength, quint8 aAttempts, quint32 aNoReply)
{
    return iPacketSender
        && iPacketSender->SendPacketToKey(aLinkName, aMask, aType, aSecondByte, aPayload, aLength, aAttempts,
                                          aNoReply);
}

bool MainWindow::SendPacketToKey(const QString& aLinkName, quint8 aMask, quint8 aType, quint8 aSecondByte,
                                 const quint8* aPayload, int aLength, quint32 aNoReply)
{
    return iPacketSender
        && iPacketSender->SendPacketToKey(aLinkName, aMask, aType, aSecondByte, aPayload, aLength, aNoReply);
}

void MainWindow::iBtnClose_Click()
{
    close();
    QCoreApplication::quit();
}

void MainWindow::PopupMessageWindow(cParameter* aMessage)
{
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
