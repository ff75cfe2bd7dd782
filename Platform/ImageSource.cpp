/*
 * Decodes the first frame of an image and keeps its Exif orientation beside the pixels instead of
 * applying it. The leading signature picks a walker, which steps through JPEG segments or PNG
 * chunks to cut out the embedded TIFF block, and one shared parser reads the tag from it. The
 * result travels as a text entry on the QImage, so getter and setter must agree on key and range.
 * Anything missing, truncated or outside 1 to 8 becomes 0.
 */
#include "Platform/ImageSource.h"
#include "Platform/RegularFile.h"

#include <QBuffer>
#include <QImageReader>

namespace Platform {

namespace {

// The orientation entry of the first directory of a TIFF block; 0 when it has none.
int tiffOrientation(const QByteArray& tiff)
{
    if (tiff.size() < 8)
        return 0;
    const bool big = tiff.startsWith("MM");
    if (!big && !tiff.startsWith("II"))
        return 0;
    // Out-of-range reads give -1, which matches no tag or type and, as an entry count, keeps the
    // loop from running.
    auto u16 = [&](qsizetype at) -> int {
        if (at < 0 || at + 2 > tiff.size())
            return -1;
        const auto a = quint8(tiff[at]), b = quint8(tiff[at + 1]);
        return big ? (a << 8 | b) : (b << 8 | a);
    };
    auto u32 = [&](qsizetype at) -> qint64 {
        const int hi = u16(big ? at : at + 2), lo = u16(big ? at + 2 : at);
        return hi < 0 || lo < 0 ? -1 : (qint64(hi) << 16 | lo);
    };
    const qint64 ifd = u32(4);
    const int count = u16(ifd);
    for (int i = 0; ifd >= 8 && i < count; ++i) {
        // Entries are 12 bytes after a 2-byte count: with the directory at 8, the second entry
        // starts at 8 + 2 + 12 = 22 and its value at 30.
        const qint64 entry = ifd + 2 + qint64(i) * 12;
        if (u16(entry) == 0x0112 && u16(entry + 2) == 3) {
            const int value = u16(entry + 8);
            return value >= 1 && value <= 8 ? value : 0;
        }
    }
    return 0;
}

QByteArray jpegExif(const QByteArray& data)
{
    qsizetype at = 2;
    while (at + 4 <= data.size() && quint8(data[at]) == 0xFF) {
        const quint8 marker = quint8(data[at + 1]);
        const int length = quint8(data[at + 2]) << 8 | quint8(data[at + 3]);
        if (marker == 0xDA || length < 2)
            break;
        // The segment length counts its own 2 bytes and the 6-byte Exif header, hence length - 8
        // for the TIFF block.
        if (marker == 0xE1 && data.mid(at + 4, 6) == QByteArray("Exif\0\0", 6))
            return data.mid(at + 10, length - 8);
        at += 2 + length;
    }
    return QByteArray();
}

QByteArray pngExif(const QByteArray& data)
{
    qsizetype at = 8;
    while (at + 12 <= data.size()) {
        const qint64 length = qint64(quint8(data[at])) << 24 | quint8(data[at + 1]) << 16 | quint8(data[at + 2]) << 8
            | quint8(data[at + 3]);
        const QByteArray type = data.mid(at + 4, 4);
        // Each chunk adds 12 bytes to its data: length, type and checksum, 4 each.
        if (length < 0 || at + 12 + length > data.size())
            break;
        if (type == "eXIf")
            return data.mid(at + 8, length);
        if (type == "IDAT" || type == "IEND")
            break;
        at += 12 + length;
    }
    return QByteArray();
}

} // namespace

int ImageSource::orientationOfData(const QByteArray& data)
{
    if (data.startsWith("\xFF\xD8"))
        return tiffOrientation(jpegExif(data));
    if (data.startsWith("\x89PNG\r\n\x1A\n"))
        return tiffOrientation(pngExif(data));
    return 0;
}

QImage ImageSource::imageWithData(const QByteArray& data)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Must precede read(), or pixels already turned would still carry an orientation and be turned
    // twice.
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (!image.isNull())
        setOrientation(image, orientationOfData(data));
    return image;
}

QImage ImageSource::imageWithContentsOfFile(const QString& path)
{
    const std::optional<QByteArray> data = readResource(path);
    return data ? imageWithData(*data) : QImage();
}

int ImageSource::orientation(const QImage& image)
{
    const int value = image.text(OrientationKey).toInt();
    return value >= 1 && value <= 8 ? value : 0;
}

void ImageSource::setOrientation(QImage& image, int orientation)
{
    // An empty text reads back as 0 through orientation().
    image.setText(OrientationKey, orientation >= 1 && orientation <= 8 ? QString::number(orientation) : QString());
}

} // namespace Platform
