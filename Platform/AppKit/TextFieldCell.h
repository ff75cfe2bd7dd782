#pragma once
#include "Platform/AppKit/AttributedString.h"

#include <QColor>
#include <QFont>
#include <QRectF>

class QPainter;
class QWidget;

namespace Platform::AppKit {

class FieldEditor;

// What draws a text field: its text, font, colour, alignment and line breaking.
// Subclasses restyle the text and move it inside the frame.
class TextFieldCell {
public:
    enum class BackgroundStyle { Normal = 0, Emphasized = 1 };

    TextFieldCell();
    virtual ~TextFieldCell();

    QString stringValue() const { return m_attributed.string(); }
    // Replaces the text; the field's font and colour become its attributes.
    virtual void setStringValue(const QString& text);
    AttributedString attributedStringValue() const { return m_attributed; }
    virtual void setAttributedStringValue(const AttributedString& text);

    // The font the text is drawn in (a subclass that draws in a font of its own answers that).
    virtual QFont font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color) { m_textColor = color; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    LineBreakMode lineBreakMode() const { return m_lineBreak; }
    void setLineBreakMode(LineBreakMode mode) { m_lineBreak = mode; }
    bool usesSingleLineMode() const { return m_singleLine; }
    virtual void setUsesSingleLineMode(bool single) { m_singleLine = single; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    BackgroundStyle backgroundStyle() const { return m_backgroundStyle; }
    void setBackgroundStyle(BackgroundStyle style) { m_backgroundStyle = style; }
    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool draws) { m_drawsBackground = draws; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }
    // A thin line around the field, or a sunken bezel (which wins over the line).
    bool isBordered() const { return m_bordered; }
    void setBordered(bool bordered) { m_bordered = bordered; }
    bool isBezeled() const { return m_bezeled; }
    void setBezeled(bool bezeled) { m_bezeled = bezeled; }
    // Whether a click starts editing, or a selection of the text that cannot change it.
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    bool isSelectable() const { return m_selectable || m_editable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    bool truncatesLastVisibleLine() const { return m_truncatesLastLine; }
    void setTruncatesLastVisibleLine(bool truncates) { m_truncatesLastLine = truncates; }

    // Added over the links of an attributed text when it is drawn.
    QTextCharFormat linkTextAttributes() const { return m_linkAttributes; }
    void setLinkTextAttributes(const QTextCharFormat& attributes) { m_linkAttributes = attributes; }

    // The text as it is drawn: the stored text with the field's font, colour and paragraph style.
    virtual AttributedString styledString() const;
    // The text's rectangle inside the bounds: two points in from each side.
    virtual QRectF titleRectForBounds(const QRectF& bounds) const;
    // The size that shows the whole text as drawn, with the room around it.
    virtual QSizeF cellSize() const;
    // Where the field editor goes when editing starts in a frame, or when text is
    // selected: the standard place, two points in from each side of the frame given.
    virtual QRectF editWithFrame(const QRectF& frame) const { return TextFieldCell::titleRectForBounds(frame); }
    virtual QRectF selectWithFrame(const QRectF& frame) const { return TextFieldCell::titleRectForBounds(frame); }
    // Styles the editor a field opens over the cell, before it shows.
    virtual void setUpFieldEditorAttributes(FieldEditor* editor) { Q_UNUSED(editor) }
    virtual void drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view);
    virtual void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, QWidget* view);

protected:
    // Draws the attributed text into the rectangle, truncating as the break mode says.
    static void drawText(QPainter& painter, const AttributedString& text, const QRectF& rect);

private:
    AttributedString m_attributed;
    bool m_plain = true;
    QFont m_font;
    QColor m_textColor = QColor(0, 0, 0, 0xD8);
    Qt::Alignment m_alignment = Qt::AlignLeft;
    LineBreakMode m_lineBreak = LineBreakMode::Clipping;
    bool m_singleLine = false;
    bool m_bordered = false;
    bool m_bezeled = false;
    bool m_editable = false;
    bool m_selectable = false;
    bool m_truncatesLastLine = true;
    bool m_highlighted = false;
    bool m_enabled = true;
    BackgroundStyle m_backgroundStyle = BackgroundStyle::Normal;
    bool m_drawsBackground = false;
    QColor m_backgroundColor;
    QTextCharFormat m_linkAttributes;
};

} // namespace Platform::AppKit
