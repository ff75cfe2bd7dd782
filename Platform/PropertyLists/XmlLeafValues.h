#pragma once
#include "Platform/PropertyLists/XmlText.h"

#include <QByteArray>
#include <QDateTime>
#include <QVariant>

#include <string>
#include <string_view>

// The leaves of an XML list as each of the two readers makes them. A list's values are
// those of the reader that reads it: plistlib's where it does, else libplist's.
namespace Platform::PropertyList {

// ---- as libplist (2.2) reads them -------------------------------------------
// Its text of a leaf: after leading blanks, references left as written, the pieces
// between comments and CDATA sections joined; `first` is the first piece's length, which
// its dates and data are cut to. A number or date that does not parse is never an
// error: what leads parses, the rest is 0 or a date of zeros.

struct LibplistInteger {
    qlonglong value = 0; // a magnitude past 2^63 keeps its 64 bits
    bool fits = true; // false past 64 bits (signed below 0, unsigned above)
};
LibplistInteger libplistInteger(QByteArrayView text);
double libplistReal(QByteArrayView text);
QDateTime libplistDate(QByteArrayView text, qsizetype first);
// <date/>: no text read at all, the reader's own epoch.
QDateTime libplistEmptyDate();
QByteArray libplistData(QByteArrayView text, qsizetype first);

// ---- as plistlib converts them ------------------------------------------------
// Its character data of a leaf: Yes with the value, No where the conversion raises,
// Maybe where it turns on characters past ASCII this does not follow.

// int(text), or int(text, 16) when it starts "0x". `fits` as for libplist.
Reads pyInteger(std::string_view s, qlonglong* value = nullptr, bool* fits = nullptr);
Reads pyReal(std::string_view s, double* value = nullptr);
// YYYY[-MM[-DD[THH[:MM[:SS]]]]]Z at the start (ASCII digits), made a datetime (a day at
// least).
Reads pyDate(std::string_view s, QDateTime* value = nullptr);

// binascii.a2b_base64, not strict: bytes outside the alphabet are skipped, a full pad
// ends the data, and data not ending on a quad (or at its pad) is refused.
class PyBase64 {
public:
    void clear();
    // The next characters (bytes of UTF-8); decoded into `out` when given.
    void feed(QByteArrayView s, QByteArray* out = nullptr);
    Reads reads() const { return m_padded || m_quad == 0 ? Reads::Yes : Reads::No; }

private:
    int m_quad = 0; // place in the quad
    int m_pads = 0; // pads since the last character of the alphabet
    bool m_padded = false;
    uint m_bits = 0;
    void pad();
};

// plistlib's character data of an open leaf, as far as its conversions need it: base64's
// state for <data>, else its first characters.
class PyLeafText {
public:
    void clear(bool data = false);
    void add(QByteArrayView utf8);
    void add(char32_t c);
    // What plistlib makes of the text as an <integer>, <real>, <date> or <data>;
    // `fits` as pyInteger's.
    Reads asInteger(bool* fits = nullptr) const;
    Reads asReal() const;
    Reads asDate() const;
    Reads asData() const { return m_base64.reads(); }

private:
    static constexpr size_t kKept = 4400;
    bool m_data = false;
    std::string m_head;
    bool m_cut = false;
    PyBase64 m_base64;
};

// Equal as values, type for type, reals bit for bit.
bool sameValue(const QVariant& a, const QVariant& b);

} // namespace Platform::PropertyList
