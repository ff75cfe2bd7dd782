/*
 * Flattens the open part of a tree into m_rows, parents before their children, with m_rowOf
 * leading from an item's address back to its row. The rows are made anew in countRows, so a change
 * of the tree or of the open items takes effect through refresh, which runs the table's own
 * reload. What is open lives apart from the rows in m_expanded and so outlasts a rebuild. Row
 * look-ups answer from the last rebuild, while opening and closing ask the data source directly.
 */
#include "Platform/AppKit/OutlineView.h"

namespace Platform::AppKit {

OutlineView::OutlineView(const QRectF& frame, QWidget* parent)
    : TableView(frame, parent)
{
}

OutlineView::~OutlineView() = default;

void OutlineView::setDataSource(OutlineViewDataSource* dataSource)
{
    m_source = dataSource;
    reloadData();
}

void OutlineView::setDelegate(OutlineViewDelegate* delegate)
{
    m_outlineDelegate = delegate;
    reloadData();
}

void OutlineView::setOutlineTableColumn(TableColumn* column)
{
    m_outlineColumn = column;
    tile();
}

void OutlineView::setIndentationPerLevel(double points)
{
    // A negative value becomes 0. The indentation affects cell frames and not the rows, so a tile
    // is enough here and the tree is not asked again.
    m_indentation = std::max(0.0, points);
    tile();
}

// Walks depth first. For an open A holding A1, followed by B, the rows are A (level 0, parent -1),
// A1 (level 1, parent 0) and B (level 0, parent -1). A parent's index is therefore smaller than
// its children's.
void OutlineView::appendChildren(const OutlineItem& item, qint64 parentRow, qint64 level)
{
    if (!m_source)
        return;
    const qint64 n = m_source->numberOfChildrenOfItem(this, item);
    for (qint64 i = 0; i < n; ++i) {
        OutlineItem child = m_source->child(this, i, item);
        if (!child)
            continue;
        // One look-up both finds a repeated item and places a new one.
        const qsizetype known = m_rowOf.size();
        qint64& slot = m_rowOf[child.get()];
        if (m_rowOf.size() == known)
            continue; // an item shows once; a repeated one would make two rows for one record
        const qint64 index = qint64(m_rows.size());
        // The slot is filled before the recursion, whose insertions can rehash m_rowOf and leave
        // the reference dangling. It also makes an item that contains itself count as known
        // further down.
        slot = index;
        const bool expandable = m_source->isItemExpandable(this, child);
        m_rows.push_back(Row { child, level, parentRow, expandable });
        // The recursion gets the local child and not the item inside m_rows, because later
        // push_backs may move the rows in memory.
        if (m_rows.back().expandable && isItemExpanded(child))
            appendChildren(child, index, level + 1);
    }
}

void OutlineView::rebuild()
{
    // A reload mostly finds as many rows as the last one: keep the room.
    const qsizetype last = m_rowOf.size();
    m_rows.clear();
    m_rowOf.clear();
    m_rowOf.reserve(last);
    // Comes after m_rows is cleared, so that items kept alive by the old rows alone have expired
    // by now and their entries go too.
    for (auto it = m_expanded.begin(); it != m_expanded.end();)
        it = it->expired() ? m_expanded.erase(it) : std::next(it);
    appendChildren(nullptr, -1, 0);
}

void OutlineView::refresh()
{
    // Selection follows the items, not the row numbers.
    std::vector<OutlineItem> selected;
    // The items must be gathered before the reload, while the row numbers still match the old
    // rows. The shared pointers also keep the items alive until they are looked up again.
    for (qint64 row : selectedRowIndexes())
        selected.push_back(itemAtRow(row));
    m_reloading = true;
    TableView::reloadData();
    QList<qint64> rows;
    for (const OutlineItem& item : selected)
        if (const qint64 r = rowForItem(item); r >= 0)
            rows.append(r);
    // Items that lost their row have dropped out of the list. The delegate is not told of this
    // selection, since m_reloading is still set.
    selectRowIndexes(rows, false);
    m_reloading = false;
}

void OutlineView::reloadData() { refresh(); }

qint64 OutlineView::countRows()
{
    rebuild();
    return qint64(m_rows.size());
}

double OutlineView::heightOfRow(qint64 row)
{
    if (!m_outlineDelegate)
        return 0;
    // Asked of every row on each reload: the item is lent, not copied.
    static const OutlineItem none;
    return m_outlineDelegate->heightOfRowByItem(
        this, row >= 0 && row < qint64(m_rows.size()) ? m_rows[size_t(row)].item : none);
}

OutlineItem OutlineView::itemAtRow(qint64 row) const
{
    return row >= 0 && row < qint64(m_rows.size()) ? m_rows[size_t(row)].item : nullptr;
}

// Compares the address alone and never looks into the object, so the pointer need not lead to a
// live item.
qint64 OutlineView::rowForItem(const QObject* item) const { return item ? m_rowOf.value(item, -1) : -1; }

qint64 OutlineView::rowForItem(const OutlineItem& item) const { return rowForItem(item.get()); }

qint64 OutlineView::levelForRow(qint64 row) const
{
    return row >= 0 && row < qint64(m_rows.size()) ? m_rows[size_t(row)].level : -1;
}

OutlineItem OutlineView::parentForItem(const OutlineItem& item) const
{
    const qint64 row = rowForItem(item);
    // A top-level row has parent -1, which itemAtRow turns into null; an item without a row gives
    // null as well.
    return row < 0 ? nullptr : itemAtRow(m_rows[size_t(row)].parent);
}

bool OutlineView::isExpandable(const OutlineItem& item) const
{
    const qint64 row = rowForItem(item);
    return row >= 0 && m_rows[size_t(row)].expandable;
}

bool OutlineView::isItemExpanded(const OutlineItem& item) const
{
    // The root has no entry in m_expanded and counts as open.
    if (!item)
        return true;
    const auto it = m_expanded.constFind(item.get());
    return it != m_expanded.constEnd() && it->lock() == item;
}

// Changes m_expanded but not the rows, so callers refresh afterwards. It walks the data source,
// which lets it reach items that have no row yet. When the delegate refuses an item, that item
// keeps its state but a recursive walk still goes on to its children.
void OutlineView::setExpanded(const OutlineItem& item, bool expanded, bool recursive, QSet<const QObject*>& seen)
{
    if (item) {
        // A tree that holds an item twice, or inside itself, is walked once per item.
        if (seen.contains(item.get()))
            return;
        seen.insert(item.get());
        if (expanded && m_source && m_source->isItemExpandable(this, item)
            && (!m_outlineDelegate || m_outlineDelegate->shouldExpandItem(this, item)))
            m_expanded.insert(item.get(), item);
        else if (!expanded && (!m_outlineDelegate || m_outlineDelegate->shouldCollapseItem(this, item)))
            m_expanded.remove(item.get());
    }
    // A null item passes here even without recursion, so its children, the top-level items, are
    // handled once and each of them stops at this line.
    if (!recursive && item)
        return;
    const qint64 n = m_source ? m_source->numberOfChildrenOfItem(this, item) : 0;
    for (qint64 i = 0; i < n; ++i)
        if (OutlineItem child = m_source->child(this, i, item))
            setExpanded(child, expanded, recursive, seen);
}

void OutlineView::expandItem(const OutlineItem& item, bool expandChildren)
{
    QSet<const QObject*> seen;
    setExpanded(item, true, expandChildren, seen);
    refresh();
}

void OutlineView::collapseItem(const OutlineItem& item, bool collapseChildren)
{
    QSet<const QObject*> seen;
    // Without collapseChildren the items below keep their entries in m_expanded, so they come back
    // open when this one is opened again.
    setExpanded(item, false, collapseChildren, seen);
    refresh();
}

void OutlineView::reloadItem(const OutlineItem& item, bool reloadChildren)
{
    if (!item || reloadChildren) {
        refresh();
        return;
    }
    const qint64 row = rowForItem(item);
    if (row < 0)
        return;
    const bool expandable = m_source && m_source->isItemExpandable(this, item);
    // A change here can add or remove rows below the item, which takes a full refresh; otherwise
    // the one row is enough.
    if (expandable != m_rows[size_t(row)].expandable) {
        refresh();
        return;
    }
    reloadDataForRowIndexes({ row });
}

QRectF OutlineView::frameOfCellAtColumn(qint64 column, qint64 row) const
{
    QRectF f = TableView::frameOfCellAtColumn(column, row);
    if (f.isNull() || !m_outlineColumn || tableColumns().value(column) != m_outlineColumn)
        return f;
    // At level 2 with 16 points per level, a cell 100 wide moves its left edge by 32 and keeps 68.
    // At level 10 the 160 is cut to 100, so the width ends at 0 and not below.
    const double indent = m_indentation * double(std::max<qint64>(0, levelForRow(row)));
    return f.adjusted(std::min(indent, f.width()), 0, 0, 0);
}

QWidget* OutlineView::viewForCell(TableColumn* column, qint64 row)
{
    return m_outlineDelegate ? m_outlineDelegate->viewForTableColumn(this, column, itemAtRow(row)) : nullptr;
}

bool OutlineView::shouldSelectRow(qint64 row)
{
    return !m_outlineDelegate || m_outlineDelegate->shouldSelectItem(this, itemAtRow(row));
}

void OutlineView::selectionDidChange()
{
    if (m_outlineDelegate && !m_reloading)
        m_outlineDelegate->selectionDidChange(this);
}

} // namespace Platform::AppKit
