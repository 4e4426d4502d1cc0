#pragma once

#include <QObject>
#include <QString>

class cFileExchange;
struct cJsonReply;

// Keeps the PC mirror current when the key reports a change of its files
// (FE_FileSystem_Status with dirname, filename and changetype): fetches the changed
// file or directory again, or deletes what the key deleted. Names from the key are
// checked before anything touches the disk; a notification with an unsafe name is
// logged and dropped.
class cFileSystemNotification : public QObject
{
    Q_OBJECT
public:
    // Change types of the key's file system.
    static constexpr int FILE_DELETED = 2;
    static constexpr int ALL_RECORDS_DELETED = 6;

    enum class Action { None, FetchFile, DeleteFile, FetchDirectory, DeleteAll, LogOnly, FetchFileAndLog };
    static Action ActionOf(int aChangeType);

    // aExchange must outlive this object.
    explicit cFileSystemNotification(cFileExchange* aExchange, QObject* aParent = nullptr);

    void Handle(const QString& aDirname, const QString& aFilename, int aChangeType);
    // The dispatcher's handler of FE_FileSystem_Status.
    void HandleReply(const cJsonReply& aReply);

signals:
    // Files of a mirror folder were deleted: rebuild the record overview from the mirror.
    void mirrorFilesDeleted(const QString& aDirname);

private:
    cFileExchange* iExchange;
};
