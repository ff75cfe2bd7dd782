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
    // Extracts the one member named memberName (a plain name, no folders) of
    // the zip archive into the existing folder, under the same name. Only a
    // regular, unencrypted member is written, never through a link and never
    // over an existing entry; written whole under a temporary name, then
    // renamed. False when nothing was extracted.
    static bool unzipByFile(const QString& archivePath, const QString& memberName, const QString& folderPath);
};
