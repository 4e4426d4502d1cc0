/*
 * Runs keyctl's commands against a single key: status, pull, report, backup, restore, templates
 * export or import, and calibration save or load. Run checks the input files and record names
 * first, then makes a scratch folder the app directory for the rest of the run. Next it connects a
 * cKeyctlConnection and dispatches on iOptions.iCommand. Most commands fetch the key's folders
 * into mirror folders and work from them; restore, templates import and calibration load send
 * files and wait for the key's answer. iInstallation keeps the app directory from construction
 * time, so report can still reach the settings and spreadsheet template after the scratch folder
 * has taken over.
 */
#include "keyctl/cKeyctlCommands.h"

#include "app/cAppDirectory.h"
#include "app/cConfigFiles.h"
#include "keyctl/cKeyctlConnection.h"
#include "maintenance/cCalibration.h"
#include "maintenance/cCalibrationFile.h"
#include "maintenance/cKeyServices.h"
#include "maintenance/cCalibrationRecord.h"
#include "protocol/JsonFunction.h"
#include "protocol/cDeviceSettings.h"
#include "protocol/cFileExchange.h"
#include "protocol/cJsonRequests.h"
#include "protocol/cKeyConfiguration.h"
#include "protocol/cMirrorPath.h"
#include "records/cBackupRestore.h"
#include "records/cRecordFile.h"
#include "records/cTemplateJson.h"
#include "records/cTemplates.h"
#include "reports/cCsvReport.h"
#include "reports/cExcelCopy.h"
#include "reports/cExcelSettings.h"
#include "reports/cRecordPdf.h"
#include "reports/cNumberText.h"
#include "reports/cResultsModel.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

using namespace JsonFunction;

namespace {

// Backup needs each of these files in the templates mirror; a missing one counts as a transfer
// failure.
const char* const TEMPLATE_FILES[] = {"FioTypes", "WheelTypes", "UzelTypes"};
const char* const SETTINGS_FILE = "settings.json";
const char* const UPLOAD_FOLDER = "upload";

QStringList FileNames(const QString& aFolder)
{
    // Lists only files, hidden ones included, sorted by name. Subfolders are left out, and a
    // missing folder gives an empty list.
    return QDir(aFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Points cAppDirectory at a scratch folder for as long as it lives.
class cScratchInstallation
{
public:
    cScratchInstallation() { cAppDirectory::SetPath(iDir.path()); }
    // Sets the path back to empty, not to the earlier path, on every return from Run.
    ~cScratchInstallation() { cAppDirectory::SetPath(QString()); }
    bool IsValid() const { return iDir.isValid(); }
    QString Path() const { return iDir.path(); }

private:
    QTemporaryDir iDir;
};

} // namespace

// The installation path is copied here, before Run's scratch folder replaces it.
cKeyctlCommands::cKeyctlCommands(const cKeyctlOptions& aOptions, TextFunction aOutput, TextFunction aMessage)
    : iOptions(aOptions)
    , iOutput(std::move(aOutput))
    , iMessage(std::move(aMessage))
    , iInstallation(cAppDirectory::Path())
{
}

int cKeyctlCommands::Failed(int aCode, const QString& aText)
{
    iMessage(QStringLiteral("keyctl: ") + aText);
    return aCode;
}

int cKeyctlCommands::LinkFailed(const cKeyctlConnection& aKey)
{
    // Only a NoKey failure maps to EXIT_NO_KEY; every other link failure counts as a transfer
    // failure.
    const int code = aKey.Failure() == cKeyctlConnection::eFailure::NoKey ? EXIT_NO_KEY : EXIT_TRANSFER;
    return Failed(code, aKey.Error().isEmpty() ? tr("transfer failed") : aKey.Error());
}

bool cKeyctlCommands::CopyFiles(const QString& aFrom, const QString& aTo, const QStringList& aNames, QString* aFailed)
{
    // aFailed must point to a string. It receives the target folder or the first file that failed,
    // and copying stops there, so the files already copied stay in place.
    if (!QDir().mkpath(aTo)) {
        *aFailed = aTo;
        return false;
    }
    for (const QString& name : aNames) {
        QFile source(aFrom + QLatin1Char('/') + name);
        // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file
        // intact.
        QSaveFile target(aTo + QLatin1Char('/') + name);
        if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly)) {
            *aFailed = name;
            return false;
        }
        const QByteArray bytes = source.readAll();
        if (target.write(bytes) != bytes.size() || !target.commit()) {
            *aFailed = name;
            return false;
        }
    }
    return true;
}

int cKeyctlCommands::Run()
{
    // Input files are checked before the key is looked for: a bad file costs no wait.
    if (iOptions.iCommand == QLatin1String("calibration") && iOptions.iSubCommand == QLatin1String("load")) {
        // A partial file passes only with --force. Its missing members are then written as 0.
        cCalibrationRecord record;
        QStringList missing;
        const cCalibrationFile::eLoad load = cCalibrationFile::Load(Operand(), record, &missing);
        if (load == cCalibrationFile::eLoad::NotOpened)
            return Failed(EXIT_BAD_INPUT, tr("bad input file: %1 cannot be read").arg(Operand()));
        if (load == cCalibrationFile::eLoad::NoCalibration)
            return Failed(EXIT_BAD_INPUT, tr("bad input file: %1 holds no calibration").arg(Operand()));
        if (load == cCalibrationFile::eLoad::Partial && !iOptions.iForce)
            return Failed(EXIT_BAD_INPUT, tr("bad input file: %1 lacks %2 (--force writes them as 0)")
                                              .arg(Operand(), missing.join(QLatin1String(", "))));
        // Catches every load result not handled above, other than Loaded and Partial.
        if (load != cCalibrationFile::eLoad::Loaded && load != cCalibrationFile::eLoad::Partial)
            return Failed(EXIT_BAD_INPUT, tr("bad input file: %1 is not a calibration file").arg(Operand()));
    }
    if (iOptions.iCommand == QLatin1String("restore")) {
        const QDir dir(Operand());
        // A restore folder needs at least one of the two subfolders.
        if (!dir.exists(QLatin1String(RECORDS_DIRECTORY)) && !dir.exists(QLatin1String(TEMPLATES_DIRECTORY)))
            return Failed(EXIT_BAD_INPUT, tr("bad input file: %1 holds neither %2 nor %3")
                                              .arg(Operand(), QLatin1String(RECORDS_DIRECTORY),
                                                   QLatin1String(TEMPLATES_DIRECTORY)));
    }
    if (iOptions.iCommand == QLatin1String("templates") && iOptions.iSubCommand == QLatin1String("import")
        && !QFileInfo(Operand()).isDir())
        return Failed(EXIT_BAD_INPUT, tr("bad input file: %1 is not a folder").arg(Operand()));
    // Record names are checked before any of them is joined into a path.
    for (const QString& name : iOptions.iRecords)
        if (!cMirrorPath::IsSafeName(name))
            return Failed(EXIT_BAD_INPUT, tr("bad input: \"%1\" is not a record name").arg(name));

    // The scratch folder lives until Run returns, so every command below works inside it.
    cScratchInstallation scratch;
    if (!scratch.IsValid())
        return Failed(EXIT_NOT_WRITTEN, tr("no scratch folder can be made"));
    cKeyctlConnection key(iOptions.iConnection);
    key.SetProgressFunction([this](const QString& aLine) { iMessage(QStringLiteral("keyctl: ") + aLine); });
    if (!key.Connect())
        return LinkFailed(key);

    const QString& command = iOptions.iCommand;
    if (command == QLatin1String("status"))
        return Status(key);
    if (command == QLatin1String("pull"))
        return Pull(key);
    if (command == QLatin1String("report"))
        return Report(key);
    if (command == QLatin1String("backup"))
        return Backup(key);
    if (command == QLatin1String("restore"))
        return Restore(key);
    if (command == QLatin1String("templates"))
        return iOptions.iSubCommand == QLatin1String("export") ? TemplatesExport(key) : TemplatesImport(key);
    // Any command not matched above is handled as calibration. "save" saves, and any other
    // subcommand loads.
    return iOptions.iSubCommand == QLatin1String("save") ? CalibrationSave(key) : CalibrationLoad(key);
}

int cKeyctlCommands::Status(cKeyctlConnection& aKey)
{
    cJsonReply status;
    // The status reply supplies the battery and Wi-Fi figures; a missing member prints as 0
    // through toInt.
    if (!aKey.Call(cJsonRequests::JsonNotificationStatus(0, 0, 0), QLatin1String(FE_JsonNotification_Status), &status))
        return LinkFailed(aKey);
    // Records are fetched only so the mirror's files can be counted.
    if (!aKey.Fetch({QLatin1String(RECORDS_DIRECTORY)}))
        return LinkFailed(aKey);
    const cKeyConfiguration* configuration = aKey.Configuration();
    const cDeviceSettings& device = configuration->DeviceSettings();
    QStringList lines;
    lines << QStringLiteral("Link: ") + aKey.LinkText();
    lines << QStringLiteral("Key name: ") + configuration->Names().iKeyName;
    lines << QStringLiteral("Operator name: ") + configuration->Names().iOperatorName;
    lines << QStringLiteral("Firmware version: ") + QString::number(device.iVersionSW);
    lines << QStringLiteral("Serial number: ") + device.iSerialNo;
    lines << QStringLiteral("Battery level: ") + QString::number(status.object.value(QLatin1String("WifiBattery")).toInt());
    lines << QStringLiteral("Wi-Fi level: ") + QString::number(status.object.value(QLatin1String("WifiRSSI")).toInt());
    lines << QStringLiteral("Records: ") + QString::number(FileNames(cBackupRestore::RecordsMirror()).size());
    iOutput(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    return EXIT_OK;
}

int cKeyctlCommands::Pull(cKeyctlConnection& aKey)
{
    const QStringList directories = {QLatin1String(RECORDS_DIRECTORY), QLatin1String(TEMPLATES_DIRECTORY)};
    if (!aKey.Fetch(directories))
        return LinkFailed(aKey);
    // Each fetched folder is copied whole to OPERAND/<folder>.
    for (const QString& directory : directories) {
        const QString mirror = cMirrorPath::Folder(directory);
        QString failed;
        if (!CopyFiles(mirror, Operand() + QLatin1Char('/') + directory, FileNames(mirror), &failed))
            return Failed(EXIT_NOT_WRITTEN, tr("cannot write %1 into %2").arg(failed, Operand()));
    }
    return EXIT_OK;
}

int cKeyctlCommands::Report(cKeyctlConnection& aKey)
{
    QJsonObject settings;
    // Settings come from the installation folder, not from the scratch folder that is now the app
    // directory.
    cConfigFiles::LoadJsonFile(iInstallation + QStringLiteral("/settings/") + QLatin1String(SETTINGS_FILE), settings);

    if (!aKey.Fetch({QLatin1String(RECORDS_DIRECTORY), QLatin1String(TEMPLATES_DIRECTORY)}))
        return LinkFailed(aKey);
    // Each menu level is read from the key before its names and active flags are taken from the
    // configuration below.
    for (int index = 0; index < cKeyConfiguration::MENU_LEVEL_COUNT; ++index)
        if (!aKey.Call(cJsonRequests::MenuLevelRead(index), QLatin1String(FE_MenuLevel_Read)))
            return LinkFailed(aKey);

    const QString mirror = cBackupRestore::RecordsMirror();
    QStringList names = iOptions.iRecords;
    // With no record named, every file in the records mirror is reported.
    if (names.isEmpty())
        names = FileNames(mirror);
    for (const QString& name : qAsConst(names))
        if (!QFileInfo::exists(mirror + QLatin1Char('/') + name))
            return Failed(EXIT_BAD_INPUT, tr("bad input: the key has no record %1").arg(name));

    cTemplates templates;
    templates.LoadFromFolder(cTemplates::MirrorFolder());
    const cMenuLevelSettings& keyLevels = aKey.Configuration()->MenuLevels();
    cMenuLevels levels;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        levels[i].iTopName = keyLevels[i].iNameTop;
        levels[i].iBottomName = keyLevels[i].iNameBottom;
        levels[i].iActive = keyLevels[i].iActive;
    }
    cResultsModel model;
    cRecordPdf::Input pdf;
    model.SetLevels(levels);
    model.SetUnits(aKey.Configuration()->DeviceSettings().iUnits);
    model.SetNumberText(cNumberText::FromSettings(settings));
    model.SetTemplateTexts(templates.Texts());
    // Each record is listed into the model and also kept for the PDF. A record that cannot be read
    // counts as a transfer failure.
    for (const QString& name : qAsConst(names)) {
        cRecordFile record;
        if (!cRecordFile::Read(mirror + QLatin1Char('/') + name, record))
            return Failed(EXIT_TRANSFER, tr("transfer failed: the record %1 from the key cannot be read").arg(name));
        model.ListRecord(name, record, false);
        pdf.iRecords.append({name, record});
    }

    // The PDF is written, when asked for, before the CSV and the spreadsheet.
    if (!iOptions.iPdf.isEmpty()) {
        pdf.iKeyName = aKey.Configuration()->Names().iKeyName;
        pdf.iTexts = model.TemplateTexts();
        pdf.iUnits = model.Units();
        pdf.iNumbers = model.NumberText();
        pdf.iController = iOptions.iController;
        pdf.iNow = cDateTimeTexts::Now();
        QString error;
        if (!cRecordPdf::Write(iOptions.iPdf, pdf, error))
            return Failed(EXIT_NOT_WRITTEN, tr("cannot write %1: %2").arg(iOptions.iPdf, error));
    }
    // Without --csv the command ends here, so the spreadsheet step below is reached only together
    // with --csv.
    if (iOptions.iCsv.isEmpty())
        return EXIT_OK;
    if (!cCsvReport::Write(iOptions.iCsv, model, iOptions.iController))
        return Failed(EXIT_NOT_WRITTEN, tr("cannot write %1").arg(iOptions.iCsv));
    if (!iOptions.iXlsx.isEmpty()) {
        // The spreadsheet template belongs to the installation, not to the scratch folder.
        cAppDirectory::SetPath(iInstallation);
        QString chosen = iOptions.iXlsx;
        // A trailing cExcelCopy::EXTENSION is removed in any letter case before the name goes to
        // Fill.
        if (chosen.endsWith(QLatin1String(cExcelCopy::EXTENSION), Qt::CaseInsensitive))
            chosen.chop(int(qstrlen(cExcelCopy::EXTENSION)));
        QString error;
        const bool filled = cExcelCopy::Fill(cExcelSettings::FromSettings(settings), model, chosen, error);
        if (!filled)
            return Failed(EXIT_NOT_WRITTEN, tr("cannot write %1: %2").arg(iOptions.iXlsx, error));
    }
    return EXIT_OK;
}

int cKeyctlCommands::Backup(cKeyctlConnection& aKey)
{
    if (!aKey.Fetch({QLatin1String(RECORDS_DIRECTORY), QLatin1String(TEMPLATES_DIRECTORY)}))
        return LinkFailed(aKey);
    QString failed;
    const QString records = cBackupRestore::RecordsMirror();
    // All record files are copied, but only the three named template files.
    if (!CopyFiles(records, Operand() + QLatin1Char('/') + QLatin1String(RECORDS_DIRECTORY), FileNames(records),
                   &failed))
        return Failed(EXIT_NOT_WRITTEN, tr("cannot write %1 into %2").arg(failed, Operand()));
    QStringList templateFiles;
    for (const char* name : TEMPLATE_FILES) {
        if (!QFileInfo::exists(cBackupRestore::TemplatesMirror() + QLatin1Char('/') + QLatin1String(name)))
            return Failed(EXIT_TRANSFER, tr("transfer failed: the key has no template file %1").arg(QLatin1String(name)));
        templateFiles << QLatin1String(name);
    }
    if (!CopyFiles(cBackupRestore::TemplatesMirror(), Operand() + QLatin1Char('/') + QLatin1String(TEMPLATES_DIRECTORY),
                   templateFiles, &failed))
        return Failed(EXIT_NOT_WRITTEN, tr("cannot write %1 into %2").arg(failed, Operand()));
    return EXIT_OK;
}

int cKeyctlCommands::Restore(cKeyctlConnection& aKey)
{
    const QDir dir(Operand());
    cBackupRestore& jobs = *aKey.Services()->BackupRestore();
    // Uploads from the records folder, then from the templates folder, whichever exists,
    // collecting refused files as they go.
    aKey.BeginExchange();
    QStringList written;
    QStringList refused;
    bool anything = false;
    if (dir.exists(QLatin1String(RECORDS_DIRECTORY))) {
        const cBackupRestore::SendResult result = jobs.UploadRecords(dir.filePath(QLatin1String(RECORDS_DIRECTORY)));
        refused += result.iRefused;
        if (!result.iSent.isEmpty())
            written << QLatin1String(RECORDS_DIRECTORY);
        anything = anything || !result.iNothingToSend;
    }
    if (dir.exists(QLatin1String(TEMPLATES_DIRECTORY))) {
        const cBackupRestore::SendResult result =
            jobs.UploadTemplates(dir.filePath(QLatin1String(TEMPLATES_DIRECTORY)));
        refused += result.iRefused;
        if (!result.iSent.isEmpty())
            written << QLatin1String(TEMPLATES_DIRECTORY);
        anything = anything || !result.iNothingToSend;
    }
    // The code waits for the key to write the folders that had something sent before it reports
    // refused files. Example: if every record is refused, nothing is sent, nothing is waited for,
    // and the refusal is reported.
    if (!written.isEmpty() && !aKey.WaitForWrites(written))
        return LinkFailed(aKey);
    if (!refused.isEmpty())
        return Failed(EXIT_BAD_INPUT, tr("bad input file: not sent to the key: %1").arg(refused.join(QLatin1String(", "))));
    // Also fails when a folder existed but none of its files was sent.
    if (!anything || written.isEmpty())
        return Failed(EXIT_BAD_INPUT, tr("bad input file: nothing to restore in %1").arg(Operand()));
    return EXIT_OK;
}

int cKeyctlCommands::TemplatesExport(cKeyctlConnection& aKey)
{
    if (!aKey.Fetch({QLatin1String(TEMPLATES_DIRECTORY)}))
        return LinkFailed(aKey);
    cTemplates templates;
    // No template loaded from the mirror is taken to mean the key sent nothing.
    if (templates.LoadFromFolder(cTemplates::MirrorFolder()) == 0)
        return Failed(EXIT_TRANSFER, tr("transfer failed: the key sent no templates"));
    if (!QDir().mkpath(Operand()))
        return Failed(EXIT_NOT_WRITTEN, tr("cannot make %1").arg(Operand()));
    // Every exported file gets today's date, as year, month and day separated by dots.
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
    for (eTemplateKind kind : TEMPLATE_KINDS) {
        const QString path = Operand() + QLatin1Char('/') + cTemplateJson::FileName(kind);
        if (!cTemplateJson::WriteFile(path, templates.List(kind), date))
            return Failed(EXIT_NOT_WRITTEN, tr("cannot write %1").arg(path));
    }
    return EXIT_OK;
}

int cKeyctlCommands::TemplatesImport(cKeyctlConnection& aKey)
{
    if (!aKey.Fetch({QLatin1String(TEMPLATES_DIRECTORY)}))
        return LinkFailed(aKey);
    cTemplates templates;
    // Starts from the key's own templates, so a kind without a JSON file in the folder is neither
    // changed nor sent.
    templates.LoadFromFolder(cTemplates::MirrorFolder());
    const QString upload = cAppDirectory::File(QLatin1String(UPLOAD_FOLDER));
    QStringList files;
    for (eTemplateKind kind : TEMPLATE_KINDS) {
        cTemplateList& list = templates.List(kind);
        const cTemplateJson::ImportResult result = cTemplateJson::Import(Operand(), list);
        if (result.iResult == cTemplateJson::eImport::NotFound)
            continue;
        if (result.iResult == cTemplateJson::eImport::BadAlgorithm)
            return Failed(EXIT_BAD_INPUT, tr("bad input file: %1, entry %2 \"%3\": algorithm %4 is not a code from 0 to 10")
                                              .arg(result.iPath)
                                              .arg(result.iBadEntry + 1)
                                              .arg(result.iBadEntryText, result.iBadValue));
        if (result.iResult != cTemplateJson::eImport::Imported)
            return Failed(EXIT_BAD_INPUT, tr("bad input file: %1 is not a template file")
                                              .arg(Operand() + QLatin1Char('/') + cTemplateJson::FileName(kind)));
        // Each imported kind is written to the upload folder under the scratch app directory, and
        // all of them are sent in one Put.
        if (!templates.WriteList(upload, kind))
            return Failed(EXIT_NOT_WRITTEN, tr("cannot write the templates to send"));
        files << cTemplates::FilePath(upload, kind);
    }
    if (files.isEmpty())
        return Failed(EXIT_BAD_INPUT, tr("bad input file: no template JSON file in %1").arg(Operand()));
    if (!aKey.Put(QLatin1String(TEMPLATES_DIRECTORY), files))
        return LinkFailed(aKey);
    return EXIT_OK;
}

int cKeyctlCommands::CalibrationSave(cKeyctlConnection& aKey)
{
    // As the window's "save to PC": the key's answer is written into the calibration
    // folder, from where it is copied to the file asked for.
    cCalibration* calibration = aKey.Services()->Calibration();
    QString saved;
    bool done = false;
    // The signals are connected before SaveToPc, so an answer that comes quickly is not missed.
    // Either signal ends the wait; only fileSaved gives a path.
    const QMetaObject::Connection ok = QObject::connect(calibration, &cCalibration::fileSaved, [&](const QString& aPath) {
        saved = aPath;
        done = true;
    });
    const QMetaObject::Connection failed =
        QObject::connect(calibration, &cCalibration::fileNotSaved, [&](const QString&) { done = true; });
    const cCalibrationReplies::KeyFacts facts = aKey.Services()->KeyFacts();
    const bool answered = calibration->SaveToPc(facts.iFirmwareVersion, facts.iSerialNumber)
                          && aKey.WaitUntil([&] { return done; }, QLatin1String(FE_SettingsCalibrate_Read));
    // The connections are removed before the captured locals go out of scope.
    QObject::disconnect(ok);
    QObject::disconnect(failed);
    if (!answered)
        return LinkFailed(aKey);
    // An empty path means fileNotSaved was what ended the wait.
    if (saved.isEmpty())
        return Failed(EXIT_NOT_WRITTEN, tr("cannot write %1").arg(Operand()));
    QFile file(saved);
    if (!file.open(QIODevice::ReadOnly) || !cCalibrationFile::Save(Operand(), file.readAll()))
        return Failed(EXIT_NOT_WRITTEN, tr("cannot write %1").arg(Operand()));
    return EXIT_OK;
}

int cKeyctlCommands::CalibrationLoad(cKeyctlConnection& aKey)
{
    // As the window's "load from file": written as it stands, then read back.
    cCalibration* calibration = aKey.Services()->Calibration();
    // Capture comes before the load, so the key's read-back reply is kept for LastReply below.
    aKey.Capture(QLatin1String(FE_SettingsCalibrate_Read));
    int readBack = 0;
    const QMetaObject::Connection applied =
        QObject::connect(calibration, &cCalibration::recordChanged, [&] { ++readBack; });
    bool written = false;
    cCalibrationRecord record;
    const cCalibrationFile::eLoad load = calibration->LoadFromFile(Operand(), nullptr, &written, &record);
    // A file lacking members reaches this point only with --force: it is written as it stands.
    const bool accepted = load == cCalibrationFile::eLoad::Loaded
                          || (load == cCalibrationFile::eLoad::Partial && iOptions.iForce);
    // A partial record is not written by LoadFromFile itself here, so it is sent explicitly.
    if (load == cCalibrationFile::eLoad::Partial && accepted)
        written = calibration->WritePendingLoad(&record);
    const bool answered =
        accepted && written && aKey.WaitUntil([&] { return readBack > 0; }, QLatin1String(FE_SettingsCalibrate_Read));
    QObject::disconnect(applied);
    if (!accepted)
        return Failed(EXIT_BAD_INPUT, tr("bad input file: %1 is not a calibration file").arg(Operand()));
    if (!written)
        return Failed(EXIT_BAD_INPUT, tr("bad input file: %1 holds values the key cannot take").arg(Operand()));
    if (!answered)
        return LinkFailed(aKey);
    // The key has applied it when what it reads back is what was sent.
    const cJsonRequests::Calibration sent = record.ToRequest();
    const cJsonRequests::Calibration back =
        cCalibrationRecord::FromJson(aKey.LastReply(QLatin1String(FE_SettingsCalibrate_Read)).object).ToRequest();
    // Each sent member must come back unchanged. nm is compared as float, so a difference below
    // float precision does not count as a failure.
    if (sent.offset != back.offset || sent.amplify != back.amplify || sent.right != back.right
        || sent.left != back.left || sent.used != back.used || sent.nolR != back.nolR || sent.nolL != back.nolL
        || float(sent.nm) != float(back.nm))
        return Failed(EXIT_TRANSFER, tr("transfer failed: the key did not take the calibration"));
    return EXIT_OK;
}
