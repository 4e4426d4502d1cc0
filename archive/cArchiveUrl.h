#pragma once
// Where the archive lives, as the --db option and the window's setting write it:
//
//     sqlite:PATH                              a SQLite file (made when missing)
//     postgresql://USER@HOST:PORT/DBNAME       a PostgreSQL database (port 5432 when left out)
//
// An empty text means the SQLite file archive.sqlite in the user's data folder. A
// password never comes from here: libpq takes it from PGPASSWORD or ~/.pgpass, so it
// never stands on a command line, in a settings file or in a log. A URL that carries one
// is refused.

#include <QCoreApplication>
#include <QString>

class cArchiveUrl
{
    Q_DECLARE_TR_FUNCTIONS(cArchiveUrl)
public:
    enum class eEngine { Sqlite, Postgresql };

    static constexpr const char* SQLITE_SCHEME = "sqlite:";
    static constexpr const char* POSTGRESQL_SCHEME = "postgresql://";
    static constexpr const char* DEFAULT_FILE = "archive.sqlite";
    static constexpr int DEFAULT_POSTGRESQL_PORT = 5432;

    // False, aError set, for a text of neither form.
    static bool Parse(const QString& aText, cArchiveUrl& aUrl, QString* aError);
    // <data folder>/keydesk/archive.sqlite: the same file for keydesk and keyctl.
    static QString DefaultSqlitePath();
    static cArchiveUrl Sqlite(const QString& aPath);

    eEngine Engine() const { return iEngine; }
    QString Path() const { return iPath; }            // SQLite
    QString User() const { return iUser; }            // PostgreSQL
    QString Host() const { return iHost; }
    int Port() const { return iPort; }
    QString Database() const { return iDatabase; }

    // The URL again, as it may be shown and logged.
    QString Text() const;
    // A text given as a URL with any password in it starred out, for messages.
    static QString Redacted(const QString& aText);

private:
    eEngine iEngine = eEngine::Sqlite;
    QString iPath;
    QString iUser;
    QString iHost;
    int iPort = DEFAULT_POSTGRESQL_PORT;
    QString iDatabase;
};
