#pragma once
// The firmware update of a key in its boot loader's DFU mode, without the window: the
// device query with the DFU tool and its 5 s repetition while no key is connected, the
// download of the image, of its digest, manifest and signature, the checks, the flashing,
// and the status, console and "Upgrade" button state that the start screen shows.
//
// The image is written where the tool reads it only after it passed every check: its
// digest (a damaged download), the maker's signature of its manifest (cFirmwareSignature)
// and its version. A version lower than the key's last known one (keyFirmwareVersion,
// kept from the last key that connected) is flashed only when the window allows the
// question (the service access level) and the user confirms it.
//
// The window shows the signals (status icon and text, DFU widgets, the "Upgrade"
// button, the console) and calls StartUpdate from its "Upgrade" button. Creating the
// service deletes a firmware image left by an interrupted update; create it at start-up,
// before anything runs the tool.

#include "maintenance/cDfuTool.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>

class cGlobalData;

class cFirmwareUpdate : public QObject
{
    Q_OBJECT
public:
    // Results of a device query (dfu_checkdevice).
    static constexpr int CHECK_NO_DEVICE = 0;
    static constexpr int CHECK_DEVICE_FOUND = 1;      // background polling
    static constexpr int CHECK_DEVICE_FOR_UPDATE = 2; // the user asked for an update
    // Modes of a device query.
    static constexpr int MODE_POLL = 0;
    static constexpr int MODE_UPDATE = 1;

    static constexpr int RETRY_PERIOD_MS = 5000;
    static constexpr int START_WAIT_MS = 1000;
    static constexpr int WRITE_WAIT_MS = 1000;
    // A tool run that has not ended after this long is stopped and counts as failed.
    static constexpr int TOOL_TIME_LIMIT_MS = 300000;

    static constexpr const char* ICON_KEY_FOUND = ":resource/images/key_found.png";
    static constexpr const char* ICON_DOWNLOAD = ":resource/images/fw_download.png";
    static constexpr const char* ICON_OK = ":resource/images/fw_ok.png";
    static constexpr const char* ICON_BAD = ":resource/images/fw_bad.png";

    // aGlobalData gives the active interface (a connected key stops the polling) and the
    // contents of settings.json (the firmware server). It must outlive this object.
    explicit cFirmwareUpdate(cGlobalData* aGlobalData, QObject* aParent = nullptr);

    // The "Upgrade" button: disables it, clears the console and queries the device.
    void StartUpdate();
    // Runs the tool's device query; aMode MODE_UPDATE when the user asked for an update.
    void CheckDfuDevice(int aMode);
    // Fetches the image (aSuffix is empty in this system) and then its digest.
    void DownloadFirmware(const QString& aSuffix);
    // Runs the tool's download-and-verify command on the local image.
    void FlashFirmware();
    // Deletes every "tq.txt" in the dfu folder.
    static void RemoveLocalFirmware();

    // Whether the user may be asked to confirm a downgrade (asked at each check); unset:
    // an older image is refused.
    void SetDowngradeAllowed(std::function<bool()> aAllowed) { iDowngradeAllowed = std::move(aAllowed); }
    // The answer to downgradeQuestion; ignored when nothing was asked.
    void AnswerDowngrade(bool aConfirmed);
    bool IsAwaitingDowngrade() const { return iAwaitingDowngrade; }
    // A key connected normally: the polling stops and the DFU widgets (with "Upgrade")
    // are hidden, unless an update is under way.
    void KeyConnected();
    // No key is connected any more: the polling starts again (a key that was connected
    // may come back in DFU mode), unless a query, a retry or an update is under way.
    void KeyLost();
    // From the "Upgrade" press that found a device until the update ends.
    bool IsUpdating() const { return iUpdating; }

    bool IsRetryScheduled() const { return iRetryTimer.isActive(); }
    bool IsToolRunning() const { return !iProcess.isNull(); }
    // What the console shows since it was last cleared.
    QString ConsoleText() const { return iConsole; }

signals:
    void dfu_checkdevice(int aResult);
    // A new status: the icon (a resource path; empty: no icon, the icon label is hidden)
    // and the text. The window stops the rocket animation and shows both.
    void statusChanged(const QString& aIcon, const QString& aText);
    // The DFU widgets (status, icon, console, "Upgrade") are shown or hidden together.
    void dfuWidgetsShown(bool aShown);
    void upgradeEnabled(bool aEnabled);
    void consoleCleared();
    void consoleAppended(const QString& aText);
    // A signed image older than the key's firmware: the window asks the user and answers
    // with AnswerDowngrade. Versions as the key reports VersionSW.
    void downgradeQuestion(int aOffered, int aKnown);

public slots:
    void slot_ComandLine_CheckDevice();
    void slot_dfu_checkdevice(int aResult);
    void iFdFileFirmware_finished(const QByteArray& aData);
    void process_readyRead();

private slots:
    void iFdFileDigest_finished(const QByteArray& aDigestFile);
    void iFdFileManifest_finished(const QByteArray& aManifest);
    void iFdFileSignature_finished(const QByteArray& aSignatureFile);
    void ProcessFinished(int aExitCode, QProcess::ExitStatus aExitStatus);
    void ToolTimeUp();

private:
    enum class eRun { Query, Flash };

    // Starts a tool run; false when it did not start within START_WAIT_MS.
    bool StartTool(eRun aRun, const cDfuTool::Invocation& aInvocation);
    void QueryFinished();
    void FlashFinished();
    void SetStatus(const QString& aIcon, const QString& aText);
    void ClearConsole();
    void ScheduleRetry();
    void DownloadFailed(const QString& aStatusText);
    // Refused by a check: nothing is flashed, "Upgrade" is enabled again.
    void CheckFailed();
    void WriteAndFlash();
    void Fetch(const QUrl& aUrl, qint64 aSizeLimit, void (cFirmwareUpdate::*aSlot)(const QByteArray&));

    cGlobalData* iGlobalData;
    QTimer iRetryTimer;
    QTimer iToolTimer;
    QPointer<QProcess> iProcess;
    eRun iRun = eRun::Query;
    int iCheckMode = MODE_POLL;
    int iSkipChunks = 0;        // interpreter output chunks still to be ignored
    QString iConsole;           // console text since it was last cleared
    QString iRunOutput;         // output of the current run, as the console got it
    QUrl iImageUrl;
    QByteArray iImage;          // the downloaded image, until it has passed the checks
    QByteArray iManifest;
    int iVersion = 0;           // the signed version of the image being flashed
    bool iAwaitingDowngrade = false;
    std::function<bool()> iDowngradeAllowed;
    bool iUpdating = false;
};
