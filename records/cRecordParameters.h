#pragma once
// How the record page presents the record parameters for a measuring algorithm:
// captions, tooltips, accepted ranges, the decimals the algorithm fixes, and whether
// the parameter is shown. Algorithm 9 measures the moment along the angle and renames
// four of them. Texts are translated.

#include "records/RecordParameter.h"
#include "records/cModesVisibility.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

class cRecordParameters
{
    Q_DECLARE_TR_FUNCTIONS(cRecordParameters)
public:
    struct Look
    {
        QString iCaption;
        QString iToolTip;                 // empty: none
        double iMinimum = 0;
        double iMaximum = 0;
        std::optional<int> iDecimals;     // set only where the algorithm decides them
        bool iShown = true;
    };

    // aAlgorithm is the record's algorithm code; aFlags are the key's visibility flags.
    static Look ParameterLook(eRecordParameter aParameter, int aAlgorithm, const cModesVisibility& aFlags);
    // The heading of the parameter group: the algorithm's name (empty for an unknown
    // code: the heading stays as it was).
    static QString GroupHeading(int aAlgorithm);
    // The display-only field with the number of measured entries.
    static Look MeasuredCountLook();
};
