#pragma once
#include "Platform/PropertyList.h"
#include "Platform/PropertyLists/PlistlibXml.h"
#include "Platform/PropertyLists/PropertyListShape.h"
#include "Platform/PropertyLists/XmlListElement.h"

#include <QString>
#include <QStringDecoder>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// The value of an XML list as our reader builds it from the reader's events, with the
// list's structure held strictly and its bounds (text, depth) as it goes. XML shares no
// item, so its values are bounded by its bytes (the shortest, <key/> before <true/>,
// takes 6.5 bytes a value): no bound on their count would ever decline one. Its leaves
// and which value of the plist element is the list follow plistlib, or libplist when
// given libplist's leaf values (for a list only libplist reads).
namespace Platform::PropertyList::XmlRead {

// UTF-8 as a value's text, a U+FEFF at its start kept as the readers keep it
// (QString::fromUtf8 drops it).
inline QString textOf(const QByteArray& utf8)
{
    return QStringDecoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)(utf8);
}

// Equal as values, type for type, reals bit for bit.
inline bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.metaType() != b.metaType())
        return false;
    switch (a.typeId()) {
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!sameValue(x[i], y[i]))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.size() != y.size())
            return false;
        for (auto i = x.cbegin(), j = y.cbegin(); i != x.cend(); ++i, ++j) {
            if (i.key() != j.key() || !sameValue(i.value(), j.value()))
                return false;
        }
        return true;
    }
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default:
        return a == b;
    }
}

// Whether text fed in pieces is UTF-8 as a whole, as QStringDecoder finds it: no byte
// that starts no character, no overlong form, surrogate or code point past U+10FFFF, and
// no character cut short at the end. Runs of ASCII eight bytes at a time.
class Utf8Check {
public:
    void feed(QByteArrayView t)
    {
        const uchar* p = reinterpret_cast<const uchar*>(t.data());
        const uchar* const end = p + t.size();
        // The state in locals: stores to members may alias the text's bytes.
        int need = m_need;
        uchar low = m_low, high = m_high;
        bool bad = m_bad;
        for (;;) {
            // The rest of a sequence the previous piece cut.
            for (; need > 0 && p < end && !bad; --need) {
                const uchar c = *p++;
                bad = c < low || c > high;
                low = 0x80;
                high = 0xBF;
            }
            if (bad || p == end)
                break;
            for (quint64 w; end - p >= 8 && (std::memcpy(&w, p, 8), !(w & 0x8080808080808080ull));)
                p += 8;
            if (p == end)
                break;
            const uchar c = *p++;
            if (c < 0x80)
                continue;
            need = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
            if (need == 0) {
                bad = true;
                break;
            }
            // The second byte's range rules out overlong forms, surrogates and past U+10FFFF.
            low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
            if (end - p < need)
                continue; // cut here: finished byte by byte, above and in the next piece
            // A whole sequence in this piece: tested at once.
            bad = p[0] < low || p[0] > high;
            for (int k = 1; k < need; ++k)
                bad |= (p[k] & 0xC0) != 0x80;
            p += need;
            need = 0;
            low = 0x80;
            high = 0xBF;
            if (bad)
                break;
        }
        m_need = need;
        m_low = low;
        m_high = high;
        m_bad = bad;
    }
    // Whether what was fed since the last end() is UTF-8; then starts again.
    bool end()
    {
        const bool ok = !m_bad && m_need == 0;
        *this = Utf8Check();
        return ok;
    }

private:
    int m_need = 0;
    uchar m_low = 0x80, m_high = 0xBF;
    bool m_bad = false;
};

class Builder {
public:
    // `compare`: with libplist's leaves, tell whether plistlib's values would differ.
    // `converted`: the text is not the file's own bytes (libplist's strings are those).
    // `libplistShape` and `libplistTexts`: the nodes libplist makes and the digest of their
    // text, which ours must make alike.
    Builder(quint64 size, bool build, const std::vector<QVariant>* libplistLeaves = nullptr, bool compare = false,
        bool converted = false, const std::string* libplistShape = nullptr, quint64 libplistTexts = 0)
        : m_build(build)
        , m_maxText(maxTextFor(size))
        , m_libplist(libplistLeaves)
        , m_compare(compare)
        , m_converted(converted)
        , m_libplistShape(libplistShape)
        , m_libplistTexts(libplistTexts)
    {
    }

    bool done() const { return m_done; }
    // A value plistlib would make otherwise, or may (a leaf its rules here leave open).
    bool differs() const { return m_differs; }
    // libplist's leaf values did not line up with the list's leaves, kind for kind.
    bool mismatched() const
    {
        return m_libplist
            && (m_mismatched || m_next != m_libplist->size()
                || (m_libplistShape && (m_shape != *m_libplistShape || texts() != m_libplistTexts)));
    }
    // With libplist's leaves: a string or key whose text libplist gives as bytes that are
    // no UTF-8, or that ours converted from another encoding (libplist converts nothing).
    bool unholdable() const { return m_unholdable; }
    QVariant take() { return std::move(m_root); }

    // A check of a list that only libplist may read, building nothing: the nodes ours
    // makes are kept to hold against libplist's, and a string's or key's text that is no
    // UTF-8 is unholdable, as the read with libplist's leaves finds them.
    void holdForLibplist() { m_forLibplist = true; }
    std::string takeShape() { return std::move(m_shape); }
    // The digest of the text of the strings and keys kept with the nodes.
    quint64 texts() const { return m_digest.value(); }

    // Each step gives ours' verdict once there is one: No where the list breaks its
    // structure, Maybe past a bound.

    // Leaves hold text only, a dictionary a key before each value, an array and the
    // plist element values only; nothing else is a list's.
    std::optional<Reads> open(Kind kind)
    {
        if (kind == Kind::Other)
            return Reads::No;
        if (!m_steps.empty()) {
            const Step& top = m_steps.back();
            if (top.kind >= Kind::Key || kind == Kind::Plist)
                return Reads::No;
            if (top.kind == Kind::Dict && (kind == Kind::Key) == top.keyed)
                return Reads::No;
            if (top.kind != Kind::Dict && kind == Kind::Key)
                return Reads::No;
        } else if (kind == Kind::Key) {
            return Reads::No;
        }
        if ((kind == Kind::Dict || kind == Kind::Array) && ++m_depth > kMaxDepth)
            return Reads::Maybe;
        const bool shaped = shaping() && kind != Kind::Plist && !pastRoot();
        m_steps.push_back({ kind, false, false, shaped });
        if (shaped)
            m_shape.push_back(kind == Kind::Dict ? 'd'
                    : kind == Kind::Array        ? 'a'
                    : kind == Kind::Key          ? 'k'
                    : kind == Kind::String       ? 's'
                    : kind == Kind::True         ? 'T'
                    : kind == Kind::False        ? 'F'
                    : kind == Kind::Integer      ? 'i'
                    : kind == Kind::Real         ? 'r'
                    : kind == Kind::Date         ? 't'
                                                 : 'x');
        if (m_build)
            m_frames.emplace_back();
        m_afterCr = false;
        return std::nullopt;
    }

    // Text of the element open; `raw` for the file's own characters, whose line ends
    // read as XML gives them (CR LF and a lone CR as LF), not for a reference's.
    std::optional<Reads> text(QByteArrayView t, bool raw = true)
    {
        if (m_steps.empty() || m_steps.back().kind < Kind::Key)
            return std::nullopt;
        m_text += quint64(t.size());
        if (m_text > m_maxText)
            return Reads::Maybe;
        const bool isText = m_steps.back().kind == Kind::String || m_steps.back().kind == Kind::Key;
        if (m_forLibplist && isText)
            m_utf8.feed(t);
        if (isText && m_steps.back().shaped)
            m_digest.feed(t);
        if (!m_build)
            return std::nullopt;
        QByteArray& into = m_frames.back().text;
        // libplist keeps the file's bytes: its line ends too, and where ours converted the
        // text, its characters past ASCII are other bytes there.
        if (m_libplist && raw && isText) {
            if (m_converted && std::any_of(t.begin(), t.end(), [](char c) { return c & 0x80; }))
                m_unholdable = true;
            if (m_compare && t.contains('\r'))
                m_differs = true;
        }
        // A CR and an LF are one line end only where they stand side by side in the text:
        // markup between them (a comment, a section's start) leaves two.
        if (raw && t.data() != m_end)
            m_afterCr = false;
        m_end = raw ? t.data() + t.size() : nullptr;
        if (!raw || m_libplist || (!t.contains('\r') && !(m_afterCr && t.startsWith('\n')))) {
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

    std::optional<Reads> close()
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
                return Reads::No;
            m_root = std::move(f.value);
            m_done = true;
            return std::nullopt;
        case Kind::Key:
            m_steps.back().keyed = true;
            if (step.shaped)
                m_digest.endText();
            if (m_forLibplist)
                m_unholdable = !m_utf8.end() || m_unholdable;
            if (m_build)
                m_frames.back().key = libplistText(f.text);
            return std::nullopt;
        case Kind::Dict:
            // A key left without its value is dropped, as libplist drops it.
            --m_depth;
            if (shaping() && !pastRoot())
                m_shape.push_back(')');
            if (m_build)
                v = std::move(f.map);
            break;
        case Kind::Array:
            --m_depth;
            if (shaping() && !pastRoot())
                m_shape.push_back(')');
            if (m_build)
                v = std::move(f.list);
            break;
        case Kind::String:
            if (step.shaped)
                m_digest.endText();
            if (m_forLibplist)
                m_unholdable = !m_utf8.end() || m_unholdable;
            if (m_build)
                v = libplistText(f.text);
            break;
        case Kind::Integer:
        case Kind::Real:
        case Kind::Date:
        case Kind::Data:
            if (m_build)
                v = leaf(step.kind, f.text);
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
    // Each open element: its kind, whether its key or (the plist element) its value
    // has come, and whether it is held against libplist's nodes.
    struct Step {
        Kind kind;
        bool keyed;
        bool valued;
        bool shaped;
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
    const char* m_end = nullptr;
    QVariant m_root;
    const std::vector<QVariant>* m_libplist;
    size_t m_next = 0;
    bool m_mismatched = false;
    bool m_compare;
    bool m_differs = false;
    bool m_converted;
    const std::string* m_libplistShape;
    quint64 m_libplistTexts;
    std::string m_shape;
    bool m_unholdable = false;
    bool m_forLibplist = false;
    Utf8Check m_utf8;
    // A string's or key's text, held against libplist's (the nodes alone could agree
    // where the two take other elements: a quote in markup that libplist skips).
    TextDigest m_digest;
    std::vector<Step> m_steps;
    std::vector<Frame> m_frames;

    // A string's text; with libplist's leaves, libplist's bytes, which are text only
    // where they are UTF-8.
    QString libplistText(const QByteArray& utf8)
    {
        if (!m_libplist)
            return textOf(utf8);
        QStringDecoder decode(
            QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString s = decode(utf8);
        m_unholdable = m_unholdable || decode.hasError();
        return s;
    }

    bool shaping() const { return m_libplistShape || m_forLibplist; }

    // The plist element has its value: libplist reads no node past it.
    bool pastRoot() const { return !m_steps.empty() && m_steps.front().kind == Kind::Plist && m_steps.front().valued; }

    QVariant leaf(Kind kind, const QByteArray& text)
    {
        if (m_libplist) {
            // libplist stops at the plist element's first value.
            if (!m_steps.empty() && m_steps.front().kind == Kind::Plist && m_steps.front().valued)
                return QVariant();
            const int type = kind == Kind::Integer ? int(QMetaType::LongLong)
                : kind == Kind::Real               ? int(QMetaType::Double)
                : kind == Kind::Date               ? QMetaType::fromType<Date>().id()
                                                   : int(QMetaType::QByteArray);
            const int got = m_next < m_libplist->size() ? (*m_libplist)[m_next].typeId() : QMetaType::UnknownType;
            if (got != type && !(type == QMetaType::LongLong && got == QMetaType::ULongLong)) {
                m_mismatched = true;
                return QVariant();
            }
            const QVariant& v = (*m_libplist)[m_next++];
            if (m_compare && !m_differs) {
                QVariant py;
                m_differs = pyLeaf(kind, text, py) != Reads::Yes || !sameValue(py, v);
            }
            return v;
        }
        QVariant v;
        pyLeaf(kind, text, v);
        return v;
    }

    static Reads pyLeaf(Kind kind, const QByteArray& text, QVariant& v)
    {
        const std::string_view s(text.constData(), size_t(text.size()));
        switch (kind) {
        case Kind::Integer: {
            bool fits = true;
            v = qlonglong(0);
            const Reads r = pyInteger(s, &v, &fits);
            return fits ? r : Reads::Maybe;
        }
        case Kind::Real: {
            double d = 0;
            const Reads r = pyReal(s, &d);
            v = d;
            return r;
        }
        case Kind::Date: {
            Date d;
            const Reads r = pyDate(s, &d);
            v = QVariant::fromValue(d);
            return r;
        }
        default: {
            PyBase64 b;
            QByteArray d;
            b.feed(text, &d);
            v = d;
            return b.reads();
        }
        }
    }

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
            // libplist takes the first value, plistlib the last.
            if ((!top.valued || !m_libplist) && m_build)
                m_frames.back().value = std::move(v);
            m_differs = m_differs || (m_compare && top.valued);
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
