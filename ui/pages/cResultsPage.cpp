/*
 * Builds the results page: a tab bar over a two-sided stack. One side holds the main screen's
 * level selector; the other holds the results table and a memory panel that summarises the last
 * record listed. Every level change, tab change, selection toggle and visibility change is handed
 * to the walk (iWalk), which answers with a Step. Apply carries that Step out on the level widget,
 * the table and the buttons, and ShowTabs then brings the tab bar, the stack and the buttons in
 * line with the walk. ListRecord reads a record's file from the PC mirror into the results model,
 * the report table and the summary, and keeps the names on show in iListed so that
 * RecordFileArrived can list them again. Report exports are handed to the owned cReportActions;
 * clearing measurements is first confirmed in a popup and then passed to the service.
 */
#include "ui/pages/cResultsPage.h"

#include "records/cTemplates.h"
#include "records/cRecordFile.h"
#include "reports/cMeasuredValuesModel.h"
#include "reports/cNumberText.h"
#include "reports/cResultsModel.h"
#include "ui/pages/cPageStyle.h"
#include "ui/pages/cReportActions.h"
#include "ui/popups/cPopupHost.h"
#include "ui/widgets/cParameter.h"
#include "ui/widgets/cRecord.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Room for a record's name and an operator's or a wheel's whole text beside its caption.
const int MEMORY_PANEL_WIDTH = 380;
// A fixed height, used with the Fixed resize mode below, so that no row has to be measured.
const int RESULTS_ROW_HEIGHT = 26;
const int RESULTS_COLUMN_WIDTH = 110;
// The number of decimal places of the parameter values in the summary.
const int SUMMARY_DECIMALS = 2;
const char* const NO_RECORD_STYLE =
    "QLabel {font-size: 14pt; font-weight: bold; color: rgb(160, 0, 0); background-color: rgb(255, 230, 230);"
    " border-radius: 5px; padding: 6px;}";
const int SUMMARY_ROW_MARGIN = 3;   // above and below each line of the summary

// Object names of the summary's values.
const char* const SUMMARY_NAME = "lblSummaryName";
// These names are looked up with findChild in summaryValue, so each must stay unique among the
// page's descendants.
const char* const SUMMARY_MEASURED = "lblSummaryMeasured";
const char* const SUMMARY_BOLTS = "lblSummaryBolts";
const char* const SUMMARY_OPERATION = "lblSummaryOperation";
const char* const SUMMARY_ALGORITHM = "lblSummaryAlgorithm";
const char* const SUMMARY_WHEEL = "lblSummaryWheel";
const char* const SUMMARY_ASSEMBLY = "lblSummaryAssembly";
const char* const SUMMARY_OPERATOR = "lblSummaryOperator";

} // namespace

cResultsPage::cResultsPage(const Services& aServices, QWidget* aParent)
    : QWidget(aParent)
    , iServices(aServices)
{
    // Q_ASSERT only acts in debug builds, yet the level widget and the templates are dereferenced
    // everywhere without a check.
    Q_ASSERT(iServices.iLevels && iServices.iTemplates);
    setObjectName(QStringLiteral("frLevels"));

    iModel = new cResultsModel(this);
    iReportTable = new cMeasuredValuesModel(this);
    // The select and save buttons may be supplied by the window; otherwise the page makes its own.
    // Only an own save button gets its text and tooltip here.
    iBtnSelect = iServices.iSelectButton ? iServices.iSelectButton : new QPushButton(this);
    iBtnSaveReport = iServices.iSaveReportButton ? iServices.iSaveReportButton : new QPushButton(this);
    if (!iServices.iSaveReportButton) {
        iBtnSaveReport->setText(tr("Save Report"));
        iBtnSaveReport->setToolTip(tr("Save Report to file"));
    }
    // The checked state is what ApplySelectLook and the walk read as selection mode.
    // ApplySelectLook runs here before the report name field exists, which is why it checks that
    // field for null.
    iBtnSelect->setCheckable(true);
    ApplySelectLook(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    BuildTabs();
    layout->addWidget(iTabLevels);
    iStack = new QStackedWidget(this);
    iStack->setObjectName(QStringLiteral("stLevels"));
    // The order of adding sets the stack's indices: the levels side is 0 and the results side is
    // 1.
    iStack->addWidget(BuildLevelsSide());
    iStack->addWidget(BuildResultsSide());
    layout->addWidget(iStack, 1);
    // The tools widget is parented to this page but not added to its layout here; it is kept in
    // iLevelTools.
    iLevelTools = BuildLevelTools();

    // An own PDF button starts hidden and is connected here. A supplied button is left as the
    // window set it up, its click included.
    iBtnSavePdf = iServices.iSavePdfButton ? iServices.iSavePdfButton : new QPushButton(this);
    if (!iServices.iSavePdfButton) {
        iBtnSavePdf->setText(tr("Save PDF"));
        iBtnSavePdf->setToolTip(tr("Save the records of the results as a PDF report"));
        iBtnSavePdf->hide();
        connect(iBtnSavePdf, &QPushButton::clicked, this, &cResultsPage::iBtnSavePdf_Click);
    }

    cReportActions::Services actions;
    actions.iResults = iModel;
    // The lambda reads the controller field at the time a report is written. The field already
    // exists, because BuildResultsSide built the memory panel above.
    actions.iController = [this] { return iEdtController->text(); };
    actions.iSettingsJson = iServices.iSettingsJson;
    actions.iPopups = iServices.iPopups;
    actions.iWindow = iServices.iWindow;
    actions.iKeyName = iServices.iKeyName;
    // Parented to the page, so it is deleted with the page; its destructor then deletes the
    // question.
    iActions = new cReportActions(actions, this);

    connect(iServices.iLevels, &cRecord::level_changed, this, &cResultsPage::iRecordsLevel_Changed);
    connect(iServices.iLevels, &cRecord::tab_visible, this, &cResultsPage::slot_tab_visible);
    connect(iTabLevels, &QTabBar::currentChanged, this, &cResultsPage::tabLevels_Changed);
    // Every listing ends on its last row.
    connect(iModel, &QAbstractItemModel::rowsInserted, iTblResults, &QTableView::scrollToBottom);
    // Any change in the number of rows re-evaluates whether the save buttons are enabled. A reset
    // does the same through the next connection.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(iModel, signal, this, &cResultsPage::UpdateSaveReportButton);
    connect(iModel, &QAbstractItemModel::modelReset, this, &cResultsPage::UpdateSaveReportButton);

    // Runs only after the models, the table and the stack exist, because SetMenuLevels formats the
    // table, resets the selector and updates the tabs. The default cMenuLevels stand until the
    // key's levels arrive.
    ApplySettings();
    SetMenuLevels(cMenuLevels());
}

cResultsPage::~cResultsPage() = default;

void cResultsPage::BuildTabs()
{
    iTabLevels = new QTabBar(this);
    iTabLevels->setObjectName(QStringLiteral("tabLevels"));
    iTabLevels->setStyleSheet(cPageStyle::TabBar());
    iTabLevels->setExpanding(false);
    iTabLevels->setDrawBase(true);
    // Four level tabs come first and the results tab last. SetMenuLevels later replaces a level's
    // caption with the key's name for it when that name is not empty.
    const QString captions[cResultsLevels::TAB_COUNT] = {tr("Operator"), tr("Wheel"), tr("Operation number"),
                                                         tr("Assembly unit"), tr("Results")};
    for (const QString& caption : captions)
        iTabLevels->addTab(caption);
}

QWidget* cResultsPage::BuildLevelsSide()
{
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("wgtRecordLevels"));
    // cRecord is installed as this side's layout only while it has no parent. A layout already in
    // use elsewhere is left where it is.
    if (!iServices.iLevels->parent())
        side->setLayout(iServices.iLevels);
    return side;
}

QWidget* cResultsPage::BuildResultsSide()
{
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("pageResultsSide"));
    auto* layout = new QHBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tableSide = new QVBoxLayout();
    tableSide->setContentsMargins(0, 0, 0, 0);

    iLblNoRecord = new QLabel(tr("No record for this choice"), side);
    iLblNoRecord->setObjectName(QStringLiteral("lblNoRecord"));
    iLblNoRecord->setAlignment(Qt::AlignCenter);
    iLblNoRecord->setStyleSheet(NO_RECORD_STYLE);
    iLblNoRecord->hide();
    tableSide->addWidget(iLblNoRecord);

    iTblResults = new QTableView(side);
    iTblResults->setObjectName(QStringLiteral("tblResults"));
    iTblResults->setModel(iModel);
    // The listing is read-only: there is no selection and no editing.
    iTblResults->setSelectionMode(QAbstractItemView::NoSelection);
    iTblResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    iTblResults->setWordWrap(false);
    iTblResults->verticalHeader()->setVisible(false);
    // Fixed row heights: a view that measured its rows would read every row of a long
    // listing.
    iTblResults->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    iTblResults->verticalHeader()->setDefaultSectionSize(RESULTS_ROW_HEIGHT);
    iTblResults->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    iTblResults->horizontalHeader()->setDefaultSectionSize(RESULTS_COLUMN_WIDTH);
    iTblResults->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    cPageStyle::SetFingerScrollable(iTblResults);
    tableSide->addWidget(iTblResults, 1);
    layout->addLayout(tableSide, 1);
    layout->addWidget(BuildMemoryPanel());
    return side;
}

QWidget* cResultsPage::BuildMemoryPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("frMemory"));
    panel->setStyleSheet(cPageStyle::Frame(cPageStyle::FRAME_GREY_230));
    panel->setFixedWidth(MEMORY_PANEL_WIDTH);
    auto* layout = new QVBoxLayout(panel);

    // The summary scrolls inside the panel, so that a long one never makes the page taller
    // than the window.
    auto* summaryArea = new QScrollArea(panel);
    summaryArea->setObjectName(QStringLiteral("saSummary"));
    summaryArea->setWidgetResizable(true);
    summaryArea->setFrameShape(QFrame::NoFrame);
    summaryArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Transparent backgrounds let the panel's grey frame show through the scroll area and its
    // viewport.
    summaryArea->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget {background: transparent;}"));
    auto* summary = new QWidget(summaryArea);
    summary->setObjectName(QStringLiteral("wgtSummary"));
    iSummaryLayout = new QFormLayout(summary);
    iSummaryLayout->setContentsMargins(0, 0, 0, 0);
    // Each call adds one row: a caption string and a word-wrapped value label whose object name
    // summaryValue can find.
    auto addRow = [this, summary](const QString& aCaption, const char* aObjectName) {
        auto* value = new QLabel(summary);
        value->setObjectName(QLatin1String(aObjectName));
        value->setWordWrap(true);
        iSummaryLayout->addRow(aCaption, value);
    };
    addRow(tr("Record"), SUMMARY_NAME);
    addRow(tr("Measured"), SUMMARY_MEASURED);
    addRow(tr("Bolts"), SUMMARY_BOLTS);
    addRow(tr("Operation number"), SUMMARY_OPERATION);
    addRow(tr("Algorithm"), SUMMARY_ALGORITHM);
    // The parameter rows get their captions, tooltips and visibility per record in
    // ShowRecordSummary.
    for (std::size_t i = 0; i < iParameterValues.size(); ++i) {
        iParameterCaptions[i] = new QLabel(summary);
        iParameterValues[i] = new QLabel(summary);
        iParameterValues[i]->setObjectName(QStringLiteral("lblSummaryParameter%1").arg(i));
        iSummaryLayout->addRow(iParameterCaptions[i], iParameterValues[i]);
    }
    addRow(tr("Wheel"), SUMMARY_WHEEL);
    addRow(tr("Assembly unit"), SUMMARY_ASSEMBLY);
    addRow(tr("Operator"), SUMMARY_OPERATOR);
    // The rows of parameters that a record's algorithm does not use are hidden; a form
    // still spaces hidden rows, so the space between rows is the labels' own margin.
    iSummaryLayout->setVerticalSpacing(0);
    // findChildren also reaches the caption labels the form makes for the string captions, so
    // every row gets the same margin. It must run after the last row is added.
    for (QLabel* label : summary->findChildren<QLabel*>())
        label->setContentsMargins(0, SUMMARY_ROW_MARGIN, 0, SUMMARY_ROW_MARGIN);
    summaryArea->setWidget(summary);
    layout->addWidget(summaryArea, 1);

    iEdtController = new QLineEdit(panel);
    iEdtController->setObjectName(QStringLiteral("edtController"));
    iEdtController->setPlaceholderText(tr("Controller"));
    iEdtController->setStyleSheet(cPageStyle::TextField());
    iEdtController->setMinimumHeight(cPageStyle::BUTTON_HEIGHT);
    iEdtReportName = new QLineEdit(panel);
    iEdtReportName->setObjectName(QStringLiteral("edtReportName"));
    iEdtReportName->setPlaceholderText(tr("Report name"));
    iEdtReportName->setMaxLength(REPORT_NAME_LENGTH);
    iEdtReportName->setStyleSheet(cPageStyle::TextField());
    iEdtReportName->setMinimumHeight(cPageStyle::BUTTON_HEIGHT);
    iBtnReport = new QPushButton(tr("Report"), panel);
    iBtnReport->setObjectName(QStringLiteral("btnMemoryReport"));
    iBtnReport->setToolTip(tr("Spreadsheet report of the record on show"));
    iBtnReport->setStyleSheet(cPageStyle::ConfirmButton());
    iBtnReport->setMinimumHeight(cPageStyle::BUTTON_HEIGHT);
    iBtnOpenReport = new QPushButton(tr("Open report"), panel);
    iBtnOpenReport->setObjectName(QStringLiteral("btnOpenReport"));
    iBtnOpenReport->setStyleSheet(cPageStyle::ParameterButton());
    iBtnOpenReport->setMinimumHeight(cPageStyle::BUTTON_HEIGHT);
    layout->addWidget(iEdtController);
    layout->addWidget(iEdtReportName);
    layout->addWidget(iBtnReport);
    layout->addWidget(iBtnOpenReport);
    iBtnMemoryClean = new QPushButton(tr("Clear measurements"), panel);
    iBtnMemoryClean->setObjectName(QStringLiteral("btnMemoryClean"));
    iBtnMemoryClean->setToolTip(tr("Clear the measurements of the record on show"));
    iBtnMemoryClean->setStyleSheet(cPageStyle::ParameterButton());
    iBtnMemoryClean->setMinimumHeight(cPageStyle::BUTTON_HEIGHT);
    // The clear button is only visible when a clear service is given.
    iBtnMemoryClean->setVisible(bool(iServices.iClearMeasurements));
    layout->addWidget(iBtnMemoryClean);
    // Both the report and the clear buttons call iBtnMemory_Click, which tells them apart by
    // sender().
    connect(iBtnReport, &QPushButton::clicked, this, &cResultsPage::iBtnMemory_Click);
    connect(iBtnMemoryClean, &QPushButton::clicked, this, &cResultsPage::iBtnMemory_Click);
    connect(iBtnOpenReport, &QPushButton::clicked, this, &cResultsPage::iBtnOpenReport_Click);
    return panel;
}

// Copies the key's top name, bottom name and active flag level by level. aSettings must hold at
// least as many entries as cMenuLevels.
cMenuLevels cResultsPage::MenuLevels(const cMenuLevelSettings& aSettings)
{
    cMenuLevels levels;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        levels[i].iTopName = aSettings[i].iNameTop;
        levels[i].iBottomName = aSettings[i].iNameBottom;
        levels[i].iActive = aSettings[i].iActive;
    }
    return levels;
}

void cResultsPage::SetMenuLevels(const cMenuLevels& aLevels)
{
    // The model and the walk get the levels before the tab icons and ResetLevelSelector query the
    // walk.
    iMenuLevels = aLevels;
    iModel->SetLevels(aLevels);
    iWalk.SetLevels(aLevels);
    for (int level = 0; level < cResultsLevels::LEVEL_COUNT; ++level) {
        iTabLevels->setTabIcon(level, QIcon(iWalk.TabIcon(level)));
        const QString name = aLevels[std::size_t(level)].Name().trimmed();
        // A level with a blank name keeps the caption it had, for example the default "Wheel".
        if (!name.isEmpty())
            iTabLevels->setTabText(level, name);
    }
    FitColumns();
    ResetLevelSelector();
    ShowTabs();
}

void cResultsPage::FitColumns()
{
    // The view sizes a column from its header and the rows in sight, never from the
    // whole of a long listing.
    iTblResults->resizeColumnsToContents();
}

void cResultsPage::SetUnits(int aUnits)
{
    // The units are also kept for MakeRecordReport.
    iUnits = aUnits;
    iModel->SetUnits(aUnits);
    FitColumns();
}

void cResultsPage::ApplySettings()
{
    // The results table and the report table are given the same number text, so both format
    // numbers alike.
    const cNumberText numbers =
        cNumberText::FromSettings(iServices.iSettingsJson ? iServices.iSettingsJson() : QJsonObject());
    iModel->SetNumberText(numbers);
    iReportTable->SetNumberText(numbers);
}

void cResultsPage::ShowTabs()
{
    // Signals are blocked so that setting the index does not re-enter tabLevels_Changed and ask
    // the walk again.
    const QSignalBlocker blocker(iTabLevels);
    const int current = iWalk.CurrentTab();
    iTabLevels->setCurrentIndex(current);
    for (int tab = 0; tab < cResultsLevels::TAB_COUNT; ++tab)
        iTabLevels->setTabEnabled(tab, iWalk.IsTabEnabled(tab));
    // Disabling the current tab makes the bar look for another; the walk decides.
    iTabLevels->setCurrentIndex(current);
    // The results tab selects the results side; every level tab selects the levels side.
    iStack->setCurrentIndex(current == cResultsLevels::RESULTS_TAB ? RESULTS_PAGE : LEVELS_PAGE);
    UpdateSaveReportButton();
    UpdateLevelTools();
}

void cResultsPage::UpdateSaveReportButton()
{
    // The results are shown when their tab is current on a page the window shows (not
    // the settings or the start screen), and they hold rows.
    const bool shown = iWalk.CurrentTab() == cResultsLevels::RESULTS_TAB && isVisibleTo(window())
                       && iModel->rowCount() > 0;
    // isVisibleTo(window()) is false while the page, or any widget holding it, is hidden.
    iBtnSaveReport->setEnabled(shown);
    iBtnSavePdf->setEnabled(shown);
}

void cResultsPage::Apply(const cResultsLevels::Step& aStep)
{
    cRecord* levels = iServices.iLevels;
    // A negative level in a Step means "leave as is". Selecting and showing the level come first,
    // so that GenerateResults reads the selection they leave.
    if (aStep.iAutoSelectLevel >= 0)
        levels->autoSelect(aStep.iAutoSelectLevel, aStep.iAutoSelectValue);
    if (aStep.iShowLevel >= 0)
        levels->showLevel(aStep.iShowLevel);
    if (aStep.iGenerateResults)
        GenerateResults();
    // The buttons change with a listing only when there was a record to list.
    bool buttonsFollow = true;
    if (aStep.iListCurrentRecord)
        buttonsFollow = ListCurrentRecord();
    if (aStep.iSelectionLevel >= 0) {
        // Selection is made on the level on show; the results tab is no level of the
        // selector, so its selection is that of the level the records were chosen at.
        const int level = aStep.iSelectionLevel < cResultsLevels::LEVEL_COUNT ? aStep.iSelectionLevel
                                                                               : levels->levelOnShow();
        levels->setSelectionMode(level, aStep.iSelectionOn);
    }
    // -1 leaves a button as it is, 0 hides it and any other value shows it. When the listing found
    // no current record, both are left unchanged.
    if (buttonsFollow && aStep.iSelectButtonShown >= 0)
        iBtnSelect->setVisible(aStep.iSelectButtonShown != 0);
    if (buttonsFollow && aStep.iReportButtonShown >= 0)
    {
        iBtnSaveReport->setVisible(aStep.iReportButtonShown != 0);
        iBtnSavePdf->setVisible(aStep.iReportButtonShown != 0);
    }
}

void cResultsPage::iRecordsLevel_Changed(int aLevel)
{
    const cResultsLevels::Step step = iWalk.LevelChanged(aLevel);
    // The button is unchecked with its signals blocked, so the change emits nothing. Its look is
    // then set to match.
    if (step.iSelectionLevel >= 0 && !step.iSelectionOn) {
        // Listing a record from the last level ends selecting: the button says so too.
        const QSignalBlocker blocker(iBtnSelect);
        iBtnSelect->setChecked(false);
        ApplySelectLook(false);
    }
    Apply(step);
    ShowTabs();
}

void cResultsPage::tabLevels_Changed(int aIndex)
{
    const cResultsLevels::Step step = iWalk.TabChanged(aIndex);
    Apply(step);
    ShowTabs();
}

void cResultsPage::ApplySelectLook(bool aChecked)
{
    const cResultsLevels::SelectButtonLook look = cResultsLevels::SelectButton(aChecked);
    iBtnSelect->setText(look.iText);
    iBtnSelect->setToolTip(look.iToolTip);
    iBtnSelect->setStyleSheet(look.iStyleSheet);
    // The report name field is disabled while selecting. It is null during construction, when this
    // first runs.
    if (iEdtReportName)
        iEdtReportName->setEnabled(!aChecked);
}

void cResultsPage::iBtnSelectForReport_Click()
{
    // On a click Qt has already toggled the check, so this is the new state.
    const bool checked = iBtnSelect->isChecked();
    ApplySelectLook(checked);
    Apply(iWalk.SelectForReport(checked));
    ShowTabs();
}

void cResultsPage::slot_tab_visible(int aOn)
{
    iWalk.TabVisible(aOn);
    ShowTabs();
}

void cResultsPage::ResetTabs()
{
    // Giving the walk its levels again starts it afresh; the selector is then reset to match.
    iWalk.SetLevels(iMenuLevels);
    ResetLevelSelector();
    ShowTabs();
}

void cResultsPage::ResetLevelSelector()
{
    // The selector starts again from the first level, nothing chosen, as the tabs do; a
    // first level the key does not use is passed with its placeholder, as in the walk.
    cRecord* levels = iServices.iLevels;
    levels->autoSelect(0, QString());
    levels->showLevel(0);
    // The placeholder is only used when the walk's current tab is enabled.
    if (!iWalk.IsLevelActive(0) && iWalk.IsTabEnabled(iWalk.CurrentTab()))
        levels->autoSelect(0, QLatin1String(cResultsLevels::UNUSED_LEVEL_VALUE));
}

void cResultsPage::ResetView()
{
    // Selection mode is ended first because that applies a walk step of its own. The selector, the
    // results and the tabs are then reset, and the select and save buttons stay hidden until a
    // step shows them.
    ResetSelection();
    iServices.iLevels->resetFrom(0);
    ClearResults();
    ResetTabs();
    iBtnSelect->hide();
    iBtnSaveReport->hide();
}

void cResultsPage::ResetSelection()
{
    // In selection mode, the click handler is run with the button unchecked, so the walk leaves
    // selection mode through its own step.
    if (iWalk.IsSelectionMode()) {
        const QSignalBlocker blocker(iBtnSelect);
        iBtnSelect->setChecked(false);
        iBtnSelectForReport_Click();
        return;
    }
    const QSignalBlocker blocker(iBtnSelect);
    iBtnSelect->setChecked(false);
    ApplySelectLook(false);
}

// Unlike ShowNoRecord, this keeps the summary and the buttons as they are and hides the no-record
// label.
void cResultsPage::ClearResults()
{
    iModel->Clear();
    iLblNoRecord->hide();
    iListed.clear();
}

void cResultsPage::ShowNoRecord()
{
    iModel->Clear();
    iListed.clear();
    ClearSummary();
    iLblNoRecord->show();
    UpdateSaveReportButton();
}

void cResultsPage::GenerateResults()
{
    cRecord* levels = iServices.iLevels;
    ClearResults();
    // Lists every record selected at the level on show, after one clearing. ListRecord is called
    // before the ||, so one success does not skip the rest. For example, with three records of
    // which the first cannot be read, the second and third are listed and listed ends up true. The
    // summary shows the last record listed.
    const QVector<cRecordItem> records = levels->selectedRecords(levels->levelOnShow());
    bool listed = false;
    for (const cRecordItem& item : records)
        listed = ListRecord(item.iName, false) || listed;
    if (!listed)
        ShowNoRecord();
    FitColumns();
}

bool cResultsPage::ListCurrentRecord()
{
    // Returns false only when there is no current record; a record that cannot be read still
    // returns true, so the buttons follow the step.
    const cRecordItem* item = iServices.iLevels->currentRecord();
    if (!item) {
        ShowNoRecord();
        return false;
    }
    const QString name = item->iName;
    if (iServices.iSendPageCurrent)
        iServices.iSendPageCurrent(name);
    // A record whose file cannot be read is no more shown than one that does not exist:
    // the rows of the record listed before must not stay as if they were this one's.
    if (!ListRecord(name, true))
        ShowNoRecord();
    FitColumns();
    return true;
}

bool cResultsPage::ListRecord(const QString& aName, bool aClearFirst)
{
    // A name unknown to the level widget, or a file that cannot be read, returns false and leaves
    // the model, the summary and iListed untouched.
    if (!iServices.iLevels->findRecordItem(aName))
        return false;
    // The template texts are handed over before each listing, so a template changed since the last
    // one shows.
    iModel->SetTemplateTexts(iServices.iTemplates->Texts());
    cRecordFile record;
    if (!cRecordFile::Read(cRecordFile::MirrorPath(aName), record))
        return false;
    iModel->ListRecord(aName, record, aClearFirst);
    // The memory panel's report is of the record whose summary it shows.
    iReportTable->ShowRecord(record);
    iLblNoRecord->hide();
    // A listing that clears first also starts the list of names again, so iListed always matches
    // the rows.
    if (aClearFirst)
        iListed.clear();
    iListed.append(aName);
    ShowRecordSummary(aName, record.iHeader);
    return true;
}

// Only acts when the results side is current and the record is among those listed.
void cResultsPage::RecordFileArrived(const QString& aName)
{
    if (iStack->currentIndex() != RESULTS_PAGE || !iListed.contains(aName))
        return;
    // A copy is taken because ClearResults empties iListed and ListRecord appends to it. The names
    // are listed again in their old order; one that can no longer be read drops out.
    const QStringList listed = iListed;
    ClearResults();
    for (const QString& name : listed)
        ListRecord(name, false);
    FitColumns();
}

void cResultsPage::SetSummaryValue(const char* aObjectName, const QString& aText)
{
    if (QLabel* label = summaryValue(aObjectName)) {
        label->setText(aText);
        // A text that still does not fit is read whole in the tooltip.
        label->setToolTip(aText);
    }
}

void cResultsPage::ClearSummary()
{
    // The header is reset as well, so a report made now carries nothing of the record shown
    // before.
    iSummary = cRecordSummary();
    iSummaryHeader = RecordHeader();
    iReportTable->Clear();
    for (const char* name : {SUMMARY_NAME, SUMMARY_MEASURED, SUMMARY_BOLTS, SUMMARY_OPERATION, SUMMARY_ALGORITHM,
                             SUMMARY_WHEEL, SUMMARY_ASSEMBLY, SUMMARY_OPERATOR})
        SetSummaryValue(name, QString());
    for (std::size_t i = 0; i < iParameterValues.size(); ++i) {
        iParameterCaptions[i]->hide();
        iParameterValues[i]->hide();
    }
}

// findChild searches every descendant and returns the first label with that object name, or null.
QLabel* cResultsPage::summaryValue(const char* aObjectName) const
{
    return findChild<QLabel*>(QLatin1String(aObjectName));
}

void cResultsPage::ShowRecordSummary(const QString& aName, const RecordHeader& aHeader)
{
    const cTemplates& templates = *iServices.iTemplates;
    // The summary is built from the record's header and the current template texts and mode
    // visibility.
    iSummary = cRecordSummary::FromRecord(aName, aHeader, templates.Texts(), templates.ModesVisibility());
    iSummaryHeader = aHeader;
    SetSummaryValue(SUMMARY_NAME, iSummary.iName);
    SetSummaryValue(SUMMARY_MEASURED, QString::number(iSummary.iMeasuredCount));
    SetSummaryValue(SUMMARY_BOLTS, QString::number(iSummary.iBoltCount));
    SetSummaryValue(SUMMARY_OPERATION, iSummary.iOperationNumber);
    SetSummaryValue(SUMMARY_ALGORITHM, iSummary.iAlgorithmName);
    SetSummaryValue(SUMMARY_WHEEL, iSummary.iWheel);
    SetSummaryValue(SUMMARY_ASSEMBLY, iSummary.iAssembly);
    SetSummaryValue(SUMMARY_OPERATOR, iSummary.iOperator);
    // Values are formatted with the settings' number text to SUMMARY_DECIMALS places. The settings
    // are read again for each summary.
    const cNumberText numbers =
        cNumberText::FromSettings(iServices.iSettingsJson ? iServices.iSettingsJson() : QJsonObject());
    for (std::size_t i = 0; i < iParameterValues.size(); ++i) {
        // A row past the summary's parameter count is hidden and keeps its old text. A known
        // parameter is filled but shows only when its iShown is set.
        const bool known = int(i) < iSummary.iParameters.size();
        const bool shown = known && iSummary.iParameters.at(int(i)).iShown;
        if (known) {
            const cRecordSummary::Parameter& parameter = iSummary.iParameters.at(int(i));
            iParameterCaptions[i]->setText(parameter.iCaption);
            iParameterCaptions[i]->setToolTip(parameter.iToolTip);
            iParameterValues[i]->setText(numbers.Fixed(parameter.iValue, SUMMARY_DECIMALS));
        }
        iParameterCaptions[i]->setVisible(shown);
        iParameterValues[i]->setVisible(shown);
    }
}

cRecordReport::Result cResultsPage::MakeRecordReport()
{
    // The report is of the record in the summary, or of an empty header after ClearSummary. iNow
    // is set here, so cReportActions does not take it from the clock.
    cRecordReportInput input;
    const RecordHeader& header = iSummaryHeader;
    input.iTable = iReportTable;
    input.iAlgorithm = header.iAlgorithm;
    input.iLowMoment = header.iLowMoment;
    input.iHighMoment = header.iHighMoment;
    input.iLowAngle = header.iLowAngle;
    input.iHighAngle = header.iHighAngle;
    input.iBoltCount = header.iBoltCount;
    input.iOperatorText = iSummary.iOperator;
    input.iWheelText = iSummary.iWheel;
    input.iOperationNumber = iSummary.iOperationNumber;
    input.iAssemblyText = iSummary.iAssembly;
    // Without a product-number function, the product number counts as disabled.
    input.iProductNumberEnabled = iServices.iProductNumberEnabled && iServices.iProductNumberEnabled();
    input.iProductNumber = header.ProductNumber();
    input.iReportName = iEdtReportName->text();
    input.iController = iEdtController->text();
    for (std::size_t level = 0; level < input.iLevelNames.size(); ++level)
        input.iLevelNames[level] = iMenuLevels[level].Name();
    input.iUnits = iUnits;
    input.iNow = cDateTimeTexts::Now();
    return iActions->MakeRecordReport(input);
}

void cResultsPage::iBtnMemory_Click()
{
    if (sender() == iBtnMemoryClean)
        AskClearMeasurements(iSummary.iName);
    else
        MakeRecordReport();
}

// --- the level side's tools and clearing one record's measurements ----------------------

QWidget* cResultsPage::BuildLevelTools()
{
    auto* tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("wgtLevelTools"));
    auto* row = new QHBoxLayout(tools);
    row->setContentsMargins(0, 0, 0, 0);
    // Buttons come in pairs by level: an even index scrolls back and an odd one scrolls on. For
    // example, i = 5 is level 2's "On" button, btnScrollLevel2On.
    for (std::size_t i = 0; i < iBtnScroll.size(); ++i) {
        const bool back = i % 2 == 0;
        auto* button = new QPushButton(back ? QStringLiteral("\u25C0") : QStringLiteral("\u25B6"), tools);
        button->setObjectName(QStringLiteral("btnScrollLevel%1%2").arg(i / 2).arg(back ? "Back" : "On"));
        button->setToolTip(back ? tr("Scroll back") : tr("Scroll on"));
        button->setStyleSheet(cPageStyle::ParameterButton());
        button->setFixedSize(cPageStyle::BUTTON_HEIGHT * 2, cPageStyle::BUTTON_HEIGHT);
        // Held down, the button keeps scrolling.
        button->setAutoRepeat(true);
        connect(button, &QPushButton::clicked, this, &cResultsPage::iBtnScrollLevels_Click);
        row->addWidget(button);
        iBtnScroll[i] = button;
    }
    iBtnLevelClean = new QPushButton(tr("Clear measurements"), tools);
    iBtnLevelClean->setObjectName(QStringLiteral("btnTblMemoryLevelClean"));
    iBtnLevelClean->setToolTip(tr("Clear the measurements of the selected record"));
    iBtnLevelClean->setStyleSheet(cPageStyle::ParameterButton());
    iBtnLevelClean->setFixedHeight(cPageStyle::BUTTON_HEIGHT);
    connect(iBtnLevelClean, &QPushButton::clicked, this, &cResultsPage::iBtnTblMemoryLevelClean_Click);
    row->addWidget(iBtnLevelClean);
    return tools;
}

QPushButton* cResultsPage::scrollButton(int aIndex) const
{
    // An index outside the button array gives null.
    return aIndex >= 0 && aIndex < int(iBtnScroll.size()) ? iBtnScroll[std::size_t(aIndex)] : nullptr;
}

void cResultsPage::UpdateLevelTools()
{
    const bool levelsSide = iStack->currentIndex() == LEVELS_PAGE;
    const int shown = iServices.iLevels->levelOnShow();
    for (std::size_t i = 0; i < iBtnScroll.size(); ++i)
        iBtnScroll[i]->setVisible(levelsSide && int(i / 2) == shown);
    iBtnLevelClean->setVisible(levelsSide && iServices.iClearMeasurements);
    // The clear button is enabled only while the level widget has a current record.
    iBtnLevelClean->setEnabled(iServices.iLevels->currentRecord() != nullptr);
}

void cResultsPage::iBtnScrollLevels_Click()
{
    // The level widget receives the index of the button pressed and scrolls by it.
    for (std::size_t i = 0; i < iBtnScroll.size(); ++i)
        if (sender() == iBtnScroll[i])
            iServices.iLevels->scrollButton(int(i));
}

void cResultsPage::iBtnTblMemoryLevelClean_Click()
{
    const cRecordItem* record = iServices.iLevels->currentRecord();
    AskClearMeasurements(record ? record->iName : QString());
}

void cResultsPage::AskClearMeasurements(const QString& aRecordName)
{
    // Without the clear service or the popup host, nothing happens at all. A missing record name
    // gets a warning instead of a question.
    if (!iServices.iClearMeasurements || !iServices.iPopups)
        return;
    if (aRecordName.isEmpty()) {
        iServices.iPopups->ShowMessage(tr("Warning! No record is selected."));
        return;
    }
    // The name is stored for the confirmation. The cParameter carries the question's text and
    // stays alive in iQuestionCarrier until the next question replaces it.
    iCleanAsked = aRecordName;
    iQuestionCarrier = std::make_unique<cParameter>(
        tr("The measurements of record %1 will be cleared. Continue?").arg(aRecordName), false, QString(),
        QStringLiteral("red"));
    iServices.iPopups->PopupQuestionWindow(iQuestionCarrier.get(), &cResultsPage::ClearMeasurementsConfirmed, nullptr,
                                           this);
}

void cResultsPage::ClearMeasurementsConfirmed(QWidget*, void* aPage)
{
    static_cast<cResultsPage*>(aPage)->ClearMeasurements();
}

void cResultsPage::ClearMeasurements()
{
    // The name is taken and cleared, so a second confirmation of the same question does nothing.
    const QString name = iCleanAsked;
    iCleanAsked.clear();
    if (name.isEmpty())
        return;
    const cBackupRestore::ClearResult result = iServices.iClearMeasurements(name);
    // A stop while reading or writing is reported before a refusal by the key. A clearing that
    // succeeds shows no message.
    if (!result.iStoppedAt.isEmpty())
        iServices.iPopups->ShowMessage(tr("Warning! Record %1 could not be read or written.").arg(name));
    else if (!result.iRefused.isEmpty())
        iServices.iPopups->ShowMessage(tr("Warning! Record %1 was cleared on PC but not sent to the key.").arg(name));
}

void cResultsPage::iBtnSaveReport_Click()
{
    // The CSV, PDF and open actions are passed straight to cReportActions, which reports its own
    // failures.
    iActions->SaveReport();
}

void cResultsPage::iBtnSavePdf_Click()
{
    iActions->SavePdf();
}

void cResultsPage::iBtnOpenReport_Click()
{
    iActions->OpenReport();
}
