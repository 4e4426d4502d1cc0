/*
 * Learns a reply time-out from measured round trips: AddSample updates a smoothed time and its
 * variation, and TimeoutMs turns them into a bounded, doubling wait.
 */
#include "link/cReplyTimeout.h"

#include <algorithm>
#include <cmath>

namespace {

// The gains of the smoothed time and of its variation (1/8 and 1/4).
constexpr double SMOOTHING_GAIN = 0.125;
constexpr double VARIATION_GAIN = 0.25;
constexpr double VARIATION_FACTOR = 4.0;
constexpr int MAX_DOUBLINGS = 16;   // far beyond the contract already

} // namespace

cReplyTimeout::cReplyTimeout(int aUnmeasuredMs)
    : iUnmeasuredMs(aUnmeasuredMs)
{
}

void cReplyTimeout::AddSample(double aRoundTripMs)
{
    const double sample = std::max(0.0, aRoundTripMs);
    // The first sample seeds both values: 100 ms gives a smoothed 100 and a variation of 50, so a
    // time-out of 100 + 4 * 50 = 300 ms.
    if (!iMeasured) {
        iSmoothedMs = sample;
        iVariationMs = sample / 2.0;
        iMeasured = true;
        return;
    }
    // The variation must use the smoothed time before this sample moves it, so it is updated
    // first.
    iVariationMs = (1.0 - VARIATION_GAIN) * iVariationMs + VARIATION_GAIN * std::abs(iSmoothedMs - sample);
    iSmoothedMs = (1.0 - SMOOTHING_GAIN) * iSmoothedMs + SMOOTHING_GAIN * sample;
}

int cReplyTimeout::TimeoutMs(int aRepeats) const
{
    if (!iMeasured)
        return iUnmeasuredMs;
    const double base = std::clamp(iSmoothedMs + VARIATION_FACTOR * iVariationMs, double(MIN_MS), double(CONTRACT_MS));
    const int doublings = std::clamp(aRepeats, 0, MAX_DOUBLINGS);
    // With a base of 300 ms, two repeats give 1200 ms and three give 2400, cut to 2000. The
    // doublings are capped at 16 so the shift stays within int.
    return int(std::min(std::ceil(base) * double(1 << doublings), double(CONTRACT_MS)));
}

void cReplyTimeout::Reset()
{
    iMeasured = false;
    iSmoothedMs = 0.0;
    iVariationMs = 0.0;
}
