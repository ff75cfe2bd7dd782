#include "RovoRodozoz/Lists/CustomTableHeaderCell.h"

#include "Corvath/category/NSBezierPathExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

using Platform::AppKit::AttributedString;
using Platform::AppKit::TableHeaderCell;

namespace RovoRodozoz {

void CustomTableHeaderCell::styleTitle(TableHeaderCell& cell, const QString& title)
{
    QTextCharFormat format;
    format.setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 12, false));
    format.setForeground(CommonColors::shared().popoverItemTextColor());
    AttributedString text(title, format);
    auto paragraph = text.paragraphStyle();
    paragraph.alignment = Qt::AlignLeft;
    text.setParagraphStyle(paragraph);
    cell.setAttributedStringValue(text);
}

QGradientStops CustomTableHeaderCell::plainGradient()
{
    const QColor c = CommonColors::shared().backgroundColor();
    return { { 0.0, c }, { 0.5, c }, { 1.0, c } };
}

CustomTableHeaderCell::CustomTableHeaderCell(const TableHeaderCell& cell)
    : m_gradient(plainGradient())
{
    styleTitle(*this, cell.stringValue());
}

std::unique_ptr<TableHeaderCell> CustomTableHeaderCell::copy() const
{
    return std::make_unique<CustomTableHeaderCell>(*this);
}

void CustomTableHeaderCell::alignTitle(TableHeaderCell& cell, Qt::Alignment alignment)
{
    if (cell.stringValue().isEmpty())
        return;
    AttributedString title = cell.attributedStringValue();
    auto paragraph = title.paragraphStyle();
    paragraph.alignment = alignment;
    title.setParagraphStyle(paragraph);
    cell.setAttributedStringValue(title);
}

void CustomTableHeaderCell::setTextAlignment(Qt::Alignment alignment) { alignTitle(*this, alignment); }

void CustomTableHeaderCell::drawTitleLines(QPainter& painter, const QRectF& r, bool hasLeftLine)
{
    QPainterPath lines;
    if (hasLeftLine) {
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

void CustomTableHeaderCell::setSort(bool ascending, qint64 priority)
{
    m_ascending = ascending;
    m_priority = priority;
}

// A gradient drawn at 90 degrees runs from the bottom of the rectangle to its top.
static void fillGradient(QPainter& painter, const QRectF& r, const QGradientStops& stops)
{
    if (stops.isEmpty())
        return;
    QLinearGradient g(r.bottomLeft(), r.topLeft());
    g.setStops(stops);
    painter.fillRect(r, g);
}

void CustomTableHeaderCell::drawBackgroundInRect(QPainter& painter, const QRectF& r, bool)
{
    painter.fillRect(r, Qt::transparent);
    if (!m_hasTitleBorderline) {
        fillGradient(painter, QRectF(r.x(), r.y() + 1, r.width(), r.height() - 2), m_gradient);
        return;
    }
    fillGradient(painter, r, m_gradient);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(CommonColors::shared().titleBorderlineColor(), 1));
    drawTitleLines(painter, r, m_hasLeftTitleBorderLine);
    painter.restore();
}

QRectF CustomTableHeaderCell::insetTitle(const TableHeaderCell& cell, qint64 priority, const QRectF& rect)
{
    QRectF t = rect;
    const bool left = !(cell.attributedStringValue().paragraphStyle().alignment
        & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify));
    if (priority != 0 && left) {
        t.setX(t.x() + 10);
    } else if (priority == 0 && !cell.stringValue().isEmpty()) {
        if (left) {
            t.setX(t.x() + 10);
            t.setWidth(t.width() - 8);
        } else {
            t.setWidth(t.width() - 8);
        }
    }
    return t;
}

void CustomTableHeaderCell::drawInRect(QPainter& painter, const QRectF& r, bool highlighted)
{
    drawBackgroundInRect(painter, r, highlighted);
    QRectF t = insetTitle(*this, m_priority, r);
    const double h = attributedStringValue().boundingSize(t.width()).height();
    t.setHeight(h);
    t.moveTop(r.y() + (r.height() - h) / 2 - (m_hasDiviation ? m_diviationY : 0));
    attributedStringValue().draw(painter, t);
}

void CustomTableHeaderCell::drawOuterLines(QPainter& painter, QWidget* view, bool hasLeftLine)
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
    if (hasLeftLine) {
        bottom.moveTo(46, top);
        bottom.lineTo(46, h);
    } else {
        bottom.moveTo(46, h);
    }
    bottom.lineTo(w, h);
    painter.drawPath(bottom);
    painter.restore();
}

void CustomTableHeaderCell::drawWithFrame(QPainter& painter, const QRectF& r, QWidget* view)
{
    drawInRect(painter, r, false);
    if (m_isShowTriangle) {
        const double x = r.x() + r.width() - 20;
        const double m = r.y() + r.height() / 2;
        QPainterPath chevron;
        const double d = m_ascending ? 1 : -1;
        chevron.moveTo(x - 4, m - 0.5 * d);
        chevron.lineTo(x, m + 3.5 * d);
        chevron.lineTo(x + 4, m - 0.5 * d);
        painter.save();
        painter.setPen(QPen(CommonColors::shared().popoverItemTextColor(), 2));
        ExtendTool::strokeInside(chevron, painter);
        painter.restore();
    }
    if (!m_hasTitleBorderline)
        drawOuterLines(painter, view, m_hasLeftTitleBorderLine);
}

QRectF CustomTableHeaderCell::centredTitleRect(const TableHeaderCell& cell, const QRectF& titleRect, const QRectF& b)
{
    QRectF t = titleRect;
    const double th = cell.attributedStringValue().boundingSize(t.width(), t.height()).height();
    if (th < t.height()) {
        t.moveTop(b.y() + (b.height() - th) / 2);
        t.setHeight(th);
    }
    return t;
}

QRectF CustomTableHeaderCell::titleRectForBounds(const QRectF& b) const
{
    return centredTitleRect(*this, TableHeaderCell::titleRectForBounds(b), b);
}

void CustomTableHeaderCell::highlight(QPainter& painter, bool, const QRectF& frame, QWidget* view)
{
    drawInRect(painter, frame, true);
    drawSortIndicatorWithFrame(painter, frame, view, m_ascending, m_priority);
}

void CustomTableHeaderCell::drawSortTriangle(QPainter& painter, const QRectF& f, bool ascending, qint64 priority)
{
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

void CustomTableHeaderCell::drawSortIndicatorWithFrame(
    QPainter& painter, const QRectF& frame, QWidget*, bool ascending, qint64 priority)
{
    drawSortTriangle(painter, frame, ascending, priority);
}

} // namespace RovoRodozoz
