#pragma once

#include "link/RxDataBuffer.h"
#include "ui/cKeyStatusView.h"
#include "ui/cMainForm.h"
#include "ui/cStartScreen.h"
#include "ui/popups/PopupQ.h"

#include <QMainWindow>
#include <QSerialPort>

#include <memory>

class QComboBox;
class QTimer;
class cFileExchange;
class cFileSystemNotification;
class cGlobalData;
class cJsonCalls;
class cKeyServices;
class cKeySession;
class cKeyStatusDisplay;
class cKeySupervisor;
class cParameter;
class cPopupHost;
class cUsbLink;
class cWifi;
class cWindowPages;

// The one window of the application. Its slots are short: the work is done by the key
// session it creates (the links, the JSON calls, the supervision, the file exchange),
// by the popups and by the pages. It shows the connected key's state (cKeyStatusView,
// through cKeyStatusDisplay).
//
// Life: the constructor shows the start screen; 500 ms later InitGraphics builds the
// pages, reads settings.ini, starts the timers and the transports, and runs the first
// connection check. While no key is connected the check runs every 3 s.
class MainWindow : public QMainWindow, public cKeyStatusView
{
    Q_OBJECT
public:
    static constexpr int INIT_GRAPHICS_DELAY_MS = 500;
    static constexpr int STATUS_LINE_MS = 1500;
    static constexpr int STATUS_LINE_POINT_SIZE = 10;
    static constexpr int CHECK_PORTS_PERIOD_MS = 3000;
    static constexpr int PROGRESS_EXCHANGE_PERIOD_MS = 200;

    static constexpr const char* PICTURE_NONE = ":resource/images/null.png";
    static constexpr const char* PICTURE_SEARCHING = ":resource/images/init_find.png";
    static constexpr const char* PICTURE_USB = ":resource/images/usb.png";
    static constexpr const char* PICTURE_USB_LOGO = ":resource/images/logo_usb.png";
    static constexpr const char* PICTURE_WIFI = ":resource/images/wifi.png";
    static constexpr const char* PICTURE_WIFI_LOGO = ":resource/images/logo_wifi.png";

    // The Wi-Fi key selector.
    static constexpr int KEY_SELECTOR_WIDTH = 272;
    static constexpr int KEY_SELECTOR_HEIGHT = 32;

    MainWindow(QWidget* aParent, cGlobalData* aGlobalData);
    ~MainWindow() override;

    // Shows a transient message in the status line; it stays 1.5 s after the last call.
    void ShowStatusLine(const QString& aText);

    // Clears all per-key data (see cGlobalData::ResetKeyState).
    void ResetKeyState();

    // settings.ini in the settings folder, to and from cGlobalData::storedSettings.
    bool ReadSettingsIni();
    bool WriteSettingsIni();

    // The common sender of JSON requests and file packets; see cPacketSender. Nothing is
    // sent before InitGraphics has created the links.
    bool SendPacket(quint8 aMask, quint8 aType, quint8 aSecondByte, const quint8* aPayload,
                    int aLength, quint8 aAttempts, quint32 aNoReply);
    bool SendPacketToKey(const QString& aLinkName, quint8 aMask, quint8 aType, quint8 aSecondByte,
                         const quint8* aPayload, int aLength, quint8 aAttempts, quint32 aNoReply);
    bool SendPacketToKey(const QString& aLinkName, quint8 aMask, quint8 aType, quint8 aSecondByte,
                         const quint8* aPayload, int aLength, quint32 aNoReply);

    // Puts the window in its searching state and schedules the next connection check.
    void ShowConnectScreen();
    // Runs TmrCheckSerialPorts after aDelayMs, replacing a check already pending.
    void ScheduleConnectionCheck(int aDelayMs);

    cGlobalData* GlobalData() const { return iGlobalData; }
    cMainForm& Form() { return iForm; }
    cStartScreen& StartScreen() { return iStartScreen; }
    cPopupHost* PopupHost() const { return iPopupHost; }
    // The key session and the key services beside it, made with the window; the session
    // opens its links in InitGraphics.
    cKeySession* Session() const { return iSession.get(); }
    cKeyServices* KeyServices() const { return iKeyServices.get(); }
    // The session's parts; null before InitGraphics.
    cUsbLink* UsbLink() const;
    cWifi* Wifi() const;
    cJsonCalls* JsonCalls() const;
    cKeySupervisor* Supervisor() const;
    cFileExchange* FileExchange() const;
    cFileSystemNotification* FileNotifications() const;
    QComboBox* KeySelector() const { return iCmbWiFiKeys; }
    // The pages and their services; created with the start screen.
    cWindowPages* Pages() const { return iPages; }

    // cKeyStatusView
    int CurrentPage() const override;
    bool IsReportSelectionChecked() const override;
    // A key was connected: the measurement page is shown with its display reset.
    void ShowMeasurementPage();
    bool IsWarningPanelShown() const override;
    void ShowWarningPanel(const QString& aIcon, const QString& aText) override;
    void HideWarningPanel() override;
    void ShowRotation(const QString& aIcon) override;
    void ShowWifiLevel(const QString& aIcon) override;
    void ShowBatteryLevel(const QString& aIcon) override;
    void ShowLinkWarning(const QString& aText) override;
    QTimer* ProgressExchangeTimer() const { return iTmrProgressExchange; }
    bool IsInitialised() const { return iInitialised; }

public slots:
    void InitGraphics();
    void slot_PrintLogger();
    void iBtnClose_Click();

    // The session's news: a key was connected, and a key stopped answering.
    void ShowKeyConnected(quint8 aInterface);

    // The connection check: USB first, then a Wi-Fi key, else the connect screen.
    void TmrCheckSerialPorts();
    bool Com_openSerialPort(QString aCOM);
    void Com_closeSerialPort();
    void Com_handleError(QSerialPort::SerialPortError aError);
    void iReceiveUSB_Click(RxDataBuffer aRxDataBuffer);
    void iReceiveWiFi_Click(RxDataBuffer aRxDataBuffer);
    void iReceiveUart_Click(RxDataBuffer aRxDataBuffer);
    // A file transfer block (type 0x31) from the key in use.
    void iReceiveFilePacket(const RxDataBuffer& aRxDataBuffer);

    // File exchange: the two 200 ms timers, and what the exchange reports.
    void slot_iTmrFileReadWriteList();
    void slot_iTmrProgressExchange();
    // Every read of these key directories ("/" + name) has arrived in the mirror.
    void slot_files_got_dir(const QStringList& aDirectories);
    // A single file arrived whose key asked for its own event: {directory, file}.
    void slot_files_got_file(const QStringList& aDirectoryAndFile);
    // The number of entries of a record changed on the key: fetch that record.
    void slot_elements_count_changed(const QString& aName);
    void slot_FileExchangeBusy(bool aBusy);
    void slot_ProgressExchange(bool aVisible, int aPendingCount);
    // The key's log has arrived: the desktop's default viewer shows it.
    void slot_OpenKeyLog(const QString& aPath);
    // The key deleted files that the mirror held.
    void slot_MirrorFilesDeleted(const QString& aDirectory);

    // Wi-Fi transport.
    void slot_InterfaceChanged(int aInterface);
    void slot_WiFi_combobox_added();
    void slot_WiFi_combobox_empty();
    void iWiFiKeyID_Click(int aIndex);

    // Connection supervision.
    void GetKeyParamenters();
    void slot_TmrGetJsonEvents();
    void slot_iTmrTestConnectionWithKey();
    void slot_KeyLost(quint8 aInterface);

    // Navigation and the top bar.
    void iBtnGetRecords_Click();        // "Upgrade": the firmware update
    void iBtnSelectForReport_Click();
    void iBtnSaveReport_Click();
    void iBtnSavePdf_Click();
    void iBtnOpenReport_Click();
    void iBtnSettings_Click();          // "Setting": main screen <-> settings screen
    void iBtnLeftMenu_Click();
    void ApplyUserLevel();
    // No key 10 s after start-up: USB or Wi-Fi, and the PC's address.
    void slot_iTimerShowIPList();

    void PopupMessageWindow(cParameter* aMessage);
    void PopupMessageWindowFormat(cParameter* aMessage);
    void PopupMessageWindowNotUSB(cParameter* aMessage);
    void PopupWaitWindow();
    void PopupQuestionWindow(cParameter* aMessage, iFuncWhenYes aYes, iFuncWhenYes aNo);
    void iParameter_Click(cParameter* aParameter);

signals:
    // A file written to the key whose final answer asked for its own event: {directory, file}.
    void files_put_file(const QStringList& aDirectoryAndFile);
    // The mirror of a key directory (a directory name without "/") changed as a whole:
    // the views built from it (the record overview, the templates) are built again.
    void mirrorChanged(const QString& aDirectory);

private:
    void CentreOnScreen();
    void BuildStartScreen();
    // InitGraphics, in this order.
    void ReadStoredSettings();
    void StartFileExchangeTimers();
    void StartTransports();
    void CreateWifiTransport();
    void CreateKeyServices();
    void CreateFileExchange();
    // No key any more: the pending file operations are dropped and the indicator hidden.
    void EndFileExchange();

    void ShowNoKey();
    void SetLinkPictures(const char* aStatus, const char* aLogo, const char* aThird);

    cGlobalData* iGlobalData;
    cMainForm iForm;
    cStartScreen iStartScreen;
    cPopupHost* iPopupHost = nullptr;
    QTimer* iTmrPrintLogger = nullptr;
    QTimer* iTmrCheckPorts = nullptr;
    QTimer* iTmrProgressExchange = nullptr;
    std::unique_ptr<cKeySession> iSession;
    std::unique_ptr<cKeyServices> iKeyServices;
    bool iTransportsStarted = false;
    cKeyStatusDisplay* iStatusDisplay = nullptr;
    QComboBox* iCmbWiFiKeys = nullptr;
    cWindowPages* iPages = nullptr;
    bool iInitialised = false;
};
