/*
 * Draws a header cell from back to front: gradient strip, title, then the optional sort chevron.
 * drawWithFrame calls drawInRect, which calls drawBackgroundInRect. The lines depend on
 * hasTitleBorderline(): title lines are drawn with the background, under the text, while outer
 * lines come last.
 */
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

// The table's header style: "Myriad Pro" 12 in the pop-over text colour, left aligned.
static void styleTitle(TableHeaderCell& cell, const QString& title)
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

CustomTableHeaderCell::CustomTableHeaderCell(const TableHeaderCell& cell)
    : HeaderTitleCell(cell.stringValue(), true, 1, true)
{
    styleTitle(*this, cell.stringValue());
}

std::unique_ptr<TableHeaderCell> CustomTableHeaderCell::copy() const
{
    // The argument is a CustomTableHeaderCell, so this picks the copy constructor and not the
    // converting one above; the chevron and offset settings are kept.
    return std::make_unique<CustomTableHeaderCell>(*this);
}

// A gradient drawn at 90 degrees runs from the bottom of the rectangle to its top.
static void fillGradient(QPainter& painter, const QRectF& r, const QGradientStops& stops)
{
    // Without stops Qt would paint its default gradient from black to white.
    if (stops.isEmpty())
        return;
    QLinearGradient g(r.bottomLeft(), r.topLeft());
    g.setStops(stops);
    painter.fillRect(r, g);
}

void CustomTableHeaderCell::drawBackgroundInRect(QPainter& painter, const QRectF& r, bool)
{
    painter.fillRect(r, Qt::transparent);
    if (!hasTitleBorderline()) {
        // Leaves one unit free at the top and the bottom, so a cell 30 high gets a strip of 28;
        // drawWithFrame adds the outer lines in this same case.
        fillGradient(painter, QRectF(r.x(), r.y() + 1, r.width(), r.height() - 2), backgroundGradient());
        return;
    }
    fillGradient(painter, r, backgroundGradient());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(CommonColors::shared().titleBorderlineColor(), 1));
    drawTitleLines(painter, r);
    painter.restore();
}

void CustomTableHeaderCell::drawInRect(QPainter& painter, const QRectF& r, bool highlighted)
{
    drawBackgroundInRect(painter, r, highlighted);
    QRectF t = insetTitle(r);
    const double h = attributedStringValue().boundingSize(t.width()).height();
    t.setHeight(h);
    // A positive offset moves the title up: in a cell 30 high at y 0, a title 16 high starts at 7,
    // or at 5 with an offset of 2.
    t.moveTop(r.y() + (r.height() - h) / 2 - (m_hasDiviation ? m_diviationY : 0));
    attributedStringValue().draw(painter, t);
}

void CustomTableHeaderCell::drawWithFrame(QPainter& painter, const QRectF& r, QWidget* view)
{
    drawInRect(painter, r, false);
    if (m_isShowTriangle) {
        const double x = r.x() + r.width() - 20;
        const double m = r.y() + r.height() / 2;
        QPainterPath chevron;
        // With y running down, ascending points the chevron down: for m at 15 the ends lie at 14.5
        // and the tip at 18.5. Descending mirrors it, with ends at 15.5 and the tip at 11.5.
        const double d = ascending() ? 1 : -1;
        chevron.moveTo(x - 4, m - 0.5 * d);
        chevron.lineTo(x, m + 3.5 * d);
        chevron.lineTo(x + 4, m - 0.5 * d);
        painter.save();
        painter.setPen(QPen(CommonColors::shared().popoverItemTextColor(), 2));
        ExtendTool::strokeInside(chevron, painter);
        painter.restore();
    }
    if (!hasTitleBorderline())
        drawOuterLines(painter, view);
}

} // namespace RovoRodozoz
