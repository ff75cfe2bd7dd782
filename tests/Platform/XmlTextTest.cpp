// The XML reader's text preparation: decoding held against expat itself (python3's
// pyexpat, one run for a whole batch) in every encoding it converts, Stop raised before
// the call on each big shape, and the text bound on what the file holds.
#include "Platform/PropertyList.h"
#include "Platform/PropertyLists/PythonCodecs.h"
#include "Platform/WalkContext.h"
#include "support/LibplistValues.h"
#include "support/PlistlibVerdicts.h"
#include "support/QtPrinters.h"
#include "support/WalkStopAt.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <chrono>
#include <ctime>
#include <optional>

// A sanitizer runs the readers several times slower: the Stop bounds stretch with it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
static constexpr double kSanitizerSlowdown = 10;
#else
static constexpr double kSanitizerSlowdown = 1;
#endif

namespace PL = Platform::PropertyList;
namespace WC = Platform::WalkContext;

namespace {

// Whether expat takes each file, as plistlib feeds it (ParseFile), and the text of its
// <string> elements as UTF-8 in hex ("-" when none).
const char* const kExpat = R"(
import io, os, pyexpat, sys
d = sys.argv[1]
for n in sorted(os.listdir(d), key=int):
    data = open(os.path.join(d, n), 'rb').read()
    p = pyexpat.ParserCreate()
    names, text = [], []
    p.StartElementHandler = lambda name, attrs: names.append(name)
    p.EndElementHandler = lambda name: names.pop()
    p.CharacterDataHandler = lambda t: text.append(t) if names and names[-1] == 'string' else None
    try:
        p.ParseFile(io.BytesIO(data))
        print(n, 1, ''.join(text).encode('utf-8').hex() or '-')
    except Exception:
        print(n, 0, '-')
)";

struct Expat {
    bool reads = false;
    QByteArray text;
};

// Nothing when python3 is missing (`error` empty) or did not answer in full.
std::optional<QList<Expat>> expatOf(const QList<QByteArray>& cases, QString* error)
{
    error->clear();
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return std::nullopt;
    QTemporaryDir dir;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        QFile f(dir.filePath(QString::number(i)));
        if (!f.open(QIODevice::WriteOnly) || f.write(cases[i]) != cases[i].size()) {
            *error = f.fileName() + QStringLiteral(": not written");
            return std::nullopt;
        }
    }
    QProcess p;
    p.start(python, { QStringLiteral("-c"), QString::fromLatin1(kExpat), dir.path() });
    if (!p.waitForFinished(240000) || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(5000);
        *error = QStringLiteral("python3 failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return std::nullopt;
    }
    QList<Expat> out(cases.size());
    qsizetype answered = 0;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        bool ok = false;
        const qsizetype i = parts.size() == 3 ? parts[0].toLongLong(&ok) : -1;
        if (!ok || i < 0 || i >= cases.size())
            continue;
        out[i] = { parts[1] == "1", parts[2] == "-" ? QByteArray() : QByteArray::fromHex(parts[2]) };
        ++answered;
    }
    if (answered != cases.size()) {
        *error = QStringLiteral("python3 answered %1 of %2").arg(answered).arg(cases.size());
        return std::nullopt;
    }
    return out;
}

// Where our verdict on a list of one <string> breaks with expat's, empty when it keeps
// it; where expat refuses it, with libplist's (`libplist` its value, invalid when it
// refuses the list): a list only libplist reads is read with libplist's value or declined.
// `maybe`: our reader leaves expat's answer open there (a name past ASCII), so it may
// decline what it cannot tell.
// A value as the failures show it: its type, and its text in hex.
std::string shown(const QVariant& v)
{
    return std::string(v.typeName() ? v.typeName() : "invalid") + " \"" + v.toString().toUtf8().toHex(' ').toStdString()
        + "\"";
}

std::string breach(const Expat& expat, const QVariant& libplist, bool maybe, PL::Outcome ours, const QVariant& value)
{
    using O = PL::Outcome;
    if (expat.reads) {
        if (ours != O::Read && !(maybe && ours == O::Declined))
            return "expat reads it, ours says " + ::testing::PrintToString(ours);
        if (ours == O::Read && value.toString().toUtf8() != expat.text) {
            return "read as \"" + value.toString().toUtf8().toHex().toStdString() + "\", expat reads \""
                + expat.text.toHex().toStdString() + "\"";
        }
        return {};
    }
    if (libplist.isValid()) {
        if (ours == O::NotAList)
            return "libplist reads what ours calls no list";
        if (ours == O::Read && !LibplistValues::same(value, libplist))
            return "read as " + shown(value) + ", only libplist reads it, as " + shown(libplist);
        return {};
    }
    if (ours != O::NotAList && !(maybe && ours == O::Declined))
        return "neither reader reads it, ours says " + ::testing::PrintToString(ours);
    return {};
}

// Every encoding name python3's codec lookup takes (the keys of encodings.aliases, the
// modules they name and the modules of the encodings package), each as written and
// spelt otherwise (upper and title case, '-', '.', '--' or nothing for '_', separators
// at its ends), and names it refuses: one line each, "a" for a module or alias as
// written ("m" for a module), "v" for a spelling, then the name and the 256 characters
// of the bytes 0..255 decoded at once as UTF-16BE in hex, "-" where the decode raises or
// gives other than 256 characters (pyexpat then refuses the name).
const char* const kNames = R"(
import encodings, encodings.aliases, pkgutil, warnings
warnings.simplefilter('ignore')
modules = {m.name for m in pkgutil.iter_modules(encodings.__path__) if not m.name.startswith('_')}
written = set(encodings.aliases.aliases) | set(encodings.aliases.aliases.values()) | modules
refused = {'bogus', 'utf.8', 'utf.16', 'latin.1', 'iso.8859.16', 'x-mac-roman', 'ucs-2', 'ucs-4', 'iso-10646-ucs-2',
           'unicode', 'dbcs', 'iso_8859_16.', 'cp-1252', 'koi8r'}
spelt = set()
for n in written | refused:
    spelt |= {n.upper(), n.title(), n.replace('_', '-'), n.replace('_', '.'), n.replace('_', '--'),
              n.replace('_', ''), n + '-', '-' + n, '_' + n + '_', n.replace('_', '-').upper()}
def line(tag, n):
    try:
        t = bytes(range(256)).decode(n, 'replace')
    except Exception:
        t = None
    print(tag, n, '-' if t is None or len(t) != 256 else t.encode('utf-16-be').hex())
for n in sorted(written):
    line('m' if n in modules else 'a', n)
for n in sorted((spelt | refused) - written):
    line('v', n)
)";

struct PythonName {
    QByteArray name;
    char kind = 'v'; // 'm' a module, 'a' an alias as written, 'v' another spelling
    std::optional<std::u16string> table;
};

// Nothing when python3 is missing (`error` empty) or did not answer.
std::optional<QList<PythonName>> pythonNames(QString* error)
{
    error->clear();
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(python, { QStringLiteral("-c"), QString::fromLatin1(kNames) });
    if (!p.waitForFinished(240000) || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(5000);
        *error = QStringLiteral("python3 failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return std::nullopt;
    }
    QList<PythonName> out;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 3 || parts[0].size() != 1)
            continue;
        PythonName n { parts[1], parts[0][0], std::nullopt };
        if (parts[2] != "-") {
            const QByteArray units = QByteArray::fromHex(parts[2]);
            std::u16string t;
            for (qsizetype i = 0; i + 1 < units.size(); i += 2)
                t += char16_t((uchar(units[i]) << 8) | uchar(units[i + 1]));
            n.table = t;
        }
        out.append(n);
    }
    if (out.size() < 300) {
        *error = QStringLiteral("python3 named %1 encodings").arg(out.size());
        return std::nullopt;
    }
    return out;
}

// Where in the list a piece stands ('@').
const struct {
    const char* name;
    const char* list;
    bool inName = false; // the piece is part of a name
} kPlaces[] = {
    { "text's start", "<plist><string>@abc</string></plist>" },
    { "text's middle", "<plist><string>a@bc</string></plist>" },
    { "before markup", "<plist><string>abc@</string></plist>" },
    { "before a reference", "<plist><string>abc@&amp;</string></plist>" },
    { "in a section", "<plist><string><![CDATA[a@]]></string></plist>" },
    { "in an attribute value", "<plist version=\"1@0\"><string>abc</string></plist>" },
    { "before an attribute's quote", "<plist version=\"1.0@\"><string>abc</string></plist>" },
    { "in a comment", "<plist><!-- @ --><string>abc</string></plist>" },
    { "in an element's name", "<plist><string>abc</string><x@/></plist>", true },
    { "in an attribute's name", "<plist x@=\"1\"><string>abc</string></plist>", true },
    { "before the root", "@<plist><string>abc</string></plist>" },
    { "at the file's end", "<plist><string>abc</string></plist>@" },
};

struct Case {
    QByteArray bytes;
    bool maybe;
    std::string name;
};

// UTF-16 of ASCII `list` with `piece` (units) at its '@'.
QByteArray utf16(const QByteArray& list, const std::u16string& piece, bool little, bool mark)
{
    std::u16string units;
    if (mark)
        units += u'\xFEFF';
    for (char c : list) {
        if (c == '@')
            units += piece;
        else
            units += char16_t(c);
    }
    QByteArray b;
    for (char16_t u : units) {
        const char lo = char(u & 0xFF), hi = char(u >> 8);
        b.append(little ? lo : hi).append(little ? hi : lo);
    }
    return b;
}

} // namespace

// The oracle's own check: each fault it claims to find, on a small fixture.
TEST(XmlText, TheExpatBreachFindsEachFault)
{
    using O = PL::Outcome;
    const Expat reads { true, QByteArrayLiteral("\xF0\x90\x81\xA1") }, refuses;
    const QVariant same = QStringLiteral("\U00010061"), other = QStringLiteral("a");
    const struct {
        const char* name;
        Expat expat;
        QVariant libplist;
        bool maybe;
        O ours;
        QVariant value;
        bool breaks;
    } cases[] = {
        { "read, same text", reads, {}, false, O::Read, same, false },
        { "read, other text", reads, {}, false, O::Read, other, true },
        { "declined where expat reads", reads, {}, false, O::Declined, {}, true },
        { "declined where expat may read", reads, {}, true, O::Declined, {}, false },
        { "no list where expat reads", reads, {}, true, O::NotAList, {}, true },
        { "read where neither reads", refuses, {}, false, O::Read, other, true },
        { "declined where neither reads", refuses, {}, false, O::Declined, {}, true },
        { "declined where neither may read", refuses, {}, true, O::Declined, {}, false },
        { "no list where only libplist reads", refuses, other, false, O::NotAList, {}, true },
        { "read where libplist reads", refuses, other, false, O::Read, other, false },
        { "read where libplist reads, other text", refuses, same, false, O::Read, other, true },
        { "declined where libplist reads", refuses, other, false, O::Declined, {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(!breach(c.expat, c.libplist, c.maybe, c.ours, c.value).empty(), c.breaks) << c.name;
}

// Every encoding the text's preparation converts or takes, with pieces that test its
// decoding (surrogates alone, paired, paired with markup; bytes each encoding refuses)
// at each place in a list: our verdict and the text read are expat's (through plistlib,
// which reads each such list when expat does), or libplist's verdict where expat refuses.
TEST(XmlText, DecodesAsExpatInEveryEncoding)
{
    QList<Case> cases;
    const std::u16string units[] = { u"\xD800", u"\xDBFF", u"\xDC00", u"\xDFFF", u"\xD800\xDC00", u"\xDBFF\xDFFF",
        u"\xD800\xD800", u"\xDC00\xD800", u"\xD83D\xDE00", std::u16string(1, u'\xD800') + u'\0', u"\xFFFE", u"\xFEFF",
        u"\x00E9", u"\x4E2D", u"\x0001" };
    const QByteArray utf8[] = { "\xC3\xA9", "\xE9", "\xED\xA0\x80", "\xED\xB0\x80", "\xF0\x9F\x98\x80",
        "\xF4\x90\x80\x80", "\xC0\x80", "\xEF\xBF\xBE", "\x01" };
    const struct {
        const char* name;
        QByteArray prolog;
        QList<QByteArray> pieces;
        bool maybe; // a codec of Python's decides
    } eightBit[] = {
        { "UTF-8, undeclared", "", QList<QByteArray>(std::begin(utf8), std::end(utf8)), false },
        { "UTF-8, declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
            QList<QByteArray>(std::begin(utf8), std::end(utf8)), false },
        { "UTF-8 with its mark", "\xEF\xBB\xBF", QList<QByteArray>(std::begin(utf8), std::end(utf8)), false },
        { "Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", { "\xE9", "\x80", "\x9F", "\xFF", "\xC3\xA9" },
            false },
        { "US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>", { "\xE9", "\xC3\xA9", "\x7F", "\x01" }, false },
        { "windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>", { "\x80", "\x81", "\xE9", "\x9D" },
            false },
        { "KOI8-R", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?>", { "\xC1", "\xE9", "\xFF" }, false },
        { "ISO-8859-2", "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>", { "\xA1", "\xE9" }, false },
        { "iso8859-16", "<?xml version=\"1.0\" encoding=\"iso8859-16\"?>", { "\xE9", "\xA4", "\x80" }, false },
        { "tis-620", "<?xml version=\"1.0\" encoding=\"tis-620\"?>", { "\x80", "\xA1", "\xDB", "\xFF" }, false },
        { "cp874", "<?xml version=\"1.0\" encoding=\"cp874\"?>", { "\x80", "\x81", "\xDB" }, false },
        { "mac-greek", "<?xml version=\"1.0\" encoding=\"mac-greek\"?>", { "\x80", "\xFF", "\xE9" }, false },
        { "utf_8", "<?xml version=\"1.0\" encoding=\"utf_8\"?>", { "\xC3\xA9", "\x7F" }, false },
        { "ascii", "<?xml version=\"1.0\" encoding=\"ascii\"?>", { "\xE9", "\x7F" }, false },
        { "hz", "<?xml version=\"1.0\" encoding=\"hz\"?>", { "~", "~{", "\xE9" }, false },
        { "cp037", "<?xml version=\"1.0\" encoding=\"cp037\"?>", { "\xC1", "\x81" }, false },
        { "shift_jis", "<?xml version=\"1.0\" encoding=\"shift_jis\"?>", { "\x82\xA0", "e" }, false },
    };
    for (const auto& place : kPlaces) {
        for (const std::u16string& piece : units) {
            for (const bool declared : { false, true }) {
                const QByteArray list
                    = (declared ? "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" : "") + QByteArray(place.list);
                for (const bool little : { false, true }) {
                    for (const bool mark : { false, true }) {
                        std::string name = std::string("UTF-16") + (little ? "LE" : "BE") + (mark ? ", marked" : "")
                            + (declared ? ", declared" : "") + ", " + place.name + ":";
                        for (char16_t u : piece)
                            name += " " + QByteArray::number(uint(u), 16).toStdString();
                        cases.append({ utf16(list, piece, little, mark), place.inName, name });
                    }
                }
            }
        }
        for (const auto& e : eightBit) {
            for (const QByteArray& piece : e.pieces) {
                QByteArray list = e.prolog + place.list;
                list.replace('@', piece);
                cases.append({ list, e.maybe || place.inName,
                    std::string(e.name) + ", " + place.name + ": " + piece.toHex(' ').toStdString() });
            }
        }
    }
    QList<QByteArray> bytes;
    for (const Case& c : cases)
        bytes.append(c.bytes);
    QString error;
    const std::optional<QList<Expat>> expat = expatOf(bytes, &error);
    if (!expat) {
        ASSERT_FALSE(error.isEmpty()) << "python3 is missing";
        FAIL() << error.toStdString();
    }
    int breaches = 0;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        PL::Outcome outcome = PL::Outcome::Unreadable;
        const QVariant value = PL::fromData(cases[i].bytes, nullptr, &outcome);
        EXPECT_EQ(PL::check(cases[i].bytes), outcome) << cases[i].name;
        const std::string b
            = breach((*expat)[i], LibplistValues::readXml(cases[i].bytes), cases[i].maybe, outcome, value);
        if (!b.empty() && ++breaches <= 20)
            ADD_FAILURE() << cases[i].name << ": " << b;
        // Where only libplist reads, its values: the file's bytes, a string only where
        // they are UTF-8.
        bool unholdable = false;
        const QVariant lib = (*expat)[i].reads ? QVariant() : LibplistValues::readXml(cases[i].bytes, &unholdable);
        if (outcome == PL::Outcome::Read && lib.isValid() && (unholdable || !LibplistValues::same(value, lib))
            && ++breaches <= 20)
            ADD_FAILURE() << cases[i].name << ": not the value libplist gives";
    }
    EXPECT_EQ(breaches, 0);
}

// A Stop raised before the call ends the read at once on each big shape, wherever its
// first loop runs (blanks before a declaration, a declaration past comments or that never
// ends, UTF-16 and 8-bit text to convert, OpenStep data to tell from markup), and the read
// is declined, never read and never broken. Loosely timed against the same read
// unstopped: a read that goes over the bytes before its first test takes about as long.
TEST(XmlText, AStopRaisedBeforeTheCallEndsTheReadAtOnce)
{
    const qsizetype big = qsizetype(8) << 20;
    const QByteArray t = "<plist><true/></plist>";
    const QByteArray declaration = "<?xml version=\"1.0\"?>";
    const QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>" + QByteArray(big, '\xE9')
        + "</string></plist>";
    QByteArray cp1252 = latin1;
    cp1252.replace("ISO-8859-1", "windows-1252");
    QByteArray spaces16(big, '\0');
    for (qsizetype i = 0; i < big; i += 2)
        spaces16[i] = ' ';
    const struct {
        const char* name;
        QByteArray bytes;
    } shapes[] = {
        { "blanks, then a declaration", QByteArray(big, ' ') + declaration + t },
        { "blanks, a comment, then a declaration", QByteArray(big, ' ') + "<!-- c -->" + declaration + t },
        { "a comment, then a declaration", "<!-- " + QByteArray(big, 'c') + " -->" + declaration + t },
        { "a declaration that never closes", "<?xml version=\"1.0\" " + QByteArray(big, ' ') + t },
        { "a long encoding name", "<?xml version=\"1.0\" encoding=\"a" + QByteArray(big, 'b') + "\"?>" + t },
        { "blanks in UTF-16", spaces16 + utf16(t, {}, true, false) },
        { "a big UTF-16 list",
            utf16("<plist><string>@</string></plist>", std::u16string(big / 2, u'\x4E2D'), true, true) },
        { "a big Latin-1 list", latin1 },
        { "a big windows-1252 list", cp1252 },
        { "OpenStep data after blanks", QByteArray(big, ' ') + "<" + QByteArray(big, 'a') + ">" },
        { "OpenStep data", "<" + QByteArray(big, 'a') + ">" },
    };
    // In this thread's processor time: a busy machine pausing the thread does not count.
    auto best = [](auto f) {
        const auto cpu = [] {
            timespec now {};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
            return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
        };
        double s = 1e9;
        for (int i = 0; i < 2; ++i) {
            const double t0 = cpu();
            f();
            s = std::min(s, cpu() - t0);
        }
        return s;
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.name);
        const double unstopped = best([&] { PL::check(s.bytes); });
        int32_t stop = 1;
        WC::Scope scope(WC::Context { &stop, nullptr });
        PL::Outcome read = PL::Outcome::Unreadable;
        EXPECT_FALSE(PL::fromData(s.bytes, nullptr, &read).isValid());
        EXPECT_EQ(read, PL::Outcome::Declined);
        EXPECT_EQ(PL::check(s.bytes), PL::Outcome::Declined);
        const double stopped = best([&] { PL::check(s.bytes); });
        EXPECT_LT(stopped * 10, unstopped) << stopped << " s stopped, " << unstopped << " s whole";
    }
}

// A check reads UTF-16 narrowed, a byte a character; the read converts it whole. Their
// verdicts are one over UTF-16 of both orders, marked or not, declared or not, odd or
// even: each character that narrowing could misread (U+FFFE and U+FFFF, the other
// characters past ASCII, a high surrogate taking the unit after it, a lone low one) in
// every place the reader looks at one (text, markup, names that are compared, leaves
// whose conversion reads their text, the declaration), and pairs of such names alike
// or not, at each place of a run the narrowing takes at once.
TEST(XmlText, ANarrowedUtf16CheckKeepsTheReadersVerdict)
{
    const std::u16string pieces[] = { u"a", u"\x00E9", u"\x0080", u"\x07FF", u"\x4E2D", u"\xFFFD", u"\xFEFF", u"\xFFFE",
        u"\xFFFF", u"\xD83D\xDE00", u"\xDBFF\xDFFF", u"\xD800", u"\xDC00", u"\xDBFF\xDBFF", u"\xDFFF\xD800" };
    // Characters whose narrowing is alike or not, for names compared.
    const std::u16string namePieces[]
        = { u"a", u"\x00E9", u"\x4E2D", u"\xFFFE", u"\xFFFF", u"\xD83D\xDE00", u"\xD83D\xDE01", u"\xDC00" };
    const char* const places[] = {
        "<plist><string>@abc</string></plist>",
        "<plist><string>a@bc</string></plist>",
        "<plist><string>abc@</string></plist>",
        "<plist><string>abc@&amp;</string></plist>",
        "<plist><string>]@]></string></plist>",
        "<plist><string><![CDATA[a@]]></string></plist>",
        "<plist version=\"1@0\"><string>abc</string></plist>",
        "<plist><!-- @ --><string>abc</string></plist>",
        "<plist><!-- -@- --><true/></plist>",
        "<plist><?p @?><true/></plist>",
        "<plist><?p@?><true/></plist>",
        "<plist><?p@ x?><true/></plist>",
        "<plist><string>abc</string><x@/></plist>",
        "<plist><x@></x@></plist>",
        "<plist><x@>a</x@ ></plist>",
        "<plist x@=\"1\"><string>abc</string></plist>",
        "<plist x@=\"1\" y@=\"2\"><true/></plist>",
        "<plist><string>&a@;</string></plist>",
        "<plist><string>&#x4E@;</string></plist>",
        "@<plist><string>abc</string></plist>",
        "<plist><string>abc</string></plist>@",
        "<plist><dict><key>@</key><true/></dict></plist>",
        "<plist><dict><key>k</key><integer>1@</integer></dict></plist>",
        "<plist><integer>@1</integer></plist>",
        "<plist><real>1.5@</real></plist>",
        "<plist><date>2020-01-0@1T00:00:00Z</date></plist>",
        "<plist><date>2020-01-01T00:00:00Z@</date></plist>",
        "<plist><data>AA@AA</data></plist>",
        "<plist><data>AA=@=</data></plist>",
        "<!DOCTYPE p@><plist><true/></plist>",
        "<!DOCTYPE plist PUBLIC \"-//@\" \"s\"><plist><true/></plist>",
        "<!DOCTYPE plist SYSTEM \"s@\"><plist><true/></plist>",
        "<!DOCTYPE plist [<!-- @ -->]><plist><true/></plist>",
        "<!DOCTYPE plist [<!ELEMENT x@ ANY>]><plist><true/></plist>",
        "<!DOCTYPE plist [<!ATTLIST plist v CDATA \"@\">]><plist><true/></plist>",
        "<!DOCTYPE plist [<!ENTITY e \"@\">]><plist><string>&e;</string></plist>",
        "<!DOCTYPE plist [%p@;]><plist><true/></plist>",
        "<?xml version=\"1.0\" encoding=\"UTF-16\"@?><plist><true/></plist>",
        "<?xml version=\"1.0\" encoding=\"UTF-16@\"?><plist><true/></plist>",
        "<!-- @ --><?xml version=\"1.0\"?><plist><true/></plist>",
        " @<?xml version=\"1.0\"?><plist><true/></plist>",
    };
    // Two names, '@' and '~', that the reader compares.
    const char* const pairs[] = {
        "<plist><x@></x~></plist>",
        "<plist><array><x@><true/></x~></array></plist>",
        "<plist><string a@=\"1\" a~=\"2\">s</string></plist>",
        "<plist><string b=\"0\" a@=\"1\" c=\"2\" a~=\"3\">s</string></plist>",
        "<plist><x@ a~=\"1\" a@=\"2\"></x~></plist>",
    };
    struct Case {
        QByteArray bytes;
        std::string name;
    };
    QList<Case> cases;
    auto encode = [&](const std::string& what, const QByteArray& list, const std::u16string& first,
                      const std::u16string& second) {
        for (const bool declared : { false, true }) {
            const QByteArray text = (declared ? "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" : "") + list;
            for (const bool little : { false, true }) {
                for (const bool mark : { false, true }) {
                    QByteArray b = utf16(QByteArray(text).replace('~', '\x01'), first, little, mark);
                    // The second piece where '~' was.
                    const QByteArray placeholder = little ? QByteArray("\x01\x00", 2) : QByteArray("\x00\x01", 2);
                    b.replace(placeholder, utf16("@", second, little, false));
                    const std::string name
                        = what + (little ? ", LE" : ", BE") + (mark ? ", marked" : "") + (declared ? ", declared" : "");
                    cases.append({ b, name });
                    if (little && mark)
                        cases.append({ b + "x", name + ", of odd length" });
                }
            }
        }
    };
    auto hex = [](const std::u16string& u) {
        std::string h;
        for (char16_t c : u)
            h += " " + QByteArray::number(uint(c), 16).toStdString();
        return h;
    };
    for (const char* place : places) {
        for (const std::u16string& piece : pieces)
            encode(std::string(place) + ":" + hex(piece), place, piece, {});
    }
    for (const char* pair : pairs) {
        for (const std::u16string& a : namePieces) {
            for (const std::u16string& b : namePieces)
                encode(std::string(pair) + ":" + hex(a) + " /" + hex(b), pair, a, b);
        }
    }
    // Each piece at each place of a run of sixteen units and the one after it.
    for (int lead = 0; lead <= 17; ++lead) {
        for (const std::u16string& piece : pieces) {
            const QByteArray list
                = "<plist><string>" + QByteArray(lead, 'a') + "@" + QByteArray(40, 'b') + "</string><x@/></plist>";
            encode("at " + std::to_string(lead) + ":" + hex(piece), list, piece, {});
        }
    }
    int breaches = 0;
    for (const Case& c : cases) {
        PL::Outcome read = PL::Outcome::Unreadable;
        PL::fromData(c.bytes, nullptr, &read);
        const PL::Outcome checked = PL::check(c.bytes);
        if (checked != read && ++breaches <= 20)
            ADD_FAILURE() << c.name << ": checked " << ::testing::PrintToString(checked) << ", read "
                          << ::testing::PrintToString(read);
    }
    EXPECT_EQ(breaches, 0) << "of " << cases.size();
}

// The narrowing takes sixteen units at once, but one at a time in a run holding a
// surrogate and in the text's last units: there too U+FFFE and U+FFFF are none of XML's
// characters, in a comment after the root and in a string beside a pair.
TEST(XmlText, ANarrowedUtf16CheckRefusesNonCharactersUnitByUnit)
{
    const struct {
        const char* list;
        std::u16string piece;
    } cases[] = {
        { "<plist><true/></plist><!--@-->", u"\xFFFF" },
        { "<plist><true/></plist><!--@-->", u"\xFFFE" },
        { "<plist><string>a @ b</string></plist>", u"\xFFFE \xD83D\xDE00" },
        { "<plist><string>a @ b</string></plist>", u"\xFFFF \xD83D\xDE00" },
    };
    for (const auto& c : cases) {
        for (const bool little : { false, true }) {
            for (const bool mark : { true, false }) {
                SCOPED_TRACE(std::string(c.list) + (little ? ", LE" : ", BE") + (mark ? ", marked" : ""));
                const QByteArray b = utf16(c.list, c.piece, little, mark);
                PL::Outcome read = PL::Outcome::Unreadable;
                PL::fromData(b, nullptr, &read);
                EXPECT_EQ(read, PL::Outcome::NotAList);
                EXPECT_EQ(PL::check(b), read);
            }
        }
    }
}

// A Stop raised anywhere in the check of a big UTF-16 list ends it within a quarter
// second of the thread's CPU: in the narrowing, in the reading of the narrowed text, and
// where names past ASCII send the check back to the text converted whole, in that
// conversion and its reading. Loosely, two seconds of wall time.
TEST(XmlText, AStopEndsAUtf16CheckWithinAQuarterSecond)
{
    const QByteArray strings = QByteArray("<string>v\xC3\xA9</string>").repeated(1 << 20);
    auto encoded = [](const QByteArray& utf8) {
        QStringEncoder e(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        return QByteArray(e.encode(QString::fromUtf8(utf8)));
    };
    const struct {
        const char* name;
        QByteArray bytes;
        PL::Outcome whole;
    } lists[] = {
        { "an array of a million strings", encoded("<plist><array>" + strings + "</array></plist>"),
            PL::Outcome::Read },
        // No list: text follows it.
        { "the same below names past ASCII",
            encoded("<plist><array><x\xC3\xA9></x\xC3\xA9>" + strings + "</array></plist>x"), PL::Outcome::NotAList },
    };
    static int32_t stop = 0;
    static std::chrono::steady_clock::time_point raised;
    static double raisedCpu = 0;
    auto threadCpu = [] {
        timespec t {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    WC::Scope scope(WC::Context { &stop, nullptr });
    WalkStopAt at([&] {
        raised = std::chrono::steady_clock::now();
        raisedCpu = threadCpu();
        stop = 1;
    });
    for (const auto& l : lists) {
        SCOPED_TRACE(l.name);
        stop = 0;
        at.reset();
        EXPECT_EQ(PL::check(l.bytes), l.whole);
        const int tests = at.tests();
        ASSERT_GE(tests, 16);
        for (const int n : { 1, 2, tests / 4, tests / 3, tests / 2, 2 * tests / 3, 3 * tests / 4, tests - 1, tests }) {
            SCOPED_TRACE(n);
            stop = 0;
            at.reset(n);
            const PL::Outcome out = PL::check(l.bytes);
            const double cpu = threadCpu() - raisedCpu;
            const double after = std::chrono::duration<double>(std::chrono::steady_clock::now() - raised).count();
            ASSERT_EQ(stop, 1) << "the stop was never raised";
            EXPECT_EQ(out, PL::Outcome::Declined);
            EXPECT_LT(cpu, 0.25 * kSanitizerSlowdown);
            EXPECT_LT(after, 2.0 * kSanitizerSlowdown);
        }
    }
}

// The text bound is on what the file holds: text that conversion to UTF-8 makes larger
// than the bound for the file's size (Latin-1, windows-1252 and KOI8-R past ASCII two or
// three times over, a CJK character of UTF-16 half as much again) is read whole.
TEST(XmlText, TextIsBoundedByTheFileNotItsConversion)
{
    const qsizetype n = qsizetype(9) << 20;
    const struct {
        const char* name;
        QByteArray bytes;
        QString text;
    } lists[] = {
        { "Latin-1",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>" + QByteArray(n, '\xE9')
                + "</string></plist>",
            QString(n, QChar(0xE9)) },
        { "UTF-16", utf16("<plist><string>@</string></plist>", std::u16string(n, u'\x4E2D'), false, true),
            QString(n, QChar(0x4E2D)) },
        { "windows-1252 past ASCII twice over",
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?><plist><string>" + QByteArray(n, '\xE9')
                + "</string></plist>",
            QString(n, QChar(0xE9)) },
        { "windows-1252 past ASCII three times over",
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?><plist><string>" + QByteArray(n, '\x80')
                + "</string></plist>",
            QString(n, QChar(0x20AC)) },
        { "KOI8-R",
            "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><plist><string>" + QByteArray(n, '\xD0') + "</string></plist>",
            QString(n, QChar(0x043F)) },
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(PL::check(l.bytes), PL::Outcome::Read);
        PL::Outcome outcome = PL::Outcome::Unreadable;
        EXPECT_EQ(PL::fromData(l.bytes, nullptr, &outcome).toString(), l.text);
        EXPECT_EQ(outcome, PL::Outcome::Read);
    }
}

// Python's codec lookup as our reader makes it, over every name python3 takes and many
// spellings of each: the 256 characters it gives pyexpat for the name, or none where
// pyexpat refuses the name. Generated tables from another python3 fail here (run
// scripts/gen-python-codecs).
TEST(XmlText, EveryEncodingNameResolvesAsPythonsLookup)
{
    QString error;
    const std::optional<QList<PythonName>> names = pythonNames(&error);
    if (!names) {
        if (error.isEmpty())
            GTEST_SKIP() << "python3 is missing";
        FAIL() << error.toStdString();
    }
    int breaches = 0;
    for (const PythonName& n : *names) {
        const char16_t* ours = PL::PythonCodecs::tableOf(n.name);
        std::string fault;
        if (!n.table && ours)
            fault = "python3 refuses it, ours gives a table";
        else if (n.table && !ours)
            fault = "python3 gives a table, ours refuses it";
        else if (n.table && std::u16string(ours, 256) != *n.table)
            fault = "the tables differ";
        if (!fault.empty() && ++breaches <= 20)
            ADD_FAILURE() << n.name.toStdString() << ": " << fault;
    }
    EXPECT_EQ(breaches, 0);
}

// Every codec python3 has, each of its 256 bytes in a string and in an array's text, and
// every name it takes in the list plistlib reads as [] whatever the encoding's bytes, each
// through the check and the reader: our outcome and value are
// plistlib's where it reads the list; where it refuses it (a byte the codec or XML has no
// character for, a codec of more bytes a character, one that moves markup, a name it does
// not know) the list is broken only when libplist refuses it too.
TEST(XmlText, ReadsEveryCodecAndNameAsPlistlib)
{
    QString error;
    const std::optional<QList<PythonName>> names = pythonNames(&error);
    if (!names) {
        if (error.isEmpty())
            GTEST_SKIP() << "python3 is missing";
        FAIL() << error.toStdString();
    }
    struct Case {
        QByteArray bytes;
        std::string name;
        // A CR, which libplist's own line-end rule decides where it alone reads the list.
        bool lineEnd = false;
    };
    QList<Case> cases;
    for (const PythonName& n : *names) {
        const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"" + n.name + "\"?>";
        cases.append({ declaration + "<array>x</array>", n.name.toStdString() + ", <array>x</array>" });
        if (n.kind != 'm')
            continue;
        // In a string, and in text of an array, which plistlib passes over and libplist
        // refuses: there a byte decides whether the list is broken.
        for (int b = n.table ? 0 : 0xE9; b < (n.table ? 256 : 0xEA); ++b) {
            const QByteArray byte(1, char(b));
            const std::string name = n.name.toStdString() + ", byte " + QByteArray::number(b, 16).toStdString();
            cases.append({ declaration + "<plist><string>a" + byte + "b</string></plist>", name, b == '\r' });
            cases.append({ declaration + "<plist><array>a" + byte + "b</array></plist>", name + " in an array" });
        }
    }
    QList<QByteArray> bytes;
    for (const Case& c : cases)
        bytes.append(c.bytes);
    const std::optional<QList<PlistlibVerdicts::Value>> plistlib = PlistlibVerdicts::values(bytes, "None", &error);
    ASSERT_TRUE(plistlib) << error.toStdString();
    using O = PL::Outcome;
    int breaches = 0;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        PL::Outcome outcome = O::Unreadable;
        const QVariant value = PL::fromData(cases[i].bytes, nullptr, &outcome);
        std::string fault;
        if (PL::check(cases[i].bytes) != outcome)
            fault = "the check and the reader differ";
        else if ((*plistlib)[i].reads && outcome != O::Read)
            fault = "plistlib reads it, ours says " + ::testing::PrintToString(outcome);
        else if ((*plistlib)[i].reads && value != (*plistlib)[i].value)
            fault = "read as " + shown(value) + ", plistlib reads " + shown((*plistlib)[i].value);
        else if (const QVariant libplist = LibplistValues::readXml(cases[i].bytes);
                 !(*plistlib)[i].reads && (outcome == O::NotAList) == libplist.isValid())
            fault = std::string("plistlib refuses it, libplist ") + (libplist.isValid() ? "reads" : "refuses")
                + " it, ours says " + ::testing::PrintToString(outcome);
        else if (!(*plistlib)[i].reads && outcome == O::Read && !cases[i].lineEnd
            && !LibplistValues::same(value, libplist))
            fault = "read as " + shown(value) + ", only libplist reads it, as " + shown(libplist);
        if (!fault.empty() && ++breaches <= 20)
            ADD_FAILURE() << cases[i].name << ": " << fault;
    }
    EXPECT_EQ(breaches, 0);
}
