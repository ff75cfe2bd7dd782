/*
 * Checks how AppOperation lists applications, sorts out those that may be uninstalled and adds up
 * their number and size. The applications come from a registry function, ZDCopyAllApplicationURLs,
 * which some tests replace through RegistryOverride to control exactly what is listed and in which
 * order. Catalogue supplies a tree with the kinds that are treated differently: system, nested,
 * nameless, unsupported and home-folder ones. The statistics run in the background, so those tests
 * wait with Platform::Dispatch::waitForGlobal before they look at what the callback left behind.
 */
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/RuntimeVar.h"

#include "Corvath/util/GeneralUtility.h"
#include "support/AppFixtures.h"
#include "support/DiskUsage.h"
#include "support/WalkStopAt.h"

#include "Platform/Dispatch.h"
#include "Platform/Metadata.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <atomic>

using AppFixtures::spec;

namespace {

// A Mac with the kinds of applications the catalogue sorts apart.
struct Catalogue {
    // Declared first, so it is ready before the constructor's body and destroyed after the
    // destructor's body has reset the cache path.
    MacTree t;
    QString foo, bar, term, safari, preview, helper, nestedMail, noId, mine, newer;
    Catalogue()
    {
        // Icons the fills make go to our own folder inside the tree.
        RuntimeVar::shared().setCacheFolderPath(t.folder(QStringLiteral("/engine-cache")));
        foo = t.app(spec(QStringLiteral("Foo"), QStringLiteral("com.vendor.foo")));
        bar = t.app(
            spec(QStringLiteral("Bar"), QStringLiteral("org.other.bar"), QStringLiteral("/Applications"), true));
        term = t.app(
            spec(QStringLiteral("Term"), QStringLiteral("com.t.term"), QStringLiteral("/Applications/Utilities")));
        safari = t.app(spec(QStringLiteral("Safari"), QStringLiteral("com.apple.Safari")));
        // Shares Safari's identifier prefix and the start of its name, yet may be uninstalled; a
        // test by prefix alone would refuse both.
        preview = t.app(
            spec(QStringLiteral("Safari Technology Preview"), QStringLiteral("com.apple.SafariTechnologyPreview")));
        helper = t.app(spec(QStringLiteral("FooHelper"), QStringLiteral("com.vendor.foo.helper"),
            QStringLiteral("/Applications/Foo.app/Contents/Library/LoginItems")));
        // Has the name of a system application but another vendor's identifier, and lies inside
        // Foo.app, so name and nesting can be tested against each other.
        nestedMail = t.app(spec(QStringLiteral("Mail"), QStringLiteral("com.vendor.mail"),
            QStringLiteral("/Applications/Foo.app/Contents/Helpers")));
        // Without an identifier no record can be filled, so this one appears in listings of paths
        // but not in listings of records.
        noId = t.app(spec(QStringLiteral("NoId"), QString()));
        mine = t.app(spec(QStringLiteral("Mine"), QStringLiteral("com.me.mine"), QStringLiteral("~/Applications")));
        MacTree::App n = spec(QStringLiteral("Newer"), QStringLiteral("com.n.newer"));
        // Far above the tree's system version, so the application is offered and also counted as
        // unsupported.
        n.extraInfo.insert(QStringLiteral("LSMinimumSystemVersion"), QStringLiteral("99.0"));
        newer = t.app(n);
    }
    ~Catalogue() { RuntimeVar::shared().setCacheFolderPath(QString()); }
};

// Sorted so that a comparison does not depend on the registry's order; wrap the expected list in
// sorted() when it has more than one path.
QStringList pathsOf(const AppList& apps)
{
    QStringList paths;
    for (const auto& a : apps)
        paths.append(a->appPath());
    paths.sort();
    return paths;
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

TEST(AppOperation, FormatAppPath)
{
    AppOperation op;
    const struct {
        QString in, out;
    } cases[] = {
        { QStringLiteral("file://localhost/Applications/My%20App.app/"), QStringLiteral("/Applications/My App.app") },
        { QStringLiteral("file:///Applications/X.app"), QStringLiteral("/Applications/X.app") },
        { QStringLiteral("/Applications/X.app/"), QStringLiteral("/Applications/X.app") },
        { QString(), QString() },
        { QStringLiteral(""), QStringLiteral("") },
    };
    for (const auto& c : cases) {
        QString p = c.in;
        // Works on the string in place, hence the copy. The scheme and localhost go, %20 becomes a
        // space and a closing slash is dropped.
        op.formatAppPath(p);
        EXPECT_EQ(p, c.out) << qPrintable(c.in);
        // Qt treats a null and an empty string as equal, so the comparison before this would miss
        // one turning into the other.
        EXPECT_EQ(p.isNull(), c.out.isNull());
    }
}

TEST(AppOperation, RegistryListingsFilterByFolder)
{
    Catalogue c;
    AppOperation op;
    // The registry lists Term twice (the Applications and Utilities folders); records are distinct.
    const AppList all = op.queryAllInstalledAppWithFilter({});
    // NoId is absent because its record cannot be filled; nested applications are present, as this
    // listing does not sort them out.
    EXPECT_EQ(
        pathsOf(all), sorted({ c.foo, c.bar, c.term, c.safari, c.preview, c.helper, c.nestedMail, c.mine, c.newer }));
    for (const auto& a : all) {
        EXPECT_EQ(a->handler(), &op);
        EXPECT_TRUE(a->isDefaultLocation()) << qPrintable(a->appPath());
        // Safari and its preview are the two that are not third party here, going by the
        // identifier and not by the folder.
        EXPECT_EQ(a->isThirdPartyApp(), !a->appBundleIdentifer().startsWith(QLatin1String("com.apple")));
    }

    const QString home = c.t.path(QStringLiteral("~/Applications"));
    EXPECT_EQ(pathsOf(op.queryAllInstalledAppWithFilter({ home })), QStringList { c.mine });
    // The other applications lie somewhere below /Applications, so leaving that folder out keeps
    // Mine alone.
    EXPECT_EQ(pathsOf(op.queryAllInstalledAppWithExcludeFilter({ c.t.path(QStringLiteral("/Applications")) })),
        QStringList { c.mine });
    EXPECT_EQ(op.queryAllInstalledAppPathsWithFilter({ home }), QStringList { c.mine });
    const QStringList paths = op.queryAllInstalledAppPathsWithFilter({});
    EXPECT_EQ(paths.count(c.term), 2) << "path listings keep the registry's duplicates";
    // No record is filled for a listing of paths, so a missing identifier does not matter here.
    EXPECT_TRUE(paths.contains(c.noId));
    EXPECT_FALSE(op.queryAllInstalledAppPathsWithExcludeFilter({ home }).contains(c.mine));

    // A folder holds what lies inside it, not a sibling whose name begins alike;
    // the excluding listing also drops other volumes.
    const QString extra
        = c.t.app(spec(QStringLiteral("Y"), QStringLiteral("com.y.y"), QStringLiteral("/Applications Extra")));
    const QString onVolume
        = c.t.app(spec(QStringLiteral("V"), QStringLiteral("com.v.v"), QStringLiteral("/Volumes/Disk/Applications")));
    const QString elsewhere
        = c.t.app(spec(QStringLiteral("Z"), QStringLiteral("com.z.z"), QStringLiteral("/Users/other/Applications")));
    // Takes over the registry function for the rest of the test. It must be a named object, since
    // a temporary would be gone at the end of the statement.
    AppFixtures::RegistryOverride registry(&ZDCopyAllApplicationURLs,
        { QUrl::fromLocalFile(c.foo), QUrl::fromLocalFile(extra), QUrl::fromLocalFile(onVolume),
            QUrl::fromLocalFile(elsewhere) });
    const QString apps = c.t.path(QStringLiteral("/Applications"));
    EXPECT_EQ(pathsOf(op.queryAllInstalledAppWithFilter({ apps })), QStringList { c.foo });
    // A closing slash on the folder makes no difference.
    EXPECT_EQ(pathsOf(op.queryAllInstalledAppWithFilter({ apps + QLatin1Char('/') })), QStringList { c.foo });
    // Foo falls to the filter and V to its volume. Y stays, although "/Applications Extra" begins
    // with the filter's text.
    EXPECT_EQ(pathsOf(op.queryAllInstalledAppWithExcludeFilter({ apps })), sorted({ extra, elsewhere }));
    EXPECT_EQ(op.queryAllInstalledAppPathsWithFilter({ apps }), QStringList { c.foo });
}

TEST(AppOperation, MissingRegistryListsNothing)
{
    Catalogue c;
    AppOperation op;
    AppFixtures::RegistryOverride registry(&ZDCopyAllApplicationURLs, {});
    EXPECT_TRUE(op.getAllInstalledApps().isEmpty());
    // A second case: before this the registry answered with an empty list, now there is no
    // function to call at all.
    ZDCopyAllApplicationURLs = nullptr;
    EXPECT_TRUE(op.queryAllInstalledAppWithFilter({}).isEmpty());
    EXPECT_TRUE(op.allAppPaths().isEmpty());
    bool called = false;
    op.statisticalApps([&](quint64, quint64, quint64) { called = true; });
    // Lets background work finish first; without the wait, called could be false merely because
    // nothing had run yet.
    Platform::Dispatch::waitForGlobal();
    EXPECT_FALSE(called);
}

TEST(AppOperation, InstalledAppsAreCachedUntilCleared)
{
    Catalogue c;
    AppOperation op;
    const AppList& first = op.getAllInstalledApps();
    // Kept as a number, because first refers to the list inside the AppOperation and changes with
    // it.
    const qsizetype n = first.size();
    c.t.app(spec(QStringLiteral("Later"), QStringLiteral("com.l.later")));
    // The same object with the same size, though Later has been installed since: the registry is
    // not asked again until clearAllData.
    EXPECT_EQ(&op.getAllInstalledApps(), &first);
    EXPECT_EQ(op.getAllInstalledApps().size(), n);
    EXPECT_EQ(op.allAppPaths().size(), op.allAppPaths().size());
    op.clearAllData();
    EXPECT_EQ(op.getAllInstalledApps().size(), n + 1);
}

TEST(AppOperation, AllowUninstallRefusesSystemAppsAndSkipsNestedAndNameless)
{
    Catalogue c;
    // Inside a bundle whose name ends in capitals: nested all the same.
    c.t.app(spec(QStringLiteral("Inner"), QStringLiteral("com.loud.inner"),
        QStringLiteral("/Applications/Loud.APP/Contents/Library/LoginItems")));
    AppOperation op;
    // Collects what the callback is told, so that the one refusal can be told from applications
    // passed over in silence.
    QStringList refused;
    const AppList& allowed = op.getAllAllowUninstallApps([&](const QString& path, bool flag) {
        EXPECT_TRUE(flag);
        refused.append(path);
    });
    // FooHelper, Mail and Inner are nested and NoId has no identifier, so they are missing. Newer
    // is still offered, and is listed once more among the unsupported ones.
    EXPECT_EQ(pathsOf(allowed), sorted({ c.foo, c.bar, c.term, c.preview, c.mine, c.newer }));
    EXPECT_EQ(refused, QStringList { c.safari }) << "nested Mail is neither offered nor reported";
    EXPECT_EQ(pathsOf(op.unsupportedApps()), QStringList { c.newer });

    // Offered lists start anew with each listing.
    op.getAllAllowUninstallApps(nullptr);
    EXPECT_EQ(op.allowUninstallApps().size(), allowed.size());
}

TEST(AppOperation, StopDuringAllowUninstallAnswersWhatWasOffered)
{
    Catalogue c;
    AppOperation op;
    // Registry order: Bar, Foo (and its nested ones), Newer, Safari Technology Preview,
    // Safari (refused: the callback stops), then Utilities/Term and the home's Mine.
    const AppList& allowed = op.getAllAllowUninstallApps([&](const QString&, bool) { op.stop(); });
    // The stop comes from inside the callback, at Safari. Term and Mine come later and are
    // missing, while those gathered before it are kept and not thrown away.
    EXPECT_EQ(pathsOf(allowed), sorted({ c.bar, c.foo, c.newer, c.preview }));
}

TEST(AppOperation, AllowUninstallForChosenPaths)
{
    Catalogue c;
    AppOperation op;
    const QString plainFile = c.t.file(QStringLiteral("/Users/tester/notes.txt"), "x");
    struct Refusal {
        QString path, name;
    };
    QList<Refusal> refused;
    const auto record = [&](const QString& path, const QString& name, bool flag) {
        EXPECT_TRUE(flag);
        refused.append({ path, name });
    };

    // The closing slash on Bar is dealt with, and the chosen home folder stands for the
    // application in it. The text file and FooHelper are passed over without a word; nested Mail
    // and Safari are reported.
    const AppList& allowed
        = op.getAllowUninstallAppsForPaths({ c.bar + QLatin1Char('/'), c.t.path(QStringLiteral("~/Applications")),
                                               plainFile, c.nestedMail, c.helper, c.safari },
            record);
    EXPECT_EQ(pathsOf(allowed), sorted({ c.bar, c.mine }));
    // Asserted because the next lines index the list. The refusals come in the order in which the
    // paths were chosen.
    ASSERT_EQ(refused.size(), 2);
    EXPECT_EQ(refused[0].path, c.nestedMail) << "a chosen nested application with a system name is reported";
    EXPECT_EQ(refused[0].name, QStringLiteral("Mail"));
    EXPECT_EQ(refused[1].path, c.safari);

    refused.clear();
    // Two applications were offered by the call before, so an empty answer shows that the list
    // starts anew.
    EXPECT_TRUE(op.getAllowUninstallAppsForPaths({ plainFile }, record).isEmpty());
    EXPECT_TRUE(refused.isEmpty());
}

TEST(AppOperation, StatisticsCountApplicationsAndThirtyTwoBitOnes)
{
    Catalogue c;
    AppOperation op;
    MacTree::App fat = spec(QStringLiteral("Fat"), QStringLiteral("com.f.fat"));
    fat.executable = MachO::fat({ { 7, 3, MachO::thin(7) }, { 0x01000007, 3, MachO::thin(0x01000007) } });
    const QString fatApp = c.t.app(fat);
    MacTree::App ppc = spec(QStringLiteral("Old"), QStringLiteral("com.o.old"));
    ppc.executable = MachO::fat({ { 18, 0, MachO::thin(18) } });
    const QString ppcApp = c.t.app(ppc);
    const QString framework = c.t.app(spec(QStringLiteral("InFw"), QStringLiteral("com.f.infw"),
        QStringLiteral("/Library/Frameworks/X.framework/Versions/A")));
    const QString plainFolder = c.t.folder(QStringLiteral("/Applications/NotAnApp"));
    const QString loudHelper = c.t.app(spec(QStringLiteral("LoudHelper"), QStringLiteral("com.loud.helper"),
        QStringLiteral("/Applications/Loud.APP/Contents/Library/LoginItems")));
    Platform::Metadata::setValue(fatApp, QStringLiteral("kMDItemLogicalSize"), qlonglong(1000));
    Platform::Metadata::setValue(c.foo, QStringLiteral("kMDItemLogicalSize"), qlonglong(234));
    // So large that the sum would be plainly wrong if the framework's application were counted.
    Platform::Metadata::setValue(framework, QStringLiteral("kMDItemLogicalSize"), qlonglong(5000000));

    // Links: one to an application of the Mac (counted as that one), one to a bundle outside it.
    const QString alias = c.t.symlink(QStringLiteral("/Applications/Alias.app"), fatApp);
    QTemporaryDir outside;
    ASSERT_TRUE(QDir().mkpath(outside.path() + QStringLiteral("/Out.app/Contents")));
    // With an Info.plist of its own the outside bundle looks real, so it is left out for being a
    // link and not for being empty.
    ASSERT_TRUE(QFile::copy(fatApp + QStringLiteral("/Contents/Info.plist"),
        outside.path() + QStringLiteral("/Out.app/Contents/Info.plist")));
    const QString out
        = c.t.symlink(QStringLiteral("/Applications/Out.app"), outside.path() + QStringLiteral("/Out.app"));

    // Ten entries of which three count: Fat, Old and Foo. Foo is given twice and must add its 234
    // once, not 468.
    AppFixtures::RegistryOverride registry(&ZDCopyAllApplicationURLs,
        { QUrl::fromLocalFile(fatApp), QUrl::fromLocalFile(ppcApp), QUrl::fromLocalFile(c.foo),
            QUrl::fromLocalFile(c.foo), QUrl::fromLocalFile(c.helper), QUrl::fromLocalFile(loudHelper),
            QUrl::fromLocalFile(framework), QUrl::fromLocalFile(plainFolder), QUrl::fromLocalFile(alias),
            QUrl::fromLocalFile(out) });
    // Atomic since the callback may run on another thread; the plain numbers are read only after
    // the wait.
    std::atomic<int> calls { 0 };
    quint64 size = 0, count = 0, count32 = 0;
    op.statisticalApps([&](quint64 s, quint64 n, quint64 n32) {
        size = s;
        count = n;
        count32 = n32;
        ++calls;
    });
    Platform::Dispatch::waitForGlobal();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(count, 3u) << "each application once, links not at all; nested and framework ones are not counted";
    // An application without an indexed size is measured rather than counted as empty,
    // as du counts the bundle: its own folder entry too.
    const quint64 measured = duBytes(ppcApp);
    // Old is the one counted application given no indexed size, so its measured bytes come on top
    // of 1000 and 234.
    EXPECT_EQ(size, 1000u + 234u + measured);
    // If the measure were 0, the sum would also hold for an application counted as empty.
    EXPECT_GT(measured, 0u);
    // Fat counts because it holds 7, although it has 0x01000007 too, and Old because of its 18.
    // Foo has neither.
    EXPECT_EQ(count32, 2u);
}

// A quit during the count of the applications ends it at once: the bundle's
// walk stops where it is, no later bundle is walked, and no figures are
// called back, a part of a count being no total.
TEST(AppOperation, AQuitDuringTheCountEndsItAndTellsNothing)
{
    MacTree t;
    QList<QUrl> urls;
    // Six equal bundles of twenty files each make the walk long enough to tell a quit early on
    // from a full count.
    for (int a = 0; a < 6; ++a) {
        const QString app = t.app(spec(QStringLiteral("App%1").arg(a), QStringLiteral("com.v.app%1").arg(a)));
        for (int i = 0; i < 20; ++i)
            t.sizedFile(QStringLiteral("/Applications/App%1.app/Contents/Resources/r%2").arg(a).arg(i), 2000);
        urls.append(QUrl::fromLocalFile(app));
    }
    AppFixtures::RegistryOverride registry(&ZDCopyAllApplicationURLs, urls);
    // Two objects, because a quit stays with the one it was given to and would spoil the full
    // count used as the measure.
    AppOperation whole, quitting;
    // Quits from inside the count: the n-th test of a bundle's walk stops it.
    WalkStopAt quit([&quitting] { quitting.stopStatistics(); });
    std::atomic<int> calls { 0 };
    // Runs one count to its end and leaves the number of tests in quit. A quitAt of 0 lets the
    // walk run without a quit.
    const auto count = [&](AppOperation& op, int quitAt) {
        quit.reset(quitAt);
        op.statisticalApps([&](quint64, quint64, quint64) { ++calls; });
        Platform::Dispatch::waitForGlobal();
    };
    count(whole, 0);
    EXPECT_EQ(calls, 1);
    // Read before the next count, which resets the counter.
    const int wholeWalk = quit.tests();

    count(quitting, 3);
    EXPECT_EQ(calls, 1) << "a stopped count calls back nothing";
    // Walking the other five of six equal bundles would take about five sixths of the tests, far
    // above the quarter allowed.
    EXPECT_LT(quit.tests(), wholeWalk / 4) << "the walks ended with the quit";

    // No new quit is set off this time, so what keeps the callback silent is the one from before.
    count(quitting, 0);
    EXPECT_EQ(calls, 1) << "nor does one asked after the quit";
}
