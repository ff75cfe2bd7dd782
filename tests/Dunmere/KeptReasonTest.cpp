// A removal that leaves an item, or part of it, says why; what left of it is told
// apart in the tally; and the privileged fall-back is never handed what the user's
// walk did not see. Run as the user of the home (501), as a user without rights would.
#include "Dunmere/MacFileAccesss/KeptRecords.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/model/FileEntity.h"
#include "support/FakeHelper.h"
#include "support/MacTree.h"
#include "support/TreeDiff.h"
#include "support/WalkStopAt.h"
#include "support/WithoutFileOverride.h"

#include "Platform/WalkContext.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
void PrintTo(KeptReason why, std::ostream* os) { *os << "KeptReason " << int(why); }
} // namespace Platform

namespace {

constexpr uint kMe = 501, kOther = 502, kStaff = 20;
using Platform::KeptReason;

void owned(const QString& path, uint uid, mode_t mode = 0)
{
    const QByteArray p = QFile::encodeName(path);
    EXPECT_EQ(::lchown(p.constData(), uid, kStaff), 0) << p.constData();
    if (mode) {
        EXPECT_EQ(::chmod(p.constData(), mode), 0) << p.constData();
    }
}

// A tree whose home and caches are the user's, as a new user's are.
struct UsersCaches {
    MacTree t;
    QString caches;
    UsersCaches()
    {
        ::chmod(QFile::encodeName(t.root()).constData(), 0755);
        caches = t.folder(QStringLiteral("~/Library/Caches"));
        for (const QString& f : { t.home(), t.path(QStringLiteral("~/Library")), caches })
            owned(f, kMe, 0755);
    }
    // A file of the given owner and size below the caches, its folders the user's.
    QString file(const QString& rel, uint owner, qint64 size = 20000)
    {
        const QString path = t.sizedFile(QStringLiteral("~/Library/Caches/") + rel, size);
        for (QString up = QFileInfo(path).path(); up != caches; up = QFileInfo(up).path())
            owned(up, kMe);
        owned(path, owner);
        return path;
    }
    QString at(const QString& rel) const { return caches + QLatin1Char('/') + rel; }
    // A folder or a file of the Mac tree, of the given owner and mode; its
    // folders root's at 0755 unless made otherwise before.
    QString macFolder(const QString& mac, uint owner = 0, mode_t mode = 0755)
    {
        const QString path = t.folder(mac);
        owned(path, owner, mode);
        return path;
    }
    QString macFile(const QString& mac, uint owner = 0)
    {
        const QString path = t.sizedFile(mac, 4096);
        owned(path, owner, 0644);
        return path;
    }
};

// What the tree holds below path, as du counts it.
quint64 du(const QString& path)
{
    quint64 sum = 0;
    for (const quint64 bytes : TreeDiff::entries(path))
        sum += bytes;
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
        sum += quint64(st.st_blocks) * 512;
    return sum;
}

} // namespace

// Each way an item stays, at the top of the item and deeper inside: the reason the
// removal gives, what is left, and the bytes that left of an item that stays, told
// apart in the tally as du sees them go.
TEST(KeptReason, ARemovalThatLeavesAnItemSaysWhyAndTellsWhatLeftOfIt)
{
    UsersCaches u;
    struct Case {
        const char* name;
        QString item;
        KeptReason why;
        QStringList stays; // relative to the caches
    };
    QList<Case> cases;
    // A locked folder just inside the item, holding the system's file.
    u.file(QStringLiteral("Top/mine"), kMe);
    u.file(QStringLiteral("Top/locked/big"), 0, 100000);
    owned(u.at(QStringLiteral("Top/locked")), 0, 0755);
    cases.append({ "a locked folder at the top", u.at(QStringLiteral("Top")), KeptReason::Rights,
        { QStringLiteral("Top"), QStringLiteral("Top/locked"), QStringLiteral("Top/locked/big") } });
    // The same, three folders down.
    u.file(QStringLiteral("Deep/mine"), kMe);
    u.file(QStringLiteral("Deep/a/b/mine"), kMe);
    u.file(QStringLiteral("Deep/a/b/locked/big"), 0, 100000);
    owned(u.at(QStringLiteral("Deep/a/b/locked")), 0, 0755);
    cases.append({ "a locked folder deeper inside", u.at(QStringLiteral("Deep")), KeptReason::Rights,
        { QStringLiteral("Deep"), QStringLiteral("Deep/a"), QStringLiteral("Deep/a/b"),
            QStringLiteral("Deep/a/b/locked"), QStringLiteral("Deep/a/b/locked/big") } });
    // The item itself in a folder only the system may change.
    const QString inLocked = u.file(QStringLiteral("Held/entry"), 0, 8000);
    owned(u.at(QStringLiteral("Held")), 0, 0755);
    cases.append({ "the item's own folder locked", inLocked, KeptReason::Rights, { QStringLiteral("Held/entry") } });
    // A sticky folder lets only the owners of an entry or of the folder take it away.
    u.file(QStringLiteral("Sticky/systems"), 0, 8000);
    owned(u.at(QStringLiteral("Sticky")), 0, 01777);
    cases.append({ "the system's file in a sticky folder", u.at(QStringLiteral("Sticky")), KeptReason::Rights,
        { QStringLiteral("Sticky"), QStringLiteral("Sticky/systems") } });
    // Another user's entry stays, with the folders holding it.
    u.file(QStringLiteral("Shared/mine"), kMe);
    u.file(QStringLiteral("Shared/sub/theirs"), kOther);
    cases.append({ "another user's entry inside", u.at(QStringLiteral("Shared")), KeptReason::OthersEntries,
        { QStringLiteral("Shared"), QStringLiteral("Shared/sub"), QStringLiteral("Shared/sub/theirs") } });
    // A folder the user may not even look into.
    u.file(QStringLiteral("Closed/mine"), kMe);
    u.file(QStringLiteral("Closed/hidden/theirs"), kOther);
    owned(u.at(QStringLiteral("Closed/hidden")), 0, 0700);
    cases.append({ "a folder the user may not read", u.at(QStringLiteral("Closed")), KeptReason::Rights,
        { QStringLiteral("Closed"), QStringLiteral("Closed/hidden"), QStringLiteral("Closed/hidden/theirs") } });
    u.file(QStringLiteral("Whole/sub/mine"), kMe);
    cases.append({ "nothing in the way", u.at(QStringLiteral("Whole")), KeptReason::None, {} });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = QFileInfo(c.item).path();
        const quint64 before = du(c.item);
        const auto entriesBefore = TreeDiff::entries(base);
        Platform::WalkContext::Tally tally;
        bool ok = false;
        ScanGuard::Leftover left;
        auto record = std::make_shared<FileEntity>();
        KeptReason told = KeptReason::None;
        ASSERT_TRUE(runAsUser(kMe, kStaff, [&] {
            const Platform::WalkContext::Scope scope({ nullptr, &tally });
            const KeptRecords::Watch watch([&](const std::shared_ptr<ItemBase>& r) { told = r->keptReason(); });
            ok = ScanGuard::removeUnder(c.item, { u.caches }, &left);
            KeptRecords::noteOutcome(record, ok, left.reason());
        }));
        EXPECT_EQ(ok, c.why == KeptReason::None);
        EXPECT_EQ(left.reason(), c.why);
        EXPECT_EQ(record->keptReason(), c.why);
        EXPECT_EQ(told, c.why) << "the watch hears of each record left";
        QStringList stays;
        for (const QString& rel : c.stays)
            if (!QFileInfo::exists(u.at(rel)))
                stays << rel;
        EXPECT_EQ(stays, QStringList()) << "gone though it stays";
        QStringList chosen;
        for (auto it = entriesBefore.cbegin(); it != entriesBefore.cend(); ++it)
            if ((it.key() == c.item || it.key().startsWith(c.item + QLatin1Char('/')))
                && !c.stays.contains(it.key().mid(u.caches.size() + 1)))
                chosen << it.key();
        quint64 lost = 0;
        EXPECT_EQ(TreeDiff::unexpected(entriesBefore, TreeDiff::entries(base), chosen, lost), QStringList());
        EXPECT_EQ(quint64(tally.bytesFreed()), before - du(c.item)) << "the tally counts what left";
        EXPECT_EQ(tally.partlyFreed(), ok ? 0 : tally.bytesFreed()) << "what left of an item that stays is told apart";
    }
}

namespace {

// Where a removal that ends with the privileged helper stands: the item is
// removed as the user first, the fall-back asked with the path afterwards.
struct FallBack {
    UsersCaches u;
    FakeHelper helper;
    FallBack()
    {
        // The system's folders, root's and open to no one else, as on a Mac.
        for (const char* mac : { "/Users", "/Library", "/Library/Caches" })
            u.macFolder(QLatin1String(mac));
        for (const char* mac : { "/Users/bob", "/Users/bob/Library", "/Users/bob/Library/Caches" })
            u.macFolder(QLatin1String(mac), kOther);
    }
    bool askedToRemove() const { return helper.commands().contains(9); }
    // Removes item, found in the folder scanned, as the user (or as root
    // cleaning for the user); the reason it stays, or None when it went.
    KeptReason remove(const QString& item, const QString& scanned, bool asUser = true)
    {
        ScanGuard::Leftover left;
        bool ok = false;
        const auto act = [&] { ok = ScanGuard::removeUnder(item, { scanned }, &left); };
        if (asUser)
            EXPECT_TRUE(runAsUser(kMe, kStaff, act));
        else
            act();
        EXPECT_EQ(ok, left.reason() == KeptReason::None);
        return left.reason();
    }
};

bool lexists(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Renames the folder aside and puts a link to target in its place, as its owner may.
void swapForLink(const QString& folder, const QString& target)
{
    EXPECT_EQ(::rename(QFile::encodeName(folder).constData(),
                  QFile::encodeName(folder + QStringLiteral(".aside")).constData()),
        0);
    EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(folder).constData()), 0);
}

} // namespace

// When the user's walk cannot remove an item, the privileged helper is asked only
// for one the walk read whole: never for one it could not open, list or look
// into (which may hold another user's entries), whose entries all stay.
TEST(KeptReason, ThePrivilegedFallBackIsHandedOnlyWhatTheWalkReadWhole)
{
    struct Case {
        const char* name;
        std::function<QString(FallBack&)> make; // the item
        QString theirs; // bob's entry in it
        bool asUser;
        std::function<void(FallBack&)> atListing; // at the walk's first look inside the item
        bool asked;
    };
    const Case cases[] = {
        { "the item itself cannot be opened",
            [](FallBack& f) {
                f.u.macFile(QStringLiteral("/Library/Caches/Shut/theirs"), kOther);
                return f.u.macFolder(QStringLiteral("/Library/Caches/Shut"), 0, 0700);
            },
            QStringLiteral("theirs"), true, nullptr, false },
        { "a folder inside cannot be opened",
            [](FallBack& f) {
                f.u.macFile(QStringLiteral("/Library/Caches/Closed/systems"));
                f.u.macFile(QStringLiteral("/Library/Caches/Closed/hidden/theirs"), kOther);
                f.u.macFolder(QStringLiteral("/Library/Caches/Closed/hidden"), 0, 0700);
                return f.u.macFolder(QStringLiteral("/Library/Caches/Closed"));
            },
            QStringLiteral("hidden/theirs"), true, nullptr, false },
        { "an entry cannot be looked at",
            [](FallBack& f) {
                f.u.macFile(QStringLiteral("/Library/Caches/Blind/theirs"), kOther);
                return f.u.macFolder(QStringLiteral("/Library/Caches/Blind"), 0, 0744);
            },
            QStringLiteral("theirs"), true, nullptr, false },
        { "the listing fails",
            [](FallBack& f) {
                // Not empty, so that it is opened and listed, not removed at once.
                f.u.macFile(QStringLiteral("/Library/Caches/Gone/systems"));
                return f.u.macFolder(QStringLiteral("/Library/Caches/Gone"));
            },
            QStringLiteral("theirs"), false,
            [](FallBack& f) {
                // The open folder goes, and another takes its name: listing the one opened fails.
                const QString gone = f.u.t.path(QStringLiteral("/Library/Caches/Gone"));
                EXPECT_EQ(::unlink(QFile::encodeName(gone + QStringLiteral("/systems")).constData()), 0);
                EXPECT_EQ(::rmdir(QFile::encodeName(gone).constData()), 0);
                f.u.macFolder(QStringLiteral("/Library/Caches/Gone"));
                f.u.macFile(QStringLiteral("/Library/Caches/Gone/theirs"), kOther);
            },
            false },
        { "read whole",
            [](FallBack& f) {
                f.u.macFile(QStringLiteral("/Library/Caches/Open/systems"));
                return f.u.macFolder(QStringLiteral("/Library/Caches/Open"));
            },
            QString(), true, nullptr, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FallBack f;
        ASSERT_TRUE(f.helper.isListening());
        const QString item = c.make(f);
        const QString theirs = item + QLatin1Char('/') + c.theirs;
        const QString scanned = f.u.t.path(QStringLiteral("/Library/Caches"));
        bool acted = false;
        std::optional<WalkStopAt> atListing;
        if (c.atListing) {
            // The walk tests its stop flag at the item, then once more just before listing it.
            atListing.emplace([&] {
                acted = true;
                c.atListing(f);
            });
            atListing->reset(2);
        }
        const KeptReason why = f.remove(item, scanned, c.asUser);
        atListing.reset();
        EXPECT_EQ(acted, bool(c.atListing));
        EXPECT_EQ(f.askedToRemove(), c.asked) << "only what the walk read whole goes to the helper";
        EXPECT_EQ(why == KeptReason::None, c.asked);
        if (c.asked) {
            EXPECT_FALSE(lexists(item));
        } else {
            EXPECT_TRUE(lexists(theirs)) << "another user's entry stays";
        }
    }
}

// The helper takes a path and acts as root, so it is asked only where no one but
// root can change what that path names: every folder from the Mac root down to
// the item root's and open to no one else (a sticky one only where the next
// name is root's), and no folder in the item that another user may write. Each
// case changes the tree as the request would reach the helper, the way the
// user, or another user, could; anything else stays, for want of rights.
TEST(KeptReason, ThePrivilegedFallBackIsAskedOnlyWhereNoOneButRootCanChangeThePath)
{
    struct Case {
        const char* name;
        std::function<QString(FallBack&)> make; // the item
        QString scanned; // Mac path
        std::function<void(FallBack&)> atRequest;
        bool asked;
        QStringList stays; // bob's entries, Mac paths
    };
    const QString homeCaches = QStringLiteral("~/Library/Caches");
    const QString caches = QStringLiteral("/Library/Caches");
    const QStringList bobsFour { QStringLiteral("/Users/bob/Library/Caches/Locked/1"),
        QStringLiteral("/Users/bob/Library/Caches/Locked/2"), QStringLiteral("/Users/bob/Library/Caches/Locked/3"),
        QStringLiteral("/Users/bob/Library/Caches/Locked/4") };
    const Case cases[] = {
        { "the user's own locked folder, her caches swapped for a link to bob's",
            [&](FallBack& f) {
                for (const QString& p : bobsFour)
                    f.u.macFile(p, kOther);
                f.u.macFile(QStringLiteral("~/Library/Caches/Locked/mine"), kMe);
                return f.u.macFolder(QStringLiteral("~/Library/Caches/Locked"), kMe, 0555);
            },
            homeCaches,
            [](FallBack& f) { swapForLink(f.u.caches, f.u.t.path(QStringLiteral("/Users/bob/Library/Caches"))); },
            false, bobsFour },
        { "the system's folder in the user's caches, her caches swapped for a link to bob's",
            [](FallBack& f) {
                f.u.macFile(QStringLiteral("/Users/bob/Library/Caches/Sys/x/theirs"), kOther);
                f.u.macFolder(QStringLiteral("/Users/bob/Library/Caches/Sys"), kOther);
                f.u.macFile(QStringLiteral("~/Library/Caches/Sys/x/systems"));
                f.u.macFolder(QStringLiteral("~/Library/Caches/Sys"));
                return f.u.macFolder(QStringLiteral("~/Library/Caches/Sys/x"));
            },
            homeCaches,
            [](FallBack& f) { swapForLink(f.u.caches, f.u.t.path(QStringLiteral("/Users/bob/Library/Caches"))); },
            false, { QStringLiteral("/Users/bob/Library/Caches/Sys/x/theirs") } },
        { "a folder on the way open to the group, swapped for a link to bob's",
            [](FallBack& f) {
                f.u.macFile(QStringLiteral("/Users/bob/Sub/x/theirs"), kOther);
                f.u.macFolder(QStringLiteral("/Users/bob/Sub"), kOther);
                f.u.macFile(QStringLiteral("/Library/Caches/Team/Sub/x/systems"));
                f.u.macFolder(QStringLiteral("/Library/Caches/Team/Sub"));
                f.u.macFolder(QStringLiteral("/Library/Caches/Team"), 0, 0775);
                return f.u.macFolder(QStringLiteral("/Library/Caches/Team/Sub/x"));
            },
            caches,
            [](FallBack& f) {
                swapForLink(f.u.t.path(QStringLiteral("/Library/Caches/Team/Sub")),
                    f.u.t.path(QStringLiteral("/Users/bob/Sub")));
            },
            false, { QStringLiteral("/Users/bob/Sub/x/theirs") } },
        { "a folder like /tmp inside the item, bob drops a file there",
            [](FallBack& f) {
                f.u.macFile(QStringLiteral("/Library/Caches/Shared/tmp/systems"));
                f.u.macFolder(QStringLiteral("/Library/Caches/Shared/tmp"), 0, 01777);
                return f.u.macFolder(QStringLiteral("/Library/Caches/Shared"));
            },
            caches, [](FallBack& f) { f.u.macFile(QStringLiteral("/Library/Caches/Shared/tmp/theirs"), kOther); },
            false, { QStringLiteral("/Library/Caches/Shared/tmp/theirs") } },
        { "the user's own folder as the item, opened to others and bob drops a file there",
            [](FallBack& f) {
                f.u.macFile(QStringLiteral("/Library/Caches/Mine/mine"), kMe);
                return f.u.macFolder(QStringLiteral("/Library/Caches/Mine"), kMe, 0555);
            },
            caches,
            [](FallBack& f) {
                owned(f.u.t.path(QStringLiteral("/Library/Caches/Mine")), kMe, 0777);
                f.u.macFile(QStringLiteral("/Library/Caches/Mine/theirs"), kOther);
            },
            false, { QStringLiteral("/Library/Caches/Mine/theirs") } },
        { "the system's item under the system's folders",
            [](FallBack& f) {
                f.u.macFile(QStringLiteral("/Library/Caches/x/systems"));
                return f.u.macFolder(QStringLiteral("/Library/Caches/x"));
            },
            caches, nullptr, true, {} },
        { "the system's item below a sticky folder",
            [](FallBack& f) {
                f.u.macFile(QStringLiteral("/Library/Caches/Tmp/Sys/systems"));
                f.u.macFolder(QStringLiteral("/Library/Caches/Tmp"), 0, 01777);
                return f.u.macFolder(QStringLiteral("/Library/Caches/Tmp/Sys"));
            },
            caches, nullptr, true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FallBack f;
        ASSERT_TRUE(f.helper.isListening());
        const QString item = c.make(f);
        bool changed = false;
        f.helper.setOnRequest([&](const QVariantMap& r) {
            if (c.atRequest && r.value(QStringLiteral("command")).toInt() == 9) {
                changed = true;
                c.atRequest(f);
            }
        });
        const KeptReason why = f.remove(item, f.u.t.path(c.scanned));
        f.helper.setOnRequest(nullptr);
        EXPECT_EQ(f.askedToRemove(), c.asked);
        EXPECT_EQ(why, c.asked ? KeptReason::None : KeptReason::Rights) << "what stays needs administrator rights";
        EXPECT_EQ(lexists(item), !c.asked);
        // Once changed, what the path names is bob's.
        for (const QString& p : c.stays)
            EXPECT_TRUE(!changed || lexists(f.u.t.path(p))) << "bob's " << qPrintable(p);
    }
}

// Each way a removal can leave an item maps to the reason its row gives; a
// reason of the item's own (a stop, a mount, another user's entries, a look
// that refused it) goes before the errno of the act that failed.
TEST(KeptReason, EachWayARemovalEndsHasItsReason)
{
    struct Case {
        const char* name;
        ScanGuard::Leftover left;
        KeptReason why;
    };
    const auto failedWith = [](int err) {
        ScanGuard::Leftover l;
        l.error = err;
        return l;
    };
    ScanGuard::Leftover stopped = failedWith(EACCES), mounted = failedWith(EACCES), others = failedWith(EBUSY),
                        refused = failedWith(EACCES);
    stopped.stopped = true;
    mounted.mountPoints = QStringList { QStringLiteral("/Volumes/x") };
    others.keptOthers = true;
    refused.refused = true;
    ScanGuard::Leftover stoppedInOthers = others;
    stoppedInOthers.stopped = true;
    ScanGuard::Leftover othersAndMount = mounted;
    othersAndMount.keptOthers = true;
    const Case cases[] = {
        { "removed", failedWith(0), KeptReason::None },
        { "no right", failedWith(EACCES), KeptReason::Rights },
        { "not permitted", failedWith(EPERM), KeptReason::Rights },
        { "busy", failedWith(EBUSY), KeptReason::InUse },
        { "a running program's file", failedWith(ETXTBSY), KeptReason::InUse },
        { "filled again meanwhile", failedWith(ENOTEMPTY), KeptReason::Changed },
        { "moved while emptied", failedWith(ESTALE), KeptReason::Changed },
        { "a link on the way", failedWith(ELOOP), KeptReason::Changed },
        { "a file on the way", failedWith(ENOTDIR), KeptReason::Changed },
        { "taken meanwhile", failedWith(EEXIST), KeptReason::Changed },
        { "anything else", failedWith(EIO), KeptReason::Failed },
        { "the last look refused it", refused, KeptReason::Changed },
        { "stopped", stopped, KeptReason::Stopped },
        { "a mount inside", mounted, KeptReason::MountPoint },
        { "another user's entries", others, KeptReason::OthersEntries },
        { "stopped among another user's entries", stoppedInOthers, KeptReason::Stopped },
        { "another user's entries and a mount", othersAndMount, KeptReason::OthersEntries },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.left.reason(), c.why) << c.name;
}
