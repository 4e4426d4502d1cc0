/*
 * Turns the archive's location text into an engine and its fields, and back into a text. Parse
 * picks the form by its scheme prefix, builds a fresh object and writes aUrl only on success. Text
 * writes the fields out again. Redacted stars a password out of any text quoted in an error
 * message.
 */
#include "archive/cArchiveUrl.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

constexpr const char* APPLICATION_FOLDER = "keydesk";

} // namespace

QString cArchiveUrl::DefaultSqlitePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
           + QLatin1String(APPLICATION_FOLDER) + QLatin1Char('/') + QLatin1String(DEFAULT_FILE);
}

cArchiveUrl cArchiveUrl::Sqlite(const QString& aPath)
{
    cArchiveUrl url;
    url.iEngine = eEngine::Sqlite;
    url.iPath = aPath;
    return url;
}

bool cArchiveUrl::Parse(const QString& aText, cArchiveUrl& aUrl, QString* aError)
{
    const QString text = aText.trimmed();
    // Whitespace-only text counts as empty, so a blank option or setting falls back to the default
    // file.
    if (text.isEmpty()) {
        aUrl = Sqlite(DefaultSqlitePath());
        return true;
    }
    if (text.startsWith(QLatin1String(SQLITE_SCHEME))) {
        const QString path = text.mid(int(qstrlen(SQLITE_SCHEME)));
        if (path.isEmpty()) {
            *aError = tr("\"%1\" names no file: write sqlite:PATH").arg(text);
            return false;
        }
        // A relative path is taken from the current folder and cleaned, so sqlite:./a/../b.sqlite
        // run in /work gives /work/b.sqlite.
        aUrl = Sqlite(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
        return true;
    }
    if (text.startsWith(QLatin1String(POSTGRESQL_SCHEME))) {
        // USER@HOST[:PORT]/DBNAME; a colon in the user part would carry a password.
        static const QRegularExpression form(
            QStringLiteral("^postgresql://(?:([^@:/]+)(:[^@]*)?@)?([^:/@]+)(?::(\\d+))?/([^/?#]+)$"));
        // Capture 1 is the user, 2 the colon with the password, 3 the host, 4 the port and 5 the
        // database name; a missing user or port leaves its capture empty.
        const QRegularExpressionMatch match = form.match(text);
        if (!match.hasMatch()) {
            *aError = tr("\"%1\" is not of the form postgresql://USER@HOST:PORT/DBNAME").arg(Redacted(text));
            return false;
        }
        // Capture 2 includes the colon, so even an empty password, as in u:@host, is refused.
        if (match.capturedLength(2) > 0) {
            *aError = tr("the archive's URL must not hold a password: give it in PGPASSWORD or ~/.pgpass");
            return false;
        }
        cArchiveUrl url;
        url.iEngine = eEngine::Postgresql;
        url.iUser = match.captured(1);
        url.iHost = match.captured(3);
        // Without a port the field keeps 5432 from its initializer; digits too many for an int
        // make toInt fail and end in the error below.
        if (match.capturedLength(4) > 0) {
            bool ok = false;
            url.iPort = match.captured(4).toInt(&ok);
            if (!ok || url.iPort < 1 || url.iPort > 65535) {
                *aError = tr("the archive's port must be from 1 to 65535, not %1").arg(match.captured(4));
                return false;
            }
        }
        url.iDatabase = match.captured(5);
        aUrl = url;
        return true;
    }
    *aError = tr("\"%1\" is not an archive: write sqlite:PATH or postgresql://USER@HOST:PORT/DBNAME")
                  .arg(Redacted(text));
    return false;
}

QString cArchiveUrl::Redacted(const QString& aText)
{
    // user:secret@host -> user:***@host, so that a mistyped URL never shows a password.
    static const QRegularExpression password(QStringLiteral("^([a-z]+://[^@:/]*):[^@]*@"));
    QString text = aText;
    text.replace(password, QStringLiteral("\\1:***@"));
    return text;
}

QString cArchiveUrl::Text() const
{
    if (iEngine == eEngine::Sqlite)
        return QLatin1String(SQLITE_SCHEME) + iPath;
    QString text = QLatin1String(POSTGRESQL_SCHEME);
    if (!iUser.isEmpty())
        text += iUser + QLatin1Char('@');
    return text + iHost + QLatin1Char(':') + QString::number(iPort) + QLatin1Char('/') + iDatabase;
}
