/*
 * Checks how leftovers of applications that are no longer installed are found, offered and
 * removed. Each test builds its own disk with MacTree before the scan runs, because the scan works
 * from what the tree holds at that moment. Records made by record() go in through
 * queryAppLeftItems, the results come out through leftAppList, and Listener notes what the driver
 * reports along the way. Removal is then run on the same LeftAppJunk object, since it acts on the
 * entities the scan left there and on their check states.
 */
#include "Dunmere/MacFileAccesss/LeftAppJunk.h"
#include "Dunmere/model/app/AppItem.h"
#include "support/AppFixtures.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// What the driver tells its screen.
struct Listener : AppsDelegate {
    QStringList noLeft;
    // Filled by both the scan and the removal, so a test that wants the removal's values alone has
    // to clear it in between.
    QList<double> progress;
    // Counted rather than flagged, so that a second completion or a second "no item" report fails
    // a comparison with 1.
    int noItem = 0, completed = 0;
    QStringList removed;
    // Every operation is answered except the scan detail, for which the listener has no handler of
    // its own.
    bool answers(Op op) const override { return op != Op::AppsScanDetail; }
    void appsScan(const std::shared_ptr<AppUninstallEntity>&, double p) override { progress << p; }
    using AppsDelegate::appsScan;
    void appsJunkNoLeft(const std::shared_ptr<AppUninstallEntity>& r) override { noLeft << r->appBundleIdentifer(); }
    void appsJunkScanNoItem() override { ++noItem; }
    void appsScanCompleted() override { ++completed; }
    void appsRemove(
        const std::shared_ptr<AppUninstallEntity>&, const std::shared_ptr<AppItem>& item, double p, bool ok) override
    {
        // Progress is noted even when the item is null or its removal failed; the path below is
        // kept only for an item that was really removed.
        progress << p;
        if (item && ok)
            removed << item->path();
    }
};

// Fills only the three fields given; executablePath keeps its default, so a test about it has to
// set it afterwards.
AppFile record(const QString& id, const QString& name, const QString& path)
{
    AppFile f;
    f.appBundleIdentifer = id;
    f.appName = name;
    f.appPath = path;
    return f;
}

QStringList identifiers(const LeftEntityList& list)
{
    QStringList ids;
    for (const auto& e : list)
        ids << e->appBundleIdentifer();
    // Sorted so that the comparisons depend on which identifiers are present, not on the order the
    // scan met them. A duplicate stays in the list and fails the comparison.
    ids.sort();
    return ids;
}

MacTree::App app(const QString& name, const QString& id)
{
    MacTree::App a;
    a.name = name;
    a.bundleId = id;
    return a;
}

} // namespace

// Runs each record through the static check alone, with no scan. Keep and Moved are on the disk
// because the answer depends on the installed applications as well as on the record's own text.
TEST(LeftAppJunk, ServerRecordsAreCheckedBeforeTheySteerAnything)
{
    MacTree t;
    t.app(app(QStringLiteral("Keep"), QStringLiteral("com.keep.app")));
    t.app(app(QStringLiteral("Moved"), QStringLiteral("com.moved.app")));
    struct Case {
        AppFile file;
        bool accepted;
    };
    AppFile badExecutable = record(QStringLiteral("com.gone.x"), QStringLiteral("X"), QString());
    // Begins like a path inside the bundle but leaves it: the first ".." leads back to
    // /Applications, the second to the root, which gives /etc/passwd.
    badExecutable.executablePath = QStringLiteral("/Applications/X.app/../../etc/passwd");
    // The two Tool rows show that a path may be left empty. A path that is given fails when it is
    // relative, has ".." or a doubled slash, or names a home folder. Moved is refused although
    // nothing stands at Old.app, as its identifier is still installed elsewhere. An identifier
    // fails without a dot, with an empty part as in "com..gone", or with a slash.
    const QList<Case> cases = {
        { record(QStringLiteral("com.gone.tool"), QStringLiteral("Tool"), QStringLiteral("/Applications/Tool.app")),
            true },
        { record(QStringLiteral("com.gone.tool"), QStringLiteral("Tool"), QString()), true },
        { record(QStringLiteral("com.keep.app"), QStringLiteral("Keep"), QStringLiteral("/Applications/Keep.app")),
            false },
        { record(QStringLiteral("com.moved.app"), QStringLiteral("Moved"), QStringLiteral("/Applications/Old.app")),
            false },
        { record(QStringLiteral("com.gone.a"), QStringLiteral("A"), QStringLiteral("/Applications/../Keep.app")),
            false },
        { record(QStringLiteral("com.gone.a"), QStringLiteral("Aa"), QStringLiteral("Applications/A.app")), false },
        { record(QStringLiteral("com.gone.a"), QStringLiteral("Aa"), QStringLiteral("/Applications//A.app")), false },
        { record(QStringLiteral("com.gone.a"), QStringLiteral("Aa"), QStringLiteral("/Users/tester")), false },
        { record(QStringLiteral("com.apple.Safari"), QStringLiteral("Safari"), QString()), false },
        { record(QStringLiteral("com.zidezozi.RovoRodozoz"), QStringLiteral("RovoRodozoz"), QString()), false },
        { record(QStringLiteral("gone"), QStringLiteral("Gone"), QString()), false },
        { record(QStringLiteral("com..gone"), QStringLiteral("Gone"), QString()), false },
        { record(QStringLiteral("com.gone/../x"), QStringLiteral("Gone"), QString()), false },
        { record(QStringLiteral("com.gone.b"), QStringLiteral("../Caches"), QString()), false },
        { record(QStringLiteral("com.gone.b"), QStringLiteral("L"), QString()), false },
        { badExecutable, false },
    };
    for (const Case& k : cases) {
        // Declared inside the loop so that a failure message never carries the reason of an
        // earlier row.
        QString why;
        EXPECT_EQ(LeftAppJunk::acceptServerRecord(k.file, &why), k.accepted)
            << qPrintable(k.file.appBundleIdentifer + QLatin1Char(' ') + k.file.appPath + QLatin1Char(' ') + why);
    }
}

// Of the nine preference names only acme.bar and com.gone.tool survive, and the saved states add
// com.apple.Gone. The helper-like com.acme.foo.agent is left out along with com.acme.foo, the
// identifier that is installed.
TEST(LeftAppJunk, CandidatesComeFromIdentifiersNoInstalledApplicationAnswers)
{
    MacTree t;
    t.app(app(QStringLiteral("Foo"), QStringLiteral("com.acme.foo")));
    const QVariantMap some { { QStringLiteral("k"), 1 } };
    for (const char* name : { "com.apple.finder", "Foo", "acme.bar", "com.acme.foo.agent", "com.acme.foo",
             "com.microsoft.word", "com.zidezozi.RovoRodozoz", "com.gone.tool", "com.hidden.app" })
        t.plist(QStringLiteral("~/Library/Preferences/%1.plist").arg(QLatin1String(name)), some);
    // The name alone would make a candidate, as com.gone.tool does; the invisible mark in the
    // metadata is what keeps it out.
    t.metadata(
        t.path(QStringLiteral("~/Library/Preferences/com.hidden.app.plist")), QStringLiteral("kMDItemFSInvisible"), 1);
    // The same identifier also has a preference file, yet the expected list holds it once: the two
    // sources are merged.
    t.folder(QStringLiteral("~/Library/Saved Application State/com.gone.tool.savedState"));
    t.folder(QStringLiteral("~/Library/Saved Application State/com.apple.Gone.savedState"));
    // Has the right name but is a plain file; only folders count as saved states, so com.file.only
    // is not expected.
    t.file(QStringLiteral("~/Library/Saved Application State/com.file.only.savedState"));

    LeftAppJunk op;
    op.queryBinariesItems();
    EXPECT_EQ(identifiers(op.leftAppList()),
        (QStringList {
            QStringLiteral("acme.bar"), QStringLiteral("com.apple.Gone"), QStringLiteral("com.gone.tool") }));

    struct Trim {
        const char* in;
        const char* out;
    };
    // Cuts from the last dot onwards, so "com.acme.foo" gives "com.acme". A name without a dot
    // comes back whole rather than empty.
    for (const Trim& k : { Trim { "com.acme.foo", "com.acme" }, Trim { "foo", "foo" }, Trim { "a.b", "a" } })
        EXPECT_EQ(LeftAppJunk::identifierByRemovingLast(QLatin1String(k.in)), QLatin1String(k.out));
}

TEST(LeftAppJunk, ScanOffersOnlyLeftoversAndRemovalTakesOnlyTheTicked)
{
    MacTree t;
    t.app(app(QStringLiteral("Keep"), QStringLiteral("com.keep.app")));
    // No server record names this tool, so it can reach the list only through the identifiers read
    // from the disk.
    t.plist(QStringLiteral("~/Library/Preferences/com.gone.tool.plist"), QVariantMap { { QStringLiteral("k"), 1 } });
    t.sizedFile(QStringLiteral("~/Library/Caches/com.gone.tool/blob"), 5000);
    t.sizedFile(QStringLiteral("~/Library/Caches/com.server.gone/blob"), 5000);
    t.sizedFile(QStringLiteral("~/Library/Caches/com.keep.app/blob"), 5000);
    Listener l;
    LeftAppJunk op;
    op.setDelegate(&l);
    auto server = std::make_shared<AppFile>(record(
        QStringLiteral("com.server.gone"), QStringLiteral("Server"), QStringLiteral("/Applications/Server.app")));
    auto empty = std::make_shared<AppFile>(
        record(QStringLiteral("com.nothing.left"), QStringLiteral("Nothing"), QStringLiteral("/Applications/N.app")));
    // Refused because Keep is installed. It must appear neither in the list nor among the records
    // reported as having nothing left.
    auto installed = std::make_shared<AppFile>(
        record(QStringLiteral("com.keep.app"), QStringLiteral("Keep"), QStringLiteral("/Applications/Keep.app")));
    // The scan is over when this returns: the checks below read its results at once, without
    // waiting for an event.
    op.queryAppLeftItems({ server, empty, installed });

    EXPECT_EQ(identifiers(op.leftAppList()),
        (QStringList { QStringLiteral("com.gone.tool"), QStringLiteral("com.server.gone") }));
    EXPECT_EQ(l.noLeft, QStringList { QStringLiteral("com.nothing.left") });
    EXPECT_EQ(l.completed, 1);
    for (double p : l.progress) {
        // A share worked out over zero items would be NaN or infinite, and negative infinity would
        // pass the upper bound below.
        EXPECT_TRUE(std::isfinite(p));
        EXPECT_LE(p, 1.0);
    }
    for (const auto& e : op.leftAppList()) {
        EXPECT_TRUE(e->itemsOfType(0).isEmpty()) << "an application that is gone offers no bundle";
        // Covers item types 0 to 10, so that the installed application's cache cannot hide under
        // another type.
        for (qint64 type = 0; type < 11; ++type)
            for (const auto& item : e->itemsOfType(type))
                EXPECT_FALSE(item->path().contains(QLatin1String("com.keep.app")));
    }

    // The server's record unticked: only the tool's leftovers go.
    for (const auto& e : op.leftAppList())
        if (e->appBundleIdentifer() == QLatin1String("com.server.gone"))
            e->setCheckState(CheckState::Off, true, nullptr);
    // Drops the scan's values, so the last loop judges the removal's progress alone.
    l.progress.clear();
    op.removeAppLeftItems();
    EXPECT_FALSE(QFileInfo::exists(t.path(QStringLiteral("~/Library/Caches/com.gone.tool"))));
    EXPECT_FALSE(QFileInfo::exists(t.path(QStringLiteral("~/Library/Preferences/com.gone.tool.plist"))));
    // Unticking keeps the data on the disk even though the record is still in the list that the
    // removal walks.
    EXPECT_TRUE(QFileInfo::exists(t.path(QStringLiteral("~/Library/Caches/com.server.gone/blob"))));
    EXPECT_TRUE(QFileInfo::exists(t.path(QStringLiteral("~/Library/Caches/com.keep.app/blob"))));
    EXPECT_FALSE(l.removed.isEmpty());
    for (double p : l.progress)
        EXPECT_LE(p, 1.0);
}

// With no records and no leftovers in the tree both sources of candidates are empty. The scan then
// reports that there is no item and still completes, once each.
TEST(LeftAppJunk, NothingToCheckReportsNoItemAndCompletes)
{
    MacTree t;
    Listener l;
    LeftAppJunk op;
    op.setDelegate(&l);
    op.queryAppLeftItems({});
    EXPECT_EQ(l.noItem, 1);
    EXPECT_EQ(l.completed, 1);
    EXPECT_TRUE(op.leftAppList().isEmpty());
}

namespace {

// Every path the records of the last scan offer.
QStringList offered(const LeftAppJunk& op)
{
    QStringList out;
    for (const auto& e : op.leftAppList())
        for (qint64 type = 0; type < 11; ++type)
            for (const auto& item : e->itemsOfType(type))
                out << item->path();
    // Sorted across all types, so a test can compare with a plain list of paths. A path offered
    // under two types would stand here twice and fail such a comparison.
    out.sort();
    return out;
}

} // namespace

// A record named after a vendor ("Google") claims nothing that the rules give
// an installed application of it (Chrome): not its vendor folders, nor a
// folder found by name that holds an installed application's data. What is
// the record's own by its identifier or an unclaimed name is still offered.
TEST(LeftAppJunk, ARecordFoundByNameNeverTakesAnInstalledApplicationsData)
{
    MacTree t;
    t.app(app(QStringLiteral("Google Chrome"), QStringLiteral("com.google.Chrome")));
    const QString loginData
        = t.sizedFile(QStringLiteral("~/Library/Application Support/Google/Chrome/Default/Login Data"), 4000);
    const QString chromeCache = t.sizedFile(QStringLiteral("~/Library/Caches/Google/Chrome/blob"), 4000);
    t.sizedFile(QStringLiteral("/Library/Application Support/Google/GoogleUpdater/state"), 100);
    t.sizedFile(QStringLiteral("~/Library/Logs/Google/updater.log"), 100);
    t.folder(QStringLiteral("~/Library/Saved Application State/Google"));
    // Found by its name, but holding what the rules give Chrome.
    t.sizedFile(QStringLiteral("~/Library/Application Support/Sync Kit/com.google.Chrome/profile.db"), 100);
    // The records' own.
    t.sizedFile(QStringLiteral("~/Library/Caches/com.gone.google/blob"), 3000);
    t.sizedFile(QStringLiteral("~/Library/Caches/com.google.Gone/blob"), 3000);
    t.sizedFile(QStringLiteral("~/Library/Application Support/Tidy/state"), 3000);
    t.sizedFile(QStringLiteral("~/Library/Caches/com.gone.synckit/blob"), 3000);

    struct Case {
        const char* identifier;
        const char* name;
        const char* own; // what the record is offered
    };
    const QList<Case> cases = {
        { "com.gone.google", "Google", "~/Library/Caches/com.gone.google" },
        // The vendor's component in the identifier too.
        { "com.google.Gone", "Google", "~/Library/Caches/com.google.Gone" },
        { "com.gone.synckit", "Sync Kit", "~/Library/Caches/com.gone.synckit" },
        { "com.gone.tidy", "Tidy", "~/Library/Application Support/Tidy" },
    };
    // The tree is shared by the rows while the driver and listener are new for each. A row's
    // removal takes only its own folder, so later rows still find theirs.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.identifier);
        Listener l;
        LeftAppJunk op;
        op.setDelegate(&l);
        op.queryAppLeftItems(
            { std::make_shared<AppFile>(record(QLatin1String(k.identifier), QLatin1String(k.name), QString())) });
        // An exact match: in the first row the folders of the other three are on the disk too, and
        // none of them may be offered.
        EXPECT_EQ(offered(op), QStringList { t.path(QLatin1String(k.own)) });
        op.removeAppLeftItems();
        EXPECT_FALSE(QFileInfo::exists(t.path(QLatin1String(k.own))));
        // Checked after every removal, since a wrong claim on the vendor's folder would take
        // Chrome's data with it.
        EXPECT_TRUE(QFileInfo::exists(loginData));
        EXPECT_TRUE(QFileInfo::exists(chromeCache));
    }
}

// A record whose bundle is gone offers only what is on the disk at the scan
// (not the Dock tile of the bundle) and counts as removed only what left the
// disk in the removal.
TEST(LeftAppJunk, OnlyWhatIsOnTheDiskIsOfferedAndCountedAsRemoved)
{
    MacTree t;
    // Only the path is made here; no bundle is created, so the Dock tile points to nothing on the
    // disk.
    const QString bundle = t.path(QStringLiteral("/Applications/Evernote.app"));
    t.plist(QStringLiteral("~/Library/Preferences/com.apple.dock.plist"),
        QVariantMap { { QStringLiteral("persistent-apps"),
            QVariantList { AppFixtures::dockTile(QStringLiteral("7"), bundle, QStringLiteral("com.evernote.Evernote")),
                AppFixtures::dockTile(QStringLiteral("8"), QStringLiteral("/Applications/Notes Gone.app"),
                    QStringLiteral("com.gone.notes")) } } });
    const QString cache = t.sizedFile(QStringLiteral("~/Library/Caches/com.gone.notes/blob"), 3000);
    // Belongs to com.gone.notes as well, because its name continues that identifier with a further
    // part. It gives the record a second item that can disappear before the removal.
    const QString vanishing = t.sizedFile(QStringLiteral("~/Library/Caches/com.gone.notes.helper/blob"), 3000);
    Listener l;
    LeftAppJunk op;
    op.setDelegate(&l);
    op.queryAppLeftItems({ std::make_shared<AppFile>(record(QStringLiteral("com.evernote.Evernote"),
                               QStringLiteral("Evernote"), QStringLiteral("/Applications/Evernote.app"))),
        std::make_shared<AppFile>(record(QStringLiteral("com.gone.notes"), QStringLiteral("Notes Gone"),
            QStringLiteral("/Applications/Notes Gone.app"))) });
    EXPECT_EQ(l.noLeft, QStringList { QStringLiteral("com.evernote.Evernote") });
    // The folders are offered, not the blobs inside them, although sizedFile returned the blobs'
    // paths.
    EXPECT_EQ(offered(op),
        (QStringList { t.path(QStringLiteral("~/Library/Caches/com.gone.notes")),
            t.path(QStringLiteral("~/Library/Caches/com.gone.notes.helper")) }));

    // Gone before the removal: not counted as removed by it.
    ASSERT_TRUE(QDir(QFileInfo(vanishing).path()).removeRecursively());
    op.removeAppLeftItems();
    EXPECT_FALSE(QFileInfo::exists(cache));
    // Two folders were offered, one was deleted by the test itself, so exactly one may be reported
    // as removed.
    EXPECT_EQ(l.removed, QStringList { t.path(QStringLiteral("~/Library/Caches/com.gone.notes")) });
}
