// Monochrome and line extraction: grey by luma and by average, their mask mixes at
// both colour depths, and line art from a levels table.
#include "zelk/filter/filter_info.h"
#include "zelk/filter/line_extract.h"
#include "zelk/filter/mono_filter.h"
#include "tests/zelk/filter/filter_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zelk::test {
namespace {

// Grey by the luma formula, worked in 64 bits.
unsigned Luma(uint64_t r, uint64_t g, uint64_t b, uint64_t top)
{
    // The weights add up to 65535, not 65536, so the shifts and the added 1 stand in for a
    // division by 65535. White at 255 gives 16711425; adding 1 and then 254 makes 16711680, which
    // is exactly 255 after the shift. A plain shift by 16 would give 254.
    const uint64_t x = 19595 * r + 38469 * g + 7471 * b;
    return unsigned(std::min<uint64_t>(top, (x + 1 + ((x + 1) >> 16)) >> 16));
}

TEST(Mono, GreyValuesOfPrimariesGreyAndWhite)
{
    // Both greys are truncated: pure green weighs 149.7 and is stored as 149, while each primary
    // averages to 85.
    const struct {
        uint32_t in;
        unsigned luma, average;
    } rows[] = {{0xffff0000u, 76, 85},  {0xff00ff00u, 149, 85}, {0xff0000ffu, 29, 85},
                {0xff808080u, 128, 128}, {0xffffffffu, 255, 255}, {0x40102030u, 29, 32}};
    for (const auto& row : rows) {
        CImage32 y(1, 1), avg(1, 1);
        y.PixelSetNC(0, 0, MakeBpp32(row.in));
        avg.PixelSetNC(0, 0, MakeBpp32(row.in));
        FilterMonoY(&y);
        FilterMonoRGB(&avg);
        const uint32_t a = row.in & 0xff000000u;
        EXPECT_EQ(y.PixelGet(0, 0).argb, a | row.luma * 0x010101u) << std::hex << row.in;
        // Multiplying by 0x010101 copies the grey into all three colour bytes, so 76 becomes
        // 0x4c4c4c under the unchanged alpha.
        EXPECT_EQ(avg.PixelGet(0, 0).argb, a | row.average * 0x010101u) << std::hex << row.in;
    }
    // 16 bits a channel: the same formula at 65535.
    CImage64 wide(3, 1);
    wide.PixelSetNC(0, 0, Px64(65535, 65535, 0, 0));
    // Px64 takes alpha first, then red, green and blue, as the Luma call below shows.
    wide.PixelSetNC(1, 0, Px64(65535, 0x1234, 0xabcd, 0x7777));
    wide.PixelSetNC(2, 0, Px64(65535, 65535, 65535, 65535));
    FilterMonoY(&wide);
    const unsigned want[3] = {Luma(65535, 0, 0, 65535), Luma(0x1234, 0xabcd, 0x7777, 65535), 65535};
    for (int x = 0; x < 3; ++x) {
        const TBpp64 p = wide.PixelGet(x, 0);
        EXPECT_EQ(p.r, want[x]) << x;
        EXPECT_EQ(p.g, want[x]) << x;
        EXPECT_EQ(p.b, want[x]) << x;
        EXPECT_EQ(p.a, 65535) << x;
    }
}

TEST(Mono, TransparentPixelsKeepTheirColourBits)
{
    CImageTile<CImage32> img;
    ASSERT_TRUE(img.Resize(10, 10));
    Put(img, 2, 3, MakeBpp32(0x00ff0000u));
    // Alpha 1 is already enough for the pixel to be turned grey; only alpha 0 leaves the red in
    // place.
    Put(img, 3, 3, MakeBpp32(0x01ff0000u));
    CFilterInfo info;
    info.Set(img, nullptr);
    FilterMonoY(&info, &img);
    EXPECT_EQ(Get(img, 2, 3).argb, 0x00ff0000u);
    EXPECT_EQ(Get(img, 3, 3).argb, 0x014c4c4cu);
}

// The masked tiled form against the mix worked here: mask 0, outside the mask, a
// partial value and full, on a mask moved against the layer.
TEST(Mono, MaskValuesMixGreyAndColourExactly)
{
    CImageTile<CImage32> narrow;
    CImageTile<CImage64> wide;
    CImageTile<CImage8> mask;
    const int W = 300, H = 140;
    // With the offset of -30, layer columns 0 to 29 and 290 to 299 fall outside the mask, while
    // every layer row falls inside it.
    ASSERT_TRUE(narrow.Resize(W, H) && wide.Resize(W, H) && mask.Resize(260, 200));
    const int ox = -30, oy = 20; // mask pixel = layer pixel + (ox, oy)
    auto colour = [](int x, int y) {
        return MakeBpp32(0xff000000u | uint32_t((x * 37 + y) & 0xff) << 16 | uint32_t((y * 11) & 0xff) << 8 |
                         uint32_t((x + y * 3) & 0xff));
    };
    // The factor 7 is odd, so any 256 neighbouring columns run through all the mask values from 0
    // to 255.
    auto maskValue = [](int x, int y) { return (x * 7 + y * 5) % 256; };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Put(narrow, x, y, colour(x, y));
            Put(wide, x, y, Bpp64(colour(x, y)));
        }
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x) Put(mask, x, y, TBpp8{uint8_t(maskValue(x, y))});
    // White under a partial mask keeps 65535.
    Put(wide, 100, 50, Px64(65535, 65535, 65535, 65535));
    // Grey and colour are both 65535 here, so the mix is 65535 * 255 / 255; any rounding loss in
    // the weights would show as 65534. The narrow layer sees this changed mask pixel too, which is
    // why the check below reads the mask back instead of calling maskValue.
    Put(mask, 100 + ox, 50 + oy, TBpp8{128});
    CFilterInfo info;
    info.Set(narrow, ox, oy, mask, nullptr);
    // The whole layer is in the work area, so pixels outside the mask are visited and must come
    // out unchanged.
    info.rect = NRECT(0, 0, W, H);
    FilterMonoRGB(&info, &narrow);
    FilterMonoRGB(&info, &wide);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int mx = x + ox, my = y + oy;
            const int m = mx < 0 || my < 0 || mx >= mask.Width() || my >= mask.Height() ? 0 : Get(mask, mx, my).v;
            const TBpp32 c = colour(x, y);
            const unsigned g = (c.r + c.g + c.b) / 3u;
            // One truncating division after both products are added: grey 100 over 200 at mask 128
            // is 38200 / 255, stored as 149. Dividing each product on its own could lose one more
            // step.
            auto mix = [&](unsigned v) { return m == 0 ? v : (g * unsigned(m) + v * (255u - unsigned(m))) / 255u; };
            ASSERT_EQ(Get(narrow, x, y).argb, 0xff000000u | mix(c.r) << 16 | mix(c.g) << 8 | mix(c.b))
                << x << "," << y << " m " << m;
            // The wide layer holds white here instead of colour(x, y), so it gets its own check
            // after the loop.
            if (x == 100 && y == 50) continue;
            const TBpp64 c64 = Bpp64(c);
            // The average is taken from the widened channels, not widened from the 8-bit grey, so
            // its truncation happens at 16 bits.
            const unsigned g64 = (unsigned(c64.r) + c64.g + c64.b) / 3u;
            auto mix64 = [&](unsigned v) { return m == 0 ? v : (g64 * unsigned(m) + v * (255u - unsigned(m))) / 255u; };
            const TBpp64 p = Get(wide, x, y);
            ASSERT_EQ(p.r, mix64(c64.r)) << x << "," << y;
            ASSERT_EQ(p.g, mix64(c64.g)) << x << "," << y;
            ASSERT_EQ(p.b, mix64(c64.b)) << x << "," << y;
        }
    EXPECT_EQ(Get(wide, 100, 50).argb, Px64(65535, 65535, 65535, 65535).argb);
}

TEST(Mono, OnlyTilesThatCanHoldColourAreVisited)
{
    CImageTile<CImage32> img;
    ASSERT_TRUE(img.Resize(400, 300));
    img.TileAlloc(1, 0)->Fill(MakeBpp32(0xff0000ffu));
    // The filter still has to handle this tile of a single blue after the call: pixel (200, 5)
    // lies in it and must read 0x1d, the luma 29.
    img.OptimizeTile(1, 0, false);
    Put(img, 5, 5, MakeBpp32(0xffff0000u));
    CFilterInfo info;
    info.Set(img, nullptr);
    FilterMonoY(&info, &img);
    EXPECT_EQ(Get(img, 5, 5).argb, 0xff4c4c4cu);
    EXPECT_EQ(Get(img, 200, 5).argb, 0xff1d1d1du);
    // Tiles that were never written must still be missing afterwards; the filter may not allocate
    // them just to look for colour.
    EXPECT_EQ(img.Tile(2, 1), nullptr);
    EXPECT_EQ(img.Tile(0, 1), nullptr);
    // The plain masked form: 0 keeps, 255 takes grey.
    CImage32 plain(2, 1);
    CImage8 mask(2, 1);
    plain.PixelSetNC(0, 0, MakeBpp32(0xffff0000u));
    plain.PixelSetNC(1, 0, MakeBpp32(0xffff0000u));
    mask.PixelSetNC(0, 0, TBpp8{0});
    mask.PixelSetNC(1, 0, TBpp8{255});
    FilterMonoY(&plain, &mask);
    EXPECT_EQ(plain.PixelGet(0, 0).argb, 0xffff0000u);
    EXPECT_EQ(plain.PixelGet(1, 0).argb, 0xff4c4c4cu);
}

// ---------------------------------------------------------------- line extraction

TEST(LineExtraction, TheIdentityLevelsAndTheGuards)
{
    unsigned char t[256];
    const CLevelTableInfo identity;
    // Default-constructed levels must map each value to itself, with nothing lost to truncation.
    CColorTable::MakeLevel(t, &identity);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i) << i;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        // The values are input black, a middle value, input white, output black, output white and
        // gamma. With outputs -1 and 3, entry 100 is 100 / 255 * 4 - 1, or 0.569, stored as 145;
        // entry 200 would be 2.14 and is held at 255. Gamma 2 takes the square root: 159.7 is
        // stored as 159.
        CLevelTableInfo info;
        int at100, at200;
    } rows[] = {
        {{0.5, 0.5, 0.5, 0, 1, 1}, 0, 255},    // black = white: a step at the black
        {{0.9, 0.5, 0.2, 0, 1, 1}, 0, 0},      // white below black
        {{0, 0.5, 1, 0, 1, 0}, 100, 200},      // gamma 0 counts as 1
        {{0, 0.5, 1, 0, 1, -2}, 100, 200},     //
        {{0, 0.5, 1, -1, 3, 1}, 145, 255},     // overshoot clamps instead of wrapping
        {{0, 0.5, 1, nan, 1, 1}, 0, 0},        // no number: 0
        {{0, 0.5, 1, 0, 1, 2}, 159, 225},      // sqrt
    };
    for (const auto& row : rows) {
        CColorTable::MakeLevel(t, &row.info);
        EXPECT_EQ(t[100], row.at100) << row.info.inBlack << " " << row.info.gamma;
        EXPECT_EQ(t[200], row.at200) << row.info.inBlack << " " << row.info.gamma;
        // The table must never fall, which catches a value that wraps past 255 between the two
        // sampled entries.
        for (int i = 1; i < 256; ++i) ASSERT_GE(t[i], t[i - 1]) << i;
    }
}

TEST(LineExtraction, PaperClearsLinesStayAndMidTonesKeepPartOfTheirOpacity)
{
    // Opaque pixels turn black with alpha 255 minus luma: red has luma 76 and keeps 179, or 0xb3.
    // Pixels with any other alpha pass through whole, even at 254.
    const struct {
        uint32_t in, out;
    } rows[] = {{0xffffffffu, 0x00000000u}, {0xff000000u, 0xff000000u}, {0xff808080u, 0x7f000000u},
                {0xfeffffffu, 0xfeffffffu}, {0xffff0000u, 0xb3000000u}, {0x00ffffffu, 0x00ffffffu}};
    CImageTile<CImage32> img;
    ASSERT_TRUE(img.Resize(200, 10));
    for (int i = 0; i < 6; ++i) Put(img, 125 + i, 3, MakeBpp32(rows[i].in));
    CFilterInfo info;
    info.Set(img, nullptr);
    const CLevelTableInfo identity;
    FilterExtractingLines(&info, &identity, &img);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Get(img, 125 + i, 3).argb, rows[i].out) << std::hex << rows[i].in;
    // Darker output black: paper keeps a quarter of its opacity.
    Put(img, 0, 0, MakeBpp32(0xffffffffu));
    // White maps to 0.75 * 255, stored as 191, which leaves alpha 64 over black. The pixel is put
    // in after the first run, which would already have cleared it.
    const CLevelTableInfo dark{0, 0.5, 1, 0, 0.75, 1};
    FilterExtractingLines(&info, &dark, &img);
    EXPECT_EQ(Get(img, 0, 0).argb, uint32_t(255 - Luma(191, 191, 191, 255)) << 24);
}

TEST(LineExtraction, TheMaskIsAThresholdAt128)
{
    CImageTile<CImage32> img;
    CImageTile<CImage8> mask;
    ASSERT_TRUE(img.Resize(4, 1) && mask.Resize(4, 1));
    for (int x = 0; x < 4; ++x) Put(img, x, 0, MakeBpp32(0xff808080u));
    // 127 and 128 sit on either side of the threshold.
    const uint8_t m[4] = {0, 127, 128, 255};
    for (int x = 0; x < 4; ++x) Put(mask, x, 0, TBpp8{m[x]});
    CFilterInfo info;
    info.Set(img, 0, 0, mask, nullptr);
    const CLevelTableInfo identity;
    FilterExtractingLines(&info, &identity, &img);
    // Unlike the grey filters there is no mixing: mask 128 gives the same full result as 255, and
    // 127 leaves the pixel untouched.
    const uint32_t want[4] = {0xff808080u, 0xff808080u, 0x7f000000u, 0x7f000000u};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Get(img, x, 0).argb, want[x]) << x;
}

} // namespace
} // namespace zelk::test
