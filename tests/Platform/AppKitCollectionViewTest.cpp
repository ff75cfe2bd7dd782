#include "Platform/AppKit/CollectionView.h"
#include "Platform/AppKit/ScrollView.h"

#include "support/QtPrinters.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Platform::AppKit;

namespace {

std::shared_ptr<QObject> named(int n)
{
    auto o = std::make_shared<QObject>();
    o->setObjectName(QString::number(n));
    return o;
}

CollectionView::Content numbers(int count)
{
    CollectionView::Content content;
    for (int i = 0; i < count; ++i)
        content.append(named(i));
    return content;
}

// The names of the objects in order, as "1 2 0 3".
QString namesOf(const CollectionView::Content& content)
{
    QStringList names;
    for (const auto& o : content)
        names.append(o->objectName());
    return names.join(QLatin1Char(' '));
}

// A tile that tells which object it shows and how often it was reused.
class NumberItem : public CollectionViewItem {
public:
    NumberItem() { setView(new CollectionItemView(QRectF(0, 0, 50, 40))); }
    int reused = 0;
    void prepareForReuse() override { ++reused; }
};

struct Moves : CollectionViewDelegate {
    bool refuse = false;
    int selectionChanges = 0;
    QList<std::pair<QList<qint64>, qint64>> moved;
    void selectionDidChange(CollectionView*) override { ++selectionChanges; }
    bool shouldMoveItems(CollectionView*, const QList<qint64>&, qint64) override { return !refuse; }
    void didMoveItems(CollectionView*, const QList<qint64>& indexes, qint64 first) override
    {
        moved.append({ indexes, first });
    }
};

// Synthetic presses as the window delivers them: to the widget under the point (a tile's
// view passes them up), which keeps the later moves and the release.
struct Pointer {
    QWidget* root;
    QWidget* grab = nullptr;
    QWidget* at(QPoint p) const
    {
        QWidget* w = root->childAt(p);
        return w ? w : root;
    }
    void press(QPoint p, Qt::KeyboardModifiers mods = {})
    {
        grab = at(p);
        QTest::mousePress(grab, Qt::LeftButton, mods, grab->mapFrom(root, p));
    }
    void move(QPoint p) { QTest::mouseMove(grab, grab->mapFrom(root, p)); }
    void release(QPoint p, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseRelease(grab, Qt::LeftButton, mods, grab->mapFrom(root, p));
        grab = nullptr;
    }
    void click(QPoint p, Qt::KeyboardModifiers mods = {})
    {
        press(p, mods);
        release(p, mods);
    }
};

// Four tiles of 50 x 40 in a 200-point wide grid standing in a window.
struct Grid {
    QWidget window;
    CollectionView* view = new CollectionView(QRectF(0, 0, 200, 80), &window);
    Moves delegate;
    Pointer mouse { &window };
    explicit Grid(int count = 6)
    {
        window.resize(200, 80);
        view->setItemPrototype([] { return new NumberItem(); });
        view->setDelegate(&delegate);
        view->setContent(numbers(count));
        window.show();
    }
    QPoint centre(qint64 index) const { return view->frameForItemAtIndex(index).center().toPoint(); }
};

} // namespace

TEST(AppKitCollectionView, GridLayoutPlacesTilesAndNeverDividesByAZeroTile)
{
    CollectionViewGridLayout grid;
    grid.setItemSize(QSizeF(50, 40));
    grid.setMinimumInteritemSpacing(10);
    grid.setMinimumLineSpacing(5);
    // Three tiles of 50 with two gaps of 10 fit in 170, not in 169.
    EXPECT_EQ(grid.columnsForWidth(170), 3);
    EXPECT_EQ(grid.columnsForWidth(169), 2);
    EXPECT_EQ(grid.columnsForWidth(10), 1);
    EXPECT_EQ(grid.frameForItemAtIndex(4, 170), QRectF(60, 45, 50, 40));
    EXPECT_EQ(grid.contentSize(7, 170), QSizeF(170, 130));
    struct Case {
        QPointF point;
        qint64 index;
        qint64 insertion;
    };
    const Case cases[] = {
        { { 10, 10 }, 0, 0 }, // left half of the first tile
        { { 40, 10 }, 0, 1 }, // right half
        { { 55, 10 }, -1, 1 }, // the gap between two tiles
        { { 70, 50 }, 4, 4 }, // second row
        { { 160, 90 }, -1, 7 }, // past the last tile
        { { 10, 42 }, -1, 0 }, // the gap below the first row
        { { -5, 10 }, -1, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid.indexAtPoint(c.point, 7, 170), c.index) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(grid.insertionIndexAtPoint(c.point, 7, 170), c.insertion) << c.point.x() << "," << c.point.y();
    }
    // Rows 1 and 2 meet the band from y 50 to 100: tiles 3 to 6.
    EXPECT_EQ(grid.indexesInRect(QRectF(0, 50, 170, 50), 7, 170), std::make_pair(qint64(3), qint64(4)));
    grid.setMaximumNumberOfColumns(2);
    EXPECT_EQ(grid.columnsForWidth(500), 2);

    CollectionViewGridLayout empty;
    EXPECT_FALSE(empty.isUsable());
    EXPECT_EQ(empty.columnsForWidth(300), 0);
    EXPECT_EQ(empty.indexAtPoint(QPointF(10, 10), 5, 300), -1);
    EXPECT_EQ(empty.insertionIndexAtPoint(QPointF(10, 10), 5, 300), 0);
    EXPECT_EQ(empty.indexesInRect(QRectF(0, 0, 300, 300), 5, 300), std::make_pair(qint64(0), qint64(0)));
    EXPECT_TRUE(empty.frameForItemAtIndex(2, 300).isNull());
}

TEST(AppKitCollectionView, OnlyVisibleTilesHaveItemsAndScrollingReusesThem)
{
    ScrollView scroll(QRectF(0, 0, 200, 100));
    scroll.setHasVerticalScroller(false);
    auto* view = new CollectionView();
    scroll.setDocumentView(view);
    view->setItemPrototype([] { return new NumberItem(); });
    view->setContent(numbers(100));
    // Four columns of 40-point rows: 25 rows, and rows 0 to 2 meet the 100-point clip.
    EXPECT_DOUBLE_EQ(view->frame().height(), 1000);
    EXPECT_EQ(view->itemsMade(), 12);
    ASSERT_NE(view->itemAtIndex(11), nullptr);
    EXPECT_EQ(view->itemAtIndex(11)->representedObject()->objectName(), QStringLiteral("11"));
    EXPECT_EQ(view->itemAtIndex(12), nullptr);

    scroll.scrollToPoint(QPointF(0, 400));
    EXPECT_EQ(view->itemAtIndex(0), nullptr);
    ASSERT_NE(view->itemAtIndex(40), nullptr);
    CollectionViewItem* item = view->itemAtIndex(43);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->representedObject()->objectName(), QStringLiteral("43"));
    EXPECT_EQ(item->view()->geometry(), QRect(150, 400, 50, 40));
    EXPECT_EQ(view->indexForItemView(item->view()), 43);
    EXPECT_GT(static_cast<NumberItem*>(item)->reused, 0);
    // The tiles scrolled away were reused, not made anew.
    EXPECT_LE(view->itemsMade(), 12);
}

TEST(AppKitCollectionView, PressesChooseTilesAsTheSelectionModeAllows)
{
    Grid g;
    g.mouse.click(g.centre(1));
    EXPECT_EQ(g.view->selectionIndexes(), std::vector<qint64>({ 1 }));
    EXPECT_TRUE(g.view->itemAtIndex(1)->isSelected());
    // Single selection: a modifier does not add.
    g.mouse.click(g.centre(4), Qt::ControlModifier);
    EXPECT_EQ(g.view->selectionIndexes(), std::vector<qint64>({ 4 }));
    EXPECT_FALSE(g.view->itemAtIndex(1)->isSelected());

    g.view->setAllowsMultipleSelection(true);
    g.mouse.click(g.centre(0), Qt::ControlModifier);
    EXPECT_EQ(g.view->selectionIndexes(), std::vector<qint64>({ 0, 4 }));
    g.mouse.click(g.centre(4), Qt::ControlModifier);
    EXPECT_EQ(g.view->selectionIndexes(), std::vector<qint64>({ 0 }));
    g.mouse.click(g.centre(5), Qt::ShiftModifier);
    EXPECT_EQ(g.view->selectionIndexes(), std::vector<qint64>({ 0, 1, 2, 3, 4, 5 }));
    // A plain click on one of several chosen tiles chooses it alone.
    g.mouse.click(g.centre(2));
    EXPECT_EQ(g.view->selectionIndexes(), std::vector<qint64>({ 2 }));
    // Below the tiles the selection is cleared.
    g.mouse.click(QPoint(150, 60));
    EXPECT_TRUE(g.view->selectionIndexes().empty());
    EXPECT_FALSE(g.view->isTracking());

    const int changes = g.delegate.selectionChanges;
    g.view->setSelectable(false);
    g.mouse.click(g.centre(3));
    EXPECT_TRUE(g.view->selectionIndexes().empty());
    EXPECT_EQ(g.delegate.selectionChanges, changes);
}

TEST(AppKitCollectionView, DraggingTilesMovesThemInTheContent)
{
    Grid g;
    g.view->setAllowsReordering(true);
    // Drag tile 0 into the right half of tile 2: it goes after it.
    g.mouse.press(g.centre(0));
    g.mouse.move(g.centre(0) + QPoint(2, 0));
    EXPECT_FALSE(g.view->isDragging()) << "a jitter is not a drag";
    g.mouse.move(g.centre(2) + QPoint(10, 0));
    EXPECT_TRUE(g.view->isDragging());
    EXPECT_EQ(g.view->dropIndex(), 3);
    g.mouse.release(g.centre(2) + QPoint(10, 0));
    EXPECT_EQ(namesOf(g.view->content()), QStringLiteral("1 2 0 3 4 5"));
    EXPECT_EQ(g.view->selectionIndexes(), std::vector<qint64>({ 2 }));
    EXPECT_EQ(g.view->itemAtIndex(2)->representedObject()->objectName(), QStringLiteral("0"));
    ASSERT_EQ(g.delegate.moved.size(), 1);
    EXPECT_EQ(g.delegate.moved[0].first, QList<qint64>({ 0 }));
    EXPECT_EQ(g.delegate.moved[0].second, 2);

    // Two chosen tiles dragged onto the second row's first tile, left half: they go before it.
    g.view->setAllowsMultipleSelection(true);
    g.view->setSelectionIndexes({ 0, 1 });
    g.mouse.press(g.centre(1));
    g.mouse.move(g.centre(4) - QPoint(10, 0));
    g.mouse.release(g.centre(4) - QPoint(10, 0));
    EXPECT_EQ(namesOf(g.view->content()), QStringLiteral("0 3 1 2 4 5"));
    EXPECT_EQ(g.view->selectionIndexes(), std::vector<qint64>({ 2, 3 }));

    // A refusing delegate keeps the order; so does a grid that does not reorder.
    g.delegate.refuse = true;
    g.mouse.press(g.centre(5));
    g.mouse.move(g.centre(0) - QPoint(10, 0));
    g.mouse.release(g.centre(0) - QPoint(10, 0));
    EXPECT_EQ(namesOf(g.view->content()), QStringLiteral("0 3 1 2 4 5"));
    g.delegate.refuse = false;
    g.view->setAllowsReordering(false);
    g.mouse.press(g.centre(5));
    g.mouse.move(g.centre(0) - QPoint(10, 0));
    EXPECT_FALSE(g.view->isDragging());
    g.mouse.release(g.centre(0) - QPoint(10, 0));
    EXPECT_EQ(namesOf(g.view->content()), QStringLiteral("0 3 1 2 4 5"));
}

TEST(AppKitCollectionView, ATileSizeOfZeroShowsNothingAndFindsNothing)
{
    QWidget window;
    auto* view = new CollectionView(QRectF(0, 0, 200, 80), &window);
    view->setItemPrototype([] {
        auto* item = new CollectionViewItem();
        item->setView(new CollectionItemView());
        return item;
    });
    view->setContent(numbers(3));
    window.show();
    EXPECT_EQ(view->itemAtIndex(0), nullptr);
    EXPECT_EQ(view->indexOfItemAtPoint(QPointF(0, 0)), -1);
    Pointer { &window }.click(QPoint(1, 1));
    EXPECT_TRUE(view->selectionIndexes().empty());
}

TEST(AppKitView, ViewWithTagFindsTheFirstTaggedViewBelow)
{
    View root;
    auto* a = new View(QRectF(), &root);
    auto* b = new View(QRectF(), a);
    auto* c = new View(QRectF(), &root);
    b->setTag(101);
    c->setTag(101);
    EXPECT_EQ(root.tag(), -1);
    EXPECT_EQ(root.viewWithTag(101), b);
    EXPECT_EQ(root.viewWithTag(1000), nullptr);
}

// A grid in a scroll view fills the clip's width, and the vertical scroller
// shows exactly while the rows are taller than the view: also after the
// content shrinks, the view grows and shrinks again, or a tall view first
// meets a grid made for another size.
TEST(AppKitCollectionView, ScrollerShowsOnlyWhileTheRowsOverflow)
{
    auto check = [](ScrollView& scroll, CollectionView* view, bool overflow, const char* when) {
        const Scroller* bar = scroll.verticalScroller();
        ASSERT_TRUE(bar) << when;
        EXPECT_EQ(!bar->isHidden(), overflow) << when;
        const double room = overflow ? bar->frame().width() : 0.0;
        EXPECT_DOUBLE_EQ(view->frame().width(), scroll.frame().width() - room) << when;
        if (overflow) {
            EXPECT_DOUBLE_EQ(bar->frame().left(), scroll.frame().width() - room) << when;
        }
    };
    ScrollView scroll(QRectF(0, 0, 200, 100));
    auto* view = new CollectionView();
    scroll.setDocumentView(view);
    view->setItemPrototype([] { return new NumberItem(); });
    view->setContent(numbers(100));
    check(scroll, view, true, "many rows");
    view->setContent(numbers(2));
    check(scroll, view, false, "one row");
    scroll.setFrame(QRectF(0, 0, 200, 30));
    check(scroll, view, true, "a short view");
    scroll.setFrame(QRectF(0, 0, 200, 300));
    check(scroll, view, false, "a tall view");
    scroll.setFrame(QRectF(0, 0, 200, 100));
    check(scroll, view, false, "the view shrinks while its rows still fit");

    ScrollView other(QRectF(0, 0, 200, 100));
    auto* made = new CollectionView(QRectF(0, 0, 750, 400));
    made->setItemPrototype([] { return new NumberItem(); });
    other.setDocumentView(made);
    made->setContent(numbers(3));
    check(other, made, false, "a grid made wider and taller than its view");

    ScrollView late;
    auto* grid = new CollectionView(QRectF(0, 0, 750, 400));
    grid->setItemPrototype([] { return new NumberItem(); });
    late.setDocumentView(grid);
    late.setFrame(QRectF(0, 0, 650, 515));
    grid->setContent(numbers(3));
    check(late, grid, false, "a view sized after its grid");
    late.setFrame(QRectF(0, 0, 600, 300));
    late.setFrame(QRectF(0, 0, 650, 515));
    check(late, grid, false, "resized");
}
