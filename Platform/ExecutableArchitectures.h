#pragma once
#include <QList>
#include <QString>

namespace Platform {

// The CPU type codes of a Mach-O file, read from its header in-process: one for
// a thin file, one per slice of a universal (fat) file, in header order without
// repeats. Empty when the file is missing or no Mach-O.
// Codes: 7 i386, 16777223 x86-64, 18 PowerPC, 16777234 PowerPC 64-bit, 16777228 arm64.
QList<int> executableArchitectures(const QString& path);
// The same; isFile tells, from the same look, whether a regular file is at
// path (a link to one followed), as QFileInfo::isFile would.
QList<int> executableArchitectures(const QString& path, bool* isFile);

} // namespace Platform
