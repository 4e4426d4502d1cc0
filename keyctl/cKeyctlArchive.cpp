/*
 * Runs the archive, history and spc commands of keyctl. Run sorts the arguments into the command
 * word, iValues (options that take a value, and flags) and iRest (everything else, left for the
 * connection options). It checks each option against the command's list and checks the --db URL,
 * then dispatches. archive imports entries into a cArchiveStore through cArchiveImporter, either
 * from a folder or from live keys. history and spc read a filtered view of the store back out.
 * Results go to iOutput; every diagnostic goes to iMessage with a "keyctl: " prefix, and Failed
 * pairs such a message with an exit code.
 */
#include "keyctl/cKeyctlArchive.h"

#include "keyctl/cKeyctlCommands.h"
#include "keyctl/cKeyctlConnection.h"
#include "keyctl/cKeyctlOptions.h"

#include "app/cAppDirectory.h"
#include "archive/cArchiveHistory.h"
#include "archive/cArchiveImporter.h"
#include "archive/cArchiveStore.h"
#include "archive/cArchiveUrl.h"
#include "archive/cSpcStatistics.h"
#include "protocol/cKeyConfiguration.h"
#include "protocol/cMirrorPath.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {

// A value option takes its value from the next argument or after "=". Any argument in neither
// list, such as --wifi or --verbose, is kept in iRest.
const QStringList VALUE_OPTIONS = {"--db",     "--from",  "--key",   "--record",   "--operator", "--since",
                                   "--until",  "--verdict", "--csv", "--quantity", "--subgroup", "--wait"};
const QStringList FLAG_OPTIONS = {"--json", "--all"};
// How long --wifi --all listens for keys by default.
constexpr int DEFAULT_WAIT_S = 5;
// The announcement a Wi-Fi key sends until the PC answers it.
constexpr const char* ANNOUNCEMENT = "FE_WiFi_I_Am_Here";

// Which of our options each command takes.
QStringList OptionsOf(const QString& aCommand)
{
    // Any command word other than archive or history gets the spc list, including an empty word.
    if (aCommand == QLatin1String("archive"))
        return {"--db", "--from", "--key", "--all", "--wait"};
    if (aCommand == QLatin1String("history"))
        return {"--db", "--record", "--key", "--operator", "--since", "--until", "--verdict", "--csv"};
    return {"--db", "--record", "--key", "--quantity", "--subgroup", "--since", "--until", "--json"};
}

// Tries the dash-separated format first, then the dot-separated one. On failure aDate is left
// invalid and false is returned.
bool ReadDate(const QString& aText, QDate& aDate)
{
    for (const char* format : {"yyyy-MM-dd", "yyyy.MM.dd"}) {
        aDate = QDate::fromString(aText, QLatin1String(format));
        if (aDate.isValid())
            return true;
    }
    return false;
}

// An unset figure prints as "-". A set one gets 6 significant digits, so 1.2345678 prints as
// "1.23457".
QString Figure(const cSpcStatistics::Figure& aFigure)
{
    return aFigure ? QString::number(*aFigure, 'g', 6) : QStringLiteral("-");
}

} // namespace

QStringList cKeyctlArchive::Commands()
{
    return {"archive", "history", "spc"};
}

bool cKeyctlArchive::Handles(const QStringList& aArguments)
{
    // Only the first argument without a leading dash decides. The value of a separate-value option
    // is skipped so it cannot be taken for the command word. Example: ["--db", "x.sqlite", "spc"]
    // skips "x.sqlite" and returns true. No bare word at all returns false.
    for (int i = 0; i < aArguments.size(); ++i) {
        const QString& argument = aArguments.at(i);
        if (!argument.startsWith(QLatin1Char('-')))
            return Commands().contains(argument);
        if (!argument.contains(QLatin1Char('=')) && VALUE_OPTIONS.contains(argument))
            ++i;
    }
    return false;
}

QString cKeyctlArchive::Overview()
{
    return tr("  archive --from DIR | [conn]   import measured entries into the results archive\n"
              "  history --csv FILE ...        the archive's entries as CSV\n"
              "  spc --record NAME ...         capability (Cp, Cpk, Pp, Ppk) and X-bar/R limits\n");
}

QString cKeyctlArchive::Help(const QString& aCommand)
{
    // Every command's usage text ends with this shared --db paragraph. A word that is not a
    // command gets Overview().
    const QString db = tr("--db URL: sqlite:PATH or postgresql://USER@HOST:PORT/DBNAME (default: the SQLite\n"
                          "file archive.sqlite in the user's data folder). A PostgreSQL password is read by\n"
                          "libpq from PGPASSWORD or ~/.pgpass, never from the command line.\n");
    if (aCommand == QLatin1String("archive"))
        return tr("Usage: keyctl archive --from DIR [--key TEXT] [--db URL]\n"
                  "       keyctl archive [--db URL] [connection]\n"
                  "       keyctl archive --wifi --all [--wait SECONDS] [--db URL] [connection]\n"
                  "Imports the measured entries of DIR/dbsett (with the texts of DIR/templates), as\n"
                  "keyctl pull or a backup wrote them, or of the key itself, into the archive. --key\n"
                  "names the key of a folder (default: the folder's name). Each entry is kept once:\n"
                  "importing again adds only what was measured since. Malformed record files are\n"
                  "reported and skipped. Prints how many entries were added. --wifi --all archives every\n"
                  "key that announces itself within the wait (default 5 s), one after the other.\n")
               + db;
    if (aCommand == QLatin1String("history"))
        return tr("Usage: keyctl history [--db URL] [--record NAME] [--key TEXT] [--operator TEXT]\n"
                  "                      [--since DATE] [--until DATE] [--verdict ok|ng] --csv FILE\n"
                  "Writes the archive's entries, in the order measured, as CSV: a header row and one\n"
                  "row per entry, separated by \";\" and quoted as the CSV report. DATE is YYYY-MM-DD,\n"
                  "both ends included; --operator matches part of the name, in any letter case.\n")
               + db;
    if (aCommand == QLatin1String("spc"))
        return tr("Usage: keyctl spc [--db URL] --record NAME [--key TEXT] [--quantity moment|angle]\n"
                  "                  [--subgroup N] [--since DATE] [--until DATE] [--json]\n"
                  "Statistics of the record's moment (magnitude, as the results table shows it) or\n"
                  "angle in the order measured: n, mean, sd, min, max, the limits, Cp and Cpk from\n"
                  "subgroups of N (2 to 10, default 5), Pp and Ppk, the X-bar and R charts' limits and\n"
                  "the subgroups outside them. --json prints one object.\n")
               + db;
    return Overview();
}

cKeyctlArchive::cKeyctlArchive(TextFunction aOutput, TextFunction aMessage)
    : iOutput(std::move(aOutput))
    , iMessage(std::move(aMessage))
{
}

int cKeyctlArchive::Failed(int aCode, const QString& aText)
{
    // The single place that both reports an error and picks its exit code, so callers can write
    // "return Failed(...)".
    iMessage(QStringLiteral("keyctl: ") + aText);
    return aCode;
}

int cKeyctlArchive::Run(const QStringList& aArguments)
{
    for (int i = 0; i < aArguments.size(); ++i) {
        QString argument = aArguments.at(i);
        QString value;
        bool inlineValue = false;
        // "--opt=value" is split at the first "=" only, so "--db=sqlite:a=b" gives the value
        // "sqlite:a=b". A single-dash argument is never split.
        if (argument.startsWith(QLatin1String("--")) && argument.contains(QLatin1Char('='))) {
            value = argument.section(QLatin1Char('='), 1);
            argument = argument.section(QLatin1Char('='), 0, 0);
            inlineValue = true;
        }
        // The first bare argument becomes the command. Later bare arguments fall through to the
        // option checks and end up in iRest.
        if (iCommand.isEmpty() && !argument.startsWith(QLatin1Char('-'))) {
            iCommand = argument;
            continue;
        }
        if (VALUE_OPTIONS.contains(argument)) {
            if (!inlineValue) {
                // A value option given last, with nothing after it, is a usage error.
                if (i + 1 >= aArguments.size())
                    return Failed(cKeyctlCommands::EXIT_USAGE, tr("%1 needs a value").arg(argument));
                value = aArguments.at(++i);
            }
            // A repeated option overwrites the earlier value in the hash, so the last one wins.
            iValues.insert(argument, value);
        } else if (FLAG_OPTIONS.contains(argument)) {
            // A flag is stored with an empty value; later code tests it with contains().
            iValues.insert(argument, QString());
        } else {
            // The untouched argument is kept, not the split one, so "--port=5" reaches the
            // connection parser whole.
            iRest << aArguments.at(i);
        }
    }
    // An option that belongs to another command is rejected before any file or key is touched.
    for (auto it = iValues.cbegin(); it != iValues.cend(); ++it)
        if (!OptionsOf(iCommand).contains(it.key()))
            return Failed(cKeyctlCommands::EXIT_USAGE, tr("%1 does not take %2").arg(iCommand, it.key()));
    cArchiveUrl url;
    QString error;
    // A bad URL is rejected here, before any work. An absent --db reaches Parse as an empty
    // string.
    if (!cArchiveUrl::Parse(iValues.value(QStringLiteral("--db")), url, &error))
        return Failed(cKeyctlCommands::EXIT_USAGE, error);
    if (iCommand == QLatin1String("archive"))
        return Archive();
    // history and spc talk to no key: only --verbose may be left.
    for (const QString& rest : qAsConst(iRest))
        if (rest != QLatin1String("--verbose"))
            return Failed(cKeyctlCommands::EXIT_USAGE, tr("%1 does not take %2").arg(iCommand, rest));
    return iCommand == QLatin1String("history") ? History() : Spc();
}

bool cKeyctlArchive::OpenStore(cArchiveStore& aStore)
{
    // Parses the URL a second time instead of keeping it; Run has already rejected a bad one.
    cArchiveUrl url;
    QString error;
    cArchiveUrl::Parse(iValues.value(QStringLiteral("--db")), url, &error);   // checked by Run
    if (!aStore.Open(url)) {
        iMessage(QStringLiteral("keyctl: ") + aStore.ErrorText());
        return false;
    }
    return true;
}

int cKeyctlArchive::Archive()
{
    const bool fromFolder = iValues.contains(QStringLiteral("--from"));
    // With --from, any leftover "--" option other than --verbose means connection options were
    // mixed with a folder import.
    if (fromFolder && !iRest.filter(QRegularExpression(QStringLiteral("^--(?!verbose)"))).isEmpty())
        return Failed(cKeyctlCommands::EXIT_USAGE, tr("--from takes no connection options"));
    if (fromFolder && (iValues.contains(QStringLiteral("--all")) || iValues.contains(QStringLiteral("--wait"))))
        return Failed(cKeyctlCommands::EXIT_USAGE, tr("--all and --wait archive keys, not a folder"));
    if (!fromFolder && iValues.contains(QStringLiteral("--key")))
        return Failed(cKeyctlCommands::EXIT_USAGE, tr("--key names the key of a folder (--from)"));
    if (fromFolder) {
        const QString folder = iValues.value(QStringLiteral("--from"));
        // The dbsett check comes before the store is opened, so a wrong folder never opens the
        // store.
        if (!QFileInfo(folder + QStringLiteral("/dbsett")).isDir())
            return Failed(cKeyctlCommands::EXIT_BAD_INPUT, tr("bad input: %1 holds no dbsett folder").arg(folder));
    }
    cArchiveStore store;
    if (!OpenStore(store))
        return cKeyctlCommands::EXIT_NOT_WRITTEN;
    // One store serves the whole run, including every key archived under --all.
    return fromFolder ? ArchiveFolder(store) : ArchiveKey(store);
}

int cKeyctlArchive::ArchiveFolder(cArchiveStore& aStore)
{
    const QString folder = iValues.value(QStringLiteral("--from"));
    QString key = iValues.value(QStringLiteral("--key"));
    // The default key name is the last part of the folder's absolute path, so a relative folder
    // still gets its own name.
    if (key.isEmpty())
        key = QFileInfo(QDir(folder).absolutePath()).fileName();
    cArchiveImporter importer(aStore);
    cArchiveImporter::Result result;
    // The identity carries only the chosen key name.
    if (!importer.ImportFolder(folder, {key, {}, {}}, result))
        return Failed(cKeyctlCommands::EXIT_NOT_WRITTEN, importer.ErrorText());
    // Skipped record files are reported one per message but do not change the exit status.
    for (const QString& skipped : qAsConst(result.iSkipped))
        iMessage(QStringLiteral("keyctl: skipped %1").arg(skipped));
    iOutput(tr("%1: %2 entries added from %3 record files, %4 skipped\n")
                .arg(key)
                .arg(result.iAdded)
                .arg(result.iRecordFiles)
                .arg(result.iSkipped.size()));
    return cKeyctlCommands::EXIT_OK;
}

int cKeyctlArchive::ArchiveKey(cArchiveStore& aStore)
{
    cKeyctlOptions options;
    QString error;
    // The connection options, parsed as for any command that talks to a key.
    if (!options.Parse(QStringList{QStringLiteral("status")} + iRest, &error))
        return Failed(cKeyctlCommands::EXIT_USAGE, error);
    if (!iValues.contains(QStringLiteral("--all")))
        return ArchiveKey(aStore, options.iConnection);
    // --all fills in each MAC from the announcements heard, so a fixed --mac cannot go with it.
    if (!options.iConnection.iWifi || !options.iConnection.iMac.isEmpty())
        return Failed(cKeyctlCommands::EXIT_USAGE, tr("--all goes with --wifi and without --mac"));
    bool ok = true;
    // The !(wait > 0) test also rejects NaN. Example: "--wait 0.5" gives 500 ms below, while "0"
    // and "4000" are refused.
    const double wait = iValues.value(QStringLiteral("--wait"), QString::number(DEFAULT_WAIT_S)).toDouble(&ok);
    if (!ok || !(wait > 0) || wait > 3600)
        return Failed(cKeyctlCommands::EXIT_USAGE, tr("--wait takes seconds above 0 and up to 3600"));
    QStringList macs;
    // ListenForKeys has already reported a bind failure, so only the code is returned here.
    if (!ListenForKeys(options.iConnection, int(wait * 1000), macs))
        return cKeyctlCommands::EXIT_NO_KEY;
    if (macs.isEmpty())
        return Failed(cKeyctlCommands::EXIT_NO_KEY, tr("no key announced itself within %1 s").arg(wait));
    // One connection per key, one after the other: a key announces itself until it is
    // answered, so each is still there when its turn comes.
    int status = cKeyctlCommands::EXIT_OK;
    // Each key gets a copy of the options with its own MAC. A failing key does not stop the
    // others, and the run returns the status of the last key that failed. Example: A fails with a
    // transfer error and B succeeds, so the transfer code is returned.
    for (const QString& mac : qAsConst(macs)) {
        cKeyctlConnection::Options connection = options.iConnection;
        connection.iMac = mac;
        const int keyStatus = ArchiveKey(aStore, connection);
        if (keyStatus != cKeyctlCommands::EXIT_OK)
            status = keyStatus;
    }
    return status;
}

bool cKeyctlArchive::ListenForKeys(const cKeyctlConnection::Options& aConnection, int aWaitMs, QStringList& aMacs)
{
    QUdpSocket socket;
    // Listens on the PC address and port taken from the connection options. If binding fails, the
    // message is sent and false is returned.
    if (!socket.bind(QHostAddress(aConnection.iPcAddress), aConnection.iPcPort)) {
        Failed(cKeyctlCommands::EXIT_NO_KEY, tr("cannot listen on %1:%2: %3")
                                                 .arg(aConnection.iPcAddress)
                                                 .arg(aConnection.iPcPort)
                                                 .arg(socket.errorString()));
        return false;
    }
    iMessage(tr("keyctl: listening for keys for %1 s").arg(aWaitMs / 1000.0));
    QElapsedTimer clock;
    clock.start();
    // Listening always lasts the whole wait, even after a key has been heard. The method returns
    // true with an empty list when no key announced itself, and the caller treats that as its own
    // error.
    while (clock.elapsed() < aWaitMs) {
        // Each wait is capped at the time that is left. Example: 5000 ms allowed and 4200 elapsed
        // gives at most 800 ms. The floor of 1 keeps the timeout positive.
        socket.waitForReadyRead(int(std::max<qint64>(1, aWaitMs - clock.elapsed())));
        while (socket.hasPendingDatagrams()) {
            const QByteArray datagram = socket.receiveDatagram().data();
            // A JSON packet: two header bytes, then the text (up to a closing zero byte).
            const int open = datagram.indexOf('{');
            const int close = datagram.lastIndexOf('}');
            // A datagram without a "{" followed later by a "}" is ignored. Unparsable JSON yields
            // an empty object and an empty MAC, so it is ignored as well.
            if (open < 0 || close < open)
                continue;
            const QJsonObject object = QJsonDocument::fromJson(datagram.mid(open, close - open + 1)).object();
            const QString mac = object.value(QStringLiteral("MAC")).toString();
            // A MAC is added once, however often it is announced, and its spelling is compared in
            // any letter case. The first spelling heard is the one kept.
            if (object.value(QStringLiteral("function_name")).toString() == QLatin1String(ANNOUNCEMENT)
                && !mac.isEmpty() && !aMacs.contains(mac, Qt::CaseInsensitive))
                aMacs << mac;
        }
    }
    return true;
}

int cKeyctlArchive::ArchiveKey(cArchiveStore& aStore, const cKeyctlConnection::Options& aConnection)
{
    // Each key gets its own scratch folder as the app directory, so the files fetched from one key
    // never mix with another's.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return Failed(cKeyctlCommands::EXIT_NOT_WRITTEN, tr("no scratch folder can be made"));
    cAppDirectory::SetPath(scratch.path());
    cKeyctlConnection key(aConnection);
    key.SetProgressFunction([this](const QString& aLine) { iMessage(QStringLiteral("keyctl: ") + aLine); });
    // Resets the app directory before reporting, just like the successful path further down.
    const auto linkFailed = [&]() {
        cAppDirectory::SetPath(QString());
        return Failed(key.Failure() == cKeyctlConnection::eFailure::NoKey ? cKeyctlCommands::EXIT_NO_KEY
                                                                           : cKeyctlCommands::EXIT_TRANSFER,
                      key.Error());
    };
    const QString records = QLatin1String(cKeyctlCommands::RECORDS_DIRECTORY);
    const QString templates = QLatin1String(cKeyctlCommands::TEMPLATES_DIRECTORY);
    if (!key.Connect() || !key.Fetch({records, templates}))
        return linkFailed();
    const cKeyConfiguration* configuration = key.Configuration();
    cArchiveKey identity;
    // When the key reports no serial number, the link text stands in, so the imported entries
    // still name a key.
    identity.iSerial = configuration->DeviceSettings().iSerialNo;
    if (identity.iSerial.isEmpty())
        identity.iSerial = key.LinkText();
    identity.iName = configuration->Names().iKeyName;
    identity.iOperatorName = configuration->Names().iOperatorName;
    cArchiveImporter importer(aStore);
    cArchiveImporter::Result result;
    // Imports from the mirror folders that were just fetched, before the app directory is reset on
    // the next line.
    const bool imported = importer.Import(cMirrorPath::Folder(records), cMirrorPath::Folder(templates), identity,
                                          key.LinkText(), result);
    cAppDirectory::SetPath(QString());
    if (!imported)
        return Failed(cKeyctlCommands::EXIT_NOT_WRITTEN, importer.ErrorText());
    for (const QString& skipped : qAsConst(result.iSkipped))
        iMessage(QStringLiteral("keyctl: skipped %1").arg(skipped));
    iOutput(tr("%1: %2 entries added from %3 record files, %4 skipped\n")
                .arg(identity.iName.isEmpty() ? identity.iSerial : identity.iName)
                .arg(result.iAdded)
                .arg(result.iRecordFiles)
                .arg(result.iSkipped.size()));
    return cKeyctlCommands::EXIT_OK;
}

bool cKeyctlArchive::Filter(cArchiveFilter& aFilter)
{
    // Dates are optional; each one given must parse, and the first bad one reports and returns
    // false.
    for (const char* option : {"--since", "--until"}) {
        const QString text = iValues.value(QLatin1String(option));
        if (text.isEmpty())
            continue;
        QDate date;
        if (!ReadDate(text, date)) {
            Failed(cKeyctlCommands::EXIT_USAGE, tr("%1 takes a date YYYY-MM-DD, not \"%2\"").arg(option, text));
            return false;
        }
        (qstrcmp(option, "--since") == 0 ? aFilter.iSince : aFilter.iUntil) = date;
    }
    aFilter.iRecord = iValues.value(QStringLiteral("--record"));
    aFilter.iKey = iValues.value(QStringLiteral("--key"));
    aFilter.iOperator = iValues.value(QStringLiteral("--operator"));
    // The verdict is lowercased first, so "OK" and "Ng" are accepted. With no --verdict, iVerdict
    // keeps its default.
    const QString verdict = iValues.value(QStringLiteral("--verdict")).toLower();
    if (verdict == QLatin1String("ok")) {
        aFilter.iVerdict = cArchiveFilter::eVerdict::Ok;
    } else if (verdict == QLatin1String("ng")) {
        aFilter.iVerdict = cArchiveFilter::eVerdict::Ng;
    } else if (!verdict.isEmpty()) {
        Failed(cKeyctlCommands::EXIT_USAGE, tr("--verdict takes ok or ng, not \"%1\"").arg(verdict));
        return false;
    }
    return true;
}

int cKeyctlArchive::History()
{
    // A missing --csv is caught before the filter is parsed or the store is opened.
    const QString csv = iValues.value(QStringLiteral("--csv"));
    if (csv.isEmpty())
        return Failed(cKeyctlCommands::EXIT_USAGE, tr("history needs --csv FILE"));
    cArchiveFilter filter;
    if (!Filter(filter))
        return cKeyctlCommands::EXIT_USAGE;
    cArchiveStore store;
    if (!OpenStore(store))
        return cKeyctlCommands::EXIT_NOT_WRITTEN;
    qint64 rows = 0;
    QString error;
    // WriteCsv reports the number of rows written through rows, and that number is printed on
    // success.
    if (!cArchiveHistory::WriteCsv(store, filter, csv, &rows, &error))
        return Failed(cKeyctlCommands::EXIT_NOT_WRITTEN, error);
    iOutput(tr("%1 entries written to %2\n").arg(rows).arg(csv));
    return cKeyctlCommands::EXIT_OK;
}

int cKeyctlArchive::Spc()
{
    cArchiveFilter filter;
    if (!Filter(filter))
        return cKeyctlCommands::EXIT_USAGE;
    // spc always needs a record, because the series below is one record's moment or angle.
    if (filter.iRecord.isEmpty())
        return Failed(cKeyctlCommands::EXIT_USAGE, tr("spc needs --record NAME"));
    const QString quantity = iValues.value(QStringLiteral("--quantity"), QStringLiteral("moment"));
    if (quantity != QLatin1String("moment") && quantity != QLatin1String("angle"))
        return Failed(cKeyctlCommands::EXIT_USAGE, tr("--quantity takes moment or angle, not \"%1\"").arg(quantity));
    int subgroup = cSpcStatistics::DEFAULT_SUBGROUP;
    if (iValues.contains(QStringLiteral("--subgroup"))) {
        bool ok = false;
        // A non-number fails toInt and is reported in the same way as a number outside the range.
        subgroup = iValues.value(QStringLiteral("--subgroup")).toInt(&ok);
        if (!ok || subgroup < cSpcStatistics::MIN_SUBGROUP || subgroup > cSpcStatistics::MAX_SUBGROUP)
            return Failed(cKeyctlCommands::EXIT_USAGE, tr("--subgroup takes a number from %1 to %2")
                                                           .arg(cSpcStatistics::MIN_SUBGROUP)
                                                           .arg(cSpcStatistics::MAX_SUBGROUP));
    }
    cArchiveStore store;
    if (!OpenStore(store))
        return cKeyctlCommands::EXIT_NOT_WRITTEN;
    QVector<double> values;
    cSpcStatistics::Figure lsl, usl;
    QString error;
    const auto which = quantity == QLatin1String("angle") ? cArchiveHistory::eQuantity::Angle
                                                          : cArchiveHistory::eQuantity::Moment;
    // Fills values in the order measured, together with the record's lower and upper limits.
    if (!cArchiveHistory::Series(store, filter, which, values, lsl, usl, &error))
        return Failed(cKeyctlCommands::EXIT_NOT_WRITTEN, error);
    const cSpcStatistics s = cSpcStatistics::Compute(values, lsl, usl, subgroup);
    // Compute's note goes to the message channel, so the --json output stays a single object.
    if (!s.iMessage.isEmpty())
        iMessage(QStringLiteral("keyctl: ") + s.iMessage);
    // With --json the object replaces the text lines entirely.
    if (iValues.contains(QStringLiteral("--json"))) {
        iOutput(QString::fromUtf8(QJsonDocument(s.ToJson()).toJson(QJsonDocument::Indented)));
        return cKeyctlCommands::EXIT_OK;
    }
    QStringList outOfControl;
    // The subgroups outside the limits are listed by number, separated by spaces. The list is
    // empty when there are none.
    for (int group : s.iOutOfControl)
        outOfControl << QString::number(group);
    QStringList lines;
    // One "name: value" line per figure, with unset figures shown as "-".
    lines << QStringLiteral("n: %1").arg(s.iN) << QStringLiteral("mean: ") + Figure(s.iMean)
          << QStringLiteral("sd: ") + Figure(s.iSd) << QStringLiteral("min: ") + Figure(s.iMin)
          << QStringLiteral("max: ") + Figure(s.iMax) << QStringLiteral("lsl: ") + Figure(s.iLsl)
          << QStringLiteral("usl: ") + Figure(s.iUsl) << QStringLiteral("cp: ") + Figure(s.iCp)
          << QStringLiteral("cpk: ") + Figure(s.iCpk) << QStringLiteral("pp: ") + Figure(s.iPp)
          << QStringLiteral("ppk: ") + Figure(s.iPpk) << QStringLiteral("subgroup: %1").arg(s.iSubgroup)
          << QStringLiteral("xbar_cl: ") + Figure(s.iXbarCl) << QStringLiteral("xbar_ucl: ") + Figure(s.iXbarUcl)
          << QStringLiteral("xbar_lcl: ") + Figure(s.iXbarLcl) << QStringLiteral("r_cl: ") + Figure(s.iRCl)
          << QStringLiteral("r_ucl: ") + Figure(s.iRUcl) << QStringLiteral("r_lcl: ") + Figure(s.iRLcl)
          << QStringLiteral("out_of_control: ") + outOfControl.join(QLatin1Char(' '));
    iOutput(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    return cKeyctlCommands::EXIT_OK;
}
