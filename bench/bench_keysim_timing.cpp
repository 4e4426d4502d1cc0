// The pace of keysim's links, which the tests check only from below (no faster than they
// should be) since a busy machine only makes them slower:
//
// 1. a paced pseudo-terminal (--baud 115200): the time a 16 KiB file takes to read,
//    against the time its frames need on the wire at 10 bits a byte. Goal: ratio <= 1.15.
// 2. the same line: the answer to a request behind 11520 bytes of noise (one second of
//    wire). Goal: 0.9 to 1.2 s.
// 3. Wi-Fi: the gaps between a key's announcements while no PC answers. Goal: every gap
//    0.9 to 1.2 s.
//
// Run: build/bench/bench_keysim_timing (binds only ports the system chooses on 127.0.0.x).

#include "link/cSlipCodec.h"
#include "tests/support/TestSupport.h"
#include "tests/support/cKeyFileClient.h"
#include "tests/support/cKeysimProcess.h"
#include "tests/support/cTtyClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QVector>

#include <algorithm>
#include <cstdio>

namespace {

const int BAUD = 115200;
const int BITS_PER_BYTE = 10;   // 8N1
const int FILE_SIZE = 16384;
const int NOISE_BYTES = BAUD / BITS_PER_BYTE;   // one second of wire
const int ANNOUNCEMENTS = 8;
const char* const KEY_ADDRESS = "127.0.0.61";

bool PacedLine()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("key"));
    cKeysimProcess keysim;
    if (keysim.Start({QStringLiteral("--root"), root, QStringLiteral("--records"), QStringLiteral("0"),
                      QStringLiteral("--baud"), QString::number(BAUD)})
            .isEmpty())
        return false;
    cTtyClient tty;
    QFile big(root + QStringLiteral("/log/big.bin"));
    if (!tty.Open(keysim.TtyPath()) || !big.open(QIODevice::WriteOnly)
        || big.write(QByteArray(FILE_SIZE, '\x5a')) != FILE_SIZE)
        return false;
    big.close();
    cKeyFileClient files([&tty](const QByteArray& aPacket) { return tty.SendPacket(aPacket); },
                         [&tty](int aTimeoutMs) { return tty.Receive(aTimeoutMs, 1); });
    QElapsedTimer elapsed;
    elapsed.start();
    QByteArray read;
    if (!files.Read(QStringLiteral("/log/big.bin"), &read) || read.size() != FILE_SIZE)
        return false;
    const double seconds = elapsed.nsecsElapsed() / 1e9;
    const double wire = double(tty.BytesRead()) * BITS_PER_BYTE / BAUD;
    std::printf("paced line, %d baud: %d bytes read in %.3f s, the wire needs %.3f s: ratio %.2f (goal <= 1.15)\n",
                BAUD, FILE_SIZE, seconds, wire, seconds / wire);

    const QByteArray noise = QByteArray(NOISE_BYTES, 'x') + char(cSlipCodec::END);
    elapsed.restart();
    if (!tty.WriteAll(noise + cTtyClient::JsonFrame("{\"function_name\":\"FE_KeyName_Read\"}"))
        || tty.Receive(TestSupport::HANG_GUARD_MS, 1).size() != 1)
        return false;
    std::printf("paced line: answer behind %d bytes of noise after %.3f s (goal 0.9 to 1.2 s)\n", NOISE_BYTES,
                elapsed.nsecsElapsed() / 1e9);
    return keysim.Stop() == 0;
}

bool Announcements()
{
    QUdpSocket pc;
    QUdpSocket probe;
    if (!pc.bind(QHostAddress(QHostAddress::LocalHost), 0) || !probe.bind(QHostAddress(QHostAddress::LocalHost), 0))
        return false;
    const quint16 remotePort = probe.localPort();
    probe.close();
    cKeysimProcess keysim;
    if (!keysim.Launch({QStringLiteral("--wifi"), QStringLiteral("--address"), QLatin1String(KEY_ADDRESS),
                        QStringLiteral("--pc-port"), QString::number(pc.localPort()), QStringLiteral("--remote-port"),
                        QString::number(remotePort)}))
        return false;
    QElapsedTimer clock;
    clock.start();
    QVector<qint64> at;
    while (at.size() < ANNOUNCEMENTS && pc.waitForReadyRead(TestSupport::HANG_GUARD_MS)) {
        while (pc.hasPendingDatagrams()) {
            pc.receiveDatagram();
            at.append(clock.elapsed());
        }
    }
    if (at.size() < ANNOUNCEMENTS)
        return false;
    QVector<qint64> gaps;
    for (int i = 2; i < at.size(); ++i)   // the first gap may include the start
        gaps.append(at[i] - at[i - 1]);
    std::sort(gaps.begin(), gaps.end());
    std::printf("Wi-Fi announcements: %d gaps, shortest %lld ms, median %lld ms, longest %lld ms (goal 900 to 1200 ms)\n",
                int(gaps.size()), static_cast<long long>(gaps.first()), static_cast<long long>(gaps[gaps.size() / 2]),
                static_cast<long long>(gaps.last()));
    return keysim.Stop() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!QFile::exists(TestSupport::KeysimPath())) {
        std::fprintf(stderr, "bench_keysim_timing: keysim is not built\n");
        return 1;
    }
    const bool line = PacedLine();
    if (!line)
        std::fprintf(stderr, "bench_keysim_timing: the paced line failed\n");
    const bool wifi = Announcements();
    if (!wifi)
        std::fprintf(stderr, "bench_keysim_timing: the announcements failed\n");
    return line && wifi ? 0 : 1;
}
