#pragma once
#include "Corvath/category/Stream.h"

#include <memory>

// Forwards reads to another stream with hooks before and after each read.
// Failures of the wrapped stream are absorbed: reads give -1, skip and
// available 0.
class ProxyInputStream : public Stream {
public:
    explicit ProxyInputStream(std::shared_ptr<Stream> stream);

    using Stream::read;
    int32_t read() override;
    int32_t read(MutableData* buffer) override;
    int32_t read(MutableData* buffer, int32_t o, int32_t n) override;
    int64_t skip(int64_t n) override;
    int64_t available() override;
    void mark(int32_t readLimit) override;
    void reset() override;
    bool markSupported() override;

protected:
    virtual void beforeRead(int32_t n);
    virtual void afterRead(int32_t n);

    std::shared_ptr<Stream> m_stream;
};
