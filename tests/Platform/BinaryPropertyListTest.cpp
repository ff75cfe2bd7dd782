// Our reader of binary lists against libplist, the reader it replaces: every list libplist
// reads, ours reads to the same values (and calls no list a broken one); every list it
// refuses, ours does not read. On the seed corpus, a table of every kind of leaf and its
// edges, and lists generated and mutated at random.
#include "Platform/PropertyList.h"
#include "Platform/PropertyLists/PlistlibBinary.h"
#include "support/BinaryPlist.h"
#include "support/HostilePlists.h"
#include "support/LibplistValues.h"
#include "support/PlistlibVerdicts.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QDir>
#include <QTimeZone>

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

namespace PL = Platform::PropertyList;
using namespace BinaryPlist;

namespace {

// Compares one input; false when libplist cannot take it (it would recurse or expand
// past measure), so a caller can count what was compared.
bool compared(const QByteArray& bytes, int* read = nullptr)
{
    if (!LibplistValues::libplistCanTake(bytes, 1 << 12))
        return false;
    bool unholdable = false;
    const QVariant want = LibplistValues::read(bytes, &unholdable);
    PL::Outcome outcome = PL::Outcome::Unreadable;
    const QVariant got = PL::fromData(bytes, nullptr, &outcome);
    // Declined is ours to say (nesting, expansion, NUL): never a broken file.
    if (outcome == PL::Outcome::Declined)
        return true;
    if (want.isValid()) {
        EXPECT_EQ(outcome, PL::Outcome::Read) << bytes.toHex().left(400).constData();
        // libplist's values, but for one that ours cannot give as libplist does, or where
        // plistlib reads the list and its values differ (held against plistlib itself in
        // LeavesHaveTheValuesOfTheReaderThatReadsTheList).
        EXPECT_TRUE(unholdable || LibplistValues::same(got, want) || PL::plistlibReads(bytes) != PL::Reads::No)
            << bytes.toHex().left(400).constData();
        if (read)
            ++*read;
    } else {
        EXPECT_NE(outcome, PL::Outcome::Read) << bytes.toHex().left(400).constData();
    }
    EXPECT_EQ(PL::check(bytes), outcome) << bytes.toHex().left(400).constData();
    return true;
}

class Random {
public:
    explicit Random(quint32 seed)
        : m_x(seed)
    {
    }
    quint32 next()
    {
        m_x ^= m_x << 13;
        m_x ^= m_x >> 17;
        m_x ^= m_x << 5;
        return m_x;
    }
    quint32 below(quint32 n) { return next() % n; }
    QByteArray bytes(int n)
    {
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b.append(char(next()));
        return b;
    }

private:
    quint32 m_x;
};

QByteArray realBytes(double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, 8);
    return be(bits, 8);
}

// A leaf of any kind, sound or not, as the generator picks it.
QByteArray randomLeaf(Random& r)
{
    switch (r.below(13)) {
    case 0:
        return QByteArray(1, char(r.below(16)));
    case 1: {
        const int low = int(r.below(6));
        return char(0x10 | low) + r.bytes(1 << std::min(low, 4));
    }
    case 2: {
        const int low = int(r.below(5));
        return char(0x20 | low) + r.bytes(1 << low);
    }
    case 3: {
        static const double dates[] = { 0, -1.25, -0.25, 0.75, 1e9 + 0.0005, 631152000.999, -978307200.5, 2147483647.9,
            2147483648.0, -2147483648.5, -2147483649.0, 6.3e10, -1e20, 1e300, NAN, INFINITY, -INFINITY, 5e-324 };
        const double d = dates[r.below(sizeof dates / sizeof *dates)];
        return (r.below(8) ? QByteArray("\x33") : QByteArray(1, char(0x30 | r.below(16)))) + realBytes(d);
    }
    case 4:
        return marker(0x4, r.below(20)) + r.bytes(20);
    case 5: {
        const int n = int(r.below(20));
        QByteArray s = marker(0x5, quint64(n));
        for (int i = 0; i < n; ++i)
            s.append(char(r.below(4) ? 'a' + r.below(26) : 1 + r.below(255)));
        return s;
    }
    case 6: {
        const int n = int(r.below(12));
        QByteArray s = marker(0x6, quint64(n));
        static const quint16 units[]
            = { 0x61, 0xE9, 0x65E5, 0xD83D, 0xDE00, 0xDBFF, 0xDC00, 0xFFFE, 0xFFFF, 0x7F, 0x80, 0x800, 0xFEFF };
        for (int i = 0; i < n; ++i)
            s.append(be(r.below(3) ? units[r.below(sizeof units / sizeof *units)] : 1 + r.below(0xFFFF), 2));
        return s;
    }
    case 7: {
        const int low = int(r.below(16));
        return char(0x80 | low) + r.bytes(low + 1);
    }
    case 8:
        return QByteArray(1, char(0x08 + r.below(2)));
    case 9:
        return QByteArray(1, char(0x70 | r.below(16))) + r.bytes(2);
    default:
        return QByteArray("\x51") + char('a' + r.below(4));
    }
}

// A random list: leaves and containers (arrays, sets, dictionaries) whose references
// name later objects, so it nests without cycles; widths of references and offsets
// from 1 to 3 bytes, sometimes 16.
QByteArray randomList(Random& r)
{
    const int count = 2 + int(r.below(24));
    const int refWidth = r.below(10) ? 1 + int(r.below(3)) : 16;
    const int offsetWidth = r.below(10) ? 1 + int(r.below(3)) : 16;
    QList<QByteArray> objects;
    for (int i = 0; i < count; ++i) {
        const int later = count - i - 1;
        if (later > 0 && r.below(3) == 0) {
            const int kind = int(r.below(3));
            const int n = int(r.below(5));
            const int type = kind == 0 ? 0xA : kind == 1 ? 0xC : 0xD;
            QByteArray o = marker(type, quint64(n));
            for (int k = 0; k < (type == 0xD ? 2 * n : n); ++k)
                o += be(quint64(i + 1 + int(r.below(quint32(later)))), refWidth);
            objects.append(o);
        } else {
            objects.append(randomLeaf(r));
        }
    }
    return binaryOf(objects, refWidth, offsetWidth);
}

quint64 toInt(const QByteArray& b)
{
    quint64 v = 0;
    for (const char c : b)
        v = v << 8 | quint8(c);
    return v;
}

// A valid list changed in one to three places: object markers, the byte after one (a
// length or a reference), the offset table, the trailer's fields, or anywhere.
QByteArray mutated(QByteArray b, Random& r)
{
    const quint64 tableAt = quint64(toInt(b.right(8)));
    const int offsetWidth = quint8(b[b.size() - 26]);
    const qsizetype count = qsizetype(toInt(b.mid(b.size() - 24, 8)));
    for (quint32 k = 0, n = 1 + r.below(3); k < n; ++k) {
        const qsizetype object
            = qsizetype(toInt(b.mid(qsizetype(tableAt) + qsizetype(r.below(quint32(count))) * offsetWidth, offsetWidth))
                % quint64(b.size()));
        qsizetype at = 0;
        switch (r.below(5)) {
        case 0:
            at = object;
            break;
        case 1:
            at = object + 1 + qsizetype(r.below(3));
            break;
        case 2:
            at = qsizetype(tableAt) + qsizetype(r.below(quint32(count) * quint32(offsetWidth)));
            break;
        case 3:
            at = b.size() - 26 + qsizetype(r.below(26));
            break;
        default:
            at = qsizetype(r.below(quint32(b.size())));
        }
        at = std::clamp(at, qsizetype(0), b.size() - 1);
        b[at] = r.below(2) ? char(r.next()) : char(b[at] ^ (1 << r.below(8)));
    }
    return b;
}

} // namespace

// The shapes that one reader reads and the other refuses: what libplist refuses and
// plistlib reads is kept (Declined), never offered as broken; what both refuse is broken.
TEST(BinaryPropertyList, WhatPlistlibReadsIsNeverBroken)
{
    using O = PL::Outcome;
    const QByteArray cycle = binaryOf({ QByteArray("\xA2\x01\x00", 3), "\x09" });
    const struct {
        const char* name;
        QByteArray bytes;
        O outcome;
        // Declined for a value libplist gives that ours cannot, not for plistlib.
        bool libplistOnly = false;
    } cases[] = {
        { "null", binaryOf({ "\xA1\x01", QByteArray(1, '\0') }), O::Declined },
        { "fill", binaryOf({ "\xA1\x01", "\x0F" }), O::Declined },
        { "empty UTF-16 string", binaryOf({ "\xA1\x01", "\x60" }), O::Declined },
        { "UID past 32 bits", binaryOf({ "\xA1\x01", "\x84" + be(quint64(1) << 32, 5) }), O::Declined },
        { "UID of 9 bytes past 32 bits", binaryOf({ "\xA1\x01", "\x88" + be(quint64(1) << 40, 9) }), O::Declined },
        { "integer of 32 bytes", binaryOf({ "\xA1\x01", "\x15" + QByteArray(32, '\x01') }), O::Declined },
        { "integer running into the offset table", binaryOf({ "\xA1\x01", "\x13\x01" }), O::Declined },
        { "a length whose marker is no integer",
            binaryOf({ "\xA1\x01",
                QByteArray("\x5F\x00\x03"
                           "abc",
                    6) }),
            O::Declined },
        { "a top leaf with references 0 bytes wide", binaryOf({ "\x09" }, 0), O::Declined },
        { "key that is an integer", binaryOf({ "\xD1\x01\x02", "\x10\x01", "\x09" }), O::Declined },
        { "key that is true", binaryOf({ "\xD1\x01\x02", "\x09", "\x09" }), O::Declined },
        { "key that is a real", binaryOf({ "\xD1\x01\x02", "\x23" + realBytes(0.5), "\x09" }), O::Declined },
        { "key that is data", binaryOf({ "\xD1\x01\x02", "\x41z", "\x09" }), O::Declined },
        { "key that is a date", binaryOf({ "\xD1\x01\x02", "\x33" + realBytes(1.0), "\x09" }), O::Declined },
        { "key that is null", binaryOf({ "\xD1\x01\x02", QByteArray(1, '\0'), "\x09" }), O::Declined },
        { "key that is a UID", binaryOf({ "\xD1\x01\x02", "\x80\x07", "\x09" }), O::Declined },
        { "an array holding itself", cycle, O::Declined },
        { "a dictionary holding itself", binaryOf({ QByteArray("\xD1\x01\x00", 3), "\x51k" }), O::Declined },
        // Both refuse.
        { "key that is an array", binaryOf({ "\xD1\x01\x02", "\xA0", "\x09" }), O::NotAList },
        { "a dictionary keyed by itself", binaryOf({ QByteArray("\xD1\x00\x01", 3), "\x09" }), O::NotAList },
        { "an empty array with references 0 bytes wide", binaryOf({ "\xA0" }, 0), O::NotAList },
        { "real of 2 bytes", binaryOf({ "\xA1\x01", "\x21\x3F\xC0" }), O::NotAList },
        { "unknown marker", binaryOf({ "\xA1\x01", "\x70" }), O::NotAList },
        { "reference past the objects", binaryOf({ "\xA1\x05", "\x51v" }), O::NotAList },
        { "string longer than the file",
            binaryOf({ "\x5F\x10\x7F"
                       "abc" }),
            O::NotAList },
        { "a cycle through a broken item", binaryOf({ QByteArray("\xA2\x00\x01", 3), "\x70" }), O::NotAList },
        { "null beside Latin-1 in an ASCII string", binaryOf({ "\xA2\x01\x02", QByteArray(1, '\0'), "\x52\xE9t" }),
            O::NotAList },
        { "null beside an unpaired surrogate",
            binaryOf({ "\xA2\x01\x02", QByteArray(1, '\0'), QByteArray("\x61\xDC\x00", 3) }), O::NotAList },
        { "key that is a date past year 9999", binaryOf({ "\xD1\x01\x02", "\x33" + realBytes(1e12), "\x09" }),
            O::NotAList },
        { "trailer cut short", cycle.chopped(9), O::NotAList },
        // libplist reads what plistlib refuses; its values, where ours cannot give them
        // as it does (bytes that are no UTF-8, a date past its 32-bit seconds), decline.
        { "Latin-1 in an ASCII string", binaryOf({ "\xA1\x01", "\x53\xE9t\xE9" }), O::Declined, true },
        { "UTF-8 in an ASCII string", binaryOf({ "\xA1\x01", "\x53\xC3\xA9t" }), O::Read },
        { "an unpaired surrogate", binaryOf({ "\xA1\x01", "\x61\xD8\x3D" }), O::Read },
        { "UID of 2^64", binaryOf({ "\xA1\x01", "\x88\x01" + QByteArray(8, '\0') }), O::Read },
        { "a date past year 9999", binaryOf({ "\xA1\x01", "\x33" + realBytes(1e12) }), O::Declined, true },
    };
    QList<QByteArray> bytes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PL::Outcome outcome = PL::Outcome::Unreadable;
        EXPECT_EQ(PL::fromData(c.bytes, nullptr, &outcome).isValid(), c.outcome == O::Read);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(PL::check(c.bytes), c.outcome);
        bytes.append(c.bytes);
    }
    // The table's own claims about plistlib, where python3 is at hand.
    QString error;
    const std::optional<QList<bool>> py = PlistlibVerdicts::reads(bytes, "None", &error);
    if (!py) {
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        GTEST_SKIP() << "no python3: plistlib's half not held";
    }
    for (qsizetype i = 0; i < bytes.size(); ++i)
        EXPECT_EQ((*py)[i], cases[i].outcome == O::Declined && !cases[i].libplistOnly) << cases[i].name;
}

// Valid lists changed at random, each verdict held against both readers: never NotAList
// where one of them reads the bytes (the junk scan would offer a good file), never Read
// where neither does.
TEST(BinaryPropertyList, MutatedListsKeepTheVerdictsOfLibplistAndPlistlib)
{
    Random r(64);
    QList<QByteArray> valid;
    while (valid.size() < 200) {
        const QByteArray list = randomList(r);
        if (LibplistValues::read(list).isValid())
            valid.append(list);
    }
    QList<QByteArray> cases;
    QList<PL::Outcome> ours;
    QList<int> libplist;
    int wrong = 0;
    for (int i = 0; i < 4000; ++i) {
        const QByteArray m = mutated(valid[qsizetype(r.below(quint32(valid.size())))], r);
        const PL::Outcome o = PL::check(m);
        PL::Outcome read = PL::Outcome::Unreadable;
        PL::fromData(m, nullptr, &read);
        if (read != o && ++wrong <= 10)
            ADD_FAILURE() << "check and read disagree: " << m.toHex().constData();
        // -1: libplist would recurse or expand past measure; not asked.
        const int lib = LibplistValues::libplistCanTake(m, 1 << 12) ? int(LibplistValues::read(m).isValid()) : -1;
        if (o == PL::Outcome::NotAList && lib == 1 && ++wrong <= 10)
            ADD_FAILURE() << "libplist reads what we call broken: " << m.toHex().constData();
        cases.append(m);
        ours.append(o);
        libplist.append(lib);
    }
    ASSERT_EQ(wrong, 0);

    QString error;
    const std::optional<QList<bool>> py = PlistlibVerdicts::reads(cases, "None", &error);
    if (!py) {
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        GTEST_SKIP() << "no python3: plistlib's half not held";
    }
    int brokenSeen = 0, declinedSeen = 0;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        if (ours[i] == PL::Outcome::NotAList && (*py)[i] && ++wrong <= 10)
            ADD_FAILURE() << "plistlib reads what we call broken: " << cases[i].toHex().constData();
        if (ours[i] == PL::Outcome::Read && !(*py)[i] && libplist[i] == 0 && ++wrong <= 10)
            ADD_FAILURE() << "neither reads what we read: " << cases[i].toHex().constData();
        brokenSeen += ours[i] == PL::Outcome::NotAList;
        declinedSeen += ours[i] == PL::Outcome::Declined && (*py)[i] && libplist[i] == 0;
    }
    EXPECT_EQ(wrong, 0);
    // The mutations reach both kinds: broken files, and lists only plistlib reads.
    EXPECT_GT(brokenSeen, 200);
    EXPECT_GT(declinedSeen, 20);
}

// The seeds, the lists our writer makes, and a table of every leaf kind at its edges.
TEST(BinaryPropertyList, ReadsWhatLibplistReadsOnTheCorpusAndEveryLeaf)
{
    const QDir dir(QStringLiteral(RRZ_SOURCE_DIR "/tests/Platform/plist-corpus"));
    for (const QFileInfo& file : dir.entryInfoList({ QStringLiteral("*.bplist") }, QDir::Files)) {
        SCOPED_TRACE(file.fileName().toStdString());
        QFile f(file.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        compared(f.readAll());
    }

    QString units;
    for (int u = 1; u <= 0xFFFF; ++u)
        units.append(QChar(char16_t(u)));
    QByteArray allUnits = marker(0x6, quint64(units.size()));
    for (const QChar c : std::as_const(units))
        allUnits += be(c.unicode(), 2);
    const struct {
        const char* name;
        QByteArray leaf;
    } leaves[] = {
        { "every UTF-16 unit in order", allUnits },
        { "lead, letter, trail", marker(0x6, 3) + be(0xD83D, 2) + be(0x61, 2) + be(0xDE00, 2) },
        { "a byte-order mark first", marker(0x6, 2) + be(0xFEFF, 2) + be(0x61, 2) },
        { "two byte-order marks", marker(0x6, 2) + be(0xFEFF, 2) + be(0xFEFF, 2) },
        { "a byte-order mark first in an ASCII string", "\x53\xEF\xBB\xBF" },
        { "two leads, then a trail", marker(0x6, 3) + be(0xD83D, 2) + be(0xD83D, 2) + be(0xDE00, 2) },
        { "Latin-1 bytes in an ASCII string", "\x53\xE9t\xE9" },
        { "integer of 16 bytes", "\x14" + be(1, 8) + be(quint64(-5), 8) },
        { "integer of 8 bytes, negative", "\x13" + be(quint64(-7), 8) },
        { "integer of 32 bytes", "\x15" + QByteArray(32, '\x01') },
        { "float", "\x22" + be(0x3FC00000, 4) },
        { "real of 2 bytes", "\x21\x3F\xC0" },
        { "date -1.25 s", "\x33" + realBytes(-1.25) },
        { "date -0.25 s", "\x33" + realBytes(-0.25) },
        { "date past 2069", "\x33" + realBytes(3e9) },
        { "date NaN", "\x33" + realBytes(NAN) },
        { "date of 4 bytes", "\x32" + be(0, 4) },
        { "UID of 3 bytes", "\x82\x01\x02\x03" },
        { "UID of 9 bytes", "\x88" + be(5, 9) },
        { "UID past 32 bits", "\x84" + be(quint64(1) << 32, 5) },
        { "null", QByteArray(1, '\0') },
        { "fill", "\x0F" },
        { "empty UTF-16", "\x60" },
        { "unknown marker", "\x70" },
        { "data of 0 bytes", "\x40" },
    };
    for (const auto& l : leaves) {
        SCOPED_TRACE(l.name);
        EXPECT_TRUE(compared(binaryOf({ "\xA1\x01", l.leaf })));
        EXPECT_TRUE(compared(binaryOf({ "\xD1\x01\x02", "\x51k", l.leaf })));
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } lists[] = {
        { "a set", binaryOf({ "\xC2\x01\x02", "\x10\x01", "\x51s" }) },
        { "a dictionary keyed by UTF-16", binaryOf({ "\xD1\x01\x02", QByteArray("\x61\x00k", 3), "\x09" }) },
        { "a key that is a number", binaryOf({ "\xD1\x01\x02", "\x10\x01", "\x09" }) },
        { "a key that is an array", binaryOf({ "\xD1\x01\x02", "\xA0", "\x09" }) },
        { "one key twice", binaryOf({ "\xD2\x01\x01\x02\x03", "\x51k", "\x10\x01", "\x10\x02" }) },
        { "the top in the header", binaryOf({ "\x09" }).replace(9, 1, QByteArray(1, '\0')) },
        { "every kind our writer writes",
            PL::toData(QVariantMap { { QStringLiteral("a"), QVariantList { 1, 2.5, true, QStringLiteral("x") } },
                           { QStringLiteral("d"), QByteArray("\0\1", 2) },
                           { QStringLiteral("t"), QDateTime::fromMSecsSinceEpoch(-1250, QTimeZone::utc()) },
                           { QStringLiteral("u"), QVariant::fromValue(PL::Uid { 9 }) } },
                PL::Format::Binary) },
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.name);
        EXPECT_TRUE(compared(l.bytes));
    }
}

// Random lists of every kind, and the corpus's lists with bytes changed at random.
TEST(BinaryPropertyList, ReadsWhatLibplistReadsOnRandomAndMutatedLists)
{
    Random r(20261215);
    int read = 0, tried = 0;
    for (int i = 0; i < 4000; ++i) {
        const QByteArray list = randomList(r);
        tried += compared(list, &read);
        if (::testing::Test::HasFailure())
            return;
    }
    EXPECT_GT(read, tried / 8) << "the generator makes lists that read";

    const QDir dir(QStringLiteral(RRZ_SOURCE_DIR "/tests/Platform/plist-corpus"));
    for (const QFileInfo& file : dir.entryInfoList({ QStringLiteral("*.bplist") }, QDir::Files)) {
        QFile f(file.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray seed = f.readAll();
        if (seed.size() > 4096)
            continue;
        for (int i = 0; i < 300; ++i) {
            QByteArray m = seed;
            for (quint32 k = 0, n = 1 + r.below(3); k < n; ++k)
                m[qsizetype(r.below(quint32(m.size())))] = char(r.next());
            compared(m);
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// A shared item is built once and every reference shares it: the memory of a list is per
// reference, not per expanded value. Text a small list stands for is still bounded: 1,024
// references to one 16 KiB string in a list of 17 KB (16 MiB of text, which libplist
// copied out into 48 MiB) are declined.
TEST(BinaryPropertyList, SharedItemsAreBuiltOnce)
{
    const QVariantList strings = PL::fromData(sharedText(0x5, 2048, 1000)).toList();
    ASSERT_EQ(strings.size(), 1000);
    EXPECT_EQ(strings.first().toString().constData(), strings.last().toString().constData());
    const QVariantList data = PL::fromData(sharedText(0x4, 4096, 500)).toList();
    ASSERT_EQ(data.size(), 500);
    EXPECT_EQ(data.first().toByteArray().constData(), data.last().toByteArray().constData());
    const QVariantList rows = PL::fromData(sharedRows(100, 3)).toList();
    ASSERT_EQ(rows.size(), 100);
    EXPECT_EQ(rows.first().toList().constData(), rows.last().toList().constData());
    const QVariantMap keys = PL::fromData(keysSharingOneValue(100, 64)).toMap();
    ASSERT_EQ(keys.size(), 100);
    EXPECT_EQ(keys.first().toString().constData(), keys.last().toString().constData());

    const QByteArray floor = sharedText(0x5, 16 << 10, 1024);
    ASSERT_LT(floor.size(), 17'500);
    PL::Outcome outcome = PL::Outcome::Read;
    EXPECT_FALSE(PL::fromData(floor, nullptr, &outcome).isValid());
    EXPECT_EQ(outcome, PL::Outcome::Declined);
    EXPECT_EQ(PL::check(floor), PL::Outcome::Declined);
}

// A count after an integer marker of more than 8 bytes: libplist reads the whole integer,
// plistlib only as many bytes as the marker's low two bits say (one after 0x14), so each
// reads its own objects past it. Where plistlib reads the list the value is plistlib's
// (declined where ours cannot give it), where only libplist does libplist's; in
// strings of both kinds, data, arrays and dictionaries, at the top and below it.
TEST(BinaryPropertyList, ACountAfterAWideIntegerHasTheValueOfTheReaderThatReadsTheList)
{
    // Objects 2 to 7, for the containers to name: true, false, "a", "b", an empty UTF-16
    // string (which libplist refuses, so ours too), and "c" counted after a byte of no
    // integer's marker (which libplist refuses).
    const QList<QByteArray> named = { "\x09", "\x08",
        "\x51"
        "a",
        "\x51"
        "b",
        "\x60",
        QByteArray("\x5F\x00\x01"
                   "c",
            4) };
    const struct {
        const char* kind;
        int type;
        QByteArray py; // plistlib's items, one
        QByteArray lib; // libplist's items, after its count
        quint64 libCount;
        bool held = true; // plistlib's value one ours gives
    } kinds[] = {
        { "ASCII string", 0x5, "a", "xy", 2 },
        { "UTF-16 string", 0x6, be(0xE9, 2), be(0x7A, 2), 1 },
        { "data", 0x4, "a", "xy", 2 },
        { "array", 0xA, "\x02", "\x03", 1 },
        { "dictionary", 0xD, "\x04\x02", "\x05\x03", 1 },
        { "array, plistlib's item an empty UTF-16 string", 0xA, "\x06", "\x03", 1, false },
        // plistlib takes a count's width from any byte after the marker; libplist never
        // reaches that string.
        { "array, plistlib's item a string whose count follows no integer marker", 0xA, "\x07", "\x03", 1 },
    };
    struct Case {
        QByteArray bytes;
        std::string name;
        bool pyReads;
        bool held;
    };
    QList<Case> cases;
    for (const int countMarker : { 0x14, 0x15, 0x1F }) {
        const int libWidth = 1 << (countMarker & 0xF), pyWidth = 1 << (countMarker & 3);
        for (const auto& k : kinds) {
            for (const bool pyReads : { true, false }) {
                // plistlib's count and items first; libplist's count in the last 8 bytes.
                QByteArray count = be(pyReads ? quint64(1) : UINT64_MAX, pyWidth) + k.py;
                count += QByteArray(libWidth - 8 - count.size(), '\0') + be(k.libCount, 8);
                const QByteArray wide = char(k.type << 4 | 0xF) + QByteArray(1, char(countMarker)) + count + k.lib;
                const std::string name = std::string(k.kind) + " after 0x" + std::to_string(countMarker)
                    + (pyReads ? "" : ", plistlib's count past the file");
                cases.append({ binaryOf(QList<QByteArray> { "\xA1\x01", wide } + named, 1, 4), name, pyReads, k.held });
                if (k.type < 0xA)
                    cases.append({ binaryOf({ wide }), name + ", on top", pyReads, k.held });
            }
        }
    }
    QList<QByteArray> lists;
    for (const Case& c : std::as_const(cases))
        lists.append(c.bytes);
    QString error;
    const auto py = PlistlibVerdicts::values(lists, "plistlib.FMT_BINARY", &error);
    if (!py) {
        ASSERT_FALSE(error.isEmpty()) << "no python3: plistlib's half not held (scripts/setup installs it)";
        FAIL() << error.toStdString();
    }
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const PlistlibVerdicts::Value& p = (*py)[i];
        const QVariant lib = LibplistValues::read(c.bytes);
        ASSERT_TRUE(lib.isValid());
        ASSERT_EQ(p.reads, c.pyReads);
        PL::Outcome outcome = PL::Outcome::Unreadable;
        const QVariant value = PL::fromData(c.bytes, nullptr, &outcome);
        EXPECT_EQ(outcome, c.pyReads && !c.held ? PL::Outcome::Declined : PL::Outcome::Read);
        EXPECT_EQ(PL::check(c.bytes), outcome);
        if (outcome == PL::Outcome::Read) {
            ASSERT_FALSE(LibplistValues::same(p.value, lib));
            EXPECT_TRUE(LibplistValues::same(value, p.reads ? p.value : lib))
                << "not the value " << (p.reads ? "plistlib" : "libplist") << " gives";
        }
    }
}

// plistlib reads by reference number: a number read once is cached (a container before
// its children), but another number naming the same offset reads the object again. An
// array whose n references name n entries all aliasing the array itself so nests n deep,
// and Python's recursion limit refuses it from about 330; libplist refuses any cycle.
// Shared items reached through distinct numbers, without a cycle, plistlib reads.
TEST(BinaryPropertyList, PlistlibsModelFollowsReferenceNumbers)
{
    using O = PL::Outcome;
    // n nested one-item arrays over a null: plistlib nests as deep, libplist refuses null.
    auto nested = [](quint32 n) {
        HostilePlists::Builder b(4, 4);
        for (quint32 i = 0; i < n; ++i) {
            b.entry(b.here());
            b.bytes().append('\xA1');
            b.ref(i + 1);
        }
        b.entry(b.here());
        b.bytes().append('\0');
        return b.finish();
    };
    // n entries aliasing one array of two nulls, each named once by the top array.
    auto sharedNulls = [](quint32 n) {
        HostilePlists::Builder b(4, 4);
        b.entry(b.here());
        HostilePlists::putMarker(b.bytes(), 0xA, n);
        for (quint32 i = 1; i <= n; ++i)
            b.ref(i);
        const quint64 shared = b.here();
        b.bytes().append('\xA2');
        b.ref(n + 1);
        b.ref(n + 1);
        for (quint32 i = 1; i <= n; ++i)
            b.entry(shared);
        b.entry(b.here());
        b.bytes().append('\0');
        return b.finish();
    };
    const struct {
        const char* name;
        QByteArray bytes;
        O outcome;
    } cases[] = {
        { "a cycle of 1 reference", HostilePlists::aliasedCycle(1), O::Declined },
        { "a cycle of 100 references", HostilePlists::aliasedCycle(100), O::Declined },
        { "a cycle of 290 references", HostilePlists::aliasedCycle(290), O::Declined },
        // Near Python's limit: cannot be told.
        { "a cycle of 320 references", HostilePlists::aliasedCycle(320), O::Declined },
        { "a cycle of 332 references", HostilePlists::aliasedCycle(332), O::Declined },
        { "a cycle of 340 references", HostilePlists::aliasedCycle(340), O::NotAList },
        { "a cycle of 500 references", HostilePlists::aliasedCycle(500), O::NotAList },
        { "a cycle of 5,000 references", HostilePlists::aliasedCycle(5000), O::NotAList },
        { "290 arrays over a null", nested(290), O::Declined },
        { "400 arrays over a null", nested(400), O::NotAList },
        { "1,000 entries aliasing an array of nulls", sharedNulls(1000), O::Declined },
        { "one entry twice in an array of nulls", sharedNulls(1), O::Declined },
    };
    QList<QByteArray> bytes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PL::Outcome outcome = PL::Outcome::Unreadable;
        PL::fromData(c.bytes, nullptr, &outcome);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(PL::check(c.bytes), c.outcome);
        bytes.append(c.bytes);
    }
    QString error;
    const std::optional<QList<bool>> py = PlistlibVerdicts::reads(bytes, "None", &error);
    if (!py) {
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        GTEST_SKIP() << "no python3: plistlib's half not held";
    }
    // Never broken where plistlib reads; and where the table says it reads (sure or not),
    // it does at the extremes.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (cases[i].outcome == O::NotAList) {
            EXPECT_FALSE((*py)[i]) << cases[i].name;
        }
    }
    EXPECT_TRUE((*py)[0]);
    EXPECT_TRUE((*py)[2]);
    EXPECT_FALSE((*py)[4]) << "332 nested arrays pass Python's limit";
    EXPECT_TRUE((*py)[8]);
    EXPECT_TRUE((*py)[10]);
}

// Near Python's recursion limit (301 to 336 arrays nested) plistlib's verdict cannot be
// told, so neither can the value of a leaf the two readers give otherwise: a date they
// round apart, a count after a wide integer marker. The list is declined there, by the
// check as by the read, and read with plistlib's value above the band, libplist's below.
TEST(BinaryPropertyList, NearPythonsLimitALeafTheReadersGiveOtherwiseIsDeclined)
{
    auto nested = [](quint32 depth, const QByteArray& leaf) {
        HostilePlists::Builder b(4, 4);
        for (quint32 i = 0; i < depth; ++i) {
            b.entry(b.here());
            b.bytes().append('\xA1');
            b.ref(i + 1);
        }
        b.entry(b.here());
        b.bytes().append(leaf);
        return b.finish();
    };
    // 0.0010006 s: libplist cuts it to a whole millisecond, plistlib rounds it past one.
    const QByteArray alike = "\x33" + realBytes(1.5), apart = "\x33" + realBytes(0.0010006);
    // plistlib's count is one byte (1, "a"), libplist's the last 8 of 16 (2, "xy").
    const QByteArray wideCount = "\x5F\x14" + be(1, 1) + "a" + QByteArray(6, '\0') + be(2, 8) + "xy";
    using O = PL::Outcome;
    const struct {
        const char* name;
        quint32 depth;
        QByteArray leaf;
        O outcome;
    } cases[] = {
        { "a date both give alike", 310, alike, O::Read },
        { "a date the two give apart", 310, apart, O::Declined },
        { "a date the two give apart, at 336", 336, apart, O::Declined },
        { "a count after a wide integer", 310, wideCount, O::Declined },
        { "a date the two give apart, plistlib reads", 20, apart, O::Read },
        { "a date the two give apart, plistlib refuses", 340, apart, O::Read },
        { "a count after a wide integer, plistlib reads", 20, wideCount, O::Read },
        { "a count after a wide integer, plistlib refuses", 340, wideCount, O::Read },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = nested(c.depth, c.leaf);
        PL::Outcome outcome = PL::Outcome::Unreadable;
        PL::fromData(bytes, nullptr, &outcome);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(PL::check(bytes), outcome);
    }
}

// Leaves held against both readers: a Read list has plistlib's values where plistlib
// reads it, libplist's where only libplist does, and a leaf whose value we cannot give as
// that reader gives it declines the list. Each leaf alone (both may read), and beside a
// UTF-16 string with a lone surrogate, which libplist drops and plistlib refuses.
TEST(BinaryPropertyList, LeavesHaveTheValuesOfTheReaderThatReadsTheList)
{
    // 0.0010006: libplist cuts it to a whole millisecond, plistlib rounds it past one.
    const double seconds[] = { 0, 1, -1, 0.001, 0.0015, -0.001, 0.0010006, 0.123, 600000000.123, 600000000.5, 0.0000005,
        0.0000015, -0.0000005, 1e-7, 5e-324, -1.25, 631152000.999, 1e9 + 0.0005, 2147483647.0, 2147483647.9,
        2147483648.0, -2147483648.0, -2147483648.5, -2147483649.0, 3e9, 63113904000.0, -63113904000.0,
        -63113904000.000001, -63113904001.0, 252423993599.0, 252423993599.999, 252423993599.9999995, 252423993600.0,
        1e20, -1e20, 1e300, NAN, -NAN, INFINITY, -INFINITY };
    QList<QByteArray> leaves;
    for (const double t : seconds)
        leaves.append("\x33" + realBytes(t));
    const quint64 highs[] = { 0, 1, UINT64_MAX, quint64(1) << 63 };
    const quint64 lows[] = { 0, 5, quint64(INT64_MAX), quint64(1) << 63, UINT64_MAX };
    for (const quint64 high : highs) {
        for (const quint64 low : lows)
            leaves.append("\x14" + be(high, 8) + be(low, 8));
    }
    for (int width = 0; width < 4; ++width) {
        const int n = 1 << width;
        for (const quint64 v : { quint64(0), quint64(1), quint64(1) << (8 * n - 1), quint64(UINT64_MAX) })
            leaves.append(char(0x10 | width) + be(v, n));
    }
    const QByteArray strings[] = { "a", "\xC3\xA9", "\xE9",
        "\xEF\xBB\xBF"
        "a",
        "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC0\x80", "a\r\nb" };
    for (const QByteArray& s : strings)
        leaves.append(marker(0x5, quint64(s.size())) + s);
    leaves.append(marker(0x6, 2) + be(0xFEFF, 2) + be(0x61, 2));

    QList<QByteArray> lists;
    for (const QByteArray& leaf : std::as_const(leaves)) {
        lists.append(binaryOf({ "\xA1\x01", leaf }));
        lists.append(binaryOf({ "\xA2\x01\x02", leaf, marker(0x6, 2) + be(0x61, 2) + be(0xDC00, 2) }));
    }
    QString error;
    const auto py = PlistlibVerdicts::values(lists, "plistlib.FMT_BINARY", &error);
    if (!py) {
        ASSERT_FALSE(error.isEmpty()) << "no python3: plistlib's half not held (scripts/setup installs it)";
        FAIL() << error.toStdString();
    }
    for (qsizetype i = 0; i < lists.size(); ++i) {
        const QByteArray& bytes = lists[i];
        const std::string name = bytes.toHex().toStdString();
        const PlistlibVerdicts::Value& p = (*py)[i];
        bool unholdable = false;
        const QVariant lib = LibplistValues::read(bytes, &unholdable);
        PL::Outcome want = PL::Outcome::NotAList;
        QVariant wantValue;
        if (p.reads) {
            want = p.wideInteger ? PL::Outcome::Declined : PL::Outcome::Read;
            wantValue = p.value;
        } else if (lib.isValid()) {
            want = unholdable ? PL::Outcome::Declined : PL::Outcome::Read;
            wantValue = lib;
        }
        PL::Outcome got = PL::Outcome::Unreadable;
        const QVariant value = PL::fromData(bytes, nullptr, &got);
        EXPECT_EQ(PL::check(bytes), got) << name;
        EXPECT_EQ(got, want) << name << " (plistlib " << (p.reads ? "reads" : "refuses") << ", libplist "
                             << (lib.isValid() ? "reads" : "refuses") << ")";
        if (got == want && want == PL::Outcome::Read && !LibplistValues::same(value, wantValue)) {
            QDebug(QtMsgType::QtWarningMsg) << value << "want" << wantValue;
            ADD_FAILURE() << name << ": not the value " << (p.reads ? "plistlib" : "libplist") << " gives";
        }
    }
}
