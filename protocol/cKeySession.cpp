/*
 * Builds and owns the key connection's whole stack: the USB link, packet sender, link adapter,
 * JSON calls, packet router, configuration, supervisor, file exchange and file-system
 * notifications, each built on pointers to the ones made before it. The constructor wires them
 * together with signals and callbacks. A Wi-Fi link is added on demand by StartWifi.
 * CheckConnection chooses which interface to connect, and Connect resets the poll state and
 * identity before the supervisor asks the key for its parameters. File uploads cut off by a
 * disconnect or key loss are set aside with the identity of the key they were meant for. They are
 * resumed or dropped when the next device-settings reply identifies the key.
 */
#include "protocol/cKeySession.h"

#include "app/cGlobalData.h"
#include "link/ComSlip.h"
#include "link/MyQueueTX.h"
#include "link/Packet.h"
#include "link/cPacketSender.h"
#include "link/cUsbLink.h"
#include "link/cWifi.h"
#include "protocol/cDeviceSettings.h"
#include "protocol/cFileExchange.h"
#include "protocol/cFileSystemNotification.h"
#include "protocol/cFileTransfer.h"
#include "protocol/cJsonCalls.h"
#include "protocol/cKeyConfiguration.h"
#include "protocol/cKeySupervisor.h"
#include "protocol/cLinkAdapter.h"
#include "protocol/cPacketRouter.h"

#include <QDebug>

bool cKeySession::cIdentity::IsSameKey(const cIdentity& aOther) const
{
    // An unknown identity never matches, not even itself.
    if (!IsKnown() || iSerialNumber != aOther.iSerialNumber)
        return false;
    // The MAC is compared only when both connections were over Wi-Fi: the same serial number seen
    // once over USB and once over Wi-Fi counts as the same key.
    const bool bothWifi = iInterface == cGlobalData::INTERFACE_WIFI && aOther.iInterface == cGlobalData::INTERFACE_WIFI;
    return !bothWifi || iMac.compare(aOther.iMac, Qt::CaseInsensitive) == 0;
}

cKeySession::cKeySession(cGlobalData* aState, QObject* aParent)
    : QObject(aParent)
    , iState(aState)
    , iUsb(std::make_unique<cUsbLink>())
{
    qRegisterMetaType<cKeyStatus>();
    qRegisterMetaType<cKeySession::cIdentity>();
    // The global pointer is cleared at the end of the destructor, after the link is gone.
    iState->iUsbLink = iUsb.get();
    iSender = std::make_unique<cPacketSender>(iUsb.get());
    // The adapter starts without Wi-Fi; StartWifi hands it the Wi-Fi link later.
    iLinks = std::make_unique<cLinkAdapter>(iState, iSender.get(), iUsb.get(), nullptr);
    iCalls = std::make_unique<cJsonCalls>(iLinks.get());
    iRouter = std::make_unique<cPacketRouter>(iState, iCalls.get());
    iConfiguration = std::make_unique<cKeyConfiguration>(iState, iCalls.get());
    iSupervisor = std::make_unique<cKeySupervisor>(iState, iCalls.get(), iLinks.get());

    // File packets go to the key in use; every answer releases the queue that awaited it.
    iExchange = std::make_unique<cFileExchange>(
        [this](const QByteArray& aPayload) {
            // File packets are sent on whichever interface is active at send time, not at the time
            // the exchange was built.
            return iSender->SendPacket(iState->iActiveInterface, Packet::TYPE_FILE, Packet::SECOND_BYTE_FILE,
                                       reinterpret_cast<const quint8*>(aPayload.constData()), aPayload.size(),
                                       cFileTransfer::REQUEST_ATTEMPTS, cFileTransfer::NO_REPLY);
        },
        [this](const QString& aLinkName) { iCalls->AcknowledgeReply(aLinkName); });
    // With no active queue the link counts as not busy.
    iExchange->SetLinkBusyFunction([this] {
        const MyQueueTX* queue = ActiveQueue();
        return queue && queue->IsBusy();
    });
    // 0 is returned when there is no active queue.
    iExchange->SetReplyTimeoutFunction([this] {
        const MyQueueTX* queue = ActiveQueue();
        return queue ? queue->LearnedReadTimeoutMs() : 0;
    });
    iState->iFileExchange = iExchange.get();
    iNotifications = std::make_unique<cFileSystemNotification>(iExchange.get());

    cFileExchange* exchange = iExchange.get();
    cFileSystemNotification* notifications = iNotifications.get();
    // These callbacks hold raw pointers; the destructor resets the supervisor before the exchange
    // and notifications, so the pointers outlive their callers.
    iSupervisor->SetFetchFunction(
        [exchange](const QString& aDirectory, const QString& aFile) { return exchange->GetFromKey(aDirectory, aFile); });
    iSupervisor->SetNotificationFunction(
        [notifications](const QString& aDirname, const QString& aFilename, int aChangeType) {
            notifications->Handle(aDirname, aFilename, aChangeType);
        });
    connect(iSupervisor.get(), &cKeySupervisor::connectionStarted, exchange, &cFileExchange::BeginConnection);
    connect(iSupervisor.get(), &cKeySupervisor::keyLost, this, &cKeySession::KeyLost);
    connect(iSupervisor.get(), &cKeySupervisor::keyAnswered, this, &cKeySession::Connect);
    connect(iSupervisor.get(), &cKeySupervisor::statusChanged, this, &cKeySession::statusChanged);
    connect(iConfiguration.get(), &cKeyConfiguration::deviceSettingsRead, this, &cKeySession::DeviceSettingsRead);
    connect(iRouter.get(), &cPacketRouter::filePacket, exchange, &cFileExchange::ReceiveFilePacket);
    connect(exchange, &cFileExchange::files_got_dir, this, &cKeySession::filesGot);

    connect(iUsb.get(), &cUsbLink::errorOccurred, this, [this](QSerialPort::SerialPortError aError) {
        if (iUsb->HandleError(aError))
            CloseSerialPort();
    });
    connect(iUsb.get(), &cUsbLink::slipCreated, this, [this](ComSlip* aSlip) {
        connect(aSlip, &ComSlip::rx_data, this, [this](RxDataBuffer aBuffer) {
            // Serial data arrives with the SLIP link's own name cleared, so the router sees USB
            // traffic under an empty link name.
            if (aBuffer.linkName == ComSlip::LINK_NAME)
                aBuffer.linkName.clear();
            Receive(aBuffer);
        });
    });

    iFileTick.setInterval(FILE_TICK_MS);
    connect(&iFileTick, &QTimer::timeout, exchange, &cFileExchange::TickFileList);
    iFileTick.start();
}

cKeySession::~cKeySession()
{
    iFileTick.stop();
    // The services go before the links they point at; the links end their queue threads.
    iSupervisor.reset();
    iConfiguration.reset();
    iRouter.reset();
    iState->iFileExchange = nullptr;
    iNotifications.reset();
    iExchange.reset();
    iCalls.reset();
    iLinks.reset();
    if (iWifi) {
        // Disconnecting first stops Wi-Fi signals from reaching this session while it is being
        // torn down.
        iWifi->disconnect(this);
        iWifi.reset();
    }
    iSender.reset();
    iUsb->disconnect(this);
    iUsb.reset();
    iState->iUsbLink = nullptr;
}

void cKeySession::SetExtraPorts(const QStringList& aPorts)
{
    iUsb->SetExtraPorts(aPorts);
}

bool cKeySession::StartWifi(const QString& aAddress, quint16 aPort)
{
    // A second call returns true without listening again, even if the first listen failed.
    if (iWifi)
        return true;
    iWifi = std::make_unique<cWifi>();
    const bool listening = iWifi->StartListening(aAddress, aPort);
    // The sender and adapter get the Wi-Fi link even when listening failed.
    iSender->SetWifi(iWifi.get());
    iLinks->SetWifi(iWifi.get());
    connect(iWifi.get(), &cWifi::rx_data, this, [this](RxDataBuffer aBuffer) { Receive(aBuffer); });
    connect(iWifi.get(), &cWifi::interface_changed, iSupervisor.get(), &cKeySupervisor::InterfaceChanged);
    return listening;
}

void cKeySession::Receive(const RxDataBuffer& aBuffer)
{
    iRouter->Receive(aBuffer);
}

quint8 cKeySession::ActiveInterface() const
{
    return iState->iActiveInterface;
}

bool cKeySession::IsKeySilent() const
{
    return iSupervisor->IsSerialKeySilent();
}

MyQueueTX* cKeySession::ActiveQueue() const
{
    // USB is checked first: if both interface bits are set and a SLIP link exists, the USB queue
    // is used.
    const quint8 active = iState->iActiveInterface;
    if ((active & cGlobalData::INTERFACE_USB) && iUsb->Slip())
        return iUsb->Slip()->Queue();
    if ((active & cGlobalData::INTERFACE_WIFI) && iWifi)
        return iWifi->QueueOfKey(iWifi->SelectedKeyMAC());
    return nullptr;
}

cKeySession::eCheck cKeySession::CheckConnection()
{
    const bool keyPort = !iUsb->FindKeySerialPort().isEmpty();
    // Compared with ==, so an active value that has both bits set still takes the USB branch.
    const bool wifiInUse = iState->iActiveInterface == cGlobalData::INTERFACE_WIFI;
    if (keyPort && !wifiInUse) {
        // A silent key on an open port is polled on; only its answer brings it back.
        if (IsKeySilent())
            return eCheck::Silent;
        // A link that is still up is kept, not reopened.
        const ComSlip* slip = iUsb->Slip();
        // Example: a key port is found, Wi-Fi is not in use and the key is not silent. An open
        // SLIP link is kept; otherwise Connect() opens one, and the session connects over USB.
        if ((slip && slip->IsOpen()) || iUsb->Connect()) {
            Connect(cGlobalData::INTERFACE_USB);
            return eCheck::Connected;
        }
        return iUsb->ShouldRetryAtOnce() ? eCheck::RetryAtOnce : eCheck::NotOpened;
    }
    // USB does not take over a Wi-Fi key that is being polled.
    if (keyPort && iSupervisor->StatusTimer()->isActive())
        return eCheck::InUse;
    // Reached when Wi-Fi is in use or no key port exists. Wi-Fi connects when polling is on and
    // USB is not the active interface.
    if (iState->iWifiPolling && iState->iActiveInterface != cGlobalData::INTERFACE_USB) {
        Connect(cGlobalData::INTERFACE_WIFI);
        return eCheck::Connected;
    }
    return keyPort ? eCheck::WaitForWifi : eCheck::NoKey;
}

bool cKeySession::OpenSerialPort(const QString& aPort)
{
    iUsb->SetExtraPorts({aPort});
    return iUsb->Connect();
}

void cKeySession::Connect(quint8 aInterface)
{
    // The poll state is reset and the identity is emptied; the serial number stays unknown until
    // the device settings arrive.
    iState->iActiveInterface = aInterface;
    iState->iMissedPolls = 0;
    iState->iPollMode = cGlobalData::POLL_MODE_NORMAL;
    iIdentity = cIdentity();
    iIdentity.iInterface = aInterface;
    if (aInterface == cGlobalData::INTERFACE_WIFI && iWifi)
        iIdentity.iMac = iWifi->SelectedKeyMAC();
    emit keyConnected(aInterface);
    // The keyConnected signal goes out before the parameters are requested, so slots can prepare
    // before replies come back.
    iSupervisor->GetKeyParamenters();
}

void cKeySession::Disconnect()
{
    // Writes are suspended first, so SetWritesAside can count them before the supervisor ends the
    // connection.
    iExchange->SuspendWrites();
    SetWritesAside();
    iSupervisor->EndConnection();
    iExchange->BeginConnection();   // empties the pending list and both directory lists
}

void cKeySession::CloseSerialPort()
{
    iUsb->Close();
    // Disconnect runs only when USB is part of the active interface; serialPortClosed is emitted
    // in every case.
    if (iState->iActiveInterface & cGlobalData::INTERFACE_USB)
        Disconnect();
    emit serialPortClosed();
}

void cKeySession::SetWritesAside()
{
    // Only the first loss records the identity, so a second loss before reconnecting does not
    // replace it with a newer, possibly unknown, identity.
    if (iExchange->SuspendedWriteCount() == 0 || iWritesWaiting)
        return;
    iWritesFor = iIdentity;
    iWritesWaiting = true;
}

void cKeySession::KeyLost(quint8 aInterface)
{
    SetWritesAside();
    emit keyLost(aInterface);
}

void cKeySession::DeviceSettingsRead(const cDeviceSettings& aSettings)
{
    iIdentity.iSerialNumber = aSettings.iSerialNo;
    if (iWritesWaiting) {
        // Uploads cut off by a loss go on only on the key they were meant for.
        iWritesWaiting = false;
        // The exchange is told whether the key just identified is the one the writes were set
        // aside for.
        iExchange->ResumeWrites(iWritesFor.IsSameKey(iIdentity));
    }
    emit keyIdentified(iIdentity);
}
