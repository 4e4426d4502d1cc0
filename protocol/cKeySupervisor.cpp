/*
 * Carries out the supervision declared in the header. The constructor sets up both timers and
 * registers four reply handlers with the JSON calls. GetKeyParamenters sends the connection burst
 * and starts the status timer. Each status tick then polls the serial key and the Wi-Fi keys,
 * according to the bits of the active interface code. A loss goes through LoseKey, which either
 * keeps polling a silent serial key whose port is still open, or stops the poll and clears the
 * interface code. EndConnection clears most of that state without emitting anything. The tick only
 * increments the shared missed-poll counter in cGlobalData; a serial packet resets it elsewhere.
 */
#include "protocol/cKeySupervisor.h"

#include "app/cGlobalData.h"
#include "link/ComSlip.h"
#include "link/cUsbLink.h"
#include "protocol/JsonFunction.h"
#include "protocol/cFileExchange.h"
#include "protocol/cJsonCalls.h"
#include "protocol/cJsonReply.h"
#include "protocol/cJsonRequests.h"
#include "protocol/cKeyClock.h"
#include "protocol/cSupervisedLinks.h"

#include <QDebug>
#include <QMetaEnum>

#include <limits>

namespace {

constexpr double ADC_FULL_SCALE = 65535.0;
constexpr int MOMENT_DECIMALS = 2;
constexpr int PC_MENU_MASK = 0xFF;         // PCMenu carries the low 8 bits of what the PC shows

// Integers of the key's objects, narrowed to the widths the key gives them.
quint8 Byte(const QJsonObject& aObject, const char* aMember)
{
    // toInt gives 0 for a missing member, and the cast keeps only the low 8 bits, so 300 arrives
    // as 44.
    return quint8(aObject.value(QLatin1String(aMember)).toInt());
}

quint16 Word(const QJsonObject& aObject, const char* aMember)
{
    // The same narrowing for 16 bits, so 70000 arrives as 4464.
    return quint16(aObject.value(QLatin1String(aMember)).toInt());
}

QString Text(const QJsonObject& aObject, const char* aMember)
{
    return aObject.value(QLatin1String(aMember)).toString();
}

} // namespace

cKeySupervisor::cKeySupervisor(cGlobalData* aGlobalData, cJsonCalls* aCalls, cSupervisedLinks* aLinks,
                               QObject* aParent)
    : QObject(aParent)
    , iGlobalData(aGlobalData)
    , iCalls(aCalls)
    , iLinks(aLinks)
    , iClock([] { return QDateTime::currentDateTime(); })
{
    // This default reads the serial queue through cGlobalData on every call, so a USB link or slip
    // made later is still seen. With no link, slip or queue it answers false, and the plain loss
    // rule applies.
    iLosingSends = [this] {
        ComSlip* slip = iGlobalData->iUsbLink ? iGlobalData->iUsbLink->Slip() : nullptr;
        const MyQueueTX* queue = slip ? slip->Queue() : nullptr;
        return queue && queue->IsLosingSends();
    };
    // Without a file exchange no transfer counts as running, so PollKeyInUse lets every tick poll.
    iTransferring = [this] { return iGlobalData->iFileExchange && iGlobalData->iFileExchange->IsTransferring(); };
    iStatusTimer.setInterval(STATUS_PERIOD_MS);
    connect(&iStatusTimer, &QTimer::timeout, this, &cKeySupervisor::slot_TmrGetJsonEvents);
    // Single-shot, and InterfaceChanged starts it only while it is idle. The delay therefore
    // counts from the first Wi-Fi report, and the timeout sets the polling flag once.
    iTestConnectionTimer.setSingleShot(true);
    iTestConnectionTimer.setInterval(WIFI_POLL_DELAY_MS);
    connect(&iTestConnectionTimer, &QTimer::timeout, this, &cKeySupervisor::slot_iTmrTestConnectionWithKey);

    using namespace JsonFunction;
    iCalls->AddHandler(FE_JsonNotification_Status, this, [this](const cJsonReply& r) { HandleStatus(r); });
    iCalls->AddHandler(FE_WiFi_I_Am_Here, this, [this](const cJsonReply& r) { HandleAnnouncement(r); });
    iCalls->AddHandler(FE_FileSystem_Status, this, [this](const cJsonReply& r) { HandleFileSystemStatus(r); });
    iCalls->AddHandler(FE_KeyName_Read, this, [this](const cJsonReply& r) { HandleKeyName(r); });
}

void cKeySupervisor::GetKeyParamenters()
{
    // A new connection clears the silent mark left by LoseKey, so later missed polls can declare a
    // loss again.
    iSerialSilent = false;
    emit connectionStarted();

    iCalls->SendJsonRequest(cJsonRequests::KeyNameRead());
    iCalls->SendJsonRequest(cJsonRequests::DeviceSettingRead());
    // The Identify burst stops here, after resetting the counter and starting the poll. It skips
    // the calibration and menu reads, keyChoicesReset, the clock write and both directory fetches.
    if (iBurst == eBurst::Identify) {
        iTicksWithoutPoll = 0;
        iStatusTimer.start();
        return;
    }
    iCalls->SendJsonRequest(cJsonRequests::SettingsCalibrateRead());
    for (int index = 0; index < MENU_LEVELS; ++index)
        iCalls->SendJsonRequest(cJsonRequests::MenuLevelRead(index));
    iCalls->SendJsonRequest(cJsonRequests::WiFiSettingsRead());

    emit keyChoicesReset();

    // The key's clock follows the PC's on every connection.
    // The key counts years from 2000: the year goes as two digits.
    iCalls->SendJsonRequest(cKeyClock::FromPc(iClock()).WriteRequest());

    // Both fetches go through Fetch, so without a fetch function they are only logged. Their
    // results are not checked here.
    Fetch(QLatin1String(TEMPLATES_DIRECTORY), QLatin1String(ALL_FILES));
    Fetch(QLatin1String(RECORDS_DIRECTORY), QLatin1String(ALL_FILES));

    // The counter starts from zero, so during a transfer the first poll goes out on the fourth
    // tick.
    iTicksWithoutPoll = 0;
    iStatusTimer.start();
}

bool cKeySupervisor::Fetch(const QString& aDirectory, const QString& aFile)
{
    if (iFetch)
        return iFetch(aDirectory, aFile);
    qDebug().noquote() << "GetFromKey (no file exchange):" << aDirectory << aFile;
    return false;
}

void cKeySupervisor::InterfaceChanged(int aInterface)
{
    iGlobalData->iActiveInterface = quint8(aInterface);
    // Every announcement reports Wi-Fi again; the delay counts from the first one.
    if (aInterface == cGlobalData::INTERFACE_WIFI && !iTestConnectionTimer.isActive())
        iTestConnectionTimer.start();
}

void cKeySupervisor::slot_iTmrTestConnectionWithKey()
{
    // This only sets the flag that PollWifiKeys checks. The keys get their first poll at the next
    // status tick, up to STATUS_PERIOD_MS later.
    iGlobalData->iWifiPolling = 1;
}

void cKeySupervisor::slot_TmrGetJsonEvents()
{
    const quint8 active = iGlobalData->iActiveInterface;
    // Only the low byte of the PC menu reaches the key: 0x1234 is sent as 0x34.
    const int page = (iPcMenu ? iPcMenu() : 0) & PC_MENU_MASK;
    // The interface code is a bit set. With both bits set, the Wi-Fi keys are polled only when
    // PollSerialKey returns true, that is, when the serial key was neither lost nor just back this
    // tick.
    if (active & cGlobalData::INTERFACE_USB) {
        const QSerialPort::SerialPortError error = iLinks->SerialPortError();
        if (error != QSerialPort::NoError) {
            // A port in error suspends the poll without counting a miss.
            qDebug() << "SerialPortError" << QMetaEnum::fromType<QSerialPort::SerialPortError>().valueToKey(error);
            return;
        }
        if (!PollSerialKey(page))
            return;
    }
    if (active & cGlobalData::INTERFACE_WIFI)
        PollWifiKeys(page);
}

bool cKeySupervisor::PollKeyInUse()
{
    // The counter advances only while a transfer runs. With the limit of 4, ticks 1 to 3 return
    // false and tick 4 resets it and returns true. With no transfer, every tick resets it and
    // polls.
    if (!iTransferring || !iTransferring() || ++iTicksWithoutPoll >= POLL_EVERY_TICKS_WHILE_TRANSFERRING) {
        iTicksWithoutPoll = 0;
        return true;
    }
    return false;
}

bool cKeySupervisor::SerialKeyGone(quint8 aLimit) const
{
    const quint8 missed = iGlobalData->iMissedPolls;
    // With limit 5: at up to 5 missed polls the key is not gone. From 6 to 20 it is gone only when
    // the queue is not losing sends. From 21 on it is gone regardless. In slow mode the limit is
    // 50, so any count past it is also past the hard limit and the losing-sends exemption never
    // applies.
    if (missed <= aLimit)
        return false;
    if (missed > MISSED_POLLS_HARD_LIMIT)
        return true;
    return !iLosingSends || !iLosingSends();
}

bool cKeySupervisor::PollSerialKey(int aPage)
{
    // The tick below increments the counter, so it reads 0 only when a serial packet reset it
    // since the last tick. Returning false also skips this tick's Wi-Fi poll.
    if (iSerialSilent && iGlobalData->iMissedPolls == 0) {
        // A packet came from the silent key since the last tick: it is back.
        iSerialSilent = false;
        qDebug() << "Key answers again, interface" << cGlobalData::INTERFACE_USB;
        emit keyAnswered(cGlobalData::INTERFACE_USB);
        return false;
    }
    // Every tick counts until a packet comes, whether the poll goes out or not.
    if (iGlobalData->iMissedPolls < std::numeric_limits<quint8>::max())
        ++iGlobalData->iMissedPolls;
    // The poll goes out after the increment, so a reply arriving before the next tick brings the
    // counter back to 0.
    if (PollKeyInUse())
        iCalls->SendJsonRequest(cJsonRequests::JsonNotificationStatus(1, aPage, TEST_CONNECT_COUNTER));
    // The slow limit applies only when the poll mode equals POLL_MODE_SLOW exactly.
    const quint8 limit = iGlobalData->iPollMode == POLL_MODE_SLOW ? MISSED_POLLS_LIMIT_SLOW : MISSED_POLLS_LIMIT;
    // A silent key is never declared lost twice. Returning true lets the Wi-Fi poll of this tick
    // run.
    if (iSerialSilent || !SerialKeyGone(limit))
        return true;
    LoseKey(cGlobalData::INTERFACE_USB);
    return false;
}

void cKeySupervisor::PollWifiKeys(int aPage)
{
    const QVector<cSupervisedLinks::WifiKey> keys = iLinks->WifiKeys();
    if (iGlobalData->iWifiPolling) {
        // PollKeyInUse is asked once per tick, not once per key, so its counter advances once
        // however many keys there are. Only the selected key is held back by it; the others are
        // asked every tick.
        const bool pollSelected = PollKeyInUse();
        for (const cSupervisedLinks::WifiKey& key : keys) {
            // A key whose queue still has packets to send is not asked again this tick.
            if (!key.queueReady || key.queueBacklog > 0 || (key.selected && !pollSelected))
                continue;
            iCalls->SendJsonRequestToKey(
                key.mac, cJsonRequests::JsonNotificationStatus(key.selected ? 1 : 0, aPage, TEST_CONNECT_COUNTER),
                0);
        }
    }
    // The empty-table check runs even before the polling flag is set. It is skipped while the USB
    // bit is also set.
    if (keys.isEmpty() && !(iGlobalData->iActiveInterface & cGlobalData::INTERFACE_USB))
        LoseKey(cGlobalData::INTERFACE_WIFI);
}

void cKeySupervisor::LoseKey(quint8 aInterface)
{
    // The new connection empties the pending list: unfinished uploads are kept apart.
    if (iGlobalData->iFileExchange)
        iGlobalData->iFileExchange->SuspendWrites();
    qDebug() << "Key lost, interface" << aInterface;
    if (aInterface == cGlobalData::INTERFACE_USB && iLinks->SerialPortOpen()) {
        // The port is open, so the key may only be busy or out of reach for a while: it is
        // polled on as before, and it is read again once it answers.
        iSerialSilent = true;
        emit keyLost(aInterface);
        return;
    }
    // This is a full loss: the poll stops. A USB loss resets the missed-poll counter. A Wi-Fi loss
    // stops the delay timer and clears the polling flag, so a later switch to Wi-Fi waits
    // WIFI_POLL_DELAY_MS again.
    iStatusTimer.stop();
    if (aInterface == cGlobalData::INTERFACE_USB) {
        iGlobalData->iMissedPolls = 0;
    } else {
        iTestConnectionTimer.stop();
        iGlobalData->iWifiPolling = 0;
    }
    iGlobalData->iActiveInterface = cGlobalData::INTERFACE_NONE;
    emit keyLost(aInterface);
}

void cKeySupervisor::EndConnection()
{
    // Unlike LoseKey, this leaves the Wi-Fi delay timer, the polling flag and the file exchange's
    // writes untouched, and emits nothing.
    iStatusTimer.stop();
    iSerialSilent = false;
    iGlobalData->iMissedPolls = 0;
    iGlobalData->iActiveInterface = cGlobalData::INTERFACE_NONE;
}

void cKeySupervisor::HandleStatus(const cJsonReply& aReply)
{
    const QJsonObject& o = aReply.object;
    cKeyStatus status;
    // The status carries the whole interface code, which can hold both bits.
    status.iInterface = iGlobalData->iActiveInterface;
    status.iAdc = Word(o, "CurrentADC");
    status.iMoment = o.value(QLatin1String("CurrentMoment")).toDouble();
    status.iState = Byte(o, "StateMachine");
    status.iBattery = Byte(o, "WifiBattery");
    status.iRssi = Byte(o, "WifiRSSI");
    status.iRotation = Byte(o, "MeasureRotationStatus");
    // The percent is rounded to a whole number: an ADC value of 32768 gives 32768 / 65535 × 100 =
    // 50.0008, shown as "50".
    if (status.iState == cKeyStatus::STATE_LIVE_CALIBRATION) {
        emit liveCalibrationValues(QString::number(status.iMoment, 'f', MOMENT_DECIMALS), QString::number(status.iAdc),
                                   QString::number(status.iAdc / ADC_FULL_SCALE * 100.0, 'f', 0));
    }
    emit statusChanged(status);
}

void cKeySupervisor::HandleAnnouncement(const cJsonReply& aReply)
{
    const QJsonObject& o = aReply.object;
    const QString mac = Text(o, "MAC");
    // The MAC text names the key's queue and the link its packets come from: an empty one
    // (or "USB") would make the key's replies pass for the serial key's.
    if (cJsonCalls::IsSerialLinkName(mac)) {
        qDebug().noquote() << "FE_WiFi_I_Am_Here refused, bad MAC:" << mac << aReply.senderAddress.toString();
        return;
    }
    // The filter runs after the MAC check. A refused key is neither registered nor answered.
    if (iKeyFilter && !iKeyFilter(mac))
        return;
    // The ports the key names are narrowed to 16 bits. The address and port it sent from come from
    // the datagram itself.
    iLinks->RegisterKey(Word(o, "RemotePort"), Word(o, "LocalPort"), mac, Text(o, "KeyName"),
                        Text(o, "OperatorName"), aReply.senderAddress, aReply.senderPort);
    iCalls->SendJsonRequestToKey(mac, cJsonRequests::WiFiIAmHere(TEST_CONNECT_COUNTER), cJsonCalls::NO_REPLY);
}

void cKeySupervisor::HandleFileSystemStatus(const cJsonReply& aReply)
{
    const QJsonObject& o = aReply.object;
    const QString dirname = Text(o, "dirname");
    const QString filename = Text(o, "filename");
    const int changeType = o.value(QLatin1String("changetype")).toInt();
    // A notification function takes precedence; without one, the notification is only logged.
    if (iNotify) {
        iNotify(dirname, filename, changeType);
        return;
    }
    qDebug().noquote() << "FE_FileSystem_Status (no file exchange):" << dirname << filename << changeType;
}

void cKeySupervisor::HandleKeyName(const cJsonReply& aReply)
{
    // Names that arrive over the serial link are ignored. Only an entry of the Wi-Fi key table,
    // found by the link name taken as a MAC, is renamed, and an unknown MAC (-1) is dropped.
    if (cJsonCalls::IsSerialLinkName(aReply.linkName))
        return;
    const int index = iLinks->FindKeyByMAC(aReply.linkName);
    if (index >= 0)
        iLinks->SetKeyName(index, Text(aReply.object, "KeyName"));
}
