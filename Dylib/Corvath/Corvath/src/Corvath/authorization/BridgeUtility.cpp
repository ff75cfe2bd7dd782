/*
 * Builds the argument lists for administrator commands and hands them to GeneralUtilityAdmin, with
 * a prompt text from the caller or, for removing and renaming, a fixed one. Empty input is refused
 * before a command starts. Two helpers work without administrator rights: a check for write
 * permission and a conversion of a Qt list to a C chain.
 */
#include "Corvath/authorization/BridgeUtility.h"

#include "Corvath/mac_file/utility/utility.h"
#include "Corvath/util/GeneralUtilityAdmin.h"

#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <cstring>

namespace {
QString fixedPrompt() { return QStringLiteral("We Need Permission To Make Changes"); }
}

bool BridgeUtility::getRootPermission(const QString& prompt)
{
    if (prompt.isEmpty())
        return false;
    // The command itself changes nothing; running it serves only to obtain the user's approval.
    return GeneralUtilityAdmin::runWithAuth({ QStringLiteral("/bin/true") }, prompt);
}

bool BridgeUtility::rootPermissionForFile(const QString& path, const QString& prompt)
{
    if (prompt.isEmpty() || path.isEmpty() || !QFileInfo::exists(path))
        return false;
    // The "--" ends the options, so a path that starts with "-" is still taken as a file name.
    return GeneralUtilityAdmin::runWithAuth(
        { QStringLiteral("/bin/chmod"), QStringLiteral("go+rw"), QStringLiteral("--"), path }, prompt);
}

bool BridgeUtility::removeFileWithAuth(const QString& path)
{
    if (path.isEmpty())
        return false;
    return GeneralUtilityAdmin::runWithAuth({ QStringLiteral("/bin/rm"), QStringLiteral("-f"), QStringLiteral("-R"),
                                                QStringLiteral("-v"), QStringLiteral("--"), path },
        fixedPrompt());
}

bool BridgeUtility::renameFileWithAuth(const QString& path, const QString& toPath)
{
    if (path.isEmpty() || toPath.isEmpty())
        return false;
    return GeneralUtilityAdmin::runWithAuth(
        { QStringLiteral("/bin/mv"), QStringLiteral("-f"), QStringLiteral("-v"), QStringLiteral("--"), path, toPath },
        fixedPrompt());
}

bool BridgeUtility::IsFileHasWritePermission(const QString& path)
{
    if (path.isEmpty())
        return false;
    // Zero-filled, so strchr finds a terminator as long as at most three characters are written.
    char permission[4] = {};
    get_file_permit(permission, QFile::encodeName(path).constData());
    return std::strchr(permission, 'w') != nullptr;
}

StringArrayNode* BridgeUtility::convertNSStringArrayToStringArray(const QStringList& list) const
{
    StringArrayNode* head = nullptr;
    // tail points at the link to fill next, so nodes keep the list's order and an empty list gives
    // null.
    StringArrayNode** tail = &head;
    for (const QString& s : list) {
        auto* node = static_cast<StringArrayNode*>(std::calloc(1, sizeof(StringArrayNode)));
        node->text = strdup(s.toUtf8().constData());
        *tail = node;
        tail = &node->next;
    }
    return head;
}
