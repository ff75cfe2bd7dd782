#pragma once
#include <QImage>
#include <QString>

namespace RecordImage {

// The stored picture; without one, the picture in the file at path (a
// regular file, read whole up to a cap) is stored and returned. A file that
// is missing or no picture leaves it null, so the next read tries again.
QImage loadOnce(QImage& stored, const QString& path);

} // namespace RecordImage
