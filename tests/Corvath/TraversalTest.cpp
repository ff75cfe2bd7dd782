/*
 * Runs the folder walks over trees made on disk and compares the FileList nodes, the items
 * reported to the callback and the progress counters with what the tree should give. A walk links
 * its nodes through next, prev, child and parent, calls ScanCollector::callback for what it
 * reports, and adds to global counters. The collector and those counters outlive a single walk, so
 * a test that walks twice clears them in between or reckons with the running total. Listings are
 * released after their last use, and a listing with a folder node on top is released through its
 * first child. Allocated sizes are checked against GeneralUtility::sizeOfFileWithPath or against
 * blocks counted with lstat.
 */
#include "FileLayerSupport.h"

#include "Corvath/mac_file/file_traverse.h"
#include "Corvath/mac_file/utility/utility.h"
#include "Corvath/util/GeneralUtility.h"
#include "support/HostileNames.h"
#include "support/MacTree.h"
#include "support/ProbedMounts.h"
#include "support/WithoutFileOverride.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The collector and the entry counter are shared by the whole process, so they are emptied before
// each test; otherwise counts such as the 7 in the first test would include what an earlier walk
// added. The tree is a member, so each test builds its own.
class Traversal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScanCollector::clear();
        init_single_statistic_counter();
    }
    MacTree t;
};

// Looks along one sibling chain and does not go down into children. An empty chain gives nullptr,
// as does a name that is not there, and nodes without a status or name are passed over. The
// comparison is by exact bytes, so "Case" and "case" are different entries.
FileList* childNamed(FileList* list, const char* name)
{
    for (FileList* n = list; n; n = n->next)
        if (n->status && n->status->name && strcmp(n->status->name, name) == 0)
            return n;
    return nullptr;
}

// Gives the space a path itself takes on disk, not its length: a 5000-byte file held in two
// 4096-byte blocks has st_blocks 16, which makes 8192. lstat measures a link rather than its
// target, and the zeroed struct makes a path that cannot be read count as 0.
long long allocatedOf(const QString& path)
{
    struct stat st { };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return (long long)st.st_blocks * 512;
}

// Counts one level of siblings; what lies below a folder is not included, and an empty list gives
// 0.
int length(FileList* list)
{
    int n = 0;
    for (; list; list = list->next)
        ++n;
    return n;
}

// Every sibling chain is linked both ways and its first node points up.
void expectLinked(FileList* first, FileList* parent)
{
    int checked = 0;
    for (FileList* n = first; n; n = n->next, ++checked) {
        // Only the first node may lack a prev. A later node without one would be compared with
        // first and fail, so a break in the backward links shows up as well as one in the forward
        // links.
        EXPECT_EQ(n->prev ? n->prev->next : first, n);
        if (n->child) {
            EXPECT_EQ(n->child->parent, n);
            EXPECT_EQ(n->child->prev, nullptr);
            expectLinked(n->child, n);
        }
    }
    // The parent is tested on the first node alone, since that is the one that carries the link
    // upwards. Top-level callers pass nullptr for lists handed out without a folder node above
    // them.
    if (first) {
        EXPECT_EQ(first->parent, parent);
    }
}

} // namespace

TEST_F(Traversal, WholeTreeReportsFilesAndPackagesOnly)
{
    t.sizedFile(QStringLiteral("/s/top.txt"), 100);
    t.sizedFile(QStringLiteral("/s/plain/inner.log"), 5000);
    t.sizedFile(QStringLiteral("/s/Foo.app/Contents/MacOS/Foo"), 3000);
    t.sizedFile(QStringLiteral("/s/Foo.app/Contents/.hidden"), 20);
    t.sizedFile(QStringLiteral("/s/Foo.old/kept"), 10);
    t.file(QStringLiteral("/s/.hidden"), "h");
    t.file(QStringLiteral("/s/.DS_Store"), "d");
    // A name that merely ends in .DS_Store is left out too: it is absent from the expected items,
    // and its one byte is missing from the size of plain below.
    t.file(QStringLiteral("/s/plain/x.DS_Store"), "d");
    t.folder(QStringLiteral("/s/.hiddendir/deep"));
    t.sizedFile(QStringLiteral("/elsewhere/far"), 77);
    t.symlink(QStringLiteral("/s/linkdir"), t.path(QStringLiteral("/elsewhere")));
    const QString s = t.path(QStringLiteral("/s"));
    struct stat st;
    ASSERT_EQ(stat(native(t.path(QStringLiteral("/elsewhere"))), &st), 0);

    int32_t stop = 0;
    FileList* list = trv_all_file(native(s), &ScanCollector::callback, &stop);
    ASSERT_NE(list, nullptr);
    // The map is compared whole, so an extra item fails as surely as a missing one; the plain
    // folders plain and Foo.old must not appear. Foo.app is one item of 3000 + 20 = 3020 bytes,
    // its hidden file included, while Foo.old has a dot in its name but is entered like an
    // ordinary folder.
    const std::map<std::string, long long> expected = {
        { "top.txt", 100 },
        { "plain/inner.log", 5000 },
        { "Foo.app", 3020 },
        { "Foo.old/kept", 10 },
        // A link is an item of its own, sized by its target, never entered.
        { "linkdir", st.st_size },
    };
    EXPECT_EQ(ScanCollector::relative(s), expected);
    for (const Reported& r : ScanCollector::items())
        EXPECT_TRUE(r.hadStat) << r.path;

    expectLinked(list, nullptr);
    FileList* app = childNamed(list, "Foo.app");
    ASSERT_NE(app, nullptr);
    // A package is a leaf of the listing: its contents are summed into its size but get no nodes.
    EXPECT_EQ(app->child, nullptr);
    EXPECT_STREQ(app->status->extension, "app");
    EXPECT_STREQ(app->status->short_name, "Foo");
    FileList* old = childNamed(list, "Foo.old");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->status->extension, nullptr);
    ASSERT_NE(old->child, nullptr);
    // Folders carry type 4 in these records; the test of file_status_by_path further down shows 8
    // for a file.
    EXPECT_EQ(old->status->file_type, 4);
    // A folder's size holds its own and its contents'.
    FileList* plain = childNamed(list, "plain");
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(stat(native(t.path(QStringLiteral("/s/plain"))), &st), 0);
    EXPECT_EQ(plain->status->size, st.st_size + 5000);
    EXPECT_EQ(childNamed(list, "linkdir")->child, nullptr);
    EXPECT_EQ(childNamed(list, ".hidden"), nullptr);
    EXPECT_EQ(childNamed(list, ".DS_Store"), nullptr);
    // One per appended entry: 5 at the top, inner.log, Foo.old/kept.
    EXPECT_EQ(total_of_single_statistic_count, 7);
    free_file_list(list);

    // The folder's own node on top, with summed size and has_sub_dir.
    FileList* top = trv_all_contain_parent(native(s), nullptr, &stop);
    ASSERT_NE(top, nullptr);
    // Here the entries hang below a node for the folder itself, unlike the list from trv_all_file,
    // whose first node has no parent.
    EXPECT_EQ(top->child->parent, top);
    EXPECT_EQ(top->status->has_sub_dir, 1);
    EXPECT_STREQ(top->status->name, "s");
    free_file_list(top->child); // releases from the parent: the whole tree
}

// The walk measures on its way what sizeOfFileWithPath would, what removal
// frees: hidden entries and packages included, links counted as themselves.
TEST_F(Traversal, TreeWalkMeasuresAllocatedSizes)
{
    t.sizedFile(QStringLiteral("/s/top.txt"), 9000);
    t.sizedFile(QStringLiteral("/s/plain/inner.log"), 5000);
    t.sizedFile(QStringLiteral("/s/plain/.hidden"), 7000);
    t.sizedFile(QStringLiteral("/s/plain/.hiddendir/deep"), 12000);
    t.sizedFile(QStringLiteral("/s/plain/x.DS_Store"), 3000);
    t.sizedFile(QStringLiteral("/s/plain/sub/deeper/f"), 20000);
    // The link leads back to a folder above it, so a walk that followed links would go round in
    // circles here.
    t.symlink(QStringLiteral("/s/plain/sub/loop"), t.path(QStringLiteral("/s/plain")));
    t.sizedFile(QStringLiteral("/s/Foo.app/Contents/MacOS/Foo"), 30000);
    t.sizedFile(QStringLiteral("/elsewhere/far"), 40000);
    t.symlink(QStringLiteral("/s/plain/linkdir"), t.path(QStringLiteral("/elsewhere")));
    t.symlink(QStringLiteral("/s/linkdir"), t.path(QStringLiteral("/elsewhere")));
    t.symlink(QStringLiteral("/s/dangling"), t.path(QStringLiteral("/nowhere")));
    const QString s = t.path(QStringLiteral("/s"));

    int32_t stop = 0;
    FileList* top = trv_all_contain_parent(native(s), nullptr, &stop);
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(top->status->has_allocated_size);
    EXPECT_EQ(quint64(top->status->allocated_size), GeneralUtility::sizeOfFileWithPath(s));
    // The files alone hold 86000 bytes, and their blocks and the folders take more. This lower
    // bound catches the case where the walk and sizeOfFileWithPath agree on a figure that leaves
    // something out.
    EXPECT_GT(top->status->allocated_size, 9000 + 5000 + 7000 + 12000 + 3000 + 20000 + 30000);
    // The node keeps the figure from the walk, while sizeOfFileWithPath measures afresh. If either
    // had counted the 40000 bytes behind the links, the two would differ once the file is gone.
    QFile::remove(t.path(QStringLiteral("/elsewhere/far")));
    EXPECT_EQ(quint64(top->status->allocated_size), GeneralUtility::sizeOfFileWithPath(s))
        << "what the links lead to is no part of the folder";
    int seen = 0;
    for (FileList* n = top->child; n; n = n->next, ++seen) {
        ASSERT_TRUE(n->status->has_allocated_size) << n->status->path;
        EXPECT_EQ(
            quint64(n->status->allocated_size), GeneralUtility::sizeOfFileWithPath(QString::fromUtf8(n->status->path)))
            << n->status->path;
    }
    // The five are top.txt, plain, Foo.app, linkdir and dangling; the count shows that the loop
    // above did meet them all.
    EXPECT_EQ(seen, 5);
    free_file_list(top->child);
}

// A folder that will not open is listed all the same, with the status its
// name gives.
TEST_F(Traversal, AFolderThatWillNotOpenIsListedWithItsOwnStatus)
{
    t.sizedFile(QStringLiteral("/s/top.txt"), 9000);
    const QString locked = t.folder(QStringLiteral("/s/locked"));
    struct stat own { };
    // The status is taken while the folder is still open to all, so there is something to compare
    // with that does not depend on the walk.
    ASSERT_EQ(::lstat(native(locked), &own), 0);
    // Mode 0 shuts a folder only to a process that cannot override file permissions, which is why
    // the walk runs inside runWithoutFileOverride. The mode is put back at the end so that the
    // tree can be removed.
    ASSERT_EQ(::chmod(native(locked), 0), 0);
    runWithoutFileOverride([&] {
        int32_t stop = 0;
        FileList* top = trv_all_contain_parent(native(t.path(QStringLiteral("/s"))), nullptr, &stop);
        // A failed ASSERT returns from the lambda alone, so the chmod after it still runs and the
        // folder does not stay locked.
        ASSERT_NE(top, nullptr);
        const FileList* node = childNamed(top->child, "locked");
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->status->file_type, 4);
        EXPECT_EQ(node->status->modify_time, own.st_mtime);
        EXPECT_EQ(node->child, nullptr);
        free_file_list(top->child);
    });
    ::chmod(native(locked), 0755);
}

// The listing goes where removal goes: never into a folder of another file
// system or mount, which counts as itself; a file with several names counts
// once, and not at all while one of them lies outside the folder sized.
TEST_F(Traversal, ListingAndSizesFollowRemoval)
{
    const QString a = t.sizedFile(QStringLiteral("/s/a"), 5000);
    const QString inner = t.folder(QStringLiteral("/s/inner"));
    t.sizedFile(QStringLiteral("/s/inner/x"), 100000);
    t.sizedFile(QStringLiteral("/s/inner/sub/y"), 100000);
    // This file gets both its names inside links, so removing links frees it, and its blocks count
    // once there. The file away, by contrast, gets its second name outside /s, so no folder of
    // this tree may count it.
    const QString both = t.sizedFile(QStringLiteral("/s/links/both"), 20000);
    const QString sub = t.folder(QStringLiteral("/s/links/sub"));
    ASSERT_EQ(::link(native(both), native(sub + QStringLiteral("/both2"))), 0);
    const QString away = t.sizedFile(QStringLiteral("/s/links/sub/away"), 30000);
    ASSERT_EQ(::link(native(away), native(t.folder(QStringLiteral("/elsewhere")) + QStringLiteral("/away"))), 0);
    const QString package = t.folder(QStringLiteral("/s/Mounted.app"));
    t.sizedFile(QStringLiteral("/s/Mounted.app/Contents/big"), 50000);
    const QString links = t.path(QStringLiteral("/s/links"));
    const QString s = t.path(QStringLiteral("/s"));
    // The two folders are treated as mounts while this object lives. It must outlast the walk and
    // also the calls to sizeOfFileWithPath at the end, which have to judge the same tree.
    ProbedMounts mounts;
    mounts.add(inner);
    mounts.add(package);

    int32_t stop = 0;
    FileList* top = trv_all_contain_parent(native(s), &ScanCollector::callback, &stop);
    ASSERT_NE(top, nullptr);
    // The reported sizes are file lengths, so both names of one file show the full 20000, and away
    // shows 30000 although it frees nothing. The mounted package is reported with 0, not with the
    // 50000 bytes inside it.
    EXPECT_EQ(ScanCollector::relative(s),
        (std::map<std::string, long long> { { "a", 5000 }, { "Mounted.app", 0 }, { "links/both", 20000 },
            { "links/sub/both2", 20000 }, { "links/sub/away", 30000 } }));
    FileList* mounted = childNamed(top->child, "inner");
    ASSERT_NE(mounted, nullptr);
    EXPECT_EQ(mounted->child, nullptr);
    EXPECT_TRUE(mounted->status->has_allocated_size);
    EXPECT_EQ(mounted->status->allocated_size, 0);

    // What removal frees inside links: the folder sub and the blocks of both, taken once. The file
    // away is missing because its other name keeps its blocks in use.
    const long long linksFreed = allocatedOf(sub) + allocatedOf(both);
    // A folder's figure covers its contents but not the folder itself, whose own blocks are
    // counted one level up: links has linksFreed, and top adds allocatedOf(links) to that. For sub
    // the result is 0, since both of its files have a name outside it, and a single name of both
    // also frees nothing by itself.
    const struct {
        FileList* node;
        long long freed;
    } cases[] = {
        { top, allocatedOf(a) + allocatedOf(inner) + allocatedOf(package) + allocatedOf(links) + linksFreed },
        { childNamed(top->child, "Mounted.app"), 0 },
        { childNamed(top->child, "links"), linksFreed },
        { childNamed(childNamed(top->child, "links")->child, "sub"), 0 },
        { childNamed(childNamed(top->child, "links")->child, "both"), 0 },
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.node, nullptr);
        ASSERT_TRUE(c.node->status->has_allocated_size) << c.node->status->path;
        EXPECT_EQ(c.node->status->allocated_size, c.freed) << c.node->status->path;
        EXPECT_EQ(quint64(c.node->status->allocated_size),
            GeneralUtility::sizeOfFileWithPath(QString::fromUtf8(c.node->status->path)))
            << c.node->status->path;
    }
    free_file_list(top->child);
}

// Below the path length the listing enters, the rest is sized as deep as it goes.
TEST_F(Traversal, DeepTreesAreSizedWhole)
{
    const QString s = t.folder(QStringLiteral("/deep"));
    const DeepTree made = makeDeepTree(s, 1000, 1);
    // Callback and stop flag are both optional; a null flag means that the walk runs to its end.
    FileList* top = trv_all_contain_parent(native(s), nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->status->has_allocated_size);
    // The sum must hold the whole chain of folders and files, although the listing has nodes for
    // just the upper part of it.
    EXPECT_EQ(top->status->allocated_size, made.folders + made.files);
    free_file_list(top->child);
    EXPECT_TRUE(removeDeepTree(s));
}

namespace {

// Nodes of a listing at every depth.
int countNodes(FileList* list)
{
    // Each node adds one plus whatever lies below it, so a folder with two files gives 1 + 2 = 3.
    // The recursion goes as deep as the listing does.
    int n = 0;
    for (; list; list = list->next)
        n += 1 + countNodes(list->child);
    return n;
}

} // namespace

// However deep it enters, a listing holds a few descriptors: under a limit
// far below its depth it lists every entry it lists without one, and sizes
// the rest whole.
TEST_F(Traversal, DeepListingsHoldFewDescriptors)
{
    const QString s = t.folder(QStringLiteral("/deep"));
    const DeepTree made = makeDeepTree(s, 1000, 1);
    FileList* unbounded = trv_all_contain_parent(native(s), nullptr, nullptr);
    ASSERT_NE(unbounded, nullptr);
    // The count from the walk without a lowered limit is the yardstick for the second walk. It is
    // taken before the list is released, since the nodes are gone afterwards.
    const int listed = countNodes(unbounded->child);
    free_file_list(unbounded->child);
    ASSERT_GT(listed, 2 * 100) << "the listing enters far deeper than the limit below";

    struct rlimit old { };
    ::getrlimit(RLIMIT_NOFILE, &old);
    // The copy keeps the hard limit and lowers the soft one, so the old value can be put back
    // without special rights.
    struct rlimit low = old;
    low.rlim_cur = rlim_t(limitLeaving(32));
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    // The limit holds for the whole process, so it is restored straight after the walk and before
    // the first assertion; a failure below would otherwise leave later tests short of descriptors.
    // A walk that kept one descriptor open per level would run out here.
    FileList* top = trv_all_contain_parent(native(s), nullptr, nullptr);
    ::setrlimit(RLIMIT_NOFILE, &old);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(countNodes(top->child), listed);
    EXPECT_TRUE(top->status->has_allocated_size);
    EXPECT_EQ(top->status->allocated_size, made.folders + made.files);
    free_file_list(top->child);
    EXPECT_TRUE(removeDeepTree(s));
}

// Deep in a listing, the way back up is taken only to the very folder come
// down from: a folder moved away meanwhile ends the listing there, which then
// gives no size.
TEST_F(Traversal, AFolderMovedAwayDuringADeepListingCutsIt)
{
    QString chain = QStringLiteral("/top");
    QString moving;
    // Makes twenty nested folders with a file in each, and remembers the path of the twelfth,
    // which is moved later while the walk is eight levels below it.
    for (int i = 1; i <= 20; ++i) {
        chain += QStringLiteral("/d%1").arg(i);
        t.sizedFile(chain + QStringLiteral("/f"), 1000);
        if (i == 12)
            moving = t.path(chain);
    }
    // The file is there to make the folder Outside exist, as the rename below needs a place to
    // move to.
    t.sizedFile(QStringLiteral("/Outside/f"), 1000);
    const QString top = t.path(QStringLiteral("/top"));
    // The same tree is walked undisturbed first. It does get a size, so the missing size further
    // down can be put down to the move.
    FileList* whole = trv_all_contain_parent(native(top), nullptr, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->status->has_allocated_size);
    free_file_list(whole->child);

    ProbedMounts mounts;
    bool movedAway = false;
    // When the walk enters d20, d12 goes to Outside with everything below it. The walk can still
    // climb inside the moved part, but the parent of d12 is now Outside instead of d11. The flag
    // keeps the rename from being tried again once it has succeeded.
    mounts.onEntering([&](const QString& at) {
        if (!movedAway && at.endsWith(QStringLiteral("/d20")))
            movedAway = QFile::rename(moving, t.path(QStringLiteral("/Outside/d12")));
    });
    FileList* cut = trv_all_contain_parent(native(top), nullptr, nullptr);
    ASSERT_TRUE(movedAway);
    ASSERT_NE(cut, nullptr);
    // What was listed before the cut is still handed out and can be released, but a partial sum
    // must not pass for the size of the folder.
    EXPECT_FALSE(cut->status->has_allocated_size);
    free_file_list(cut->child);
}

// The ex walk goes into the package that trv_all_file reports as one item. The package node
// therefore has children, and the file inside is reported in its place.
TEST_F(Traversal, ExVariantEntersPackages)
{
    t.sizedFile(QStringLiteral("/s/Foo.app/Contents/MacOS/Foo"), 3000);
    FileList* list = trv_all_file_ex(native(t.path(QStringLiteral("/s"))), &ScanCollector::callback, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->child, nullptr);
    EXPECT_EQ(ScanCollector::relative(t.path(QStringLiteral("/s"))),
        (std::map<std::string, long long> { { "Foo.app/Contents/MacOS/Foo", 3000 } }));
    free_file_list(list);
}

TEST_F(Traversal, PathLimits)
{
    EXPECT_EQ(trv_dir("", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(trv_dir(nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(trv_dir(native(t.path(QStringLiteral("/missing"))), nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(trv_sub_dir(native(t.path(QStringLiteral("/missing"))), nullptr, nullptr), nullptr);

    // A top folder of 221 bytes is refused.
    const QString base = t.folder(QStringLiteral("/l"));
    // The filler makes up the difference to 221 bytes: a base of 30 characters gets a slash and
    // 190 letters, 30 + 1 + 190 = 221. The base has to be shorter than 220 characters for this to
    // work.
    const QString tooLong = base + QLatin1Char('/') + QString(220 - base.size(), QLatin1Char('a'));
    // The tree's own calls take paths below its root, so the root is cut off the front again.
    t.file(tooLong.mid(t.root().size()) + QStringLiteral("/f"));
    ASSERT_EQ(tooLong.toUtf8().size(), 221);
    EXPECT_EQ(trv_all_file(native(tooLong), nullptr, nullptr), nullptr);

    // Below the top, folders are entered while their path stays under 512 bytes.
    QString deep = base;
    // Each round adds a slash and 50 letters, 51 bytes, until the path is well past 512. The depth
    // comes from many short names because a single name may not be longer than 255 bytes on common
    // file systems.
    while (deep.size() < 600)
        deep += QStringLiteral("/") + QString(50, QLatin1Char('d'));
    t.file(deep.mid(t.root().size()) + QStringLiteral("/leaf"));
    FileList* list = trv_all_file(native(base), &ScanCollector::callback, nullptr);
    ASSERT_NE(list, nullptr);
    int lastDepthChars = 0;
    FileList* n = childNamed(list, "dddddddddddddddddddddddddddddddddddddddddddddddddd");
    // Follows the first child from level to level and keeps the path length of the deepest node
    // that the listing holds.
    while (n) {
        lastDepthChars = int(strlen(n->status->path));
        n = n->child;
    }
    // The first folder with a path of 512 bytes or more is listed but not entered. Its parent was
    // entered and so has at most 511 bytes; one more step of 51 gives at most 562, which is below
    // 512 + 51.
    EXPECT_GE(lastDepthChars, 512);
    EXPECT_LT(lastDepthChars, 512 + 51);
    free_file_list(list);
}

TEST_F(Traversal, StopFlag)
{
    for (int i = 0; i < 30; ++i)
        t.file(QStringLiteral("/s/f%1").arg(i));
    t.file(QStringLiteral("/s/sub/a"));
    const QByteArray s = QFile::encodeName(t.path(QStringLiteral("/s")));

    // A flag raised before the start gives no list at all and reports nothing.
    int32_t stop = 1;
    EXPECT_EQ(trv_dir(s.constData(), nullptr, &ScanCollector::callback, &stop), nullptr);
    EXPECT_TRUE(ScanCollector::items().empty());

    // Stopped by the callback: the part built so far, consistent and releasable.
    stop = 0;
    ScanCollector::stopAfter() = 5;
    FileList* partial = trv_all_file(s.constData(), &ScanCollector::callback, &stop);
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(ScanCollector::items().size(), 5u);
    // The folder sub takes a node without being reported, so the top level may hold one node more
    // than the five reported files.
    EXPECT_LE(length(partial), 6);
    expectLinked(partial, nullptr);
    free_file_list(partial);

    // The folders it did not finish carry no size: the part summed is none.
    stop = 0;
    // The flag is lowered and the collector emptied before the next walk. With the flag still at 1
    // the walk would end before it began, as in the first case above.
    ScanCollector::clear();
    ScanCollector::stopAfter() = 5;
    FileList* top = trv_all_contain_parent(s.constData(), &ScanCollector::callback, &stop);
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(top->status->has_allocated_size);
    free_file_list(top->child);

    stop = 0;
    ScanCollector::clear();
    ScanCollector::stopAfter() = 3;
    FileList* level = trv_sub_dir(s.constData(), &ScanCollector::callback, &stop);
    // In a single level every entry is reported as it is added, so the list has exactly as many
    // nodes as the callback allowed.
    EXPECT_EQ(length(level), 3);
    free_file_list(level);
}

TEST_F(Traversal, OneLevel)
{
    t.sizedFile(QStringLiteral("/s/small"), 100);
    t.sizedFile(QStringLiteral("/s/five"), 5000);
    t.sizedFile(QStringLiteral("/s/dir.d/inner"), 9000);
    t.file(QStringLiteral("/s/.hidden"));
    t.symlink(QStringLiteral("/s/broken"), t.path(QStringLiteral("/nowhere")));
    const QString s = t.path(QStringLiteral("/s/")); // one trailing slash is dropped from entry paths
    struct stat st;
    ASSERT_EQ(stat(native(t.path(QStringLiteral("/s/five"))), &st), 0);
    const long long block = st.st_blksize;

    FileList* list = trv_sub_dir(native(s), &ScanCollector::callback, nullptr);
    ASSERT_NE(list, nullptr);
    // The four are small, five, dir.d and broken; the hidden file is left out.
    EXPECT_EQ(length(list), 4);
    EXPECT_EQ(total_of_single_statistic_count, 4);
    const auto reported = ScanCollector::relative(t.path(QStringLiteral("/s")));
    EXPECT_EQ(reported.size(), 3u); // the broken link is listed but not reported
    // This walk rounds sizes down to whole blocks, unlike the whole-tree walk, which gives exact
    // lengths. With a block of 4096, 100 bytes become 0 and 5000 become 4096.
    EXPECT_EQ(reported.at("small"), 0);
    EXPECT_EQ(reported.at("five"), (5000 / block) * block);
    // A plain folder is reported here, whereas the whole-tree walk reports files and packages.
    EXPECT_TRUE(reported.count("dir.d"));
    FileList* broken = childNamed(list, "broken");
    ASSERT_NE(broken, nullptr);
    // With no target to describe, the link keeps type 0 and an empty permission text, but still
    // has a node with its name.
    EXPECT_EQ(broken->status->file_type, 0);
    EXPECT_STREQ(broken->status->permission, "");
    FileList* five = childNamed(list, "five");
    EXPECT_STREQ(five->status->permission, "rw");
    EXPECT_STREQ(five->status->extension, nullptr);
    EXPECT_EQ(five->status->link, 0);
    free_file_list(list);

    // Without statistic: the counter is left as it was.
    FileList* quiet = trv_sub_dir_without_statistic(native(s), nullptr, nullptr);
    // The 4 is left from the first walk; a counting walk over the same folder would have made it
    // 8.
    EXPECT_EQ(total_of_single_statistic_count, 4);
    free_file_list(quiet);
}

TEST_F(Traversal, PermissionsAgreeWithAccess)
{
    // Modes 0070 and 0007 give rights to others but none to the owner, so they catch a check that
    // looks at the wrong group of bits.
    const int modes[] = { 0000, 0400, 0200, 0100, 0644, 0755, 0070, 0007, 0711, 0555 };
    for (int m : modes) {
        // The mode goes into the name as four octal digits, such as f0644, which keeps the names
        // apart and tells in a failure message which mode it was.
        const QString f = t.file(QStringLiteral("/p/f%1").arg(m, 4, 8, QLatin1Char('0')), "x");
        chmod(native(f), mode_t(m));
        const QString d = t.folder(QStringLiteral("/p/d%1").arg(m, 4, 8, QLatin1Char('0')));
        chmod(native(d), mode_t(m));
    }
    FileList* list = trv_sub_dir(native(t.path(QStringLiteral("/p"))), nullptr, nullptr);
    // Ten modes with a file and a folder for each make 20 entries; those with mode 0 are listed
    // like the others.
    ASSERT_EQ(length(list), 20);
    for (FileList* n = list; n; n = n->next) {
        // The expected text is asked for path by path instead of being written out, because root
        // gets other answers than an ordinary user. The buffer has room for three letters and the
        // terminator.
        char expected[4];
        get_file_permit(expected, n->status->path);
        EXPECT_STREQ(n->status->permission, expected) << n->status->name;
    }
    free_file_list(list);
}

// A read-only mount makes its own entries unwritable, never those of another
// mount of the same device met before or after it.
TEST_F(Traversal, ReadOnlyIsJudgedPerMount)
{
    const QString ro = t.folder(QStringLiteral("/p/ro"));
    t.file(QStringLiteral("/p/ro/in"), "x");
    const QString rw = t.folder(QStringLiteral("/p/rw"));
    t.file(QStringLiteral("/p/f1"), "x");
    t.file(QStringLiteral("/p/d/f2"), "x");
    t.file(QStringLiteral("/p/f3"), "x");
    ProbedMounts mounts;
    mounts.add(ro, true);
    mounts.add(rw);
    const QString p = t.path(QStringLiteral("/p"));
    // The lambda is handed itself as an argument so that it can recurse. It returns the number of
    // nodes at all depths, which lets the callers see that nothing was skipped.
    const auto check = [&](FileList* n, const auto& self) -> int {
        int seen = 0;
        for (; n; n = n->next, ++seen) {
            char expected[4];
            get_file_permit(expected, n->status->path);
            QByteArray want(expected);
            // The entry on the read-only mount loses its w, so rwx becomes rx. The rest keep their
            // answer from get_file_permit, so a read-only verdict carried over to f1, f3 or rw
            // would fail.
            if (QString::fromUtf8(n->status->path) == ro)
                want.replace("w", "");
            EXPECT_EQ(QByteArray(n->status->permission), want) << n->status->path;
            seen += self(n->child, self);
        }
        return seen;
    };
    FileList* level = trv_sub_dir(native(p), nullptr, nullptr);
    // One level holds ro, rw, f1, d and f3. The whole tree below adds d/f2 for 6; the file in ro
    // stays out.
    EXPECT_EQ(check(level, check), 5);
    free_file_list(level);
    FileList* tree = trv_all_file(native(p), nullptr, nullptr);
    EXPECT_EQ(check(tree, check), 6) << "neither mount is entered";
    free_file_list(tree);
}

TEST_F(Traversal, ListWalksAndAppend)
{
    t.file(QStringLiteral("/s/a"));
    t.file(QStringLiteral("/s/d/b"));
    const QString s = t.path(QStringLiteral("/s"));
    FileList* list = trv_dir_without_statistic(native(s), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(total_of_single_statistic_count, 0);

    trv_file_list(list, &ScanCollector::callback, nullptr);
    std::vector<std::string> order;
    for (const Reported& r : ScanCollector::items())
        order.push_back(r.name);
    // Each folder after its own entries.
    const auto b = std::find(order.begin(), order.end(), "b");
    const auto d = std::find(order.begin(), order.end(), "d");
    // Reported are a, b and d. The size is checked first; then b has to come before d, the folder
    // that holds it.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_LT(b, d);

    ScanCollector::clear();
    trvs_sub_file_list(list, &ScanCollector::callback, nullptr);
    EXPECT_EQ(ScanCollector::items().size(), 2u);

    FileList* more = trv_sub_dir(native(s + QStringLiteral("/d")), nullptr, nullptr);
    // The list still hangs below a node for /s. Both pointers between them are cleared before that
    // node is released on its own, so that the release leaves the list alone and the list keeps no
    // pointer to freed memory.
    FileList* top = list->parent;
    top->child = nullptr;
    list->parent = nullptr;
    free_single_file_list(top);
    append_file_list(list, more);
    // The nodes a and d plus the appended b make 3. The other b, below d, is not counted because
    // length stays on one level.
    EXPECT_EQ(length(list), 3);
    free_file_list(list);
}

TEST_F(Traversal, RecordOfPathAndNameInPath)
{
    const QString file = t.sizedFile(QStringLiteral("/r/file.txt"), 42);
    const struct {
        QString path;
        int type;
    } cases[] = { { file, 8 }, { t.path(QStringLiteral("/r")), 4 } };
    for (const auto& c : cases) {
        FileStatus* s = file_status_by_path(native(c.path));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->file_type, c.type);
        // A record made from a path has no name, just a path of its own. The caller frees the path
        // first and then the record, as the pointer is lost with the record.
        EXPECT_EQ(s->name, nullptr);
        EXPECT_EQ(native(c.path).str(), s->path);
        free(s->path);
        free(s);
    }
    FileStatus* s = file_status_by_path(native(file));
    EXPECT_EQ(s->size, 42);
    // 0x8000 & 0xA000 is 0x8000, so link is not zero for an ordinary file here, while the
    // one-level walk gives such a file 0.
    EXPECT_EQ(s->link, 0x8000 & 0xA000);
    free(s->path);
    free(s);
    EXPECT_EQ(file_status_by_path(""), nullptr);
    EXPECT_EQ(file_status_by_path(native(t.path(QStringLiteral("/nope")))), nullptr);

    char* rest = file_name_in_path(native(t.path(QStringLiteral("/r/missing/deeper/x"))));
    // The part of the path that exists, up to r, is dropped and the rest comes back with its
    // slashes. For a path that exists in full, the last name is what remains. The caller owns the
    // returned text.
    EXPECT_STREQ(rest, "missing/deeper/x");
    free(rest);
    // A name of 3000 bytes cannot exist on disk, but it has to come back uncut.
    const std::string longTail(3000, 'n');
    rest = file_name_in_path((native(t.path(QStringLiteral("/r"))).str() + "/" + longTail).c_str());
    EXPECT_EQ(rest, longTail);
    free(rest);
    rest = file_name_in_path(native(file));
    EXPECT_STREQ(rest, "file.txt");
    free(rest);
    EXPECT_EQ(file_name_in_path(nullptr), nullptr);
}

TEST_F(Traversal, ProgressInSixtyFourBits)
{
    // The first pair does not fit in 32 bits: 3000000000 is above the signed range and 6000000000
    // above the unsigned one. A total of 0 must give 0 percent rather than a division by zero.
    const struct {
        uint64_t current, total;
        int percent;
    } sizes[] = { { 3000000000ULL, 6000000000ULL, 50 }, { 0, 0, 0 }, { 45000000000ULL, 50000000000ULL, 90 } };
    for (const auto& c : sizes) {
        current_of_single_statistic_size = c.current;
        total_of_single_statistic_size = c.total;
        EXPECT_EQ(process_of_single_statistic_size(), c.percent) << c.current;
    }
    // Multiplied by 100, the 30000000 becomes 3000000000, more than a signed 32-bit number holds,
    // so the percentage has to be worked out in a wider type.
    current_of_single_statistic_count = 30000000;
    total_of_single_statistic_count = 40000000;
    EXPECT_EQ(process_of_single_statistic_count(), 75);
    // The values set by hand are global and would outlast this test. The size counters have a
    // reset of their own, which SetUp does not call.
    init_single_statistic_counter();
    init_single_statistic_size();
    EXPECT_EQ(process_of_single_statistic_count(), 0);
    EXPECT_EQ(total_of_single_statistic_size, 0u);
}

TEST_F(Traversal, StrangeNamesKeepTheirPaths)
{
    HostileNames h;
    const QStringList files = h.files("abc");
    // The path is put together as bytes and the file made with fopen, since a QString cannot carry
    // a name that is not valid UTF-8 without changing it.
    std::string bad = native(h.folder()).str() + "/" + HostileNames::invalidUtf8Name().toStdString();
    FILE* f = fopen(bad.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);

    FileList* list = trv_all_file(native(h.folder()), &ScanCollector::callback, nullptr);
    ASSERT_NE(list, nullptr);
    // Paths are compared as raw bytes, so a walk that converted names on the way would miss the
    // invalid one.
    std::set<std::string> paths;
    for (const Reported& r : ScanCollector::items())
        paths.insert(r.path);
    for (const QString& p : files)
        EXPECT_TRUE(paths.count(native(p).str())) << p.toStdString();
    EXPECT_TRUE(paths.count(bad));
    EXPECT_TRUE(childNamed(list, "Case") && childNamed(list, "case"));
    free_file_list(list);
    unlink(bad.c_str()); // Qt cannot name it, so it cannot clean it up
    EXPECT_FALSE(h.canaryFired());
}

TEST_F(Traversal, WideFolderIsLinkedInOrder)
{
    for (int i = 0; i < 2000; ++i)
        t.file(QStringLiteral("/wide/f%1").arg(i));
    FileList* list = trv_sub_file(native(t.path(QStringLiteral("/wide"))), nullptr, nullptr);
    EXPECT_EQ(length(list), 2000);
    // Checks the join between each node and the one before it, which would show a chain broken
    // where one read of the folder ends and the next begins.
    expectLinked(list, nullptr);
    free_file_list(list);
    // The whole walk too, whose folder is read in more than one go.
    list = trv_all_file(native(t.path(QStringLiteral("/wide"))), nullptr, nullptr);
    EXPECT_EQ(length(list), 2000);
    free_file_list(list);
}

namespace {

// What malloc holds, large blocks it maps on their own included; small chunks
// set aside for reuse are not.
size_t heapInUse()
{
    malloc_trim(0);
    // mallinfo2 counts in size_t; the older mallinfo has int fields, which wrap round on a large
    // heap.
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Collects a folder before its contents, going down before moving on. The pointers are gathered
// before anything is released, because the links cannot be followed once nodes start to go.
void collect(FileList* list, std::vector<FileList*>& out)
{
    for (FileList* n = list; n; n = n->next) {
        out.push_back(n);
        collect(n->child, out);
    }
}

} // namespace

// A walk lays out its records in shared blocks; each still goes on its own,
// from any thread, in any order, its neighbours' texts intact until theirs go,
// and the memory with the last of them. A status put in place of the one laid
// out with its record goes with it too.
TEST_F(Traversal, RecordsGoOneByOneAndTheirBlocksWithTheLast)
{
    for (int d = 0; d < 40; ++d)
        for (int f = 0; f < 100; ++f)
            t.file(QStringLiteral("/many/d%1/file%2.txt").arg(d).arg(f));
    const auto walkAndRelease = [&] {
        FileList* list = trv_all_file(native(t.path(QStringLiteral("/many"))), nullptr, nullptr);
        std::vector<FileList*> nodes;
        collect(list, nodes);
        // 40 folders, each with its own node and 100 files, make 40 * 101 = 4040 nodes.
        ASSERT_EQ(nodes.size(), 40u * 101u);
        // Copies of the texts are needed, as the originals may lie in the very blocks whose
        // survival is being tested.
        std::vector<std::string> paths;
        for (FileList* n : nodes)
            paths.push_back(n->status->path);
        // This status is allocated by itself and has the same path. Index 7 is odd, so the node
        // outlives the first half of the releases, is compared like its neighbours and is then
        // released with the foreign status in it.
        FileStatus* own = file_status_by_path(nodes[7]->status->path);
        ASSERT_NE(own, nullptr);
        nodes[7]->status = own;
        // The nodes with even indexes are released on another thread, and join waits for it. The
        // comparison after it thus finds half of the records gone and the other half untouched.
        std::thread([&] {
            for (size_t i = 0; i < nodes.size(); i += 2)
                free_single_file_list(nodes[i]);
        }).join();
        for (size_t i = 1; i < nodes.size(); i += 2)
            ASSERT_STREQ(nodes[i]->status->path, paths[i].c_str());
        for (size_t i = 1; i < nodes.size(); i += 2)
            free_single_file_list(nodes[i]);
    };
    // What the first round sets up once (a thread's arena, caches) stays.
    walkAndRelease();
    const size_t before = heapInUse();
    walkAndRelease();
    // A block or status left would hold hundreds of kilobytes.
    EXPECT_LT(heapInUse(), before + (64u << 10));
}

namespace {

// Every field a record of the walks carries, as text, for comparing two walks.
std::string recordOf(const FileStatus* s)
{
    // A null text is written as "(null)" so that it differs from an empty one, and because a
    // std::string cannot be built from a null pointer.
    const auto text = [](const char* p) { return std::string(p ? p : "(null)"); };
    return text(s->path) + " name=" + text(s->name) + " short=" + text(s->short_name) + " ext=" + text(s->extension)
        + " perm=" + s->permission + " tag=" + std::to_string(s->tag) + " link=" + std::to_string(s->link) + " type="
        + std::to_string(s->file_type) + " size=" + std::to_string(s->size) + " times=" + std::to_string(s->change_time)
        + "/" + std::to_string(s->modify_time) + "/" + std::to_string(s->access_time)
        + " sub=" + std::to_string(s->has_sub_dir) + " allocated=" + std::to_string(s->allocated_size)
        + " has=" + std::to_string(s->has_allocated_size) + " keeps=" + std::to_string(s->keeps_own);
}

// Keeps the order of the list and stays on one level, so comparing two results also compares the
// order of the entries.
std::vector<std::string> recordsOf(FileList* list)
{
    std::vector<std::string> out;
    for (FileList* n = list; n; n = n->next)
        out.push_back(recordOf(n->status));
    return out;
}

} // namespace

// The walk that keeps only a folder's own entries (the user-cache scan's) sums
// each of them exactly as the whole listing does, whatever lies below: hidden
// entries, packages, links, files with several names inside and outside, other
// users' entries, mounts (of folders, and of files below the top), trees
// deeper than the folders a listing holds open or than the path it enters; its
// progress count is the listing's too.
TEST_F(Traversal, TopsOnlyWalkSumsEachEntryAsTheWholeListing)
{
    t.sizedFile(QStringLiteral("/s/top.txt"), 9000);
    t.sizedFile(QStringLiteral("/s/plain/inner.log"), 5000);
    t.sizedFile(QStringLiteral("/s/plain/.hidden"), 7000);
    t.sizedFile(QStringLiteral("/s/plain/.hiddendir/deep"), 12000);
    t.sizedFile(QStringLiteral("/s/plain/x.DS_Store"), 3000);
    t.sizedFile(QStringLiteral("/s/plain/sub/deeper/f.cache"), 20000);
    t.symlink(QStringLiteral("/s/plain/sub/loop"), t.path(QStringLiteral("/s/plain")));
    t.symlink(QStringLiteral("/s/plain/dangling"), t.path(QStringLiteral("/nowhere")));
    t.sizedFile(QStringLiteral("/s/plain/Inner.app/Contents/MacOS/Inner"), 30000);
    t.sizedFile(QStringLiteral("/s/Foo.app/Contents/MacOS/Foo"), 30000);
    t.sizedFile(QStringLiteral("/elsewhere/far"), 40000);
    t.symlink(QStringLiteral("/s/linkdir"), t.path(QStringLiteral("/elsewhere")));
    const QString both = t.sizedFile(QStringLiteral("/s/links/both"), 20000);
    ASSERT_EQ(::link(native(both), native(t.folder(QStringLiteral("/s/links/sub")) + QStringLiteral("/both2"))), 0);
    const QString away = t.sizedFile(QStringLiteral("/s/links/sub/away"), 30000);
    ASSERT_EQ(::link(native(away), native(t.path(QStringLiteral("/elsewhere")) + QStringLiteral("/away"))), 0);
    // One file with a name in half and another in other: removing either entry alone frees nothing
    // of it, while removing the whole of /s does. The top's sum is therefore more than its
    // entries' figures added up.
    const QString split = t.sizedFile(QStringLiteral("/s/half/one"), 10000);
    ASSERT_EQ(::link(native(split), native(t.folder(QStringLiteral("/s/other")) + QStringLiteral("/two"))), 0);
    const QString foreignFile = t.sizedFile(QStringLiteral("/s/shared/theirs"), 8000);
    t.sizedFile(QStringLiteral("/s/shared/mine"), 4000);
    const QString foreignFolder = t.folder(QStringLiteral("/s/shared/their-folder"));
    t.sizedFile(QStringLiteral("/s/shared/their-folder/f"), 6000);
    // Giving entries to another user needs privileges; without them the test stops here instead of
    // comparing a tree that lacks these cases.
    ASSERT_EQ(::lchown(native(foreignFile), 501, 20), 0);
    ASSERT_EQ(::lchown(native(foreignFolder), 501, 20), 0);
    t.sizedFile(QStringLiteral("/s/mounted/x"), 100000);
    QString chain = QStringLiteral("/s/chain");
    for (int i = 1; i <= 20; ++i) {
        chain += QStringLiteral("/d%1").arg(i);
        t.sizedFile(chain + QStringLiteral("/f"), 1000);
    }
    const QString s = t.path(QStringLiteral("/s"));
    const DeepTree made = makeDeepTree(t.folder(QStringLiteral("/s/deep")), 300, 1);
    ASSERT_GT(made.folders, 0);
    ProbedMounts mounts;
    mounts.add(t.path(QStringLiteral("/s/mounted")));
    // A file mounted over a name below a kept entry frees nothing of it.
    mounts.add(t.sizedFile(QStringLiteral("/s/plain/sub/over"), 50000));

    int32_t stop = 0;
    // A first reading of each folder moves its access time (relatime); after it, the
    // two walks below see the same times.
    free_file_list(mac_file::trv_dir_nofollow(native(s), nullptr, &stop));
    // Both walks add to the same counter, so it is set to zero before each and read right after
    // it, before the next walk can change it.
    init_single_statistic_counter();
    FileList* whole = mac_file::trv_dir_nofollow(native(s), nullptr, &stop);
    const int32_t wholeCount = statistic_read(total_of_single_statistic_count);
    ASSERT_NE(whole, nullptr);
    init_single_statistic_counter();
    FileList* tops = mac_file::trv_tops_nofollow(native(s), &stop);
    const int32_t topsCount = statistic_read(total_of_single_statistic_count);
    ASSERT_NE(tops, nullptr);

    // The texts hold every field, so the two walks must agree on sizes, times, permissions and
    // order for each top entry, and on the folder's own record below.
    EXPECT_EQ(recordsOf(tops), recordsOf(whole));
    ASSERT_NE(tops->parent, nullptr);
    EXPECT_EQ(recordOf(tops->parent->status), recordOf(whole->parent->status));
    // The eleven are top.txt, plain, Foo.app, linkdir, links, half, other, shared, mounted, chain
    // and deep.
    EXPECT_EQ(length(tops), 11);
    for (FileList* n = tops; n; n = n->next)
        EXPECT_EQ(n->child, nullptr) << n->status->path;
    expectLinked(tops, tops->parent);
    // Although one walk keeps just the top entries, it must count the ones below them as well, or
    // progress measured against the full listing's total would be off.
    EXPECT_EQ(topsCount, wholeCount);
    free_file_list(whole);
    free_file_list(tops);
    EXPECT_TRUE(removeDeepTree(t.path(QStringLiteral("/s/deep"))));
}
