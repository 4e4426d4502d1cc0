#pragma once
// Which entries of the archive a history, a table or a statistic covers. Empty fields
// do not filter. Dates are the key's dates, both ends included.

#include <QDate>
#include <QString>
#include <QVariantList>

struct cArchiveFilter
{
    enum class eVerdict { Any, Ok, Ng };

    QDate iSince;
    QDate iUntil;
    QString iKey;              // the key's identity text or its name, whole
    QString iOperator;         // part of the operator's name, any letter case
    QString iRecord;           // the record's file name, whole
    QString iOperationNumber;  // whole
    eVerdict iVerdict = eVerdict::Any;

    // The WHERE clause over entries e, records r, keys k ("1=1" when nothing filters),
    // its values appended to aValues in order.
    QString Where(QVariantList& aValues) const;
};
