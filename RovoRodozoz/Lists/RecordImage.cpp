/*
 * Reads a picture file in stages, each of which can stop with a null image: the bytes under the
 * cap, then the size the header claims, then the full decode. readOrPlaceholder turns a null from
 * any stage into the placeholder.
 */
#include "RovoRodozoz/Lists/RecordImage.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Platform/Doors/UserFile.h"
#include "Platform/ImageSource.h"

#include <QBuffer>
#include <QImageReader>

namespace RovoRodozoz::RecordImage {

QImage read(const QString& path)
{
    if (path.isEmpty())
        return QImage();
    std::optional<QByteArray> data = Platform::UserFile::readDeciding(path, kMaxBytes);
    if (!data)
        return QImage();
    // A few bytes may claim a picture of gigapixels: ask its size before decoding.
    QBuffer buffer(&*data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The width is widened to 64 bits before multiplying, so a claimed 70000 x 70000 gives
    // 4,900,000,000 and is refused instead of overflowing an int. Exactly 4096 x 4096 still
    // passes.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxPixels)
        return QImage();
    return Platform::ImageSource::imageWithData(*data);
}

QImage placeholder() { return ExtendTool::getSVGImage(QStringLiteral("default_image_message"), QSizeF(40, 40)); }

QImage readOrPlaceholder(const QString& path)
{
    const QImage image = read(path);
    return image.isNull() ? placeholder() : image;
}

} // namespace RovoRodozoz::RecordImage
