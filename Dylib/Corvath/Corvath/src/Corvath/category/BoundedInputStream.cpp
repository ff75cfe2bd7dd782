/*
 * Forwards calls to the wrapped stream while counting the bytes taken, and uses that position to
 * end reads at the bound. Mark and reset save and restore the position along with the wrapped
 * stream's own.
 */
#include "Corvath/category/BoundedInputStream.h"

#include <algorithm>

BoundedInputStream::BoundedInputStream(std::shared_ptr<Stream> stream, int64_t size)
    : m_stream(std::move(stream))
    , m_max(size)
{
}

int32_t BoundedInputStream::read()
{
    if (exhausted())
        return -1;
    const int32_t b = m_stream->read();
    ++m_pos;
    return b;
}

int32_t BoundedInputStream::read(MutableData* buffer) { return read(buffer, 0, buffer ? buffer->length() : 0); }

int32_t BoundedInputStream::read(MutableData* buffer, int32_t o, int32_t n)
{
    if (m_max >= 0) {
        if (m_pos >= m_max)
            return -1;
        // With a bound of 10 and position 8, a request for 5 bytes is cut to 2.
        n = int32_t(std::min<int64_t>(n, m_max - m_pos));
    }
    const int32_t got = m_stream->read(buffer, o, n);
    // End of stream is not a count and must not move the position.
    if (got == -1)
        return -1;
    m_pos += got;
    return got;
}

int64_t BoundedInputStream::skip(int64_t n)
{
    if (m_max >= 0)
        n = std::min(n, m_max - m_pos);
    const int64_t skipped = m_stream->skip(n);
    m_pos += skipped;
    return skipped;
}

int64_t BoundedInputStream::available()
{
    if (exhausted())
        return 0;
    return m_stream->available();
}

void BoundedInputStream::close()
{
    if (m_propagateClose)
        m_stream->close();
}

void BoundedInputStream::mark(int32_t readLimit)
{
    m_stream->mark(readLimit);
    // Set after the wrapped call, so an exception there leaves the earlier mark unchanged.
    m_mark = m_pos;
}

void BoundedInputStream::reset()
{
    m_stream->reset();
    m_pos = m_mark;
}

bool BoundedInputStream::markSupported() { return m_stream->markSupported(); }
