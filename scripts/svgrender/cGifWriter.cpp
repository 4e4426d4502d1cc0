/*
 * Turns frames into the bytes of a looping GIF89a file. AddFrame scales each image to the
 * animation's size, makes every pixel fully transparent or fully opaque on the matte, and stores
 * it. Encode then counts the colours of all stored frames, asks cMedianCut for one shared palette,
 * and writes the header and global colour table. For each frame it writes a control block, an
 * image descriptor and LZW data made by PutLzw and packed by cCodeStream. Frames must be added
 * before Encode or Write, because nothing is encoded until then.
 */
#include "cGifWriter.h"

#include "cMedianCut.h"

#include <QFile>
#include <QHash>

namespace {

const char* const SIGNATURE = "GIF89a";
const char EXTENSION_INTRODUCER = 0x21;
const char GRAPHIC_CONTROL_LABEL = char(0xf9);
const char APPLICATION_LABEL = char(0xff);
const char IMAGE_SEPARATOR = 0x2c;
const char TRAILER = 0x3b;
const int GLOBAL_TABLE_FLAG = 0x80;
const int TRANSPARENT_FLAG = 0x01;
// The disposal method sits in bits 2 to 4 of the control block's packed byte, so method 2 is
// shifted left by 2.
const int DISPOSE_TO_BACKGROUND = 2 << 2;   // each frame starts from a clear canvas
const int MAX_SUB_BLOCK = 255;
const int MAX_CODE = 4095;                  // LZW codes are at most 12 bits
const int OPAQUE_THRESHOLD = 128;

// GIF stores 16-bit fields low byte first. For example, 300 is written as 0x2c, 0x01. Values above
// 65535 lose their upper bits.
void PutLe16(QByteArray& aOut, int aValue)
{
    aOut.append(char(aValue & 0xff));
    aOut.append(char((aValue >> 8) & 0xff));
}

// LZW codes packed least significant bit first into 255-byte sub-blocks.
class cCodeStream
{
public:
    explicit cCodeStream(QByteArray& aOut) : iOut(aOut) {}
    // A new code goes above the pending bits, and whole bytes leave from the bottom. For example,
    // with 3 bits pending, a 9-bit code makes 12 bits, so one byte goes out and 4 bits remain.
    // aCode must fit in aBits, or its extra bits corrupt the following codes.
    void Put(int aCode, int aBits)
    {
        iAccumulator |= quint32(aCode) << iBitCount;
        iBitCount += aBits;
        while (iBitCount >= 8) {
            PutByte(char(iAccumulator & 0xff));
            iAccumulator >>= 8;
            iBitCount -= 8;
        }
    }
    // Call this once, after the last code. The bits above the pending ones are zero, so the last
    // partial byte is padded with zeros.
    void Finish()
    {
        if (iBitCount > 0)
            PutByte(char(iAccumulator & 0xff));
        Flush();
        iOut.append(char(0));   // block terminator
    }

private:
    void PutByte(char aByte)
    {
        iBlock.append(aByte);
        if (iBlock.size() == MAX_SUB_BLOCK)
            Flush();
    }
    // An empty sub-block is never written, because a zero length byte would read as the block
    // terminator.
    void Flush()
    {
        if (iBlock.isEmpty())
            return;
        iOut.append(char(iBlock.size()));
        iOut.append(iBlock);
        iBlock.clear();
    }
    QByteArray& iOut;
    QByteArray iBlock;
    quint32 iAccumulator = 0;
    int iBitCount = 0;
};

// The stream starts with the minimum code size byte. Table keys join a prefix code (up to 12 bits)
// with an 8-bit index, so they fit in 20 bits. With aMinCodeSize 8, clear is 256, end is 257, the
// first new code is 258 and codes start at 9 bits.
void PutLzw(QByteArray& aOut, const QVector<quint8>& aIndices, int aMinCodeSize)
{
    aOut.append(char(aMinCodeSize));
    cCodeStream stream(aOut);
    const int clear = 1 << aMinCodeSize;
    const int end = clear + 1;
    int codeSize = aMinCodeSize + 1;
    int lastCode = end;
    QHash<quint32, int> table;   // (prefix code << 8 | index) -> code

    stream.Put(clear, codeSize);
    // Empty input leaves prefix at -1, so only the clear and end codes are written.
    int prefix = aIndices.isEmpty() ? -1 : aIndices.first();
    for (int i = 1; i < aIndices.size(); ++i) {
        const quint32 key = (quint32(prefix) << 8) | aIndices[i];
        const auto found = table.constFind(key);
        if (found != table.cend()) {
            prefix = found.value();
            continue;
        }
        stream.Put(prefix, codeSize);
        table.insert(key, ++lastCode);
        // Once the newest code needs more bits, the width grows. For example, when code 512 is
        // assigned, the following codes are written with 10 bits.
        if (lastCode >= (1 << codeSize))
            ++codeSize;
        // When the table is full at 4095, a clear code is sent at the current 12-bit width and the
        // table starts over.
        if (lastCode == MAX_CODE) {
            stream.Put(clear, codeSize);
            table.clear();
            codeSize = aMinCodeSize + 1;
            lastCode = end;
        }
        prefix = aIndices[i];
    }
    if (prefix >= 0)
        stream.Put(prefix, codeSize);
    stream.Put(end, codeSize);
    stream.Finish();
}

} // namespace

cGifWriter::cGifWriter(const QSize& aSize, int aDelayMs, QRgb aMatte)
    : iSize(aSize), iDelayMs(aDelayMs), iMatte(aMatte)
{
}

void cGifWriter::AddFrame(const QImage& aFrame)
{
    QImage frame = aFrame.size() == iSize ? aFrame : aFrame.scaled(iSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    frame = frame.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < frame.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb pixel = line[x];
            const int alpha = qAlpha(pixel);
            // Pixels below half opacity become 0, which is transparent black. Every other pixel is
            // blended onto the matte and made opaque. Because the image is now in ARGB32, its
            // channels are unpremultiplied. With alpha 128, a front of 255 and a back of 0, the
            // blend is (32640 + 127) / 255 = 128.
            if (alpha < OPAQUE_THRESHOLD) {
                line[x] = 0;
                continue;
            }
            auto blend = [alpha](int aFront, int aBack) { return (aFront * alpha + aBack * (255 - alpha) + 127) / 255; };
            line[x] = qRgb(blend(qRed(pixel), qRed(iMatte)), blend(qGreen(pixel), qGreen(iMatte)),
                           blend(qBlue(pixel), qBlue(iMatte)));
        }
    }
    iFrames.append(frame);
}

QByteArray cGifWriter::Encode() const
{
    // An empty result means there are no frames; Write relies on this.
    if (iFrames.isEmpty() || iSize.isEmpty())
        return QByteArray();

    // One histogram covers every frame, so all frames share one palette. Transparent pixels are
    // left out, so they take no palette slot.
    QHash<QRgb, int> histogram;
    for (const QImage& frame : iFrames)
        for (int y = 0; y < frame.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x)
                if (qAlpha(line[x]) != 0)
                    ++histogram[line[x]];
        }
    const QVector<QRgb> palette = cMedianCut::Palette(histogram, MAX_COLOURS);
    // The transparent index is the one just past the last palette colour. tableBits is the
    // smallest width that holds the colours plus that index. For example, 5 colours need 6
    // entries, which gives 3 bits and an 8-entry table. GIF's LZW needs a minimum code size of at
    // least 2.
    const int transparent = palette.size();
    int tableBits = 1;
    while ((1 << tableBits) < palette.size() + 1)
        ++tableBits;
    const int minCodeSize = std::max(2, tableBits);

    QByteArray out(SIGNATURE);
    PutLe16(out, iSize.width());
    PutLe16(out, iSize.height());
    // The packed byte holds the global table flag, a colour resolution of tableBits - 1 in bits 4
    // to 6, and a table size of tableBits - 1 in bits 0 to 2. A size of n there means 2^(n+1)
    // entries.
    out.append(char(GLOBAL_TABLE_FLAG | ((tableBits - 1) << 4) | (tableBits - 1)));
    out.append(char(transparent));   // background: the transparent index
    out.append(char(0));             // square pixels
    // Unused entries, including the transparent index, are filled with the matte colour.
    for (int i = 0; i < (1 << tableBits); ++i) {
        const QRgb colour = i < palette.size() ? palette[i] : iMatte;
        out.append(char(qRed(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qBlue(colour)));
    }

    // Loop forever.
    out.append(EXTENSION_INTRODUCER);
    // In the NETSCAPE2.0 extension, the 3-byte sub-block holds 1 and then a loop count of 0, which
    // means forever.
    out.append(APPLICATION_LABEL);
    out.append(char(11));
    out.append("NETSCAPE2.0", 11);
    out.append(char(3));
    out.append(char(1));
    PutLe16(out, 0);
    out.append(char(0));

    // The palette is shared, so one cache maps colours to indices across all frames.
    QHash<QRgb, int> nearest;
    // The delay is rounded to the nearest hundredth of a second: 45 ms becomes 5, and 44 ms
    // becomes 4.
    const int delay = (iDelayMs + 5) / 10;   // hundredths of a second
    for (const QImage& frame : iFrames) {
        out.append(EXTENSION_INTRODUCER);
        out.append(GRAPHIC_CONTROL_LABEL);
        out.append(char(4));
        out.append(char(DISPOSE_TO_BACKGROUND | TRANSPARENT_FLAG));
        PutLe16(out, delay);
        out.append(char(transparent));
        out.append(char(0));

        out.append(IMAGE_SEPARATOR);
        // Every frame covers the whole canvas, starting at 0, 0.
        PutLe16(out, 0);
        PutLe16(out, 0);
        PutLe16(out, iSize.width());
        PutLe16(out, iSize.height());
        out.append(char(0));   // no local table, not interlaced

        QVector<quint8> indices;
        indices.reserve(iSize.width() * iSize.height());
        for (int y = 0; y < frame.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb pixel = line[x];
                if (qAlpha(pixel) == 0) {
                    indices.append(quint8(transparent));
                    continue;
                }
                auto found = nearest.constFind(pixel);
                if (found == nearest.cend())
                    found = nearest.insert(pixel, cMedianCut::Nearest(palette, pixel));
                indices.append(quint8(found.value()));
            }
        }
        PutLzw(out, indices, minCodeSize);
    }
    out.append(TRAILER);
    return out;
}

bool cGifWriter::Write(const QString& aPath, QString& aError) const
{
    const QByteArray bytes = Encode();
    if (bytes.isEmpty()) {
        aError = QStringLiteral("no frames");
        return false;
    }
    QFile file(aPath);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        aError = file.errorString();
        return false;
    }
    return true;
}
