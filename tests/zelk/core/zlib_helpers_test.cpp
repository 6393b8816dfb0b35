/*
 * Tests ZlibEncode and ZlibDecode against the reference streams of QtStream and against the header
 * and checksum that the zlib format prescribes. Decoding is tried in two forms, into a fixed
 * buffer and appended to a CStringMerge, and the two differ in how they treat an empty result.
 * Many output buffers are prefilled with 0xEE or hold known text, so that a stray write shows.
 * Sizes mostly start at -1, which tells a reported 0 from a variable that was never set.
 */
#include "zelk/core/zlib_util.h"
#include "tests/zelk/core/byte_fixtures.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zelk::test::Bytes;
using zelk::test::Noise;
using zelk::test::QtStream;
using zelk::test::Text;

// Computed here by hand so that the trailer is checked independently of the encoder. a is 1 plus
// the sum of the bytes and b the sum of the successive a values, both modulo 65521. The single
// byte 0x5A gives a = 91 and b = 91, so 0x005B005B.
uint32_t Adler32(const Bytes& data)
{
    uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

struct Sample {
    const char* label;
    Bytes data;
};

// The noise is longer than both the 32 KiB window and the 65535 bytes that one stored block can
// hold, so its stream needs several blocks if stored. The zeros are the opposite case, 1048576
// bytes that shrink to very little.
std::vector<Sample> Samples()
{
    return {{"empty", {}},
            {"one byte", {0x5A}},
            {"text", Text(5000)},
            {"noise", Noise(70000, 7)},
            {"zeros", Bytes(1 << 20, 0)}};
}

} // namespace

TEST(ZlibEncode, GivesTheDefaultLevelStreamWithoutPrefix)
{
    for (const Sample& s : Samples()) {
        SCOPED_TRACE(s.label);
        const Bytes expected = QtStream(s.data);
        // Data that does not compress gives a stream a little longer than the input, hence the
        // spare 1024 bytes.
        Bytes out(s.data.size() + 1024, 0xEE);
        int size = -1;
        ASSERT_TRUE(ZlibEncode(s.data.data(), int(s.data.size()), out.data(), &size,
                               int(out.size())));
        ASSERT_EQ(size, int(expected.size()));
        out.resize(size_t(size));
        EXPECT_EQ(out, expected);
        if (s.data.empty())
            continue; // nothing is stored for nothing
        // RFC 1950: deflate with a 32 KiB window at the default level, FCHECK making
        // the first two bytes a multiple of 31; Adler-32 of the input, big-endian, last.
        ASSERT_GE(out.size(), 6u);
        // 0x789C is 30876 = 31 x 996. The low nibble 8 names deflate, the high nibble 7 a window
        // of 2^(7 + 8) bytes, and the top two bits of 0x9C, binary 10, the default level.
        EXPECT_EQ(out[0], 0x78);
        EXPECT_EQ(out[1], 0x9C);
        const uint32_t adler = Adler32(s.data);
        // The size check above, 2 header bytes plus 4 of trailer, keeps end() - 4 inside the
        // vector.
        const Bytes trailer(out.end() - 4, out.end());
        EXPECT_EQ(trailer, (Bytes{static_cast<unsigned char>(adler >> 24),
                                  static_cast<unsigned char>(adler >> 16),
                                  static_cast<unsigned char>(adler >> 8),
                                  static_cast<unsigned char>(adler)}));
    }
}

TEST(ZlibEncode, TooSmallCapacityReportsTheLengthAndCopiesNothing)
{
    const Bytes data = Noise(3000, 3); // its stream is longer than the input
    const int full = int(QtStream(data).size());
    // 3000 is the length of the input and still too small; full - 1 misses by a single byte.
    for (int capacity : {0, 1, 3000, full - 1}) {
        SCOPED_TRACE(capacity);
        // The extra byte keeps data() non-null at capacity 0, so that a null buffer is not what
        // gets refused, and it shows a write just past the capacity.
        Bytes out(size_t(capacity) + 1, 0xEE);
        int size = -1;
        EXPECT_FALSE(ZlibEncode(data.data(), int(data.size()), out.data(), &size, capacity));
        // The needed length is reported on failure too, so a caller can allocate that much and
        // call again, as done below.
        EXPECT_EQ(size, full);
        EXPECT_EQ(out, Bytes(size_t(capacity) + 1, 0xEE));
    }
    Bytes exact(static_cast<size_t>(full));
    int size = -1;
    EXPECT_TRUE(ZlibEncode(data.data(), int(data.size()), exact.data(), &size, full));
    EXPECT_EQ(exact, QtStream(data));
}

TEST(ZlibEncode, RefusesInvalidArguments)
{
    unsigned char src[4] = {1, 2, 3, 4};
    unsigned char dst[64];
    int size = 99;
    EXPECT_FALSE(ZlibEncode(src, -1, dst, &size, 64));
    // Size was 99 before the call, so a refusal has overwritten it.
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(ZlibEncode(nullptr, 4, dst, &size, 64));
    EXPECT_FALSE(ZlibEncode(src, 4, nullptr, &size, 64));
    EXPECT_FALSE(ZlibEncode(src, 4, dst, nullptr, 64));
    EXPECT_FALSE(ZlibEncode(src, 4, dst, &size, -5));
}

TEST(ZlibDecode, InflatesReferenceStreamsIntoABuffer)
{
    for (const Sample& s : Samples()) {
        SCOPED_TRACE(s.label);
        const Bytes stream = QtStream(s.data);
        // With no extra room the buffer fits exactly. For the empty sample that means capacity 0,
        // where data() may be null and has to be accepted.
        for (size_t extra : {size_t(0), size_t(17)}) {
            Bytes out(s.data.size() + extra, 0xEE);
            int size = -1;
            ASSERT_TRUE(ZlibDecode(stream.data(), int(stream.size()), out.data(), &size,
                                   int(out.size())));
            ASSERT_EQ(size, int(s.data.size()));
            EXPECT_TRUE(std::equal(s.data.begin(), s.data.end(), out.begin()));
            EXPECT_EQ(Bytes(out.begin() + size, out.end()), Bytes(extra, 0xEE));
        }
    }
}

TEST(ZlibDecode, SmallCapacityFailsButReportsTheWholeLength)
{
    const struct {
        const char* label;
        Bytes data;
        int capacity;
    } cases[] = {
        {"one short", Text(5000), 4999},
        {"no room", Text(5000), 0},
        // A stream far longer than the buffer is counted through, not stored.
        {"bomb", Bytes(10 << 20, 0), 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Bytes stream = QtStream(c.data);
        Bytes out(size_t(c.capacity) + 1);
        int size = -1;
        // At capacity 0 a null buffer is allowed, which makes the call a pure length query. With a
        // positive capacity null is refused, as tested further down.
        EXPECT_FALSE(ZlibDecode(stream.data(), int(stream.size()), c.capacity ? out.data() : nullptr,
                                &size, c.capacity));
        // The true length with a false result means "too small", 10485760 for the last case; a
        // damaged stream gives false with size 0.
        EXPECT_EQ(size, int(c.data.size()));
    }
}

namespace {

// Every way a stream can be damaged that zlib can see: cut short, header, data or
// trailer altered, foreign bytes.
std::vector<std::pair<std::string, Bytes>> DamagedStreams(const Bytes& good)
{
    std::vector<std::pair<std::string, Bytes>> out;
    // Lengths 1 to 16 are tried one by one, to cover the header and the first block, then every
    // 37th: 53, 90 and so on. The step can jump over the longest cut, so that one is added
    // separately.
    for (size_t n = 1; n < good.size(); n += (n < 16 ? 1 : 37))
        out.push_back({"cut at " + std::to_string(n), Bytes(good.begin(), good.begin() + long(n))});
    out.push_back({"cut before last byte", Bytes(good.begin(), good.end() - 1)});
    Bytes header = good;
    // The low nibble 9 is not deflate's 8, and 0x799C = 31132 leaves 8 when divided by 31.
    header[0] = 0x79; // no longer a deflate header with a valid check
    out.push_back({"header", header});
    Bytes dict = good;
    // 0x78BB is 30907 = 31 x 997, so the check passes and the dictionary bit 0x20 alone must cause
    // the failure.
    dict[1] = 0xBB; // FDICT set, FCHECK still valid: needs a dictionary we do not have
    out.push_back({"dictionary", dict});
    Bytes trailer = good;
    // All the data inflates correctly before this shows, so output may already have been produced
    // when the decoder has to fail.
    trailer.back() ^= 0x01;
    out.push_back({"adler", trailer});
    Bytes block = good;
    // The first byte after the two header bytes holds the final flag in bit 0 and the block type
    // in bits 1 and 2.
    block[2] = 0xFF; // reserved block type 3
    out.push_back({"block type", block});
    out.push_back({"garbage", Noise(500, 11)});
    return out;
}

} // namespace

TEST(ZlibDecode, DamagedStreamsFailCleanly)
{
    const Bytes data = Text(3000);
    const Bytes good = QtStream(data);
    for (const auto& [label, stream] : DamagedStreams(good)) {
        SCOPED_TRACE(label);
        // Large enough for the whole text, so a failure cannot come from lack of room.
        Bytes out(data.size());
        int size = -1;
        EXPECT_FALSE(ZlibDecode(stream.data(), int(stream.size()), out.data(), &size,
                                int(out.size())));
        EXPECT_EQ(size, 0);

        zelk::CStringMerge merged;
        ASSERT_TRUE(merged.Add("keep"));
        EXPECT_FALSE(ZlibDecode(stream.data(), int(stream.size()), merged));
        // Whatever was inflated before the damage showed must not remain: the buffer is back to
        // its old length and text.
        EXPECT_EQ(merged.Length(), 4u);
        EXPECT_STREQ(merged.c_str(), "keep");
    }
}

TEST(ZlibDecode, AppendsToAGrowableBuffer)
{
    for (const Sample& s : Samples()) {
        // The growable form returns false when nothing is produced, which the next test checks.
        if (s.data.empty())
            continue;
        SCOPED_TRACE(s.label);
        const Bytes stream = QtStream(s.data);
        zelk::CStringMerge merged;
        ASSERT_TRUE(merged.Add("head"));
        ASSERT_TRUE(ZlibDecode(stream.data(), int(stream.size()), merged));
        // Compared by length and memcmp because the data may hold zero bytes, where a string
        // comparison would stop.
        ASSERT_EQ(merged.Length(), 4 + s.data.size());
        EXPECT_EQ(std::memcmp(merged.Buffer(), "head", 4), 0);
        EXPECT_EQ(std::memcmp(merged.Buffer() + 4, s.data.data(), s.data.size()), 0);
        EXPECT_EQ(merged.Buffer()[merged.Length()], 0); // still terminated
    }
}

TEST(ZlibDecode, EmptyResultsAndInvalidArguments)
{
    // zlib's stream of no data: header, a final fixed block with only its end code, Adler-32 1.
    const Bytes empty = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    zelk::CStringMerge merged;
    // Appending nothing counts as a failure here, whereas the fixed buffer form below returns true
    // with size 0.
    EXPECT_FALSE(ZlibDecode(empty.data(), int(empty.size()), merged));
    EXPECT_FALSE(ZlibDecode(empty.data(), 0, merged));
    EXPECT_EQ(merged.Length(), 0u);
    // Into a buffer, both the stream of nothing and no bytes at all are an empty result.
    unsigned char out[4] = {9, 9, 9, 9};
    for (int n : {int(empty.size()), 0}) {
        int size = -1;
        EXPECT_TRUE(ZlibDecode(empty.data(), n, out, &size, 4));
        EXPECT_EQ(size, 0);
    }
    EXPECT_EQ(Bytes(out, out + 4), Bytes(4, 9));

    int size = -1;
    EXPECT_FALSE(ZlibDecode(empty.data(), -3, out, &size, 4));
    EXPECT_FALSE(ZlibDecode(nullptr, 8, out, &size, 4));
    EXPECT_FALSE(ZlibDecode(empty.data(), int(empty.size()), out, nullptr, 4));
    EXPECT_FALSE(ZlibDecode(empty.data(), int(empty.size()), out, &size, -1));
    EXPECT_FALSE(ZlibDecode(empty.data(), int(empty.size()), nullptr, &size, 4));
    EXPECT_FALSE(ZlibDecode(nullptr, 8, merged));
    EXPECT_FALSE(ZlibDecode(empty.data(), -1, merged));
}
