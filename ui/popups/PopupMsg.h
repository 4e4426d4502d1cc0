#pragma once

#include <QPointer>
#include <QWidget>

class QGridLayout;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;
class cParameter;

// Message window with one button whose text counts down the seconds left:
// "CLOSE (60)", "CLOSE (59)", ... The tick that finds 0 seconds left emits timeout()
// and closes the window; pressing the button emits button() and closes it.
class PopupMsg : public QWidget
{
    Q_OBJECT
public:
    explicit PopupMsg(QWidget* aParent);

    static constexpr int TickMs = 1000;
    static constexpr int MaxSeconds = 255;
    static constexpr int NoCountdown = -1;

    // Shows the message; aSeconds >= 0 starts the count-down (clamped to 255),
    // NoCountdown shows the bare button text and never closes by itself.
    void ShowMessage(const QString& aMessage, const QString& aButtonText, bool aEnabled, int aSeconds);
    // aSource carries the message in its caption.
    void ShowMessage(cParameter* aSource, const QString& aButtonText, bool aEnabled, int aSeconds);

    int secondsLeft() const { return iSecondsLeft; }
    bool isCounting() const;

    QLabel* titleLabel() const { return iTitle; }
    QLabel* picture() const { return iPicture; }
    QLabel* messageLabel() const { return iMessage; }
    QPushButton* closeButton() const { return iButton; }

signals:
    void button();
    void timeout();

public slots:
    void iButton_Click();
    void slot_iTimerTick();

protected:
    void hideEvent(QHideEvent* aEvent) override;

private:
    void ShowButtonText();

    QGridLayout* gridLayout_2 = nullptr;
    QVBoxLayout* vlInfo = nullptr;
    QLabel* iTitle = nullptr;
    QLabel* iPicture = nullptr;
    QLabel* iMessage = nullptr;
    QPushButton* iButton = nullptr;
    QTimer* iTimer = nullptr;
    QPointer<cParameter> iSource;
    QString iButtonText;
    int iSecondsLeft = 0;
    bool iCountdown = false;
};
