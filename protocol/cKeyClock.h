#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

// The key's clock as FE_DateTime_Read reports it and FE_DateTime_Write sets it. The key
// counts years from 2000: a PC year of 2000 or later is sent as two digits (2026 as 26),
// an earlier year unchanged. Dates and times are shown as "04.12.26" and "09:05:07",
// each number zero-padded to at least two digits.
class cKeyClock
{
public:
    static constexpr int CENTURY_START = 2000;

    int iYear = 0;
    int iMonth = 0;
    int iDay = 0;
    int iHour = 0;
    int iMinutes = 0;
    int iSeconds = 0;

    // The PC's local time as the key takes it (two-digit year).
    static cKeyClock FromPc(const QDateTime& aLocalTime);
    // The reply's fields: Year 16-bit, the others 8-bit.
    static cKeyClock FromReply(const QJsonObject& aReply);

    QString DateText() const;   // Day.Month.Year
    QString TimeText() const;   // Hour:Minutes:Seconds

    // FE_DateTime_Write with these values (empty when refused, see cJsonRequests).
    QByteArray WriteRequest() const;
};
