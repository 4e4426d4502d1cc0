#pragma once

#include "records/MeasureEntry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The key's small file system, kept in a folder of the PC (the root). Key paths are
// "/" + directory + "/" + file, or "/" + directory for a directory; every key path is
// checked before it touches the disk, so that nothing outside the root is ever read,
// written or deleted: no empty component, no "." or "..", no backslash or control
// character, and no symbolic link that leads out of the root.
class cKeyFileSystem
{
public:
    static constexpr const char* RECORD_DIRECTORY = "dbsett";
    static constexpr const char* TEMPLATE_DIRECTORY = "templates";
    static constexpr const char* LOG_DIRECTORY = "log";
    static constexpr const char* LOG_FILE = "log.txt";
    // A file the PC writes is collected in memory before it replaces the key's; nothing
    // the key keeps comes near this.
    static constexpr int MAX_FILE_SIZE = 4 * 1024 * 1024;

    // aRoot must be an existing folder.
    explicit cKeyFileSystem(const QString& aRoot);

    QString Root() const { return iRoot; }

    // The local path of a key path, or empty when the key path is not acceptable or
    // would lead out of the root. "/" is the root itself.
    QString LocalPath(const QString& aKeyPath) const;
    static QString KeyPath(const QString& aDirectory, const QString& aFile);
    // "/dbsett/0001A0B" -> ("dbsett", "0001A0B"); a deeper path keeps its inner slashes
    // in the directory part.
    static void SplitKeyPath(const QString& aKeyPath, QString* aDirectory, QString* aFile);

    // Up to aMax bytes of a file from aSeek on; aMore tells whether bytes follow them.
    // False when the file cannot be read or aSeek lies beyond its end.
    bool ReadBlock(const QString& aKeyPath, quint32 aSeek, int aMax, QByteArray* aData, bool* aMore) const;
    // A directory's listing text: each name ended by LF (file) or CR (directory), in
    // name order; hidden names and names that would break the listing are left out.
    // False when it is not a directory.
    bool Listing(const QString& aKeyPath, QByteArray* aText) const;
    // The plain files of a directory in name order (empty when there is none).
    QStringList Files(const QString& aDirectory) const;

    // Replaces (or creates) a file whose directory exists; aCreated tells which.
    bool WriteFile(const QString& aKeyPath, const QByteArray& aBytes, bool* aCreated = nullptr) const;
    bool RemoveFile(const QString& aKeyPath) const;
    bool Exists(const QString& aKeyPath) const;

    // Appends one measured entry to record aName of the record directory: entry and
    // header check bytes and the measured count are brought up to date. aCount gets the
    // new measured count. False when the record cannot be read or written, or is full.
    bool AppendMeasure(const QString& aName, const MeasureEntry& aEntry, int* aCount) const;

private:
    QString iRoot;             // absolute, without a trailing slash
    QString iCanonicalRoot;    // with symbolic links resolved
};
