#include "Corvath/util/GeneralUtilityImages.h"

#include "Platform/Workspace.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QList>
#include <QPainter>

#include <algorithm>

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
    if (!writer.write(image))
        return QByteArray();
    return png;
}

// Every image the data holds, in order.
QList<QImage> representations(QByteArray data)
{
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

// Stretched to exactly width x height (the aspect ratio is the caller's),
// drawn source-over at full opacity with smooth interpolation.
QByteArray ratioScalingImage(const QImage& image, int width, int height)
{
    if (width <= 0 || height <= 0)
        return QByteArray();
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setOpacity(1.0);
        p.drawImage(QRect(0, 0, width, height), image);
    }
    return pngData(canvas, false);
}

} // namespace

QImage GeneralUtilityImages::iconForFile(const QString& path, int maxSize)
{
    const QImage icon = Platform::Workspace::iconForFile(path, maxSize);
    if (icon.isNull())
        return QImage();
    // The system goes through the icon's TIFF data (lossy, at factor 0.2) to
    // reach its bitmap representations. No TIFF writer is installed here, so
    // the icon goes through PNG data instead: lossless, hence no factor.
    const QList<QImage> reps = representations(pngData(icon, true));
    if (reps.isEmpty())
        return QImage();
    for (const QImage& rep : reps) {
        if (rep.width() <= maxSize && rep.height() <= maxSize)
            return rep;
    }
    return reps.first().scaled(maxSize, maxSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray GeneralUtilityImages::scalingImage(const QImage& image, int size)
{
    if (image.isNull())
        return QByteArray();
    const int w = image.width();
    const int h = image.height();
    if (w >= h && h > 0)
        return ratioScalingImage(image, size, int(std::max(1.0, double(size) * h / w)));
    if (h > w && w > 0)
        return ratioScalingImage(image, int(std::max(1.0, double(size) * w / h)), size);
    return QByteArray();
}
