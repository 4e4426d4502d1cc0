#pragma once

#include "link/MyQueueTX.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class cGlobalData;
class cJsonCalls;
class cKeyStatusView;
class cSupervisedLinks;
struct cJsonReply;

// Supervision of the connected key: the burst of requests that reads a newly connected
// key and sets its clock, the 1.5 s status poll with the two loss rules (missed polls on
// USB, an empty key table on Wi-Fi), and the key's own messages: its status (shown
// through cKeyStatusView), its Wi-Fi announcement (the key is registered and answered),
// its key name (the Wi-Fi key selector follows it) and its file-system notifications
// (handed to the notification function).
//
// State shared with the links lives in cGlobalData: the active interface code, the
// missed-poll counter (reset by the packet router for every serial packet), the poll
// mode value and the Wi-Fi polling flag. Everything runs on the GUI thread.
class cKeySupervisor : public QObject
{
    Q_OBJECT
public:
    static constexpr int STATUS_PERIOD_MS = 1500;
    // After a switch to Wi-Fi the keys are polled once this has passed.
    static constexpr int WIFI_POLL_DELAY_MS = 3000;
    // After the Wi-Fi link was lost the connection check runs again this much later.
    static constexpr int WIFI_RECHECK_DELAY_MS = 1000;
    // The serial key is lost when more polls than this went without any packet.
    static constexpr quint8 MISSED_POLLS_LIMIT = 5;
    static constexpr quint8 MISSED_POLLS_LIMIT_SLOW = 50;
    static constexpr qint32 POLL_MODE_SLOW = 100;          // poll mode value that takes the slow limit
    // On a lossy line the key may stay silent for the whole limit while it still answers
    // most requests. So once the limit is passed, the key is not lost while the serial
    // queue is losing sends (MyQueueTX::IsLosingSends: the line has lost packets before and
    // the key answered after, and fewer than LOST_UNANSWERED_SENDS sends in a row are now
    // unanswered), unless more polls than MISSED_POLLS_HARD_LIMIT went without any packet.
    static constexpr int LOST_UNANSWERED_SENDS = MyQueueTX::LOST_UNANSWERED_SENDS;
    static constexpr quint8 MISSED_POLLS_HARD_LIMIT = 20;
    // While a file transfer runs, its own answers show that the key is alive and a poll
    // would only wait behind (and delay) the transfer on the one-packet-at-a-time link:
    // the key in use is then polled on every this-th tick only.
    static constexpr int POLL_EVERY_TICKS_WHILE_TRANSFERRING = 4;
    static constexpr int TEST_CONNECT_COUNTER = 10;
    static constexpr int MENU_LEVELS = 4;
    // Index of the measurement page in the main page stack.
    static constexpr int MEASUREMENT_PAGE = 3;

    // Key states (StateMachine) that the status display reacts to.
    static constexpr quint8 STATE_MEASURING = 1;
    static constexpr quint8 STATE_LIVE_CALIBRATION = 26;
    static constexpr quint8 STATE_SECOND_TIGHTENING = 31;
    static constexpr quint8 STATE_SENSOR_ERROR = 35;
    // MeasureRotationStatus values with an icon; the last one shown starts as ROTATION_NONE.
    static constexpr quint8 ROTATION_RIGHT = 1;
    static constexpr quint8 ROTATION_LEFT = 2;
    static constexpr quint8 ROTATION_NONE = 255;
    static constexpr quint8 BATTERY_LOW = 1;               // battery levels 0 and 1 are low
    static constexpr quint8 RSSI_BAD = 0;

    static constexpr const char* ICON_SECOND_TIGHTENING = ":resource/images/vnim.png";
    static constexpr const char* ICON_SENSOR_ERROR = ":resource/images/bad_moment.png";
    static constexpr const char* ICON_ROTATION_RIGHT = ":resource/images/rotate1a.png";
    static constexpr const char* ICON_ROTATION_LEFT = ":resource/images/rotate2a.png";
    static constexpr const char* ICON_ROTATION_NONE = ":resource/images/rotateFFa.png";
    static constexpr const char* ICON_WIFI_LEVEL = ":resource/images/wifi_lvl";   // + level + ".png"
    static constexpr const char* ICON_BATTERY_LEVEL = ":resource/images/bat_lvl"; // + level + ".png"

    // Key directories read on every connection.
    static constexpr const char* TEMPLATES_DIRECTORY = "templates";
    static constexpr const char* RECORDS_DIRECTORY = "dbsett";
    static constexpr const char* ALL_FILES = "*";

    // Fetches a file of a key directory, or the whole directory for "*".
    using FetchFunction = std::function<bool(const QString& aDirectory, const QString& aFile)>;
    // One FE_FileSystem_Status notification: dirname, filename, changetype.
    using NotificationFunction = std::function<void(const QString& aDirname, const QString& aFilename, int aChangeType)>;
    using ClockFunction = std::function<QDateTime()>;
    // Whether the serial key's queue is losing sends on a lossy line (see above).
    using LosingSendsFunction = std::function<bool()>;
    // Whether file transfers with the key in use are under way.
    using TransferringFunction = std::function<bool()>;

    // Registers the handlers of FE_JsonNotification_Status, FE_WiFi_I_Am_Here,
    // FE_FileSystem_Status and FE_KeyName_Read with aCalls. Every pointer must outlive
    // this object.
    cKeySupervisor(cGlobalData* aGlobalData, cJsonCalls* aCalls, cSupervisedLinks* aLinks, cKeyStatusView* aView,
                   QObject* aParent = nullptr);

    // Until these are set, fetches and notifications are only logged.
    void SetFetchFunction(FetchFunction aFetch) { iFetch = std::move(aFetch); }
    void SetNotificationFunction(NotificationFunction aNotify) { iNotify = std::move(aNotify); }
    // The PC clock that FE_DateTime_Write sets the key's clock to; the local time by default.
    void SetClock(ClockFunction aClock) { iClock = std::move(aClock); }
    // By default these ask the serial link's queue and the file exchange of aGlobalData.
    void SetLosingSendsFunction(LosingSendsFunction aLosing) { iLosingSends = std::move(aLosing); }
    void SetTransferringFunction(TransferringFunction aTransferring) { iTransferring = std::move(aTransferring); }

    // A key was connected (USB or the selected Wi-Fi key): read it out, set its clock,
    // fetch its directories, start the status poll.
    void GetKeyParamenters();

    // The transport reports a change of the active interface; for Wi-Fi the keys are
    // polled once WIFI_POLL_DELAY_MS have passed.
    void InterfaceChanged(int aInterface);

    QTimer* StatusTimer() { return &iStatusTimer; }
    QTimer* TestConnectionTimer() { return &iTestConnectionTimer; }
    quint8 LastRotation() const { return iLastRotation; }

    // The dispatcher's handlers, also callable directly.
    void HandleStatus(const cJsonReply& aReply);
    void HandleAnnouncement(const cJsonReply& aReply);
    void HandleFileSystemStatus(const cJsonReply& aReply);
    void HandleKeyName(const cJsonReply& aReply);

signals:
    // Burst step 1: a new conversation begins; the file exchange empties its pending list
    // and shows its progress.
    void connectionStarted();
    // Burst step 3: the record page's choosers are cleared and the calibration page's
    // choice of points applied again.
    void keyChoicesReset();
    // Live calibration (state 26): moment with two decimals, ADC value, percent of full scale.
    void liveCalibrationValues(const QString& aMoment, const QString& aAdc, const QString& aPercent);
    // The key stopped answering (USB) or the last Wi-Fi key was dropped: the poll has
    // stopped and the active interface code is 0. aInterface is the interface that was lost.
    // The file exchange's unfinished writes have been set aside; the next connection over
    // the same interface starts them again after its fetches.
    void keyLost(quint8 aInterface);

public slots:
    // The status timer: one poll of the connected key(s).
    void slot_TmrGetJsonEvents();
    // WIFI_POLL_DELAY_MS after a switch to Wi-Fi: the keys may be polled.
    void slot_iTmrTestConnectionWithKey();

private:
    bool PollSerialKey(int aPage);
    void PollWifiKeys(int aPage);
    void LoseKey(quint8 aInterface);
    void ShowWarning(const char* aIcon, const QString& aText);
    void ShowRotation(quint8 aRotation);
    void ShowLevels(quint8 aRssi, quint8 aBattery);
    void ShowLinkWarning(quint8 aRssi, quint8 aBattery);
    bool Fetch(const QString& aDirectory, const QString& aFile);
    // Whether this tick's poll of the key in use goes out (see POLL_EVERY_TICKS_WHILE_TRANSFERRING).
    bool PollKeyInUse();
    bool SerialKeyGone(quint8 aLimit) const;

    cGlobalData* iGlobalData;
    cJsonCalls* iCalls;
    cSupervisedLinks* iLinks;
    cKeyStatusView* iView;
    FetchFunction iFetch;
    NotificationFunction iNotify;
    ClockFunction iClock;
    LosingSendsFunction iLosingSends;
    TransferringFunction iTransferring;
    int iTicksWithoutPoll = 0;
    QTimer iStatusTimer;
    QTimer iTestConnectionTimer;
    quint8 iLastRotation = ROTATION_NONE;
    quint8 iLostInterface = 0;   // the interface of the last key declared lost
};
