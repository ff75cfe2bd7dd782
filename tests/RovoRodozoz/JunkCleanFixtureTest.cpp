#include "Dedeziduzi/Json2Model.h"
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "RovoRodozoz/Junk/OfferedPaths.h"
#include "RovoRodozoz/Junk/ScanHistory.h"
#include "RovoRodozoz/Junk/ScanManager.h"
#include "RovoRodozoz/Junk/SystemJunksManager.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "Zazediz/Zazediz.h"
#include "support/MacTree.h"
#include "support/SampleMac.h"
#include "support/ScannerHome.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

using namespace RovoRodozoz;

namespace {

// The bytes the tree holds (allocated, every entry counted once), leaving out
// the application's own folders, which a scan writes to.
quint64 treeBytes(const QString& root, const QStringList& skip)
{
    quint64 sum = 0;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (std::any_of(skip.cbegin(), skip.cend(), [&](const QString& s) { return !s.isEmpty() && p.startsWith(s); }))
            continue;
        struct stat st { };
        if (::lstat(QFile::encodeName(p).constData(), &st) == 0)
            sum += quint64(st.st_blocks) * 512u;
    }
    return sum;
}

QString serverRecord(const QString& identifier, const QString& name, const QString& path)
{
    AppFile f;
    f.appBundleIdentifer = identifier;
    f.appName = name;
    f.appDisplayName = name;
    f.appPath = path;
    return QString::fromUtf8(Json2Model::getJSONByObject(f));
}

class JunkCleanFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.isValid());
        RuntimeStatus::releaseShared();
        // The scanners' home, as the application sets it at start.
        scannerHome.emplace(t.home());
        MacTree::App keep;
        keep.name = QStringLiteral("Keep");
        keep.bundleId = QStringLiteral("com.keep.app");
        keepApp = t.app(keep);
        t.sizedFile(QStringLiteral("~/Library/Caches/com.keep.app/cache.db"), 40000);
        t.sizedFile(QStringLiteral("~/Library/Caches/com.acme.one/a.bin"), 30000);
        t.sizedFile(QStringLiteral("~/Library/Caches/com.acme.one/sub/b.bin"), 5000);
        t.sizedFile(QStringLiteral("~/Library/Caches/com.acme.two/c.bin"), 70000);
        t.sizedFile(QStringLiteral("~/Library/Logs/acme.log"), 9000);
        t.sizedFile(QStringLiteral("~/.Trash/old report.pdf"), 12000);
        t.file(QStringLiteral("~/Library/Preferences/com.keep.app.plist"), "not a property list at all");
        // A tool removed long ago: its preferences and saved state remain.
        t.plist(
            QStringLiteral("~/Library/Preferences/com.gone.tool.plist"), QVariantMap { { QStringLiteral("k"), 1 } });
        t.sizedFile(QStringLiteral("~/Library/Saved Application State/com.gone.tool.savedState/window.data"), 8000);
        t.sizedFile(QStringLiteral("~/Library/Caches/com.gone.server/blob"), 16000);
        skip = { QFileInfo(QFileInfo(RuntimeStatus::shared().scanCleanSavedPath()).path()).path(),
            Zazediz::shared().logsFolderPath() };
    }
    void TearDown() override
    {
        RuntimeStatus::releaseShared();
        scannerHome.reset();
    }

    SystemJunksManager* system() const { return static_cast<SystemJunksManager*>(c.getManagerByType(0)); }

    // Every root and category unticked but the one named; items inside keep their marks.
    void tickOnly(qint64 root, qint64 category)
    {
        for (const auto& r : c.getScanNodes(nullptr)) {
            r->setCheckState(
                r->identify() == root ? CheckState::On : CheckState::Off, root != 0 || r->identify() != 0, nullptr);
            if (r->identify() == 0 && root == 0)
                for (const auto& n : system()->getScanNodes(r))
                    if (n->identify() != category)
                        n->setCheckState(CheckState::Off, true, nullptr);
        }
    }

    std::shared_ptr<ScanNode> category(qint64 id) const
    {
        for (const auto& n : system()->getScanNodes(nullptr))
            if (n->identify() == id)
                return n;
        return nullptr;
    }

    MacTree t;
    std::optional<ScannerHome> scannerHome;
    QString keepApp;
    QStringList skip;
    ScanManager c;
};

} // namespace

TEST_F(JunkCleanFixture, EachCategorysShownSizeIsWhatItsCleanTakesFromTheDisk)
{
    struct Case {
        qint64 root;
        qint64 category; // within the system root
        QString untick; // an item of the category left alone, by file name
    };
    // Categories overlap (a cache of an application is also a user cache) and
    // the first to list a path keeps it: each case scans its own root alone.
    const QList<Case> cases = {
        { 1, -1, {} },
        { 0, 13, {} },
        { 0, 1, QStringLiteral("com.acme.two") },
        { 0, 3, {} },
        { 0, 4, {} },
        { 0, 14, {} },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.category);
        c.startOver();
        c.reset();
        for (const auto& r : c.getScanNodes(nullptr))
            r->setCheckState(r->identify() == k.root ? CheckState::On : CheckState::Off);
        c.startScan();
        tickOnly(k.root, k.category);
        std::shared_ptr<BaseNode> node;
        if (k.root == 0) {
            node = category(k.category);
        } else {
            for (const auto& r : c.getScanNodes(nullptr))
                if (r->identify() == k.root)
                    node = r;
        }
        ASSERT_TRUE(node);
        ASSERT_FALSE(node->childs().isEmpty()) << "the fixture has something of each kind";
        QString keptPath;
        if (!k.untick.isEmpty()) {
            for (const auto& child : node->childs())
                if (auto f = std::dynamic_pointer_cast<FileEntity>(child); f && f->fileName() == k.untick) {
                    f->setCheckState(CheckState::Off, true, nullptr);
                    keptPath = f->filePath();
                }
            ASSERT_FALSE(keptPath.isEmpty());
        }
        const quint64 shown = node->selectedSize();
        ASSERT_GT(shown, 0u);
        const quint64 before = treeBytes(t.root(), skip);
        c.startClean();
        const quint64 after = treeBytes(t.root(), skip);
        EXPECT_EQ(before - after, shown);
        if (!keptPath.isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(keptPath)) << "an unticked item stays";
        }
    }
    EXPECT_TRUE(QFileInfo::exists(keepApp + QStringLiteral("/Contents/Info.plist")));
    EXPECT_TRUE(QFileInfo::exists(keepApp + QStringLiteral("/Contents/MacOS/Keep")));
}

TEST_F(JunkCleanFixture, ServerRecordsSteerTheLeftoverHuntOnlyWhenSound)
{
    c.startScan();
    ASSERT_TRUE(system());
    system()->parseAppFile(QStringList {
        serverRecord(QStringLiteral("com.gone.server"), QStringLiteral("Server Gone"),
            QStringLiteral("/Applications/Server Gone.app")),
        serverRecord(QStringLiteral("com.keep.app"), QStringLiteral("Keep"), QStringLiteral("/Applications/Keep.app")),
        serverRecord(QStringLiteral("com.acme.one"), QStringLiteral("One"), QStringLiteral("/Applications/../One.app")),
        serverRecord(QStringLiteral("com.apple.Safari"), QStringLiteral("Safari"), QString()),
        serverRecord(QStringLiteral("com..bad"), QStringLiteral("Bad"), QString()),
        QStringLiteral("{\"appBundleIdentifer\": 7}"),
        QStringLiteral("not json"),
    });
    c.startOver();
    c.reset();
    // User caches would list com.gone.server's cache first.
    category(1)->setCheckState(CheckState::Off, true, nullptr);
    c.startScan();
    QStringList ids;
    for (const auto& row : category(13)->childs())
        ids << row->valueForKey(QStringLiteral("appBundleIdentifer")).toString();
    ids.sort();
    EXPECT_EQ(ids, (QStringList { QStringLiteral("com.gone.server"), QStringLiteral("com.gone.tool") }));
    for (const auto& row : category(13)->childs())
        EXPECT_EQ(row->checkState(), CheckState::On);
}

// Unticking one item with a click leaves its category mixed: the clean takes
// the items that stay ticked, exactly the shown selection, and says so.
TEST_F(JunkCleanFixture, APartlyTickedCategoryCleansTheItemsThatStayTicked)
{
    for (const auto& r : c.getScanNodes(nullptr))
        r->setCheckState(r->identify() == 0 ? CheckState::On : CheckState::Off);
    c.startScan();
    tickOnly(0, 1);
    const auto caches = category(1);
    ASSERT_TRUE(caches);
    std::shared_ptr<FileEntity> kept;
    for (const auto& child : caches->childs())
        if (auto f = std::dynamic_pointer_cast<FileEntity>(child); f && f->fileName() == QLatin1String("com.acme.two"))
            kept = f;
    ASSERT_TRUE(kept);
    ASSERT_GT(caches->childs().size(), 1);
    RefreshList changed;
    kept->setCheckState(CheckState::Off, true, &changed);
    kept->notifyCheckStateChanged(CheckState::Off, &changed);
    ASSERT_EQ(caches->checkState(), CheckState::Mixed);
    const quint64 shown = caches->selectedSize();
    ASSERT_GT(shown, 0u);

    const quint64 before = treeBytes(t.root(), skip);
    c.startClean();
    const quint64 lost = before - treeBytes(t.root(), skip);
    EXPECT_EQ(lost, shown);
    EXPECT_TRUE(QFileInfo::exists(kept->filePath())) << "the unticked item stays";
    EXPECT_FALSE(QFileInfo::exists(t.path(QStringLiteral("~/Library/Caches/com.acme.one"))));
    quint64 reported = 0;
    for (const auto& r : c.getScanNodes(nullptr))
        reported += r->realDeletedSize();
    EXPECT_EQ(reported, lost) << "the result names what was removed";
}

TEST_F(JunkCleanFixture, WithoutAServerTheLeftoverHuntWaitsForNoAnswer)
{
    // No connection: no question is sent and no answer can come, so no second is spent on one.
    c.startScan();
    ASSERT_TRUE(system());
    EXPECT_EQ(system()->answerWaits(), 0);
    QStringList ids;
    for (const auto& row : category(13)->childs())
        ids << row->valueForKey(QStringLiteral("appBundleIdentifer")).toString();
    EXPECT_TRUE(ids.contains(QStringLiteral("com.gone.tool"))) << ids.join(u' ').toStdString();
}

namespace {

// The paths the tree below node offers, one per leaf row.
void offeredPaths(const std::shared_ptr<Base>& node, QStringList& out)
{
    if (const QString p = OfferedPaths::pathOf(node); !p.isEmpty()) {
        out << p;
        return;
    }
    if (const auto app = std::dynamic_pointer_cast<AppUninstallEntity>(node)) {
        for (const auto& group : app->bindingItems())
            for (const auto& row : group->childs())
                offeredPaths(row, out);
        return;
    }
    if (const auto n = std::dynamic_pointer_cast<BaseNode>(node))
        for (const auto& child : n->childs())
            offeredPaths(child, out);
}

} // namespace

TEST_F(JunkCleanFixture, OverlappingKindsAreListedCountedAndRemovedOnce)
{
    // com.keep.app's cache is a user cache and a cache of an installed
    // application; com.gone.server's is a user cache and, once the server names
    // the application removed, one of its leftovers; a browser's cache files
    // lie in its application's cache folder.
    SampleMac::buildBrowsers(t);
    MacTree::App firefox;
    firefox.name = QStringLiteral("Firefox");
    firefox.bundleId = QStringLiteral("org.mozilla.firefox");
    t.app(firefox);
    c.startScan();
    ASSERT_EQ(c.getScanNodes(nullptr).size(), 3) << "the browser root is built";
    system()->parseAppFile(QStringList { serverRecord(QStringLiteral("com.gone.server"), QStringLiteral("Server Gone"),
        QStringLiteral("/Applications/Server Gone.app")) });
    c.startOver();
    c.reset();
    c.startScan();

    QStringList paths;
    quint64 found = 0, selected = 0;
    for (const auto& r : c.getScanNodes(nullptr)) {
        offeredPaths(r, paths);
        found += r->totalSize();
        selected += r->selectedSize();
    }
    paths.sort();
    for (qsizetype i = 1; i < paths.size(); ++i)
        EXPECT_FALSE(paths[i] == paths[i - 1] || paths[i].startsWith(paths[i - 1] + QLatin1Char('/')))
            << qPrintable(paths[i]) << " is offered twice";
    const QString keepCache = t.path(QStringLiteral("~/Library/Caches/com.keep.app"));
    const QString serverCache = t.path(QStringLiteral("~/Library/Caches/com.gone.server"));
    EXPECT_TRUE(paths.contains(keepCache) && paths.contains(serverCache)) << "the first owner keeps them";
    for (const auto& row : category(1)->childs())
        EXPECT_EQ(row->checkState(), CheckState::On);

    const quint64 before = treeBytes(t.root(), skip);
    c.startClean();
    const quint64 lost = before - treeBytes(t.root(), skip);
    ASSERT_GT(lost, 0u);
    EXPECT_EQ(found, lost) << "everything found was ticked";
    EXPECT_EQ(selected, lost);
    quint64 pageCleaned = 0, historyCleaned = 0;
    for (const auto& r : c.getScanNodes(nullptr))
        pageCleaned += r->realDeletedSize();
    for (const SavedDetail& d : RuntimeStatus::shared().scanCleanSaved().savedDetails)
        historyCleaned += d.lastDeletedSize;
    EXPECT_EQ(pageCleaned, lost);
    EXPECT_EQ(historyCleaned, lost);
    EXPECT_EQ(ScanHistory::cleanedSize(RuntimeStatus::shared().scanCleanSaved()), lost)
        << "the sidebar's cleaned figure";
    EXPECT_FALSE(QFileInfo::exists(keepCache));
    EXPECT_FALSE(QFileInfo::exists(serverCache));
    EXPECT_TRUE(QFileInfo::exists(keepApp + QStringLiteral("/Contents/MacOS/Keep")));
}

// The page's "found" figure is the highest sum of the roots it saw during the
// scan, and the result's the sum the scan ends with: one figure for one fact
// when nothing is counted that the result leaves out (a browser's cache files
// that an application's cache folder already holds, on the sample Mac).
TEST_F(JunkCleanFixture, TheFoundFigureWhileScanningIsTheOneTheScanEndsWith)
{
    ASSERT_TRUE(SampleMac::build(t.root(), t.user()));
    // Sums as the page does at each notice of progress or of grown totals.
    struct Watch : ScanCleanDelegate {
        ScanManager* coordinator = nullptr;
        quint64 most = 0;
        void look()
        {
            quint64 sum = 0;
            for (const auto& r : coordinator->getScanNodes(nullptr))
                sum += r->totalSize();
            most = std::max(most, sum);
        }
        void nodeScan(const Node&, double) override { look(); }
        void updateInfo(const Node&) override { look(); }
    } watch;
    watch.coordinator = &c;
    c.setDelegate(&watch);
    c.startScan();
    quint64 found = 0;
    for (const auto& r : c.getScanNodes(nullptr))
        found += r->totalSize();
    ASSERT_GT(found, 0u);
    EXPECT_EQ(watch.most, found);
}
