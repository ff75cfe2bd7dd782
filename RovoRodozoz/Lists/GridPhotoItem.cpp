/*
 * Paints a photo tile in one of two ways, chosen by the layout's content mask. With image and
 * title both visible, the picture is drawn at its own size with badge, selected mark and title on
 * top; with the image alone, fittedRect decides its place and size.
 */
#include "RovoRodozoz/Lists/GridPhotoItem.h"

#include <cmath>

namespace RovoRodozoz {

// One layout serves all states, so hovering or selecting does not switch the tile's style;
// selection shows through the selected mark instead.
GridPhotoItem::GridPhotoItem(const GridViewItemLayoutPtr& layout, const QString& reuseIdentifier, QWidget* parent)
    : GridViewItem(QRectF(), parent)
{
    setDefaultLayout(layout);
    setHoverLayout(layout);
    setSelectionLayout(layout);
    setCurrentLayout(layout);
    setReuseIdentifier(reuseIdentifier);
}

// Clears the picture and title only. The deleted and photo flags and the badge and background
// images stay, so they have to be set for the next use.
void GridPhotoItem::prepareForReuse()
{
    GridViewItem::prepareForReuse();
    setItemImage(QImage());
    setItemTitle(QString());
}

// A picture that fits is centred at its own size: 40 x 20 in a 100 x 80 area with inset 5 lands at
// (35, 35). A larger one is scaled down in proportion: 200 x 100 becomes 100 x 50, limited by the
// width, and 100 x 200 becomes 40 x 80, limited by the height.
QRectF GridPhotoItem::fittedRect(double cw, double ch, double iw, double ih, double inset)
{
    // A tile smaller than its inset, or an empty picture, has no ratio to keep.
    if (cw <= 0 || ch <= 0 || iw <= 0 || ih <= 0)
        return QRectF();
    if (cw >= iw && ch >= ih)
        return QRectF(inset + (cw - iw) / 2, inset + (ch - ih) / 2, iw, ih);
    const double k = ih / iw;
    if (ch / cw > k)
        return QRectF(0, std::floor((ch - k * cw) / 2), cw, std::ceil(k * cw));
    return QRectF(std::floor((cw - ch / k) / 2), 0, ch / k, ch);
}

void GridPhotoItem::drawRect(QPainter& painter, const QRectF&)
{
    const GridViewItemLayout& layout = layoutInUse();
    const double i = layout.contentInset;
    const double cw = width() - 2 * i - 10;
    const double ch = height() - 2 * i;
    const QImage image = itemImage().isNull() ? m_backgroundImage : itemImage();
    // Sizes are in points, so a 200-pixel image with a device pixel ratio of 2 counts as 100 wide.
    const double iw = image.isNull() ? 0 : image.width() / image.devicePixelRatio();
    const double ih = image.isNull() ? 0 : image.height() / image.devicePixelRatio();
    const quint64 mask = layout.visibleContentMask;
    const quint64 both = GridViewItemLayout::ContentImage | GridViewItemLayout::ContentTitle;
    // Both bits must be set; testing for a non-zero result would also accept an image without a
    // title.
    if ((mask & both) == both) {
        const QRectF r((cw - iw) / 2 + 16, (ch - ih) / 2 + (m_isPhoto && !m_isAppPhoto ? 20 : 0), iw, ih);
        if (!image.isNull())
            painter.drawImage(r, image);
        // The badge lines up with the photo's right edge and sits 6 points above its bottom,
        // whatever the badge's own size.
        if (m_isDeleted && !m_deletedImage.isNull()) {
            const QSizeF d = m_deletedImage.deviceIndependentSize();
            painter.drawImage(
                QRectF(r.right() - d.width(), r.bottom() - 6 - d.height(), d.width(), d.height()), m_deletedImage);
        }
        // Drawn after the photo and badge so that it lies over them, stretched to the photo's
        // rectangle.
        if (selected() && !selectedImg().isNull())
            painter.drawImage(r, selectedImg());
        painter.setFont(layout.itemTitleFont);
        painter.setPen(layout.itemTitleColor);
        painter.drawText(
            QRectF(i + 13, ch - 10, cw - 6, 18), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, itemTitle());
    } else if (mask & GridViewItemLayout::ContentImage) {
        const QRectF r = fittedRect(cw, ch, iw, ih, i);
        if (!r.isEmpty())
            painter.drawImage(r, image);
    }
}

} // namespace RovoRodozoz
