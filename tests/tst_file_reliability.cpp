// The file exchange on a bad line: keysim loses a share of the packets in both directions
// (or damages a share of the serial bytes). A full fetch of "dbsett" and "templates" and
// an upload of ten files still end with the mirror, the PC files and the key's folders
// byte-identical, within a bounded time.
//
// The line's faults are chosen so that the key is not taken for lost on the way: every
// lost packet costs the transmit queue its 2 s reply time-out, and the status poll counts
// the key lost after 9 s without any packet, which a line that loses a fifth of the
// packets each way brings about every few minutes (and the fetch then starts over).
//
// The window listens on 127.0.0.1:32555: this test holds the udp32555 resource lock.

#include "tests/FileExchangeFixture.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

using namespace FileExchangeFixture;

namespace {

// A small key, so that a bad line still gets through in a few minutes.
const int RECORDS_ON_KEY = 3;
// Whole run, from keysim's start to the last comparison.
const int RUN_LIMIT_MS = 170000;

// Sizes around the block boundaries: empty, one byte, a block less one, exactly one
// block (its last part carries no data), one byte more, and a few blocks.
const int UPLOAD_SIZES[] = {0, 1, 511, 512, 513, 1024, 1500, 2048, 2900, 4000};

void QuietLog(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

class tst_file_reliability : public QObject
{
    Q_OBJECT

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

    void badLineLosesNothing_data()
    {
        QTest::addColumn<bool>("serial");
        QTest::addColumn<QStringList>("faults");
        QTest::newRow("5% of packets lost, pseudo-terminal")
            << true << QStringList{"--drop", "0.05", "--seed", "11"};
        QTest::newRow("5% of packets lost, UDP") << false << QStringList{"--drop", "0.05", "--seed", "12"};
        // One damaged byte in ten thousand: a full reply frame (about 660 bytes) comes
        // through whole about 15 times in 16.
        QTest::newRow("0.01% of serial bytes damaged")
            << true << QStringList{"--corrupt", "0.0001", "--seed", "13"};
    }
    void badLineLosesNothing()
    {
        QFETCH(bool, serial);
        QFETCH(QStringList, faults);
        QElapsedTimer clock;
        clock.start();
        const auto remaining = [&] { return int(qMax<qint64>(1000, RUN_LIMIT_MS - clock.elapsed())); };

        QVERIFY2(serial || WifiPortFree(), WIFI_PORT_BUSY);
        QTemporaryDir keyDir;
        const QString root = keyDir.path() + "/key";
        cKeysimProcess sim;
        QVERIFY(sim.Launch(KeysimArguments(serial, keyDir.path(), root, RECORDS_ON_KEY) + faults));
        cDesk desk(serial ? SerialLink(keyDir.path()) : QString());
        QVERIFY(desk.ok);
        desk.Open();

        // The fetch of a connection.
        QTRY_VERIFY2_WITH_TIMEOUT(desk.Mirrors(root), qPrintable(desk.Report(root)), remaining());
        const qint64 fetched = clock.elapsed();

        // Ten PC files into the record folder; the folder is fetched back once they are written.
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
            QVERIFY(desk.Exchange()->PutToKey(RECORDS, pcDir.path() + "/" + it.key(), true));

        const auto uploaded = [&] {
            const QMap<QString, QByteArray> onKey = Files(root + "/" + RECORDS);
            for (auto it = uploads.cbegin(); it != uploads.cend(); ++it)
                if (!onKey.contains(it.key()) || onKey.value(it.key()) != it.value())
                    return false;
            return true;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(uploaded(), qPrintable(desk.Report(root)), remaining());
        QTRY_VERIFY2_WITH_TIMEOUT(desk.Mirrors(root), qPrintable(desk.Report(root)), remaining());
        QCOMPARE(Files(root + "/" + RECORDS).size(), RECORDS_ON_KEY + uploads.size());
        QVERIFY2(clock.elapsed() < RUN_LIMIT_MS, qPrintable(QString::number(clock.elapsed())));
        qInstallMessageHandler(nullptr);
        qInfo("fetch %.1f s, whole run %.1f s", fetched / 1000.0, clock.elapsed() / 1000.0);
        qInstallMessageHandler(QuietLog);
    }
};

QTEST_MAIN(tst_file_reliability)
#include "tst_file_reliability.moc"
