// The selection mask and the paper texture of a tiled dab, against a per-pixel model:
// the dab's own strength s at each pixel (read from the same dab into an empty
// buffer at full colour, where a pixel holds s itself) is scaled by the mask value,
// then changed by the texture's operation, then blended over the painted pixel.
// Dabs of radius 50 and more ramp their rim after the mask, so there the model may
// round one step apart.
#include "_vazav/dab/circle_dab_core.h"
#include "tests/_vazav/dab/circle_core_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <type_traits>

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr int kW = 700;
constexpr int kH = 600;

uint32_t DivFull(uint64_t p, uint32_t full) { return full == 255 ? Div255(p) : uint32_t(Div65535(p)); }

// The texture operations: 2 multiply (then by the strength below 255), 1 subtract
// (255 - texel) x strength / 255, widened for 16-bit strengths, 0 multiply mixed
// with the plain strength by the strength.
uint32_t Textured(uint32_t s, uint32_t full, int op, uint32_t k, uint32_t t)
{
    const uint32_t mul = Div255(uint64_t(s) * t);
    switch (op) {
    case 2:
        return k == 255 ? mul : Div255(uint64_t(mul) * k);
    case 1: {
        uint32_t z = 255 - t;
        if (k != 255) z = Div255(z * k);
        if (full == 65535) z *= 257;
        return s > z ? s - z : 0;
    }
    default:
        return Div255(uint64_t(mul) * k + uint64_t(s) * (255 - k));
    }
}

// A mask with every kind of tile: painted, flat 0, flat 90, flat 255 (the rest).
void MakeMask(CImageTile<CImage8>& mask)
{
    mask.Resize(kW, kH);
    mask.Fill(TBpp8{255});
    for (int y = 128; y < 384; ++y)
        for (int x = 128; x < 256; ++x) Set(mask, x, y, TBpp8{uint8_t(Hash(x, y) % 3 == 0 ? 0 : Hash(x, y))});
    CImageTile<CImage8> flat;
    flat.Resize(128, 128);
    flat.Fill(TBpp8{0});
    mask.CopyTile(3, 1, flat, 0, 0);
    flat.Fill(TBpp8{90});
    mask.CopyTile(3, 2, flat, 0, 0);
}

struct MaskTextureCase {
    const char* name;
    bool mask;
    int textureOp; // -1: none
    int strength;
    double radius;
};

template <class TImage>
void RunCase(const MaskTextureCase& c)
{
    using P = typename TImage::PixelType;
    constexpr uint32_t full = NFullOf<P>::value;
    const CCirclePos d{350.4, 300.7, c.radius};

    // The strength of the bare dab, pixel by pixel.
    CCircleInfo<P> bare;
    bare.color.v = decltype(bare.color.v)(full);
    bare.opacity = decltype(bare.opacity)(full * 3 / 4);
    bare.antiAlias = true;
    CImageTile<TImage> strength;
    strength.Resize(kW, kH);
    ASSERT_TRUE(FillCircleTiled(&bare, &strength, &d, nullptr, nullptr));

    CImageTile<CImage8> mask;
    MakeMask(mask);
    CImage8 texture(19, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 19; ++x) texture.PixelSet(x, y, TBpp8{uint8_t(Hash(x + 100, y))});
    CMaskTexture<> mt;
    if (c.mask) mt.mask = &mask;
    if (c.textureOp >= 0) {
        mt.texture = &texture;
        mt.textureOffsetX = 23;
        mt.textureOffsetY = -4;
        mt.textureMode = c.textureOp;
        mt.textureStrength = c.strength;
    }

    CCircleInfo<P> ci = bare;
    ci.color.v = decltype(ci.color.v)(full / 3);
    CImageTile<TImage> img;
    img.Resize(kW, kH);
    FillVaried(img, 4);
    ASSERT_TRUE(FillCircleTiled(&ci, &img, &d, &mt, nullptr));

    int changed = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            P old;
            Varied(old, Hash(x + 4, y));
            uint32_t s = uint32_t(Get(strength, x, y).v);
            uint64_t want = old.v;
            const uint32_t m = c.mask ? Get(mask, x, y).v : 255;
            // Painted mask tiles scale even at 255; flat ones only below it.
            const bool masked = c.mask && (m != 255 || mask.Tile(x >> 7, y >> 7));
            if (s > 0 && m > 0) {
                if (masked) s = Div255(uint64_t(s) * m);
                if (c.textureOp >= 0) {
                    const int tx = ((x + 23) % 19 + 19) % 19, ty = ((y - 4) % 7 + 7) % 7;
                    s = Textured(s, full, c.textureOp, uint32_t(c.strength), texture.PixelGet(tx, ty).v);
                }
                want = s == full ? ci.color.v : DivFull(uint64_t(ci.color.v) * s + old.v * (full - s), full);
            }
            const uint64_t got = Get(img, x, y).v;
            const bool rim = d.radius >= 50 && Get(strength, x, y).v != bare.opacity;
            const uint64_t slack = rim && masked ? 1 : 0;
            ASSERT_LE(got, want + slack) << c.name << " at " << x << ", " << y << " (" << full << ")";
            ASSERT_GE(got + slack, want) << c.name << " at " << x << ", " << y << " (" << full << ")";
            changed += want != old.v;
        }
    EXPECT_GT(changed, 1000) << c.name;
}

TEST(CircleDabMaskTexture, MaskAndTextureScaleTheStrengthPerPixel)
{
    const MaskTextureCase cases[] = {
        {"selection", true, -1, 255, 250.3},
        {"selection, small dab", true, -1, 255, 31.6},
        {"texture multiply", false, 2, 255, 250.3},
        {"texture multiply, strength 120", false, 2, 120, 250.3},
        {"texture subtract", false, 1, 170, 250.3},
        {"texture blend", false, 0, 90, 40.2},
        {"selection and texture", true, 1, 255, 250.3},
    };
    for (const MaskTextureCase& c : cases) {
        RunCase<CImage16>(c);
        RunCase<CImage8>(c);
    }
}

// Over an empty buffer, tiles under an unselected mask tile are never created, and
// a half-selected flat mask tile gives a uniform but scaled strength.
TEST(CircleDabMaskTexture, UnselectedTilesAreNotAllocated)
{
    CImageTile<CImage8> mask;
    MakeMask(mask);
    CMaskTexture<> mt;
    mt.mask = &mask;
    CCircleInfo<TBpp16> ci = Dab(TBpp16{65535}, 65535, true);
    CImageTile<CImage16> img;
    img.Resize(kW, kH);
    const CCirclePos d{350.4, 300.7, 290};
    CFillCircleTiledResult res;
    ASSERT_TRUE(FillCircleTiled(&ci, &img, &d, &mt, &res));
    EXPECT_EQ(img.Tile(3, 1), nullptr);
    EXPECT_EQ(img.TileColor(3, 1).v, 0);
    ASSERT_NE(img.Tile(3, 2), nullptr);
    EXPECT_EQ(Get(img, 400, 300).v, Div255(65535ull * 90));
    // Fully selected, fully covered tiles are flat.
    EXPECT_GT(res.tilesFlat, 0);
    EXPECT_EQ(img.Tile(2, 2), nullptr);
    EXPECT_EQ(img.TileColor(2, 2).v, 65535);
}

// Small dabs that lie in one tile take a quicker road than the rest; one thread
// draws them one after the other, so a dab must keep nothing of the mask or the
// texture of the dab before it, nor miss its own. Each dab of the run goes into a
// fresh buffer and is held against the reference, the masked and textured ones in
// the painted mask tile, where either changes the pixels.
TEST(CircleDabMaskTexture, SmallDabsInOneTileKeepNothingOfTheDabBefore)
{
    CImageTile<CImage8> mask;
    MakeMask(mask);
    CImage8 texture(19, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 19; ++x) texture.PixelSet(x, y, TBpp8{uint8_t(Hash(x + 7, y))});
    CMaskTexture<> masked, textured, both;
    masked.mask = &mask;
    textured.texture = &texture;
    textured.textureOffsetX = 5;
    textured.textureOffsetY = -9;
    textured.textureMode = 1;
    textured.textureStrength = 200;
    both = textured;
    both.mask = &mask;
    struct Step {
        const CMaskTexture<>* mt;
        CCirclePos pos;
    };
    const Step steps[] = {
        {&both, {190.3, 200.6, 2.4}},     {nullptr, {190.3, 200.6, 2.4}}, {&masked, {170.8, 140.2, 1.2}},
        {&textured, {170.8, 140.2, 1.2}}, {nullptr, {20.5, 30.5, 0.6}},   {&masked, {400.2, 200.9, 3.7}},
        {&both, {150.1, 250.4, 6.3}},     {&masked, {255.5, 200.3, 2.0}}, {nullptr, {170.8, 140.2, 1.2}},
        {&masked, {170.8, 140.2, 1.2}},
    };
    CCircleInfo<TBpp8> ci = Dab(TBpp8{255}, 230, true);
    ci.maxBlend = true;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        CImageTile<CImage8> got, want;
        got.Resize(kW, kH);
        want.Resize(kW, kH);
        ASSERT_TRUE(FillCircleTiled(&ci, &got, &s.pos, s.mt, nullptr));
        ReferenceFill(ci, want, s.pos, s.mt);
        EXPECT_EQ(FirstDifference(got, want), "") << "dab " << i;
    }
    // The run means something only where the mask and the texture change the dab.
    CImageTile<CImage8> plain, shaded;
    plain.Resize(kW, kH);
    shaded.Resize(kW, kH);
    ASSERT_TRUE(FillCircleTiled(&ci, &plain, &steps[0].pos, nullptr, nullptr));
    ASSERT_TRUE(FillCircleTiled(&ci, &shaded, &steps[0].pos, &both, nullptr));
    EXPECT_NE(FirstDifference(plain, shaded), "");
}

} // namespace
