/*
 * Pins down how raw bytes become numbers and how a bounded buffer moves through its data, from the
 * bare converters up to MutableData and the DataStream built over it. Position and limit steer the
 * stream's relative calls: a put or get moves the position, and flip turns what was written into
 * what can be read. Calls that take an index leave the position alone. Running short is reported
 * in different ways, as false, 0, a null pointer or DataUnderflow, and the tests fix which call
 * uses which.
 */
#include "Corvath/category/NSMutableDataExtendTool.h"
#include "Corvath/util/BitConverter.h"
#include "Corvath/util/DataStream.h"

#include <gtest/gtest.h>

TEST(ByteBuffer, ReadersUseOnlyTheBytesGiven)
{
    // Bytes past the count are set so that reading them shows.
    const QByteArray b = QByteArray::fromHex("ABCDFFFFFFFFFFFFFFFF");
    using BE = BigEndianBitConverter;
    using LE = LittleEndianBitConverter;
    // Fewer bytes than the type holds are filled with zeros and not sign-extended, so AB CD read
    // into 32 bits stays positive. With more bytes than fit, big endian keeps the last ones (01 02
    // 03 04 05 gives 0x02030405) and little endian the first.
    const struct {
        int64_t got;
        int64_t want;
        const char* what;
    } cases[] = {
        { BE::bigEndianToUInt16(b.constData(), 2), 0xABCD, "be u16/2" },
        { BE::bigEndianToInt32(b.constData(), 2), 0xABCD, "be i32/2 zero-extended" },
        { BE::bigEndianToInt64(b.constData(), 1), 0xAB, "be i64/1" },
        { BE::bigEndianToInt32(QByteArray::fromHex("0102030405").constData(), 5), 0x02030405, "be i32/5" },
        { BE::bigEndianToInt8(b.constData(), 0), 0, "be count 0" },
        { LE::littleEndianToUInt16(b.constData(), 2), 0xCDAB, "le u16/2" },
        { LE::littleEndianToInt32(b.constData(), 2), 0xCDAB, "le i32/2" },
        { LE::littleEndianToUInt32(b.constData(), 3), 0xFFCDAB, "le u32/3" },
        { LE::littleEndianToInt64(b.constData(), 1), 0xAB, "le i64/1" },
        { LE::littleEndianToInt16(b.constData(), 8), int16_t(0xCDAB), "le i16/8: first two" },
        { LE::littleEndianToInt32(b.constData(), 0), 0, "le count 0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    const float one = 1.0f;
    EXPECT_EQ(BE::bigEndianToFloat32(BE::bigEndianBytes(&one, 4).constData(), 4), 1.0f);
    EXPECT_EQ(LE::littleEndianToFloat32(LE::littleEndianBytes(&one, 4).constData(), 4), 1.0f);
    // Starts at index 1 and takes two bytes, CD FF, which come back as FF CD. A count of 0 gives a
    // null array.
    EXPECT_EQ(BitConverter::reverseBytes(b.constData(), 1, 2), QByteArray::fromHex("FFCD"));
    EXPECT_TRUE(BitConverter::reverseBytes(b.constData(), 0, 0).isNull());
}

TEST(ByteBuffer, PositionLimitAndMark)
{
    MutableData d = MutableData::initWithSize(8);
    EXPECT_EQ(d.bytes(), QByteArray(8, '\0'));
    EXPECT_EQ(d.position(), 0);
    EXPECT_EQ(d.limit(), 8);
    EXPECT_EQ(d.mark(), 0);

    // Positions are clamped, not refused: 20 stops at the limit of 8 and -3 at 0.
    d.setPosition(20);
    EXPECT_EQ(d.position(), 8);
    d.setPosition(-3);
    EXPECT_EQ(d.position(), 0);

    d.setPosition(4);
    d.markPosition();
    // Moving below the mark at 4 discards it, shown as -1. The reset that follows then has nothing
    // to return to and leaves the position at 2.
    d.setPosition(2);
    EXPECT_EQ(d.mark(), -1);
    d.reset();
    EXPECT_EQ(d.position(), 2);

    d.setPosition(3);
    // The position of 3 becomes the limit, so a later move to 5 stops at 3.
    d.flip();
    EXPECT_EQ(d.limit(), 3);
    d.setPosition(5);
    EXPECT_EQ(d.position(), 3);

    d.setLimit(0);
    d.setPosition(5);
    EXPECT_EQ(d.position(), 5); // a limit of 0 does not cap
    // A limit cannot exceed the buffer's size, so 50 becomes 8.
    d.setLimit(50);
    EXPECT_EQ(d.limit(), 8);

    // Bytes past the end read as 0, not as left-overs of an earlier call.
    MutableData w(QByteArray::fromHex("0102030405"));
    EXPECT_EQ(w.toInt32WithStartIndex(0), 0x04030201);
    // Only 04 and 05 are left from index 3, which makes 0x0504 in little-endian order.
    EXPECT_EQ(w.toInt32WithStartIndex(3), 0x0504);
    EXPECT_EQ(w.toInt64WithStartIndex(9), 0);
    // Asked for ten bytes, it clears the two that exist and returns that number.
    EXPECT_EQ(w.clearFromIndex(3, 10), 2);
    EXPECT_EQ(w.bytes(), QByteArray::fromHex("0102030000"));
    MutableData src(QByteArray("abc"));
    EXPECT_EQ(w.copyFromIndex(1, src, 1, 2), 2);
    // Two bytes do not fit at index 4 of 5, so nothing is copied, not even the one that would fit.
    EXPECT_EQ(w.copyFromIndex(4, src, 0, 2), 0);
    EXPECT_EQ(w.bytes(), QByteArray::fromHex("0162630000"));
}

TEST(ByteBuffer, DataStreamOrderAndUnderflow)
{
    for (const int32_t order : { DataStream::kBigEndian, 0 }) {
        DataStream s(16);
        s.setOrder(order);
        EXPECT_TRUE(s.putInt(1));
        EXPECT_TRUE(s.putShort(-2));
        EXPECT_TRUE(s.putDouble(2.5));
        // 4 + 2 + 8 bytes of 16 are used. A put that does not fit returns false and does not
        // throw, unlike the relative get below.
        EXPECT_FALSE(s.putInt(7)); // two bytes left
        const QByteArray& bytes = s.toMutableData()->bytes();
        EXPECT_EQ(bytes.left(4), order ? QByteArray::fromHex("00000001") : QByteArray::fromHex("01000000"));
        s.flip();
        EXPECT_EQ(s.getInt(), 1);
        EXPECT_EQ(s.getShort(), -2);
        // Reads by index, just past the int and the short. The relative getDouble after it still
        // finds the same value, which shows the position did not move.
        EXPECT_EQ(s.getDouble(4 + 2), 2.5);
        EXPECT_EQ(s.getDouble(), 2.5);
        EXPECT_EQ(s.getInt(100), 0);
    }

    DataStream s(7);
    s.setPosition(4);
    try {
        s.getInt();
        ADD_FAILURE() << "no underflow";
    } catch (const DataUnderflow& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("getInt"));
    }
    // The failed read needed 4 bytes with 3 left and must not move the position. The same read by
    // index gives 0 without throwing.
    EXPECT_EQ(s.position(), 4);
    EXPECT_EQ(s.getInt(4), 0);
    EXPECT_THROW(s.getFromIndex(7), DataUnderflow);
    EXPECT_FALSE(s.putWithDataStream(s));

    auto buf = std::make_shared<MutableData>(QByteArray("0123456789"));
    // Offset 4 plus length 7 passes the end of the 10 bytes, so no stream is made.
    EXPECT_EQ(DataStream::wrapWithData(buf, 4, 7), nullptr);
    auto view = DataStream::wrapWithData(buf, 2, 3);
    ASSERT_NE(view, nullptr);
    QByteArray dst(3, '\0');
    EXPECT_EQ(view->getWithMutableData(dst), 3);
    EXPECT_EQ(dst, QByteArray("234"));

    auto from = DataStream::wrapWithData(buf, 0, 4);
    DataStream small(2);
    // The throw must come before anything is taken from the source, since the next put still
    // expects all four bytes from it.
    EXPECT_THROW(small.putWithDataStream(*from), DataUnderflow);
    DataStream big(8);
    EXPECT_TRUE(big.putWithDataStream(*from));
    EXPECT_EQ(big.position(), 4);
    EXPECT_FALSE(from->hasRemaining());
    EXPECT_EQ(big.toMutableData()->bytes().left(4), QByteArray("0123"));
}
