#pragma once
// The MD5 message digest (RFC 1321) with its reference interface: a context
// started by MD5Init, fed by MD5Update and closed by MD5Final into 16 bytes.
// C++ linkage on purpose: libmd, loaded into the same process by the desktop's
// libraries, exports these names in C, and either would take the other's place.
#include <stdint.h>

typedef struct MD5_CTX {
    uint32_t state[4]; // A, B, C, D
    uint32_t count[2]; // bits fed, modulo 2^64, low word first
    unsigned char buffer[64]; // the block being filled
} MD5_CTX;

void MD5Init(MD5_CTX* context);
void MD5Update(MD5_CTX* context, const unsigned char* input, unsigned int length);
// Writes the digest and clears the context.
void MD5Final(unsigned char digest[16], MD5_CTX* context);

// The inner steps: one 64-byte block into the state, and words to and from
// little-endian bytes (length in bytes, a multiple of 4).
void MD5Transform(uint32_t state[4], const unsigned char block[64]);
void MD5Encode(unsigned char* output, const uint32_t* input, unsigned int length);
void MD5Decode(uint32_t* output, const unsigned char* input, unsigned int length);
