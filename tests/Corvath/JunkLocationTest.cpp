#include "FileLayerSupport.h"

#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Corvath/mac_file/find_user_cache/junk_scan_detail.h"
#include "Corvath/util/DescriptorWalk.h"
#include "support/HostileNames.h"
#include "support/MacTree.h"
#include "support/WaitFor.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <set>

#include <csignal>

namespace {

using Scanner = int (*)(FileStatusCallback, int32_t*);

class JunkLocation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScanCollector::clear();
        init_single_statistic_counter();
        free(fire_fox_default_path);
        fire_fox_default_path = nullptr;
    }
    void TearDown() override
    {
        free(fire_fox_default_path);
        fire_fox_default_path = nullptr;
    }
    std::set<std::string> scan(Scanner s)
    {
        ScanCollector::clear();
        int32_t stop = 0;
        EXPECT_EQ(s(&ScanCollector::callback, &stop), 0);
        std::set<std::string> out;
        for (const auto& [path, size] : ScanCollector::relative(t.root()))
            out.insert(path);
        return out;
    }
    // Writes the private-cache list with the given folders.
    void writeList(const QStringList& folders)
    {
        QByteArray text = "private cache folders:\n";
        for (const QString& f : folders)
            text += QFile::encodeName(f) + " rwx 0 4 4096 1700000000\n";
        t.file(support.mid(t.root().size()) + QStringLiteral("/app_settings"), text);
    }

    MacTree t;
    QString support = t.folder(QStringLiteral("~/Library/Application Support/RovoRodozoz"));
    GlobalText home { dev_file_home_domain_key, t.home() };
    GlobalText supportFolder { dev_file_app_support_folder, support };
};

} // namespace

TEST_F(JunkLocation, PlacesAndHowTheyAreReported)
{
    // Each place gets a file "a" and a folder "d" holding "b".
    const struct {
        Scanner scanner;
        const char* place;
        const char* how; // level, tree, entry
    } cases[] = {
        { system_cache_file, "/Library/Caches", "level" },
        { ios_updates_file, "~/Library/iTunes/iPod Software Updates", "level" },
        { ios_photo_cache, "~/Pictures/iPod Photo Cache", "entry" },
        { safari_internet_cache, "~/Library/Caches/com.apple.Safari", "tree" },
        { safari_cookies_cache, "~/Library/Safari/LocalStorage", "level" },
        { safari_download_cache, "~/Library/Safari/Downloads.plist", "entry" },
        { firefox_internet_cache, "~/Library/Caches/Firefox", "tree" },
        { chrome_internet_cache, "~/Library/Caches/Google/Chrome", "tree" },
        { chrome_cookies_cache, "~/Library/Application Support/Google/Chrome/Default/Local Storage", "level" },
        { opera_intetnet_cache, "~/Library/Caches/com.operasoftware.Opera", "tree" },
        { opera_cookies_cache, "~/Library/Application Support/com.operasoftware.Opera/Local Storage", "level" },
        { itunes_backups, "~/Library/Application Support/MobileSync/Backup", "level" },
        { itunes_ios_apps, "~/Music/iTunes/iTunes Media/Mobile Applications", "level" },
        { itunes_cache, "~/Library/Caches/com.apple.iTunes/SubscriptionPlayCache", "level" },
        { itunes_download, "~/Music/Music/Media/Downloads-Music", "level" },
        { itunes_iossoftware_updates, "~/Library/iTunes/iPad Software Updates", "level" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        EXPECT_TRUE(scan(c.scanner).empty()); // missing places are skipped
        const QString place = t.path(QLatin1String(c.place));
        t.file(QLatin1String(c.place) + QStringLiteral("/a"));
        t.file(QLatin1String(c.place) + QStringLiteral("/d/b"));
        const std::string p = t.path(QLatin1String(c.place)).mid(t.root().size() + 1).toStdString();
        const std::string how = c.how;
        const std::set<std::string> expected = how == "entry" ? std::set<std::string> { p }
            : how == "tree"                                   ? std::set<std::string> { p + "/a", p + "/d", p + "/d/b" }
                                                              : std::set<std::string> { p + "/a", p + "/d" };
        EXPECT_EQ(scan(c.scanner), expected);
        QDir(place).removeRecursively();
    }
}

TEST_F(JunkLocation, UserCaches)
{
    t.sizedFile(QStringLiteral("~/Library/Caches/com.a/x"), 100);
    t.sizedFile(QStringLiteral("~/Library/Caches/com.a/y/z"), 50);
    t.sizedFile(QStringLiteral("~/Library/Caches/top.txt"), 10);
    t.file(QStringLiteral("~/Library/Containers/com.apple.Notes/Data/Library/Caches/n1"));
    t.file(QStringLiteral("~/Library/Containers/org.mozilla.firefox/Data/Library/Caches/f1"));
    // A container that is a link may point anywhere: not followed.
    t.file(QStringLiteral("/outside/Data/Library/Caches/o1"));
    t.symlink(QStringLiteral("~/Library/Containers/com.evil.link"), t.path(QStringLiteral("/outside")));
    const QString c1 = t.folder(QStringLiteral("/private/var/folders/ab/cdef/C"));
    const QString c2 = t.folder(QStringLiteral("/private/var/folders/gh/ijkl/C"));
    t.file(QStringLiteral("/private/var/folders/ab/cdef/C/p1"));
    t.file(QStringLiteral("/private/var/folders/gh/ijkl/C/p2"));
    t.file(QStringLiteral("/Library/notprivate/p3"));
    // Every recorded folder is read; one outside the private tree is not.
    writeList({ c1 + QLatin1Char('/'), c2 + QLatin1Char('/'), t.path(QStringLiteral("/Library/notprivate")) });

    EXPECT_EQ(scan(user_cache_file),
        (std::set<std::string> {
            "Users/tester/Library/Caches/com.a",
            "Users/tester/Library/Caches/top.txt",
            "Users/tester/Library/Containers/com.apple.Notes/Data/Library/Caches/n1",
            "private/var/folders/ab/cdef/C/p1",
            "private/var/folders/gh/ijkl/C/p2",
        }));
    // A top-level cache carries its summed size.
    for (const Reported& r : ScanCollector::items()) {
        if (r.name == "com.a") {
            EXPECT_GE(r.size, 150);
        }
    }
}

// A place, or a folder on the way to it, that is a link leads elsewhere (here
// into the user's documents): nothing there is reported as junk. The same place
// made of real folders is reported, so each case reaches the files it stands for.
TEST_F(JunkLocation, PlacesReachedThroughALinkReportNothing)
{
    const struct {
        Scanner scanner;
        const char* link; // the folder that becomes a link
        const char* below; // from the link to the place
    } cases[] = {
        { user_cache_file, "~/Library/Containers/com.app.notes/Data/Library/Caches", "" },
        { user_cache_file, "~/Library/Containers/com.app.notes/Data", "/Library/Caches" },
        { user_cache_file, "~/Library/Caches", "" },
        { user_cache_file, "/private/var/folders/ab", "/cdef/C" },
        { user_log_file, "~/Library/Containers/com.app.notes/Data/Library", "/Logs" },
        { system_cache_file, "/Library/Caches", "" },
        { safari_internet_cache, "~/Library/Caches/com.apple.Safari", "" },
        { chrome_cookies_cache, "~/Library/Application Support/Google", "/Chrome/Default/Local Storage" },
        { ios_photo_cache, "~/Pictures", "/iPod Photo Cache" },
        { itunes_backups, "~/Library/Application Support/MobileSync", "/Backup" },
        { itunes_extras, "~/Music/iTunes", "/iTunes Media/Movies" },
    };
    writeList({ t.path(QStringLiteral("/private/var/folders/ab/cdef/C/")) });
    const QString elsewhere = QStringLiteral("~/Documents/Elsewhere");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const QString link = QLatin1String(c.link);
        const QString below = QLatin1String(c.below);
        QDir(t.path(link)).removeRecursively();
        t.file(elsewhere + below + QStringLiteral("/Thesis/chapter1.tex"));
        t.symlink(link, t.path(elsewhere));
        EXPECT_EQ(scan(c.scanner), std::set<std::string>());

        QFile::remove(t.path(link));
        t.file(link + below + QStringLiteral("/Thesis/chapter1.tex"));
        EXPECT_FALSE(scan(c.scanner).empty());
        QDir(t.path(link)).removeRecursively();
        QDir(t.path(elsewhere)).removeRecursively();
    }
}

// Where a listing may start: the home and the Mac root may be reached through
// links (the home often is), every step below them must be a real folder.
TEST(ListedFolders, OnlyRealFoldersBelowTheHomeAndTheRoot)
{
    MacTree t;
    QTemporaryDir outside;
    t.folder(QStringLiteral("/Elsewhere/home/Library/Caches"));
    t.symlink(QStringLiteral("/Users/linked"), t.path(QStringLiteral("/Elsewhere/home")));
    t.symlink(QStringLiteral("/Library/Linked"), t.path(QStringLiteral("/Elsewhere")));
    QFile::link(t.path(QStringLiteral("/Elsewhere")), outside.filePath(QStringLiteral("link")));
    const QByteArray oldHome = qgetenv("MACOS_HOME");
    qputenv("MACOS_HOME", QFile::encodeName(t.path(QStringLiteral("/Users/linked"))));
    const struct {
        QString folder;
        bool opens;
    } cases[] = {
        { t.path(QStringLiteral("/Users/linked")), true },
        { t.path(QStringLiteral("/Users/linked/Library/Caches")), true },
        { t.path(QStringLiteral("/Library/Caches")), true }, { t.path(QStringLiteral("/Library/Caches/")), true },
        { t.root(), true }, { t.path(QStringLiteral("/Library/Linked/home")), false },
        { t.home() + QStringLiteral("/../linked"), false },
        { outside.filePath(QStringLiteral("link")), true }, // outside both: as given
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescriptorWalk::openListedFolder(c.folder).isOpen(), c.opens) << c.folder.toStdString();
    qputenv("MACOS_HOME", oldHome);
}

// lsof answers with two files in a private cache folder "C" holding "inside",
// and one elsewhere; each run touches marker.
QString fakePrivateCacheLsof(MacTree& t, FakeTools& tools, const QString& marker)
{
    const QString folder = t.folder(QStringLiteral("/private/var/folders/ab/cd ef/C"));
    t.file(QStringLiteral("/private/var/folders/ab/cd ef/C/inside"));
    const QByteArray lsofOut = "COMMAND   PID USER   FD   TYPE DEVICE SIZE/OFF NODE NAME\n"
                               "app     123 tester  txt    REG  1,4    100  99 "
        + QFile::encodeName(folder)
        + "/com.x/file.db\n"
          "app     123 tester  txt    REG  1,4    100  99 "
        + QFile::encodeName(folder)
        + "/other\n"
          "app     124 tester  cwd    DIR  1,4    100  98 "
        + QFile::encodeName(t.path(QStringLiteral("/private/var/folders/zz"))) + "\n";
    t.file(QStringLiteral("/lsof.txt"), lsofOut);
    tools.add(QStringLiteral("lsof"),
        "touch \"" + QFile::encodeName(marker) + "\"\ncat \"" + QFile::encodeName(t.path(QStringLiteral("/lsof.txt")))
            + "\"");
    return folder;
}

TEST_F(JunkLocation, PrivateCacheFoldersFoundOnceThenRead)
{
    FakeTools tools;
    const QString marker = tools.path() + QStringLiteral("/lsof-ran");
    const QString folder = fakePrivateCacheLsof(t, tools, marker);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        int32_t stop = 0;
        FileList* list = fd_pri_cache_file_list(&ScanCollector::callback, &stop);
        ASSERT_NE(list, nullptr);
        EXPECT_STREQ(list->status->name, "inside");
        EXPECT_EQ(list->next, nullptr);
        free_file_list(list);
        EXPECT_EQ(QFileInfo::exists(marker), round == 0);
        QFile::remove(marker);
    }
    QFile settings(support + QStringLiteral("/app_settings"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = settings.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QByteArray("private cache folders:"));
    EXPECT_TRUE(lines[1].startsWith(QByteArray(QFile::encodeName(folder) + "/ rw")));
}

// The user-cache scan starts lsof before its caches walk: the private folders
// come out as before, found once and then read from the saved list.
TEST_F(JunkLocation, UserCachesFindPrivateFoldersOnceThenRead)
{
    FakeTools tools;
    const QString marker = tools.path() + QStringLiteral("/lsof-ran");
    fakePrivateCacheLsof(t, tools, marker);
    t.file(QStringLiteral("~/Library/Caches/com.y/f"));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(scan(user_cache_file),
            (std::set<std::string> { "Users/tester/Library/Caches/com.y", "private/var/folders/ab/cd ef/C/inside" }));
        EXPECT_EQ(QFileInfo::exists(marker), round == 0);
        QFile::remove(marker);
    }
}

// Where the Mac root has no private cache tree, lsof could name nothing in it:
// the user-cache scan does not start it, and saves the empty list lsof's empty
// answer would have saved. Once the tree is there, a scan with no saved list asks.
TEST_F(JunkLocation, NoPrivateCacheTreeStartsNoLsof)
{
    FakeTools tools;
    const QString marker = tools.path() + QStringLiteral("/lsof-ran");
    tools.add(QStringLiteral("lsof"), "touch \"" + QFile::encodeName(marker) + "\"");
    t.file(QStringLiteral("~/Library/Caches/com.y/f"));
    const QString list = support + QStringLiteral("/app_settings");
    for (const QString& missing : { QStringLiteral("/private/var/folders"), QStringLiteral("/private/var") }) {
        SCOPED_TRACE(missing.toStdString());
        QDir(t.path(missing)).removeRecursively();
        QFile::remove(list);
        EXPECT_EQ(scan(user_cache_file), (std::set<std::string> { "Users/tester/Library/Caches/com.y" }));
        EXPECT_FALSE(QFileInfo::exists(marker)) << "lsof was started";
        QFile saved(list);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), QByteArray("private cache folders:\n"));
    }

    t.folder(QStringLiteral("/private/var/folders"));
    QFile::remove(list);
    scan(user_cache_file);
    EXPECT_TRUE(QFileInfo::exists(marker)) << "a private cache tree is asked about";
}

// A stop while lsof runs kills it at once: its answer says so, and the scan
// given it ends without the private folders and saves nothing, since lsof's
// part of an answer is no list of them.
TEST_F(JunkLocation, AStopEndsTheWaitForLsofAndSavesNothing)
{
    FakeTools tools;
    const QString started = tools.path() + QStringLiteral("/lsof-started");
    const QString pidFile = tools.path() + QStringLiteral("/lsof-pid");
    tools.add(QStringLiteral("lsof"),
        "echo $$ > \"" + QFile::encodeName(pidFile) + "\"\ntouch \"" + QFile::encodeName(started)
            + "\"\necho 'COMMAND   PID USER   FD   TYPE DEVICE SIZE/OFF NODE NAME'\nexec sleep 600");
    t.file(QStringLiteral("~/Library/Caches/com.y/f"));

    int32_t stop = 0;
    std::future<mac_file_detail::PrivateFolders> ahead = mac_file_detail::pri_folders_ahead(&stop);
    ASSERT_TRUE(ahead.valid());
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(started); }));
    __atomic_store_n(&stop, 1, __ATOMIC_RELEASE);
    const mac_file_detail::PrivateFolders answer = ahead.get();
    EXPECT_TRUE(answer.stopped) << "the wait ended on the stop, not when lsof's time was up";
    EXPECT_EQ(answer.folders, nullptr);
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const pid_t lsof = pid_t(pid.readAll().trimmed().toInt());
    ASSERT_GT(lsof, 0);
    EXPECT_NE(::kill(lsof, 0), 0) << "lsof was killed, not waited for";

    // The answer alone tells the scan: it saves nothing whatever its own flag says now.
    std::promise<mac_file_detail::PrivateFolders> handed;
    handed.set_value(answer);
    ScanCollector::clear();
    int32_t scanStop = 0;
    free_file_list(mac_file_detail::pri_cache_file_list(handed.get_future(), &ScanCollector::callback, &scanStop));
    EXPECT_TRUE(ScanCollector::relative(t.root()).empty());
    QFile settings(support + QStringLiteral("/app_settings"));
    EXPECT_TRUE(!settings.open(QIODevice::ReadOnly) || settings.readAll().isEmpty()) << "nothing is saved";

    // The next scan asks lsof again.
    const QString marker = tools.path() + QStringLiteral("/lsof-ran");
    fakePrivateCacheLsof(t, tools, marker);
    EXPECT_EQ(scan(user_cache_file),
        (std::set<std::string> { "Users/tester/Library/Caches/com.y", "private/var/folders/ab/cd ef/C/inside" }));
    EXPECT_TRUE(QFileInfo::exists(marker));
}

TEST_F(JunkLocation, PrivateCachePaths)
{
    const std::string root = native(t.path(QStringLiteral("/private/var/folders"))).str();
    const struct {
        const char* system;
        std::string path;
        const char* folder;
    } cases[] = {
        { "12.7.1", root + "/ab/cdef/C/com.x/y", "/ab/cdef/C/" },
        { "10.5.8", root + "/ab/cdef/-Cache-/x", "/ab/cdef/-Cache-/" },
        { "10.5.8", root + "/ab/cdef/C/x", nullptr },
        { "12.7.1", root + "/ab/cdef/T/x", nullptr },
        { "12.7.1", "/elsewhere/ab/cdef/C/x", nullptr },
    };
    for (const auto& c : cases) {
        GlobalText version { dev_system_version, QLatin1String(c.system) };
        char* m = mat_str_with_path(c.path.c_str());
        EXPECT_EQ(m ? std::string(m) : "<null>", c.folder ? root + c.folder : "<null>") << c.path;
        free(m);
    }
    char* p = frmt_pattern("com.??.?");
    EXPECT_STREQ(p, "com.?.?");
    free(p);
}

TEST_F(JunkLocation, LogsAndEntries)
{
    t.file(QStringLiteral("~/Library/Logs/app.log"));
    t.file(QStringLiteral("~/Library/Containers/com.x.y/Data/Library/Logs/c.log"));
    t.file(QStringLiteral("~/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2"));
    EXPECT_EQ(scan(user_log_file),
        (std::set<std::string> {
            "Users/tester/Library/Logs/app.log",
            "Users/tester/Library/Containers/com.x.y/Data/Library/Logs/c.log",
            "Users/tester/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2",
        }));
    EXPECT_EQ(ScanCollector::items().back().name, ""); // the entry comes last, as a lone record

    t.file(QStringLiteral("/private/var/log/asl/x.asl"));
    init_single_statistic_counter();
    EXPECT_EQ(scan(system_log_file), (std::set<std::string> { "private/var/log/asl" }));
    EXPECT_EQ(total_of_single_statistic_count, 1);
    EXPECT_EQ(current_of_single_statistic_count, 1);
    init_single_statistic_counter();
    EXPECT_EQ(system_log_file(nullptr, nullptr), 0);
    EXPECT_EQ(total_of_single_statistic_count, 0);
}

TEST_F(JunkLocation, ChromeHistoryFiles)
{
    const char* names[]
        = { "History Provider Cache", "Archived History", "Current Tabs", "Last Tabs", "Top Sites", "Visited Links" };
    for (int present = 0; present < 2; ++present) {
        std::set<std::string> expected;
        for (int i = 0; i < 6; ++i) {
            const QString rel
                = QStringLiteral("~/Library/Application Support/Google/Chrome/Default/") + QLatin1String(names[i]);
            if ((i % 2) == present) {
                t.file(rel);
                expected.insert(t.path(rel).mid(t.root().size() + 1).toStdString());
            } else {
                QFile::remove(t.path(rel));
            }
        }
        EXPECT_EQ(scan(chrome_history_cache), expected);
    }
}

TEST_F(JunkLocation, MediaExtrasAndSessions)
{
    t.file(QStringLiteral("~/Music/iTunes/iTunes Media/Home Videos/v1.m4v"));
    t.file(QStringLiteral("~/Music/iTunes/iTunes Media/Home Videos/sub/v2.m4v"));
    EXPECT_EQ(scan(itunes_extras),
        (std::set<std::string> {
            "Users/tester/Music/iTunes/iTunes Media/Home Videos/v1.m4v",
            "Users/tester/Music/iTunes/iTunes Media/Home Videos/sub/v2.m4v",
        }));
    EXPECT_EQ(ScanCollector::items().size(), 2u);

    t.file(QStringLiteral("~/Library/Application Support/com.operasoftware.Opera/Current Session"));
    EXPECT_EQ(scan(opera_session_cache).size(), 1u);
    EXPECT_EQ(opera_session_cache(nullptr, nullptr), 0);
}

TEST_F(JunkLocation, FirefoxProfile)
{
    EXPECT_TRUE(scan(firefox_internet_sesssion).empty());
    EXPECT_TRUE(scan(firefox_site_preference).empty());
    EXPECT_EQ(fire_fox_default_path, nullptr);

    const QString ini = QStringLiteral("~/Library/Application Support/Firefox/profiles.ini");
    t.file(ini, "[Profile0]\nName=default\nPath=../../../../..\n");
    EXPECT_EQ(acq_firefox_default_file(), 0); // a profile path may not climb out

    t.file(ini, "[General]\r\nStartWithLastProfile=1\r\n[Profile0]\r\nPath=Profiles/abc.default\r\n");
    t.file(QStringLiteral("~/Library/Application Support/Firefox/Profiles/abc.default/sessionstore.jsonlz4"));
    t.file(QStringLiteral("~/Library/Application Support/Firefox/Profiles/abc.default/content_prefs.sqlite"));
    EXPECT_EQ(scan(firefox_site_preference),
        (std::set<std::string> {
            "Users/tester/Library/Application Support/Firefox/Profiles/abc.default/content_prefs.sqlite" }));
    EXPECT_EQ(scan(firefox_internet_sesssion).size(), 2u);
    EXPECT_STREQ(fire_fox_default_path,
        native(t.path(QStringLiteral("~/Library/Application Support/Firefox/Profiles/abc.default"))));
}

TEST_F(JunkLocation, NoHomeMeansNothing)
{
    t.file(QStringLiteral("~/Library/Caches/c"));
    GlobalText noHome { dev_file_home_domain_key, QString() };
    GlobalText noSupport { dev_file_app_support_folder, QString() };
    for (Scanner s : { user_cache_file, user_log_file, safari_history_cache, chrome_session_cache, itunes_extras })
        EXPECT_TRUE(scan(s).empty());
    EXPECT_EQ(fd_pri_cache_file(), nullptr);
}

TEST_F(JunkLocation, HostileNamesInCaches)
{
    HostileNames h;
    const QString caches = t.folder(QStringLiteral("~/Library/Caches/com.apple.Safari"));
    for (const QString& n : HostileNames::names())
        t.file(QStringLiteral("~/Library/Caches/com.apple.Safari/") + n, "x");
    const std::set<std::string> found = scan(safari_internet_cache);
    EXPECT_EQ(found.size(), size_t(HostileNames::names().size()));
    for (const QString& n : HostileNames::names())
        EXPECT_TRUE(found.count(QString(caches + QLatin1Char('/') + n).mid(t.root().size() + 1).toStdString()))
            << n.toStdString();
    scan(user_cache_file);
    EXPECT_FALSE(h.canaryFired({ t.root() }));
}
