/*
 * Stores the two colours and recolours the title through fitColor after a new text colour or
 * title, skipping values that change nothing.
 */
#include "Corvath/category/NSButtonEx.h"

void NSButtonEx::setBackgroundColor(const QColor& color)
{
    if (color == m_backgroundColor && color.isValid() == m_backgroundColor.isValid())
        return;
    m_backgroundColor = color;
    setNeedsDisplay(true);
}

void NSButtonEx::setTextColor(const QColor& color)
{
    if (color == m_textColor && color.isValid() == m_textColor.isValid())
        return;
    m_textColor = color;
    fitColor();
}

void NSButtonEx::setTitle(const QString& title)
{
    // A null and an empty QString compare equal, so their null states are compared too.
    if (title == Button::title() && !title.isNull() == !Button::title().isNull())
        return;
    Button::setTitle(title);
    fitColor();
}

void NSButtonEx::fitColor()
{
    // Edits a local copy, which has to be set back.
    Platform::AppKit::AttributedString styled = attributedTitle();
    if (styled.isEmpty())
        return;
    QTextCharFormat colour;
    colour.setForeground(m_textColor.isValid() ? m_textColor : QColor(Qt::white));
    styled.addAttributes(colour);
    setAttributedTitle(styled);
}
