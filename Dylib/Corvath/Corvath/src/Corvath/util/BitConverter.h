#pragma once
#include <QByteArray>

#include <cstdint>

// Raw bytes to numbers and back in a chosen byte order. Counts are signed 32-bit;
// a count of 0 or below reads as 0.
class BitConverter {
public:
    // The host this runs on is little-endian.
    static bool isLitte_Endian();
    // bytes[offset .. offset + count) in reverse order; null for a count below 1.
    static QByteArray reverseBytes(const void* bytes, int32_t offset, int32_t count);
};

// The n bytes are one big-endian number; a reader keeps its low-order bytes of
// the type's width, zero-filled at the top (never sign-extended) when n is smaller.
class BigEndianBitConverter : public BitConverter {
public:
    static int8_t bigEndianToInt8(const void* bytes, int32_t n);
    static uint8_t bigEndianToUInt8(const void* bytes, int32_t n);
    static int16_t bigEndianToInt16(const void* bytes, int32_t n);
    static uint16_t bigEndianToUInt16(const void* bytes, int32_t n);
    static int32_t bigEndianToInt32(const void* bytes, int32_t n);
    static uint32_t bigEndianToUInt32(const void* bytes, int32_t n);
    static int64_t bigEndianToInt64(const void* bytes, int32_t n);
    static uint64_t bigEndianToUInt64(const void* bytes, int32_t n);
    static int64_t bigEndianToLong64(const void* bytes, int32_t n);
    static uint64_t bigEndianToULong64(const void* bytes, int32_t n);
    static double bigEndianToDouble64(const void* bytes, int32_t n);
    static float bigEndianToFloat32(const void* bytes, int32_t n);
    // Host order to big-endian: the n bytes reversed.
    static QByteArray bigEndianBytes(const void* bytes, int32_t n);
};

// The first min(n, width) bytes are a little-endian number, zero-filled at the
// top; no byte past the n given is read.
class LittleEndianBitConverter : public BitConverter {
public:
    static int8_t littleEndianToInt8(const void* bytes, int32_t n);
    static uint8_t littleEndianToUInt8(const void* bytes, int32_t n);
    static int16_t littleEndianToInt16(const void* bytes, int32_t n);
    static uint16_t littleEndianToUInt16(const void* bytes, int32_t n);
    static int32_t littleEndianToInt32(const void* bytes, int32_t n);
    static uint32_t littleEndianToUInt32(const void* bytes, int32_t n);
    static int64_t littleEndianToInt64(const void* bytes, int32_t n);
    static uint64_t littleEndianToUInt64(const void* bytes, int32_t n);
    static int64_t littleEndianToLong64(const void* bytes, int32_t n);
    static uint64_t littleEndianToULong64(const void* bytes, int32_t n);
    static double littleEndianToDouble64(const void* bytes, int32_t n);
    static float littleEndianToFloat32(const void* bytes, int32_t n);
    // The n bytes as they are (the host is little-endian).
    static QByteArray littleEndianBytes(const void* bytes, int32_t n);
};
