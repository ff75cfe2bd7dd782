/*
 * Follows what a scan finds from the walker's C records to the entities shown, and on to their
 * removal. File and trash entities copy their fields out of a FileStatus or FileList, so they must
 * stay right once the walk is freed. Their sizes and check states add up in a category or drive
 * node; a change in a child reaches that node only when the child knows its parent and
 * notifyCheckStateChanged is called. The removal tests then check that ScanGuard and trash entries
 * take an item only when it lies below a given folder and is reached through real folders.
 */
#include "JunkFixture.h"

#include "Corvath/category/NSDateExtendTool.h"
#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/ScanNode.h"
#include "Dunmere/model/TrashEntity.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A record with a size and no path: the totals can be tested without a file on disk.
std::shared_ptr<FileEntity> fileWithSize(qint64 size)
{
    auto f = std::make_shared<FileEntity>();
    f->setSize(size);
    return f;
}

// Appends to out without clearing it and hands the list back as it came; the callers here use only
// out.
FileManageList names(const FileManageList& list, QStringList* out)
{
    for (const auto& e : list)
        out->append(e->fileName());
    return list;
}

// Looks at the given level only, with case counting, and gives null when nothing matches. Entries
// further down are reached by calling it again on subFileManages().
std::shared_ptr<FileManageEntity> entryNamed(const FileManageList& list, const QString& name)
{
    for (const auto& e : list) {
        if (e->fileName() == name)
            return e;
    }
    return nullptr;
}

} // namespace

TEST(ScanRecord, FileEntityTakesTheScannerRecord)
{
    // The record only points at these bytes, so the array has to outlive it.
    QByteArray path("/Users/tester/Library/Caches/com.a.db");
    // Zeroed first, so the fields not set below hold 0 and not stray values.
    FileStatus full {};
    full.path = path.data();
    std::strcpy(full.permission, "rw");
    full.tag = 3;
    full.link = 0x8000;
    full.file_type = 8;
    full.size = 1234;
    full.modify_time = 1700000000;
    const FileEntity e(&full);
    EXPECT_EQ(e.filePath(), QString::fromLatin1(path));
    EXPECT_EQ(e.fileName(), QStringLiteral("com.a.db"));
    EXPECT_EQ(e.permission(), QStringLiteral("rw"));
    EXPECT_EQ(e.tag(), 3);
    EXPECT_EQ(e.link(), 0x8000);
    EXPECT_EQ(e.fileType(), 8);
    EXPECT_EQ(e.size(), 1234);
    EXPECT_EQ(e.modDate(), 1700000000);
    EXPECT_EQ(e.checkState(), CheckState::Off);

    QByteArray empty("");
    // Keeps the size of 1234 and the other fields of the full record. The checks below therefore
    // show that an empty path makes the whole record count for nothing, just as a null one does.
    FileStatus blank = full;
    blank.path = empty.data();
    // The list's type is spelled out because nullptr and a pointer in one braced list give the
    // compiler no common type to deduce.
    for (const FileStatus* record : std::initializer_list<const FileStatus*> { nullptr, &blank }) {
        const FileEntity none(record);
        EXPECT_TRUE(none.filePath().isNull());
        EXPECT_TRUE(none.permission().isNull());
        EXPECT_EQ(none.size(), 0);
        EXPECT_EQ(none.fileCount(), 0);
    }
}

TEST(ScanRecord, LeafTotalsFollowSizeAndCheckState)
{
    auto zero = fileWithSize(0);
    // The total is asked for while the size is still 0, so that the second reading shows whether
    // that 0 was held on to. An empty file still counts as one item.
    EXPECT_EQ(zero->totalSize(), 0u);
    EXPECT_EQ(zero->totalCount(), 1u);
    zero->setSize(10);
    EXPECT_EQ(zero->totalSize(), 10u) << "a size of 0 is read again";

    // The last size, 5000000000, is above 4294967295, the largest value 32 bits hold, so a
    // narrower sum on the way would show.
    const struct {
        qint64 size;
        CheckState state;
        quint64 selectedSize, selectedCount;
    } cases[] = { { 500, CheckState::On, 500, 1 }, { 500, CheckState::Off, 0, 0 }, { 500, CheckState::Mixed, 0, 0 },
        { 5000000000, CheckState::On, 5000000000, 1 } };
    for (const auto& c : cases) {
        auto f = fileWithSize(c.size);
        // Ticked first, so that Off and Mixed have to take back a selection already made and not
        // merely leave it at 0.
        f->setCheckState(CheckState::On, true, nullptr);
        f->setCheckState(c.state, true, nullptr);
        EXPECT_EQ(f->selectedSize(), c.selectedSize) << qint64(c.state);
        EXPECT_EQ(f->selectedCount(), c.selectedCount) << qint64(c.state);
    }
}

TEST(ScanRecord, ACheckChangeReachesTheCategoryNode)
{
    auto node = std::make_shared<ScanNode>(7, QStringLiteral("Caches"), QImage());
    auto a = fileWithSize(100), b = fileWithSize(40);
    // Both links are needed: the node adds up its children, and a child finds the node through its
    // parent.
    for (const auto& f : { a, b }) {
        node->addChild(f);
        f->setParent(node);
    }
    node->setCheckState(CheckState::On, true, nullptr);
    EXPECT_EQ(node->selectedSize(), 140u);

    // Changes b alone; the node learns of it from the notification below.
    b->setCheckState(CheckState::Off, true, nullptr);
    RefreshList rows;
    b->notifyCheckStateChanged(CheckState::Off, &rows);
    // One child on and one off makes Mixed, and 140 less the 40 of b leaves 100.
    EXPECT_EQ(node->checkState(), CheckState::Mixed);
    EXPECT_EQ(node->selectedSize(), 100u);
    // The rows to redraw begin with the changed entry itself.
    EXPECT_EQ(rows.value(0), std::static_pointer_cast<Base>(b));

    // Both are given values other than 0, so that the reset has something to clear.
    node->setStatus(2);
    node->setSelectedChildCount(5);
    node->reset();
    EXPECT_EQ(node->status(), 0);
    EXPECT_EQ(node->selectedChildCount(), 0u);
    EXPECT_EQ(node->childs().size(), 2) << "children stay";
    EXPECT_EQ(node->totalSize(), 140u) << "totals still come from them";
}

TEST(ScanRecord, TrashEntriesFromAWalk)
{
    MacTree t;
    const QString trash = t.folder(QStringLiteral("~/.Trash"));
    t.sizedFile(QStringLiteral("~/.Trash/a.zip"), 10);
    t.file(QStringLiteral("~/.Trash/song.MP3"));
    t.file(QStringLiteral("~/.Trash/noext"));
    t.file(QStringLiteral("~/.Trash/Foo.app/Contents/Info.plist"));
    t.file(QStringLiteral("~/.Trash/dir/x.txt"));
    t.file(QStringLiteral("~/.Trash/dir/sub/y"));
    t.file(QStringLiteral("~/.Trash/flat/p.png"));
    // Older than any access time the files made here can have, so a stored date and an access time
    // can be told apart.
    const QDateTime used = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);
    ASSERT_TRUE(t.metadata(trash + QStringLiteral("/a.zip"), QStringLiteral("kMDItemLastUsedDate"), used));

    // The walk is handed this flag by address; it stays 0, so nothing asks the walk to stop.
    int32_t stop = 0;
    FileList* tree = file_system_in_path(QFile::encodeName(trash).constData(), nullptr, &stop);
    ASSERT_NE(tree, nullptr);
    FileManageList deep, shallow, adopted;
    for (FileList* n = tree; n; n = n->next) {
        // The order in this loop matters: adopt takes the records below n, so both create calls
        // must have read them before it.
        deep.append(FileManageEntity::create(n, true, nullptr));
        shallow.append(FileManageEntity::create(n, false, nullptr));
        // Takes the records below n: its sub-entries are made when first asked.
        adopted.append(FileManageEntity::adopt(n, true, nullptr));
    }
    // From here on the entries may use only what they copied or took over.
    free_file_list(tree);

    // The extension is matched whatever its case, as song.MP3 shows. Foo.app is a folder on disk,
    // yet it is not filed under Folder because a package counts as one item.
    const struct {
        const char* name;
        qint64 category;
    } categories[] = {
        { "a.zip", FileManageEntity::Archive },
        { "song.MP3", FileManageEntity::Audio },
        { "noext", FileManageEntity::Other },
        { "Foo.app", FileManageEntity::Other },
        { "dir", FileManageEntity::Folder },
        { "flat", FileManageEntity::Folder },
    };
    for (const auto& c : categories) {
        auto e = entryNamed(deep, QLatin1String(c.name));
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(e->fileCategory(), c.category) << c.name;
    }
    EXPECT_EQ(
        entryNamed(deep, QStringLiteral("a.zip"))->lastUseDate(), quint64(ExtendTool::getTimeStampFrom1970(used)));
    // The file has no stored date and was made moments ago, so its access time lies well after the
    // value compared with.
    EXPECT_GT(entryNamed(deep, QStringLiteral("noext"))->lastUseDate(), 1600000000u) << "the access time";
    EXPECT_TRUE(entryNamed(deep, QStringLiteral("Foo.app"))->subFileManages().isEmpty()) << "a package is one item";

    // Made late, sub-entries still tell what the walk saw: the walk is freed and the disk changed since.
    ASSERT_TRUE(QFile::remove(t.path(QStringLiteral("~/.Trash/dir/x.txt"))));
    t.file(QStringLiteral("~/.Trash/dir/new.txt"));
    // Reading the disk now would give new.txt and sub; the walk saw sub and x.txt. Both ways of
    // making the entries must give the latter.
    for (const FileManageList* list : { &deep, &adopted }) {
        QStringList inDir, inSub;
        auto dir = entryNamed(*list, QStringLiteral("dir"));
        names(dir->subFileManages(), &inDir);
        // Folder entries come in no fixed order, so they are sorted before being compared.
        inDir.sort();
        EXPECT_EQ(inDir, (QStringList { QStringLiteral("sub"), QStringLiteral("x.txt") }));
        names(entryNamed(dir->subFileManages(), QStringLiteral("sub"))->subFileManages(), &inSub);
        EXPECT_EQ(inSub, QStringList { QStringLiteral("y") });
        // x.txt is gone from the disk by now, so its size too can only come from the walk.
        EXPECT_EQ(entryNamed(dir->subFileManages(), QStringLiteral("x.txt"))->size(),
            entryNamed(entryNamed(deep, QStringLiteral("dir"))->subFileManages(), QStringLiteral("x.txt"))->size());
        EXPECT_TRUE(entryNamed(*list, QStringLiteral("Foo.app"))->subFileManages().isEmpty())
            << "a package is one item";
    }
    EXPECT_EQ(entryNamed(adopted, QStringLiteral("flat"))->subFileManages().size(), 1);
    // Made without the deep flag, dir stays empty because it holds sub, while flat, which holds
    // only a file, still gets its one entry.
    EXPECT_TRUE(entryNamed(shallow, QStringLiteral("dir"))->subFileManages().isEmpty()) << "has a sub-folder";
    EXPECT_EQ(entryNamed(shallow, QStringLiteral("flat"))->subFileManages().size(), 1);
}

// The last use is the stored date, else the access time, and nothing for an
// entry that is not there when its record is made: gone since the walk, or a
// link whose end is gone.
TEST(ScanRecord, TrashEntryLastUseWhileItIsThere)
{
    MacTree t;
    const QString trash = t.folder(QStringLiteral("~/.Trash"));
    const QDateTime used = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);
    t.file(QStringLiteral("~/.Trash/dated"));
    ASSERT_TRUE(t.metadata(trash + QStringLiteral("/dated"), QStringLiteral("kMDItemLastUsedDate"), used));
    t.file(QStringLiteral("~/.Trash/plain"));
    t.file(QStringLiteral("~/.Trash/target"));
    t.symlink(QStringLiteral("~/.Trash/link"), trash + QStringLiteral("/target"));
    t.symlink(QStringLiteral("~/.Trash/dangling"), trash + QStringLiteral("/nowhere"));
    t.file(QStringLiteral("~/.Trash/gone"));
    t.file(QStringLiteral("~/.Trash/folder/x"));

    int32_t stop = 0;
    FileList* tree = file_system_in_path(QFile::encodeName(trash).constData(), nullptr, &stop);
    ASSERT_NE(tree, nullptr);
    // Removed after the walk and before the records are made, so the walk still lists a file that
    // can no longer be asked for its date.
    ASSERT_TRUE(QFile::remove(trash + QStringLiteral("/gone")));
    FileManageList entries;
    for (FileList* n = tree; n; n = n->next)
        entries.append(FileManageEntity::create(n, true, nullptr));
    free_file_list(tree);

    const quint64 stored = quint64(ExtendTool::getTimeStampFrom1970(used));
    // An access time cannot be foretold, so those rows are only tested to be later than the stored
    // date used here. The link gets one because its target exists; the dangling link and the
    // removed file get 0.
    const struct {
        const char* name;
        bool accessTime; // else the value below
        quint64 lastUse;
    } rows[] = {
        { "dated", false, stored },
        { "plain", true, 0 },
        { "link", true, 0 },
        { "folder", true, 0 },
        { "dangling", false, 0 },
        { "gone", false, 0 },
    };
    for (const auto& r : rows) {
        const auto e = entryNamed(entries, QLatin1String(r.name));
        ASSERT_TRUE(e) << r.name;
        if (r.accessTime)
            EXPECT_GT(e->lastUseDate(), 1600000000u) << r.name;
        else
            EXPECT_EQ(e->lastUseDate(), r.lastUse) << r.name;
    }
}

TEST(ScanRecord, TrashEntryRemovalMethods)
{
    MacTree t;
    const QString path = t.file(QStringLiteral("~/.Trash/a.txt"), "x");
    // Built by hand and not from a walk, so it has no scan folder until one is set below.
    auto entry = std::make_shared<FileManageEntity>();
    entry->setPath(path);
    for (qint64 method : { 0, 3 })
        EXPECT_FALSE(entry->removeFromDunmereWithMethod(method)) << method;
    EXPECT_FALSE(entry->removeFromDunmereWithMethod(2)) << "no folder it was found in";
    // Checked after all three refusals, since a refused removal must also leave the file where it
    // is.
    EXPECT_TRUE(QFile::exists(path));
    // The home is not the folder directly above the file: .Trash lies between them, and being
    // anywhere below the scan folder is enough.
    entry->setScanFolder(t.home());
    EXPECT_TRUE(entry->removeFromDunmereWithMethod(2));
    EXPECT_FALSE(lexists(path));
}

TEST(ScanRecord, DriveDataIsANodeOverItsEntries)
{
    auto drive = std::make_shared<DriveDataEntity>();
    for (const auto& [name, size] : { std::pair { "b", 30 }, { "A", 10 }, { "c", 5 } }) {
        auto e = std::make_shared<FileManageEntity>();
        e->setFileName(QLatin1String(name));
        e->setSize(quint64(size));
        e->setParent(drive);
        drive->addChild(e);
    }
    // 30, 10 and 5 make 45.
    EXPECT_EQ(drive->totalSize(), 45u);
    EXPECT_EQ(drive->totalCount(), 3u);
    drive->setCheckState(CheckState::On, true, nullptr);
    EXPECT_EQ(drive->selectedSize(), 45u);

    // Must come before the first child is picked below: sorting brings A, of size 10, to the
    // front, where b, of size 30, was added first.
    drive->sort(QStringLiteral("fileName"), true);
    QStringList order;
    names(drive->childs(), &order);
    EXPECT_EQ(order, (QStringList { QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c") }));

    auto first = drive->childs().first();
    first->setCheckState(CheckState::Off, true, nullptr);
    // Null is passed for the rows by a caller that has nothing to redraw; the parent is still
    // brought up to date.
    first->notifyCheckStateChanged(CheckState::Off, nullptr);
    EXPECT_EQ(drive->checkState(), CheckState::Mixed);
    // 45 less the 10 of A.
    EXPECT_EQ(drive->selectedSize(), 35u);
}

// On its own and in a sweep, which judges the items' texts and keeps their folders open.
TEST(ScanGuard, RemovesOnlyBelowTheFolderThroughRealFolders)
{
    for (const bool inSweep : { false, true }) {
        SCOPED_TRACE(inSweep ? "in a sweep" : "on its own");
        // A new tree for each round, because the removals of the first use up its items.
        MacTree t;
        const QString folder = t.path(QStringLiteral("/Library/Caches"));
        const QString outside = t.file(QStringLiteral("/Outside/keep/k.txt"), "k");
        auto p = [&](const char* rest) -> QString { return folder + QLatin1Char('/') + QLatin1String(rest); };
        const QString outFolder = QFileInfo(outside).path();
        t.file(QStringLiteral("/Library/Caches/a"));
        // The links in d, l and via all lead out of the folder. Removing d or l may take the link
        // but not what it points to, and via may not be passed through at all.
        t.symlink(QStringLiteral("/Library/Caches/d/out"), outside);
        t.symlink(QStringLiteral("/Library/Caches/l"), outFolder);
        t.symlink(QStringLiteral("/Library/Caches/via"), outFolder);
        t.file(QStringLiteral("/Library/CachesX/k"));
        t.folder(QStringLiteral("/Library/Caches/x"));
        using V = ScanGuard::Verdict;
        // An item that is already gone counts as removed: the verdict is Gone and removeUnder
        // gives true. The .. case begins with the folder's own text, but its steps climb from x to
        // Caches, to Library and to the root, and end at the outside file. CachesX begins with the
        // same letters as Caches and is still another folder.
        const struct {
            const char* name;
            QString path;
            V verdict;
            bool gone; // the path is gone after removeUnder
        } cases[] = {
            { "plain file", p("a"), V::Safe, true },
            { "folder holding a link out", p("d"), V::Safe, true },
            { "the item is a link out", p("l"), V::Safe, true },
            { "a link on the way", p("via/k.txt"), V::Refused, false },
            { "already gone", p("missing"), V::Gone, true },
            { "its folder gone", p("nodir/x"), V::Gone, true },
            { "outside the folder", outside, V::Refused, false },
            { "a .. step", p("x/../../../Outside/keep/k.txt"), V::Refused, false },
            { "the folder itself", folder, V::Refused, false },
            { "a folder named alike", t.path(QStringLiteral("/Library/CachesX/k")), V::Refused, false },
        };
        // Declared after the tree, so the sweep ends, and lets go of the folders it holds open,
        // before the tree is taken down.
        std::optional<DescriptorWalk::Sweep> sweep;
        if (inSweep)
            sweep.emplace();
        for (const auto& c : cases) {
            const QString& path = c.path;
            // Asked before the removal, which would turn Safe into Gone.
            EXPECT_EQ(ScanGuard::check(path, folder), c.verdict) << c.name;
            EXPECT_EQ(ScanGuard::removeUnder(path, { folder }), c.gone) << c.name;
            EXPECT_EQ(!lexists(path), c.gone) << c.name;
            // Looked at after each case and not once at the end, so that a failure names the case
            // that took the file.
            EXPECT_TRUE(QFile::exists(outside)) << c.name;
        }
        // The root and the folder both hold the item, and the empty entry must not win. The file
        // itself was removed by the first case, so the answer does not need it to exist.
        EXPECT_EQ(ScanGuard::folderOf(p("a"), { t.root(), folder, QString() }), folder) << "the deepest folder";
    }
}

TEST(ScanGuard, AScannedFolderSwappedForALinkStopsTheRemoval)
{
    MacTree t;
    // Scanned as a real folder, then replaced by a link to the user's documents,
    // which hold an entry of the same name.
    t.file(QStringLiteral("~/Library/Caches/com.example.app/cache.db"), "c");
    const QString kept = t.file(QStringLiteral("~/Documents/com.example.app/thesis.txt"), "precious");
    const QString caches = t.path(QStringLiteral("~/Library/Caches"));
    // Takes the folder itself as well as its contents, which frees the name for the link.
    QDir(caches).removeRecursively();
    ASSERT_TRUE(QFile::link(t.path(QStringLiteral("~/Documents")), caches));
    // By its text the item still lies below the allowed folder, and through the link it leads to
    // the folder that holds thesis.txt. Only looking at what Caches is on disk can tell the
    // difference.
    const QString item = caches + QStringLiteral("/com.example.app");
    EXPECT_FALSE(ScanGuard::removeUnder(item, { caches }));
    // Moving to the Trash has to refuse just as removing does, since it would carry the documents
    // off too.
    EXPECT_FALSE(ScanGuard::moveToTrashUnder(item, { caches }));
    EXPECT_TRUE(QFile::exists(kept));
}
