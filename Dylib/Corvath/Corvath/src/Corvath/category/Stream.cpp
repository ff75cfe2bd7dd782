/*
 * Supplies the buffer, skip and copy operations of a byte stream on top of two primitives, read()
 * and writeWithByte(), which throw until a subclass overrides them. The buffer forms check their
 * arguments and then loop over the primitives one byte at a time; a subclass may override the
 * ranged forms to move blocks instead. The static helpers work on any stream through its virtual
 * reads and writes. The copy and copyLarge overloads all end in copyChunks, differing only in
 * buffer and target.
 */
#include "Corvath/category/Stream.h"

#include <algorithm>

int32_t Stream::read() { throw StreamException(QStringLiteral("Not Implement"), QStringLiteral("read")); }

int32_t Stream::read(MutableData* buffer)
{
    if (!buffer)
        throw StreamException(QStringLiteral("NullPointer"));
    return read(buffer, 0, buffer->length());
}

int32_t Stream::read(MutableData* buffer, int32_t o, int32_t n)
{
    if (!buffer)
        throw StreamException(QStringLiteral("NullPointer"));
    // Comparing n with the space left avoids the sum o + n, which could overflow. With length 10
    // and o 8, an n of 3 exceeds the 2 left and throws.
    if (o < 0 || n < 0 || n > buffer->length() - o)
        throw StreamException(QStringLiteral("IndexOutOfBounds"));
    if (n == 0)
        return 0;
    // The first byte is read outside the try block, so a failure here reaches the caller; a later
    // one only shortens the count.
    int32_t c = read();
    if (c == -1)
        return -1;
    char* bytes = buffer->bytes().data();
    bytes[o] = char(c);
    int32_t i = 1;
    try {
        for (; i < n; ++i) {
            c = read();
            if (c == -1)
                break;
            bytes[o + i] = char(c);
        }
    } catch (const StreamException&) {
        // What was read before the failure stands.
    }
    return i;
}

void Stream::writeWithByte(int32_t) { throw StreamException(QStringLiteral("Not Implement"), QStringLiteral("write")); }

void Stream::write(const MutableData* buffer)
{
    if (!buffer)
        throw StreamException(QStringLiteral("NullPointer"));
    write(buffer, 0, buffer->length());
}

void Stream::write(const MutableData* buffer, int32_t o, int32_t n)
{
    if (!buffer)
        throw StreamException(QStringLiteral("NullPointer"));
    const int64_t len = buffer->length();
    // The sum is widened to 64 bits first, since two large 32-bit values could wrap to a negative
    // number and pass the check.
    if (o < 0 || o > len || n < 0 || int64_t(o) + n > len)
        throw StreamException(QStringLiteral("IndexOutOfBounds"));
    // The cast keeps bytes in 0..255: a stored 0xFF is passed as 255, not as -1.
    for (int32_t i = 0; i < n; ++i)
        writeWithByte(uint8_t(buffer->bytes().at(o + i)));
}

int64_t Stream::skip(int64_t n)
{
    if (n < 1)
        return 0;
    // The scratch buffer is no larger than needed. Skipping 5000 bytes takes requests of 2048,
    // 2048 and 904 when each read is full.
    const int32_t size = int32_t(std::min<int64_t>(n, kSkipBuffer));
    MutableData scratch = MutableData::initWithSize(size);
    int64_t left = n;
    while (left > 0) {
        const int32_t got = read(&scratch, 0, int32_t(std::min<int64_t>(left, size)));
        if (got < 0)
            break;
        left -= got;
    }
    return n - left;
}

int64_t Stream::available() { return 0; }
void Stream::mark(int32_t) { }
void Stream::reset() { }
bool Stream::markSupported() { return false; }
void Stream::close() { }

int32_t Stream::readFully(Stream& stream, MutableData& buffer) { return readFully(stream, buffer, 0, buffer.length()); }

// Repeats short reads until n bytes have arrived, each one placed after the last. The end of the
// data is no error here: a result below n is the only sign of it.
int32_t Stream::readFully(Stream& stream, MutableData& buffer, int32_t o, int32_t n)
{
    int32_t total = 0;
    while (total < n) {
        const int32_t got = stream.read(&buffer, o + total, n - total);
        if (got < 0)
            break;
        total += got;
    }
    return total;
}

int64_t Stream::skip(Stream& stream, int64_t n)
{
    if (n < 0)
        throw StreamException(
            QStringLiteral("IllegalArgument"), QStringLiteral("Skip count must be non-negative, actual: %1").arg(n));
    if (n == 0)
        return 0;
    // The bytes are read and thrown away rather than passed to the stream's own skip(), so the
    // count is of bytes really delivered.
    MutableData scratch = MutableData::initWithSize(kSkipBuffer);
    int64_t left = n;
    while (left > 0) {
        const int32_t got = stream.read(&scratch, 0, int32_t(std::min<int64_t>(left, kSkipBuffer)));
        if (got <= 0)
            break;
        left -= got;
    }
    return n - left;
}

void Stream::skipFully(Stream& stream, int64_t n)
{
    if (n < 0)
        throw StreamException(
            QStringLiteral("IllegalArgument"), QStringLiteral("Bytes to skip must not be negative: %1").arg(n));
    // A short skip becomes an exception, but the bytes already passed over stay consumed.
    const int64_t done = skip(stream, n);
    if (done != n)
        throw StreamException(QStringLiteral("EOF"), QStringLiteral("Bytes to skip: %1 actual: %2").arg(n).arg(done));
}

namespace {

template <typename Out> int64_t copyChunks(Stream& input, Out&& put, MutableData& buffer)
{
    int32_t got = input.read(&buffer);
    if (got == -1)
        return 0;
    int64_t total = 0;
    // A read that moves nothing ends the copy too, so a stream that answers
    // 0 cannot spin here.
    while (got > 0) {
        // put is told only the count; the callers' lambdas take the bytes from this same buffer,
        // so it must run before the next read overwrites them.
        put(got);
        total += got;
        got = input.read(&buffer);
    }
    return total;
}

int32_t asInt32(int64_t total) { return total < 2147483648LL ? int32_t(total) : -1; }

} // namespace

int64_t Stream::copyLarge(Stream& input, FileHandle& output, MutableData& buffer)
{
    return copyChunks(
        input, [&](int32_t got) { output.write(buffer, 0, got); }, buffer);
}

int64_t Stream::copy(Stream& input, FileHandle& output, int32_t bufferSize)
{
    // A buffer of at least one byte is needed: with length 0 the ranged read gives 0, and the copy
    // would end at once with nothing moved.
    MutableData buffer = MutableData::initWithSize(std::max(bufferSize, 1));
    return copyLarge(input, output, buffer);
}

int64_t Stream::copyLarge(Stream& input, FileHandle& output) { return copy(input, output, 4096); }

int32_t Stream::copy(Stream& input, FileHandle& output) { return asInt32(copyLarge(input, output)); }

int64_t Stream::copyLarge(Stream& input, Stream& output, MutableData& buffer)
{
    return copyChunks(
        input, [&](int32_t got) { output.write(&buffer, 0, got); }, buffer);
}

int64_t Stream::copy(Stream& input, Stream& output, int32_t bufferSize)
{
    MutableData buffer = MutableData::initWithSize(std::max(bufferSize, 1));
    return copyLarge(input, output, buffer);
}

int64_t Stream::copyLarge(Stream& input, Stream& output) { return copy(input, output, 4096); }

int32_t Stream::copy(Stream& input, Stream& output) { return asInt32(copyLarge(input, output)); }
