#pragma once

#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QMovie;
class QTextEdit;
class QVBoxLayout;
class QWidget;
class cMainForm;

// The start screen on the logo page, shown from start-up until a key is connected and
// again while searching for one: the maker's logo, the boot text, the link's logo
// picture, the waiting animation, the firmware tool's console, and the status row at
// the bottom of the window (link text and the transient status line).
class cStartScreen
{
public:
    static constexpr const char* WAIT_ANIMATION = ":resource/images/wait.gif";
    static constexpr const char* ROCKET_ANIMATION = ":resource/images/rocket.gif";
    static constexpr const char* MAKER_LOGO = ":resource/images/logo_vorta_red3.png";
    static constexpr int BOOT_TEXT_POINT_SIZE = 14;
    static constexpr int CONSOLE_WIDTH = 370;
    static constexpr int CONSOLE_HEIGHT = 590;
    static constexpr int CONSOLE_POINT_SIZE = 8;
    // The column of the animation and the status beside the console.
    static constexpr int DFU_STATUS_WIDTH = 180;

    // Builds the screen into the form's logo page and bottom row.
    void Build(cMainForm& aForm, const QString& aBootText);
    // The firmware update's widgets (console, status icon and text) are shown or hidden
    // together; the frame holding them is shown with them.
    void ShowDfuWidgets(bool aShown);

    QLabel* lblWait = nullptr;          // waiting animation, hidden until a key is found
    QMovie* movWait = nullptr;
    QLabel* lblRocket = nullptr;        // firmware update animation, hidden
    QMovie* movRocket = nullptr;
    QFrame* grDFUdebug = nullptr;
    QTextEdit* consoleEdit = nullptr;   // firmware tool console, hidden
    QLabel* lblDfuIcon = nullptr;       // firmware update status icon, hidden
    QLabel* lblDfuStatus = nullptr;     // firmware update status text, hidden
    QLabel* lblLogo = nullptr;
    QLabel* lblBootText = nullptr;
    QHBoxLayout* hlModLogo = nullptr;
    QLabel* lblModLogo = nullptr;       // logo picture of the link in use
    QLabel* lblLinkText = nullptr;      // status row: link state text
    QLabel* statusLabel = nullptr;      // status row: transient status line

private:
    static QLabel* AnimatedLabel(QWidget* aParent, const char* aName, const char* aFile, QMovie*& aMovie);
};
