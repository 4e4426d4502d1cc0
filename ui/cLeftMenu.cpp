/*
 * Builds a column of checkable menu buttons, each followed by its role label, into a layout
 * supplied by the caller. iCurrent is the single record of the entry in use. Clicks reach
 * iBtnLeftMenu_Click, which finds the sending button and calls Select. Select consults the
 * calibration gate, then ShowCurrent checks the matching button and shows that index in the page
 * stack. ICONS, OBJECT_NAMES, MenuText and RoleText all use the same entry order, so adding an
 * entry means extending each of them and ENTRY_COUNT.
 */
#include "ui/cLeftMenu.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Indexed by entry number; entries 2 and 6 share one picture.
const char* const ICONS[cLeftMenu::ENTRY_COUNT] = {
    ":resource/images/records.png",  ":resource/images/templates.png",  ":resource/images/database.png",
    ":resource/images/calibrate.png", ":resource/images/menulevels.png", ":resource/images/about.png",
    ":resource/images/database.png",
};
const char* const OBJECT_NAMES[cLeftMenu::ENTRY_COUNT] = {
    "btnMenuRecords", "btnMenuTemplates", "btnMenuDB", "btnMenuCalibrate", "btnMenuLevels", "btnMenuAbout", "btnMenuArchive",
};
const int ICON_SIZE = 48;
} // namespace

cLeftMenu::cLeftMenu(QWidget* aParent, QVBoxLayout* aLayout, QStackedWidget* aPages, GateFunction aCalibrationGate,
                     QObject* aOwner)
    : QObject(aOwner)
    , iPages(aPages)
    , iCalibrationGate(std::move(aCalibrationGate))
{
    for (int i = 0; i < ENTRY_COUNT; ++i) {
        auto* button = new QPushButton(MenuText(i), aParent);
        button->setObjectName(QString::fromLatin1(OBJECT_NAMES[i]));
        button->setCheckable(true);
        button->setFixedSize(BUTTON_WIDTH, BUTTON_HEIGHT);
        button->setStyleSheet(QString::fromLatin1(BUTTON_STYLE));
        button->setIcon(QIcon(QString::fromLatin1(ICONS[i])));
        button->setIconSize(QSize(ICON_SIZE, ICON_SIZE));
        // Every button goes to the same slot, which tells them apart by sender().
        connect(button, &QPushButton::clicked, this, &cLeftMenu::iBtnLeftMenu_Click);
        aLayout->addWidget(button);
        iButtons[std::size_t(i)] = button;

        auto* role = new QLabel(RoleText(i), aParent);
        role->setObjectName(QStringLiteral("lblRole%1").arg(i));
        QFont font = role->font();
        font.setPointSize(ROLE_POINT_SIZE);
        role->setFont(font);
        // An entry open to every level has no role line and takes no room for one.
        role->setVisible(!role->text().isEmpty());
        aLayout->addWidget(role);
        iRoleLabels[std::size_t(i)] = role;
    }
    // The stretch keeps the buttons packed at the top of the column.
    aLayout->addStretch(1);
    // Syncs the start state: entry 0 is checked and page 0 of aPages is shown.
    ShowCurrent();
}

cLeftMenu::~cLeftMenu()
{
    // The buttons and labels belong to the window's widget tree, which may already be
    // gone when the menu is deleted after it; they are not deleted here twice.
}

// An index outside 0 to 6 gives an empty text.
QString cLeftMenu::MenuText(int aIndex)
{
    switch (aIndex) {
    case 0: return tr("Viewer");
    case 1: return tr("Types");
    case 2: return tr("Data Base");
    case 3: return tr("Calibrate");
    case 4: return tr("Parameters");
    case 5: return tr("About");
    case 6: return tr("Archive");
    }
    return QString();
}

// Entry 5 and out-of-range indexes give an empty text, so the constructor hides their labels.
QString cLeftMenu::RoleText(int aIndex)
{
    const QString operatorMaster =
        QStringLiteral("(") + tr("Operator") + QStringLiteral(", ") + tr("Master") + QStringLiteral(")");
    switch (aIndex) {
    case 0:
    case 2:
    case 6: return operatorMaster;
    case 1:
    case 4: return QStringLiteral("(") + tr("Master") + QStringLiteral(")");
    case 3: return QStringLiteral("(") + tr("Metrolog") + QStringLiteral(")");
    }
    return QString();
}

// Returns null outside 0 to ENTRY_COUNT - 1 instead of reading past the array.
QPushButton* cLeftMenu::Button(int aIndex) const
{
    return aIndex >= 0 && aIndex < ENTRY_COUNT ? iButtons[std::size_t(aIndex)] : nullptr;
}

QLabel* cLeftMenu::RoleLabel(int aIndex) const
{
    return aIndex >= 0 && aIndex < ENTRY_COUNT ? iRoleLabels[std::size_t(aIndex)] : nullptr;
}

// The buttons are checkable, so a click toggles the clicked button itself. Setting every button
// here undoes that toggle: a second click on the current entry stays checked, and a refused
// calibration click is unchecked again.
void cLeftMenu::ShowCurrent()
{
    for (int i = 0; i < ENTRY_COUNT; ++i)
        iButtons[std::size_t(i)]->setChecked(i == iCurrent);
    // A null stack is allowed; then only the buttons change.
    if (iPages)
        iPages->setCurrentIndex(iCurrent);
}

// When called directly, sender() matches no button and nothing happens.
void cLeftMenu::iBtnLeftMenu_Click()
{
    for (int i = 0; i < ENTRY_COUNT; ++i)
        if (sender() == iButtons[std::size_t(i)]) {
            Select(i);
            return;
        }
}

void cLeftMenu::Select(int aIndex)
{
    // Out-of-range indexes are ignored. With no gate set, the calibration entry is always
    // accepted.
    if (aIndex < 0 || aIndex >= ENTRY_COUNT)
        return;
    // The remembered entry is the one in use; a refused calibration entry goes back to it.
    if (aIndex != CALIBRATION_ENTRY || !iCalibrationGate || iCalibrationGate())
        iCurrent = aIndex;
    // Runs even when the gate refused, which restores the previous entry's check mark and page.
    ShowCurrent();
}
