#pragma once
// What the memory page's summary panel shows of a record: its name and counts, the
// operation number, the eight limits with the captions and visibility of its algorithm,
// and the operator, wheel and assembly-unit texts.

#include "records/RecordParameter.h"

#include <QString>
#include <QVector>

class RecordHeader;
class cModesVisibility;
class cTemplateTexts;

class cRecordSummary
{
public:
    struct Parameter
    {
        eRecordParameter iParameter = eRecordParameter::LowMoment;
        QString iCaption;
        QString iToolTip;
        double iValue = 0;
        bool iShown = true;
    };

    QString iName;
    int iMeasuredCount = 0;
    int iBoltCount = 0;
    QString iOperationNumber;
    double iHeadMM = 0;
    QString iAlgorithmName;
    // The eight limits of the header in record-page order (LowMoment .. HeadMM).
    QVector<Parameter> iParameters;
    QString iWheel;
    QString iAssembly;          // full name: Text1 Text2 Text3
    QString iOperator;          // full name: Text1 Text2 Text3

    static cRecordSummary FromRecord(const QString& aName, const RecordHeader& aHeader, const cTemplateTexts& aTexts,
                                     const cModesVisibility& aFlags);
};
