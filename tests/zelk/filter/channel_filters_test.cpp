// Chromatic aberration and channel operation: per-pixel results against a model
// worked on plain arrays, the empty tiles they must not touch, and cancels.
#include "zelk/filter/channel_op.h"
#include "zelk/filter/chromatic_aberration.h"
#include "zelk/filter/filter_info.h"
#include "tests/zelk/filter/cancel_util.h"
#include "tests/zelk/filter/filter_test_util.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelk::test {
namespace {

// ---------------------------------------------------------------- chromatic aberration

TEST(ChromaticAberration, RedMovesLeftAndBlueRightByTheOffset)
{
    CImageTile<CImage32> img, src;
    ASSERT_TRUE(img.Resize(40, 10) && src.Resize(40, 10));
    // Both images get identical pixels because the filter takes its displaced channels from the
    // second one, while the expected alpha and green are those of the layer.
    for (CImageTile<CImage32>* p : {&img, &src}) {
        for (int x = 0; x < 40; ++x) Put(*p, x, 4, MakeBpp32(0xff000000u));
        Put(*p, 10, 4, MakeBpp32(0xffc08040u));
        Put(*p, 12, 4, MakeBpp32(0x00000000u)); // a neighbour's red lands here
    }
    CFilterInfo info;
    info.Set(img, nullptr);
    // With an offset of 5, a pixel's red is read at x + 5 and its blue at x - 5, while green and
    // alpha stay put. Pixel 10 holds c0 80 40, so its red turns up at 5, its blue at 15, and it
    // keeps just green 80 itself. Pixel 12 has alpha 0 and must not be written.
    ASSERT_TRUE(FilterChromaticAberration(&info, &img, &src, 5, 0));
    EXPECT_EQ(Get(img, 5, 4).argb, 0xffc00000u);
    EXPECT_EQ(Get(img, 15, 4).argb, 0xff000040u);
    EXPECT_EQ(Get(img, 10, 4).argb, 0xff008000u);
    EXPECT_EQ(Get(img, 12, 4).argb, 0x00000000u);
    EXPECT_EQ(Get(img, 7, 4).argb, 0xff000000u);
    // Nothing to move and nowhere else: only the row with pixels changed.
    EXPECT_EQ(Get(img, 5, 3).argb, 0u);
}

// Every pixel against the rule, across tile borders, with a moved mask, at both
// depths; a 16-bit channel at 65535 under mask 128 stays 65535.
TEST(ChromaticAberration, EveryPixelFollowsTheRuleUnderAMask)
{
    // 300 by 270 needs three tiles each way, so displaced reads cross tile borders. The offsets
    // differ in size and sign, so swapping an axis or a direction gives different pixels.
    const int W = 300, H = 270, dx = 9, dy = -7, ox = 11, oy = -5;
    auto colour = [](int x, int y) -> uint64_t {
        // About one pixel in 17 is transparent yet keeps nonzero colour. Such a pixel must stay as
        // it is, but its red and blue still count when an opaque neighbour reads them.
        const unsigned a = (x * 3 + y) % 17 == 0 ? 0 : 255 - (x + y) % 3;
        const uint64_t r = uint64_t((x * 521 + y * 31) & 0xffff), g = uint64_t((x * 7 + y * 1009) & 0xffff),
                       b = uint64_t((x * y * 13 + 5) & 0xffff);
        return uint64_t(a * 257) << 48 | r << 32 | g << 16 | b;
    };
    CImageTile<CImage64> img, src;
    CImageTile<CImage8> mask;
    ASSERT_TRUE(img.Resize(W, H) && src.Resize(W, H) && mask.Resize(W, H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint64_t c = colour(x, y);
            // Three planted pixels pin the rounding: the target at (150, 100) and the two it
            // reads, red from (159, 93) and blue from (141, 93). Under mask 128 each blend is
            // (65535 * 128 + 65535 * 127) / 255 = 65535, so any loss in the weights or the
            // division would show.
            if (x == 150 && y == 100) c = Px64(65535, 65535, 0, 65535).argb;
            if (x == 150 + dx && y == 100 + dy) c = Px64(65535, 65535, 0, 0).argb;
            if (x == 150 - dx && y == 100 + dy) c = Px64(65535, 0, 0, 65535).argb;
            Put(img, x, y, MakeBpp64(c));
            Put(src, x, y, MakeBpp64(c));
            Put(mask, x, y, TBpp8{uint8_t((x * 5 + y * 3) % 256)});
        }
    // The mask is read at the image position plus the offset, so the weight of pixel (150, 100)
    // sits at (161, 95). This must come after the loop, which writes the same mask pixel.
    Put(mask, 150 + ox, 100 + oy, TBpp8{128});
    std::vector<uint64_t> before(size_t(W * H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) before[size_t(y * W + x)] = Get(src, x, y).argb;
    // The model reads anything beyond the layer as 0 in all channels, so near an edge the
    // displaced red or blue fades to 0 while alpha stays.
    auto at = [&](int x, int y) -> TBpp64 {
        return MakeBpp64(x < 0 || y < 0 || x >= W || y >= H ? 0 : before[size_t(y * W + x)]);
    };
    CFilterInfo info;
    info.Set(img, ox, oy, mask, nullptr);
    // Set derives the rectangle from the mask's coloured tiles, moved by the offset. Widening it
    // to the whole image brings in pixels whose mask position falls outside the mask, such as rows
    // 0 to 4, which look up mask rows -5 to -1 and must count as unselected.
    info.rect = NRECT(0, 0, W, H);
    ASSERT_TRUE(FilterChromaticAberration(&info, &img, &src, dx, dy));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const TBpp64 o = at(x, y);
            const int mx = x + ox, my = y + oy;
            const unsigned m = mx < 0 || my < 0 || mx >= W || my >= H ? 0 : Get(mask, mx, my).v;
            TBpp64 want = o;
            if (o.a != 0 && m != 0) {
                // Both products are summed before the one division, so the result is truncated
                // once. The sum is at most 65535 * 255, which fits 32 bits.
                want.r = uint16_t((at(x + dx, y + dy).r * m + o.r * (255 - m)) / 255);
                want.b = uint16_t((at(x - dx, y + dy).b * m + o.b * (255 - m)) / 255);
            }
            ASSERT_EQ(Get(img, x, y).argb, want.argb) << x << "," << y << " m " << m;
            ASSERT_EQ(Get(src, x, y).argb, o.argb) << "the source is only read";
        }
    EXPECT_EQ(Get(img, 150, 100).argb, Px64(65535, 65535, 0, 65535).argb);
}

TEST(ChromaticAberration, EmptyTilesStayAbsentAndSizesMustAgree)
{
    CImageTile<CImage32> img, src, other;
    ASSERT_TRUE(img.Resize(300, 300) && src.Resize(300, 300) && other.Resize(301, 300));
    Put(img, 130, 130, MakeBpp32(0xffffffffu));
    Put(src, 130, 130, MakeBpp32(0xffffffffu));
    CFilterInfo info;
    info.Set(img, nullptr);
    // The white pixel's red would land at (66, 66) and its blue at (194, 194), both transparent,
    // so neither is written and tile (0, 0) is not allocated. The pixel itself reads 0 from those
    // two places and is left with green alone.
    ASSERT_TRUE(FilterChromaticAberration(&info, &img, &src, 64, 64));
    EXPECT_EQ(img.Tile(0, 0), nullptr);
    EXPECT_EQ(img.Tile(2, 2), nullptr);
    EXPECT_EQ(Get(img, 130, 130).argb, 0xff00ff00u);
    // A source one column wider is refused, and the layer must still hold the result of the
    // previous call.
    EXPECT_FALSE(FilterChromaticAberration(&info, &img, &other, 1, 0));
    EXPECT_EQ(Get(img, 130, 130).argb, 0xff00ff00u);
}

TEST(ChromaticAberration, ACancelLeavesTheLayerAsItWas)
{
    ExpectCancelKeepsLayer(700, 600, [](CFilterInfo* info, CImageTile<CImage32>& img) {
        CImageTile<CImage32> src;
        // The source copy is made here because the helper passes in just the layer. Should the
        // copy fail, the lambda would also answer false, but the helper's demand for two reports
        // would then fail the test.
        return src.Copy(img) && FilterChromaticAberration(info, &img, &src, 5, 3);
    });
}

// ---------------------------------------------------------------- channel operation

TEST(ChannelOp, SelectorsByHand)
{
    // The input 80 c0 60 30 has four distinct channels, so a wrong selector shows. The reversed
    // row also proves that each output is taken from the original pixel: were alpha overwritten
    // with 30 first, blue would receive 30 instead of 80.
    const struct {
        int a, r, g, b;
        uint32_t want;
    } rows[] = {
        {0, 1, 2, 3, 0x80c06030u},   // identity
        {1, 8, 8, 8, 0xc0000000u},   // red into alpha, black colour
        {9, 10, 10, 10, 0xff707070u}, // opaque grey by average: (192 + 96 + 48) / 3 = 112
        {0, 1, 12, 3, 0x80c06030u},  // 12 keeps green's own
        {-1, 99, 2, 3, 0x80c06030u}, // so does anything else
        {4, 5, 6, 7, 0x7f3f9fcfu},   // inverses
        {3, 2, 1, 0, 0x3060c080u},   // reversed
        {11, 9, 8, 11, 0x8fff008fu}, // 255 - 112
    };
    for (const auto& row : rows) {
        CImageTile<CImage32> img;
        ASSERT_TRUE(img.Resize(3, 3));
        Put(img, 1, 1, MakeBpp32(0x80c06030u));
        CFilterInfo info;
        info.Set(img, nullptr);
        ASSERT_TRUE(FilterChannelOp(&info, &img, row.a, row.r, row.g, row.b));
        EXPECT_EQ(Get(img, 1, 1).argb, row.want) << row.a << row.r << row.g << row.b;
    }
    CImageTile<CImage64> wide;
    ASSERT_TRUE(wide.Resize(3, 3));
    Put(wide, 0, 0, Px64(0x8000, 0xc000, 0x6000, 0x3001));
    CFilterInfo info;
    info.Set(wide, nullptr);
    ASSERT_TRUE(FilterChannelOp(&info, &wide, 9, 10, 5, 11));
    // The three channels add up to 86017, more than 16 bits hold, so the sum needs a wider type.
    // The average truncates from 28672.33 to 28672.
    const unsigned avg = (0xc000 + 0x6000 + 0x3001) / 3;
    EXPECT_EQ(Get(wide, 0, 0).argb, Px64(65535, avg, 65535 - 0xc000, 65535 - avg).argb);
}

// Every selector on every output channel at both depths, against the table.
TEST(ChannelOp, EverySelectorOnEveryChannel)
{
    const unsigned in[4] = {0x8001, 0xc0fe, 0x6002, 0x3011}; // a, r, g, b
    for (bool wide : {false, true}) {
        const unsigned M = wide ? 65535 : 255;
        unsigned c[4];
        for (int i = 0; i < 4; ++i) c[i] = wide ? in[i] : in[i] >> 8;
        const unsigned avg = (c[1] + c[2] + c[3]) / 3;
        auto want = [&](int sel, int own) {
            // The index is the selector: 0 to 3 pick a, r, g, b, 4 to 7 their inverses, 8 zero, 9
            // the maximum, 10 the colour average without alpha, and 11 its inverse. Any other
            // number falls back to the output's own channel.
            const unsigned v[12] = {c[0], c[1], c[2], c[3], M - c[0], M - c[1], M - c[2], M - c[3], 0, M, avg, M - avg};
            return sel >= 0 && sel < 12 ? v[sel] : c[own];
        };
        // The range runs past both ends of the table, so -1, 12 and 13 exercise the fallback. One
        // output varies at a time and the others keep their identity selector, which lets the
        // check below also catch a change leaking into another channel.
        for (int out = 0; out < 4; ++out)
            for (int sel = -1; sel <= 13; ++sel) {
                int s[4] = {0, 1, 2, 3};
                s[out] = sel;
                unsigned got[4];
                if (wide) {
                    CImageTile<CImage64> img;
                    ASSERT_TRUE(img.Resize(1, 1));
                    Put(img, 0, 0, Px64(c[0], c[1], c[2], c[3]));
                    CFilterInfo info;
                    info.Set(img, nullptr);
                    ASSERT_TRUE(FilterChannelOp(&info, &img, s[0], s[1], s[2], s[3]));
                    const TBpp64 p = Get(img, 0, 0);
                    got[0] = p.a, got[1] = p.r, got[2] = p.g, got[3] = p.b;
                } else {
                    CImageTile<CImage32> img;
                    ASSERT_TRUE(img.Resize(1, 1));
                    Put(img, 0, 0, MakeBpp32(c[0] << 24 | c[1] << 16 | c[2] << 8 | c[3]));
                    CFilterInfo info;
                    info.Set(img, nullptr);
                    ASSERT_TRUE(FilterChannelOp(&info, &img, s[0], s[1], s[2], s[3]));
                    const TBpp32 p = Get(img, 0, 0);
                    got[0] = p.a, got[1] = p.r, got[2] = p.g, got[3] = p.b;
                }
                for (int ch = 0; ch < 4; ++ch)
                    ASSERT_EQ(got[ch], want(s[ch], ch)) << wide << " out " << out << " sel " << sel << " ch " << ch;
            }
    }
}

// Tiles flat in 0 stay absent even when alpha becomes M; flat tiles of another
// colour, transparent pixels and the pixels beyond the layer's edge are rebuilt.
TEST(ChannelOp, EveryPixelOfAColouredTileAndNoEmptyTile)
{
    CImageTile<CImage32> img;
    ASSERT_TRUE(img.Resize(200, 200));
    img.TileAlloc(1, 0)->Fill(MakeBpp32(0x01102030u));
    img.OptimizeTile(1, 0, false);
    // Writing this pixel allocates tile (0, 0). That is why its untouched neighbour at (0, 0) is
    // expected to turn opaque black, while tile (0, 1), never allocated, stays at 0.
    Put(img, 3, 3, MakeBpp32(0x00405060u));
    CFilterInfo info;
    info.Set(img, nullptr);
    ASSERT_TRUE(FilterChannelOp(&info, &img, 9, 1, 2, 3));
    EXPECT_EQ(img.Tile(0, 1), nullptr);
    EXPECT_EQ(img.TileColor(0, 1).argb, 0u);
    EXPECT_EQ(img.Tile(1, 1), nullptr);
    EXPECT_EQ(Get(img, 3, 3).argb, 0xff405060u);
    EXPECT_EQ(Get(img, 0, 0).argb, 0xff000000u);
    EXPECT_EQ(Get(img, 150, 20).argb, 0xff102030u);
    ASSERT_NE(img.Tile(1, 0), nullptr);
    // Column 127 of tile 1 is image x 255, past the layer's last column, 199.
    EXPECT_EQ(img.Tile(1, 0)->PixelGet(127, 5).argb, 0xff102030u) << "beyond the edge";
}

TEST(ChannelOp, ACancelLeavesTheLayerAsItWas)
{
    ExpectCancelKeepsLayer(700, 600, [](CFilterInfo* info, CImageTile<CImage32>& img) {
        // Rotating the channels alters every pixel the helper draws: alpha starts at 255 and takes
        // red, which is at most 10 in that pattern. A tile left filtered after the cancel
        // therefore cannot pass for the original.
        return FilterChannelOp(info, &img, 1, 2, 3, 0);
    });
}

} // namespace
} // namespace zelk::test
