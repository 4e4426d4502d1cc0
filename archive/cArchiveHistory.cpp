/*
 * Turns archive entries into history rows. Select builds one query over entries joined to their
 * records and keys, filtered by cArchiveFilter and ordered by time, position and id; Run prepares
 * and binds it, and Cell, CellText and Cells format each column. WriteCsv streams those rows to a
 * file that replaces the target only once complete. Series runs the same filter over one quantity
 * and fetches the record's limits for the statistics.
 */
#include "archive/cArchiveHistory.h"

#include "reports/cCsvReport.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QTextStream>

#include <cmath>

namespace {

// The order must match eColumn. measured_at appears twice because the Date and Time columns both
// format it.
const char* const SELECT_COLUMNS =
    "k.serial, r.name, r.operation_number, r.operator_text, r.wheel_text, r.assembly_text, e.entry_index, "
    "e.measured_at, e.measured_at, e.moment, r.low_moment, r.high_moment, e.angle, r.low_angle, r.high_angle, "
    "e.second_moment, e.ok";
const char* const FROM = "FROM entries e JOIN records r ON e.record_id = r.id JOIN keys k ON r.key_id = k.id";
// e.id comes last so rows with equal time and position still come in a fixed order.
const char* const ORDER = "ORDER BY e.measured_at, e.entry_index, e.id";

QString Number(const QVariant& aValue, int aDecimals)
{
    return QString::number(aValue.toDouble(), 'f', aDecimals);
}

QString Pad(qint64 aValue, int aWidth)
{
    // Right-aligns in aWidth digits with zeros: 5 with width 2 gives "05".
    return QStringLiteral("%1").arg(aValue, aWidth, 10, QLatin1Char('0'));
}

} // namespace

QStringList cArchiveHistory::Columns()
{
    return {tr("Key"),       tr("Record"),      tr("Operation number"), tr("Operator"),  tr("Wheel"),
            tr("Assembly unit"), tr("Bolt"),    tr("Date"),             tr("Time"),      tr("Moment"),
            tr("Low moment"), tr("High moment"), tr("Angle"),           tr("Low angle"), tr("High angle"),
            tr("Second moment"), tr("Result")};
}

QString cArchiveHistory::Select(const cArchiveFilter& aFilter, QVariantList& aValues)
{
    return QStringLiteral("SELECT %1 %2 WHERE %3 %4")
        .arg(QLatin1String(SELECT_COLUMNS), QLatin1String(FROM), aFilter.Where(aValues), QLatin1String(ORDER));
}

// aQuery is replaced by a forward-only query on the store's database, so its rows can be read
// once, in order. aError must not be null.
bool cArchiveHistory::Run(cArchiveStore& aStore, const cArchiveFilter& aFilter, QSqlQuery& aQuery, QString* aError)
{
    QVariantList values;
    aQuery = QSqlQuery(aStore.Database());
    aQuery.setForwardOnly(true);
    if (!aQuery.prepare(Select(aFilter, values))) {
        *aError = aQuery.lastError().text();
        return false;
    }
    // Bound positionally, in the order Where appended them.
    for (const QVariant& value : values)
        aQuery.addBindValue(value);
    if (!aQuery.exec()) {
        *aError = tr("Cannot read the archive: %1").arg(aQuery.lastError().text());
        return false;
    }
    return true;
}

QString cArchiveHistory::DateText(qint64 aMeasuredAt)
{
    const qint64 date = aMeasuredAt / 1000000;
    // Dividing by 1000000 leaves YYYYMMDD. The year is that value / 10000, the month the next two
    // digits, the day the last two.
    return Pad(date / 10000, 4) + QLatin1Char('.') + Pad(date / 100 % 100, 2) + QLatin1Char('.') + Pad(date % 100, 2);
}

QString cArchiveHistory::TimeText(qint64 aMeasuredAt)
{
    // The last six digits are hhmmss: 123456 gives "12:34:56".
    const qint64 time = aMeasuredAt % 1000000;
    return Pad(time / 10000, 2) + QLatin1Char(':') + Pad(time / 100 % 100, 2) + QLatin1Char(':') + Pad(time % 100, 2);
}

QString cArchiveHistory::Cell(const QSqlQuery& aQuery, int aColumn)
{
    return CellText(aQuery.value(aColumn), aColumn);
}

QString cArchiveHistory::CellText(const QVariant& value, int aColumn)
{
    switch (aColumn) {
    case Bolt:
        // entry_index counts from zero, so the first bolt shows as 1.
        return QString::number(value.toLongLong() + 1);
    case Date:
        return DateText(value.toLongLong());
    case Time:
        return TimeText(value.toLongLong());
    case Moment:
    case LowMoment:
    case HighMoment:
    case SecondMoment:
        return Number(value, MOMENT_DECIMALS);
    case Angle:
    case LowAngle:
    case HighAngle:
        return Number(value, ANGLE_DECIMALS);
    case Result:
        // Any nonzero ok value shows as OK.
        return value.toInt() != 0 ? QStringLiteral("OK") : QStringLiteral("NG");
    default:
        // The text columns (key, record, operation number, operator, wheel, assembly) pass through
        // unchanged.
        return value.toString();
    }
}

QStringList cArchiveHistory::Cells(const QSqlQuery& aQuery)
{
    QStringList cells;
    for (int column = 0; column < COLUMN_COUNT; ++column)
        cells << Cell(aQuery, column);
    return cells;
}

bool cArchiveHistory::WriteCsv(cArchiveStore& aStore, const cArchiveFilter& aFilter, const QString& aPath,
                               qint64* aRows, QString* aError)
{
    QSqlQuery query;
    if (!Run(aStore, aFilter, query, aError))
        return false;
    // QSaveFile writes to a temporary file, and only commit replaces aPath.
    QSaveFile file(aPath);
    if (!file.open(QIODevice::WriteOnly)) {
        *aError = tr("Cannot write %1: %2").arg(aPath, file.errorString());
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << cCsvReport::Line(Columns()) << '\n';
    qint64 rows = 0;
    while (query.next()) {
        out << cCsvReport::Line(Cells(query)) << '\n';
        ++rows;
    }
    out.flush();
    // A read error after rows were streamed discards the temporary file, leaving any earlier file
    // at aPath as it was.
    if (query.lastError().isValid()) {
        *aError = tr("Cannot read the archive: %1").arg(query.lastError().text());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *aError = tr("Cannot write %1: %2").arg(aPath, file.errorString());
        return false;
    }
    // aRows is optional and is set only on success.
    if (aRows)
        *aRows = rows;
    return true;
}

double cArchiveHistory::Shown(double aValue, int aDecimals)
{
    const double scale = std::pow(10.0, aDecimals);
    // The sign is dropped, then the value is rounded half away from zero. With 2 decimals, -12.346
    // gives 1234.6, which rounds to 1235, so the result is 12.35.
    return std::round(std::fabs(aValue) * scale) / scale;
}

bool cArchiveHistory::Series(cArchiveStore& aStore, const cArchiveFilter& aFilter, eQuantity aQuantity,
                             QVector<double>& aValues, cSpcStatistics::Figure& aLsl, cSpcStatistics::Figure& aUsl,
                             QString* aError)
{
    const bool moment = aQuantity == eQuantity::Moment;
    const int decimals = moment ? MOMENT_DECIMALS : ANGLE_DECIMALS;
    QVariantList values;
    const QString where = aFilter.Where(values);
    QSqlQuery query(aStore.Database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 %2 WHERE %3 %4")
                      .arg(moment ? QStringLiteral("e.moment") : QStringLiteral("e.angle"), QLatin1String(FROM), where,
                           QLatin1String(ORDER)));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        *aError = tr("Cannot read the archive: %1").arg(query.lastError().text());
        return false;
    }
    // aValues is cleared only after the query ran, so a failed query leaves the caller's earlier
    // values.
    aValues.clear();
    while (query.next())
        aValues << Shown(query.value(0).toDouble(), decimals);

    // The limits stay reset when no record row matches.
    aLsl.reset();
    aUsl.reset();
    values.clear();
    // Takes the newest row of the record (the highest id), restricted to the filter's key when one
    // is given. iRecord is bound even when it is empty.
    query.prepare(QStringLiteral("SELECT %1 FROM records r JOIN keys k ON r.key_id = k.id WHERE r.name = ? %2 "
                                 "ORDER BY r.id DESC LIMIT 1")
                      .arg(moment ? QStringLiteral("r.low_moment, r.high_moment")
                                  : QStringLiteral("r.low_angle, r.high_angle"),
                           aFilter.iKey.isEmpty() ? QString() : QStringLiteral("AND (k.serial = ? OR k.name = ?)")));
    query.addBindValue(aFilter.iRecord);
    if (!aFilter.iKey.isEmpty()) {
        query.addBindValue(aFilter.iKey);
        query.addBindValue(aFilter.iKey);
    }
    if (!query.exec()) {
        *aError = tr("Cannot read the archive: %1").arg(query.lastError().text());
        return false;
    }
    if (query.next()) {
        // Single-precision limits, as the tables show them (the engines return them with
        // different digits).
        const double scale = std::pow(10.0, decimals);
        // The limits are rounded but keep their sign, unlike the values above.
        aLsl = std::round(query.value(0).toDouble() * scale) / scale;
        aUsl = std::round(query.value(1).toDouble() * scale) / scale;
    }
    return true;
}
