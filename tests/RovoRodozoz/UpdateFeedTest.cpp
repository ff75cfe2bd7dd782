/*
 * Checks the update feed and its banner cache against an HTTPS server that the fixtures start. In
 * the first group a test sets the server's routes, runs check(), which waits for the background
 * work, and then reads the outcome from the recording listener, the shared status objects and the
 * files on disk. The second group works on the cache's held folders directly and swaps the folder
 * for a link between opening and use. Shared objects are released around the tests, so that no
 * state passes from one to the next.
 */
#include "RovoRodozoz/Feeds/CheckUpdater.h"
#include "RovoRodozoz/Feeds/FeedCache.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/Shell/MainWindowController.h"

#include "Platform/Dispatch.h"
#include "Platform/Metadata.h"
#include "Platform/UserDefaults.h"
#include "support/HttpsServer.h"
#include "support/LinkSwapper.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"
#include "support/TrustedHttps.h"
#include "support/TwoUsers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

using namespace RovoRodozoz;

namespace {

// Both are 32 hex digits, the form the cache accepts as a file name; a test below cuts one to 31
// to have it refused.
const QString kMd5A = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kMd5B = QStringLiteral("fedcba9876543210fedcba9876543210");

// Keeps what the updater reports, in order of arrival. The statuses are appended under a lock, and
// the tests read the lists only after check() has waited for the background work.
struct Recorder : CheckUpdaterListener {
    std::mutex lock;
    QList<qint64> statuses;
    QList<bool> hadInfo;
    QList<AdModel> ads;
    bool limit = false;
    void updaterStatus(qint64 status, const UpdateInfo* info, bool) override
    {
        std::lock_guard g(lock);
        statuses.append(status);
        // Only the presence of the information is kept, so the pointer is not used after the call.
        hadInfo.append(info != nullptr);
    }
    // True stands for the version gate having warned: the check then ends without a status.
    bool updateSoftworeLimit() override { return limit; }
    void updateAds(const QList<AdModel>& a) override { ads = a; }
};

QByteArray readAll(const QString& path)
{
    // An unreadable file gives a marker text, so that it cannot be mistaken for an empty file in a
    // comparison.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A feed property list with a product section and optional banners.
QByteArray feed(const QString& build, const QString& min = QString(), const QString& ads = QString())
{
    // The version is the same in every feed; the build and the minimum are what the tests vary. A
    // null argument leaves its key out altogether, while an empty one that is not null still
    // writes the key.
    QString product = QStringLiteral("<key>version</key><string>2.0</string>");
    if (!build.isNull())
        product += QStringLiteral("<key>build</key><string>%1</string>").arg(build);
    if (!min.isNull())
        product += QStringLiteral("<key>min</key><string>%1</string>").arg(min);
    // Both places are filled by one arg() call, so a percent sign inside the product section is
    // not taken for a place marker.
    QString text
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>mac</key>"
                         "<dict><key>update</key><dict><key>product</key><dict>%1</dict>"
                         "<key>text</key><array><dict><key>language</key><string>en</string>"
                         "<key>url</key><string>https://example.invalid/get</string></dict></array>"
                         "</dict>%2</dict></dict></plist>")
              .arg(product, ads.isNull() ? QString() : QStringLiteral("<key>ad</key><array>%1</array>").arg(ads));
    return text.toUtf8();
}

// The values go into the XML as they are, so they must not hold characters such as & or <. The
// title serves one test as padding to make a feed longer.
QString banner(const QString& md5, const QString& url, const QString& title = QStringLiteral("t"))
{
    return QStringLiteral("<dict><key>bgmd5</key><string>%1</string><key>bgurl</key><string>%2</string>"
                          "<key>title</key><string>%3</string></dict>")
        .arg(md5, url, title);
}

// Gives each test a tree, a server with the feed's address set, and a manual updater that reports
// to the recorder. The tests change the routes, the address or the manual flag as they need.
class UpdateFeed : public Support::TrustedHttpsTest {
protected:
    void SetUp() override
    {
        // Dropped before anything is set, because the publish date below must land in the fresh
        // object.
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
        // A fatal failure inside startServer() would leave only that function; this form ends
        // SetUp too, before the server is used.
        ASSERT_NO_FATAL_FAILURE(startServer());
        setAddress(server->url(QStringLiteral("/update.plist")));
        // The installed build that feeds are measured against: 20260401 is older, 20260601 is
        // newer.
        SoftwareInfo::shared().publishDate = QStringLiteral("20260501");
        updater = CheckUpdater::create();
        updater->setListener(listener);
        updater->setIsManual(true);
    }
    void TearDown() override
    {
        // Background work must end first, since it may still use the updater and the server taken
        // down next.
        Platform::Dispatch::waitForGlobal();
        updater.reset();
        stopServer();
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
    }
    static void setAddress(const QString& url)
    {
        Platform::UserDefaults::standard().setValue(QStringLiteral("Upgrade_URL_1"), url);
    }
    // Runs one check to its end and returns the statuses it reported. Only the statuses are
    // cleared beforehand; hadInfo goes on growing over several checks.
    QList<qint64> check()
    {
        listener->statuses.clear();
        updater->checkUpdate();
        Platform::Dispatch::waitForGlobal();
        return listener->statuses;
    }
    QString cache() const { return RuntimeStatus::shared().downloadCacheFolder() + QStringLiteral("/AdCache"); }

    MacTree tree;
    std::shared_ptr<Recorder> listener = std::make_shared<Recorder>();
    std::shared_ptr<CheckUpdater> updater;
};

} // namespace

TEST_F(UpdateFeed, StatusFollowsBuildMinimumAndSkippedBuild)
{
    // The last two fields are the results expected. A null build ends as a null string, for which
    // feed() writes no build key.
    struct Case {
        const char *name, *build, *min, *skipped;
        bool manual;
        qint64 status;
        bool mustUpdate;
    };
    // The build is compared with 20260501. A minimum of 20260515 lies above that, so the update
    // becomes compulsory. A skipped 20260601 silences that same build in a silent check, but not
    // in a manual one, and not the later 20260610. As text "9" would sort after "20260501"; as a
    // number it is smaller, so the status is 0.
    const QList<Case> cases {
        { "same build", "20260501", "", "", true, 0, false },
        { "older build", "20260401", "", "", true, 0, false },
        { "newer build, manual", "20260601", "", "", true, 1, false },
        { "newer build, below minimum", "20260601", "20260515", "", true, 1, true },
        { "skipped build, silent", "20260601", "", "20260601", false, 0, false },
        { "skipped build, manual", "20260601", "", "20260601", true, 1, false },
        { "newer than skipped", "20260610", "", "20260601", false, 1, false },
        { "digit runs compare as numbers", "9", "", "", true, 0, false },
        { "no build in the feed", nullptr, "", "", true, 0, false },
    };
    for (const Case& c : cases) {
        // The stored result of the case before is wiped, so that each case is judged on its own
        // feed.
        SoftwareConfig fresh;
        RuntimeStatus::shared().setSoftwareConfig(fresh);
        // The skipped build outlives a case in the defaults, so a case without one has to remove
        // it.
        if (*c.skipped)
            Platform::UserDefaults::standard().setValue(
                QStringLiteral("skip_build_date"), QString::fromLatin1(c.skipped));
        else
            Platform::UserDefaults::standard().remove(QStringLiteral("skip_build_date"));
        const QString min = *c.min ? QString::fromLatin1(c.min) : QString();
        server->setRoute("/update.plist", { feed(QString::fromLatin1(c.build), min) });
        updater->setIsManual(c.manual);
        // Comparing whole lists also demands that a check reports exactly once.
        EXPECT_EQ(check(), QList<qint64> { c.status }) << c.name;
        EXPECT_EQ(SoftwareInfo::shared().mustUpdate, c.mustUpdate) << c.name;
        if (c.mustUpdate) {
            EXPECT_EQ(SoftwareInfo::shared().mustUpdateURL, QStringLiteral("https://example.invalid/get"));
        }
    }
    // The version gate's warning silences the attempt.
    listener->limit = true;
    // This build would give status 1 without the limit, so an empty list can only come from the
    // gate.
    server->setRoute("/update.plist", { feed(QStringLiteral("20260601")) });
    EXPECT_TRUE(check().isEmpty());
}

TEST_F(UpdateFeed, AFreshCheckNeverAppendsToTheEarlierFeed)
{
    // The second feed is longer: resuming from the old file would splice the two.
    const QByteArray first = feed(QStringLiteral("20260401"));
    const QByteArray second = feed(QStringLiteral("20260601"), QString(),
        banner(
            QStringLiteral("x"), QStringLiteral("https://example.invalid/none.png"), QString(400, QLatin1Char('y'))));
    // Guards the premise: if the second feed were not longer, the test would no longer cover the
    // case it describes.
    ASSERT_GT(second.size(), first.size());
    server->setRoute("/update.plist", { first });
    EXPECT_EQ(check(), QList<qint64> { 0 });
    server->setRoute("/update.plist", { second });
    EXPECT_EQ(check(), QList<qint64> { 1 });
    // The file must match byte for byte; a splice would keep the beginning of the first feed.
    EXPECT_EQ(readAll(updater->updateFileLocalPath()), second);
    // Covers the requests of both checks: neither asked the server for a part of the file.
    for (const auto& r : server->requests())
        EXPECT_FALSE(r.headers.contains("range"));
}

TEST_F(UpdateFeed, FailuresAreRetriedABoundedNumberOfTimes)
{
    // A certificate for another host is refused like any failed fetch.
    Support::HttpsServer wrongHost(certs->wrongHostCert(), certs->wrongHostKey());
    wrongHost.setRoute("/update.plist", { feed(QStringLiteral("20260601")) });
    setAddress(wrongHost.url(QStringLiteral("/update.plist")));
    // The parentheses matter: they build a list of maxAttempts entries, each -1, where braces
    // would make a list of two numbers. One status is expected for each attempt.
    EXPECT_EQ(check(), QList<qint64>(CheckUpdater::maxAttempts, -1));
    EXPECT_EQ(listener->hadInfo, QList<bool>(CheckUpdater::maxAttempts, false));
    EXPECT_FALSE(QFileInfo::exists(updater->updateFileLocalPath()));
    // The connection fails over the certificate, before a request is ever sent.
    EXPECT_TRUE(wrongHost.requests().isEmpty());

    // Without an address, or with one that is not https, the check fails once, quietly.
    for (const QString& address : { QString(), QStringLiteral("http://127.0.0.1/update.plist") }) {
        setAddress(address);
        // A single -1, unlike the fetch above: an address that cannot be used is not tried again.
        EXPECT_EQ(check(), QList<qint64> { -1 }) << address.toStdString();
    }
    // The fixture's own server has seen nothing, so no attempt fell back to the earlier address.
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(UpdateFeed, BannerImagesAreCachedByTheirMd5)
{
    const QByteArray png(300, 'p');
    server->setRoute("/a.png", { png });
    // The route holds 300 bytes, but the transfer breaks off after 120.
    Support::HttpsServer::Route cut { QByteArray(300, 'q') };
    cut.cutAt = 120;
    server->setRoute("/b.png", cut);
    const QString urlA = server->url(QStringLiteral("/a.png"));
    const QString urlB = server->url(QStringLiteral("/b.png"));
    // Build 1 is older than the installed one, so this also shows that banners are handled when
    // there is no update to offer.
    server->setRoute(
        "/update.plist", { feed(QStringLiteral("1"), QString(), banner(kMd5A, urlA) + banner(kMd5B, urlB)) });
    check();
    const QList<AdModel> ads = RuntimeStatus::shared().adConfig().ads;
    ASSERT_EQ(ads.size(), 2);
    // The file name is the md5 from the feed plus the extension taken from the image's address.
    EXPECT_EQ(ads[0].backgroundPath, cache() + QLatin1Char('/') + kMd5A + QStringLiteral(".png"));
    EXPECT_EQ(readAll(ads[0].backgroundPath), png);
    // The truncated image is not taken as cached, and nothing of it is left.
    EXPECT_TRUE(ads[1].backgroundPath.isEmpty());
    EXPECT_EQ(QDir(cache()).entryList(QDir::Files), QStringList { kMd5A + QStringLiteral(".png") });
    // The listener gets both banners, including the one whose image could not be cached.
    EXPECT_EQ(listener->ads.size(), 2);

    // A banner already cached is not fetched again; one that left the feed loses its image.
    const auto fetchesOf = [this](const QByteArray& path) {
        int n = 0;
        for (const auto& r : server->requests())
            n += r.path == path;
        return n;
    };
    // Counted before the second check, so that an unchanged number means the cached image was
    // used.
    const int before = fetchesOf("/a.png");
    check();
    EXPECT_EQ(fetchesOf("/a.png"), before);
    server->setRoute("/update.plist", { feed(QStringLiteral("1"), QString(), QStringLiteral("")) });
    check();
    EXPECT_TRUE(RuntimeStatus::shared().adConfig().ads.isEmpty());
    EXPECT_TRUE(QDir(cache()).entryList(QDir::Files).isEmpty());
}

TEST_F(UpdateFeed, HostileCacheNamesNeverTouchAnythingOutsideTheCache)
{
    // The file sits one level above the cache folder, just where the climbing names below lead:
    // "../victim" with ".png" added, seen from AdCache, is this file.
    const QString victim = RuntimeStatus::shared().downloadCacheFolder() + QStringLiteral("/victim.png");
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
    f.close();
    server->setRoute("/i.png", { QByteArray("evil") });
    const QString url = server->url(QStringLiteral("/i.png"));
    struct Case {
        const char* name;
        QString md5, url;
    };
    // Each name or extension breaks the form in one way: a path instead of hex digits, hex digits
    // followed by a path, 31 digits instead of 32, an extension with a hyphen, and one of ten
    // letters.
    const QList<Case> cases {
        { "climbs out", QStringLiteral("../victim"), url },
        { "absolute", victim, url },
        { "hex with a slash", kMd5A + QStringLiteral("/../../victim"), url },
        { "too short", kMd5A.left(31), url },
        { "odd extension", kMd5A, server->url(QStringLiteral("/i.p-ng")) },
        { "long extension", kMd5A, server->url(QStringLiteral("/i.abcdefghij")) },
    };
    QString ads;
    for (const Case& c : cases) {
        // The name is refused when the path is built; the same banners then go through a full
        // check, to show that the updater heeds the refusal.
        EXPECT_TRUE(FeedCache::imagePath(cache(), c.md5, c.url).isNull()) << c.name;
        ads += banner(c.md5, c.url);
    }
    server->setRoute("/update.plist", { feed(QStringLiteral("1"), QString(), ads) });
    check();
    for (const AdModel& ad : RuntimeStatus::shared().adConfig().ads)
        EXPECT_TRUE(ad.backgroundPath.isEmpty());
    EXPECT_TRUE(QDir(cache()).entryList(QDir::Files).isEmpty());
    // Nothing was even requested, so the refusal comes before the download.
    for (const auto& r : server->requests())
        EXPECT_NE(r.path, QByteArray("/i.png"));

    // A stored banner whose path points out of the cache is never deleted through it.
    AdModelConfig stored = RuntimeStatus::shared().adConfig();
    // The md5 is well formed and missing from the feed, so the check finds a banner that has left
    // and whose image is due for removal. Only the stored path is wrong, and the file it names
    // must survive.
    AdModel old;
    old.backgroundMd5 = kMd5B;
    old.backgroundPath = victim;
    stored.ads = { old };
    RuntimeStatus::shared().setAdConfig(stored);
    check();
    EXPECT_EQ(readAll(victim), "keep");
}

TEST_F(UpdateFeed, ACacheFolderThatIsALinkIsReplacedNotFollowed)
{
    const QString outside = tree.home() + QStringLiteral("/outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    // Only the parent folder is made, so that the name of the cache itself is free for the link.
    ASSERT_TRUE(QDir().mkpath(RuntimeStatus::shared().downloadCacheFolder()));
    ASSERT_TRUE(QFile::link(outside, cache()));
    server->setRoute("/a.png", { QByteArray("img") });
    server->setRoute("/update.plist",
        { feed(QStringLiteral("1"), QString(), banner(kMd5A, server->url(QStringLiteral("/a.png")))) });
    check();
    EXPECT_TRUE(QDir(outside).isEmpty());
    const QFileInfo folder(cache());
    // isDir() follows links and would be true for the link as well, hence the second question.
    EXPECT_TRUE(folder.isDir() && !folder.isSymLink());
    EXPECT_EQ(readAll(cache() + QLatin1Char('/') + kMd5A + QStringLiteral(".png")), "img");
}

// Our temporary or download folder turned into a link to the user's
// documents: nothing there is removed or written, and the check fails.
TEST_F(UpdateFeed, OurFoldersThatAreLinksAreRefusedNeverFollowed)
{
    const QString documents = tree.folder(QStringLiteral("~/Documents"));
    // It bears the same name as the feed file, so a check that followed the link would overwrite
    // or remove this very file.
    const QString letter = tree.file(QStringLiteral("~/Documents/update.plist"), "the user's own");
    server->setRoute("/a.png", { QByteArray("img") });
    server->setRoute("/update.plist",
        { feed(QStringLiteral("1"), QString(), banner(kMd5A, server->url(QStringLiteral("/a.png")))) });
    // With tmp linked the feed has nowhere to go and the check reports -1. With download linked
    // the feed still arrives, and its old build gives 0; only the banner image is refused.
    const struct {
        const char* folder;
        QList<qint64> statuses;
    } cases[] = { { "tmp", { -1 } }, { "download", { 0 } } };
    for (const auto& c : cases) {
        const QString ours = RuntimeStatus::shared().hiddenConfigPath() + QLatin1Char('/') + QLatin1String(c.folder);
        // The real folder has to go first, since a link cannot be made under a name that is taken.
        QDir(ours).removeRecursively();
        ASSERT_TRUE(QFile::link(documents, ours)) << c.folder;
        EXPECT_EQ(check(), c.statuses) << c.folder;
        EXPECT_EQ(readAll(letter), "the user's own") << c.folder;
        // Hidden entries are listed too, so a partial download under a hidden name would show.
        EXPECT_EQ(QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("update.plist") })
            << c.folder;
        // Removes the link and not the documents behind it, and so clears the way for the next
        // case.
        ASSERT_TRUE(QFile::remove(ours));
    }
    // In neither case was the image asked for, so its folder is refused before any transfer.
    for (const auto& r : server->requests())
        EXPECT_NE(r.path, "/a.png");
}

TEST_F(UpdateFeed, TheWindowsCheckFetchesBothFeedsOffTheMainThread)
{
    server->setRoute("/update.plist", { feed(QStringLiteral("20260601")) });
    // The smallest notice feed that leaves a trace: a single time limit entry, which the wait
    // below counts.
    server->setRoute("/notify.plist",
        { QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>timelimit</key><dict>"
                     "<key>4</key><dict/></dict></dict></plist>") });
    Platform::UserDefaults::standard().setValue(
        QStringLiteral("Notify_URL"), server->url(QStringLiteral("/notify.plist")));
    MainWindowController controller(false);
    controller.checkForUpdateWithManual(true);
    // The version gate is asked on the main queue, so the loop runs while waiting.
    EXPECT_TRUE(QTest::qWaitFor([] { return RuntimeStatus::shared().advertConfig().timelimitAds.size() == 1; }, 5000));
    // The wait above ends with the notice feed; the update feed may still be on its way, so the
    // background work is waited for before its result is read.
    Platform::Dispatch::waitForGlobal();
    EXPECT_EQ(RuntimeStatus::shared().softwareConfig().buildDate, QStringLiteral("20260601"));
    // TearDown does not touch this key, so the test clears it itself.
    Platform::UserDefaults::standard().remove(QStringLiteral("Notify_URL"));
}

namespace {

// Lists hidden and system entries as well, sorted by name, so that a listing can be compared
// directly with a sorted list. A folder that does not exist gives an empty list.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// An act on what a held folder gives, and what the folder first opened then holds.
template <class Held> struct HeldAct {
    // run gets the held object and the number of the round, and returns whether it succeeded.
    // after gets the number of rounds and returns the names that must then be in the folder, in
    // sorted order.
    const char* name;
    std::function<bool(const Held&, int)> run;
    std::function<QStringList(int times)> after;
};

// Runs acts on a held folder while its path is changed underneath. It has no updater: the acts
// call the cache directly.
class HeldFeedCache : public Support::TrustedHttpsTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startServer());
        // alice's downloads must reach the test authority too.
        ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(certs->caFile()).path()).constData(), 0755), 0);
        server->setRoute("/a.png", { QByteArray("img") });
    }
    void TearDown() override
    {
        stopServer();
        RuntimeStatus::releaseShared();
    }

    // Each act, as root cleaning for alice and as alice herself, on what open() gives for
    // the folder prepare() makes (it also plants bob's folder, and names both): the folder
    // is then swapped for a link to bob's folder once, or back and forth while the act
    // runs kTimes. Every act must succeed in the folder first opened, and nothing of
    // bob's may be opened or changed.
    template <class Held>
    void eachActKeepsToTheFolderFirstOpened(const QList<HeldAct<Held>>& acts,
        const std::function<std::pair<QString, QString>(TwoUsers&)>& prepare, const std::function<Held()>& open)
    {
        // Every act is run in four settings, two users by two ways of swapping, each time in a new
        // tree.
        constexpr int kTimes = 8;
        for (const bool asAlice : { false, true }) {
            for (const bool swapping : { false, true }) {
                for (const HeldAct<Held>& act : acts) {
                    SCOPED_TRACE(std::string(act.name) + (asAlice ? ", as alice" : ", as root for alice")
                        + (swapping ? ", swapped back and forth" : ", swapped once"));
                    MacTree t(QStringLiteral("alice"));
                    // Released once the new tree exists, so that prepare() does not get paths
                    // remembered from the round before.
                    RuntimeStatus::releaseShared();
                    TwoUsers users(t, asAlice);
                    const auto [folder, bobs] = prepare(users);
                    users.ownHome();
                    // The snapshot and the watch begin only after the set-up, whose own writes to
                    // bob's folder must not count as changes.
                    const auto before = users.snapshot();
                    auto watch = users.watchBobsFiles();
                    // Where the folder is swapped once it ends up under a second name, with the
                    // link in its old place. Where it is swapped back and forth, it is checked
                    // afterwards under its own name.
                    const QString real = swapping ? folder : folder + QStringLiteral(" (real)");
                    const QString link = folder + QStringLiteral(" (link)");
                    const int times = swapping ? kTimes : 1;
                    QList<bool> done;
                    ASSERT_TRUE(TwoUsers::run(asAlice, [&] {
                        // Opened before any swap: this moment decides which folder all the later
                        // acts must reach.
                        const Held held = open();
                        ASSERT_TRUE(held.isOpen());
                        if (swapping) {
                            LinkSwapper swapper(folder, QFileInfo(link).fileName(), bobs);
                            ASSERT_TRUE(swapper.isValid());
                            swapper.start();
                            // The same held object serves all the rounds, so no round gets a
                            // chance to look the path up afresh.
                            for (int i = 0; i < times; ++i)
                                done.append(act.run(held, i));
                            // The swapper must have stopped before the link's name is cleared, or
                            // it could put the link back. The unlink may find nothing, and its
                            // result is not used.
                            swapper.stop();
                            ::unlink(QFile::encodeName(link).constData());
                        } else {
                            // Rename first, then link: symlink fails while the name is still
                            // taken.
                            ASSERT_EQ(
                                ::rename(QFile::encodeName(folder).constData(), QFile::encodeName(real).constData()),
                                0);
                            ASSERT_EQ(
                                ::symlink(QFile::encodeName(bobs).constData(), QFile::encodeName(folder).constData()),
                                0);
                            done.append(act.run(held, 0));
                        }
                    }));
                    // The length counts as well: a body that stopped early at an assertion leaves
                    // a shorter list, and the comparison fails.
                    EXPECT_EQ(done, QList<bool>(times, true));
                    EXPECT_EQ(entries(real), act.after(times));
                    EXPECT_EQ(entries(bobs), QStringList { QStringLiteral("keep") });
                    EXPECT_EQ(watch.opened(), "");
                    // Changes in alice's home are expected, so only the paths below bob's are kept
                    // for the check.
                    const QStringList changed
                        = QString::fromStdString(users.changedSince(before)).split(QLatin1Char('\n'));
                    EXPECT_EQ(changed.filter(QStringLiteral("/Users/bob")), QStringList());
                }
            }
        }
    }
};

} // namespace

// The cache folder is held from when it was opened: swapped for a link to
// bob's folder after that, once or back and forth while the acts run, each act
// still lands in the folder first opened, and nothing of bob's is opened or
// changed; as root cleaning for alice and as alice herself.
TEST_F(HeldFeedCache, EachActGoesToTheFolderFirstOpenedWhateverIsSwappedIn)
{
    // Makes a different, well-formed name for each round: the number in hex, padded with zeros to
    // 32 digits, so 3 becomes 31 zeros and a 3.
    const auto md5Of = [](int i) { return QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')); };
    const QString kept = kMd5B + QStringLiteral(".png");
    const QString url = server->url(QStringLiteral("/a.png"));
    // Each act must return true in every round. For the removal that means a file already gone
    // counts as success, since only the first of the eight rounds finds one.
    const QList<HeldAct<FeedCache::Folder>> acts {
        { "download",
            [&](const FeedCache::Folder& f, int i) {
                auto d = CurlDownload::create();
                return f.fetchImage(*d, url, f.imagePath(md5Of(i), url));
            },
            [&](int times) {
                // The planted image stays and each round adds one, so eight rounds leave nine
                // names. The list is sorted because entries() returns its names in order.
                QStringList out { kept };
                for (int i = 0; i < times; ++i)
                    out.append(md5Of(i) + QStringLiteral(".png"));
                out.sort();
                return out;
            } },
        { "look", [&](const FeedCache::Folder& f, int) { return f.holds(f.path() + QLatin1Char('/') + kept); },
            [&](int) { return QStringList { kept }; } },
        { "remove", [&](const FeedCache::Folder& f, int) { return f.removeCached(f.path() + QLatin1Char('/') + kept); },
            [](int) { return QStringList(); } },
    };
    eachActKeepsToTheFolderFirstOpened<FeedCache::Folder>(
        acts,
        [&](TwoUsers& users) {
            // The path is read inside the lambda because every round has a new tree and a new
            // shared status.
            const QString cache = RuntimeStatus::shared().downloadCacheFolder() + QStringLiteral("/AdCache");
            // The file planted for bob is named only to get at its folder, which is what the link
            // will point to.
            const QString bobs = QFileInfo(users.writeBobs(QStringLiteral("AdCache/keep"), "bob's")).path();
            EXPECT_TRUE(QDir().mkpath(cache));
            // Gives the look and the removal something to find. The file is closed when the lambda
            // returns, so its content is written before the snapshot is taken.
            QFile mine(cache + QLatin1Char('/') + kept);
            EXPECT_TRUE(mine.open(QIODevice::WriteOnly));
            mine.write("alice's");
            return std::make_pair(cache, bobs);
        },
        [] { return FeedCache::cacheFolder(); });
}

// The feed file is made in the temporary folder held from when it was reached
// (made hidden when missing): swapped for a link to bob's folder after that,
// once or back and forth, the download, the read back and the removal still
// act on the file first made, and nothing of bob's is opened or changed; as
// root cleaning for alice and as alice herself.
TEST_F(HeldFeedCache, AFeedFileIsFetchedReadAndClearedInTheFolderFirstOpened)
{
    const QByteArray body("<plist>the feed</plist>");
    server->setRoute("/feed.plist", { body });
    const QString url = server->url(QStringLiteral("/feed.plist"));
    // As with the images, clearing must also report success in the rounds that find no file left.
    const QList<HeldAct<FeedCache::FeedFile>> acts {
        { "download and read back",
            [&](const FeedCache::FeedFile& f, int i) {
                // Fetched once (a second fetch would add to it), read back each time.
                auto d = CurlDownload::create();
                // The first round downloads and must return 0; later rounds skip the download and
                // only read. The content is compared each time, so reading a file of bob's would
                // show.
                return (i > 0 || f.download(*d, url, 0) == 0) && f.read() == body;
            },
            [](int) { return QStringList { QStringLiteral("feed.plist") }; } },
        { "clear", [](const FeedCache::FeedFile& f, int) { return f.clear(); }, [](int) { return QStringList(); } },
    };
    // Declared out here because prepare() sets it and the opening step, run later in the same
    // round, checks against it.
    QString tmp;
    eachActKeepsToTheFolderFirstOpened<FeedCache::FeedFile>(
        acts,
        [&](TwoUsers& users) {
            // Only names the folder and does not create it: making it is left to freshFeedFile(),
            // which runs before the first swap.
            tmp = RuntimeStatus::shared().hiddenConfigPath() + QStringLiteral("/tmp");
            return std::make_pair(tmp, QFileInfo(users.writeBobs(QStringLiteral("tmp/keep"), "bob's")).path());
        },
        [&] {
            FeedCache::FeedFile file = FeedCache::freshFeedFile(QStringLiteral("feed.plist"));
            EXPECT_EQ(file.path(), tmp + QStringLiteral("/feed.plist"));
            // Checked while the path still leads to the real folder; after the swap it could be
            // answered by the link.
            EXPECT_TRUE(Platform::Metadata::finderFlags(tmp) & Platform::Metadata::kIsInvisible);
            return file;
        });
}
