/*
 * Builds the Qt style sheet strings the settings pages share by filling placeholders with
 * QString::arg. Every button style comes from one template that takes a background, a pressed
 * background and a text colour, and adds one fixed grey look for disabled buttons.
 * SetFingerScrollable only marks a widget with a dynamic property, for whatever reads that
 * property.
 */
#include "ui/pages/cPageStyle.h"

#include <QVariant>
#include <QWidget>

namespace {

// arg with three strings fills %1, %2 and %3 in order, so aText lands in the color entry even
// though it is written before %2; the disabled colours are fixed for every button.
QString Button(const QString& aBackground, const QString& aPressed, const QString& aText)
{
    return QStringLiteral("QPushButton {background-color: %1; color: %3; border-width: 2px; border-radius: 5px; "
                          "padding: 0 10px;}"
                          "             QPushButton:pressed {background-color: %2;}"
                          "    QPushButton:disabled {background-color: rgb(140, 140, 140); color: rgb(170, 170, 170);}")
        .arg(aBackground, aPressed, aText);
}

} // namespace

QString cPageStyle::Frame(int aGrey)
{
    // The one number fills all three %1 markers, so aGrey 210 gives rgb(210, 210, 210): any value
    // from 0 to 255 gives a neutral grey.
    return QStringLiteral("QFrame   {background-color: rgb(%1, %1, %1); border: 2px darkgray; border-radius: 5px;}")
        .arg(aGrey);
}

QString cPageStyle::TabBar(int aTabWidth)
{
    // aTabWidth 180 gives tabs 180 px wide; the later selected and unselected rules replace the
    // dark grey background, so selected tabs are pale green and the others light grey.
    return QStringLiteral("QTabBar:tab {padding: 5px; height: 30px; width: %1px; border-top-left-radius: 10px; "
                          "border-top-right-radius: 10px; background-color: rgb(100, 100, 100);}     "
                          "QTabWidget:pane { border-top: 2px solid #C2C7CB;}    "
                          "QTabBar:tab:selected { background-color: rgb(220, 255, 220); }    "
                          "QTabBar:tab:!selected { background-color: rgb(220, 220, 220); }")
        .arg(aTabWidth);
}

QString cPageStyle::ConfirmButton()
{
    return Button(QStringLiteral("rgb(100, 255, 100)"), QStringLiteral("rgb(100, 220, 100)"),
                  QStringLiteral("rgb(0, 0, 0)"));
}

QString cPageStyle::CancelButton()
{
    return Button(QStringLiteral("rgb(255, 100, 100)"), QStringLiteral("rgb(220, 100, 100)"),
                  QStringLiteral("rgb(0, 0, 0)"));
}

QString cPageStyle::DestructiveButton()
{
    // Light text on dark grey; pressing darkens the background from 100 to 80.
    return Button(QStringLiteral("rgb(100, 100, 100)"), QStringLiteral("rgb(80, 80, 80)"),
                  QStringLiteral("rgb(250, 250, 250)"));
}

QString cPageStyle::ParameterButton()
{
    // Unlike the other buttons, pressing makes this one lighter, from 200 to 220.
    return Button(QStringLiteral("rgb(200, 200, 200)"), QStringLiteral("rgb(220, 220, 220)"),
                  QStringLiteral("rgb(0, 0, 0)"));
}

QString cPageStyle::TextField()
{
    return QStringLiteral("QLineEdit   {color: black; border-radius: 5px; padding: 0 8px; background: white;  "
                          "selection-background-color: darkgray;}         QLineEdit:disabled   {color: darkgray;}");
}

QString cPageStyle::ComboBox(bool aWarning)
{
    // The arrow is drawn without the platform's drop-down frame, which a styled box
    // otherwise draws as a stray bracket beside it.
    return QStringLiteral("QComboBox {background-color: white; color: %1; border-radius: 5px; padding: 0 8px; "
                          "selection-background-color: darkgray;}"
                          "    QComboBox:disabled {color: darkgray;}"
                          "    QComboBox::drop-down {subcontrol-origin: padding; subcontrol-position: center right; "
                          "width: 28px; border: none;}"
                          "    QComboBox::down-arrow {image: url(:resource/images/key_sm.png); width: 18px; height: 18px;}"
                          "    QComboBox QAbstractItemView {color: black; background-color: white; "
                          "selection-background-color: darkgray;}")
        .arg(aWarning ? QStringLiteral("red") : QStringLiteral("black"));
}

void cPageStyle::SetFingerScrollable(QWidget* aWidget)
{
    // A null widget is ignored; the property is only ever set to true here and never cleared.
    if (aWidget)
        aWidget->setProperty("FingerScrollable", true);
}
