#pragma once
#include "Platform/PropertyLists/XmlLeafValues.h"
#include "Platform/PropertyLists/XmlListElement.h"
#include "Platform/PropertyLists/XmlText.h"

#include <vector>

// Python's plistlib over the tokenizer's events (XmlTokenizer.h): it ignores elements it
// does not know and raises where a key, a value or a leaf's conversion is out of place,
// and at any entity declared. Whether it reads the list is known once expat's part (the
// tokenizer's verdict) is known too.
namespace Platform::PropertyList::XmlRead {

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
