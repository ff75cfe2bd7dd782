#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

// Replacing a file whole without writing through what stands at its name: the
// new content goes into a fresh file beside it, which is then renamed over the
// entry's own name in its folder. The entry is at every moment either the old
// file or the new one, and a link standing there is replaced, never followed.
namespace Platform::FileReplace {

enum class Outcome {
    Done,
    NotCreated, // no fresh file could be made beside the entry
    NotWritten, // writing the fresh file failed
    Stopped, // beforeRename said no
    NotRenamed,
};

// In the open folder dirFd: fill writes the content to the fresh file's
// descriptor; beforeRename runs once it is complete and may stop the
// replacement. A regular file replaced lends the fresh one its mode and owner.
// On failure nothing is left beside the entry. The fresh file is named
// temp, by default "." + name + ".new".
Outcome replaceEntry(int dirFd, const QByteArray& name, const std::function<bool(int fd)>& fill,
    const std::function<bool()>& beforeRename = {}, const QByteArray& temp = {});

// The same with data for the content; true when done.
bool replaceEntryWith(int dirFd, const QByteArray& name, const QByteArray& data);

// Writes all of size bytes to fd; false on any failed write.
bool writeAll(int fd, const char* data, qsizetype size);

// Copies what is left of from (read from its offset to its end) to to, in the
// kernel where the two file systems allow it; false on any failed read or write.
bool copyAll(int from, int to);

// The entry at path replaced by data; its folder is opened as it stands, so
// never one of the home (OwnFolder::replaceFile is the door there).
bool replaceResource(const QString& path, const QByteArray& data);

} // namespace Platform::FileReplace
