#pragma once
// The left menu of the settings screen: six checkable buttons, one per settings page,
// each with the role label of the users it is meant for under it. The entry in use is
// kept for the life of the program (it starts at the records page) and survives
// switching between screens. The calibration entry is guarded: a refused entry leaves
// the previous one checked and shown.

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

class cLeftMenu : public QObject
{
    Q_OBJECT
public:
    static constexpr int ENTRY_COUNT = 7;
    static constexpr int CALIBRATION_ENTRY = 3;
    static constexpr int BUTTON_WIDTH = 211;
    static constexpr int BUTTON_HEIGHT = 64;
    static constexpr int ROLE_POINT_SIZE = 8;
    static constexpr const char* BUTTON_STYLE =
        "QPushButton {padding: 5px; text-align: left; background-color: rgb(255, 255, 255); border-style: solid; "
        "border-color: rgb(210, 210, 210); color: rgb(0, 0, 0); border-width: 1px; border-radius: 5px; }       "
        "QPushButton:pressed {background-color: rgb(240, 240, 240); color: rgb(0, 0, 0);}     "
        "QPushButton:checked {background-color: rgb(210, 255, 210); color: rgb(0, 0, 0);}";

    // Asked before the calibration entry becomes current; it shows its own message
    // when it refuses.
    using GateFunction = std::function<bool()>;

    // Builds the buttons and role labels into aLayout (a child layout of aParent); the
    // buttons show the pages of aPages.
    cLeftMenu(QWidget* aParent, QVBoxLayout* aLayout, QStackedWidget* aPages, GateFunction aCalibrationGate,
              QObject* aOwner = nullptr);
    ~cLeftMenu() override;

    int Current() const { return iCurrent; }
    QPushButton* Button(int aIndex) const;
    QLabel* RoleLabel(int aIndex) const;
    // Checks the current entry's button and shows its page.
    void ShowCurrent();

    // The role label text of an entry: "(" + role + ")", "(Operator, Master)" or "".
    static QString RoleText(int aIndex);
    static QString MenuText(int aIndex);

public slots:
    // Every menu button: acts on the button that sent the signal.
    void iBtnLeftMenu_Click();
    // The same for a button given by its index (the window's own slot passes it on).
    void Select(int aIndex);

private:
    QStackedWidget* iPages;
    GateFunction iCalibrationGate;
    std::array<QPushButton*, ENTRY_COUNT> iButtons{};
    std::array<QLabel*, ENTRY_COUNT> iRoleLabels{};
    int iCurrent = 0;
};
