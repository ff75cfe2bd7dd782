#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// Image files as the system's image source reads them: the first frame as stored (not
// turned upright) and the properties of that frame that callers ask for. The orientation
// comes from the Exif data of a JPEG (APP1) or a PNG (eXIf chunk), TIFF numbering 1 to 8.
namespace Platform {

class ImageSource {
public:
    // The first frame with its orientation kept under OrientationKey; null when the data
    // is no image.
    static QImage imageWithData(const QByteArray& data);
    static QImage imageWithContentsOfFile(const QString& path);
    // The stored orientation (1 to 8), 0 when there is none.
    static int orientationOfData(const QByteArray& data);
    // The orientation property of an image: 0 when it has none.
    static int orientation(const QImage& image);
    static void setOrientation(QImage& image, int orientation);

    static inline const QString OrientationKey = QStringLiteral("Orientation");
};

} // namespace Platform
