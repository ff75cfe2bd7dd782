#pragma once
#include "Platform/PropertyList.h"

#include <QByteArray>
#include <QVariant>

// Binary property lists ("bplist00") through our own reader over the object table that
// BinaryObjectTable::shape checks first: no recursion, each object read once and each further
// reference to it a shared Qt value (QString, QByteArray and the containers share their
// data), a stop test every few thousand steps. It reads what libplist 2.2 reads, value
// for value: the leaf kinds and lengths it takes (integers of 1 to 16 bytes, the last 8
// of 16; reals of 4 or 8; dates of 8, cut to whole seconds and microseconds as it cuts
// them; UTF-16 with its unpaired surrogates dropped; sets as arrays; UIDs of 32 bits),
// objects anywhere before the offset table, and it refuses what it refuses (null, fill,
// unknown markers, an empty UTF-16 string, a key that is no string).
namespace Platform::PropertyList {

// Read (the value in `value` when given; check only when null, building values only where
// a leaf's kind may be refused), NotAList when the bytes are no list to us nor to plistlib
// (plistlibReads); Declined when plistlib may read what we refuse, past the bounds of
// PropertyListShape.h or on a stop (WalkContext).
Outcome readBinary(const QByteArray& data, QVariant* value);

} // namespace Platform::PropertyList
