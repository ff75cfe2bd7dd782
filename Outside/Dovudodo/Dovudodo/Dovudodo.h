#pragma once
#include <QString>

// Zip archives of folders.
class Dovudodo {
public:
    // Writes a zip archive of the folder's contents (paths relative to the
    // folder, folders recursed, links stored as the files they name only when
    // they stay inside the folder) to archivePath; false when nothing could
    // be written. A partly written archive is removed.
    static bool zipByPath(const QString& archivePath, const QString& folderPath);
};
