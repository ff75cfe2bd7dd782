/*
 * Draws a cell's value as one styled block, the first line as title and the rest as subtitle. The
 * flags, fonts and colours are only stored by their setters; styledText reads them afresh at each
 * drawing, together with the background style and the view's focus. drawInteriorWithFrame then
 * puts the result into the rectangle from titleRectForBounds.
 */
#include "Pellion/message/MessageNameTextCell.h"

#include "Corvath/category/NSFontExtendTool.h"

#include <QWidget>

using Platform::AppKit::AttributedString;

MessageNameTextCell::MessageNameTextCell() { commonInit(); }

void MessageNameTextCell::commonInit()
{
    m_titleFont = ExtendTool::fontWithFontSize(14);
    m_subTitleFont = ExtendTool::fontWithFontSize(12);
    m_titleColor = defaultTitleColor();
    m_subTitleColor = defaultSubTitleColor();
    m_hilightTitleColor = QColor(Qt::white);
    m_hilightSubTitleColor = QColor(Qt::white);
    m_isSupportHighlight = true;
}

static QTextCharFormat styled(const QFont& font, const QColor& color, bool struck)
{
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(color);
    if (struck)
        format.setFontStrikeOut(true);
    return format;
}

AttributedString MessageNameTextCell::styledText(QWidget* view)
{
    const QString value = stringValue();
    const QStringList lines = value.split(QLatin1Char('\n'));
    const bool struck = m_hasExistAndDeleted || m_isDeleted;
    // Used only when struck is true; otherwise the cell's own title and subtitle colours apply.
    const QColor markColor = m_hasExistAndDeleted ? defaultTitleColor() : QColor(Qt::red);
    AttributedString text;
    if (lines.size() >= 2) {
        const qsizetype titleLength = lines.first().size();
        text = AttributedString(value);
        text.addAttributes(styled(m_titleFont, struck ? markColor : m_titleColor, struck), 0, titleLength);
        // The subtitle range starts at the line break itself: in "Ann\n12" the title covers the
        // first three characters and this begins at index 3.
        text.addAttributes(styled(m_subTitleFont, struck ? markColor : m_subTitleColor, struck), titleLength, -1);
    } else {
        text = AttributedString(lines.value(0), styled(m_titleFont, struck ? markColor : m_titleColor, struck));
    }
    m_ishigh = m_isSupportHighlight && backgroundStyle() == BackgroundStyle::Emphasized;
    if (m_ishigh) {
        QTextCharFormat recolour;
        // A selection the table no longer has focus for is drawn dark.
        const bool focused = view && view->hasFocus();
        recolour.setForeground(focused ? QColor(Qt::white) : QColor(Qt::black));
        // Applied last and to the whole text, so a selected row also loses the red of a deleted
        // item.
        text.addAttributes(recolour);
    }
    m_ishigh = false;
    Platform::AppKit::ParagraphStyle paragraph;
    paragraph.lineSpacing = 0;
    paragraph.lineBreakMode = Platform::AppKit::LineBreakMode::TruncatingTail;
    text.setParagraphStyle(paragraph);
    return text;
}

void MessageNameTextCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, QWidget* view)
{
    const AttributedString text = styledText(view);
    text.draw(painter, titleRectForBounds(frame).adjusted(0, -2, 0, 4));
}

QRectF MessageNameTextCell::titleRectForBounds(const QRectF& bounds) const
{
    const QRectF r = TextFieldCell::titleRectForBounds(bounds);
    // A fixed sample of two lines gives the height, so the block does not depend on the cell's
    // value.
    AttributedString sample(QStringLiteral("st\nht"));
    Platform::AppKit::ParagraphStyle paragraph;
    paragraph.lineBreakMode = Platform::AppKit::LineBreakMode::TruncatingTail;
    sample.setParagraphStyle(paragraph);
    const double h = sample.boundingSize(r.width(), r.height()).height();
    if (r.height() <= h)
        return r;
    // With h at 34 and both rectangles 200 by 50 at the origin, the block is at (8, 3) and
    // measures 190 by 44.
    return QRectF(r.x() + 8, bounds.y() + (bounds.height() - h) / 2 - 5, r.width() - 10, h + 10);
}
