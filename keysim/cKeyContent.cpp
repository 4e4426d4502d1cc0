/*
 * Builds what a fresh simulated key holds, namely three template lists, the table of parameters
 * each algorithm shows, generated record files and a text log, and writes them below a root with
 * Fill. Operators and Wheels fill and enable their first entries and add one named but disabled
 * entry after them; Assemblies fills and enables all of its entries. Record takes a record's
 * defaults from one assembly entry and draws its measured entries from a QRandomGenerator seeded
 * with the record index, so the same index and levels always give the same bytes. Assemblies and
 * ModesVisibility both follow PARAMETER_FLAGS, so an assembly's algorithm code always has a row of
 * flags in the written table.
 */
#include "keysim/cKeyContent.h"

#include "keysim/cKeyFileSystem.h"
#include "keysim/cKeyState.h"
#include "records/cModesVisibility.h"
#include "records/cRecordFile.h"
#include "records/cTemplateList.h"

#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QSaveFile>

#include <array>
#include <cmath>

namespace {

// Added to the record index to seed each record's generator, so records differ from one another
// yet each one can be made again byte for byte.
constexpr quint32 CONTENT_SEED = 20240301;
// Counts of enabled entries in each list; Operators and Wheels also use them as the index of the
// disabled entry they place after the enabled ones.
constexpr int ENABLED_OPERATORS = 7;
constexpr int ENABLED_WHEELS = 16;
constexpr int ENABLED_ASSEMBLIES = 24;

// Which of LowMoment, HighMoment, LowAngle, HighAngle, StartMoment, PitchStep, Angle
// each algorithm (code 0-10) uses; codes 11 and 12 use none.
constexpr std::array<std::array<quint8, 7>, 11> PARAMETER_FLAGS = {{
    {1, 1, 0, 0, 0, 0, 0},   // maximum moment
    {1, 1, 0, 0, 1, 0, 1},   // up to the moment by angle rotate
    {1, 1, 1, 1, 1, 0, 0},   // up to the moment with angle control
    {1, 1, 1, 0, 0, 0, 0},   // moving off place
    {1, 1, 1, 1, 1, 0, 1},   // combined
    {1, 1, 0, 0, 0, 1, 0},   // increment
    {1, 1, 1, 1, 0, 0, 0},   // unscrew-screwing
    {1, 1, 0, 0, 1, 1, 0},   // axial force
    {0, 0, 1, 1, 1, 0, 1},   // rotation to angle
    {1, 1, 1, 1, 1, 0, 1},   // dependence on the angle of the moment
    {1, 0, 0, 0, 0, 0, 0},   // control of lack breakaway
}};

// Indexed by assembly entry; Assemblies reads one name for each of its ENABLED_ASSEMBLIES entries.
const char* const ASSEMBLY_NAMES[ENABLED_ASSEMBLIES] = {
    "Wheel hub M22x1.5", "Ступица задняя",      "Front axle beam",     "Brake caliper",
    "Spring U-bolt",     "Cardan shaft flange", "Engine mount",        "Gearbox bell housing",
    "Steering box",      "Tie rod end",         "Fifth wheel plate",   "Cab mount",
    "Fuel tank bracket", "Exhaust clamp",       "Battery box",         "Bumper bracket",
    "Mirror arm",        "Seat frame",          "Cylinder head",       "Connecting rod",
    "Main bearing cap",  "Flywheel",            "Oil pan",             "Radiator frame",
};

// QSaveFile writes to a temporary file and replaces aPath only on commit, so a failed open, short
// write or failed commit leaves any earlier file as it was; each of these failures gives the same
// message.
bool WriteWhole(const QString& aPath, const QByteArray& aBytes, QString* aError)
{
    QSaveFile file(aPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(aBytes) != aBytes.size() || !file.commit()) {
        *aError = cKeyContent::tr("cannot write %1").arg(aPath);
        return false;
    }
    return true;
}

// Creates aDirectory below aRoot; false when it existed already.
bool MakeDirectory(const QString& aRoot, const char* aDirectory, bool* aMade, QString* aError)
{
    // A directory that already exists counts as success with aMade false, and Fill then leaves its
    // content alone.
    QDir root(aRoot);
    *aMade = false;
    if (root.exists(QLatin1String(aDirectory)))
        return true;
    if (!root.mkpath(QLatin1String(aDirectory))) {
        *aError = cKeyContent::tr("cannot create %1").arg(root.filePath(QLatin1String(aDirectory)));
        return false;
    }
    *aMade = true;
    return true;
}

// Rounds to the nearest multiple of aStep: Round(98.7, 0.5) gives 197.4 steps, rounded to 197,
// which is 98.5.
double Round(double aValue, double aStep)
{
    return std::round(aValue / aStep) * aStep;
}

} // namespace

// Each enabled operator gets one name part in each of texts 0 to 2.
cTemplateList cKeyContent::Operators()
{
    static const char* const names[ENABLED_OPERATORS][3] = {
        {"Ivanov", "Ivan", "Ivanovich"},       {"Петров", "Пётр", "Петрович"},  {"Sidorova", "Anna", "Sergeevna"},
        {"Kuznetsov", "Oleg", "Pavlovich"},    {"Smirnov", "Dmitry", "Olegovich"}, {"Попова", "Елена", "Викторовна"},
        {"Volkov", "Andrey", "Nikolaevich"},
    };
    cTemplateList list(eTemplateKind::Operator);
    for (int i = 0; i < ENABLED_OPERATORS; ++i) {
        for (int part = 0; part < 3; ++part)
            list.Entry(i).SetText(part, QString::fromUtf8(names[i][part]));
        list.Entry(i).SetEnabled(true);
    }
    // A former operator: named, but no longer offered.
    list.Entry(ENABLED_OPERATORS).SetText(0, QStringLiteral("Orlov"));
    list.Entry(ENABLED_OPERATORS).SetText(1, QStringLiteral("Pavel"));
    return list;
}

cTemplateList cKeyContent::Wheels()
{
    static const char* const sizes[] = {"R17.5", "R19.5", "R22.5", "R24.5"};
    static const char* const positions[] = {"front left", "front right", "rear left", "rear right"};
    cTemplateList list(eTemplateKind::Wheel);
    for (int i = 0; i < ENABLED_WHEELS; ++i) {
        // i / 4 picks the size and i % 4 the position, so the 16 enabled wheels cover every size
        // and position pair once; for example, i = 6 gives R19.5 rear left.
        list.Entry(i).SetText(0, QStringLiteral("Wheel %1 %2").arg(QLatin1String(sizes[i / 4]), QLatin1String(positions[i % 4])));
        list.Entry(i).SetEnabled(true);
    }
    // It is placed after the enabled entries and never enabled.
    list.Entry(ENABLED_WHEELS).SetText(0, QStringLiteral("Wheel R16 spare (retired)"));
    return list;
}

cTemplateList cKeyContent::Assemblies()
{
    static const double heads[] = {24, 27, 30, 32, 36, 41};
    static const double pitches[] = {1.5, 2.0, 1.25, 1.75};
    static const double angles[] = {60, 90, 120};
    static const int bolts[] = {6, 8, 10, 12, 16, 20};
    cTemplateList list(eTemplateKind::Assembly);
    for (int i = 0; i < ENABLED_ASSEMBLIES; ++i) {
        TemplateEntry& entry = list.Entry(i);
        // Algorithm codes cycle through the 11 rows of PARAMETER_FLAGS, so entries 11 and 22 use
        // code 0 again and codes 11 and 12 never occur.
        const int algorithm = i % int(PARAMETER_FLAGS.size());
        entry.SetText(0, QString::fromUtf8(ASSEMBLY_NAMES[i]));
        entry.SetText(1, QStringLiteral("Line %1").arg(1 + i % 3));
        entry.SetText(2, QStringLiteral("Station %1").arg(1 + i % 8));
        entry.SetAlgorithm(algorithm);
        // Moments grow with the index: entry 0 gets 80 to 96, and entry 23 gets 540 to 648 (540 ×
        // 1.2).
        const double low = 80 + 20 * i;
        entry.SetParameter(eRecordParameter::LowMoment, low);
        entry.SetParameter(eRecordParameter::HighMoment, Round(low * 1.2, 0.5));
        entry.SetParameter(eRecordParameter::HeadMM, heads[i % 6]);
        // Algorithm 9 starts its angle within 0-10 degrees.
        entry.SetParameter(eRecordParameter::LowAngle, algorithm == 9 ? 2.5 : 20 + 10 * (i % 3));
        // Outside algorithm 9 the angle pair steps by i % 3 through 20–80, 30–90 and 40–100
        // degrees, so HighAngle is always above LowAngle, which Record needs before it gives
        // entries an angle.
        entry.SetParameter(eRecordParameter::HighAngle, algorithm == 9 ? 90 : 80 + 10 * (i % 3));
        // StartMoment is 30% of the low moment; entry 0 gets 24.
        entry.SetParameter(eRecordParameter::StartMoment, Round(low * 0.3, 0.5));
        entry.SetParameter(eRecordParameter::PitchStep, pitches[i % 4]);
        entry.SetParameter(eRecordParameter::Angle, angles[i % 3]);
        entry.SetParameter(eRecordParameter::BoltCount, bolts[i % 6]);
        entry.SetEnabled(true);
    }
    return list;
}

// Starts from an all-zero buffer of the size cModesVisibility expects. It writes each algorithm's
// seven flags at FLAGS_OFFSET plus FLAGS_PER_ALGORITHM times the code. Every other byte, including
// any slot for codes 11 and 12, stays zero.
QByteArray cKeyContent::ModesVisibility()
{
    QByteArray bytes(cModesVisibility::FILE_SIZE, '\0');
    for (int algorithm = 0; algorithm < int(PARAMETER_FLAGS.size()); ++algorithm) {
        for (int flag = 0; flag < int(PARAMETER_FLAGS[algorithm].size()); ++flag)
            bytes[cModesVisibility::FLAGS_OFFSET + cModesVisibility::FLAGS_PER_ALGORITHM * algorithm + flag] =
                char(PARAMETER_FLAGS[size_t(algorithm)][size_t(flag)]);
    }
    return bytes;
}

// Repeats the event list with a clock that advances after each line. The gap grows by 61 seconds
// each round (317, then 378, and so on). Whole rounds are appended until the text reaches 2000
// bytes, so it ends somewhat past that.
QByteArray cKeyContent::Log()
{
    static const char* const events[] = {
        "power on, firmware 123",     "calibration loaded",      "Wi-Fi connected",         "clock set by PC",
        "record selected",            "tightening OK",           "tightening OK",           "tightening NG: low moment",
        "tightening OK",              "battery 40%",             "record finished",         "templates updated by PC",
        "sleep",                      "power on, firmware 123",  "Wi-Fi signal weak",       "Wi-Fi connected",
        "second tightening detected", "tightening OK",           "record selected",         "power off",
    };
    QByteArray text;
    QDateTime time(QDate(2024, 3, 1), QTime(7, 25, 0));
    int round = 0;
    // Long enough to take several blocks of a file transfer.
    while (text.size() < 2000) {
        for (const char* event : events) {
            // Each line is a timestamp, a space, the event and LF; toLatin1 is enough because the
            // format gives only digits and separators.
            text += time.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")).toLatin1() + ' ' + event + '\n';
            time = time.addSecs(317 + 61 * round);
        }
        ++round;
    }
    return text;
}

// Takes each level's default from cKeyState, so records made with these levels match a key after
// reset.
cKeyContent::Levels cKeyContent::DefaultLevels()
{
    Levels levels{};
    for (int level = 0; level < LEVEL_COUNT; ++level)
        levels[size_t(level)] = cKeyState::DefaultLevelActive(level);
    return levels;
}

cKeyContent::Levels cKeyContent::EveryLevel()
{
    Levels levels{};
    levels.fill(true);
    return levels;
}

// Builds record aIndex in memory: a header from assembly (aIndex * 7) % 24, an operation number
// such as "B000020264" for record 1 (prefix 1 % 4, then 7919 + 12345 padded to nine digits), and
// the measured entries. The file name and bytes come from cRecordFile. The check on level 2 comes
// first, so record 3 on a key without that level gets the placeholder, not an empty number.
void cKeyContent::Record(int aIndex, QString* aName, QByteArray* aBytes, const Levels& aLevels)
{
    static const char* const prefixes[] = {"A", "B", "K", "M"};
    QRandomGenerator random(CONTENT_SEED + quint32(aIndex));
    const cTemplateList assemblies = Assemblies();
    // 7 shares no factor with 24, so consecutive records spread over all 24 assemblies before any
    // repeats; records 0 to 3 use assemblies 0, 7, 14 and 21.
    const int assembly = (aIndex * 7) % ENABLED_ASSEMBLIES;
    const TemplateEntry& defaults = assemblies.Entry(assembly);
    // One record has no operation number; the others a letter and nine digits.
    const QString operationNumber =
        !aLevels[2]    ? QLatin1String(UNUSED_OPERATION_NUMBER)
        : aIndex == 3 ? QString()
                      : QLatin1String(prefixes[aIndex % 4])
                            + QStringLiteral("%1").arg((aIndex * 7919 + 12345) % 1000000000, 9, 10, QLatin1Char('0'));
    // The defaults are those of the assembly unit; a key that does not use the assembly
    // level names it by its placeholder.
    const int operatorIndex = aLevels[0] ? aIndex % ENABLED_OPERATORS : 0;
    // The step 3 shares no factor with 16, so records 0 to 15 each use a different wheel.
    const int wheelIndex = aLevels[1] ? (aIndex * 3) % ENABLED_WHEELS : 0;
    // Only the index written to the header becomes the placeholder; the parameter defaults still
    // come from the real assembly entry.
    const int assemblyIndex = aLevels[3] ? assembly : 0;

    cRecordFile record;
    record.iHeader = RecordHeader::NewRecord(operationNumber, quint8(defaults.Algorithm()), quint8(operatorIndex),
                                             quint8(wheelIndex), quint8(assemblyIndex));
    // Every record parameter is copied from the assembly, then BoltCount is overridden just below.
    for (eRecordParameter parameter : RECORD_PARAMETERS)
        record.iHeader.SetParameter(parameter, defaults.Parameter(parameter));
    // (aIndex * 37) % 121 lies in 0 to 120, so the bolt count is 80 to 200; record 1 gets 117.
    const int bolts = 80 + (aIndex * 37) % 121;
    record.iHeader.SetParameter(eRecordParameter::BoltCount, bolts);
    // Every third record from 0 on carries a product number; record 3 gets PN-40039.
    if (aIndex % 3 == 0)
        record.iHeader.SetProductNumber(QStringLiteral("PN-%1").arg(40000 + aIndex * 13));

    // Most jobs are finished, some half done, some not started.
    const int measured = aIndex % 7 == 6 ? 0 : aIndex % 5 == 1 ? bolts / 2 : bolts;
    const double low = record.iHeader.iLowMoment;
    const double high = record.iHeader.iHighMoment;
    const double lowAngle = record.iHeader.iLowAngle;
    const double highAngle = record.iHeader.iHighAngle;
    const int algorithm = record.iHeader.iAlgorithm;
    QDateTime time(QDate(2024, 3, 1), QTime(7, 30, 0));
    // Each record's entries start six hours after the previous record's start.
    time = time.addSecs(qint64(aIndex) * 6 * 3600);
    for (int i = 0; i < measured; ++i) {
        MeasureEntry entry;
        // chance is drawn before the moment, and the moment is always drawn, so the generator's
        // sequence, and with it every later entry, does not depend on which case is taken.
        const double chance = random.generateDouble();
        // Normal moments fall in the middle 80% of the band: for 80 to 96 the centre is 88 and the
        // spread is ±6.4.
        double moment = (low + high) / 2 + (high - low) / 2 * 0.8 * (2 * random.generateDouble() - 1);
        // One draw picks the case: below 0.03 is over the limit, 0.03 to 0.06 is under it, and
        // 0.06 to 0.07 is reversed, so about 93% stay in the band.
        if (chance < 0.03)
            moment = high * 1.06;          // over the limit
        else if (chance < 0.06)
            moment = low * 0.9;            // under it
        else if (chance < 0.07)
            moment = -moment;              // measured turning the other way
        entry.iMoment = float(Round(moment, 0.01));
        // The breakaway algorithms measure a second moment.
        if (algorithm == 3 || algorithm == 10)
            entry.iSecondMoment = float(Round(std::abs(moment) * (0.8 + 0.1 * random.generateDouble()), 0.01));
        // Every assembly from Assemblies passes this test; a header whose angles are equal or
        // reversed gets no angle drawn here.
        if (highAngle > lowAngle)
            entry.iAngle = float(Round(lowAngle + (highAngle - lowAngle) * random.generateDouble(), 0.1));
        // bounded(40) gives 0 to 39, so consecutive entries are 35 to 74 seconds apart.
        time = time.addSecs(35 + random.bounded(40));
        // The year is stored as an offset from MeasureEntry::YEAR_BASE, and every other time field
        // as a byte.
        entry.iYear = quint16(time.date().year() - MeasureEntry::YEAR_BASE);
        entry.iMonth = quint8(time.date().month());
        entry.iDay = quint8(time.date().day());
        entry.iHour = quint8(time.time().hour());
        entry.iMinute = quint8(time.time().minute());
        entry.iSecond = quint8(time.time().second());
        record.iEntries.append(entry);
    }
    // Set from the entries actually appended, so a record that measured nothing has count 0.
    record.iHeader.iMeasuredCount = quint16(record.iEntries.size());
    *aName = cRecordFile::FileName(record.iHeader);
    *aBytes = record.ToBytes();
}

// Stops at the first failure, and whatever was written before it stays on disk.
bool cKeyContent::Fill(const QString& aRoot, int aRecordCount, QString* aError, const Levels& aLevels)
{
    // mkpath also succeeds when aRoot already exists.
    if (!QDir().mkpath(aRoot)) {
        *aError = tr("cannot create %1").arg(aRoot);
        return false;
    }
    const QDir root(aRoot);
    bool made = false;

    if (!MakeDirectory(aRoot, cKeyFileSystem::TEMPLATE_DIRECTORY, &made, aError))
        return false;
    if (made) {
        const QDir templates(root.filePath(QLatin1String(cKeyFileSystem::TEMPLATE_DIRECTORY)));
        // Each list names its own file through FileName, so the loop writes one file per list into
        // templates.
        for (const cTemplateList& list : {Operators(), Wheels(), Assemblies()}) {
            if (!WriteWhole(templates.filePath(list.FileName()), list.FileBytes(), aError))
                return false;
        }
        if (!WriteWhole(templates.filePath(QLatin1String(cModesVisibility::FILE_NAME)), ModesVisibility(), aError))
            return false;
    }

    if (!MakeDirectory(aRoot, cKeyFileSystem::RECORD_DIRECTORY, &made, aError))
        return false;
    if (made) {
        const QDir records(root.filePath(QLatin1String(cKeyFileSystem::RECORD_DIRECTORY)));
        for (int i = 0; i < aRecordCount; ++i) {
            QString name;
            QByteArray bytes;
            // Records 0 to aRecordCount − 1, each stored under the name its header gives.
            Record(i, &name, &bytes, aLevels);
            if (!WriteWhole(records.filePath(name), bytes, aError))
                return false;
        }
    }

    if (!MakeDirectory(aRoot, cKeyFileSystem::LOG_DIRECTORY, &made, aError))
        return false;
    if (made) {
        const QDir log(root.filePath(QLatin1String(cKeyFileSystem::LOG_DIRECTORY)));
        if (!WriteWhole(log.filePath(QLatin1String(cKeyFileSystem::LOG_FILE)), Log(), aError))
            return false;
    }
    return true;
}
