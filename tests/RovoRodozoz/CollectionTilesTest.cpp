/*
 * Drives the draggable grid and the tiles it can hold with real widgets, synthetic mouse events
 * and drawn images. A test hands the grid a factory that builds a tile, then a list of records,
 * and the factory goes in before the content. It then clicks, scrolls or draws, and reads the
 * outcome from the records, from the controls inside the tiles, from the Listener or from the
 * default notification center. Records are shared by pointer between the test, the grid and the
 * Listener, so a tick written by a tile shows up at once in the list the test reads.
 */
#include "ControlStates.h"

#include "RovoRodozoz/Lists/CollectionItemViewEx.h"
#include "RovoRodozoz/Lists/CustomCornerView.h"
#include "RovoRodozoz/Lists/DraggableCollectionView.h"
#include "RovoRodozoz/Lists/ExtCollectionViewItem.h"
#include "RovoRodozoz/Lists/PluginItem.h"
#include "RovoRodozoz/Lists/SpecialAppItemView.h"
#include "RovoRodozoz/Lists/SpecialAppsCollectionViewItem.h"

#include "Dunmere/model/app/AppEntity.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionItem.h"
#include "Marrowfield/BaseInfoEntity.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/NotificationCenter.h"

#include <QTest>

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Platform/AppKit/ImageView.h"

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using Platform::AppKit::CollectionItemView;
using Platform::AppKit::CollectionViewItem;

namespace {

// Records what the tiles tell.
struct Listener : DragCollectionDelegate {
    // Holds the senders in the order they came, repeats included. They are compared with the
    // grid's content by pointer, so an equal copy of a record would not pass.
    QList<std::shared_ptr<QObject>> selected;
    // Each pair keeps the two ranges in argument order. The scrolling test reads the first as the
    // range reported before and the second as the one now in sight.
    QList<std::pair<CollectionIndexRange, CollectionIndexRange>> reports;
    // Claims just the two operations overridden below and declines the rest, so a caller that asks
    // first has no reason to reach a method this recorder does not implement.
    bool answers(Operation operation) const override
    {
        return operation == Operation::SelectSender || operation == Operation::LoadingCollectionThumbnilImage;
    }
    void collectionViewWithSelectSender(DraggableCollectionView*, const std::shared_ptr<QObject>& sender) override
    {
        selected.append(sender);
    }
    void loadingCollectionThumbnilImage(const CollectionIndexRange& a, const CollectionIndexRange& b) override
    {
        reports.append({ a, b });
    }
};

// Builds count records named "0", "1" and so on, with at most one ticked. The default of -1 equals
// no index, so all records start Off; records(3, 1) gives Off, On, Off.
QList<std::shared_ptr<QObject>> records(int count, qint64 checked = -1)
{
    QList<std::shared_ptr<QObject>> list;
    for (int i = 0; i < count; ++i) {
        auto r = std::make_shared<BaseInfoEntity>();
        r->setName(QString::number(i));
        r->setCheckState(i == checked ? CheckState::On : CheckState::Off);
        list.append(r);
    }
    return list;
}

// The cast is not checked at run time, so the pointer must be non-null and really hold a Base. The
// records and apps passed to it in these tests do.
CheckState stateOf(const std::shared_ptr<QObject>& o) { return static_cast<Base*>(o.get())->checkState(); }

// A tile holding a radio control (tag 1000) and a CollectionItemViewEx, 100 x 50.
CollectionViewItem* radioTile()
{
    auto* item = new CollectionViewItem();
    auto* view = new CollectionItemView(QRectF(0, 0, 100, 50));
    // The tile covers the whole item view, so a click sent to it at (10, 10) is inside the tile
    // yet clear of the radio, which spans x 80 to 96 and y 5 to 21.
    auto* tile = new CollectionItemViewEx(QRectF(0, 0, 100, 50), view);
    auto* radio = new Platform::AppKit::Button(QRectF(80, 5, 16, 16), tile);
    radio->setTag(1000);
    item->setView(view);
    return item;
}

// Finds the radio by its tag rather than by its place in the widget tree. The item and its view
// are used without a null check, so the index must name an existing tile; a tile with no button
// under tag 1000 gives null.
Platform::AppKit::Button* radioOf(DraggableCollectionView& grid, qint64 index)
{
    auto* view = qobject_cast<Platform::AppKit::View*>(grid.itemAtIndex(index)->view());
    return qobject_cast<Platform::AppKit::Button*>(view->viewWithTag(1000));
}

// Records two kinds of notice from the default center for as long as it lives. The callbacks hold
// this object's address, so the destructor has to take both observers out, or a later notice would
// write into a dead list. Create it only after the set-up is done, so that names holds nothing but
// what the clicks cause.
struct Notices {
    QStringList names;
    Platform::NotificationCenter::Token a, b;
    Notices()
    {
        auto& c = Platform::NotificationCenter::defaultCenter();
        a = c.addObserver(DraggableCollectionView::BackupItemSingleClick, nullptr,
            [this](const Platform::Notification& n) { names.append(n.name); });
        // The "object" flag is folded into the recorded text, so one list comparison covers order,
        // name and flag. A notice with the flag true reads "Notify_Done=YES"; with the flag false
        // or absent it is the bare name, because a missing key converts to false.
        b = c.addObserver(DraggableCollectionView::NotifyDone, nullptr, [this](const Platform::Notification& n) {
            names.append(
                n.name + (n.userInfo.value(QStringLiteral("object")).toBool() ? QStringLiteral("=YES") : QString()));
        });
    }
    ~Notices()
    {
        Platform::NotificationCenter::defaultCenter().removeObserver(a);
        Platform::NotificationCenter::defaultCenter().removeObserver(b);
    }
};

} // namespace

// Tiles are 50 x 50 in a viewport of 200 x 125, which gives four columns and two and a half rows.
// The numbers below follow from that, with a range written as first index and count.
TEST(DraggableCollectionView, VisibleRangeCountsWholeRowsAndReportsOnlyChanges)
{
    Platform::AppKit::ScrollView scroll(QRectF(0, 0, 200, 125));
    scroll.setHasVerticalScroller(false);
    auto* grid = new DraggableCollectionView();
    scroll.setDocumentView(grid);
    Listener listener;
    grid->setListener(&listener);
    grid->setCollectionItem([] {
        auto* item = new CollectionViewItem();
        item->setView(new CollectionItemView(QRectF(0, 0, 50, 50)));
        return item;
    });
    grid->setContent(records(40));
    // A grid whose count was never given reports nothing in sight.
    EXPECT_EQ(grid->rangeIndexAtVisibleRect(QRectF(0, 0, 200, 125)), CollectionIndexRange());
    // The count is given separately from the content: 40 records were already set above and the
    // range was still empty. It also caps the range at the end of the list.
    grid->setTotalCount(40);
    struct Case {
        QRectF rect;
        CollectionIndexRange range;
    };
    // First index is the top row times the columns, and the count is whole rows times columns. For
    // y 50 and height 100 that is row 1 x 4 = 4, then 2 x 4 = 8. For y 450 it is 9 x 4 = 36, and
    // 36 + 8 would pass 40, so 4 remain.
    const Case cases[] = {
        { { 0, 0, 200, 125 }, { 0, 8 } }, // the half row at the bottom is left out
        { { 0, 50, 200, 100 }, { 4, 8 } }, { { 0, 450, 200, 125 }, { 36, 4 } }, // held to the count
        { { 0, 0, 120, 100 }, { 0, 4 } }, // two columns
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid->rangeIndexAtVisibleRect(c.rect), c.range) << c.rect.y();
    // The column count follows the last rectangle asked about, here 120 wide, so 120 / 50 gives 2
    // and not the 4 of the full grid.
    EXPECT_EQ(grid->column(), 2);

    grid->showVisibleRect();
    ASSERT_EQ(listener.reports.size(), 1);
    EXPECT_EQ(listener.reports[0].second, CollectionIndexRange({ 0, 8 }));
    // Scrolling within the same rows reports nothing, unless a refresh was asked.
    scroll.scrollToPoint(QPointF(0, 10));
    grid->showVisibleRect();
    EXPECT_EQ(listener.reports.size(), 1);
    grid->setRefresh(true);
    grid->showVisibleRect();
    EXPECT_EQ(listener.reports.size(), 2);
    // The refresh flag serves one call only: showVisibleRect clears it, so a caller must set it
    // again for each forced report.
    EXPECT_FALSE(grid->refresh());
    // A change with a refresh set is reported twice.
    scroll.scrollToPoint(QPointF(0, 100));
    grid->setRefresh(true);
    grid->showVisibleRect();
    ASSERT_EQ(listener.reports.size(), 4);
    // Even in the second of the two reports the first range is still the old one, { 0, 8 }.
    // Scrolled to y 100 the top row is 2, so the new range starts at 2 x 4 = 8.
    EXPECT_EQ(listener.reports[3].first, CollectionIndexRange({ 0, 8 }));
    EXPECT_EQ(listener.reports[3].second, CollectionIndexRange({ 8, 8 }));

    // Points are in the grid's own coordinates, whatever the scroll position. At (160, 120) the
    // column is 3 and the row is 2, so the index is 2 x 4 + 3 = 11.
    EXPECT_EQ(grid->indexAtPoint(QPointF(160, 120)), 11);
    EXPECT_EQ(grid->frameForRowOfItemAtIndex(5), QRectF(0, 50, 200, 50));
    // The band is three rows high, from the row above to the row below. Index 9 is in row 2, so it
    // runs from y 50 to 200. Index 1 is in row 0 with nothing above it, so the band starts at 0
    // and keeps its height of 150.
    EXPECT_EQ(grid->frameForRowsAroundItemAtIndex(1), QRectF(0, 0, 200, 150));
    EXPECT_EQ(grid->frameForRowsAroundItemAtIndex(9), QRectF(0, 50, 200, 150));
}

// Column and row counts come from dividing by the tile size, so a size of zero must be caught
// first. It is met in two ways: no factory has been set yet, or the factory's view has an empty
// frame. Both give -1 for a point and an empty range.
TEST(DraggableCollectionView, ATileSizeOfZeroIsGuarded)
{
    DraggableCollectionView grid(QRectF(0, 0, 200, 100));
    grid.setTotalCount(10);
    EXPECT_EQ(grid.indexAtPoint(QPointF(10, 10)), -1);
    EXPECT_EQ(grid.rangeIndexAtVisibleRect(QRectF(0, 0, 200, 100)), CollectionIndexRange());
    grid.setCollectionItem([] {
        auto* item = new CollectionViewItem();
        item->setView(new CollectionItemView());
        return item;
    });
    grid.setContent(records(10));
    EXPECT_EQ(grid.indexAtPoint(QPointF(10, 10)), -1);
    EXPECT_EQ(grid.rangeIndexAtVisibleRect(QRectF(0, 0, 200, 100)), CollectionIndexRange());
    EXPECT_EQ(grid.column(), 0);
    // There is no scroll view around this grid and no listener on it, and the call must still come
    // back.
    grid.showVisibleRect();
}

// Media tiles start with the picture of their kind, loaded once for the grid by
// the first category that needs one; other tiles show their record's mark.
TEST(DraggableCollectionView, MediaTilesStartWithTheirKindsPicture)
{
    auto mediaTile = [] {
        auto* item = new CollectionViewItem();
        auto* view = new CollectionItemView(QRectF(0, 0, 100, 50));
        (new Platform::AppKit::ImageView(QRectF(0, 0, 40, 40), view))->setTag(101);
        item->setView(view);
        return item;
    };
    auto pictureOf = [](DraggableCollectionView& grid, qint64 index) {
        auto* view = qobject_cast<Platform::AppKit::View*>(grid.itemAtIndex(index)->view());
        return qobject_cast<Platform::AppKit::ImageView*>(view->viewWithTag(101))->image();
    };
    const struct {
        qint64 category;
        const char* picture;
    } kinds[] = { { 51, "movies_show" }, { 3, "music_show" }, { 53, "music_show" }, { 52, "tv_show" },
        { 32, "ringtone_show" } };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.picture);
        const QImage expected = ExtendTool::getImage(QLatin1String(k.picture));
        ASSERT_FALSE(expected.isNull()) << "the picture is one of the application's own";
        DraggableCollectionView grid(QRectF(0, 0, 300, 100));
        grid.setCategory(k.category);
        grid.setCollectionItem(mediaTile);
        grid.setContent(records(2));
        // Images are compared by content, so this holds whether the tile shares the loaded picture
        // or has its own copy.
        EXPECT_EQ(pictureOf(grid, 0), expected);
        // The grid keeps its first picture whatever its category becomes.
        grid.setCategory(k.category == 51 ? 3 : 51);
        // The new category always belongs to a different picture, so loading again would show.
        // Index 2 did not exist with two records, which makes it a tile dressed wholly after the
        // change.
        grid.setContent(records(3));
        EXPECT_EQ(pictureOf(grid, 2), expected);
    }
    DraggableCollectionView plain(QRectF(0, 0, 300, 100));
    // Category 7 is not among the kinds above and these records were given no picture, so the
    // image view stays empty.
    plain.setCategory(7);
    plain.setCollectionItem(mediaTile);
    plain.setContent(records(1));
    EXPECT_TRUE(pictureOf(plain, 0).isNull());
}

// A press on a tile opens a tracking phase that dragFinished shows as false, and the release
// closes it. A press on a tile posts only the done notice, while one on empty ground posts a
// single-click notice before it.
TEST(DraggableCollectionView, PressTrackingEndsWithItsNotices)
{
    QWidget window;
    window.resize(300, 100);
    auto* grid = new DraggableCollectionView(QRectF(0, 0, 300, 100), &window);
    grid->setAllowsMultipleSelection(false);
    grid->setCollectionItem([] {
        auto* item = new CollectionViewItem();
        item->setView(new CollectionItemView(QRectF(0, 0, 100, 50)));
        return item;
    });
    grid->setContent(records(3, 1));
    window.show();
    // Tiles are dressed with their object's check mark.
    EXPECT_EQ(grid->itemAtIndex(1)->representedObject(), grid->content()[1]);
    Notices notices;
    QWidget* tile = grid->itemAtIndex(0)->view();
    QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(grid->dragFinished());
    QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(grid->dragFinished());
    EXPECT_EQ(notices.names, QStringList({ QStringLiteral("Notify_Done=YES") }));
    notices.names.clear();
    // Three tiles of 100 x 50 fill the top row of a 300-wide grid, so (250, 80) lies below them
    // and the click goes to the grid itself.
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(250, 80));
    EXPECT_EQ(
        notices.names, QStringList({ QStringLiteral("BackupItemSingleClick"), QStringLiteral("Notify_Done=YES") }));
}

// Reads single pixels of the drawn grid. The first picture, taken before the line and the image
// are set, shows that the top row of pixels is plain background by default.
TEST(DraggableCollectionView, TopLineAndBackgroundImageAreDrawnOnlyWhenAsked)
{
    DraggableCollectionView grid(QRectF(0, 0, 300, 100));
    grid.setBackgroundColors({ Qt::white });
    QImage plain = ControlStates::grab(grid, QStringLiteral("grid-plain"));
    EXPECT_EQ(plain.pixelColor(150, 0), QColor(Qt::white));
    grid.setTopBorder(true);
    QImage image(800, 40, QImage::Format_ARGB32);
    image.fill(QColor(0xFF, 0x00, 0x00));
    grid.setBackgroundImage(image);
    QImage drawn = ControlStates::grab(grid, QStringLiteral("grid-line-and-image"));
    EXPECT_TRUE(ControlStates::near(drawn.pixelColor(150, 0), QColor(0xE5, 0xE5, 0xE5)));
    // A 100-point grid holds one copy, its bottom edge 212 points down: out of sight.
    EXPECT_EQ(drawn.pixelColor(150, 90), QColor(Qt::white));
    // With 260 points of height the copy comes into sight. It is 40 tall and ends at 212, so it
    // starts at 172: y 200 is red, while 165 above it and 215 below it stay white.
    grid.setFrame(QRectF(0, 0, 300, 260));
    drawn = ControlStates::grab(grid, QStringLiteral("grid-image-once"));
    EXPECT_EQ(drawn.pixelColor(150, 200), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(drawn.pixelColor(150, 215), QColor(Qt::white));
    EXPECT_EQ(drawn.pixelColor(150, 165), QColor(Qt::white));
}

// The corner view looks for a grid among the widgets above it. With one found, a click passes the
// tile's record to the listener; without one the click has no effect.
TEST(CollectionTiles, CornerViewTellsTheListenerOnlyInsideAGrid)
{
    QWidget window;
    auto* grid = new DraggableCollectionView(QRectF(0, 0, 200, 50), &window);
    Listener listener;
    grid->setListener(&listener);
    grid->setCollectionItem([] {
        auto* item = new CollectionViewItem();
        auto* view = new CollectionItemView(QRectF(0, 0, 50, 50));
        new CustomCornerView(QRectF(0, 0, 50, 50), view);
        item->setView(view);
        return item;
    });
    grid->setContent(records(2));
    window.show();
    auto* corner = grid->itemAtIndex(1)->view()->findChild<CustomCornerView*>();
    QTest::mouseClick(corner, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(listener.selected.size(), 1);
    EXPECT_EQ(listener.selected[0], grid->content()[1]);
    // The press stays at the tile: the grid's own selection does not change.
    EXPECT_TRUE(grid->selectionIndexes().empty());

    // A table's corner view: no grid above, nothing happens.
    QWidget table;
    // Declared after its parent so that it is destroyed first. In the other order the parent would
    // delete a child that lives on the stack.
    CustomCornerView alone(QRectF(0, 0, 20, 20), &table);
    QTest::mouseClick(&alone, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(listener.selected.size(), 1);
}

TEST(CollectionTiles, ReleaseOnATitleTileChoosesItAsTheGridAllows)
{
    QWidget window;
    auto* grid = new DraggableCollectionView(QRectF(0, 0, 300, 50), &window);
    Listener listener;
    grid->setListener(&listener);
    grid->setCollectionItem(radioTile);
    grid->setContent(records(3, 0));
    window.show();
    EXPECT_EQ(radioOf(*grid, 0)->state(), Platform::AppKit::Button::OnState);
    EXPECT_EQ(radioOf(*grid, 2)->state(), Platform::AppKit::Button::OffState);
    // Looks the tile up afresh at each call, so no pointer is kept across a change of the grid.
    auto tileAt = [&](qint64 i) { return grid->itemAtIndex(i)->view()->findChild<CollectionItemViewEx*>(); };

    // Several may be chosen: only the released tile changes.
    QTest::mouseClick(tileAt(2), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(stateOf(grid->content()[0]), CheckState::On);
    EXPECT_EQ(stateOf(grid->content()[2]), CheckState::On);
    EXPECT_EQ(radioOf(*grid, 2)->state(), Platform::AppKit::Button::OnState);

    // One only: the others are unticked, controls too; the same tile again is sent again.
    grid->setAllowsMultipleSelection(false);
    // Clicked twice on purpose: the second click leaves the tile ticked instead of toggling it
    // off, and the listener still hears of it. With the earlier click on tile 2 that makes three
    // senders.
    QTest::mouseClick(tileAt(1), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(tileAt(1), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(stateOf(grid->content()[0]), CheckState::Off);
    EXPECT_EQ(stateOf(grid->content()[1]), CheckState::On);
    EXPECT_EQ(stateOf(grid->content()[2]), CheckState::Off);
    EXPECT_EQ(radioOf(*grid, 0)->state(), Platform::AppKit::Button::OffState);
    EXPECT_EQ(radioOf(*grid, 1)->state(), Platform::AppKit::Button::OnState);
    ASSERT_EQ(listener.selected.size(), 3);
    EXPECT_EQ(listener.selected[1], grid->content()[1]);
    EXPECT_EQ(listener.selected[2], grid->content()[1]);
    EXPECT_TRUE(grid->selectionIndexes().empty());

    // A tile whose item view left the grid does nothing.
    CollectionItemViewEx* stray = tileAt(0);
    QWidget elsewhere;
    // Moves the item view, not just the tile, out of the grid, so the search upwards from the tile
    // no longer meets one. Record 0 is Off at this point, so a click that still worked would show
    // as On.
    stray->parentWidget()->setParent(&elsewhere);
    QTest::mouseClick(stray, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(stateOf(grid->content()[0]), CheckState::Off);
    EXPECT_EQ(listener.selected.size(), 3);
}

TEST(CollectionTiles, SpecialRowsSelectOnReleaseAndOneRowHoldsTheHover)
{
    QWidget window;
    window.resize(340, 210);
    auto* grid = new DraggableCollectionView(QRectF(0, 0, 340, 210), &window);
    Listener listener;
    grid->setListener(&listener);
    // These items bring their own view, so the factory sets none.
    grid->setCollectionItem([] { return new SpecialAppsCollectionViewItem(); });
    QList<std::shared_ptr<QObject>> apps;
    for (const char* name : { "Alpha", "Beta", "Gamma" }) {
        auto app = std::make_shared<AppEntity>();
        app->setAppDisplayName(QString::fromLatin1(name));
        app->setCheckState(CheckState::Off);
        apps.append(app);
    }
    grid->setContent(apps);
    window.show();
    auto row = [&](qint64 i) { return qobject_cast<SpecialAppItemView*>(grid->itemAtIndex(i)->view()); };
    EXPECT_EQ(row(1)->lbAppName()->stringValue(), QStringLiteral("Beta"));

    QTest::mouseClick(row(2), Qt::LeftButton, {}, QPoint(100, 30));
    ASSERT_EQ(listener.selected.size(), 1);
    EXPECT_EQ(listener.selected[0], apps[2]);
    // Unlike a title tile, a row only reports its app and leaves the check state as it was.
    EXPECT_EQ(stateOf(apps[2]), CheckState::Off);

    // Quickly from A to B: only B keeps the hover and its arrow ends at 296.
    ControlStates::enter(*row(0), QPointF(100, 30));
    ControlStates::enter(*row(1), QPointF(100, 30));
    // Moves the shared animator on by hand instead of waiting, so the arrows have reached their
    // end positions when they are compared exactly.
    Platform::AppKit::Animator::shared().advance(0.5);
    EXPECT_FALSE(row(0)->isHover());
    EXPECT_TRUE(row(1)->isHover());
    EXPECT_DOUBLE_EQ(row(0)->ivArrowIcon()->frame().x(), SpecialAppItemView::kArrowX);
    EXPECT_DOUBLE_EQ(row(1)->ivArrowIcon()->frame().x(), SpecialAppItemView::kArrowHoverX);
    ControlStates::grab(window, QStringLiteral("special-rows-hover"));
    // Setting the hover it already has starts nothing.
    row(1)->setIsHover(true);
    ControlStates::leave(*row(1));
    Platform::AppKit::Animator::shared().advance(0.5);
    EXPECT_DOUBLE_EQ(row(1)->ivArrowIcon()->frame().x(), SpecialAppItemView::kArrowX);
}

TEST(CollectionTiles, AnExtensionSwitchWritesTheRowFirstAndThenPostsOnce)
{
    QWidget window;
    auto* grid = new DraggableCollectionView(QRectF(0, 0, 360, 100), &window);
    grid->setCollectionItem([] { return new ExtCollectionViewItem(); });
    auto extension = std::make_shared<ExtensionItem>();
    // The row wraps the extension: the tile shows the row's texts, while its switch also reaches
    // the extension, whose enabled state is checked below.
    auto row = std::make_shared<PluginItem>(extension);
    row->setName(QStringLiteral("Flash Player"));
    row->setSize(QStringLiteral("12 MB"));
    grid->setContent({ row });
    window.show();
    auto* item = qobject_cast<ExtCollectionViewItem*>(grid->itemAtIndex(0));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->nameLabel()->stringValue(), QStringLiteral("Flash Player"));
    EXPECT_EQ(item->sizeLabel()->stringValue(), QStringLiteral("12 MB"));
    EXPECT_TRUE(item->delButton()->isHidden());
    EXPECT_FALSE(item->delButton()->image().isNull());

    QList<std::pair<QString, bool>> seen;
    auto& center = Platform::NotificationCenter::defaultCenter();
    // Observes by sender with an empty name, so the switch and delete notices arrive in one list.
    // The callback reads the row at the moment of posting: true in the pair proves that the row
    // was written before the notice went out. It holds seen and row by reference, so it is removed
    // before they go.
    const auto token = center.addObserver(QString(), extension.get(), [&](const Platform::Notification& n) {
        seen.append({ n.name, row->checked() });
    });
    QTest::mouseClick(item->toggle(), Qt::LeftButton);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0], std::make_pair(ExtCollectionViewItem::SwitchView, true));
    EXPECT_TRUE(extension->enabled());
    ControlStates::grab(window, QStringLiteral("extension-row-on"));
    QTest::mouseClick(item->toggle(), Qt::LeftButton);
    EXPECT_FALSE(extension->enabled());
    EXPECT_EQ(seen.size(), 2);
    // The delete button starts hidden, so it is shown first to let the click reach it.
    item->delButton()->setHidden(false);
    QTest::mouseClick(item->delButton(), Qt::LeftButton);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[2].first, ExtCollectionViewItem::DeletePluginItem);
    center.removeObserver(token);
}
