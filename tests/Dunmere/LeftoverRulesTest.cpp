#include "UninstallEntityTestSupport.h"

#include "Dunmere/model/app/AppUninstallEntityMatch.h"

#include "support/MacTree.h"
#include "support/UninstallFixture.h"

#include <gtest/gtest.h>

using namespace UninstallTest;
using namespace UninstallMatch;

// Every application of a realistic Mac gets exactly its own files: nothing of
// an application of the same vendor that stays, of one whose name begins or
// holds its own, or of nobody.
TEST(LeftoverRules, EachApplicationGetsExactlyItsOwnLeftovers)
{
    UninstallFixture f;
    for (const UninstallFixture::App& app : f.apps()) {
        Catalogue c;
        const auto r = c.scanned(app.name);
        ASSERT_TRUE(r) << qPrintable(app.name);
        const QMap<qint64, QStringList> expected = f.leftovers(app.name);
        for (qint64 type = 0; type <= 10; ++type) {
            EXPECT_EQ(paths(r->itemsOfType(type)), expected.value(type))
                << qPrintable(app.name) << ", item type " << type;
        }
    }
}

TEST(LeftoverRules, NameTests)
{
    const struct {
        const char* text;
        const char* word;
        bool found;
    } words[] = {
        { "com.acme.foo.plist", "com.acme.foo", true },
        { "group.com.acme.foo", "com.acme.foo", true },
        { "com.acme.foobar.plist", "com.acme.foo", false },
        { "com.acme.foo2.plist", "com.acme.foo", false },
        { "xcom.acme.foo", "com.acme.foo", false },
        { "a com.acme.foobar and com.acme.foo", "com.acme.foo", true },
        { "anything", "", false },
    };
    for (const auto& w : words)
        EXPECT_EQ(containsWord(QLatin1String(w.text), QLatin1String(w.word)), w.found) << w.text << " / " << w.word;

    const struct {
        const char* id;
        const char* key;
    } keys[] = {
        { "com.vendor.product", "com.vendor" },
        { "com.Vendor.Product.Helper", "com.vendor" },
        { "com.vendor", "com.vendor" },
        { "org.vendor", "org.vendor" }, // not "org": that names every launch item of the domain
        { "single", "single" },
        { "com.apple.Mail", "com.apple.Mail" },
        { "com.pineapple.tool", "com.pineapple.tool" },
        { "", "" },
    };
    for (const auto& k : keys)
        EXPECT_EQ(loginKey(QLatin1String(k.id)), QLatin1String(k.key)) << k.id;

    EXPECT_EQ(identifierNames(QStringLiteral("com.acme.Foo")),
        (QStringList { QStringLiteral("acme"), QStringLiteral("foo") }));
    EXPECT_EQ(
        identifierNames(QStringLiteral("acme.foo")), (QStringList { QStringLiteral("acme"), QStringLiteral("foo") }));
    EXPECT_EQ(vendorFromIdentifier(QStringLiteral("acme.foo")), QString());
    EXPECT_EQ(vendorFromIdentifier(QStringLiteral("com.apple.mail")), QString());
    EXPECT_EQ(vendorFromDomain(QStringLiteral("com.acme")), QStringLiteral("acme"));
    EXPECT_EQ(vendorFromDomain(QStringLiteral("acme")), QString());
}

// The caseless tests answer as Qt's own comparisons do for every pair of a
// table of names: plain ASCII, letters of other scripts, letters that fold to
// an ASCII letter (long s, Kelvin sign), Latin-1 and surrogate pairs.
TEST(LeftoverRules, CaselessTestsAnswerAsQt)
{
    const QStringList names = { QString(), QStringLiteral(""), QStringLiteral("foo"), QStringLiteral("FOO"),
        QStringLiteral("Foo.log"), QStringLiteral("foo bar"), QStringLiteral("Foo_2024.crash"),
        QStringLiteral("fooBar"), QStringLiteral("fo"), QStringLiteral("[foo]"), QStringLiteral("x.PLIST"),
        QStringLiteral("y.plist"), QStringLiteral("z.pli\u017Ft"), QStringLiteral("z.PLI\u017FT"),
        QStringLiteral("\u212Aey"), QStringLiteral("key"), QStringLiteral("KEY.log"), QStringLiteral("\u00C9t\u00E9"),
        QStringLiteral("\u00E9T\u00C9"), QStringLiteral("stra\u00DFe"), QStringLiteral("STRASSE"),
        QStringLiteral("\u0130stanbul"), QStringLiteral("istanbul"), QStringLiteral("\U00010400x"),
        QStringLiteral("\U00010428X"), QStringLiteral("\u00C5ngstr\u00F6m"), QStringLiteral("\u212Bngstr\u00F6m"),
        QStringLiteral("plist"), QStringLiteral(".plist"), QStringLiteral("@"), QStringLiteral("`") };
    for (const QString& a : names) {
        EXPECT_EQ(
            endsWithCaseless(a, QLatin1String(".plist")), a.endsWith(QLatin1String(".plist"), Qt::CaseInsensitive))
            << qPrintable(a);
        for (const QString& b : names) {
            const bool equal = !a.isEmpty() && a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
            EXPECT_EQ(equalsLowered(a, b), equal) << qPrintable(a) << " / " << qPrintable(b);
            const bool begins = !a.isEmpty() && !b.isEmpty() && a.startsWith(b, Qt::CaseInsensitive)
                && (a.size() == b.size() || !b.back().isLetterOrNumber() || !a.at(b.size()).isLetterOrNumber());
            EXPECT_EQ(beginsWithWord(a, b), begins) << qPrintable(a) << " / " << qPrintable(b);
        }
    }
}

// A name begins an entry only as a whole word; a name found only in part is
// left to another installed application known by it under any of its names;
// a maker named like a Library folder is no maker.
TEST(LeftoverRules, PrefixesWeakMatchesAndLibraryFolderVendors)
{
    const struct {
        const char* text;
        const char* prefix;
        bool begins;
    } prefixes[] = {
        { "Ab_2024-01-01.crash", "Ab", true },
        { "Ab.log", "ab", true },
        { "Ab Helper", "Ab", true },
        { "Ab", "Ab", true },
        { "Abacus", "Ab", false },
        { "Ab2.log", "Ab", false },
        { "AbacusUpdater", "Ab", false },
        { "MyAb.log", "Ab", false },
        { "Ab.log", "", false },
    };
    for (const auto& p : prefixes)
        EXPECT_EQ(beginsWithWord(QLatin1String(p.text), QLatin1String(p.prefix)), p.begins)
            << p.text << " / " << p.prefix;

    InstalledApp memo;
    memo.name = QStringLiteral("Memo Pro");
    memo.displayName = QStringLiteral("Memo");
    memo.executable = QStringLiteral("memod");
    memo.identifier = QStringLiteral("net.quay.memo");
    const QList<InstalledApp> others { memo };
    for (const char* known : { "Memo Pro", "memo", "MEMOD", "net.quay.memo" })
        EXPECT_TRUE(namedByOther(QLatin1String(known), others)) << known;
    for (const char* unknown : { "quay", "Memo Pro 2", "" })
        EXPECT_FALSE(namedByOther(QLatin1String(unknown), others)) << unknown;
    // Found by "Me", "memod.log" is Memo's by its executable; found by the
    // longer "Memo Pro X", "Memo Pro X.log" stays with the finder.
    EXPECT_EQ(prefixOwner(QStringLiteral("memod.log"), QStringLiteral("Me"), others), QStringLiteral("memod"));
    EXPECT_EQ(prefixOwner(QStringLiteral("Memo Pro X.log"), QStringLiteral("Memo Pro X"), others), QString());
    EXPECT_EQ(prefixOwner(QStringLiteral("Memorial.log"), QStringLiteral("Me"), others), QString());

    for (const char* id : { "com.preferences.tool", "com.Containers.x", "com.logs.y", "com.caches.z", "com.keychains.k",
             "com.webkit.w", "com.httpstorages.h" }) {
        EXPECT_EQ(vendorFromIdentifier(QLatin1String(id)), QString()) << id;
        EXPECT_EQ(vendorFromDomain(domainOf(QLatin1String(id))), QString()) << id;
    }
    EXPECT_TRUE(isLibraryFolderName(QStringLiteral("application support")));
    EXPECT_TRUE(isLibraryFolderName(QStringLiteral("Internet Plug-Ins")));
    EXPECT_EQ(vendorFromIdentifier(QStringLiteral("com.prefs.tool")), QStringLiteral("prefs"));
}

TEST(LeftoverRules, MatchFolderOfAnApplication)
{
    const AppFolders f { QStringLiteral("/S/Applications"), QStringLiteral("/Applications/Utilities"),
        QStringLiteral("/Applications"), QStringLiteral("/Users/u/Downloads"),
        QStringLiteral("/Users/u/Applications") };
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        { "/Applications/X.app", "" },
        { "/Applications/V/X.app", "/Applications/X.app" },
        { "/Applications/V/W/X.app", "/Applications/V" },
        { "/Applications/Utilities/X.app", "/Applications/Utilities/X.app" },
        { "/Applications/Utilities/V/X.app", "/Applications/Utilities/V" },
        { "/S/Applications/V/X.app", "/S/Applications/X.app" },
        { "/Users/u/Downloads/X.app", "" },
        { "/Users/u/Downloads/V/X.app", "/Users/u/Downloads/V" },
        { "/Users/u/Applications/V/W/X.app", "/Users/u/Applications/V" },
        { "/Applications2/V/W/X.app", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchFolder(QLatin1String(c.path), f), QLatin1String(c.folder)) << c.path;
    EXPECT_TRUE(isAtOrBelow(QStringLiteral("/Applications/Zen/Zen.app"), QStringLiteral("/Applications/Zen")));
    EXPECT_FALSE(isAtOrBelow(QStringLiteral("/Applications/Zenith.app"), QStringLiteral("/Applications/Zen")));
}

namespace {

struct SmallMac {
    MacTree t;
    SmallMac() { t.setSystemVersion(QStringLiteral("12.6")); }
    void app(const char* name, const char* id, const char* folder = "/Applications")
    {
        MacTree::App a;
        a.name = QLatin1String(name);
        a.bundleId = QLatin1String(id);
        a.folder = QLatin1String(folder);
        t.app(a);
    }
    QString path(const char* mac) { return t.path(QLatin1String(mac)); }
};

} // namespace

// The rules' own exceptions: a domain shared by design, the folder "Microsoft"
// and the maker's own folder.
TEST(LeftoverRules, SpecialDomainsAndReservedFolders)
{
    SmallMac m;
    m.app("Chrome", "com.google.Chrome");
    m.app("Foo", "com.zidezozi.foo");
    m.app("Word", "com.microsoft.Word");
    for (const char* f : { "~/Library/Preferences/com.google.Keystone.Agent.plist",
             "/Library/Preferences/com.google.Chrome.plist", "~/Library/Application Support/Zidezozi/x",
             "~/Library/Application Support/Microsoft/x", "~/Library/Application Support/microsoft/x" })
        m.t.file(QLatin1String(f));
    Catalogue c;
    const auto chrome = c.scanned(QStringLiteral("Chrome"));
    // Keystone is found by the domain alone and no other Google application is installed.
    EXPECT_EQ(paths(chrome->itemsOfType(3)),
        (QStringList { m.path("/Library/Preferences/com.google.Chrome.plist"),
            m.path("~/Library/Preferences/com.google.Keystone.Agent.plist") }));
    EXPECT_TRUE(c.scanned(QStringLiteral("Foo"))->itemsOfType(2).isEmpty());
    EXPECT_EQ(paths(c.scanned(QStringLiteral("Word"))->itemsOfType(2)),
        QStringList { m.path("~/Library/Application Support/microsoft") });
}

// A running log is found by the name the bundle gives the application as
// well as by the name of the bundle itself, each as a whole word; a saved
// state by the bundle's name for the application, in any case.
TEST(LeftoverRules, FoundByEitherName)
{
    SmallMac m;
    MacTree::App a;
    a.name = QStringLiteral("Lumo Pro");
    a.bundleId = QStringLiteral("com.lumo.pro");
    a.extraInfo = { { QStringLiteral("CFBundleName"), QStringLiteral("Lumo") } };
    m.t.app(a);
    for (const char* f : { "~/Library/Logs/lumo.log", "~/Library/Logs/Lumo Pro 2024.log", "~/Library/Logs/Lumos.log",
             "~/Library/Saved Application State/LUMO/w", "~/Library/Saved Application State/Lumo Pro/w" })
        m.t.file(QLatin1String(f));
    Catalogue c;
    const auto lumo = c.scanned(QStringLiteral("Lumo"));
    ASSERT_TRUE(lumo);
    EXPECT_EQ(paths(lumo->itemsOfType(7)),
        (QStringList { m.path("~/Library/Logs/Lumo Pro 2024.log"), m.path("~/Library/Logs/lumo.log") }));
    EXPECT_EQ(paths(lumo->itemsOfType(1)), QStringList { m.path("~/Library/Saved Application State/LUMO") });
}

TEST(LeftoverRules, VendorFilesGoWithTheLastApplicationOfTheVendor)
{
    SmallMac m;
    m.app("Foo", "com.acme.foo");
    m.t.file(QStringLiteral("/Library/Application Support/Acme/Shared/x"));
    m.t.file(QStringLiteral("~/Library/Application Support/Acme/x"));
    m.t.file(QStringLiteral("~/Library/LaunchAgents/com.acme.updater.plist"));
    Catalogue c;
    const auto foo = c.scanned(QStringLiteral("Foo"));
    EXPECT_EQ(paths(foo->itemsOfType(2)),
        (QStringList {
            m.path("/Library/Application Support/Acme/Shared"), m.path("~/Library/Application Support/Acme") }));
    EXPECT_EQ(paths(foo->itemsOfType(6)), QStringList { m.path("~/Library/LaunchAgents/com.acme.updater.plist") });
}

TEST(LeftoverRules, ProgressStopAndDuplicates)
{
    SmallMac m;
    m.app("Foo", "com.acme.foo");
    for (int i = 0; i < 39; ++i)
        m.t.folder(QStringLiteral("/Library/Application Support/s%1").arg(i, 2, 10, QLatin1Char('0')));
    m.t.folder(QStringLiteral("/Library/Application Support/Foo"));
    for (int i = 0; i < 59; ++i)
        m.t.folder(QStringLiteral("~/Library/Application Support/a%1").arg(i, 2, 10, QLatin1Char('0')));
    m.t.folder(QStringLiteral("~/Library/Application Support/foo"));
    Catalogue c;
    auto r = c.record(QStringLiteral("Foo"));
    r->startQueryBinaryDetails();
    Recorder rec;
    r->setScanDelegate(&rec);
    r->setCurrScanItems(2);
    r->matchAppSupportWithAllRulesInPath();
    // Once per folder read: the system's 40 entries, then the user's 60.
    ASSERT_EQ(rec.progress.size(), 2);
    EXPECT_DOUBLE_EQ(rec.progress.first(), (2 + 40 / 100.0) / 10);
    EXPECT_DOUBLE_EQ(rec.progress.last(), 0.3);
    EXPECT_EQ(r->itemsOfType(2).size(), 2);
    EXPECT_EQ(rec.callsStartingWith(QStringLiteral("item 2 ")).size(), 2);

    // A stop while the user folder is read keeps what the system folder gave.
    StopHandler h;
    int asked = 0;
    h.stop = [&] { return ++asked > 50; };
    r->setHandler(&h);
    r->matchAppSupportWithAllRulesInPath();
    EXPECT_EQ(paths(r->itemsOfType(2)), QStringList { m.path("/Library/Application Support/Foo") });
    r->setHandler(nullptr);

    // Two executable items finding one cache folder give one leftover.
    m.t.folder(QStringLiteral("~/Library/Caches/com.acme.foo"));
    auto twin = std::make_shared<AppItem>();
    twin->setAppBundleIdentifer(QStringLiteral("com.acme.foo"));
    twin->setItemName(QStringLiteral("Foo"));
    r->binariesItems()->append(twin);
    r->matchCachesWithAllRulesInPath();
    EXPECT_EQ(r->itemsOfType(4).size(), 1);
}

// With com.vendor.Editor and com.vendor.Editor.beta both installed, every rule
// that matches by identifier gives an entry to the application whose
// identifier it holds most closely: removing one never takes the other's files.
TEST(LeftoverRules, AnEntryGoesToTheClosestInstalledIdentifier)
{
    SmallMac m;
    m.app("Editor", "com.vendor.Editor");
    m.app("Editor Beta", "com.vendor.Editor.beta");
    struct Planted {
        const char* path;
        const char* owner; // the application whose scan offers it
        qint64 type;
    };
    const QList<Planted> planted = {
        { "~/Library/Preferences/com.vendor.Editor.plist", "Editor", 3 },
        { "~/Library/Preferences/com.vendor.Editor.helper.plist", "Editor", 3 },
        { "~/Library/Preferences/com.vendor.Editor.beta.plist", "Editor Beta", 3 },
        { "~/Library/Preferences/com.vendor.Editor.beta.helper.plist", "Editor Beta", 3 },
        { "/Library/Preferences/com.vendor.Editor.beta.plist", "Editor Beta", 3 },
        { "~/Library/Caches/com.vendor.Editor", "Editor", 4 },
        { "~/Library/Caches/com.vendor.Editor.beta", "Editor Beta", 4 },
        { "~/Library/Caches/com.vendor.editor.BETA.ShipIt", "Editor Beta", 4 },
        { "~/Library/Saved Application State/com.vendor.Editor.savedState", "Editor", 1 },
        { "~/Library/Saved Application State/com.vendor.Editor.beta.savedState", "Editor Beta", 1 },
        { "~/Library/LaunchAgents/com.vendor.Editor.agent.plist", "Editor", 6 },
        { "~/Library/LaunchAgents/com.vendor.Editor.beta.agent.plist", "Editor Beta", 6 },
        // Only the beta has a sandbox container: the other one must not take it for its own.
        { "~/Library/Containers/com.vendor.Editor.beta/Data/Library/Preferences/state.plist", "Editor Beta", 3 },
        { "~/Library/Containers/com.vendor.Editor.beta/Data/Library/Caches/blob", "Editor Beta", 4 },
        // What the system keeps for an application's web views, under its identifier.
        { "~/Library/Cookies/com.vendor.Editor.binarycookies", "Editor", 8 },
        { "~/Library/Cookies/com.vendor.Editor.beta.binarycookies", "Editor Beta", 8 },
        { "~/Library/HTTPStorages/com.vendor.Editor", "Editor", 8 },
        { "~/Library/HTTPStorages/com.vendor.Editor.binarycookies", "Editor", 8 },
        { "~/Library/HTTPStorages/com.vendor.editor.BETA", "Editor Beta", 8 },
        { "~/Library/WebKit/com.vendor.Editor", "Editor", 8 },
        { "~/Library/WebKit/com.vendor.Editor.beta", "Editor Beta", 8 },
        // Neither's: the shared store, and a name that only begins like an identifier.
        { "~/Library/Cookies/Cookies.binarycookies", "", 8 },
        { "~/Library/WebKit/com.vendor.EditorPro", "", 8 },
        { "~/Library/HTTPStorages/com.vendor", "", 8 },
    };
    for (const Planted& p : planted)
        m.t.file(QLatin1String(p.path));
    Catalogue c;
    for (const char* app : { "Editor", "Editor Beta" }) {
        const auto r = c.scanned(QLatin1String(app));
        ASSERT_TRUE(r) << app;
        for (qint64 type : { 1, 3, 4, 6, 8 }) {
            QStringList expected;
            for (const Planted& p : planted)
                if (p.type == type && qstrcmp(p.owner, app) == 0)
                    expected << m.path(p.path);
            expected.sort();
            EXPECT_EQ(paths(r->itemsOfType(type)), expected) << app << ", item type " << type;
        }
    }
}
