// The file exchange on a bad line: keysim loses a fifth of the frames in both directions
// (or damages a share of the serial bytes). A full fetch of "dbsett" and "templates", and
// an upload of ten files, each end with the mirror, the PC files and the key's folders
// byte-identical.
//
// A lost file read or listing costs the time-out the link learned from the key's answers
// (a few hundred milliseconds on these loopback links); a lost JSON request or write block
// still costs the key's 2-second contract. How long a case takes is measured by
// bench/bench_loss, not here: each case waits for its outcome, with a hang guard far above
// any healthy run so that a stalled exchange ends the test instead of the suite. The upload
// case connects on a clean line and turns the faults on (keysim's "line" command) once the
// mirror is complete, so that its time goes into the upload.
//
// The two test functions run as two tests side by side (tests/CMakeLists.txt). Each line's
// window listens on a loopback address of its own (settings.ini), and each function's
// Wi-Fi key has one of its own: no other window or keysim on the machine meets these.
// KEYDESK_RELIABILITY_SEED shifts keysim's seeds, so that repeated runs meet other losses.

#include "app/cConfigFiles.h"
#include "app/cStoredSettings.h"
#include "tests/FileExchangeFixture.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

using namespace FileExchangeFixture;

namespace {

// The fetch case: a key with a modest record folder (some 8 KB of records, about 20
// blocks, besides the templates' 50-odd blocks and the connection's dozen JSON requests).
const int RECORDS_FOR_FETCH = 3;
// The upload case: a small key, so that its time goes into the upload.
const int RECORDS_FOR_UPLOAD = 2;
// Only a hang guard: a healthy case ends in well under a minute (see the README's
// bench_loss figures); one that has not ended after this has stalled.
const int HANG_GUARD_MS = 280000;
// QtTest's watchdog spans all the rows of a function.
const char* const FUNCTION_TIMEOUT_MS = "870000";

// Sizes around the block boundaries: empty, one byte, a block less one, exactly one
// block (its last part carries no data), one byte more, two blocks and around them.
const int UPLOAD_SIZES[] = {0, 1, 100, 511, 512, 513, 1023, 1024, 1025, 1600};

void QuietLog(QtMsgType, const QMessageLogContext&, const QString&) {}

// The bad lines every case runs on, each with a PC address of its own (a loopback address
// that no other window or keysim on the machine uses). aFirstAddress is that of the first
// line; the others follow it.
void AddBadLines(int aFirstAddress)
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<double>("drop");
    QTest::addColumn<double>("corrupt");
    QTest::addColumn<int>("seed");
    QTest::addColumn<QString>("pcAddress");
    const auto address = [&](int aLine) { return QStringLiteral("127.0.0.%1").arg(aFirstAddress + aLine); };
    const int shift = qEnvironmentVariableIntValue("KEYDESK_RELIABILITY_SEED");
    QTest::newRow("20% of packets lost, pseudo-terminal") << true << 0.2 << 0.0 << 11 + shift << address(0);
    QTest::newRow("20% of packets lost, UDP") << false << 0.2 << 0.0 << 12 + shift << address(1);
    // Five damaged bytes in ten thousand: a full reply frame (about 660 bytes) is damaged
    // about one time in three, a short request rarely; the frame's CRC-8 finds a damaged
    // byte, and two in one frame are rare at this rate.
    QTest::newRow("0.05% of serial bytes damaged") << true << 0.0 << 0.0005 << 13 + shift << address(2);
}

QStringList LineOptions(double aDrop, double aCorrupt)
{
    return {QStringLiteral("--drop"), QString::number(aDrop), QStringLiteral("--corrupt"), QString::number(aCorrupt)};
}

// keysim on a bad line and the window connected to it.
struct cBadLine
{
    bool Start(bool aSerial, const QStringList& aFaults, const QString& aPcAddress, const QString& aKeyAddress,
               int aRecords)
    {
        root = keyDir.path() + "/key";
        QStringList options = aFaults;
        if (!aSerial)
            options << QStringLiteral("--pc-address") << aPcAddress;
        if (!qEnvironmentVariableIsEmpty("KEYDESK_TEST_LOG"))
            options << QStringLiteral("--verbose");
        QStringList arguments = KeysimArguments(aSerial, keyDir.path(), root, aRecords);
        // The key too has an address of its own: another test's keysim may hold the usual one.
        const int address = arguments.indexOf(QStringLiteral("--address"));
        if (address >= 0)
            arguments[address + 1] = aKeyAddress;
        if (!sim.Launch(arguments + options))
            return false;
        desk = std::make_unique<cDesk>(aSerial ? SerialLink(keyDir.path()) : QString());
        if (!desk->ok)
            return false;
        cStoredSettings settings;
        settings.pcAddress = aPcAddress;
        if (!cConfigFiles::WriteSettingsIni(
                desk->dir.path() + QStringLiteral("/settings/") + QLatin1String(cConfigFiles::SETTINGS_INI), settings))
            return false;
        desk->Open();
        return true;
    }

    QTemporaryDir keyDir;
    QString root;
    cKeysimProcess sim;
    std::unique_ptr<cDesk> desk;
};

void Report(const char* aWhat, qint64 aMs)
{
    qInstallMessageHandler(nullptr);
    qInfo("%s %.1f s", aWhat, aMs / 1000.0);
    if (qEnvironmentVariableIsEmpty("KEYDESK_TEST_LOG"))
        qInstallMessageHandler(QuietLog);
}

} // namespace

class tst_file_reliability : public QObject
{
    Q_OBJECT

public:
    tst_file_reliability() { qputenv("QTEST_FUNCTION_TIMEOUT", FUNCTION_TIMEOUT_MS); }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(TestSupport::KeysimPath()), "keysim is not built");
        // Thousands of transfer lines would only slow the line down.
        if (qEnvironmentVariableIsEmpty("KEYDESK_TEST_LOG"))
            qInstallMessageHandler(QuietLog);
    }

    // A request lost on a slow line is repeated once the key has been silent for about
    // 2.2 s, but not while the transmit queue still holds packets or awaits a reply: the
    // request may still be waiting there or being repeated by the queue itself, and copies
    // piling up behind it would only slow the line further (until the key is taken for lost).
    void resendWaitsWhileTheLinkIsBusy()
    {
        QTemporaryDir dir;
        cAppDirectory::SetPath(dir.path());
        QVector<QByteArray> sent;
        bool linkBusy = true;
        cFileExchange exchange([&](const QByteArray& aPayload) { sent.append(aPayload); return true; },
                               [](const QString&) {});
        exchange.SetLinkBusyFunction([&] { return linkBusy; });
        QVERIFY(exchange.GetFromKey(RECORDS, "0001A0A"));
        QCOMPARE(sent.size(), 1);

        for (quint32 tick = 0; tick < 3 * cFileExchange::RESEND_AFTER_TICKS; ++tick)
            exchange.TickFileList();
        QCOMPARE(sent.size(), 1);
        QVERIFY(exchange.IsBusy());   // the user is still kept from leaving

        linkBusy = false;
        exchange.TickFileList();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[1], sent[0]);   // the same request again

        // Silence counts from the re-send: the next one waits its full time.
        for (quint32 tick = 0; tick < cFileExchange::RESEND_AFTER_TICKS; ++tick)
            exchange.TickFileList();
        QCOMPARE(sent.size(), 2);
        exchange.TickFileList();
        QCOMPARE(sent.size(), 3);
        cAppDirectory::SetPath(QString());
    }

    void fetchOfAConnectionSurvivesABadLine_data() { AddBadLines(51); }
    void fetchOfAConnectionSurvivesABadLine()
    {
        QFETCH(bool, serial);
        QFETCH(double, drop);
        QFETCH(double, corrupt);
        QFETCH(int, seed);
        QFETCH(QString, pcAddress);
        QElapsedTimer clock;
        clock.start();
        cBadLine line;
        const QStringList faults = LineOptions(drop, corrupt) + QStringList{"--seed", QString::number(seed)};
        QVERIFY(line.Start(serial, faults, pcAddress, "127.0.0.41", RECORDS_FOR_FETCH));
        QTRY_VERIFY2_WITH_TIMEOUT(line.desk->Mirrors(line.root), qPrintable(line.desk->Report(line.root)),
                                  HANG_GUARD_MS);
        QCOMPARE(Files(line.root + "/" + RECORDS).size(), RECORDS_FOR_FETCH);
        Report("fetch", clock.elapsed());
    }

    void uploadSurvivesABadLine_data() { AddBadLines(54); }
    void uploadSurvivesABadLine()
    {
        QFETCH(bool, serial);
        QFETCH(double, drop);
        QFETCH(double, corrupt);
        QFETCH(int, seed);
        QFETCH(QString, pcAddress);
        cBadLine line;
        QVERIFY(line.Start(serial, {"--seed", QString::number(seed)}, pcAddress, "127.0.0.42", RECORDS_FOR_UPLOAD));
        QTRY_VERIFY2_WITH_TIMEOUT(line.desk->Mirrors(line.root), qPrintable(line.desk->Report(line.root)),
                                  HANG_GUARD_MS);
        QVERIFY(line.sim.Command(QStringLiteral("line %1 %2").arg(drop).arg(corrupt)) && line.sim.Sync());

        // Ten PC files into the record folder; the folder is fetched back once they are written.
        QElapsedTimer clock;
        clock.start();
        const auto remaining = [&] { return int(qMax<qint64>(1000, HANG_GUARD_MS - clock.elapsed())); };
        QTemporaryDir pcDir;
        QRandomGenerator random(2024);
        QMap<QString, QByteArray> uploads;
        for (int size : UPLOAD_SIZES) {
            QByteArray bytes(size, '\0');
            for (char& byte : bytes)
                byte = char(random.bounded(256));   // SLIP's END and ESC bytes included
            const QString name = QStringLiteral("UP%1").arg(uploads.size(), 5, 10, QLatin1Char('0'));
            QVERIFY(WriteAll(pcDir.path() + "/" + name, bytes));
            uploads.insert(name, bytes);
        }
        for (auto it = uploads.cbegin(); it != uploads.cend(); ++it)
            QVERIFY(line.desk->Exchange()->PutToKey(RECORDS, pcDir.path() + "/" + it.key(), true));

        const auto uploaded = [&] {
            const QMap<QString, QByteArray> onKey = Files(line.root + "/" + RECORDS);
            for (auto it = uploads.cbegin(); it != uploads.cend(); ++it)
                if (!onKey.contains(it.key()) || onKey.value(it.key()) != it.value())
                    return false;
            return true;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(uploaded(), qPrintable(line.desk->Report(line.root)), remaining());
        QTRY_VERIFY2_WITH_TIMEOUT(line.desk->Mirrors(line.root), qPrintable(line.desk->Report(line.root)),
                                  remaining());
        QCOMPARE(Files(line.root + "/" + RECORDS).size(), RECORDS_FOR_UPLOAD + uploads.size());
        QCOMPARE(Files(line.desk->Mirror(RECORDS)).size(), RECORDS_FOR_UPLOAD + uploads.size());
        Report("upload", clock.elapsed());
    }
};

QTEST_MAIN(tst_file_reliability)
#include "tst_file_reliability.moc"
