/*
 * Tests for the record file and its helpers: reading and writing, check bytes, field offsets, file
 * and mirror names, algorithm names with translation, template texts, parameter flags and looks,
 * and date texts. The fixtures build files from the layout by hand. A header is 100 bytes and each
 * entry 28 bytes, with a CRC-8 check byte at header offset 48 and entry offset 24, computed while
 * that byte is still zero. ReadLayout parses written files the same way, so the writer is checked
 * against the layout and not against itself. Each data row writes its own file, named after its
 * tag, into one temporary directory held by the test object.
 */
#include "app/cAppDirectory.h"
#include "records/cAlgorithm.h"
#include "records/cDateTimeTexts.h"
#include "records/cModesVisibility.h"
#include "records/cRecordFile.h"
#include "records/cRecordParameters.h"
#include "records/cTemplateTexts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cstring>
#include <optional>

// The fixtures below are built from the byte layout of the record file alone: their
// own offsets, their own little-endian packing and a bit-by-bit CRC-8, so that they
// share nothing with the code under test.
namespace {

// CRC-8, reflected polynomial 0x8C, initial value 0, computed bit by bit.
quint8 BitwiseCrc8(const QByteArray& aBytes)
{
    // Each byte is XORed into the register, then eight right shifts follow, each XORing the
    // polynomial when the bit shifted out is 1. An empty array gives 0.
    quint8 crc = 0;
    for (char byte : aBytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint8((crc >> 1) ^ 0x8C) : quint8(crc >> 1);
    }
    return crc;
}

// Little-endian: for example, 12 is stored as bytes 0C 00, matching "0c00" in the literal test.
void PutU16(QByteArray& aBytes, int aOffset, quint16 aValue)
{
    aBytes[aOffset] = char(aValue & 0xFF);
    aBytes[aOffset + 1] = char(aValue >> 8);
}

// The float's bits are copied out with memcpy and then written least significant byte first, so
// the result is little-endian on any host. For example, 10.5f gives 00 00 28 41, as in the literal
// test.
void PutFloat(QByteArray& aBytes, int aOffset, float aValue)
{
    quint32 bits;
    std::memcpy(&bits, &aValue, 4);
    for (int i = 0; i < 4; ++i)
        aBytes[aOffset + i] = char((bits >> (8 * i)) & 0xFF);
}

// Inverse of PutU16: the low byte comes first.
quint16 GetU16(const QByteArray& aBytes, int aOffset)
{
    return quint16(quint8(aBytes[aOffset]) | (quint8(aBytes[aOffset + 1]) << 8));
}

// Inverse of PutFloat, rebuilding the 32 bits from the low byte up.
float GetFloat(const QByteArray& aBytes, int aOffset)
{
    quint32 bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= quint32(quint8(aBytes[aOffset + i])) << (8 * i);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Reads a fixed-width field up to its first NUL. A field without any NUL is taken whole, all
// aWidth bytes of it.
QString GetText(const QByteArray& aBytes, int aOffset, int aWidth)
{
    const QByteArray field = aBytes.mid(aOffset, aWidth);
    const int end = field.indexOf('\0');
    return QString::fromUtf8(end < 0 ? field : field.left(end));
}

// The limits of the fixture record, in file order (offsets 52 to 80).
const float FIXTURE_LIMITS[8] = {10.5f, 20.25f, 17.0f, 30.0f, 90.0f, 5.0f, 1.5f, 45.0f};

// A header as the key would write it: product number, identity, the counts, a check
// byte, and a few reserved bytes that are not zero (the key's business, carried).
QByteArray HeaderFixture(quint16 aMeasuredCount, bool aWithReserved = true)
{
    // Starts from 100 zero bytes, so every field not set here is zero, including the check byte at
    // 48 and byte 49.
    QByteArray header(100, '\0');
    header.replace(0, 4, "PN-7");
    // The ten characters leave the 13-byte field NUL-terminated.
    header.replace(21, 10, "A12345678B");
    header[34] = 2;     // algorithm
    header[35] = 3;     // operator
    header[36] = 17;    // wheel
    header[37] = 42;    // assembly
    // These reserved bytes at offsets 40, 50 and 99 are carried through reading and writing.
    // readFieldValues sees offset 40 as iReserved38[2].
    if (aWithReserved) {
        header[40] = char(0xAA);
        header[50] = char(0x5C);
        header[99] = char(0x01);
    }
    // Measured count at 44 and bolt count at 46, each two bytes, little-endian.
    PutU16(header, 44, aMeasuredCount);
    PutU16(header, 46, 12);
    for (int i = 0; i < 8; ++i)
        PutFloat(header, 52 + 4 * i, FIXTURE_LIMITS[i]);
    // The CRC is computed last, over the whole header while bytes 48 and 49 are still zero;
    // ReadLayout undoes exactly this.
    header[48] = char(BitwiseCrc8(header));
    return header;
}

// Measured entry number aIndex as the key would write it.
QByteArray EntryFixture(int aIndex)
{
    // Entry aIndex gets moment 100.5 + aIndex, second moment -0.25 × aIndex, angle 30 + aIndex and
    // day 6 + aIndex. For example, entry 2 has 102.5, -0.5, 32 and day 8.
    QByteArray entry(28, '\0');
    PutFloat(entry, 0, 100.5f + aIndex);
    PutFloat(entry, 4, -0.25f * aIndex);
    PutFloat(entry, 8, 30.0f + aIndex);
    // The year takes two bytes at offset 12; month, day, hour, minute and second follow as single
    // bytes from offset 14 to 18.
    PutU16(entry, 12, 23);
    entry[14] = 5;
    entry[15] = char(6 + aIndex);
    entry[16] = 7;
    entry[17] = 8;
    entry[18] = 9;
    entry[19] = char(0x10 + aIndex);   // reserved
    entry[27] = char(0x20 + aIndex);   // reserved
    // Computed after the reserved bytes are set and while byte 24 is still zero, so the check
    // covers them.
    entry[24] = char(BitwiseCrc8(entry));
    return entry;
}

// Entries 0 to aCount - 1, joined at 28 bytes each.
QByteArray Entries(int aCount)
{
    QByteArray bytes;
    for (int i = 0; i < aCount; ++i)
        bytes += EntryFixture(i);
    return bytes;
}

// A record file parsed by its layout, as a reader knowing nothing but the layout sees it.
struct LayoutEntry
{
    float moment, secondMoment, angle;
    int year, month, day, hour, minute, second;
};
// checkBytesRight starts true and is ANDed with every check, so a single wrong byte makes it
// false.
struct LayoutRecord
{
    QString productNumber, operationNumber;
    int algorithm, op, wheel, assembly, measuredCount, boltCount;
    float limits[8];
    QVector<LayoutEntry> entries;
    bool checkBytesRight = true;
};

// Expects at least 100 bytes plus 28 for each entry the header counts; it trusts the count and
// never checks the file's length.
LayoutRecord ReadLayout(const QByteArray& aFile)
{
    LayoutRecord record;
    record.productNumber = GetText(aFile, 0, 21);
    record.operationNumber = GetText(aFile, 21, 13);
    record.algorithm = quint8(aFile[34]);
    record.op = quint8(aFile[35]);
    record.wheel = quint8(aFile[36]);
    record.assembly = quint8(aFile[37]);
    record.measuredCount = GetU16(aFile, 44);
    record.boltCount = GetU16(aFile, 46);
    for (int i = 0; i < 8; ++i)
        record.limits[i] = GetFloat(aFile, 52 + 4 * i);
    // The check bytes are recomputed the way HeaderFixture made them: with 48 and 49 zeroed, and
    // 49 itself required to be zero.
    QByteArray header = aFile.left(100);
    header[48] = 0;
    header[49] = 0;
    record.checkBytesRight = quint8(aFile[48]) == BitwiseCrc8(header) && aFile[49] == 0;
    // Entry i starts at 100 + 28 × i, for example entry 1 at 128.
    for (int i = 0; i < record.measuredCount; ++i) {
        QByteArray entry = aFile.mid(100 + 28 * i, 28);
        const quint8 check = quint8(entry[24]);
        // The check byte is zeroed before the CRC, matching the order in EntryFixture.
        entry[24] = 0;
        record.checkBytesRight = record.checkBytesRight && check == BitwiseCrc8(entry);
        record.entries.append({GetFloat(entry, 0), GetFloat(entry, 4), GetFloat(entry, 8), GetU16(entry, 12),
                               quint8(entry[14]), quint8(entry[15]), quint8(entry[16]), quint8(entry[17]),
                               quint8(entry[18])});
    }
    return record;
}

// True only when the file opens and every byte is written.
bool WriteBytes(const QString& aPath, const QByteArray& aBytes)
{
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size();
}

// Returns an empty array when the file cannot be opened, which cannot be told apart from an empty
// file.
QByteArray ReadBytes(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A record made through the production fields, holding what HeaderFixture holds
// (without the reserved bytes, which this system never sets) and aEntries entries.
cRecordFile FixtureRecord(quint16 aMeasuredCount, int aEntries)
{
    // The same values as HeaderFixture and EntryFixture, set through the production setters. The
    // writer's output can then be compared with HeaderFixture(count, false) plus Entries.
    cRecordFile record;
    record.iHeader = RecordHeader::NewRecord(QStringLiteral("A12345678B"), 2, 3, 17, 42);
    record.iHeader.SetProductNumber(QStringLiteral("PN-7"));
    record.iHeader.iMeasuredCount = aMeasuredCount;
    // The bolt count goes through SetParameter rather than the field.
    record.iHeader.SetParameter(eRecordParameter::BoltCount, 12);
    record.iHeader.iLowMoment = 10.5f;
    record.iHeader.iHighMoment = 20.25f;
    record.iHeader.iHeadMM = 17;
    record.iHeader.iLowAngle = 30;
    record.iHeader.iHighAngle = 90;
    record.iHeader.iStartMoment = 5;
    record.iHeader.iPitchStep = 1.5f;
    record.iHeader.iAngle = 45;
    for (int i = 0; i < aEntries; ++i) {
        MeasureEntry entry;
        entry.iMoment = 100.5f + i;
        entry.iSecondMoment = -0.25f * i;
        entry.iAngle = 30.0f + i;
        entry.iYear = 23;
        entry.iMonth = 5;
        entry.iDay = quint8(6 + i);
        entry.iHour = 7;
        entry.iMinute = 8;
        entry.iSecond = 9;
        // iReserved19[0] and iReserved25[2] are offsets 19 and 27, the bytes EntryFixture marks as
        // reserved.
        entry.iReserved19[0] = quint8(0x10 + i);
        entry.iReserved25[2] = quint8(0x20 + i);
        record.iEntries.append(entry);
    }
    return record;
}

// Prefixes the algorithm names, as a loaded translation would change them.
class PrefixTranslator : public QTranslator
{
public:
    // Only strings of the cAlgorithm context get the "ru:" prefix. The empty string returned for
    // any other context tells Qt there is no translation.
    QString translate(const char* aContext, const char* aSource, const char*, int) const override
    {
        if (qstrcmp(aContext, "cAlgorithm") != 0)
            return QString();
        return QStringLiteral("ru:") + QString::fromUtf8(aSource);
    }
    // Reports itself as non-empty so Qt consults it, although it loaded no file.
    bool isEmpty() const override { return false; }
};

} // namespace

class tst_records : public QObject
{
    Q_OBJECT

    QTemporaryDir iDir;

    QString Path(const QString& aName) const { return iDir.filePath(aName); }

private slots:
    // Without the directory every test writing a file would fail, so the case stops here.
    void initTestCase() { QVERIFY(iDir.isValid()); }

    // Reading: the header and the entries present, byte for byte, bounded by the
    // bytes in the file whatever the header's count claims.
    void readFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("entries");
        // An empty record still spans 128 bytes, because the writer stores one zeroed entry.
        QTest::newRow("no entries, 128 bytes") << HeaderFixture(0) + QByteArray(28, '\0') << true << 0;
        QTest::newRow("three entries, 184 bytes") << HeaderFixture(3) + Entries(3) << true << 3;
        QTest::newRow("empty file") << QByteArray() << false << 0;
        // One byte short of a header is unreadable.
        QTest::newRow("shorter than the header, 99 bytes") << HeaderFixture(3).left(99) << false << 0;
        QTest::newRow("header only, count 3") << HeaderFixture(3) << true << 0;
        // Two entries minus one byte: only the first is whole, so one entry is read.
        QTest::newRow("truncated inside the second entry")
            << HeaderFixture(3) + Entries(2).left(28 + 27) << true << 1;
        // The header claims 10, but only three entries fit, and three are read.
        QTest::newRow("count larger than the file") << HeaderFixture(10) + Entries(3) << true << 3;
        // The largest count a u16 holds is bounded the same way by the file's bytes.
        QTest::newRow("count 65535, three entries") << HeaderFixture(65535) + Entries(3) << true << 3;
        // Here the count is the limit: the third entry in the file is ignored.
        QTest::newRow("more entries than the count") << HeaderFixture(2) + Entries(3) << true << 2;
    }
    void readFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, readable);
        QFETCH(int, entries);
        const QString path = Path(QStringLiteral("read_") + QTest::currentDataTag());
        QVERIFY(WriteBytes(path, file));

        // Filled beforehand so the check can show that a failed read leaves the target as it was.
        cRecordFile record;
        record.iHeader.iBoltCount = 777;                   // must survive a failed read
        record.iEntries.append(MeasureEntry());
        // Read and ReadHeader must agree on which files are readable.
        QCOMPARE(cRecordFile::Read(path, record), readable);
        RecordHeader header;
        header.iBoltCount = 777;
        QCOMPARE(cRecordFile::ReadHeader(path, header), readable);
        if (!readable) {
            QCOMPARE(record.iHeader.iBoltCount, quint16(777));
            QCOMPARE(record.iEntries.size(), 1);
            QCOMPARE(header.iBoltCount, quint16(777));
            return;
        }
        // The header comes back byte for byte, count included. The row with count 10 therefore
        // keeps 10, even though only three entries were read.
        QCOMPARE(record.iHeader.ToBytes(), file.left(100));
        QCOMPARE(header.ToBytes(), file.left(100));
        QCOMPARE(record.iEntries.size(), entries);
        for (int i = 0; i < entries; ++i)
            QCOMPARE(record.iEntries.at(i).ToBytes(), file.mid(100 + 28 * i, 28));
    }

    // The fields land where the layout puts them.
    void readFieldValues()
    {
        // FromBytes parses from memory; readFile covers the same path through a file.
        cRecordFile record;
        QVERIFY(cRecordFile::FromBytes(HeaderFixture(3) + Entries(3), record));
        const RecordHeader& header = record.iHeader;
        QCOMPARE(header.ProductNumber(), QStringLiteral("PN-7"));
        QCOMPARE(header.OperationNumber(), QStringLiteral("A12345678B"));
        QCOMPARE(int(header.iAlgorithm), 2);
        QCOMPARE(int(header.iOperator), 3);
        QCOMPARE(int(header.iWheel), 17);
        QCOMPARE(int(header.iAssembly), 42);
        QCOMPARE(int(header.iMeasuredCount), 3);
        QCOMPARE(int(header.iBoltCount), 12);
        // Offset 40 in the fixture is iReserved38[2], since 38 + 2 = 40.
        QCOMPARE(int(header.iReserved38[2]), 0xAA);
        QCOMPARE(header.iLowMoment, 10.5f);
        QCOMPARE(header.iHighMoment, 20.25f);
        // The head size is the third float from offset 52, and Parameter reads it as a double.
        QCOMPARE(header.iHeadMM, 17.0f);
        QCOMPARE(header.iLowAngle, 30.0f);
        QCOMPARE(header.iHighAngle, 90.0f);
        QCOMPARE(header.iStartMoment, 5.0f);
        QCOMPARE(header.iPitchStep, 1.5f);
        QCOMPARE(header.iAngle, 45.0f);
        QCOMPARE(header.Parameter(eRecordParameter::HeadMM), 17.0);
        QCOMPARE(header.Parameter(eRecordParameter::BoltCount), 12.0);

        // Entry 2: 100.5 + 2, -0.25 × 2, 30 + 2 and day 6 + 2.
        const MeasureEntry& entry = record.iEntries.at(2);
        QCOMPARE(entry.iMoment, 102.5f);
        QCOMPARE(entry.iSecondMoment, -0.5f);
        QCOMPARE(entry.iAngle, 32.0f);
        QCOMPARE(int(entry.iYear), 23);
        QCOMPARE(int(entry.iMonth), 5);
        QCOMPARE(int(entry.iDay), 8);
        QCOMPARE(int(entry.iHour), 7);
        QCOMPARE(int(entry.iMinute), 8);
        QCOMPARE(int(entry.iSecond), 9);
        // The check byte is kept as it was read, not recomputed.
        QCOMPARE(int(entry.iCheckByte), int(quint8(EntryFixture(2)[24])));
    }

    // The 128-byte file of a record without entries, every byte written out by hand.
    void writeEmptyRecordLiteral()
    {
        // A record with no entries; this test pins every byte, where the others compare against
        // fixtures.
        cRecordFile record = FixtureRecord(0, 0);
        record.iHeader.SetProductNumber(QString());     // this system never sets it
        const QByteArray expected = QByteArray::fromHex(
            "000000000000000000000000000000000000000000"     // 0: product number
            "41313233343536373842000000"                     // 21: operation number
            "0203112a"                                       // 34: algorithm, operator, wheel, assembly
            "000000000000"                                   // 38: reserved
            "0000" "0c00"                                    // 44: measured count, bolt count
            "a6" "00" "0000"                                 // 48: check byte, reserved
            "00002841" "0000a241" "00008841" "0000f041"      // 52: 10.5, 20.25, 17, 30
            "0000b442" "0000a040" "0000c03f" "00003442"      // 68: 90, 5, 1.5, 45
            "00000000000000000000000000000000"               // 84: reserved
            "00000000000000000000000000000000000000000000000000000000");  // one empty entry
        // A 100-byte header plus one zeroed 28-byte entry, which the writer adds when the record
        // has no entries.
        QCOMPARE(expected.size(), 128);
        const QString path = Path(QStringLiteral("literal"));
        QVERIFY(record.Write(path));
        QCOMPARE(ReadBytes(path), expected);
    }

    // Writing: the header and the entries with freshly computed check bytes.
    void writeFile_data()
    {
        QTest::addColumn<int>("measuredCount");
        QTest::addColumn<int>("listed");
        QTest::addColumn<bool>("staleCheckBytes");
        QTest::addColumn<QByteArray>("expected");
        // The writer never sets reserved bytes, so the expected bytes leave them zero.
        const auto noReserved = [](quint16 aCount) { return HeaderFixture(aCount, false); };
        QTest::newRow("no entries, 128 bytes") << 0 << 0 << false << noReserved(0) + QByteArray(28, '\0');
        QTest::newRow("three entries, 184 bytes") << 3 << 3 << false << noReserved(3) + Entries(3);
        // A count of 0 writes the single zeroed entry and none of the listed ones.
        QTest::newRow("count 0 ignores listed entries") << 0 << 2 << false << noReserved(0) + QByteArray(28, '\0');
        // The count decides: only the first two listed entries are written.
        QTest::newRow("count 2 of three listed") << 2 << 3 << false << noReserved(2) + Entries(2);
        // With fewer entries listed than counted, the expected header holds 2, not 5, so the count
        // written is capped by the list.
        QTest::newRow("count larger than the list") << 5 << 2 << false << noReserved(2) + Entries(2);
        // Stale check bytes and a non-zero byte 49 must come out recomputed and zeroed.
        QTest::newRow("stale check bytes are replaced") << 3 << 3 << true << noReserved(3) + Entries(3);
    }
    void writeFile()
    {
        QFETCH(int, measuredCount);
        QFETCH(int, listed);
        QFETCH(bool, staleCheckBytes);
        QFETCH(QByteArray, expected);
        cRecordFile record = FixtureRecord(quint16(measuredCount), listed);
        if (staleCheckBytes) {
            record.iHeader.iCheckByte = 0x55;
            record.iHeader.iReserved49 = 0x77;
            for (MeasureEntry& entry : record.iEntries)
                entry.iCheckByte = 0x33;
        }
        const QString path = Path(QStringLiteral("write_") + QTest::currentDataTag());
        QVERIFY(record.Write(path));
        QCOMPARE(ReadBytes(path), expected);
        // Confirms with the independent reader that the expected bytes carry consistent check
        // bytes.
        QVERIFY(ReadLayout(expected).checkBytesRight);
    }

    // A key's file read and written again is the same file: reserved bytes are carried.
    void keyFileWrittenBackUnchanged()
    {
        // The key's file read and rewritten yields the same bytes, reserved bytes and check bytes
        // included.
        const QByteArray file = HeaderFixture(3) + Entries(3);
        cRecordFile record;
        QVERIFY(cRecordFile::FromBytes(file, record));
        QCOMPARE(record.ToBytes(), file);
    }

    // What our writer stores, a reader knowing only the layout reads back.
    void writtenFileReadByLayout()
    {
        cRecordFile record;
        record.iHeader = RecordHeader::NewRecord(QStringLiteral("Z9Y8X7W6V5"), 9, 9, 49, 99);
        // The values follow the order of RECORD_PARAMETERS, and the loop reads values[i] for each
        // entry, so this array needs at least as many values. The comparison below shows that
        // order differs from the file's: 299.9 is the eighth value here but the third limit, and
        // 2000 becomes the bolt count.
        const double values[] = {12.5, 1999.75, 0.5, 900, 33.3, 7, 4.75, 299.9, 2000};
        for (std::size_t i = 0; i < RECORD_PARAMETERS.size(); ++i)
            record.iHeader.SetParameter(RECORD_PARAMETERS[i], values[i]);
        record.iHeader.iMeasuredCount = 2;
        // Entries taken from FixtureRecord, with the second moment changed to a negative value.
        record.iEntries = FixtureRecord(2, 2).iEntries;
        record.iEntries[1].iMoment = -55.125f;
        const QString path = Path(QStringLiteral("layout"));
        QVERIFY(record.Write(path));

        const QByteArray file = ReadBytes(path);
        // A header and two entries: 156 bytes.
        QCOMPARE(file.size(), 100 + 2 * 28);
        const LayoutRecord read = ReadLayout(file);
        QVERIFY(read.checkBytesRight);
        // NewRecord leaves the product number empty.
        QCOMPARE(read.productNumber, QString());
        QCOMPARE(read.operationNumber, QStringLiteral("Z9Y8X7W6V5"));
        QCOMPARE(read.algorithm, 9);
        QCOMPARE(read.op, 9);
        QCOMPARE(read.wheel, 49);
        QCOMPARE(read.assembly, 99);
        QCOMPARE(read.measuredCount, 2);
        QCOMPARE(read.boltCount, 2000);
        // File order: LowMoment, HighMoment, HeadMM, LowAngle, HighAngle, StartMoment, PitchStep, Angle.
        const float inFileOrder[8] = {12.5f, 1999.75f, 299.9f, 0.5f, 900.0f, 33.3f, 4.75f, 7.0f};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(read.limits[i], inFileOrder[i]);
        QCOMPARE(read.entries.size(), 2);
        QCOMPARE(read.entries[0].moment, 100.5f);
        QCOMPARE(read.entries[1].moment, -55.125f);
        // Entry 1 from FixtureRecord: second moment -0.25, angle 31, day 7.
        QCOMPARE(read.entries[1].secondMoment, -0.25f);
        QCOMPARE(read.entries[1].angle, 31.0f);
        QCOMPARE(read.entries[1].year, 23);
        QCOMPARE(read.entries[1].day, 7);
        QCOMPARE(read.entries[1].second, 9);
    }

    // Record writing does not create a missing directory, an empty path fails, and reading a
    // missing file fails.
    void writeFailsWithoutDirectory()
    {
        QVERIFY(!FixtureRecord(0, 0).Write(Path(QStringLiteral("missing/record"))));
        QVERIFY(!FixtureRecord(0, 0).Write(QString()));
        cRecordFile record;
        QVERIFY(!cRecordFile::Read(Path(QStringLiteral("missing/record")), record));
    }

    // The header of a new record: identity and limits from the page, the rest zero.
    void newRecordHeader()
    {
        RecordHeader header = RecordHeader::NewRecord(QStringLiteral("7"), 4, 1, 2, 3);
        // 12.9 becomes 12, so the count is truncated, not rounded.
        header.SetParameter(eRecordParameter::BoltCount, 12.9);
        header.SetParameter(eRecordParameter::PitchStep, 0.1);
        QCOMPARE(int(header.iBoltCount), 12);
        QCOMPARE(header.iPitchStep, 0.1f);
        const QByteArray bytes = header.ToCheckedBytes();
        // A new header leaves the product number empty.
        QCOMPARE(bytes.left(21), QByteArray(21, '\0'));
        QCOMPARE(bytes.mid(21, 13), QByteArray("7") + QByteArray(12, '\0'));
        // Bytes 38 to 45 hold the reserved bytes and the measured count, all zero in a new header.
        QCOMPARE(bytes.mid(38, 8), QByteArray(8, '\0'));
        QCOMPARE(bytes.mid(84, 16), QByteArray(16, '\0'));

        // The bolt count is clamped at both ends: -3 gives 0 and 70000 gives 65535.
        header.SetParameter(eRecordParameter::BoltCount, -3);
        QCOMPARE(int(header.iBoltCount), 0);
        header.SetParameter(eRecordParameter::BoltCount, 70000);
        QCOMPARE(int(header.iBoltCount), 65535);
    }

    // The operation number keeps its terminator: at most 12 bytes, whole characters.
    void operationNumberField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("ten characters") << "A12345678B" << "A12345678B";
        QTest::newRow("empty") << "" << "";
        // The 13-byte field keeps its last byte for the terminator, so at most 12 bytes are
        // stored.
        QTest::newRow("fourteen cut to twelve") << "ABCDEFGHIJKLMN" << "ABCDEFGHIJKL";
        // Each Ж takes two UTF-8 bytes: seven need 14 bytes, and six fill the 12.
        QTest::newRow("two-byte characters") << QString::fromUtf8("ЖЖЖЖЖЖЖ") << QString::fromUtf8("ЖЖЖЖЖЖ");
        // "A" plus six Ж would need 13 bytes, and cutting at 12 would split a character, so only
        // five Ж are kept, 11 bytes.
        QTest::newRow("no half character") << QString::fromUtf8("AЖЖЖЖЖЖ") << QString::fromUtf8("AЖЖЖЖЖ");
    }
    void operationNumberField()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        RecordHeader header;
        header.SetOperationNumber(text);
        QCOMPARE(header.OperationNumber(), stored);
        QCOMPARE(int(header.iOperationNumber[12]), 0);
        // Offset 21 + 13 = 34, so a long text must not spill into the algorithm byte.
        QCOMPARE(int(header.ToBytes()[34]), 0);      // the algorithm byte is untouched
    }

    void fileName_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("wheel");
        QTest::addColumn<QString>("operationNumber");
        QTest::addColumn<int>("assembly");
        QTest::addColumn<QString>("name");
        // Operator, wheel and assembly each become two uppercase hex digits, with the operation
        // number between wheel and assembly: 0 gives "00", 1 gives "01" and 10 gives "0A".
        QTest::newRow("example") << 0 << 1 << "A12345678B" << 10 << "0001A12345678B0A";
        // 49 is hex 31 and 99 is hex 63.
        QTest::newRow("largest indices") << 9 << 49 << "7" << 99 << "0931763";
        // 255 is hex FF; an empty operation number simply leaves it out.
        QTest::newRow("empty operation number") << 10 << 255 << "" << 0 << "0AFF00";
    }
    void fileName()
    {
        QFETCH(int, op);
        QFETCH(int, wheel);
        QFETCH(QString, operationNumber);
        QFETCH(int, assembly);
        QFETCH(QString, name);
        QCOMPARE(cRecordFile::FileName(quint8(op), quint8(wheel), operationNumber, quint8(assembly)), name);
        // The header form must give the same name as the four-argument form.
        const RecordHeader header =
            RecordHeader::NewRecord(operationNumber, 0, quint8(op), quint8(wheel), quint8(assembly));
        QCOMPARE(cRecordFile::FileName(header), name);
    }

    void mirrorPath()
    {
        // Mirror files lie under download/dbsett in the application directory.
        cAppDirectory::SetPath(iDir.path());
        QCOMPARE(cRecordFile::MirrorPath(QStringLiteral("0001A0A")), iDir.path() + "/download/dbsett/0001A0A");
        // An empty name, a dot, two dots, or any name with a slash or backslash gives an empty
        // path.
        for (const char* name : {"", ".", "..", "../settings.json", "a/b", "..\\x"})
            QVERIFY2(cRecordFile::MirrorPath(QString::fromLatin1(name)).isEmpty(), name);
        cRecordFile record;
        // Reading through an empty mirror path fails.
        QVERIFY(!cRecordFile::Read(cRecordFile::MirrorPath(QStringLiteral("..")), record));
        // Resets the application directory so later tests do not see this one.
        cAppDirectory::SetPath(QString());
    }

    void algorithmNames()
    {
        const QStringList names = cAlgorithm::Names();
        QCOMPARE(names.size(), 11);
        QCOMPARE(names.first(), QStringLiteral("Maximum moment"));
        QCOMPARE(names.at(9), QStringLiteral("Dependence on the angle of the moment"));
        QCOMPARE(names.last(), QStringLiteral("Control of lack breakaway"));
        // Name and Code are inverse for every code below cAlgorithm::COUNT.
        for (int code = 0; code < cAlgorithm::COUNT; ++code) {
            QCOMPARE(cAlgorithm::Name(code), names.at(code));
            QCOMPARE(cAlgorithm::Code(names.at(code)), code);
        }
        // Codes outside 0 to 10 have no name.
        QCOMPARE(cAlgorithm::Name(-1), QString());
        QCOMPARE(cAlgorithm::Name(11), QString());
        QCOMPARE(cAlgorithm::Name(12), QString());
        // Code gives 0 for any text that does not match a name exactly, case included, so unknown
        // text shares code 0 with the first name.
        QCOMPARE(cAlgorithm::Code(QStringLiteral("Screwing up to the moment")), 0);
        QCOMPARE(cAlgorithm::Code(QStringLiteral("Method increment")), 5);
        QCOMPARE(cAlgorithm::Code(QStringLiteral("method increment")), 0);
        QCOMPARE(cAlgorithm::Code(QString()), 0);
    }

    // Names and codes meet in the translated texts the choosers show.
    void algorithmNamesTranslated()
    {
        // Installed only around the calls, and removed before any check can return early.
        PrefixTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        const QString name = cAlgorithm::Name(7);
        const int translatedCode = cAlgorithm::Code(QStringLiteral("ru:Method axial force"));
        const int sourceCode = cAlgorithm::Code(QStringLiteral("Method axial force"));
        // Code matches the translated name and no longer the source text, which falls back to 0.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(name, QStringLiteral("ru:Method axial force"));
        QCOMPARE(translatedCode, 7);
        QCOMPARE(sourceCode, 0);
    }

    void templateTexts_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("text");
        // There are ten operators with three parts, fifty wheels with one part and a hundred
        // assemblies with three parts.
        QTest::newRow("operator 0 part 0") << "operator" << 0 << 0 << "Ivanov";
        QTest::newRow("operator 9 part 2") << "operator" << 9 << 2 << "O9c";
        // An index or part out of range gives the error text of that list, not an empty string.
        QTest::newRow("operator 10") << "operator" << 10 << 0 << "error FIO";
        QTest::newRow("operator -1") << "operator" << -1 << 0 << "error FIO";
        QTest::newRow("operator part 3") << "operator" << 0 << 3 << "error FIO";
        QTest::newRow("wheel 49, the 50th") << "wheel" << 49 << 0 << "W49";
        QTest::newRow("wheel 50") << "wheel" << 50 << 0 << "error WHEEL";
        QTest::newRow("wheel part 1") << "wheel" << 0 << 1 << "error WHEEL";
        // An index in range that was never set gives an empty string.
        QTest::newRow("wheel never set") << "wheel" << 7 << 0 << "";
        QTest::newRow("assembly 99 part 1") << "assembly" << 99 << 1 << "U99b";
        QTest::newRow("assembly 100") << "assembly" << 100 << 0 << "error UZEL";
        QTest::newRow("assembly part 3") << "assembly" << 5 << 3 << "error UZEL";
    }
    void templateTexts()
    {
        QFETCH(QString, list);
        QFETCH(int, index);
        QFETCH(int, part);
        QFETCH(QString, text);
        cTemplateTexts texts;
        texts.SetOperator(0, QStringLiteral("Ivanov"), QStringLiteral("Ivan"), QStringLiteral("Ivanovich"));
        texts.SetOperator(9, QStringLiteral("O9a"), QStringLiteral("O9b"), QStringLiteral("O9c"));
        // Index 10 is out of range, so the row "operator 10" sees the error text and not "X".
        texts.SetOperator(10, QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("X"));   // ignored
        texts.SetWheel(49, QStringLiteral("W49"));
        texts.SetAssembly(99, QStringLiteral("U99a"), QStringLiteral("U99b"), QStringLiteral("U99c"));
        const QString found = list == "operator" ? texts.OperatorText(index, part)
                              : list == "wheel"  ? texts.WheelText(index, part)
                                                 : texts.AssemblyText(index, part);
        QCOMPARE(found, text);
    }

    void templateNames()
    {
        cTemplateTexts texts;
        texts.SetOperator(3, QStringLiteral("Ivanov"), QStringLiteral("Ivan"), QStringLiteral("Ivanovich"));
        texts.SetAssembly(42, QStringLiteral("Hub"), QStringLiteral("front"), QStringLiteral("left"));
        // A full name is the three parts joined by single spaces.
        QCOMPARE(texts.OperatorName(3), QStringLiteral("Ivanov Ivan Ivanovich"));
        QCOMPARE(texts.AssemblyName(42), QStringLiteral("Hub front left"));
        texts.Clear();
        // After Clear the three empty parts still join, leaving two spaces.
        QCOMPARE(texts.OperatorName(3), QStringLiteral("  "));
        QCOMPARE(texts.AssemblyText(42, 0), QString());
    }

    // The key's flag table decides which of seven parameters an algorithm shows.
    void visibility_data()
    {
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<bool>("shown");
        // Converts the enum for the int column of the test data.
        const auto p = [](eRecordParameter aParameter) { return int(aParameter); };
        QTest::newRow("0 low moment") << 0 << p(eRecordParameter::LowMoment) << true;
        QTest::newRow("0 high moment") << 0 << p(eRecordParameter::HighMoment) << true;
        QTest::newRow("0 low angle") << 0 << p(eRecordParameter::LowAngle) << false;
        QTest::newRow("0 angle") << 0 << p(eRecordParameter::Angle) << false;
        QTest::newRow("0 head size always") << 0 << p(eRecordParameter::HeadMM) << true;
        QTest::newRow("0 bolt count always") << 0 << p(eRecordParameter::BoltCount) << true;
        QTest::newRow("2 high angle") << 2 << p(eRecordParameter::HighAngle) << true;
        QTest::newRow("2 start moment") << 2 << p(eRecordParameter::StartMoment) << false;
        QTest::newRow("5 pitch step") << 5 << p(eRecordParameter::PitchStep) << true;
        QTest::newRow("5 angle") << 5 << p(eRecordParameter::Angle) << false;
        QTest::newRow("9 angle") << 9 << p(eRecordParameter::Angle) << true;
        QTest::newRow("9 low moment") << 9 << p(eRecordParameter::LowMoment) << false;
        QTest::newRow("12 angle, last row") << 12 << p(eRecordParameter::Angle) << true;
        QTest::newRow("13 beyond the table") << 13 << p(eRecordParameter::Angle) << false;
        QTest::newRow("-1 beyond the table") << -1 << p(eRecordParameter::Angle) << false;
        // The head size and the bolt count are shown whatever the algorithm, even beyond the
        // table.
        QTest::newRow("13 head size always") << 13 << p(eRecordParameter::HeadMM) << true;
    }
    void visibility()
    {
        QFETCH(int, algorithm);
        QFETCH(int, parameter);
        QFETCH(bool, shown);
        // Bytes outside the flag table are 0xFF: reading them would show everything.
        QByteArray file(924, char(0xFF));
        // The flag table is 104 bytes from offset 66, that is 13 algorithms of 8 flags each.
        file.replace(66, 104, QByteArray(104, '\0'));
        // Algorithm a, flag f is byte 66 + 8a + f; for example, flag(12, 6) sets byte 168.
        const auto flag = [&file](int aAlgorithm, int aFlag) { file[66 + 8 * aAlgorithm + aFlag] = 1; };
        flag(0, 0); flag(0, 1); flag(0, 7);                            // moments only
        flag(2, 0); flag(2, 1); flag(2, 2); flag(2, 3);                // moments and angle limits
        flag(5, 5);                                                    // pitch step
        flag(9, 1); flag(9, 2); flag(9, 3); flag(9, 6);                // limits, start angle, increment
        flag(12, 6);                                                   // angle, the last flag read
        cModesVisibility flags;
        flags.SetFileBytes(file);
        // 66 + 104 = 170: only the bytes up to the end of the table are kept.
        QCOMPARE(flags.Bytes().size(), 170);
        // ParameterLook must report the same visibility as IsShown.
        QCOMPARE(flags.IsShown(eRecordParameter(parameter), algorithm), shown);
        QCOMPARE(cRecordParameters::ParameterLook(eRecordParameter(parameter), algorithm, flags).iShown, shown);
    }

    void visibilityBeforeTheKeyFile()
    {
        cModesVisibility flags;
        // Before any file the table is all zero, so only the head size and the bolt count show.
        QCOMPARE(flags.Bytes(), QByteArray(170, '\0'));
        for (int algorithm = 0; algorithm < 13; ++algorithm) {
            QVERIFY(!flags.IsShown(eRecordParameter::LowMoment, algorithm));
            QVERIFY(!flags.IsShown(eRecordParameter::Angle, algorithm));
            QVERIFY(flags.IsShown(eRecordParameter::HeadMM, algorithm));
            QVERIFY(flags.IsShown(eRecordParameter::BoltCount, algorithm));
        }
        // A short file sets what it has; flags it lacks stay hidden, also after a longer one.
        QByteArray full(924, char(1));
        flags.SetFileBytes(full);
        QVERIFY(flags.IsShown(eRecordParameter::Angle, 12));
        // 67 bytes reach only byte 66, algorithm 0's first flag. Every later flag goes hidden,
        // including those the full file had set, so each file replaces the whole table.
        flags.SetFileBytes(QByteArray(67, char(1)));
        QVERIFY(flags.IsShown(eRecordParameter::LowMoment, 0));
        QVERIFY(!flags.IsShown(eRecordParameter::HighMoment, 0));
        QVERIFY(!flags.IsShown(eRecordParameter::Angle, 12));
    }

    void parameterLooks_data()
    {
        QTest::addColumn<int>("parameter");
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("decimals");      // -1: the algorithm leaves them alone
        const auto p = [](eRecordParameter aParameter) { return int(aParameter); };
        QTest::newRow("low moment") << p(eRecordParameter::LowMoment) << 0 << "Low Moment" << "Low moment range" << 1.0 << 2000.0 << -1;
        QTest::newRow("low moment, 9") << p(eRecordParameter::LowMoment) << 9 << "Low Moment" << "Low moment range" << 1.0 << 2000.0 << -1;
        QTest::newRow("high moment") << p(eRecordParameter::HighMoment) << 4 << "High Moment" << "High moment range" << 1.0 << 2000.0 << -1;
        QTest::newRow("high moment, 9") << p(eRecordParameter::HighMoment) << 9 << "Limit Moment" << "Stop measure moment" << 1.0 << 2000.0 << -1;
        QTest::newRow("low angle") << p(eRecordParameter::LowAngle) << 2 << "Low Angle" << "Low angle range" << 0.0 << 900.0 << 0;
        QTest::newRow("low angle, 9") << p(eRecordParameter::LowAngle) << 9 << "Start Angle" << "Start angle" << 0.0 << 10.0 << 1;
        QTest::newRow("high angle, 9") << p(eRecordParameter::HighAngle) << 9 << "Limit Angle" << "Stop measure angle" << 0.0 << 900.0 << -1;
        QTest::newRow("start moment") << p(eRecordParameter::StartMoment) << 1 << "Start Moment" << "Moment of start angle measure" << 1.0 << 2000.0 << -1;
        QTest::newRow("angle") << p(eRecordParameter::Angle) << 8 << "Angle" << "Nessenary angle of rotation" << 0.0 << 900.0 << -1;
        QTest::newRow("angle, 9") << p(eRecordParameter::Angle) << 9 << "Angle Increment" << "Step angle increment" << 0.0 << 900.0 << -1;
        QTest::newRow("pitch step") << p(eRecordParameter::PitchStep) << 6 << "Pitch Step" << "Pitch Step of connection" << 0.5 << 5.0 << -1;
        QTest::newRow("head size, 9") << p(eRecordParameter::HeadMM) << 9 << "Head Size" << "Head Size on current page, mm" << 0.0 << 300.0 << -1;
        QTest::newRow("bolt count") << p(eRecordParameter::BoltCount) << 0 << "Tolal number of bolts" << "" << 1.0 << 2000.0 << -1;
    }
    void parameterLooks()
    {
        QFETCH(int, parameter);
        QFETCH(int, algorithm);
        QFETCH(QString, caption);
        QFETCH(QString, toolTip);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(int, decimals);
        const cRecordParameters::Look look =
            cRecordParameters::ParameterLook(eRecordParameter(parameter), algorithm, cModesVisibility());
        QCOMPARE(look.iCaption, caption);
        QCOMPARE(look.iToolTip, toolTip);
        QCOMPARE(look.iMinimum, minimum);
        QCOMPARE(look.iMaximum, maximum);
        // An empty optional becomes -1, matching the rows where the algorithm sets no decimals.
        QCOMPARE(look.iDecimals.value_or(-1), decimals);
    }

    void groupHeadingAndMeasuredCount()
    {
        // Algorithms with no group, such as code 11, get an empty heading.
        QCOMPARE(cRecordParameters::GroupHeading(3), QStringLiteral("Method moving off place"));
        QCOMPARE(cRecordParameters::GroupHeading(11), QString());
        const cRecordParameters::Look count = cRecordParameters::MeasuredCountLook();
        QCOMPARE(count.iCaption, QStringLiteral("Full cells count"));
        QCOMPARE(count.iToolTip, QStringLiteral("Number of finished bolts"));
        QCOMPARE(count.iMinimum, 0.0);
        // The measured count has its own look, with a range from 0 to 4096.
        QCOMPARE(count.iMaximum, 4096.0);
    }

    void dateTimeTexts_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("stamp");
        // Date, time and stamp are all zero-padded; the stamp uses dashes and one underscore
        // instead of dots, colons and a space.
        QTest::newRow("padded") << QDateTime(QDate(2023, 1, 5), QTime(7, 8, 9)) << "2023.01.05" << "07:08:09"
                                << "2023-01-05_07-08-09";
        QTest::newRow("two-digit fields") << QDateTime(QDate(2009, 12, 31), QTime(23, 59, 0)) << "2009.12.31"
                                          << "23:59:00" << "2009-12-31_23-59-00";
        // Year 999 is padded to four digits.
        QTest::newRow("short year") << QDateTime(QDate(999, 2, 3), QTime(0, 0, 0)) << "0999.02.03" << "00:00:00"
                                    << "0999-02-03_00-00-00";
    }
    void dateTimeTexts()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, stamp);
        const cDateTimeTexts texts = cDateTimeTexts::FromDateTime(when);
        QCOMPARE(texts.iDate, date);
        QCOMPARE(texts.iTime, time);
        QCOMPARE(texts.iStamp, stamp);
    }
};

// Only a core application is created, which the translators and file access here need.
QTEST_GUILESS_MAIN(tst_records)
#include "tst_records.moc"
