/*
 * Works out the value an animation gives a layer's property at a moment. Animation::sample() turns
 * elapsed time into a position within one cycle and a repetition number, then hands both to the
 * valueAt() of the concrete kind. That applies the pacing and blends its end values or key frames,
 * mostly through interpolateValue(). A group passes its own paced time back into sample() for its
 * children, so nested timing follows the same path. Sampling changes no animation state, and a
 * false answer means there is no value for that key path at that time.
 */
#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/TimingCurve.h"

#include "Platform/AppKit/Layer.h"

#include <QColor>
#include <QEasingCurve>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <QLineF>

#include <cmath>
#include <limits>
#include <optional>

namespace Platform::AppKit {

static bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

static double mix(double a, double b, double f) { return a + (b - a) * f; }

// Blends rotation, scale and offset apart, because mixing matrix entries would shrink a turning
// layer: halfway from 0 to 90 degrees the entries give a scale of about 0.71, while this gives 45
// degrees at scale 1.
static QTransform mixTransforms(const QTransform& a, const QTransform& b, double f)
{
    struct Parts {
        double angle, sx, sy, dx, dy;
    };
    auto split = [](const QTransform& t) {
        const double sx = std::hypot(t.m11(), t.m12());
        // The determinant over sx keeps the sign, so a mirrored transform comes out with a
        // negative sy. A zero sx would divide by zero.
        const double sy = sx > 0 ? (t.m11() * t.m22() - t.m12() * t.m21()) / sx : 0;
        return Parts { std::atan2(t.m12(), t.m11()), sx, sy, t.dx(), t.dy() };
    };
    const Parts p = split(a), q = split(b);
    QTransform t;
    // Each QTransform call acts before the earlier ones on a point, so points are scaled, then
    // turned, then moved, which matches how split() reads the matrix.
    t.translate(mix(p.dx, q.dx, f), mix(p.dy, q.dy, f));
    t.rotateRadians(mix(p.angle, q.angle, f));
    t.scale(mix(p.sx, q.sx, f), mix(p.sy, q.sy, f));
    return t;
}

// Points along a path by length, for paths whose elements do not pair up.
static QPainterPath resampledMix(const QPainterPath& a, const QPainterPath& b, double f)
{
    // 96 steps give 97 points, both ends included. Curves become short straight lines and the
    // result is closed even when the inputs were open.
    constexpr int steps = 96;
    QPainterPath path;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const QPointF p = a.pointAtPercent(t), q = b.pointAtPercent(t);
        const QPointF m(mix(p.x(), q.x(), f), mix(p.y(), q.y(), f));
        if (i == 0)
            path.moveTo(m);
        else
            path.lineTo(m);
    }
    path.closeSubpath();
    return path;
}

static QPainterPath mixPaths(const QPainterPath& a, const QPainterPath& b, double f)
{
    // Outside the open range 0 to 1 the exact end path is returned, so a pacing that overshoots
    // does not stretch a path. With an empty path there is nothing to pair, and the change comes
    // at 1.
    if (f <= 0 || f >= 1 || a.isEmpty() || b.isEmpty())
        return f < 1.0 ? a : b;
    bool paired = a.elementCount() == b.elementCount();
    for (int i = 0; paired && i < a.elementCount(); ++i)
        paired = a.elementAt(i).type == b.elementAt(i).type;
    if (!paired)
        return resampledMix(a, b, f);
    // Starting from a copy keeps the element types, and only positions are replaced. Control
    // points of curves are elements too, so they blend along with the end points.
    QPainterPath path(b);
    for (int i = 0; i < a.elementCount(); ++i) {
        const auto ea = a.elementAt(i), eb = b.elementAt(i);
        path.setElementPositionAt(i, mix(ea.x, eb.x, f), mix(ea.y, eb.y, f));
    }
    return path;
}

// Numbers of different types still blend, as doubles: int 0 and double 1 at 0.25 give 0.25. Other
// pairs that cannot blend hold the start value until f reaches 1, then jump to the end value.
QVariant interpolateValue(const QVariant& from, const QVariant& to, double f)
{
    if (isNumber(from) && isNumber(to))
        return mix(from.toDouble(), to.toDouble(), f);
    if (from.typeId() != to.typeId())
        return f < 1.0 ? from : to;
    switch (from.typeId()) {
    case QMetaType::QPointF: {
        const QPointF a = from.toPointF(), b = to.toPointF();
        return QPointF(mix(a.x(), b.x(), f), mix(a.y(), b.y(), f));
    }
    case QMetaType::QSizeF: {
        const QSizeF a = from.toSizeF(), b = to.toSizeF();
        return QSizeF(mix(a.width(), b.width(), f), mix(a.height(), b.height(), f));
    }
    case QMetaType::QRectF: {
        const QRectF a = from.toRectF(), b = to.toRectF();
        return QRectF(
            mix(a.x(), b.x(), f), mix(a.y(), b.y(), f), mix(a.width(), b.width(), f), mix(a.height(), b.height(), f));
    }
    case QMetaType::QColor: {
        const QColor a = from.value<QColor>(), b = to.value<QColor>();
        if (!a.isValid() || !b.isValid())
            return f < 1.0 ? from : to;
        return QColor::fromRgbF(float(mix(a.redF(), b.redF(), f)), float(mix(a.greenF(), b.greenF(), f)),
            float(mix(a.blueF(), b.blueF(), f)), float(mix(a.alphaF(), b.alphaF(), f)));
    }
    case QMetaType::QTransform:
        return mixTransforms(from.value<QTransform>(), to.value<QTransform>(), f);
    case QMetaType::QVariantList: {
        // Lists of the same length mix element by element (a gradient's stops).
        const QVariantList a = from.toList(), b = to.toList();
        if (a.size() != b.size())
            return f < 1.0 ? from : to;
        QVariantList out;
        for (qsizetype i = 0; i < a.size(); ++i)
            out.append(interpolateValue(a.at(i), b.at(i), f));
        return out;
    }
    default:
        // QPainterPath has no constant type id to serve as a case label, so it is compared here.
        // The check above has already made sure that both values share the type.
        if (from.metaType() == QMetaType::fromType<QPainterPath>())
            return QVariant::fromValue(mixPaths(from.value<QPainterPath>(), to.value<QPainterPath>(), f));
        return f < 1.0 ? from : to;
    }
}

// a + k·b for the values a "by" or a cumulative repetition adds.
static QVariant addValues(const QVariant& a, const QVariant& b, double k)
{
    // Only numbers and QPointF pairs add up; for other types the first value comes back unchanged.
    if (isNumber(a) && isNumber(b))
        return a.toDouble() + k * b.toDouble();
    if (a.typeId() == QMetaType::QPointF && b.typeId() == QMetaType::QPointF)
        return a.toPointF() + k * b.toPointF();
    return a;
}

// --- Animation

AnimationDelegate* Animation::delegate() const { return m_delegateToken.expired() ? nullptr : m_delegate; }

void Animation::setDelegate(AnimationDelegate* delegate)
{
    m_delegate = delegate;
    m_delegateToken = delegate ? delegate->delegateToken() : std::weak_ptr<void>();
}

// An effective duration of 0.25 with autoreverse, 3 repeats and speed 2 lasts 0.25 * 2 * 3 / 2 =
// 0.75. A speed of 0 or less never ends, as sample() then holds local time at 0. The begin time is
// not counted.
double Animation::activeDuration() const
{
    const double cycle = effectiveDuration() * (m_autoreverses ? 2 : 1);
    const double total = cycle * (m_repeatCount > 0 ? double(m_repeatCount) : 1.0);
    return m_speed > 0 ? total / m_speed : std::numeric_limits<double>::infinity();
}

double Animation::pacedFraction(TimingFunction timing, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    QPointF c1, c2;
    switch (timing) {
    case TimingFunction::Linear:
        return t;
    case TimingFunction::EaseIn:
        c1 = { 0.42, 0.0 };
        c2 = { 1.0, 1.0 };
        break;
    case TimingFunction::EaseOut:
        c1 = { 0.0, 0.0 };
        c2 = { 0.58, 1.0 };
        break;
    case TimingFunction::EaseInEaseOut:
        c1 = { 0.42, 0.0 };
        c2 = { 0.58, 1.0 };
        break;
    case TimingFunction::Default:
        c1 = { 0.25, 0.1 };
        c2 = { 0.25, 1.0 };
        break;
    }
    // The spline starts at (0, 0) and ends at (1, 1), with x as time and y as progress;
    // EaseInEaseOut is symmetric, so 0.5 maps to 0.5.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve.valueForProgress(t);
}

// Time counts from the animation's own start, so callers subtract the begin time first. With a
// duration of 1, autoreverse, 2 repeats and speed 1, time 3.5 falls in repetition 1 at 1.5 of a
// cycle of 2, which plays backwards and becomes 0.5.
bool Animation::sample(double time, const QString& keyPath, const Layer& layer, QVariant& value) const
{
    // A group skips this test because its children carry the key paths and check them in their own
    // sample().
    if (kind() != Kind::Group && m_keyPath != keyPath)
        return false;
    const double d = effectiveDuration();
    const double cycle = m_autoreverses ? 2 * d : d;
    const double reps = m_repeatCount > 0 ? double(m_repeatCount) : 1.0;
    const double total = cycle * reps;
    const double local = time * std::max(m_speed, 0.0);
    const bool fillsBack = m_fillMode == FillMode::Backwards || m_fillMode == FillMode::Both;
    const bool fillsForth = m_fillMode == FillMode::Forwards || m_fillMode == FillMode::Both;

    double within = 0;
    double iteration = 0;
    if (local < 0) {
        if (!fillsBack)
            return false;
    } else if (local >= total) {
        if (!fillsForth)
            return false;
        // Past the end the last repetition is held where it stopped: 2.5 repeats of a cycle of 1
        // give repetition 2 at 0.5, and 2 repeats give repetition 1 at its end rather than a new
        // start. A cycle of zero length also ends up here, so the division below never sees zero.
        iteration = std::max(0.0, std::ceil(reps) - 1);
        within = total - iteration * cycle;
    } else {
        iteration = std::floor(local / cycle);
        within = local - iteration * cycle;
    }
    double cycleTime = (m_autoreverses && within > d) ? 2 * d - within : within;
    cycleTime = std::clamp(cycleTime, 0.0, d);
    // The cap keeps a huge repetition number from overflowing the conversion to int.
    return valueAt(cycleTime, int(std::min(iteration, double(std::numeric_limits<int>::max()))), keyPath, layer, value);
}

// --- BasicAnimation

std::shared_ptr<BasicAnimation> BasicAnimation::animationWithKeyPath(const QString& keyPath)
{
    auto a = std::make_shared<BasicAnimation>();
    a->setKeyPath(keyPath);
    return a;
}

std::shared_ptr<Animation> BasicAnimation::clone() const { return std::make_shared<BasicAnimation>(*this); }

bool BasicAnimation::valueAt(
    double cycleTime, int iteration, const QString& keyPath, const Layer& layer, QVariant& value) const
{
    // The layer's own value fills in whichever end is not given. With only "by" 10 and "to" 50,
    // the run goes from 40 to 50 and the layer's value is not used.
    const QVariant model = layer.valueForKeyPath(keyPath);
    QVariant a, b;
    if (m_from.isValid() && m_to.isValid()) {
        a = m_from;
        b = m_to;
    } else if (m_from.isValid() && m_by.isValid()) {
        a = m_from;
        b = addValues(m_from, m_by, 1);
    } else if (m_by.isValid() && m_to.isValid()) {
        a = addValues(m_to, m_by, -1);
        b = m_to;
    } else if (m_from.isValid()) {
        a = m_from;
        b = model;
    } else if (m_to.isValid()) {
        a = model;
        b = m_to;
    } else if (m_by.isValid()) {
        a = model;
        b = addValues(model, m_by, 1);
    } else {
        a = b = model;
    }
    QPointF c1, c2;
    const double fraction = cycleTime / effectiveDuration();
    value = interpolateValue(a, b, timingCurve(*this, &c1, &c2) ? curveFraction(c1, c2, fraction) : paced(fraction));
    // Each finished repetition adds the whole change: from 0 to 10, halfway through repetition 2
    // with linear pacing, gives 5 + 2 * 10 = 25. Values that are not numbers start over each time.
    if (m_cumulative && iteration > 0 && isNumber(a) && isNumber(b))
        value = value.toDouble() + iteration * (b.toDouble() - a.toDouble());
    return true;
}

// --- KeyframeAnimation

// Numbers and points as points, for the smooth curve through key frames; nothing for others.
static std::optional<QPointF> asPoint(const QVariant& v)
{
    if (isNumber(v))
        return QPointF(v.toDouble(), 0);
    if (v.typeId() == QMetaType::QPointF || v.typeId() == QMetaType::QPoint)
        return v.toPointF();
    return std::nullopt;
}

// The time shared out by the distance between key frames, along a Catmull-Rom curve through
// them; values that are not numbers or points take even steps and blend plainly.
static QVariant cubicPacedValue(const QVariantList& values, double f)
{
    const qsizetype n = values.size();
    QList<QPointF> points;
    for (const QVariant& v : values) {
        const auto p = asPoint(v);
        if (!p) {
            const double at = std::clamp(f, 0.0, 1.0) * double(n - 1);
            // The cap leaves f = 1 at the end of the last pair instead of reading past the list.
            const qsizetype i = std::min(qsizetype(at), n - 2);
            return interpolateValue(values.at(i), values.at(i + 1), at - double(i));
        }
        points.append(*p);
    }
    QList<double> lengths;
    double total = 0;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        lengths.append(QLineF(points.at(i), points.at(i + 1)).length());
        total += lengths.last();
    }
    // When all the key frames coincide there is no distance to share out, and dividing by it would
    // fail.
    if (!(total > 0))
        return values.first();
    double along = std::clamp(f, 0.0, 1.0) * total;
    qsizetype i = 0;
    while (i + 2 < n && along > lengths.at(i)) {
        along -= lengths.at(i);
        ++i;
    }
    const double t = lengths.at(i) > 0 ? std::clamp(along / lengths.at(i), 0.0, 1.0) : 1.0;
    // The first and last key frames stand in for the missing neighbours at the ends. The curve
    // gives p1 at t = 0 and p2 at t = 1, so it passes through the key frames; in between it can
    // differ from a straight blend, here about 19.6 instead of 20.
    const QPointF p0 = points.at(std::max(i - 1, qsizetype(0))), p1 = points.at(i), p2 = points.at(i + 1),
                  p3 = points.at(std::min(i + 2, n - 1));
    const QPointF p = 0.5
        * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t + (3 * p1 - p0 - 3 * p2 + p3) * t * t * t);
    return isNumber(values.first()) ? QVariant(p.x()) : QVariant(p);
}

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::animationWithKeyPath(const QString& keyPath)
{
    auto a = std::make_shared<KeyframeAnimation>();
    a->setKeyPath(keyPath);
    return a;
}

std::shared_ptr<Animation> KeyframeAnimation::clone() const { return std::make_shared<KeyframeAnimation>(*this); }

// A path wins over the list of values. An empty list gives no value and a single one is constant,
// so the code below can rely on at least two.
bool KeyframeAnimation::valueAt(double cycleTime, int, const QString&, const Layer&, QVariant& value) const
{
    if (!m_path.isEmpty()) {
        value = m_path.pointAtPercent(paced(cycleTime / effectiveDuration()));
        return true;
    }
    const qsizetype n = m_values.size();
    if (n == 0)
        return false;
    if (n == 1) {
        value = m_values.first();
        return true;
    }
    const double f = paced(cycleTime / effectiveDuration());
    if (m_calculationMode == CalculationMode::CubicPaced) {
        value = cubicPacedValue(m_values, f);
        return true;
    }
    if (m_calculationMode == CalculationMode::Discrete) {
        // Without key times each value gets an equal share: with 4 values, f = 0.5 shows index 2.
        // The clamp keeps f = 1 on the last one. With one key time per value, the last frame whose
        // time has come is shown.
        qsizetype at = std::clamp(qsizetype(f * double(n)), qsizetype(0), n - 1);
        if (m_keyTimes.size() == n)
            for (at = 0; at + 1 < n && m_keyTimes.at(at + 1) <= f;)
                ++at;
        value = m_values.at(at);
        return true;
    }
    // Key times count only when there is one per value; otherwise the frames are spread evenly, 3
    // of them at 0, 0.5 and 1.
    auto timeAt = [&](qsizetype i) { return m_keyTimes.size() == n ? m_keyTimes.at(i) : double(i) / double(n - 1); };
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const double t0 = timeAt(i), t1 = timeAt(i + 1);
        if (f <= t1 || i + 2 == n) {
            // With key times 0, 0.25 and 1, f = 0.4 lies 0.15 into a stretch of 0.75, so local is
            // 0.2. Two equal times jump to the later frame rather than divide by zero.
            double local = std::clamp(t1 > t0 ? (f - t0) / (t1 - t0) : 1.0, 0.0, 1.0);
            // Each curve eases one stretch on top of the overall pacing; stretches beyond the list
            // stay linear.
            if (i < m_curves.size()) {
                QEasingCurve curve(QEasingCurve::BezierSpline);
                curve.addCubicBezierSegment(m_curves.at(i).c1, m_curves.at(i).c2, QPointF(1, 1));
                local = curve.valueForProgress(local);
            }
            value = interpolateValue(m_values.at(i), m_values.at(i + 1), local);
            return true;
        }
    }
    value = m_values.last();
    return true;
}

// --- TransitionAnimation

std::shared_ptr<TransitionAnimation> TransitionAnimation::animation()
{
    return std::make_shared<TransitionAnimation>();
}

std::shared_ptr<Animation> TransitionAnimation::clone() const { return std::make_shared<TransitionAnimation>(*this); }

// Start 0.2 and end 0.8 at half the paced time give 0.5. Times outside the duration hold at either
// end.
double TransitionAnimation::progressAt(double time) const
{
    const double f = paced(std::clamp(time / effectiveDuration(), 0.0, 1.0));
    return m_startProgress + (m_endProgress - m_startProgress) * f;
}

bool TransitionAnimation::valueAt(double cycleTime, int, const QString& keyPath, const Layer&, QVariant& value) const
{
    // Progress belongs to the transition as a whole, so it is given only for the empty key path.
    if (!keyPath.isEmpty())
        return false;
    value = progressAt(cycleTime);
    return true;
}

// --- AnimationGroup

std::shared_ptr<AnimationGroup> AnimationGroup::animation() { return std::make_shared<AnimationGroup>(); }

std::shared_ptr<Animation> AnimationGroup::clone() const
{
    auto copy = std::make_shared<AnimationGroup>(*this);
    // The copied list still points at the original's children. Cloning them keeps later edits to
    // one group out of the other.
    for (auto& child : copy->m_animations)
        child = child->clone();
    return copy;
}

bool AnimationGroup::valueAt(double cycleTime, int, const QString& keyPath, const Layer& layer, QVariant& value) const
{
    // The group's pacing bends the clock its children see, and each child's begin time counts from
    // the group's start.
    const double groupTime = paced(cycleTime / effectiveDuration()) * effectiveDuration();
    bool found = false;
    for (const auto& child : m_animations) {
        QVariant v;
        // The search does not stop at the first match: when several children drive the same key
        // path, the last one with a value wins.
        if (child->sample(groupTime - child->beginTime(), keyPath, layer, v)) {
            value = v;
            found = true;
        }
    }
    return found;
}

} // namespace Platform::AppKit
