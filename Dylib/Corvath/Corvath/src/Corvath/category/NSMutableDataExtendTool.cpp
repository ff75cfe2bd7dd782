/*
 * Manages a byte buffer with a position, a limit and an optional mark, where -1 means no mark.
 * After filling, flip makes the part before the position the readable range; rewind goes back to
 * the start under the same limit, and clear opens the full range again without touching the bytes.
 * The check methods test a planned access against the limit, and moving the position is left to
 * the caller.
 */
#include "Corvath/category/NSMutableDataExtendTool.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

MutableData::MutableData(const QByteArray& bytes)
    : m_bytes(bytes)
{
}

MutableData MutableData::initWithSize(int32_t n)
{
    MutableData data;
    data.setFixedSize(n);
    // The limit is set separately because setFixedSize can lower it but not raise it.
    data.setLimit(n);
    return data;
}

void MutableData::setFixedSize(int32_t n)
{
    n = std::max(n, 0);
    m_bytes.resize(n, '\0');
    if (m_limit > n)
        m_limit = n;
    m_fixedSize = n;
    // Setting the position to itself runs it through the setter's bounds, which also drop a mark
    // left beyond it.
    if (m_position > length())
        setPosition(m_position);
}

void MutableData::setLimit(int32_t n)
{
    if (m_fixedSize != 0 && n > m_fixedSize)
        n = m_fixedSize;
    n = std::max(n, 0);
    m_limit = n;
    // Lowering a limit of 10 to 5 with position 8 and mark 6 moves the position to 5 and drops the
    // mark.
    if (m_position > n)
        m_position = n;
    if (m_mark != -1 && m_mark > n)
        m_mark = -1;
}

void MutableData::setPosition(int32_t p)
{
    // A limit of 0 does not hold the position back here; the length alone does.
    if (m_limit != 0 && p > m_limit)
        p = m_limit;
    p = std::max(std::min(p, length()), 0);
    m_position = p;
    if (m_mark != -1 && m_mark > p)
        m_mark = -1;
}

void MutableData::setMark(int32_t m)
{
    // Any other negative value counts as no mark too.
    m_mark = m < 0 ? -1 : std::min(m, length());
}

void MutableData::markPosition() { m_mark = m_position; }

void MutableData::reset()
{
    if (m_mark != -1)
        m_position = m_mark;
}

void MutableData::rewind()
{
    m_position = 0;
    m_mark = -1;
}

void MutableData::flip()
{
    // The limit must take the position before that is zeroed: after 12 bytes, limit 12 and
    // position 0 leave 12 remaining.
    m_limit = m_position;
    m_position = 0;
    m_mark = -1;
}

void MutableData::clear()
{
    m_position = 0;
    m_mark = -1;
    m_limit = m_fixedSize >= 1 ? m_fixedSize : length();
}

int64_t MutableData::remaining() const { return int64_t(m_limit) - m_position; }

bool MutableData::hasRemaining() const { return m_position < m_limit; }

bool MutableData::checkIndex(int32_t i) const { return i >= 0 && i < m_limit; }

bool MutableData::checkIndex(int32_t i, int32_t sizeOfType) const
{
    // With limit 10 and a 4-byte type the last valid index is 6.
    return i >= 0 && int64_t(i) <= int64_t(m_limit) - sizeOfType;
}

bool MutableData::checkGetBounds(int32_t elementSize, int32_t len, int32_t offset, int32_t count) const
{
    // offset and count are in elements of an array of len, while remaining is in bytes: 3 elements
    // of 4 bytes need 12.
    return offset >= 0 && count >= 0 && offset <= len && int64_t(len) - offset >= count
        && remaining() >= int64_t(count) * elementSize;
}

bool MutableData::checkPutBounds(int32_t elementSize, int32_t len, int32_t offset, int32_t count) const
{
    return checkGetBounds(elementSize, len, offset, count);
}

bool MutableData::checkStartEndRemaining(int32_t start, int32_t end) const
{
    return start >= 0 && end >= start && remaining() >= end;
}

int32_t MutableData::copyFromIndex(int32_t d, const MutableData& source, int32_t s, int32_t n)
{
    if (d < 0 || s < 0 || n < 0 || int64_t(d) + n > size() || int64_t(s) + n > source.size()
        || int64_t(d) + n > length() || int64_t(s) + n > source.length())
        return 0;
    // The source may be this same buffer with overlapping ranges, which memmove allows.
    std::memmove(m_bytes.data() + d, source.m_bytes.constData() + s, size_t(n));
    return n;
}

int32_t MutableData::clearFromIndex(int32_t i, int32_t n)
{
    if (i < 0)
        return 0;
    const int32_t end = std::min(size(), length());
    if (int64_t(i) + n > end)
        n = end - i;
    if (n < 1)
        return 0;
    std::memset(m_bytes.data() + i, 0, size_t(n));
    return n;
}

int32_t MutableData::toInt32WithStartIndex(int32_t i) const
{
    uint32_t v = 0;
    // The lowest byte comes first and bytes past the end count as 0, so a final 01 02 reads as
    // 513. A negative index gives 0. Going through uint8_t prevents sign extension.
    for (int32_t k = 0; k < 4 && i >= 0 && i + k < length(); ++k)
        v |= uint32_t(uint8_t(m_bytes[i + k])) << (8 * k);
    return int32_t(v);
}

int64_t MutableData::toInt64WithStartIndex(int32_t i) const
{
    uint64_t v = 0;
    // Widening to 64 bits comes before the shift, which reaches 56.
    for (int32_t k = 0; k < 8 && i >= 0 && i + k < length(); ++k)
        v |= uint64_t(uint8_t(m_bytes[i + k])) << (8 * k);
    return int64_t(v);
}

QByteArray MutableData::nextBytes(int32_t n)
{
    QByteArray out(std::max(n, 0), '\0');
    // bounded excludes its argument, so values run from 0 to 255; n of 0 or less gives an empty
    // array.
    for (char& c : out)
        c = char(QRandomGenerator::system()->bounded(256));
    return out;
}
