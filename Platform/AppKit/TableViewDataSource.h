#pragma once
#include <QVariant>
#include <QtGlobal>

namespace Platform::AppKit {

class TableColumn;
class TableView;

// What a table shows: how many rows, and for a column of cells the value of each (a
// check-box cell takes it as its state).
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual qint64 numberOfRowsInTableView(TableView* tableView) = 0;
    virtual QVariant objectValueForTableColumn(TableView* tableView, TableColumn* column, qint64 row) { return {}; }
};

} // namespace Platform::AppKit
