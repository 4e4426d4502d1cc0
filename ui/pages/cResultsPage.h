#pragma once
// The results of the main screen: the level tabs (operator, wheel, operation number,
// assembly unit, results) over the record level selector, and on the results tab the
// table of every measured bolt of the records listed with its OK/NG verdict, the
// summary of the record listed last and the memory panel (controller, report name, the
// spreadsheet report of the record on show and opening it again).
//
// The walk through the levels is cResultsLevels'; the table is a cResultsModel behind a
// QTableView; the reports are cReportActions'. The page drives the top bar's "Select"
// (checkable: records are selected for a report) and "Save Report" buttons, which the
// window creates and places; the window's slots call the page's slots of the same name.

#include "protocol/cMenuLevelSetting.h"
#include "records/cBackupRestore.h"
#include "records/RecordHeader.h"
#include "reports/cMenuLevel.h"
#include "reports/cRecordReport.h"
#include "reports/cRecordSummary.h"
#include "reports/cResultsLevels.h"

#include <QJsonObject>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;
class cMeasuredValuesModel;
class cParameter;
class cPopupHost;
class cRecord;
class cReportActions;
class cResultsModel;
class cTemplates;

class cResultsPage : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        // The record level selector; required, outlives the page. The page connects
        // its signals, and places it on the levels' side when no widget holds it yet.
        cRecord* iLevels = nullptr;
        const cTemplates* iTemplates = nullptr;             // required; names and parameter looks
        std::function<QJsonObject()> iSettingsJson;          // settings.json: "DigitsPoint", "Excel"
        // Tells the key the record now current (FE_PageCurrent_Write); optional.
        std::function<bool(const QString& aPageNumber)> iSendPageCurrent;
        cPopupHost* iPopups = nullptr;                       // red messages; optional
        // The top bar's buttons; when null the page makes its own (not placed).
        QPushButton* iSelectButton = nullptr;
        QPushButton* iSaveReportButton = nullptr;
        QPushButton* iSavePdfButton = nullptr;
        std::function<QString()> iKeyName;                   // for the PDF report; optional
        // The key's product-number setting: the spreadsheet report names the record's
        // product number only when it is on. Optional (off).
        std::function<bool()> iProductNumberEnabled;
        QWidget* iWindow = nullptr;                          // parent of dialogs and popups
        // Clears the measurements of one record of the mirror and sends it to the key
        // (cBackupRestore::ClearMeasurements); without it the clean buttons are hidden.
        std::function<cBackupRestore::ClearResult(const QString& aRecordName)> iClearMeasurements;
    };

    static constexpr int LEVELS_PAGE = 0;       // stack page of the level tabs
    static constexpr int RESULTS_PAGE = 1;      // stack page of the results tab
    static constexpr int REPORT_NAME_LENGTH = cRecordReport::MAX_TITLE_LENGTH;

    explicit cResultsPage(const Services& aServices, QWidget* aParent = nullptr);
    ~cResultsPage() override;

    // The key's menu levels have been read (the last one, level 3, delivered): tab
    // icons and captions, the table's columns, the first active level's tab enabled and
    // current, the others disabled.
    void SetMenuLevels(const cMenuLevels& aLevels);
    static cMenuLevels MenuLevels(const cMenuLevelSettings& aSettings);
    // The key's unit setting (1: kgf·m).
    void SetUnits(int aUnits);
    // Reads the decimal separator again from the settings.
    void ApplySettings();

    // Removes every row of the results and forgets the last record listed.
    void ClearResults();
    // Lists one record from the PC mirror (clearing first when asked) and shows its
    // summary. False, nothing changed, when the level selector does not know the record
    // or its file cannot be read.
    bool ListRecord(const QString& aName, bool aClearFirst);
    // The choice made through the levels names no record (or its file cannot be read):
    // the table and the summary are emptied and the notice says so, so that no other
    // record's rows pass for the chosen one's.
    void ShowNoRecord();
    void ShowRecordSummary(const QString& aName, const RecordHeader& aHeader);
    // One record file of the mirror was fetched again: when the results tab is on show
    // and lists that record, the listing is made again from the mirror.
    void RecordFileArrived(const QString& aName);

    // Back from the settings: only the first active level's tab enabled and current, and
    // the level selector back on the first level's own buttons, nothing chosen.
    void ResetTabs();
    // The "Select" button unchecked, green, "Select"; selection mode ends.
    void ResetSelection();
    // The connection screen: selection mode ends, the level selector's buttons and
    // choices are reset, the results cleared, only the first active level's tab is open,
    // and "Select" and "Save Report" are hidden until a key's levels are walked again.
    void ResetView();
    // The spreadsheet report of the record on show beside it: the record listed last in
    // the results table, whose summary the memory panel shows (the memory panel's
    // report button).
    cRecordReport::Result MakeRecordReport();
    // That record's measured values, as the spreadsheet report takes them.
    const cMeasuredValuesModel* reportTable() const { return iReportTable; }

    const cResultsLevels& Levels() const { return iWalk; }
    const cRecordSummary& Summary() const { return iSummary; }
    cReportActions* Actions() const { return iActions; }
    cResultsModel* resultsModel() const { return iModel; }
    QTableView* resultsView() const { return iTblResults; }
    QTabBar* tabLevels() const { return iTabLevels; }
    QStackedWidget* levelsStack() const { return iStack; }
    QPushButton* selectButton() const { return iBtnSelect; }
    QPushButton* saveReportButton() const { return iBtnSaveReport; }
    QPushButton* savePdfButton() const { return iBtnSavePdf; }
    QLineEdit* controllerField() const { return iEdtController; }
    QLineEdit* reportNameField() const { return iEdtReportName; }
    QPushButton* reportButton() const { return iBtnReport; }
    QPushButton* openReportButton() const { return iBtnOpenReport; }
    // "No record for this choice", shown over the empty table.
    QLabel* noRecordNotice() const { return iLblNoRecord; }
    // The memory panel's clean button: the measurements of the record on show.
    QPushButton* memoryCleanButton() const { return iBtnMemoryClean; }
    // The tools of the level side, for the window to place beside the rotation icon:
    // the scroll buttons of the level on show and the clean button of the record the
    // level selector has selected. Shown only while a level tab is current.
    QWidget* levelTools() const { return iLevelTools; }
    // Scroll button 2L moves level L by -10, 2L+1 by +10 (cRecord::scrollButton).
    QPushButton* scrollButton(int aIndex) const;
    QPushButton* levelCleanButton() const { return iBtnLevelClean; }
    QLabel* summaryValue(const char* aObjectName) const;

public slots:
    // From the level selector: a choice at aLevel.
    void iRecordsLevel_Changed(int aLevel);
    // From the level tabs.
    void tabLevels_Changed(int aIndex);
    // The "Select" button was toggled.
    void iBtnSelectForReport_Click();
    // The level selector says whether anything is selected for a report.
    void slot_tab_visible(int aOn);
    void iBtnSaveReport_Click();
    void iBtnSavePdf_Click();
    void iBtnOpenReport_Click();
    // The memory panel's buttons: the report button makes the spreadsheet report, the
    // clean button asks and then clears the measurements of the record on show.
    void iBtnMemory_Click();
    // "Save Report" works only on results the user sees: the results tab on show on a
    // page the window shows, rows in it. The window calls it when it changes screens.
    void UpdateSaveReportButton();
    // The level side's clean button: asks and then clears the measurements of the record
    // the level selector has selected.
    void iBtnTblMemoryLevelClean_Click();
    // The eight scroll buttons of the level side.
    void iBtnScrollLevels_Click();

private:
    void BuildTabs();
    QWidget* BuildLevelsSide();
    QWidget* BuildResultsSide();
    QWidget* BuildMemoryPanel();
    void Apply(const cResultsLevels::Step& aStep);
    void ShowTabs();
    void ResetLevelSelector();
    void GenerateResults();
    // Lists the record the level selector has selected; false when there is none.
    bool ListCurrentRecord();
    void FitColumns();
    void ApplySelectLook(bool aChecked);
    void SetSummaryValue(const char* aObjectName, const QString& aText);
    void ClearSummary();
    QWidget* BuildLevelTools();
    void UpdateLevelTools();
    void AskClearMeasurements(const QString& aRecordName);
    static void ClearMeasurementsConfirmed(QWidget* aWindow, void* aPage);
    void ClearMeasurements();

    Services iServices;
    cResultsLevels iWalk;
    cMenuLevels iMenuLevels;
    int iUnits = 0;
    cRecordSummary iSummary;
    RecordHeader iSummaryHeader;    // of the record the summary shows

    cResultsModel* iModel = nullptr;
    cMeasuredValuesModel* iReportTable = nullptr;
    cReportActions* iActions = nullptr;
    QTabBar* iTabLevels = nullptr;
    QStackedWidget* iStack = nullptr;
    QTableView* iTblResults = nullptr;
    QLabel* iLblNoRecord = nullptr;
    QPushButton* iBtnSelect = nullptr;
    QPushButton* iBtnSaveReport = nullptr;
    QPushButton* iBtnSavePdf = nullptr;
    QLineEdit* iEdtController = nullptr;
    QLineEdit* iEdtReportName = nullptr;
    QPushButton* iBtnReport = nullptr;
    QPushButton* iBtnOpenReport = nullptr;
    QPushButton* iBtnMemoryClean = nullptr;
    QWidget* iLevelTools = nullptr;
    std::array<QPushButton*, 2 * cResultsLevels::LEVEL_COUNT> iBtnScroll{};
    QPushButton* iBtnLevelClean = nullptr;
    std::unique_ptr<cParameter> iQuestionCarrier;
    QString iCleanAsked;       // the record the clean question is about
    QStringList iListed;       // the records of the table, in listing order
    QFormLayout* iSummaryLayout = nullptr;
    std::array<QLabel*, 8> iParameterCaptions{};
    std::array<QLabel*, 8> iParameterValues{};
};
