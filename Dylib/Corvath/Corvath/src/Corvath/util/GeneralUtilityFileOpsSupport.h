#pragma once
// Inner workings of the file operations: path checks, link-safe tree walks and
// the privileged fall-back step. Not part of the library's interface.
#include <QString>
#include <QVariantMap>

namespace fileops {

// What an lstat of the path tells: gone, there, or unknown (no right to look).
enum class Presence { Gone, Present, Unknown };
Presence presence(const QString& path);
// stat (links followed): there and a folder / there at all.
bool isFolder(const QString& path);
bool exists(const QString& path);
// exists, or we may not look (so only the helper can tell).
bool mayExist(const QString& path);

// Absolute, without trailing "/"; null for an empty text or one holding NUL.
QString absoluteOf(const QString& path);
QString parentOf(const QString& absolute);
QString nameOf(const QString& absolute);

enum Check {
    Item = 0, // acts on the entry itself
    Follow = 1, // acts on what a link at the path leads to
    Destroy = 2, // removes or moves the entry away: never "/", the Mac root, the home or a folder holding either
};
// May the operation touch this absolute path? Outside the Mac root and the home
// (root other than "/"), a path whose real location lies outside, a "." or ".."
// last step: no. Logs a refusal.
bool isAllowed(const QString& absolute, int checks);
// The same rules for a real location (no link anywhere in it), as an open folder tells it.
bool isAllowedLocation(const QString& physical, int checks);
// True when isAllowedLocation holds for every entry of the folder at physical,
// whatever its name (one step, neither "." nor ".."): told once for a folder
// whose entries go one by one. False says nothing of any entry.
bool allowsAnyEntry(const QString& physical, int checks);
// The Mac root and the home as they really lie, resolved once for the checks
// above on this thread while one lives (a clean of many items), else per check.
class RealPlaces {
public:
    RealPlaces();
    ~RealPlaces();
    RealPlaces(const RealPlaces&) = delete;
    RealPlaces& operator=(const RealPlaces&) = delete;
    static const RealPlaces* current();
    QString root, home;
    bool rootIsSystem;

private:
    const RealPlaces* m_previous;
};
// Where the entry really is (folders resolved, the last step too when following).
QString physicalPath(const QString& absolute, bool follow);
// How a removal reaches the entry: from the home or the Mac root holding it by
// text, with no link below followed, so it acts on what the path names when it
// acts; elsewhere from "/" along the folders resolved once. False for a path
// that climbs with "..".
bool walkRoute(const QString& absolute, QString* anchor, QString* walked);
// True when inner is outer or lies below it, by real location.
bool isWithin(const QString& inner, const QString& outer);

// Removes the entry; a folder with everything below it, never following a link
// (a link is removed, not what it leads to) nor entering another file system.
// Acts through open folders only. True when nothing is left.
bool removeTree(const QString& absolute);
// Copies files, folders and links (as links) to a target that must not exist;
// leaves nothing behind on failure.
bool copyTree(const QString& source, const QString& target);
// The same from the entry s of the open folder sDir to the new entry d of the
// open folder dDir, neither side through a link.
bool copyBetween(int sDir, const QByteArray& s, int dDir, const QByteArray& d);
// Renames without replacing, through open folders; across file systems copies
// and removes the source.
bool moveItem(const QString& source, const QString& target);

// What the caller already saw of the entry a request names: nothing, or every
// folder inside it (a removal walk that read it whole and met none that
// another user than root may write).
enum class Seen { Nothing, Inside };

// The fall-back step: the request goes out only when it is safe to send, the
// helper answers its probe and, checked last, no one but root can change what
// its paths name (DescriptorWalk::onlyRootCanChange): for a removal, move or
// copy the whole entry, unless seen; for any other act, which follows a link,
// an entry that is no link. The flag form answers "result"; the path form
// "object" when "result" is YES.
bool helperFlag(const QVariantMap& request, Seen seen = Seen::Nothing);
QString helperPath(const QVariantMap& request);

QVariantMap request(qlonglong command, const QString& path);

} // namespace fileops
