#pragma once

#include "protocol/cJsonReply.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class cFileExchange;
class cGlobalData;
class cKeyConfiguration;
class cKeyServices;
class cKeySession;

// The key without a window: finds it (a given serial port, Wi-Fi, or a USB key by its
// serial number and then Wi-Fi), talks to it through a key session as the desktop does
// (with its supervision: a key that stops answering ends the wait), and waits for its
// answers with a time-out. File exchanges go into the PC mirror below cAppDirectory,
// which the caller points at a work folder first.
class cKeyctlConnection : public QObject
{
    Q_OBJECT
public:
    static constexpr int DEFAULT_TIMEOUT_S = 10;
    static constexpr quint16 DEFAULT_PC_PORT = 32555;
    static constexpr int WAIT_SLICE_MS = 20;
    static constexpr int PROGRESS_PERIOD_MS = 500;

    struct Options
    {
        QString iPort;              // --port: this serial port only
        bool iWifi = false;         // --wifi: Wi-Fi only
        QString iPcAddress = QStringLiteral("127.0.0.1");
        quint16 iPcPort = DEFAULT_PC_PORT;
        QString iMac;               // --mac: only the key with this MAC text
        int iTimeoutMs = DEFAULT_TIMEOUT_S * 1000;
    };

    enum class eFailure { None, NoKey, Transfer };

    // Progress of a file exchange: files done of the total known so far, bytes, rate.
    using ProgressFunction = std::function<void(const QString& aLine)>;

    explicit cKeyctlConnection(const Options& aOptions, QObject* aParent = nullptr);
    ~cKeyctlConnection() override;

    // Finds and opens the key and reads its names and device settings. False (NoKey)
    // when no key answered within the time-out.
    bool Connect();

    // Sends a request and waits for the key's object named aFunction; false on time-out
    // or when the link was lost.
    bool Call(const QByteArray& aRequest, const QString& aFunction, cJsonReply* aReply = nullptr);

    // Starts a new exchange: empties the pending list and forgets directories reported.
    void BeginExchange();
    // Fetches whole key directories into the mirror; false when the exchange stalled for
    // the time-out or the link was lost.
    bool Fetch(const QStringList& aDirectories);
    // Writes PC files into a key directory and waits until the directory has been
    // fetched back into the mirror.
    bool Put(const QString& aDirectory, const QStringList& aPcFiles);
    // The same after the caller has handed files to the exchange itself (cBackupRestore).
    bool WaitForWrites(const QStringList& aDirectories);

    cKeySession* Session() const { return iSession.get(); }
    // The calibration and the backup and restore jobs, as the window has them.
    cKeyServices* Services() const { return iServices.get(); }
    // Runs the event loop until aDone; false (a transfer failure) after the time-out or
    // when the link was lost.
    bool WaitUntil(const std::function<bool()>& aDone, const QString& aWhat);
    // Keeps the key's objects named aFunction from now on; LastReply gives the last one.
    void Capture(const QString& aFunction);
    cJsonReply LastReply(const QString& aFunction) const { return iReplies.value(aFunction); }
    cFileExchange* Exchange() const;
    cKeyConfiguration* Configuration() const;
    cGlobalData* GlobalData() const { return iGlobalData.get(); }
    bool SendJson(const QByteArray& aRequest, quint32 aNoReply);

    void SetProgressFunction(ProgressFunction aProgress) { iProgress = std::move(aProgress); }
    QString Error() const { return iError; }
    eFailure Failure() const { return iFailure; }
    // "USB <port>" or "Wi-Fi <mac>"
    QString LinkText() const { return iLinkText; }

private:
    bool ConnectSerial(const QString& aPort);
    bool ListenWifi();
    bool WaitForWifiKey();
    bool ReadKey();
    // Runs the event loop until aDone, or until aProgressMark stays the same for the
    // time-out (a stalled exchange), or the link is lost.
    bool WaitFor(const std::function<bool()>& aDone, const std::function<QString()>& aProgressMark);
    bool WaitForDirectories(const QStringList& aKeyDirectories);
    void ReportProgress(bool aFinal);
    void Fail(eFailure aFailure, const QString& aError);

    Options iOptions;
    std::unique_ptr<cGlobalData> iGlobalData;   // the session's connection state
    std::unique_ptr<cKeySession> iSession;
    std::unique_ptr<cKeyServices> iServices;

    QSet<QString> iCaptured;                 // function names with a capture handler
    QHash<QString, cJsonReply> iReplies;     // the last object of each captured name
    QHash<QString, int> iReplyCount;
    QStringList iGotDirectories;             // "/" + directory, as reported
    bool iLinkLost = false;
    bool iIdentified = false;   // the key answered FE_DeviceSetting_Read
    QString iLinkText;
    QString iError;
    eFailure iFailure = eFailure::None;
    ProgressFunction iProgress;
    QStringList iProgressFolders;
    QElapsedTimer iProgressClock;
    qint64 iLastProgressMs = -1;
    QString iLastProgressLine;
};
