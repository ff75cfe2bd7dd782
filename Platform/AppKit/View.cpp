/*
 * Gives a QWidget a fractional frame, a subview tree with move notices, autoresizing, an optional
 * layer and overridable mouse and drawing hooks. m_frame is the exact frame and the widget's
 * geometry its rounded copy; setFrame pushes one to the other, while resizeEvent and moveEvent
 * take in changes made from outside. Both ways end in frameChanged, which updates the layer and,
 * on a new size, the subviews, layout and constraints. Painting goes through paintEvent to
 * drawRect, directly or by way of paintLayer.
 */
#include "Platform/AppKit/View.h"

#include "Platform/AppKit/ConstraintLayout.h"
#include "Platform/AppKit/Control.h"
#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/LayerPainter.h"
#include "Platform/AppKit/TransitionOverlay.h"

#include <QApplication>
#include <QMouseEvent>
#include <QThread>

#include <cmath>

namespace Platform::AppKit {

// Rounds the edges and not the size, so neighbours that share an edge still meet: 0 to 10.4 and
// 10.4 to 20.8 become 0 to 10 and 10 to 21, with no gap.
static QRect pixelRect(const QRectF& r)
{
    const int left = int(std::lround(r.left())), top = int(std::lround(r.top()));
    return QRect(left, top, int(std::lround(r.right())) - left, int(std::lround(r.bottom())) - top);
}

View::View(const QRectF& frame, QWidget* parent)
    : QWidget(parent)
    , m_frame(frame)
{
    // While this is set, resizeEvent and moveEvent leave m_frame alone, so the rounded geometry
    // does not replace the exact frame.
    m_applyingFrame = true;
    setGeometry(pixelRect(frame));
    m_applyingFrame = false;
}

View::~View() = default;

bool View::canCreateViews()
{
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

void View::setFrame(const QRectF& frame)
{
    if (frame == m_frame)
        return;
    const QRectF old = m_frame;
    m_frame = frame;
    m_applyingFrame = true;
    setGeometry(pixelRect(frame));
    m_applyingFrame = false;
    frameChanged(old);
}

void View::frameChanged(const QRectF& old)
{
    if (m_layer)
        m_layer->setFrame(bounds());
    viewFrameDidChange();
    // A move alone stops here; the steps below run on a new size, with the autoresizing masks
    // applied first so that the later layouts can override them.
    if (old.size() != m_frame.size()) {
        resizeSubviews(old.size());
        performLayout();
        ConstraintLayout::layout(this);
    }
}

namespace {

// Shares the change among the flexible parts of one axis: before, size, after.
void spread(double delta, bool flexBefore, bool flexSize, bool flexAfter, double& pos, double& size)
{
    // With a delta of 30 and three flexible parts, the position and the size grow by 10 each and
    // the rest goes to the far margin; a shrinking size stops at 0.
    const int parts = int(flexBefore) + int(flexSize) + int(flexAfter);
    if (parts == 0)
        return;
    const double share = delta / parts;
    if (flexBefore)
        pos += share;
    if (flexSize)
        size = std::max(0.0, size + share);
}

} // namespace

void View::resizeSubviews(const QSizeF& oldSize)
{
    const double dw = m_frame.width() - oldSize.width();
    const double dh = m_frame.height() - oldSize.height();
    for (QWidget* widget : subviews()) {
        auto* sub = qobject_cast<View*>(widget);
        if (!sub || !sub->m_autoresizingMask)
            continue;
        const unsigned m = sub->m_autoresizingMask;
        QRectF f = sub->m_frame;
        double x = f.x(), w = f.width(), y = f.y(), h = f.height();
        spread(dw, m & MinXMargin, m & WidthSizable, m & MaxXMargin, x, w);
        // Our frames run y-down: in a view that is not flipped the top margin comes first.
        const bool topFlex = isFlipped() ? (m & MinYMargin) : (m & MaxYMargin);
        const bool bottomFlex = isFlipped() ? (m & MaxYMargin) : (m & MinYMargin);
        spread(dh, topFlex, m & HeightSizable, bottomFlex, y, h);
        sub->setFrame(QRectF(x, y, w, h));
    }
}

bool View::isFlippedView(const QWidget* view)
{
    const auto* v = qobject_cast<const View*>(view);
    // A plain QWidget, or none, counts as flipped because Qt's y runs down.
    return v ? v->isFlipped() : true;
}

static double heightOf(const QWidget* w)
{
    const auto* v = qobject_cast<const View*>(w);
    // The exact height is preferred to the rounded widget height, so flipping does not shift a
    // fractional frame.
    return v ? v->frame().height() : w->height();
}

QRectF View::systemFrame() const
{
    const QWidget* super = parentWidget();
    if (!super)
        return flipRect(m_frame, 0);
    return isFlippedView(super) ? m_frame : flipRect(m_frame, heightOf(super));
}

void View::setSystemFrame(const QRectF& frame)
{
    const QWidget* super = parentWidget();
    if (!super)
        setFrame(flipRect(frame, 0));
    else
        setFrame(isFlippedView(super) ? frame : flipRect(frame, heightOf(super)));
}

void View::setHidden(bool hidden)
{
    m_hidden = hidden;
    // Without a superview it is not shown, since Qt would open it as a window of its own;
    // addSubview shows it later unless m_hidden is set.
    if (hidden)
        QWidget::setVisible(false);
    else if (parentWidget())
        QWidget::setVisible(true);
}

void View::setAlphaValue(double alpha)
{
    m_alpha = std::clamp(alpha, 0.0, 1.0);
    update();
}

void View::setNeedsDisplay(bool needs)
{
    m_needsDisplay = needs;
    if (needs)
        update();
}

QList<QWidget*> View::subviews() const
{
    QList<QWidget*> views;
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow() && !dynamic_cast<TransitionOverlay*>(w))
            views.append(w);
    return views;
}

void View::willMove(QWidget* newSuperview)
{
    viewWillMoveToSuperview(newSuperview);
    // A view without a parent is its own window() in Qt, so it is counted here as having none.
    QWidget* oldWindow = parentWidget() ? window() : nullptr;
    QWidget* newWindow = newSuperview ? newSuperview->window() : nullptr;
    if (oldWindow != newWindow)
        tellWindowChange(this, newWindow);
}

void View::tellWindowChange(QWidget* widget, QWidget* newWindow)
{
    // Plain widgets get no notice but are walked through, so a View nested inside one still hears.
    if (auto* view = qobject_cast<View*>(widget))
        view->viewWillMoveToWindow(newWindow);
    for (QObject* child : widget->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            tellWindowChange(w, newWindow);
}

View* View::viewWithTag(qint64 tag)
{
    if (m_tag == tag)
        return this;
    for (QObject* child : children())
        if (auto* v = qobject_cast<View*>(child))
            if (View* found = v->viewWithTag(tag))
                return found;
    return nullptr;
}

void View::addSubview(QWidget* view)
{
    if (!view || view == this)
        return;
    if (view->parentWidget() == this) {
        view->raise();
        return;
    }
    subviewsWillChange();
    auto* sub = qobject_cast<View*>(view);
    // Qt also reports a widget as hidden when it was just never shown, so only an explicit hide
    // counts. It is read before setParent, which hides the widget.
    bool hidden = view->isHidden() && view->testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (sub) {
        // Runs while the old parent is still in place, as willMove compares the old window with
        // the new.
        sub->willMove(this);
        hidden = sub->m_hidden;
    }
    view->setParent(this);
    if (sub) {
        sub->m_applyingFrame = true;
        sub->setGeometry(pixelRect(sub->m_frame));
        sub->m_applyingFrame = false;
    }
    if (!hidden)
        view->show();
}

void View::removeFromSuperview()
{
    if (!parentWidget())
        return;
    if (auto* superview = qobject_cast<View*>(parentWidget()))
        superview->subviewsWillChange();
    willMove(nullptr);
    setParent(nullptr);
}

void View::replaceSubview(QWidget* oldView, QWidget* replacement)
{
    if (!oldView || oldView->parentWidget() != this || !replacement || replacement == oldView)
        return;
    subviewsWillChange();
    // The animations are set aside, so addSubview and removeFromSuperview below do not start the
    // transition again for the same swap.
    const auto animations = std::exchange(m_animations, {});
    // The replacement goes just above the old one, then the old one leaves.
    addSubview(replacement);
    // Stacking works among siblings, so the replacement has to be a subview already.
    replacement->stackUnder(oldView);
    if (auto* old = qobject_cast<View*>(oldView))
        old->removeFromSuperview();
    else
        oldView->setParent(nullptr);
    m_animations = animations;
}

void View::subviewsWillChange()
{
    const auto transition = m_animations.value(QStringLiteral("subviews"));
    if (m_layer && transition && transition->kind() == Animation::Kind::Transition)
        m_layer->addAnimation(*transition, QStringLiteral("transition"));
}

void View::enableSubViews()
{
    for (QWidget* sub : subviews()) {
        if (qobject_cast<Control*>(sub))
            sub->setEnabled(true);
        if (auto* view = qobject_cast<View*>(sub))
            view->enableSubViews();
        sub->repaint();
    }
}

void View::setWantsLayer(bool wants)
{
    if (wants == wantsLayer())
        return;
    if (wants) {
        m_layer = Layer::make();
        m_layer->setHostView(this);
        m_layer->setFrame(bounds());
    } else {
        m_layer.reset();
    }
    update();
}

void View::drawRect(QPainter&, const QRectF&) { }

void View::paintEvent(QPaintEvent* event)
{
    m_needsDisplay = false;
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    p.setOpacity(m_alpha);
    // Kept before the flip below, so drawRect gets the view's own y-down axes even when paintLayer
    // calls it.
    const QTransform viewTransform = p.worldTransform();
    const QRectF dirty = event->rect();
    auto draw = [&](QPainter& painter) {
        painter.save();
        painter.setWorldTransform(viewTransform);
        drawRect(painter, dirty);
        painter.restore();
    };
    if (!m_layer) {
        draw(p);
        return;
    }
    if (!isFlipped()) {
        // Layer y then runs upwards: at a height of 100, a layer point at y 10 lands at 90.
        p.translate(0, m_frame.height());
        p.scale(1, -1);
    }
    paintLayer(p, *m_layer, draw);
}

void View::mousePressEvent(QMouseEvent* event)
{
    mouseDown(event);
    event->accept();
}

void View::mouseReleaseEvent(QMouseEvent* event)
{
    mouseUp(event);
    event->accept();
}

void View::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton)
        mouseDragged(event);
    else
        mouseMoved(event);
    QWidget::mouseMoveEvent(event);
}

void View::enterEvent(QEnterEvent* event)
{
    mouseEntered(event);
    QWidget::enterEvent(event);
}

void View::leaveEvent(QEvent* event)
{
    mouseExited(event);
    QWidget::leaveEvent(event);
}

void View::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt may deliver a resize late, after setFrame has returned; the comparison then finds the
    // geometry matching and the exact frame survives.
    if (!m_applyingFrame && geometry() != pixelRect(m_frame)) {
        const QRectF old = m_frame;
        m_frame = QRectF(geometry());
        frameChanged(old);
    }
}

void View::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // When one outside change both moves and resizes, the first event takes the whole geometry and
    // the second finds nothing to do.
    if (!m_applyingFrame && geometry() != pixelRect(m_frame)) {
        const QRectF old = m_frame;
        m_frame = QRectF(geometry());
        frameChanged(old);
    }
}

} // namespace Platform::AppKit
