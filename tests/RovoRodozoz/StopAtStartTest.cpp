// Every job a page starts on a worker: the page clears the pause and stop on the GUI
// thread before it hands the job over, and the worker never clears them, so a Stop or
// a Pause given between the start and the worker's first entry is never lost.
#include "JunkCleanPageFixture.h"

#include "Dunmere/MacFileAccesss/AppClearOperation.h"
#include "Dunmere/MacFileAccesss/AppFixOperation.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/MacFileAccesss/iTunesOperation.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/app/AppClearEntity.h"
#include "Dunmere/model/app/iTunesAppEntity.h"
#include "RovoRodozoz/Junk/AppJunksManager.h"
#include "support/AppFixtures.h"
#include "support/MacTree.h"
#include "support/ScannerHome.h"

#include "Corvath/util/GeneralUtility.h"
#include "Platform/Dispatch.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QSemaphore>

#include <atomic>
#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {

// Far beyond what a passing run waits; a failing one ends here, never at ctest's limit.
constexpr int kBoundMs = 10000;

bool within(const std::function<bool()>& condition)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > kBoundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::yieldCurrentThread();
    }
    return true;
}

// Holds every job handed to the global queue at its entry until let go: the worker
// has been started and has done nothing yet.
class EntryLatch {
public:
    EntryLatch()
    {
        Platform::Dispatch::setGlobalWrapper([this](const std::function<void()>& job) {
            m_entered.release();
            m_go.acquire();
            job();
            ++m_returned;
        });
    }
    ~EntryLatch()
    {
        m_go.release(1000);
        Platform::Dispatch::waitForGlobal();
        Platform::Dispatch::setGlobalWrapper(nullptr);
    }
    // Runs the event loop (a page's start may wait for a timer) until a worker is at its entry.
    bool waitEntered()
    {
        return within([&] { return m_entered.tryAcquire(); });
    }
    void letGo() { m_go.release(); }
    int returned() const { return m_returned.load(); }

private:
    QSemaphore m_entered, m_go;
    std::atomic<int> m_returned { 0 };
};

// One job as its page runs it.
struct Job {
    // On the GUI thread: what the page does to start it, ending with the hand-over to a
    // global-queue worker.
    std::function<void()> start;
    // What the page's Stop, Pause and Resume reach; the stop also wakes a paused worker.
    std::function<void()> stop, pause, resume;
    // The worker waits in the pause.
    std::function<bool()> held;
    // What the run has found, listed, repaired or removed so far.
    std::function<qint64()> done;
    std::shared_ptr<void> keep;
};

// A job of one engine operation: the page clears op's flags (clear) and hands work over.
Job engineJob(BaseOperation* op, std::function<void()> clear, std::function<void()> work, std::function<qint64()> done,
    std::shared_ptr<void> keep, std::function<bool()> held = nullptr)
{
    Job j;
    j.start = [clear, work] {
        clear();
        Platform::Dispatch::global(work);
    };
    j.stop = [op] {
        op->stop();
        op->resume();
    };
    j.pause = [op] { op->pause(); };
    j.resume = [op] { op->resume(); };
    j.held = held ? held : [op] { return op->gate().heldCount() > 0; };
    j.done = std::move(done);
    j.keep = std::move(keep);
    return j;
}

int filesBelow(const QString& folder)
{
    int n = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// A Mac with three applications of three makers, two with leftovers.
struct World {
    MacTree t;
    ScannerHome home { t.home() };
    QStringList apps;
    World()
    {
        RuntimeVar::shared().setCacheFolderPath(t.folder(QStringLiteral("/engine-cache")));
        AppOperation::shared().clearAllData();
        AppOperation::shared().reset();
        using AppFixtures::spec;
        apps << t.app(spec(QStringLiteral("Foo"), QStringLiteral("com.one.foo")))
             << t.app(spec(QStringLiteral("Bar"), QStringLiteral("com.two.bar")))
             << t.app(spec(QStringLiteral("Baz"), QStringLiteral("com.three.baz")));
        t.file(QStringLiteral("~/Library/Caches/com.two.bar/cache.db"), "x");
        t.file(QStringLiteral("~/Library/Caches/com.three.baz/cache.db"), "x");
    }
    // A large item at the Mac path folder, for a removal to hold inside; its path on disk.
    QString fill(const QString& folder)
    {
        for (int i = 0; i < 60; ++i)
            t.sizedFile(folder + QStringLiteral("/d%1/f%2").arg(i % 4).arg(i), 100);
        return t.path(folder);
    }
    ~World()
    {
        AppOperation::shared().clearAllData();
        AppOperation::shared().reset();
        RuntimeVar::shared().setCacheFolderPath(QString());
    }
    static QStringList applicationFolders()
    {
        return { GeneralUtility::localApplicationPath(), GeneralUtility::systemApplicationPath(),
            GeneralUtility::userApplicationPath() };
    }
};

// What an uninstall page hears of a listing: every record scanned, and every item removed.
struct Listener : AppsDelegate {
    std::atomic<int> records { 0 };
    bool appsScanDetail(const std::shared_ptr<AppUninstallEntity>&) override { return true; }
    void appScanCompleted(const std::shared_ptr<AppUninstallEntity>&, qint64) override { ++records; }
};

// The App Uninstall page's listing (and its scan of each application's executables).
Job appUninstallScan(World&)
{
    auto op = std::make_shared<UninstallOperation>();
    auto page = std::make_shared<Listener>();
    op->setDelegate(std::shared_ptr<AppsDelegate>(page));
    UninstallOperation* raw = op.get();
    return engineJob(
        raw, [raw] { raw->reset(); }, [raw] { raw->queryUninstallApplications(World::applicationFolders()); },
        [page] { return qint64(page->records); }, std::make_shared<std::pair<decltype(op), decltype(page)>>(op, page),
        // The listing holds in the shared catalogue, which it lists through.
        [raw] { return raw->gate().heldCount() + AppOperation::shared().gate().heldCount() > 0; });
}

// The scan of the records a custom or remove page lists, ahead of their removal.
Job recordScan(World& w)
{
    auto op = std::make_shared<UninstallOperation>();
    auto page = std::make_shared<Listener>();
    op->setDelegate(std::shared_ptr<AppsDelegate>(page));
    const AppList apps = op->preCheckValid(w.apps);
    UninstallOperation* raw = op.get();
    return engineJob(
        raw, [raw] { raw->reset(); }, [raw, apps] { raw->queryApplications(apps); },
        [page] { return qint64(page->records); }, std::make_shared<std::pair<decltype(op), decltype(page)>>(op, page));
}

// The removal of an application with its large cache.
Job uninstallRemoval(World& w)
{
    const QString cache = w.fill(QStringLiteral("~/Library/Caches/com.one.foo"));
    auto op = std::make_shared<UninstallOperation>();
    auto page = std::make_shared<Listener>();
    op->setDelegate(std::shared_ptr<AppsDelegate>(page));
    op->queryUninstallApplications({ w.apps.first() });
    for (const auto& r : op->uninstallApplist()) {
        r->buildItemNodesWithCheckState(CheckState::On);
        r->setCheckState(CheckState::On, true, nullptr);
    }
    const int files = filesBelow(cache);
    UninstallOperation* raw = op.get();
    return engineJob(
        raw, [raw] { raw->reset(); }, [raw] { raw->removeDetailUninstallApplications(); },
        [cache, files] { return qint64(files - filesBelow(cache)); },
        std::make_shared<std::pair<decltype(op), decltype(page)>>(op, page));
}

// The Special page's load of every application, and its custom list.
Job specialLoad(World&)
{
    auto op = std::make_shared<AppOperation>();
    auto listed = std::make_shared<std::atomic<int>>(0);
    AppOperation* raw = op.get();
    return engineJob(
        raw, [raw] { raw->reset(); },
        [raw, listed] {
            const auto stopping = raw->stopScope();
            raw->queryAllInstalledApps(
                World::applicationFolders(), [listed](const auto&) { ++*listed; }, nullptr);
        },
        [listed] { return qint64(listed->load()); }, op);
}

Job specialCustom(World& w)
{
    auto op = std::make_shared<AppOperation>();
    auto listed = std::make_shared<std::atomic<int>>(0);
    AppOperation* raw = op.get();
    return engineJob(
        raw, [raw] { raw->reset(); },
        [raw, listed, apps = w.apps] {
            const auto stopping = raw->stopScope();
            raw->parseAppWithPaths(
                apps, [listed](const auto&) { ++*listed; }, nullptr);
        },
        [listed] { return qint64(listed->load()); }, op);
}

// The application lookups of a catalogue, as the engines' own workers ask them.
Job catalogueLookup(std::function<qsizetype(AppOperation&)> lookup)
{
    auto op = std::make_shared<AppOperation>();
    auto found = std::make_shared<std::atomic<qsizetype>>(0);
    AppOperation* raw = op.get();
    return engineJob(
        raw,
        [raw] {
            raw->reset();
            raw->clearAllData();
        },
        [raw, found, lookup] { *found = lookup(*raw); }, [found] { return qint64(found->load()); }, op);
}

Job allowUninstallApps(World&)
{
    return catalogueLookup([](AppOperation& op) { return op.getAllAllowUninstallApps(nullptr).size(); });
}

Job allowUninstallAppsForPaths(World&)
{
    return catalogueLookup(
        [](AppOperation& op) { return op.getAllowUninstallAppsForPaths(World::applicationFolders(), nullptr).size(); });
}

Job installedApps(World&)
{
    return catalogueLookup([](AppOperation& op) { return op.getAllInstalledApps().size(); });
}

Job allAppPaths(World&)
{
    return catalogueLookup([](AppOperation& op) { return op.allAppPaths().size(); });
}

// The junk page's App Junk root, on its own.
class CountedAppJunks : public AppJunksManager {
public:
    std::atomic<int> listings { 0 };
    void appsScanCompleted() override
    {
        ++listings;
        AppJunksManager::appsScanCompleted();
    }
};

Job appJunkRoot(World&)
{
    auto root = std::make_shared<CountedAppJunks>();
    root->getScanNodes(std::make_shared<ScanNode>(1, QStringLiteral("App Junk"), QImage()));
    CountedAppJunks* raw = root.get();
    Job j;
    j.start = [raw] {
        raw->reset();
        Platform::Dispatch::global([raw] { raw->startScan(); });
    };
    j.stop = [raw] {
        raw->stop();
        raw->resume();
    };
    j.pause = [raw] { raw->pause(); };
    j.resume = [raw] { raw->resume(); };
    // The listing holds in the shared catalogue, which it lists through.
    j.held = [] { return AppOperation::shared().gate().heldCount() > 0; };
    j.done = [raw] { return qint64(raw->listings); };
    j.keep = root;
    return j;
}

// The junk page's scan, started by its Process button.
Job junkScan(World&)
{
    auto t = std::make_shared<Page>();
    auto system = t->manager->addRoot(0, QStringLiteral("System Junk"));
    t->manager->addCategory(system, QStringLiteral("Caches"), { 100 });
    t->manager->addRoot(1, QStringLiteral("App Junk"));
    t->open();
    // Held only while paused.
    t->manager->hold = true;
    t->manager->allowance = 1000000;
    Page* p = t.get();
    Job j;
    j.start = [p] {
        // The page of a stopped scan is back at its start, as a confirmed Stop leaves it.
        if (p->page->step() == PageStep::Scanning)
            p->page->setStep(PageStep::Ready);
        p->page->onProcessClick();
    };
    j.stop = [p] {
        p->manager->stop();
        p->manager->resume();
    };
    j.pause = [p] { p->page->onProcessClick(); };
    j.resume = [p] { p->page->onProcessClick(); };
    j.held = [p] { return p->manager->held && p->manager->isPause(); };
    j.done = [p] { return qint64(p->manager->completes); };
    j.keep = t;
    return j;
}

// The tool box: the reset of Xcode's data, its clean, the media clean, the repair.
Job toolBoxScan(World& w)
{
    w.t.file(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode/cache.db"), "x");
    auto op = std::make_shared<AppClearOperation>();
    const ClearEntityList records = AppClearOperation::buildClearApp(1);
    AppClearOperation* raw = op.get();
    return engineJob(
        raw, [raw] { raw->reset(); }, [raw, records] { raw->queryClearApp(records); },
        [raw] {
            qint64 n = 0;
            for (const auto& r : raw->clearApps())
                n += qint64(r->totalCount());
            return n;
        },
        op);
}

Job toolBoxClean(World& w)
{
    const QString cache = w.fill(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode"));
    const int files = filesBelow(cache);
    auto op = std::make_shared<AppClearOperation>();
    op->queryClearApp(AppClearOperation::buildClearApp(1));
    AppClearOperation* raw = op.get();
    return engineJob(
        raw, [raw] { raw->reset(); }, [raw] { raw->clearApp(); },
        [cache, files] { return qint64(files - filesBelow(cache)); }, op);
}

QString mediaBackup(World& w)
{
    const QString backup = QStringLiteral("~/Library/Application Support/MobileSync/Backup/big-1");
    QVariantMap info;
    info.insert(QStringLiteral("Target Identifier"), QStringLiteral("UDID1"));
    info.insert(QStringLiteral("Device Name"), QStringLiteral("Phone"));
    info.insert(QStringLiteral("Product Type"), QStringLiteral("iPhone14,2"));
    info.insert(QStringLiteral("GUID"), QStringLiteral("G-big"));
    info.insert(QStringLiteral("Last Backup Date"), QDateTime(QDate(2020, 5, 4), QTime(10, 0)));
    w.t.plist(backup + QStringLiteral("/Info.plist"), info);
    w.t.plist(backup + QStringLiteral("/Manifest.plist"), QVariantMap { { QStringLiteral("x"), QVariant(1) } });
    return w.fill(backup);
}

Job mediaScan(World& w)
{
    mediaBackup(w);
    auto op = std::make_shared<iTunesOperation>();
    const auto record = iTunesOperation::buildApp();
    iTunesOperation* raw = op.get();
    return engineJob(
        raw, [raw] { raw->reset(); }, [raw, record] { raw->queryiTunesFile(0, record); },
        [raw] {
            qint64 n = 0;
            for (const auto& r : raw->mediaApps())
                n += qint64(r->totalCount());
            return n;
        },
        op);
}

Job mediaClean(World& w)
{
    const QString item = mediaBackup(w);
    const int files = filesBelow(item);
    auto op = std::make_shared<iTunesOperation>();
    op->queryiTunesFile(0, iTunesOperation::buildApp());
    iTunesOperation* raw = op.get();
    return engineJob(
        raw, [raw] { raw->reset(); }, [raw] { raw->clearApp(); },
        [item, files] { return qint64(files - filesBelow(item)); }, op);
}

// An application whose binary lost its execute bit, with preferences to repair.
QString brokenApp(World& w, QString& binary, QString& prefs)
{
    MacTree::App a;
    a.name = QStringLiteral("Broken");
    a.bundleId = QStringLiteral("com.acme.broken");
    const QString app = w.t.app(a);
    binary = app + QStringLiteral("/Contents/MacOS/Broken");
    ::chmod(QFile::encodeName(binary).constData(), 0644);
    prefs = w.t.file(QStringLiteral("~/Library/Preferences/com.acme.broken.plist"), "x");
    return app;
}

Job repairCheck(World& w)
{
    QString binary, prefs;
    const QString app = brokenApp(w, binary, prefs);
    auto op = std::make_shared<AppFixOperation>();
    const auto apps = op->getCheckFixAppsForPaths({ app });
    AppFixOperation* raw = op.get();
    return engineJob(
        raw,
        [raw] {
            raw->clearAllData();
            raw->reset();
        },
        [raw, apps] { raw->checkAppWithApps(apps); }, [raw] { return qint64(raw->fixApps().size()); }, op);
}

Job repair(World& w)
{
    QString binary, prefs;
    const QString app = brokenApp(w, binary, prefs);
    auto op = std::make_shared<AppFixOperation>();
    op->checkAppWithApps(op->getCheckFixAppsForPaths({ app }));
    AppFixOperation* raw = op.get();
    return engineJob(
        raw, [raw] { raw->reset(); }, [raw] { raw->startFixApps(); },
        [binary, prefs] { return qint64(QFileInfo(binary).isExecutable()) + qint64(!QFileInfo::exists(prefs)); }, op);
}

const struct Row {
    const char* name;
    Job (*make)(World&);
} kRows[] = {
    { "junk scan", junkScan },
    { "App Junk root", appJunkRoot },
    { "App Uninstall scan", appUninstallScan },
    { "record scan", recordScan },
    { "uninstall removal", uninstallRemoval },
    { "Special page load", specialLoad },
    { "Special page custom list", specialCustom },
    { "catalogue: applications to uninstall", allowUninstallApps },
    { "catalogue: applications under chosen paths", allowUninstallAppsForPaths },
    { "catalogue: installed applications", installedApps },
    { "catalogue: application paths", allAppPaths },
    { "tool box scan", toolBoxScan },
    { "tool box clean", toolBoxClean },
    { "media scan", mediaScan },
    { "media clean", mediaClean },
    { "repair check", repairCheck },
    { "repair", repair },
};

enum class Given { Stop, Pause };

// Starts the job with its worker held at its entry, gives the Stop or Pause, lets the
// worker go; a worker left waiting is stopped and woken, whatever failed.
class HeldRun {
public:
    HeldRun(Job& job, EntryLatch& latch)
        : m_job(job)
        , m_latch(latch)
    {
    }
    ~HeldRun()
    {
        if (m_going) {
            m_job.stop();
            within([&] { return finished(); });
        }
    }
    bool startHeld()
    {
        m_before = m_latch.returned();
        m_job.start();
        if (!m_latch.waitEntered())
            return false;
        m_going = true;
        return true;
    }
    void letGo() { m_latch.letGo(); }
    bool finished() const { return m_latch.returned() > m_before; }
    bool waitFinished()
    {
        m_going = !within([&] { return finished(); });
        return !m_going;
    }

private:
    Job& m_job;
    EntryLatch& m_latch;
    int m_before = 0;
    bool m_going = false;
};

// A Stop given at the worker's entry ends the run with nothing done, and the next start
// runs; a Pause holds the run until Resume, then it does its work.
void startAndGive(const Row& row, Given given)
{
    World w;
    Job job = row.make(w);
    EntryLatch latch;
    // The last run was stopped: the page's start clears that.
    job.stop();
    {
        HeldRun run(job, latch);
        ASSERT_TRUE(run.startHeld()) << "the worker never started";
        if (given == Given::Stop) {
            job.stop();
            run.letGo();
            ASSERT_TRUE(run.waitFinished()) << "the stopped worker never returned";
            EXPECT_EQ(job.done(), 0) << "the job went on after the Stop";
        } else {
            job.pause();
            run.letGo();
            ASSERT_TRUE(within([&] { return job.held() || run.finished(); }));
            EXPECT_FALSE(run.finished()) << "the job ran through the Pause";
            EXPECT_EQ(job.done(), 0) << "the job went on while paused";
            job.resume();
            ASSERT_TRUE(run.waitFinished()) << "the resumed worker never returned";
            EXPECT_GT(job.done(), 0) << "resumed, the job did its work";
        }
    }
    if (given == Given::Stop) {
        // The next start runs: the page cleared the Stop before it.
        HeldRun run(job, latch);
        ASSERT_TRUE(run.startHeld()) << "the next worker never started";
        run.letGo();
        ASSERT_TRUE(run.waitFinished());
        EXPECT_GT(job.done(), 0) << "the next start did its work";
    }
}

} // namespace

TEST(StopAtStart, AStopOrPauseBetweenTheStartAndTheWorkersFirstEntryIsNeverLost)
{
    for (const Row& row : kRows) {
        for (const Given given : { Given::Stop, Given::Pause }) {
            SCOPED_TRACE(std::string(row.name) + (given == Given::Stop ? ": Stop" : ": Pause"));
            startAndGive(row, given);
        }
    }
}
