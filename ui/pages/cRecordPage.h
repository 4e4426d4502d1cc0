#pragma once

#include "protocol/cMenuLevelSetting.h"
#include "records/RecordParameter.h"
#include "records/TemplateKind.h"
#include "records/cRecordEditor.h"

#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
class cElidingComboBox;
class cMeasuredValuesModel;
class cNumberText;
class cParameter;
class cRecord;
class cTemplates;

// The record page ("Viewer"): look up, create, edit and delete the records kept on the
// key. A record is chosen by its operator, wheel, operation number and assembly unit, or
// by name in the record chooser; the page shows it from the PC mirror of the key's
// "dbsett" directory with its parameters and measured values. The workflow itself is
// cRecordEditor's; the page shows its state and hands it the user's choices.
class cRecordPage : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        cTemplates* iTemplates = nullptr;                   // required; outlives the page
        cRecordEditor::PutToKeyFunction iPutToKey;          // the file exchange's PutToKey
        cRecordEditor::SendRequestFunction iSendJsonRequest;
        std::function<void(cParameter*)> iEditParameter;    // opens the keypad
        cRecord* iLevels = nullptr;                         // the level widget of the main screen; optional
    };

    // Rows of the choosers: one per template entry.
    static constexpr int LEVEL_COUNT = cMenuLevelSetting::COUNT;
    // Automatic selection of a level the key does not use.
    static constexpr const char* UNUSED_LEVEL_VALUE = "0000000000";

    explicit cRecordPage(const Services& aServices, QWidget* aParent = nullptr);
    ~cRecordPage() override;

    // Fills the operator, wheel and assembly choosers from the templates held: one row
    // per entry; rows of disabled entries cannot be selected. The current rows stay, and
    // the parameters are shown again by the key's parameter flags.
    void FillTemplateChoosers();
    // Empties the operator, wheel and assembly choosers (a new key connects; its
    // templates fill them again).
    void ClearTemplateChoosers();
    // One template entry was enabled or disabled on the templates page.
    void SetTemplateRowEnabled(eTemplateKind aKind, int aIndex, bool aEnabled);
    // The key's menu levels: the choosers' captions, and which levels the level widget
    // passes over.
    void SetMenuLevels(const cMenuLevelSettings& aLevels);
    // Rebuilds the record chooser and the level widget's records from the mirror, then
    // shows the record of the current name (or the last one).
    void RebuildRecordList();
    // Shows a record by name; with no name, the one the choosers name.
    void ShowRecord(const QString& aName = QString());
    void SetNumberText(const cNumberText& aNumberText);

    // The name composed from the choosers.
    QString ChosenName() const;
    const cRecordEditor& Editor() const { return iEditor; }
    // The parameter group's values as they would be saved.
    cRecordEditor::Values CurrentValues() const;

    QComboBox* templateChooser(eTemplateKind aKind) const;
    QLineEdit* operationNumberField() const { return iEdtOperationNumber; }
    QLabel* levelCaption(int aLevel) const;
    QComboBox* recordChooser() const { return iCmbPageNumberOP; }
    QLabel* recordCountCaption() const { return iLblRecordCount; }
    QLabel* currentNameCaption() const { return iLblCurrentName; }
    QLabel* statusCaption() const { return iLblStatus; }
    QPushButton* actionButton(cRecordEditor::eAction aAction) const;
    QPushButton* confirmButton(cRecordEditor::eAction aAction) const;
    QPushButton* cancelButton(cRecordEditor::eAction aAction) const;
    QComboBox* algorithmChooser() const { return iCmbAlgorithm; }
    QLabel* algorithmHeading() const { return iLblAlgorithmHeading; }
    cParameter* parameter(eRecordParameter aParameter) const;
    cParameter* measuredCount() const { return iParMeasuredCount; }
    QTableView* measuredValuesTable() const { return iTblMeasured; }
    cMeasuredValuesModel* measuredValues() const { return iMeasured; }

public slots:
    void slot_GetRecordStatus();
    void slot_GetRecordStatus(int aIndex);
    void iCmbPageNumberOP_Changed(int aIndex);
    void iBtnNewRecordCreate_Click();
    void iBtnNewRecordEdit_Click();
    void iBtnNewRecordDelete_Click();
    void iBtnNewRecordYesNo_Click();
    void iBtnAlgOP_Changed(int aIndex);
    void iParRangegOPChanged_Changed();

signals:
    // While an action waits for its confirmation the window's navigation is locked.
    void navigationEnabled(bool aEnabled);
    // The product number of the record just shown.
    void productNumberLoaded(const QString& aProductNumber);

private:
    void BuildChoosers(QVBoxLayout* aLayout);
    void BuildRecordRow(QVBoxLayout* aLayout);
    void BuildActions(QVBoxLayout* aLayout);
    void BuildParameters(QHBoxLayout* aLayout);

    cRecordEditor::Identity ChosenIdentity() const;
    void SelectTemplateRow(eTemplateKind aKind, int aIndex);
    void MarkTemplateChooser(eTemplateKind aKind, bool aEnabled);
    void ApplyAlgorithm(int aCode);
    void ShowValue(eRecordParameter aParameter);
    void ShowValues();
    void Start(cRecordEditor::eAction aAction);
    void RefreshActions();
    void AutoSelectUnusedLevel();

    Services iServices;
    cRecordEditor iEditor;
    cRecordEditor::Values iValues;      // the parameter group, exactly as loaded or typed
    cMenuLevelSettings iMenuLevels;
    bool iMenuLevelsRead = false;
    bool iNavigationEnabled = true;

    std::array<cElidingComboBox*, 3> iCmbTemplates{};   // by eTemplateKind
    QLineEdit* iEdtOperationNumber = nullptr;
    std::array<QLabel*, LEVEL_COUNT> iLblLevels{};
    QComboBox* iCmbPageNumberOP = nullptr;
    QLabel* iLblRecordCount = nullptr;
    QLabel* iLblCurrentName = nullptr;
    QLabel* iLblStatus = nullptr;
    std::array<QPushButton*, 3> iBtnActions{};      // by cRecordEditor::eAction
    std::array<QPushButton*, 3> iBtnYes{};
    std::array<QPushButton*, 3> iBtnNo{};
    QLabel* iLblAlgorithmHeading = nullptr;
    QComboBox* iCmbAlgorithm = nullptr;
    std::array<cParameter*, RECORD_PARAMETERS.size()> iParameters{};
    cParameter* iParMeasuredCount = nullptr;
    QTableView* iTblMeasured = nullptr;
    cMeasuredValuesModel* iMeasured = nullptr;
};
