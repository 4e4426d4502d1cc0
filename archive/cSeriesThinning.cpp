/*
 * Walks each column's index range once, tracking the indices of its lowest and highest value, and
 * emits them ordered by index; a short series is returned whole.
 */
#include "archive/cSeriesThinning.h"

QVector<QPointF> cSeriesThinning::Thin(const QVector<double>& aValues, int aColumns)
{
    const int count = aValues.size();
    QVector<QPointF> points;
    if (count <= 2 * qMax(aColumns, 0)) {
        points.reserve(count);
        for (int i = 0; i < count; ++i)
            points << QPointF(i, aValues.at(i));
        return points;
    }
    points.reserve(2 * aColumns);
    for (int column = 0; column < aColumns; ++column) {
        // Column c holds the points [c·n/C, (c+1)·n/C).
        const int first = int(qint64(column) * count / aColumns);
        const int end = int(qint64(column + 1) * count / aColumns);
        int low = first;
        int high = first;
        for (int i = first + 1; i < end; ++i) {
            if (aValues.at(i) < aValues.at(low))
                low = i;
            if (aValues.at(i) > aValues.at(high))
                high = i;
        }
        const int earlier = qMin(low, high);
        const int later = qMax(low, high);
        points << QPointF(earlier, aValues.at(earlier));
        // When every value in a run is equal, both searches keep the run's first index, and only
        // that one point is added.
        if (later != earlier)
            points << QPointF(later, aValues.at(later));
    }
    return points;
}
