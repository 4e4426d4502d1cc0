#include "keyctl/cKeyctlConnection.h"

#include "app/cGlobalData.h"
#include "link/ComSlip.h"
#include "link/MyQueueTX.h"
#include "link/Packet.h"
#include "link/cPacketSender.h"
#include "link/cUsbLink.h"
#include "link/cWifi.h"
#include "protocol/JsonFunction.h"
#include "protocol/cFileExchange.h"
#include "protocol/cFileTransfer.h"
#include "protocol/cJsonCalls.h"
#include "protocol/cJsonRequests.h"
#include "protocol/cKeyConfiguration.h"
#include "protocol/cLinkAdapter.h"
#include "protocol/cMirrorPath.h"
#include "protocol/cPacketRouter.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

using namespace JsonFunction;

namespace {

// What the key answers to the PC's answer of its announcement.
constexpr int TEST_CONNECT_COUNTER = 10;

QString DirectoryOf(const QString& aKeyDirectory)
{
    return aKeyDirectory.startsWith(QLatin1Char('/')) ? aKeyDirectory.mid(1) : aKeyDirectory;
}

} // namespace

cKeyctlConnection::cKeyctlConnection(const Options& aOptions, QObject* aParent)
    : QObject(aParent)
    , iOptions(aOptions)
    , iGlobalData(std::make_unique<cGlobalData>())
    , iUsb(std::make_unique<cUsbLink>())
{
    iGlobalData->iUsbLink = iUsb.get();
    iSender = std::make_unique<cPacketSender>(iUsb.get());
    connect(iUsb.get(), &cUsbLink::errorOccurred, this, [this](QSerialPort::SerialPortError aError) {
        if (iUsb->HandleError(aError)) {
            iUsb->Close();
            iLinkLost = true;
        }
    });
    connect(iUsb.get(), &cUsbLink::slipCreated, this, [this](ComSlip* aSlip) {
        connect(aSlip, &ComSlip::rx_data, this, [this](RxDataBuffer aBuffer) {
            if (aBuffer.linkName == ComSlip::LINK_NAME)
                aBuffer.linkName.clear();
            iRouter->Receive(aBuffer);
        });
    });
    // Wi-Fi is made only when it is used (ListenWifi), so that a serial run binds no port.
    iLinks = std::make_unique<cLinkAdapter>(iGlobalData.get(), iSender.get(), iUsb.get(), nullptr);
    iCalls = std::make_unique<cJsonCalls>(iLinks.get());
    iConfiguration = std::make_unique<cKeyConfiguration>(iGlobalData.get(), iCalls.get());
    iRouter = std::make_unique<cPacketRouter>(iGlobalData.get(), iCalls.get());

    iExchange = std::make_unique<cFileExchange>(
        [this](const QByteArray& aPayload) {
            return iSender->SendPacket(iGlobalData->iActiveInterface, Packet::TYPE_FILE, Packet::SECOND_BYTE_FILE,
                                       reinterpret_cast<const quint8*>(aPayload.constData()), aPayload.size(),
                                       cFileTransfer::REQUEST_ATTEMPTS, cFileTransfer::NO_REPLY);
        },
        [this](const QString& aLinkName) { iCalls->AcknowledgeReply(aLinkName); });
    iExchange->SetLinkBusyFunction([this] {
        const MyQueueTX* queue = ActiveQueue();
        return queue && queue->IsBusy();
    });
    iExchange->SetReplyTimeoutFunction([this] {
        const MyQueueTX* queue = ActiveQueue();
        return queue ? queue->LearnedReadTimeoutMs() : 0;
    });
    connect(iRouter.get(), &cPacketRouter::filePacket, iExchange.get(), &cFileExchange::ReceiveFilePacket);
    connect(iExchange.get(), &cFileExchange::files_got_dir, this,
            [this](const QStringList& aDirectories) { iGotDirectories += aDirectories; });
    auto* tick = new QTimer(this);
    tick->setInterval(FILE_TICK_MS);
    connect(tick, &QTimer::timeout, iExchange.get(), &cFileExchange::TickFileList);
    tick->start();
}

cKeyctlConnection::~cKeyctlConnection()
{
    // The services go before the links they point at.
    iExchange.reset();
    iRouter.reset();
    iConfiguration.reset();
    iCalls.reset();
    iLinks.reset();
    iWifi.reset();
    iUsb.reset();
}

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
        const QString port = iUsb->FindKeySerialPort();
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
    if (!QFileInfo::exists(aPort)) {
        Fail(eFailure::NoKey, tr("no key found: the port %1 does not exist").arg(aPort));
        return false;
    }
    // A relative path would be taken for a port name of the system.
    iUsb->SetExtraPorts({QFileInfo(aPort).absoluteFilePath()});
    if (!iUsb->Connect()) {
        Fail(eFailure::NoKey, tr("no key found: the port %1 cannot be opened").arg(aPort));
        return false;
    }
    iGlobalData->iActiveInterface = cGlobalData::INTERFACE_USB;
    iLinkText = QStringLiteral("USB ") + aPort;
    return true;
}

bool cKeyctlConnection::ListenWifi()
{
    iWifi = std::make_unique<cWifi>();
    if (!iWifi->StartListening(iOptions.iPcAddress, iOptions.iPcPort)) {
        Fail(eFailure::NoKey, tr("no key found: cannot listen for Wi-Fi keys on %1:%2")
                                  .arg(iOptions.iPcAddress)
                                  .arg(iOptions.iPcPort));
        return false;
    }
    iSender->SetWifi(iWifi.get());
    iLinks = std::make_unique<cLinkAdapter>(iGlobalData.get(), iSender.get(), iUsb.get(), iWifi.get());
    // cJsonCalls keeps a pointer to the adapter: make it again around the new one, with
    // the services that registered with it.
    iConfiguration.reset();
    iRouter.reset();
    iCalls = std::make_unique<cJsonCalls>(iLinks.get());
    iConfiguration = std::make_unique<cKeyConfiguration>(iGlobalData.get(), iCalls.get());
    iRouter = std::make_unique<cPacketRouter>(iGlobalData.get(), iCalls.get());
    connect(iRouter.get(), &cPacketRouter::filePacket, iExchange.get(), &cFileExchange::ReceiveFilePacket);
    iCaptured.clear();
    iCalls->AddHandler(QLatin1String(FE_WiFi_I_Am_Here), this, [this](const cJsonReply& r) { OnAnnouncement(r); });

    connect(iWifi.get(), &cWifi::rx_data, this, [this](RxDataBuffer aBuffer) { iRouter->Receive(aBuffer); });
    connect(iWifi.get(), &cWifi::interface_changed, this,
            [this](int aInterface) { iGlobalData->iActiveInterface = quint8(aInterface); });
    connect(iWifi.get(), &cWifi::combobox_empty, this, [this] {
        if (iGlobalData->iActiveInterface == cGlobalData::INTERFACE_WIFI)
            iLinkLost = true;
    });
    return true;
}

void cKeyctlConnection::OnAnnouncement(const cJsonReply& aReply)
{
    const QString mac = aReply.object.value(QLatin1String("MAC")).toString();
    if (cJsonCalls::IsSerialLinkName(mac))
        return;
    if (!iOptions.iMac.isEmpty() && mac.compare(iOptions.iMac, Qt::CaseInsensitive) != 0)
        return;
    iLinks->RegisterKey(quint16(aReply.object.value(QLatin1String("RemotePort")).toInt()),
                        quint16(aReply.object.value(QLatin1String("LocalPort")).toInt()), mac,
                        aReply.object.value(QLatin1String("KeyName")).toString(),
                        aReply.object.value(QLatin1String("OperatorName")).toString(), aReply.senderAddress,
                        aReply.senderPort);
    iCalls->SendJsonRequestToKey(mac, cJsonRequests::WiFiIAmHere(TEST_CONNECT_COUNTER), cJsonCalls::NO_REPLY);
}

bool cKeyctlConnection::WaitForWifiKey()
{
    QElapsedTimer clock;
    clock.start();
    while (iWifi->SelectedKeyMAC().isEmpty() || iGlobalData->iActiveInterface != cGlobalData::INTERFACE_WIFI) {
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
    iLinkText = QStringLiteral("Wi-Fi ") + iWifi->SelectedKeyMAC();
    return true;
}

bool cKeyctlConnection::ReadKey()
{
    // The first answer proves that a key is there; no answer means no key.
    if (!Call(cJsonRequests::DeviceSettingRead(), QLatin1String(FE_DeviceSetting_Read))) {
        iFailure = eFailure::None;
        Fail(eFailure::NoKey, tr("no key found: no answer on %1").arg(iLinkText));
        return false;
    }
    return Call(cJsonRequests::KeyNameRead(), QLatin1String(FE_KeyName_Read));
}

void cKeyctlConnection::Capture(const QString& aFunction)
{
    if (iCaptured.contains(aFunction))
        return;
    iCaptured.insert(aFunction);
    iCalls->AddHandler(aFunction, this, [this, aFunction](const cJsonReply& aReply) {
        iReplies.insert(aFunction, aReply);
        iReplyCount[aFunction] += 1;
    });
}

bool cKeyctlConnection::SendJson(const QByteArray& aRequest, quint32 aNoReply)
{
    return iCalls->SendJsonRequest(aRequest, aNoReply);
}

bool cKeyctlConnection::Call(const QByteArray& aRequest, const QString& aFunction, cJsonReply* aReply)
{
    Capture(aFunction);
    const int before = iReplyCount.value(aFunction);
    if (!iCalls->SendJsonRequest(aRequest)) {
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

MyQueueTX* cKeyctlConnection::ActiveQueue() const
{
    const quint8 active = iGlobalData->iActiveInterface;
    if ((active & cGlobalData::INTERFACE_USB) && iUsb->Slip())
        return iUsb->Slip()->Queue();
    if ((active & cGlobalData::INTERFACE_WIFI) && iWifi)
        return iWifi->QueueOfKey(iWifi->SelectedKeyMAC());
    return nullptr;
}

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
        return QStringLiteral("%1 %2 %3 %4")
            .arg(iExchange->PendingCount())
            .arg(iExchange->PendingListingCount())
            .arg(files)
            .arg(bytes);
    };
    iProgressFolders.clear();
    for (const QString& directory : aKeyDirectories)
        iProgressFolders << cMirrorPath::Folder(DirectoryOf(directory));
    iProgressClock.start();
    iLastProgressMs = -1;
    iLastProgressLine.clear();
    if (!WaitFor(done, mark)) {
        Fail(eFailure::Transfer, tr("transfer failed: the key stopped answering (%1 files still pending)")
                                     .arg(iExchange->PendingCount()));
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
    const int total = files + (aFinal ? 0 : iExchange->PendingCount());
    const double seconds = qMax<qint64>(now, 1) / 1000.0;
    const QString line = tr("%1 of %2 files, %3 bytes, %4 kB/s")
                             .arg(files)
                             .arg(total)
                             .arg(bytes)
                             .arg(bytes / 1024.0 / seconds, 0, 'f', 1);
    if (line == iLastProgressLine)
        return;
    iLastProgressLine = line;
    iProgress(line);
}

void cKeyctlConnection::BeginExchange()
{
    iExchange->BeginConnection();
    iGotDirectories.clear();
}

bool cKeyctlConnection::Fetch(const QStringList& aDirectories)
{
    BeginExchange();
    QStringList keyDirectories;
    for (const QString& directory : aDirectories) {
        if (!iExchange->GetFromKey(directory, QLatin1String(cFileExchange::ALL_FILES))) {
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
        if (!iExchange->PutToKey(aDirectory, file, true)) {
            Fail(eFailure::Transfer, tr("transfer failed: %1 could not be sent").arg(file));
            return false;
        }
    }
    return WaitForDirectories({QLatin1Char('/') + aDirectory});
}

bool cKeyctlConnection::WaitForWrites(const QStringList& aDirectories)
{
    QStringList keyDirectories;
    for (const QString& directory : aDirectories)
        keyDirectories << QLatin1Char('/') + directory;
    return WaitForDirectories(keyDirectories);
}
