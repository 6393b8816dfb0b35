/*
 * Hashes a byte string in 64-byte blocks, with all running state held in the caller's context. A
 * context must be reset before its first input; input then gathers bytes in the block buffer and
 * folds each full block into the five hash words. Asking for the result pads and folds the tail,
 * then reads the digest out of those words. The string overloads run that whole sequence on a
 * local context.
 */
#include "zelk/core/sha1.h"

#include "zelk/core/string_util.h"

namespace zelk {

namespace {

uint32_t RotateLeft(uint32_t word, int bits) { return (word << bits) | (word >> (32 - bits)); }

} // namespace

bool SHA1Reset(NSHA1Context* context)
{
    if (!context) return false;
    context->hash[0] = 0x67452301;
    context->hash[1] = 0xEFCDAB89;
    context->hash[2] = 0x98BADCFE;
    context->hash[3] = 0x10325476;
    context->hash[4] = 0xC3D2E1F0;
    context->lengthLow = 0;
    context->lengthHigh = 0;
    context->blockIndex = 0;
    for (uint8_t& b : context->block) b = 0;
    context->computed = false;
    context->corrupted = false;
    return true;
}

bool SHA1Input(NSHA1Context* context, const uint8_t* data, size_t length)
{
    if (!context) return false;
    // Once the result is taken, the hash words include the padding, so more input could not
    // continue the message. The test comes before the empty-input return, so even a zero-length
    // call spoils a finished context.
    if (context->computed) context->corrupted = true;
    if (context->corrupted) return false;
    if (length == 0) return true;
    if (!data) return false;
    for (size_t i = 0; i < length; ++i) {
        context->block[context->blockIndex++] = data[i];
        context->lengthLow += 8;
        // The low half reaches zero after 2^32 bits, which is 512 MiB of input, and carries into
        // the high half.
        if (context->lengthLow == 0 && ++context->lengthHigh == 0) {
            context->corrupted = true;
            return false;
        }
        if (context->blockIndex == SHA1_BLOCK_SIZE) SHA1ProcessMessageBlock(context);
    }
    return true;
}

bool SHA1Result(NSHA1Context* context, uint8_t digest[SHA1_HASH_SIZE])
{
    if (!context || !digest || context->corrupted) return false;
    // Padding alters the hash words, so a repeated call must skip it and only read them again.
    if (!context->computed) {
        SHA1PadMessage(context);
        // The block held message bytes; the digest must not leave them behind.
        for (uint8_t& b : context->block) b = 0;
        context->lengthLow = 0;
        context->lengthHigh = 0;
        context->computed = true;
    }
    // Each word goes out high byte first, whatever the machine's byte order: i = 5 takes hash[1]
    // >> 16, its second byte.
    for (int i = 0; i < SHA1_HASH_SIZE; ++i)
        digest[i] = uint8_t(context->hash[i >> 2] >> (8 * (3 - (i & 3))));
    return true;
}

// The message is followed by one 1 bit, zero bits up to 448 bits mod 512, and the
// 64-bit big-endian bit length; when the length no longer fits, a block of its own
// takes it.
void SHA1PadMessage(NSHA1Context* context)
{
    // This byte fits because SHA1Input folds a block as soon as it fills, leaving blockIndex at 63
    // at most. After 55 message bytes the index becomes 56 and the length still fits; after 56 it
    // becomes 57 and a second block is needed.
    context->block[context->blockIndex++] = 0x80;
    if (context->blockIndex > SHA1_BLOCK_SIZE - 8) {
        while (context->blockIndex < SHA1_BLOCK_SIZE) context->block[context->blockIndex++] = 0;
        SHA1ProcessMessageBlock(context);
    }
    while (context->blockIndex < SHA1_BLOCK_SIZE - 8) context->block[context->blockIndex++] = 0;
    for (int i = 0; i < 4; ++i) {
        context->block[56 + i] = uint8_t(context->lengthHigh >> (24 - 8 * i));
        context->block[60 + i] = uint8_t(context->lengthLow >> (24 - 8 * i));
    }
    SHA1ProcessMessageBlock(context);
}

void SHA1ProcessMessageBlock(NSHA1Context* context)
{
    static const uint32_t kRound[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        const uint8_t* p = context->block + 4 * t;
        w[t] = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
    for (int t = 16; t < 80; ++t) w[t] = RotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    uint32_t a = context->hash[0], b = context->hash[1], c = context->hash[2];
    uint32_t d = context->hash[3], e = context->hash[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f;
        if (t < 20)
            f = (b & c) | (~b & d);
        else if (t < 40 || t >= 60)
            f = b ^ c ^ d;
        else
            f = (b & c) | (b & d) | (c & d);
        // The sum wraps modulo 2^32 by design, and must be taken before the shifts below overwrite
        // a and e.
        const uint32_t temp = RotateLeft(a, 5) + f + e + w[t] + kRound[t / 20];
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = temp;
    }
    context->hash[0] += a;
    context->hash[1] += b;
    context->hash[2] += c;
    context->hash[3] += d;
    context->hash[4] += e;
    // SHA1Input starts its next block from this zero, and SHA1PadMessage relies on it to zero-fill
    // bytes 0 to 55 of an extra block.
    context->blockIndex = 0;
}

void SHA1(const std::string& message, unsigned char* digest)
{
    NSHA1Context context;
    SHA1Reset(&context);
    SHA1Input(&context, reinterpret_cast<const uint8_t*>(message.data()), message.size());
    SHA1Result(&context, digest);
}

std::string SHA1(const std::string& message)
{
    uint8_t digest[SHA1_HASH_SIZE];
    SHA1(message, digest);
    return IntToHexStr(digest, SHA1_HASH_SIZE);
}

} // namespace zelk
