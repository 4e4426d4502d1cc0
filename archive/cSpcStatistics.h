#pragma once
// Process capability and X̄-R control limits of a series of measured values, in the order
// measured. The series is cut into consecutive subgroups of N values (2 to 10); an
// incomplete last subgroup is left out of everything that uses subgroups.
//
//   within-subgroup sigma  R̄ / d2           Cp  = (USL − LSL) / 6σ
//                                            Cpk = min(USL − mean, mean − LSL) / 3σ
//   overall sigma          sample sd (n − 1) Pp, Ppk the same with it
//   X̄ chart  CL = X̿ (mean of the subgroup means), UCL/LCL = X̿ ± A2·R̄
//   R chart  CL = R̄, UCL = D4·R̄, LCL = D3·R̄
//
// Cpk and Ppk are both centred on the mean of all values. A figure that cannot be had
// (fewer than two subgroups or values, no spread, a limit missing) is empty, and
// Message() says why.

#include <QCoreApplication>
#include <QJsonObject>
#include <QString>
#include <QVector>

#include <optional>

class cSpcStatistics
{
    Q_DECLARE_TR_FUNCTIONS(cSpcStatistics)
public:
    static constexpr int MIN_SUBGROUP = 2;
    static constexpr int MAX_SUBGROUP = 10;
    static constexpr int DEFAULT_SUBGROUP = 5;

    // Control chart constants by subgroup size (index N − 2).
    static double D2(int aSubgroup);
    static double A2(int aSubgroup);
    static double D3(int aSubgroup);
    static double D4(int aSubgroup);

    using Figure = std::optional<double>;

    // aSubgroup outside 2..10 is taken as 2 or 10.
    static cSpcStatistics Compute(const QVector<double>& aValues, Figure aLsl, Figure aUsl,
                                  int aSubgroup = DEFAULT_SUBGROUP);

    int iN = 0;
    Figure iMean, iSd, iMin, iMax;
    Figure iLsl, iUsl;
    Figure iCp, iCpk, iPp, iPpk;
    int iSubgroup = DEFAULT_SUBGROUP;
    Figure iXbarCl, iXbarUcl, iXbarLcl;
    Figure iRCl, iRUcl, iRLcl;
    // Each complete subgroup's mean and range, in order.
    QVector<double> iSubgroupMeans, iSubgroupRanges;
    // 1-based numbers of the subgroups whose mean or range lies outside its limits.
    QVector<int> iOutOfControl;
    QString iMessage;

    // One object with the keys n, mean, sd, min, max, lsl, usl, cp, cpk, pp, ppk,
    // subgroup, xbar_cl, xbar_ucl, xbar_lcl, r_cl, r_ucl, r_lcl, out_of_control; an
    // empty figure is null.
    QJsonObject ToJson() const;
};
