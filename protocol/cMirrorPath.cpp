/*
 * Maps key directories and key paths onto files under the download folder and deletes mirror
 * files, checking each name before it becomes part of a path. Folder, File and PartFile return an
 * empty string for a name that fails the checks. RemoveFiles and RemoveFile stop with false on
 * that empty result, so neither acts on a path built from an unchecked name.
 */
#include "protocol/cMirrorPath.h"

#include "app/cAppDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

bool IsDeviceName(const QString& aName)
{
    // The optional "\..*" group also rejects a device name with an extension, such as "nul.txt",
    // and the match ignores case, so "Com1" fails as well.
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(aName).hasMatch();
}

} // namespace

QString cMirrorPath::Root()
{
    return cAppDirectory::File(QLatin1String(FOLDER));
}

bool cMirrorPath::IsSafeName(const QString& aName)
{
    if (aName.isEmpty() || aName == QLatin1String(".") || aName == QLatin1String("..")
        || aName.endsWith(QLatin1Char('.')) || aName.endsWith(QLatin1Char(' ')) || IsDeviceName(aName))
        return false;
    for (const QChar c : aName) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

bool cMirrorPath::IsSafeDirectory(const QString& aDirectory)
{
    if (aDirectory.isEmpty())
        return false;
    // Empty parts are kept, so "a//b", "/a" and "a/" each produce an empty name that IsSafeName
    // rejects.
    const QStringList names = aDirectory.split(QLatin1Char(SEPARATOR));   // keeps empty parts
    for (const QString& name : names) {
        if (!IsSafeName(name))
            return false;
    }
    return true;
}

bool cMirrorPath::IsSafeKeyPath(const QString& aKeyPath)
{
    // mid(1) drops the leading '/': "/dbsett/0001A0A" is checked as "dbsett/0001A0A", while "//x"
    // leaves "/x", whose empty first part fails.
    return aKeyPath.startsWith(QLatin1Char(SEPARATOR)) && IsSafeDirectory(aKeyPath.mid(1));
}

QString cMirrorPath::Folder(const QString& aDirectory)
{
    if (!IsSafeDirectory(aDirectory))
        return QString();
    return Root() + QLatin1Char(SEPARATOR) + aDirectory;
}

QString cMirrorPath::File(const QString& aKeyPath)
{
    if (!IsSafeKeyPath(aKeyPath))
        return QString();
    return Root() + aKeyPath;
}

QString cMirrorPath::PartFile(const QString& aKeyPath)
{
    const QString file = File(aKeyPath);
    if (file.isEmpty())
        return QString();
    // The key path starts with '/', so a separator is always found. For "/dbsett/0001A0A" the
    // result is Root() + "/dbsett/.0001A0A.part".
    const int slash = file.lastIndexOf(QLatin1Char(SEPARATOR));
    return file.left(slash + 1) + QLatin1Char('.') + file.mid(slash + 1) + QLatin1String(PART_SUFFIX);
}

bool cMirrorPath::RemoveFiles(const QString& aDirectory)
{
    const QString folder = Folder(aDirectory);
    if (folder.isEmpty())
        return false;
    QDir dir(folder);
    if (!dir.exists())
        return true;
    bool removed = true;
    // Hidden is included so the dot-prefixed part files are removed too; only files are listed, so
    // subfolders stay.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& file : files)
        removed = dir.remove(file) && removed;
    return removed;
}

bool cMirrorPath::RemoveFile(const QString& aDirectory, const QString& aName)
{
    const QString folder = Folder(aDirectory);
    if (folder.isEmpty() || !IsSafeName(aName))
        return false;
    const QString path = folder + QLatin1Char(SEPARATOR) + aName;
    // A dangling symlink fails exists() but is still an entry, so it goes on to be removed rather
    // than treated as missing.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    // An entry of that name that is a directory is refused, not removed.
    if (QFileInfo(path).isDir())
        return false;
    return QFile::remove(path);
}
