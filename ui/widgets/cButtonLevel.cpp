/*
 * Draws the buttons of the record level selector: each button keeps its level and value, scales
 * its font so that its word-wrapped text fills the fixed area, and paints that text itself inside
 * the margins. setFittedText gets a size from the base font captured at construction, through
 * FittedPointSize, which caches results by font and text. A caller may then give every button of a
 * level one common size with setPointSize. Colours switch among five style sheets that are built
 * once, and a button is restyled only when its colour changes.
 */
#include "ui/widgets/cButtonLevel.h"

#include <QFontMetricsF>
#include <QHash>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
const char* const STYLE_TEMPLATE =
    "QPushButton {background-color: %1; color: rgb(0, 0, 0); border-width: 1px; border-radius: 5px; border-style: solid; border-color: rgb(200, 200, 200);}"
    "             QPushButton:pressed {background-color: rgb(250, 250, 250);}"
    "       QPushButton:checked {background-color: rgb(250, 250, 250);}"
    "       QPushButton:disabled {background-color: rgb(140, 140, 140); color: rgb(170, 170, 170);}";

// Grey, and any value outside the enum, falls through to the same default background.
const char* ColourText(cButtonLevel::eColour aColour)
{
    switch (aColour) {
    case cButtonLevel::Blue: return "rgb(150, 210, 240)";
    case cButtonLevel::Pink: return "rgb(240, 180, 180)";
    case cButtonLevel::Yellow: return "rgb(240, 240, 160)";
    case cButtonLevel::Green: return "rgb(180, 240, 180)";
    case cButtonLevel::Grey: break;
    }
    return "rgb(220, 220, 220)";
}

// A level shows up to a thousand buttons, often with the same texts again: the fitted
// size of a text in a font is measured once.
QHash<QString, qreal>& FittedSizes()
{
    // Shared by every button and keyed by the font key plus the text, so the same text in another
    // font gets its own entry.
    static QHash<QString, qreal> sizes;
    return sizes;
}
// When the cache reaches this many entries it is emptied whole before the next insert, which keeps
// its size bounded.
const int MAX_CACHED_TEXTS = 20000;
} // namespace

QString cButtonLevel::Style(eColour aColour)
{
    // Holds one lazily built sheet for each enum value, indexed by aColour; a filled sheet is
    // never empty, so each is formatted only on its first request.
    static QString styles[Grey + 1];
    QString& style = styles[aColour];
    if (style.isEmpty())
        style = QString::fromLatin1(STYLE_TEMPLATE).arg(QLatin1String(ColourText(aColour)));
    return style;
}

cButtonLevel::cButtonLevel(int aLevel, QWidget* aParent) : QPushButton(aParent), iLevel(aLevel)
{
    setFixedSize(Width, Height);
    setCheckable(false);
    setStyleSheet(Style(Grey));
    // Captured before any text is set, so that every later fit and every setPointSize starts from
    // this font rather than from a font that is already scaled.
    iBaseFont = font();
    // The button's text starts empty, so this placeholder always passes the equality check in
    // setFittedText and is fitted.
    setFittedText(tr("not init"));
    connect(this, &QPushButton::clicked, this, &cButtonLevel::slot_click_button);
}

void cButtonLevel::setValue(const QString& aValue, const QString& aText)
{
    iValue = aValue;
    setFittedText(aText);
}

qreal cButtonLevel::FittedPointSize(const QFont& aFont, const QString& aText)
{
    const QString key = aFont.key() + QLatin1Char('\n') + aText;
    auto found = FittedSizes().constFind(key);
    if (found != FittedSizes().constEnd())
        return found.value();

    const qreal current = aFont.pointSizeF();
    // The same 310 x 125 room that paintEvent leaves inside the margins.
    const QRectF room(0, 0, Width - HorizontalMargin, Height - VerticalMargin);
    const QRectF text = QFontMetricsF(aFont).boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, aText);
    qreal fitted = current;
    // Example: at 12 pt, a text measured at 300 x 250 gives min(310/300, 125/250) = 0.5, so 6 pt.
    // An empty text measures zero and keeps the current size.
    if (text.width() > 0 && text.height() > 0)
        fitted = current * qMin(room.width() / text.width(), room.height() / text.height());
    if (FittedSizes().size() >= MAX_CACHED_TEXTS)
        FittedSizes().clear();
    FittedSizes().insert(key, fitted);
    return fitted;
}

void cButtonLevel::setFittedText(const QString& aText)
{
    QString text = aText;
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // A text equal to the one shown keeps its font; setValue has still stored the new value.
    if (text == this->text())
        return;
    // Fitted from the button's own font each time, so that sizes do not drift from
    // one text to the next.
    QFont fitted = iBaseFont;
    const qreal size = FittedPointSize(iBaseFont, text);
    if (size > 0)
        fitted.setPointSizeF(size);
    setFont(fitted);
    setText(text);
}

void cButtonLevel::setPointSize(qreal aPointSize)
{
    // Skips non-positive sizes and the size already shown, which avoids a needless setFont.
    if (aPointSize <= 0 || qFuzzyCompare(font().pointSizeF(), aPointSize))
        return;
    QFont sized = iBaseFont;
    sized.setPointSizeF(aPointSize);
    setFont(sized);
}

void cButtonLevel::setColour(eColour aColour)
{
    if (aColour == iColour)
        return;
    iColour = aColour;
    setStyleSheet(Style(aColour));
}

void cButtonLevel::slot_click_button()
{
    emit click_button(this);
}

void cButtonLevel::paintEvent(QPaintEvent*)
{
    // QPushButton draws one line; the fitted text is drawn word-wrapped over the bevel.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    // Inset by half of each margin on every side, 20 px and 5 px, matching the room that
    // FittedPointSize measures.
    const QRect room = rect().adjusted(HorizontalMargin / 2, VerticalMargin / 2, -HorizontalMargin / 2,
                                       -VerticalMargin / 2);
    style()->drawItemText(&painter, room, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(), text(),
                          QPalette::ButtonText);
}
