#pragma once
#include "Platform/AppKit/OutlineViewDelegate.h"
#include "Platform/AppKit/TableView.h"

#include <QSet>

namespace Platform::AppKit {

// A table whose rows are the open part of a tree: each row is an item at a level,
// items open and close, and the cells of the outline column are indented by level.
// The tree is asked of the data source when the outline reloads, or an item
// reloads or opens; between those the rows are the ones it answered last.
class OutlineView : public TableView {
    Q_OBJECT
public:
    explicit OutlineView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~OutlineView() override;

    // Neither is owned.
    OutlineViewDataSource* outlineDataSource() const { return m_source; }
    void setDataSource(OutlineViewDataSource* dataSource);
    OutlineViewDelegate* outlineDelegate() const { return m_outlineDelegate; }
    void setDelegate(OutlineViewDelegate* delegate);

    // The column whose cells are indented; none by default.
    TableColumn* outlineTableColumn() const { return m_outlineColumn; }
    void setOutlineTableColumn(TableColumn* column);
    double indentationPerLevel() const { return m_indentation; }
    void setIndentationPerLevel(double points);

    OutlineItem itemAtRow(qint64 row) const;
    // -1 when the item has no row (closed away or not in the tree).
    qint64 rowForItem(const OutlineItem& item) const;
    qint64 rowForItem(const QObject* item) const;
    // Top-level rows are level 0; -1 for no row.
    qint64 levelForRow(qint64 row) const;
    qint64 levelForItem(const OutlineItem& item) const { return levelForRow(rowForItem(item)); }
    OutlineItem parentForItem(const OutlineItem& item) const;
    bool isExpandable(const OutlineItem& item) const;
    bool isItemExpanded(const OutlineItem& item) const;
    // A null item stands for every top-level item.
    void expandItem(const OutlineItem& item, bool expandChildren = false);
    void collapseItem(const OutlineItem& item, bool collapseChildren = false);
    // Asks the tree again below the item (all of it for a null item) and remakes its rows.
    void reloadItem(const OutlineItem& item, bool reloadChildren = false);
    void reloadData() override;

    QRectF frameOfCellAtColumn(qint64 column, qint64 row) const override;

protected:
    qint64 countRows() override;
    double heightOfRow(qint64 row) override;
    QWidget* viewForCell(TableColumn* column, qint64 row) override;
    bool shouldSelectRow(qint64 row) override;
    void selectionDidChange() override;

private:
    struct Row {
        OutlineItem item;
        qint64 level = 0;
        qint64 parent = -1;
        bool expandable = false;
    };
    void rebuild();
    void appendChildren(const OutlineItem& item, qint64 parentRow, qint64 level);
    void setExpanded(const OutlineItem& item, bool expanded, bool recursive, QSet<const QObject*>& seen);
    void refresh();

    OutlineViewDataSource* m_source = nullptr;
    OutlineViewDelegate* m_outlineDelegate = nullptr;
    TableColumn* m_outlineColumn = nullptr;
    double m_indentation = 16.0;
    std::vector<Row> m_rows;
    QHash<const QObject*, qint64> m_rowOf;
    // Open items by address; the weak pointer tells a live item from a new one at the same address.
    QHash<const QObject*, std::weak_ptr<QObject>> m_expanded;
    bool m_reloading = false;
};

} // namespace Platform::AppKit
