#pragma once
// The archive's entries as rows: the history that keyctl writes as CSV and the window's
// archive table shows, and the series of one record that the statistics take. Rows come
// in the order measured: the key's date and time, then the position in the record.

#include "archive/cArchiveFilter.h"
#include "archive/cArchiveStore.h"
#include "archive/cSpcStatistics.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVector>

class cArchiveHistory
{
    Q_DECLARE_TR_FUNCTIONS(cArchiveHistory)
public:
    // The columns of a history row, in the order of Columns() and of the SELECT.
    enum eColumn {
        Key, Record, OperationNumber, Operator, Wheel, Assembly, Bolt, Date, Time, Moment, LowMoment, HighMoment,
        Angle, LowAngle, HighAngle, SecondMoment, Result, COLUMN_COUNT
    };
    enum class eQuantity { Moment, Angle };

    // Decimals of the tables: moments 2, angles 1.
    static constexpr int MOMENT_DECIMALS = 2;
    static constexpr int ANGLE_DECIMALS = 1;

    // The column captions.
    static QStringList Columns();
    // SELECT of the rows a filter lets through, in order; its values appended to aValues.
    static QString Select(const cArchiveFilter& aFilter, QVariantList& aValues);
    // The SELECT run; false, aError set, when it fails.
    static bool Run(cArchiveStore& aStore, const cArchiveFilter& aFilter, QSqlQuery& aQuery, QString* aError);
    // A row of Select() as texts: dates as YYYY.MM.DD, times as HH:MM:SS, moments with 2
    // decimals and angles with 1, signed as the key measured them, "OK" or "NG".
    static QString Cell(const QSqlQuery& aQuery, int aColumn);
    // The same of one value of column aColumn as the query returned it.
    static QString CellText(const QVariant& aValue, int aColumn);
    static QStringList Cells(const QSqlQuery& aQuery);

    // Writes the header and one line per row, cells separated and quoted as in the CSV
    // report; the file is replaced only when complete. aRows gets the number of rows.
    static bool WriteCsv(cArchiveStore& aStore, const cArchiveFilter& aFilter, const QString& aPath, qint64* aRows,
                         QString* aError);

    // The values of one quantity of the entries a filter lets through, in order, as the
    // results table shows them (the magnitude, rounded to its decimals), and the limits
    // of the newest row of the filter's record, rounded likewise. False, aError set, when the query fails.
    static bool Series(cArchiveStore& aStore, const cArchiveFilter& aFilter, eQuantity aQuantity,
                       QVector<double>& aValues, cSpcStatistics::Figure& aLsl, cSpcStatistics::Figure& aUsl,
                       QString* aError);

    // The value as the table shows it: the magnitude rounded to aDecimals.
    static double Shown(double aValue, int aDecimals);
    // YYYYMMDDhhmmss as date and time texts.
    static QString DateText(qint64 aMeasuredAt);
    static QString TimeText(qint64 aMeasuredAt);
};
