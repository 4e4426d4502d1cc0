#pragma once
// The window's archive settings, in settings/archive.ini of the application directory:
// whether each completed fetch of the key's records goes into the archive ("archive
// results", on unless turned off) and which archive (the --db text of keyctl; empty:
// archive.sqlite in the application directory, which for an installed keydesk is the
// user's data folder, the file keyctl uses by default).

#include <QString>

class cArchiveUrl;
struct cArchiveKey;

class cArchiveSettings
{
public:
    static constexpr const char* FILE_NAME = "archive.ini";
    static constexpr const char* ARCHIVE_RESULTS_KEY = "ArchiveResults";
    static constexpr const char* DATABASE_KEY = "Database";

    bool iArchiveResults = true;
    QString iDatabase;

    // <application directory>/settings/archive.ini
    static QString Path();
    // The settings of aPath; the defaults where it says nothing.
    static cArchiveSettings Load(const QString& aPath = Path());
    bool Save(const QString& aPath = Path()) const;
    // The archive these settings name; false, aError set, for a text that is none.
    bool Url(cArchiveUrl& aUrl, QString* aError) const;

    // After a fetch of the key's records: imports the mirror (download/dbsett with the
    // texts of download/templates) when archiving is on, aAdded getting the entries
    // added (0 when off). False, aError set, when the archive cannot be opened or the
    // import fails.
    bool ImportMirror(const cArchiveKey& aKey, qint64* aAdded, QString* aError) const;
};
