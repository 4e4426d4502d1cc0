// The simulated key without a link: its replies, its state and its line faults.

#include "keysim/cFaultInjector.h"
#include "keysim/cKeyPeer.h"
#include "keysim/cKeysimOptions.h"
#include "link/Packet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

QByteArray Request(const QByteArray& aText)
{
    return QByteArray(1, char(Packet::TYPE_JSON)) + char(Packet::SECOND_BYTE_JSON) + aText + '\0';
}

// The reply object to one request text, or an empty object when there is none.
QJsonObject Call(cKeyPeer& aPeer, const QByteArray& aText, bool* aAnswered = nullptr)
{
    const QByteArray reply = aPeer.HandlePacket(Request(aText));
    if (aAnswered)
        *aAnswered = !reply.isEmpty();
    if (reply.isEmpty())
        return QJsonObject();
    return QJsonDocument::fromJson(reply.mid(Packet::HEADER_SIZE, reply.size() - Packet::HEADER_SIZE - 1)).object();
}

// The request text of a function with its members (each led by a comma).
QByteArray Text(const QString& aName, const QString& aMembers = QString())
{
    return QStringLiteral("{\"function_name\":\"%1\"%2}").arg(aName, aMembers).toUtf8();
}

} // namespace

class tst_keysim_core : public QObject
{
    Q_OBJECT
private slots:
    // Every reply field the PC reads, with its JSON type ('s' text, 'n' number).
    void readRepliesCarryTheFieldsThePcReads_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("key name") << Text("FE_KeyName_Read") << QStringList{"sOperatorName", "sKeyName"};
        QTest::newRow("device settings")
            << Text("FE_DeviceSetting_Read")
            << QStringList{"nBalanceResistor", "nProductNumberEn", "nSoundEffects", "nDisplayTime", "nSleepTime",
                           "sSerialNo", "nVersionSW", "nOPCUAEnable", "nWiFiEnable", "nUnits", "nLanguage"};
        QTest::newRow("clock") << Text("FE_DateTime_Read")
                               << QStringList{"nSeconds", "nMinutes", "nHour", "nDay", "nMonth", "nYear"};
        QTest::newRow("wifi") << Text("FE_WiFiSettings_Read")
                              << QStringList{"nWPA2Enterprise", "sUserPassword", "sUserLogin", "nPCPort", "sIP",
                                             "sPassword", "sSSID"};
        QTest::newRow("menu level 3") << Text("FE_MenuLevel_Read", ",\"Index\":3")
                                      << QStringList{"nOrder", "nActive", "sNameBottom", "sNameTop", "nIndex"};
        QTest::newRow("calibration")
            << Text("FE_SettingsCalibrate_Read")
            << QStringList{"nkeylengthmm", "nheadstandartmm", "nanglecorrention", "ngyrodeviation", "ngyrocorrection",
                           "nnolL", "nnolR", "nused", "nleft2", "nright2", "nnm2", "nleft", "nright", "namplify",
                           "noffset", "nnm"};
        QTest::newRow("status")
            << Text("FE_JsonNotification_Status", ",\"KeyInFocus\":1,\"PCMenu\":3,\"TestConnectCounter\":10")
            << QStringList{"nCurrentADC", "nCurrentMoment", "sProductNumber", "sRecordNumber", "nQRenable",
                           "nStateMachine", "nWifiBattery", "nWifiRSSI", "nMeasureRotationStatus"};
        QTest::newRow("calibration write") << Text("FE_SettingsCalibrate_Write", ",\"nm\":250.000000")
                                           << QStringList{"nRequestTemplates"};
        QTest::newRow("product number write")
            << Text("FE_ProductNumber_Write", ",\"ProductNumber\":\"P-7\",\"pagenumber\":\"12\"")
            << QStringList{"spagenumber", "sProductNumber"};
        QTest::newRow("current page write") << Text("FE_PageCurrent_Write", ", \"pagenumber\":\"12\"")
                                            << QStringList{"spagenumber"};
        QTest::newRow("reboot") << Text("FE_Reboot_Write", ",\"WithResetToDefault\":2") << QStringList();
    }
    void readRepliesCarryTheFieldsThePcReads()
    {
        QFETCH(QByteArray, request);
        QFETCH(QStringList, fields);
        cKeyPeer peer;
        bool answered = false;
        const QJsonObject reply = Call(peer, request, &answered);
        QVERIFY(answered);
        QCOMPARE(reply.value("function_name").toString(),
                 QJsonDocument::fromJson(request).object().value("function_name").toString());
        for (const QString& field : fields) {
            const QJsonValue value = reply.value(field.mid(1));
            QVERIFY2(field[0] == 's' ? value.isString() : value.isDouble(), qPrintable(field.mid(1)));
        }
    }

    void replyPacketIsJsonTextWithItsZeroByte()
    {
        cKeyPeer peer;
        const QByteArray reply = peer.HandlePacket(Request(Text("FE_KeyName_Read")));
        QCOMPARE(quint8(reply[0]), Packet::TYPE_JSON);
        QCOMPARE(quint8(reply[1]), quint8(1));
        QVERIFY(reply.endsWith('\0'));
        QCOMPARE(reply.count('\0'), 1);
        QVERIFY(reply.mid(2).startsWith("{\"function_name\":\"FE_KeyName_Read\","));
    }

    // A request without the terminating zero (the end of the packet ends the text) and
    // bytes after the zero are read the way the key reads them.
    void textEndsAtItsZeroByte()
    {
        cKeyPeer peer;
        const QByteArray text = Text("FE_KeyName_Read");
        QVERIFY(!peer.HandlePacket(Request(text).chopped(1)).isEmpty());
        QVERIFY(!peer.HandlePacket(Request(text) + "garbage").isEmpty());
    }

    void noReply_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::newRow("page delete") << Request(Text("FE_Page_Delete", ",\"pagenumber\":\"3\",\"all\":0"));
        QTest::newRow("answer to an announcement") << Request(Text("FE_WiFi_I_Am_Here", ",\"TestConnectCounter\":10"));
        QTest::newRow("not JSON") << Request("{\"function_name\":\"FE_KeyName_Read\"");
        QTest::newRow("unescaped quote") << Request("{\"function_name\":\"FE_KeyName_Write\",\"KeyName\":\"a\"b\"}");
        QTest::newRow("no function name") << Request("{\"KeyName\":\"x\"}");
        QTest::newRow("array") << Request("[1,2]");
        QTest::newRow("file packet") << QByteArray(1, char(Packet::TYPE_FILE)) + QByteArray(141, '\0');
        QTest::newRow("unknown packet type") << QByteArray("\x7f\x01{}", 4);
        QTest::newRow("header only") << QByteArray("\x30", 1);
    }
    void noReply()
    {
        QFETCH(QByteArray, packet);
        cKeyPeer peer;
        QVERIFY(peer.HandlePacket(packet).isEmpty());
    }

    void unknownFunctionIsAnsweredWithItsName()
    {
        cKeyPeer peer;
        bool answered = false;
        const QJsonObject reply = Call(peer, Text("FE_Not_There"), &answered);
        QVERIFY(answered);
        QCOMPARE(reply, QJsonObject({{"function_name", "FE_Not_There"}}));
    }

    // What a write stores is what the next read answers; a write leaves the other groups
    // and the members it does not name alone.
    void writeThenRead_data()
    {
        QTest::addColumn<QByteArray>("write");
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<QJsonObject>("expected");
        QTest::newRow("key name") << Text("FE_KeyName_Write", ",\"KeyName\":\"Key 7\",\"OperatorName\":\"Ivanov\"")
                                  << Text("FE_KeyName_Read")
                                  << QJsonObject{{"KeyName", "Key 7"}, {"OperatorName", "Ivanov"}};
        QTest::newRow("device settings")
            << Text("FE_DeviceSetting_Write", ",\"Language\":0,\"Units\":1,\"WiFiEnable\":0,\"OPCUAEnable\":1,"
                                              "\"SleepTime\":17,\"DisplayTime\":15,\"SoundEffects\":0")
            << Text("FE_DeviceSetting_Read")
            << QJsonObject{{"Language", 0}, {"Units", 1}, {"WiFiEnable", 0}, {"OPCUAEnable", 1}, {"SleepTime", 17},
                           {"DisplayTime", 15}, {"SoundEffects", 0}, {"VersionSW", 123}, {"SerialNo", "KS000001"}};
        QTest::newRow("wifi") << Text("FE_WiFiSettings_Write",
                                      ",\"SSID\":\"shop\",\"Password\":\"pw\",\"IP\":\"10.0.0.5\",\"PCPort\":32100,"
                                      "\"UserLogin\":\"u\",\"UserPassword\":\"up\",\"WPA2Enterprise\":1")
                              << Text("FE_WiFiSettings_Read")
                              << QJsonObject{{"SSID", "shop"},  {"Password", "pw"},     {"IP", "10.0.0.5"},
                                             {"PCPort", 32100}, {"UserLogin", "u"},     {"UserPassword", "up"},
                                             {"WPA2Enterprise", 1}};
        QTest::newRow("menu level 2")
            << Text("FE_MenuLevel_Write", ",\"NameTop\":\"Axle\",\"NameBottom\":\"rear\",\"Active\":0,\"Order\":4,\"Index\":2")
            << Text("FE_MenuLevel_Read", ",\"Index\":2")
            << QJsonObject{{"NameTop", "Axle"}, {"NameBottom", "rear"}, {"Active", 0}, {"Order", 4}, {"Index", 2}};
        QTest::newRow("menu level 1 untouched by a write of level 2")
            << Text("FE_MenuLevel_Write", ",\"NameTop\":\"Axle\",\"NameBottom\":\"rear\",\"Active\":0,\"Order\":4,\"Index\":2")
            << Text("FE_MenuLevel_Read", ",\"Index\":1") << QJsonObject{{"NameTop", "Line"}, {"Index", 1}};
        QTest::newRow("calibration, with the template's blanks")
            << QByteArray("{\"function_name\":\"FE_SettingsCalibrate_Write\",\"nm\":300.000000,\"offset\":1,"
                          "\"amplify\":2,\"right\":61000,\"left\":4000,                  \"nm2\":150.500000,"
                          "\"right2\":47000,\"left2\":18000,\"used\":3,                  \"nolR\":32770,\"nolL\":32700,"
                          "\"gyrocorrection\":-5,\"gyrodeviation\":0.250000,\"anglecorrention\":7,"
                          "\"headstandartmm\":55.000000,\"keylengthmm\":410.000000}")
            << Text("FE_SettingsCalibrate_Read")
            << QJsonObject{{"nm", 300.0},    {"offset", 1},       {"amplify", 2},        {"right", 61000},
                           {"left", 4000},   {"nm2", 150.5},      {"right2", 47000},     {"left2", 18000},
                           {"used", 3},      {"nolR", 32770},     {"nolL", 32700},       {"gyrocorrection", -5},
                           {"gyrodeviation", 0.25}, {"anglecorrention", 7}, {"headstandartmm", 55.0},
                           {"keylengthmm", 410.0}};
        QTest::newRow("product number shows in the status")
            << Text("FE_ProductNumber_Write", ",\"ProductNumber\":\"P-7\",\"pagenumber\":\"12\"")
            << Text("FE_JsonNotification_Status", ",\"KeyInFocus\":1,\"PCMenu\":3,\"TestConnectCounter\":10")
            << QJsonObject{{"ProductNumber", "P-7"}};
        QTest::newRow("current page shows in the status")
            << Text("FE_PageCurrent_Write", ", \"pagenumber\":\"12\"")
            << Text("FE_JsonNotification_Status", ",\"KeyInFocus\":1,\"PCMenu\":3,\"TestConnectCounter\":10")
            << QJsonObject{{"RecordNumber", "12"}};
        // Firmware and serial number are the key's own; a mistyped value changes nothing.
        QTest::newRow("read-only and mistyped members ignored")
            << Text("FE_DeviceSetting_Write", ",\"VersionSW\":1,\"SerialNo\":\"X\",\"Units\":\"1\",\"Language\":0")
            << Text("FE_DeviceSetting_Read")
            << QJsonObject{{"VersionSW", 123}, {"SerialNo", "KS000001"}, {"Units", 0}, {"Language", 0}};
        QTest::newRow("menu level out of range stores nothing")
            << Text("FE_MenuLevel_Write", ",\"NameTop\":\"X\",\"NameBottom\":\"Y\",\"Active\":1,\"Order\":1,\"Index\":4")
            << Text("FE_MenuLevel_Read", ",\"Index\":4")
            << QJsonObject{{"Index", 4}, {"NameTop", ""}, {"Active", 0}};
    }
    void writeThenRead()
    {
        QFETCH(QByteArray, write);
        QFETCH(QByteArray, read);
        QFETCH(QJsonObject, expected);
        cKeyPeer peer;
        bool answered = false;
        const QJsonObject writeReply = Call(peer, write, &answered);
        QVERIFY(answered);
        QCOMPARE(writeReply.value("function_name").toString(),
                 QJsonDocument::fromJson(write).object().value("function_name").toString());
        const QJsonObject reply = Call(peer, read);
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
            QVERIFY2(reply.value(it.key()) == it.value(),
                     qPrintable(it.key() + ": " + QJsonDocument(QJsonArray{reply.value(it.key())}).toJson()));
    }

    // The key keeps its texts in fixed fields, so that a read never outgrows one packet.
    void longTextsAreCutSoEveryReplyFits()
    {
        cKeyPeer peer;
        const QString cyrillic(100, QChar(0x0416));      // two UTF-8 bytes each
        const QString ascii(300, QLatin1Char('s'));
        // Each write fits in one packet; stored whole, the five texts would not.
        const QList<QByteArray> writes = {
            Text("FE_WiFiSettings_Write",
                 QStringLiteral(",\"SSID\":\"%1\",\"Password\":\"%1\",\"IP\":\"%1\"").arg(cyrillic)),
            Text("FE_WiFiSettings_Write",
                 QStringLiteral(",\"UserLogin\":\"%1\",\"UserPassword\":\"%1\"").arg(ascii)),
        };
        for (const QByteArray& write : writes) {
            QVERIFY(write.size() + 1 <= Packet::PAYLOAD_LIMIT);
            bool answered = false;
            Call(peer, write, &answered);
            QVERIFY(answered);
        }
        const QByteArray reply = peer.HandlePacket(Request(Text("FE_WiFiSettings_Read")));
        QVERIFY(!reply.isEmpty());
        QVERIFY(reply.size() <= Packet::HEADER_SIZE + Packet::PAYLOAD_LIMIT);
        const QJsonObject object = QJsonDocument::fromJson(reply.mid(2).chopped(1)).object();
        QCOMPARE(object.value("SSID").toString(), cyrillic.left(cKeyState::TEXT_LIMIT / 2));
        QCOMPARE(object.value("UserLogin").toString(), ascii.left(cKeyState::TEXT_LIMIT));
    }

    void clockWriteSetsTheKeysClock_data()
    {
        QTest::addColumn<QByteArray>("write");
        QTest::addColumn<bool>("takesEffect");
        QTest::newRow("two-digit year")
            << Text("FE_DateTime_Write", ",\"Year\":26,\"Month\":12,\"Day\":4,\"Hour\":9,\"Minutes\":5,\"Seconds\":7")
            << true;
        QTest::newRow("no 31 November")
            << Text("FE_DateTime_Write", ",\"Year\":26,\"Month\":11,\"Day\":31,\"Hour\":9,\"Minutes\":5,\"Seconds\":7")
            << false;
        QTest::newRow("month 13")
            << Text("FE_DateTime_Write", ",\"Year\":26,\"Month\":13,\"Day\":4,\"Hour\":9,\"Minutes\":5,\"Seconds\":7")
            << false;
        QTest::newRow("members missing") << Text("FE_DateTime_Write", ",\"Year\":26") << false;
    }
    void clockWriteSetsTheKeysClock()
    {
        QFETCH(QByteArray, write);
        QFETCH(bool, takesEffect);
        cKeyPeer peer;
        bool answered = false;
        Call(peer, write, &answered);
        QVERIFY(answered);
        const QDateTime before = QDateTime::currentDateTime();
        const QJsonObject clock = Call(peer, Text("FE_DateTime_Read"));
        const QDateTime expected = takesEffect ? QDateTime(QDate(2026, 12, 4), QTime(9, 5, 7)) : before;
        const QDateTime read(QDate(2000 + clock.value("Year").toInt(), clock.value("Month").toInt(),
                                   clock.value("Day").toInt()),
                             QTime(clock.value("Hour").toInt(), clock.value("Minutes").toInt(),
                                   clock.value("Seconds").toInt()));
        QVERIFY2(qAbs(expected.secsTo(read)) <= 2, qPrintable(read.toString(Qt::ISODate)));
    }

    void faultsFollowTheSeedPerDirection()
    {
        cFaultInjector first(0.5, 0.0, 42);
        cFaultInjector second(0.5, 0.0, 42);
        cFaultInjector other(0.5, 0.0, 43);
        QString a, b, c;
        // The second injector draws its directions interleaved the other way round: each
        // direction still sees the same sequence.
        for (int i = 0; i < 64; ++i) {
            a += first.DropFrame(cFaultInjector::Receive) ? '1' : '0';
            a += first.DropFrame(cFaultInjector::Send) ? '1' : '0';
        }
        QString secondReceive, secondSend;
        for (int i = 0; i < 64; ++i)
            secondSend += second.DropFrame(cFaultInjector::Send) ? '1' : '0';
        for (int i = 0; i < 64; ++i)
            secondReceive += second.DropFrame(cFaultInjector::Receive) ? '1' : '0';
        for (int i = 0; i < 64; ++i)
            b += QString(secondReceive[i]) + secondSend[i];
        for (int i = 0; i < 128; ++i)
            c += other.DropFrame(cFaultInjector::Receive) ? '1' : '0';
        QCOMPARE(a, b);
        QVERIFY(a != c);
        QVERIFY(a.contains('0') && a.contains('1'));
    }

    void faultShares_data()
    {
        QTest::addColumn<double>("share");
        QTest::newRow("none") << 0.0;
        QTest::newRow("a fifth") << 0.2;
        QTest::newRow("all") << 1.0;
    }
    void faultShares()
    {
        QFETCH(double, share);
        const int count = 20000;
        cFaultInjector faults(share, share, 7);
        int dropped = 0;
        for (int i = 0; i < count; ++i)
            dropped += faults.DropFrame(cFaultInjector::Send) ? 1 : 0;
        const QByteArray clean(count, '\x55');
        QByteArray bytes = clean;
        const int damaged = faults.Corrupt(cFaultInjector::Receive, bytes);
        int changed = 0;
        for (int i = 0; i < count; ++i)
            changed += bytes[i] != clean[i] ? 1 : 0;
        QCOMPARE(changed, damaged);     // a corrupted byte always differs
        QVERIFY(qAbs(dropped - share * count) <= 0.02 * count);
        QVERIFY(qAbs(damaged - share * count) <= 0.02 * count);
    }

    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::newRow("none") << QStringList() << true;
        QTest::newRow("all") << QStringList{"--tty-link", "/tmp/x", "--drop", "0.2", "--corrupt", "0.01",
                                            "--unplug-after", "1.5", "--unplug-for", "0.5", "--unplug-repeat",
                                            "--seed", "99", "--verbose"}
                             << true;
        QTest::newRow("drop above 1") << QStringList{"--drop", "1.5"} << false;
        QTest::newRow("corrupt negative") << QStringList{"--corrupt", "-0.1"} << false;
        QTest::newRow("drop not a number") << QStringList{"--drop", "x"} << false;
        QTest::newRow("negative unplug time") << QStringList{"--unplug-after", "-1"} << false;
        QTest::newRow("repeat without a schedule") << QStringList{"--unplug-repeat"} << false;
        QTest::newRow("seed not a number") << QStringList{"--seed", "-3"} << false;
        QTest::newRow("unknown option") << QStringList{"--baud-rate", "9600"} << false;
        QTest::newRow("stray argument") << QStringList{"tty"} << false;
    }
    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        cKeysimOptions options;
        QString error;
        QCOMPARE(options.Parse(QStringList{"keysim"} + arguments, &error), valid);
        QCOMPARE(error.isEmpty(), valid);
    }

    void optionValuesAreRead()
    {
        cKeysimOptions options;
        QString error;
        QVERIFY(options.Parse({"keysim", "--tty-link", "/tmp/x", "--drop", "0.25", "--unplug-after", "1.5",
                               "--unplug-repeat", "--seed", "18446744073709551615"},
                              &error));
        QCOMPARE(options.iTtyLink, QString("/tmp/x"));
        QCOMPARE(options.iDrop, 0.25);
        QCOMPARE(options.iCorrupt, 0.0);
        QCOMPARE(options.iUnplugAfter, 1.5);
        QCOMPARE(options.iUnplugFor, 3.0);
        QVERIFY(options.iUnplugRepeat && options.iHasSeed && !options.iVerbose);
        QCOMPARE(options.iSeed, std::numeric_limits<quint64>::max());
    }
};

QTEST_GUILESS_MAIN(tst_keysim_core)
#include "tst_keysim_core.moc"
