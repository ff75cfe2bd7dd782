#pragma once
#include "Platform/AppKit/OutlineViewDataSource.h"
#include "Platform/CheckState.h"

#include <functional>
#include <memory>

class AppItemNode;
class QObject;
class QWidget;

namespace Platform::AppKit {
class OutlineView;
class TableCellView;
}

namespace RovoRodozoz {
class GroupCellView;
class ItemDetailCellView;
}

// The tree of one application's leftovers as the uninstall pages show it:
// category rows (nodes with children) over leftover rows. The pages keep their
// own outline delegate methods and answer for the leftover nodes with these.
namespace RovoRodozoz::LeftoverTree {

using Item = Platform::AppKit::OutlineItem;

// The leftover node an outline item stands for, or null.
std::shared_ptr<AppItemNode> nodeOf(const Item& item);
qint64 childCount(const Item& item);
Item childAt(const Item& item, qint64 index);
bool isExpandable(const Item& item);
// Category rows are 28 high, leftover rows `leafHeight`, anything else 1.
double rowHeight(const Item& item, double leafHeight);

// A reused row lets go of the objects it showed before, so their later ticks
// never reach this row's box.
void releaseRow(Platform::AppKit::TableCellView* cell, QObject* box, QObject* expand);

// Fill a category or a leftover row for `node`, the node of `item`, after
// releasing what the row showed before. A category node takes the row's box
// and expand button, whose click goes to `onExpand` with the button; a
// leftover row's box goes to its leftover only.
using ExpandHandler = std::function<void(QObject* sender)>;
void showGroupRow(
    GroupCellView* row, const Item& item, const std::shared_ptr<AppItemNode>& node, const ExpandHandler& onExpand);
void showLeafRow(ItemDetailCellView* row, const Item& item, const std::shared_ptr<AppItemNode>& node);
// The row of a page whose every node holds its own box and expand button,
// from `outline`'s reuse pool (owned by `owner`); null for an item that is no leftover node.
QWidget* nodeRow(
    Platform::AppKit::OutlineView* outline, const Item& item, QObject* owner, const ExpandHandler& onExpand);

// A row's size as its node now has it: a category whose record's sizes are still being
// counted says so, a leftover not measured yet shows none. For the rows already shown.
void showRowSize(QWidget* row);

// Opens or closes the category of the expand button `sender` in `outline`.
void expand(Platform::AppKit::OutlineView* outline, QObject* sender);

} // namespace RovoRodozoz::LeftoverTree
