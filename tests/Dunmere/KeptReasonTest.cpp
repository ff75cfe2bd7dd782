// A removal that leaves an item, or part of it, says why; what left of it is told
// apart in the tally; and the privileged fall-back is never handed what the user's
// walk did not see. Run as the user of the home (501), as a user without rights would.
#include "Dunmere/MacFileAccesss/KeptRecords.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/model/FileEntity.h"
#include "support/FakeHelper.h"
#include "support/MacTree.h"
#include "support/TreeDiff.h"
#include "support/WithoutFileOverride.h"

#include "Platform/WalkContext.h"

#include <QFileInfo>

#include <gtest/gtest.h>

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

// When the user's walk cannot remove an item, the privileged helper is asked only
// for one the walk read whole: never for one holding a folder the user may not
// look into (which may hold another user's entries), whose entries all stay.
TEST(KeptReason, ThePrivilegedFallBackIsHandedOnlyWhatTheWalkReadWhole)
{
    UsersCaches u;
    FakeHelper helper;
    ASSERT_TRUE(helper.isListening());
    u.file(QStringLiteral("Closed/mine"), kMe);
    const QString theirs = u.file(QStringLiteral("Closed/hidden/theirs"), kOther);
    owned(u.at(QStringLiteral("Closed/hidden")), 0, 0700);
    u.file(QStringLiteral("Open/mine"), kMe);
    u.file(QStringLiteral("Open/locked/systems"), 0);
    owned(u.at(QStringLiteral("Open/locked")), 0, 0755);

    const auto removed = [&](const QString& item) {
        bool ok = false;
        EXPECT_TRUE(runAsUser(kMe, kStaff, [&] { ok = ScanGuard::removeUnder(item, { u.caches }); }));
        return ok;
    };
    const auto asked = [&](const QString& item) {
        for (const QVariantMap& r : helper.requests())
            if (r.value(QStringLiteral("command")).toInt() != 1
                && r.value(QStringLiteral("path")).toString().startsWith(item))
                return true;
        return false;
    };
    EXPECT_FALSE(removed(u.at(QStringLiteral("Closed"))));
    EXPECT_FALSE(asked(u.at(QStringLiteral("Closed")))) << "what the walk did not see is not handed on";
    EXPECT_TRUE(QFileInfo::exists(theirs));

    EXPECT_TRUE(removed(u.at(QStringLiteral("Open"))));
    EXPECT_TRUE(asked(u.at(QStringLiteral("Open")))) << "what the walk read whole may go to the helper";
    EXPECT_FALSE(QFileInfo::exists(u.at(QStringLiteral("Open"))));
}
