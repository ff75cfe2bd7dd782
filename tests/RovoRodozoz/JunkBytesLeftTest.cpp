#include "JunkCleanPageFixture.h"

#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Dunmere/RuntimeVar.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Junk/OfferedPaths.h"
#include "RovoRodozoz/Junk/ScanHistory.h"
#include "Zazediz/Zazediz.h"
#include "support/BrowserData.h"
#include "support/ScannerHome.h"

#include <QDirIterator>

#include <sys/stat.h>

// A whole junk clean through the page, measured as du measures: every byte that
// left the tree is in the row it belongs to, each row shows what left of its own,
// and the header is the bytes the tree lost.

namespace {

struct DiskEntry {
    quint64 inode = 0;
    qint64 bytes = 0; // allocated
};
using Snapshot = QHash<QString, DiskEntry>;

// Every entry below root, as du sees it, leaving out the application's own folders.
Snapshot snapshot(const QString& root, const QStringList& skip)
{
    Snapshot out;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (std::any_of(skip.cbegin(), skip.cend(), [&](const QString& s) { return !s.isEmpty() && p.startsWith(s); }))
            continue;
        struct stat st { };
        if (::lstat(QFile::encodeName(p).constData(), &st) == 0)
            out.insert(p, DiskEntry { quint64(st.st_ino), qint64(st.st_blocks) * 512 });
    }
    return out;
}

// What the tree holds, each inode once.
qint64 duBytes(const Snapshot& s)
{
    QSet<quint64> seen;
    qint64 sum = 0;
    for (const DiskEntry& e : s)
        if (!seen.contains(e.inode)) {
            seen.insert(e.inode);
            sum += e.bytes;
        }
    return sum;
}

// The paths the tree below node offers, one per item.
void offeredPaths(const std::shared_ptr<Base>& node, QStringList& out)
{
    if (const QString p = OfferedPaths::pathOf(node); !p.isEmpty()) {
        out << p;
        return;
    }
    if (const auto app = std::dynamic_pointer_cast<AppUninstallEntity>(node)) {
        for (const auto& group : app->bindingItems())
            for (const auto& row : group->childs())
                offeredPaths(row, out);
        return;
    }
    if (const auto n = std::dynamic_pointer_cast<BaseNode>(node))
        for (const auto& child : n->childs())
            offeredPaths(child, out);
}

// A row of the result list that removed things belong to: a category of the system
// root, an application of the App root, a browser's category.
struct ResultRow {
    std::shared_ptr<BaseNode> node;
    QString name;
    QStringList paths; // what it owns: its items' paths, and the files its records live in
};

QList<ResultRow> rowsOf(const QList<std::shared_ptr<ScanNode>>& roots)
{
    QList<ResultRow> rows;
    auto add = [&rows](const std::shared_ptr<Base>& child, const QString& name) {
        auto node = std::dynamic_pointer_cast<BaseNode>(child);
        if (!node)
            return;
        ResultRow r { node, name, {} };
        offeredPaths(node, r.paths);
        rows.append(r);
    };
    for (const auto& root : roots) {
        for (const auto& child : root->childs()) {
            if (root->identify() != 2) {
                const auto app = std::dynamic_pointer_cast<AppUninstallEntity>(child);
                add(child, app ? app->appDisplayName() : std::static_pointer_cast<BaseNode>(child)->name());
                continue;
            }
            const auto browser = std::static_pointer_cast<ScanNode>(child);
            for (const auto& category : browser->childs())
                add(category,
                    browser->name() + QStringLiteral(" / ") + std::static_pointer_cast<BaseNode>(category)->name());
        }
    }
    return rows;
}

ResultRow* rowNamed(QList<ResultRow>& rows, const QString& name)
{
    for (ResultRow& r : rows)
        if (r.name == name)
            return &r;
    return nullptr;
}

// A database's file with the side files SQLite keeps beside it.
QStringList database(const QString& file)
{
    return { file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm"), file + QStringLiteral("-journal") };
}

bool within(const QString& path, const QString& owned) { return path == owned || path.startsWith(owned + u'/'); }

QString inBrowser(const char* browserKey, const char* categoryKey)
{
    return Platform::localized(QLatin1String(browserKey)) + QStringLiteral(" / ")
        + Platform::localized(QLatin1String(categoryKey));
}

// Rows whose records live in files: the browsers' databases and lists, the login list.
QList<std::pair<QString, QStringList>> recordFiles(const MacTree& t)
{
    const BrowserData::Paths b = BrowserData::paths(t);
    const auto in
        = [](const QString& folder, const char* name) -> QString { return folder + u'/' + QLatin1String(name); };
    const auto history = [&](const QString& folder, QList<const char*> sides) {
        QStringList files = database(in(folder, "History"));
        for (const char* side : sides)
            files << in(folder, side);
        return files;
    };
    return {
        { inBrowser("Node_Safari", "Internet_History"), database(in(b.safari, "History.db")) },
        { inBrowser("Node_Safari", "Internet_Download_History"), { in(b.safari, "Downloads.plist") } },
        { inBrowser("Chrome", "Internet_History"),
            history(b.chromeProfile,
                { "Archived History", "Current Tabs", "History Provider Cache", "Top Sites", "Last Tabs",
                    "Visited Links" }) },
        { inBrowser("Chrome", "Internet_Cookies"), database(in(b.chromeProfile, "Cookies")) },
        { inBrowser("Chrome", "Internet_SavePasswords"), database(in(b.chromeProfile, "Login Data")) },
        { inBrowser("Node_Opera", "Internet_History"),
            history(b.opera, { "History Provider Cache", "Visited Links" }) },
        { inBrowser("Node_Opera", "Internet_Cookies"), database(in(b.opera, "Cookies")) },
        { inBrowser("Node_Opera", "Internet_SavePasswords"), database(in(b.opera, "Login Data")) },
        { inBrowser("Node_Firefox", "Internet_History"), database(in(b.firefoxProfile, "places.sqlite")) },
        { inBrowser("Node_Firefox", "Internet_Cookies"), database(in(b.firefoxProfile, "cookies.sqlite")) },
        { inBrowser("Node_Firefox", "Internet_SitePreference"),
            database(in(b.firefoxProfile, "content-prefs.sqlite")) },
        { inBrowser("Node_Firefox", "Internet_FormValues"), database(in(b.firefoxProfile, "formhistory.sqlite")) },
        { Platform::localized(QLatin1String("Node_User_Login")),
            { t.path(QStringLiteral("~/Library/Preferences/com.apple.loginitems.plist")) } },
    };
}

// Where the records of those rows live: each path below that loses bytes is in one row.
QStringList recordPlaces(const MacTree& t)
{
    const BrowserData::Paths b = BrowserData::paths(t);
    return { b.safari, b.chromeProfile, b.opera, b.firefoxProfile,
        t.path(QStringLiteral("~/Library/Preferences/com.apple.loginitems.plist")),
        t.path(QStringLiteral("~/Library/LaunchAgents")) };
}

// Two entries of the login list that lead nowhere, one after the other, after one
// that does; and a launch agent whose program is gone.
void twoGoneLoginEntries(MacTree& t)
{
    const auto entry = [](const char* name, const char* path) {
        return QVariantMap { { QStringLiteral("Name"), QString::fromUtf8(name) },
            { QStringLiteral("Path"), QString::fromUtf8(path) } };
    };
    if (!QFileInfo::exists(t.path(QStringLiteral("/Applications/Tidewave.app")))) {
        MacTree::App kept;
        kept.name = QStringLiteral("Tidewave");
        kept.bundleId = QStringLiteral("com.example.tidewave");
        t.app(kept);
    }
    t.plist(QStringLiteral("~/Library/Preferences/com.apple.loginitems.plist"),
        QVariantMap { { QStringLiteral("SessionItems"),
            QVariantMap { { QStringLiteral("CustomListItems"),
                QVariantList { entry("Tidewave", "/Applications/Tidewave.app"),
                    entry("Driftnote", "/Applications/Driftnote.app"),
                    entry(
                        "GlimmerpadAgent", "/Applications/Glimmerpad.app/Contents/Library/LoginItems/A.app") } } } } },
        true);
    t.plist(QStringLiteral("~/Library/LaunchAgents/com.example.driftnote.agent.plist"),
        QVariantMap { { QStringLiteral("Label"), QStringLiteral("com.example.driftnote.agent") },
            { QStringLiteral("Program"), QStringLiteral("/Applications/Driftnote.app/Contents/MacOS/Agent") } });
}

} // namespace

// Browsers whose latest history is still in their logs beside their databases, with the
// files that go with their pages; two gone entries of the login list one after the other.
TEST(JunkBytesLeft, EveryByteThatLeavesIsInTheRowItBelongsTo)
{
    {
        MacTree tree(QStringLiteral("demo"));
        RuntimeStatus::releaseShared();
        BrowserData::build(tree, 20);
        twoGoneLoginEntries(tree);
        const ScannerHome home(tree.home());
        QTemporaryDir work;
        RuntimeVar::shared().setCacheFolderPath(work.path());
        free(fire_fox_default_path);
        fire_fox_default_path = nullptr;
        const QStringList skip = { QFileInfo(QFileInfo(RuntimeStatus::shared().scanCleanSavedPath()).path()).path(),
            Zazediz::shared().logsFolderPath(), work.path() };

        Page t;
        t.manager.reset();
        t.open();
        t.page->onProcessClick();
        ASSERT_TRUE(waitFor([&] { return t.page->step() != PageStep::Scanning; }));
        ASSERT_EQ(t.page->step(), PageStep::Scanned);
        t.page->onDetailClick();
        QList<std::shared_ptr<ScanNode>> roots;
        quint64 selected = 0;
        for (const auto& root : t.page->detailSource()) {
            roots << root;
            selected += root->selectedSize();
        }
        QList<ResultRow> rows = rowsOf(roots);
        for (const auto& [name, files] : recordFiles(tree)) {
            ResultRow* row = rowNamed(rows, name);
            ASSERT_TRUE(row) << name.toStdString();
            row->paths << files;
        }
        ResultRow* login = rowNamed(rows, Platform::localized(QLatin1String("Node_User_Login")));
        ASSERT_TRUE(login);
        const quint64 loginItems = login->node->totalCount();
        ASSERT_GE(loginItems, 3u) << "the two gone entries and the gone application's agent";

        const Snapshot before = snapshot(tree.root(), skip);
        t.page->onDetailProcessClick();
        ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const Snapshot after = snapshot(tree.root(), skip);
        const qint64 freed = duBytes(before) - duBytes(after);
        ASSERT_GT(freed, 0);

        // Each path that lost bytes (gone, or rewritten smaller or larger) belongs to one row.
        QHash<const BaseNode*, qint64> lostOf;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const auto now = after.constFind(it.key());
            const qint64 lost = it->bytes - (now == after.cend() ? 0 : now->bytes);
            const bool replaced = now != after.cend() && now->inode != it->inode;
            if (lost == 0 && !replaced && now != after.cend())
                continue;
            const QStringList places = recordPlaces(tree);
            if (std::none_of(places.cbegin(), places.cend(), [&](const QString& p) { return within(it.key(), p); }))
                continue;
            QStringList owners;
            for (const ResultRow& r : std::as_const(rows))
                if (std::any_of(
                        r.paths.cbegin(), r.paths.cend(), [&](const QString& p) { return within(it.key(), p); }))
                    owners << r.name;
            EXPECT_EQ(owners.size(), 1) << qPrintable(it.key()) << " (" << lost << " B) is in "
                                        << qPrintable(owners.join(u',')) << "";
            if (owners.size() == 1)
                lostOf[rowNamed(rows, owners.first())->node.get()] += lost;
        }
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            EXPECT_TRUE(before.contains(it.key())) << qPrintable(it.key()) << " is new";

        // Each row shows what left of its own; the header and the history what left in all.
        const CleanFreed& shown = t.page->scanManager()->freed();
        for (const ResultRow& r : std::as_const(rows)) {
            if (!lostOf.contains(r.node.get()))
                continue;
            const qint64 figure = qint64(shown.of(r.node.get(), 0).size);
            EXPECT_EQ(figure, lostOf.value(r.node.get())) << qPrintable(r.name);
        }
        EXPECT_EQ(qint64(t.page->cleanedSize()), freed);
        EXPECT_EQ(t.page->tvDetailTitle()->string(), sizeText(quint64(freed)) + QStringLiteral(" removed"));
        EXPECT_EQ(qint64(selected), freed) << "what the scan offered is what left";
        EXPECT_EQ(qint64(ScanHistory::cleanedSize(RuntimeStatus::shared().scanCleanSaved())), freed)
            << "the sidebar's figure";

        // Every login item went: the row counts each and has nothing left to open.
        EXPECT_EQ(login->node->totalCount(), 0u);
        EXPECT_EQ(shown.of(login->node.get(), 0).count, loginItems);
        t.page->detailOutlineView()->expandItem(roots.first(), false);
        auto* loginRow = t.rowOf<DetailCellView>(login->node);
        ASSERT_TRUE(loginRow);
        EXPECT_TRUE(loginRow->expandBtn()->isHidden());

        t.window.reset();
        RuntimeVar::shared().setCacheFolderPath(QString());
        free(fire_fox_default_path);
        fire_fox_default_path = nullptr;
        RuntimeStatus::releaseShared();
    }
}
