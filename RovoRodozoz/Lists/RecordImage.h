#pragma once
#include <QImage>
#include <QString>

namespace RovoRodozoz {

// Pictures the tiles show from phone-data records (photos, book covers). A record's path
// names a file of a backup or a device, which may be anything: it is read as a regular file
// under a size cap, and its pixel size is asked before anything is decoded. A picture that
// is missing, broken, too large or a special file gives the placeholder.
namespace RecordImage {

// The most bytes and pixels a record picture may have: a phone camera's 12 megapixels
// pass, a decode of more than 64 MB does not.
constexpr qint64 kMaxBytes = qint64(32) << 20;
constexpr qint64 kMaxPixels = qint64(4096) * 4096;

// The picture of the file, or a null image when it cannot be shown.
QImage read(const QString& path);
// The picture shown in a tile when a record's picture cannot be.
QImage placeholder();
// The picture of the file, else the placeholder.
QImage readOrPlaceholder(const QString& path);

} // namespace RecordImage

} // namespace RovoRodozoz
