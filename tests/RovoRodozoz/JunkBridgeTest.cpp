/*
 * Drives a cache operation and a trash operation over real files in a temporary tree and checks
 * the notices their bridges pass on. Each test sets the bridge as the operation's delegate,
 * connects its signals to a screen object made on the test's thread, and runs the work through a
 * BridgeJob. The handlers write every notice into one Heard record, and jobFinished sets the flag
 * that ends the wait. The second run of each test removes what the first one listed, so the two
 * must stay in that order.
 */
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Bridge/CommonJunkBridge.h"
#include "RovoRodozoz/Bridge/TrashBridge.h"

#include "Dunmere/MacFileAccesss/CacheOperation.h"
#include "Dunmere/MacFileAccesss/TrashOperation.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"
#include "support/ScannerHome.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {

// A screen's view of the notices: "<notice> <name>" or "<notice> nil", and
// whether every one arrived on the GUI thread.
struct Heard {
    QStringList lines;
    bool offGuiThread = false;
    bool finished = false;
    void add(const QString& notice, const QString& name)
    {
        // Sticky: one notice on a wrong thread keeps it true, and neither runToEnd nor clearing
        // the lines resets it, so a single check at the end covers both runs.
        offGuiThread = offGuiThread || QThread::currentThread() != qApp->thread();
        // Only a null string becomes "nil"; an empty but non-null one leaves the notice with a
        // trailing space.
        lines.append(notice + QLatin1Char(' ') + (name.isNull() ? QStringLiteral("nil") : name));
    }
};

void runToEnd(BridgeJob& job, Heard& heard, std::function<void()> work)
{
    // Cleared before the start, or the second run would see the first run's true and return at
    // once.
    heard.finished = false;
    job.start(std::move(work));
    // The wait processes events, which lets calls queued to this thread run. On a timeout the
    // ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.finished; }, 60000));
}

} // namespace

TEST(CommonJunkBridge, CacheNoticesReachTheScreenOnTheGuiThreadWithTheirKind)
{
    MacTree t;
    ScannerHome home(t.home());
    t.sizedFile(QStringLiteral("~/Library/Caches/com.a/data"), 100);
    t.sizedFile(QStringLiteral("~/Library/Caches/com.b.cache"), 50);
    CacheOperation op;
    op.setIgnoreListDic({});
    auto bridge = CommonJunkBridge::create();
    op.setDelegate(bridge.get());

    // As the context object of the connections, it makes Qt run the handlers in its own thread,
    // queuing them when a signal comes from another.
    QObject screen;
    Heard heard;
    using Kind = CommonJunkBridge::Kind;
    QObject::connect(
        bridge.get(), &CommonJunkBridge::found, &screen, [&](Kind kind, const std::shared_ptr<FileEntity>& e) {
            EXPECT_EQ(kind, Kind::UserCache);
            heard.add(QStringLiteral("found"), e ? e->fileName() : QString());
        });
    QObject::connect(bridge.get(), &CommonJunkBridge::removed, &screen,
        [&](Kind kind, const std::shared_ptr<FileEntity>& e, bool ok) {
            EXPECT_EQ(kind, Kind::UserCache);
            heard.add(ok ? QStringLiteral("removed") : QStringLiteral("failed"), e ? e->fileName() : QString());
        });
    QObject::connect(bridge.get(), &BridgeAdapter::jobFinished, &screen, [&] { heard.finished = true; });
    // The stop callback holds op by reference; op is declared before job, so it is destroyed after
    // it.
    BridgeJob job(bridge, [&op] { op.stop(); });

    runToEnd(job, heard, [&] { op.queryUserCaches(); });
    // In the engine's own order, which is the scanner's.
    QStringList expected;
    for (const auto& e : op.userCaches())
        expected.append(QStringLiteral("found ") + e->fileName());
    expected.append(QStringLiteral("found nil"));
    // Two cache items and the closing nil make three; without this, an empty scan would match an
    // equally empty expectation.
    ASSERT_EQ(expected.size(), 3);
    EXPECT_EQ(heard.lines, expected);

    // Only the ticked record goes.
    heard.lines.clear();
    // Sets every record explicitly, so the result doesn't depend on the ticks the scan gave.
    for (const auto& e : op.userCaches())
        e->setCheckState(e->fileName() == QLatin1String("com.a") ? CheckState::On : CheckState::Off);
    runToEnd(job, heard, [&] { op.removeUserCaches(); });
    EXPECT_EQ(heard.lines, (QStringList { QStringLiteral("removed com.a"), QStringLiteral("removed nil") }));
    EXPECT_FALSE(QFile::exists(t.path(QStringLiteral("~/Library/Caches/com.a"))));
    EXPECT_TRUE(QFile::exists(t.path(QStringLiteral("~/Library/Caches/com.b.cache"))));
    EXPECT_FALSE(heard.offGuiThread);
}

TEST(TrashBridge, TrashNoticesReachTheScreenOnTheGuiThread)
{
    MacTree t;
    t.file(QStringLiteral("~/.Trash/old.txt"), "x");
    t.file(QStringLiteral("~/.Trash/folder/inner.txt"), "y");
    TrashOperation op;
    auto bridge = TrashBridge::create();
    op.setDelgate(bridge.get());

    QObject screen;
    Heard heard;
    QObject::connect(bridge.get(), &TrashBridge::listingStarted, &screen,
        [&] { heard.add(QStringLiteral("start"), QStringLiteral("")); });
    QObject::connect(bridge.get(), &TrashBridge::entryFound, &screen, [&](const std::shared_ptr<FileManageEntity>& e) {
        heard.add(QStringLiteral("found"), e ? e->fileName() : QString());
    });
    // The success flag is ignored here, so the line reads "removed" either way; the check on the
    // disk tells whether old.txt went.
    QObject::connect(
        bridge.get(), &TrashBridge::entryRemoved, &screen, [&](const std::shared_ptr<FileManageEntity>& e, bool) {
            heard.add(QStringLiteral("removed"), e ? e->fileName() : QString());
        });
    QObject::connect(bridge.get(), &BridgeAdapter::jobFinished, &screen, [&] { heard.finished = true; });
    BridgeJob job(bridge, [&op] { op.stop(); });

    runToEnd(job, heard, [&] { op.queryAllTrashes(); });
    // Only the top level of the trash is announced: folder gets a notice, inner.txt inside it gets
    // none.
    EXPECT_EQ(heard.lines,
        (QStringList { QStringLiteral("start "), QStringLiteral("found folder"), QStringLiteral("found old.txt"),
            QStringLiteral("found nil"), QStringLiteral("found nil") }));

    heard.lines.clear();
    ASSERT_EQ(op.trashDatas().size(), 1);
    op.trashDatas().first()->setCheckState(CheckState::On, true, nullptr);
    runToEnd(job, heard, [&] { op.removeDriveDatas(); });
    // One notice each for folder and old.txt, then the closing nil; the order of the first two is
    // left open.
    ASSERT_EQ(heard.lines.size(), 3);
    EXPECT_EQ(heard.lines.last(), QStringLiteral("removed nil"));
    EXPECT_FALSE(QFile::exists(t.path(QStringLiteral("~/.Trash/old.txt"))));
    EXPECT_FALSE(heard.offGuiThread);
}
