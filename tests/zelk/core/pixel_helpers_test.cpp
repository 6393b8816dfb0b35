/*
 * Pins down the small pixel helpers and the random number generator with fixed expected values:
 * byte layout, depth conversion, default fills, luminance, distances, running sums and red-blue
 * swaps. The pixel tests stand alone. The tests of NRand share the state behind it, so those that
 * depend on a sequence call NRandSeed first.
 */
#include "zelk/core/pixel.h"
#include "zelk/core/random.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

using namespace zelk;

namespace {
using test::Argb;
} // namespace

TEST(PixelTypes, MemoryLayoutIsBlueGreenRedAlpha)
{
    // The packed value reads alpha, red, green, blue from the top byte down, so on a little-endian
    // machine blue comes first in memory.
    TBpp32 c = MakeBpp32(0xAA112233u);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&c);
    EXPECT_EQ(bytes[0], 0x33); EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x11); EXPECT_EQ(bytes[3], 0xAA);
    TBpp64 d = MakeBpp64(0xAAAA111122223333ull);
    EXPECT_EQ(d.b, 0x3333); EXPECT_EQ(d.g, 0x2222); EXPECT_EQ(d.r, 0x1111); EXPECT_EQ(d.a, 0xAAAA);
}

TEST(PixelTypes, ConversionsReplicateAndTruncate)
{
    const TBpp32 c = Argb(0x80, 0xFF, 0x00, 0x01);
    const TBpp64 w = Bpp64(c);
    // Widening repeats the byte, which is a multiplication by 257: 0x80 becomes 0x8080 and 0xFF
    // reaches the full 0xFFFF. Narrowing keeps the high byte, so the round trip is exact.
    EXPECT_EQ(w.a, 0x8080); EXPECT_EQ(w.r, 0xFFFF); EXPECT_EQ(w.g, 0); EXPECT_EQ(w.b, 0x101);
    EXPECT_EQ(Bpp32(w), c);
    // 0x1FF is nearly 2 * 257, yet the result is 1: the low byte is dropped, not rounded.
    EXPECT_EQ(Bpp8(TBpp16{0x1FF}).v, 1);
    EXPECT_EQ(Bpp16(TBpp8{0xFF}).v, 0xFFFF);
    TBpp64 half = MakeBpp64(0x7FFF7FFF7FFF7FFFull);
    EXPECT_EQ(Bpp32(half).argb, 0x7F7F7F7Fu);
}

TEST(PixelTypes, DefaultFillColours)
{
    TBpp64 c64; SetDefaultFillColor(c64); EXPECT_EQ(c64.argb, 0xFFFF000000000000ull);
    TBpp32 c32; SetDefaultFillColor(c32); EXPECT_EQ(c32.argb, 0xFF000000u);
    TBpp16 c16; SetDefaultFillColor(c16); EXPECT_EQ(c16.v, 65535);
    TBpp8 c8; SetDefaultFillColor(c8); EXPECT_EQ(c8.v, 255);
    TBpp1 c1; SetDefaultFillColor(c1); EXPECT_EQ(c1.v, 1);
}

TEST(PixelLuminance, KnownValues)
{
    struct Case { TBpp32 c; unsigned y; };
    const Case cases[] = {
        {Argb(0, 255, 255, 255), 255}, {Argb(255, 255, 255, 255), 255},
        {Argb(255, 255, 0, 0), 76},    {Argb(255, 0, 255, 0), 149},
        {Argb(255, 0, 0, 255), 29},    {Argb(255, 128, 128, 128), 128},
        {Argb(255, 0, 0, 0), 0},
    };
    for (const Case& k : cases) EXPECT_EQ(ARGB2Y(k.c), k.y) << std::hex << k.c.argb;
    EXPECT_EQ(ARGB2Y(MakeBpp64(0xFFFFFFFFFFFFFFFFull)), 65535u);
    EXPECT_EQ(ARGB2Y(MakeBpp64(0xFFFFFFFF00000000ull)), 19595u);
    EXPECT_EQ(ARGB2L(Argb(255, 0x20, 0x40, 0x60)), 64u);
    EXPECT_EQ(ARGB2Y2(Argb(255, 1, 2, 4)), 2u);
}

TEST(PixelDistance, TolerancesNeverHideADifference)
{
    EXPECT_EQ(DistanceM(Argb(255, 10, 10, 10), Argb(255, 10, 11, 10)), 1u);
    EXPECT_EQ(DistanceM(Argb(255, 255, 255, 255), Argb(0, 0, 0, 0)), 255u);
    EXPECT_EQ(DistanceM3(Argb(255, 0, 0, 0), Argb(255, 255, 255, 255)), 255u);
    // The colours agree and only alpha differs, so this distance leaves alpha out.
    EXPECT_EQ(DistanceM3(Argb(0, 5, 5, 5), Argb(255, 5, 5, 5)), 0u);
    // Squares of the red and green differences, 3 and 4; the alpha difference of 9 adds nothing.
    EXPECT_EQ(Distance(Argb(0, 1, 2, 3), Argb(9, 4, 6, 3)), 9u + 16u);
    EXPECT_EQ(Distance(TBpp8{3}, TBpp8{250}), 247u);
    // Only bit 0 of a 1-bit pixel is compared, and 1 and 3 share it.
    EXPECT_EQ(Distance(TBpp1{1}, TBpp1{3}), 0u);
    EXPECT_EQ(DistanceM(TBpp1{0}, TBpp1{1}), 255u);
}

TEST(PixelSums, AveragesFollowAlphaWeighting)
{
    CBpp32Sum s;
    const TBpp32 red = Argb(255, 255, 0, 0), clear = Argb(0, 0, 0, 255);
    s.Add(&red); s.Add(&clear);
    // Alpha is 255 / 2 = 127. The blue of the transparent pixel has weight 0, so red stays at 255
    // instead of being halved.
    const TBpp32 avg = s.Average();
    EXPECT_EQ(avg.a, 127); EXPECT_EQ(avg.r, 255); EXPECT_EQ(avg.g, 0); EXPECT_EQ(avg.b, 0);

    CBpp32Sum onlyClear;
    onlyClear.Add(&clear); onlyClear.Add(&clear);
    EXPECT_EQ(onlyClear.Average().argb, 0u);

    CBpp1Sum bits;
    const TBpp1 one{1}, zero{0};
    bits.Add(&one); bits.Add(&zero); bits.Add(&zero); bits.Add(&zero);
    // One set bit in four is enough for a 1.
    EXPECT_EQ(bits.Average().v, 1);
    EXPECT_EQ(CBpp1Sum().Average().v, 0);

    CBpp8Sum eights;
    eights.Add(TBpp8{1}); eights.Add(TBpp8{2});
    EXPECT_EQ(eights.Average().v, 1);
}

TEST(PixelSums, LargeSquaresDoNotWrap)
{
    // A 301 x 301 square of opaque white: the weighted 8-bit sums pass 2^32.
    CBpp32Sum s32;
    CBpp64Sum s64;
    const TBpp32 white = MakeBpp32(0xFFFFFFFFu);
    const TBpp64 white64 = MakeBpp64(0xFFFFFFFFFFFFFFFFull);
    // That is 90601 pixels, and 90601 * 255 * 255 = 5891330025, beyond 32 bits.
    for (int i = 0; i < 301 * 301; ++i) { s32.Add(&white); s64.Add(&white64); }
    EXPECT_EQ(s32.Average().argb, 0xFFFFFFFFu);
    EXPECT_EQ(s64.Average().argb, 0xFFFFFFFFFFFFFFFFull);
}

TEST(PixelSwap, RedAndBlueExchange)
{
    TBpp32 c = MakeBpp32(0x80112233u);
    RGB2BGR(c);
    EXPECT_EQ(c.argb, 0x80332211u);
    unsigned int w = 0x01AABBCCu;
    EXPECT_EQ(RGB2BGR(&w), 0x01CCBBAAu);
}

TEST(RandomGenerator, SeedReplaysAndRangeHolds)
{
    NRandSeed(1234);
    std::vector<int> first;
    for (int i = 0; i < 64; ++i) first.push_back(NRand());
    NRandSeed(1234);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(NRand(), first[i]);
    for (int v : first) { EXPECT_GE(v, 0); EXPECT_LE(v, NRandMax()); }
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 60u);
    // The algorithm is fixed, so the sequence is the same on every machine.
    CRandom r(1);
    // The generator adds the constant to its state before mixing, so the first output comes from
    // seed plus constant and not from the bare seed.
    EXPECT_EQ(r.Next64(), SplitMix64(1 + 0x9E3779B97F4A7C15ull));
}

TEST(RandomGenerator, ConcurrentDrawsAreAllDistinctSteps)
{
    NRandSeed(7);
    std::vector<std::vector<int>> drawn(4);
    std::vector<std::thread> threads;
    for (auto& d : drawn)
        threads.emplace_back([&d] { for (int i = 0; i < 2000; ++i) d.push_back(NRand()); });
    for (auto& t : threads) t.join();
    // The same 8000 values as a serial run: no step is lost or drawn twice.
    std::multiset<int> parallel;
    // Which thread gets which value varies between runs, so order is dropped; a multiset still
    // counts repeated values.
    for (auto& d : drawn) parallel.insert(d.begin(), d.end());
    NRandSeed(7);
    std::multiset<int> serial;
    for (int i = 0; i < 8000; ++i) serial.insert(NRand());
    EXPECT_EQ(parallel, serial);
}

TEST(RandomGenerator, RandomColoursAreOpaque)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(Bpp32Random().a, 255);
        EXPECT_EQ(Bpp64Random().a, 65535);
    }
    const double g = GRand(10.0, 0.0);
    EXPECT_DOUBLE_EQ(g, 10.0);
}
