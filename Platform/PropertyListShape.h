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
// for a vast tree, and each value read costs a node of libplist's and a Qt value (about
// 120 bytes between them, and half a microsecond of libplist's time that Stop cannot
// cut short). A reference takes at least one byte, so a list whose shared items are
// strings, numbers and dates stands for no more values than it has bytes: up to
// kFreeValues that is let through (a million equal numbers in a list of a megabyte
// read). Past it each further value must come with kBytesPerValue bytes of the list, so
// what reads takes memory a small multiple of the file (about 5 times for the values, 3
// for the text) and well under a second of libplist's per 10 MB, and a list of many
// megabytes of references to one shared array or dictionary is declined. Text likewise:
// a writer shares every equal string and data, so a long one written once may be
// referenced a thousand times, but past kFreeText each further byte of text (copied
// twice, once by libplist and once as a Qt value) must come with a byte of the list.
// The floors let a small list share freely (one 2 KiB string referenced a thousand times
// is 2 MiB of text). libplist's work for a value grows with its depth, so the depths of
// the values read may add up to kDepthPerValue for each value the list may stand for:
// deeper than any real list only over few values.
constexpr quint64 kValuesPerByte = 1;
constexpr quint64 kLeastValues = quint64(1) << 16;
constexpr quint64 kFreeValues = quint64(1) << 21;
constexpr quint64 kBytesPerValue = 24;
constexpr quint64 kTextPerByte = 64;
constexpr quint64 kLeastText = quint64(32) << 20;
constexpr quint64 kFreeText = quint64(32) << 20;
constexpr quint64 kTextPerByteBeyond = 1;
constexpr quint64 kDepthPerValue = 16;

// A binary list's check tests the thread's stop flag after this much work: a unit for
// each object opened and each reference walked, and one for 16 bytes of text looked at.
constexpr quint64 kWorkPerStopTest = quint64(1) << 14;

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
// size (or its values' depths past kDepthPerValue each), or a string holds NUL, and when
// the thread's stop flag is raised (WalkContext, tested every few thousand steps).
// Expands nothing: one pass over the distinct objects (entries of the offset table naming
// one offset are one object) and their references, given up as soon as that work passes
// the bounds, so time and memory stay linear in the list. A list found Costly may still
// hold a fault further on: declined, it is no finding either way. `plain` tells a Sound
// list whose every object is of a kind libplist reads whatever its value (so it surely
// parses) from one it may still refuse.
Shape binaryShape(const QByteArray& data, bool* plain = nullptr);

} // namespace Platform::PropertyList
