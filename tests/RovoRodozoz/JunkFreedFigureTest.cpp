#include "JunkCleanPageFixture.h"

#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Dunmere/RuntimeVar.h"
#include "RovoRodozoz/Junk/ScanHistory.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "support/BrowserData.h"
#include "support/HoldInsideItem.h"
#include "support/ScannerHome.h"

#include <optional>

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
        { webCache, QStringLiteral("0 items, %1 cleaned; 1 item kept: stopped").arg(bytes(25000)) },
        { chrome, QStringLiteral("2 items, %1 cleaned; 1 item kept: stopped").arg(bytes(25500)) },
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
    EXPECT_EQ(t.page->cleanedCount(), 5u) << "the folder cut short is still listed: its bytes count, no item";
    EXPECT_EQ(
        t.page->tvDetailTitle()->string(), QStringLiteral("Stopped: ") + sizeText(total) + QStringLiteral(" removed"));
    EXPECT_EQ(t.page->tvDetailDescrible()->string(), QStringLiteral("5 items removed"));

    ScanCleanSaved saved = RuntimeStatus::shared().scanCleanSaved();
    struct Saved {
        qint64 root;
        quint64 size, count;
    };
    for (const Saved& s : { Saved { 0, 8700, 3 }, Saved { 2, 25500, 2 } }) {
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
// managers name them: the row the folder belongs to shows what left of it (the folder,
// still listed, adds no item), as do the rows above it, the header, the history and the
// sidebar.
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
        const QString tip = QStringLiteral("1 item, %1 cleaned; 1 item kept: stopped").arg(bytes(freed));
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
        EXPECT_EQ(t.page->cleanedCount(), 1u);
        EXPECT_EQ(t.page->tvDetailTitle()->string(),
            QStringLiteral("Stopped: ") + sizeText(freed) + QStringLiteral(" removed"));
        ScanCleanSaved saved = RuntimeStatus::shared().scanCleanSaved();
        const SavedDetail* d = ScanHistory::detailOf(saved, c.root);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->lastDeletedSize, freed);
        EXPECT_EQ(d->lastDeletedCount, 1u);
        EXPECT_EQ(ScanHistory::cleanedSize(saved), freed) << "the sidebar's figure";
        RuntimeStatus::releaseShared();
    }
}

namespace {

// A folder of count files of 8 KB; its host path.
QString folderOfFiles(MacTree& tree, const QString& macPath, int count)
{
    for (int i = 0; i < count; ++i)
        tree.sizedFile(macPath + QStringLiteral("/blob-%1").arg(i, 3, 10, QLatin1Char('0')), 8192);
    return tree.path(macPath);
}

} // namespace

namespace {

// The category row of a root that lists path, at any depth below it.
std::shared_ptr<BaseNode> rowListing(const std::shared_ptr<BaseNode>& node, const QString& path)
{
    if (!node)
        return nullptr;
    for (const auto& child : node->childs()) {
        if (auto file = std::dynamic_pointer_cast<FileEntity>(child); file && file->filePath() == path)
            return node;
        if (auto below = std::dynamic_pointer_cast<BaseNode>(child))
            if (auto found = rowListing(below, path))
                return found;
    }
    return nullptr;
}

// The count a row's summary starts with ("3 items, ...").
quint64 countShown(DetailCellView* row)
{
    return row ? row->tvTip()->string().section(QLatin1Char(' '), 0, 0).toULongLong() : 0;
}

} // namespace

// What a scan found stays what it found on every root, after a whole clean and after a
// Stop inside an item of each root (a user cache folder, an application's saved state,
// a browser's cache): the roots' rows keep their found figure beside what was removed,
// and a clean that begins a new week gives the history that figure, not what is left.
// An item is one entry of the list as the scan found it, a folder or a file alike: the
// items removed are the entries that left the list, the same on the rows of User Caches
// and of the browser's cache, on each root, in the header and in the history; a folder a
// Stop cut short is still listed and adds none.
TEST(JunkFreedFigure, WhatTheScanFoundStaysOnEveryRoot)
{
    struct Case {
        const char* name;
        qint64 stopIn; // the root a Stop cuts short inside its item; -1: a whole clean
    };
    const Case cases[] = {
        { "whole clean", -1 },
        { "stop inside a user cache folder", 0 },
        { "stop inside an application's saved state", 1 },
        { "stop inside a browser's cache", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MacTree tree;
        RuntimeStatus::releaseShared();
        const ScannerHome home(tree.home());
        BrowserData::build(tree, 20);
        QTemporaryDir work;
        RuntimeVar::shared().setCacheFolderPath(work.path());
        free(fire_fox_default_path);
        fire_fox_default_path = nullptr;
        MacTree::App notely;
        notely.name = QStringLiteral("Notely");
        notely.bundleId = QStringLiteral("com.example.notely");
        tree.app(notely);
        const QString chromeCache = QStringLiteral("~/Library/Caches/Google/Chrome/Default/Cache/Cache_Data");
        folderOfFiles(tree, chromeCache, 6);
        // The item each root's Stop lands in, and at which of its stop tests.
        const QString items[] = {
            folderOfFiles(tree, QStringLiteral("~/Library/Caches/com.example.Foo"), 200),
            folderOfFiles(tree, QStringLiteral("~/Library/Saved Application State/com.example.notely.savedState"), 200),
            tree.path(chromeCache + QStringLiteral("/blob-003")),
        };
        const int heldAt[] = { 20, 20, 1 };

        Page t;
        t.manager.reset();
        t.open();
        HandClock clock;
        clock.install(*t.page->scanManager());
        t.page->onProcessClick();
        ASSERT_TRUE(waitFor([&] { return t.page->step() != PageStep::Scanning; }));
        ASSERT_EQ(t.page->step(), PageStep::Scanned);
        t.page->onDetailClick();
        QHash<qint64, quint64> found, listed;
        for (const auto& root : t.page->detailSource()) {
            found.insert(root->identify(), root->totalSize());
            listed.insert(root->identify(), root->totalCount());
        }
        ASSERT_EQ(found.size(), 3) << "the three roots found something";
        // The rows of User Caches and of Chrome's cache, with the entries each lists.
        auto rootOf = [&](qint64 id) {
            for (const auto& root : t.page->detailSource())
                if (root->identify() == id)
                    return std::static_pointer_cast<BaseNode>(root);
            return std::shared_ptr<BaseNode>();
        };
        const std::shared_ptr<BaseNode> rows[] = {
            rowListing(rootOf(0), items[0]),
            rowListing(rootOf(2), items[2]),
        };
        QList<quint64> rowListed;
        for (const auto& row : rows) {
            ASSERT_TRUE(row);
            rowListed << row->totalCount();
        }

        // The week turns before the clean.
        clock.ms += qint64(7) * 24 * 3600 * 1000;
        std::optional<HoldInsideItem> hold;
        if (c.stopIn >= 0)
            hold.emplace(items[c.stopIn], QList<int> { heldAt[c.stopIn] },
                [] { return Platform::WalkContext::stopRequested(); });
        t.page->onDetailProcessClick();
        if (hold) {
            ASSERT_TRUE(hold->waitHeld()) << "the clean never reached the item";
            t.page->onStopClick();
        }
        ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        t.shot("found-after-clean");
        if (c.stopIn >= 0) {
            EXPECT_TRUE(QFileInfo::exists(items[c.stopIn])) << "the Stop came inside the item";
        }

        const ScanCleanSaved saved = RuntimeStatus::shared().scanCleanSaved();
        quint64 leftTheList = 0;
        for (int i = 0; i < 2; ++i) {
            // Open the rows above it, from its root down.
            QList<std::shared_ptr<BaseNode>> above;
            for (auto up = std::dynamic_pointer_cast<BaseNode>(rows[i]->parent()); up;
                 up = std::dynamic_pointer_cast<BaseNode>(up->parent()))
                above.prepend(up);
            for (const auto& node : above)
                t.page->detailOutlineView()->expandItem(node, false);
            auto* row = t.rowOf<DetailCellView>(rows[i]);
            ASSERT_TRUE(row) << rows[i]->name().toStdString();
            // A row a stopped clean never came to says what stayed, and why.
            const CleanFreed::Figure rowFreed = t.page->scanManager()->freed().of(rows[i].get(), 0);
            if (c.stopIn >= 0 && rowFreed.count == 0 && rowFreed.size == 0)
                EXPECT_EQ(row->tvTip()->string(),
                    QStringLiteral("%1 %2 not cleaned: stopped")
                        .arg(rowListed[i])
                        .arg(PageText::itemWord(rowListed[i])))
                    << rows[i]->name().toStdString();
            else
                EXPECT_EQ(countShown(row), rowListed[i] - rows[i]->totalCount())
                    << rows[i]->name().toStdString() << ": " << row->tvTip()->string().toStdString();
        }
        for (const auto& root : t.page->detailSource()) {
            const qint64 id = root->identify();
            auto* row = t.rowOf<GroupCellView>(root);
            ASSERT_TRUE(row) << id;
            const CleanFreed::Figure freed = t.page->scanManager()->freed().of(root.get(), 0);
            if (c.stopIn >= 0 && freed.count == 0 && freed.size == 0)
                EXPECT_EQ(row->tvTitle()->stringValue(),
                    QStringLiteral("%1: %2 found, not cleaned: stopped").arg(root->name(), bytes(found[id])));
            else
                EXPECT_EQ(row->tvTitle()->stringValue(),
                    QStringLiteral("%1: %2 found, %3 removed").arg(root->name(), bytes(found[id]), bytes(freed.size)));
            ScanCleanSaved copy = saved;
            const SavedDetail* d = ScanHistory::detailOf(copy, id);
            ASSERT_TRUE(d) << id;
            EXPECT_EQ(d->totalSize, found[id]) << "the week's history, root " << id;
            const quint64 gone = listed[id] - root->totalCount();
            leftTheList += gone;
            EXPECT_EQ(freed.count, gone) << "root " << id;
            EXPECT_EQ(d->lastDeletedCount, gone) << "the history, root " << id;
        }
        EXPECT_EQ(t.page->cleanedCount(), leftTheList);
        EXPECT_EQ(t.page->tvDetailDescrible()->string(),
            QStringLiteral("%1 %2 removed").arg(leftTheList).arg(PageText::itemWord(leftTheList)));
        t.window.reset();
        RuntimeVar::shared().setCacheFolderPath(QString());
        free(fire_fox_default_path);
        fire_fox_default_path = nullptr;
        RuntimeStatus::releaseShared();
    }
}

// Items left in part and items that went whole, one after the other in one row, in
// either order: the row counts what went whole as the engine does, and what left of
// those that stay as the tally told it, however the two follow each other.
TEST(JunkFreedFigure, WhatLeftOfAnItemThatStaysCountsAlsoWhenAWholeOneFollows)
{
    const auto root = std::make_shared<ScanNode>(0, QStringLiteral("System Junk"), QImage());
    const auto row = std::make_shared<ScanNode>(1, QStringLiteral("Caches"), QImage());
    row->setParent(root);
    root->addChild(row);
    for (const bool partFirst : { true, false }) {
        SCOPED_TRACE(partFirst ? "the part first" : "the whole one first");
        CleanFreed freed;
        CleanFreed::Mark tally;
        row->setRealDeletedSize(0);
        root->setRealDeletedSize(0);
        freed.beginRoot(root, tally);
        freed.beginRow(row, tally);
        const auto part = [&] { tally.freed += 4096, tally.partly += 4096; };
        const auto whole = [&] {
            tally.freed += 8192;
            row->increaseRealDeletedCount(QVariant::fromValue<quint64>(1), QVariant::fromValue<quint64>(8192));
            freed.wentWhole(tally);
        };
        partFirst ? (part(), whole()) : (whole(), part());
        freed.end(tally);
        EXPECT_EQ(freed.of(row.get(), tally.freed).size, 4096u + 8192u);
        EXPECT_EQ(freed.of(root.get(), tally.freed).size, 4096u + 8192u);
    }
}

// Through the page's clean: an item the engine leaves after part of it went, then one that
// goes whole in the same row. The coordinator marks each step with what records left in part
// freed, so the part that went of the first still counts once the second goes.
TEST(JunkFreedFigure, APageCleanCountsWhatWentOfAnItemThatStaysBeforeAWholeOne)
{
    Page t;
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    auto caches = t.manager->addCategory(system, QStringLiteral("Caches"), { 3000, 5000 });
    t.manager->removing = [&](const std::shared_ptr<ScanNode>&, const std::shared_ptr<FileEntity>& file) {
        Platform::WalkContext::Tally* tally = Platform::WalkContext::current().tally;
        if (!tally)
            return;
        // The first stays with 1000 bytes of it gone, as a removal that met a locked folder inside.
        const qint64 went = file->totalSize() == 3000 ? 1000 : qint64(file->totalSize());
        tally->addFreed(went);
        if (file->totalSize() == 3000)
            tally->addPartlyFreed(went);
    };
    t.manager->keeps = [](const std::shared_ptr<FileEntity>& file) {
        return file->totalSize() == 3000 ? Platform::KeptReason::Rights : Platform::KeptReason::None;
    };
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onDetailClick();
    t.page->onDetailProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    EXPECT_EQ(t.page->cleanedSize(), 1000u + 5000u);
    EXPECT_EQ(t.page->scanManager()->freed().of(caches.get(), 0).size, 1000u + 5000u);
}
