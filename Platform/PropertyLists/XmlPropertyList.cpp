#include "Platform/PropertyLists/XmlPropertyList.h"
#include "Platform/PropertyLists/LibplistXml.h"
#include "Platform/PropertyLists/PlistlibXml.h"
#include "Platform/PropertyLists/ReaderVerdict.h"
#include "Platform/PropertyLists/XmlText.h"
#include "Platform/PropertyLists/XmlTokenizer.h"
#include "Platform/PropertyLists/XmlValueBuilder.h"

#include <optional>

namespace Platform::PropertyList {

namespace {

using XmlRead::Builder;
using XmlRead::Kind;
using XmlRead::kindOf;
using XmlRead::PyFollower;

// The tokenizer's listener: our reader (the value, and whether it reads) and plistlib's
// model (whether it reads) fed the same events, each only while its answer is open.
class Readers {
public:
    Readers(bool ours, quint64 size, bool build, const std::vector<QVariant>* libplistLeaves = nullptr,
        bool compare = false, bool converted = false, const std::string* libplistShape = nullptr,
        quint64 libplistTexts = 0)
        : m_builder(size, build, libplistLeaves, compare, converted, libplistShape, libplistTexts)
    {
        if (!ours)
            m_ours = Reads::No;
    }

    // Whether ours reads the text: a list it has not finished when the text ends is none.
    Reads ours() const { return m_ours.value_or(Reads::No); }
    QVariant take() { return m_builder.take(); }
    bool mismatched() const { return m_builder.mismatched(); }
    bool unholdable() const { return m_builder.unholdable(); }
    bool pyWideInteger() const { return m_py.wideInteger(); }
    bool differs() const { return m_builder.differs(); }
    void holdForLibplist() { m_builder.holdForLibplist(); }
    std::string takeShape() { return m_builder.takeShape(); }
    quint64 texts() const { return m_builder.texts(); }

    // Whether plistlib reads the text, given expat's verdict on it.
    Reads plistlibReads(Reads wellFormed) const
    {
        if (wellFormed == Reads::No || m_py.failed())
            return Reads::No;
        const Reads py = m_py.reads();
        return py == Reads::Yes ? wellFormed : py;
    }

    bool listening() const { return m_listening; }

    void notWellFormed()
    {
        m_pyListening = false;
        settle();
    }

    // What the tokenizer hands back at the element's end.
    using Element = Kind;

    Kind startElement(QByteArrayView name)
    {
        const Kind kind = kindOf(name);
        if (reading())
            ours(m_builder.open(kind));
        if (pyListening())
            m_py.begin(kind);
        return kind;
    }

    void endElement(Kind kind)
    {
        if (reading()) {
            ours(m_builder.close());
            if (reading() && m_builder.done())
                m_ours = Reads::Yes;
        }
        if (pyListening())
            m_py.end(kind);
        settle();
    }

    void text(QByteArrayView t)
    {
        if (reading())
            ours(m_builder.text(t));
        if (pyListening())
            m_py.text(t);
    }

    void character(char32_t c)
    {
        if (reading()) {
            char b[4];
            ours(m_builder.text(QByteArrayView(b, utf8(c, b)), false));
        }
        if (pyListening())
            m_py.character(c);
    }

    // What our reader never reads: the entity's meaning is elsewhere.
    void skippedEntity() { oursRefuses(); }
    void parameterEntity() { oursRefuses(); }

    void entityDeclared(Reads reported)
    {
        oursRefuses();
        if (pyListening())
            m_py.entityDeclared(reported);
        settle();
    }

private:
    // Ours' verdict, none while it still reads.
    std::optional<Reads> m_ours;
    Builder m_builder;
    PyFollower m_py;
    bool m_pyListening = true;
    bool m_listening = true;

    bool reading() const { return !m_ours; }
    bool pyListening() const { return m_pyListening && !m_py.failed(); }

    // Whether an answer is still open: ours, or (unless ours is declined) plistlib's. Kept
    // on each change of either, for the tokenizer asks at every step.
    void settle() { m_listening = reading() || (m_ours != Reads::Maybe && pyListening()); }

    void oursRefuses()
    {
        if (reading()) {
            m_ours = Reads::No;
            settle();
        }
    }

    void ours(const std::optional<Reads>& o)
    {
        if (!o || !reading())
            return;
        m_ours = *o;
        settle();
    }

    static int utf8(char32_t c, char* b)
    {
        const int n = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (n == 1) {
            b[0] = char(c);
            return 1;
        }
        for (int k = n - 1; k > 0; --k, c >>= 6)
            b[k] = char(0x80 | (c & 0x3F));
        b[0] = char((n == 2 ? 0xC0 : n == 3 ? 0xE0 : 0xF0) | c);
        return n;
    }
};

} // namespace

bool looksLikeXml(const QByteArray& data, bool* stopped) { return opensXmlMarkup(data, stopped); }

Outcome readXml(const QByteArray& data, QVariant* value)
{
    XmlText x = prepareXmlText(data, value ? TextFor::Values : TextFor::Verdict);
    if (x.stopped)
        return verdict(Reads::Maybe, Reads::Maybe, Reads::Maybe, true);
    Reads ours = Reads::No, plistlib = Reads::No;
    // Bounded by what the file holds: its text converted to UTF-8 may be larger.
    quint64 textBound = quint64(std::max(data.size(), x.text.size()));
    // A check of a list plistlib refuses from its start (an encoding it does not read) and
    // libplist reads as it lies: held against libplist's nodes in this pass, without values.
    const bool forLibplist = !value && x.expat == Reads::No && !x.converted;
    std::string ourShape;
    quint64 ourTexts = 0;
    bool unholdable = false;
    if (x.ours || x.expat != Reads::No) {
        std::optional<Readers> readers(std::in_place, x.ours, textBound, value != nullptr);
        if (forLibplist)
            readers->holdForLibplist();
        std::optional<XmlRead::XmlTokenizer<Readers>> tokenizer(std::in_place, x, *readers);
        tokenizer->run();
        if (tokenizer->unnarrowable()) {
            // Names past ASCII that narrowed UTF-16 cannot tell apart: read again wide.
            x = prepareXmlText(data, TextFor::Values);
            if (x.stopped)
                return verdict(Reads::Maybe, Reads::Maybe, Reads::Maybe, true);
            textBound = quint64(std::max(data.size(), x.text.size()));
            tokenizer.reset();
            readers.emplace(x.ours, textBound, value != nullptr);
            if (forLibplist)
                readers->holdForLibplist();
            tokenizer.emplace(x, *readers);
            tokenizer->run();
        }
        // A tag or a nesting past any list's is ours to decline, as a bound of our reader's.
        ours = tokenizer->declined() ? Reads::Maybe : readers->ours();
        if (tokenizer->stopped() || ours == Reads::Maybe)
            return verdict(ours, Reads::Maybe, Reads::Maybe, tokenizer->stopped());
        plistlib = readers->plistlibReads(tokenizer->wellFormed());
        if (ours == Reads::Yes && plistlib == Reads::Yes) {
            // plistlib's values, but an integer past 64 bits is none we can give.
            if (readers->pyWideInteger())
                ours = Reads::Maybe;
            else if (value)
                *value = readers->take();
            return verdict(ours, Reads::Maybe, plistlib, false);
        }
        ourShape = readers->takeShape();
        ourTexts = readers->texts();
        unholdable = readers->unholdable();
    }
    // libplist reads no UTF-16 (its first or second byte is no '<').
    bool stopped = false;
    // Here plistlib does not surely read the list, so where libplist does, the list is
    // read only with libplist's values: a check builds them too, or it could call Read a
    // list whose values the reader declines (but where plistlib refuses it from its start,
    // held against libplist's nodes and text alone, as the read holds its values).
    LibplistLeaves leaves;
    const bool heldForLibplist = forLibplist && plistlib == Reads::No;
    leaves.values = ours == Reads::Yes && !heldForLibplist;
    leaves.shaped = ours == Reads::Yes && heldForLibplist;
    const Reads libplist = !x.utf16 && libplistReadsXml(data, stopped, &leaves) ? Reads::Yes : Reads::No;
    if (stopped)
        return verdict(ours, Reads::Maybe, plistlib, true);
    if (ours == Reads::Yes && libplist == Reads::Yes) {
        // libplist's values: an integer past 64 bits is none we can give either.
        if (!leaves.fit) {
            ours = Reads::Maybe;
        } else if (heldForLibplist) {
            // What the read below finds on the same text, without its values.
            if (ourShape != leaves.shape || ourTexts != leaves.texts || unholdable)
                ours = Reads::Maybe;
        } else {
            // Rare: built again with libplist's leaves, and where plistlib may read the list
            // too, each held against plistlib's (a check does the same work as a read): ours
            // gives no value where the two may differ.
            // libplist reads 8-bit text as it lies, whatever its declaration names: the
            // strings are built from the bytes so, not from the text converted.
            const bool maybe = plistlib == Reads::Maybe;
            const XmlText raw = x.converted ? prepareXmlText(data, TextFor::Libplist) : XmlText();
            const XmlText& text = x.converted ? raw : x;
            if (text.stopped)
                return verdict(ours, libplist, plistlib, true);
            Readers again(
                text.ours, textBound, true, &leaves.leaves, maybe, text.converted, &leaves.shape, leaves.texts);
            XmlRead::XmlTokenizer<Readers> tokenizer(text, again);
            tokenizer.run();
            if (tokenizer.stopped())
                return verdict(ours, libplist, plistlib, true);
            if (tokenizer.declined() || again.ours() != Reads::Yes || again.mismatched() || again.differs()
                || again.unholdable())
                ours = Reads::Maybe;
            else if (value)
                *value = again.take();
        }
    }
    return verdict(ours, libplist, plistlib, false);
}

Reads plistlibReadsXml(const QByteArray& data)
{
    const XmlText x = prepareXmlText(data);
    if (x.stopped)
        return Reads::Maybe;
    if (!x.ours && x.expat == Reads::No)
        return Reads::No;
    // Ours not asked: the model listens to the end.
    Readers readers(false, quint64(std::max(data.size(), x.text.size())), false);
    XmlRead::XmlTokenizer<Readers> tokenizer(x, readers);
    tokenizer.run();
    return tokenizer.stopped() ? Reads::Maybe : readers.plistlibReads(tokenizer.wellFormed());
}

} // namespace Platform::PropertyList
