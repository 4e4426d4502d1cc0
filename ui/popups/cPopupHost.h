#pragma once

#include "ui/popups/PopupQ.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QMessageBox;
class QWidget;
class PopupA;
class PopupMsg;
class PopupWait;
class cParameter;

// Owns the work behind the main window's popup slots. Created once with the main
// window; creates the four popups with the window as their parent, in the order
// keypad, message, wait, question, and shows them centred over the window.
class cPopupHost : public QObject
{
    Q_OBJECT
public:
    explicit cPopupHost(QWidget* aWindow);
    ~cPopupHost() override;

    static constexpr int MessageSeconds = 60;      // ordinary message closes itself after this
    static constexpr int NotUsbSeconds = 10;       // count-down before the application ends

    PopupA* keypad() const { return iKeypad; }
    PopupMsg* message() const { return iMessage; }
    PopupWait* wait() const { return iWait; }
    PopupQ* question() const { return iQuestion; }

    // The message is the caption of aMessage (a carrier, only its caption text is used).
    void PopupMessageWindow(cParameter* aMessage);          // tr("CLOSE"), 60 s count-down
    void PopupMessageWindowFormat(cParameter* aMessage);    // tr("Waiting"), disabled, no count-down
    // tr("Close"), 10 s count-down; pressing the button or the end of the count-down
    // emits close_application() once (the window connects it to iBtnClose_Click).
    void PopupMessageWindowNotUSB(cParameter* aMessage);
    void PopupWaitWindow();
    // Centred on the screen; the actions receive the main window and aContext.
    void PopupQuestionWindow(cParameter* aMessage, iFuncWhenYes aYes, iFuncWhenYes aNo,
                             void* aContext = nullptr);
    void PopupQuestionWindow(const QString& aText, iFuncWhenYes aYes, iFuncWhenYes aNo, void* aContext = nullptr);
    // Opens the keypad on aParameter.
    void iParameter_Click(cParameter* aParameter);

    // Builds the carrier (text form, caption aText hidden, style aColour) and shows it
    // as PopupMessageWindow does.
    void ShowMessage(const QString& aText, const QString& aColour = QStringLiteral("red"));
    // Closes the message window (and stops its count-down) and the wait window.
    void CloseMessage();
    void CloseWait();

    // Styled critical message box without parent, deleted when closed, shown without
    // blocking. Returns the box (tests, or a caller that wants to close it).
    static QMessageBox* ShowWarningBox(const QString& aTitle, const QString& aText);

    // left = (window width - popup width) / 2, top likewise, in window coordinates.
    static void CentreOver(QWidget* aPopup, QWidget* aWindow);

signals:
    void close_application();

private slots:
    void slot_MessageEnded();

private:
    void ShowQuestionCentred();
    QWidget* iWindow = nullptr;
    PopupA* iKeypad = nullptr;
    PopupMsg* iMessage = nullptr;
    PopupWait* iWait = nullptr;
    PopupQ* iQuestion = nullptr;
    std::unique_ptr<cParameter> iCarrier;
    bool iQuitOnMessageEnd = false;
};
