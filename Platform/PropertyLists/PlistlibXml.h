#pragma once
#include "Platform/PropertyList.h"
#include "Platform/PropertyLists/ReaderVerdict.h"
#include "Platform/PropertyLists/XmlListElement.h"

#include <QByteArrayView>

#include <string>
#include <string_view>
#include <vector>

// Python's plistlib (on expat) over XML: its conversions of a leaf's text, and its model
// over the tokenizer's events (XmlTokenizer.h), which ignores elements it does not know
// and raises where a key, a value or a leaf's conversion is out of place, and at any
// entity declared. Whether it reads the list is known once expat's part (the tokenizer's
// verdict) is known too.
namespace Platform::PropertyList::XmlRead {

// ---- its leaves' conversions ---------------------------------------------------
// Its character data of a leaf: Yes with the value, No where the conversion raises,
// Maybe where it turns on characters past ASCII this does not follow.

// int(text), or int(text, 16) when it starts "0x"; `fits` false past 64 bits (signed below
// 0, unsigned above).
Reads pyInteger(std::string_view s, QVariant* value = nullptr, bool* fits = nullptr);
Reads pyReal(std::string_view s, double* value = nullptr);
// YYYY[-MM[-DD[THH[:MM[:SS]]]]]Z at the start (ASCII digits), made a datetime (a day at
// least).
Reads pyDate(std::string_view s, Date* value = nullptr);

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

// ---- its model -----------------------------------------------------------------------

class PyFollower {
public:
    Reads reads() const { return m_failed ? Reads::No : !m_root ? Reads::No : m_maybe ? Reads::Maybe : Reads::Yes; }
    bool failed() const { return m_failed; }
    // Its leaves' text is kept only while one is open.
    bool gathering() const { return !m_leaves.empty(); }
    // An integer it reads holds no 64-bit value.
    bool wideInteger() const { return m_wideInteger; }

    void begin(Kind kind)
    {
        // Each start empties its character data; the leaf open converts it.
        if (kind >= Kind::Integer && kind <= Kind::Data)
            m_leaves.push_back(kind == Kind::Data);
        taken();
        if (kind == Kind::Dict || kind == Kind::Array) {
            add();
            m_stack.push_back(kind == Kind::Dict);
        }
    }

    void text(QByteArrayView t)
    {
        m_any = m_any || !t.isEmpty();
        if (!m_leaves.empty())
            m_text.add(t);
    }

    void character(char32_t c)
    {
        m_any = true;
        if (!m_leaves.empty())
            m_text.add(c);
    }

    // An entity declared raises, where expat reports it (Maybe: it may not).
    void entityDeclared(Reads reported)
    {
        if (reported == Reads::Yes)
            m_failed = true;
        else if (reported == Reads::Maybe)
            m_maybe = true;
    }

    void end(Kind kind)
    {
        switch (kind) {
        case Kind::Dict:
            if (m_key == Key::Named || m_stack.empty())
                m_failed = true;
            else
                m_stack.pop_back();
            break;
        case Kind::Array:
            if (m_stack.empty())
                m_failed = true;
            else
                m_stack.pop_back();
            break;
        case Kind::Key:
            if (m_key == Key::Named || m_stack.empty() || !m_stack.back())
                m_failed = true;
            m_key = m_any ? Key::Named : Key::Empty;
            taken();
            break;
        case Kind::True:
        case Kind::False:
            add();
            break;
        case Kind::String:
            taken();
            add();
            break;
        case Kind::Integer:
        case Kind::Real:
        case Kind::Date:
        case Kind::Data: {
            bool fits = true;
            convert(kind == Kind::Integer ? m_text.asInteger(&fits)
                    : kind == Kind::Real  ? m_text.asReal()
                    : kind == Kind::Date  ? m_text.asDate()
                                          : m_text.asData());
            m_wideInteger = m_wideInteger || !fits;
            if (!m_leaves.empty())
                m_leaves.pop_back();
            taken();
            add();
            break;
        }
        default:
            break;
        }
    }

private:
    enum class Key { None, Empty, Named };
    std::vector<bool> m_stack; // true for a dictionary
    Key m_key = Key::None;
    bool m_root = false;
    bool m_failed = false;
    bool m_maybe = false;
    bool m_any = false;
    bool m_wideInteger = false;
    std::vector<bool> m_leaves; // the leaves open, true for <data>
    PyLeafText m_text;

    void taken()
    {
        m_text.clear(!m_leaves.empty() && m_leaves.back());
        m_any = false;
    }

    void convert(Reads r)
    {
        if (r == Reads::No)
            m_failed = true;
        else if (r == Reads::Maybe)
            m_maybe = true;
    }

    void add()
    {
        if (m_key != Key::None) {
            if (m_stack.empty() || !m_stack.back())
                m_failed = true;
            m_key = Key::None;
        } else if (m_stack.empty()) {
            m_root = true;
        } else if (m_stack.back()) {
            m_failed = true;
        }
    }
};

} // namespace Platform::PropertyList::XmlRead
