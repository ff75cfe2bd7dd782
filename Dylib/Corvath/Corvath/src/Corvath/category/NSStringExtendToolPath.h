#pragma once
#include <QString>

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

} // namespace ExtendTool
