#include "Pellion/button/checkbox/ColorCheckBox.h"

#include "Platform/AppKit/Drawing.h"
#include "Platform/Dispatch.h"

#include <QPainter>

using namespace Platform::AppKit;

ColorCheckBox::ColorCheckBox(const QRectF& frame, QWidget* parent)
    : Button(frame, parent)
{
    m_backgroundColor = defaultBackgroundColor();
    checkboxDefaultStyle();
}

ColorCheckBox* ColorCheckBox::make(const QRectF& frame)
{
    ColorCheckBox* made = nullptr;
    // Inline on the GUI thread, so it never waits for itself.
    Platform::Dispatch::mainSync([&made, frame] { made = new ColorCheckBox(frame); });
    return made;
}

void ColorCheckBox::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    setNeedsDisplay();
}

QPainterPath ColorCheckBox::pathForCheckMark() const
{
    const double s = bounds().width();
    QPainterPath p(QPointF(s / 3.1578, s - 0.5 * s));
    p.lineTo(s / 2.0618, s - s / 1.57894);
    p.moveTo(s / 2.0618, s - s / 1.57894);
    p.lineTo(s / 1.3953, s - s / 3.2272);
    return p;
}

QPainterPath ColorCheckBox::pathForMixedMark() const
{
    const double s = bounds().width();
    const double y = s - 0.5 * s;
    QPainterPath p(QPointF(0.25 * s, y));
    p.lineTo(0.5 * s, y);
    p.moveTo(0.5 * s, y);
    p.lineTo(s / 1.35, y);
    return p;
}

void ColorCheckBox::drawRect(QPainter& painter, const QRectF& dirty)
{
    if (state() == OffState) {
        Button::drawRect(painter, dirty);
        return;
    }
    // A box placed by its frame fills its bounds; one laid out by constraints is inset by
    // its width beyond 16 on every side. The marks are y-up, flipped once here.
    QRectF box = bounds();
    if (!translatesAutoresizingMaskIntoConstraints()) {
        const double inset = box.width() - 16;
        box.adjust(inset, inset, -inset, -inset);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    square.addRoundedRect(box, 3, 3);
    painter.fillPath(square, m_backgroundColor);
    painter.translate(0, bounds().height());
    painter.scale(1, -1);
    QPen pen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.strokePath(state() == OnState ? pathForCheckMark() : pathForMixedMark(), pen);
    painter.restore();
}
