#pragma once
#include "Platform/PropertyList.h"
#include "Platform/PropertyListShape.h"
#include "Platform/XmlLeafValues.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

// The value of an XML list as our reader builds it from the reader's events, with the
// list's structure held strictly and its bounds (values, text, depth) as it goes.
namespace Platform::PropertyList::XmlRead {

// The elements a list is made of, leaves from Key on.
enum class Kind { Plist, Dict, Array, Key, String, Integer, Real, Date, Data, True, False, Other };

inline Kind kindOf(QByteArrayView name)
{
    static const struct {
        const char* name;
        Kind kind;
    } kinds[] = { { "dict", Kind::Dict }, { "array", Kind::Array }, { "key", Kind::Key }, { "string", Kind::String },
        { "integer", Kind::Integer }, { "real", Kind::Real }, { "date", Kind::Date }, { "data", Kind::Data },
        { "true", Kind::True }, { "false", Kind::False }, { "plist", Kind::Plist } };
    for (const auto& k : kinds) {
        if (name == k.name)
            return k.kind;
    }
    return Kind::Other;
}

struct Frame {
    Kind kind;
    QByteArray text;
    QVariantMap map;
    QVariantList list;
    QString key;
    bool keyed = false;
    QVariant value;
    bool valued = false;
};

class Builder {
public:
    Builder(quint64 size, bool build)
        : m_build(build)
        , m_maxValues(maxValuesFor(size))
        , m_maxText(maxTextFor(size))
    {
    }

    bool done() const { return m_done; }
    QVariant take() { return std::move(m_root); }

    // Leaves hold text only, a dictionary a key before each value, an array and the
    // plist element values only; nothing else is a list's.
    std::optional<Outcome> open(Kind kind)
    {
        if (kind == Kind::Other)
            return Outcome::NotAList;
        if (!m_stack.empty()) {
            const Frame& top = m_stack.back();
            if (top.kind >= Kind::Key || kind == Kind::Plist)
                return Outcome::NotAList;
            if (top.kind == Kind::Dict && (kind == Kind::Key) == top.keyed)
                return Outcome::NotAList;
            if (top.kind != Kind::Dict && kind == Kind::Key)
                return Outcome::NotAList;
        } else if (kind == Kind::Key) {
            return Outcome::NotAList;
        }
        if (++m_values > m_maxValues)
            return Outcome::Declined;
        if ((kind == Kind::Dict || kind == Kind::Array) && ++m_depth > kMaxDepth)
            return Outcome::Declined;
        m_stack.push_back(Frame { kind, {}, {}, {}, {}, false, {}, false });
        return std::nullopt;
    }

    // Text of the element open; `raw` for the file's own characters, whose line ends
    // read as XML gives them (CR LF and a lone CR as LF), not for a reference's.
    std::optional<Outcome> text(QByteArrayView t, bool raw = true)
    {
        if (m_stack.empty() || m_stack.back().kind < Kind::Key)
            return std::nullopt;
        m_text += quint64(t.size());
        if (m_text > m_maxText)
            return Outcome::Declined;
        if (!m_build)
            return std::nullopt;
        QByteArray& into = m_stack.back().text;
        if (!raw) {
            m_afterCr = false;
            into.append(t);
            return std::nullopt;
        }
        if (!t.contains('\r') && !(m_afterCr && t.startsWith('\n'))) {
            m_afterCr = false;
            into.append(t);
            return std::nullopt;
        }
        for (char c : t) {
            if (c == '\n' && m_afterCr) {
                m_afterCr = false;
                continue;
            }
            m_afterCr = c == '\r';
            into.append(c == '\r' ? '\n' : c);
        }
        return std::nullopt;
    }

    std::optional<Outcome> close()
    {
        m_afterCr = false;
        Frame f = std::move(m_stack.back());
        m_stack.pop_back();
        QVariant v;
        switch (f.kind) {
        case Kind::Plist:
            if (!f.valued)
                return Outcome::NotAList;
            m_root = std::move(f.value);
            m_done = true;
            return std::nullopt;
        case Kind::Key:
            m_stack.back().keyed = true;
            if (m_build)
                m_stack.back().key = QString::fromUtf8(f.text);
            return std::nullopt;
        case Kind::Dict:
            // A key left without its value is dropped, as libplist drops it.
            --m_depth;
            if (m_build)
                v = std::move(f.map);
            break;
        case Kind::Array:
            --m_depth;
            if (m_build)
                v = std::move(f.list);
            break;
        case Kind::String:
            if (m_build)
                v = QString::fromUtf8(f.text);
            break;
        case Kind::Integer:
            if (m_build)
                v = integerOf(f.text);
            break;
        case Kind::Real:
            if (m_build)
                v = realOf(f.text);
            break;
        case Kind::Date:
            if (m_build)
                v = dateOf(f.text);
            break;
        case Kind::Data:
            if (m_build)
                v = dataOf(f.text);
            break;
        case Kind::True:
        case Kind::False:
            if (m_build)
                v = f.kind == Kind::True;
            break;
        case Kind::Other:
            break;
        }
        deliver(std::move(v));
        return std::nullopt;
    }

private:
    bool m_build;
    quint64 m_maxValues;
    quint64 m_maxText;
    quint64 m_values = 0;
    quint64 m_text = 0;
    int m_depth = 0;
    bool m_done = false;
    bool m_afterCr = false;
    QVariant m_root;
    std::vector<Frame> m_stack;

    void deliver(QVariant&& v)
    {
        if (m_stack.empty()) {
            m_root = std::move(v);
            m_done = true;
            return;
        }
        Frame& top = m_stack.back();
        switch (top.kind) {
        case Kind::Plist:
            // Only the first value is the list, as libplist reads it.
            if (!top.valued)
                top.value = std::move(v);
            top.valued = true;
            break;
        case Kind::Dict:
            if (m_build)
                top.map.insert(top.key, std::move(v));
            top.keyed = false;
            break;
        default:
            if (m_build)
                top.list.append(std::move(v));
            break;
        }
    }
};

} // namespace Platform::PropertyList::XmlRead
