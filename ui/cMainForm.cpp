/*
 * Builds the main window's fixed widget tree once: the top bar, the page stack, the settings page
 * with its left-menu frame and inner stack, and the measurement page. setupUi must run before
 * ShowProgressExchange or any other use of the members, because they start out null. The order of
 * the AddPage calls sets each page's stack index, and that order must match the PAGE_ and
 * SETTINGS_ constants. Several layouts are left empty here for other code to fill, and every
 * widget gets an object name so it can be found by name.
 */
#include "ui/cMainForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMovie>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const char* const LINK_WARNING_STYLE = "QLabel {color: red;}";
// QLabel derives from QFrame, so the QFrame rule also reaches the two labels inside the panel. The
// QLabel rule then makes their text red at 14pt.
const char* const MESSAGE_STYLE =
    "QFrame   {background-color: rgb(245, 245, 245); border: 2px darkgray; border-radius: 5px;}"
    " QLabel {color: red; font-size: 14pt;}";

// The new page's index is the stack's page count before the add, so call order decides indexes.
QWidget* AddPage(QStackedWidget* aStack, const char* aName)
{
    auto* page = new QWidget(aStack);
    page->setObjectName(QString::fromLatin1(aName));
    aStack->addWidget(page);
    return page;
}

// Creates an empty label; its picture or text is set later by whoever looks it up.
QLabel* AddIcon(QHBoxLayout* aLayout, QWidget* aParent, const char* aName)
{
    auto* label = new QLabel(aParent);
    label->setObjectName(QString::fromLatin1(aName));
    aLayout->addWidget(label);
    return label;
}

} // namespace

void cMainForm::setupUi(QMainWindow* aWindow)
{
    // A name the window already has is kept.
    if (aWindow->objectName().isEmpty())
        aWindow->setObjectName(QStringLiteral("MainWindow"));
    // One fixed size: no screen or popup may make the window grow.
    aWindow->setFixedSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    aWindow->setWindowTitle(QStringLiteral("MainWindow"));

    centralWidget = new QWidget(aWindow);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    vlCentral = new QVBoxLayout(centralWidget);
    vlCentral->setObjectName(QStringLiteral("vlCentral"));
    // Narrow edges: every screen has to fit the window's fixed height.
    vlCentral->setContentsMargins(LAYOUT_MARGIN, LAYOUT_MARGIN, LAYOUT_MARGIN, LAYOUT_MARGIN);
    vlCentral->setSpacing(LAYOUT_SPACING);

    frTop = new QFrame(centralWidget);
    frTop->setObjectName(QStringLiteral("frTop"));
    hlTop = new QHBoxLayout(frTop);
    hlTop->setObjectName(QStringLiteral("hlTop"));
    hlTop->setContentsMargins(LAYOUT_MARGIN, LAYOUT_MARGIN, LAYOUT_MARGIN, LAYOUT_MARGIN);
    loTopHeader = new QHBoxLayout();
    loTopHeader->setObjectName(QStringLiteral("loTopHeader"));
    // Starts hidden; it appears only through ShowProgressExchange(true).
    lblProgressExchange = new QLabel(frTop);
    lblProgressExchange->setObjectName(QStringLiteral("lblProgressExchange"));
    lblProgressExchange->setFixedSize(PROGRESS_EXCHANGE_SIZE, PROGRESS_EXCHANGE_SIZE);
    // An empty format lets QMovie detect the file type. The label is the movie's parent, so the
    // movie is deleted with it.
    movProgressExchange = new QMovie(QString::fromLatin1(PROGRESS_EXCHANGE_ANIMATION), QByteArray(), lblProgressExchange);
    movProgressExchange->setScaledSize(QSize(PROGRESS_EXCHANGE_SIZE, PROGRESS_EXCHANGE_SIZE));
    lblProgressExchange->setMovie(movProgressExchange);
    lblProgressExchange->hide();
    loTopHeader->addWidget(lblProgressExchange);
    hlTop->addLayout(loTopHeader);
    hlTopInterfaceStatus = new QHBoxLayout();
    hlTopInterfaceStatus->setObjectName(QStringLiteral("hlTopInterfaceStatus"));
    // Left to right: link picture, Wi-Fi level, battery level.
    lblInterfaceIcon = AddIcon(hlTopInterfaceStatus, frTop, "lblInterfaceIcon");
    lblWifiLevelIcon = AddIcon(hlTopInterfaceStatus, frTop, "lblWifiLevelIcon");
    lblBatteryIcon = AddIcon(hlTopInterfaceStatus, frTop, "lblBatteryIcon");
    hlTop->addLayout(hlTopInterfaceStatus);
    lblLinkWarning = new QLabel(frTop);
    lblLinkWarning->setObjectName(QStringLiteral("lblLinkWarning"));
    lblLinkWarning->setStyleSheet(QString::fromLatin1(LINK_WARNING_STYLE));
    hlTop->addWidget(lblLinkWarning);
    // The stretch pushes the mode, change-key and settings-button layouts to the right end of the
    // bar.
    hlTop->addStretch(1);
    // Empty here, like loTopChangeKey, loButtons and loButtons_2; other code adds their widgets.
    loTopMode = new QHBoxLayout();
    loTopMode->setObjectName(QStringLiteral("loTopMode"));
    hlTop->addLayout(loTopMode);
    loTopChangeKey = new QHBoxLayout();
    loTopChangeKey->setObjectName(QStringLiteral("loTopChangeKey"));
    hlTop->addLayout(loTopChangeKey);
    frTopSettingsButtons = new QFrame(frTop);
    frTopSettingsButtons->setObjectName(QStringLiteral("frTopSettingsButtons"));
    hlTopSettingsButtons = new QHBoxLayout(frTopSettingsButtons);
    hlTopSettingsButtons->setObjectName(QStringLiteral("hlTopSettingsButtons"));
    loButtons = new QHBoxLayout();
    loButtons->setObjectName(QStringLiteral("loButtons"));
    hlTopSettingsButtons->addLayout(loButtons);
    loButtons_2 = new QHBoxLayout();
    loButtons_2->setObjectName(QStringLiteral("loButtons_2"));
    hlTopSettingsButtons->addLayout(loButtons_2);
    hlTop->addWidget(frTopSettingsButtons);
    vlCentral->addWidget(frTop);

    frMain = new QFrame(centralWidget);
    frMain->setObjectName(QStringLiteral("frMain"));
    vlMain = new QVBoxLayout(frMain);
    vlMain->setObjectName(QStringLiteral("vlMain"));
    vlMain->setContentsMargins(0, 0, 0, 0);
    stMainPages = new QStackedWidget(frMain);
    stMainPages->setObjectName(QStringLiteral("stMainPages"));
    vlMain->addWidget(stMainPages);
    // Stretch factor 1 gives the page stack all the height left between the top bar and hlBottom.
    vlCentral->addWidget(frMain, 1);

    // First page of stMainPages, so index 0 (PAGE_MAIN); pageSettings becomes 1, pageLogo 2 and
    // page_menu 3.
    page = AddPage(stMainPages, "page");
    vlPage = new QVBoxLayout(page);
    vlPage->setObjectName(QStringLiteral("vlPage"));
    stMain = new QStackedWidget(page);
    stMain->setObjectName(QStringLiteral("stMain"));
    vlPage->addWidget(stMain);

    pageSettings = AddPage(stMainPages, "pageSettings");
    hlPageSettings = new QHBoxLayout(pageSettings);
    hlPageSettings->setObjectName(QStringLiteral("hlPageSettings"));
    frLeftMenu = new QFrame(pageSettings);
    frLeftMenu->setObjectName(QStringLiteral("frLeftMenu"));
    vlLeftMenu = new QVBoxLayout(frLeftMenu);
    vlLeftMenu->setObjectName(QStringLiteral("vlLeftMenu"));
    hlPageSettings->addWidget(frLeftMenu);
    swSettings = new QStackedWidget(pageSettings);
    swSettings->setObjectName(QStringLiteral("swSettings"));
    // Stretch factor 1 lets the settings pages take all the width beside the left-menu frame.
    hlPageSettings->addWidget(swSettings, 1);
    // Added in order, giving indexes 0 to 6, which equal SETTINGS_RECORDS through
    // SETTINGS_ARCHIVE.
    pageRecords = AddPage(swSettings, "pageRecords");
    pageTemplates = AddPage(swSettings, "pageTemplates");
    pageDB = AddPage(swSettings, "pageDB");
    page_Calibr = AddPage(swSettings, "page_Calibr");
    pageLevels = AddPage(swSettings, "pageLevels");
    pageAbout = AddPage(swSettings, "pageAbout");
    pageArchive = AddPage(swSettings, "pageArchive");

    pageLogo = AddPage(stMainPages, "pageLogo");
    // Lands at index 3, the value cKeyStatusDisplay treats as the measurement page. That is why
    // the warning panel and rotation icon live here.
    page_menu = AddPage(stMainPages, "page_menu");
    vlPageMenu = new QVBoxLayout(page_menu);
    vlPageMenu->setObjectName(QStringLiteral("vlPageMenu"));
    vlPageMenu->setContentsMargins(0, 0, 0, 0);
    vlPageMenu->setSpacing(LAYOUT_SPACING);
    // The rotation icon sits at the left, and the warning panel stretches over the rest of the
    // row.
    hlMeasureState = new QHBoxLayout();
    hlMeasureState->setObjectName(QStringLiteral("hlMeasureState"));
    lblRotationIcon = AddIcon(hlMeasureState, page_menu, "lblRotationIcon");
    frMessage = new QFrame(page_menu);
    frMessage->setObjectName(QStringLiteral("frMessage"));
    frMessage->setStyleSheet(QString::fromLatin1(MESSAGE_STYLE));
    hlMessage = new QHBoxLayout(frMessage);
    hlMessage->setObjectName(QStringLiteral("hlMessage"));
    // As tall as the rotation icon beside it: a warning never makes the screen taller.
    hlMessage->setContentsMargins(LAYOUT_MARGIN, 0, LAYOUT_MARGIN, 0);
    lblMessageIcon = AddIcon(hlMessage, frMessage, "lblMessageIcon");
    lblMessageText = AddIcon(hlMessage, frMessage, "lblMessageText");
    hlMessage->addStretch(1);
    // The panel stays hidden until a warning shows it.
    frMessage->hide();
    hlMeasureState->addWidget(frMessage, 1);
    vlPageMenu->addLayout(hlMeasureState);
    // The stretch keeps the status row at the top of the page.
    vlPageMenu->addStretch(1);

    hlBottom = new QHBoxLayout();
    hlBottom->setObjectName(QStringLiteral("hlBottom"));
    // Added last, so this row sits below the page stack; it is filled elsewhere.
    vlCentral->addLayout(hlBottom);

    // The window takes ownership of the whole tree from here.
    aWindow->setCentralWidget(centralWidget);
}

// The label's visibility always follows aVisible. The movie is started or stopped only if its file
// could be read; otherwise the label is shown empty.
void cMainForm::ShowProgressExchange(bool aVisible)
{
    lblProgressExchange->setVisible(aVisible);
    if (!movProgressExchange->isValid())
        return;
    if (aVisible)
        movProgressExchange->start();
    else
        movProgressExchange->stop();
}
