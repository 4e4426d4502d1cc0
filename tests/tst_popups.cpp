/*
 * Qt Test suite that drives the popup windows a cPopupHost builds over a shown main window and
 * checks what each shows after a call. Each test makes a fresh cWindowFixture and reaches the
 * keypad, message, wait and question popups through the host's accessors. It then clicks their
 * buttons, or calls slot_iTimerTick directly in place of waiting for the timer, and checks labels,
 * visibility and QSignalSpy counts. Keypad tests first select a cParameter through
 * iParameter_Click. Question tests pass plain function callbacks with a cActionLog as context. The
 * last test covers the warning box, a static call that needs no host.
 */
#include "app/cAppDirectory.h"
#include "tests/support/TestSupport.h"
#include "ui/popups/PopupA.h"
#include "ui/popups/PopupMsg.h"
#include "ui/popups/PopupQ.h"
#include "ui/popups/PopupWait.h"
#include "ui/popups/cKeypadEntry.h"
#include "ui/popups/cPopupHost.h"
#include "ui/widgets/cParameter.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Passed as the style argument of every numeric cParameter here; no test reads it back.
const QString GREEN_STYLE = QStringLiteral("QPushButton {background-color: rgb(100, 255, 100);}");

// The main window as the popups see it: a shown window of the real size.
struct cWindowFixture {
    // Declared before iHost so the window exists when the host is built with it as parent; members
    // are built in declaration order.
    QWidget iWindow;
    cPopupHost* iHost;
    cWindowFixture() : iHost(nullptr)
    {
        // The keypad-centring test derives its expected position from this size, e.g. an x of
        // (1337 - keypad width) / 2 mapped to global coordinates.
        iWindow.resize(1337, 745);
        iWindow.show();
        // Created only after show(), so every popup is made over an already visible window.
        iHost = new cPopupHost(&iWindow);
    }
};

// What an action of the question window saw.
struct cActionLog {
    // Set by whichever callback ran: "yes" or "no".
    QString iAnswer;
    // The window the host passed to the callback; a test compares it with the fixture's main
    // window.
    QWidget* iWindow = nullptr;
    // Counts callback runs, so a test can prove a press ran exactly one action, or none.
    int iCalls = 0;
};
// Matches the callback form PopupQuestionWindow takes: a window plus an opaque context, which must
// be a cActionLog because it is cast back without a check.
void AnswerYes(QWidget* aWindow, void* aContext)
{
    auto* log = static_cast<cActionLog*>(aContext);
    log->iAnswer = QStringLiteral("yes");
    log->iWindow = aWindow;
    ++log->iCalls;
}
// Mirror of AnswerYes, so a test can tell from iAnswer which button ran.
void AnswerNo(QWidget* aWindow, void* aContext)
{
    auto* log = static_cast<cActionLog*>(aContext);
    log->iAnswer = QStringLiteral("no");
    log->iWindow = aWindow;
    ++log->iCalls;
}

// Wraps a message text in a cParameter, the form the host's message and question calls take; the
// unique_ptr keeps it alive for the whole test.
std::unique_ptr<cParameter> Carrier(const QString& aText)
{
    return std::make_unique<cParameter>(aText, false, QString(), QStringLiteral("red"));
}

// Keys must be digits or '.'; each digit is found by its numeric value, so "05" clicks digit
// buttons 0 then 5.
void Press(PopupA* aKeypad, const QString& aKeys)
{
    for (QChar key : aKeys) {
        if (key == QLatin1Char('.'))
            aKeypad->dotButton()->click();
        else
            aKeypad->digitButton(key.digitValue())->click();
    }
}

// Reads how many grid columns a widget spans in its parent's layout; the parent's layout must be a
// QGridLayout, since the cast result is used unchecked.
int ColumnSpan(QWidget* aWidget)
{
    auto* grid = qobject_cast<QGridLayout*>(aWidget->parentWidget()->layout());
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(aWidget), &row, &column, &rowSpan, &columnSpan);
    return columnSpan;
}

} // namespace

class tst_popups : public QObject
{
    Q_OBJECT
private slots:
    // Children are listed in creation order, so this fixes the host's order: keypad, message,
    // wait, question, and no other widget children.
    void popupsAreCreatedWithTheWindowInOrder()
    {
        cWindowFixture fixture;
        QList<QWidget*> popups;
        for (QObject* child : fixture.iWindow.children()) {
            if (auto* widget = qobject_cast<QWidget*>(child))
                popups << widget;
        }
        QCOMPARE(popups.size(), 4);
        QVERIFY(qobject_cast<PopupA*>(popups[0]));
        QVERIFY(qobject_cast<PopupMsg*>(popups[1]));
        QVERIFY(qobject_cast<PopupWait*>(popups[2]));
        QVERIFY(qobject_cast<PopupQ*>(popups[3]));
        for (QWidget* popup : popups) {
            QVERIFY(popup->isWindow());
            QVERIFY(popup->windowFlags() & Qt::FramelessWindowHint);
            QCOMPARE(popup->windowModality(), Qt::ApplicationModal);
            QCOMPARE(popup->windowTitle(), QStringLiteral("Form"));
            QVERIFY(popup->findChild<QGridLayout*>(QStringLiteral("gridLayout_2")));
            QVERIFY(popup->findChild<QLayout*>(QStringLiteral("vlInfo")));
        }
        // The question buttons read OK and Close, not Yes and No.
        QCOMPARE(fixture.iHost->question()->yesButton()->text(), QStringLiteral("OK"));
        QCOMPARE(fixture.iHost->question()->noButton()->text(), QStringLiteral("Close"));
    }

    void picturesComeFromBesideTheExecutable()
    {
        QTemporaryDir installation;
        // The installation copy must hold both 128-pixel pictures before any window is built.
        QVERIFY(TestSupport::UseInstallationCopy(installation));
        QVERIFY(QFile::exists(installation.filePath(QStringLiteral("png/warning_128.png"))));
        QVERIFY(QFile::exists(installation.filePath(QStringLiteral("png/help_128.png"))));
        {
            cWindowFixture fixture;
            QCOMPARE(fixture.iHost->message()->picture()->pixmap(Qt::ReturnByValue).size(), QSize(128, 128));
            QCOMPARE(fixture.iHost->question()->picture()->pixmap(Qt::ReturnByValue).size(), QSize(128, 128));
        }
        // Without the files the pictures stay empty and nothing else changes.
        QTemporaryDir empty;
        // An empty directory: a host built now finds no picture files.
        cAppDirectory::SetPath(empty.path());
        cWindowFixture bare;
        QVERIFY(bare.iHost->message()->picture()->pixmap(Qt::ReturnByValue).isNull());
        cAppDirectory::SetPath(QString());
    }

    // Keypad -------------------------------------------------------------------------
    void keypadEntryRules_data()
    {
        // Each row is the keys pressed after clearing and the entry expected: "1.5.2" drops the
        // later point to give "1.52", and "05" replaces the lone zero to give "5".
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("entry");
        QTest::newRow("second point ignored") << "1.." << "1.";
        QTest::newRow("point later ignored") << "1.5.2" << "1.52";
        QTest::newRow("digit after a lone zero") << "05" << "5";
        QTest::newRow("zeros after a point") << "0.05" << "0.05";
        QTest::newRow("leading point") << ".5" << ".5";
    }
    void keypadEntryRules()
    {
        QFETCH(QString, keys);
        QFETCH(QString, entry);
        cWindowFixture fixture;
        cParameter parameter(QStringLiteral("Moment"), true, 0.0, GREEN_STYLE, 2);
        fixture.iHost->iParameter_Click(&parameter);
        PopupA* keypad = fixture.iHost->keypad();
        // Clearing first removes the loaded value, so the keys start from an empty entry.
        keypad->cleanButton()->click();
        Press(keypad, keys);
        QCOMPARE(keypad->lineEdit()->text(), entry);
    }

    void keypadLoadsTheParameterSelectedWithItsRange()
    {
        cWindowFixture fixture;
        PopupA* keypad = fixture.iHost->keypad();
        cParameter numeric(QStringLiteral("Low Moment"), true, 12.5, GREEN_STYLE, 2);
        fixture.iHost->iParameter_Click(&numeric);
        QVERIFY(keypad->isVisible());
        QCOMPARE(keypad->parameter(), &numeric);
        // On load the range is shown as " [-99999.9..99999.9]"; the out-of-range message prints it
        // with two decimals.
        QCOMPARE(keypad->label()->text(), QStringLiteral("Low Moment [-99999.9..99999.9]"));
        // The loaded value is shown with two decimals, 12.5 as "12.50", and the whole text is
        // selected.
        QCOMPARE(keypad->label()->font().pointSize(), 20);
        QCOMPARE(keypad->lineEdit()->text(), QStringLiteral("12.50"));
        QCOMPARE(keypad->lineEdit()->selectedText(), QStringLiteral("12.50"));
        QVERIFY(!keypad->dotButton()->isHidden());
        // With the point key shown, digit 0 spans two columns; for a text parameter the point is
        // hidden and 0 spans three.
        QCOMPARE(ColumnSpan(keypad->digitButton(0)), 2);
        // The first key replaces the selected value rather than extending it.
        Press(keypad, QStringLiteral("3"));
        QCOMPARE(keypad->lineEdit()->text(), QStringLiteral("3"));
        // Delete drops the last character: "3" becomes empty.
        keypad->delButton()->click();
        QCOMPARE(keypad->lineEdit()->text(), QString());
        keypad->cancelButton()->click();
        QVERIFY(!keypad->isVisible());
        // Cancel closes and leaves the parameter's text as it was.
        QCOMPARE(numeric.text(), QStringLiteral("12.50"));

        cParameter text(QStringLiteral("Period"), true, QStringLiteral("250"), QStringLiteral("red"));
        fixture.iHost->iParameter_Click(&text);
        // The same keypad instance is reloaded for a second parameter; its label and layout follow
        // the new one.
        QCOMPARE(keypad->label()->text(), QStringLiteral("Period [0.00..9999.00]"));
        QVERIFY(keypad->dotButton()->isHidden());
        QCOMPARE(ColumnSpan(keypad->digitButton(0)), 3);
        // Centred over the window.
        const QPoint expected = fixture.iWindow.mapToGlobal(
            QPoint((fixture.iWindow.width() - keypad->width()) / 2, (fixture.iWindow.height() - keypad->height()) / 2));
        QCOMPARE(keypad->pos(), expected);
    }

    // 100000 exceeds the upper bound 99999.9, so OK must keep the keypad open and change nothing.
    void keypadRefusesAValueOutOfRangeAndKeepsTheOld()
    {
        cWindowFixture fixture;
        PopupA* keypad = fixture.iHost->keypad();
        cParameter parameter(QStringLiteral("Moment"), true, 12.5, GREEN_STYLE, 2);
        QSignalSpy changed(&parameter, &cParameter::changed_valueD);
        fixture.iHost->iParameter_Click(&parameter);
        keypad->cleanButton()->click();
        Press(keypad, QStringLiteral("100000"));
        keypad->okButton()->click();

        QVERIFY(keypad->isVisible());
        QVERIFY(keypad->label()->text().startsWith(QStringLiteral("out of")));
        QVERIFY(keypad->label()->text().contains(QStringLiteral("[-99999.90..99999.90]")));
        QCOMPARE(parameter.text(), QStringLiteral("12.50"));
        QCOMPARE(changed.count(), 0);
        // A refused entry leaves no pending user edit behind.
        QVERIFY(!parameter.isUserEditPending());

        // A lone point is no number: refused the same way, never taken as zero.
        keypad->cleanButton()->click();
        Press(keypad, QStringLiteral("."));
        keypad->okButton()->click();
        QVERIFY(keypad->isVisible());
        QCOMPARE(parameter.text(), QStringLiteral("12.50"));
        QCOMPARE(changed.count(), 0);
    }

    void keypadOkDeliversAUserEditOnce()
    {
        cWindowFixture fixture;
        PopupA* keypad = fixture.iHost->keypad();
        cParameter parameter(QStringLiteral("Moment"), true, 12.5, GREEN_STYLE, 2);
        QSignalSpy changed(&parameter, &cParameter::changed_valueD);
        // setValue is a programmatic change and emits no changed_valueD; only an OK from the
        // keypad does.
        parameter.setValue(20);   // a reply from the key
        QCOMPARE(changed.count(), 0);

        fixture.iHost->iParameter_Click(&parameter);
        // The loaded text "20.00" is selected, so "20" replaces it; OK then stores "20.00" and
        // emits once, although the value is the same.
        Press(keypad, QStringLiteral("20"));
        keypad->okButton()->click();
        QVERIFY(!keypad->isVisible());
        QCOMPARE(parameter.text(), QStringLiteral("20.00"));
        QCOMPARE(changed.count(), 1);
        parameter.setValue(21);
        QCOMPARE(changed.count(), 1);

        // An empty entry closes without change.
        fixture.iHost->iParameter_Click(&parameter);
        keypad->cleanButton()->click();
        keypad->okButton()->click();
        QVERIFY(!keypad->isVisible());
        // OK on an empty entry closes without a signal, and the text still reflects the
        // programmatic setValue(21).
        QCOMPARE(parameter.text(), QStringLiteral("21.00"));
        QCOMPARE(changed.count(), 1);

        // A text parameter keeps the entry as typed, "1000" with no decimals, and reports it
        // through changed_valueS instead.
        cParameter text(QStringLiteral("Period"), true, QStringLiteral("250"), QStringLiteral("red"));
        QSignalSpy textChanged(&text, &cParameter::changed_valueS);
        fixture.iHost->iParameter_Click(&text);
        Press(keypad, QStringLiteral("1000"));
        keypad->okButton()->click();
        QCOMPARE(text.text(), QStringLiteral("1000"));
        QCOMPARE(textChanged.count(), 1);
    }

    void keypadHelpers()
    {
        // Removing from an empty string yields empty. RangeText prints bounds without trailing
        // zeros, " [0.5..5]", while OutOfRangeText always gives two decimals, " [0.50..5.00]";
        // both start with a space.
        QCOMPARE(cKeypadEntry::RemoveLast(QString()), QString());
        QCOMPARE(cKeypadEntry::RangeText(1, 2000, true), QStringLiteral(" [1..2000]"));
        QCOMPARE(cKeypadEntry::RangeText(0.5, 5, true), QStringLiteral(" [0.5..5]"));
        QCOMPARE(cKeypadEntry::OutOfRangeText(0.5, 5), QStringLiteral(" [0.50..5.00]"));
    }

    // Message ------------------------------------------------------------------------
    void messageCountsDownAndClosesAfterTheTickThatFindsZero()
    {
        cWindowFixture fixture;
        PopupMsg* message = fixture.iHost->message();
        auto carrier = Carrier(QStringLiteral("Record saved"));
        QSignalSpy timeout(message, &PopupMsg::timeout);
        // Watched so the test can show that an ordinary message never asks to close the
        // application.
        QSignalSpy quit(fixture.iHost, &cPopupHost::close_application);
        fixture.iHost->PopupMessageWindow(carrier.get());

        QVERIFY(message->isVisible());
        QCOMPARE(message->messageLabel()->text(), QStringLiteral("Record saved"));
        QCOMPARE(message->titleLabel()->text(), QStringLiteral("Information!"));
        QCOMPARE(message->closeButton()->text(), QStringLiteral("CLOSE (60)"));
        QVERIFY(message->closeButton()->isEnabled());
        auto* timer = message->findChild<QTimer*>();
        QVERIFY(timer && timer->isActive());
        QVERIFY(timer->isSingleShot());
        QCOMPARE(timer->interval(), 1000);

        // Ticks are called directly: each takes one from the count and restarts the single-shot
        // one-second timer.
        message->slot_iTimerTick();
        QCOMPARE(message->closeButton()->text(), QStringLiteral("CLOSE (59)"));
        QVERIFY(timer->isActive());   // restarted for the next second
        // Sixty ticks in all bring the count from 60 to 0 while the message stays up; only the
        // next tick, finding 0, emits timeout and hides it.
        for (int tick = 0; tick < 59; ++tick)
            message->slot_iTimerTick();
        QCOMPARE(message->closeButton()->text(), QStringLiteral("CLOSE (0)"));
        QVERIFY(message->isVisible());
        QCOMPARE(timeout.count(), 0);

        message->slot_iTimerTick();   // the 61st tick finds 0
        QCOMPARE(timeout.count(), 1);
        QVERIFY(!message->isVisible());
        QVERIFY(!timer->isActive());
        message->slot_iTimerTick();   // a stray tick after closing does nothing
        QCOMPARE(timeout.count(), 1);
        QCOMPARE(quit.count(), 0);    // an ordinary message never ends the application
    }

    void messageButtonStopsTheCountDown()
    {
        cWindowFixture fixture;
        PopupMsg* message = fixture.iHost->message();
        QSignalSpy pressed(message, &PopupMsg::button);
        QSignalSpy timeout(message, &PopupMsg::timeout);
        // ShowMessage takes a plain string, with no carrier parameter.
        fixture.iHost->ShowMessage(QStringLiteral("Warning! File 'settings.ini' can't create!"));
        QCOMPARE(message->messageLabel()->text(), QStringLiteral("Warning! File 'settings.ini' can't create!"));
        message->slot_iTimerTick();
        // Pressing emits button, hides the message and stops the count, so the 70 ticks after it
        // never reach a timeout.
        message->closeButton()->click();
        QCOMPARE(pressed.count(), 1);
        QVERIFY(!message->isVisible());
        QVERIFY(!message->isCounting());
        for (int tick = 0; tick < 70; ++tick)
            message->slot_iTimerTick();
        QCOMPARE(timeout.count(), 0);
    }

    void formatMessageWaitsWithoutCountDown()
    {
        cWindowFixture fixture;
        PopupMsg* message = fixture.iHost->message();
        auto carrier = Carrier(QStringLiteral("Erasing the key's memory"));
        // The format variant disables the button and shows "Waiting" instead of a count; 300 ticks
        // leave it up, and only CloseMessage hides it.
        fixture.iHost->PopupMessageWindowFormat(carrier.get());
        QCOMPARE(message->closeButton()->text(), QStringLiteral("Waiting"));
        QVERIFY(!message->closeButton()->isEnabled());
        QVERIFY(!message->isCounting());
        for (int tick = 0; tick < 300; ++tick)
            message->slot_iTimerTick();
        QVERIFY(message->isVisible());
        fixture.iHost->CloseMessage();
        QVERIFY(!message->isVisible());
    }

    void notUsbMessageEndsTheApplication_data()
    {
        QTest::addColumn<bool>("press");
        QTest::newRow("count-down runs out") << false;
        QTest::newRow("button pressed") << true;
    }
    void notUsbMessageEndsTheApplication()
    {
        QFETCH(bool, press);
        cWindowFixture fixture;
        PopupMsg* message = fixture.iHost->message();
        QSignalSpy quit(fixture.iHost, &cPopupHost::close_application);
        auto carrier = Carrier(QStringLiteral("Memory erased. Reconnect the key."));
        // This variant counts down from 10, spelled "Close" in mixed case; either way of closing
        // it emits close_application exactly once.
        fixture.iHost->PopupMessageWindowNotUSB(carrier.get());
        QCOMPARE(message->closeButton()->text(), QStringLiteral("Close (10)"));
        QVERIFY(message->closeButton()->isEnabled());

        // Nobody else can take this message away or replace it.
        fixture.iHost->CloseMessage();
        fixture.iHost->ShowMessage(QStringLiteral("Status poll failed"));
        QVERIFY(message->isVisible());
        QCOMPARE(message->messageLabel()->text(), QStringLiteral("Memory erased. Reconnect the key."));

        if (press) {
            message->closeButton()->click();
        } else {
            for (int tick = 0; tick < 10; ++tick)
                message->slot_iTimerTick();
            QCOMPARE(message->closeButton()->text(), QStringLiteral("Close (0)"));
            QCOMPARE(quit.count(), 0);
            // The eleventh tick finds 0 and ends the application.
            message->slot_iTimerTick();
        }
        QCOMPARE(quit.count(), 1);
        QVERIFY(!message->isVisible());
        // A tick after closing emits nothing more.
        message->slot_iTimerTick();
        QCOMPARE(quit.count(), 1);
    }

    // Question -----------------------------------------------------------------------
    void questionRunsTheChosenActionWithItsContext_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("confirm") << true;
        QTest::newRow("refuse") << false;
    }
    void questionRunsTheChosenActionWithItsContext()
    {
        QFETCH(bool, yes);
        cWindowFixture fixture;
        PopupQ* question = fixture.iHost->question();
        cActionLog log;
        auto carrier = Carrier(QStringLiteral("Use the address 192.168.4.2?"));
        // The label gets "Attention!\n" before the carrier text, and the window is centred on the
        // screen's available area, not on the main window as the keypad is.
        fixture.iHost->PopupQuestionWindow(carrier.get(), &AnswerYes, &AnswerNo, &log);
        QVERIFY(question->isVisible());
        QCOMPARE(question->label()->text(), QStringLiteral("Attention!\nUse the address 192.168.4.2?"));
        const QRect area = fixture.iWindow.screen()->availableGeometry();
        QCOMPARE(question->pos(), QPoint(area.x() + (area.width() - question->width()) / 2,
                                         area.y() + (area.height() - question->height()) / 2));

        (yes ? question->yesButton() : question->noButton())->click();
        QCOMPARE(log.iCalls, 1);
        QCOMPARE(log.iAnswer, yes ? QStringLiteral("yes") : QStringLiteral("no"));
        // The callback receives the main window, not the question popup.
        QCOMPARE(log.iWindow, &fixture.iWindow);
        QVERIFY(!question->isVisible());
    }

    void questionWithoutActionsOnlyCloses()
    {
        cWindowFixture fixture;
        PopupQ* question = fixture.iHost->question();
        cActionLog log;
        auto carrier = Carrier(QStringLiteral("Delete?"));
        // With no action for "no", that press only closes the window. After an answer, even a
        // press of the button that has an action runs nothing.
        fixture.iHost->PopupQuestionWindow(carrier.get(), &AnswerYes, nullptr, &log);
        question->noButton()->click();
        QVERIFY(!question->isVisible());
        QCOMPARE(log.iCalls, 0);
        // The answer was taken: a stray press later runs nothing.
        question->yesButton()->click();
        QCOMPARE(log.iCalls, 0);
    }

    // Wait and warning ---------------------------------------------------------------
    void waitWindowShowsAndCloses()
    {
        cWindowFixture fixture;
        fixture.iHost->PopupWaitWindow();
        QVERIFY(fixture.iHost->wait()->isVisible());
        // The wait window has no button, so only CloseWait can hide it.
        QVERIFY(!fixture.iHost->wait()->findChild<QPushButton*>());
        fixture.iHost->CloseWait();
        QVERIFY(!fixture.iHost->wait()->isVisible());
    }

    void warningBoxIsStyledModelessAndDeletedWhenClosed()
    {
        // A static call: the box has no parent and is not modal, so it neither blocks the test nor
        // belongs to any window.
        QPointer<QMessageBox> box =
            cPopupHost::ShowWarningBox(QStringLiteral("Firmware"), QStringLiteral("Update the key's firmware."));
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QVERIFY(!box->parent());
        QVERIFY(!box->isModal());
        QCOMPARE(box->windowTitle(), QStringLiteral("Firmware"));
        // The title is repeated as an h3 heading in the main text, and the message itself goes in
        // the informative text.
        QCOMPARE(box->text(), QStringLiteral("<h3>Firmware</h3>"));
        QCOMPARE(box->informativeText(), QStringLiteral("Update the key's firmware."));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QVERIFY(box->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(box->buttons().size(), 1);
        QPushButton* ok = qobject_cast<QPushButton*>(box->buttons().first());
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QCOMPARE(box->buttonRole(ok), QMessageBox::AcceptRole);
        QCOMPARE(box->defaultButton(), ok);
        QVERIFY(box->styleSheet().startsWith(QStringLiteral("QDialog {font-size: 20pt;")));
        // A non-empty mask means the box has been given a shape.
        QVERIFY(!box->mask().isEmpty());

        ok->click();
        // QTRY_VERIFY keeps processing events until the QPointer reads null, so this passes
        // whether the box is destroyed at once or later from the event loop.
        QTRY_VERIFY(!box);
    }
};

// Creates the application object that widgets need and runs the slots in declaration order.
QTEST_MAIN(tst_popups)
#include "tst_popups.moc"
