#pragma once
#include <QString>

// File changes that fall back to a tool run as administrator after the user's
// approval (a facet of GeneralUtility). Tools are named by absolute path and
// every path operand follows "--".
class GeneralUtilityAdmin {
public:
    static bool suPermission(const QString& prompt);
    static bool changePermissionForPath(
        const QString& path, const QString& withUser, const QString& withGroup, const QString& withOther);
    static bool removeFileForcely(const QString& path);
    static bool removeItemWithAuth(const QString& path, const QString& withTips);
    static bool renameItemWithAuth(const QString& source, const QString& withNewPath, const QString& withTips);
    static bool moveFileForcelyFrom(const QString& source, const QString& toPath, const QString& withTips);
    static bool moveFileToTrashFrom(const QString& path);
    static bool mkdirWithAuth(const QString& path, const QString& withTips);
    static bool mkHideDirWithAuth(const QString& path, const QString& withTips);

    // lipo (an absolute tool path) thins the file to one architecture in place,
    // first with the approval already given, then asking.
    static bool thinBinaryFile(
        const QString& file, const QString& withPlatform, const QString& withLipoPath, const QString& withTips);
    // Extracts as administrator; an archive whose members would land outside
    // the folder is refused. Types as GeneralUtilityFileOps::unpark.
    static bool unparkWithAuth(
        const QString& archive, const QString& withType, const QString& withToFolder, const QString& withTips);
    // tar with the option text, the folder made as administrator first.
    static bool unparkWithPackagePath(const QString& archive, const QString& withRelativePath,
        const QString& withParmas, const QString& toDestFolder);

    // The command line run as administrator, with "--prompt=" first while the
    // user has not yet approved; true when the tool succeeded.
    static bool runWithAuth(const QStringList& items, const QString& prompt, bool prompted = true);
};
