/*
 * Builds the memory page's summary of one record from its header. Operator, wheel and assembly
 * indexes are resolved to texts, and the algorithm to its name.
 */
#include "reports/cRecordSummary.h"

#include "records/RecordHeader.h"
#include "records/cAlgorithm.h"
#include "records/cModesVisibility.h"
#include "records/cRecordParameters.h"
#include "records/cTemplateTexts.h"

cRecordSummary cRecordSummary::FromRecord(const QString& aName, const RecordHeader& aHeader,
                                          const cTemplateTexts& aTexts, const cModesVisibility& aFlags)
{
    cRecordSummary summary;
    summary.iName = aName;
    summary.iMeasuredCount = aHeader.iMeasuredCount;
    summary.iBoltCount = aHeader.iBoltCount;
    summary.iOperationNumber = aHeader.OperationNumber();
    summary.iHeadMM = aHeader.iHeadMM;
    summary.iAlgorithmName = cAlgorithm::Name(aHeader.iAlgorithm);
    // One entry per RECORD_PARAMETERS item, in that order, except the bolt count, which is already
    // held in iBoltCount. Each entry's caption, tooltip and visibility depend on the header's
    // algorithm and on aFlags.
    for (const eRecordParameter parameter : RECORD_PARAMETERS) {
        if (parameter == eRecordParameter::BoltCount)
            continue;
        const cRecordParameters::Look look = cRecordParameters::ParameterLook(parameter, aHeader.iAlgorithm, aFlags);
        Parameter entry;
        entry.iParameter = parameter;
        entry.iCaption = look.iCaption;
        entry.iToolTip = look.iToolTip;
        entry.iValue = aHeader.Parameter(parameter);
        entry.iShown = look.iShown;
        summary.iParameters.append(entry);
    }
    summary.iWheel = aTexts.WheelText(aHeader.iWheel);
    summary.iAssembly = aTexts.AssemblyName(aHeader.iAssembly);
    summary.iOperator = aTexts.OperatorName(aHeader.iOperator);
    return summary;
}
