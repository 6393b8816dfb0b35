// The hue, saturation, lightness and colour-balance filters: the models worked by
// hand, colorsys over a colour grid, the mask mix, alpha, sparse layers and cancel.
#include "zelk/filter/hue_filters.h"

#include "zelk/blend/colour_space.h"
#include "zelk/filter/filter_info.h"
#include "tests/zelk/filter/cancel_util.h"
#include "tests/zelk/filter/colorsys_ref.h"
#include "tests/zelk/filter/filter_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace zelk::test {
namespace {

// Runs the hue, saturation, lightness and colour-balance filters on small layers and compares
// pixels with hand-worked values or with colorsys. TModel and NArgs name a filter and its
// parameters, RunModel turns them into a call, and One wraps that call around a single pixel of a
// tiled layer, so a table row or a loop can drive any model. The tests then widen from one pixel
// to a colour grid, sparse and masked layers, cancelled runs and the plain image forms. Tiled and
// plain forms treat alpha differently, so an expected value for one cannot be carried over to the
// other.
enum class TModel { HSV, HLS, HLS2, HCL, Balance };

// The meaning of a, b and c depends on the model. a is the hue shift in degrees; b and c are
// saturation and value for HSV, but lightness and saturation for HLS and HLS2. Balance reads just
// the last field and ignores all three.
struct NArgs {
    TModel model;
    double a, b, c;
    TColorBalance balance{};
};

// Passes on the filter's own result, so false can mean a cancelled run. It is also false for HCL
// and Balance on any image type but CImage32, where no filter runs.
template <class T>
bool RunModel(CFilterInfo* info, CImageTile<T>* img, const NArgs& k)
{
    switch (k.model) {
    case TModel::HSV: return FilterHSV(info, img, k.a, k.b, k.c);
    case TModel::HLS: return FilterHLS(info, img, k.a, k.b, k.c);
    case TModel::HLS2: return FilterHLS2(info, img, k.a, k.b, k.c);
    case TModel::HCL:
        // if constexpr drops the call when T is another type, so the CImage64 instantiation
        // compiles without needing a 64-bit overload. A plain if would still have to compile it.
        if constexpr (std::is_same<T, CImage32>::value) return FilterHCL(info, img, k.a, k.b, k.c);
        return false;
    case TModel::Balance:
        if constexpr (std::is_same<T, CImage32>::value) return FilterBalance(info, img, k.balance);
        return false;
    }
    return false;
}

// One pixel at (x, y) of a 300 x 200 layer, filtered under an optional mask value
// over the whole layer; returns the pixel afterwards.
template <class T>
typename CImageTile<T>::PixelType One(const NArgs& k, typename CImageTile<T>::PixelType p, int mask = -1,
                                       int x = 130, int y = 70)
{
    CImageTile<T> img;
    // The checks here are EXPECT because gtest's ASSERT macros return without a value, which a
    // function returning a pixel cannot do.
    EXPECT_TRUE(img.Resize(300, 200));
    // Tiles are 128 pixels wide, so the default x of 130 falls in the second tile column, and
    // mixing up layer and tile coordinates would show.
    Put(img, x, y, p);
    CImageTile<CImage8> sel;
    CFilterInfo info;
    info.Set(img, nullptr);
    // -1 means no mask at all. 0 is a real mask that selects nothing, so it cannot serve as the
    // default.
    if (mask >= 0) {
        EXPECT_TRUE(sel.Resize(300, 200));
        sel.Fill(TBpp8{uint8_t(mask)});
        info.mask = &sel;
    }
    EXPECT_TRUE(RunModel(&info, &img, k));
    return Get(img, x, y);
}

// Packs the channels as 0xAARRGGBB, so Px(255, 0, 255, 0) is 0xff00ff00. Nothing is clamped: a
// channel above 255 would spill into its neighbour.
TBpp32 Px(int a, int r, int g, int b) { return MakeBpp32(uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b)); }
// Each channel is widened to 64 bits before its shift, since shifting an int by 32 or 48 is
// undefined. Arguments must lie in 0 to 65535.
TBpp64 Wx(int a, int r, int g, int b)
{
    return MakeBpp64(uint64_t(a) << 48 | uint64_t(r) << 32 | uint64_t(g) << 16 | uint64_t(b));
}

// The other pushes keep the defaults of TColorBalance, which the "balance of zeros" row below
// expects to change nothing.
TColorBalance Red(int v)
{
    TColorBalance b;
    b.red = v;
    return b;
}

TEST(HueFilters, ModelsByHand)
{
    // in is ordered alpha, red, green, blue, while out has no alpha, because the loop expects the
    // alpha of in back unchanged. mask is passed to One, so -1 runs without one.
    struct Case {
        const char* what;
        NArgs args;
        bool wide;
        int in[4], mask, out[3];
    };
    // Results are truncated, not rounded. In the HLS2 mask 128 row red turns green, then red is (0
    // x 128 + 255 x 127) / 255 = 127 and green (255 x 128) / 255 = 128. At lightness 1.5 each
    // channel goes half the way to white: 0 + trunc(255 x 0.5) = 127. The four L8 rows lie at the
    // dark and light ends, where even a full push must leave the pixel as it was.
    const Case cases[] = {
        {"HLS2 red hue 120", {TModel::HLS2, 120, 1, 1}, false, {255, 255, 0, 0}, -1, {0, 255, 0}},
        {"HLS2 red lightness 0.5", {TModel::HLS2, 120, 0.5, 1}, false, {255, 255, 0, 0}, -1, {0, 127, 0}},
        {"HLS2 red lightness 1.5", {TModel::HLS2, 120, 1.5, 1}, false, {255, 255, 0, 0}, -1, {127, 255, 127}},
        {"HLS2 lightness 0 is black", {TModel::HLS2, 30, 0, 1}, false, {255, 40, 90, 200}, -1, {0, 0, 0}},
        {"HLS2 lightness 2 is white",
         {TModel::HLS2, 30, 2, 1},
         false,
         {255, 40, 90, 200},
         -1,
         {255, 255, 255}},
        {"HLS2 lightness clamps at 2",
         {TModel::HLS2, 0, 7, 1},
         false,
         {255, 40, 90, 200},
         -1,
         {255, 255, 255}},
        {"HLS2 64-bit lightness 0.5",
         {TModel::HLS2, 120, 0.5, 1},
         true,
         {65535, 65535, 0, 0},
         -1,
         {0, 32767, 0}},
        {"HLS2 alpha 128 moves fully", {TModel::HLS2, 120, 1, 1}, false, {128, 255, 0, 0}, -1, {0, 255, 0}},
        {"HLS2 mask 128 half-way", {TModel::HLS2, 120, 1, 1}, false, {255, 255, 0, 0}, 128, {127, 128, 0}},
        // (65535 * 128 + 65535 * 127) / 255 stays 65535.
        {"HLS2 64-bit mask 128 keeps full",
         {TModel::HLS2, 60, 1, 1},
         true,
         {65535, 65535, 0, 0},
         128,
         {65535, 32896, 0}},
        {"HLS 64-bit mask 128 keeps full",
         {TModel::HLS, 0, 1, 1},
         true,
         {65535, 65535, 65535, 0},
         128,
         {65535, 65535, 0}},
        {"HSV red hue 120", {TModel::HSV, 120, 1, 1}, false, {255, 255, 0, 0}, -1, {0, 255, 0}},
        {"HSV grey stays grey", {TModel::HSV, 77, 1.5, 1}, false, {255, 90, 90, 90}, -1, {90, 90, 90}},
        // Integer HSV: hue 200.4 + 180 = 20.4, sector 0, t = 340 x 255 / 1000.
        {"HSV hue 200 + 180", {TModel::HSV, 180, 1, 1}, false, {255, 0, 170, 255}, -1, {255, 86, 0}},
        {"HSV value 0.5", {TModel::HSV, 0, 1, 0.5}, false, {255, 200, 100, 0}, -1, {100, 50, 0}},
        {"HSV saturation 0", {TModel::HSV, 0, 0, 1}, false, {255, 200, 100, 0}, -1, {200, 200, 200}},
        {"HSV 64-bit red hue 120", {TModel::HSV, 120, 1, 1}, true, {65535, 65535, 0, 0}, -1, {0, 65535, 0}},
        {"HSV 64-bit grey",
         {TModel::HSV, 200, 1, 1},
         true,
         {65535, 9000, 9000, 9000},
         -1,
         {9000, 9000, 9000}},
        {"HLS red hue 240", {TModel::HLS, 240, 1, 1}, false, {255, 255, 0, 0}, -1, {0, 0, 255}},
        {"HLS lightness 0.5", {TModel::HLS, 0, 0.5, 1}, false, {255, 255, 0, 0}, -1, {127, 0, 0}},
        // The single-precision luma of grey 100 lies a hair below 100 / 255.
        {"HCL grey keeps its hue", {TModel::HCL, 90, 1, 1}, false, {255, 100, 100, 100}, -1, {99, 99, 99}},
        // Luma 0.3 on green alone: 0.3 / 0.59 x 255 = 129.7.
        {"HCL red hue 120 keeps luma", {TModel::HCL, 120, 1, 1}, false, {255, 255, 0, 0}, -1, {0, 129, 0}},
        {"balance red on mid grey",
         {TModel::Balance, 0, 0, 0, Red(255)},
         false,
         {255, 128, 128, 128},
         -1,
         {172, 109, 109}},
        {"balance L8 0", {TModel::Balance, 0, 0, 0, Red(255)}, false, {255, 0, 0, 0}, -1, {0, 0, 0}},
        {"balance L8 1", {TModel::Balance, 0, 0, 0, Red(255)}, false, {255, 0, 3, 0}, -1, {0, 3, 0}},
        {"balance L8 254",
         {TModel::Balance, 0, 0, 0, Red(255)},
         false,
         {255, 255, 253, 255},
         -1,
         {255, 253, 255}},
        {"balance L8 255",
         {TModel::Balance, 0, 0, 0, Red(255)},
         false,
         {255, 255, 255, 255},
         -1,
         {255, 255, 255}},
        // No push: the pixel stays as it was, not one step off after the round trip.
        {"balance of zeros",
         {TModel::Balance, 0, 0, 0, TColorBalance{}},
         false,
         {255, 7, 45, 0},
         -1,
         {7, 45, 0}},
    };
    for (const Case& c : cases) {
        int got[3];
        // Both depths are copied into plain ints, so one set of comparisons serves the 8-bit and
        // the 16-bit rows.
        if (c.wide) {
            const TBpp64 p = One<CImage64>(c.args, Wx(c.in[0], c.in[1], c.in[2], c.in[3]), c.mask);
            EXPECT_EQ(int(p.a), c.in[0]) << c.what;
            got[0] = p.r, got[1] = p.g, got[2] = p.b;
        } else {
            const TBpp32 p = One<CImage32>(c.args, Px(c.in[0], c.in[1], c.in[2], c.in[3]), c.mask);
            EXPECT_EQ(int(p.a), c.in[0]) << c.what;
            got[0] = p.r, got[1] = p.g, got[2] = p.b;
        }
        EXPECT_EQ(got[0], c.out[0]) << c.what;
        EXPECT_EQ(got[1], c.out[1]) << c.what;
        EXPECT_EQ(got[2], c.out[2]) << c.what;
    }
}

// Rebuilds the balance result in two steps: mix red into the grey, then take hue and chroma from
// the mix but luma from the untouched pixel.
TEST(HueFilters, BalancePushKeepsTheLuma)
{
    // The push by hand: opacity (255 x 128) >> 9 = 63 of red over grey 128.
    const int op = (255 * 128) >> 9;
    ASSERT_EQ(op, 63);
    // Red is (128 x 192 + 255 x 63) / 255 = 159. Green and blue are both diluted to 128 x 192 /
    // 255 = 96, which is why g stands in for blue too.
    const int r = (128 * (255 - op) + 255 * op) / 255, g = 128 * (255 - op) / 255;
    EXPECT_EQ(r, 159);
    EXPECT_EQ(g, 96);
    float h, c, l, h0, c0, l0;
    RGB2HCL(Px(255, r, g, g), &h, &c, &l);
    RGB2HCL(Px(255, 128, 128, 128), &h0, &c0, &l0);
    uint64_t er, eg, eb;
    // Passing l0 instead of l restores the brightness that the push changed. With l, the pixel
    // would come back as the plain mix 159, 96, 96, give or take rounding.
    HCL2RGB(h, c, l0, &er, &eg, &eb, 255);
    TBpp32 p = Px(255, 128, 128, 128);
    ColorBalance(p, Red(255));
    EXPECT_EQ(p.r, er);
    EXPECT_EQ(p.g, eg);
    EXPECT_EQ(p.b, eb);
    // The table above gives 172, 109, 109 for this pixel, a luma of 51.6 + 64.31 + 11.99 = 127.9.
    // Truncated channels explain the tolerance of 1.
    EXPECT_NEAR(0.3 * p.r + 0.59 * p.g + 0.11 * p.b, 128.0, 1.0);
}

// The tiled balance filter scales its change by alpha, whereas HLS2 moves a pixel of alpha 128
// fully. Red goes from 128 to 172 when opaque, so about 150 is expected here.
TEST(HueFilters, BalanceMovesASemiTransparentPixelHalfAsFar)
{
    const NArgs k{TModel::Balance, 0, 0, 0, Red(255)};
    const TBpp32 opaque = One<CImage32>(k, Px(255, 128, 128, 128));
    const TBpp32 half = One<CImage32>(k, Px(128, 128, 128, 128));
    EXPECT_EQ(half.a, 128);
    EXPECT_NEAR(half.r - 128, (opaque.r - 128) / 2.0, 1.0);
    EXPECT_NEAR(128 - half.g, (128 - opaque.g) / 2.0, 1.0);
    // Three sliders' worth of fields at once, each pushing in turn.
    TColorBalance all;
    all.red = 100, all.green = 50, all.blue = 200, all.cyan = 10, all.yellow = 30, all.magenta = 70;
    TBpp32 p = Px(255, 120, 130, 140);
    ColorBalance(p, all);
    // Keeping the luma alone would also hold for a filter that did nothing, so the pixel must be
    // seen to change as well. The luma to keep is 36 + 76.7 + 15.4 = 128.1.
    EXPECT_NE(p.argb, Px(255, 120, 130, 140).argb);
    EXPECT_NEAR(0.3 * p.r + 0.59 * p.g + 0.11 * p.b, 0.3 * 120 + 0.59 * 130 + 0.11 * 140, 1.5);
}

// The whole argb value is compared, so the colour stored under alpha 0 must survive too, both
// without a mask and under one that selects fully.
TEST(HueFilters, TransparentPixelsNeverChange)
{
    const NArgs all[] = {{TModel::HSV, 90, 0.5, 2},   {TModel::HLS, 90, 0.5, 2}, {TModel::HLS2, 90, 0.5, 2},
                         {TModel::HCL, 90, 0.5, 2},   {TModel::Balance, 0, 0, 0, Red(255)}};
    for (const NArgs& k : all) {
        EXPECT_EQ(One<CImage32>(k, Px(0, 200, 10, 90)).argb, Px(0, 200, 10, 90).argb) << int(k.model);
        EXPECT_EQ(One<CImage32>(k, Px(0, 200, 10, 90), 255).argb, Px(0, 200, 10, 90).argb) << int(k.model);
        // RunModel returns false for these two at 64 bits, which would fail the EXPECT_TRUE inside
        // One.
        if (k.model == TModel::HCL || k.model == TModel::Balance) continue;
        EXPECT_EQ(One<CImage64>(k, Wx(0, 50000, 10, 900)).argb, Wx(0, 50000, 10, 900).argb) << int(k.model);
    }
}

// A layer holding every colour of a grid (steps of 15 at 8 bits, 4369 at 16), its
// last tiles flat: the HLS filters agree with colorsys, truncated, within one step.
template <class T>
void ExpectGridAgrees(TModel model, double shift, double lf, double sf)
{
    using P = typename CImageTile<T>::PixelType;
    using C = decltype(P{}.r);
    const int full = int(HueFullScale<P>());
    // 17 divides both full scales exactly, so 18 levels run from 0 to full with no remainder: 17 x
    // 15 = 255 and 17 x 3855 = 65535.
    const int step = full / 17;
    CImageTile<T> img;
    // Each colour gets its own pixel: column r x 18 + g, row b. That makes 324 x 18 pixels, spread
    // over three tile columns. A failed ASSERT leaves just this helper, and the calling test goes
    // on.
    ASSERT_TRUE(img.Resize(18 * 18, 18));
    for (int r = 0; r < 18; ++r)
        for (int g = 0; g < 18; ++g)
            for (int b = 0; b < 18; ++b) {
                P p{};
                p.a = C(full);
                p.r = C(r * step), p.g = C(g * step), p.b = C(b * step);
                Put(img, r * 18 + g, b, p);
            }
    CFilterInfo info;
    info.Set(img, nullptr);
    ASSERT_TRUE(RunModel(&info, &img, NArgs{model, shift, lf, sf}));
    // HLS2 limits lightness to 0 to 2, and the expected value must do the same. HLS gets lf as it
    // is.
    const double l2 = std::clamp(lf, 0.0, 2.0);
    for (int r = 0; r < 18; ++r)
        for (int g = 0; g < 18; ++g)
            for (int b = 0; b < 18; ++b) {
                double e[3] = {double(r * step) / full, double(g * step) / full, double(b * step) / full};
                // HLS2 applies lightness after the hue and saturation step, not inside the HLS
                // model, so colorsys is given a neutral 1.0 for it.
                colorsys::AdjustHLS(e[0], e[1], e[2], shift, model == TModel::HLS2 ? 1.0 : lf, sf);
                const P got = Get(img, r * 18 + g, b);
                const int ch[3] = {got.r, got.g, got.b};
                for (int i = 0; i < 3; ++i) {
                    double v = std::trunc(e[i] * full);
                    // Up to 1 lightness scales towards black, above 1 it moves towards white: 255
                    // at 0.6 gives 153, and 100 at 1.3 gives 100 + trunc(155 x 0.3) = 146.
                    if (model == TModel::HLS2)
                        v = l2 <= 1 ? std::trunc(v * l2) : v + std::trunc((full - v) * (l2 - 1));
                    ASSERT_LE(std::abs(ch[i] - v), 1.0)
                        << int(model) << " " << shift << " " << lf << " " << sf << " at " << r << "," << g << "," << b
                        << " channel " << i << " got " << ch[i] << " want " << v;
                }
            }
}

TEST(HueFilters, HlsAndHls2AgreeWithColorsys)
{
    // Hue shift, lightness and saturation. The first row is the identity, 359 makes most hues wrap
    // past 360, and lightness is tried on both sides of 1.
    const double params[][3] = {{0, 1, 1}, {120, 1, 1}, {200, 0.6, 1.5}, {359, 1.3, 0.4}, {45, 1.7, 1}};
    for (const auto& p : params) {
        ExpectGridAgrees<CImage32>(TModel::HLS, p[0], p[1], p[2]);
        ExpectGridAgrees<CImage32>(TModel::HLS2, p[0], p[1], p[2]);
        ExpectGridAgrees<CImage64>(TModel::HLS, p[0], p[1], p[2]);
        ExpectGridAgrees<CImage64>(TModel::HLS2, p[0], p[1], p[2]);
    }
}

// Empty tiles stay absent, flat coloured tiles are filtered, the rectangle and
// the mask's offsets are honoured.
TEST(HueFilters, SparseLayersAndTheMask)
{
    CImageTile<CImage32> img;
    ASSERT_TRUE(img.Resize(400, 300));
    // One flat tile and one painted pixel are the whole content. Tile (2, 1) starts at (256, 128),
    // so the check at (300, 200) reads inside it.
    img.SetTileColor(2, 1, Px(255, 255, 0, 0));
    Put(img, 10, 10, Px(255, 255, 0, 0));
    CFilterInfo info;
    info.Set(img, nullptr);
    ASSERT_TRUE(FilterHLS2(&info, &img, 120, 1, 1));
    // The count must still be 2, which shows that filtering did not allocate tiles where the layer
    // was empty.
    EXPECT_EQ(img.AllocatedTiles(), 2);
    EXPECT_EQ(Get(img, 10, 10).argb, Px(255, 0, 255, 0).argb);
    EXPECT_EQ(Get(img, 300, 200).argb, Px(255, 0, 255, 0).argb);
    EXPECT_EQ(img.Tile(1, 1), nullptr);

    // A mask selecting mask pixel (150, 140) fully and its right neighbour at 128, under
    // aligned and unaligned offsets: image pixel (x, y) reads mask (x + ox, y + oy).
    for (int ox : {0, 128, 3, -100}) {
        // With ox 128 both offsets are whole tiles, so mask and layer tiles line up. The others
        // cross tile borders. The fully selected image pixel is (150, 135), (22, 268), (147, 135)
        // and (250, 135) in turn, each inside the layer.
        const int oy = ox == 128 ? -128 : 5;
        CImageTile<CImage32> layer;
        ASSERT_TRUE(layer.Resize(400, 300));
        layer.Fill(Px(255, 255, 0, 0));
        CImageTile<CImage8> sel;
        // The mask is smaller than the layer, so some image pixels read outside it: at ox -100,
        // image column 50 reads mask column -50. Those must count as unselected and stay red.
        ASSERT_TRUE(sel.Resize(300, 260));
        const int mx = 150, my = 140;
        Put(sel, mx, my, TBpp8{255});
        Put(sel, mx + 1, my, TBpp8{128});
        CFilterInfo m;
        m.Set(layer, nullptr);
        m.mask = &sel;
        m.maskOfsX = ox;
        m.maskOfsY = oy;
        ASSERT_TRUE(FilterHLS2(&m, &layer, 120, 1, 1));
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                const uint32_t want = x == mx - ox && y == my - oy       ? Px(255, 0, 255, 0).argb
                                      : x == mx + 1 - ox && y == my - oy ? Px(255, 127, 128, 0).argb
                                                                         : Px(255, 255, 0, 0).argb;
                ASSERT_EQ(Get(layer, x, y).argb, want) << ox << " at " << x << "," << y;
            }
    }
}

TEST(HueFilters, CancelAfterOneBatchLeavesTheLayer)
{
    // The lambdas fix the parameters, giving filters with different signatures the one form that
    // the cancel helper takes.
    const std::function<bool(CFilterInfo*, CImageTile<CImage32>&)> filters[] = {
        [](CFilterInfo* i, CImageTile<CImage32>& l) { return FilterHLS2(i, &l, 120, 0.7, 1.2); },
        [](CFilterInfo* i, CImageTile<CImage32>& l) { return FilterHLS(i, &l, 120, 0.7, 1.2); },
        [](CFilterInfo* i, CImageTile<CImage32>& l) { return FilterHSV(i, &l, 120, 0.7, 1.2); },
        [](CFilterInfo* i, CImageTile<CImage32>& l) { return FilterHCL(i, &l, 120, 0.7, 1.2); },
        [](CFilterInfo* i, CImageTile<CImage32>& l) { return FilterBalance(i, &l, Red(200)); },
    };
    for (const auto& f : filters) ExpectCancelKeepsLayer(700, 600, f);

    // The 64-bit forms stage their tiles the same way.
    RunnerSettings settings;
    RunnerSettings::EveryReportDue();
    RunnerSettings::Parallel(4);
    CImageTile<CImage64> img;
    ASSERT_TRUE(img.Resize(700, 600));
    // The steps are far below the tile size, so each tile holds pixels to filter. The largest
    // values, 695 x 90 = 62550 and 595 x 100 = 59500, fit in 16 bits.
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 700; x += 5) Put(img, x, y, Wx(65535, x * 90, y * 100, 4000));
    // Stops at three models: HCL and Balance return false at 64 bits without running, so the check
    // for a cancelled run would pass and prove nothing.
    for (int model = 0; model < 3; ++model) {
        CFilterInfo info;
        info.Set(img, &CancelAfterFirst);
        // The report count is shared between runs, so it is reset before each model.
        CancelReports() = 0;
        const NArgs k{model == 0 ? TModel::HSV : model == 1 ? TModel::HLS : TModel::HLS2, 120, 0.7, 1.2};
        EXPECT_FALSE(RunModel(&info, &img, k)) << model;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 700; ++x)
                ASSERT_EQ(Get(img, x, y).argb, x % 5 || y % 7 ? 0 : Wx(65535, x * 90, y * 100, 4000).argb)
                    << model << " at " << x << "," << y;
    }
}

TEST(HueFilters, PlainImageForms)
{
    // Red, red, blue, then a transparent red: equal neighbours share a result and a
    // different pixel gets its own.
    CImage32 img(4, 1);
    const TBpp32 in[] = {Px(255, 255, 0, 0), Px(255, 255, 0, 0), Px(255, 0, 0, 255), Px(0, 255, 0, 0)};
    for (int x = 0; x < 4; ++x) img.PixelSet(x, 0, in[x]);
    // Copied before the first filter runs, because the filters work in place and the HLS half
    // needs the original colours.
    CImage32 hls(img);
    ASSERT_TRUE(FilterHSV(&img, 120, 1, 1));
    EXPECT_EQ(img.PixelGet(0, 0).argb, Px(255, 0, 255, 0).argb);
    EXPECT_EQ(img.PixelGet(1, 0).argb, Px(255, 0, 255, 0).argb);
    // Blue at 240 degrees plus 120 wraps to 0, which is red.
    EXPECT_EQ(img.PixelGet(2, 0).argb, Px(255, 255, 0, 0).argb);
    // The plain form has no alpha test, unlike the tiled HSV filter, which leaves a pixel of alpha
    // 0 alone.
    EXPECT_EQ(img.PixelGet(3, 0).argb, Px(0, 0, 255, 0).argb) << "every pixel, alpha 0 too";
    ASSERT_TRUE(FilterHLS(&hls, 240, 1, 1));
    EXPECT_EQ(hls.PixelGet(1, 0).argb, Px(255, 0, 0, 255).argb);
    EXPECT_EQ(hls.PixelGet(2, 0).argb, Px(255, 0, 255, 0).argb);

    // Under a mask: 0 skips, 128 blends by the weighted set, (n 128 + o 127) / 255.
    CImage32 m32(3, 1);
    for (int x = 0; x < 3; ++x) m32.PixelSet(x, 0, Px(255, 255, 0, 0));
    CImage8 mask(3, 1);
    mask.PixelSet(0, 0, TBpp8{0});
    mask.PixelSet(1, 0, TBpp8{128});
    mask.PixelSet(2, 0, TBpp8{255});
    ASSERT_TRUE(FilterHSV(&m32, &mask, 120, 1, 1));
    EXPECT_EQ(m32.PixelGet(0, 0).argb, Px(255, 255, 0, 0).argb);
    EXPECT_EQ(m32.PixelGet(1, 0).argb, Px(255, 127, 128, 0).argb);
    EXPECT_EQ(m32.PixelGet(2, 0).argb, Px(255, 0, 255, 0).argb);
    CImage64 m64(3, 1);
    for (int x = 0; x < 3; ++x) m64.PixelSet(x, 0, Wx(65535, 65535, 0, 0));
    ASSERT_TRUE(FilterHSV(&m64, &mask, 120, 1, 1));
    EXPECT_EQ(m64.PixelGet(0, 0).argb, Wx(65535, 65535, 0, 0).argb);
    // The expected green is 65535 x 128 / 255 = 32896.
    EXPECT_NEAR(m64.PixelGet(1, 0).g, 65535 * 128 / 255.0, 1.0);
    EXPECT_EQ(m64.PixelGet(2, 0).argb, Wx(65535, 0, 65535, 0).argb);
    // A mask whose size differs from the image is refused with false, and so is a null image.
    CImage8 wrong(2, 1);
    EXPECT_FALSE(FilterHSV(&m32, &wrong, 120, 1, 1));
    EXPECT_FALSE(FilterHSV(static_cast<CImage32*>(nullptr), 120, 1, 1));

    // Balance skips alpha 0 and, without a mask, stores its result whole.
    CImage32 bal(3, 1);
    bal.PixelSet(0, 0, Px(255, 128, 128, 128));
    bal.PixelSet(1, 0, Px(128, 128, 128, 128));
    bal.PixelSet(2, 0, Px(0, 128, 128, 128));
    ASSERT_TRUE(FilterBalance(&bal, Red(255)));
    EXPECT_EQ(bal.PixelGet(0, 0).argb, Px(255, 172, 109, 109).argb);
    // Alpha 128 gets the same 172, 109, 109 as the opaque pixel. The tiled form would move it half
    // as far.
    EXPECT_EQ(bal.PixelGet(1, 0).argb, Px(128, 172, 109, 109).argb);
    EXPECT_EQ(bal.PixelGet(2, 0).argb, Px(0, 128, 128, 128).argb);
    CImage32 balm(3, 1);
    for (int x = 0; x < 3; ++x) balm.PixelSet(x, 0, Px(255, 128, 128, 128));
    // Uses the mask of the HSV part again, with its values 0, 128 and 255.
    ASSERT_TRUE(FilterBalance(&balm, &mask, Red(255)));
    EXPECT_EQ(balm.PixelGet(0, 0).argb, Px(255, 128, 128, 128).argb);
    // The filtered and the old value are mixed 128 to 127: red is (22016 + 16256) / 255 = 150,
    // green and blue (13952 + 16256) / 255 = 118.
    EXPECT_EQ(balm.PixelGet(1, 0).argb, Px(255, (172 * 128 + 128 * 127) / 255, (109 * 128 + 128 * 127) / 255,
                                          (109 * 128 + 128 * 127) / 255).argb);
    EXPECT_EQ(balm.PixelGet(2, 0).argb, Px(255, 172, 109, 109).argb);
}

} // namespace
} // namespace zelk::test
