/*
 * Carries out backup and restore operations through the file exchange and the PC mirror folders.
 * Sends all run through the private Send or PutToKey, and each file's outcome is sorted into a
 * result list instead of stopping at a failure. Clearing measurements, by contrast, stops at the
 * first record that cannot be read or written. Directory names from the user are checked with
 * cMirrorPath::IsSafeName before anything goes to the key.
 */
#include "records/cBackupRestore.h"

#include "protocol/cFileExchange.h"
#include "protocol/cJsonCalls.h"
#include "protocol/cJsonRequests.h"
#include "protocol/cMirrorPath.h"
#include "records/cDefaultTemplates.h"
#include "records/cRecordFile.h"
#include "records/cTemplates.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QLatin1Char SEPARATOR('/');

// Lists plain files only, sorted by name, without subdirectories; a missing folder gives an empty
// list.
QStringList FilesOf(const QString& aFolder)
{
    return QDir(aFolder).entryList(QDir::Files, QDir::Name);
}

} // namespace

cBackupRestore::cBackupRestore(cFileExchange* aExchange, SendJsonFunction aSendJson)
    : iExchange(aExchange)
    , iSendJson(std::move(aSendJson))
{
    Q_ASSERT(iExchange);
}

QString cBackupRestore::RecordsMirror()
{
    return cMirrorPath::Folder(QLatin1String(cRecordFile::KEY_DIRECTORY));
}

QString cBackupRestore::TemplatesMirror()
{
    return cMirrorPath::Folder(QLatin1String(cTemplates::KEY_DIRECTORY));
}

cBackupRestore::SaveResult cBackupRestore::SaveRecords(const QString& aFolder) const
{
    SaveResult result;
    const QString mirror = RecordsMirror();
    for (const QString& name : FilesOf(mirror)) {
        const QString target = aFolder + SEPARATOR + name;
        // An existing target is never overwritten; checking before the copy lets an existing file
        // count as kept instead of failed.
        if (QFileInfo::exists(target))
            result.iKept.append(name);
        else if (QFile::copy(mirror + SEPARATOR + name, target))
            result.iCopied.append(name);
        else
            result.iFailed.append(name);
    }
    return result;
}

cBackupRestore::SendResult cBackupRestore::Send(const QString& aDirectory, const QString& aFolder,
                                                const QStringList& aNames)
{
    SendResult result;
    for (const QString& name : aNames) {
        // Each name is sent from aFolder; a refusal does not stop the remaining names.
        if (iExchange->PutToKey(aDirectory, aFolder + SEPARATOR + name, true))
            result.iSent.append(name);
        else
            result.iRefused.append(name);
    }
    return result;
}

cBackupRestore::SendResult cBackupRestore::UploadRecords(const QString& aFolder)
{
    const QStringList names = FilesOf(aFolder);
    // An empty folder is reported apart from refusals, so AllSent is false even though nothing was
    // refused.
    if (names.isEmpty()) {
        SendResult result;
        result.iNothingToSend = true;
        return result;
    }
    return Send(QLatin1String(cRecordFile::KEY_DIRECTORY), aFolder, names);
}

cBackupRestore::SendResult cBackupRestore::UploadTemplates(const QString& aFolder, const QString& aRequested)
{
    qDebug() << "ReadTemplatesFromFile" << "aDir" << aRequested << "dirname" << aFolder << "path"
             << aFolder + SEPARATOR;
    QStringList names;
    // The three file names in tab order; any other file in the folder is not sent.
    for (eTemplateKind kind : TEMPLATE_KINDS)
        names.append(QLatin1String(TemplateLayout::Of(kind).iFileName));
    return Send(QLatin1String(cTemplates::KEY_DIRECTORY), aFolder, names);
}

cBackupRestore::SendResult cBackupRestore::RestoreDefaultTemplates(double aNominalMoment, double aHeadMm)
{
    const QString mirror = TemplatesMirror();
    // If writing the mirror fails nothing is uploaded, so the key never gets a partly rebuilt set.
    if (!cDefaultTemplates::Build(aNominalMoment, aHeadMm).WriteAll(mirror)) {
        SendResult result;
        result.iNotWritten = true;
        return result;
    }
    return UploadTemplates(mirror);
}

cBackupRestore::ClearResult cBackupRestore::ClearMeasurements()
{
    ClearResult result;
    for (const QString& name : FilesOf(RecordsMirror()))
        if (!ClearRecord(name, result))
            break;
    return result;
}

cBackupRestore::ClearResult cBackupRestore::ClearMeasurements(const QString& aRecordName)
{
    ClearResult result;
    // A name that is not plain is neither read nor written and is reported as the stopping point.
    if (!cMirrorPath::IsSafeName(aRecordName))
        result.iStoppedAt = aRecordName;
    else
        ClearRecord(aRecordName, result);
    return result;
}

bool cBackupRestore::ClearRecord(const QString& aName, ClearResult& aResult)
{
    const QString path = RecordsMirror() + SEPARATOR + aName;
    cRecordFile record;
    if (!cRecordFile::Read(path, record)) {
        aResult.iStoppedAt = aName;
        return false;
    }
    // A record without measurements is not rewritten or sent.
    if (record.iHeader.iMeasuredCount == 0) {
        aResult.iUnchanged.append(aName);
        return true;
    }
    RecordHeader& header = record.iHeader;
    header.iProductNumber.fill(0);
    // The offsets are file offsets; subtracting RESERVED_38_OFFSET turns each into an index into
    // iReserved38.
    for (int offset : CLEARED_RESERVED_OFFSETS)
        header.iReserved38[std::size_t(offset - RecordHeader::RESERVED_38_OFFSET)] = 0;
    header.iMeasuredCount = 0;
    record.iEntries.clear();
    if (!record.Write(path)) {
        aResult.iStoppedAt = aName;
        return false;
    }
    // A refused send still returns true: the mirror is already cleared, and the run goes on.
    if (iExchange->PutToKey(QLatin1String(cRecordFile::KEY_DIRECTORY), path, true))
        aResult.iCleared.append(aName);
    else
        aResult.iRefused.append(aName);
    return true;
}

bool cBackupRestore::ReadKeyLog()
{
    return iExchange->FetchKeyLog();
}

bool cBackupRestore::EraseKeyMemory()
{
    // Without a send function nothing is sent and the result is false.
    return iSendJson && iSendJson(cJsonRequests::PageDelete(QString(), ERASE_ALL_PAGES), cJsonCalls::NO_REPLY);
}

bool cBackupRestore::IsPlainDirectoryName(const QString& aDirectory)
{
    return cMirrorPath::IsSafeName(aDirectory);
}

cBackupRestore::SendResult cBackupRestore::LoadFiles(const QString& aDirectory, const QStringList& aPcFiles)
{
    SendResult result;
    // With a bad directory nothing is sent; each file is listed as refused by its file name only.
    if (!IsPlainDirectoryName(aDirectory)) {
        for (const QString& path : aPcFiles)
            result.iRefused.append(QFileInfo(path).fileName());
        return result;
    }
    for (const QString& path : aPcFiles) {
        if (iExchange->PutToKey(aDirectory, path, true))
            result.iSent.append(QFileInfo(path).fileName());
        else
            result.iRefused.append(QFileInfo(path).fileName());
    }
    return result;
}

bool cBackupRestore::FetchDirectory(const QString& aDirectory)
{
    // The name check runs first, so GetFromKey is never asked for a directory that is not plain.
    return IsPlainDirectoryName(aDirectory)
        && iExchange->GetFromKey(aDirectory, QLatin1String(cFileExchange::ALL_FILES));
}
