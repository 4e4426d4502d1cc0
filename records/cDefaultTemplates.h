#pragma once
// The templates a key gets when its user restores the defaults: every slot of the three
// lists enabled and named after its index ("object00", "unit07", "node42"...), and every
// assembly unit set up for eight bolts measured by the maximum-moment algorithm, with
// moment limits taken as shares of the key's nominal moment.

#include "records/cTemplates.h"

#include <QCoreApplication>
#include <QString>

class cDefaultTemplates
{
    Q_DECLARE_TR_FUNCTIONS(cDefaultTemplates)
public:
    // What every assembly unit is set to. Moments are shares of the nominal moment.
    static constexpr int BOLT_COUNT = 8;
    static constexpr int ALGORITHM = 0;
    static constexpr double LOW_MOMENT_SHARE = 0.7;
    static constexpr double HIGH_MOMENT_SHARE = 0.8;
    static constexpr double START_MOMENT_SHARE = 0.1;
    static constexpr double LOW_ANGLE = 0;
    static constexpr double HIGH_ANGLE = 2.0;
    static constexpr double PITCH_STEP = 0.5;
    static constexpr double ANGLE = 0;
    // The index in an entry's texts: two decimal digits.
    static constexpr int INDEX_DIGITS = 2;

    // The three lists for a key whose nominal moment is aNominalMoment (in the unit the
    // key shows) and whose standard head is aHeadMm long.
    static cTemplates Build(double aNominalMoment, double aHeadMm);

    // "00" .. "99"
    static QString IndexText(int aIndex);
};
