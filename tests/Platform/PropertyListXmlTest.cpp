#include "Platform/PropertyList.h"
#include "Platform/WalkContext.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QStringEncoder>
#include <QTimeZone>

#include <gtest/gtest.h>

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

} // namespace

// Each XML shape has one outcome, the same from the reader and from check(): what a
// property-list reader reads is Read (whatever stands in its prolog, encoded as XML 1.0
// finds it), bytes that are no well-formed list are no list, and a list only Qt's reader
// would take in time past linear is declined.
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
        { "declaration without a version", "<?xml ?>" + body, O::NotAList },
        { "declaration of an unknown attribute", "<?xml version=\"1.0\" x=\"y\"?>" + body, O::NotAList },
        { "declaration that never closes", "<?xml version=\"1.0\"" + body, O::NotAList },
        { "<array/array>", "<?xml version=\"1.0\"?><plist><array/array></plist>", O::NotAList },
        { "entities that expand a billion times", laughs, O::NotAList },
        { "an external entity",
            "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
            "<plist><string>&e;</string></plist>",
            O::NotAList },
        { "an entity of an external document type",
            "<?xml version=\"1.0\"?>" + kDocType + "<plist><string>&e;</string></plist>", O::NotAList },
        // Control characters are no XML, yet libplist reads them: such a list may be sound.
        { "a raw NUL", QByteArray("<plist><string>a\0b</string></plist>", 36), O::Declined },
        { "a raw control character", "<plist><dict><key>a</key><string>x\x01y</string></dict></plist>", O::Declined },
        { "&#1; in a key", "<plist><dict><key>&#1;</key><string>x</string></dict></plist>", O::Declined },
        { "an element of no list", "<plist><dict><key>a</key><foo/></dict></plist>", O::NotAList },
        { "an element inside a string", "<plist><string><true/></string></plist>", O::NotAList },
        { "a hundred attributes to a tag", attributes, O::Declined },
        { "a long list of attribute defaults", "<?xml version=\"1.0\"?>" + attlists + body, O::Declined },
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

// Leaf values read as libplist read them (the types callers have always had): a number
// that does not parse is no reason to call the list broken.
TEST(PropertyListXml, LeafValuesReadAsBefore)
{
    auto utc = [](qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc()); };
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
        { "<integer>18446744073709551615</integer>", qlonglong(-1) },
        { "<integer>99999999999999999999</integer>", qlonglong(-1) },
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
        // Bytes that are no UTF-8 are characters of their own, as libplist read them.
        { "<string>\xE9</string>", QStringLiteral("\ufffd") },
        { "<dict><key>a</key><true/><key>a</key><false/></dict>", QVariantMap { { QStringLiteral("a"), false } } },
        { "<dict><key>a</key></dict>", QVariantMap() },
        { "<array>text<true/></array>", QVariantList { true } },
        { "<true/><false/>", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        PL::Outcome outcome = PL::Outcome::Unreadable;
        const QVariant v = PL::fromData(QByteArray("<plist>") + c.xml + "</plist>", nullptr, &outcome);
        EXPECT_EQ(outcome, PL::Outcome::Read);
        EXPECT_EQ(v.typeId(), c.value.typeId());
        EXPECT_EQ(v, c.value);
    }
    const QVariant nan = PL::fromData("<plist><real>nan</real></plist>");
    EXPECT_EQ(nan.typeId(), QMetaType::Double);
    EXPECT_TRUE(std::isnan(nan.toDouble()));
}

// A big dictionary reads along its tokens whatever stands in its prolog or between its
// keys, and the read tests the stop flag as it goes: twice the keys, twice the tests.
// (libplist's reader, which this replaces, tests no flag and takes time in the square
// of the keys once the list is not in the plain form.)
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
            EXPECT_EQ(g_stopTests, 2 * read) << "check reads the same tokens";
            tests[twice] = read;
        }
        // Seven tokens to a key (key, text, close, value, text, close, line break).
        EXPECT_GE(tests[0], 40000 * 7 / 4096 - 1);
        EXPECT_NEAR(tests[1], 2 * tests[0], 2);
    }
}

// Stop ends a read at the next test of the flag: nothing is read or built past it, and
// the list is declined (no finding), never called broken.
TEST(PropertyListXml, StopEndsABigReadAtTheNextTest)
{
    const QByteArray bytes = bigDictionary(200000, kDeclaration + "<!DOCTYPE plist [ <!-- c --> ]>", "<?pi?>");
    for (bool checking : { false, true }) {
        SCOPED_TRACE(checking ? "check" : "fromData");
        StopCount count(3);
        PL::Outcome outcome = PL::Outcome::Unreadable;
        if (checking)
            outcome = PL::check(bytes);
        else
            EXPECT_FALSE(PL::fromData(bytes, nullptr, &outcome).isValid());
        EXPECT_EQ(outcome, PL::Outcome::Declined);
        EXPECT_EQ(g_stopTests, 3);
    }
}
