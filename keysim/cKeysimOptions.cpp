#include "keysim/cKeysimOptions.h"

#include <QCommandLineParser>

namespace {

QList<QCommandLineOption> OptionList()
{
    return {
        {QStringLiteral("tty-link"), cKeysimOptions::tr("Keep a symlink PATH to the current pseudo-terminal."),
         QStringLiteral("PATH")},
        {QStringLiteral("drop"), cKeysimOptions::tr("Drop this share (0..1) of the frames, in both directions."),
         QStringLiteral("P")},
        {QStringLiteral("corrupt"), cKeysimOptions::tr("Corrupt this share (0..1) of the bytes, in both directions."),
         QStringLiteral("P")},
        {QStringLiteral("unplug-after"), cKeysimOptions::tr("Unplug S seconds after start."), QStringLiteral("S")},
        {QStringLiteral("unplug-for"),
         cKeysimOptions::tr("An unplug lasts T seconds (default 3)."),
         QStringLiteral("T")},
        {QStringLiteral("unplug-repeat"), cKeysimOptions::tr("Unplug again S seconds after every re-plug.")},
        {QStringLiteral("seed"), cKeysimOptions::tr("Seed of the fault injection, for reproducible runs."),
         QStringLiteral("N")},
        {QStringLiteral("verbose"), cKeysimOptions::tr("Log every packet received and sent on standard error.")},
    };
}

bool ReadShare(const QCommandLineParser& aParser, const QString& aName, double* aValue, QString* aError)
{
    if (!aParser.isSet(aName))
        return true;
    bool ok = false;
    const double value = aParser.value(aName).toDouble(&ok);
    if (!ok || !(value >= 0.0 && value <= 1.0)) {
        *aError = cKeysimOptions::tr("--%1 takes a share between 0 and 1, not \"%2\"").arg(aName, aParser.value(aName));
        return false;
    }
    *aValue = value;
    return true;
}

bool ReadSeconds(const QCommandLineParser& aParser, const QString& aName, double* aValue, QString* aError)
{
    if (!aParser.isSet(aName))
        return true;
    bool ok = false;
    const double value = aParser.value(aName).toDouble(&ok);
    // A day is far more than any test or demonstration needs and keeps the timers in range.
    if (!ok || !(value >= 0.0 && value <= 86400.0)) {
        *aError = cKeysimOptions::tr("--%1 takes seconds between 0 and 86400, not \"%2\"").arg(aName, aParser.value(aName));
        return false;
    }
    *aValue = value;
    return true;
}

} // namespace

bool cKeysimOptions::Parse(const QStringList& aArguments, QString* aError)
{
    QCommandLineParser parser;
    parser.addOptions(OptionList());
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    if (!parser.parse(aArguments)) {
        *aError = parser.errorText();
        return false;
    }
    if (parser.isSet(help)) {
        iHelp = true;
        return true;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *aError = tr("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return false;
    }
    iVerbose = parser.isSet(QStringLiteral("verbose"));
    iUnplugRepeat = parser.isSet(QStringLiteral("unplug-repeat"));
    if (parser.isSet(QStringLiteral("tty-link"))) {
        iTtyLink = parser.value(QStringLiteral("tty-link"));
        if (iTtyLink.isEmpty()) {
            *aError = tr("--tty-link needs a path");
            return false;
        }
    }
    if (!ReadShare(parser, QStringLiteral("drop"), &iDrop, aError)
        || !ReadShare(parser, QStringLiteral("corrupt"), &iCorrupt, aError)
        || !ReadSeconds(parser, QStringLiteral("unplug-after"), &iUnplugAfter, aError)
        || !ReadSeconds(parser, QStringLiteral("unplug-for"), &iUnplugFor, aError))
        return false;
    if (iUnplugRepeat && iUnplugAfter < 0) {
        *aError = tr("--unplug-repeat needs --unplug-after");
        return false;
    }
    if (parser.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        iSeed = parser.value(QStringLiteral("seed")).toULongLong(&ok);
        if (!ok) {
            *aError = tr("--seed takes a non-negative integer, not \"%1\"").arg(parser.value(QStringLiteral("seed")));
            return false;
        }
        iHasSeed = true;
    }
    return true;
}

QString cKeysimOptions::HelpText()
{
    QString text = tr(
        "Usage: keysim [options]\n"
        "Simulates the key on a pseudo-terminal: SLIP frames with CRC-8 carrying JSON function calls.\n"
        "\n"
        "Options:\n");
    for (const QCommandLineOption& option : OptionList()) {
        QString name = QStringLiteral("--") + option.names().first();
        if (!option.valueName().isEmpty())
            name += QLatin1Char(' ') + option.valueName();
        text += QStringLiteral("  %1%2\n").arg(name, -22).arg(option.description());
    }
    text += QStringLiteral("  %1%2\n").arg(QStringLiteral("-h, --help"), -22).arg(tr("Show this text."));
    text += tr(
        "\n"
        "Control (one command per line on standard input):\n"
        "  unplug [SECONDS]      close the pseudo-terminal now and open a new one SECONDS later\n"
        "                        (default: the --unplug-for time)\n"
        "  plug                  open the new pseudo-terminal now\n"
        "  quit                  stop (the --tty-link symlink is removed)\n"
        "  SIGUSR1 does what \"unplug\" does; SIGTERM, SIGINT and SIGHUP do what \"quit\" does.\n"
        "\n"
        "Standard output (one line each, flushed at once):\n"
        "  keysim: tty PATH      a pseudo-terminal was opened; PATH is its slave (at start and on every re-plug)\n"
        "  keysim: unplugged     the pseudo-terminal was closed\n"
        "\n"
        "Exit status: 0 after quit, 1 when the pseudo-terminal or the link cannot be made, 2 for bad options.\n");
    return text;
}
