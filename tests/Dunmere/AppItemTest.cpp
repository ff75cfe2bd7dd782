/*
 * Checks how sizes, counts and tick states move through a tree of record, category, row and item.
 * Sizes and counts are summed upwards from the rows, ticking a category spreads down to rows and
 * items, and a click is reported upwards through the parents, which work out their state anew.
 * Measuring a size walks the disk and belongs on a worker thread, so the tests measure there and
 * read the stored result on the main thread. Holder and Screen take the places at the top that
 * receive requests and change notices.
 */
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/FixItemNode.h"

#include "Corvath/mac_file/walk_stop.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/model/app/language/AppDevelopmentJunkEntity.h"
#include "Dunmere/model/app/language/LanguageEntity.h"
#include "Marrowfield/DataChangeDelegate.h"
#include "Platform/WalkContext.h"
#include "support/MacTree.h"

#include <QFile>
#include <gtest/gtest.h>

#include <thread>

namespace {

// Stands for the uninstall record above a category: sums over its category
// like the record does, and counts the requests to tick its leftovers.
class Holder : public ItemBase {
    Q_OBJECT
public:
    std::shared_ptr<ItemNode> category;
    int docTicks = 0;
    // Asks the category for its size, so a category that asked its bound record in turn would
    // never come back; the test on leaks and loops depends on this.
    quint64 totalSize() override { return category ? category->totalSize() : 0; }
    // Invokable so that it can be called by name through the meta-object, without the caller
    // knowing this class.
    Q_INVOKABLE void checkAppDocItems() { ++docTicks; }
};

class Screen : public QObject, public DataChangeDelegate {
    Q_OBJECT
public:
    // Each call is kept as its own list, so both the number of notices and the order of rows
    // within one can be checked. The using line below keeps the base's other overloads visible,
    // which the override would otherwise hide.
    QList<RefreshList> notices;
    using DataChangeDelegate::dataChanged;
    void dataChanged(const RefreshList& rows) override { notices.append(rows); }
};

std::shared_ptr<AppItem> sizedItem(const QString& name, quint64 size)
{
    // Nothing exists at this path, so a size other than 0 can only be the one set here.
    auto item = AppItem::withPath(QStringLiteral("/nowhere/") + name);
    item->setTotalSize(size);
    return item;
}

// A category of rows, each bound to an item of the given size, built as the
// uninstall record builds its categories.
template <class Node = AppItemNode>
std::shared_ptr<Node> category(const QList<quint64>& sizes, qint64 type = 2, CheckState state = CheckState::On)
{
    auto root = std::make_shared<Node>();
    root->setIsRoot(true);
    // Only AppItemNode takes a node type; for FixItemNode this branch is not compiled and the type
    // argument has no effect.
    if constexpr (std::is_same_v<Node, AppItemNode>)
        root->setNodeType(type);
    for (quint64 size : sizes) {
        auto row = std::make_shared<Node>();
        auto item = sizedItem(QString::number(size), size);
        // The links run both ways: the row holds the item, the item's parent is the row, and the
        // row's parent is the category. The parent links carry a click upwards, so without them a
        // category would never hear of it.
        row->setBindingItem(item);
        row->setCheckState(state);
        item->setCheckState(state);
        item->setParent(row);
        row->setParent(root);
        root->addChild(row);
    }
    root->setCheckState(state);
    return root;
}

std::shared_ptr<AppItem> itemOf(const std::shared_ptr<ItemNode>& row)
{
    return std::static_pointer_cast<AppItem>(row->bindingItem());
}

} // namespace

// Runs fn on a thread of its own, as the engine's workers do.
template <class F> auto onWorker(F fn)
{
    // The result type must be default-constructible, as the value is made here and assigned by the
    // thread. Joining before the return keeps the locals captured by reference alive and makes the
    // result visible to the caller.
    decltype(fn()) out {};
    std::thread([&] { out = fn(); }).join();
    return out;
}

TEST(AppItem, SizeIsMeasuredOnceFromThePathUnlessSetAndCountsAtLeastOne)
{
    MacTree t;
    const QString file = t.sizedFile(QStringLiteral("~/Library/Caches/big"), 3 * 1000 * 1000);
    auto measured = AppItem::withPath(file);
    const quint64 allocated = GeneralUtility::sizeOfFileWithPath(file).value_or(0);
    // The measure counts allocated space, which may exceed the 3000000 bytes written, so only a
    // lower bound is fixed here.
    ASSERT_GE(allocated, 3000000u);
    EXPECT_EQ(measured->measureSize(), allocated);
    QFile(file).resize(10);
    EXPECT_EQ(onWorker([&] { return measured->totalSize(); }), allocated) << "the first measure is kept";

    auto missing = AppItem::withPath(t.path(QStringLiteral("~/Library/Caches/later")));
    EXPECT_EQ(missing->measureSize(), 0u);
    t.sizedFile(QStringLiteral("~/Library/Caches/later"), 5000);
    EXPECT_GT(onWorker([&] { return missing->totalSize(); }), 0u) << "a stored 0 is measured again";

    auto preset = AppItem::withPath(file);
    preset->setTotalSize(10);
    EXPECT_EQ(preset->totalSize(), 10u);

    EXPECT_EQ(measured->totalCount(), 1u);
    preset->setTotalCount(4);
    EXPECT_EQ(preset->totalCount(), 4u);
    EXPECT_EQ(preset->itemName(), QStringLiteral("big"));
}

// What the pages show comes from sizes the engine stored: a read on the GUI thread
// never walks the disk, for every kind of found row that could measure itself; a
// walk that Stop ended stores nothing, as part of a folder is no size of it.
TEST(AppItem, GuiThreadReadsOnlyStoredSizesAndAStoppedWalkStoresNone)
{
    MacTree t;
    t.sizedFile(QStringLiteral("~/Library/Application Support/Notely/Large/a"), 20000);
    t.sizedFile(QStringLiteral("~/Library/Application Support/Notely/Large/b"), 20000);
    const QString folder = t.path(QStringLiteral("~/Library/Application Support/Notely"));
    struct Row {
        const char* name;
        std::shared_ptr<ItemBase> record;
    };
    auto item = AppItem::withPath(folder);
    auto language = std::make_shared<LanguageEntity>();
    language->setLangFilePath(folder);
    auto junk = std::make_shared<AppDevelopmentJunkEntity>();
    junk->setDevelopmentJunkPath(folder);
    const Row rows[] = { { "leftover", item }, { "language folder", language }, { "development junk", junk } };
    for (const Row& r : rows) {
        // The test's main thread counts as the GUI thread. Taking the counter before the first
        // read and comparing it after each later one shows that no read walked the disk there,
        // even while no size was stored yet.
        const qint64 walks = Platform::WalkContext::walksOnGuiThread();
        EXPECT_EQ(r.record->totalSize(), 0u) << r.name;
        EXPECT_EQ(Platform::WalkContext::walksOnGuiThread(), walks) << r.name;
        const quint64 measured = onWorker([&] { return r.record->totalSize(); });
        // Two files of 20000 bytes lie one level down in Large, so reaching 40000 means that the
        // walk went into the subfolder and counted both.
        EXPECT_GE(measured, 40000u) << r.name;
        EXPECT_EQ(r.record->totalSize(), measured) << r.name << ": the GUI thread reads the stored size";
        EXPECT_EQ(Platform::WalkContext::walksOnGuiThread(), walks) << r.name;
    }

    // Stop raised before the walk: nothing of the folder is measured, nor stored as if whole.
    auto stopped = AppItem::withPath(folder);
    const int32_t stop = 1;
    const bool whole = onWorker([&] {
        // The scope is made inside the worker's function, so it covers the walk of that thread and
        // ends with it. The later measure on a new thread has no scope and runs to the end.
        const mac_file::WalkStopScope scope(&stop);
        // An empty optional marks a walk that was stopped; a plain 0 would look like a missing
        // file, which measures as 0.
        return stopped->measureSize().has_value();
    });
    EXPECT_FALSE(whole);
    EXPECT_EQ(stopped->totalSize(), 0u);
    EXPECT_EQ(onWorker([&] { return stopped->totalSize(); }), item->totalSize()) << "measured whole once let be";
}

TEST(ItemNode, TotalsComeFromChildrenElseBoundItemElseZero)
{
    ItemNode bare;
    EXPECT_EQ(bare.totalSize() + bare.totalCount() + bare.selectedSize() + bare.selectedCount(), 0u);

    auto root = category({ 100, 20, 3 });
    // The 5000 must not count, as children come before the bound item: 100 + 20 + 3 = 123.
    root->setBindingItem(sizedItem(QStringLiteral("ignored"), 5000));
    EXPECT_EQ(root->totalSize(), 123u);
    EXPECT_EQ(root->totalCount(), 3u);

    ItemNode row;
    row.setBindingItem(sizedItem(QStringLiteral("r"), 7));
    EXPECT_EQ(row.totalSize(), 7u);
    EXPECT_EQ(row.totalCount(), 1u);
}

TEST(ItemNode, TickingACategoryTicksRowsAndItemsAndSumsTheSelection)
{
    auto root = category({ 100, 20, 3 }, 2, CheckState::Off);
    RefreshList refresh;
    root->setCheckState(CheckState::On, true, &refresh);
    EXPECT_EQ(root->selectedSize(), 123u);
    EXPECT_EQ(refresh.size(), 3);
    for (const auto& row : root->childs()) {
        EXPECT_EQ(row->checkState(), CheckState::On);
        EXPECT_EQ(itemOf(row)->checkState(), CheckState::On);
        EXPECT_EQ(itemOf(row)->selectedSize(), itemOf(row)->totalSize());
    }
    root->setCheckState(CheckState::Off, false, nullptr);
    EXPECT_EQ(root->selectedSize(), 0u);
    for (const auto& row : root->childs())
        EXPECT_EQ(itemOf(row)->checkState(), CheckState::Off) << "the rows follow whatever the flag says";
}

TEST(ItemNode, CategoryStateFollowsItsRowsOnTheWayUp)
{
    auto root = category({ 100, 20, 3 });
    const ItemNodeList rows = root->childs();
    // Row clicks: the row is set, then tells its category.
    rows[0]->setCheckState(CheckState::Off, true, nullptr);
    rows[0]->notifyCheckStateChanged(CheckState::Off, nullptr);
    // With the 100 gone, 20 + 3 = 23 stays selected, and rows that differ make the category Mixed.
    // Only when the other two are off as well does it become Off.
    EXPECT_EQ(root->checkState(), CheckState::Mixed);
    EXPECT_EQ(root->selectedSize(), 23u);
    for (const auto& row : rows.mid(1)) {
        row->setCheckState(CheckState::Off, true, nullptr);
        row->notifyCheckStateChanged(CheckState::Off, nullptr);
    }
    EXPECT_EQ(root->checkState(), CheckState::Off);

    // An item click travels through its row: the row takes the state too.
    auto again = category({ 100, 20, 3 });
    auto item = itemOf(again->childs()[1]);
    item->setCheckState(CheckState::Off, true, nullptr);
    RefreshList refresh;
    item->notifyCheckStateChanged(CheckState::Off, &refresh);
    EXPECT_EQ(again->childs()[1]->checkState(), CheckState::Off);
    EXPECT_EQ(again->checkState(), CheckState::Mixed);
    // The middle item holds 20, so 100 + 3 = 103 remains. The item comes first in the refresh list
    // because the click starts there.
    EXPECT_EQ(again->selectedSize(), 103u);
    ASSERT_EQ(refresh.size(), 2);
    EXPECT_EQ(refresh[0].get(), item.get());
}

TEST(ItemNode, TickedExecutablesCategoryAsksTheRecordToTickLeftovers)
{
    struct Case {
        const char* what;
        qint64 type;
        CheckState state;
        bool fixNode;
        int ticks;
    };
    const Case cases[] = {
        { "checked executables", 0, CheckState::On, false, 1 },
        { "checked other category", 3, CheckState::On, false, 0 },
        { "unchecked executables", 0, CheckState::Off, false, 0 },
        { "a node of another class", 0, CheckState::On, true, 0 },
    };
    for (const Case& c : cases) {
        auto holder = std::make_shared<Holder>();
        // The casts give both branches the same type, which the conditional needs. The fix node
        // takes the place of an executables category in everything but its class.
        std::shared_ptr<ItemNode> root = c.fixNode
            ? std::shared_ptr<ItemNode>(category<FixItemNode>({ 1, 2 }, c.type, c.state))
            : std::shared_ptr<ItemNode>(category({ 1, 2 }, c.type, c.state));
        root->setParent(holder);
        // Mixed is passed on purpose: the ticked category still asks for the leftovers and the
        // unticked one does not, so its own state decides and not the argument.
        root->notifyCheckStateChanged(CheckState::Mixed, nullptr);
        EXPECT_EQ(holder->docTicks, c.ticks) << c.what;
    }
}

TEST(ItemNode, CategoryBoundToItsRecordNeitherLeaksNorLoops)
{
    std::weak_ptr<Holder> gone;
    {
        auto holder = std::make_shared<Holder>();
        auto root = category({ 5, 6 });
        root->setParent(holder);
        root->setBindingItem(holder);
        holder->category = root;
        // The record owns the category, while the category names the record both as parent and as
        // bound item. If either of these owned it in turn, the weak pointer would not expire after
        // the block.
        gone = holder;
        EXPECT_EQ(root->bindingItem(), holder);
        // Every row removed: the empty category must not ask the record,
        // whose size is the category's own.
        root->setChilds({});
        EXPECT_EQ(holder->totalSize(), 0u);
        // Ticking usually reaches the bound item, but here that is the record above, which must
        // keep its own state.
        root->setCheckState(CheckState::On);
        EXPECT_EQ(holder->checkState(), CheckState::Off);
    }
    EXPECT_TRUE(gone.expired());
}

TEST(FixItemNode, LeavesAreTheirOwnRowsAndTheRootTellsItsDelegate)
{
    FixItemNode leaf;
    // A fix leaf counts as 1 with no item bound, where a bare ItemNode counts 0.
    EXPECT_EQ(leaf.totalCount(), 1u);
    EXPECT_EQ(leaf.totalSize(), 0u);
    leaf.setCheckState(CheckState::On, true, nullptr);
    EXPECT_EQ(leaf.selectedCount(), 1u);

    auto root = category<FixItemNode>({ 0, 0, 0 }, 0, CheckState::On);
    EXPECT_EQ(root->totalCount(), 3u);
    Screen screen;
    QObject notAScreen;
    const ItemNodeList rows = root->childs();
    // The same click is sent under no delegate, a plain QObject and a Screen. The first two must
    // be passed over without harm, so one notice in all is expected.
    for (QObject* d : { static_cast<QObject*>(nullptr), &notAScreen, static_cast<QObject*>(&screen) }) {
        root->setDelegate(d);
        rows[0]->notifyCheckStateChanged(CheckState::Off, nullptr);
    }
    ASSERT_EQ(screen.notices.size(), 1) << "only a delegate that answers hears of it";
    ASSERT_EQ(screen.notices[0].size(), 2);
    EXPECT_EQ(screen.notices[0][0].get(), rows[0].get());
    EXPECT_EQ(screen.notices[0][1].get(), root.get());
    // The row was not set beforehand, so the notification itself turned it off; repeating it for
    // each delegate changes nothing more, and 3 - 1 = 2 rows stay selected.
    EXPECT_EQ(rows[0]->checkState(), CheckState::Off);
    EXPECT_EQ(root->checkState(), CheckState::Mixed);
    EXPECT_EQ(root->selectedCount(), 2u);
}

#include "AppItemTest.moc"
