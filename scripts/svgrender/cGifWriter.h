#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QVector>

// An endlessly looping GIF89a animation of equal-sized frames sharing one palette of
// at most 255 colours plus a transparent index. Pixels less than half opaque become
// transparent; the others are blended onto the matte colour (the background the
// animation is shown on), so anti-aliased edges stay smooth without an alpha channel.
class cGifWriter
{
public:
    static constexpr int MAX_COLOURS = 255;   // one index of 256 is the transparent one

    cGifWriter(const QSize& aSize, int aDelayMs, QRgb aMatte);

    // A frame of another size is scaled to the animation's size.
    void AddFrame(const QImage& aFrame);
    int FrameCount() const { return iFrames.size(); }

    // The whole file; empty without frames.
    QByteArray Encode() const;
    bool Write(const QString& aPath, QString& aError) const;

private:
    QSize iSize;
    int iDelayMs;
    QRgb iMatte;
    QVector<QImage> iFrames;   // ARGB32, matte applied, alpha 0 or 255
};
