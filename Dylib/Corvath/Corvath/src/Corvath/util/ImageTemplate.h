#pragma once
#include <QImage>
#include <QSizeF>

class QPainter;

enum ImageTemplateStyle : qint64 { StyleAvatar = 1, StyleFramed = 2, StyleDocumentIcon = 4 };

// A picture that renders itself in a decorated style: cut to a circle, laid on a page
// icon or framed on a card with a folded paper corner. Sizes are in points; every
// result is a new image and the receiver stays as it is. The page icon and the paper
// are the main bundle's "document_icon_base", "document_icon_top" and "yellow_paper.jpg";
// a missing one is simply not drawn.
class ImageTemplate : public QImage {
public:
    ImageTemplate() = default;
    explicit ImageTemplate(const QImage& image)
        : QImage(image)
    {
    }

    // The style's image; a size of (0, 0) means the receiver's own size, and a style
    // of none of the three gives a copy of that size.
    QImage imageWithTemplate(qint64 style, const QSizeF& size) const;
    // w x h: the picture fitted inside, seen through a circle 5 points narrower than the
    // shorter side (black where the picture leaves the circle uncovered).
    QImage avatarWithSize(const QSizeF& size) const;
    // s x s with s the shorter side: the picture in the window of the page icon.
    QImage documentIconWithSize(const QSizeF& size) const;
    // The picture's shape fitted into the size: the picture on a white card, with the
    // folded corner at the bottom left.
    QImage framedWithSize(const QSizeF& size) const;
    // The folded corner, a right triangle of the side length at the origin, drawn into a
    // painter that counts y upwards (as the system's drawing does).
    void drawCornerWithSideLength(QPainter& painter, double side) const;
};
