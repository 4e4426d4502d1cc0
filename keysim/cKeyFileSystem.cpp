/*
 * Maps key paths onto a folder of the PC and carries out the reads, listings, writes and removals
 * that the key's file transfer needs. LocalPath is the gate: every member that touches the disk
 * first turns its key path into a local path there and gives up when the result is empty. The
 * constructor fixes both an absolute and a canonical root; an empty canonical root, as for a
 * folder that does not exist, makes every lookup fail. AppendMeasure reads a whole record through
 * cRecordFile, adds one entry and writes the record back.
 */
#include "keysim/cKeyFileSystem.h"

#include "records/cRecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Refuses a component that would move the path (empty, "." or "..") or that holds a backslash, a
// control character below 0x20 or DEL; a slash cannot occur because LocalPath has already split on
// it.
bool AcceptableComponent(const QString& aPart)
{
    if (aPart.isEmpty() || aPart == QLatin1String(".") || aPart == QLatin1String(".."))
        return false;
    for (const QChar c : aPart) {
        if (c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

// The longest name a listing carries; a part of a listing always holds one whole name.
constexpr int LISTED_NAME_LIMIT = 255;

// A name the listing can carry: the PC splits the text at LF, CR and zero.
bool ListableName(const QByteArray& aName)
{
    // Names are counted in UTF-8 bytes, the form the listing carries them in.
    return !aName.isEmpty() && aName.size() <= LISTED_NAME_LIMIT && !aName.contains('\n') && !aName.contains('\r')
           && !aName.contains('\0');
}

} // namespace

cKeyFileSystem::cKeyFileSystem(const QString& aRoot)
    : iRoot(QDir(aRoot).absolutePath())
    , iCanonicalRoot(QFileInfo(aRoot).canonicalFilePath())
{
}

QString cKeyFileSystem::LocalPath(const QString& aKeyPath) const
{
    // Only absolute key paths are taken.
    if (!aKeyPath.startsWith(QLatin1Char('/')) || iCanonicalRoot.isEmpty())
        return QString();
    if (aKeyPath == QLatin1String("/"))
        return iRoot;
    // "/dbsett/x" splits into dbsett and x; a trailing or doubled slash yields an empty part,
    // which is refused below.
    const QStringList parts = aKeyPath.mid(1).split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (!AcceptableComponent(part))
            return QString();
    }
    const QString path = iRoot + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    // Where the path really leads is decided by the deepest part that exists: a symbolic
    // link on the way must not take it out of the root.
    QString existing = path;
    // canonicalFilePath is empty for a path that does not exist, so the loop climbs to the deepest
    // existing part, stopping at the root; a file about to be created is judged by its directory.
    while (!QFileInfo::exists(existing) && existing.size() > iRoot.size())
        existing = QFileInfo(existing).path();
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    // The prefix test includes the slash, so a sibling folder whose name merely starts with the
    // root's name does not pass.
    if (canonical != iCanonicalRoot && !canonical.startsWith(iCanonicalRoot + QLatin1Char('/')))
        return QString();
    return path;
}

QString cKeyFileSystem::KeyPath(const QString& aDirectory, const QString& aFile)
{
    return QLatin1Char('/') + aDirectory + QLatin1Char('/') + aFile;
}

void cKeyFileSystem::SplitKeyPath(const QString& aKeyPath, QString* aDirectory, QString* aFile)
{
    // For "/dbsett/0001A0B" the last slash is at 7, giving mid(1, 6) for the directory and mid(8)
    // for the file.
    const int slash = aKeyPath.lastIndexOf(QLatin1Char('/'));
    *aDirectory = aKeyPath.mid(1, slash - 1);
    *aFile = aKeyPath.mid(slash + 1);
}

bool cKeyFileSystem::ReadBlock(const QString& aKeyPath, quint32 aSeek, int aMax, QByteArray* aData, bool* aMore) const
{
    const QString path = LocalPath(aKeyPath);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    // A seek exactly at the end is accepted and gives an empty block with aMore false.
    if (qint64(aSeek) > size || !file.seek(aSeek))
        return false;
    *aData = file.read(aMax);
    // A read that returns fewer bytes than the file still holds, up to aMax, counts as a failure,
    // not as a short block.
    if (aData->size() < qMin<qint64>(aMax, size - aSeek))
        return false;
    *aMore = qint64(aSeek) + aData->size() < size;
    return true;
}

bool cKeyFileSystem::Listing(const QString& aKeyPath, QByteArray* aText) const
{
    const QString path = LocalPath(aKeyPath);
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return false;
    // Sorted by name with directories after files; QDir::Hidden is not given, so hidden entries
    // are left out.
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsLast);
    aText->clear();
    for (const QFileInfo& entry : entries) {
        const QByteArray name = entry.fileName().toUtf8();
        if (!ListableName(name))
            continue;
        aText->append(name);
        // The terminator alone tells the PC whether the entry is a directory.
        aText->append(entry.isDir() ? '\r' : '\n');
    }
    return true;
}

QStringList cKeyFileSystem::Files(const QString& aDirectory) const
{
    const QString path = LocalPath(QLatin1Char('/') + aDirectory);
    if (path.isEmpty())
        return QStringList();
    return QDir(path).entryList(QDir::Files, QDir::Name);
}

bool cKeyFileSystem::WriteFile(const QString& aKeyPath, const QByteArray& aBytes, bool* aCreated) const
{
    const QString path = LocalPath(aKeyPath);
    // At least two slashes means a file inside a directory, so the root and a bare "/name" are
    // refused. The parent must already be a directory, because WriteFile never creates one.
    if (path.isEmpty() || aKeyPath.count(QLatin1Char('/')) < 2 || !QFileInfo(QFileInfo(path).path()).isDir())
        return false;
    const QFileInfo target(path);
    // A directory or other non-file at the path is refused rather than replaced.
    if (target.exists() && !target.isFile())
        return false;
    // Decided before writing, since the file exists afterwards either way.
    const bool created = !target.exists();
    // The file is replaced whole or not at all.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(aBytes) != aBytes.size()) {
        // cancelWriting makes QSaveFile discard its temporary file, leaving the old file as it
        // was.
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    if (aCreated)
        *aCreated = created;
    return true;
}

bool cKeyFileSystem::RemoveFile(const QString& aKeyPath) const
{
    const QString path = LocalPath(aKeyPath);
    return !path.isEmpty() && QFileInfo(path).isFile() && QFile::remove(path);
}

bool cKeyFileSystem::Exists(const QString& aKeyPath) const
{
    const QString path = LocalPath(aKeyPath);
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool cKeyFileSystem::AppendMeasure(const QString& aName, const MeasureEntry& aEntry, int* aCount) const
{
    const QString keyPath = KeyPath(QLatin1String(RECORD_DIRECTORY), aName);
    const QString path = LocalPath(keyPath);
    cRecordFile record;
    if (path.isEmpty() || !QFileInfo(path).isFile() || !cRecordFile::Read(path, record))
        return false;
    // A full record is refused before anything is written.
    if (record.iEntries.size() >= cRecordFile::MAX_ENTRIES)
        return false;
    record.iEntries.append(aEntry);
    record.iHeader.iMeasuredCount = quint16(record.iEntries.size());
    // The whole record is rewritten, header included, with the new count.
    if (!record.Write(path))
        return false;
    *aCount = record.iEntries.size();
    return true;
}
