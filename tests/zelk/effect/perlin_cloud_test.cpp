/*
 * Checks Perlin noise and bilinear and bicubic value noise through two wrappers, Run32 and Run8,
 * so that a test can loop over kGenerators and hold them to the same rules. The noise must be
 * stretched to its full range, the darkest point taking the second colour and the lightest the
 * first, and equal seeds must repeat the picture. Mask, alpha protection and the image's edges
 * limit what is written. Further tests cover the presets and the lattice sizes and fixed-point
 * steps that PlanValueNoise works out.
 */
#include "zelk/effect/perlin_cloud.h"

#include "tests/zelk/effect/effect_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>

using namespace zelk;
using namespace zelk::test;

namespace {

// From the second colour to this one red and blue rise while green falls, so the ramp is tried in
// both directions. A pixel that took the alpha of 40 would fall off the ramp, whose entries are
// opaque.
const TBpp32 kFirst = Argb(40, 250, 10, 200);  // the foreground; its alpha is not used
const TBpp32 kSecond = Argb(255, 30, 220, 60); // the background

// Entry i of the two-colour ramp, worked out channel by channel.
TBpp32 RampEntry(int i)
{
    // Weighs f by i and s by 255 - i, truncated: at i = 128 red is (30 * 255 + 128 * 220) / 255 =
    // 140 and green is (220 * 255 - 128 * 210) / 255 = 114. The sum does not go below 0 on a
    // falling channel, and i = 0 and i = 255 give s and f exactly.
    const auto ch = [i](int f, int s) { return uint8_t((s * 255 + i * (f - s)) / 255); };
    return Argb(255, ch(kFirst.r, kSecond.r), ch(kFirst.g, kSecond.g), ch(kFirst.b, kSecond.b));
}

CFilterInfo Info(NRECT r)
{
    CFilterInfo info;
    info.rect = r;
    return info;
}

// The four generators behind one signature, with cloud, sand or no octaves.
struct NGenerator {
    const char* name;
    // Selects value noise instead of Perlin noise; bicubic is read just when this is set.
    bool value;
    bool bicubic;
};

// A negative octaves keeps the default of the settings struct, while 0 is passed on and asks for
// no octaves at all.
bool Run32(const NGenerator& g, CFilterInfo* info, CImageTile<CImage32>& img, uint64_t seed, int octaves = -1,
           bool protect = false)
{
    if (g.value) {
        CValueNoiseInfo s;
        s.seed = seed;
        s.bicubic = g.bicubic;
        s.protectAlpha = protect;
        if (octaves >= 0) s.octaves = octaves;
        return ValueNoise32(info, img, kFirst, kSecond, &s);
    }
    CPerlinNoiseInfo s;
    s.seed = seed;
    s.protectAlpha = protect;
    if (octaves >= 0) s.octaves = octaves;
    return PerlinNoise32(info, img, kFirst, kSecond, &s);
}

// The first value is 240 and the second 16, so neither end is 0 and a written pixel can be told
// from the untouched zeros of a new image.
bool Run8(const NGenerator& g, CFilterInfo* info, CImageTile<CImage8>& img, uint64_t seed, int octaves = -1)
{
    if (g.value) {
        CValueNoiseInfo s;
        s.seed = seed;
        s.bicubic = g.bicubic;
        if (octaves >= 0) s.octaves = octaves;
        return ValueNoise8(info, img, TBpp8{240}, TBpp8{16}, &s);
    }
    CPerlinNoiseInfo s;
    s.seed = seed;
    if (octaves >= 0) s.octaves = octaves;
    return PerlinNoise8(info, img, TBpp8{240}, TBpp8{16}, &s);
}

const NGenerator kGenerators[] = {{"perlin", false, false}, {"value bilinear", true, false}, {"value bicubic", true, true}};

TEST(CloudNoise, EveryPixelIsOnTheRampFromTheSecondColourToTheFirst)
{
    for (const NGenerator& g : kGenerators) {
        CImageTile<CImage32> img;
        ASSERT_TRUE(img.Resize(150, 140));
        CFilterInfo info = Info(NRECT(0, 0, 150, 140));
        ASSERT_TRUE(Run32(g, &info, img, 1234));
        // Holds the 256 permitted colours. Together with the two end colours looked for below, it
        // shows that the noise covers the whole ramp and does not leave it.
        std::set<uint32_t> ramp;
        for (int i = 0; i < 256; ++i) ramp.insert(RampEntry(i).argb);
        std::set<uint32_t> seen;
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < 150; ++x) {
                const uint32_t c = At(img, x, y).argb;
                EXPECT_TRUE(ramp.count(c)) << g.name << " " << x << "," << y << std::hex << " " << c;
                seen.insert(c);
            }
        // The darkest and the lightest noise take the two colours exactly.
        EXPECT_TRUE(seen.count(RampEntry(0).argb)) << g.name;
        EXPECT_TRUE(seen.count(RampEntry(255).argb)) << g.name;
        // Pins the ends of RampEntry to written-out colours, since the checks before this lean on
        // that helper.
        EXPECT_EQ(RampEntry(0).argb, Argb(255, 30, 220, 60).argb);
        EXPECT_EQ(RampEntry(255).argb, Argb(255, 250, 10, 200).argb);
        EXPECT_GT(seen.size(), 100u) << g.name << ": a cloud, not a few levels";
    }
}

TEST(CloudNoise, EightBitLayersSpanTheTwoValues)
{
    for (const NGenerator& g : kGenerators) {
        CImageTile<CImage8> img;
        ASSERT_TRUE(img.Resize(130, 70));
        CFilterInfo info = Info(NRECT(0, 0, 130, 70));
        ASSERT_TRUE(Run8(g, &info, img, 99));
        int lo = 255, hi = 0;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 130; ++x) {
                lo = std::min(lo, int(At(img, x, y).v));
                hi = std::max(hi, int(At(img, x, y).v));
            }
        // Exact ends mean that the darkest pixel took the second value, the lightest took the
        // first and none fell outside them.
        EXPECT_EQ(lo, 16) << g.name;
        EXPECT_EQ(hi, 240) << g.name;
    }
}

TEST(CloudNoise, AFlatFieldTakesTheSecondColour)
{
    for (const NGenerator& g : kGenerators) {
        CImageTile<CImage32> img;
        ASSERT_TRUE(img.Resize(140, 20));
        CFilterInfo info = Info(NRECT(0, 0, 140, 20));
        // When the values are equal, the darkest and the lightest coincide and leave no range to
        // stretch over; the result must still be defined, and is the second colour.
        ASSERT_TRUE(Run32(g, &info, img, 5, 0)); // no octave: every value is 0
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 140; ++x) ASSERT_EQ(At(img, x, y).argb, kSecond.argb) << g.name;
    }
}

TEST(CloudNoise, TheSeedRepeatsTheLayerAndAnotherChangesIt)
{
    for (const NGenerator& g : kGenerators) {
        CImageTile<CImage32> a, b, c;
        for (auto* img : {&a, &b, &c}) ASSERT_TRUE(img->Resize(160, 90));
        CFilterInfo info = Info(NRECT(0, 0, 160, 90));
        ASSERT_TRUE(Run32(g, &info, a, 42));
        ASSERT_TRUE(Run32(g, &info, b, 42));
        ASSERT_TRUE(Run32(g, &info, c, 43));
        EXPECT_TRUE(SamePixels(a, b)) << g.name;
        EXPECT_FALSE(SamePixels(a, c)) << g.name;
    }
}

TEST(CloudNoise, ProtectAlphaKeepsTransparencyAndEachAlpha)
{
    for (const NGenerator& g : kGenerators) {
        CImageTile<CImage32> img;
        ASSERT_TRUE(img.Resize(200, 60));
        // The left 100 columns get alphas from 1 to 1 + 99 + 59 = 159, so none is 0; the right 100
        // columns stay empty.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x) Put(img, x, y, Argb(uint8_t(1 + (x + y) % 255), 1, 2, 3));
        CFilterInfo info = Info(NRECT(0, 0, 200, 60));
        ASSERT_TRUE(Run32(g, &info, img, 8, -1, true));
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) {
                const TBpp32 p = At(img, x, y);
                if (x >= 100) {
                    ASSERT_EQ(p.argb, 0u) << g.name << " " << x << "," << y;
                } else {
                    ASSERT_EQ(p.a, 1 + (x + y) % 255) << g.name;
                }
            }
        // The null pointer shows that no storage was allocated for an area the filter had to leave
        // transparent.
        EXPECT_EQ(img.Tile(1, 0), nullptr) << g.name << ": the transparent tile stays flat";
    }
}

TEST(CloudNoise, MaskZeroKeepsPixelsAndTheRestIsWritten)
{
    for (const NGenerator& g : kGenerators) {
        CImageTile<CImage32> img, before;
        FillPattern(img, 300, 80, 3);
        ASSERT_TRUE(before.Copy(img));
        CImageTile<CImage8> mask;
        ASSERT_TRUE(mask.Resize(310, 80));
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 150; ++x) Put(mask, x + 10, y, TBpp8{255});
        CFilterInfo info = Info(NRECT(0, 0, 300, 80));
        info.mask = &mask;
        // The offset is added to the image column, so mask columns 10 to 159 open image columns 0
        // to 149, and image column 299 reads mask column 309, the last one.
        info.maskOfsX = 10;
        ASSERT_TRUE(Run32(g, &info, img, 17));
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 300; ++x) {
                if (x >= 150) {
                    ASSERT_EQ(At(img, x, y).argb, At(before, x, y).argb) << g.name;
                } else {
                    ASSERT_EQ(At(img, x, y).a, 255) << g.name; // laid over whole
                }
            }
    }
}

TEST(CloudNoise, ARectOverTheEdgeWritesOnlyInsideTheImage)
{
    for (const NGenerator& g : kGenerators) {
        CImageTile<CImage8> img;
        ASSERT_TRUE(img.Resize(100, 100));
        // Clipped to the image this is columns 60 to 99 and rows 0 to 69.
        CFilterInfo info = Info(NRECT(60, -30, 300, 100));
        ASSERT_TRUE(Run8(g, &info, img, 3));
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                if (x < 60 || y >= 70) {
                    ASSERT_EQ(At(img, x, y).v, 0) << g.name << " " << x << "," << y;
                }
            }
        // A written value is at least 16 here, so a sum of 0 would mean that none of these three
        // pixels was reached.
        EXPECT_NE(At(img, 80, 10).v + At(img, 99, 69).v + At(img, 61, 0).v, 0) << g.name;
    }
}

TEST(CloudNoise, ImpossibleBuffersFailWithTheLayerUnchanged)
{
    for (const NGenerator& g : kGenerators) {
        CImageTile<CImage32> img, before;
        FillPattern(img, 40, 40, 6);
        ASSERT_TRUE(before.Copy(img));
        // INT_MAX squared floats lie past the address space; the lattices of such a
        // noise would need 16.16 coordinates past an int.
        CFilterInfo info = Info(NRECT(0, 0, INT_MAX, INT_MAX));
        EXPECT_FALSE(Run32(g, &info, img, 1)) << g.name;
        EXPECT_TRUE(SamePixels(img, before)) << g.name;
    }
    CImageTile<CImage32> img;
    ASSERT_TRUE(img.Resize(10, 10));
    // The two families differ on an empty rect: Perlin noise reports failure and value noise
    // success. Neither may allocate a tile.
    CFilterInfo empty = Info(NRECT(0, 0, 0, 10));
    EXPECT_FALSE(Run32(kGenerators[0], &empty, img, 1)) << "Perlin noise needs an area";
    EXPECT_TRUE(Run32(kGenerators[1], &empty, img, 1)) << "value noise has nothing to do";
    EXPECT_EQ(img.AllocatedTiles(), 0);
}

TEST(CloudNoise, AWideValueNoiseKeepsItsLatticeArithmeticInRange)
{
    // D = 32768 for a canvas-wide strip: the last lattice coordinates reach 2^28.
    CImageTile<CImage8> img;
    ASSERT_TRUE(img.Resize(32760, 2));
    CFilterInfo info = Info(NRECT(0, 0, 32760, 2));
    // With the default 6 octaves the first lattice has 2 * (32768 / 512) = 128 points a side and
    // the last 4096. Its step is 4095 * 65536 / 32768 = 8190, so the last pixel sits at 8190 *
    // 32759 = 268296210, well inside an int.
    CValueNoiseInfo s;
    s.seed = 11;
    ASSERT_TRUE(ValueNoise8(&info, img, TBpp8{255}, TBpp8{0}, &s));
    int lo = 255, hi = 0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 32760; ++x) {
            lo = std::min(lo, int(At(img, x, y).v));
            hi = std::max(hi, int(At(img, x, y).v));
        }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 255);
}

TEST(CloudNoise, PresetsAndLatticeUnits)
{
    CPerlinNoiseInfo p;
    EXPECT_EQ(p.octaves, 6);
    EXPECT_EQ(p.persistence, 0.6);
    // A new object already holds the cloud values, so going to sand and back has to restore both
    // fields.
    p.SetSand();
    EXPECT_EQ(p.octaves, 8);
    EXPECT_EQ(p.persistence, 1.0);
    p.SetCloud();
    EXPECT_EQ(p.octaves, 6);
    EXPECT_EQ(p.persistence, 0.6);
    CValueNoiseInfo v;
    EXPECT_FALSE(v.bicubic);
    EXPECT_EQ(v.octaves, 6);
    EXPECT_EQ(v.persistence, 0.5f);
    v.SetSand();
    EXPECT_EQ(v.octaves, 8);
    EXPECT_EQ(v.persistence, 1.0f);
    // The pairs stand on both sides of the changes at 256 and 512; a far larger size still gives
    // 512.
    const int units[][2] = {{0, 128}, {255, 128}, {256, 256}, {511, 256}, {512, 512}, {1 << 20, 512}};
    for (const auto& u : units) EXPECT_EQ(CValueNoiseInfo::GetTileSize(u[0]), u[1]) << u[0];
}

TEST(CloudNoise, APartialMaskLaysTheColourOverWithItsWeight)
{
    for (const NGenerator& g : kGenerators) {
        CImageTile<CImage32> img;
        ASSERT_TRUE(img.Resize(140, 30));
        CImageTile<CImage8> mask;
        ASSERT_TRUE(mask.Resize(140, 30));
        mask.Fill(TBpp8{128});
        CFilterInfo info = Info(NRECT(0, 0, 140, 30));
        info.mask = &mask;
        ASSERT_TRUE(Run32(g, &info, img, 21));
        std::set<uint32_t> ramp;
        // Alpha is cut off because the written pixels carry the mask weight of 128 and not the
        // ramp's 255.
        for (int i = 0; i < 256; ++i) ramp.insert(RampEntry(i).argb & 0xFFFFFFu);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 140; ++x) {
                const TBpp32 p = At(img, x, y);
                ASSERT_EQ(p.a, 128) << g.name; // an empty pixel takes the weight as alpha
                // The colour must be a pure ramp entry: mixing in the black of the empty pixel
                // beneath would darken it.
                ASSERT_TRUE(ramp.count(p.argb & 0xFFFFFFu)) << g.name;
            }
    }
}

TEST(CloudNoise, ValueNoiseLatticesSpanTheRectangle)
{
    // 1000 x 600: D = 1024 (11 levels), first lattice 2 * (1024 / 512) = 4, each
    // next one twice the side; the step puts pixel D on the lattice's last point.
    NValueNoisePlan plan;
    ASSERT_TRUE(PlanValueNoise(1000, 600, 6, plan));
    ASSERT_EQ(plan.count, 6);
    const int sides[] = {4, 8, 16, 32, 64, 128};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(plan.side[k], sides[k]) << k;
        // Steps are 16.16 fixed point, hence the 65536. Side 4 gives 3 * 65536 / 1024 = 192 for a
        // pixel, and 192 * 1024 = 3 * 65536 puts pixel 1024 on point 3, the last of the four.
        EXPECT_EQ(plan.step[k], (sides[k] - 1) * 65536 / 1024) << k;
    }
    EXPECT_EQ(plan.step[0], 192);
    EXPECT_EQ(plan.step[1], 448);
    EXPECT_EQ(plan.step[2], 960);
    ASSERT_TRUE(PlanValueNoise(1000, 600, 8, plan));
    EXPECT_EQ(plan.count, 8);
    // Small noises stop at their level count and start from a lattice of 2.
    ASSERT_TRUE(PlanValueNoise(5, 3, 8, plan));
    // 1024 is 2^10 and has 11 levels, so 8, which is 2^3, has 4, and the 8 octaves asked for are
    // cut to that.
    EXPECT_EQ(plan.count, 4); // D = 8
    EXPECT_EQ(plan.side[0], 2);
    EXPECT_EQ(plan.step[0], 65536 / 8);
    // A canvas-wide sand keeps its coordinates inside an int: (16384 - 1) * 2 * 32768.
    ASSERT_TRUE(PlanValueNoise(32760, 32760, 8, plan));
    // The first lattice has 128 points a side, and seven doublings make 16384.
    EXPECT_EQ(plan.side[7], 16384);
    // The step is 16383 * 65536 / 32768 = 32766, and 32766 * 32767 = 1073643522 uses about half
    // the int range. The 64-bit product keeps the check itself from overflowing.
    EXPECT_LT(int64_t(plan.step[7]) * 32767, int64_t(INT_MAX));
    EXPECT_FALSE(PlanValueNoise(INT_MAX, 1, 8, plan));
}

} // namespace
