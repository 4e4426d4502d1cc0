#include "keysim/cKeysimApp.h"
#include "keysim/cKeysimOptions.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

namespace {

bool gVerbose = false;

// Diagnostics go to standard error, the packet log and other debug lines only with
// --verbose; standard output carries nothing but keysim's own report lines.
void MessageHandler(QtMsgType aType, const QMessageLogContext&, const QString& aMessage)
{
    if ((aType == QtDebugMsg || aType == QtInfoMsg) && !gVerbose)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(aMessage));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    cKeysimOptions options;
    QString error;
    if (!options.Parse(application.arguments(), &error)) {
        std::fprintf(stderr, "keysim: %s\n", qPrintable(error));
        return 2;
    }
    if (options.iHelp) {
        std::fputs(qPrintable(cKeysimOptions::HelpText()), stdout);
        return 0;
    }
    gVerbose = options.iVerbose;
    // Asked for by tests and ./run: a keysim whose parent ended without stopping it quits
    // as on SIGTERM, rather than holding its ports and inherited descriptors for ever.
    if (options.iEndWithParent)
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    qInstallMessageHandler(MessageHandler);

    cKeysimApp keysim(options);
    if (!keysim.Start(&error)) {
        std::fprintf(stderr, "keysim: %s\n", qPrintable(error));
        return 1;
    }
    return application.exec();
}
