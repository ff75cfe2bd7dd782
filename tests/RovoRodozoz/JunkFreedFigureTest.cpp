#include "JunkCleanPageFixture.h"

#include "Corvath/util/GeneralUtility.h"
#include "RovoRodozoz/Junk/ScanHistory.h"
#include "RovoRodozoz/Lists/GroupCellView.h"

// What a junk clean freed is one figure wherever it shows: the header, each
// category row, the roots' rows, the saved history and the sidebar's week figure.

namespace {
QString bytes(quint64 n) { return GeneralUtility::getFileSizeStringFor1000(n, 2); }
} // namespace

// Whole files went (the tally has them), browser records went (edited out of their
// databases, never in the tally), then a Stop landed inside a cache folder: the
// folder stays, its row says what left it, and every total is the sum of the rows.
TEST(JunkFreedFigure, CleanStoppedInsideAFolderShowsOneFigureEverywhere)
{
    RuntimeStatus::releaseShared();
    std::counting_semaphore<> entries(0);
    Page t;
    const ReleaseAtEnd release { entries };
    HandClock clock;
    clock.install(*t.manager);
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    auto caches = t.manager->addCategory(system, QStringLiteral("Caches"), { 3000, 5000 });
    auto logs = t.manager->addCategory(system, QStringLiteral("Logs"), { 700 });
    auto internet = t.manager->addRoot(2, QStringLiteral("Internet Junk"));
    auto cookies = t.manager->addCategory(internet, QStringLiteral("Cookies"), { 200, 300 });
    auto webCache = t.manager->addCategory(internet, QStringLiteral("Browser Cache"), { 40000 });

    // A fresh week for both roots, so the history holds this clean only.
    {
        ScanCleanSaved saved;
        QString describe;
        for (qint64 id : { 0, 2 })
            ScanHistory::refresh(saved, id, t.manager->now(), describe);
        RuntimeStatus::shared().setScanCleanSaved(saved);
    }

    std::atomic<bool> inside { false };
    t.manager->removing = [&](const std::shared_ptr<ScanNode>& root, const std::shared_ptr<FileEntity>& file) {
        Platform::WalkContext::Tally* tally = Platform::WalkContext::current().tally;
        // Browser records leave their databases, not the disk's tally.
        if (!tally || file->parent().get() == cookies.get())
            return;
        if (root != internet) {
            tally->addFreed(qint64(file->totalSize()));
            return;
        }
        // The folder, entry by entry as the test lets them go, until the Stop.
        inside = true;
        while (!t.manager->isStop())
            if (entries.try_acquire_for(std::chrono::milliseconds(1)))
                tally->addFreed(10000);
        tally->addFreed(5000);
    };
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onDetailClick();
    t.page->onDetailProcessClick();
    ASSERT_TRUE(waitFor([&] { return inside.load(); }));
    entries.release(2);
    // While it runs, the header already adds the open folder to the rows that went.
    ASSERT_TRUE(waitFor([&] { return t.page->cleanedSize() == 8700u + 500u + 20000u; }));
    t.page->onStopClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    t.shot("stopped-inside-a-folder");
    EXPECT_TRUE(t.exists(webCache, 0)) << "the folder stopped half-way stays";

    struct Row {
        std::shared_ptr<ScanNode> node;
        QString tip;
    };
    const Row rows[] = {
        { caches, QStringLiteral("2 items, %1 cleaned").arg(bytes(8000)) },
        { logs, QStringLiteral("1 item, %1 cleaned").arg(bytes(700)) },
        { cookies, QStringLiteral("2 items, %1 cleaned").arg(bytes(500)) },
        { webCache, QStringLiteral("1 item, %1 cleaned").arg(bytes(25000)) },
    };
    for (const Row& r : rows) {
        auto* row = t.rowOf<DetailCellView>(r.node);
        ASSERT_TRUE(row) << r.tip.toStdString();
        EXPECT_EQ(row->tvTip()->string(), r.tip);
    }
    // Found: what is still listed and the records that went whole.
    struct Root {
        std::shared_ptr<ScanNode> node;
        QString title;
    };
    const Root roots[] = {
        { system, QStringLiteral("System Junk: %1 found, %2 removed").arg(bytes(8700), bytes(8700)) },
        { internet, QStringLiteral("Internet Junk: %1 found, %2 removed").arg(bytes(40500), bytes(25500)) },
    };
    for (const Root& r : roots) {
        auto* row = t.rowOf<GroupCellView>(r.node);
        ASSERT_TRUE(row) << r.title.toStdString();
        EXPECT_EQ(row->tvTitle()->stringValue(), r.title);
    }

    const quint64 total = 8700 + 25500;
    EXPECT_EQ(t.page->cleanedSize(), total);
    EXPECT_EQ(t.page->cleanedCount(), 6u) << "the folder cut short counts beside what it freed";
    EXPECT_EQ(t.page->tvDetailTitle()->string(), sizeText(total) + QStringLiteral(" removed"));
    EXPECT_EQ(t.page->tvDetailDescrible()->string(), QStringLiteral("6 items removed"));

    ScanCleanSaved saved = RuntimeStatus::shared().scanCleanSaved();
    struct Saved {
        qint64 root;
        quint64 size, count;
    };
    for (const Saved& s : { Saved { 0, 8700, 3 }, Saved { 2, 25500, 3 } }) {
        const SavedDetail* d = ScanHistory::detailOf(saved, s.root);
        ASSERT_TRUE(d) << s.root;
        EXPECT_EQ(d->lastDeletedSize, s.size) << s.root;
        EXPECT_EQ(d->lastDeletedCount, s.count) << s.root;
    }
    EXPECT_EQ(ScanHistory::cleanedSize(saved), total) << "the sidebar's figure";
    EXPECT_EQ(t.tips, 1);
    RuntimeStatus::releaseShared();
}
