/*
 * Grades measured moments, second moments and angles against a record's low and high limits, for
 * the results table, the record page and the spreadsheet report. Each table uses its own zero
 * threshold for "not measured". Results combines the angle and moment grades into one OK verdict,
 * and the angle counts only for algorithms that control it.
 */
#include "reports/cVerdict.h"

#include "records/MeasureEntry.h"
#include "records/RecordHeader.h"

#include <cmath>

namespace {
const int ALGORITHM_ANGLE_CONTROL = 2;
const int ALGORITHM_COMBINED = 4;

enum class eAngleState { Good, High, Low };
} // namespace

bool cVerdict::ControlsAngle(int aAlgorithm)
{
    return aAlgorithm == ALGORITHM_ANGLE_CONTROL || aAlgorithm == ALGORITHM_COMBINED;
}

cResultGrade cVerdict::Results(const RecordHeader& aHeader, const MeasureEntry& aEntry)
{
    // Grades use magnitudes, so a moment of -12 is compared with the limits as 12. The negative
    // flags below look at the signed values.
    const float moment = std::fabs(aEntry.iMoment);
    const float angle = std::fabs(aEntry.iAngle);
    const float secondMoment = std::fabs(aEntry.iSecondMoment);
    cResultGrade grade;

    // Stays Good when the algorithm does not control the angle. In that case the angle cell keeps
    // the Plain look.
    eAngleState angleState = eAngleState::Good;
    if (ControlsAngle(aHeader.iAlgorithm)) {
        if (angle > aHeader.iHighAngle) {
            angleState = eAngleState::High;
            grade.iAngle = eCellLook::High;
        } else if (angle >= aHeader.iLowAngle) {
            grade.iAngle = eCellLook::InRange;
        } else {
            angleState = eAngleState::Low;
            grade.iAngle = eCellLook::Low;
        }
    }

    if (moment > aHeader.iHighMoment) {
        grade.iMoment = eCellLook::High;
    } else if (moment < aHeader.iLowMoment) {
        grade.iMoment = eCellLook::Low;
    } else if (angleState == eAngleState::Good) {
        grade.iMoment = eCellLook::InRange;
        grade.iOk = true;
    }
    grade.iMomentNegative = aEntry.iMoment < -RESULTS_ZERO;

    if (secondMoment > aHeader.iHighMoment)
        grade.iSecondMoment = eCellLook::High;
    else if (aHeader.iLowMoment > secondMoment && secondMoment > RESULTS_ZERO)
        grade.iSecondMoment = eCellLook::Low;
    else
        grade.iSecondMoment = eCellLook::InRange;
    grade.iSecondMomentNegative = aEntry.iSecondMoment < -RESULTS_ZERO;
    return grade;
}

eCellLook cVerdict::RecordPageMoment(double aMoment, double aLowMoment, double aHighMoment)
{
    const double moment = std::fabs(aMoment);
    if (moment > aHighMoment)
        return eCellLook::High;
    if (moment < aLowMoment)
        return eCellLook::Low;
    return eCellLook::InRange;
}

eCellLook cVerdict::RecordPageSecondMoment(double aSecondMoment, double aLowMoment, double aHighMoment)
{
    const double secondMoment = std::fabs(aSecondMoment);
    if (secondMoment > aHighMoment)
        return eCellLook::High;
    // Uses the record page's larger threshold, so 0.00005 counts as not measured here but would be
    // graded Low by Results.
    if (aLowMoment > secondMoment && secondMoment > RECORD_PAGE_ZERO)
        return eCellLook::Low;
    return eCellLook::InRange;
}

bool cVerdict::ReportNormal(int aAlgorithm, double aMoment, double aAngle, double aLowMoment, double aHighMoment,
                            double aLowAngle, double aHighAngle)
{
    // Both sides are cast to float, so the limits are inclusive at single precision. A moment of
    // 12.5 with a high limit of 12.5 is normal. The angle is compared as given, without taking its
    // magnitude.
    const float moment = float(aMoment);
    if (moment > float(aHighMoment) || moment < float(aLowMoment))
        return false;
    if (ControlsAngle(aAlgorithm)) {
        const float angle = float(aAngle);
        if (angle < float(aLowAngle) || angle > float(aHighAngle))
            return false;
    }
    return true;
}
