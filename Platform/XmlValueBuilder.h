#pragma once
#include "Platform/PropertyList.h"
#include "Platform/PropertyListShape.h"
#include "Platform/XmlLeafValues.h"
#include "Platform/XmlListElement.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

// The value of an XML list as our reader builds it from the reader's events, with the
// list's structure held strictly and its bounds (text, depth) as it goes. XML shares no
// item, so its values are bounded by its bytes (the shortest, <key/> before <true/>,
// takes 6.5 bytes a value): no bound on their count would ever decline one.
namespace Platform::PropertyList::XmlRead {

class Builder {
public:
    Builder(quint64 size, bool build)
        : m_build(build)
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
        if (!m_steps.empty()) {
            const Step& top = m_steps.back();
            if (top.kind >= Kind::Key || kind == Kind::Plist)
                return Outcome::NotAList;
            if (top.kind == Kind::Dict && (kind == Kind::Key) == top.keyed)
                return Outcome::NotAList;
            if (top.kind != Kind::Dict && kind == Kind::Key)
                return Outcome::NotAList;
        } else if (kind == Kind::Key) {
            return Outcome::NotAList;
        }
        if ((kind == Kind::Dict || kind == Kind::Array) && ++m_depth > kMaxDepth)
            return Outcome::Declined;
        m_steps.push_back({ kind, false, false });
        if (m_build)
            m_frames.emplace_back();
        m_afterCr = false;
        return std::nullopt;
    }

    // Text of the element open; `raw` for the file's own characters, whose line ends
    // read as XML gives them (CR LF and a lone CR as LF), not for a reference's.
    std::optional<Outcome> text(QByteArrayView t, bool raw = true)
    {
        if (m_steps.empty() || m_steps.back().kind < Kind::Key)
            return std::nullopt;
        m_text += quint64(t.size());
        if (m_text > m_maxText)
            return Outcome::Declined;
        if (!m_build)
            return std::nullopt;
        QByteArray& into = m_frames.back().text;
        if (!raw || (!t.contains('\r') && !(m_afterCr && t.startsWith('\n')))) {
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
        const Step step = m_steps.back();
        m_steps.pop_back();
        Frame f;
        if (m_build) {
            f = std::move(m_frames.back());
            m_frames.pop_back();
        }
        QVariant v;
        switch (step.kind) {
        case Kind::Plist:
            if (!step.valued)
                return Outcome::NotAList;
            m_root = std::move(f.value);
            m_done = true;
            return std::nullopt;
        case Kind::Key:
            m_steps.back().keyed = true;
            if (m_build)
                m_frames.back().key = QString::fromUtf8(f.text);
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
                v = step.kind == Kind::True;
            break;
        case Kind::Other:
            break;
        }
        deliver(std::move(v));
        return std::nullopt;
    }

private:
    // Each open element: its kind, and whether its key or (the plist element) its value
    // has come.
    struct Step {
        Kind kind;
        bool keyed;
        bool valued;
    };
    // What an open element holds, when building.
    struct Frame {
        QByteArray text;
        QVariantMap map;
        QVariantList list;
        QString key;
        QVariant value;
    };

    bool m_build;
    quint64 m_maxText;
    quint64 m_text = 0;
    int m_depth = 0;
    bool m_done = false;
    bool m_afterCr = false;
    QVariant m_root;
    std::vector<Step> m_steps;
    std::vector<Frame> m_frames;

    void deliver(QVariant&& v)
    {
        if (m_steps.empty()) {
            m_root = std::move(v);
            m_done = true;
            return;
        }
        Step& top = m_steps.back();
        switch (top.kind) {
        case Kind::Plist:
            // Only the first value is the list, as libplist reads it.
            if (!top.valued && m_build)
                m_frames.back().value = std::move(v);
            top.valued = true;
            break;
        case Kind::Dict:
            if (m_build)
                m_frames.back().map.insert(m_frames.back().key, std::move(v));
            top.keyed = false;
            break;
        default:
            if (m_build)
                m_frames.back().list.append(std::move(v));
            break;
        }
    }
};

} // namespace Platform::PropertyList::XmlRead
