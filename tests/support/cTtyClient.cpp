#include "tests/support/cTtyClient.h"

#include "link/Packet.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

cTtyClient::cTtyClient()
{
    QObject::connect(&iCodec, &cSlipCodec::rx_data, [this](const RxDataBuffer& aBuffer) {
        iPackets.append(QByteArray(reinterpret_cast<const char*>(aBuffer.data.data()), aBuffer.length - 1));
    });
}

cTtyClient::~cTtyClient()
{
    Close();
}

bool cTtyClient::Open(const QString& aPath)
{
    Close();
    iFd = ::open(QFile::encodeName(aPath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    iHungUp = false;
    return iFd >= 0;
}

void cTtyClient::Close()
{
    if (iFd >= 0)
        ::close(iFd);
    iFd = -1;
}

QByteArray cTtyClient::JsonFrame(const QByteArray& aText)
{
    return cSlipCodec::EncodeFrame(Packet::TYPE_JSON, Packet::SECOND_BYTE_JSON, aText + '\0');
}

bool cTtyClient::Write(const QByteArray& aBytes)
{
    return ::write(iFd, aBytes.constData(), size_t(aBytes.size())) == aBytes.size();
}

bool cTtyClient::WriteAll(const QByteArray& aBytes, int aTimeoutMs)
{
    const QDeadlineTimer deadline(aTimeoutMs);
    int written = 0;
    while (written < aBytes.size()) {
        const ssize_t n = ::write(iFd, aBytes.constData() + written, size_t(aBytes.size() - written));
        if (n > 0) {
            written += int(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        pollfd fd{iFd, POLLOUT, 0};
        if (deadline.hasExpired() || ::poll(&fd, 1, int(qMax<qint64>(1, deadline.remainingTime()))) < 0)
            return false;
    }
    return true;
}

bool cTtyClient::SendJson(const QByteArray& aText)
{
    return Write(JsonFrame(aText));
}

bool cTtyClient::SendPacket(const QByteArray& aPacket)
{
    if (aPacket.size() < Packet::HEADER_SIZE)
        return false;
    return WriteAll(cSlipCodec::EncodeFrame(quint8(aPacket[0]), quint8(aPacket[1]), aPacket.mid(Packet::HEADER_SIZE)));
}

QList<QByteArray> cTtyClient::Receive(int aTimeoutMs, int aEnough)
{
    iPackets.clear();
    const QDeadlineTimer deadline(aTimeoutMs);
    while (!iHungUp && (aEnough < 0 || iPackets.size() < aEnough)) {
        pollfd fd{iFd, POLLIN, 0};
        const int ready = ::poll(&fd, 1, int(deadline.remainingTime()));
        if (ready <= 0)
            break;
        ReadAvailable();
    }
    return iPackets;
}

bool cTtyClient::WaitForHangup(int aTimeoutMs)
{
    const QDeadlineTimer deadline(aTimeoutMs);
    while (!iHungUp) {
        pollfd fd{iFd, POLLIN, 0};
        if (::poll(&fd, 1, int(deadline.remainingTime())) <= 0)
            return false;
        ReadAvailable();
    }
    return true;
}

void cTtyClient::ReadAvailable()
{
    char buffer[4096];
    const ssize_t n = ::read(iFd, buffer, sizeof(buffer));
    if (n > 0) {
        iBytesRead += n;
        iCodec.ReceiveBytesSLIP(QByteArray(buffer, int(n)), QStringLiteral("USB"), QHostAddress(), 0);
    } else if (n == 0 || errno == EIO) {
        iHungUp = true;
    }
}
