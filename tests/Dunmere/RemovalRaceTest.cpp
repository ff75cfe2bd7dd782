// Every removal of the engine against a folder swapped for a link while it
// runs: the link leads to a folder of the home that nobody chose, whose
// "victim" must outlive every try.
#include "Corvath/util/DescriptorWalk.h"
#include "Dunmere/MacFileAccesss/CacheOperation.h"
#include "Dunmere/MacFileAccesss/LogOperation.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/MacFileAccesss/TrashOperation.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/TrashEntity.h"
#include "Dunmere/model/app/AppUninstallEntity.h"

#include "support/LinkSwapper.h"
#include "support/MacTree.h"
#include "support/WalkStopAt.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <climits>
#include <unistd.h>

namespace {

std::shared_ptr<FileEntity> junk(const QString& path)
{
    auto e = std::make_shared<FileEntity>();
    e->setFilePath(path);
    e->setCheckState(CheckState::On, false, nullptr);
    return e;
}

std::shared_ptr<FileManageEntity> trashEntry(const QString& path, const QString& folder)
{
    auto e = std::make_shared<FileManageEntity>();
    e->setPath(path);
    e->setScanFolder(folder);
    e->setCheckState(CheckState::On, false, nullptr);
    return e;
}

// The deepest folder below item that this process holds open (the folder a
// removal is emptying), or null.
QString folderOpenBelow(const QString& item)
{
    QString deepest;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), buf, sizeof buf - 1);
        const QString at = n > 0 ? QFile::decodeName(QByteArray(buf, int(n))) : QString();
        if (at.startsWith(item + QLatin1Char('/')) && at.size() > deepest.size())
            deepest = at;
    }
    return deepest;
}

bool makeOwned(const QString& path, uint uid, const QByteArray& content = QByteArray())
{
    QFile f(path);
    if (!content.isNull()) {
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            return false;
        f.close();
    }
    return ::lchown(QFile::encodeName(path).constData(), uid, 20) == 0;
}

} // namespace

TEST(RemovalRace, NoRemovalOfTheEngineCanBeTurnedByASwappedLink)
{
    MacTree t;
    ASSERT_TRUE(t.isValid());
    const QString home = t.home();
    const QString precious = t.path(QStringLiteral("~/Documents/Precious"));
    const QString trash = home + QStringLiteral("/.Trash");
    QDir().mkpath(trash);

    struct Case {
        const char* name;
        QString folder; // the swapped folder "sw" lies in it
        std::function<void(const QString&)> remove;
    };
    const Case cases[] = {
        { "scan guard", t.path(QStringLiteral("~/Library/Caches/a")),
            [&](const QString& p) { ScanGuard::removeUnder(p, { t.path(QStringLiteral("~/Library/Caches")) }); } },
        { "user caches", t.path(QStringLiteral("~/Library/Caches/b")),
            [](const QString& p) {
                CacheOperation op;
                op.setUserCaches({ junk(p) });
                op.removeUserCaches();
            } },
        { "user logs", t.path(QStringLiteral("~/Library/Logs/c")),
            [](const QString& p) {
                LogOperation op;
                op.setUserLogs({ junk(p) });
                op.removeUserLogs();
            } },
        { "trashes", trash + QStringLiteral("/d"),
            [&](const QString& p) {
                TrashOperation op;
                auto drive = std::make_shared<DriveDataEntity>();
                drive->setAbsolutePath(trash);
                drive->addChild(trashEntry(p, home));
                drive->setCheckState(CheckState::On, false, nullptr);
                op.setTrashDatas({ drive });
                op.removeDriveDatas();
            } },
        { "trash entry removed", trash + QStringLiteral("/e"),
            [&](const QString& p) { trashEntry(p, home)->removeFromDunmereWithMethod(2); } },
        { "trash entry moved to the Trash", t.path(QStringLiteral("~/Downloads/f")),
            [&](const QString& p) {
                trashEntry(p, t.path(QStringLiteral("~/Downloads")))->removeFromDunmereWithMethod(1);
            } },
        { "leftovers", t.path(QStringLiteral("~/Library/Caches/g")),
            [](const QString& p) {
                auto r = std::dynamic_pointer_cast<AppUninstallEntity>(AppUninstallEntity::create());
                auto item = std::make_shared<AppItem>();
                item->setPath(p);
                item->setCheckState(CheckState::On, false, nullptr);
                r->setCacheItems(std::make_shared<AppItemList>(AppItemList { item }));
                r->removeCacheItems();
            } },
    };
    for (const Case& c : cases) {
        QDir().mkpath(c.folder + QStringLiteral("/sw"));
        const QString canary = makeCanary(precious + QStringLiteral("/victim"));
        LinkSwapper swapper(c.folder + QStringLiteral("/sw"), QStringLiteral("alt"), precious);
        ASSERT_TRUE(swapper.isValid()) << c.name;
        int turned = 0;
        swapper.start();
        for (int i = 0; i < 400; ++i) {
            swapper.refill("victim");
            c.remove(c.folder + QStringLiteral("/sw/victim"));
            if (!canaryAlive(canary)) {
                ++turned;
                makeCanary(canary);
            }
        }
        swapper.stop();
        EXPECT_EQ(turned, 0) << c.name;
        // Without the attacker the same removal does its work.
        swapper.refill("victim");
        c.remove(c.folder + QStringLiteral("/sw/victim"));
        EXPECT_FALSE(QFileInfo::exists(c.folder + QStringLiteral("/sw/victim"))) << c.name;
    }
}

TEST(RemovalRace, TheEmptiedApplicationFolderIsTakenOnlyThroughRealFolders)
{
    MacTree t;
    ASSERT_TRUE(t.isValid());
    // A folder of Applications that is a link into the home: the bundle "in" it
    // holds only a hidden entry, so it looks emptied after the removal.
    const QString precious = t.path(QStringLiteral("~/Documents/Precious"));
    const QString keep = t.file(QStringLiteral("~/Documents/Precious/Foo.app/.keep"), "keep");
    t.symlink(QStringLiteral("/Applications/Sub"), precious);
    const QString app = t.path(QStringLiteral("/Applications/Sub/Foo.app"));

    auto record = std::dynamic_pointer_cast<AppUninstallEntity>(AppUninstallEntity::create());
    record->setAppPath(app);
    auto bundle = std::make_shared<AppItem>();
    bundle->setPath(app);
    bundle->setCheckState(CheckState::On, false, nullptr);
    record->setBinariesItems(std::make_shared<AppItemList>(AppItemList { bundle }));
    UninstallOperation op;
    op.setUninstallApplist({ record });
    op.removeDetailUninstallApplications();
    EXPECT_TRUE(QFile::exists(keep));
}

// What changes under a removal the guard let through, at a stop test of the
// removal's own walk: the item replaced by another user's between the guard's
// look and the removal, or a folder being emptied moved elsewhere on the same
// file system. The removal takes nothing of what took the item's place, and
// nothing where the moved folder went.
TEST(RemovalRace, WhatChangesUnderAStartedRemovalIsNotTaken)
{
    constexpr uint me = 501, other = 502;
    struct Case {
        const char* name;
        std::function<void(const QString& item)> build;
        // Acts at a stop test of the walk; true once it acted.
        std::function<bool(const QString& item)> act;
        QStringList mustStay; // relative to the home
    };
    MacTree t;
    ASSERT_TRUE(t.isValid());
    makeOwned(t.home(), me);
    const QString caches = t.folder(QStringLiteral("~/Library/Caches"));
    const QString moved = t.path(QStringLiteral("~/Documents/Moved"));
    const auto replaceWithOthers = [&](const QString& item, bool folder) {
        if (::rename(QFile::encodeName(item).constData(), QFile::encodeName(item + QStringLiteral("-was")).constData())
            != 0)
            return false;
        if (!folder)
            return makeOwned(item, other, "theirs");
        return QDir().mkdir(item) && makeOwned(item, other) && makeOwned(item + QStringLiteral("/systems"), 0, "s")
            && makeOwned(item + QStringLiteral("/mine"), me, "m");
    };
    const Case cases[] = {
        { "the item replaced by another user's file", [&](const QString& item) { makeOwned(item, me, "mine"); },
            [&](const QString& item) { return replaceWithOthers(item, false); },
            { QStringLiteral("Library/Caches/item0") } },
        { "the item replaced by another user's folder",
            [&](const QString& item) {
                QDir().mkpath(item);
                makeOwned(item + QStringLiteral("/f"), me, "mine");
            },
            [&](const QString& item) { return replaceWithOthers(item, true); },
            { QStringLiteral("Library/Caches/item1/systems"), QStringLiteral("Library/Caches/item1/mine") } },
        { "a folder being emptied moved elsewhere",
            [&](const QString& item) {
                for (const char* sub : { "/p", "/q" }) {
                    QDir().mkpath(item + QLatin1String(sub));
                    makeOwned(item + QLatin1String(sub) + QStringLiteral("/f"), me, "mine");
                    makeCanary(moved + QLatin1String(sub));
                }
            },
            // Both the folder being emptied and the one still to come move
            // beside two of the same names, whichever is emptied first.
            [&](const QString& item) {
                if (folderOpenBelow(item).isEmpty())
                    return false;
                for (const char* sub : { "/p", "/q" })
                    QDir().rename(item + QLatin1String(sub), moved + QLatin1String(sub) + QStringLiteral("-moved"));
                return true;
            },
            { QStringLiteral("Documents/Moved/p/canary.txt"), QStringLiteral("Documents/Moved/q/canary.txt") } },
        { "a folder listed, then swapped for a link before it is entered",
            [&](const QString& item) {
                QDir().mkpath(item + QStringLiteral("/sub"));
                makeOwned(item + QStringLiteral("/f1"), me, "mine");
                makeOwned(item + QStringLiteral("/f2"), me, "mine");
                makeOwned(item + QStringLiteral("/sub/g"), me, "mine");
                makeCanary(moved + QStringLiteral("/linked"));
            },
            // Once the item's own files are going, so after its listing.
            [&](const QString& item) {
                if (QFileInfo::exists(item + QStringLiteral("/f1")) && QFileInfo::exists(item + QStringLiteral("/f2")))
                    return false;
                const QByteArray sub = QFile::encodeName(item + QStringLiteral("/sub"));
                return ::rename(sub.constData(), QByteArray(sub + "-was").constData()) == 0
                    && ::symlink(QFile::encodeName(moved + QStringLiteral("/linked")).constData(), sub.constData())
                    == 0;
            },
            { QStringLiteral("Documents/Moved/linked/canary.txt") } },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString item = caches + QStringLiteral("/item%1").arg(n++);
        c.build(item);
        bool acted = false;
        WalkStopAt* hook = nullptr;
        WalkStopAt atTest([&] {
            if (!acted && !(acted = c.act(item)))
                hook->reset(1);
        });
        hook = &atTest;
        atTest.reset(1);
        EXPECT_FALSE(ScanGuard::removeUnder(item, { caches }));
        EXPECT_TRUE(acted);
        for (const QString& stay : c.mustStay)
            EXPECT_TRUE(QFileInfo::exists(t.home() + QLatin1Char('/') + stay)) << stay.toStdString();
    }
}

// A folder inside the item is named when its folder is listed, and entered
// later: another user's folder put in its place meanwhile is never entered,
// nor what it holds taken, whichever of the two is entered first.
TEST(RemovalRace, AFolderSwappedAfterItsOwnerWasTestedIsNotEntered)
{
    constexpr uint me = 501, other = 502;
    MacTree t;
    ASSERT_TRUE(t.isValid());
    makeOwned(t.home(), me);
    const QString caches = t.folder(QStringLiteral("~/Library/Caches"));
    for (const bool inSweep : { false, true }) {
        SCOPED_TRACE(inSweep ? "in a sweep" : "on its own");
        const QString item = caches + (inSweep ? QStringLiteral("/swept") : QStringLiteral("/alone"));
        for (const char* sub : { "/s1", "/s2" }) {
            ASSERT_TRUE(QDir().mkpath(item + QLatin1String(sub)));
            ASSERT_TRUE(makeOwned(item + QLatin1String(sub), me));
            ASSERT_TRUE(makeOwned(item + QLatin1String(sub) + QStringLiteral("/f"), me, "mine"));
        }
        // While one of the two is being emptied, the other (tested already) is
        // replaced by another user's folder holding a file of the user's own.
        QString swapped;
        WalkStopAt* hook = nullptr;
        WalkStopAt atTest([&] {
            const QString open = folderOpenBelow(item);
            if (!swapped.isEmpty() || open.isEmpty()) {
                hook->reset(1);
                return;
            }
            swapped = item + (open.endsWith(QLatin1String("/s1")) ? QStringLiteral("/s2") : QStringLiteral("/s1"));
            const QByteArray at = QFile::encodeName(swapped);
            if (::rename(at.constData(), QByteArray(at + "-was").constData()) != 0 || !QDir().mkdir(swapped)
                || !makeOwned(swapped, other) || !makeOwned(swapped + QStringLiteral("/mine"), me, "m"))
                ADD_FAILURE() << "could not replace " << at.constData();
        });
        hook = &atTest;
        atTest.reset(1);
        std::optional<DescriptorWalk::Sweep> sweep;
        if (inSweep)
            sweep.emplace();
        EXPECT_FALSE(ScanGuard::removeUnder(item, { caches }));
        ASSERT_FALSE(swapped.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(swapped + QStringLiteral("/mine")));
        EXPECT_TRUE(QFileInfo(swapped).isDir());
    }
}
