#pragma once
#include "Corvath/category/NSFileHandleExtendTool.h"
#include "Corvath/category/NSMutableDataExtendTool.h"
#include "Corvath/category/StreamException.h"

#include <cstdint>

// The abstract byte stream: single-byte reads give 0..255 or -1 at the end,
// ranged reads the count or -1 at the end. Bad arguments and the abstract
// operations raise StreamException.
class Stream {
public:
    virtual ~Stream() = default;

    virtual int32_t read();
    virtual int32_t read(MutableData* buffer);
    virtual int32_t read(MutableData* buffer, int32_t o, int32_t n);
    virtual void writeWithByte(int32_t b);
    virtual void write(const MutableData* buffer);
    virtual void write(const MutableData* buffer, int32_t o, int32_t n);
    virtual int64_t skip(int64_t n);
    virtual int64_t available();
    virtual void mark(int32_t readLimit);
    virtual void reset();
    virtual bool markSupported();
    virtual void close();

    static int32_t readFully(Stream& stream, MutableData& buffer);
    static int32_t readFully(Stream& stream, MutableData& buffer, int32_t o, int32_t n);
    static int64_t skip(Stream& stream, int64_t n);
    static void skipFully(Stream& stream, int64_t n);

    static int64_t copyLarge(Stream& input, FileHandle& output, MutableData& buffer);
    static int64_t copy(Stream& input, FileHandle& output, int32_t bufferSize);
    static int64_t copyLarge(Stream& input, FileHandle& output);
    // The total as 32 bits: -1 from 2 GiB on (everything is still copied).
    static int32_t copy(Stream& input, FileHandle& output);

    static int64_t copyLarge(Stream& input, Stream& output, MutableData& buffer);
    static int64_t copy(Stream& input, Stream& output, int32_t bufferSize);
    static int64_t copyLarge(Stream& input, Stream& output);
    static int32_t copy(Stream& input, Stream& output);

protected:
    static constexpr int32_t kSkipBuffer = 2048;
};
