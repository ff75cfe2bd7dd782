#include "Platform/IconFile.h"
#include "Platform/RegularFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace Platform {

namespace {

// Bounds the pictures looked at, whatever count a file claims.
constexpr int kMaxPictures = 64;

int sideOf(const QSize& s) { return qMax(s.width(), s.height()); }

bool better(const QSize& candidate, const QSize& best, int side)
{
    if (!best.isValid())
        return true;
    const int c = sideOf(candidate), b = sideOf(best);
    if (side <= 0)
        return c > b;
    if (c >= side && b >= side)
        return c < b;
    return c > b;
}

} // namespace

QImage readIconFile(const QString& path, int side)
{
    // Read through the bounded reader: a pipe or device in an icon's place
    // never reaches the image readers.
    std::optional<QByteArray> data = readResource(path);
    if (!data)
        return QImage();
    QBuffer buffer(&*data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLower().toLatin1());
    QImage best;
    for (int i = 0; i < kMaxPictures; ++i) {
        // Read only pictures whose size, when the reader knows it up front, could be better.
        const QSize known = reader.size();
        if (!known.isValid() || best.isNull() || better(known, best.size(), side)) {
            const QImage picture = reader.read();
            if (!picture.isNull() && (best.isNull() || better(picture.size(), best.size(), side)))
                best = picture;
        }
        if (!reader.jumpToNextImage())
            break;
    }
    return best;
}

} // namespace Platform
