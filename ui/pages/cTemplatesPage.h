#pragma once

#include "records/RecordParameter.h"
#include "records/TemplateKind.h"
#include "records/cTemplateEditor.h"

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class cParameter;
class cSwitcher;
class cTemplateList;
class cTemplates;
class TemplateEntry;

// The templates page ("Types"): the key's operators, wheels and assembly units, one tab
// each, wheels and assembly units ten to a sub-page. The user edits the texts, enables
// and disables entries, sets an assembly unit's algorithm and the defaults of a new
// record; the apply button (or leaving the tab) writes the tab's list into the PC mirror
// and queues it for the key. A list can also be imported from its JSON copy, and the
// search field marks every text that begins with the text searched.
//
// The page holds what the user sees; the lists of cTemplates hold what the key has (and
// what the record page and the reports name). Applying copies the page into the list.
class cTemplatesPage : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        cTemplates* iTemplates = nullptr;                    // required; outlives the page
        cTemplateEditor::PutToKeyFunction iPutToKey;         // the file exchange's PutToKey
        std::function<void(cParameter*)> iEditParameter;     // opens the keypad
        // Shows a message in a colour ("red" for the warnings).
        std::function<void(const QString& aText, const QString& aColour)> iShowMessage;
        // Asks for the folder of the JSON copies; empty when the user cancels. Unset: the
        // folder dialog.
        std::function<QString()> iChooseJsonFolder;
        QString iMirrorFolder;                               // empty: the application's download/templates
    };

    static constexpr int ENTRIES_PER_SUB_PAGE = 10;

    explicit cTemplatesPage(const Services& aServices, QWidget* aParent = nullptr);
    ~cTemplatesPage() override;

    // Reads ModesVisibility and the three lists from the mirror and shows what was read;
    // a missing file leaves its list and its tab as they were. Returns the files read.
    int LoadFromMirror();
    // One file of the mirror by its key name (a single file arrived).
    bool LoadFile(const QString& aFileName);
    // Shows the lists held.
    void ShowTemplates();
    // Writes the three lists as the page shows them (edits not yet applied included)
    // into aFolder, binary files and JSON copies; the lists held and the key are left
    // alone. False when a file cannot be written.
    bool WriteAllTo(const QString& aFolder) const;

    const cTemplateEditor& Editor() const { return iEditor; }

    QTabWidget* tabs() const { return iTabs; }
    // The sub-page tabs of wheels and assembly units; null for the operators.
    QTabWidget* subPages(eTemplateKind aKind) const;
    QLineEdit* textField(eTemplateKind aKind, int aIndex, int aPart) const;
    cSwitcher* enableSwitch(eTemplateKind aKind, int aIndex) const;
    QComboBox* algorithmChooser(int aIndex) const;
    cParameter* assemblyParameter(int aIndex, eRecordParameter aParameter) const;
    QPushButton* applyButton() const { return iBtnApply; }
    QPushButton* importButton() const { return iBtnImport; }
    QLineEdit* findField() const { return iEdtFind; }

public slots:
    void iBtnTemplatesApply_Click();
    void tabWheelUzel_currentChanged(int aIndex);
    void iBtnTemplatesGetFromJson_Click();
    void iParUzelTemplates_Changed();
    void iParUzelTemplatesCombo_Changed(int aIndex);
    void iEdtFind_textChanged(const QString& aText);

signals:
    // The lists held were loaded or written: the record page fills its choosers again.
    void templatesChanged();
    // An import enabled or disabled an entry on the page.
    void templateEnabledChanged(eTemplateKind aKind, int aIndex, bool aEnabled);

private:
    struct Row
    {
        std::array<QLineEdit*, 3> iTexts{};
        cSwitcher* iSwitch = nullptr;
        // Assembly units only.
        QComboBox* iAlgorithm = nullptr;
        int iAlgorithmCode = 0;
        std::array<cParameter*, RECORD_PARAMETERS.size()> iParameters{};
        std::array<double, RECORD_PARAMETERS.size()> iValues{};    // exactly as loaded or typed
    };

    void BuildKind(eTemplateKind aKind);
    QWidget* BuildRows(eTemplateKind aKind, int aFirst, int aCount);
    void BuildRow(eTemplateKind aKind, int aIndex, QWidget* aParent, QVBoxLayout* aLayout);
    void BuildAssemblyParameters(int aIndex, QVBoxLayout* aLayout);

    Row& RowOf(eTemplateKind aKind, int aIndex) { return iRows[std::size_t(aKind)][std::size_t(aIndex)]; }
    const Row& RowOf(eTemplateKind aKind, int aIndex) const
    {
        return iRows[std::size_t(aKind)][std::size_t(aIndex)];
    }

    void ShowKind(eTemplateKind aKind);
    void ShowEntry(eTemplateKind aKind, int aIndex, const TemplateEntry& aEntry);
    void ApplyAlgorithm(int aIndex);
    void ShowAssemblyValue(int aIndex, eRecordParameter aParameter);
    // The page's entries of a list into aList: texts cut to their fields, the enable
    // switches, the assembly units' algorithms and values.
    void FillFromPage(eTemplateKind aKind, cTemplateList& aList) const;
    // The page into the list held, written and queued for the key.
    void WriteKind(eTemplateKind aKind);
    eTemplateKind CurrentKind() const;
    QString ChooseJsonFolder();

    Services iServices;
    cTemplateEditor iEditor;
    std::array<std::vector<Row>, 3> iRows;
    QTabWidget* iTabs = nullptr;
    std::array<QTabWidget*, 3> iSubPages{};
    QPushButton* iBtnApply = nullptr;
    QPushButton* iBtnImport = nullptr;
    QLineEdit* iEdtFind = nullptr;
};
