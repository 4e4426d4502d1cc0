/*
 * Computes one error code for an edit by running only the checks tied to the changed field, gated
 * by whether the scheme has extra points and a left zero. Within a case, a later failing check
 * overwrites an earlier code. The comparison of the extra moment with the nominal moment runs
 * after every case and wins over all other codes.
 */
#include "maintenance/cCalibrationCheck.h"

#include "maintenance/cCalibrationParameters.h"
#include "maintenance/cCalibrationRecord.h"

namespace {
bool OutsideZeroWindow(int aZero)
{
    // Example: 32668 and 32868 pass, while 32667 and 32869 fail.
    return aZero < cCalibrationCheck::ZERO_MINIMUM || aZero > cCalibrationCheck::ZERO_MAXIMUM;
}

// Both zeros, when the scheme has a separate left zero.
int ZeroPairCode(int aZeroRight, int aZeroLeft)
{
    // The spread is tested before the order. Example: a right zero 150 above the left gives 6, and
    // one 10 below the left gives 5.
    if (aZeroRight - aZeroLeft > cCalibrationCheck::ZERO_SPREAD_MAXIMUM)
        return cCalibrationCheck::ZEROS_TOO_FAR_APART;
    if (aZeroRight < aZeroLeft)
        return cCalibrationCheck::ZERO_RIGHT_BELOW_LEFT;
    return cCalibrationCheck::VALID;
}
} // namespace

int cCalibrationCheck::ErrorCode(eCalibrationField aChanged, const cCalibrationRecord& aValues)
{
    const int scheme = aValues.iUsed;
    const bool extraPoints = cCalibrationParameters::ExtraPointsShown(scheme);
    const bool leftZero = cCalibrationParameters::LeftZeroShown(scheme);
    const int zR = aValues.iNolR;
    const int zL = aValues.iNolL;
    const int R = aValues.iRight;
    const int L = aValues.iLeft;
    const int R2 = aValues.iRight2;
    const int L2 = aValues.iLeft2;

    int code = VALID;
    switch (aChanged) {
    case eCalibrationField::NolR:
        if (OutsideZeroWindow(zR))
            code = ZERO_RIGHT_OUTSIDE_WINDOW;
        if (leftZero) {
            const int pair = ZeroPairCode(zR, zL);
            if (pair != VALID)
                code = pair;
        }
        break;
    case eCalibrationField::NolL:
        if (leftZero)
            code = OutsideZeroWindow(zL) ? ZERO_LEFT_OUTSIDE_WINDOW : ZeroPairCode(zR, zL);
        break;
    case eCalibrationField::Right:
        if (zR >= R)
            code = RIGHT_NOT_ABOVE_ZERO;
        // Example with a left zero: zR 32700, zL 32760 and R 32750 pass the first test but fail
        // this one, giving 7.
        if (leftZero && zL >= R)
            code = RIGHT_NOT_ABOVE_LEFT_ZERO;
        break;
    case eCalibrationField::Left:
        if (zR <= L)
            code = LEFT_NOT_BELOW_ZERO;
        if (leftZero && zL <= L)
            code = LEFT_NOT_BELOW_LEFT_ZERO;
        break;
    case eCalibrationField::Right2:
        if (extraPoints) {
            if (zR >= R2)
                code = RIGHT2_NOT_ABOVE_ZERO;
            else if (R <= R2)
                code = RIGHT2_NOT_BELOW_RIGHT;
        }
        break;
    case eCalibrationField::Left2:
        if (extraPoints) {
            if (zR <= L2)
                code = LEFT2_NOT_BELOW_ZERO;
            else if (L >= L2)
                code = LEFT2_NOT_ABOVE_LEFT;
            // When this test fails too, it replaces code 10 or 12.
            if (leftZero && zL <= L2)
                code = LEFT2_NOT_ABOVE_LEFT_ZERO;
        }
        break;
    // Nm, Offset, Amplify, Nm2 and the remaining fields have no checks of their own; only the
    // final moment comparison can refuse them, and it refuses an edit of any field while Nm2
    // exceeds Nm.
    default:
        break;
    }
    // Checked last, whatever changed.
    if (aValues.iNm2 > aValues.iNm)
        code = NM2_ABOVE_NM;
    return code;
}
