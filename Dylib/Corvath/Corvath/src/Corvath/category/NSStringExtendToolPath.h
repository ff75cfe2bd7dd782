#pragma once
#include <QString>

#include <cstdint>

// Path tests on a string that names an item of the Mac tree. A null or empty
// path gives false or a null result; none of them raises.
namespace ExtendTool {

// Something exists at the path and its Spotlight kind, lower-cased, is "application".
bool isAppFile(const QString& self);
// A Finder alias file: the item itself (never a link's target) carries the alias flag.
bool isAlias(const QString& self);
// The type guessed from the first bytes of a regular file ("jpg", "zip",
// "office" ...); null when nothing matches or the file cannot be read.
QString fileExtension(const QString& self);
// The last path component without its extension; empty for a null or empty path.
QString itemNameWithoutExtension(const QString& self);

// The path itself when free, else the first free numbered name beside it; an
// empty path comes back unchanged.
QString solePath(const QString& self);
// The folder (file) made or reused at the path, hidden or not; null on failure.
QString makeDir(const QString& self, bool replace, bool hide);
QString makeFile(const QString& self, bool replace, bool hide);
// A relative path of cleaned components: ".", ".." and empty ones dropped (not
// resolved), characters no file name may hold removed from each.
QString normalize(const QString& path);

// By the lower-cased extension, or by the leading bytes when there is none.
bool isImageFile(const QString& self);

// Four-character codes, most significant byte first, of the item itself (a link
// is 'link', never its target).
enum PathType : uint32_t {
    PathTypeRegular = 0x72656775, // 'regu'
    PathTypeDirectory = 0x64697265, // 'dire'
    PathTypeLink = 0x6C696E6B, // 'link'
    PathTypeSocket = 0x736F636B, // 'sock'
    PathTypeFifo = 0x6669666F, // 'fifo'
    PathTypeChar = 0x63686172, // 'char'
    PathTypeBlock = 0x626C636B, // 'blck'
    PathTypeUnknown = 0x756E6B6E, // 'unkn'
};
uint32_t typeOfPath(const QString& self);
// "drwxr-xr-x" style text of the item itself; ten "-" when it cannot be read.
QString posixPermissions(const QString& self);

// SHA-1 of the whole file as 40 lower-case hex digits; null for a missing path,
// a folder or anything that is not a readable regular file.
QString sha1OfPath(const QString& self);
// The same read in chunks of the given size (4096 when 0).
QString sha1OfPathWithChunkSize(const QString& self, unsigned chunkSize);

} // namespace ExtendTool
