#pragma once
#include "Platform/PropertyLists/ReaderVerdict.h"

#include <QByteArray>

#include <optional>

// Whether Python's plistlib (3.11, the one Debian ships) reads a binary list, from its
// bytes alone: a list we cannot read is called broken only when no reader reads it. Run
// on what our reader refuses, so its cost falls on broken files only.
namespace Platform::PropertyList {

// Whether plistlib reads the bytes: Maybe when that cannot be told within the bounds of
// the shape walk, within the margin of Python's recursion limit, or before a stop
// (WalkContext): a list we cannot tell is no broken file. Builds nothing.
Reads plistlibReads(const QByteArray& data);

// A binary date as plistlib gives it: 2001-01-01 plus a timedelta of `t` seconds, in
// microseconds from 2001 (the timedelta's rounding: whole seconds exact, the fraction's
// microseconds cut and what is left rounded half to even). Nothing where Python raises:
// NaN, infinities, and a date outside years 1 to 9999.
std::optional<qint64> plistlibDateMicros(double t);

} // namespace Platform::PropertyList
