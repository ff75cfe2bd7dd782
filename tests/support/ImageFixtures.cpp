/*
 * Encodes small images and splices an orientation into the finished bytes by hand, without
 * encoding the pixels again. withOrientation() has tiff() build a minimal block in the chosen byte
 * order, then wraps it as a JPEG segment or a PNG chunk. A JPEG is known by its first two bytes,
 * and anything else is treated as a PNG.
 */
#include "support/ImageFixtures.h"

#include <QBuffer>
#include <QImageWriter>

namespace ImageFixtures {

namespace {

void put16(QByteArray& out, int v, bool little)
{
    if (little)
        out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    else
        out.append(char((v >> 8) & 0xFF)).append(char(v & 0xFF));
}

void put32(QByteArray& out, quint32 v, bool little)
{
    if (little) {
        put16(out, int(v & 0xFFFF), true);
        put16(out, int(v >> 16), true);
    } else {
        put16(out, int(v >> 16), false);
        put16(out, int(v & 0xFFFF), false);
    }
}

QByteArray tiff(int orientation, bool little)
{
    QByteArray t(little ? "II" : "MM");
    put16(t, 42, little);
    put32(t, 8, little);
    put16(t, 1, little); // one entry
    put16(t, 0x0112, little);
    put16(t, 3, little); // SHORT
    put32(t, 1, little);
    // A SHORT fills only the first half of the four-byte value field, in either byte order, so two
    // zero bytes follow it.
    put16(t, orientation, little);
    put16(t, 0, little);
    put32(t, 0, little); // no next directory
    return t;
}

} // namespace

quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= quint8(c);
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);
    writer.write(image);
    return bytes;
}

QByteArray withOrientation(const QByteArray& encoded, int orientation, bool littleEndian)
{
    const QByteArray block = tiff(orientation, littleEndian);
    QByteArray out;
    if (encoded.startsWith("\xFF\xD8")) {
        QByteArray segment("\xFF\xE1", 2);
        // The length counts its own 2 bytes and the 6 of the identifier but not the marker: 34 for
        // the 26-byte block. It is big-endian whatever order the block uses.
        put16(segment, int(2 + 6 + block.size()), false);
        segment.append("Exif\0\0", 6).append(block);
        return encoded.left(2) + segment + encoded.mid(2);
    }
    // After the signature (8) and the header chunk (8 + 13 + 4).
    QByteArray chunk;
    put32(chunk, quint32(block.size()), false);
    // A PNG chunk's CRC covers its type and data, while its length counts the data alone.
    const QByteArray body = QByteArray("eXIf") + block;
    chunk.append(body);
    put32(chunk, crc32(body), false);
    return encoded.left(33) + chunk + encoded.mid(33);
}

QImage marked(int w, int h, QPoint at, QColor mark, QColor rest)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(rest);
    image.setPixelColor(at, mark);
    return image;
}

} // namespace ImageFixtures
