/*
 * Draws its own title, centred, in a single colour that the mouse handlers switch. drawRect reads
 * only m_titleColor for it; restyle and setTitle copy one of the three state colours there. The
 * text itself is kept by the base button, and setTitle measures it to set the frame's width.
 */
#include "RovoRodozoz/Buttons/TextButtonView.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/util/TextAttributes.h"
#include "Platform/AppKit/Drawing.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace RovoRodozoz {

TextButtonView::TextButtonView(const QRectF& frame, QWidget* parent)
    : Button(frame, parent)
{
    setMouseTracking(true);
    setFocusRingType(FocusRingType::None);
    m_font = ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 18, false);
    m_fontColor = QColor::fromRgbF(91 / 255.0, 174 / 255.0, 240 / 255.0, 1.0);
    m_fontEnterColor = QColor::fromRgbF(91 / 255.0, 174 / 255.0, 240 / 255.0, 0.6);
    m_fontDownColor = QColor::fromRgbF(91 / 255.0, 174 / 255.0, 240 / 255.0, 0.9);
    m_titleColor = m_fontColor;
}

void TextButtonView::setTitleFont(const QFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    update();
}

void TextButtonView::setFontColor(const QColor& color)
{
    if (color == m_fontColor)
        return;
    // The new colour shows once m_titleColor is next taken from it, by setTitle, mouseExited or
    // mouseUp.
    m_fontColor = color;
    update();
}

void TextButtonView::setFontEnterColor(const QColor& color)
{
    if (color == m_fontEnterColor)
        return;
    m_fontEnterColor = color;
    update();
}

void TextButtonView::setFontDownColor(const QColor& color)
{
    if (color == m_fontDownColor)
        return;
    m_fontDownColor = color;
    update();
}

QSizeF TextButtonView::titleSize() const
{
    TextAttributes a;
    a.font = m_font;
    return a.sizeOfText(title().isNull() ? QString() : title());
}

void TextButtonView::setTitle(const QString& title)
{
    Button::setTitle(title.isNull() ? QString() : title);
    m_titleColor = m_fontColor;
    // titleSize reads title(), so the base must already hold the new text. A width of 42.3 becomes
    // 43, one more makes it even, and the 4 points of margin give 48; an empty title gives 4.
    const QString text = this->title();
    const int w = text.isEmpty() ? 0 : int(std::ceil(titleSize().width()));
    setFrame(QRectF(frame().topLeft(), QSizeF(w + (w % 2) + 4, frame().height())));
    update();
}

void TextButtonView::restyle(const QColor& color)
{
    m_titleColor = color;
    update();
}

void TextButtonView::drawRect(QPainter& painter, const QRectF&)
{
    TextAttributes a;
    a.font = m_font;
    a.foregroundColor = m_titleColor;
    const QString text = title();
    const QSizeF size = a.sizeOfText(text);
    // The text is placed by its baseline, so the ascent is added to the top of the centred box.
    // With bounds of 50 by 24, a text of 42 by 20 and an ascent of 15, it starts at (4, 17).
    const double ascent = QFontMetricsF(Platform::AppKit::drawingFont(m_font)).ascent();
    const double x = (bounds().width() - size.width()) / 2;
    const double y = (bounds().height() - size.height()) / 2 + ascent;
    a.drawAtBaseline(painter, text, QPointF(x, y), 0);
}

void TextButtonView::mouseEntered(QEvent*)
{
    m_hovered = true;
    restyle(m_fontEnterColor);
}

void TextButtonView::mouseExited(QEvent*)
{
    m_hovered = false;
    m_mouseDown = false;
    restyle(m_fontColor);
}

void TextButtonView::mouseDown(QMouseEvent*)
{
    m_mouseDown = true;
    restyle(m_fontDownColor);
}

void TextButtonView::mouseUp(QMouseEvent* event)
{
    m_mouseDown = false;
    // A release outside the bounds or on a disabled button sends nothing, but the title takes the
    // rest colour either way.
    if (bounds().contains(event->position()) && isEnabled())
        sendAction();
    restyle(m_fontColor);
}

} // namespace RovoRodozoz
