#include "JunkCleanPageFixture.h"
#include "support/PixelBox.h"
#include "support/WithoutFileOverride.h"

#include <sys/stat.h>

#include "RovoRodozoz/Lists/GroupCellView.h"

// The whole road a user takes: scan, untick a category, clean, read the
// result; what the disk lost is exactly the ticked part, and each step showed.
TEST(JunkCleanPage, ScanUntickCleanResultLeavesTheUntickedOnDisk)
{
    Page t;
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    auto caches = t.manager->addCategory(system, QStringLiteral("Caches"), { 1000, 2000 });
    auto logs = t.manager->addCategory(system, QStringLiteral("Logs"), { 500 });
    t.manager->addRoot(1, QStringLiteral("App Junk"));
    t.open();
    EXPECT_EQ(t.page->step(), PageStep::Ready);
    EXPECT_EQ(t.page->contentShown(), t.page->processPanel());
    t.shot("1-start");

    t.manager->hold = true;
    t.page->onProcessClick();
    EXPECT_EQ(t.page->step(), PageStep::Scanning);
    ASSERT_TRUE(waitFor([&] { return t.manager->held.load(); }));
    t.shot("2-scanning");
    t.manager->hold = false;
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    EXPECT_EQ(t.page->scannedSize(), 3500u);
    EXPECT_EQ(t.page->scannedCount(), 3u);
    EXPECT_EQ(t.page->selectedSize(), 3500u);
    t.shot("3-scanned");

    t.page->onDetailClick();
    EXPECT_EQ(t.page->contentShown(), t.page->detailPanel());
    auto* row = t.rowOf<DetailCellView>(logs);
    ASSERT_TRUE(row);
    // As a click does: the box turns off, then its action runs.
    row->checkboxBtn()->setState(Platform::AppKit::Button::OffState);
    row->onCheckClick(row->checkboxBtn());
    ASSERT_TRUE(waitFor([&] { return t.page->selectedSize() == 3000u; }));
    EXPECT_EQ(t.page->selectedCount(), 2u);
    t.shot("3-detail-unticked");

    t.manager->hold = true;
    t.page->onDetailProcessClick();
    EXPECT_EQ(t.page->step(), PageStep::Removing);
    ASSERT_TRUE(waitFor([&] { return t.manager->held.load(); }));
    t.shot("4-cleaning");
    t.manager->hold = false;
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    t.shot("5-done-detail");
    EXPECT_FALSE(t.exists(caches, 0));
    EXPECT_FALSE(t.exists(caches, 1));
    EXPECT_TRUE(t.exists(logs, 0)) << "an unticked category stays on disk";
    EXPECT_EQ(t.page->cleanedSize(), 3000u);
    EXPECT_EQ(t.page->cleanedCount(), 2u);
    EXPECT_EQ(t.tips, 1) << "the host's tip is refreshed once per finished clean";
    EXPECT_TRUE(t.alerts.isEmpty());

    t.page->onDetailProcessClick();
    EXPECT_EQ(t.page->contentShown(), t.page->processPanel());
    t.shot("5-done");
    t.page->onProcessClick();
    EXPECT_EQ(t.page->step(), PageStep::Ready);
    EXPECT_EQ(t.page->scannedSize(), 0u);
    EXPECT_EQ(t.page->cleanedSize(), 0u);
}

// What a category row says and allows, by its state and the page's step.
TEST(JunkCleanPage, CategoryRowsSummariseTheirState)
{
    Page t;
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    auto unticked = t.manager->addCategory(system, QStringLiteral("Logs"), { 1, 2, 3, 4, 5 }, CheckState::Off);
    auto empty = t.manager->addCategory(system, QStringLiteral("Trash"), {});
    auto one = t.manager->addCategory(system, QStringLiteral("Zero"), { 0 });
    auto cleaned = t.manager->addCategory(system, QStringLiteral("Caches"), { 1000, 2000 });
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onDetailClick();

    struct Case {
        std::shared_ptr<ScanNode> node;
        const char* tip;
        bool enabled;
        bool expandable;
    };
    const Case selecting[] = {
        { unticked, "5 items not ticked", true, true },
        { empty, "No junk", false, false },
        { one, "1 item safe to remove", true, true },
        { cleaned, "2 items, 3.00 KB safe to remove", true, true },
    };
    for (const Case& c : selecting) {
        auto* row = t.rowOf<DetailCellView>(c.node);
        ASSERT_TRUE(row) << c.tip;
        EXPECT_EQ(row->tvTip()->string(), QLatin1String(c.tip));
        EXPECT_EQ(row->checkboxBtn()->isEnabled(), c.enabled) << c.tip;
        EXPECT_EQ(!row->expandBtn()->isHidden(), c.expandable) << c.tip;
    }

    // Gone before the clean reaches it: its removal fails and nothing of it is cleaned.
    ASSERT_TRUE(QFile::remove(t.manager->paths.value(one.get()).value(0)));
    t.page->onDetailProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    const Case done[] = {
        { cleaned, "2 items, 3.00 KB cleaned", false, true },
        { one, "0 items cleaned", false, true },
    };
    for (const Case& c : done) {
        auto* row = t.rowOf<DetailCellView>(c.node);
        ASSERT_TRUE(row) << c.tip;
        EXPECT_EQ(row->tvTip()->string(), QLatin1String(c.tip));
        EXPECT_EQ(row->checkboxBtn()->isEnabled(), c.enabled) << c.tip;
    }
    EXPECT_TRUE(t.exists(unticked, 0));
}

// A clean by a user without an administrator's rights: a row whose ticked files stay because
// only an administrator may remove them (their folder is not the user's to change) says why;
// a row cleaned whole, and one whose file was gone before the clean, say what they cleaned as
// before. Run with every right, the same files go and no row names rights.
TEST(JunkCleanPage, RowsKeptForWantOfRightsSayWhy)
{
    for (const bool unprivileged : { true, false }) {
        SCOPED_TRACE(unprivileged ? "without rights" : "with every right");
        if (unprivileged)
            Platform::Dispatch::setGlobalWrapper(
                [](const std::function<void()>& job) { callWithoutFileOverride(job); });
        struct Restore {
            ~Restore() { Platform::Dispatch::setGlobalWrapper(nullptr); }
        } restore;
        Page t;
        auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
        auto caches = t.manager->addCategory(system, QStringLiteral("Caches"), { 1000, 2000 });
        auto gone = t.manager->addCategory(system, QStringLiteral("Saved"), { 10 });
        auto logs = t.manager->addCategory(system, QStringLiteral("Logs"), {});
        // Two files in a folder only an administrator may change.
        const QString locked = t.dir.path() + QStringLiteral("/locked");
        ASSERT_TRUE(QDir().mkpath(locked));
        for (int i = 0; i < 2; ++i) {
            const QString path = locked + QStringLiteral("/system-%1.log").arg(i);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(500, 'x'));
            f.close();
            auto file = std::make_shared<FileEntity>();
            file->setFilePath(path);
            file->setFileName(QFileInfo(path).fileName());
            file->setTotalSize(500);
            file->setTotalCount(1);
            file->setParent(logs);
            logs->addChild(file);
        }
        logs->setCheckState(CheckState::On, true, nullptr);
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
        struct Unlock {
            QString folder;
            ~Unlock() { ::chmod(QFile::encodeName(folder).constData(), 0755); }
        } unlock { locked };

        t.open();
        t.page->onProcessClick();
        ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
        t.page->onDetailClick();
        ASSERT_TRUE(QFile::remove(t.manager->paths.value(gone.get()).value(0)));
        t.page->onDetailProcessClick();
        ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
        t.shot(unprivileged ? "kept-for-rights" : "kept-for-rights-as-root");
        const struct {
            std::shared_ptr<ScanNode> node;
            QString tip;
        } rows[] = {
            { caches, QStringLiteral("2 items, 3.00 KB cleaned") },
            { gone, QStringLiteral("0 items cleaned") },
            { logs,
                unprivileged ? QStringLiteral("0 items cleaned; the rest needs administrator rights")
                             : QStringLiteral("2 items, 1.00 KB cleaned") },
        };
        for (const auto& r : rows) {
            auto* row = t.rowOf<DetailCellView>(r.node);
            ASSERT_TRUE(row) << qPrintable(r.tip);
            EXPECT_EQ(row->tvTip()->string(), r.tip);
            EXPECT_FALSE(row->checkboxBtn()->isEnabled()) << qPrintable(r.tip);
        }
        EXPECT_EQ(QDir(locked).entryList(QDir::Files).size(), unprivileged ? 2 : 0);
    }
}

// One figure, one format: the review line writes what was found and what is
// selected as the header writes its figure, places and all, also when the last
// place is a nought, and so do the rows below it.
TEST(JunkCleanPage, ReviewLineWritesItsFiguresAsTheHeaderDoes)
{
    Page t;
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    auto caches = t.manager->addCategory(system, QStringLiteral("Caches"), { 8500 });
    t.manager->addCategory(system, QStringLiteral("Logs"), { 140 }, CheckState::Off);
    t.open(QSize(900, 580));
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onDetailClick();
    QCoreApplication::processEvents();
    // The header's figures of what was found and what is selected, as they stand in the header.
    const QString found = t.page->tvDetailTitle()->string();
    const QString selected = sizeText(8500);
    EXPECT_EQ(found, QStringLiteral("8.64 KB"));
    EXPECT_EQ(t.page->tvDetailDescrible()->string(), selected + QStringLiteral(" selected"));
    auto* root = t.rowOf<GroupCellView>(system);
    ASSERT_TRUE(root);
    EXPECT_EQ(
        root->tvTitle()->stringValue(), QStringLiteral("System Junk: %1 found, %2 selected").arg(found, selected));
    auto* row = t.rowOf<DetailCellView>(caches);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->tvTip()->string(), QStringLiteral("1 item, %1 safe to remove").arg(selected));
}

// The same road on a Mac tree with the real coordinator: the user caches and
// logs are found, the logs unticked, the clean takes the caches only, and the
// page says what the disk lost.
TEST(JunkCleanPage, RealCoordinatorCleansOnlyTheTickedCategory)
{
    MacTree tree;
    RuntimeStatus::releaseShared();
    // The scanners' home, as the application sets it at start.
    struct Home {
        QByteArray path;
        char* old = dev_file_home_domain_key;
        explicit Home(const QString& home)
            : path(QFile::encodeName(home))
        {
            dev_file_home_domain_key = path.data();
        }
        ~Home() { dev_file_home_domain_key = old; }
    } home(tree.home());
    const QString cache = tree.sizedFile(QStringLiteral("~/Library/Caches/com.example.Foo/blob.cache"), 40000);
    const QString log = tree.sizedFile(QStringLiteral("~/Library/Logs/com.example.Foo.log"), 15000);
    Page t;
    t.manager.reset();
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() != PageStep::Scanning; }));
    ASSERT_EQ(t.page->step(), PageStep::Scanned) << t.alerts.join(QLatin1Char(',')).toStdString();
    EXPECT_GE(t.page->scannedSize(), 55000u);

    const auto system = t.page->detailSource().value(0);
    ASSERT_TRUE(system);
    std::shared_ptr<ScanNode> logs, caches;
    for (const auto& c : system->childs()) {
        auto node = std::static_pointer_cast<ScanNode>(c);
        if (node->identify() == 3)
            logs = node;
        if (node->identify() == 1)
            caches = node;
    }
    ASSERT_TRUE(logs && caches);
    ASSERT_GT(logs->totalCount(), 0u);
    const quint64 cacheBytes = caches->totalSize();
    ASSERT_GE(cacheBytes, 40000u);

    t.page->onDetailClick();
    auto* row = t.rowOf<DetailCellView>(logs);
    ASSERT_TRUE(row);
    row->checkboxBtn()->setState(Platform::AppKit::Button::OffState);
    row->onCheckClick(row->checkboxBtn());
    ASSERT_TRUE(waitFor([&] {
        return logs->checkState() == CheckState::Off
            && t.page->selectedSize() + logs->totalSize() == t.page->scannedSize();
    }));
    t.shot("real-3-unticked");

    t.page->onDetailProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    t.shot("real-5-done");
    EXPECT_FALSE(QFile::exists(cache));
    EXPECT_TRUE(QFile::exists(log)) << "the unticked logs stay";
    EXPECT_GE(t.page->cleanedSize(), 40000u);
    EXPECT_LE(t.page->cleanedSize(), t.page->selectedSize());
    EXPECT_EQ(t.tips, 1);
    t.window.reset();
    RuntimeStatus::releaseShared();
}

// What each step puts in the process panel's containers, and the button's title;
// a step outside 1 to 5 shows the start. The result view is left alone before step 3.
TEST(JunkCleanPage, EachStepShowsItsViews)
{
    Page t;
    t.open();
    struct Case {
        qint64 step;
        QList<QWidget*> title, detail;
        const char* button;
    };
    JunkCleanViewController* p = t.page;
    const QList<Case> cases = {
        { 2, QList<QWidget*> { p->tvTitle(), p->btnStop() }, QList<QWidget*> { p->progressBar(), p->tvProgress() },
            "Pause" },
        { 3, QList<QWidget*> { p->tvTitle() }, QList<QWidget*> { p->btnDetail() }, "Remove" },
        { 4, QList<QWidget*> { p->tvTitle(), p->btnStop() }, QList<QWidget*> { p->progressBar(), p->tvProgress() },
            "Pause" },
        { 5, QList<QWidget*> { p->tvTitle() }, QList<QWidget*> { p->btnDetail() }, "Done" },
        { 9, QList<QWidget*> { p->tvTitle() }, QList<QWidget*> { p->lbDetail() }, "Scan" },
        { 1, QList<QWidget*> { p->tvTitle() }, QList<QWidget*> { p->lbDetail() }, "Scan" },
    };
    auto shown = [](QWidget* container) {
        QList<QWidget*> out;
        for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isHidden())
                out.append(w);
        return out;
    };
    for (const Case& c : cases) {
        p->setStep(PageStep(c.step));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(shown(p->titleView()), c.title) << c.step;
        EXPECT_EQ(shown(p->detailView()), c.detail) << c.step;
        EXPECT_EQ(p->btnProcess()->title(), QLatin1String(c.button)) << c.step;
        EXPECT_GE(p->btnProcess()->width(), 208) << c.step;
        EXPECT_TRUE(shown(p->detailTitlePanel()).isEmpty()) << "the result view is not built before a scan";
    }
    // In the scanning and cleaning steps the title and the stop button are centred together.
    p->setStep(PageStep::Scanning);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const double left = p->tvTitle()->geometry().left();
    const double right = p->titleView()->width() - p->btnStop()->geometry().right() - 1;
    EXPECT_NEAR(left, right, 1.0);
}

// The stop ring keeps its place while the figure beside it grows, from the first figure the
// step shows through every width the size format gives ("0 B" to "9999.99 GB", four whole
// digits where two places round a unit up to "1000.00"), so a click aimed at it lands: in a
// real scan and a real clean, on the pages of the window's two sizes (1000x660 and 900x580
// less the sidebar) and on pages as wide as those windows.
TEST(JunkCleanPage, StopRingKeepsItsPlaceAsTheFigureGrows)
{
    const quint64 figures[] = { 0ull, 9ull, 99ull, 999ull, 1000ull, 99990ull, 999990ull, 999999ull, 1000000ull,
        99990000ull, 999990000ull, 999999999ull, 1000000000ull, 99990000000ull, 999990000000ull, 999999999999ull,
        1000000000000ull, 9999990000000ull };
    for (const QSize size : { QSize(750, 660), QSize(650, 580), QSize(1000, 660), QSize(900, 580) }) {
        Page t;
        auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
        t.manager->addCategory(system, QStringLiteral("Caches"), { 100 });
        t.open(size);
        JunkCleanViewController* p = t.page;
        for (const PageStep step : { PageStep::Scanning, PageStep::Removing }) {
            t.manager->hold = true;
            p->onProcessClick();
            ASSERT_TRUE(waitFor([&] { return p->step() == step && t.manager->held.load(); })) << int(step);
            QList<QRect> rings;
            QStringList titles;
            const auto look = [&] {
                for (int i = 0; i < 3; ++i)
                    QCoreApplication::processEvents();
                rings.append(QRect(p->btnStop()->mapTo(t.window.get(), QPoint(0, 0)), p->btnStop()->size()));
                titles.append(p->tvTitle()->string());
            };
            look();
            for (const quint64 bytes : figures) {
                p->layoutTitleViewBySize(bytes);
                look();
            }
            for (int i = 1; i < rings.size(); ++i)
                EXPECT_EQ(rings.at(i), rings.first())
                    << qPrintable(titles.at(i)) << " after " << qPrintable(titles.first()) << ", step " << int(step)
                    << " at " << size.width() << "x" << size.height();
            t.manager->hold = false;
            ASSERT_TRUE(waitFor([&] { return p->step() == PageStep(int(step) + 1); })) << int(step);
        }
    }
}

// The stop ring beside the scan's and the clean's running title sits level with the
// title's letters (their drawn middle within a pixel and a half of the ring's), however
// wide the figure, at both window sizes.
TEST(JunkCleanPage, StopRingIsLevelWithItsTitle)
{
    for (const QSize size : { QSize(750, 620), QSize(650, 540) }) {
        Page t;
        t.open(size);
        JunkCleanViewController* p = t.page;
        for (const PageStep step : { PageStep::Scanning, PageStep::Removing }) {
            p->setStep(step);
            for (const quint64 bytes : { 0ull, 828050000ull, 999990000000ull }) {
                p->layoutTitleViewBySize(bytes);
                for (int i = 0; i < 3; ++i)
                    QCoreApplication::processEvents();
                const QImage shot = p->titleView()->grab().toImage();
                const QRect stop = p->btnStop()->geometry();
                // The title's letters, left of the ring.
                QRect title = p->tvTitle()->geometry();
                title.setRight(std::min(title.right(), stop.left() - 1));
                const double text = inkMiddle(shot, title);
                const double ring = inkMiddle(shot, stop);
                ASSERT_FALSE(std::isnan(text)) << int(step) << " " << bytes;
                ASSERT_FALSE(std::isnan(ring)) << int(step) << " " << bytes;
                EXPECT_NEAR(ring, text, 1.5)
                    << "step " << int(step) << ", " << bytes << " bytes, " << size.width() << "x" << size.height();
            }
        }
        p->setStep(PageStep::Ready);
    }
}

// The detail panel's small stop ring beside its running title sits level with the title's
// letters (their drawn middles within a pixel), at both window sizes.
TEST(JunkCleanPage, DetailStopRingIsLevelWithItsTitle)
{
    for (const QSize size : { QSize(750, 620), QSize(650, 540) }) {
        std::counting_semaphore<> held(0);
        Page t;
        const ReleaseAtEnd release { held };
        auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
        t.manager->addCategory(system, QStringLiteral("Trash"), { 100 });
        // The clean stays inside its item, a figure counted, while the test looks.
        t.manager->removing = [&](const auto&, const std::shared_ptr<FileEntity>&) {
            if (Platform::WalkContext::Tally* tally = Platform::WalkContext::current().tally)
                tally->addFreed(828050000);
            held.acquire();
        };
        t.open(size);
        t.page->onProcessClick();
        ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
        t.page->onDetailClick();
        t.page->onDetailProcessClick();
        ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Removing && t.page->cleanedSize() > 0; }));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(t.page->btnDetailStop()->isVisible());
        QWidget* panel = t.page->detailTitlePanel();
        const QImage shot = panel->grab().toImage();
        const QRect stop = t.page->btnDetailStop()->geometry();
        QRect title = t.page->tvDetailTitle()->geometry();
        title.setRight(std::min(title.right(), stop.left() - 1));
        const double text = inkMiddle(shot, title);
        const double ring = inkMiddle(shot, stop);
        ASSERT_FALSE(std::isnan(text)) << size.width();
        ASSERT_FALSE(std::isnan(ring)) << size.width();
        EXPECT_NEAR(ring, text, 1.0) << qPrintable(t.page->tvDetailTitle()->string()) << " at " << size.width() << "x"
                                     << size.height();
    }
}

// Browser records show their own fields: a visited address without a size,
// a cookie by its name and without the open icon, a download as a file.
TEST(JunkCleanPage, BrowserRowsShowTheirOwnFields)
{
    Page t;
    auto internet = t.manager->addRoot(2, QStringLiteral("Internet Junk"));
    auto node = std::make_shared<InterJunkNode>();
    node->setName(QStringLiteral("History"));
    node->setParent(internet);
    internet->addChild(node);
    auto history = std::make_shared<HistoryEntity>();
    history->setUrl(QStringLiteral("https://example.org/page"));
    history->setTotalSize(300);
    history->setTotalCount(1);
    auto cookie = std::make_shared<CookieEntity>();
    cookie->setCookieName(QStringLiteral("session-id"));
    cookie->setTotalCount(1);
    auto download = std::make_shared<DownloadEntity>();
    download->setFileName(QStringLiteral("setup.dmg"));
    download->setFilePath(QStringLiteral("/Users/tester/Downloads/setup.dmg"));
    download->setTotalSize(2000);
    download->setTotalCount(1);
    for (const std::shared_ptr<FileEntity>& e : { std::static_pointer_cast<FileEntity>(history),
             std::static_pointer_cast<FileEntity>(cookie), std::static_pointer_cast<FileEntity>(download) }) {
        e->setParent(node);
        node->addChild(e);
    }
    internet->setCheckState(CheckState::On, true, nullptr);
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onDetailClick();
    t.page->detailOutlineView()->expandItem(node, false);

    struct Case {
        std::shared_ptr<QObject> record;
        const char* name;
        const char* describe;
        const char* tip;
        bool open;
    };
    const Case cases[] = {
        { history, "https://example.org/page", "", "", true },
        { cookie, "session-id", "", "", false },
        { download, "setup.dmg", "/Users/tester/Downloads/setup.dmg", "2.00 KB", true },
    };
    auto* category = t.rowOf<DetailCellView>(node);
    ASSERT_TRUE(category);
    EXPECT_EQ(category->textField()->stringValue(), QStringLiteral("History"));
    for (const Case& c : cases) {
        auto* row = t.rowOf<ItemCellView>(c.record);
        ASSERT_TRUE(row) << c.name;
        EXPECT_EQ(row->textField()->stringValue(), QLatin1String(c.name));
        EXPECT_EQ(row->lbDescrible()->stringValue(), QLatin1String(c.describe)) << c.name;
        EXPECT_EQ(row->lbTip()->stringValue(), QLatin1String(c.tip)) << c.name;
        EXPECT_EQ(!row->ivOpen()->isHidden(), c.open) << c.name;
    }
}

// A browser history listed as its count shows the count and an arrow; the
// arrow, clicked, makes its rows then, each with the category's mark.
TEST(JunkCleanPage, BrowserCategoryListedAsACountOpensToItsRows)
{
    Page t;
    auto internet = t.manager->addRoot(2, QStringLiteral("Internet Junk"));
    auto node = InterJunkNode::create();
    node->setName(QStringLiteral("History"));
    node->setParent(internet);
    internet->addChild(node);
    int made = 0;
    node->setUnmadeRows(3, [&made] {
        ++made;
        QList<std::shared_ptr<ItemBase>> rows;
        for (int i = 1; i <= 3; ++i) {
            auto page = std::make_shared<HistoryEntity>();
            page->setKey(i);
            page->setUrl(QStringLiteral("https://example.org/%1").arg(i));
            page->setFileName(page->url());
            rows.append(page);
        }
        return rows;
    });
    internet->setCheckState(CheckState::On, true, nullptr);
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onDetailClick();
    Platform::AppKit::Animator::shared().advance(1.0);
    QCoreApplication::processEvents();

    OutlineView* o = t.page->detailOutlineView();
    auto* row = t.rowOf<DetailCellView>(node);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->tvTip()->string().contains(QLatin1String("3 "))) << qPrintable(row->tvTip()->string());
    ASSERT_FALSE(row->expandBtn()->isHidden()) << "a count opens like a list";
    EXPECT_EQ(made, 0) << "no row is made before the list is opened";
    const QPoint p = row->expandBtn()->mapTo(t.window.get(), row->expandBtn()->rect().center());
    QTest::mouseClick(t.window->windowHandle(), Qt::LeftButton, {}, p);
    Platform::AppKit::Animator::shared().advance(0.3);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();

    EXPECT_EQ(made, 1);
    EXPECT_TRUE(o->isItemExpanded(node));
    const RefreshList rows = node->childs();
    ASSERT_EQ(rows.size(), 3);
    for (const auto& r : rows) {
        EXPECT_EQ(r->checkState(), CheckState::On);
        auto* cell = t.rowOf<ItemCellView>(r);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textField()->stringValue(), std::static_pointer_cast<HistoryEntity>(r)->url());
    }
}

namespace {
// Pixels of a rectangle of the picture darker than the light page: the text drawn there.
int inkIn(const QImage& image, const QRect& rect)
{
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ink += image.rect().contains(x, y) && image.pixelColor(x, y).lightness() < 140 ? 1 : 0;
    return ink;
}
} // namespace

// At the window's default size the result list is longer than its room: the wheel,
// turned over the list as a user does, whatever row lies under the pointer, takes it
// down to its last row, which is then drawn; a category's arrow, clicked, opens the
// category to its files and closes it again.
TEST(JunkCleanPage, ResultListScrollsToItsLastRowAndArrowsOpenCategories)
{
    Page t;
    std::shared_ptr<ScanNode> first, last;
    const char* roots[] = { "System Junk", "App Junk", "Internet Junk" };
    for (int r = 0; r < 3; ++r) {
        auto root = t.manager->addRoot(r, QLatin1String(roots[r]));
        for (int i = 0; i < 7; ++i) {
            last = t.manager->addCategory(root, QStringLiteral("%1 kind %2").arg(r).arg(i), { 100, 2000 });
            first = first ? first : last;
        }
    }
    t.open(QSize(750, 660));
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onDetailClick();
    Platform::AppKit::Animator::shared().advance(1.0);
    QCoreApplication::processEvents();

    OutlineView* o = t.page->detailOutlineView();
    Platform::AppKit::ScrollView* scroll = o->enclosingScrollView();
    ASSERT_TRUE(scroll);
    const qint64 lastRow = o->numberOfRows() - 1;
    ASSERT_EQ(o->itemAtRow(lastRow), last);
    ASSERT_GT(o->frame().height(), scroll->frame().height() + 100) << "the list is longer than its room";
    // The pointer stays where the rows show their summaries, as a user's might.
    auto* firstRow = qobject_cast<DetailCellView*>(o->viewAtColumn(0, o->rowForItem(first), false));
    ASSERT_TRUE(firstRow);
    const QPoint middle(firstRow->tvTip()->mapTo(t.window.get(), firstRow->tvTip()->rect().center()).x(),
        scroll->mapTo(t.window.get(), scroll->rect().center()).y());
    wheelAt(t.window.get(), middle, 80);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(scroll->documentVisibleRect().bottom(), o->frame().height()) << "the wheel reached the end";
    const QRectF end = o->rectOfRow(lastRow);
    const QRect endInPage(o->mapTo(t.page, end.topLeft().toPoint()), end.size().toSize());
    EXPECT_TRUE(QRect(scroll->mapTo(t.page, QPoint(0, 0)), scroll->size()).contains(endInPage));
    t.shot("list-end", false);
    const QImage atEnd = t.page->grab().toImage();
    auto* endCell = qobject_cast<DetailCellView*>(o->viewAtColumn(0, lastRow, false));
    ASSERT_TRUE(endCell);
    EXPECT_TRUE(endCell->isVisible());
    EXPECT_EQ(endCell->textField()->stringValue(), QStringLiteral("2 kind 6"));
    EXPECT_GT(inkIn(atEnd, endInPage), 40) << "the last row's name and summary are drawn";

    // Back at the top, a click on the first category's arrow opens it to its two files.
    wheelAt(t.window.get(), middle, -80);
    QCoreApplication::processEvents();
    ASSERT_EQ(scroll->documentVisibleRect().top(), 0);
    auto* row = qobject_cast<DetailCellView*>(o->viewAtColumn(0, o->rowForItem(first), false));
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->expandBtn()->isVisible());
    auto clickArrow = [&](ExpandButton* arrow) {
        const QPoint p = arrow->mapTo(t.window.get(), arrow->rect().center());
        QTest::mouseClick(t.window->windowHandle(), Qt::LeftButton, {}, p);
        Platform::AppKit::Animator::shared().advance(0.3);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    const qint64 rows = o->numberOfRows();
    const auto file = first->childs().first();
    const QRect belowFirst(
        o->mapTo(t.page, o->rectOfRow(o->rowForItem(first) + 1).topLeft().toPoint()), o->rectOfRow(0).size().toSize());
    const QImage closed = t.page->grab().toImage();
    clickArrow(row->expandBtn());
    EXPECT_TRUE(o->isItemExpanded(first));
    EXPECT_EQ(o->numberOfRows(), rows + 2);
    EXPECT_EQ(o->rowForItem(file), o->rowForItem(first) + 1);
    auto* fileRow = qobject_cast<ItemCellView*>(o->viewAtColumn(0, o->rowForItem(file), false));
    ASSERT_TRUE(fileRow);
    EXPECT_TRUE(fileRow->isVisible());
    EXPECT_EQ(fileRow->textField()->stringValue(), std::static_pointer_cast<FileEntity>(file)->fileName());
    t.shot("category-open");
    const QImage open = t.page->grab().toImage();
    EXPECT_GT(inkIn(open, belowFirst), 40) << "the file's row is drawn under its category";
    EXPECT_NE(open.copy(belowFirst), closed.copy(belowFirst));

    row = qobject_cast<DetailCellView*>(o->viewAtColumn(0, o->rowForItem(first), false));
    ASSERT_TRUE(row);
    clickArrow(row->expandBtn());
    EXPECT_FALSE(o->isItemExpanded(first));
    EXPECT_EQ(o->numberOfRows(), rows);
}

// An application's row on the result list opens by its arrow, as a category does, to
// the groups of files the application left.
TEST(JunkCleanPage, ApplicationRowOpensToItsLeftovers)
{
    Page t;
    auto apps = t.manager->addRoot(1, QStringLiteral("App Junk"));
    t.manager->addCategory(apps, QStringLiteral("Caches"), { 100 });
    auto record = std::make_shared<AppUninstallEntity>();
    record->setAppDisplayName(QStringLiteral("Notely"));
    auto group = std::make_shared<AppItemNode>();
    group->setNodeName(QStringLiteral("Caches"));
    auto file = std::make_shared<AppItem>();
    file->setTotalCount(1);
    file->setTotalSize(100);
    auto leaf = std::make_shared<AppItemNode>();
    leaf->setBindingItem(file);
    group->addChild(leaf);
    record->setBindingItems({ group });
    record->setParent(apps);
    apps->addChild(record);
    apps->setCheckState(CheckState::On, true, nullptr);
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onDetailClick();
    Platform::AppKit::Animator::shared().advance(1.0);
    QCoreApplication::processEvents();

    OutlineView* o = t.page->detailOutlineView();
    auto* row = qobject_cast<DetailCellView*>(o->viewAtColumn(0, o->rowForItem(record), false));
    ASSERT_TRUE(row);
    ASSERT_FALSE(row->expandBtn()->isHidden()) << "the application has leftovers to show";
    const QPoint p = row->expandBtn()->mapTo(t.window.get(), row->expandBtn()->rect().center());
    QTest::mouseClick(t.window->windowHandle(), Qt::LeftButton, {}, p);
    Platform::AppKit::Animator::shared().advance(0.3);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(o->isItemExpanded(record));
    EXPECT_TRUE(record->expandState());
    EXPECT_EQ(o->rowForItem(group), o->rowForItem(record) + 1);
}

// What a clean refused to touch (a running browser) is named in a question
// when the clean completes.
TEST(JunkCleanPage, RefusedDataIsNamedWhenTheCleanEnds)
{
    Page t;
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    t.manager->addCategory(system, QStringLiteral("Caches"), { 1000 });
    t.manager->refusals = { QStringLiteral("Chrome is running: quit Chrome to clean its data.") };
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    EXPECT_TRUE(t.alerts.isEmpty());
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    ASSERT_EQ(t.alerts.size(), 1);
    EXPECT_EQ(t.alerts.first(), QStringLiteral("Some Data Was Not Cleaned"));
}
