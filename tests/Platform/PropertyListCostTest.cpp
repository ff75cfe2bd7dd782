// What reading a property list may cost: the broken check decides every binary list with
// work linear in its size, however its offset table aliases, its objects overlap or its
// items are shared; the lists it lets through stand for no more than the bounds allow;
// Stop ends a read between steps. Work is counted by the check's stop tests (one per
// kWorkPerStopTest units), never timed.
#include "Platform/PropertyList.h"
#include "Platform/PropertyLists/PropertyListShape.h"
#include "Platform/WalkContext.h"
#include "support/HostilePlists.h"
#include "support/QtPrinters.h"
#include "support/WalkStopAt.h"

#include <QElapsedTimer>

#include <cstring>

#include <gtest/gtest.h>

namespace PL = Platform::PropertyList;
using namespace HostilePlists;

namespace {

const char* name(PL::Outcome o)
{
    switch (o) {
    case PL::Outcome::Read:
        return "Read";
    case PL::Outcome::NotAList:
        return "NotAList";
    case PL::Outcome::Declined:
        return "Declined";
    case PL::Outcome::Unreadable:
        break;
    }
    return "Unreadable";
}

} // namespace

// Each shape at a size a run of the suite holds, with the outcome the check and the
// reader give it and the check's work held to a unit a byte of the list, past the text
// any list may stand for (kLeastText, a unit for 16 bytes). Before, the aliased shapes
// were walked entry by entry (the 1.6 MB array for minutes), the overlapping ones
// string by string and array by array.
TEST(PropertyListCost, EveryShapeIsCheckedInWorkLinearInItsSize)
{
    using O = PL::Outcome;
    const struct {
        const char* name;
        QByteArray bytes;
        O outcome;
        // Also through fromData (libplist): only where that is cheap.
        bool read;
    } cases[] = {
        { "512k entries aliasing one number", aliasedLeaf(1 << 19), O::Read, false },
        { "128k entries aliasing one UTF-16 string of 32 units", aliasedLeaf(1 << 17, 32), O::Read, false },
        { "64k entries aliasing one UTF-16 string, past the text", aliasedLeaf(1 << 16, 1 << 12), O::Declined, true },
        { "128k entries aliasing one array of 128k items", aliasedContainer(1 << 17, 1 << 17), O::Declined, true },
        { "16k entries aliasing one array of 4 items", aliasedContainer(1 << 14, 4), O::Read, false },
        { "64k entries aliasing one array of 4 items", aliasedContainer(1 << 16, 4), O::Declined, true },
        { "64k entries aliasing one dictionary of 64k pairs", aliasedContainer(1 << 16, 1 << 16, true), O::Declined,
            true },
        { "levels of arrays reached through aliased entries", aliasedLevels(40), O::Declined, true },
        // plistlib nests once a reference number: past Python's recursion limit.
        { "entries aliasing the top", aliasedCycle(1 << 16), O::NotAList, true },
        { "16k strings laid one inside the next", overlappingStrings(1 << 14), O::Declined, true },
        { "16k UTF-16 strings laid one inside the next", overlappingStrings(1 << 14, true), O::Declined, true },
        { "1,000 arrays laid one inside the next", overlappingArrays(1000), O::Declined, true },
        { "256k distinct numbers", distinctNumbers(1 << 18), O::Read, false },
        { "a dictionary of 256k distinct keys", distinctNumbers(1 << 18, true), O::Read, false },
        { "a million references to one number", sharedNumber(1 << 20), O::Declined, true },
        // libplist's work for each value grows with its depth.
        { "64k values 500 arrays deep", deepOverMany(500, 1 << 16), O::Declined, true },
        { "64k values 12 arrays deep", deepOverMany(12, 1 << 16), O::Read, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WalkStopAt counter([] {});
        EXPECT_STREQ(name(PL::check(c.bytes)), name(c.outcome));
        const quint64 work = quint64(counter.tests()) * PL::kWorkPerStopTest;
        EXPECT_LE(work, quint64(c.bytes.size()) + PL::kLeastText / 16 + PL::kWorkPerStopTest)
            << c.bytes.size() << " bytes";
        if (c.read) {
            PL::Outcome outcome = PL::Outcome::Unreadable;
            EXPECT_EQ(PL::fromData(c.bytes, nullptr, &outcome).isValid(), c.outcome == O::Read);
            EXPECT_STREQ(name(outcome), name(c.outcome));
        }
    }
}

// An object is what its offset says: entries of the offset table naming one object are
// that object once, walked and looked through once, so a table aliasing a string 128k
// times costs the check what 128k references to one entry do.
TEST(PropertyListCost, AliasedEntriesAreOneObject)
{
    for (const quint32 units : { 0u, 32u }) {
        SCOPED_TRACE(units);
        WalkStopAt counter([] {});
        ASSERT_EQ(PL::check(aliasedLeaf(1 << 17, units, false)), PL::Outcome::Read);
        const int shared = counter.tests();
        counter.reset();
        ASSERT_EQ(PL::check(aliasedLeaf(1 << 17, units, true)), PL::Outcome::Read);
        EXPECT_LE(counter.tests(), shared + 1);
    }
}

// The bounds past their floors: a value needs kBytesPerValue bytes of the list and a byte
// of text one byte, so what reads takes memory a small multiple of the file. Lists of
// 6 MB just inside each bound are read, and just past it declined.
TEST(PropertyListCost, ListsPastTheBoundsForTheirSizeAreDeclined)
{
    constexpr quint32 size = 6'000'000;
    using O = PL::Outcome;
    const struct {
        const char* name;
        QByteArray bytes;
        O outcome;
    } cases[] = {
        { "1.1 million references to one number", sharedNumber(1'100'000, size - 1'100'000), O::Read },
        { "1.2 million references to one number", sharedNumber(1'200'000, size - 1'200'000), O::Declined },
        { "13.6 MB of text from one shared string", sharedString(120'000, 64, size - 120'000), O::Read },
        { "15.5 MB of text from one shared string", sharedString(150'000, 64, size - 150'000), O::Declined },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NEAR(double(c.bytes.size()), double(size), 200.0);
        EXPECT_STREQ(name(PL::check(c.bytes)), name(c.outcome));
        PL::Outcome outcome = PL::Outcome::Unreadable;
        EXPECT_EQ(PL::fromData(c.bytes, nullptr, &outcome).isValid(), c.outcome == O::Read);
        EXPECT_EQ(outcome, c.outcome);
    }
}

// Stop ends a read between steps: in the check's walk of the objects, and in the reader's
// building of the values. Either way the list is declined (no finding, no
// value), within one more test of the flag.
TEST(PropertyListCost, StopEndsAReadWithinAStep)
{
    const QByteArray big = distinctNumbers(1 << 18);
    static int32_t stop = 0;
    const Platform::WalkContext::Scope scope({ &stop, nullptr });
    WalkStopAt counter([] { stop = 1; });

    // The whole check and read, untouched, for their counts.
    counter.reset();
    ASSERT_EQ(PL::check(big), PL::Outcome::Read);
    const int checkTests = counter.tests();
    ASSERT_GT(checkTests, 4);
    counter.reset();
    ASSERT_TRUE(PL::fromData(big).isValid());
    const int readTests = counter.tests();
    ASSERT_GT(readTests, checkTests + 4) << "the building tests the flag too";

    // Stopped in the check, in the middle of the walk.
    stop = 0;
    counter.reset(checkTests / 2);
    EXPECT_EQ(PL::check(big), PL::Outcome::Declined);
    EXPECT_EQ(counter.tests(), checkTests / 2);
    PL::Outcome outcome = PL::Outcome::Read;
    EXPECT_FALSE(PL::fromData(big, nullptr, &outcome).isValid());
    EXPECT_EQ(outcome, PL::Outcome::Declined);

    // Stopped in the building, after the check passed.
    stop = 0;
    const int at = (checkTests + readTests) / 2;
    counter.reset(at);
    outcome = PL::Outcome::Read;
    EXPECT_FALSE(PL::fromData(big, nullptr, &outcome).isValid());
    EXPECT_EQ(outcome, PL::Outcome::Declined);
    EXPECT_EQ(counter.tests(), at);

    // Raised before the read: the first test, a few thousand steps in, ends it.
    stop = 1;
    counter.reset();
    outcome = PL::Outcome::Read;
    EXPECT_FALSE(PL::fromData(big, nullptr, &outcome).isValid());
    EXPECT_EQ(outcome, PL::Outcome::Declined);
    EXPECT_EQ(counter.tests(), 1);
    stop = 0;
}

// A stop raised before the call ends the read before any pass over the list, on every
// big shape: a table of 6M entries under a top of one item (the walk does less work than
// one stop test's worth), 6M distinct values, a 20 MB string, and a list only plistlib's
// model reads (its table runs into the trailer). Declined, never Read, through the check
// and the reader alike; the time bound is loose, only so a miss fails within seconds.
TEST(PropertyListCost, StopRaisedBeforeTheCallEndsEveryBigShape)
{
    constexpr quint32 n = 6'000'000;
    auto bigTable = [] {
        Builder b(4, 5);
        b.entry(b.here());
        b.bytes().append('\xA1');
        b.ref(1);
        const quint64 leaf = b.here();
        b.bytes().append("\x10\x07", 2);
        for (quint32 i = 0; i < n; ++i)
            b.entry(leaf);
        return b.finish();
    };
    // In writers' order, one pass over the table tells every entry its own object.
    auto orderedTable = [] {
        Builder b(4, 5);
        b.entry(b.here());
        b.bytes().append('\xA1');
        b.ref(1);
        for (quint32 i = 0; i < n; ++i) {
            b.entry(b.here());
            b.bytes().append("\x10\x07", 2);
        }
        return b.finish();
    };
    auto bigString = [] {
        Builder b;
        b.entry(b.here());
        b.bytes().append('\xA1');
        b.ref(1);
        b.entry(b.here());
        putMarker(b.bytes(), 0x5, 20'000'000);
        b.bytes().append(QByteArray(20'000'000, 'a'));
        return b.finish();
    };
    // The trailer's count takes in two entries from the trailer itself: no list to our
    // reader, one to plistlib's.
    auto tableIntoTrailer = [] {
        QByteArray b = distinctNumbers(n);
        const qsizetype at = b.size() - 24;
        const quint64 count = quint64(n) + 3;
        for (int i = 0; i < 8; ++i)
            b[at + i] = char(count >> (8 * (7 - i)));
        return b;
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "one value", distinctNumbers(1) },
        { "6M table entries under a top of one item", bigTable() },
        { "6M distinct values", distinctNumbers(n) },
        { "a 20 MB string", bigString() },
        { "a table running into the trailer", tableIntoTrailer() },
        { "6M table entries in writers' order under a top of one item", orderedTable() },
    };
    static int32_t stop = 1;
    const Platform::WalkContext::Scope scope({ &stop, nullptr });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer t;
        t.start();
        EXPECT_STREQ(name(PL::check(c.bytes)), "Declined");
        PL::Outcome outcome = PL::Outcome::Read;
        EXPECT_FALSE(PL::fromData(c.bytes, nullptr, &outcome).isValid());
        EXPECT_STREQ(name(outcome), "Declined");
        EXPECT_LT(t.elapsed(), 1000);
    }
    // Raised at the second test, inside the pass over the table (the only one for a table
    // in writers' order): the walk after it is shorter than one test's worth of work.
    stop = 0;
    WalkStopAt second([] { stop = 1; });
    for (const int table : { 1, 5 }) {
        SCOPED_TRACE(cases[table].name);
        stop = 0;
        second.reset(2);
        EXPECT_STREQ(name(PL::check(cases[table].bytes)), "Declined");
        EXPECT_EQ(second.tests(), 2);
    }
    second.reset();
    // Unstopped, each is a list that reads or one that only plistlib reads.
    stop = 0;
    EXPECT_STREQ(name(PL::check(cases[1].bytes)), "Read");
    EXPECT_STREQ(name(PL::check(cases[5].bytes)), "Read");
    EXPECT_STREQ(name(PL::check(cases[4].bytes)), "Declined");
}

// The fuzzing seeds of these shapes, kept small (the suite reads every seed), have the
// outcomes their larger kin have.
TEST(PropertyListCost, HostileSeedsKeepTheirOutcomes)
{
    using O = PL::Outcome;
    const struct {
        const char* file;
        O outcome;
    } seeds[] = {
        { "aliased-utf16.bplist", O::Read },
        { "aliased-array.bplist", O::Declined },
        { "aliased-dictionary.bplist", O::Declined },
        { "aliased-levels.bplist", O::Declined },
        { "aliased-cycle.bplist", O::Declined },
        { "overlapping-strings.bplist", O::Read },
        { "overlapping-utf16.bplist", O::Read },
        { "deep-over-many.bplist", O::Declined },
    };
    for (const auto& s : seeds) {
        SCOPED_TRACE(s.file);
        PL::Outcome outcome = PL::Outcome::Unreadable;
        PL::readResource(
            QStringLiteral(RRZ_SOURCE_DIR "/tests/Platform/plist-corpus/") + QLatin1String(s.file), nullptr, &outcome);
        EXPECT_STREQ(name(outcome), name(s.outcome));
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define RRZ_MALLOC_COUNTED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RRZ_MALLOC_COUNTED 0
#endif
#endif
#ifndef RRZ_MALLOC_COUNTED
#define RRZ_MALLOC_COUNTED 1
#include <malloc.h>
#endif

// What a read holds, past the list itself, is at most about 10 times the file beyond a few
// MiB, for the costliest lists each bound lets through: references to one number, distinct
// keys to one value, distinct short strings, references to one long string. Measured by
// the allocator's count of bytes in use while the value is held (not under a sanitizer,
// whose allocator does not count so).
TEST(PropertyListCost, WhatReadsTakesMemoryASmallMultipleOfTheFile)
{
#if RRZ_MALLOC_COUNTED
    constexpr quint32 size = 6'000'000;
    const quint64 values = PL::maxValuesFor(size) - 8;
    ASSERT_LT(values, size / 4) << "a value past the floor takes bytes of the list";
    // A dictionary of distinct keys "k0", "k1"..., each to one number.
    auto distinctKeys = [](quint32 n) {
        Builder b(4, 4);
        b.entry(b.here());
        putMarker(b.bytes(), 0xD, n);
        for (quint32 i = 0; i < n; ++i)
            b.ref(2 + i);
        for (quint32 i = 0; i < n; ++i)
            b.ref(1);
        b.entry(b.here());
        b.bytes().append("\x10\x07", 2);
        for (quint32 i = 0; i < n; ++i) {
            b.entry(b.here());
            const QByteArray key = "k" + QByteArray::number(i);
            putMarker(b.bytes(), 0x5, quint64(key.size()));
            b.bytes().append(key);
        }
        return b.finish();
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "references to one number at the bound", sharedNumber(quint32(values), quint32(size - values)) },
        { "distinct keys to one number", distinctKeys(400'000) },
        { "distinct short strings", distinctStrings(300'000, 8) },
        { "references to one string at the text bound",
            sharedString(
                quint32((PL::maxTextFor(size) - size) / 64), 64, size - quint32((PL::maxTextFor(size) - size) / 64)) },
    };
    auto inUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return quint64(m.uordblks + m.hblkhd);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const quint64 before = inUse();
        PL::Outcome outcome = PL::Outcome::Unreadable;
        const QVariant v = PL::fromData(c.bytes, nullptr, &outcome);
        ASSERT_EQ(outcome, PL::Outcome::Read);
        const quint64 held = inUse() - before;
        EXPECT_LE(held, 10 * quint64(c.bytes.size()) + (quint64(8) << 20))
            << held / c.bytes.size() << " bytes a byte of " << c.bytes.size();
    }
#else
    GTEST_SKIP() << "the sanitizer's allocator does not count bytes in use";
#endif
}

#if RRZ_MALLOC_COUNTED
namespace {
quint64 g_peak = 0;
quint64 bytesInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return quint64(m.uordblks + m.hblkhd);
}
void samplePeak() { g_peak = std::max(g_peak, bytesInUse()); }
} // namespace
#endif

// A check of a list whose leaves the reader takes whatever they hold is decided by its
// structure: at its peak (sampled at each stop test) it holds the walk's state of 4 bytes
// an object and little more, no set of shared objects beside it (the read's, which a
// list of other leaves walks again for). Dates both readers give alike, to the
// millisecond, are such leaves: a Preferences folder's binary lists are full of them.
TEST(PropertyListCost, ACheckOfPlainLeavesHoldsOnlyTheWalksState)
{
#if RRZ_MALLOC_COUNTED
    constexpr quint32 n = 6'000'000;
    // An array of n distinct dates, an eighth of a second apart.
    auto distinctDates = [](quint32 count) {
        Builder b;
        b.entry(b.here());
        putMarker(b.bytes(), 0xA, count);
        for (quint32 i = 0; i < count; ++i)
            b.ref(1 + i);
        b.bytes().reserve(qsizetype(count) * 13 + 64);
        for (quint32 i = 0; i < count; ++i) {
            b.entry(b.here());
            const double t = 1e8 + i * 0.125;
            quint64 bits = 0;
            std::memcpy(&bits, &t, 8);
            b.bytes().append(char(0x33));
            putBE(b.bytes(), bits, 8);
        }
        return b.finish();
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "distinct numbers", distinctNumbers(n) },
        { "distinct dates", distinctDates(n) },
    };
    auto peakOf = [](const QByteArray& bytes, PL::Outcome& outcome) {
        const quint64 before = bytesInUse();
        g_peak = before;
        Platform::WalkContext::setStopTestHook(&samplePeak);
        outcome = PL::check(bytes);
        Platform::WalkContext::setStopTestHook(nullptr);
        return g_peak - before;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PL::Outcome outcome = PL::Outcome::Unreadable;
        const quint64 held = peakOf(c.bytes, outcome);
        EXPECT_EQ(outcome, PL::Outcome::Read);
        EXPECT_LE(held, 4 * quint64(n) + (quint64(256) << 10))
            << qint64(held - 4 * quint64(n)) << " bytes past the state";
    }
#else
    GTEST_SKIP() << "the sanitizer's allocator does not count bytes in use";
#endif
}
