#pragma once

// The warning boxes the window has open (ShowWarningBox), for tests that drive the window.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMessageBox>

inline QList<QMessageBox*> WarningBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes << box;
    return boxes;
}

inline void CloseWarningBoxes()
{
    for (QMessageBox* box : WarningBoxes())
        box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
