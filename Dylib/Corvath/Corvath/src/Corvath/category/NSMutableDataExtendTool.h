#pragma once
#include <QByteArray>

#include <cstdint>

// A growable byte buffer used as a fixed-size buffer with a position, a limit
// and a mark. Each value is 0 until set; a mark of -1 means none. The setters keep
// 0 <= position <= limit (when the limit is set), position <= length,
// limit <= fixedSize (when set), and drop a mark past the position or the limit.
class MutableData {
public:
    MutableData() = default;
    explicit MutableData(const QByteArray& bytes);
    // n zero bytes, position 0, limit n.
    static MutableData initWithSize(int32_t n);

    QByteArray& bytes() { return m_bytes; }
    const QByteArray& bytes() const { return m_bytes; }
    int32_t length() const { return int32_t(m_bytes.size()); }

    int32_t fixedSize() const { return m_fixedSize; }
    void setFixedSize(int32_t n);
    int32_t limit() const { return m_limit; }
    void setLimit(int32_t n);
    int32_t position() const { return m_position; }
    void setPosition(int32_t p);
    int32_t mark() const { return m_mark; }
    void setMark(int32_t m);

    void markPosition();
    void reset();
    void rewind();
    void flip();
    void clear();
    int64_t remaining() const;
    bool hasRemaining() const;

    bool checkIndex(int32_t i) const;
    bool checkIndex(int32_t i, int32_t sizeOfType) const;
    bool checkGetBounds(int32_t elementSize, int32_t length, int32_t offset, int32_t count) const;
    bool checkPutBounds(int32_t elementSize, int32_t length, int32_t offset, int32_t count) const;
    bool checkStartEndRemaining(int32_t start, int32_t end) const;

    // n bytes of source from s replace ours from d; 0 when either range does not fit.
    int32_t copyFromIndex(int32_t d, const MutableData& source, int32_t s, int32_t n);
    // Zeroes up to n bytes from i, cut at the end; the count zeroed.
    int32_t clearFromIndex(int32_t i, int32_t n);
    // Host-order (little-endian) integers from i; bytes past the end count as 0,
    // an index outside the buffer gives 0.
    int32_t toInt32WithStartIndex(int32_t i) const;
    int64_t toInt64WithStartIndex(int32_t i) const;

    static QByteArray nextBytes(int32_t n);

private:
    int32_t size() const { return m_fixedSize != 0 ? m_fixedSize : length(); }

    QByteArray m_bytes;
    int32_t m_fixedSize = 0;
    int32_t m_limit = 0;
    int32_t m_position = 0;
    int32_t m_mark = 0;
};
