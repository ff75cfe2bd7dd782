/*
 * Shows a list of objects as a grid of tiles, keeping items only for the tiles in sight. tile()
 * does the work: it fits the frame to the rows, asks m_layout which indexes are visible, moves
 * items that left into m_pool and takes or makes items for those that came in. Scrolling, a new
 * frame, new content and moved tiles lead back to it. m_shown and m_selection go by position in
 * m_content, so a change of content must recycle the shown items first. Mouse presses change the
 * selection, and a drag ends in moveItems().
 */
#include "Platform/AppKit/CollectionView.h"

#include "Platform/AppKit/ClipView.h"
#include "Platform/AppKit/ScrollView.h"

#include <QMouseEvent>

#include <algorithm>

namespace Platform::AppKit {

namespace {
// How far a press moves before it drags tiles.
constexpr double kDragDistance = 4.0;

void placeView(QWidget* view, const QRectF& frame)
{
    if (auto* v = qobject_cast<View*>(view))
        v->setFrame(frame);
    else
        view->setGeometry(frame.toRect());
}
} // namespace

CollectionView::CollectionView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

CollectionView::~CollectionView()
{
    // Items delete their views; the views are our children, so go first.
    for (auto& [index, item] : m_shown)
        delete item;
    for (CollectionViewItem* item : m_pool)
        delete item;
    delete m_prototype;
}

void CollectionView::setContent(const Content& content)
{
    // tileOnce() keeps an item already shown at an index without comparing objects, so the old
    // ones must go before it runs on new content.
    recycleAll();
    m_content = content;
    if (!m_selection.empty()) {
        m_selection.clear();
        if (m_delegate)
            m_delegate->selectionDidChange(this);
    }
    m_anchor = -1;
    tile();
    update();
}

void CollectionView::setItemPrototype(std::function<CollectionViewItem*()> maker)
{
    // Shown items go to the pool first so that the deletion below covers them too, and no item
    // from the old maker is left for reuse.
    recycleAll();
    for (CollectionViewItem* item : m_pool)
        delete item;
    m_pool.clear();
    delete m_prototype;
    m_prototype = nullptr;
    m_maker = std::move(maker);
    if (m_maker) {
        // This item is never shown as a tile: the size of its view sets the size of the tiles.
        m_prototype = m_maker();
        if (m_prototype && m_prototype->view()) {
            m_prototype->view()->hide();
            m_layout.setItemSize(m_prototype->view()->size());
        }
    }
    tile();
}

void CollectionView::setItemSize(const QSizeF& size)
{
    m_layout.setItemSize(size);
    tile();
    update();
}

CollectionViewItem* CollectionView::newItemForRepresentedObject(const std::shared_ptr<QObject>& object)
{
    CollectionViewItem* item = nullptr;
    // Pooled items are used up before new ones are made, and only new ones raise m_itemsMade. A
    // null result makes tileOnce() leave that place empty.
    if (!m_pool.empty()) {
        item = m_pool.back();
        m_pool.pop_back();
        item->prepareForReuse();
    } else if (m_maker) {
        item = m_maker();
        if (item)
            ++m_itemsMade;
    }
    if (!item)
        return nullptr;
    item->setParent(this);
    item->setCollectionView(this);
    item->setRepresentedObject(object);
    return item;
}

CollectionViewItem* CollectionView::itemAtIndex(qint64 index) const
{
    const auto it = m_shown.find(index);
    return it == m_shown.end() ? nullptr : it->second;
}

qint64 CollectionView::indexForItemView(const QWidget* view) const
{
    // Climbs from a nested widget to the grid's direct child that holds it. A view outside the
    // grid runs out of parents and gives -1.
    while (view && view->parentWidget() != this)
        view = view->parentWidget();
    if (!view)
        return -1;
    for (const auto& [index, item] : m_shown)
        if (item->view() == view)
            return index;
    return -1;
}

QRectF CollectionView::frameForItemAtIndex(qint64 index) const
{
    if (index < 0 || index >= numberOfItems())
        return {};
    return m_layout.frameForItemAtIndex(index, frame().width());
}

qint64 CollectionView::indexOfItemAtPoint(const QPointF& point) const
{
    return m_layout.indexAtPoint(point, numberOfItems(), frame().width());
}

void CollectionView::setSelectionIndexes(const QList<qint64>& indexes)
{
    // The selection is kept sorted and without repeats, which the binary searches elsewhere rely
    // on: with ten items, 5, 2, 2, 99 becomes 2, 5.
    std::vector<qint64> next;
    for (qint64 i : indexes)
        if (i >= 0 && i < numberOfItems())
            next.push_back(i);
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    if (!m_allowsMultiple && next.size() > 1)
        next = { indexes.isEmpty() ? next.back() : indexes.back() };
    if (next == m_selection)
        return;
    m_selection = std::move(next);
    showSelection();
    if (m_delegate)
        m_delegate->selectionDidChange(this);
}

void CollectionView::showSelection()
{
    for (auto& [index, item] : m_shown)
        item->setSelected(std::binary_search(m_selection.begin(), m_selection.end(), index));
    update();
}

// The target counts positions before anything is taken out. With A B C D E, moving 1 and 3 to 4
// puts A C in before, B D in moved and E in after, giving A C B D E with the moved tiles starting
// at 2. Moved tiles keep their content order, whatever the order of the list.
bool CollectionView::moveItems(const QList<qint64>& indexes, qint64 to)
{
    QList<qint64> moving;
    for (qint64 i : indexes)
        if (i >= 0 && i < numberOfItems() && !moving.contains(i))
            moving.append(i);
    std::sort(moving.begin(), moving.end());
    to = std::clamp<qint64>(to, 0, numberOfItems());
    if (moving.isEmpty())
        return false;
    Content before, moved, after;
    for (qint64 i = 0; i < numberOfItems(); ++i) {
        if (moving.contains(i))
            moved.append(m_content[i]);
        else if (i < to)
            before.append(m_content[i]);
        else
            after.append(m_content[i]);
    }
    const Content next = before + moved + after;
    // Dropping a tile on its own place, such as 1 to 1 or 1 to 2, ends here before the delegate is
    // asked.
    if (next == m_content)
        return false;
    if (m_delegate && !m_delegate->shouldMoveItems(this, moving, to))
        return false;
    recycleAll();
    m_content = next;
    const qint64 first = before.size();
    // The moved tiles become the selection at their new places. The delegate is then given their
    // old indexes together with the new first one.
    m_selection.clear();
    for (qint64 i = 0; i < moved.size(); ++i)
        m_selection.push_back(first + i);
    m_anchor = first;
    tile();
    showSelection();
    if (m_delegate) {
        m_delegate->didMoveItems(this, moving, first);
        m_delegate->selectionDidChange(this);
    }
    return true;
}

void CollectionView::setBackgroundColors(const QList<QColor>& colors)
{
    m_backgroundColors = colors;
    update();
}

QRectF CollectionView::visibleRect() const
{
    QRectF r = bounds();
    if (m_clip && parentWidget() == m_clip.data())
        return m_clip->documentVisibleRect().intersected(r);
    // Outside a clip view each ancestor up to the window can cut the grid off, so the rectangle
    // shrinks to what they all leave.
    for (const QWidget* w = this; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* p = w->parentWidget();
        r = r.intersected(QRectF(mapFrom(p, QPoint(0, 0)), QSizeF(p->size())));
    }
    return r;
}

ScrollView* CollectionView::enclosingScrollView() const
{
    return m_clip ? qobject_cast<ScrollView*>(m_clip->parentWidget()) : nullptr;
}

// Hides the view but leaves it a child of the grid, ready for reuse. Callers must drop the item
// from m_shown themselves, or it would be both shown and pooled.
void CollectionView::recycle(CollectionViewItem* item)
{
    if (QWidget* view = item->view())
        view->hide();
    item->setSelected(false);
    item->setCollectionView(nullptr);
    m_pool.push_back(item);
}

void CollectionView::recycleAll()
{
    for (auto& [index, item] : m_shown)
        recycle(item);
    m_shown.clear();
}

void CollectionView::sizeToContent()
{
    // Inside a scroll view the grid is as wide as the clip and as tall as its rows;
    // elsewhere its owner gives the frame.
    if (!m_clip || parentWidget() != m_clip.data())
        return;
    const double width = m_clip->frame().width();
    const QSizeF content = m_layout.contentSize(numberOfItems(), width);
    // At least as tall as the clip, so the background and presses on empty space reach below the
    // last row.
    const QSizeF size(width, std::max(content.height(), m_clip->frame().height()));
    if (size != frame().size())
        setFrame(QRectF(frame().topLeft(), size));
}

void CollectionView::tile()
{
    // A pass can change frames, which leads back here through viewFrameDidChange() and
    // boundsChanged, so passes go through m_tilePass rather than straight to tileOnce().
    m_tilePass.run([this] { tileOnce(); });
}

void CollectionView::tileOnce()
{
    const QSizeF before = frame().size();
    sizeToContent();
    if (frame().size() != before)
        if (ScrollView* scroll = enclosingScrollView())
            scroll->tile();
    const auto [first, count] = m_layout.indexesInRect(visibleRect(), numberOfItems(), frame().width());
    // Items that left are pooled before new ones are needed, so scrolling reuses them. With first
    // 8 and count 4, items 8 to 11 stay.
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (it->first >= first && it->first < first + count) {
            ++it;
            continue;
        }
        recycle(it->second);
        it = m_shown.erase(it);
    }
    for (qint64 index = first; index < first + count; ++index) {
        CollectionViewItem* item = itemAtIndex(index);
        if (!item) {
            item = newItemForRepresentedObject(m_content[index]);
            if (!item)
                continue;
            m_shown[index] = item;
            item->setSelected(std::binary_search(m_selection.begin(), m_selection.end(), index));
        }
        QWidget* view = item->view();
        if (!view)
            continue;
        if (view->parentWidget() != this) {
            if (auto* v = qobject_cast<View*>(view))
                addSubview(v);
            else
                view->setParent(this);
        }
        // Kept items are placed again too, as a new width can change the columns. The show() is
        // needed for pooled views, which recycle() hid, and after setParent(), which hides a
        // widget.
        placeView(view, m_layout.frameForItemAtIndex(index, frame().width()));
        view->show();
    }
}

void CollectionView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    if (m_backgroundColors.size() == 1) {
        painter.fillRect(dirtyRect, m_backgroundColors.front());
    } else if (m_backgroundColors.size() > 1 && m_layout.isUsable()) {
        // Alternating rows of tiles, from the top.
        const double stride = m_layout.itemSize().height() + m_layout.minimumLineSpacing();
        // Starts at the row holding the top of the dirty part: with a stride of 60 and a top of
        // 130 that is row 2, from 120. Colours go by row number, so partial repaints match.
        for (qint64 row = qint64(std::max(0.0, dirtyRect.top()) / stride); row * stride < dirtyRect.bottom(); ++row) {
            const QRectF band(dirtyRect.left(), double(row) * stride, dirtyRect.width(), stride);
            painter.fillRect(band, m_backgroundColors[row % m_backgroundColors.size()]);
        }
    }
    if (m_dragging && m_dropIndex >= 0) {
        // A bar before the tile the dragged tiles go in front of, or after the last.
        const qint64 n = numberOfItems();
        const QRectF f = m_dropIndex < n ? frameForItemAtIndex(m_dropIndex) : frameForItemAtIndex(n - 1);
        const double x = m_dropIndex < n ? f.left() : f.right();
        painter.fillRect(QRectF(x - 1, f.top(), 2, f.height()), QColor(0x00, 0x63, 0xE1));
    }
}

void CollectionView::markDragged(bool dragged)
{
    for (auto& [index, item] : m_shown)
        if (auto* v = qobject_cast<View*>(item->view()))
            v->setAlphaValue(dragged && std::binary_search(m_selection.begin(), m_selection.end(), index) ? 0.5 : 1.0);
}

void CollectionView::mouseDown(QMouseEvent* event)
{
    m_tracking = true;
    m_dragging = false;
    m_reselectOnRelease = false;
    m_pressPoint = event->position();
    m_pressIndex = indexOfItemAtPoint(m_pressPoint);
    if (!m_selectable)
        return;
    if (m_pressIndex < 0) {
        setSelectionIndexes({});
        return;
    }
    const bool toggle = m_allowsMultiple && (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    // Without an anchor there is nothing to extend from, and Shift acts as a plain press. Control
    // or Meta wins over Shift.
    const bool extend = m_allowsMultiple && (event->modifiers() & Qt::ShiftModifier) && m_anchor >= 0;
    const bool selected = std::binary_search(m_selection.begin(), m_selection.end(), m_pressIndex);
    if (toggle) {
        QList<qint64> next = selectionList();
        if (selected)
            next.removeAll(m_pressIndex);
        else
            next.append(m_pressIndex);
        // A tile taken out leaves the range anchored at the first that stays.
        m_anchor = selected ? (next.isEmpty() ? -1 : *std::min_element(next.begin(), next.end())) : m_pressIndex;
        setSelectionIndexes(next);
    } else if (extend) {
        QList<qint64> next;
        // The anchor stays put, so the range can turn around it: from 5, a press on 2 selects 2 to
        // 5 and the next on 7 selects 5 to 7.
        for (qint64 i = std::min(m_anchor, m_pressIndex); i <= std::max(m_anchor, m_pressIndex); ++i)
            next.append(i);
        setSelectionIndexes(next);
    } else if (selected) {
        // A press on a chosen tile keeps the others for a drag; a plain release chooses it alone.
        m_reselectOnRelease = m_selection.size() > 1;
        m_anchor = m_pressIndex;
    } else {
        m_anchor = m_pressIndex;
        setSelectionIndexes({ m_pressIndex });
    }
}

void CollectionView::mouseDragged(QMouseEvent* event)
{
    if (!m_tracking || !m_allowsReordering || !m_selectable || m_pressIndex < 0 || m_selection.empty())
        return;
    if (!m_dragging) {
        // Horizontal and vertical travel are added: 2 right and 1 down isn't a drag yet, 2 and 2
        // is. Once begun, it goes on even if the pointer returns.
        if ((event->position() - m_pressPoint).manhattanLength() < kDragDistance)
            return;
        m_dragging = true;
        markDragged(true);
    }
    m_dropIndex = m_layout.insertionIndexAtPoint(event->position(), numberOfItems(), frame().width());
    update();
}

void CollectionView::mouseUp(QMouseEvent* event)
{
    Q_UNUSED(event)
    if (!m_tracking)
        return;
    const bool dragged = m_dragging;
    m_dragging = false;
    m_tracking = false;
    // Alpha is restored while the tiles are still in m_shown; moveItems() pools them, and a pooled
    // view could come back half transparent.
    markDragged(false);
    if (dragged)
        moveItems(selectionList(), m_dropIndex);
    else if (m_reselectOnRelease)
        setSelectionIndexes({ m_pressIndex });
    m_dropIndex = -1;
    m_reselectOnRelease = false;
    update();
    mouseTrackingDidEnd();
}

void CollectionView::viewFrameDidChange() { tile(); }

void CollectionView::viewWillMoveToSuperview(QWidget* newSuperview)
{
    // Drops the old clip's signal first, so scrolling there no longer tiles this grid. Under a
    // parent that isn't a clip view m_clip becomes null, and sizeToContent() leaves the frame
    // alone.
    if (m_clip)
        disconnect(m_clip, nullptr, this, nullptr);
    m_clip = qobject_cast<ClipView*>(newSuperview);
    if (m_clip)
        connect(m_clip, &ClipView::boundsChanged, this, &CollectionView::tile);
}

} // namespace Platform::AppKit
