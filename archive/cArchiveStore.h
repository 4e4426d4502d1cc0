#pragma once
// The archive's database, through Qt SQL with one code path for SQLite and PostgreSQL.
// Opening brings the schema up to this program's version (each step in one transaction,
// so a step cut short leaves the version before it); an archive written by a newer
// program is refused, since this one cannot know what its tables mean.
//
//   keys     id, serial (the key's identity text), name, operator_name
//   records  one row per record as imported: key, file name, operation number,
//            algorithm, template indices and the operator, wheel and assembly texts as
//            the templates read at import time, limits, bolt count. A record whose texts
//            or limits changed gets a new row; the old entries keep the row they had.
//   entries  one row per measured bolt: record row, import, position in the record,
//            measured_at (the key's clock as the number YYYYMMDDhhmmss), moment, second
//            moment, angle (as the key stored them, signed), ok (the verdict at import)
//   imports  when, from which key and source, how many entries were added, files skipped
//
// Every value reaches SQL as a bound parameter.

#include "archive/cArchiveUrl.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>

class cArchiveStore
{
    Q_DECLARE_TR_FUNCTIONS(cArchiveStore)
public:
    // The schema this program writes; each version adds one step in Migrations().
    static constexpr int SCHEMA_VERSION = 1;
    static constexpr const char* SQLITE_DRIVER = "QSQLITE";
    static constexpr const char* POSTGRESQL_DRIVER = "QPSQL";

    cArchiveStore();
    ~cArchiveStore();
    cArchiveStore(const cArchiveStore&) = delete;
    cArchiveStore& operator=(const cArchiveStore&) = delete;

    // Connects and brings the schema up to date. False, ErrorText() set, when the
    // driver is missing, the database cannot be reached or made, or its schema is newer.
    bool Open(const cArchiveUrl& aUrl);
    void Close();
    bool IsOpen() const;
    QString ErrorText() const { return iError; }
    const cArchiveUrl& Url() const { return iUrl; }
    // The version found in the database before opening brought it up to date (0: new).
    int FoundVersion() const { return iFoundVersion; }

    QSqlDatabase Database() const;
    bool IsPostgresql() const { return iUrl.Engine() == cArchiveUrl::eEngine::Postgresql; }

    // Sets ErrorText() from a failed statement and returns false.
    bool Fail(const QString& aWhat, const class QSqlError& aError);

    // The statements of each schema step, in this engine's words.
    QStringList Migration(int aVersion) const;

private:
    bool Migrate();
    bool ReadVersion(int& aVersion);

    QString iConnection;
    cArchiveUrl iUrl;
    QString iError;
    int iFoundVersion = 0;
};
