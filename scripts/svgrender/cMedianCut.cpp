/*
 * Reduces a colour histogram to a palette by median cut and maps colours onto that palette.
 * Palette sorts the colours into a fixed order. It returns them as they are when they fit;
 * otherwise it splits boxes of (colour, pixel count) entries until there are enough boxes or none
 * can be split. Nearest picks the closest palette entry.
 */
#include "cMedianCut.h"

#include <algorithm>

namespace {

struct cBox
{
    QVector<QPair<QRgb, int>> iColours;

    int Channel(QRgb aColour, int aChannel) const
    {
        return aChannel == 0 ? qRed(aColour) : aChannel == 1 ? qGreen(aColour) : qBlue(aColour);
    }
    // The channel with the widest range and that range.
    QPair<int, int> Widest() const
    {
        int best = 0;
        int bestRange = -1;
        for (int channel = 0; channel < 3; ++channel) {
            int low = 255;
            int high = 0;
            for (const auto& entry : iColours) {
                low = std::min(low, Channel(entry.first, channel));
                high = std::max(high, Channel(entry.first, channel));
            }
            if (high - low > bestRange) {
                bestRange = high - low;
                best = channel;
            }
        }
        return {best, bestRange};
    }
    // Each channel is weighted by pixel count and rounded to the nearest value. For example, red 0
    // with count 1 and red 255 with count 3 give (765 + 2) / 4 = 191.
    QRgb Mean() const
    {
        qint64 red = 0, green = 0, blue = 0, count = 0;
        for (const auto& entry : iColours) {
            red += qint64(qRed(entry.first)) * entry.second;
            green += qint64(qGreen(entry.first)) * entry.second;
            blue += qint64(qBlue(entry.first)) * entry.second;
            count += entry.second;
        }
        if (count == 0)
            return qRgb(0, 0, 0);
        return qRgb(int((red + count / 2) / count), int((green + count / 2) / count), int((blue + count / 2) / count));
    }
};

} // namespace

QVector<QRgb> cMedianCut::Palette(const QHash<QRgb, int>& aHistogram, int aMaxColors)
{
    QVector<QPair<QRgb, int>> colours;
    colours.reserve(aHistogram.size());
    for (auto it = aHistogram.cbegin(); it != aHistogram.cend(); ++it)
        colours.append({it.key() | 0xff000000u, it.value()});
    // Sorting makes the result independent of the hash's iteration order.
    std::sort(colours.begin(), colours.end());

    QVector<QRgb> palette;
    if (aMaxColors <= 0)
        return palette;
    if (colours.size() <= aMaxColors) {
        for (const auto& entry : colours)
            palette.append(entry.first);
        return palette;
    }

    QVector<cBox> boxes{cBox{colours}};
    while (boxes.size() < aMaxColors) {
        int split = -1;
        QPair<int, int> splitAxis{0, 0};
        for (int i = 0; i < boxes.size(); ++i) {
            if (boxes[i].iColours.size() < 2)
                continue;
            const QPair<int, int> axis = boxes[i].Widest();
            // The first splittable box is taken even if its range is 0. After that, only a
            // strictly wider range replaces it.
            if (axis.second > splitAxis.second || split < 0) {
                split = i;
                splitAxis = axis;
            }
        }
        // When no box has two entries, the palette ends up smaller than aMaxColors.
        if (split < 0)
            break;
        cBox& box = boxes[split];
        const int channel = splitAxis.first;
        std::sort(box.iColours.begin(), box.iColours.end(), [&box, channel](const auto& aLeft, const auto& aRight) {
            return box.Channel(aLeft.first, channel) < box.Channel(aRight.first, channel);
        });
        qint64 total = 0;
        for (const auto& entry : box.iColours)
            total += entry.second;
        qint64 running = 0;
        // The cut falls where the running count first reaches half the total, and never past the
        // last entry, so both halves keep at least one entry. For example, counts 1, 1, 6 give cut
        // 2, which leaves {1, 1} and {6}.
        int cut = 1;
        for (int i = 0; i < box.iColours.size() - 1; ++i) {
            running += box.iColours[i].second;
            cut = i + 1;
            if (running * 2 >= total)
                break;
        }
        // The upper half is copied before the resize cuts it off. append comes last because it may
        // reallocate boxes and leave box dangling.
        cBox upper{box.iColours.mid(cut)};
        box.iColours.resize(cut);
        boxes.append(upper);
    }
    for (const cBox& box : boxes)
        palette.append(box.Mean());
    return palette;
}

// If several entries are equally close, the first one wins. An empty palette gives 0. The largest
// distance, 195075, fits in an int.
int cMedianCut::Nearest(const QVector<QRgb>& aPalette, QRgb aColour)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < aPalette.size(); ++i) {
        const int red = qRed(aPalette[i]) - qRed(aColour);
        const int green = qGreen(aPalette[i]) - qGreen(aColour);
        const int blue = qBlue(aPalette[i]) - qBlue(aColour);
        const int distance = red * red + green * green + blue * blue;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}
