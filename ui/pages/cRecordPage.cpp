/*
 * Builds and drives the record page. Template choosers for operator, wheel and assembly, together
 * with the operation-number field, name a record, and a second chooser picks among the records
 * read from the mirror folder. Create, edit and delete buttons each have their own Yes/No pair,
 * followed by the parameter buttons and a table of measured values. Every change of identity or
 * chosen record ends in ShowRecord, which asks the editor for the record, copies its values into
 * iValues and redraws choosers, algorithm and parameters. Parameter edits write into iValues, and
 * Yes passes CurrentValues to the editor; RefreshActions then mirrors the editor's state into the
 * buttons and locks navigation while an action awaits confirmation.
 */
#include "ui/pages/cRecordPage.h"

#include "records/cAlgorithm.h"
#include "records/cMomentLimits.h"
#include "records/cOperationNumber.h"
#include "records/cRecordList.h"
#include "records/cRecordParameters.h"
#include "records/cTemplates.h"
#include "reports/cMeasuredValuesModel.h"
#include "ui/pages/cOperationNumberValidator.h"
#include "ui/pages/cPageStyle.h"
#include "ui/pages/cParameterView.h"
#include "ui/widgets/cElidingComboBox.h"
#include "ui/widgets/cParameter.h"
#include "ui/widgets/cRecord.h"
#include "ui/widgets/cRecordItem.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>


namespace {

using eAction = cRecordEditor::eAction;

constexpr int CAPTION_POINTS = 10;
constexpr int STATUS_POINTS = 12;
// Minimum height shared by every chooser and the operation-number field.
constexpr int CHOOSER_HEIGHT = 32;
// Widths of the operator, wheel, operation-number and assembly columns, relative.
constexpr std::array<int, 4> CHOOSER_STRETCH = {3, 3, 2, 4};
// Minimum width of each Yes and No button.
constexpr int YES_NO_WIDTH = 60;
constexpr int TABLE_MINIMUM_WIDTH = 380;

// Both overloads turn an enumerator into an index of the page's per-action or per-template-kind
// arrays, so those enumerators must run from zero in array order.
std::size_t Slot(eAction aAction)
{
    return std::size_t(aAction);
}

std::size_t Slot(eTemplateKind aKind)
{
    return std::size_t(aKind);
}

QLabel* Caption(const QString& aText, QWidget* aParent)
{
    auto* label = new QLabel(aText, aParent);
    QFont font = label->font();
    font.setPointSize(CAPTION_POINTS);
    label->setFont(font);
    return label;
}

QFrame* Frame(QWidget* aParent, int aGrey = cPageStyle::FRAME_GREY)
{
    auto* frame = new QFrame(aParent);
    frame->setStyleSheet(cPageStyle::Frame(aGrey));
    return frame;
}

// Common look of every chooser: at least 12 characters wide, icon space included, with its
// drop-down list made finger-scrollable.
void StyleChooser(QComboBox* aChooser)
{
    aChooser->setStyleSheet(cPageStyle::ComboBox());
    aChooser->setMinimumHeight(CHOOSER_HEIGHT);
    aChooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    aChooser->setMinimumContentsLength(12);
    cPageStyle::SetFingerScrollable(aChooser->view());
}

QComboBox* Chooser(QWidget* aParent)
{
    auto* chooser = new QComboBox(aParent);
    StyleChooser(chooser);
    return chooser;
}

} // namespace

// iEditor is built in the initializer from the templates and both callbacks, so
// iServices.iTemplates must be non-null before the body runs.
cRecordPage::cRecordPage(const Services& aServices, QWidget* aParent)
    : QWidget(aParent)
    , iServices(aServices)
    , iEditor(*aServices.iTemplates, aServices.iPutToKey, aServices.iSendJsonRequest)
{
    setObjectName(QStringLiteral("cRecordPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    BuildChoosers(layout);
    BuildRecordRow(layout);
    BuildActions(layout);
    auto* lower = new QHBoxLayout();
    BuildParameters(lower);
    layout->addLayout(lower, 1);

    // The choosers are filled only once every widget exists, because FillTemplateChoosers ends in
    // ApplyAlgorithm, which touches the parameter buttons.
    FillTemplateChoosers();
    iLblRecordCount->setText(cRecordList::CountCaption(0));
    // Adding the names to the empty combo moves its index from -1 to 0, which already fires
    // iBtnAlgOP_Changed and sets iValues.iAlgorithm from the first name.
    iCmbAlgorithm->addItems(cAlgorithm::Names());
    ApplyAlgorithm(cAlgorithm::MAXIMUM_MOMENT);
    // Takes the buttons and the status text from the editor's starting state.
    RefreshActions();
}

cRecordPage::~cRecordPage() = default;

void cRecordPage::BuildChoosers(QVBoxLayout* aLayout)
{
    QFrame* frame = Frame(this);
    auto* grid = new QGridLayout(frame);
    const QStringList captions = {tr("F.I.O."), tr("Wheel"), tr("Operation Number"), tr("Assembly unit")};
    // Default captions in level order; SetMenuLevels later replaces them with the captions the key
    // reports.
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        iLblLevels[std::size_t(level)] = Caption(captions.at(level), frame);
        grid->addWidget(iLblLevels[std::size_t(level)], 0, level);
    }
    // Indexed by template-kind slot: slot 0 goes to column 0, slot 1 to column 1 and slot 2 to
    // column 3, leaving column 2 for the operation number.
    const std::array<int, 3> columns = {0, 1, 3};   // operator, wheel, assembly
    for (eTemplateKind kind : TEMPLATE_KINDS) {
        // A long name does not fit the chooser: it is elided, and read whole in the
        // tooltip and the list.
        auto* chooser = new cElidingComboBox(frame);
        StyleChooser(chooser);
        iCmbTemplates[Slot(kind)] = chooser;
        grid->addWidget(chooser, 1, columns[Slot(kind)]);
        // activated fires only on a user's choice, not on setCurrentIndex, so the selections
        // ShowRecord makes do not loop back into it.
        connect(chooser, QOverload<int>::of(&QComboBox::activated), this,
                QOverload<int>::of(&cRecordPage::slot_GetRecordStatus));
    }
    iEdtOperationNumber = new QLineEdit(frame);
    // The mask fixes the shape of the text, and the validator decides the hasAcceptableInput
    // checked below.
    iEdtOperationNumber->setInputMask(QLatin1String(cOperationNumber::INPUT_MASK));
    iEdtOperationNumber->setValidator(new cOperationNumberValidator(iEdtOperationNumber));
    iEdtOperationNumber->setToolTip(cOperationNumber::Hint());
    iEdtOperationNumber->setStyleSheet(cPageStyle::TextField());
    iEdtOperationNumber->setMinimumHeight(CHOOSER_HEIGHT);
    grid->addWidget(iEdtOperationNumber, 1, 2);
    // editingFinished (Enter or focus loss) shows the record named by the choosers and the number
    // as they stand.
    connect(iEdtOperationNumber, &QLineEdit::editingFinished, this,
            QOverload<>::of(&cRecordPage::slot_GetRecordStatus));
    // A complete number is looked up as it is typed, without waiting for Enter; while
    // it is incomplete no record can be created under it.
    connect(iEdtOperationNumber, &QLineEdit::textEdited, this, [this] {
        // Incomplete text only disables Create; the other buttons keep the state of the record
        // last shown.
        if (iEdtOperationNumber->hasAcceptableInput())
            ShowRecord();
        else
            iBtnActions[Slot(eAction::Create)]->setEnabled(false);
    });
    // The operation number holds ten characters; the assembly unit's name and comment
    // are the longest texts: each column is as wide as its text needs.
    for (int column = 0; column < LEVEL_COUNT; ++column)
        grid->setColumnStretch(column, CHOOSER_STRETCH[std::size_t(column)]);
    aLayout->addWidget(frame);
}

void cRecordPage::BuildRecordRow(QVBoxLayout* aLayout)
{
    QFrame* frame = Frame(this, cPageStyle::FRAME_GREY_220);
    auto* row = new QHBoxLayout(frame);
    // Filled by CountCaption in the constructor and in RebuildRecordList.
    iLblRecordCount = Caption(QString(), frame);
    row->addWidget(iLblRecordCount);
    iCmbPageNumberOP = Chooser(frame);
    iCmbPageNumberOP->setToolTip(tr("Current number of record"));
    iCmbPageNumberOP->setMinimumContentsLength(18);
    row->addWidget(iCmbPageNumberOP);
    // Only a user's choice reloads here; RebuildRecordList selects its row under a signal blocker
    // and calls ShowRecord itself.
    connect(iCmbPageNumberOP, QOverload<int>::of(&QComboBox::activated), this,
            &cRecordPage::iCmbPageNumberOP_Changed);
    // The name of the record on show; RebuildRecordList reads it back to find the row to reselect,
    // so this text is page state as well as display.
    iLblCurrentName = Caption(QString(), frame);
    iLblCurrentName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(iLblCurrentName);
    iLblStatus = new QLabel(frame);
    QFont font = iLblStatus->font();
    font.setPointSize(STATUS_POINTS);
    font.setBold(true);
    iLblStatus->setFont(font);
    iLblStatus->setWordWrap(true);
    row->addWidget(iLblStatus, 1);
    aLayout->addWidget(frame);
}

void cRecordPage::BuildActions(QVBoxLayout* aLayout)
{
    QFrame* frame = Frame(this, cPageStyle::FRAME_GREY_230);
    auto* row = new QHBoxLayout(frame);
    struct ActionLook
    {
        eAction iAction;
        QString iText;
        QString iToolTip;
        QString iStyle;
        void (cRecordPage::*iSlot)();
    };
    // One entry per action; each gets its own Yes/No pair, stored under the action's slot.
    const ActionLook looks[] = {
        {eAction::Create, tr("Create new"), tr("Add new record to KEY"), cPageStyle::ConfirmButton(),
         &cRecordPage::iBtnNewRecordCreate_Click},
        {eAction::Edit, tr("Edit current"), tr("Edit current record and save it to KEY"), cPageStyle::CancelButton(),
         &cRecordPage::iBtnNewRecordEdit_Click},
        {eAction::Delete, tr("Delete current"), tr("Delete current record from KEY"),
         cPageStyle::DestructiveButton(), &cRecordPage::iBtnNewRecordDelete_Click},
    };
    for (const ActionLook& look : looks) {
        auto* button = new QPushButton(look.iText, frame);
        button->setToolTip(look.iToolTip);
        button->setStyleSheet(look.iStyle);
        button->setMinimumHeight(cPageStyle::BUTTON_HEIGHT);
        connect(button, &QPushButton::clicked, this, look.iSlot);
        iBtnActions[Slot(look.iAction)] = button;

        auto* yes = new QPushButton(tr("Yes"), frame);
        yes->setStyleSheet(cPageStyle::ConfirmButton());
        auto* no = new QPushButton(tr("No"), frame);
        no->setStyleSheet(cPageStyle::CancelButton());
        // Both answers go to one slot, which tells them apart by sender(); they stay hidden until
        // the editor reports that the action is confirming.
        for (QPushButton* answer : {yes, no}) {
            answer->setMinimumSize(YES_NO_WIDTH, cPageStyle::BUTTON_HEIGHT);
            answer->hide();
            connect(answer, &QPushButton::clicked, this, &cRecordPage::iBtnNewRecordYesNo_Click);
        }
        iBtnYes[Slot(look.iAction)] = yes;
        iBtnNo[Slot(look.iAction)] = no;
        row->addWidget(button, 1);
        row->addWidget(yes);
        row->addWidget(no);
        row->addSpacing(12);
    }
    aLayout->addWidget(frame);
}

void cRecordPage::BuildParameters(QHBoxLayout* aLayout)
{
    QFrame* frame = Frame(this, cPageStyle::FRAME_GREY_240);
    auto* group = new QVBoxLayout(frame);
    iLblAlgorithmHeading = new QLabel(frame);
    QFont font = iLblAlgorithmHeading->font();
    font.setPointSize(STATUS_POINTS);
    font.setBold(true);
    iLblAlgorithmHeading->setFont(font);
    iLblAlgorithmHeading->setWordWrap(true);
    group->addWidget(iLblAlgorithmHeading);

    auto* algorithmRow = new QHBoxLayout();
    algorithmRow->addWidget(Caption(tr("Measure algorithm"), frame));
    iCmbAlgorithm = Chooser(frame);
    // Wide enough for the longest algorithm name.
    iCmbAlgorithm->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    algorithmRow->addWidget(iCmbAlgorithm, 1);
    group->addLayout(algorithmRow);
    connect(iCmbAlgorithm, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &cRecordPage::iBtnAlgOP_Changed);

    // Moments and counts in the first row, angles and sizes in the second. Captions stay
    // on one line, so that a long one (in Russian) never lifts its button out of the row.
    const std::array<eRecordParameter, 4> firstRow = {eRecordParameter::LowMoment, eRecordParameter::HighMoment,
                                                      eRecordParameter::StartMoment, eRecordParameter::BoltCount};
    const std::array<eRecordParameter, 5> secondRow = {eRecordParameter::LowAngle, eRecordParameter::HighAngle,
                                                       eRecordParameter::Angle, eRecordParameter::PitchStep,
                                                       eRecordParameter::HeadMM};
    auto* grid = new QGridLayout();
    // Each parameter button is stored under its enumerator; a click hands it to the edit callback,
    // and a new value is written into iValues at once.
    const auto add = [this, grid](eRecordParameter aParameter, int aRow, int aColumn) {
        auto* parameter =
            new cParameter(QString(), true, 0, cPageStyle::ParameterButton(), cParameterView::Decimals(aParameter));
        iParameters[std::size_t(aParameter)] = parameter;
        grid->addLayout(parameter, aRow, aColumn);
        connect(parameter, &cParameter::click_button, this, [this](cParameter* aThis) {
            // Without an edit callback the button does nothing.
            if (iServices.iEditParameter)
                iServices.iEditParameter(aThis);
        });
        connect(parameter, &cParameter::changed_valueD, this, [this, aParameter, parameter]() {
            iValues.SetParameter(aParameter, parameter->value());
        });
        // Only the two moment limits also pass through iParRangegOPChanged_Changed, which keeps
        // low and high consistent; it is connected after the lambda above, so iValues already
        // holds the new value when it runs.
        if (aParameter == eRecordParameter::LowMoment || aParameter == eRecordParameter::HighMoment)
            connect(parameter, &cParameter::changed_valueD, this, &cRecordPage::iParRangegOPChanged_Changed);
    };
    for (int column = 0; column < int(firstRow.size()); ++column)
        add(firstRow[std::size_t(column)], 0, column);
    for (int column = 0; column < int(secondRow.size()); ++column)
        add(secondRow[std::size_t(column)], 1, column);

    // The measured count is not one of the record parameters in iValues: it takes its own look,
    // and ShowRecord fills it from the record header.
    const cRecordParameters::Look countLook = cRecordParameters::MeasuredCountLook();
    iParMeasuredCount = new cParameter(countLook.iCaption, true, 0, cPageStyle::ParameterButton(), 0);
    iParMeasuredCount->setToolTip(countLook.iToolTip);
    iParMeasuredCount->setRange(countLook.iMinimum, countLook.iMaximum);
    grid->addLayout(iParMeasuredCount, 0, int(firstRow.size()));
    group->addLayout(grid);
    group->addStretch(1);
    aLayout->addWidget(frame, 3);

    // The model belongs to the page; the table only views it, and no cell can be edited.
    iMeasured = new cMeasuredValuesModel(this);
    iTblMeasured = new QTableView(this);
    iTblMeasured->setModel(iMeasured);
    iTblMeasured->verticalHeader()->hide();
    iTblMeasured->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    iTblMeasured->horizontalHeader()->setStretchLastSection(true);
    iTblMeasured->setEditTriggers(QAbstractItemView::NoEditTriggers);
    iTblMeasured->setMinimumWidth(TABLE_MINIMUM_WIDTH);
    cPageStyle::SetFingerScrollable(iTblMeasured);
    aLayout->addWidget(iTblMeasured, 2);
}

void cRecordPage::FillTemplateChoosers()
{
    const cTemplates& templates = *iServices.iTemplates;
    for (eTemplateKind kind : TEMPLATE_KINDS) {
        cElidingComboBox* chooser = iCmbTemplates[Slot(kind)];
        const cTemplateList& list = templates.List(kind);
        // Read before clear so a user's choice survives a reload when the new list is long enough;
        // example: index 5 with a 3-entry list becomes 0.
        const int current = chooser->currentIndex();
        // Blocks the chooser's signals so nothing connected reacts to the list while it is empty
        // or half filled.
        const QSignalBlocker blocker(chooser);
        chooser->clear();
        for (int index = 0; index < list.Count(); ++index)
            chooser->addItem(list.Entry(index).Name());
        // The flags are set only after every entry exists, because SetTemplateRowEnabled looks
        // each item up by row.
        for (int index = 0; index < list.Count(); ++index)
            SetTemplateRowEnabled(kind, index, list.Entry(index).IsEnabled());
        chooser->setCurrentIndex(current >= 0 && current < list.Count() ? current : 0);
        chooser->fitListToItems();
    }
    // The key's parameter flags may have changed with the templates.
    ApplyAlgorithm(iValues.iAlgorithm);
}

void cRecordPage::ClearTemplateChoosers()
{
    for (QComboBox* chooser : iCmbTemplates) {
        const QSignalBlocker blocker(chooser);
        chooser->clear();
    }
}

void cRecordPage::SetTemplateRowEnabled(eTemplateKind aKind, int aIndex, bool aEnabled)
{
    // Works only when the combo's model is a QStandardItemModel; any other model, or a row out of
    // range, leaves the row as it is.
    auto* model = qobject_cast<QStandardItemModel*>(iCmbTemplates[Slot(aKind)]->model());
    QStandardItem* item = model ? model->item(aIndex) : nullptr;
    if (!item)
        return;
    const Qt::ItemFlags selectable = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A disabled row stays in the list but cannot be chosen; its other flags are kept.
    item->setFlags(aEnabled ? item->flags() | selectable : item->flags() & ~selectable);
}

void cRecordPage::SetMenuLevels(const cMenuLevelSettings& aLevels)
{
    iMenuLevels = aLevels;
    // Until this flag is set, AutoSelectUnusedLevel does nothing.
    iMenuLevelsRead = true;
    for (int level = 0; level < LEVEL_COUNT; ++level)
        iLblLevels[std::size_t(level)]->setText(aLevels[std::size_t(level)].Caption());
}

void cRecordPage::SetNumberText(const cNumberText& aNumberText)
{
    iMeasured->SetNumberText(aNumberText);
}

void cRecordPage::RebuildRecordList()
{
    // The rows come from the record files in the mirror folder, not from the key.
    const QVector<cRecordList::Row> rows = cRecordList::Read(cRecordList::MirrorFolder(), *iServices.iTemplates);
    const cTemplateTexts texts = iServices.iTemplates->Texts();
    cRecord* levels = iServices.iLevels;
    // Without a levels widget only the record chooser is rebuilt.
    if (levels)
        levels->clearRecordItems();
    {
        const QSignalBlocker blocker(iCmbPageNumberOP);
        iCmbPageNumberOP->clear();
        for (const cRecordList::Row& row : rows) {
            if (levels) {
                // The three enable flags are copied from the list row after the item is built from
                // the header.
                cRecordItem item = cRecordItem::FromHeader(row.iHeader, texts);
                item.iOperatorEnabled = row.iOperatorEnabled;
                item.iWheelEnabled = row.iWheelEnabled;
                item.iAssemblyEnabled = row.iAssemblyEnabled;
                levels->addRecordItem(item);
            }
            iCmbPageNumberOP->addItem(row.iFileName);
            // Each row's tooltip is stored on its item.
            iCmbPageNumberOP->setItemData(iCmbPageNumberOP->count() - 1, row.iToolTip, Qt::ToolTipRole);
        }
    }

    const QString current = iLblCurrentName->text();
    // Finds the row of the name on show; it is selected under a blocker and shown directly, so the
    // page is refreshed only once.
    const int selected = cRecordList::SelectedRow(rows, current);
    if (selected >= 0) {
        const QSignalBlocker blocker(iCmbPageNumberOP);
        iCmbPageNumberOP->setCurrentIndex(selected);
        ShowRecord(rows.at(selected).iFileName);
    } else if (!current.isEmpty()) {
        // Every record is gone: the one on show must not stay editable as if it existed.
        ShowRecord(current);
    }
    iLblRecordCount->setText(cRecordList::CountCaption(rows.size()));

    if (levels) {
        // Shows the current level again so it draws the new items, then chooses for it if it is
        // unused.
        levels->showLevel(levels->levelOnShow());
        AutoSelectUnusedLevel();
    }
}

void cRecordPage::AutoSelectUnusedLevel()
{
    cRecord* levels = iServices.iLevels;
    const int level = levels->levelOnShow();
    // Nothing is chosen before the key's menu levels have arrived, for a level out of range, or
    // for an active level; only an inactive level gets UNUSED_LEVEL_VALUE chosen.
    if (!iMenuLevelsRead || level < 0 || level >= LEVEL_COUNT || iMenuLevels[std::size_t(level)].iActive)
        return;
    levels->autoSelect(level, QLatin1String(UNUSED_LEVEL_VALUE));
}

QString cRecordPage::ChosenName() const
{
    return ChosenIdentity().Name();
}

cRecordEditor::Identity cRecordPage::ChosenIdentity() const
{
    cRecordEditor::Identity identity;
    // A chooser with no row chosen (-1) counts as entry 0.
    identity.iOperator = std::max(iCmbTemplates[Slot(eTemplateKind::Operator)]->currentIndex(), 0);
    identity.iWheel = std::max(iCmbTemplates[Slot(eTemplateKind::Wheel)]->currentIndex(), 0);
    identity.iOperationNumber = iEdtOperationNumber->text();
    identity.iAssembly = std::max(iCmbTemplates[Slot(eTemplateKind::Assembly)]->currentIndex(), 0);
    return identity;
}

void cRecordPage::ShowRecord(const QString& aName)
{
    const cRecordEditor::Identity chosen = ChosenIdentity();
    // An empty name is built from the choosers, so the name shown and the name looked up agree.
    const QString name = aName.isEmpty() ? chosen.Name() : aName;
    iLblCurrentName->setText(name);
    // Cleared before the lookup so a missing record shows no stale rows.
    iMeasured->Clear();

    const cRecordEditor::Shown shown = iEditor.Show(name, chosen);
    // Replaced even for a missing record; the editor decides what values a new record starts with.
    iValues = shown.iValues;
    if (shown.iExists) {
        const RecordHeader& header = shown.iRecord.iHeader;
        // Only an existing record announces its product number.
        emit productNumberLoaded(header.ProductNumber());
        // setText emits neither textEdited nor editingFinished, so this does not trigger a second
        // lookup.
        iEdtOperationNumber->setText(header.OperationNumber());
        SelectTemplateRow(eTemplateKind::Wheel, header.iWheel);
        SelectTemplateRow(eTemplateKind::Operator, header.iOperator);
        SelectTemplateRow(eTemplateKind::Assembly, header.iAssembly);
        iMeasured->ShowRecord(shown.iRecord);
        iTblMeasured->scrollToBottom();
    } else {
        // A new record uses whatever is chosen, so every chooser is drawn in its enabled look.
        for (eTemplateKind kind : TEMPLATE_KINDS)
            MarkTemplateChooser(kind, true);
    }
    // The algorithm first: it decides the ranges and decimals the values are shown with.
    const QString algorithmName = cAlgorithm::Name(iValues.iAlgorithm);
    // Blocked so that moving the combo does not fire iBtnAlgOP_Changed; a code with no name leaves
    // the combo as it was.
    if (!algorithmName.isEmpty()) {
        const QSignalBlocker blocker(iCmbAlgorithm);
        iCmbAlgorithm->setCurrentText(algorithmName);
    }
    ApplyAlgorithm(iValues.iAlgorithm);
    // A record that does not exist shows a count of 0.
    cParameterView::ShowStoredValue(iParMeasuredCount, shown.iExists ? shown.iRecord.iHeader.iMeasuredCount : 0);
    RefreshActions();
}

void cRecordPage::SelectTemplateRow(eTemplateKind aKind, int aIndex)
{
    QComboBox* chooser = iCmbTemplates[Slot(aKind)];
    const QSignalBlocker blocker(chooser);
    // A record may name an entry beyond the list: then no row is shown as chosen.
    chooser->setCurrentIndex(aIndex < chooser->count() ? aIndex : -1);
    MarkTemplateChooser(aKind, iServices.iTemplates->IsEnabled(aKind, aIndex));
}

void cRecordPage::MarkTemplateChooser(eTemplateKind aKind, bool aEnabled)
{
    QComboBox* chooser = iCmbTemplates[Slot(aKind)];
    // A disabled template gets the marked look and a tooltip that explains it; an enabled one has
    // its tooltip cleared.
    chooser->setStyleSheet(cPageStyle::ComboBox(!aEnabled));
    chooser->setToolTip(aEnabled ? QString() : cRecordEditor::DisabledTemplateToolTip());
}

void cRecordPage::ApplyAlgorithm(int aCode)
{
    const QString heading = cRecordParameters::GroupHeading(aCode);
    // An empty heading keeps the one already shown.
    if (!heading.isEmpty())
        iLblAlgorithmHeading->setText(heading);
    const cModesVisibility& flags = iServices.iTemplates->ModesVisibility();
    for (eRecordParameter parameter : RECORD_PARAMETERS) {
        // Each parameter's look depends on both the algorithm and the key's mode flags from the
        // templates.
        const cRecordParameters::Look look = cRecordParameters::ParameterLook(parameter, aCode, flags);
        cParameter* widget = iParameters[std::size_t(parameter)];
        cParameterView::ApplyLook(widget, look);
    }
    // The values are redrawn after the looks, so the new ranges and decimals apply to them.
    ShowValues();
}

void cRecordPage::ShowValue(eRecordParameter aParameter)
{
    cParameterView::ShowStoredValue(iParameters[std::size_t(aParameter)], iValues.Parameter(aParameter));
}

void cRecordPage::ShowValues()
{
    for (eRecordParameter parameter : RECORD_PARAMETERS)
        ShowValue(parameter);
}

cRecordEditor::Values cRecordPage::CurrentValues() const
{
    cRecordEditor::Values values = iValues;
    // The algorithm is read from the combo, so the one sent is the one on screen.
    values.iAlgorithm = cAlgorithm::Code(iCmbAlgorithm->currentText());
    return values;
}

void cRecordPage::slot_GetRecordStatus()
{
    ShowRecord();
}

// The activated(int) overload ignores the index: ShowRecord reads every chooser itself.
void cRecordPage::slot_GetRecordStatus(int aIndex)
{
    Q_UNUSED(aIndex);
    ShowRecord();
}

void cRecordPage::iCmbPageNumberOP_Changed(int aIndex)
{
    const QString name = iCmbPageNumberOP->itemText(aIndex);
    // An index of -1 or an empty entry is ignored.
    if (aIndex < 0 || name.isEmpty())
        return;
    ShowRecord(name);
}

void cRecordPage::iBtnNewRecordCreate_Click()
{
    Start(eAction::Create);
}

void cRecordPage::iBtnNewRecordEdit_Click()
{
    Start(eAction::Edit);
}

void cRecordPage::iBtnNewRecordDelete_Click()
{
    Start(eAction::Delete);
}

void cRecordPage::Start(eAction aAction)
{
    // The editor decides whether the action now awaits confirmation; the page only redraws.
    iEditor.Start(aAction);
    RefreshActions();
}

void cRecordPage::iBtnNewRecordYesNo_Click()
{
    QObject* button = sender();
    // Finds the pair the sender belongs to; only Yes hands values to the editor, and No only
    // cancels.
    for (eAction action : cRecordEditor::ACTIONS) {
        if (button == iBtnYes[Slot(action)]) {
            iEditor.Confirm(action, CurrentValues());
            break;
        }
        if (button == iBtnNo[Slot(action)]) {
            iEditor.Cancel(action);
            break;
        }
    }
    RefreshActions();
}

void cRecordPage::iBtnAlgOP_Changed(int aIndex)
{
    Q_UNUSED(aIndex);
    iValues.iAlgorithm = cAlgorithm::Code(iCmbAlgorithm->currentText());
    ApplyAlgorithm(iValues.iAlgorithm);
}

void cRecordPage::iParRangegOPChanged_Changed()
{
    // Only the low and high moment buttons are handled; any other sender returns at once.
    const cParameter* changed = qobject_cast<const cParameter*>(sender());
    eRecordParameter which = eRecordParameter::LowMoment;
    if (changed == iParameters[std::size_t(eRecordParameter::HighMoment)])
        which = eRecordParameter::HighMoment;
    else if (changed != iParameters[std::size_t(eRecordParameter::LowMoment)])
        return;
    double low = iValues.Parameter(eRecordParameter::LowMoment);
    double high = iValues.Parameter(eRecordParameter::HighMoment);
    // When Keep returns false, iValues is left as it is.
    if (!cMomentLimits::Keep(which, low, high))
        return;
    iValues.SetParameter(eRecordParameter::LowMoment, low);
    iValues.SetParameter(eRecordParameter::HighMoment, high);
    // Redraws the button of the limit that was edited.
    ShowValue(which);
}

void cRecordPage::RefreshActions()
{
    for (eAction action : cRecordEditor::ACTIONS) {
        // Each action's button follows the editor, and its Yes/No pair is visible only while that
        // action is confirming.
        iBtnActions[Slot(action)]->setEnabled(iEditor.IsEnabled(action));
        const bool confirming = iEditor.IsConfirming(action);
        iBtnYes[Slot(action)]->setVisible(confirming);
        iBtnNo[Slot(action)]->setVisible(confirming);
    }
    iLblStatus->setText(iEditor.Status());
    // The record being confirmed stays the record on show.
    const bool free = !iEditor.IsLocked();
    for (QComboBox* chooser : iCmbTemplates)
        chooser->setEnabled(free);
    iEdtOperationNumber->setEnabled(free);
    iCmbPageNumberOP->setEnabled(free);
    // The signal is emitted only when the state changes, not on every refresh.
    if (free != iNavigationEnabled) {
        iNavigationEnabled = free;
        emit navigationEnabled(free);
    }
}

QComboBox* cRecordPage::templateChooser(eTemplateKind aKind) const
{
    return iCmbTemplates[Slot(aKind)];
}

QLabel* cRecordPage::levelCaption(int aLevel) const
{
    // A level out of range gives null, unlike the other getters, which index their arrays
    // directly.
    return aLevel >= 0 && aLevel < LEVEL_COUNT ? iLblLevels[std::size_t(aLevel)] : nullptr;
}

QPushButton* cRecordPage::actionButton(eAction aAction) const
{
    return iBtnActions[Slot(aAction)];
}

QPushButton* cRecordPage::confirmButton(eAction aAction) const
{
    return iBtnYes[Slot(aAction)];
}

QPushButton* cRecordPage::cancelButton(eAction aAction) const
{
    return iBtnNo[Slot(aAction)];
}

cParameter* cRecordPage::parameter(eRecordParameter aParameter) const
{
    return iParameters[std::size_t(aParameter)];
}
