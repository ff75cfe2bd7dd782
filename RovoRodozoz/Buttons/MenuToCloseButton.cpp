/*
 * Draws a button with three stroked shape layers and morphs them between two figures. The
 * constructor builds the layer tree in its three-line state; setShowsMenu then prepares four
 * animations, two that slide the visible part of the middle outline and two that turn the outer
 * strokes. applyAnimation starts each from the value on screen and stores its end value in the
 * layer, so a switch in mid-morph goes on from where the strokes stand. CurvedAnimation supplies
 * the pacing.
 */
#include "RovoRodozoz/Buttons/MenuToCloseButton.h"

#include <QPainterPathStroker>

#include <algorithm>

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

namespace {

QPainterPath shortStroke()
{
    QPainterPath path;
    path.moveTo(2, 2);
    path.lineTo(28, 2);
    return path;
}

// A straight run that swings down and goes once round a circle of radius 25 and a quarter
// further.
QPainterPath outline()
{
    // The visible part in the circle state, 0.325 to 0.9, begins a little way into the circle and
    // is about one circumference long. The extra quarter turn gives it the path it needs to close
    // the ring.
    QPainterPath path;
    path.moveTo(10, 27);
    path.cubicTo(12, 27, 28.02, 27, 40, 27);
    path.cubicTo(55.92, 27, 50.47, 2, 27, 2);
    path.cubicTo(13.16, 2, 2, 13.16, 2, 27);
    path.cubicTo(2, 40.84, 13.16, 52, 27, 52);
    path.cubicTo(40.84, 52, 52, 40.84, 52, 27);
    path.cubicTo(52, 13.16, 42.39, 2, 27, 2);
    path.cubicTo(13.16, 2, 2, 13.16, 2, 27);
    return path;
}

std::shared_ptr<AK::ShapeLayer> stroke(const QPainterPath& path)
{
    auto layer = AK::ShapeLayer::make();
    layer->setPath(path);
    layer->setFillColor(QColor());
    layer->setStrokeColor(Qt::red);
    layer->setLineWidth(4);
    layer->setLineCap(AK::ShapeLayer::LineCap::Round);
    // Bounds come from the stroked outline, not the bare path, since anchor points are fractions
    // of them: a line from x 2 to 28 gives 0 to 30 with its round caps.
    QPainterPathStroker stroker;
    stroker.setWidth(4);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(4);
    layer->setBounds(stroker.createStroke(path).boundingRect());
    return layer;
}

// A basic animation paced by a cubic Bezier of its own, from (0, 0) to (1, 1) through two
// control points whose y may leave 0..1: the morph overshoots and springs back.
class CurvedAnimation : public AK::BasicAnimation {
public:
    CurvedAnimation(QPointF c1, QPointF c2)
        : m_c1(c1)
        , m_c2(c2)
    {
    }
    // A copy made as a plain BasicAnimation would lose the control points and the pacing in
    // valueAt.
    std::shared_ptr<AK::Animation> clone() const override { return std::make_shared<CurvedAnimation>(*this); }
    QPointF control1() const { return m_c1; }
    QPointF control2() const { return m_c2; }

protected:
    bool valueAt(double cycleTime, int, const QString&, const AK::Layer& layer, QVariant& value) const override
    {
        // An end that was not set falls back on the layer's own value for the key path.
        const QVariant from = fromValue().isValid() ? fromValue() : layer.valueForKeyPath(keyPath());
        const QVariant to = toValue().isValid() ? toValue() : layer.valueForKeyPath(keyPath());
        // Only the time is clamped. The curve may answer below 0 or above 1, which takes the value
        // past either end.
        value = AK::interpolateValue(from, to, curved(std::clamp(cycleTime / effectiveDuration(), 0.0, 1.0)));
        return true;
    }

private:
    double curved(double t) const
    {
        if (t <= 0 || t >= 1)
            return t;
        // x rises with s for control x in 0..1: find s by halving, answer y(s).
        const auto bezier = [](double a, double b, double s) {
            // The end points (0, 0) and (1, 1) are built in, so only the two control values are
            // passed. With the arms' points (0.5, -0.8) and (0.5, 1.85), t = 0.248 gives s = 0.2
            // and y = -0.12: the arm first swings slightly backwards.
            const double r = 1 - s;
            return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
        };
        double lo = 0, hi = 1;
        for (int i = 0; i < 40; ++i) {
            const double mid = (lo + hi) / 2;
            (bezier(m_c1.x(), m_c2.x(), mid) < t ? lo : hi) = mid;
        }
        return bezier(m_c1.y(), m_c2.y(), (lo + hi) / 2);
    }

    QPointF m_c1, m_c2;
};

// Added under its key path from what is on screen now; the layer keeps the end value.
void applyAnimation(AK::Layer& layer, CurvedAnimation animation)
{
    // Read before the end value is stored below; afterwards an idle layer would report that end
    // value and nothing would move.
    animation.setFromValue(layer.presentationValue(animation.keyPath()));
    layer.addAnimation(animation, animation.keyPath());
    const QString key = animation.keyPath();
    const QVariant to = animation.toValue();
    // Only these three key paths are stored in the layer. An animation of another one would run
    // and then drop back to the old value.
    if (key == u"transform")
        layer.setTransform(to.value<QTransform>());
    else if (auto* shape = dynamic_cast<AK::ShapeLayer*>(&layer); shape && key == u"strokeStart")
        shape->setStrokeStart(to.toDouble());
    else if (shape && key == u"strokeEnd")
        shape->setStrokeEnd(to.toDouble());
}

CurvedAnimation animation(const QString& keyPath, const QVariant& to, double duration, QPointF c1, QPointF c2)
{
    // The curves are given in single precision.
    CurvedAnimation a(QPointF(float(c1.x()), float(c1.y())), QPointF(float(c2.x()), float(c2.y())));
    a.setKeyPath(keyPath);
    a.setToValue(to);
    a.setDuration(duration);
    return a;
}

} // namespace

MenuToCloseButton::MenuToCloseButton(const QRectF& frame, QWidget* parent)
    : Button(frame, parent)
    , m_strokes(AK::Layer::make())
    , m_top(stroke(shortStroke()))
    , m_middle(stroke(outline()))
    , m_bottom(stroke(shortStroke()))
{
    setWantsLayer(true);
    setBordered(false);
    // With anchor and position at the origin the scale shrinks towards that corner, so 54 points
    // become 32.4.
    m_strokes->setAnchorPoint(QPointF(0, 0));
    m_strokes->setBounds(QRectF(0, 0, 54, 54));
    m_strokes->setPosition(QPointF(0, 0));
    m_strokes->setTransform(QTransform::fromScale(0.6, 0.6));
    layer()->addSublayer(m_strokes);
    for (const auto& layer : { m_top, m_middle, m_bottom })
        m_strokes->addSublayer(layer);
    // The arms turn about their right ends.
    m_top->setAnchorPoint(QPointF(28.0 / 30.0, 0.5));
    // The anchor is the stroke's point (28, 2), so this lays the line from x 14 to 40. The three
    // lines sit at y 18, 27 and 36.
    m_top->setPosition(QPointF(40, 18));
    m_middle->setPosition(QPointF(27, 27));
    m_middle->setStrokeStart(hamburgerStrokeStart);
    m_middle->setStrokeEnd(hamburgerStrokeEnd);
    m_bottom->setAnchorPoint(QPointF(28.0 / 30.0, 0.5));
    m_bottom->setPosition(QPointF(40, 36));
}

void MenuToCloseButton::setShowsMenu(bool shows)
{
    if (shows == m_showsMenu)
        return;
    m_showsMenu = shows;
    CurvedAnimation start = shows
        ? animation(QStringLiteral("strokeStart"), menuStrokeStart, 0.5, { 0.25, -0.4 }, { 0.5, 1.0 })
        : animation(QStringLiteral("strokeStart"), hamburgerStrokeStart, 0.5, { 0.25, 0 }, { 0.5, 1.2 });
    if (!shows) {
        // The layer already holds the end value while the animation waits; filling backwards shows
        // the start value until then.
        start.setBeginTime(0.1);
        start.setFillMode(AK::FillMode::Backwards);
    }
    CurvedAnimation end = shows
        ? animation(QStringLiteral("strokeEnd"), menuStrokeEnd, 0.6, { 0.25, -0.4 }, { 0.5, 1.0 })
        : animation(QStringLiteral("strokeEnd"), hamburgerStrokeEnd, 0.6, { 0.25, 0.3 }, { 0.5, 0.9 });
    const auto arm = [shows](double angle) {
        // Turned first, then moved 4 left: the pivots go from x 40 to 36, and the 26-point arms
        // reach down or up to about x 17.6, crossing near (27, 27), the circle's centre.
        return shows ? QTransform().rotateRadians(angle) * QTransform::fromTranslate(-4, 0) : QTransform();
    };
    CurvedAnimation topTurn = animation(QStringLiteral("transform"), arm(-armAngle), 0.4, { 0.5, -0.8 }, { 0.5, 1.85 });
    topTurn.setBeginTime(shows ? 0.25 : 0.05);
    topTurn.setFillMode(AK::FillMode::Backwards);
    // Copied once timing and fill are set, so both arms keep in step and differ only in the sign
    // of the angle.
    CurvedAnimation bottomTurn = topTurn;
    bottomTurn.setToValue(arm(armAngle));
    applyAnimation(*m_middle, start);
    applyAnimation(*m_middle, end);
    applyAnimation(*m_top, topTurn);
    applyAnimation(*m_bottom, bottomTurn);
}

} // namespace RovoRodozoz
