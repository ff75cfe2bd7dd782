/*
 * Computes an MD5 digest piece by piece. A context carries the running state, the number of bits
 * fed and the block not yet full; MD5Update completes that block and puts each full one through
 * MD5Transform. MD5Final adds the padding and the length through MD5Update itself, then writes out
 * the state. A context must pass through MD5Init before its first update, and again after
 * MD5Final, which zeroes it.
 */
#include "Corvath/mac_file/file_duplicate/md5.h"

#include <cstring>

namespace {

// The sine table: the integer part of 2^32 * |sin(i + 1)|.
constexpr uint32_t kSine[64] = {
    0xd76aa478,
    0xe8c7b756,
    0x242070db,
    0xc1bdceee,
    0xf57c0faf,
    0x4787c62a,
    0xa8304613,
    0xfd469501,
    0x698098d8,
    0x8b44f7af,
    0xffff5bb1,
    0x895cd7be,
    0x6b901122,
    0xfd987193,
    0xa679438e,
    0x49b40821,
    0xf61e2562,
    0xc040b340,
    0x265e5a51,
    0xe9b6c7aa,
    0xd62f105d,
    0x02441453,
    0xd8a1e681,
    0xe7d3fbc8,
    0x21e1cde6,
    0xc33707d6,
    0xf4d50d87,
    0x455a14ed,
    0xa9e3e905,
    0xfcefa3f8,
    0x676f02d9,
    0x8d2a4c8a,
    0xfffa3942,
    0x8771f681,
    0x6d9d6122,
    0xfde5380c,
    0xa4beea44,
    0x4bdecfa9,
    0xf6bb4b60,
    0xbebfbc70,
    0x289b7ec6,
    0xeaa127fa,
    0xd4ef3085,
    0x04881d05,
    0xd9d4d039,
    0xe6db99e5,
    0x1fa27cf8,
    0xc4ac5665,
    0xf4292244,
    0x432aff97,
    0xab9423a7,
    0xfc93a039,
    0x655b59c3,
    0x8f0ccc92,
    0xffeff47d,
    0x85845dd1,
    0x6fa87e4f,
    0xfe2ce6e0,
    0xa3014314,
    0x4e0811a1,
    0xf7537e82,
    0xbd3af235,
    0x2ad7d2bb,
    0xeb86d391,
};

// Left rotations of the four rounds.
constexpr unsigned kShift[4][4] = { { 7, 12, 17, 22 }, { 5, 9, 14, 20 }, { 4, 11, 16, 23 }, { 6, 10, 15, 21 } };

// One marker byte, 0x80, then zeros. MD5Final takes between 1 and 64 bytes of it, so the table may
// not be shorter.
constexpr unsigned char kPadding[64] = { 0x80 };

// n must lie between 1 and 31, as every entry of kShift does: with 0 the right shift would be by
// 32, which is undefined.
uint32_t rotateLeft(uint32_t x, unsigned n) { return (x << n) | (x >> (32 - n)); }

} // namespace

void MD5Init(MD5_CTX* context)
{
    context->count[0] = context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

void MD5Update(MD5_CTX* context, const unsigned char* input, unsigned int length)
{
    // The bytes waiting in the buffer follow from the bit count: after 70 bytes the count is 560,
    // 560 >> 3 is 70, and 70 & 63 leaves 6.
    unsigned int index = (context->count[0] >> 3) & 0x3F;
    // A sum smaller than what was added means the low word wrapped, so one is carried into the
    // high word.
    if ((context->count[0] += uint32_t(length) << 3) < (uint32_t(length) << 3))
        context->count[1]++;
    // The top three bits of length fall out of the shift by 3 above; they belong to the high word.
    context->count[1] += uint32_t(length) >> 29;
    const unsigned int partLength = 64 - index;
    unsigned int i = 0;
    if (length >= partLength) {
        std::memcpy(&context->buffer[index], input, partLength);
        MD5Transform(context->state, context->buffer);
        // Whole blocks are digested straight from the input. With 6 bytes waiting and 200 given,
        // 58 complete the buffer, two blocks follow from i = 58 and 122, and the 14 bytes from 186
        // are kept for later.
        for (i = partLength; i + 63 < length; i += 64)
            MD5Transform(context->state, &input[i]);
        index = 0;
    }
    if (length > i)
        std::memcpy(&context->buffer[index], &input[i], length - i);
}

void MD5Final(unsigned char digest[16], MD5_CTX* context)
{
    unsigned char bits[8];
    // The length must be saved before the padding goes in, because MD5Update counts the padding
    // too.
    MD5Encode(bits, context->count, 8);
    const unsigned int index = (context->count[0] >> 3) & 0x3f;
    // Padding stops 8 bytes short of a block's end to leave room for the length. 3 bytes take 53
    // of padding (3 + 53 + 8 = 64); 60 bytes leave no room, so they take 60 and fill a second
    // block (128).
    MD5Update(context, kPadding, index < 56 ? 56 - index : 120 - index);
    MD5Update(context, bits, 8);
    MD5Encode(digest, context->state, 16);
    std::memset(context, 0, sizeof *context);
}

void MD5Transform(uint32_t state[4], const unsigned char block[64])
{
    uint32_t x[16];
    MD5Decode(x, block, 64);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (unsigned i = 0; i < 64; ++i) {
        const unsigned round = i / 16;
        uint32_t f;
        unsigned word;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            word = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            word = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            word = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            word = (7 * i) % 16;
            break;
        }
        // Each round visits all 16 words once, since the steps 5, 3 and 7 share no factor with 16;
        // round 1 begins with words 1, 6 and 11.
        const uint32_t next = b + rotateLeft(a + f + kSine[i] + x[word], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The block's result is added to the state it started from, so each block depends on those
    // before it and their order matters.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    std::memset(x, 0, sizeof x);
}

void MD5Encode(unsigned char* output, const uint32_t* input, unsigned int length)
{
    for (unsigned int i = 0, j = 0; j < length; ++i, j += 4) {
        output[j] = static_cast<unsigned char>(input[i] & 0xff);
        output[j + 1] = static_cast<unsigned char>((input[i] >> 8) & 0xff);
        output[j + 2] = static_cast<unsigned char>((input[i] >> 16) & 0xff);
        output[j + 3] = static_cast<unsigned char>((input[i] >> 24) & 0xff);
    }
}

void MD5Decode(uint32_t* output, const unsigned char* input, unsigned int length)
{
    for (unsigned int i = 0, j = 0; j < length; ++i, j += 4)
        output[i] = uint32_t(input[j]) | (uint32_t(input[j + 1]) << 8) | (uint32_t(input[j + 2]) << 16)
            | (uint32_t(input[j + 3]) << 24);
}
