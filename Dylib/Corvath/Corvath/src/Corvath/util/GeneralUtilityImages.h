#pragma once
#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// Icons, turned, scaled and cut copies of images (a facet of GeneralUtility).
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

    // Rotations, scalings, thumbnails and cuts. Angles turn counter-clockwise in the
    // system's y-up numbers; rectangles inside images are y-up.
    // A plain bitmap of the image (the caller's); null for a null image.
    static QImage nsimageToCGImageRef(const QImage& image);
    // Turned about the centre on a canvas of the same size, for angles above 0 up to 360;
    // other angles draw the image unturned over the whole canvas.
    static QImage rotateImage(const QImage& image, float degrees);
    // The image drawn into (0, 0, height, width) of a canvas of its own size, unturned.
    static QImage rotateImage(const QImage& image);
    // Draws the image turned about the rectangle's centre into the painter (its own numbers).
    static void rotateImage(const QImage& image, float degrees, const QRectF& rect, QPainter& painter);
    // Turned on a canvas that holds it: quarter turns swap the sides, half turns keep them,
    // other angles take a square of the longer side plus 20. A whole turn gives the image.
    static QImage image(const QImage& image, double withRotated);
    // Stretched to exactly width x height.
    static QImage scalingImage(const QImage& image, int width, int height);
    // PNG bytes of the image stretched to exactly width x height; null when empty.
    static QByteArray ratioScalingImage(const QImage& image, int width, int height);
    // The longer edge at maxEdge and the other in proportion (never 0); null when the
    // file or image is none.
    static QImage createThumbnail(const QString& path, int maxEdge);
    static QImage createThumbnailWithImage(const QImage& image, int maxEdge);
    // PNG bytes of the centred square of the image scaled to width x height; null for an
    // image without area.
    static QByteArray createThumbnail(const QImage& image, int width, int height);
    // The centred part of the image of the target's shape ("H" cuts across a wide image,
    // anything else along a tall one), drawn at the target size.
    static QImage cutImageForSize(const QImage& image, int width, int height, const QString& type);
    // Grey levels without alpha (transparency turns black), at the image's size.
    static QImage grayscaleImage(const QImage& image);
    static QPointF getRotatePoint(const QPointF& centre, const QPointF& point, double degrees);
};
