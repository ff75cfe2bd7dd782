#pragma once
#include <QtGlobal>

namespace Platform::AppKit {

class TableView;

// What a table shows: how many rows.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual qint64 numberOfRowsInTableView(TableView* tableView) = 0;
};

} // namespace Platform::AppKit
