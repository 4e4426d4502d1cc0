/*
 * Paints a combo box whose current text is cut with an ellipsis to fit the edit field, while the
 * tooltip keeps the whole text and the drop-down list can be widened to fit its longest item.
 */
#include "ui/widgets/cElidingComboBox.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

cElidingComboBox::cElidingComboBox(QWidget* aParent)
    : QComboBox(aParent)
{
    // Keeps the tooltip equal to the full current text on every change.
    connect(this, &QComboBox::currentTextChanged, this, &QWidget::setToolTip);
}

QRect cElidingComboBox::TextRect() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QString cElidingComboBox::shownText() const
{
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, TextRect().width());
}

void cElidingComboBox::fitListToItems()
{
    QAbstractItemView* list = view();
    int widest = 0;
    for (int index = 0; index < count(); ++index)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(itemText(index)));
    // Example: a widest item of 200 px, a frame of 1 px and a 16 px scroll bar give 200 + 2 × 9 +
    // 16 = 234 px.
    list->setMinimumWidth(widest + 2 * (ITEM_MARGIN + list->frameWidth()) + list->verticalScrollBar()->sizeHint().width());
    setToolTip(currentText());
}

void cElidingComboBox::paintEvent(QPaintEvent*)
{
    // As QComboBox paints itself, with the text elided.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The frame is drawn from the unchanged option; only the label gets the elided text.
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
