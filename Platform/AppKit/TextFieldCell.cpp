/*
 * Holds the text and look of a field and paints them in order: background, edge, then text. Text
 * is kept as an attributed string in either case, and m_plain tells whether the cell's own font
 * and colour style it. Drawing and measuring both go through styledString, so cellSize fits what
 * is drawn.
 */
#include "Platform/AppKit/TextFieldCell.h"

#include <QPainter>

namespace Platform::AppKit {

TextFieldCell::TextFieldCell() { m_font.setPointSizeF(13); }

TextFieldCell::~TextFieldCell() = default;

void TextFieldCell::setStringValue(const QString& text)
{
    m_attributed = AttributedString(text);
    m_plain = true;
}

void TextFieldCell::setAttributedStringValue(const AttributedString& text)
{
    m_attributed = text;
    m_plain = false;
}

AttributedString TextFieldCell::styledString() const
{
    if (!m_plain) {
        // Attributed text keeps its own font, colour and paragraph style. Link attributes go onto
        // a copy, leaving the stored text as it was set.
        if (m_linkAttributes.properties().isEmpty())
            return m_attributed;
        AttributedString linked = m_attributed;
        linked.addAttributesToLinks(m_linkAttributes);
        return linked;
    }
    QTextCharFormat f;
    f.setFont(m_font, QTextCharFormat::FontPropertiesAll);
    // When disabled, black at 0x40 of 0xFF, about a quarter opaque, replaces the text colour.
    f.setForeground(m_enabled ? m_textColor : QColor(0, 0, 0, 0x40));
    AttributedString s(m_attributed.string(), f);
    // Single-line mode overrides the chosen line break mode.
    s.setParagraphStyle({ m_alignment, 0, m_singleLine ? LineBreakMode::TruncatingTail : m_lineBreak });
    return s;
}

QRectF TextFieldCell::titleRectForBounds(const QRectF& bounds) const { return bounds.adjusted(2, 0, -2, 0); }

QSizeF TextFieldCell::cellSize() const
{
    const QSizeF s = styledString().boundingSize();
    // The 4 matches the insets of titleRectForBounds: text 50 wide gives a cell 54 wide, which
    // leaves 50 for the text.
    return QSizeF(s.width() + 4, s.height());
}

void TextFieldCell::drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view)
{
    if (m_drawsBackground && m_backgroundColor.isValid())
        painter.fillRect(frame, m_backgroundColor);
    if (m_bezeled || m_bordered) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        // A one-pixel line on the right or bottom edge would fall just outside the frame. For a
        // frame 100 wide from 0, the right line lands at 99, the last column.
        const QRectF edge = frame.adjusted(0, 0, -1, -1);
        if (m_bezeled) {
            // Sunken: darker along the top and left, lighter along the bottom and right.
            painter.setPen(QColor(0, 0, 0, 0x60));
            painter.drawLine(edge.topLeft(), edge.topRight());
            painter.drawLine(edge.topLeft(), edge.bottomLeft());
            painter.setPen(QColor(0, 0, 0, 0x28));
            painter.drawLine(edge.bottomLeft(), edge.bottomRight());
            painter.drawLine(edge.topRight(), edge.bottomRight());
        } else {
            painter.setPen(QColor(0, 0, 0, 0x80));
            painter.drawRect(edge);
        }
        painter.restore();
    }
    drawInteriorWithFrame(painter, frame, view);
}

void TextFieldCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, QWidget*)
{
    AttributedString text = styledString();
    ParagraphStyle paragraph = text.paragraphStyle();
    // Set on the copy about to be drawn, so the string that cellSize measures does not carry this
    // flag.
    paragraph.truncatesLastVisibleLine = m_truncatesLastLine;
    text.setParagraphStyle(paragraph);
    drawText(painter, text, titleRectForBounds(frame));
}

void TextFieldCell::drawText(QPainter& painter, const AttributedString& text, const QRectF& rect)
{
    text.draw(painter, rect);
}

} // namespace Platform::AppKit
