/*
 * Compute fills one cSpcStatistics from a series in passes. It takes the plain figures over all
 * values, then the complete subgroups' means and ranges, then the X̄-R limits and out-of-control
 * list from those, and last the capability indices. A reason for each figure left empty is
 * gathered into iMessage. ToJson writes the filled object with empty figures as null.
 */
#include "archive/cSpcStatistics.h"

#include <QJsonArray>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Subgroup sizes 2..10 (the standard tables of control chart constants).
constexpr std::array<double, 9> D2_TABLE = {1.128, 1.693, 2.059, 2.326, 2.534, 2.704, 2.847, 2.970, 3.078};
constexpr std::array<double, 9> A2_TABLE = {1.880, 1.023, 0.729, 0.577, 0.483, 0.419, 0.373, 0.337, 0.308};
constexpr std::array<double, 9> D3_TABLE = {0, 0, 0, 0, 0, 0.076, 0.136, 0.184, 0.223};
constexpr std::array<double, 9> D4_TABLE = {3.267, 2.574, 2.282, 2.114, 2.004, 1.924, 1.864, 1.816, 1.777};

// Clamps before subtracting, so any size lands on a table entry: 1 gives index 0, 12 gives index
// 8.
int Index(int aSubgroup)
{
    return std::clamp(aSubgroup, cSpcStatistics::MIN_SUBGROUP, cSpcStatistics::MAX_SUBGROUP)
           - cSpcStatistics::MIN_SUBGROUP;
}

QJsonValue Json(const cSpcStatistics::Figure& aFigure)
{
    return aFigure ? QJsonValue(*aFigure) : QJsonValue(QJsonValue::Null);
}

} // namespace

double cSpcStatistics::D2(int aSubgroup) { return D2_TABLE[std::size_t(Index(aSubgroup))]; }
double cSpcStatistics::A2(int aSubgroup) { return A2_TABLE[std::size_t(Index(aSubgroup))]; }
double cSpcStatistics::D3(int aSubgroup) { return D3_TABLE[std::size_t(Index(aSubgroup))]; }
double cSpcStatistics::D4(int aSubgroup) { return D4_TABLE[std::size_t(Index(aSubgroup))]; }

cSpcStatistics cSpcStatistics::Compute(const QVector<double>& aValues, Figure aLsl, Figure aUsl, int aSubgroup)
{
    cSpcStatistics s;
    s.iSubgroup = std::clamp(aSubgroup, MIN_SUBGROUP, MAX_SUBGROUP);
    s.iLsl = aLsl;
    s.iUsl = aUsl;
    s.iN = aValues.size();
    QStringList why;
    // With no values every figure stays empty; only the limits and the subgroup size are kept.
    if (s.iN == 0) {
        s.iMessage = tr("No measured values.");
        return s;
    }

    double sum = 0;
    for (double value : aValues)
        sum += value;
    const double mean = sum / s.iN;
    s.iMean = mean;
    s.iMin = *std::min_element(aValues.begin(), aValues.end());
    s.iMax = *std::max_element(aValues.begin(), aValues.end());
    if (s.iN >= 2) {
        double squares = 0;
        for (double value : aValues)
            squares += (value - mean) * (value - mean);
        // Divides by n − 1, which is why a single value leaves iSd empty.
        s.iSd = std::sqrt(squares / (s.iN - 1));
    }

    // Integer division drops the tail: 12 values in subgroups of 5 make 2 groups, and the last 2
    // values take no part in the limits or Cp.
    const int groups = s.iN / s.iSubgroup;
    for (int g = 0; g < groups; ++g) {
        const auto first = aValues.begin() + g * s.iSubgroup;
        const auto last = first + s.iSubgroup;
        double groupSum = 0;
        for (auto it = first; it != last; ++it)
            groupSum += *it;
        s.iSubgroupMeans << groupSum / s.iSubgroup;
        s.iSubgroupRanges << *std::max_element(first, last) - *std::min_element(first, last);
    }

    // Capability of a spread against both limits; empty without them or without spread.
    const auto capability = [&](double aSigma, Figure& aIndex, Figure& aCentred) {
        // Written as !(aSigma > 0) so that a NaN sigma is refused as well as zero; the figures
        // then stay empty.
        if (!aLsl || !aUsl || !(aSigma > 0))
            return;
        aIndex = (*aUsl - *aLsl) / (6 * aSigma);
        aCentred = std::min(*aUsl - mean, mean - *aLsl) / (3 * aSigma);
    };

    if (groups < 2) {
        why << tr("Cp, Cpk and the control limits need at least two subgroups of %1 values; there are %2 values.")
                   .arg(s.iSubgroup)
                   .arg(s.iN);
    } else {
        double meansSum = 0, rangesSum = 0;
        for (int g = 0; g < groups; ++g) {
            meansSum += s.iSubgroupMeans.at(g);
            rangesSum += s.iSubgroupRanges.at(g);
        }
        const double grandMean = meansSum / groups;
        const double meanRange = rangesSum / groups;
        s.iXbarCl = grandMean;
        // X̿ is the mean of the complete subgroups only, so it can differ from iMean when a
        // partial subgroup was dropped.
        s.iXbarUcl = grandMean + A2(s.iSubgroup) * meanRange;
        s.iXbarLcl = grandMean - A2(s.iSubgroup) * meanRange;
        s.iRCl = meanRange;
        s.iRUcl = D4(s.iSubgroup) * meanRange;
        s.iRLcl = D3(s.iSubgroup) * meanRange;
        for (int g = 0; g < groups; ++g) {
            const double m = s.iSubgroupMeans.at(g), r = s.iSubgroupRanges.at(g);
            // Where D3 is 0 the R chart's lower limit is 0, and no range can fall below it.
            if (m > *s.iXbarUcl || m < *s.iXbarLcl || r > *s.iRUcl || r < *s.iRLcl)
                s.iOutOfControl << g + 1;
        }
        // With subgroups of 5 and R̄ 0.6, sigma is 0.6 / 2.326 ≈ 0.258. Limits 9 and 11 give Cp =
        // 2 / 1.548 ≈ 1.29, and a mean of 10.2 gives Cpk = 0.8 / 0.774 ≈ 1.03.
        capability(meanRange / D2(s.iSubgroup), s.iCp, s.iCpk);
        // With every range 0 the control limits are still set, both X̄ limits equal to X̿, but the
        // sigma of 0 leaves Cp and Cpk empty.
        if (!(meanRange > 0))
            why << tr("Cp and Cpk need a spread within the subgroups; every subgroup's range is 0.");
    }
    // iSd is empty only for fewer than two values; a zero sd reaches the capability step and is
    // refused there.
    if (s.iSd)
        capability(*s.iSd, s.iPp, s.iPpk);
    if (!s.iSd)
        why << tr("The standard deviation needs at least two values.");
    else if (!(*s.iSd > 0))
        why << tr("Pp and Ppk need a spread; every value is the same.");
    if (!aLsl || !aUsl)
        why << tr("The capability indices need both limits.");
    // Reasons are joined by spaces in the order found; the message is empty only when every figure
    // was had.
    s.iMessage = why.join(QLatin1Char(' '));
    return s;
}

// Out-of-control numbers go out as a JSON array of ints; n and subgroup are always numbers, never
// null.
QJsonObject cSpcStatistics::ToJson() const
{
    QJsonArray outOfControl;
    for (int group : iOutOfControl)
        outOfControl.append(group);
    return QJsonObject{{QStringLiteral("n"), iN},
                       {QStringLiteral("mean"), Json(iMean)},
                       {QStringLiteral("sd"), Json(iSd)},
                       {QStringLiteral("min"), Json(iMin)},
                       {QStringLiteral("max"), Json(iMax)},
                       {QStringLiteral("lsl"), Json(iLsl)},
                       {QStringLiteral("usl"), Json(iUsl)},
                       {QStringLiteral("cp"), Json(iCp)},
                       {QStringLiteral("cpk"), Json(iCpk)},
                       {QStringLiteral("pp"), Json(iPp)},
                       {QStringLiteral("ppk"), Json(iPpk)},
                       {QStringLiteral("subgroup"), iSubgroup},
                       {QStringLiteral("xbar_cl"), Json(iXbarCl)},
                       {QStringLiteral("xbar_ucl"), Json(iXbarUcl)},
                       {QStringLiteral("xbar_lcl"), Json(iXbarLcl)},
                       {QStringLiteral("r_cl"), Json(iRCl)},
                       {QStringLiteral("r_ucl"), Json(iRUcl)},
                       {QStringLiteral("r_lcl"), Json(iRLcl)},
                       {QStringLiteral("out_of_control"), outOfControl}};
}
