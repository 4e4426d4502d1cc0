#pragma once
// The pages and page services of the main window, and the wiring between them: the
// top-bar command buttons, the left menu, the calibration, record, templates, results,
// database, parameters and About pages, the product-number frame, the PC address panel,
// the firmware update's widgets, the version gate and the user level. The window
// creates one and calls it from its short slots; everything here runs on the GUI thread.
//
// Construction happens in two steps of the window's start-up: BuildPages before the
// session's links are open (the pages that only need lazy access to the key), and
// ConnectKeyServices once they are (the pages that need the session's services). The key
// services themselves (calibration, backup and restore) are the window's cKeyServices.

#include "app/cUserLevel.h"
#include "maintenance/cCalibrationReplies.h"
#include "records/cTemplates.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class MainWindow;
class QLabel;
class QLineEdit;
class QPushButton;
class cAboutPage;
class cArchivePage;
class cArchiveStore;
class cBackupRestore;
class cCalibration;
class cCalibrationPage;
class cDatabasePage;
class cFirmwareUpdate;
class cIpListPanel;
class cKeyConfiguration;
class cLeftMenu;
class cParametersPage;
class cProductNumberFrame;
#include "ui/widgets/cRecord.h"
class cRecordPage;
class cResultsPage;
class cServiceFilesPanel;
class cTemplatesPage;
class cVersionChecker;
class cDeviceSettings;

class cWindowPages : public QObject
{
    Q_OBJECT
public:
    static constexpr int SHOW_IP_LIST_DELAY_MS = 10000;
    static constexpr const char* UPGRADE_ICON = ":resource/images/update.png";
    static constexpr const char* MESSAGE_FIELD_OBJECT = "edtMessage";
    static constexpr int MESSAGE_FIELD_WIDTH = 160;
    // The height of the top bar's controls (the key selector's), and the narrowest command button.
    static constexpr int TOP_BAR_HEIGHT = 32;
    static constexpr int TOP_BUTTON_MINIMUM_WIDTH = 110;

    // aWindow must outlive this object.
    explicit cWindowPages(MainWindow& aWindow);
    ~cWindowPages() override;

    // The start screen's PC address panel.
    void BuildStartScreenPanel();
    // Top-bar buttons, the message field, the current values, the calibration page, the
    // left menu, the About page, the record screen, the templates page, the results page.
    void BuildPages();
    // Once the session's links are open: the pages on the session's key configuration
    // and on the key services' backup and restore (the database and parameters pages,
    // the product-number frame, the service file tools), the firmware update (which
    // deletes a left image first).
    void ConnectKeyServices();
    // The last step of start-up: the firmware device query starts polling.
    void StartFirmwarePolling();

    // The top-bar "Setting" button: main screen <-> settings screen.
    void ToggleSettings();
    // Locks every group of the level table, then unlocks those of the access code read
    // from the message field on entering the settings.
    void ApplyUserLevel();
    // A key has been connected and its parameters read.
    void ShowMainScreen();
    // The connection screen is shown: the results view and the top bar start afresh.
    void ShowConnectScreen();
    // The 10 s offer of USB or Wi-Fi while no key is connected.
    void OfferConnectionChoice();
    // The Wi-Fi link has come up: the address panel is not needed.
    void HideIpList();

    // The file exchange's results.
    void FilesGotDirectories(const QStringList& aDirectories);
    void FileGot(const QString& aDirectory, const QString& aFile);
    void MirrorChanged(const QString& aDirectory);

    // The link text of a key that answers: its name and the link (USB, Wi-Fi).
    static QString ConnectedText(const QString& aKeyName, quint8 aInterface);

    // The gate of the calibration entry.
    bool CalibrationAllowed();
    // What the access code read on entering the settings allows.
    const cUserLevel::Decision& AccessDecision() const { return iAccessDecision; }

    // Parts, for the window's slots and the tests.
    cLeftMenu* LeftMenu() const { return iLeftMenu; }
    QPushButton* UpgradeButton() const { return iBtnUpgrade; }
    QPushButton* SelectButton() const { return iBtnSelectForReport; }
    QPushButton* SaveReportButton() const { return iBtnSaveReport; }
    QPushButton* SavePdfButton() const { return iBtnSavePdf; }
    QPushButton* SettingsButton() const { return iBtnSettings; }
    QLineEdit* MessageField() const { return iEdtMessage; }
    QLabel* AdcZeroLabel() const { return iLblAdcZero; }
    cTemplates& Templates() { return iTemplates; }
    cRecord* RecordLevels() const { return iRecordLevels.data(); }
    cCalibration* Calibration() const { return iCalibration; }
    cKeyConfiguration* KeyConfiguration() const { return iKeyConfiguration; }
    cBackupRestore* BackupRestore() const { return iBackupRestore; }
    cFirmwareUpdate* Firmware() const { return iFirmware; }
    cVersionChecker* VersionChecker() const { return iVersionChecker; }
    const cUserLevel& UserLevel() const { return iUserLevel; }
    cCalibrationPage* CalibrationPage() const;
    cRecordPage* RecordPage() const;
    cTemplatesPage* TemplatesPage() const;
    cResultsPage* ResultsPage() const;
    cDatabasePage* DatabasePage() const;
    cParametersPage* ParametersPage() const;
    cAboutPage* AboutPage() const;
    cArchivePage* ArchivePage() const;
    cServiceFilesPanel* ServiceFiles() const;
    cProductNumberFrame* ProductNumberFrame() const;
    cIpListPanel* IpListPanel() const;

private:
    void BuildTopBar();
    void BuildCurrentValues();
    void BuildCalibrationPage();
    // After a fetch of the key's records: into the archive, when the setting is on.
    void ArchiveResults();
    void BuildRecordScreen();
    void BuildTemplatesPage();
    void BuildResultsPage();
    void ConnectFirmware();
    void EnterSettings();
    void LeaveSettings();
    void SetRecordGroupsEnabled(const cUserLevel::Decision& aDecision);
    void DeviceSettingsRead(const cDeviceSettings& aSettings);
    // The key answered with its name: the link text says it is connected.
    void ShowKeyAnswered(const QString& aKeyName);
    // What the key told of itself, for the calibration file and the replies.
    cCalibrationReplies::KeyFacts KeyFacts() const;
    void SetNavigationEnabled(bool aEnabled);
    // Decides the user level from the message field's text and clears the field.
    void ReadAccessCode();

    MainWindow& iWindow;
    cTemplates iTemplates;
    cUserLevel iUserLevel;
    cUserLevel::Decision iAccessDecision;
    cVersionChecker* iVersionChecker = nullptr;
    cCalibration* iCalibration = nullptr;
    cKeyConfiguration* iKeyConfiguration = nullptr;
    cBackupRestore* iBackupRestore = nullptr;
    cFirmwareUpdate* iFirmware = nullptr;
    cLeftMenu* iLeftMenu = nullptr;
    // Held until the results page places it in its widget tree.
    QPointer<cRecord> iRecordLevels;   // the results page may adopt and delete it
    QString iProductNumber;

    QPushButton* iBtnUpgrade = nullptr;
    QPushButton* iBtnSelectForReport = nullptr;
    QPushButton* iBtnSaveReport = nullptr;
    QPushButton* iBtnSavePdf = nullptr;
    QPushButton* iBtnSettings = nullptr;
    QLineEdit* iEdtMessage = nullptr;
    QLabel* iLblAdcZero = nullptr;

    QPointer<cCalibrationPage> iCalibrationPage;
    QPointer<cRecordPage> iRecordPage;
    QPointer<cTemplatesPage> iTemplatesPage;
    QPointer<cResultsPage> iResultsPage;
    QPointer<cDatabasePage> iDatabasePage;
    QPointer<cParametersPage> iParametersPage;
    QPointer<cAboutPage> iAboutPage;
    std::unique_ptr<cArchiveStore> iArchiveStore;
    QPointer<cArchivePage> iArchivePage;
    QPointer<cServiceFilesPanel> iServiceFiles;
    QPointer<cProductNumberFrame> iProductNumberFrame;
    QPointer<cIpListPanel> iIpListPanel;
};
