/*
 * Checks the CRC-8 routine and the SLIP codec against fixed byte sequences. The crc8 rows pin the
 * checksum on its own. The encode rows show the frame layout: an END byte, a type byte, a second
 * byte, the payload, the CRC over the unescaped header and payload, and a closing END, with 0xC0
 * and 0xDB sent as DB DC and DB DD. The decode tests pass wire bytes through Decode, which
 * collects each packet the codec emits on rx_data. They count what is delivered and pin the
 * 768-byte limit on one decoded frame and the debug lines logged for CRC and length errors.
 */
#include "link/Crc8.h"
#include "link/cSlipCodec.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

QByteArray Hex(const char* aText) { return QByteArray::fromHex(aText); }

// Feeds the bytes to a fresh decoder and returns the packets it delivered.
QList<QByteArray> Decode(cSlipCodec& aCodec, const QByteArray& aWire)
{
    QList<QByteArray> packets;
    // The slot copies the delivered bytes up to the buffer's length. Decode returns packets
    // straight after ReceiveBytesSLIP, so it relies on rx_data being emitted during that call. The
    // delivered bytes hold the header, the payload and the trailing CRC byte (see
    // frameOf768BytesIsKept).
    QObject::connect(&aCodec, &cSlipCodec::rx_data, [&packets](const RxDataBuffer& aBuffer) {
        packets.append(QByteArray(reinterpret_cast<const char*>(aBuffer.data.data()), aBuffer.length));
    });
    // The bytes arrive under the link name USB with a null sender and port 0, as serial input
    // does.
    aCodec.ReceiveBytesSLIP(aWire, QStringLiteral("USB"), QHostAddress(), 0);
    return packets;
}

} // namespace

class tst_slip : public QObject
{
    Q_OBJECT
private slots:
    void crc8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("crc");
        // The usual nine-digit check string.
        QTest::newRow("check value") << QByteArray("123456789") << 0xA1;
        QTest::newRow("empty") << QByteArray() << 0x00;
        QTest::newRow("table entry 1") << Hex("01") << 0x5E;
        QTest::newRow("table entry 0x80") << Hex("80") << 0x8C;
        QTest::newRow("table entry 0xff") << Hex("ff") << 0x35;
        // Exactly the header and payload of the json encode row below; 0x1A is the CRC byte that
        // row's wire carries before its closing END.
        QTest::newRow("json {}") << Hex("30017b7d00") << 0x1A;
        // The unescaped header and payload of the escaped payload row; its 0x04 appears unescaped
        // before that row's closing END.
        QTest::newRow("file escape bytes") << Hex("3100c0db") << 0x04;
    }
    void crc8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, crc);
        // Crc8 takes a byte pointer and a length; the result is widened to int to match the
        // column.
        QCOMPARE(int(Crc8(reinterpret_cast<const quint8*>(bytes.constData()), bytes.size())), crc);
    }

    void encode_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("second");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("wire");
        // Traced: c0, then 30 01, then 7b7d00, then CRC 1a, then c0. No byte needs escaping.
        QTest::newRow("json") << 0x30 << 1 << Hex("7b7d00") << Hex("c030017b7d001ac0");
        // Traced: payload c0 becomes db dc and db becomes db dd, while the CRC 04 is taken over
        // the unescaped 3100c0db.
        QTest::newRow("escaped payload") << 0x31 << 0 << Hex("c0db") << Hex("c03100dbdcdbdd04c0");
    }
    void encode()
    {
        QFETCH(int, type);
        QFETCH(int, second);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, wire);
        // Compared as hex text so that a mismatch prints readable digits.
        QCOMPARE(cSlipCodec::EncodeFrame(quint8(type), quint8(second), payload).toHex(), wire.toHex());
    }

    void roundTripKeepsEveryByteValue()
    {
        QByteArray payload;
        // All 256 values, including both bytes that must be escaped.
        for (int i = 0; i < 256; ++i)
            payload.append(char(i));
        cSlipCodec codec;
        const auto packets = Decode(codec, cSlipCodec::EncodeFrame(0x31, 0, payload));
        QCOMPARE(packets.size(), 1);
        // Skips the two header bytes. The packet is 2 + 256 + 1 = 259 bytes with the CRC last, so
        // mid(2, 256) is exactly the payload.
        QCOMPARE(packets[0].mid(2, 256), payload);
    }

    void overlongPayloadIsCutAndCrcCoversTheCut()
    {
        QByteArray wire = cSlipCodec::EncodeFrame(0x30, 1, QByteArray(800, 'x'));
        QVERIFY(wire.startsWith(char(cSlipCodec::END)) && wire.endsWith(char(cSlipCodec::END)));
        // Strips the outer ENDs and undoes the escaping, because the CRC byte itself may have been
        // escaped, so the decoded frame can be measured.
        wire = wire.mid(1, wire.size() - 2).replace(Hex("dbdc"), Hex("c0")).replace(Hex("dbdd"), Hex("db"));
        QCOMPARE(wire.size(), 2 + 766 + 1);   // header, cut payload, CRC
        // The CRC covers the first 768 bytes, header plus cut payload, so it is computed after the
        // cut.
        QCOMPARE(quint8(wire.back()), Crc8(reinterpret_cast<const quint8*>(wire.constData()), 768));
        // 769 decoded bytes exceed what one received frame may hold.
        QTest::ignoreMessage(QtDebugMsg, "*** ERROR *** RxCounter > PACKET_LENGTH_UPPER_LIMIT");
        cSlipCodec codec;
        // The encoder's own 769-byte frame is refused, so nothing is delivered.
        QCOMPARE(Decode(codec, cSlipCodec::EncodeFrame(0x30, 1, QByteArray(800, 'x'))).size(), 0);
    }

    void decoderEdgeCases_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<int>("delivered");
        QTest::addColumn<QString>("logLine");
        // The wire of the json encode row.
        const QByteArray good = Hex("c030017b7d001ac0");
        // Only the CRC byte differs from good (1b instead of 1a).
        QTest::newRow("wrong crc") << Hex("c030017b7d001bc0") << 0 << "*** ERROR SLIP CRC8 ***";
        // The extra ENDs before a frame deliver nothing of their own.
        QTest::newRow("idle END fill") << Hex("c0c0c0") + good.mid(1) << 1 << "";
        // Without an opening END, the garbage and the frame's bytes up to the END form one run,
        // and it is discarded.
        QTest::newRow("garbage then one END loses the frame") << Hex("1234") + good.mid(1) << 0 << "";
        // The END after the garbage ends that run, and the frame's own END then opens the frame.
        QTest::newRow("garbage then two ENDs keeps the frame") << Hex("1234c0") + good << 1 << "";
        // A lone 0x00 between ENDs passes the check and is delivered, while a lone 0x01 does not.
        QTest::newRow("one byte zero frame") << Hex("c000c0") << 1 << "";
        QTest::newRow("one byte non-zero frame") << Hex("c001c0") << 0 << "*** ERROR SLIP CRC8 ***";
        // DB followed by a byte other than DC or DD stores that byte unchanged. The CRC of the
        // single byte 0x41 then matches and the frame is delivered.
        QTest::newRow("escape of other byte stores it") << Hex("c0db41") + QByteArray(1, char(Crc8(reinterpret_cast<const quint8*>("A"), 1))) + Hex("c0") << 1 << "";
        // The pending escape does not swallow the END. The frame holding 00 is closed and
        // delivered, and so is good.
        QTest::newRow("escape then END closes frame") << Hex("c000dbc0") + good << 2 << "";
    }
    void decoderEdgeCases()
    {
        QFETCH(QByteArray, wire);
        QFETCH(int, delivered);
        QFETCH(QString, logLine);
        // ignoreMessage also makes the test fail when the line is never logged, so an empty
        // logLine means no line is expected.
        if (!logLine.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, logLine.toUtf8().constData());
        cSlipCodec codec;
        QCOMPARE(Decode(codec, wire).size(), delivered);
    }

    void overflowDropsFrameAndTheGarbageAfterIt()
    {
        // 770 bytes between ENDs are past the 768-byte limit.
        QByteArray wire = Hex("c0") + QByteArray(770, 'a') + Hex("c0");
        wire += cSlipCodec::EncodeFrame(0x30, 1, Hex("7b7d00"));
        QTest::ignoreMessage(QtDebugMsg, "*** ERROR *** RxCounter > PACKET_LENGTH_UPPER_LIMIT");
        cSlipCodec codec;
        // The END after the garbage closes it without opening a frame; the frame that
        // follows starts with its own END and is delivered.
        QCOMPARE(Decode(codec, wire).size(), 1);
    }

    void frameOf768BytesIsKept()
    {
        // 2 header bytes + 765 payload bytes + CRC = 768 decoded bytes: the limit itself.
        cSlipCodec codec;
        // 2 + 765 + 1 = 768, exactly the limit.
        const auto packets = Decode(codec, cSlipCodec::EncodeFrame(0x31, 0, QByteArray(765, 'b')));
        QCOMPARE(packets.size(), 1);
        QCOMPARE(packets[0].size(), 768);
    }
};

// No GUI application is created; the core event loop is enough for the codec's signals.
QTEST_GUILESS_MAIN(tst_slip)
#include "tst_slip.moc"
