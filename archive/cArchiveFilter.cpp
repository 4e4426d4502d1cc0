/*
 * Builds the SQL WHERE clause for an archive filter. It adds one term per set field and appends
 * that term's bound values in the same order as its question marks, so callers can bind them
 * positionally.
 */
#include "archive/cArchiveFilter.h"

#include <QStringList>

namespace {

// measured_at is the number YYYYMMDDhhmmss.
qint64 DayStart(const QDate& aDate)
{
    // A day becomes its YYYYMMDD digits followed by six zeros, the first second of that day in
    // measured_at form.
    return ((qint64(aDate.year()) * 100 + aDate.month()) * 100 + aDate.day()) * 1000000;
}

// Added to a day's start it gives 23:59:59, so iUntil includes its whole last day.
constexpr qint64 DAY_END = 235959;

} // namespace

QString cArchiveFilter::Where(QVariantList& aValues) const
{
    QStringList terms;
    if (iSince.isValid()) {
        terms << QStringLiteral("e.measured_at >= ?");
        aValues << DayStart(iSince);
    }
    if (iUntil.isValid()) {
        terms << QStringLiteral("e.measured_at <= ?");
        aValues << DayStart(iUntil) + DAY_END;
    }
    if (!iKey.isEmpty()) {
        terms << QStringLiteral("(k.serial = ? OR k.name = ?)");
        // Bound twice, once for each placeholder of the term.
        aValues << iKey << iKey;
    }
    if (!iOperator.isEmpty()) {
        // The pattern's own wildcards are taken as letters.
        QString pattern = iOperator.toLower();
        // The backslash is escaped first, so the backslashes added before % and _ are not doubled.
        // "a_b" is bound as "%a\_b%".
        pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        terms << QStringLiteral("LOWER(r.operator_text) LIKE ? ESCAPE '\\'");
        aValues << QLatin1Char('%') + pattern + QLatin1Char('%');
    }
    if (!iRecord.isEmpty()) {
        terms << QStringLiteral("r.name = ?");
        aValues << iRecord;
    }
    if (!iOperationNumber.isEmpty()) {
        terms << QStringLiteral("r.operation_number = ?");
        aValues << iOperationNumber;
    }
    if (iVerdict != eVerdict::Any) {
        terms << QStringLiteral("e.ok = ?");
        aValues << (iVerdict == eVerdict::Ok ? 1 : 0);
    }
    // "1=1" keeps "WHERE ..." valid when nothing filters and binds no value.
    return terms.isEmpty() ? QStringLiteral("1=1") : terms.join(QStringLiteral(" AND "));
}
