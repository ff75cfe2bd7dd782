/*
 * Shows a grid of tiles and keeps a listener and notice observers informed about it. On each
 * drawing pass of the scroll view, showVisibleRect works out the index range in sight and hands
 * the old and new ranges to the listener. Tiles come from newItemForRepresentedObject, which
 * dresses the base's item by m_category, so the category must be set before the tiles are made. A
 * press clears m_dragFinished; the end of tracking sets it and posts the notices.
 */
#include "RovoRodozoz/Lists/DraggableCollectionView.h"

#include "RovoRodozoz/Palette/CommonColors.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Marrowfield/Base.h"
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/NotificationCenter.h"

#include <QMetaObject>

#include <cmath>

namespace RovoRodozoz {

using Platform::AppKit::CollectionViewItem;

const QString DraggableCollectionView::BackupItemSingleClick = QStringLiteral("BackupItemSingleClick");
const QString DraggableCollectionView::NotifyDone = QStringLiteral("Notify_Done");

namespace {
// The media categories whose tiles start with a picture of their kind.
const char* mediaImageName(qint64 category)
{
    // Null means the category has no picture, which newItemForRepresentedObject takes as the sign
    // to set up a check button instead.
    switch (category) {
    case 51:
        return "movies_show";
    case 3:
    case 53:
        return "music_show";
    case 52:
        return "tv_show";
    case 32:
        return "ringtone_show";
    default:
        return nullptr;
    }
}
} // namespace

DraggableCollectionView::DraggableCollectionView(const QRectF& frame, QWidget* parent)
    : CollectionView(frame, parent)
{
    setBackgroundColors({ Qt::transparent, Qt::transparent });
    setSelectable(true);
    setAllowsMultipleSelection(true);
}

DraggableCollectionView::~DraggableCollectionView() = default;

DraggableCollectionView* DraggableCollectionView::enclosingCollection(const QWidget* itemView)
{
    // Only the direct parent is tried, so itemView must be the tile's outermost widget, not a
    // control inside it.
    return itemView ? qobject_cast<DraggableCollectionView*>(itemView->parentWidget()) : nullptr;
}

std::shared_ptr<QObject> DraggableCollectionView::representedObjectOf(const QWidget* itemView)
{
    auto* grid = itemView ? qobject_cast<Platform::AppKit::CollectionView*>(itemView->parentWidget()) : nullptr;
    if (!grid)
        return nullptr;
    const qint64 index = grid->indexForItemView(itemView);
    if (index < 0 || index >= grid->numberOfItems())
        return nullptr;
    return grid->content().at(index);
}

QImage DraggableCollectionView::defaultImage()
{
    // Loaded once per grid, by the category of the first tile that needs it.
    if (!m_defaultImageLoaded) {
        // Set before the lookup, so a load that fails leaves a null image and is not tried again
        // for each tile.
        m_defaultImageLoaded = true;
        if (const char* name = mediaImageName(m_category))
            m_defaultImage = ExtendTool::getImage(QString::fromLatin1(name));
    }
    return m_defaultImage;
}

CollectionViewItem* DraggableCollectionView::newItemForRepresentedObject(const std::shared_ptr<QObject>& object)
{
    CollectionViewItem* item = CollectionView::newItemForRepresentedObject(object);
    auto* view = item ? qobject_cast<Platform::AppKit::View*>(item->view()) : nullptr;
    if (!view)
        return item;
    if (mediaImageName(m_category)) {
        if (auto* image = qobject_cast<Platform::AppKit::ImageView*>(view->viewWithTag(101)))
            image->setImage(defaultImage());
    } else if (auto* check = qobject_cast<Platform::AppKit::Button*>(view->viewWithTag(1000))) {
        // An object that is not a Base casts to null, and the button keeps the state it had.
        if (auto* record = dynamic_cast<Base*>(object.get()))
            check->setState(int(record->checkState()));
    }
    return item;
}

void DraggableCollectionView::setTopBorder(bool on)
{
    if (on == m_topBorder)
        return;
    m_topBorder = on;
    update();
}

void DraggableCollectionView::setBackgroundImage(const QImage& image)
{
    m_backgroundImage = image;
    update();
}

void DraggableCollectionView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    CollectionView::drawRect(painter, dirtyRect);
    if (m_topBorder) {
        painter.save();
        painter.setPen(QPen(CommonColors::shared().viewLineColor(), 1));
        // The line's middle half a point down keeps the whole of it on the top row.
        painter.drawLine(QPointF(0, 0.5), QPointF(dirtyRect.width(), 0.5));
        painter.restore();
    }
    if (!m_backgroundImage.isNull()) {
        // Rounded up so that a partly filled last band gets its copy: a frame 500 high gives 3
        // copies, with bottoms at 212, 460 and 708. An image 200 pixels high at ratio 2 has h =
        // 100, so its first copy spans 112 to 212.
        const qint64 count = qint64(std::ceil(frame().height() / 248.0));
        const double h = m_backgroundImage.height() / m_backgroundImage.devicePixelRatio();
        // Each copy ends 212 points into its 248-point band.
        for (qint64 k = 0; k < count; ++k)
            painter.drawImage(QRectF(0, 212.0 + 248.0 * double(k) - h, 800, h), m_backgroundImage);
    }
}

CollectionIndexRange DraggableCollectionView::rangeIndexAtVisibleRect(const QRectF& rect)
{
    // Tile 0 gives the size for all tiles. With 100 by 100 tiles and a rectangle 500 wide, 450
    // high, from y 200, there are 5 columns, the range starts at 2 * 5 = 10 and ends at floor(6.5)
    // * 5 = 30, so its length is 20. An m_totalCount of 23 cuts that to 13, and one below 10 makes
    // it 0.
    const QSizeF tile = frameForItemAtIndex(0).size();
    if (tile.width() <= 0 || tile.height() <= 0) {
        m_column = 0;
        return {};
    }
    m_column = qint32(std::floor(rect.width() / tile.width()));
    const qint64 location = qint64(std::floor(rect.y() / tile.height())) * m_column;
    const qint64 end
        = std::min<qint64>(qint64(std::floor((rect.y() + rect.height()) / tile.height())) * m_column, m_totalCount);
    return { quint64(std::max<qint64>(0, location)), quint64(std::max<qint64>(0, end - location)) };
}

void DraggableCollectionView::showVisibleRect()
{
    const CollectionIndexRange previous = m_visibleRows;
    const CollectionIndexRange range = rangeIndexAtVisibleRect(visibleRect());
    const bool asked = listenerAnswers(DragCollectionDelegate::Operation::LoadingCollectionThumbnilImage);
    if (!(range == m_visibleRows)) {
        m_visibleRows = range;
        if (asked)
            m_listener->loadingCollectionThumbnilImage(previous, range);
    }
    if (m_refresh) {
        // A refresh forces a report even when the range has not moved; the flag is spent even if
        // no listener answers.
        m_refresh = false;
        if (asked)
            m_listener->loadingCollectionThumbnilImage(previous, m_visibleRows);
    }
}

qint64 DraggableCollectionView::indexAtPoint(const QPointF& point) const
{
    // In a grid 500 wide with 100 by 100 tiles, the point (250, 130) gives 5 * 1 + 2 = 7. Callers
    // must check the result against the item count.
    const CollectionViewItem* prototype = collectionItem();
    const QSizeF tile = prototype && prototype->view() ? QSizeF(prototype->view()->size()) : QSizeF();
    if (tile.width() <= 0 || tile.height() <= 0)
        return -1;
    return qint64(std::floor(frame().width() / tile.width())) * qint64(std::floor(point.y() / tile.height()))
        + qint64(std::floor(point.x() / tile.width()));
}

QPointF DraggableCollectionView::relativePoint(const QPointF& point) const
{
    // mapFrom needs an ancestor of this widget, which the walk up the parents guarantees.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<Platform::AppKit::ScrollView*>(w))
            return QPointF(mapFrom(scroll, point.toPoint()));
    return QPointF(0, 0);
}

void DraggableCollectionView::clearOtherItemHoverStyle(QWidget* sender)
{
    for (QWidget* itemView : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The first child of each item view is compared, so sender must be that inner widget to
        // keep its hover style.
        const auto inner = itemView->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (inner.isEmpty() || inner.front() == sender)
            continue;
        QWidget* first = inner.front();
        // Looking the method up by name lets unrelated tile classes take part, provided clearHover
        // is a slot or invokable.
        if (first->metaObject()->indexOfMethod("clearHover()") >= 0)
            QMetaObject::invokeMethod(first, "clearHover");
    }
}

QRectF DraggableCollectionView::frameForRowOfItemAtIndex(quint64 index) const
{
    const QRectF item = frameForItemAtIndex(qint64(index));
    return QRectF(0, item.y(), bounds().width(), item.height());
}

QRectF DraggableCollectionView::frameForRowsAroundItemAtIndex(quint64 index) const
{
    const QRectF row = frameForRowOfItemAtIndex(index);
    // A row at y 300, 100 high, gives 200 to 500, one row either side. For the first row the top
    // stays at 0 and the band reaches two rows further down.
    const double top = std::max(0.0, row.y() - row.height());
    return QRectF(0, top, row.width(), std::min(3 * row.height(), bounds().height()));
}

void DraggableCollectionView::mouseDown(QMouseEvent* event)
{
    // Cleared before the base call, so that it cannot overwrite the true from mouseTrackingDidEnd
    // should tracking end inside that call.
    m_dragFinished = false;
    CollectionView::mouseDown(event);
}

void DraggableCollectionView::mouseTrackingDidEnd()
{
    m_dragFinished = true;
    auto& center = Platform::NotificationCenter::defaultCenter();
    // The click notice goes out only when the selection is empty at the end of tracking, and ahead
    // of NotifyDone.
    if (selectionIndexes().empty())
        center.postNotificationName(BackupItemSingleClick);
    // The notice's value is YES; objects of notices are senders, so it rides in the user info.
    center.postNotificationName(NotifyDone, nullptr, { { QStringLiteral("object"), true } });
}

} // namespace RovoRodozoz
