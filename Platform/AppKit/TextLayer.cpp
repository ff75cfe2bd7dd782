/*
 * Applies changes to a text layer's string, font, colour and layout choices and marks the layer
 * for redrawing. Two of the properties can also be read and written by key path; those writes go
 * through the ordinary setters, so they redraw under the same conditions.
 */
#include "Platform/AppKit/TextLayer.h"

namespace Platform::AppKit {

void TextLayer::setString(const QString& string)
{
    // A null and an empty QString compare equal, so the isNull test lets a change between them
    // through.
    if (m_string == string && m_string.isNull() == string.isNull())
        return;
    m_string = string;
    setNeedsDisplay();
}

void TextLayer::setFont(const QFont& font)
{
    m_font = font;
    setNeedsDisplay();
}

void TextLayer::setFontSize(double points)
{
    if (m_fontSize == points)
        return;
    m_fontSize = points;
    setNeedsDisplay();
}

void TextLayer::setForegroundColor(const QColor& color)
{
    if (m_foregroundColor == color)
        return;
    m_foregroundColor = color;
    setNeedsDisplay();
}

void TextLayer::setAlignmentMode(Alignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextLayer::setTruncationMode(Truncation truncation)
{
    m_truncation = truncation;
    setNeedsDisplay();
}

void TextLayer::setWrapped(bool wrapped)
{
    m_wrapped = wrapped;
    setNeedsDisplay();
}

QVariant TextLayer::valueForKeyPath(const QString& keyPath) const
{
    if (keyPath == u"fontSize")
        return m_fontSize;
    if (keyPath == u"foregroundColor")
        return m_foregroundColor;
    return Layer::valueForKeyPath(keyPath);
}

bool TextLayer::setValueForKeyPath(const QString& keyPath, const QVariant& value)
{
    // A value that does not convert arrives as 0 or as an invalid colour, and the answer is still
    // true.
    if (keyPath == u"fontSize")
        setFontSize(value.toDouble());
    else if (keyPath == u"foregroundColor")
        setForegroundColor(value.value<QColor>());
    else
        return Layer::setValueForKeyPath(keyPath, value);
    return true;
}

} // namespace Platform::AppKit
