/*
 * Simulates the key's live calibration. Enter and Leave set StateMachine and reset the step, which
 * is -1 outside calibration. Advance walks a four-quarter load cycle and writes CurrentMoment
 * together with the ADC value that Reading derives from the calibration record. All of this state
 * lives in the shared cKeyState, in iLiveCalibrationStep and iStatus.
 */
#include "keysim/cKeyCalibration.h"

#include "keysim/cKeyState.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

const char* const STATE_MACHINE = "StateMachine";
const char* const CURRENT_MOMENT = "CurrentMoment";
const char* const CURRENT_ADC = "CurrentADC";

// Scheme bits of the record's "used": the extra points, the separate left zero.
constexpr int USES_EXTRA_POINTS = 1;
constexpr int USES_LEFT_ZERO = 2;

double Member(const QJsonObject& aCalibration, const char* aName)
{
    return aCalibration.value(QLatin1String(aName)).toDouble();
}

// Straight line through (aX0, aY0) and (aX1, aY1) at aX.
double Line(double aX0, double aY0, double aX1, double aY1, double aX)
{
    // When both x values are equal, returns aY1 instead of dividing by zero.
    return aX1 == aX0 ? aY1 : aY0 + (aY1 - aY0) * (aX - aX0) / (aX1 - aX0);
}

} // namespace

void cKeyCalibration::Enter(cKeyState& aState)
{
    aState.iLiveCalibrationStep = 0;
    aState.iStatus.insert(QLatin1String(STATE_MACHINE), CALIBRATION_STATE);
    aState.iStatus.insert(QLatin1String(CURRENT_MOMENT), 0.0);
    aState.iStatus.insert(QLatin1String(CURRENT_ADC), Reading(aState.iCalibration, 0.0));
}

void cKeyCalibration::Leave(cKeyState& aState)
{
    aState.iLiveCalibrationStep = -1;
    aState.iStatus.insert(QLatin1String(STATE_MACHINE), READY_STATE);
    aState.iStatus.insert(QLatin1String(CURRENT_MOMENT), 0.0);
    aState.iStatus.insert(QLatin1String(CURRENT_ADC), Reading(aState.iCalibration, 0.0));
}

bool cKeyCalibration::IsCalibrating(const cKeyState& aState)
{
    return aState.iLiveCalibrationStep >= 0
           && aState.iStatus.value(QLatin1String(STATE_MACHINE)).toInt() == CALIBRATION_STATE;
}

void cKeyCalibration::Advance(cKeyState& aState)
{
    if (!IsCalibrating(aState))
        return;
    const int step = aState.iLiveCalibrationStep;
    // The moment below uses the old step; the stored step wraps to 0 after 4 * STEPS_PER_QUARTER.
    aState.iLiveCalibrationStep = (step + 1) % (4 * STEPS_PER_QUARTER);
    // Rounded to two decimals: a fraction of 0.25 with nm 100 gives 25.00.
    const double moment = std::round(LoadFraction(step) * Member(aState.iCalibration, "nm") * 100.0) / 100.0;
    aState.iStatus.insert(QLatin1String(CURRENT_MOMENT), moment);
    aState.iStatus.insert(QLatin1String(CURRENT_ADC), Reading(aState.iCalibration, moment));
}

double cKeyCalibration::LoadFraction(int aStep)
{
    const int cycle = 4 * STEPS_PER_QUARTER;
    // The double modulo maps negative steps into range: -1 becomes cycle - 1.
    const int step = ((aStep % cycle) + cycle) % cycle;
    const int quarter = step / STEPS_PER_QUARTER;
    const double within = double(step % STEPS_PER_QUARTER) / STEPS_PER_QUARTER;
    switch (quarter) {
    case 0: return within;              // loading clockwise
    case 1: return 1.0 - within;        // unloading
    case 2: return -within;             // loading anticlockwise
    default: return -(1.0 - within);    // unloading
    }
}

int cKeyCalibration::Reading(const QJsonObject& aCalibration, double aMoment)
{
    const int used = aCalibration.value(QLatin1String("used")).toInt();
    const double nm = Member(aCalibration, "nm");
    const double nm2 = Member(aCalibration, "nm2");
    const double zeroRight = Member(aCalibration, "nolR");
    // Without the left-zero bit, both directions share the right zero.
    const double zeroLeft = (used & USES_LEFT_ZERO) ? Member(aCalibration, "nolL") : zeroRight;
    // Extra points apply only when nm2 lies strictly between 0 and nm.
    const bool extra = (used & USES_EXTRA_POINTS) && nm2 > 0 && nm2 < nm;
    const double magnitude = std::abs(aMoment);
    double reading;
    if (aMoment >= 0) {
        const double full = Member(aCalibration, "right");
        const double middle = Member(aCalibration, "right2");
        // Example with no extra points: nolR 100, right 900, nm 50 and moment 25 give 100 + 800 *
        // 25 / 50 = 500.
        reading = !extra ? Line(0, zeroRight, nm, full, magnitude)
                  : magnitude <= nm2 ? Line(0, zeroRight, nm2, middle, magnitude)
                                     : Line(nm2, middle, nm, full, magnitude);
    } else {
        const double full = Member(aCalibration, "left");
        const double middle = Member(aCalibration, "left2");
        // Negative moments use the left values with the magnitude, so the curve mirrors the right
        // side.
        reading = !extra ? Line(0, zeroLeft, nm, full, magnitude)
                  : magnitude <= nm2 ? Line(0, zeroLeft, nm2, middle, magnitude)
                                     : Line(nm2, middle, nm, full, magnitude);
    }
    // Rounded, then clamped to 0..ADC_MAXIMUM.
    return int(std::clamp(std::lround(reading), 0L, long(ADC_MAXIMUM)));
}
