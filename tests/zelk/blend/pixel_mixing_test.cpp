#include "zelk/blend/pixel_mix.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

using namespace zelk;

namespace {

using test::Argb;
using test::Argb64;

// Alphas that exercise every branch: empty, the tiny sums, opaque and in between.
template <typename T>
T DrawAlpha(std::mt19937& rng, T full)
{
    switch (rng() % 6) {
    case 0: return 0;
    case 1: return T(1 + rng() % 3);
    case 2: return full;
    case 3: return T(full - rng() % 3);
    default: return T(rng() % (uint32_t(full) + 1));
    }
}

} // namespace

// --- Single-channel blends ---

TEST(SingleChannelBlend, Mask16HandWorked)
{
    struct Case { uint16_t d, s, op, want; };
    const Case cases[] = {
        {0, 65535, 32768, 32767},      // divides by 65536, not 65535
        {1234, 60000, 0, 1234},        // opacity 0 leaves the destination
        {1234, 60000, 65535, 60000},   // full opacity stores the source
        {65535, 65535, 65534, 65534},  // just below full loses one
        {0, 65535, 1, 0},
        {40000, 20000, 16384, (16384u * 20000 + 49151u * 40000) >> 16},
    };
    for (const Case& k : cases) {
        TBpp16 d{k.d};
        const TBpp16 s{k.s};
        PixelSet(&d, &s, k.op);
        EXPECT_EQ(d.v, k.want) << k.d << " " << k.s << " " << k.op;
    }
}

TEST(SingleChannelBlend, Mask16MatchesFormulaOnRandomValues)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 200000; ++i) {
        const uint32_t d = rng() & 0xFFFF, s = rng() & 0xFFFF;
        const uint32_t op = (i & 7) == 0 ? 65535 - (rng() & 3) : rng() & 0xFFFF;
        uint64_t want = d;
        if (op == 65535) want = s;
        else if (op != 0) want = (uint64_t(op) * s + uint64_t(65535 - op) * d) / 65536;
        TBpp16 dd{uint16_t(d)};
        const TBpp16 ss{uint16_t(s)};
        PixelSet(&dd, &ss, uint16_t(op));
        ASSERT_EQ(dd.v, want) << d << " " << s << " " << op;
    }
}

TEST(SingleChannelBlend, Mask8SetAddSubMatchFloorDivision)
{
    const unsigned ops[] = {0, 1, 2, 127, 128, 200, 254, 255};
    for (unsigned op : ops) {
        for (unsigned d = 0; d < 256; ++d) {
            for (unsigned s = 0; s < 256; ++s) {
                const TBpp8 src{uint8_t(s)};
                TBpp8 set{uint8_t(d)}, add{uint8_t(d)}, sub{uint8_t(d)};
                PixelSet(&set, &src, uint8_t(op));
                PixelSetAdd(&add, &src, uint8_t(op));
                PixelSetSub(&sub, &src, uint8_t(op));
                const unsigned mixed = (op * s + (255 - op) * d) / 255;
                const unsigned part = s * op / 255;
                const unsigned added = d + part > 255 ? 255 : d + part;
                const unsigned subbed = d > part ? d - part : 0;
                ASSERT_EQ(set.v, mixed) << d << " " << s << " " << op;
                ASSERT_EQ(add.v, added) << d << " " << s << " " << op;
                ASSERT_EQ(sub.v, subbed) << d << " " << s << " " << op;
            }
        }
    }
}

TEST(SingleChannelBlend, Mask8HandWorked)
{
    struct Case { uint8_t d, s, op, set, add, sub; };
    const Case cases[] = {
        {10, 200, 255, 200, 210, 0},
        {10, 200, 0, 10, 10, 10},
        {250, 100, 128, 174, 255, 200}, // 50 = 100*128/255; (128*100+127*250)/255 = 174
        {0, 255, 255, 255, 255, 0},
    };
    for (const Case& k : cases) {
        const TBpp8 s{k.s};
        TBpp8 a{k.d}, b{k.d}, c{k.d};
        PixelSet(&a, &s, k.op);
        PixelSetAdd(&b, &s, k.op);
        PixelSetSub(&c, &s, k.op);
        EXPECT_EQ(a.v, k.set);
        EXPECT_EQ(b.v, k.add);
        EXPECT_EQ(c.v, k.sub);
    }
}

// --- 2x2 averages ---

// A block sits in the left two columns of a three-column image; the third column is
// filled with a marker that must never reach the average.
template <typename TPixel>
struct Block {
    static constexpr int stride = 3;
    TPixel px[6];
    explicit Block(TPixel marker) { for (TPixel& p : px) p = marker; }
    void Set(TPixel a, TPixel b, TPixel c, TPixel d) { px[0] = a; px[1] = b; px[3] = c; px[4] = d; }
    const TPixel* Top() const { return px; }
    TPixel At(int i) const { return px[i < 2 ? i : i + 1]; }
};

// The averages written out from their definitions.
TBpp64 Expected64(const Block<TBpp64>& k)
{
    uint64_t s = 0, sc[3] = {0, 0, 0}, plain[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const TBpp64 p = k.At(i);
        s += p.a;
        const uint64_t w = p.a / 4;
        sc[0] += p.b * w; sc[1] += p.g * w; sc[2] += p.r * w;
        plain[0] += p.b; plain[1] += p.g; plain[2] += p.r;
    }
    if (s <= 3) return MakeBpp64(0);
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
        k32.Set(Argb(al[0], 0, 4, 255), Argb(al[1], 1, 5, 255), Argb(al[2], 2, 6, 255), Argb(al[3], 3, 7, 254));
        EXPECT_EQ(PixelGetAverage2x2Fast(k32.Top(), k32.stride), Argb(255, 1, 5, 254));
        k64.Set(Argb64(al[0], 0, 400, 65535), Argb64(al[1], 1, 500, 65535),
                Argb64(al[2], 2, 600, 65535), Argb64(al[3], 3, 700, 65534));
        EXPECT_EQ(PixelGetAverage2x2Fast(k64.Top(), k64.stride), Argb64(65535, 1, 550, 65534));
    }
}

// --- Mixing ---

TEST(PixelMixing, HandWorked)
{
    const TBpp32 clear = Argb(0, 10, 20, 30);
    const TBpp32 red = Argb(255, 255, 0, 0);
    EXPECT_EQ(PixelMix(&clear, &clear).argb, 0u);
    EXPECT_EQ(PixelMix(&red, &clear), Argb(127, 255, 0, 0));
    EXPECT_EQ(PixelMix(&clear, &red), Argb(127, 255, 0, 0));
    const TBpp32 a = Argb(200, 100, 0, 50), b = Argb(100, 10, 255, 50);
    EXPECT_EQ(PixelMix(&a, &b), Argb(150, 70, 85, 50)); // (100*200+10*100)/300 = 70

    const TBpp64 clear64 = Argb64(0, 1, 2, 3);
    const TBpp64 blue = Argb64(65535, 0, 0, 65535);
    EXPECT_EQ(PixelMix(&clear64, &clear64).argb, 0u);
    EXPECT_EQ(PixelMix(&blue, &clear64), Argb64(32767, 0, 0, 65535));
    const TBpp64 white = Argb64(65535, 65535, 65535, 65535);
    EXPECT_EQ(PixelMix(&white, &white), white) << "no overflow at full scale";
}

TEST(PixelMixing, MatchesDefinitionOnRandomPixels)
{
    std::mt19937 rng(5);
    for (int i = 0; i < 50000; ++i) {
        const TBpp64 x = Argb64(DrawAlpha<uint16_t>(rng, 65535), uint16_t(rng()), uint16_t(rng()), uint16_t(rng()));
        const TBpp64 y = Argb64(DrawAlpha<uint16_t>(rng, 65535), uint16_t(rng()), uint16_t(rng()), uint16_t(rng()));
        const uint64_t s = uint64_t(x.a) + y.a;
        TBpp64 want = MakeBpp64(0);
        if (s) {
            want = Argb64(uint16_t(s / 2), uint16_t((uint64_t(x.r) * x.a + uint64_t(y.r) * y.a) / s),
                          uint16_t((uint64_t(x.g) * x.a + uint64_t(y.g) * y.a) / s),
                          uint16_t((uint64_t(x.b) * x.a + uint64_t(y.b) * y.a) / s));
        }
        ASSERT_EQ(PixelMix(&x, &y), want) << i;
    }
}

TEST(PixelBlack, EachTypeStoresItsBlack)
{
    TBpp64 c64 = MakeBpp64(0x123456789ABCDEF0ull);
    TBpp32 c32 = MakeBpp32(0x12345678u);
    TBpp16 c16{7};
    TBpp8 c8{7};
    TBpp1 c1{0};
    PixelSetBlack(&c64); PixelSetBlack(&c32); PixelSetBlack(&c16); PixelSetBlack(&c8); PixelSetBlack(&c1);
    EXPECT_EQ(c64.argb, 0xFFFF000000000000ull);
    EXPECT_EQ(c32.argb, 0xFF000000u);
    EXPECT_EQ(c16.v, 65535);
    EXPECT_EQ(c8.v, 255);
    EXPECT_EQ(c1.v, 1);
}
