// How long listing measured results takes and how much memory the rows add: 200 record
// files of 500 measured bolts each (100,000 rows) are written into a scratch PC mirror,
// then listed into the results table as the results tab does. Goals: at most 1 s and at
// most 100 MB. Also shown: formatting every cell once, as the CSV report does.

#include "app/cAppDirectory.h"
#include "records/cRecordFile.h"
#include "records/cTemplateTexts.h"
#include "reports/cResultsModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// 200 record files of 500 bolts each make the 100,000 rows the listing is timed on.
const int RECORDS = 200;
const int BOLTS = 500;
const double TIME_GOAL_MS = 1000;
const double MEMORY_GOAL_MB = 100;

// Resident memory of this process, from /proc (Linux).
double ResidentMegabytes()
{
    // Reads the VmRSS line, for example "VmRSS:   123456 kB": mid(6) drops the label, the first
    // word "123456" is kilobytes, and 123456 / 1024 gives about 120.6 MB. It returns -1 when the
    // file cannot be opened or has no such line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

cRecordFile Record(int aIndex)
{
    // Operation number "B" plus the index padded to nine digits, so index 42 gives "B000000042".
    // The four bytes are 42 % 5, % 10, % 50 and % 100, so 2, 2, 42 and 42.
    cRecordFile record;
    record.iHeader = RecordHeader::NewRecord(QStringLiteral("B%1").arg(aIndex, 9, 10, QLatin1Char('0')), quint8(aIndex % 5),
                                             quint8(aIndex % 10), quint8(aIndex % 50), quint8(aIndex % 100));
    record.iHeader.iLowMoment = 100;
    record.iHeader.iHighMoment = 120;
    record.iHeader.iLowAngle = 30;
    record.iHeader.iHighAngle = 90;
    record.iHeader.iBoltCount = BOLTS;
    record.iHeader.iMeasuredCount = BOLTS;
    for (int bolt = 0; bolt < BOLTS; ++bolt) {
        MeasureEntry entry;
        // Moments cycle from 95 to 124, across the limits 100 to 120 set above. Angles run from 20
        // to 99, across 30 to 90. A second moment is set on every third bolt.
        entry.iMoment = 95.0f + float((bolt * 7) % 30);
        entry.iSecondMoment = bolt % 3 == 0 ? 101.5f : 0.0f;
        entry.iAngle = float(20 + bolt % 80);
        entry.iYear = 24;
        entry.iMonth = quint8(1 + bolt % 12);
        entry.iDay = quint8(1 + bolt % 28);
        entry.iHour = quint8(bolt % 24);
        entry.iMinute = quint8(bolt % 60);
        entry.iSecond = quint8((bolt * 13) % 60);
        record.iEntries.append(entry);
    }
    return record;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir scratch;
    // The scratch directory is set first, and the mirror folder is created inside it before any
    // record file is written.
    cAppDirectory::SetPath(scratch.path());
    QDir().mkpath(scratch.filePath(QLatin1String(cRecordFile::MIRROR_FOLDER)));
    QStringList names;
    for (int i = 0; i < RECORDS; ++i) {
        const cRecordFile record = Record(i);
        const QString name = cRecordFile::FileName(record.iHeader);
        // A failed write exits with 2, apart from the 1 that means a goal was missed.
        if (!record.Write(cRecordFile::MirrorPath(name))) {
            std::fprintf(stderr, "cannot write the record files\n");
            return 2;
        }
        names.append(name);
    }

    cTemplateTexts texts;
    // Every operator, wheel and assembly slot gets a text, and every menu level below is made
    // active with a name.
    for (int i = 0; i < cTemplateTexts::OPERATOR_COUNT; ++i)
        texts.SetOperator(i, QStringLiteral("Operator"), QStringLiteral("number"), QString::number(i));
    for (int i = 0; i < cTemplateTexts::WHEEL_COUNT; ++i)
        texts.SetWheel(i, QStringLiteral("Wheel %1").arg(i));
    for (int i = 0; i < cTemplateTexts::ASSEMBLY_COUNT; ++i)
        texts.SetAssembly(i, QStringLiteral("Assembly %1").arg(i), QStringLiteral("with a comment"), QStringLiteral("here"));
    cMenuLevels levels;
    for (cMenuLevel& level : levels) {
        level.iTopName = QStringLiteral("Level");
        level.iBottomName = QStringLiteral("name");
        level.iActive = true;
    }
    cResultsModel model;
    model.SetLevels(levels);
    model.SetTemplateTexts(texts);

    // The reading is taken after the files are written and the model is set up, so the difference
    // counts only what listing adds.
    const double memoryBefore = ResidentMegabytes();
    QElapsedTimer timer;
    timer.start();
    // The timed span covers Clear and the listing of all 200 files.
    model.Clear();
    for (const QString& name : qAsConst(names))
        model.ListRecord(name, false);
    const double listMs = timer.nsecsElapsed() / 1e6;
    const double memoryAdded = ResidentMegabytes() - memoryBefore;

    timer.restart();
    qint64 characters = 0;
    // Each cell's text length is summed, so the formatting of every row and column is really done.
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            characters += model.data(model.index(row, column)).toString().size();
    const double formatMs = timer.nsecsElapsed() / 1e6;

    // Only listing time and added memory decide the exit status. The formatting time is only
    // printed.
    const bool met = listMs <= TIME_GOAL_MS && memoryAdded <= MEMORY_GOAL_MB;
    std::printf("rows listed: %d (%d records of %d bolts, %d columns)\n", model.rowCount(), RECORDS, BOLTS,
                model.columnCount());
    std::printf("listing time:       %8.1f ms   (goal <= %.0f ms)\n", listMs, TIME_GOAL_MS);
    std::printf("memory added:       %8.1f MB   (goal <= %.0f MB)\n", memoryAdded, MEMORY_GOAL_MB);
    std::printf("format every cell:  %8.1f ms   (%lld characters)\n", formatMs, characters);
    std::printf("%s\n", met ? "goals met" : "GOALS MISSED");
    return met ? 0 : 1;
}
