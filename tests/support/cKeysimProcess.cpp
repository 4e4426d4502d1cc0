/*
 * Runs keysim as a child process for one test and learns its state from its standard output.
 * Launch sets sanitizer log paths into the iReports folder and starts keysim. It then reads lines
 * through WaitForLine, which passes every complete line to Note, so the tty path, root and Wi-Fi
 * socket are recorded even from lines it skips. Stop, WaitForExit, the destructor and the next
 * Launch all go through Check. Check asks Faults once per run and turns any fault into a failure
 * of the current test. If no test function is running, it ends the program instead.
 */
#include "tests/support/cKeysimProcess.h"

#include "keysim/cKeysimApp.h"
#include "tests/support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {
// The sanitizers' options variables; each gets a log_path into the scratch folder, so that
// a report is a file (log_path.PID) the test can find.
const char* const SANITIZER_OPTIONS[] = {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"};
// Sanitizers write to log_path plus a dot and the process id, so Faults finds the reports by this
// prefix.
const char* const REPORT_PREFIX = "keysim";
} // namespace

cKeysimProcess::~cKeysimProcess()
{
    // Stopping here means a test that never calls Stop still has keysim's faults judged.
    Stop();
}

bool cKeysimProcess::Launch(const QStringList& aArguments, int aTimeoutMs)
{
    // A previous run that ended unchecked is judged before the flags below are reset for the new
    // one.
    Check();
    iStarted = iStatusTaken = iKilled = iChecked = false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString logPath = QStringLiteral("log_path=") + iReports.path() + QLatin1Char('/') + QLatin1String(REPORT_PREFIX);
    for (const char* name : SANITIZER_OPTIONS) {
        const QString options = environment.value(QLatin1String(name));
        // Sanitizer options are colon-separated, so existing options are kept: "detect_leaks=1"
        // becomes "detect_leaks=1:log_path=<reports>/keysim".
        environment.insert(QLatin1String(name), options.isEmpty() ? logPath : options + QLatin1Char(':') + logPath);
    }
    iProcess.setProcessEnvironment(environment);
    iProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that ends without stopping keysim (a crash, a time-out) takes it along.
    iProcess.start(TestSupport::KeysimPath(), QStringList{QStringLiteral("--end-with-parent")} + aArguments);
    if (!iProcess.waitForStarted(aTimeoutMs))
        return false;
    iStarted = true;
    // Lines before the ready line, such as the tty line, have already gone through Note by the
    // time this returns, which is what Start relies on.
    return WaitForLine(QLatin1String(cKeysimApp::READY_LINE), aTimeoutMs);
}

QString cKeysimProcess::Faults() const
{
    if (!iStarted || iProcess.state() != QProcess::NotRunning)
        return QString();
    QStringList faults;
    // A kill is reported before a crash or exit code. When WaitForExit gave the status to the
    // test, only sanitizer reports are faults.
    if (iKilled)
        faults << QStringLiteral("keysim did not quit when asked and was killed");
    else if (iProcess.exitStatus() == QProcess::CrashExit && !iStatusTaken)
        faults << QStringLiteral("keysim crashed");
    else if (iProcess.exitCode() != 0 && !iStatusTaken)
        faults << QStringLiteral("keysim ended with status %1").arg(iProcess.exitCode());
    const QDir reports(iReports.path());
    for (const QString& name : reports.entryList({QLatin1String(REPORT_PREFIX) + QStringLiteral("*")}, QDir::Files)) {
        QFile report(reports.filePath(name));
        // Empty report files are skipped; they are no report.
        if (report.open(QIODevice::ReadOnly) && report.size() > 0)
            faults << QStringLiteral("sanitizer report of keysim (%1):\n%2").arg(name, QString::fromUtf8(report.readAll()));
    }
    return faults.join(QLatin1Char('\n'));
}

void cKeysimProcess::Check()
{
    // iChecked limits the check to once per run, and a run that is still going is not judged.
    if (iChecked || !iStarted || iProcess.state() != QProcess::NotRunning)
        return;
    iChecked = true;
    const QString faults = Faults();
    if (faults.isEmpty())
        return;
    if (QTest::currentTestFunction()) {
        QTest::qFail(qPrintable(faults), __FILE__, __LINE__);
    } else {
        // Without a running test function, for example from a destructor at program end, a failure
        // cannot be recorded, so the report is printed and the program ends at once without
        // running further destructors.
        std::fprintf(stderr, "FAIL!  %s\n", qPrintable(faults));
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
}

QString cKeysimProcess::Start(const QStringList& aArguments, int aTimeoutMs)
{
    // iTtyPath is empty when no tty line came before the ready line.
    return Launch(aArguments, aTimeoutMs) ? iTtyPath : QString();
}

QString cKeysimProcess::WaitForTty(int aTimeoutMs)
{
    QString path;
    if (!WaitForLine(QLatin1String(cKeysimApp::TTY_LINE), aTimeoutMs, &path))
        return QString();
    return path;
}

void cKeysimProcess::Note(const QString& aLine)
{
    if (aLine.startsWith(QLatin1String(cKeysimApp::TTY_LINE))) {
        // A later tty line, as after a re-plug, replaces the path.
        iTtyPath = aLine.mid(int(qstrlen(cKeysimApp::TTY_LINE)));
    } else if (aLine.startsWith(QLatin1String(cKeysimApp::ROOT_LINE))) {
        iRoot = aLine.mid(int(qstrlen(cKeysimApp::ROOT_LINE)));
    } else if (aLine.startsWith(QLatin1String(cKeysimApp::WIFI_LINE))) {
        // "ADDRESS:LOCALPORT REMOTEPORT MAC"
        const QStringList words = aLine.mid(int(qstrlen(cKeysimApp::WIFI_LINE))).split(QLatin1Char(' '));
        const int colon = words.value(0).lastIndexOf(QLatin1Char(':'));
        iWifiAddress = words.value(0).left(colon);
        iLocalPort = quint16(words.value(0).mid(colon + 1).toUInt());
        iRemotePort = quint16(words.value(1).toUInt());
        iMac = words.value(2);
    }
}

bool cKeysimProcess::WaitForUnplugged(int aTimeoutMs)
{
    return WaitForLine(QLatin1String(cKeysimApp::UNPLUGGED_LINE), aTimeoutMs);
}

bool cKeysimProcess::Command(const QString& aLine)
{
    if (iProcess.state() != QProcess::Running)
        return false;
    const QByteArray line = aLine.toUtf8() + '\n';
    // The line counts as sent only if it was queued whole and written within 5 s.
    return iProcess.write(line) == line.size() && iProcess.waitForBytesWritten(5000);
}

bool cKeysimProcess::Sync(int aTimeoutMs)
{
    // keysim runs commands in order, so its calibration line means every earlier command is done.
    return Command(QStringLiteral("calibration")) && WaitForLine(QStringLiteral("keysim: calibration "), aTimeoutMs);
}

bool cKeysimProcess::Signal(int aSignal)
{
    const qint64 pid = iProcess.processId();
    // Only a running child is signalled, so the pid is still its own.
    return iProcess.state() == QProcess::Running && pid > 0 && ::kill(pid_t(pid), aSignal) == 0;
}

int cKeysimProcess::Stop(int aTimeoutMs)
{
    if (iProcess.state() != QProcess::NotRunning) {
        // First asks politely; if keysim has not ended in time, sends terminate and then kill,
        // each with the same time-out. iKilled is set as soon as quit fails.
        Command(QStringLiteral("quit"));
        if (!iProcess.waitForFinished(aTimeoutMs)) {
            iKilled = true;
            iProcess.terminate();
            if (!iProcess.waitForFinished(aTimeoutMs)) {
                iProcess.kill();
                iProcess.waitForFinished(aTimeoutMs);
            }
        }
    }
    Check();
    // -1 covers a kill, a crash and a failed start; otherwise keysim's own exit code.
    return iKilled || iProcess.exitStatus() != QProcess::NormalExit || iProcess.error() == QProcess::FailedToStart
               ? -1
               : iProcess.exitCode();
}

int cKeysimProcess::WaitForExit(int aTimeoutMs)
{
    if (iProcess.state() != QProcess::NotRunning && !iProcess.waitForFinished(aTimeoutMs))
        return -1;
    // Set before Check, so the exit code and a crash are left for the test to judge and only
    // sanitizer reports remain faults. After a time-out this flag stays unset.
    iStatusTaken = true;
    Check();
    return iProcess.exitStatus() == QProcess::NormalExit && iProcess.error() != QProcess::FailedToStart
               ? iProcess.exitCode()
               : -1;
}

bool cKeysimProcess::WaitForLine(const QString& aPrefix, int aTimeoutMs, QString* aRest)
{
    const QDeadlineTimer deadline(aTimeoutMs);
    for (;;) {
        // A partial last line stays in iOutput and is completed by later reads, even in a later
        // call.
        iOutput += iProcess.readAllStandardOutput();
        int end;
        while ((end = iOutput.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(iOutput.left(end));
            // Skipped lines are consumed: a later wait for the same prefix will not see them.
            iOutput.remove(0, end + 1);
            Note(line);
            if (line.startsWith(aPrefix)) {
                if (aRest)
                    *aRest = line.mid(aPrefix.size());
                return true;
            }
        }
        // Lines printed before keysim ended are still scanned before it gives up.
        if (deadline.hasExpired() || iProcess.state() != QProcess::Running)
            return false;
        iProcess.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}
