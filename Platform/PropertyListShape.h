#pragma once
#include <QByteArray>

// Checks run on a property list's bytes before libplist reads them: libplist trusts its
// input's offsets, recurses with its nesting, copies every shared reference and aborts on
// a string holding NUL, so a crafted file must be refused here.
namespace Platform::PropertyList {

// Deeper nesting than any real property list.
constexpr int kMaxDepth = 512;
// Values once shared references are expanded: far beyond any real property list, small
// enough to read in a moment.
constexpr quint64 kMaxValues = quint64(1) << 20;

// A shared item is copied out once for each reference to it, so a few bytes can stand
// for a vast tree. A reference takes at least one byte: a list that shares only strings,
// numbers and dates (all that writers usually share) stands for no more values than it
// has bytes. The bounds leave room for more sharing than that, and small lists have a
// fixed allowance. A value read costs a few hundred bytes and a byte of text a few, so
// a read takes no more than about a thousand times the list's size in memory.
constexpr quint64 kValuesPerByte = 4;
constexpr quint64 kLeastValues = 4096;
constexpr quint64 kTextPerByte = 64;
constexpr quint64 kLeastText = quint64(1) << 20;

// The most values (never past kMaxValues), and the most bytes of strings and data, that
// a list of `size` bytes may stand for once its shared items are expanded.
quint64 maxValuesFor(quint64 size);
quint64 maxTextFor(quint64 size);

// False when a binary list's offsets or sizes leave the data, its references form a
// cycle, it nests deeper than kMaxDepth, expands past maxValuesFor or maxTextFor its
// size, or a string holds NUL. Time and memory in proportion to the data.
bool binaryShapeIsSafe(const QByteArray& data);

// False when XML text nests <array> and <dict> deeper than kMaxDepth as libplist will
// read it, closes more than it opens, or holds NUL.
bool xmlShapeIsSafe(const QByteArray& data);

} // namespace Platform::PropertyList
