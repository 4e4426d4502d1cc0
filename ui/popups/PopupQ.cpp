/*
 * Builds a frameless, application-modal question window: a bordered frame holding a help picture,
 * the question prefixed with "Attention!", and yes and no buttons with caller-given texts.
 * ShowQuestion stores two plain function pointers and a context pointer. The pressed button picks
 * its function, clears all three, closes the window and then calls that function with the parent
 * widget and the context. Only one question is held: a second ShowQuestion before an answer
 * replaces the first one's actions.
 */
#include "ui/popups/PopupQ.h"

#include "app/cAppDirectory.h"
#include "ui/widgets/cParameter.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* const HELP_PICTURE = "png/help_128.png";
const QColor BACKGROUND(230, 230, 230);
const QColor FRAME_COLOUR(100, 100, 100);
const int FRAME_WIDTH = 2;
const int YES_WIDTH = 240;
const int NO_WIDTH = 160;
const int BUTTON_HEIGHT = 56;
const int TEXT_POINTS = 14;
const int TEXT_WIDTH = 480;
const char* const YES_STYLE =
    "QPushButton {background-color: rgb(100, 180, 100); color: rgb(255, 255, 255); border-width: 2px; border-radius: 5px; }"
    "             QPushButton:pressed {background-color: rgb(150, 200, 150);}";
const char* const NO_STYLE =
    "QPushButton {background-color: rgb(180, 100, 100); color: rgb(255, 255, 255); border-width: 2px; border-radius: 5px; }"
    "             QPushButton:pressed {background-color: rgb(200, 150, 150);}";
} // namespace

PopupQ::PopupQ(const QString& aYesText, const QString& aNoText, QWidget* aParent)
    : QWidget(aParent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PopupQ"));
    setWindowTitle(QStringLiteral("Form"));
    setWindowModality(Qt::ApplicationModal);
    QPalette background = palette();
    background.setColor(QPalette::Window, BACKGROUND);
    setPalette(background);
    setAutoFillBackground(true);

    // A frame all round: the question stands apart from the window behind it.
    auto* outer = new QVBoxLayout(this);
    // Zero margins let the frame reach the window edge, so its line forms the window's border.
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frQuestion"));
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(FRAME_WIDTH);
    QPalette border = frame->palette();
    // A plain Box frame draws its line in the WindowText colour, so this sets the border colour.
    border.setColor(QPalette::WindowText, FRAME_COLOUR);
    frame->setPalette(border);
    outer->addWidget(frame);
    gridLayout_2 = new QGridLayout(frame);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    vlInfo = new QVBoxLayout();
    vlInfo->setObjectName(QStringLiteral("vlInfo"));
    // The info column spans both button columns of row 1.
    gridLayout_2->addLayout(vlInfo, 0, 0, 1, 2);

    iPicture = new QLabel(this);
    iPicture->setAlignment(Qt::AlignCenter);
    const QPixmap picture(cAppDirectory::InstallationFile(QLatin1String(HELP_PICTURE)));
    if (!picture.isNull())
        iPicture->setPixmap(picture);

    iLabel = new QLabel(this);
    iLabel->setWordWrap(true);
    iLabel->setAlignment(Qt::AlignCenter);
    iLabel->setMinimumWidth(TEXT_WIDTH);
    QFont font = iLabel->font();
    font.setPointSize(TEXT_POINTS);
    iLabel->setFont(font);
    vlInfo->addWidget(iPicture);
    vlInfo->addWidget(iLabel);

    iBtnYes = new QPushButton(aYesText, this);
    iBtnYes->setFixedSize(YES_WIDTH, BUTTON_HEIGHT);
    iBtnYes->setStyleSheet(QLatin1String(YES_STYLE));
    iBtnNo = new QPushButton(aNoText, this);
    iBtnNo->setFixedSize(NO_WIDTH, BUTTON_HEIGHT);
    iBtnNo->setStyleSheet(QLatin1String(NO_STYLE));
    gridLayout_2->addWidget(iBtnYes, 1, 0, Qt::AlignHCenter);
    gridLayout_2->addWidget(iBtnNo, 1, 1, Qt::AlignHCenter);

    // Both buttons share one slot, which tells them apart by sender().
    connect(iBtnYes, &QPushButton::clicked, this, &PopupQ::iButton_Click);
    connect(iBtnNo, &QPushButton::clicked, this, &PopupQ::iButton_Click);
}

void PopupQ::ShowQuestion(cParameter* aMessage, iFuncWhenYes aYes, iFuncWhenYes aNo, void* aContext)
{
    iSource = aMessage;
    // A null carrier gives the "Attention!" line over an empty question.
    ShowQuestion(aMessage ? aMessage->caption() : QString(), aYes, aNo, aContext);
}

void PopupQ::ShowQuestion(const QString& aText, iFuncWhenYes aYes, iFuncWhenYes aNo, void* aContext)
{
    iLabel->setText(tr("Attention!") + QLatin1Char('\n') + aText);
    iYes = aYes;
    iNo = aNo;
    iContext = aContext;
}

void PopupQ::iButton_Click()
{
    // The answer is taken and the window closed before the action runs: an action may
    // ask the next question or end the application.
    const iFuncWhenYes action = (sender() == iBtnYes) ? iYes : (sender() == iBtnNo ? iNo : nullptr);
    void* const context = iContext;
    // Cleared before the action runs, so a question the action itself asks keeps the actions it
    // sets.
    iYes = nullptr;
    iNo = nullptr;
    iContext = nullptr;
    close();
    if (action)
        action(parentWidget(), context);
}
