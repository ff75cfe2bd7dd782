/*
 * Shows a book cover and lays a ring over it while the item is selected. The constructor stacks
 * two image views of the same size in the item's view, with the ring already drawn but hidden.
 * setSelected finds both by tag and switches them together, while setRepresentedObject works on
 * the cover alone.
 */
#include "RovoRodozoz/Lists/iBookCollectionViewItem.h"

#include "RovoRodozoz/Lists/PhotoImageView.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Corvath/category/NSImageExtendToolFit.h"
#include "Marrowfield/BookRecords.h"

#include <QPainter>

namespace RovoRodozoz {

namespace {

const QSizeF kCoverSize(110, 168);

// The frame laid over a chosen cover: a ring in the palette's selection colour.
QImage coverFrame()
{
    QImage frame(kCoverSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setPen(QPen(CommonColors::shared().selectedColor(), 4));
    // A pen 4 wide reaches 2 to each side of its path, so the inset of 2 keeps the whole ring
    // inside the image: across, the path runs from 2 to 108 and the ink from 0 to 110.
    painter.drawRect(QRectF(QPointF(0, 0), kCoverSize).adjusted(2, 2, -2, -2));
    return frame;
}

} // namespace

iBookCollectionViewItem::iBookCollectionViewItem(QObject* parent)
    : Platform::AppKit::CollectionViewItem(parent)
{
    auto* view = new Platform::AppKit::CollectionItemView(QRectF(0, 0, 130, 188));
    m_cover = new PhotoImageView(QRectF(10, 10, 110, 168), view);
    m_cover->setTag(101);
    // Created after the cover, so it stacks above it. Both leave a margin of 10 on each side: 10 +
    // 110 + 10 is the view's 130, and 10 + 168 + 10 its 188.
    m_frame = new Platform::AppKit::ImageView(QRectF(10, 10, 110, 168), view);
    m_frame->setTag(102);
    m_frame->setImageScaling(Platform::AppKit::ImageView::ImageScaling::AxesIndependently);
    m_frame->setImage(coverFrame());
    m_frame->setHidden(true);
    setView(view);
    setImageView(m_cover);
}

void iBookCollectionViewItem::setSelected(bool selected)
{
    Platform::AppKit::CollectionViewItem::setSelected(selected);
    auto* view = qobject_cast<Platform::AppKit::View*>(this->view());
    if (!view)
        return;
    auto* frame = qobject_cast<Platform::AppKit::ImageView*>(view->viewWithTag(102));
    if (frame && !frame->image().isNull())
        frame->setImage(ExtendTool::scaleImageToSize(frame->image(), kCoverSize, false));
    if (auto* cover = qobject_cast<PhotoImageView*>(view->viewWithTag(101))) {
        cover->setIsSelected(selected);
        cover->setNeedsDisplay(true);
    }
    if (frame)
        frame->setHidden(!selected);
}

void iBookCollectionViewItem::setRepresentedObject(const std::shared_ptr<QObject>& object)
{
    Platform::AppKit::CollectionViewItem::setRepresentedObject(object);
    // An object of another type gives null here, and the previous cover is then cleared.
    auto* book = dynamic_cast<BooksDataEntity*>(object.get());
    if (book)
        m_cover->showRecordPicture(book->booksCoverPath());
    else
        m_cover->setImage(QImage());
}

} // namespace RovoRodozoz
