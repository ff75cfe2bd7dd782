#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

namespace Platform {

// The most a file named by the disk is read whole; the same bound as a
// helper frame.
constexpr qint64 kMaxRegularFileRead = qint64(64) << 20;

// A descriptor of the regular file at path (a link to one is followed),
// opened read-only without waiting; a pipe, device, socket or folder is
// refused, so a reader never blocks on it nor wakes a device. -1 otherwise;
// the caller closes it. Like readResource, for a bundle's or the system's
// files only.
int openResource(const QString& path);
// The same; regular tells whether a regular file is there (a link to one
// followed), whether or not it could be opened.
int openResource(const QString& path, bool* regular);

// The whole contents of the regular file at path; none when it is no regular
// file, holds more than cap bytes (then tooLarge is set) or cannot be read.
// For a bundle's own resources and the system's files only: the path's text is
// followed as it stands, so a file of the home goes through a door
// (Platform/Doors/Doors.h).
std::optional<QByteArray> readResource(const QString& path, qint64 cap = kMaxRegularFileRead, bool* tooLarge = nullptr);

// The rest of the open file fd, whose status gave sizeHint bytes, read whole;
// none when it holds more than cap bytes (then tooLarge is set) or a read
// fails. fd stays open.
std::optional<QByteArray> readOpenFile(int fd, qint64 sizeHint, qint64 cap, bool* tooLarge = nullptr);

} // namespace Platform
