// The gradient-map filter: greys through black to white, the alpha product, the
// selection's colour mix on 8 and 16 bits, flat tiles, the tile range, and the
// failures (a cancel, no table) that leave the layer as it was.
#include "zelk/effect/grad_map_filter.h"

#include "zelk/effect/grad_presets.h"
#include "tests/zelk/filter/cancel_util.h"
#include "tests/zelk/filter/filter_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zelk::test {
namespace {

using M = CGradMapMaker;

// Both ends carry the same colour and opacity, so every table entry is equal and the results
// expected below do not depend on a pixel's grey or on the entry it picks.
M Constant(uint32_t argb, double opacity = 1)
{
    M g;
    g.AddAnchor(MakeBpp32(argb), opacity, M::INTERP_LINEAR, 0);
    g.AddAnchor(MakeBpp32(argb), opacity, M::INTERP_LINEAR, 1);
    return g;
}

// The static local is built on the first call and shared by later ones, so it is handed out as
// const.
const M& BlackToWhite()
{
    static const M g = CGradMapPreset::Linear3(L"bw", MakeBpp32(0xFF000000u), MakeBpp32(0xFF7F7F7Fu),
                                               MakeBpp32(0xFFFFFFFFu));
    return g;
}

TEST(GradMapFilter, EveryGreyMapsToItselfThroughBlackToWhite)
{
    M bw;
    bw.AddAnchor(MakeBpp32(0xFF000000u), 1, M::INTERP_LINEAR, 0);
    bw.AddAnchor(MakeBpp32(0xFFFFFFFFu), 1, M::INTERP_LINEAR, 1);
    CImageTile<CImage32> img;
    ASSERT_TRUE(img.Resize(256, 3));
    for (int v = 0; v < 256; ++v) {
        // One row each for opaque, half transparent and fully transparent pixels. The product v x
        // 0x010101 copies v into all three colour channels: v = 0x12 gives 0x121212.
        Put(img, v, 0, MakeBpp32(0xFF000000u | uint32_t(v) * 0x010101u));
        Put(img, v, 1, MakeBpp32(0x80000000u | uint32_t(v) * 0x010101u));
        Put(img, v, 2, MakeBpp32(uint32_t(v) * 0x010101u));
    }
    CFilterInfo info;
    info.Set(img, nullptr);
    // The anchors hold fixed colours, so the fore and background arguments do not enter the table
    // and zeros will do.
    ASSERT_TRUE(FilterGradmap(&info, &img, &bw, MakeBpp32(0), MakeBpp32(0)));
    for (uint32_t v = 0; v < 256; ++v) {
        ASSERT_EQ(Get(img, int(v), 0).argb, 0xFF000000u | v * 0x010101u) << v;
        ASSERT_EQ(Get(img, int(v), 1).argb, 0x80000000u | v * 0x010101u) << v;
        // Transparent pixels keep their colour bits.
        ASSERT_EQ(Get(img, int(v), 2).argb, v * 0x010101u) << v;
    }
}

// Result alpha floor(p.a x e.a / 255); under mask m the colour is
// floor((e m + p (255 - m)) / 255) while the alpha keeps the full product.
TEST(GradMapFilter, AlphaIsTheProductAndTheMaskMixesOnlyColour)
{
    // 255 x 0.5 = 127.5 is cut to 127, the 0x7F of e. The opacity scales the alpha alone, not the
    // colour channels.
    const M g = Constant(0xFFFF8000u, 0.5); // e = 0x7FFF8000
    CImageTile<CImage32> img;
    CImageTile<CImage8> mask;
    ASSERT_TRUE(img.Resize(4, 1) && mask.Resize(4, 1));
    for (int x = 0; x < 4; ++x) Put(img, x, 0, MakeBpp32(0xC8204060u));
    const uint8_t m[4] = {255, 128, 1, 0};
    for (int x = 0; x < 4; ++x) Put(mask, x, 0, TBpp8{m[x]});
    CFilterInfo info;
    info.Set(img, 0, 0, mask, nullptr);
    ASSERT_TRUE(FilterGradmap(&info, &img, &g, MakeBpp32(0), MakeBpp32(0)));
    EXPECT_EQ(Get(img, 0, 0).argb, 0x63FF8000u); // 200 x 127 / 255 = 99.6
    // The weights 128 and 127 add up to 255. Red is (255 x 128 + 32 x 127) / 255 = 143.9, floored
    // to 143 = 0x8F.
    EXPECT_EQ(Get(img, 1, 0).argb, 0x638F602Fu); // 143.9, 96.1, 47.8
    EXPECT_EQ(Get(img, 2, 0).argb, 0x6320405Fu); // 32.9, 64.3, 95.6
    // A mask of 0 has to skip the pixel altogether: mixing would keep the colour but still lower
    // the alpha to 0x63, as it does at mask 1.
    EXPECT_EQ(Get(img, 3, 0).argb, 0xC8204060u);
}

TEST(GradMapFilter, SixteenBitsKeepFullScaleUnderAPartialMask)
{
    const M white = Constant(0xFFFFFFFFu);
    CImageTile<CImage64> img;
    CImageTile<CImage8> mask;
    ASSERT_TRUE(img.Resize(3, 1) && mask.Resize(3, 1));
    Put(img, 0, 0, MakeBpp64(0xFFFFFFFFFFFFFFFFull));
    Put(img, 1, 0, MakeBpp64(0xFFFF000000000000ull));
    Put(img, 2, 0, MakeBpp64(0x8000123412341234ull));
    for (int x = 0; x < 3; ++x) Put(mask, x, 0, TBpp8{128});
    CFilterInfo info;
    info.Set(img, 0, 0, mask, nullptr);
    ASSERT_TRUE(FilterGradmap(&info, &img, &white, MakeBpp32(0), MakeBpp32(0)));
    EXPECT_EQ(Get(img, 0, 0).argb, 0xFFFFFFFFFFFFFFFFull);
    // 65535 x 128 / 255 = 32896.9 over black; alpha 0x8000 x 65535 / 65535.
    EXPECT_EQ(Get(img, 1, 0).argb, 0xFFFF808080808080ull);
    // With 0x1234 = 4660 this is (8388480 + 591820) / 255 = 35216.9, floored to 0x8990. The
    // variable is 64 bits wide because it is shifted left by 32 below.
    const uint64_t c = (65535ull * 128 + 0x1234ull * 127) / 255;
    EXPECT_EQ(Get(img, 2, 0).argb, 0x8000000000000000ull | c << 32 | c << 16 | c);
    // Through black to white on 16 bits the ends map to themselves.
    CImageTile<CImage64> ends;
    ASSERT_TRUE(ends.Resize(2, 1));
    Put(ends, 0, 0, MakeBpp64(0xFFFF000000000000ull));
    Put(ends, 1, 0, MakeBpp64(0xFFFFFFFFFFFFFFFFull));
    CFilterInfo all;
    all.Set(ends, nullptr);
    // White comes back as 0xFFFF only if the lookup gets to entry 65535, since the ramp reaches
    // its right colour there and not before.
    ASSERT_TRUE(FilterGradmap(&all, &ends, &BlackToWhite(), MakeBpp32(0), MakeBpp32(0)));
    EXPECT_EQ(Get(ends, 0, 0).argb, 0xFFFF000000000000ull);
    EXPECT_EQ(Get(ends, 1, 0).argb, 0xFFFFFFFFFFFFFFFFull);
}

// The mask is read at image position + offset; outside it nothing changes, and
// absent mask tiles select by their flat value.
TEST(GradMapFilter, MaskOffsetsFlatMaskTilesAndPositionsOutsideTheMask)
{
    const M g = Constant(0xFF00FF00u);
    // Paints row 1 with one colour, maps it and returns that row. The checks inside are EXPECT,
    // since ASSERT cannot be used in a function that returns a value.
    const auto mapped = [&g](CImageTile<CImage8>& mask, int ofsX, uint32_t was) {
        CImageTile<CImage32> img;
        EXPECT_TRUE(img.Resize(300, 2));
        for (int x = 0; x < 300; ++x) Put(img, x, 1, MakeBpp32(was));
        CFilterInfo info;
        info.Set(img, nullptr);
        info.mask = &mask;
        info.maskOfsX = ofsX;
        EXPECT_TRUE(FilterGradmap(&info, &img, &g, MakeBpp32(0), MakeBpp32(0)));
        std::vector<uint32_t> row;
        for (int x = 0; x < 300; ++x) row.push_back(Get(img, x, 1).argb);
        return row;
    };
    CImageTile<CImage8> mask;
    ASSERT_TRUE(mask.Resize(200, 2));
    for (int x = 0; x < 200; ++x) Put(mask, x, 1, TBpp8{255});
    // Image column x reads mask column x - 50. Columns 50 to 249 land on 0 to 199, while 49 gives
    // -1 and 250 gives 200, both outside the mask.
    std::vector<uint32_t> row = mapped(mask, -50, 0xFF808080u);
    for (int x = 0; x < 300; ++x) ASSERT_EQ(row[size_t(x)], x >= 50 && x < 250 ? 0xFF00FF00u : 0xFF808080u) << x;
    CImageTile<CImage8> flat;
    ASSERT_TRUE(flat.Resize(300, 2));
    // Tiles are 128 pixels wide, so the columns checked below, 5, 200 and 299, fall in tiles 0, 1
    // and 2, one for each flat value.
    flat.SetTileColor(0, 0, TBpp8{255});
    flat.SetTileColor(1, 0, TBpp8{0});
    flat.SetTileColor(2, 0, TBpp8{51});
    row = mapped(flat, 0, 0xFF000000u);
    EXPECT_EQ(row[5], 0xFF00FF00u);
    EXPECT_EQ(row[200], 0xFF000000u);
    EXPECT_EQ(row[299], 0xFF003300u); // 255 x 51 / 255
}

TEST(GradMapFilter, FlatTilesAndTheTileRange)
{
    const M g = Constant(0xFF123456u);
    CImageTile<CImage32> empty;
    ASSERT_TRUE(empty.Resize(300, 300));
    CFilterInfo info;
    info.Set(empty, nullptr);
    ASSERT_TRUE(FilterGradmap(&info, &empty, &g, MakeBpp32(0), MakeBpp32(0)));
    // Nothing was written to this image, so it has no allocated tile, and mapping it must not
    // create one.
    EXPECT_EQ(empty.AllocatedTiles(), 0);
    CImageTile<CImage32> flat;
    ASSERT_TRUE(flat.Resize(300, 300));
    flat.Fill(MakeBpp32(0xFF808080u));
    info.Set(flat, nullptr);
    ASSERT_TRUE(FilterGradmap(&info, &flat, &g, MakeBpp32(0), MakeBpp32(0)));
    // Here each of the 3 x 3 tiles ends up allocated, even though the mapped result is again a
    // single colour.
    EXPECT_EQ(flat.AllocatedTiles(), flat.TileCount());
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 300; x += 7) ASSERT_EQ(Get(flat, x, y).argb, 0xFF123456u) << x << "," << y;
    // rect (10, 10, 5, 5) reaches tiles 0 .. 2: the whole of them, nothing past.
    CImageTile<CImage32> big;
    ASSERT_TRUE(big.Resize(1000, 1000));
    // On the diagonal, 383 is the last pixel of tile 2 and 384 the first of tile 3, because 3 x
    // 128 = 384. The points 100, 300 and 383 lie outside the rect but are still mapped.
    for (int p : {12, 100, 300, 383, 384, 900}) Put(big, p, p, MakeBpp32(0xFF808080u));
    info.Set(big, nullptr);
    info.rect = NRECT(10, 10, 5, 5);
    ASSERT_TRUE(FilterGradmap(&info, &big, &g, MakeBpp32(0), MakeBpp32(0)));
    for (int p : {12, 100, 300, 383}) EXPECT_EQ(Get(big, p, p).argb, 0xFF123456u) << p;
    for (int p : {384, 900}) EXPECT_EQ(Get(big, p, p).argb, 0xFF808080u) << p;
}

TEST(GradMapFilter, ACancelLeavesTheLayerAsItWas)
{
    ExpectCancelKeepsLayer(1000, 600, [](CFilterInfo* info, CImageTile<CImage32>& img) {
        return FilterGradmap(info, &img, &BlackToWhite(), MakeBpp32(0), MakeBpp32(0));
    });
}

void* NoMemory(size_t) { return nullptr; }

TEST(GradMapFilter, NoTableChangesNothing)
{
    CImageTile<CImage32> img;
    CImageTile<CImage64> img64;
    ASSERT_TRUE(img.Resize(10, 10) && img64.Resize(10, 10));
    Put(img, 3, 3, MakeBpp32(0xFF808080u));
    Put(img64, 3, 3, MakeBpp64(0xFFFF808080808080ull));
    // The allocator is kept per pixel type, so both have to be replaced. Both must also be put
    // back before the test ends, or later tests in the same process would get no tables.
    CGradMap<TBpp32>::SetAllocator(&NoMemory);
    CGradMap<TBpp64>::SetAllocator(&NoMemory);
    CFilterInfo info;
    info.Set(img, nullptr);
    const M g = Constant(0xFF00FF00u);
    EXPECT_FALSE(FilterGradmap(&info, &img, &g, MakeBpp32(0), MakeBpp32(0)));
    EXPECT_FALSE(FilterGradmap(&info, &img64, &g, MakeBpp32(0), MakeBpp32(0)));
    CGradMap<TBpp32>::SetAllocator(nullptr);
    CGradMap<TBpp64>::SetAllocator(nullptr);
    EXPECT_EQ(Get(img, 3, 3).argb, 0xFF808080u);
    EXPECT_EQ(Get(img64, 3, 3).argb, 0xFFFF808080808080ull);
    // Checked after the allocators are restored, so the failure comes from the null info and not
    // from a missing table.
    EXPECT_FALSE(FilterGradmap(nullptr, &img, &g, MakeBpp32(0), MakeBpp32(0)));
}

} // namespace
} // namespace zelk::test
