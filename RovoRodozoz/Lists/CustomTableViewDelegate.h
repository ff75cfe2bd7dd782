#pragma once
#include <QtGlobal>

namespace RovoRodozoz {

class CustomTableView;

// The rows a table last reported as visible: first row and count.
struct VisibleRows {
    quint64 location = 0;
    quint64 length = 0;
    bool operator==(const VisibleRows&) const = default;
};

// What a CustomTableView reports: presses, right presses, the header check box and
// changes of the visible rows. Every operation is optional: the table asks answers()
// before each, and no report is sent to an owner that does not answer it.
class CustomTableViewDelegate {
public:
    enum class Operation { LeftDownRow, Row, RightDownRow, AllCheckBoxState, LoadingThumbnilImage };

    virtual ~CustomTableViewDelegate() = default;
    virtual bool answers(Operation operation) const = 0;

    // A press on a row of a table without a check-box column.
    virtual void leftDownRow(CustomTableView* tableView, qint64 row) { }
    // A press on the check box of a row.
    virtual void row(CustomTableView* tableView, qint64 row) { }
    virtual void rightDownRow(CustomTableView* tableView, qint64 row) { }
    // The header check box was clicked: 1 on, 0 off, -1 mixed.
    virtual void allCheckBoxState(CustomTableView* tableView, qint64 state) { }
    virtual void loadingThumbnilImage(const VisibleRows& previous, const VisibleRows& current) { }
};

} // namespace RovoRodozoz
