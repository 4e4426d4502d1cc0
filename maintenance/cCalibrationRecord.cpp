/*
 * Converts the key's calibration record between three forms: the JSON object of the read reply
 * (FromJson), the values of the write request (ToRequest) and the page's per-field doubles (Value,
 * SetValue). FromJson and MemberNames walk the same sixteen members in the same order, and
 * MissingMembers builds on MemberNames, so a member added to the record belongs in both lists.
 * Each integer is cast to its member's width on the way in; for the unsigned members this wraps an
 * out-of-range number instead of clamping it.
 */
#include "maintenance/cCalibrationRecord.h"

#include <cmath>

namespace {

// A JSON number as the key's integer: toInt() (absent or not a number: 0).
int Integer(const QJsonObject& aObject, const char* aName)
{
    return aObject.value(QLatin1String(aName)).toInt();
}

float Real(const QJsonObject& aObject, const char* aName)
{
    return float(aObject.value(QLatin1String(aName)).toDouble());
}

// A page value as an integer: truncated toward zero; values beyond int give 0.
int Truncated(double aValue)
{
    // The bound keeps the int conversion below inside int, where an out-of-range conversion would
    // be undefined; NaN and the infinities give 0 as well. Examples: 12.9 gives 12, -3.7 gives -3,
    // 3e9 gives 0.
    if (!std::isfinite(aValue) || std::fabs(aValue) >= 2147483647.0)
        return 0;
    return int(std::trunc(aValue));
}

} // namespace

cCalibrationRecord cCalibrationRecord::FromJson(const QJsonObject& aObject)
{
    cCalibrationRecord record;
    record.iNm = Real(aObject, NM);
    // quint16 of an int keeps the value modulo 65536: 65536 reads as 0 and -1 as 65535.
    record.iOffset = quint16(Integer(aObject, OFFSET));
    record.iAmplify = quint16(Integer(aObject, AMPLIFY));
    record.iRight = quint16(Integer(aObject, RIGHT));
    record.iLeft = quint16(Integer(aObject, LEFT));
    record.iNm2 = Real(aObject, NM2);
    record.iRight2 = quint16(Integer(aObject, RIGHT2));
    record.iLeft2 = quint16(Integer(aObject, LEFT2));
    // Only the low 8 bits survive the cast: 259 reads as 3.
    record.iUsed = quint8(Integer(aObject, USED));
    record.iNolR = quint16(Integer(aObject, NOL_R));
    record.iNolL = quint16(Integer(aObject, NOL_L));
    record.iGyroCorrection = qint16(Integer(aObject, GYRO_CORRECTION));
    record.iGyroDeviation = Real(aObject, GYRO_DEVIATION);
    record.iAngleCorrection = quint16(Integer(aObject, ANGLE_CORRECTION));
    record.iHeadStandardMm = Real(aObject, HEAD_STANDARD_MM);
    record.iKeyLengthMm = Real(aObject, KEY_LENGTH_MM);
    return record;
}

QStringList cCalibrationRecord::MemberNames()
{
    QStringList names;
    // The same order as FromJson, and MissingMembers reports names in this order.
    for (const char* name : {NM, OFFSET, AMPLIFY, RIGHT, LEFT, NM2, RIGHT2, LEFT2, USED, NOL_R, NOL_L, GYRO_CORRECTION,
                             GYRO_DEVIATION, ANGLE_CORRECTION, HEAD_STANDARD_MM, KEY_LENGTH_MM})
        names << QLatin1String(name);
    return names;
}

QStringList cCalibrationRecord::MissingMembers(const QJsonObject& aObject)
{
    QStringList missing;
    // Presence is all that is tested: a member holding a string or null counts as present, and
    // FromJson then reads it as 0. An empty object lists all sixteen names.
    for (const QString& name : MemberNames())
        if (!aObject.contains(name))
            missing << name;
    return missing;
}

cJsonRequests::Calibration cCalibrationRecord::ToRequest() const
{
    cJsonRequests::Calibration values;
    // Floats widen to double exactly, so the request carries the float's value: 0.1f goes out as
    // 0.100000001490116..., not 0.1.
    values.nm = double(iNm);
    values.offset = iOffset;
    values.amplify = iAmplify;
    values.right = iRight;
    values.left = iLeft;
    values.nm2 = double(iNm2);
    values.right2 = iRight2;
    values.left2 = iLeft2;
    values.used = iUsed;
    values.nolR = iNolR;
    values.nolL = iNolL;
    values.gyrocorrection = iGyroCorrection;
    values.gyrodeviation = double(iGyroDeviation);
    values.anglecorrention = iAngleCorrection;
    values.headstandartmm = double(iHeadStandardMm);
    values.keylengthmm = double(iKeyLengthMm);
    return values;
}

double cCalibrationRecord::Value(eCalibrationField aField) const
{
    // Each enumerator has a case; the return after the switch is reached only for a value outside
    // the enumeration.
    switch (aField) {
    case eCalibrationField::Nm: return double(iNm);
    case eCalibrationField::Offset: return iOffset;
    case eCalibrationField::Amplify: return iAmplify;
    case eCalibrationField::Right: return iRight;
    case eCalibrationField::Left: return iLeft;
    case eCalibrationField::Nm2: return double(iNm2);
    case eCalibrationField::Right2: return iRight2;
    case eCalibrationField::Left2: return iLeft2;
    case eCalibrationField::NolR: return iNolR;
    case eCalibrationField::NolL: return iNolL;
    case eCalibrationField::GyroDeviation: return double(iGyroDeviation);
    case eCalibrationField::AngleCorrection: return iAngleCorrection;
    case eCalibrationField::HeadStandard: return double(iHeadStandardMm);
    case eCalibrationField::KeyLength: return double(iKeyLengthMm);
    case eCalibrationField::Points: return iUsed;
    case eCalibrationField::BalanceResistor: return 0;
    }
    return 0;
}

bool cCalibrationRecord::SetValue(eCalibrationField aField, double aValue)
{
    // Computed once before the switch; the float fields ignore it and keep the fraction, so 12.75
    // stores 12.75 in iNm but 12 in iOffset.
    const int integer = Truncated(aValue);
    switch (aField) {
    case eCalibrationField::Nm: iNm = float(aValue); return true;
    // Truncation first, then the width: 70000.9 becomes 70000, then 70000 - 65536 = 4464. Nothing
    // here checks the range.
    case eCalibrationField::Offset: iOffset = quint16(integer); return true;
    case eCalibrationField::Amplify: iAmplify = quint16(integer); return true;
    case eCalibrationField::Right: iRight = quint16(integer); return true;
    case eCalibrationField::Left: iLeft = quint16(integer); return true;
    case eCalibrationField::Nm2: iNm2 = float(aValue); return true;
    case eCalibrationField::Right2: iRight2 = quint16(integer); return true;
    case eCalibrationField::Left2: iLeft2 = quint16(integer); return true;
    case eCalibrationField::NolR: iNolR = quint16(integer); return true;
    case eCalibrationField::NolL: iNolL = quint16(integer); return true;
    case eCalibrationField::GyroDeviation: iGyroDeviation = float(aValue); return true;
    case eCalibrationField::AngleCorrection: iAngleCorrection = quint16(integer); return true;
    case eCalibrationField::HeadStandard: iHeadStandardMm = float(aValue); return true;
    case eCalibrationField::KeyLength: iKeyLengthMm = float(aValue); return true;
    case eCalibrationField::Points: iUsed = quint8(integer); return true;
    case eCalibrationField::BalanceResistor: return false;
    }
    return false;
}

bool cCalibrationRecord::operator==(const cCalibrationRecord& aOther) const
{
    // All sixteen members take part, the gyro correction included; floats compare exactly, so two
    // page values that round to the same float compare equal once stored.
    return iNm == aOther.iNm && iOffset == aOther.iOffset && iAmplify == aOther.iAmplify
        && iRight == aOther.iRight && iLeft == aOther.iLeft && iNm2 == aOther.iNm2
        && iRight2 == aOther.iRight2 && iLeft2 == aOther.iLeft2 && iUsed == aOther.iUsed
        && iNolR == aOther.iNolR && iNolL == aOther.iNolL && iGyroCorrection == aOther.iGyroCorrection
        && iGyroDeviation == aOther.iGyroDeviation && iAngleCorrection == aOther.iAngleCorrection
        && iHeadStandardMm == aOther.iHeadStandardMm && iKeyLengthMm == aOther.iKeyLengthMm;
}
