#pragma once

#include "keysim/cKeysimOptions.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

class cFaultInjector;
class cHostileKey;
class cKeyFileSystem;
class cKeyPeer;
class cKeysimControl;
class cPtyTransport;
class cUdpTransport;

// The keysim program: the key peer with its file system, its USB transport on a
// pseudo-terminal and/or its Wi-Fi transport, the fault injection, the unplug schedule,
// reboots and the control commands. It reports on standard output the lines below, each
// flushed at once.
class cKeysimApp : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* ROOT_LINE = "keysim: root ";
    static constexpr const char* TTY_LINE = "keysim: tty ";
    static constexpr const char* UNPLUGGED_LINE = "keysim: unplugged";
    static constexpr const char* CUT_LINE = "keysim: cut ";
    static constexpr const char* WIFI_LINE = "keysim: wifi ";
    static constexpr const char* ANNOUNCING_LINE = "keysim: announcing";
    static constexpr const char* REGISTERED_LINE = "keysim: registered";
    static constexpr const char* READY_LINE = "keysim: ready";
    static constexpr const char* REBOOTING_LINE = "keysim: rebooting";
    static constexpr const char* TIGHTENED_LINE = "keysim: tightened ";
    static constexpr const char* HOSTILE_SENT_LINE = "keysim: hostile sent ";
    static constexpr const char* CALIBRATION_LINE = "keysim: calibration ";
    static constexpr const char* FAULTS_LINE = "keysim: faults ";   // + "dropped N damaged M"

    // A reboot: the answer leaves, the links go down, and come back this much later.
    static constexpr int REBOOT_MS = 2000;
    // Time the answer to FE_Reboot_Write gets to leave before the links go down.
    static constexpr int REBOOT_ANSWER_MS = 100;

    explicit cKeysimApp(const cKeysimOptions& aOptions, QObject* aParent = nullptr);
    ~cKeysimApp() override;

    // Makes the file system, opens the links and starts the control channel and the
    // schedule.
    bool Start(QString* aError);

    // Runs one control command (see keysim --help); false when it is unknown or malformed.
    bool Execute(const QString& aLine);

    // Closes the pseudo-terminal and opens a new one aSeconds later.
    void Unplug(double aSeconds);
    // Opens the new pseudo-terminal now, when unplugged.
    void Plug();
    // Restarts the key: the links go down after the answer has left and come back
    // REBOOT_MS later; with aResetToDefault the settings are back to their defaults.
    void Reboot(bool aResetToDefault);

    cKeyPeer& Peer() { return *iPeer; }

private slots:
    void slot_TmrUnplug();
    void slot_TmrReplug();
    void slot_TmrRebootDown();
    void slot_TmrRebootUp();

private:
    static void PrintLine(const QString& aLine);
    static void PrintError(const QString& aText);
    // The key's defaults with what the options set.
    void ResetState();
    bool StartWifi(QString* aError);
    bool SetStatus(const QStringList& aWords);
    bool Tighten(const QStringList& aWords);
    bool Hostile(const QString& aWord);
    bool SetLineFaults(const QStringList& aWords);

    cKeysimOptions iOptions;
    std::unique_ptr<cFaultInjector> iFaults;        // the serial line
    std::unique_ptr<cFaultInjector> iWifiFaults;    // the network
    std::unique_ptr<QTemporaryDir> iTemporaryRoot;
    std::unique_ptr<cKeyFileSystem> iFiles;
    cKeyPeer* iPeer;
    cPtyTransport* iUsb = nullptr;
    cUdpTransport* iWifi = nullptr;
    cKeysimControl* iControl;
    cHostileKey* iHostile;
    QTimer iUnplugTimer;   // the scheduled unplug
    QTimer iReplugTimer;   // end of the current unplug
    QTimer iRebootDownTimer;
    QTimer iRebootUpTimer;
    bool iRebooting = false;
    bool iResetOnReboot = false;
};
