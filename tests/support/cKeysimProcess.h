#pragma once
// Starts build/bin/keysim for a test, reads its report lines and drives its control
// channel. Standard error of keysim goes straight to the test's own (its log with
// --verbose), so keysim can never block on a full pipe.
//
// A keysim that ends badly fails the test that started it: when it is stopped (Stop, or
// the destructor) or ends, an exit status other than 0 (unless the test took the status
// itself from WaitForExit), a crash, a keysim that would not quit, or any report of a
// sanitizer (AddressSanitizer, LeakSanitizer, UndefinedBehaviorSanitizer,
// ThreadSanitizer; keysim writes them into a scratch folder, and they are printed here) is
// a failure of the running test function, or ends the test program with status 1 when no
// test function runs.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class cKeysimProcess
{
public:
    cKeysimProcess() = default;
    ~cKeysimProcess();
    cKeysimProcess(const cKeysimProcess&) = delete;
    cKeysimProcess& operator=(const cKeysimProcess&) = delete;

    // Starts keysim with aArguments and waits for its "keysim: ready" line; false when
    // keysim ended or said nothing in time.
    bool Launch(const QStringList& aArguments, int aTimeoutMs = 10000);
    // Launch for a keysim with a pseudo-terminal: the slave path, or empty on failure.
    QString Start(const QStringList& aArguments, int aTimeoutMs = 10000);

    // What the lines read so far said: the slave path of the last "keysim: tty" line,
    // the key's file system, and the Wi-Fi socket of the last "keysim: wifi" line.
    QString TtyPath() const { return iTtyPath; }
    QString Root() const { return iRoot; }
    QString WifiAddress() const { return iWifiAddress; }
    quint16 LocalPort() const { return iLocalPort; }
    quint16 RemotePort() const { return iRemotePort; }
    QString Mac() const { return iMac; }

    // Reads up to the next whole line of standard output that starts with aPrefix (other
    // lines are skipped) and gives the rest of it; false on time-out or when keysim ended.
    bool WaitForLine(const QString& aPrefix, int aTimeoutMs, QString* aRest = nullptr);
    // Waits for the next "keysim: tty" line (after a re-plug); empty on time-out.
    QString WaitForTty(int aTimeoutMs = 10000);
    // Waits for the next "keysim: unplugged" line.
    bool WaitForUnplugged(int aTimeoutMs = 10000);

    // Control commands on keysim's standard input.
    bool Command(const QString& aLine);
    bool Unplug(double aSeconds) { return Command(QStringLiteral("unplug %1").arg(aSeconds)); }
    // Waits until keysim has carried out every command sent before (it runs them in order
    // and answers "calibration" with a line); false on time-out.
    bool Sync(int aTimeoutMs = 5000);
    // Sends a signal (SIGUSR1: unplug; SIGTERM: quit).
    bool Signal(int aSignal);

    // Asks keysim to quit and waits; kills it when it does not end. Returns its exit code,
    // or -1 when it crashed, was killed or did not run. Checks how keysim ended (above).
    int Stop(int aTimeoutMs = 5000);
    // Waits for keysim to end on its own (bad options, failed start); its exit code or -1.
    // The test judges that code; sanitizer reports are still checked.
    int WaitForExit(int aTimeoutMs = 5000);
    // What was wrong with how keysim ended (empty when nothing was, or it runs still).
    QString Faults() const;

    QProcess& Process() { return iProcess; }

private:
    // Takes note of what a line says.
    void Note(const QString& aLine);
    // Once keysim has ended: fails the test on Faults().
    void Check();

    QProcess iProcess;
    QTemporaryDir iReports;     // the sanitizers' reports of keysim, one file per process
    bool iStarted = false;
    bool iStatusTaken = false;  // WaitForExit gave the exit status to the test
    bool iKilled = false;       // keysim did not quit when asked
    bool iChecked = false;
    QByteArray iOutput;    // standard output not yet split into lines
    QString iTtyPath;
    QString iRoot;
    QString iWifiAddress;
    quint16 iLocalPort = 0;
    quint16 iRemotePort = 0;
    QString iMac;
};
