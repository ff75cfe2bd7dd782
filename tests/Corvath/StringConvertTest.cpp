/*
 * Pins the results of helpers that turn text into bytes, numbers, digests and sealed or base64
 * text, and back. Number cases sit in two tables, one compared as text and one as int64_t, each
 * walked by a single loop. The digest and wrapper cases mix fixed answers with round trips, and
 * some compare one helper with another.
 */
#include "Corvath/category/NSStringExtendToolConvert.h"

#include <gtest/gtest.h>

using namespace ExtendTool;

TEST(StringConvert, HexTextAndBytes)
{
    // Input is taken in pairs, so the odd last digit is dropped: "0A1" gives the byte 0A and "F"
    // gives nothing.
    EXPECT_EQ(hexToBytes(QStringLiteral("0A1")), QByteArray::fromHex("0A"));
    EXPECT_TRUE(hexToBytes(QStringLiteral("F")).isEmpty());
    EXPECT_EQ(hexToBytes(QStringLiteral("ff10")), QByteArray::fromHex("FF10"));
    EXPECT_EQ(hex3DsToData(QStringLiteral("0aFF")), QByteArray::fromHex("0AFF"));
    EXPECT_EQ(hex3DsToData(QStringLiteral("0aF")), QByteArray::fromHex("0A"));
    // The leading zero byte shows that the length argument, not a terminator, ends the input.
    const char two[] = { 0x00, char(0xAB) };
    EXPECT_EQ(bytesToHex(two, 2), QStringLiteral("00AB"));
    EXPECT_EQ(stringToHex(two, 0), QStringLiteral(""));
}

TEST(StringConvert, NumbersAsText)
{
    // Zero is "0" from intToHex but empty from uint64ToHex. The binary width pads without cutting,
    // so 5 at width 2 stays "101". Base 26 has no zero digit: 703 = 676 + 26 + 1 gives "AAA".
    const struct {
        QString got;
        const char* want;
    } cases[] = {
        { intToHex(255), "FF" },
        { intToHex(0), "0" },
        { uint32ToHex(4294967295u), "FFFFFFFF" },
        { int64ToHex(int64_t(1) << 40), "10000000000" },
        { uint64ToHex(0), "" },
        { uint64ToHex(0xABCDEF0123ull), "ABCDEF0123" },
        { decimalToBinary(5, 8), "00000101" },
        { decimalToBinary(0, 3), "000" },
        { decimalToBinary(5, 2), "101" },
        { getBinaryByhex(QStringLiteral("A1")), "10100001" },
        { decimalToSystem26(1), "A" },
        { decimalToSystem26(26), "Z" },
        { decimalToSystem26(28), "AB" },
        { decimalToSystem26(702), "ZZ" },
        { decimalToSystem26(703), "AAA" },
        { decimalToSystem26(0), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, QLatin1String(c.want));

    // hexToNumber reads FFFFFFFF as signed 32 bits, giving -1, while hexToUint64 keeps 4294967295.
    const struct {
        int64_t got;
        int64_t want;
    } numbers[] = {
        { hexToNumber(QStringLiteral("FFFFFFFF")), -1 },
        { int64_t(hexToUint64(QStringLiteral("FFFFFFFF"))), 4294967295 }, { hexToint64(QStringLiteral("zz")), 0 },
        { int64_t(uint64Value(QStringLiteral("  1234x"))), 1234 }, { int64_t(uint64Value(QStringLiteral("x1"))), 0 },
        { decimalFromSystem26(QStringLiteral("AB")), 28 }, { decimalFromSystem26(QStringLiteral("ab")), 0 },
        { decimalFromSystem26(QStringLiteral("AAA")), 703 },
        { decimalFromSystem26(QString(40, QLatin1Char('Z'))), 0 }, // past 64 bits
    };
    for (const auto& n : numbers)
        EXPECT_EQ(n.got, n.want);
}

TEST(StringConvert, DigestsAndWrappers)
{
    // The accented letter takes two UTF-8 bytes, C3 A9, so a helper using another encoding would
    // show up below.
    const QString text = QStringLiteral("caf\u00e9");
    EXPECT_EQ(sha1Hex(QStringLiteral("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(hashString(text), sha1Hex(text).toUpper());
    EXPECT_EQ(sha1(text), sha1(QStringLiteral("")));
    EXPECT_EQ(md5(text), MD5FromData(text.toUtf8()));
    EXPECT_EQ(md5(QStringLiteral("")), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));

    const QString sealed = AES256EncryptWithKey(text, QStringLiteral("key"));
    EXPECT_EQ(AES256DecryptWithKey(sealed, QStringLiteral("key")), text);
    EXPECT_TRUE(AES256DecryptWithKey(QStringLiteral("not base64!"), QStringLiteral("key")).isNull());
    EXPECT_EQ(base64String(text), QStringLiteral("Y2Fmw6k="));
    EXPECT_EQ(stringFromBase64String(QStringLiteral("Y2Fmw6k=")), text);
    EXPECT_TRUE(stringFromBase64String(QStringLiteral("/w==")).isNull()); // not UTF-8
}
