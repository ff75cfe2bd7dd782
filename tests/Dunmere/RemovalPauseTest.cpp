// Pause reaches a removal where Stop does: paused, a removal holds at its next
// entry, inside a large item too, and nothing more leaves the disk until
// resume (it then finishes) or stop (it then ends there). A stop asked for
// after the starter cleared the flags is never lost to the worker.
#include "Dunmere/MacFileAccesss/AppClearOperation.h"
#include "Dunmere/MacFileAccesss/CacheOperation.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/MacFileAccesss/iTunesOperation.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/app/AppClearEntity.h"

#include "support/AppFixtures.h"
#include "support/BoundedWorker.h"
#include "support/MacTree.h"
#include "support/ScannerHome.h"
#include "support/WaitFor.h"
#include "support/WalkStopAt.h"

#include "Platform/WalkContext.h"

#include <QDateTime>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace {

constexpr int kFiles = 600;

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

// A large item at the Mac path folder; its path on disk.
QString fill(MacTree& t, const QString& folder)
{
    for (int i = 0; i < kFiles; ++i)
        t.sizedFile(folder + QStringLiteral("/d%1/f%2").arg(i % 4).arg(i), 100);
    return t.path(folder);
}

// One removal as its page runs it: the large item it removes, the operation
// the page pauses and stops, and the work the page hands to its worker.
struct Removal {
    QString item;
    BaseOperation* op = nullptr;
    std::function<void()> run;
    std::shared_ptr<void> keep; // what the removal needs alive
};

// A screen that asks for the leftovers too.
struct DetailScreen : AppsDelegate {
    bool appsScanDetail(const std::shared_ptr<AppUninstallEntity>&) override { return true; }
};

struct World {
    MacTree t;
    ScannerHome home { t.home() };
};

Removal uninstall(World& w)
{
    RuntimeVar::shared().setCacheFolderPath(w.t.folder(QStringLiteral("/engine-cache")));
    AppOperation::shared().clearAllData();
    const QString app = w.t.app(AppFixtures::spec(QStringLiteral("Foo"), QStringLiteral("com.vendor.foo")));
    const QString cache = fill(w.t, QStringLiteral("~/Library/Caches/com.vendor.foo"));
    auto screen = std::make_shared<DetailScreen>();
    auto op
        = std::shared_ptr<UninstallOperation>(new UninstallOperation, [screen](UninstallOperation* o) { delete o; });
    op->setDelegate(screen.get());
    op->queryUninstallApplications({ app });
    for (const auto& r : op->uninstallApplist()) {
        r->buildItemNodesWithCheckState(CheckState::On);
        r->setCheckState(CheckState::On, true, nullptr);
    }
    UninstallOperation* raw = op.get();
    return { cache, raw, [raw] { raw->removeDetailUninstallApplications(); }, op };
}

Removal appClear(World& w)
{
    const QString cache = fill(w.t, QStringLiteral("~/Library/Caches/com.apple.dt.Xcode"));
    auto op = std::make_shared<AppClearOperation>();
    op->queryClearApp(AppClearOperation::buildClearApp(1));
    AppClearOperation* raw = op.get();
    return { cache, raw, [raw] { raw->clearApp(); }, op };
}

Removal media(World& w)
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
    const QString item = fill(w.t, backup);
    auto op = std::make_shared<iTunesOperation>();
    op->queryiTunesFile(0, iTunesOperation::buildApp());
    iTunesOperation* raw = op.get();
    return { item, raw, [raw] { raw->clearApp(); }, op };
}

Removal junkCache(World& w)
{
    const QString cache = fill(w.t, QStringLiteral("~/Library/Caches/com.big"));
    auto op = std::make_shared<CacheOperation>();
    op->setIgnoreListDic({});
    op->queryUserCaches();
    CacheOperation* raw = op.get();
    return { cache, raw, [raw] { raw->removeUserCaches(); }, op };
}

const struct Case {
    const char* name;
    Removal (*make)(World&);
    bool startsAfresh; // the starter clears the flags, never the worker
} kCases[] = {
    { "uninstall", uninstall, true },
    { "tool box reset", appClear, true },
    { "media clean", media, true },
    { "junk cache", junkCache, false },
};

// The worker of one removal: joined within a bound when the test leaves, the
// operation's stop and resume letting a stuck one go.
class Worker : public BoundedWorker {
public:
    Worker(std::function<void()> run, BaseOperation* op)
        : BoundedWorker(std::move(run), [op] {
            op->stop();
            op->resume();
        })
    {
    }
};

} // namespace

TEST(RemovalPause, APausedRemovalHoldsInsideTheItemUntilResumedOrStopped)
{
    for (const Case& c : kCases) {
        for (const bool thenStop : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (thenStop ? " then stop" : " then resume"));
            World w;
            const Removal r = c.make(w);
            const int files = filesBelow(r.item);
            ASSERT_GE(files, kFiles);
            r.op->reset();
            // Paused half-way through the item, as the page's question would: what is
            // on disk is counted there, with the worker inside its stop test.
            std::atomic<int> atPause { -1 };
            WalkStopAt pausing([&] {
                r.op->pause();
                atPause = filesBelow(r.item);
            });
            pausing.reset(kFiles / 2);
            Worker worker(r.run, r.op);
            ASSERT_TRUE(waitFor([&] { return r.op->gate().heldCount() > 0 || worker.done(); }, kShortWaitMs));
            ASSERT_FALSE(worker.done()) << "the removal went on while paused";
            ASSERT_GT(atPause.load(), 0) << "paused inside the item";
            ASSERT_LT(atPause.load(), files);
            EXPECT_EQ(filesBelow(r.item), atPause.load()) << "nothing left the disk while paused";
            if (thenStop)
                r.op->stop();
            else
                r.op->resume();
            ASSERT_TRUE(worker.join()) << "not woken";
            if (thenStop) {
                EXPECT_EQ(filesBelow(r.item), atPause.load()) << "a stop while paused ends it where it held";
            } else {
                EXPECT_FALSE(QFileInfo::exists(r.item)) << "resumed, it finishes";
            }
        }
    }
    RuntimeVar::shared().setCacheFolderPath(QString());
    AppOperation::shared().clearAllData();
}

// The page clears the flags when it starts the job; a Stop confirmed before the
// worker reaches its first entry must still stop it.
TEST(RemovalPause, AStopBetweenTheStartAndTheWorkersFirstEntryIsNotLost)
{
    for (const Case& c : kCases) {
        if (!c.startsAfresh)
            continue;
        SCOPED_TRACE(c.name);
        World w;
        const Removal r = c.make(w);
        const int files = filesBelow(r.item);
        ASSERT_GE(files, kFiles);
        r.op->reset();
        r.op->stop();
        r.run();
        EXPECT_EQ(filesBelow(r.item), files);
        r.op->reset();
        r.run();
        EXPECT_FALSE(QFileInfo::exists(r.item)) << "the next start runs";
    }
    RuntimeVar::shared().setCacheFolderPath(QString());
    AppOperation::shared().clearAllData();
}
