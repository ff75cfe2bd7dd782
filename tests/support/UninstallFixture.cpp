/*
 * Builds an imitation Mac disk of installed applications and their leftovers, and answers from the
 * same tables which paths belong to which application. The constructor writes the applications,
 * the leftover files and a Dock property list into one MacTree, in that order, because the Dock
 * tiles need the paths the applications were given. Expected results come from the tables and the
 * remembered applications, so they stay the same after files are removed. The present state comes
 * from disk: one method rereads the Dock list, another records the entries below the tree's root
 * so that two moments can be compared.
 */
#include "support/UninstallFixture.h"

#include "support/AppFixtures.h"

#include "Platform/PropertyList.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace {

// One application to install. The name is the key that kRows and kTiles refer to, so it has to
// match there letter for letter; folder may begin with "~".
struct AppRow {
    const char* name;
    const char* bundleId;
    const char* folder;
};

// Names have to be unique, since lookups stop at the first match. Several contain one another:
// "Foo" begins "Foobar", and "bar" ends both "Foobar" and "Crowbar", so matching by prefix or
// substring would hand one application another's files. "Quiet" has neither rows nor a tile, so
// its expected result is the bundle alone.
const AppRow kApps[] = {
    { "Foo", "com.acme.foo", "/Applications" },
    { "Bar", "com.acme.bar", "/Applications" },
    { "Orbit Notes", "com.orbit.notes", "/Applications" },
    { "Orbit Sync", "com.orbit.sync", "/Applications" },
    { "Pixel", "com.lumen.pixel", "/Applications" },
    { "Pixel Studio", "com.lumen.pixelstudio", "/Applications" },
    { "Foobar", "com.kappa.foobar", "/Applications" },
    { "Crowbar", "com.kappa.crowbar", "~/Applications" },
    { "Tiny", "org.tiny", "/Applications" },
    { "Zen Tool", "com.zen.tool", "/Applications/Zen/Extras" },
    { "Zenith", "com.nova.zenith", "/Applications" },
    { "Quiet", "com.solo.quiet", "/Applications" },
    { "Lark", "com.fieldnote.lark", "/Applications" },
    { "Harbor Memo", "com.harbor.memo", "/Applications" },
    { "Memo", "net.quay.memo", "/Applications" },
    { "Knob", "com.preferences.knob", "/Applications" },
    { "Sweep", "com.Caches.sweep", "/Applications" },
};

// A leftover on disk: a file, or a folder ('d') holding one file.
struct Row {
    const char* app; // null: belongs to nobody
    int type;
    const char* path;
    char kind;
};

// These have to be macros holding string literals: the compiler joins adjacent literals, so PREFS
// "org.tiny.plist" becomes one constant path. The trailing slash belongs to the prefix.
#define AS "/Library/Application Support/"
#define UAS "~/Library/Application Support/"
#define PREFS "~/Library/Preferences/"
#define CACHES "~/Library/Caches/"
#define SAVED "~/Library/Saved Application State/"
#define LOGS "~/Library/Logs/"
#define NOTES_DATA "~/Library/Containers/com.orbit.notes/Data/Library/"

// The type number becomes the key under which leftovers() lists the path. A row whose app is not
// in kApps would still be written to disk but never reported. "com.acme.foo.plist" and
// "Com.Acme.Foo.plist" differ in case alone, so the tree needs a case-sensitive file system to
// hold both.
const Row kRows[] = {
    // Foo: everything by its own name and identifier, plus its share of the vendor's folders.
    { "Foo", 1, SAVED "com.acme.foo.savedState", 'd' },
    { "Foo", 2, AS "Foo", 'd' },
    { "Foo", 2, AS "Acme/Foo", 'd' },
    { "Foo", 2, UAS "Foo", 'd' },
    { "Foo", 3, PREFS "com.acme.foo.plist", 'f' },
    { "Foo", 3, PREFS "com.acme.foo.helper.plist", 'f' },
    { "Foo", 4, CACHES "com.acme.foo", 'd' },
    { "Foo", 4, CACHES "Acme/Foo", 'd' },
    { "Foo", 5, UAS "CrashReporter/Foo_2023-01-02-103000_host.crash", 'f' },
    { "Foo", 5, LOGS "DiagnosticReports/Foo_2023-01-03-120000_host.ips", 'f' },
    { "Foo", 7, LOGS "Foo", 'd' },
    { "Foo", 7, LOGS "Foo Helper.log", 'f' },
    { "Foo", 8, "~/Library/Acme/Foo", 'd' },
    // Bar, Foo's sibling.
    { "Bar", 2, AS "Acme/Bar", 'd' },
    { "Bar", 3, PREFS "com.acme.bar.plist", 'f' },
    { "Bar", 4, CACHES "Acme/Bar", 'd' },
    // Orbit Notes lives in its sandbox container.
    { "Orbit Notes", 2, NOTES_DATA "Application Support", 'd' },
    { "Orbit Notes", 3, NOTES_DATA "Preferences/com.orbit.notes.plist", 'f' },
    { "Orbit Notes", 3, NOTES_DATA "Preferences/shared.plist", 'f' },
    { "Orbit Notes", 4, NOTES_DATA "Caches/index.db", 'f' },
    { "Orbit Notes", 4, NOTES_DATA "Caches/thumbs", 'd' },
    // Orbit Sync runs jobs of its own.
    { "Orbit Sync", 2, AS "com.orbit.sync", 'd' },
    { "Orbit Sync", 3, PREFS "com.orbit.sync.plist", 'f' },
    { "Orbit Sync", 3, "/Library/Preferences/com.orbit.sync.daemon.plist", 'f' },
    { "Orbit Sync", 6, "~/Library/LaunchAgents/com.orbit.sync.agent.plist", 'f' },
    { "Orbit Sync", 6, "/Library/LaunchDaemons/com.orbit.sync.helper.plist", 'f' },
    { "Orbit Sync", 7, "/Library/Logs/Orbit Sync Daemon.log", 'f' },
    // Pixel and Pixel Studio: one name begins the other.
    { "Pixel", 1, SAVED "com.lumen.pixel.savedState", 'd' },
    { "Pixel", 2, UAS "Pixel", 'd' },
    { "Pixel", 3, PREFS "com.lumen.pixel.plist", 'f' },
    { "Pixel", 4, CACHES "com.lumen.pixel", 'd' },
    { "Pixel", 7, LOGS "Pixel.log", 'f' },
    { "Pixel Studio", 1, SAVED "com.lumen.pixelstudio.savedState", 'd' },
    { "Pixel Studio", 2, UAS "Pixel Studio", 'd' },
    { "Pixel Studio", 3, PREFS "com.lumen.pixelstudio.plist", 'f' },
    { "Pixel Studio", 4, CACHES "com.lumen.pixelstudio", 'd' },
    { "Pixel Studio", 7, LOGS "Pixel Studio.log", 'f' },
    // Foobar: Foo's name with more after it.
    { "Foobar", 1, SAVED "com.kappa.foobar.savedState", 'd' },
    { "Foobar", 2, AS "Foobar", 'd' },
    { "Foobar", 2, UAS "Foobar", 'd' },
    { "Foobar", 3, PREFS "com.kappa.foobar.plist", 'f' },
    { "Foobar", 4, CACHES "Foobar", 'd' },
    { "Foobar", 4, CACHES "com.kappa.foobar", 'd' },
    { "Foobar", 5, UAS "CrashReporter/Foobar_2023-01-05-090000_host.crash", 'f' },
    { "Foobar", 7, LOGS "Foobar.log", 'f' },
    // Crowbar: Bar's name inside its own.
    { "Crowbar", 3, PREFS "com.kappa.crowbar.plist", 'f' },
    { "Crowbar", 7, LOGS "Crowbar.log", 'f' },
    // Tiny: a two-part identifier.
    { "Tiny", 2, UAS "Tiny", 'd' },
    { "Tiny", 3, PREFS "org.tiny.plist", 'f' },
    { "Tiny", 6, "/Library/LaunchAgents/org.tiny.helper.plist", 'f' },
    // Zen Tool is its vendor's only application.
    { "Zen Tool", 2, AS "Zen/Data", 'd' },
    { "Zen Tool", 3, PREFS "com.zen.tool.plist", 'f' },
    { "Zen Tool", 8, "~/Library/Zen/Themes", 'd' },
    { "Zenith", 3, PREFS "com.nova.zenith.plist", 'f' },
    { "Zenith", 5, LOGS "DiagnosticReports/Zenith_2023-02-01-080000_host.ips", 'f' },
    // Lark's short name begins the names of another maker's files.
    { "Lark", 5, UAS "CrashReporter/Lark_2024-01-01-090000_host.crash", 'f' },
    { "Lark", 7, LOGS "Lark.log", 'f' },
    { "Lark", 7, LOGS "Lark Helper", 'd' },
    // Harbor Memo's identifier ends in the name of another installed application.
    { "Harbor Memo", 2, UAS "Harbor Memo", 'd' },
    { "Harbor Memo", 3, PREFS "com.harbor.memo.plist", 'f' },
    { "Memo", 2, UAS "Memo", 'd' },
    { "Memo", 3, PREFS "net.quay.memo.plist", 'f' },
    // Makers named like folders of the Library itself.
    { "Knob", 3, PREFS "com.preferences.knob.plist", 'f' },
    { "Sweep", 4, CACHES "com.Caches.sweep", 'd' },
    // Nobody's: shared by a vendor's applications that stay, or near names of nothing installed.
    { nullptr, 0, AS "Acme/Shared", 'd' },
    { nullptr, 0, UAS "Acme", 'd' },
    { nullptr, 0, UAS "com", 'd' },
    { nullptr, 0, UAS "CrashReporter/MyFoo_2023-01-04-110000_host.crash", 'f' },
    { nullptr, 0, PREFS "Com.Acme.Foo.plist", 'f' },
    { nullptr, 0, PREFS "com.acme.foo.plist.lock", 'f' },
    { nullptr, 0, CACHES "Acme/Cache.db", 'f' },
    { nullptr, 0, "~/Library/Acme/Licenses", 'd' },
    { nullptr, 0, "~/Library/Lumen/Presets", 'd' },
    { nullptr, 0, "~/Library/Group Containers/ABCDE12345.com.orbit/shared.db", 'f' },
    { nullptr, 0, "~/Library/LaunchAgents/com.acme.updater.plist", 'f' },
    { nullptr, 0, "~/Library/LaunchAgents/com.acmesoft.agent.plist", 'f' },
    { nullptr, 0, "~/Library/LaunchAgents/org.mozilla.updater.plist", 'f' },
    { nullptr, 0, "/System/Library/LaunchAgents/com.apple.notificationcenterui.plist", 'f' },
    { nullptr, 0, LOGS "Larkspur.log", 'f' },
    { nullptr, 0, LOGS "LarkspurUpdater", 'd' },
    { nullptr, 0, LOGS "DiagnosticReports/Larkspur_2024-01-02-100000_host.ips", 'f' },
    { nullptr, 0, "~/Library/Containers/com.orbit.notesplus/Data/Library/Caches/other.db", 'f' },
};

#undef AS
#undef UAS
#undef PREFS
#undef CACHES
#undef SAVED
#undef LOGS
#undef NOTES_DATA

// Pixel and Zenith are in the Dock.
const struct {
    // The constructor uses the lookup's result without a test, so app has to be a name in kApps.
    const char* guid;
    const char* app;
} kTiles[] = { { "101", "Pixel" }, { "102", "Zenith" } };

} // namespace

UninstallFixture::UninstallFixture()
{
    MacTree& t = m_tree;
    t.setSystemVersion(QStringLiteral("12.6"));
    for (const AppRow& a : kApps) {
        MacTree::App made;
        made.name = QLatin1String(a.name);
        made.bundleId = QLatin1String(a.bundleId);
        made.folder = QLatin1String(a.folder);
        // The path is kept here because appPath(), leftovers() and the Dock tiles below depend on
        // it.
        m_apps.append({ made.name, made.bundleId, t.app(made) });
    }
    // A 'd' row puts its content in a file named "data" inside the folder: the row for Foo's
    // Application Support folder writes ".../Foo/data", while leftovers() names ".../Foo" itself.
    // The content includes the row's own path, so files from different rows differ in their
    // digests.
    for (const Row& r : kRows) {
        const QString path = QLatin1String(r.path);
        const QByteArray content = QByteArray("data of ") + r.path;
        if (r.kind == 'd')
            t.file(path + QStringLiteral("/data"), content);
        else
            t.file(path, content);
    }
    QVariantList tiles;
    for (const auto& tile : kTiles) {
        const QString name = QLatin1String(tile.app);
        const auto it = std::find_if(m_apps.cbegin(), m_apps.cend(), [&](const App& a) { return a.name == name; });
        tiles.append(AppFixtures::dockTile(QLatin1String(tile.guid), it->hostPath, it->bundleId));
    }
    t.plist(QStringLiteral("~/Library/Preferences/com.apple.dock.plist"),
        QVariantMap { { QStringLiteral("persistent-apps"), tiles },
            { QStringLiteral("persistent-others"), QVariantList {} }, { QStringLiteral("tilesize"), 48 } },
        true);
}

// Answers from the remembered list without looking at the disk, so a removed application still has
// its path. An unknown name gives an empty string, which leftovers() takes as its sign to stop.
QString UninstallFixture::appPath(const QString& name) const
{
    for (const App& a : m_apps) {
        if (a.name == name)
            return a.hostPath;
    }
    return {};
}

// Maps each type to its sorted paths, leaving out types with none. Pixel gets keys 0, 1, 2, 3, 4,
// 7 and 9: its bundle, five kinds of leftover and its Dock tile.
QMap<qint64, QStringList> UninstallFixture::leftovers(const QString& appName) const
{
    QMap<qint64, QStringList> out;
    const QString bundle = appPath(appName);
    if (bundle.isEmpty())
        return out;
    // Key 0 holds the bundle alone: the rows that also carry type 0 have a null app and are passed
    // over below.
    out[0].append(bundle);
    for (const Row& r : kRows) {
        if (r.app && appName == QLatin1String(r.app))
            out[r.type].append(m_tree.path(QLatin1String(r.path)));
    }
    // A tile has no file of its own, so type 9 repeats the bundle's path.
    for (const auto& tile : kTiles) {
        if (appName == QLatin1String(tile.app))
            out[9].append(bundle);
    }
    // Table order is not path order: Foo's type 2 rows name "Foo" before "Acme/Foo", and sorting
    // reverses them. Lists compared with these need the same case-sensitive sort.
    for (QStringList& paths : out)
        paths.sort();
    return out;
}

QString UninstallFixture::dockPlist() const
{
    return m_tree.path(QStringLiteral("~/Library/Preferences/com.apple.dock.plist"));
}

// Reads the property list anew at each call, so it shows the tiles as they now stand, in Dock
// order.
QStringList UninstallFixture::dockGuids() const
{
    QStringList guids;
    const QVariantMap dock = Platform::PropertyList::readResource(dockPlist()).toMap();
    // A tile without a GUID adds an empty string, so the list keeps one entry per tile; a missing
    // "persistent-apps" gives an empty list.
    for (const QVariant& tile : dock.value(QStringLiteral("persistent-apps")).toList())
        guids.append(tile.toMap().value(QStringLiteral("GUID")).toString());
    return guids;
}

// Describes entries by kind and content, keyed by path relative to the root. Changes of owner,
// mode or time alone do not show.
QMap<QString, QByteArray> UninstallFixture::snapshot() const
{
    QMap<QString, QByteArray> items;
    const QString root = m_tree.root();
    const QDir base(root);
    // Hidden and System bring in dot files and broken links. Without FollowSymlinks the walk does
    // not enter linked folders, so nothing is listed twice through a link.
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st { };
        // lstat describes a link itself rather than its target, which the link test below relies
        // on. An entry that cannot be examined is left out.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        QByteArray what;
        if (S_ISLNK(st.st_mode)) {
            what = "link " + QFile::encodeName(QFile::symLinkTarget(path));
        } else if (S_ISDIR(st.st_mode)) {
            what = "folder";
        } else {
            QFile f(path);
            QByteArray digest;
            // A file that cannot be opened keeps an empty digest, so its size is then the one
            // thing compared.
            if (f.open(QIODevice::ReadOnly))
                digest = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
            // A readable three-byte file gives "file 3 " and 40 hex digits.
            what = "file " + QByteArray::number(qint64(st.st_size)) + ' ' + digest;
        }
        items.insert(base.relativeFilePath(path), what);
    }
    return items;
}
