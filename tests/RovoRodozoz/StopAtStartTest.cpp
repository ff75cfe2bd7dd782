// Every job a page starts on a worker: the page clears the pause and stop on the GUI
// thread before it hands the job over, and the worker never clears them, so a Stop or
// a Pause given between the start and the worker's first entry is never lost.
#include "JunkCleanPageFixture.h"

#include "Dunmere/MacFileAccesss/AppClearOperation.h"
#include "Dunmere/MacFileAccesss/AppFixOperation.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/ExtensionOperation.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/MacFileAccesss/iTunesOperation.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/app/AppClearEntity.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Dunmere/model/app/iTunesAppEntity.h"
#include "RovoRodozoz/Extensions/ExtensionCleanViewController.h"
#include "RovoRodozoz/Junk/AppJunksManager.h"
#include "RovoRodozoz/ToolBox/ToolBoxViewController.h"
#include "RovoRodozoz/Uninstall/AppUninstallViewController.h"
#include "RovoRodozoz/Uninstall/CustomUninstallViewController.h"
#include "RovoRodozoz/Uninstall/SpecialUninstallViewController.h"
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
#include <thread>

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
    // On the GUI thread: the page's own start (its button or its load), which clears the
    // job's flags and hands the work to a global-queue worker.
    std::function<void()> start;
    // What the page's Stop, Pause and Resume reach; the stop also wakes a paused worker.
    std::function<void()> stop, pause, resume;
    // The worker waits in the pause.
    std::function<bool()> held;
    // What the run has found, listed, repaired or removed so far.
    std::function<qint64()> done;
    std::shared_ptr<void> keep;
};

// Stop, Pause and Resume as they reach one engine operation (null before the page made it).
void reach(Job& j, std::function<BaseOperation*()> op)
{
    j.stop = [op] {
        if (BaseOperation* o = op()) {
            o->stop();
            o->resume();
        }
    };
    j.pause = [op] {
        if (BaseOperation* o = op())
            o->pause();
    };
    j.resume = [op] {
        if (BaseOperation* o = op())
            o->resume();
    };
    j.held = [op] {
        BaseOperation* o = op();
        return o && o->gate().heldCount() > 0;
    };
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
        Platform::Dispatch::setTimeScale(0.001);
        RuntimeStatus::releaseShared();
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
        RuntimeStatus::releaseShared();
        Platform::Dispatch::setTimeScale(1);
    }
};

// A page in a window of its own, with a free alert host beside it.
template <class P> struct Windowed {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    P* page = nullptr;
    explicit Windowed(const std::function<P*(QWidget*)>& make)
    {
        window->resize(900, 660);
        page = make(window.get());
        page->resize(900, 660);
        (new AlertSuperView(QRectF(), window.get()))->hide();
        // A question the page asks is answered at once, never left waiting for a user.
        if constexpr (requires { page->alerts(); })
            page->alerts().setRunner(
                [](QWidget*, const QString&, const QString&, const QString&, const QString&) { return int32_t(1); });
        window->show();
        QCoreApplication::processEvents();
    }
};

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

// The junk page over a coordinator of the App Junk root alone, the real one: the page's
// start clears it through the coordinator.
class CountedAppJunks : public AppJunksManager {
public:
    explicit CountedAppJunks(std::shared_ptr<std::atomic<int>> listings)
        : m_listings(std::move(listings))
    {
    }
    void appsScanCompleted() override
    {
        ++*m_listings;
        AppJunksManager::appsScanCompleted();
    }

private:
    std::shared_ptr<std::atomic<int>> m_listings;
};

class AppJunkCoordinator : public ScanManager {
public:
    std::shared_ptr<std::atomic<int>> listings = std::make_shared<std::atomic<int>>(0);

protected:
    std::unique_ptr<ScanManager> makeManager(qint64 type) override
    {
        return type == 1 ? std::make_unique<CountedAppJunks>(listings) : nullptr;
    }
};

Job appJunkRoot(World&)
{
    auto manager = std::make_shared<AppJunkCoordinator>();
    auto page = std::make_shared<Windowed<JunkCleanViewController>>(
        [manager](QWidget* parent) { return new JunkCleanViewController([](bool) {}, manager, parent); });
    JunkCleanViewController* raw = page->page;
    // A scan ran to its end before: the root and its driver are made, so the table's Stop and
    // Pause reach the driver too, and only the page's start through the coordinator clears it.
    raw->onProcessClick();
    EXPECT_TRUE(waitFor([raw] { return raw->step() == PageStep::Scanned; }, kBoundMs));
    raw->setStep(PageStep::Ready);
    const int before = manager->listings->load();
    Job j;
    j.start = [raw] {
        if (raw->step() == PageStep::Scanning)
            raw->setStep(PageStep::Ready);
        raw->onProcessClick();
    };
    j.stop = [m = manager.get()] {
        m->stop();
        m->resume();
    };
    j.pause = [raw] { raw->onProcessClick(); };
    j.resume = [raw] { raw->onProcessClick(); };
    // The listing holds in the shared catalogue, which it lists through.
    j.held = [] { return AppOperation::shared().gate().heldCount() > 0; };
    j.done = [listings = manager->listings, before] { return qint64(listings->load() - before); };
    // The page goes before its coordinator.
    j.keep = std::make_shared<std::pair<decltype(manager), decltype(page)>>(manager, page);
    return j;
}

// The App Uninstall page's listing (and its scan of each application's executables).
Job appUninstallScan(World&)
{
    auto page = std::make_shared<AppUninstallViewController>(nullptr, [] {});
    AppUninstallViewController* raw = page.get();
    Job j;
    j.start = [raw] { raw->loadData(); };
    reach(j, [raw] { return raw->uninstallOP(); });
    // The listing holds in the shared catalogue, which it lists through.
    j.held = [raw] {
        return (raw->uninstallOP() && raw->uninstallOP()->gate().heldCount() > 0)
            || AppOperation::shared().gate().heldCount() > 0;
    };
    j.done = [raw] { return qint64(raw->uninstallOP() ? raw->uninstallOP()->uninstallApplist().size() : 0); };
    j.keep = page;
    return j;
}

// The custom page with an application dropped on it.
std::shared_ptr<Windowed<CustomUninstallViewController>> customPage(const QString& app)
{
    auto page = std::make_shared<Windowed<CustomUninstallViewController>>(
        [](QWidget* parent) { return new CustomUninstallViewController([](bool) {}, [] {}, parent); });
    page->page->dragSelectFile({ app });
    EXPECT_EQ(page->page->validApps().size(), 1);
    return page;
}

// The custom page's scan of the dropped application, started by Process.
Job recordScan(World& w)
{
    auto page = customPage(w.apps.first());
    CustomUninstallViewController* raw = page->page;
    Job j;
    j.start = [raw] {
        // A stopped scan's page is back at its dropped application.
        if (raw->step() != PageStep::Ready)
            raw->setStep(PageStep::Ready);
        raw->onProcessClick();
    };
    reach(j, [raw] { return raw->uninstallOP(); });
    j.pause = [raw] { raw->onProcessClick(); };
    j.resume = [raw] { raw->onProcessClick(); };
    j.done = [raw] {
        qint64 n = 0;
        for (const auto& r : raw->uninstallOP()->uninstallApplist())
            n += qint64(r->totalCount());
        return n;
    };
    j.keep = page;
    return j;
}

// The custom page's removal of the scanned application with its large cache, started by Remove.
Job uninstallRemoval(World& w)
{
    const QString cache = w.fill(QStringLiteral("~/Library/Caches/com.one.foo"));
    auto page = customPage(w.apps.first());
    CustomUninstallViewController* raw = page->page;
    raw->onProcessClick();
    EXPECT_TRUE(waitFor([raw] { return raw->step() == PageStep::Scanned; }, kBoundMs));
    const int files = filesBelow(cache);
    Job j;
    j.start = [raw] {
        // A stopped removal's page is back at its scanned record.
        if (raw->step() != PageStep::Scanned)
            raw->setStep(PageStep::Scanned);
        raw->onStartRemove();
    };
    reach(j, [raw] { return raw->uninstallOP(); });
    j.pause = [raw] { raw->onProcessClick(); };
    j.resume = [raw] { raw->onProcessClick(); };
    j.done = [cache, files] { return qint64(files - filesBelow(cache)); };
    j.keep = page;
    return j;
}

// The Special page's load of every application, started by its Refresh; it lists the
// applications away from the applications folders.
Job specialLoad(World& w)
{
    w.t.app(AppFixtures::spec(QStringLiteral("Odd"), QStringLiteral("com.four.odd"), QStringLiteral("~/Downloads")));
    auto page = std::make_shared<Windowed<SpecialUninstallViewController>>(
        [](QWidget* parent) { return new SpecialUninstallViewController(nullptr, parent); });
    SpecialUninstallViewController* raw = page->page;
    raw->waitForLoad();
    Job j;
    j.start = [raw] { raw->refreshAppData(); };
    reach(j, [raw] { return raw->loadOperation(); });
    j.done = [raw] { return qint64(raw->knownAppCount()); };
    j.keep = page;
    return j;
}

// The Special page's custom list, started when the feed's identifiers change.
Job specialCustom(World&)
{
    auto page = std::make_shared<Windowed<SpecialUninstallViewController>>(
        [](QWidget* parent) { return new SpecialUninstallViewController(nullptr, parent); });
    SpecialUninstallViewController* raw = page->page;
    raw->waitForLoad();
    // Named once the page is open: its custom list is empty until a run of the table's ends.
    AdModelConfig ads = RuntimeStatus::shared().adConfig();
    ads.appIdentifiers = { QStringLiteral("com.one.foo"), QStringLiteral("com.two.bar") };
    RuntimeStatus::shared().setAdConfig(ads);
    Job j;
    j.start = [raw] { raw->updateDefineApps(); };
    reach(j, [raw] { return raw->customOperation(); });
    j.done = [raw] { return qint64(raw->customApps().size()); };
    j.keep = page;
    return j;
}

// The Extensions page's query, started by its Refresh.
Job extensionsQuery(World& w)
{
    for (const char* path : { "/Library/QuickLook/Markdown.qlgenerator", "/Library/Spotlight/Notes.mdimporter" }) {
        const QString plugIn = QLatin1String(path);
        w.t.plist(plugIn + QStringLiteral("/Contents/Info.plist"),
            QVariantMap { { QStringLiteral("CFBundleName"), QStringLiteral("x") } });
        w.t.sizedFile(plugIn + QStringLiteral("/Contents/MacOS/x"), 4096);
    }
    auto page = std::make_shared<Windowed<ExtensionCleanViewController>>(
        [](QWidget* parent) { return new ExtensionCleanViewController([] {}, parent); });
    ExtensionCleanViewController* raw = page->page;
    // The query the page started as it opened has ended: the runs below are the table's.
    EXPECT_TRUE(waitFor([raw] { return raw->loadCompleted(); }, kBoundMs));
    Job j;
    j.start = [raw] { raw->onRefreshClick(); };
    reach(j, [] { return &ExtensionOperation::shared(); });
    j.done = [] { return qint64(ExtensionOperation::shared().extensions().size()); };
    j.keep = page;
    return j;
}

// The tool box on the world's Mac, with the reset and media drivers the test reaches.
struct Tools {
    std::shared_ptr<AppClearOperation> clearOp = std::make_shared<AppClearOperation>();
    std::shared_ptr<iTunesOperation> mediaOp = std::make_shared<iTunesOperation>();
    Windowed<ToolBoxViewController> page { [this](QWidget* parent) {
        return new ToolBoxViewController({}, clearOp, parent, mediaOp);
    } };
    ToolBoxViewController* operator->() const { return page.page; }
};

std::shared_ptr<Tools> toolBox(qint64 tile)
{
    auto t = std::make_shared<Tools>();
    (*t)->onBlockClick(QVariant(tile));
    return t;
}

// Scan from the tool's start panel; a stopped scan is back at its start.
void startToolScan(ToolBoxViewController* page)
{
    if (page->step() == PageStep::Scanning)
        page->setStep(PageStep::Ready);
    page->onStartClick();
}

// Clean or repair from the scan's result; a stopped one is back at its result.
void startToolRemoval(ToolBoxViewController* page)
{
    if (page->step() != PageStep::Scanned)
        page->setStep(PageStep::Scanned);
    page->onProcessClick();
}

void scanTool(ToolBoxViewController* page)
{
    page->onProcessClick();
    EXPECT_TRUE(waitFor([page] { return page->step() == PageStep::Scanned; }, kBoundMs));
}

Job toolJob(std::shared_ptr<Tools> t, std::function<void(ToolBoxViewController*)> start,
    std::function<BaseOperation*()> op, std::function<qint64()> done)
{
    ToolBoxViewController* raw = t->page.page;
    Job j;
    j.start = [raw, start] { start(raw); };
    reach(j, std::move(op));
    j.pause = [raw] { raw->onProcessClick(); };
    j.resume = [raw] { raw->onProcessClick(); };
    j.done = std::move(done);
    j.keep = std::move(t);
    return j;
}

void installXcode(World& w)
{
    MacTree::App xcode;
    xcode.name = QStringLiteral("Xcode");
    xcode.bundleId = QStringLiteral("com.apple.dt.Xcode");
    w.t.app(xcode);
}

qint64 foundBy(const AppClearOperation& op)
{
    qint64 n = 0;
    for (const auto& r : op.clearApps())
        n += qint64(r->totalCount());
    return n;
}

// The tool box: the reset of Xcode's data, its clean, the media scan and clean, the repair.
Job toolBoxScan(World& w)
{
    installXcode(w);
    w.t.file(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode/cache.db"), "x");
    auto t = toolBox(1);
    AppClearOperation* op = t->clearOp.get();
    return toolJob(
        t, startToolScan, [op] { return op; }, [op] { return foundBy(*op); });
}

Job toolBoxClean(World& w)
{
    installXcode(w);
    const QString cache = w.fill(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode"));
    const int files = filesBelow(cache);
    auto t = toolBox(1);
    (*t)->onStartClick();
    EXPECT_TRUE(waitFor([&] { return (*t)->step() == PageStep::Scanned; }, kBoundMs));
    AppClearOperation* op = t->clearOp.get();
    return toolJob(
        t, startToolRemoval, [op] { return op; }, [cache, files] { return qint64(files - filesBelow(cache)); });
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
    auto t = toolBox(0);
    iTunesOperation* op = t->mediaOp.get();
    return toolJob(
        t, startToolScan, [op] { return op; },
        [op] {
            qint64 n = 0;
            for (const auto& r : op->mediaApps())
                n += qint64(r->totalCount());
            return n;
        });
}

Job mediaClean(World& w)
{
    const QString item = mediaBackup(w);
    const int files = filesBelow(item);
    auto t = toolBox(0);
    (*t)->onStartClick();
    EXPECT_TRUE(waitFor([&] { return (*t)->step() == PageStep::Scanned; }, kBoundMs));
    iTunesOperation* op = t->mediaOp.get();
    return toolJob(
        t, startToolRemoval, [op] { return op; }, [item, files] { return qint64(files - filesBelow(item)); });
}

// An application whose binary lost its execute bit, with preferences to repair, dropped
// on the repair tool.
std::shared_ptr<Tools> brokenAppDropped(World& w, QString& binary, QString& prefs)
{
    MacTree::App a;
    a.name = QStringLiteral("Broken");
    a.bundleId = QStringLiteral("com.acme.broken");
    const QString app = w.t.app(a);
    binary = app + QStringLiteral("/Contents/MacOS/Broken");
    ::chmod(QFile::encodeName(binary).constData(), 0644);
    prefs = w.t.file(QStringLiteral("~/Library/Preferences/com.acme.broken.plist"), "x");
    auto t = toolBox(3);
    (*t)->dragSelectFile({ app });
    EXPECT_EQ((*t)->fixCandidates().size(), 1);
    return t;
}

Job repairCheck(World& w)
{
    QString binary, prefs;
    auto t = brokenAppDropped(w, binary, prefs);
    AppFixOperation* op = (*t)->repairOperation();
    return toolJob(
        t,
        [](ToolBoxViewController* page) {
            // A stopped check's page is back at its dropped application.
            if (page->step() != PageStep::Ready)
                page->setStep(PageStep::Ready);
            page->onProcessClick();
        },
        [op] { return op; }, [op] { return qint64(op->fixApps().size()); });
}

Job repair(World& w)
{
    QString binary, prefs;
    auto t = brokenAppDropped(w, binary, prefs);
    scanTool(t->page.page);
    AppFixOperation* op = (*t)->repairOperation();
    return toolJob(
        t, startToolRemoval, [op] { return op; },
        [binary, prefs] { return qint64(QFileInfo(binary).isExecutable()) + qint64(!QFileInfo::exists(prefs)); });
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
    { "Extensions query", extensionsQuery },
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
    // Returns once the worker has and the page has heard what it sent.
    bool waitFinished()
    {
        m_going = !within([&] { return finished(); });
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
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

// The shared catalogue serves every screen: a listing stopped while it lists through the
// catalogue takes its stop back when it ends, so each lookup the other engines ask of the
// catalogue afterwards lists every application.
TEST(StopAtStart, AListingStoppedInTheCatalogueHandsItBackToItsOtherUsers)
{
    World w;
    const QStringList folders { GeneralUtility::localApplicationPath(), GeneralUtility::systemApplicationPath(),
        GeneralUtility::userApplicationPath() };
    AppOperation& catalogue = AppOperation::shared();
    UninstallOperation listing;
    // Paused before it begins, the listing holds inside the catalogue's loop.
    listing.pause();
    std::atomic<bool> returned { false };
    std::thread worker([&] {
        listing.queryUninstallApplications(folders);
        returned = true;
    });
    const bool heldInCatalogue = within([&] { return catalogue.gate().heldCount() > 0 || returned; });
    listing.stop();
    listing.resume();
    worker.join();
    ASSERT_TRUE(heldInCatalogue) << "the listing never held in the catalogue";
    EXPECT_TRUE(listing.uninstallApplist().isEmpty()) << "the stopped listing went on";

    const struct {
        const char* name;
        std::function<qsizetype()> lookup;
    } users[] = {
        { "applications to uninstall", [&] { return catalogue.getAllAllowUninstallApps(nullptr).size(); } },
        { "applications under chosen paths",
            [&] { return catalogue.getAllowUninstallAppsForPaths(folders, nullptr).size(); } },
        { "installed applications", [&] { return catalogue.getAllInstalledApps().size(); } },
        { "application paths", [&] { return catalogue.allAppPaths().size(); } },
    };
    for (const auto& user : users) {
        // Read afresh, not from what an earlier lookup kept.
        catalogue.clearAllData();
        EXPECT_EQ(user.lookup(), w.apps.size()) << user.name;
    }
}
