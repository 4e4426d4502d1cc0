/*
 * Only the changed limit is clamped onto the other: a lower limit of 90 against an upper one of
 * 80, after a LowMoment change, becomes 80.
 */
#include "records/cMomentLimits.h"

bool cMomentLimits::Keep(eRecordParameter aChanged, double& aLow, double& aHigh)
{
    if (aChanged == eRecordParameter::LowMoment && aLow > aHigh) {
        aLow = aHigh;
        return true;
    }
    if (aChanged == eRecordParameter::HighMoment && aHigh < aLow) {
        aHigh = aLow;
        return true;
    }
    return false;
}
