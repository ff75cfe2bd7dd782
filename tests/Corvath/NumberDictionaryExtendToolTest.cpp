/*
 * Checks three small helpers against tables and literals: byte counts turned into text, property
 * lists turned into variants, and a key test on maps. Property lists are written by
 * Platform::PropertyList and read back through dictionaryFromData, so both formats and roots other
 * than a dictionary are covered.
 */
#include "Corvath/category/NSDictionaryExtendTool.h"
#include "Corvath/category/NSNumberExtendTool.h"

#include "Platform/PropertyList.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ExtendTool;

TEST(NumberExtendTool, ByteCountTexts)
{
    // File and decimal styles step by 1000, memory and binary by 1024. KB has no decimals, MB up
    // to one and GB up to two, with trailing zeros dropped: 1500 gives "2 KB" and 1234567890 gives
    // "1.23 GB". The smallest qint64 has no positive counterpart, so the sign cannot be handled by
    // plain negation.
    const struct {
        qint64 bytes;
        qint64 style;
        const char* text;
    } cases[] = {
        { 0, ByteCountStyleFile, "0 KB" },
        { 1, ByteCountStyleFile, "1 byte" },
        { 999, ByteCountStyleFile, "999 bytes" },
        { 1000, ByteCountStyleFile, "1 KB" },
        { 1500, ByteCountStyleFile, "2 KB" },
        { 999499, ByteCountStyleFile, "999 KB" },
        { 999999, ByteCountStyleFile, "1 MB" }, // rounds into the next unit
        { 1500000, ByteCountStyleFile, "1.5 MB" },
        { 1000000, ByteCountStyleFile, "1 MB" },
        { 1234567890, ByteCountStyleFile, "1.23 GB" },
        { 2000000000, ByteCountStyleFile, "2 GB" },
        { -1500000, ByteCountStyleFile, "-1.5 MB" },
        { std::numeric_limits<qint64>::max(), ByteCountStyleFile, "9.22 EB" },
        { std::numeric_limits<qint64>::min(), ByteCountStyleFile, "-9.22 EB" },
        { 1024, ByteCountStyleMemory, "1 KB" },
        { 1023, ByteCountStyleBinary, "1,023 bytes" },
        { 1000, ByteCountStyleDecimal, "1 KB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatSizeWithStyle(c.bytes, c.style), QLatin1String(c.text)) << c.bytes << " style " << c.style;
}

TEST(DictionaryExtendTool, PropertyListOfAnyRootAndKeyTest)
{
    using Platform::PropertyList::Format;
    const QVariantMap dict { { QStringLiteral("a"), qlonglong(1) },
        { QStringLiteral("b"), QVariantList { QStringLiteral("x") } } };
    EXPECT_EQ(dictionaryFromData(Platform::PropertyList::toData(dict, Format::Xml)).toMap(), dict);
    const QVariantList list { QStringLiteral("one"), true };
    EXPECT_EQ(dictionaryFromData(Platform::PropertyList::toData(list, Format::Binary)).toList(), list);
    EXPECT_EQ(dictionaryFromData(Platform::PropertyList::toData(QStringLiteral("v"), Format::Xml)).toString(),
        QStringLiteral("v"));
    // Empty data, XML cut off inside a key and a binary header with nothing usable behind it must
    // all give an invalid variant. The explicit length 10 fixes the size of the binary sample.
    for (const QByteArray& bad :
        { QByteArray(), QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a"), QByteArray("bplist00\x01\x02", 10) })
        EXPECT_FALSE(dictionaryFromData(bad).isValid()) << bad.constData();

    const QVariantMap m { { QStringLiteral("k"), 1 }, { QStringLiteral(""), 2 } };
    EXPECT_TRUE(containsKey(m, QStringLiteral("k")));
    EXPECT_TRUE(containsKey(m, QStringLiteral("")));
    EXPECT_FALSE(containsKey(m, QStringLiteral("K")));
    // Qt treats a null and an empty QString as equal, so a bare map lookup would find the "" entry
    // here. Null has to be turned away before the lookup.
    EXPECT_FALSE(containsKey(m, QString()));
}
