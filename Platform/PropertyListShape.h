#pragma once
#include <QByteArray>

// Checks run on a property list's bytes before libplist reads them: libplist trusts its
// input's offsets, recurses with its nesting, copies every shared reference and aborts on
// a string holding NUL, so such a list must be stopped here. What is stopped falls in two
// kinds that callers must keep apart: bytes that are no list (a finding: a broken file),
// and a list the reader declines for what reading it would cost (no finding at all).
namespace Platform::PropertyList {

// Deeper nesting than any real property list.
constexpr int kMaxDepth = 512;

// A shared item is copied out once for each reference to it, so a few bytes can stand
// for a vast tree. A reference takes at least one byte: a list that shares only strings,
// numbers and dates stands for no more values than it has bytes, and the bound on values
// leaves room for more sharing than that. Text grows further: a writer shares every equal
// string and data, so a long one written once may be referenced a thousand times. Both
// bounds grow with the list, so every real list of any size reads; the floors let a small
// list share freely (one 2 KiB string referenced a thousand times is 2 MiB of text). A
// list at both floors reads in about a second and 170 MiB at most (a UTF-16 string copied
// out 65,535 times); past them a value costs a few hundred bytes and a byte of text a few.
constexpr quint64 kValuesPerByte = 4;
constexpr quint64 kLeastValues = quint64(1) << 16;
constexpr quint64 kTextPerByte = 64;
constexpr quint64 kLeastText = quint64(32) << 20;

// The most values, and the most bytes of strings and data, that a list of `size` bytes
// may stand for once its shared items are expanded.
quint64 maxValuesFor(quint64 size);
quint64 maxTextFor(quint64 size);

// What a check of a list's bytes finds. Sound: libplist may read it (and says whether it
// parses). Malformed: the bytes do not parse. Costly: a list the reader declines.
enum class Shape { Sound, Malformed, Costly };

// A binary list: Malformed when its header, trailer or offset table leave the data, an
// object's length leaves its area or a reference names no object or closes a cycle;
// Costly when it nests deeper than kMaxDepth, expands past maxValuesFor or maxTextFor its
// size, or a string holds NUL. Expands nothing: one pass over the objects and references
// reached, memory in proportion to the objects.
Shape binaryShape(const QByteArray& data);

// XML text: Costly when it nests <array> and <dict> deeper than kMaxDepth as libplist
// will read it, or holds NUL; else Sound (libplist says whether it parses).
Shape xmlShape(const QByteArray& data);

} // namespace Platform::PropertyList
