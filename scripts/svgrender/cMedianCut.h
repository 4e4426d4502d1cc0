#pragma once

#include <QHash>
#include <QRgb>
#include <QVector>

// A palette of at most a given number of colours for the opaque colours of a picture,
// by median cut: the box of colours with the widest channel is split at its median
// (by pixel count) until there are enough boxes; each box gives its weighted mean.
class cMedianCut
{
public:
    // aHistogram: opaque colour (alpha ignored) -> number of pixels. A histogram that
    // already fits is returned colour for colour, in a stable (sorted) order.
    static QVector<QRgb> Palette(const QHash<QRgb, int>& aHistogram, int aMaxColors);

    // The index of the palette colour nearest to aColour (squared RGB distance).
    static int Nearest(const QVector<QRgb>& aPalette, QRgb aColour);
};
