#pragma once
#include <QByteArray>

// Whether Python's plistlib (3.11, the one Debian ships) reads a binary list, from its
// bytes alone: a list we cannot read is called broken only when no reader reads it. Run
// on what our reader refuses, so its cost falls on broken files only.
namespace Platform::PropertyList {

// True when plistlib reads the bytes, or when that cannot be told within the bounds of
// binaryShape's walk (work, nesting) or before a stop (WalkContext): a list we cannot
// tell is no broken file. Builds nothing.
bool plistlibMayRead(const QByteArray& data);

} // namespace Platform::PropertyList
