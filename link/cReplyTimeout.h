#pragma once

#include <QtGlobal>

// How long to wait for the key's answer before a request is sent again, learned from the
// answers of one key on one link as TCP learns its retransmission time-out: a smoothed
// round-trip time and its variation, RTO = SRTT + 4 * RTTVAR, never below MIN_MS and never
// above the key's CONTRACT_MS. Each repeat of the same request doubles it, up to the
// contract. Until the first answer has been measured the time-out is the one given at
// construction. Only answers to requests sent once are measured: the answer to a repeated
// request may belong to any of its copies.
class cReplyTimeout
{
public:
    static constexpr int MIN_MS = 150;
    // The key answers every request within 2 seconds.
    static constexpr int CONTRACT_MS = 2000;

    explicit cReplyTimeout(int aUnmeasuredMs);

    // One round trip, from writing a request to taking its answer.
    void AddSample(double aRoundTripMs);
    bool IsMeasured() const { return iMeasured; }
    // The time-out of a request repeated aRepeats times already.
    int TimeoutMs(int aRepeats) const;
    // The learned time-out of a first send; 0 while nothing has been measured.
    int LearnedMs() const { return iMeasured ? TimeoutMs(0) : 0; }
    // Forget what was learned (a new key on the link).
    void Reset();

private:
    int iUnmeasuredMs;
    bool iMeasured = false;
    double iSmoothedMs = 0.0;
    double iVariationMs = 0.0;
};
