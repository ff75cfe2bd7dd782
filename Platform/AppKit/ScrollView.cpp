/*
 * Keeps three things in step: the clip view's origin, the document's size and the two scrollers.
 * Wheel and scroller input both end in the clip view's scrollToPoint, and its boundsChanged signal
 * leads back to reflectScrolledClipView, which sets the knobs. Changes of size or of scrollers go
 * through tile, which lays out the clip first and then the scrollers beside it. The clip's origin
 * is the one record of the scrolled position; the scrollers' values are derived from it.
 */
#include "Platform/AppKit/ScrollView.h"

#include <QWheelEvent>

namespace Platform::AppKit {

ScrollView::ScrollView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
    , m_clip(new ClipView(bounds()))
{
    addSubview(m_clip);
    // Connected before the scrollers exist, which works because reflectScrolledClipView skips a
    // missing one.
    connect(m_clip, &ClipView::boundsChanged, this, &ScrollView::reflectScrolledClipView);
    setVerticalScroller(new Scroller(QRectF(0, 0, 15, 100)));
    setHorizontalScroller(new Scroller(QRectF(0, 0, 100, 15)));
    tile();
}

ScrollView::~ScrollView() = default;

void ScrollView::setDocumentView(QWidget* document)
{
    m_clip->setDocumentView(document);
    tile();
}

void ScrollView::adoptScroller(Scroller* scroller)
{
    if (!scroller)
        return;
    addSubview(scroller);
    scroller->setAction([this](Control* sender) { scrollerMoved(sender); });
}

void ScrollView::setVerticalScroller(Scroller* scroller)
{
    // Setting the same scroller again must stop here, or the delete below would destroy the one
    // being set. Null is allowed and leaves the view without this scroller.
    if (scroller == m_vertical)
        return;
    delete m_vertical.data();
    m_vertical = scroller;
    adoptScroller(scroller);
    tile();
}

void ScrollView::setHorizontalScroller(Scroller* scroller)
{
    if (scroller == m_horizontal)
        return;
    delete m_horizontal.data();
    m_horizontal = scroller;
    adoptScroller(scroller);
    tile();
}

void ScrollView::setHasVerticalScroller(bool has)
{
    m_hasVertical = has;
    tile();
}

void ScrollView::setHasHorizontalScroller(bool has)
{
    m_hasHorizontal = has;
    tile();
}

void ScrollView::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void ScrollView::setDrawsBackground(bool draws)
{
    m_drawsBackground = draws;
    update();
}

bool ScrollView::showsVertical() const
{
    // Measured against the full bounds and not the clip's frame, so the room a shown scroller
    // takes does not feed back into this answer.
    return m_hasVertical && m_vertical && m_clip->documentSize().height() > bounds().height();
}

bool ScrollView::showsHorizontal() const
{
    return m_hasHorizontal && m_horizontal && m_clip->documentSize().width() > bounds().width();
}

void ScrollView::tile()
{
    if (!m_clip)
        return;
    // Resizing the clip can resize its document, which asks for a tile while
    // this one runs: the scrollers must follow the final document size.
    m_tilePass.run([this] { tileOnce(); });
}

// With bounds of 300 by 200, a document 500 high and a scroller 15 wide, the clip gets 285 by 200
// and the vertical scroller starts at x 285. A scroller that is not shown takes no room and is
// hidden.
void ScrollView::tileOnce()
{
    const QRectF b = bounds();
    const double sw = showsVertical() ? m_vertical->scrollerWidth() : 0.0;
    const double sh = showsHorizontal() ? m_horizontal->scrollerWidth() : 0.0;
    m_clip->setFrame(QRectF(0, 0, std::max(0.0, b.width() - sw), std::max(0.0, b.height() - sh)));
    if (m_vertical) {
        m_vertical->setFrame(QRectF(b.width() - sw, 0, sw, b.height() - sh));
        m_vertical->setHidden(sw == 0.0);
    }
    if (m_horizontal) {
        m_horizontal->setFrame(QRectF(0, b.height() - sh, b.width() - sw, sh));
        m_horizontal->setHidden(sh == 0.0);
    }
    // Scrolling to the present origin pulls it back inside the document when the document has
    // shrunk or the clip has grown.
    m_clip->scrollToPoint(m_clip->boundsOrigin());
    // Called directly as well, because the sizes can change while the origin stays, and the knobs
    // depend on both.
    reflectScrolledClipView();
}

void ScrollView::reflectScrolledClipView()
{
    const QSizeF doc = m_clip->documentSize();
    const QSizeF shown = m_clip->frame().size();
    const QPointF at = m_clip->boundsOrigin();
    auto reflect = [](Scroller* s, double docLength, double shownLength, double offset) {
        if (!s)
            return;
        // For a document of 500, a shown length of 200 and an offset of 150, the knob covers 0.4
        // of its track and the value is 150 / 300 = 0.5. A document that fits has no room to
        // scroll, and its value is 0.
        const double room = docLength - shownLength;
        s->setKnobProportion(docLength > 0 ? std::min(1.0, shownLength / docLength) : 1.0);
        s->setDoubleValue(room > 0 ? offset / room : 0.0);
    };
    reflect(m_vertical, doc.height(), shown.height(), at.y());
    reflect(m_horizontal, doc.width(), shown.width(), at.x());
}

void ScrollView::scrollToPoint(const QPointF& point) { m_clip->scrollToPoint(point); }

void ScrollView::scrollerMoved(Control* sender)
{
    auto* s = qobject_cast<Scroller*>(sender);
    if (!s)
        return;
    const QSizeF doc = m_clip->documentSize();
    const QSizeF shown = m_clip->frame().size();
    QPointF at = m_clip->boundsOrigin();
    // The reverse of the sum in reflectScrolledClipView: a value of 0.5 with 300 points of room
    // scrolls to 150.
    if (s == m_vertical)
        at.setY(s->doubleValue() * std::max(0.0, doc.height() - shown.height()));
    else
        at.setX(s->doubleValue() * std::max(0.0, doc.width() - shown.width()));
    m_clip->scrollToPoint(at);
}

void ScrollView::scrollWheel(QWheelEvent* event)
{
    // Pixel deltas are used as they come; without them the angle is turned into steps. An angle of
    // -240 is two steps, or -40 points at the default lineScroll, and moves the origin from 100 to
    // 140.
    QPointF delta = event->pixelDelta();
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 120.0 * m_lineScroll;
    m_clip->scrollToPoint(m_clip->boundsOrigin() - delta);
}

void ScrollView::wheelEvent(QWheelEvent* event)
{
    // Acceptance rests on the origin having moved, so an override of scrollWheel that reacts
    // without scrolling the clip leaves the event ignored.
    const QPointF before = m_clip->boundsOrigin();
    scrollWheel(event);
    // A view with nothing (more) to scroll that way hands the wheel on to the view
    // around it, so a list whose rows hold small scroll views still scrolls over them.
    if (m_clip->boundsOrigin() == before)
        event->ignore();
    else
        event->accept();
}

void ScrollView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    if (m_drawsBackground && m_background.isValid())
        painter.fillRect(dirtyRect, m_background);
}

} // namespace Platform::AppKit
