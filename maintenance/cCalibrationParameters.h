#pragma once
// How the calibration page presents its values: the caption of each parameter, the
// range it accepts and the decimals it shows, and the points scheme (which parameters a
// scheme shows, and the texts of the points combo box). Texts are translated.
//
// The ranges admit every value the key can hold: the full 16-bit range for the ADC
// readings and amplifier settings, and the widest range the page's numeric fields can
// show for the moments, lengths and the angle deviation.

#include "maintenance/CalibrationField.h"

#include <QCoreApplication>
#include <QString>

class cCalibrationParameters
{
    Q_DECLARE_TR_FUNCTIONS(cCalibrationParameters)
public:
    static constexpr double UNSIGNED_16_MAXIMUM = 65535;
    static constexpr double UNSIGNED_8_MAXIMUM = 255;
    static constexpr double REAL_LIMIT = 99999.9;

    // Schemes: bit 0 adds the two extra points, bit 1 the separate left zero.
    static constexpr int SCHEME_COUNT = 4;
    static constexpr int SCHEME_EXTRA_POINTS = 0x01;
    static constexpr int SCHEME_LEFT_ZERO = 0x02;

    struct Look
    {
        QString iCaption;
        double iMinimum = 0;
        double iMaximum = 0;
        int iDecimals = 0;
    };

    // Every field but Points.
    static Look ParameterLook(eCalibrationField aField);
    static bool InRange(eCalibrationField aField, double aValue);

    // The points combo box: index = scheme ("3 точки калибровки" ... "6 точек калибровки").
    static QString SchemeText(int aScheme);
    static bool IsScheme(int aScheme);
    static bool ExtraPointsShown(int aScheme);
    static bool LeftZeroShown(int aScheme);
    // Whether the page shows a field under a scheme: the extra points with bit 0, the
    // left zero with bit 1, every other field always.
    static bool IsShown(eCalibrationField aField, int aScheme);
};
