#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/RuntimeVar.h"

#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"
#include "Marrowfield/DataChangeDelegate.h"
#include "Platform/WalkContext.h"
#include "support/AppFixtures.h"
#include "support/BoundedWorker.h"
#include "support/DiskUsage.h"
#include "support/FakeHelper.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <thread>

using AppFixtures::spec;

namespace {

// A screen that records what the driver tells it. Items and running sizes
// arrive on the executables' own threads, so everything is locked.
class Recorder : public AppsDelegate {
public:
    bool wantDetail = false;
    std::function<void()> onScanStart;
    std::function<void(const std::shared_ptr<AppUninstallEntity>&)> onRemove;
    std::function<void(const std::shared_ptr<AppItem>&)> onItem;

    mutable std::mutex lock;
    std::condition_variable changed;
    QStringList events;
    QList<double> progress;
    QList<std::pair<QString, qint64>> rows;
    QStringList refused;
    QMap<QString, bool> removed; // every item handled, and whether it went
    quint64 largestTypeZeroSize = 0;

    void note(const QString& e)
    {
        std::lock_guard g(lock);
        events.append(e);
        changed.notify_all();
    }
    int count(const QString& e) const
    {
        std::lock_guard g(lock);
        return int(events.count(e));
    }
    bool waitFor(const QString& e)
    {
        std::unique_lock g(lock);
        return changed.wait_for(g, std::chrono::milliseconds(kShortWaitMs), [&] { return events.contains(e); });
    }

    void appsScanNotAllowUninstall(const QString& path, const QString&) override { refused.append(path); }
    void appsScanNoItem() override { note(QStringLiteral("noItem")); }
    void appsScanStart() override
    {
        // What the screen does at the start is done before a waiting test hears of it.
        if (onScanStart)
            onScanStart();
        note(QStringLiteral("scanStart"));
    }
    using AppsDelegate::appsScan;
    bool appsScanDetail(const std::shared_ptr<AppUninstallEntity>&) override { return wantDetail; }
    void appsScan(const std::shared_ptr<AppUninstallEntity>&, double p) override
    {
        std::lock_guard g(lock);
        progress.append(p);
    }
    void appsScanItem(const QVariantMap& info) override
    {
        std::lock_guard g(lock);
        if (info.value(QStringLiteral("key")).toLongLong() == 0)
            largestTypeZeroSize = std::max(largestTypeZeroSize, info.value(QStringLiteral("size")).toULongLong());
    }
    void appScanCompleted(const std::shared_ptr<AppUninstallEntity>& r, qint64 row) override
    {
        std::lock_guard g(lock);
        rows.append({ r->appName(), row });
    }
    void appsScanCompleted() override { note(QStringLiteral("scanCompleted")); }
    void appsRemoveStart() override { note(QStringLiteral("removeStart")); }
    void appsRemove(
        const std::shared_ptr<AppUninstallEntity>& r, const std::shared_ptr<AppItem>& item, double p, bool ok) override
    {
        {
            std::lock_guard g(lock);
            progress.append(p);
            if (item)
                removed.insert(item->path(), ok);
        }
        if (item && onItem)
            onItem(item);
        if (!item && onRemove)
            onRemove(r);
    }
    void appsRemoveCompleted() override { note(QStringLiteral("removeCompleted")); }
};

struct Mac {
    MacTree t;
    QString foo, word, excel, powerpoint, code, safari;
    Mac()
    {
        RuntimeVar::shared().setCacheFolderPath(t.folder(QStringLiteral("/engine-cache")));
        AppOperation::shared().clearAllData();
        foo = t.app(spec(QStringLiteral("Foo"), QStringLiteral("com.vendor.foo")));
        word = t.app(spec(QStringLiteral("Microsoft Word"), QStringLiteral("com.microsoft.Word")));
        excel = t.app(spec(QStringLiteral("Microsoft Excel"), QStringLiteral("com.microsoft.Excel")));
        powerpoint = t.app(spec(QStringLiteral("Microsoft PowerPoint"), QStringLiteral("com.microsoft.Powerpoint")));
        code = t.app(spec(QStringLiteral("Visual Studio Code"), QStringLiteral("com.microsoft.VSCode")));
        safari = t.app(spec(QStringLiteral("Safari"), QStringLiteral("com.apple.Safari")));
        t.file(QStringLiteral("~/Library/Caches/com.vendor.foo/cache.db"), "x");
    }
    ~Mac()
    {
        AppOperation::shared().clearAllData();
        RuntimeVar::shared().setCacheFolderPath(QString());
    }
    QString applications() const { return t.path(QStringLiteral("/Applications")); }
};

QStringList names(const UninstallEntityList& list)
{
    QStringList out;
    for (const auto& r : list)
        out.append(r->appName());
    return out;
}

QStringList binaryPaths(const AppUninstallEntity& r)
{
    QStringList out;
    for (const auto& item : r.itemsOfType(0))
        out.append(item->path());
    out.sort();
    return out;
}

} // namespace

TEST(UninstallOperation, ScanListsRecordsAndOneRecordPerVendor)
{
    Mac m;
    for (const bool detail : { false, true }) {
        UninstallOperation op;
        Recorder screen;
        screen.wantDetail = detail;
        op.setDelegate(&screen);
        op.queryUninstallApplications({ m.applications() });

        const UninstallEntityList list = op.uninstallApplist();
        ASSERT_EQ(names(list),
            QStringList(
                { QStringLiteral("Foo"), QStringLiteral("Microsoft Office"), QStringLiteral("Visual Studio Code") }));
        EXPECT_EQ(screen.refused, QStringList({ m.safari }));
        EXPECT_EQ(binaryPaths(*list[1]), QStringList({ m.excel, m.powerpoint, m.word }));
        // The group is shown at every merge, at the row it has or will have.
        const QList<std::pair<QString, qint64>> rows = { { QStringLiteral("Foo"), 0 },
            { QStringLiteral("Microsoft Office"), 1 }, { QStringLiteral("Microsoft Office"), 1 },
            { QStringLiteral("Microsoft Office"), 1 }, { QStringLiteral("Visual Studio Code"), 2 } };
        EXPECT_EQ(screen.rows, rows);

        EXPECT_EQ(screen.count(QStringLiteral("scanCompleted")), 1);
        ASSERT_FALSE(screen.progress.isEmpty());
        for (double p : screen.progress)
            EXPECT_TRUE(p >= 0 && p <= 1) << p;
        EXPECT_DOUBLE_EQ(screen.progress.last(), 1.0) << "detail " << detail;

        quint64 executables = 0;
        for (const auto& r : list)
            for (const auto& item : r->itemsOfType(0))
                executables += item->totalSize();
        EXPECT_EQ(op.dict().value(QStringLiteral("0")).toULongLong(), executables);
        EXPECT_EQ(screen.largestTypeZeroSize, executables);
        const bool fooHasCaches = !list[0]->itemsOfType(4).isEmpty();
        EXPECT_EQ(fooHasCaches, detail) << "leftovers are scanned only when the screen wants them";
    }
}

TEST(UninstallOperation, EmptyScanKeepsThePreviousList)
{
    Mac m;
    UninstallOperation op;
    Recorder screen;
    op.setDelegate(&screen);
    op.queryUninstallApplications({ m.foo });
    ASSERT_EQ(op.uninstallApplist().size(), 1);
    op.queryApplications({});
    EXPECT_EQ(screen.count(QStringLiteral("noItem")), 1);
    EXPECT_EQ(screen.count(QStringLiteral("scanStart")), 1);
    EXPECT_EQ(op.uninstallApplist().size(), 1);
}

TEST(UninstallOperation, ProgressIsGuardedAndNeverPassesOne)
{
    Mac m;
    UninstallOperation op;
    Recorder screen;
    op.setDelegate(&screen);
    auto record = std::static_pointer_cast<AppUninstallEntity>(AppUninstallEntity::create());
    // No run yet: nothing to divide by.
    op.appScaning(record.get(), 0.5);
    op.appRemoving(record.get(), nullptr, 0.5, true);
    // After a run, a record that reports its end again moves nothing.
    op.queryUninstallApplications({ m.foo, m.code });
    const auto first = op.uninstallApplist().first();
    op.appScanCompleted(first.get());
    op.appScaning(first.get(), 0.9);
    op.appRemoveCompleted(first.get());
    const QList<double> values = screen.progress;
    EXPECT_EQ(values.first(), 0.0);
    EXPECT_EQ(values[1], 0.0);
    for (double p : values)
        EXPECT_TRUE(p >= 0 && p <= 1) << p;
    EXPECT_EQ(op.currIndex(), 2);
}

// The catalogue serves other screens: an uninstall paused or stopped after its
// listing leaves the catalogue's loops running, on any thread.
TEST(UninstallOperation, PauseHoldsTheWorkerAndLeavesTheCatalogueFree)
{
    Mac m;
    for (const bool thenStop : { true, false }) {
        UninstallOperation op;
        Recorder screen;
        op.setDelegate(&screen);
        screen.onScanStart = [&] { op.pause(); };
        BoundedWorker worker(
            [&] {
                op.queryUninstallApplications({ m.foo, m.code });
            },
            [&] {
                op.stop();
                op.resume();
            });
        ASSERT_TRUE(screen.waitFor(QStringLiteral("scanStart")));
        EXPECT_TRUE(op.isPause());
        EXPECT_FALSE(AppOperation::shared().isPause());
        // Would wait for ever on a paused catalogue.
        EXPECT_FALSE(AppOperation::shared().queryAllInstalledAppWithFilter({}).isEmpty());
        if (thenStop)
            op.stop();
        else
            op.resume();
        EXPECT_TRUE(worker.join()) << "not woken";
        EXPECT_EQ(screen.count(QStringLiteral("scanCompleted")), 1);
        EXPECT_EQ(op.uninstallApplist().size(), thenStop ? 0 : 2);
        EXPECT_FALSE(AppOperation::shared().isStop());
        EXPECT_FALSE(AppOperation::shared().isPause());
    }
    AppOperation::shared().reset();
}

TEST(UninstallOperation, RemovalQuitsOnlyTheChosenApplicationAndStopsOnAFailedDeletion)
{
    Mac m;
    QFile sleepTool(QStringLiteral("/bin/sleep"));
    ASSERT_TRUE(sleepTool.open(QIODevice::ReadOnly));
    const QByteArray sleeper = sleepTool.readAll();
    MacTree::App runner = spec(QStringLiteral("Runner"), QStringLiteral("com.vendor.runner"));
    runner.executable = sleeper;
    const QString chosen = m.t.app(runner);
    // Another application of the same name elsewhere.
    runner.folder = QStringLiteral("~/Elsewhere");
    runner.bundleId = QStringLiteral("com.other.runner");
    const QString namesake = m.t.app(runner);
    QProcess chosenRun, namesakeRun;
    chosenRun.start(chosen + QStringLiteral("/Contents/MacOS/Runner"), { QStringLiteral("300") });
    namesakeRun.start(namesake + QStringLiteral("/Contents/MacOS/Runner"), { QStringLiteral("300") });
    ASSERT_TRUE(chosenRun.waitForStarted() && namesakeRun.waitForStarted());

    UninstallOperation op;
    Recorder screen;
    op.setDelegate(&screen);
    op.queryUninstallApplications({ m.foo, chosen, m.code });
    UninstallEntityList list = op.uninstallApplist();
    ASSERT_EQ(names(list),
        QStringList({ QStringLiteral("Foo"), QStringLiteral("Runner"), QStringLiteral("Visual Studio Code") }));
    for (const auto& r : list) {
        r->buildItemNodesWithCheckState(CheckState::On);
        r->setCheckState(CheckState::On, true, nullptr);
    }
    // A deletion of the second record fails (told as its removal ends): the third is left alone.
    int runnerNotices = 0;
    screen.onRemove = [&](const std::shared_ptr<AppUninstallEntity>& r) {
        if (r->appName() == QLatin1String("Runner") && ++runnerNotices == 2)
            op.setAuthFailedState();
    };
    op.removeDetailUninstallApplications();

    EXPECT_TRUE(chosenRun.waitForFinished(10000)) << "the chosen application is quit";
    EXPECT_EQ(namesakeRun.state(), QProcess::Running) << "a namesake elsewhere keeps running";
    namesakeRun.kill();
    namesakeRun.waitForFinished();
    EXPECT_FALSE(QFileInfo::exists(m.foo));
    EXPECT_FALSE(QFileInfo::exists(chosen));
    EXPECT_TRUE(QFileInfo::exists(m.code));
    EXPECT_TRUE(QFileInfo::exists(namesake));
    EXPECT_EQ(screen.count(QStringLiteral("removeCompleted")), 1);
    for (double p : screen.progress)
        EXPECT_TRUE(p >= 0 && p <= 1) << p;
    // What the removal ended before stays, each ticked item saying why.
    const auto never = list.at(2);
    ASSERT_FALSE(never->itemsOfType(0).isEmpty());
    for (const auto& item : never->itemsOfType(0))
        EXPECT_EQ(item->keptReason(), Platform::KeptReason::Stopped) << item->path().toStdString();
}

// A removal that ends at a failure inside an application leaves the ticked
// items it never reached where they are, each saying so.
TEST(UninstallOperation, WhatARemovalEndedBeforeStaysAndSaysSo)
{
    for (const bool inTheCategory : { false, true }) {
        SCOPED_TRACE(inTheCategory ? "ended in the caches" : "ended before them");
        Mac m;
        m.t.file(QStringLiteral("~/Library/Caches/Foo/cache.db"), "y");
        UninstallOperation op;
        Recorder screen;
        screen.wantDetail = true;
        op.setDelegate(&screen);
        op.queryUninstallApplications({ m.foo });
        const UninstallEntityList list = op.uninstallApplist();
        ASSERT_EQ(list.size(), 1);
        list.first()->buildItemNodesWithCheckState(CheckState::On);
        list.first()->setCheckState(CheckState::On, true, nullptr);
        const AppItemList caches = list.first()->itemsOfType(ItemType::Caches);
        ASSERT_EQ(caches.size(), 2);
        // An item handled fails as one needing rights would: the bundle, or the first cache.
        screen.onItem = [&](const std::shared_ptr<AppItem>& item) {
            if (!inTheCategory || item == caches.first())
                op.setAuthFailedState();
        };
        op.removeDetailUninstallApplications();
        for (const auto& item : caches) {
            if (inTheCategory && item == caches.first())
                continue; // removed before the failure was told
            EXPECT_EQ(item->keptReason(), Platform::KeptReason::Stopped) << item->path().toStdString();
            EXPECT_TRUE(QFileInfo::exists(item->path()));
        }
    }
}

// A leftover with a file system mounted inside goes but for the mount point,
// which is left, and the helper is never asked for it. That is no failure of
// rights: the item is reported as not removed and the removal goes on.
TEST(UninstallOperation, AMountPointInsideALeftoverIsLeftAndTheRemovalGoesOn)
{
    Mac m;
    const QString cache = m.t.path(QStringLiteral("~/Library/Caches/com.vendor.foo"));
    m.t.file(QStringLiteral("~/Library/Caches/com.vendor.foo/sub/a.txt"));
    const QString inner = m.t.folder(QStringLiteral("~/Library/Caches/com.vendor.foo/inner"));
    static QString probed;
    probed = inner;
    DescriptorWalk::setMountProbe([](int fd) { return DescriptorWalk::locationOf(fd) == probed; });
    FakeHelper helper;

    UninstallOperation op;
    Recorder screen;
    screen.wantDetail = true;
    op.setDelegate(&screen);
    op.queryUninstallApplications({ m.foo, m.code });
    const UninstallEntityList list = op.uninstallApplist();
    ASSERT_EQ(names(list), QStringList({ QStringLiteral("Foo"), QStringLiteral("Visual Studio Code") }));
    for (const auto& r : list) {
        r->buildItemNodesWithCheckState(CheckState::On);
        r->setCheckState(CheckState::On, true, nullptr);
    }
    Platform::WalkContext::Tally tally;
    {
        // As the page shows progress: a tally on the removing thread.
        const Platform::WalkContext::Scope showing({ nullptr, &tally });
        op.removeDetailUninstallApplications();
    }
    DescriptorWalk::setMountProbe(nullptr);

    EXPECT_FALSE(op.authFailed());
    EXPECT_FALSE(QFileInfo::exists(m.foo));
    EXPECT_FALSE(QFileInfo::exists(m.code)) << "the removal went on with the next application";
    EXPECT_TRUE(QFileInfo(inner).isDir());
    EXPECT_EQ(QDir(cache).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList { QStringLiteral("inner") });
    EXPECT_TRUE(helper.requests().isEmpty());
    std::lock_guard g(screen.lock);
    ASSERT_TRUE(screen.removed.contains(cache));
    EXPECT_FALSE(screen.removed.value(cache)) << "partly removed is not removed";
    // The item left in part shows what is left of it, as du counts it.
    for (const auto& item : list.at(0)->itemsOfType(ItemType::Caches))
        if (item->path() == cache) {
            EXPECT_EQ(item->totalSize(), duBytes(cache));
        }
}

// The folder of a chosen bundle left empty goes only where the bundle was
// found: a folder swapped for a link since the scan leads nowhere.
TEST(UninstallOperation, EmptiedBundleFolderIsRemovedOnlyWhereItWasFound)
{
    Mac m;
    MacTree::App ghost = spec(QStringLiteral("Ghost"), QStringLiteral("com.vendor.ghost"));
    ghost.folder = QStringLiteral("/Applications/Vendor");
    const QString bundle = m.t.app(ghost);
    UninstallOperation op;
    Recorder screen;
    op.setDelegate(&screen);
    op.queryUninstallApplications({ bundle });
    const UninstallEntityList list = op.uninstallApplist();
    ASSERT_EQ(list.size(), 1);
    list[0]->buildItemNodesWithCheckState(CheckState::On);
    list[0]->setCheckState(CheckState::On, true, nullptr);

    // Since the scan, the vendor folder became a link to someone else's folder
    // holding an empty folder of the bundle's name.
    const QString vendor = m.t.path(QStringLiteral("/Applications/Vendor"));
    ASSERT_TRUE(QDir(vendor).removeRecursively());
    const QString victim = m.t.folder(QStringLiteral("/Users/Shared/Vendor/Ghost.app"));
    m.t.symlink(QStringLiteral("/Applications/Vendor"), m.t.path(QStringLiteral("/Users/Shared/Vendor")));
    ASSERT_TRUE(QFileInfo(bundle).isDir());

    op.removeDetailUninstallApplications();
    EXPECT_TRUE(QFileInfo::exists(victim)) << "nothing is removed through the link";
    EXPECT_EQ(screen.count(QStringLiteral("removeCompleted")), 1);
}

// A tick in a record's tree reaches the driver's screen through the driver.
TEST(UninstallOperation, RowChangesReachTheScreen)
{
    struct TreeScreen : AppsDelegate, DataChangeDelegate {
        QList<RefreshList> notices;
        using DataChangeDelegate::dataChanged;
        void dataChanged(const RefreshList& rows) override { notices.append(rows); }
    };
    Mac m;
    UninstallOperation op;
    TreeScreen screen;
    op.setDelegate(&screen);
    op.queryUninstallApplications({ m.foo, m.code });
    const auto record = op.uninstallApplist().value(0);
    ASSERT_TRUE(record);
    const AppItemNodeList categories = record->buildItemNodesWithCheckState(CheckState::On);
    ASSERT_FALSE(categories.isEmpty());
    const auto row = categories.first()->childs().value(0);
    ASSERT_TRUE(row);
    row->setCheckState(CheckState::Off, true, nullptr);
    row->notifyCheckStateChanged(CheckState::Off, nullptr);
    ASSERT_EQ(screen.notices.size(), 1);
    EXPECT_EQ(screen.notices[0].last().get(), record.get());
}

TEST(UninstallOperation, RunningSizesAddUpAcrossThreads)
{
    UninstallOperation op;
    Recorder screen;
    op.setDelegate(&screen);
    auto item = std::make_shared<AppItem>();
    item->setTotalSize(3);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                op.appScanItem(4, item);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(op.dict().value(QStringLiteral("4")).toULongLong(), 8u * 250u * 3u);
}

TEST(UninstallOperation, ItemTypeNames)
{
    const std::pair<qint64, const char*> cases[] = { { 0, "Executables" }, { 6, "Log-Ins" }, { 8, "Other" },
        { 9, "Dock Info" }, { 13, "Snapshot" }, { 14, "Other" }, { 15, "Other" }, { -1, "Other" } };
    for (const auto& [type, name] : cases)
        EXPECT_EQ(UninstallOperation::itemNameOfItemType(type), QLatin1String(name)) << type;
}

// Bundles are read and records copied many at a time: the list still follows
// the registry, and every entity belongs to the thread that asked for it.
// A listing's records hold what the listing read of each bundle: its
// Spotlight values, or its last access where it keeps no last use.
TEST(UninstallOperation, ListedRecordsHoldTheBundlesSpotlightValues)
{
    Mac m;
    const QDateTime created(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
    const QDateTime used(QDate(2023, 1, 2), QTime(3, 4, 5), Qt::UTC);
    m.t.metadata(m.foo, QStringLiteral("kMDItemLogicalSize"), qlonglong(1500000));
    m.t.metadata(m.foo, QStringLiteral("kMDItemContentCreationDate"), created);
    m.t.metadata(m.foo, QStringLiteral("kMDItemLastUsedDate"), used);
    m.t.metadata(m.foo, QStringLiteral("kMDItemUseCount"), qlonglong(7));
    // A bundle without a last-used date is dated by its access time. Made just now, its
    // first read (the listing's own) would still move that time (relatime), and a slow run
    // would read a later date after the listing than in it: read once before, it holds.
    ASSERT_FALSE(QDir(m.code).entryList().isEmpty());

    UninstallOperation op;
    op.queryUninstallApplications({ m.applications() });
    QMap<QString, std::shared_ptr<AppUninstallEntity>> byPath;
    for (const auto& r : op.uninstallApplist())
        byPath.insert(r->appPath(), r);
    for (const QString& path : { m.foo, m.code }) {
        ASSERT_TRUE(byPath.contains(path)) << qPrintable(path);
        const auto& r = byPath.value(path);
        AppEntity read;
        read.setAppPath(path);
        EXPECT_EQ(r->date(), read.date()) << qPrintable(path);
        EXPECT_EQ(r->lastUseDate(), read.lastUseDate()) << qPrintable(path);
        EXPECT_EQ(r->usedCount(), read.usedCount()) << qPrintable(path);
        EXPECT_GT(r->lastUseDate(), 0u) << qPrintable(path);
    }
    const auto& foo = byPath.value(m.foo);
    EXPECT_EQ(foo->appSize(), 1500000u);
    EXPECT_EQ(foo->appSizeStr(), QStringLiteral("1.5 MB"));
    EXPECT_EQ(foo->date(), created);
    EXPECT_EQ(foo->usedCount(), 7u);
}

TEST(UninstallOperation, ManyApplicationsKeepTheRegistryOrderAndTheListingThread)
{
    Mac m;
    QStringList expected;
    for (int i = 0; i < 60; ++i) {
        const QString name = QStringLiteral("Tool %1").arg(i, 2, 10, QLatin1Char('0'));
        m.t.app(spec(name, QStringLiteral("com.maker%1.tool").arg(i)));
        expected.append(name);
    }
    expected.append(QStringLiteral("Visual Studio Code"));
    expected.prepend(QStringLiteral("Microsoft Office"));
    expected.prepend(QStringLiteral("Foo"));

    UninstallOperation op;
    Recorder screen;
    op.setDelegate(&screen);
    QThread* listingThread = nullptr;
    std::thread([&] {
        listingThread = QThread::currentThread();
        op.queryUninstallApplications({ m.applications() });
    }).join();

    const UninstallEntityList list = op.uninstallApplist();
    EXPECT_EQ(names(list), expected);
    for (const auto& r : list)
        EXPECT_EQ(r->thread(), listingThread) << qPrintable(r->appName());
    for (const auto& app : AppOperation::shared().allowUninstallApps())
        EXPECT_EQ(app->thread(), listingThread) << qPrintable(app->appName());
}

// A scan reads each bundle once: the catalogue and the installed applications
// the rules weigh see one reading, so an application that changes in between
// cannot make two records offer one file. The next scan reads every bundle anew.
TEST(UninstallOperation, AScanReadsEachBundleOnceAndTheNextReadsItAnew)
{
    for (const bool byFolder : { false, true }) {
        SCOPED_TRACE(byFolder ? "the Applications folder" : "the bundles");
        Mac m;
        const QString editor = m.t.app(spec(QStringLiteral("Editor"), QStringLiteral("com.vendor.Editor")));
        const QString beta = m.t.app(spec(QStringLiteral("Editor Beta"), QStringLiteral("com.vendor.Editor.beta")));
        const QString betaPreferences = m.t.file(QStringLiteral("~/Library/Preferences/com.vendor.Editor.beta.plist"));
        const QStringList paths = byFolder ? QStringList { m.applications() } : QStringList { editor, beta };
        const auto offers = [](const UninstallOperation& op, const QString& name, const QString& path) {
            for (const auto& r : op.uninstallApplist()) {
                if (r->appName() != name)
                    continue;
                const auto items = r->itemsOfType(ItemType::Preferences);
                return std::any_of(items.cbegin(), items.cend(), [&](const auto& i) { return i->path() == path; });
            }
            ADD_FAILURE() << "no record " << qPrintable(name);
            return false;
        };

        UninstallOperation op;
        Recorder screen;
        screen.wantDetail = true;
        op.setDelegate(&screen);
        // After the catalogue read the beta, before the rules weigh it.
        screen.onScanStart = [&] { m.t.app(spec(QStringLiteral("Editor Beta"), QStringLiteral("com.other.beta"))); };
        op.queryUninstallApplications(paths);
        EXPECT_TRUE(offers(op, QStringLiteral("Editor Beta"), betaPreferences));
        EXPECT_FALSE(offers(op, QStringLiteral("Editor"), betaPreferences));

        screen.onScanStart = nullptr;
        op.queryUninstallApplications(paths);
        EXPECT_TRUE(offers(op, QStringLiteral("Editor"), betaPreferences)) << "the beta is com.other.beta now";
    }
}

// The application page lists the Applications folders only: a bundle kept in
// the home's Documents is not listed there, though a listing of a folder that
// holds it lists it, and it still owns its files for the rules that weigh the
// installed applications.
TEST(UninstallOperation, ABundleInTheHomesFoldersIsListedOnlyWhereTheFoldersHoldIt)
{
    Mac m;
    m.t.app(spec(QStringLiteral("Editor"), QStringLiteral("com.vendor.Editor")));
    m.t.app(spec(
        QStringLiteral("Editor Beta"), QStringLiteral("com.vendor.Editor.beta"), QStringLiteral("~/Documents/Old")));
    const QString betaPreferences = m.t.file(QStringLiteral("~/Library/Preferences/com.vendor.Editor.beta.plist"));
    const QStringList page { GeneralUtility::localApplicationPath(), GeneralUtility::systemApplicationPath(),
        GeneralUtility::userApplicationPath() };
    const struct {
        const char* label;
        QStringList folders;
        bool beta, editor; // listed
    } cases[] = {
        { "the application page's folders", page, false, true },
        { "the home", { GeneralUtility::userHomePath() }, true, false },
        { "a folder inside Documents", { m.t.path(QStringLiteral("~/Documents/Old/")) }, true, false },
        { "Documents among others", page + QStringList { m.t.path(QStringLiteral("~/Documents")) }, true, true },
    };
    for (const auto& c : cases) {
        UninstallOperation op;
        Recorder screen;
        screen.wantDetail = true;
        op.setDelegate(&screen);
        op.queryUninstallApplications(c.folders);
        const QStringList listed = names(op.uninstallApplist());
        EXPECT_EQ(listed.contains(QStringLiteral("Editor Beta")), c.beta) << c.label;
        EXPECT_EQ(listed.contains(QStringLiteral("Editor")), c.editor) << c.label;
        for (const auto& r : op.uninstallApplist()) {
            if (r->appName() != QLatin1String("Editor"))
                continue;
            for (const auto& item : r->itemsOfType(ItemType::Preferences))
                EXPECT_NE(item->path(), betaPreferences) << c.label << ": the beta's own, wherever it is kept";
        }
    }
}
