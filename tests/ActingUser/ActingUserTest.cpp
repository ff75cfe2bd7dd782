// Root run for alice's home acts as alice: whatever thread or library makes a
// call, the kernel refuses what she could not do herself, and root's rights
// come back only for an act on a folder no one but root can change. The
// switch is the whole process's, so this suite runs in processes of its own.
#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtilityAttributes.h"
#include "Platform/Dispatch.h"
#include "Platform/Identity.h"
#include "Platform/Paths.h"
#include "Platform/WalkContext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Ownership is set by number throughout, so the host needs no accounts for these users.
constexpr uid_t kAlice = 501, kBob = 502;
constexpr gid_t kStaff = 20;

// Filled by AsAlice::SetUp while the process is still root, then read by the acts and tests. The
// lambdas in kActs look at g when they are called, not when the table is built, so they see the
// finished paths.
struct Tree {
    QString root, home, bobsFile, bobsFolder, bobsDb, etc;
    QString rootOnly, openToOthers, systemCache;
    // What du() counted before any test removes the folders; afterwards there would be nothing
    // left to compare with.
    qint64 rootOnlyDu = 0, systemCacheDu = 0;
} g;

QByteArray native(const QString& p) { return QFile::encodeName(p); }

// Missing parents are made too, but only the last folder gets the owner and mode, so a parent that
// matters needs its own call. The explicit chmod sets the exact mode, which the umask could
// otherwise narrow.
void made(const QString& path, uid_t uid, mode_t mode)
{
    ASSERT_TRUE(QDir().mkpath(path)) << qPrintable(path);
    ASSERT_EQ(::chown(native(path).constData(), uid, kStaff), 0);
    ASSERT_EQ(::chmod(native(path).constData(), mode), 0);
}

void written(const QString& path, uid_t uid, mode_t mode, int bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    f.write(QByteArray(bytes, 'x'));
    // Closing flushes QFile's buffer, so the blocks that du() counts later include these bytes.
    f.close();
    ASSERT_EQ(::chown(native(path).constData(), uid, kStaff), 0);
    ASSERT_EQ(::chmod(native(path).constData(), mode), 0);
}

// What removing path frees, as du counts it: every entry once, the folder's own too.
qint64 du(const QString& path)
{
    struct stat st { };
    if (::lstat(native(path).constData(), &st) != 0)
        return 0;
    // st_blocks counts units of 512 bytes, so this is the space allocated and not the length: on
    // 4096-byte blocks a file of 20,000 bytes counts as 20,480. lstat keeps a link counted as
    // itself, never as its target.
    qint64 sum = qint64(st.st_blocks) * 512;
    if (S_ISDIR(st.st_mode)) {
        // Hidden and System bring in dot files and broken links, which a plain listing leaves out
        // and the sum would then miss.
        for (const QString& n :
            QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            sum += du(path + QLatin1Char('/') + n);
    }
    return sum;
}

bool existsAsRoot(const QString& path)
{
    // Raised for this scope only. Without it, an entry inside a 0700 folder of bob's or root's
    // would fail lstat for alice and look absent, and a check for a planted file would pass
    // wrongly.
    const Platform::RootRights::Raised up;
    struct stat st { };
    return ::lstat(native(path).constData(), &st) == 0;
}

// A thread that was running before the process became alice: it is alice too.
class EarlyThread {
public:
    EarlyThread()
        : m_thread([this] { loop(); })
    {
    }
    ~EarlyThread()
    {
        {
            // The flag changes under the mutex, so the loop cannot miss it between testing its
            // condition and going to sleep. The join then ends the thread before the members it
            // uses go away.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    // Hands over a pointer to the caller's function, not a copy. That holds because the call
    // returns only once the loop has set m_job back to null. It is meant for one caller at a time,
    // since there is a single slot.
    void run(const std::function<void()>& fn)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_job = &fn;
        m_wake.notify_all();
        m_wake.wait(lock, [this] { return m_job == nullptr; });
    }

private:
    void loop()
    {
        // The lock stays held while a job runs and is let go only in the wait, so a job must not
        // call run() on the same object.
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_quit || m_job; });
            if (m_quit)
                return;
            (*m_job)();
            m_job = nullptr;
            // One condition variable serves both directions, so everyone is woken and each side
            // checks its own condition: the loop for a job, run() for the empty slot.
            m_wake.notify_all();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    const std::function<void()>* m_job = nullptr;
    bool m_quit = false;
    // Declared last because members are initialised in order: the thread starts in the
    // constructor's initialiser list, and its loop uses the mutex, the condition variable and both
    // flags at once.
    std::thread m_thread;
};
// A pointer, so that SetUp decides when the thread starts: as root, just before the switch.
EarlyThread* g_early = nullptr;

// Built as root, then the process becomes alice for the rest of its life
// but for the tear-down.
class AsAlice : public ::testing::Environment {
public:
    // The order matters: every folder, owner and size is settled as root, then the early thread
    // starts, then the environment is set, and the switch comes last. After it, alice could no
    // longer make bob's or root's entries.
    void SetUp() override
    {
        ASSERT_EQ(::geteuid(), 0u) << "this suite acts as root for a user";
        char pattern[] = "/tmp/rrz-acting-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        g.root = QFile::decodeName(pattern);
        // mkdtemp makes the folder 0700 for root, which would keep alice from reaching her own
        // home below it.
        ASSERT_EQ(::chmod(pattern, 0755), 0);
        g.home = g.root + QStringLiteral("/Users/alice");
        made(g.root + QStringLiteral("/Users"), 0, 0755);
        made(g.home, kAlice, 0755);
        made(g.home + QStringLiteral("/Library"), kAlice, 0755);
        made(g.home + QStringLiteral("/Library/Caches"), kAlice, 0755);
        // bob keeps his Library private.
        made(g.root + QStringLiteral("/Users/bob"), kBob, 0755);
        g.bobsFolder = g.root + QStringLiteral("/Users/bob/Library");
        // With 0700 alice cannot even look up a name in here, so the acts on bob's file, database
        // and folder are all refused at this level.
        made(g.bobsFolder, kBob, 0700);
        g.bobsFile = g.bobsFolder + QStringLiteral("/secret.txt");
        written(g.bobsFile, kBob, 0600, 10);
        g.bobsDb = g.bobsFolder + QStringLiteral("/History.db");
        sqlite3* db = nullptr;
        // The single row is the evidence: ActsOfAlice counts it again after trying the DELETE on
        // each kind of thread.
        ASSERT_EQ(sqlite3_open(native(g.bobsDb).constData(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // SQLite made the file as root, so it is handed to bob only after the database is closed.
        ASSERT_EQ(::chown(native(g.bobsDb).constData(), kBob, kStaff), 0);
        ASSERT_EQ(::chmod(native(g.bobsDb).constData(), 0600), 0);
        // A link of hers that leads into the system's folders.
        g.etc = g.root + QStringLiteral("/etc");
        made(g.etc, 0, 0755);
        ASSERT_EQ(::symlink(native(g.etc).constData(), native(g.home + QStringLiteral("/etc")).constData()), 0);
        // lchown changes the link itself; chown would follow it and give alice the etc folder,
        // which has to stay root's.
        ASSERT_EQ(::lchown(native(g.home + QStringLiteral("/etc")).constData(), kAlice, kStaff), 0);
        // Root's entries among her caches and in the system's: removed as ever.
        g.rootOnly = g.home + QStringLiteral("/Library/Caches/com.root.private");
        // This call sets owner and mode on "deeper" only, so the folder above it gets its own just
        // below, with root's group as well.
        made(g.rootOnly + QStringLiteral("/deeper"), 0, 0700);
        ASSERT_EQ(::chmod(native(g.rootOnly).constData(), 0700), 0);
        ASSERT_EQ(::chown(native(g.rootOnly).constData(), 0, 0), 0);
        written(g.rootOnly + QStringLiteral("/a.bin"), 0, 0600, 20000);
        written(g.rootOnly + QStringLiteral("/deeper/b.bin"), 0, 0600, 9000);
        // Taken after the last file is written and while still root, since alice could not list a
        // 0700 folder of root's.
        g.rootOnlyDu = du(g.rootOnly);
        // No test removes this one: it is the private folder of root's that the last test expects
        // to open raised.
        made(g.home + QStringLiteral("/Library/Caches/com.root.kept"), 0, 0700);
        made(g.root + QStringLiteral("/Library/Caches"), 0, 0755);
        g.systemCache = g.root + QStringLiteral("/Library/Caches/com.system.cache");
        made(g.systemCache, 0, 0755);
        written(g.systemCache + QStringLiteral("/d.bin"), 0, 0644, 30000);
        g.systemCacheDu = du(g.systemCache);
        // Root's folder that anyone may write: whatever is in it is not root's alone.
        g.openToOthers = g.home + QStringLiteral("/Library/Caches/com.root.shared");
        // Others may write and enter but not list (0733), so alice could plant entries here, yet
        // cannot read the folder's names with her own rights.
        made(g.openToOthers, 0, 0733);
        written(g.openToOthers + QStringLiteral("/c.bin"), 0, 0600, 5000);
        ASSERT_EQ(::chown(native(g.openToOthers).constData(), 0, 0), 0);

        g_early = new EarlyThread;
        // The switch takes its user from the owner of the home, 501 here, so the home has to be
        // named before it.
        qputenv("MACOS_ROOT", native(g.root));
        qputenv("MACOS_HOME", native(g.home));
        ASSERT_TRUE(Platform::Identity::actForCleaningUser());
        ASSERT_TRUE(Platform::Identity::actingForUser());
    }
    void TearDown() override
    {
        // Work still queued on the Dispatch threads is finished first, so none of it runs on once
        // the process is root again.
        Platform::Dispatch::waitForGlobal();
        delete g_early;
        // Root is needed back because the tree holds folders of bob's and root's that alice cannot
        // empty.
        ASSERT_TRUE(Platform::Identity::resumeRoot());
        QDir(g.root).removeRecursively();
    }
};

// The kinds of thread the program does file work on.
struct Runner {
    const char* name;
    // Must not return before fn has finished: callers pass lambdas that write to their own local
    // variables by reference.
    std::function<void(const std::function<void()>&)> run;
};

// The index into this table is the test parameter, so a new row adds a test without any other
// change.
const Runner kRunners[] = {
    { "the GUI thread", [](const std::function<void()>& fn) { fn(); } },
    { "a Dispatch worker",
        [](const std::function<void()>& fn) {
            // The promise blocks the caller until the worker is done, which also keeps fn and the
            // promise alive for as long as the worker refers to them.
            std::promise<void> done;
            Platform::Dispatch::global([&] {
                fn();
                done.set_value();
            });
            done.get_future().wait();
        } },
    { "a QThread",
        [](const std::function<void()>& fn) {
            std::unique_ptr<QThread> t(QThread::create(fn));
            t->start();
            // Waited for before the unique_ptr deletes it, since destroying a QThread that still
            // runs is a fatal error in Qt.
            t->wait();
        } },
    { "a thread of a library's own", [](const std::function<void()>& fn) { std::thread(fn).join(); } },
    { "a thread started before the switch", [](const std::function<void()>& fn) { g_early->run(fn); } },
};

// Acts alice could not make herself, each through another library.
struct Act {
    const char* name;
    // True means that alice got what she should not have, so the test expects false from each act.
    std::function<bool()> succeeds;
};

const Act kActs[] = {
    { "Qt opens bob's private file", [] { return QFile(g.bobsFile).open(QIODevice::ReadOnly); } },
    { "the C library opens bob's private file",
        [] {
            FILE* f = std::fopen(native(g.bobsFile).constData(), "r");
            if (f)
                std::fclose(f);
            return f != nullptr;
        } },
    { "SQLite opens bob's database for writing",
        [] {
            sqlite3* db = nullptr;
            const int rc = sqlite3_open_v2(native(g.bobsDb).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            // An open for reading and writing may fall back to reading only, so a successful open
            // alone proves nothing about writing; the DELETE does.
            const bool wrote
                = rc == SQLITE_OK && sqlite3_exec(db, "DELETE FROM t", nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_close(db);
            return wrote;
        } },
    { "Qt writes into bob's private folder",
        [] {
            QFile f(g.bobsFolder + QStringLiteral("/planted"));
            // Looks for the file as root too, so one that was created although the open reported a
            // failure still counts as a success for alice.
            return f.open(QIODevice::WriteOnly) || existsAsRoot(f.fileName());
        } },
    { "the C library makes a file through her link to the system's folder",
        [] {
            // Mode "a+" creates a missing file. The path goes through alice's own link, but the
            // folder it ends in is root's with 0755, so creating the file there must be refused.
            FILE* f = std::fopen(native(g.home + QStringLiteral("/etc/nologin")).constData(), "a+");
            if (f)
                std::fclose(f);
            return f != nullptr || existsAsRoot(g.etc + QStringLiteral("/nologin"));
        } },
};

class ActsOfAlice : public ::testing::TestWithParam<int> { };

TEST_P(ActsOfAlice, AreRefusedOnEveryThreadWhateverTheLibrary)
{
    const Runner& runner = kRunners[GetParam()];
    for (const Act& act : kActs) {
        // Starts as true, so a runner that never ran the act fails the test instead of passing it.
        bool did = true;
        runner.run([&] { did = act.succeeds(); });
        EXPECT_FALSE(did) << act.name << " on " << runner.name;
    }
    // bob's database keeps its row.
    const Platform::RootRights::Raised up;
    sqlite3* db = nullptr;
    // Opened for reading only, so the check itself can neither create nor change the database.
    ASSERT_EQ(sqlite3_open_v2(native(g.bobsDb).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &q, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    // A DELETE that got through on this thread, or on one tested earlier, would leave 0.
    EXPECT_EQ(sqlite3_column_int(q, 0), 1);
    sqlite3_finalize(q);
    sqlite3_close(db);
}

// The end of Range is not included: five runners give the parameters 0 to 4.
INSTANTIATE_TEST_SUITE_P(Threads, ActsOfAlice, ::testing::Range(0, int(std::size(kRunners))),
    [](const ::testing::TestParamInfo<int>& param) {
        // GoogleTest takes only letters, digits and underscores in these names, so "a QThread"
        // becomes a_QThread.
        std::string n;
        for (const char* c = kRunners[param.param].name; *c; ++c)
            n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

TEST(ActingUser, IsTheHomesOwnerByNumberWithRootKeptOnlyAsTheSavedId)
{
    uid_t r = 0, e = 0, s = 0;
    ASSERT_EQ(::getresuid(&r, &e, &s), 0);
    EXPECT_EQ(r, kAlice);
    EXPECT_EQ(e, kAlice);
    // The saved id is what lets the process take root's rights back for a single act; with 501
    // here as well, Raised and resumeRoot would have nothing to return to.
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(Platform::userId(), kAlice);
    // Her groups are hers alone (the host lists no such user here: her home's group).
    const int n = ::getgroups(0, nullptr);
    // The first call only asks for the number of groups. A failure returns -1, which would turn
    // into a huge size without this guard.
    std::vector<gid_t> groups(static_cast<size_t>(n > 0 ? n : 0));
    ASSERT_EQ(::getgroups(n, groups.data()), n);
    for (gid_t gid : groups)
        EXPECT_NE(gid, 0u) << "root's group kept";
}

TEST(ActingUser, AChildProcessIsHerAloneAndCannotRegainRoot)
{
    QProcess id;
    id.start(QStringLiteral("/usr/bin/id"), { QStringLiteral("-u") });
    ASSERT_TRUE(id.waitForFinished(30000));
    // An exec copies the effective id into the saved one, so the child has 501 in all three and no
    // root id left to return to.
    EXPECT_EQ(id.readAllStandardOutput().trimmed(), QByteArray::number(kAlice));
    QProcess cat;
    cat.start(QStringLiteral("/bin/cat"), { g.bobsFile });
    ASSERT_TRUE(cat.waitForFinished(30000));
    EXPECT_NE(cat.exitCode(), 0);
    EXPECT_TRUE(cat.readAllStandardOutput().isEmpty());
}

// Removed through the walk a page's removal takes, with its tally.
DescriptorWalk::Outcome removed(const QString& path, qint64* freed)
{
    // Declared before the scope that points to it, so it is destroyed after the scope has ended.
    Platform::WalkContext::Tally tally;
    Platform::WalkContext::Scope scope({ nullptr, &tally, nullptr });
    const DescriptorWalk::Outcome o = DescriptorWalk::removeBelow(DescriptorWalk::anchorOf(path), path);
    *freed = tally.bytesFreed();
    // The tally is read before this whatever the outcome, so a refused removal also reports what
    // it freed.
    return o;
}

TEST(RootRightsRaised, RootsOwnFoldersAreSizedAndRemovedAsEverTheFigureEqualToDu)
{
    for (const auto& [path, expected] :
        { std::pair { g.rootOnly, g.rootOnlyDu }, { g.systemCache, g.systemCacheDu } }) {
        // The size walk measures below the folder; the page adds the folder's own entry.
        struct stat own { };
        // Works as alice even for the 0700 folder, because lstat needs only search rights on the
        // folders above it.
        ASSERT_EQ(::lstat(native(path).constData(), &own), 0);
        // For the system cache, where a folder takes one 4096-byte block, d.bin's 30,000 bytes
        // fill 32,768 and the folder adds 4,096, so both sides are 36,864.
        EXPECT_EQ(GeneralUtilityAttributes::sizeOfFileWithPath(path).value_or(0) + quint64(own.st_blocks) * 512,
            quint64(expected))
            << qPrintable(path);
        qint64 freed = 0;
        EXPECT_EQ(removed(path, &freed), DescriptorWalk::Outcome::Done) << qPrintable(path);
        EXPECT_EQ(freed, expected) << qPrintable(path);
        EXPECT_FALSE(existsAsRoot(path)) << qPrintable(path);
    }
    // Raised for the one act only: the thread is hers again.
    EXPECT_FALSE(QFile(g.bobsFile).open(QIODevice::ReadOnly));
}

TEST(RootRightsRaised, OnOneThreadOnlyWhileTheOthersStayHers)
{
    std::mutex m;
    std::condition_variable cv;
    bool raised = false, looked = false;
    std::thread holder([&] {
        // Declared before the lock and kept until the lambda ends, so this thread is still raised
        // all the while it waits for the other to look.
        const Platform::RootRights::Raised up;
        std::unique_lock<std::mutex> lock(m);
        raised = true;
        cv.notify_all();
        cv.wait(lock, [&] { return looked; });
    });
    {
        std::unique_lock<std::mutex> lock(m);
        // Waits until the other thread is surely raised; an open tried earlier would be refused
        // anyway and prove nothing.
        cv.wait(lock, [&] { return raised; });
    }
    EXPECT_FALSE(QFile(g.bobsFile).open(QIODevice::ReadOnly)) << "another thread's raise reached this one";
    {
        std::lock_guard<std::mutex> lock(m);
        // Set only after the open was tried, because it lets the holder finish and drop its
        // rights.
        looked = true;
    }
    cv.notify_all();
    holder.join();
}

TEST(RootRightsRaised, NeverInARootFolderOthersMayWrite)
{
    qint64 freed = 0;
    // Raised rights are withheld here, and with her own alice cannot list the folder, so the walk
    // cannot finish, c.bin stays and nothing is tallied.
    EXPECT_NE(removed(g.openToOthers, &freed), DescriptorWalk::Outcome::Done);
    EXPECT_TRUE(existsAsRoot(g.openToOthers + QStringLiteral("/c.bin")));
    EXPECT_EQ(freed, 0);
    // Nor is it opened raised for a listing.
    const int caches = ::open(native(g.home + QStringLiteral("/Library/Caches")).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(caches, 0);
    EXPECT_LT(Platform::RootRights::openat(caches, "com.root.shared", O_RDONLY | O_DIRECTORY), 0);
    // The counterpart: a 0700 folder of root's beside it does open through the same call, which
    // shows that the refusal above comes from the folder's mode.
    const int priv = Platform::RootRights::openat(caches, "com.root.kept", O_RDONLY | O_DIRECTORY);
    EXPECT_GE(priv, 0);
    ::close(priv);
    ::close(caches);
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the application object, which loads the platform plugin as it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new AsAlice);
    // The environment's SetUp runs in here, so QApplication was already built as root and its
    // thread goes through the switch too.
    return RUN_ALL_TESTS();
}
