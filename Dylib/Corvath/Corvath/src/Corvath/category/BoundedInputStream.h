/*
 * Limits how much can be read from a stream it shares with other owners. The bound counts from the
 * wrapped stream's place at construction, since the position starts at 0.
 */
#pragma once
#include "Corvath/category/Stream.h"

#include <memory>

// Reads from another stream and stops after max bytes (-1: no bound).
class BoundedInputStream : public Stream {
public:
    BoundedInputStream(std::shared_ptr<Stream> stream, int64_t size);
    explicit BoundedInputStream(std::shared_ptr<Stream> stream)
        : BoundedInputStream(std::move(stream), -1)
    {
    }

    int32_t read() override;
    int32_t read(MutableData* buffer) override;
    int32_t read(MutableData* buffer, int32_t o, int32_t n) override;
    int64_t skip(int64_t n) override;
    int64_t available() override;
    void close() override;
    void mark(int32_t readLimit) override;
    void reset() override;
    bool markSupported() override;

    bool isPropagateClose() const { return m_propagateClose; }
    void setPropagateClose(bool on) { m_propagateClose = on; }

private:
    // A negative bound is never exhausted; a bound of 0 is exhausted from the start.
    bool exhausted() const { return m_max >= 0 && m_pos >= m_max; }

    std::shared_ptr<Stream> m_stream;
    int64_t m_max = -1;
    int64_t m_pos = 0;
    // Position saved by mark and restored by reset.
    int64_t m_mark = -1;
    // When false, close leaves the wrapped stream open.
    bool m_propagateClose = true;
};
