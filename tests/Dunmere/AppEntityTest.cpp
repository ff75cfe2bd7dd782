/*
 * Takes an application record through bundles that a MacTree lays out on disk and checks what it
 * reads from them and the texts it derives. Setting the path is the step that pulls in size, dates
 * and use count, so metadata and access times are put in place before it. Copying goes through a
 * class named by its factory's address, for which two small subclasses serve. The vendor, platform
 * and signature tables take a fresh record per row, so no value carries over from one row to the
 * next.
 */
#include "Dunmere/model/app/AppEntity.h"

#include "Corvath/category/NSDateExtendTool.h"
#include "Corvath/util/GeneralUtility.h"
#include "support/AppFixtures.h"

#include "Platform/Localization.h"
#include "Platform/Metadata.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Two record classes below AppEntity, neither below the other.
class UninstallLike : public AppEntity {
public:
    // The address of this factory is the class value: entityClass() returns it, and the copy test
    // compares it with mCopyClass().
    static std::shared_ptr<AppEntity> create() { return std::make_shared<UninstallLike>(); }
    int kind() const override { return 1901; }
    // Accepts its own number first, then whatever the base accepts. An UninstallLike therefore
    // passes wherever an AppEntity is asked for, which is what lets a plain record be copied into
    // one.
    bool isKindOf(int k) const override { return k == 1901 || AppEntity::isKindOf(k); }
    AppEntityClass entityClass() const override { return &UninstallLike::create; }
};
class ResetLike : public AppEntity {
public:
    static std::shared_ptr<AppEntity> create() { return std::make_shared<ResetLike>(); }
    int kind() const override { return 1902; }
    bool isKindOf(int k) const override { return k == 1902 || AppEntity::isKindOf(k); }
    AppEntityClass entityClass() const override { return &ResetLike::create; }
};

// The first timespec is the access time and the second the modification time; UTIME_OMIT leaves
// the latter as it is. The result is not checked, so a failure would show only in the expectation
// that reads the date back.
void setAccessTime(const QString& path, qint64 seconds)
{
    const struct timespec times[2] = { { seconds, 0 }, { 0, UTIME_OMIT } };
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

} // namespace

TEST(AppEntity, AppPathKeepsOnlyApplicationsAndLoadsSpotlight)
{
    MacTree t;
    const QString app = t.app(AppFixtures::spec(QStringLiteral("Foo"), QStringLiteral("com.v.foo")));
    const QDateTime created(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
    const QDateTime used(QDate(2023, 1, 2), QTime(3, 4, 5), Qt::UTC);
    Platform::Metadata::setValue(app, QStringLiteral("kMDItemLogicalSize"), qlonglong(1500000));
    Platform::Metadata::setValue(app, QStringLiteral("kMDItemContentCreationDate"), created);
    Platform::Metadata::setValue(app, QStringLiteral("kMDItemLastUsedDate"), used);
    Platform::Metadata::setValue(app, QStringLiteral("kMDItemUseCount"), qlonglong(7));

    AppEntity e;
    e.setAppPath(app);
    EXPECT_EQ(e.appPath(), app);
    EXPECT_EQ(e.appSize(), 1500000u);
    EXPECT_EQ(e.appSizeStr(), QStringLiteral("1.5 MB"));
    EXPECT_EQ(e.date(), created);
    // The timestamp is narrowed to quint32 because the expected value is compared as 32-bit
    // seconds since 1970.
    EXPECT_EQ(e.lastUseDate(), quint32(ExtendTool::getTimeStampFrom1970(used)));
    EXPECT_EQ(e.usedCount(), 7u);

    // Without a last-used date the bundle's last access stands for it; values
    // Spotlight does not have stay as they were.
    const QString plain = t.app(AppFixtures::spec(QStringLiteral("Plain"), QStringLiteral("com.v.plain")));
    setAccessTime(plain, 1600000000);
    // The same record is used again on purpose: a fresh one could not show that the size and use
    // count of the first bundle survive a path without those values.
    e.setAppPath(plain);
    EXPECT_EQ(e.lastUseDate(), 1600000000u);
    EXPECT_EQ(e.appSize(), 1500000u);
    EXPECT_EQ(e.usedCount(), 7u);

    const struct {
        const char* name;
        QString path;
    } notApps[] = {
        { "empty", QString() },
        { "missing", t.path(QStringLiteral("/Applications/Gone.app")) },
        { "folder", t.folder(QStringLiteral("/Applications/Folder")) },
        { "file", t.file(QStringLiteral("/Applications/readme.txt"), "x") },
    };
    // A valid path is set before each bad one, so a null path afterwards proves that the bad path
    // cleared it and not that none was ever stored.
    for (const auto& c : notApps) {
        e.setAppPath(app);
        e.setAppPath(c.path);
        EXPECT_TRUE(e.appPath().isNull()) << c.name;
    }
}

TEST(AppEntity, SizeTextFollowsOnlyANewSize)
{
    AppEntity e;
    e.setAppSizeStr(QStringLiteral("kept"));
    e.setAppSize(0); // the stored value: the text stays
    EXPECT_EQ(e.appSizeStr(), QStringLiteral("kept"));
    // 2000 differs from the stored 0, so the text is made anew in decimal units, 2000 / 1000 = 2
    // KB, and replaces "kept".
    e.setAppSize(2000);
    EXPECT_EQ(e.appSizeStr(), QStringLiteral("2 KB"));

    AppEntity lazy;
    lazy.setAppSize(1500000);
    // Clearing the text leaves the size alone, and the next read makes the text again from the
    // stored 1500000.
    lazy.setAppSizeStr(QString());
    EXPECT_EQ(lazy.appSizeStr(), QStringLiteral("1.5 MB"));
}

TEST(AppEntity, CopyChoosesItsClassAndCarriesTheRecordsData)
{
    MacTree t;
    const QString app = t.app(AppFixtures::spec(QStringLiteral("Foo"), QStringLiteral("com.v.foo")));
    Platform::Metadata::setValue(app, QStringLiteral("kMDItemUseCount"), qlonglong(3));

    auto source = AppEntity::create();
    source->setAppName(QStringLiteral("Foo"));
    source->setAppPath(app);
    source->setAppBundleIdentifer(QStringLiteral("com.v.foo"));
    source->setPlatformSupport(false);
    source->setCheckState(CheckState::On);
    source->setTotalSize(42);
    // These three values differ from the defaults, so the 0 and false found on the copy below show
    // that the fields were left out. The archs entry is added through the pointer, the same list
    // that the copy later shares.
    source->setProcessState(3);
    source->setIsUniBinary(true);
    source->executableArchs()->append(7);

    // No class chosen: a copy of the record's own class, which is then chosen.
    auto plain = source->copy();
    EXPECT_EQ(plain->kind(), source->kind());
    EXPECT_EQ(source->mCopyClass(), AppEntityClass(&AppEntity::create));

    // UninstallLike is a kind of the record's own class, so the choice is accepted and the copy
    // reports 1901.
    source->setMCopyClass(&UninstallLike::create);
    auto sub = source->copy();
    EXPECT_EQ(sub->kind(), 1901);
    EXPECT_EQ(sub->appName(), QStringLiteral("Foo"));
    EXPECT_EQ(sub->appPath(), app);
    EXPECT_EQ(sub->usedCount(), 3u) << "Spotlight values are read again";
    EXPECT_FALSE(sub->platformSupport());
    EXPECT_EQ(sub->checkState(), CheckState::On);
    EXPECT_EQ(sub->totalSize(), 42u);
    EXPECT_EQ(sub->processState(), 0) << "not copied";
    EXPECT_FALSE(sub->isUniBinary()) << "not copied";
    EXPECT_EQ(sub->executableArchs(), source->executableArchs()) << "lists are shared";
    EXPECT_EQ(sub->languageArray(), source->languageArray());

    // A class beside the record's own is no class of it: its own class is used and kept.
    auto uninstall = UninstallLike::create();
    // ResetLike answers to 1902 and to the base's kinds but not to 1901, so copy() falls back to
    // the record's own class and also overwrites the stored choice.
    uninstall->setMCopyClass(&ResetLike::create);
    EXPECT_EQ(uninstall->copy()->kind(), 1901);
    EXPECT_EQ(uninstall->mCopyClass(), AppEntityClass(&UninstallLike::create));

    // A path that no longer names an application leaves the copy without one.
    QDir(app).removeRecursively();
    EXPECT_TRUE(source->copy()->appPath().isNull());
}

TEST(AppEntity, VendorAndPlatformTexts)
{
    const struct {
        const char* identifier;
        const char* domain;
        const char* company;
    } vendors[] = {
        { "com.vendor.app", "", "Vendor" },
        { "org.vendor.app", "", "Vendor" },
        { "com.vendor", "", "Vendor" },
        { "vendor", "", "Vendor" },
        { "", "org.vendor.app.", "Vendor" },
        { "", "com.", "" },
        { "com.BIG.x", "", "Big" },
    };
    // The vendor is the second dotted part, or the only part if there is one, with a capital first
    // letter and the rest in lower case: "com.BIG.x" gives "BIG" and then "Big". The domain is
    // read where the identifier is empty, and "com." has nothing after its dot, so it gives no
    // name.
    for (const auto& v : vendors) {
        AppEntity e;
        e.setAppBundleIdentifer(QLatin1String(v.identifier));
        e.setAppDomain(QLatin1String(v.domain));
        EXPECT_EQ(e.company(), QLatin1String(v.company)) << v.identifier << v.domain;
    }
    // Checked apart from the table because QString's comparison treats a null and an empty string
    // as equal, so a row there could not tell them apart.
    EXPECT_TRUE(AppEntity().company().isNull());

    const struct {
        QList<int> archs;
        const char* platform;
        bool x64;
    } platforms[] = {
        { { 16777223, 7 }, "Intel", false },
        { { 16777228 }, "AMD", true },
        { {}, "AMD", true },
        { { 18 }, "ARM", false },
        { { 16777234 }, "ARM", true },
        { { 16777223 }, "AMD", true },
    };
    // The whole list decides, not one entry: 16777223 alone reads as 64-bit "AMD", but together
    // with 7 it reads as "Intel" and not 64-bit. An empty list gives the same answer as 16777223
    // alone. The list is filled through the pointer the record hands out.
    for (const auto& p : platforms) {
        AppEntity e;
        *e.executableArchs() = p.archs;
        EXPECT_EQ(e.platform(), QLatin1String(p.platform)) << p.archs.size();
        EXPECT_EQ(e.isX64(), p.x64) << p.platform;
    }
}

TEST(AppEntity, SignedOrKnownVendor)
{
    MacTree t;
    const QString signedApp = t.app(AppFixtures::spec(QStringLiteral("Signed"), QStringLiteral("com.s.s")));
    // This file is the only difference in kind between the two bundles, and its content is a bare
    // "x", so its presence is what makes the first one identified.
    t.file(QStringLiteral("/Applications/Signed.app/Contents/_CodeSignature/CodeResources"), "x");
    const QString unsignedApp = t.app(AppFixtures::spec(QStringLiteral("Loose"), QStringLiteral("com.l.l")));
    const struct {
        QString path;
        const char* display;
        bool identified;
    } cases[] = {
        { signedApp, "Signed", true },
        { unsignedApp, "Loose", false },
        { unsignedApp, "Adobe", true },
        { unsignedApp, "Microsoft Office", true },
        { QString(), "Adobe", false },
    };
    // A known vendor's display name is enough for an unsigned bundle, and "Microsoft Office" shows
    // that more words may follow the vendor. Without a path the name counts for nothing.
    for (const auto& c : cases) {
        AppEntity e;
        e.setAppPath(c.path);
        e.setAppDisplayName(QLatin1String(c.display));
        EXPECT_EQ(e.identified(), c.identified) << c.display;
    }
}

TEST(AppEntity, TimeTexts)
{
    // The localised text is a format taking the count.
    const auto expected = [](const char* key, qint64 n) {
        QString text = Platform::localized(QLatin1String(key));
        // The format may carry %d, %ld, %lld or %qd, depending on the localised text, so the
        // pattern takes each of them before the count is put in.
        return text.replace(QRegularExpression(QStringLiteral("%(ll|l|q)?d")), QString::number(n));
    };
    // A gap is written in decimal fields, not seconds: 100 is a minute, 10000 an hour, 1000000 a
    // day, 100000000 a month and 10000000000 a year. Only the largest field that is not zero is
    // told, so 10300000000, a year and three months, gives "Unit_Year_Ago" with 1. A count of 1
    // takes the singular key.
    const struct {
        qint64 gap;
        const char* key;
        qint64 count;
    } gaps[] = {
        { 1 * 10000000000LL + 3 * 100000000LL, "Unit_Year_Ago", 1 },
        { 2 * 10000000000LL, "Unit_Years_Ago", 2 },
        { 1 * 100000000LL + 5 * 1000000LL, "Unit_Month_Ago", 1 },
        { 3 * 1000000LL, "Unit_Days_Ago", 3 },
        { 1 * 10000LL + 59 * 100LL, "Unit_Hour_Ago", 1 },
        { 2 * 100LL, "Unit_Minutes_Ago", 2 },
        { 40, "Unit_Seconds_Ago", 40 },
        { 1, "Unit_Second_Ago", 1 },
    };
    for (const auto& g : gaps)
        EXPECT_EQ(AppEntity::timeGapString(g.gap), expected(g.key, g.count)) << g.key;
    EXPECT_TRUE(AppEntity::timeGapString(0).isNull());

    AppEntity e;
    EXPECT_EQ(e.lastUsedString(), Platform::localized(QStringLiteral("Last_Opend_Unused")));
    // The null read before a date is set is not kept, since the read after setDate gives a text;
    // only a text once made stays.
    EXPECT_TRUE(e.dateString().isNull());
    const QDateTime d(QDate(2020, 2, 3), QTime(4, 5), Qt::UTC);
    e.setDate(d);
    EXPECT_EQ(e.dateString(), ExtendTool::toStringWithFormatter(d, QString()));
    e.setDate(d.addYears(1));
    EXPECT_EQ(e.dateString(), ExtendTool::toStringWithFormatter(d, QString())) << "kept once made";
}
