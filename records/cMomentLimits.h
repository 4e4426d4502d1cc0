#pragma once
// The coupling of a lower and an upper moment limit on the record and templates pages:
// a lower limit raised above the upper one takes the upper one's value, an upper limit
// lowered below the lower one takes the lower one's value. The limit the user did not
// touch never moves. Angle limits are not coupled.

#include "records/RecordParameter.h"

class cMomentLimits
{
public:
    // After aChanged (LowMoment or HighMoment) was changed, corrects that one of aLow and
    // aHigh; true when it was corrected. Any other parameter changes nothing.
    static bool Keep(eRecordParameter aChanged, double& aLow, double& aHigh);
};
