/*
 * Turns SIGTERM and SIGINT into a Qt signal through a socket pair. The handler writes the signal
 * number into one end, and a socket notifier on the other end wakes the GUI thread, which reads
 * the byte and emits quitRequested. The socket pair is a file-scope global, so a second instance
 * made while one lives sets nothing up. The destructor restores default handling before it closes
 * the sockets.
 */
#include "app/cQuitSignals.h"

#include <QDebug>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
#ifdef Q_OS_UNIX
const int QUIT_SIGNALS[] = {SIGTERM, SIGINT};
// The handler only writes the signal number into this socket; the GUI thread reads it.
int gSocket[2] = {-1, -1};

void OnQuitSignal(int aSignal)
{
    // Signal numbers fit in one byte. write may be called from a signal handler; Qt functions may
    // not.
    const unsigned char number = static_cast<unsigned char>(aSignal);
    const ssize_t written = ::write(gSocket[0], &number, 1);
    (void)written;   // a full socket already holds a request
}
#endif
} // namespace

cQuitSignals::cQuitSignals(QObject* aParent)
    : QObject(aParent)
{
#ifdef Q_OS_UNIX
    // With a socket pair already in place this returns early and leaves iNotifier null, so
    // IsActive() reports false.
    if (gSocket[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, gSocket) != 0)
        return;
    ::fcntl(gSocket[0], F_SETFL, ::fcntl(gSocket[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(gSocket[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(gSocket[1], F_SETFD, FD_CLOEXEC);
    iNotifier = new QSocketNotifier(gSocket[1], QSocketNotifier::Read, this);
    connect(iNotifier, &QSocketNotifier::activated, this, &cQuitSignals::slot_SignalArrived);

    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume rather than fail.
    action.sa_flags = SA_RESTART;
    for (int number : QUIT_SIGNALS)
        ::sigaction(number, &action, nullptr);
#endif
}

cQuitSignals::~cQuitSignals()
{
#ifdef Q_OS_UNIX
    // A null notifier means the constructor installed nothing, so there is nothing to undo.
    if (!iNotifier)
        return;
    // Handlers go back to the default before the sockets close, so a late signal never writes to a
    // closed descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : QUIT_SIGNALS)
        ::sigaction(number, &action, nullptr);
    delete iNotifier;
    iNotifier = nullptr;
    ::close(gSocket[0]);
    ::close(gSocket[1]);
    gSocket[0] = gSocket[1] = -1;
#endif
}

void cQuitSignals::slot_SignalArrived()
{
#ifdef Q_OS_UNIX
    unsigned char number = 0;
    // One byte is read per activation; bytes still waiting fire the notifier again.
    if (::read(gSocket[1], &number, 1) != 1)
        return;
    qDebug() << "Quit signal:" << number;
    emit quitRequested(number);
#endif
}
