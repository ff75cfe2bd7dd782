#pragma once
#include "Platform/PropertyList.h"

#include <QByteArray>
#include <QVariant>

// OpenStep text and ".strings" files: dictionaries, arrays, quoted and bare strings, <hex
// data>, comments; UTF-8, or UTF-16 after its byte-order mark. Nesting is bounded by
// kMaxDepth and the stop flag is tested as it reads.
namespace Platform::PropertyList {

// Read with the value in `value`, or only parsed when it is null; Declined past the
// depth or on a stop.
Outcome readOpenStep(const QByteArray& data, QVariant* value);

} // namespace Platform::PropertyList
