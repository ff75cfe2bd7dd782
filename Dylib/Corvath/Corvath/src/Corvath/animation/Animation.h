#pragma once
#include "Platform/AppKit/Animation.h"

#include <QEasingCurve>
#include <QPainterPath>
#include <QPointF>
#include <QTransform>

#include <memory>
#include <optional>

namespace Platform::AppKit {
class Layer;
class TimerAnimation;
class View;
}

// The animation factory: ready-made layer animations by what they do. "Kept" animations
// stay at their end (not removed, fill forwards); "forever" repeats the largest float.
// Begin times are on the layer's clock (BeginTimeBase::LayerClock): the moves along x and
// the plain scale take theirs raw, for use in a group (whose start they count from); the
// others take now on the Animator clock plus theirs, so on a layer they start that much
// later, and in a group not within its time.
class Animation {
public:
    using Basic = std::shared_ptr<Platform::AppKit::BasicAnimation>;
    using Group = std::shared_ptr<Platform::AppKit::AnimationGroup>;
    static constexpr float Forever = 3.4028235e38f;

    static Basic opacityWithDuration(double duration, double from, double to);
    static Basic opacityWithDuration(double duration);
    static Basic opacityStayFinalWithDuration(double duration, double from, double to);
    static Basic opacityStayFinalWithRepeat(double repeat, double duration);
    static Basic opacityStayFinalWithRepeat(double repeat, double duration, double beginTime);
    static Basic opacityStayFinalWithRepeatFromTo(double repeat, double from, double to, double duration);
    static Basic moveXStayFinalWithDuration(double duration, double to);
    static Basic moveXStayFinalWithDuration(double duration, double to, double repeat, double beginTime);
    static Basic moveXStayFinalWithDurationFromTo(
        double duration, double from, double to, double repeat, double beginTime);
    static Basic moveYStayFinalWithDuration(double duration, double from, double to, double beginTime);
    static Basic moveYStayFinalWithDurationRepeatBegin(
        double duration, double from, double to, double repeat, double beginTime);
    static Basic moveYStayFinalWithDuration(double duration, double from, double to);
    static Basic moveYStayFinalWithDurationBeginRepeat(
        double duration, double from, double to, double beginTime, double repeat);
    static Basic scaleWithFromValue(double from, double to, double duration, double repeat, double beginTime);
    static Basic scale3DWithFromValue(
        const QTransform& from, const QTransform& to, double duration, double repeat, double beginTime);
    static Basic scaleWithFromValue(
        double from, double to, double duration, double repeat, Platform::AppKit::AnimationDelegate* delegate);
    static Basic rotationWithRepeatCount(double repeat, double toRadians, double duration);
    // Four seconds a turn; keeps 3 pi / 2 under ToValueKey whatever the end given.
    static Basic rotationWithRepeatCount(double repeat, double toRadians);
    // A turn of the whole transform by the degrees about the axis (0, 0, direction).
    static Basic rotationWithDuration(double duration, double degrees, int direction, int repeatCount, double beginTime,
        Platform::AppKit::AnimationDelegate* delegate);
    static Basic rotationWithDuration(
        double duration, double degrees, int direction, int repeatCount, Platform::AppKit::AnimationDelegate* delegate);

    // Groups of animations on the group's clock, kept at their end; the second reverses.
    static Group groupAnimationChips(const QList<std::shared_ptr<Platform::AppKit::Animation>>& animations,
        double duration, double repeat, double beginTime);
    static Group groupAnimations(const QList<std::shared_ptr<Platform::AppKit::Animation>>& animations, double duration,
        double repeat, double beginTime);

    // Along one cubic curve from the layer's position to the end point, added to the path
    // given. Without a duration: 0.5 s, ease-out, once; with one: ease-in, reversing forever.
    // Both are kept at the end and keep the end point under EndPositionKey.
    static std::shared_ptr<Platform::AppKit::KeyframeAnimation> keyframeAniamtion(QPainterPath path, double cp1X,
        double cp1Y, double cp2X, double cp2Y, double endX, double endY, const Platform::AppKit::Layer* layer);
    static std::shared_ptr<Platform::AppKit::KeyframeAnimation> keyframeAniamtion(QPainterPath path, double duration,
        double cp1X, double cp1Y, double cp2X, double cp2Y, double endX, double endY,
        const Platform::AppKit::Layer* layer);
    static inline const QString EndPositionKey = QStringLiteral("KCKeyframeAnimationProperty_EndPosition");
    static inline const QString ToValueKey = QStringLiteral("KCBasicAnimationProperty_ToValue");

    // A timer-driven animation of the duration, ease-in-out, marks at 0.1, 0.2, 0.5 and 1,
    // not blocking; the values take no part. The caller owns it.
    static Platform::AppKit::TimerAnimation* moveWithDuration(double duration, double from, double to);

    // A reveal from the left over the first 0.4 of its way, ease-in-ease-out, kept at the end.
    static std::shared_ptr<Platform::AppKit::TransitionAnimation> pushAnimation(
        const QVariant& object, double duration);

    // Makes the view's "subviews" animation a transition of that type, side, duration
    // and speed (its only animation) and makes the view layer-backed, so that adding,
    // removing or replacing a subview is drawn as that transition.
    static void prepareAnimationViews(const QString& type, const QString& subType, double duration, double speed,
        Platform::AppKit::View* view, Platform::AppKit::AnimationDelegate* delegate);

    // Freezes the layer's clock where it stands, and sets it going again from there.
    static void pauseAnimation(Platform::AppKit::Layer* layer);
    static void resumeAnimation(Platform::AppKit::Layer* layer);

    static void endAnimation(Platform::AppKit::Layer* layer);
    static void destoryAnimation(Platform::AppKit::Layer* layer);
    // Adds a copy under its key path, from the value shown now when it has no start,
    // and leaves the layer's own value at the end value.
    static void applyAnimation(Platform::AppKit::Layer* layer, const Platform::AppKit::BasicAnimation& animation);

    // The easing curve of a type code (1 to 48 as the system numbers them); none for a
    // code without one.
    static std::optional<QEasingCurve> animationFunctionForType(unsigned type);
};
