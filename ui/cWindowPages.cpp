/*
 * Builds the window's pages, top-bar buttons and start-screen panel, and wires them to the key's
 * services, the firmware updater and incoming files. The window calls BuildStartScreenPanel and
 * BuildPages first. ConnectKeyServices can follow only once a session and a supervisor exist, and
 * it ends by calling ConnectFirmware. Pages reach into the window through Services structs of
 * lambdas that read members at call time. A lambda made before iKeyConfiguration or iBackupRestore
 * is set therefore checks for null and gives an empty or failing answer. The access decision read
 * from the message field is shared by the calibration page, the firmware downgrade check and the
 * user-level locking.
 */
#include "ui/cWindowPages.h"

#include "app/cGlobalData.h"
#include "archive/cArchiveImporter.h"
#include "archive/cArchiveSettings.h"
#include "app/cVersionChecker.h"
#include "maintenance/cCalibration.h"
#include "maintenance/cCalibrationReplies.h"
#include "maintenance/cFirmwareSignature.h"
#include "maintenance/cFirmwareUpdate.h"
#include "maintenance/cKeyServices.h"
#include "protocol/cFileExchange.h"
#include "protocol/cJsonCalls.h"
#include "protocol/cJsonRequests.h"
#include "protocol/cKeyConfiguration.h"
#include "protocol/cKeySession.h"
#include "protocol/cKeySupervisor.h"
#include "records/cBackupRestore.h"
#include "reports/cNumberText.h"
#include "ui/MainWindow.h"
#include "ui/cLeftMenu.h"
#include "ui/pages/cAboutPage.h"
#include "ui/pages/cArchivePage.h"
#include "archive/cArchiveStore.h"
#include "ui/pages/cCalibrationPage.h"
#include "ui/pages/cDatabasePage.h"
#include "ui/pages/cIpListPanel.h"
#include "ui/pages/cPageStyle.h"
#include "ui/pages/cParametersPage.h"
#include "ui/pages/cProductNumberFrame.h"
#include "ui/pages/cRecordPage.h"
#include "ui/pages/cResultsPage.h"
#include "ui/pages/cServiceFilesPanel.h"
#include "ui/pages/cTemplatesPage.h"
#include "ui/pages/cUserLevelGroups.h"
#include "ui/popups/cPopupHost.h"
#include "ui/widgets/cParameter.h"
#include "ui/widgets/cRecord.h"
#include "ui/widgets/cRecordItem.h"

#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Object name of the current-values frame built on the main screen.
const char* const CURRENT_VALUES_OBJECT = "frCurrentValues";
} // namespace

// The window is the QObject parent, so this object is destroyed with it. The user level is built
// from the settings JSON as it stands at construction.
cWindowPages::cWindowPages(MainWindow& aWindow)
    : QObject(&aWindow)
    , iWindow(aWindow)
    , iUserLevel(aWindow.GlobalData()->settingsJson)
{
    // Version-check warnings are shown as warning boxes; the checker also answers
    // CalibrationAllowed.
    iVersionChecker = new cVersionChecker(aWindow.GlobalData(), this);
    connect(iVersionChecker, &cVersionChecker::warning, this,
            [](const QString& aTitle, const QString& aText) { cPopupHost::ShowWarningBox(aTitle, aText); });
}

// Only the pages made here are deleted explicitly. iAboutPage and iIpListPanel are left to their
// parent widgets.
cWindowPages::~cWindowPages()
{
    // The pages hold the services below: they go first. The menu, the buttons and the
    // frames are children of the window's widgets and go with them.
    delete iArchivePage.data();
    delete iDatabasePage.data();
    delete iServiceFiles.data();
    delete iParametersPage.data();
    delete iProductNumberFrame.data();
    delete iCalibrationPage.data();
    delete iResultsPage.data();
    delete iRecordPage.data();
    delete iTemplatesPage.data();
    // Still without a place when the results page was never built.
    if (iRecordLevels && !iRecordLevels->parent())
        delete iRecordLevels;
}

// Like the accessors below, this returns the page as it stands; the code here tests such pointers
// before use because a page exists only after its build step has run.
cCalibrationPage* cWindowPages::CalibrationPage() const
{
    return iCalibrationPage.data();
}

cRecordPage* cWindowPages::RecordPage() const
{
    return iRecordPage.data();
}

cTemplatesPage* cWindowPages::TemplatesPage() const
{
    return iTemplatesPage.data();
}

cResultsPage* cWindowPages::ResultsPage() const
{
    return iResultsPage.data();
}

cDatabasePage* cWindowPages::DatabasePage() const
{
    return iDatabasePage.data();
}

cParametersPage* cWindowPages::ParametersPage() const
{
    return iParametersPage.data();
}

cArchivePage* cWindowPages::ArchivePage() const
{
    return iArchivePage.data();
}

cAboutPage* cWindowPages::AboutPage() const
{
    return iAboutPage.data();
}

cServiceFilesPanel* cWindowPages::ServiceFiles() const
{
    return iServiceFiles.data();
}

cProductNumberFrame* cWindowPages::ProductNumberFrame() const
{
    return iProductNumberFrame.data();
}

cIpListPanel* cWindowPages::IpListPanel() const
{
    return iIpListPanel.data();
}

void cWindowPages::BuildStartScreenPanel()
{
    // The panel's only reach into the window: storing the PC address updates the stored settings
    // and returns the result of writing the settings file, and ending the application goes through
    // the close button's handler.
    cIpListPanel::Services ipList;
    ipList.iStoreAddress = [this](const QString& aAddress) {
        iWindow.GlobalData()->storedSettings.pcAddress = aAddress;
        return iWindow.WriteSettingsIni();
    };
    ipList.iEndApplication = [this] { iWindow.iBtnClose_Click(); };
    ipList.iPopups = iWindow.PopupHost();
    iIpListPanel = new cIpListPanel(ipList, iWindow.Form().pageLogo);
    // The row is named in cStartScreen::Build, so that must have run first. If it is not found,
    // the panel stays a child of the logo page but outside any layout.
    if (auto* layout = iWindow.Form().pageLogo->findChild<QHBoxLayout*>(QStringLiteral("hlLogoPage")))
        layout->addWidget(iIpListPanel);
    // The panel stays hidden until OfferConnectionChoice shows it.
    iIpListPanel->hide();
}

void cWindowPages::BuildPages()
{
    // Order matters. The calibration page's handler writes to the ADC label made in
    // BuildCurrentValues. The record screen must precede the templates page, which connects to
    // iRecordPage. The results page needs both the top-bar buttons and iRecordLevels.
    BuildTopBar();
    BuildCurrentValues();
    BuildCalibrationPage();

    cMainForm& form = iWindow.Form();
    // The menu asks CalibrationAllowed each time it needs the answer, not once here.
    iLeftMenu = new cLeftMenu(form.frLeftMenu, form.vlLeftMenu, form.swSettings,
                              [this] { return CalibrationAllowed(); }, this);

    iAboutPage = new cAboutPage(form.pageAbout);
    (new QVBoxLayout(form.pageAbout))->addWidget(iAboutPage);

    // The archive store is owned here and outlives nothing but this object, since the archive page
    // holds a reference to it.
    iArchiveStore = std::make_unique<cArchiveStore>();
    iArchivePage = new cArchivePage(*iArchiveStore, form.pageArchive);
    (new QVBoxLayout(form.pageArchive))->addWidget(iArchivePage);

    BuildRecordScreen();
    BuildTemplatesPage();
    BuildResultsPage();
}

void cWindowPages::BuildTopBar()
{
    cMainForm& form = iWindow.Form();
    QWidget* bar = form.frTopSettingsButtons;

    iBtnUpgrade = new QPushButton(tr("Upgrade"), bar);
    iBtnUpgrade->setObjectName(QStringLiteral("btnUpgrade"));
    iBtnUpgrade->setIcon(QIcon(QString::fromLatin1(UPGRADE_ICON)));
    iBtnUpgrade->setEnabled(false);
    iBtnUpgrade->hide();   // shown with the other DFU widgets
    form.loButtons->addWidget(iBtnUpgrade);
    // Upgrade is enabled through the updater's upgradeEnabled signal and shown through
    // dfuWidgetsShown, both wired in ConnectFirmware.
    connect(iBtnUpgrade, &QPushButton::clicked, &iWindow, &MainWindow::iBtnGetRecords_Click);

    iBtnSelectForReport = new QPushButton(tr("Select"), bar);
    iBtnSelectForReport->setObjectName(QStringLiteral("btnSelectForReport"));
    iBtnSelectForReport->setToolTip(tr("Select elements for make report"));
    iBtnSelectForReport->hide();
    form.loButtons->addWidget(iBtnSelectForReport);
    connect(iBtnSelectForReport, &QPushButton::clicked, &iWindow, &MainWindow::iBtnSelectForReport_Click);

    iBtnSaveReport = new QPushButton(tr("Save Report"), bar);
    iBtnSaveReport->setObjectName(QStringLiteral("btnSaveReport"));
    iBtnSaveReport->setToolTip(tr("Save Report to file"));
    form.loButtons->addWidget(iBtnSaveReport);
    connect(iBtnSaveReport, &QPushButton::clicked, &iWindow, &MainWindow::iBtnSaveReport_Click);

    iBtnSavePdf = new QPushButton(tr("Save PDF"), bar);
    iBtnSavePdf->setObjectName(QStringLiteral("btnSavePdf"));
    iBtnSavePdf->setToolTip(tr("Save the records of the results as a PDF report"));
    form.loButtons->addWidget(iBtnSavePdf);
    connect(iBtnSavePdf, &QPushButton::clicked, &iWindow, &MainWindow::iBtnSavePdf_Click);

    iBtnSettings = new QPushButton(tr("Setting"), bar);
    iBtnSettings->setObjectName(QStringLiteral("btnSettings"));
    iBtnSettings->setToolTip(tr("Special key settings"));
    // ShowMainScreen enables it; SetNavigationEnabled can disable it again while the record page
    // asks.
    iBtnSettings->setEnabled(false);    // until a key is connected
    form.loButtons_2->addWidget(iBtnSettings);
    connect(iBtnSettings, &QPushButton::clicked, &iWindow, &MainWindow::iBtnSettings_Click);

    // One height along the bar: the command buttons, the message field and the key
    // selector line up. "Select" takes its own colours when it is shown.
    for (QPushButton* button : {iBtnUpgrade, iBtnSelectForReport, iBtnSaveReport, iBtnSavePdf, iBtnSettings}) {
        // All five buttons share the parameter-button style, TOP_BAR_HEIGHT and the minimum width,
        // so they line up with the message field, which uses the same height.
        button->setStyleSheet(cPageStyle::ParameterButton());
        button->setFixedHeight(TOP_BAR_HEIGHT);
        button->setMinimumWidth(TOP_BUTTON_MINIMUM_WIDTH);
    }

    // The message field: the access code is typed here before the settings are entered.
    iEdtMessage = new QLineEdit(form.frTop);
    // Whatever is typed here is read and cleared by ReadAccessCode, on entering the settings or
    // when a firmware downgrade is checked.
    iEdtMessage->setObjectName(QLatin1String(MESSAGE_FIELD_OBJECT));
    iEdtMessage->setPlaceholderText(tr("Type text here"));
    iEdtMessage->setStyleSheet(cPageStyle::TextField());
    iEdtMessage->setFixedSize(MESSAGE_FIELD_WIDTH, TOP_BAR_HEIGHT);
    form.loTopMode->addWidget(iEdtMessage);
}

void cWindowPages::BuildCurrentValues()
{
    // The current values of the main screen: the key's ADC zero and the program version.
    cMainForm& form = iWindow.Form();
    auto* frame = new QFrame(form.page_menu);
    frame->setObjectName(QLatin1String(CURRENT_VALUES_OBJECT));
    // The frame sits in vlPageMenu after the current values; the results page, built later, is
    // inserted at index 0, so it ends up above this frame.
    frame->setStyleSheet(cPageStyle::Frame(cPageStyle::FRAME_GREY_240));
    auto* row = new QHBoxLayout(frame);
    // The horizontal margins are twice the vertical ones.
    row->setContentsMargins(2 * cMainForm::LAYOUT_MARGIN, cMainForm::LAYOUT_MARGIN, 2 * cMainForm::LAYOUT_MARGIN,
                            cMainForm::LAYOUT_MARGIN);
    // Empty until the calibration record first changes; the handler in BuildCalibrationPage fills
    // it.
    iLblAdcZero = new QLabel(frame);
    iLblAdcZero->setObjectName(QStringLiteral("lblAdcZero"));
    row->addWidget(iLblAdcZero);
    row->addStretch(1);
    auto* version = new QLabel(tr("Version PC: ") + cGlobalData::ProgramVersionText(), frame);
    version->setObjectName(QStringLiteral("lblVersionPC"));
    row->addWidget(version);
    form.vlPageMenu->addWidget(frame);
}

void cWindowPages::BuildCalibrationPage()
{
    cMainForm& form = iWindow.Form();
    iCalibration = iWindow.KeyServices()->Calibration();
    connect(iCalibration, &cCalibration::recordChanged, this, [this] {
        // iNolR of the current calibration record is shown as the ADC zero each time the record
        // changes.
        iLblAdcZero->setText(tr("ADC zero: %1").arg(iCalibration->Record().iNolR));
    });

    cCalibrationPage::Services services;
    services.iCalibration = iCalibration;
    services.iPopups = iWindow.PopupHost();
    // Read at call time, so a later access code changes the override without rebuilding the page.
    services.iIsOverride = [this] { return iAccessDecision.iCalibrationOverride; };
    services.iKeyFacts = [this] { return KeyFacts(); };
    iCalibrationPage = new cCalibrationPage(services, form.page_Calibr);
    (new QVBoxLayout(form.page_Calibr))->addWidget(iCalibrationPage);
    connect(iCalibrationPage, &cCalibrationPage::titleChanged, &iWindow, &QWidget::setWindowTitle);
    connect(iCalibrationPage, &cCalibrationPage::balanceResistorEdited, this, [this](int aValue) {
        // Edits made before ConnectKeyServices set the configuration are dropped.
        if (!iKeyConfiguration)
            return;
        // A read-modify-write of the whole device settings: only the balance resistor changes,
        // stored as a single byte.
        cDeviceSettings settings = iKeyConfiguration->DeviceSettings();
        settings.iBalanceResistor = quint8(aValue);
        iKeyConfiguration->ApplyDeviceSettings(settings);
    });
}

void cWindowPages::BuildRecordScreen()
{
    cMainForm& form = iWindow.Form();
    // The level selector of the main screen; the results page gives it its place.
    iRecordLevels = new cRecord();

    cRecordPage::Services services;
    services.iTemplates = &iTemplates;
    // Both lambdas return false while the window has no file exchange or JSON channel, instead of
    // calling through null.
    services.iPutToKey = [this](const QString& aDirectory, const QString& aFile, bool aRemember) {
        return iWindow.FileExchange() && iWindow.FileExchange()->PutToKey(aDirectory, aFile, aRemember);
    };
    services.iSendJsonRequest = [this](const QByteArray& aRequest, quint32 aNoReply) {
        return iWindow.JsonCalls() && iWindow.JsonCalls()->SendJsonRequest(aRequest, aNoReply);
    };
    services.iEditParameter = [this](cParameter* aParameter) { iWindow.iParameter_Click(aParameter); };
    services.iLevels = iRecordLevels;
    // The record page and the results page share iRecordLevels and iTemplates, so a record chosen
    // on one is the one the other sees.
    iRecordPage = new cRecordPage(services, form.pageRecords);
    (new QVBoxLayout(form.pageRecords))->addWidget(iRecordPage);
    iRecordPage->SetNumberText(cNumberText::FromSettings(iWindow.GlobalData()->settingsJson));
    // While the record page asks for it, the left menu and the Settings button are locked.
    connect(iRecordPage, &cRecordPage::navigationEnabled, this, &cWindowPages::SetNavigationEnabled);
    connect(iRecordPage, &cRecordPage::productNumberLoaded, this, [this](const QString& aText) {
        // The text is cached even before the product-number frame exists, since that frame is
        // built only in ConnectKeyServices.
        iProductNumber = aText;
        if (iProductNumberFrame)
            iProductNumberFrame->SetCurrent(aText);
    });
}

void cWindowPages::BuildTemplatesPage()
{
    cMainForm& form = iWindow.Form();
    cTemplatesPage::Services services;
    // The same template set as the record page, so edits here reach the record choosers through
    // the two connections below.
    services.iTemplates = &iTemplates;
    services.iPutToKey = [this](const QString& aDirectory, const QString& aFile, bool aRemember) {
        return iWindow.FileExchange() && iWindow.FileExchange()->PutToKey(aDirectory, aFile, aRemember);
    };
    services.iEditParameter = [this](cParameter* aParameter) { iWindow.iParameter_Click(aParameter); };
    services.iShowMessage = [this](const QString& aText, const QString& aColour) {
        iWindow.PopupHost()->ShowMessage(aText, aColour);
    };
    iTemplatesPage = new cTemplatesPage(services, form.pageTemplates);
    (new QVBoxLayout(form.pageTemplates))->addWidget(iTemplatesPage);
    // The template tabs are a group of the user level.
    if (iTemplatesPage->tabs()->objectName().isEmpty())
        iTemplatesPage->tabs()->setObjectName(cUserLevel::GroupObjectName(cUserLevel::eGroup::TemplateTabs));
    connect(iTemplatesPage, &cTemplatesPage::templatesChanged, iRecordPage, &cRecordPage::FillTemplateChoosers);
    connect(iTemplatesPage, &cTemplatesPage::templateEnabledChanged, iRecordPage, &cRecordPage::SetTemplateRowEnabled);
}

void cWindowPages::BuildResultsPage()
{
    cMainForm& form = iWindow.Form();
    cResultsPage::Services services;
    services.iLevels = iRecordLevels;
    services.iTemplates = &iTemplates;
    // Returns the settings JSON as it is at call time, not at build time.
    services.iSettingsJson = [this] { return iWindow.GlobalData()->settingsJson; };
    services.iSendPageCurrent = [this](const QString& aName) {
        return iWindow.JsonCalls() && iWindow.JsonCalls()->SendJsonRequest(cJsonRequests::PageCurrentWrite(aName));
    };
    services.iPopups = iWindow.PopupHost();
    services.iSelectButton = iBtnSelectForReport;
    services.iSaveReportButton = iBtnSaveReport;
    services.iSavePdfButton = iBtnSavePdf;
    // Before ConnectKeyServices these give an empty key name and a disabled product number.
    services.iKeyName = [this] { return iKeyConfiguration ? iKeyConfiguration->Names().iKeyName : QString(); };
    services.iProductNumberEnabled = [this] {
        return iKeyConfiguration && iKeyConfiguration->DeviceSettings().iProductNumberEn != 0;
    };
    services.iWindow = &iWindow;
    services.iClearMeasurements = [this](const QString& aName) {
        if (iBackupRestore)
            return iBackupRestore->ClearMeasurements(aName);
        // Without backup services the result reports a stop at the requested name, so the page can
        // treat the clearing as not done.
        cBackupRestore::ClearResult notReady;
        notReady.iStoppedAt = aName;
        return notReady;
    };
    iResultsPage = new cResultsPage(services, form.page_menu);
    // Inserted at index 0 with stretch 1: it sits at the top of the main page and takes its spare
    // height.
    form.vlPageMenu->insertWidget(0, iResultsPage, 1);
    // "Save Report" sits in the top bar of every screen but saves only results on show.
    connect(form.stMainPages, &QStackedWidget::currentChanged, iResultsPage, &cResultsPage::UpdateSaveReportButton);
    // Called once now because the stacked widget emits no change for the page already on show.
    iResultsPage->UpdateSaveReportButton();
    form.hlMeasureState->addWidget(iResultsPage->levelTools());
}

void cWindowPages::ConnectKeyServices()
{
    cMainForm& form = iWindow.Form();
    cKeySupervisor* supervisor = iWindow.Supervisor();

    // From here on the lambdas made in BuildPages see a configuration instead of null.
    iKeyConfiguration = iWindow.Session()->Configuration();
    connect(iKeyConfiguration, &cKeyConfiguration::deviceSettingsRead, this, &cWindowPages::DeviceSettingsRead);
    connect(iKeyConfiguration, &cKeyConfiguration::keyNamesRead, this, &cWindowPages::ShowKeyAnswered);
    // Each rebuild of the menu levels goes to the record page as is and to the results page
    // converted to its own form.
    connect(iKeyConfiguration, &cKeyConfiguration::menuLevelsRebuilt, this, [this](const cMenuLevelSettings& aLevels) {
        if (iRecordPage)
            iRecordPage->SetMenuLevels(aLevels);
        if (iResultsPage)
            iResultsPage->SetMenuLevels(cResultsPage::MenuLevels(aLevels));
    });

    if (iCalibrationPage) {
        connect(supervisor, &cKeySupervisor::liveCalibrationValues, iCalibrationPage,
                &cCalibrationPage::slot_LiveCalibrationValues);
        connect(supervisor, &cKeySupervisor::keyChoicesReset, iCalibrationPage, &cCalibrationPage::ReapplyPointsScheme);
    }
    // A new key brings its own templates: the choosers wait for them empty.
    if (iRecordPage)
        connect(supervisor, &cKeySupervisor::keyChoicesReset, iRecordPage, &cRecordPage::ClearTemplateChoosers);

    // One backup service serves the database page, the service-files panel and the results page's
    // clearing lambda.
    iBackupRestore = iWindow.KeyServices()->BackupRestore();

    cDatabasePage::Services db;
    db.iJobs = iBackupRestore;
    db.iPopups = iWindow.PopupHost();
    // Each entry is refreshed from the templates page first: edits not yet applied are saved too.
    db.iWriteTemplates = [this](const QString& aFolder) {
        // Without the templates page, the shared template set is written as it stands.
        return iTemplatesPage ? iTemplatesPage->WriteAllTo(aFolder) : iTemplates.WriteAll(aFolder);
    };
    db.iCalibration = [this] {
        // The calibration value and head standard are taken when the database page asks, not now.
        return cDatabasePage::CalibrationBasis{iCalibration->CalibrationNm(), iCalibration->Record().iHeadStandardMm};
    };
    iDatabasePage = new cDatabasePage(db, form.pageDB);
    (new QVBoxLayout(form.pageDB))->addWidget(iDatabasePage);

    iServiceFiles = new cServiceFilesPanel(iBackupRestore, iWindow.PopupHost());
    // The service-files panel has no parent of its own here; the about page takes it in.
    iAboutPage->AddServiceFiles(iServiceFiles);

    iParametersPage = new cParametersPage({iKeyConfiguration, iWindow.PopupHost()}, form.pageLevels);
    (new QVBoxLayout(form.pageLevels))->addWidget(iParametersPage);

    cProductNumberFrame::Services number;
    number.iConfiguration = iKeyConfiguration;
    // Gives the name of the record current in the level selector, or an empty string when there is
    // none.
    number.iRecordLabel = [this] {
        const cRecordItem* record = iRecordLevels ? iRecordLevels->currentRecord() : nullptr;
        return record ? record->iName : QString();
    };
    iProductNumberFrame = new cProductNumberFrame(number, form.page_menu);
    // The frame's button goes below the current-values frame and the frame itself below that, both
    // at the bottom of the main page.
    form.vlPageMenu->addWidget(iProductNumberFrame->CurrentButton());
    form.vlPageMenu->addWidget(iProductNumberFrame);

    // Last, so the firmware wiring finds the supervisor and start screen already in use.
    ConnectFirmware();
}

cCalibrationReplies::KeyFacts cWindowPages::KeyFacts() const
{
    return iWindow.KeyServices()->KeyFacts();
}

QString cWindowPages::ConnectedText(const QString& aKeyName, quint8 aInterface)
{
    // Any interface other than USB is named Wi-Fi. For example, an empty name over USB gives "Key
    // connected over USB", and "K1" over Wi-Fi gives "Connected to K1 over Wi-Fi".
    const QString link = aInterface == cGlobalData::INTERFACE_USB ? tr("USB") : tr("Wi-Fi");
    return aKeyName.isEmpty() ? tr("Key connected over %1").arg(link) : tr("Connected to %1 over %2").arg(aKeyName, link);
}

void cWindowPages::ShowKeyAnswered(const QString& aKeyName)
{
    // The link text said "Try to connect..." while the key was being reached; its
    // answer proves the link.
    const quint8 active = iWindow.GlobalData()->iActiveInterface;
    // Names arriving after the link dropped leave the link text alone.
    if (active == cGlobalData::INTERFACE_NONE)
        return;
    iWindow.StartScreen().lblLinkText->setText(ConnectedText(aKeyName, active));
}

void cWindowPages::DeviceSettingsRead(const cDeviceSettings& aSettings)
{
    // Each value goes only to a page that exists; the units go to the results page and the balance
    // resistor to the calibration page.
    if (iCalibrationPage)
        iCalibrationPage->SetBalanceResistor(aSettings.iBalanceResistor);
    if (iResultsPage)
        iResultsPage->SetUnits(aSettings.iUnits);
}

void cWindowPages::ConnectFirmware()
{
    cStartScreen& start = iWindow.StartScreen();
    iFirmware = new cFirmwareUpdate(iWindow.GlobalData(), this);
    // The start screen is captured by reference, so it must outlive these connections. Any status
    // hides the rocket; an empty icon path hides the icon and clears its picture.
    connect(iFirmware, &cFirmwareUpdate::statusChanged, this, [&start](const QString& aIcon, const QString& aText) {
        start.lblRocket->hide();
        start.lblDfuIcon->setVisible(!aIcon.isEmpty());
        start.lblDfuIcon->setPixmap(aIcon.isEmpty() ? QPixmap() : QPixmap(aIcon));
        start.lblDfuStatus->setText(aText);
    });
    connect(iFirmware, &cFirmwareUpdate::dfuWidgetsShown, this, [this, &start](bool aShown) {
        start.ShowDfuWidgets(aShown);
        // The Upgrade button appears and disappears with the firmware widgets.
        iBtnUpgrade->setVisible(aShown);
    });
    connect(iFirmware, &cFirmwareUpdate::upgradeEnabled, iBtnUpgrade, &QWidget::setEnabled);
    // An older signed image is flashed only when a user at the service level confirms it.
    // The code is the one typed for this flash (read and cleared now), or else the one
    // read on entering the settings.
    iFirmware->SetDowngradeAllowed([this] {
        // Text in the message field means a code typed for this flash. Reading it replaces the
        // decision from entering the settings, and it clears the field.
        if (iEdtMessage && !iEdtMessage->text().isEmpty())
            ReadAccessCode();
        return iAccessDecision.iLevel == cUserLevel::eLevel::Service;
    });
    connect(iFirmware, &cFirmwareUpdate::downgradeQuestion, this, [this](int aOffered, int aKnown) {
        // The updater itself is passed as the popup's opaque argument and cast back in each
        // answer, so the yes and no callbacks need no captures.
        iWindow.PopupHost()->PopupQuestionWindow(
            tr("The firmware %1 is older than the key's %2. Flash the older firmware?")
                .arg(cFirmwareSignature::VersionText(aOffered), cFirmwareSignature::VersionText(aKnown)),
            [](QWidget*, void* aFirmware) { static_cast<cFirmwareUpdate*>(aFirmware)->AnswerDowngrade(true); },
            [](QWidget*, void* aFirmware) { static_cast<cFirmwareUpdate*>(aFirmware)->AnswerDowngrade(false); },
            iFirmware);
    });
    // The DFU query runs whenever no key is connected, also after a connection was lost.
    if (cKeySupervisor* supervisor = iWindow.Supervisor()) {
        // A connection starting tells the updater a key is there, and a lost key tells it none is,
        // which drives the DFU query on and off.
        connect(supervisor, &cKeySupervisor::connectionStarted, iFirmware, &cFirmwareUpdate::KeyConnected);
        connect(supervisor, &cKeySupervisor::keyLost, iFirmware, &cFirmwareUpdate::KeyLost);
    }
    connect(iFirmware, &cFirmwareUpdate::consoleCleared, start.consoleEdit, &QTextEdit::clear);
    connect(iFirmware, &cFirmwareUpdate::consoleAppended, this, [&start](const QString& aText) {
        // The cursor goes to the end first, so text is appended even if the user clicked elsewhere
        // in the console; moving it again and ensuring it is visible scrolls to the new text.
        start.consoleEdit->moveCursor(QTextCursor::End);
        start.consoleEdit->insertPlainText(aText);
        start.consoleEdit->moveCursor(QTextCursor::End);
        start.consoleEdit->ensureCursorVisible();
    });
}

void cWindowPages::StartFirmwarePolling()
{
    // Repeats every 5 s while no key is connected; a connected key ends the polling.
    if (iFirmware)
        iFirmware->CheckDfuDevice(cFirmwareUpdate::MODE_POLL);
}

bool cWindowPages::CalibrationAllowed()
{
    // Asks the version checker about the calibrate button at all levels; the left menu calls this
    // each time it needs the answer.
    return iVersionChecker->VersionChecker(QLatin1String(cVersionChecker::CALIBRATE_BUTTON),
                                           QLatin1String(cVersionChecker::LEVEL_ALL));
}

void cWindowPages::ReadAccessCode()
{
    if (!iEdtMessage)
        return;
    // The decision replaces the previous one whatever the text, and it stays in force until the
    // next read.
    iAccessDecision = iUserLevel.Decide(iEdtMessage->text());
    // The code is a secret: it does not stay readable once it has been read.
    iEdtMessage->clear();
}

void cWindowPages::ToggleSettings()
{
    // From any page other than settings or the main menu, the toggle does nothing.
    const int page = iWindow.Form().stMainPages->currentIndex();
    if (page == cMainForm::PAGE_SETTINGS)
        LeaveSettings();
    else if (page == cMainForm::PAGE_MENU)
        EnterSettings();
}

void cWindowPages::EnterSettings()
{
    cMainForm& form = iWindow.Form();
    // Key names, calibration settings and menu levels are requested before the page switch; their
    // answers arrive later through the signals wired in ConnectKeyServices.
    if (iKeyConfiguration)
        iKeyConfiguration->ReadKeyNames();
    if (iWindow.JsonCalls())
        iWindow.JsonCalls()->SendJsonRequest(cJsonRequests::SettingsCalibrateRead());
    if (iKeyConfiguration)
        iKeyConfiguration->ReadMenuLevels();
    form.stMainPages->setCurrentIndex(cMainForm::PAGE_SETTINGS);
    iBtnSettings->setText(tr("Back"));
    iBtnSettings->setToolTip(tr("Back to main screen"));
    iBtnSelectForReport->hide();
    if (iResultsPage)
        iResultsPage->ResetSelection();
    if (iServiceFiles)
        iServiceFiles->hide();
    if (iLeftMenu)
        iLeftMenu->ShowCurrent();
    // The code must be read before the level is applied, so that the code typed just now decides
    // what is unlocked.
    ReadAccessCode();
    ApplyUserLevel();
}

void cWindowPages::LeaveSettings()
{
    iWindow.Form().stMainPages->setCurrentIndex(cMainForm::PAGE_MENU);
    iBtnSettings->setText(tr("Settings"));
    iBtnSettings->setToolTip(tr("Special key settings"));
    // Only the first active level's tab stays enabled.
    if (iResultsPage)
        iResultsPage->ResetTabs();
    // What the entry hid comes back: "Select" belongs to the level tab now current.
    iBtnSelectForReport->show();
}

void cWindowPages::ShowConnectScreen()
{
    // Nothing of the last key's walk survives: a key found again starts at its first level.
    if (iResultsPage)
        iResultsPage->ResetView();
    // The button may not exist yet if the connect screen comes before BuildTopBar.
    if (iBtnSettings) {
        iBtnSettings->setText(tr("Setting"));
        iBtnSettings->setToolTip(tr("Special key settings"));
    }
}

void cWindowPages::ApplyUserLevel()
{
    // The groups found by object name under the central widget are applied first; the unnamed
    // record frames are handled after.
    cUserLevelGroups::Apply({iWindow.Form().centralWidget}, iAccessDecision);
    SetRecordGroupsEnabled(iAccessDecision);
}

void cWindowPages::SetRecordGroupsEnabled(const cUserLevel::Decision& aDecision)
{
    // The record groups of the level table have no object name: they are the frames of
    // the record page and the results page's memory panel. A frame is locked as a whole,
    // so the pages' own rules for the controls inside it (which action fits the record
    // on show) come back unchanged when it is unlocked; the record chooser stays free.
    const auto enabled = [&aDecision](cUserLevel::eGroup aGroup) { return aDecision.iEnabledGroups.contains(aGroup); };
    // Locks the parent frame of the given control, not the control itself; a null control or one
    // without a parent is skipped.
    const auto setFrame = [](QWidget* aChild, bool aEnabled) {
        if (aChild && aChild->parentWidget())
            aChild->parentWidget()->setEnabled(aEnabled);
    };
    if (iRecordPage) {
        // The record's text fields are the choosers a new record is named by.
        setFrame(iRecordPage->templateChooser(eTemplateKind::Operator),
                 enabled(cUserLevel::eGroup::RecordTextFields) || enabled(cUserLevel::eGroup::NewRecord));
        setFrame(iRecordPage->algorithmChooser(), enabled(cUserLevel::eGroup::RecordRanges));
        setFrame(iRecordPage->actionButton(cRecordEditor::eAction::Create), enabled(cUserLevel::eGroup::RecordButtons));
    }
    if (iResultsPage)
        for (QWidget* memory : cUserLevelGroups::Find({iResultsPage}, QStringLiteral("frMemory")))
            memory->setEnabled(enabled(cUserLevel::eGroup::RecordMemory));
}

void cWindowPages::ShowMainScreen()
{
    cMainForm& form = iWindow.Form();
    // The first arrival at the main screen is what enables Settings, which BuildTopBar left
    // disabled.
    iBtnSettings->setEnabled(true);
    iBtnSettings->setText(tr("Setting"));
    iBtnSettings->setToolTip(tr("Special key settings"));
    // The firmware frame is hidden directly, without ShowDfuWidgets, so the console and status
    // keep their visibility flags for the next time the frame is shown.
    iWindow.StartScreen().grDFUdebug->hide();
    form.stMainPages->setCurrentIndex(cMainForm::PAGE_MENU);
    iBtnSelectForReport->hide();
    if (iResultsPage)
        iResultsPage->ResetTabs();
    if (iIpListPanel)
        iIpListPanel->hide();
}

void cWindowPages::OfferConnectionChoice()
{
    // The choice is offered only while no interface is active and the panel exists.
    if (iWindow.GlobalData()->iActiveInterface != cGlobalData::INTERFACE_NONE || !iIpListPanel)
        return;
    iIpListPanel->OfferConnectionChoice();
}

void cWindowPages::HideIpList()
{
    if (iIpListPanel)
        iIpListPanel->hide();
}

void cWindowPages::SetNavigationEnabled(bool aEnabled)
{
    // The left menu frame and the Settings button are locked and unlocked together.
    iWindow.Form().frLeftMenu->setEnabled(aEnabled);
    iBtnSettings->setEnabled(aEnabled);
}

void cWindowPages::FilesGotDirectories(const QStringList& aDirectories)
{
    for (const QString& directory : aDirectories) {
        // A single leading slash is stripped, so "/X" and "X" are treated alike.
        const QString name = directory.startsWith(QLatin1Char('/')) ? directory.mid(1) : directory;
        if (name == QLatin1String(cFileExchange::RECORDS_DIRECTORY) && iRecordPage)
            iRecordPage->RebuildRecordList();
        else if (name == QLatin1String(cFileExchange::TEMPLATES_DIRECTORY) && iTemplatesPage)
            iTemplatesPage->LoadFromMirror();
        // Archiving depends only on the directory name, so it runs even when the record page does
        // not exist.
        if (name == QLatin1String(cFileExchange::RECORDS_DIRECTORY))
            ArchiveResults();
    }
    // After all directories are handled, the record status is asked for only when the level
    // selector holds at least one record.
    if (iRecordPage && iRecordLevels && iRecordLevels->recordCount() > 0)
        iRecordPage->slot_GetRecordStatus();
}

void cWindowPages::ArchiveResults()
{
    // The settings are loaded fresh on each call, so a change to archiving takes effect at the
    // next record listing.
    const cArchiveSettings settings = cArchiveSettings::Load();
    if (!settings.iArchiveResults || !iKeyConfiguration)
        return;
    cArchiveKey key;
    key.iSerial = iKeyConfiguration->DeviceSettings().iSerialNo;
    key.iName = iKeyConfiguration->Names().iKeyName;
    key.iOperatorName = iKeyConfiguration->Names().iOperatorName;
    // The serial number is preferred and the key name is the fallback; with neither, nothing is
    // archived.
    if (key.iSerial.isEmpty())
        key.iSerial = key.iName;
    if (key.iSerial.isEmpty())
        return;     // a key that has not told who it is yet
    qint64 added = 0;
    QString error;
    // Success puts the count of added entries on the status line. A failure is logged and its
    // error text is shown on the status line too.
    if (settings.ImportMirror(key, &added, &error)) {
        iWindow.ShowStatusLine(tr("Archive: %1 entries added").arg(added));
    } else {
        qWarning().noquote() << "ARCHIVE ERROR:" << error;
        iWindow.ShowStatusLine(tr("Archive: %1").arg(error));
    }
}

void cWindowPages::FileGot(const QString& aDirectory, const QString& aFile)
{
    // A template file is loaded on its own, while a record file rebuilds the whole record list.
    if (aDirectory == QLatin1String(cFileExchange::TEMPLATES_DIRECTORY) && iTemplatesPage)
        iTemplatesPage->LoadFile(aFile);
    else if (aDirectory == QLatin1String(cFileExchange::RECORDS_DIRECTORY) && iRecordPage) {
        iRecordPage->RebuildRecordList();
        // The results on show follow the record's new measurements.
        if (iResultsPage && iWindow.Form().stMainPages->currentIndex() == cMainForm::PAGE_MENU)
            iResultsPage->RecordFileArrived(aFile);
    }
}

void cWindowPages::MirrorChanged(const QString& aDirectory)
{
    // The same routing as a directory listing, but without archiving or a status request.
    if (aDirectory == QLatin1String(cFileExchange::RECORDS_DIRECTORY) && iRecordPage)
        iRecordPage->RebuildRecordList();
    else if (aDirectory == QLatin1String(cFileExchange::TEMPLATES_DIRECTORY) && iTemplatesPage)
        iTemplatesPage->LoadFromMirror();
}
