/*
 * Builds a frameless, application-modal window showing one large, wrapped text, "Please wait..."
 * until setText replaces it. With no button or timer, it stays up until the code that showed it
 * closes it.
 */
#include "ui/popups/PopupWait.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QColor BACKGROUND(230, 230, 230);
const int TEXT_POINTS = 20;
const int MINIMUM_WIDTH = 400;
const int MINIMUM_HEIGHT = 150;
} // namespace

PopupWait::PopupWait(QWidget* aParent) : QWidget(aParent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PopupWait"));
    setWindowTitle(QStringLiteral("Form"));
    setWindowModality(Qt::ApplicationModal);
    QPalette background = palette();
    background.setColor(QPalette::Window, BACKGROUND);
    setPalette(background);
    setAutoFillBackground(true);
    // At least 400 by 150 pixels, so even a short text gives a window large enough to notice.
    setMinimumSize(MINIMUM_WIDTH, MINIMUM_HEIGHT);

    gridLayout_2 = new QGridLayout(this);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    vlInfo = new QVBoxLayout();
    vlInfo->setObjectName(QStringLiteral("vlInfo"));
    gridLayout_2->addLayout(vlInfo, 0, 0);

    iLabel = new QLabel(tr("Please wait..."), this);
    iLabel->setAlignment(Qt::AlignCenter);
    iLabel->setWordWrap(true);
    QFont font = iLabel->font();
    font.setPointSize(TEXT_POINTS);
    iLabel->setFont(font);
    vlInfo->addWidget(iLabel);
}

void PopupWait::setText(const QString& aText)
{
    iLabel->setText(aText);
}
