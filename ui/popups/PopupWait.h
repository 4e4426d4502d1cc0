#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;
class QVBoxLayout;

// Wait window: one centred text, no button; closed by whoever showed it.
class PopupWait : public QWidget
{
    Q_OBJECT
public:
    explicit PopupWait(QWidget* aParent);

    void setText(const QString& aText);
    QLabel* label() const { return iLabel; }

private:
    QGridLayout* gridLayout_2 = nullptr;
    QVBoxLayout* vlInfo = nullptr;
    QLabel* iLabel = nullptr;
};
