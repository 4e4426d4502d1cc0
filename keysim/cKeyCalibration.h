#pragma once

#include <QJsonObject>

class cKeyState;

// The key's calibration state: while the metrologist loads the wrench on the calibration
// bench the key reports StateMachine 26 and, with every status answer, the moment it
// measures and the ADC reading behind it. The simulated load goes round a cycle: up to
// the nominal moment clockwise, back to zero, the same anticlockwise, back to zero. The
// reading follows the key's own calibration record (zeros, right and left readings, the
// extra points when the scheme uses them), so an edited calibration shows at once.
class cKeyCalibration
{
public:
    static constexpr int CALIBRATION_STATE = 26;
    static constexpr int READY_STATE = 1;
    // Status answers per quarter of the load cycle.
    static constexpr int STEPS_PER_QUARTER = 5;
    static constexpr int ADC_MAXIMUM = 65535;

    // Enters the calibration state (the load cycle starts at zero) or leaves it (ready,
    // no load, the reading at the right zero).
    static void Enter(cKeyState& aState);
    static void Leave(cKeyState& aState);
    static bool IsCalibrating(const cKeyState& aState);

    // Before a status answer: the next point of the load cycle while calibrating.
    static void Advance(cKeyState& aState);

    // The moment of step aStep of the cycle, as a fraction of the nominal moment (-1..1).
    static double LoadFraction(int aStep);
    // The ADC reading of moment aMoment (N·m) by the calibration record.
    static int Reading(const QJsonObject& aCalibration, double aMoment);
};
