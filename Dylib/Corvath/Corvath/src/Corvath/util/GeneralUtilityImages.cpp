/*
 * Produces sized, turned, cropped or grey pictures, and PNG data, from icons and images. Most
 * methods that draw reject a null image, make a transparent canvas, and paint on it through
 * ExtendTool::drawImagePart. Some rectangles are worked out with y pointing up and pass through
 * downward before they reach the painter. The public methods that return PNG data end in
 * ratioScalingImage, which itself scales through scalingImage. The icon memo is the only state
 * that outlives a call.
 */
#include "Corvath/util/GeneralUtilityImages.h"

#include "Corvath/category/NSImageExtendToolFit.h"
#include "Corvath/util/ImageMemo.h"
#include "Platform/Doors/UserFile.h"
#include "Platform/ImageSource.h"
#include "Platform/Workspace.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QList>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// stored: uncompressed, for data that only passes through memory.
QByteArray pngData(const QImage& image, bool stored)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    if (stored)
        writer.setQuality(100); // the PNG writer's quality 100 is zlib level 0
    // A failed write may leave some bytes in the buffer, so a fresh empty array is returned
    // instead of png.
    if (!writer.write(image))
        return QByteArray();
    return png;
}

// Every image the data holds, in order.
QList<QImage> representations(QByteArray data)
{
    // The data is taken by value because QBuffer needs a modifiable array to point at, and it must
    // outlive the reader. Data that cannot be decoded gives an empty list.
    QList<QImage> reps;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    QImage rep;
    while (reader.read(&rep)) {
        reps.append(rep);
        if (!reader.jumpToNextImage())
            break;
    }
    return reps;
}

} // namespace

QImage GeneralUtilityImages::iconForFile(const QString& path, int maxSize)
{
    const QImage icon = Platform::Workspace::iconForFile(path, maxSize);
    if (icon.isNull())
        return QImage();
    // Most items share one plain picture: its representation is made once.
    static ImageMemo memo;
    // maxSize goes to the memo along with the picture because the result depends on both.
    return memo.made(icon, maxSize, [maxSize](const QImage& source) {
        // The system goes through the icon's TIFF data (lossy, at factor 0.2) to
        // reach its bitmap representations. No TIFF writer is installed here, so
        // the icon goes through PNG data instead: lossless, hence no factor.
        const QList<QImage> reps = representations(pngData(source, true));
        if (reps.isEmpty())
            return QImage();
        // The first representation that fits wins, even if a later one is larger and fits too.
        for (const QImage& rep : reps) {
            if (rep.width() <= maxSize && rep.height() <= maxSize)
                return rep;
        }
        // Nothing fitted, so the first one is forced into a square: with maxSize 32, a 64 by 32
        // picture becomes 32 by 32.
        return reps.first().scaled(maxSize, maxSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    });
}

QByteArray GeneralUtilityImages::scalingImage(const QImage& image, int size)
{
    if (image.isNull())
        return QByteArray();
    const int w = image.width();
    const int h = image.height();
    // The longer edge becomes size and the other follows the ratio: 400 by 300 at size 100 gives
    // 100 by 75. For 1000 by 5 the height would be 0.5, so it is raised to 1; scalingImage refuses
    // a zero edge.
    if (w >= h && h > 0)
        return ratioScalingImage(image, size, int(std::max(1.0, double(size) * h / w)));
    if (h > w && w > 0)
        return ratioScalingImage(image, int(std::max(1.0, double(size) * w / h)), size);
    return QByteArray();
}

namespace {

QImage canvas(double width, double height)
{
    // Fractions are cut off, so a width of 10.9 gives 10 pixels, and negative sizes become 0. A
    // new QImage has undefined pixels, hence the fill before anything is drawn.
    QImage image(std::max(0, int(width)), std::max(0, int(height)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A y-up rectangle of a canvas of the height, in the painter's downward numbers.
QRectF downward(const QRectF& r, double height)
{
    // On a canvas 100 high, a rectangle at y 10 with height 30 lands at 100 - 10 - 30 = 60.
    return QRectF(r.x(), height - r.y() - r.height(), r.width(), r.height());
}

void drawWhole(QPainter& p, const QImage& image, const QRectF& target, unsigned operation)
{
    // The source rectangle is in device-independent units: 200 pixels at a pixel ratio of 2 count
    // as 100.
    ExtendTool::drawImagePart(p, image, target, QRectF(QPointF(), image.deviceIndependentSize()), operation, 1.0);
}

} // namespace

QImage GeneralUtilityImages::nsimageToCGImageRef(const QImage& image) { return ExtendTool::newCGImage(image); }

QImage GeneralUtilityImages::rotateImage(const QImage& image, float degrees)
{
    if (image.isNull())
        return QImage();
    const QSizeF size = image.deviceIndependentSize();
    const double w = double(float(size.width())), h = double(float(size.height()));
    QRectF target(0, 0, w, h);
    // The sides are swapped around the same centre. For 200 by 100 the box is (50, -50, 100, 200),
    // which covers the whole canvas after a quarter turn.
    if ((degrees > 0 && degrees <= 90) || (degrees > 180 && degrees <= 270))
        target = QRectF((w - h) / 2, (h - w) / 2, h, w);
    else if (degrees > 270 && degrees <= 360)
        target = QRectF(0, 0, h, w);
    QImage out = canvas(w, h);
    QPainter p(&out);
    // Moving to the centre, turning and moving back makes the canvas centre the pivot. QPainter
    // turns clockwise for positive angles, so the minus sign makes positive degrees turn
    // counter-clockwise. The canvas keeps the picture's size, so corners that swing outside are
    // cut off.
    p.translate(w / 2, h / 2);
    p.rotate(-double(degrees));
    p.translate(-w / 2, -h / 2);
    drawWhole(p, image, downward(target, h), 6);
    return out;
}

QImage GeneralUtilityImages::rotateImage(const QImage& image)
{
    if (image.isNull())
        return QImage();
    const QSizeF size = image.deviceIndependentSize();
    QImage out = canvas(size.width(), size.height());
    QPainter p(&out);
    drawWhole(p, image, downward(QRectF(0, 0, size.height(), size.width()), size.height()), 6);
    return out;
}

void GeneralUtilityImages::rotateImage(const QImage& image, float degrees, const QRectF& rect, QPainter& painter)
{
    const QImage bitmap = nsimageToCGImageRef(image);
    if (bitmap.isNull())
        return;
    // The painter belongs to the caller, so save and restore must stay paired; the early return
    // comes before both. Here the angle is not negated, unlike in the overload that returns an
    // image.
    painter.save();
    painter.translate(rect.x() + rect.width() / 2, rect.y() + rect.height() / 2);
    painter.rotate(double(degrees));
    painter.translate(-rect.width() / 2, -rect.height() / 2);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, rect.width(), rect.height()), bitmap);
    painter.restore();
}

QImage GeneralUtilityImages::image(const QImage& source, double withRotated)
{
    // Full turns are dropped but the sign stays: 720 gives 0 and returns the source untouched,
    // while -450 gives -90. That is why the tests below use the absolute value.
    const double r = std::fmod(withRotated, 360.0);
    if (r == 0 || source.isNull())
        return source;
    const QSizeF size = source.deviceIndependentSize();
    const double w = size.width(), h = size.height();
    // Any angle that is not a quarter or half turn gets a square canvas, 220 by 220 for a 200 by
    // 100 picture. The quarter turn comparison is exact, so 90.5 takes the square as well.
    QSizeF side(std::max(w, h) + 20.0, std::max(w, h) + 20.0);
    if (std::abs(r) == 90 || std::abs(r) == 270)
        side = QSizeF(h, w);
    else if (std::abs(r) == 180)
        side = QSizeF(w, h);
    QImage out = canvas(side.width(), side.height());
    QPainter p(&out);
    // The origin now sits at the canvas centre, so the picture is drawn from (-w/2, -h/2) to stay
    // centred.
    p.translate(side.width() / 2, side.height() / 2);
    p.rotate(-r);
    drawWhole(p, source, QRectF(-w / 2, -h / 2, w, h), 1);
    return out;
}

// Stretches the picture to exactly these sizes; callers that want the proportions kept must work
// them out first.
QImage GeneralUtilityImages::scalingImage(const QImage& image, int width, int height)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return QImage();
    QImage out = canvas(width, height);
    QPainter p(&out);
    drawWhole(p, image, QRectF(0, 0, width, height), 2);
    return out;
}

QByteArray GeneralUtilityImages::ratioScalingImage(const QImage& image, int width, int height)
{
    // Also covers sizes of zero or less, for which scalingImage returns a null image.
    const QImage scaled = scalingImage(image, width, height);
    if (scaled.isNull())
        return QByteArray();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "PNG").write(scaled))
        return QByteArray();
    return png;
}

QImage GeneralUtilityImages::createThumbnail(const QString& path, int maxEdge)
{
    // A picture of the user's is read through the door to her files.
    const std::optional<QByteArray> data = Platform::UserFile::readDeciding(path);
    // When no data could be read, a null image is passed on, and the result is null too.
    return createThumbnailWithImage(data ? Platform::ImageSource::imageWithData(*data) : QImage(), maxEdge);
}

QImage GeneralUtilityImages::createThumbnailWithImage(const QImage& image, int maxEdge)
{
    if (image.isNull())
        return QImage();
    const QSizeF size = image.deviceIndependentSize();
    const qint64 w = qint64(size.width()), h = qint64(size.height());
    qint64 width = 0, height = 0;
    // The longer edge becomes maxEdge, so smaller pictures are enlarged: 400 by 200 at 100 gives
    // 100 by 50, and 50 by 25 gives the same. A short edge that truncates to 0 takes the picture's
    // own length instead: 1000 by 5 gives 100 by 5.
    if (w > h) {
        width = maxEdge;
        height = qint64(double(maxEdge) * double(h) / double(w));
        if (height == 0)
            height = h;
    } else {
        height = maxEdge;
        width = h > 0 ? qint64(double(maxEdge) * double(w) / double(h)) : 0;
        if (width == 0)
            width = w;
    }
    return scalingImage(image, int(width), int(height));
}

QByteArray GeneralUtilityImages::createThumbnail(const QImage& image, int width, int height)
{
    if (image.isNull())
        return QByteArray();
    const QSizeF size = image.deviceIndependentSize();
    const double w = size.width(), h = size.height();
    QImage cut;
    // Cuts a centred square whose side is the shorter edge, then stretches it to the requested
    // size. A 400 by 300 picture gives a 300 by 300 square starting at x = (400 - 300) / 2 = 50.
    if (w > h && h > 0)
        cut = cutImageForSize(image, int(h), int(h), QStringLiteral("H"));
    else if (h >= w && w > 0)
        cut = cutImageForSize(image, int(w), int(w), QStringLiteral("W"));
    if (cut.isNull())
        return QByteArray();
    return ratioScalingImage(cut, width, height);
}

QImage GeneralUtilityImages::cutImageForSize(const QImage& image, int width, int height, const QString& type)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return QImage();
    const QSizeF size = image.deviceIndependentSize();
    const double w = size.width(), h = size.height();
    QRectF source;
    // "H" trims left and right; any other type trims top and bottom. Truncation keeps the cut on
    // whole units: an offset of 50.5 becomes 50.
    if (type == u"H")
        source = QRectF(std::trunc((w - height) / 2), 0, std::trunc(h), std::trunc(h * height / width));
    else
        source = QRectF(0, std::trunc((h - width) / 2), std::trunc(w), std::trunc(w * height / width));
    QImage out = canvas(source.width(), source.height());
    QPainter p(&out);
    ExtendTool::drawImagePart(p, image, downward(QRectF(0, 0, width, height), source.height()), source, 2, 1.0);
    return out;
}

QImage GeneralUtilityImages::grayscaleImage(const QImage& image)
{
    const QSizeF size = image.deviceIndependentSize();
    // The format has no alpha and starts black, so transparent parts of the picture come out
    // black. A null image has size 0 and yields a null result.
    QImage grey(std::max(0, int(size.width())), std::max(0, int(size.height())), QImage::Format_RGB32);
    grey.fill(Qt::black);
    if (!image.isNull()) {
        QPainter p(&grey);
        p.drawImage(QRectF(QPointF(), QSizeF(grey.size())), image);
    }
    return grey.convertToFormat(QImage::Format_Grayscale8);
}

QPointF GeneralUtilityImages::getRotatePoint(const QPointF& centre, const QPointF& point, double degrees)
{
    // Converts to radians for a plain rotation about centre. Turning (15, 10) by 90 degrees around
    // (10, 10) gives dx 5 and dy 0, hence (10, 15) up to rounding.
    const double a = degrees / 360.0 * 2 * M_PI;
    const double dx = point.x() - centre.x(), dy = point.y() - centre.y();
    return QPointF(dx * std::cos(a) - dy * std::sin(a) + centre.x(), dy * std::cos(a) + dx * std::sin(a) + centre.y());
}
