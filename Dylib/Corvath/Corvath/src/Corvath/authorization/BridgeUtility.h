#pragma once
#include <QString>
#include <QStringList>

// One node of a C list of texts; the caller frees each text and node.
struct StringArrayNode {
    char* text = nullptr;
    StringArrayNode* next = nullptr;
};

// Administrator commands for the file layer's C side.
class BridgeUtility {
public:
    static bool getRootPermission(const QString& prompt);
    // Lets the user read and write one file: group and others gain read and
    // write on it, nothing more (no execute, no recursion).
    static bool rootPermissionForFile(const QString& path, const QString& prompt);
    static bool removeFileWithAuth(const QString& path);
    static bool renameFileWithAuth(const QString& path, const QString& toPath);
    static bool IsFileHasWritePermission(const QString& path);
    StringArrayNode* convertNSStringArrayToStringArray(const QStringList& list) const;
};
