// A cleaner removes only what belongs to the user it cleans for: the owner of
// the home (here 501, the tests running as root), never another user (502).
#include "JunkFixture.h"
#include "UninstallEntityTestSupport.h"

#include "Corvath/c/dev_file_globals.h"
#include "Dunmere/MacFileAccesss/CacheOperation.h"
#include "Dunmere/MacFileAccesss/LogOperation.h"
#include "Dunmere/MacFileAccesss/PreferencesOperation.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/model/ItemSize.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Dunmere/model/app/leftover/LeftoverKind.h"
#include "support/FakeHelper.h"
#include "support/TreeDiff.h"
#include "support/WithoutFileOverride.h"

#include "Platform/Paths.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint kMe = 501, kOther = 502, kStaff = 20;

void own(const QString& path, uint uid)
{
    EXPECT_EQ(::lchown(QFile::encodeName(path).constData(), uid, kStaff), 0) << path.toStdString();
}

// A tree whose home is the user's.
struct UsersTree {
    MacTree t;
    ScannerText home { dev_file_home_domain_key, t.home() };
    UsersTree() { own(t.home(), kMe); }
};

// The three owners an entry of a scanned folder may have.
enum Owner { Mine, Theirs, Systems };
const char* const kOwnerNames[] = { "mine", "theirs", "systems" };
const uint kOwnerIds[] = { kMe, kOther, 0 };

} // namespace

TEST(CleaningUser, IsTheHomesOwnerForRootAndItselfOtherwise)
{
    MacTree t;
    EXPECT_EQ(Platform::userId(), 0u) << "root's own home";
    own(t.home(), kMe);
    EXPECT_EQ(Platform::userId(), kMe);
    uint seen = 0;
    ASSERT_TRUE(runAsUser(503, kStaff, [&] { seen = Platform::userId(); }));
    EXPECT_EQ(seen, 503u) << "an unprivileged process cleans for itself";
}

// Every folder a removal may reach, as the product names them (each leftover
// kind's folders, the junk kinds' folders) and the places holding one folder
// per user: an entry of another user is neither offered nor removed; the
// user's own is; the system's (root's) too, but not where it stands among the
// users' own folders or in a shared temporary folder.
TEST(CleaningUser, AnotherUsersEntryIsNeitherOfferedNorRemovedInAnyFolderAScanRemovesFrom)
{
    UsersTree u;
    MacTree& t = u.t;
    MacTree::App foo;
    foo.name = QStringLiteral("Foo");
    foo.bundleId = QStringLiteral("com.example.foo");
    const QString app = t.app(foo);
    const auto record = std::dynamic_pointer_cast<AppUninstallEntity>(AppUninstallEntity::create());
    ASSERT_TRUE(record);
    record->setAppPath(app);
    struct Place {
        QString folder; // host path
        bool mine, theirs, systems; // whether each owner's entry there is the user's
    };
    QList<Place> places;
    QStringList seen;
    const auto add = [&](const QString& folder, bool mine, bool systems) {
        if (seen.contains(folder))
            return;
        seen.append(folder);
        places.append({ folder, mine, false, systems });
    };
    for (const LeftoverKind* kind : LeftoverKind::inRemovalOrder()) {
        if (kind->foundIn)
            for (const QString& folder : kind->foundIn(*record))
                add(folder, true, true);
    }
    for (const char* folder : { "~/Library/Caches", "~/Library/Containers", "~/Library/Logs", "~/Library/Preferences",
             "~/Library/iTunes/iPod Software Updates", "~/Pictures", "~/.Trash", "~/Library/LaunchAgents",
             "/Library/Caches", "/Library/Logs", "/private/var/log", "/Library/Preferences", "/Library/LaunchAgents",
             "/Library/LaunchDaemons", "/System/Library/LaunchAgents", "/Library", "/System" })
        add(t.path(QLatin1String(folder)), true, true);
    // One folder per user, side by side: only the user's own, and nothing of another user's.
    own(t.folder(QStringLiteral("/private/var/folders/ab/mine0000")), kMe);
    own(t.folder(QStringLiteral("/private/var/folders/ab/their0000")), kOther);
    own(t.folder(QStringLiteral("/Volumes/USB/.Trashes/501")), kMe);
    own(t.folder(QStringLiteral("/Volumes/USB/.Trashes/502")), kOther);
    own(t.folder(QStringLiteral("/.Trashes/501")), kMe);
    // The user's own folder under another user's uid is no trash of the user's.
    own(t.folder(QStringLiteral("/Volumes/Disk/.Trashes/502")), kMe);
    own(t.folder(QStringLiteral("/Users/other")), kOther);
    add(t.path(QStringLiteral("/private/var/folders/ab/mine0000/C")), true, true);
    add(t.path(QStringLiteral("/private/var/folders/ab/their0000/C")), false, false);
    add(t.path(QStringLiteral("/private/var/folders/ab")), true, false);
    add(t.path(QStringLiteral("/Volumes/USB/.Trashes/501")), true, true);
    add(t.path(QStringLiteral("/Volumes/USB/.Trashes/502")), false, false);
    add(t.path(QStringLiteral("/.Trashes/501")), true, true);
    add(t.path(QStringLiteral("/Volumes/Disk/.Trashes/502")), false, false);
    add(t.path(QStringLiteral("/Volumes/Disk/.Trashes")), false, false);
    add(t.path(QStringLiteral("/Users/other/Library/Caches")), false, false);
    // Shared temporary folders: only what the user owns.
    for (const char* folder : { "/tmp", "/private/tmp", "/private/var/tmp" })
        add(t.path(QLatin1String(folder)), true, false);

    QStringList chosen;
    QList<QPair<QString, bool>> entries;
    for (const Place& p : places) {
        QDir().mkpath(p.folder);
        for (const Owner o : { Mine, Theirs, Systems }) {
            // A file, and an empty folder (which goes at once, when it may go at all).
            for (const bool folder : { false, true }) {
                const QString entry = p.folder + QStringLiteral("/rrz-") + QLatin1String(kOwnerNames[o])
                    + (folder ? QStringLiteral("-folder") : QString());
                if (folder) {
                    ASSERT_TRUE(QDir().mkdir(entry)) << entry.toStdString();
                } else {
                    QFile f(entry);
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << entry.toStdString();
                    f.write("entry");
                    f.close();
                }
                own(entry, kOwnerIds[o]);
                const bool users = o == Mine ? p.mine : o == Theirs ? p.theirs : p.systems;
                entries.append({ entry, users });
                if (users)
                    chosen.append(entry);
            }
        }
    }
    const auto before = TreeDiff::entries(t.root());
    for (const auto& [entry, users] : entries) {
        EXPECT_EQ(ScanGuard::mayOffer(entry), users) << entry.mid(t.root().size()).toStdString();
        EXPECT_EQ(ScanGuard::removeUnder(entry, { QFileInfo(entry).path() }), users)
            << entry.mid(t.root().size()).toStdString();
    }
    quint64 lost = 0;
    EXPECT_EQ(TreeDiff::unexpected(before, TreeDiff::entries(t.root()), chosen, lost), QStringList());
}

// What the junk scan and the broken-preferences and login-items scans offer,
// in each folder they walk: the user's entries and the system's; another
// user's stay unoffered and survive a clean of everything offered.
TEST(CleaningUser, TheJunkScansOfferNoOtherUsersEntries)
{
    UsersTree u;
    MacTree& t = u.t;
    const QString support = t.folder(QStringLiteral("~/Library/Application Support/RovoRodozoz"));
    ScannerText supportFolder { dev_file_app_support_folder, support };
    own(t.folder(QStringLiteral("/private/var/folders/ab/mine0000/C")), kMe);
    own(t.path(QStringLiteral("/private/var/folders/ab/mine0000")), kMe);
    own(t.folder(QStringLiteral("/private/var/folders/ab/their0000/C")), kOther);
    own(t.path(QStringLiteral("/private/var/folders/ab/their0000")), kOther);
    QByteArray list = "private cache folders:\n";
    for (const char* f : { "/private/var/folders/ab/mine0000/C", "/private/var/folders/ab/their0000/C" })
        list += QFile::encodeName(t.path(QLatin1String(f))) + " rwx 0 4 4096 1700000000\n";
    t.file(support.mid(t.root().size()) + QStringLiteral("/app_settings"), list);

    const QByteArray broken = "this is no property list";
    const QByteArray noProgram = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Label</key>"
                                 "<string>x</string></dict></plist>";
    const struct {
        const char* folder;
        const char* suffix;
        QByteArray content;
        bool theirFolder; // lies in another user's own folder: nothing there is the user's
    } places[] = {
        { "~/Library/Caches", ".cache", "c", false },
        { "~/Library/Containers/com.x.app/Data/Library/Caches", ".cache", "c", false },
        { "/private/var/folders/ab/mine0000/C", ".cache", "c", false },
        { "/private/var/folders/ab/their0000/C", ".cache", "c", true },
        { "/Library/Caches", ".db", "c", false },
        { "~/Library/Logs", ".log", "l", false },
        { "~/Library/Preferences", ".plist", broken, false },
        { "/Library/Preferences", ".plist", broken, false },
        { "~/Library/LaunchAgents", ".plist", noProgram, false },
        { "/Library/LaunchAgents", ".plist", noProgram, false },
        { "/Library/LaunchDaemons", ".plist", noProgram, false },
        { "/System/Library/LaunchAgents", ".plist", noProgram, false },
    };
    QStringList expected;
    for (const auto& p : places) {
        for (const Owner o : { Mine, Theirs, Systems }) {
            const QString entry = t.file(QLatin1String(p.folder) + QStringLiteral("/rrz-")
                    + QLatin1String(kOwnerNames[o]) + QLatin1String(p.suffix),
                p.content);
            own(entry, kOwnerIds[o]);
            if (o != Theirs && !p.theirFolder)
                expected.append(entry.mid(t.root().size()));
        }
    }
    expected.sort();
    const auto before = TreeDiff::entries(t.root());

    CacheOperation caches;
    caches.setIgnoreListDic({});
    LogOperation logs;
    PreferencesOperation prefs;
    caches.queryUserCaches();
    caches.querySysCaches();
    logs.queryUserLogs();
    prefs.queryUserBrokenPreferences();
    prefs.querySystemBrokenPreferences();
    prefs.queryBrokenLoginItem();
    QStringList offered;
    for (const auto& found : { caches.userCaches(), caches.systemCaches(), logs.userLogs() })
        for (const auto& e : found)
            offered.append(e->filePath().mid(t.root().size()));
    for (const auto& found :
        { prefs.brokenUserPreferences(), prefs.brokenSystemPreferences(), prefs.brokenLoginItems() })
        for (const auto& i : found)
            offered.append(i->path().mid(t.root().size()));
    offered.removeIf([](const QString& p) { return !p.contains(QLatin1String("/rrz-")); });
    offered.sort();
    EXPECT_EQ(offered, expected);

    caches.removeUserCaches();
    caches.removeSysCaches();
    logs.removeUserLogs();
    prefs.removeUserBrokenPreferences();
    prefs.removeSystemBrokenPreferences();
    prefs.removeBrokenLoginItem();
    QStringList chosen;
    for (const QString& e : expected)
        chosen.append(t.root() + e);
    // Only the entries of the scanned places count here: what else the scans
    // offered (the fixture's own folders) is no part of this test.
    auto after = TreeDiff::entries(t.root());
    quint64 lost = 0;
    QStringList wrong = TreeDiff::unexpected(before, after, chosen, lost);
    wrong.removeIf([](const QString& line) { return !line.contains(QLatin1String("/rrz-")); });
    EXPECT_EQ(wrong, QStringList());
}

// The uninstall and leftover scans list through one gate: another user's
// leftover is not offered, the user's and the system's are.
TEST(CleaningUser, TheUninstallScanOffersNoOtherUsersLeftovers)
{
    UsersTree u;
    MacTree& t = u.t;
    MacTree::App foo;
    foo.name = QStringLiteral("Foo");
    foo.bundleId = QStringLiteral("com.acme.foo");
    t.app(foo);
    const QString mine = t.folder(QStringLiteral("~/Library/Saved Application State/com.acme.foo.savedState"));
    const QString theirs = t.folder(QStringLiteral("~/Library/Saved Application State/FOO"));
    const QString systems = t.folder(QStringLiteral("~/Library/Saved Application State/Foo"));
    own(mine, kMe);
    own(theirs, kOther);
    own(systems, 0);
    UninstallTest::Catalogue c;
    auto r = c.record(QStringLiteral("Foo"));
    ASSERT_TRUE(r);
    r->startQueryBinaryDetails();
    r->querySavedStateItems();
    QStringList expected { mine, systems };
    expected.sort();
    EXPECT_EQ(UninstallTest::paths(r->itemsOfType(ItemType::SavedState)), expected);
}

// An item a scan removes whole may hold another user's entries: in every
// folder scans remove items from, removal leaves those (whatever they hold)
// and the folders leading to them, takes the rest, the user's and the
// system's, and the size shown beforehand is what left the disk.
TEST(CleaningUser, RemovalLeavesAnotherUsersEntriesInsideAnItemAndItsSizeIsWhatLeft)
{
    UsersTree u;
    MacTree& t = u.t;
    const QByteArray bytes(20000, 'x');
    const struct {
        const char* rel;
        uint owner;
        bool stays;
    } inside[] = {
        { "/mine", kMe, false }, { "/systems", 0, false }, { "/theirs", kOther, true }, { "/sub/theirs", kOther, true },
        { "/sub/mine", kMe, false }, { "/sub/deep/mine", kMe, false },
        { "/theirdir/mine", kMe, true }, // inside another user's folder: not the user's to reach
    };
    for (const char* folder : { "/Library/Logs", "/Library/Logs/DiagnosticReports", "/private/var/log",
             "/Library/Caches", "~/Library/Caches", "~/Library/Logs", "~/Library/Application Support" }) {
        SCOPED_TRACE(folder);
        const QString base = t.folder(QLatin1String(folder));
        const QString item = base + QStringLiteral("/rrz-item");
        QStringList gone;
        for (const auto& e : inside) {
            const QString f = t.file(QLatin1String(folder) + QStringLiteral("/rrz-item") + QLatin1String(e.rel), bytes);
            own(f, e.owner);
            if (!e.stays)
                gone.append(f);
        }
        own(item + QStringLiteral("/theirdir"), kOther);
        gone.append(item + QStringLiteral("/sub/deep"));
        const auto shown = ItemSize::measure(item);
        const auto before = TreeDiff::entries(base);
        ScanGuard::Leftover left;
        EXPECT_FALSE(ScanGuard::removeUnder(item, { base }, &left));
        EXPECT_TRUE(left.isPartial());
        const auto after = TreeDiff::entries(base);
        quint64 lost = 0;
        EXPECT_EQ(TreeDiff::unexpected(before, after, gone, lost), QStringList());
        EXPECT_TRUE(QFileInfo(item).isDir());
        ASSERT_TRUE(shown);
        EXPECT_EQ(*shown, lost);
    }
}

// Another user's entries stay where they are, so an item holding one does
// not move to the Trash whole; one holding only the user's and the system's does.
TEST(CleaningUser, AnItemHoldingAnotherUsersEntryIsNotMovedToTheTrash)
{
    UsersTree u;
    MacTree& t = u.t;
    own(t.folder(QStringLiteral("~/.Trash")), kMe);
    const QString caches = t.folder(QStringLiteral("~/Library/Caches"));
    for (const bool theirs : { false, true }) {
        const QString rel
            = theirs ? QStringLiteral("~/Library/Caches/rrz-theirs") : QStringLiteral("~/Library/Caches/rrz-mine");
        const QString item = t.path(rel);
        own(t.file(rel + QStringLiteral("/systems"), "s"), 0);
        own(t.file(rel + QStringLiteral("/sub/deep/entry"), "e"), theirs ? kOther : kMe);
        const auto before = TreeDiff::entries(item);
        EXPECT_EQ(ScanGuard::moveToTrashUnder(item, { caches }), !theirs) << theirs;
        EXPECT_EQ(QFileInfo::exists(item), theirs);
        if (theirs) {
            EXPECT_EQ(TreeDiff::entries(item), before);
        }
    }
}

// The cache scan sizes a folder as its removal frees it (its tree walk, not a
// second one): one holding another user's entries is listed with what leaves
// the disk when it is cleaned.
TEST(CleaningUser, TheCacheScanSizesAFolderByWhatItsRemovalFrees)
{
    UsersTree u;
    MacTree& t = u.t;
    const QByteArray bytes(20000, 'x');
    const QString item = QStringLiteral("~/Library/Caches/rrz-item");
    own(t.file(item + QStringLiteral("/mine"), bytes), kMe);
    own(t.file(item + QStringLiteral("/sub/theirs"), bytes), kOther);
    own(t.file(item + QStringLiteral("/sub/mine"), bytes), kMe);
    own(t.file(item + QStringLiteral("/theirdir/mine"), bytes), kMe);
    own(t.path(item + QStringLiteral("/theirdir")), kOther);
    const auto before = TreeDiff::entries(t.root());
    CacheOperation caches;
    caches.setIgnoreListDic({});
    caches.queryUserCaches();
    QMap<QString, qint64> listed;
    for (const auto& e : caches.userCaches()) {
        if (e->filePath().endsWith(QLatin1String("/rrz-item")))
            listed.insert(e->filePath(), e->size());
    }
    ASSERT_EQ(listed.size(), 1);
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        EXPECT_EQ(quint64(it.value()), ItemSize::measure(it.key()).value_or(0)) << it.key().toStdString();
    caches.removeUserCaches();
    const auto after = TreeDiff::entries(t.root());
    for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
        quint64 lost = 0;
        for (auto b = before.cbegin(); b != before.cend(); ++b) {
            if (b.key().startsWith(it.key() + QLatin1Char('/')) && !after.contains(b.key()))
                lost += b.value();
        }
        EXPECT_EQ(quint64(it.value()), lost) << it.key().toStdString();
        EXPECT_TRUE(QFileInfo::exists(it.key() + QStringLiteral("/sub/theirs")));
        EXPECT_FALSE(QFileInfo::exists(it.key() + QStringLiteral("/sub/mine")));
    }
}

// An entry the user cannot look at (a folder on its way the user may not
// search) has no owner to tell, so it is not shown to be the user's: the guard
// neither offers it nor lets a removal through to the privileged fall-back,
// wherever on the way the look fails.
TEST(CleaningUser, AnEntryTheUserCannotLookAtIsNeitherOfferedNorRemoved)
{
    UsersTree u;
    MacTree& t = u.t;
    ASSERT_EQ(::chmod(QFile::encodeName(t.root()).constData(), 0755), 0);
    const QString caches = t.folder(QStringLiteral("~/Library/Caches"));
    const QString locked = t.folder(QStringLiteral("~/Library/Caches/Locked"));
    own(t.file(QStringLiteral("~/Library/Caches/Locked/theirs"), "t"), kOther);
    own(t.file(QStringLiteral("~/Library/Caches/Locked/sub/theirs"), "t"), kOther);
    for (const QString& f : QStringList { locked, locked + QStringLiteral("/sub") })
        ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0700), 0);
    const struct {
        const char* name;
        QString path, folder;
    } cases[] = {
        { "the entry itself", locked + QStringLiteral("/theirs"), caches },
        { "a folder on the way", locked + QStringLiteral("/sub/theirs"), caches },
        { "the folder it was found in", locked + QStringLiteral("/sub/theirs"), locked + QStringLiteral("/sub") },
    };
    FakeHelper helper;
    ASSERT_TRUE(helper.isListening());
    const auto before = TreeDiff::entries(t.root());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScanGuard::Verdict verdict = ScanGuard::Verdict::Safe;
        bool offered = true, removed = true;
        ASSERT_TRUE(runAsUser(kMe, kStaff, [&] {
            verdict = ScanGuard::check(c.path, c.folder);
            offered = ScanGuard::mayOffer(c.path);
            removed = ScanGuard::removeUnder(c.path, { c.folder });
        }));
        EXPECT_EQ(verdict, ScanGuard::Verdict::Refused);
        EXPECT_FALSE(offered);
        EXPECT_FALSE(removed);
    }
    EXPECT_EQ(helper.commands(), QList<int>());
    EXPECT_EQ(TreeDiff::entries(t.root()), before);
}
