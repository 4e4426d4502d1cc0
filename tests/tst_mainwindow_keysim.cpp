// The main window against keysim on a pseudo-terminal listed in settings.json: the key's
// port is found and opened, replies release the transmit queue, and unplugging and
// re-plugging the key brings the window back to the connect screen and reconnects.

#include "app/cAppDirectory.h"
#include "app/cGlobalData.h"
#include "link/ComSlip.h"
#include "link/MyQueueTX.h"
#include "link/Packet.h"
#include "link/RxDataBuffer.h"
#include "link/cUsbLink.h"
#include "tests/support/TestSupport.h"
#include "tests/support/cKeysimProcess.h"
#include "ui/MainWindow.h"

#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

namespace {

QStringList gLog;
QtMessageHandler gPreviousHandler = nullptr;

void CaptureLog(QtMsgType aType, const QMessageLogContext& aContext, const QString& aMessage)
{
    gLog.append(aMessage);
    if (gPreviousHandler)
        gPreviousHandler(aType, aContext, aMessage);
}

int CountLogStartingWith(const QString& aPrefix)
{
    int count = 0;
    for (const QString& line : qAsConst(gLog))
        count += line.startsWith(aPrefix) ? 1 : 0;
    return count;
}

QByteArray JsonRequest(const char* aFunction)
{
    QByteArray text = QByteArray(R"({"function_name":")") + aFunction + R"("})";
    text.append('\0');
    return text;
}

} // namespace

class tst_mainwindow_keysim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<RxDataBuffer>("RxDataBuffer"); }
    void init()
    {
        gLog.clear();
        gPreviousHandler = qInstallMessageHandler(CaptureLog);
    }
    void cleanup()
    {
        qInstallMessageHandler(gPreviousHandler);
        cAppDirectory::SetPath(QString());
    }

    void connectsExchangesSurvivesUnplugAndReconnects()
    {
        QVERIFY2(QFile::exists(TestSupport::KeysimPath()), "keysim is not built");
        QTemporaryDir dir;
        QVERIFY(TestSupport::UseInstallationCopy(dir));
        const QString link = dir.path() + "/keysim-tty";
        {
            QFile settings(dir.path() + "/settings/settings.json");
            QVERIFY(settings.open(QIODevice::WriteOnly));
            settings.write(QString(R"({"Settings": {"Link": {"SerialPorts": ["%1"]}}})").arg(link).toUtf8());
        }

        cKeysimProcess keysim;
        QVERIFY(!keysim.Start({"--tty-link", link}).isEmpty());
        QVERIFY(QFile::exists(link));

        cGlobalData data;
        auto window = std::make_unique<MainWindow>(nullptr, &data);
        window->show();
        const QString opened = "COM Opened!" + link;

        QTRY_COMPARE_WITH_TIMEOUT(gLog.count(opened), 1, 5000);
        QCOMPARE(data.iActiveInterface, cGlobalData::INTERFACE_USB);
        QCOMPARE(data.iPollMode, cGlobalData::POLL_MODE_NORMAL);
        // Once the key answers, the link text says it is connected, by name and link.
        QTRY_COMPARE_WITH_TIMEOUT(window->StartScreen().lblLinkText->text(), QString("Connected to keysim over USB"), 5000);
        QVERIFY(!window->StartScreen().lblWait->isHidden());
        ComSlip* slip = data.iUsbLink->Slip();
        QVERIFY(slip && slip->IsOpen());

        // Two requests after the connection's own: each reply is acknowledged, so the next
        // goes out at once instead of waiting for the previous one's reply time-outs.
        QTRY_VERIFY_WITH_TIMEOUT(CountLogStartingWith(R"(JSON RX: {"function_name":"FE_DateTime_Write")") == 1,
                                 MyQueueTX::REPLY_TIMEOUT_MS);
        int replies = 0;
        connect(slip, &ComSlip::rx_data, this, [&replies](RxDataBuffer aPacket) {
            const QByteArray packet(reinterpret_cast<const char*>(aPacket.data.data()), aPacket.length);
            replies += aPacket.Type() == Packet::TYPE_JSON && packet.contains("FE_KeyName_Read") ? 1 : 0;
        });
        data.iMissedPolls = 5;
        const QByteArray request = JsonRequest("FE_KeyName_Read");
        for (int i = 0; i < 2; ++i)
            QVERIFY(window->SendPacket(data.iActiveInterface, Packet::TYPE_JSON, Packet::SECOND_BYTE_JSON,
                                       reinterpret_cast<const quint8*>(request.constData()), request.size(), 8, 0));
        QTRY_COMPARE_WITH_TIMEOUT(replies, 2, MyQueueTX::REPLY_TIMEOUT_MS - 500);
        QCOMPARE(data.iMissedPolls, quint8(0));
        QCOMPARE(CountLogStartingWith(" *** Error: Queue timer"), 0);

        // Unplugged: the link is closed once, the connect screen polls, and the key is
        // found again when it comes back.
        const int errorsBefore = CountLogStartingWith("Com_handleError");
        QVERIFY(keysim.Unplug(1));
        QTRY_COMPARE_WITH_TIMEOUT(gLog.count("COM Disconnected"), 1, 5000);
        QVERIFY(!data.iUsbLink->Slip());
        QCOMPARE(window->Form().stMainPages->currentIndex(), 2);
        QCOMPARE(window->StartScreen().lblLinkText->text(), QString("Try to connect device to PC..."));

        QTRY_COMPARE_WITH_TIMEOUT(gLog.count(opened), 2, 1000 + MainWindow::CHECK_PORTS_PERIOD_MS + 5000);
        QCOMPARE(data.iActiveInterface, cGlobalData::INTERFACE_USB);
        QVERIFY(data.iUsbLink->Slip() && data.iUsbLink->Slip()->IsOpen());
        QCOMPARE(gLog.count("COM Disconnected"), 1);
        QVERIFY2(CountLogStartingWith("Com_handleError") - errorsBefore < 10, "port errors must not repeat");

        // And it talks again on the new port.
        QTRY_VERIFY_WITH_TIMEOUT(CountLogStartingWith(R"(JSON RX: {"function_name":"FE_DateTime_Write")") == 2,
                                 MyQueueTX::REPLY_TIMEOUT_MS);
        replies = 0;
        connect(data.iUsbLink->Slip(), &ComSlip::rx_data, this, [&replies](RxDataBuffer aPacket) {
            const QByteArray packet(reinterpret_cast<const char*>(aPacket.data.data()), aPacket.length);
            replies += packet.contains("FE_KeyName_Read") ? 1 : 0;
        });
        QVERIFY(window->SendPacket(data.iActiveInterface, Packet::TYPE_JSON, Packet::SECOND_BYTE_JSON,
                                   reinterpret_cast<const quint8*>(request.constData()), request.size(), 8, 0));
        QTRY_COMPARE_WITH_TIMEOUT(replies, 1, MyQueueTX::REPLY_TIMEOUT_MS);

        // Closing while connected ends the link and its queue thread with the window.
        window.reset();
        QVERIFY(!data.iUsbLink);
        QCOMPARE(keysim.Stop(), 0);
    }
};

QTEST_MAIN(tst_mainwindow_keysim)
#include "tst_mainwindow_keysim.moc"
