// What the results view adds to a long listing: 200 record files of 500 measured bolts
// each (100,000 rows) are listed into the results page while it shows its table (each
// listing ends on its last row), then the table is scrolled from top to bottom a screen
// at a time, painting every screen. Goals, as for the table alone: listing at most 1 s
// and 100 MB; a screen painted well within a frame of a slow display (50 ms).

#include "app/cAppDirectory.h"
#include "records/cRecordFile.h"
#include "records/cTemplates.h"
#include "reports/cResultsModel.h"
#include "ui/pages/cResultsPage.h"
#include "ui/widgets/cRecord.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const int RECORDS = 200;
const int BOLTS = 500;
const double LIST_GOAL_MS = 1000;
const double MEMORY_GOAL_MB = 100;
const double SCREEN_GOAL_MS = 50;
// The scroll pass splits the scroll bar's range into about this many steps. Example: a maximum of
// 1000 gives a step of 5 and 201 painted screens, 0 to 1000 inclusive.
const int SCREENS = 200;

// Reads the VmRSS line of /proc/self/status, given in kB, and converts it to MB. Example: "VmRSS:
// 204800 kB" gives 200. The result is -1 when the file cannot be opened or the line is absent.
double ResidentMegabytes()
{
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
    // The name is "B" plus the index padded to 9 digits, so index 7 gives "B000000007".
    cRecordFile record;
    record.iHeader = RecordHeader::NewRecord(QStringLiteral("B%1").arg(aIndex, 9, 10, QLatin1Char('0')), 2,
                                             quint8(aIndex % 10), quint8(aIndex % 50), quint8(aIndex % 100));
    record.iHeader.iLowMoment = 100;
    record.iHeader.iHighMoment = 120;
    record.iHeader.iLowAngle = 30;
    record.iHeader.iHighAngle = 90;
    record.iHeader.iBoltCount = BOLTS;
    record.iHeader.iMeasuredCount = BOLTS;
    for (int bolt = 0; bolt < BOLTS; ++bolt) {
        MeasureEntry entry;
        // Moments run from 95 to 124 and angles from 20 to 99. Both ranges reach past the header's
        // limits of 100 to 120 and 30 to 90. Every third bolt has a second moment.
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
    // The offscreen platform lets the benchmark run without a display. A platform already set in
    // the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir scratch;
    // Record files go to the mirror folder inside a temporary app directory, so this folder must
    // exist before the first Write.
    cAppDirectory::SetPath(scratch.path());
    QDir().mkpath(scratch.filePath(QLatin1String(cRecordFile::MIRROR_FOLDER)));

    cTemplates templates;
    auto* levels = new cRecord();
    QStringList names;
    for (int i = 0; i < RECORDS; ++i) {
        const cRecordFile record = Record(i);
        const QString name = cRecordFile::FileName(record.iHeader);
        if (!record.Write(cRecordFile::MirrorPath(name))) {
            std::fprintf(stderr, "cannot write the record files\n");
            // Exit code 2 keeps a setup failure apart from missed goals, which exit with 1.
            return 2;
        }
        levels->addRecordItem(cRecordItem::FromHeader(record.iHeader, templates.Texts()));
        names.append(name);
    }

    cResultsPage::Services services;
    services.iLevels = levels;
    services.iTemplates = &templates;
    cResultsPage page(services);
    cMenuLevels menu;
    for (cMenuLevel& level : menu) {
        level.iTopName = QStringLiteral("Level");
        level.iBottomName = QStringLiteral("name");
        level.iActive = true;
    }
    page.SetMenuLevels(menu);
    page.levelsStack()->setCurrentIndex(cResultsPage::RESULTS_PAGE);
    page.resize(1337, 600);
    page.show();
    // The page is laid out and shown before timing starts, so the first show is not counted.
    QCoreApplication::processEvents();
    QTableView* view = page.resultsView();

    // The memory baseline is taken with the page already shown, so only the listing's growth is
    // counted.
    const double memoryBefore = ResidentMegabytes();
    QElapsedTimer timer;
    timer.start();
    page.ClearResults();
    for (const QString& name : qAsConst(names))
        page.ListRecord(name, false);
    // Pending events are handled and the viewport is repainted before the timer is read, so the
    // time includes painting the resulting screen.
    QCoreApplication::processEvents();
    view->viewport()->repaint();
    const double listMs = timer.nsecsElapsed() / 1e6;
    const double memoryAdded = ResidentMegabytes() - memoryBefore;
    // True only when the view followed the listing down to its last row.
    const bool atEnd = view->verticalScrollBar()->value() == view->verticalScrollBar()->maximum();

    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(0);
    // The timer is restarted after the view returns to the top, so the scroll timing excludes the
    // listing.
    timer.restart();
    const int step = qMax(1, bar->maximum() / SCREENS);
    int screens = 0;
    for (int value = 0; value <= bar->maximum(); value += step, ++screens) {
        bar->setValue(value);
        view->viewport()->repaint();
    }
    // This is the average per painted screen; zero screens gives 0 instead of a division by zero.
    const double screenMs = screens > 0 ? timer.nsecsElapsed() / 1e6 / screens : 0;

    // Every goal must hold, including the view ending on the last row.
    const bool met = listMs <= LIST_GOAL_MS && memoryAdded <= MEMORY_GOAL_MB && screenMs <= SCREEN_GOAL_MS && atEnd;
    std::printf("rows listed: %d (%d records of %d bolts, %d columns) into the shown results view\n",
                page.resultsModel()->rowCount(), RECORDS, BOLTS, page.resultsModel()->columnCount());
    std::printf("listing and painting:  %8.1f ms   (goal <= %.0f ms)\n", listMs, LIST_GOAL_MS);
    std::printf("memory added:          %8.1f MB   (goal <= %.0f MB)\n", memoryAdded, MEMORY_GOAL_MB);
    std::printf("view on the last row:  %s\n", atEnd ? "yes" : "NO");
    std::printf("scrolling, per screen: %8.2f ms   (%d screens painted, goal <= %.0f ms)\n", screenMs, screens,
                SCREEN_GOAL_MS);
    std::printf("%s\n", met ? "goals met" : "GOALS MISSED");
    return met ? 0 : 1;
}
