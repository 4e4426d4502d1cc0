/*
 * A three-tab settings page for the key: key settings with the clock, Wi-Fi, and names with menu
 * levels. Each tab builder creates its widgets and connects the Apply buttons to handlers that
 * read the page into a settings value and hand it to cKeyConfiguration, with a logged message and
 * a popup when it refuses. Replies come back through the configuration's signals and fill the
 * widgets again. The constructor builds the tabs before connecting signals and installing the
 * filters, because the builders create iFrClock and iFrWiFi; the filters start and stop clock
 * reading and cover the passwords again.
 */
#include "ui/pages/cParametersPage.h"

#include "protocol/cKeyConfiguration.h"
#include "ui/pages/cPageStyle.h"
#include "ui/pages/cParameterView.h"
#include "ui/popups/cPopupHost.h"
#include "ui/widgets/cParameter.h"
#include "ui/widgets/cSwitcher.h"

#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const int TEXT_POINTS = 12;
const int TITLE_POINTS = 13;
const int FIELD_HEIGHT = 36;
const int FIELD_MINIMUM_WIDTH = 220;
const int COMBO_MINIMUM_WIDTH = 160;
const int CLOCK_POINTS = 20;
const int SWITCH_BUTTON_SIZE = 40;
const int APPLY_MINIMUM_WIDTH = 180;
const int LEVEL_NAME_MINIMUM_WIDTH = 200;
const int GROUP_SPACING = 8;

// Labels sit on the group's grey without a frame of their own.
const char* const LABEL_STYLE = "QLabel {border: none; background: transparent;}";
// Added after cSwitcher::ButtonStyle(), so this later rule sets the look of a button that is both
// checked and disabled.
const char* const LOCKED_SWITCH_ON_STYLE =
    "      QPushButton:checked:disabled {background-color: rgb(160, 200, 160); color: rgb(90, 90, 90);}";
const char* const CLOCK_STYLE = "QLabel {border: none; background: transparent; color: rgb(0, 0, 0);}";

// Starts from the widget's own font, so its family stays; bold is always set, so a false aBold
// clears any bold the font had.
void SetPoints(QWidget* aWidget, int aPoints, bool aBold = false)
{
    QFont font = aWidget->font();
    font.setPointSize(aPoints);
    font.setBold(aBold);
    aWidget->setFont(font);
}

} // namespace

cParametersPage::cParametersPage(const Services& aServices, QWidget* aParent)
    : QWidget(aParent)
    , iServices(aServices)
    , iConfiguration(aServices.iConfiguration)
{
    // Most handlers call through iConfiguration without a check, so the services must carry a
    // configuration.
    Q_ASSERT(iConfiguration);
    setObjectName(QStringLiteral("cParametersPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    iTabs = new QTabWidget(this);
    iTabs->setObjectName(QStringLiteral("tabParameters"));
    iTabs->setStyleSheet(cPageStyle::TabBar());
    // The builders run before the connects below because they create every widget the slots write
    // to.
    iTabs->addTab(BuildKeyTab(), tr("Key"));
    iTabs->addTab(BuildWifiTab(), tr("Wi-Fi"));
    iTabs->addTab(BuildNamesTab(), tr("Names and levels"));
    layout->addWidget(iTabs);

    cKeyConfiguration* configuration = iConfiguration;
    // Each read signal of the configuration fills one part of the page when the key answers.
    connect(configuration, &cKeyConfiguration::deviceSettingsRead, this, &cParametersPage::slot_DeviceSettingsRead);
    connect(configuration, &cKeyConfiguration::clockRead, this, &cParametersPage::slot_ClockRead);
    connect(configuration, &cKeyConfiguration::wifiSettingsRead, this, &cParametersPage::slot_WifiSettingsRead);
    connect(configuration, &cKeyConfiguration::keyNamesRead, this, &cParametersPage::slot_KeyNamesRead);
    connect(configuration, &cKeyConfiguration::menuLevelRead, this, &cParametersPage::slot_MenuLevelRead);
    connect(configuration, &cKeyConfiguration::menuLevelsRebuilt, this, &cParametersPage::slot_MenuLevelsRebuilt);
    // namesRefused goes to Refuse, so the configuration's text is logged and shown in a popup like
    // the page's own refusals.
    connect(configuration, &cKeyConfiguration::namesRefused, this, &cParametersPage::Refuse);

    // The clock is read only while it is on screen; the passwords are covered again
    // when the Wi-Fi group leaves the screen.
    iFrClock->installEventFilter(this);
    iFrWiFi->installEventFilter(this);
}

// --- building -------------------------------------------------------------------------

QFrame* cParametersPage::AddGroup(QWidget* aTab, const char* aObjectName, const QString& aTitle, QGridLayout*& aGrid)
{
    // The group's style sheet also reaches its children, so LABEL_STYLE keeps every label in it
    // without a frame on the grey; aGrid hands the group's grid back to the caller.
    auto* group = new QFrame(aTab);
    group->setObjectName(QLatin1String(aObjectName));
    group->setStyleSheet(cPageStyle::Frame() + QLatin1String(LABEL_STYLE));
    aGrid = new QGridLayout(group);
    aGrid->setHorizontalSpacing(12);
    aGrid->setVerticalSpacing(GROUP_SPACING);
    auto* title = new QLabel(aTitle, group);
    SetPoints(title, TITLE_POINTS, true);
    // The title takes row 0 across all columns (span -1), so callers place their rows from row 1.
    aGrid->addWidget(title, 0, 0, 1, -1);
    return group;
}

QLabel* cParametersPage::Caption(QWidget* aParent, const QString& aText)
{
    auto* label = new QLabel(aText, aParent);
    SetPoints(label, TEXT_POINTS);
    return label;
}

QComboBox* cParametersPage::Combo(QWidget* aParent, const QStringList& aItems)
{
    auto* combo = new QComboBox(aParent);
    combo->addItems(aItems);
    combo->setStyleSheet(cPageStyle::ComboBox());
    combo->setFixedHeight(FIELD_HEIGHT);
    combo->setMinimumWidth(COMBO_MINIMUM_WIDTH);
    SetPoints(combo, TEXT_POINTS);
    return combo;
}

QLineEdit* cParametersPage::TextField(QWidget* aParent)
{
    auto* field = new QLineEdit(aParent);
    field->setStyleSheet(cPageStyle::TextField());
    field->setFixedHeight(FIELD_HEIGHT);
    field->setMinimumWidth(FIELD_MINIMUM_WIDTH);
    SetPoints(field, TEXT_POINTS);
    return field;
}

cSwitcher* cParametersPage::Switch(const QString& aTitle, const QString& aComment)
{
    // The touch panel's switch: 80 x 80 button, 24 pt title, 18 pt comment.
    auto* switcher = new cSwitcher(aTitle, aComment);
    for (QLabel* label : {switcher->titleLabel(), switcher->commentLabel()})
        label->setStyleSheet(QLatin1String(LABEL_STYLE));
    // A locked group still shows which switches are on.
    switcher->button()->setStyleSheet(cSwitcher::ButtonStyle() + QLatin1String(LOCKED_SWITCH_ON_STYLE));
    return switcher;
}

cSwitcher* cParametersPage::TableSwitch()
{
    // A switch in a row of the menu-level table: the four rows of 80 px switches would
    // not fit the page under the names, so the button is a row's height and the switch
    // has no title or comment (the column's header names it).
    auto* switcher = Switch(QString(), QString());
    switcher->button()->setFixedSize(SWITCH_BUTTON_SIZE, SWITCH_BUTTON_SIZE);
    switcher->titleLabel()->hide();
    switcher->commentLabel()->hide();
    return switcher;
}

QPushButton* cParametersPage::Button(QWidget* aParent, const QString& aText, const QString& aToolTip,
                                     const QString& aStyle)
{
    // Every action button gets the 40 px height and a 180 px minimum width, so the Apply buttons
    // match across the groups.
    auto* button = new QPushButton(aText, aParent);
    button->setToolTip(aToolTip);
    button->setStyleSheet(aStyle);
    button->setFixedHeight(cPageStyle::BUTTON_HEIGHT);
    button->setMinimumWidth(APPLY_MINIMUM_WIDTH);
    SetPoints(button, TEXT_POINTS);
    return button;
}

QWidget* cParametersPage::BuildKeyTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);

    // Device settings: the four choices on the left, the switches on the right.
    QGridLayout* grid = nullptr;
    QFrame* setup = AddGroup(tab, SETUP_GROUP, tr("Key settings"), grid);
    iCmbUnits = Combo(setup, cDeviceSettings::UnitsItems());
    iCmbSleepTime = Combo(setup, cDeviceSettings::SleepTimeItems());
    iCmbDisplayTime = Combo(setup, cDeviceSettings::DisplayTimeItems());
    iCmbLanguage = Combo(setup, cDeviceSettings::LanguageItems());
    // The four choices fill rows 1 to 4 of columns 0 and 1, in this order.
    const QList<QPair<QString, QComboBox*>> choices = {{tr("Units:"), iCmbUnits},
                                                       {tr("Power Off:"), iCmbSleepTime},
                                                       {tr("Display Off:"), iCmbDisplayTime},
                                                       {tr("Language:"), iCmbLanguage}};
    int row = 1;
    for (const auto& choice : choices) {
        grid->addWidget(Caption(setup, choice.first), row, 0);
        grid->addWidget(choice.second, row, 1);
        ++row;
    }

    // The balance resistor is written with the calibration, not here: shown only.
    iParBalanceResistor = new cParameter(QString(), false, 0, cPageStyle::ParameterButton(), 0);
    iParBalanceResistor->setActive(false);
    iParBalanceResistor->setFontSize(TEXT_POINTS);
    // As wide as the fields beside it.
    iParBalanceResistor->setAlignment(iParBalanceResistor->button(), Qt::Alignment());
    // Columns 3 and 4 hold the read-only facts beside the choices; column 2 stays a 40 px gap, set
    // below.
    grid->addWidget(Caption(setup, tr("Balance resistor:")), 1, 3);
    grid->addLayout(iParBalanceResistor, 1, 4);

    // Shows " (0)" until the key's version is read.
    iLblVersion = new QLabel(QStringLiteral(" (0)"), setup);
    SetPoints(iLblVersion, TEXT_POINTS);
    iEdtSerial = TextField(setup);
    iEdtSerial->setReadOnly(true);
    // The firmware version takes row 5, after the choices in rows 1 to 4; the switches take row 6.
    grid->addWidget(Caption(setup, tr("Firmware version:")), 5, 0);
    grid->addWidget(iLblVersion, 5, 1);
    grid->addWidget(Caption(setup, tr("Serial number:")), 2, 3);
    grid->addWidget(iEdtSerial, 2, 4);

    // The three switches side by side under the choices: one row of touch-sized switches.
    iSwSound = Switch(tr("Sound incrise:"), tr("Enable/disable"));
    iSwWiFiEnable = Switch(tr("Wi-Fi net:"), tr("Enable/disable"));
    iSwOPCUA = Switch(tr("OPC-UA сервер:"), tr("Enable/disable"));
    auto* switches = new QHBoxLayout();
    switches->setSpacing(2 * GROUP_SPACING);
    for (cSwitcher* switcher : {iSwSound, iSwWiFiEnable, iSwOPCUA})
        switches->addLayout(switcher, 1);
    // The row spans all five columns, and each switch has stretch 1, so the three share the width
    // equally.
    grid->addLayout(switches, 6, 0, 1, 5);

    iBtnSetupApply = Button(setup, tr("Apply"), tr("Setup additional settings in key"), cPageStyle::ConfirmButton());
    // Apply sits at the right of column 4 in row 7; columns 1 and 4 take the spare width, so the
    // fields grow and the captions keep their size.
    grid->addWidget(iBtnSetupApply, 7, 4, Qt::AlignRight);
    grid->setColumnMinimumWidth(2, 40);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    connect(iBtnSetupApply, &QPushButton::clicked, this, &cParametersPage::iBtnSetupApply_Click);
    layout->addWidget(setup);

    // The key's clock beside the PC's.
    QGridLayout* clockGrid = nullptr;
    iFrClock = AddGroup(tab, CLOCK_GROUP, tr("Date and time"), clockGrid);
    // The clock labels use a larger font with black text and start as NO_DATE and NO_TIME until
    // slot_ClockRead fills them.
    const auto clockLabel = [this](const char* aText) {
        auto* label = new QLabel(QLatin1String(aText), iFrClock);
        SetPoints(label, CLOCK_POINTS);
        label->setStyleSheet(QLatin1String(CLOCK_STYLE));
        return label;
    };
    iLblKeyDate = clockLabel(NO_DATE);
    iLblKeyTime = clockLabel(NO_TIME);
    iLblPcDate = clockLabel(NO_DATE);
    iLblPcTime = clockLabel(NO_TIME);
    clockGrid->addWidget(Caption(iFrClock, tr("Clock Key")), 1, 0);
    clockGrid->addWidget(iLblKeyDate, 1, 1);
    clockGrid->addWidget(iLblKeyTime, 1, 2);
    clockGrid->addWidget(Caption(iFrClock, tr("Clock PC")), 2, 0);
    clockGrid->addWidget(iLblPcDate, 2, 1);
    clockGrid->addWidget(iLblPcTime, 2, 2);
    iBtnDateTimeSync = Button(iFrClock, tr("Syncronization"), tr("Sent PC Date&Time to key"), cPageStyle::ConfirmButton());
    // The sync button spans both clock rows, centred vertically; column 3 stretches to push it to
    // the right.
    clockGrid->addWidget(iBtnDateTimeSync, 1, 4, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    clockGrid->setColumnMinimumWidth(0, 140);
    clockGrid->setColumnMinimumWidth(1, 160);
    clockGrid->setColumnStretch(3, 1);
    connect(iBtnDateTimeSync, &QPushButton::clicked, this, &cParametersPage::iBtnDateTimeSync_Click);
    layout->addWidget(iFrClock);
    layout->addStretch(1);
    return tab;
}

QWidget* cParametersPage::BuildWifiTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    QGridLayout* grid = nullptr;
    iFrWiFi = AddGroup(tab, WIFI_GROUP, tr("Wi-Fi settings of the key"), grid);

    iEdtSSID = TextField(iFrWiFi);
    iEdtPassword = TextField(iFrWiFi);
    iEdtPassword->setEchoMode(QLineEdit::Password);
    iEdtIP = TextField(iFrWiFi);
    // The validator also lets a partly typed address stay in the field, so WifiFieldsProblem
    // checks for a full match before anything is sent.
    iEdtIP->setValidator(new QRegularExpressionValidator(QRegularExpression(cWifiSettings::IpPattern()), iEdtIP));
    // The field shows the default address until the key's settings are read.
    iEdtIP->setText(QLatin1String(cWifiSettings::DEFAULT_IP));
    iParPCPort = new cParameter(QString(), false, cWifiSettings::PC_PORT_MIN, cPageStyle::ParameterButton(), 0);
    // The keypad is bounded to PC_PORT_MIN..PC_PORT_MAX; the button gets the text fields' minimum
    // width so the column lines up.
    iParPCPort->setRange(cWifiSettings::PC_PORT_MIN, cWifiSettings::PC_PORT_MAX);
    iParPCPort->button()->setMinimumWidth(FIELD_MINIMUM_WIDTH);
    iParPCPort->setAlignment(iParPCPort->button(), Qt::Alignment());
    iParPCPort->setFontSize(TEXT_POINTS);
    // Without a popup host nothing answers a click on the port button.
    if (iServices.iPopups)
        connect(iParPCPort, &cParameter::click_button, iServices.iPopups, &cPopupHost::iParameter_Click);

    const QList<QPair<QString, QWidget*>> left = {{tr("SSID:"), iEdtSSID},
                                                  {tr("Password:"), iEdtPassword},
                                                  {tr("IP:"), iEdtIP}};
    // The three text fields fill rows 1 to 3, and the port takes row 4, the counter's value after
    // the loop.
    int row = 1;
    for (const auto& field : left) {
        grid->addWidget(Caption(iFrWiFi, field.first), row, 0);
        grid->addWidget(field.second, row, 1);
        ++row;
    }
    grid->addWidget(Caption(iFrWiFi, tr("PC port:")), row, 0);
    grid->addLayout(iParPCPort, row, 1);

    iSwWPA2Ent = Switch(tr("WPA2 Enterprise:"), tr("Enable/disable"));
    iEdtUserLogin = TextField(iFrWiFi);
    iEdtUserPassword = TextField(iFrWiFi);
    iEdtUserPassword->setEchoMode(QLineEdit::Password);
    // The switch spans columns 3 and 4 of row 1, with the enterprise login and password fields
    // below it.
    grid->addLayout(iSwWPA2Ent, 1, 3, 1, 2);
    grid->addWidget(Caption(iFrWiFi, tr("User login:")), 2, 3);
    grid->addWidget(iEdtUserLogin, 2, 4);
    grid->addWidget(Caption(iFrWiFi, tr("User password:")), 3, 3);
    grid->addWidget(iEdtUserPassword, 3, 4);

    iBtnShowPasswords = Button(iFrWiFi, tr("Show passwords"), tr("Show or hide the passwords"),
                               cPageStyle::ParameterButton());
    // Checkable, so toggled carries the shown state to iBtnShowPasswords_Click.
    iBtnShowPasswords->setCheckable(true);
    grid->addWidget(iBtnShowPasswords, 5, 1, Qt::AlignLeft);
    iBtnWiFiApply = Button(iFrWiFi, tr("Apply"), tr("Setup Wi-Fi settings in key"), cPageStyle::ConfirmButton());
    grid->addWidget(iBtnWiFiApply, 5, 4, Qt::AlignRight);
    grid->setColumnMinimumWidth(2, 40);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    // The fields start as for WPA2 Enterprise off, until slot_WifiSettingsRead applies the key's
    // mode.
    ApplyWifiEnabling(false);

    // click_button passes the switch itself, which iSwWPA2Ent_Click reads.
    connect(iSwWPA2Ent, &cSwitcher::click_button, this, &cParametersPage::iSwWPA2Ent_Click);
    connect(iBtnShowPasswords, &QPushButton::toggled, this, &cParametersPage::iBtnShowPasswords_Click);
    connect(iBtnWiFiApply, &QPushButton::clicked, this, &cParametersPage::iBtnWiFiApply_Click);
    layout->addWidget(iFrWiFi);
    layout->addStretch(1);
    return tab;
}

QWidget* cParametersPage::BuildNamesTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);

    QGridLayout* grid = nullptr;
    QFrame* names = AddGroup(tab, KEY_NAME_GROUP, tr("Names"), grid);
    iEdtKeyName = TextField(names);
    iEdtOperatorName = TextField(names);
    grid->addWidget(Caption(names, tr("Key name:")), 1, 0);
    grid->addWidget(iEdtKeyName, 1, 1);
    grid->addWidget(Caption(names, tr("Operator name:")), 2, 0);
    grid->addWidget(iEdtOperatorName, 2, 1);
    iBtnKeyName = Button(names, tr("Apply"), tr("Write the key and operator names to key"), cPageStyle::ConfirmButton());
    grid->addWidget(iBtnKeyName, 2, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    connect(iBtnKeyName, &QPushButton::clicked, this, &cParametersPage::iBtnKeyName_Click);
    layout->addWidget(names);

    QGridLayout* levels = nullptr;
    QFrame* menu = AddGroup(tab, MENU_LEVELS_GROUP, tr("Menu levels"), levels);
    // Header row 1 names the six columns, so the level rows start at row 2.
    const QStringList headers = {tr("Level"), tr("Top name"), tr("Bottom name"), tr("Active"), tr("Order"),
                                 tr("Shown as")};
    for (int column = 0; column < headers.size(); ++column)
        levels->addWidget(Caption(menu, headers[column]), 1, column);
    for (int index = 0; index < LEVEL_COUNT; ++index) {
        LevelRow& level = iLevels[size_t(index)];
        // Example: index 0 goes in grid row 2 with the caption 1.
        const int row = index + 2;
        levels->addWidget(Caption(menu, QString::number(index + 1)), row, 0);
        level.iTop = TextField(menu);
        level.iTop->setMinimumWidth(LEVEL_NAME_MINIMUM_WIDTH);
        level.iBottom = TextField(menu);
        level.iBottom->setMinimumWidth(LEVEL_NAME_MINIMUM_WIDTH);
        level.iActive = TableSwitch();
        // PageMenuLevels reads the chosen text back as a number and slot_MenuLevelRead looks the
        // number up as text, so these items are handled as numbers.
        level.iOrder = Combo(menu, cMenuLevelSetting::OrderItems());
        level.iOrder->setMinimumWidth(80);
        // The caption starts empty; slot_MenuLevelsRebuilt fills it.
        level.iCaption = Caption(menu, QString());
        levels->addWidget(level.iTop, row, 1);
        levels->addWidget(level.iBottom, row, 2);
        levels->addLayout(level.iActive, row, 3);
        levels->addWidget(level.iOrder, row, 4);
        levels->addWidget(level.iCaption, row, 5);
    }
    iBtnApplyMenuLevels = Button(menu, tr("Apply"), tr("Write the menu levels to key"), cPageStyle::ConfirmButton());
    // Apply goes in the row under the last level, LEVEL_COUNT + 2.
    levels->addWidget(iBtnApplyMenuLevels, LEVEL_COUNT + 2, 5, Qt::AlignRight);
    levels->setColumnStretch(1, 1);
    levels->setColumnStretch(2, 1);
    levels->setColumnStretch(5, 1);
    connect(iBtnApplyMenuLevels, &QPushButton::clicked, this, &cParametersPage::iBtnApplyMenuLevels_Click);
    layout->addWidget(menu);
    layout->addStretch(1);
    return tab;
}

// --- access -----------------------------------------------------------------------------

QFrame* cParametersPage::Group(const char* aObjectName) const
{
    // Finds a group by the object name AddGroup gave it; null when no child has that name.
    return findChild<QFrame*>(QLatin1String(aObjectName));
}

QLineEdit* cParametersPage::LevelTopField(int aIndex) const
{
    // Each level accessor gives null for an index outside 0..LEVEL_COUNT-1 instead of reading
    // outside iLevels.
    return aIndex >= 0 && aIndex < LEVEL_COUNT ? iLevels[size_t(aIndex)].iTop : nullptr;
}

QLineEdit* cParametersPage::LevelBottomField(int aIndex) const
{
    return aIndex >= 0 && aIndex < LEVEL_COUNT ? iLevels[size_t(aIndex)].iBottom : nullptr;
}

cSwitcher* cParametersPage::LevelActiveSwitch(int aIndex) const
{
    return aIndex >= 0 && aIndex < LEVEL_COUNT ? iLevels[size_t(aIndex)].iActive : nullptr;
}

QComboBox* cParametersPage::LevelOrderCombo(int aIndex) const
{
    return aIndex >= 0 && aIndex < LEVEL_COUNT ? iLevels[size_t(aIndex)].iOrder : nullptr;
}

QLabel* cParametersPage::LevelCaptionLabel(int aIndex) const
{
    return aIndex >= 0 && aIndex < LEVEL_COUNT ? iLevels[size_t(aIndex)].iCaption : nullptr;
}

// --- the page's values -------------------------------------------------------------------

cDeviceSettings cParametersPage::PageDeviceSettings() const
{
    // A combo box showing nothing has index -1, which the 16-bit value makes 0xFFFF:
    // not an item, so the key's own value goes back.
    cDeviceSettings page = iConfiguration->DeviceSettings();
    page.iLanguage = quint16(iCmbLanguage->currentIndex());
    page.iUnits = quint16(iCmbUnits->currentIndex());
    page.iSleepTime = quint16(iCmbSleepTime->currentIndex());
    page.iDisplayTime = quint16(iCmbDisplayTime->currentIndex());
    // The switches become 1 or 0; every field the page does not show, such as the balance
    // resistor, keeps the key's value from DeviceSettings().
    page.iSoundEffects = iSwSound->isOn() ? 1 : 0;
    page.iWiFiEnable = iSwWiFiEnable->isOn() ? 1 : 0;
    page.iOPCUAEnable = iSwOPCUA->isOn() ? 1 : 0;
    return page;
}

cWifiSettings cParametersPage::PageWifiSettings() const
{
    cWifiSettings page;
    page.iSSID = iEdtSSID->text();
    page.iPassword = iEdtPassword->text();
    page.iIP = iEdtIP->text();
    page.iPCPort = cWifiSettings::PortFromField(iParPCPort->value());
    page.iUserLogin = iEdtUserLogin->text();
    page.iUserPassword = iEdtUserPassword->text();
    page.iWPA2Enterprise = iSwWPA2Ent->isOn();
    return page;
}

cMenuLevelSettings cParametersPage::PageMenuLevels() const
{
    cMenuLevelSettings page;
    for (int index = 0; index < LEVEL_COUNT; ++index) {
        const LevelRow& row = iLevels[size_t(index)];
        cMenuLevelSetting& level = page[size_t(index)];
        level.iNameTop = row.iTop->text();
        level.iNameBottom = row.iBottom->text();
        level.iActive = row.iActive->isOn();
        // An empty combo gives 0, which is not an order: the key's own order goes back.
        level.iOrder = quint8(row.iOrder->currentText().toInt());
    }
    return page;
}

QString cParametersPage::WifiFieldsProblem() const
{
    // The whole text is checked against the same pattern the field's validator uses.
    if (!QRegularExpression(cWifiSettings::IpPattern()).match(iEdtIP->text()).hasMatch())
        return tr("The key's IP address must be four numbers from 0 to 255 separated by points.");
    // The port is compared as a double, so a value such as PC_PORT_MAX + 1 is refused before it is
    // turned into a port.
    const double port = iParPCPort->value();
    if (port < cWifiSettings::PC_PORT_MIN || port > cWifiSettings::PC_PORT_MAX)
        return tr("The PC port must be from %1 to %2.").arg(cWifiSettings::PC_PORT_MIN).arg(cWifiSettings::PC_PORT_MAX);
    // An empty string means there is nothing to refuse, which iBtnWiFiApply_Click tests for.
    return QString();
}

void cParametersPage::Refuse(const QString& aText)
{
    // The text is always logged; the popup appears only when a host was given.
    qDebug().noquote() << "Parameters not sent:" << aText;
    if (iServices.iPopups)
        iServices.iPopups->ShowMessage(aText);
}

// --- the buttons -----------------------------------------------------------------------------

void cParametersPage::iBtnSetupApply_Click()
{
    // The page keeps its values whether or not the settings went out.
    if (!iConfiguration->ApplyDeviceSettings(PageDeviceSettings()))
        Refuse(tr("The key settings were not sent to the key."));
}

void cParametersPage::iBtnDateTimeSync_Click()
{
    if (!iConfiguration->SyncDateTime())
        Refuse(tr("The date and time were not sent to the key."));
}

void cParametersPage::iBtnWiFiApply_Click()
{
    // The key would take an address or port it cannot use and drop off the network.
    const QString problem = WifiFieldsProblem();
    if (!problem.isEmpty()) {
        Refuse(problem);
        return;
    }
    if (!iConfiguration->ApplyWifiSettings(PageWifiSettings()))
        Refuse(tr("The Wi-Fi settings were not sent to the key."));
}

void cParametersPage::iSwWPA2Ent_Click(cSwitcher* aSwitch)
{
    // A null switch falls back to the page's own WPA2 switch, so the slot can also be called
    // without one.
    ApplyWifiEnabling(aSwitch ? aSwitch->isOn() : iSwWPA2Ent->isOn());
}

void cParametersPage::ApplyWifiEnabling(bool aWPA2Enterprise)
{
    // cWifiSettings::Enabling decides which of the three fields can be used in the chosen mode;
    // this page never disables the SSID, IP or port.
    const cWifiSettings::FieldsEnabled enabled = cWifiSettings::Enabling(aWPA2Enterprise);
    iEdtPassword->setEnabled(enabled.iPassword);
    iEdtUserLogin->setEnabled(enabled.iUserLogin);
    iEdtUserPassword->setEnabled(enabled.iUserPassword);
}

void cParametersPage::iBtnShowPasswords_Click(bool aShown)
{
    // Both password fields change together, and the button text names what the next press does.
    const QLineEdit::EchoMode mode = aShown ? QLineEdit::Normal : QLineEdit::Password;
    iEdtPassword->setEchoMode(mode);
    iEdtUserPassword->setEchoMode(mode);
    iBtnShowPasswords->setText(aShown ? tr("Hide passwords") : tr("Show passwords"));
}

void cParametersPage::iBtnKeyName_Click()
{
    // The fields are set to the names WriteKeyName returns, so they show what was sent rather than
    // what was typed.
    const cKeyConfiguration::KeyNames names =
        iConfiguration->WriteKeyName(iEdtKeyName->text(), iEdtOperatorName->text());
    iEdtKeyName->setText(names.iKeyName);
    iEdtOperatorName->setText(names.iOperatorName);
}

void cParametersPage::iBtnApplyMenuLevels_Click()
{
    // Only the names are written back from what WriteMenuLevels returns; the switches and orders
    // keep what the user set.
    const cMenuLevelSettings sent = iConfiguration->WriteMenuLevels(PageMenuLevels());
    for (int index = 0; index < LEVEL_COUNT; ++index) {
        iLevels[size_t(index)].iTop->setText(sent[size_t(index)].iNameTop);
        iLevels[size_t(index)].iBottom->setText(sent[size_t(index)].iNameBottom);
    }
}

// --- the key's replies ----------------------------------------------------------------------

void cParametersPage::slot_DeviceSettingsRead(const cDeviceSettings& aSettings)
{
    // An index that is not an item leaves the combo box empty rather than showing a
    // value the key does not have.
    iCmbUnits->setCurrentIndex(aSettings.iUnits < iCmbUnits->count() ? aSettings.iUnits : -1);
    iCmbSleepTime->setCurrentIndex(aSettings.iSleepTime < iCmbSleepTime->count() ? aSettings.iSleepTime : -1);
    iCmbDisplayTime->setCurrentIndex(aSettings.iDisplayTime < iCmbDisplayTime->count() ? aSettings.iDisplayTime : -1);
    iCmbLanguage->setCurrentIndex(aSettings.iLanguage < iCmbLanguage->count() ? aSettings.iLanguage : -1);
    // Any non-zero flag counts as on.
    iSwSound->setOn(aSettings.iSoundEffects != 0);
    iSwWiFiEnable->setOn(aSettings.iWiFiEnable != 0);
    iSwOPCUA->setOn(aSettings.iOPCUAEnable != 0);
    iParBalanceResistor->setValue(aSettings.iBalanceResistor);
    iLblVersion->setText(aSettings.VersionText());
    iEdtSerial->setText(aSettings.SerialText());
}

void cParametersPage::slot_ClockRead(const QString& aKeyDate, const QString& aKeyTime, const QString& aPcDate,
                                     const QString& aPcTime)
{
    iLblKeyDate->setText(aKeyDate);
    iLblKeyTime->setText(aKeyTime);
    iLblPcDate->setText(aPcDate);
    iLblPcTime->setText(aPcTime);
}

void cParametersPage::slot_WifiSettingsRead(const cWifiSettings& aSettings)
{
    iEdtSSID->setText(aSettings.iSSID);
    iEdtPassword->setText(aSettings.iPassword);
    iEdtIP->setText(aSettings.iIP);
    // ShowStoredValue is used so that a port outside the keypad's range is still shown instead of
    // the previous one.
    cParameterView::ShowStoredValue(iParPCPort, aSettings.iPCPort);
    iEdtUserLogin->setText(aSettings.iUserLogin);
    iEdtUserPassword->setText(aSettings.iUserPassword);
    iSwWPA2Ent->setOn(aSettings.iWPA2Enterprise);
    // The fields' enabling follows the key's mode here, not only when the user presses the switch.
    ApplyWifiEnabling(aSettings.iWPA2Enterprise);
}

void cParametersPage::slot_KeyNamesRead(const QString& aKeyName, const QString& aOperatorName)
{
    iEdtKeyName->setText(aKeyName);
    iEdtOperatorName->setText(aOperatorName);
}

void cParametersPage::slot_MenuLevelRead(int aIndex, const cMenuLevelSetting& aLevel)
{
    // A level index outside the table is ignored.
    if (aIndex < 0 || aIndex >= LEVEL_COUNT)
        return;
    LevelRow& row = iLevels[size_t(aIndex)];
    row.iTop->setText(aLevel.iNameTop);
    row.iBottom->setText(aLevel.iNameBottom);
    row.iActive->setOn(aLevel.iActive);
    // The order is looked up by its text; an order not among the items makes findText give -1, the
    // combo shows nothing, and PageMenuLevels then reads 0.
    row.iOrder->setCurrentIndex(row.iOrder->findText(QString::number(aLevel.iOrder)));
}

void cParametersPage::slot_MenuLevelsRebuilt(const cMenuLevelSettings& aLevels)
{
    // Only the captions are refreshed; names, switches and orders stay as they are.
    for (int index = 0; index < LEVEL_COUNT; ++index)
        iLevels[size_t(index)].iCaption->setText(aLevels[size_t(index)].Caption());
}

bool cParametersPage::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Q_ASSERT does nothing in release builds, so this check is what guards against a null
    // configuration here.
    if (aWatched == iFrClock) {
        if (iConfiguration && aEvent->type() == QEvent::Show)
            iConfiguration->StartClockReading();
        else if (iConfiguration && aEvent->type() == QEvent::Hide)
            iConfiguration->StopClockReading();
    } else if (aWatched == iFrWiFi && aEvent->type() == QEvent::Hide) {
        // If the button was checked, this emits toggled(false), so iBtnShowPasswords_Click masks
        // both passwords and puts back the button's text.
        iBtnShowPasswords->setChecked(false);
    }
    // No event is consumed here: the base filter's result is passed on, so the frames still show
    // and hide normally.
    return QWidget::eventFilter(aWatched, aEvent);
}
