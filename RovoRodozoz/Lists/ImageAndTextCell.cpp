/*
 * Lays out and paints an icon, the text and several optional marks in one cell. Drawing first
 * finds the icon's rectangle, then starts the text after it, and finally places the marks relative
 * to the narrowed text frame or the view's right edge. The icon size is shared state: the first
 * measurement stores it in imageSize, and later drawing, hit testing and cell sizing use that
 * value.
 */
#include "RovoRodozoz/Lists/ImageAndTextCell.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

namespace RovoRodozoz {

ImageAndTextCell::ImageAndTextCell() = default;

QSizeF ImageAndTextCell::calculateImageSize(double height)
{
    // A first height of 20 fixes 16 by 16, and later heights are ignored until imageSize is set
    // back to (0, 0).
    if (imageSize == QSizeF(0, 0))
        imageSize = QSizeF(height - 4, height - 4);
    return imageSize;
}

QRectF ImageAndTextCell::imageRectForBounds(const QRectF& b)
{
    if (!image.isNull()) {
        // The height offered is the image's own in logical points, so 36 pixels at ratio 2 count
        // as 18. In a 24-high frame a 16-point icon gets a top offset of ceil(4 + 2) = 6.
        const QSizeF size = calculateImageSize(double(image.height()) / image.devicePixelRatio());
        return QRectF(QPointF(b.x() + marginX, b.y() + std::ceil((b.height() - size.height()) * 0.5 + 2)), size);
    }
    if (reserveWidth > 0)
        return QRectF(QPointF(marginX, 0), calculateImageSize(reserveWidth));
    return {};
}

QRectF ImageAndTextCell::imageRectForBoundsEx(const QRectF& b)
{
    if (image.isNull())
        return {};
    const QSizeF size = calculateImageSize(b.height());
    return QRectF(QPointF(b.x() + marginX + 13, b.y() + std::ceil((b.height() - size.height()) * 0.5 + 20)), size);
}

QRectF ImageAndTextCell::titleRectForBounds(const QRectF& b) const
{
    QRectF t = CenterTextFieldCell::titleRectForBounds(b);
    const Platform::AppKit::AttributedString text = attributedStringValue();
    const double th = text.isEmpty() ? 0 : text.boundingSize(t.width(), t.height()).height();
    // For a 100-wide base rectangle and 14-high text in 24-high bounds, the result starts 2
    // further right, is 94 wide after the final trim, and sits 3 below the top with height 16.
    if (th < t.height()) {
        t.setX(t.x() + 2);
        t.moveTop(b.y() + (b.height() - th) / 2 - 2);
        t.setWidth(t.width() - 2); // moved right by 2, 4 narrower in all
        t.setHeight(th + 2);
    }
    t.setWidth(t.width() - 2);
    return t;
}

QSizeF ImageAndTextCell::cellSize() const
{
    QSizeF s = CenterTextFieldCell::cellSize();
    // This method is const and cannot fix the size, so an imageSize still at (0, 0) adds no width.
    if (!image.isNull())
        s.rwidth() += imageSize.width();
    s.rwidth() += marginX;
    return s;
}

int ImageAndTextCell::hitTestForPoint(const QPointF& point, const QRectF& frame)
{
    QRectF rest = frame;
    if (!image.isNull()) {
        const QSizeF size = calculateImageSize(frame.height());
        if (QRectF(QPointF(frame.x() + marginX, frame.y()), size).contains(point))
            return HitContentArea;
        // Text begins where the icon ends: with a margin of 3 and a 16-point icon, at 19. The
        // margin left of the icon hits nothing.
        rest.setLeft(frame.left() + marginX + size.width());
    }
    return rest.contains(point) ? HitContentArea | HitEditableTextArea : HitNone;
}

void ImageAndTextCell::drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view)
{
    QRectF textFrame = frame;
    if (!image.isNull() || !isNoSupperDrawImage) {
        const QRectF ir = imageRectForBounds(frame);
        if (!image.isNull()) {
            const bool keyWindow = view && view->window() && view->window()->isActiveWindow();
            // The dark icon needs all four conditions: a highlighted cell, an active window, an
            // emphasized background and a dark image to show.
            const QImage& icon = isHighlighted() && keyWindow && backgroundStyle() == BackgroundStyle::Emphasized
                    && !darkImage.isNull()
                ? darkImage
                : image;
            painter.save();
            QPainterPath clip;
            if (hasCircleMask)
                clip.addEllipse(ir);
            else
                clip.addRect(ir);
            if (ir.width() > 0 && ir.height() > 0)
                painter.setClipPath(clip, Qt::IntersectClip);
            // imageAlphaValue starts at 0, so the icon stays invisible until awakeFromNib or a
            // caller raises it. Outline rows use it only with a value and isStatue unset;
            // otherwise they fade to 0.4.
            painter.setOpacity(
                isOutlineviewCell ? (isHaveValue && !isStatue ? imageAlphaValue : 0.4) : imageAlphaValue);
            painter.drawImage(ir.translated(0, -2), icon);
            painter.restore();
        }
        // setLeft keeps the right edge, so the text narrows. An icon at x = 13, 16 wide, with
        // padding 3 starts the text at 32.
        textFrame.setLeft(std::trunc(ir.x() + ir.width() + paddingX));
    } else {
        textFrame.setLeft(paddingX + 35);
    }
    // Suppresses the text alone; the marks below are still drawn.
    if (!isNoSupperDraw)
        CenterTextFieldCell::drawWithFrame(painter, textFrame, view);

    // rightSize only positions: rightImage is painted at its natural size, and the badges share
    // this height.
    const double rightY = textFrame.y() + std::ceil((textFrame.height() - rightSize.height()) / 2);
    if (!rightImage.isNull() && view)
        painter.drawImage(QPointF(view->width() - rightSize.width() - 4, rightY + 1), rightImage);
    for (const QImage* badge : { &lockImg, &icloudImg })
        if (!badge->isNull())
            painter.drawImage(QPointF(textFrame.x() - 10, rightY), *badge);
    if (isDeleted && !deletedImage.isNull()) {
        // Only the corner of this rectangle is used; the mark is always 18 by 18.
        const QRectF mark = imageRectForBoundsEx(textFrame).translated(-45, 25);
        painter.drawImage(QRectF(mark.topLeft(), QSizeF(18, 18)), deletedImage);
    }
}

} // namespace RovoRodozoz
