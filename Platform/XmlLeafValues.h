#pragma once
#include "Platform/XmlText.h"

#include <QByteArray>
#include <QDateTime>

#include <string>

// The leaves of an XML list twice over: as values, read as libplist reads them (a number
// or a date that does not parse is 0 or 1970, never an error), and as Python's plistlib
// takes them, which refuses a list for a leaf its conversions refuse.
namespace Platform::PropertyList {

qlonglong integerOf(QByteArrayView s);
double realOf(QByteArrayView s);
QDateTime dateOf(QByteArrayView s);
QByteArray dataOf(QByteArrayView s);

// The character data plistlib gathers for a leaf, as far as its conversions need it: the
// first characters, whether any is past ASCII, and base64 as binascii decodes it.
class PyLeafText {
public:
    void clear();
    void add(QByteArrayView utf8);
    void add(char32_t c);
    // What plistlib makes of the text as an <integer>, <real>, <date> or <data>.
    Reads asInteger() const;
    Reads asReal() const;
    Reads asDate() const;
    Reads asData() const;

private:
    static constexpr size_t kKept = 4400;
    std::string m_head;
    bool m_cut = false;
    bool m_wide = false;
    // binascii.a2b_base64, not strict: its place in a quad, pads seen, and whether a
    // full pad ended the data.
    int m_quad = 0;
    int m_pads = 0;
    bool m_padded = false;
    void base64(uchar c);
};

} // namespace Platform::PropertyList
