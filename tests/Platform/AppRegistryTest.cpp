#include "Platform/AppRegistry.h"
#include "support/AppFixtures.h"
#include "support/LinkSwapper.h"

#include <gtest/gtest.h>

using AppFixtures::spec;
using Platform::AppRegistry::allApplicationPaths;

TEST(AppRegistry, ListsBundlesOfEveryApplicationsFolderSortedWithDuplicates)
{
    MacTree t;
    const QString zed = t.app(spec(QStringLiteral("Zed"), QStringLiteral("com.z.zed")));
    const QString term
        = t.app(spec(QStringLiteral("Term"), QStringLiteral("com.t.term"), QStringLiteral("/Applications/Utilities")));
    const QString mine
        = t.app(spec(QStringLiteral("Mine"), QStringLiteral("com.m.mine"), QStringLiteral("~/Applications")));
    const QString helper = t.app(spec(QStringLiteral("Helper"), QStringLiteral("com.z.helper"),
        QStringLiteral("/Applications/Zed.app/Contents/Library/LoginItems")));
    const QString sys
        = t.app(spec(QStringLiteral("Calc"), QStringLiteral("com.apple.calc"), QStringLiteral("/System/Applications")));
    // Too deep, outside the Applications folders, or behind a link: not registered.
    t.app(spec(QStringLiteral("Deep"), QStringLiteral("d"), QStringLiteral("/Applications/a/b/c/d/e")));
    t.app(spec(QStringLiteral("Elsewhere"), QStringLiteral("e"), QStringLiteral("/opt")));
    t.symlink(QStringLiteral("/Applications/Loop"), t.path(QStringLiteral("/Applications")));
    t.folder(QStringLiteral("/Applications/Plain"));

    QStringList expected = { zed, term, term, mine, helper, sys };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(allApplicationPaths(), expected);
    const QList<QUrl> urls = Platform::AppRegistry::allApplicationURLs();
    ASSERT_EQ(urls.size(), expected.size());
    EXPECT_EQ(urls.first().toLocalFile(), expected.first());
}

TEST(AppRegistry, FindsTheBundleOfAnIdentifier)
{
    MacTree t;
    const QString app
        = t.app(spec(QStringLiteral("Foo"), QStringLiteral("com.Vendor.Foo"), QStringLiteral("/Applications"), true));
    EXPECT_EQ(Platform::AppRegistry::pathForBundleIdentifier(QStringLiteral("com.vendor.foo")), app);
    EXPECT_TRUE(Platform::AppRegistry::pathForBundleIdentifier(QStringLiteral("com.vendor.bar")).isNull());
    EXPECT_TRUE(Platform::AppRegistry::pathForBundleIdentifier(QString()).isNull());
}

// A caller that drops nested applications has the walk look into no bundle
// named "….app" (as written: the callers' test of nesting is case-sensitive).
// A listing on the thread neither keeps such a walk nor answers from it.
TEST(AppRegistry, AnOutermostWalkLooksIntoNoBundleAndNoListingKeepsIt)
{
    MacTree t;
    const QString zed = t.app(spec(QStringLiteral("Zed"), QStringLiteral("com.z.zed")));
    const QString helper = t.app(spec(QStringLiteral("Helper"), QStringLiteral("com.z.helper"),
        QStringLiteral("/Applications/Zed.app/Contents/Library/LoginItems")));
    const QString tool
        = t.app(spec(QStringLiteral("Tool"), QStringLiteral("com.t.tool"), QStringLiteral("/Applications/Tools")));
    t.folder(QStringLiteral("/Applications/Old.APP"));
    const QString inner
        = t.app(spec(QStringLiteral("Inner"), QStringLiteral("com.o.inner"), QStringLiteral("/Applications/Old.APP")));
    QStringList all = { zed, helper, tool, inner, t.path(QStringLiteral("/Applications/Old.APP")) };
    std::sort(all.begin(), all.end());
    QStringList outer = all;
    outer.removeOne(helper);
    outer.removeOne(inner); // a bundle named in capitals is a bundle too
    ASSERT_EQ(allApplicationPaths(), all);
    {
        const Platform::AppRegistry::Outermost outermost;
        EXPECT_EQ(allApplicationPaths(), outer);
    }
    {
        const Platform::AppRegistry::Listing listing;
        {
            const Platform::AppRegistry::Outermost outermost;
            EXPECT_EQ(allApplicationPaths(), outer);
            EXPECT_EQ(Platform::AppRegistry::pathForBundleIdentifier(QStringLiteral("com.z.zed")), zed);
        }
        EXPECT_EQ(allApplicationPaths(), all) << "the listing kept the outermost walk";
        EXPECT_EQ(Platform::AppRegistry::pathForBundleIdentifier(QStringLiteral("com.z.helper")), helper);
        const Platform::AppRegistry::Outermost outermost;
        EXPECT_EQ(allApplicationPaths(), all) << "what the listing holds is given";
    }
}

// The home's Desktop, Downloads and Documents are walked two levels deep,
// unless the caller keeps nothing of them; a listing on the thread neither
// keeps such a walk nor answers from it.
TEST(AppRegistry, AWalkWithoutTheHomesFoldersListsNothingOfTheirsAndNoListingKeepsIt)
{
    MacTree t;
    const QString zed = t.app(spec(QStringLiteral("Zed"), QStringLiteral("com.z.zed")));
    const QString kept
        = t.app(spec(QStringLiteral("Kept"), QStringLiteral("com.k.kept"), QStringLiteral("~/Documents/Old")));
    const QString desk = t.app(spec(QStringLiteral("Desk"), QStringLiteral("com.d.desk"), QStringLiteral("~/Desktop")));
    t.app(spec(QStringLiteral("Deep"), QStringLiteral("com.d.deep"), QStringLiteral("~/Downloads/a/b")));
    QStringList all = { zed, kept, desk };
    std::sort(all.begin(), all.end());
    ASSERT_EQ(allApplicationPaths(), all);
    {
        const Platform::AppRegistry::WithoutUserFolders applicationFoldersOnly;
        EXPECT_EQ(allApplicationPaths(), QStringList { zed });
    }
    const Platform::AppRegistry::Listing listing;
    {
        const Platform::AppRegistry::WithoutUserFolders applicationFoldersOnly;
        EXPECT_EQ(allApplicationPaths(), QStringList { zed });
        EXPECT_TRUE(Platform::AppRegistry::pathForBundleIdentifier(QStringLiteral("com.k.kept")).isNull());
    }
    EXPECT_EQ(allApplicationPaths(), all) << "the listing kept the walk without the home's folders";
    const Platform::AppRegistry::WithoutUserFolders applicationFoldersOnly;
    EXPECT_EQ(allApplicationPaths(), all) << "what the listing holds is given";
}

// Within a listing each lookup answers as a walk of its own would, from the
// one walk the listing made; a bundle added meanwhile is seen once it ends.
TEST(AppRegistry, AListingAnswersEachLookupAsAWalkWould)
{
    MacTree t;
    const QString foo = t.app(spec(QStringLiteral("Foo"), QStringLiteral("com.vendor.foo")));
    const QString bar
        = t.app(spec(QStringLiteral("Bar"), QStringLiteral("com.vendor.bar"), QStringLiteral("~/Applications")));
    const QString looked[] = { QStringLiteral("com.vendor.foo"), QStringLiteral("COM.VENDOR.BAR"),
        QStringLiteral("com.vendor.none"), QString() };
    QStringList alone;
    for (const QString& id : looked)
        alone << Platform::AppRegistry::pathForBundleIdentifier(id);
    EXPECT_EQ(alone, (QStringList { foo, bar, QString(), QString() }));
    {
        const Platform::AppRegistry::Listing listing;
        QStringList listed;
        for (const QString& id : looked)
            listed << Platform::AppRegistry::pathForBundleIdentifier(id);
        EXPECT_EQ(listed, alone);
        t.app(spec(QStringLiteral("Baz"), QStringLiteral("com.vendor.baz")));
        EXPECT_TRUE(Platform::AppRegistry::pathForBundleIdentifier(QStringLiteral("com.vendor.baz")).isNull());
    }
    EXPECT_FALSE(Platform::AppRegistry::pathForBundleIdentifier(QStringLiteral("com.vendor.baz")).isNull());
}

// A folder of the walk swapped for a link after its entry was read is not
// walked through the link: what lies where the link leads is never listed.
TEST(AppRegistry, AFolderSwappedForALinkIsNotWalked)
{
    MacTree t;
    const QString real
        = t.app(spec(QStringLiteral("Real"), QStringLiteral("com.r.real"), QStringLiteral("/Applications/sw")));
    t.app(spec(QStringLiteral("Bait"), QStringLiteral("com.b.bait"), QStringLiteral("/opt/bait")));
    LinkSwapper swapper(
        t.path(QStringLiteral("/Applications/sw")), QStringLiteral("alt"), t.path(QStringLiteral("/opt/bait")));
    ASSERT_TRUE(swapper.isValid());
    swapper.start();
    int seenReal = 0;
    QStringList baited;
    for (int i = 0; i < 300 && baited.isEmpty(); ++i) {
        for (const QString& p : allApplicationPaths()) {
            if (p.contains(QLatin1String("Bait")))
                baited.append(p);
            seenReal += p.endsWith(QLatin1String("/Real.app")) ? 1 : 0;
        }
    }
    swapper.stop();
    EXPECT_TRUE(baited.isEmpty()) << qPrintable(baited.join(QLatin1Char(' ')));
    EXPECT_GT(seenReal, 0) << qPrintable(real);
}
