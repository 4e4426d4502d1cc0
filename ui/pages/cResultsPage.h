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
#include "records/RecordHeader.h"
#include "reports/cMenuLevel.h"
#include "reports/cRecordReport.h"
#include "reports/cRecordSummary.h"
#include "reports/cResultsLevels.h"

#include <QJsonObject>
#include <QWidget>

#include <array>
#include <functional>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;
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
        // The record on show on the record page, for its spreadsheet report: the table,
        // algorithm, limits, bolt count, the choosers' texts, the operation number and
        // the product number with the key's product-number setting. The page adds the
        // report name, the controller, the level names, the unit and the time.
        std::function<cRecordReportInput()> iRecordReportInput;
        QWidget* iWindow = nullptr;                          // parent of dialogs and popups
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
    void ShowRecordSummary(const QString& aName, const RecordHeader& aHeader);

    // Back from the settings: only the first active level's tab enabled and current.
    void ResetTabs();
    // The "Select" button unchecked, green, "Select"; selection mode ends.
    void ResetSelection();
    // The spreadsheet report of the record on show (the memory panel's report button).
    cRecordReport::Result MakeRecordReport();

    const cResultsLevels& Levels() const { return iWalk; }
    const cRecordSummary& Summary() const { return iSummary; }
    cReportActions* Actions() const { return iActions; }
    cResultsModel* resultsModel() const { return iModel; }
    QTableView* resultsView() const { return iTblResults; }
    QTabBar* tabLevels() const { return iTabLevels; }
    QStackedWidget* levelsStack() const { return iStack; }
    QPushButton* selectButton() const { return iBtnSelect; }
    QPushButton* saveReportButton() const { return iBtnSaveReport; }
    QLineEdit* controllerField() const { return iEdtController; }
    QLineEdit* reportNameField() const { return iEdtReportName; }
    QPushButton* reportButton() const { return iBtnReport; }
    QPushButton* openReportButton() const { return iBtnOpenReport; }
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
    void iBtnOpenReport_Click();
    // The memory panel's report button.
    void iBtnMemory_Click();

private:
    void BuildTabs();
    QWidget* BuildLevelsSide();
    QWidget* BuildResultsSide();
    QWidget* BuildMemoryPanel();
    void Apply(const cResultsLevels::Step& aStep);
    void ShowTabs();
    void GenerateResults();
    void ListCurrentRecord();
    void FitColumns();
    void ApplySelectLook(bool aChecked);
    void SetSummaryValue(const char* aObjectName, const QString& aText);

    Services iServices;
    cResultsLevels iWalk;
    cMenuLevels iMenuLevels;
    int iUnits = 0;
    cRecordSummary iSummary;

    cResultsModel* iModel = nullptr;
    cReportActions* iActions = nullptr;
    QTabBar* iTabLevels = nullptr;
    QStackedWidget* iStack = nullptr;
    QTableView* iTblResults = nullptr;
    QPushButton* iBtnSelect = nullptr;
    QPushButton* iBtnSaveReport = nullptr;
    QLineEdit* iEdtController = nullptr;
    QLineEdit* iEdtReportName = nullptr;
    QPushButton* iBtnReport = nullptr;
    QPushButton* iBtnOpenReport = nullptr;
    QFormLayout* iSummaryLayout = nullptr;
    std::array<QLabel*, 8> iParameterCaptions{};
    std::array<QLabel*, 8> iParameterValues{};
};
