/*
 * Wires the simulated key together and drives it. The constructor builds the fault injectors, the
 * peer, the transports, the hostile key and the control channel, and connects their signals; Start
 * then fills the file system and opens the links in a fixed order. Control lines from standard
 * input or from signals arrive through Execute, which parses each command and calls the peer, the
 * injectors or the unplug and reboot helpers. Unplug, re-plug and reboot are chains of single-shot
 * timers that share iRebooting, so a re-plug never opens the pseudo-terminal while a reboot is
 * under way.
 */
#include "keysim/cKeysimApp.h"

#include "keysim/cFaultInjector.h"
#include "keysim/cHostileKey.h"
#include "keysim/cKeyCalibration.h"
#include "keysim/cKeyContent.h"
#include "keysim/cKeyFileSystem.h"
#include "keysim/cKeyPeer.h"
#include "keysim/cKeysimControl.h"
#include "keysim/cPtyTransport.h"
#include "keysim/cUdpTransport.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>

namespace {

// Rounds to the nearest millisecond: 2.5 gives 2500 and 0.0004 gives 0. Seconds checked to
// 0..86400 give at most 86,400,000, which fits an int.
int Milliseconds(double aSeconds)
{
    return int(std::lround(aSeconds * 1000.0));
}

// The network draws its faults apart from the serial line, so that adding one link
// does not change the faults of the other.
constexpr quint64 WIFI_SEED_MIX = 0x9E3779B97F4A7C15ull;

} // namespace

cKeysimApp::cKeysimApp(const cKeysimOptions& aOptions, QObject* aParent)
    : QObject(aParent)
    , iOptions(aOptions)
{
    // Without --seed a fresh seed is drawn and logged, so a failing run can be repeated by passing
    // that number back as --seed.
    const quint64 seed = iOptions.iHasSeed ? iOptions.iSeed : QRandomGenerator::system()->generate64();
    qDebug() << "keysim: seed" << seed;
    // Both injectors start with the same drop and corrupt shares; only their seeds differ.
    iFaults = std::make_unique<cFaultInjector>(iOptions.iDrop, iOptions.iCorrupt, seed);
    iWifiFaults = std::make_unique<cFaultInjector>(iOptions.iDrop, iOptions.iCorrupt, seed ^ WIFI_SEED_MIX);
    // The peer must exist before ResetState, which writes into its state.
    iPeer = new cKeyPeer(this);
    ResetState();
    connect(iPeer, &cKeyPeer::rebootRequested, this, &cKeysimApp::Reboot);

    // The pseudo-terminal shares the serial injector; its opened and closed signals become the tty
    // and unplugged lines, at start and on every re-plug.
    if (iOptions.UsbEnabled()) {
        iUsb = new cPtyTransport(iFaults.get(), this);
        iUsb->SetLinkPath(iOptions.iTtyLink);
        iUsb->SetBaud(iOptions.iBaud);
        iPeer->AttachTransport(iUsb);
        connect(iUsb, &cPtyTransport::opened, this,
                [](const QString& aPath) { PrintLine(QLatin1String(TTY_LINE) + aPath); });
        connect(iUsb, &cPtyTransport::closed, this, []() { PrintLine(QLatin1String(UNPLUGGED_LINE)); });
    }
    if (iOptions.iWifi) {
        cUdpTransport::Settings settings;
        settings.iAddress = iOptions.iAddress;
        settings.iLocalPort = iOptions.iLocalPort;
        settings.iRemotePort = iOptions.iRemotePort;
        settings.iPcAddress = iOptions.iPcAddress;
        settings.iPcPort = iOptions.iPcPort;
        settings.iMac = iOptions.iMac;
        settings.iPcTimeoutMs = Milliseconds(iOptions.iPcTimeout);
        iWifi = new cUdpTransport(settings, iWifiFaults.get(), this);
        // The announcement is rebuilt for each send from the peer's current state and the counter
        // the transport passes in; settings is captured by value, so the lambda does not depend on
        // this local.
        iWifi->SetAnnouncement([this, settings](int aCounter) {
            return cKeyPeer::JsonPacket(
                iPeer->Announcement(settings.iMac, settings.iLocalPort, settings.iRemotePort, aCounter));
        });
        iPeer->AttachTransport(iWifi);
        connect(iWifi, &cUdpTransport::started, this, [settings]() {
            PrintLine(QStringLiteral("%1%2:%3 %4 %5")
                          .arg(QLatin1String(WIFI_LINE), settings.iAddress.toString())
                          .arg(settings.iLocalPort)
                          .arg(settings.iRemotePort)
                          .arg(settings.iMac));
        });
        connect(iWifi, &cUdpTransport::announcing, this, []() { PrintLine(QLatin1String(ANNOUNCING_LINE)); });
        connect(iWifi, &cUdpTransport::registered, this, []() { PrintLine(QLatin1String(REGISTERED_LINE)); });
    }

    // Either transport pointer is null when its link is off.
    iHostile = new cHostileKey(iPeer, iUsb, iWifi, seed, this);
    connect(iHostile, &cHostileKey::served, this,
            [](const QString& aKind) { PrintLine(QLatin1String(cHostileKey::SERVED_LINE) + aKind); });

    iControl = new cKeysimControl(this);
    // A line that Execute rejects is reported and never stops the program.
    connect(iControl, &cKeysimControl::commandReceived, this, [this](const QString& aLine) {
        if (!Execute(aLine))
            PrintError(tr("unknown command \"%1\" (see keysim --help)").arg(aLine));
    });

    // The line names the file and seek whose read went unanswered; the pseudo-terminal is then
    // unplugged for the --unplug-for time.
    connect(iPeer, &cKeyPeer::cutRequested, this, [this](const QString& aKeyPath, quint32 aSeek) {
        PrintLine(QStringLiteral("%1%2 %3").arg(QLatin1String(CUT_LINE), aKeyPath).arg(aSeek));
        // Out of the transport's own signal: the unplug closes it.
        QTimer::singleShot(0, this, [this] {
            if (iUsb)
                Unplug(iOptions.iUnplugFor);
        });
    });
    // The value is -1 when --unplug-after-blocks was not given.
    iPeer->CutAfterReads(iOptions.iUnplugAfterBlocks);

    iUnplugTimer.setSingleShot(true);
    connect(&iUnplugTimer, &QTimer::timeout, this, &cKeysimApp::slot_TmrUnplug);
    iReplugTimer.setSingleShot(true);
    connect(&iReplugTimer, &QTimer::timeout, this, &cKeysimApp::slot_TmrReplug);
    iRebootDownTimer.setSingleShot(true);
    connect(&iRebootDownTimer, &QTimer::timeout, this, &cKeysimApp::slot_TmrRebootDown);
    iRebootUpTimer.setSingleShot(true);
    connect(&iRebootUpTimer, &QTimer::timeout, this, &cKeysimApp::slot_TmrRebootUp);
}

cKeysimApp::~cKeysimApp()
{
    // The link path goes with the pseudo-terminal; no line is printed any more.
    if (iUsb) {
        iUsb->disconnect(this);
        iUsb->Close();
    }
    if (iWifi) {
        iWifi->disconnect(this);
        iWifi->Stop();
    }
}

void cKeysimApp::ResetState()
{
    // Runs at construction and on a reboot with reset, so the option overrides survive a reset to
    // defaults. Names are cut with CutText, the same way texts written by the PC are cut.
    cKeyState& state = iPeer->State();
    state.ResetToDefaults();
    if (!iOptions.iKeyName.isEmpty())
        state.iKeyName.insert(QStringLiteral("KeyName"), cKeyState::CutText(iOptions.iKeyName));
    if (!iOptions.iOperatorName.isEmpty())
        state.iKeyName.insert(QStringLiteral("OperatorName"), cKeyState::CutText(iOptions.iOperatorName));
    // Parse accepts 0..65535 for --firmware; only such a value replaces the default VersionSW.
    if (iOptions.iFirmware >= 0)
        state.iDeviceSetting.insert(QStringLiteral("VersionSW"), iOptions.iFirmware);
    if (iOptions.iWifi) {
        // The key's Wi-Fi settings name the PC it talks to.
        state.iWiFiSettings.insert(QStringLiteral("IP"), iOptions.iPcAddress.toString());
        state.iWiFiSettings.insert(QStringLiteral("PCPort"), iOptions.iPcPort);
    }
    // Each pair was already accepted by a probe state in Parse, so the results are not checked;
    // pairs run in the given order, so a later pair for the same member wins.
    for (const auto& setting : qAsConst(iOptions.iStatus))
        state.SetStatus(setting.first, setting.second);
}

bool cKeysimApp::Start(QString* aError)
{
    QString root = iOptions.iRoot;
    if (root.isEmpty()) {
        // QTemporaryDir removes this folder again when the app is destroyed.
        iTemporaryRoot = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("keysim-XXXXXX")));
        if (!iTemporaryRoot->isValid()) {
            *aError = tr("cannot create a folder for the key's files");
            return false;
        }
        root = iTemporaryRoot->path();
    }
    const cKeyContent::Levels levels =
        iOptions.iUnreachableRecords ? cKeyContent::EveryLevel() : cKeyContent::DefaultLevels();
    // Fill sets aError itself on failure.
    if (!cKeyContent::Fill(root, iOptions.iRecords, aError, levels))
        return false;
    // iFiles keeps ownership; the peer gets only a raw pointer.
    iFiles = std::make_unique<cKeyFileSystem>(root);
    iPeer->SetFileSystem(iFiles.get());
    // The root line comes before the tty and ready lines, so a reader can find the files before
    // the link opens.
    PrintLine(QLatin1String(ROOT_LINE) + iFiles->Root());

    // Signals first: a test may send SIGUSR1 as soon as it has read the tty line.
    if (!iControl->Start(aError))
        return false;
    // A failure stops start-up with aError set; links opened before it are closed by the
    // destructor.
    if (iUsb && !iUsb->Open(aError))
        return false;
    if (iWifi && !iWifi->Start(aError))
        return false;
    // A negative --unplug-after means no scheduled unplug; a Wi-Fi-only run never arms it.
    if (iUsb && iOptions.iUnplugAfter >= 0)
        iUnplugTimer.start(Milliseconds(iOptions.iUnplugAfter));
    iHostile->SetMixed(iOptions.iHostile);
    PrintLine(QLatin1String(READY_LINE));
    return true;
}

bool cKeysimApp::Execute(const QString& aLine)
{
    // Empty parts are dropped, so "unplug   2" gives two words. Each branch checks its own word
    // count; a wrong count falls through to the final false and is reported as an unknown command.
    const QStringList words = aLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    const QString& command = words.first();
    // "unplug" alone uses --unplug-for and "unplug 2.5" gives 2.5 s; the negated range also
    // rejects NaN, for which every comparison is false.
    if (command == QLatin1String("unplug") && words.size() <= 2) {
        double seconds = iOptions.iUnplugFor;
        if (words.size() == 2) {
            bool ok = false;
            seconds = words[1].toDouble(&ok);
            if (!ok || !(seconds >= 0.0 && seconds <= 86400.0))
                return false;
        }
        // A well-formed command without a pseudo-terminal still returns true: it is reported as
        // impossible, not as unknown.
        if (!iUsb)
            PrintError(tr("no pseudo-terminal to unplug"));
        else
            Unplug(seconds);
        return true;
    }
    if (command == QLatin1String("unplug-after-blocks") && words.size() == 2) {
        bool ok = false;
        const int blocks = words[1].toInt(&ok);
        if (!ok || blocks < 0 || blocks > cKeysimOptions::MAX_UNPLUG_AFTER_BLOCKS)
            return false;
        if (!iUsb)
            PrintError(tr("no pseudo-terminal to unplug"));
        else
            iPeer->CutAfterReads(blocks);
        return true;
    }
    if (command == QLatin1String("plug") && words.size() == 1) {
        Plug();
        return true;
    }
    // Pairs only: "status battery 80 rssi 40" has five words, an odd count of at least three.
    if (command == QLatin1String("status") && words.size() >= 3 && words.size() % 2 == 1)
        return SetStatus(words.mid(1));
    if (command == QLatin1String("calibrate") && words.size() == 2
        && (words[1] == QLatin1String("on") || words[1] == QLatin1String("off"))) {
        if (words[1] == QLatin1String("on"))
            cKeyCalibration::Enter(iPeer->State());
        else
            cKeyCalibration::Leave(iPeer->State());
        return true;
    }
    if (command == QLatin1String("calibration") && words.size() == 1) {
        // Compact JSON keeps the record on the one output line.
        PrintLine(QLatin1String(CALIBRATION_LINE)
                  + QString::fromUtf8(QJsonDocument(iPeer->State().iCalibration).toJson(QJsonDocument::Compact)));
        return true;
    }
    if (command == QLatin1String("tighten") && words.size() <= 3)
        return Tighten(words.mid(1));
    if (command == QLatin1String("page") && words.size() == 2) {
        if (!iPeer->SelectRecord(words[1]))
            PrintError(tr("no record \"%1\"").arg(words[1]));
        return true;
    }
    // "reboot reset" passes true, so ResetState runs while the links are down.
    if (command == QLatin1String("reboot") && (words.size() == 1 || (words.size() == 2 && words[1] == QLatin1String("reset")))) {
        Reboot(words.size() == 2);
        return true;
    }
    if (command == QLatin1String("line") && words.size() == 3)
        return SetLineFaults(words.mid(1));
    if (command == QLatin1String("faults") && words.size() == 1) {
        // Both counts are sums over the serial and the network injector.
        PrintLine(QLatin1String(FAULTS_LINE) + QStringLiteral("dropped %1 damaged %2")
                      .arg(iFaults->DroppedFrames() + iWifiFaults->DroppedFrames())
                      .arg(iFaults->DamagedBytes() + iWifiFaults->DamagedBytes()));
        return true;
    }
    if (command == QLatin1String("hostile") && words.size() == 2)
        return Hostile(words[1]);
    // "hostile listing 200" first sets how many names the listing burst holds, then sends that
    // burst.
    if (command == QLatin1String("hostile") && words.size() == 3 && words[1] == QLatin1String("listing")) {
        bool ok = false;
        const int count = words[2].toInt(&ok);
        if (!ok || count < 0 || count > cHostileKey::MAX_LISTED_NAMES)
            return false;
        iHostile->SetListedNames(count);
        return Hostile(words[1]);
    }
    // Only asks the event loop to end; the links are closed when this object is destroyed.
    if (command == QLatin1String("quit") && words.size() == 1) {
        QCoreApplication::quit();
        return true;
    }
    return false;
}

bool cKeysimApp::SetLineFaults(const QStringList& aWords)
{
    bool dropOk = false;
    bool corruptOk = false;
    const double drop = aWords[0].toDouble(&dropOk);
    const double corrupt = aWords[1].toDouble(&corruptOk);
    // NaN fails the negated range test. The same shares go to both injectors, so the command acts
    // on both links at once.
    if (!dropOk || !corruptOk || !(drop >= 0.0 && drop <= 1.0) || !(corrupt >= 0.0 && corrupt <= 1.0))
        return false;
    iFaults->SetShares(drop, corrupt);
    iWifiFaults->SetShares(drop, corrupt);
    return true;
}

bool cKeysimApp::SetStatus(const QStringList& aWords)
{
    // All or nothing: a bad pair leaves the status as it was (and is reported).
    const QJsonObject before = iPeer->State().iStatus;
    for (int i = 0; i + 1 < aWords.size(); i += 2) {
        if (!iPeer->State().SetStatus(aWords[i], aWords[i + 1])) {
            iPeer->State().iStatus = before;
            PrintError(tr("status not changed: %1 cannot be \"%2\"").arg(aWords[i], aWords[i + 1]));
            // A rejected value still returns true, so the command is not also reported as unknown.
            return true;
        }
    }
    return true;
}

bool cKeysimApp::Tighten(const QStringList& aWords)
{
    // Holds moment then angle; slots without a word stay empty optionals.
    std::optional<double> values[2];
    for (int i = 0; i < aWords.size(); ++i) {
        bool ok = false;
        const double value = aWords[i].toDouble(&ok);
        // isfinite rejects infinite and NaN values that parse as numbers.
        if (!ok || !std::isfinite(value))
            return false;
        values[i] = value;
    }
    QString record;
    // A negative count means there was no record to add to.
    const int count = iPeer->Tighten(values[0], values[1], &record);
    if (count < 0)
        PrintError(tr("no record to add a measurement to"));
    else
        PrintLine(QStringLiteral("%1%2 %3").arg(QLatin1String(TIGHTENED_LINE), record).arg(count));
    return true;
}

bool cKeysimApp::Hostile(const QString& aWord)
{
    if (aWord == QLatin1String("on") || aWord == QLatin1String("off")) {
        iHostile->SetMixed(aWord == QLatin1String("on"));
        return true;
    }
    // "all" bursts every kind in KindNames once; any other word must name one kind, and an unknown
    // one returns false before anything is sent.
    const QStringList kinds = aWord == QLatin1String("all") ? cHostileKey::KindNames() : QStringList{aWord};
    for (const QString& kind : kinds) {
        const int index = cHostileKey::KindOf(kind);
        if (index < 0)
            return false;
        iHostile->Burst(cHostileKey::Kind(index));
    }
    PrintLine(QLatin1String(HOSTILE_SENT_LINE) + aWord);
    return true;
}

void cKeysimApp::Unplug(double aSeconds)
{
    // Unplugging again while unplugged only moves the moment of the re-plug.
    iUsb->Close();
    // Restarting the timer replaces any pending re-plug, so the new duration counts from now.
    iReplugTimer.start(Milliseconds(aSeconds));
}

void cKeysimApp::Plug()
{
    // A manual plug cancels the pending re-plug.
    iReplugTimer.stop();
    // slot_TmrRebootUp clears iRebooting before calling here, so the reboot's own re-plug is not
    // refused.
    if (!iUsb || iUsb->IsOpen() || iRebooting)
        return;
    QString error;
    if (!iUsb->Open(&error)) {
        // Stay unplugged and try again after the usual unplug time.
        PrintError(error);
        // At least one second between retries, even when --unplug-for is 0, so a failing open does
        // not spin.
        iReplugTimer.start(Milliseconds(std::max(iOptions.iUnplugFor, 1.0)));
        return;
    }
    // With --unplug-repeat each successful re-plug schedules the next unplug, unless one is
    // already pending.
    if (iOptions.iUnplugRepeat && !iUnplugTimer.isActive())
        iUnplugTimer.start(Milliseconds(iOptions.iUnplugAfter));
}

void cKeysimApp::Reboot(bool aResetToDefault)
{
    // A request during a reboot is ignored, its reset flag included.
    if (iRebooting)
        return;
    iRebooting = true;
    iResetOnReboot = aResetToDefault;
    PrintLine(QLatin1String(REBOOTING_LINE));
    // The pseudo-terminal's DrainMs is added to the answer time; a Wi-Fi-only run waits just
    // REBOOT_ANSWER_MS.
    iRebootDownTimer.start(REBOOT_ANSWER_MS + (iUsb ? iUsb->DrainMs() : 0));
}

void cKeysimApp::slot_TmrRebootDown()
{
    // Neither timer may fire while the key is down. Without --unplug-repeat, a first unplug still
    // pending is not scheduled again.
    iUnplugTimer.stop();
    iReplugTimer.stop();
    if (iUsb)
        iUsb->Close();
    if (iWifi)
        iWifi->Stop();
    iPeer->Reboot();
    // The reset happens while both links are down, so no request meets a half-reset state.
    if (iResetOnReboot)
        ResetState();
    iRebootUpTimer.start(REBOOT_MS);
}

void cKeysimApp::slot_TmrRebootUp()
{
    // Cleared first, otherwise Plug would return at once.
    iRebooting = false;
    QString error;
    if (iUsb)
        Plug();
    // On failure the whole up step is retried after another REBOOT_MS with iRebooting set again;
    // the pseudo-terminal, already open, stays up and the next Plug leaves it as it is.
    if (iWifi && !iWifi->Start(&error)) {
        // The address may be taken for a moment; the key tries again as it would.
        PrintError(error);
        iRebootUpTimer.start(REBOOT_MS);
        iRebooting = true;
    }
}

void cKeysimApp::slot_TmrUnplug()
{
    Unplug(iOptions.iUnplugFor);
}

void cKeysimApp::slot_TmrReplug()
{
    Plug();
}

void cKeysimApp::PrintLine(const QString& aLine)
{
    // The flush makes each line visible at once to a reader on a pipe, where stdout is otherwise
    // buffered.
    std::fprintf(stdout, "%s\n", qPrintable(aLine));
    std::fflush(stdout);
}

void cKeysimApp::PrintError(const QString& aText)
{
    std::fprintf(stderr, "keysim: %s\n", qPrintable(aText));
}
