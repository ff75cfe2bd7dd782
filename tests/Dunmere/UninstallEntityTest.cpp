/*
 * Checks how an uninstall record ticks, adds up and merges the items it holds. Most tests fill a
 * record by hand with items whose sizes are set beforehand, build its tree of category nodes and
 * read ticks and totals back from the record. One test measures real files in a MacTree instead,
 * partly on a worker thread, because an application's size depends on the asking thread and on a
 * stop flag.
 */
#include "Corvath/category/NSNumberExtendTool.h"
#include "UninstallEntityTestSupport.h"

#include "Corvath/mac_file/walk_stop.h"
#include "Dunmere/model/ItemSize.h"
#include "Platform/Dispatch.h"
#include "support/MacTree.h"
#include "support/WalkStopAt.h"

#include "Marrowfield/DataChangeDelegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace UninstallTest;

namespace {

std::shared_ptr<AppItem> item(const char* path, quint64 size)
{
    auto i = std::make_shared<AppItem>();
    i->setPath(QLatin1String(path));
    i->setItemName(QLatin1String(path));
    i->setTotalSize(size);
    return i;
}

// A record with two executables (10, 20 bytes), a library (5) and a crash log (7).
std::shared_ptr<AppUninstallEntity> record()
{
    auto r = std::dynamic_pointer_cast<AppUninstallEntity>(AppUninstallEntity::create());
    r->setBinariesItems(std::make_shared<AppItemList>(AppItemList { item("/a/A.app", 10), item("/a/B.app", 20) }));
    r->setLibraryItems(std::make_shared<AppItemList>(AppItemList { item("/l/x", 5) }));
    r->setCrashItems(std::make_shared<AppItemList>(AppItemList { item("/c/y", 7) }));
    return r;
}

QList<qint64> types(const AppItemNodeList& nodes)
{
    QList<qint64> t;
    for (const auto& n : nodes)
        t.append(n->nodeType());
    return t;
}

struct Screen : DataChangeDelegate {
    using DataChangeDelegate::dataChanged;
    int notices = 0;
    RefreshList last;
    void dataChanged(const RefreshList& rows) override
    {
        ++notices;
        last = rows;
    }
};

// A driver stands between the record and the screen.
struct Driver : AppScanProtocol {
    Screen* screen = nullptr;
    DataChangeDelegate* dataChangeDelegate() override { return screen; }
};

} // namespace

TEST(UninstallEntity, TreeIsBuiltOnceInCategoryOrderAndRetickedAfterwards)
{
    const auto r = record();
    const AppItemNodeList nodes = r->buildItemNodesWithCheckState(CheckState::Off);
    // Only categories that hold items get a node: 0 for the executables, 8 for the library, 5 for
    // the crash log. The comparison is order-sensitive, and category order puts 8 before 5.
    EXPECT_EQ(types(nodes), (QList<qint64> { 0, 8, 5 }));
    EXPECT_EQ(r->totalSize(), 42u);
    EXPECT_EQ(r->totalCount(), 4u);
    r->addUpSelectedCountAndSize();
    EXPECT_EQ(r->selectedSize(), 0u);

    const AppItemNodeList again = r->buildItemNodesWithCheckState(CheckState::On);
    ASSERT_EQ(again.size(), 3);
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_EQ(again[i], nodes[i]) << "not rebuilt";
    for (qint64 t : { 0, 8, 5 }) {
        for (const auto& i : r->itemsOfType(t))
            EXPECT_EQ(i->checkState(), CheckState::On);
    }
    // No addUpSelectedCountAndSize comes between the second build and these checks, so the
    // selected figures have to follow the new ticks without one: 10 + 20 + 5 + 7 = 42 over four
    // items.
    EXPECT_EQ(r->selectedSize(), 42u);
    EXPECT_EQ(r->selectedCount(), 4u);

    r->emptyData();
    EXPECT_TRUE(r->bindingItems().isEmpty());
    EXPECT_TRUE(r->itemsOfType(8).isEmpty());
    EXPECT_EQ(r->itemsOfType(0).size(), 2) << "the executables stay";
}

TEST(UninstallEntity, TickingTheExecutablesTicksEveryLeftoverAndTellsTheScreen)
{
    const auto r = record();
    Screen screen;
    Driver driver;
    driver.screen = &screen;
    r->setScanDelegate(&driver);
    const AppItemNodeList nodes = r->buildItemNodesWithCheckState(CheckState::Off);

    RefreshList rows;
    // The tick takes two calls that share one list of rows: the first sets the node and what lies
    // below it, the second passes the change on from the node. The screen gets a single notice for
    // both, with the record itself as the last row.
    nodes[0]->setCheckState(CheckState::On, true, &rows);
    nodes[0]->notifyCheckStateChanged(CheckState::On, &rows);
    for (const auto& n : nodes)
        EXPECT_EQ(n->checkState(), CheckState::On) << n->nodeType();
    EXPECT_EQ(r->checkState(), CheckState::On);
    EXPECT_EQ(screen.notices, 1);
    ASSERT_FALSE(screen.last.isEmpty());
    EXPECT_EQ(screen.last.last().get(), r.get());

    // Unticking the executables unticks nothing else.
    nodes[0]->setCheckState(CheckState::Off, true, nullptr);
    nodes[0]->notifyCheckStateChanged(CheckState::Off, nullptr);
    EXPECT_EQ(nodes[1]->checkState(), CheckState::On);
    EXPECT_EQ(nodes[2]->checkState(), CheckState::On);
    EXPECT_EQ(r->checkState(), CheckState::Mixed);
}

TEST(UninstallEntity, CheckStateRules)
{
    const auto empty = std::dynamic_pointer_cast<AppUninstallEntity>(AppUninstallEntity::create());
    EXPECT_EQ(empty->selfCheckState(), CheckState::On);
    empty->addUpSelectedCountAndSize();
    EXPECT_EQ(empty->selectedSize(), 0u);

    const auto r = record();
    const AppItemNodeList nodes = r->buildItemNodesWithCheckState(CheckState::Off);
    // With false as the second argument the tick stops at the record. The selected size stays 0
    // because it follows the items, which are still off; the same call with true reaches them and
    // gives 42.
    r->setCheckState(CheckState::On, false, nullptr);
    EXPECT_EQ(nodes[1]->checkState(), CheckState::Off) << "children left alone";
    EXPECT_EQ(r->selectedSize(), 0u);
    r->setCheckState(CheckState::On, true, nullptr);
    EXPECT_EQ(nodes[1]->checkState(), CheckState::On);
    EXPECT_EQ(r->selectedSize(), 42u);
    nodes[2]->setCheckState(CheckState::Mixed);
    EXPECT_EQ(r->selfCheckState(), CheckState::Mixed);

    // The check state from the items leaves out the other items.
    r->setOtherItems(std::make_shared<AppItemList>(AppItemList { item("/o/z", 1) }));
    // Ticks are set on the items directly, not through the nodes. With all four counted items off,
    // the type 10 item alone being on still gives Off; one library item on out of the four then
    // gives Mixed.
    for (qint64 t : { 0, 8, 5 }) {
        for (const auto& i : r->itemsOfType(t))
            i->setCheckState(CheckState::Off);
    }
    r->itemsOfType(10).first()->setCheckState(CheckState::On);
    EXPECT_EQ(r->getCheckedState(), CheckState::Off);
    r->itemsOfType(8).first()->setCheckState(CheckState::On);
    EXPECT_EQ(r->getCheckedState(), CheckState::Mixed);
}

// The record's size text is the shared formatter's, also at unit boundaries.
TEST(UninstallEntity, SizeTextIsTheSharedFormattersAtUnitBoundaries)
{
    for (const quint64 size : { 999950000000ULL, 999499ULL, 1000ULL, 1ULL }) {
        const auto r = AppUninstallEntity::create();
        auto u = std::static_pointer_cast<AppUninstallEntity>(r);
        u->setBinariesItems(std::make_shared<AppItemList>(AppItemList { item("/a/A.app", size) }));
        EXPECT_EQ(u->appSize(), size);
        EXPECT_EQ(u->appSizeStr(), ExtendTool::formatSizeWithStyle(qint64(size), 0)) << size;
    }
    const auto r = std::static_pointer_cast<AppUninstallEntity>(AppUninstallEntity::create());
    r->setBinariesItems(std::make_shared<AppItemList>(AppItemList { item("/a/A.app", 999950000000ULL) }));
    // Called only so that the record stores its size, since the text is made from the stored value
    // and reads 0 KB before that. In units of 1000, 999950000000 bytes are 999.95 GB, just short
    // of the next unit.
    r->appSize();
    EXPECT_EQ(r->appSizeStr(), QStringLiteral("999.95 GB"));
}

TEST(UninstallEntity, SizesCountsAndMerge)
{
    const auto r = record();
    EXPECT_EQ(r->appSizeStr(), QStringLiteral("0 KB")) << "size not yet known";
    EXPECT_EQ(r->appSize(), 30u);
    // The getter gives the record's own list, so this append changes the record, yet the
    // executables' total stays 30. The leftover size is not kept that way: it is 5 + 7 = 12, then
    // 5 once the crash list is cleared.
    r->binariesItems()->append(item("/a/C.app", 1000));
    EXPECT_EQ(r->appSize(), 30u) << "kept once known";
    EXPECT_EQ(r->appDocSize(), 12u);
    r->crashItems()->clear();
    EXPECT_EQ(r->appDocSize(), 5u);
    EXPECT_EQ(r->appDocItemCount(), 1u);

    const auto other = record();
    other->setPreferenceItems(std::make_shared<AppItemList>(AppItemList { item("/p/same", 3), item("/p/new", 4) }));
    r->setPreferenceItems(std::make_shared<AppItemList>(AppItemList { item("/p/same", 3) }));
    // /p/same is in both records and ends up once, giving two preference items, not three. The
    // crash list was cleared above, so the one item of type 5 after the merge comes from the other
    // record, which keeps its own preference items.
    r->mergeToGroup(*other);
    EXPECT_EQ(paths(r->itemsOfType(3)), (QStringList { QStringLiteral("/p/new"), QStringLiteral("/p/same") }));
    EXPECT_EQ(r->itemsOfType(5).size(), 1) << "the other's crash log";
    EXPECT_EQ(r->itemsOfType(0).size(), 3) << "executables are not merged";
    EXPECT_EQ(other->itemsOfType(3).size(), 2);
}

// An application's size is all of its executables' or none: one whose walk
// was cut short, or one not measured yet when the GUI thread asks, leaves the
// application without a size, and no part is kept as the whole for later.
TEST(UninstallEntity, AnApplicationSizeIsAllOfItsExecutablesOrNone)
{
    MacTree t;
    for (int i = 0; i < 200; ++i)
        t.sizedFile(QStringLiteral("/Applications/Big.app/Contents/f%1").arg(i), 3000);
    t.sizedFile(QStringLiteral("/Applications/Small.app/Contents/f"), 3000);
    const QString big = t.path(QStringLiteral("/Applications/Big.app"));
    const QString small = t.path(QStringLiteral("/Applications/Small.app"));
    const quint64 whole = ItemSize::measure(big).value_or(0) + ItemSize::measure(small).value_or(0);
    // value_or(0) would hide a failed measurement. Counted at 3000 bytes a file, Big alone gives
    // 600000 and fails this strict test, while all 201 files give 603000.
    ASSERT_GT(whole, 200u * 3000);
    const auto executable = [](const QString& path) {
        auto i = std::make_shared<AppItem>();
        i->setPath(path);
        return i;
    };
    int32_t stop = 0;
    WalkStopAt stopping([&stop] { __atomic_store_n(&stop, 1, __ATOMIC_RELEASE); });
    // On a worker, as the engine asks, stopped at the stopAt-th stop test (0: never).
    const auto onWorker = [&](const std::function<quint64()>& ask, int stopAt) {
        quint64 got = 0;
        std::thread worker([&] {
            // The scope is opened on the worker itself, where the walk runs. The flag is lowered
            // and the counter reset before each question, or a stop from the previous run would
            // cut this one short too.
            const mac_file::WalkStopScope scope(&stop);
            stop = 0;
            stopping.reset(stopAt);
            got = ask();
        });
        worker.join();
        return got;
    };

    const auto cut = std::static_pointer_cast<AppUninstallEntity>(AppUninstallEntity::create());
    cut->setBinariesItems(std::make_shared<AppItemList>(AppItemList { executable(small), executable(big) }));
    // Small has one file and comes first, so the 50th stop test falls among Big's 200 files, when
    // Small has already been walked. The answer has to be 0 and not Small's size, and the same
    // record asked again without a stop gives the whole.
    EXPECT_EQ(onWorker([&] { return cut->appSize(); }, 50), 0u) << "cut inside the second executable";
    EXPECT_GE(stopping.tests(), 50);
    EXPECT_EQ(onWorker([&] { return cut->appSize(); }, 0), whole) << "no part was kept";

    const auto read = std::static_pointer_cast<AppUninstallEntity>(AppUninstallEntity::create());
    const auto first = executable(small);
    read->setBinariesItems(std::make_shared<AppItemList>(AppItemList { first, executable(big) }));
    ASSERT_TRUE(Platform::Dispatch::isMainThread());
    EXPECT_EQ(read->appSize(), 0u) << "the GUI thread measures nothing";
    onWorker([&] { return first->measureSize().value_or(0); }, 0);
    EXPECT_EQ(read->appSize(), 0u) << "one executable of two measured";
    EXPECT_EQ(onWorker([&] { return read->appSize(); }, 0), whole) << "no part was kept";
}

TEST(UninstallEntity, StopTestAsksAHandlerThatAnswers)
{
    const auto r = record();
    EXPECT_FALSE(r->getStopState());
    AppOperation catalogue; // an operation without the stop test
    // With no handler, or one that has no stop test, the record carries on. A StopHandler is asked
    // afresh each time, so flipping the variable behind it flips the answer.
    r->setHandler(&catalogue);
    EXPECT_FALSE(r->getStopState());
    StopHandler h;
    bool stop = true;
    h.stop = [&] { return stop; };
    r->setHandler(&h);
    EXPECT_TRUE(r->getStopState());
    EXPECT_TRUE(r->queryStopState());
    stop = false;
    EXPECT_FALSE(r->getStopState());
}
