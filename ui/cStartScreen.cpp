/*
 * Lays out the logo page shown before a key is connected, plus the window's bottom status row, and
 * keeps each widget in a public pointer so other code can show, hide and fill it. Build must run
 * once, after the form exists. It makes the row named hlLogoPage, with the hidden firmware-tool
 * frame on the left and the centred logo column, and adds the link and status labels to the form's
 * bottom row. AnimatedLabel gives the rocket and waiting labels their movies, and ShowDfuWidgets
 * later shows or hides the firmware widgets as a group.
 */
#include "ui/cStartScreen.h"

#include "ui/cMainForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QTextEdit>
#include <QVBoxLayout>

// Makes a hidden, centred label that plays the movie in aFile and hands the movie back through
// aMovie. The movie's parent is the label, so it is deleted with it. If the file cannot be read,
// the label still comes back, holding a movie that is never started.
QLabel* cStartScreen::AnimatedLabel(QWidget* aParent, const char* aName, const char* aFile, QMovie*& aMovie)
{
    auto* label = new QLabel(aParent);
    label->setObjectName(QString::fromLatin1(aName));
    label->setAlignment(Qt::AlignCenter);
    aMovie = new QMovie(QString::fromLatin1(aFile), QByteArray(), label);
    label->setMovie(aMovie);
    if (aMovie->isValid())
        aMovie->start();
    label->hide();
    return label;
}

void cStartScreen::Build(cMainForm& aForm, const QString& aBootText)
{
    QWidget* page = aForm.pageLogo;
    auto* vlLogo = new QVBoxLayout(page);
    vlLogo->setObjectName(QStringLiteral("vlLogo"));

    auto* hlLogoPage = new QHBoxLayout();
    hlLogoPage->setObjectName(QStringLiteral("hlLogoPage"));
    // With stretch 1 this row fills the page's height. The IP list panel is later found by the
    // name hlLogoPage and appended here, so renaming the row breaks that lookup.
    vlLogo->addLayout(hlLogoPage, 1);

    // Left: the firmware tool's console and, beside it, the animation and the status
    // icon and text; hidden until used. The console is as tall as the screen allows, so
    // nothing goes above or below it.
    grDFUdebug = new QFrame(page);
    grDFUdebug->setObjectName(QStringLiteral("grDFUdebug"));
    auto* hlDfu = new QHBoxLayout(grDFUdebug);
    hlDfu->setObjectName(QStringLiteral("hlDfu"));
    hlDfu->setContentsMargins(0, 0, 0, 0);
    consoleEdit = new QTextEdit(grDFUdebug);
    consoleEdit->setObjectName(QStringLiteral("consoleEdit"));
    consoleEdit->setReadOnly(true);
    consoleEdit->setFixedSize(CONSOLE_WIDTH, CONSOLE_HEIGHT);
    QFont consoleFont = consoleEdit->font();
    consoleFont.setPointSize(CONSOLE_POINT_SIZE);
    consoleEdit->setFont(consoleFont);
    consoleEdit->hide();
    hlDfu->addWidget(consoleEdit, 0, Qt::AlignTop);
    auto* vlDfuStatus = new QVBoxLayout();
    vlDfuStatus->setObjectName(QStringLiteral("vlDfuStatus"));
    lblRocket = AnimatedLabel(grDFUdebug, "lblRocket", ROCKET_ANIMATION, movRocket);
    vlDfuStatus->addWidget(lblRocket);
    lblDfuIcon = new QLabel(grDFUdebug);
    lblDfuIcon->setObjectName(QStringLiteral("lblDfuIcon"));
    lblDfuIcon->setAlignment(Qt::AlignCenter);
    lblDfuIcon->hide();
    vlDfuStatus->addWidget(lblDfuIcon);
    lblDfuStatus = new QLabel(grDFUdebug);
    lblDfuStatus->setObjectName(QStringLiteral("lblDfuStatus"));
    lblDfuStatus->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblDfuStatus->setWordWrap(true);
    lblDfuStatus->setFixedWidth(DFU_STATUS_WIDTH);
    lblDfuStatus->hide();
    vlDfuStatus->addWidget(lblDfuStatus);
    // The stretch keeps the animation, icon and status text packed at the top of the column beside
    // the console.
    vlDfuStatus->addStretch(1);
    hlDfu->addLayout(vlDfuStatus);
    grDFUdebug->hide();
    hlLogoPage->addWidget(grDFUdebug);

    // Centre: logo, boot text, the link's logo and the waiting animation.
    auto* vlCentre = new QVBoxLayout();
    vlCentre->setObjectName(QStringLiteral("vlLogoCentre"));
    vlCentre->addStretch(1);
    lblLogo = new QLabel(page);
    lblLogo->setObjectName(QStringLiteral("lblLogo"));
    lblLogo->setAlignment(Qt::AlignCenter);
    lblLogo->setPixmap(QPixmap(QString::fromLatin1(MAKER_LOGO)));
    vlCentre->addWidget(lblLogo);
    lblBootText = new QLabel(aBootText, page);
    lblBootText->setObjectName(QStringLiteral("lblBootText"));
    lblBootText->setAlignment(Qt::AlignCenter);
    lblBootText->setWordWrap(true);
    QFont bootFont = lblBootText->font();
    bootFont.setPointSize(BOOT_TEXT_POINT_SIZE);
    lblBootText->setFont(bootFont);
    vlCentre->addWidget(lblBootText);
    hlModLogo = new QHBoxLayout();
    hlModLogo->setObjectName(QStringLiteral("hlModLogo"));
    hlModLogo->addStretch(1);
    lblModLogo = new QLabel(page);
    lblModLogo->setObjectName(QStringLiteral("lblModLogo"));
    lblModLogo->setAlignment(Qt::AlignCenter);
    hlModLogo->addWidget(lblModLogo);
    lblWait = AnimatedLabel(page, "lblWait", WAIT_ANIMATION, movWait);
    hlModLogo->addWidget(lblWait);
    hlModLogo->addStretch(1);
    vlCentre->addLayout(hlModLogo);
    vlCentre->addStretch(1);
    // Stretch 1 gives the centre column all the spare width, so the firmware frame keeps its
    // natural width and the logo stays centred in the rest.
    hlLogoPage->addLayout(vlCentre, 1);

    // Status row at the bottom of the window, visible on every page.
    lblLinkText = new QLabel(aForm.centralWidget);
    lblLinkText->setObjectName(QStringLiteral("lblLinkText"));
    aForm.hlBottom->addWidget(lblLinkText);
    aForm.hlBottom->addStretch(1);
    statusLabel = new QLabel(aForm.centralWidget);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    aForm.hlBottom->addWidget(statusLabel);
}

// The rocket label is not touched here. The icon is only ever hidden: showing the widgets again
// leaves it hidden until a status with a non-empty icon path makes it visible.
void cStartScreen::ShowDfuWidgets(bool aShown)
{
    consoleEdit->setVisible(aShown);
    lblDfuStatus->setVisible(aShown);
    if (!aShown)
        lblDfuIcon->hide();
    grDFUdebug->setVisible(aShown);
}
