/*
 * Decides whether a byte array reads as an XML property list and, when asked, builds its value.
 * The prepared text goes through one hand-written pass that checks well-formedness and sends the
 * same open, text and close events to two consumers, each of which can drop out while the other
 * goes on. The pass ends early once both have given up, a bound is passed or a stop is requested.
 * readXml then weighs the two answers, asks libplist when they do not settle the matter, and may
 * run a second pass over the same text with libplist's leaf values.
 */
#include "Platform/XmlPropertyList.h"
#include "Platform/LibplistXml.h"
#include "Platform/PyPlistFollower.h"
#include "Platform/WalkContext.h"
#include "Platform/XmlText.h"
#include "Platform/XmlValueBuilder.h"

#include <array>
#include <cstring>
#include <vector>

namespace Platform::PropertyList {

namespace {

using XmlRead::Builder;
using XmlRead::Kind;
using XmlRead::kindOf;
using XmlRead::PyFollower;

// No tag of a list has more than one or two attributes: each is compared with the
// others, so past this many a tag is declined.
constexpr int kMostAttributes = 64;

// Printable ASCII but the characters text stops at.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> t {};
    for (int c = 0x20; c < 0x80; ++c)
        t[size_t(c)] = c != '<' && c != '&' && c != ']';
    // Bytes from 0x80 and the other control characters stay false, so text() leaves its fast loop
    // for them and has character() check them.
    t['\t'] = t['\n'] = t['\r'] = true;
    return t;
}();

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// A colon counts as an ordinary name character: prefixes get no treatment of their own. Bytes from
// 0x80 are left out here because name() has to lower expat's answer when it meets one.
bool nameStart(uchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }
bool nameChar(uchar c) { return nameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// The characters XML 1.0 allows. Zero, surrogates, 0xFFFE, 0xFFFF and anything above 0x10FFFF are
// out, and reference() relies on that to refuse numbers that are too large.
bool xmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Also serves character() as the test for overlong forms: a decoded value must need as many bytes
// as it was written in.
int utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Fills the trailing bytes from the last to the first, six bits each, then puts what is left under
// the length marker. For 0x20AC n is 3: b[2] is 0xAC, b[1] is 0x82, c has come down to 2 and b[0]
// is 0xE2.
QByteArray utf8Of(char32_t c)
{
    char b[4];
    const int n = utf8Length(c);
    if (n == 1) {
        b[0] = char(c);
    } else {
        for (int k = n - 1; k > 0; --k, c >>= 6)
            b[k] = char(0x80 | (c & 0x3F));
        b[0] = char((n == 2 ? 0xC0 : n == 3 ? 0xE0 : 0xF0) | c);
    }
    return QByteArray(b, n);
}

// One pass over the text as expat reads it, feeding our reader (the value) and plistlib's
// (whether it reads) with the same events. Nothing is expanded: the only entities are the
// five XML defines and character references; a document type's subset is decided from
// its bytes. The stop flag is tested every kBytesPerStopTest bytes wherever the pass is.
class Pass {
public:
    Pass(const XmlText& x, quint64 size, bool build, const std::vector<QVariant>* libplistLeaves = nullptr,
        bool compare = false)
        : m_t(x.text)
        , m_n(x.text.size())
        , m_ascii(x.asciiOnly)
        , m_standalone(x.standalone)
        , m_late(x.lateDeclaration)
        , m_lateEnd(x.lateDeclarationEnd)
        , m_expat(x.expat)
        , m_builder(size, build, libplistLeaves, compare)
    {
        // Our reader is out before the first byte, but the pass still runs to learn whether expat
        // and plistlib would read the text.
        if (!x.ours)
            m_ours = Ours::Failed;
    }

    // Reading is the only state that changes by what the text holds, to any of the other three. A
    // stop or a bound can still turn Read or Failed into Declined, and that ends the pass.
    enum class Ours { Reading, Read, Failed, Declined };

    // Each handler returns the position to go on from, or m_n when it has ended the pass, so the
    // loop needs no other signal from them.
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
                if (!blank(c))
                    return xmlError();
                ++i;
            } else if (c == '&') {
                i = reference(i, false);
            } else {
                i = text(i);
            }
        }
        // The text ran out with the root still open or never seen.
        if (!over() && !m_rootClosed)
            xmlError();
    }

    Ours ours() const { return m_ours; }
    Reads expat() const
    {
        // The weaker of the two answers wins: a No on either side is No, and Yes comes out only
        // when both say Yes. With m_expat at Maybe and plistlib at Yes the result is Maybe.
        if (m_expat == Reads::No || m_py.failed())
            return Reads::No;
        const Reads py = m_py.reads();
        return py == Reads::Yes ? m_expat : py;
    }
    QVariant take() { return m_builder.take(); }
    bool mismatched() const { return m_builder.mismatched(); }
    bool pyWideInteger() const { return m_py.wideInteger(); }
    bool differs() const { return m_builder.differs(); }

private:
    // A view into the XmlText given to the constructor, which must outlive the pass.
    QByteArrayView m_t;
    qsizetype m_n;
    bool m_ascii;
    bool m_standalone;
    qsizetype m_late;
    qsizetype m_lateEnd;
    // Only ever goes down, from Yes to Maybe to No; expatMaybe() takes care not to lift a No.
    Reads m_expat;
    Ours m_ours = Ours::Reading;
    Builder m_builder;
    PyFollower m_py;
    // Zero makes the very first byte trigger a stop test.
    qsizetype m_nextTest = 0;
    bool m_ended = false;
    bool m_rootSeen = false;
    bool m_rootClosed = false;
    bool m_doctype = false;
    // This and m_paramRefs record that entities may be declared where the pass does not look. That
    // decides whether an unknown entity is skipped or is an error.
    bool m_externalId = false;
    bool m_paramRefs = false;
    // Names are kept as offsets into m_t, so nothing is copied and endTag() can compare the bytes
    // directly.
    struct Open {
        qsizetype from;
        qsizetype length;
        Kind kind;
    };
    std::vector<Open> m_open; // each open element's name
    // The attribute names of the tag being read, as offset and length, kept only to find
    // duplicates.
    std::vector<std::pair<qsizetype, qsizetype>> m_attributes;

    // Nothing more to learn: both readings decided, or the pass declined or stopped.
    bool over() const { return m_ended || (m_ours != Ours::Reading && m_expat == Reads::No); }

    // Sets the next test position and returns false on a stop, having declined. Callers must then
    // leave at once.
    bool pulse(qsizetype i)
    {
        m_nextTest = i + kBytesPerStopTest;
        if (!WalkContext::stopRequested())
            return true;
        decline();
        return false;
    }

    void decline()
    {
        m_ours = Ours::Declined;
        m_ended = true;
    }

    // Not well-formed: expat refuses it, and so do we (short of the list's end).
    void xmlError()
    {
        m_expat = Reads::No;
        if (m_ours == Ours::Reading)
            m_ours = Ours::Failed;
        m_ended = true;
    }

    // For what expat refuses but our reader accepts. The pass goes on only while our reader is
    // still undecided.
    void expatRefuses()
    {
        m_expat = Reads::No;
        if (m_ours != Ours::Reading)
            m_ended = true;
    }

    void expatMaybe()
    {
        if (m_expat == Reads::Yes)
            m_expat = Reads::Maybe;
    }

    // Need not set m_ended: over() sees for itself when expat's answer is No as well.
    void oursRefuses()
    {
        if (m_ours == Ours::Reading)
            m_ours = Ours::Failed;
    }

    // Takes the builder's answer to an event. No outcome means it wants more; Declined ends the
    // whole pass, while any other outcome fails our reader alone and leaves plistlib's side
    // running.
    void ours(const std::optional<Outcome>& o)
    {
        if (!o || m_ours != Ours::Reading)
            return;
        if (*o == Outcome::Declined)
            decline();
        else
            m_ours = Ours::Failed;
    }

    template <size_t N> bool at(qsizetype i, const char (&s)[N]) const
    {
        // N counts the literal's closing zero, hence N - 1. The length is tested before the bytes,
        // so a position near the end of the text is fine.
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
        // The text was declared US-ASCII, so a byte from 0x80 rules expat out, while our reader
        // still takes it as UTF-8.
        if (m_ascii)
            expatRefuses();
        // UTF-8 as expat takes it; our reader reads a byte of none as a character.
        int n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        char32_t v = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
        // 0xC0 and 0xC1 could only begin overlong forms and bytes above 0xF4 only values past
        // 0x10FFFF. The length test keeps the loop below inside the text.
        bool ok = c >= 0xC2 && c <= 0xF4 && i + n <= m_n;
        for (int k = 1; ok && k < n; ++k) {
            const uchar b = uchar(m_t[i + k]);
            ok = (b & 0xC0) == 0x80;
            v = (v << 6) | (b & 0x3F);
        }
        // Catches overlong forms too: E0 82 AC decodes to 0xAC, which needs two bytes and not
        // three.
        if (!ok || utf8Length(v) != n || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
            expatRefuses();
            // Only one byte is passed, so the next is judged on its own and a '<' after a broken
            // sequence is still seen as markup.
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
        if (i >= m_n || !(nameStart(uchar(m_t[i])) || uchar(m_t[i]) >= 0x80))
            return -1;
        qsizetype j = i;
        for (; j < m_n; ++j) {
            const uchar c = uchar(m_t[j]);
            if (c >= 0x80 && m_ascii)
                expatRefuses();
            else if (c >= 0x80)
                expatMaybe();
            else if (!nameChar(c))
                break;
        }
        // May equal m_n, so callers test the position before they look at what follows the name.
        return j;
    }

    qsizetype blanks(qsizetype i) const
    {
        while (i < m_n && blank(m_t[i]))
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
            // The end is looked for before the double hyphen below, so "-->" closes a comment
            // while "--" anywhere else in it is an error.
            if (m_t[i] == end[0] && i + end.size() <= m_n
                && std::memcmp(m_t.data() + i, end.data(), size_t(end.size())) == 0)
                return i + end.size();
            if (noDoubleHyphen && m_t[i] == '-' && at(i, "--")) {
                xmlError();
                return m_n;
            }
            i = character(i);
        }
        // Also reached when character() ended the pass. That does no harm, since xmlError()
        // changes our reader's state only while it is Reading.
        xmlError();
        return m_n;
    }

    void deliver(QByteArrayView t)
    {
        // An empty CDATA section, or two pieces of markup side by side, gives no text event.
        if (t.isEmpty())
            return;
        if (m_ours == Ours::Reading)
            ours(m_builder.text(t));
        if (m_expat != Reads::No)
            m_py.text(t);
    }

    // Text from i to the next markup or reference.
    qsizetype text(qsizetype i)
    {
        const qsizetype from = i;
        while (i < m_n) {
            // Keeps the fast loop from running past the next stop test, however long the text is.
            const qsizetype limit = std::min(m_n, m_nextTest);
            while (i < limit && kPlain[uchar(m_t[i])])
                ++i;
            if (i >= m_n)
                break;
            if (i >= m_nextTest) {
                // Hands over the text so far and returns to run(), which calls text() again at i.
                // Both readers must therefore accept one run of text in several pieces.
                deliver(m_t.sliced(from, i - from));
                if (!pulse(i))
                    return m_n;
                return i;
            }
            const char c = m_t[i];
            if (c == '<' || c == '&')
                break;
            if (c == ']') {
                // XML forbids "]]>" in plain text. The test looks at m_t and not at the current
                // piece, so a piece ending between the brackets cannot hide it.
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
            // Only a small 'x' marks a hexadecimal reference, though its digits may be of either
            // case.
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
                // Held at 2^32 so that no number of digits can overflow. Cast to char32_t that
                // becomes 0, which xmlChar() refuses; values from 0x110000 up to there are refused
                // by its range.
                v = std::min<quint64>(v * (hex ? 16 : 10) + quint64(d), quint64(1) << 32);
            }
            if (j == from || j >= m_n || m_t[j] != ';' || !xmlChar(char32_t(v))) {
                xmlError();
                return m_n;
            }
            // Attribute values reach neither reader, so there a reference is checked and then
            // dropped.
            if (!inAttribute) {
                if (m_ours == Ours::Reading)
                    ours(m_builder.text(utf8Of(char32_t(v)), false));
                if (m_expat != Reads::No)
                    m_py.character(char32_t(v));
            }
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
                if (!inAttribute) {
                    if (m_ours == Ours::Reading)
                        ours(m_builder.text(QByteArrayView(&d.c, 1), false));
                    if (m_expat != Reads::No)
                        m_py.character(char32_t(d.c));
                }
                return end + 1;
            }
        }
        // Below a document type that may declare it elsewhere expat skips it; we never
        // read what it would stand for.
        if ((m_externalId || m_paramRefs) && !m_standalone) {
            oursRefuses();
            return end + 1;
        }
        xmlError();
        return m_n;
    }

    qsizetype markup(qsizetype i)
    {
        // A '<' as the last byte gives 0 here and goes on to startTag(), which finds no name and
        // reports the error.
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
            // Once the pass is over, end may be m_n with no "]]>" before it, and the subtraction
            // would be wrong. Otherwise, for "<![CDATA[ab]]>" at 0, from is 9 and end is 14, which
            // leaves the two bytes at 9.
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
        // Must come before the name is looked at: a declaration is named "xml" and would end the
        // pass below.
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
        if (end >= m_n || !blank(m_t[end])) {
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
        // The view points at the local quote, which is good for the length of this call. The other
        // kind of quote may stand inside the literal.
        const qsizetype past = until(from, QByteArrayView(&quote, 1));
        if (publicId && !over()) {
            static const QByteArrayView allowed = " \r\n-'()+,./:=?;!*#@$_%";
            // past is beyond the closing quote, so one is taken off to leave it out.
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
        // j > i asks for at least one blank between "<!DOCTYPE" and the name.
        qsizetype end = j > i ? name(j) : -1;
        if (end < 0) {
            xmlError();
            return m_n;
        }
        auto after = [&](qsizetype k) { return k < m_n && (blank(m_t[k]) || m_t[k] == '[' || m_t[k] == '>'); };
        if (!after(end)) {
            xmlError();
            return m_n;
        }
        j = blanks(end);
        const bool system = at(j, "SYSTEM"), isPublic = at(j, "PUBLIC");
        if (j > end && (system || isPublic)) {
            m_externalId = true;
            // Both keywords are six characters long, and a blank must follow either.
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
            // The system literal: the only one after SYSTEM, the second after PUBLIC.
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
                // What the reference stands for is not read, so later entities may be declared in
                // it. Expat's answer stays open, but our reader gives up.
                m_paramRefs = true;
                expatMaybe();
                oursRefuses();
                i = end + 1;
            } else if (at(i, "<!ENTITY") || at(i, "<!ELEMENT") || at(i, "<!ATTLIST") || at(i, "<!NOTATION")) {
                if (at(i, "<!ENTITY")) {
                    oursRefuses();
                    // A parser that does not read parameter entities need not process entity
                    // declarations after such a reference, so here the answer can be no firmer
                    // than Maybe.
                    if (m_paramRefs)
                        expatMaybe();
                    else
                        expatRefuses();
                } else {
                    expatMaybe();
                }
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
            // Literals are stepped over whole, so a '>' or '<' inside quotes, as in <!ENTITY a
            // ">">, neither ends the declaration nor counts as an error.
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
            // An attribute needs a blank before it: in <a b="1"c="2"> k equals j at the c, and the
            // tag is refused.
            const qsizetype nameEnd = k > j ? name(k) : -1;
            if (nameEnd < 0) {
                xmlError();
                return m_n;
            }
            const QByteArrayView attribute = m_t.sliced(k, nameEnd - k);
            for (const auto& [from, length] : m_attributes) {
                if (m_t.sliced(from, length) == attribute) {
                    xmlError();
                    return m_n;
                }
            }
            if (int(m_attributes.size()) >= kMostAttributes) {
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
            // The value is checked for '<', bad references and bad characters but not kept.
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
        // Counted here and not left to the builder, which gets no events once our reader has
        // failed. A tag is declined when kMaxDepth + 3 elements are already open.
        if (m_open.size() > size_t(kMaxDepth) + 2) {
            decline();
            return m_n;
        }
        const Kind kind = kindOf(m_t.sliced(i + 1, end - i - 1));
        m_rootSeen = true;
        m_open.push_back({ i + 1, end - i - 1, kind });
        if (m_ours == Ours::Reading)
            ours(m_builder.open(kind));
        if (m_expat != Reads::No)
            m_py.begin(kind);
        // <a/> gives both readers the same events as <a></a>.
        if (empty)
            closeElement();
        return j;
    }

    qsizetype endTag(qsizetype i)
    {
        const qsizetype end = name(i + 2);
        // The name must match the innermost open element byte for byte. The empty test comes first
        // because back() needs an element.
        if (end < 0 || m_open.empty()
            || m_t.sliced(i + 2, end - i - 2) != m_t.sliced(m_open.back().from, m_open.back().length)) {
            xmlError();
            return m_n;
        }
        const qsizetype j = blanks(end);
        if (j >= m_n || m_t[j] != '>') {
            xmlError();
            return m_n;
        }
        closeElement();
        return j + 1;
    }

    // Needs an open element: endTag() has checked for one and startTag() has just pushed it.
    void closeElement()
    {
        const Kind kind = m_open.back().kind;
        m_open.pop_back();
        if (m_ours == Ours::Reading) {
            ours(m_builder.close());
            // The state is tested again because the close just reported may have failed or
            // declined the list.
            if (m_ours == Ours::Reading && m_builder.done())
                m_ours = Ours::Read;
        }
        if (m_expat != Reads::No) {
            m_py.end(kind);
            // plistlib's failure is turned into a No for expat, so the pass can end early if our
            // reader is done too.
            if (m_py.failed())
                expatRefuses();
        }
        if (m_open.empty()) {
            m_rootClosed = true;
            // The root has closed and the builder still has no complete value, so nothing later
            // can supply one.
            if (m_ours == Ours::Reading)
                m_ours = Ours::Failed;
        }
    }
};

} // namespace

bool looksLikeXml(const QByteArray& data, bool* stopped) { return opensXmlMarkup(data, stopped); }

// *value is written only just before Outcome::Read is returned; on any other outcome the caller's
// variant is left as it was.
Outcome readXml(const QByteArray& data, QVariant* value)
{
    const XmlText x = prepareXmlText(data);
    if (x.stopped)
        return Outcome::Declined;
    // These stand when the pass is not run because neither reader could take the text. libplist is
    // still asked below.
    Pass::Ours ours = Pass::Ours::Failed;
    Reads expat = Reads::No;
    bool pyWide = false;
    QVariant v;
    if (x.ours || x.expat != Reads::No) {
        // Bounded by what the file holds: its text converted to UTF-8 may be larger.
        Pass pass(x, quint64(std::max(data.size(), x.text.size())), value != nullptr);
        pass.run();
        ours = pass.ours();
        if (ours == Pass::Ours::Declined)
            return Outcome::Declined;
        expat = pass.expat();
        pyWide = pass.pyWideInteger();
        if (ours == Pass::Ours::Read && value)
            v = pass.take();
    }
    const bool oursReads = ours == Pass::Ours::Read;
    // Our reader and plistlib agree, so libplist need not be asked.
    if (oursReads && expat == Reads::Yes) {
        // plistlib's values, but an integer past 64 bits is none we can give.
        if (pyWide)
            return Outcome::Declined;
        if (value)
            *value = std::move(v);
        return Outcome::Read;
    }
    // libplist reads no UTF-16 (its first or second byte is no '<').
    bool stopped = false;
    LibplistLeaves leaves;
    // Leaf values are needed only to build the value or to hold them against plistlib's; a plain
    // check does without.
    leaves.values = value != nullptr || expat == Reads::Maybe;
    const bool libplist = !x.utf16 && libplistReadsXml(data, stopped, &leaves);
    if (stopped)
        return Outcome::Declined;
    if (oursReads && libplist) {
        if (!leaves.fit)
            return Outcome::Declined;
        // Rare: built again with libplist's leaves, and where plistlib may read the list
        // too, each held against plistlib's (a check does the same work as a read).
        const bool maybe = expat == Reads::Maybe;
        // With no value wanted and plistlib's answer a firm No, there is nothing to build or
        // compare, and the list simply reads.
        if (value || maybe) {
            Pass again(x, quint64(data.size()), true, &leaves.leaves, maybe);
            again.run();
            if (again.ours() != Pass::Ours::Read || again.mismatched() || again.differs())
                return Outcome::Declined;
            if (value)
                *value = again.take();
        }
        return Outcome::Read;
    }
    // If libplist reads it or plistlib might, it may be a sound list that we cannot give
    // faithfully, hence Declined. NotAList needs both to refuse, even where our own reader took
    // the text.
    return libplist || expat != Reads::No ? Outcome::Declined : Outcome::NotAList;
}

} // namespace Platform::PropertyList
