#pragma once
#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>

namespace Platform {

// The names of a folder's entries that QDir's filters let through, sorted by
// name, leaving out every name that does not read back as its own bytes: a
// name that is not UTF-8 reads with U+FFFD in it and, used again, names
// another entry or none.
QStringList folderNames(const QString& folder, QDir::Filters filters);

// Calls fn(name, type) for every entry of the folder open at fd but "." and
// "..", type being the entry's d_type (DT_UNKNOWN where the file system does
// not say). The descriptor is read directly, two calls per folder fewer than
// through a directory stream; it stays open. False when it cannot be read.
bool forEachEntry(int fd, const std::function<void(const char* name, unsigned char type)>& fn);

} // namespace Platform
