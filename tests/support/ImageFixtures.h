#pragma once
#include <QByteArray>
#include <QColor>
#include <QImage>

// Small encoded images with an Exif orientation, the way cameras store them.
namespace ImageFixtures {

// PNG ("png") or JPEG ("jpg") bytes of the image.
QByteArray encode(const QImage& image, const char* format);
// The CRC-32 that PNG chunks and zip members carry.
quint32 crc32(const QByteArray& data);
// The bytes with an Exif block holding only the orientation: an APP1 segment right after
// a JPEG's start, or an eXIf chunk right after a PNG's header. Big-endian TIFF unless
// littleEndian.
QByteArray withOrientation(const QByteArray& encoded, int orientation, bool littleEndian = false);
// An image of w x h of one colour with one pixel of another.
QImage marked(int w, int h, QPoint at, QColor mark = Qt::red, QColor rest = Qt::white);

} // namespace ImageFixtures
