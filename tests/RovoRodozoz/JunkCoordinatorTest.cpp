/*
 * Drives the junk ScanManager through scans, stops and cleans with fake root managers, then checks
 * what the page hears and what the saved history keeps. Coordinator makes a FakeRoot for each root
 * type; each one sends its scan and clean events through answering(), and PageLog collects what
 * comes out on the page's side. The history lives in the shared RuntimeStatus, so the fixture
 * releases it before and after each test. getScanNodes must run before a scan or clean, because it
 * builds the roots and gives each fake its node. Two plain tests check the week arithmetic of
 * ScanHistory and the clamping of ScanManager::fraction with no coordinator at all.
 */
#include "Platform/WalkContext.h"
#include "RovoRodozoz/Junk/InternetJunksManager.h"
#include "RovoRodozoz/Junk/ScanHistory.h"
#include "RovoRodozoz/Junk/ScanManager.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "support/MacTree.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace RovoRodozoz;

namespace {

// What the page hears, in order, with every fraction kept.
struct PageLog : ScanCleanDelegate {
    // Holds start and completion events only, so tests can compare the exact order; fractions go
    // to their own lists and never disturb it.
    QStringList calls;
    QList<double> scanFractions, cleanFractions;
    quint64 cleanedSize = 0;

    // The coordinator's overall events carry a null node and log as "scanStart:nil", while a
    // root's own events carry its number, as in "nodeScanStart:1".
    static QString idOf(const Node& n) { return n ? QString::number(n->identify()) : QStringLiteral("nil"); }
    void nodesScanStart(const Node& n) override { calls << QStringLiteral("scanStart:") + idOf(n); }
    void nodeScanStart(const Node& n) override { calls << QStringLiteral("nodeScanStart:") + idOf(n); }
    void nodeScan(const Node&, double f) override { scanFractions << f; }
    void nodeScanComplete(const Node& n) override { calls << QStringLiteral("nodeScanComplete:") + idOf(n); }
    void nodesScanComplete(const Node& n) override { calls << QStringLiteral("scanComplete:") + idOf(n); }
    void nodesCleanStart(const Node& n) override { calls << QStringLiteral("cleanStart:") + idOf(n); }
    void nodeCleanStart(const Node& n) override { calls << QStringLiteral("nodeCleanStart:") + idOf(n); }
    // Sums only the records that get through to the page, so a repeated report the coordinator
    // lets past would show up as a total above 4096 per root.
    void nodeClean(const Node&, const QString&, quint64 size, quint64) override { cleanedSize += size; }
    void nodeClean(const Node&, double f) override { cleanFractions << f; }
    void nodeCleanComplete(const Node& n) override { calls << QStringLiteral("nodeCleanComplete:") + idOf(n); }
    void nodesCleanComplete(const Node& n) override { calls << QStringLiteral("cleanComplete:") + idOf(n); }
};

// A root manager that reports hostile fractions and a removal it counts, and
// can stop the coordinator in the middle of its scan.
class FakeRoot : public InternetJunksManager {
public:
    bool internet = true;
    // Points at the coordinator, not at this root, so the stop comes from inside the coordinator's
    // own scan loop. Null lets the scan run through.
    ScanManager* stopOnScan = nullptr;
    // Removal adds to the tally in force: the reported file's 4096 bytes, and 10000 of
    // a folder stopped half-way, which is not reported. Browser records add nothing.
    bool tallies = false;
    std::function<void()> onStop;
    bool hasInternet() const override { return internet; }
    void stop() override
    {
        // The hook runs before the base class stops, so it sees the coordinator's state at the
        // moment this root is told to stop.
        if (onStop)
            onStop();
        InternetJunksManager::stop();
    }
    ScanNodeList getScanNodes(const std::shared_ptr<ScanNode>& root) override
    {
        // Both startScan and startClean use m_root, and startClean dereferences it, so this call
        // has to come first. The empty list means the root has no rows below it.
        m_root = root;
        return {};
    }
    void startScan() override
    {
        answering(Op::NodesScanStart)->nodesScanStart(m_root);
        // Only 0.5 is a legal fraction. The last value sent is NaN, so a final 1.0 on the page
        // cannot be an echo of what a root reported.
        for (double f : { 0.5, 2.0, -1.0, std::numeric_limits<double>::quiet_NaN() })
            answering(Op::NodeScanWithProgress)->nodeScan(m_root, f);
        if (stopOnScan)
            stopOnScan->stop();
        // Sent even after the stop above, so the coordinator receives a completion from a root
        // while it is already stopped.
        answering(Op::NodesScanComplete)->nodesScanComplete(m_root);
    }
    void startClean() override
    {
        answering(Op::NodesCleanStart)->nodesCleanStart(m_root);
        const QString path = QStringLiteral("/x%1").arg(m_root->identify());
        // Null when no scope has put a tally in force; the clean then still reports its records
        // but adds nothing freed.
        Platform::WalkContext::Tally* tally = Platform::WalkContext::current().tally;
        if (tallies && tally && m_root->identify() != 2)
            tally->addFreed(4096);
        report(path, 4096);
        // Added after the report and with no report of its own, so only the tally knows of it:
        // 4096 + 10000 = 14096 bytes for this root.
        if (tallies && tally && m_root->identify() != 2)
            tally->addFreed(10000);
        if (m_root->identify() != 2) {
            // Already gone: removed again, or inside a removed folder. Browser
            // records are named, not paths, and may share a name.
            report(path, 4096);
            // Lies under the path reported before it. With this one, roots 0 and 1 report 4096 +
            // 4096 + 512 = 8704 bytes, yet the tests expect one item of 4096 to count.
            report(path + QStringLiteral("/in"), 512);
        }
        answering(Op::NodesCleanComplete)->nodesCleanComplete(m_root);
    }

private:
    // As the engine does: a record it finds gone (also one already gone) counts on its row, then is reported.
    void report(const QString& path, quint64 size)
    {
        m_root->increaseRealDeletedCount(QVariant::fromValue<quint64>(1), QVariant::fromValue(size));
        answering(Op::NodeCleanWithName)->nodeClean(m_root, path, size, 1);
    }

    std::shared_ptr<ScanNode> m_root;
};

// The real coordinator with only the making of its roots replaced. The fields are copied into each
// fake as it is made, so a test must set them before getScanNodes.
class Coordinator : public ScanManager {
public:
    bool internet = true;
    bool tallies = false;
    ScanManager* stopDuringRoot1 = nullptr;
    // The static_cast holds because makeManager creates nothing but FakeRoot. The result can be
    // null for a type that was not built, so callers check it.
    FakeRoot* root(qint64 t) const { return static_cast<FakeRoot*>(getManagerByType(t)); }

protected:
    std::unique_ptr<ScanManager> makeManager(qint64 type) override
    {
        auto m = std::make_unique<FakeRoot>();
        m->internet = internet;
        m->tallies = tallies;
        if (type == 1)
            m->stopOnScan = stopDuringRoot1;
        return m;
    }
};

class JunkCoordinator : public ::testing::Test {
protected:
    void SetUp() override
    {
        RuntimeStatus::releaseShared();
        c.setDelegate(&page);
        // A fixed time keeps the scan and the clean of a test in the same history week, whenever
        // the tests run.
        c.setClock([] { return QDateTime(QDate(2026, 12, 9), QTime(10, 0)); });
    }
    void TearDown() override { RuntimeStatus::releaseShared(); }

    static void expectSane(const QList<double>& fractions)
    {
        // An empty list passes, so a test that needs progress to have been reported must check for
        // that separately.
        for (double f : fractions) {
            EXPECT_TRUE(std::isfinite(f));
            EXPECT_GE(f, 0.0);
            EXPECT_LE(f, 1.0);
        }
    }

    MacTree tree;
    // Declared before the coordinator, which holds a pointer to it, so the page is destroyed after
    // the coordinator.
    PageLog page;
    Coordinator c;
};

} // namespace

TEST_F(JunkCoordinator, EveryCheckedRootCompletesOnceAndOverallProgressEndsAtOne)
{
    // Which roots are ticked before the scan, and what the page must hear.
    struct Case {
        QList<qint64> unticked;
        QStringList starts;
    };
    // All roots, a gap in the middle, and none. With none ticked the page must still hear the
    // overall start and completion, and progress must still reach 1.
    const QList<Case> cases = {
        { {},
            { QStringLiteral("nodeScanStart:0"), QStringLiteral("nodeScanStart:1"),
                QStringLiteral("nodeScanStart:2") } },
        { { 1 }, { QStringLiteral("nodeScanStart:0"), QStringLiteral("nodeScanStart:2") } },
        { { 0, 1, 2 }, {} },
    };
    for (const Case& k : cases) {
        Coordinator co;
        PageLog log;
        co.setDelegate(&log);
        const ScanNodeList roots = co.getScanNodes(nullptr);
        ASSERT_EQ(roots.size(), 3);
        for (const auto& r : roots)
            r->setCheckState(k.unticked.contains(r->identify()) ? CheckState::Off : CheckState::On);
        co.startScan();
        QStringList expected { QStringLiteral("scanStart:nil") };
        // Takes the number after the colon, so "nodeScanStart:2" is followed by
        // "nodeScanComplete:2". Each root must finish before the next one starts.
        for (const QString& s : k.starts)
            expected << s << QStringLiteral("nodeScanComplete:") + s.section(QLatin1Char(':'), 1);
        expected << QStringLiteral("scanComplete:nil");
        EXPECT_EQ(log.calls, expected);
        expectSane(log.scanFractions);
        ASSERT_FALSE(log.scanFractions.isEmpty());
        EXPECT_EQ(log.scanFractions.last(), 1.0);
        EXPECT_EQ(co.currStep(), co.totalStep());

        // Drops the scan's events so that first() and last() below speak of the clean alone.
        log.calls.clear();
        co.startClean();
        expectSane(log.cleanFractions);
        ASSERT_FALSE(log.cleanFractions.isEmpty());
        EXPECT_EQ(log.cleanFractions.last(), 1.0) << "a clean with nothing counted still ends at 1";
        EXPECT_EQ(log.calls.first(), QStringLiteral("cleanStart:nil"));
        EXPECT_EQ(log.calls.last(), QStringLiteral("cleanComplete:nil"));
    }
}

TEST_F(JunkCoordinator, BrowserRootIsBuiltOnlyWithBrowserDataAndNeverLater)
{
    // Set before the roots are built. The second count, after a scan, shows that scanning does not
    // bring the browser root in.
    c.internet = false;
    EXPECT_EQ(c.getScanNodes(nullptr).size(), 2);
    c.startScan();
    EXPECT_EQ(c.getScanNodes(nullptr).size(), 2);
    EXPECT_FALSE(page.calls.contains(QStringLiteral("nodeScanStart:2")));
}

TEST_F(JunkCoordinator, StopDuringScanEndsWithoutCompletionAndStartsOver)
{
    c.stopDuringRoot1 = &c;
    const ScanNodeList roots = c.getScanNodes(nullptr);
    // Ticked explicitly, so that its missing start below can only come from the stop and not from
    // an unticked box.
    roots.at(2)->setCheckState(CheckState::On);
    c.startScan();
    EXPECT_TRUE(page.calls.contains(QStringLiteral("nodeScanComplete:1")))
        << "the stopped root still reports its one completion";
    EXPECT_FALSE(page.calls.contains(QStringLiteral("nodeScanStart:2")));
    EXPECT_FALSE(page.calls.contains(QStringLiteral("scanComplete:nil")));
    for (const auto& r : roots)
        EXPECT_EQ(r->checkState(), CheckState::On);
    expectSane(page.scanFractions);
}

// A worker that finds the clean stopped must find every root's engine stopped too, or
// it would take one more file after the Stop: each root is stopped before the coordinator
// reads stopped.
TEST_F(JunkCoordinator, ReadsStoppedOnlyOnceEveryRootIsStopped)
{
    const ScanNodeList roots = c.getScanNodes(nullptr);
    roots.at(2)->setCheckState(CheckState::On);
    c.startScan();
    QList<bool> stoppedBefore;
    for (qint64 t = 0; t < 3; ++t) {
        ASSERT_TRUE(c.root(t)) << t;
        c.root(t)->onStop = [&] { stoppedBefore.append(c.isStop()); };
    }
    c.stop();
    // Three entries show that each root was stopped exactly once; three false values show that the
    // coordinator did not yet read as stopped at any of them.
    EXPECT_EQ(stoppedBefore, QList<bool>({ false, false, false }));
    EXPECT_TRUE(c.isStop());
}

TEST_F(JunkCoordinator, HistoryRecordsEachRootsScanAndWhatItsCleanReallyRemoved)
{
    c.getScanNodes(nullptr);
    ScanCleanSaved saved = RuntimeStatus::shared().scanCleanSaved();
    ASSERT_EQ(saved.savedDetails.size(), 3) << "one detail per built root";
    // Building the roots leaves each detail at state 0; a finished clean moves it to 2.
    for (const auto& d : saved.savedDetails)
        EXPECT_EQ(d.state, 0);
    c.startScan();
    c.startClean();
    saved = RuntimeStatus::shared().scanCleanSaved();
    for (qint64 id : { 0, 1, 2 }) {
        const SavedDetail* d = ScanHistory::detailOf(saved, id);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->state, 2);
        // The fakes add nothing to a tally here, so this figure comes from the reports alone, with
        // the repeated and nested ones of roots 0 and 1 left out.
        EXPECT_EQ(d->lastDeletedSize, 4096u);
        EXPECT_EQ(d->deletedCount, 1u);
    }
    EXPECT_EQ(page.cleanedSize, 3u * 4096u);
}

TEST(JunkHistory, WeekTotalsAddUpWithinAWeekAndRestartInTheNext)
{
    const QDateTime monday(QDate(2026, 12, 7), QTime(9, 0));
    const QDateTime tuesday = monday.addDays(1);
    const QDateTime nextMonday = monday.addDays(7);
    ScanCleanSaved saved;
    QString text;
    // Creates the detail for root 0, which the record calls below need.
    EXPECT_TRUE(ScanHistory::refresh(saved, 0, monday, text));
    EXPECT_FALSE(ScanHistory::recordScan(saved, 5, 1, 1, monday)) << "no detail, nothing recorded";
    ASSERT_TRUE(ScanHistory::recordScan(saved, 0, 100, 2, monday));
    ASSERT_TRUE(ScanHistory::recordScan(saved, 0, 50, 1, tuesday));
    // Fetched once and read again after later calls, so recording and refreshing must change the
    // detail in place.
    SavedDetail* d = ScanHistory::detailOf(saved, 0);
    EXPECT_EQ(d->totalSize, 150u);
    EXPECT_EQ(d->totalCount, 3u);
    EXPECT_EQ(d->lastTotalSize, 50u);
    // The 50 bytes and 1 item repeat Tuesday's scan and must not be added again: the total stays
    // 150, and only the 40 removed bytes are new.
    ASSERT_TRUE(ScanHistory::recordClean(saved, 0, 50, 1, 40, 1, tuesday));
    EXPECT_EQ(d->deletedSize, 40u);
    EXPECT_EQ(d->totalSize, 150u);
    EXPECT_EQ(d->state, 2);
    ASSERT_TRUE(ScanHistory::recordScan(saved, 0, 7, 1, nextMonday));
    EXPECT_EQ(d->totalSize, 7u);
    EXPECT_EQ(d->deletedSize, 0u);
    // The scan just recorded already belongs to the new week, so the date is put back by hand to
    // make refresh see a week that has turned.
    d->rollbackDate = monday;
    EXPECT_TRUE(ScanHistory::refresh(saved, 0, nextMonday, text)) << "a turned week restarts at build";
    EXPECT_EQ(d->state, 0);
    EXPECT_EQ(d->totalSize, 0u);
}

TEST(JunkFraction, ZeroTotalsGiveZeroOrOneAndEverythingIsClamped)
{
    struct Case {
        double done, total;
        bool finished;
        double expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 1 of 4 gives 0.25, 9 of 4 would be 2.25 and is cut to 1, and -2 of 4 is raised to 0. With a
    // zero or NaN total, the finished flag decides between 0 and 1.
    const QList<Case> cases = { { 0, 0, false, 0 }, { 3, 0, true, 1 }, { 1, 4, false, 0.25 }, { 9, 4, false, 1 },
        { -2, 4, false, 0 }, { nan, 4, false, 0 }, { 1, nan, true, 1 } };
    for (const Case& k : cases)
        EXPECT_EQ(ScanManager::fraction(k.done, k.total, k.finished), k.expected) << k.done << '/' << k.total;
}

// A clean stopped inside a folder: the folder is not reported removed, but what
// removal freed of it is in the tally in force on the worker, and the history (the
// sidebar's figure) counts it. A browser root's records never reach the tally.
TEST_F(JunkCoordinator, HistoryCountsWhatRemovalFreedOfAnItemStoppedHalfWay)
{
    c.tallies = true;
    c.getScanNodes(nullptr);
    c.startScan();
    Platform::WalkContext::Tally tally;
    {
        // The fakes look up the current tally while they clean, so the scope has to surround
        // startClean, and the tally is declared outside it to be read afterwards.
        const Platform::WalkContext::Scope scope({ nullptr, &tally });
        c.startClean();
    }
    EXPECT_EQ(tally.bytesFreed(), 2 * (4096 + 10000));
    ScanCleanSaved saved = RuntimeStatus::shared().scanCleanSaved();
    // Indexed by root number. Roots 0 and 1 take the tally's 4096 + 10000; root 2 adds nothing to
    // the tally, so its 4096 comes from its reported record.
    const quint64 expected[] = { 14096, 14096, 4096 };
    for (qint64 id : { 0, 1, 2 }) {
        const SavedDetail* d = ScanHistory::detailOf(saved, id);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->lastDeletedSize, expected[id]) << id;
        EXPECT_EQ(d->deletedCount, 1u) << "the reported item; the folder cut short is still listed";
    }
    EXPECT_EQ(ScanHistory::cleanedSize(saved), 14096u + 14096u + 4096u);
    EXPECT_EQ(page.cleanedSize, 3u * 4096u) << "the page hears of reported items only";
}
