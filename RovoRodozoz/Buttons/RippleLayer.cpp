/*
 * Shows press feedback with two circular shape layers inside this layer, and drives the shadow of
 * the host layer it sits in. A press enters at startEffectsAtLocation, which starts the ripple and
 * the shadow; a release enters at stopEffects, which either clears at once or speeds the growth
 * up. The end of the growth comes back through animationDidStop, where m_userIsHolding decides
 * between telling the delegate and clearing. m_effectIsRunning marks a growth still under way, so
 * a release knows whether clearing is left to that callback. setUp has to run before any of this,
 * because the geometry code reads the host without a null check.
 */
#include "RovoRodozoz/Buttons/RippleLayer.h"

#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/View.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

namespace RovoRodozoz {

namespace AK = Platform::AppKit;

namespace {

// Set on the fade animation alone, so that animationDidStop can tell its end from the end of the
// growth.
const QString kFadeTag = QStringLiteral("rippleFade");

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

std::shared_ptr<RippleLayer> RippleLayer::initWithSuperLayer(AK::Layer* host)
{
    // Setup is a separate step after make_shared because it calls shared_from_this, which throws
    // while no shared_ptr owns the object yet, as in a constructor.
    auto layer = std::make_shared<RippleLayer>();
    layer->setUp(host);
    return layer;
}

std::shared_ptr<RippleLayer> RippleLayer::initWithSuperView(AK::View* view)
{
    // Has to come before view->layer() is read, since the view's root layer becomes the host.
    view->setWantsLayer(true);
    auto layer = std::make_shared<RippleLayer>();
    layer->m_superView = view;
    layer->setUp(view->layer());
    return layer;
}

RippleLayer::~RippleLayer()
{
    // A host being destroyed has no observers left to remove.
    if (auto host = m_supLayerAlive.lock())
        host->removeChangeObserver(m_observer);
}

void RippleLayer::setUp(AK::Layer* host)
{
    m_supLayer = host;
    try {
        // shared_from_this throws when no shared_ptr owns the host; the weak pointer is then left
        // empty and setup goes on with the raw pointer.
        m_supLayerAlive = host->shared_from_this();
    } catch (const std::bad_weak_ptr&) {
        m_supLayerAlive.reset();
    }
    m_rippleLayer = AK::ShapeLayer::make();
    m_rippleLayer->setOpacity(0);
    addSublayer(m_rippleLayer);
    m_backgroundLayer = AK::ShapeLayer::make();
    m_backgroundLayer->setOpacity(0);
    m_backgroundLayer->setFrame(host->bounds());
    addSublayer(m_backgroundLayer);
    m_maskLayer = AK::ShapeLayer::make();
    setMaskLayerCornerRadius(host->cornerRadius());
    setMask(m_maskLayer);
    setFrame(host->bounds());
    host->addSublayer(std::static_pointer_cast<AK::Layer>(shared_from_this()));
    // The callback holds only a weak reference. A strong one would let the host's observer list
    // keep this layer alive, and its destructor would not run.
    std::weak_ptr<AK::Layer> self = shared_from_this();
    m_observer = host->addChangeObserver([self](const QString& key) {
        auto me = std::static_pointer_cast<RippleLayer>(self.lock());
        if (!me)
            return;
        if (key == u"bounds")
            me->superLayerDidResize();
        else if (key == u"cornerRadius")
            me->setMaskLayerCornerRadius(me->m_supLayer->cornerRadius());
    });
    applyElevation(m_enableElevation, true);
    // The mask path made above used the bounds from before setFrame. This call rebuilds it for the
    // final size and gives the two circles their first frame and path.
    superLayerDidResize();
}

void RippleLayer::detach()
{
    if (auto host = m_supLayerAlive.lock())
        host->removeChangeObserver(m_observer);
    // The host pointer stays set after detaching; only the observer and the place in the layer
    // tree are given up.
    m_observer = 0;
    removeFromSuperlayer();
}

void RippleLayer::setEffectColor(const QColor& color)
{
    m_effectColor = color;
    m_rippleLayer->setFillColor(withAlpha(color, 0.5));
    m_backgroundLayer->setFillColor(withAlpha(color, 0.3));
}

void RippleLayer::setEffectColor(const QColor& color, double rippleAlpha, double backgroundAlpha)
{
    // Stores the colour and applies the default alphas 0.5 and 0.3, which the next two lines
    // replace with the given ones.
    setEffectColor(color);
    m_rippleLayer->setFillColor(withAlpha(color, rippleAlpha));
    m_backgroundLayer->setFillColor(withAlpha(color, backgroundAlpha));
}

void RippleLayer::setRippleScaleRatio(double ratio)
{
    m_rippleScaleRatio = ratio;
    calculateRippleSize();
}

void RippleLayer::setEnableMask(bool on)
{
    m_enableMask = on;
    // A null layer takes the mask off. m_maskLayer itself is kept and goes on following the host's
    // size, so it fits when it is switched on again.
    setMask(on ? std::static_pointer_cast<AK::Layer>(m_maskLayer) : AK::LayerPtr());
}

void RippleLayer::setEnableElevation(bool on)
{
    m_enableElevation = on;
    applyElevation(on, true);
}

void RippleLayer::setRestingElevation(double e)
{
    m_restingElevation = e;
    applyElevation(m_enableElevation, true);
}

void RippleLayer::applyElevation(bool on, bool resting)
{
    if (!m_supLayer)
        return;
    const double e = m_restingElevation;
    if (on) {
        m_supLayer->setShadowOpacity(0.5);
        m_supLayer->setShadowRadius(resting ? restingShadowRadius(e) : raisedShadowRadius(e));
        m_supLayer->setShadowColor(Qt::black);
        m_supLayer->setShadowOffset(restingShadowOffset(e));
    } else {
        // The shadow opacity keeps its value here; the transparent colour is what hides the
        // shadow.
        m_supLayer->setShadowRadius(0);
        m_supLayer->setShadowColor(Qt::transparent);
        m_supLayer->setShadowOffset(QSizeF(0, 0));
    }
}

void RippleLayer::superLayerDidResize()
{
    // Geometry follows at once: no implicit animation of the move.
    setFrame(m_supLayer->bounds());
    // The mask path has both the size and the radius built in, so a change of size alone also
    // needs a new path.
    setMaskLayerCornerRadius(m_supLayer->cornerRadius());
    calculateRippleSize();
}

void RippleLayer::setMaskLayerCornerRadius(double r)
{
    QPainterPath path;
    path.addRoundedRect(bounds(), r, r);
    m_maskLayer->setPath(path);
}

void RippleLayer::calculateRippleSize()
{
    const QRectF host = m_supLayer->bounds();
    // The host's diagonal is the smallest diameter with which a centred circle reaches all four
    // corners. A 30 by 40 host gives 50 at ratio 1, so the frame is (-10, -5, 50, 50); a ratio
    // below 1 leaves the corners uncovered.
    const float diagonal = std::sqrt(float(host.width() * host.width() + host.height() * host.height()));
    const double d = double(diagonal) * m_rippleScaleRatio;
    const QPointF m = host.center();
    const QRectF frame(m.x() - d / 2, m.y() - d / 2, d, d);
    m_rippleLayer->setFrame(frame);
    m_backgroundLayer->setFrame(frame);
    QPainterPath circle;
    // The path is in the shape layer's own coordinates, so it starts at (0, 0) and not at the
    // frame's origin.
    circle.addEllipse(QRectF(QPointF(0, 0), frame.size()));
    m_rippleLayer->setPath(circle);
    m_backgroundLayer->setPath(circle);
}

QPointF RippleLayer::nearestInnerPoint(const QPointF& p) const
{
    const QPointF m = bounds().center();
    const double d = std::hypot(p.x() - m.x(), p.y() - m.y());
    const double r = m_backgroundLayer->bounds().width() / 2;
    // Also covers a press exactly on the centre, where the division below would be by zero. With
    // centre (15, 20) and radius 25, a press at (15, 70) is 50 away and is pulled back to (15,
    // 45).
    if (d <= r)
        return p;
    return m + (p - m) * (r / d);
}

void RippleLayer::startEffectsAtLocation(const QPointF& point)
{
    m_userIsHolding = true;
    // An earlier stopEffects may have left the layer at speed 4 with a shifted clock; a new growth
    // has to start at normal speed.
    m_rippleLayer->setTimeOffset(0);
    m_rippleLayer->setSpeed(1);
    if (m_enableRipple)
        startRippleEffect(nearestInnerPoint(point));
    if (m_enableElevation)
        startShadowEffect();
}

void RippleLayer::startRippleEffect(const QPointF& q)
{
    // Drops a fade that is still held at opacity 0 from the last release; with it in place the new
    // ripple would stay invisible. The opacity is set back to 1 because a finished fade sets it to
    // 0.
    removeAllAnimations();
    setOpacity(1);
    // The speed is the circle's width covered per second, so larger hosts take longer: a width of
    // 50 at speed 140 takes about 0.36 seconds.
    const double duration = m_rippleLayer->bounds().width() / m_effectSpeed;
    m_rippleLayer->removeAllAnimations();
    m_backgroundLayer->removeAllAnimations();
    m_supLayer->removeAnimationForKey(QStringLiteral("shadow"));

    auto scale = AK::BasicAnimation::animationWithKeyPath(QStringLiteral("transform.scale"));
    scale->setFromValue(0.0);
    scale->setToValue(1.0);
    scale->setDuration(duration);
    scale->setTimingFunction(AK::TimingFunction::EaseIn);
    // Only the scale reports its end. The move has the same duration, so one report stands for the
    // whole growth.
    scale->setDelegate(this);
    auto move = AK::BasicAnimation::animationWithKeyPath(QStringLiteral("position"));
    move->setFromValue(q);
    move->setToValue(m_supLayer->bounds().center());
    move->setDuration(duration);
    move->setTimingFunction(AK::TimingFunction::EaseIn);

    m_effectIsRunning = true;
    m_rippleLayer->setOpacity(1);
    m_backgroundLayer->setOpacity(1);
    m_rippleLayer->addAnimation(*move, QStringLiteral("position"));
    m_rippleLayer->addAnimation(*scale, QStringLiteral("scale"));
}

// Moves the host's shadow between its resting and raised values. At elevation 2 the radius goes
// from 0.5 to 2 and the vertical offset from 1 to 2 when rising, and back when falling.
void RippleLayer::addShadowGroup(bool rising)
{
    const double e = m_restingElevation;
    auto radius = AK::BasicAnimation::animationWithKeyPath(QStringLiteral("shadowRadius"));
    radius->setFromValue(rising ? restingShadowRadius(e) : raisedShadowRadius(e));
    radius->setToValue(rising ? raisedShadowRadius(e) : restingShadowRadius(e));
    auto offset = AK::BasicAnimation::animationWithKeyPath(QStringLiteral("shadowOffset"));
    offset->setFromValue(rising ? restingShadowOffset(e) : raisedShadowOffset(e));
    offset->setToValue(rising ? raisedShadowOffset(e) : restingShadowOffset(e));
    for (const auto& part : { radius, offset }) {
        part->setDuration(0.3);
        part->setTimingFunction(AK::TimingFunction::EaseIn);
        part->setFillMode(AK::FillMode::Forwards);
    }
    auto group = AK::AnimationGroup::animation();
    group->setAnimations({ radius, offset });
    group->setDuration(0.3);
    group->setTimingFunction(AK::TimingFunction::EaseIn);
    // Together with the forward fill this holds the raised shadow for as long as the press lasts.
    // The host's own shadow properties keep their resting values meanwhile.
    group->setRemovedOnCompletion(false);
    group->setFillMode(AK::FillMode::Forwards);
    m_supLayer->addAnimation(*group, QStringLiteral("shadow"));
}

void RippleLayer::startShadowEffect() { addShadowGroup(true); }

void RippleLayer::stopEffects()
{
    m_userIsHolding = false;
    // Nothing is growing when the ripple is switched off or has already finished under a long
    // press, so no later callback would do the clearing.
    if (!m_effectIsRunning) {
        clearEffects();
        return;
    }
    // Let the growing circle finish four times as fast; its end clears.
    const double now = AK::Animator::shared().now();
    // The layer's local time is read before its begin time and speed change, so the circle goes on
    // from its present size without a jump. With 0.2 seconds of growth left, the rest takes 0.05.
    m_rippleLayer->setTimeOffset(m_rippleLayer->convertTime(now, nullptr));
    m_rippleLayer->setBeginTime(now);
    m_rippleLayer->setSpeed(4);
}

void RippleLayer::clearEffects()
{
    m_rippleLayer->setTimeOffset(0);
    m_rippleLayer->setSpeed(1);
    if (m_enableRipple) {
        m_rippleLayer->removeAllAnimations();
        m_backgroundLayer->removeAllAnimations();
        removeAllAnimations();
        auto fade = AK::BasicAnimation::animationWithKeyPath(QStringLiteral("opacity"));
        fade->setFromValue(1.0);
        fade->setToValue(0.0);
        fade->setDuration(0.3);
        fade->setTimingFunction(AK::TimingFunction::EaseOut);
        // The faded state is held after the end, so the ripple cannot flash up again before
        // animationDidStop sets the opacity itself to 0.
        fade->setRemovedOnCompletion(false);
        fade->setFillMode(AK::FillMode::Forwards);
        fade->setDelegate(this);
        fade->setValue(true, kFadeTag);
        addAnimation(*fade, QStringLiteral("opacityAnim"));
    }
    if (m_enableElevation)
        addShadowGroup(false);
}

void RippleLayer::stopEffectsImmediately()
{
    // Both flags are reset before the animations are removed, so the state already reads as idle
    // while they go. No fade runs on this path; the circles are hidden directly.
    m_userIsHolding = false;
    m_effectIsRunning = false;
    if (m_enableRipple) {
        m_rippleLayer->removeAllAnimations();
        m_backgroundLayer->removeAllAnimations();
        m_rippleLayer->setOpacity(0);
        m_backgroundLayer->setOpacity(0);
    }
    if (m_enableElevation) {
        m_supLayer->removeAnimationForKey(QStringLiteral("shadow"));
        m_supLayer->setShadowRadius(restingShadowRadius(m_restingElevation));
        m_supLayer->setShadowOffset(restingShadowOffset(m_restingElevation));
    }
}

void RippleLayer::animationDidStop(AK::Animation& animation, bool finished)
{
    if (animation.valueForKey(kFadeTag).toBool()) {
        // A fade that was cut short leaves the opacity alone, since a new press may already have
        // set it to 1.
        if (finished)
            setOpacity(0);
        return;
    }
    if (!finished)
        return;
    // The user let go while the circle was still growing, so the clearing that stopEffects put off
    // happens here.
    if (!m_userIsHolding) {
        m_effectIsRunning = false;
        clearEffects();
        return;
    }
    // Reset before the delegate is called, so that a stopEffects made from there, or by the later
    // release, clears at once. The duration passed on is the animation's own, not the time the
    // user has held.
    m_effectIsRunning = false;
    if (m_layerDelegate)
        m_layerDelegate->layerDidFinishEffect(this, animation.duration());
}

void RippleLayer::mouseBegan(QMouseEvent* event, QWidget* sender)
{
    QPointF p = event->position();
    // Layers of a view that is not flipped count y upwards.
    if (sender && !AK::View::isFlippedView(sender))
        p.setY(sender->height() - p.y());
    // With a height of 40 and a view that is not flipped, a press at y 10 arrives here as y 30.
    // Without a sender the position is used unchanged.
    startEffectsAtLocation(p);
}

} // namespace RovoRodozoz
