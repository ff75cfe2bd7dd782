#pragma once
// Binary property lists written byte by byte: the shapes no writer of ours makes (items
// shared as other writers share them, crafted offsets, cycles, deep nesting), for tests
// of the readers and of what the scans make of such files.
#include <QByteArray>
#include <QList>

namespace BinaryPlist {

// Big-endian, `width` bytes (zeros before the last 8).
QByteArray be(quint64 v, int width);

// A binary property list of the given objects (object 0 on top); the objects' refs must
// be refWidth wide.
QByteArray binaryOf(const QList<QByteArray>& objects, int refWidth = 1, int offsetWidth = 1);

// An object's marker with its count: in the low nibble, or after it as an 8-byte integer.
QByteArray marker(int type, quint64 n);

// Nested one-element arrays `depth` deep down to an empty one; with `cycle`, every
// level holds the top instead. Refs and offsets 4 bytes wide.
QByteArray nestedBinary(quint32 depth, bool cycle);

// A top array of `refs` references to one string (type 0x5) or data (0x4) of `bytes`
// bytes: the text is in the list once and copied out once for each reference.
QByteArray sharedText(char type, quint32 bytes, quint32 refs);

// A dictionary of `keys` distinct keys "k1", "k2"..., every one holding the same string
// of `bytes` letters, as a writer shares equal values. References and offsets as wide
// as the objects need.
QByteArray keysSharingOneValue(quint32 keys, quint32 bytes);

// An array of `rows` references to one array of `columns` distinct integers (a writer
// shares a list held twice): rows x columns numbers from a list of a few kilobytes.
QByteArray sharedRows(quint32 rows, quint32 columns);

} // namespace BinaryPlist
