#pragma once
#include "Platform/AppKit/View.h"

#include <QPointer>

namespace Platform::AppKit {

class TableView;

// The band of column titles over a table: each visible column's header cell drawn at the
// column's x and width, the pressed one through its highlight until the button comes up.
// Placed by its owner (usually over the table's scroll view); it follows the table's
// columns, not its own subviews, which owners may add (a header check box).
class TableHeaderView : public View {
    Q_OBJECT
public:
    explicit TableHeaderView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }
    TableView* tableView() const { return m_table.data(); }
    void setTableView(TableView* table);
    // The column under a point of the header; -1 when none.
    qint64 columnAtPoint(const QPointF& point) const;
    qint64 pressedColumn() const { return m_pressed; }

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;

private:
    QPointer<TableView> m_table;
    qint64 m_pressed = -1;
};

} // namespace Platform::AppKit
