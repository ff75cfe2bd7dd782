#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// Icons and scaled copies of images (a facet of GeneralUtility).
class GeneralUtilityImages {
public:
    // The workspace icon of the item: its first representation no larger than
    // maxSize on either side, else the first one stretched to maxSize square;
    // null when the workspace has no icon for the path.
    static QImage iconForFile(const QString& path, int maxSize);
    // PNG bytes of the image redrawn with its longer side at size and the
    // other in proportion (never below 1 pixel); null for a null or empty
    // image or a size that leaves no pixels.
    static QByteArray scalingImage(const QImage& image, int size);
};
