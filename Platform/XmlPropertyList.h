#pragma once
#include "Platform/PropertyList.h"

#include <QByteArray>
#include <QVariant>

// XML property lists through our own reader on Qt's streaming XML reader: one pass, time
// linear in the text, a stop test every few thousand tokens, nesting bounded by kMaxDepth
// and values and text by maxValuesFor and maxTextFor. The text must be well-formed XML
// (XML 1.0): its encoding is found from its first bytes and its declaration, entities are
// the standard ones and character references only, and what follows the list's end is
// not read. Within that, leaf values read as libplist read them (an integer or a date that
// does not parse is 0 or 1970, as there), so a list is refused for its structure only.
namespace Platform::PropertyList {

// Whether the bytes are XML as far as the property-list readers are concerned: after a
// byte-order mark (or in UTF-16 without one), blanks and comments, a declaration, a
// document type or <plist>.
bool looksLikeXml(const QByteArray& data);

// Read (the value in `value` when given; check only, building nothing, when null),
// NotAList when the bytes do not parse as a list, Declined past the bounds, on a stop, or
// for what Qt's reader refuses but libplist reads (control characters, 8-bit text
// declared 16-bit), which may well be a sound list.
Outcome readXml(const QByteArray& data, QVariant* value);

} // namespace Platform::PropertyList
