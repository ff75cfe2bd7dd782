// The browser root of the junk scan on a Mac tree with the four browsers:
// its nodes, its one start and completion per scan and clean, and a clean
// that takes exactly the ticked records out of the real databases.
#include "RovoRodozoz/Junk/InternetJunksManager.h"

#include "Corvath/c/dev_file_globals.h"
#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/InterJunkNode.h"
#include "Dunmere/model/InternetEntity/CookieEntity.h"
#include "Dunmere/model/InternetEntity/DownloadEntity.h"
#include "Dunmere/model/InternetEntity/FormValueEntity.h"
#include "Dunmere/model/InternetEntity/HistoryEntity.h"
#include "Dunmere/model/InternetEntity/SavedPasswordsEntity.h"
#include "Platform/WalkContext.h"
#include "RovoRodozoz/Junk/ScanHistory.h"
#include "RovoRodozoz/Junk/ScanManager.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "support/BoundedWorker.h"
#include "support/BrowserData.h"
#include "support/MacTree.h"
#include "support/ScannerHome.h"
#include "support/WalkStopAt.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace RovoRodozoz;

namespace {

struct Page : ScanCleanDelegate {
    QStringList calls;
    QList<double> fractions;
    QStringList cleaned;
    static QString idOf(const Node& n) { return n ? QString::number(n->identify()) : QStringLiteral("nil"); }
    void nodeScanComplete(const Node& n) override { calls << QStringLiteral("nodeScanComplete:") + idOf(n); }
    void nodeCleanComplete(const Node& n) override { calls << QStringLiteral("nodeCleanComplete:") + idOf(n); }
    void nodeScan(const Node&, double f) override { fractions << f; }
    void nodeClean(const Node&, const QString& name, quint64, quint64) override { cleaned << name; }
    using ScanCleanDelegate::nodeClean;
};

class InternetJunks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        RuntimeStatus::releaseShared();
        paths = BrowserData::build(tree, 200);
        scannerHome.emplace(tree.home());
        RuntimeVar::shared().setCacheFolderPath(work.path());
        forgetFirefoxProfile();
        c.setDelegate(&page);
    }
    void TearDown() override
    {
        if (auto* m = manager())
            m->startOver();
        RuntimeVar::shared().setCacheFolderPath(QString());
        forgetFirefoxProfile();
        RuntimeStatus::releaseShared();
        scannerHome.reset();
    }
    static void forgetFirefoxProfile()
    {
        free(fire_fox_default_path);
        fire_fox_default_path = nullptr;
    }
    InternetJunksManager* manager() const { return dynamic_cast<InternetJunksManager*>(c.getManagerByType(2)); }
    // Only the browser root ticked.
    std::shared_ptr<ScanNode> browserRootOnly()
    {
        std::shared_ptr<ScanNode> internet;
        for (const auto& r : c.getScanNodes(nullptr)) {
            r->setCheckState(r->identify() == 2 ? CheckState::On : CheckState::Off);
            if (r->identify() == 2)
                internet = r;
        }
        return internet;
    }
    static std::shared_ptr<Base> category(const std::shared_ptr<ScanNode>& root, qint64 number)
    {
        for (const auto& b : root->childs())
            for (const auto& n : std::static_pointer_cast<BaseNode>(b)->childs())
                if (n->identify() == number)
                    return n;
        return nullptr;
    }

    // Scans with only the browser root ticked, after adding files of 8 KiB (f_10...) to Chrome's
    // cache, and leaves only Chrome's cache ticked; its category node.
    std::shared_ptr<BaseNode> chromeCacheOnly(int files)
    {
        const QString folder = tree.home() + QStringLiteral("/Library/Caches/Google/Chrome/Default/Cache/Cache_Data");
        for (int i = 0; i < files; ++i) {
            QFile f(folder + QStringLiteral("/f_10%1").arg(i));
            if (!f.open(QIODevice::WriteOnly))
                return nullptr;
            f.write(QByteArray(8192, 'c'));
        }
        internetRoot = browserRootOnly();
        if (!internetRoot)
            return nullptr;
        c.startScan();
        for (const auto& b : manager()->getScanNodes(internetRoot)) {
            if (b->identify() == 1)
                chromeNode = b;
            for (const auto& n : b->childs())
                if (n->identify() != 5)
                    n->setCheckState(CheckState::Off, true, nullptr);
        }
        return chromeNode ? std::static_pointer_cast<BaseNode>(category(internetRoot, 5)) : nullptr;
    }
    // The cache's row, the browser's and the root's, and the history say what the
    // engine counts as gone of the cache: count records of size bytes; tally is the removal's.
    void expectOneFigure(const std::shared_ptr<BaseNode>& cache, qint64 tally, quint64 count, quint64 size)
    {
        EXPECT_EQ(cache->realDeletedCount(), count);
        EXPECT_EQ(cache->realDeletedSize(), size);
        for (const auto& row : { cache, std::static_pointer_cast<BaseNode>(chromeNode),
                 std::static_pointer_cast<BaseNode>(internetRoot) }) {
            const CleanFreed::Figure f = c.freed().of(row.get(), tally);
            EXPECT_EQ(f.count, count) << row->name().toStdString();
            EXPECT_EQ(f.size, size) << row->name().toStdString();
        }
        ScanCleanSaved saved = RuntimeStatus::shared().scanCleanSaved();
        const SavedDetail* d = ScanHistory::detailOf(saved, 2);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->lastDeletedSize, size);
        EXPECT_EQ(d->lastDeletedCount, count);
    }

    MacTree tree;
    BrowserData::Paths paths;
    QTemporaryDir work;
    std::optional<ScannerHome> scannerHome;
    Page page;
    ScanManager c;
    std::shared_ptr<ScanNode> internetRoot, chromeNode;
};

} // namespace

TEST_F(InternetJunks, EachInstalledBrowserGetsItsCategoryNodesOnceAndAgainAfterStartOver)
{
    const auto root = browserRootOnly();
    ASSERT_TRUE(root);
    auto* m = manager();
    ASSERT_TRUE(m);
    const ScanNodeList browsers = m->getScanNodes(root);
    struct Row {
        qint64 browser;
        const char* title;
        QList<qint64> numbers;
    };
    const QList<Row> expected = {
        { 0, "Safari", { 0, 1, 2, 3, 4 } },
        { 1, "Chrome", { 5, 6, 7, 8, 9, 10 } },
        { 2, "Firefox", { 11, 12, 13, 14, 15, 16, 17 } },
        { 3, "Opera", { 18, 19, 20, 21, 22, 23 } },
    };
    ASSERT_EQ(browsers.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(browsers[i]->identify(), expected[i].browser);
        EXPECT_EQ(browsers[i]->parent().get(), root.get());
        EXPECT_EQ(browsers[i]->name(), QLatin1String(expected[i].title));
        QList<qint64> numbers;
        for (const auto& n : browsers[i]->childs()) {
            auto cat = std::dynamic_pointer_cast<InterJunkNode>(n);
            ASSERT_TRUE(cat);
            EXPECT_EQ(cat->nodeType(), cat->identify());
            EXPECT_EQ(cat->browser(), expected[i].browser);
            EXPECT_EQ(cat->checkState(), CheckState::On);
            numbers << cat->identify();
        }
        EXPECT_EQ(numbers, expected[i].numbers);
    }
    EXPECT_EQ(m->totalStep(), 24);
    // A second call builds nothing new; start-overs rebuild the same tree.
    EXPECT_EQ(m->getScanNodes(root), browsers);
    m->startOver();
    m->startOver();
    EXPECT_EQ(m->totalStep(), 24);
    EXPECT_EQ(root->childs().size(), 4);
    EXPECT_NE(m->getScanNodes(root).first(), browsers.first());
}

TEST_F(InternetJunks, CleanTakesOnlyTickedRecordsAndLeavesSoundDatabases)
{
    const auto root = browserRootOnly();
    ASSERT_TRUE(root);
    c.startScan();
    EXPECT_EQ(page.calls.filter(QStringLiteral("nodeScanComplete:2")).size(), 1);
    for (double f : page.fractions) {
        EXPECT_TRUE(std::isfinite(f));
        EXPECT_GE(f, 0.0);
        EXPECT_LE(f, 1.0);
    }
    EXPECT_DOUBLE_EQ(page.fractions.last(), 1.0);

    // Chrome's history and Firefox's cookies stay; their other categories go.
    struct Db {
        QString path;
        const char* sql;
        qint64 category;
        bool ticked;
    };
    const QList<Db> dbs = {
        { paths.chromeProfile + QStringLiteral("/History"), "SELECT id, url FROM urls", 6, false },
        { paths.chromeProfile + QStringLiteral("/Cookies"), "SELECT host_key, name FROM cookies", 7, true },
        { paths.firefoxProfile + QStringLiteral("/places.sqlite"), "SELECT id, url FROM moz_places", 12, true },
        { paths.firefoxProfile + QStringLiteral("/cookies.sqlite"), "SELECT id, name FROM moz_cookies", 13, false },
    };
    QList<QStringList> before;
    for (const Db& d : dbs) {
        before << BrowserData::rows(d.path, d.sql);
        ASSERT_FALSE(before.last().isEmpty()) << d.path.toStdString();
        auto node = category(root, d.category);
        ASSERT_TRUE(node);
        EXPECT_GT(node->totalCount(), 0u) << d.category;
        if (!d.ticked)
            node->setCheckState(CheckState::Off, true, nullptr);
    }
    page.calls.clear();
    c.startClean();
    EXPECT_EQ(page.calls.filter(QStringLiteral("nodeCleanComplete:2")).size(), 1);
    EXPECT_FALSE(page.cleaned.isEmpty());
    for (int i = 0; i < dbs.size(); ++i) {
        const Db& d = dbs[i];
        SCOPED_TRACE(d.path.toStdString());
        EXPECT_EQ(BrowserData::integrity(d.path), QStringLiteral("ok"));
        const QStringList after = BrowserData::rows(d.path, d.sql);
        if (d.ticked)
            EXPECT_LT(after.size(), before[i].size());
        else
            EXPECT_EQ(after, before[i]);
    }
}

TEST_F(InternetJunks, StoppedOrEmptyRootStillCompletesOnce)
{
    const auto root = browserRootOnly();
    ASSERT_TRUE(root);
    auto* m = manager();
    ASSERT_TRUE(m);
    // Every browser untouched: nothing scanned, one completion each way.
    for (const auto& b : m->getScanNodes(root))
        b->setCheckState(CheckState::Off, true, nullptr);
    m->startScan();
    m->startClean();
    EXPECT_EQ(page.calls.filter(QStringLiteral("nodeScanComplete:2")).size(), 1);
    EXPECT_EQ(page.calls.filter(QStringLiteral("nodeCleanComplete:2")).size(), 1);
    EXPECT_TRUE(page.cleaned.isEmpty());

    page.calls.clear();
    m->stop();
    m->startScan();
    m->startClean();
    EXPECT_EQ(page.calls.filter(QStringLiteral("nodeScanComplete:2")).size(), 1);
    EXPECT_EQ(page.calls.filter(QStringLiteral("nodeCleanComplete:2")).size(), 1);

    // A start-over while stopped must not leave a tree with only some browsers.
    m->startOver();
    m->reset();
    EXPECT_EQ(m->getScanNodes(root).size(), 4);
    EXPECT_EQ(m->totalStep(), 24);
}

TEST_F(InternetJunks, FoundRecordsAreShownByWhatTheyAre)
{
    const auto root = browserRootOnly();
    ASSERT_TRUE(root);
    auto* m = manager();
    ASSERT_TRUE(m);
    auto cookie = std::make_shared<CookieEntity>();
    cookie->setCookieName(QStringLiteral(".example.com"));
    auto bare = DownloadEntity::create();
    auto download = DownloadEntity::create();
    download->setFilePath(QStringLiteral("/Users/demo/Downloads/a.dmg"));
    download->setFileName(QStringLiteral("a.dmg"));
    auto form = std::make_shared<FormValueEntity>();
    form->setFieldName(QStringLiteral("q"));
    form->setFormValue(QStringLiteral("cats"));
    auto login = std::make_shared<SavedPasswordsEntity>();
    login->setSingonRealm(QStringLiteral("https://example.com/"));
    auto history = std::make_shared<HistoryEntity>();
    history->setUrl(QStringLiteral("https://example.org/a"));
    struct Case {
        std::shared_ptr<FileEntity> record;
        QString path, name;
    };
    const QList<Case> cases = {
        { cookie, QStringLiteral(".example.com"), QStringLiteral(".example.com") },
        { bare, QStringLiteral("/Unknown"), QStringLiteral("Unknown") },
        { download, QStringLiteral("/Users/demo/Downloads/a.dmg"), QStringLiteral("a.dmg") },
        { form, QString(), QStringLiteral("q:cats") },
        { login, QString(), QStringLiteral("https://example.com/") },
        { history, QStringLiteral("https://example.org/a"), QStringLiteral("https://example.org/a") },
    };
    for (const Case& k : cases) {
        m->scanningDownload(k.record);
        EXPECT_EQ(k.record->filePath(), k.path) << k.name.toStdString();
        EXPECT_EQ(k.record->fileName(), k.name);
    }
}

// A Stop in the middle of a browser's cache, raised as the removal reaches its fourth
// file: that file stays, and the files that went before it are counted once, as the
// engine counts them, on their category, their browser and the root, which the
// history keeps; nothing else left the disk.
TEST_F(InternetJunks, StopAmidACacheCountsTheFilesThatWentOnce)
{
    const auto cache = chromeCacheOnly(6);
    ASSERT_TRUE(cache);
    const RefreshList records = cache->childs();
    ASSERT_GE(records.size(), 6);
    const QString fourth = std::static_pointer_cast<FileEntity>(records[3])->filePath();
    // The Stop, from the removing thread itself at its first stop test inside the
    // fourth file: no timing decides where it lands.
    std::atomic<int> raised { 0 };
    WalkStopAt stopAtFourth([&] {
        stopAtFourth.reset(1);
        const Platform::WalkContext::Tally* t = Platform::WalkContext::current().tally;
        if (t && QFile::decodeName(t->current()) == fourth && raised++ == 0)
            c.stop();
    });
    stopAtFourth.reset(1);
    Platform::WalkContext::Tally tally;
    {
        BoundedWorker worker(
            [&] {
                const Platform::WalkContext::Scope scope({ nullptr, &tally });
                c.startClean();
            },
            [&] { c.stop(); });
    }
    ASSERT_EQ(raised.load(), 1) << "the removal never reached the fourth file";
    EXPECT_TRUE(QFileInfo::exists(fourth)) << "the Stop came before it went";
    EXPECT_GT(tally.bytesFreed(), 0);
    quint64 before = 0;
    for (int i = 0; i < 3; ++i)
        before += std::static_pointer_cast<FileEntity>(records[i])->totalSize();
    expectOneFigure(cache, tally.bytesFreed(), 3u, before);
}

// A file that left the disk just before a Stop reached the engine is told after the
// Stop: the engine counts it among what went, and so do the rows and the history,
// whole and once, not as a file cut short on top of it.
TEST_F(InternetJunks, AFileToldAfterTheStopCountsOnceAsTheEngineCountsIt)
{
    const auto cache = chromeCacheOnly(4);
    ASSERT_TRUE(cache);
    QList<std::shared_ptr<FileEntity>> records;
    for (const auto& r : cache->childs())
        if (auto file = std::static_pointer_cast<FileEntity>(r); file->fileName().startsWith(QLatin1String("f_10")))
            records.append(file);
    ASSERT_EQ(records.size(), 4);
    auto* m = manager();
    ASSERT_TRUE(m);
    // The engine's side of a clean of the cache, file by file as it tells the manager.
    Platform::WalkContext::Tally tally;
    const Platform::WalkContext::Scope scope({ nullptr, &tally });
    c.nodesCleanStart(internetRoot);
    m->removeStart(1);
    m->removeFilesStart(std::dynamic_pointer_cast<InterJunkNode>(cache));
    for (int i = 0; i < 4; ++i) {
        const auto& file = records[i];
        ASSERT_TRUE(QFile::remove(file->filePath()));
        tally.addFreed(qint64(file->totalSize()));
        cache->increaseDeletedCount(QVariant(file->totalCount()), QVariant(file->totalSize()));
        cache->increaseRealDeletedCount(QVariant(file->totalCount()), QVariant(file->totalSize()));
        if (i == 3)
            c.stop(); // between the file's going and its notice
        m->removingInternetJunk(file, true);
    }
    c.nodesCleanComplete(internetRoot);
    expectOneFigure(cache, tally.bytesFreed(), 4u, 4u * 8192);
}

// The manager names each browser's row as the engine begins it: what a Stop leaves of
// an entry cut short before the browser names a category of files shows on that
// browser and the root, not on the row of the browser cleaned before it.
TEST_F(InternetJunks, WhatAStopCutsAsABrowserBeginsShowsOnThatBrowser)
{
    ASSERT_TRUE(chromeCacheOnly(1));
    auto* m = manager();
    ASSERT_TRUE(m);
    const auto safariCache = std::dynamic_pointer_cast<InterJunkNode>(category(internetRoot, 0));
    ASSERT_TRUE(safariCache);
    Platform::WalkContext::Tally tally;
    const Platform::WalkContext::Scope scope({ nullptr, &tally });
    c.nodesCleanStart(internetRoot);
    m->removeStart(0);
    m->removeFilesStart(safariCache);
    m->removeStart(1);
    tally.addFreed(5000);
    c.stop();
    c.nodesCleanComplete(internetRoot);
    const struct {
        const char* name;
        std::shared_ptr<Base> row;
        quint64 count, size;
    } rows[] = {
        // An entry cut short is no item removed, only its bytes.
        { "Chrome", chromeNode, 0, 5000 },
        { "the root", internetRoot, 0, 5000 },
        { "Safari's cache", safariCache, 0, 0 },
    };
    for (const auto& r : rows) {
        const CleanFreed::Figure f = c.freed().of(r.row.get(), tally.bytesFreed());
        EXPECT_EQ(f.count, r.count) << r.name;
        EXPECT_EQ(f.size, r.size) << r.name;
    }
}
