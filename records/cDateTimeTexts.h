#pragma once
// The date and time as the reports and the template files write them, each field
// zero-padded: date YYYY.MM.DD, time HH:MM:SS, and a stamp for file names
// YYYY-MM-DD_HH-MM-SS.

#include <QDateTime>
#include <QString>

class cDateTimeTexts
{
public:
    QString iDate;
    QString iTime;
    QString iStamp;

    static cDateTimeTexts FromDateTime(const QDateTime& aDateTime);
    // From the local clock.
    static cDateTimeTexts Now();
};
