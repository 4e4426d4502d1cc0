/*
 * Drops or damages frames deterministically, with one generator per direction seeded from a single
 * seed. The same seed repeats a run, and faults in one direction never shift the other's sequence.
 */
#include "keysim/cFaultInjector.h"

namespace {

QRandomGenerator Generator(quint64 aSeed, quint32 aDirection)
{
    const quint32 seed[3] = {quint32(aSeed), quint32(aSeed >> 32), aDirection};
    return QRandomGenerator(seed, 3);
}

} // namespace

cFaultInjector::cFaultInjector(double aDropShare, double aCorruptShare, quint64 aSeed)
    : iDropShare(aDropShare)
    , iCorruptShare(aCorruptShare)
    , iRandom{Generator(aSeed, Receive), Generator(aSeed, Send)}
{
}

void cFaultInjector::SetShares(double aDropShare, double aCorruptShare)
{
    iDropShare = aDropShare;
    iCorruptShare = aCorruptShare;
}

bool cFaultInjector::DropFrame(Direction aDirection)
{
    if (iDropShare <= 0.0)
        return false;
    const bool drop = iRandom[aDirection].generateDouble() < iDropShare;
    if (drop)
        ++iDropped;
    return drop;
}

int cFaultInjector::Corrupt(Direction aDirection, QByteArray& aBytes)
{
    if (iCorruptShare <= 0.0)
        return 0;
    QRandomGenerator& random = iRandom[aDirection];
    int damaged = 0;
    for (int i = 0; i < aBytes.size(); ++i) {
        if (random.generateDouble() < iCorruptShare) {
            // XOR with a value from 1 to 255 always changes a chosen byte; a share of 0.01 damages
            // about one byte in a hundred.
            aBytes[i] = char(quint8(aBytes[i]) ^ quint8(1 + random.bounded(255)));
            ++damaged;
        }
    }
    iDamaged += damaged;
    return damaged;
}
