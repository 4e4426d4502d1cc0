/*
 * Decides where the application reads its shipped files and where it writes, and builds every path
 * from those two folders. Both folders are kept in one function-local static, where empty means
 * the executable's folder. SetPath sets both to one folder. UseInstallation sets both to the
 * installation and then, for a shared or unwritable installation, moves only the written folder to
 * the user's data folder, after seeding it there. The path builders read the chosen folders on
 * each call, so they follow whichever setter ran last.
 */
#include "app/cAppDirectory.h"

#include "app/cConfigFiles.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
struct Directories
{
    QString iInstallation;   // empty: the executable's folder
    QString iApplication;    // empty: the executable's folder
};

// Created on first use and shared by every caller in the process.
Directories& Chosen()
{
    static Directories directories;
    return directories;
}

// Files of the settings folder that always come from the installation: what the
// application only reads and the administrator decides (the access codes, the firmware
// server, the feature gates). A copy in the user's folder would let every user change them.
bool IsInstallationOnly(const QString& aRelativePath)
{
    // Seed passes paths relative to the installation with '/' separators, such as
    // "settings/settings.json". Only these two names in the settings folder match, so a template
    // or any other settings file is still copied.
    const QString settings = QLatin1String(cAppDirectory::SETTINGS_FOLDER) + QLatin1Char('/');
    return aRelativePath == settings + QLatin1String(cConfigFiles::SETTINGS_JSON)
        || aRelativePath == settings + QLatin1String(cConfigFiles::VERSIONS_JSON);
}
} // namespace

QString cAppDirectory::Path()
{
    if (!Chosen().iApplication.isEmpty())
        return Chosen().iApplication;
    return QCoreApplication::applicationDirPath();
}

QString cAppDirectory::InstallationPath()
{
    if (!Chosen().iInstallation.isEmpty())
        return Chosen().iInstallation;
    return QCoreApplication::applicationDirPath();
}

void cAppDirectory::SetPath(const QString& aPath)
{
    Chosen().iInstallation = aPath;
    Chosen().iApplication = aPath;
}

bool cAppDirectory::NeedsDataFolder(const QString& aInstallation)
{
    // The marker takes precedence, even over a folder this user may write to.
    if (QFileInfo::exists(aInstallation + QLatin1Char('/') + QLatin1String(SHARED_MARKER)))
        return true;
    const QFileInfo folder(aInstallation);
    // A path that does not exist is not a directory, so it also leads to the data folder.
    return !folder.isDir() || !folder.isWritable();
}

QString cAppDirectory::DataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString cAppDirectory::UseInstallation(const QString& aInstallation)
{
    // Both folders are set before any check, so every early return leaves the application
    // directory on the installation.
    Chosen().iInstallation = aInstallation;
    Chosen().iApplication = aInstallation;
    if (!NeedsDataFolder(aInstallation))
        return aInstallation;

    const QString data = DataFolder();
    // cleanPath makes "a/b/" and "a/b" compare equal. When the data folder is the installation
    // itself, seeding would copy files onto themselves, so the installation is kept.
    if (data.isEmpty() || QDir::cleanPath(data) == QDir::cleanPath(aInstallation)) {
        qDebug() << "Data folder unknown, files are written to the installation:" << aInstallation;
        return aInstallation;
    }
    if (!Seed(aInstallation, data)) {
        qDebug() << "Data folder cannot be prepared, files are written to the installation:" << data;
        return aInstallation;
    }
    // Only the written folder moves; InstallationPath still returns the installation.
    Chosen().iApplication = data;
    qDebug() << "Data folder:" << data;
    return data;
}

bool cAppDirectory::Seed(const QString& aInstallation, const QString& aDataFolder)
{
    const QDir data(aDataFolder);
    // The settings folder is where settings.ini is written, even when nothing is copied.
    if (!data.mkpath(QLatin1String(SETTINGS_FOLDER)))
        return false;

    const QDir installation(aInstallation);
    for (const char* folder : SEEDED_FOLDERS) {
        // Files and hidden files of every subfolder are listed, but folder entries are not. A
        // seeded folder the installation lacks yields nothing.
        QDirIterator it(installation.filePath(QLatin1String(folder)), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            // For a source such as "<installation>/templates/a/b.html" this is
            // "templates/a/b.html", the same path under the data folder.
            const QString relative = installation.relativeFilePath(source);
            if (IsInstallationOnly(relative))
                continue;
            const QString target = data.filePath(relative);
            if (QFileInfo::exists(target))
                continue;   // the user's copy, possibly tailored, is kept
            // The target's parent folders, "templates/a" in the example, are created first. A
            // failed copy is only logged, and seeding goes on with the next file.
            if (!data.mkpath(QFileInfo(relative).path()) || !QFile::copy(source, target)) {
                qDebug() << "Data folder: cannot copy" << source << "to" << target;
                continue;
            }
            // The installation's files are read-only; the user's copies are the user's.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    // Returns true even when some files were not copied; only creating the settings folder can
    // make Seed fail.
    return true;
}

QString cAppDirectory::SettingsFile(const QString& aFileName)
{
    // The parts are joined without cleaning, so an empty name gives a path that ends in '/'.
    return Path() + QLatin1Char('/') + QLatin1String(SETTINGS_FOLDER) + QLatin1Char('/') + aFileName;
}

QString cAppDirectory::File(const QString& aRelativePath)
{
    return Path() + QLatin1Char('/') + aRelativePath;
}

QString cAppDirectory::InstallationSettingsFile(const QString& aFileName)
{
    return InstallationPath() + QLatin1Char('/') + QLatin1String(SETTINGS_FOLDER) + QLatin1Char('/') + aFileName;
}

QString cAppDirectory::InstallationFile(const QString& aRelativePath)
{
    return InstallationPath() + QLatin1Char('/') + aRelativePath;
}
