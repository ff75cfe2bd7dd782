#pragma once
#include "Platform/PropertyLists/ReaderVerdict.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// The text of an XML property list made ready for the reader: its encoding found as
// expat finds it (a byte-order mark, else UTF-16 when one of the first two bytes is
// zero, else 8-bit), the XML declaration read by expat's rules, and the text converted to
// UTF-8 in pieces, with a test of the thread's stop flag between them. UTF-8 text is
// looked at where it lies, never copied. Every loop over the input tests the stop flag once each kBytesPerStopTest
// bytes, and conversion is a table's work, as fast as reading UTF-8.
namespace Platform::PropertyList {

// Bytes converted between two tests of the stop flag.
constexpr qsizetype kBytesPerStopTest = qsizetype(1) << 16;

// U+FFFE and U+FFFF in narrowed UTF-16 (XmlText::narrowed).
constexpr uchar kNarrowedNonCharacter = 0xFF;

struct XmlText {
    // UTF-8 from just past the mark and the declaration; into `owned` when converted, into
    // `narrowedText` when narrowed.
    QByteArrayView text;
    QByteArray owned;
    std::shared_ptr<const char> narrowedText;
    // Where in `text` a declaration stands past blanks and comments, as lists written by
    // hand have it (-1 when none does): our reader steps over it, as the old one did.
    qsizetype lateDeclaration = -1;
    qsizetype lateDeclarationEnd = -1;
    // The thread's stop flag ended the preparation.
    bool stopped = false;
    // Our reader reads the text: false for a malformed declaration, an encoding of the
    // other width, UTF-16 that does not decode.
    bool ours = true;
    // What expat makes of the encoding and the declaration.
    Reads expat = Reads::Yes;
    // The bytes are the file's own 8-bit text: expat takes them only as valid UTF-8
    // (`checkUtf8`) or ASCII (`asciiOnly`); converted text is valid by construction.
    bool checkUtf8 = false;
    bool asciiOnly = false;
    bool utf16 = false;
    // 8-bit text converted to UTF-8 through its encoding's table, or (`eightBit`) left as
    // it lies, each byte past ASCII one character of the table's (none refused, none of
    // ASCII): either way not the bytes as libplist reads them.
    bool converted = false;
    bool eightBit = false;
    // UTF-16 narrowed for a verdict: each character one byte, its own below 0x80,
    // kNarrowedNonCharacter for U+FFFE and U+FFFF (none of XML's in text, but a name's
    // are left to expat's tables), 0x80 for any other. Names past ASCII no longer tell
    // one another apart there.
    bool narrowed = false;
    // The declaration says standalone="yes": an undeclared entity is an error to expat
    // even below an external document type.
    bool standalone = false;
};

// What the text is prepared for: the values (8-bit text converted to UTF-8), a verdict
// only (8-bit text left as it lies where its table allows, UTF-16 narrowed: no value is
// built, and no character past ASCII changes one but U+FFFE and U+FFFF), or libplist's
// reading (8-bit text taken as UTF-8 whatever its declaration names).
enum class TextFor { Values, Verdict, Libplist };

// The text of `data` (which looks like XML) as the reader takes it.
XmlText prepareXmlText(const QByteArray& data, TextFor use = TextFor::Values);

// Whether the first character past the mark and blanks opens XML markup rather than an
// OpenStep value (a '<' of hex digits is OpenStep data). True when the thread's stop flag
// ended the look (`stopped` then set): the reader declines such bytes.
bool opensXmlMarkup(const QByteArray& data, bool* stopped = nullptr);

} // namespace Platform::PropertyList
