/*
 * Checks that the folder getters of GeneralUtility answer with places inside a MacTree rather than
 * with the machine's own folders. Getters with one fixed answer run through a table of function
 * pointers and Mac paths. The other tests cover answers that change with the system version, with
 * a directory number and a domain mask, or with the folders present on disk. Each test sets up its
 * tree before it calls a getter.
 */
#include "Corvath/util/GeneralUtility.h"

#include "Platform/Paths.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(StandardPaths, FoldersOfTheMacTree)
{
    MacTree t;
    // The getters are static and take no arguments, so plain function pointers can hold them. The
    // second column is a Mac path that t.path() maps into the tree, with "~" for the home folder.
    const struct {
        QString (*get)();
        const char* mac;
    } cases[] = {
        { &GeneralUtility::userDeskTopPath, "~/Desktop" },
        { &GeneralUtility::localApplicationPath, "/Applications" },
        { &GeneralUtility::userApplicationPath, "~/Applications" },
        { &GeneralUtility::userCachesPath, "~/Library/Caches" },
        { &GeneralUtility::userLibrary, "~/Library" },
        { &GeneralUtility::userApplicationSupportPath, "~/Library/Application Support" },
        { &GeneralUtility::userDeveloperPath, "~/Developer" },
        { &GeneralUtility::userMoviePath, "~/Movies" },
        { &GeneralUtility::userMusicPath, "~/Music" },
        { &GeneralUtility::userPicturePath, "~/Pictures" },
        { &GeneralUtility::userDownlodsPath, "~/Downloads" },
        { &GeneralUtility::userDocumentPath, "~/Documents" },
        { &GeneralUtility::userHomePath, "~" },
        { &GeneralUtility::applicationUtilityPath, "/Applications/Utilities" },
        { &GeneralUtility::userPreferencesPath, "~/Library/Preferences" },
        { &GeneralUtility::appDockIconPlistPath, "~/Library/Preferences/com.apple.dock.plist" },
        { &GeneralUtility::iosBackupFoloder, "~/Library/Application Support/MobileSync/Backup" },
        { &GeneralUtility::userTrashPath, "~/.Trash" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.get(), t.path(QString::fromLatin1(c.mac))) << c.mac;
    // The temporary folder has no fixed Mac path to compare with, so the expected value comes from
    // the platform layer.
    EXPECT_EQ(GeneralUtility::tempPath(), Platform::temporaryDirectory());
}

TEST(StandardPaths, VersionDependentFolders)
{
    MacTree t;
    // The two versions stand on either side of the change: 10.14.6 still gives /Applications,
    // 10.15 gives /System/Applications. The second call also shows that a version set later takes
    // effect at once.
    t.setSystemVersion(QStringLiteral("10.14.6"));
    EXPECT_EQ(GeneralUtility::systemApplicationPath(), t.path(QStringLiteral("/Applications")));
    t.setSystemVersion(QStringLiteral("10.15"));
    EXPECT_EQ(GeneralUtility::systemApplicationPath(), t.path(QStringLiteral("/System/Applications")));
    t.setSystemVersion(QStringLiteral("10.7.5"));
    EXPECT_EQ(GeneralUtility::userTrashPath(), t.home() + QStringLiteral("/.Trash"));
}

TEST(StandardPaths, SearchDirectoriesInDomainOrder)
{
    MacTree t;
    // The second argument is a mask of domains. With 0xffff all are asked for, and the order of
    // the result is fixed: user, local, network, system.
    EXPECT_EQ(GeneralUtility::pathWithSearchDirectory(5, 0xffff),
        (QStringList { t.path(QStringLiteral("~/Library")), t.path(QStringLiteral("/Library")),
            t.path(QStringLiteral("/Network/Library")), t.path(QStringLiteral("/System/Library")) }));
    // Bit 1 alone selects the user's domain, and bit 2 in the next check the local one, so each
    // list has a single entry.
    EXPECT_EQ(GeneralUtility::pathWithSearchDirectory(102, 1), QStringList { t.path(QStringLiteral("~/.Trash")) });
    EXPECT_EQ(GeneralUtility::pathWithSearchDirectory(14, 2),
        QStringList { t.path(QStringLiteral("/Library/Application Support")) });
    // Nothing reported: documents live in the user domain only; 999 is no directory.
    EXPECT_TRUE(GeneralUtility::pathWithSearchDirectory(9, 2 | 8).isEmpty());
    // An unknown directory number gives an empty list even when every domain is asked for.
    EXPECT_TRUE(GeneralUtility::pathWithSearchDirectory(999, 0xffff).isEmpty());
}

TEST(StandardPaths, XcodeFolderWherePresent)
{
    MacTree t;
    // With neither folder on disk the result is null. The disk is looked at on each call, as the
    // three calls in this test give three different answers.
    EXPECT_TRUE(GeneralUtility::xcodeDeveloperPath().isNull());
    const QString inLibrary = t.folder(QStringLiteral("~/Library/Developer/Xcode"));
    EXPECT_EQ(GeneralUtility::xcodeDeveloperPath(), inLibrary);
    const QString inDeveloper = t.folder(QStringLiteral("~/Developer/Xcode"));
    // Both folders exist now and the one in ~/Developer wins, so the folder in ~/Library has to be
    // made and checked first.
    EXPECT_EQ(GeneralUtility::xcodeDeveloperPath(), inDeveloper);
}
