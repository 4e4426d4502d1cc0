#pragma once
// The values of the calibration page that the metrologist can change: the fourteen
// parameters of the key's calibration record, the key's balance resistor (a device
// setting shown on the same page) and the points combo box. The order is the order of
// the calibration record.

#include <QMetaType>

#include <array>

enum class eCalibrationField {
    Nm,                 // nominal moment, Nm
    Offset,             // amplifier zero offset
    Amplify,            // amplifier gain
    Right,              // ADC reading at the nominal moment, right
    Left,               // ADC reading at the nominal moment, left
    Nm2,                // moment of the extra point
    Right2,             // ADC reading at the extra point, right
    Left2,              // ADC reading at the extra point, left
    NolR,               // ADC zero (right, or the only zero)
    NolL,               // separate ADC zero, left
    GyroDeviation,      // angle sensor deviation
    AngleCorrection,    // angle correction for the metal's elasticity
    HeadStandard,       // length of the standard head, mm
    KeyLength,          // wrench length, mm
    BalanceResistor,    // device setting, not part of the calibration record
    Points,             // the points combo box: the calibration scheme
};

// The fourteen parameters of the calibration record that the page shows.
constexpr std::array<eCalibrationField, 14> CALIBRATION_PARAMETERS = {
    eCalibrationField::Nm,           eCalibrationField::Offset,         eCalibrationField::Amplify,
    eCalibrationField::Right,        eCalibrationField::Left,           eCalibrationField::Nm2,
    eCalibrationField::Right2,       eCalibrationField::Left2,          eCalibrationField::NolR,
    eCalibrationField::NolL,         eCalibrationField::GyroDeviation,  eCalibrationField::AngleCorrection,
    eCalibrationField::HeadStandard, eCalibrationField::KeyLength,
};

Q_DECLARE_METATYPE(eCalibrationField)
