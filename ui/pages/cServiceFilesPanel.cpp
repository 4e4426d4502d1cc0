/*
 * Builds a hidden frame of two rows where the user types a key directory name and either uploads
 * chosen PC files into it or fetches that directory to the PC. Both buttons feed one slot, which
 * dispatches on the sender to LoadFiles or FetchDirectory. Each of those first runs
 * CheckDirectory, which shows a red message and stops when cBackupRestore rejects the name. The
 * panel owns its file chooser, which SetFileChooser can replace, and borrows the job and popup
 * objects.
 */
#include "ui/pages/cServiceFilesPanel.h"

#include "records/cBackupRestore.h"
#include "ui/pages/cFileChooser.h"
#include "ui/pages/cPageStyle.h"
#include "ui/popups/cPopupHost.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const int FIELD_HEIGHT = 40;

} // namespace

// A default chooser is made here, so LoadFiles always has one to call even if SetFileChooser is
// never used.
cServiceFilesPanel::cServiceFilesPanel(cBackupRestore* aJobs, cPopupHost* aPopups, QWidget* aParent)
    : QFrame(aParent)
    , iJobs(aJobs)
    , iPopups(aPopups)
    , iChooser(std::make_unique<cFileChooser>())
{
    // Both borrowed pointers are used without null checks later, so they must be set.
    Q_ASSERT(iJobs && iPopups);
    setObjectName(QLatin1String(OBJECT_NAME));
    setStyleSheet(cPageStyle::Frame(cPageStyle::FRAME_GREY_230));
    auto* layout = new QGridLayout(this);

    iEdtUploadDirectory = new QLineEdit(this);
    iEdtUploadDirectory->setObjectName(QStringLiteral("edtUploadDirectory"));
    iBtnLoadFiles = new QPushButton(tr("Load files into key directory"), this);
    iBtnLoadFiles->setObjectName(QStringLiteral("btnLoadFiles"));
    iEdtDownloadDirectory = new QLineEdit(this);
    iEdtDownloadDirectory->setObjectName(QStringLiteral("edtDownloadDirectory"));
    iBtnFetchDirectory = new QPushButton(tr("Get key directory to PC"), this);
    iBtnFetchDirectory->setObjectName(QStringLiteral("btnFetchDirectory"));

    layout->addWidget(new QLabel(tr("Key directory for uploads:"), this), 0, 0);
    layout->addWidget(iEdtUploadDirectory, 0, 1);
    layout->addWidget(iBtnLoadFiles, 0, 2);
    layout->addWidget(new QLabel(tr("Key directory for downloads:"), this), 1, 0);
    layout->addWidget(iEdtDownloadDirectory, 1, 1);
    layout->addWidget(iBtnFetchDirectory, 1, 2);

    for (QLineEdit* field : {iEdtUploadDirectory, iEdtDownloadDirectory}) {
        field->setStyleSheet(cPageStyle::TextField());
        field->setFixedHeight(FIELD_HEIGHT);
    }
    for (QPushButton* button : {iBtnLoadFiles, iBtnFetchDirectory}) {
        button->setStyleSheet(cPageStyle::ParameterButton());
        button->setFixedHeight(cPageStyle::BUTTON_HEIGHT);
        // Both buttons share one slot, which tells them apart with sender().
        connect(button, &QPushButton::clicked, this, &cServiceFilesPanel::iBtnDateBase_Click);
    }
    // The panel starts hidden and is shown only from outside.
    hide();
}

cServiceFilesPanel::~cServiceFilesPanel() = default;

void cServiceFilesPanel::SetFileChooser(std::unique_ptr<cFileChooser> aChooser)
{
    // A null chooser is ignored and the current one is kept, so iChooser never becomes null.
    if (aChooser)
        iChooser = std::move(aChooser);
}

QString cServiceFilesPanel::DirectoryRefusedText()
{
    return tr("Warning! Key directory must be a plain directory name, without a path!");
}

void cServiceFilesPanel::iBtnDateBase_Click()
{
    // When the slot is called directly, sender() matches neither button and nothing happens.
    if (sender() == iBtnLoadFiles)
        LoadFiles();
    else if (sender() == iBtnFetchDirectory)
        FetchDirectory();
}

bool cServiceFilesPanel::CheckDirectory(const QString& aDirectory)
{
    if (cBackupRestore::IsPlainDirectoryName(aDirectory))
        return true;
    iPopups->ShowMessage(DirectoryRefusedText(), QStringLiteral("red"));
    return false;
}

bool cServiceFilesPanel::LoadFiles()
{
    const QString directory = iEdtUploadDirectory->text();
    if (!CheckDirectory(directory))
        return false;
    // An empty selection, such as a cancelled dialog, returns false without reaching iJobs.
    const QStringList files =
        iChooser->OpenFiles(this, tr("Load Files"), QString(), tr("File (*.*);;All Files (*)"));
    if (files.isEmpty())
        return false;
    const cBackupRestore::SendResult result = iJobs->LoadFiles(directory, files);
    // A partial send is possible: refused files are listed one per line, yet the result is still
    // true when at least one file went.
    if (!result.iRefused.isEmpty()) {
        iPopups->ShowMessage(tr("Warning! These files were not sent to the key:") + QLatin1Char('\n')
                                 + result.iRefused.join(QLatin1Char('\n')),
                             QStringLiteral("red"));
    }
    return !result.iSent.isEmpty();
}

bool cServiceFilesPanel::FetchDirectory()
{
    const QString directory = iEdtDownloadDirectory->text();
    // The && short-circuits, so a refused name never reaches iJobs.
    return CheckDirectory(directory) && iJobs->FetchDirectory(directory);
}
