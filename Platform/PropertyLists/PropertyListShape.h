#pragma once
#include <QtGlobal>

// The bounds a property list is read within, whatever its format (and a keyed archive's
// too), and those of the binary shape check that runs before our reader builds a value
// (BinaryObjectTable::shape). Past a bound a list is declined for what reading it would
// cost, which is no finding; bytes no reader reads are the only broken file.
namespace Platform::PropertyList {

// Deeper nesting than any real property list.
constexpr int kMaxDepth = 512;

// A shared item stands for its whole tree at each reference to it, so a few bytes can
// stand for a vast tree. The reader builds a shared item once and shares it (Qt's implicit
// sharing), so its memory is per reference, not per expanded value: a reference is a Qt
// value in its array (32 bytes) or half a node of its dictionary (96 bytes for key and
// value), a distinct string its text twice over and about 32 bytes. That is at most about
// 64 bytes a value, from at least a byte of the list; the bounds are on the values and text
// a list stands for once expanded (what a caller walking it meets), so they bound the
// memory too. A small list may stand for kLeastValues values whatever its size (4 MiB at
// most); up to kFreeValues a value a byte; past it each further value needs kBytesPerValue
// bytes of the list, so what reads takes at most about 10 times the file beyond the floor
// (about 5 for arrays of shared items, 10 for dictionaries of distinct keys), and a list
// of references to a shared array or dictionary is declined as soon as it stands for more.
// Text likewise: a writer shares every equal string and data, so a long one written once
// may be referenced many times, but past kFreeText each further byte of text must come
// with a byte of the list; a small list may share kLeastText bytes of text (one 2 KiB
// string referenced a thousand times is 2 MiB; 1,024 references to one 16 KiB string in a
// list of 17 KB are declined). The depths of the values read may add up to kDepthPerValue
// for each value the list may stand for: deeper than any real list only over few values.
constexpr quint64 kValuesPerByte = 1;
constexpr quint64 kLeastValues = quint64(1) << 16;
constexpr quint64 kFreeValues = quint64(1) << 17;
constexpr quint64 kBytesPerValue = 6;
constexpr quint64 kTextPerByte = 64;
constexpr quint64 kLeastText = quint64(8) << 20;
constexpr quint64 kFreeText = quint64(8) << 20;
constexpr quint64 kTextPerByteBeyond = 1;
constexpr quint64 kDepthPerValue = 16;

// A binary list's check tests the thread's stop flag after this much work: a unit for
// each object opened and each reference walked, and one for 16 bytes of text looked at.
constexpr quint64 kWorkPerStopTest = quint64(1) << 14;

// The most values, and the most bytes of strings and data, that a list of `size` bytes
// may stand for once its shared items are expanded.
quint64 maxValuesFor(quint64 size);
quint64 maxTextFor(quint64 size);

} // namespace Platform::PropertyList
