/*
 * Assembles bytes into integers by shifting, so the numeric readers give the same result on any
 * host. Each typed reader calls bigRaw or littleRaw with its own width and then narrows or
 * reinterprets the 64-bit result. The two functions that return bytes do not look at the host's
 * order; they rely on the input being little-endian.
 */
#include "Corvath/util/BitConverter.h"

#include <bit>

namespace {

const uint8_t* at(const void* bytes) { return static_cast<const uint8_t*>(bytes); }

// The low-order width bytes of the n-byte big-endian number.
uint64_t bigRaw(const void* bytes, int32_t n, int width)
{
    // Missing or empty input gives 0, so the readers cannot tell it from a real zero.
    if (!bytes || n <= 0)
        return 0;
    uint64_t v = 0;
    // Starts late enough to keep the last width bytes: n = 10 with width 4 reads indexes 6 to 9.
    // With n = 2, FF FE gives 65534 in a 32-bit reader, but -2 in the 16-bit signed one.
    for (int32_t i = n > width ? n - width : 0; i < n; ++i)
        v = (v << 8) | at(bytes)[i];
    return v;
}

uint64_t littleRaw(const void* bytes, int32_t n, int width)
{
    if (!bytes || n <= 0)
        return 0;
    // Extra bytes are dropped from the end here, as the low-order ones come first: 34 12 gives
    // 0x1234.
    const int32_t count = n < width ? n : width;
    uint64_t v = 0;
    // The cast comes before the shift because a byte would otherwise be promoted to int, too
    // narrow for shifts up to 56.
    for (int32_t i = 0; i < count; ++i)
        v |= uint64_t(at(bytes)[i]) << (8 * i);
    return v;
}

} // namespace

bool BitConverter::isLitte_Endian() { return std::endian::native == std::endian::little; }

QByteArray BitConverter::reverseBytes(const void* bytes, int32_t offset, int32_t count)
{
    if (!bytes || count < 1 || offset < 0)
        return QByteArray();
    QByteArray out(count, '\0');
    // With offset 1 and count 3, the bytes 10 20 30 40 give 40 30 20. The caller must make sure
    // that offset + count bytes are readable.
    for (int32_t i = 0; i < count; ++i)
        out[i] = char(at(bytes)[offset + count - 1 - i]);
    return out;
}

int8_t BigEndianBitConverter::bigEndianToInt8(const void* b, int32_t n) { return int8_t(bigRaw(b, n, 1)); }
uint8_t BigEndianBitConverter::bigEndianToUInt8(const void* b, int32_t n) { return uint8_t(bigRaw(b, n, 1)); }
int16_t BigEndianBitConverter::bigEndianToInt16(const void* b, int32_t n) { return int16_t(bigRaw(b, n, 2)); }
uint16_t BigEndianBitConverter::bigEndianToUInt16(const void* b, int32_t n) { return uint16_t(bigRaw(b, n, 2)); }
int32_t BigEndianBitConverter::bigEndianToInt32(const void* b, int32_t n) { return int32_t(bigRaw(b, n, 4)); }
uint32_t BigEndianBitConverter::bigEndianToUInt32(const void* b, int32_t n) { return uint32_t(bigRaw(b, n, 4)); }
int64_t BigEndianBitConverter::bigEndianToInt64(const void* b, int32_t n) { return int64_t(bigRaw(b, n, 8)); }
uint64_t BigEndianBitConverter::bigEndianToUInt64(const void* b, int32_t n) { return bigRaw(b, n, 8); }
int64_t BigEndianBitConverter::bigEndianToLong64(const void* b, int32_t n) { return int64_t(bigRaw(b, n, 8)); }
uint64_t BigEndianBitConverter::bigEndianToULong64(const void* b, int32_t n) { return bigRaw(b, n, 8); }
double BigEndianBitConverter::bigEndianToDouble64(const void* b, int32_t n)
{
    // The bits are taken over, not converted, so fewer than 8 bytes fill only the low end of the
    // pattern and do not give a shorter float's value.
    return std::bit_cast<double>(bigRaw(b, n, 8));
}
float BigEndianBitConverter::bigEndianToFloat32(const void* b, int32_t n)
{
    // Narrowed first because bit_cast needs both types to be of equal size; 3F 80 00 00 gives 1.0.
    return std::bit_cast<float>(uint32_t(bigRaw(b, n, 4)));
}
QByteArray BigEndianBitConverter::bigEndianBytes(const void* b, int32_t n)
{
    QByteArray out = reverseBytes(b, 0, n);
    // Turns the null result for missing input into an empty, non-null array, as littleEndianBytes
    // also returns.
    return out.isNull() ? QByteArray("") : out;
}

int8_t LittleEndianBitConverter::littleEndianToInt8(const void* b, int32_t n) { return int8_t(littleRaw(b, n, 1)); }
uint8_t LittleEndianBitConverter::littleEndianToUInt8(const void* b, int32_t n) { return uint8_t(littleRaw(b, n, 1)); }
int16_t LittleEndianBitConverter::littleEndianToInt16(const void* b, int32_t n) { return int16_t(littleRaw(b, n, 2)); }
uint16_t LittleEndianBitConverter::littleEndianToUInt16(const void* b, int32_t n)
{
    return uint16_t(littleRaw(b, n, 2));
}
int32_t LittleEndianBitConverter::littleEndianToInt32(const void* b, int32_t n) { return int32_t(littleRaw(b, n, 4)); }
uint32_t LittleEndianBitConverter::littleEndianToUInt32(const void* b, int32_t n)
{
    return uint32_t(littleRaw(b, n, 4));
}
int64_t LittleEndianBitConverter::littleEndianToInt64(const void* b, int32_t n) { return int64_t(littleRaw(b, n, 8)); }
uint64_t LittleEndianBitConverter::littleEndianToUInt64(const void* b, int32_t n) { return littleRaw(b, n, 8); }
int64_t LittleEndianBitConverter::littleEndianToLong64(const void* b, int32_t n) { return int64_t(littleRaw(b, n, 8)); }
uint64_t LittleEndianBitConverter::littleEndianToULong64(const void* b, int32_t n) { return littleRaw(b, n, 8); }
double LittleEndianBitConverter::littleEndianToDouble64(const void* b, int32_t n)
{
    // Sign and exponent sit in the last bytes here: six zero bytes followed by F0 3F give 1.0.
    return std::bit_cast<double>(littleRaw(b, n, 8));
}
float LittleEndianBitConverter::littleEndianToFloat32(const void* b, int32_t n)
{
    return std::bit_cast<float>(uint32_t(littleRaw(b, n, 4)));
}
QByteArray LittleEndianBitConverter::littleEndianBytes(const void* b, int32_t n)
{
    if (!b || n < 1)
        return QByteArray("");
    // Makes a copy of the n bytes, so the result does not depend on the caller's buffer.
    return QByteArray(static_cast<const char*>(b), n);
}
