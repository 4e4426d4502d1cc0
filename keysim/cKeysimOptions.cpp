/*
 * Turns keysim's command line into a cKeysimOptions and builds its --help text. OptionList
 * describes each option once and feeds both the QCommandLineParser in Parse and the option lines
 * of HelpText, so both list the same options in the same order. Parse reads the flags, then the
 * values through small readers that leave a member untouched when its option is absent and put the
 * option name and bad text into aError otherwise. It then checks options against each other,
 * derives the remote port and the MAC from the key's address, and tries each --status pair on a
 * throwaway cKeyState, so a bad pair already fails here.
 */
#include "keysim/cKeysimOptions.h"

#include "keysim/cKeyState.h"

#include <QCommandLineParser>

namespace {

// The column of --help where the descriptions begin, after two blanks.
const int HELP_NAME_WIDTH = 24;

// An entry with a value name takes a value, one without is a flag. A line break in a description
// becomes a continuation line that HelpText indents under the description column.
QList<QCommandLineOption> OptionList()
{
    return {
        {QStringLiteral("tty-link"), cKeysimOptions::tr("Keep a symlink PATH to the current pseudo-terminal."),
         QStringLiteral("PATH")},
        {QStringLiteral("baud"),
         cKeysimOptions::tr("Pace the pseudo-terminal at N baud 8N1 (10 bits a byte), both directions."),
         QStringLiteral("N")},
        {QStringLiteral("wifi"), cKeysimOptions::tr("Serve Wi-Fi (UDP); without --usb or --tty-link only Wi-Fi.")},
        {QStringLiteral("usb"), cKeysimOptions::tr("Serve the pseudo-terminal as well as Wi-Fi.")},
        {QStringLiteral("address"),
         cKeysimOptions::tr("The key's own IPv4 address (default %1).").arg(QLatin1String(cKeysimOptions::DEFAULT_ADDRESS)),
         QStringLiteral("IP")},
        {QStringLiteral("local-port"),
         cKeysimOptions::tr("The key's own UDP port, LocalPort (default %1).").arg(cKeysimOptions::DEFAULT_LOCAL_PORT),
         QStringLiteral("PORT")},
        {QStringLiteral("remote-port"),
         cKeysimOptions::tr("The PC's port for this key, RemotePort (default %1 + last byte of the address).")
             .arg(cKeysimOptions::REMOTE_PORT_BASE),
         QStringLiteral("PORT")},
        {QStringLiteral("pc-address"),
         cKeysimOptions::tr("The PC's address (default %1).").arg(QLatin1String(cKeysimOptions::DEFAULT_PC_ADDRESS)),
         QStringLiteral("IP")},
        {QStringLiteral("pc-port"),
         cKeysimOptions::tr("The PC's port for announcements (default %1).").arg(cKeysimOptions::DEFAULT_PC_PORT),
         QStringLiteral("PORT")},
        {QStringLiteral("mac"), cKeysimOptions::tr("The key's MAC text (default derived from the address)."),
         QStringLiteral("MAC")},
        {QStringLiteral("pc-timeout"),
         cKeysimOptions::tr("Announce again after S seconds without a packet from the PC (default %1).")
             .arg(cKeysimOptions::DEFAULT_PC_TIMEOUT),
         QStringLiteral("S")},
        {QStringLiteral("root"),
         cKeysimOptions::tr("The key's file system in DIR, filled on first use (default: a temporary folder)."),
         QStringLiteral("DIR")},
        {QStringLiteral("records"),
         cKeysimOptions::tr("Record files made in a new file system (default %1).").arg(cKeysimOptions::DEFAULT_RECORDS),
         QStringLiteral("N")},
        {QStringLiteral("unreachable-records"),
         cKeysimOptions::tr("Make the sample records for all four menu levels, though the key uses only the first\n"
                            "three: most of them cannot be reached through the levels (fault injection).")},
        {QStringLiteral("key-name"), cKeysimOptions::tr("The key's name."), QStringLiteral("NAME")},
        {QStringLiteral("operator-name"), cKeysimOptions::tr("The operator's name."), QStringLiteral("NAME")},
        {QStringLiteral("firmware"), cKeysimOptions::tr("The firmware version (VersionSW)."), QStringLiteral("N")},
        {QStringLiteral("status"),
         cKeysimOptions::tr("Set a status member at start, as the control command does (repeatable)."),
         QStringLiteral("NAME=VALUE")},
        {QStringLiteral("drop"), cKeysimOptions::tr("Drop this share (0..1) of the frames, in both directions."),
         QStringLiteral("P")},
        {QStringLiteral("corrupt"), cKeysimOptions::tr("Corrupt this share (0..1) of the bytes, in both directions."),
         QStringLiteral("P")},
        {QStringLiteral("unplug-after"), cKeysimOptions::tr("Unplug S seconds after start."), QStringLiteral("S")},
        {QStringLiteral("unplug-for"),
         cKeysimOptions::tr("An unplug lasts T seconds (default 3)."),
         QStringLiteral("T")},
        {QStringLiteral("unplug-repeat"), cKeysimOptions::tr("Unplug again S seconds after every re-plug.")},
        {QStringLiteral("unplug-after-blocks"),
         cKeysimOptions::tr("Answer N file reads (blocks), then unplug instead of answering the next read "
                            "that continues a file (seek above 0)."),
         QStringLiteral("N")},
        {QStringLiteral("seed"), cKeysimOptions::tr("Seed of the fault injection, for reproducible runs."),
         QStringLiteral("N")},
        {QStringLiteral("verbose"), cKeysimOptions::tr("Log every packet received and sent on standard error.")},
        {QStringLiteral("end-with-parent"),
         cKeysimOptions::tr("End (as on SIGTERM) when the process that started keysim ends; off by default, so\n"
                            "that a keysim started from a script or under nohup keeps running.")},
        {QStringLiteral("hostile"),
         cKeysimOptions::tr("Break the rules: a hostile burst every second, between faithful answers (see \"hostile\").")},
    };
}

// Leaves aValue as it is when the option is absent; "0.25" passes, while "1.5" and "nan" fail, NaN
// because every comparison with it is false.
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

// The same rules as ReadShare, with the range 0..86400 seconds.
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

// "--records 12" gives 12; "12x", "1.5" or a value outside aLowest..aHighest fails with a message
// that names both bounds.
bool ReadInteger(const QCommandLineParser& aParser, const QString& aName, qint64 aLowest, qint64 aHighest,
                 qint64* aValue, QString* aError)
{
    if (!aParser.isSet(aName))
        return true;
    bool ok = false;
    const qint64 value = aParser.value(aName).toLongLong(&ok);
    if (!ok || value < aLowest || value > aHighest) {
        *aError = cKeysimOptions::tr("--%1 takes a whole number from %2 to %3, not \"%4\"")
                      .arg(aName)
                      .arg(aLowest)
                      .arg(aHighest)
                      .arg(aParser.value(aName));
        return false;
    }
    *aValue = value;
    return true;
}

// Starts from the current port, so an absent option keeps it. The range 1..65535 makes the cast to
// quint16 exact and lets a start value of 0 stand for not given.
bool ReadPort(const QCommandLineParser& aParser, const QString& aName, quint16* aPort, QString* aError)
{
    qint64 value = *aPort;
    if (!ReadInteger(aParser, aName, 1, 65535, &value, aError))
        return false;
    *aPort = quint16(value);
    return true;
}

// An unparsable text gives a null address whose protocol is not IPv4, so it fails the same way as
// an IPv6 address.
bool ReadAddress(const QCommandLineParser& aParser, const QString& aName, QHostAddress* aAddress, QString* aError)
{
    if (!aParser.isSet(aName))
        return true;
    const QHostAddress address(aParser.value(aName));
    if (address.protocol() != QAbstractSocket::IPv4Protocol) {
        *aError = cKeysimOptions::tr("--%1 takes an IPv4 address, not \"%2\"").arg(aName, aParser.value(aName));
        return false;
    }
    *aAddress = address;
    return true;
}

// A locally administered MAC (02:...) that carries the address's last three bytes, so
// that every key address gives its own.
QString MacOfAddress(const QHostAddress& aAddress)
{
    const quint32 ip = aAddress.toIPv4Address();
    return QStringLiteral("02:4B:53:%1:%2:%3")
        .arg((ip >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((ip >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(ip & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace

bool cKeysimOptions::Parse(const QStringList& aArguments, QString* aError)
{
    QCommandLineParser parser;
    parser.addOptions(OptionList());
    // --help is added apart from OptionList; HelpText prints its line by hand.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    if (!parser.parse(aArguments)) {
        *aError = parser.errorText();
        return false;
    }
    // --help wins over everything: no other option is checked, so a bad value next to --help still
    // shows the help.
    if (parser.isSet(help)) {
        iHelp = true;
        return true;
    }
    // keysim takes no positional arguments; the first stray one is named in the error.
    if (!parser.positionalArguments().isEmpty()) {
        *aError = tr("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return false;
    }
    iVerbose = parser.isSet(QStringLiteral("verbose"));
    iHostile = parser.isSet(QStringLiteral("hostile"));
    iUnplugRepeat = parser.isSet(QStringLiteral("unplug-repeat"));
    iUnreachableRecords = parser.isSet(QStringLiteral("unreachable-records"));
    iEndWithParent = parser.isSet(QStringLiteral("end-with-parent"));
    iWifi = parser.isSet(QStringLiteral("wifi"));
    iUsb = parser.isSet(QStringLiteral("usb"));
    // An empty value is an error, while leaving the option out keeps iTtyLink empty.
    if (parser.isSet(QStringLiteral("tty-link"))) {
        iTtyLink = parser.value(QStringLiteral("tty-link"));
        if (iTtyLink.isEmpty()) {
            *aError = tr("--tty-link needs a path");
            return false;
        }
    }
    // The first failure stops Parse with aError set; members whose options are absent keep their
    // defaults.
    if (!ReadShare(parser, QStringLiteral("drop"), &iDrop, aError)
        || !ReadShare(parser, QStringLiteral("corrupt"), &iCorrupt, aError)
        || !ReadSeconds(parser, QStringLiteral("unplug-after"), &iUnplugAfter, aError)
        || !ReadSeconds(parser, QStringLiteral("unplug-for"), &iUnplugFor, aError)
        || !ReadSeconds(parser, QStringLiteral("pc-timeout"), &iPcTimeout, aError))
        return false;
    // A negative iUnplugAfter means no --unplug-after, as Start also reads it, so there is no
    // delay to repeat.
    if (iUnplugRepeat && iUnplugAfter < 0) {
        *aError = tr("--unplug-repeat needs --unplug-after");
        return false;
    }
    if (parser.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        // Any text that is not an unsigned 64-bit number fails.
        iSeed = parser.value(QStringLiteral("seed")).toULongLong(&ok);
        if (!ok) {
            *aError = tr("--seed takes a non-negative integer, not \"%1\"").arg(parser.value(QStringLiteral("seed")));
            return false;
        }
        iHasSeed = true;
    }

    // baud stays 0 when --baud is absent; records and firmware start from the members, so their
    // defaults survive, and remotePort 0 means derive it from the address.
    qint64 baud = 0;
    qint64 records = iRecords;
    qint64 firmware = iFirmware;
    quint16 remotePort = 0;
    if (!ReadInteger(parser, QStringLiteral("baud"), MIN_BAUD, MAX_BAUD, &baud, aError)
        || !ReadInteger(parser, QStringLiteral("records"), 0, MAX_RECORDS, &records, aError)
        || !ReadInteger(parser, QStringLiteral("firmware"), 0, 65535, &firmware, aError)
        || !ReadPort(parser, QStringLiteral("pc-port"), &iPcPort, aError)
        || !ReadPort(parser, QStringLiteral("local-port"), &iLocalPort, aError)
        || !ReadPort(parser, QStringLiteral("remote-port"), &remotePort, aError)
        || !ReadAddress(parser, QStringLiteral("address"), &iAddress, aError)
        || !ReadAddress(parser, QStringLiteral("pc-address"), &iPcAddress, aError))
        return false;
    qint64 unplugAfterBlocks = -1;
    // -1 stands for no cut when the option is absent.
    if (!ReadInteger(parser, QStringLiteral("unplug-after-blocks"), 0, MAX_UNPLUG_AFTER_BLOCKS, &unplugAfterBlocks,
                     aError))
        return false;
    iUnplugAfterBlocks = int(unplugAfterBlocks);
    // A block cut unplugs the pseudo-terminal, so a run without one refuses it.
    if (iUnplugAfterBlocks >= 0 && !UsbEnabled()) {
        *aError = tr("--unplug-after-blocks needs the pseudo-terminal");
        return false;
    }
    iBaud = int(baud);
    iRecords = int(records);
    iFirmware = int(firmware);
    iRemotePort = remotePort != 0 ? remotePort : quint16(REMOTE_PORT_BASE + (iAddress.toIPv4Address() & 0xFF));
    // The PC binds its announcement port and every key's RemotePort on its own address.
    if (iRemotePort == iPcPort) {
        *aError = tr("the PC's port for this key (%1) is its announcement port; choose --remote-port").arg(iRemotePort);
        return false;
    }
    // The key's own port only clashes when key and PC share an address; then it must differ from
    // both ports the PC binds.
    if (iAddress == iPcAddress && (iLocalPort == iPcPort || iLocalPort == iRemotePort)) {
        *aError = tr("--local-port %1 is taken by the PC on the same address").arg(iLocalPort);
        return false;
    }
    // An explicit --mac is used as given and only refused when empty.
    iMac = parser.isSet(QStringLiteral("mac")) ? parser.value(QStringLiteral("mac")) : MacOfAddress(iAddress);
    if (iMac.isEmpty()) {
        *aError = tr("--mac needs a text");
        return false;
    }
    if (parser.isSet(QStringLiteral("root"))) {
        iRoot = parser.value(QStringLiteral("root"));
        if (iRoot.isEmpty()) {
            *aError = tr("--root needs a folder");
            return false;
        }
    }
    // value() is empty for an absent option; ResetState then keeps the default names.
    iKeyName = parser.value(QStringLiteral("key-name"));
    iOperatorName = parser.value(QStringLiteral("operator-name"));

    // A fresh state used only to validate; the accepted pairs are kept as text and applied again
    // by every ResetState.
    cKeyState probe;
    for (const QString& setting : parser.values(QStringLiteral("status"))) {
        // "battery=80" splits at the first '=' into battery and 80, and "a=b=c" gives a and b=c;
        // text without '=' is refused.
        const int equals = setting.indexOf(QLatin1Char('='));
        const QString name = setting.left(equals);
        const QString value = equals < 0 ? QString() : setting.mid(equals + 1);
        if (equals < 0 || !probe.SetStatus(name, value)) {
            *aError = tr("--status takes NAME=VALUE with a status member and a value it can hold, not \"%1\"")
                          .arg(setting);
            return false;
        }
        iStatus.append({name, value});
    }
    return true;
}

QString cKeysimOptions::HelpText()
{
    QString text = tr(
        "Usage: keysim [options]\n"
        "Simulates the key: on a pseudo-terminal (SLIP frames with CRC-8) and/or on Wi-Fi (UDP datagrams),\n"
        "with its JSON function calls and its file system.\n"
        "\n"
        "Options:\n");
    // Option lines come from OptionList, so a new option appears here without further change.
    for (const QCommandLineOption& option : OptionList()) {
        // Only the first name is shown, followed by the value name: "--baud N".
        QString name = QStringLiteral("--") + option.names().first();
        if (!option.valueName().isEmpty())
            name += QLatin1Char(' ') + option.valueName();
        // A description of several lines goes on under its first line.
        QString description = option.description();
        // Continuation lines get 2 + 24 = 26 blanks: the leading indent plus the name column.
        description.replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(2 + HELP_NAME_WIDTH, QLatin1Char(' ')));
        // The negative field width left-aligns: "--baud N" is padded with blanks to 24 characters
        // before its description.
        text += QStringLiteral("  %1%2\n").arg(name, -HELP_NAME_WIDTH).arg(description);
    }
    // --help is not in OptionList, so its line is built here with the same layout.
    text += QStringLiteral("  %1%2\n").arg(QStringLiteral("-h, --help"), -HELP_NAME_WIDTH).arg(tr("Show this text."));
    text += tr(
        "\n"
        "Control (one command per line on standard input):\n"
        "  unplug [SECONDS]      close the pseudo-terminal now and open a new one SECONDS later\n"
        "                        (default: the --unplug-for time)\n"
        "  plug                  open the new pseudo-terminal now\n"
        "  unplug-after-blocks N answer N more file reads (blocks), then unplug for the --unplug-for time\n"
        "                        instead of answering the next read that continues a file (seek above 0),\n"
        "                        as --unplug-after-blocks does\n"
        "  status NAME VALUE ... set status members: StateMachine (state), WifiBattery (battery),\n"
        "                        WifiRSSI (rssi), MeasureRotationStatus (rotation), CurrentMoment (moment),\n"
        "                        CurrentADC (adc), ProductNumber (product), RecordNumber (record), QRenable (qr)\n"
        "  tighten [MOMENT [ANGLE]]  measure one bolt: append an entry to the current record and notify\n"
        "  page NAME             make record NAME the current one and tell the PC (FE_PageCurrent_Read)\n"
        "  calibrate on|off      enter the calibration state (StateMachine 26; every status answer carries the\n"
        "                        next load of a cycle up to the nominal moment both ways) or leave it\n"
        "  calibration           print the calibration record\n"
        "  reboot [reset]        reboot as FE_Reboot_Write does (reset: settings back to their defaults)\n"
        "  line DROP CORRUPT     from now on lose DROP (0..1) of the frames and damage CORRUPT (0..1) of\n"
        "                        the bytes, in both directions (as --drop and --corrupt)\n"
        "  faults                print the frames lost and the bytes damaged so far, both links\n"
        "  hostile KIND          one hostile burst: names (\"..\", absolute paths, backslashes), listing\n"
        "                        (the next listing of dbsett holds thousands of names; listing N: N names\n"
        "                        from now on, 5000 at first), seeks (the next read answers carry\n"
        "                        impossible seeks and lengths), sizes (packets of 0 to\n"
        "                        2000 bytes), json (wrong types, duplicates, deep nesting, huge strings),\n"
        "                        macs (announcements of many keys), replies (answers never asked for)\n"
        "  hostile all | on | off   every kind once; a burst every second from now on; no more bursts\n"
        "  quit                  stop (the --tty-link symlink is removed)\n"
        "  SIGUSR1 does what \"unplug\" does; SIGTERM, SIGINT and SIGHUP do what \"quit\" does.\n"
        "\n"
        "Standard output (one line each, flushed at once):\n"
        "  keysim: root DIR      the key's file system is ready in DIR\n"
        "  keysim: tty PATH      a pseudo-terminal was opened; PATH is its slave (at start and on every re-plug)\n"
        "  keysim: unplugged     the pseudo-terminal was closed\n"
        "  keysim: cut PATH SEEK the read of PATH at SEEK was not answered: the unplug of\n"
        "                        --unplug-after-blocks follows\n"
        "  keysim: wifi IP:LOCALPORT REMOTEPORT MAC   the Wi-Fi socket is bound (at start and after a reboot)\n"
        "  keysim: announcing    FE_WiFi_I_Am_Here goes to the PC every second until the PC answers\n"
        "  keysim: registered    the PC answered; requests are served\n"
        "  keysim: ready         start-up is complete\n"
        "  keysim: rebooting     a reboot began; the links come back 2 s later\n"
        "  keysim: tightened NAME COUNT   record NAME now holds COUNT measured entries\n"
        "  keysim: hostile sent KIND      a commanded hostile burst went out\n"
        "  keysim: hostile served KIND    the armed answers of a listing or seeks burst went out\n"
        "  keysim: calibration JSON       the calibration record (the \"calibration\" command)\n"
        "  keysim: faults dropped N damaged M   the \"faults\" command's answer\n"
        "Messages about failed commands and start-up go to standard error.\n"
        "\n"
        "Exit status: 0 after quit, 1 when a link or the file system cannot be made, 2 for bad options.\n");
    return text;
}
