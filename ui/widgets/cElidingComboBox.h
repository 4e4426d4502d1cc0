#pragma once

#include <QComboBox>

// A combo box that shows a current text too long for it cut at the end with "…", and the
// whole text in its tooltip and in the list it drops down (as wide as its longest item).
class cElidingComboBox : public QComboBox
{
    Q_OBJECT
public:
    // Room on each side of an item's text in the list.
    static constexpr int ITEM_MARGIN = 8;

    explicit cElidingComboBox(QWidget* aParent = nullptr);

    // The text shown in the box: the current text, elided to the room there is.
    QString shownText() const;
    // Makes the dropped-down list as wide as its longest item; call after filling.
    void fitListToItems();

protected:
    void paintEvent(QPaintEvent* aEvent) override;

private:
    QRect TextRect() const;
};
