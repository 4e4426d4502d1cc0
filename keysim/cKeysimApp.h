#pragma once

#include "keysim/cKeysimOptions.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class cFaultInjector;
class cKeyPeer;
class cKeysimControl;
class cPtyTransport;

// The keysim program: the key peer with its USB transport on a pseudo-terminal, the
// fault injection, the unplug schedule and the control commands. It reports on standard
// output the lines "keysim: tty PATH" (a pseudo-terminal was opened) and
// "keysim: unplugged".
class cKeysimApp : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* TTY_LINE = "keysim: tty ";
    static constexpr const char* UNPLUGGED_LINE = "keysim: unplugged";

    explicit cKeysimApp(const cKeysimOptions& aOptions, QObject* aParent = nullptr);
    ~cKeysimApp() override;

    // Opens the pseudo-terminal and starts the control channel and the schedule.
    bool Start(QString* aError);

    // Runs one control command ("unplug [SECONDS]", "plug", "quit"); false when unknown.
    bool Execute(const QString& aLine);

    // Closes the pseudo-terminal and opens a new one aSeconds later.
    void Unplug(double aSeconds);
    // Opens the new pseudo-terminal now, when unplugged.
    void Plug();

    cKeyPeer& Peer() { return *iPeer; }

private slots:
    void slot_TmrUnplug();
    void slot_TmrReplug();

private:
    static void PrintLine(const QString& aLine);

    cKeysimOptions iOptions;
    std::unique_ptr<cFaultInjector> iFaults;
    cKeyPeer* iPeer;
    cPtyTransport* iUsb;
    cKeysimControl* iControl;
    QTimer iUnplugTimer;   // the scheduled unplug
    QTimer iReplugTimer;   // end of the current unplug
};
