#include "Platform/AppKit/TextView.h"

#include "Platform/AppKit/Drawing.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace Platform::AppKit {

TextView::TextView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
    , m_document(new QTextDocument(this))
{
    m_document->setDocumentMargin(0);
    setMouseTracking(true);
}

TextView::~TextView() = default;

void TextView::setTextStorage(const AttributedString& text)
{
    m_storage = text;
    rebuild();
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
        if (!g.anchorHref().isEmpty())
            g.setAnchor(true);
        // Sizes are the system's points, drawn as the measures take them (as text fields do).
        if (g.hasProperty(QTextFormat::FontPointSize))
            g.setFontPointSize(drawingFont(g.font()).pointSizeF());
        cursor.insertText(text.mid(start, end - start), g);
        start = end;
    }
    m_document->setTextWidth(width() > 0 ? width() : -1);
}

void TextView::viewFrameDidChange() { m_document->setTextWidth(width() > 0 ? width() : -1); }

void TextView::drawRect(QPainter& painter, const QRectF&)
{
    painter.save();
    m_document->drawContents(&painter, QRectF(QPointF(0, 0), size()));
    painter.restore();
}

qsizetype TextView::indexAt(const QPointF& point) const
{
    const int pos = m_document->documentLayout()->hitTest(point, Qt::ExactHit);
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

void TextView::mouseDown(QMouseEvent* event)
{
    const QPointF p = event->position();
    const QString link = linkAt(p);
    if (!link.isEmpty())
        clickedOnLink(link, indexAt(p));
}

void TextView::mouseMoveEvent(QMouseEvent* event)
{
    const qsizetype i = indexAt(event->position());
    const QVariant shape = i < 0 ? QVariant() : m_storage.attributesAtIndex(i).property(CursorProperty);
    setCursor(shape.isValid() ? Qt::CursorShape(shape.toInt()) : Qt::ArrowCursor);
    View::mouseMoveEvent(event);
}

} // namespace Platform::AppKit
