#include "Platform/AppKit/TableHeaderView.h"

#include "Platform/AppKit/TableHeaderCell.h"
#include "Platform/AppKit/TableView.h"

#include <QMouseEvent>

namespace Platform::AppKit {

TableHeaderView::TableHeaderView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

void TableHeaderView::setTableView(TableView* table)
{
    m_table = table;
    update();
}

qint64 TableHeaderView::columnAtPoint(const QPointF& point) const
{
    return m_table ? m_table->columnAtPoint(QPointF(point.x(), 0)) : -1;
}

void TableHeaderView::drawRect(QPainter& painter, const QRectF&)
{
    if (!m_table)
        return;
    const QList<TableColumn*> columns = m_table->tableColumns();
    for (qint64 c = 0; c < qint64(columns.size()); ++c) {
        TableColumn* column = columns[c];
        TableHeaderCell* cell = column->headerCell();
        if (column->isHidden() || !cell)
            continue;
        const QRectF r = m_table->rectOfColumn(c);
        const QRectF frame(r.x(), 0, r.width(), bounds().height());
        painter.save();
        painter.setClipRect(frame);
        if (c == m_pressed)
            cell->highlight(painter, true, frame, this);
        else
            cell->drawWithFrame(painter, frame, this);
        painter.restore();
    }
}

void TableHeaderView::mouseDown(QMouseEvent* event)
{
    m_pressed = columnAtPoint(event->position());
    update();
}

void TableHeaderView::mouseUp(QMouseEvent*)
{
    m_pressed = -1;
    update();
}

} // namespace Platform::AppKit
