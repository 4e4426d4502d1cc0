// The results page and the report actions of the main screen: the level tabs with their
// icons and the columns of the results view, the walk down the levels to a record,
// selecting records for a report, the CSV report of the table (with its workbook copy),
// the spreadsheet report of the record on show with its open question, and the notice
// that closes itself.

#include "OpenpyxlReader.h"

#include "app/cAppDirectory.h"
#include "records/cBackupRestore.h"
#include "records/cRecordFile.h"
#include "records/cTemplates.h"
#include "reports/cCsvReport.h"
#include "reports/cMeasuredValuesModel.h"
#include "reports/cResultsModel.h"
#include "tests/support/TestSupport.h"
#include "ui/pages/cReportActions.h"
#include "ui/pages/cResultsPage.h"
#include "ui/pages/cTimedMessage.h"
#include "ui/popups/PopupMsg.h"
#include "ui/popups/PopupQ.h"
#include "ui/popups/cPopupHost.h"
#include "ui/widgets/cButtonLevel.h"
#include "ui/widgets/cRecord.h"

#include <QDir>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QUrl>
#include <QtTest>

#include <memory>

// Registers the menu levels with the meta-type system, so that a data row can carry a whole
// cMenuLevels value through QTest::addColumn and QFETCH, as levelTabsAndColumns does.
Q_DECLARE_METATYPE(cMenuLevels)

namespace {

// Holds every message Qt logs while a test function runs, in order. CaptureLog fills it between
// init and cleanup, and tests look in it for exact lines such as "sep=;" or the notice about
// opening a report.
QStringList gLog;
// The handler that was in place before init installed CaptureLog. cleanup puts it back, so the
// capture covers one test function at a time.
QtMessageHandler gPreviousHandler = nullptr;

// Ignores the message type and context, so a debug line and a warning land in gLog alike. Nothing
// is passed on to the previous handler, so output stays silent while capturing.
void CaptureLog(QtMsgType, const QMessageLogContext&, const QString& aMessage)
{
    gLog.append(aMessage);
}

// One measurement to write into a record. AddRecord copies its two values into a MeasureEntry, and
// each Bolt becomes one measured position.
struct Bolt
{
    float iMoment;
    float iAngle;
};

// A record of algorithm 0 with moment limits 10 to 20, every position measured.
RecordHeader Header(int aOperator, int aWheel, const QString& aOperation, int aAssembly, int aBolts)
{
    // Operator, wheel and assembly are narrowed to quint8, so values above 255 would wrap. The
    // tests pass at most 4.
    RecordHeader header = RecordHeader::NewRecord(aOperation, 0, quint8(aOperator), quint8(aWheel), quint8(aAssembly));
    header.iLowMoment = 10;
    header.iHighMoment = 20;
    // This is the number of planned positions, not of measured ones. AddRecord sets the measured
    // count from the bolts it is given, so a header of 4 with three bolts lists three rows of
    // four.
    header.iBoltCount = quint16(aBolts);
    return header;
}

// Builds the four menu levels with fixed top names ("Shop", "Line", "Station", "Joint") and bottom
// names "L0" to "L3". The tests then expect tab texts and column labels such as "Shop L0" or
// "Joint L3 - name".
cMenuLevels Levels(bool a0, bool a1, bool a2, bool a3)
{
    cMenuLevels levels;
    // One flag per level, in the order of the arguments. An inactive level is one the key does not
    // use, and the walk passes it by a placeholder value (see unusedLevelIsPassed).
    const bool active[cMenuLevel::COUNT] = {a0, a1, a2, a3};
    const char* const tops[cMenuLevel::COUNT] = {"Shop", "Line", "Station", "Joint"};
    for (int i = 0; i < cMenuLevel::COUNT; ++i) {
        levels[i].iTopName = QLatin1String(tops[i]);
        levels[i].iBottomName = QStringLiteral("L%1").arg(i);
        levels[i].iActive = active[i];
    }
    return levels;
}

QString ReadText(const QString& aPath)
{
    // A file that cannot be opened reads as "<missing>" rather than as an empty string, so a
    // comparison with an empty expected line cannot pass by accident.
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    // Decoded with the locale's codec, so the lines compared here are the text as the locale reads
    // the report's bytes.
    return QTextCodec::codecForLocale()->toUnicode(file.readAll());
}

// One string per column, with a cell that has no data written as a single space. For a separator
// row of three columns, joining with "; " gives " ;  ;  ", the shape the CSV test expects.
QStringList RowCells(const QAbstractItemModel& aModel, int aRow)
{
    QStringList cells;
    for (int column = 0; column < aModel.columnCount(); ++column) {
        const QVariant value = aModel.data(aModel.index(aRow, column));
        cells.append(value.isValid() ? value.toString() : QStringLiteral(" "));
    }
    return cells;
}

QImage IconImage(const QIcon& aIcon)
{
    // Rendered at one size and converted to one format, so QImage equality compares the pixels of
    // two icons and not how their pixmaps happen to be stored.
    return aIcon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A scratch installation with records in the PC mirror, the level selector filled with
// them, and the page in a window.
struct Rig
{
    // The scratch installation for this rig. cleanup clears cAppDirectory's path after each test
    // function.
    QTemporaryDir iDir;
    cTemplates iTemplates;
    // Read from settings.json when the rig is built. services.iSettingsJson returns the current
    // copy on each call, so a test that edits this object changes what the page reads next. The
    // Excel switch in saveReportWithWorkbookCopy relies on this without calling ApplySettings.
    QJsonObject iSettings;
    // Owns the window. The popup host, the two top-bar buttons and the page are its children and
    // go with it when the Rig is destroyed.
    std::unique_ptr<QWidget> iWindow;
    cPopupHost* iHost = nullptr;
    cRecord* iLevels = nullptr;
    QPushButton* iSelect = nullptr;
    QPushButton* iSaveReport = nullptr;
    cResultsPage* iPage = nullptr;
    // Names the page asked to send to the key, in order. The function always answers true.
    QStringList iSentPages;
    QStringList iCleared;            // records whose measurements were cleared
    // Returned unchanged for every clear. Setting iStoppedAt to a record's name makes the page
    // report that record as not read or written.
    cBackupRestore::ClearResult iClearResult;
    QStringList iAskedSave;          // caption, proposed name, filter of the last dialog
    QString iAnswer;                 // the name the dialog returns
    QList<QUrl> iOpened;
    // Stays false when the installation copy or settings.json is missing. The rest of the rig is
    // then not built, so every test checks this first.
    bool iReady = false;

    // By default all four levels are active.
    explicit Rig(const cMenuLevels& aLevels = Levels(true, true, true, true))
    {
        // Returning early leaves iReady false and the window unbuilt.
        if (!TestSupport::UseInstallationCopy(iDir))
            return;
        QFile settings(cAppDirectory::SettingsFile("settings.json"));
        if (!settings.open(QIODevice::ReadOnly))
            return;
        iSettings = QJsonDocument::fromJson(settings.readAll()).object();
        // Made in advance so that AddRecord's Write has a folder to write into.
        QDir().mkpath(cAppDirectory::File(cRecordFile::MIRROR_FOLDER));
        // Template texts the summary, the table and the reports show: operators 1 and 2, wheel 2,
        // and assembly units 3 and 4. The records below use these values, so the Operator column
        // shows "Ivan" for operator 1.
        iTemplates.List(eTemplateKind::Operator).Entry(1).SetText(0, "Ivan");
        iTemplates.List(eTemplateKind::Operator).Entry(2).SetText(0, "Oleg");
        iTemplates.List(eTemplateKind::Wheel).Entry(2).SetText(0, "Front wheel");
        iTemplates.List(eTemplateKind::Assembly).Entry(3).SetText(0, "Hub");
        iTemplates.List(eTemplateKind::Assembly).Entry(4).SetText(0, "Rim");

        iWindow = std::make_unique<QWidget>();
        // A fixed size, so layout-dependent checks, such as twelve operation buttons being wider
        // than their level's area, give the same result on each run.
        iWindow->resize(1337, 745);
        iHost = new cPopupHost(iWindow.get());
        iLevels = new cRecord();
        iSelect = new QPushButton(iWindow.get());
        iSaveReport = new QPushButton(iWindow.get());
        cResultsPage::Services services;
        services.iLevels = iLevels;
        services.iTemplates = &iTemplates;
        // Returns the rig's current settings each time it is called, not a copy taken at
        // construction.
        services.iSettingsJson = [this] { return iSettings; };
        services.iSendPageCurrent = [this](const QString& aName) {
            iSentPages.append(aName);
            return true;
        };
        services.iPopups = iHost;
        services.iSelectButton = iSelect;
        services.iSaveReportButton = iSaveReport;
        services.iWindow = iWindow.get();
        // Records the name of each record to clear and answers with iClearResult.
        services.iClearMeasurements = [this](const QString& aName) {
            iCleared.append(aName);
            return iClearResult;
        };
        iPage = new cResultsPage(services, iWindow.get());
        auto* layout = new QVBoxLayout(iWindow.get());
        layout->addWidget(iPage);
        // As the window connects its top-bar buttons.
        QObject::connect(iSelect, &QPushButton::clicked, iPage, &cResultsPage::iBtnSelectForReport_Click);
        QObject::connect(iSaveReport, &QPushButton::clicked, iPage, &cResultsPage::iBtnSaveReport_Click);
        // Stands in for the save dialog. It keeps the caption, proposed name and filter of the
        // last call and returns iAnswer. An empty iAnswer acts as a cancelled dialog, as
        // saveReportCancelledOrUnwritable uses.
        iPage->Actions()->SetSaveNameFunction(
            [this](QWidget*, const QString& aCaption, const QString& aProposed, const QString& aFilter) {
                iAskedSave = QStringList{aCaption, aProposed, aFilter};
                return iAnswer;
            });
        // Stands in for the desktop. Each URL is kept instead of starting a program.
        iPage->Actions()->SetOpenUrlFunction([this](const QUrl& aUrl) {
            iOpened.append(aUrl);
            return true;
        });
        // Set last, after the page exists. Tab icons, the enabled tabs and the columns follow
        // these levels, and levelTabsAndColumns checks them right after construction.
        iPage->SetMenuLevels(aLevels);
        iReady = true;
    }

    // Writes the record into the mirror and makes it known to the level selector.
    QString AddRecord(const RecordHeader& aHeader, const QVector<Bolt>& aBolts)
    {
        cRecordFile record;
        record.iHeader = aHeader;
        // The measured count comes from the bolts given, not from the header, so it can be lower
        // than iBoltCount.
        record.iHeader.iMeasuredCount = quint16(aBolts.size());
        for (const Bolt& bolt : aBolts) {
            MeasureEntry entry;
            entry.iMoment = bolt.iMoment;
            entry.iAngle = bolt.iAngle;
            // Every entry carries the same fixed time stamp, so rows differ only in moment and
            // angle.
            entry.iYear = 24;
            entry.iMonth = 6;
            entry.iDay = 7;
            entry.iHour = 8;
            entry.iMinute = 9;
            entry.iSecond = 10;
            record.iEntries.append(entry);
        }
        // The name is derived from the header alone. Writing again with the same header rewrites
        // the same file and returns the same name, as aRecordFetchedAgainIsListedAgain checks.
        const QString name = cRecordFile::FileName(record.iHeader);
        // A failed write returns an empty name and adds nothing to the selector.
        if (!record.Write(cRecordFile::MirrorPath(name)))
            return QString();
        // Only after the file is written does the selector learn of the record. It is built from
        // the header and the template texts.
        iLevels->addRecordItem(cRecordItem::FromHeader(record.iHeader, iTemplates.Texts()));
        return name;
    }

    // Presses the button of a value at a level; false when the level shows none.
    bool Click(int aLevel, const QString& aValue)
    {
        // Only the buttons the level shows are searched, by their value text. The first match is
        // pressed, and click() runs the page's reaction before returning.
        for (int i = 0; i < iLevels->shownCount(aLevel); ++i) {
            cButtonLevel* button = iLevels->button(aLevel, i);
            if (button->value() == aValue) {
                button->click();
                return true;
            }
        }
        return false;
    }

    // One flag per tab, in tab order, for comparison with lists such as {true, true, false, false,
    // false}.
    QList<bool> TabsEnabled() const
    {
        QList<bool> enabled;
        for (int tab = 0; tab < iPage->tabLevels()->count(); ++tab)
            enabled.append(iPage->tabLevels()->isTabEnabled(tab));
        return enabled;
    }

    // The text of the host's message popup, as the user would read it.
    QString Message() const { return iHost->message()->messageLabel()->text(); }
};

} // namespace

class tst_results_page : public QObject
{
    Q_OBJECT

private slots:
    // Each test function starts with an empty log and its own capture.
    void init()
    {
        gLog.clear();
        gPreviousHandler = qInstallMessageHandler(CaptureLog);
    }
    // Restores the earlier handler and clears the installation path, so the next rig does not
    // start from this test's folder.
    void cleanup()
    {
        qInstallMessageHandler(gPreviousHandler);
        cAppDirectory::SetPath(QString());
    }

    void levelTabsAndColumns_data();
    void levelTabsAndColumns();
    void walkToARecordListsItAndTellsTheKey();
    void unusedLevelIsPassed();
    void choiceWithoutRecordListsNothing_data();
    void choiceWithoutRecordListsNothing();
    void selectRecordsForAReport();
    void saveReportWritesTheTable();
    void saveReportCancelledOrUnwritable();
    void saveReportWithWorkbookCopy();
    void recordReportFromThePage();
    void recordReportRefusals_data();
    void recordReportRefusals();
    void longListingEndsOnItsLastRow();
    void aRecordFetchedAgainIsListedAgain();
    void lastLevelWithoutARecordKeepsTheButtons();
    void clearOneRecordsMeasurements();
    void scrollButtonsOfTheLevelOnShow();
    void noticeClosesItself();
};

// Column counts follow the active levels: 12 with none; 15 with Line (one column) and Joint
// ("name" and "comment"), so 12 + 1 + 2; and 17 with all four, so 12 + 1 + 1 + 1 + 2. The first
// active level's tab is the only one open and is current. The results tab starts closed.
void tst_results_page::levelTabsAndColumns_data()
{
    QTest::addColumn<cMenuLevels>("levels");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<bool>>("enabled");
    QTest::addColumn<int>("current");
    QTest::newRow("four active levels") << Levels(true, true, true, true) << 17
                                        << QList<bool>{true, false, false, false, false} << 0;
    QTest::newRow("no active level") << Levels(false, false, false, false) << 12
                                     << QList<bool>{false, false, false, false, false} << 0;
    QTest::newRow("wheel and assembly unit") << Levels(false, true, false, true) << 15
                                             << QList<bool>{false, true, false, false, false} << 1;
}

void tst_results_page::levelTabsAndColumns()
{
    QFETCH(cMenuLevels, levels);
    // Built with the row's levels, so tabs, icons and columns are set from the start.
    Rig rig(levels);
    QVERIFY(rig.iReady);
    QTabBar* tabs = rig.iPage->tabLevels();
    QCOMPARE(tabs->objectName(), QString("tabLevels"));
    // Four level tabs plus the results tab.
    QCOMPARE(tabs->count(), 5);
    QFETCH(QList<bool>, enabled);
    QCOMPARE(rig.TabsEnabled(), enabled);
    QFETCH(int, current);
    QCOMPARE(tabs->currentIndex(), current);
    QCOMPARE(rig.iPage->levelsStack()->currentIndex(), int(cResultsPage::LEVELS_PAGE));

    // Both icons are checked as loaded and different, so the per-tab comparison below cannot pass
    // with a blank image.
    const QImage used = IconImage(QIcon(":resource/images/is_used.png"));
    const QImage unused = IconImage(QIcon(":resource/images/not_used.png"));
    QVERIFY(!used.isNull() && !unused.isNull() && used != unused);
    for (int level = 0; level < cMenuLevel::COUNT; ++level) {
        // Each level tab's icon shows whether the level is active, and its text is the level's
        // Name().
        QCOMPARE(IconImage(tabs->tabIcon(level)), levels[level].iActive ? used : unused);
        QCOMPARE(tabs->tabText(level), levels[level].Name());
    }

    // The view shows every column of the table, none hidden, with the model's headers.
    QFETCH(int, columns);
    QTableView* view = rig.iPage->resultsView();
    // The view shows the page's own results model.
    QCOMPARE(view->model(), static_cast<QAbstractItemModel*>(rig.iPage->resultsModel()));
    QCOMPARE(view->horizontalHeader()->count(), columns);
    QCOMPARE(view->horizontalHeader()->hiddenSectionCount(), 0);
    const QStringList labels = rig.iPage->resultsModel()->HeaderLabels();
    QCOMPARE(labels.size(), columns);
    QCOMPARE(labels.first(), QString("Date"));
    QCOMPARE(labels.last(), QString("Notes"));
    if (levels[3].iActive)
        QVERIFY(labels.contains("Joint L3 - name") && labels.contains("Joint L3 - comment"));
    // A level's column appears only when that level is active.
    QCOMPARE(labels.contains("Shop L0"), levels[0].iActive);
}

void tst_results_page::walkToARecordListsItAndTellsTheKey()
{
    Rig rig;
    QVERIFY(rig.iReady);
    // Four planned bolts with three measured: 15 lies inside the 10 to 20 limits and 25 above
    // them.
    const QString listed = rig.AddRecord(Header(1, 2, "A000000001", 3, 4), {{15, 0}, {25, 0}, {12.5f, 0}});
    // A second operation under the same operator and wheel, so level 2 offers two buttons.
    rig.AddRecord(Header(1, 2, "A000000002", 3, 2), {{11, 0}});
    rig.iLevels->showLevel(0);
    // Put in the opposite of the states expected later, so the checks see the page change them.
    rig.iSelect->show();
    rig.iSaveReport->hide();

    // Choosing an operator moves to the wheel tab and opens it beside the first.
    QVERIFY(rig.Click(0, "1"));
    QCOMPARE(rig.iPage->tabLevels()->currentIndex(), 1);
    QCOMPARE(rig.TabsEnabled(), QList<bool>({true, true, false, false, false}));
    QVERIFY(rig.Click(1, "2"));
    // Choosing the operation moves to the assembly tab. Nothing is sent to the key yet.
    QVERIFY(rig.Click(2, "A000000001"));
    QCOMPARE(rig.iPage->tabLevels()->currentIndex(), 3);
    QVERIFY(rig.iSentPages.isEmpty());

    QVERIFY(rig.Click(3, "3"));
    // The assembly unit completes the record: the key is told, the record listed alone.
    QCOMPARE(rig.iSentPages, QStringList{listed});
    QCOMPARE(rig.iPage->tabLevels()->currentIndex(), 4);
    QVERIFY(rig.iPage->tabLevels()->isTabEnabled(4));
    QCOMPARE(rig.iPage->levelsStack()->currentIndex(), int(cResultsPage::RESULTS_PAGE));
    QVERIFY(rig.iSelect->isHidden());
    QVERIFY(!rig.iSaveReport->isHidden());

    const cResultsModel& model = *rig.iPage->resultsModel();
    QCOMPARE(model.rowCount(), 3);     // four bolts, three measured
    const int result = model.ColumnOf(cResultsModel::ColumnResult);
    const int moment = model.ColumnOf(cResultsModel::ColumnControlResult);
    QCOMPARE(model.index(0, result).data().toString(), QString("OK"));
    QCOMPARE(model.index(1, result).data().toString(), QString("NG"));
    // The third moment, 12.5, is shown with two decimals and a point by default.
    QCOMPARE(model.index(2, moment).data().toString(), QString("12.50"));
    // The operator's template text is shown as the model gives it, with two trailing spaces.
    QCOMPARE(model.index(0, model.ColumnOf(cResultsModel::ColumnOperator)).data().toString(), QString("Ivan  "));
    QCOMPARE(rig.iPage->summaryValue("lblSummaryName")->text(), listed);
    QCOMPARE(rig.iPage->summaryValue("lblSummaryMeasured")->text(), QString("3"));
    QCOMPARE(rig.iPage->summaryValue("lblSummaryBolts")->text(), QString("4"));

    // Going back to a level tab hides the results and closes the tabs after it.
    rig.iPage->tabLevels()->setCurrentIndex(1);
    // The level stack is back on show, on the level whose tab was chosen.
    QCOMPARE(rig.iPage->levelsStack()->currentIndex(), int(cResultsPage::LEVELS_PAGE));
    QCOMPARE(rig.iLevels->levelOnShow(), 1);
    QCOMPARE(rig.TabsEnabled(), QList<bool>({true, true, false, false, false}));
    QVERIFY(!rig.iSelect->isHidden());
    QVERIFY(rig.iSaveReport->isHidden());
}

// A level the key does not use is passed by its placeholder value.
void tst_results_page::unusedLevelIsPassed()
{
    // Level 2 is not used by the key.
    Rig rig(Levels(true, true, false, true));
    QVERIFY(rig.iReady);
    // The operation number is the placeholder value, so the unused level finds this record.
    const QString name = rig.AddRecord(Header(1, 2, "0000000000", 3, 1), {{15, 0}});
    rig.iLevels->showLevel(0);
    // No click at level 2 follows: after the wheel, the walk goes straight to the assembly tab
    // with the placeholder selected.
    QVERIFY(rig.Click(0, "1"));
    QVERIFY(rig.Click(1, "2"));
    QCOMPARE(rig.iPage->tabLevels()->currentIndex(), 3);
    QCOMPARE(rig.iLevels->selection(2), QString("0000000000"));
    // The placeholder's tab stays closed; a level passed so also opens the results tab.
    QCOMPARE(rig.TabsEnabled(), QList<bool>({true, true, false, true, true}));
    // The assembly unit completes the record, so the key is told and the single row listed.
    QVERIFY(rig.Click(3, "3"));
    QCOMPARE(rig.iSentPages, QStringList{name});
    QCOMPARE(rig.iPage->resultsModel()->rowCount(), 1);
}

// A choice through the levels that names no record the page can list empties the table
// and the summary and says so: the rows of the record listed before never pass for the
// chosen one's, and "Save Report" has nothing to save.
void tst_results_page::choiceWithoutRecordListsNothing_data()
{
    QTest::addColumn<bool>("unreadable");
    // The key does not use the assembly level, yet the record names an assembly unit.
    QTest::newRow("no record of that choice") << false;
    // The record exists but its file in the mirror cannot be read.
    QTest::newRow("record file unreadable") << true;
}

void tst_results_page::choiceWithoutRecordListsNothing()
{
    QFETCH(bool, unreadable);
    // Without "unreadable", the Joint level is inactive and the walk ends at level 2. With it, all
    // four levels are active and the walk needs an assembly click.
    Rig rig(Levels(true, true, true, unreadable));
    QVERIFY(rig.iReady);
    // Assembly 0 matches the placeholder of an inactive Joint level, so this record is always
    // reachable.
    const QString shown = rig.AddRecord(Header(1, 2, "A000000001", 0, 2), {{15, 0}, {16, 0}});
    // Assembly 3 cannot be named when Joint is inactive. With Joint active it is reachable, but
    // its file is spoiled below.
    const QString other = rig.AddRecord(Header(1, 2, "A000000002", 3, 1), {{17, 0}});
    if (unreadable) {
        // The file is overwritten after AddRecord, so the selector still offers the record while
        // the page cannot read it.
        QFile file(cRecordFile::MirrorPath(other));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a record");
    }
    rig.iLevels->showLevel(0);
    QVERIFY(rig.Click(0, "1"));
    QVERIFY(rig.Click(1, "2"));
    QVERIFY(rig.Click(2, "A000000001"));
    // With Joint active, the first record is completed by its own assembly value 0.
    if (unreadable)
        QVERIFY(rig.Click(3, "0"));
    QCOMPARE(rig.iPage->tabLevels()->currentIndex(), 4);
    QCOMPARE(rig.iPage->resultsModel()->rowCount(), 2);
    QCOMPARE(rig.iPage->summaryValue("lblSummaryName")->text(), shown);
    QVERIFY(rig.iPage->noRecordNotice()->isHidden());
    // "Save Report" is enabled while a record's results are on show.
    QVERIFY(rig.iSaveReport->isEnabled());

    rig.iPage->tabLevels()->setCurrentIndex(2);
    // Going back to a level tab takes that away.
    QVERIFY(!rig.iSaveReport->isEnabled());
    QVERIFY(rig.Click(2, "A000000002"));
    if (unreadable)
        QVERIFY(rig.Click(3, "3"));
    QCOMPARE(rig.iPage->tabLevels()->currentIndex(), 4);
    QCOMPARE(rig.iPage->levelsStack()->currentIndex(), int(cResultsPage::RESULTS_PAGE));
    QCOMPARE(rig.iPage->resultsModel()->rowCount(), 0);
    QVERIFY(!rig.iPage->noRecordNotice()->isHidden());
    QCOMPARE(rig.iPage->noRecordNotice()->text(), QString("No record for this choice"));
    for (const char* value : {"lblSummaryName", "lblSummaryMeasured", "lblSummaryOperation", "lblSummaryOperator"})
        QVERIFY2(rig.iPage->summaryValue(value)->text().isEmpty(), value);
    QVERIFY(!rig.iSaveReport->isEnabled());
    // The record report's table is emptied too, so neither report can carry the previous record's
    // rows.
    QCOMPARE(rig.iPage->reportTable()->rowCount(), 0);

    // The next record found is listed again, and the notice goes.
    rig.iPage->tabLevels()->setCurrentIndex(2);
    QVERIFY(rig.Click(2, "A000000001"));
    if (unreadable)
        QVERIFY(rig.Click(3, "0"));
    // The readable record lists its two rows again.
    QCOMPARE(rig.iPage->resultsModel()->rowCount(), 2);
    QVERIFY(rig.iPage->noRecordNotice()->isHidden());
}

void tst_results_page::selectRecordsForAReport()
{
    Rig rig;
    QVERIFY(rig.iReady);
    // Two records under operator 1 and wheel 2, plus one under operator 2 that this walk never
    // reaches.
    rig.AddRecord(Header(1, 2, "A000000001", 3, 2), {{15, 0}, {16, 0}});
    const QString second = rig.AddRecord(Header(1, 2, "A000000002", 3, 3), {{17, 0}, {18, 0}, {19, 0}});
    rig.AddRecord(Header(2, 2, "B000000001", 4, 1), {{14, 0}});
    rig.iLevels->showLevel(0);
    QVERIFY(rig.Click(0, "1"));
    QVERIFY(rig.Click(1, "2"));
    // After the wheel, the operation tab is current.
    QCOMPARE(rig.iPage->tabLevels()->currentIndex(), 2);

    // In selecting, the button turns red and reads "Cancel". Only the current level's tab stays
    // open, the report name cannot be edited, and level 2's buttons become checkable.
    rig.iSelect->click();
    QVERIFY(rig.iSelect->isChecked());
    QCOMPARE(rig.iSelect->text(), QString("Cancel"));
    QCOMPARE(rig.iSelect->toolTip(), QString("Cancel to make report"));
    QCOMPARE(rig.iSelect->styleSheet(), QString("background-color: rgb(255, 100, 100);"));
    QVERIFY(!rig.iPage->reportNameField()->isEnabled());
    QCOMPARE(rig.TabsEnabled(), QList<bool>({false, false, true, false, false}));
    QVERIFY(rig.iLevels->isSelectionMode(2));

    // Checking records opens the results tab; the results list them with one blank row
    // between the two records.
    QVERIFY(rig.Click(2, "A000000001"));
    // The first checked record already opens the results tab.
    QVERIFY(rig.iPage->tabLevels()->isTabEnabled(4));
    QVERIFY(rig.Click(2, "A000000002"));
    // Checking records does not tell the key of any page.
    QVERIFY(rig.iSentPages.isEmpty());
    rig.iPage->tabLevels()->setCurrentIndex(4);
    const cResultsModel& model = *rig.iPage->resultsModel();
    // Two rows of the first record, one blank separator, then three rows of the second.
    QCOMPARE(model.rowCount(), 2 + 1 + 3);
    QVERIFY(model.IsSeparator(2));
    QCOMPARE(model.index(0, model.ColumnOf(cResultsModel::ColumnOperationNumber)).data().toString(), QString("A000000001"));
    // Row 5 is the last of the second record's three rows.
    QCOMPARE(model.index(5, model.ColumnOf(cResultsModel::ColumnOperationNumber)).data().toString(), QString("A000000002"));
    // The summary names the record checked last.
    QCOMPARE(rig.iPage->Summary().iName, second);

    // Unchecking ends selecting: the earlier active tabs open again, the results tab closes.
    rig.iSelect->click();
    QCOMPARE(rig.iSelect->text(), QString("Select"));
    QCOMPARE(rig.iSelect->toolTip(), QString("Select elements for make report"));
    QCOMPARE(rig.iSelect->styleSheet(), QString("background-color: rgb(100, 255, 100);"));
    QVERIFY(rig.iPage->reportNameField()->isEnabled());
    // Leaving selecting opens all four level tabs and closes the results tab.
    QCOMPARE(rig.TabsEnabled(), QList<bool>({true, true, true, true, false}));
    QVERIFY(!rig.iLevels->isSelectionMode(2));
    // Level 2's buttons are plain again, not checkable.
    QVERIFY(!rig.iLevels->button(2, 0)->isCheckable());
}

void tst_results_page::saveReportWritesTheTable()
{
    Rig rig;
    QVERIFY(rig.iReady);
    QJsonObject settings = rig.iSettings.value("Settings").toObject();
    // A decimal comma in the settings. ApplySettings makes the page read it, so 15 is written
    // "15,00".
    settings.insert("DigitsPoint", ",");
    rig.iSettings.insert("Settings", settings);
    rig.iPage->ApplySettings();
    rig.AddRecord(Header(1, 2, "A000000001", 3, 2), {{15, 0}, {25, 0}});
    rig.AddRecord(Header(1, 2, "A000000002", 3, 1), {{12.5f, 0}});
    rig.iLevels->showLevel(0);
    QVERIFY(rig.Click(0, "1"));
    QVERIFY(rig.Click(1, "2"));
    // Both records are checked in selecting, giving 2 + 1 separator + 1 = 4 rows.
    rig.iSelect->click();
    QVERIFY(rig.Click(2, "A000000001"));
    QVERIFY(rig.Click(2, "A000000002"));
    rig.iPage->tabLevels()->setCurrentIndex(4);
    const cResultsModel& model = *rig.iPage->resultsModel();
    QCOMPARE(model.rowCount(), 4);
    // The controller's name appears in the signature line of the CSV.
    rig.iPage->controllerField()->setText("Smith");

    // The user types a name that ends in .csv: ".csv" is appended all the same.
    rig.iAnswer = cAppDirectory::File("reports/x.csv");
    rig.iPage->iBtnSaveReport_Click();
    QCOMPARE(rig.iAskedSave.value(0), QString("Save Report of Measures"));
    // The proposed name lies in the reports folder and starts with "report(".
    QVERIFY2(rig.iAskedSave.value(1).startsWith(cAppDirectory::File("reports/report(")), qPrintable(rig.iAskedSave.value(1)));
    QCOMPARE(rig.iAskedSave.value(2), QString("Key Moment Report (*);;All Files (*)"));
    // The name as typed is not written; only the one with ".csv" added is.
    QVERIFY(!QFile::exists(rig.iAnswer));
    const QStringList lines = ReadText(rig.iAnswer + ".csv").split('\n');
    // Eleven parts after splitting: "sep=;" and the header, four rows, two empty lines, two
    // signature lines, and the empty string after the final newline.
    QCOMPARE(lines.size(), 2 + 4 + 2 + 2 + 1);
    QCOMPARE(lines.at(0), QString("sep=;"));
    QCOMPARE(lines.at(1), model.HeaderLabels().join("; "));
    for (int row = 0; row < model.rowCount(); ++row)
        QCOMPARE(lines.at(2 + row), RowCells(model, row).join("; "));
    QVERIFY2(lines.at(2).contains("; 15,00; "), qPrintable(lines.at(2)));
    // Row 2 is the separator: every cell a single space, joined by "; ".
    QCOMPARE(lines.at(4), " " + QString(";  ").repeated(model.columnCount() - 1));
    QCOMPARE(lines.at(6), QString());
    QCOMPARE(lines.at(7), QString());
    QCOMPARE(lines.at(8), QString("Operator: ; _____________; /Smith/"));
    QCOMPARE(lines.at(9), QString("; (sign); (name)"));
    // The "sep=;" line is also logged.
    QVERIFY(gLog.contains("sep=;"));

    // The notice names the file written and closes by itself.
    QMessageBox* notice = rig.iPage->Actions()->savedNotice();
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    // The notice keeps its own title and text, in Russian, distinct from the message popup.
    QCOMPARE(notice->windowTitle(), QString("Внимание!"));
    QCOMPARE(notice->text(), "<h3>Отчёт сохранён в файл: " + rig.iAnswer + ".csv</h3>");
    // The copy into a workbook is off in the shipped settings.
    QVERIFY(!QFile::exists(rig.iAnswer + ".xlsx"));
    // The message popup stays closed when all went well.
    QVERIFY(!rig.iHost->message()->isVisible());
}

void tst_results_page::saveReportCancelledOrUnwritable()
{
    Rig rig;
    QVERIFY(rig.iReady);
    const QString reports = cAppDirectory::File("reports");
    // Cancelled: nothing written, no notice.
    rig.iAnswer.clear();
    // A cancelled dialog returns an empty path, after the dialog was asked.
    QVERIFY(rig.iPage->Actions()->SaveReport().isEmpty());
    QVERIFY(!rig.iAskedSave.isEmpty());
    // The reports folder holds no files.
    QCOMPARE(QDir(reports).entryList(QDir::Files), QStringList());
    QVERIFY(!rig.iPage->Actions()->savedNotice());

    // A folder that does not exist: nothing written, no notice saying it was saved.
    rig.iAnswer = cAppDirectory::File("missing/folder/x");
    // The write fails, so the path returned is empty and no notice appears.
    QVERIFY(rig.iPage->Actions()->SaveReport().isEmpty());
    QVERIFY(!QFile::exists(rig.iAnswer + ".csv"));
    QVERIFY(!rig.iPage->Actions()->savedNotice());
}

void tst_results_page::saveReportWithWorkbookCopy()
{
    Rig rig;
    QVERIFY(rig.iReady);
    rig.AddRecord(Header(1, 2, "A000000001", 3, 2), {{15, 0}, {16, 0}});
    rig.iLevels->showLevel(0);
    QVERIFY(rig.Click(0, "1"));
    QVERIFY(rig.Click(1, "2"));
    QVERIFY(rig.Click(2, "A000000001"));
    // A walk to the one record, so its two rows are on show.
    QVERIFY(rig.Click(3, "3"));
    const cResultsModel& model = *rig.iPage->resultsModel();
    QCOMPARE(model.rowCount(), 2);

    QJsonObject settings = rig.iSettings.value("Settings").toObject();
    QJsonObject excel = settings.value("Excel").toObject();
    // Excel is turned on in the rig's settings only. The page reads it when saving, without
    // ApplySettings.
    excel.insert("Enable", true);
    settings.insert("Excel", excel);
    rig.iSettings.insert("Settings", settings);
    rig.iAnswer = cAppDirectory::File("reports/copied");
    // SaveReport returns the CSV's path; the workbook is written beside it.
    QCOMPARE(rig.iPage->Actions()->SaveReport(), rig.iAnswer + ".csv");
    QVERIFY(QFile::exists(rig.iAnswer + ".csv"));
    QVERIFY(QFile::exists(rig.iAnswer + ".xlsx"));
    QVERIFY(!rig.iHost->message()->isVisible());

    // The shipped columns: date and time into column 2, the bolt number (a number) into
    // column 7, the sheet's first column numbering the rows from RowStart 4.
    const QString python = OpenpyxlReader::Python();
    // The workbook is read by Python's openpyxl. Without it, the file checks above stand and the
    // cell checks are skipped.
    if (python.isEmpty())
        QSKIP("python3 with openpyxl is not installed");
    QString error;
    const QJsonObject read = OpenpyxlReader::Read(python, rig.iAnswer + ".xlsx", "#1", {"A4", "B4", "G4", "A5", "G5", "A6"}, error);
    QVERIFY2(!read.isEmpty(), qPrintable(error));
    const QJsonObject cells = read.value("cells").toObject();
    // Column B of the first data row joins the model's first two columns, date then time, with one
    // space.
    const QString dateTime = model.index(0, 0).data().toString() + " " + model.index(0, 1).data().toString();
    QCOMPARE(cells.value("B4").toObject().value("value").toString(), dateTime);
    QCOMPARE(cells.value("A4").toObject().value("type").toString(), QString("number"));
    // Row numbers and bolt numbers are written as numbers, 1 and 2 for the two rows.
    QCOMPARE(cells.value("A4").toObject().value("value").toDouble(), 1.0);
    QCOMPARE(cells.value("G4").toObject().value("type").toString(), QString("number"));
    QCOMPARE(cells.value("G4").toObject().value("value").toDouble(), 1.0);
    QCOMPARE(cells.value("A5").toObject().value("value").toDouble(), 2.0);
    QCOMPARE(cells.value("G5").toObject().value("value").toDouble(), 2.0);
    // A third data row would start at A6. It is empty because only two rows were listed.
    QCOMPARE(cells.value("A6").toObject().value("type").toString(), QString("none"));

    // A template that is not there: the CSV stands, the user is told about the workbook.
    excel.insert("ReportTemplateName", "none.xlsx");
    settings.insert("Excel", excel);
    rig.iSettings.insert("Settings", settings);
    rig.iAnswer = cAppDirectory::File("reports/without");
    // The CSV is still written and its path returned when the workbook's template is missing.
    QCOMPARE(rig.iPage->Actions()->SaveReport(), rig.iAnswer + ".csv");
    QVERIFY(QFile::exists(rig.iAnswer + ".csv"));
    QVERIFY(!QFile::exists(rig.iAnswer + ".xlsx"));
    // The message names the missing template, and the saved notice shows as well.
    QVERIFY(rig.iHost->message()->isVisible());
    QVERIFY2(rig.Message().contains("none.xlsx"), qPrintable(rig.Message()));
    QVERIFY(rig.iPage->Actions()->savedNotice()->isVisible());
}

void tst_results_page::recordReportFromThePage()
{
    Rig rig;
    QVERIFY(rig.iReady);
    // The unit set here is what the report's unit cell shows ("kgsm" below).
    rig.iPage->SetUnits(1);
    // The report is of the record listed beside the memory panel.
    rig.AddRecord(Header(1, 2, "A000000001", 3, 4), {{15, 0}, {25, 0}, {-12.5f, 0}});
    // A record not on the walk. Its moment of 99 must appear nowhere in the report.
    rig.AddRecord(Header(2, 2, "B000000001", 4, 1), {{99, 0}});
    rig.iLevels->showLevel(0);
    // The four clicks of the walk, level by level.
    for (const auto& [level, value] : {std::pair(0, "1"), std::pair(1, "2"), std::pair(2, "A000000001"), std::pair(3, "3")})
        QVERIFY(rig.Click(level, value));
    // Three rows, one per measured bolt.
    QCOMPARE(rig.iPage->reportTable()->rowCount(), 3);
    rig.iPage->reportNameField()->setText("Line 4");
    rig.iPage->controllerField()->setText("Smith");

    rig.iPage->reportButton()->click();
    const QString folder = cAppDirectory::File("reports");
    // Exactly one workbook is made in the reports folder.
    const QStringList made = QDir(folder).entryList({"*.xlsx"}, QDir::Files);
    QCOMPARE(made.size(), 1);
    // The file name is the report's name followed by the date and time in brackets.
    QVERIFY2(QRegularExpression("^Line 4\\(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\)\\.xlsx$").match(made.first()).hasMatch(),
             qPrintable(made.first()));
    const QString path = folder + "/" + made.first();
    QCOMPARE(rig.iPage->Actions()->LastReportPath(), path);
    QCOMPARE(rig.iPage->Actions()->LastReportFileName(), made.first());

    // The question, with its own two buttons; "Open" opens the report just made.
    PopupQ* question = rig.iPage->Actions()->question();
    QVERIFY(question && question->isVisible());
    QCOMPARE(question->label()->text(), "Attention!\nReport was saved with filename: " + path);
    QCOMPARE(question->yesButton()->text(), QString("Open"));
    QCOMPARE(question->noButton()->text(), QString("Cancel"));
    QVERIFY(rig.iOpened.isEmpty());
    question->yesButton()->click();
    // "Open" opens the new report's file once and closes the question.
    QCOMPARE(rig.iOpened, QList<QUrl>{QUrl::fromLocalFile(path)});
    QVERIFY(!question->isVisible());
    // The window's own question keeps its buttons.
    QCOMPARE(rig.iHost->question()->yesButton()->text(), QString("OK"));

    // Opening the last report again.
    rig.iPage->openReportButton()->click();
    // The open-report button opens the same file again.
    QCOMPARE(rig.iOpened.size(), 2);
    QCOMPARE(rig.iOpened.last(), QUrl::fromLocalFile(path));
    // The wait notice goes to the log, not to the message popup.
    QVERIFY(gLog.contains("Opening of report. Please wait..."));
    QVERIFY(!rig.iHost->message()->isVisible());
    // A desktop that starts no program for it: the user is told where the report is.
    rig.iPage->Actions()->SetOpenUrlFunction([](const QUrl&) { return false; });
    rig.iPage->openReportButton()->click();
    // When opening fails, the message tells where the report was written.
    QVERIFY(rig.iHost->message()->isVisible());
    QVERIFY2(rig.Message().contains(path), qPrintable(rig.Message()));

    // What the page added to the record page's input, read by an independent reader.
    const QString python = OpenpyxlReader::Python();
    if (python.isEmpty())
        QSKIP("python3 with openpyxl is not installed");
    QString error;
    // Cells of the "report" sheet: header texts, label cells, the measured rows from row 25, the
    // row after them and the controller's cell.
    const QJsonObject read = OpenpyxlReader::Read(
        python, path, "report", {"C2", "A4", "D4", "D8", "A10", "E12", "D20", "A25", "B25", "C25", "B26", "C26", "B27", "A28", "D92"}, error);
    QVERIFY2(!read.isEmpty(), qPrintable(error));
    const QJsonObject cells = read.value("cells").toObject();
    auto text = [&cells](const char* aRef) { return cells.value(aRef).toObject().value("value").toString(); };
    // A cell that is not a number reads as -1, so a text cell cannot pass a numeric comparison.
    auto number = [&cells](const char* aRef) {
        const QJsonObject cell = cells.value(aRef).toObject();
        return cell.value("type").toString() == "number" ? cell.value("value").toDouble() : -1.0;
    };
    QCOMPARE(text("C2"), QString("Line 4"));
    // Level labels are the levels' names with a colon: level 0 at A4, level 3 at A10.
    QCOMPARE(text("A4"), QString("Shop L0:"));
    QCOMPARE(text("D4").trimmed(), QString("Ivan"));
    QCOMPARE(text("D8"), QString("A000000001"));
    QCOMPARE(text("A10"), QString("Joint L3:"));
    QCOMPARE(text("E12"), QString("kgsm"));
    // Three, the count of the measured bolts listed.
    QCOMPARE(number("D20"), 3.0);
    QCOMPARE(number("A25"), 1.0);
    QCOMPARE(number("B25"), 15.0);
    // Each measured row gives its number, moment and state: 15 is within the limits.
    QCOMPARE(text("C25"), QString("normal"));
    QCOMPARE(number("B26"), 25.0);
    // 25 lies above the limit of 20.
    QCOMPARE(text("C26"), QString("deffect"));
    // The stored moment of -12.5 reads 12.5 in the cell.
    QCOMPARE(number("B27"), 12.5);
    // Only three rows follow row 24, so row 28 is empty.
    QCOMPARE(cells.value("A28").toObject().value("type").toString(), QString("none"));
    QCOMPARE(text("D92"), QString("Smith"));
}

void tst_results_page::recordReportRefusals_data()
{
    QTest::addColumn<bool>("withRows");
    QTest::addColumn<bool>("withTemplate");
    QTest::addColumn<QString>("message");
    // Each row gives the message for one refusal: no rows listed, or the workbook template
    // removed.
    QTest::newRow("empty table") << false << true << "Empty Report can't be save!";
    QTest::newRow("template missing") << true << false << "Warning! Excel Template NOT found!";
}

void tst_results_page::recordReportRefusals()
{
    QFETCH(bool, withRows);
    QFETCH(bool, withTemplate);
    Rig rig;
    QVERIFY(rig.iReady);
    // With rows, a walk lists one measured bolt. Without, the table stays empty.
    if (withRows) {
        rig.AddRecord(Header(1, 2, "A000000001", 3, 1), {{15, 0}});
        rig.iLevels->showLevel(0);
        for (const auto& [level, value] : {std::pair(0, "1"), std::pair(1, "2"), std::pair(2, "A000000001"), std::pair(3, "3")})
            QVERIFY(rig.Click(level, value));
    }
    if (!withTemplate)
        QVERIFY(QFile::remove(cAppDirectory::SettingsFile("template_rpt.xlsx")));

    // MakeRecordReport refuses in both cases. The same text comes back in the result and in the
    // popup.
    const cRecordReport::Result result = rig.iPage->MakeRecordReport();
    QFETCH(QString, message);
    QCOMPARE(result.iMessage, message);
    QVERIFY(rig.iHost->message()->isVisible());
    QCOMPARE(rig.Message(), message);
    QVERIFY(!rig.iPage->Actions()->question() || !rig.iPage->Actions()->question()->isVisible());
    // The reports folder holds no files after a refusal.
    QCOMPARE(QDir(cAppDirectory::File("reports")).entryList(QDir::Files), QStringList());
    // Nothing was made, so there is nothing new to open.
    QVERIFY(rig.iPage->Actions()->LastReportFileName().isEmpty());
    // No report has been made in this rig, so there is no last path to open.
    QVERIFY(!rig.iPage->Actions()->OpenLastReportPath());
    QVERIFY(rig.iOpened.isEmpty());
}

void tst_results_page::longListingEndsOnItsLastRow()
{
    Rig rig;
    QVERIFY(rig.iReady);
    QVector<Bolt> bolts;
    // Three hundred bolts, with moments cycling from 10 to 19.
    for (int i = 0; i < 300; ++i)
        bolts.append({float(10 + i % 10), 0});
    const QString name = rig.AddRecord(Header(1, 2, "A000000001", 3, bolts.size()), bolts);
    // Shown and exposed so the view has a real viewport height to scroll against.
    rig.iWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.iWindow.get()));
    QVERIFY(rig.iPage->ListRecord(name, true));
    // The results page is put on show directly, without a walk.
    rig.iPage->levelsStack()->setCurrentIndex(cResultsPage::RESULTS_PAGE);
    QTableView* view = rig.iPage->resultsView();
    // Lets the pending layout and scroll take effect before the scroll bar is read.
    QCoreApplication::processEvents();
    QCOMPARE(view->model()->rowCount(), 300);
    QVERIFY(view->verticalScrollBar()->maximum() > 0);
    // The listing ends scrolled to its bottom, so the bottom row of the viewport is the last one,
    // index 299.
    QCOMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    QCOMPARE(view->rowAt(view->viewport()->height() - 2), 299);

    // A record the level selector does not know lists nothing.
    QVERIFY(!rig.iPage->ListRecord("0000UNKNOWN00", true));
    // The unknown name leaves the previous listing in the table.
    QCOMPARE(view->model()->rowCount(), 300);
}

void tst_results_page::aRecordFetchedAgainIsListedAgain()
{
    Rig rig;
    QVERIFY(rig.iReady);
    // The header is kept so the record's file can be written again under the same name.
    const RecordHeader header = Header(1, 2, "A000000001", 3, 4);
    const QString listed = rig.AddRecord(header, {{15, 0}});
    const QString other = rig.AddRecord(Header(1, 2, "A000000002", 3, 4), {{15, 0}});
    rig.iLevels->showLevel(0);
    QVERIFY(rig.Click(0, "1") && rig.Click(1, "2") && rig.Click(2, "A000000001") && rig.Click(3, "3"));
    const cResultsModel& model = *rig.iPage->resultsModel();
    QCOMPARE(model.rowCount(), 1);

    // The key measured two more bolts; the record's file came again.
    QCOMPARE(rig.AddRecord(header, {{15, 0}, {16, 0}, {25, 0}}), listed);
    rig.iPage->RecordFileArrived(other);
    QCOMPARE(model.rowCount(), 1);            // another record: nothing to do
    // The record on show is read again and relisted with its three rows.
    rig.iPage->RecordFileArrived(listed);
    QCOMPARE(model.rowCount(), 3);
    // The summary follows the new measured count.
    QCOMPARE(rig.iPage->summaryValue("lblSummaryMeasured")->text(), QString("3"));

    // With a level tab on show, the table is left alone.
    rig.iPage->tabLevels()->setCurrentIndex(1);
    QCOMPARE(rig.AddRecord(header, {{15, 0}}), listed);
    rig.iPage->RecordFileArrived(listed);
    // With a level tab on show, the rewritten file's single bolt is not listed. The table keeps
    // its three rows.
    QCOMPARE(model.rowCount(), 3);
}

void tst_results_page::lastLevelWithoutARecordKeepsTheButtons()
{
    // The key does not use its last level: the walk passes it with the placeholder,
    // which names no record here. Nothing is listed, and the buttons stay as they were.
    Rig rig(Levels(true, true, true, false));
    QVERIFY(rig.iReady);
    rig.AddRecord(Header(1, 2, "A000000001", 3, 4), {{15, 0}});
    rig.iLevels->showLevel(0);
    rig.iSelect->show();
    rig.iSaveReport->hide();
    QVERIFY(rig.Click(0, "1") && rig.Click(1, "2") && rig.Click(2, "A000000001"));
    // With Joint inactive, the walk goes to the results tab after level 2. The record's assembly 3
    // does not match the placeholder, so nothing is sent to the key.
    QCOMPARE(rig.iPage->tabLevels()->currentIndex(), 4);
    QVERIFY(rig.iSentPages.isEmpty());
    QCOMPARE(rig.iPage->resultsModel()->rowCount(), 0);
    // The buttons keep the states the test set; the page changed neither.
    QVERIFY(!rig.iSelect->isHidden());
    QVERIFY(rig.iSaveReport->isHidden());
}

void tst_results_page::clearOneRecordsMeasurements()
{
    Rig rig;
    QVERIFY(rig.iReady);
    const QString listed = rig.AddRecord(Header(1, 2, "A000000001", 3, 4), {{15, 0}});
    // Shown so that the clean buttons' visibility can be checked.
    rig.iWindow->show();
    rig.iLevels->showLevel(0);
    QVERIFY(rig.Click(0, "1") && rig.Click(1, "2") && rig.Click(2, "A000000001") && rig.Click(3, "3"));

    // The memory panel's button clears the record on show, once the user agrees.
    QPushButton* clean = rig.iPage->memoryCleanButton();
    QVERIFY(clean->isVisible());
    QTest::mouseClick(clean, Qt::LeftButton);
    PopupQ* question = rig.iHost->question();
    QVERIFY(question->isVisible());
    // The question names the record to clear.
    QVERIFY2(question->label()->text().contains(listed), qPrintable(question->label()->text()));
    QVERIFY(rig.iCleared.isEmpty());
    // "No" clears nothing.
    QTest::mouseClick(question->noButton(), Qt::LeftButton);
    QVERIFY(rig.iCleared.isEmpty());
    QTest::mouseClick(clean, Qt::LeftButton);
    // "Yes" clears the record on show, once.
    QTest::mouseClick(question->yesButton(), Qt::LeftButton);
    QCOMPARE(rig.iCleared, QStringList{listed});

    // On the level side the record the selector has selected; a failure is told.
    rig.iPage->tabLevels()->setCurrentIndex(3);
    // The memory panel's button is hidden while a level tab is on show.
    QVERIFY(!rig.iPage->memoryCleanButton()->isVisible());
    QPushButton* levelClean = rig.iPage->levelCleanButton();
    // On the level side, the clean button is shown within the level tools and enabled for the
    // record the selector has selected.
    QVERIFY(levelClean->isVisibleTo(rig.iPage->levelTools()) && levelClean->isEnabled());
    // The next clear reports a stop at this record.
    rig.iClearResult.iStoppedAt = listed;
    levelClean->click();
    QTest::mouseClick(question->yesButton(), Qt::LeftButton);
    QCOMPARE(rig.iCleared, QStringList({listed, listed}));
    QVERIFY(rig.iHost->message()->isVisible());
    // The failure message names the record.
    QCOMPARE(rig.Message(), QString("Warning! Record %1 could not be read or written.").arg(listed));
}

void tst_results_page::scrollButtonsOfTheLevelOnShow()
{
    Rig rig;
    QVERIFY(rig.iReady);
    // Twelve operation numbers: four columns of buttons, wider than the level's area.
    for (int i = 0; i < 12; ++i)
        rig.AddRecord(Header(1, 2, QString("A%1").arg(i, 9, 10, QChar('0')), 3, 1), {{15, 0}});
    rig.iWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.iWindow.get()));
    rig.iLevels->showLevel(0);
    QVERIFY(rig.Click(0, "1") && rig.Click(1, "2"));
    // After the wheel, level 2 is on show.
    QCOMPARE(rig.iLevels->levelOnShow(), 2);
    QWidget* tools = rig.iPage->levelTools();
    // Two scroll buttons per level, at 2 × level and 2 × level + 1. Only the pair for level 2
    // (buttons 4 and 5) is shown.
    for (int i = 0; i < 2 * cRecord::LevelCount; ++i)
        QCOMPARE(rig.iPage->scrollButton(i)->isVisibleTo(tools), i / 2 == 2);
    QScrollBar* bar = rig.iLevels->scrollArea(2)->horizontalScrollBar();
    QCoreApplication::processEvents();
    // More than two steps of room, so two forward clicks are not cut short at the end.
    QVERIFY(bar->maximum() > 2 * cRecord::ScrollStep);
    QCOMPARE(bar->value(), 0);
    // Button 5 moves forward one step per click. After two clicks the value is two steps, and
    // button 4 moves back one.
    rig.iPage->scrollButton(5)->click();
    rig.iPage->scrollButton(5)->click();
    QCOMPARE(bar->value(), 2 * cRecord::ScrollStep);
    rig.iPage->scrollButton(4)->click();
    QCOMPARE(bar->value(), cRecord::ScrollStep);
    // The results tab has no level to scroll.
    QVERIFY(rig.Click(2, "A000000003") && rig.Click(3, "3"));
    // With the results on show, every scroll button is hidden.
    for (int i = 0; i < 2 * cRecord::LevelCount; ++i)
        QVERIFY(!rig.iPage->scrollButton(i)->isVisibleTo(tools));
}

void tst_results_page::noticeClosesItself()
{
    // A QPointer, so the box's deletion when it closes itself is seen as null. The notice is meant
    // to close after 50 ms.
    QPointer<QMessageBox> box = cTimedMessage::Show("Title", "Saved", 50);
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->windowTitle(), QString("Title"));
    QCOMPARE(box->text(), QString("<h3>Saved</h3>"));
    QVERIFY(box->styleSheet().startsWith(
        "QDialog {font-size: 20pt; text-align: center; background-color: rgb(169, 169, 169);"));
    // Not modal, so it does not block the window while it waits to close.
    QVERIFY(!box->isModal());
    // Waits until the box has closed and been deleted.
    QTRY_VERIFY(box.isNull());
}

QTEST_MAIN(tst_results_page)
#include "tst_results_page.moc"
