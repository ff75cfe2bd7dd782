#include "Platform/AppKit/SliderCell.h"

#include "Platform/AppKit/Slider.h"

#include <QPainterPath>

#include <algorithm>

namespace Platform::AppKit {

bool SliderCell::isVertical() const { return m_controlView && m_controlView->height() > m_controlView->width(); }

QRectF SliderCell::barRect() const
{
    if (!m_controlView)
        return QRectF();
    const QRectF b = m_controlView->bounds();
    if (isVertical())
        return QRectF(b.center().x() - 2, 2, 4, b.height() - 4);
    return QRectF(2, b.center().y() - 2, b.width() - 4, 4);
}

QRectF SliderCell::knobRect() const
{
    return m_controlView ? knobRectForValue(m_controlView->bounds(), m_controlView->doubleValue()) : QRectF();
}

QRectF SliderCell::knobRectForValue(const QRectF& bounds, double value) const
{
    if (!m_controlView)
        return QRectF();
    const double range = m_controlView->maxValue() - m_controlView->minValue();
    // An empty range has its knob at the start.
    const double f = range > 0 ? std::clamp((value - m_controlView->minValue()) / range, 0.0, 1.0) : 0.0;
    const double k = knobThickness;
    if (isVertical())
        return QRectF(bounds.center().x() - k / 2, (bounds.height() - k) * (1 - f), k, k);
    return QRectF((bounds.width() - k) * f, bounds.center().y() - k / 2, k, k);
}

double SliderCell::valueForPoint(const QPointF& point) const
{
    if (!m_controlView)
        return 0;
    const QRectF b = m_controlView->bounds();
    const double k = knobThickness;
    const double f = isVertical() ? 1 - (point.y() - k / 2) / std::max(1.0, b.height() - k)
                                  : (point.x() - k / 2) / std::max(1.0, b.width() - k);
    const double lo = m_controlView->minValue(), hi = m_controlView->maxValue();
    return lo + (hi - lo) * std::clamp(f, 0.0, 1.0);
}

void SliderCell::drawBarInside(QPainter& painter, const QRectF& rect, bool)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    bar.addRoundedRect(rect, 2, 2);
    painter.fillPath(bar, QColor(0, 0, 0, 40));
    // An empty range has no passed part.
    if (!m_controlView || m_controlView->maxValue() == m_controlView->minValue())
        return;
    const QPointF knob = knobRect().center();
    QRectF passed = rect;
    if (isVertical())
        passed.setTop(knob.y());
    else
        passed.setRight(knob.x());
    QPainterPath filled;
    filled.addRoundedRect(passed, 2, 2);
    painter.fillPath(filled, passedBarColor());
}

void SliderCell::drawKnob(QPainter& painter, const QRectF& knobRect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect.adjusted(1.5, 1.5, -1.5, -1.5));
}

bool SliderCell::startTrackingAt(const QPointF&, Slider*) { return true; }

} // namespace Platform::AppKit
