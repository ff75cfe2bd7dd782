/*
 * Keeps the visual state of one node in a layer tree and the animations that run over it. Setters
 * store the model value and ask the view at the root of the tree to repaint; animations leave the
 * model value alone and show only through the presentation methods, which sample them on the
 * layer's own clock. Adding an animation puts the layer under the shared Animator's watch, and
 * advanceAnimations() finds those that have ended. Links up the tree are raw pointers, so code
 * that breaks a link must clear them as well.
 */
#include "Platform/AppKit/Layer.h"

#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/TransitionOverlay.h"
#include "Platform/AppKit/View.h"

#include <QWidget>

#include <cmath>

namespace Platform::AppKit {

// Tells whether the field changed, so that setters can skip the repaint for an equal value. Plain
// doubles compare exactly, but Qt's points, sizes and rectangles compare with a small tolerance,
// so a tiny move may count as none.
template <class T> static bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

static QTransform withRotation(const QTransform& t, double angle)
{
    // The x scale is the length of the first row and the y scale is the determinant divided by it,
    // which keeps the sign of a mirrored layer. Scales 2 and 3 turned by 90 degrees give the rows
    // (0, 2) and (-3, 0): sx = 2, determinant 6, sy = 3. Shear is lost, and an x scale of 0 makes
    // both scales 0.
    const double sx = std::hypot(t.m11(), t.m12());
    const double sy = sx > 0 ? (t.m11() * t.m22() - t.m12() * t.m21()) / sx : 0;
    QTransform r;
    // Qt applies the last call to a point first, so a point is scaled, then turned, then moved;
    // another order would turn or scale the translation too.
    r.translate(t.dx(), t.dy());
    r.rotateRadians(angle);
    r.scale(sx, sy);
    return r;
}

// The transform with one of its parts set as the layer composes them: rotation keeps
// scale and position, scale keeps the rest, translation moves only.
static QTransform withSubValue(const QTransform& t, const QString& keyPath, double v)
{
    if (keyPath == u"transform.translation.x")
        return QTransform(t.m11(), t.m12(), t.m21(), t.m22(), v, t.dy());
    if (keyPath == u"transform.translation.y")
        return QTransform(t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), v);
    if (keyPath == u"transform.scale")
        return QTransform(v, t.m12(), t.m21(), v, t.dx(), t.dy());
    if (keyPath == u"transform.scale.x")
        return QTransform(v, t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
    if (keyPath == u"transform.rotation" || keyPath == u"transform.rotation.z")
        return withRotation(t, v);
    return t;
}

// The parts of the transform a key path names, in the order the layer composes them: turn,
// scale about the anchor, then move.
static const QStringList& transformParts()
{
    static const QStringList parts { QStringLiteral("transform.rotation"), QStringLiteral("transform.rotation.z"),
        QStringLiteral("transform.scale"), QStringLiteral("transform.scale.x"),
        QStringLiteral("transform.translation.x"), QStringLiteral("transform.translation.y") };
    return parts;
}

Layer::~Layer()
{
    // Sublayers and the mask are shared and may outlive this layer, so their pointers back to it
    // must not be left dangling.
    for (const auto& sub : std::as_const(m_sublayers))
        sub->m_superlayer = nullptr;
    if (m_mask)
        m_mask->m_maskedLayer = nullptr;
}

void Layer::setBounds(const QRectF& bounds)
{
    if (assign(m_bounds, bounds)) {
        setNeedsDisplay();
        changed(QStringLiteral("bounds"));
    }
}

int Layer::addChangeObserver(ChangeObserver observer)
{
    const int token = m_nextObserver++;
    m_changeObservers.insert(token, std::move(observer));
    return token;
}

void Layer::removeChangeObserver(int token) { m_changeObservers.remove(token); }

void Layer::changed(const QString& keyPath)
{
    // A copy: an observer may remove itself or another while told.
    const auto observers = m_changeObservers;
    for (auto it = observers.cbegin(); it != observers.cend(); ++it) {
        // An observer removed earlier in this round is not called any more, though the copy still
        // holds it. One added during the round waits for the next change.
        if (m_changeObservers.contains(it.key()))
            it.value()(keyPath);
    }
}

void Layer::setPosition(const QPointF& position)
{
    if (assign(m_position, position))
        setNeedsDisplay();
}

void Layer::setAnchorPoint(const QPointF& anchor)
{
    if (assign(m_anchorPoint, anchor))
        setNeedsDisplay();
}

QRectF Layer::frame() const
{
    // Bounds of 100 x 40 with the anchor at (0.5, 0.5) and the position (60, 30) give a frame
    // starting at (60 - 50, 30 - 20) = (10, 10). The transform is left out of it.
    const QSizeF size = m_bounds.size();
    return QRectF(m_position - QPointF(m_anchorPoint.x() * size.width(), m_anchorPoint.y() * size.height()), size);
}

void Layer::setFrame(const QRectF& frame)
{
    const QSizeF size = frame.size();
    // Keeps the origin of the bounds and changes only their size. Observers of "bounds" are told
    // in this call, before the position below is set, so they still see the old position.
    setBounds(QRectF(m_bounds.topLeft(), size));
    setPosition(frame.topLeft() + QPointF(m_anchorPoint.x() * size.width(), m_anchorPoint.y() * size.height()));
}

void Layer::setTransform(const QTransform& transform)
{
    if (assign(m_transform, transform))
        setNeedsDisplay();
}

void Layer::setBackgroundColor(const QColor& color)
{
    if (assign(m_backgroundColor, color))
        setNeedsDisplay();
}

void Layer::setCornerRadius(double radius)
{
    if (assign(m_cornerRadius, radius)) {
        setNeedsDisplay();
        changed(QStringLiteral("cornerRadius"));
    }
}

void Layer::setBorderWidth(double width)
{
    if (assign(m_borderWidth, width))
        setNeedsDisplay();
}

void Layer::setBorderColor(const QColor& color)
{
    if (assign(m_borderColor, color))
        setNeedsDisplay();
}

void Layer::setOpacity(double opacity)
{
    if (assign(m_opacity, opacity))
        setNeedsDisplay();
}

void Layer::setHidden(bool hidden)
{
    if (assign(m_hidden, hidden))
        setNeedsDisplay();
}

void Layer::setContents(const QImage& image)
{
    // Stored without a comparison, so the same image set again also repaints.
    m_contents = image;
    setNeedsDisplay();
}

void Layer::setShadowColor(const QColor& color)
{
    if (assign(m_shadowColor, color))
        setNeedsDisplay();
}

void Layer::setShadowOpacity(double opacity)
{
    if (assign(m_shadowOpacity, opacity))
        setNeedsDisplay();
}

void Layer::setShadowOffset(const QSizeF& offset)
{
    if (assign(m_shadowOffset, offset))
        setNeedsDisplay();
}

void Layer::setShadowRadius(double radius)
{
    if (assign(m_shadowRadius, radius))
        setNeedsDisplay();
}

void Layer::setMask(const LayerPtr& mask)
{
    if (m_mask == mask)
        return;
    if (m_mask)
        m_mask->m_maskedLayer = nullptr;
    m_mask = mask;
    // The mask finds its host view through this pointer, so a change inside the mask repaints the
    // view of the layer it masks.
    if (m_mask)
        m_mask->m_maskedLayer = this;
    setNeedsDisplay();
}

void Layer::addSublayer(const LayerPtr& layer)
{
    if (!layer || layer.get() == this)
        return;
    // Adding a sublayer again moves it to the end of the list. One that belongs to another layer
    // leaves that layer first, so it never stands in two lists.
    if (layer->m_superlayer == this)
        m_sublayers.removeOne(layer);
    else if (layer->m_superlayer)
        layer->removeFromSuperlayer();
    m_sublayers.append(layer);
    layer->m_superlayer = this;
    setNeedsDisplay();
}

void Layer::removeFromSuperlayer()
{
    Layer* super = m_superlayer;
    if (!super)
        return;
    // The superlayer's list may hold the last reference to this layer; without this one the layer
    // could be destroyed in the middle of its own removal.
    const auto keep = weak_from_this().lock();
    m_superlayer = nullptr;
    super->m_sublayers.removeIf([this](const LayerPtr& l) { return l.get() == this; });
    // Asked of the old superlayer, because this layer no longer has a way up to the host view.
    super->setNeedsDisplay();
}

void Layer::setAction(const QString& key, const std::shared_ptr<Animation>& animation)
{
    if (animation)
        m_actions.insert(key, animation);
    else
        m_actions.remove(key);
}

void Layer::removeAllActions() { m_actions.clear(); }

// Starts the animation stored for a key, towards the new value. Call it before the model value is
// set: with nothing running, the start value is read from the model, and after the change both
// ends would be equal.
void Layer::runAction(const QString& key, const QVariant& to)
{
    const auto action = m_actions.value(key);
    if (!action)
        return;
    // A clone, so the stored action can run again with other values.
    auto copy = action->clone();
    copy->setKeyPath(key);
    if (auto* basic = dynamic_cast<BasicAnimation*>(copy.get())) {
        // The value shown now, so a change in the middle of a running animation goes on from there
        // without a jump. It has to be read before addAnimation() removes the old animation under
        // this key.
        basic->setFromValue(presentationValue(key));
        basic->setToValue(to);
    }
    addAnimation(*copy, key);
}

namespace {

// Goes from the root's clock down to this layer's, each layer taking its superlayer's time. With
// begin time 2, speed 0.5 and offset 1, media time 10 becomes (10 - 2) * 0.5 + 1 = 5.
double mediaToLocal(const Layer* layer, double mediaTime)
{
    const double parent = layer->superlayer() ? mediaToLocal(layer->superlayer(), mediaTime) : mediaTime;
    return (parent - layer->beginTime()) * layer->speed() + layer->timeOffset();
}

// The way back, from this layer up to the root: with the same numbers, local time 5 becomes (5 -
// 1) / 0.5 + 2 = 10.
double localToMedia(const Layer* layer, double localTime)
{
    // Only a running clock maps back; a frozen one is taken as standing at its offset.
    const double parent
        = layer->speed() != 0 ? (localTime - layer->timeOffset()) / layer->speed() + layer->beginTime() : localTime;
    return layer->superlayer() ? localToMedia(layer->superlayer(), parent) : parent;
}

} // namespace

// Converts by way of media time, so the two layers need not share a tree. A null layer means that
// the time is already media time.
double Layer::convertTime(double time, const Layer* from) const
{
    const double media = from ? localToMedia(from, time) : time;
    return mediaToLocal(this, media);
}

bool Layer::isTimeFrozen() const
{
    // One superlayer with speed 0 stops the clocks of everything below it, whatever their own
    // speeds.
    for (const Layer* l = this; l; l = l->superlayer())
        if (l->m_speed == 0)
            return true;
    return false;
}

void Layer::setSpeed(double speed)
{
    // The clock is not adjusted for the new speed, so local time may jump. At media time 10 with
    // begin time 0, speed 0 leaves just the offset: to stop at 10 the offset must be set to 10
    // too.
    m_speed = speed;
    clockChanged();
}

void Layer::setTimeOffset(double offset)
{
    m_timeOffset = offset;
    clockChanged();
}

void Layer::setBeginTime(double time)
{
    m_beginTime = time;
    clockChanged();
}

void Layer::clockChanged()
{
    // A clock that runs again needs the animator's ticks; with every animation ended or the clock
    // still frozen, one repaint is enough.
    if (hasRunningAnimations() && !isTimeFrozen())
        Animator::shared().watch(weak_from_this());
    setNeedsDisplay();
}

void Layer::addAnimation(const Animation& animation, const QString& key)
{
    // The look before the change is taken before anything of the new transition counts.
    if (animation.kind() == Animation::Kind::Transition && !m_superlayer && !m_maskedLayer)
        TransitionOverlay::begin(qobject_cast<View*>(m_host.data()));
    // One animation per key: the earlier one is removed and reported as stopped before its end.
    // Animations with a null key are not replaced and run side by side.
    if (!key.isNull())
        removeAnimationForKey(key);
    // The layer keeps its own copy, so the caller may change or reuse the animation afterwards.
    auto copy = animation.clone();
    const double now = convertTime(Animator::shared().now(), nullptr);
    // A begin time is a delay from now unless it is given on the layer's clock. At local time 10,
    // a begin time of 0.5 starts at 10.5, while 12 on the layer's clock starts at 12. A begin time
    // of 0 means now in both cases.
    const bool onClock = copy->beginTimeBase() == BeginTimeBase::LayerClock && copy->beginTime() != 0;
    m_animations.append({ key, copy, onClock ? copy->beginTime() : now + copy->beginTime(), false });
    Animator::shared().watch(weak_from_this());
    setNeedsDisplay();
}

std::shared_ptr<Animation> Layer::animationForKey(const QString& key) const
{
    if (key.isNull())
        return nullptr;
    for (const auto& r : m_animations)
        if (r.key == key)
            return r.animation;
    return nullptr;
}

QStringList Layer::animationKeys() const
{
    QStringList keys;
    for (const auto& r : m_animations)
        if (!r.key.isNull())
            keys << r.key;
    return keys;
}

void Layer::reportRemoved(const Running& running)
{
    // An animation that has reached its end but stays on the layer was already handed out as
    // finished, so its removal must not report a second stop.
    if (!running.reported)
        Animator::shared().reportStop(running.animation, false);
}

void Layer::removeAnimationForKey(const QString& key)
{
    if (key.isNull())
        return;
    for (qsizetype i = 0; i < m_animations.size(); ++i) {
        if (m_animations.at(i).key == key) {
            // Taken out of the list before it is reported, and the loop ends here, so a list
            // changed by the report does no harm to the index.
            const Running r = m_animations.takeAt(i);
            reportRemoved(r);
            setNeedsDisplay();
            return;
        }
    }
}

void Layer::removeAllAnimations()
{
    // The list is emptied before the reports, so an animation added while they go out is kept.
    const auto all = std::exchange(m_animations, {});
    for (const auto& r : all)
        reportRemoved(r);
    if (!all.isEmpty())
        setNeedsDisplay();
}

bool Layer::hasRunningAnimations() const
{
    // Ended animations that stay on the layer still count for the look, but not as running.
    for (const auto& r : m_animations)
        if (!r.reported)
            return true;
    return false;
}

// Marks the animations whose time is up and returns them, so the caller can report them; those to
// be removed on completion leave the list here. An animation started at 10 with an active duration
// of 0.25 ends at the first tick where the layer's time is 10.25 or more.
QList<std::shared_ptr<Animation>> Layer::advanceAnimations(double mediaTime)
{
    const double now = convertTime(mediaTime, nullptr);
    QList<std::shared_ptr<Animation>> finished;
    bool running = false;
    for (qsizetype i = 0; i < m_animations.size();) {
        Running& r = m_animations[i];
        if (!r.reported && now - r.start >= r.animation->activeDuration()) {
            r.reported = true;
            finished.append(r.animation);
            if (r.animation->isRemovedOnCompletion()) {
                m_animations.removeAt(i);
                // The index stays, because the next animation has moved into this place; the
                // reference above is no longer valid after the removal.
                continue;
            }
        }
        running = running || !r.reported;
        ++i;
    }
    // The tick that ends an animation repaints too, so its last frame gives way to the final look.
    if (running || !finished.isEmpty())
        setNeedsDisplay();
    return finished;
}

// Reads the model value, without animations. Parts of the transform are worked out from its
// matrix: the rotation is in radians, and the scale is the length of the x axis, so it is never
// negative. An unknown key path gives an invalid value.
QVariant Layer::valueForKeyPath(const QString& keyPath) const
{
    if (keyPath == u"opacity")
        return m_opacity;
    if (keyPath == u"position")
        return m_position;
    if (keyPath == u"bounds")
        return m_bounds;
    if (keyPath == u"anchorPoint")
        return m_anchorPoint;
    if (keyPath == u"transform")
        return QVariant::fromValue(m_transform);
    if (keyPath == u"transform.rotation" || keyPath == u"transform.rotation.z")
        return std::atan2(m_transform.m12(), m_transform.m11());
    if (keyPath == u"transform.translation.x")
        return m_transform.dx();
    if (keyPath == u"transform.translation.y")
        return m_transform.dy();
    if (keyPath == u"transform.scale.x" || keyPath == u"transform.scale")
        return std::hypot(m_transform.m11(), m_transform.m12());
    if (keyPath == u"shadowRadius")
        return m_shadowRadius;
    if (keyPath == u"shadowOffset")
        return m_shadowOffset;
    if (keyPath == u"cornerRadius")
        return m_cornerRadius;
    if (keyPath == u"borderWidth")
        return m_borderWidth;
    if (keyPath == u"backgroundColor")
        return m_backgroundColor;
    if (keyPath == u"borderColor")
        return m_borderColor;
    if (keyPath == u"shadowOpacity")
        return m_shadowOpacity;
    if (keyPath == u"shadowColor")
        return m_shadowColor;
    return QVariant();
}

// Goes through the setters, so the repaint and the observers work as for a direct call. True means
// that the key path is known, even when the value was equal or could not be converted and became a
// default such as 0.
bool Layer::setValueForKeyPath(const QString& keyPath, const QVariant& value)
{
    if (keyPath == u"opacity")
        setOpacity(value.toDouble());
    else if (keyPath == u"position")
        setPosition(value.toPointF());
    else if (keyPath == u"bounds")
        setBounds(value.toRectF());
    else if (keyPath == u"anchorPoint")
        setAnchorPoint(value.toPointF());
    else if (keyPath == u"transform")
        setTransform(value.value<QTransform>());
    else if (transformParts().contains(keyPath))
        setTransform(withSubValue(m_transform, keyPath, value.toDouble()));
    else if (keyPath == u"shadowRadius")
        setShadowRadius(value.toDouble());
    else if (keyPath == u"shadowOffset")
        setShadowOffset(value.toSizeF());
    else if (keyPath == u"cornerRadius")
        setCornerRadius(value.toDouble());
    else if (keyPath == u"borderWidth")
        setBorderWidth(value.toDouble());
    else if (keyPath == u"backgroundColor")
        setBackgroundColor(value.value<QColor>());
    else if (keyPath == u"borderColor")
        setBorderColor(value.value<QColor>());
    else if (keyPath == u"shadowOpacity")
        setShadowOpacity(value.toDouble());
    else if (keyPath == u"shadowColor")
        setShadowColor(value.value<QColor>());
    else
        return false;
    return true;
}

bool Layer::sampleAnimations(const QString& keyPath, QVariant& value) const
{
    if (m_animations.isEmpty())
        return false;
    const double now = convertTime(Animator::shared().now(), nullptr);
    bool found = false;
    for (const auto& r : m_animations) {
        QVariant v;
        if (r.animation->sample(now - r.start, keyPath, *this, v)) {
            // Later animations overwrite earlier ones, so the last one added that answers for the
            // key path wins. When none answers, the caller's value is left as it was.
            value = v;
            found = true;
        }
    }
    return found;
}

std::shared_ptr<TransitionAnimation> Layer::runningTransition(double* progress) const
{
    const double now = convertTime(Animator::shared().now(), nullptr);
    // From the newest back, so of several active transitions the last one added is found. A
    // transition is sampled with an empty key path and answers with its progress.
    for (auto it = m_animations.crbegin(); it != m_animations.crend(); ++it) {
        QVariant v;
        if (it->animation->kind() != Animation::Kind::Transition
            || !it->animation->sample(now - it->start, QString(), *this, v))
            continue;
        if (progress)
            *progress = v.toDouble();
        return std::static_pointer_cast<TransitionAnimation>(it->animation);
    }
    return nullptr;
}

QVariant Layer::presentationValue(const QString& keyPath) const
{
    QVariant value;
    if (sampleAnimations(keyPath, value))
        return value;
    return valueForKeyPath(keyPath);
}

QTransform Layer::presentationTransform() const
{
    QTransform t = presentationValue(QStringLiteral("transform")).value<QTransform>();
    // Animations of single parts are laid over the whole transform, so a turn and a move can run
    // together. Each part is set, not added: an animated "transform.rotation.z" replaces the angle
    // from "transform.rotation", which comes before it.
    for (const QString& part : transformParts()) {
        QVariant v;
        if (sampleAnimations(part, v))
            t = withSubValue(t, part, v.toDouble());
    }
    return t;
}

void Layer::setNeedsDisplay()
{
    // A layer that belongs to no view has nothing to repaint. Qt gathers several updates into one
    // paint, so a run of setters costs little.
    if (QWidget* view = hostView())
        view->update();
}

void Layer::setHostView(QWidget* view) { m_host = view; }

QWidget* Layer::hostView() const
{
    // Climbs through superlayers, and from a mask to the layer it masks, up to the root. Just the
    // root's host counts, so one set on a layer further down is not used while that layer has a
    // superlayer.
    const Layer* l = this;
    while (l->m_superlayer || l->m_maskedLayer)
        l = l->m_superlayer ? l->m_superlayer : l->m_maskedLayer;
    return l->m_host.data();
}

} // namespace Platform::AppKit
