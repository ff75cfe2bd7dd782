/*
 * Feeds small literal inputs to the ExtendTool byte helpers and compares the exact output, one
 * group per test: hex, UTF-8 repair, base64, base32, COBS, raw byte tests and digests. The tests
 * share no state apart from the bytes() helper. Where both directions exist, a value is also sent
 * through the encoder and back. Null and empty arrays compare equal in Qt, so rejected input is
 * told apart with isNull().
 */
#include "Corvath/category/NSDataExtendTool.h"

#include <gtest/gtest.h>

using namespace ExtendTool;

// Takes ints so that values above 0x7F need no cast at the call. Zero bytes are kept, which a
// plain string literal would cut off.
static QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}

TEST(NSDataExtendTool, HexAndMacText)
{
    EXPECT_EQ(dataToHex(bytes({ 0x0A, 0xFF })), QStringLiteral("0AFF"));
    EXPECT_EQ(dataTo3DsHex(bytes({ 0x0A, 0xFF })), QStringLiteral("0aff"));
    EXPECT_EQ(dataToHex(QByteArray()), QStringLiteral(""));
    // Eight bytes go in and the first six come out; 0x6F and 0x70 are ignored.
    EXPECT_EQ(
        dataToMacAddress(bytes({ 0, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F, 0x70 })), QStringLiteral("00:1A:2B:3C:4D:5E"));
    // An odd digit count and a non-hex digit both give null, while the empty text below is valid
    // and gives an empty, non-null array.
    EXPECT_TRUE(dataWithHexString(QStringLiteral("ABC")).isNull());
    EXPECT_TRUE(dataWithHexString(QStringLiteral("zz")).isNull());
    EXPECT_EQ(dataWithHexString(QStringLiteral("0aff")), bytes({ 0x0A, 0xFF }));
    const QByteArray empty = dataWithHexString(QStringLiteral(""));
    EXPECT_TRUE(empty.isEmpty() && !empty.isNull());
}

TEST(NSDataExtendTool, Utf8RepairKeepsTheLength)
{
    // C3 A9 is a whole two-byte sequence and stays. FF cannot occur in UTF-8 and the last C3 has
    // no continuation, so both become 0x41 and five bytes stay five.
    EXPECT_EQ(replaceNotUtf8Charset(bytes({ 0x61, 0xC3, 0xA9, 0xFF, 0xC3 })), bytes({ 0x61, 0xC3, 0xA9, 0x41, 0x41 }));
    // A lone continuation byte and a truncated three-byte sequence.
    EXPECT_EQ(replaceNotUtf8Charset(bytes({ 0x80, 0xE2, 0x82 })), bytes({ 0x41, 0x41, 0x41 }));
}

TEST(NSDataExtendTool, Base64BothWays)
{
    struct Case {
        const char* text;
        QByteArray expected;
    };
    // Line breaks and blanks are skipped, but missing padding is not forgiven: "TWE" gives nothing
    // where "TWE=" gives "Ma".
    const Case cases[] = { { "TWFu", "Man" }, { "TWE=", "Ma" }, { "TWE", "" }, { "TW\nFu", "Man" }, { "T Q==", "M" } };
    for (const Case& c : cases)
        EXPECT_EQ(dataWithBase64EncodedString(QString::fromLatin1(c.text)), c.expected) << c.text;
    // One foreign character voids the whole text; the valid "TWFu" before it is not returned as
    // "Man".
    EXPECT_EQ(dataWithBase64EncodedString(QStringLiteral("TWFué")), QByteArray(""));
    EXPECT_EQ(base64EncodingWithLineLength("foobar", 4), QStringLiteral("Zm9v\nYmFy\n"));
    EXPECT_EQ(base64Encoding("foobar"), QStringLiteral("Zm9vYmFy"));
    EXPECT_EQ(base64Encoding("fo"), QStringLiteral("Zm8="));
    // Nine bytes make 12 characters, so a limit of 10 must give one break and no second one at the
    // end.
    EXPECT_EQ(base64EncodingWithLineLength(QByteArray(9, 'x'), 10).count(QLatin1Char('\n')), 1);
    for (const QByteArray& b : { QByteArray("a"), QByteArray("ab"), QByteArray("abc"), bytes({ 0, 0xFF, 0x10, 0x80 }) })
        EXPECT_EQ(dataWithBase64EncodedString(base64Encoding(b)), b);
}

TEST(NSDataExtendTool, Base32BothWays)
{
    EXPECT_EQ(base32String("f"), QStringLiteral("MY"));
    EXPECT_EQ(base32String("foobar"), QStringLiteral("MZXW6YTBOI"));
    EXPECT_EQ(dataWithBase32String(QStringLiteral("my")), QByteArray("f"));
    // M and Z carry 01100 and 11001: eight bits form a byte and the left-over 01 is not zero, so
    // the text is refused. "MY" leaves 00 and passes. Padding signs are refused too.
    EXPECT_TRUE(dataWithBase32String(QStringLiteral("MZ")).isNull());
    EXPECT_TRUE(dataWithBase32String(QStringLiteral("MY======")).isNull());
    EXPECT_TRUE(dataWithBase32String(QStringLiteral("MZX")).isNull());
    EXPECT_EQ(dataWithBase32String(QStringLiteral("MZXW6YTBOI")), QByteArray("foobar"));
}

TEST(NSDataExtendTool, CobsFraming)
{
    // Each code byte is the distance to the next zero: 02 covers 11, the second 02 covers 22, and
    // 00 ends the frame.
    EXPECT_EQ(encodeCOBS(bytes({ 0x11, 0x00, 0x22 })), bytes({ 0x02, 0x11, 0x02, 0x22, 0x00 }));
    EXPECT_EQ(encodeCOBS(bytes({ 0x01 })), bytes({ 0x02, 0x01, 0x00 }));
    EXPECT_EQ(encodeCOBS(bytes({ 0x00 })), bytes({ 0x01, 0x01, 0x00 }));
    // Decoding a whole frame leaves two zero bytes after the payload, so a caller has to know the
    // length; the 300-byte check cuts with left() for that reason.
    EXPECT_EQ(decodeCOBS(bytes({ 0x02, 0x11, 0x02, 0x22, 0x00 })), bytes({ 0x11, 0x00, 0x22, 0x00, 0x00 }));
    EXPECT_TRUE(encodeCOBS(QByteArray()).isNull());
    // A run of 254 non-zero bytes closes a block on its own.
    const QByteArray run(300, 'x');
    EXPECT_EQ(decodeCOBS(encodeCOBS(run)).left(300), run);
    // A code that claims more than is left does not read past the end.
    EXPECT_EQ(decodeCOBS(bytes({ 0x05, 0x01 })), bytes({ 0x01, 0x00 }));
}

TEST(NSDataExtendTool, BytesTestsAndIntegers)
{
    const QByteArray a = bytes({ 0x61, 0x62, 0x00, 0x78 }), b = bytes({ 0x61, 0x62, 0x00, 0x79 }), c = "ab\0";
    // These arrays differ in their last byte, after the zero, and still count as equal. The length
    // does matter: c stops at its first zero and holds two bytes, against four in a.
    EXPECT_TRUE(bytesEqual(&a, &b));
    EXPECT_FALSE(bytesEqual(&a, &c));
    EXPECT_TRUE(bytesEqual(nullptr, nullptr));
    EXPECT_FALSE(bytesEqual(&a, nullptr));
    EXPECT_TRUE(hasPrefixBytes("abc", "ab", 2));
    EXPECT_FALSE(hasPrefixBytes("abc", "ab", 0));
    EXPECT_TRUE(hasSuffixBytes("abc", "bc", 2));
    EXPECT_FALSE(hasSuffixBytes("a", "bc", 2));
    EXPECT_EQ(detectImageSuffix(bytes({ 0x89, 0x50 })), QStringLiteral(".png"));
    EXPECT_EQ(detectImageSuffix(QByteArray()), QStringLiteral(""));
    // From index 1 the run is the single byte 2; the terminator at index 2 is not counted in the
    // length. A missing terminator or a negative start gives NotFound.
    const ByteRange r = rangeOfNullTerminatedBytesFrom(bytes({ 1, 2, 0, 3 }), 1);
    EXPECT_EQ(r.location, 1);
    EXPECT_EQ(r.length, 1);
    EXPECT_EQ(rangeOfNullTerminatedBytesFrom(bytes({ 1, 2 }), 0).location, NotFound);
    EXPECT_EQ(rangeOfNullTerminatedBytesFrom(bytes({ 1, 0 }), -1).location, NotFound);
    // The low 32 bits are kept, high byte first, so the leading 01 is lost.
    EXPECT_EQ(intToBytes(0x0102030405LL), bytes({ 0x02, 0x03, 0x04, 0x05 }));
    EXPECT_EQ(toInt64(int64ToBytes(-2)), -2);
}

TEST(NSDataExtendTool, DigestsAndStructuredText)
{
    EXPECT_EQ(dataToHex(MD5Digest("")), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_EQ(sha1("abc").size(), 20);
    EXPECT_EQ(sha256("abc").size(), 32);
    EXPECT_EQ(jsonDataToArrayOrNSDictionary("{\"a\":[1,2]}").toMap().value(QStringLiteral("a")).toList().size(), 2);
    EXPECT_EQ(jsonDataToArrayOrNSDictionary("42").toInt(), 42);
    EXPECT_FALSE(jsonDataToArrayOrNSDictionary("{oops").isValid());
    EXPECT_FALSE(dataToDictionary("garbage").isValid());
}
