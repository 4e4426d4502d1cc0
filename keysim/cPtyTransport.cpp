#include "keysim/cPtyTransport.h"

#include "keysim/cFaultInjector.h"
#include "link/cSlipCodec.h"

#include <QDebug>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

const char* const LINK_NAME = "USB";

QString SystemError(const QString& aWhat)
{
    return aWhat + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// The bytes of a symlink's target, or empty when aPath is not a readable symlink.
QByteArray LinkTarget(const QByteArray& aPath)
{
    char target[4096];
    const ssize_t n = ::readlink(aPath.constData(), target, sizeof(target));
    return n > 0 ? QByteArray(target, int(n)) : QByteArray();
}

// The terminal's speed setting for a baud rate (only what the PC's port reports; the
// pacing itself is keysim's). Rates without a setting show as 115200.
speed_t TerminalSpeed(int aBaud)
{
    switch (aBaud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return B115200;
    }
}

} // namespace

cPtyTransport::cPtyTransport(cFaultInjector* aFaults, QObject* aParent)
    : cKeyTransport(aParent)
    , iFaults(aFaults)
{
    iClientTimer.setInterval(CLIENT_POLL_MS);
    connect(&iClientTimer, &QTimer::timeout, this, &cPtyTransport::slot_TmrWaitForClient);
    iPaceTimer.setTimerType(Qt::PreciseTimer);
    iPaceTimer.setInterval(PACE_TICK_MS);
    connect(&iPaceTimer, &QTimer::timeout, this, &cPtyTransport::slot_TmrPace);
    iClock.start();
}

void cPtyTransport::SetBaud(int aBaud)
{
    iBaud = qMax(0, aBaud);
    iByteNs = iBaud > 0 ? qint64(BITS_PER_BYTE) * 1000000000 / iBaud : 0;
}

int cPtyTransport::DrainMs() const
{
    if (iBaud == 0)
        return 0;
    const qint64 busy = qMax<qint64>(0, iTxLineFreeNs - iClock.nsecsElapsed()) + iTxPending.size() * iByteNs;
    return int((busy + 999999) / 1000000);
}

cPtyTransport::~cPtyTransport()
{
    Close();
}

QString cPtyTransport::Name() const
{
    return QString::fromLatin1(LINK_NAME);
}

bool cPtyTransport::Open(QString* aError)
{
    if (IsOpen())
        return true;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) {
        *aError = SystemError(tr("cannot open a pseudo-terminal"));
        return false;
    }
    char slaveName[256];
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, slaveName, sizeof(slaveName)) != 0) {
        *aError = SystemError(tr("cannot prepare the pseudo-terminal"));
        ::close(master);
        return false;
    }
    // Raw mode on the slave, so that no byte is translated, echoed or taken for a signal.
    // The setting belongs to the terminal and stays when this descriptor is closed.
    const int slave = ::open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    if (slave < 0 || ::tcgetattr(slave, &settings) != 0) {
        *aError = SystemError(tr("cannot open %1").arg(QString::fromLocal8Bit(slaveName)));
        if (slave >= 0)
            ::close(slave);
        ::close(master);
        return false;
    }
    ::cfmakeraw(&settings);
    const speed_t speed = TerminalSpeed(iBaud);
    ::cfsetispeed(&settings, speed);
    ::cfsetospeed(&settings, speed);
    const bool raw = ::tcsetattr(slave, TCSANOW, &settings) == 0;
    ::close(slave);
    if (!raw || ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK) != 0) {
        *aError = SystemError(tr("cannot set up the pseudo-terminal"));
        ::close(master);
        return false;
    }
    const QString slavePath = QString::fromLocal8Bit(slaveName);
    if (!iLinkPath.isEmpty() && !PointLinkAt(slavePath, aError)) {
        ::close(master);
        return false;
    }

    iMaster = master;
    iSlavePath = slavePath;
    iTxPending.clear();
    // A fresh decoder: half a frame from before the unplug must not run into the next one.
    if (iCodec)
        iCodec->deleteLater();
    iCodec = new cSlipCodec(this);
    iCodec->SetByteSink([this](quint8 aByte, bool, quint32) { iFrame.append(char(aByte)); });
    connect(iCodec, &cSlipCodec::rx_data, this, [this](const RxDataBuffer& aBuffer) {
        // The packet without its CRC byte; a frame of only a CRC byte carries no packet.
        const int length = aBuffer.length - Packet::CRC_SIZE;
        if (length < Packet::HEADER_SIZE)
            return;
        if (iFaults && iFaults->DropFrame(cFaultInjector::Receive)) {
            qDebug() << "keysim: frame dropped (receive)";
            return;
        }
        emit packetReceived(QByteArray(reinterpret_cast<const char*>(aBuffer.data.data()), length));
    });
    iReadNotifier = new QSocketNotifier(iMaster, QSocketNotifier::Read, this);
    connect(iReadNotifier, &QSocketNotifier::activated, this, &cPtyTransport::slot_MasterReadable);
    iWriteNotifier = new QSocketNotifier(iMaster, QSocketNotifier::Write, this);
    iWriteNotifier->setEnabled(false);
    connect(iWriteNotifier, &QSocketNotifier::activated, this, &cPtyTransport::slot_MasterWritable);
    // Nobody holds the slave yet.
    WaitForClient();
    qDebug().noquote() << "keysim: opened" << iSlavePath;
    emit opened(iSlavePath);
    return true;
}

void cPtyTransport::Close()
{
    if (!IsOpen())
        return;
    iClientTimer.stop();
    // Close may run from a packet handler inside the read notifier's slot: disable and
    // delete later, and let no more packets out of the old decoder.
    for (QSocketNotifier* notifier : {iReadNotifier, iWriteNotifier}) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    iReadNotifier = nullptr;
    iWriteNotifier = nullptr;
    iCodec->disconnect(this);
    // The PC's open port hangs up and the slave device goes away.
    ::close(iMaster);
    iMaster = -1;
    RemoveLink();
    qDebug().noquote() << "keysim: closed" << iSlavePath;
    iSlavePath.clear();
    iTxPending.clear();
    iRxPending.clear();
    iPaceTimer.stop();
    emit closed();
}

void cPtyTransport::SendPacket(const QByteArray& aPacket)
{
    if (!IsOpen()) {
        qDebug() << "keysim: unplugged, frame dropped";
        return;
    }
    if (aPacket.size() < Packet::HEADER_SIZE)
        return;
    iFrame.clear();
    iCodec->SendPacketSLIP(quint8(aPacket[0]), quint8(aPacket[1]),
                           reinterpret_cast<const quint8*>(aPacket.constData()) + Packet::HEADER_SIZE,
                           aPacket.size() - Packet::HEADER_SIZE, 0);
    if (iFaults && iFaults->DropFrame(cFaultInjector::Send)) {
        qDebug() << "keysim: frame dropped (send)";
        return;
    }
    if (!ClientConnected()) {
        qDebug() << "keysim: port not open on the PC, frame dropped";
        return;
    }
    if (iFaults)
        iFaults->Corrupt(cFaultInjector::Send, iFrame);
    if (iTxPending.size() + iFrame.size() > TX_PENDING_LIMIT) {
        qDebug() << "keysim: PC does not read its port, frame dropped";
        return;
    }
    // A line that has been idle starts sending now.
    if (iTxPending.isEmpty())
        iTxLineFreeNs = qMax(iTxLineFreeNs, iClock.nsecsElapsed());
    iTxPending += iFrame;
    FlushPending();
}

void cPtyTransport::SendRaw(const QByteArray& aBytes)
{
    if (!IsOpen() || !ClientConnected() || aBytes.isEmpty())
        return;
    if (iTxPending.size() + aBytes.size() > RAW_PENDING_LIMIT) {
        qDebug() << "keysim: PC does not read its port, raw bytes dropped";
        return;
    }
    if (iTxPending.isEmpty())
        iTxLineFreeNs = qMax(iTxLineFreeNs, iClock.nsecsElapsed());
    iTxPending += aBytes;
    FlushPending();
}

void cPtyTransport::slot_MasterReadable()
{
    char buffer[4096];
    while (IsOpen()) {
        const ssize_t n = ::read(iMaster, buffer, sizeof(buffer));
        if (n > 0) {
            QByteArray bytes(buffer, int(n));
            if (iFaults)
                iFaults->Corrupt(cFaultInjector::Receive, bytes);
            if (iBaud > 0) {
                if (iRxPending.isEmpty())
                    iRxLineFreeNs = qMax(iRxLineFreeNs, iClock.nsecsElapsed());
                iRxPending += bytes;
                if (!iPaceTimer.isActive())
                    iPaceTimer.start();
                continue;
            }
            iCodec->ReceiveBytesSLIP(bytes, Name(), QHostAddress(), 0);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // EIO: the last program holding the slave closed it. The master would report
        // this on every poll, so wait for the next reader with the timer instead.
        WaitForClient();
        return;
    }
}

void cPtyTransport::slot_MasterWritable()
{
    if (iBaud == 0)
        FlushPending();
}

void cPtyTransport::slot_TmrWaitForClient()
{
    if (!IsOpen() || !ClientConnected())
        return;
    iClientTimer.stop();
    qDebug() << "keysim: port opened on the PC";
    iReadNotifier->setEnabled(true);
    slot_MasterReadable();
}

bool cPtyTransport::ClientConnected() const
{
    if (!IsOpen())
        return false;
    pollfd fd{iMaster, POLLIN, 0};
    if (::poll(&fd, 1, 0) < 0)
        return false;
    return (fd.revents & POLLHUP) == 0;
}

void cPtyTransport::WaitForClient()
{
    iReadNotifier->setEnabled(false);
    iWriteNotifier->setEnabled(false);
    if (!iTxPending.isEmpty())
        qDebug() << "keysim: port closed on the PC," << iTxPending.size() << "bytes dropped";
    iTxPending.clear();
    iClientTimer.start();
}

void cPtyTransport::FlushPending()
{
    if (iBaud > 0) {
        ServeTx(iClock.nsecsElapsed());
        if (!iTxPending.isEmpty() && !iPaceTimer.isActive())
            iPaceTimer.start();
        return;
    }
    WriteToMaster(iTxPending.size());
    if (iWriteNotifier)
        iWriteNotifier->setEnabled(IsOpen() && !iTxPending.isEmpty());
}

int cPtyTransport::WriteToMaster(int aCount)
{
    int written = 0;
    while (IsOpen() && written < aCount && !iTxPending.isEmpty()) {
        const ssize_t n = ::write(iMaster, iTxPending.constData(), size_t(qMin(aCount - written, int(iTxPending.size()))));
        if (n > 0) {
            iTxPending.remove(0, int(n));
            written += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        qDebug() << "keysim: write failed," << iTxPending.size() << "bytes dropped";
        iTxPending.clear();
    }
    return written;
}

void cPtyTransport::ServeTx(qint64 aNow)
{
    if (iTxPending.isEmpty() || aNow < iTxLineFreeNs + iByteNs)
        return;
    // The bytes whose last bit has crossed the line by now.
    const qint64 due = (aNow - iTxLineFreeNs) / iByteNs;
    const int written = WriteToMaster(int(qMin<qint64>(due, iTxPending.size())));
    iTxLineFreeNs += written * iByteNs;
    // A PC that does not read holds the line; it does not save up time for a burst.
    if (written == 0)
        iTxLineFreeNs = qMax(iTxLineFreeNs, aNow - iByteNs);
}

void cPtyTransport::ServeRx(qint64 aNow)
{
    if (iRxPending.isEmpty() || aNow < iRxLineFreeNs + iByteNs)
        return;
    const int arrived = int(qMin<qint64>((aNow - iRxLineFreeNs) / iByteNs, iRxPending.size()));
    const QByteArray bytes = iRxPending.left(arrived);
    iRxPending.remove(0, arrived);
    iRxLineFreeNs += arrived * iByteNs;
    iCodec->ReceiveBytesSLIP(bytes, Name(), QHostAddress(), 0);
}

void cPtyTransport::slot_TmrPace()
{
    const qint64 now = iClock.nsecsElapsed();
    ServeRx(now);
    ServeTx(now);
    if (!IsOpen() || (iTxPending.isEmpty() && iRxPending.isEmpty()))
        iPaceTimer.stop();
}

bool cPtyTransport::PointLinkAt(const QString& aTarget, QString* aError)
{
    const QByteArray link = QFile::encodeName(iLinkPath);
    struct stat status{};
    // Never replace a file or folder that is not a symlink: it may be somebody's data.
    if (::lstat(link.constData(), &status) == 0 && !S_ISLNK(status.st_mode)) {
        *aError = tr("%1 exists and is not a symbolic link; it is left alone").arg(iLinkPath);
        return false;
    }
    // Made under a temporary name and renamed over the old link, so that the link path
    // never points nowhere while a reader looks it up.
    const QByteArray temporary = link + ".keysim-" + QByteArray::number(qint64(::getpid()));
    ::unlink(temporary.constData());
    if (::symlink(QFile::encodeName(aTarget).constData(), temporary.constData()) != 0) {
        *aError = SystemError(tr("cannot create the link %1").arg(iLinkPath));
        return false;
    }
    if (::rename(temporary.constData(), link.constData()) != 0) {
        *aError = SystemError(tr("cannot replace the link %1").arg(iLinkPath));
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

void cPtyTransport::RemoveLink()
{
    if (iLinkPath.isEmpty())
        return;
    // Only our own link: another keysim may have taken the path meanwhile.
    const QByteArray link = QFile::encodeName(iLinkPath);
    if (LinkTarget(link) == QFile::encodeName(iSlavePath))
        ::unlink(link.constData());
}
