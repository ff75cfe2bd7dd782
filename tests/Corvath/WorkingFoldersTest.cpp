/*
 * Runs the file and folder helpers of GeneralUtility against a MacTree, a sample tree in which
 * paths starting with ~/ stand for the home folder. Several getters also create what they name, so
 * the tests check the disk as well as the returned path: which folders appear, which are marked
 * hidden, and that nothing is made through a symbolic link. The rest covers container lookup, file
 * listings, access tests, alias files and the localised kind names read from sample items. Each
 * test builds its own tree, but within a test the order of calls often matters.
 */
#include "Corvath/util/GeneralUtility.h"

#include "Platform/Metadata.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace Md = Platform::Metadata;

TEST(WorkingFolders, DownloadFolderOnAFreshAccount)
{
    MacTree t;
    const QString support = t.path(QStringLiteral("~/Library/Application Support/RovoRodozoz"));
    // The test is only worth something if the folder is missing at first, so that what is found
    // later was made by the call below.
    ASSERT_FALSE(QFileInfo::exists(support));

    // One call makes three levels, and the loop below checks that each of them is a folder and
    // hidden, not just the last.
    EXPECT_EQ(GeneralUtility::appDownloadPath(), support + QStringLiteral("/temp/Download"));
    for (const QString& p :
        QStringList { support, support + QStringLiteral("/temp"), support + QStringLiteral("/temp/Download") }) {
        EXPECT_TRUE(QFileInfo(p).isDir()) << p.toStdString();
        EXPECT_TRUE(Md::isHidden(p)) << p.toStdString();
    }
    // The user's own support folder stays as it was.
    EXPECT_FALSE(Md::isHidden(t.path(QStringLiteral("~/Library/Application Support"))));

    // Table of getters without arguments and the subfolder each must create under the support
    // folder when asked.
    const struct {
        QString (*get)();
        const char* sub;
    } cases[] = {
        { &GeneralUtility::appTempPath, "/temp" },
        { &GeneralUtility::appConfigPath, "/config" },
        { &GeneralUtility::appSessionPath, "/session" },
        { &GeneralUtility::resourceBakupPath, "/ResourceBackup" },
    };
    for (const auto& c : cases) {
        const QString want = support + QLatin1String(c.sub);
        EXPECT_EQ(c.get(), want);
        EXPECT_TRUE(QFileInfo(want).isDir() && Md::isHidden(want)) << c.sub;
    }
}

TEST(WorkingFolders, GlobalAndBackupFolders)
{
    MacTree t;
    const QString global = t.path(QStringLiteral("~/zdglobal"));
    EXPECT_EQ(GeneralUtility::globalResourcePath(), global);
    // The first call had to create the folder, and it is hidden from then on.
    EXPECT_TRUE(Md::isHidden(global));

    // An existing folder is answered as it stands, nothing made or changed.
    ASSERT_TRUE(Md::setHidden(global, false));
    // The hidden mark was cleared by hand just before. Had this second call made or marked the
    // folder again, the mark would be back in the next check.
    EXPECT_EQ(GeneralUtility::globalResourcePath(), global);
    EXPECT_FALSE(Md::isHidden(global));

    const QString backup = t.path(QStringLiteral("~/Library/Application Support/Zidezozi/Backup"));
    EXPECT_EQ(GeneralUtility::zidezoziBackupFolder(), backup);
    EXPECT_TRUE(QFileInfo(backup).isDir());
    // The backup folder is created with its parents like the others, but stays visible.
    EXPECT_FALSE(Md::isHidden(backup));
}

// Our working folders are made through real folders only: a linked folder on
// the way, or a link in a folder's place, makes nothing where it leads.
TEST(WorkingFolders, NoneIsMadeThroughALink)
{
    MacTree t;
    const QString elsewhere = t.folder(QStringLiteral("/private/elsewhere"));
    const QString support = t.path(QStringLiteral("~/Library/Application Support"));
    // The real folder has to go first, since symlink() fails if the name is already in use.
    QDir(support).removeRecursively();
    t.folder(QStringLiteral("~/Library"));
    // This link lies on the way to the working folders; the next one stands in the place of the
    // global folder itself. The system call takes raw bytes, hence encodeName.
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(support).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(),
                  QFile::encodeName(t.path(QStringLiteral("~/zdglobal"))).constData()),
        0);
    // The returned paths are not looked at: what counts is that the link's target is still empty
    // afterwards.
    GeneralUtility::appDownloadPath();
    GeneralUtility::appConfigPath();
    GeneralUtility::zidezoziBackupFolder();
    // With a link in its place the global folder is not accepted, and the answer is null rather
    // than a path.
    EXPECT_TRUE(GeneralUtility::globalResourcePath().isNull());
    // The Hidden filter is needed because the working folders are made hidden; without it one made
    // here could go unnoticed.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // The target must not be marked hidden through the link either.
    EXPECT_FALSE(Md::isHidden(elsewhere));
}

TEST(WorkingFolders, ContainerEntryByBundleIdentifier)
{
    MacTree t;
    const QString folder = t.folder(QStringLiteral("~/Library/Containers"));
    // Differs from the identifier asked for only in case. The lookup passes over it and answers
    // the helper's entry, whose name merely begins with the identifier.
    t.folder(QStringLiteral("~/Library/Containers/COM.FOO.APP"));
    t.folder(QStringLiteral("~/Library/Containers/com.foo.app.helper"));
    const struct {
        const char* bundleId;
        const char* want; // null: none
    } cases[] = {
        { "com.foo.app", "com.foo.app.helper" }, { "com.Foo.app", nullptr }, // case counts
        { "", nullptr }, // no identifier owns anything
    };
    for (const auto& c : cases) {
        const QString got = GeneralUtility::findContainerFilesByPath(folder, QString::fromLatin1(c.bundleId));
        if (c.want)
            EXPECT_EQ(got, folder + QLatin1Char('/') + QLatin1String(c.want));
        else
            EXPECT_TRUE(got.isNull()) << c.bundleId;
    }
    // A folder that does not exist gives null, the same answer as no match.
    EXPECT_TRUE(
        GeneralUtility::findContainerFilesByPath(t.path(QStringLiteral("~/missing")), QStringLiteral("a")).isNull());
}

TEST(WorkingFolders, RegularFileListings)
{
    MacTree t;
    const QString top = t.folder(QStringLiteral("~/list"));
    const QString a = t.file(QStringLiteral("~/list/a"));
    // A dot file is listed like any other, and comes first because the dot sorts before letters.
    const QString b = t.file(QStringLiteral("~/list/.b"));
    const QString c = t.file(QStringLiteral("~/list/sub/c"));
    t.symlink(QStringLiteral("~/list/link"), a);
    // Neither link shows up in the results. If this one were followed, c would be listed a second
    // time under sublink.
    t.symlink(QStringLiteral("~/list/sublink"), t.path(QStringLiteral("~/list/sub")));

    EXPECT_EQ(GeneralUtility::allFilesAtPath(top, 0), (QStringList { b, a }));
    // With 1 as the second argument the listing goes down into sub and adds c; with 0 it stays at
    // the top level. allFilesOfSubPath gives the same list as 1.
    EXPECT_EQ(GeneralUtility::allFilesAtPath(top, 1), (QStringList { b, a, c }));
    EXPECT_EQ(GeneralUtility::allFilesOfSubPath(top), (QStringList { b, a, c }));
    EXPECT_TRUE(GeneralUtility::allFilesAtPath(t.path(QStringLiteral("~/missing")), 0).isEmpty());
}

TEST(WorkingFolders, AccessTests)
{
    MacTree t;
    const QString file = t.file(QStringLiteral("~/plain"));
    // Set explicitly so that the outcome does not depend on the permissions the file was created
    // with.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(GeneralUtility::hasWritePermission(file));
    EXPECT_FALSE(GeneralUtility::hasExecutablePermission(file));
    // For a folder, the execute permission means that it may be entered.
    EXPECT_TRUE(GeneralUtility::hasExecutablePermission(t.home()));
    EXPECT_FALSE(GeneralUtility::hasWritePermission(t.path(QStringLiteral("~/missing"))));
    EXPECT_FALSE(GeneralUtility::hasExecutablePermission(t.path(QStringLiteral("~/missing"))));
}

TEST(WorkingFolders, AliasFiles)
{
    MacTree t;
    const QString target = t.folder(QStringLiteral("~/Target"));
    const QString folder = t.folder(QStringLiteral("~/Aliases"));
    GeneralUtility::makeAliasToFolder(target, folder, QStringLiteral("To Target"));
    const QString alias = folder + QStringLiteral("/To Target");
    // The alias is an ordinary file carrying Finder data, not a symbolic link.
    ASSERT_TRUE(QFileInfo(alias).isFile());
    EXPECT_EQ(Md::fileType(alias), QByteArray("fdrp"));
    // Both bits are masked but only one is expected, so this also proves that kHasBeenInited is
    // clear.
    EXPECT_EQ(Md::finderFlags(alias) & (Md::kIsAlias | Md::kHasBeenInited), Md::kIsAlias);
    // The resource holds the target's path as file-system bytes.
    EXPECT_EQ(Md::resource(alias, "alis", 0), QFile::encodeName(target));

    // An item already there is not turned into an alias; names never leave the folder.
    const QString mine = t.file(QStringLiteral("~/Aliases/mine"), "data");
    GeneralUtility::makeAliasToFolder(target, folder, QStringLiteral("mine"));
    // Flags of 0 show that the existing file was left without the alias mark.
    EXPECT_EQ(Md::finderFlags(mine), 0);
    // Joined to the folder, this name would lead to ~/escaped, next to Aliases; the check below
    // looks exactly there.
    GeneralUtility::makeAliasToFolder(target, folder, QStringLiteral("../escaped"));
    EXPECT_FALSE(QFileInfo::exists(t.path(QStringLiteral("~/escaped"))));
}

TEST(WorkingFolders, KindNamesOfSampleItems)
{
    MacTree t;
    const QString work = t.folder(QStringLiteral("~/work"));
    // Null at this point because the tree has no application yet and the work folder has no sample
    // file.
    EXPECT_TRUE(GeneralUtility::itemKindForFile(QStringLiteral("application"), work).isNull());
    EXPECT_TRUE(GeneralUtility::itemKindForFile(QStringLiteral("file"), work).isNull());

    // Asking for the alias kind leaves a .DS_Store file in the work folder. That is why "file",
    // null a moment ago, has an answer two lines further on.
    EXPECT_EQ(GeneralUtility::itemKindForFile(QStringLiteral("alias"), work), QStringLiteral("Alias"));
    EXPECT_TRUE(QFileInfo(work + QStringLiteral("/.DS_Store")).isFile());
    EXPECT_FALSE(GeneralUtility::itemKindForFile(QStringLiteral("file"), work).isEmpty());
    EXPECT_EQ(GeneralUtility::itemKindForFile(QStringLiteral("folder"), work), QStringLiteral("Folder"));

    MacTree::App app;
    app.name = QStringLiteral("Zed");
    app.bundleId = QStringLiteral("com.zed");
    t.app(app);
    // A plain folder whose name sorts before Zed; the kind must still come from the application.
    t.folder(QStringLiteral("/Applications/Notes"));
    EXPECT_EQ(GeneralUtility::itemKindForFile(QStringLiteral("application"), work), QStringLiteral("Application"));

    const QString missing = t.path(QStringLiteral("~/missing"));
    EXPECT_TRUE(GeneralUtility::itemKindForFile(QStringLiteral("folder"), missing).isNull());
    EXPECT_TRUE(GeneralUtility::itemKindForFile(QStringLiteral("alias"), missing).isNull());
    // A kind name that is not known gives null even in a folder that exists.
    EXPECT_TRUE(GeneralUtility::itemKindForFile(QStringLiteral("other"), work).isNull());

    // A link at the sample's name is never written through, even to a place not there yet.
    const QString linked = t.folder(QStringLiteral("~/linked"));
    // Only the parent folder is made, so the link dangles. Opening it for writing would create the
    // file at this place, which the last check would see.
    const QString away = t.path(QStringLiteral("/private/away"));
    t.folder(QStringLiteral("/private"));
    ASSERT_EQ(::symlink(QFile::encodeName(away).constData(),
                  QFile::encodeName(linked + QStringLiteral("/.DS_Store")).constData()),
        0);
    // The alias kind is asked for because it is the request that writes the sample file.
    GeneralUtility::itemKindForFile(QStringLiteral("alias"), linked);
    EXPECT_FALSE(QFileInfo::exists(away));
}
