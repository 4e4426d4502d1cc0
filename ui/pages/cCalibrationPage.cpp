/*
 * Builds the calibration page: framed groups of cParameter editors, one per calibration field, a
 * points-scheme combo box, live readings, and buttons that save the calibration to a PC file or
 * load one. Every edit goes to the shared cCalibration service, which answers through signals.
 * recordChanged refreshes all editors from its record, schemeChanged sets the combo and shows only
 * the fields the scheme uses, and editRefused puts the old value back. Two maps tie each field to
 * its editor and back, so one slot serves every editor. The popups, the override check and the
 * key's facts come from the Services bundle given at construction.
 */
#include "ui/pages/cCalibrationPage.h"

#include "maintenance/cCalibration.h"
#include "maintenance/cCalibrationFile.h"
#include "maintenance/cCalibrationParameters.h"
#include "ui/pages/cFileChooser.h"
#include "ui/pages/cPageStyle.h"
#include "ui/popups/cPopupHost.h"
#include "ui/widgets/cParameter.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Calibration parameters: the ADC readings green, the other values blue.
const char* const READING_STYLE = "background-color: rgb(180, 240, 180); color: rgb(0, 0, 0)";
const char* const VALUE_STYLE = "background-color: rgb(150, 210, 240); color: rgb(0, 0, 0)";
const int FILE_BUTTON_HEIGHT = 64;
const int COMBO_HEIGHT = 40;
const int LIVE_POINTS = 14;

} // namespace

cCalibrationPage::cCalibrationPage(const Services& aServices, QWidget* aParent)
    : QWidget(aParent)
    , iServices(aServices)
    , iChooser(std::make_unique<cFileChooser>())
{
    // The calibration and the popup host are required; the override check and the key-facts
    // callback are optional and are tested before each use.
    Q_ASSERT(iServices.iCalibration && iServices.iPopups);
    setObjectName(QStringLiteral("cCalibrationPage"));
    const QString reading = QLatin1String(READING_STYLE);
    const QString value = QLatin1String(VALUE_STYLE);

    QFrame* moment = AddGroup("frMoment");
    AddParameter(moment, eCalibrationField::Nm, value);
    AddParameter(moment, eCalibrationField::Nm2, value);
    iCmbPoints = new QComboBox(moment);
    iCmbPoints->setObjectName(QStringLiteral("cmbPoints"));
    iCmbPoints->setFixedHeight(COMBO_HEIGHT);
    iCmbPoints->setStyleSheet(cPageStyle::ComboBox());
    // There is one item per scheme, in scheme order, so a combo index is the scheme number that
    // PointsChanged and ApplyPointsScheme receive.
    for (int scheme = 0; scheme < cCalibrationParameters::SCHEME_COUNT; ++scheme)
        iCmbPoints->addItem(cCalibrationParameters::SchemeText(scheme));
    moment->layout()->addWidget(iCmbPoints);

    // The six ADC readings share the green reading style; every other group uses the blue value
    // style.
    QFrame* readings = AddGroup("frSettingsCalibrateRight");
    for (eCalibrationField field : {eCalibrationField::NolR, eCalibrationField::NolL, eCalibrationField::Right,
                                    eCalibrationField::Right2, eCalibrationField::Left, eCalibrationField::Left2})
        AddParameter(readings, field, reading);

    QFrame* amplifier = AddGroup("frAmplifier");
    for (eCalibrationField field :
         {eCalibrationField::Offset, eCalibrationField::Amplify, eCalibrationField::BalanceResistor})
        AddParameter(amplifier, field, value);

    QFrame* angle = AddGroup("frAngleCorrection");
    AddParameter(angle, eCalibrationField::GyroDeviation, value);
    AddParameter(angle, eCalibrationField::AngleCorrection, value);

    QFrame* head = AddGroup("frSettingsHead");
    AddParameter(head, eCalibrationField::HeadStandard, value);
    AddParameter(head, eCalibrationField::KeyLength, value);

    QFrame* files = AddGroup("frCalFiles");
    iBtnCalWrite = new QPushButton(tr("Save calibrate settings") + QLatin1Char('\n') + tr("to file on PC"), files);
    iBtnCalWrite->setObjectName(QStringLiteral("btnCalWrite"));
    iBtnCalRead = new QPushButton(
        tr("Get calibrate settings") + QLatin1Char('\n') + tr("from file on PC and put to key"), files);
    iBtnCalRead->setObjectName(QStringLiteral("btnCalRead"));
    for (QPushButton* button : {iBtnCalWrite, iBtnCalRead}) {
        button->setStyleSheet(cPageStyle::ConfirmButton());
        button->setFixedHeight(FILE_BUTTON_HEIGHT);
        files->layout()->addWidget(button);
    }

    auto* live = new QFrame(this);
    live->setObjectName(QStringLiteral("frLiveValues"));
    live->setStyleSheet(cPageStyle::Frame(cPageStyle::FRAME_GREY_220));
    auto* liveLayout = new QGridLayout(live);
    liveLayout->addWidget(new QLabel(tr("Текущие значения:"), live), 0, 0, 1, 2);
    const QString captions[] = {tr("Moment"), tr("ADC"), tr("Percent")};
    // Pointers to the members let one loop create the three value labels straight into
    // iLblLiveMoment, iLblLiveAdc and iLblLivePercent.
    QLabel** values[] = {&iLblLiveMoment, &iLblLiveAdc, &iLblLivePercent};
    const char* const names[] = {"lblLiveMoment", "lblLiveAdc", "lblLivePercent"};
    for (int row = 0; row < 3; ++row) {
        *values[row] = new QLabel(live);
        (*values[row])->setObjectName(QLatin1String(names[row]));
        liveLayout->addWidget(new QLabel(captions[row], live), row + 1, 0);
        liveLayout->addWidget(*values[row], row + 1, 1);
    }
    // The larger font is set after all the labels exist, so it covers the heading and the captions
    // as well as the three values.
    for (QLabel* label : live->findChildren<QLabel*>()) {
        QFont font = label->font();
        font.setPointSize(LIVE_POINTS);
        label->setFont(font);
    }

    auto* layout = new QGridLayout(this);
    layout->addWidget(moment, 0, 0);
    layout->addWidget(readings, 1, 0);
    layout->addWidget(amplifier, 2, 0);
    layout->addWidget(angle, 3, 0);
    layout->addWidget(head, 4, 0);
    layout->addWidget(live, 0, 1);
    layout->addWidget(files, 1, 1);
    // The empty stretching row 5 keeps the groups packed at the top when the page is taller than
    // they need.
    layout->setRowStretch(5, 1);

    cCalibration* calibration = iServices.iCalibration;
    // This is connected only after the items were added, so filling the combo sends no points
    // change to the calibration.
    connect(iCmbPoints, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &cCalibrationPage::iCmbPoints_Changed);
    connect(iBtnCalWrite, &QPushButton::clicked, this, &cCalibrationPage::iBtnCalWrite_Click);
    connect(iBtnCalRead, &QPushButton::clicked, this, &cCalibrationPage::iBtnCalRead_Click);
    connect(calibration, &cCalibration::recordChanged, this, &cCalibrationPage::slot_RecordChanged);
    connect(calibration, &cCalibration::schemeChanged, this, &cCalibrationPage::slot_SchemeChanged);
    connect(calibration, &cCalibration::titleChanged, this, &cCalibrationPage::titleChanged);
    connect(calibration, &cCalibration::editRefused, this, &cCalibrationPage::slot_EditRefused);
    connect(calibration, &cCalibration::warning, this, &cCalibrationPage::slot_Warning);
    connect(calibration, &cCalibration::redMessage, this, &cCalibrationPage::slot_RedMessage);
    connect(calibration, &cCalibration::fileSaved, this, &cCalibrationPage::slot_FileSaved);
    connect(calibration, &cCalibration::fileNotSaved, this, &cCalibrationPage::slot_FileNotSaved);

    // The page starts with the calibration's present record and scheme, because the signals only
    // report later changes.
    slot_RecordChanged();
    slot_SchemeChanged(calibration->Scheme());
}

cCalibrationPage::~cCalibrationPage() = default;

void cCalibrationPage::SetFileChooser(std::unique_ptr<cFileChooser> aChooser)
{
    if (aChooser)
        iChooser = std::move(aChooser);
}

QFrame* cCalibrationPage::AddGroup(const char* aObjectName)
{
    auto* group = new QFrame(this);
    group->setObjectName(QLatin1String(aObjectName));
    group->setStyleSheet(cPageStyle::Frame(cPageStyle::FRAME_GREY_220));
    new QHBoxLayout(group);
    return group;
}

void cCalibrationPage::AddParameter(QFrame* aGroup, eCalibrationField aField, const QString& aStyle)
{
    const cCalibrationParameters::Look look = cCalibrationParameters::ParameterLook(aField);
    auto* parameter = new cParameter(look.iCaption, true, 0.0, aStyle, look.iDecimals);
    parameter->setRange(look.iMinimum, look.iMaximum);
    static_cast<QHBoxLayout*>(aGroup->layout())->addLayout(parameter);
    // Both maps are filled: iParameters finds the editor of a field, and iFieldOf finds the field
    // of the editor that sent a change.
    iParameters[aField] = parameter;
    iFieldOf.insert(parameter, aField);
    // A click on an editor goes to the popup host; the value the user then enters comes back
    // through changed_valueD.
    connect(parameter, &cParameter::click_button, iServices.iPopups, &cPopupHost::iParameter_Click);
    connect(parameter, &cParameter::changed_valueD, this, &cCalibrationPage::iCalibrateNmChanged);
}

cParameter* cCalibrationPage::Parameter(eCalibrationField aField) const
{
    const auto found = iParameters.find(aField);
    return found == iParameters.end() ? nullptr : found->second;
}

bool cCalibrationPage::IsOverride() const
{
    // Without an override callback, the page never overrides.
    return iServices.iIsOverride && iServices.iIsOverride();
}

void cCalibrationPage::ShowRecordValue(eCalibrationField aField)
{
    if (cParameter* parameter = Parameter(aField))
        parameter->setValue(iServices.iCalibration->Record().Value(aField));
}

// --- the user's edits ---------------------------------------------------------------

void cCalibrationPage::iCalibrateNmChanged()
{
    // The sender tells which editor changed; a call that does not come from a registered editor
    // does nothing.
    const auto found = iFieldOf.constFind(sender());
    if (found == iFieldOf.constEnd())
        return;
    const eCalibrationField field = *found;
    cParameter* parameter = Parameter(field);
    const bool override = IsOverride();
    // ParameterChanged returns 0 when it accepts the value. OUT_OF_RANGE is refused even with
    // override, and the editor is restored at once.
    const int code = iServices.iCalibration->ParameterChanged(field, parameter->value(), override);
    if (code == cCalibration::OUT_OF_RANGE) {
        slot_EditRefused(field, code);
        return;
    }
    // Any other nonzero code counts as accepted only under override. Only an accepted balance
    // resistor edit becomes the new remembered value and is announced through
    // balanceResistorEdited.
    const bool accepted = code == 0 || override;
    if (field == eCalibrationField::BalanceResistor && accepted) {
        iBalanceResistor = int(parameter->value());
        emit balanceResistorEdited(iBalanceResistor);
    }
}

void cCalibrationPage::iCmbPoints_Changed(int aIndex)
{
    iServices.iCalibration->PointsChanged(aIndex, IsOverride());
}

void cCalibrationPage::iBtnCalWrite_Click()
{
    // Without a key-facts callback, the save gets a default-built KeyFacts.
    const cCalibrationReplies::KeyFacts facts =
        iServices.iKeyFacts ? iServices.iKeyFacts() : cCalibrationReplies::KeyFacts();
    // This remembers whether this save was started, so slot_FileNotSaved warns only about saves
    // the user asked for.
    iSaveRequested = iServices.iCalibration->SaveToPc(facts.iFirmwareVersion, facts.iSerialNumber);
}

void cCalibrationPage::iBtnCalRead_Click()
{
    const QString path = iChooser->OpenFile(this, tr("File Calibrate settings"), cCalibrationFile::Folder(),
                                            tr("Calibrate settings (*.clb);;All Files (*.*)"));
    if (path.isEmpty())
        return;
    QStringList missing;
    // Only a Partial load, where some members are missing, needs a decision; any other outcome
    // ends here.
    if (iServices.iCalibration->LoadFromFile(path, &missing) != cCalibrationFile::eLoad::Partial)
        return;
    // The question text travels in a cParameter kept as a member, so it lives while the popup is
    // open; a later partial load replaces it.
    iQuestionCarrier = std::make_unique<cParameter>(cCalibration::MissingMembersQuestion(missing), false, QString(),
                                                    QStringLiteral("red"));
    // The popup host calls the static callbacks with this page as the void pointer; confirming
    // writes the pending load, and refusing drops it.
    iServices.iPopups->PopupQuestionWindow(iQuestionCarrier.get(), &cCalibrationPage::PartialFileConfirmed,
                                           &cCalibrationPage::PartialFileRefused, this);
}

void cCalibrationPage::PartialFileConfirmed(QWidget*, void* aPage)
{
    static_cast<cCalibrationPage*>(aPage)->iServices.iCalibration->WritePendingLoad();
}

void cCalibrationPage::PartialFileRefused(QWidget*, void* aPage)
{
    static_cast<cCalibrationPage*>(aPage)->iServices.iCalibration->DropPendingLoad();
}

void cCalibrationPage::slot_LiveCalibrationValues(const QString& aMoment, const QString& aAdc, const QString& aPercent)
{
    iLblLiveMoment->setText(aMoment);
    iLblLiveAdc->setText(aAdc);
    iLblLivePercent->setText(aPercent);
}

void cCalibrationPage::SetBalanceResistor(int aValue)
{
    // The remembered value changes only when setValue reports that the editor took the value.
    if (Parameter(eCalibrationField::BalanceResistor)->setValue(aValue))
        iBalanceResistor = aValue;
}

void cCalibrationPage::ReapplyPointsScheme()
{
    // Sends the combo's current scheme to the calibration again, without changing the combo.
    iServices.iCalibration->ApplyPointsScheme(iCmbPoints->currentIndex());
}

// --- what the calibration reports -----------------------------------------------------

void cCalibrationPage::slot_RecordChanged()
{
    for (eCalibrationField field : CALIBRATION_PARAMETERS)
        ShowRecordValue(field);
}

void cCalibrationPage::slot_SchemeChanged(int aScheme)
{
    {
        // The combo is blocked so that setting it from the calibration's own report does not call
        // PointsChanged back into the calibration.
        const QSignalBlocker blocker(iCmbPoints);
        iCmbPoints->setCurrentIndex(aScheme);
    }
    // Each editor is shown or hidden according to whether the new scheme uses its field.
    for (const auto& entry : iParameters)
        entry.second->setShown(cCalibrationParameters::IsShown(entry.first, aScheme));
}

void cCalibrationPage::slot_EditRefused(eCalibrationField aField, int)
{
    // The balance resistor goes back to the last value accepted or set through SetBalanceResistor;
    // the other fields are reloaded from the record.
    if (aField == eCalibrationField::BalanceResistor)
        Parameter(aField)->setValue(iBalanceResistor);
    else
        ShowRecordValue(aField);   // the combo box follows schemeChanged
}

void cCalibrationPage::slot_Warning(const QString& aTitle, const QString& aText)
{
    cPopupHost::ShowWarningBox(aTitle, aText);
}

void cCalibrationPage::slot_RedMessage(const QString& aText)
{
    iServices.iPopups->ShowMessage(aText, QStringLiteral("red"));
}

void cCalibrationPage::slot_FileSaved(const QString&)
{
    // A saved file ends the request, so a later failure report is not taken as this save's.
    iSaveRequested = false;
}

void cCalibrationPage::slot_FileNotSaved(const QString& aPath)
{
    if (!iSaveRequested)
        return;   // a read of the calibration the user did not ask to save
    // The flag is cleared before the message, so a second failure report for the same save does
    // not warn again.
    iSaveRequested = false;
    iServices.iPopups->ShowMessage(tr("Warning! Calibration file not saved: ") + aPath, QStringLiteral("red"));
}
