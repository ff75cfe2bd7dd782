/*
 * Paints a rounded fill and outline beneath the text field's own drawing, and repaints when a
 * setter brings a different colour.
 */
#include "RovoRodozoz/Fields/BackgroundTextField.h"

#include "RovoRodozoz/Palette/CommonColors.h"

#include <QPainter>
#include <QPainterPath>

namespace RovoRodozoz {

BackgroundTextField::BackgroundTextField(const QRectF& frame, QWidget* parent)
    : TextField(frame, parent)
{
}

void BackgroundTextField::setBorderColor(const QColor& color)
{
    // Setting the colour already held, or an invalid one over an invalid one, asks for no repaint.
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    update();
}

void BackgroundTextField::setBackgroundColor(const QColor& color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    update();
}

void BackgroundTextField::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    CommonColors& c = CommonColors::shared();
    // The clip and the antialiasing must be undone before the base class draws, or they would
    // apply to the text too.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 5, 5);
    painter.setClipPath(shape);
    // The palette is asked at each paint; its colour is not stored in the field.
    painter.fillPath(shape, m_backgroundColor.isValid() ? m_backgroundColor : c.textFieldNormalBackgrounColor());
    // The outline is clipped to the shape, so only its inner half shows, as a 1-point line.
    painter.strokePath(shape, QPen(m_borderColor.isValid() ? m_borderColor : c.textFieldNormalBorderColor(), 2));
    painter.restore();
    TextField::drawRect(painter, dirtyRect);
}

} // namespace RovoRodozoz
