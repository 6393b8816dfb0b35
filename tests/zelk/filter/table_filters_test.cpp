// The table builders against their rules written out here, and the walker over
// layers of every width: sparse tiles, the mask at aligned and unaligned offsets,
// the weighted write, the 1-bit negative and the guards of the builders.
#include "zelk/filter/color_table.h"

#include "zelk/filter/filter_info.h"
#include "tests/zelk/filter/filter_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelk::test::table_filters_test {
namespace {

// Each case lists only the first entry of every level, and the loop spreads it over all 256
// entries. The edges are 255 k / steps rounded up (for 4 steps 63.75, 127.5 and 191.25 give 64,
// 128 and 192), and the values are 255 k / (steps - 1) truncated.
TEST(TableBuilders, PosterizeSteps)
{
    struct Case {
        int steps;
        std::vector<int> edges, values; // the first entry of each level, and its value
    };
    const Case cases[] = {
        {2, {0, 128}, {0, 255}},
        {3, {0, 85, 170}, {0, 127, 255}},
        {4, {0, 64, 128, 192}, {0, 85, 170, 255}},
        // Fewer than two steps would divide by zero: they count as two.
        {1, {0, 128}, {0, 255}},
        {0, {0, 128}, {0, 255}},
        {-5, {0, 128}, {0, 255}},
    };
    for (const Case& c : cases) {
        unsigned char t[256];
        CColorTable::MakePoster(t, c.steps);
        for (int i = 0; i < 256; ++i) {
            // The last edge not above i names the level. For 3 steps and i = 128, upper_bound
            // stops at 170, index 2, so the level is 1 and the value 127. The first edge is 0, so
            // the subtraction never goes below zero.
            const size_t level = size_t(std::upper_bound(c.edges.begin(), c.edges.end(), i) - c.edges.begin()) - 1;
            ASSERT_EQ(t[i], c.values[level]) << c.steps << " at " << i;
        }
    }
    // Static because 65536 entries of two bytes take 128 KiB, a lot for a stack frame. The table
    // keeps its contents between the calls below, so each check reads what the latest builder
    // wrote.
    static unsigned short w[65536];
    CColorTable::MakePoster(w, 2);
    EXPECT_EQ(w[32767], 0);
    EXPECT_EQ(w[32768], 65535);
    CColorTable::MakePoster(w, 1);
    EXPECT_EQ(w[65535], 65535);
}

TEST(TableBuilders, IdentitiesInBothWidths)
{
    unsigned char t[256];
    static unsigned short w[65536];
    // The order is input black, a middle value, input white, output black, output white, gamma.
    // The middle value has no part in the rule the next test writes out.
    const CLevelTableInfo identity{0, 0.5, 1, 0, 1, 1};
    CColorTable::MakeLevel(t, &identity);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i);
    CColorTable::MakeLevel(w, &identity);
    for (int i = 0; i < 65536; ++i) ASSERT_EQ(w[i], i);
    CColorTable::MakeBright(t, 0, 0);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i);
    CColorTable::MakeBright(w, 0, 0);
    for (int i = 0; i < 65536; ++i) ASSERT_EQ(w[i], i);
    CColorTable::MakeNegaPosi(t);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], 255 - i);
    CColorTable::MakeNegaPosi(w);
    for (int i = 0; i < 65536; ++i) ASSERT_EQ(w[i], 65535 - i);
    // The factor is a percentage, so 100 is the identity.
    CColorTable::MakeMul(t, 100);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i);
}

TEST(TableBuilders, LevelsMulAndCurvesByTheirRules)
{
    // In turn: a narrowed input range, a narrowed output range with gamma above 1, both ranges
    // narrowed with gamma below 1, and an output black above its white, which makes a falling
    // table.
    const CLevelTableInfo infos[] = {
        {0.2, 0.5, 0.8, 0, 1, 1}, {0, 0.5, 1, 0.1, 0.9, 2.2}, {0.1, 0.5, 0.6, 0.3, 0.7, 0.4}, {0, 0.5, 1, 1, 0, 1},
    };
    for (const auto& k : infos) {
        unsigned char t[256];
        CColorTable::MakeLevel(t, &k);
        for (int i = 0; i < 256; ++i) {
            // Clamping to the input range comes first, which keeps the base of pow within 0 to 1;
            // a negative base with a fractional exponent would give NaN. For the first set, entry
            // 128 gives x = 0.502, u = 0.503 and 128.33, stored as 128.
            const double x = std::min(std::max(i / 255.0, k.inBlack), k.inWhite);
            const double u = std::pow((x - k.inBlack) / (k.inWhite - k.inBlack), 1 / k.gamma);
            // The product is truncated, not rounded, so a tiny floating-point difference can move
            // an entry by one. Reordering this arithmetic may break the exact comparison.
            ASSERT_EQ(t[i], int(((k.outWhite - k.outBlack) * u + k.outBlack) * 255)) << k.gamma << " at " << i;
        }
    }
    unsigned char t[256];
    // At 150 percent, 170 lands exactly on 255 and 171 is the first entry to be clamped (256.5).
    // Entry 3 gives 4.5 and is stored as 4, which pins truncation.
    CColorTable::MakeMul(t, 150);
    EXPECT_EQ(t[100], 150);
    EXPECT_EQ(t[170], 255);
    EXPECT_EQ(t[171], 255);
    EXPECT_EQ(t[3], 4);
    CColorTable::MakeMul(t, 33);
    EXPECT_EQ(t[10], 3);
    double curve[256];
    // The .9 tells truncation from rounding: entry 1 holds 254.9 and must become 254, where
    // rounding would give 255.
    for (int i = 0; i < 256; ++i) curve[i] = 255.9 - i;
    CColorTable::MakeCurve(t, curve);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], 255 - i);
}

// Inputs the dialogs never send: no division by zero, no wrap from white to black.
TEST(TableBuilders, GuardsClampInsteadOfWrapping)
{
    unsigned char t[256];
    static unsigned short w[65536];
    // An output white of 1.5 sends entry 200 to 300, which would wrap to 44 in a byte. In 16 bits
    // the last entry reaches 98302 and would wrap to 32766.
    const CLevelTableInfo overshoot{0, 0.5, 1, 0, 1.5, 1};
    CColorTable::MakeLevel(t, &overshoot);
    EXPECT_EQ(t[100], 150);
    EXPECT_EQ(t[200], 255);
    EXPECT_EQ(t[255], 255);
    CColorTable::MakeLevel(w, &overshoot);
    EXPECT_EQ(w[65535], 65535);
    // An output black of -0.5 puts entry 0 at about -127, which has to stop at 0.
    const CLevelTableInfo below{0, 0.5, 1, -0.5, 1, 1};
    CColorTable::MakeLevel(t, &below);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[255], 255);
    // Black at or above white: a step at the black.
    for (const CLevelTableInfo& k : {CLevelTableInfo{0.5, 0.5, 0.5, 0, 1, 1}, CLevelTableInfo{0.6, 0.5, 0.2, 0, 1, 1}}) {
        CColorTable::MakeLevel(t, &k);
        // The entry equal to the black belongs to the white side. With black at 0.5 the step falls
        // between 127 and 128; with 0.6 entry 153 is the first white one, since 153 / 255 is
        // exactly 0.6.
        for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i / 255.0 >= k.inBlack ? 255 : 0) << i;
    }
    // A gamma of 0 or below counts as 1.
    for (double g : {0.0, -2.0, std::nan("")}) {
        // NaN compares false with every number, so a guard written as gamma <= 0 would let it
        // through to pow; this entry of the list catches that.
        const CLevelTableInfo k{0, 0.5, 1, 0, 1, g};
        CColorTable::MakeLevel(t, &k);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i) << g;
    }
    double curve[256];
    // The curve runs from -100 to 410, past both ends of a byte, while entry 60 gives 20 and shows
    // that values in range are left alone.
    for (int i = 0; i < 256; ++i) curve[i] = i * 2.0 - 100;
    CColorTable::MakeCurve(t, curve);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[60], 20);
    EXPECT_EQ(t[255], 255);
    CColorTable::MakeMul(t, -40);
    EXPECT_EQ(t[200], 0);
}

// Packs the channels as 0xAARRGGBB. Each argument must lie in 0 to 255, as a larger one would
// spill into the channel above it. The cast before the shift keeps a high alpha out of the sign
// bit.
TBpp32 Px(int a, int r, int g, int b)
{
    return MakeBpp32(uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
}

TEST(TableFilters, NegativeOnSparseLayers)
{
    CImageTile<CImage32> c;
    ASSERT_TRUE(c.Resize(300, 300));
    Put(c, 5, 5, Px(0, 0, 0, 0));
    Put(c, 6, 5, Px(200, 10, 20, 30));
    // Cell (1, 1) gets a flat colour instead of pixels, so the filter must also invert a value
    // that stands for a whole tile. It covers 128 to 255 both ways, hence the probe at (200, 200).
    c.SetTileColor(1, 1, Px(255, 0, 0, 1));
    CFilterInfo info;
    info.Set(c, nullptr);
    FilterNegaPosi(&info, &c);
    // Without a mask the tables go straight onto the colour, even at alpha 0. Under a mask a
    // transparent pixel keeps its colour, because alpha is part of the weight.
    EXPECT_EQ(Get(c, 5, 5).argb, Px(0, 255, 255, 255).argb);
    EXPECT_EQ(Get(c, 6, 5).argb, Px(200, 245, 235, 225).argb);
    EXPECT_EQ(Get(c, 200, 200).argb, Px(255, 255, 255, 254).argb);
    // An absent, fully transparent colour tile is left alone: it gains no pixels, and its flat
    // value stays 0 instead of turning into transparent white.
    EXPECT_EQ(c.Tile(2, 2), nullptr);
    EXPECT_EQ(c.TileColor(2, 2).argb, 0u);
    EXPECT_EQ(c.AllocatedTiles(), 2);

    CImageTile<CImage8> m;
    ASSERT_TRUE(m.Resize(300, 300));
    Put(m, 7, 7, TBpp8{5});
    info.Set(m, nullptr);
    FilterNegaPosi(&info, &m);
    // In a single-channel layer 0 is a value like any other, so empty tiles do change: they turn
    // to a flat 255 without being allocated. Only the tile holding the pixel at (7, 7) has pixels.
    EXPECT_EQ(m.AllocatedTiles(), 1);
    EXPECT_EQ(Get(m, 7, 7).v, 250);
    EXPECT_EQ(Get(m, 8, 7).v, 255);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            if (r || col) {
                EXPECT_TRUE(!m.Tile(col, r) && m.TileColor(col, r).v == 255) << col << "," << r;
            }

    CImageTile<CImage16> s;
    ASSERT_TRUE(s.Resize(200, 100));
    info.Set(s, nullptr);
    FilterNegaPosi(&info, &s);
    EXPECT_EQ(s.AllocatedTiles(), 0);
    EXPECT_EQ(Get(s, 150, 50).v, 65535);
}

TEST(TableFilters, BrightnessAtSixtyFourBitsAddsAndClamps)
{
    CImageTile<CImage64> img;
    ASSERT_TRUE(img.Resize(130, 130));
    // The first argument adds 256 per unit at this depth, here 25600. So 39935 lands exactly on
    // 65535, and 39936 is the first value that must be clamped; unclamped it would wrap to 0.
    const uint16_t vals[] = {0, 1000, 39935, 39936, 50000, 65535};
    for (int i = 0; i < 6; ++i) {
        TBpp64 p;
        p.a = 65535, p.r = vals[i], p.g = uint16_t(vals[i] / 2), p.b = 7;
        // Row 129 lies in the second row of tiles, of which a layer 130 high uses only two rows,
        // so the walk over a cut-off edge tile is covered too.
        Put(img, i * 20, 129, p);
    }
    CFilterInfo info;
    info.Set(img, nullptr);
    FilterBrightness(&info, &img, 100, 0);
    for (int i = 0; i < 6; ++i) {
        const TBpp64 p = Get(img, i * 20, 129);
        EXPECT_EQ(p.r, std::min(65535, vals[i] + 25600)) << i;
        EXPECT_EQ(p.g, std::min(65535, vals[i] / 2 + 25600)) << i;
        EXPECT_EQ(p.b, 25607) << i;
        EXPECT_EQ(p.a, 65535) << i;
    }
    CImageTile<CImage32> c;
    ASSERT_TRUE(c.Resize(10, 10));
    // Green runs from 96 down to 6 and blue from 160 up to 250, on either side of mid-grey, so the
    // strongest setting must push them to 0 and 255. Red crosses the middle and is not checked.
    for (int i = 0; i < 10; ++i) Put(c, i, 0, Px(255, i * 28, 96 - i * 10, 160 + i * 10));
    info.Set(c, nullptr);
    FilterBrightness(&info, &c, 0, 100);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Get(c, i, 0).g, 0) << i;
        EXPECT_EQ(Get(c, i, 0).b, 255) << i;
    }
}

// The weighted write worked out by hand for each width: under mask m a channel moves
// from o toward n by the weight, alpha folding in for colour pixels.
TEST(TableFilters, WeightedWriteUnderTheMask)
{
    unsigned char neg[256];
    CColorTable::MakeNegaPosi(neg);
    struct Case {
        int mask, alpha, value, want;
    };
    // The negative of 40 is 215, a move of 175. Mask 128 at full alpha and full mask at alpha 128
    // both weigh 128, giving 40 + 87 = 127. A weight of 0 from either side leaves the value alone.
    const Case colour[] = {{255, 255, 40, 215}, {128, 255, 40, 40 + (175 * 128) / 255}, {255, 128, 40, 40 + (175 * 128) / 255},
                           {0, 255, 40, 40},    {128, 0, 40, 40}};
    for (const Case& k : colour) {
        CImage32 tile(128, 128);
        tile.Fill(Px(k.alpha, k.value, 255 - k.value, 0));
        CImage8 m(128, 128);
        m.Fill(TBpp8{uint8_t(k.mask)});
        // The third argument is the mask's flat value, used when there is no mask tile. It is 0
        // here, so any change to the pixel must come from the tile m.
        CColorTable::Transform(&tile, &m, TBpp8{0}, neg, neg, neg);
        EXPECT_EQ(tile.PixelGet(3, 4).r, k.want) << k.mask << " " << k.alpha;
        EXPECT_EQ(tile.PixelGet(3, 4).a, k.alpha);
    }
    // Absent mask tile: its flat value, 0 meaning nothing.
    CImage32 tile(128, 128);
    tile.Fill(Px(255, 40, 0, 0));
    CColorTable::Transform(&tile, nullptr, TBpp8{0}, neg, neg, neg);
    EXPECT_EQ(tile.PixelGet(0, 0).r, 40);
    CColorTable::Transform(&tile, nullptr, TBpp8{255}, neg, neg, neg);
    EXPECT_EQ(tile.PixelGet(127, 127).r, 215);
    // A mask tile of another size changes nothing.
    CImage8 small(64, 64);
    small.Fill(TBpp8{255});
    // The flat value passed along is 255, so falling back to it would invert 215 to 40 again. An
    // unchanged 215 shows that the mismatched tile ends the call without a write.
    CColorTable::Transform(&tile, &small, TBpp8{255}, neg, neg, neg);
    EXPECT_EQ(tile.PixelGet(0, 0).r, 215);

    // Single channels, and a full 16-bit value kept full at a partial mask.
    static unsigned short keep[65536];
    // A negative that maps 65535 to itself: both ends of the blend are then full, and any loss in
    // the weighted division would show as a value below 65535.
    for (int i = 0; i < 65536; ++i) keep[i] = uint16_t(i < 65535 ? 65535 - i : 65535);
    CImage16 w(128, 128);
    w.Fill(TBpp16{65535});
    w.PixelSet(1, 0, TBpp16{1000});
    CImage8 half(128, 128);
    half.Fill(TBpp8{128});
    CColorTable::Transform(&w, &half, TBpp8{0}, keep);
    EXPECT_EQ(w.PixelGet(0, 0).v, 65535);
    // The mask byte is widened by 257, so 128 becomes 32896 and the result is 32892. The weighted
    // sum is 2155582360, beyond a signed 32-bit int, hence the 64-bit operands.
    EXPECT_EQ(w.PixelGet(1, 0).v, (128 * 257 * uint64_t(64535) + (65535 - 128 * 257) * uint64_t(1000)) / 65535);
    CImage64 c64(128, 128);
    TBpp64 full;
    full.a = 65535, full.r = 65535, full.g = 0, full.b = 65535;
    c64.Fill(full);
    CColorTable::Transform(&c64, &half, TBpp8{0}, keep, keep, keep);
    EXPECT_EQ(c64.PixelGet(5, 5).r, 65535);
    EXPECT_EQ(c64.PixelGet(5, 5).b, 65535);
    // Green goes from 0 toward 65535 at weight 128 / 255, about 32896; the tolerance of 1 allows
    // for rounding in the 16-bit weights.
    EXPECT_NEAR(c64.PixelGet(5, 5).g, 65535 * 128 / 255.0, 1.0);
    CImage8 e(128, 128);
    e.Fill(TBpp8{40});
    CColorTable::Transform(&e, &half, TBpp8{0}, neg);
    EXPECT_EQ(e.PixelGet(9, 9).v, (215 * 128 + 40 * 127) / 255);
}

// One pattern of mask values over the same pixels, the mask placed once on the tile
// grid and once off it: the two paths agree, and with the weighted rule.
template <class T>
void ExpectAlignedAndUnalignedAgree()
{
    using P = typename CImageTile<T>::PixelType;
    // Three by three tiles, the last column 44 pixels wide and the last row 14 high, so both paths
    // also meet partial tiles.
    const int W = 300, H = 270;
    // A failed ASSERT returns only from the lambda, which must therefore return void; the
    // enclosing function carries on.
    auto layer = [&](CImageTile<T>& img) {
        ASSERT_TRUE(img.Resize(W, H));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                P p{};
                if constexpr (sizeof(P) >= 4) {
                    // About a third of the pixels are transparent. The others run from 128 to 255
                    // at 32 bits, full alpha included, and from 33000 to 62900 at 64 bits, which
                    // stays within 16 bits.
                    p.a = decltype(p.a)((x * 7 + y) % 3 == 0 ? 0 : sizeof(P) == 4 ? 128 + x % 128 : 33000 + x * 100);
                    p.r = decltype(p.r)(x * 13 + y), p.g = decltype(p.g)(y * 5), p.b = decltype(p.b)(x ^ y);
                } else {
                    p.v = decltype(p.v)(x * 31 + y * 7);
                }
                Put(img, x, y, p);
            }
    };
    auto maskAt = [&](CImageTile<CImage8>& m, int ox, int oy) {
        ASSERT_TRUE(m.Resize(W + ox + 40, H + oy + 40));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if ((x / 40 + y / 30) % 4) Put(m, x + ox, y + oy, TBpp8{uint8_t((x * 3 + y) % 256)});
    };
    CImageTile<T> a, b, plain;
    // The filter writes in place, so plain keeps the values from before for working out what is
    // expected.
    layer(a), layer(b), layer(plain);
    CImageTile<CImage8> ma, mb;
    // Both offsets are multiples of the tile size 128, so layer and mask tiles coincide. With 37
    // and 5 below, one layer tile draws on several mask tiles.
    maskAt(ma, 128, 256);
    maskAt(mb, 37, 5);
    CFilterInfo ia, ib;
    ia.Set(a, nullptr), ib.Set(b, nullptr);
    ia.mask = &ma, ia.maskOfsX = 128, ia.maskOfsY = 256;
    ib.mask = &mb, ib.maskOfsX = 37, ib.maskOfsY = 5;
    FilterNegaPosi(&ia, &a);
    FilterNegaPosi(&ib, &b);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const P pa = Get(a, x, y), pb = Get(b, x, y), o = Get(plain, x, y);
            const unsigned m = (x / 40 + y / 30) % 4 ? (x * 3 + y) % 256 : 0;
            if constexpr (sizeof(P) >= 4) {
                ASSERT_EQ(pa.argb, pb.argb) << x << "," << y;
                const unsigned full = sizeof(P) == 4 ? 255 : 65535;
                // Mask and alpha multiply into one weight, truncated: alpha 200 under mask 100
                // gives 78. When either is full the other is the weight itself. The 0 for 64-bit
                // pixels is a filler that no check reads.
                const unsigned w = sizeof(P) == 4 ? (o.a == 255 ? m : m == 255 ? o.a : o.a * m / 255) : 0;
                // The 64-bit weights go through the 16-bit blend, checked elsewhere.
                if (sizeof(P) == 4) {
                    ASSERT_EQ(pa.r, (o.r * (full - w) + (full - o.r) * w) / full) << x << "," << y;
                }
                ASSERT_EQ(pa.a, o.a);
                // This holds at both depths: with no weight the pixel must stay bit for bit the
                // same, colour included.
                if (m == 0 || o.a == 0) {
                    ASSERT_EQ(pa.argb, o.argb);
                }
            } else {
                ASSERT_EQ(pa.v, pb.v) << x << "," << y;
                // 257 scales a mask byte to 16 bits exactly: 0 stays 0 and 255 becomes 65535, so a
                // full mask still gives the pure negative.
                const unsigned full = sizeof(P) == 1 ? 255 : 65535, op = sizeof(P) == 1 ? m : m * 257;
                ASSERT_EQ(pa.v, op == full ? full - o.v : ((full - o.v) * uint64_t(op) + o.v * uint64_t(full - op)) / full)
                    << x << "," << y;
            }
        }
}

TEST(TableFilters, AlignedAndUnalignedMasksAgree)
{
    ExpectAlignedAndUnalignedAgree<CImage32>();
    ExpectAlignedAndUnalignedAgree<CImage64>();
    ExpectAlignedAndUnalignedAgree<CImage16>();
    ExpectAlignedAndUnalignedAgree<CImage8>();
}

void PutBit(CImageTile<CImage1>& img, int x, int y, int v)
{
    img.TileAllocNC(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE)
        ->PixelSetNC(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE, TBpp1{uint8_t(v)});
}
int GetBit(const CImageTile<CImage1>& img, int x, int y)
{
    const CImage1* t = img.Tile(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE);
    // An absent tile is read through its flat value. Only the lowest bit counts, in a pixel as in
    // a flat value, so the other bits are masked off.
    return (t ? t->PixelGet(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE).v
              : img.TileColor(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE).v) & 1;
}

TEST(TableFilters, OneBitNegativeThresholdsTheMask)
{
    CImageTile<CImage1> bits;
    ASSERT_TRUE(bits.Resize(256, 150));
    PutBit(bits, 10, 10, 1);
    CImageTile<CImage8> sel;
    ASSERT_TRUE(sel.Resize(256, 150));
    // The threshold lies between 127 and 128: the set bit under 127 stays 1, and the clear bit
    // under 128 turns to 1. The third selected pixel lies in cell (1, 1), where the bit layer has
    // no pixels yet.
    Put(sel, 10, 10, TBpp8{127});
    Put(sel, 11, 10, TBpp8{128});
    Put(sel, 150, 140, TBpp8{255});
    CFilterInfo info;
    info.Set(bits, nullptr);
    info.mask = &sel;
    FilterNegaPosi(&info, &bits);
    EXPECT_EQ(GetBit(bits, 10, 10), 1);
    EXPECT_EQ(GetBit(bits, 11, 10), 1);
    EXPECT_EQ(GetBit(bits, 150, 140), 1);
    EXPECT_EQ(GetBit(bits, 12, 10), 0);
    // Without a mask everything inverts, and uniform whole tiles end flat.
    info.mask = nullptr;
    // This run starts from the result of the masked one, so (10, 10) and (11, 10) go from 1 back
    // to 0, and the untouched (12, 10) from 0 to 1.
    FilterNegaPosi(&info, &bits);
    EXPECT_EQ(GetBit(bits, 10, 10), 0);
    EXPECT_EQ(GetBit(bits, 11, 10), 0);
    EXPECT_EQ(GetBit(bits, 12, 10), 1);
    EXPECT_EQ(bits.Tile(1, 0), nullptr);
    EXPECT_EQ(bits.TileColor(1, 0).v & 1, 1);
}

TEST(TableFilters, HomogenizeAndTheOtherFilters)
{
    CImageTile<CImage8> m;
    ASSERT_TRUE(m.Resize(140, 20));
    // Every seventh value is 0 and must stay 0; any other value, however small, becomes 200. The
    // row runs past column 128 into a second tile.
    for (int x = 0; x < 140; ++x) Put(m, x, 3, TBpp8{uint8_t(x % 7 == 0 ? 0 : x)});
    CFilterInfo info;
    info.Set(m, nullptr);
    FilterHomogen(&info, &m, 200);
    for (int x = 0; x < 140; ++x) ASSERT_EQ(Get(m, x, 3).v, x % 7 == 0 ? 0 : 200) << x;
    EXPECT_EQ(Get(m, 5, 5).v, 0);

    CImageTile<CImage32> c;
    ASSERT_TRUE(c.Resize(20, 20));
    Put(c, 1, 1, Px(255, 100, 200, 90));
    info.Set(c, nullptr);
    // The filters from here on work on the same pixel, each starting from the result before it, so
    // their order fixes the numbers. The percentages are per channel: 100 halves to 50, 200
    // doubles to 400 and is clamped, 90 stays.
    FilterMul(&info, &c, 50, 200, 100);
    EXPECT_EQ(Get(c, 1, 1).argb, Px(255, 50, 255, 90).argb);
    FilterPoster(&info, &c, 2);
    EXPECT_EQ(Get(c, 1, 1).argb, Px(255, 0, 255, 0).argb);
    const CLevelTableInfo half{0, 0.5, 1, 0, 0.5, 1}, same{0, 0.5, 1, 0, 1, 1};
    // Each channel has its own settings: only green is halved, 255 giving 127.5 and so 127.
    FilterLevel(&info, &c, &same, &half, &same);
    EXPECT_EQ(Get(c, 1, 1).argb, Px(255, 0, 127, 0).argb);
    std::vector<double> r(256), g(256), b(256);
    for (int i = 0; i < 256; ++i) r[i] = 10, g[i] = i, b[i] = 255 - i;
    FilterCurve(&info, &c, r.data(), g.data(), b.data());
    EXPECT_EQ(Get(c, 1, 1).argb, Px(255, 10, 127, 255).argb);

    CImageTile<CImage64> w;
    ASSERT_TRUE(w.Resize(20, 20));
    TBpp64 p;
    p.a = 65535, p.r = 40000, p.g = 20000, p.b = 0;
    Put(w, 2, 2, p);
    info.Set(w, nullptr);
    std::vector<double> wr(65536), wg(65536), wb(65536);
    // A 64-bit layer takes curves of 65536 entries, against 256 for a 32-bit one. The blue curve
    // is a constant 70000, which has to clamp to 65535 and not wrap to 4464.
    for (int i = 0; i < 65536; ++i) wr[i] = i / 2.0, wg[i] = 65535 - i, wb[i] = 70000;
    FilterCurve(&info, &w, wr.data(), wg.data(), wb.data());
    EXPECT_EQ(Get(w, 2, 2).r, 20000);
    EXPECT_EQ(Get(w, 2, 2).g, 45535);
    EXPECT_EQ(Get(w, 2, 2).b, 65535);
    FilterPoster(&info, &w, 3);
    // Levels at 0, 21845 and 43690 give 0, 32767 and 65535.
    EXPECT_EQ(Get(w, 2, 2).r, 0);
    EXPECT_EQ(Get(w, 2, 2).g, 65535);
    EXPECT_EQ(Get(w, 2, 2).b, 65535);
}

} // namespace
} // namespace zelk::test::table_filters_test
