/*
 * Checks a table that makes views only for the rows in sight, and reuses them from a pool as it
 * scrolls. The model answers the table's questions as data source and delegate, and stamps each
 * cell with its row, so a test can tell which row a reused view serves now. Other tests cover row
 * and column geometry, selection, the menu and heights given by the delegate. Expected numbers
 * follow from a 300 by 200 scroll view and, in most tests, 20-point rows.
 */
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TableView.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Platform::AppKit;

namespace {

// Rows of numbered labels; cells come from the table's pool.
struct Numbers : TableViewDataSource, TableViewDelegate {
    qint64 rows = 1000;
    // Row numbers start at 0, so -1 refuses no row.
    qint64 refused = -1;
    // Counts the requests for cells, whether a view is then made or taken from the pool.
    int asked = 0;
    qint64 numberOfRowsInTableView(TableView*) override { return rows; }
    QWidget* viewForTableColumn(TableView* table, TableColumn* column, qint64 row) override
    {
        ++asked;
        QWidget* v = table->makeViewWithIdentifier(column->identifier(), nullptr);
        // The view is null when the identifier has no maker. A pooled view still carries the
        // number of its earlier row, so the stamp is set anew on every request.
        if (v)
            v->setProperty("row", row);
        return v;
    }
    bool shouldSelectRow(TableView*, qint64 row) override { return row != refused; }
};

// The model is declared before the scroll view and so destroyed after it: the table holds plain
// pointers to the model, which has to outlive it.
struct Fixture {
    Numbers model;
    ScrollView scroll { QRectF(0, 0, 300, 200) };
    TableView* table = new TableView();
    Fixture()
    {
        for (const char* id : { "Name", "Size" }) {
            const QString identifier = QString::fromLatin1(id);
            // Makers are registered before the model is attached, so the first request for a cell
            // can already be met.
            table->registerViewMaker(identifier, [] { return new View(); });
            table->addTableColumn(identifier, 120);
        }
        table->setRowHeight(20);
        scroll.setDocumentView(table);
        table->setDataSource(&model);
        table->setDelegate(&model);
    }
};

} // namespace

TEST(AppKitTableView, OnlyVisibleRowsHaveViewsAndScrollingReusesThem)
{
    Fixture f;
    EXPECT_EQ(f.table->numberOfRows(), 1000);
    EXPECT_DOUBLE_EQ(f.table->frame().height(), 20000);
    // 200 points of 20-point rows: ten rows, two cells each.
    EXPECT_EQ(f.table->viewsMade(), 20);
    ASSERT_NE(f.table->viewAtColumn(1, 9, false), nullptr);
    EXPECT_EQ(f.table->viewAtColumn(1, 9, false)->property("row").toLongLong(), 9);
    // Row 10 starts at 200, just below the visible part. With false as the last argument the table
    // reports no view instead of making one.
    EXPECT_EQ(f.table->viewAtColumn(0, 10, false), nullptr);

    // A step of 37 is no multiple of 20, so most stops cut through rows. The last one, 19980, lies
    // beyond the furthest offset of 19800 and is held there.
    for (double y = 0; y <= 20000; y += 37)
        f.scroll.scrollToPoint(QPointF(0, y));
    EXPECT_EQ(f.scroll.documentVisibleRect().bottom(), 20000);
    // An unaligned offset shows eleven rows at once; nothing more is ever made.
    EXPECT_LE(f.table->viewsMade(), 22);
    EXPECT_LE(f.table->cellViewsHeld(), 22);
    EXPECT_EQ(f.table->viewAtColumn(0, 999, false)->property("row").toLongLong(), 999);
    EXPECT_EQ(f.table->viewAtColumn(0, 0, false), nullptr);
}

// Views made ahead wait hidden in the pool, even once the table shows, and are the
// ones the first rows take: nothing is made twice.
TEST(AppKitTableView, ViewsMadeAheadAreTheOnesTheFirstRowsTake)
{
    Numbers model;
    // With no rows the table needs no cells, so the views counted below come from prepareViews()
    // alone.
    model.rows = 0;
    ScrollView scroll { QRectF(0, 0, 300, 200) };
    auto* table = new TableView();
    table->registerViewMaker(QStringLiteral("Name"), [] { return new View(); });
    table->addTableColumn(QStringLiteral("Name"), 120);
    table->setRowHeight(20);
    scroll.setDocumentView(table);
    table->setDataSource(&model);
    table->setDelegate(&model);
    table->prepareViews(QStringLiteral("Name"), 10);
    // The number is a level to fill the pool to, not an amount to add: 10 and then 4 leaves 10.
    table->prepareViews(QStringLiteral("Name"), 4); // the pool holds enough already
    table->prepareViews(QStringLiteral("None"), 3); // no maker: nothing
    EXPECT_EQ(table->viewsMade(), 10);
    // The prepared views are direct children of the table, and without rows these ten are the only
    // View children there.
    const QList<View*> ahead = table->findChildren<View*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(ahead.size(), 10);
    scroll.show();
    // Qt shows children along with their parent unless they were hidden explicitly, so the waiting
    // views must be.
    for (View* v : ahead)
        EXPECT_FALSE(v->isVisible());

    model.rows = 1000;
    // The table learns of the new row count through the reload.
    table->reloadData();
    EXPECT_EQ(table->viewsMade(), 10);
    for (qint64 row = 0; row < 10; ++row) {
        QWidget* cell = table->viewAtColumn(0, row, false);
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_TRUE(cell->isVisible()) << row;
        EXPECT_TRUE(ahead.contains(qobject_cast<View*>(cell))) << row;
    }
}

TEST(AppKitTableView, GeometryOfRowsAndColumns)
{
    Fixture f;
    EXPECT_EQ(f.table->rectOfRow(3), QRectF(0, 60, 285, 20));
    EXPECT_TRUE(f.table->rectOfRow(1000).isNull());
    // The last column fills what the table has left.
    EXPECT_EQ(f.table->frameOfCellAtColumn(1, 2), QRectF(120, 40, 165, 20));
    struct Case {
        QPointF point;
        qint64 row, column;
    };
    // Just above the first row and exactly at the table's bottom edge there is no row, so the
    // answer is -1. The column depends on x alone and is still found there.
    for (const Case& c : { Case { { 5, 0 }, 0, 0 }, Case { { 130, 59.9 }, 2, 1 }, Case { { 5, 19999 }, 999, 0 },
             Case { { 5, -1 }, -1, 0 }, Case { { 5, 20000 }, -1, 0 } }) {
        EXPECT_EQ(f.table->rowAtPoint(c.point), c.row) << c.point.y();
        EXPECT_EQ(f.table->columnAtPoint(c.point), c.column) << c.point.x();
    }
    EXPECT_EQ(f.table->columnWithIdentifier(QStringLiteral("Size")), 1);
    EXPECT_EQ(f.table->columnWithIdentifier(QStringLiteral("None")), -1);
    // The pair is first row and count. From 30 to 60 the rectangle meets rows 1 and 2; row 3
    // starts at 60 and is left out.
    EXPECT_EQ(f.table->rowsInRect(QRectF(0, 30, 10, 30)), std::make_pair(qint64(1), qint64(2)));
}

TEST(AppKitTableView, PressSelectsAllowedRowsAndReloadRemakesCells)
{
    Fixture f;
    f.scroll.show();
    // The press lands on the row's own view, in that view's coordinates, and still has to select
    // in the table.
    QTest::mouseClick(f.table->rowViewAtRow(2, false), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(f.table->selectedRow(), 2);
    EXPECT_TRUE(f.table->rowViewAtRow(2, false)->isSelected());

    f.model.refused = 4;
    QTest::mouseClick(f.table, Qt::LeftButton, {}, QPoint(10, 4 * 20 + 5));
    // A refused press keeps the old selection instead of clearing it.
    EXPECT_EQ(f.table->selectedRow(), 2);

    // Fewer rows after a reload drop the selection that no longer exists.
    f.model.rows = 2;
    f.table->reloadData();
    EXPECT_EQ(f.table->selectedRow(), -1);
    // Two rows need only 40 points, but the table still fills the 200 of the scroll view, so the
    // press at 150 hits the table below its last row.
    EXPECT_DOUBLE_EQ(f.table->frame().height(), 200);
    QTest::mouseClick(f.table, Qt::LeftButton, {}, QPoint(10, 150));
    EXPECT_EQ(f.table->selectedRow(), -1);

    const int before = f.model.asked;
    f.table->reloadDataForRowIndexes({ 1 });
    // One row with two columns asks for two cells; row 0 is not asked again.
    EXPECT_EQ(f.model.asked, before + 2);
}

TEST(AppKitTableView, RightPressAsksForTheMenu)
{
    Fixture f;
    Menu menu;
    int chosen = 0;
    menu.addItem(
        QStringLiteral("Open"), [&](MenuItem&) { ++chosen; }, 7);
    menu.addSeparator();
    f.table->setMenu(&menu);
    EXPECT_EQ(f.table->menuForEvent(nullptr), &menu);
    EXPECT_TRUE(menu.performActionForItemAtIndex(0));
    // Index 1 is the separator, which has no action to run.
    EXPECT_FALSE(menu.performActionForItemAtIndex(1));
    menu.itemWithTag(7)->enabled = false;
    EXPECT_FALSE(menu.performActionForItemAtIndex(0));
    // Only the first call ran the action; the separator and the disabled item added nothing.
    EXPECT_EQ(chosen, 1);
}

TEST(AppKitTableView, DelegateHeightsPlaceEveryRowAndFindItAgain)
{
    // Every tenth row is a 42-point header among 64-point rows.
    struct Tall : Numbers {
        double heightOfRow(TableView*, qint64 row) override { return row % 10 == 0 ? 42 : 64; }
    };
    Tall model;
    model.rows = 10000;
    ScrollView scroll(QRectF(0, 0, 300, 200));
    auto* table = new TableView();
    table->registerViewMaker(QStringLiteral("Name"), [] { return new View(); });
    table->addTableColumn(QStringLiteral("Name"), 120);
    scroll.setDocumentView(table);
    table->setDataSource(&model);
    table->setDelegate(&model);

    // Works out a row's top independently of the table. Ten rows make a block of 42 + 9 * 64 = 618
    // points, so row 4321 starts at 432 * 618 + 42 = 267018.
    const auto top
        = [](qint64 row) { return double(row / 10) * (42 + 9 * 64) + (row % 10 ? 42 + double(row % 10 - 1) * 64 : 0); };
    EXPECT_DOUBLE_EQ(table->frame().height(), top(10000));
    for (qint64 row : { 0, 1, 9, 10, 11, 4321, 9999 }) {
        const QRectF r = table->rectOfRow(row);
        EXPECT_DOUBLE_EQ(r.top(), top(row)) << row;
        EXPECT_DOUBLE_EQ(r.height(), row % 10 == 0 ? 42 : 64) << row;
        EXPECT_EQ(table->rowAtPoint(QPointF(5, r.top())), row);
        // A row owns its top edge but not its bottom one, which is the next row's top; hence the
        // small step back.
        EXPECT_EQ(table->rowAtPoint(QPointF(5, r.bottom() - 0.01)), row);
    }
    EXPECT_EQ(table->rowAtPoint(QPointF(5, top(10000))), -1);
    // A rectangle ending on a row's top edge does not take that row.
    EXPECT_EQ(table->rowsInRect(QRectF(0, top(10), 10, 42 + 64)), std::make_pair(qint64(10), qint64(2)));

    // One point past the top of row 4321 puts row 4320 wholly out of sight, so it must have no
    // view below.
    scroll.scrollToPoint(QPointF(0, top(4321) + 1));
    QWidget* cell = table->viewAtColumn(0, 4321, false);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->property("row").toLongLong(), 4321);
    EXPECT_EQ(table->rowViewAtRow(4321, false)->frame(), table->rectOfRow(4321));
    EXPECT_EQ(table->viewAtColumn(0, 4320, false), nullptr);

    // Back to one height when the delegate stops giving its own.
    table->setDelegate(nullptr);
    table->setRowHeight(20);
    EXPECT_DOUBLE_EQ(table->frame().height(), 200000);
    EXPECT_EQ(table->rowAtPoint(QPointF(5, 45)), 2);
}
