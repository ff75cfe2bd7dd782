/*
 * Wraps another stream so that a subclass can watch its reads: beforeRead gets the size asked for,
 * afterRead the outcome. A StreamException from the wrapped stream or from a hook ends a read with
 * -1, the same answer as the end of the data. mark, reset and markSupported are plain forwards, so
 * their exceptions do reach the caller.
 */
#include "Corvath/category/ProxyInputStream.h"

ProxyInputStream::ProxyInputStream(std::shared_ptr<Stream> stream)
    : m_stream(std::move(stream))
{
}

int32_t ProxyInputStream::read()
{
    try {
        beforeRead(1);
        const int32_t b = m_stream->read();
        // The hook gets a count, not the byte: reading the byte 65 reports 1, the end reports -1.
        afterRead(b != -1 ? 1 : -1);
        return b;
    } catch (const StreamException&) {
        return -1;
    }
}

int32_t ProxyInputStream::read(MutableData* buffer)
{
    try {
        // A null buffer is announced as 0 bytes, and the call is still forwarded.
        beforeRead(buffer ? buffer->length() : 0);
        const int32_t n = m_stream->read(buffer);
        afterRead(n);
        return n;
    } catch (const StreamException&) {
        return -1;
    }
}

int32_t ProxyInputStream::read(MutableData* buffer, int32_t o, int32_t n)
{
    try {
        beforeRead(n);
        const int32_t got = m_stream->read(buffer, o, n);
        afterRead(got);
        return got;
    } catch (const StreamException&) {
        return -1;
    }
}

int64_t ProxyInputStream::skip(int64_t n)
{
    try {
        return m_stream->skip(n);
    } catch (const StreamException&) {
        return 0;
    }
}

int64_t ProxyInputStream::available()
{
    try {
        return m_stream->available();
    } catch (const StreamException&) {
        return 0;
    }
}

void ProxyInputStream::mark(int32_t readLimit) { m_stream->mark(readLimit); }
void ProxyInputStream::reset() { m_stream->reset(); }
bool ProxyInputStream::markSupported() { return m_stream->markSupported(); }
void ProxyInputStream::beforeRead(int32_t) { }
void ProxyInputStream::afterRead(int32_t) { }
