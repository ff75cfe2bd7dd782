#pragma once
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/RepeatingPass.h"
#include "Platform/AppKit/TableColumn.h"
#include "Platform/AppKit/TableRowView.h"
#include "Platform/AppKit/TableViewDataSource.h"
#include "Platform/AppKit/TableViewDelegate.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Platform::AppKit {

class ClipView;
class ScrollView;

// A view-based table: rows of the height the delegate gives (rowHeight by default), columns found by identifier, a view
// per cell asked of the delegate. Only the rows inside the visible rectangle have views; a row that leaves it gives its
// cell views back to a pool per identifier, from which makeViewWithIdentifier takes them again, so scrolling a long
// list makes few views.
class TableView : public View {
    Q_OBJECT
public:
    enum GridLineMask { GridNone = 0, SolidVerticalGridLineMask = 1, SolidHorizontalGridLineMask = 2 };
    enum class SelectionHighlightStyle { None = -1, Regular = 0 };

    explicit TableView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~TableView() override;

    bool isFlipped() const override { return true; }

    // Neither is owned; both must outlive the table or be cleared first.
    TableViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TableViewDelegate* delegate);

    // The table owns its columns.
    TableColumn* addTableColumn(const QString& identifier, double width = 100.0);
    QList<TableColumn*> tableColumns() const;
    qint64 columnWithIdentifier(const QString& identifier) const;
    TableColumn* tableColumnWithIdentifier(const QString& identifier) const;

    // The band of column titles over the table, or null. Not owned: it lives where its
    // owner puts it; the table only answers for it.
    QWidget* headerView() const { return m_headerView.data(); }
    void setHeaderView(QWidget* header) { m_headerView = header; }
    // The tile beside the header over the scroller; not owned either.
    QWidget* cornerView() const { return m_cornerView.data(); }
    void setCornerView(QWidget* corner) { m_cornerView = corner; }

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    qint64 numberOfRows() const { return m_rowCount; }
    qint64 numberOfColumns() const { return qint64(m_columns.size()); }

    // Asks the data source again and remakes every shown row.
    virtual void reloadData();
    // Remakes the views of these rows when they are shown.
    void reloadDataForRowIndexes(const QList<qint64>& rows);

    QRectF rectOfRow(qint64 row) const;
    QRectF rectOfColumn(qint64 column) const;
    virtual QRectF frameOfCellAtColumn(qint64 column, qint64 row) const;
    // -1 outside every row or column.
    qint64 rowAtPoint(const QPointF& point) const;
    qint64 columnAtPoint(const QPointF& point) const;
    // The rows that meet the rectangle: first and count (count 0 when none).
    std::pair<qint64, qint64> rowsInRect(const QRectF& rect) const;
    QList<qint64> columnIndexesInRect(const QRectF& rect) const;
    // The part of the table that its ancestors let show, in its own numbers.
    QRectF visibleRect() const;
    ScrollView* enclosingScrollView() const;
    void scrollRowToVisible(qint64 row);

    // The view of a shown cell; with makeIfNecessary a row not shown is made too.
    QWidget* viewAtColumn(qint64 column, qint64 row, bool makeIfNecessary) const;
    TableRowView* rowViewAtRow(qint64 row, bool makeIfNecessary) const;
    // The row a cell view (or a view inside it) stands in; -1 when none.
    qint64 rowForView(const QWidget* view) const;
    // A view from the pool of that identifier, else a new one from its maker, else null.
    virtual QWidget* makeViewWithIdentifier(const QString& identifier, QObject* owner);
    void registerViewMaker(const QString& identifier, std::function<QWidget*()> maker);
    // Makes views of that identifier ahead, up to count in its pool, hidden: a table can
    // have the views of its first rows made while the thread would only wait.
    void prepareViews(const QString& identifier, qsizetype count);
    // Every view the makers have made (the pool's reuse does not count).
    qint64 viewsMade() const { return m_viewsMade; }
    // Cell views held now, shown or pooled.
    qint64 cellViewsHeld() const;

    qint64 selectedRow() const { return m_selection.empty() ? -1 : m_selection.front(); }
    const std::vector<qint64>& selectedRowIndexes() const { return m_selection; }
    bool isRowSelected(qint64 row) const;
    // The path of every selection, presses included.
    virtual void selectRowIndexes(const QList<qint64>& rows, bool byExtendingSelection);
    void deselectAll();
    bool allowsMultipleSelection() const { return m_allowsMultiple; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultiple = allows; }

    bool usesAlternatingRowBackgroundColors() const { return m_alternating; }
    void setUsesAlternatingRowBackgroundColors(bool uses);
    // The data cell of a column of cells, given the row's value as its state; null for a
    // column of views.
    ButtonCell* preparedCellAtColumn(qint64 column, qint64 row) const;
    // The picture a drag of these rows carries: the rows as drawn, one over the other.
    // The offset, when given, is left as the caller set it.
    virtual QImage dragImageForRowsWithIndexes(
        const QList<qint64>& rows, const QList<TableColumn*>& columns, QMouseEvent* event, QPointF* offset);

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);
    int gridStyleMask() const { return m_gridMask; }
    void setGridStyleMask(int mask);
    QColor gridColor() const { return m_gridColor; }
    void setGridColor(const QColor& color);
    SelectionHighlightStyle selectionHighlightStyle() const { return m_highlightStyle; }
    void setSelectionHighlightStyle(SelectionHighlightStyle style);
    // Not owned.
    Menu* menu() const { return m_menu; }
    void setMenu(Menu* menu) { m_menu = menu; }
    // The menu of a right press; the table's menu by default.
    virtual Menu* menuForEvent(QMouseEvent* event);

    // Makes the shown rows match the visible rectangle.
    void tile();

protected:
    // The questions the table and outline ask their own data source and delegate.
    virtual qint64 countRows();
    virtual QWidget* viewForCell(TableColumn* column, qint64 row);
    virtual bool shouldSelectRow(qint64 row);
    // Zero or less keeps rowHeight.
    virtual double heightOfRow(qint64 row);
    virtual void selectionDidChange();

    // Background, selection, rows, then grid.
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    virtual void drawBackgroundInClipRect(QPainter& painter, const QRectF& clipRect);
    // One row: the data cells of its columns of cells.
    virtual void drawRow(QPainter& painter, qint64 row, const QRectF& clipRect);
    virtual void highlightSelectionInClipRect(QPainter& painter, const QRectF& clipRect);
    virtual void drawGridInClipRect(QPainter& painter, const QRectF& clipRect);
    // The colour of a selected row; an invalid one draws nothing.
    virtual QColor selectionHighlightColor() const;
    // Standard press: selects the pressed row when allowed, clears the selection below the rows.
    void mouseDown(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void viewFrameDidChange() override;
    void viewWillMoveToSuperview(QWidget* newSuperview) override;
    // After the rows were made: the shown row views and their cells are in place.
    virtual void didTile() { }
    // The row views now shown, by row.
    QList<TableRowView*> shownRowViews() const;
    void recountRows();

private:
    struct Shown {
        TableRowView* view = nullptr;
        std::vector<QPointer<QWidget>> cells;
    };
    Shown& makeRow(qint64 row);
    void recycleRow(Shown& shown);
    void recycleAll();
    void placeRow(qint64 row, Shown& shown);
    double columnX(qint64 column) const;
    double columnWidth(qint64 column) const;
    void sizeToRows();
    void measureRows();
    double rowTop(qint64 row) const;
    qint64 rowAtY(double y) const;
    void tileOnce();

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    std::vector<std::unique_ptr<TableColumn>> m_columns;
    double m_rowHeight = 17.0;
    QPointer<QWidget> m_headerView;
    QPointer<QWidget> m_cornerView;
    bool m_alternating = false;
    qint64 m_rowCount = 0;
    // Top of each row and the bottom of the last; empty while every row is rowHeight tall.
    std::vector<double> m_rowTops;
    std::map<qint64, Shown> m_shown;
    std::vector<TableRowView*> m_rowPool;
    QHash<QString, QList<QPointer<QWidget>>> m_cellPool;
    QHash<QString, std::function<QWidget*()>> m_makers;
    qint64 m_viewsMade = 0;
    std::vector<qint64> m_selection;
    bool m_allowsMultiple = false;
    QColor m_background = Qt::white;
    int m_gridMask = GridNone;
    QColor m_gridColor = QColor(0xE5, 0xE5, 0xE5);
    SelectionHighlightStyle m_highlightStyle = SelectionHighlightStyle::Regular;
    QPointer<Menu> m_menu;
    QPointer<ClipView> m_clip;
    RepeatingPass m_tilePass;
};

} // namespace Platform::AppKit
