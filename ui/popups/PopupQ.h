#pragma once

#include <QPointer>
#include <QWidget>

class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class cParameter;

// An action of the question window: a plain function that receives the main window and
// the context pointer given together with the question (either may be used or ignored).
using iFuncWhenYes = void (*)(QWidget* aWindow, void* aContext);

// Question window: a picture, "Attention!" and the question, a confirming and a
// refusing button. Each button runs its action (when one is set) and closes the window.
class PopupQ : public QWidget
{
    Q_OBJECT
public:
    PopupQ(const QString& aYesText, const QString& aNoText, QWidget* aParent);

    // aMessage carries the question in its caption.
    void ShowQuestion(cParameter* aMessage, iFuncWhenYes aYes, iFuncWhenYes aNo, void* aContext);
    void ShowQuestion(const QString& aText, iFuncWhenYes aYes, iFuncWhenYes aNo, void* aContext);

    QLabel* label() const { return iLabel; }
    QLabel* picture() const { return iPicture; }
    QPushButton* yesButton() const { return iBtnYes; }
    QPushButton* noButton() const { return iBtnNo; }

public slots:
    void iButton_Click();

private:
    QGridLayout* gridLayout_2 = nullptr;
    QVBoxLayout* vlInfo = nullptr;
    QLabel* iPicture = nullptr;
    QLabel* iLabel = nullptr;
    QPushButton* iBtnYes = nullptr;
    QPushButton* iBtnNo = nullptr;
    QPointer<cParameter> iSource;
    iFuncWhenYes iYes = nullptr;
    iFuncWhenYes iNo = nullptr;
    void* iContext = nullptr;
};
