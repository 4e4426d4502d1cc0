// keyctl: the key's data jobs (status, pull, report, backup, restore, templates,
// calibration) from a shell or a scheduler.

#include "keyctl/cKeyctlArchive.h"
#include "keyctl/cKeyctlCommands.h"
#include "keyctl/cKeyctlFirmware.h"
#include "keyctl/cKeyctlOptions.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

#include <cstdio>

namespace {

bool gVerbose = false;

// The library's diagnostic log only with --verbose: standard error carries progress and
// the failure message, nothing else.
void FilterLog(QtMsgType aType, const QMessageLogContext&, const QString& aMessage)
{
    if (!gVerbose && aType != QtCriticalMsg && aType != QtFatalMsg)
        return;
    std::fprintf(stderr, "%s\n", aMessage.toLocal8Bit().constData());
    std::fflush(stderr);
}

void Write(FILE* aStream, const QString& aText)
{
    const QByteArray bytes = aText.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), aStream);
    std::fflush(aStream);
}

// The PDF report draws text, which needs Qt's font machinery and so a QGuiApplication;
// without a display it runs on the offscreen platform. Every other job stays a plain
// QCoreApplication.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--pdf") == 0) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
                && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            return std::make_unique<QGuiApplication>(argc, argv);
        }
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int main(int argc, char* argv[])
{
    const std::unique_ptr<QCoreApplication> application = MakeApplication(argc, argv);
    QCoreApplication& app = *application;
    qInstallMessageHandler(FilterLog);

    // Firmware signing needs no key: its own command line.
    if (app.arguments().value(1) == QLatin1String(cKeyctlFirmware::COMMAND)) {
        cKeyctlFirmware firmware([](const QString& aText) { Write(stdout, aText); },
                                 [](const QString& aText) { Write(stderr, aText + QLatin1Char('\n')); });
        return firmware.Run(app.arguments().mid(2));
    }

    // The results archive's commands: their own command line too.
    const QStringList arguments = app.arguments().mid(1);
    if (cKeyctlArchive::Handles(arguments)) {
        gVerbose = arguments.contains(QStringLiteral("--verbose"));
        cKeyctlArchive archive([](const QString& aText) { Write(stdout, aText); },
                               [](const QString& aText) { Write(stderr, aText + QLatin1Char('\n')); });
        if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
            for (const QString& command : cKeyctlArchive::Commands())
                if (arguments.contains(command))
                    Write(stdout, cKeyctlArchive::Help(command));
            return cKeyctlCommands::EXIT_OK;
        }
        return archive.Run(arguments);
    }
    cKeyctlOptions options;
    QString error;
    const bool parsed = options.Parse(arguments, &error);
    gVerbose = options.iVerbose;
    if (options.iHelp && (parsed || options.iCommand.isEmpty() || cKeyctlOptions::Commands().contains(options.iCommand))) {
        Write(stdout, cKeyctlOptions::Help(options.iCommand));
        if (options.iCommand.isEmpty())
            Write(stdout, QStringLiteral("\n") + cKeyctlArchive::Overview());
        return cKeyctlCommands::EXIT_OK;
    }
    if (!parsed) {
        Write(stderr, QStringLiteral("keyctl: %1 (keyctl --help)\n").arg(error));
        return cKeyctlCommands::EXIT_USAGE;
    }
    cKeyctlCommands commands(
        options, [](const QString& aText) { Write(stdout, aText); },
        [](const QString& aText) { Write(stderr, aText + QLatin1Char('\n')); });
    return commands.Run();
}
