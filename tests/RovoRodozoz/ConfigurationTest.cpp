/*
 * Checks how settings records are written to files, read back and replaced by defaults when a file
 * is missing or cannot be used. Each test builds a throwaway home folder, prepares files in it,
 * and then calls RuntimeStatus::shared() or SoftwareInfo::shared(), whose first call reads that
 * home and creates what is lacking. Since both objects are kept for the whole process, they must
 * be released before a changed file or default can be seen. Files that a test plants therefore
 * have to be in place before the first shared() call.
 */
#include "RovoRodozoz/PageKit/ConfigFile.h"
#include "RovoRodozoz/PageKit/Helper.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"

#include "Platform/Metadata.h"
#include "Platform/UserDefaults.h"
#include "support/HostileFiles.h"
#include "support/LinkSwapper.h"
#include "support/MacTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {
// The names expected under config after a first start, one per record kind.
const QStringList kFiles { QStringLiteral("software.dat"), QStringLiteral("notify.dat"),
    QStringLiteral("statesaved.dat"), QStringLiteral("osinfo.dat"), QStringLiteral("adconfig.dat"),
    QStringLiteral("extconfig.dat") };

// Drops both shared objects on entry and on exit, so no test sees state left by another. It is
// declared after the MacTree and so is destroyed before it, which means the objects are released
// while their home folder still exists.
struct Fresh {
    Fresh()
    {
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
    }
    ~Fresh()
    {
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
    }
};

// Returns an empty array when the file cannot be opened, which looks the same as an empty file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// In an empty home, the first call to shared() alone has to create the folders and all six files;
// nothing else here writes.
TEST(Configuration, FirstStartMakesTheFoldersAndDefaultFiles)
{
    MacTree t;
    Fresh fresh;
    RuntimeStatus& rs = RuntimeStatus::shared();
    const QString h = t.home() + QStringLiteral("/Library/Application Support/RovoRodozoz");
    EXPECT_EQ(rs.hiddenConfigPath(), h);
    EXPECT_TRUE(QFileInfo(h + QStringLiteral("/download")).isDir());
    EXPECT_EQ(rs.downloadCacheFolder(), h + QStringLiteral("/download"));
    for (const QString& f : kFiles)
        EXPECT_TRUE(QFileInfo::exists(h + QStringLiteral("/config/") + f)) << f.toStdString();
    EXPECT_EQ(rs.chooseNode(), -1);
    // The defaults: three empty adverts, empty lists, nil strings.
    const AdvertModel ads = rs.advertConfig();
    // The adverts are optional values. By default they are present but empty, which differs from a
    // record read from a file that lacks them, where they have no value.
    EXPECT_TRUE(ads.initAd && ads.destoryAd && ads.uninstalledAd);
    EXPECT_TRUE(ads.timelimitAds.isEmpty());
    // Tests for null and not merely for empty: a QString tells the two apart, and an unset text
    // must stay null.
    EXPECT_TRUE(rs.softwareConfig().minOsxVersion.isNull());
    EXPECT_EQ(Helper::getAppTempPath(), h + QStringLiteral("/tmp"));
    EXPECT_TRUE(QFileInfo(Helper::getConfigFolderPath()).isDir());
}

// Writes each kind of record, drops the shared object and reads everything again, so the values
// checked can only have come from the files.
TEST(Configuration, RecordsRoundTripThroughTheirFiles)
{
    MacTree t;
    Fresh fresh;
    {
        // This reference is confined to the block because releaseShared() below ends the object it
        // refers to.
        RuntimeStatus& rs = RuntimeStatus::shared();
        SoftwareConfig sc;
        sc.version = QStringLiteral("2.1");
        sc.minOsxVersion = QStringLiteral("10.12");
        rs.setSoftwareConfig(sc);
        // The record writes itself to the path it is given. The later ones in this block are saved
        // this way without being set on rs, and so reach it only through their files.
        ASSERT_TRUE(sc.synchronized(rs.softwareConfigPath()));

        AdvertModel am = rs.advertConfig();
        am.initAd->adImagePath = QStringLiteral("/x/init.png");
        am.initAd->countDown = 5;
        // Cleared on purpose: the default has an advert here, so finding none after the reload
        // shows that a stored absence is not filled in with the default.
        am.destoryAd.reset();
        Advert limited;
        limited.identify = 42;
        limited.closeWindow = true;
        am.timelimitAds.append(limited);
        ASSERT_TRUE(am.synchronized(rs.advertConfigPath()));

        OSInfoConfig os;
        os.appTotalSize = 0xFFFFFFFFFFull; // beyond 32 bits
        os.appTotalCount = 12;
        os.loginOpen = true;
        ASSERT_TRUE(os.synchronized(rs.osInfoConfigPath()));

        AdModelConfig ad;
        AdModel banner;
        banner.title = QStringLiteral("Banner");
        ad.ads.append(banner);
        ad.appIdentifiers = { QStringLiteral("com.a"), QStringLiteral("com.b") };
        ad.planCount = 7;
        ASSERT_TRUE(ad.synchronized(rs.adConfigPath()));

        ExtensionsConfig ext;
        ext.enableCount = 3;
        ASSERT_TRUE(ext.synchronized(rs.extConfigPath()));

        ScanCleanSaved saved;
        SavedDetail d;
        d.identifier = 2;
        d.rollbackDate = QDateTime(QDate(2026, 12, 7), QTime(10, 0), Qt::UTC);
        d.deletedSize = 1234;
        saved.savedDetails.append(d);
        ASSERT_TRUE(saved.synchronized(rs.scanCleanSavedPath()));
    }
    RuntimeStatus::releaseShared();
    RuntimeStatus& rs = RuntimeStatus::shared();
    EXPECT_EQ(rs.softwareConfig().version, QStringLiteral("2.1"));
    EXPECT_EQ(rs.softwareConfig().minOsxVersion, QStringLiteral("10.12"));
    // Fields that were not set must come back as null or invalid, not as empty text or some zero
    // date. The last update date at the end of this test is the other example.
    EXPECT_TRUE(rs.softwareConfig().buildDate.isNull());
    const AdvertModel am = rs.advertConfig();
    ASSERT_TRUE(am.initAd.has_value());
    EXPECT_EQ(am.initAd->adImagePath, QStringLiteral("/x/init.png"));
    EXPECT_EQ(am.initAd->countDown, 5);
    EXPECT_FALSE(am.destoryAd.has_value());
    ASSERT_EQ(am.timelimitAds.size(), 1);
    EXPECT_EQ(am.timelimitAds[0].identify, 42);
    EXPECT_TRUE(am.timelimitAds[0].closeWindow);
    EXPECT_EQ(rs.osInfoConfig().appTotalSize, 0xFFFFFFFFFFull);
    EXPECT_TRUE(rs.osInfoConfig().loginOpen);
    // value(0) gives a default-made advert when the list is empty, so a lost banner fails on its
    // title instead of reading out of range.
    EXPECT_EQ(rs.adConfig().ads.value(0).title, QStringLiteral("Banner"));
    EXPECT_EQ(rs.adConfig().appIdentifiers, (QStringList { QStringLiteral("com.a"), QStringLiteral("com.b") }));
    EXPECT_EQ(rs.adConfig().planCount, 7u);
    EXPECT_EQ(rs.extConfig().enableCount, 3u);
    ASSERT_EQ(rs.scanCleanSaved().savedDetails.size(), 1);
    EXPECT_EQ(rs.scanCleanSaved().savedDetails[0].identifier, 2);
    EXPECT_EQ(rs.scanCleanSaved().savedDetails[0].deletedSize, 1234u);
    EXPECT_EQ(rs.scanCleanSaved().savedDetails[0].rollbackDate, QDateTime(QDate(2026, 12, 7), QTime(10, 0), Qt::UTC));
    EXPECT_FALSE(rs.scanCleanSaved().savedDetails[0].lastUpdateDate.isValid());
}

// A readable file with missing or differently spelled keys counts as good: what it has is used,
// and it is not swapped for the default.
TEST(Configuration, OlderFilesWithoutListsOrWithUnderscoredKeysRead)
{
    MacTree t;
    Fresh fresh;
    const QString config = Helper::getAppSupportPath() + QStringLiteral("/config");
    // The files are planted before the first shared() call, which would otherwise find the folder
    // empty and write defaults there.
    QDir().mkpath(config);
    // An older notify.dat without "timelimitAds", an adconfig.dat with "_planCount" and no lists.
    ASSERT_TRUE(Platform::KeyedArchive::archiveResource(
        Platform::KeyedArchive::object(QStringLiteral("AdvertModel")), config + QStringLiteral("/notify.dat")));
    QVariantMap ad = Platform::KeyedArchive::object(QStringLiteral("AdModelConfig"));
    ad.insert(QStringLiteral("_planCount"), 9);
    ASSERT_TRUE(Platform::KeyedArchive::archiveResource(ad, config + QStringLiteral("/adconfig.dat")));

    RuntimeStatus& rs = RuntimeStatus::shared();
    EXPECT_EQ(rs.adConfig().planCount, 9u);
    // Appends to the absent lists are kept across a write and a read.
    AdvertModel am = rs.advertConfig();
    // No value here, although a first start gives an empty advert: defaults apply to a whole
    // missing file and not to single missing keys.
    EXPECT_FALSE(am.initAd.has_value());
    am.timelimitAds.append(Advert());
    am.synchronized(rs.advertConfigPath());
    AdModelConfig c = rs.adConfig();
    c.appIdentifiers.append(QStringLiteral("com.x"));
    c.synchronized(rs.adConfigPath());
    RuntimeStatus::releaseShared();
    EXPECT_EQ(RuntimeStatus::shared().advertConfig().timelimitAds.size(), 1);
    EXPECT_EQ(RuntimeStatus::shared().adConfig().appIdentifiers, QStringList { QStringLiteral("com.x") });
}

// A file that cannot be used is moved to a name ending in .broken, with its bytes intact, and a
// readable default is written in its place. Good files next to it are left byte for byte as they
// were.
TEST(Configuration, UnreadableFileIsKeptBesideAndReplacedByTheDefault)
{
    MacTree t;
    Fresh fresh;
    const QString config = Helper::getAppSupportPath() + QStringLiteral("/config");
    QDir().mkpath(config);
    {
        // A good extconfig.dat that must stay untouched.
        ExtensionsConfig ext;
        ext.totalCount = 4;
        ext.synchronized(config + QStringLiteral("/extconfig.dat"));
    }
    const QByteArray goodExt = readAll(config + QStringLiteral("/extconfig.dat"));
    struct Case {
        QString name;
        QByteArray content;
    };
    SoftwareConfig other;
    // Three ways to be unusable: bytes that are no archive, a valid archive of the wrong record,
    // and an empty file. The literal macro keeps the text after the zero byte, which a plain C
    // string would cut off.
    const QList<Case> broken { { QStringLiteral("software.dat"), QByteArrayLiteral("truncated\x00garbage") },
        // An archive of another record is no software configuration either.
        { QStringLiteral("osinfo.dat"), Platform::KeyedArchive::archivedData(other.encodeWithCoder()) },
        { QStringLiteral("statesaved.dat"), QByteArray() } };
    for (const Case& c : broken) {
        QFile f(config + QLatin1Char('/') + c.name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
    }
    // An earlier broken copy is not overwritten.
    QFile earlier(config + QStringLiteral("/software.dat.broken"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("older");
    // Closed by hand because the object lives on to the end of the test, and its buffered bytes
    // must be on disk before start-up looks at the folder.
    earlier.close();

    RuntimeStatus& rs = RuntimeStatus::shared();
    for (const Case& c : broken) {
        // Only software.dat meets a taken name, so its copy becomes software.dat.broken-2; the
        // other two get plain .broken.
        const QString kept = config + QLatin1Char('/') + c.name
            + (c.name == QLatin1String("software.dat") ? QStringLiteral(".broken-2") : QStringLiteral(".broken"));
        EXPECT_EQ(readAll(kept), c.content) << c.name.toStdString();
        EXPECT_TRUE(Platform::KeyedArchive::unarchiveResource(config + QLatin1Char('/') + c.name).has_value())
            << c.name.toStdString();
    }
    EXPECT_EQ(readAll(config + QStringLiteral("/software.dat.broken")), QByteArray("older"));
    EXPECT_TRUE(rs.softwareConfig().version.isNull());
    EXPECT_EQ(rs.extConfig().totalCount, 4u);
    EXPECT_EQ(readAll(config + QStringLiteral("/extconfig.dat")), goodExt);
}

// A pipe, a device, a folder or a huge file in a configuration file's place
// never holds start-up: it is kept beside and the default takes its place.
TEST(Configuration, HostileFileInPlaceOfTheConfigurationStartsWithTheDefault)
{
    for (const HostileFile& h : hostileFiles()) {
        // Each kind of file gets its own home and fresh shared objects, so an earlier default
        // cannot hide a later failure.
        MacTree t;
        Fresh fresh;
        const QString config = Helper::getAppSupportPath() + QStringLiteral("/config");
        const QString path = config + QStringLiteral("/software.dat");
        ASSERT_TRUE(h.make(path)) << h.kind;
        const ReadOutcome out = watchRead(pipesOf(path), [] { RuntimeStatus::shared(); });
        // Stops the test here if start-up did not return, since the checks below call shared()
        // again and rely on it having finished.
        ASSERT_TRUE(out.returned) << h.kind;
        EXPECT_FALSE(out.pipeRead) << h.kind;
        EXPECT_TRUE(RuntimeStatus::shared().softwareConfig().version.isNull()) << h.kind;
        EXPECT_TRUE(Platform::KeyedArchive::unarchiveResource(path).has_value())
            << h.kind << ": the default is written";
        // exists() follows links and says no for one whose target is missing, so a kept link has
        // to be asked for separately.
        EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".broken"))
            || QFileInfo(path + QStringLiteral(".broken")).isSymLink())
            << h.kind << ": kept beside";
    }
}

// The configuration folder turned into a link to the user's documents: the
// records start empty and nothing there is read aside, renamed or replaced.
TEST(Configuration, AConfigFolderThatIsALinkIsNeverWrittenThrough)
{
    MacTree t;
    Fresh fresh;
    const QString documents = t.folder(QStringLiteral("~/Documents"));
    // Named like one of our own files, so a start that followed the link would find it, fail to
    // read it as a record and move it aside.
    const QString letter = t.file(QStringLiteral("~/Documents/software.dat"), "the user's own");
    t.symlink(QStringLiteral("~/Library/Application Support/RovoRodozoz/config"), documents);
    RuntimeStatus& rs = RuntimeStatus::shared();
    SoftwareConfig sc;
    sc.version = QStringLiteral("2.1");
    // Both ways of changing the folder have to decline: saving reports false, and keeping a copy
    // beside returns an empty name.
    EXPECT_FALSE(sc.synchronized(rs.softwareConfigPath()));
    EXPECT_TRUE(ConfigFile::keepBeside(rs.softwareConfigPath()).isEmpty());
    // Hidden entries are listed too, so the single name proves that no default file and no .broken
    // copy was made through the link.
    EXPECT_EQ(QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("software.dat") });
    EXPECT_EQ(readAll(letter), "the user's own");
    EXPECT_TRUE(rs.softwareConfig().version.isNull());
}

// Our folder, made at the first start, is marked hidden on what was made: with
// Application Support swapped back and forth with a link to a folder that holds
// a folder of that name, that one is never marked.
TEST(Configuration, OurFolderIsMarkedHiddenWhereItWasMade)
{
    constexpr int kTimes = 60;
    MacTree t;
    const QString support = t.folder(QStringLiteral("~/Library/Application Support"));
    const QString ours = support + QStringLiteral("/RovoRodozoz");
    // While the link is in place, the path in ours leads to this folder. It is not removed between
    // rounds, so a mark set in any round would still be found.
    const QString theirs = t.folder(QStringLiteral("~/elsewhere/RovoRodozoz"));
    const auto hidden = [](const QString& p) { return Platform::Metadata::isHidden(p); };
    LinkSwapper swapper(support, QStringLiteral("Application Support (link)"), t.path(QStringLiteral("~/elsewhere")));
    ASSERT_TRUE(swapper.isValid());
    int marked = 0;
    for (int i = 0; i < kTimes; ++i) {
        // Done while the swapper is at rest, so that the path means our own folder and not the one
        // behind the link. In the first round there is nothing to remove, which counts as success.
        ASSERT_TRUE(QDir(ours).removeRecursively());
        swapper.start();
        {
            Fresh fresh;
            RuntimeStatus::shared();
        }
        // The swapping ends before the marks are read, so both paths hold still during the checks.
        swapper.stop();
        // A start that met the link there makes it later on the way to its
        // subfolders, unmarked: only theirs must never be marked.
        marked += hidden(ours);
        EXPECT_FALSE(hidden(theirs)) << "start " << i;
    }
    // At least one round must have marked our folder; otherwise code that marks nothing at all
    // would pass.
    EXPECT_GT(marked, 0);
}

// Whether a launch is the first is decided by a stored flag, and building SoftwareInfo updates it.
// Each release followed by shared() therefore plays one more launch.
TEST(SoftwareInfo, FirstAndLaterLaunchesAndTheLanguageSwitch)
{
    MacTree t;
    Fresh fresh;
    Platform::UserDefaults defaults = Platform::UserDefaults::standard();
    defaults.setValue(QStringLiteral("AppleLanguages"), QVariantList { QStringLiteral("de"), QStringLiteral("en") });
    {
        const SoftwareInfo& info = SoftwareInfo::shared();
        EXPECT_TRUE(info.isFirstRun);
        EXPECT_TRUE(info.firstRunDate.isValid());
        // The date of the first run keeps the day only, with its time at midnight.
        EXPECT_EQ(info.firstRunDate.time(), QTime(0, 0));
        EXPECT_EQ(info.productName, QStringLiteral("RovoRodozoz"));
        EXPECT_EQ(info.productVersion, QStringLiteral("1.0.0"));
        EXPECT_FALSE(info.publishDate.isEmpty());
    }
    // The first launch cuts the language list from de, en down to en alone.
    EXPECT_EQ(defaults.value(QStringLiteral("AppleLanguages")).toList(), QVariantList { QStringLiteral("en") });
    // The flag reads the other way round from its name: a stored false marks that a first launch
    // has taken place, and the next launch is then a later one with no first-run date.
    EXPECT_EQ(defaults.value(QStringLiteral("notfirst_launch")), QVariant(false));

    SoftwareInfo::releaseShared();
    EXPECT_FALSE(SoftwareInfo::shared().isFirstRun);
    EXPECT_FALSE(SoftwareInfo::shared().firstRunDate.isValid());

    // Set to YES, or of the wrong type, it counts as a first launch again.
    for (const QVariant& v : { QVariant(true), QVariant(QStringLiteral("no")) }) {
        defaults.setValue(QStringLiteral("notfirst_launch"), v);
        SoftwareInfo::releaseShared();
        EXPECT_TRUE(SoftwareInfo::shared().isFirstRun);
        // The launch puts false back, so the second value is tried from the same starting point as
        // the first.
        EXPECT_EQ(defaults.value(QStringLiteral("notfirst_launch")), QVariant(false));
    }
}
