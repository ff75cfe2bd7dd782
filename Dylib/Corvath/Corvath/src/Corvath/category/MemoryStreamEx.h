#pragma once
#include "Corvath/category/Stream.h"

#include <memory>

// A stream over a growable buffer with one read/write position.
class MemoryStreamEx : public Stream {
public:
    // Over a new empty buffer.
    MemoryStreamEx();
    // Over the given buffer itself (shared); its fixed size becomes its length.
    explicit MemoryStreamEx(std::shared_ptr<MutableData> data);
    static std::unique_ptr<MemoryStreamEx> memoryStreamEx() { return std::make_unique<MemoryStreamEx>(); }

    using Stream::read;
    using Stream::write;
    int32_t read() override;
    int32_t read(MutableData* dst, int32_t o, int32_t n) override;
    void writeWithByte(int32_t b) override;
    void write(const MutableData* src, int32_t o, int32_t n) override;

    // Sets the position by the origin without clamping; an unknown origin
    // leaves it. Returns the position.
    int32_t seek(int32_t offset, int32_t origin);
    int32_t length() const;
    void setLength(int32_t n);
    int32_t position() const { return m_offsetInStream; }
    void setPosition(int32_t p) { seek(p, 0); }
    int32_t remaining() const { return length() - m_offsetInStream; }
    std::shared_ptr<MutableData> availableData() const { return m_stream; }
    bool canRead() const { return m_stream != nullptr; }
    bool canSeek() const { return m_stream != nullptr; }
    bool canWrite() const { return m_stream != nullptr; }
    std::shared_ptr<MutableData> stream() const { return m_stream; }
    void setStream(std::shared_ptr<MutableData> data) { m_stream = std::move(data); }

private:
    std::shared_ptr<MutableData> m_stream;
    int32_t m_offsetInStream = 0;
};
