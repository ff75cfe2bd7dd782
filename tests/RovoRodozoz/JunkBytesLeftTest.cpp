#include "JunkCleanPageFixture.h"

#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/TrashEntity.h"
#include "Dunmere/model/app/language/AppDevelopmentJunkEntity.h"
#include "Dunmere/model/app/language/DevJunkAppInfo.h"
#include "Platform/HTTPCookieStorage.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Junk/OfferedPaths.h"
#include "RovoRodozoz/Junk/ScanHistory.h"
#include "Zazediz/Zazediz.h"
#include "support/BrowserData.h"
#include "support/SampleMac.h"
#include "support/ScannerHome.h"
#include "support/WithoutFileOverride.h"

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

// The paths the tree below node offers, one per item: files, application items, trash entries.
void offeredPaths(const std::shared_ptr<Base>& node, QStringList& out)
{
    if (const QString p = OfferedPaths::pathOf(node); !p.isEmpty()) {
        out << p;
        return;
    }
    if (const auto entry = std::dynamic_pointer_cast<FileManageEntity>(node)) {
        out << entry->path();
        return;
    }
    if (const auto header = std::dynamic_pointer_cast<AppDevelopmentJunkEntity>(node)) {
        out << header->developmentJunkPath();
        return;
    }
    if (const auto app = std::dynamic_pointer_cast<DevJunkAppInfo>(node)) {
        for (const auto& header : app->childs())
            offeredPaths(header, out);
        return;
    }
    if (const auto trash = std::dynamic_pointer_cast<DriveDataEntity>(node)) {
        for (const auto& entry : trash->childs())
            offeredPaths(entry, out);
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
    std::shared_ptr<Base> node;
    QString name;
    QStringList paths; // what it owns: its items' paths, and the files its records live in
};

QList<ResultRow> rowsOf(const QList<std::shared_ptr<ScanNode>>& roots)
{
    QList<ResultRow> rows;
    auto add = [&rows](const std::shared_ptr<Base>& child, const QString& name) {
        ResultRow r { child, name, {} };
        offeredPaths(child, r.paths);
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

// Rows whose records live in files: the browsers' databases, lists and cookie store, the login list.
QList<std::pair<QString, QStringList>> recordFiles(const MacTree& t, const BrowserData::Paths& b)
{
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
        { inBrowser("Node_Safari", "Internet_Cookies"),
            { t.path(QStringLiteral("~/Library/Cookies/Cookies.binarycookies")) } },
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

// A whole clean through the page with the ticks a scan gives (and those tick adds),
// measured as du measures: every path that lost bytes (gone, or rewritten smaller)
// is in one row, each row shows what left of its own, and the header, the sidebar
// and what the scan offered are the bytes the tree lost.
struct WholeClean {
    Page t;
    QList<std::shared_ptr<ScanNode>> roots;
    QList<ResultRow> rows;
    bool keeps = false; // the clean leaves some of what was offered

    void run(const MacTree& tree, const BrowserData::Paths& browsers,
        const std::function<void(QList<ResultRow>&)>& tick = {})
    {
        const ScannerHome home(tree.home());
        QTemporaryDir work;
        RuntimeVar::shared().setCacheFolderPath(work.path());
        free(fire_fox_default_path);
        fire_fox_default_path = nullptr;
        const QStringList skip = { QFileInfo(QFileInfo(RuntimeStatus::shared().scanCleanSavedPath()).path()).path(),
            Zazediz::shared().logsFolderPath(), work.path() };

        t.manager.reset();
        t.open();
        t.page->onProcessClick();
        ASSERT_TRUE(waitFor([&] { return t.page->step() != PageStep::Scanning; }));
        ASSERT_EQ(t.page->step(), PageStep::Scanned);
        t.page->onDetailClick();
        for (const auto& root : t.page->detailSource())
            roots << root;
        rows = rowsOf(roots);
        for (const auto& [name, files] : recordFiles(tree, browsers)) {
            ResultRow* row = rowNamed(rows, name);
            ASSERT_TRUE(row) << name.toStdString();
            row->paths << files;
        }
        if (tick)
            tick(rows);
        quint64 selected = 0;
        for (const auto& root : std::as_const(roots))
            selected += root->selectedSize();

        const Snapshot before = snapshot(tree.root(), skip);
        t.page->onDetailProcessClick();
        ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const Snapshot after = snapshot(tree.root(), skip);
        const qint64 freed = duBytes(before) - duBytes(after);
        ASSERT_GT(freed, 0);

        QHash<const Base*, qint64> lostOf;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const auto now = after.constFind(it.key());
            const qint64 lost = it->bytes - (now == after.cend() ? 0 : now->bytes);
            const bool replaced = now != after.cend() && now->inode != it->inode;
            if (lost == 0 && !replaced && now != after.cend())
                continue;
            QStringList owners;
            for (const ResultRow& r : std::as_const(rows))
                if (std::any_of(
                        r.paths.cbegin(), r.paths.cend(), [&](const QString& p) { return within(it.key(), p); }))
                    owners << r.name;
            EXPECT_EQ(owners.size(), 1) << qPrintable(it.key().mid(tree.root().size())) << " (" << lost << " B) is in "
                                        << qPrintable(owners.join(u',')) << "";
            if (owners.size() == 1)
                lostOf[rowNamed(rows, owners.first())->node.get()] += lost;
        }
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            EXPECT_TRUE(before.contains(it.key())) << qPrintable(it.key()) << " is new";

        const CleanFreed& shown = t.page->scanManager()->freed();
        for (const ResultRow& r : std::as_const(rows))
            EXPECT_EQ(qint64(shown.of(r.node.get(), 0).size), lostOf.value(r.node.get())) << qPrintable(r.name);
        EXPECT_EQ(qint64(t.page->cleanedSize()), freed);
        EXPECT_EQ(t.page->tvDetailTitle()->string(), sizeText(quint64(freed)) + QStringLiteral(" removed"));
        if (!keeps) {
            EXPECT_EQ(qint64(selected), freed) << "what the scan offered is what left";
        }
        EXPECT_EQ(qint64(ScanHistory::cleanedSize(RuntimeStatus::shared().scanCleanSaved())), freed)
            << "the sidebar's figure";
    }

    ~WholeClean()
    {
        t.window.reset();
        RuntimeVar::shared().setCacheFolderPath(QString());
        free(fire_fox_default_path);
        fire_fox_default_path = nullptr;
        RuntimeStatus::releaseShared();
    }
};

} // namespace

// Browsers whose latest history is still in their logs beside their databases, with the
// files that go with their pages; a cookie store of several blocks, its cookies ticked;
// two gone entries of the login list one after the other; a folder in the trash.
TEST(JunkBytesLeft, EveryByteThatLeavesIsInTheRowItBelongsTo)
{
    MacTree tree(QStringLiteral("demo"));
    RuntimeStatus::releaseShared();
    const BrowserData::Paths browsers = BrowserData::build(tree, 20);
    twoGoneLoginEntries(tree);
    QList<Platform::HTTPCookie> cookies;
    for (int i = 0; i < 400; ++i)
        cookies.append({ QStringLiteral(".site%1.example.com").arg(i), QStringLiteral("id"), QStringLiteral("/"),
            QString(40, u'v'), 800000000.0, 700000000.0, 1 });
    tree.file(QStringLiteral("~/Library/Cookies/Cookies.binarycookies"), Platform::HTTPCookieStorage::encode(cookies));
    tree.sizedFile(QStringLiteral("~/.Trash/Draft/figures/plot.svg"), 9000);
    // A file that goes with Chrome's pages kept as a folder.
    const QString tabs = browsers.chromeProfile + QStringLiteral("/Current Tabs");
    ASSERT_TRUE(QFile::remove(tabs));
    tree.sizedFile(tabs.mid(tree.root().size()) + QStringLiteral("/tab0"), 3000);

    WholeClean clean;
    const QString cookieRow = inBrowser("Node_Safari", "Internet_Cookies");
    clean.run(tree, browsers, [&](QList<ResultRow>& rows) {
        ResultRow* row = rowNamed(rows, cookieRow);
        ASSERT_TRUE(row);
        const auto node = std::static_pointer_cast<BaseNode>(row->node);
        // A file beside the store ticked alone: the store's rewrite is not offered with it.
        node->setCheckState(CheckState::Off, true, nullptr);
        const auto children = node->childs();
        const auto file = std::find_if(children.cbegin(), children.cend(),
            [](const auto& c) { return !c->isKindOf(InternetRecordKind::SafariCookieEntity); });
        ASSERT_NE(file, children.cend());
        (*file)->setCheckState(CheckState::On, true, nullptr);
        EXPECT_EQ(node->selectedSize(), (*file)->selectedSize());
        node->setCheckState(CheckState::On, true, nullptr);
    });
    if (::testing::Test::HasFatalFailure())
        return;
    EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("~/.Trash/Draft"))));
    EXPECT_FALSE(QFileInfo::exists(tabs));
    EXPECT_TRUE(Platform::HTTPCookieStorage::cookies().isEmpty());

    // Every login item went: the row counts each and has nothing left to open.
    ResultRow* login = rowNamed(clean.rows, Platform::localized(QLatin1String("Node_User_Login")));
    ASSERT_TRUE(login);
    const auto loginNode = std::static_pointer_cast<BaseNode>(login->node);
    EXPECT_EQ(loginNode->totalCount(), 0u);
    EXPECT_GE(clean.t.page->scanManager()->freed().of(loginNode.get(), 0).count, 3u)
        << "the two gone entries and the gone application's agent";
    clean.t.page->detailOutlineView()->expandItem(clean.roots.first(), false);
    auto* loginRow = clean.t.rowOf<DetailCellView>(loginNode);
    ASSERT_TRUE(loginRow);
    EXPECT_TRUE(loginRow->expandBtn()->isHidden());
}

// Some of the store's cookies ticked, among the ticks the scan gives: the Safari
// cookies row and the header offer what rewriting the store without those frees.
TEST(JunkBytesLeft, SomeCookiesOfTheStoreTickedFreeWhatTheRowSays)
{
    struct Case {
        const char* name;
        bool (*ticked)(int index);
    };
    const Case cases[] = {
        { "one cookie", [](int i) { return i == 7; } },
        { "every third", [](int i) { return i % 3 == 0; } },
        { "the first hundred", [](int i) { return i < 100; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MacTree tree(QStringLiteral("demo"));
        RuntimeStatus::releaseShared();
        const BrowserData::Paths browsers = BrowserData::build(tree, 20);
        QList<Platform::HTTPCookie> cookies;
        for (int i = 0; i < 400; ++i)
            cookies.append({ QStringLiteral(".site%1.example.com").arg(i), QStringLiteral("id"), QStringLiteral("/"),
                QString(40, u'v'), 800000000.0, 700000000.0, 1 });
        tree.file(
            QStringLiteral("~/Library/Cookies/Cookies.binarycookies"), Platform::HTTPCookieStorage::encode(cookies));
        WholeClean clean;
        clean.run(tree, browsers, [&](QList<ResultRow>& rows) {
            ResultRow* row = rowNamed(rows, inBrowser("Node_Safari", "Internet_Cookies"));
            ASSERT_TRUE(row);
            const auto node = std::static_pointer_cast<BaseNode>(row->node);
            node->setCheckState(CheckState::Off, true, nullptr);
            int index = 0;
            for (const auto& child : node->childs())
                if (child->isKindOf(InternetRecordKind::SafariCookieEntity))
                    child->setCheckState(c.ticked(index++) ? CheckState::On : CheckState::Off, true, nullptr);
            ASSERT_EQ(index, 400);
        });
        if (::testing::Test::HasFatalFailure())
            return;
        int kept = 0;
        for (int i = 0; i < 400; ++i)
            kept += c.ticked(i) ? 0 : 1;
        EXPECT_EQ(Platform::HTTPCookieStorage::cookies().size(), kept);
    }
}

// The sample Mac as it comes, with the ticks the scan gives: its trashes hold folders,
// its applications leave caches and saved states, its browsers side files and stores.
TEST(JunkBytesLeft, AWholeCleanOfTheSampleMacFreesWhatItsRowsSay)
{
    MacTree tree(QStringLiteral("demo"));
    RuntimeStatus::releaseShared();
    ASSERT_TRUE(SampleMac::build(tree.root(), tree.user()));
    BrowserData::Paths browsers = BrowserData::paths(tree);
    browsers.firefoxProfile
        = tree.path(QStringLiteral("~/Library/Application Support/Firefox/Profiles/k3x9q2lw.default"));
    WholeClean clean;
    // Every path the review shows, in a row or its tip, is the Mac's: the trashes by
    // the names a Mac user knows, nothing naming the host folder the tree lives in.
    QStringList names, leaked;
    clean.run(tree, browsers, [&](QList<ResultRow>&) {
        OutlineView* o = clean.t.page->detailOutlineView();
        for (const auto& root : std::as_const(clean.roots))
            o->expandItem(root, true);
        for (qint64 r = 0; r < o->numberOfRows(); ++r) {
            QWidget* view = o->viewAtColumn(0, r, true);
            if (!view)
                continue;
            QStringList texts { view->toolTip() };
            for (auto* field : view->findChildren<Platform::AppKit::TextField*>())
                texts << field->stringValue() << field->toolTip();
            for (auto* text : view->findChildren<Platform::AppKit::TextView*>())
                texts << text->string();
            if (auto* detail = qobject_cast<DetailCellView*>(view))
                names << detail->textField()->stringValue();
            for (const QString& text : std::as_const(texts))
                if (text.contains(tree.root()))
                    leaked << text;
        }
    });
    if (::testing::Test::HasFatalFailure())
        return;
    EXPECT_EQ(leaked, QStringList());
    for (const char* trash : { "~/.Trash", "/Volumes/Archive" })
        EXPECT_TRUE(names.contains(QLatin1String(trash))) << trash << " in " << names.join(u'|').toStdString();

    // The removed applications' leftovers were each in their application's row, so
    // the clean took them all: their web data, cookies and settings as well.
    QStringList stayed;
    QDirIterator it(tree.root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        for (const char* gone : { "Glimmerpad", "net.quietorbit.Placeholder" })
            if (QFileInfo(p).fileName().contains(QLatin1String(gone), Qt::CaseInsensitive))
                stayed << p.mid(tree.root().size());
    }
    EXPECT_EQ(stayed, QStringList());

    // Each removed application's row says what its clean took: its count, and its bytes when
    // there are any (an empty file frees none).
    const CleanFreed& freed = clean.t.page->scanManager()->freed();
    int apps = 0;
    for (const auto& root : std::as_const(clean.roots)) {
        clean.t.page->detailOutlineView()->expandItem(root, false);
        for (const auto& child : root->childs()) {
            const auto app = std::dynamic_pointer_cast<AppUninstallEntity>(child);
            if (!app)
                continue;
            auto* row = clean.t.rowOf<DetailCellView>(app);
            ASSERT_TRUE(row) << qPrintable(app->appDisplayName());
            const CleanFreed::Figure f = freed.of(app.get(), 0);
            EXPECT_GT(f.count, 0u) << qPrintable(app->appDisplayName());
            const QString counted = QStringLiteral("%1 %2").arg(f.count).arg(PageText::itemWord(f.count));
            EXPECT_EQ(row->tvTip()->string(),
                (f.size ? counted + QStringLiteral(", ") + sizeText(f.size) : counted) + QStringLiteral(" cleaned"))
                << qPrintable(app->appDisplayName());
            ++apps;
        }
    }
    EXPECT_GE(apps, 2) << "Glimmerpad and Placeholder";

    // Each removed application whose leftovers the clean took has its row under the leftovers
    // category, all of them gone or not: the rows hold what the category says it cleaned.
    std::shared_ptr<ScanNode> leftovers;
    for (const auto& root : std::as_const(clean.roots))
        for (const auto& child : root->childs())
            if (const auto node = std::dynamic_pointer_cast<ScanNode>(child); node && node->identify() == 13)
                leftovers = node;
    ASSERT_TRUE(leftovers);
    clean.t.page->detailOutlineView()->expandItem(leftovers, false);
    CleanFreed::Figure inRows;
    QStringList shown;
    for (const auto& child : leftovers->childs()) {
        const CleanFreed::Figure f = freed.of(child.get(), 0);
        inRows.count += f.count;
        inRows.size += f.size;
        auto* row = clean.t.rowOf<DetailCellView>(child);
        ASSERT_TRUE(row);
        shown << row->textField()->stringValue() + QStringLiteral(": ") + row->tvTip()->string();
    }
    const CleanFreed::Figure all = freed.of(leftovers.get(), 0);
    EXPECT_GT(all.count, 0u);
    EXPECT_EQ(inRows.count, all.count) << qPrintable(shown.join(QStringLiteral("; ")));
    EXPECT_EQ(inRows.size, all.size) << qPrintable(shown.join(QStringLiteral("; ")));
}

// A clean by a user without an administrator's rights, with folders only the system may
// change at the top of an item (its own folder) and inside items (one and three levels
// down), another user's file in one, and an item in a locked folder left unticked: the
// header and each row count what left the disk, the part of an item that stays too, and
// each row that kept something says what stayed and why.
TEST(JunkBytesLeft, ACleanThatKeepsItemsCountsWhatLeftAndEachRowSaysWhy)
{
    MacTree tree(QStringLiteral("demo"));
    RuntimeStatus::releaseShared();
    const BrowserData::Paths browsers = BrowserData::build(tree, 20);
    const auto file = [&](const char* rel, qint64 size) { return tree.sizedFile(QLatin1String(rel), size); };
    file("~/Library/Caches/BohemianCoding/a.cache", 53248);
    const QString big = file("~/Library/Caches/BohemianCoding/locked/big", 100000);
    file("~/Library/Caches/com.example.deep/a/b/mine", 30000);
    file("~/Library/Caches/com.example.deep/a/b/locked/big", 40000);
    file("~/Library/Caches/com.example.shared/mine", 12000);
    const QString theirs = file("~/Library/Caches/com.example.shared/theirs", 9000);
    ASSERT_EQ(::lchown(QFile::encodeName(theirs).constData(), 502, 20), 0);
    const QString unticked = file("~/Library/Caches/com.example.unticked/locked/f", 7000);
    // Cleaned after those that stay in part: it goes whole, and takes nothing of theirs.
    const QString whole = file("~/Library/Caches/com.example.whole/data", 16000);
    const QString system = file("/Library/Caches/com.example.system.cache", 25000);
    // Folders only the system may change: without its rights, no user may.
    struct Locked {
        QStringList folders;
        ~Locked()
        {
            for (const QString& f : std::as_const(folders))
                ::chmod(QFile::encodeName(f).constData(), 0755);
        }
    } locked { { QFileInfo(big).path(), tree.path(QStringLiteral("~/Library/Caches/com.example.deep/a/b/locked")),
        QFileInfo(unticked).path(), QFileInfo(system).path() } };
    for (const QString& f : std::as_const(locked.folders))
        ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0555), 0);
    Platform::Dispatch::setGlobalWrapper([](const std::function<void()>& job) { callWithoutFileOverride(job); });
    struct Restore {
        ~Restore() { Platform::Dispatch::setGlobalWrapper(nullptr); }
    } restore;

    WholeClean clean;
    clean.keeps = true;
    std::shared_ptr<ScanNode> userCaches, systemCaches;
    clean.run(tree, browsers, [&](QList<ResultRow>&) {
        for (const auto& child : clean.roots.value(0)->childs()) {
            const auto node = std::dynamic_pointer_cast<ScanNode>(child);
            if (node && node->identify() == 1)
                userCaches = node;
            if (node && node->identify() == 6)
                systemCaches = node;
        }
        ASSERT_TRUE(userCaches && systemCaches);
        for (const auto& child : userCaches->childs())
            if (auto f = std::dynamic_pointer_cast<FileEntity>(child); f && unticked.startsWith(f->filePath() + u'/'))
                f->setCheckState(CheckState::Off, true, nullptr);
    });
    if (::testing::Test::HasFatalFailure())
        return;
    EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("~/Library/Caches/BohemianCoding/a.cache"))));
    EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("~/Library/Caches/com.example.deep/a/b/mine"))));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(whole).path()));
    for (const QString& stays : { big, theirs, unticked, system })
        EXPECT_TRUE(QFileInfo::exists(stays)) << qPrintable(stays.mid(tree.root().size()));

    clean.t.page->detailOutlineView()->expandItem(clean.roots.first(), false);
    const auto tipOf = [&](const std::shared_ptr<ScanNode>& node) {
        auto* row = clean.t.rowOf<DetailCellView>(node);
        return row ? row->tvTip()->string() : QString();
    };
    const CleanFreed& freed = clean.t.page->scanManager()->freed();
    const auto cleaned = [&](const std::shared_ptr<ScanNode>& node) {
        const CleanFreed::Figure f = freed.of(node.get(), 0);
        const QString counted = QStringLiteral("%1 %2").arg(f.count).arg(PageText::itemWord(f.count));
        return f.size ? counted + QStringLiteral(", ") + sizeText(f.size) : counted;
    };
    EXPECT_EQ(tipOf(userCaches),
        cleaned(userCaches) + QStringLiteral(" cleaned; 3 items kept: no rights, another user's files"));
    EXPECT_EQ(
        tipOf(systemCaches), cleaned(systemCaches) + QStringLiteral(" cleaned; the rest needs administrator rights"));
    // Each item that stayed says why on its own row.
    clean.t.page->detailOutlineView()->expandItem(userCaches, false);
    QHash<QString, QString> tips;
    for (const auto& child : userCaches->childs()) {
        auto* row = clean.t.rowOf<ItemCellView>(child);
        ASSERT_TRUE(row);
        tips.insert(row->textField()->stringValue(), row->lbTip()->stringValue());
    }
    EXPECT_EQ(tips.value(QStringLiteral("BohemianCoding")), QStringLiteral("Kept: needs administrator rights"));
    EXPECT_EQ(tips.value(QStringLiteral("com.example.deep")), QStringLiteral("Kept: needs administrator rights"));
    EXPECT_EQ(tips.value(QStringLiteral("com.example.shared")), QStringLiteral("Kept: holds another user's files"));
    EXPECT_TRUE(tips.contains(QStringLiteral("com.example.unticked")));
    EXPECT_FALSE(tips.value(QStringLiteral("com.example.unticked")).startsWith(QStringLiteral("Kept")))
        << "an unticked item was not kept: it was never tried";
    clean.t.shot("kept-rows");
}
