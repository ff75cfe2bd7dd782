#pragma once
#include "Platform/PropertyLists/PropertyListShape.h"
#include "Platform/PropertyLists/ReaderVerdict.h"
#include "Platform/PropertyLists/XmlText.h"
#include "Platform/WalkContext.h"

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

// expat's rules for XML, as one pass over the prepared text (XmlText.h) that tells its
// listener what it meets and keeps its own verdict of whether expat takes the text as
// well-formed. Nothing is expanded: the only entities are the five XML defines and
// character references; a document type's subset is decided from its bytes. The stop
// flag is tested every kBytesPerStopTest bytes wherever the pass is, and the pass ends
// as soon as the listener has nothing more to learn.
//
// A Listener has:
//   bool listening() const;                 // false: the pass may end
//   void notWellFormed();                   // the verdict has become No
//   Element startElement(QByteArrayView name);  // handed back at its end
//   void endElement(Element);
//   void text(QByteArrayView utf8);         // the file's own characters
//   void character(char32_t c);             // a reference's
//   void skippedEntity();                   // an entity expat skips, undeclared
//   void parameterEntity();                 // a reference to one in the subset
//   void entityDeclared(Reads reported);    // whether expat reports it to its handler
namespace Platform::PropertyList::XmlRead {

namespace detail {

// No tag of a list has more than one or two attributes: each is compared with the
// others, so past this many a tag is declined.
constexpr int kMostAttributes = 64;

// Printable ASCII but the characters text stops at.
inline constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> t {};
    for (int c = 0x20; c < 0x80; ++c)
        t[size_t(c)] = c != '<' && c != '&' && c != ']';
    t['\t'] = t['\n'] = t['\r'] = true;
    return t;
}();

inline bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
inline bool nameStart(uchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }
inline bool nameChar(uchar c) { return nameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

inline bool xmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

inline int utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

} // namespace detail

template <class Listener> class XmlTokenizer {
public:
    XmlTokenizer(const XmlText& x, Listener& listener)
        : m_t(x.text)
        , m_n(x.text.size())
        , m_ascii(x.asciiOnly)
        , m_eightBit(x.eightBit || x.narrowed)
        , m_narrowed(x.narrowed)
        , m_standalone(x.standalone)
        , m_late(x.lateDeclaration)
        , m_lateEnd(x.lateDeclarationEnd)
        , m_verdict(x.expat)
        , m_listener(listener)
    {
        if (m_verdict == Reads::No)
            m_listener.notWellFormed();
    }

    void run()
    {
        qsizetype i = 0;
        while (i < m_n && !over()) {
            if (i >= m_nextTest && !pulse(i))
                return;
            const char c = m_t[i];
            if (c == '<') {
                i = markup(i);
            } else if (m_open.empty()) {
                // Outside the root only blanks.
                if (!detail::blank(c))
                    return xmlError();
                ++i;
            } else if (c == '&') {
                i = reference(i, false);
            } else {
                i = text(i);
            }
        }
        if (!over() && !m_rootClosed)
            xmlError();
    }

    // Whether expat takes the text as well-formed XML (Maybe where that hangs on its own
    // tables or on declarations this does not expand).
    Reads wellFormed() const { return m_verdict; }
    // Ended for a tag or a nesting past what any list holds: no verdict.
    bool declined() const { return m_declined; }
    // Ended for the thread's stop flag.
    bool stopped() const { return m_stopped; }
    // Ended where two names past ASCII are alike narrowed: only the text read wide tells
    // whether they are one name.
    bool unnarrowable() const { return m_unnarrowable; }

private:
    QByteArrayView m_t;
    qsizetype m_n;
    bool m_ascii;
    bool m_eightBit;
    bool m_narrowed;
    bool m_standalone;
    qsizetype m_late;
    qsizetype m_lateEnd;
    Reads m_verdict;
    Listener& m_listener;
    bool m_declined = false;
    bool m_stopped = false;
    bool m_unnarrowable = false;
    qsizetype m_nextTest = 0;
    bool m_ended = false;
    bool m_rootSeen = false;
    bool m_rootClosed = false;
    bool m_doctype = false;
    bool m_externalId = false;
    bool m_paramRefs = false;
    struct Open {
        qsizetype from;
        qsizetype length;
        typename Listener::Element element;
    };
    std::vector<Open> m_open; // each open element's name
    std::vector<std::pair<qsizetype, qsizetype>> m_attributes;

    // Nothing more to learn: the listeners decided, or the pass ended.
    bool over() const { return m_ended || !m_listener.listening(); }

    bool pulse(qsizetype i)
    {
        m_nextTest = i + kBytesPerStopTest;
        if (!WalkContext::stopRequested())
            return true;
        m_stopped = true;
        m_ended = true;
        return false;
    }

    void decline()
    {
        m_declined = true;
        m_ended = true;
    }

    // Whether `a`, found equal to another name, may be another name in narrowed text.
    bool narrowedAlike(QByteArrayView a)
    {
        if (!m_narrowed || std::none_of(a.begin(), a.end(), [](char c) { return uchar(c) >= 0x80; }))
            return false;
        m_unnarrowable = true;
        m_ended = true;
        return true;
    }

    // Not well-formed, and past repair: the pass ends.
    void xmlError()
    {
        expatRefuses();
        m_ended = true;
    }

    // Not well-formed to expat, though the text reads on (a byte of no character).
    void expatRefuses()
    {
        if (m_verdict != Reads::No) {
            m_verdict = Reads::No;
            m_listener.notWellFormed();
        }
    }

    void expatMaybe()
    {
        if (m_verdict == Reads::Yes)
            m_verdict = Reads::Maybe;
    }

    template <size_t N> bool at(qsizetype i, const char (&s)[N]) const
    {
        return i + qsizetype(N - 1) <= m_n && std::memcmp(m_t.data() + i, s, N - 1) == 0;
    }

    // One character of text at i (not markup): past it, or m_n once the pass is over.
    qsizetype character(qsizetype i)
    {
        const uchar c = uchar(m_t[i]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                xmlError();
            return i + 1;
        }
        if (m_ascii)
            expatRefuses();
        // 8-bit text: a byte, one character (what expat refuses is found beforehand, but
        // narrowed UTF-16 marks U+FFFE and U+FFFF, which a name may hold).
        if (m_eightBit) {
            if (m_narrowed && c == kNarrowedNonCharacter)
                xmlError();
            return i + 1;
        }
        // UTF-8 as expat takes it; our reader reads a byte of none as a character.
        int n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        char32_t v = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
        bool ok = c >= 0xC2 && c <= 0xF4 && i + n <= m_n;
        for (int k = 1; ok && k < n; ++k) {
            const uchar b = uchar(m_t[i + k]);
            ok = (b & 0xC0) == 0x80;
            v = (v << 6) | (b & 0x3F);
        }
        if (!ok || detail::utf8Length(v) != n || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
            expatRefuses();
            return i + 1;
        }
        if (v == 0xFFFE || v == 0xFFFF)
            xmlError();
        return i + n;
    }

    // Past the name at i, -1 when none starts there. A name past ASCII is left to expat's
    // own tables.
    qsizetype name(qsizetype i)
    {
        if (i >= m_n || !(detail::nameStart(uchar(m_t[i])) || uchar(m_t[i]) >= 0x80))
            return -1;
        qsizetype j = i;
        for (; j < m_n; ++j) {
            const uchar c = uchar(m_t[j]);
            if (c >= 0x80 && m_ascii)
                expatRefuses();
            else if (c >= 0x80)
                expatMaybe();
            else if (!detail::nameChar(c))
                break;
        }
        return j;
    }

    qsizetype blanks(qsizetype i) const
    {
        while (i < m_n && detail::blank(m_t[i]))
            ++i;
        return i;
    }

    // Characters up to `end` (a string none of whose characters is in the text before
    // it): past it, or m_n when it never comes or the pass ends.
    qsizetype until(qsizetype i, QByteArrayView end, bool noDoubleHyphen = false)
    {
        while (i < m_n && !over()) {
            if (i >= m_nextTest && !pulse(i))
                return m_n;
            if (m_t[i] == end[0] && i + end.size() <= m_n
                && std::memcmp(m_t.data() + i, end.data(), size_t(end.size())) == 0)
                return i + end.size();
            if (noDoubleHyphen && m_t[i] == '-' && at(i, "--")) {
                xmlError();
                return m_n;
            }
            i = character(i);
        }
        xmlError();
        return m_n;
    }

    void deliver(QByteArrayView t)
    {
        if (!t.isEmpty())
            m_listener.text(t);
    }

    // Text from i to the next markup or reference.
    qsizetype text(qsizetype i)
    {
        const qsizetype from = i;
        while (i < m_n) {
            const qsizetype limit = std::min(m_n, m_nextTest);
            while (i < limit && detail::kPlain[uchar(m_t[i])])
                ++i;
            if (i >= m_n)
                break;
            if (i >= m_nextTest) {
                deliver(m_t.sliced(from, i - from));
                if (!pulse(i))
                    return m_n;
                return i;
            }
            const char c = m_t[i];
            if (c == '<' || c == '&')
                break;
            if (c == ']') {
                if (at(i, "]]>")) {
                    xmlError();
                    return m_n;
                }
                ++i;
                continue;
            }
            i = character(i);
            if (over())
                return m_n;
        }
        deliver(m_t.sliced(from, i - from));
        return i;
    }

    // A reference at i: past it.
    qsizetype reference(qsizetype i, bool inAttribute)
    {
        if (i + 1 < m_n && m_t[i + 1] == '#') {
            const bool hex = i + 2 < m_n && m_t[i + 2] == 'x';
            qsizetype j = i + (hex ? 3 : 2);
            const qsizetype from = j;
            quint64 v = 0;
            for (; j < m_n; ++j) {
                const char c = m_t[j];
                int d = -1;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
                    d = (c | 0x20) - 'a' + 10;
                if (d < 0)
                    break;
                v = std::min<quint64>(v * (hex ? 16 : 10) + quint64(d), quint64(1) << 32);
            }
            if (j == from || j >= m_n || m_t[j] != ';' || !detail::xmlChar(char32_t(v))) {
                xmlError();
                return m_n;
            }
            if (!inAttribute)
                m_listener.character(char32_t(v));
            return j + 1;
        }
        const qsizetype end = name(i + 1);
        if (end < 0 || end >= m_n || m_t[end] != ';') {
            xmlError();
            return m_n;
        }
        const QByteArrayView n = m_t.sliced(i + 1, end - i - 1);
        static const struct {
            const char* name;
            char c;
        } defined[] = { { "amp", '&' }, { "lt", '<' }, { "gt", '>' }, { "quot", '"' }, { "apos", '\'' } };
        for (const auto& d : defined) {
            if (n == d.name) {
                if (!inAttribute)
                    m_listener.character(char32_t(uchar(d.c)));
                return end + 1;
            }
        }
        // Below a document type that may declare it elsewhere expat skips it (unless the
        // text says it stands alone).
        if ((m_externalId || m_paramRefs) && !m_standalone) {
            m_listener.skippedEntity();
            return end + 1;
        }
        xmlError();
        return m_n;
    }

    qsizetype markup(qsizetype i)
    {
        const char next = i + 1 < m_n ? m_t[i + 1] : 0;
        if (next == '/')
            return endTag(i);
        if (next == '?')
            return instruction(i);
        if (next != '!') {
            if (m_rootClosed) {
                xmlError();
                return m_n;
            }
            return startTag(i);
        }
        if (at(i, "<!--"))
            return until(i + 4, "-->", true);
        if (at(i, "<![CDATA[")) {
            if (m_open.empty()) {
                xmlError();
                return m_n;
            }
            const qsizetype from = i + 9;
            const qsizetype end = until(from, "]]>");
            if (!over())
                deliver(m_t.sliced(from, end - 3 - from));
            return end;
        }
        if (at(i, "<!DOCTYPE") && !m_rootSeen && !m_doctype) {
            m_doctype = true;
            return doctype(i + 9);
        }
        xmlError();
        return m_n;
    }

    qsizetype instruction(qsizetype i)
    {
        if (i == m_late)
            return m_lateEnd;
        const qsizetype end = name(i + 2);
        if (end < 0) {
            xmlError();
            return m_n;
        }
        // "xml" only at the very start or past comments there (read with the text's preparation).
        if (m_t.sliced(i + 2, end - i - 2).compare(QByteArrayView("xml"), Qt::CaseInsensitive) == 0) {
            xmlError();
            return m_n;
        }
        if (at(end, "?>"))
            return end + 2;
        if (end >= m_n || !detail::blank(m_t[end])) {
            xmlError();
            return m_n;
        }
        return until(end, "?>");
    }

    // A quoted literal at i: past it.
    qsizetype literal(qsizetype i, bool publicId)
    {
        if (i >= m_n || (m_t[i] != '"' && m_t[i] != '\'')) {
            xmlError();
            return m_n;
        }
        const char quote = m_t[i];
        const qsizetype from = i + 1;
        const qsizetype past = until(from, QByteArrayView(&quote, 1));
        if (publicId && !over()) {
            static const QByteArrayView allowed = " \r\n-'()+,./:=?;!*#@$_%";
            for (char c : m_t.sliced(from, past - 1 - from)) {
                if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                        || allowed.contains(c))) {
                    xmlError();
                    return m_n;
                }
            }
        }
        return past;
    }

    // <!DOCTYPE name [SYSTEM "s" | PUBLIC "p" "s"] [[ subset ]] >, from past "<!DOCTYPE".
    qsizetype doctype(qsizetype i)
    {
        qsizetype j = blanks(i);
        qsizetype end = j > i ? name(j) : -1;
        if (end < 0) {
            xmlError();
            return m_n;
        }
        auto after = [&](qsizetype k) { return k < m_n && (detail::blank(m_t[k]) || m_t[k] == '[' || m_t[k] == '>'); };
        if (!after(end)) {
            xmlError();
            return m_n;
        }
        j = blanks(end);
        const bool system = at(j, "SYSTEM"), isPublic = at(j, "PUBLIC");
        if (j > end && (system || isPublic)) {
            m_externalId = true;
            qsizetype k = blanks(j + 6);
            if (k == j + 6) {
                xmlError();
                return m_n;
            }
            if (isPublic) {
                const qsizetype p = literal(k, true);
                if (over())
                    return m_n;
                k = blanks(p);
                if (k == p) {
                    xmlError();
                    return m_n;
                }
            }
            j = literal(k, false);
            if (over() || !after(j)) {
                xmlError();
                return m_n;
            }
            j = blanks(j);
        }
        if (j < m_n && m_t[j] == '[') {
            j = subset(j + 1);
            if (over())
                return m_n;
            j = blanks(j);
        }
        if (j >= m_n || m_t[j] != '>') {
            xmlError();
            return m_n;
        }
        return j + 1;
    }

    // The internal subset from past '[': past its ']'. Declarations are stepped over by
    // their quoting, never expanded; whether expat takes them is left open, and an
    // entity declared makes plistlib raise.
    qsizetype subset(qsizetype i)
    {
        for (;;) {
            i = blanks(i);
            if (i >= m_n || over()) {
                xmlError();
                return m_n;
            }
            if (i >= m_nextTest && !pulse(i))
                return m_n;
            if (m_t[i] == ']')
                return i + 1;
            if (at(i, "<!--")) {
                i = until(i + 4, "-->", true);
            } else if (at(i, "<?")) {
                i = instruction(i);
            } else if (m_t[i] == '%') {
                const qsizetype end = name(i + 1);
                if (end < 0 || end >= m_n || m_t[end] != ';') {
                    xmlError();
                    return m_n;
                }
                m_paramRefs = true;
                expatMaybe();
                m_listener.parameterEntity();
                i = end + 1;
            } else if (at(i, "<!ENTITY") || at(i, "<!ELEMENT") || at(i, "<!ATTLIST") || at(i, "<!NOTATION")) {
                // Past a parameter entity expat may no longer report declarations.
                if (at(i, "<!ENTITY"))
                    m_listener.entityDeclared(m_paramRefs ? Reads::Maybe : Reads::Yes);
                else
                    expatMaybe();
                i = declaration(i + 2);
            } else {
                xmlError();
                return m_n;
            }
        }
    }

    // A markup declaration from past "<!": past its '>'.
    qsizetype declaration(qsizetype i)
    {
        while (i < m_n && !over()) {
            if (i >= m_nextTest && !pulse(i))
                return m_n;
            const char c = m_t[i];
            if (c == '>')
                return i + 1;
            if (c == '"' || c == '\'') {
                i = literal(i, false);
                continue;
            }
            if (c == '<') {
                xmlError();
                return m_n;
            }
            i = character(i);
        }
        xmlError();
        return m_n;
    }

    qsizetype startTag(qsizetype i)
    {
        const qsizetype end = name(i + 1);
        if (end < 0) {
            xmlError();
            return m_n;
        }
        m_attributes.clear();
        qsizetype j = end;
        bool empty = false;
        for (;;) {
            const qsizetype k = blanks(j);
            if (k >= m_n) {
                xmlError();
                return m_n;
            }
            if (m_t[k] == '>') {
                j = k + 1;
                break;
            }
            if (at(k, "/>")) {
                j = k + 2;
                empty = true;
                break;
            }
            const qsizetype nameEnd = k > j ? name(k) : -1;
            if (nameEnd < 0) {
                xmlError();
                return m_n;
            }
            const QByteArrayView attribute = m_t.sliced(k, nameEnd - k);
            for (const auto& [from, length] : m_attributes) {
                if (m_t.sliced(from, length) == attribute) {
                    if (!narrowedAlike(attribute))
                        xmlError();
                    return m_n;
                }
            }
            if (int(m_attributes.size()) >= detail::kMostAttributes) {
                decline();
                return m_n;
            }
            m_attributes.emplace_back(k, nameEnd - k);
            j = blanks(nameEnd);
            if (j >= m_n || m_t[j] != '=') {
                xmlError();
                return m_n;
            }
            j = blanks(j + 1);
            if (j >= m_n || (m_t[j] != '"' && m_t[j] != '\'')) {
                xmlError();
                return m_n;
            }
            const char quote = m_t[j++];
            while (j < m_n && m_t[j] != quote && !over()) {
                if (j >= m_nextTest && !pulse(j))
                    return m_n;
                if (m_t[j] == '<') {
                    xmlError();
                    return m_n;
                }
                j = m_t[j] == '&' ? reference(j, true) : character(j);
            }
            if (j >= m_n || over()) {
                xmlError();
                return m_n;
            }
            ++j;
        }
        if (m_open.size() > size_t(kMaxDepth) + 2) {
            decline();
            return m_n;
        }
        m_rootSeen = true;
        m_open.push_back(
            { i + 1, end - i - 1, m_listener.startElement(QByteArrayView(m_t.data() + i + 1, end - i - 1)) });
        if (empty)
            closeElement();
        return j;
    }

    qsizetype endTag(qsizetype i)
    {
        const qsizetype end = name(i + 2);
        const QByteArrayView closing(m_t.data() + i + 2, end < 0 ? 0 : end - i - 2);
        if (end < 0 || m_open.empty()
            || closing != QByteArrayView(m_t.data() + m_open.back().from, m_open.back().length)) {
            xmlError();
            return m_n;
        }
        if (narrowedAlike(closing))
            return m_n;
        const qsizetype j = blanks(end);
        if (j >= m_n || m_t[j] != '>') {
            xmlError();
            return m_n;
        }
        closeElement();
        return j + 1;
    }

    void closeElement()
    {
        const auto element = m_open.back().element;
        m_open.pop_back();
        m_listener.endElement(element);
        if (m_open.empty())
            m_rootClosed = true;
    }
};

} // namespace Platform::PropertyList::XmlRead
