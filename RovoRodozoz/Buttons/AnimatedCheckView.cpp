/*
 * Builds a check box from three shape layers that share one path and animates only the top one, by
 * moving the start and end fractions of its visible stroke. Layers, scale and click area are
 * rebuilt together in reInit(), at construction and when the path size changes, while colour
 * changes go straight to the live layers. A release inside the click area calls setChecked(),
 * which queues applyChecked(), where m_checked changes and the animations start.
 */
#include "RovoRodozoz/Buttons/AnimatedCheckView.h"

#include "RovoRodozoz/Palette/LayerAnimationAdditions.h"

#include "Platform/AppKit/TimingCurve.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPainterPathStroker>

#include <algorithm>

namespace RovoRodozoz {

using Platform::AppKit::BasicAnimation;
using Platform::AppKit::ShapeLayer;

namespace {
// The pacing of the check and of the uncheck, in the system's single-precision numbers.
const QPointF checkCurve1(double(0.44f), double(-0.04f)), checkCurve2(double(0.64f), double(1.4f));
// The first control point lies below 0, so an uncheck first pulls slightly away from its target
// before moving towards it.
const QPointF backCurve1(double(0.45f), double(-0.36f)), backCurve2(double(0.44f), double(0.92f));
} // namespace

AnimatedCheckView::AnimatedCheckView(const QRectF& frame, QWidget* parent)
    : Control(frame, parent)
{
    // Must come before reInit(), which adds its sublayers to layer().
    setWantsLayer(true);
    reInit();
}

// The stroke fractions count along this path's length: the circle takes about 201 of 272 units, so
// 0 to 0.738 shows the circle and 0.8 to 0.97 lies wholly on the mark. Moving a point shifts what
// those fractions select.
QPainterPath AnimatedCheckView::path()
{
    QPainterPath p;
    p.moveTo(5.07473346, 20.2956615);
    p.cubicTo(3.1031115, 24.4497281, 2, 29.0960413, 2, 34);
    p.cubicTo(2, 51.673112, 16.326888, 66, 34, 66);
    p.cubicTo(51.673112, 66, 66, 51.673112, 66, 34);
    p.cubicTo(66, 16.326888, 51.673112, 2, 34, 2);
    p.cubicTo(21.3077047, 2, 10.3412842, 9.38934836, 5.16807419, 20.1007094);
    p.lineTo(29.9939289, 43.1625671);
    p.lineTo(56.7161293, 17.3530369);
    return p;
}

void AnimatedCheckView::setPathSize(double size)
{
    if (size == m_pathSize)
        return;
    m_pathSize = size;
    reInit();
}

void AnimatedCheckView::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_shape->setStrokeColor(color);
    update();
}

void AnimatedCheckView::setSkeletonColor(const QColor& color)
{
    if (color == m_skeletonColor)
        return;
    m_skeletonColor = color;
    m_circle->setStrokeColor(color);
    m_check->setStrokeColor(color);
    update();
}

void AnimatedCheckView::reInit()
{
    ++m_builds;
    const QRectF old = frame();
    // The pointers are null on the first build; later the old layers must leave the tree, or they
    // would stay beside the new ones.
    for (const auto& l : { m_shape, m_circle, m_check })
        if (l)
            l->removeFromSuperlayer();
    m_shape = ShapeLayer::make();
    m_circle = ShapeLayer::make();
    m_check = ShapeLayer::make();

    // The scale comes from the frame as it was before the resize below. A 40-point path in a
    // 20-point frame gives 2, which is above 1 and so becomes (40 - 2 * 5) * 0.5 / 20 = 0.75. An
    // empty frame gives 1 and thus never reaches the second division.
    const double m = std::max(old.width(), old.height());
    m_scale = m > 0 ? m_pathSize / m : 1;
    const QSizeF size(m_pathSize, m_pathSize);
    const QSizeF change = size - old.size();
    const QPainterPath shapePath = path();
    if (m_scale > 1)
        m_scale = (m_pathSize - 2 * std::max(m_lineWidth, m_lineWidthBold)) * 0.5 / m;

    // The click area: the path scaled about its centre gives the oval's size.
    const QRectF pathBox = shapePath.boundingRect();
    const QSizeF clip = pathBox.size() * m_scale;
    m_clipPath = QPainterPath();
    m_clipPath.addEllipse(
        QRectF((size.width() - clip.width()) / 2, (size.height() - clip.height()) / 2, clip.width(), clip.height()));

    m_shape->setStrokeColor(m_color);
    m_circle->setStrokeColor(m_skeletonColor);
    m_check->setStrokeColor(m_skeletonColor);
    QPainterPathStroker stroker;
    stroker.setWidth(4);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(4);
    const QRectF strokedBox = stroker.createStroke(shapePath).boundingRect();
    // The coloured shape is added last, so it lies over the two skeleton layers.
    for (const auto& l : { m_circle, m_check, m_shape }) {
        l->setPath(shapePath);
        l->setStrokeStart(m_circleStrokeStart);
        l->setStrokeEnd(m_circleStrokeEnd);
        l->setLineWidth(l == m_check ? m_lineWidthBold : m_lineWidth);
        l->setFillColor(QColor());
        l->setLineCap(ShapeLayer::LineCap::Round);
        l->setBounds(strokedBox);
        l->setPosition(QPointF(m_pathSize / 2, m_pathSize / 2));
        l->setTransform(QTransform::fromScale(m_scale, m_scale));
        layer()->addSublayer(l);
    }
    // The view keeps its centre.
    setFrame(QRectF(old.topLeft() - QPointF(change.width() / 2, change.height() / 2), size));
    update();
}

void AnimatedCheckView::setChecked(bool checked)
{
    // The state is compared when the queued call runs, not here, so checked() keeps its old value
    // until then. With this view as context, Qt drops the call if the view is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, checked] { applyChecked(checked); }, Qt::QueuedConnection);
}

void AnimatedCheckView::applyChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    auto apply = [this](const QString& key, double to, double duration, const QPointF& c1, const QPointF& c2,
                     double begin, Platform::AppKit::FillMode fill) {
        AnimationAdditions::animateKey(*m_shape, key, QVariant(), to, [&](BasicAnimation& a) {
            a.setDuration(duration);
            a.setBeginTime(begin);
            a.setFillMode(fill);
            Platform::AppKit::setTimingCurve(a, c1, c2);
        });
    };
    using Platform::AppKit::FillMode;
    // The bolder line has a begin time of 0.2 s and lasts 0.1 s, adding up to the 0.3 s of the
    // stroke's slide. On the way back the start takes 0.2 s and the end 0.3 s, and the line thins
    // in the first 0.1 s.
    if (checked) {
        apply(QStringLiteral("strokeStart"), m_checkStrokeStart, double(0.3f), checkCurve1, checkCurve2, 0,
            FillMode::Removed);
        apply(QStringLiteral("strokeEnd"), m_checkStrokeEnd, double(0.3f), checkCurve1, checkCurve2, 0,
            FillMode::Removed);
        apply(QStringLiteral("lineWidth"), m_lineWidthBold, double(0.1f), checkCurve1, checkCurve2, double(0.2f),
            FillMode::Removed);
    } else {
        apply(QStringLiteral("strokeStart"), m_circleStrokeStart, double(0.2f), backCurve1, backCurve2, 0,
            FillMode::Backwards);
        apply(
            QStringLiteral("strokeEnd"), m_circleStrokeEnd, double(0.3f), backCurve1, backCurve2, 0, FillMode::Removed);
        apply(QStringLiteral("lineWidth"), m_lineWidth, double(0.1f), backCurve1, backCurve2, 0, FillMode::Removed);
    }
    update();
}

void AnimatedCheckView::mouseDown(QMouseEvent* event)
{
    if (!m_acceptMouseEvent || !m_isEnabled)
        return;
    if (m_clipPath.contains(event->position()))
        m_mouseStatus = PressedInside;
}

void AnimatedCheckView::mouseUp(QMouseEvent* event)
{
    if (!m_acceptMouseEvent || !m_isEnabled)
        return;
    if (!m_clipPath.contains(event->position())) {
        m_mouseStatus = ReleasedOutside;
        setNeedsDisplay(true);
        return;
    }
    m_mouseStatus = ReleasedInside;
    // The change is only queued, so m_checked still holds the former state when sendAction() is
    // called.
    setChecked(!m_checked);
    sendAction();
}

} // namespace RovoRodozoz
