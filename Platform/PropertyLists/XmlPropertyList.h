#pragma once
#include "Platform/PropertyList.h"
#include "Platform/PropertyLists/ReaderVerdict.h"

#include <QByteArray>
#include <QVariant>

// XML property lists through our own one-pass reader over the bytes (XmlText.h prepares
// them: encoding, declaration, UTF-8). Nothing is expanded: the only entities are XML's
// five and character references, and a document type's subset is decided from its bytes.
// Time and memory are linear in the text, the stop flag is tested every
// kBytesPerStopTest bytes wherever the read is, nesting is bounded by kMaxDepth and
// text by maxTextFor (the values by the bytes themselves). A list is held against the two
// readers it must agree with, libplist (2.2) and Python's plistlib (on expat), and the
// outcome is their verdict with ours (ReaderVerdict.h): Read only when our reader and one
// of them read it, NotAList only when neither reads it, and Declined where one reads what
// we do not. The values are plistlib's where plistlib reads the list (PlistlibXml.h),
// libplist's where only libplist does (LibplistXml.cpp); a list with an integer no 64-bit
// value holds, or whose values plistlib may read otherwise than libplist, is one ours
// cannot tell, so Declined.
namespace Platform::PropertyList {

// Whether the bytes are XML as far as the property-list readers are concerned: after a
// byte-order mark (or in UTF-16 without one) and blanks, a '<' that opens markup rather
// than OpenStep data. True with `stopped` set when the thread's stop flag ended the look.
bool looksLikeXml(const QByteArray& data, bool* stopped = nullptr);

// Read (the value in `value` when given; check only, building nothing, when null);
// NotAList when neither libplist nor plistlib reads the bytes; Declined past the bounds,
// on a stop, or when one of them reads what our reader does not (a comment ending
// "--->", a reference to a surrogate, an entity declared, an element of no list...).
Outcome readXml(const QByteArray& data, QVariant* value);

// Whether plistlib reads the bytes, as readXml's model of it finds (Maybe where it
// cannot tell or on a stop): for holding a read list's values against the reader whose
// values it has.
Reads plistlibReadsXml(const QByteArray& data);

} // namespace Platform::PropertyList
