/*
 * Checks which notifications an application listing posts and which images file and trash records
 * hand out, all against a temporary Mac tree. The first test observes the shared notification
 * center while AppOperation lists; the other two read icons and compare their cache keys, where an
 * equal key means the same shared image data and not merely equal pixels. RuntimeVar is shared by
 * the whole process, so the tests that set its cache folder path or icon dictionary put an empty
 * value back when they finish.
 */
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/TrashEntity.h"

#include "support/AppFixtures.h"

#include "Platform/NotificationCenter.h"

#include <gtest/gtest.h>

using AppFixtures::spec;
using Platform::Notification;
using Platform::NotificationCenter;

namespace {

// Builds a new record on each call, so two calls that give equal keys share an image held outside
// the record.
QImage rowIcon(const QString& path)
{
    FileEntity e;
    e.setFilePath(path);
    e.setFileName(QFileInfo(path).fileName());
    return e.image();
}

} // namespace

TEST(IconsAndNotices, ExclusionListingPostsLoadProcessBeforeTheFolderTest)
{
    MacTree t;
    RuntimeVar::shared().setCacheFolderPath(t.folder(QStringLiteral("/engine-cache")));
    const QString foo = t.app(spec(QStringLiteral("Foo"), QStringLiteral("com.v.foo")));
    const QString mine
        = t.app(spec(QStringLiteral("Mine"), QStringLiteral("com.v.mine"), QStringLiteral("~/Applications")));
    const QString onVolume
        = t.app(spec(QStringLiteral("V"), QStringLiteral("com.v.v"), QStringLiteral("/Volumes/Disk/Applications")));
    // The three applications cover one case each: foo lies in the folder excluded below, onVolume
    // on another volume, and mine in neither.
    AppFixtures::RegistryOverride registry(&ZDCopyAllApplicationURLs,
        { QUrl::fromLocalFile(foo), QUrl::fromLocalFile(onVolume), QUrl::fromLocalFile(mine) });
    QStringList posted;
    auto& center = NotificationCenter::defaultCenter();
    const auto token = center.addObserver(QStringLiteral("Load_Process"), nullptr, [&](const Notification& n) {
        EXPECT_EQ(n.object, nullptr);
        posted.append(n.userInfo.value(QStringLiteral("filePath")).toString());
    });

    AppOperation op;
    const AppList apps = op.queryAllInstalledAppWithExcludeFilter({ t.path(QStringLiteral("/Applications")) });
    center.removeObserver(token);
    // Reset ahead of ASSERT_EQ, which leaves the test at once on failure and would otherwise let
    // the shared path go on pointing into this tree.
    RuntimeVar::shared().setCacheFolderPath(QString());
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps.first()->appPath(), mine);
    // foo is missing from the result yet has its notice, which shows that the notice goes out
    // before the exclusion is applied. The comparison also fixes the order, that of the registry.
    EXPECT_EQ(posted, (QStringList { foo, mine })) << "every application but those on other volumes, excluded ones too";
    // The other listings post nothing.
    posted.clear();
    op.queryAllInstalledAppWithFilter({});
    EXPECT_TRUE(posted.isEmpty());
}

TEST(IconsAndNotices, RowIconsAreSharedByKindAndExtension)
{
    MacTree t;
    // Starting from an empty dictionary means the keys looked for at the end were put there by the
    // lookups in this test.
    RuntimeVar::shared().setExtIconDict({});
    // The first four names carry no extension, so a difference between their icons can only come
    // from the content.
    const QString plainA = t.file(QStringLiteral("~/c/a"), "no signature");
    const QString plainB = t.file(QStringLiteral("~/c/b"), "nothing either");
    const QString office = t.file(QStringLiteral("~/c/doc"), QByteArray::fromHex("D0CF11E0A1B11AE1"));
    const QString pdf = t.file(QStringLiteral("~/c/paper"), "%PDF-1.4\n");
    const QString folderA = t.folder(QStringLiteral("~/c/d1"));
    const QString folderB = t.folder(QStringLiteral("~/c/d2"));
    const QString logA = t.file(QStringLiteral("~/c/x.log"), "1");
    const QString logB = t.file(QStringLiteral("~/c/y.log"), "2");

    const qint64 file = rowIcon(plainA).cacheKey();
    // A null QImage has cache key 0, so this rules out the comparisons below passing on missing
    // images.
    EXPECT_NE(file, 0);
    EXPECT_EQ(rowIcon(plainB).cacheKey(), file);
    EXPECT_EQ(rowIcon(office).cacheKey(), file) << "office documents take the plain file icon";
    const qint64 folder = rowIcon(folderA).cacheKey();
    EXPECT_EQ(rowIcon(folderB).cacheKey(), folder);
    EXPECT_NE(folder, file);
    const qint64 log = rowIcon(logA).cacheKey();
    EXPECT_EQ(rowIcon(logB).cacheKey(), log);
    EXPECT_NE(log, file);
    // Content that names a type, and a path that is gone, go by the (empty) extension.
    const qint64 typed = rowIcon(pdf).cacheKey();
    EXPECT_NE(typed, file);
    EXPECT_EQ(rowIcon(t.path(QStringLiteral("~/c/gone"))).cacheKey(), typed);
    const auto& icons = RuntimeVar::shared().extIconDict();
    EXPECT_TRUE(icons.contains(QStringLiteral("file")) && icons.contains(QStringLiteral("folder"))
        && icons.contains(QStringLiteral("log")) && icons.contains(QString()));

    // A record keeps the icon it has; one without a path has none.
    FileEntity kept;
    kept.setFilePath(logA);
    // The pixels are left uninitialised, which does no harm because only the cache key is
    // compared.
    const QImage own(4, 4, QImage::Format_ARGB32);
    kept.setImage(own);
    EXPECT_EQ(kept.image().cacheKey(), own.cacheKey());
    EXPECT_TRUE(FileEntity().image().isNull());
    RuntimeVar::shared().setExtIconDict({});
}

TEST(IconsAndNotices, TrashEntryIconIsTheWorkspaceIconKept)
{
    MacTree t;
    FileManageEntity e;
    e.setPath(t.file(QStringLiteral("~/.Trash/old.txt"), "x"));
    const QImage first = e.icon();
    ASSERT_FALSE(first.isNull());
    // The second call must return the same image data as the first, not a new image that looks
    // alike.
    EXPECT_EQ(e.icon().cacheKey(), first.cacheKey());

    FileManageEntity preset;
    preset.setPath(e.path());
    const QImage own(3, 3, QImage::Format_ARGB32);
    preset.setIcon(own);
    EXPECT_EQ(preset.icon().cacheKey(), own.cacheKey());

    FileManageEntity gone;
    gone.setPath(t.path(QStringLiteral("~/.Trash/gone")));
    EXPECT_TRUE(gone.icon().isNull());
}
