#pragma once

#include <QByteArray>
#include <QRandomGenerator>

// Line faults of a simulated link: whole frames lost and single bytes damaged, each with
// a given share. Each direction draws from its own generator seeded from the one seed, so
// that a run with the same seed and the same traffic loses and damages the same frames
// and bytes, whatever the timing between the two directions.
class cFaultInjector
{
public:
    enum Direction { Receive = 0, Send = 1 };

    cFaultInjector(double aDropShare, double aCorruptShare, quint64 aSeed);

    // Draws whether the next frame in that direction is lost.
    bool DropFrame(Direction aDirection);
    // Damages each byte with the corrupt share (XOR with a non-zero value); returns how many.
    int Corrupt(Direction aDirection, QByteArray& aBytes);

    // New shares from now on (the generators go on where they are).
    void SetShares(double aDropShare, double aCorruptShare);

    double DropShare() const { return iDropShare; }
    double CorruptShare() const { return iCorruptShare; }
    // Frames lost and bytes damaged so far, both directions.
    qint64 DroppedFrames() const { return iDropped; }
    qint64 DamagedBytes() const { return iDamaged; }

private:
    double iDropShare;
    double iCorruptShare;
    QRandomGenerator iRandom[2];
    qint64 iDropped = 0;
    qint64 iDamaged = 0;
};
