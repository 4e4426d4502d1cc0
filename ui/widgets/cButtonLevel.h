#pragma once

#include <QPushButton>

// One button of the record level selector: it remembers its level and the value it
// stands for, and fits its (word-wrapped) text into its fixed 350 x 135 area.
class cButtonLevel : public QPushButton
{
    Q_OBJECT
public:
    enum eColour { Blue, Pink, Yellow, Green, Grey };

    static constexpr int Width = 350;
    static constexpr int Height = 135;
    static constexpr int HorizontalMargin = 40;   // room left beside the text, both sides together
    static constexpr int VerticalMargin = 10;

    explicit cButtonLevel(int aLevel, QWidget* aParent = nullptr);

    static QString Style(eColour aColour);

    int level() const { return iLevel; }
    QString value() const { return iValue; }
    void setValue(const QString& aValue, const QString& aText);

    // Line breaks become blanks, then the font is scaled so that the text fits.
    void setFittedText(const QString& aText);
    // Point size that fits aText into the button, scaled from aFont's size by
    // min((width - 40) / text width, (height - 10) / text height), the text measured
    // with word wrap in aFont.
    static qreal FittedPointSize(const QFont& aFont, const QString& aText);
    // The size that fits the text now shown, from the button's own font.
    qreal fittedPointSize() const { return FittedPointSize(iBaseFont, text()); }
    // Shows the text at aPointSize (a level shows all its texts at one size).
    void setPointSize(qreal aPointSize);

    void setColour(eColour aColour);
    eColour colour() const { return iColour; }

signals:
    void click_button(cButtonLevel* aThis);

public slots:
    void slot_click_button();

protected:
    void paintEvent(QPaintEvent* aEvent) override;

private:
    int iLevel = 0;
    QString iValue;
    QFont iBaseFont;
    eColour iColour = Grey;
};
