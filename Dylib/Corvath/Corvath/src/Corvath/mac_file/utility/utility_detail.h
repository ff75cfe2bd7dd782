#pragma once
// Library-internal helpers shared by the file layer's sources.
#include <QByteArray>
#include <QString>

#include <cstdarg>
#include <cstddef>
#include <set>
#include <stdint.h>
#include <sys/stat.h>
#include <utility>

namespace mac_file_detail {

// Start of the extension inside text by the rules of extensions(), or null.
const char* extension_start(const char* text, int file_type);
// The same rule for an entry name inside a folder path (a leading dot of the name counts).
const char* extension_of_entry(const char* name, int file_type);
// Bytes of every regular file below dirfd/name (or the file's own size); links are not followed.
long long folder_size_at(int dirfd, const char* name);

// Allocated sizes as sizeOfFileWithPath measures them, what removal frees:
// every entry's own blocks, hidden ones too; a link counts as itself and is
// never entered. The walk tests stop between entries (this thread's
// walk-stop flag when null) and goes no deeper than 256 levels.
long long allocated_bytes(const struct stat& st);
// The entries below dirfd/name.
long long allocated_below(
    int dirfd, const char* name, std::set<std::pair<dev_t, ino_t>>& descent, const int32_t* stop = nullptr);
// What one entry (self, its own status) adds to its folder's sum: its own
// blocks, and the sum below it when it is a folder not in descent.
long long allocated_entry(int dirfd, const char* name, const struct stat& self,
    std::set<std::pair<dev_t, ino_t>>& descent, const int32_t* stop = nullptr);

// A calloc'ed buffer of size bytes holding the formatted text (cut to fit);
// null for a zero size, no format or no memory.
char* format_alloc(size_t size, const char* format, va_list ap);
// A malloc'ed a + b (a null one reads as empty); null without memory.
char* concat_alloc(const char* a, const char* b);

inline QString qpath(const char* path) { return QString::fromUtf8(path); }

// A path as a tool's operand: a relative one that starts with "-" would read as an option.
inline QString operand(const char* path)
{
    const QString p = qpath(path);
    return p.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + p : p;
}

} // namespace mac_file_detail
