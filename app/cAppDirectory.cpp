#include "app/cAppDirectory.h"

#include <QCoreApplication>

namespace {
QString& OverridePath()
{
    static QString path;
    return path;
}
const char* const SETTINGS_FOLDER = "/settings/";
} // namespace

QString cAppDirectory::Path()
{
    if (!OverridePath().isEmpty())
        return OverridePath();
    return QCoreApplication::applicationDirPath();
}

void cAppDirectory::SetPath(const QString& aPath)
{
    OverridePath() = aPath;
}

QString cAppDirectory::SettingsFile(const QString& aFileName)
{
    return Path() + SETTINGS_FOLDER + aFileName;
}

QString cAppDirectory::File(const QString& aRelativePath)
{
    return Path() + '/' + aRelativePath;
}
