#pragma once
#include <QtGlobal>

class QWidget;

namespace Platform::AppKit {

class TableColumn;
class TableView;

// How a table shows its rows: the view of each cell, and whether a row may be selected.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // Usually a view from makeViewWithIdentifier; null leaves the cell empty.
    virtual QWidget* viewForTableColumn(TableView* tableView, TableColumn* column, qint64 row) = 0;
    virtual bool shouldSelectRow(TableView* tableView, qint64 row) { return true; }
    // The height of one row; zero or less keeps the table's rowHeight. Asked on reload only.
    virtual double heightOfRow(TableView* tableView, qint64 row) { return 0; }
    virtual void selectionDidChange(TableView* tableView) { }
};

} // namespace Platform::AppKit
