#pragma once
// The file and folder dialogs of the pages, in one place so that a test can answer them.
// Every dialog is Qt's own (not the platform's native one) and modal to its parent.

#include <QString>
#include <QStringList>

class QWidget;

class cFileChooser
{
public:
    virtual ~cFileChooser() = default;

    // A folder, starting in the process's current directory; empty when cancelled.
    virtual QString Directory(QWidget* aParent, const QString& aTitle);
    // One existing file; empty when cancelled.
    virtual QString OpenFile(QWidget* aParent, const QString& aTitle, const QString& aStartFolder,
                             const QString& aFilter);
    // Several existing files; empty when cancelled.
    virtual QStringList OpenFiles(QWidget* aParent, const QString& aTitle, const QString& aStartFolder,
                                  const QString& aFilter);
};
