#include "Platform/PropertyList.h"
#include "Platform/PropertyLists/PropertyListShape.h"
#include "Platform/RegularFile.h"
#include "Platform/WalkContext.h"
#include "support/BinaryPlist.h"
#include "support/HostilePlists.h"
#include "support/QtPrinters.h"
#include "support/WalkStopAt.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtEndian>

#include <chrono>
#include <ctime>

#include <gtest/gtest.h>

#include <limits>

// A sanitizer runs the readers several times slower: the Stop bounds stretch with it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
static constexpr double kSanitizerSlowdown = 10;
#else
static constexpr double kSanitizerSlowdown = 1;
#endif

namespace PL = Platform::PropertyList;
using namespace BinaryPlist;

namespace {

// This thread's processor seconds: a stopped read is compared with a whole one in what
// the thread itself spends, so a busy machine pausing it in one of them does not count.
double threadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A date as the readers give it.
QVariant utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QVariant::fromValue(PL::Date::of(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc())));
}

// Every value type, nested both ways.
QVariantMap everyType(bool wholeSecondDates)
{
    QVariantMap inner;
    inner.insert(QStringLiteral("when"), utc(2021, 3, 4, 5, 6, 7, wholeSecondDates ? 0 : 123));
    inner.insert(QStringLiteral("before2001"), utc(1999, 12, 31, 23, 59, 58, wholeSecondDates ? 0 : 750));
    inner.insert(QStringLiteral("empty list"), QVariantList());
    inner.insert(QStringLiteral("empty map"), QVariantMap());

    QVariantMap m;
    m.insert(QStringLiteral("text"), QStringLiteral("Caf\u00e9 <&> \"quoted\" \u65e5\u672c"));
    m.insert(QStringLiteral("empty text"), QString(QStringLiteral("")));
    m.insert(QStringLiteral("zero"), qlonglong(0));
    m.insert(QStringLiteral("answer"), qlonglong(42));
    m.insert(QStringLiteral("negative"), qlonglong(-7));
    m.insert(QStringLiteral("large"), qlonglong(1) << 40);
    m.insert(QStringLiteral("least"), std::numeric_limits<qlonglong>::min());
    // Unsigned past 2^63, as the readers give such integers.
    m.insert(QStringLiteral("unsigned"), qulonglong(1) << 63);
    m.insert(QStringLiteral("most unsigned"), std::numeric_limits<qulonglong>::max());
    m.insert(QStringLiteral("real"), 3.25);
    m.insert(QStringLiteral("tenth"), 0.1);
    m.insert(QStringLiteral("yes"), true);
    m.insert(QStringLiteral("no"), false);
    m.insert(QStringLiteral("data"), QByteArray("\x00\x01\xfe\xff bytes", 10));
    m.insert(QStringLiteral("empty data"), QByteArray());
    m.insert(QStringLiteral("list"),
        QVariantList { QStringLiteral("a"), qlonglong(1), QVariantList { QVariant::fromValue(inner) }, inner });
    m.insert(QStringLiteral("map"), inner);
    return m;
}

// The same value, compared type by type so a string "42" never passes for 42.
void expectSame(const QVariant& want, const QVariant& got, const QString& where)
{
    SCOPED_TRACE(where.toStdString());
    ASSERT_EQ(want.typeId(), got.typeId());
    if (want.typeId() == QMetaType::QVariantMap) {
        const QVariantMap w = want.toMap(), g = got.toMap();
        ASSERT_EQ(w.keys(), g.keys());
        for (auto it = w.cbegin(); it != w.cend(); ++it)
            expectSame(it.value(), g.value(it.key()), where + QLatin1Char('/') + it.key());
    } else if (want.typeId() == QMetaType::QVariantList) {
        const QVariantList w = want.toList(), g = got.toList();
        ASSERT_EQ(w.size(), g.size());
        for (qsizetype i = 0; i < w.size(); ++i)
            expectSame(w[i], g[i], where + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'));
    } else {
        EXPECT_EQ(want, got);
    }
}

// Levels of two-element arrays, each holding the next level twice: few bytes, and
// 2^(levels+1) - 1 values once every reference is expanded. With `cycle`, the last
// level holds the first instead of the integer.
QByteArray sharedLevels(int levels, int refWidth = 1, int offsetWidth = 1, bool cycle = false)
{
    QList<QByteArray> objects;
    for (int i = 0; i < levels; ++i) {
        const quint64 next = cycle && i + 1 == levels ? 0 : quint64(i + 1);
        objects.append("\xA2" + be(next, refWidth) + be(next, refWidth));
    }
    if (!cycle)
        objects.append(QByteArray("\x10\x07", 2)); // the integer 7
    return binaryOf(objects, refWidth, offsetWidth);
}

// A binary list whose top array holds n references to the integer 7, or whose
// top dictionary holds n pairs of references to the key "k" and the integer 7:
// n items from a file of about n bytes (2n for the dictionary).
QByteArray manyShared(quint32 n, bool dictionary)
{
    QByteArray b("bplist00");
    char buf[8];
    const quint32 top = quint32(b.size());
    b.append(char(dictionary ? 0xDF : 0xAF));
    b.append(char(0x12)); // the count follows as a 4-byte integer
    qToBigEndian(n, buf);
    b.append(buf, 4);
    b.append(QByteArray(qsizetype(n), dictionary ? '\x01' : '\x02'));
    if (dictionary)
        b.append(QByteArray(qsizetype(n), '\x02'));
    const quint32 key = quint32(b.size());
    b.append("\x51k", 2);
    const quint32 seven = quint32(b.size());
    b.append("\x10\x07", 2);
    const quint64 tableAt = quint64(b.size());
    for (quint32 o : { top, key, seven }) {
        qToBigEndian(o, buf);
        b.append(buf, 4);
    }
    b.append(QByteArray(6, '\0'));
    b.append(char(4));
    b.append(char(1));
    for (quint64 v : { quint64(3), quint64(0), tableAt }) {
        qToBigEndian(v, buf);
        b.append(buf, 8);
    }
    return b;
}

// A chain of one-element arrays `length` long whose last holds the first: a cycle that
// closes far below the depth any list may nest.
QByteArray deepCycle(quint32 length)
{
    QList<QByteArray> objects;
    for (quint32 i = 0; i < length; ++i)
        objects.append("\xA1" + be(i + 1 == length ? 0 : i + 1, 2));
    return binaryOf(objects, 2, 2);
}

// XML nested `levels` deep behind a prefix meant to fool a tag counter.
QByteArray xmlBehind(const QByteArray& prefix, int levels)
{
    QByteArray x = prefix;
    for (int i = 0; i < levels; ++i)
        x += "<array>";
    for (int i = 0; i < levels; ++i)
        x += "</array>";
    return x + "</plist>";
}

} // namespace

TEST(PropertyList, XmlAndBinaryRoundTripEveryType)
{
    QTemporaryDir dir;
    for (PL::Format f : { PL::Format::Xml, PL::Format::Binary }) {
        // XML dates carry whole seconds only.
        const QVariantMap value = everyType(f == PL::Format::Xml);
        const QString name = f == PL::Format::Xml ? QStringLiteral("xml") : QStringLiteral("binary");
        PL::Format seen = PL::Format::OpenStep;
        expectSame(value, PL::fromData(PL::toData(value, f), &seen), name);
        EXPECT_EQ(seen, f);

        const QString path = dir.filePath(name + QStringLiteral(".plist"));
        ASSERT_TRUE(PL::writeResource(path, value, f));
        expectSame(value, PL::readResource(path), name + QStringLiteral(" file"));
        EXPECT_EQ(PL::readResourceDictionary(path).value(QStringLiteral("answer")), QVariant(qlonglong(42)));
    }
}

// A keyed archive's references (in a binary list) keep their own type, apart from integers.
TEST(PropertyList, UidsStayUids)
{
    const QVariantMap value { { QStringLiteral("ref"), QVariant::fromValue(PL::Uid { 7 }) },
        { QStringLiteral("refs"), QVariantList { QVariant::fromValue(PL::Uid { 0 }), qlonglong(7) } } };
    expectSame(value, PL::fromData(PL::toData(value, PL::Format::Binary)), QStringLiteral("binary"));
}

TEST(PropertyList, OpenStepText)
{
    const QString text = QStringLiteral("// a line comment\n"
                                        "{\n"
                                        "  name = \"Notely\"; /* block\n comment */\n"
                                        "  bare = com.brightloom.Notely-2_x$;\n"
                                        "  single = 'it is';\n"
                                        "  hex = <0aFF 10>;\n"
                                        "  list = (a, \"b c\", (), {k = v;},);\n"
                                        "  nested = { deeper = { x = \"1\"; }; };\n"
                                        "}\n");
    bool ok = false;
    const QVariant v = PL::parseOpenStep(text, &ok);
    ASSERT_TRUE(ok);
    QVariantMap want;
    want.insert(QStringLiteral("name"), QStringLiteral("Notely"));
    want.insert(QStringLiteral("bare"), QStringLiteral("com.brightloom.Notely-2_x$"));
    want.insert(QStringLiteral("single"), QStringLiteral("it is"));
    want.insert(QStringLiteral("hex"), QByteArray("\x0a\xff\x10", 3));
    want.insert(QStringLiteral("list"),
        QVariantList { QStringLiteral("a"), QStringLiteral("b c"), QVariantList(),
            QVariantMap { { QStringLiteral("k"), QStringLiteral("v") } } });
    want.insert(QStringLiteral("nested"),
        QVariantMap { { QStringLiteral("deeper"), QVariantMap { { QStringLiteral("x"), QStringLiteral("1") } } } });
    expectSame(want, v, QStringLiteral("openstep"));

    PL::Format seen = PL::Format::Xml;
    expectSame(want, PL::fromData(text.toUtf8(), &seen), QStringLiteral("fromData"));
    EXPECT_EQ(seen, PL::Format::OpenStep);
    expectSame(QVariantList { QStringLiteral("x"), QByteArray() }, PL::fromData(QByteArrayLiteral("( x, <> )")),
        QStringLiteral("top-level list"));
}

// Each loop of the OpenStep reader tests the thread's stop flag: a stop ends a big read in
// a small part of its time, and a stopped list is declined, never broken nor read.
TEST(PropertyList, AStopEndsAnOpenStepReadInEachOfItsLoops)
{
    const qsizetype big = qsizetype(8) << 20;
    const QString pair = QStringLiteral("k=v;");
    const struct {
        const char* name;
        QString text;
    } shapes[] = {
        { "blanks", QString(big, QLatin1Char(' ')) + QStringLiteral("{a=b;}") },
        { "a line comment", QStringLiteral("// ") + QString(big, QLatin1Char('c')) + QStringLiteral("\n{a=b;}") },
        { "a block comment", QStringLiteral("/* ") + QString(big, QLatin1Char('c')) + QStringLiteral(" */{a=b;}") },
        { "a quoted string", QStringLiteral("{a=\"") + QString(big, QLatin1Char('x')) + QStringLiteral("\";}") },
        { "a bare string", QStringLiteral("{a=") + QString(big, QLatin1Char('x')) + QStringLiteral(";}") },
        { "data", QStringLiteral("{a=<") + QString(big, QLatin1Char('a')) + QStringLiteral(">;}") },
        { "strings-file pairs", pair.repeated(big / pair.size()) },
    };
    namespace WC = Platform::WalkContext;
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.name);
        const auto timed = [&](bool* ok) {
            double best = 1e9;
            for (int i = 0; i < 2; ++i) {
                const double t0 = threadSeconds();
                PL::parseOpenStep(s.text, ok);
                best = std::min(best, threadSeconds() - t0);
            }
            return best;
        };
        bool ok = false;
        const double whole = timed(&ok);
        ASSERT_TRUE(ok);
        int32_t stop = 1;
        WC::Scope scope(WC::Context { &stop, nullptr });
        const double stopped = timed(&ok);
        EXPECT_FALSE(ok);
        EXPECT_LT(stopped * 10, whole) << stopped << " s stopped, " << whole << " s whole";
        PL::Outcome out = PL::Outcome::Read;
        EXPECT_FALSE(PL::fromData(s.text.toUtf8(), nullptr, &out).isValid());
        EXPECT_EQ(out, PL::Outcome::Declined);
        EXPECT_EQ(PL::check(s.text.toUtf8()), PL::Outcome::Declined);
    }
}

// A stop raised before the call ends an OpenStep read before its text is decoded (the
// decoding alone takes longer than a Stop may wait): far quicker than decoding it, and
// declined, through the reader and the check alike.
TEST(PropertyList, AStopRaisedBeforeAnOpenStepReadEndsItBeforeTheTextIsDecoded)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's own costs swamp the share of the decoding that the stop leaves";
#endif
    const qsizetype big = qsizetype(32) << 20;
    const QByteArray shapes[] = {
        "\"" + QByteArray(big, 'x') + "\"",
        "\xFF\xFE" + QByteArray("(\0a\0", 4).repeated(big / 4),
    };
    for (const QByteArray& bytes : shapes) {
        SCOPED_TRACE(bytes.left(4).toHex().toStdString());
        double decoding = 1e9;
        for (int i = 0; i < 2; ++i) {
            const double t0 = threadSeconds();
            QStringDecoder dec(bytes.startsWith('"') ? QStringConverter::Utf8 : QStringConverter::Utf16LE);
            const QString t = dec(bytes);
            decoding = std::min(decoding, threadSeconds() - t0);
            ASSERT_GT(t.size(), big / 4);
        }
        int32_t stop = 1;
        Platform::WalkContext::Scope scope(Platform::WalkContext::Context { &stop, nullptr });
        for (const bool read : { true, false }) {
            const double t0 = threadSeconds();
            PL::Outcome out = PL::Outcome::Read;
            if (read)
                EXPECT_FALSE(PL::fromData(bytes, nullptr, &out).isValid());
            else
                out = PL::check(bytes);
            const double stopped = threadSeconds() - t0;
            EXPECT_EQ(out, PL::Outcome::Declined);
            EXPECT_LT(stopped * 10, decoding) << stopped << " s stopped, " << decoding << " s to decode";
        }
    }
}

// A Stop ends a large OpenStep read within a quarter second wherever it falls: in the
// decoding, in the reading, or late in a list of millions of items, whose value is let go
// without waiting for it to be freed; a check builds no value. Raised at a stop test
// chosen by its number; from there to the return the reading thread's CPU time is held to
// the quarter second (no other work the machine does counts there) and the wall time,
// loosely, to two seconds.
TEST(PropertyList, AStopEndsAnOpenStepReadWithinAQuarterSecond)
{
    constexpr qsizetype kPerTest = qsizetype(1) << 16;
    const qsizetype items = 8'000'000;
    const QByteArray bareWords = "(" + QByteArray("a,").repeated(items) + ")";
    const QByteArray pairs = "{" + QByteArray("k=v;").repeated(items / 2) + "}";
    const struct {
        const char* name;
        const QByteArray& bytes;
        double at; // where in the read, counted in its bytes of decoding then of reading
    } cases[] = {
        { "an array of 8M words, in the decoding", bareWords, 0.4 },
        { "an array of 8M words, late in the reading", bareWords, 1.9 },
        { "a dictionary of 4M pairs, late in the reading", pairs, 1.9 },
    };
    static int32_t stop = 0;
    static std::chrono::steady_clock::time_point raised;
    static double raisedCpu = 0;
    Platform::WalkContext::Scope scope(Platform::WalkContext::Context { &stop, nullptr });
    WalkStopAt at([&] {
        raised = std::chrono::steady_clock::now();
        raisedCpu = threadSeconds();
        stop = 1;
    });
    for (const auto& c : cases) {
        for (const bool read : { true, false }) {
            SCOPED_TRACE(std::string(c.name) + (read ? ", read" : ", checked"));
            stop = 0;
            at.reset(int(double(c.bytes.size()) * c.at / double(kPerTest)));
            PL::Outcome out = PL::Outcome::Read;
            if (read)
                EXPECT_FALSE(PL::fromData(c.bytes, nullptr, &out).isValid());
            else
                out = PL::check(c.bytes);
            const double cpu = threadSeconds() - raisedCpu;
            const double after = std::chrono::duration<double>(std::chrono::steady_clock::now() - raised).count();
            ASSERT_EQ(stop, 1) << "the stop was never raised";
            EXPECT_EQ(out, PL::Outcome::Declined);
            EXPECT_LT(cpu, 0.25 * kSanitizerSlowdown);
            EXPECT_LT(after, 2.0 * kSanitizerSlowdown);
        }
    }
}

TEST(PropertyList, StringsFileEscapesAndEncodings)
{
    const QString text = QStringLiteral("/* Size units */\n"
                                        "\"plain\" = \"Plain text\";\n"
                                        "\"escapes\" = \"q\\\" b\\\\ n\\n t\\t o\\101 u\\U00e9\";\n"
                                        "bare_key = bareValue;\n"
                                        "\"Self\";\n"
                                        "// last line without a newline\n"
                                        "\"unicode \u00fc\" = \"\u65e5\u672c\";");
    QVariantMap want;
    want.insert(QStringLiteral("plain"), QStringLiteral("Plain text"));
    want.insert(QStringLiteral("escapes"), QStringLiteral("q\" b\\ n\n t\t oA u\u00e9"));
    want.insert(QStringLiteral("bare_key"), QStringLiteral("bareValue"));
    want.insert(QStringLiteral("Self"), QStringLiteral("Self"));
    want.insert(QStringLiteral("unicode \u00fc"), QStringLiteral("\u65e5\u672c"));

    QStringEncoder le(QStringConverter::Utf16LE), be(QStringConverter::Utf16BE);
    const struct {
        const char* name;
        QByteArray bytes;
    } encodings[] = {
        { "utf-8", text.toUtf8() },
        { "utf-8 with BOM", QByteArray("\xEF\xBB\xBF") + text.toUtf8() },
        { "utf-16le", QByteArray("\xFF\xFE") + QByteArray(le(text)) },
        { "utf-16be", QByteArray("\xFE\xFF") + QByteArray(be(text)) },
    };
    for (const auto& e : encodings)
        expectSame(want, PL::fromData(e.bytes), QString::fromLatin1(e.name));

    // An empty .strings file is an empty table.
    bool ok = false;
    EXPECT_EQ(PL::parseOpenStep(QStringLiteral("  /* nothing */\n"), &ok), QVariant(QVariantMap()));
    EXPECT_TRUE(ok);
}

TEST(PropertyList, MalformedInputIsInvalidNeverACrash)
{
    const QByteArray deepOpen(200000, '(');
    QByteArray deepXml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < 100000; ++i)
        deepXml += "<array>";

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "empty", QByteArray() },
        { "binary header only", QByteArrayLiteral("bplist00") },
        { "binary garbage", QByteArrayLiteral("bplist00\x01\x02\x03 not a table") },
        { "binary cycle", nestedBinary(1, true) },
        { "binary nested too deep", nestedBinary(100000, false) },
        { "xml cut short", QByteArrayLiteral("<?xml version=\"1.0\"?><plist><dict><key>a</key>") },
        { "xml nested too deep", deepXml },
        { "dict without close", QByteArrayLiteral("{ a = b; ") },
        { "list without close", QByteArrayLiteral("( a, b") },
        { "list without comma", QByteArrayLiteral("( a b )") },
        { "missing semicolon", QByteArrayLiteral("\"a\" = \"b\"") },
        { "missing value", QByteArrayLiteral("\"a\" = ;") },
        { "unterminated string", QByteArrayLiteral("\"a\" = \"b;") },
        { "unterminated comment", QByteArrayLiteral("\"a\" = \"b\"; /* open") },
        { "unterminated data", QByteArrayLiteral("{ a = <0102; }") },
        { "odd hex data", QByteArrayLiteral("{ a = <zz>; }") },
        { "trailing text", QByteArrayLiteral("{ a = b; } extra") },
        { "stray close", QByteArrayLiteral("a = b; }") },
        { "escape at the end", QByteArrayLiteral("\"a\" = \"\\") },
        { "open nested too deep", deepOpen },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PL::fromData(c.bytes).isValid());
    }
    // Nesting of a sensible depth still reads.
    EXPECT_TRUE(PL::fromData(nestedBinary(100, false)).isValid());
    EXPECT_TRUE(PL::fromData(QByteArray(100, '(') + QByteArray(100, ')')).isValid());
}

// Crafted lists that once crashed, aborted or exhausted the reader: each is refused, and
// its sound neighbour still reads.
TEST(PropertyList, CraftedInputIsRefused)
{
    // 41 bytes: an offset table placed 8 bytes before the start, so its end wraps to 0.
    QByteArray wrapped = QByteArrayLiteral("bplist00\xA0") + QByteArray(6, '\0') + "\x08\x01";
    for (quint64 v : { quint64(1), quint64(0), ~quint64(7) }) {
        char buf[8];
        qToBigEndian(v, buf);
        wrapped.append(buf, 8);
    }
    ASSERT_EQ(wrapped.size(), 41);

    const QByteArray closes = QByteArray("</array>").repeated(100000);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "offset table wraps", wrapped },
        { "NUL in a binary string",
            binaryOf({ QByteArray("\x53"
                                  "a\0b",
                4) }) },
        { "NUL in a binary UTF-16 string", binaryOf({ QByteArray("\x62\0a\0\0", 5) }) },
        { "NUL in a binary key", binaryOf({ "\xD1\x01\x02", QByteArray("\x52k\0", 3), "\x51v" }) },
        { "NUL in an XML string", QByteArrayLiteral("<plist><string>a\0b</string></plist>") },
        { "NUL in an XML key", QByteArrayLiteral("<plist><dict><key>k\0</key><string>v</string></dict></plist>") },
        { "shared references expand past the cap", sharedLevels(21) },
        { "closing tags in the declaration", xmlBehind("<?xml version=\"1.0\" x=\"" + closes + "\"?><plist>", 100000) },
        { "closing tags in attribute text", xmlBehind("<plist version=\"" + closes + "\">", 100000) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PL::fromData(c.bytes).isValid());
    }

    EXPECT_EQ(PL::fromData(binaryOf({ QByteArray("\x53"
                                                 "a b",
                  4) })),
        QVariant(QStringLiteral("a b")));
    EXPECT_EQ(PL::fromData(binaryOf({ "\xD1\x01\x02", "\x51k", "\x51v" })),
        QVariant(QVariantMap { { QStringLiteral("k"), QStringLiteral("v") } }));
    // Shared references within the cap read as the tree they stand for.
    const QVariant shared = PL::fromData(sharedLevels(10));
    QVariant leaf = shared;
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(leaf.toList().size(), 2);
        EXPECT_EQ(leaf.toList()[0], leaf.toList()[1]);
        leaf = leaf.toList()[1];
    }
    EXPECT_EQ(leaf, QVariant(qlonglong(7)));
    // Quoted '>' and closing tags in an instruction or a comment are only text.
    const QVariant quoted
        = PL::fromData(xmlBehind("<?xml version=\"1.0\"?><?note x=\"</array>>\"?><!-- </dict> --><plist>", 3));
    EXPECT_EQ(quoted, QVariant(QVariantList { QVariantList { QVariantList() } }));
}

// Arrays and dictionaries are read along their items in one pass, and a list holds as
// many as its size justifies, with no fixed most: an array of a quarter million distinct
// numbers (3.4 MB) and a dictionary of as many distinct keys (7.6 MB) read whole. A
// million references to one number (1 MB), or as many pairs of one key and one number
// (2 MB), stand for more values than their size justifies (the array 32 MB of Qt values,
// 30 times the file): declined, where libplist's reader read them.
TEST(PropertyList, LongArraysAndDictionariesReadInOnePass)
{
    const quint32 many = 1u << 18;
    PL::Outcome outcome = PL::Outcome::NotAList;
    const QVariantList items = PL::fromData(HostilePlists::distinctNumbers(many), nullptr, &outcome).toList();
    EXPECT_EQ(outcome, PL::Outcome::Read);
    ASSERT_EQ(items.size(), qsizetype(many));
    EXPECT_EQ(items.first(), QVariant(qlonglong(0)));
    EXPECT_EQ(items.last(), QVariant(qlonglong(many - 1)));

    const QVariantMap map = PL::fromData(HostilePlists::distinctNumbers(many, true), nullptr, &outcome).toMap();
    EXPECT_EQ(outcome, PL::Outcome::Read);
    ASSERT_EQ(map.size(), qsizetype(many));
    EXPECT_EQ(map.value(QStringLiteral("0000000")), QVariant(qlonglong(0)));
    EXPECT_EQ(map.value(QString::number(many - 1).rightJustified(7, QLatin1Char('0'))), QVariant(qlonglong(many - 1)));

    for (const bool dictionary : { false, true }) {
        EXPECT_FALSE(PL::fromData(manyShared((1u << 20) + 1, dictionary), nullptr, &outcome).isValid());
        EXPECT_EQ(outcome, PL::Outcome::Declined);
    }
}

// A shared item is copied out once for each reference: a list standing for far more than
// its size allows is declined from its own object table, before libplist reads it (which
// took a second and 200 MiB for the 217 bytes below, and 17 s and 800 MiB for the 69 KB
// string list), while lists that share as writers do still read.
TEST(PropertyList, SharedItemsExpandNoFurtherThanTheSizeAllows)
{
    // 2^20 - 1 values.
    const QByteArray levels = sharedLevels(19, 2, 4);
    ASSERT_EQ(levels.size(), 217);
    const struct {
        const char* name;
        QByteArray bytes;
    } declined[] = {
        { "levels of shared arrays", levels },
        { "a 64 KiB string shared 4,096 times", sharedText(0x5, 64 << 10, 4096) },
        { "64 KiB of data shared 4,096 times", sharedText(0x4, 64 << 10, 4096) },
        // Each reference stands for more than its byte: 30,000 rows of one shared array.
        { "rows sharing one array of three numbers", sharedRows(30000, 3) },
        // A value a byte is let through only so far: three million copies of one number
        // would take hundreds of megabytes to read from a list of three.
        { "three million references to one number", manyShared(3000000, false) },
    };
    for (const auto& c : declined) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PL::check(c.bytes), PL::Outcome::Declined);
        PL::Outcome outcome = PL::Outcome::Read;
        EXPECT_FALSE(PL::fromData(c.bytes, nullptr, &outcome).isValid());
        EXPECT_EQ(outcome, PL::Outcome::Declined);
    }

    // Equal strings and numbers written once each, as writers do: a tool list whose
    // items share their keys and most values, and one string repeated in a long list.
    QVariantList tools;
    for (int i = 0; i < 2000; ++i) {
        tools.append(QVariantMap { { QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.brightloom.helper") },
            { QStringLiteral("Kind"), QStringLiteral("application") }, { QStringLiteral("Slot"), qlonglong(i % 7) },
            { QStringLiteral("Enabled"), true } });
    }
    const QString path = QStringLiteral("/Library/Application Support/Brightloom/Shared/");
    const QVariantList repeated(100000, path);
    for (const QVariant& value : { QVariant(tools), QVariant(repeated) }) {
        const QByteArray data = PL::toData(value, PL::Format::Binary);
        ASSERT_LT(data.size(), value.toList().size() * 32) << "written once each";
        expectSame(value, PL::fromData(data), QStringLiteral("shared"));
    }
    // One 2 KiB string referenced a thousand times: 2 MiB of text from 3 KB.
    const QByteArray thousand = sharedText(0x5, 2048, 1000);
    ASSERT_LT(thousand.size(), 3200);
    const QVariantList strings = PL::fromData(thousand).toList();
    ASSERT_EQ(strings.size(), 1000);
    EXPECT_EQ(strings.last(), QVariant(QString(2048, QLatin1Char('a'))));
}

// Every way a read ends. A file is broken for what it is, never for what reading it
// costs: lists the reader will not expand are declined, not called garbage, and the
// structure is checked whole, so a cycle below the depth bound still makes no list.
TEST(PropertyList, OutcomesTellBrokenBytesFromDeclinedLists)
{
    QByteArray deepXml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < 600; ++i)
        deepXml += "<array>";
    for (int i = 0; i < 600; ++i)
        deepXml += "</array>";
    deepXml += "</plist>";
    const QByteArray sound
        = PL::toData(QVariantMap { { QStringLiteral("k"), QStringLiteral("v") } }, PL::Format::Binary);
    QByteArray offsetOut = binaryOf({ "\xA1\x01", "\x51v" });
    offsetOut[8 + 4 + 1] = char(0xF0); // the second offset, past the table
    QByteArray random(4096, '\0');
    quint32 x = 2463534242u;
    for (char& c : random) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x >> 24);
    }
    random[0] = '\xC7';

    using O = PL::Outcome;
    const struct {
        const char* name;
        QByteArray bytes;
        O outcome;
    } cases[] = {
        { "2 KiB string shared 1000 times", sharedText(0x5, 2048, 1000), O::Read },
        { "4 KiB of data shared 500 times", sharedText(0x4, 4096, 500), O::Read },
        { "1000 keys sharing one 2 KiB string", keysSharingOneValue(1000, 2048), O::Read },
        { "references and offsets 16 bytes wide", binaryOf({ "\xA1" + be(1, 16), "\x51v" }, 16, 16), O::Read },
        // libplist reads no further than the list's end.
        { "XML closing an array it never opened", "<?xml version=\"1.0\"?><plist><array></array></array></plist>",
            O::Declined },
        { "XML closing an array it never opened first", "<?xml version=\"1.0\"?><plist></array></plist>", O::NotAList },
        { "rows of shared numbers past the values a list may stand for", sharedRows(300, 300), O::Declined },
        { "binary nested past the depth", nestedBinary(600, false), O::Declined },
        { "XML nested past the depth", deepXml, O::Declined },
        { "OpenStep nested past the depth", QByteArray(600, '(') + QByteArray(600, ')'), O::Declined },
        { "NUL in a binary string",
            binaryOf({ QByteArray("\x53"
                                  "a\0b",
                4) }),
            O::Declined },
        { "NUL in an XML string", QByteArrayLiteral("<plist><string>a\0b</string></plist>"), O::Declined },
        { "empty", QByteArray(), O::NotAList },
        { "trailer cut short", sound.chopped(9), O::NotAList },
        { "offset past the table", offsetOut, O::NotAList },
        { "reference past the objects", binaryOf({ "\xA1\x05", "\x51v" }), O::NotAList },
        // plistlib reads a cycle and a key that is no string; libplist reads neither. A
        // cycle through 1,000 reference numbers passes Python's recursion limit.
        { "reference cycle", nestedBinary(1, true), O::Declined },
        { "cycle through 1,000 numbers", deepCycle(1000), O::NotAList },
        { "string longer than the list",
            binaryOf({ "\x5F\x10\x7F"
                       "abc" }),
            O::NotAList },
        { "dictionary keyed by a number", binaryOf({ "\xD1\x01\x02", "\x10\x01", "\x51v" }), O::Declined },
        { "random bytes", random, O::NotAList },
        { "XML that does not close",
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>b</string>", O::NotAList },
        { "OpenStep that does not close", "{ a = (b, c); ", O::NotAList },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        O outcome = O::Unreadable;
        const QVariant v = PL::fromData(c.bytes, nullptr, &outcome);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(v.isValid(), c.outcome == O::Read);
        EXPECT_EQ(PL::check(c.bytes), c.outcome);
    }
}

// XML is known after a byte-order mark, white space and comments, in UTF-8 or in UTF-16
// with its mark: each such list reads as the plain one does, and the same forms around
// text that does not parse are no list. check() says the same without building values.
// (A mark, then comments, then the declaration is read by neither libplist, which takes
// no mark, nor expat, which takes a declaration only first.)
TEST(PropertyList, XmlIsKnownPastMarksBlanksAndComments)
{
    const QVariantMap value { { QStringLiteral("Window"), QStringLiteral("{0, 0} \u00e9") },
        { QStringLiteral("Count"), qlonglong(3) } };
    const QByteArray xml = PL::toData(value, PL::Format::Xml);
    ASSERT_TRUE(xml.startsWith("<?xml"));
    const QByteArray cut = xml.left(xml.indexOf("</dict>"));
    // Each form: a prefix, then the text in UTF-8 or turned into UTF-16 with its mark (and
    // its declaration saying so: one that says UTF-8 over UTF-16 makes no list).
    enum Encoding { Utf8, Utf16LE, Utf16BE };
    const struct {
        const char* name;
        QByteArray prefix;
        Encoding encoding;
    } forms[] = {
        { "UTF-8 byte-order mark", "\xEF\xBB\xBF", Utf8 },
        { "UTF-16LE", "", Utf16LE },
        { "UTF-16BE", "", Utf16BE },
        { "comment first", "<!-- kept by hand -->\n", Utf8 },
        { "blank lines first", QByteArray("  \r\n").repeated(100), Utf8 },
        { "blanks and comments", "\n\n<!-- a -->\n<!-- b -->", Utf8 },
    };
    auto form = [](const auto& f, const QByteArray& text) {
        QByteArray bytes = f.prefix;
        bytes.append(text);
        if (f.encoding == Utf8)
            return bytes;
        bytes.replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
        QStringEncoder enc(f.encoding == Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
            QStringConverter::Flag::WriteBom);
        return QByteArray(enc(QString::fromUtf8(bytes)));
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        PL::Format format = PL::Format::OpenStep;
        PL::Outcome outcome = PL::Outcome::Unreadable;
        const QByteArray sound = form(f, xml);
        expectSame(value, PL::fromData(sound, &format, &outcome), QString::fromLatin1(f.name));
        EXPECT_EQ(outcome, PL::Outcome::Read);
        EXPECT_EQ(format, PL::Format::Xml);
        EXPECT_EQ(PL::check(sound), PL::Outcome::Read);

        const QByteArray garbage = form(f, cut);
        EXPECT_FALSE(PL::fromData(garbage, nullptr, &outcome).isValid());
        EXPECT_EQ(outcome, PL::Outcome::NotAList);
        EXPECT_EQ(PL::check(garbage), PL::Outcome::NotAList);
    }
}

// check() decides the forms writers make from their structure, and leaves every other
// form to the reader: it agrees with fromData on lists libplist reads in forms no writer
// of ours makes, and on text that looks like a list but does not parse.
TEST(PropertyList, CheckAgreesWithTheReaderOnEveryForm)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
                            "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
    using O = PL::Outcome;
    const struct {
        const char* name;
        QByteArray bytes;
        O outcome;
    } cases[] = {
        { "plain XML of every kind",
            head
                + "<plist version=\"1.0\"><dict><key>a &amp; &#x42;</key><array><string/><data>AAE=</data>"
                  "<integer>-3</integer><real>0.5</real><date>2021-03-04T05:06:07Z</date><true/><false></false>"
                  "<string><![CDATA[<x>]]></string></array><key>e</key><dict/><!-- note --></dict></plist>\n",
            O::Read },
        { "XML without the plist element", "<?xml version=\"1.0\"?><dict><key>a</key><true/></dict>", O::Read },
        { "XML with text after the list", head + "<plist><true/></plist>\ntrailing", O::Read },
        { "XML key without its value", "<plist><dict><key>a</key></dict></plist>", O::Read },
        { "XML closing the wrong tag", head + "<plist><string>a</integer></plist>", O::NotAList },
        { "XML of an unknown tag", head + "<plist><dict><key>a</key><foo/></dict></plist>", O::NotAList },
        { "XML value without its key", head + "<plist><dict><true/></dict></plist>", O::NotAList },
        // The external document type may declare it: plistlib skips it and reads.
        { "XML of an unknown entity", head + "<plist><string>&bogus;</string></plist>", O::Declined },
        { "XML of an unknown entity, no document type", "<plist><string>&bogus;</string></plist>", O::NotAList },
        { "XML of an empty plist", head + "<plist></plist>", O::NotAList },
        // Read by libplist alone (a key plistlib cannot decode), with a value ours builds
        // otherwise (the last of two): declined by the check as by the reader.
        { "XML of two values, a date last, read by libplist alone",
            "<plist><array/><dict><key>a\x84</key><date>2021-03-04T05:06:07Z</date></dict></plist>", O::Declined },
        { "XML of two values, a real last, read by libplist alone",
            "<plist><array/><dict><key>a\x84</key><real>3.5</real></dict></plist>", O::Declined },
        { "binary of every kind", PL::toData(everyType(false), PL::Format::Binary), O::Read },
        // Read by plistlib alone: kept, not read.
        { "binary null", binaryOf({ "\xA1\x01", QByteArray(1, '\0') }), O::Declined },
        { "binary empty UTF-16 string", binaryOf({ "\xA1\x01", "\x60" }), O::Declined },
        { "binary UID of 32 bits", binaryOf({ "\xA1\x01", QByteArray("\x87\0\0\0\0\xFF\xFF\xFF\xFF", 9) }), O::Read },
        { "binary UID past 32 bits", binaryOf({ "\xA1\x01", QByteArray("\x87\0\0\0\x01\0\0\0\0", 9) }), O::Declined },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        O outcome = O::Unreadable;
        PL::fromData(c.bytes, nullptr, &outcome);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(PL::check(c.bytes), c.outcome);
    }
}

TEST(PropertyList, FileFailuresAreValues)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.plist"));
    EXPECT_FALSE(PL::readResource(missing).isValid());
    EXPECT_TRUE(PL::readResourceDictionary(missing).isEmpty());

    const QString list = dir.filePath(QStringLiteral("list.plist"));
    ASSERT_TRUE(PL::writeResource(list, QVariantList { QStringLiteral("x") }));
    EXPECT_TRUE(PL::readResourceDictionary(list).isEmpty());

    EXPECT_FALSE(PL::writeResource(dir.filePath(QStringLiteral("no/such/folder/x.plist")), QVariantMap()));
    EXPECT_FALSE(PL::writeResource(dir.filePath(QStringLiteral("invalid.plist")), QVariant()));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("invalid.plist"))));

    // A file past the read cap is declined, one that is not there unreadable.
    const QString huge = dir.filePath(QStringLiteral("huge.plist"));
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(Platform::kMaxRegularFileRead + 1));
    f.close();
    PL::Outcome outcome = PL::Outcome::Read;
    EXPECT_FALSE(PL::readResource(huge, nullptr, &outcome).isValid());
    EXPECT_EQ(outcome, PL::Outcome::Declined);
    EXPECT_FALSE(PL::readResource(missing, nullptr, &outcome).isValid());
    EXPECT_EQ(outcome, PL::Outcome::Unreadable);
    EXPECT_TRUE(PL::readResource(list, nullptr, &outcome).isValid());
    EXPECT_EQ(outcome, PL::Outcome::Read);
}

// The fuzzing seed corpus, and every input the fuzzer found crashing, goes through the
// readers and back through the writers without a crash; the sound seeds read, the old
// attacks are declined, and bytes no reader takes are no list.
TEST(PropertyList, FuzzCorpusNeverCrashes)
{
    const QDir dir(QStringLiteral(RRZ_SOURCE_DIR "/tests/Platform/plist-corpus"));
    const QFileInfoList files = dir.entryInfoList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    using O = PL::Outcome;
    const QHash<QString, O> expected {
        { QStringLiteral("info.xml"), O::Read },
        { QStringLiteral("info.bplist"), O::Read },
        { QStringLiteral("dock.bplist"), O::Read },
        { QStringLiteral("use-count.bplist"), O::Read },
        { QStringLiteral("openstep.plist"), O::Read },
        { QStringLiteral("localizable.strings"), O::Read },
        { QStringLiteral("shared-2k-string.bplist"), O::Read },
        // 1,024 references to one 16 KiB string: more text than a list of 17 KB may share.
        { QStringLiteral("shared-string.bplist"), O::Declined },
        { QStringLiteral("shared-64k-string.bplist"), O::Declined },
        { QStringLiteral("shared-levels.bplist"), O::Declined },
        { QStringLiteral("shared-levels-under-cap.bplist"), O::Declined },
        { QStringLiteral("nul-in-string.bplist"), O::Declined },
        // Cycles read in plistlib; past a few hundred levels we cannot tell its recursion
        // apart from a broken file, so declined.
        { QStringLiteral("shared-levels-cycle.bplist"), O::Declined },
        { QStringLiteral("utf16le-unmarked.xml"), O::Read },
        { QStringLiteral("subset-comment.xml"), O::Read },
        { QStringLiteral("instruction-in-dict.xml"), O::Read },
        { QStringLiteral("reference-to-nul.xml"), O::NotAList },
        { QStringLiteral("utf16-declared-utf8.xml"), O::NotAList },
        // libplist reads no attribute, no declaration and nothing past the list's end.
        { QStringLiteral("stray-close.xml"), O::Declined },
        { QStringLiteral("closes-in-attribute.xml"), O::Declined },
        { QStringLiteral("closes-in-declaration.xml"), O::Declined },
        { QStringLiteral("nul-in-key.xml"), O::Declined },
        // An empty-element key keys no dictionary to libplist; plistlib reads nothing past the root.
        { QStringLiteral("key-empty-element.xml"), O::NotAList },
        // A quote in an instruction runs libplist on to the second "?>": its value is no
        // value of ours.
        { QStringLiteral("quote-in-top-instruction.xml"), O::Declined },
        // Read by libplist alone, its string's bytes no text.
        { QStringLiteral("shift-jis.xml"), O::Declined },
        // Each reader reads its own count; plistlib's value.
        { QStringLiteral("count-after-wide-integer.bplist"), O::Read },
        { QStringLiteral("deep-cycle.bplist"), O::NotAList },
        { QStringLiteral("offset-table-wraps.bplist"), O::NotAList },
    };
    for (const QFileInfo& file : files) {
        SCOPED_TRACE(file.fileName().toStdString());
        O outcome = O::Unreadable;
        const QVariant value = PL::readResource(file.filePath(), nullptr, &outcome);
        if (const auto want = expected.constFind(file.fileName()); want != expected.cend()) {
            EXPECT_EQ(outcome, *want);
        }
        if (value.isValid()) {
            for (PL::Format f : { PL::Format::Binary, PL::Format::Xml })
                PL::fromData(PL::toData(value, f));
        }
    }
}
