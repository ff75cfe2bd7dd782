/*
 * Exercises single rows of a checkable tree: the values they start with, what reaches their check
 * boxes and buttons, and how deletion figures travel. A check state is stored at once on the
 * calling thread, while the control learns of it through work queued for the main thread, so the
 * tests drain that queue before they look at a box. Deletion figures need no such turn, as they
 * climb the parent links within the call itself. Items refer to their controls without owning
 * them, so each test looks after the controls' lifetime.
 */
#include "TreeFixture.h"

#include "Marrowfield/BaseEntity.h"
#include "Marrowfield/TextCall.h"
#include "Platform/AppKit/Button.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(TreeItems, StartStates)
{
    Base base;
    EXPECT_EQ(base.checkState(), CheckState::Off);
    EXPECT_EQ(base.identify(), -1);
    EXPECT_TRUE(base.isEnabled());
    EXPECT_TRUE(base.canSelect());

    // Every counted entity and node starts checked, a leaf item unchecked.
    EXPECT_EQ(std::make_shared<BaseEntity>()->checkState(), CheckState::On);
    EXPECT_EQ(std::make_shared<BaseNode>()->checkState(), CheckState::On);
    EXPECT_EQ(std::make_shared<ItemBase>()->checkState(), CheckState::Off);

    BaseEntity entity;
    // isEmpty is true for a null QString as well, so this check is what pins the start value to an
    // empty text that is not null.
    EXPECT_FALSE(entity.sortStr().isNull());
    EXPECT_TRUE(entity.sortStr().isEmpty());
    // The exist figures answer the totals, not what their setters stored.
    entity.setExistCount(7);
    entity.setTotalCount(3);
    entity.setExistSize(70);
    entity.setTotalSize(30);
    EXPECT_EQ(entity.existCount(), 3u);
    EXPECT_EQ(entity.existSize(), 30u);
}

// Key-value readers, sorting and the check boxes see the system's numbers, not the names.
TEST(TreeItems, CheckStatesReachReadersAsTheSystemNumbers)
{
    const struct {
        CheckState state;
        qint64 number;
    } cases[] = { { CheckState::Mixed, -1 }, { CheckState::Off, 0 }, { CheckState::On, 1 } };
    for (const auto& c : cases) {
        // Each case takes a new item, which starts Off. The Off case therefore stores the value
        // already held and still expects one entry, 0, in the box: an item passes on unchanged
        // states too.
        auto item = std::make_shared<ItemBase>();
        FakeCheckBox box;
        item->setCheckButton(&box);
        item->setCheckState(c.state);
        EXPECT_EQ(item->valueForKey(QStringLiteral("checkState")), QVariant(c.number));
        // The state can be read at once, but the box gets its number only when the main queue
        // runs; without this call the list would still be empty.
        drainMainQueue();
        EXPECT_EQ(box.states, QList<qint64> { c.number });
    }
}

TEST(TreeItems, KindTagsFollowTheFamily)
{
    // Node and item sit on separate branches: the node answers to BaseEntity, the item to
    // BaseInfoEntity, and neither may answer for the other's branch.
    BaseNode node;
    ItemBase item;
    EXPECT_EQ(node.kind(), RecordKind::BaseNode);
    EXPECT_TRUE(node.isKindOf(RecordKind::BaseEntity));
    EXPECT_TRUE(node.isKindOf(RecordKind::Base));
    EXPECT_FALSE(node.isKindOf(RecordKind::ItemBase));
    EXPECT_TRUE(item.isKindOf(RecordKind::BaseInfoEntity));
    EXPECT_FALSE(item.isKindOf(RecordKind::BaseEntity));
}

TEST(TreeItems, CheckBoxMirrorsEveryStoreOnTheMainThread)
{
    Platform::AppKit::Button button;
    FakeCheckBox box; // any other control that answers bindState
    auto item = std::make_shared<ItemBase>();
    auto entity = std::make_shared<BaseEntity>();
    item->setCheckButton(&button);
    entity->setCheckButton(&box);

    // A store from a worker reaches the box later, on the main thread; the
    // same value again is applied again.
    std::thread([&] {
        item->setCheckState(CheckState::Mixed);
        // The entity already starts On, so neither of these two stores changes its state, yet both
        // must reach the box as 1, 1.
        entity->setCheckState(CheckState::On);
        entity->setCheckState(CheckState::On);
    }).join();
    // After the join the stores are complete, but the main queue has not run, so the button still
    // shows its old state.
    EXPECT_EQ(item->checkState(), CheckState::Mixed);
    EXPECT_EQ(button.state(), Platform::AppKit::Button::OffState);
    EXPECT_TRUE(box.states.isEmpty());
    drainMainQueue();
    EXPECT_EQ(button.state(), Platform::AppKit::Button::MixedState);
    EXPECT_EQ(box.states, (QList<qint64> { 1, 1 }));
    EXPECT_TRUE(box.allOnMainThread);

    // A control without bindState, or one destroyed before the main turn, is skipped.
    QObject mute;
    item->setCheckButton(&mute);
    item->setCheckState(CheckState::On);
    // The item's reference does not keep the button alive and reads null once the button is gone.
    // The item's own state is unaffected and ends at the last value stored, Off.
    auto* gone = new Platform::AppKit::Button;
    item->setCheckButton(gone);
    item->setCheckState(CheckState::Off);
    delete gone;
    drainMainQueue();
    EXPECT_EQ(item->checkButton(), nullptr);
    EXPECT_EQ(item->checkState(), CheckState::Off);
}

TEST(TreeItems, RowButtonsAskTheScreen)
{
    Platform::AppKit::View row;
    auto* open = new Platform::AppKit::Button(QRectF(), &row);
    auto* remove = new Platform::AppKit::Button(QRectF(), &row);
    Screen screen;
    auto item = std::make_shared<ItemBase>();
    item->setOpenFinderButton(open);
    item->setDeleteButton(remove);

    // Without a screen, or with one lacking the operation, a click does nothing.
    EXPECT_TRUE(open->sendAction());
    QObject mute;
    item->setViewController(&mute);
    EXPECT_TRUE(remove->sendAction());

    item->setViewController(&screen);
    EXPECT_TRUE(open->sendAction());
    EXPECT_TRUE(remove->sendAction());
    // Exactly two entries: the clicks made with no screen and with the mute object left none,
    // although sendAction returned true for them. The spelling openItemFilder is the text expected
    // at the screen, so a rename on one side alone breaks the button.
    EXPECT_EQ(screen.calls, (QStringList { QStringLiteral("openItemFilder"), QStringLiteral("deleteItem") }));
    EXPECT_EQ(screen.lastItem, item.get());

    // This takes both buttons out of the row without destroying them. With no superview left, the
    // test deletes them itself.
    item->removeControls();
    EXPECT_EQ(open->superview(), nullptr);
    EXPECT_EQ(remove->superview(), nullptr);
    delete open;
    delete remove;
    EXPECT_EQ(item->openFinderButton(), nullptr);
}

TEST(TreeItems, DeletionsCountUpTheParentChainParentFirst)
{
    // The member pointers let one test body read either pair of counters on items and on nodes,
    // while the name is the text by which the operation is sent.
    struct Op {
        const char* name;
        quint64 (ItemBase::*itemCount)() const;
        quint64 (ItemBase::*itemSize)() const;
        quint64 (BaseNode::*nodeCount)() const;
        quint64 (BaseNode::*nodeSize)() const;
    };
    const Op ops[] = {
        { "increaseDeletedCount", &ItemBase::deletedCount, &ItemBase::deletedSize, &BaseNode::deletedCount,
            &BaseNode::deletedSize },
        { "increaseRealDeletedCount", &ItemBase::realDeletedCount, &ItemBase::realDeletedSize,
            &BaseNode::realDeletedCount, &BaseNode::realDeletedSize },
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        // leaf item -> holding item -> node -> root node -> a listener above the root
        auto listener = std::make_shared<DeletionListener>();
        auto root = makeNode(QStringLiteral("root"));
        auto node = makeNode(QStringLiteral("node"));
        attach(root, node);
        auto holder = std::make_shared<ItemBase>();
        holder->setParent(node);
        auto leaf = std::make_shared<ItemBase>();
        leaf->setParent(holder);
        // This item hangs directly under the listener in a chain of its own, so its counters see
        // only the one send of 4 further down.
        auto rootParent = std::make_shared<ItemBase>();
        rootParent->setParent(listener);
        listener->child = rootParent.get();

        // 5000000000 does not fit in 32 bits, so a narrower size on the way up would show. The
        // next send has no number for its size and adds 0 there, but still adds 1 to the count: 2
        // + 1 = 3.
        ASSERT_TRUE(TextCall::send(leaf.get(), op.name, { 2u, quint64(5000000000ull) }));
        ASSERT_TRUE(TextCall::send(leaf.get(), op.name, { 1, QStringLiteral("n/a") }));
        EXPECT_EQ((leaf.get()->*op.itemCount)(), 3u);
        EXPECT_EQ((leaf.get()->*op.itemSize)(), 5000000000ull);
        EXPECT_EQ((holder.get()->*op.itemCount)(), 3u);
        EXPECT_EQ((holder.get()->*op.itemSize)(), 5000000000ull);
        EXPECT_EQ((node.get()->*op.nodeCount)(), 3u);
        EXPECT_EQ((root.get()->*op.nodeSize)(), 5000000000ull);

        // The parent hears first and gets the arguments unchanged, a
        // non-number included; a parent without the operation is skipped.
        ASSERT_TRUE(TextCall::send(rootParent.get(), op.name, { 4, QStringLiteral("n/a") }));
        ASSERT_EQ(listener->heard.size(), 1);
        EXPECT_EQ(listener->heard[0][1], QVariant(QStringLiteral("n/a")));
        // The listener notes the child's count at the moment it is told. 0 means the child had not
        // yet added its own 4.
        EXPECT_EQ(listener->childCountWhenHeard, 0u);
        EXPECT_EQ((rootParent.get()->*op.itemCount)(), 4u);
        EXPECT_EQ((rootParent.get()->*op.itemSize)(), 0u);

        auto plainParent = std::make_shared<BaseEntity>();
        auto orphan = std::make_shared<ItemBase>();
        orphan->setParent(plainParent);
        ASSERT_TRUE(TextCall::send(orphan.get(), op.name, { 1, 10 }));
        EXPECT_EQ((orphan.get()->*op.itemSize)(), 10u);
    }
}

TEST(TreeItems, ParallelDeletionsIntoOneNodeAreAllCounted)
{
    auto node = makeNode(QStringLiteral("node"));
    constexpr int workers = 8;
    constexpr int perWorker = 2000;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        // Each worker has its own item, so the node's counters are the ones under contention.
        threads.emplace_back([node] {
            auto item = std::make_shared<ItemBase>();
            item->setParent(node);
            for (int i = 0; i < perWorker; ++i)
                item->increaseDeletedCount(1, 3);
        });
    }
    for (auto& t : threads)
        t.join();
    // 8 workers times 2000 calls make 16000 deletions and, at 3 each, a size of 48000. A lost
    // update would leave a smaller figure.
    EXPECT_EQ(node->deletedCount(), quint64(workers * perWorker));
    EXPECT_EQ(node->deletedSize(), quint64(3 * workers * perWorker));
}

TEST(TreeItems, ResetZeroesEveryCounter)
{
    // With no parent set, the increases stay on this item. The values 1 to 8 all differ, so a
    // counter that reset misses is known by its number.
    ItemBase item;
    item.setTotalSize(1);
    item.setTotalCount(2);
    item.setSelectedSize(3);
    item.setSelectedCount(4);
    item.increaseDeletedCount(5, 6);
    item.increaseRealDeletedCount(7, 8);
    item.reset();
    for (quint64 v : { item.totalSize(), item.totalCount(), item.selectedSize(), item.selectedCount(),
             item.deletedCount(), item.deletedSize(), item.realDeletedCount(), item.realDeletedSize() })
        EXPECT_EQ(v, 0u);
}
