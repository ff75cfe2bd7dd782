/*
 * Shows and edits attributed text, with a selection, clickable links and a cursor shape per range.
 * The attributed string in m_storage is the source; rebuild copies it into a QTextDocument, which
 * does the layout, painting and hit testing. Storage indexes serve directly as document positions,
 * so the two must hold the same characters. Mouse and key events turn into selection changes or
 * into a new storage string, and an edit rebuilds the document before the caret is placed in the
 * new text.
 */
#include "Platform/AppKit/TextView.h"

#include "Platform/AppKit/Drawing.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace Platform::AppKit {

TextView::TextView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
    , m_document(new QTextDocument(this))
{
    // Without a margin the text starts at the view's own corner, so view points can go to the
    // layout's hit test unshifted.
    m_document->setDocumentMargin(0);
    // The system's points, one per logical pixel, as the attributed strings measure them.
    m_document->setDefaultFont(drawingFont(QFont(), 12));
    // Moves must arrive with no button down for mouseMoveEvent to change the cursor on hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void TextView::setDrawsBackground(bool draws)
{
    m_drawsBackground = draws;
    update();
}

void TextView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void TextView::setEditable(bool editable)
{
    m_editable = editable;
    if (editable)
        m_selectable = true;
    setFocusPolicy(m_editable ? Qt::ClickFocus : Qt::NoFocus);
}

void TextView::setSelectable(bool selectable)
{
    m_selectable = selectable;
    if (!selectable) {
        setEditable(false);
        setSelectedRange(0, 0);
    }
}

void TextView::clearDefaultStyle()
{
    setDrawsBackground(false);
    setEditable(false);
    setSelectable(false);
}

void TextView::setSelectedRange(qsizetype start, qsizetype length)
{
    const qsizetype n = m_storage.length();
    // The start is clamped first, because the room left for the length depends on it: with 10
    // characters, (8, 5) becomes (8, 2) and (12, 3) becomes (10, 0).
    m_selStart = std::clamp<qsizetype>(start, 0, n);
    m_selLength = std::clamp<qsizetype>(length, 0, n - m_selStart);
    update();
}

TextView::~TextView() = default;

void TextView::setTextStorage(const AttributedString& text)
{
    m_storage = text;
    rebuild();
    setSelectedRange(m_selStart, m_selLength);
    update();
}

void TextView::rebuild()
{
    m_document->clear();
    QTextCursor cursor(m_document);
    const ParagraphStyle para = m_storage.paragraphStyle();
    QTextBlockFormat block;
    block.setAlignment(para.alignment);
    if (para.lineSpacing > 0)
        block.setLineHeight(para.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.setBlockFormat(block);
    const QString text = m_storage.string();
    qsizetype start = 0;
    while (start < text.size()) {
        // Runs of characters with the same attributes go in as one piece.
        const QTextCharFormat f = m_storage.attributesAtIndex(start);
        qsizetype end = start + 1;
        while (end < text.size() && m_storage.attributesAtIndex(end) == f)
            ++end;
        QTextCharFormat g = f;
        // Drawn at the size the string measures, so a view sized by its text holds it.
        if (g.hasProperty(QTextFormat::FontFamilies) || g.hasProperty(QTextFormat::FontPointSize)
            || g.hasProperty(QTextFormat::FontWeight) || g.hasProperty(QTextFormat::FontItalic)) {
            // A run that sets a family, weight or slant but no size gets 12 points, the document's
            // default size; a run with none of these keeps the default font.
            QFont font = g.font();
            if (!g.hasProperty(QTextFormat::FontPointSize))
                font.setPointSizeF(12);
            g.setFont(drawingFont(font), QTextCharFormat::FontPropertiesAll);
        }
        if (!g.anchorHref().isEmpty())
            g.setAnchor(true);
        cursor.insertText(text.mid(start, end - start), g);
        start = end;
    }
    // A width of -1 turns wrapping off, so a view with no width yet does not break its lines.
    m_document->setTextWidth(width() > 0 ? width() : -1);
}

// Only the line width changes with the frame, so the text is laid out again without a rebuild.
void TextView::viewFrameDidChange() { m_document->setTextWidth(width() > 0 ? width() : -1); }

double TextView::firstBaselineOffsetFromTop() const
{
    const QTextBlock block = m_document->firstBlock();
    // Asking for the block's place lays the document out first.
    const QRectF place = m_document->documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return 0;
    const QTextLine line = layout->lineAt(0);
    // The line's y counts from its block, so the block's top is added before the ascent.
    return place.top() + line.y() + line.ascent();
}

void TextView::drawRect(QPainter& painter, const QRectF&)
{
    if (m_drawsBackground && m_backgroundColor.isValid())
        painter.fillRect(bounds(), m_backgroundColor);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(QPointF(0, 0), size());
    if (m_selLength > 0) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = QTextCursor(m_document);
        selection.cursor.setPosition(int(m_selStart));
        selection.cursor.setPosition(int(m_selStart + m_selLength), QTextCursor::KeepAnchor);
        selection.format.setBackground(palette().highlight());
        selection.format.setForeground(palette().highlightedText());
        context.selections.append(selection);
    }
    if (m_editable && hasFocus())
        context.cursorPosition = int(m_selStart + m_selLength);
    painter.save();
    painter.setClipRect(context.clip);
    m_document->documentLayout()->draw(&painter, context);
    painter.restore();
}

qsizetype TextView::indexAt(const QPointF& point) const
{
    const int pos = m_document->documentLayout()->hitTest(point, Qt::ExactHit);
    // A position at or past the end has no character whose attributes could be read, so it counts
    // as a miss.
    return pos < 0 || pos >= m_storage.length() ? -1 : pos;
}

QString TextView::linkAt(const QPointF& point) const
{
    const qsizetype i = indexAt(point);
    return i < 0 ? QString() : m_storage.attributesAtIndex(i).anchorHref();
}

bool TextView::clickedOnLink(const QString& link, qsizetype index)
{
    return m_linkHandler && m_linkHandler(this, link, index);
}

qsizetype TextView::caretIndexAt(const QPointF& point) const
{
    // FuzzyHit answers the nearest position, so a click beside the text still places a caret, and
    // the end of the text is a valid answer here.
    const int pos = m_document->documentLayout()->hitTest(point, Qt::FuzzyHit);
    return std::clamp<qsizetype>(pos < 0 ? m_storage.length() : pos, 0, m_storage.length());
}

void TextView::mouseDown(QMouseEvent* event)
{
    const QPointF p = event->position();
    const QString link = linkAt(p);
    // Links are tried first, so they work in a view that is not selectable; an unhandled one falls
    // through to placing the caret.
    if (!link.isEmpty() && clickedOnLink(link, indexAt(p)))
        return;
    if (!m_selectable)
        return;
    m_dragAnchor = caretIndexAt(p);
    setSelectedRange(m_dragAnchor, 0);
}

void TextView::mouseDragged(QMouseEvent* event)
{
    if (!m_selectable || m_dragAnchor < 0)
        return;
    const qsizetype to = caretIndexAt(event->position());
    // Dragging back from 7 to 3 gives start 3 and length 4.
    setSelectedRange(std::min(m_dragAnchor, to), std::abs(to - m_dragAnchor));
}

void TextView::replaceSelection(const QString& text)
{
    const qsizetype start = m_selStart;
    // Typed text takes the attributes of the character before it.
    const QTextCharFormat attributes
        = m_storage.length() == 0 ? QTextCharFormat() : m_storage.attributesAtIndex(std::max<qsizetype>(0, start - 1));
    AttributedString edited = m_storage.attributedSubstring(0, start);
    AttributedString typed(text);
    if (!text.isEmpty())
        typed.addAttributes(attributes);
    edited.append(typed);
    // With "abcd", a selection of (1, 2) and "X" typed, the pieces "a", "X" and "d" give "aXd" and
    // a caret at 2.
    edited.append(m_storage.attributedSubstring(start + m_selLength, m_storage.length() - start - m_selLength));
    edited.setParagraphStyle(m_storage.paragraphStyle());
    m_storage = edited;
    rebuild();
    setSelectedRange(start + text.size(), 0);
}

void TextView::keyPressEvent(QKeyEvent* event)
{
    if (!m_editable) {
        View::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        // With no selection the character before the caret is selected first, so the same
        // replacement deletes it; at the start nothing is removed.
        if (m_selLength == 0 && m_selStart > 0)
            setSelectedRange(m_selStart - 1, 1);
        replaceSelection(QString());
    } else if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        replaceSelection(event->text());
    } else {
        View::keyPressEvent(event);
    }
}

void TextView::mouseMoveEvent(QMouseEvent* event)
{
    const qsizetype i = indexAt(event->position());
    const QVariant shape = i < 0 ? QVariant() : m_storage.attributesAtIndex(i).property(CursorProperty);
    setCursor(shape.isValid() ? Qt::CursorShape(shape.toInt()) : Qt::ArrowCursor);
    View::mouseMoveEvent(event);
}

} // namespace Platform::AppKit
