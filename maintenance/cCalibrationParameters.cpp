/*
 * Describes how each field is shown and bounded, and how the points scheme selects the optional
 * fields. ParameterLook gives the caption, range and decimals, and InRange reuses that range, so
 * edits and key replies share the same bounds. The scheme is an index from 0 to SCHEME_COUNT - 1.
 * Its bits, tested against SCHEME_EXTRA_POINTS and SCHEME_LEFT_ZERO, decide which fields IsShown
 * reports and which checks cCalibrationCheck runs.
 */
#include "maintenance/cCalibrationParameters.h"

namespace {
constexpr int MOMENT_DECIMALS = 2;
constexpr int DEVIATION_DECIMALS = 3;
constexpr int LENGTH_DECIMALS = 1;
} // namespace

cCalibrationParameters::Look cCalibrationParameters::ParameterLook(eCalibrationField aField)
{
    Look look;
    // Every field starts at the unsigned 16-bit maximum and is changed below where needed;
    // iMinimum and iDecimals keep Look's own defaults unless a case sets them.
    look.iMaximum = UNSIGNED_16_MAXIMUM;
    switch (aField) {
    case eCalibrationField::Nm:
        look.iCaption = tr("Nm");
        look.iMaximum = REAL_LIMIT;
        look.iDecimals = MOMENT_DECIMALS;
        break;
    case eCalibrationField::Offset: look.iCaption = tr("Nol offset"); break;
    case eCalibrationField::Amplify: look.iCaption = tr("Amplify value"); break;
    case eCalibrationField::Right: look.iCaption = tr("Right"); break;
    case eCalibrationField::Left: look.iCaption = tr("Left"); break;
    case eCalibrationField::Nm2:
        look.iCaption = tr("Nm (ext.point)");
        look.iMaximum = REAL_LIMIT;
        look.iDecimals = MOMENT_DECIMALS;
        break;
    case eCalibrationField::Right2: look.iCaption = tr("Right (ext.point)"); break;
    case eCalibrationField::Left2: look.iCaption = tr("Left (ext.point)"); break;
    case eCalibrationField::NolR: look.iCaption = tr("Ноль (правый)"); break;
    case eCalibrationField::NolL: look.iCaption = tr("Ноль (левый)"); break;
    case eCalibrationField::GyroDeviation:
        look.iCaption = tr("Angle Deviation");
        // The angle deviation is the only field whose minimum is set here.
        look.iMinimum = -REAL_LIMIT;
        look.iMaximum = REAL_LIMIT;
        look.iDecimals = DEVIATION_DECIMALS;
        break;
    case eCalibrationField::AngleCorrection: look.iCaption = tr("Metall Correction"); break;
    case eCalibrationField::HeadStandard:
        look.iCaption = tr("Basic Head");
        look.iMaximum = REAL_LIMIT;
        look.iDecimals = LENGTH_DECIMALS;
        break;
    case eCalibrationField::KeyLength:
        look.iCaption = tr("Key Length");
        look.iMaximum = REAL_LIMIT;
        look.iDecimals = LENGTH_DECIMALS;
        break;
    case eCalibrationField::BalanceResistor:
        look.iCaption = tr("Балансировочный резистор");
        look.iMaximum = UNSIGNED_8_MAXIMUM;
        break;
    case eCalibrationField::Points:
        // The combo box index has no caption, and its range matches the bound that IsScheme tests.
        look.iMaximum = SCHEME_COUNT - 1;
        break;
    }
    return look;
}

bool cCalibrationParameters::InRange(eCalibrationField aField, double aValue)
{
    const Look look = ParameterLook(aField);
    // Both bounds are inclusive, so a value equal to the maximum is accepted.
    return aValue >= look.iMinimum && aValue <= look.iMaximum;   // false for NaN
}

QString cCalibrationParameters::SchemeText(int aScheme)
{
    switch (aScheme) {
    // The index does not follow the point count: index 1 has five points and index 2 has four,
    // because the index is read as bits by ExtraPointsShown and LeftZeroShown.
    case 0: return tr("3 точки калибровки");
    case 1: return tr("5 точек калибровки");
    case 2: return tr("4 точки калибровки");
    case 3: return tr("6 точек калибровки");
    default: return QString();
    }
}

bool cCalibrationParameters::IsScheme(int aScheme)
{
    return aScheme >= 0 && aScheme < SCHEME_COUNT;
}

bool cCalibrationParameters::ExtraPointsShown(int aScheme)
{
    // IsScheme is tested first, so a negative or too large value never passes the bit test.
    return IsScheme(aScheme) && (aScheme & SCHEME_EXTRA_POINTS) != 0;
}

bool cCalibrationParameters::LeftZeroShown(int aScheme)
{
    return IsScheme(aScheme) && (aScheme & SCHEME_LEFT_ZERO) != 0;
}

bool cCalibrationParameters::IsShown(eCalibrationField aField, int aScheme)
{
    // Every field other than the extra points and the left zero is shown in every scheme,
    // including an invalid one.
    switch (aField) {
    case eCalibrationField::Nm2:
    case eCalibrationField::Right2:
    case eCalibrationField::Left2:
        return ExtraPointsShown(aScheme);
    case eCalibrationField::NolL:
        return LeftZeroShown(aScheme);
    default:
        return true;
    }
}
