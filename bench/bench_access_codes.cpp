// How long the user level takes to decide when the settings screen is entered, with the
// codes shipped in settings.json: a text that matches no code is checked against all
// five digests (the slowest case), a Master code against four. The window waits for
// this, so the goal is at most 500 ms for the slowest case; asking again for the same
// text must cost nothing (goal at most 1 ms).

#include "app/cConfigFiles.h"
#include "app/cUserLevel.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

const double SLOWEST_GOAL_MS = 500;
const double REPEAT_GOAL_MS = 1;

void Silent(QtMsgType, const QMessageLogContext&, const QString&) {}

double Milliseconds(const cUserLevel& aLevels, const QString& aCode)
{
    QElapsedTimer timer;
    timer.start();
    aLevels.Decide(aCode);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(Silent);
    QJsonObject settings;
    cConfigFiles::LoadJsonFile(TestSupport::BinDir() + QStringLiteral("/settings/settings.json"), settings);
    const cUserLevel levels(settings);
    if (levels.ValidCodeCount() != 5) {
        std::fprintf(stderr, "settings.json does not hold the five access codes\n");
        return 2;
    }

    const double wrongMs = Milliseconds(levels, QStringLiteral("12345678"));
    const double repeatMs = Milliseconds(levels, QStringLiteral("12345678"));
    const double masterMs = Milliseconds(levels, QStringLiteral("6195"));

    const bool met = wrongMs <= SLOWEST_GOAL_MS && repeatMs <= REPEAT_GOAL_MS;
    std::printf("no matching code:   %8.1f ms   (goal <= %.0f ms)\n", wrongMs, SLOWEST_GOAL_MS);
    std::printf("same text again:    %8.3f ms   (goal <= %.0f ms)\n", repeatMs, REPEAT_GOAL_MS);
    std::printf("master code:        %8.1f ms\n", masterMs);
    std::printf("%s\n", met ? "goals met" : "GOALS MISSED");
    return met ? 0 : 1;
}
