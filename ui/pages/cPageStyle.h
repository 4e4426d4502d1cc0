#pragma once

#include <QString>

class QWidget;

// The looks the settings pages share: grey frames, the tab bars, the green confirming,
// red cancelling or editing, dark grey destructive and grey parameter buttons, and the
// white rounded text fields.
class cPageStyle
{
public:
    // The frame greys in use.
    static constexpr int FRAME_GREY = 210;
    static constexpr int FRAME_GREY_220 = 220;
    static constexpr int FRAME_GREY_230 = 230;
    static constexpr int FRAME_GREY_240 = 240;
    static constexpr int FRAME_GREY_245 = 245;
    // Tabs of the main tab bars, and the narrower ones of the sub-page bars.
    static constexpr int TAB_WIDTH = 180;
    static constexpr int SUB_PAGE_TAB_WIDTH = 70;
    static constexpr int BUTTON_HEIGHT = 40;

    static QString Frame(int aGrey = FRAME_GREY);
    static QString TabBar(int aTabWidth = TAB_WIDTH);
    static QString ConfirmButton();       // green
    static QString CancelButton();        // red: cancelling and editing
    static QString DestructiveButton();   // dark grey with light text
    static QString ParameterButton();     // grey
    static QString TextField();           // white, rounded, dark grey selection
    // A chooser; aWarning draws its text red (its rows stay black).
    static QString ComboBox(bool aWarning = false);

    // Lists the user scrolls with a finger.
    static void SetFingerScrollable(QWidget* aWidget);
};
