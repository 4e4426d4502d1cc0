/*
 * Builds a vertical layout holding a caption label over a push button whose text is the control's
 * value, so value() and text() read the button back. ApplyLook picks the button's sheet from four
 * inputs: the active flag, a zero value, the button's enabled state and the stored own style. An
 * event filter reruns it whenever the page enables or disables the button. setValueFromUser and
 * setTextFromUser raise a one-shot pending flag, which the following set consumes to emit the
 * change signal, so values set by the program stay silent.
 */
#include "ui/widgets/cParameter.h"

#include "ui/widgets/cWidgetVisibility.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

const double cParameter::NumericMinimum = -99999.9;
const double cParameter::NumericMaximum = 99999.9;
const double cParameter::TextMinimum = 0;
const double cParameter::TextMaximum = 9999;

namespace {
const int NUMERIC_CAPTION_POINTS = 8;
const int TEXT_CAPTION_POINTS = 12;
const char* const CAPTION_STYLE = "QLabel:disabled {color: rgb(80, 80, 80);}";
} // namespace

QString cParameter::GreyStyle()
{
    return QStringLiteral(
        "QPushButton {background-color: rgb(200, 200, 200); color: rgb(0, 0, 0); border-width: 2px; border-radius: 5px; }"
        "             QPushButton:pressed {background-color: rgb(220, 220, 220);}"
        "       QPushButton:checked {background-color: rgb(240, 240, 240);}"
        "    QPushButton:disabled {background-color: rgb(140, 140, 140); color: rgb(170, 170, 170);}");
}

QString cParameter::ColourStyle(const QString& aColourName)
{
    if (aColourName == QLatin1String("green"))
        return QStringLiteral("background-color: rgb(0, 255, 0); color: rgb(0, 0, 0)");
    if (aColourName == QLatin1String("red"))
        return QStringLiteral("background-color: rgb(255, 0, 0); color: rgb(0, 0, 0)");
    if (aColourName == QLatin1String("yellow"))
        return QStringLiteral("background-color: rgb(255, 255, 0); color: rgb(0, 0, 0)");
    if (aColourName == QLatin1String("blue"))
        return QStringLiteral("background-color: rgb(0, 0, 255); color: rgb(0, 0, 0)");
    if (aColourName == QLatin1String("white"))
        return QStringLiteral("background-color: rgb(255, 255, 255); color: rgb(0, 0, 0)");
    if (aColourName == QLatin1String("grey"))
        return QStringLiteral("background-color: rgb(200, 200, 200); color: rgb(0, 0, 0)");
    return QStringLiteral("background-color: rgb(250, 250, 250); color: rgb(0, 0, 0)");
}

bool cParameter::IsColourName(const QString& aName)
{
    // "null" counts as a colour name but has no case in ColourStyle, so it gets the neutral look.
    static const QStringList names = {QStringLiteral("green"), QStringLiteral("red"), QStringLiteral("yellow"),
                                      QStringLiteral("blue"),  QStringLiteral("white"), QStringLiteral("grey"),
                                      QStringLiteral("null")};
    return names.contains(aName);
}

cParameter::cParameter(const QString& aCaption, bool aCaptionShown, double aValue, const QString& aStyle,
                       int aDecimals)
    : iMinimum(NumericMinimum), iMaximum(NumericMaximum), iDecimals(aDecimals), iNumeric(true)
{
    Build(aCaption, aCaptionShown);
    iStyle = IsColourName(aStyle) ? ColourStyle(aStyle) : aStyle;
    QFont font = iCaption->font();
    font.setPointSize(NUMERIC_CAPTION_POINTS);
    iCaption->setFont(font);
    iCaption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    setAlignment(iCaption, Qt::AlignHCenter | Qt::AlignBottom);
    setAlignment(iButton, Qt::AlignHCenter);
    // An out-of-range initial value leaves the button text empty, so the look is applied here,
    // since setValue did not do it.
    if (!setValue(aValue))
        ApplyLook();
}

cParameter::cParameter(const QString& aCaption, bool aCaptionShown, const QString& aText, const QString& aStyle)
    : iMinimum(TextMinimum), iMaximum(TextMaximum), iNumeric(false)
{
    Build(aCaption, aCaptionShown);
    iStyle = IsColourName(aStyle) ? ColourStyle(aStyle) : aStyle;
    // The text form never passes through setValue, so iZero stays false and the own style shows
    // unless the button is inactive or disabled.
    ApplyLook();
    QFont font = iCaption->font();
    font.setPointSize(TEXT_CAPTION_POINTS);
    iCaption->setFont(font);
    iCaption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setAlignment(iCaption, Qt::AlignHCenter | Qt::AlignTop);
    setAlignment(iButton, Qt::AlignHCenter | Qt::AlignTop);
    setText(aText);
}

cParameter::~cParameter()
{
    // Once the layout sits in a page its widgets belong to the page; before that (or
    // as a message carrier) nobody else owns them.
    if (iCaption && !iCaption->parent())
        delete iCaption;
    if (iButton && !iButton->parent())
        delete iButton;
}

void cParameter::Build(const QString& aCaption, bool aCaptionShown)
{
    iCaptionShown = aCaptionShown;
    iCaption = new QLabel(aCaption);
    // A locked control's caption stays legible: the platform's disabled text is too pale
    // for a small caption.
    iCaption->setStyleSheet(QLatin1String(CAPTION_STYLE));
    iButton = new QPushButton();
    iButton->setFixedHeight(ButtonHeight);
    iButton->setMinimumWidth(ButtonMinimumWidth);
    // Run before the widgets join the layout, so an empty or hidden caption never shows.
    UpdateVisibility();
    addWidget(iCaption);
    addWidget(iButton);
    connect(iButton, &QPushButton::clicked, this, &cParameter::slot_click_button);
    // Lets eventFilter see EnabledChange on the button.
    iButton->installEventFilter(this);
}

bool cParameter::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == iButton && aEvent->type() == QEvent::EnabledChange)
        ApplyLook();
    // Passes every event on, so the filter only observes.
    return QVBoxLayout::eventFilter(aWatched, aEvent);
}

void cParameter::slot_click_button()
{
    emit click_button(this);
}

QString cParameter::Format(double aValue) const
{
    // Fixed notation; for example 3.14159 with 2 decimals gives "3.14".
    return QString::number(aValue, 'f', iDecimals);
}

void cParameter::ApplyLook()
{
    // Set only when it changes: every setStyleSheet parses the sheet and polishes the
    // button anew, and showing a template sets thousands of values. The grey style carries
    // the disabled look of a locked control.
    const QString style = !iActive || iZero || !iButton->isEnabled() ? GreyStyle() : iStyle;
    if (iButton->styleSheet() != style)
        iButton->setStyleSheet(style);
}

bool cParameter::setValue(double aValue)
{
    if (!inRange(aValue)) {
        // Clears the flag on refusal, so a later program setValue does not emit a signal for a
        // user edit that never took effect.
        iUserEditPending = false;
        return false;
    }
    // An exact comparison: 0.04 shown with 1 decimal as "0.0" is not treated as zero.
    iZero = (aValue == 0);
    ApplyLook();
    // Saved before overwriting, which gives restorePrevious one step of undo.
    iPreviousText = iButton->text();
    iButton->setText(Format(aValue));
    QFont font = iButton->font();
    // Reapplies the size from setFontSize on every value.
    font.setPointSize(iFontSize);
    iButton->setFont(font);
    if (iUserEditPending) {
        iUserEditPending = false;
        emit changed_valueD();
    }
    return true;
}

void cParameter::setText(const QString& aText)
{
    // There is no range check and no update of iZero here; the zero look comes only from setValue.
    iPreviousText = iButton->text();
    iButton->setText(aText);
    QFont font = iButton->font();
    font.setPointSize(iFontSize);
    iButton->setFont(font);
    if (iUserEditPending) {
        iUserEditPending = false;
        emit changed_valueS();
    }
}

bool cParameter::setValueFromUser(double aValue)
{
    iUserEditPending = true;
    return setValue(aValue);
}

void cParameter::setTextFromUser(const QString& aText)
{
    iUserEditPending = true;
    setText(aText);
}

double cParameter::value() const
{
    // Text that is not a number reads as 0.
    return iButton->text().toDouble();
}

QString cParameter::text() const
{
    return iButton->text();
}

void cParameter::restorePrevious()
{
    // Restores the text only; it emits nothing, and the saved text stays as it was.
    iButton->setText(iPreviousText);
}

void cParameter::setDecimals(int aDecimals)
{
    iDecimals = aDecimals;
    bool isNumber = false;
    const double shown = iButton->text().toDouble(&isNumber);
    // Reformats only numeric text; for example "2.5" becomes "2.500" with 3 decimals.
    if (isNumber)
        iButton->setText(Format(shown));
}

bool cParameter::inRange(double aValue) const
{
    // Both limits are inclusive.
    return aValue >= iMinimum && aValue <= iMaximum;
}

void cParameter::setRange(double aMinimum, double aMaximum)
{
    iMinimum = aMinimum;
    // The value already shown is not checked against the new range.
    iMaximum = aMaximum;
}

void cParameter::setActive(bool aActive)
{
    // Returns early only when both the flag and the button's enabled state already match.
    if (aActive == iActive && iButton->isEnabled() == aActive)
        return;
    iActive = aActive;
    // On activation the button is still disabled here, so this applies grey; the EnabledChange
    // from setEnabled then reruns ApplyLook with the own style.
    ApplyLook();
    iButton->setEnabled(aActive);
}

void cParameter::setShown(bool aShown)
{
    iShown = aShown;
    UpdateVisibility();
}

void cParameter::UpdateVisibility()
{
    // The caption shows only when the whole control is shown, the caption is wanted and its text
    // is not empty.
    cWidgetVisibility::SetShown(iCaption, iShown && iCaptionShown && !iCaption->text().isEmpty());
    cWidgetVisibility::SetShown(iButton, iShown);
}

void cParameter::setFontSize(int aPointSize)
{
    // Remembered so that setValue and setText apply it again.
    iFontSize = aPointSize;
    QFont font = iButton->font();
    font.setPointSize(aPointSize);
    iButton->setFont(font);
}

void cParameter::setStyle(const QString& aStyle)
{
    iStyle = IsColourName(aStyle) ? ColourStyle(aStyle) : aStyle;
    ApplyLook();
}

void cParameter::setColour(const QString& aColourName)
{
    // A colour is shown at once, whatever the value (a later zero value greys it again).
    iStyle = ColourStyle(aColourName);
    iZero = false;
    ApplyLook();
}

QString cParameter::caption() const
{
    return iCaption->text();
}

void cParameter::setCaption(const QString& aCaption)
{
    iCaption->setText(aCaption);
    // A caption that becomes empty, or stops being empty, changes whether the label shows.
    UpdateVisibility();
}

void cParameter::setToolTip(const QString& aToolTip)
{
    iButton->setToolTip(aToolTip);
    iCaption->setToolTip(aToolTip);
}
