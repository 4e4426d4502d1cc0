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
#include "protocol/cKeyStatusView.h"
#include "protocol/cSupervisedLinks.h"

#include <QDebug>
#include <QMetaEnum>

#include <limits>

namespace {

constexpr double ADC_FULL_SCALE = 65535.0;
constexpr int MOMENT_DECIMALS = 2;
constexpr int PAGE_MASK = 0xFF;            // PCMenu carries the low 8 bits of the page index
const char* const LINE_BREAK = "\r\n";
const char* const PICTURE_SUFFIX = ".png";

// Integers of the key's objects, narrowed to the widths the key gives them.
quint8 Byte(const QJsonObject& aObject, const char* aMember)
{
    return quint8(aObject.value(QLatin1String(aMember)).toInt());
}

quint16 Word(const QJsonObject& aObject, const char* aMember)
{
    return quint16(aObject.value(QLatin1String(aMember)).toInt());
}

QString Text(const QJsonObject& aObject, const char* aMember)
{
    return aObject.value(QLatin1String(aMember)).toString();
}

QString LevelIcon(const char* aPrefix, quint8 aLevel)
{
    return QLatin1String(aPrefix) + QString::number(aLevel) + QLatin1String(PICTURE_SUFFIX);
}

} // namespace

cKeySupervisor::cKeySupervisor(cGlobalData* aGlobalData, cJsonCalls* aCalls, cSupervisedLinks* aLinks,
                               cKeyStatusView* aView, QObject* aParent)
    : QObject(aParent)
    , iGlobalData(aGlobalData)
    , iCalls(aCalls)
    , iLinks(aLinks)
    , iView(aView)
    , iClock([] { return QDateTime::currentDateTime(); })
{
    iLosingSends = [this] {
        ComSlip* slip = iGlobalData->iUsbLink ? iGlobalData->iUsbLink->Slip() : nullptr;
        const MyQueueTX* queue = slip ? slip->Queue() : nullptr;
        return queue && queue->IsLosingSends();
    };
    iTransferring = [this] { return iGlobalData->iFileExchange && iGlobalData->iFileExchange->IsTransferring(); };
    iStatusTimer.setInterval(STATUS_PERIOD_MS);
    connect(&iStatusTimer, &QTimer::timeout, this, &cKeySupervisor::slot_TmrGetJsonEvents);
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
    emit connectionStarted();
    iView->ShowMeasurementPage();

    iCalls->SendJsonRequest(cJsonRequests::KeyNameRead());
    iCalls->SendJsonRequest(cJsonRequests::DeviceSettingRead());
    iCalls->SendJsonRequest(cJsonRequests::SettingsCalibrateRead());
    for (int index = 0; index < MENU_LEVELS; ++index)
        iCalls->SendJsonRequest(cJsonRequests::MenuLevelRead(index));
    iCalls->SendJsonRequest(cJsonRequests::WiFiSettingsRead());

    emit keyChoicesReset();

    // The key's clock follows the PC's on every connection.
    // The key counts years from 2000: the year goes as two digits.
    iCalls->SendJsonRequest(cKeyClock::FromPc(iClock()).WriteRequest());

    Fetch(QLatin1String(TEMPLATES_DIRECTORY), QLatin1String(ALL_FILES));
    Fetch(QLatin1String(RECORDS_DIRECTORY), QLatin1String(ALL_FILES));
    // Uploads cut off by a loss of this key go on behind the fetches.
    if (iGlobalData->iFileExchange)
        iGlobalData->iFileExchange->ResumeWrites(iLostInterface == iGlobalData->iActiveInterface);
    iLostInterface = 0;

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
    iGlobalData->iWifiPolling = 1;
}

void cKeySupervisor::slot_TmrGetJsonEvents()
{
    const quint8 active = iGlobalData->iActiveInterface;
    const int page = iView->CurrentPage() & PAGE_MASK;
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
    if (!iTransferring || !iTransferring() || ++iTicksWithoutPoll >= POLL_EVERY_TICKS_WHILE_TRANSFERRING) {
        iTicksWithoutPoll = 0;
        return true;
    }
    return false;
}

bool cKeySupervisor::SerialKeyGone(quint8 aLimit) const
{
    const quint8 missed = iGlobalData->iMissedPolls;
    if (missed <= aLimit)
        return false;
    if (missed > MISSED_POLLS_HARD_LIMIT)
        return true;
    return !iLosingSends || !iLosingSends();
}

bool cKeySupervisor::PollSerialKey(int aPage)
{
    // Every tick counts until a packet comes, whether the poll goes out or not.
    if (iGlobalData->iMissedPolls < std::numeric_limits<quint8>::max())
        ++iGlobalData->iMissedPolls;
    if (PollKeyInUse())
        iCalls->SendJsonRequest(cJsonRequests::JsonNotificationStatus(1, aPage, TEST_CONNECT_COUNTER));
    const quint8 limit = iGlobalData->iPollMode == POLL_MODE_SLOW ? MISSED_POLLS_LIMIT_SLOW : MISSED_POLLS_LIMIT;
    if (!SerialKeyGone(limit))
        return true;
    LoseKey(cGlobalData::INTERFACE_USB);
    return false;
}

void cKeySupervisor::PollWifiKeys(int aPage)
{
    const QVector<cSupervisedLinks::WifiKey> keys = iLinks->WifiKeys();
    if (iGlobalData->iWifiPolling) {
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
    if (keys.isEmpty() && !(iGlobalData->iActiveInterface & cGlobalData::INTERFACE_USB))
        LoseKey(cGlobalData::INTERFACE_WIFI);
}

void cKeySupervisor::LoseKey(quint8 aInterface)
{
    iStatusTimer.stop();
    if (aInterface == cGlobalData::INTERFACE_USB) {
        iGlobalData->iMissedPolls = 0;
    } else {
        iTestConnectionTimer.stop();
        iGlobalData->iWifiPolling = 0;
    }
    iGlobalData->iActiveInterface = cGlobalData::INTERFACE_NONE;
    qDebug() << "Key lost, interface" << aInterface;
    // The new connection empties the pending list: unfinished uploads are kept apart.
    if (iGlobalData->iFileExchange)
        iGlobalData->iFileExchange->SuspendWrites();
    iLostInterface = aInterface;
    emit keyLost(aInterface);
}

void cKeySupervisor::HandleStatus(const cJsonReply& aReply)
{
    const QJsonObject& o = aReply.object;
    const quint16 adc = Word(o, "CurrentADC");
    const double moment = o.value(QLatin1String("CurrentMoment")).toDouble();
    const quint8 state = Byte(o, "StateMachine");
    const quint8 battery = Byte(o, "WifiBattery");
    const quint8 rssi = Byte(o, "WifiRSSI");
    const quint8 rotation = Byte(o, "MeasureRotationStatus");

    if (state == STATE_SECOND_TIGHTENING) {
        ShowWarning(ICON_SECOND_TIGHTENING, tr("Warning!") + QLatin1String(LINE_BREAK)
                                                + tr("Vuyavlena popytka vtorichnoi zanyajki na rezbovom soedinanii!"));
    } else if (state == STATE_SENSOR_ERROR) {
        ShowWarning(ICON_SENSOR_ERROR, tr("Moment sensor have errors!"));
    } else {
        if (iView->CurrentPage() == MEASUREMENT_PAGE && iView->IsWarningPanelShown())
            iView->HideWarningPanel();
        if (state == STATE_MEASURING && !iView->IsReportSelectionChecked()) {
            ShowRotation(rotation);
        } else if (state == STATE_LIVE_CALIBRATION) {
            emit liveCalibrationValues(QString::number(moment, 'f', MOMENT_DECIMALS), QString::number(adc),
                                       QString::number(adc / ADC_FULL_SCALE * 100.0, 'f', 0));
        }
    }
    ShowLevels(rssi, battery);
    ShowLinkWarning(rssi, battery);
}

void cKeySupervisor::ShowWarning(const char* aIcon, const QString& aText)
{
    // A warning already on screen keeps its text.
    if (iView->IsWarningPanelShown())
        return;
    iView->ShowWarningPanel(QLatin1String(aIcon), aText);
}

void cKeySupervisor::ShowRotation(quint8 aRotation)
{
    if (aRotation == iLastRotation)
        return;
    switch (aRotation) {
    case ROTATION_RIGHT: iView->ShowRotation(QLatin1String(ICON_ROTATION_RIGHT)); break;
    case ROTATION_LEFT: iView->ShowRotation(QLatin1String(ICON_ROTATION_LEFT)); break;
    case ROTATION_NONE: iView->ShowRotation(QLatin1String(ICON_ROTATION_NONE)); break;
    default: break;
    }
    iLastRotation = aRotation;
}

void cKeySupervisor::ShowLevels(quint8 aRssi, quint8 aBattery)
{
    if (iGlobalData->iActiveInterface == cGlobalData::INTERFACE_WIFI)
        iView->ShowWifiLevel(LevelIcon(ICON_WIFI_LEVEL, aRssi));
    iView->ShowBatteryLevel(LevelIcon(ICON_BATTERY_LEVEL, aBattery));
}

void cKeySupervisor::ShowLinkWarning(quint8 aRssi, quint8 aBattery)
{
    if (aRssi == RSSI_BAD && iGlobalData->iActiveInterface == cGlobalData::INTERFACE_WIFI)
        iView->ShowLinkWarning(tr("Bad Wi-Fi signal. Data maybe lost!"));
    else if (aBattery <= BATTERY_LOW)
        iView->ShowLinkWarning(tr("Low battery charge. Data maybe lost!"));
    else
        iView->ShowLinkWarning(QString());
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
    if (iNotify) {
        iNotify(dirname, filename, changeType);
        return;
    }
    qDebug().noquote() << "FE_FileSystem_Status (no file exchange):" << dirname << filename << changeType;
}

void cKeySupervisor::HandleKeyName(const cJsonReply& aReply)
{
    if (cJsonCalls::IsSerialLinkName(aReply.linkName))
        return;
    const int index = iLinks->FindKeyByMAC(aReply.linkName);
    if (index >= 0)
        iLinks->SetKeyName(index, Text(aReply.object, "KeyName"));
}
