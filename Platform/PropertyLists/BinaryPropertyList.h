#pragma once
#include "Platform/PropertyList.h"

#include <QByteArray>
#include <QVariant>

// Binary property lists ("bplist00") through our own reader over the object table that
// BinaryObjectTable::shape checks first: no recursion, each object read once and each further
// reference to it a shared Qt value (QString, QByteArray and the containers share their
// data), a stop test every few thousand steps. It reads what libplist 2.2 reads (the leaf
// kinds and lengths it takes: integers of 1 to 16 bytes, reals of 4 or 8, dates of 8;
// UTF-16 with its unpaired surrogates dropped; sets as arrays; UIDs of 32 bits) with the
// values of the reader whose values the list has: plistlib's where it reads the list,
// else libplist's. They differ only in dates (plistlib's rounded to the microsecond,
// libplist's cut, its seconds to 32 bits; a Date keeps the list's double with either),
// 16-byte integers (plistlib's all 16 bytes signed, libplist's the last 8 unsigned) and a
// count after an integer marker of more than 8 bytes (plistlib reads as many as the
// marker's low two bits say: the list is then read again with its counts), and there
// plistlibReads tells which; a value ours cannot give as that reader does (a date past
// that reader's range, an integer past 64 bits, an ASCII string's bytes that are no
// UTF-8) declines the list. An integer past 2^63 is a qulonglong, as both give it unsigned.
// Objects may lie anywhere before the offset table, and it refuses what libplist refuses
// (null, fill, unknown markers, an empty UTF-16 string, a key that is no string).
namespace Platform::PropertyList {

// Read (the value in `value` when given; check only when null, building values only where
// a leaf's kind may be refused), NotAList when the bytes are no list to us nor to plistlib
// (plistlibReads); Declined when plistlib may read what we refuse, past the bounds of
// PropertyListShape.h or on a stop (WalkContext).
Outcome readBinary(const QByteArray& data, QVariant* value);

} // namespace Platform::PropertyList
