// The key session without a window or a key: the identity it takes from the key's device
// settings, and the uploads cut off by a loss, which go on only on the same key.

#include "app/cAppDirectory.h"
#include "app/cGlobalData.h"
#include "link/Packet.h"
#include "link/RxDataBuffer.h"
#include "protocol/FileOperation.h"
#include "protocol/cFileExchange.h"
#include "protocol/cKeySession.h"
#include "protocol/cKeySupervisor.h"
#include "protocol/cMirrorPath.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A JSON packet as the serial link delivers it: type, second byte, text, CRC byte.
RxDataBuffer SerialJson(const QByteArray& aText)
{
    RxDataBuffer buffer;
    const QByteArray bytes = QByteArray(1, char(Packet::TYPE_JSON)) + char(Packet::SECOND_BYTE_JSON) + aText + '\0'
                             + char(0x5A);
    std::copy(bytes.begin(), bytes.end(), buffer.data.begin());
    buffer.length = bytes.size();
    return buffer;
}

RxDataBuffer DeviceSettings(const QString& aSerialNumber)
{
    return SerialJson(QStringLiteral(R"({"function_name":"FE_DeviceSetting_Read","SerialNo":"%1"})")
                          .arg(aSerialNumber)
                          .toUtf8());
}

// The serial key stops answering (its port is not open): lost after the missed polls.
void LoseSerialKey(cKeySession& aSession)
{
    QSignalSpy lost(&aSession, &cKeySession::keyLost);
    for (int tick = 0; tick <= cKeySupervisor::MISSED_POLLS_HARD_LIMIT && lost.isEmpty(); ++tick)
        aSession.Supervisor()->slot_TmrGetJsonEvents();
    QCOMPARE(lost.count(), 1);
}

} // namespace

class tst_key_session : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(iInstallation.isValid());
        cAppDirectory::SetPath(iInstallation.path());
    }
    void cleanup() { cAppDirectory::SetPath(QString()); }

    void theKeyIsIdentifiedByItsDeviceSettings()
    {
        cGlobalData state;
        cKeySession session(&state);
        QSignalSpy identified(&session, &cKeySession::keyIdentified);
        session.Connect(cGlobalData::INTERFACE_USB);
        QVERIFY(!session.Identity().IsKnown());
        session.Receive(DeviceSettings("2907-0042"));
        QCOMPARE(identified.count(), 1);
        QCOMPARE(session.Identity().iSerialNumber, QString("2907-0042"));
        QCOMPARE(session.Identity().iInterface, cGlobalData::INTERFACE_USB);
        // A new connection starts without an identity until the key tells it again.
        session.Connect(cGlobalData::INTERFACE_USB);
        QVERIFY(!session.Identity().IsKnown());
    }

    // An upload under way when the key was lost: with the same key back it goes on from
    // a copy of its file (the mirror file may be gone); another key never gets it, and
    // the file is named as not written.
    void uploadCutOffByALossGoesOnOnlyOnTheSameKey_data()
    {
        QTest::addColumn<QString>("backSerialNumber");
        QTest::addColumn<bool>("resumed");
        QTest::newRow("the same key") << "2907-0042" << true;
        QTest::newRow("another key") << "2907-0043" << false;
    }
    void uploadCutOffByALossGoesOnOnlyOnTheSameKey()
    {
        QFETCH(QString, backSerialNumber);
        QFETCH(bool, resumed);
        cGlobalData state;
        cKeySession session(&state);
        cFileExchange* exchange = session.Exchange();
        session.Connect(cGlobalData::INTERFACE_USB);
        session.Receive(DeviceSettings("2907-0042"));

        const QString mirrorFile = cMirrorPath::Folder("dbsett") + "/0001A0A";
        QVERIFY(QDir().mkpath(cMirrorPath::Folder("dbsett")));
        QFile file(mirrorFile);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(300, 'r')) == 300);
        file.close();
        exchange->PutToKey("dbsett", mirrorFile, true);
        QCOMPARE(exchange->PendingCount(), 1);

        LoseSerialKey(session);
        QCOMPARE(exchange->SuspendedWriteCount(), 1);
        session.Connect(cGlobalData::INTERFACE_USB);
        QVERIFY(!QFile::exists(mirrorFile));           // the burst's fetch emptied the mirror
        QCOMPARE(exchange->SuspendedWriteCount(), 1);  // kept until the key tells who it is

        QSignalSpy dropped(exchange, &cFileExchange::writesDropped);
        QSignalSpy status(exchange, &cFileExchange::statusLine);
        session.Receive(DeviceSettings(backSerialNumber));
        QCOMPARE(exchange->SuspendedWriteCount(), 0);
        const FileOperation* write = nullptr;
        for (int i = 0; i < exchange->PendingCount(); ++i)
            if (exchange->PendingAt(i)->keyPath == "/dbsett/0001A0A")
                write = exchange->PendingAt(i);
        if (resumed) {
            QVERIFY(write);
            QVERIFY(write->secondName != mirrorFile);
            QCOMPARE(QFileInfo(write->secondName).size(), 300);
            QVERIFY(dropped.isEmpty());
        } else {
            QVERIFY(!write);
            QCOMPARE(dropped.count(), 1);
            QCOMPARE(dropped.at(0).at(0).toStringList(), QStringList{"/dbsett/0001A0A"});
            QCOMPARE(status.count(), 1);
            QCOMPARE(status.at(0).at(0).toString(), QString("Not written to the key: /dbsett/0001A0A"));
        }
    }

    // The port went away (an error closed it): the writes are set aside all the same.
    void aClosedPortSetsTheUploadsAside()
    {
        cGlobalData state;
        cKeySession session(&state);
        QSignalSpy closed(&session, &cKeySession::serialPortClosed);
        session.Connect(cGlobalData::INTERFACE_USB);
        session.Receive(DeviceSettings("2907-0042"));
        QVERIFY(QDir().mkpath(cMirrorPath::Folder("dbsett")));
        const QString mirrorFile = cMirrorPath::Folder("dbsett") + "/0001A0B";
        QFile file(mirrorFile);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(100, 'r')) == 100);
        file.close();
        session.Exchange()->PutToKey("dbsett", mirrorFile, true);
        session.CloseSerialPort();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(state.iActiveInterface, cGlobalData::INTERFACE_NONE);
        QVERIFY(!session.Supervisor()->StatusTimer()->isActive());
        QCOMPARE(session.Exchange()->SuspendedWriteCount(), 1);
        QCOMPARE(session.Exchange()->PendingCount(), 0);
    }

private:
    QTemporaryDir iInstallation;
};

QTEST_GUILESS_MAIN(tst_key_session)
#include "tst_key_session.moc"
