/*
 * Draws the thumb as a node and a bubble that take each other's place. The four state methods set
 * the node's size through changeState; with the bubble on, focused and lostFocused then also swap
 * the two by scaling one up and the other down. A view that scales away is hidden only in
 * animationDidStop, which knows it by the id that pop stored. Colours come from the slider, read
 * anew at each changeThumbShape.
 */
#include "RovoRodozoz/Sliders/SliderThumbView.h"

#include "RovoRodozoz/Sliders/BubbleLabel.h"
#include "RovoRodozoz/Sliders/Slider.h"

#include "Corvath/category/NSViewExtendTool.h"

namespace RovoRodozoz {

using Platform::AppKit::BasicAnimation;
using Platform::AppKit::FillMode;
using Platform::AppKit::TimingFunction;

SliderThumbView::SliderThumbView(Slider* slider, QWidget* parent)
    : View(QRectF(), parent)
    , m_bubble(new BubbleLabel)
    , m_node(new View(QRectF()))
    , m_slider(slider)
{
    m_bubble->setHidden(true);
    m_node->setWantsLayer(true);
    m_node->layer()->setCornerRadius(8);
    addSubview(m_node);
    performLayout();
}

SliderThumbView::~SliderThumbView()
{
    // Out of the thumb the bubble has no parent, so nothing else would delete it; inside, it goes
    // with the thumb's other children.
    if (!m_bubble->parentWidget())
        delete m_bubble;
}

QSizeF SliderThumbView::fittingSize() const
{
    const QSizeF bubble = m_bubble->fittingSize();
    if (!m_enableBubble)
        return QSizeF(24, 24);
    // The 20 is the strip below the bubble. A bubble of 40 by 48 gives 40 by 68, and performLayout
    // then puts a 16-point node at x 12, y 48.
    return QSizeF(std::max(bubble.width(), 24.0), bubble.height() + 20);
}

void SliderThumbView::performLayout()
{
    const QRectF b = bounds();
    // The node's centre is 12 above the bottom; the bubble ends 20 above it.
    m_node->setFrame(
        QRectF(b.width() / 2 - m_nodeWidth / 2, b.height() - 12 - m_nodeWidth / 2, m_nodeWidth, m_nodeWidth));
    const QSizeF bubble = m_bubble->fittingSize();
    m_bubble->setFrame(
        QRectF(b.width() / 2 - bubble.width() / 2, b.height() - 20 - bubble.height(), bubble.width(), bubble.height()));
}

void SliderThumbView::changeState(State state, double width, double radius, const Completion& done)
{
    m_state = state;
    // The size changes within a group of no length: at once.
    m_nodeWidth = width;
    performLayout();
    auto corner = BasicAnimation::animationWithKeyPath(QStringLiteral("cornerRadius"));
    corner->setTimingFunction(TimingFunction::Linear);
    // Read before setCornerRadius below replaces it; afterwards the animation would start at its
    // end.
    corner->setFromValue(m_node->layer()->cornerRadius());
    corner->setToValue(radius);
    m_node->layer()->addAnimation(*corner, QStringLiteral("cornerRadius"));
    m_node->layer()->setCornerRadius(radius);
    // Runs at once, not when the animation ends, and before focused or lostFocused swap node and
    // bubble.
    if (done)
        done(true);
}

void SliderThumbView::focused(const Completion& done)
{
    changeState(Focused, 24, 12, done);
    // Without the bubble the node stays in view at its larger size.
    if (m_enableBubble) {
        showBubble();
        hideNode();
    }
}

void SliderThumbView::lostFocused(const Completion& done)
{
    changeState(Normal, 16, 8, done);
    if (m_enableBubble) {
        hideBubble();
        showNode();
    }
}

void SliderThumbView::enabled(const Completion& done) { changeState(Normal, 16, 8, done); }

void SliderThumbView::disabled(const Completion& done) { changeState(Disabled, 12, 6, done); }

void SliderThumbView::changeThumbShape(bool, double value)
{
    if (!m_slider)
        return;
    const bool on = m_slider->isSliderEnabled();
    const QColor onColor = on ? m_slider->thumbOnColor() : m_slider->disabledColor();
    const QColor offColor = on ? m_slider->thumbOffColor() : m_slider->disabledColor();
    Platform::AppKit::Layer* node = m_node->layer();
    if (value == m_slider->minimumValue()) {
        node->setBackgroundColor(Qt::white);
        node->setBorderWidth(2);
        node->setBorderColor(offColor);
        changeBubbleColor(offColor, false);
    } else {
        node->setBackgroundColor(onColor);
        node->setBorderWidth(0);
        node->setBorderColor(Qt::transparent);
        changeBubbleColor(onColor, false);
    }
    m_node->update();
}

void SliderThumbView::changeBubbleColor(const QColor& color, bool)
{
    ExtendTool::setBgColor(m_bubble, color);
    m_bubble->update();
}

void SliderThumbView::setEnableBubble(bool on)
{
    m_enableBubble = on;
    if (!on) {
        m_bubble->removeFromSuperview();
        performLayout();
        return;
    }
    // Already in place: going on would hide a bubble that may be on show.
    if (m_bubble->parentWidget() == this)
        return;
    addSubview(m_bubble);
    ExtendTool::bringSubViewToFront(this, m_node);
    performLayout();
    m_bubble->setHidden(true);
}

void SliderThumbView::pop(Platform::AppKit::View* view, const QString& key, double from, double to, bool hide)
{
    auto scale = BasicAnimation::animationWithKeyPath(QStringLiteral("transform.scale"));
    scale->setFromValue(from);
    scale->setToValue(to);
    scale->setTimingFunction(TimingFunction::EaseOut);
    scale->setFillMode(FillMode::Forwards);
    // A view on its way out must hold scale 0 until animationDidStop hides it; with the animation
    // removed earlier, it could jump back to full size for a moment.
    if (hide || key == u"showThumb")
        scale->setRemovedOnCompletion(false);
    if (hide) {
        scale->setDelegate(this);
        scale->setValue(key, QStringLiteral("id"));
    }
    view->layer()->addAnimation(*scale, key);
    view->update();
}

void SliderThumbView::showBubble()
{
    // If a hide is still running the bubble is not hidden yet: dropping that animation brings it
    // back at full size, and the test below skips the pop.
    m_bubble->layer()->removeAnimationForKey(QStringLiteral("hideBubble"));
    // Out of the thumb it has nowhere to show (unhidden alone it would become a window).
    if (!m_bubble->isHidden() || m_bubble->parentWidget() != this)
        return;
    m_bubble->setHidden(false);
    // Grows out of its point.
    m_bubble->layer()->setAnchorPoint(QPointF(0.5, 1.0));
    // Position and anchor name the same spot, the bubble's tip, so moving the anchor does not
    // shift the bubble.
    m_bubble->layer()->setPosition(QPointF(m_bubble->width() / 2.0, m_bubble->height()));
    pop(m_bubble, QStringLiteral("showBubble"), 0, 1, false);
}

void SliderThumbView::hideBubble()
{
    m_bubble->layer()->removeAnimationForKey(QStringLiteral("showBubble"));
    m_bubble->layer()->setAnchorPoint(QPointF(0.5, 1.0));
    m_bubble->layer()->setPosition(QPointF(m_bubble->width() / 2.0, m_bubble->height()));
    pop(m_bubble, QStringLiteral("hideBubble"), 1, 0, true);
}

void SliderThumbView::showNode()
{
    m_node->layer()->removeAnimationForKey(QStringLiteral("hideThumb"));
    // Unhidden before it scales up, as the end of hideNode's animation may have hidden it.
    m_node->setHidden(false);
    pop(m_node, QStringLiteral("showThumb"), 0, 1, false);
}

void SliderThumbView::hideNode()
{
    m_node->layer()->removeAnimationForKey(QStringLiteral("showThumb"));
    pop(m_node, QStringLiteral("hideThumb"), 1, 0, true);
}

void SliderThumbView::animationDidStop(Platform::AppKit::Animation& animation, bool finished)
{
    // A hide cut short must not hide a view that is being shown again.
    if (!finished)
        return;
    const QString id = animation.valueForKey(QStringLiteral("id")).toString();
    if (id == u"hideBubble")
        m_bubble->setHidden(true);
    else if (id == u"hideThumb")
        m_node->setHidden(true);
}

} // namespace RovoRodozoz
