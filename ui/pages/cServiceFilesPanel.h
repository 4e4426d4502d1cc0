#pragma once
// The service file tools of the About page (object name frFiles, hidden until the
// service level shows it): PC files into a key directory, and a whole key directory into
// its PC mirror. The directory is typed by the user and must be one plain name ("log",
// "dbsett"); anything else (a path, "..", a drive) is refused with a message.

#include <QFrame>

#include <memory>

class QLineEdit;
class QPushButton;
class cBackupRestore;
class cFileChooser;
class cPopupHost;

class cServiceFilesPanel : public QFrame
{
    Q_OBJECT
public:
    static constexpr const char* OBJECT_NAME = "frFiles";

    // Both pointers must outlive the panel.
    cServiceFilesPanel(cBackupRestore* aJobs, cPopupHost* aPopups, QWidget* aParent = nullptr);
    ~cServiceFilesPanel() override;

    void SetFileChooser(std::unique_ptr<cFileChooser> aChooser);

    QLineEdit* UploadDirectoryField() const { return iEdtUploadDirectory; }
    QLineEdit* DownloadDirectoryField() const { return iEdtDownloadDirectory; }
    QPushButton* LoadFilesButton() const { return iBtnLoadFiles; }
    QPushButton* FetchDirectoryButton() const { return iBtnFetchDirectory; }

    // The files the user chooses go into the upload field's directory.
    bool LoadFiles();
    // The download field's directory is fetched.
    bool FetchDirectory();

    static QString DirectoryRefusedText();

public slots:
    // Both buttons: acts on the button that sent the signal.
    void iBtnDateBase_Click();

private:
    bool CheckDirectory(const QString& aDirectory);

    cBackupRestore* iJobs;
    cPopupHost* iPopups;
    std::unique_ptr<cFileChooser> iChooser;
    QLineEdit* iEdtUploadDirectory = nullptr;
    QLineEdit* iEdtDownloadDirectory = nullptr;
    QPushButton* iBtnLoadFiles = nullptr;
    QPushButton* iBtnFetchDirectory = nullptr;
};
