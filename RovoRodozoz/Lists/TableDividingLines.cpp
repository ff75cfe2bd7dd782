/*
 * Switches a table's horizontal grid bit and builds the path of its vertical column dividers.
 */
#include "RovoRodozoz/Lists/TableDividingLines.h"

namespace RovoRodozoz {

using Platform::AppKit::TableView;

void setDividingLineGrid(TableView& table, bool has)
{
    const int mask = table.gridStyleMask();
    if (has)
        table.setGridStyleMask(mask | TableView::SolidHorizontalGridLineMask);
    else if (mask == TableView::SolidHorizontalGridLineMask)
        table.setGridStyleMask(TableView::GridNone);
}

QPainterPath columnDividersInRect(const TableView& table, const QRectF& clipRect)
{
    QPainterPath path;
    for (qint64 c : table.columnIndexesInRect(clipRect)) {
        const QRectF col = table.rectOfColumn(c);
        // Half a unit inside the right edge, so a one-wide stroke fills the column's last unit: x
        // 0 and width 100 give 99.5, covering 99 to 100.
        const double x = col.x() + col.width() - 0.5;
        path.moveTo(x, clipRect.y());
        path.lineTo(x, clipRect.y() + clipRect.height());
    }
    return path;
}

} // namespace RovoRodozoz
