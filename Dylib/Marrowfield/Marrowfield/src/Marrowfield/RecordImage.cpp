#include "Marrowfield/RecordImage.h"

#include "Platform/Doors/UserFile.h"

namespace {

// Far more than any portrait a messenger keeps.
constexpr qint64 kMaxPictureFile = qint64(16) << 20;

} // namespace

namespace RecordImage {

QImage loadOnce(QImage& stored, const QString& path)
{
    if (!stored.isNull() || path.isEmpty())
        return stored;
    if (const auto data = Platform::UserFile::readDeciding(path, kMaxPictureFile))
        stored = QImage::fromData(*data);
    return stored;
}

} // namespace RecordImage
