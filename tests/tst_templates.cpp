/*
 * Qt Test suite for the template records: the binary files of the operator, wheel and assembly
 * lists, their JSON copies and import, the search that marks and finds texts, and the rule that
 * keeps the two moment limits in order. The helpers in the anonymous namespace pack fixture bytes
 * by hand: KeyFile builds a whole file per kind, ThroughPage shows and stores back every value,
 * and FillDistinct gives every slot different data. Each test builds a cTemplateList or a
 * cTemplates, moves it through raw bytes, a folder or JSON, and compares the bytes or values that
 * come out. The JSON parser's warning handler is shared state, so cleanup clears it after every
 * test function.
 */
#include "protocol/cJsonParser.h"
#include "records/cMomentLimits.h"
#include "records/cTemplateJson.h"
#include "records/cTemplateSearch.h"
#include "records/cTemplates.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

// The fixtures are built from the byte layouts of the template files alone, with their
// own offsets and their own little-endian packing, so that they share nothing with the
// code under test.
namespace {

// One kind's entry layout: how many entries a file holds, the bytes per entry, the width of a text
// field, where each text field starts, and where the enable and index bytes sit.
struct FixtureLayout
{
    int iCount;
    int iEntrySize;
    // Width in bytes of a text field including its terminator: the cut tests store at most width
    // minus one bytes of text.
    int iTextWidth;
    QVector<int> iTextOffsets;   // Text1, Text2, Text3 (a wheel: Text)
    int iEnableOffset;
    int iIndexOffset;
};

// 10 entries of 95 bytes make the 950-byte file that fileRoundTrip expects; the three 31-byte
// texts end at 93, where the enable byte sits.
const FixtureLayout FIO_FIXTURE = {10, 95, 31, {0, 31, 62}, 93, 94};
// 50 entries of 103 bytes make 5150 bytes; a wheel has a single 101-byte text.
const FixtureLayout WHEEL_FIXTURE = {50, 103, 101, {0}, 101, 102};
// 100 entries of 160 bytes make 16000 bytes; Text1 sits at 82, behind Text2 at 0 and Text3 at 41,
// which assemblyFieldsAndLimits checks.
const FixtureLayout UZEL_FIXTURE = {100, 160, 41, {82, 0, 41}, 124, 125};

// Maps a kind to its fixture layout; the return after the switch is reached only for a value
// outside the three enumerators.
const FixtureLayout& Fixture(eTemplateKind aKind)
{
    switch (aKind) {
    case eTemplateKind::Operator: return FIO_FIXTURE;
    case eTemplateKind::Wheel: return WHEEL_FIXTURE;
    case eTemplateKind::Assembly: return UZEL_FIXTURE;
    }
    return FIO_FIXTURE;
}

// Assembly offsets of the numbers, in file order.
constexpr int UZEL_COUNT_BOLTS = 123;
// Follows the enable byte (124) and the index byte (125); the list writes it back as zero,
// whatever it read.
constexpr int UZEL_RESERVED = 126;
constexpr int UZEL_ALGORITHM = 127;
constexpr int UZEL_LOW_MOMENT = 128;
// Each number from 128 on is a four-byte float, so the last one, at 156, ends exactly at the
// 160-byte entry size.
constexpr int UZEL_HIGH_MOMENT = 132;
constexpr int UZEL_HEAD_MM = 136;
constexpr int UZEL_LOW_ANGLE = 140;
constexpr int UZEL_HIGH_ANGLE = 144;
constexpr int UZEL_START_MOMENT = 148;
constexpr int UZEL_PITCH_STEP = 152;
constexpr int UZEL_ANGLE = 156;

// Overwrites in place with the field's own length, so the file keeps its size; a text given
// without a terminator relies on the zeros already in the buffer.
void PutBytes(QByteArray& aBytes, int aOffset, const QByteArray& aField)
{
    aBytes.replace(aOffset, aField.size(), aField);
}

void PutFloat(QByteArray& aBytes, int aOffset, float aValue)
{
    quint32 bits;
    std::memcpy(&bits, &aValue, 4);
    for (int i = 0; i < 4; ++i)
        aBytes[aOffset + i] = char((bits >> (8 * i)) & 0xFF);
}

// Inverse of PutFloat: rebuilds the bits from four little-endian bytes and copies them into a
// float.
float GetFloat(const QByteArray& aBytes, int aOffset)
{
    quint32 bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= quint32(quint8(aBytes[aOffset + i])) << (8 * i);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Takes the literal's bytes as they are, so with a UTF-8 source the Cyrillic fixtures become
// multibyte UTF-8 texts.
QByteArray Utf8(const char* aText)
{
    return QByteArray(aText);
}

// A file as the key writes it: every entry at its own position with its index, a mix of
// Latin and Cyrillic texts, some enabled (1 or, as the key may leave it, 0xFF), some not,
// and text fields with leftovers behind their terminator, which must survive unchanged.
QByteArray KeyFile(eTemplateKind aKind)
{
    const FixtureLayout& layout = Fixture(aKind);
    // Zero-filled, so every text is followed by a terminator and every byte not set below reads as
    // zero.
    QByteArray file(layout.iCount * layout.iEntrySize, '\0');
    for (int i = 0; i < layout.iCount; ++i) {
        const int base = i * layout.iEntrySize;
        const QByteArray number = QByteArray::number(i);
        // Every third entry gets a Cyrillic text and each gets its number, so entry 3 reads
        // "Иванов3" and entry 8 "Smith8".
        PutBytes(file, base + layout.iTextOffsets[0], (i % 3 == 0 ? Utf8("Иванов") : Utf8("Smith")) + number);
        // Only the three-part layouts; a wheel has a single text.
        if (layout.iTextOffsets.size() > 1) {
            PutBytes(file, base + layout.iTextOffsets[1], Utf8("Пётр") + number);
            // Leftovers of an older, longer text after the terminator.
            PutBytes(file, base + layout.iTextOffsets[2], Utf8("Ed") + '\0' + Utf8("ward"));
        }
        // i % 4 gives 0 (disabled), 1, then 0xFF twice, so entry 4 is disabled and entry 6 is
        // enabled through 0xFF.
        file[base + layout.iEnableOffset] = char(i % 4 == 0 ? 0 : (i % 4 == 1 ? 1 : 0xFF));
        // The index equals the position; at most 99 here, so it fits in a byte.
        file[base + layout.iIndexOffset] = char(i);
        if (aKind == eTemplateKind::Assembly) {
            // Counts run from 1 to 100, all within one byte.
            file[base + UZEL_COUNT_BOLTS] = char(i + 1);
            // Codes 0 to 10, the range the import accepts.
            file[base + UZEL_ALGORITHM] = char(i % 11);
            // Values such as 0.7 * i are not exact in single precision, so the round trip has to
            // keep the stored bits, not recompute them.
            PutFloat(file, base + UZEL_LOW_MOMENT, 0.7f * float(i));
            PutFloat(file, base + UZEL_HIGH_MOMENT, 0.8f * float(i) + 1.0f);
            PutFloat(file, base + UZEL_HEAD_MM, 19.0f);
            PutFloat(file, base + UZEL_LOW_ANGLE, 0.1f);
            PutFloat(file, base + UZEL_HIGH_ANGLE, 2.0f);
            PutFloat(file, base + UZEL_START_MOMENT, 0.1f * float(i));
            PutFloat(file, base + UZEL_PITCH_STEP, 0.5f);
            PutFloat(file, base + UZEL_ANGLE, 33.3f);
        }
    }
    return file;
}

// What the templates page does with every entry: show each value, then store what it
// shows back before writing.
void ThroughPage(cTemplateList& aList)
{
    // Reading every value and setting it again must leave the bytes as they were, including 0xFF
    // enables and text leftovers behind a terminator.
    for (int i = 0; i < aList.Count(); ++i) {
        TemplateEntry& entry = aList.Entry(i);
        for (int part = 0; part < entry.Layout().iTextParts; ++part)
            entry.SetText(part, QString(entry.Text(part)));
        entry.SetEnabled(entry.IsEnabled());
        if (aList.Kind() != eTemplateKind::Assembly)
            continue;
        entry.SetAlgorithm(entry.Algorithm());
        // Walks every record parameter, so no number of an assembly escapes the show-and-store
        // step.
        for (eRecordParameter parameter : RECORD_PARAMETERS)
            entry.SetParameter(parameter, entry.Parameter(parameter));
    }
}

// Returns an empty array when the file cannot be opened, so a later comparison fails instead of
// the test crashing.
QByteArray ReadAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opens and the whole buffer is written.
bool WriteAll(const QString& aPath, const QByteArray& aBytes)
{
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size();
}

// Every slot of a list given distinct texts and values, as a user would fill them.
void FillDistinct(cTemplateList& aList)
{
    // Sets three texts and the numbers on every kind; operator and wheel lists drop what their
    // layout has no place for, so one routine serves all three.
    for (int i = 0; i < aList.Count(); ++i) {
        TemplateEntry& entry = aList.Entry(i);
        entry.SetText(0, QStringLiteral("Узел %1").arg(i));
        entry.SetText(1, QStringLiteral("no %1").arg(i));
        // Quotes in the third text must pass through JSON escaping on the way out and back.
        entry.SetText(2, QStringLiteral("name \"%1\"").arg(i));
        entry.SetEnabled(i % 2 == 0);
        entry.SetAlgorithm(i % 11);
        entry.SetParameter(eRecordParameter::LowMoment, 0.7 * i);
        entry.SetParameter(eRecordParameter::HighMoment, 0.8 * i + 1);
        // Kept within 0 to 255, the range a one-byte count can hold.
        entry.SetParameter(eRecordParameter::BoltCount, i % 256);
        entry.SetParameter(eRecordParameter::PitchStep, 1.25);
        entry.SetParameter(eRecordParameter::HeadMM, 19.5);
        entry.SetParameter(eRecordParameter::Angle, 90);
    }
}

} // namespace

// Registers the enums so QFETCH can carry them as data columns.
Q_DECLARE_METATYPE(eTemplateKind)
Q_DECLARE_METATYPE(cTemplateJson::eImport)

class tst_templates : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function; importFailures installs a handler that captures a local list
    // by reference, which must not outlive that test.
    void cleanup() { cJsonParser::SetWarningHandler(nullptr); }

    void fileRoundTrip_data();
    void fileRoundTrip();
    void textIsCutOnCharacterBoundary_data();
    void textIsCutOnCharacterBoundary();
    void indexByteDecidesSlot();
    void assemblyFieldsAndLimits();
    void loadFromFolderKeepsWhatIsMissing();
    void writeListFailsWithoutJsonCopy();

    void jsonExportText();
    void jsonAssemblyElement();
    void jsonWriteAndImportRoundTrip_data();
    void jsonWriteAndImportRoundTrip();
    void importTwelveOperatorsFillsTen();
    void importAssemblyValues();
    void importRefusesAlgorithmOutsideCodes_data();
    void importRefusesAlgorithmOutsideCodes();
    void importFailures_data();
    void importFailures();

    void searchMatches_data();
    void searchMatches();
    void searchFirstHit_data();
    void searchFirstHit();
    void momentLimits_data();
    void momentLimits();
};

void tst_templates::fileRoundTrip_data()
{
    QTest::addColumn<eTemplateKind>("kind");
    QTest::addColumn<int>("fileSize");
    QTest::newRow("FioTypes") << eTemplateKind::Operator << 950;
    QTest::newRow("WheelTypes") << eTemplateKind::Wheel << 5150;
    QTest::newRow("UzelTypes") << eTemplateKind::Assembly << 16000;
}

void tst_templates::fileRoundTrip()
{
    QFETCH(eTemplateKind, kind);
    QFETCH(int, fileSize);
    // Checks the fixture's size first, so a wrong layout shows here and not as a byte mismatch
    // later.
    const QByteArray keyFile = KeyFile(kind);
    QCOMPARE(keyFile.size(), fileSize);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString keyPath = dir.filePath(QStringLiteral("key"));
    const QString pcPath = dir.filePath(QStringLiteral("pc"));
    QVERIFY(WriteAll(keyPath, keyFile));

    cTemplateList list(kind);
    QVERIFY(list.ReadFile(keyPath));
    // Reading keeps every byte of the file, leftovers included.
    QCOMPARE(list.FileBytes(), keyFile);

    // Shown on the page and stored back unchanged: still the key's bytes.
    ThroughPage(list);
    QVERIFY(list.WriteFile(pcPath));
    // Show, store back and write must reproduce the key's file byte for byte.
    QCOMPARE(ReadAll(pcPath), keyFile);

    QCOMPARE(list.Entry(3).Text(0), QStringLiteral("Иванов3"));
    QVERIFY(!list.Entry(4).IsEnabled());
    QVERIFY(list.Entry(6).IsEnabled());    // 0xFF
    // Wheels have only one text; entry 5's Text3 field holds "Ed", a terminator and "ward", and
    // only the part before the terminator is read.
    if (kind != eTemplateKind::Wheel)
        QCOMPARE(list.Entry(5).Text(2), QStringLiteral("Ed"));
}

void tst_templates::textIsCutOnCharacterBoundary_data()
{
    QTest::addColumn<eTemplateKind>("kind");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");      // of the field in the entry
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("stored");

    // 39 characters; with the added 'X' the text has 40, and only the first 30 fit a 31-byte field
    // that keeps one byte for the terminator.
    const QString forty = QStringLiteral("Konstantinopolsky-Alexandrovsky-Ivanych");
    // The assertion in a data function guards the count that the expected column relies on.
    QVERIFY(forty.size() == 39);
    QTest::newRow("operator, 40 characters")
        << eTemplateKind::Operator << 0 << forty + QLatin1Char('X') << 0 << 31 << forty.left(30).toUtf8();
    // "A" and twenty two-byte letters: byte 30 would be the second half of a letter.
    QTest::newRow("operator, Cyrillic over the field")
        << eTemplateKind::Operator << 1 << QStringLiteral("AБвгдежзийклмнопрсту") << 31 << 31
        << QStringLiteral("AБвгдежзийклмно").toUtf8();
    // Fourteen plus one Cyrillic letters are 15 two-byte characters, 30 bytes, which fill the
    // field exactly and leave the terminator byte.
    QTest::newRow("operator, Cyrillic filling the field")
        << eTemplateKind::Operator << 2 << QStringLiteral("Константинопол") + QStringLiteral("ь") << 62 << 31
        << QStringLiteral("Константинополь").toUtf8();
    // 28 bytes plus a four-byte character would be 32; the whole character is dropped and 28 bytes
    // remain.
    QTest::newRow("operator, four-byte character at the cut")
        << eTemplateKind::Operator << 0 << QString(28, QLatin1Char('a')) + QStringLiteral("\U0001F527") << 0 << 31
        << QByteArray(28, 'a');
    // 101 one-byte characters into a 101-byte field: 100 are stored.
    QTest::newRow("wheel, 101 characters")
        << eTemplateKind::Wheel << 0 << QString(101, QLatin1Char('w')) << 0 << 101 << QByteArray(100, 'w');
    // Thirty two-byte characters are 60 bytes; a 41-byte field keeps 40 bytes of text, that is 20
    // characters, at Text1's offset 82.
    QTest::newRow("assembly name, Cyrillic over the field")
        << eTemplateKind::Assembly << 0 << QString(30, QChar(0x0416)) << 82 << 41
        << QString(20, QChar(0x0416)).toUtf8();
    // Part 1 is Text2, which an assembly stores at offset 0.
    QTest::newRow("assembly comment, fits")
        << eTemplateKind::Assembly << 1 << QStringLiteral("M16") << 0 << 41 << QByteArray("M16");
}

void tst_templates::textIsCutOnCharacterBoundary()
{
    QFETCH(eTemplateKind, kind);
    QFETCH(int, part);
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(QByteArray, stored);

    cTemplateList list(kind);
    // A longer text first: its tail must not show through the shorter one.
    list.Entry(0).SetText(part, QString(60, QLatin1Char('#')));
    list.Entry(0).SetText(part, text);

    // Compares the whole field: the stored bytes and zeros up to the width, so any '#' left from
    // the longer text fails the test.
    const QByteArray field = list.FileBytes().mid(offset, width);
    QCOMPARE(field, stored + QByteArray(width - stored.size(), '\0'));
    // Reading back decodes the stored bytes, not the text that was given.
    QCOMPARE(list.Entry(0).Text(part), QString::fromUtf8(stored));
}

void tst_templates::indexByteDecidesSlot()
{
    // SetFileBytes places each entry by its index byte, not by its position; an index beyond the
    // list is dropped and slots no entry names keep their content.
    const FixtureLayout& layout = UZEL_FIXTURE;
    QByteArray file = KeyFile(eTemplateKind::Assembly);
    // Writes a text padded with zeros to the field's width, so nothing of the fixture's own text
    // remains.
    const auto setText1 = [&](int aPosition, const QByteArray& aText) {
        const int field = aPosition * layout.iEntrySize + layout.iTextOffsets[0];
        PutBytes(file, field, aText + QByteArray(layout.iTextWidth - aText.size(), '\0'));
    };
    // Position 9 names slot 5; position 3 names slot 120, which does not exist.
    file[9 * layout.iEntrySize + layout.iIndexOffset] = 5;
    setText1(9, "moved");
    file[3 * layout.iEntrySize + layout.iIndexOffset] = char(120);
    setText1(3, "stray");
    // A non-zero reserved byte that must not survive the write back.
    file[9 * layout.iEntrySize + UZEL_RESERVED] = 7;

    cTemplateList list(eTemplateKind::Assembly);
    // Old texts in every slot make the slots no entry names visible afterwards.
    for (int i = 0; i < list.Count(); ++i)
        list.Entry(i).SetText(0, QStringLiteral("old%1").arg(i));

    // 100 positions minus the one naming slot 120 leave 99 entries taken.
    QCOMPARE(list.SetFileBytes(file), 99);
    QCOMPARE(list.Entry(5).Text(0), QStringLiteral("moved"));
    QCOMPARE(list.Entry(3).Text(0), QStringLiteral("old3"));   // no entry names slot 3
    QCOMPARE(list.Entry(9).Text(0), QStringLiteral("old9"));   // nor slot 9
    // An ordinary position still lands in its own slot.
    QCOMPARE(list.Entry(8).Text(0), QStringLiteral("Smith8"));

    // Written back, every entry sits at its own position with its own index and the
    // reserved byte is zero.
    const QByteArray written = list.FileBytes();
    QCOMPARE(written.size(), 16000);
    for (int i = 0; i < 100; ++i) {
        QCOMPARE(int(quint8(written[i * layout.iEntrySize + layout.iIndexOffset])), i);
        QCOMPARE(int(written[i * layout.iEntrySize + UZEL_RESERVED]), 0);
    }
    // Slot 5's Text1 at offset 82 now holds the moved text and its terminator.
    QCOMPARE(written.mid(5 * layout.iEntrySize + 82, 6), QByteArray("moved\0", 6));

    // A file cut short gives only its whole entries.
    cTemplateList shortList(eTemplateKind::Operator);
    // 95 + 50 bytes hold one whole entry and part of a second; only the first is taken.
    QCOMPARE(shortList.SetFileBytes(KeyFile(eTemplateKind::Operator).left(95 + 50)), 1);
    QCOMPARE(shortList.Entry(0).Text(0), QStringLiteral("Иванов0"));
    QCOMPARE(shortList.Entry(1).Text(0), QString());
}

void tst_templates::assemblyFieldsAndLimits()
{
    // One assembly entry filled through every setter, then checked in its raw bytes.
    cTemplateList list(eTemplateKind::Assembly);
    TemplateEntry& entry = list.Entry(2);
    entry.SetText(0, QStringLiteral("Hub"));
    entry.SetText(1, QStringLiteral("No 2"));
    entry.SetText(2, QStringLiteral("left"));
    entry.SetEnabled(true);
    QVERIFY(entry.SetAlgorithm(9));
    QVERIFY(!entry.SetAlgorithm(11));       // no name: refused, 9 stays
    entry.SetParameter(eRecordParameter::LowMoment, 10.5);
    entry.SetParameter(eRecordParameter::HighMoment, 20.25);
    entry.SetParameter(eRecordParameter::HeadMM, 17);
    entry.SetParameter(eRecordParameter::LowAngle, 1.5);
    entry.SetParameter(eRecordParameter::HighAngle, 30);
    entry.SetParameter(eRecordParameter::StartMoment, 5);
    entry.SetParameter(eRecordParameter::PitchStep, 1.25);
    entry.SetParameter(eRecordParameter::Angle, 45);
    // Stored as 12: the count byte keeps only the whole part.
    entry.SetParameter(eRecordParameter::BoltCount, 12.9);
    // Name joins the three texts with single spaces.
    QCOMPARE(entry.Name(), QStringLiteral("Hub No 2 left"));

    // The 160 bytes of entry 2.
    const QByteArray bytes = list.FileBytes().mid(2 * 160, 160);
    QCOMPARE(bytes.mid(0, 5), QByteArray("No 2\0", 5));      // Text2 first
    QCOMPARE(bytes.mid(41, 5), QByteArray("left\0", 5));     // then Text3
    QCOMPARE(bytes.mid(82, 4), QByteArray("Hub\0", 4));      // then Text1
    QCOMPARE(int(bytes[UZEL_COUNT_BOLTS]), 12);
    // The enable byte is 1 and the index byte is 2, the entry's own slot.
    QCOMPARE(int(bytes[124]), 1);
    QCOMPARE(int(bytes[125]), 2);
    QCOMPARE(int(bytes[UZEL_ALGORITHM]), 9);
    QCOMPARE(GetFloat(bytes, UZEL_LOW_MOMENT), 10.5f);
    QCOMPARE(GetFloat(bytes, UZEL_HIGH_MOMENT), 20.25f);
    QCOMPARE(GetFloat(bytes, UZEL_HEAD_MM), 17.0f);
    QCOMPARE(GetFloat(bytes, UZEL_LOW_ANGLE), 1.5f);
    QCOMPARE(GetFloat(bytes, UZEL_HIGH_ANGLE), 30.0f);
    QCOMPARE(GetFloat(bytes, UZEL_START_MOMENT), 5.0f);
    QCOMPARE(GetFloat(bytes, UZEL_PITCH_STEP), 1.25f);
    QCOMPARE(GetFloat(bytes, UZEL_ANGLE), 45.0f);

    // The bolt count is one byte: larger counts stay at its largest value instead of
    // wrapping round, negative ones at zero.
    entry.SetParameter(eRecordParameter::BoltCount, 300);
    QCOMPARE(entry.Parameter(eRecordParameter::BoltCount), 255.0);
    entry.SetParameter(eRecordParameter::BoltCount, -3);
    QCOMPARE(entry.Parameter(eRecordParameter::BoltCount), 0.0);

    // Operators and wheels carry no numbers: setting them changes nothing.
    cTemplateList operators(eTemplateKind::Operator);
    const QByteArray before = operators.FileBytes();
    operators.Entry(0).SetParameter(eRecordParameter::LowMoment, 5);
    QVERIFY(!operators.Entry(0).SetAlgorithm(3));
    // Part 3 is beyond the three text parts and is ignored as well.
    operators.Entry(0).SetText(3, QStringLiteral("no fourth part"));
    QCOMPARE(operators.FileBytes(), before);
}

void tst_templates::loadFromFolderKeepsWhatIsMissing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path();
    QVERIFY(WriteAll(folder + QStringLiteral("/FioTypes"), KeyFile(eTemplateKind::Operator)));
    // An all-zero visibility file except the one byte the comment names, so algorithm 8 has
    // LowAngle hidden.
    QByteArray modes(924, '\0');
    modes[66 + 8 * 9 + 2] = 1;      // algorithm 9 shows LowAngle
    QVERIFY(WriteAll(folder + QStringLiteral("/ModesVisibility"), modes));

    cTemplates templates;
    // The wheel file is missing from the folder, so this entry must keep what it had before
    // loading.
    templates.List(eTemplateKind::Wheel).Entry(7).SetText(0, QStringLiteral("kept"));
    templates.List(eTemplateKind::Wheel).Entry(7).SetEnabled(true);

    // Each missing template file is reported by one debug message, matched here exactly.
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("PrintTemplatesFromFiles(): WheelTypesnot found on PC in DIR: ") + folder));
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("PrintTemplatesFromFiles(): UzelTypesnot found on PC in DIR: ") + folder));
    // Two of the files are present: FioTypes and ModesVisibility.
    QCOMPARE(templates.LoadFromFolder(folder), 2);

    QCOMPARE(templates.List(eTemplateKind::Operator).FileBytes(), KeyFile(eTemplateKind::Operator));
    QCOMPARE(templates.List(eTemplateKind::Wheel).Entry(7).Text(0), QStringLiteral("kept"));
    QVERIFY(templates.ModesVisibility().IsShown(eRecordParameter::LowAngle, 9));
    QVERIFY(!templates.ModesVisibility().IsShown(eRecordParameter::LowAngle, 8));

    const cTemplateTexts texts = templates.Texts();
    // Operator names join the three texts; Text3's leftovers behind the terminator do not show.
    QCOMPARE(texts.OperatorName(3), QStringLiteral("Иванов3 Пётр3 Ed"));
    QCOMPARE(texts.WheelText(7), QStringLiteral("kept"));
    QVERIFY(templates.IsEnabled(eTemplateKind::Wheel, 7));
    QVERIFY(!templates.IsEnabled(eTemplateKind::Operator, 4));
    // Slot 10 is beyond the ten operators and reads as not enabled.
    QVERIFY(!templates.IsEnabled(eTemplateKind::Operator, 10));

    // The single-file consumer: the key's names only.
    QVERIFY(templates.LoadFile(folder, QStringLiteral("FioTypes")));
    QVERIFY(!templates.LoadFile(folder, QStringLiteral("log.txt")));
}

void tst_templates::writeListFailsWithoutJsonCopy()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    cTemplates templates;
    // The binary file's place is taken by a folder: it cannot be written.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("FioTypes")));
    // The binary write fails, and the JSON copy is then not written either.
    QVERIFY(!templates.WriteList(dir.path(), eTemplateKind::Operator, QStringLiteral("2026.12.04")));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("JSON/FioTypes.json"))));

    QVERIFY(!templates.WriteAll(dir.path(), QStringLiteral("2026.12.04")));
    // Writing every list goes on past the failed one but reports false; the other lists get both
    // their binary file and their JSON copy.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("WheelTypes"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("JSON/UzelTypes.json"))));
}

void tst_templates::jsonExportText()
{
    cTemplateList list(eTemplateKind::Operator);
    list.Entry(0).SetText(0, QStringLiteral("Ivanov"));
    list.Entry(0).SetText(1, QStringLiteral("Ivan"));
    list.Entry(0).SetText(2, QStringLiteral("Ivanovich"));
    list.Entry(0).SetEnabled(true);
    list.Entry(1).SetText(0, QStringLiteral("Петров"));

    // One unused slot: everything empty and IsEnable 0.
    const QByteArray empty = "        {\n"
                             "            \"IsEnable\": 0,\n"
                             "            \"Text1\": \"\",\n"
                             "            \"Text2\": \"\",\n"
                             "            \"Text3\": \"\"\n"
                             "        }";
    // The full text with keys in alphabetical order, indented four spaces, and all ten slots
    // listed, empty ones included.
    QByteArray expected = "{\n"
                          "    \"Avtor\": \"avtor name\",\n"
                          "    \"Company\": \"Vorta Devices\",\n"
                          "    \"Customer\": \"customer name\",\n"
                          "    \"Date\": \"2026.12.04\",\n"
                          "    \"Device\": \"Key\",\n"
                          "    \"Email\": \"info@keydesk.org\",\n"
                          "    \"FioTypeElement\": [\n"
                          "        {\n"
                          "            \"IsEnable\": 1,\n"
                          "            \"Text1\": \"Ivanov\",\n"
                          "            \"Text2\": \"Ivan\",\n"
                          "            \"Text3\": \"Ivanovich\"\n"
                          "        },\n"
                          "        {\n"
                          "            \"IsEnable\": 0,\n"
                          "            \"Text1\": \"Петров\",\n"
                          "            \"Text2\": \"\",\n"
                          "            \"Text3\": \"\"\n"
                          "        },\n";
    // A comma after each element but the last.
    for (int i = 2; i < 10; ++i)
        expected += empty + (i < 9 ? ",\n" : "\n");
    // The text ends with the closing brace, a newline and one empty line.
    expected += "    ],\n"
                "    \"Web\": \"https://keydesk.org\"\n"
                "}\n"
                "\n";

    QCOMPARE(cTemplateJson::Text(list, QStringLiteral("2026.12.04")), expected);
}

void tst_templates::jsonAssemblyElement()
{
    cTemplateList list(eTemplateKind::Assembly);
    TemplateEntry& entry = list.Entry(0);
    entry.SetText(0, QStringLiteral("Hub"));
    entry.SetEnabled(true);
    entry.SetAlgorithm(4);
    entry.SetParameter(eRecordParameter::LowMoment, 0.7);
    entry.SetParameter(eRecordParameter::HighMoment, 0.8);
    entry.SetParameter(eRecordParameter::StartMoment, 0.1);
    entry.SetParameter(eRecordParameter::BoltCount, 8);

    const QJsonObject document = cTemplateJson::Document(list, QStringLiteral("2026.12.04"));
    const QJsonArray elements = document.value(QStringLiteral("UzelTypeElement")).toArray();
    // All 100 slots are exported, not only the filled ones.
    QCOMPARE(elements.size(), 100);
    const QJsonObject element = elements.at(0).toObject();
    // Keys come out in alphabetical order; an assembly element carries its three texts, its enable
    // flag and every number.
    QCOMPARE(element.keys(), QStringList({"Algorithm", "Angle", "CountBolts", "HeadMM", "HighAngle", "HighMoment",
                                          "IsEnable", "LowAngle", "LowMoment", "PitchStep", "StartMoment", "Text1",
                                          "Text2", "Text3"}));
    QCOMPARE(element.value("Text1").toString(), QStringLiteral("Hub"));
    QCOMPARE(element.value("Algorithm").toInt(-1), 4);
    QCOMPARE(element.value("CountBolts").toInt(-1), 8);
    QCOMPARE(element.value("IsEnable").toInt(-1), 1);
    // The limits as typed, not as their nearest single-precision values.
    QCOMPARE(element.value("LowMoment").toDouble(), 0.7);
    QCOMPARE(element.value("HighMoment").toDouble(), 0.8);
    QCOMPARE(element.value("StartMoment").toDouble(), 0.1);
    // The text form prints the limit as typed, 0.7, and not a long single-precision expansion.
    QVERIFY(cTemplateJson::Text(list, QString()).contains("\"LowMoment\": 0.7,"));

    // A wheel element has only its enable flag and its single text; 49 is the last of 50 slots.
    QCOMPARE(cTemplateJson::Document(cTemplateList(eTemplateKind::Wheel), QString())
                 .value(QStringLiteral("WheelTypeElement")).toArray().at(49).toObject().keys(),
             QStringList({"IsEnable", "Text"}));
}

void tst_templates::jsonWriteAndImportRoundTrip_data()
{
    QTest::addColumn<eTemplateKind>("kind");
    QTest::newRow("FioTypes") << eTemplateKind::Operator;
    QTest::newRow("WheelTypes") << eTemplateKind::Wheel;
    QTest::newRow("UzelTypes") << eTemplateKind::Assembly;
}

void tst_templates::jsonWriteAndImportRoundTrip()
{
    QFETCH(eTemplateKind, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("templates"));

    cTemplates templates;
    FillDistinct(templates.List(kind));
    // Written without a date argument, the date put in the JSON must still have the four-two-two
    // digit form checked below.
    QVERIFY(templates.WriteList(folder, kind));

    const cTemplateList& written = templates.List(kind);
    // The binary file holds exactly the list's bytes.
    QCOMPARE(ReadAll(cTemplates::FilePath(folder, kind)), written.FileBytes());
    const QByteArray json = ReadAll(folder + QStringLiteral("/JSON/") + cTemplateJson::FileName(kind));
    const QString date = QJsonDocument::fromJson(json).object().value(QStringLiteral("Date")).toString();
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$")).match(date).hasMatch());
    // The JSON file is the same text that cTemplateJson::Text gives for the list and that date.
    QCOMPARE(json, cTemplateJson::Text(written, date));

    // Saved on Windows, the file may come back with CR LF line ends.
    QByteArray windowsJson = json;
    // Every line end becomes CR LF before importing.
    windowsJson.replace("\n", "\r\n");
    QVERIFY(WriteAll(folder + QStringLiteral("/JSON/") + cTemplateJson::FileName(kind), windowsJson));

    cTemplateList imported(kind);
    // Import looks in the folder for the file named after the list's kind.
    const cTemplateJson::ImportResult result = cTemplateJson::Import(folder + QStringLiteral("/JSON"), imported);
    QCOMPARE(result.iResult, cTemplateJson::eImport::Imported);
    QCOMPARE(result.iFilled, written.Count());
    // Equal bytes mean every text, flag and number survived the JSON round trip, quotes and floats
    // included.
    QCOMPARE(imported.FileBytes(), written.FileBytes());
}

void tst_templates::importTwelveOperatorsFillsTen()
{
    QJsonArray elements;
    for (int i = 0; i < 12; ++i)
        elements.append(QJsonObject{{"Text1", QStringLiteral("F%1").arg(i)},
                                    {"Text2", QStringLiteral("I%1").arg(i)},
                                    {"Text3", QStringLiteral("O%1").arg(i)},
                                    {"IsEnable", i % 2}});
    // A key other than the element array is ignored.
    const QJsonObject document{{"Company", "someone"}, {"FioTypeElement", elements}};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteAll(dir.filePath(QStringLiteral("FioTypes.json")), QJsonDocument(document).toJson()));

    cTemplateList list(eTemplateKind::Operator);
    const cTemplateJson::ImportResult result = cTemplateJson::Import(dir.path(), list);
    QCOMPARE(result.iResult, cTemplateJson::eImport::Imported);
    // Twelve elements, but only as many as the list has slots are taken.
    QCOMPARE(result.iFilled, 10);
    QCOMPARE(result.iPath, dir.filePath(QStringLiteral("FioTypes.json")));
    QCOMPARE(list.Count(), 10);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(list.Entry(i).Name(), QStringLiteral("F%1 I%1 O%1").arg(i));
        QCOMPARE(list.Entry(i).IsEnabled(), i % 2 == 1);
    }
    // The list keeps its own size: 10 entries of 95 bytes.
    QCOMPARE(list.FileBytes().size(), 950);
}

void tst_templates::importAssemblyValues()
{
    // Apply is called directly, so the algorithm check of Import does not run here.
    cTemplateList list(eTemplateKind::Assembly);
    list.Entry(0).SetAlgorithm(5);
    list.Entry(1).SetAlgorithm(5);
    list.Entry(1).SetEnabled(true);
    const QJsonArray elements{
        QJsonObject{{"Text1", "Hub"}, {"Text2", "No 1"}, {"Text3", "front"}, {"IsEnable", 1},
                    {"CountBolts", 12}, {"Algorithm", 8}, {"LowMoment", 110.5}, {"HighMoment", 130},
                    {"HeadMM", 19}, {"LowAngle", 0}, {"HighAngle", 2}, {"Angle", 90},
                    {"StartMoment", 11}, {"PitchStep", 1.5}},
        // A code without a name keeps the entry's algorithm (Import refuses such a
        // file before it gets here); IsEnable 0 disables.
        QJsonObject{{"Text1", "Axle"}, {"IsEnable", 0}, {"Algorithm", 42}},
        // No Algorithm at all: code 0.
        QJsonObject{{"Text1", "Strut"}, {"IsEnable", 1}},
    };
    // Set before Apply so that the element without Algorithm shows it becoming 0.
    list.Entry(2).SetAlgorithm(7);
    // Apply returns the number of elements it took: 3.
    QCOMPARE(cTemplateJson::Apply(QJsonObject{{"UzelTypeElement", elements}}, list), 3);

    const TemplateEntry& hub = list.Entry(0);
    QCOMPARE(hub.Name(), QStringLiteral("Hub No 1 front"));
    QVERIFY(hub.IsEnabled());
    QCOMPARE(hub.Algorithm(), 8);
    QCOMPARE(hub.Parameter(eRecordParameter::BoltCount), 12.0);
    QCOMPARE(hub.Parameter(eRecordParameter::LowMoment), 110.5);
    QCOMPARE(hub.Parameter(eRecordParameter::HighMoment), 130.0);
    QCOMPARE(hub.Parameter(eRecordParameter::HeadMM), 19.0);
    QCOMPARE(hub.Parameter(eRecordParameter::HighAngle), 2.0);
    QCOMPARE(hub.Parameter(eRecordParameter::Angle), 90.0);
    QCOMPARE(hub.Parameter(eRecordParameter::StartMoment), 11.0);
    QCOMPARE(hub.Parameter(eRecordParameter::PitchStep), 1.5);

    const TemplateEntry& axle = list.Entry(1);
    QCOMPARE(axle.Text(0), QStringLiteral("Axle"));
    QVERIFY(!axle.IsEnabled());
    QCOMPARE(axle.Algorithm(), 5);
    QCOMPARE(list.Entry(2).Algorithm(), 0);
    QCOMPARE(list.Entry(3).Algorithm(), 0);     // beyond the array: untouched
}

void tst_templates::importRefusesAlgorithmOutsideCodes_data()
{
    QTest::addColumn<QJsonValue>("algorithm");     // of the second element
    QTest::addColumn<QString>("shown");            // as the warning writes it; empty: imported
    QTest::newRow("absent reads 0") << QJsonValue(QJsonValue::Undefined) << QString();
    QTest::newRow("last code") << QJsonValue(10) << QString();
    QTest::newRow("above the codes") << QJsonValue(11) << "11";
    QTest::newRow("negative") << QJsonValue(-1) << "-1";
    QTest::newRow("not whole") << QJsonValue(2.5) << "2.5";
    QTest::newRow("text") << QJsonValue("3") << "\"3\"";
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "null";
}

void tst_templates::importRefusesAlgorithmOutsideCodes()
{
    QFETCH(QJsonValue, algorithm);
    QFETCH(QString, shown);
    QJsonObject second{{"Text1", "Axle"}, {"IsEnable", 1}};
    // An undefined value stands for leaving the key out.
    if (!algorithm.isUndefined())
        second.insert("Algorithm", algorithm);
    const QJsonArray elements{QJsonObject{{"Text1", "Hub"}, {"Algorithm", 3}}, second};
    QTemporaryDir dir;
    QVERIFY(WriteAll(dir.filePath("UzelTypes.json"), QJsonDocument(QJsonObject{{"UzelTypeElement", elements}}).toJson()));

    cTemplateList list(eTemplateKind::Assembly);
    // A preset algorithm makes a refused import visible as unchanged bytes, while an accepted one
    // overwrites it with the value or 0.
    list.Entry(1).SetAlgorithm(6);
    const QByteArray before = list.FileBytes();
    const cTemplateJson::ImportResult import = cTemplateJson::Import(dir.path(), list);
    if (shown.isEmpty()) {
        QCOMPARE(import.iResult, cTemplateJson::eImport::Imported);
        QCOMPARE(list.Entry(0).Algorithm(), 3);
        // Entry 1 takes the given code, or 0 when the key is absent.
        QCOMPARE(list.Entry(1).Algorithm(), algorithm.isUndefined() ? 0 : algorithm.toInt());
        return;
    }
    // Refused whole: not even the sound first entry is taken, and the warning names
    // the file, the entry and the value.
    QCOMPARE(import.iResult, cTemplateJson::eImport::BadAlgorithm);
    QCOMPARE(list.FileBytes(), before);
    // Entries are counted from 1, and the value is shown as JSON writes it: a string in quotes,
    // null as null.
    QCOMPARE(cTemplateJson::WarningText(import),
             QString("Warning! UzelTypes.json, entry 2 \"Axle\": the algorithm %1 is not a code from 0 to 10. "
                     "Nothing was imported.").arg(shown));
}

void tst_templates::importFailures_data()
{
    QTest::addColumn<QByteArray>("content");     // empty: no file; "->": a link to nowhere
    QTest::addColumn<cTemplateJson::eImport>("result");
    QTest::addColumn<QString>("warning");        // the page's red warning
    QTest::addColumn<QString>("parserWarning");  // the JSON parser's own

    QTest::newRow("no file") << QByteArray() << cTemplateJson::eImport::NotFound
                             << "Warning! Template in JSON format not found!" << QString();
    QTest::newRow("cannot be opened") << QByteArray("->") << cTemplateJson::eImport::NotOpened
                                      << "Warning! Template in JSON format not opened!" << QString();
    // Arrays and object left open: the parser reports invalid JSON.
    QTest::newRow("malformed") << QByteArray("{\n    \"FioTypeElement\": [\n        {\"Text1\": \"A\"}\n")
                               << cTemplateJson::eImport::Invalid << QString() << "Warning! Invalid JSON...!";
    // Well-formed, but an array at the top instead of an object.
    QTest::newRow("not an object") << QByteArray("[{\"Text1\": \"A\"}]\n") << cTemplateJson::eImport::Invalid
                                   << QString() << "Warning! JSON Document is not an object!";
}

void tst_templates::importFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(cTemplateJson::eImport, result);
    QFETCH(QString, warning);
    QFETCH(QString, parserWarning);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("FioTypes.json"));
    // Files of other names are not taken for the template.
    QVERIFY(WriteAll(dir.filePath(QStringLiteral("WheelTypes.json")), "{\"FioTypeElement\": [{\"Text1\": \"B\"}]}"));
    // A link whose target does not exist: the file's name is present but it cannot be opened.
    if (content == "->")
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), path));
    else if (!content.isEmpty())
        QVERIFY(WriteAll(path, content));

    QStringList parserWarnings;
    // Collects the parser's own warnings; cleanup removes this handler after the test.
    cJsonParser::SetWarningHandler([&parserWarnings](const QString& aText) { parserWarnings.append(aText); });

    cTemplateList list(eTemplateKind::Operator);
    // A filled slot that must read the same after any failed import.
    list.Entry(0).SetText(0, QStringLiteral("unchanged"));
    const QByteArray before = list.FileBytes();
    const cTemplateJson::ImportResult import = cTemplateJson::Import(dir.path(), list);

    QCOMPARE(import.iResult, result);
    QCOMPARE(import.iFilled, 0);
    // The page's warning depends only on the result; it is empty for invalid JSON, where the
    // parser gave its own warning.
    QCOMPARE(cTemplateJson::WarningText(import.iResult), warning);
    QCOMPARE(parserWarnings, parserWarning.isEmpty() ? QStringList() : QStringList(parserWarning));
    QCOMPARE(list.FileBytes(), before);
}

void tst_templates::searchMatches_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("marked");
    // Matches means the field begins with the search text, case sensitive; an empty search never
    // matches.
    QTest::newRow("begins with") << "Ivanov" << "Iv" << true;
    QTest::newRow("other case") << "ivanov" << "Iv" << false;
    QTest::newRow("inside, not at the start") << "Sivanov" << "iv" << false;
    QTest::newRow("whole text") << "Iv" << "Iv" << true;
    QTest::newRow("longer than the field") << "Iv" << "Ivan" << false;
    QTest::newRow("empty search") << "Ivanov" << "" << false;
    QTest::newRow("Cyrillic") << "Петров" << "Пет" << true;
}

void tst_templates::searchMatches()
{
    QFETCH(QString, field);
    QFETCH(QString, search);
    QFETCH(bool, marked);
    // The style sheet marks a match with a yellow background and anything else with white.
    QCOMPARE(cTemplateSearch::Matches(field, search), marked);
    QCOMPARE(cTemplateSearch::StyleSheet(field, search).contains(QStringLiteral("background: yellow;")), marked);
    QCOMPARE(cTemplateSearch::StyleSheet(field, search).contains(QStringLiteral("background: white;")), !marked);
}

void tst_templates::searchFirstHit_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("subPage");
    QTest::addColumn<int>("index");
    // "Ko" also matches wheel 40 and assembly 90, but the operator list is searched first, and its
    // Text3 counts too.
    QTest::newRow("operator before wheel and assembly") << "Ko" << true << 0 << -1 << 6;
    // The wheel "R16" is found before the assembly "R17".
    QTest::newRow("wheel on its sub-page") << "R1" << true << 1 << 2 << 23;
    // Found through the assembly's Text2.
    QTest::newRow("assembly on its sub-page, by its comment") << "Flange" << true << 2 << 5 << 57;
    QTest::newRow("no hit") << "Zz" << false << -1 << -1 << -1;
    // An empty search finds nothing and leaves every position at -1.
    QTest::newRow("empty") << "" << false << -1 << -1 << -1;
}

void tst_templates::searchFirstHit()
{
    QFETCH(QString, search);
    QFETCH(bool, found);
    QFETCH(int, tab);
    QFETCH(int, subPage);
    QFETCH(int, index);

    cTemplates templates;
    templates.List(eTemplateKind::Operator).Entry(6).SetText(2, QStringLiteral("Kozlov"));
    templates.List(eTemplateKind::Wheel).Entry(23).SetText(0, QStringLiteral("R16"));
    templates.List(eTemplateKind::Wheel).Entry(40).SetText(0, QStringLiteral("Kolo"));
    templates.List(eTemplateKind::Assembly).Entry(57).SetText(1, QStringLiteral("Flange"));
    templates.List(eTemplateKind::Assembly).Entry(90).SetText(0, QStringLiteral("Kolo"));
    templates.List(eTemplateKind::Assembly).Entry(91).SetText(0, QStringLiteral("R17"));

    const cTemplateSearch::Hit hit = cTemplateSearch::FirstHit(search, templates);
    QCOMPARE(hit.iFound, found);
    QCOMPARE(hit.iTab, tab);
    QCOMPARE(hit.iSubPage, subPage);
    QCOMPARE(hit.iIndex, index);
}

void tst_templates::momentLimits_data()
{
    QTest::addColumn<int>("changed");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("keptLow");
    QTest::addColumn<double>("keptHigh");
    QTest::addColumn<bool>("corrected");
    // The enum travels as an int column and is cast back in momentLimits.
    const int low = int(eRecordParameter::LowMoment);
    const int high = int(eRecordParameter::HighMoment);
    // A low limit raised above the high one is pulled back down to it: 60 becomes 50.
    QTest::newRow("low raised above high") << low << 60.0 << 50.0 << 50.0 << 50.0 << true;
    // A high limit lowered below the low one is pushed back up to it: 30 becomes 40.
    QTest::newRow("high lowered below low") << high << 40.0 << 30.0 << 40.0 << 40.0 << true;
    QTest::newRow("low within") << low << 20.0 << 50.0 << 20.0 << 50.0 << false;
    QTest::newRow("high within") << high << 20.0 << 50.0 << 20.0 << 50.0 << false;
    QTest::newRow("equal limits") << high << 50.0 << 50.0 << 50.0 << 50.0 << false;
    // Only the two moment limits are kept in order; a change to another parameter leaves even an
    // inverted pair alone.
    QTest::newRow("other parameter") << int(eRecordParameter::HighAngle) << 60.0 << 50.0 << 60.0 << 50.0 << false;
}

void tst_templates::momentLimits()
{
    QFETCH(int, changed);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, keptLow);
    QFETCH(double, keptHigh);
    QFETCH(bool, corrected);
    // Keep changes low and high through their references and reports whether it had to correct
    // one.
    QCOMPARE(cMomentLimits::Keep(eRecordParameter(changed), low, high), corrected);
    QCOMPARE(low, keptLow);
    QCOMPARE(high, keptHigh);
}

// Runs the suite without a GUI application; the moc include is needed because the test class is
// declared in this source file.
QTEST_GUILESS_MAIN(tst_templates)
#include "tst_templates.moc"
