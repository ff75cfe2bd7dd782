#pragma once
#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <memory>

// Animation descriptors in the shape of Core Animation: a layer copies one when it is
// added, and the shared tick (Animator) turns its timing into presentation values.
namespace Platform::AppKit {

class Animation;
class Layer;

// Told when an animation ends (finished) or is removed early (not finished). Calls to a
// delegate that no longer exists are dropped.
class AnimationDelegate {
public:
    AnimationDelegate() = default;
    AnimationDelegate(const AnimationDelegate&)
        : AnimationDelegate()
    {
    }
    AnimationDelegate& operator=(const AnimationDelegate&) { return *this; }
    virtual ~AnimationDelegate() = default;

    virtual void animationDidStop(Animation& animation, bool finished) = 0;

    std::weak_ptr<void> delegateToken() const { return m_token; }

private:
    std::shared_ptr<char> m_token = std::make_shared<char>();
};

// A pacing curve; Linear is what an animation without one uses.
enum class TimingFunction { Linear, EaseIn, EaseOut, EaseInEaseOut, Default };
enum class FillMode { Removed, Forwards, Backwards, Both };
// What a non-zero begin time of an animation added to a layer counts from: the moment it
// is added, or the layer's own clock as the system's animations have it (the Animator's
// time plus a delay starts after the delay; a small raw number lies long past). A begin
// time of 0 starts when added either way, and in a group both count from the group's start.
enum class BeginTimeBase { WhenAdded, LayerClock };

class Animation {
public:
    enum class Kind { Basic, Keyframe, Group, Transition };

    virtual ~Animation() = default;
    virtual Kind kind() const = 0;
    virtual std::shared_ptr<Animation> clone() const = 0;

    // Empty for a group.
    QString keyPath() const { return m_keyPath; }
    void setKeyPath(const QString& keyPath) { m_keyPath = keyPath; }
    // Seconds of one pass; 0 stands for the system's 0.25.
    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    // In a group: seconds after the group starts. On a layer: by the begin time base.
    double beginTime() const { return m_beginTime; }
    void setBeginTime(double seconds) { m_beginTime = seconds; }
    BeginTimeBase beginTimeBase() const { return m_beginTimeBase; }
    void setBeginTimeBase(BeginTimeBase base) { m_beginTimeBase = base; }
    double speed() const { return m_speed; }
    void setSpeed(double speed) { m_speed = speed; }
    TimingFunction timingFunction() const { return m_timing; }
    void setTimingFunction(TimingFunction timing) { m_timing = timing; }
    // 0 plays once; the largest float is endless.
    float repeatCount() const { return m_repeatCount; }
    void setRepeatCount(float count) { m_repeatCount = count; }
    bool autoreverses() const { return m_autoreverses; }
    void setAutoreverses(bool on) { m_autoreverses = on; }
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode) { m_fillMode = mode; }
    bool isRemovedOnCompletion() const { return m_removedOnCompletion; }
    void setRemovedOnCompletion(bool on) { m_removedOnCompletion = on; }

    AnimationDelegate* delegate() const;
    void setDelegate(AnimationDelegate* delegate);

    // Extra values under keys of the caller's own; nothing here reads them.
    QVariant valueForKey(const QString& key) const { return m_extras.value(key); }
    void setValue(const QVariant& value, const QString& key) { m_extras.insert(key, value); }

    // Seconds from the start to the end of every repetition, in the parent's time.
    double activeDuration() const;
    // The value for keyPath at `time` seconds after this animation began; false when it
    // has no say at that time (not started, or ended without a fill).
    bool sample(double time, const QString& keyPath, const Layer& layer, QVariant& value) const;

protected:
    Animation() = default;
    Animation(const Animation&) = default;
    double effectiveDuration() const { return m_duration > 0 ? m_duration : 0.25; }
    // `cycleTime` lies in [0, duration]; `iteration` counts finished repetitions.
    virtual bool valueAt(
        double cycleTime, int iteration, const QString& keyPath, const Layer& layer, QVariant& value) const = 0;
    double paced(double fraction) const { return pacedFraction(m_timing, fraction); }

public:
    // The fraction of the way a pacing curve has come at the time fraction (0..1).
    static double pacedFraction(TimingFunction timing, double fraction);

private:
    QString m_keyPath;
    double m_duration = 0;
    double m_beginTime = 0;
    BeginTimeBase m_beginTimeBase = BeginTimeBase::WhenAdded;
    double m_speed = 1.0;
    TimingFunction m_timing = TimingFunction::Linear;
    float m_repeatCount = 0;
    bool m_autoreverses = false;
    FillMode m_fillMode = FillMode::Removed;
    bool m_removedOnCompletion = true;
    AnimationDelegate* m_delegate = nullptr;
    QHash<QString, QVariant> m_extras;
    std::weak_ptr<void> m_delegateToken;
};

// From/to/by between two values of a key path; a missing end is the layer's own value.
class BasicAnimation : public Animation {
public:
    static std::shared_ptr<BasicAnimation> animationWithKeyPath(const QString& keyPath);

    Kind kind() const override { return Kind::Basic; }
    std::shared_ptr<Animation> clone() const override;

    QVariant fromValue() const { return m_from; }
    void setFromValue(const QVariant& value) { m_from = value; }
    QVariant toValue() const { return m_to; }
    void setToValue(const QVariant& value) { m_to = value; }
    QVariant byValue() const { return m_by; }
    void setByValue(const QVariant& value) { m_by = value; }
    // Each repetition starts where the previous one ended (numbers only).
    bool isCumulative() const { return m_cumulative; }
    void setCumulative(bool on) { m_cumulative = on; }

protected:
    bool valueAt(
        double cycleTime, int iteration, const QString& keyPath, const Layer& layer, QVariant& value) const override;

private:
    QVariant m_from, m_to, m_by;
    bool m_cumulative = false;
};

// Several values in turn; key times (0..1) default to even steps.
class KeyframeAnimation : public Animation {
public:
    static std::shared_ptr<KeyframeAnimation> animationWithKeyPath(const QString& keyPath);

    Kind kind() const override { return Kind::Keyframe; }
    std::shared_ptr<Animation> clone() const override;

    QVariantList values() const { return m_values; }
    void setValues(const QVariantList& values) { m_values = values; }
    // A path to move a point along (by length, paced by the timing); it takes the
    // place of the values.
    QPainterPath path() const { return m_path; }
    void setPath(const QPainterPath& path) { m_path = path; }
    QList<double> keyTimes() const { return m_keyTimes; }
    void setKeyTimes(const QList<double>& times) { m_keyTimes = times; }
    // One pacing curve per step between key frames, by its two control points (x1, y1)
    // and (x2, y2); a step without one is linear.
    struct CubicCurve {
        QPointF c1, c2;
    };
    QList<CubicCurve> timingFunctions() const { return m_curves; }
    void setTimingFunctions(const QList<CubicCurve>& curves) { m_curves = curves; }
    // Discrete: each value holds until the next one's time (n values share the time evenly
    // without key times), with no blending between them. CubicPaced: a smooth curve
    // through the values, each step taking time by the distance it covers (a path is
    // followed by its length anyway); key times and the per-step curves take no part.
    enum class CalculationMode { Linear, Discrete, CubicPaced };
    CalculationMode calculationMode() const { return m_calculationMode; }
    void setCalculationMode(CalculationMode mode) { m_calculationMode = mode; }

protected:
    bool valueAt(
        double cycleTime, int iteration, const QString& keyPath, const Layer& layer, QVariant& value) const override;

private:
    QVariantList m_values;
    QPainterPath m_path;
    QList<double> m_keyTimes;
    QList<CubicCurve> m_curves;
    CalculationMode m_calculationMode = CalculationMode::Linear;
};

// Children run on the group's clock; later children win on a shared key path.
class AnimationGroup : public Animation {
public:
    static std::shared_ptr<AnimationGroup> animation();

    Kind kind() const override { return Kind::Group; }
    std::shared_ptr<Animation> clone() const override;

    QList<std::shared_ptr<Animation>> animations() const { return m_animations; }
    void setAnimations(const QList<std::shared_ptr<Animation>>& animations) { m_animations = animations; }

protected:
    bool valueAt(
        double cycleTime, int iteration, const QString& keyPath, const Layer& layer, QVariant& value) const override;

private:
    QList<std::shared_ptr<Animation>> m_animations;
};

// A change of a layer's whole look by type ("fade", "moveIn", "push", "reveal") from a
// side ("fromLeft", ...), over a part (start to end progress) of its way. It speaks for
// no key path.
class TransitionAnimation : public Animation {
public:
    static std::shared_ptr<TransitionAnimation> animation();

    Kind kind() const override { return Kind::Transition; }
    std::shared_ptr<Animation> clone() const override;

    QString type() const { return m_type; }
    void setType(const QString& type) { m_type = type; }
    QString subtype() const { return m_subtype; }
    void setSubtype(const QString& subtype) { m_subtype = subtype; }
    float startProgress() const { return m_startProgress; }
    void setStartProgress(float progress) { m_startProgress = progress; }
    float endProgress() const { return m_endProgress; }
    void setEndProgress(float progress) { m_endProgress = progress; }
    // How far the change has come at `time` seconds after it began, paced and within
    // the start and end progress.
    double progressAt(double time) const;

protected:
    // Speaks only for the empty key path: its progress.
    bool valueAt(
        double cycleTime, int iteration, const QString& keyPath, const Layer& layer, QVariant& value) const override;

private:
    QString m_type = QStringLiteral("fade");
    QString m_subtype;
    float m_startProgress = 0;
    float m_endProgress = 1;
};

// Value arithmetic the animations use: numbers, points, sizes, rectangles, colours,
// affine transforms and paths (closed outlines morph). Other values jump at the end.
QVariant interpolateValue(const QVariant& from, const QVariant& to, double fraction);

} // namespace Platform::AppKit
