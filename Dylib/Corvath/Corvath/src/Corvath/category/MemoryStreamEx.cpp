/*
 * Reads and writes the bytes of a shared MutableData through one position, m_offsetInStream, which
 * reads, writes and seeks all move. Seeking does not clamp, so each read or write checks the
 * position first: a read outside the data gives -1, a write past the end lengthens the buffer
 * through setLength, and a write at a negative position does nothing.
 */
#include "Corvath/category/MemoryStreamEx.h"

#include <algorithm>

namespace {

int32_t sizeOf(const MutableData& d) { return d.fixedSize() != 0 ? d.fixedSize() : d.length(); }

} // namespace

MemoryStreamEx::MemoryStreamEx()
    : m_stream(std::make_shared<MutableData>(MutableData::initWithSize(0)))
{
    m_stream->rewind();
}

MemoryStreamEx::MemoryStreamEx(std::shared_ptr<MutableData> data)
    : m_stream(std::move(data))
{
    if (m_stream) {
        m_stream->setFixedSize(m_stream->length());
        m_stream->rewind();
    }
}

int32_t MemoryStreamEx::read()
{
    // A seek may leave the position anywhere; outside the buffer is the end.
    if (!m_stream || m_offsetInStream < 0 || m_offsetInStream >= m_stream->length())
        return -1;
    // The cast turns a byte of 0xFF into 255, so it can't be mistaken for the -1 that marks the
    // end.
    return uint8_t(m_stream->bytes().at(m_offsetInStream++));
}

int32_t MemoryStreamEx::read(MutableData* dst, int32_t o, int32_t n)
{
    if (n == 0)
        return 0;
    if (!dst || !m_stream || o < 0 || n < 0 || m_offsetInStream < 0)
        return -1;
    // With 10 bytes left, n 20, o 4 and a destination of fixed size 16, k becomes 10, the room is
    // 12, and an empty destination is lengthened to 14 bytes.
    int32_t k = std::min(n, m_stream->length() - m_offsetInStream);
    k = std::min(k, sizeOf(*dst) - o);
    if (k <= 0)
        return -1;
    if (dst->length() < o + k)
        dst->bytes().resize(o + k);
    std::copy_n(m_stream->bytes().constData() + m_offsetInStream, k, dst->bytes().data() + o);
    m_offsetInStream += k;
    return k;
}

void MemoryStreamEx::writeWithByte(int32_t b)
{
    if (!m_stream || m_offsetInStream < 0)
        return;
    if (m_offsetInStream >= m_stream->length())
        setLength(m_offsetInStream + 1);
    m_stream->bytes()[m_offsetInStream] = char(b);
    ++m_offsetInStream;
}

void MemoryStreamEx::write(const MutableData* src, int32_t o, int32_t n)
{
    if (!src || !m_stream || o < 0 || m_offsetInStream < 0)
        return;
    n = std::min(n, sizeOf(*src) - o);
    // A fixed size can exceed the bytes present, so the length limits the count too.
    n = std::min(n, src->length() - o);
    if (n <= 0)
        return;
    if (m_stream->length() < m_offsetInStream + n)
        setLength(m_offsetInStream + n);
    m_offsetInStream += m_stream->copyFromIndex(m_offsetInStream, *src, o, n);
}

int32_t MemoryStreamEx::seek(int32_t offset, int32_t origin)
{
    switch (origin) {
    case 0:
        m_offsetInStream = offset;
        break;
    case 1:
        m_offsetInStream += offset;
        break;
    case 2:
        // The offset counts back from the end: length 10 and offset 3 give 7, and a negative
        // offset lands past the end.
        m_offsetInStream = length() - offset;
        break;
    default:
        break;
    }
    return m_offsetInStream;
}

int32_t MemoryStreamEx::length() const { return m_stream ? m_stream->length() : 0; }

void MemoryStreamEx::setLength(int32_t n)
{
    if (m_stream && n >= 0)
        m_stream->setFixedSize(n);
}
