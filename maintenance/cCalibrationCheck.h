#pragma once
// The checks of a calibration edit. A valid calibration has the zeros near mid-scale,
// the right readings above the zero (zero < extra point < nominal), the left readings
// below it (nominal < extra point < zero, and above the left zero where the scheme has
// one), the two zeros within 100 counts of each other with the right one not below the
// left one, and the extra moment not above the nominal one.
//
// Which checks run depends on the value that changed and on the scheme: a check of a
// point the scheme does not use never runs, so hidden values never refuse an edit. Of
// the checks of one change, the last that fails gives the code.

#include "maintenance/CalibrationField.h"

class cCalibrationRecord;

class cCalibrationCheck
{
public:
    // The zero window: mid-scale of the 16-bit ADC +- 100 counts, bounds included.
    static constexpr int ZERO_MINIMUM = 32668;
    static constexpr int ZERO_MAXIMUM = 32868;
    // The right zero may lie at most this far above the left zero.
    static constexpr int ZERO_SPREAD_MAXIMUM = 100;

    // Error codes, as the metrologist is told them.
    static constexpr int VALID = 0;
    static constexpr int ZERO_RIGHT_OUTSIDE_WINDOW = 1;
    static constexpr int RIGHT_NOT_ABOVE_ZERO = 2;
    static constexpr int LEFT_NOT_BELOW_ZERO = 3;
    static constexpr int ZERO_LEFT_OUTSIDE_WINDOW = 4;
    static constexpr int ZERO_RIGHT_BELOW_LEFT = 5;
    static constexpr int ZEROS_TOO_FAR_APART = 6;
    static constexpr int RIGHT_NOT_ABOVE_LEFT_ZERO = 7;
    static constexpr int LEFT_NOT_BELOW_LEFT_ZERO = 8;
    static constexpr int RIGHT2_NOT_ABOVE_ZERO = 9;
    static constexpr int LEFT2_NOT_BELOW_ZERO = 10;
    static constexpr int RIGHT2_NOT_BELOW_RIGHT = 11;
    static constexpr int LEFT2_NOT_ABOVE_LEFT = 12;
    static constexpr int LEFT2_NOT_ABOVE_LEFT_ZERO = 13;
    static constexpr int NM2_ABOVE_NM = 14;

    // The code of a change of aChanged, with aValues holding every current value and the
    // scheme in iUsed. 0 when valid.
    static int ErrorCode(eCalibrationField aChanged, const cCalibrationRecord& aValues);
};
