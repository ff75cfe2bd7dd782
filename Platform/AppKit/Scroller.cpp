/*
 * Maps a value from 0 to 1 to a knob's place along a slot, and mouse positions back to that value.
 * Drawing, hit testing and valueAt all take the knob's geometry from rectForKnob, so they agree. A
 * press stores in m_grab how far into the knob it was taken, drags reuse that offset, and release
 * makes it negative again, which turns drags off. The mouse handlers send the action; the setters
 * only repaint.
 */
#include "Platform/AppKit/Scroller.h"

#include <QMouseEvent>

#include <algorithm>

namespace Platform::AppKit {

Scroller::Scroller(const QRectF& frame, QWidget* parent)
    : Control(frame, parent)
{
}

void Scroller::setDoubleValue(double value)
{
    value = std::clamp(value, 0.0, 1.0);
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void Scroller::setKnobProportion(double proportion)
{
    m_proportion = std::clamp(proportion, 0.0, 1.0);
    update();
}

QRectF Scroller::rectForKnob() const
{
    const QRectF b = bounds();
    const double length = isHorizontal() ? b.width() : b.height();
    // The knob is at least 18 long, or as long as a shorter slot. With length 100 and proportion
    // 0.1 it is 18, and value 0.5 puts it at 41.
    const double knob = std::max(length * m_proportion, std::min(length, 18.0));
    const double at = (length - knob) * m_value;
    return isHorizontal() ? QRectF(at, 0, knob, b.height()) : QRectF(0, at, b.width(), knob);
}

void Scroller::drawRect(QPainter& painter, const QRectF&)
{
    drawKnobSlotInRect(painter, bounds());
    if (m_proportion < 1.0)
        drawKnob(painter);
}

void Scroller::drawKnobSlotInRect(QPainter& painter, const QRectF& slotRect)
{
    painter.fillRect(slotRect, QColor(0xFA, 0xFA, 0xFA));
}

void Scroller::drawKnob(QPainter& painter)
{
    const QRectF knob = rectForKnob().adjusted(3, 3, -3, -3);
    const double radius = std::min(knob.width(), knob.height()) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 0x80));
    painter.drawRoundedRect(knob, radius, radius);
}

double Scroller::valueAt(double along) const
{
    const QRectF knob = rectForKnob();
    const double length = isHorizontal() ? bounds().width() : bounds().height();
    // The inverse of rectForKnob: the knob's start can travel the slot's length less its own. A
    // knob that fills the slot has no room, which gives 0 instead of a division by zero.
    const double room = length - (isHorizontal() ? knob.width() : knob.height());
    return room > 0 ? std::clamp(along / room, 0.0, 1.0) : 0.0;
}

void Scroller::mouseDown(QMouseEvent* event)
{
    const QPointF p = event->position();
    const QRectF knob = rectForKnob();
    const double along = isHorizontal() ? p.x() : p.y();
    const double start = isHorizontal() ? knob.left() : knob.top();
    const double size = isHorizontal() ? knob.width() : knob.height();
    // A press in the slot centres the knob there; a press on the knob takes it where it is.
    m_grab = knob.contains(p) ? along - start : size / 2;
    // With length 100 and a 20-long knob, a slot press at 70 gives m_grab 10 and value 60 / 80 =
    // 0.75, so the knob then spans 60 to 80.
    setDoubleValue(valueAt(along - m_grab));
    sendAction();
}

void Scroller::mouseDragged(QMouseEvent* event)
{
    if (m_grab < 0)
        return;
    const QPointF p = event->position();
    setDoubleValue(valueAt((isHorizontal() ? p.x() : p.y()) - m_grab));
    sendAction();
}

void Scroller::mouseUp(QMouseEvent*) { m_grab = -1.0; }

} // namespace Platform::AppKit
