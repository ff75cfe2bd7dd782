#pragma once
#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>

#include <dirent.h>

namespace Platform {

// The names of a folder's entries that QDir's filters let through, sorted by
// name, leaving out every name that does not read back as its own bytes: a
// name that is not UTF-8 reads with U+FFFD in it and, used again, names
// another entry or none.
QStringList folderNames(const QString& folder, QDir::Filters filters);

// A folder's entries read straight from its descriptor with getdents64, which
// stays the caller's: a directory stream costs a status call and two calls on
// the descriptor's flags per folder.
class FolderEntries {
public:
    // shortReadEnds: the folder lies where shortReadsEnd said yes, so a read
    // that left room for one more entry read the last one, and no further
    // call is made to be told so.
    explicit FolderEntries(int fd, bool shortReadEnds = false);
    ~FolderEntries();
    FolderEntries(const FolderEntries&) = delete;
    FolderEntries& operator=(const FolderEntries&) = delete;
    // The next entry, "." and ".." included; null at the end or on an error.
    const dirent64* next();
    // Whether a read failed (or no buffer could be had): the entries given are not all.
    bool failed() const { return m_failed; }
    // Whether the file system of the folder open at fd fills each read until
    // the next entry does not fit or the folder ends (ext2/3/4, tmpfs), so a
    // walk that stays on that mount may trust a short read. Elsewhere (FUSE,
    // network and overlay file systems among them) a read may stop early.
    static bool shortReadsEnd(int fd);

private:
    static constexpr size_t kSize = 32768;
    int m_fd;
    char* m_buffer;
    size_t m_got = 0;
    size_t m_at = 0;
    bool m_ended = false;
    bool m_failed = false;
    bool m_shortReadEnds = false;
};

// Calls fn(name, type) for every entry of the folder open at fd but "." and
// "..", type being the entry's d_type (DT_UNKNOWN where the file system does
// not say). The descriptor is read directly, two calls per folder fewer than
// through a directory stream; it stays open. False when it cannot be read.
bool forEachEntry(int fd, const std::function<void(const char* name, unsigned char type)>& fn);

} // namespace Platform
