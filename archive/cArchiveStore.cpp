/*
 * Keeps one named Qt SQL connection per store object, to either SQLite or PostgreSQL, and brings
 * its schema up to SCHEMA_VERSION one step at a time. Open picks the driver from the URL's engine,
 * sets up the connection and then calls Migrate. Migrate reads the highest recorded version
 * through ReadVersion and runs Migration(next) for each missing step, each in its own transaction
 * together with the row that records it. Fail builds ErrorText from a message and the driver's
 * text. Close removes the connection name from Qt's registry.
 */
#include "archive/cArchiveStore.h"

#include <QAtomicInt>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

constexpr const char* VERSION_TABLE = "archive_schema";
// SQLite waits this long for another writer (a second keyctl, the window) to finish.
constexpr int SQLITE_BUSY_TIMEOUT_MS = 10000;

// Shared by every store in the process and incremented atomically, so each store gets its own
// connection name, even when stores are made on different threads.
QAtomicInt gConnections;

} // namespace

// Example: the first store made is "keydesk-archive-0" and the second is "keydesk-archive-1".
cArchiveStore::cArchiveStore()
    : iConnection(QStringLiteral("keydesk-archive-%1").arg(gConnections.fetchAndAddOrdered(1)))
{
}

cArchiveStore::~cArchiveStore()
{
    Close();
}

bool cArchiveStore::IsOpen() const
{
    // contains is checked first so that database() is never asked for a name that Close removed or
    // that Open never added.
    return QSqlDatabase::contains(iConnection) && Database().isOpen();
}

QSqlDatabase cArchiveStore::Database() const
{
    return QSqlDatabase::database(iConnection, false);
}

void cArchiveStore::Close()
{
    if (!QSqlDatabase::contains(iConnection))
        return;
    {
        // This handle lives in its own block so it is gone before removeDatabase runs; if a copy
        // is still alive at removal, Qt warns that the connection is still in use.
        QSqlDatabase db = Database();
        db.close();
    }
    QSqlDatabase::removeDatabase(iConnection);
}

bool cArchiveStore::Fail(const QString& aWhat, const QSqlError& aError)
{
    iError = aWhat;
    // The driver's text is appended only when it has any, for example "Cannot open the archive X:
    // <driver text>"; otherwise ErrorText is just aWhat.
    const QString detail = aError.text().trimmed();
    if (!detail.isEmpty())
        iError += QStringLiteral(": ") + detail;
    return false;
}

bool cArchiveStore::Open(const cArchiveUrl& aUrl)
{
    // Reopening first drops the earlier connection, so a store holds at most one connection under
    // its name.
    Close();
    iUrl = aUrl;
    iError.clear();
    // Reset here so that FoundVersion reads 0 when Open fails before Migrate reads a version.
    iFoundVersion = 0;
    const bool postgresql = IsPostgresql();
    const QString driver = QLatin1String(postgresql ? POSTGRESQL_DRIVER : SQLITE_DRIVER);
    // Checking before addDatabase turns a missing plugin into a readable message instead of an
    // unusable connection.
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        iError = postgresql ? tr("The PostgreSQL driver of Qt is not installed (Debian: libqt5sql5-psql)")
                            : tr("The SQLite driver of Qt is not installed (Debian: libqt5sql5-sqlite)");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, iConnection);
    if (postgresql) {
        db.setHostName(aUrl.Host());
        db.setPort(aUrl.Port());
        db.setDatabaseName(aUrl.Database());
        db.setUserName(aUrl.User());
        // No password: libpq reads PGPASSWORD or ~/.pgpass itself.
    } else {
        const QFileInfo file(aUrl.Path());
        // mkpath returns true when the folder already exists, so only a folder that cannot be made
        // stops the open here.
        if (!QDir().mkpath(file.absolutePath())) {
            iError = tr("Cannot make the folder of the archive %1").arg(aUrl.Path());
            return false;
        }
        db.setDatabaseName(aUrl.Path());
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SQLITE_BUSY_TIMEOUT_MS));
    }
    if (!db.open())
        return Fail(tr("Cannot open the archive %1").arg(aUrl.Text()), db.lastError());
    QSqlQuery query(db);
    if (!postgresql) {
        // WAL: the window reads while keyctl writes; NORMAL sync is safe with WAL (a
        // power cut may lose the last import, never corrupt the file).
        for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}) {
            if (!query.exec(QLatin1String(pragma)))
                return Fail(tr("Cannot set up the archive %1").arg(aUrl.Text()), query.lastError());
        }
    } else {
        // Notices (e.g. "relation already exists, skipping") are not for the user.
        query.exec(QStringLiteral("SET client_min_messages TO WARNING"));
    }
    // The query and both local handles are emptied before Migrate. This leaves no setup statement
    // active while Migrate starts transactions, and leaves no copy of the connection here when
    // Close runs on failure.
    query.finish();
    query = QSqlQuery();
    db = QSqlDatabase();
    if (!Migrate()) {
        // An archive whose schema cannot be brought up to date is closed, so IsOpen is false after
        // a failed Open.
        Close();
        return false;
    }
    return true;
}

bool cArchiveStore::ReadVersion(int& aVersion)
{
    QSqlDatabase db = Database();
    aVersion = 0;
    // With no version table the archive is new: version 0, so Migrate runs every step starting at
    // 1.
    if (!db.tables().contains(QLatin1String(VERSION_TABLE)))
        return true;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT MAX(version) FROM %1").arg(QLatin1String(VERSION_TABLE))))
        return Fail(tr("Cannot read the archive's schema version"), query.lastError());
    // MAX over an empty table gives one NULL row, which toInt turns into 0.
    if (query.next())
        aVersion = query.value(0).toInt();
    return true;
}

QStringList cArchiveStore::Migration(int aVersion) const
{
    // The two engines differ only in how a row gets its number.
    const QString id = IsPostgresql() ? QStringLiteral("BIGSERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY");
    QStringList statements;
    switch (aVersion) {
    case 1:
        // The records UNIQUE clause covers every column except id. Importing a record whose texts
        // and limits are unchanged therefore matches its row, and any change needs a new row.
        statements << QStringLiteral("CREATE TABLE %1 (version INTEGER NOT NULL)").arg(QLatin1String(VERSION_TABLE))
                   << QStringLiteral("CREATE TABLE keys (id %1, serial TEXT NOT NULL UNIQUE, "
                                     "name TEXT NOT NULL DEFAULT '', operator_name TEXT NOT NULL DEFAULT '')")
                          .arg(id)
                   << QStringLiteral("CREATE TABLE imports (id %1, started_at TEXT NOT NULL, "
                                     "key_id BIGINT NOT NULL REFERENCES keys(id), source TEXT NOT NULL, "
                                     "added BIGINT NOT NULL DEFAULT 0, skipped_files INTEGER NOT NULL DEFAULT 0)")
                          .arg(id)
                   << QStringLiteral("CREATE TABLE records (id %1, key_id BIGINT NOT NULL REFERENCES keys(id), "
                                     "name TEXT NOT NULL, operation_number TEXT NOT NULL, algorithm INTEGER NOT NULL, "
                                     "operator_index INTEGER NOT NULL, wheel_index INTEGER NOT NULL, "
                                     "assembly_index INTEGER NOT NULL, operator_text TEXT NOT NULL, "
                                     "wheel_text TEXT NOT NULL, assembly_text TEXT NOT NULL, "
                                     "low_moment REAL NOT NULL, high_moment REAL NOT NULL, low_angle REAL NOT NULL, "
                                     "high_angle REAL NOT NULL, bolt_count INTEGER NOT NULL, "
                                     "UNIQUE (key_id, name, operation_number, algorithm, operator_index, wheel_index, "
                                     "assembly_index, operator_text, wheel_text, assembly_text, low_moment, "
                                     "high_moment, low_angle, high_angle, bolt_count))")
                          .arg(id)
                   << QStringLiteral("CREATE INDEX records_name ON records (name)")
                   << QStringLiteral("CREATE INDEX records_operator ON records (operator_text)")
                   // The unique index is the entry's identity and, record by record, the
                   // order of measurement.
                   << QStringLiteral("CREATE TABLE entries (id %1, record_id BIGINT NOT NULL REFERENCES records(id), "
                                     "import_id BIGINT NOT NULL REFERENCES imports(id), "
                                     "entry_index INTEGER NOT NULL, measured_at BIGINT NOT NULL, "
                                     "moment REAL NOT NULL, second_moment REAL NOT NULL, angle REAL NOT NULL, "
                                     "ok INTEGER NOT NULL, "
                                     "UNIQUE (record_id, measured_at, entry_index, moment))")
                          .arg(id)
                   << QStringLiteral("CREATE INDEX entries_measured_at ON entries (measured_at)");
        break;
    default:
        break;
    }
    return statements;
}

bool cArchiveStore::Migrate()
{
    QSqlDatabase db = Database();
    int version = 0;
    if (!ReadVersion(version))
        return false;
    iFoundVersion = version;
    // The refusal comes before any step runs, so the archive is left untouched.
    if (version > SCHEMA_VERSION) {
        iError = tr("The archive %1 has schema version %2, newer than the version %3 this program knows: "
                    "open it with a newer keydesk")
                     .arg(iUrl.Text())
                     .arg(version)
                     .arg(SCHEMA_VERSION);
        return false;
    }
    // Example: a new archive (version 0) with SCHEMA_VERSION 1 runs only step 1; an archive
    // already at version 1 runs no step.
    for (int next = version + 1; next <= SCHEMA_VERSION; ++next) {
        if (!db.transaction())
            return Fail(tr("Cannot update the archive's schema"), db.lastError());
        QSqlQuery query(db);
        bool done = true;
        // A step's statements and its version row share one transaction, so either both the tables
        // and the version are stored or neither is.
        for (const QString& statement : Migration(next)) {
            if (!query.exec(statement)) {
                done = false;
                break;
            }
        }
        if (done) {
            query.prepare(QStringLiteral("INSERT INTO %1 (version) VALUES (?)").arg(QLatin1String(VERSION_TABLE)));
            query.addBindValue(next);
            done = query.exec();
        }
        if (!done || !db.commit()) {
            // The statement's error is preferred; the connection's error is used when every
            // statement ran and only the commit failed.
            const QSqlError error = query.lastError().isValid() ? query.lastError() : db.lastError();
            db.rollback();
            // Another program may have made the same step meanwhile (two PCs opening a
            // new PostgreSQL archive at once): then the version has moved on.
            int now = 0;
            // Example: two programs open a new PostgreSQL archive at once. One commits step 1 and
            // the other's CREATE TABLE fails. The re-read finds version 1, which is at least 1, so
            // next becomes 1, ++next makes it 2, and the loop ends with success.
            if (ReadVersion(now) && now >= next) {
                next = now;
                continue;
            }
            // If the re-read itself failed, this Fail replaces that message with the step's own
            // error.
            return Fail(tr("Cannot update the archive's schema to version %1").arg(next), error);
        }
        qDebug().noquote() << "ARCHIVE SCHEMA:" << next << iUrl.Text();
    }
    return true;
}
