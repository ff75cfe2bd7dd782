// Every removal of the engine against a folder swapped for a link while it
// runs: the link leads to a folder of the home that nobody chose, whose
// "victim" must outlive every try.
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

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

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
