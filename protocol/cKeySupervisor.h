#pragma once

#include "link/MyQueueTX.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

#include "protocol/cKeyStatus.h"

class cGlobalData;
class cJsonCalls;
class cSupervisedLinks;
struct cJsonReply;

// Supervision of the connected key: the burst of requests that reads a newly connected
// key and sets its clock, the 1.5 s status poll with the two loss rules (missed polls on
// USB, an empty key table on Wi-Fi), and the key's own messages: its status (statusChanged,
// as plain values), its Wi-Fi announcement (the key is registered and answered), its key
// name (the Wi-Fi key selector follows it) and its file-system notifications (handed to
// the notification function).
//
// A serial key that stops answering while its port stays open is declared lost once
// (keyLost); it is then polled on at the same rate, and keyAnswered tells when a packet
// of it comes again. It is not declared lost a second time meanwhile.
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
    // What the PC shows, told to the key in every poll (PCMenu); 0 by default.
    using PcMenuFunction = std::function<int()>;
    // Whether an announcing Wi-Fi key (by its MAC text) is taken; every key by default.
    using KeyFilterFunction = std::function<bool(const QString& aMac)>;

    // What the burst of a new connection asks.
    enum class eBurst {
        Full,       // names, settings, calibration, menu levels, Wi-Fi settings, the clock, both directories
        Identify    // only the device settings (the serial number) and the key's name
    };

    // Registers the handlers of FE_JsonNotification_Status, FE_WiFi_I_Am_Here,
    // FE_FileSystem_Status and FE_KeyName_Read with aCalls. Every pointer must outlive
    // this object.
    cKeySupervisor(cGlobalData* aGlobalData, cJsonCalls* aCalls, cSupervisedLinks* aLinks,
                   QObject* aParent = nullptr);

    // Until these are set, fetches and notifications are only logged.
    void SetFetchFunction(FetchFunction aFetch) { iFetch = std::move(aFetch); }
    void SetNotificationFunction(NotificationFunction aNotify) { iNotify = std::move(aNotify); }
    // The PC clock that FE_DateTime_Write sets the key's clock to; the local time by default.
    void SetClock(ClockFunction aClock) { iClock = std::move(aClock); }
    // By default these ask the serial link's queue and the file exchange of aGlobalData.
    void SetLosingSendsFunction(LosingSendsFunction aLosing) { iLosingSends = std::move(aLosing); }
    void SetTransferringFunction(TransferringFunction aTransferring) { iTransferring = std::move(aTransferring); }
    void SetPcMenuFunction(PcMenuFunction aPcMenu) { iPcMenu = std::move(aPcMenu); }
    void SetKeyFilter(KeyFilterFunction aFilter) { iKeyFilter = std::move(aFilter); }
    void SetBurst(eBurst aBurst) { iBurst = aBurst; }

    // A key was connected (USB or the selected Wi-Fi key): read it out, set its clock,
    // fetch its directories, start the status poll (see eBurst).
    void GetKeyParamenters();
    // No key any more (the port has gone, or the user left the key): the poll stops and
    // the active interface code is 0, without a loss of its own.
    void EndConnection();
    // The serial key has been declared lost while its port stays open.
    bool IsSerialKeySilent() const { return iSerialSilent; }

    // The transport reports a change of the active interface; for Wi-Fi the keys are
    // polled once WIFI_POLL_DELAY_MS have passed.
    void InterfaceChanged(int aInterface);

    QTimer* StatusTimer() { return &iStatusTimer; }
    QTimer* TestConnectionTimer() { return &iTestConnectionTimer; }

    // The dispatcher's handlers, also callable directly.
    void HandleStatus(const cJsonReply& aReply);
    void HandleAnnouncement(const cJsonReply& aReply);
    void HandleFileSystemStatus(const cJsonReply& aReply);
    void HandleKeyName(const cJsonReply& aReply);

signals:
    // Burst step 1: a new conversation begins; the file exchange empties its pending list
    // and shows its progress, the window shows its measurement page.
    void connectionStarted();
    // The status of the key in use.
    void statusChanged(const cKeyStatus& aStatus);
    // Burst step 3: the record page's choosers are cleared and the calibration page's
    // choice of points applied again.
    void keyChoicesReset();
    // Live calibration (state 26): moment with two decimals, ADC value, percent of full scale.
    void liveCalibrationValues(const QString& aMoment, const QString& aAdc, const QString& aPercent);
    // The key stopped answering (USB) or the last Wi-Fi key was dropped. aInterface is the
    // interface that was lost. The file exchange's unfinished writes have been set aside.
    // A serial key whose port is still open stays polled (IsSerialKeySilent); otherwise
    // the poll has stopped and the active interface code is 0.
    void keyLost(quint8 aInterface);
    // The silent serial key answers again: it wants a new connection (GetKeyParamenters).
    void keyAnswered(quint8 aInterface);

public slots:
    // The status timer: one poll of the connected key(s).
    void slot_TmrGetJsonEvents();
    // WIFI_POLL_DELAY_MS after a switch to Wi-Fi: the keys may be polled.
    void slot_iTmrTestConnectionWithKey();

private:
    bool PollSerialKey(int aPage);
    void PollWifiKeys(int aPage);
    void LoseKey(quint8 aInterface);
    bool Fetch(const QString& aDirectory, const QString& aFile);
    // Whether this tick's poll of the key in use goes out (see POLL_EVERY_TICKS_WHILE_TRANSFERRING).
    bool PollKeyInUse();
    bool SerialKeyGone(quint8 aLimit) const;

    cGlobalData* iGlobalData;
    cJsonCalls* iCalls;
    cSupervisedLinks* iLinks;
    FetchFunction iFetch;
    NotificationFunction iNotify;
    ClockFunction iClock;
    LosingSendsFunction iLosingSends;
    TransferringFunction iTransferring;
    PcMenuFunction iPcMenu;
    KeyFilterFunction iKeyFilter;
    eBurst iBurst = eBurst::Full;
    bool iSerialSilent = false;
    int iTicksWithoutPoll = 0;
    QTimer iStatusTimer;
    QTimer iTestConnectionTimer;
};
