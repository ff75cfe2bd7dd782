/*
 * Lays out and paints a note's time line and body as static text. The setters, the constructor and
 * awakeFromNib() go through resizeRect(), which measures the body, stores two rectangles and sets
 * the view's height; drawRect() later paints at those rectangles. Measuring and painting share
 * noteText(), so both use the same font, line spacing and wrapping.
 */
#include "Pellion/note/NoteContentView.h"

#include "Corvath/category/NSFontExtendTool.h"

#include "Platform/AppKit/AttributedString.h"
#include "Platform/AppKit/InterfaceFile.h"

using Platform::AppKit::AttributedString;

static AttributedString noteText(const QString& text, double fontSize, const QColor& color)
{
    QTextCharFormat format;
    format.setFont(ExtendTool::fontWithFontSize(fontSize));
    // Measuring passes an invalid colour, which leaves the foreground unset; colour does not
    // change the size.
    if (color.isValid())
        format.setForeground(color);
    AttributedString styled(text, format);
    Platform::AppKit::ParagraphStyle paragraph;
    paragraph.alignment = Qt::AlignLeft;
    paragraph.lineSpacing = 15;
    paragraph.lineBreakMode = Platform::AppKit::LineBreakMode::CharWrapping;
    styled.setParagraphStyle(paragraph);
    return styled;
}

namespace {
[[maybe_unused]] const bool registered
    = Platform::AppKit::InterfaceFile::registerViewClass<NoteContentView>(QStringLiteral("NoteContentView"));
}

NoteContentView::NoteContentView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    resizeRect();
}

void NoteContentView::awakeFromNib()
{
    resizeRect();
    setNeedsDisplay();
}

void NoteContentView::setTime(const QString& time)
{
    m_time = time;
    resizeRect();
    setNeedsDisplay();
}

void NoteContentView::setContent(const QString& content)
{
    m_content = content;
    resizeRect();
    setNeedsDisplay();
}

double NoteContentView::heightForStringDrawing(const QString& text, double fontSize, double width)
{
    if (text.isNull())
        return 0;
    return noteText(text, fontSize, QColor()).boundingSize(width).height();
}

void NoteContentView::resizeRect()
{
    if (m_time.isNull())
        m_time = QStringLiteral("");
    if (m_content.isNull())
        m_content = QStringLiteral("");
    const double width = frame().width() - 30;
    m_timeRect = QRectF(18, 15, width, 20);
    const double bodyHeight = heightForStringDrawing(m_content, 14, width);
    m_contentRect = QRectF(18, 55, width, bodyHeight);
    // The body starts at 55, so body + 70 leaves 15 below it. A body of 500 gives 545 > 508 and a
    // height of 570; a body of 100 gives 145 and the fixed 503.
    const double height = 45 + bodyHeight > 508 ? bodyHeight + 70 : 503;
    // The width stays as it was, so the rectangles just computed from it remain right.
    setFrame(QRectF(frame().topLeft(), QSizeF(frame().width(), height)));
    setNeedsDisplay();
}

void NoteContentView::drawText(
    QPainter& painter, const QString& text, const QRectF& frame, double fontSize, const QColor& color, double width)
{
    // Of the frame only the top-left counts; the size comes from the width and the measured
    // height.
    const double height = heightForStringDrawing(text, fontSize, width);
    noteText(text.trimmed(), fontSize, color).draw(painter, QRectF(frame.topLeft(), QSizeF(width, height)));
}

void NoteContentView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    View::drawRect(painter, dirtyRect);
    const double width = bounds().width() - 30;
    drawText(painter, m_time, m_timeRect, 14, timeColor(), width);
    drawText(painter, m_content, m_contentRect, 14, QColor(Qt::black), width);
}
