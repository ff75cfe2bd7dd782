#pragma once
#include <QString>

#include <optional>

// The sizes of the items a scan finds are measured by the engine, on its worker
// and under the scan's stop flag, and stored with the item; the GUI thread only
// reads what was stored, so a page never walks the disk.
namespace ItemSize {

// What removing the file or folder at path frees: its allocated bytes, a
// folder's own entry included; 0 while nothing is there. Empty when Stop ended
// the walk, as a part of a folder is no size of it.
std::optional<quint64> measure(const QString& path);

// The same when a walk already measured what lies below the item (below, empty
// when Stop cut that walk short): a folder's own entry is added to it, unless
// the walk found the folder kept (keepsOwn: it holds another user's entries).
std::optional<quint64> withOwnEntry(const QString& path, std::optional<quint64> below, bool keepsOwn);

// Whether this thread may walk the disk for a size it was asked for: any
// thread but the GUI's.
bool mayWalk();

} // namespace ItemSize
