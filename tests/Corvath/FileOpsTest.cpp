/*
 * Exercises the remove, move, copy, create, rights and trash functions of GeneralUtility on a
 * temporary Mac tree, with a second temporary folder for things that must stay untouched. Many
 * cases lock a folder and take on a user's rights with FakeHelper::UserRights, so that the direct
 * act fails and the request goes to FakeHelper, which records it. A recorded exchange starts with
 * command 1, so the act's own request sits at index 1. Set-up has to come before the rights are
 * given up, and results are judged by what lies on disk as well as by the return value. The last
 * tests ask DescriptorWalk::onlyRootCanChange directly.
 */
#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"

#include "FileOpsSupport.h"
#include "Platform/Metadata.h"
#include "Platform/WalkContext.h"
#include "support/FakeHelper.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"
#include "support/WalkStopAt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder whose rights a user lacks (with FakeHelper::UserRights when running as root).
class Locked {
public:
    // The old mode is read in the initializer list, before the body changes it. Entries needed
    // inside the folder must be made beforehand if the test lacks root's rights.
    Locked(const QString& folder, mode_t mode)
        : m_folder(QFile::encodeName(folder))
        , m_old(modeOf(folder))
    {
        ::chmod(m_folder.constData(), mode);
    }
    // Puts the old rights back. Declare the guard before any UserRights in the same scope: locals
    // go in reverse order, so this then runs with the full rights again.
    ~Locked() { ::chmod(m_folder.constData(), m_old); }

private:
    QByteArray m_folder;
    mode_t m_old;
};

// Adds the outside folder to the shared tree; most refusals are checked against items in it.
class FileOps : public FileOpsFixture {
protected:
    void SetUp() override
    {
        FileOpsFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(outside.isValid());
        // A thread without root's rights must still see into the tree.
        ::chmod(QFile::encodeName(t.root()).constData(), 0755);
    }

    QTemporaryDir outside;
};

} // namespace

TEST_F(FileOps, RemoveTakesTheChosenItemAndNothingElse)
{
    const QString keep = outside.path() + QStringLiteral("/keep.txt");
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(keep).open(QIODevice::WriteOnly);
    QDir().mkpath(outside.path() + QStringLiteral("/keepdir/inner"));
    // Present from the start, so the check at the end covers the requests of all cases together.
    FakeHelper h;

    struct Case {
        const char* name;
        // Called only when its case is reached, so each item is made just before it is removed and
        // its links point at things that then exist.
        std::function<QString()> make;
        // What remove() returns. A path that is already missing counts as success, since the
        // wanted state holds.
        bool answer;
        bool gone;
    };
    const Case cases[] = {
        { "file", [&] { return file(QStringLiteral("/Library/Caches/a.cache")); }, true, true },
        { "missing", [&] { return p(QStringLiteral("/Library/Caches/none")); }, true, true },
        { "dangling link",
            [&] { return t.symlink(QStringLiteral("/Library/Caches/dangling"), p(QStringLiteral("/nowhere"))); }, true,
            true },
        { "folder with links out",
            [&] {
                // The links lead to a file and a folder outside. Removal has to take the links as
                // entries and not walk through them, which the checks on keep and keepdir show at
                // the end.
                file(QStringLiteral("/Library/Logs/App/sub/x.log"));
                t.symlink(QStringLiteral("/Library/Logs/App/out"), keep);
                t.symlink(QStringLiteral("/Library/Logs/App/sub/outdir"), outside.path() + QStringLiteral("/keepdir"));
                return p(QStringLiteral("/Library/Logs/App"));
            },
            true, true },
        { "link to a folder, with a slash",
            [&] {
                // The slash makes the path name the folder behind the link. Only the link may go,
                // so k.txt must still hold "data" afterwards.
                file(QStringLiteral("/Library/Real/k.txt"));
                t.symlink(QStringLiteral("/Library/Alias"), p(QStringLiteral("/Library/Real")));
                return p(QStringLiteral("/Library/Alias/"));
            },
            true, true },
        { "outside the tree", [&] { return keep; }, false, false },
        { "inside by name, outside for real",
            [&] {
                // By its text the path is inside the tree; only resolving the parent link shows
                // that it leads out.
                t.symlink(QStringLiteral("/Library/Out"), outside.path());
                return p(QStringLiteral("/Library/Out/keep.txt"));
            },
            false, false },
        { "a .. step", [&] { return p(QStringLiteral("/Library/Caches/..")); }, false, false },
        { "the home", [&] { return t.home(); }, false, false },
        { "the Mac root", [&] { return t.root(); }, false, false },
    };
    for (const Case& c : cases) {
        QString path = c.make();
        EXPECT_EQ(GeneralUtility::remove(path), c.answer) << c.name;
        // lstat() on "/Library/Alias/" would follow the link because of the slash. Without it the
        // look is at the link itself.
        while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        EXPECT_EQ(!lexists(path), c.gone) << c.name;
    }
    EXPECT_TRUE(QFile::exists(keep));
    EXPECT_TRUE(QFileInfo(outside.path() + QStringLiteral("/keepdir/inner")).isDir());
    EXPECT_EQ(contents(p(QStringLiteral("/Library/Real/k.txt"))), QByteArray("data"));
    EXPECT_TRUE(QFileInfo(p(QStringLiteral("/Library"))).isDir());
    EXPECT_TRUE(h.requests().isEmpty()) << "neither a success nor a refusal asks the helper";
}

TEST_F(FileOps, RemoveAsksTheHelperOnlyWhenTheUserCannotAndAnswersByWhatIsGone)
{
    const QString x = file(QStringLiteral("/Library/Locked/x"));
    // Deleting an entry needs write permission on its folder, not on the file, so 0555 here is
    // what makes the direct removal fail.
    Locked lock(p(QStringLiteral("/Library/Locked")), 0555);
    {
        FakeHelper::UserRights user;
        EXPECT_FALSE(GeneralUtility::remove(x)) << "no helper";
    }
    EXPECT_TRUE(lexists(x));

    struct Case {
        const char* name;
        std::optional<QVariantMap> reply;
        bool answer;
    };
    // The two cases that remove nothing come first, because all three share the file x. Without a
    // prepared reply the fake carries out the request itself.
    const Case cases[] = {
        { "refuses", QVariantMap { { QStringLiteral("result"), false } }, false },
        { "says YES, removes nothing", QVariantMap { { QStringLiteral("result"), true } }, false },
        { "removes", std::nullopt, true },
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that the list of commands starts empty.
        FakeHelper h;
        if (c.reply)
            h.setReply(9, *c.reply);
        FakeHelper::UserRights user;
        // The answer follows from looking whether the item is gone: a helper that says yes but
        // leaves x in place still gives false.
        EXPECT_EQ(GeneralUtility::remove(x), c.answer) << c.name;
        // Command 1 opens the exchange and 9 is the removal. Both appear once, so a refusal is not
        // tried again.
        EXPECT_EQ(h.commands(), (QList<int> { 1, 9 })) << c.name;
        EXPECT_EQ(h.requests().value(1).value(QStringLiteral("path")).toString(), x);
    }
    EXPECT_FALSE(lexists(x));
}

TEST_F(FileOps, MoveAndCopyKeepEveryItem)
{
    const QString a = file(QStringLiteral("/L/a.txt"), "A"), b = file(QStringLiteral("/L/b.txt"), "B");
    // b.txt is taken and may not be replaced, so the number goes in front of the extension. The
    // copy below finds (1) taken as well and gets (2).
    EXPECT_EQ(GeneralUtility::move(a, b, false), p(QStringLiteral("/L/b(1).txt")));
    EXPECT_EQ(contents(b), QByteArray("B"));
    file(QStringLiteral("/L/a.txt"), "A2");
    EXPECT_EQ(GeneralUtility::copy(a, b, false), p(QStringLiteral("/L/b(2).txt")));
    EXPECT_EQ(GeneralUtility::move(a, b, true), b);
    EXPECT_EQ(contents(b), QByteArray("A2"));
    EXPECT_FALSE(lexists(a));

    // Clearing the target first would delete the only copy, so a move onto itself must leave the
    // file alone and still give its path.
    EXPECT_EQ(GeneralUtility::move(b, b, true), b) << "onto itself";
    EXPECT_EQ(contents(b), QByteArray("A2"));

    const QString d = p(QStringLiteral("/L/D"));
    file(QStringLiteral("/L/D/sub/f"), "F");
    t.symlink(QStringLiteral("/L/D/sub/ln"), QStringLiteral("f"));
    // Replacing D would first remove D, and with it the source D/sub. The null string is the
    // refusal.
    EXPECT_TRUE(GeneralUtility::move(d + QStringLiteral("/sub"), d, true).isNull()) << "target holds the source";
    // The copy would lie inside its own source and keep finding itself, so nothing may be created.
    EXPECT_TRUE(GeneralUtility::copy(d, d + QStringLiteral("/sub/again"), false).isNull()) << "copy into itself";
    EXPECT_FALSE(lexists(d + QStringLiteral("/sub/again")));

    const QString c = GeneralUtility::copy(d, p(QStringLiteral("/L/C")), false);
    EXPECT_EQ(c, p(QStringLiteral("/L/C")));
    EXPECT_EQ(contents(c + QStringLiteral("/sub/f")), QByteArray("F"));
    // The link holds the relative text "f", and copying it unchanged makes it lead to the copied
    // file. symLinkTarget() gives the absolute form.
    EXPECT_EQ(QFileInfo(c + QStringLiteral("/sub/ln")).symLinkTarget(), c + QStringLiteral("/sub/f"));
    EXPECT_EQ(contents(d + QStringLiteral("/sub/f")), QByteArray("F"));

    // Both directions across the tree's border are refused at once, without trying the helper.
    FakeHelper h;
    EXPECT_TRUE(GeneralUtility::move(b, outside.path() + QStringLiteral("/b.txt"), false).isNull());
    EXPECT_TRUE(GeneralUtility::copy(outside.path(), p(QStringLiteral("/L/stolen")), false).isNull());
    EXPECT_TRUE(lexists(b));
    EXPECT_TRUE(h.requests().isEmpty());
}

// A copy never carries set-user or set-group rights, in a folder or on a file.
TEST_F(FileOps, CopiesDropSetUserAndSetGroupBits)
{
    const QString d = p(QStringLiteral("/S/tool"));
    const QString f = file(QStringLiteral("/S/tool/run"), "#!/bin/sh\n");
    // 06755 is 04000 set-user, 02000 set-group and the plain 0755; only the last part may reach
    // the copy.
    ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 06755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 02755), 0);
    // chmod() may drop the set-group bit without an error, so the test first makes sure there is
    // something to lose.
    ASSERT_EQ(modeOf(f) & 07777, mode_t(06755));

    const QString c = GeneralUtility::copy(d, p(QStringLiteral("/S/copy")), false);
    ASSERT_EQ(c, p(QStringLiteral("/S/copy")));
    EXPECT_EQ(modeOf(c) & 07777, mode_t(0755));
    EXPECT_EQ(modeOf(c + QStringLiteral("/run")) & 07777, mode_t(0755));
    // A file copied on its own is checked separately from one copied as part of a folder.
    const QString single = GeneralUtility::copy(f, p(QStringLiteral("/S/run")), false);
    ASSERT_FALSE(single.isNull());
    EXPECT_EQ(modeOf(single) & 07777, mode_t(0755));
    EXPECT_EQ(modeOf(f) & 07777, mode_t(06755)) << "the source keeps its rights";
}

TEST_F(FileOps, MoveCopyAndCreateFallBackWithTheirKeysAndTakeOnlyAYesObject)
{
    const QString src = file(QStringLiteral("/L/src.txt"), "S");
    const QString locked = p(QStringLiteral("/Library/Locked"));
    const QString old = file(QStringLiteral("/Library/Locked/t.txt"), "old");
    // Locked only after t.txt was made inside. The folder can then be read but its entries neither
    // removed nor added.
    Locked lock(locked, 0555);
    const QString k = QStringLiteral("object");
    // The object is the path the helper claims as its result. The three replies pair yes and no
    // with and without it, and only yes with an object may count as success.
    const QVariantMap yes { { QStringLiteral("result"), true }, { k, old } };
    const QVariantMap noWithObject { { QStringLiteral("result"), false }, { k, old } };
    const QVariantMap yesWithout { { QStringLiteral("result"), true } };

    FakeHelper h;
    FakeHelper::UserRights user;
    h.setReply(10, yes);
    // The path returned is the object of the reply; nothing is moved here, which is why src can be
    // used again below.
    EXPECT_EQ(GeneralUtility::move(src, old, true), old) << "old target cannot be removed";
    QVariantMap sent = h.requests().value(1);
    EXPECT_EQ(sent.value(QStringLiteral("path")).toString(), src);
    EXPECT_EQ(sent.value(QStringLiteral("topath")).toString(), old);
    EXPECT_EQ(sent.value(QStringLiteral("replace")), QVariant(true));

    h.setReply(10, noWithObject);
    EXPECT_TRUE(GeneralUtility::move(src, old, true).isNull());

    // Drops the recorded requests, so that the copy's own request is at index 1 again.
    h.clear();
    const QString copied = GeneralUtility::copy(src, locked + QStringLiteral("/c.txt"), false);
    EXPECT_EQ(copied, locked + QStringLiteral("/c.txt")) << "carried out by the helper";
    sent = h.requests().value(1);
    EXPECT_EQ(sent.value(QStringLiteral("command")).toInt(), 11);
    // The request names the user's own numbers, so the helper, acting as root, can tell whom the
    // copy is for.
    EXPECT_EQ(sent.value(QStringLiteral("uid")).toLongLong(), qlonglong(::getuid()));
    EXPECT_EQ(sent.value(QStringLiteral("gid")).toLongLong(), qlonglong(::getgid()));

    h.setReply(7, yesWithout);
    EXPECT_TRUE(GeneralUtility::mkdir(locked + QStringLiteral("/new"), true).isNull()) << "YES without an object";
    h.setReply(7, noWithObject);
    EXPECT_TRUE(GeneralUtility::mkdir(locked + QStringLiteral("/new"), true).isNull());
}

TEST_F(FileOps, CreateReusesTheWantedKindOrPicksAFreeName)
{
    const QString dir = t.folder(QStringLiteral("/L/dir"));
    const QString f = file(QStringLiteral("/L/f.txt"), "full");
    // Hidden before it is reused, so that the check below can tell whether mkdir() made it
    // visible.
    Platform::Metadata::setHidden(dir, true);

    EXPECT_EQ(GeneralUtility::mkdir(dir, true), dir);
    EXPECT_FALSE(Platform::Metadata::isHidden(dir)) << "reused and made visible";
    EXPECT_EQ(GeneralUtility::mkdir(dir, false), p(QStringLiteral("/L/dir(1)")));
    // Reuse is only for the wanted kind: a file stands at this name, so the folder goes beside it
    // and the file keeps its content.
    const QString beside = GeneralUtility::mkdir(f, true);
    EXPECT_EQ(beside, p(QStringLiteral("/L/f(1).txt")));
    EXPECT_TRUE(QFileInfo(beside).isDir());
    EXPECT_EQ(contents(f), QByteArray("full"));

    EXPECT_EQ(GeneralUtility::mkfile(f, true), f);
    // Reusing a file empties it, so "full" is gone although the path stays the same.
    EXPECT_EQ(contents(f), QByteArray());
    const QString sibling = GeneralUtility::mkfile(dir, true);
    // dir is a folder and dir(1) was made above, so the first free name is dir(2).
    EXPECT_EQ(sibling, p(QStringLiteral("/L/dir(2)")));
    EXPECT_TRUE(QFileInfo(sibling).isFile());

    // Neither a nor a/b exists yet, so the missing parents have to be made on the way.
    const QString hiddenDir = GeneralUtility::mkHideDir(p(QStringLiteral("/L/a/b/hid")), true);
    EXPECT_TRUE(QFileInfo(hiddenDir).isDir());
    EXPECT_TRUE(Platform::Metadata::isHidden(hiddenDir));
    EXPECT_TRUE(Platform::Metadata::isHidden(GeneralUtility::mkHideFile(p(QStringLiteral("/L/h.txt")), false)));

    const QString missing = p(QStringLiteral("/L/none"));
    EXPECT_FALSE(GeneralUtility::hide(missing));
    EXPECT_FALSE(GeneralUtility::unHide(missing));
    EXPECT_FALSE(GeneralUtility::setFileInvisibility(true, missing));
}

TEST_F(FileOps, ChmodAndChownFallBackWhenTheUserCannot)
{
    const QString x = file(QStringLiteral("/Library/Closed/x"));
    ::chmod(QFile::encodeName(x).constData(), 0600);
    {
        // Root's file in a folder open to no one else: the user may not change it.
        Locked lock(p(QStringLiteral("/Library/Closed")), 0555);
        {
            FakeHelper::UserRights user;
            EXPECT_FALSE(GeneralUtility::chmod(x, quint16(0640))) << "no helper";
        }
        FakeHelper h;
        FakeHelper::UserRights user;
        EXPECT_TRUE(GeneralUtility::chmod(x, quint16(0640)));
        EXPECT_TRUE(GeneralUtility::chown(x, quint32(::getuid()), quint32(::getgid())));
        // Each act opens its own exchange with command 1, so the chown request is at index 3, not
        // 2.
        EXPECT_EQ(h.commands(), (QList<int> { 1, 14, 1, 15 }));
        EXPECT_EQ(h.requests().value(1).value(QStringLiteral("mode")).toLongLong(), 0640);
        EXPECT_EQ(h.requests().value(3).value(QStringLiteral("uid")).toLongLong(), qlonglong(::getuid()));
    }
    // The fake carried out the chmod for real, from 0600 to 0640, so the mode on disk is the
    // proof.
    EXPECT_EQ(modeOf(x), mode_t(0640));
    EXPECT_FALSE(GeneralUtility::chmod(p(QStringLiteral("/L/none")), quint16(0644)));
}

TEST_F(FileOps, TrashTakesTheItemUnderAFreeName)
{
    const QString trash = t.home() + QStringLiteral("/.Trash");
    file(QStringLiteral("~/.Trash/a.txt"), "older");
    const QString a = file(QStringLiteral("~/Documents/a.txt"), "new");
    const QString dangling = t.symlink(QStringLiteral("~/Documents/ln"), p(QStringLiteral("/nowhere")));

    EXPECT_TRUE(GeneralUtility::moveToTrash(a));
    // The trash already holds an a.txt, which must not be overwritten, so the new item is
    // numbered.
    EXPECT_EQ(contents(trash + QStringLiteral("/a(1).txt")), QByteArray("new"));
    EXPECT_EQ(contents(trash + QStringLiteral("/a.txt")), QByteArray("older"));
    EXPECT_TRUE(GeneralUtility::moveToTrash(dangling));
    // The link is moved as it is. exists() would follow it to nowhere and report false, hence
    // lexists().
    EXPECT_TRUE(lexists(trash + QStringLiteral("/ln")));
    EXPECT_FALSE(GeneralUtility::moveToTrash(outside.path()));
    // Unlike remove(), which accepts a missing path, moving to the trash needs something to move.
    EXPECT_FALSE(GeneralUtility::moveToTrash(p(QStringLiteral("/L/none"))));
}

namespace {

// Makes a chain of depth folders "d" below folder, a file in each, holding one
// folder open at a time (the path is far longer than any path may be).
bool makeChain(const QString& folder, int depth)
{
    // From here on each step is relative to this descriptor, so the length of the full path never
    // matters.
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; fd >= 0 && i < depth; ++i) {
        const int f = ::openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (f >= 0)
            ::close(f);
        // The next folder is opened before the current one is closed. If either step fails, -1
        // ends the loop and the function returns false.
        const int next = ::mkdirat(fd, "d", 0755) == 0 ? ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        ::close(fd);
        fd = next;
    }
    return fd >= 0 && ::close(fd) == 0;
}

// The count starts at 2 for standard error. "." and ".." read as 0 and change nothing, and the
// descriptor opendir() uses is itself in the list.
int highestOpenFd()
{
    int highest = 2;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (const dirent* e = ::readdir(d))
            highest = std::max(highest, std::atoi(e->d_name));
        ::closedir(d);
    }
    return highest;
}

} // namespace

TEST_F(FileOps, ADeepTreeGoesWithAFewOpenFiles)
{
    const QString deep = t.folder(QStringLiteral("~/Library/Caches/Deep"));
    const QString keep = file(QStringLiteral("~/Library/Caches/keep.txt"), "keep");
    // 5,000 times "/d" is 10,000 characters, more than the 4,096 Linux allows in one path, so
    // removal cannot work by full paths either.
    ASSERT_TRUE(makeChain(deep, 5000));
    // Far below the usual 1,024: a removal that holds a folder per level runs out.
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    // The limit is one above the highest number allowed. With 10 as the highest open, it is 34 and
    // the numbers 11 to 33 remain, besides gaps lower down.
    low.rlim_cur = rlim_t(highestOpenFd() + 24);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    // Kept and checked only after the old limit is back, so that the checks have descriptors to
    // work with.
    const bool removed = GeneralUtility::remove(deep);
    ::setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_TRUE(removed);
    EXPECT_FALSE(lexists(deep));
    EXPECT_EQ(contents(keep), QByteArray("keep"));
}

TEST_F(FileOps, ANameThatIsNotUtf8IsNeverTakenForItsLookAlike)
{
    // "c\xff" reads as "c" U+FFFD, which is also the text of the look-alike's own name.
    const QString folder = t.folder(QStringLiteral("~/Library/Caches/Odd"));
    // One byte 0xFF after the "c", which is not valid UTF-8. It has to be made with mkdir() on raw
    // bytes, as a QString cannot carry it.
    const QByteArray raw = QFile::encodeName(folder) + "/c\xff";
    // Encoded again, this text gives the three bytes of U+FFFD, so it names a different entry from
    // the raw one.
    const QString text = folder + QStringLiteral("/c") + QChar(QChar::ReplacementCharacter);
    auto makeRaw = [&] { return ::mkdir(raw.constData(), 0755) == 0 || errno == EEXIST; };
    struct Case {
        const char* name;
        bool rawThere, lookAlikeThere;
        bool answer;
    };
    const Case cases[] = {
        { "both: the text does not tell which", true, true, false },
        { "only the one the text cannot name: not found is not gone", true, false, false },
        { "only the look-alike: its own name", false, true, true },
    };
    for (const Case& c : cases) {
        // Each case runs twice, once with remove() and once with moveToTrash(), as both must judge
        // the name the same way.
        for (bool trash : { false, true }) {
            if (c.rawThere) {
                ASSERT_TRUE(makeRaw());
            }
            if (c.lookAlikeThere)
                file(QStringLiteral("~/Library/Caches/Odd/c") + QChar(QChar::ReplacementCharacter), "look-alike");
            // A plain missing path makes remove() return true. With the raw entry beside it, "not
            // found" may mean that the text cannot name it, so the answer must be false.
            EXPECT_EQ(trash ? GeneralUtility::moveToTrash(text) : GeneralUtility::remove(text), c.answer)
                << c.name << trash;
            // Looked up by its raw bytes. In every case the raw entry must be exactly as it was
            // before the act.
            EXPECT_EQ(::access(raw.constData(), F_OK) == 0, c.rawThere) << c.name << trash;
            EXPECT_EQ(lexists(text), c.lookAlikeThere && !c.answer) << c.name << trash;
            ::rmdir(raw.constData());
            // Both names are cleared whatever the outcome, so the next round starts with an empty
            // folder.
            QFile::remove(text);
        }
    }
}

namespace {

// Sets owner and group to the same number, which needs root. lchown() changes a link itself, while
// chmod() would follow it. The mode comes second because a change of owner may clear set-user and
// set-group bits; 0 leaves the mode alone.
void ownedBy(const QString& path, uid_t uid, mode_t mode)
{
    const QByteArray n = QFile::encodeName(path);
    EXPECT_EQ(::lchown(n.constData(), uid, uid), 0) << n.constData();
    if (mode) {
        EXPECT_EQ(::chmod(n.constData(), mode), 0) << n.constData();
    }
}

} // namespace

// The helper acts as root on a path, so each act that falls back to it is asked
// only where no one but root can change what that path names when it acts: a
// sticky folder passes only where it is root's and for root's names already
// there, no folder on the way is open to others (its group or not), no link
// stands on the way or, for an act that follows one, at the name, an empty step
// is no way past a look, an entry that could not be looked at is not handed on,
// and an item copied or moved whole holds nothing another user may write or the
// user may not read. Each case changes
// the tree as the request would reach the helper, the way another user could.
TEST_F(FileOps, TheHelperIsHandedOnlyPathsNoOneButRootCanChange)
{
    // Two ordinary users: kUser owns the home in the swapped-link case, and kBob stands for
    // someone else whose files must not be touched.
    constexpr uid_t kUser = 65534, kBob = 502;
    ownedBy(t.folder(QStringLiteral("/Users/bob")), kBob, 0755);
    struct Case {
        const char* name;
        std::function<QString()> make; // what the act is on
        // Runs with the user's rights and returns whether the act reported success.
        std::function<bool(const QString&)> act;
        // Changes the tree between the decision to ask and the helper's own act. Null where the
        // tree as made is enough.
        std::function<void()> atRequest;
        // Says both whether a request must reach the helper and whether the act must succeed,
        // since in these cases the one goes with the other.
        bool asked;
        std::function<bool()> holds; // what must hold afterwards
    };
    const auto chmodTo600 = [](const QString& x) { return GeneralUtility::chmod(x, quint16(0600)); };
    // The user cannot write here, so each copy into it fails directly and comes to the question of
    // asking the helper.
    const QString locked = t.folder(QStringLiteral("/Library/Locked"));
    ownedBy(locked, 0, 0555);
    // The copy keeps its source's file name, which differs from case to case, so no target is
    // already taken.
    const auto copied = [&](const QString& x) {
        return !GeneralUtility::copy(x, locked + QLatin1Char('/') + QFileInfo(x).fileName(), false).isNull();
    };
    // Root's link to bob's file of that name, in a folder the user may list but not look into.
    const auto unseenLink = [&](const QString& name) {
        ownedBy(file(QStringLiteral("/Users/bob/") + name), kBob, 0644);
        const QString x = t.symlink(QStringLiteral("/Library/Unseen/") + name, p(QStringLiteral("/Users/bob/") + name));
        // 0744 gives others read but no search permission: they can list the names, but lstat() on
        // an entry fails. It is set last, after the link is in place.
        ownedBy(p(QStringLiteral("/Library/Unseen")), 0, 0744);
        return x;
    };
    // Follows links, and gives -1 for a failed look so that it cannot equal bob's number.
    const auto ownerOf = [](const QString& path) {
        struct stat st { };
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
    };
    const Case cases[] = {
        { "another user's file in a sticky folder",
            [&] {
                // In a sticky folder an entry may be renamed or removed only by its owner, the
                // folder's owner or root. Bob could therefore swap his own file for a link, but
                // not root's file in the next case.
                ownedBy(t.folder(QStringLiteral("/Library/Tmp")), 0, 01777);
                const QString x = file(QStringLiteral("/Library/Tmp/bobs"));
                ownedBy(x, kBob, 0644);
                return x;
            },
            chmodTo600, nullptr, false, [&] { return modeOf(p(QStringLiteral("/Library/Tmp/bobs"))) == 0644; } },
        { "root's file in a sticky folder", [&] { return file(QStringLiteral("/Library/Tmp/systems")); }, chmodTo600,
            nullptr, true, [&] { return modeOf(p(QStringLiteral("/Library/Tmp/systems"))) == 0600; } },
        { "root's link to another user's file",
            [&] {
                // chmod() follows a link at the last name, so the helper would change bob's file
                // although the link is root's.
                ownedBy(file(QStringLiteral("/Users/bob/secret")), kBob, 0644);
                return t.symlink(QStringLiteral("/Library/Prefs/secret"), p(QStringLiteral("/Users/bob/secret")));
            },
            chmodTo600, nullptr, false, [&] { return modeOf(p(QStringLiteral("/Users/bob/secret"))) == 0644; } },
        { "root's link on the way into the user's folder, swapped for a link to bob's",
            [&] {
                // The home belongs to the user, so what root's link /Library/Way leads to can be
                // swapped at any time.
                ownedBy(t.home(), kUser, 0755);
                file(QStringLiteral("~/Stuff/f"));
                ownedBy(file(QStringLiteral("/Users/bob/Stuff/f")), kBob, 0644);
                t.symlink(QStringLiteral("/Library/Way"), t.home() + QStringLiteral("/Stuff"));
                return p(QStringLiteral("/Library/Way/f"));
            },
            chmodTo600,
            [&] {
                // Moves Stuff aside and puts a link to bob's Stuff in its place. The unchanged
                // path /Library/Way/f then names bob's f, which would get 0600 instead of 0644.
                const QString stuff = t.home() + QStringLiteral("/Stuff");
                ::rename(QFile::encodeName(stuff).constData(),
                    QFile::encodeName(stuff + QStringLiteral(".aside")).constData());
                ::symlink(QFile::encodeName(p(QStringLiteral("/Users/bob/Stuff"))).constData(),
                    QFile::encodeName(stuff).constData());
            },
            false, [&] { return modeOf(p(QStringLiteral("/Users/bob/Stuff/f"))) == 0644; } },
        { "a copy of a folder holding one like /tmp, bob drops a file there",
            [&] {
                // The path down to Shared is root's alone; the open folder lies inside it. Bob's
                // file of mode 0600 appears only at the request, so it can be kept out only by not
                // asking.
                file(QStringLiteral("/Library/Shared/tmp/systems"));
                ownedBy(p(QStringLiteral("/Library/Shared/tmp")), 0, 01777);
                return p(QStringLiteral("/Library/Shared"));
            },
            copied, [&] { ownedBy(file(QStringLiteral("/Library/Shared/tmp/theirs"), "bob's"), kBob, 0600); }, false,
            [&] { return !lexists(locked + QStringLiteral("/Shared")); } },
        { "a copy of a folder like /tmp itself, bob drops a file there",
            [&] {
                // The same with the open folder at the top of the copy. A sticky folder is
                // acceptable on the way to a root-owned name, but not as the thing copied.
                file(QStringLiteral("/Library/Open/systems"));
                ownedBy(p(QStringLiteral("/Library/Open")), 0, 01777);
                return p(QStringLiteral("/Library/Open"));
            },
            copied, [&] { ownedBy(file(QStringLiteral("/Library/Open/theirs"), "bob's"), kBob, 0600); }, false,
            [&] { return !lexists(locked + QStringLiteral("/Open")); } },
        { "a copy to a folder not there yet, in a folder of bob's",
            [&] {
                // "Later" does not exist, so the nearest existing folder decides. It is bob's, and
                // he could put a link of that name there first.
                ownedBy(t.folder(QStringLiteral("/Library/Bobs")), kBob, 0755);
                return file(QStringLiteral("/Library/Plain2/f"));
            },
            [&](const QString& x) {
                return !GeneralUtility::copy(x, p(QStringLiteral("/Library/Bobs/Later/f")), false).isNull();
            },
            nullptr, false, [&] { return !lexists(p(QStringLiteral("/Library/Bobs/Later"))); } },
        { "a copy of a folder holding one the user may not read",
            [&] {
                // Root can read the secret, so a copy made by the helper would give the user
                // content that 0600 and 0700 keep from her.
                ownedBy(file(QStringLiteral("/Library/Private/closed/secret")), 0, 0600);
                ownedBy(p(QStringLiteral("/Library/Private/closed")), 0, 0700);
                return p(QStringLiteral("/Library/Private"));
            },
            copied, nullptr, false, [&] { return !lexists(locked + QStringLiteral("/Private")); } },
        { "a copy of a folder whose entries the user may not look at",
            [&] {
                // The user can list blind but not look at tmp, so she cannot learn that tmp is
                // open to everyone. What was not seen counts against asking.
                file(QStringLiteral("/Library/Dim/blind/tmp/systems"));
                ownedBy(p(QStringLiteral("/Library/Dim/blind/tmp")), 0, 01777);
                ownedBy(p(QStringLiteral("/Library/Dim/blind")), 0, 0744);
                return p(QStringLiteral("/Library/Dim/blind"));
            },
            copied, nullptr, false, [&] { return !lexists(locked + QStringLiteral("/blind")); } },
        { "a copy of root's folder", [&] { return QFileInfo(file(QStringLiteral("/Library/Plain/sub/f"))).path(); },
            copied, nullptr, true, [&] { return lexists(locked + QStringLiteral("/sub/f")); } },
        { "root's file in a sticky folder of bob's, who may rename anything in it",
            [&] {
                // The sticky bit does not bind the folder's owner: bob may rename even root's file
                // here, so the folder must be root's too.
                ownedBy(t.folder(QStringLiteral("/Library/BobsTmp")), kBob, 01777);
                return file(QStringLiteral("/Library/BobsTmp/systems"));
            },
            chmodTo600, nullptr, false, [&] { return modeOf(p(QStringLiteral("/Library/BobsTmp/systems"))) == 0644; } },
        { "root's file in root's folder others may write but not its group",
            [&] {
                // 0757 lets others write while the group may not, so a look at the group's bit
                // alone would miss it.
                ownedBy(t.folder(QStringLiteral("/Library/Others")), 0, 0757);
                return file(QStringLiteral("/Library/Others/systems"));
            },
            chmodTo600, nullptr, false, [&] { return modeOf(p(QStringLiteral("/Library/Others/systems"))) == 0644; } },
        { "a copy of a file the user may not read, to a name not yet in a sticky folder",
            [&] {
                // The target name is not there yet, and anyone may create it first in a folder of
                // mode 01777. The sticky bit helps only names that already exist.
                ownedBy(t.folder(QStringLiteral("/Library/Drop")), 0, 01777);
                const QString x = file(QStringLiteral("/Library/Closed/secret"));
                ownedBy(x, 0, 0600);
                return x;
            },
            [&](const QString& x) {
                return !GeneralUtility::copy(x, p(QStringLiteral("/Library/Drop/new")), false).isNull();
            },
            nullptr, false, [&] { return !lexists(p(QStringLiteral("/Library/Drop/new"))); } },
        { "root's link to another user's file, named with an empty step",
            [&] {
                // "/Library//Links" has an empty name between its slashes. Stopping the look there
                // would leave the link behind it unseen, while the system skips the empty step and
                // follows the link.
                ownedBy(file(QStringLiteral("/Users/bob/empty-step")), kBob, 0644);
                t.symlink(QStringLiteral("/Library/Links/empty-step"), p(QStringLiteral("/Users/bob/empty-step")));
                return QString(p(QStringLiteral("/Library")) + QStringLiteral("//Links/empty-step"));
            },
            chmodTo600, nullptr, false, [&] { return modeOf(p(QStringLiteral("/Users/bob/empty-step"))) == 0644; } },
        { "a chmod of an entry the user may not look at: root's link to another user's file",
            [&] { return unseenLink(QStringLiteral("chmod")); }, chmodTo600, nullptr, false,
            [&] { return modeOf(p(QStringLiteral("/Users/bob/chmod"))) == 0644; } },
        { "a chown of an entry the user may not look at: root's link to another user's file",
            [&] { return unseenLink(QStringLiteral("chown")); },
            [](const QString& x) { return GeneralUtility::chown(x, kUser, kUser); }, nullptr, false,
            [&] { return ownerOf(p(QStringLiteral("/Users/bob/chown"))) == kBob; } },
        { "a copy of an entry the user may not look at: root's link to another user's file",
            [&] { return unseenLink(QStringLiteral("copy")); }, copied, nullptr, false,
            [&] { return !lexists(locked + QStringLiteral("/copy")); } },
        { "an item the user may not look at, in a folder she may list",
            [&] {
                // The item is root's but holds a file of bob's, and 0744 on Blind keeps the user
                // from looking at the item. Handed on, the removal would take bob's file along.
                file(QStringLiteral("/Library/Blind/item/systems"));
                ownedBy(file(QStringLiteral("/Library/Blind/item/theirs")), kBob, 0644);
                ownedBy(p(QStringLiteral("/Library/Blind")), 0, 0744);
                return p(QStringLiteral("/Library/Blind/item"));
            },
            [](const QString& x) { return GeneralUtility::remove(x); }, nullptr, false,
            [&] { return lexists(p(QStringLiteral("/Library/Blind/item/theirs"))); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built with full rights, before UserRights begins, because the cases give files to other
        // owners.
        const QString x = c.make();
        FakeHelper h;
        // Command 1 is left out, so the change comes exactly with the act's own request, after the
        // path has been looked at.
        h.setOnRequest([&](const QVariantMap& r) {
            if (c.atRequest && r.value(QStringLiteral("command")).toInt() != 1)
                c.atRequest();
        });
        bool done = false;
        {
            // The user's rights cover only the act; the checks below need to see into folders that
            // are closed to her.
            FakeHelper::UserRights user;
            done = c.act(x);
        }
        h.setOnRequest(nullptr);
        EXPECT_EQ(done, c.asked);
        // Command 1 alone does not count as asking, only a request that follows it.
        EXPECT_EQ(h.commands().size() > 1, c.asked) << "asked the helper";
        EXPECT_TRUE(c.holds());
    }
}

// The look at what a path names is a walk like any other: a stop ends it, and
// what it did not see whole is not handed on.
TEST_F(FileOps, TheLookAtWhatAPathNamesEndsAtAStop)
{
    const QString folder = QFileInfo(file(QStringLiteral("/Library/Whole/sub/f"))).path();
    // The same folder passes without a stop, so the refusal below can come only from the stop.
    EXPECT_TRUE(DescriptorWalk::onlyRootCanChange(folder));
    const int32_t stop = 1;
    // The flag is set before the walk starts and is declared before the scope, so it outlives the
    // scope that points at it.
    const Platform::WalkContext::Scope stopped({ &stop, nullptr });
    EXPECT_FALSE(DescriptorWalk::onlyRootCanChange(folder));
    // WayOnly looks at the folders leading to the path and not at what lies inside, so there is no
    // walk for the stop to end.
    EXPECT_TRUE(DescriptorWalk::onlyRootCanChange(folder, DescriptorWalk::WayOnly)) << "no walk inside";
}

// The look inside an item climbs back by ".." only to the folder it came down
// from: the item's folders moved elsewhere while it is inside the first one
// leave the rest of the item unseen, so it is not handed on.
TEST_F(FileOps, TheLookInsideAnItemClimbsBackOnlyToTheFolderItCameFrom)
{
    const QString item = p(QStringLiteral("/Library/Climb/Item"));
    const QString elsewhere = t.folder(QStringLiteral("/Library/Climb/Elsewhere"));
    // Two folders, because a directory is listed in no fixed order. Whichever is entered first,
    // the other is still waiting when the walk climbs back.
    for (const char* folder : { "A", "B" })
        file(QStringLiteral("/Library/Climb/Item/%1/f").arg(QLatin1String(folder)));
    // Untouched, the item passes, so the later refusal is due to the move.
    ASSERT_TRUE(DescriptorWalk::onlyRootCanChange(item));
    // The item's two folders are looked at first, then the one entered's file.
    WalkStopAt inside([&] {
        for (const char* folder : { "/A", "/B" })
            ::rename(QFile::encodeName(item + QLatin1String(folder)).constData(),
                QFile::encodeName(elsewhere + QLatin1String(folder)).constData());
    });
    // By the third test the walk is inside one of the two folders. After the move its ".." is
    // Elsewhere, not Item, so climbing on would look at the wrong folder.
    inside.reset(3);
    EXPECT_FALSE(DescriptorWalk::onlyRootCanChange(item));
    // A walk that gave up earlier would return false as well; the count shows that it got far
    // enough for the move to matter.
    EXPECT_GE(inside.tests(), 3) << "the look never went inside";
    EXPECT_TRUE(lexists(elsewhere + QStringLiteral("/A/f")));
}
