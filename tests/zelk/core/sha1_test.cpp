/*
 * Checks SHA-1 against known digests, first through the one-call forms and then through a context
 * that is reset, fed and asked for its result. The same long message is fed in pieces of several
 * sizes, which must not affect the digest. The last test covers the order of calls a context
 * accepts, null arguments and the limit of its length counter.
 */
#include "zelk/core/sha1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace zelk;

namespace {

// The message is a std::string built with an explicit length where needed, because one of the
// messages contains a zero byte.
struct Vector {
    std::string message;
    const char* digest;
};

std::string Hex(const uint8_t* digest)
{
    static const char kHex[] = "0123456789abcdef";
    std::string s;
    // The high four bits come first, so the byte 0xa9 becomes "a9", as in the expected lowercase
    // text.
    for (int i = 0; i < SHA1_HASH_SIZE; ++i) {
        s += kHex[digest[i] >> 4];
        s += kHex[digest[i] & 15];
    }
    return s;
}

// The FIPS 180 examples, then lengths on each side of the point where the padding
// needs a block of its own (digests from coreutils' sha1sum).
const Vector kVectors[] = {
    {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
    {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
    {std::string(63, 'a'), "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
    {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
    {std::string(65, 'a'), "11655326c708d70319be2610e8a57d9a5b959d3b"},
    {std::string("\x00\xff\x80", 3), "e4bc8a01806054986edd720593bc12f760eca5b9"},
};

} // namespace

TEST(Sha1, KnownDigests)
{
    for (const Vector& v : kVectors) {
        const size_t size = v.message.size();
        // This form returns the digest as hex text, while the one below fills a buffer with raw
        // bytes.
        EXPECT_EQ(SHA1(v.message), v.digest) << "length " << size;
        unsigned char digest[SHA1_HASH_SIZE];
        SHA1(v.message, digest);
        EXPECT_EQ(Hex(digest), v.digest) << "length " << size;
    }
}

TEST(Sha1, InputInPiecesGivesTheSameDigest)
{
    const std::string message(1000000, 'a');
    const auto* bytes = reinterpret_cast<const uint8_t*>(message.data());
    // Piece sizes that fall on, before and after block ends.
    for (size_t piece : {size_t(1), size_t(7), size_t(63), size_t(64), size_t(65), size_t(4096)}) {
        NSHA1Context context;
        ASSERT_TRUE(SHA1Reset(&context));
        // The last piece may be shorter: 1000000 = 142857 * 7 + 1, so with pieces of 7 the final
        // call passes 1 byte. Without std::min it would read past the message.
        for (size_t at = 0; at < message.size(); at += piece)
            ASSERT_TRUE(SHA1Input(&context, bytes + at, std::min(piece, message.size() - at)));
        uint8_t digest[SHA1_HASH_SIZE];
        ASSERT_TRUE(SHA1Result(&context, digest));
        EXPECT_EQ(Hex(digest), "34aa973cd4c4daa4f61eeb2bdbad27316534016f") << "piece " << piece;
    }
}

TEST(Sha1, ContextStateRules)
{
    NSHA1Context context;
    ASSERT_TRUE(SHA1Reset(&context));
    const uint8_t abc[] = {'a', 'b', 'c'};
    ASSERT_TRUE(SHA1Input(&context, abc, 3));
    uint8_t first[SHA1_HASH_SIZE], again[SHA1_HASH_SIZE];
    ASSERT_TRUE(SHA1Result(&context, first));
    // Asking twice must not pad and hash the context a second time.
    ASSERT_TRUE(SHA1Result(&context, again));
    EXPECT_EQ(Hex(first), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Hex(again), Hex(first));

    // Input after the result spoils the context until it is reset.
    EXPECT_FALSE(SHA1Input(&context, abc, 3));
    // The failure sticks to the context, so the result is refused as well, even though one was
    // available before.
    EXPECT_FALSE(SHA1Result(&context, again));
    ASSERT_TRUE(SHA1Reset(&context));
    ASSERT_TRUE(SHA1Input(&context, abc, 3));
    ASSERT_TRUE(SHA1Result(&context, again));
    EXPECT_EQ(Hex(again), Hex(first));

    EXPECT_FALSE(SHA1Reset(nullptr));
    EXPECT_FALSE(SHA1Input(nullptr, abc, 3));
    ASSERT_TRUE(SHA1Reset(&context));
    EXPECT_FALSE(SHA1Input(&context, nullptr, 3));
    // A null pointer is accepted when the length is zero, and the refused call just before it does
    // not get in the way.
    EXPECT_TRUE(SHA1Input(&context, nullptr, 0));
    EXPECT_FALSE(SHA1Result(&context, nullptr));
    EXPECT_FALSE(SHA1Result(nullptr, first));

    // One byte more than 2^64 - 1 bits can count.
    ASSERT_TRUE(SHA1Reset(&context));
    // The two fields hold the message length in bits as one 64-bit number. They are set to 2^64 -
    // 8, so one more byte, 8 bits, would bring the count to 2^64 and wrap it to zero.
    context.lengthHigh = 0xFFFFFFFF;
    context.lengthLow = 0xFFFFFFF8;
    EXPECT_FALSE(SHA1Input(&context, abc, 1));
    // An overflow spoils the context in the same way as late input.
    EXPECT_FALSE(SHA1Result(&context, first));
}
