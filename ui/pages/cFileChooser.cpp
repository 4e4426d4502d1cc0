/*
 * Opens Qt's own folder and file dialogs, never the native ones, through QFileDialog's static
 * functions; the methods are virtual so a replacement object can answer them. Each returns an
 * empty string or list when the user cancels.
 */
#include "ui/pages/cFileChooser.h"

#include <QDir>
#include <QFileDialog>

QString cFileChooser::Directory(QWidget* aParent, const QString& aTitle)
{
    // Starts in the process's current directory, not in a folder the caller gives.
    return QFileDialog::getExistingDirectory(aParent, aTitle, QDir::currentPath(),
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

QString cFileChooser::OpenFile(QWidget* aParent, const QString& aTitle, const QString& aStartFolder,
                               const QString& aFilter)
{
    return QFileDialog::getOpenFileName(aParent, aTitle, aStartFolder, aFilter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QStringList cFileChooser::OpenFiles(QWidget* aParent, const QString& aTitle, const QString& aStartFolder,
                                    const QString& aFilter)
{
    return QFileDialog::getOpenFileNames(aParent, aTitle, aStartFolder, aFilter, nullptr,
                                         QFileDialog::DontUseNativeDialog);
}
