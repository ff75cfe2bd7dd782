/*
 * Fetches a notice plist from a local HTTPS server and checks what that does to the stored
 * adverts, the image cache folder and the list of shown images. A test puts adverts into
 * RuntimeStatus, sets the server's routes, starts a fetch and, once background work has ended,
 * reads back the configuration, the files and the server's request log. RuntimeStatus,
 * SoftwareInfo and the user defaults are shared by the whole process, so the fixture releases the
 * first two around each test and sets the feed address anew.
 */
#include "RovoRodozoz/Feeds/NoticeFeed.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"

#include "Platform/Dispatch.h"
#include "Platform/UserDefaults.h"
#include "support/HttpsServer.h"
#include "support/MacTree.h"
#include "support/TrustedHttps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {

// Used as the imageMD5 text of an advert; the cached image is expected under that text plus
// ".png".
const QString kMd5A = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kMd5B = QStringLiteral("fedcba9876543210fedcba9876543210");

// A file that can't be opened gives "<missing>" instead of empty data, so a comparison with empty
// contents can't pass by accident.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Returns void because ASSERT_TRUE needs that. A failed open ends only this helper, not the
// calling test. The parent folder must exist already, as QFile doesn't create it.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QString advert(const QString& body) { return QStringLiteral("<dict>%1</dict>").arg(body); }

// Both values go in with one arg() call, so a percent sequence inside the first is not taken for a
// placeholder of the second. The text is not escaped for XML.
QString image(const QString& md5, const QString& url)
{
    return QStringLiteral("<key>imageMD5</key><string>%1</string><key>adimage</key><string>%2</string>").arg(md5, url);
}

QByteArray notices(const QString& entries)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>%1</dict></plist>")
        .arg(entries)
        .toUtf8();
}

class NoticeFeedTest : public Support::TrustedHttpsTest {
protected:
    void SetUp() override
    {
        // An instance left by an earlier test would carry its adverts into this one. The members,
        // tree among them, are already built when SetUp runs.
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
        // A fatal failure inside startServer() returns only from that function; this check stops
        // SetUp before it uses a server that didn't start.
        ASSERT_NO_FATAL_FAILURE(startServer());
        setAddress(server->url(QStringLiteral("/notify.plist")));
        feed = NoticeFeed::create();
        // The callback holds its own reference to the list rather than to the fixture, so the list
        // lives as long as the callback does.
        feed->setShowStartAdvert([shown = shown](const Advert& ad) { shown->append(ad.adImagePath); });
    }
    // Background work has to end before the feed and the server go away, and the shared objects
    // are released last because that work may still use them.
    void TearDown() override
    {
        Platform::Dispatch::waitForGlobal();
        feed.reset();
        stopServer();
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
    }
    static void setAddress(const QString& url)
    {
        Platform::UserDefaults::standard().setValue(QStringLiteral("Notify_URL"), url);
    }
    // Runs one whole fetch: empties the list, starts the feed, waits for the background queue,
    // then handles the events posted to this thread. Checks made before the last step could miss
    // results delivered here. The return value of feed->fetch() is dropped, so tests that need it
    // call the feed directly.
    void fetch()
    {
        shown->clear();
        feed->fetch();
        Platform::Dispatch::waitForGlobal();
        QCoreApplication::processEvents();
    }
    QString cache() const { return RuntimeStatus::shared().downloadCacheFolder() + QStringLiteral("/AdCache"); }
    // Counts GET requests whose path matches exactly; each comparison adds 0 or 1.
    int gets(const QByteArray& path) const
    {
        int n = 0;
        for (const auto& r : server->requests())
            n += r.method == "GET" && r.path == path;
        return n;
    }

    // Declared before feed, so it is destroyed after it.
    MacTree tree;
    std::shared_ptr<NoticeFeed> feed;
    std::shared_ptr<QStringList> shown = std::make_shared<QStringList>();
};

} // namespace

TEST_F(NoticeFeedTest, FeedMapsOntoTheStoredAdverts)
{
    // Stored before: a closing advert with a cached image, an after-removal
    // advert with an address, and time-limited adverts 7 and 9.
    QDir().mkpath(cache());
    // Named after kMd5B while the feed brings kMd5A, so the removal of the old image and the
    // arrival of the new one can be checked apart.
    const QString oldImage = cache() + QLatin1Char('/') + kMd5B + QStringLiteral(".png");
    writeFile(oldImage, "old");
    AdvertModel stored = RuntimeStatus::shared().advertConfig();
    stored.destoryAd->adImagePath = oldImage;
    stored.destoryAd->url = QStringLiteral("https://example.invalid/close");
    stored.uninstalledAd->url = QStringLiteral("https://example.invalid/kept");
    // 7 is both stored and in the feed, 9 is only stored, and 12 is only in the feed. The expected
    // result is 7 and 12: the feed decides which adverts remain.
    Advert seven, nine;
    seven.identify = 7;
    nine.identify = 9;
    stored.timelimitAds = { seven, nine };
    RuntimeStatus::shared().setAdvertConfig(stored);

    // The bytes needn't form a real picture, since the test only compares them with the cached
    // file.
    const QByteArray png(200, 'p');
    server->setRoute("/a.png", { png });
    // There is no "destory" entry here, which is what makes the feed clear the stored closing
    // advert.
    server->setRoute("/notify.plist",
        { notices(QStringLiteral("<key>init</key>")
            + advert(image(kMd5A, server->url(QStringLiteral("/a.png")))
                + QStringLiteral("<key>adurl</key><string>https://example.invalid/start</string>"
                                 "<key>CloseWindow</key><true/><key>Countdown</key><integer>5</integer>"))
            + QStringLiteral("<key>uninstalled</key>")
            + advert(QStringLiteral("<key>precount</key><integer>2</integer>"))
            + QStringLiteral("<key>timelimit</key><dict><key>7</key>")
            + advert(QStringLiteral("<key>adurl</key><string>https://example.invalid/seven</string>"))
            + QStringLiteral("<key>12</key><dict/></dict>")) });
    fetch();

    const QString cached = cache() + QLatin1Char('/') + kMd5A + QStringLiteral(".png");
    const AdvertModel m = RuntimeStatus::shared().advertConfig();
    EXPECT_EQ(m.initAd->identify, -1);
    EXPECT_EQ(m.initAd->adImagePath, cached);
    EXPECT_EQ(readAll(cached), png);
    EXPECT_TRUE(m.initAd->closeWindow);
    EXPECT_EQ(m.initAd->countDown, 5);
    EXPECT_EQ(*shown, QStringList { cached });
    // "destory" left the feed: cleared, its image removed.
    EXPECT_TRUE(m.destoryAd->url.isNull());
    EXPECT_TRUE(m.destoryAd->adImagePath.isNull());
    EXPECT_FALSE(QFileInfo::exists(oldImage));
    // No "adurl": the earlier address stays.
    EXPECT_EQ(m.uninstalledAd->url, QStringLiteral("https://example.invalid/kept"));
    EXPECT_EQ(m.uninstalledAd->preCount, 2);
    QList<qint64> ids;
    for (const Advert& a : m.timelimitAds)
        ids.append(a.identify);
    // The order counts as well as the ids, and the next check relies on 7 being first.
    EXPECT_EQ(ids, (QList<qint64> { 7, 12 }));
    EXPECT_EQ(m.timelimitAds[0].url, QStringLiteral("https://example.invalid/seven"));

    // Saved: a fresh read of the file holds the same.
    RuntimeStatus::releaseShared();
    EXPECT_EQ(RuntimeStatus::shared().advertConfig().initAd->adImagePath, cached);

    // The image already cached is shown again without a download.
    const int before = gets("/a.png");
    // The helper empties the list first, so the path found in it afterwards comes from this second
    // fetch.
    fetch();
    EXPECT_EQ(gets("/a.png"), before);
    EXPECT_EQ(*shown, QStringList { cached });
}

TEST_F(NoticeFeedTest, BrokenImagesAndHostileNamesLeaveNothingBehind)
{
    // Lies next to the AdCache folder. From inside the cache, "../victim" plus ".png" leads
    // exactly here.
    const QString victim = RuntimeStatus::shared().downloadCacheFolder() + QStringLiteral("/victim.png");
    writeFile(victim, "keep");
    // The connection is cut after 100 of 300 bytes, so the image never arrives whole.
    Support::HttpsServer::Route cut { QByteArray(300, 'q') };
    cut.cutAt = 100;
    server->setRoute("/cut.png", cut);
    server->setRoute("/i.png", { QByteArray("evil") });
    // A stored closing advert whose image path points out of the cache.
    AdvertModel stored = RuntimeStatus::shared().advertConfig();
    // The feed below has no closing advert, so this one is cleared. Clearing normally removes the
    // image too, but a path outside the cache must be left alone.
    stored.destoryAd->adImagePath = victim;
    RuntimeStatus::shared().setAdvertConfig(stored);

    // Three adverts lose their image in different ways: a cut download, an imageMD5 that climbs
    // out of the cache, and an address whose ending is "p-ng" rather than "png".
    server->setRoute("/notify.plist",
        { notices(QStringLiteral("<key>init</key>") + advert(image(kMd5A, server->url(QStringLiteral("/cut.png"))))
            + QStringLiteral("<key>uninstalled</key>")
            + advert(image(QStringLiteral("../victim"), server->url(QStringLiteral("/i.png"))))
            + QStringLiteral("<key>timelimit</key><dict><key>1</key>")
            + advert(image(kMd5B, server->url(QStringLiteral("/i.p-ng")))) + QStringLiteral("</dict>")) });
    fetch();
    const AdvertModel m = RuntimeStatus::shared().advertConfig();
    EXPECT_TRUE(m.initAd->adImagePath.isNull());
    EXPECT_TRUE(m.uninstalledAd->adImagePath.isNull());
    ASSERT_EQ(m.timelimitAds.size(), 1);
    EXPECT_TRUE(m.timelimitAds[0].adImagePath.isNull());
    EXPECT_TRUE(shown->isEmpty());
    // entryList() is also empty for a folder that doesn't exist, so this holds whether or not the
    // fetch created the cache.
    EXPECT_TRUE(QDir(cache()).entryList(QDir::Files).isEmpty());
    // Catches a request by the "../victim" advert, and also one where "/i.p-ng" was turned into
    // "/i.png".
    EXPECT_EQ(gets("/i.png"), 0);
    EXPECT_EQ(readAll(victim), "keep");
}

TEST_F(NoticeFeedTest, EachFetchStartsFromAnEmptyFeedFile)
{
    const QByteArray first = notices(QStringLiteral("<key>timelimit</key><dict><key>1</key><dict/></dict>"));
    // Made longer than the first feed by 300 characters, so a fetch that continued from the old
    // file would ask for a range or leave mixed contents.
    const QByteArray second = notices(QStringLiteral("<key>timelimit</key><dict><key>1</key><dict/><key>2</key>")
        + advert(QStringLiteral("<key>adurl</key><string>%1</string>").arg(QString(300, QLatin1Char('u'))))
        + QStringLiteral("</dict>"));
    server->setRoute("/notify.plist", { first });
    fetch();
    server->setRoute("/notify.plist", { second });
    fetch();
    EXPECT_EQ(readAll(feed->notiLocalPath()), second);
    EXPECT_EQ(RuntimeStatus::shared().advertConfig().timelimitAds.size(), 2);
    for (const auto& r : server->requests())
        EXPECT_FALSE(r.headers.contains("range"));
}

TEST_F(NoticeFeedTest, FailedFetchesAreBoundedAndChangeNothing)
{
    AdvertModel stored = RuntimeStatus::shared().advertConfig();
    stored.initAd->url = QStringLiteral("https://example.invalid/start");
    RuntimeStatus::shared().setAdvertConfig(stored);

    // The server fails every fetch: tried a bounded number of times.
    Support::HttpsServer::Route broken { QByteArray(100, 'x') };
    broken.cutAt = 10;
    server->setRoute("/notify.plist", broken);
    fetch();
    // The count must match the limit exactly, so giving up early fails just as trying too often
    // does.
    EXPECT_EQ(gets("/notify.plist"), NoticeFeed::maxAttempts);

    // A certificate for another host is refused.
    Support::HttpsServer wrongHost(certs->wrongHostCert(), certs->wrongHostKey());
    wrongHost.setRoute("/notify.plist", { notices(QString()) });
    setAddress(wrongHost.url(QStringLiteral("/notify.plist")));
    fetch();
    // The TLS handshake fails before any HTTP request is sent, so the server's log stays empty.
    EXPECT_TRUE(wrongHost.requests().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(feed->notiLocalPath()));
    EXPECT_EQ(RuntimeStatus::shared().advertConfig().initAd->url, QStringLiteral("https://example.invalid/start"));

    // Without an address nothing is fetched.
    setAddress(QString());
    EXPECT_FALSE(feed->fetch());
}

// Our temporary folder turned into a link to the user's documents: the fetch
// is refused, and nothing there is removed or written.
TEST_F(NoticeFeedTest, ATemporaryFolderThatIsALinkIsRefused)
{
    // Has the same file name as the feed's address, so a download saved under that name through
    // the link would overwrite it.
    const QString letter = tree.file(QStringLiteral("~/Documents/notify.plist"), "the user's own");
    const QString tmp = RuntimeStatus::shared().hiddenConfigPath() + QStringLiteral("/tmp");
    // The folder must be gone first, because a link can't be made under a name that is taken.
    QDir(tmp).removeRecursively();
    ASSERT_TRUE(QFile::link(QFileInfo(letter).path(), tmp));
    server->setRoute(
        "/notify.plist", { notices(QStringLiteral("<key>timelimit</key><dict><key>1</key><dict/></dict>")) });
    EXPECT_FALSE(feed->fetch());
    // The fetch was refused, but waiting makes sure that no background work could still change
    // what is checked next.
    Platform::Dispatch::waitForGlobal();
    EXPECT_EQ(readAll(letter), "the user's own");
    EXPECT_EQ(gets("/notify.plist"), 0);
    EXPECT_TRUE(RuntimeStatus::shared().advertConfig().timelimitAds.isEmpty());
}
