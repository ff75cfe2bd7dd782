// XML leaves held against both readers: the value of a list is plistlib's when plistlib
// reads it, libplist's when only libplist does, and no list is Read with a value neither
// gives. Each leaf text goes into three lists: one both may read, one plistlib refuses
// for a date elsewhere (libplist's values decide), one in UTF-16, which libplist never
// reads (plistlib's verdict alone decides between Read and NotAList).
#include "Platform/PropertyList.h"
#include "support/LibplistValues.h"
#include "support/PlistlibVerdicts.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace PL = Platform::PropertyList;

namespace {

// Where the readers' values are known not to be followed, the list is Declined instead.
enum Declines { None = 0, WherePlistlibDecides = 1, WhereLibplistDecides = 2 };

struct Leaf {
    const char* kind;
    const char* text;
    int declines = None;
};

const Leaf kLeaves[] = {
    { "integer", "42" },
    { "integer", "010" },
    { "integer", "08" },
    { "integer", "-0" },
    { "integer", "+7" },
    { "integer", " 42 " },
    { "integer", "\n\t 7\n" },
    { "integer", "0x10" },
    { "integer", "0X1f" },
    { "integer", "0x" },
    { "integer", "0x_1F" },
    { "integer", "0x1_0" },
    { "integer", "1_000" },
    { "integer", "12abc" },
    { "integer", "1e3" },
    { "integer", "0b101" },
    { "integer", "" },
    { "integer", "  " },
    { "integer", "&#49;2" },
    { "integer", "1<![CDATA[2]]>3" },
    { "integer", "1<!-- c -->2" },
    { "integer", "9223372036854775807" },
    { "integer", "9223372036854775808" },
    { "integer", "18446744073709551615" },
    { "integer", "-9223372036854775808" },
    { "integer", "+9223372036854775808" },
    { "integer", "+18446744073709551615" },
    { "integer", " 18446744073709551615 " },
    { "integer", "0x7FFFFFFFFFFFFFFF" },
    { "integer", "0x8000000000000000" },
    { "integer", "0xFFFFFFFFFFFFFFFF" },
    { "integer", "0XffffFFFFffffFFFF" },
    { "integer", "0x_FFFF_FFFF_FFFF_FFFF" },
    { "integer", "18_446_744_073_709_551_615" },
    { "integer", "01777777777777777777777" },
    { "integer", "-0x5" },
    { "integer", "-9223372036854775809", WhereLibplistDecides },
    { "integer", "18446744073709551616", WhereLibplistDecides },
    { "integer", "99999999999999999999", WhereLibplistDecides },
    { "integer", "-99999999999999999999", WhereLibplistDecides },
    { "integer", "0x10000000000000000", WhereLibplistDecides },
    { "integer", "1_0000000000000000000000" },
    { "integer", "--5", WhereLibplistDecides },
    { "integer", "\xD9\xA1\xD9\xA2", WherePlistlibDecides }, // Arabic-Indic 12
    { "real", "0.5" },
    { "real", "-1.5E-3" },
    { "real", " 2.5 " },
    { "real", "1_0.5" },
    { "real", "1__0" },
    { "real", ".5" },
    { "real", "5." },
    { "real", "1e" },
    { "real", "1,5" },
    { "real", "inf" },
    { "real", "-Infinity" },
    { "real", "nan" },
    { "real", "-nan" },
    { "real", "0x1p3" },
    { "real", "1e400" },
    { "real", "4.9e-324" },
    { "real", "abc" },
    { "real", "" },
    { "real", "&#49;.5" },
    { "real", "1<!-- c -->.5" },
    { "date", "2020-05-17T10:11:12Z" },
    { "date", "2020-05-17T10:11Z" },
    { "date", "2020-05-17T10Z" },
    { "date", "2020-05-17Z" },
    { "date", "2020-05Z" },
    { "date", "2020Z" },
    { "date", "2020-5-7T1:2:3Z" },
    { "date", "0000-01-01T00:00:00Z" },
    { "date", "0001-01-01T00:00:00Z" },
    { "date", "1900-01-01T00:00:00Z" },
    { "date", "9999-12-31T23:59:59Z" },
    { "date", "4001-01-01T00:00:00Z" },
    { "date", "1901-12-13T20:45:51Z" },
    { "date", "2038-01-19T03:14:08Z" },
    { "date", "2069-01-19T03:14:08Z" },
    { "date", "2020-02-29T00:00:00Z" },
    { "date", "2021-02-29T00:00:00Z" },
    { "date", "2020-13-01T00:00:00Z" },
    { "date", "2020-01-01T24:00:00Z" },
    { "date", "2020-01-01T00:00:60Z" },
    { "date", "2020-01-01T00:00:00.5Z" },
    { "date", "2020-01-01T00:00:00" },
    { "date", "2020-01-01T00:00:00Zjunk" },
    { "date", " 2020-01-01T00:00:00Z" },
    { "date", "2020-01-01T00:00:00Z   " },
    { "date", "2020-01-01T00:00:00Z            " },
    { "date", "" },
    { "date", "x" },
    { "date", "2020-01-01<!-- c -->T00:00:00Z" },
    { "date", "<![CDATA[2020-01-01T00:00:00Z]]>" },
    { "date", "<!-- c -->2020-01-01T00:00:00Z" },
    { "date", "\xD9\xA2\xD9\xA0\xD9\xA2\xD9\xA0-01-01T00:00:00Z" }, // Arabic-Indic year
    { "string", "a\rb" },
    { "string", "a\r\nb" },
    { "string", "a\r\r\nb" },
    { "string", "a\n\rb" },
    { "string", "\r" },
    { "string", "a&#13;b" },
    { "string", "a&#13;\nb" },
    { "string", "<![CDATA[a\r\nb]]>" },
    { "string", "a<!-- c -->\r\nb" },
    { "string", "a\r<!-- c -->\nb" },
    { "string", "a\r<?p?>\nb" },
    { "string", "a\r<![CDATA[\nb]]>" },
    { "string", "a\r&amp;\nb" },
    { "string",
        "\xEF\xBB\xBF"
        "a" },
    { "data", "AAECAw==" },
    { "data", "AAECAw" },
    { "data", "AAECA" },
    { "data", "AA==" },
    { "data", "AAA=" },
    { "data", "AA=" },
    { "data", "A===" },
    { "data", "AA==AAAA" },
    { "data", "AAAA=" },
    { "data", "A=AA" },
    { "data", "=AAA" },
    { "data", "AA=AAAA=" },
    { "data", "AA=AAAA=AA==" },
    { "data", "====" },
    { "data", "" },
    { "data", "\n\tAAEC\n\tAw==\n" },
    { "data", "QUJD\r\nREVG" },
    { "data", "AA AA" },
    { "data", "!!AAAA" },
    { "data", "&#65;AAA" },
    { "data", "AA<!-- c -->AA" },
    { "data", "<![CDATA[AAAA]]>" },
    { "data", "<!-- c -->AAAA" },
};

QByteArray list(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

QByteArray utf16(const QByteArray& utf8)
{
    QByteArray b = utf8;
    b.replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
    QStringEncoder e(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return e.encode(QString::fromUtf8(b));
}

struct Case {
    std::string name;
    QByteArray bytes;
    int declines;
};

// Each case's outcome and value against the two readers'.
void holdAgainstReaders(const std::vector<Case>& cases)
{
    QList<QByteArray> bytes;
    for (const Case& c : cases)
        bytes.append(c.bytes);
    QString error;
    const auto py = PlistlibVerdicts::values(bytes, "plistlib.FMT_XML", &error);
    if (!py) {
        ASSERT_FALSE(error.isEmpty()) << "no python3: plistlib's half not held (scripts/setup installs it)";
        FAIL() << error.toStdString();
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const PlistlibVerdicts::Value& p = (*py)[qsizetype(i)];
        bool unholdable = false;
        const QVariant lib = LibplistValues::readXml(c.bytes, &unholdable);
        PL::Outcome want = PL::Outcome::NotAList;
        QVariant wantValue;
        if (p.reads) {
            want = p.wideInteger || (c.declines & WherePlistlibDecides) ? PL::Outcome::Declined : PL::Outcome::Read;
            wantValue = p.value;
        } else if (lib.isValid()) {
            want = (c.declines & WhereLibplistDecides) || unholdable ? PL::Outcome::Declined : PL::Outcome::Read;
            wantValue = lib;
        }
        PL::Outcome got = PL::Outcome::Unreadable;
        const QVariant value = PL::fromData(c.bytes, nullptr, &got);
        EXPECT_EQ(PL::check(c.bytes), got) << c.name;
        if (got != want) {
            ADD_FAILURE() << c.name << ": outcome " << int(got) << ", want " << int(want) << " (plistlib "
                          << (p.reads ? "reads" : "refuses") << ", libplist " << (lib.isValid() ? "reads" : "refuses")
                          << ")";
            continue;
        }
        if (want == PL::Outcome::Read && !LibplistValues::same(value, wantValue)) {
            QDebug(QtMsgType::QtWarningMsg) << value << "want" << wantValue;
            ADD_FAILURE() << c.name << ": not the value " << (p.reads ? "plistlib" : "libplist") << " gives";
        }
    }
}

} // namespace

TEST(PropertyListLeaves, ValuesAreThoseOfTheReaderThatReadsTheList)
{
    std::vector<Case> cases;
    for (const Leaf& l : kLeaves) {
        const QByteArray leaf = QByteArray("<") + l.kind + ">" + l.text + "</" + l.kind + ">";
        const std::string name = std::string("<") + l.kind + ">" + l.text + "</" + l.kind + ">";
        const QByteArray both = list("<array>" + leaf + "<string>s</string></array>");
        cases.push_back({ name + " read by both", both, l.declines });
        cases.push_back({ name + " beside a date plistlib refuses", list("<array>" + leaf + "<date>x</date></array>"),
            l.declines });
        cases.push_back({ name + " in UTF-16", utf16(both), l.declines });
    }
    // Whole lists: plistlib keeps the plist element's last value, libplist its first;
    // empty-element leaves.
    const QByteArray twoValues = "<integer>1</integer><array><integer>010</integer></array>";
    cases.push_back({ "two values", list(twoValues), None });
    cases.push_back({ "two values beside a date plistlib refuses", list(twoValues + "<date>x</date>"), None });
    const QByteArray empties = "<array><integer/><real/><data/><date/></array>";
    cases.push_back({ "empty-element leaves", list(empties), None });
    cases.push_back({ "empty-element leaves in UTF-16", utf16(list(empties)), None });
    // A start inside a leaf empties its character data; the leaf still converts what
    // follows (here, three characters: no data).
    const QByteArray nested = "<array><data>AAAA<b/>AAA</data></array>";
    cases.push_back({ "an element inside data", list(nested), None });
    cases.push_back({ "an element inside data in UTF-16", utf16(list(nested)), None });
    // Text in a declared encoding where only libplist reads (plistlib refuses the date):
    // libplist gives the file's bytes, which are a string only where they are UTF-8.
    const char* const encodings[] = { "UTF-8", "US-ASCII", "ISO-8859-1", "ISO-8859-2", "windows-1250", "windows-1251",
        "windows-1252", "windows-1253", "windows-1254", "windows-1255", "windows-1256", "windows-1257", "windows-1258",
        "KOI8-R", "macintosh", "Shift_JIS", "EUC-JP", "GB2312", "Big5" };
    const QByteArray pieces[]
        = { "a", "\xE9", "\xC3\xA9", "\x81", "\x8D", "\x90", "\x9D", "\xFF", "\x82\xA0", "\xA4\xA2" };
    for (const char* e : encodings) {
        for (const QByteArray& piece : pieces) {
            const QByteArray prolog = QByteArray("<?xml version=\"1.0\" encoding=\"") + e + "\"?>\n";
            const std::string name = std::string(e) + " " + piece.toHex().toStdString();
            cases.push_back({ name + " in a string",
                prolog + "<plist><array><string>" + piece + "</string><date>x</date></array></plist>", None });
            cases.push_back({ name + " in a key",
                prolog + "<plist><array><dict><key>" + piece + "</key><true/></dict><date>x</date></array></plist>",
                None });
        }
    }
    // Where our model cannot tell whether plistlib reads a list libplist reads (an entity
    // declared past a parameter entity's reference) the list is declined: ours reads no
    // parameter entity, so its line ends are never reached.
    cases.push_back({ "a CR where our model cannot tell plistlib's verdict",
        "<!DOCTYPE plist [ %pe; <!ENTITY a \"b\"> ]><plist><string>a\r\nb</string></plist>", WherePlistlibDecides });
    // Where expat's own answer is left open and ours reads the list too, libplist's values
    // are ours, and a raw CR, which plistlib reads as a line feed, declines it.
    const struct {
        const char* name;
        QByteArray prolog;
        QByteArray plistTag;
    } open[] = {
        { "an element declaration", "<!DOCTYPE plist [<!ELEMENT plist ANY>]>", "<plist>" },
        { "an attribute list", "<!DOCTYPE plist [<!ATTLIST plist version CDATA \"1.0\">]>", "<plist>" },
        { "a notation", "<!DOCTYPE plist [<!NOTATION n SYSTEM \"n\">]>", "<plist>" },
        { "an attribute named past ASCII", "", "<plist v\xC3\xA9=\"1\">" },
        { "an instruction named past ASCII", "<?p\xC3\xA9?>", "<plist>" },
        { "a document type named past ASCII", "<!DOCTYPE p\xC3\xA9>", "<plist>" },
    };
    for (const auto& o : open) {
        for (const QByteArray& leaf :
            { QByteArray("<string>a\r\nb</string>"), QByteArray("<string>a\rb</string>"),
                QByteArray("<dict><key>a\rb</key><true/></dict>"), QByteArray("<array><string>\r</string></array>") }) {
            cases.push_back({ std::string("a CR below ") + o.name + ": "
                    + QByteArray(leaf).replace('\r', "\\r").replace('\n', "\\n").toStdString(),
                o.prolog + o.plistTag + leaf + "</plist>", WherePlistlibDecides | WhereLibplistDecides });
        }
        cases.push_back(
            { std::string("no CR below ") + o.name, o.prolog + o.plistTag + "<string>a\nb</string></plist>", None });
    }
    // A codec of Python's is carried exactly: plistlib's verdict is known, and so its line ends.
    cases.push_back({ "a CR under a codec of Python's",
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><plist><string>a\r\nb</string></plist>", None });
    // A declaration past a blank: libplist's strings are still the file's own bytes.
    cases.push_back({ "past ASCII under a late declaration",
        " <?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><array><string>\xC3\xA9</string><date>x</date>"
        "</array></plist>",
        None });
    // libplist skips markup to its end past quoted runs, so a quote in a processing
    // instruction can hide elements from it: it makes other nodes than ours, and ours
    // gives no value of its own.
    cases.push_back({ "a quote in markup libplist skips",
        "<?x \xFF\"?><plist version=\"1\"><dict><?y \"?><key>Window</key><string>a</string></dict></plist>",
        WhereLibplistDecides });
    // Keys keep their line ends as their strings do.
    const QByteArray keys = "<dict><key>a\r\nb</key><string>c\rd</string></dict>";
    cases.push_back({ "line ends in a key", list(keys), None });
    cases.push_back({ "line ends in a key beside a date plistlib refuses",
        list("<array>" + keys + "<date>x</date></array>"), None });
    holdAgainstReaders(cases);
}
