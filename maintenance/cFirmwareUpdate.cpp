/*
 * Runs a key firmware update as a chain of asynchronous steps: a device query with the DFU tool,
 * then downloads of the image, its digest, manifest and signature, where each finished handler
 * starts the next fetch, then the version check, the write of the image file and the flash run.
 * Only the process in iProcess counts; ProcessFinished hands its end to QueryFinished or
 * FlashFinished by iRun, and those judge only iRunOutput, the text of that run. iImage and
 * iManifest carry downloaded bytes between steps and are cleared when a check fails and before the
 * image is written. Status, console and button state leave only through signals.
 */
#include "maintenance/cFirmwareUpdate.h"

#include "app/cGlobalData.h"
#include "maintenance/FileDownloader.h"
#include "maintenance/cFirmwareServer.h"
#include "maintenance/cFirmwareSignature.h"

#include <QDebug>
#include <QDir>
#include <QFile>

cFirmwareUpdate::cFirmwareUpdate(cGlobalData* aGlobalData, QObject* aParent)
    : QObject(aParent)
    , iGlobalData(aGlobalData)
{
    // Single shot: a poll query runs once, 5 s after ScheduleRetry, and polling goes on only while
    // a later handler schedules it again.
    iRetryTimer.setSingleShot(true);
    iRetryTimer.setInterval(RETRY_PERIOD_MS);
    connect(&iRetryTimer, &QTimer::timeout, this, &cFirmwareUpdate::slot_ComandLine_CheckDevice);
    // Bounds each tool run; the kill in ToolTimeUp ends in finished, so a stopped run goes through
    // ProcessFinished like any other end.
    iToolTimer.setSingleShot(true);
    iToolTimer.setInterval(TOOL_TIME_LIMIT_MS);
    connect(&iToolTimer, &QTimer::timeout, this, &cFirmwareUpdate::ToolTimeUp);
    // Query results go out as a signal that this object also receives, so a result from
    // QueryFinished and one from a failed start reach slot_dfu_checkdevice and outside listeners
    // alike.
    connect(this, &cFirmwareUpdate::dfu_checkdevice, this, &cFirmwareUpdate::slot_dfu_checkdevice);
    // An image left by an interrupted update must never reach the tool.
    RemoveLocalFirmware();
}

void cFirmwareUpdate::StartUpdate()
{
    iAwaitingDowngrade = false;
    emit upgradeEnabled(false);
    ClearConsole();
    CheckDfuDevice(MODE_UPDATE);
}

void cFirmwareUpdate::slot_ComandLine_CheckDevice()
{
    CheckDfuDevice(MODE_POLL);
}

void cFirmwareUpdate::CheckDfuDevice(int aMode)
{
    // Only one tool run at a time; a query skipped here emits no result.
    if (IsToolRunning()) {
        qDebug() << "DFU tool already running, device query skipped";
        return;
    }
    // A pending retry would start a second query right after this one.
    iRetryTimer.stop();
    iCheckMode = aMode;
    // A query that does not start counts as no device, which in turn schedules a retry when no key
    // interface is active.
    if (!StartTool(eRun::Query, cDfuTool::DeviceQuery())) {
        SetStatus(QLatin1String(ICON_BAD), tr("Check not started"));
        emit dfu_checkdevice(CHECK_NO_DEVICE);
    }
}

bool cFirmwareUpdate::StartTool(eRun aRun, const cDfuTool::Invocation& aInvocation)
{
    iRun = aRun;
    iRunOutput.clear();
    iSkipChunks = aInvocation.iSkipChunks;
    if (!aInvocation.IsValid()) {
        qDebug() << "Error starting external program";
        return false;
    }
    // Output streams are merged so text the tool writes to stderr also counts for ReportsDevice
    // and ReportsVerified.
    auto* process = new QProcess(this);
    process->setProcessChannelMode(QProcess::MergedChannels);
    connect(process, &QProcess::readyRead, this, &cFirmwareUpdate::process_readyRead);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &cFirmwareUpdate::ProcessFinished);
    process->start(aInvocation.iProgram, aInvocation.iArguments, QIODevice::ReadWrite);
    // The process is disconnected before the kill so that none of its signals reach this object's
    // slots.
    if (!process->waitForStarted(START_WAIT_MS)) {
        qDebug() << "Error starting external program";
        process->disconnect(this);
        process->kill();
        process->deleteLater();
        return false;
    }
    iProcess = process;
    qDebug() << "external program running";
    qDebug().noquote() << "DFU tool:" << aInvocation.iCommandLine;
    if (!aInvocation.iInput.isEmpty()) {
        process->write(aInvocation.iInput);
        process->waitForBytesWritten(WRITE_WAIT_MS);
    }
    // The write channel is closed even when there is no input, so a tool that reads input sees its
    // end instead of waiting.
    process->closeWriteChannel();
    iToolTimer.start();
    return true;
}

void cFirmwareUpdate::process_readyRead()
{
    // Falls back to iProcess when there is no sending process.
    auto* process = qobject_cast<QProcess*>(sender());
    if (!process)
        process = iProcess.data();
    if (!process)
        return;
    QByteArray bytes = process->readAll();
    if (bytes.isEmpty())
        return;
    // Text after a NUL byte is dropped: "ok\0junk" becomes "ok".
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    const QString text = QString::fromLocal8Bit(bytes);
    qDebug().noquote() << text;
    // Skipped chunks are only logged, so they never count for ReportsDevice or ReportsVerified; a
    // chunk is one readAll, not one line.
    if (iSkipChunks > 0) {
        --iSkipChunks;
        return;
    }
    iConsole += text;
    iRunOutput += text;
    emit consoleAppended(text);
}

void cFirmwareUpdate::ToolTimeUp()
{
    if (iProcess) {
        qDebug() << "DFU tool did not end in time, stopped";
        iProcess->kill();   // finished follows
    }
}

void cFirmwareUpdate::ProcessFinished(int aExitCode, QProcess::ExitStatus aExitStatus)
{
    auto* process = qobject_cast<QProcess*>(sender());
    // A finish from any process other than the current one is ignored.
    if (!process || process != iProcess)
        return;
    iToolTimer.stop();
    // Output still buffered belongs to this run.
    if (process->bytesAvailable() > 0)
        process_readyRead();
    qDebug() << "process exited with code " << aExitCode
             << (aExitStatus == QProcess::CrashExit ? "(crashed or stopped)" : "");
    // Cleared before QueryFinished or FlashFinished run, so IsToolRunning is already false there;
    // deleteLater because the process is still emitting.
    iProcess.clear();
    process->deleteLater();
    if (iRun == eRun::Query)
        QueryFinished();
    else
        FlashFinished();
}

void cFirmwareUpdate::QueryFinished()
{
    // Judged on this query's own output: an earlier run's text in the console must not
    // decide whether a device is there now.
    int result = CHECK_NO_DEVICE;
    // A device found in MODE_UPDATE gives 2 and starts the download; in MODE_POLL it gives 1 and
    // only shows the widgets.
    if (cDfuTool::ReportsDevice(iRunOutput))
        result = iCheckMode == MODE_UPDATE ? CHECK_DEVICE_FOR_UPDATE : CHECK_DEVICE_FOUND;
    emit dfu_checkdevice(result);
}

void cFirmwareUpdate::slot_dfu_checkdevice(int aResult)
{
    switch (aResult) {
    case CHECK_NO_DEVICE:
        emit dfuWidgetsShown(false);
        emit upgradeEnabled(false);
        ClearConsole();
        // Polling repeats only while no key interface is active.
        if (iGlobalData->iActiveInterface == cGlobalData::INTERFACE_NONE)
            ScheduleRetry();
        break;
    case CHECK_DEVICE_FOUND:
        emit dfuWidgetsShown(true);
        emit upgradeEnabled(true);
        ClearConsole();
        SetStatus(QLatin1String(ICON_KEY_FOUND), tr("Key was found!"));
        break;
    case CHECK_DEVICE_FOR_UPDATE:
        // Set from here until the update ends, so KeyConnected and KeyLost leave the state alone
        // meanwhile.
        iUpdating = true;
        emit upgradeEnabled(false);
        SetStatus(QLatin1String(ICON_DOWNLOAD), tr("FW Downloading..."));
        DownloadFirmware(QString());
        break;
    default:
        break;
    }
}

void cFirmwareUpdate::DownloadFirmware(const QString& aSuffix)
{
    // An invalid address goes through the same handler with empty data and ends as "Can't download
    // firmware!".
    iImageUrl = cFirmwareServer::ImageUrl(cFirmwareServer::BaseAddress(iGlobalData->settingsJson), aSuffix);
    if (!iImageUrl.isValid()) {
        // No server, or one that may not be used: nothing goes on the network.
        iFdFileFirmware_finished(QByteArray());
        return;
    }
    auto* downloader = new FileDownloader(iImageUrl, this);
    connect(downloader, QOverload<const QByteArray&>::of(&FileDownloader::downloaded), this,
            &cFirmwareUpdate::iFdFileFirmware_finished);
    connect(downloader, QOverload<>::of(&FileDownloader::downloaded), downloader, &QObject::deleteLater);
}

void cFirmwareUpdate::iFdFileFirmware_finished(const QByteArray& aData)
{
    // Opening with Truncate empties an image left by an earlier run before anything new is
    // checked.
    QDir().mkpath(cDfuTool::Folder());   // a user's data folder starts without it
    QFile file(cDfuTool::ImagePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qDebug() << "Firmware file cannot be written:" << file.fileName();
        DownloadFailed(tr("Firmware file cannot be written!"));
        return;
    }
    // The file stays empty until the image has passed every check: nothing unchecked is
    // ever written where the tool reads.
    file.close();
    // Empty covers a failed download and an address that was not used.
    if (aData.isEmpty()) {
        DownloadFailed(tr("Can't download firmware!"));
        return;
    }
    iImage = aData;
    SetStatus(QLatin1String(ICON_DOWNLOAD), tr("FW downloaded"));
    Fetch(cFirmwareServer::DigestUrl(iImageUrl), cFirmwareServer::DIGEST_SIZE_LIMIT,
          &cFirmwareUpdate::iFdFileDigest_finished);
}

// Each fetch owns a downloader parented to this object; aSizeLimit goes to it and aSlot receives
// its bytes.
void cFirmwareUpdate::Fetch(const QUrl& aUrl, qint64 aSizeLimit, void (cFirmwareUpdate::*aSlot)(const QByteArray&))
{
    auto* downloader = new FileDownloader(aUrl, this, aSizeLimit);
    connect(downloader, QOverload<const QByteArray&>::of(&FileDownloader::downloaded), this, aSlot);
    connect(downloader, QOverload<>::of(&FileDownloader::downloaded), downloader, &QObject::deleteLater);
}

void cFirmwareUpdate::iFdFileDigest_finished(const QByteArray& aDigestFile)
{
    // The cheap check first: a damaged download ends here.
    if (!cFirmwareServer::DigestMatches(iImage, aDigestFile)) {
        qDebug() << "Firmware digest missing or wrong:" << cFirmwareServer::DigestUrl(iImageUrl).toString();
        CheckFailed();
        return;
    }
    Fetch(cFirmwareServer::BesideImage(iImageUrl, cFirmwareSignature::MANIFEST_EXTENSION),
          cFirmwareSignature::MANIFEST_SIZE_LIMIT, &cFirmwareUpdate::iFdFileManifest_finished);
}

void cFirmwareUpdate::iFdFileManifest_finished(const QByteArray& aManifest)
{
    // Kept unchecked until Verify judges it together with the signature.
    iManifest = aManifest;
    Fetch(cFirmwareServer::BesideImage(iImageUrl, cFirmwareSignature::SIGNATURE_EXTENSION),
          cFirmwareSignature::SIGNATURE_SIZE_LIMIT, &cFirmwareUpdate::iFdFileSignature_finished);
}

void cFirmwareUpdate::iFdFileSignature_finished(const QByteArray& aSignatureFile)
{
    // The keys are read from settings.json at each check.
    const cFirmwareSignature::Verdict verdict = cFirmwareSignature::Verify(
        iImage, iManifest, aSignatureFile, cFirmwareSignature::PublicKeys(iGlobalData->settingsJson));
    if (!verdict.iOk) {
        qDebug().noquote() << "Firmware signature check failed:" << verdict.iReason;
        CheckFailed();
        return;
    }
    iVersion = verdict.iManifest.iVersion;
    qDebug().noquote() << "Firmware signature verified: version" << iVersion << "key"
                       << QString::fromLatin1(verdict.iPublicKey.toBase64());
    // known 0 means no key version is known and every signed version passes; with known 124,
    // version 123 goes to the downgrade path while 124 and above are flashed.
    const int known = iGlobalData->keyFirmwareVersion;
    if (known > 0 && iVersion < known) {
        // The question is asked only when a callback is set and returns true at this moment.
        if (iDowngradeAllowed && iDowngradeAllowed()) {
            qDebug() << "Firmware older than the key's" << known << ", asking for a downgrade:" << iVersion;
            iAwaitingDowngrade = true;
            emit downgradeQuestion(iVersion, known);
            return;
        }
        qDebug() << "Firmware older than the key's" << known << "refused:" << iVersion
                 << "(a downgrade is confirmed at the service level)";
        CheckFailed();
        return;
    }
    WriteAndFlash();
}

void cFirmwareUpdate::AnswerDowngrade(bool aConfirmed)
{
    // An answer without a question, or a second answer, changes nothing.
    if (!iAwaitingDowngrade)
        return;
    iAwaitingDowngrade = false;
    if (!aConfirmed) {
        qDebug() << "Firmware downgrade declined:" << iVersion;
        CheckFailed();
        return;
    }
    qDebug() << "Firmware downgrade confirmed:" << iVersion;
    WriteAndFlash();
}

void cFirmwareUpdate::WriteAndFlash()
{
    // Members are cleared before writing, so no image stays in memory whether the write succeeds
    // or not.
    const QByteArray image = iImage;
    iImage.clear();
    iManifest.clear();
    QFile file(cDfuTool::ImagePath());
    // Open, a full-length write and the flush must all succeed; a later step is skipped once one
    // fails.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(image) == image.size()
                   && file.flush();
    file.close();
    // What the tool will read is what was checked.
    written = written && file.open(QIODevice::ReadOnly) && file.readAll() == image;
    file.close();
    if (!written) {
        qDebug() << "Firmware file cannot be written:" << file.fileName();
        // A partly written file is removed so the tool never reads it.
        RemoveLocalFirmware();
        DownloadFailed(tr("Firmware file cannot be written!"));
        return;
    }
    const QString version = cFirmwareSignature::VersionText(iVersion);
    SetStatus(QLatin1String(ICON_DOWNLOAD), tr("Firmware %1 verified").arg(version));
    const QString line = tr("Firmware version %1\n").arg(version);
    iConsole += line;
    emit consoleAppended(line);
    FlashFirmware();
}

void cFirmwareUpdate::CheckFailed()
{
    iImage.clear();
    iManifest.clear();
    RemoveLocalFirmware();
    DownloadFailed(tr("Firmware check failed!"));
}

void cFirmwareUpdate::DownloadFailed(const QString& aStatusText)
{
    iUpdating = false;
    SetStatus(QLatin1String(ICON_BAD), aStatusText);
    // "Upgrade" is enabled again so the user can retry.
    emit upgradeEnabled(true);
    ClearConsole();
}

void cFirmwareUpdate::FlashFirmware()
{
    SetStatus(QString(), tr("Flash prepare"));
    if (IsToolRunning()) {
        qDebug() << "DFU tool already running, flashing skipped";
        return;
    }
    iRetryTimer.stop();
    // On a failed start the image is removed, "Upgrade" disabled and a device poll scheduled.
    if (!StartTool(eRun::Flash, cDfuTool::Flash())) {
        iUpdating = false;
        SetStatus(QLatin1String(ICON_BAD), tr("Flash not started"));
        RemoveLocalFirmware();
        emit upgradeEnabled(false);
        ScheduleRetry();
        return;
    }
    SetStatus(QString(), tr("Flashing firmware..."));
}

void cFirmwareUpdate::FlashFinished()
{
    iUpdating = false;
    // The image is removed after every flash run, whatever its outcome.
    RemoveLocalFirmware();
    emit upgradeEnabled(false);
    // Success is judged only by this run's output, not by the exit code.
    if (cDfuTool::ReportsVerified(iRunOutput)) {
        // The key restarts into its new firmware and is found by the connection check.
        SetStatus(QLatin1String(ICON_OK), tr("Flash finished OK!"));
        return;
    }
    SetStatus(QLatin1String(ICON_BAD), tr("Warning! Flash NOT OK!"));
    ScheduleRetry();
}

void cFirmwareUpdate::KeyConnected()
{
    if (iUpdating)
        return;
    iRetryTimer.stop();
    emit dfuWidgetsShown(false);
    emit upgradeEnabled(false);
}

void cFirmwareUpdate::KeyLost()
{
    // Any query, retry or update under way already leads to a later check.
    if (iUpdating || IsToolRunning() || iRetryTimer.isActive())
        return;
    CheckDfuDevice(MODE_POLL);
}

void cFirmwareUpdate::RemoveLocalFirmware()
{
    // QDir::Hidden also matches a hidden file of that name.
    QDir folder(cDfuTool::Folder());
    const QStringList names =
        folder.entryList(QStringList{QLatin1String(cDfuTool::IMAGE_FILE)}, QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        folder.remove(name);
}

void cFirmwareUpdate::SetStatus(const QString& aIcon, const QString& aText)
{
    emit statusChanged(aIcon, aText);
}

void cFirmwareUpdate::ClearConsole()
{
    iConsole.clear();
    emit consoleCleared();
}

void cFirmwareUpdate::ScheduleRetry()
{
    iRetryTimer.start();
}
