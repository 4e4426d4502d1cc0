#pragma once
// The OK/NG judgement of a measured bolt against its record's limits, and how the
// graded cells look. The angle counts only for the algorithms that control it (2 and
// 4): there a moment in range with an angle out of range is still NG.

#include "reports/cCellLook.h"

class MeasureEntry;
class RecordHeader;

struct cResultGrade
{
    bool iOk = false;
    eCellLook iMoment = eCellLook::Plain;
    bool iMomentNegative = false;
    eCellLook iAngle = eCellLook::Plain;
    eCellLook iSecondMoment = eCellLook::Plain;
    bool iSecondMomentNegative = false;
};

class cVerdict
{
public:
    // Below these magnitudes a value counts as not measured (and not negative): the
    // results table uses the first, the record page's table the second.
    static constexpr double RESULTS_ZERO = 0.00001;
    static constexpr double RECORD_PAGE_ZERO = 0.0001;

    static bool ControlsAngle(int aAlgorithm);

    // A row of the results table: magnitudes of the entry's values against the header's
    // limits.
    static cResultGrade Results(const RecordHeader& aHeader, const MeasureEntry& aEntry);

    // The record page's moment and second-moment cells (signed values; the look is
    // judged on the magnitude, a negative value is blue).
    static eCellLook RecordPageMoment(double aMoment, double aLowMoment, double aHighMoment);
    static eCellLook RecordPageSecondMoment(double aSecondMoment, double aLowMoment, double aHighMoment);
    static bool RecordPageNegative(double aValue) { return aValue < -RECORD_PAGE_ZERO; }

    // The spreadsheet report's verdict of a row: true for "normal", false for
    // "deffect". aMoment is the magnitude and aAngle the angle as the table shows them.
    // The limits are single-precision values on the key, and the comparison is made
    // at that precision, so that a moment shown equal to a limit is within it.
    static bool ReportNormal(int aAlgorithm, double aMoment, double aAngle, double aLowMoment, double aHighMoment,
                             double aLowAngle, double aHighAngle);
};
