/*
 * Reads and writes numbers and raw bytes in a MutableData buffer, in an order chosen per stream.
 * Position, limit and mark live in the shared buffer, so two streams on one MutableData move each
 * other's position, while each keeps its own byte order. Relative calls work at the position and
 * step it forward; calls that take an index leave it alone. Typed access is bounds-checked first
 * and then goes through readRaw or writeRaw, which do no checks themselves.
 */
#include "Corvath/util/DataStream.h"

#include "Corvath/util/BitConverter.h"

#include <bit>
#include <cstring>

DataStream::DataStream(int32_t allocateSize)
    : m_stream(std::make_shared<MutableData>(MutableData::initWithSize(allocateSize)))
{
}

// The buffer's position and mark are not set here, unlike in wrapWithData, so a caller who wants
// to read from the start should rewind.
std::shared_ptr<DataStream> DataStream::initFromData(std::shared_ptr<MutableData> data)
{
    if (!data)
        return nullptr;
    // The default constructor is private, out of reach of make_shared, and leaves m_stream null
    // until the next line sets it.
    std::shared_ptr<DataStream> s(new DataStream());
    s->m_stream = std::move(data);
    s->m_stream->setFixedSize(s->m_stream->length());
    s->m_stream->setLimit(s->m_stream->length());
    return s;
}

std::shared_ptr<DataStream> DataStream::wrapWithData(std::shared_ptr<MutableData> data)
{
    if (!data)
        return nullptr;
    // Read before the call: data is null once moved from, and the order in which arguments are
    // evaluated is not fixed.
    const int32_t length = data->length();
    return wrapWithData(std::move(data), 0, length);
}

std::shared_ptr<DataStream> DataStream::wrapWithData(std::shared_ptr<MutableData> data, int32_t start, int32_t count)
{
    // Added in 64 bits, so a large start and count cannot wrap to a small sum. With 10 bytes,
    // start 4 and count 6 pass, while count 7 gives null.
    if (!data || start < 0 || count < 0 || int64_t(data->length()) < int64_t(start) + count)
        return nullptr;
    std::shared_ptr<DataStream> s(new DataStream());
    s->m_stream = std::move(data);
    MutableData& m = *s->m_stream;
    m.setFixedSize(m.length());
    m.setMark(-1);
    // The window is set by limit and position, not by an offset: start 4 and count 3 give position
    // 4 and limit 7, and indexes still count from the buffer's first byte.
    m.setLimit(start + count);
    m.setPosition(start);
    return s;
}

DataStream& DataStream::flip()
{
    m_stream->flip();
    return *this;
}

// The caller must have checked that i to i + width lies inside the buffer. The bytes 01 02 read as
// 258 in big-endian order and as 513 in little-endian order.
uint64_t DataStream::readRaw(int32_t i, int width) const
{
    const char* p = m_stream->bytes().constData() + i;
    return bigEndian() ? BigEndianBitConverter::bigEndianToUInt64(p, width)
                       : LittleEndianBitConverter::littleEndianToUInt64(p, width);
}

// value points to a variable in the machine's own order, at least width bytes long; the converter
// lays those bytes out in the stream's order.
void DataStream::writeRaw(int32_t i, const void* value, int width)
{
    const QByteArray b = bigEndian() ? BigEndianBitConverter::bigEndianBytes(value, width)
                                     : LittleEndianBitConverter::littleEndianBytes(value, width);
    std::memcpy(m_stream->bytes().data() + i, b.constData(), size_t(width));
}

uint64_t DataStream::getRelative(int width, const char* reason)
{
    const int32_t p = position();
    // Tested before anything is read, so a throw leaves the position where it was: at position 6
    // with limit 8, a width of 4 needs 10 and throws.
    if (int64_t(p) + width > limit())
        throw DataUnderflow(reason);
    const uint64_t v = readRaw(p, width);
    m_stream->setPosition(p + width);
    return v;
}

uint8_t DataStream::get()
{
    if (position() >= limit())
        throw DataUnderflow("get");
    const uint8_t b = uint8_t(m_stream->bytes()[position()]);
    m_stream->setPosition(position() + 1);
    return b;
}

uint8_t DataStream::getFromIndex(int32_t i) const
{
    if (!m_stream->checkIndex(i))
        throw DataUnderflow("DataStream");
    return uint8_t(m_stream->bytes()[i]);
}

int8_t DataStream::getChar()
{
    if (position() >= limit())
        throw DataUnderflow("getChar");
    const int8_t c = int8_t(m_stream->bytes()[position()]);
    m_stream->setPosition(position() + 1);
    return c;
}

int8_t DataStream::getChar(int32_t i) const
{
    if (!m_stream->checkIndex(i))
        throw DataUnderflow("getChar:");
    return int8_t(m_stream->bytes()[i]);
}

// The narrowing cast restores the sign: FF FE is read as 65534 and becomes -2.
int16_t DataStream::getShort() { return int16_t(getRelative(2, "getShort")); }
// A 0 may be a stored zero or an index out of range; the result does not tell which.
int16_t DataStream::getShort(int32_t i) const { return m_stream->checkIndex(i, 2) ? int16_t(readRaw(i, 2)) : 0; }
int32_t DataStream::getInt() { return int32_t(getRelative(4, "getInt")); }
int32_t DataStream::getInt(int32_t i) const { return m_stream->checkIndex(i, 4) ? int32_t(readRaw(i, 4)) : 0; }
int64_t DataStream::getLong() { return int64_t(getRelative(8, "getLong")); }
int64_t DataStream::getLong(int32_t i) const { return m_stream->checkIndex(i, 8) ? int64_t(readRaw(i, 8)) : 0; }
// bit_cast needs equal sizes, hence the step through uint32_t; the bits 3F800000 become 1.0f.
float DataStream::getFloat() { return std::bit_cast<float>(uint32_t(getRelative(4, "getFloat"))); }
float DataStream::getFloat(int32_t i) const
{
    return m_stream->checkIndex(i, 4) ? std::bit_cast<float>(uint32_t(readRaw(i, 4))) : 0.0f;
}
double DataStream::getDouble() { return std::bit_cast<double>(getRelative(8, "getDouble")); }
double DataStream::getDouble(int32_t i) const
{
    return m_stream->checkIndex(i, 8) ? std::bit_cast<double>(readRaw(i, 8)) : 0.0;
}

// dst must already have the size wanted: its size is the count, so an empty one reads nothing.
int32_t DataStream::getWithMutableData(QByteArray& dst) { return getWithMutableData(dst, 0, int32_t(dst.size())); }

int32_t DataStream::getWithMutableData(QByteArray& dst, int32_t dstOffset, int32_t count)
{
    // Checked as a whole before the first get(), so a request that is too long copies nothing and
    // get() does not throw halfway.
    if (dstOffset < 0 || dst.size() < int64_t(dstOffset) + count || remaining() < count)
        return 0;
    if (count < 1)
        return count;
    for (int32_t k = 0; k < count; ++k)
        dst[dstOffset + k] = char(get());
    return count;
}

int32_t DataStream::getWithMutableDataFromIndex(QByteArray& dst, int32_t fromIndex, int32_t count) const
{
    return getWithMutableData(dst, 0, fromIndex, count);
}

// With two numbers this name reads at the position; with three it reads from fromIndex and leaves
// the position alone. The destination offset comes before the source index.
int32_t DataStream::getWithMutableData(QByteArray& dst, int32_t dstOffset, int32_t fromIndex, int32_t count) const
{
    if (dstOffset < 0 || dst.size() < int64_t(dstOffset) + count || int64_t(fromIndex) + count > limit())
        return 0;
    if (count < 1)
        return count;
    for (int32_t k = 0; k < count; ++k)
        dst[dstOffset + k] = char(getFromIndex(fromIndex + k));
    return count;
}

// A full stream is told by false, where get() throws at the limit.
bool DataStream::put(uint8_t byte)
{
    if (position() >= limit())
        return false;
    m_stream->bytes()[position()] = char(byte);
    m_stream->setPosition(position() + 1);
    return true;
}

bool DataStream::putByte(int32_t i, uint8_t byte)
{
    if (!m_stream->checkIndex(i))
        return false;
    m_stream->bytes()[i] = char(byte);
    return true;
}

bool DataStream::putChar(int8_t value) { return put(uint8_t(value)); }

bool DataStream::putChar(int32_t i, int8_t value) { return putAbsolute(i, &value, 1); }

bool DataStream::putRelative(const void* value, int width)
{
    const int32_t p = position();
    if (int64_t(p) + width > limit())
        return false;
    writeRaw(p, value, width);
    m_stream->setPosition(p + width);
    return true;
}

bool DataStream::putAbsolute(int32_t i, const void* value, int width)
{
    if (!m_stream->checkIndex(i, width))
        return false;
    writeRaw(i, value, width);
    return true;
}

bool DataStream::putShort(int16_t v) { return putRelative(&v, 2); }
// The two-argument forms take the index first: putShort(5, 7) stores 7 at index 5 and does not
// move the position.
bool DataStream::putShort(int32_t i, int16_t v) { return putAbsolute(i, &v, 2); }
bool DataStream::putInt(int32_t v) { return putRelative(&v, 4); }
bool DataStream::putInt(int32_t i, int32_t v) { return putAbsolute(i, &v, 4); }
bool DataStream::putLong(int64_t v) { return putRelative(&v, 8); }
bool DataStream::putLong(int32_t i, int64_t v) { return putAbsolute(i, &v, 8); }
bool DataStream::putFloat(float v) { return putRelative(&v, 4); }
bool DataStream::putFloat(int32_t i, float v) { return putAbsolute(i, &v, 4); }
bool DataStream::putDouble(double v) { return putRelative(&v, 8); }
bool DataStream::putDouble(int32_t i, double v) { return putAbsolute(i, &v, 8); }

bool DataStream::putWithData(const QByteArray& src) { return putWithData(src, 0, int32_t(src.size())); }

bool DataStream::putWithData(const QByteArray& src, int32_t srcOffset, int32_t count)
{
    if (!m_stream->checkPutBounds(1, int32_t(src.size()), srcOffset, count))
        return false;
    // The bytes are copied as they stand, whatever the stream's order. memcpy checks nothing, so
    // the bounds test has to come first.
    std::memcpy(m_stream->bytes().data() + position(), src.constData() + srcOffset, size_t(count));
    m_stream->setPosition(position() + count);
    return true;
}

bool DataStream::putWithDataStream(DataStream& other)
{
    // Streams on one buffer share a single position, so source and target would be the same bytes,
    // which memcpy does not allow.
    if (&other == this || other.m_stream == m_stream)
        return false;
    const int64_t n = other.remaining();
    // Lack of room throws here instead of returning false, before either position moves: 5 bytes
    // into 3 copies none.
    if (n > remaining())
        throw DataUnderflow("putWithDataStream");
    if (n > 0)
        std::memcpy(
            m_stream->bytes().data() + position(), other.m_stream->bytes().constData() + other.position(), size_t(n));
    // The source ends up fully read, with its position at its limit, while ours advances by the
    // count copied.
    other.m_stream->setPosition(other.limit());
    m_stream->setPosition(position() + int32_t(n));
    return true;
}
