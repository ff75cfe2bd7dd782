#pragma once
// Library-internal helpers shared by the file layer's sources.
#include <QByteArray>
#include <QString>

#include <cstdarg>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdint.h>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>

namespace mac_file_detail {

// Start of the extension inside text by the rules of extensions(), or null.
const char* extension_start(const char* text, int file_type);
// The same rule for an entry name inside a folder path (a leading dot of the name counts).
const char* extension_of_entry(const char* name, int file_type);
// Walks everything below dirfd/name the way removal goes: never through a
// link, never into a folder of another file system or mount (met as an entry,
// not entered; when name itself is one, nothing lies below), as deep as the
// tree goes on a few descriptors, testing stop (this thread's walk-stop flag
// when null) between entries. visit gets every entry with the open folder
// holding it and its own status; a folder comes before its entries. A file
// mounted over a name is no entry: removal leaves it, and what it shows lies
// elsewhere. False when the walk was cut short, by Stop or by a folder that
// moved away meanwhile: its findings are then no whole.
using EntryVisit = std::function<void(int dirfd, const char* name, const struct stat& st)>;
// With kept given, the walk goes as removal does for the user it cleans for:
// another user's entry is neither visited nor entered, and every folder that
// holds one (the start too, or the start when it is another user's) is
// handed to kept, after its entries, with top telling the start.
using KeptFolder = std::function<void(const struct stat& folder, bool top)>;
bool walk_below(
    int dirfd, const char* name, const int32_t* stop, const EntryVisit& visit, const KeptFolder* kept = nullptr);

// The files with several names met by one size: a file counts once, and only
// when all its names were met inside what is sized, since removing some of
// them frees nothing. Only files with more than one name are kept.
class LinkTally {
public:
    // What an entry of status st adds now: bytes, or nothing for a file with
    // other names, whose bytes wait until all of them were met.
    long long add(const struct stat& st, long long bytes);
    // The bytes of the files whose last name was met since asked last.
    long long takeSettled();
    // Hands the names met here but not all to outer, where the rest may lie.
    void handTo(LinkTally& outer);

private:
    struct Names {
        nlink_t total;
        nlink_t met;
        long long bytes;
    };
    struct IdHash {
        size_t operator()(const std::pair<dev_t, ino_t>& id) const
        {
            return std::hash<unsigned long long>()((unsigned long long)id.second * 31 + (unsigned long long)id.first);
        }
    };
    void meet(const std::pair<dev_t, ino_t>& id, const Names& names);
    std::unordered_map<std::pair<dev_t, ino_t>, Names, IdHash> m_open;
    long long m_settled = 0;
};

// A size: empty when the walk behind it was cut short, so no caller can keep
// a part as the whole.
using Size = std::optional<quint64>;

// Logical bytes of every regular file below dirfd/name (or the file's own
// size), walked as walk_below goes.
Size folder_size_at(int dirfd, const char* name);

// Allocated sizes as sizeOfFileWithPath measures them, what removal frees:
// every entry's own blocks, hidden ones too; a link counts as itself and is
// never entered, a folder of another mount as itself, a file mounted over a
// name as nothing (removal cannot take it), and a file with several names by
// LinkTally's rule. Names met whose rest may lie outside are handed to outer
// when given, which counts them once it meets the rest.
// A walk cut short gives no size, never the part it had summed.
long long allocated_bytes(const struct stat& st);
// The entries below dirfd/name.
// The entries below dirfd/name that removal takes; *keepsTop (when given)
// tells whether the folder itself stays, holding another user's entries.
Size allocated_below(
    int dirfd, const char* name, LinkTally* outer = nullptr, const int32_t* stop = nullptr, bool* keepsTop = nullptr);
// What one entry (self, its own status) frees: its own blocks, and the sum
// below it when it is a folder.
// With kept given, as removal for the user it cleans for: another user's
// entry frees nothing, a folder holding one not its own entry, and *kept is
// set when either stays.
Size allocated_entry(int dirfd, const char* name, const struct stat& self, LinkTally* outer = nullptr,
    const int32_t* stop = nullptr, bool* kept = nullptr);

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
