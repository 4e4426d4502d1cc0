#pragma once

#include <QString>

// The one place every path of the application derives from: the folder of the
// executable in production, a temporary copy of the installation in tests.
class cAppDirectory
{
public:
    static QString Path();
    // Overrides the directory (tests); an empty path restores the executable's folder.
    static void SetPath(const QString& aPath);

    static QString SettingsFile(const QString& aFileName);   // <app>/settings/<name>
    static QString File(const QString& aRelativePath);       // <app>/<relative path>
};
