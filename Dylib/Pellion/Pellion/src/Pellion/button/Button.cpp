/*
 * Draws a rounded, coloured push button with centred text and turns mouse events into an action.
 * Two flags, pressed and pointer inside, drive the look: the pointer's presence fades the opacity
 * between 0.8 and 1.0, and both together darken the background. A press sets the first flag, and a
 * release within the bounds sends the action.
 */
#include "Pellion/button/Button.h"

#include "Platform/AppKit/AnimationContext.h"
#include "Platform/AppKit/Drawing.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

using namespace Platform::AppKit;

namespace Pellion {

Button::Button(const QRectF& frame, QWidget* parent)
    : Control(frame, parent)
{
    // The resting opacity, the same value mouseExited fades back to.
    setAlphaValue(0.8);
    m_mouseDown = false;
    m_mouseIn = false;
    m_textSize = 8.0;
    m_backgroundColor = Qt::red;
    m_textColor = Qt::white;
    m_textString = QStringLiteral("");
    // Without tracking, Qt delivers move events only while a mouse button is held.
    setMouseTracking(true);
}

void Button::setBackgroundColor(const QColor& color)
{
    if (color != m_backgroundColor)
        m_backgroundColor = color;
    setNeedsDisplay();
}

AttributedString Button::displayString() const
{
    QTextCharFormat f;
    f.setForeground(m_textColor);
    QFont font;
    // The text size is a margin above and below, not the font size: a height of 30 with 8 gives 14
    // points. Heights of 17 or less give 1, as a point size must be positive.
    font.setPointSizeF(std::max(1.0, bounds().height() - 2 * m_textSize));
    f.setFont(font, QTextCharFormat::FontPropertiesAll);
    return AttributedString(m_textString, f);
}

void Button::setDisplayString(const AttributedString& text)
{
    // Only the text and its first character's colour are taken over; displayString makes the font
    // anew from the height. Empty text has no first character, so the colour stays.
    m_textString = text.string();
    if (text.isEmpty())
        return;
    const QTextCharFormat f = text.attributesAtIndex(0);
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        m_textColor = f.foreground().color();
}

QColor Button::effectBackgroundColor() const
{
    // Dragging off the button while pressed brings back the plain colour.
    if (!(m_mouseDown && m_mouseIn))
        return m_backgroundColor;
    // Converted to RGB first so the channels can be scaled: a red of 1.0 becomes 0.7, while alpha
    // is kept.
    const QColor c = m_backgroundColor.toRgb();
    return QColor::fromRgbF(c.redF() * 0.7f, c.greenF() * 0.7f, c.blueF() * 0.7f, c.alphaF());
}

void Button::drawRect(QPainter& painter, const QRectF& dirty)
{
    Control::drawRect(painter, dirty);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(bounds().adjusted(3, 3, -3, -3), 6, 6);
    painter.fillPath(box, effectBackgroundColor());
    const AttributedString text = displayString();
    const QSizeF size = text.boundingSize();
    // Centred both ways; the one-point nudge to the right is the look's own.
    text.draw(painter,
        QRectF(QPointF((bounds().width() - size.width()) / 2 + 1, (bounds().height() - size.height()) / 2), size));
    painter.restore();
}

void Button::mouseDown(QMouseEvent*)
{
    m_mouseDown = true;
    setNeedsDisplay();
}

void Button::mouseUp(QMouseEvent* event)
{
    if (!m_mouseDown)
        return;
    // Cleared before the bounds test, so a release outside ends the press without an action.
    m_mouseDown = false;
    setNeedsDisplay();
    if (!bounds().contains(event->position()))
        return;
    // Sent on the next pass of the event loop, as the press has fully ended by then.
    QTimer::singleShot(0, this, [this] { sendAction(); });
}

void Button::mouseDragged(QMouseEvent* event)
{
    // Qt sends no enter or leave events during a drag, so crossings are worked out from the
    // position. Comparing with the flag starts a fade only on a crossing, not on each move.
    const bool inside = bounds().contains(event->position());
    if (inside && !m_mouseIn)
        mouseEntered(event);
    else if (!inside && m_mouseIn)
        mouseExited(event);
}

void Button::mouseEntered(QEvent*)
{
    m_mouseIn = true;
    AnimationContext::runAnimationGroup([this](AnimationContext&) { AnimationContext::animateAlpha(this, 1.0); });
    setNeedsDisplay();
}

void Button::mouseExited(QEvent*)
{
    m_mouseIn = false;
    AnimationContext::runAnimationGroup([this](AnimationContext&) { AnimationContext::animateAlpha(this, 0.8); });
    setNeedsDisplay();
}

} // namespace Pellion
