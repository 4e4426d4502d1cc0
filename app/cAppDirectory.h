#pragma once

#include <QString>

// The one place every path of the application derives from. Two kinds of path:
//
//  - the installation: the folder of the executable with the read-only files that ship
//    beside it (the translation, pictures, the DFU tool, settings.json and versions.json);
//  - the application directory: where the application writes (settings.ini, the PC
//    mirror download/, reports, calibration files, the firmware image) and what a user
//    may tailor (the report templates).
//
// Both are the same folder (build/bin, a test's copy of it) unless UseInstallation()
// finds the installation read-only or shared by every user (the Debian package under
// /opt/keydesk); then the application directory is the user's data folder
// (QStandardPaths::AppDataLocation), prepared from the installation.
class cAppDirectory
{
public:
    // A file in the installation that marks it as shared by every user of the machine:
    // each user then keeps their own application directory, even when the installation
    // is writable (for root, or a group-writable folder).
    static constexpr const char* SHARED_MARKER = "keydesk-shared-installation";
    static constexpr const char* SETTINGS_FOLDER = "settings";
    // What the user's data folder takes over from the installation: the files of these
    // folders that it does not hold yet, except the files that are always read from the
    // installation (settings.json and versions.json of the settings folder).
    static constexpr const char* SEEDED_FOLDERS[] = {"settings", "templates"};

    // The application directory (written to).
    static QString Path();
    // The installation (read only).
    static QString InstallationPath();

    // Overrides both directories with one folder, taken as it is (tests, scratch
    // folders); an empty path restores the executable's folder for both.
    static void SetPath(const QString& aPath);

    // Takes aInstallation as the installation and chooses the application directory:
    // the installation itself when this user may write to it and it is not marked
    // shared; otherwise the user's data folder, created when missing and given the
    // installation's files it does not hold yet. When the data folder cannot be
    // prepared, the application directory stays the installation. Returns the chosen
    // application directory.
    static QString UseInstallation(const QString& aInstallation);

    // Whether an application run from aInstallation keeps its files in the user's data
    // folder rather than in the installation.
    static bool NeedsDataFolder(const QString& aInstallation);
    // The user's data folder: QStandardPaths::AppDataLocation.
    static QString DataFolder();

    static QString SettingsFile(const QString& aFileName);   // <app>/settings/<name>
    static QString File(const QString& aRelativePath);       // <app>/<relative path>

    static QString InstallationSettingsFile(const QString& aFileName);  // <installation>/settings/<name>
    static QString InstallationFile(const QString& aRelativePath);      // <installation>/<relative path>

private:
    // Creates aDataFolder with its settings folder (false when it cannot) and copies into
    // it what it lacks of the installation (see SEEDED_FOLDERS); a file that cannot be
    // copied is logged and left out.
    static bool Seed(const QString& aInstallation, const QString& aDataFolder);
};
