/*
 * Builds a frameless, application-modal message window with a title, a warning picture, the text
 * and one button that can show a count-down. ShowMessage sets the text, the button and the count.
 * A single-shot one-second timer is restarted on each tick, lowering the number on the button, and
 * the tick that finds zero closes the window and emits timeout. The button closes the window and
 * emits button. A non-spontaneous hide stops the timer, so a window already closed never times out
 * later.
 */
#include "ui/popups/PopupMsg.h"

#include "app/cAppDirectory.h"
#include "ui/widgets/cParameter.h"

#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const char* const WARNING_PICTURE = "png/warning_128.png";
const QColor BACKGROUND(230, 230, 230);
const int BUTTON_WIDTH = 240;
const int BUTTON_HEIGHT = 56;
const int TITLE_POINTS = 20;
const int MESSAGE_POINTS = 14;
const int MESSAGE_WIDTH = 480;
const char* const BUTTON_STYLE =
    "QPushButton {background-color: rgb(255, 100, 100); color: rgb(0, 0, 0); border-width: 2px; border-radius: 5px;}"
    "             QPushButton:pressed {background-color: rgb(220, 100, 100);}"
    "        QPushButton:disabled {background-color: rgb(200, 200, 200); color: rgb(150, 100, 100);}";
} // namespace

PopupMsg::PopupMsg(QWidget* aParent) : QWidget(aParent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PopupMsg"));
    setWindowTitle(QStringLiteral("Form"));
    setWindowModality(Qt::ApplicationModal);
    QPalette background = palette();
    background.setColor(QPalette::Window, BACKGROUND);
    setPalette(background);
    setAutoFillBackground(true);

    gridLayout_2 = new QGridLayout(this);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    vlInfo = new QVBoxLayout();
    vlInfo->setObjectName(QStringLiteral("vlInfo"));
    gridLayout_2->addLayout(vlInfo, 0, 0);

    iTitle = new QLabel(tr("Information!"), this);
    iTitle->setAlignment(Qt::AlignCenter);
    iTitle->setWordWrap(false);
    QFont font = iTitle->font();
    font.setPointSize(TITLE_POINTS);
    font.setBold(true);
    iTitle->setFont(font);

    iPicture = new QLabel(this);
    iPicture->setAlignment(Qt::AlignCenter);
    // A missing picture file leaves the label empty rather than showing a null pixmap.
    const QPixmap picture(cAppDirectory::InstallationFile(QLatin1String(WARNING_PICTURE)));
    if (!picture.isNull())
        iPicture->setPixmap(picture);

    iMessage = new QLabel(this);
    iMessage->setWordWrap(true);
    iMessage->setAlignment(Qt::AlignCenter);
    iMessage->setMinimumWidth(MESSAGE_WIDTH);
    font = iMessage->font();
    font.setPointSize(MESSAGE_POINTS);
    iMessage->setFont(font);

    iButton = new QPushButton(this);
    iButton->setFixedSize(BUTTON_WIDTH, BUTTON_HEIGHT);
    iButton->setStyleSheet(QLatin1String(BUTTON_STYLE));

    vlInfo->addWidget(iTitle);
    vlInfo->addWidget(iPicture);
    vlInfo->addWidget(iMessage);
    vlInfo->addWidget(iButton, 0, Qt::AlignHCenter);

    iTimer = new QTimer(this);
    // Single-shot and restarted only by a tick, so stopping it once, or not restarting it, ends
    // the count.
    iTimer->setSingleShot(true);
    iTimer->setInterval(TickMs);
    connect(iTimer, &QTimer::timeout, this, &PopupMsg::slot_iTimerTick);
    connect(iButton, &QPushButton::clicked, this, &PopupMsg::iButton_Click);
}

void PopupMsg::ShowMessage(cParameter* aSource, const QString& aButtonText, bool aEnabled, int aSeconds)
{
    // The caption is read once here, so later changes to it do not reach the window; a null source
    // shows an empty message.
    iSource = aSource;
    ShowMessage(aSource ? aSource->caption() : QString(), aButtonText, aEnabled, aSeconds);
}

void PopupMsg::ShowMessage(const QString& aMessage, const QString& aButtonText, bool aEnabled, int aSeconds)
{
    iMessage->setText(aMessage);
    iButtonText = aButtonText;
    // Any negative aSeconds means no count-down. A count of 300 is shown as 255, and 0 shows "(0)"
    // and closes at the first tick, one second later.
    iCountdown = aSeconds >= 0;
    iSecondsLeft = iCountdown ? qMin(aSeconds, MaxSeconds) : 0;
    ShowButtonText();
    iButton->setEnabled(aEnabled);
    if (iCountdown)
        iTimer->start();
    else
        iTimer->stop();
}

// True only while the timer runs, so false after a hide and after the final tick, which does not
// restart it.
bool PopupMsg::isCounting() const
{
    return iTimer->isActive();
}

void PopupMsg::ShowButtonText()
{
    if (iCountdown)
        iButton->setText(iButtonText + QStringLiteral(" (") + QString::number(iSecondsLeft) + QLatin1Char(')'));
    else
        iButton->setText(iButtonText);
}

void PopupMsg::slot_iTimerTick()
{
    // Guards a tick that arrives after a hide has switched the count-down off.
    if (!iCountdown)
        return;
    // With 3 seconds the button reads (3), (2), (1), (0) a second apart, and the window closes on
    // the fourth tick.
    if (iSecondsLeft == 0) {
        // Hidden before anyone hears about it: a listener may end the application.
        close();
        emit timeout();
        return;
    }
    --iSecondsLeft;
    ShowButtonText();
    iTimer->start();
}

void PopupMsg::iButton_Click()
{
    // Closing before the signal gives button() listeners the same already-hidden window that
    // timeout() listeners see.
    close();
    emit button();
}

void PopupMsg::hideEvent(QHideEvent* aEvent)
{
    // However the window is closed, its count-down goes with it (a hide by the window
    // system, as when the main window is minimised, is no close).
    if (!aEvent->spontaneous()) {
        // Only the timer and iCountdown are reset; iSecondsLeft keeps its last value.
        iTimer->stop();
        iCountdown = false;
    }
    QWidget::hideEvent(aEvent);
}
