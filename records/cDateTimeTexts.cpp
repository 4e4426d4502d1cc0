/*
 * Formats a date and time as three texts with zero-padded fields: day, month, hour, minute and
 * second to two digits and the year to four, so 5 becomes "05" and year 987 becomes "0987".
 */
#include "records/cDateTimeTexts.h"

namespace {

QString Two(int aValue)
{
    return QStringLiteral("%1").arg(aValue, 2, 10, QLatin1Char('0'));
}

QString Four(int aValue)
{
    return QStringLiteral("%1").arg(aValue, 4, 10, QLatin1Char('0'));
}

} // namespace

cDateTimeTexts cDateTimeTexts::FromDateTime(const QDateTime& aDateTime)
{
    const QDate date = aDateTime.date();
    const QTime time = aDateTime.time();
    const QString day = Two(date.day());
    const QString month = Two(date.month());
    const QString year = Four(date.year());
    const QString hour = Two(time.hour());
    const QString minute = Two(time.minute());
    const QString second = Two(time.second());

    cDateTimeTexts texts;
    // The arguments fill %1 with day, %2 with month and %3 with year, so both iDate and iStamp put
    // the year first.
    texts.iDate = QStringLiteral("%3.%2.%1").arg(day, month, year);
    texts.iTime = QStringLiteral("%1:%2:%3").arg(hour, minute, second);
    texts.iStamp = QStringLiteral("%3-%2-%1_%4-%5-%6").arg(day, month, year, hour, minute, second);
    return texts;
}

cDateTimeTexts cDateTimeTexts::Now()
{
    return FromDateTime(QDateTime::currentDateTime());
}
