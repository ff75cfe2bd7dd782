/*
 * Covers a view with pictures of its old and new look while its layer runs a transition. begin
 * takes the old picture at once, so it has to run before the view is changed; the clock then calls
 * step, which takes the new picture on the first tick that finds the transition running and asks
 * for repaints. Both step and paintEvent read the progress from the view's layer, and when the
 * layer reports no running transition, step removes the overlay.
 */
#include "Platform/AppKit/TransitionOverlay.h"

#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/Layer.h"
#include "Platform/AppKit/View.h"

#include <QPainter>

namespace Platform::AppKit {

TransitionOverlay* TransitionOverlay::of(const QWidget* view)
{
    if (!view)
        return nullptr;
    for (QObject* child : view->children())
        if (auto* overlay = dynamic_cast<TransitionOverlay*>(child))
            return overlay;
    return nullptr;
}

void TransitionOverlay::begin(View* view)
{
    if (!view || !View::canCreateViews())
        return;
    TransitionOverlay* old = of(view);
    QImage before;
    if (old) {
        // What shows now, the running transition included, is the look to leave.
        before = old->grabView(true);
        // Removed at once, so that a later search of the children finds the new overlay and not
        // this one.
        delete old;
    } else {
        before = view->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    auto* overlay = new TransitionOverlay(view, before);
    Animator::shared().drive(overlay, [overlay](double) { return overlay->step(); });
}

TransitionOverlay::TransitionOverlay(View* view, const QImage& before)
    : QWidget(view)
    , m_view(view)
    , m_before(before)
{
    // Clicks go through to the live view underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(view->rect());
    raise();
    show();
}

QImage TransitionOverlay::grabView(bool withOverlay)
{
    if (withOverlay)
        return m_view->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Hidden for the grab, or the picture would contain the overlay itself.
    hide();
    QImage image = m_view->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    show();
    return image;
}

bool TransitionOverlay::step()
{
    double progress = 0;
    Layer* layer = m_view->layer();
    if (!layer || !layer->runningTransition(&progress)) {
        // The clock's callback is still inside this method, so deletion waits for the event loop.
        deleteLater();
        return false;
    }
    if (m_after.isNull())
        m_after = grabView(false);
    // Subviews added since the last tick would lie above it, and View leaves the overlay out of
    // its own resizing.
    raise();
    setGeometry(m_view->rect());
    update();
    // A transition kept at its end holds its last picture until it is taken off.
    return true;
}

TransitionOverlay::Placement TransitionOverlay::placement(
    const QString& type, const QString& subtype, double progress, const QSizeF& size)
{
    // The side the motion comes from; our numbers run downwards.
    QPointF way(1, 0);
    if (subtype == u"fromRight")
        way = QPointF(-1, 0);
    else if (subtype == u"fromTop")
        way = QPointF(0, 1);
    else if (subtype == u"fromBottom")
        way = QPointF(0, -1);
    // A push fromRight over a width of 200 at 0.25 has a span of -200, so the old look stands at
    // -50 and the new one at 150, edge to edge.
    const QPointF span(way.x() * size.width(), way.y() * size.height());
    Placement p;
    if (type == u"moveIn") {
        p.after = -span * (1 - progress);
    } else if (type == u"push") {
        p.before = span * progress;
        p.after = -span * (1 - progress);
    } else if (type == u"reveal") {
        p.before = span * progress;
        p.afterOnTop = false;
    } else {
        // A cross-fade: the new look over the old at the progress as its opacity.
        p.afterOpacity = progress;
    }
    return p;
}

void TransitionOverlay::paintEvent(QPaintEvent*)
{
    double progress = 0;
    Layer* layer = m_view->layer();
    const auto transition = layer ? layer->runningTransition(&progress) : nullptr;
    if (!transition)
        return;
    const Placement at = placement(transition->type(), transition->subtype(), progress, QSizeF(size()));
    // The two looks are put together on a clear picture, which then hides the live view.
    QImage frame(m_before.size().isEmpty() ? size() : m_before.size(), QImage::Format_ARGB32_Premultiplied);
    // Pixels match the old picture while painting stays in logical units: a 200 by 100 view at
    // ratio 2 uses a 400 by 200 frame.
    frame.setDevicePixelRatio(m_before.isNull() ? 1.0 : m_before.devicePixelRatio());
    frame.fill(Qt::transparent);
    {
        QPainter f(&frame);
        f.setRenderHint(QPainter::SmoothPixmapTransform);
        auto draw = [&](const QImage& image, QPointF origin, double opacity) {
            if (image.isNull())
                return;
            f.setOpacity(opacity);
            f.drawImage(QRectF(origin, QSizeF(size())), image);
        };
        // Only a reveal puts the old look on top, since there it is the one that moves away.
        const QImage& under = at.afterOnTop ? m_before : m_after;
        const QImage& over = at.afterOnTop ? m_after : m_before;
        draw(under, at.afterOnTop ? at.before : at.after, at.afterOnTop ? at.beforeOpacity : at.afterOpacity);
        draw(over, at.afterOnTop ? at.after : at.before, at.afterOnTop ? at.afterOpacity : at.beforeOpacity);
    }
    QPainter p(this);
    // The window colour goes down first, because the frame may be transparent in places.
    p.fillRect(rect(), m_view->palette().window());
    p.drawImage(QRectF(rect()), frame);
}

} // namespace Platform::AppKit
