#pragma once
// The key's calibration record, as FE_SettingsCalibrate_Read brings it and
// FE_SettingsCalibrate_Write sends it back: ADC readings and amplifier settings as
// unsigned 16-bit integers, the scheme as an 8-bit integer, the gyro correction as a
// signed 16-bit integer and the moments and lengths as single-precision reals. Integers
// are truncated to their width on the way in, as the key stores them.

#include "maintenance/CalibrationField.h"
#include "protocol/cJsonRequests.h"

#include <QJsonObject>
#include <QStringList>
#include <QtGlobal>

class cCalibrationRecord
{
public:
    // Member names of the key's calibration record.
    static constexpr const char* NM = "nm";
    static constexpr const char* OFFSET = "offset";
    static constexpr const char* AMPLIFY = "amplify";
    static constexpr const char* RIGHT = "right";
    static constexpr const char* LEFT = "left";
    static constexpr const char* NM2 = "nm2";
    static constexpr const char* RIGHT2 = "right2";
    static constexpr const char* LEFT2 = "left2";
    static constexpr const char* USED = "used";
    static constexpr const char* NOL_R = "nolR";
    static constexpr const char* NOL_L = "nolL";
    static constexpr const char* GYRO_CORRECTION = "gyrocorrection";
    static constexpr const char* GYRO_DEVIATION = "gyrodeviation";
    static constexpr const char* ANGLE_CORRECTION = "anglecorrention";   // the key's spelling
    static constexpr const char* HEAD_STANDARD_MM = "headstandartmm";   // the key's spelling
    static constexpr const char* KEY_LENGTH_MM = "keylengthmm";

    float iNm = 0;
    quint16 iOffset = 0;
    quint16 iAmplify = 0;
    quint16 iRight = 0;
    quint16 iLeft = 0;
    float iNm2 = 0;
    quint16 iRight2 = 0;
    quint16 iLeft2 = 0;
    quint8 iUsed = 0;              // calibration scheme 0-3
    quint16 iNolR = 0;
    quint16 iNolL = 0;
    qint16 iGyroCorrection = 0;    // not shown; written back as last read
    float iGyroDeviation = 0;
    quint16 iAngleCorrection = 0;
    float iHeadStandardMm = 0;
    float iKeyLengthMm = 0;

    // Every member of the table; a member that is absent (or not a number) reads as 0.
    static cCalibrationRecord FromJson(const QJsonObject& aObject);
    // The member names of the record, in the order of the table above.
    static QStringList MemberNames();
    // The members of the record that aObject lacks.
    static QStringList MissingMembers(const QJsonObject& aObject);
    // The values of FE_SettingsCalibrate_Write.
    cJsonRequests::Calibration ToRequest() const;

    // The value of one page field (Points: the scheme). BalanceResistor is not part of
    // the record and reads as 0.
    double Value(eCalibrationField aField) const;
    // Stores one page field: integers are truncated toward zero, then to their width.
    // False (nothing changed) for BalanceResistor.
    bool SetValue(eCalibrationField aField, double aValue);

    bool operator==(const cCalibrationRecord& aOther) const;
    bool operator!=(const cCalibrationRecord& aOther) const { return !(*this == aOther); }
};
