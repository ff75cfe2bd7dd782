// The one gate every file of the user's passes that the engine reads to
// decide what to offer, or rewrites: only a regular file of the cleaning
// user's, reached from the home through real folders, is read, and it is
// written back only over itself.
#include "Platform/Doors/UserFile.h"

#include "support/BoundedWorker.h"
#include "support/MacTree.h"
#include "support/TwoUsers.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using Platform::UserFile;
using State = UserFile::State;

namespace {

const QString kList = QStringLiteral("Library/Preferences/com.apple.recentitems.plist");

struct FileFacts {
    uint uid = 0;
    mode_t mode = 0;
    QByteArray bytes;
};

FileFacts factsOf(const QString& path)
{
    FileFacts f;
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return f;
    f.uid = st.st_uid;
    f.mode = st.st_mode & 07777;
    QFile file(path);
    if (S_ISREG(st.st_mode) && file.open(QIODevice::ReadOnly))
        f.bytes = file.readAll();
    return f;
}

} // namespace

// Every thing that can stand at a list's name or on the way to it, as root
// cleaning for alice and as alice: her own list is read and rewritten in
// place of itself, keeping owner and mode; a missing one is made hers and
// private; everything else is neither read nor written, and the tree stays
// as it was.
TEST(UserFile, ReadsAndRewritesOnlyTheUsersOwnRegularFileReachedThroughRealFolders)
{
    enum class At {
        Own,
        LinkAtName,
        LinkedFolder,
        LinkedFolderNoList,
        BobsFile,
        RootsFile,
        Pipe,
        Folder,
        Missing,
        FolderMissing,
        Large,
        Outside
    };
    const struct {
        const char* name;
        At at;
        State state;
        bool rootsToo; // read as a reader that may offer the system's entries
    } cases[] = {
        { "her own list", At::Own, State::Read, false },
        { "a link to bob's list at the name", At::LinkAtName, State::Refused, false },
        { "her Preferences a link to bob's", At::LinkedFolder, State::Refused, false },
        // Where a rewrite of a missing list would make one in his folder.
        { "her Preferences a link to bob's, which holds no list", At::LinkedFolderNoList, State::Refused, false },
        { "bob's list at her name", At::BobsFile, State::Refused, false },
        { "bob's list at her name, the system's taken too", At::BobsFile, State::Refused, true },
        { "root's list at her name", At::RootsFile, State::Refused, false },
        { "root's list at her name, the system's taken too", At::RootsFile, State::Read, true },
        { "a pipe at the name", At::Pipe, State::Refused, false },
        { "a folder at the name", At::Folder, State::Refused, false },
        { "nothing at the name", At::Missing, State::Missing, false },
        { "no folder on the way", At::FolderMissing, State::Missing, false },
        { "past the cap", At::Large, State::TooLarge, false },
        { "outside the home", At::Outside, State::Refused, false },
    };
    const QByteArray own = "alice's list", bobs = "bob's private list";
    for (const bool asAlice : { false, true }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(asAlice ? "as alice, " : "as root, ") + c.name);
            MacTree t(QStringLiteral("alice"));
            TwoUsers users(t, asAlice);
            users.writeBobs(kList, bobs);
            QString path = users.alices(kList);
            QFile::remove(path);
            switch (c.at) {
            case At::Own:
            case At::Large:
            case At::RootsFile:
                t.file(QStringLiteral("~/") + kList, c.at == At::Large ? QByteArray(64, 'x') : own);
                ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.at == At::RootsFile ? 0644 : 0640), 0);
                users.ownHome();
                if (c.at == At::RootsFile) {
                    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), 0, 0), 0);
                }
                break;
            case At::LinkAtName:
                users.plant(TwoUsers::Way::LinkAtName, kList, QString());
                break;
            case At::LinkedFolder:
            case At::LinkedFolderNoList:
                users.plant(TwoUsers::Way::LinkedFolder, kList, QStringLiteral("Library/Preferences"));
                if (c.at == At::LinkedFolderNoList) {
                    ASSERT_TRUE(QFile::remove(users.bobs(kList)));
                }
                break;
            case At::BobsFile:
                users.plant(TwoUsers::Way::OthersFile, kList, QString());
                break;
            case At::Pipe:
                ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
                users.ownHome();
                break;
            case At::Folder:
                t.folder(QStringLiteral("~/") + kList);
                users.ownHome();
                break;
            case At::Missing:
                break;
            case At::FolderMissing:
                path = users.alices(QStringLiteral("Library/Gone/com.apple.recentitems.plist"));
                break;
            case At::Outside:
                path = users.bobs(kList);
                break;
            }
            const auto before = users.snapshot();
            const auto owners = c.rootsToo ? UserFile::Owners::UserOrSystem : UserFile::Owners::User;
            State state = State::Read;
            QByteArray data;
            bool replaced = false;
            std::optional<QByteArray> deciding;
            ASSERT_TRUE(TwoUsers::run(asAlice, [&] {
                if (c.at != At::Outside)
                    deciding = UserFile::readDeciding(path);
                UserFile file(path, owners, 16);
                state = file.state();
                data = file.data();
                replaced = file.replace(QByteArray("rewritten"));
            }));
            EXPECT_EQ(state, c.state);
            EXPECT_EQ(data, c.state == State::Read ? own : QByteArray());
            // A file that decides what to offer: hers or the system's, whole, and nothing else.
            if (c.at != At::Outside) {
                const bool decides = c.at == At::Own || c.at == At::Large || c.at == At::RootsFile;
                EXPECT_EQ(
                    deciding.value_or("(none)"), decides ? (c.at == At::Large ? QByteArray(64, 'x') : own) : "(none)");
            }
            // Only her own file is written over, or made.
            const bool rewrites = c.at == At::Own || c.at == At::Missing;
            EXPECT_EQ(replaced, rewrites);
            EXPECT_EQ(factsOf(users.bobs(kList)).bytes, c.at == At::LinkedFolderNoList ? QByteArray() : bobs);
            if (!rewrites) {
                EXPECT_EQ(users.changedSince(before), "");
                continue;
            }
            // Written over itself: hers, as private as it was (a new one private), and nothing beside it.
            const FileFacts after = factsOf(path);
            EXPECT_EQ(after.bytes, "rewritten");
            EXPECT_EQ(after.uid, TwoUsers::kAlice);
            EXPECT_EQ(after.mode, c.at == At::Missing ? 0600u : 0640u);
            const std::string at = path.mid(t.root().size()).toStdString();
            EXPECT_EQ(users.changedSince(before), (c.at == At::Missing ? "new: " : "changed: ") + at);
        }
    }
}

// A list read, then swapped before it is written back: a link to bob's list
// at its name, bob's file at her name, or any other file there: nothing is
// written, and whatever stands there stays. Her folder swapped for a link to
// his: the rewrite goes to the folder read, hers, wherever it went.
TEST(UserFile, ARewriteGoesOnlyOverTheFileRead)
{
    for (const TwoUsers::Planting& p : TwoUsers::plantings()) {
        SCOPED_TRACE(p.name);
        MacTree t(QStringLiteral("alice"));
        TwoUsers users(t, p.asAlice);
        users.writeBobs(kList, "bob's private list");
        t.file(QStringLiteral("~/") + kList, "alice's list");
        users.ownHome();
        std::optional<UserFile> file;
        if (p.between) {
            ASSERT_TRUE(TwoUsers::run(p.asAlice, [&] { file.emplace(users.alices(kList)); }));
        }
        users.plant(p.way, kList, QStringLiteral("Library/Preferences"));
        const auto before = users.snapshot();
        bool replaced = true;
        ASSERT_TRUE(TwoUsers::run(p.asAlice, [&] {
            if (!file)
                file.emplace(users.alices(kList));
            replaced = file->replace(QByteArray("rewritten"));
        }));
        EXPECT_EQ(file->isRead(), p.between);
        const bool folderMoved = p.between && p.way == TwoUsers::Way::LinkedFolder;
        EXPECT_EQ(replaced, folderMoved);
        EXPECT_EQ(users.changedSince(before),
            folderMoved ? "changed: /Users/alice/Library/Preferences (real)/com.apple.recentitems.plist" : "");
        EXPECT_EQ(factsOf(users.bobs(kList)).bytes, "bob's private list");
    }
    // Her own file put in its place by another of hers: not the file read
    // either. Her list removed meanwhile: it was read, so none is made anew.
    for (const bool removed : { false, true }) {
        SCOPED_TRACE(removed ? "removed" : "another of hers");
        MacTree t(QStringLiteral("alice"));
        TwoUsers users(t, false);
        const QString path = t.file(QStringLiteral("~/") + kList, "alice's list");
        users.ownHome();
        UserFile file(path);
        ASSERT_TRUE(file.isRead());
        if (removed) {
            ASSERT_TRUE(QFile::remove(path));
        } else {
            const QString newer = t.file(QStringLiteral("~/Library/Preferences/newer"), "written meanwhile");
            ASSERT_EQ(::rename(QFile::encodeName(newer).constData(), QFile::encodeName(path).constData()), 0);
        }
        EXPECT_FALSE(file.replace(QByteArray("rewritten")));
        EXPECT_EQ(file.writeFailure(), Platform::KeptReason::Changed);
        EXPECT_EQ(QFileInfo::exists(path), !removed);
        EXPECT_EQ(factsOf(path).bytes, removed ? QByteArray() : QByteArray("written meanwhile"));
    }
}

// What the user herself may not do is told as a matter of rights, apart from a
// plain failure: a folder on the way she may not enter, her list she may not
// read, a folder that takes no new list from her.
TEST(UserFile, WhatTheUserMayNotDoIsToldAsAMatterOfRights)
{
    using Platform::KeptReason;
    const struct {
        const char* name;
        uint folderOwner;
        mode_t folderMode;
        mode_t listMode; // 0: no list
        QByteArray list;
        State state;
        KeptReason reason;
        KeptReason writeFailure;
    } cases[] = {
        { "a folder on the way she may not enter", 0, 0700, 0600, "hers", State::Unreadable, KeptReason::Rights,
            KeptReason::Rights },
        { "her list she may not read", TwoUsers::kAlice, 0755, 0200, "hers", State::Unreadable, KeptReason::Rights,
            KeptReason::Rights },
        { "no list, in a folder she may not write", 0, 0755, 0, {}, State::Missing, KeptReason::None,
            KeptReason::Rights },
        { "past the cap", TwoUsers::kAlice, 0755, 0600, QByteArray(64, 'x'), State::TooLarge, KeptReason::Failed,
            KeptReason::Failed },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MacTree t(QStringLiteral("alice"));
        TwoUsers users(t, false);
        const QString path = users.alices(kList);
        const QString folder = t.folder(QStringLiteral("~/Library/Preferences"));
        if (c.listMode) {
            t.file(QStringLiteral("~/") + kList, c.list);
        }
        users.ownHome();
        if (c.listMode) {
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.listMode), 0);
        }
        ASSERT_EQ(::lchown(QFile::encodeName(folder).constData(), c.folderOwner, TwoUsers::kStaff), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
        State state = State::Read;
        KeptReason reason = KeptReason::None, writeFailure = KeptReason::None;
        ASSERT_TRUE(TwoUsers::run(true, [&] {
            UserFile file(path, UserFile::Owners::User, 16);
            state = file.state();
            reason = file.reason();
            EXPECT_FALSE(file.replace(QByteArray("rewritten")));
            writeFailure = file.writeFailure();
        }));
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(writeFailure, c.writeFailure);
    }
}

// A pipe at the name is not even opened (which would let a writer waiting on
// it go on, or wake a device): the system tells of every open of it.
TEST(UserFile, APipeAtTheNameIsNeverOpened)
{
    MacTree t;
    const QString path = t.path(QStringLiteral("~/") + kList);
    t.folder(QStringLiteral("~/Library/Preferences"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN), 0);
    EXPECT_EQ(UserFile(path).state(), State::Refused);
    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the pipe was opened";
    ::close(watch);
}

// Another thing swapped with the list again and again while it is read (a
// pipe, bob's list, a link to bob's list, a link to a file of root's for a
// reader that takes the system's files too): a reader never waits on a pipe
// and never reads anything but her list.
TEST(UserFile, WhatIsSwappedInIsNeverWaitedOnNorRead)
{
    enum class Swapped { Pipe, BobsFile, LinkToBobs, LinkToRoots };
    for (const Swapped swapped : { Swapped::Pipe, Swapped::BobsFile, Swapped::LinkToBobs, Swapped::LinkToRoots }) {
        SCOPED_TRACE(int(swapped));
        MacTree t(QStringLiteral("alice"));
        TwoUsers users(t, false);
        const QString bobs = users.writeBobs(kList, "bob's private list");
        const QString path = t.file(QStringLiteral("~/") + kList, "her list");
        users.ownHome();
        const QByteArray list = QFile::encodeName(path);
        const QByteArray other = list + ".other";
        switch (swapped) {
        case Swapped::Pipe:
            ASSERT_EQ(::mkfifo(other.constData(), 0644), 0);
            break;
        case Swapped::BobsFile:
            ASSERT_TRUE(QFile::copy(bobs, QFile::decodeName(other)));
            ASSERT_EQ(::chown(other.constData(), TwoUsers::kBob, TwoUsers::kStaff), 0);
            break;
        case Swapped::LinkToBobs:
            ASSERT_EQ(::symlink(QFile::encodeName(bobs).constData(), other.constData()), 0);
            break;
        case Swapped::LinkToRoots: {
            const QString roots = t.file(QStringLiteral("/private/etc/secret"), "root's secret");
            ASSERT_EQ(::chmod(QFile::encodeName(roots).constData(), 0600), 0);
            ASSERT_EQ(::symlink(QFile::encodeName(roots).constData(), other.constData()), 0);
            break;
        }
        }
        std::atomic<bool> swapping { true };
        std::thread swapper([&] {
            while (swapping.load(std::memory_order_relaxed))
                ::renameat2(AT_FDCWD, list.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE);
        });
        std::atomic<int> wrong { 0 };
        BoundedWorker reader(
            [&] {
                for (int i = 0; i < 4000; ++i) {
                    if (swapped == Swapped::LinkToRoots) {
                        const std::optional<QByteArray> read = UserFile::readDeciding(path);
                        if (read && *read != "her list")
                            ++wrong;
                        continue;
                    }
                    const UserFile file(path);
                    if (!(file.state() == State::Refused || (file.isRead() && file.data() == "her list")))
                        ++wrong;
                }
            },
            [&] {
                // A reader held in the pipe's open is let go by a writer.
                swapping = false;
                for (const QByteArray& name : { list, other }) {
                    if (const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
                        fd >= 0)
                        ::close(fd);
                }
            });
        EXPECT_TRUE(reader.join());
        swapping = false;
        swapper.join();
        EXPECT_EQ(wrong.load(), 0);
    }
}
