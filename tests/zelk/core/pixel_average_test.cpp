/*
 * Checks the 2 x 2 pixel averages for 64-, 32-, 16- and 8-bit pixels, and the fast variant that
 * ignores alpha. A test loads four pixels into a Block, passes its top pointer and stride to the
 * function under test, and compares the result with a hand-worked number or with Expected64 and
 * Expected32, which redo the arithmetic in plain loops. The two colour depths follow different
 * rules: 64-bit weights by a quarter of the alpha and answers 0 for tiny alpha sums, while 32-bit
 * weights by the full alpha.
 */
#include "zelk/core/pixel_average.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace zelk;

namespace {

using test::Argb;
using test::Argb64;
using test::DrawAlpha;

} // namespace

// A block sits in the left two columns of a three-column image; the third column is
// filled with a marker that must never reach the average.
template <typename TPixel>
struct Block {
    // The marker lands in px[2] and px[5]. A function that stepped rows by 2 instead of 3 would
    // read px[2] and give a wrong average.
    static constexpr int stride = 3;
    TPixel px[6];
    explicit Block(TPixel marker) { for (TPixel& p : px) p = marker; }
    void Set(TPixel a, TPixel b, TPixel c, TPixel d) { px[0] = a; px[1] = b; px[3] = c; px[4] = d; }
    const TPixel* Top() const { return px; }
    // Maps 0..3 to px 0, 1, 3 and 4, stepping over the marker.
    TPixel At(int i) const { return px[i < 2 ? i : i + 1]; }
};

// The averages written out from their definitions.
TBpp64 Expected64(const Block<TBpp64>& k)
{
    uint64_t s = 0, sc[3] = {0, 0, 0}, plain[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const TBpp64 p = k.At(i);
        s += p.a;
        // The weight is truncated before use: 65535 / 4 = 16383. The four weights add up to at
        // most s / 4, so the quotients below stay within 65535 and the casts lose nothing.
        const uint64_t w = p.a / 4;
        sc[0] += p.b * w; sc[1] += p.g * w; sc[2] += p.r * w;
        plain[0] += p.b; plain[1] += p.g; plain[2] += p.r;
    }
    // Sums of 1 to 3 would make m zero, so they must leave before the division.
    if (s <= 3) return MakeBpp64(0);
    // An opaque block needs the plain mean. Its weights add up to 4 * 16383 = 65532 while m is
    // 65535, so the weighted formula would turn white into 65532.
    if (s == 4 * 65535)
        return Argb64(65535, uint16_t(plain[2] / 4), uint16_t(plain[1] / 4), uint16_t(plain[0] / 4));
    const uint64_t m = s / 4;
    return Argb64(uint16_t(m), uint16_t(sc[2] / m), uint16_t(sc[1] / m), uint16_t(sc[0] / m));
}

TBpp32 Expected32(const Block<TBpp32>& k)
{
    uint32_t s = 0, sc[3] = {0, 0, 0}, plain[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const TBpp32 p = k.At(i);
        s += p.a;
        sc[0] += p.b * p.a; sc[1] += p.g * p.a; sc[2] += p.r * p.a;
        plain[0] += p.b; plain[1] += p.g; plain[2] += p.r;
    }
    // Only a sum of 0 is cut off. A sum of 1 to 3 gives alpha 0 but keeps its colour, because the
    // colours are divided by s and not by s / 4.
    if (s == 0) return MakeBpp32(0);
    if (s == 4 * 255)
        return Argb(255, uint8_t(plain[2] / 4), uint8_t(plain[1] / 4), uint8_t(plain[0] / 4));
    return Argb(uint8_t(s / 4), uint8_t(sc[2] / s), uint8_t(sc[1] / s), uint8_t(sc[0] / s));
}

TEST(Average2x2, Colour64HandWorked)
{
    const TBpp64 marker = Argb64(65535, 65535, 65535, 65535);
    const TBpp64 clear = MakeBpp64(0);
    const TBpp64 blue = Argb64(65535, 0, 0, 65535);
    const TBpp64 green = Argb64(65535, 0, 65535, 0);
    const TBpp64 black = Argb64(65535, 0, 0, 0);
    Block<TBpp64> k(marker);

    k.Set(Argb64(0, 65535, 1, 2), Argb64(0, 9, 9, 9), Argb64(0, 500, 0, 7), Argb64(0, 3, 3, 3));
    EXPECT_EQ(PixelGetAverage2x2(k.Top(), k.stride).argb, 0u) << "all transparent";
    for (uint16_t a = 1; a <= 3; ++a) {
        k.Set(Argb64(a, 65535, 65535, 65535), clear, clear, clear);
        EXPECT_EQ(PixelGetAverage2x2(k.Top(), k.stride).argb, 0u) << "alpha sum " << a;
    }
    k.Set(blue, clear, clear, clear);
    EXPECT_EQ(PixelGetAverage2x2(k.Top(), k.stride), Argb64(16383, 0, 0, 65535));
    // All four are opaque, so each colour is 65535 / 4 = 16383, truncated.
    k.Set(blue, green, black, black);
    EXPECT_EQ(PixelGetAverage2x2(k.Top(), k.stride), Argb64(65535, 0, 16383, 16383));
    // Mixed alphas: weights 16383 and 8192 over 98303 / 4 = 24575.
    k.Set(Argb64(65535, 60000, 0, 0), Argb64(32768, 0, 40000, 0), clear, clear);
    EXPECT_EQ(PixelGetAverage2x2(k.Top(), k.stride),
              Argb64(24575, uint16_t(60000ull * 16383 / 24575), uint16_t(40000ull * 8192 / 24575), 0));
}

TEST(Average2x2, Colour32HandWorked)
{
    const TBpp32 marker = Argb(255, 255, 255, 255);
    const TBpp32 clear = MakeBpp32(0);
    Block<TBpp32> k(marker);

    k.Set(Argb(0, 255, 1, 2), Argb(0, 9, 9, 9), Argb(0, 50, 0, 7), Argb(0, 3, 3, 3));
    EXPECT_EQ(PixelGetAverage2x2(k.Top(), k.stride).argb, 0u) << "all transparent";
    k.Set(Argb(1, 0, 0, 200), clear, clear, clear);
    EXPECT_EQ(PixelGetAverage2x2(k.Top(), k.stride), Argb(0, 0, 0, 200)) << "colour survives";
    k.Set(Argb(255, 0, 0, 255), clear, clear, clear);
    EXPECT_EQ(PixelGetAverage2x2(k.Top(), k.stride), Argb(63, 0, 0, 255));
    k.Set(Argb(255, 10, 20, 30), Argb(255, 11, 21, 31), Argb(255, 12, 22, 32), Argb(255, 13, 23, 33));
    EXPECT_EQ(PixelGetAverage2x2(k.Top(), k.stride), Argb(255, 11, 21, 31));
    // 200*255 + 100*128 over 383.
    k.Set(Argb(255, 200, 0, 0), Argb(128, 100, 0, 0), clear, clear);
    EXPECT_EQ(PixelGetAverage2x2(k.Top(), k.stride), Argb(95, uint8_t((200 * 255 + 100 * 128) / 383), 0, 0));
}

TEST(Average2x2, ColourMatchesDefinitionOnRandomBlocks)
{
    std::mt19937 rng(11);
    Block<TBpp64> k64(Argb64(65535, 65535, 65535, 65535));
    Block<TBpp32> k32(Argb(255, 255, 255, 255));
    for (int i = 0; i < 100000; ++i) {
        TBpp64 q64[4];
        TBpp32 q32[4];
        // Every fifth block is opaque, so the plain-mean branch is exercised without relying on
        // chance.
        const bool opaque = (i % 5) == 0;
        for (int j = 0; j < 4; ++j) {
            q64[j] = Argb64(opaque ? 65535 : DrawAlpha<uint16_t>(rng, 65535), uint16_t(rng()),
                            uint16_t(rng()), uint16_t(rng()));
            q32[j] = Argb(opaque ? 255 : DrawAlpha<uint8_t>(rng, 255), uint8_t(rng()),
                          uint8_t(rng()), uint8_t(rng()));
        }
        k64.Set(q64[0], q64[1], q64[2], q64[3]);
        k32.Set(q32[0], q32[1], q32[2], q32[3]);
        ASSERT_EQ(PixelGetAverage2x2(k64.Top(), k64.stride), Expected64(k64)) << i;
        ASSERT_EQ(PixelGetAverage2x2(k32.Top(), k32.stride), Expected32(k32)) << i;
    }
}

TEST(Average2x2, SingleChannelIsTruncatedMean)
{
    std::mt19937 rng(3);
    Block<TBpp16> k16(TBpp16{65535});
    Block<TBpp8> k8(TBpp8{255});
    // The sum is 262139, a quarter of which is 65534.75; rounding would give 65535, so this pins
    // truncation.
    k16.Set({65535}, {65535}, {65535}, {65534});
    EXPECT_EQ(PixelGetAverage2x2(k16.Top(), k16.stride).v, 65534);
    k8.Set({255}, {255}, {255}, {255});
    EXPECT_EQ(PixelGetAverage2x2(k8.Top(), k8.stride).v, 255);
    k8.Set({1}, {1}, {1}, {0});
    EXPECT_EQ(PixelGetAverage2x2(k8.Top(), k8.stride).v, 0);
    for (int i = 0; i < 10000; ++i) {
        const uint16_t a = uint16_t(rng()), b = uint16_t(rng()), c = uint16_t(rng()), d = uint16_t(rng());
        k16.Set({a}, {b}, {c}, {d});
        k8.Set({uint8_t(a)}, {uint8_t(b)}, {uint8_t(c)}, {uint8_t(d)});
        // The operands are widened first because the sum of four 16-bit values needs 18 bits.
        ASSERT_EQ(PixelGetAverage2x2(k16.Top(), k16.stride).v, (uint32_t(a) + b + c + d) / 4);
        ASSERT_EQ(PixelGetAverage2x2(k8.Top(), k8.stride).v,
                  (uint32_t(uint8_t(a)) + uint8_t(b) + uint8_t(c) + uint8_t(d)) / 4);
    }
}

TEST(Average2x2, FastIgnoresAlpha)
{
    Block<TBpp32> k32(Argb(255, 255, 255, 255));
    Block<TBpp64> k64(Argb64(65535, 65535, 65535, 65535));
    const uint8_t alphas[][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {255, 255, 255, 255}, {10, 200, 0, 255}};
    for (const auto& al : alphas) {
        // Blue sums to 3 * 255 + 254 = 1019, which gives 254, and green to 22, which gives 5. The
        // expected pixel is the same for each alpha row, and its own alpha is 255.
        k32.Set(Argb(al[0], 0, 4, 255), Argb(al[1], 1, 5, 255), Argb(al[2], 2, 6, 255), Argb(al[3], 3, 7, 254));
        EXPECT_EQ(PixelGetAverage2x2Fast(k32.Top(), k32.stride), Argb(255, 1, 5, 254));
        k64.Set(Argb64(al[0], 0, 400, 65535), Argb64(al[1], 1, 500, 65535),
                Argb64(al[2], 2, 600, 65535), Argb64(al[3], 3, 700, 65534));
        EXPECT_EQ(PixelGetAverage2x2Fast(k64.Top(), k64.stride), Argb64(65535, 1, 550, 65534));
    }
}
