/*
 * Builds ready-made layer animations and applies, pauses or removes them on a layer. Factories for
 * a single key path describe their differences in a Look and pass it to basic(), while groups,
 * curve moves and transitions are put together separately. Both basic() and group() set the start
 * through setBegin(), which decides whether a begin time is raw or counted from now. The factories
 * hand a new object to the caller, who then adds it to a layer, for instance through
 * applyAnimation(). Pause and resume share their state through the layer itself: the pause leaves
 * its time in the layer's time offset and the resume reads it back.
 */
#include "Corvath/animation/Animation.h"

#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/Layer.h"
#include "Platform/AppKit/TimerAnimation.h"
#include "Platform/AppKit/View.h"

#include <QHash>

#include <cmath>

namespace AK = Platform::AppKit;

namespace {

// Raw begin times are taken as given (they mean something in a group's time); FromNow ones
// count from now on the Animator clock, so on a layer they start after that delay.
enum class Begin { Raw, FromNow };

// How one animation plays, apart from its key path, values and duration. The factories fill it by
// position, so moving a field changes the meaning of the brace lists below. Fields left out at the
// end take the defaults here, which is how a list without a base gets a Raw begin.
struct Look {
    float repeat = 0;
    bool reverses = false;
    // Leaves the animation on the layer after its end. Holding the last frame also needs a forward
    // fill, so the factories that hold their end set both.
    bool kept = false;
    AK::FillMode fill = AK::FillMode::Removed;
    AK::TimingFunction timing = AK::TimingFunction::Linear;
    double begin = 0;
    Begin base = Begin::Raw;
};

// Every animation of the factory keeps its begin time on the layer's clock, as the system's do.
void setBegin(AK::Animation& a, double begin, Begin base)
{
    a.setBeginTimeBase(AK::BeginTimeBase::LayerClock);
    // Now is read when the animation is built, not when it is added, so time spent between the two
    // shortens the delay. With the Animator clock at 100, a begin of 2 becomes 102 for FromNow and
    // stays 2 for Raw.
    a.setBeginTime(base == Begin::FromNow ? AK::Animator::shared().now() + begin : begin);
}

// An invalid from value means that no start is set; applyAnimation() then fills in what the layer
// shows at that moment.
Animation::Basic basic(
    const QString& keyPath, const QVariant& from, const QVariant& to, double duration, const Look& look)
{
    auto a = AK::BasicAnimation::animationWithKeyPath(keyPath);
    a->setFromValue(from);
    a->setToValue(to);
    a->setDuration(duration);
    a->setRepeatCount(look.repeat);
    a->setAutoreverses(look.reverses);
    // The flag is the inverse of kept: removal on completion would take the fill away with the
    // animation, and the layer would go back to its own value.
    a->setRemovedOnCompletion(!look.kept);
    a->setFillMode(look.fill);
    a->setTimingFunction(look.timing);
    setBegin(*a, look.begin, look.base);
    return a;
}

constexpr auto Forwards = AK::FillMode::Forwards;
constexpr auto EaseIn = AK::TimingFunction::EaseIn;
constexpr auto EaseOut = AK::TimingFunction::EaseOut;
constexpr auto EaseInOut = AK::TimingFunction::EaseInEaseOut;
constexpr auto Linear = AK::TimingFunction::Linear;
constexpr auto FromNow = Begin::FromNow;
// applyAnimation() also uses the key path as the animation's key, so a move along x and one along
// y are held side by side under different keys.
const QString Opacity = QStringLiteral("opacity");
const QString MoveX = QStringLiteral("transform.translation.x");
const QString MoveY = QStringLiteral("transform.translation.y");
const QString Scale = QStringLiteral("transform.scale");

} // namespace

// Fades back and forth and is not kept, so once it is taken off the layer shows its own opacity
// again. With a duration of 0.5 one full cycle takes 1 s, as the way back lasts as long as the way
// out.
Animation::Basic Animation::opacityWithDuration(double duration, double from, double to)
{
    return basic(Opacity, from, to, duration, { Forever, true, false, AK::FillMode::Removed, Linear, 0 });
}

Animation::Basic Animation::opacityWithDuration(double duration)
{
    return basic(Opacity, 0.0f, 1.0f, duration, { Forever, true, true, Forwards, Linear, 0 });
}

Animation::Basic Animation::opacityStayFinalWithDuration(double duration, double from, double to)
{
    return basic(Opacity, from, to, duration, { Forever, true, true, Forwards, Linear, 0 });
}

Animation::Basic Animation::opacityStayFinalWithRepeat(double repeat, double duration)
{
    // The count is cast because a brace list does not allow the narrowing conversion from double
    // to float.
    return basic(Opacity, 1.0f, 0.0f, duration, { float(repeat), true, true, Forwards, EaseIn, 0 });
}

// Each round runs one way from 1 to 0, so the end that is held is 0, while the overload without a
// begin time comes back to 1.
Animation::Basic Animation::opacityStayFinalWithRepeat(double repeat, double duration, double beginTime)
{
    return basic(
        Opacity, 1.0f, 0.0f, duration, { float(repeat), false, true, Forwards, EaseInOut, beginTime, FromNow });
}

Animation::Basic Animation::opacityStayFinalWithRepeatFromTo(double repeat, double from, double to, double duration)
{
    return basic(Opacity, from, to, duration, { float(repeat), false, true, Forwards, EaseInOut, 0 });
}

// With no from value the move sets out from where the layer is. A repeat of 0 still plays it once,
// there and back.
Animation::Basic Animation::moveXStayFinalWithDuration(double duration, double to)
{
    return basic(MoveX, QVariant(), to, duration, { 0, true, true, Forwards, EaseInOut, 0 });
}

// Runs one way and holds its end, unlike the shorter overload, which comes back.
Animation::Basic Animation::moveXStayFinalWithDuration(double duration, double to, double repeat, double beginTime)
{
    return basic(MoveX, QVariant(), to, duration, { float(repeat), false, true, Forwards, EaseInOut, beginTime });
}

Animation::Basic Animation::moveXStayFinalWithDurationFromTo(
    double duration, double from, double to, double repeat, double beginTime)
{
    return basic(MoveX, from, to, duration, { float(repeat), false, true, Forwards, EaseInOut, beginTime });
}

// The backward fill shows the from value while the delay runs, so the layer does not sit at its
// own place before the move begins. It is not kept: at the end the layer shows its own value
// again.
Animation::Basic Animation::moveYStayFinalWithDuration(double duration, double from, double to, double beginTime)
{
    return basic(MoveY, from, to, duration, { 0, false, false, AK::FillMode::Backwards, Linear, beginTime, FromNow });
}

// Takes repeat before beginTime, while moveYStayFinalWithDurationBeginRepeat() takes them the
// other way round. Both are doubles, so the compiler does not notice a swap: 3 and 0.5 here mean
// three rounds after half a second, there half a round after 3 s.
Animation::Basic Animation::moveYStayFinalWithDurationRepeatBegin(
    double duration, double from, double to, double repeat, double beginTime)
{
    return basic(MoveY, from, to, duration, { float(repeat), false, true, Forwards, EaseInOut, beginTime, FromNow });
}

Animation::Basic Animation::moveYStayFinalWithDuration(double duration, double from, double to)
{
    return basic(MoveY, from, to, duration, { 0, false, true, AK::FillMode::Backwards, EaseInOut, 0 });
}

// Besides the argument order, the easing differs from moveYStayFinalWithDurationRepeatBegin():
// this one eases in only.
Animation::Basic Animation::moveYStayFinalWithDurationBeginRepeat(
    double duration, double from, double to, double beginTime, double repeat)
{
    return basic(MoveY, from, to, duration, { float(repeat), false, true, Forwards, EaseIn, beginTime, FromNow });
}

Animation::Basic Animation::scaleWithFromValue(double from, double to, double duration, double repeat, double beginTime)
{
    return basic(Scale, from, to, duration, { float(repeat), false, true, Forwards, Linear, beginTime });
}

// Animates the whole transform as one value, and counts its begin from now where the plain scale
// takes it raw.
Animation::Basic Animation::scale3DWithFromValue(
    const QTransform& from, const QTransform& to, double duration, double repeat, double beginTime)
{
    return basic(QStringLiteral("transform"), QVariant::fromValue(from), QVariant::fromValue(to), duration,
        { float(repeat), false, true, Forwards, Linear, beginTime, FromNow });
}

// The last argument picks the overload: a pointer gives this one, which reverses, and a number
// gives the one with a begin time. A literal 0 fits both and does not compile, so pass nullptr for
// no delegate.
Animation::Basic Animation::scaleWithFromValue(
    double from, double to, double duration, double repeat, AK::AnimationDelegate* delegate)
{
    auto a = basic(Scale, from, to, duration, { float(repeat), true, true, Forwards, EaseOut, 0 });
    a->setDelegate(delegate);
    return a;
}

// Linear timing keeps the speed even, so repeated rounds do not slow down where they join.
Animation::Basic Animation::rotationWithRepeatCount(double repeat, double toRadians, double duration)
{
    return basic(QStringLiteral("transform.rotation.z"), QVariant(), toRadians, duration,
        { float(repeat), false, true, Forwards, Linear, 0 });
}

Animation::Basic Animation::rotationWithRepeatCount(double repeat, double toRadians)
{
    auto a = rotationWithRepeatCount(repeat, toRadians, 4.0);
    a->setValue(3 * M_PI / 2, ToValueKey);
    return a;
}

// A turn about the axis (0, 0, d): the axis is a direction, so only d's sign
// counts (y-up, counter-clockwise), and d = 0 gives no axis and no turn.
static QVariant turn(double degrees, int direction)
{
    // 90 degrees with direction -3 gives a turn by -90, and direction 0 gives the identity
    // transform.
    const int sign = direction > 0 ? 1 : direction < 0 ? -1 : 0;
    return QVariant::fromValue(QTransform().rotate(degrees * sign));
}

Animation::Basic Animation::rotationWithDuration(
    double duration, double degrees, int direction, int repeatCount, double beginTime, AK::AnimationDelegate* delegate)
{
    auto a = basic(QStringLiteral("transform"), QVariant(), turn(degrees, direction), duration,
        { float(repeatCount), true, true, Forwards, Linear, beginTime, FromNow });
    a->setCumulative(true);
    a->setDelegate(delegate);
    return a;
}

// Leaving out the begin time changes more than the start: this one runs one way and is not
// cumulative, while the longer overload reverses and adds up its rounds.
Animation::Basic Animation::rotationWithDuration(
    double duration, double degrees, int direction, int repeatCount, AK::AnimationDelegate* delegate)
{
    auto a = basic(QStringLiteral("transform"), QVariant(), turn(degrees, direction), duration,
        { float(repeatCount), false, true, Forwards, Linear, 0 });
    a->setDelegate(delegate);
    return a;
}

// The duration is the group's own and cuts off children that run past it: a 3 s child in a 2 s
// group stops at 2 s. The repeat plays the whole set again.
static Animation::Group group(const QList<std::shared_ptr<AK::Animation>>& animations, double duration, double repeat,
    double beginTime, bool reverses)
{
    auto g = AK::AnimationGroup::animation();
    g->setAnimations(animations);
    g->setDuration(duration);
    g->setRepeatCount(float(repeat));
    g->setRemovedOnCompletion(false);
    g->setFillMode(Forwards);
    setBegin(*g, beginTime, FromNow);
    g->setAutoreverses(reverses);
    return g;
}

Animation::Group Animation::groupAnimationChips(
    const QList<std::shared_ptr<AK::Animation>>& animations, double duration, double repeat, double beginTime)
{
    return group(animations, duration, repeat, beginTime, false);
}

Animation::Group Animation::groupAnimations(
    const QList<std::shared_ptr<AK::Animation>>& animations, double duration, double repeat, double beginTime)
{
    return group(animations, duration, repeat, beginTime, true);
}

namespace {

// Extends the path in place, which is why both callers take theirs by value: the path of the code
// outside stays as it was. What the path already held remains in front of the new curve.
std::shared_ptr<AK::KeyframeAnimation> keyframeMove(QPainterPath& path, double cp1X, double cp1Y, double cp2X,
    double cp2Y, double endX, double endY, const AK::Layer* layer)
{
    auto a = AK::KeyframeAnimation::animationWithKeyPath(QStringLiteral("position"));
    // moveTo opens a new subpath, so the curve starts at the layer's position and not where the
    // given path ended. Without a layer it starts at (0, 0).
    path.moveTo(layer ? layer->position() : QPointF());
    path.cubicTo(QPointF(cp1X, cp1Y), QPointF(cp2X, cp2Y), QPointF(endX, endY));
    a->setPath(path);
    a->setFillMode(Forwards);
    a->setRemovedOnCompletion(false);
    // The end point travels with the animation, so code that handles it later can read it without
    // taking the path apart. The layer's own position is not changed here.
    a->setValue(QPointF(endX, endY), Animation::EndPositionKey);
    return a;
}

} // namespace

std::shared_ptr<AK::KeyframeAnimation> Animation::keyframeAniamtion(QPainterPath path, double cp1X, double cp1Y,
    double cp2X, double cp2Y, double endX, double endY, const AK::Layer* layer)
{
    auto a = keyframeMove(path, cp1X, cp1Y, cp2X, cp2Y, endX, endY, layer);
    a->setDuration(0.5);
    a->setRepeatCount(0);
    a->setTimingFunction(AK::TimingFunction::EaseOut);
    return a;
}

std::shared_ptr<AK::KeyframeAnimation> Animation::keyframeAniamtion(QPainterPath path, double duration, double cp1X,
    double cp1Y, double cp2X, double cp2Y, double endX, double endY, const AK::Layer* layer)
{
    auto a = keyframeMove(path, cp1X, cp1Y, cp2X, cp2Y, endX, endY, layer);
    a->setDuration(duration);
    a->setAutoreverses(true);
    a->setRepeatCount(Forever);
    a->setTimingFunction(EaseIn);
    return a;
}

// The animation comes back unstarted, so the caller must start it as well as delete it.
AK::TimerAnimation* Animation::moveWithDuration(double duration, double, double)
{
    auto* a = new AK::TimerAnimation(duration, AK::TimerAnimation::Curve::EaseInOut);
    a->setProgressMarks({ 0.1f, 0.2f, 0.5f, 1.0f });
    a->setAnimationBlockingMode(AK::TimerAnimation::BlockingMode::Nonblocking);
    return a;
}

std::shared_ptr<AK::TransitionAnimation> Animation::pushAnimation(const QVariant&, double duration)
{
    auto a = AK::TransitionAnimation::animation();
    a->setType(QStringLiteral("reveal"));
    a->setSubtype(QStringLiteral("fromLeft"));
    a->setTimingFunction(EaseInOut);
    a->setStartProgress(0.0f);
    // Progress stops at 0.4 and the forward fill holds that frame, so the layer stays partly
    // revealed at the end.
    a->setEndProgress(0.4f);
    a->setRemovedOnCompletion(false);
    a->setFillMode(Forwards);
    a->setDuration(duration);
    return a;
}

void Animation::prepareAnimationViews(const QString& type, const QString& subType, double duration, double speed,
    AK::View* view, AK::AnimationDelegate* delegate)
{
    if (!view)
        return;
    auto t = AK::TransitionAnimation::animation();
    t->setType(type);
    t->setSubtype(subType);
    t->setSpeed(float(speed));
    t->setDuration(duration);
    t->setDelegate(delegate);
    view->setAnimations({ { QStringLiteral("subviews"), t } });
    view->setWantsLayer(true);
}

void Animation::pauseAnimation(AK::Layer* layer)
{
    if (!layer)
        return;
    // The layer's time must be read before the speed becomes 0, because the conversion depends on
    // the speed. At speed 0 the layer's time is its offset alone, so storing the time there keeps
    // the picture where it was.
    const double paused = layer->convertTime(AK::Animator::shared().now(), nullptr);
    layer->setSpeed(0);
    layer->setTimeOffset(paused);
}

void Animation::resumeAnimation(AK::Layer* layer)
{
    if (!layer)
        return;
    // Relies on the offset left by pauseAnimation(), so the layer must have been paused that way,
    // and reads it before it is cleared below.
    const double paused = layer->timeOffset();
    layer->setSpeed(1);
    layer->setTimeOffset(0);
    // The old begin time is cleared first, or it would enter the converted time. Paused at 12 and
    // resumed at 20, the layer gets the begin time 20 - 12 = 8, so its clock reads 20 - 8 = 12 and
    // goes on from there.
    layer->setBeginTime(0);
    layer->setBeginTime(layer->convertTime(AK::Animator::shared().now(), nullptr) - paused);
}

// Held end frames go with their animations, so the layer then shows its own values.
void Animation::endAnimation(AK::Layer* layer)
{
    if (layer)
        layer->removeAllAnimations();
}

void Animation::destoryAnimation(AK::Layer* layer)
{
    if (layer)
        layer->removeFromSuperlayer();
}

void Animation::applyAnimation(AK::Layer* layer, const AK::BasicAnimation& animation)
{
    if (!layer)
        return;
    // The copy keeps a start filled in here out of the caller's animation, which can then be
    // applied again from another place. The cast relies on clone() giving back the same type.
    auto copy = std::static_pointer_cast<AK::BasicAnimation>(animation.clone());
    // The shown value is read before the layer's own value changes below; read afterwards it could
    // already be the end value, leaving nothing to animate.
    if (!copy->fromValue().isValid())
        copy->setFromValue(layer->presentationValue(copy->keyPath()));
    layer->addAnimation(*copy, copy->keyPath());
    // The model takes the end value, so the layer stays there once the animation goes.
    layer->setValueForKeyPath(copy->keyPath(), copy->toValue());
}

std::optional<QEasingCurve> Animation::animationFunctionForType(unsigned type)
{
    using E = QEasingCurve;
    // The codes run from 1 to 9, 16 to 25, 32 to 41, and 48, so the range has gaps: 20 gives
    // OutSine, while 0 and 10 are not in the table.
    static const QHash<unsigned, E::Type> curves { { 1, E::InQuad }, { 2, E::OutQuad }, { 3, E::InOutQuad },
        { 4, E::InCubic }, { 5, E::OutCubic }, { 6, E::InOutCubic }, { 7, E::InQuart }, { 8, E::OutQuart },
        { 9, E::InOutQuart }, { 16, E::InQuint }, { 17, E::OutQuint }, { 18, E::InOutQuint }, { 19, E::InSine },
        { 20, E::OutSine }, { 21, E::InOutSine }, { 22, E::InExpo }, { 23, E::OutExpo }, { 24, E::InOutExpo },
        { 25, E::InCirc }, { 32, E::OutCirc }, { 33, E::InOutCirc }, { 34, E::InElastic }, { 35, E::OutElastic },
        { 36, E::InOutElastic }, { 37, E::InBack }, { 38, E::OutBack }, { 39, E::InOutBack }, { 40, E::InBounce },
        { 41, E::OutBounce }, { 48, E::InOutBounce } };
    // Looked up with find() because value() would turn an unknown code into a default curve type
    // instead of reporting that there is none.
    const auto it = curves.find(type);
    if (it == curves.end())
        return std::nullopt;
    return QEasingCurve(it.value());
}
