#pragma once

#include <QString>

// The PC mirror of the key's directories: <application directory>/download/<key path>.
// Every name that reaches the disk from the key or from a page (a file packet's name, a
// listed file, a notification's directory and file, a directory typed by the user) is
// checked here first, so that a hostile or broken name can never create, write or
// delete anything outside download/.
class cMirrorPath
{
public:
    static constexpr const char* FOLDER = "download";
    static constexpr char SEPARATOR = '/';

    // <application directory>/download
    static QString Root();

    // One name inside a directory: not empty, not "." or "..", without '/', '\\', ':'
    // (drive letters, alternate streams) or control characters; and none that Windows
    // would change (a trailing dot or blank is dropped, so ".. " would mean "..") or take
    // for a device (CON, NUL, COM1...).
    static bool IsSafeName(const QString& aName);
    // A key directory as pages and notifications name it ("dbsett", "a/b"): one or more
    // safe names joined by '/', no leading or trailing '/'.
    static bool IsSafeDirectory(const QString& aDirectory);
    // A key path as the file packets carry it ("/dbsett", "/dbsett/0001A0A"): '/' followed
    // by a safe directory.
    static bool IsSafeKeyPath(const QString& aKeyPath);

    // Root() + "/" + directory, or empty for an unsafe directory.
    static QString Folder(const QString& aDirectory);
    // Root() + key path, or empty for an unsafe key path.
    static QString File(const QString& aKeyPath);
    // Where a file read from the key is written until its last part has arrived: beside
    // its mirror file, "." + name + PART_SUFFIX (hidden, so that the readers of the folder
    // pass it by; a fetch of the whole directory removes it with the rest). Empty for an
    // unsafe key path.
    static QString PartFile(const QString& aKeyPath);
    static constexpr const char* PART_SUFFIX = ".part";

    // Deletes the files (not the subfolders) of a directory's mirror folder. A missing
    // folder deletes nothing. False for an unsafe directory.
    static bool RemoveFiles(const QString& aDirectory);
    // Deletes one file of a directory's mirror folder. False for an unsafe name or when
    // the file could not be removed (a missing file is not an error).
    static bool RemoveFile(const QString& aDirectory, const QString& aName);
};
