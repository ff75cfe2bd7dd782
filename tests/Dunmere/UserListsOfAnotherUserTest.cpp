// Every file of the user's that the engine reads to decide what to offer, or
// rewrites, besides the recent items: the login items, the Dock, the
// browsers' extension settings and cookie store, the preference and launch
// files judged broken, an iOS backup's description and Firefox's profile list.
// Each is read and written only as alice's own file, reached from her home
// through real folders, whatever bob's that alice can make her paths name.
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/PreferencesOperation.h"
#include "Dunmere/MacFileAccesss/iTunesOperation.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionEntity.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionItem.h"
#include "Dunmere/model/app/ItemType.h"
#include "Dunmere/model/app/iTunesAppEntity.h"
#include "Dunmere/model/app/leftover/LaunchItemRule.h"
#include "UninstallEntityTestSupport.h"

#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Corvath/util/DockUtility.h"
#include "Corvath/util/GeneralUtility.h"
#include "support/AppFixtures.h"
#include "support/MacTree.h"
#include "support/ScannerHome.h"
#include "support/TwoUsers.h"

#include "Platform/HTTPCookieStorage.h"
#include "Platform/LoginItems.h"
#include "Platform/PropertyList.h"

#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace PL = Platform::PropertyList;

namespace {

// What a scan and an act share.
struct Shared {
    // The Dock row needs one AppOperation for both steps: its act edits the dictionary returned by
    // getAppDockIconItems on this object and then writes back through the same object.
    AppOperation apps;
    // Owns the entity that the item built in switchOff points to as its delegate. The item holds a
    // raw pointer from get(), so the entity has to outlive the switch; the next switchOff replaces
    // it.
    std::shared_ptr<ExtensionEntity> extensions;
};

// One file the engine reads: where it lies, what alice's and bob's hold (each
// naming its owner in what it lists), what a scan lists from it, and the
// rewrite an act makes of it, whichever list it reads; null for a file that
// is only read.
struct Reader {
    // Has to equal one of the strings in INSTANTIATE_TEST_SUITE_P below, since the test finds its
    // row by this text.
    const char* name;
    // Relative to the home and without "~/", which the test puts in front when it writes alice's
    // file.
    QString inHome;
    QString folder; // the folder of hers on the way a linked folder stands for
    // Called once with "bob" and once with "alice". What differs between the two results is what
    // lets a listed value be traced to its owner.
    std::function<QByteArray(const QString& who)> content;
    std::function<QStringList(Shared&)> scan;
    std::function<void(Shared&)> act;
    // Compared, order included, only when the planting comes between the scan and the act, because
    // only then does the scan meet her untouched file.
    QStringList alices; // what a scan lists from her own file
};

// Lays the things that the lists refer to in the tree, then returns the table of rows. The lambdas
// keep a reference to the tree, so it must outlive the returned list; the lists themselves are not
// written here but by the test, from each row's content.
QList<Reader> readers(MacTree& t)
{
    const auto plist = [](const QVariant& v) { return PL::toData(v, PL::Format::Binary); };
    const auto itemNames = [](const ExtensionEntity& kind) {
        QStringList out;
        for (const auto& i : kind.extensions())
            out.append(i->itemName());
        return out;
    };
    // An item of hers switched off, as the extensions page does: its kind rewrites the settings file.
    const auto switchOff = [](Shared& r, qint64 type, const QString& path) {
        // No query is run first: the item is built by hand, so the act does not depend on what the
        // scan found. It starts as enabled so that setEnabledManually(false) is a real change for
        // the delegate to carry out.
        r.extensions = ExtensionEntity::initWithExtensionType(type);
        auto item = std::make_shared<ExtensionItem>();
        item->setPath(path);
        item->setEnabled(true);
        item->setDelegate(r.extensions.get());
        item->setEnabledManually(false);
    };
    const QString chrome = QStringLiteral("Library/Application Support/Google/Chrome/Default");
    const QString safari = QStringLiteral("Library/Safari/Extensions");
    // Both names get an extension folder, an archive and an application, all within reach of
    // alice's scan. A missing target therefore cannot be the reason why one of bob's entries stays
    // out of a list.
    for (const char* who : { "alice", "bob" }) {
        t.file(QStringLiteral("~/") + chrome + QStringLiteral("/Extensions/") + QLatin1String(who)
                + QStringLiteral("/1.0/manifest.json"),
            "{}");
        t.file(QStringLiteral("~/") + safari + QLatin1Char('/') + QLatin1String(who) + QStringLiteral(".safariextz"),
            "zip");
        t.file(QStringLiteral("/Applications/%1.app/Contents/MacOS/%1").arg(QLatin1String(who)), "x");
    }
    // The id com.v.tool returns below in the Dock tiles and as the name of the preference file,
    // which ties both to an installed application.
    for (const auto& [name, id] : { std::pair { "Firefox", "org.mozilla.firefox" }, { "Tool", "com.v.tool" } }) {
        MacTree::App app;
        app.name = QLatin1String(name);
        app.bundleId = QLatin1String(id);
        t.app(app);
    }
    // The scan counts a backup without Manifest.plist as broken (see half-1 in
    // iTunesOperationTest), so the manifest is laid here and Info.plist alone is left to the row
    // below.
    const QString backup = QStringLiteral("Library/Application Support/MobileSync/Backup/a-1");
    t.plist(QStringLiteral("~/") + backup + QStringLiteral("/Manifest.plist"),
        QVariantMap { { QStringLiteral("x"), QVariant(1) } });
    t.sizedFile(QStringLiteral("~/") + backup + QStringLiteral("/00/blob"), 5000);

    // Helpers and paths are captured by value because they are locals of this function and the
    // lambdas run after it returns; the tree is the one thing captured by reference.
    return {
        { "login items", QStringLiteral("Library/Preferences/com.apple.loginitems.plist"),
            QStringLiteral("Library/Preferences"),
            [=, &t](const QString& who) {
                // The owner shows in both the name and the path, and the scan lists the name:
                // "alice helper" from her file, "bob helper" from his, which the test's search for
                // "bob" would catch.
                return plist(QVariantMap { { QStringLiteral("SessionItems"),
                    QVariantMap { { QStringLiteral("CustomListItems"),
                        QVariantList { QVariantMap {
                            { QStringLiteral("Name"), QString(who + QStringLiteral(" helper")) },
                            { QStringLiteral("Path"), QStringLiteral("/Applications/%1.app").arg(who) } } } } } } });
            },
            [](Shared&) {
                QStringList out;
                for (const auto& e : Platform::LoginItems::snapshot())
                    out.append(e.name);
                return out;
            },
            [](Shared&) { Platform::LoginItems::insertLast(QStringLiteral("/Applications/New.app"), false); },
            { QStringLiteral("alice helper") } },
        { "the Dock", QStringLiteral("Library/Preferences/com.apple.dock.plist"), QStringLiteral("Library/Preferences"),
            [=](const QString& who) {
                // The tile carries Tool's bundle id with an application path that names the owner.
                // The id relates the tile to Tool, and the path tells whose file it came from.
                return plist(QVariantMap { { QStringLiteral("persistent-apps"),
                    QVariantList { AppFixtures::dockTile(QStringLiteral("1"),
                        QStringLiteral("/Applications/%1.app").arg(who), QStringLiteral("com.v.tool")) } } });
            },
            [](Shared& r) {
                // The catalogue's copy, and the tiles an uninstall of the application offers.
                QStringList out;
                // The dictionary may be null, and then nothing is added. A key missing on the way
                // down gives an empty map and finally an empty string, not a failure.
                if (const QVariantMap* dock = r.apps.getAppDockIconItems()) {
                    for (const QVariant& tile : dock->value(QStringLiteral("persistent-apps")).toList())
                        out.append(tile.toMap()
                                       .value(QStringLiteral("tile-data"))
                                       .toMap()
                                       .value(QStringLiteral("file-data"))
                                       .toMap()
                                       .value(QStringLiteral("_CFURLString"))
                                       .toString());
                }
                // A second, separate route to the same file, which is why her expected list has
                // two entries: the URL as stored in the tile, then the plain path from the
                // uninstall item.
                UninstallTest::Catalogue catalogue;
                if (auto tool = catalogue.record(QStringLiteral("Tool"))) {
                    // The details are queried before the Dock rules are matched; keep this order,
                    // since the matching works on the record that the query fills.
                    tool->startQueryBinaryDetails();
                    tool->matchDockItemsWithAllRulesInPath();
                    for (const auto& tile : tool->itemsOfType(ItemType::DockInfo))
                        out.append(tile->path());
                }
                return out;
            },
            [](Shared& r) {
                // The catalogue's write-back and the Dock editor's, each of every tile.
                if (QVariantMap* dock = r.apps.getAppDockIconItems())
                    dock->insert(QStringLiteral("persistent-apps"), QVariantList {});
                // The list was emptied just above, so a write-back that reached a file would leave
                // it different from before and show up in the comparison of snapshots.
                r.apps.syncAppDockIconItems();
                // The pattern ".*" matches whatever path a tile has, so the editor would have
                // something to remove from alice's list and from bob's alike.
                DockUtility::removeTileWithItemAtPath(QStringLiteral(".*"), DockUtility::kRemoveRegex);
            },
            { QStringLiteral("file:///Applications/alice.app"), QStringLiteral("/Applications/alice.app") } },
        { "Chrome's extension settings", chrome + QStringLiteral("/Preferences"), chrome,
            [](const QString& who) {
                // A single arg() call replaces each "%1" in the text: for alice the key becomes
                // "alice", the path "alice/1.0" and the name "alice's extension". The path leads
                // to the manifest folder laid above.
                return QJsonDocument::fromJson(QStringLiteral(R"({"extensions": {"settings": {"%1": {"path": "%1/1.0",
                    "state": 1, "manifest": {"name": "%1's extension"}}}}})")
                                                   .arg(who)
                                                   .toUtf8())
                    .toJson();
            },
            [=, &t](Shared&) {
                // A fresh entity for each scan, so the names can come only from this query and not
                // from an earlier one. This row uses type 0, Safari's list type 1 and the launch
                // agent type 5.
                auto kind = ExtensionEntity::initWithExtensionType(0);
                kind->queryExtensions();
                return itemNames(*kind);
            },
            [=, &t](Shared& r) {
                // Both owners' extensions are switched off, so whichever settings file an act
                // opened would hold an entry to change. With alice's alone, a rewrite of bob's
                // file might find no match and go unnoticed.
                switchOff(r, 0, t.path(QStringLiteral("~/") + chrome + QStringLiteral("/Extensions/alice")));
                switchOff(r, 0, t.path(QStringLiteral("~/") + chrome + QStringLiteral("/Extensions/bob")));
            },
            { QStringLiteral("alice's extension") } },
        { "Safari's extension list", safari + QStringLiteral("/Extensions.plist"), QStringLiteral("Library/Safari"),
            [=, &t](const QString& who) {
                // The entry names an archive in the extensions folder. Both archives lie there,
                // yet alice's expected list holds only her own, so an archive counts when this
                // list names it and not merely because it exists.
                return plist(QVariantMap { { QStringLiteral("Installed Extensions"),
                    QVariantList { QVariantMap {
                        { QStringLiteral("Archive File Name"), QString(who + QStringLiteral(".safariextz")) },
                        { QStringLiteral("Enabled"), true } } } } });
            },
            [=, &t](Shared&) {
                auto kind = ExtensionEntity::initWithExtensionType(1);
                kind->queryExtensions();
                return itemNames(*kind);
            },
            [=, &t](Shared& r) {
                // As for Chrome, one switch for each owner, so either list would have an entry to
                // rewrite.
                switchOff(r, 1, t.path(QStringLiteral("~/") + safari + QStringLiteral("/alice.safariextz")));
                switchOff(r, 1, t.path(QStringLiteral("~/") + safari + QStringLiteral("/bob.safariextz")));
            },
            { QStringLiteral("alice.safariextz") } },
        { "Safari's cookie store", QStringLiteral("Library/Cookies/Cookies.binarycookies"),
            QStringLiteral("Library/Cookies"),
            [](const QString& who) {
                // The domain names the owner, and it is the domain that the scan returns:
                // "alice.example" or "bob.example".
                return Platform::HTTPCookieStorage::encode(
                    { { who + QStringLiteral(".example"), QStringLiteral("id"), QStringLiteral("/"), who, 0, 0, 0 } });
            },
            [](Shared&) {
                QStringList out;
                for (const auto& c : Platform::HTTPCookieStorage::cookies())
                    out.append(c.domain);
                return out;
            },
            [](Shared&) {
                // Asks for a cookie of each owner by domain, name and path, so a deletion would
                // have a match in either store.
                Platform::HTTPCookieStorage::deleteCookies(
                    { { QStringLiteral("alice.example"), QStringLiteral("id"), QStringLiteral("/"), {}, 0, 0, 0 },
                        { QStringLiteral("bob.example"), QStringLiteral("id"), QStringLiteral("/"), {}, 0, 0, 0 } });
            },
            { QStringLiteral("alice.example") } },
        // Hers sound, his broken: offered only were his read.
        { "a preference judged broken", QStringLiteral("Library/Preferences/com.v.tool.plist"),
            QStringLiteral("Library/Preferences"),
            [=, &t](const QString& who) {
                // Bob's bytes are no property list at all, while alice's are a valid empty
                // dictionary. A broken entry for this file can therefore come only from his
                // content.
                return who == QLatin1String("bob") ? QByteArray("bob's, no list") : plist(QVariantMap {});
            },
            [](Shared&) {
                PreferencesOperation prefs;
                prefs.queryUserBrokenPreferences();
                QStringList out;
                // The item's name does not tell whose content was judged. The suffix puts "bob"
                // into each entry, so that the test's search for that word catches any that is
                // listed.
                for (const auto& i : prefs.brokenUserPreferences())
                    out.append(i->itemName() + QStringLiteral(" (bob's)"));
                return out;
            },
            nullptr, {} },
        { "a launch agent", QStringLiteral("Library/LaunchAgents/com.v.agent.plist"),
            QStringLiteral("Library/LaunchAgents"),
            [=, &t](const QString& who) {
                // The file name is the same for both owners, so the program path is the only part
                // that tells them apart. It points to an executable laid above for each name.
                return plist(QVariantMap {
                    { QStringLiteral("Program"), QStringLiteral("/Applications/%1.app/Contents/MacOS/%1").arg(who) } });
            },
            [=, &t](Shared&) {
                auto kind = ExtensionEntity::initWithExtensionType(5);
                kind->queryExtensions();
                return itemNames(*kind);
            },
            nullptr, { QStringLiteral("alice") } },
        // Read for its label when the job is removed: bob's file is never opened (the watch says).
        { "a launch agent restarted", QStringLiteral("Library/LaunchAgents/com.v.agent.plist"),
            QStringLiteral("Library/LaunchAgents"),
            [=](const QString& who) {
                // The label is the only value in the file, "alice.job" or "bob.job".
                return plist(QVariantMap { { QStringLiteral("Label"), QString(who + QStringLiteral(".job")) } });
            },
            [=, &t](Shared&) {
                // Runs as the scan step although it lists nothing: the empty list passes the
                // search for "bob", and the check that counts is the one on opened files.
                LaunchItemRule::restartService(t.path(QStringLiteral("~/Library/LaunchAgents/com.v.agent.plist")));
                return QStringList();
            },
            nullptr, {} },
        { "an iOS backup's description", backup + QStringLiteral("/Info.plist"), backup,
            [=, &t](const QString& who) {
                // The identifier and the device name both carry the owner, and the scan joins them
                // as "alice's phone|alice-udid", so either one taken from bob's file would show.
                return plist(
                    QVariantMap { { QStringLiteral("Target Identifier"), QString(who + QStringLiteral("-udid")) },
                        { QStringLiteral("Device Name"), QString(who + QStringLiteral("'s phone")) } });
            },
            [](Shared&) {
                iTunesOperation op;
                auto found = iTunesOperation::buildApp();
                // A first argument of 0 asks for every kind, backups among them; the results land
                // in the entity passed in.
                op.queryiTunesFile(0, found);
                QStringList out;
                for (const auto& g : found->iosBackups())
                    out.append(g->deviceName() + QLatin1Char('|') + g->uuid());
                return out;
            },
            nullptr, { QStringLiteral("alice's phone|alice-udid") } },
        { "Firefox's profile list", QStringLiteral("Library/Application Support/Firefox/profiles.ini"),
            QStringLiteral("Library/Application Support/Firefox"),
            [](const QString& who) {
                return QStringLiteral("[Profile0]\nPath=Profiles/%1.default\n").arg(who).toUtf8();
            },
            [](Shared&) {
                QStringList out;
                // The C function hands over a buffer that the caller must release with free(), or
                // null when it finds no profile. The name is copied out before the buffer goes.
                if (char* found = fd_firefox_def_fl()) {
                    out.append(QFileInfo(QFile::decodeName(found)).fileName());
                    std::free(found);
                }
                // The second of two independent lookups of the default profile. Each adds its own
                // entry, hence alice.default twice in the row.
                if (const QString path = GeneralUtility::firefoxDefaultPath(); !path.isEmpty())
                    out.append(QFileInfo(path).fileName());
                return out;
            },
            nullptr, { QStringLiteral("alice.default"), QStringLiteral("alice.default") } },
    };
}

} // namespace

// For each file and each planting (a link at its name, a linked folder on the
// way, bob's file at her name; before the scan or between the scan and the
// act; as root cleaning for alice and as alice): no file of bob's is even
// opened, a scan lists none of his values, and an act writes nothing
// anywhere, so his files stay byte for byte and nothing new stands at her names.
class UserListsOfAnotherUser : public ::testing::TestWithParam<const char*> { };

// Runs one row against each planting: lay both files, plant, scan, check, then act and check
// again. For plantings between the two steps, the planting moves to just before the act.
TEST_P(UserListsOfAnotherUser, AreNeitherListedNorWrittenWhateverIsPlanted)
{
    for (const TwoUsers::Planting& p : TwoUsers::plantings()) {
        // Tree, rows and users are made anew for each planting, so links planted or files changed
        // in one round cannot affect the next.
        MacTree t(QStringLiteral("alice"));
        ScannerHome home(t.home());
        const QList<Reader> all = readers(t);
        const auto it = std::find_if(all.cbegin(), all.cend(),
            [](const Reader& r) { return QLatin1String(r.name) == QLatin1String(GetParam()); });
        // Stops on a parameter that matches no row; without this the dereference below would go
        // past the end of the list.
        ASSERT_NE(it, all.cend());
        const Reader& reader = *it;
        SCOPED_TRACE(p.name);
        // A file that is only read has no act, so a planting made after its scan would test
        // nothing.
        if (p.between && !reader.act)
            continue;
        TwoUsers users(t, p.asAlice);
        users.writeBobs(reader.inHome, reader.content(QStringLiteral("bob")));
        t.file(QStringLiteral("~/") + reader.inHome, reader.content(QStringLiteral("alice")));
        users.ownHome();
        // Planting comes after alice's file is laid, so that what is planted is what stands in the
        // way when the scan runs.
        if (!p.between)
            users.plant(p.way, reader.inHome, reader.folder);
        Shared shared;
        QStringList listed;
        // Started once the set-up has written bob's file, so that only opens during the scan
        // count.
        TwoUsers::Watch watch = users.watchBobsFiles();
        // The lambda fills the list and the shared state by reference, and the act later goes on
        // from that same state.
        ASSERT_TRUE(TwoUsers::run(p.asAlice, [&] { listed = reader.scan(shared); }));
        EXPECT_EQ(watch.opened(), "");
        // The case is ignored so that a name changed to "Bob" on the way is caught too.
        EXPECT_EQ(listed.filter(QStringLiteral("bob"), Qt::CaseInsensitive), QStringList());
        // The scan has met her own untouched file here, so the full list is required. This keeps a
        // reader that finds nothing at all from passing.
        if (p.between) {
            EXPECT_EQ(listed, reader.alices);
        }
        if (!reader.act)
            continue;
        // The scan has already read her real file, so the act now starts from good data and meets
        // a path that has changed under it.
        if (p.between)
            users.plant(p.way, reader.inHome, reader.folder);
        // Taken after the planting, or the planting itself would count as a change made by the
        // act.
        const auto before = users.snapshot();
        // A new watch leaves out whatever the scan and the planting did, so a failure below points
        // to the act.
        watch = users.watchBobsFiles();
        ASSERT_TRUE(TwoUsers::run(p.asAlice, [&] { reader.act(shared); }));
        EXPECT_EQ(watch.opened(), "");
        EXPECT_EQ(users.changedSince(before), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, UserListsOfAnotherUser,
    ::testing::Values("login items", "the Dock", "Chrome's extension settings", "Safari's extension list",
        "Safari's cookie store", "a preference judged broken", "a launch agent", "a launch agent restarted",
        "an iOS backup's description", "Firefox's profile list"),
    [](const ::testing::TestParamInfo<const char*>& p) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them
        // unique, so the rest is dropped: "Chrome's extension settings" becomes
        // "Chromesextensionsettings".
        std::string name;
        for (const char* c = p.param; *c; ++c) {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char can hold.
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        }
        return name;
    });
