#include "Platform/AppKit/Slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

namespace Platform::AppKit {

Slider::Slider(const QRectF& frame, QWidget* parent)
    : Control(frame, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCell(std::make_unique<SliderCell>());
}

Slider::~Slider() = default;

void Slider::setCell(std::unique_ptr<SliderCell> cell)
{
    m_cell = std::move(cell);
    if (m_cell)
        m_cell->setControlView(this);
    update();
}

void Slider::setMinValue(double value)
{
    m_minValue = value;
    m_value = std::max(m_value, value);
    update();
}

void Slider::setMaxValue(double value)
{
    m_maxValue = value;
    m_value = std::min(m_value, value);
    update();
}

void Slider::setDoubleValue(double value)
{
    m_value = std::clamp(value, std::min(m_minValue, m_maxValue), std::max(m_minValue, m_maxValue));
    update();
}

void Slider::drawRect(QPainter& painter, const QRectF&)
{
    if (!m_cell)
        return;
    m_cell->drawBarInside(painter, m_cell->barRect(), isFlipped());
    m_cell->drawKnob(painter, m_cell->knobRect());
}

void Slider::trackTo(const QPointF& point)
{
    const double value = m_cell->valueForPoint(point);
    if (value == m_value)
        return;
    setDoubleValue(value);
    sendAction();
}

void Slider::mouseDown(QMouseEvent* event)
{
    if (!m_cell || !m_cell->startTrackingAt(event->position(), this))
        return;
    m_tracking = true;
    trackTo(event->position());
}

void Slider::mouseDragged(QMouseEvent* event)
{
    if (m_tracking)
        trackTo(event->position());
}

void Slider::mouseUp(QMouseEvent*) { m_tracking = false; }

void Slider::keyPressEvent(QKeyEvent* event)
{
    const double step = (m_maxValue - m_minValue) / 20;
    double value = m_value;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        value -= step;
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        value += step;
        break;
    default:
        Control::keyPressEvent(event);
        return;
    }
    const double before = m_value;
    setDoubleValue(value);
    if (m_value != before)
        sendAction();
    event->accept();
}

void Slider::wheelEvent(QWheelEvent* event)
{
    // Lines of the wheel: a notch scrolls three, as the desktop's default.
    const double lines
        = event->pixelDelta().isNull() ? event->angleDelta().y() / 120.0 * 3 : event->pixelDelta().y() / 10.0;
    scrollWheel(lines, event->phase() == Qt::ScrollMomentum);
    event->accept();
}

void Slider::scrollWheel(double, bool) { }

} // namespace Platform::AppKit
