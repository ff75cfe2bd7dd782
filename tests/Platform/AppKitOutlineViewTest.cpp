/*
 * Serves small trees of shared nodes to an outline and checks the rows, levels, parents and
 * selection that come out. One object acts as both data source and delegate: the outline asks it
 * for child counts and children, flattens the opened part into numbered rows, and asks it for cell
 * views. The first two tests compare the rows as one string of names. The last two put the outline
 * in a scroll view and move it over many rows, to see how many views get made and when an item is
 * told that its row has gone.
 */
#include "Platform/AppKit/OutlineView.h"
#include "Platform/AppKit/RowViewsOwner.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TableCellView.h"

#include <gtest/gtest.h>

using namespace Platform::AppKit;

namespace {

struct Node : QObject {
    QString name;
    std::vector<std::shared_ptr<Node>> children;
};

std::shared_ptr<Node> node(const char* name, std::vector<std::shared_ptr<Node>> children = {})
{
    auto n = std::make_shared<Node>();
    n->name = QString::fromLatin1(name);
    n->children = std::move(children);
    return n;
}

// Answers from the nodes on each call and keeps no copy, so a change to a node's children is there
// for the next question. The outline is given a plain pointer to it; each test declares the tree
// before the outline, so the tree is destroyed last.
struct Tree : OutlineViewDataSource, OutlineViewDelegate {
    std::shared_ptr<Node> root;
    int selectionChanges = 0;
    // A null item stands for the invisible root, whose children are the top-level rows. The cast
    // is unchecked and holds because child() hands out nothing but nodes.
    Node* of(const OutlineItem& item) const { return item ? static_cast<Node*>(item.get()) : root.get(); }
    qint64 numberOfChildrenOfItem(OutlineView*, const OutlineItem& item) override
    {
        return qint64(of(item)->children.size());
    }
    OutlineItem child(OutlineView*, qint64 index, const OutlineItem& item) override
    {
        // The index is not checked here; it has to lie below the count that
        // numberOfChildrenOfItem() gave for the same item.
        return of(item)->children[size_t(index)];
    }
    bool isItemExpandable(OutlineView*, const OutlineItem& item) override { return !of(item)->children.empty(); }
    QWidget* viewForTableColumn(OutlineView* outline, TableColumn* column, const OutlineItem&) override
    {
        return outline->makeViewWithIdentifier(column->identifier(), nullptr);
    }
    void selectionDidChange(OutlineView*) override { ++selectionChanges; }
};

// Writes one dot per level before each name, so an opened "a" with child "a1" reads "a .a1". A
// string shows order and nesting in a single comparison.
std::string names(OutlineView& outline)
{
    QStringList out;
    for (qint64 r = 0; r < outline.numberOfRows(); ++r)
        out << QString(outline.levelForRow(r), QLatin1Char('.')) + static_cast<Node*>(outline.itemAtRow(r).get())->name;
    return out.join(QLatin1Char(' ')).toStdString();
}

} // namespace

TEST(AppKitOutlineView, RowsAreTheOpenPartOfTheTree)
{
    Tree tree;
    auto b1 = node("b1");
    auto a = node("a", { node("a1"), node("a2", { node("a2x") }) });
    auto b = node("b", { b1 });
    tree.root = node("root", { a, b, node("c") });

    OutlineView outline(QRectF(0, 0, 200, 300));
    outline.registerViewMaker(QStringLiteral("Name"), [] { return new View(); });
    outline.setOutlineTableColumn(outline.addTableColumn(QStringLiteral("Name"), 200));
    outline.setIndentationPerLevel(10);
    outline.setDataSource(&tree);
    outline.setDelegate(&tree);
    EXPECT_EQ(names(outline), std::string("a b c"));

    outline.expandItem(a);
    EXPECT_EQ(names(outline), std::string("a .a1 .a2 b c"));
    EXPECT_TRUE(outline.isItemExpanded(a));
    EXPECT_TRUE(outline.isExpandable(a->children[1]));
    EXPECT_EQ(outline.parentForItem(a->children[1]), a);
    // Row 2 is a2 at level 1, so its cell starts one indentation step of 10 from the left.
    EXPECT_EQ(outline.frameOfCellAtColumn(0, 2).left(), 10);

    // Selection follows its item when rows above it open and close.
    outline.selectRowIndexes({ 3 }, false);
    // A null item with true opens the whole tree. The selected b moves from row 3 to row 4, then
    // to row 1 once a is closed; the delegate still hears of one change, the explicit selection.
    outline.expandItem(nullptr, true);
    EXPECT_EQ(names(outline), std::string("a .a1 .a2 ..a2x b .b1 c"));
    EXPECT_EQ(outline.itemAtRow(outline.selectedRow()), b);
    outline.collapseItem(a);
    EXPECT_EQ(names(outline), std::string("a b .b1 c"));
    EXPECT_EQ(outline.selectedRow(), 1);
    EXPECT_EQ(tree.selectionChanges, 1);
    // Reopening keeps the inner item's own open state.
    outline.expandItem(a);
    // The rows are a, a1, a2, a2x again, which puts a2x at row 3 although only a was reopened.
    EXPECT_EQ(outline.rowForItem(a->children[1]->children[0]), 3);
    // An item outside the tree and a row past the end both give -1.
    EXPECT_EQ(outline.rowForItem(node("stranger")), -1);
    EXPECT_EQ(outline.levelForRow(99), -1);

    // A child added to the records shows after reloading its parent.
    b->children.push_back(node("b2"));
    // b is still open from the earlier full expansion, so b2 appears directly below b1, and c
    // stays last.
    outline.reloadItem(b, true);
    EXPECT_TRUE(names(outline).ends_with(" c"));
    EXPECT_EQ(outline.rowForItem(b->children[1]), outline.rowForItem(b1) + 1);
}

// The root lists a twice and a lists itself, so a walk that did not remember items would never
// end. Just the first place counts, which leaves two rows.
TEST(AppKitOutlineView, AnItemInsideItselfShowsOnce)
{
    Tree tree;
    auto a = node("a", { node("a1") });
    a->children.push_back(a); // a record that lists itself
    tree.root = node("root", { a, a });
    OutlineView outline(QRectF(0, 0, 200, 300));
    outline.setDataSource(&tree);
    outline.expandItem(nullptr, true);
    EXPECT_EQ(names(outline), std::string("a .a1"));
    // Breaks the cycle of shared pointers; a node that owns itself would never be freed.
    a->children.pop_back();
}

// 100 groups of 99 children make 100 + 9900 = 10000 rows, 240000 points high at 24 each. The
// 240-point view holds 10 whole rows, or 11 when it cuts through one: at y 100 it meets rows 4 to
// 14. With one column that bounds the views at 11, if they are reused.
TEST(AppKitOutlineView, RowViewsOfALargeTreeStayFew)
{
    Tree tree;
    tree.root = node("root");
    for (int g = 0; g < 100; ++g) {
        auto group = node("g");
        for (int i = 0; i < 99; ++i)
            group->children.push_back(node("i"));
        tree.root->children.push_back(group);
    }
    ScrollView scroll(QRectF(0, 0, 300, 240));
    auto* outline = new OutlineView();
    outline->setRowHeight(24);
    outline->registerViewMaker(QStringLiteral("Name"), [] { return new View(); });
    outline->addTableColumn(QStringLiteral("Name"), 200);
    scroll.setDocumentView(outline);
    outline->setDataSource(&tree);
    outline->setDelegate(&tree);
    outline->expandItem(nullptr, true);
    ASSERT_EQ(outline->numberOfRows(), 10000);
    for (double y = 0; y < 240000; y += 100)
        scroll.scrollToPoint(QPointF(0, y));
    EXPECT_LE(outline->viewsMade(), 11);
}

TEST(AppKitOutlineView, AnItemHearsWhenItsRowGoes)
{
    struct Owner : Node, RowViewsOwner {
        int released = 0;
        void releaseRowViews() override { ++released; }
    };
    struct Cells : Tree {
        QWidget* viewForTableColumn(OutlineView* outline, TableColumn* column, const OutlineItem& item) override
        {
            // The cast relies on the maker registered below for this column, which returns a
            // TableCellView. Setting the object value ties the cell to its item.
            auto* cell = static_cast<TableCellView*>(outline->makeViewWithIdentifier(column->identifier(), nullptr));
            cell->setObjectValue(item);
            return cell;
        }
    } tree;
    tree.root = node("root");
    // Keeps the items by their own type, so that the counters can be read after the tree has taken
    // them as plain nodes.
    std::vector<std::shared_ptr<Owner>> items;
    for (int i = 0; i < 100; ++i) {
        items.push_back(std::make_shared<Owner>());
        tree.root->children.push_back(items.back());
    }
    ScrollView scroll(QRectF(0, 0, 300, 240));
    auto* outline = new OutlineView();
    outline->setRowHeight(24);
    outline->registerViewMaker(QStringLiteral("Name"), [] { return new TableCellView(); });
    outline->addTableColumn(QStringLiteral("Name"), 200);
    scroll.setDocumentView(outline);
    outline->setDataSource(&tree);
    outline->setDelegate(&tree);
    outline->reloadData();
    scroll.scrollToPoint(QPointF(0, 0));
    // Reloads remade the first rows already: each time the row went.
    const int shownFirst = items[0]->released;
    // Row 0 covers y 0 to 24, so at 12 its lower half still shows. At 1200 the view covers rows 50
    // to 59, which include 52 but neither 0 nor 99.
    scroll.scrollToPoint(QPointF(0, 12));
    EXPECT_EQ(items[0]->released, shownFirst) << "still shown";
    scroll.scrollToPoint(QPointF(0, 1200));
    EXPECT_EQ(items[0]->released, shownFirst + 1) << "scrolled away";
    EXPECT_EQ(items[52]->released, 0) << "shown now";
    EXPECT_EQ(items[99]->released, 0) << "never shown";
}
