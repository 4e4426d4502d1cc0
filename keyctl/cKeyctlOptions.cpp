/*
 * Parses keyctl's command line for the key's data jobs into cKeyctlOptions' public members and
 * supplies each command's help text. Parse first sorts every argument into flags, valued options
 * and plain words. It then takes the first word as the command, the next as the sub-command for
 * templates and calibration, and the rest as operands. Finally it checks the combinations each
 * command allows. Help builds one command's text and appends the connection options and exit
 * statuses shared by every command. Firmware and the archive commands are dispatched in main
 * before this parser runs.
 */
#include "keyctl/cKeyctlOptions.h"

#include <QHostAddress>

namespace {

// Appended to every Help text, since any command may reach the key in these ways.
const char* const CONNECTION_HELP =
    "Connection (any command):\n"
    "  --port PATH           the key's serial port (a USB key or keysim's pseudo-terminal)\n"
    "  --wifi                wait for a key that announces itself on Wi-Fi\n"
    "  --pc-address ADDR     the PC's address on the keys' network (default 127.0.0.1)\n"
    "  --pc-port PORT        the PC's port for announcements (default 32555)\n"
    "  --mac MAC             only the Wi-Fi key with this MAC text\n"
    "  --timeout SECONDS     how long to wait for the key or for progress (default 10)\n"
    "  --verbose             the library's diagnostic log on standard error\n"
    "Without --port or --wifi a USB key is looked for by its serial number, then a Wi-Fi key.\n";

// Also appended to every Help text.
const char* const EXIT_HELP =
    "Exit status: 0 done, 2 bad usage, 3 no key found, 4 transfer failed, 5 bad input file,\n"
    "6 the result could not be written.\n";

// Options listed here consume a value, either from the next argument or after '='. Any other word
// starting with '--' must be a known flag or is refused.
bool TakesValue(const QString& aOption)
{
    static const QStringList options = {"--port", "--pc-address", "--pc-port", "--mac", "--timeout",
                                        "--csv",  "--xlsx",       "--record",  "--controller", "--pdf"};
    return options.contains(aOption);
}

} // namespace

// firmware is absent because main hands it to cKeyctlFirmware before Parse sees the arguments.
QStringList cKeyctlOptions::Commands()
{
    return {"status", "pull", "report", "backup", "restore", "templates", "calibration"};
}

bool cKeyctlOptions::Parse(const QStringList& aArguments, QString* aError)
{
    QStringList words;
    for (int i = 0; i < aArguments.size(); ++i) {
        QString argument = aArguments.at(i);
        QString value;
        bool inlineValue = false;
        // '--name=value' splits at the first '=' only, so '--mac=a=b' gives the value 'a=b'.
        if (argument.startsWith(QLatin1String("--")) && argument.contains(QLatin1Char('='))) {
            value = argument.section(QLatin1Char('='), 1);
            argument = argument.section(QLatin1Char('='), 0, 0);
            inlineValue = true;
        }
        // Flags only set members and the loop carries on; help is acted on once the command is
        // known.
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            iHelp = true;
            continue;
        }
        if (argument == QLatin1String("--wifi")) {
            iConnection.iWifi = true;
            continue;
        }
        if (argument == QLatin1String("--verbose")) {
            iVerbose = true;
            continue;
        }
        if (argument == QLatin1String("--force")) {
            iForce = true;
            continue;
        }
        if (TakesValue(argument)) {
            if (!inlineValue) {
                // A missing next argument is an error. Otherwise the next argument is taken even
                // if it begins with '-'.
                if (i + 1 >= aArguments.size()) {
                    *aError = tr("%1 needs a value").arg(argument);
                    return false;
                }
                value = aArguments.at(++i);
            }
            if (argument == QLatin1String("--port")) {
                iConnection.iPort = value;
            } else if (argument == QLatin1String("--pc-address")) {
                if (QHostAddress(value).protocol() != QAbstractSocket::IPv4Protocol) {
                    *aError = tr("--pc-address takes an IPv4 address, not \"%1\"").arg(value);
                    return false;
                }
                iConnection.iPcAddress = value;
            } else if (argument == QLatin1String("--pc-port")) {
                bool ok = false;
                const uint port = value.toUInt(&ok);
                // toUInt rejects signs and text, and the range check runs before the quint16 cast,
                // so '70000' is refused instead of wrapping.
                if (!ok || port == 0 || port > 65535) {
                    *aError = tr("--pc-port takes a port from 1 to 65535, not \"%1\"").arg(value);
                    return false;
                }
                iConnection.iPcPort = quint16(port);
            } else if (argument == QLatin1String("--mac")) {
                iConnection.iMac = value;
            } else if (argument == QLatin1String("--timeout")) {
                bool ok = false;
                const double seconds = value.toDouble(&ok);
                // !(seconds > 0) also refuses NaN, which compares false. The one-day cap keeps
                // seconds*1000 within int: '2.5' becomes 2500 ms and 86400 becomes 86400000.
                if (!ok || !(seconds > 0) || seconds > 86400) {
                    *aError = tr("--timeout takes seconds above 0 and up to 86400, not \"%1\"").arg(value);
                    return false;
                }
                iConnection.iTimeoutMs = int(seconds * 1000);
            } else if (argument == QLatin1String("--csv")) {
                iCsv = value;
            } else if (argument == QLatin1String("--xlsx")) {
                iXlsx = value;
            } else if (argument == QLatin1String("--pdf")) {
                iPdf = value;
            } else if (argument == QLatin1String("--record")) {
                // --record repeats and collects; every other valued option keeps its last value.
                iRecords << value;
            } else if (argument == QLatin1String("--controller")) {
                iController = value;
            }
            continue;
        }
        // A lone '-' is kept as a word.
        if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            *aError = tr("unknown option %1").arg(argument);
            return false;
        }
        words << argument;
    }

    // An empty command line is accepted only when help was asked for.
    if (words.isEmpty()) {
        if (iHelp)
            return true;
        *aError = tr("no command given");
        return false;
    }
    // The command is checked even with --help, so 'keyctl nosuch --help' is an error, not help.
    iCommand = words.takeFirst();
    if (!Commands().contains(iCommand)) {
        *aError = tr("unknown command \"%1\"").arg(iCommand);
        return false;
    }
    // With a known command, help stops here, so 'keyctl pull --help' needs no DIR.
    if (iHelp)
        return true;
    if (iCommand == QLatin1String("templates") || iCommand == QLatin1String("calibration")) {
        // The sub-command must be the word right after the command: 'templates export out' gives
        // iSubCommand export and operands {out}.
        const QStringList subCommands = iCommand == QLatin1String("templates") ? QStringList{"export", "import"}
                                                                               : QStringList{"save", "load"};
        if (words.isEmpty() || !subCommands.contains(words.first())) {
            *aError = tr("%1 needs one of: %2").arg(iCommand, subCommands.join(QLatin1String(", ")));
            return false;
        }
        iSubCommand = words.takeFirst();
    }
    iOperands = words;

    // status and report take no operand, and every other command takes exactly one; the message
    // calls it FILE for calibration and DIR otherwise.
    const bool needsOperand = iCommand != QLatin1String("status") && iCommand != QLatin1String("report");
    if (needsOperand && iOperands.size() != 1) {
        *aError = tr("%1 takes exactly one %2").arg(iCommand, iCommand == QLatin1String("calibration")
                                                                  ? QStringLiteral("FILE")
                                                                  : QStringLiteral("DIR"));
        return false;
    }
    if (!needsOperand && !iOperands.isEmpty()) {
        *aError = tr("%1 takes no operand (\"%2\")").arg(iCommand, iOperands.first());
        return false;
    }
    // report needs at least one output file, and --xlsx is accepted only together with --csv.
    if (iCommand == QLatin1String("report") && iCsv.isEmpty() && iPdf.isEmpty()) {
        *aError = tr("report needs --csv FILE or --pdf FILE");
        return false;
    }
    if (iCommand == QLatin1String("report") && iCsv.isEmpty() && !iXlsx.isEmpty()) {
        *aError = tr("--xlsx goes with --csv");
        return false;
    }
    // Report-only options on any other command are refused, not ignored.
    if (iCommand != QLatin1String("report")
        && (!iCsv.isEmpty() || !iXlsx.isEmpty() || !iPdf.isEmpty() || !iRecords.isEmpty() || !iController.isEmpty())) {
        *aError = tr("--csv, --xlsx, --pdf, --record and --controller belong to report");
        return false;
    }
    // Checked last, for every command, after the command-specific rules.
    if (!iConnection.iPort.isEmpty() && iConnection.iWifi) {
        *aError = tr("--port and --wifi exclude each other");
        return false;
    }
    return true;
}

// An empty or unknown aCommand falls to the overview. Every result ends, after a blank line, with
// the shared connection and exit text.
QString cKeyctlOptions::Help(const QString& aCommand)
{
    QString text;
    if (aCommand == QLatin1String("status")) {
        text = tr("Usage: keyctl status [connection]\n"
                  "Prints the key's names, firmware version, serial number, battery and Wi-Fi level\n"
                  "and the number of records, one \"name: value\" line each.\n");
    } else if (aCommand == QLatin1String("pull")) {
        text = tr("Usage: keyctl pull DIR [connection]\n"
                  "Copies the key's \"dbsett\" and \"templates\" into DIR/dbsett and DIR/templates, byte\n"
                  "for byte. Files are written into DIR only once the whole transfer has succeeded, each\n"
                  "one complete (never half a file); a pull cut short by a lost link is simply run again.\n"
                  "Files in DIR that the key no longer has are left in place.\n");
    } else if (aCommand == QLatin1String("report")) {
        text = tr("Usage: keyctl report --csv FILE [--xlsx FILE] [--pdf FILE] [--record NAME]... [--controller TEXT]\n"
                  "                     [connection]\n"
                  "Writes the results table of the chosen records (all records when none is named) with\n"
                  "the OK/NG verdicts as the CSV report, and its copy into the spreadsheet template\n"
                  "(settings.json, \"Excel\") when --xlsx is given. --pdf writes the PDF report: a page or\n"
                  "more per record with its header, a chart of the moments against the limits and the\n"
                  "table of verdicts. At least one of --csv and --pdf is given. --controller fills the\n"
                  "signature line.\n");
    } else if (aCommand == QLatin1String("backup")) {
        text = tr("Usage: keyctl backup DIR [connection]\n"
                  "Saves the key's records into DIR/dbsett and its templates (FioTypes, WheelTypes,\n"
                  "UzelTypes) into DIR/templates; files of the same names are replaced.\n");
    } else if (aCommand == QLatin1String("restore")) {
        text = tr("Usage: keyctl restore DIR [connection]\n"
                  "Sends every file of DIR/dbsett into the key's records and FioTypes, WheelTypes and\n"
                  "UzelTypes of DIR/templates into its templates (a folder that is missing is skipped,\n"
                  "but one of the two must be there), and waits until the key has taken them.\n");
    } else if (aCommand == QLatin1String("templates")) {
        text = tr("Usage: keyctl templates export DIR [connection]\n"
                  "       keyctl templates import DIR [connection]\n"
                  "export writes FioTypes.json, WheelTypes.json and UzelTypes.json of the key's templates\n"
                  "into DIR; import reads those found in DIR into the key's templates and writes them\n"
                  "to the key.\n");
    } else if (aCommand == QLatin1String("calibration")) {
        text = tr("Usage: keyctl calibration save FILE [connection]\n"
                  "       keyctl calibration load FILE [connection]\n"
                  "save writes the key's calibration (its FE_SettingsCalibrate_Read answer) into FILE;\n"
                  "load writes the calibration of FILE to the key as it stands and reads it back;\n"
                  "a FILE that lacks some of the calibration's members is refused unless --force\n"
                  "is given (the missing members are then written as 0).\n");
    } else {
        text = tr("Usage: keyctl COMMAND [options]\n"
                  "The key's data jobs from the command line.\n\n"
                  "Commands:\n"
                  "  status                      the key's names, versions, levels and record count\n"
                  "  pull DIR                    mirror the key's records and templates into DIR\n"
                  "  report --csv FILE ...       the results report of the key's records\n"
                  "  backup DIR, restore DIR     records and templates to and from DIR\n"
                  "  templates export|import DIR the JSON template files\n"
                  "  calibration save|load FILE  the key's calibration\n"
                  "  firmware keygen|sign|verify signed firmware images (no key needed)\n"
                  "keyctl COMMAND --help tells more.\n");
    }
    return text + QLatin1Char('\n') + QLatin1String(CONNECTION_HELP) + QLatin1String(EXIT_HELP);
}
