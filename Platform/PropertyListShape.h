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

// False when a binary list's offsets or sizes leave the data, its references form a
// cycle, it nests deeper than kMaxDepth, expands to more than kMaxValues values, or a
// string holds NUL.
bool binaryShapeIsSafe(const QByteArray& data);

// False when XML text nests <array> and <dict> deeper than kMaxDepth as libplist will
// read it, closes more than it opens, or holds NUL.
bool xmlShapeIsSafe(const QByteArray& data);

} // namespace Platform::PropertyList
