// svgrender: draws the application's pictures from their SVG sources at build time.
//
//   svgrender [--font FILE]... png SOURCE.svg OUT.png WIDTH HEIGHT
//   svgrender [--font FILE]... gif SOURCE.svg OUT.gif WIDTH HEIGHT FRAMES DELAY_MS MATTE
//
// A source may hold "{{expression}}" placeholders (see cFrameTemplate); a still picture
// is frame 0 of 1, an animation frame n of FRAMES. MATTE (#rrggbb) is the colour the
// animation is shown on. Fonts given with --font are available to the SVG texts, so
// the pictures do not depend on the fonts installed on the machine.

#include "cFrameTemplate.h"
#include "cGifWriter.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

namespace {

// The font database warns that it has no runtime folder when run without a session;
// that is expected here and would hide the renderer's own warnings.
void FilterMessages(QtMsgType aType, const QMessageLogContext& aContext, const QString& aMessage)
{
    if (aMessage.startsWith(QLatin1String("QStandardPaths:")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(aType, aContext, aMessage)));
    if (aType == QtFatalMsg)
        std::abort();
}

int Fail(const QString& aMessage)
{
    std::fprintf(stderr, "svgrender: %s\n", qPrintable(aMessage));
    return 1;
}

bool ReadText(const QString& aPath, QString& aText)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    aText = QString::fromUtf8(file.readAll());
    return true;
}

bool RenderFrame(const cFrameTemplate& aSource, int aFrame, int aFrames, const QSize& aSize, QImage& aImage,
                 QString& aError)
{
    QString text;
    if (!aSource.Expand(aFrame, aFrames, text, aError))
        return false;
    QSvgRenderer renderer(text.toUtf8());
    if (!renderer.isValid()) {
        aError = QStringLiteral("frame %1 is not valid SVG").arg(aFrame);
        return false;
    }
    aImage = QImage(aSize, QImage::Format_ARGB32_Premultiplied);
    aImage.fill(Qt::transparent);
    QPainter painter(&aImage);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(aSize)));
    painter.end();
    return true;
}

bool ParseSize(const QString& aWidth, const QString& aHeight, QSize& aSize)
{
    bool okWidth = false, okHeight = false;
    aSize = QSize(aWidth.toInt(&okWidth), aHeight.toInt(&okHeight));
    return okWidth && okHeight && !aSize.isEmpty() && aSize.width() <= 4096 && aSize.height() <= 4096;
}

} // namespace

int main(int argc, char* argv[])
{
    // Text needs a font database, which needs a GUI application; no display is used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(FilterMessages);
    QGuiApplication application(argc, argv);

    QStringList arguments = application.arguments().mid(1);
    while (arguments.size() >= 2 && arguments.first() == QLatin1String("--font")) {
        if (QFontDatabase::addApplicationFont(arguments.at(1)) < 0)
            return Fail(QStringLiteral("cannot load font %1").arg(arguments.at(1)));
        arguments = arguments.mid(2);
    }
    const bool still = arguments.size() == 5 && arguments.first() == QLatin1String("png");
    const bool animation = arguments.size() == 8 && arguments.first() == QLatin1String("gif");
    if (!still && !animation)
        return Fail(QStringLiteral("usage: svgrender [--font FILE]... png SOURCE OUT WIDTH HEIGHT\n"
                                   "       svgrender [--font FILE]... gif SOURCE OUT WIDTH HEIGHT FRAMES DELAY_MS MATTE"));

    const QString source = arguments.at(1);
    const QString output = arguments.at(2);
    QSize size;
    if (!ParseSize(arguments.at(3), arguments.at(4), size))
        return Fail(QStringLiteral("bad size %1 x %2").arg(arguments.at(3), arguments.at(4)));
    QString text;
    if (!ReadText(source, text))
        return Fail(QStringLiteral("cannot read %1").arg(source));
    const cFrameTemplate frameTemplate(text);
    QString error;

    if (still) {
        QImage image;
        if (!RenderFrame(frameTemplate, 0, 1, size, image, error))
            return Fail(source + ": " + error);
        if (!image.save(output, "PNG"))
            return Fail(QStringLiteral("cannot write %1").arg(output));
        return 0;
    }

    bool okFrames = false, okDelay = false;
    const int frames = arguments.at(5).toInt(&okFrames);
    const int delay = arguments.at(6).toInt(&okDelay);
    const QColor matte(arguments.at(7));
    if (!okFrames || frames < 1 || frames > 1000 || !okDelay || delay < 10 || !matte.isValid())
        return Fail(QStringLiteral("bad frames, delay or matte: %1 %2 %3").arg(arguments.at(5), arguments.at(6), arguments.at(7)));
    cGifWriter gif(size, delay, matte.rgb());
    for (int frame = 0; frame < frames; ++frame) {
        QImage image;
        if (!RenderFrame(frameTemplate, frame, frames, size, image, error))
            return Fail(source + ": " + error);
        gif.AddFrame(image);
    }
    if (!gif.Write(output, error))
        return Fail(QStringLiteral("cannot write %1: %2").arg(output, error));
    return 0;
}
