#include "keysim/cKeysimControl.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Written by the signal handler, read on the event loop.
int gSignalPipe[2] = {-1, -1};

const int HANDLED_SIGNALS[] = {SIGUSR1, SIGTERM, SIGINT, SIGHUP};

void OnSignal(int aSignal)
{
    const int savedErrno = errno;
    const char number = char(aSignal);
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &number, 1);
    errno = savedErrno;
}

} // namespace

cKeysimControl::cKeysimControl(QObject* aParent)
    : QObject(aParent)
{
}

cKeysimControl::~cKeysimControl()
{
    if (gSignalPipe[0] < 0)
        return;
    for (int signalNumber : HANDLED_SIGNALS)
        std::signal(signalNumber, SIG_DFL);
    ::close(gSignalPipe[0]);
    ::close(gSignalPipe[1]);
    gSignalPipe[0] = gSignalPipe[1] = -1;
}

bool cKeysimControl::Start(QString* aError)
{
    if (gSignalPipe[0] >= 0 || ::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        *aError = QStringLiteral("cannot set up the signal handling");
        return false;
    }
    struct sigaction action{};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : HANDLED_SIGNALS)
        ::sigaction(signalNumber, &action, nullptr);
    // A test runner that goes away while we print must not kill us half way.
    std::signal(SIGPIPE, SIG_IGN);
    iSignalNotifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, this);
    connect(iSignalNotifier, &QSocketNotifier::activated, this, &cKeysimControl::slot_SignalArrived);

    // Standard input stays blocking (it may be a terminal shared with a shell); the
    // notifier says when one read will not block.
    if (::fcntl(STDIN_FILENO, F_GETFD) != -1) {
        iInputNotifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(iInputNotifier, &QSocketNotifier::activated, this, &cKeysimControl::slot_InputReadable);
    }
    return true;
}

void cKeysimControl::slot_SignalArrived()
{
    char number = 0;
    while (::read(gSignalPipe[0], &number, 1) == 1)
        emit commandReceived(number == SIGUSR1 ? QStringLiteral("unplug") : QStringLiteral("quit"));
}

void cKeysimControl::slot_InputReadable()
{
    char buffer[1024];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR)
        return;
    if (n <= 0) {
        // End of input: keysim keeps running on its signals alone.
        iInputNotifier->setEnabled(false);
        if (!iInput.trimmed().isEmpty())
            emit commandReceived(QString::fromUtf8(iInput).trimmed());
        iInput.clear();
        return;
    }
    iInput.append(buffer, int(n));
    int end;
    while ((end = iInput.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(iInput.left(end)).trimmed();
        iInput.remove(0, end + 1);
        if (!line.isEmpty())
            emit commandReceived(line);
    }
}
