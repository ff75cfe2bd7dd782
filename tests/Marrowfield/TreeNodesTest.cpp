#include "TreeFixture.h"

#include "Pellion/progress/indeterminate/MaterialProgress.h"
#include "Pellion/view/BadgeSuperView.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <thread>

namespace {

// root
//   docs: a (10), b (20)
//   media: c (40)
//   d (80)
struct SmallTree {
    std::shared_ptr<BaseNode> root = makeNode(QStringLiteral("root"));
    std::shared_ptr<BaseNode> docs = makeNode(QStringLiteral("docs"));
    std::shared_ptr<BaseNode> media = makeNode(QStringLiteral("media"));
    std::shared_ptr<Leaf> a, b, c, d;
    RecordingDelegate delegate;

    SmallTree()
    {
        attach(root, docs);
        attach(root, media);
        a = attachLeaf(docs, QStringLiteral("a"), 10);
        b = attachLeaf(docs, QStringLiteral("b"), 20);
        c = attachLeaf(media, QStringLiteral("c"), 40);
        d = attachLeaf(root, QStringLiteral("d"), 80);
        root->setDelegate(&delegate);
    }

    // What a screen does when the user clicks a row's check box.
    RefreshList click(const std::shared_ptr<Base>& row, CheckState state)
    {
        RefreshList rows;
        row->setCheckState(state, true, &rows);
        row->notifyCheckStateChanged(state, &rows);
        return rows;
    }

    QList<CheckState> states()
    {
        return { root->checkState(), docs->checkState(), media->checkState(), a->checkState(), b->checkState(),
            c->checkState(), d->checkState() };
    }
};

} // namespace

TEST(TreeNodes, StateFromChildren)
{
    const struct {
        QList<CheckState> children;
        CheckState expected;
    } cases[] = {
        { {}, CheckState::On },
        { { CheckState::On, CheckState::On }, CheckState::On },
        { { CheckState::Off, CheckState::Off }, CheckState::Off },
        { { CheckState::On, CheckState::Off }, CheckState::Mixed },
        { { CheckState::On, CheckState::Mixed, CheckState::On }, CheckState::Mixed },
        { { CheckState::Off, CheckState::Mixed }, CheckState::Mixed },
    };
    for (const auto& c : cases) {
        auto node = makeNode(QStringLiteral("n"));
        for (CheckState s : c.children)
            attachLeaf(node, QStringLiteral("x"), 5, s);
        EXPECT_EQ(node->selfCheckState(), c.expected) << c.children.size() << " children";
    }
}

TEST(TreeNodes, TotalsSumTheVisibleChildren)
{
    SmallTree t;
    EXPECT_EQ(t.root->totalSize(), 150u);
    EXPECT_EQ(t.root->totalCount(), 4u);
    EXPECT_EQ(t.root->selectedSize(), 150u);

    // A filter leaves children out of every total and of the state.
    t.b->setCheckState(CheckState::Off, true, nullptr);
    t.docs->setFilterPre(makeFilterPre([](Base& r) { return r.checkState() == CheckState::On; }));
    EXPECT_EQ(t.docs->checkState(), CheckState::On);
    EXPECT_EQ(t.docs->totalSize(), 10u);
    EXPECT_EQ(t.root->totalSize(), 130u);
    EXPECT_EQ(t.root->totalCount(), 3u);

    // A filter that hides every child: nothing counts and the node reads as checked.
    t.media->setCheckState(CheckState::Off);
    t.media->setFilterPre(makeFilterPre([](Base&) { return false; }));
    EXPECT_EQ(t.media->checkState(), CheckState::On);
    EXPECT_EQ(t.media->totalSize(), 0u);
    EXPECT_EQ(t.media->totalCount(), 0u);
    t.media->addUpSelectedCountAndSize();
    EXPECT_EQ(t.media->selectedCount(), 0u);
    EXPECT_EQ(t.root->totalSize(), 90u);

    // No children at all.
    auto empty = makeNode(QStringLiteral("empty"));
    EXPECT_EQ(empty->totalSize(), 0u);
    EXPECT_EQ(empty->selfCheckState(), CheckState::On);
    RefreshList rows;
    empty->checkRefreshNodes(&rows);
    EXPECT_TRUE(rows.isEmpty());
}

TEST(TreeNodes, LeafClickBubblesUpToTheRoot)
{
    SmallTree t;
    RefreshList rows = t.click(t.a, CheckState::Off);
    EXPECT_EQ(t.states(),
        (QList<CheckState> { CheckState::Mixed, CheckState::Mixed, CheckState::On, CheckState::Off, CheckState::On,
            CheckState::On, CheckState::On }));
    EXPECT_EQ(namesOf(rows), (QStringList { QStringLiteral("a"), QStringLiteral("docs"), QStringLiteral("root") }));
    EXPECT_EQ(t.root->selectedSize(), 140u);
    EXPECT_EQ(t.root->selectedCount(), 3u);

    // The list reaches the root's delegate at once, on the clicking thread.
    auto notices = t.delegate.notices();
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.last().rows, namesOf(rows));
    t.delegate.clear();
    std::thread([&] { t.click(t.b, CheckState::Off); }).join();
    notices = t.delegate.notices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_FALSE(notices[0].onMainThread);
    EXPECT_EQ(t.states(),
        (QList<CheckState> { CheckState::Mixed, CheckState::Off, CheckState::On, CheckState::Off, CheckState::Off,
            CheckState::On, CheckState::On }));

    t.click(t.c, CheckState::Off);
    t.click(t.d, CheckState::Off);
    EXPECT_EQ(t.states(),
        (QList<CheckState> { CheckState::Off, CheckState::Off, CheckState::Off, CheckState::Off, CheckState::Off,
            CheckState::Off, CheckState::Off }));
    EXPECT_EQ(t.root->selectedSize(), 0u);
    t.click(t.d, CheckState::On);
    EXPECT_EQ(t.root->checkState(), CheckState::Mixed);
    EXPECT_EQ(t.root->selectedSize(), 80u);
}

TEST(TreeNodes, RootClickReachesEveryLeaf)
{
    SmallTree t;
    RefreshList rows = t.click(t.root, CheckState::Off);
    EXPECT_EQ(t.states(),
        (QList<CheckState> { CheckState::Off, CheckState::Off, CheckState::Off, CheckState::Off, CheckState::Off,
            CheckState::Off, CheckState::Off }));
    // Pushed nodes after their own descendants, then the clicked root.
    EXPECT_EQ(namesOf(rows), (QStringList { QStringLiteral("docs"), QStringLiteral("media"), QStringLiteral("root") }));
    EXPECT_EQ(t.root->selectedSize(), 0u);

    // A hidden child is not pushed.
    t.docs->setFilterPre(
        makeFilterPre([](Base& r) { return r.checkState() != CheckState::Off || r.totalSize() < 15; }));
    t.click(t.root, CheckState::On);
    EXPECT_EQ(t.states(),
        (QList<CheckState> { CheckState::On, CheckState::On, CheckState::On, CheckState::On, CheckState::Off,
            CheckState::On, CheckState::On }));
    EXPECT_EQ(t.root->selectedSize(), 130u);
    EXPECT_EQ(t.root->selectedCount(), t.root->totalCount());

    // Without the children flag only the node itself changes.
    t.root->setCheckState(CheckState::Off, false, nullptr);
    EXPECT_EQ(t.states(),
        (QList<CheckState> { CheckState::Off, CheckState::On, CheckState::On, CheckState::On, CheckState::Off,
            CheckState::On, CheckState::On }));
    EXPECT_EQ(t.root->selectedSize(), 130u);
}

TEST(TreeNodes, RootNoticeWithoutAList)
{
    SmallTree t;
    t.a->setCheckState(CheckState::Off);
    t.docs->notifyCheckStateChanged(CheckState::Mixed, nullptr);
    EXPECT_EQ(t.docs->checkState(), CheckState::Mixed);
    auto notices = t.delegate.notices();
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.last().rows, (QStringList { QStringLiteral("docs"), QStringLiteral("root") }));

    // A root without a delegate only recomputes its own state.
    t.root->setDelegate(nullptr);
    t.delegate.clear();
    t.b->setCheckState(CheckState::Off);
    t.c->setCheckState(CheckState::Off);
    t.d->setCheckState(CheckState::Off);
    t.docs->setCheckState(CheckState::Off);
    t.media->setCheckState(CheckState::Off);
    t.root->notifyCheckStateChanged(CheckState::Mixed, nullptr);
    EXPECT_EQ(t.root->checkState(), CheckState::Off);
    drainMainQueue();
    EXPECT_TRUE(t.delegate.notices().isEmpty());
}

TEST(TreeNodes, OwnStateChangeIsToldOnTheMainQueue)
{
    auto node = makeNode(QStringLiteral("n"));
    RecordingDelegate delegate;
    FakeCheckBox box;
    node->setDelegate(&delegate);
    node->setCheckButton(&box);

    std::thread([&] {
        node->setCheckState(CheckState::On); // unchanged: no notice, no re-binding
        node->setCheckState(CheckState::Off);
    }).join();
    EXPECT_TRUE(delegate.notices().isEmpty());
    drainMainQueue();
    auto notices = delegate.notices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].node, QStringLiteral("n"));
    EXPECT_TRUE(notices[0].onMainThread);
    EXPECT_EQ(box.states, QList<qint64> { 0 });

    // A screen destroyed before the main turn is not called; the node outlives its owner meanwhile.
    auto* screen = new RecordingDelegate;
    std::weak_ptr<BaseNode> watch = node;
    node->setDelegate(screen);
    node->setCheckState(CheckState::Mixed);
    node.reset();
    EXPECT_FALSE(watch.expired());
    delete screen;
    drainMainQueue();
    EXPECT_TRUE(watch.expired());
}

TEST(TreeNodes, LoadedSpreadsToTheParentBeforeTheChildIsTold)
{
    auto parent = makeNode(QStringLiteral("parent"));
    auto first = makeNode(QStringLiteral("first"));
    auto second = makeNode(QStringLiteral("second"));
    attach(parent, first);
    attach(parent, second);
    attachLeaf(parent, QStringLiteral("leaf"), 1); // not a node: ignored
    RecordingDelegate heard; // one listener for both, to see the order
    parent->setDelegate(&heard);
    second->setDelegate(&heard);

    second->setLoading(true);
    first->setLoaded(true);
    EXPECT_FALSE(parent->loaded());
    second->setLoaded(true);
    EXPECT_FALSE(second->loading());
    EXPECT_TRUE(parent->loaded());
    auto notices = heard.notices();
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0].node, QStringLiteral("parent"));
    EXPECT_EQ(notices[1].node, QStringLiteral("second"));

    // Badge figures are told at once, only when they change.
    heard.clear();
    second->setBadgeCount(3);
    second->setBadgeCount(3);
    second->setBadgeSize(9);
    EXPECT_EQ(heard.notices().size(), 2);
}

TEST(TreeNodes, SortIsFinderLike)
{
    auto node = makeNode(QStringLiteral("n"));
    for (const char* name : { "item 10", "Item 9", "apple" })
        attachLeaf(node, QString::fromLatin1(name), 1);
    node->sort(QStringLiteral("name"), true);
    EXPECT_EQ(namesOf(node->childs()),
        (QStringList { QStringLiteral("apple"), QStringLiteral("Item 9"), QStringLiteral("item 10") }));
    node->sort(QStringLiteral("name"), false);
    EXPECT_EQ(namesOf(node->childs()).first(), QStringLiteral("item 10"));
}

TEST(TreeNodes, RemovingManyChildrenKeepsTheOthersInOrder)
{
    auto node = makeNode(QStringLiteral("n"));
    QList<std::shared_ptr<Leaf>> leaves;
    for (const char* name : { "a", "b", "c", "d", "e" })
        leaves.append(attachLeaf(node, QString::fromLatin1(name), 1));
    auto stranger = std::make_shared<Leaf>(QStringLiteral("x"), 1, CheckState::On);
    // The same child twice and one that is no child at all change nothing more.
    node->removeChilds({ leaves[3], leaves[0], leaves[3], stranger });
    EXPECT_EQ(namesOf(node->childs()), (QStringList { QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("e") }));
    node->removeChilds({});
    EXPECT_EQ(node->childs().size(), 3);
    node->removeChilds({ leaves[1], leaves[2], leaves[4] });
    EXPECT_TRUE(node->childs().isEmpty());
}

// Two workers make each other's node a child at the same moment: one of them wins,
// and the two nodes never end up holding each other.
TEST(TreeNodes, CrossedAddsOnTwoThreadsNeverCloseALoop)
{
    constexpr int rounds = 2000;
    std::shared_ptr<BaseNode> x;
    std::shared_ptr<BaseNode> y;
    std::atomic<bool> took[2] {};
    std::barrier go(3);
    std::barrier done(3);
    auto worker = [&](int side) {
        for (int i = 0; i < rounds; ++i) {
            go.arrive_and_wait();
            took[side] = side == 0 ? x->addChild(y) : y->addChild(x);
            done.arrive_and_wait();
        }
    };
    std::thread first(worker, 0);
    std::thread second(worker, 1);
    int loops = 0;
    int refusedBoth = 0;
    for (int i = 0; i < rounds; ++i) {
        x = makeNode(QStringLiteral("x"));
        y = makeNode(QStringLiteral("y"));
        go.arrive_and_wait();
        done.arrive_and_wait();
        const bool xHoldsY = x->childs().contains(y);
        const bool yHoldsX = y->childs().contains(x);
        EXPECT_EQ(took[0].load(), xHoldsY);
        EXPECT_EQ(took[1].load(), yHoldsX);
        if (xHoldsY && yHoldsX) {
            ++loops;
            x->removeChild(y); // so that both can go
        }
        refusedBoth += !xHoldsY && !yHoldsX;
    }
    first.join();
    second.join();
    EXPECT_EQ(loops, 0) << "of " << rounds << " rounds";
    EXPECT_EQ(refusedBoth, 0);
}

namespace {

struct OtherBase {
    virtual ~OtherBase() = default;
    long long pad[5] = {};
};
template <int N> struct NodeKind : BaseNode {
};
// A node whose node part lies after another base.
struct LaterNode : OtherBase, BaseNode { };

} // namespace

// Whatever a node's class, and however many classes a tree mixes, what holds a
// node is kept on the node itself: every loop is refused, every other add taken.
TEST(TreeNodes, LoopsAreRefusedWhateverTheNodesClass)
{
    std::vector<std::shared_ptr<BaseNode>> chain = { std::make_shared<NodeKind<0>>(), std::make_shared<NodeKind<1>>(),
        std::make_shared<LaterNode>(), std::make_shared<NodeKind<2>>(), std::make_shared<NodeKind<3>>(),
        std::make_shared<NodeKind<4>>(), std::make_shared<NodeKind<5>>(), std::make_shared<NodeKind<6>>(),
        std::make_shared<NodeKind<7>>(), std::make_shared<NodeKind<8>>(), std::make_shared<LaterNode>(),
        std::make_shared<NodeKind<0>>(), makeNode(QStringLiteral("plain")) };
    const int n = int(chain.size());
    for (int i = 0; i + 1 < n; ++i)
        ASSERT_TRUE(chain[i]->addChild(chain[i + 1])) << i;
    for (int below = 0; below < n; ++below) {
        for (int above = 0; above <= below; ++above)
            EXPECT_FALSE(chain[below]->addChild(chain[above])) << below << " holding " << above;
    }
    const auto leaf = std::make_shared<Leaf>(QStringLiteral("leaf"), 1);
    EXPECT_TRUE(chain.back()->addChild(leaf));
    // Cut in two, each half may hold the other.
    chain[6]->removeChild(chain[7]);
    EXPECT_TRUE(chain[n - 1]->addChild(chain[0]));
    EXPECT_FALSE(chain[6]->addChild(chain[7])) << "now a loop through the first half";
    chain[n - 1]->removeChild(chain[0]);
    EXPECT_TRUE(chain[6]->addChild(chain[7]));
    for (const auto& node : chain)
        EXPECT_EQ(node->childs().size(), 1) << "one child each, the leaf the last one's";
}

// A chain built from the leaf up, each new node taking the last one as its child: the
// loop check looks at what holds the new node, not at everything below the child.
// The chain then goes on a thread with a small stack, one level at a time. (The
// "scaling" benchmark times the building.)
TEST(TreeNodes, DeepChainBuiltFromTheLeafUp)
{
    constexpr int depth = 20000;
    const auto bottom = makeNode(QStringLiteral("bottom"));
    std::shared_ptr<BaseNode> top = bottom;
    for (int i = 1; i < depth; ++i) {
        auto next = std::make_shared<BaseNode>();
        ASSERT_TRUE(next->addChild(top)) << i;
        top = std::move(next);
    }

    // Each node holds just the one below it, down to the bottom.
    int levels = 1;
    for (std::shared_ptr<BaseNode> at = top; at != bottom; ++levels) {
        const RefreshList below = at->childs();
        ASSERT_EQ(below.size(), 1) << levels;
        at = std::dynamic_pointer_cast<BaseNode>(below.first());
        ASSERT_TRUE(at) << levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_FALSE(bottom->addChild(top));
    EXPECT_TRUE(bottom->childs().isEmpty());

    std::unique_ptr<QThread> teardown(QThread::create([chain = std::move(top)]() mutable { chain.reset(); }));
    teardown->setStackSize(256 * 1024);
    teardown->start();
    EXPECT_TRUE(teardown->wait(QDeadlineTimer(std::chrono::seconds(60))));
}

TEST(TreeNodes, ReadingWhileAWorkerFillsTheNode)
{
    auto node = makeNode(QStringLiteral("n"));
    constexpr int leaves = 3000;
    std::thread filler([&] {
        for (int i = 0; i < leaves; ++i)
            attachLeaf(node, QStringLiteral("x"), 2);
    });
    quint64 last = 0;
    while (last < 2u * leaves) {
        const quint64 now = node->totalSize();
        EXPECT_GE(now, last);
        last = now;
        node->selfCheckState();
    }
    filler.join();
    EXPECT_EQ(node->totalCount(), quint64(leaves));
}

TEST(TreeNodes, RowViewsAreMadeOnRequestAndGoWithTheRow)
{
    // A tree of many nodes makes no views until a row asks for them.
    const auto widgetsBefore = QApplication::allWidgets().size();
    std::vector<std::shared_ptr<BaseNode>> many;
    for (int i = 0; i < 50; ++i)
        many.push_back(makeNode(QStringLiteral("n%1").arg(i)));
    std::thread([] { makeNode(QStringLiteral("brief")); }).join();
    drainMainQueue();
    EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);

    auto node = makeNode(QStringLiteral("n"));
    // Off the main thread nothing is made.
    MaterialProgress* offMain = reinterpret_cast<MaterialProgress*>(1);
    std::thread([&] { offMain = node->loadView(); }).join();
    EXPECT_EQ(offMain, nullptr);

    MaterialProgress* ring = node->loadView();
    BadgeSuperView* badge = node->countView();
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(node->loadView(), ring) << "made once";
    EXPECT_EQ(ring->identifier(), QStringLiteral("0"));
    EXPECT_EQ(ring->frame(), QRectF(0, 0, 28, 28));
    EXPECT_EQ(badge->frame(), QRectF(0, 0, 50, 20));
    ASSERT_NE(badge->badgeView(), nullptr);
    EXPECT_EQ(badge->badgeView()->borderColor(), QColor(0x5B, 0xA7, 0xFF));
    EXPECT_EQ(badge->badgeView()->textColor(), QColor(Qt::white));
    EXPECT_EQ(badge->badgeView()->borderWidth(), 1.0);
    EXPECT_EQ(badge->badgeView()->badgeBackgroundColor().alpha(), 0);
    // Once made, a worker reads them as they are.
    std::thread([&] { offMain = node->loadView(); }).join();
    EXPECT_EQ(offMain, ring);

    // The row went: the views go, and the next row gets new ones.
    QPointer<MaterialProgress> watchRing = ring;
    QPointer<BadgeSuperView> watchBadge = badge;
    node->releaseRowViews();
    EXPECT_TRUE(watchRing.isNull());
    EXPECT_TRUE(watchBadge.isNull());
    ASSERT_NE(node->countView(), nullptr);

    // The views go with the node, deleted on the main thread.
    watchRing = node->loadView();
    std::thread([moved = std::move(node)]() mutable { moved.reset(); }).join();
    EXPECT_FALSE(watchRing.isNull());
    drainMainQueue();
    EXPECT_TRUE(watchRing.isNull());
}
