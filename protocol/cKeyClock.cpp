/*
 * Converts between the PC's local time, the key's date-time reply and the FE_DateTime_Write
 * request, and formats a clock as the date and time labels. FromPc and FromReply each fill a
 * cKeyClock, whose fields then feed DateText and TimeText or WriteRequest.
 */
#include "protocol/cKeyClock.h"

#include "protocol/cJsonRequests.h"

namespace {

constexpr int MIN_DIGITS = 2;

// Pads to at least two digits and never cuts: 5 gives "05", 26 stays "26", and a year of 1999
// stays "1999".
QString Padded(int aNumber)
{
    return QStringLiteral("%1").arg(aNumber, MIN_DIGITS, 10, QLatin1Char('0'));
}

// A missing or non-numeric member reads as 0, the default QJsonValue::toInt returns.
int Member(const QJsonObject& aObject, const char* aName)
{
    return aObject.value(QLatin1String(aName)).toInt();
}

} // namespace

cKeyClock cKeyClock::FromPc(const QDateTime& aLocalTime)
{
    const QDate date = aLocalTime.date();
    const QTime time = aLocalTime.time();
    cKeyClock clock;
    // 2026 becomes 26; 1999 stays 1999, because the key counts only years from CENTURY_START.
    clock.iYear = date.year() >= CENTURY_START ? date.year() - CENTURY_START : date.year();
    clock.iMonth = date.month();
    clock.iDay = date.day();
    clock.iHour = time.hour();
    clock.iMinutes = time.minute();
    clock.iSeconds = time.second();
    return clock;
}

cKeyClock cKeyClock::FromReply(const QJsonObject& aReply)
{
    cKeyClock clock;
    // Each cast keeps only the low 8 bits (16 for Year), so a reply value of 300 would read as 44.
    clock.iSeconds = quint8(Member(aReply, "Seconds"));
    clock.iMinutes = quint8(Member(aReply, "Minutes"));
    clock.iHour = quint8(Member(aReply, "Hour"));
    clock.iDay = quint8(Member(aReply, "Day"));
    clock.iMonth = quint8(Member(aReply, "Month"));
    clock.iYear = quint16(Member(aReply, "Year"));
    return clock;
}

QString cKeyClock::DateText() const
{
    return QStringLiteral("%1.%2.%3").arg(Padded(iDay), Padded(iMonth), Padded(iYear));
}

QString cKeyClock::TimeText() const
{
    return QStringLiteral("%1:%2:%3").arg(Padded(iHour), Padded(iMinutes), Padded(iSeconds));
}

QByteArray cKeyClock::WriteRequest() const
{
    return cJsonRequests::DateTimeWrite(iYear, iMonth, iDay, iHour, iMinutes, iSeconds);
}
