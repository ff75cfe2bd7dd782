/*
 * Paints a colour-fading fan and faint rings, and turns the result by animating the layer. Drawing
 * and turning are separate: drawRect works from the stored colours, angle and direction, while
 * setAnimate only adds or removes a rotation on the layer, so a turn needs no repainting. A view
 * loaded from an interface file switches the turning on itself after a delay.
 */
#include "Pellion/progress/radar/RadarIndicatorView.h"

#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/InterfaceFile.h"
#include "Platform/AppKit/Layer.h"
#include "Platform/Dispatch.h"

#include <QPainter>
#include <QPointer>

#include <cfloat>
#include <cmath>

using namespace Platform::AppKit;

namespace {
const QString kRotationKey = QStringLiteral("rotationAnimation");
// The variable exists so that the registration runs during static initialisation, before the class
// is looked up by name.
[[maybe_unused]] const bool registered
    = InterfaceFile::registerViewClass<RadarIndicatorView>(QStringLiteral("RadarIndicatorView"));
}

void RadarIndicatorView::awakeFromNib()
{
    // The pointer clears itself if the view is destroyed within the second, and the delayed call
    // then does nothing.
    QPointer<RadarIndicatorView> self(this);
    Platform::Dispatch::after(1000, [self] {
        if (self)
            self->setAnimate(true);
    });
}

RadarIndicatorView::RadarIndicatorView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    setWantsLayer(true);
    m_startColor = QColor::fromRgbF(0.1f, 0.6f, 0.9f, 0.2f);
    m_endColor = QColor::fromRgbF(1, 1, 1, 0);
    m_angle = 100.0;
    m_clockwise = false;
    m_animate = false;
}

void RadarIndicatorView::setAnimate(bool animate)
{
    // Asking again for the current state must not restart a running turn.
    if (animate == m_animate)
        return;
    m_animate = animate;
    if (!animate) {
        layer()->removeAnimationForKey(kRotationKey);
        return;
    }
    auto turn = BasicAnimation::animationWithKeyPath(QStringLiteral("transform"));
    turn->setFromValue(QTransform());
    turn->setToValue(QTransform().rotateRadians(M_PI));
    turn->setDuration(1.0);
    // Each repeat carries on from where the last ended, so half turns of one second join into a
    // full turn every two; otherwise the fan would jump back each second.
    turn->setCumulative(true);
    turn->setRepeatCount(FLT_MAX);
    layer()->setPosition(bounds().center());
    layer()->setAnchorPoint(QPointF(0.5, 0.5));
    layer()->addAnimation(*turn, kRotationKey);
}

void RadarIndicatorView::drawRect(QPainter& painter, const QRectF& dirty)
{
    View::drawRect(painter, dirty);
    const QRectF b = bounds();
    m_center = b.center();
    m_radius = std::min(b.width() / 2, b.height() / 2);
    const QColor s = m_startColor.toRgb(), e = m_endColor.toRgb();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Pure geometry is y-up; flip once here.
    if (!isFlipped()) {
        painter.translate(0, b.height());
        painter.scale(1, -1);
    }
    m_wedgesDrawn = 0;
    if (m_angle >= 0) {
        // Both ends are included: an angle of 100 gives 101 wedges, 0 gives one.
        for (int i = 0; i <= m_angle; ++i) {
            // The fade runs the other way when clockwise: at angle 100, wedge 0 then has the end
            // colour instead of the start colour. With the default colours, wedge 50 is halfway,
            // with alpha 0.1.
            const double t = m_clockwise ? m_angle - i : i;
            // A fan of no width is all start colour rather than a division by zero.
            const double f = m_angle > 0 ? t / m_angle : 0.0;
            auto mix = [f](double from, double to) { return std::clamp(from - (from - to) * f, 0.0, 1.0); };
            const QColor c = QColor::fromRgbF(float(mix(s.redF(), e.redF())), float(mix(s.greenF(), e.greenF())),
                float(mix(s.blueF(), e.blueF())), float(mix(s.alphaF(), e.alphaF())));
            const QPainterPath arc = arcPath(m_center, m_radius, i, m_clockwise ? i - 1 : i + 1, m_clockwise);
            QPainterPath wedge(m_center);
            wedge.lineTo(arc.pointAtPercent(0));
            wedge.connectPath(arc);
            wedge.closeSubpath();
            painter.fillPath(wedge, c);
            ++m_wedgesDrawn;
        }
    }
    // Leaves at least 4 units outside the last ring: radius 50 gives 4 rings, up to 40. A radius
    // under 14 gives none.
    const int rings = int((m_radius - 4.0) / 10.0);
    m_ringsDrawn = 0;
    painter.setPen(QPen(QColor::fromRgbF(0.3f, 0.3f, 0.3f, 0.8f), 0.2));
    painter.setBrush(Qt::NoBrush);
    for (int k = 1; k <= rings; ++k) {
        painter.drawEllipse(m_center, 10.0 * k, 10.0 * k);
        ++m_ringsDrawn;
    }
    painter.restore();
}
