#pragma once
// The database page: records and templates between the key and folders on the PC, the
// default templates, the key's log, clearing the measurements kept in the records and
// erasing the key's record memory. The work is done by cBackupRestore; the page asks
// for folders, confirms what cannot be undone and tells the user what was not done.
//
// Groups (object names, unlocked by the user level): frDatabaseR (records),
// frDatabaseT (templates), frKeyLog, frEraseRecords (clearing and erasing).

#include "records/cBackupRestore.h"

#include <QMap>
#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class QPushButton;
class cFileChooser;
class cParameter;
class cPopupHost;

class cDatabasePage : public QWidget
{
    Q_OBJECT
public:
    // What the default templates are computed from: the key's nominal moment in the unit
    // the key shows and the length of its standard head (the calibration page's values).
    struct CalibrationBasis
    {
        double iNominalMoment = 0;
        double iHeadMm = 0;
    };

    struct Services
    {
        cBackupRestore* iJobs = nullptr;     // must outlive the page
        cPopupHost* iPopups = nullptr;       // must outlive the page
        // Writes the three template files (and their JSON copies) as the templates page
        // holds them into a folder; false when they could not be written.
        std::function<bool(const QString& aFolder)> iWriteTemplates;
        std::function<CalibrationBasis()> iCalibration;
    };

    enum class eAction {
        SaveRecords,
        UploadRecords,
        SaveTemplates,
        UploadTemplates,
        DefaultTemplates,
        ReadKeyLog,
        EraseMeasures,
        EraseMemory,
    };

    explicit cDatabasePage(const Services& aServices, QWidget* aParent = nullptr);
    ~cDatabasePage() override;

    // The dialogs (tests answer them).
    void SetFileChooser(std::unique_ptr<cFileChooser> aChooser);

    QPushButton* Button(eAction aAction) const;

    // The operations of the buttons. With an empty folder the user chooses one; a
    // cancelled dialog gives false. Problems are shown to the user.
    bool SaveRecords(const QString& aFolder = QString());
    bool UploadRecords(const QString& aFolder = QString());
    bool SaveTemplates(const QString& aFolder = QString());
    bool UploadTemplates(const QString& aFolder = QString());
    // Without the key's calibration (nominal moment 0) there is nothing to compute the
    // moments from: refused with a message.
    bool RestoreDefaultTemplates();
    bool ReadKeyLog();
    // Done at once; the buttons ask first.
    bool ClearMeasurements();
    // Sends the erase and shows the closing message: its button or its 10 s count-down
    // ends the application (cPopupHost::close_application).
    bool EraseMemory();

    // The texts of the messages.
    static QString EmptyFolderText();
    static QString EraseClosingText();

public slots:
    // Every transfer button: acts on the button that sent the signal.
    void iBtnDateBase_Click();
    // Ask, then erase or clear.
    void iBtnEraseMemory_Click();
    void iBtnEraseMeasures_Click();

private:
    QFrame* AddGroup(const char* aObjectName, const QString& aTitle);
    QPushButton* AddButton(QFrame* aGroup, eAction aAction, const QString& aText, const QString& aStyle);
    QString ChooseFolder(const QString& aFolder, const QString& aTitle);
    bool ShowSendProblems(const cBackupRestore::SendResult& aResult);
    void ShowRed(const QString& aText);
    void Ask(const QString& aQuestion, void (*aYes)(QWidget*, void*));

    static void EraseMemoryConfirmed(QWidget* aWindow, void* aPage);
    static void EraseMeasuresConfirmed(QWidget* aWindow, void* aPage);
    static void DefaultTemplatesConfirmed(QWidget* aWindow, void* aPage);

    Services iServices;
    std::unique_ptr<cFileChooser> iChooser;
    std::unique_ptr<cParameter> iQuestionCarrier;
    std::unique_ptr<cParameter> iClosingCarrier;
    QMap<eAction, QPushButton*> iButtons;
};
