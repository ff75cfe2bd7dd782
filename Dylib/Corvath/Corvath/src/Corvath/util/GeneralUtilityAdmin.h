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

    // The command line run as administrator, with "--prompt=" first while the
    // user has not yet approved; true when the tool succeeded.
    static bool runWithAuth(const QStringList& items, const QString& prompt, bool prompted = true);
};
