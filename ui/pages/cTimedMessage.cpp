/*
 * Shows a non-blocking message box in the shared grey style, with its text as a heading. A
 * single-shot timer closes it, and since the box deletes itself on close, that also frees it.
 */
#include "ui/pages/cTimedMessage.h"

#include <QMessageBox>
#include <QTimer>

namespace {
// Rules for the box itself (QDialog selector, which QMessageBox inherits) and for its buttons,
// including the pressed colour.
const char* const STYLE =
    "QDialog {font-size: 20pt; text-align: center; background-color: rgb(169, 169, 169); color: rgb(0, 0, 0); "
    "border-color: rgb(245, 245, 245); border-width: 2px; border-style:inset; border-radius: 10px; } "
    "QPushButton {font-size: 18pt; padding: 5px; height: 40px; width: 120px; background-color: rgb(150, 250, 150); "
    "color: rgb(0, 0, 0); border-color: rgb(255, 255, 255); border-width: 1px; border-style:inset; border-radius: 10px; }"
    "             QPushButton:pressed {background-color: rgb(180, 200, 180);}";
} // namespace

QString cTimedMessage::StyleSheet()
{
    return QLatin1String(STYLE);
}

// The timer takes the box as its context object, so if the box is closed and deleted earlier, the
// pending close is dropped with it.
QMessageBox* cTimedMessage::Show(const QString& aTitle, const QString& aText, int aMilliseconds, QWidget* aParent)
{
    auto* box = new QMessageBox(aParent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(aTitle);
    // Wrapping the text in <h3> makes Qt's rich-text detection show it as a heading.
    box->setText(QStringLiteral("<h3>") + aText + QStringLiteral("</h3>"));
    box->setStyleSheet(StyleSheet());
    box->setModal(false);
    box->setWindowModality(Qt::NonModal);
    box->show();
    // Closing (not just hiding) lets the box delete itself: a hidden box would stay for
    // the rest of the run, one per report.
    QTimer::singleShot(aMilliseconds, box, &QMessageBox::close);
    return box;
}
