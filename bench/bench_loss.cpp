// What a lost frame costs: keyctl pulls keysim's records (300 by default, about 1 MB) over
// Wi-Fi (UDP loopback) and over the unpaced pseudo-terminal, with 0, 2, 5 and 20 % of the
// frames lost in both directions, and prints for each run the time of the pull, the
// frames keysim dropped and the seconds lost per dropped frame:
//
//     (time - time on the clean line) / dropped frames
//
// Goals: at most 0.25 s per dropped frame at 2 % and 5 % on both links; the 20 % runs
// complete. Every pull is checked byte for byte against the key's folders.
//
// keysim and keyctl are the built ones (build/bin); Wi-Fi runs take free UDP ports on
// 127.0.0.1, so nothing else needs to be stopped. Run:
//     build/bench/bench_loss [--records N] [--seed N] [--only wifi|serial] [--loss P,P,...]

#include "tests/support/TestSupport.h"
#include "tests/support/cKeysimProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <cstdio>

namespace {

const int DEFAULT_RECORDS = 300;
const int DEFAULT_SEED = 7;
const QList<double> DEFAULT_LOSSES = {0.0, 0.02, 0.05, 0.2};
const double GOAL_SECONDS_PER_FRAME = 0.25;
const double GOAL_LOSS_LIMIT = 0.05;              // the goal holds up to this loss
const int PULL_LIMIT_MS = 1800000;                 // a pull that takes longer has hung
const char* const PROGRESS_TIMEOUT_S = "60";       // keyctl's wait for progress
const QString FAULTS_LINE = QStringLiteral("keysim: faults ");

struct Run
{
    bool done = false;       // keyctl ended with status 0 and the copy is exact
    double seconds = 0.0;
    qint64 dropped = 0;
    QString error;
};

quint16 FreeUdpPort()
{
    QUdpSocket socket;
    socket.bind(QHostAddress(QHostAddress::LocalHost), quint16(0));
    return socket.localPort();
}

QByteArray ReadAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder's files in aCopy are those in aOriginal, byte for byte.
bool SameFiles(const QString& aOriginal, const QString& aCopy)
{
    const QStringList names = QDir(aOriginal).entryList(QDir::Files, QDir::Name);
    if (names != QDir(aCopy).entryList(QDir::Files, QDir::Name))
        return false;
    for (const QString& name : names)
        if (ReadAll(aOriginal + "/" + name) != ReadAll(aCopy + "/" + name))
            return false;
    return true;
}

Run Pull(bool aWifi, double aLoss, int aRecords, int aSeed)
{
    Run run;
    QTemporaryDir dir;
    const QString root = dir.path() + "/key";
    QStringList simArguments{"--root", root, "--records", QString::number(aRecords), "--drop",
                             QString::number(aLoss), "--seed", QString::number(aSeed)};
    QStringList link;
    if (aWifi) {
        const quint16 pcPort = FreeUdpPort();
        simArguments << "--wifi" << "--address" << "127.0.0.1" << "--local-port" << QString::number(FreeUdpPort())
                     << "--remote-port" << QString::number(FreeUdpPort()) << "--pc-port" << QString::number(pcPort);
        link << "--wifi" << "--pc-port" << QString::number(pcPort);
    } else {
        const QString tty = dir.path() + "/tty";
        simArguments << "--tty-link" << tty;
        link << "--port" << tty;
    }
    cKeysimProcess sim;
    if (!sim.Launch(simArguments)) {
        run.error = QStringLiteral("keysim did not start");
        return run;
    }
    const QString out = dir.path() + "/out";
    QProcess keyctl;
    keyctl.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    keyctl.start(TestSupport::BinDir() + "/keyctl",
                 QStringList{"pull", out, "--timeout", PROGRESS_TIMEOUT_S} + link);
    const bool finished = keyctl.waitForFinished(PULL_LIMIT_MS);
    run.seconds = clock.elapsed() / 1000.0;
    if (!finished) {
        keyctl.kill();
        keyctl.waitForFinished();
        run.error = QStringLiteral("keyctl did not finish");
    } else if (keyctl.exitStatus() != QProcess::NormalExit || keyctl.exitCode() != 0) {
        run.error = QStringLiteral("keyctl: ") + QString::fromUtf8(keyctl.readAll().right(300)).simplified();
    } else if (!SameFiles(root + "/dbsett", out + "/dbsett") || !SameFiles(root + "/templates", out + "/templates")) {
        run.error = QStringLiteral("the copy differs from the key");
    } else {
        run.done = true;
    }
    QString faults;
    if (sim.Command(QStringLiteral("faults")) && sim.WaitForLine(FAULTS_LINE, 5000, &faults)) {
        const QStringList words = faults.split(' ', Qt::SkipEmptyParts);   // dropped N damaged M
        run.dropped = words.size() >= 2 ? words[1].toLongLong() : 0;
    }
    sim.Stop();
    return run;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    int records = DEFAULT_RECORDS;
    int seed = DEFAULT_SEED;
    QString only;
    QList<double> losses = DEFAULT_LOSSES;
    const QStringList arguments = application.arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == "--records")
            records = arguments[i + 1].toInt();
        else if (arguments[i] == "--seed")
            seed = arguments[i + 1].toInt();
        else if (arguments[i] == "--only")
            only = arguments[i + 1];
        else if (arguments[i] == "--loss") {
            losses.clear();
            for (const QString& share : arguments[i + 1].split(','))
                losses << share.toDouble();
        }
    }
    if (!losses.contains(0.0))
        losses.prepend(0.0);   // the clean time every other run is measured against

    bool goalsMet = true;
    for (const bool wifi : {true, false}) {
        if (!only.isEmpty() && only != (wifi ? "wifi" : "serial"))
            continue;
        const char* name = wifi ? "Wi-Fi (UDP loopback)" : "serial (unpaced pseudo-terminal)";
        std::printf("%s, %d records, seed %d\n", name, records, seed);
        std::printf("  %6s %9s %8s %16s\n", "loss", "time s", "dropped", "s per dropped");
        double clean = 0.0;
        for (const double loss : losses) {
            const Run run = Pull(wifi, loss, records, seed);
            if (loss == 0.0)
                clean = run.seconds;
            QString perFrame = QStringLiteral("-");
            if (run.dropped > 0) {
                const double cost = (run.seconds - clean) / double(run.dropped);
                perFrame = QString::number(cost, 'f', 3);
                if (loss <= GOAL_LOSS_LIMIT && cost > GOAL_SECONDS_PER_FRAME)
                    goalsMet = false;
            }
            if (!run.done)
                goalsMet = false;
            std::printf("  %5.0f%% %9.2f %8lld %16s  %s\n", loss * 100.0, run.seconds, run.dropped,
                        qPrintable(perFrame), run.done ? "exact" : qPrintable(run.error));
            std::fflush(stdout);
        }
    }
    std::printf("goal (<= %.2f s per dropped frame up to %.0f%%, every run complete): %s\n", GOAL_SECONDS_PER_FRAME,
                GOAL_LOSS_LIMIT * 100.0, goalsMet ? "met" : "NOT met");
    return goalsMet ? 0 : 1;
}
