#pragma once
#include "Corvath/category/NSMutableDataExtendTool.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>

// Raised by the relative reads that run past the limit, by getFromIndex and
// getChar at a bad index, and by putWithDataStream without room.
class DataUnderflow : public std::runtime_error {
public:
    explicit DataUnderflow(const char* reason)
        : std::runtime_error(reason)
    {
    }
    QString reason() const { return QString::fromLatin1(what()); }
};

// Typed reads and writes over a fixed-size buffer in big-endian ("bige") or
// little-endian order. Absolute typed reads out of range give 0, writes false.
class DataStream {
public:
    static constexpr int32_t kBigEndian = 0x62696765; // 'bige'

    // n zero bytes.
    explicit DataStream(int32_t allocateSize);
    // The buffer itself, shared: limit and fixed size become its length.
    static std::shared_ptr<DataStream> initFromData(std::shared_ptr<MutableData> data);
    static std::shared_ptr<DataStream> wrapWithData(std::shared_ptr<MutableData> data);
    // Null when the buffer is shorter than start + count.
    static std::shared_ptr<DataStream> wrapWithData(std::shared_ptr<MutableData> data, int32_t start, int32_t count);

    std::shared_ptr<MutableData> toMutableData() const { return m_stream; }
    int32_t capacity() const { return m_stream->fixedSize(); }
    int32_t position() const { return m_stream->position(); }
    void setPosition(int32_t p) { m_stream->setPosition(p); }
    int32_t limit() const { return m_stream->limit(); }
    void setLimit(int32_t n) { m_stream->setLimit(n); }
    int32_t mark() const { return m_stream->mark(); }
    void setMark(int32_t m) { m_stream->setMark(m); }
    int64_t remaining() const { return m_stream->remaining(); }
    bool hasRemaining() const { return m_stream->hasRemaining(); }
    void rewind() { m_stream->rewind(); }
    DataStream& flip();
    int32_t order() const { return m_order; }
    void setOrder(int32_t order) { m_order = order; }

    uint8_t get();
    uint8_t getFromIndex(int32_t i) const;
    int8_t getChar();
    int8_t getChar(int32_t i) const;
    int16_t getShort();
    int16_t getShort(int32_t i) const;
    int32_t getInt();
    int32_t getInt(int32_t i) const;
    int64_t getLong();
    int64_t getLong(int32_t i) const;
    float getFloat();
    float getFloat(int32_t i) const;
    double getDouble();
    double getDouble(int32_t i) const;

    // Bulk reads into dst; the count copied, 0 when out of range.
    int32_t getWithMutableData(QByteArray& dst);
    int32_t getWithMutableData(QByteArray& dst, int32_t dstOffset, int32_t count);
    int32_t getWithMutableDataFromIndex(QByteArray& dst, int32_t fromIndex, int32_t count) const;
    int32_t getWithMutableData(QByteArray& dst, int32_t dstOffset, int32_t fromIndex, int32_t count) const;

    bool put(uint8_t byte);
    bool putByte(int32_t i, uint8_t byte);
    bool putChar(int8_t value);
    bool putChar(int32_t i, int8_t value);
    bool putShort(int16_t value);
    bool putShort(int32_t i, int16_t value);
    bool putInt(int32_t value);
    bool putInt(int32_t i, int32_t value);
    bool putLong(int64_t value);
    bool putLong(int32_t i, int64_t value);
    bool putFloat(float value);
    bool putFloat(int32_t i, float value);
    bool putDouble(double value);
    bool putDouble(int32_t i, double value);
    bool putWithData(const QByteArray& src);
    bool putWithData(const QByteArray& src, int32_t srcOffset, int32_t count);
    bool putWithDataStream(DataStream& other);

private:
    DataStream() = default;
    bool bigEndian() const { return m_order == kBigEndian; }
    // The bytes at i read as an unsigned number of the given width in our order.
    uint64_t readRaw(int32_t i, int width) const;
    void writeRaw(int32_t i, const void* value, int width);
    bool putRelative(const void* value, int width);
    bool putAbsolute(int32_t i, const void* value, int width);
    uint64_t getRelative(int width, const char* reason);

    std::shared_ptr<MutableData> m_stream;
    int32_t m_order = kBigEndian;
};
