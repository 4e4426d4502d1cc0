#pragma once

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMainWindow;
class QMovie;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// The fixed widget tree of the main window: the top bar, the page stack with its four
// pages and the six settings pages. The members carry the widgets' object names; the
// pages' contents are built later, each by its own builder.
class cMainForm
{
public:
    static constexpr int WINDOW_WIDTH = 1337;
    static constexpr int WINDOW_HEIGHT = 745;
    static constexpr int LAYOUT_MARGIN = 4;    // the edges of the window's own layouts
    static constexpr int LAYOUT_SPACING = 2;   // between the rows of the main screen
    static constexpr const char* PROGRESS_EXCHANGE_ANIMATION = ":resource/images/wait.gif";
    static constexpr int PROGRESS_EXCHANGE_SIZE = 32;   // the movie is scaled to this square

    // Shows or hides the exchange progress indicator; its movie runs only while shown.
    void ShowProgressExchange(bool aVisible);

    // Indexes of stMainPages.
    static constexpr int PAGE_MAIN = 0;
    static constexpr int PAGE_SETTINGS = 1;
    static constexpr int PAGE_LOGO = 2;
    static constexpr int PAGE_MENU = 3;

    // Indexes of swSettings, one per left-menu entry.
    static constexpr int SETTINGS_RECORDS = 0;
    static constexpr int SETTINGS_TEMPLATES = 1;
    static constexpr int SETTINGS_DB = 2;
    static constexpr int SETTINGS_CALIBRATE = 3;
    static constexpr int SETTINGS_LEVELS = 4;
    static constexpr int SETTINGS_ABOUT = 5;
    static constexpr int SETTINGS_ARCHIVE = 6;

    void setupUi(QMainWindow* aWindow);

    QWidget* centralWidget = nullptr;
    QVBoxLayout* vlCentral = nullptr;

    // Top bar.
    QFrame* frTop = nullptr;
    QHBoxLayout* hlTop = nullptr;
    QHBoxLayout* loTopHeader = nullptr;
    QLabel* lblProgressExchange = nullptr;  // file exchange under way: the wait movie, hidden
    QMovie* movProgressExchange = nullptr;  // runs only while its label is shown
    QHBoxLayout* hlTopInterfaceStatus = nullptr;
    QLabel* lblInterfaceIcon = nullptr;     // link picture
    QLabel* lblWifiLevelIcon = nullptr;     // Wi-Fi level picture
    QLabel* lblBatteryIcon = nullptr;       // battery level picture
    QLabel* lblLinkWarning = nullptr;       // red warning about the link (signal, battery)
    QHBoxLayout* loTopMode = nullptr;
    QHBoxLayout* loTopChangeKey = nullptr;
    QFrame* frTopSettingsButtons = nullptr;
    QHBoxLayout* hlTopSettingsButtons = nullptr;
    QHBoxLayout* loButtons = nullptr;
    QHBoxLayout* loButtons_2 = nullptr;

    // Page stack.
    QFrame* frMain = nullptr;
    QVBoxLayout* vlMain = nullptr;
    QStackedWidget* stMainPages = nullptr;
    QWidget* page = nullptr;
    QVBoxLayout* vlPage = nullptr;
    QStackedWidget* stMain = nullptr;
    QWidget* pageSettings = nullptr;
    QHBoxLayout* hlPageSettings = nullptr;
    QFrame* frLeftMenu = nullptr;
    QVBoxLayout* vlLeftMenu = nullptr;
    QStackedWidget* swSettings = nullptr;
    QWidget* pageRecords = nullptr;
    QWidget* pageTemplates = nullptr;
    QWidget* pageDB = nullptr;
    QWidget* page_Calibr = nullptr;
    QWidget* pageLevels = nullptr;
    QWidget* pageAbout = nullptr;
    QWidget* pageArchive = nullptr;
    QWidget* pageLogo = nullptr;
    QWidget* page_menu = nullptr;
    QVBoxLayout* vlPageMenu = nullptr;
    QHBoxLayout* hlMeasureState = nullptr;
    QLabel* lblRotationIcon = nullptr;      // direction of rotation of the key
    QFrame* frMessage = nullptr;            // warning panel of the measurement page, hidden
    QHBoxLayout* hlMessage = nullptr;
    QLabel* lblMessageIcon = nullptr;
    QLabel* lblMessageText = nullptr;

    QHBoxLayout* hlBottom = nullptr;
};
