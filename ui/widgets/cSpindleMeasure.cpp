/*
 * Builds a measurement panel as a grid layout holding one frame, inside which a vertical layout
 * stacks the caption, the value (a cParameter whose button shows the number) and three secondary
 * labels. The frame owns every widget, and the destructor deletes it only while no page has
 * reparented it. ApplyLook keeps the frame and all labels on the same background, so selection
 * changes them together. A click on the value button is re-emitted as click_button carrying that
 * button, not the panel.
 */
#include "ui/widgets/cSpindleMeasure.h"

#include "ui/widgets/cParameter.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const int CAPTION_POINTS = 20;
// Indexed like the secondary labels: the first matches the caption size, the other two are half of
// it.
const int SECONDARY_POINTS[cSpindleMeasure::SecondaryCount] = {20, 10, 10};
const int VALUE_POINTS = 20;
} // namespace

QString cSpindleMeasure::FrameStyle(bool aSelected)
{
    // The two looks differ only in background; LabelStyle uses the same colours so labels blend
    // into the frame.
    return aSelected ? QStringLiteral("QFrame   {background-color: rgb(215, 230, 215); border: 2px darkgray; border-radius: 5px;}")
                     : QStringLiteral("QFrame   {background-color: rgb(235, 235, 235); border: 2px darkgray; border-radius: 5px;}");
}

QString cSpindleMeasure::LabelStyle(bool aSelected)
{
    return aSelected ? QStringLiteral("QLabel   {background-color: rgb(215, 230, 215);}")
                     : QStringLiteral("QLabel   {background-color: rgb(235, 235, 235);}");
}

cSpindleMeasure::cSpindleMeasure(const QString& aCaption, int aDecimals)
{
    iFrame = new QFrame();
    auto* inner = new QVBoxLayout(iFrame);
    iCaption = new QLabel(aCaption, iFrame);
    iCaption->setAlignment(Qt::AlignCenter);
    QFont font = iCaption->font();
    font.setPointSize(CAPTION_POINTS);
    font.setBold(true);
    iCaption->setFont(font);
    inner->addWidget(iCaption);

    iValue = new cParameter(QString(), false, 0.0, cParameter::ColourStyle(QStringLiteral("null")), aDecimals);
    iValue->setFontSize(VALUE_POINTS);
    inner->addLayout(iValue);
    // Routed through slot_click_button so listeners receive the value button itself.
    connect(iValue->button(), &QPushButton::clicked, this, &cSpindleMeasure::slot_click_button);

    for (int i = 0; i < SecondaryCount; ++i) {
        iSecondary[i] = new QLabel(iFrame);
        iSecondary[i]->setAlignment(Qt::AlignCenter);
        font = iSecondary[i]->font();
        font.setPointSize(SECONDARY_POINTS[i]);
        font.setBold(false);
        iSecondary[i]->setFont(font);
        inner->addWidget(iSecondary[i]);
    }
    addWidget(iFrame, 0, 0);
    // Must come after the loop, since ApplyLook styles every secondary label; with iSelected still
    // false it gives the unselected look.
    ApplyLook();
}

cSpindleMeasure::~cSpindleMeasure()
{
    // Before a page adopts the layout the frame (and all it holds) has no other owner.
    if (iFrame && !iFrame->parent())
        delete iFrame;
}

QLabel* cSpindleMeasure::secondaryLabel(int aIndex) const
{
    return (aIndex >= 0 && aIndex < SecondaryCount) ? iSecondary[aIndex] : nullptr;
}

void cSpindleMeasure::setValue(double aValue, int aDecimals)
{
    // Field width 0 means no padding, so 3.14159 with 2 decimals gives "3.14"; an equal text
    // returns early and skips the font reset.
    const QString text = QStringLiteral("%1").arg(aValue, 0, 'f', aDecimals, QLatin1Char(' '));
    QPushButton* button = iValue->button();
    if (button->text() == text)
        return;
    button->setText(text);
    iValue->setFontSize(VALUE_POINTS);
}

void cSpindleMeasure::setColour(const QString& aColourName)
{
    iValue->setColour(aColourName);
}

void cSpindleMeasure::setSelected(bool aSelected)
{
    // An unchanged state skips restyling the frame and all four labels.
    if (aSelected == iSelected)
        return;
    iSelected = aSelected;
    ApplyLook();
}

void cSpindleMeasure::ApplyLook()
{
    iFrame->setStyleSheet(FrameStyle(iSelected));
    const QString labelStyle = LabelStyle(iSelected);
    iCaption->setStyleSheet(labelStyle);
    for (QLabel* label : iSecondary)
        label->setStyleSheet(labelStyle);
}

void cSpindleMeasure::setCaption(const QString& aCaption)
{
    iCaption->setText(aCaption);
}

void cSpindleMeasure::setSecondary(int aIndex, const QString& aText)
{
    // Indexes outside 0..2 give nullptr from secondaryLabel and are ignored.
    if (QLabel* label = secondaryLabel(aIndex))
        label->setText(aText);
}

void cSpindleMeasure::slot_click_button()
{
    emit click_button(iValue->button());
}
