/*
 * Turns the key's file-system change notifications into work on the PC mirror. ActionOf maps a
 * change type to an action. Handle checks the names, then either fetches through the exchange,
 * deletes mirror files and emits mirrorFilesDeleted, or only logs. HandleReply feeds it the three
 * fields of the JSON reply.
 */
#include "protocol/cFileSystemNotification.h"

#include "protocol/cFileExchange.h"
#include "protocol/cJsonReply.h"
#include "protocol/cMirrorPath.h"

#include <QDebug>

namespace {

void Log(const QString& aLine)
{
    qDebug().noquote() << aLine;
}

// Only actions that address one file need its name checked. FetchDirectory and DeleteAll use the
// directory alone, so an empty filename does not stop them.
bool NeedsFile(cFileSystemNotification::Action aAction)
{
    using Action = cFileSystemNotification::Action;
    return aAction == Action::FetchFile || aAction == Action::DeleteFile || aAction == Action::FetchFileAndLog;
}

} // namespace

cFileSystemNotification::Action cFileSystemNotification::ActionOf(int aChangeType)
{
    // Change types not listed map to None, and Handle drops those without a log line.
    switch (aChangeType) {
    case 1:
    case 3:
    case 4:
    case 14:
        return Action::FetchFile;
    case FILE_DELETED:
        return Action::DeleteFile;
    case 5:
    case 13:
        return Action::FetchDirectory;
    case ALL_RECORDS_DELETED:
        return Action::DeleteAll;
    case 7:
    case 8:
    case 11:
    case 12:
        return Action::LogOnly;
    case 9:
    case 10:
        return Action::FetchFileAndLog;
    default:
        return Action::None;
    }
}

cFileSystemNotification::cFileSystemNotification(cFileExchange* aExchange, QObject* aParent)
    : QObject(aParent)
    , iExchange(aExchange)
{
    Q_ASSERT(iExchange);
}

void cFileSystemNotification::HandleReply(const cJsonReply& aReply)
{
    // A missing field reads as an empty string or 0. Change type 0 maps to None, so such a reply
    // does nothing.
    Handle(aReply.object.value(QStringLiteral("dirname")).toString(),
           aReply.object.value(QStringLiteral("filename")).toString(),
           aReply.object.value(QStringLiteral("changetype")).toInt());
}

void cFileSystemNotification::Handle(const QString& aDirname, const QString& aFilename, int aChangeType)
{
    const Action action = ActionOf(aChangeType);
    if (action == Action::None)
        return;
    const QString logLine = QStringLiteral("Notification FE_FileSystem_Status: ") + QString::number(aChangeType);
    // LogOnly returns before the name check, so its line is logged even when the names would be
    // refused.
    if (action == Action::LogOnly) {
        Log(logLine);
        return;
    }
    if (!cMirrorPath::IsSafeDirectory(aDirname) || (NeedsFile(action) && !cMirrorPath::IsSafeName(aFilename))) {
        Log(QStringLiteral("*** ERROR *** FE_FileSystem_Status UNSAFE NAME: dirname=") + aDirname
            + QStringLiteral(" filename=") + aFilename);
        return;
    }
    switch (action) {
    case Action::FetchFile:
        iExchange->GetFromKey(aDirname, aFilename);
        break;
    case Action::DeleteFile:
        cMirrorPath::RemoveFile(aDirname, aFilename);
        // Emitted after the removal, so the overview is rebuilt from the mirror as it now is.
        emit mirrorFilesDeleted(aDirname);
        break;
    case Action::FetchDirectory:
        // With "*", GetFromKey fetches the whole directory and deletes its mirror files first.
        iExchange->GetFromKey(aDirname, QLatin1String(cFileExchange::ALL_FILES));
        break;
    case Action::DeleteAll:
        cMirrorPath::RemoveFiles(aDirname);
        emit mirrorFilesDeleted(aDirname);
        Log(QStringLiteral("JSON_CHNG_TYPE_ALL_RECORDS_DELETED"));
        break;
    case Action::FetchFileAndLog:
        iExchange->GetFromKey(aDirname, aFilename);
        Log(logLine);
        break;
    case Action::LogOnly:
    case Action::None:
        break;
    }
}
