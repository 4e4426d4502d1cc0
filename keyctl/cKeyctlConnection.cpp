/*
 * Finds a key over a given serial port, over Wi-Fi, or over a USB serial port and then Wi-Fi,
 * waits for the session to report the key identified, and reads the key name. Every wait goes
 * through WaitFor, which runs short nested event loops and stops when the link-lost flag is set or
 * when a progress mark stays unchanged for the time-out. Replies are captured per function name
 * with a counter, and file transfers wait until each requested key directory is reported back.
 * Fail keeps only the first failure, so the final message names the earliest cause.
 */
#include "keyctl/cKeyctlConnection.h"

#include "app/cGlobalData.h"
#include "link/cUsbLink.h"
#include "link/cWifi.h"
#include "maintenance/cKeyServices.h"
#include "protocol/JsonFunction.h"
#include "protocol/cFileExchange.h"
#include "protocol/cJsonCalls.h"
#include "protocol/cJsonRequests.h"
#include "protocol/cKeyConfiguration.h"
#include "protocol/cKeySession.h"
#include "protocol/cKeySupervisor.h"
#include "protocol/cMirrorPath.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

using namespace JsonFunction;

namespace {

// Drops one leading slash, so "/dbsett" becomes the mirror folder name "dbsett"; a name without a
// slash passes through unchanged.
QString DirectoryOf(const QString& aKeyDirectory)
{
    return aKeyDirectory.startsWith(QLatin1Char('/')) ? aKeyDirectory.mid(1) : aKeyDirectory;
}

} // namespace

// The signal handlers only set flags or append to lists; WaitFor reads them between event-loop
// slices, so they must be connected before any wait starts.
cKeyctlConnection::cKeyctlConnection(const Options& aOptions, QObject* aParent)
    : QObject(aParent)
    , iOptions(aOptions)
    , iGlobalData(std::make_unique<cGlobalData>())
    , iSession(std::make_unique<cKeySession>(iGlobalData.get()))
    , iServices(std::make_unique<cKeyServices>(iSession.get()))
{
    // A command reads what it needs itself: the connection only identifies the key.
    iSession->Supervisor()->SetBurst(cKeySupervisor::eBurst::Identify);
    // An empty --mac accepts any key; otherwise the comparison ignores case, so "AA:BB" also
    // matches "aa:bb".
    iSession->Supervisor()->SetKeyFilter([this](const QString& aMac) {
        return iOptions.iMac.isEmpty() || aMac.compare(iOptions.iMac, Qt::CaseInsensitive) == 0;
    });
    // Both a lost key and a closed serial port end every wait through iLinkLost.
    connect(iSession.get(), &cKeySession::keyLost, this, [this] { iLinkLost = true; });
    connect(iSession.get(), &cKeySession::keyIdentified, this, [this] { iIdentified = true; });
    connect(iSession.get(), &cKeySession::serialPortClosed, this, [this] { iLinkLost = true; });
    connect(iSession->Exchange(), &cFileExchange::files_got_dir, this,
            [this](const QStringList& aDirectories) { iGotDirectories += aDirectories; });
}

// Releases the services before the session they were constructed over, while this object is still
// whole.
cKeyctlConnection::~cKeyctlConnection()
{
    iServices.reset();
    iSession.reset();
}

// The empty progress mark never changes, so the time-out counts from the start. If the link was
// lost, WaitFor has already recorded that failure and this message is dropped.
bool cKeyctlConnection::WaitUntil(const std::function<bool()>& aDone, const QString& aWhat)
{
    if (WaitFor(aDone, [] { return QString(); }))
        return true;
    Fail(eFailure::Transfer, tr("transfer failed: no answer to %1").arg(aWhat));
    return false;
}

cFileExchange* cKeyctlConnection::Exchange() const
{
    return iSession->Exchange();
}

cKeyConfiguration* cKeyctlConnection::Configuration() const
{
    return iSession->Configuration();
}

// Only the first failure is kept; later calls leave the type and message unchanged.
void cKeyctlConnection::Fail(eFailure aFailure, const QString& aError)
{
    if (iFailure == eFailure::None) {
        iFailure = aFailure;
        iError = aError;
    }
}

bool cKeyctlConnection::Connect()
{
    if (!iOptions.iPort.isEmpty()) {
        if (!ConnectSerial(iOptions.iPort))
            return false;
    } else if (iOptions.iWifi) {
        if (!ListenWifi() || !WaitForWifiKey())
            return false;
    } else {
        // A USB key recognised by its serial number first, then a Wi-Fi key.
        const QString port = iSession->Usb()->FindKeySerialPort();
        // A missing or unusable USB port is not final: the recorded failure is cleared directly
        // (Fail would keep it), so a Wi-Fi attempt can report its own cause.
        if (port.isEmpty() || !ConnectSerial(port)) {
            iError.clear();
            iFailure = eFailure::None;
            if (!ListenWifi() || !WaitForWifiKey())
                return false;
        }
    }
    return ReadKey();
}

bool cKeyctlConnection::ConnectSerial(const QString& aPort)
{
    // Checked first so that a path that does not exist gets its own message, separate from a port
    // that cannot be opened.
    if (!QFileInfo::exists(aPort)) {
        Fail(eFailure::NoKey, tr("no key found: the port %1 does not exist").arg(aPort));
        return false;
    }
    // A relative path would be taken for a port name of the system.
    if (!iSession->OpenSerialPort(QFileInfo(aPort).absoluteFilePath())) {
        Fail(eFailure::NoKey, tr("no key found: the port %1 cannot be opened").arg(aPort));
        return false;
    }
    iLinkText = QStringLiteral("USB ") + aPort;
    iSession->Connect(cGlobalData::INTERFACE_USB);
    return true;
}

bool cKeyctlConnection::ListenWifi()
{
    if (!iSession->StartWifi(iOptions.iPcAddress, iOptions.iPcPort)) {
        Fail(eFailure::NoKey, tr("no key found: cannot listen for Wi-Fi keys on %1:%2")
                                  .arg(iOptions.iPcAddress)
                                  .arg(iOptions.iPcPort));
        return false;
    }
    // An empty Wi-Fi key list counts as a lost link only while Wi-Fi is the active interface, so
    // it cannot end a USB session.
    connect(iSession->Wifi(), &cWifi::combobox_empty, this, [this] {
        if (iGlobalData->iActiveInterface == cGlobalData::INTERFACE_WIFI)
            iLinkLost = true;
    });
    return true;
}

bool cKeyctlConnection::WaitForWifiKey()
{
    QElapsedTimer clock;
    clock.start();
    cWifi* wifi = iSession->Wifi();
    // Needs both a selected MAC and Wi-Fi as the active interface. The time-out counts from the
    // start of the loop, not from the last change.
    while (wifi->SelectedKeyMAC().isEmpty() || iGlobalData->iActiveInterface != cGlobalData::INTERFACE_WIFI) {
        if (clock.elapsed() > iOptions.iTimeoutMs) {
            Fail(eFailure::NoKey, iOptions.iMac.isEmpty()
                                      ? tr("no key found: no Wi-Fi key announced itself on %1:%2")
                                            .arg(iOptions.iPcAddress)
                                            .arg(iOptions.iPcPort)
                                      : tr("no key found: the Wi-Fi key %1 did not announce itself").arg(iOptions.iMac));
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(WAIT_SLICE_MS, &loop, &QEventLoop::quit);
        loop.exec();
    }
    iLinkText = QStringLiteral("Wi-Fi ") + wifi->SelectedKeyMAC();
    iSession->Connect(cGlobalData::INTERFACE_WIFI);
    return true;
}

bool cKeyctlConnection::ReadKey()
{
    // The session asked the key who it is; no answer means no key.
    if (!WaitFor([this] { return iIdentified; }, [] { return QString(); })) {
        // Any earlier failure, such as a lost link, is replaced: at this stage no answer means no
        // key.
        iFailure = eFailure::None;
        Fail(eFailure::NoKey, tr("no key found: no answer on %1").arg(iLinkText));
        return false;
    }
    return Call(cJsonRequests::KeyNameRead(), QLatin1String(FE_KeyName_Read));
}

void cKeyctlConnection::Capture(const QString& aFunction)
{
    // One handler per name; repeated captures of the same name add nothing.
    if (iCaptured.contains(aFunction))
        return;
    iCaptured.insert(aFunction);
    iSession->Calls()->AddHandler(aFunction, this, [this, aFunction](const cJsonReply& aReply) {
        iReplies.insert(aFunction, aReply);
        iReplyCount[aFunction] += 1;
    });
}

bool cKeyctlConnection::SendJson(const QByteArray& aRequest, quint32 aNoReply)
{
    return iSession->Calls()->SendJsonRequest(aRequest, aNoReply);
}

bool cKeyctlConnection::Call(const QByteArray& aRequest, const QString& aFunction, cJsonReply* aReply)
{
    Capture(aFunction);
    // Waiting for the count to grow, not for a new value, also detects a reply identical to an
    // earlier one. For example, with 2 replies before sending, a third makes the count 3 > 2.
    const int before = iReplyCount.value(aFunction);
    if (!iSession->Calls()->SendJsonRequest(aRequest)) {
        Fail(eFailure::Transfer, tr("transfer failed: %1 could not be sent").arg(aFunction));
        return false;
    }
    const bool answered = WaitFor([&] { return iReplyCount.value(aFunction) > before; }, [] { return QString(); });
    if (!answered) {
        Fail(eFailure::Transfer, tr("transfer failed: no answer to %1").arg(aFunction));
        return false;
    }
    if (aReply)
        *aReply = iReplies.value(aFunction);
    return true;
}

// A time-out returns false without recording a failure, so each caller supplies its own message. A
// lost link is checked first and wins over a time-out. With a 10000 ms time-out, a 60 s transfer
// succeeds as long as the mark changes at least every 10 s, because each change restarts the
// clock.
bool cKeyctlConnection::WaitFor(const std::function<bool()>& aDone, const std::function<QString()>& aProgressMark)
{
    QElapsedTimer still;
    still.start();
    QString mark = aProgressMark();
    while (!aDone()) {
        if (iLinkLost) {
            Fail(eFailure::Transfer, tr("transfer failed: the link to the key was lost"));
            return false;
        }
        if (still.elapsed() > iOptions.iTimeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(WAIT_SLICE_MS, &loop, &QEventLoop::quit);
        loop.exec();
        const QString now = aProgressMark();
        if (now != mark) {
            mark = now;
            still.restart();
        }
        ReportProgress(false);
    }
    return true;
}

bool cKeyctlConnection::WaitForDirectories(const QStringList& aKeyDirectories)
{
    // Done only when every requested directory has been reported; extra reports do not matter.
    const auto done = [&] {
        for (const QString& directory : aKeyDirectories)
            if (!iGotDirectories.contains(directory))
                return false;
        return true;
    };
    // Any file packet, any change of the pending list, counts as progress.
    const auto mark = [&] {
        qint64 bytes = 0;
        int files = 0;
        for (const QString& directory : aKeyDirectories) {
            const QFileInfoList entries = QDir(cMirrorPath::Folder(DirectoryOf(directory))).entryInfoList(QDir::Files);
            files += entries.size();
            for (const QFileInfo& entry : entries)
                bytes += entry.size();
        }
        // Any change in pending files, pending listings, mirrored file count or byte count
        // restarts the stall clock.
        return QStringLiteral("%1 %2 %3 %4")
            .arg(iSession->Exchange()->PendingCount())
            .arg(iSession->Exchange()->PendingListingCount())
            .arg(files)
            .arg(bytes);
    };
    // Progress state is reset per wait, so the rate and throttle start from this exchange.
    iProgressFolders.clear();
    for (const QString& directory : aKeyDirectories)
        iProgressFolders << cMirrorPath::Folder(DirectoryOf(directory));
    iProgressClock.start();
    iLastProgressMs = -1;
    iLastProgressLine.clear();
    if (!WaitFor(done, mark)) {
        Fail(eFailure::Transfer, tr("transfer failed: the key stopped answering (%1 files still pending)")
                                     .arg(iSession->Exchange()->PendingCount()));
        iProgressFolders.clear();
        return false;
    }
    ReportProgress(true);
    iProgressFolders.clear();
    return true;
}

void cKeyctlConnection::ReportProgress(bool aFinal)
{
    if (!iProgress || iProgressFolders.isEmpty())
        return;
    const qint64 now = iProgressClock.elapsed();
    // Lines are throttled to one per PROGRESS_PERIOD_MS, except the final one, which always gets
    // through.
    if (!aFinal && iLastProgressMs >= 0 && now - iLastProgressMs < PROGRESS_PERIOD_MS)
        return;
    iLastProgressMs = now;
    qint64 bytes = 0;
    int files = 0;
    for (const QString& folder : qAsConst(iProgressFolders)) {
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files);
        files += entries.size();
        for (const QFileInfo& entry : entries)
            bytes += entry.size();
    }
    // The total is the files already mirrored plus those still pending, so it can grow as listings
    // arrive; the final line counts only mirrored files.
    const int total = files + (aFinal ? 0 : iSession->Exchange()->PendingCount());
    // The elapsed time is at least 1 ms, so the rate never divides by zero. For example, 2048000
    // bytes after 4000 ms gives 2048000 / 1024 / 4 = 500.0 kB/s.
    const double seconds = qMax<qint64>(now, 1) / 1000.0;
    const QString line = tr("%1 of %2 files, %3 bytes, %4 kB/s")
                             .arg(files)
                             .arg(total)
                             .arg(bytes)
                             .arg(bytes / 1024.0 / seconds, 0, 'f', 1);
    // An unchanged line is not printed again.
    if (line == iLastProgressLine)
        return;
    iLastProgressLine = line;
    iProgress(line);
}

void cKeyctlConnection::BeginExchange()
{
    iSession->Exchange()->BeginConnection();
    // Forgets directory reports from the previous exchange, so they cannot satisfy the next wait.
    iGotDirectories.clear();
}

bool cKeyctlConnection::Fetch(const QStringList& aDirectories)
{
    BeginExchange();
    QStringList keyDirectories;
    for (const QString& directory : aDirectories) {
        // Stops at the first directory that cannot be requested. Names are prefixed with "/" to
        // match the form in which directories are reported.
        if (!iSession->Exchange()->GetFromKey(directory, QLatin1String(cFileExchange::ALL_FILES))) {
            Fail(eFailure::Transfer, tr("transfer failed: %1 could not be requested").arg(directory));
            return false;
        }
        keyDirectories << QLatin1Char('/') + directory;
    }
    return WaitForDirectories(keyDirectories);
}

bool cKeyctlConnection::Put(const QString& aDirectory, const QStringList& aPcFiles)
{
    BeginExchange();
    for (const QString& file : aPcFiles) {
        // Stops at the first file that cannot be handed over. Success then depends on the
        // directory being reported back.
        if (!iSession->Exchange()->PutToKey(aDirectory, file, true)) {
            Fail(eFailure::Transfer, tr("transfer failed: %1 could not be sent").arg(file));
            return false;
        }
    }
    return WaitForDirectories({QLatin1Char('/') + aDirectory});
}

bool cKeyctlConnection::WaitForWrites(const QStringList& aDirectories)
{
    // Does not call BeginExchange: the caller has already started the exchange and queued the
    // writes.
    QStringList keyDirectories;
    for (const QString& directory : aDirectories)
        keyDirectories << QLatin1Char('/') + directory;
    return WaitForDirectories(keyDirectories);
}
