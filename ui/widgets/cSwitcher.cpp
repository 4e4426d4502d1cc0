/*
 * Builds an on/off switch as a grid layout: title above comment in column 0, a fixed square
 * checkable button spanning both rows on the right, and optionally a cParameter across both
 * columns in row 2. The state lives in iOn rather than in the button: a click toggles iOn and
 * forces the button to match before emitting, while setOn sets both silently. Until a page adopts
 * the layout, the destructor deletes the title, comment and button it still holds alone.
 */
#include "ui/widgets/cSwitcher.h"

#include "ui/widgets/cParameter.h"

namespace {
// Only the point size changes; family and weight of the widget's font are kept.
void SetPointSize(QWidget* aWidget, int aPoints)
{
    QFont font = aWidget->font();
    font.setPointSize(aPoints);
    aWidget->setFont(font);
}
} // namespace

QString cSwitcher::ButtonStyle()
{
    return QStringLiteral(
        "QPushButton {background-color: rgb(100, 100, 100); color: rgb(250, 250, 250); border-width: 2px; border-radius: 14px;}"
        "       QPushButton:pressed {background-color: rgb(80, 80, 80); color: rgb(220, 220, 220);}"
        "     QPushButton:checked {background-color: rgb(120, 240, 120); color: rgb(40, 40, 40);}"
        "      QPushButton:disabled {background-color: rgb(140, 140, 140); color: rgb(170, 170, 170);}");
}

QString cSwitcher::ParameterStyle()
{
    return QStringLiteral(
        "QPushButton {background-color: rgb(240, 180, 180); color: rgb(0, 0, 0); border-width: 2px; border-radius: 5px; }"
        "             QPushButton:pressed {background-color: rgb(200, 180, 180);}"
        "       QPushButton:checked {background-color: rgb(255, 80, 80);}"
        "      QPushButton:disabled {background-color: rgb(160, 120, 120);}");
}

cSwitcher::cSwitcher(const QString& aTitle, const QString& aComment, bool aWithParameter)
{
    iTitle = new QLabel(aTitle);
    SetPointSize(iTitle, TitlePoints);
    iComment = new QLabel(aComment);
    iComment->setWordWrap(true);
    SetPointSize(iComment, CommentPoints);
    iButton = new QPushButton();
    iButton->setCheckable(true);
    iButton->setFixedSize(ButtonSize, ButtonSize);
    iButton->setStyleSheet(ButtonStyle());

    addWidget(iTitle, 0, 0);
    addWidget(iComment, 1, 0);
    addWidget(iButton, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    // Column 0 takes all spare width, so the fixed-size button stays at the right edge.
    setColumnStretch(0, 1);
    connect(iButton, &QPushButton::clicked, this, &cSwitcher::slot_click_button);

    if (aWithParameter) {
        iParameter = new cParameter(tr("Enter period of getting moment values (mSec)"), true,
                                    QStringLiteral("0"), ParameterStyle());
        addLayout(iParameter, 2, 0, 1, 2);
        // Forwarded through a slot so listeners learn which parameter was clicked.
        connect(iParameter, &cParameter::click_button, this, &cSwitcher::slot_click_param_button);
    }
}

cSwitcher::~cSwitcher()
{
    // Before a page adopts the layout nobody else owns its widgets.
    for (QWidget* widget : {static_cast<QWidget*>(iTitle), static_cast<QWidget*>(iComment),
                            static_cast<QWidget*>(iButton)}) {
        // A QPointer reads null once its widget is gone, so nothing is deleted twice; parented
        // widgets are left to their parent.
        if (widget && !widget->parent())
            delete widget;
    }
}

void cSwitcher::setOn(bool aOn)
{
    // No signal here, and the next click toggles from this value.
    iOn = aOn;
    iButton->setChecked(aOn);
}

void cSwitcher::setEnabled(bool aEnabled)
{
    iEnabled = aEnabled;
    // The comment label keeps its enabled state; the parameter follows through setActive.
    iTitle->setEnabled(aEnabled);
    iButton->setEnabled(aEnabled);
    if (iParameter)
        iParameter->setActive(aEnabled);
}

void cSwitcher::slot_click_button()
{
    // The button is checkable: its checked state follows ours, whatever Qt did on the click.
    iOn = !iOn;
    iButton->setChecked(iOn);
    // Emitted after the state is settled, so handlers calling isOn() see the new value.
    emit click_button(this);
}

void cSwitcher::slot_click_param_button()
{
    emit click_param_button(iParameter);
}
