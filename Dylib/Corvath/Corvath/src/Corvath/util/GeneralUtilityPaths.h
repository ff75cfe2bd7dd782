#pragma once
#include <QString>
#include <QStringList>

// Standard folders (a facet of GeneralUtility). Each answers the host path of
// the folder in the Mac tree, or a null text when the system reports none.
class GeneralUtilityPaths {
public:
    static QString userDeskTopPath();
    static QString localApplicationPath();
    static QString systemApplicationPath();
    static QString userApplicationPath();
    static QString userCachesPath();
    static QString userLibrary();
    static QString userApplicationSupportPath();
    static QString userDeveloperPath();
    static QString userMoviePath();
    static QString userMusicPath();
    static QString userPicturePath();
    static QString userDownlodsPath();
    static QString userDocumentPath();

    static QString userHomePath();
    static QString tempPath();
    static QString applicationUtilityPath();
    static QString userPreferencesPath();
    static QString appDockIconPlistPath();
    static QString userTrashPath();
    static QString xcodeDeveloperPath();
    static QString iosBackupFoloder();

    // Search-path directory numbers (applications 1, library 5, caches 13,
    // application support 14, trash 102 ...) and domain masks (user 1, local 2,
    // network 4, system 8, all 0xffff): every matching folder, user domain first.
    static QStringList pathWithSearchDirectory(int directory, int domainMask);
};
