/*
 * Reads and writes the window's archive settings as an INI file, turns them into an archive
 * address, and imports the fetched mirror into that archive. ImportMirror goes through the parts
 * in order: it checks the switch, resolves the address with Url, opens a store, and hands it to an
 * importer for the two mirror folders.
 */
#include "archive/cArchiveSettings.h"

#include "archive/cArchiveImporter.h"
#include "archive/cArchiveStore.h"
#include "archive/cArchiveUrl.h"

#include "app/cAppDirectory.h"
#include "protocol/cMirrorPath.h"
#include "records/cTemplates.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString cArchiveSettings::Path()
{
    return cAppDirectory::SettingsFile(QLatin1String(FILE_NAME));
}

cArchiveSettings cArchiveSettings::Load(const QString& aPath)
{
    cArchiveSettings settings;
    const QSettings file(aPath, QSettings::IniFormat);
    // When the file has no such entry, or there is no file, the value is true, so archiving stays
    // on until it is saved as off.
    settings.iArchiveResults = file.value(QLatin1String(ARCHIVE_RESULTS_KEY), true).toBool();
    settings.iDatabase = file.value(QLatin1String(DATABASE_KEY)).toString();
    return settings;
}

bool cArchiveSettings::Save(const QString& aPath) const
{
    // The folder is made before the file is written so that a first save has somewhere to go; sync
    // then reports any write failure through status().
    QDir().mkpath(QFileInfo(aPath).absolutePath());
    QSettings file(aPath, QSettings::IniFormat);
    file.setValue(QLatin1String(ARCHIVE_RESULTS_KEY), iArchiveResults);
    file.setValue(QLatin1String(DATABASE_KEY), iDatabase);
    file.sync();
    return file.status() == QSettings::NoError;
}

bool cArchiveSettings::Url(cArchiveUrl& aUrl, QString* aError) const
{
    // Text of only spaces counts as empty and selects the default SQLite file instead of going to
    // the parser.
    if (iDatabase.trimmed().isEmpty()) {
        aUrl = cArchiveUrl::Sqlite(cAppDirectory::File(QLatin1String(cArchiveUrl::DEFAULT_FILE)));
        return true;
    }
    return cArchiveUrl::Parse(iDatabase, aUrl, aError);
}

bool cArchiveSettings::ImportMirror(const cArchiveKey& aKey, qint64* aAdded, QString* aError) const
{
    *aAdded = 0;
    if (!iArchiveResults)
        return true;
    cArchiveUrl url;
    if (!Url(url, aError))
        return false;
    cArchiveStore store;
    if (!store.Open(url)) {
        *aError = store.ErrorText();
        return false;
    }
    cArchiveImporter importer(store);
    cArchiveImporter::Result result;
    // The key's serial is also the import's source name; the store closes in its destructor when
    // this returns.
    if (!importer.Import(cMirrorPath::Folder(QLatin1String(cRecordFile::KEY_DIRECTORY)),
                         cMirrorPath::Folder(QLatin1String(cTemplates::KEY_DIRECTORY)), aKey, aKey.iSerial, result)) {
        *aError = importer.ErrorText();
        return false;
    }
    *aAdded = result.iAdded;
    return true;
}
