#pragma once
// Backup and restore between the key and folders on the PC, without the page: records
// and templates are copied from the PC mirror of the key's directories into a folder,
// and sent from a folder to the key through the file exchange; the default templates
// are built and sent; the measurements kept in the records are cleared; arbitrary files
// go into a key directory and a whole key directory comes back; the key's log is read
// afresh; the key's record memory is erased.
//
// Every send goes through cFileExchange::PutToKey with the directory remembered, so
// once the last write into it has completed the exchange fetches the whole directory
// back into the mirror. Results name the files that were not handled, so that the page
// can tell the user instead of reporting a silent success.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class cFileExchange;

class cBackupRestore
{
public:
    // Hands a JSON request (cJsonRequests) to the active link; false when nothing was sent.
    using SendJsonFunction = std::function<bool(const QByteArray& aRequest, quint32 aNoReply)>;

    // FE_Page_Delete: every record of the key.
    static constexpr int ERASE_ALL_PAGES = 1;
    // Header bytes that clearing the measurements sets to zero besides the product number
    // and the measured count: reserved bytes the key fills while measuring.
    static constexpr int CLEARED_RESERVED_OFFSETS[] = {40, 42, 43};

    // Saving a folder of records: what became of each file of the mirror.
    struct SaveResult
    {
        QStringList iCopied;
        QStringList iKept;      // a file of that name was already in the folder: left as it was
        QStringList iFailed;    // could not be copied (folder missing, no space, no rights)
        bool AllCopied() const { return iKept.isEmpty() && iFailed.isEmpty(); }
    };

    // Sending files to the key.
    struct SendResult
    {
        bool iNothingToSend = false;   // an upload folder without files
        bool iNotWritten = false;      // the default templates could not be written into the mirror
        QStringList iSent;             // handed to the file exchange (written when the key answers)
        QStringList iRefused;          // not sent: missing or unreadable, or a name the key cannot take
        bool AllSent() const { return !iNothingToSend && !iNotWritten && iRefused.isEmpty(); }
    };

    // Clearing the measurements of the records in the mirror.
    struct ClearResult
    {
        QStringList iCleared;     // written back with count 0 and sent to the key
        QStringList iUnchanged;   // already without measurements: left alone
        QStringList iRefused;     // cleared in the mirror but not handed to the exchange
        QString iStoppedAt;       // the file that could not be read or written: the run stopped there
        bool Complete() const { return iStoppedAt.isEmpty() && iRefused.isEmpty(); }
    };

    // aExchange must outlive this object.
    cBackupRestore(cFileExchange* aExchange, SendJsonFunction aSendJson);

    // Copies every file of the records mirror into aFolder under its own name. A file of
    // the same name already in aFolder is kept as it is.
    SaveResult SaveRecords(const QString& aFolder) const;
    // Sends every file of aFolder (files only, any name) into the key's record directory.
    SendResult UploadRecords(const QString& aFolder);
    // Sends FioTypes, WheelTypes and UzelTypes of aFolder into the key's template
    // directory. aRequested is the folder as the caller was given it (empty when the user
    // chose it), for the log.
    SendResult UploadTemplates(const QString& aFolder, const QString& aRequested);
    SendResult UploadTemplates(const QString& aFolder) { return UploadTemplates(aFolder, aFolder); }
    // Builds the default templates (cDefaultTemplates) for the key's nominal moment in the
    // display unit and its standard head, writes them into the templates mirror and sends
    // them from there. Nothing is sent when they cannot all be written.
    SendResult RestoreDefaultTemplates(double aNominalMoment, double aHeadMm);

    // Clears the measurements kept in every record of the mirror, in name order: a record
    // with measurements gets count 0 and no product number, is written back and sent to
    // the key. A file that cannot be read (or written back) stops the run there.
    ClearResult ClearMeasurements();
    // The same for the one record aRecordName of the mirror (a plain record name; any
    // other name stops the run at once).
    ClearResult ClearMeasurements(const QString& aRecordName);

    // Fetches the key's log afresh: the old local copy goes first.
    bool ReadKeyLog();
    // Asks the key to erase every record (no reply comes). False when it was not sent.
    bool EraseKeyMemory();

    // A key directory typed by the user: one plain name, no path.
    static bool IsPlainDirectoryName(const QString& aDirectory);
    // Sends PC files into a key directory; iRefused holds every file when the directory
    // is not a plain name.
    SendResult LoadFiles(const QString& aDirectory, const QStringList& aPcFiles);
    // Fetches a whole key directory into its mirror. False when the directory is not a
    // plain name.
    bool FetchDirectory(const QString& aDirectory);

    // <application directory>/download/dbsett and /download/templates
    static QString RecordsMirror();
    static QString TemplatesMirror();

private:
    SendResult Send(const QString& aDirectory, const QString& aFolder, const QStringList& aNames);
    // Clears one record of the mirror into aResult; false when the run must stop.
    bool ClearRecord(const QString& aName, ClearResult& aResult);

    cFileExchange* iExchange;
    SendJsonFunction iSendJson;
};
