/*
 * Checks the duplicate finder by laying out real files in a temporary folder, searching it and
 * comparing the returned groups as sets of relative names. Whoever calls the search helper owns
 * the linked groups and releases them with free_dup_groups. Some tests also read the counters of
 * the search to show that it reached its result without needless reading or comparing. The last
 * ones go below the search, to the MD5 routines and to the tree of sizes from which chkForDups
 * makes the groups.
 */
#include "Corvath/mac_file/file_duplicate/file_duplicate.h"
#include "Corvath/mac_file/file_duplicate/md5.h"
#include "Platform/WalkContext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Creates missing parent folders and replaces a file that is already there. The file closes on
// return, so its content is on disk before a search starts. Returning the path lets a caller nest
// this call, as sparse does.
QString put(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

// Each group as a set of names relative to the folder, in result order.
QList<QSet<QString>> groupsIn(DupGroup* groups, const QString& base)
{
    QList<QSet<QString>> out;
    for (DupGroup* g = groups; g; g = g->next) {
        // A set is used because the order inside a group has its own test. For the folder /tmp/d
        // the path /tmp/d/a/one.bin becomes a/one.bin: the base and one slash are cut off.
        QSet<QString> names;
        for (DupFileItem* it = g->items; it; it = it->next)
            names.insert(QFile::decodeName(it->path).mid(base.size() + 1));
        out.append(names);
    }
    return out;
}

// Searches a single folder. The encoded name is held in a local variable because the array passes
// only a pointer to its characters, which must stay valid during the call.
DupGroup* search(const QString& folder, int32_t* stop = nullptr, dup_progress_callback progress = nullptr)
{
    const QByteArray f = QFile::encodeName(folder);
    const char* folders[] = { f.constData() };
    return find_duplicate_in_path(1, progress, folders, stop);
}

// The items in the order the search found them.
QStringList g_found;
// The callback receives only the item and has no room for a context, so the names go to a global
// list. A test has to clear that list before its search.
void noteFound(DupFileItem* item) { g_found.append(QFile::decodeName(item->path)); }

// A file of size bytes that begins with head; the rest is a hole.
QString sparse(const QString& path, qint64 size, const QByteArray& head)
{
    QFile f(put(path, head));
    // Opened for reading and writing so that the head just written is kept; write-only mode would
    // truncate it. Growing the file afterwards adds zeros without writing them.
    f.open(QIODevice::ReadWrite);
    f.resize(size);
    return path;
}

} // namespace

TEST(DuplicateFinderTest, GroupsFilesBySizeAndContent)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    // The two contents have the same length and differ in byte 500 alone, so size cannot tell them
    // apart and only the content can.
    const QByteArray mega(1 << 20, 'x');
    QByteArray other = mega;
    other[500] = 'y';
    put(d + QStringLiteral("/a/one.bin"), mega);
    put(d + QStringLiteral("/b/deep/two.bin"), mega); // a folder without extension is entered
    put(d + QStringLiteral("/c/other.bin"), other);
    // Gives the same file a second name. The search may report either name, which is why the check
    // below accepts one or the other.
    ASSERT_EQ(::link(QFile::encodeName(d + QStringLiteral("/a/one.bin")).constData(),
                  QFile::encodeName(d + QStringLiteral("/c/hard.bin")).constData()),
        0);
    // Empty files are equal to each other but must form no group: the two groups expected below
    // are the large pair and the small pair.
    put(d + QStringLiteral("/e1"), QByteArray());
    put(d + QStringLiteral("/e2"), QByteArray());
    put(d + QStringLiteral("/s1"), "small");
    put(d + QStringLiteral("/s2"), "small");
    // Links are not items, and do not hide the file they lead to.
    for (const char* link : { "/l1", "/l2", "/l3" })
        QFile::link(d + QStringLiteral("/s1"), d + QLatin1String(link));

    DupGroup* groups = search(d);
    const auto found = groupsIn(groups, d);
    // Stops the test on a wrong count, since the checks below index both groups.
    ASSERT_EQ(found.size(), 2);
    // Largest size first; the hard link is the same file and counts once.
    EXPECT_EQ(found.at(0).size(), 2);
    EXPECT_TRUE(found.at(0).contains(QStringLiteral("b/deep/two.bin")));
    EXPECT_TRUE(
        found.at(0).contains(QStringLiteral("a/one.bin")) || found.at(0).contains(QStringLiteral("c/hard.bin")));
    EXPECT_EQ(found.at(1), (QSet<QString> { QStringLiteral("s1"), QStringLiteral("s2") }));
    // The size of a group is that of one file, not the sum over its items.
    EXPECT_EQ(groups->size, uint32_t(1 << 20));
    free_dup_groups(groups);
}

TEST(DuplicateFinderTest, PackagesMatchByNameWithoutCopyMarksAndByTheirFolderSize)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    // Without the marks " copy 2", " copy" and " 2" the first three names come down to Foo, the
    // same as the fourth. "Foo Bar" has no such mark and remains a name of its own.
    for (const char* name : { "Foo copy 2.app", "Foo copy.app", "Foo 2.app", "Foo.app", "Foo Bar.app" })
        put(d + u'/' + QLatin1String(name) + QStringLiteral("/Contents/MacOS/Foo"), QByteArray(3000, 'p'));
    put(d + QStringLiteral("/Big.app/Contents/MacOS/Big"), QByteArray(9000, 'q'));
    put(d + QStringLiteral("/Big copy.app/Contents/MacOS/Big"), QByteArray(9000, 'q'));
    put(d + QStringLiteral("/Big 3.app/Contents/MacOS/Big"), QByteArray(100, 'q')); // same name, other size
    // Files of sizes around the packages' own, so the search keys many sizes.
    for (int i = 1; i <= 12; ++i)
        put(d + QStringLiteral("/f%1").arg(i), QByteArray(i * 800, char('a' + i)));

    DupGroup* groups = search(d);
    const auto found = groupsIn(groups, d);
    ASSERT_EQ(found.size(), 2);
    // Big comes before Foo because 9000 bytes are more than 3000. Big 3.app shares the name once
    // its number is dropped, but its 100 bytes keep it out.
    EXPECT_EQ(found.at(0), (QSet<QString> { QStringLiteral("Big.app"), QStringLiteral("Big copy.app") }));
    EXPECT_EQ(found.at(1),
        (QSet<QString> { QStringLiteral("Foo copy 2.app"), QStringLiteral("Foo copy.app"), QStringLiteral("Foo 2.app"),
            QStringLiteral("Foo.app") }));
    for (DupFileItem* it = groups->items; it; it = it->next)
        EXPECT_EQ(it->is_package, 1);
    free_dup_groups(groups);
}

// Comparing two packages walks each of them, and a walk on the GUI thread is
// counted like every other: the search of two alike packages makes two more
// than that of two packages of other names.
TEST(DuplicateFinderTest, ComparingPackagesCountsAsWalks)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    // Both pairs have the same contents and sizes, so the name is the only difference between
    // them. Foo and Bar are not alike in name, and no comparison takes place.
    for (const char* name : { "alike/Foo.app", "alike/Foo copy.app", "apart/Foo.app", "apart/Bar.app" })
        put(d + u'/' + QLatin1String(name) + QStringLiteral("/Contents/MacOS/Foo"), QByteArray(3000, 'p'));
    // The counter keeps running over the life of the process, so only the difference across one
    // search says anything.
    const auto walksOf = [&](const char* folder) {
        const qint64 before = Platform::WalkContext::walksOnGuiThread();
        free_dup_groups(search(d + u'/' + QLatin1String(folder)));
        return Platform::WalkContext::walksOnGuiThread() - before;
    };
    const qint64 apart = walksOf("apart");
    // Guards the next check: if the counter did not move at all, a comparison of two differences
    // would mean little.
    EXPECT_GT(apart, 0) << "the search's own listing";
    // One extra walk for each of the two packages compared.
    EXPECT_EQ(walksOf("alike"), apart + 2);
}

TEST(DuplicateFinderTest, NoFolderOrAStopGivesNothingAndTheProcessGoesOn)
{
    // A successful call need not reset errno, so it is cleared first. The EINVAL below can then
    // only come from this search.
    errno = 0;
    EXPECT_EQ(find_duplicate_in_path(0, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(errno, EINVAL);
    // Despite its name the function has to return; if it ended the process, the rest of the tests
    // would not run.
    error_exit("finddups:", "logged, and the process goes on");

    QTemporaryDir dir;
    put(dir.path() + QStringLiteral("/x1"), "same");
    put(dir.path() + QStringLiteral("/x2"), "same");
    // The flag is set before the search begins, so the result is null although two equal files are
    // there.
    int32_t stop = 1;
    EXPECT_EQ(search(dir.path(), &stop), nullptr);
    destoryMemery();
    // A stopped search must not spoil the next one in the same process: this one finds the pair.
    DupGroup* groups = search(dir.path());
    EXPECT_EQ(groupsIn(groups, dir.path()).size(), 1);
    free_dup_groups(groups);
}

TEST(DuplicateFinderTest, ItemsOfAGroupComeNewestFirst)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    for (int i = 0; i < 6; ++i) {
        // Twelve files make two groups of six. The texts of the groups differ in length, so they
        // also differ in size.
        put(d + QStringLiteral("/f%1/same.txt").arg(i), "the same text");
        put(d + QStringLiteral("/g%1").arg(i), "another text, longer");
    }
    g_found.clear();
    DupGroup* groups = search(d, nullptr, noteFound);
    ASSERT_NE(groups, nullptr);
    int count = 0;
    for (DupGroup* g = groups; g; g = g->next, ++count) {
        // Newest means found last, not modified last. The start value lies just past the final
        // index, and each item must have been found before the one ahead of it: positions 9, 6, 2
        // pass, while 2, 6 fail.
        qsizetype previous = g_found.size();
        for (DupFileItem* it = g->items; it; it = it->next) {
            const qsizetype at = g_found.indexOf(QFile::decodeName(it->path));
            EXPECT_LT(at, previous) << it->path;
            previous = at;
        }
    }
    EXPECT_EQ(count, 2);
    free_dup_groups(groups);
}

TEST(DuplicateFinderTest, PackagesOfOneNameAndSizeMatchOnlyWithTheSameContent)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    struct Member {
        const char* package;
        const char* file;
        char fill;
    };
    // Every package holds 4000 + 1000 bytes, and the preview is the same in all, so size settles
    // nothing. Report copy differs in the bytes of its document, and Notes copy in the name of a
    // file inside it. Only Report and Report 2 agree in both.
    const Member members[] = {
        { "Report.pages", "Index/Document.iwa", 'A' },
        { "Report copy.pages", "Index/Document.iwa", 'B' }, // other content
        { "Report 2.pages", "Index/Document.iwa", 'A' }, { "Notes.pages", "Index/Document.iwa", 'A' },
        { "Notes copy.pages", "Index/Other.iwa", 'A' }, // the same bytes under another name
    };
    for (const Member& m : members) {
        const QString package = d + u'/' + QLatin1String(m.package);
        put(package + u'/' + QLatin1String(m.file), QByteArray(4000, m.fill));
        put(package + QStringLiteral("/Data/preview.jpg"), QByteArray(1000, 'p'));
    }
    DupGroup* groups = search(d);
    EXPECT_EQ(groupsIn(groups, d),
        (QList<QSet<QString>> { { QStringLiteral("Report.pages"), QStringLiteral("Report 2.pages") } }));
    free_dup_groups(groups);
}

TEST(DuplicateFinderTest, ReadsOnlyFilesThatShareASizeAndTheirHeadsFirst)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    // Each huge file is 256 MiB long but holds only a few bytes of data, so the test needs little
    // disk space while a full read would stand out in the counters.
    constexpr qint64 kHuge = qint64(256) << 20, kMega = 1 << 20;
    // No other file has this size, so there is nothing to compare it with and no reason to read
    // it.
    sparse(d + QStringLiteral("/lone.img"), kHuge, "alone in its size");
    sparse(d + QStringLiteral("/a.img"), kHuge + 1, "a");
    sparse(d + QStringLiteral("/b.img"), kHuge + 1, "b"); // differs at once
    // The pair c and d differs in its last byte, so it takes a full read to tell them apart. The
    // pair e and f is one byte longer, which keeps it in a size of its own.
    QByteArray tail = QByteArray(kMega, 't');
    put(d + QStringLiteral("/c.bin"), tail);
    tail[kMega - 1] = 'u';
    put(d + QStringLiteral("/d.bin"), tail); // differs at the end only
    put(d + QStringLiteral("/e.bin"), QByteArray(kMega + 1, 'e'));
    put(d + QStringLiteral("/f.bin"), QByteArray(kMega + 1, 'e'));

    DupGroup* groups = search(d);
    EXPECT_EQ(groupsIn(groups, d), (QList<QSet<QString>> { { QStringLiteral("e.bin"), QStringLiteral("f.bin") } }));
    ASSERT_NE(groups, nullptr);
    // The fingerprint is the MD5 of the whole content as hex text, checked here against Qt's own
    // implementation.
    EXPECT_EQ(QByteArray(groups->items->fingerprint),
        QCryptographicHash::hash(QByteArray(kMega + 1, 'e'), QCryptographicHash::Md5).toHex());
    free_dup_groups(groups);
    // The pairs read whole, the rest no more than a head each.
    const DupSearchCounts counts = dup_search_counts();
    // Four files of about 1 MiB account for the first term, and 64 KiB are left for the heads.
    // Reading even one of the 256 MiB files through would go far beyond this.
    EXPECT_LT(counts.bytes_read, uint64_t(4 * kMega + 64 * 1024));
    // Leaves room for six heads and four full reads, so a file may count twice, once for each
    // pass.
    EXPECT_LE(counts.files_read, 10u);
}

// Files of 64 GiB that are nearly all hole. A file is equal to another when
// its bytes are, whether its zeros are holes or written: the data is read,
// the holes are not.
TEST(DuplicateFinderTest, SparseFilesAreComparedByTheirBytesWithoutReadingTheirHoles)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    constexpr qint64 kGiB = qint64(1) << 30, kMiB = 1 << 20, kSize = 64 * kGiB;
    // Bytes to write at an offset. Whatever no piece covers stays a hole, and a later piece
    // overwrites an earlier one at the same place.
    struct Piece {
        qint64 at;
        QByteArray bytes;
    };
    // The pieces lie at the very start, deep inside at an offset that is no multiple of a block,
    // and at the very end: the last one starts at kSize - 3 and fills the final three bytes.
    const QList<Piece> data { { 0, "the same head" }, { 10 * kGiB + 12345, QByteArray(5000, 'm') },
        { 40 * kGiB - 100, "across the end of a mebibyte" }, { kSize - 3, "end" } };
    // Zeros that are really written take up blocks on disk but read the same as a hole, so they
    // must not make a file differ.
    const QList<Piece> writtenZeros { { kGiB, QByteArray(kMiB, 0) }, { 20 * kGiB + 777, QByteArray(3 * kMiB, 0) } };
    // Covers exactly the 5000 bytes of the middle piece. The file then reads like one that never
    // had that piece, which is what its partner below is.
    const QList<Piece> zerosOverMiddle { { 10 * kGiB + 12345, QByteArray(5000, 0) } };
    const QList<Piece> withoutMiddle { data.at(0), data.at(2), data.at(3) };
    const struct {
        const char* name;
        QList<Piece> pieces;
    } files[] = {
        { "data", data },
        { "data and written zeros", data + writtenZeros },
        { "one byte changed", data + QList<Piece> { { 10 * kGiB + 12345 + 2500, "n" } } },
        { "a byte in a hole", data + QList<Piece> { { 30 * kGiB, "x" } } },
        { "zeros written over the middle", data + zerosOverMiddle },
        { "a hole in the middle", withoutMiddle },
    };
    for (const auto& f : files) {
        const int fd = ::open(QFile::encodeName(d + u'/' + QLatin1String(f.name)).constData(),
            O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << f.name;
        // Sets the full length before any data is written, so all six files have the same size and
        // none can be set apart by it.
        ASSERT_EQ(::ftruncate(fd, kSize), 0);
        for (const Piece& p : f.pieces)
            ASSERT_EQ(::pwrite(fd, p.bytes.constData(), size_t(p.bytes.size()), p.at), p.bytes.size()) << f.name;
        // Asks for the first hole. A file system that tracks none fails or reports the end of the
        // file, and then the limit on bytes read could not be met, so the test is skipped. The
        // descriptor is closed first, so that skipping does not leave it open.
        const off_t hole = ::lseek(fd, 0, SEEK_HOLE);
        ::close(fd);
        if (hole < 0 || hole >= kSize)
            GTEST_SKIP() << "the file system here keeps no holes";
    }

    DupGroup* groups = search(d);
    const auto found = groupsIn(groups, d);
    // Six files give two pairs, and the two with a stray byte stay alone. All have one size, so
    // the order by size does not settle which pair comes first, and the checks below look in the
    // whole list.
    EXPECT_EQ(found.size(), 2);
    EXPECT_TRUE(found.contains(QSet<QString> { QStringLiteral("data"), QStringLiteral("data and written zeros") }));
    EXPECT_TRUE(found.contains(
        QSet<QString> { QStringLiteral("zeros written over the middle"), QStringLiteral("a hole in the middle") }));
    free_dup_groups(groups);
    // A few mebibytes around each piece of data, where reading the holes would be 384 GiB.
    EXPECT_LT(dup_search_counts().bytes_read, uint64_t(64 * kMiB));
}

TEST(DuplicateFinderTest, ManyFilesOfOneSizeAreNotComparedPairwise)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    // With the two copies there are 1502 files. All pairs would be 1502 * 1501 / 2, about 1.1
    // million comparisons, while sorting takes some 16,000. The limit of 30 * 1500 = 45,000 lies
    // clearly between them.
    constexpr int kFiles = 1500;
    // Padding gives every file 16 bytes: the number 7 becomes fifteen dashes and a 7. The numbers
    // differ, so no two of these files are equal.
    for (int i = 0; i < kFiles; ++i)
        put(d + QStringLiteral("/n%1").arg(i), QByteArray::number(i).rightJustified(16, '-'));
    put(d + QStringLiteral("/copy1"), QByteArray::number(7).rightJustified(16, '-'));
    put(d + QStringLiteral("/copy2"), QByteArray::number(7).rightJustified(16, '-'));

    DupGroup* groups = search(d);
    EXPECT_EQ(groupsIn(groups, d),
        (QList<QSet<QString>> { { QStringLiteral("n7"), QStringLiteral("copy1"), QStringLiteral("copy2") } }));
    free_dup_groups(groups);
    // Near n log n, where pairs would be about a million.
    EXPECT_LT(dup_search_counts().comparisons, uint64_t(30 * kFiles));
}

TEST(DuplicateFinderTest, Md5GivesTheReferenceDigestsHoweverItIsFed)
{
    const std::pair<QByteArray, QByteArray> cases[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "a", "0cc175b9c0f1b6a831c399e269772661" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
        { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f" },
        { QByteArray("1234567890").repeated(8), "57edf4a22be3c955ac49da2e2107b67a" },
    };
    for (const auto& [input, expected] : cases) {
        // MD5 works on blocks of 64 bytes, so the pieces stay below a block, just miss it, fill it
        // exactly or exceed the whole input. The 80-byte input crosses a block boundary for every
        // piece size. The empty input skips the loop and goes straight to MD5Final.
        for (const int piece : { 1, 7, 63, 64, 1000 }) {
            MD5_CTX md5;
            MD5Init(&md5);
            for (qsizetype at = 0; at < input.size(); at += piece) {
                const QByteArray part = input.mid(at, piece);
                MD5Update(&md5, reinterpret_cast<const unsigned char*>(part.constData()), unsigned(part.size()));
            }
            unsigned char digest[16];
            MD5Final(digest, &md5);
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(digest), 16).toHex(), expected) << input.constData();
        }
    }
    // MD5 stores words with the lowest byte first, so 0x04030201 becomes the bytes 01 02 03 04 on
    // any machine. The length 8 counts bytes, which makes two words.
    const uint32_t words[2] = { 0x04030201, 0xddccbbaa };
    unsigned char bytes[8];
    MD5Encode(bytes, words, 8);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes), 8), QByteArray::fromHex("01020304aabbccdd"));
    uint32_t back[2] = {};
    MD5Decode(back, bytes, 8);
    EXPECT_EQ(back[0], words[0]);
    EXPECT_EQ(back[1], words[1]);
}

namespace {

// A missing child counts as black, so the checks below can ask about any link without testing for
// null first.
bool isRed(const DupSizeNode* n) { return n && n->color == 1; }

// Height of the tree, checking that it is a left-leaning red-black tree (of 2-, 3- and 4-nodes).
int checkedHeight(const DupSizeNode* n, int64_t low, int64_t high)
{
    if (!n)
        return 0;
    // The bounds are exclusive and narrow on the way down, which checks the order of the whole
    // subtree, not just of parent and child. They also rule out two nodes of the same size.
    EXPECT_TRUE(n->size > low && n->size < high);
    // A red right link is allowed only beside a red left one, which together form a 4-node.
    EXPECT_FALSE(isRed(n->right) && !isRed(n->left)) << "a lone red right link at " << n->size;
    EXPECT_FALSE(isRed(n) && (isRed(n->left) || isRed(n->right))) << "two red links in a row at " << n->size;
    // Counts the nodes on the longest path, red ones included, and not the black height.
    return 1 + std::max(checkedHeight(n->left, low, n->size), checkedHeight(n->right, n->size, high));
}

} // namespace

TEST(DuplicateFinderTest, TheTreeOfSizesStaysBalancedAndGivesItsGroups)
{
    QTemporaryDir dir;
    // Sizes in rising order: a plain search tree would be a list as long as they are.
    constexpr int kSizes = 2000;
    // One entry more than there are sizes, so that size i can use entry i. Its own inode number
    // makes each entry a different file, although all share one path that does not exist.
    std::vector<struct stat> stats(kSizes + 1);
    const QByteArray path = QFile::encodeName(dir.path() + QStringLiteral("/never-read"));
    DupSizeNode* root = nullptr;
    // Insertion may turn the root into another node and leave it red. Each call therefore stores
    // the returned root and paints it black, as a left-leaning red-black tree requires before the
    // next insertion.
    auto add = [&root](const char* p, int64_t size, const struct stat* st) {
        FileStatus record {};
        record.path = const_cast<char*>(p);
        record.file_type = 8;
        record.size = size;
        root = insertR(root, &record, st, nullptr);
        root->color = 0;
    };
    for (int i = 1; i <= kSizes; ++i) {
        stats[i].st_dev = 1;
        stats[i].st_ino = ino_t(i);
        add(path.constData(), i, &stats[i]);
    }
    // Same size, device and inode as before, so this is no second file and must not become a
    // duplicate of itself.
    add(path.constData(), 5, &stats[5]); // the same file again
    // For 2000 nodes log2(2001) is just under 11, and red links can at most double a path, so 2 *
    // 11 + 1 = 23 is enough. A plain search tree would be 2000 deep here.
    EXPECT_LE(checkedHeight(root, 0, kSizes + 1), 2 * 11 + 1);

    const QString a = put(dir.path() + QStringLiteral("/a"), "twins"),
                  b = put(dir.path() + QStringLiteral("/b"), "twins");
    for (const QString& f : { a, b }) {
        // Real file data is used this time, because these two files are to be read and compared.
        // "twins" has five bytes, so both join the node of size 5 next to the invented entry.
        struct stat st { };
        ASSERT_EQ(::lstat(QFile::encodeName(f).constData(), &st), 0);
        add(QFile::encodeName(f).constData(), st.st_size, &st);
    }
    DupGroup* groups = chkForDups(root, nullptr, nullptr);
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->next, nullptr);
    ASSERT_NE(groups->items, nullptr);
    EXPECT_EQ(QFile::decodeName(groups->items->path), b); // newest first
    ASSERT_NE(groups->items->next, nullptr);
    EXPECT_EQ(QFile::decodeName(groups->items->next->path), a);

    // addDupNode adds at the end.
    DupGroup* made = addDupNode(3, groups->items, nullptr);
    // Passes the list back in so that it grows, and takes the item for a after the one for b.
    // Finding a in second place shows that it was appended.
    made = addDupNode(3, groups->items->next, made);
    EXPECT_EQ(QFile::decodeName(made->items->next->path), a);
    // Both lists are released on their own, so the new one must hold its own items and not share
    // those of the first.
    free_dup_groups(made);
    free_dup_groups(groups);
    // An empty tree is valid input, and releasing it does nothing.
    free_node_tree(nullptr);
}
