/*
 * Builds the database page as four titled frames of buttons on a two-column grid and sends each
 * button's click to an operation on cBackupRestore. The transfer buttons share iBtnDateBase_Click,
 * which finds the sender's action in iButtons. The two erase buttons and the default-templates
 * action first ask through cPopupHost's question window; its yes callback is a static function
 * that casts the page pointer back and runs the operation. Operations take a folder from iChooser
 * when none is given and turn the job's result lists into one red message.
 */
#include "ui/pages/cDatabasePage.h"

#include "ui/pages/cFileChooser.h"
#include "ui/pages/cPageStyle.h"
#include "ui/popups/cPopupHost.h"
#include "ui/widgets/cParameter.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every button made by AddButton gets this fixed height and at least this width.
const int BUTTON_HEIGHT = 56;
const int BUTTON_MINIMUM_WIDTH = 260;
const int TITLE_POINTS = 12;
// Colour argument given to cPopupHost::ShowMessage and to the question and closing carriers.
const QLatin1String RED("red");

// One name per line; an empty list gives an empty string.
QString NameList(const QStringList& aNames)
{
    return aNames.join(QLatin1Char('\n'));
}

} // namespace

cDatabasePage::cDatabasePage(const Services& aServices, QWidget* aParent)
    : QWidget(aParent)
    , iServices(aServices)
    , iChooser(std::make_unique<cFileChooser>())
{
    // Both pointers are dereferenced later without checks, so both must be set; this check only
    // acts in debug builds.
    Q_ASSERT(iServices.iJobs && iServices.iPopups);
    setObjectName(QStringLiteral("cDatabasePage"));
    // Two columns of groups: the four of them one under the other would not fit the window.
    auto* layout = new QGridLayout(this);

    QFrame* records = AddGroup("frDatabaseR", tr("Records"));
    // Each AddButton stores its button in iButtons under its action; the connect loop below and
    // Button read that map.
    AddButton(records, eAction::SaveRecords, tr("Save records to a folder on PC"), cPageStyle::ConfirmButton());
    AddButton(records, eAction::UploadRecords, tr("Put records from a folder on PC to key"),
              cPageStyle::ConfirmButton());

    QFrame* templates = AddGroup("frDatabaseT", tr("Templates"));
    AddButton(templates, eAction::SaveTemplates, tr("Save templates to a folder on PC"),
              cPageStyle::ConfirmButton());
    AddButton(templates, eAction::UploadTemplates, tr("Put templates from a folder on PC to key"),
              cPageStyle::ConfirmButton());
    AddButton(templates, eAction::DefaultTemplates, tr("Restore default templates"),
              cPageStyle::DestructiveButton());

    QFrame* log = AddGroup("frKeyLog", tr("Key log"));
    AddButton(log, eAction::ReadKeyLog, tr("Read the key's log"), cPageStyle::ConfirmButton());

    QFrame* erase = AddGroup("frEraseRecords", tr("Key memory"));
    AddButton(erase, eAction::EraseMeasures, tr("Clear measurements in records"), cPageStyle::DestructiveButton());
    AddButton(erase, eAction::EraseMemory, tr("Erase records from key"), cPageStyle::DestructiveButton());

    // A group beside a taller one keeps its title and buttons at the top.
    for (QFrame* group : {records, templates, log, erase})
        static_cast<QVBoxLayout*>(group->layout())->addStretch(1);
    // Records and templates fill the top row, key log and erasing the second; the stretch on row 2
    // keeps both rows at the top.
    layout->addWidget(records, 0, 0);
    layout->addWidget(templates, 0, 1);
    layout->addWidget(log, 1, 0);
    layout->addWidget(erase, 1, 1);
    layout->setRowStretch(2, 1);

    // Runs after every AddButton call, since it connects only buttons already in iButtons. The two
    // erase actions get slots that ask first; every other action goes to the shared dispatcher.
    for (auto it = iButtons.cbegin(); it != iButtons.cend(); ++it) {
        if (it.key() == eAction::EraseMemory)
            connect(it.value(), &QPushButton::clicked, this, &cDatabasePage::iBtnEraseMemory_Click);
        else if (it.key() == eAction::EraseMeasures)
            connect(it.value(), &QPushButton::clicked, this, &cDatabasePage::iBtnEraseMeasures_Click);
        else
            connect(it.value(), &QPushButton::clicked, this, &cDatabasePage::iBtnDateBase_Click);
    }
}

cDatabasePage::~cDatabasePage() = default;

void cDatabasePage::SetFileChooser(std::unique_ptr<cFileChooser> aChooser)
{
    // A null chooser is ignored, so iChooser is never null; ChooseFolder dereferences it.
    if (aChooser)
        iChooser = std::move(aChooser);
}

QFrame* cDatabasePage::AddGroup(const char* aObjectName, const QString& aTitle)
{
    auto* group = new QFrame(this);
    // The object name identifies the group when groups are unlocked by user level.
    group->setObjectName(QLatin1String(aObjectName));
    group->setStyleSheet(cPageStyle::Frame());
    auto* layout = new QVBoxLayout(group);
    auto* title = new QLabel(aTitle, group);
    QFont font = title->font();
    font.setPointSize(TITLE_POINTS);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    return group;
}

QPushButton* cDatabasePage::AddButton(QFrame* aGroup, eAction aAction, const QString& aText, const QString& aStyle)
{
    auto* button = new QPushButton(aText, aGroup);
    button->setFixedHeight(BUTTON_HEIGHT);
    button->setMinimumWidth(BUTTON_MINIMUM_WIDTH);
    button->setStyleSheet(aStyle);
    aGroup->layout()->addWidget(button);
    iButtons.insert(aAction, button);
    return button;
}

QPushButton* cDatabasePage::Button(eAction aAction) const
{
    // Null for an action that has no button.
    return iButtons.value(aAction, nullptr);
}

QString cDatabasePage::EmptyFolderText()
{
    return tr("Warning! Folder is empty!");
}

QString cDatabasePage::EraseClosingText()
{
    return tr("Warning! Records will be erased from key. Program will be closed. Please restart programm if "
              "nessesary");
}

void cDatabasePage::ShowRed(const QString& aText)
{
    iServices.iPopups->ShowMessage(aText, RED);
}

QString cDatabasePage::ChooseFolder(const QString& aFolder, const QString& aTitle)
{
    // A given folder is used with no dialog; an empty result means the dialog was cancelled, and
    // every caller then returns false.
    return aFolder.isEmpty() ? iChooser->Directory(this, aTitle) : aFolder;
}

// --- the buttons ------------------------------------------------------------------------

void cDatabasePage::iBtnDateBase_Click()
{
    // sender() is null when the slot is called directly; a sender not in iButtons is ignored.
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button || !iButtons.values().contains(button))
        return;
    switch (iButtons.key(button)) {
    case eAction::SaveRecords: SaveRecords(); break;
    case eAction::UploadRecords: UploadRecords(); break;
    case eAction::SaveTemplates: SaveTemplates(); break;
    case eAction::UploadTemplates: UploadTemplates(); break;
    case eAction::DefaultTemplates:
        Ask(tr("The key's templates will be replaced by the default templates. Continue?"),
            &cDatabasePage::DefaultTemplatesConfirmed);
        break;
    case eAction::ReadKeyLog: ReadKeyLog(); break;
    case eAction::EraseMeasures:
    case eAction::EraseMemory:
        // These two actions are connected to their own slots in the constructor, so this slot does
        // not receive them from their buttons.
        break;   // their own slots
    }
}

void cDatabasePage::iBtnEraseMemory_Click()
{
    Ask(tr("Every record will be erased from the key's memory. Continue?"), &cDatabasePage::EraseMemoryConfirmed);
}

void cDatabasePage::iBtnEraseMeasures_Click()
{
    Ask(tr("The measurements of every record will be cleared. Continue?"), &cDatabasePage::EraseMeasuresConfirmed);
}

void cDatabasePage::Ask(const QString& aQuestion, void (*aYes)(QWidget*, void*))
{
    // The carrier is kept in a member so it lives after this call returns; each Ask destroys the
    // previous question's carrier.
    iQuestionCarrier = std::make_unique<cParameter>(aQuestion, false, QString(), RED);
    // The page pointer is the context handed back to aYes as aPage.
    iServices.iPopups->PopupQuestionWindow(iQuestionCarrier.get(), aYes, nullptr, this);
}

// Static because the popup takes a plain function pointer; the window argument is unused.
void cDatabasePage::EraseMemoryConfirmed(QWidget*, void* aPage)
{
    static_cast<cDatabasePage*>(aPage)->EraseMemory();
}

void cDatabasePage::EraseMeasuresConfirmed(QWidget*, void* aPage)
{
    static_cast<cDatabasePage*>(aPage)->ClearMeasurements();
}

void cDatabasePage::DefaultTemplatesConfirmed(QWidget*, void* aPage)
{
    static_cast<cDatabasePage*>(aPage)->RestoreDefaultTemplates();
}

// --- the operations ---------------------------------------------------------------------

bool cDatabasePage::SaveRecords(const QString& aFolder)
{
    const QString folder = ChooseFolder(aFolder, tr("Select a Directory for save records"));
    if (folder.isEmpty())
        return false;
    // True once a folder is chosen, even when files were kept or failed. With both lists non-empty
    // the user sees one message of two paragraphs split by a blank line.
    const cBackupRestore::SaveResult result = iServices.iJobs->SaveRecords(folder);
    QStringList problems;
    if (!result.iKept.isEmpty())
        problems.append(tr("Warning! These files are already in the folder and were not copied:") + QLatin1Char('\n')
                        + NameList(result.iKept));
    if (!result.iFailed.isEmpty())
        problems.append(tr("Warning! These files could not be copied:") + QLatin1Char('\n')
                        + NameList(result.iFailed));
    if (!problems.isEmpty())
        ShowRed(problems.join(QStringLiteral("\n\n")));
    return true;
}

bool cDatabasePage::ShowSendProblems(const cBackupRestore::SendResult& aResult)
{
    // An empty folder or templates not written stop with false; refused files are only reported
    // and still give true.
    if (aResult.iNothingToSend) {
        ShowRed(EmptyFolderText());
        return false;
    }
    if (aResult.iNotWritten) {
        ShowRed(tr("Warning! Templates could not be written on PC and were not sent!"));
        return false;
    }
    if (!aResult.iRefused.isEmpty())
        ShowRed(tr("Warning! These files were not sent to the key:") + QLatin1Char('\n') + NameList(aResult.iRefused));
    return true;
}

bool cDatabasePage::UploadRecords(const QString& aFolder)
{
    const QString folder = ChooseFolder(aFolder, tr("Select a Directory for get records"));
    if (folder.isEmpty())
        return false;
    // The result of ShowSendProblems is dropped, so this returns true whenever a folder was
    // chosen.
    ShowSendProblems(iServices.iJobs->UploadRecords(folder));
    return true;
}

bool cDatabasePage::SaveTemplates(const QString& aFolder)
{
    const QString folder = ChooseFolder(aFolder, tr("Select a Directory for save templates"));
    if (folder.isEmpty())
        return false;
    // A missing writer counts as a failed write.
    if (!iServices.iWriteTemplates || !iServices.iWriteTemplates(folder)) {
        ShowRed(tr("Warning! Templates could not be saved in the folder!"));
        return false;
    }
    return true;
}

bool cDatabasePage::UploadTemplates(const QString& aFolder)
{
    const QString folder = ChooseFolder(aFolder, tr("Select a Directory with templates"));
    if (folder.isEmpty())
        return false;
    // The second argument is the caller's folder, which is empty when the folder came from the
    // dialog.
    ShowSendProblems(iServices.iJobs->UploadTemplates(folder, aFolder));
    return true;
}

bool cDatabasePage::RestoreDefaultTemplates()
{
    // Without a calibration callback the basis is all zero and the request is refused; the negated
    // test also refuses negative and NaN moments.
    const CalibrationBasis basis = iServices.iCalibration ? iServices.iCalibration() : CalibrationBasis();
    if (!(basis.iNominalMoment > 0)) {
        ShowRed(tr("Warning! The key's calibration has not been read: default templates need its nominal moment!"));
        return false;
    }
    return ShowSendProblems(iServices.iJobs->RestoreDefaultTemplates(basis.iNominalMoment, basis.iHeadMm));
}

bool cDatabasePage::ReadKeyLog()
{
    // No message here; the job's result is passed through.
    return iServices.iJobs->ReadKeyLog();
}

bool cDatabasePage::ClearMeasurements()
{
    const cBackupRestore::ClearResult result = iServices.iJobs->ClearMeasurements();
    // A stopped clear is checked first, so it alone is shown even when some records were also
    // refused.
    if (!result.iStoppedAt.isEmpty()) {
        ShowRed(tr("Warning! Record %1 could not be read or written: clearing stopped there.")
                    .arg(result.iStoppedAt));
        return false;
    }
    if (!result.iRefused.isEmpty()) {
        ShowRed(tr("Warning! These records were cleared on PC but not sent to the key:") + QLatin1Char('\n')
                + NameList(result.iRefused));
        return false;
    }
    return true;
}

bool cDatabasePage::EraseMemory()
{
    // A false result from the erase is reported as no key connected.
    if (!iServices.iJobs->EraseKeyMemory()) {
        ShowRed(tr("Warning! No key is connected: records were not erased!"));
        return false;
    }
    // The closing message has a member of its own, so showing it leaves the confirmed question's
    // carrier alive.
    iClosingCarrier = std::make_unique<cParameter>(EraseClosingText(), false, QString(), RED);
    iServices.iPopups->PopupMessageWindowNotUSB(iClosingCarrier.get());
    return true;
}
