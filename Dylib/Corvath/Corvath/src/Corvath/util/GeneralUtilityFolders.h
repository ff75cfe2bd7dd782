#pragma once
#include <QString>
#include <QStringList>

// Working folders, bundle containers, item kinds and file listings (a facet of GeneralUtility).
class GeneralUtilityFolders {
public:
    // The program's own folders, created (hidden) when missing. Null when the
    // main bundle names no usable product.
    static QString appSupportPath();
    static QString appTempPath();
    static QString appConfigPath();
    static QString appSessionPath();
    static QString resourceBakupPath();
    static QString appDownloadPath();
    // The hidden "zdglobal" folder of the home; null when it cannot be made.
    static QString globalResourcePath();
    // Visible.
    static QString zidezoziBackupFolder();

    // The first entry of folder whose name contains the bundle identifier (case-sensitive).
    static QString findContainerFilesByPath(const QString& folder, const QString& bundleId);
    // Regular files: option 0 directly in the folder, any other option below it.
    static QStringList allFilesAtPath(const QString& folder, int option);
    static QStringList allFilesOfSubPath(const QString& folder);
    static bool hasWritePermission(const QString& path);
    static bool hasExecutablePermission(const QString& path);
    // A Finder alias file "name" in folder that leads to target. Our alias record
    // is the target's host path in UTF-8, kept as the "alis" resource 0.
    static void makeAliasToFolder(const QString& target, const QString& folder, const QString& name);
    // kind: "application", "alias", "folder" or "file"; the Spotlight kind text of a sample item.
    static QString itemKindForFile(const QString& kind, const QString& workFolder);
};
