/*
 * Holds the sort state, title placement and line drawing that concrete header cells combine in
 * their own drawInRect. A pressed header goes through highlight, which has the subclass draw its
 * strip and then lays the sort triangle over it. Priority 0 matters twice: it changes the title's
 * insets and makes the triangle visible. The setters only store values and request no redraw.
 */
#include "RovoRodozoz/Lists/HeaderTitleCell.h"

#include "RovoRodozoz/Palette/CommonColors.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

using Platform::AppKit::AttributedString;
using Platform::AppKit::TableHeaderCell;

namespace RovoRodozoz {

HeaderTitleCell::HeaderTitleCell(const QString& title, bool ascending, qint64 priority, bool hasTitleBorderlines)
    : TableHeaderCell(title)
    , m_ascending(ascending)
    , m_priority(priority)
    , m_hasTitleBorderline(hasTitleBorderlines)
    , m_hasLeftTitleBorderLine(hasTitleBorderlines)
{
}

// Three stops of one colour make a flat fill. Each cell takes the colour when it is constructed,
// so a later palette change does not reach its stored gradient.
QGradientStops HeaderTitleCell::plainGradient()
{
    const QColor c = CommonColors::shared().backgroundColor();
    return { { 0.0, c }, { 0.5, c }, { 1.0, c } };
}

// An empty title has nothing to carry the alignment, so set the text first. The rest of the
// paragraph style is kept.
void HeaderTitleCell::setTextAlignment(Qt::Alignment alignment)
{
    if (stringValue().isEmpty())
        return;
    AttributedString title = attributedStringValue();
    auto paragraph = title.paragraphStyle();
    paragraph.alignment = alignment;
    title.setParagraphStyle(paragraph);
    setAttributedStringValue(title);
}

void HeaderTitleCell::setSort(bool ascending, qint64 priority)
{
    m_ascending = ascending;
    m_priority = priority;
}

// Strokes with whatever pen the painter holds, so the caller sets it first. For a rectangle at y =
// 0 and 28 high, the top line runs at 1, the left edge from 2 to 28 and the bottom line at 28.
void HeaderTitleCell::drawTitleLines(QPainter& painter, const QRectF& r) const
{
    QPainterPath lines;
    if (m_hasLeftTitleBorderLine) {
        lines.moveTo(r.x(), r.y() + 2);
        lines.lineTo(r.x(), r.y() + r.height());
    } else {
        lines.moveTo(r.x(), r.y() + r.height());
    }
    lines.lineTo(r.x() + r.width(), r.y() + r.height());
    lines.moveTo(r.x(), r.y() + 1);
    lines.lineTo(r.x() + r.width(), r.y() + 1);
    painter.drawPath(lines);
}

void HeaderTitleCell::drawOuterLines(QPainter& painter, QWidget* view) const
{
    if (!view)
        return;
    const double w = view->width();
    const double top = view->y();
    const double h = view->height();
    painter.save();
    painter.setPen(QPen(CommonColors::shared().titleBorderlineColor(), 1));
    painter.drawLine(QPointF(46, top), QPointF(w, top));
    QPainterPath bottom;
    if (m_hasLeftTitleBorderLine) {
        bottom.moveTo(46, top);
        bottom.lineTo(46, h);
    } else {
        bottom.moveTo(46, h);
    }
    bottom.lineTo(w, h);
    painter.drawPath(bottom);
    painter.restore();
}

QRectF HeaderTitleCell::insetTitle(const QRectF& rect) const
{
    QRectF t = rect;
    // An alignment with no horizontal flag counts as left too.
    const bool left = !(
        attributedStringValue().paragraphStyle().alignment & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify));
    // setX moves the left edge and keeps the right one. From x = 0 and width 100, a left title
    // becomes 10 to 100, or 10 to 92 in the primary column; a primary title aligned otherwise
    // becomes 0 to 92, and the remaining cases are unchanged.
    if (m_priority != 0 && left) {
        t.setX(t.x() + 10);
    } else if (m_priority == 0 && !stringValue().isEmpty()) {
        if (left) {
            t.setX(t.x() + 10);
            t.setWidth(t.width() - 8);
        } else {
            t.setWidth(t.width() - 8);
        }
    }
    return t;
}

QRectF HeaderTitleCell::titleRectForBounds(const QRectF& b) const
{
    QRectF t = TableHeaderCell::titleRectForBounds(b);
    // Measured within the available width, so wrapped lines count. A 16-high title in 28-high
    // bounds moves down by 6; one that fills or exceeds the base rectangle keeps it.
    const double th = attributedStringValue().boundingSize(t.width(), t.height()).height();
    if (th < t.height()) {
        t.moveTop(b.y() + (b.height() - th) / 2);
        t.setHeight(th);
    }
    return t;
}

void HeaderTitleCell::highlight(QPainter& painter, bool, const QRectF& frame, QWidget* view)
{
    // The strip goes first, or it would cover the triangle.
    drawInRect(painter, frame, true);
    drawSortIndicatorWithFrame(painter, frame, view, m_ascending, m_priority);
}

void HeaderTitleCell::drawSortIndicatorWithFrame(
    QPainter& painter, const QRectF& f, QWidget*, bool ascending, qint64 priority)
{
    // The triangle is 8 wide and ends 4 before the right edge: 88 to 96 in a frame 100 wide.
    // Ascending points up near the bottom, descending points down near the top. Other priorities
    // fill with transparent, so nothing shows.
    const double x0 = f.x() + f.width() - 12;
    QPainterPath triangle;
    if (ascending) {
        triangle.moveTo(x0, f.y() + f.height() - 5);
        triangle.lineTo(x0 + 4, f.y() + f.height() - 12);
        triangle.lineTo(x0 + 8, f.y() + f.height() - 5);
    } else {
        triangle.moveTo(x0, f.y() + 5);
        triangle.lineTo(x0 + 4, f.y() + 12);
        triangle.lineTo(x0 + 8, f.y() + 5);
    }
    triangle.closeSubpath();
    painter.fillPath(triangle, priority == 0 ? QColor(Qt::white) : QColor(Qt::transparent));
}

} // namespace RovoRodozoz
