/*
 * Owns one main window's popups (keypad, message, wait and question windows) and shows each
 * centred over that window, or, for the question, on its screen. The not-USB message sets a quit
 * flag; from then on other messages are dropped and CloseMessage leaves the window up. When that
 * message ends, by its button or its count-down, close_application is emitted once. ShowMessage
 * wraps plain text in a cParameter it owns so the message window can read it as a caption.
 * ShowWarningBox builds a separate, self-deleting warning dialog.
 */
#include "ui/popups/cPopupHost.h"

#include "ui/popups/PopupA.h"
#include "ui/popups/PopupMsg.h"
#include "ui/popups/PopupWait.h"
#include "ui/widgets/cParameter.h"

#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

namespace {
const int WARNING_SHADOW_BLUR = 5;
const qreal WARNING_CORNER_RADIUS = 10;
const char* const WARNING_STYLE =
    "QDialog {font-size: 20pt; text-align: center; background-color: rgb(169, 169, 169); color: rgb(0, 0, 0); "
    "border-color: rgb(245, 245, 245); border-width: 2px; border-style:inset; border-radius: 10px; } "
    "QPushButton {font-size: 18pt; padding: 5px; height: 40px; width: 120px; background-color: rgb(150, 250, 150); "
    "color: rgb(0, 0, 0); border-color: rgb(255, 255, 255); border-width: 1px; border-style:inset; border-radius: 10px; }"
    "             QPushButton:pressed {background-color: rgb(180, 200, 180);}"
    "       QPushButton:checked {background-color: rgb(80, 255, 80);}"
    "      QPushButton:disabled {background-color: rgb(120, 160, 120);}";

// adjustSize comes first so the centring uses the popup's final size. raise and activateWindow
// bring it in front of the main window and give it the input.
void ShowCentredOver(QWidget* aPopup, QWidget* aWindow)
{
    aPopup->adjustSize();
    cPopupHost::CentreOver(aPopup, aWindow);
    aPopup->show();
    aPopup->raise();
    aPopup->activateWindow();
}
} // namespace

// The popups are children of the main window and the host is a QObject child of it, so they go
// with the window. The question window gets "OK" and "Close" as its button texts.
cPopupHost::cPopupHost(QWidget* aWindow) : QObject(aWindow), iWindow(aWindow)
{
    iKeypad = new PopupA(aWindow);
    iMessage = new PopupMsg(aWindow);
    iWait = new PopupWait(aWindow);
    iQuestion = new PopupQ(tr("OK"), tr("Close"), aWindow);
    connect(iMessage, &PopupMsg::button, this, &cPopupHost::slot_MessageEnded);
    // Both ways a message can end reach slot_MessageEnded, which acts only when the quit flag is
    // set.
    connect(iMessage, &PopupMsg::timeout, this, &cPopupHost::slot_MessageEnded);
}

cPopupHost::~cPopupHost() = default;

void cPopupHost::CentreOver(QWidget* aPopup, QWidget* aWindow)
{
    // Without a window the popup goes to the screen origin.
    if (!aWindow) {
        aPopup->move(0, 0);
        return;
    }
    // Halves of the size difference: an 800x480 window and a 400x150 popup give (200, 165) inside
    // the window, and a popup larger than the window gets a negative offset.
    const QPoint inWindow((aWindow->width() - aPopup->width()) / 2, (aWindow->height() - aPopup->height()) / 2);
    // The popups are windows of their own, placed in screen coordinates.
    aPopup->move(aWindow->mapToGlobal(inWindow));
}

void cPopupHost::slot_MessageEnded()
{
    if (!iQuitOnMessageEnd)
        return;
    // Cleared before emitting, so close_application goes out once per quit message.
    iQuitOnMessageEnd = false;
    emit close_application();
}

void cPopupHost::PopupMessageWindow(cParameter* aMessage)
{
    // While the quit message is up, other messages are logged and dropped so they cannot replace
    // it.
    if (iQuitOnMessageEnd) {
        qDebug() << "Message not shown, the application is ending:" << (aMessage ? aMessage->caption() : QString());
        return;
    }
    iMessage->ShowMessage(aMessage, tr("CLOSE"), true, MessageSeconds);
    ShowCentredOver(iMessage, iWindow);
}

void cPopupHost::PopupMessageWindowFormat(cParameter* aMessage)
{
    if (iQuitOnMessageEnd) {
        qDebug() << "Message not shown, the application is ending:" << (aMessage ? aMessage->caption() : QString());
        return;
    }
    // A disabled "Waiting" button and no count-down: this message stays until CloseMessage closes
    // it.
    iMessage->ShowMessage(aMessage, tr("Waiting"), false, PopupMsg::NoCountdown);
    ShowCentredOver(iMessage, iWindow);
}

void cPopupHost::PopupMessageWindowNotUSB(cParameter* aMessage)
{
    // Set before showing, so other messages are refused from now on and CloseMessage leaves this
    // one up until it ends.
    iQuitOnMessageEnd = true;
    iMessage->ShowMessage(aMessage, tr("Close"), true, NotUsbSeconds);
    ShowCentredOver(iMessage, iWindow);
}

void cPopupHost::PopupWaitWindow()
{
    ShowCentredOver(iWait, iWindow);
}

void cPopupHost::PopupQuestionWindow(cParameter* aMessage, iFuncWhenYes aYes, iFuncWhenYes aNo, void* aContext)
{
    iQuestion->ShowQuestion(aMessage, aYes, aNo, aContext);
    ShowQuestionCentred();
}

void cPopupHost::PopupQuestionWindow(const QString& aText, iFuncWhenYes aYes, iFuncWhenYes aNo, void* aContext)
{
    iQuestion->ShowQuestion(aText, aYes, aNo, aContext);
    ShowQuestionCentred();
}

void cPopupHost::ShowQuestionCentred()
{
    iQuestion->adjustSize();
    // The question is centred on the available area of the window's screen, not over the window;
    // with no screen found it keeps its position.
    QScreen* screen = iWindow ? iWindow->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        iQuestion->move(area.x() + (area.width() - iQuestion->width()) / 2,
                        area.y() + (area.height() - iQuestion->height()) / 2);
    }
    iQuestion->show();
    iQuestion->raise();
    iQuestion->activateWindow();
}

void cPopupHost::iParameter_Click(cParameter* aParameter)
{
    if (!aParameter)
        return;
    iKeypad->Edit(aParameter);
    ShowCentredOver(iKeypad, iWindow);
    // Focus is set again once the keypad has been shown and activated.
    iKeypad->lineEdit()->setFocus();
}

void cPopupHost::ShowMessage(const QString& aText, const QString& aColour)
{
    // The message window keeps only a guarded pointer to its carrier, so the previous
    // carrier may go as soon as the new one is made.
    iCarrier = std::make_unique<cParameter>(aText, false, QString(), aColour);
    PopupMessageWindow(iCarrier.get());
}

void cPopupHost::CloseMessage()
{
    // The message that ends the application stays until its button or its count-down.
    if (!iQuitOnMessageEnd)
        iMessage->close();
}

void cPopupHost::CloseWait()
{
    iWait->close();
}

// The box has no parent and deletes itself on close, so the caller need not keep it. The title
// serves both as the window title and, as a heading, as the main text, with aText below as the
// informative text.
QMessageBox* cPopupHost::ShowWarningBox(const QString& aTitle, const QString& aText)
{
    auto* box = new QMessageBox();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(aTitle);
    box->setText(QStringLiteral("<h3>") + aTitle + QStringLiteral("</h3>"));
    box->setIcon(QMessageBox::Critical);
    box->setInformativeText(aText);
    QPushButton* ok = box->addButton(QMessageBox::Ok);
    ok->setText(tr("OK"));
    box->setDefaultButton(ok);
    // These flags remove the window frame; the style's rounded border is then cut out by the mask
    // below.
    box->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    box->setStyleSheet(QLatin1String(WARNING_STYLE));
    auto* shadow = new QGraphicsDropShadowEffect(box);
    shadow->setBlurRadius(WARNING_SHADOW_BLUR);
    shadow->setColor(box->palette().color(QPalette::Shadow));
    box->setGraphicsEffect(shadow);
    box->setModal(false);
    box->show();
    QPainterPath outline;
    outline.addRoundedRect(QRectF(box->rect()), WARNING_CORNER_RADIUS, WARNING_CORNER_RADIUS);
    // Set after show() so box->rect() has the laid-out size. The 10-pixel corners match the
    // border-radius in the style.
    box->setMask(QRegion(outline.toFillPolygon().toPolygon()));
    return box;
}
