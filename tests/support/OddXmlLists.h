#pragma once
#include <QByteArray>
#include <QList>
#include <QStringEncoder>

#include <algorithm>
#include <functional>

// Odd XML property lists for holding our reader against the real ones: sound lists of a
// few kinds, each changed by a few seeded, repeatable mutations (bytes inserted, deleted
// or doubled, tags swapped, odd prologs, references, pieces of document types, comments,
// instructions, attributes, other encodings, bytes after the end).
namespace OddXmlLists {

class Rng {
public:
    explicit Rng(quint64 seed)
        : m_s(seed * 0x9E3779B97F4A7C15ull + 1)
    {
    }
    quint64 next()
    {
        m_s ^= m_s << 13;
        m_s ^= m_s >> 7;
        m_s ^= m_s << 17;
        return m_s;
    }
    int below(qsizetype n) { return n <= 0 ? 0 : int(next() % quint64(n)); }

private:
    quint64 m_s;
};

inline const QList<QByteArray>& soundLists()
{
    static const QList<QByteArray> lists = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n\t<key>Name</key>\n"
        "\t<string>R&amp;D "
        "\xC3\xA9t\xC3\xA9</string>\n\t<key>Count</key>\n\t<integer>42</integer>\n\t<key>Ratio</key>\n"
        "\t<real>0.5</real>\n\t<key>When</key>\n\t<date>2021-03-04T05:06:07Z</date>\n\t<key>Blob</key>\n"
        "\t<data>\n\tAAECAw==\n\t</data>\n\t<key>On</key>\n\t<true/>\n\t<key>List</key>\n\t<array>\n\t\t<string>a</"
        "string>\n"
        "\t\t<false/>\n\t</array>\n</dict>\n</plist>\n",
        "<plist><array><integer>-7</integer><string>x&#65;y</string><dict/></array></plist>",
        "<?xml version=\"1.0\"?><plist "
        "version=\"1.0\"><dict><key>k</key><string><![CDATA[<b>]]></string></dict></plist>",
        "<plist><string>plain</string></plist>\n",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><dict><key>a</key><string>\xE9</string></dict></plist>",
    };
    return lists;
}

inline const QList<QByteArray>& pieces()
{
    static const QList<QByteArray> p = { "<!-- c -->", "<!-- a -- b -->", "<!-- x --->", "<!---->", "<?p?>",
        "<?p x=\"?>\"?>", "<?xml version=\"1.0\"?>", "<?XML?>", "<![CDATA[x]]>", "&amp;", "&lt;", "&#65;", "&#x41;",
        "&#xD800;", "&#xFFFE;", "&#xD83D;&#xDE00;", "&#0;", "&#1;", "&#x110000;", "&e;", "&ampx;", "&#x0x41;", "&#X41;",
        "&", "<!DOCTYPE plist>", "<!DOCTYPE plist [ <!ENTITY a \"x\"> ]>", "<!DOCTYPE plist [ <!-- <!ENTITY --> ]>",
        "<!DOCTYPE plist PUBLIC \"\" \"\">", "<!DOCTYPE plist SYSTEM \"x\">", "<!DOCTYPE plist [ ] >",
        "<!DOCTYPE plist [<!ATTLIST plist a CDATA \"1\">]>", "<!DOCTYPE plist [%a;]>", "<!ENTITY % a \"x\">",
        " a=\"1\"", " a=1", " xmlns:x=\"y\"", " a='>'", "<foo/>", "<key>k</key>", "<key></key>", "<true/>",
        "<string>s</string>", "<integer>1</integer>", "<integer>x</integer>", "<integer> 0x1F </integer>",
        "<integer>1_0</integer>", "<real>1e3</real>", "<real>nan</real>", "<real>.</real>",
        "<date>2020-01-01T00:00:00Z</date>", "<date>2020Z</date>", "<date>2020-02-30Z</date>", "<data>AA=</data>",
        "<data>AA==AAAA</data>", "</dict>", "</array>", "<dict>", "<array>", "]]>", "<plist>", "</plist>", "<plist/>",
        "\xEF\xBB\xBF", "\r\n", "\t", "\xC3", "\xE9", "\xED\xA0\x80", "\xEF\xBF\xBE", "\x01", QByteArray(1, '\0'), "\"",
        "'", "<", ">", "/", "=", "]>", "<?xml version=\"1\"?>", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>",
        "<?xml version=\"1.0\" x=\"y\"?>", "<?xml version='1.0' standalone='yes'?>",
        "<!DOCTYPE plist [ <!ELEMENT plist ANY> ]>" };
    return p;
}

// Where a piece may go: anywhere, or at a markup boundary (before a '<' or after a '>').
inline qsizetype placeIn(const QByteArray& x, Rng& rng)
{
    if (x.isEmpty() || rng.below(3) == 0)
        return rng.below(x.size() + 1);
    QList<qsizetype> bounds { 0, x.size() };
    for (qsizetype i = 0; i < x.size(); ++i) {
        if (x[i] == '<')
            bounds << i;
        else if (x[i] == '>')
            bounds << i + 1;
    }
    return bounds[rng.below(bounds.size())];
}

// One change. `ascii` keeps to UTF-8 text and adds no byte past ASCII, which in a name
// or a declaration is left to expat's own tables (a list neither reader reads may then be
// declined).
inline QByteArray mutated(QByteArray x, Rng& rng, bool ascii = false)
{
    // The last byte of each is the NUL that ends it.
    static const char kBytes[] = "<>&;\"'/!?-[]%#x= \n\x80\xC3\xFF"
                                 "a0\x01";
    static const char kAsciiBytes[] = "<>&;\"'/!?-[]%#x= \na0\x01";
    switch (rng.below(ascii ? 8 : 9)) {
    case 0: // a piece
    case 1: {
        QByteArray p = pieces()[rng.below(pieces().size())];
        while (ascii && std::any_of(p.begin(), p.end(), [](char c) { return uchar(c) >= 0x80; }))
            p = pieces()[rng.below(pieces().size())];
        x.insert(placeIn(x, rng), p);
        break;
    }
    case 2: // a byte
        x.insert(rng.below(x.size() + 1),
            QByteArray(1, ascii ? kAsciiBytes[rng.below(sizeof kAsciiBytes)] : kBytes[rng.below(sizeof kBytes)]));
        break;
    case 3: { // bytes left out
        const int at = rng.below(x.size());
        x.remove(at, 1 + rng.below(4));
        break;
    }
    case 4: { // bytes doubled
        const int at = rng.below(x.size());
        const QByteArray piece = x.mid(at, 1 + rng.below(12));
        x.insert(at, piece);
        break;
    }
    case 5: { // two tags swapped
        QList<std::pair<qsizetype, qsizetype>> tags;
        for (qsizetype i = x.indexOf('<'); i >= 0; i = x.indexOf('<', i + 1)) {
            const qsizetype end = x.indexOf('>', i);
            if (end < 0)
                break;
            tags.append({ i, end + 1 - i });
        }
        if (tags.size() < 2)
            break;
        auto a = tags[rng.below(tags.size())], b = tags[rng.below(tags.size())];
        if (a.first > b.first)
            std::swap(a, b);
        if (a.first + a.second > b.first)
            break;
        const QByteArray ta = x.mid(a.first, a.second), tb = x.mid(b.first, b.second);
        x.replace(b.first, b.second, ta);
        x.replace(a.first, a.second, tb);
        break;
    }
    case 6: // cut short, or bytes after the end
        if (rng.below(2))
            x.truncate(rng.below(x.size() + 1));
        else
            x.append(rng.below(2) ? QByteArray("\n<!-- end -->\n") : QByteArray("junk"));
        break;
    case 7: { // another prolog
        const qsizetype root = x.indexOf("<plist");
        static const QList<QByteArray> prologs = { "", " ", "<?p?>", "<!-- c --->", "\xEF\xBB\xBF",
            "<?xml version=\"1.0\"?>\n", "<?xml version=\"1.1\" encoding=\"utf-8\"?>",
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>",
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">",
            "<!DOCTYPE plist [ <!ENTITY % a \"  \"> %a;%a; ]>",
            "<?xml version=\"1.0\" standalone=\"yes\"?><!DOCTYPE plist SYSTEM \"x\">",
            "<!DOCTYPE plist [<!ENTITY a \"]>\">]>", "<!DOCTYPE plist SYSTEM \"a>b\" [<!ENTITY a \"x\">]>" };
        if (root >= 0)
            x.replace(0, root, prologs[rng.below(prologs.size())]);
        break;
    }
    default: { // another encoding
        const int e = rng.below(4);
        QStringEncoder enc(e < 2 ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
            e % 2 ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        x = QByteArray(enc(QString::fromUtf8(x)));
        break;
    }
    }
    return x;
}

// `count` odd lists from `seed`, each a sound one changed one to three times.
inline QList<QByteArray> oddLists(int count, quint64 seed)
{
    Rng rng(seed);
    QList<QByteArray> out;
    for (int i = 0; i < count; ++i) {
        QByteArray x = soundLists()[rng.below(soundLists().size())];
        const int changes = 1 + rng.below(3);
        for (int k = 0; k < changes; ++k)
            x = mutated(x, rng);
        out.append(x);
    }
    return out;
}

// Pieces libplist refuses where plistlib reads them (in a leaf's text, between elements,
// in a tag or a prolog; an undeclared entity below an external document type), and pieces
// plistlib refuses where libplist reads them.
inline const QList<QByteArray>& libplistRefuses()
{
    static const QList<QByteArray> p = { "&#x00000041;", "&#0000000065;", "&#x000041;", "text", "<foo/>",
        "<![CDATA[x]]>", "<?p?>", "<!-- \"-->\" -->", " a='>'", " a='\"'", "<!DOCTYPE plist SYSTEM 'a>b'>",
        "<!DOCTYPE plist [<!ATTLIST plist a CDATA '\"'>]>", "<plist/>", "&e;", "&e;" };
    return p;
}

inline const QList<QByteArray>& plistlibRefuses()
{
    static const QList<QByteArray> p = { "&#xD800;", "&#xFFFE;", "&#1;", "\x01", "<!-- x --->", "<!-- a -- b -->",
        "<?XML?>", "&ampx;", "&#X41;", " a=1", " a=\">\"", "<date>2020Z</date>", "<integer>x</integer>",
        "<real>.</real>", "<data>A=A</data>", "<!DOCTYPE plist [ <!ENTITY a \"x\"> ]>", "]]>", "\xED\xA0\x80",
        "<key>k</key>", "&e;", "<?p x=\"?>\"?>", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>" };
    return p;
}

// `count` lists each changed twice: once as oddLists changes them (in ASCII), then by a piece of those
// the reader that may still read it refuses (libplist's when `libplistReads` says it reads
// the once-changed list, plistlib's otherwise), so that most are refused by both readers,
// each for its own reason: what decides between a broken file and a declined one.
inline QList<QByteArray> twiceRefused(
    int count, quint64 seed, const std::function<bool(const QByteArray&)>& libplistReads)
{
    Rng rng(seed);
    QList<QByteArray> out;
    for (int i = 0; i < count; ++i) {
        QByteArray x = mutated(soundLists()[rng.below(soundLists().size())], rng, true);
        const QList<QByteArray>& other = libplistReads(x) ? libplistRefuses() : plistlibRefuses();
        x.insert(placeIn(x, rng), other[rng.below(other.size())]);
        out.append(x);
    }
    return out;
}

} // namespace OddXmlLists
