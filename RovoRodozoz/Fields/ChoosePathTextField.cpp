/*
 * Strokes a fixed grey rounded outline, then lets the base text field draw over it.
 */
#include "RovoRodozoz/Fields/ChoosePathTextField.h"

#include <QPainter>
#include <QPainterPath>

namespace RovoRodozoz {

ChoosePathTextField::ChoosePathTextField(const QRectF& frame, QWidget* parent)
    : TextField(frame, parent)
{
}

void ChoosePathTextField::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 5, 5);
    painter.setClipPath(shape);
    // The pen, 2 wide, straddles the edge; the clip removes the outer half and leaves 1.
    painter.strokePath(shape, QPen(QColor(125, 125, 125), 2));
    painter.restore();
    TextField::drawRect(painter, dirtyRect);
}

} // namespace RovoRodozoz
