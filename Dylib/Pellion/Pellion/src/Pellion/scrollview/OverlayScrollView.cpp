/*
 * Lays scrollers over full-size content, draws a tiled image and border lines, and reports to an
 * optional listener. Geometry goes through tile, which runs at construction and whenever the
 * header offset is set, while image and border changes only ask for a repaint. The listener is
 * asked whether it answers an operation before it is told, so without one, or with one that
 * declines, the view just scrolls and draws.
 */
#include "Pellion/scrollview/OverlayScrollView.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"

#include <QPainter>
#include <QWheelEvent>

#include <cmath>

using namespace Platform::AppKit;
using Op = CollectionListener::Operation;

OverlayScrollView::OverlayScrollView(const QRectF& frame, QWidget* parent)
    : ScrollView(frame, parent)
{
    setWantsLayer(true);
    // The frame passed here is provisional; the tile call below places both scrollers along their
    // edges.
    setHorizontalScroller(new OverlayScroller(frame));
    setVerticalScroller(new OverlayScroller(frame));
    m_headerOffset = tableHeaderOffsetFromSuperview();
    tile();
}

OverlayScrollView::~OverlayScrollView() = default;

void OverlayScrollView::awakeFromNib()
{
    setBackgroundColor(Qt::transparent);
    setDrawsBackground(false);
    m_borderColor = ExtendTool::colorWithRGBA(QStringLiteral("#E5E5E5FF"));
    setHeaderOffset(tableHeaderOffsetFromSuperview());
    // Recording the present frame when observation begins means that only later changes are
    // reported.
    std::lock_guard lock(m_frameLock);
    m_observesFrame = true;
    m_observedFrame = frame();
}

void OverlayScrollView::setHeaderOffset(qint64 offset)
{
    m_headerOffset = offset;
    tile();
}

void OverlayScrollView::setImageName(const QString& name)
{
    m_imageName = name;
    update();
}

void OverlayScrollView::setHasBorderOptions(quint64 options)
{
    m_borderOptions = options;
    update();
}

void OverlayScrollView::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

void OverlayScrollView::setEnable(bool enable)
{
    if (enable == m_enable)
        return;
    m_enable = enable;
    // Only the vertical scroller goes; scrollWheel checks the flag itself to stop wheel scrolling.
    setHasVerticalScroller(enable);
}

qint64 OverlayScrollView::tableHeaderOffsetFromSuperview() const
{
    // Our tables carry no header view: whatever table the clip view holds leaves no room.
    return 0;
}

void OverlayScrollView::tile()
{
    if (!contentView())
        return;
    // The content takes the whole view; the scrollers float over it.
    const QRectF b = bounds();
    contentView()->setFrame(b);
    Scroller* v = verticalScroller();
    if (v) {
        const double sw = v->scrollerWidth();
        // The header offset moves the top down and shortens the scroller by as much. In a 300 by
        // 200 view with a scroller 15 wide and an offset of 28, the frame is (285, 28, 15, 172).
        v->setFrame(QRectF(b.width() - sw, double(m_headerOffset), sw, b.height() - double(m_headerOffset)));
        v->setHidden(!showsVertical());
    }
    if (Scroller* h = horizontalScroller()) {
        const double sh = h->scrollerWidth();
        h->setFrame(QRectF(0, b.height() - sh, b.width(), sh));
        h->setHidden(!showsHorizontal());
    }
    contentView()->scrollToPoint(contentView()->boundsOrigin());
    reflectScrolledClipView();
    // Sibling widgets are painted in stacking order, so the scrollers have to be raised or the
    // full-size content could cover them.
    for (QWidget* sub : subviews())
        if (qobject_cast<OverlayScroller*>(sub))
            sub->raise();
}

void OverlayScrollView::paintEvent(QPaintEvent* event)
{
    // Told before the base class paints, so the listener can act ahead of this pass.
    if (asks(Op::ShowVisibleRect))
        m_listener->showVisibleRect();
    ScrollView::paintEvent(event);
}

std::optional<QPainterPath> OverlayScrollView::generateBorderPath(const QRectF& rect, quint64 borderType)
{
    const double w = rect.width(), h = rect.height();
    QPainterPath path;
    // Takes exactly one side: a combination such as BorderTop | BorderBottom matches no case and
    // gives no path. For a 300 by 200 rectangle the top runs from (0, 200) to (300, 200).
    switch (borderType) {
    case BorderTop:
        path.moveTo(0, h);
        path.lineTo(w, h);
        break;
    case BorderBottom:
        path.moveTo(w, 0);
        path.lineTo(0, 0);
        break;
    case BorderLeft:
        path.moveTo(0, 0);
        path.lineTo(0, h);
        break;
    case BorderRight:
        path.moveTo(w, h);
        path.lineTo(w, 0);
        break;
    default:
        return std::nullopt;
    }
    return path;
}

void OverlayScrollView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    ScrollView::drawRect(painter, dirtyRect);
    const QImage image = m_imageName.isEmpty() ? QImage() : ExtendTool::getImage(m_imageName);
    if (!image.isNull()) {
        // Tiles are measured in logical units, so a 200 by 200 pixel image at ratio 2 covers 100
        // by 100. A 250 by 120 frame then needs 3 columns and 2 rows, rounded up so that partial
        // tiles fill the edges.
        const QSizeF size = QSizeF(image.size()) / image.devicePixelRatio();
        const int columns = int(std::ceil(frame().width() / size.width()));
        const int rows = int(std::ceil(frame().height() / size.height()));
        painter.save();
        // Puts the image beneath what the base class has already drawn, so it shows only where
        // that is not opaque.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        for (int c = 0; c < columns; ++c)
            for (int k = 0; k < rows; ++k)
                painter.drawImage(QRectF(QPointF(c * size.width(), k * size.height()), size), image);
        painter.restore();
    }
    if (!m_borderColor.isValid())
        return;
    painter.save();
    // The paths are in upward numbers.
    painter.translate(0, dirtyRect.height());
    painter.scale(1, -1);
    for (quint64 bit : { BorderTop, BorderLeft, BorderBottom, BorderRight }) {
        if (!(m_borderOptions & bit))
            continue;
        // The path can be dereferenced unchecked because the loop passes only the four single
        // sides, each of which has one.
        const auto path = generateBorderPath(dirtyRect, bit);
        painter.strokePath(*path, QPen(Qt::transparent, 2));
        painter.strokePath(*path, QPen(m_borderColor, 2));
    }
    painter.restore();
}

void OverlayScrollView::scrollWheel(QWheelEvent* event)
{
    // Returning before the base call stops both the scrolling and the notice to the listener.
    if (!m_enable)
        return;
    ScrollView::scrollWheel(event);
    if (asks(Op::ScrollView))
        m_listener->scrollView(event->position());
}

void OverlayScrollView::viewFrameDidChange()
{
    ScrollView::viewFrameDidChange();
    QRectF changed;
    {
        // The lock covers only the comparison and the update. The listener is called with a copy
        // after it is released, because a listener that resizes this view comes back here and
        // would deadlock on a mutex that is not recursive.
        std::lock_guard lock(m_frameLock);
        if (!m_observesFrame || m_observedFrame == frame())
            return;
        m_observedFrame = frame();
        changed = m_observedFrame;
    }
    if (asks(Op::FrameChanged))
        m_listener->frameChanged(changed);
}
