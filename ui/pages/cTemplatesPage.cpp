/*
 * Builds the templates page with one tab per template kind. Operators appear as a single scrolling
 * list; the other kinds are split into sub-pages of ENTRIES_PER_SUB_PAGE rows, and each row holds
 * text fields, an enable switch and, for assembly units, an algorithm chooser and a line of
 * parameter widgets. The Row structs in iRows point at those widgets and, for assembly units, also
 * keep the algorithm code and the raw values. ShowKind and ShowEntry copy the cTemplates lists
 * into the rows, and FillFromPage copies the rows back. User edits mark the kind held in iEditor,
 * and Apply or a tab change passes through WriteKind, which fills, writes, uploads and shows the
 * list again.
 */
#include "ui/pages/cTemplatesPage.h"

#include "records/cAlgorithm.h"
#include "records/cModesVisibility.h"
#include "records/cMomentLimits.h"
#include "records/cRecordParameters.h"
#include "records/cTemplateJson.h"
#include "records/cTemplateSearch.h"
#include "records/cTemplates.h"
#include "ui/pages/cPageStyle.h"
#include "ui/pages/cParameterView.h"
#include "ui/widgets/cParameter.h"
#include "ui/widgets/cSwitcher.h"

#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Which entry and which of its values a control belongs to.
constexpr const char* ENTRY_PROPERTY = "templateEntry";
// These properties are stored on each chooser and parameter widget, so one shared slot can recover
// the row index and parameter from sender().
constexpr const char* PARAMETER_PROPERTY = "templateParameter";

constexpr int SWITCH_WIDTH = 64;
constexpr int SWITCH_HEIGHT = 36;
constexpr int INDEX_WIDTH = 36;
constexpr int FIELD_HEIGHT = 32;

// The kind's underlying value is used directly as an index into the three-slot arrays iRows and
// iSubPages.
std::size_t Slot(eTemplateKind aKind)
{
    return std::size_t(aKind);
}

// The nine defaults of an assembly unit in the order of the page.
const std::array<eRecordParameter, RECORD_PARAMETERS.size()> ASSEMBLY_ORDER = {
    eRecordParameter::LowMoment,  eRecordParameter::HighMoment, eRecordParameter::BoltCount,
    eRecordParameter::LowAngle,   eRecordParameter::HighAngle,  eRecordParameter::StartMoment,
    eRecordParameter::Angle,      eRecordParameter::PitchStep,  eRecordParameter::HeadMM,
};

// A kind not listed falls through to an empty tab title.
QString TabText(eTemplateKind aKind)
{
    switch (aKind) {
    case eTemplateKind::Operator: return cTemplatesPage::tr("Operators");
    case eTemplateKind::Wheel: return cTemplatesPage::tr("Wheels");
    case eTemplateKind::Assembly: return cTemplatesPage::tr("Assembly units");
    }
    return QString();
}

// QStringList::value gives an empty string for a part out of range. A wheel shows the same
// placeholder for every part, and an assembly unit's parts 1 and 2 both read Comment.
QString PlaceholderText(eTemplateKind aKind, int aPart)
{
    switch (aKind) {
    case eTemplateKind::Operator: {
        const QStringList parts = {cTemplatesPage::tr("Surname"), cTemplatesPage::tr("First name"),
                                   cTemplatesPage::tr("Patronymic")};
        return parts.value(aPart);
    }
    case eTemplateKind::Wheel: return cTemplatesPage::tr("Wheel");
    case eTemplateKind::Assembly: {
        const QStringList parts = {cTemplatesPage::tr("Name"), cTemplatesPage::tr("Comment"),
                                   cTemplatesPage::tr("Comment")};
        return parts.value(aPart);
    }
    }
    return QString();
}

void SetMarked(QLineEdit* aField, const QString& aStyle)
{
    // Restyling every field on each key press is slow; only changes are applied.
    if (aField->styleSheet() != aStyle)
        aField->setStyleSheet(aStyle);
}

} // namespace

// iTemplates is dereferenced while iEditor is built, so it must be set before construction.
cTemplatesPage::cTemplatesPage(const Services& aServices, QWidget* aParent)
    : QWidget(aParent)
    , iServices(aServices)
    , iEditor(*aServices.iTemplates, aServices.iPutToKey, aServices.iMirrorFolder)
{
    setObjectName(QStringLiteral("cTemplatesPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* top = new QHBoxLayout();
    iBtnApply = new QPushButton(tr("Apply"), this);
    iBtnApply->setToolTip(tr("Write the templates of this tab to KEY"));
    iBtnApply->setStyleSheet(cPageStyle::ConfirmButton());
    iBtnApply->setMinimumHeight(cPageStyle::BUTTON_HEIGHT);
    connect(iBtnApply, &QPushButton::clicked, this, &cTemplatesPage::iBtnTemplatesApply_Click);
    iBtnImport = new QPushButton(tr("Get from JSON"), this);
    iBtnImport->setToolTip(tr("Read the templates of this tab from a JSON file"));
    iBtnImport->setStyleSheet(cPageStyle::ParameterButton());
    iBtnImport->setMinimumHeight(cPageStyle::BUTTON_HEIGHT);
    connect(iBtnImport, &QPushButton::clicked, this, &cTemplatesPage::iBtnTemplatesGetFromJson_Click);
    iEdtFind = new QLineEdit(this);
    iEdtFind->setPlaceholderText(tr("Type text here"));
    iEdtFind->setToolTip(tr("Find a template by the beginning of its text"));
    iEdtFind->setStyleSheet(cPageStyle::TextField());
    iEdtFind->setMinimumHeight(FIELD_HEIGHT);
    // textChanged also fires on programmatic setText, unlike the textEdited signal the row fields
    // use.
    connect(iEdtFind, &QLineEdit::textChanged, this, &cTemplatesPage::iEdtFind_textChanged);
    top->addWidget(iBtnApply);
    top->addWidget(iBtnImport);
    top->addWidget(iEdtFind, 1);
    layout->addLayout(top);

    iTabs = new QTabWidget(this);
    iTabs->setStyleSheet(cPageStyle::TabBar());
    layout->addWidget(iTabs, 1);
    // The build order of TEMPLATE_KINDS sets the tab order, which CurrentKind relies on when it
    // maps a tab index back to a kind.
    for (eTemplateKind kind : TEMPLATE_KINDS)
        BuildKind(kind);
    // Connected once the tabs exist: adding them is no change of tab.
    connect(iTabs, &QTabWidget::currentChanged, this, &cTemplatesPage::tabWheelUzel_currentChanged);

    // The rows are built by now, so ShowTemplates can fill them from the lists held.
    ShowTemplates();
}

cTemplatesPage::~cTemplatesPage() = default;

void cTemplatesPage::BuildKind(eTemplateKind aKind)
{
    // The rows are sized before any widget is built, so RowOf in BuildRow indexes existing slots.
    // The vectors are never resized afterwards, so Row references stay valid.
    const int count = TemplateLayout::Of(aKind).iCount;
    iRows[Slot(aKind)].resize(std::size_t(count));
    // Operators get no sub-page widget, so their iSubPages slot stays null and subPages returns
    // null for them.
    if (aKind == eTemplateKind::Operator) {
        iTabs->addTab(BuildRows(aKind, 0, count), TabText(aKind));
        return;
    }
    auto* subPages = new QTabWidget(iTabs);
    subPages->setStyleSheet(cPageStyle::TabBar(cPageStyle::SUB_PAGE_TAB_WIDTH));
    iSubPages[Slot(aKind)] = subPages;
    // For 25 entries the loop makes sub-pages for indexes 0-9, 10-19 and 20-24, titled 1-10, 11-20
    // and 21-25.
    for (int first = 0; first < count; first += ENTRIES_PER_SUB_PAGE) {
        const int last = std::min(first + ENTRIES_PER_SUB_PAGE, count);
        subPages->addTab(BuildRows(aKind, first, last - first),
                         QStringLiteral("%1-%2").arg(first + 1).arg(last));
    }
    iTabs->addTab(subPages, TabText(aKind));
}

QWidget* cTemplatesPage::BuildRows(eTemplateKind aKind, int aFirst, int aCount)
{
    // The area is made without a parent; the addTab call of the caller takes ownership.
    auto* area = new QScrollArea();
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cPageStyle::SetFingerScrollable(area);
    auto* inner = new QWidget(area);
    auto* layout = new QVBoxLayout(inner);
    for (int index = aFirst; index < aFirst + aCount; ++index)
        BuildRow(aKind, index, inner, layout);
    // The trailing stretch keeps a short list of rows at the top of the page.
    layout->addStretch(1);
    area->setWidget(inner);
    return area;
}

void cTemplatesPage::BuildRow(eTemplateKind aKind, int aIndex, QWidget* aParent, QVBoxLayout* aLayout)
{
    Row& row = RowOf(aKind, aIndex);
    auto* frame = new QFrame(aParent);
    // Odd indexes get the 230 grey and even indexes the 220 grey, so neighbouring rows alternate.
    frame->setStyleSheet(cPageStyle::Frame(aIndex % 2 ? cPageStyle::FRAME_GREY_230 : cPageStyle::FRAME_GREY_220));
    auto* entry = new QVBoxLayout(frame);
    entry->setContentsMargins(6, 4, 6, 4);
    auto* line = new QHBoxLayout();
    entry->addLayout(line);

    auto* number = new QLabel(QString::number(aIndex + 1), frame);
    number->setFixedWidth(INDEX_WIDTH);
    line->addWidget(number);
    const TemplateLayout& layout = TemplateLayout::Of(aKind);
    // Only the kind's iTextParts fields are created; the remaining iTexts slots stay null, which
    // is why textField and the search loop can meet nulls.
    for (int part = 0; part < layout.iTextParts; ++part) {
        auto* field = new QLineEdit(frame);
        field->setStyleSheet(QLatin1String(cTemplateSearch::PLAIN_STYLE));
        field->setPlaceholderText(PlaceholderText(aKind, part));
        field->setMinimumHeight(FIELD_HEIGHT);
        row.iTexts[std::size_t(part)] = field;
        line->addWidget(field, 1);
        // textEdited fires only on user edits, so ShowEntry filling the fields does not mark the
        // kind held.
        connect(field, &QLineEdit::textEdited, this, [this, aKind]() { iEditor.SetHeld(aKind); });
    }
    if (aKind == eTemplateKind::Assembly) {
        row.iAlgorithm = new QComboBox(frame);
        row.iAlgorithm->setStyleSheet(cPageStyle::ComboBox());
        row.iAlgorithm->setMinimumHeight(FIELD_HEIGHT);
        // Wide enough for the longest algorithm name.
        row.iAlgorithm->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        row.iAlgorithm->addItems(cAlgorithm::Names());
        // The row index is stored on the chooser so iParUzelTemplatesCombo_Changed can find its
        // row.
        row.iAlgorithm->setProperty(ENTRY_PROPERTY, aIndex);
        line->addWidget(row.iAlgorithm);
        // currentIndexChanged also fires on programmatic changes, so ShowEntry blocks this
        // chooser's signals while it selects a name.
        connect(row.iAlgorithm, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &cTemplatesPage::iParUzelTemplatesCombo_Changed);
    }
    // Only the switch button is shown; its title and comment labels are hidden just after.
    row.iSwitch = new cSwitcher(QString(), QString());
    line->addLayout(row.iSwitch);
    row.iSwitch->titleLabel()->hide();
    row.iSwitch->commentLabel()->hide();
    row.iSwitch->button()->setFixedSize(SWITCH_WIDTH, SWITCH_HEIGHT);
    row.iSwitch->button()->setToolTip(tr("Enable/disable"));
    connect(row.iSwitch, &cSwitcher::click_button, this, [this, aKind]() { iEditor.SetHeld(aKind); });

    if (aKind == eTemplateKind::Assembly)
        BuildAssemblyParameters(aIndex, entry);
    aLayout->addWidget(frame);
}

void cTemplatesPage::BuildAssemblyParameters(int aIndex, QVBoxLayout* aLayout)
{
    Row& row = RowOf(eTemplateKind::Assembly, aIndex);
    auto* line = new QHBoxLayout();
    aLayout->addLayout(line);
    line->addSpacing(INDEX_WIDTH);
    // Widgets are laid out in ASSEMBLY_ORDER but stored by the parameter's own value, so
    // iParameters and iValues share indexes whatever the display order.
    for (eRecordParameter parameter : ASSEMBLY_ORDER) {
        auto* widget =
            new cParameter(QString(), true, 0, cPageStyle::ParameterButton(), cParameterView::Decimals(parameter));
        widget->captionLabel()->setWordWrap(true);
        widget->setProperty(ENTRY_PROPERTY, aIndex);
        widget->setProperty(PARAMETER_PROPERTY, int(parameter));
        row.iParameters[std::size_t(parameter)] = widget;
        line->addLayout(widget, 1);
        // Without an iEditParameter callback, clicking a parameter does nothing.
        connect(widget, &cParameter::click_button, this, [this](cParameter* aThis) {
            if (iServices.iEditParameter)
                iServices.iEditParameter(aThis);
        });
        connect(widget, &cParameter::changed_valueD, this, &cTemplatesPage::iParUzelTemplates_Changed);
    }
}

QTabWidget* cTemplatesPage::subPages(eTemplateKind aKind) const
{
    return iSubPages[Slot(aKind)];
}

// Parts 0 to 2 are accepted, but a part beyond the kind's iTextParts still yields null.
QLineEdit* cTemplatesPage::textField(eTemplateKind aKind, int aIndex, int aPart) const
{
    const std::vector<Row>& rows = iRows[Slot(aKind)];
    if (aIndex < 0 || aIndex >= int(rows.size()) || aPart < 0 || aPart >= 3)
        return nullptr;
    return rows[std::size_t(aIndex)].iTexts[std::size_t(aPart)];
}

cSwitcher* cTemplatesPage::enableSwitch(eTemplateKind aKind, int aIndex) const
{
    const std::vector<Row>& rows = iRows[Slot(aKind)];
    return aIndex >= 0 && aIndex < int(rows.size()) ? rows[std::size_t(aIndex)].iSwitch : nullptr;
}

QComboBox* cTemplatesPage::algorithmChooser(int aIndex) const
{
    const std::vector<Row>& rows = iRows[Slot(eTemplateKind::Assembly)];
    return aIndex >= 0 && aIndex < int(rows.size()) ? rows[std::size_t(aIndex)].iAlgorithm : nullptr;
}

cParameter* cTemplatesPage::assemblyParameter(int aIndex, eRecordParameter aParameter) const
{
    const std::vector<Row>& rows = iRows[Slot(eTemplateKind::Assembly)];
    return aIndex >= 0 && aIndex < int(rows.size()) ? rows[std::size_t(aIndex)].iParameters[std::size_t(aParameter)]
                                                     : nullptr;
}

// Counts the files read, for example 4 when all of them exist. ModesVisibility is read before the
// three lists.
int cTemplatesPage::LoadFromMirror()
{
    int loaded = 0;
    for (const char* name : {cModesVisibility::FILE_NAME, TemplateLayout::Of(eTemplateKind::Operator).iFileName,
                             TemplateLayout::Of(eTemplateKind::Wheel).iFileName,
                             TemplateLayout::Of(eTemplateKind::Assembly).iFileName})
        loaded += LoadFile(QLatin1String(name)) ? 1 : 0;
    return loaded;
}

bool cTemplatesPage::LoadFile(const QString& aFileName)
{
    // A failed read leaves the page alone and emits nothing.
    if (!iServices.iTemplates->LoadFile(iEditor.Folder(), aFileName))
        return false;
    // A file with a kind is one of the lists; any other file name falls to the parameter-flag
    // branch.
    if (const std::optional<eTemplateKind> kind = cTemplates::KindOfFile(aFileName)) {
        iEditor.SetHeld(*kind);
        ShowKind(*kind);
    } else {
        // The parameter flags changed: every assembly unit shows its parameters anew.
        for (int index = 0; index < int(iRows[Slot(eTemplateKind::Assembly)].size()); ++index)
            ApplyAlgorithm(index);
    }
    emit templatesChanged();
    return true;
}

void cTemplatesPage::ShowTemplates()
{
    for (eTemplateKind kind : TEMPLATE_KINDS)
        ShowKind(kind);
}

void cTemplatesPage::ShowKind(eTemplateKind aKind)
{
    const cTemplateList& list = iServices.iTemplates->List(aKind);
    // Only the list's Count() entries are shown, and each index is taken to have a row.
    for (int index = 0; index < list.Count(); ++index)
        ShowEntry(aKind, index, list.Entry(index));
}

void cTemplatesPage::ShowEntry(eTemplateKind aKind, int aIndex, const TemplateEntry& aEntry)
{
    Row& row = RowOf(aKind, aIndex);
    for (int part = 0; part < aEntry.Layout().iTextParts; ++part)
        row.iTexts[std::size_t(part)]->setText(aEntry.Text(part));
    row.iSwitch->setOn(aEntry.IsEnabled());
    if (aKind != eTemplateKind::Assembly)
        return;
    // The code is kept even when it has no name. The chooser then keeps its earlier selection,
    // while FillFromPage still writes this code back.
    row.iAlgorithmCode = aEntry.Algorithm();
    const QString name = cAlgorithm::Name(row.iAlgorithmCode);
    if (!name.isEmpty()) {
        // Blocking stops iParUzelTemplatesCombo_Changed from replacing iAlgorithmCode with the
        // code of the chosen name.
        const QSignalBlocker blocker(row.iAlgorithm);
        row.iAlgorithm->setCurrentText(name);
    }
    row.iAlgorithm->setToolTip(row.iAlgorithm->currentText());
    // The values are copied unchanged before ApplyAlgorithm shows them.
    for (eRecordParameter parameter : RECORD_PARAMETERS)
        row.iValues[std::size_t(parameter)] = aEntry.Parameter(parameter);
    ApplyAlgorithm(aIndex);
}

void cTemplatesPage::ApplyAlgorithm(int aIndex)
{
    Row& row = RowOf(eTemplateKind::Assembly, aIndex);
    const cModesVisibility& flags = iServices.iTemplates->ModesVisibility();
    for (eRecordParameter parameter : RECORD_PARAMETERS) {
        // Each widget's look depends on the parameter, the row's algorithm code and the loaded
        // flags.
        const cRecordParameters::Look look = cRecordParameters::ParameterLook(parameter, row.iAlgorithmCode, flags);
        cParameter* widget = row.iParameters[std::size_t(parameter)];
        cParameterView::ApplyLook(widget, look);
        // Each value is shown again after its widget's look is applied.
        ShowAssemblyValue(aIndex, parameter);
    }
}

void cTemplatesPage::ShowAssemblyValue(int aIndex, eRecordParameter aParameter)
{
    const Row& row = RowOf(eTemplateKind::Assembly, aIndex);
    // The widget shows iValues, not whatever the widget last held.
    cParameterView::ShowStoredValue(row.iParameters[std::size_t(aParameter)], row.iValues[std::size_t(aParameter)]);
}

void cTemplatesPage::FillFromPage(eTemplateKind aKind, cTemplateList& aList) const
{
    for (int index = 0; index < aList.Count(); ++index) {
        const Row& row = RowOf(aKind, index);
        TemplateEntry& entry = aList.Entry(index);
        for (int part = 0; part < entry.Layout().iTextParts; ++part)
            entry.SetText(part, row.iTexts[std::size_t(part)]->text());
        entry.SetEnabled(row.iSwitch->isOn());
        if (aKind != eTemplateKind::Assembly)
            continue;
        // A code the page cannot name is refused, and the entry keeps it.
        entry.SetAlgorithm(row.iAlgorithmCode);
        for (eRecordParameter parameter : RECORD_PARAMETERS)
            entry.SetParameter(parameter, row.iValues[std::size_t(parameter)]);
    }
}

eTemplateKind cTemplatesPage::CurrentKind() const
{
    // A tab index with no kind falls back to operators.
    return cTemplateEditor::KindOfTab(iTabs->currentIndex()).value_or(eTemplateKind::Operator);
}

void cTemplatesPage::WriteKind(eTemplateKind aKind)
{
    // The held list is overwritten from the page before it is written.
    FillFromPage(aKind, iServices.iTemplates->List(aKind));
    iEditor.SetHeld(aKind);
    // A failed write or upload is only logged; the page is still shown again and templatesChanged
    // is still emitted.
    if (!iEditor.WriteAndUpload(aKind))
        qDebug().noquote() << QStringLiteral("WriteTemplates(): not written or not queued: ")
                                  + iServices.iTemplates->List(aKind).FileName();
    // The page shows what is stored now: texts cut to their fields.
    ShowKind(aKind);
    emit templatesChanged();
}

bool cTemplatesPage::WriteAllTo(const QString& aFolder) const
{
    // A copy is filled, so the held lists and the key stay untouched.
    cTemplates shown = *iServices.iTemplates;
    for (eTemplateKind kind : TEMPLATE_KINDS)
        FillFromPage(kind, shown.List(kind));
    return shown.WriteAll(aFolder);
}

void cTemplatesPage::iBtnTemplatesApply_Click()
{
    WriteKind(CurrentKind());
}

void cTemplatesPage::tabWheelUzel_currentChanged(int aIndex)
{
    // TabChanged returns the kind just left when it needs writing; otherwise nothing is written.
    if (const std::optional<eTemplateKind> left = iEditor.TabChanged(aIndex))
        WriteKind(*left);
}

QString cTemplatesPage::ChooseJsonFolder()
{
    // An injected chooser replaces the dialog; otherwise a non-native directory dialog opens at
    // the current path.
    if (iServices.iChooseJsonFolder)
        return iServices.iChooseJsonFolder();
    return QFileDialog::getExistingDirectory(this, tr("Select a Directory with JSON templates"), QDir::currentPath(),
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

void cTemplatesPage::iBtnTemplatesGetFromJson_Click()
{
    const eTemplateKind kind = CurrentKind();
    const QString folder = ChooseJsonFolder();
    // A cancelled choice returns an empty folder and changes nothing.
    if (folder.isEmpty())
        return;
    // The import changes the page only; what it leaves out keeps what the page shows.
    cTemplateList imported = iServices.iTemplates->List(kind);
    // Filling from the page first means entries or fields the JSON leaves out keep what the page
    // shows.
    FillFromPage(kind, imported);
    const cTemplateJson::ImportResult result = cTemplateJson::Import(folder, imported);
    // On any result other than Imported, the page stays unchanged. A warning appears only when its
    // text is non-empty and iShowMessage is set.
    if (result.iResult != cTemplateJson::eImport::Imported) {
        const QString warning = cTemplateJson::WarningText(result);
        if (!warning.isEmpty() && iServices.iShowMessage)
            iServices.iShowMessage(warning, QStringLiteral("red"));
        return;
    }
    // Only the first iFilled entries are shown again, and each one reports its enabled state.
    for (int index = 0; index < result.iFilled; ++index) {
        ShowEntry(kind, index, imported.Entry(index));
        emit templateEnabledChanged(kind, index, imported.Entry(index).IsEnabled());
    }
    // The import is only marked held; it reaches the list and the key on Apply or a tab change.
    iEditor.SetHeld(kind);
}

void cTemplatesPage::iParUzelTemplates_Changed()
{
    // A direct call has no sender and is ignored.
    const QObject* changed = sender();
    if (!changed)
        return;
    bool valid = false;
    const int index = changed->property(ENTRY_PROPERTY).toInt(&valid);
    if (!valid || index < 0 || index >= int(iRows[Slot(eTemplateKind::Assembly)].size()))
        return;
    // The parameter property is read without validation, so it relies on BuildAssemblyParameters
    // having set it.
    const auto parameter = eRecordParameter(changed->property(PARAMETER_PROPERTY).toInt());
    Row& row = RowOf(eTemplateKind::Assembly, index);
    // The value is stored exactly as the widget reports it.
    row.iValues[std::size_t(parameter)] = row.iParameters[std::size_t(parameter)]->value();
    iEditor.SetHeld(eTemplateKind::Assembly);

    double& low = row.iValues[std::size_t(eRecordParameter::LowMoment)];
    double& high = row.iValues[std::size_t(eRecordParameter::HighMoment)];
    // low and high are passed by reference into the row's values; when Keep returns true, the
    // changed parameter is shown again from iValues.
    if (cMomentLimits::Keep(parameter, low, high))
        ShowAssemblyValue(index, parameter);
}

void cTemplatesPage::iParUzelTemplatesCombo_Changed(int aIndex)
{
    Q_UNUSED(aIndex);
    const QObject* changed = sender();
    bool valid = false;
    const int index = changed ? changed->property(ENTRY_PROPERTY).toInt(&valid) : -1;
    if (!valid || index < 0 || index >= int(iRows[Slot(eTemplateKind::Assembly)].size()))
        return;
    Row& row = RowOf(eTemplateKind::Assembly, index);
    // The code is looked up from the chosen name, so the displayed name decides the stored code.
    row.iAlgorithmCode = cAlgorithm::Code(row.iAlgorithm->currentText());
    row.iAlgorithm->setToolTip(row.iAlgorithm->currentText());
    iEditor.SetHeld(eTemplateKind::Assembly);
    ApplyAlgorithm(index);
}

void cTemplatesPage::iEdtFind_textChanged(const QString& aText)
{
    for (eTemplateKind kind : TEMPLATE_KINDS) {
        for (const Row& row : iRows[Slot(kind)]) {
            // Every field is restyled by comparing its own text with the search text, and null
            // slots are skipped.
            for (QLineEdit* field : row.iTexts) {
                if (field)
                    SetMarked(field, cTemplateSearch::StyleSheet(field->text(), aText));
            }
        }
    }
    const cTemplateSearch::Hit hit =
        cTemplateSearch::FirstHit(aText, [this](eTemplateKind aKind, int aIndex, int aPart) {
            const QLineEdit* field = textField(aKind, aIndex, aPart);
            return field ? field->text() : QString();
        });
    if (!hit.iFound)
        return;
    // The hit's tab is selected first, then its sub-page, so the field is on the visible page
    // before scrolling.
    iTabs->setCurrentIndex(hit.iTab);
    if (QTabWidget* pages = subPages(hit.iKind)) {
        if (hit.iSubPage >= 0)
            pages->setCurrentIndex(hit.iSubPage);
    }
    // The entry found is scrolled into view on its page.
    QLineEdit* field = textField(hit.iKind, hit.iIndex, 0);
    // The walk climbs from the field's parent to the nearest enclosing scroll area, which then
    // scrolls the first text field into view.
    for (QWidget* parent = field ? field->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(parent)) {
            area->ensureWidgetVisible(field);
            break;
        }
    }
}
