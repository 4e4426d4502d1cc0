#pragma once
// A message that needs no answer: a box titled with the title, the text in large
// letters on grey, shown without blocking and closed by itself after a while (the
// "report saved" notice of the reports).

#include <QString>

class QMessageBox;
class QWidget;

class cTimedMessage
{
public:
    // The box is deleted when it closes; the returned pointer is for tests or a caller
    // that wants to close it early.
    static QMessageBox* Show(const QString& aTitle, const QString& aText, int aMilliseconds,
                             QWidget* aParent = nullptr);
    static QString StyleSheet();
};
