/*
 * Adjusts the base scroll view's layout so the content spans the full width and the vertical
 * scroller floats over it, starting below the table's header. The header height is read from the
 * table found among the subviews and cached; a changed value lays the view out again. Pointer
 * moves and exits go out as notifications, not to a delegate.
 */
#include "RovoRodozoz/Fields/ScrollView.h"

#include "Platform/AppKit/TableView.h"
#include "Platform/NotificationCenter.h"

#include <QMouseEvent>

#include <algorithm>

namespace RovoRodozoz {

ScrollView::ScrollView(const QRectF& frame, QWidget* parent)
    : Platform::AppKit::ScrollView(frame, parent)
{
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    setWantsLayer(true);
    m_headerOffset = tableHeaderOffsetFromSuperview();
    tile();
}

void ScrollView::awakeFromNib()
{
    setWantsLayer(true);
    setHeaderOffset(tableHeaderOffsetFromSuperview());
}

qint64 ScrollView::tableHeaderOffsetFromSuperview() const
{
    for (QWidget* sub : subviews()) {
        auto* clip = qobject_cast<Platform::AppKit::ClipView*>(sub);
        if (!clip)
            continue;
        // The first table found settles the answer, even when it has no header.
        for (QObject* inside : clip->children()) {
            if (auto* table = qobject_cast<Platform::AppKit::TableView*>(inside)) {
                const QWidget* header = table->headerView();
                if (!header)
                    return 0;
                const auto* view = qobject_cast<const Platform::AppKit::View*>(header);
                // The conversion drops the fraction: 23.8 gives 23.
                return qint64(view ? view->frame().height() : header->height());
            }
        }
    }
    return 0;
}

void ScrollView::setHeaderOffset(qint64 offset)
{
    if (offset == m_headerOffset)
        return;
    m_headerOffset = offset;
    tile();
}

void ScrollView::tile()
{
    // The base layout must run first, as the frames set below are corrections to its result.
    Platform::AppKit::ScrollView::tile();
    Platform::AppKit::ClipView* clip = contentView();
    if (!clip)
        return;
    const QRectF b = bounds();
    // The content reaches under the vertical scroller.
    QRectF content = clip->frame();
    content.setWidth(b.width());
    clip->setFrame(content);
    if (Platform::AppKit::Scroller* vertical = verticalScroller(); vertical && !vertical->isHidden()) {
        const double w = vertical->scrollerWidth();
        // The clamp keeps the scroller's height from going negative. In bounds of 300 by 200, a
        // scroller 15 wide with an offset of 23 gets the frame (285, 23, 15, 177).
        const double top = std::clamp(double(m_headerOffset), 0.0, b.height());
        vertical->setFrame(QRectF(b.width() - w, top, w, b.height() - top));
    }
    // Scrollers above every sibling.
    if (Platform::AppKit::Scroller* s = verticalScroller())
        s->raise();
    if (Platform::AppKit::Scroller* s = horizontalScroller())
        s->raise();
    reflectScrolledClipView();
}

void ScrollView::mouseMoved(QMouseEvent* event)
{
    Platform::NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("gridMoved"), this, { { QStringLiteral("location"), event->position() } });
}

void ScrollView::mouseExited(QEvent*)
{
    Platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("gridExited"), this);
}

} // namespace RovoRodozoz
