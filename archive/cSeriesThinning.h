#pragma once
// A long series made short enough to draw: the points are cut into as many runs of
// consecutive points as the chart has pixel columns, and of each run only its lowest
// and highest point are kept, in their order. The line drawn through what is kept
// covers the same pixels as the whole series; a series no longer than twice the columns
// is kept whole.

#include <QPointF>
#include <QVector>

class cSeriesThinning
{
public:
    // Points (index in aValues, value), at most 2 × aColumns of them.
    static QVector<QPointF> Thin(const QVector<double>& aValues, int aColumns);
};
