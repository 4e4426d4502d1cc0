// svgrender, the build-time tool that draws the pictures: the per-frame expressions of
// the SVG sources, the palette, the GIF writer read back by Qt's own reader, and the
// tool refusing sources it cannot draw (so a broken picture fails the build).

#include "cFrameTemplate.h"
#include "cGifWriter.h"
#include "cMedianCut.h"

#include <QBuffer>
#include <QImageReader>
#include <QMovie>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <QRandomGenerator>

namespace {

// The grey that the GIF writer blends half-opaque pixels onto; 240 per channel is what "#f0f0f0"
// means when the tool is given it on its command line.
const QRgb MATTE = qRgb(240, 240, 240);

// Every frame of a GIF as Qt's reader gives it.
QVector<QImage> ReadFrames(const QByteArray& aGif)
{
    // The bytes are read from memory through a QBuffer, so no file is needed to check what the
    // writer produced.
    QBuffer buffer;
    buffer.setData(aGif);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    QVector<QImage> frames;
    QImage frame;
    // Reading stops at the first frame the reader cannot decode, so a broken stream yields fewer
    // frames, and the callers' frame-count checks catch that.
    while (reader.read(&frame))
        frames.append(frame.convertToFormat(QImage::Format_ARGB32));
    return frames;
}

// A picture of aColours distinct opaque colours in a pseudo-random order (fixed seed),
// so that the LZW table fills and is restarted several times.
QImage Noise(const QSize& aSize, int aColours, quint32 aSeed)
{
    QRandomGenerator random(aSeed);
    QImage image(aSize, QImage::Format_ARGB32);
    for (int y = 0; y < aSize.height(); ++y)
        for (int x = 0; x < aSize.width(); ++x) {
            // Because 37 is odd, n*37 modulo 256 differs for each n below 256, so the red channel
            // alone keeps up to 256 colours distinct; for example, n = 7 gives (3, 141, 7).
            const int n = int(random.bounded(quint32(aColours)));
            image.setPixel(x, y, qRgb((n * 37) & 0xff, (n * 11 + 64) & 0xff, n & 0xff));
        }
    return image;
}

int MaxChannelError(QRgb aLeft, QRgb aRight)
{
    // The largest difference over red, green and blue, with alpha ignored; (10, 20, 30) against
    // (14, 20, 25) gives 5.
    return std::max({qAbs(qRed(aLeft) - qRed(aRight)), qAbs(qGreen(aLeft) - qGreen(aRight)),
                     qAbs(qBlue(aLeft) - qBlue(aRight))});
}

// Returns the tool's exit code, or -1 when it runs longer than 30 s or does not end normally, so a
// crash never passes as a success or a failure code.
int RunTool(const QStringList& aArguments, QString* aError = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral(SVGRENDER), aArguments);
    if (!tool.waitForFinished(30000))
        return -1;
    if (aError)
        *aError = QString::fromLocal8Bit(tool.readAllStandardError());
    // The standard error is read only after the tool has finished, so a timeout leaves aError
    // untouched.
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

bool WriteText(const QString& aPath, const QString& aText)
{
    QFile file(aPath);
    // The check is write() >= 0, so writing an empty text still counts as success.
    return file.open(QIODevice::WriteOnly) && file.write(aText.toUtf8()) >= 0;
}

} // namespace

class tst_svgrender : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives an expression, a frame index and a frame count, where t is frame/frames: "t
    // never reaches 1" gives 11/12 for the last of 12 frames.
    void expressionsOfAFrame_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("frames");
        QTest::addColumn<double>("value");
        QTest::newRow("t runs from 0") << "t" << 0 << 12 << 0.0;
        QTest::newRow("t never reaches 1") << "t" << 11 << 12 << 11.0 / 12;
        QTest::newRow("a still picture is frame 0 of 1") << "360*t" << 0 << 1 << 0.0;
        QTest::newRow("precedence") << "1 + 2*3 - 4/2" << 0 << 1 << 5.0;
        QTest::newRow("parentheses") << "(1 + 2)*3" << 0 << 1 << 9.0;
        QTest::newRow("unary minus binds tighter than *") << "-2*-3" << 0 << 1 << 6.0;
        QTest::newRow("subtraction is left to right") << "10 - 4 - 3" << 0 << 1 << 3.0;
        QTest::newRow("division is left to right") << "12/3/2" << 0 << 1 << 2.0;
        // With frame 3 of 16, 3*100 + 16 is 316.
        QTest::newRow("frame and frames") << "frame*100 + frames" << 3 << 16 << 316.0;
        // cos(pi) is -1, abs(-2) is 2 and floor(2.7) is 2, which sum to 3.
        QTest::newRow("functions") << "cos(pi) + abs(-2) + floor(2.7)" << 0 << 1 << 3.0;
        // At frame 4 of 16, t is 0.25, so 2*sin(pi/2) gives 2.
        QTest::newRow("sin of a quarter loop") << "2*sin(2*pi*t)" << 4 << 16 << 2.0;
        QTest::newRow("decimals") << ".5 + 0.25" << 0 << 1 << 0.75;
    }
    void expressionsOfAFrame()
    {
        QFETCH(QString, expression);
        QFETCH(int, frame);
        QFETCH(int, frames);
        QFETCH(double, value);
        // The -999 start value means a row cannot pass on an output left unchanged by Evaluate.
        double result = -999;
        QString error;
        QVERIFY2(cFrameTemplate::Evaluate(expression, frame, frames, result, error), qPrintable(error));
        // The result is compared within 1e-9 rather than exactly, because values such as cos(pi)
        // and 11/12 are floating-point.
        QVERIFY2(qAbs(result - value) < 1e-9, qPrintable(QString::number(result)));
    }

    void badExpressionsAreRefused_data()
    {
        QTest::addColumn<QString>("expression");
        // Evaluate is called with frame 0 of 1, so t is 0 and "1/(t)" is a division by zero like
        // "1/0"; "sqrt(4)" and "tt" name things the evaluator refuses.
        for (const char* bad : {"", "1 +", "(1 + 2", "2 3", "tt", "sin 1", "sqrt(4)", "1/0", "1/(t)", "#", "1..2"})
            QTest::newRow(bad) << bad;
    }
    void badExpressionsAreRefused()
    {
        QFETCH(QString, expression);
        double value = 0;
        QString error;
        QVERIFY(!cFrameTemplate::Evaluate(expression, 0, 1, value, error));
        // A refusal must also say why; an empty error would leave a build failure unexplained.
        QVERIFY(!error.isEmpty());
    }

    void templateReplacesEveryPlaceholderAndKeepsTheRest()
    {
        const cFrameTemplate source(QStringLiteral(
            "<g transform=\"rotate({{360*t}} 32 32)\"><circle r=\"{{ 2 + frame }}\" cx=\"{{0.0000001}}\"/>{}</g>"));
        QString text, error;
        // At frame 3 of 12, t is 0.25, so 360*t gives 90 and 2 + frame gives 5; the lone "{}" is
        // not a placeholder and stays as written.
        QVERIFY(source.Expand(3, 12, text, error));
        // Fixed notation without trailing zeros: no exponent, no "-0".
        QCOMPARE(text, QString("<g transform=\"rotate(90 32 32)\"><circle r=\"5\" cx=\"0\"/>{}</g>"));

        QVERIFY(cFrameTemplate(QStringLiteral("x {{-0.00001}} {{-1.5}}")).Expand(0, 1, text, error));
        // Values too small to show in fixed notation print as "0", never as "-0".
        QCOMPARE(text, QString("x 0 -1.5"));

        QVERIFY(!cFrameTemplate(QStringLiteral("a {{1 + }} b")).Expand(0, 1, text, error));
        // The error quotes the placeholder's own text, so the faulty expression can be found in
        // the source.
        QVERIFY(error.contains("1 + "));
        QVERIFY(!cFrameTemplate(QStringLiteral("a {{t")).Expand(0, 1, text, error));
        QVERIFY(error.contains("unclosed"));
    }

    void paletteKeepsFewColoursExactlyAndBoundsMany()
    {
        QHash<QRgb, int> few{{qRgb(1, 2, 3), 5}, {qRgb(200, 0, 0), 1}, {qRgb(0, 0, 255), 9}};
        // Three colours under a limit of 255 come back unchanged; their counts do not matter here.
        QVector<QRgb> palette = cMedianCut::Palette(few, 255);
        QCOMPARE(palette.size(), 3);
        for (QRgb colour : few.keys())
            QVERIFY(palette.contains(colour));

        // A full grey ramp squeezed into 16 colours: every grey lands near a palette colour.
        QHash<QRgb, int> ramp;
        for (int i = 0; i < 256; ++i)
            ramp.insert(qRgb(i, i, i), 1);
        palette = cMedianCut::Palette(ramp, 16);
        QCOMPARE(palette.size(), 16);
        for (int i = 0; i < 256; ++i) {
            const QRgb nearest = palette[cMedianCut::Nearest(palette, qRgb(i, i, i))];
            // The 256 greys share 16 palette entries, and the test holds each grey to within 12
            // per channel of its nearest entry.
            QVERIFY2(MaxChannelError(nearest, qRgb(i, i, i)) <= 12, qPrintable(QString::number(i)));
        }
        // A colour that dominates the picture keeps its exact value.
        ramp.insert(qRgb(200, 16, 46), 100000);
        palette = cMedianCut::Palette(ramp, 16);
        QVERIFY(palette.contains(qRgb(200, 16, 46)));
    }

    void gifFramesReadBackExactly_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("colours");
        // The rows run from a single pixel up to pictures large enough that the encoder's LZW
        // table fills and restarts.
        QTest::newRow("one pixel, one colour") << QSize(1, 1) << 1;
        QTest::newRow("two colours (smallest code size)") << QSize(3, 2) << 2;
        QTest::newRow("odd size, five colours") << QSize(17, 5) << 5;
        QTest::newRow("LZW table restarts, 255 colours") << QSize(160, 120) << 255;
        QTest::newRow("LZW table restarts, 16 colours") << QSize(300, 200) << 16;
    }
    void gifFramesReadBackExactly()
    {
        QFETCH(QSize, size);
        QFETCH(int, colours);
        // The second argument is the frame delay and the third the matte; every row has at most
        // 255 colours, so no colour is approximated and the frames must read back equal.
        cGifWriter gif(size, 80, MATTE);
        // Different seeds make the three frames differ, so a frame repeated or swapped in the
        // stream fails the comparison.
        const QVector<QImage> frames{Noise(size, colours, 1), Noise(size, colours, 2), Noise(size, colours, 3)};
        for (const QImage& frame : frames)
            gif.AddFrame(frame);
        const QVector<QImage> read = ReadFrames(gif.Encode());
        QCOMPARE(read.size(), frames.size());
        for (int i = 0; i < frames.size(); ++i) {
            QCOMPARE(read[i].size(), size);
            QCOMPARE(read[i], frames[i]);
        }
    }

    // A gradient of 64 x 64 distinct colours, more than a palette holds, is reduced, and the test
    // bounds how far each pixel may move.
    void gifOfManyColoursStaysClose()
    {
        // 64 x 64 distinct colours: more than a palette holds.
        QImage gradient(64, 64, QImage::Format_ARGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                gradient.setPixel(x, y, qRgb(x * 4, y * 4, 128));
        cGifWriter gif(gradient.size(), 80, MATTE);
        gif.AddFrame(gradient);
        const QVector<QImage> read = ReadFrames(gif.Encode());
        QCOMPARE(read.size(), 1);
        int worst = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                worst = std::max(worst, MaxChannelError(read[0].pixel(x, y), gradient.pixel(x, y)));
        // Unlike gifFramesReadBackExactly, this test compares within a tolerance of 16 per
        // channel, not exactly.
        QVERIFY2(worst <= 16, qPrintable(QString::number(worst)));
    }

    void gifTransparencyAndMatte()
    {
        QImage frame(4, 1, QImage::Format_ARGB32);
        frame.setPixel(0, 0, qRgba(255, 0, 0, 255));   // opaque: kept
        frame.setPixel(1, 0, qRgba(0, 0, 0, 0));       // clear: transparent
        frame.setPixel(2, 0, qRgba(255, 0, 0, 100));   // mostly clear: transparent
        // The threshold for transparency lies between alpha 100 (dropped) and alpha 128 (kept and
        // blended).
        frame.setPixel(3, 0, qRgba(0, 0, 0, 128));     // half opaque: blended onto the matte
        cGifWriter gif(frame.size(), 80, MATTE);
        gif.AddFrame(frame);
        const QVector<QImage> read = ReadFrames(gif.Encode());
        QCOMPARE(read.size(), 1);
        QCOMPARE(read[0].pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(qAlpha(read[0].pixel(1, 0)), 0);
        QCOMPARE(qAlpha(read[0].pixel(2, 0)), 0);
        // Black at about half opacity over the 240 matte comes out at half of 240, so 120.
        QCOMPARE(read[0].pixel(3, 0), qRgb(120, 120, 120));
    }

    void gifFrameDoesNotShowThePreviousOneThroughItsTransparentPixels()
    {
        QImage full(8, 8, QImage::Format_ARGB32);
        full.fill(qRgb(200, 16, 46));
        QImage dot(8, 8, QImage::Format_ARGB32);
        dot.fill(Qt::transparent);
        dot.setPixel(4, 4, qRgb(0, 0, 255));
        // The red first frame fills every pixel, so red showing through the second frame's
        // transparent pixels would mean the first frame was not cleared.
        cGifWriter gif(full.size(), 120, MATTE);
        gif.AddFrame(full);
        gif.AddFrame(dot);

        QBuffer buffer;
        buffer.setData(gif.Encode());
        QMovie movie(&buffer, "gif");
        QVERIFY(movie.isValid());
        QCOMPARE(movie.frameCount(), 2);
        // For QMovie, a loop count of -1 means the animation repeats without end.
        QCOMPARE(movie.loopCount(), -1);   // loops forever
        QVERIFY(movie.jumpToFrame(0));
        // The 120 given to the writer comes back as the movie's delay in milliseconds.
        QCOMPARE(movie.nextFrameDelay(), 120);
        QVERIFY(movie.jumpToFrame(1));
        const QImage second = movie.currentImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(second.pixel(4, 4), qRgb(0, 0, 255));
        // Pixels transparent in the second frame must stay transparent rather than show the red of
        // the first.
        QCOMPARE(qAlpha(second.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(second.pixel(7, 7)), 0);
    }

    void gifOfAnotherSizeIsScaledAndNoFramesIsNoFile()
    {
        cGifWriter empty(QSize(8, 8), 80, MATTE);
        // With no frames added, Encode gives an empty array, and Write fails and leaves no file at
        // the path.
        QVERIFY(empty.Encode().isEmpty());
        QString error;
        QTemporaryDir dir;
        QVERIFY(!empty.Write(dir.filePath("none.gif"), error));
        QVERIFY(!QFile::exists(dir.filePath("none.gif")));

        QImage big(32, 32, QImage::Format_ARGB32);
        big.fill(qRgb(0, 128, 0));
        cGifWriter gif(QSize(8, 8), 80, MATTE);
        // A 32 x 32 frame given to an 8 x 8 writer is scaled to the writer's size, and the single
        // colour survives.
        gif.AddFrame(big);
        const QVector<QImage> read = ReadFrames(gif.Encode());
        QCOMPARE(read.size(), 1);
        QCOMPARE(read[0].size(), QSize(8, 8));
        QCOMPARE(read[0].pixel(3, 3), qRgb(0, 128, 0));
    }

    void toolDrawsAnAnimationFrameByFrame()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("bar.svg");
        // A bar moving right by a quarter of the picture each frame.
        QVERIFY(WriteText(source, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"4\" viewBox=\"0 0 16 4\">"
                                  "<rect x=\"{{16*t}}\" y=\"0\" width=\"4\" height=\"4\" fill=\"#0000ff\"/></svg>"));
        QString error;
        // The arguments after the source and output are width 16, height 4, 4 frames, a 100 ms
        // delay and the matte; frame i has t = i/4, so the bar's x is 4*i.
        QCOMPARE(RunTool({"gif", source, dir.filePath("bar.gif"), "16", "4", "4", "100", "#f0f0f0"}, &error), 0);
        QFile file(dir.filePath("bar.gif"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QVector<QImage> frames = ReadFrames(file.readAll());
        QCOMPARE(frames.size(), 4);
        for (int i = 0; i < 4; ++i)
            for (int x = 0; x < 16; ++x) {
                const bool inBar = x >= 4 * i && x < 4 * i + 4;
                if (inBar)
                    QCOMPARE(frames[i].pixel(x, 2), qRgb(0, 0, 255));
                else
                    QCOMPARE(qAlpha(frames[i].pixel(x, 2)), 0);
            }

        // The png kind takes only a size and draws frame 0 of 1; at 32 x 8 the 16 x 4 picture is
        // doubled, so the bar covers x from 0 to 7.
        QCOMPARE(RunTool({"png", source, dir.filePath("bar.png"), "32", "8"}), 0);
        const QImage still(dir.filePath("bar.png"));
        QCOMPARE(still.size(), QSize(32, 8));
        QCOMPARE(still.pixel(3, 4), qRgb(0, 0, 255));   // frame 0 of 1: the bar at the left
        QCOMPARE(qAlpha(still.pixel(20, 4)), 0);
    }

    void toolFailsOnWhatItCannotDraw_data()
    {
        QTest::addColumn<QString>("svg");
        QTest::addColumn<QStringList>("arguments");
        const QString good = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"8\" height=\"8\"/></svg>";
        // Each row's arguments omit the source and output paths, which the test inserts after the
        // picture kind.
        QTest::newRow("not SVG") << "<svg><rect" << QStringList{"png", "8", "8"};
        QTest::newRow("bad expression") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{{nope}}\"/>"
                                        << QStringList{"png", "8", "8"};
        QTest::newRow("bad size") << good << QStringList{"png", "0", "8"};
        QTest::newRow("bad matte") << good << QStringList{"gif", "8", "8", "2", "100", "nocolour"};
        QTest::newRow("no frames") << good << QStringList{"gif", "8", "8", "0", "100", "#ffffff"};
        // The --font option comes before the kind, so here the kind sits at index 2 instead of 0.
        QTest::newRow("missing font") << good << QStringList{"--font", "/nonexistent.ttf", "png", "8", "8"};
    }
    void toolFailsOnWhatItCannotDraw()
    {
        QFETCH(QString, svg);
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        const QString source = dir.filePath("in.svg");
        const QString output = dir.filePath("out");
        QVERIFY(WriteText(source, svg));
        // SOURCE and OUT follow the picture kind.
        const int kind = arguments.indexOf(QRegularExpression("^(png|gif)$"));
        // Both inserts use the same index, so inserting the output first and then the source puts
        // the source before the output.
        arguments.insert(kind + 1, output);
        arguments.insert(kind + 1, source);
        QString error;
        QVERIFY(RunTool(arguments, &error) != 0);
        QVERIFY(error.startsWith("svgrender: "));
        // The tool must leave no output behind on failure, so a broken picture cannot leave a
        // half-written file in the build.
        QVERIFY(!QFile::exists(output));
    }
};

// QTEST_MAIN supplies main(), which runs each private slot in turn, feeding every row of a _data
// slot to its test.
QTEST_MAIN(tst_svgrender)
#include "tst_svgrender.moc"
