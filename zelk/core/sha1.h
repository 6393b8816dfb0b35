// SHA-1 (FIPS 180-1) of a byte string: a context fed in pieces, and two one-call forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zelk {

enum { SHA1_HASH_SIZE = 20, SHA1_BLOCK_SIZE = 64 };

struct NSHA1Context {
    uint32_t hash[SHA1_HASH_SIZE / 4];
    // The message length in bits, as two halves of a 64-bit count.
    uint32_t lengthLow;
    uint32_t lengthHigh;
    int blockIndex;
    uint8_t block[SHA1_BLOCK_SIZE];
    bool computed;
    // Set once the message passes 2^64 bits or input comes after the result.
    bool corrupted;
};

bool SHA1Reset(NSHA1Context* context);
// False for a null context or data, or a message too long to hash. Input after SHA1Result
// spoils the context: it and every later SHA1Result fail until SHA1Reset.
bool SHA1Input(NSHA1Context* context, const uint8_t* data, size_t length);
// Pads and finishes the message on the first call; later calls give the same digest.
bool SHA1Result(NSHA1Context* context, uint8_t digest[SHA1_HASH_SIZE]);
void SHA1PadMessage(NSHA1Context* context);
void SHA1ProcessMessageBlock(NSHA1Context* context);

// The digest as 40 lower-case hex digits.
std::string SHA1(const std::string& message);
// The 20 digest bytes into digest.
void SHA1(const std::string& message, unsigned char* digest);

} // namespace zelk
