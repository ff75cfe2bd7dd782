/*
 * Paints one round light of a borderless window's button group. No look is stored here: each paint
 * asks look() afresh, which reads the button's own enabled and pressed state and the window's
 * rollover flag. drawRect() turns the answer into a fill colour and, while hovered or held, a
 * glyph.
 */
#include "RovoRodozoz/Window/WindowButton.h"
#include "RovoRodozoz/Window/NoTitleBarWindow.h"

#include <QPainterPath>

namespace RovoRodozoz {

WindowButton::WindowButton(Kind kind, NoTitleBarWindow* window, QWidget* parent)
    : Button(QRectF(0, 0, kSize, kSize), parent)
    , m_kind(kind)
    , m_window(window)
{
    setFocusRingType(FocusRingType::None);
}

WindowButton::Look WindowButton::look() const
{
    // The order of the tests is the priority: disabled beats pressed, and pressed beats rollover.
    if (!isEnabled())
        return Look::Disabled;
    if (isPressed())
        return Look::Pressed;
    // The flag is the window's, so buttons sharing a window show rollover together; with a null
    // window this look is never given.
    if (m_window && m_window->rollover())
        return Look::Rollover;
    return Look::Normal;
}

void WindowButton::drawRect(QPainter& painter, const QRectF&)
{
    // Indexed by Kind, so the order must follow the enum's values 0, 1 and 2.
    static const QColor fills[3] = { QColor(0xFF, 0x5F, 0x57), QColor(0xFE, 0xBC, 0x2E), QColor(0x28, 0xC8, 0x40) };
    const Look l = look();
    QColor fill = l == Look::Disabled ? QColor(0xD0, 0xD0, 0xD3) : fills[m_kind];
    if (l == Look::Pressed)
        fill = fill.darker(130);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset keeps the outline's outer half inside the bounds: a 14 unit button gets a circle
    // 12 wide.
    const QRectF r = bounds().adjusted(1, 1, -1, -1);
    painter.setPen(QPen(fill.darker(115), 0.8));
    painter.setBrush(fill);
    painter.drawEllipse(r);
    if (l != Look::Rollover && l != Look::Pressed)
        return;
    // The glyph of the button shows only while the pointer is over the group.
    painter.setPen(QPen(QColor(0, 0, 0, 150), 1.2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = r.center();
    // Half the glyph's extent, scaled with the circle: a width of 12 gives 2.64, and 3.17 for the
    // straight strokes.
    const double d = r.width() * 0.22;
    switch (m_kind) {
    case Close:
        painter.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
        painter.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
        break;
    case Miniaturize:
        painter.drawLine(c + QPointF(-d * 1.2, 0), c + QPointF(d * 1.2, 0));
        break;
    case Zoom:
        painter.drawLine(c + QPointF(-d * 1.2, 0), c + QPointF(d * 1.2, 0));
        painter.drawLine(c + QPointF(0, -d * 1.2), c + QPointF(0, d * 1.2));
        break;
    }
}

} // namespace RovoRodozoz
