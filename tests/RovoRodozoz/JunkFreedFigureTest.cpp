#include "JunkCleanPageFixture.h"

#include "RovoRodozoz/Junk/ScanHistory.h"
#include "RovoRodozoz/Lists/GroupCellView.h"

// What a junk clean freed is one figure wherever it shows: the header, each
// category row, the roots' rows, the saved history and the sidebar's week figure.

namespace {
QString bytes(quint64 n) { return sizeText(n); }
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
    auto chrome = t.manager->addBrowser(internet, 1, QStringLiteral("Chrome"));
    auto cookies = t.manager->addBrowserCategory(chrome, QStringLiteral("Cookies"), { 200, 300 });
    auto webCache = t.manager->addBrowserCategory(chrome, QStringLiteral("Browser Cache"), { 40000 });
    internet->setCheckState(CheckState::On, true, nullptr);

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
        { chrome, QStringLiteral("3 items, %1 cleaned").arg(bytes(25500)) },
    };
    t.page->detailOutlineView()->expandItem(chrome, false);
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

// A Stop inside a folder of the App root (an application's leftover folder) or of
// the browser root (a browser's cache folder), with the rows named as those roots'
// managers name them: the row the folder belongs to shows the record cut short and
// what left of it, as do the rows above it, the header, the history and the sidebar.
TEST(JunkFreedFigure, StopInsideAFolderOfTheAppOrBrowserRootShowsOnItsRow)
{
    struct Case {
        const char* name;
        qint64 root;
    };
    for (const Case& c : { Case { "application's leftover folder", 1 }, Case { "browser's cache folder", 2 } }) {
        SCOPED_TRACE(c.name);
        RuntimeStatus::releaseShared();
        std::counting_semaphore<> entries(0);
        Page t;
        const ReleaseAtEnd release { entries };
        HandClock clock;
        clock.install(*t.manager);
        std::shared_ptr<ScanNode> root;
        // The row the folder lies in, and the rows between it and the root.
        QList<std::shared_ptr<QObject>> rows;
        if (c.root == 1) {
            root = t.manager->addRoot(1, QStringLiteral("App Junk"));
            rows << t.manager->addApplication(root, QStringLiteral("Notely"), { 3000, 40000 });
        } else {
            root = t.manager->addRoot(2, QStringLiteral("Internet Junk"));
            auto browser = t.manager->addBrowser(root, 1, QStringLiteral("Chrome"));
            rows << t.manager->addBrowserCategory(browser, QStringLiteral("Cache"), { 3000, 40000 }) << browser;
        }
        root->setCheckState(CheckState::On, true, nullptr);
        {
            ScanCleanSaved saved;
            QString describe;
            ScanHistory::refresh(saved, c.root, t.manager->now(), describe);
            RuntimeStatus::shared().setScanCleanSaved(saved);
        }

        std::atomic<bool> inside { false };
        auto remove = [&](quint64 size) {
            Platform::WalkContext::Tally* tally = Platform::WalkContext::current().tally;
            if (!tally)
                return;
            if (size != 40000) {
                tally->addFreed(qint64(size));
                return;
            }
            // The folder, entry by entry as the test lets them go, until the Stop.
            inside = true;
            while (!t.manager->isStop())
                if (entries.try_acquire_for(std::chrono::milliseconds(1)))
                    tally->addFreed(10000);
            tally->addFreed(5000);
        };
        t.manager->removing = [&](const auto&, const std::shared_ptr<FileEntity>& file) { remove(file->totalSize()); };
        t.manager->removingItem = [&](const auto&, const std::shared_ptr<AppItem>& item) { remove(item->totalSize()); };
        t.open();
        t.page->onProcessClick();
        ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
        t.page->onDetailClick();
        t.page->onDetailProcessClick();
        ASSERT_TRUE(waitFor([&] { return inside.load(); }));
        entries.release(2);
        ASSERT_TRUE(waitFor([&] { return t.page->cleanedSize() == 3000u + 20000u; }));
        t.page->onStopClick();
        ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();

        // What left the disk: the file that went whole and 25000 of the folder.
        const quint64 freed = 3000 + 25000;
        const QString tip = QStringLiteral("2 items, %1 cleaned").arg(bytes(freed));
        for (qsizetype i = rows.size() - 1; i >= 0; --i)
            t.page->detailOutlineView()->expandItem(rows[i], false);
        for (const auto& node : rows) {
            auto* row = t.rowOf<DetailCellView>(node);
            ASSERT_TRUE(row);
            EXPECT_EQ(row->tvTip()->string(), tip) << row->textField()->stringValue().toStdString();
        }
        auto* rootRow = t.rowOf<GroupCellView>(root);
        ASSERT_TRUE(rootRow);
        EXPECT_EQ(rootRow->tvTitle()->stringValue(),
            QStringLiteral("%1: %2 found, %3 removed").arg(root->name(), bytes(43000), bytes(freed)));
        EXPECT_EQ(t.page->cleanedSize(), freed);
        EXPECT_EQ(t.page->cleanedCount(), 2u);
        EXPECT_EQ(t.page->tvDetailTitle()->string(), sizeText(freed) + QStringLiteral(" removed"));
        ScanCleanSaved saved = RuntimeStatus::shared().scanCleanSaved();
        const SavedDetail* d = ScanHistory::detailOf(saved, c.root);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->lastDeletedSize, freed);
        EXPECT_EQ(d->lastDeletedCount, 2u);
        EXPECT_EQ(ScanHistory::cleanedSize(saved), freed) << "the sidebar's figure";
        RuntimeStatus::releaseShared();
    }
}
