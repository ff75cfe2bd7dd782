#include "Platform/PropertyList.h"
#include "Platform/PropertyLists/PropertyListShape.h"
#include "Platform/PropertyLists/XmlText.h"
#include "Platform/WalkContext.h"
#include "support/PlistlibVerdicts.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QStringEncoder>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cmath>
#include <limits>

namespace PL = Platform::PropertyList;
namespace WC = Platform::WalkContext;

namespace {

const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const QByteArray kDocType = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

QByteArray encoded(const QByteArray& utf8, QStringConverter::Encoding e, bool mark)
{
    QStringEncoder enc(e, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return QByteArray(enc(QString::fromUtf8(utf8)));
}

// A dictionary of `keys` keys, with `inside` between its first two items.
QByteArray bigDictionary(int keys, const QByteArray& prolog, const QByteArray& inside)
{
    QByteArray x = prolog + "<plist version=\"1.0\"><dict>\n";
    for (int i = 0; i < keys; ++i) {
        x += "<key>k" + QByteArray::number(i) + "</key><string>v</string>\n";
        if (i == 0)
            x += inside;
    }
    return x + "</dict></plist>\n";
}

int g_stopTests = 0;
int g_stopAt = 0;
int32_t g_stop = 0;

void countStopTest()
{
    if (++g_stopTests == g_stopAt)
        g_stop = 1;
}

// The stop tests a read makes, the flag raised at the `stopAt`th (never when 0).
struct StopCount {
    explicit StopCount(int stopAt)
        : scope(WC::Context { &g_stop, nullptr })
    {
        g_stopTests = 0;
        g_stopAt = stopAt;
        g_stop = 0;
        WC::setStopTestHook(countStopTest);
    }
    ~StopCount() { WC::setStopTestHook(nullptr); }
    WC::Scope scope;
};

// Text of `bytes` bytes of 'a'.
QByteArray aString(qsizetype bytes) { return "<plist><string>" + QByteArray(bytes, 'a') + "</string></plist>"; }

// The list of issue 64's first case: a thousand references to one parameter entity of
// 4,000 blanks, stepped over from its bytes (libplist reads past the subset).
QByteArray parameterEntities(int references)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY % a \"" + QByteArray(4000, ' ') + "\">\n"
        + QByteArray("%a;").repeated(references) + "\n]>\n<plist version=\"1.0\"><true/></plist>\n";
}

} // namespace

// Each XML shape has one outcome, the same from the reader and from check(): what our
// reader and a property-list reader read is Read (whatever stands in its prolog, encoded
// as XML 1.0 finds it), bytes neither libplist nor plistlib reads are no list, and what
// one of them reads but ours does not is declined.
TEST(PropertyListXml, EachShapeHasOneOutcome)
{
    const QByteArray body = "<plist version=\"1.0\"><dict><key>a</key><string>\xC3\xA9</string></dict></plist>\n";
    const QVariant value = QVariantMap { { QStringLiteral("a"), QStringLiteral("\u00e9") } };
    const QByteArray utf16Declared = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + body;
    const QByteArray odd = encoded(utf16Declared, QStringConverter::Utf16LE, false) + "\n";
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'j'; ++c) {
        laughs += QByteArray("<!ENTITY ") + c + " \"" + QByteArray("&").append(char(c - 1)).append(';').repeated(10)
            + "\">";
    }
    laughs += "]><plist><string>&j;</string></plist>";
    QByteArray attributes = "<plist";
    for (int i = 0; i < 100; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"x\"";
    attributes += "><true/></plist>";
    QByteArray attlists = "<!DOCTYPE plist [";
    for (int i = 0; i < 100; ++i)
        attlists += "<!ATTLIST string b" + QByteArray::number(i) + " CDATA \"x\">";
    attlists += "]>";

    using O = PL::Outcome;
    const struct {
        const char* name;
        QByteArray bytes;
        O outcome;
    } cases[] = {
        { "document type whose subset holds a comment", kDeclaration + "<!DOCTYPE plist [ <!-- c --> ]>" + body,
            O::Read },
        { "instruction inside the dictionary",
            kDeclaration + kDocType
                + "<plist version=\"1.0\"><dict><?note x?><key>a</key><string>\xC3\xA9</string></dict></plist>",
            O::Read },
        { "comments between keys and values",
            kDeclaration
                + "<plist><dict><!-- 1 --><key>a</key><!-- 2 --><string>\xC3\xA9</string><!-- 3 --></dict></plist>",
            O::Read },
        { "UTF-16LE without a mark, declared", encoded(utf16Declared, QStringConverter::Utf16LE, false), O::Read },
        { "UTF-16BE without a mark, declared", encoded(utf16Declared, QStringConverter::Utf16BE, false), O::Read },
        { "UTF-16LE with its mark, declared", encoded(utf16Declared, QStringConverter::Utf16LE, true), O::Read },
        { "UTF-16BE without a mark or declaration", encoded(body, QStringConverter::Utf16BE, false), O::Read },
        { "Latin-1, declared",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><dict><key>a</key><string>\xE9"
            "</string></dict></plist>",
            O::Read },
        { "a later version", "<?xml version=\"1.1\"?>" + body, O::Read },
        { "a short attribute list",
            "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ATTLIST plist version CDATA \"1.0\">]>" + body, O::Read },
        // Attribute lists are stepped over by their bytes, in linear time however long.
        { "a long list of attribute defaults", "<?xml version=\"1.0\"?>" + attlists + body, O::Read },
        { "UTF-16 with its mark, declared UTF-8", encoded(kDeclaration + body, QStringConverter::Utf16LE, true),
            O::NotAList },
        { "UTF-16 without a mark, declared UTF-8", encoded(kDeclaration + body, QStringConverter::Utf16BE, false),
            O::NotAList },
        { "UTF-8, declared UTF-16", utf16Declared, O::Declined },
        { "UTF-16 of odd length", odd, O::NotAList },
        { "UTF-16 with its mark, of odd length", encoded(utf16Declared, QStringConverter::Utf16BE, true) + "x",
            O::NotAList },
        { "&#0; in a value", "<plist><dict><key>a</key><string>x&#0;y</string></dict></plist>", O::NotAList },
        { "&#0; in a key", "<plist><dict><key>&#0;</key><string>x</string></dict></plist>", O::NotAList },
        { "&#x110000; in a value", "<plist><dict><key>a</key><string>&#x110000;</string></dict></plist>", O::NotAList },
        { "&#x110000; in a key", "<plist><dict><key>&#x110000;</key><string>x</string></dict></plist>", O::NotAList },
        // libplist reads an instruction of any text where expat wants a declaration.
        { "declaration without a version", "<?xml ?>" + body, O::Declined },
        { "declaration of an unknown attribute", "<?xml version=\"1.0\" x=\"y\"?>" + body, O::Declined },
        { "declaration that never closes", "<?xml version=\"1.0\"" + body, O::NotAList },
        { "<array/array>", "<?xml version=\"1.0\"?><plist><array/array></plist>", O::NotAList },
        { "entities that expand a billion times", laughs, O::NotAList },
        { "an external entity",
            "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
            "<plist><string>&e;</string></plist>",
            O::NotAList },
        // Which the external document type may declare: expat skips it, and plistlib reads.
        { "an entity of an external document type",
            "<?xml version=\"1.0\"?>" + kDocType + "<plist><string>&e;</string></plist>", O::Declined },
        { "an entity of no document type", "<?xml version=\"1.0\"?><plist><string>&e;</string></plist>", O::NotAList },
        // Control characters are no XML, yet libplist reads them: such a list may be sound.
        { "a raw NUL", QByteArray("<plist><string>a\0b</string></plist>", 36), O::Declined },
        { "a raw control character", "<plist><dict><key>a</key><string>x\x01y</string></dict></plist>", O::Declined },
        { "&#1; in a key", "<plist><dict><key>&#1;</key><string>x</string></dict></plist>", O::Declined },
        { "an element of no list", "<plist><dict><key>a</key><foo/></dict></plist>", O::NotAList },
        // plistlib takes the last of the two values.
        { "an element inside a string", "<plist><string><true/></string></plist>", O::Declined },
        { "an element inside a string inside a dictionary",
            "<plist><dict><key>a</key><string><true/></string></dict></plist>", O::NotAList },
        { "a hundred attributes to a tag", attributes, O::Declined },
        // Elements of no list, nested deeper than any list may.
        { "unknown elements past the depth",
            "<plist>" + QByteArray("<a>").repeated(600) + QByteArray("</a>").repeated(600) + "</plist>", O::Declined },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        O outcome = O::Unreadable;
        PL::Format format = PL::Format::OpenStep;
        const QVariant v = PL::fromData(c.bytes, &format, &outcome);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(PL::check(c.bytes), c.outcome);
        if (c.outcome == O::Read) {
            EXPECT_EQ(format, PL::Format::Xml);
            EXPECT_EQ(v, value);
        } else {
            EXPECT_FALSE(v.isValid());
        }
    }
}

// A file is broken only when neither libplist nor plistlib reads it; where one does and
// our reader does not it is declined (kept, never offered), and it is read only when one
// of them reads it too. Each shape notes who reads it.
TEST(PropertyListXml, AListAReaderReadsIsNeverBroken)
{
    const QByteArray t = "<plist><true/></plist>";
    const QByteArray inString = "<plist><string>a<?p?>b</string></plist>";
    const QByteArray usAscii = "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>";
    auto utf16 = [](const QByteArray& x) { return encoded(x, QStringConverter::Utf16LE, true); };
    using O = PL::Outcome;
    const struct {
        const char* name;
        QByteArray bytes;
        O outcome;
    } cases[] = {
        // Both read them.
        { "an instruction first, no declaration", "<?p?>" + t, O::Read },
        { "a comment holding <!ENTITY in the document type",
            "<?xml version=\"1.0\"?><!DOCTYPE plist [ <!-- <!ENTITY --> ]>" + t, O::Read },
        { "empty identifiers, then odd attributes",
            "<!DOCTYPE plist PUBLIC \"\" \"\"><plist xmlns:x=\"y\" x:a='>'><true/></plist>", O::Read },
        { "version 1", "<?xml version=\"1\"?>" + t, O::Read },
        { "a subset closed by \"] >\"", "<!DOCTYPE plist [ ] >" + t, O::Read },
        // libplist reads them.
        { "a comment ending --->", "<!-- x --->" + t, O::Declined },
        { "a reference to a surrogate", "<plist><string>&#xD800;</string></plist>", O::Declined },
        { "a reference to a non-character", "<plist><string>&#xFFFE;</string></plist>", O::Declined },
        { "an emoji as a surrogate pair", "<plist><string>&#xD83D;&#xDE00;</string></plist>", O::Declined },
        { "an unquoted attribute", "<plist version=1.0><true/></plist>", O::Declined },
        { "an entity declared, never used", "<?xml version=\"1.0\"?><!DOCTYPE plist [ <!ENTITY a \"x\"> ]>" + t,
            O::Declined },
        { "parameter entities", parameterEntities(10000), O::Declined },
        // plistlib reads it: past a parameter entity expat no longer reports declarations.
        { "an entity declared after a parameter entity",
            "<!DOCTYPE plist [ %pe; <!ENTITY a \"b\"> ]><plist><string>a<?pi x?></string></plist>", O::Declined },
        // Our reader takes no reference to a parameter entity, declared or not.
        { "an undeclared parameter entity", "<!DOCTYPE plist [ %a; ]>" + t, O::Declined },
        { "a reference libplist takes by its first letters", "<plist><string>&ampx;</string></plist>", O::Declined },
        { "a key after a key", "<plist><dict><key>a</key><key>b</key></dict></plist>", O::Declined },
        { "a declaration not at the start", " <?xml version=\"1.0\"?>" + t, O::Read },
        { "an integer that is no number", "<plist><integer>abc</integer></plist>", O::Read },
        { "bytes after the list", t + "trailing", O::Read },
        // plistlib reads them.
        { "an element no list has", "<plist><dict><foo/></dict></plist>", O::Declined },
        { "an instruction inside a string", "<plist><string>a<?p?>b</string></plist>", O::Read },
        { "a long reference", "<plist><string>&#x00000041;</string></plist>", O::Read },
        // libplist reads a reference of up to 8 characters.
        { "a reference of 8 characters to a surrogate", "<plist><string>&#x00D800;</string></plist>", O::Declined },
        // libplist looks for a subset's end, and a document type's, past double quotes.
        { "a subset quoting its end, declaring an entity", "<!DOCTYPE plist [<!ENTITY a \"]>\">]>" + t, O::Declined },
        { "an identifier quoting '>', then an entity declared",
            "<!DOCTYPE plist SYSTEM \"a>b\" [<!ENTITY a \"x\">]>" + t, O::Declined },
        { "a UTF-8 mark", "\xEF\xBB\xBF" + t, O::Read },
        { "UTF-16 of version 1", utf16("<?xml version=\"1\" encoding=\"UTF-16\"?>" + t), O::Read },
        // Neither reads them.
        { "UTF-16 with bytes after the list", utf16(t + "x"), O::NotAList },
        // A high surrogate takes the unit after it, here the '<' of "<true/>": the plist holds text.
        { "UTF-16 with a high surrogate before markup",
            encoded(t, QStringConverter::Utf16LE, true).insert(16, "\x00\xD8", 2), O::NotAList },
        { "UTF-16 with a lone low surrogate", encoded(t, QStringConverter::Utf16LE, true).insert(16, "\x00\xDC", 2),
            O::NotAList },
        // An instruction inside a string is what libplist refuses, so expat's rule alone decides.
        { "standalone neither yes nor no", "<?xml version=\"1.0\" standalone=\"maybe\"?>" + inString, O::NotAList },
        { "a byte past ASCII under US-ASCII", usAscii + "<plist><string>\xC3\xA9<?p?></string></plist>", O::NotAList },
        { "a name past ASCII under US-ASCII", usAscii + "<plist><string>a<?p\xC3\xA9?></string></plist>", O::NotAList },
        { "a dictionary never closed", "<plist><dict/>", O::NotAList },
        { "an empty plist", "<plist></plist>", O::NotAList },
        { "a reference to NUL", "<plist><string>&#0;</string></plist>", O::NotAList },
        { "a reference of 9 characters to a surrogate", "<plist><string>&#x000D800;</string></plist>", O::NotAList },
        { "a long reference to a non-character", "<plist><string>&#x0000FFFE;</string></plist>", O::NotAList },
        // Under standalone="yes" expat takes no undeclared entity, external subset or not.
        { "an undeclared entity, standalone, below an external document type",
            "<?xml version=\"1.0\" standalone=\"yes\"?><!DOCTYPE plist SYSTEM "
            "\"x\"><plist><string>&e;</string></plist>",
            O::NotAList },
        { "a date plistlib refuses, an entity libplist refuses",
            "<plist><array><date>2021Z</date><string>&e;</string></array></plist>", O::NotAList },
        { "a subset closed by \"] >\" and a comment ending --->", "<!DOCTYPE plist [ ] ><!-- x --->" + t, O::NotAList },
        // plistlib raises at any entity declared.
        { "a subset closed by \"] >\" declaring an entity", "<!DOCTYPE plist [ <!ENTITY a \"x\"> ] >" + t,
            O::NotAList },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        O outcome = O::Unreadable;
        const QVariant v = PL::fromData(c.bytes, nullptr, &outcome);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(v.isValid(), c.outcome == O::Read);
        EXPECT_EQ(PL::check(c.bytes), c.outcome);
    }
    // The table's own claims: broken exactly where neither real reader reads the bytes.
    QList<QByteArray> bytes;
    for (const auto& c : cases)
        bytes.append(c.bytes);
    QString error;
    const std::optional<QList<bool>> py = PlistlibVerdicts::reads(bytes, "plistlib.FMT_XML", &error);
    if (!py) {
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        GTEST_SKIP() << "no python3: plistlib's half not held";
    }
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        plist_t root = nullptr;
        plist_from_xml(bytes[i].constData(), uint32_t(bytes[i].size()), &root);
        const bool libplist = root != nullptr;
        plist_free(root);
        EXPECT_EQ(!libplist && !(*py)[i], cases[i].outcome == O::NotAList) << cases[i].name;
    }
}

// The text bound is on what the file holds where only libplist reads the list too, in the
// second pass that builds libplist's values: Latin-1 past ASCII twice over in UTF-8 (here
// in data, whose value libplist takes from the bytes of the alphabet alone) is read whole,
// from the file's bytes or (under a declaration past a blank) from its converted text.
TEST(PropertyListXml, TextIsBoundedByTheFileWhereOnlyLibplistReads)
{
    const qsizetype n = qsizetype(9) << 20;
    for (const QByteArray& lead : { QByteArray(), QByteArray(" ") }) {
        SCOPED_TRACE(lead.isEmpty() ? "declaration first" : "declaration past a blank");
        const QByteArray bytes = lead
            + "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><array><date>x</date><data>"
            + QByteArray(n, '\xE9') + "AAAA</data></array></plist>";
        EXPECT_EQ(PL::check(bytes), PL::Outcome::Read);
        PL::Outcome outcome = PL::Outcome::Unreadable;
        const QVariantList v = PL::fromData(bytes, nullptr, &outcome).toList();
        EXPECT_EQ(outcome, PL::Outcome::Read);
        ASSERT_EQ(v.size(), 2);
        EXPECT_EQ(v[1].toByteArray(), QByteArray(3, '\0'));
    }
}

// Leaf values of the types callers have always had, plistlib's where it reads the list,
// libplist's where only it does: a number that does not parse is no reason to call the
// list broken. (Each against both readers: PropertyListLeavesTest.)
TEST(PropertyListXml, LeafValuesReadAsBefore)
{
    auto utc = [](qint64 secs) {
        return QVariant::fromValue(PL::Date::of(QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc())));
    };
    const struct {
        const char* xml;
        QVariant value;
    } cases[] = {
        { "<integer>-5</integer>", qlonglong(-5) },
        { "<integer> 7 </integer>", qlonglong(7) },
        { "<integer>+5</integer>", qlonglong(5) },
        { "<integer>0x10</integer>", qlonglong(16) },
        { "<integer>5x</integer>", qlonglong(5) },
        { "<integer>abc</integer>", qlonglong(0) },
        { "<integer/>", qlonglong(0) },
        { "<integer>18446744073709551615</integer>", std::numeric_limits<qulonglong>::max() },
        { "<integer>-9223372036854775808</integer>", std::numeric_limits<qlonglong>::min() },
        { "<real>2.5</real>", 2.5 },
        { "<real> -1e3 </real>", -1000.0 },
        { "<real>abc</real>", 0.0 },
        { "<real>1e400</real>", std::numeric_limits<double>::infinity() },
        { "<date>2021-03-04T05:06:07Z</date>", utc(1614834367) },
        { "<date>2021-03-04T05:06:07</date>", utc(1614834367) },
        { "<date>garbage</date>", utc(0) },
        { "<data>AAE=</data>", QByteArray("\0\1", 2) },
        { "<data>\n\tAA\n\tE=\n</data>", QByteArray("\0\1", 2) },
        { "<data></data>", QByteArray() },
        { "<true>x</true>", true },
        { "<false/>", false },
        { "<string>a<![CDATA[<b>]]>&amp;&#x41;</string>", QStringLiteral("a<b>&A") },
        { "<string/>", QString() },
        { "<dict><key>a</key><true/><key>a</key><false/></dict>", QVariantMap { { QStringLiteral("a"), false } } },
        { "<dict><key>a</key></dict>", QVariantMap() },
        { "<array>text<true/></array>", QVariantList { true } },
        // plistlib keeps the plist element's last value.
        { "<true/><false/>", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        PL::Outcome outcome = PL::Outcome::Unreadable;
        const QVariant v = PL::fromData(QByteArray("<plist>") + c.xml + "</plist>", nullptr, &outcome);
        EXPECT_EQ(outcome, PL::Outcome::Read);
        EXPECT_EQ(v.typeId(), c.value.typeId());
        EXPECT_EQ(v, c.value);
    }
    // Bytes that are no UTF-8 are what libplist gives, and no string holds them.
    PL::Outcome outcome = PL::Outcome::Unreadable;
    EXPECT_FALSE(PL::fromData("<plist><string>\xE9</string></plist>", nullptr, &outcome).isValid());
    EXPECT_EQ(outcome, PL::Outcome::Declined);
    const QVariant nan = PL::fromData("<plist><real>nan</real></plist>");
    EXPECT_EQ(nan.typeId(), QMetaType::Double);
    EXPECT_TRUE(std::isnan(nan.toDouble()));
}

// A big dictionary reads along its bytes whatever stands in its prolog or between its
// keys, and the read tests the stop flag as it goes, once for each kBytesPerStopTest
// bytes: twice the keys, twice the tests. (libplist's reader, which this replaces, tests
// no flag and takes time in the square of the keys once the list is not in the plain
// form.)
TEST(PropertyListXml, ReadingIsLinearInTheKeysWhateverTheProlog)
{
    const struct {
        const char* name;
        QByteArray prolog;
        QByteArray inside;
    } shapes[] = {
        { "plain", kDeclaration + kDocType, "" },
        { "subset of a comment", kDeclaration + "<!DOCTYPE plist [ <!-- only a comment --> ]>\n", "" },
        { "an instruction", kDeclaration + kDocType, "<?note one?>\n" },
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.name);
        int tests[2] = {};
        qsizetype sizes[2] = {};
        for (int twice : { 0, 1 }) {
            const int keys = 40000 << twice;
            const QByteArray bytes = bigDictionary(keys, s.prolog, s.inside);
            StopCount count(0);
            PL::Outcome outcome = PL::Outcome::Unreadable;
            const QVariant v = PL::fromData(bytes, nullptr, &outcome);
            ASSERT_EQ(outcome, PL::Outcome::Read);
            ASSERT_EQ(v.toMap().size(), keys);
            const int read = g_stopTests;
            EXPECT_EQ(PL::check(bytes), PL::Outcome::Read);
            EXPECT_EQ(g_stopTests, 2 * read) << "check reads the same bytes";
            tests[twice] = read;
            sizes[twice] = bytes.size();
        }
        EXPECT_GE(tests[0], sizes[0] / PL::kBytesPerStopTest);
        EXPECT_NEAR(tests[1], 2 * tests[0], 2);
    }
}

// Stop ends a read at the test that finds it, wherever the read is: raised at the first
// test, at the third (inside the preparation of the text where there is one), half-way
// and at the last, the read is declined (no finding, never broken) and tests no more.
TEST(PropertyListXml, StopEndsAReadWithinAStepAtEveryPoint)
{
    const QByteArray dictionary = bigDictionary(200000, kDeclaration + "<!DOCTYPE plist [ <!-- c --> ]>", "<?pi?>");
    const struct {
        const char* name;
        QByteArray bytes;
        PL::Outcome unstopped;
    } shapes[] = {
        { "a big dictionary", dictionary, PL::Outcome::Read },
        { "a 50 MB string", aString(50 << 20), PL::Outcome::Read },
        { "many character references", "<plist><string>" + QByteArray("&#65;").repeated(4 << 20) + "</string></plist>",
            PL::Outcome::Read },
        { "UTF-16 being decoded", encoded(bigDictionary(200000, "", "<?pi?>"), QStringConverter::Utf16LE, true),
            PL::Outcome::Read },
        { "Latin-1 being decoded",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>" + QByteArray(8 << 20, '\xE9')
                + "</string></plist>",
            PL::Outcome::Read },
        { "parameter entities in the subset", parameterEntities(300000), PL::Outcome::Declined },
        { "a long comment before the declaration",
            "<!-- " + QByteArray(20 << 20, 'c') + " -->" + kDeclaration + "<plist><true/></plist>", PL::Outcome::Read },
        { "a list only libplist reads", "<!-- x --->" + aString(20 << 20), PL::Outcome::Declined },
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.name);
        int tests = 0;
        {
            StopCount count(0);
            EXPECT_EQ(PL::check(s.bytes), s.unstopped);
            tests = g_stopTests;
        }
        ASSERT_GE(tests, 4);
        for (int at : { 1, 3, tests / 2, tests }) {
            SCOPED_TRACE(at);
            for (bool checking : { false, true }) {
                StopCount count(at);
                PL::Outcome outcome = PL::Outcome::Unreadable;
                if (checking)
                    outcome = PL::check(s.bytes);
                else
                    EXPECT_FALSE(PL::fromData(s.bytes, nullptr, &outcome).isValid());
                EXPECT_EQ(outcome, PL::Outcome::Declined);
                EXPECT_EQ(g_stopTests, at);
            }
        }
    }
}

// Every shape is decided in work linear in its bytes, nothing expanded: each stage of the
// read (the text's preparation, our reader, the pass that follows libplist) tests the
// stop flag once for each kBytesPerStopTest bytes it goes over, so the tests of a
// check are at most three for each such stretch of the list, four where libplist alone
// reads it (our reader then builds the values again as libplist reads them, to tell
// Read from Declined as a read does). The parameter entities of
// issue 64's first case took 77 MiB and a second for 34 KB, and a megabyte killed the
// program.
TEST(PropertyListXml, EveryShapeIsDecidedInWorkLinearInItsBytes)
{
    QByteArray deep;
    for (int i = 0; i < 500; ++i)
        deep += "<array>";
    for (int i = 0; i < 500; ++i)
        deep += "</array>";
    QByteArray comments;
    for (int i = 0; i < 200000; ++i)
        comments += "<!-- <!ENTITY x \"y\"> -->";
    // `stretches`: how many times its length the read goes over at least; `passes`: at
    // most. A check reads Latin-1 as it lies, once.
    const struct {
        const char* name;
        QByteArray bytes;
        PL::Outcome outcome;
        int stretches = 1;
        int passes = 3;
    } shapes[] = {
        { "parameter entities, a megabyte of references", parameterEntities(300000), PL::Outcome::Declined },
        { "a big dictionary", bigDictionary(200000, kDeclaration + kDocType, ""), PL::Outcome::Read },
        { "a subset of many comments", "<!DOCTYPE plist [" + comments + "]><plist><true/></plist>", PL::Outcome::Read },
        { "nested arrays, many times over", "<plist><array>" + deep.repeated(2000) + "</array></plist>",
            PL::Outcome::Read },
        { "many attributes on many tags",
            "<plist><array>" + QByteArray("<true a=\"1\" b=\"2\" c=\"3\" d=\"4\"/>").repeated(200000)
                + "</array></plist>",
            PL::Outcome::Read },
        { "UTF-16", encoded(bigDictionary(100000, "", ""), QStringConverter::Utf16BE, false), PL::Outcome::Read },
        { "Latin-1 past ASCII",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>" + QByteArray(4 << 20, '\xE9')
                + "</string></plist>",
            PL::Outcome::Read },
        { "what only libplist reads",
            "<!-- x ---><plist><array>" + QByteArray("<string>&ampx;</string>").repeated(200000) + "</array></plist>",
            PL::Outcome::Declined },
        // Told from OpenStep, skipped to the declaration, then followed as libplist.
        { "blanks, then a declaration", QByteArray(4 << 20, ' ') + kDeclaration + "<plist><true/></plist>",
            PL::Outcome::Read, 3 },
        // Found, copied with the declaration blanked, then read.
        { "a comment, then a declaration",
            "<!-- " + QByteArray(4 << 20, 'c') + " -->" + kDeclaration + "<plist><true/></plist>", PL::Outcome::Read, 3,
            4 },
        // Looked for to its end, then followed as libplist.
        { "a declaration that never closes",
            "<?xml version=\"1.0\" " + QByteArray(4 << 20, ' ') + "<plist><true/></plist>", PL::Outcome::NotAList, 2 },
        // Its end found, its name read, then followed as libplist.
        { "a long encoding name",
            "<?xml version=\"1.0\" encoding=\"a" + QByteArray(4 << 20, 'b') + "\"?><plist><true/></plist>",
            PL::Outcome::Read, 3 },
        // Told from OpenStep at two bytes a character, decoded, its blanks skipped.
        { "blanks in UTF-16",
            encoded(QByteArray(4 << 20, ' ') + "<plist><true/></plist>", QStringConverter::Utf16LE, false),
            PL::Outcome::Read, 2 },
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.name);
        StopCount count(0);
        EXPECT_EQ(PL::check(s.bytes), s.outcome);
        EXPECT_LE(g_stopTests, s.passes * (s.bytes.size() / PL::kBytesPerStopTest + 1) + 1)
            << s.bytes.size() << " bytes";
        EXPECT_GE(g_stopTests, s.stretches * (s.bytes.size() / PL::kBytesPerStopTest)) << "every stretch is tested";
    }
}

// XML shares no item, so its densest lists (<true/> in 7 bytes a value, <key/> and
// <true/> in 6.5) read whole at any size: no bound on their values' count declines them.
TEST(PropertyListXml, TheDensestListsReadWithinTheValueBound)
{
    for (const qsizetype size : { qsizetype(1) << 20, qsizetype(24) << 20 }) {
        SCOPED_TRACE(size);
        const QByteArray array = "<plist><array>" + QByteArray("<true/>").repeated(size / 7) + "</array></plist>";
        EXPECT_EQ(PL::check(array), PL::Outcome::Read);
        const QByteArray dict = "<plist><dict>" + QByteArray("<key/><true/>").repeated(size / 13) + "</dict></plist>";
        EXPECT_EQ(PL::check(dict), PL::Outcome::Read);
    }
}
