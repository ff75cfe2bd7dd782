#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

// Zip archives of folders.
class Dovudodo {
public:
    // One part of an archive: the regular files and folders of the folder open
    // at folderFd (links and anything else left out) under the folder name
    // name ("" for the top), or, where folderFd is negative, data as the file
    // name. With owner given, a folder's file is taken only when it is owner's,
    // or root's with no other name: a second name of another user's file is
    // not read into the archive.
    struct Part {
        QString name;
        int folderFd = -1;
        QByteArray data;
        uid_t owner = uid_t(-1);
    };
    // Writes a zip archive of the parts as a new file archiveName of the open
    // folder dirFd: made there, never through a link and never over an
    // existing entry, and every member read through its open folder without
    // following a link. False when nothing could be written; a partly written
    // archive is removed.
    static bool zipInto(int dirFd, const QByteArray& archiveName, const QList<Part>& parts);
    // Extracts the one member named memberName (a plain name, no folders) of
    // the zip archive into the existing folder, under the same name. Only a
    // regular, unencrypted member is written, never through a link and never
    // over an existing entry; written whole under a temporary name, then
    // renamed. False when nothing was extracted.
    static bool unzipByFile(const QString& archivePath, const QString& memberName, const QString& folderPath);
};
