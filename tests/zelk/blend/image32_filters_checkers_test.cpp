/*
 * Runs the image filters, checkerboard fills and merges on small images and compares each result
 * with a per-pixel model written here. Expected32 models the filters, and CheckerAt gives the
 * pattern colour that the fill, replace and merge tests build on. Both the filter and the merge
 * expectations blend through Div255, so its truncation is part of what is tested. The operations
 * change the image in place, so a test sets up its pixels again before a run that depends on them.
 * The rectangle forms are also expected to clip, and to return false when nothing is left to
 * change.
 */
#include "zelk/blend/image_pixel_blend.h"
#include "zelk/core/image.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace image32_filters_checkers_test {

using namespace zelk;

namespace {

using test::Argb;

// Floor of t / 255 without a division, exact for the weighted sums used here, which reach at most
// 255 * 255. For t = 57985: t + 1 = 57986, plus 226 is 58212, and shifted down by 8 that is 227.
unsigned Div255(unsigned t) { return (t + 1 + ((t + 1) >> 8)) >> 8; }

// Floor division, for the checkerboard squares left of or above the phase origin.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A few pixels that exercise the alpha thresholds and the luminance weights.
const std::vector<TBpp32>& FilterInputs()
{
    // Alphas 127 and 128 sit on either side of the threshold, 0, 1, 254 and 255 test the ends, and
    // pure red, green and blue bring out one luminance weight at a time.
    static const std::vector<TBpp32> inputs = {
        Argb(0, 0, 0, 0),       Argb(127, 10, 20, 30),  Argb(128, 200, 100, 50),
        Argb(255, 255, 255, 255), Argb(255, 0, 0, 0),   Argb(64, 255, 0, 0),
        Argb(1, 0, 255, 0),     Argb(254, 0, 0, 255),
    };
    return inputs;
}

// The luminance with Rec. 601 weights scaled to 65536, rounded as the pixel helpers do.
unsigned Luma(const TBpp32& p)
{
    // The weights add up to 65535, so a plain shift by 16 would turn white into 254. The
    // correction makes it a floor division by 65535: white gives 255 and pure red 76.
    const unsigned s = p.r * 19595u + p.g * 38469u + p.b * 7471u;
    return std::min(255u, (s + ((s + 1) >> 16) + 1) >> 16);
}

TBpp32 Expected32(TFilterType type, TBpp32 p, TBpp32 c)
{
    TBpp32 r = p;
    switch (type) {
    case TFilterType::And: r.argb = p.argb & c.argb; break;
    case TFilterType::Or: r.argb = p.argb | c.argb; break;
    case TFilterType::Xor: r.argb = p.argb ^ c.argb; break;
    case TFilterType::Not: r.argb = ~p.argb; break;
    case TFilterType::Threshold: r.a = p.a >= 128 ? 255 : 0; break;
    case TFilterType::OverColor:
        // The pixel blended over c with weight its alpha; c's alpha stays.
        r = c;
        // Alpha 255 and 0 give what the blend formula would give as well. Between them, red 200 at
        // alpha 128 over 40 becomes (40 * 127 + 200 * 128) / 255 = 120.
        if (p.a == 255) {
            r.r = p.r;
            r.g = p.g;
            r.b = p.b;
        } else if (p.a != 0) {
            r.r = uint8_t(Div255(c.r * (255u - p.a) + p.r * unsigned(p.a)));
            r.g = uint8_t(Div255(c.g * (255u - p.a) + p.g * unsigned(p.a)));
            r.b = uint8_t(Div255(c.b * (255u - p.a) + p.b * unsigned(p.a)));
        }
        break;
    // The colour comes from c and the darkness of p becomes the alpha, scaled by p's own alpha.
    // The + 1 lets opaque black reach 255 * 256 >> 8 = 255, while transparent black gives 0. (200,
    // 100, 50) at alpha 128 has luminance 124, so 131 * 129 >> 8 = 66.
    case TFilterType::DarkToAlpha:
        r = c;
        r.a = uint8_t(((255u - Luma(p)) * (p.a + 1u)) >> 8);
        break;
    case TFilterType::Grey: r.r = r.g = r.b = uint8_t(Luma(p)); break;
    // Unlike DarkToAlpha this ignores p's alpha, so transparent black also ends up at 255.
    case TFilterType::MeanToAlpha:
        r = c;
        r.a = uint8_t(255u - (unsigned(p.r) + p.g + p.b) / 3u);
        break;
    }
    return r;
}

class Filter32 : public ::testing::TestWithParam<TFilterType> {};

} // namespace

TEST_P(Filter32, EveryPixelFollowsTheFormula)
{
    const TFilterType type = GetParam();
    const std::vector<TBpp32>& in = FilterInputs();
    const TBpp32 colours[] = {Argb(255, 40, 80, 160), Argb(100, 0x0F, 0xF0, 0x55)};
    for (const TBpp32& c : colours) {
        CImage32 img(int(in.size()), 2);
        for (size_t i = 0; i < in.size(); ++i) {
            img.PixelSet(int(i), 0, in[i]);
            // The second row holds the inputs in reverse, so most of them are also filtered at
            // another column.
            img.PixelSet(int(i), 1, in[in.size() - 1 - i]);
        }
        ASSERT_TRUE(img.Filter(type, c));
        for (size_t i = 0; i < in.size(); ++i) {
            EXPECT_EQ(img.PixelGet(int(i), 0).argb, Expected32(type, in[i], c).argb)
                << "type " << int(type) << ", pixel " << std::hex << in[i].argb << ", colour " << c.argb;
            EXPECT_EQ(img.PixelGet(int(i), 1).argb, Expected32(type, in[in.size() - 1 - i], c).argb);
        }
    }
}

TEST_P(Filter32, OnlyTheClippedRectangleChanges)
{
    const TFilterType type = GetParam();
    const TBpp32 p = Argb(128, 200, 100, 50), c = Argb(255, 40, 80, 160);
    CImage32 img(6, 5);
    img.Fill(p);
    ASSERT_TRUE(img.Filter(4, -2, 9, 5, type, c)); // columns 4, 5 and rows 0 ... 2
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 4 && y <= 2;
            EXPECT_EQ(img.PixelGet(x, y).argb, inside ? Expected32(type, p, c).argb : p.argb) << x << ", " << y;
        }
    // Column 6 is the first one past the right edge, and the next rectangle has no width; both
    // must report that nothing was done.
    EXPECT_FALSE(img.Filter(6, 0, 3, 3, type, c));
    EXPECT_FALSE(img.Filter(0, 0, 0, 3, type, c));
}

INSTANTIATE_TEST_SUITE_P(
    AllTypes, Filter32,
    ::testing::Values(TFilterType::And, TFilterType::Or, TFilterType::Xor, TFilterType::Not,
                      TFilterType::Threshold, TFilterType::OverColor, TFilterType::DarkToAlpha,
                      TFilterType::Grey, TFilterType::MeanToAlpha),
    [](const ::testing::TestParamInfo<TFilterType>& info) { return "Type" + std::to_string(int(info.param)); });

TEST(ImageFilter, ThresholdSplitsAt128)
{
    struct Case {
        uint8_t in, out;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {127, 0}, {128, 255}, {129, 255}, {255, 255}};
    for (const Case& k : cases) {
        CImage32 c(1, 1);
        c.PixelSet(0, 0, Argb(k.in, 1, 2, 3));
        c.Filter(TFilterType::Threshold, TBpp32{});
        EXPECT_EQ(c.PixelGet(0, 0), Argb(k.out, 1, 2, 3)) << int(k.in);
        CImage8 g(1, 1);
        g.PixelSet(0, 0, TBpp8{k.in});
        g.Filter(TFilterType::Threshold);
        EXPECT_EQ(g.PixelGet(0, 0).v, k.out) << int(k.in);
    }
}

TEST(ImageFilter, UnknownTypesChangeNothing)
{
    CImage32 img(2, 2);
    img.Fill(Argb(10, 20, 30, 40));
    EXPECT_FALSE(img.Filter(TFilterType(9), Argb(255, 0, 0, 0)));
    EXPECT_FALSE(img.Filter(TFilterType(-3), Argb(255, 0, 0, 0)));
    EXPECT_TRUE(img.IsFlat(Argb(10, 20, 30, 40)));
}

// ---------------------------------------------------------------------------
// Checkerboards and merges

namespace {

const TBpp32 WHITE = Argb(255, 255, 255, 255);
const TBpp32 GREY = Argb(255, 128, 128, 128);

// c1 on squares whose indices from the phase origin add up to an even number.
TBpp32 CheckerAt(int x, int y, TBpp32 c1, TBpp32 c2, int size, int ox, int oy)
{
    // size is a full period of two squares, so it must be at least 2 or half would be 0. Comparing
    // the remainder with 0 also works for negative sums, where an odd one leaves -1. With size 16
    // and phase (4, -3), pixel (0, 0) has indices -1 and 0, so it gets c2.
    const int half = size / 2;
    return (FloorDiv(x - ox, half) + FloorDiv(y - oy, half)) % 2 == 0 ? c1 : c2;
}

} // namespace

TEST(ImageChecker, SquaresOfHalfThePeriodInPhase)
{
    struct Case {
        int size, ox, oy;
    };
    // The phases cover one square, a full period, negative and uneven shifts. Size 2 makes
    // single-pixel squares, and size 64 makes one square that fills the whole image.
    const Case cases[] = {{16, 0, 0},  {16, 8, 0},   {16, 0, 8},   {16, -8, 0}, {16, 16, 16},
                          {16, 4, -3}, {16, -37, 21}, {2, 0, 0},   {8, 1, 2},   {64, 0, 0}};
    CImage32 img(32, 32);
    for (const Case& k : cases) {
        ASSERT_TRUE(img.FillChecker(WHITE, GREY, k.size, k.ox, k.oy));
        // Counting the mismatches gives one failure per case instead of up to 1024.
        int wrong = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (img.PixelGet(x, y) != CheckerAt(x, y, WHITE, GREY, k.size, k.ox, k.oy)) ++wrong;
        EXPECT_EQ(wrong, 0) << "size " << k.size << " phase " << k.ox << ", " << k.oy;
    }
    // The plain form: 8 x 8 squares, white at the top left; a phase of 8 shifts the
    // columns by one square.
    img.FillChecker(WHITE, GREY, 16);
    EXPECT_EQ(img.PixelGet(0, 0), WHITE);
    EXPECT_EQ(img.PixelGet(7, 7), WHITE);
    EXPECT_EQ(img.PixelGet(8, 0), GREY);
    EXPECT_EQ(img.PixelGet(0, 8), GREY);
    EXPECT_EQ(img.PixelGet(8, 8), WHITE);
    EXPECT_EQ(img.PixelGet(31, 31), WHITE);
    img.FillChecker(WHITE, GREY, 16, 8, 0);
    EXPECT_EQ(img.PixelGet(0, 0), GREY);
    EXPECT_EQ(img.PixelGet(8, 0), WHITE);
    EXPECT_EQ(img.PixelGet(8, 8), GREY);
}

TEST(ImageChecker, RectangleFormsKeepTheImagePhase)
{
    CImage32 img(20, 20);
    const TBpp32 base = Argb(77, 1, 2, 3);
    img.Fill(base);
    // Clips to columns 0 .. 6 and rows 4 .. 11. Squares are counted from the image origin, not
    // from the rectangle: pixel (0, 4) has indices 0 and 1 and is grey, where counting from the
    // corner (-3, 4) would make it white.
    ASSERT_TRUE(img.FillChecker(-3, 4, 10, 8, WHITE, GREY, 8, 0, 0));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x < 7 && y >= 4 && y < 12;
            EXPECT_EQ(img.PixelGet(x, y), inside ? CheckerAt(x, y, WHITE, GREY, 8, 0, 0) : base)
                << x << ", " << y;
        }
    EXPECT_FALSE(img.FillChecker(20, 0, 5, 5, WHITE, GREY, 8, 0, 0));
    EXPECT_FALSE(img.ReplaceChecker(0, -5, 5, 5, WHITE, GREY, 8, 0, 0));
    EXPECT_FALSE(img.MergeChecker(0, 0, 5, 0, WHITE, GREY, 8, 0, 0));
    EXPECT_FALSE(img.MergeColor(0, 20, 5, 5, WHITE));
}

TEST(ImageChecker, ReplaceKeepsEachPixelsAlpha)
{
    CImage32 img(8, 8);
    // The alpha x * 30 + y differs for each pixel and peaks at 217, so it fits a byte and a
    // swapped or overwritten alpha shows up.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) img.PixelSet(x, y, Argb(uint8_t(x * 30 + y), 9, 9, 9));
    const TBpp32 c1 = Argb(10, 200, 150, 100), c2 = Argb(20, 50, 60, 70);
    ASSERT_TRUE(img.ReplaceChecker(c1, c2, 4, 1, 1));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            TBpp32 e = CheckerAt(x, y, c1, c2, 4, 1, 1);
            e.a = uint8_t(x * 30 + y);
            EXPECT_EQ(img.PixelGet(x, y), e) << x << ", " << y;
        }
}

TEST(ImageChecker, MergeCompositesOverThePattern)
{
    const TBpp32 c1 = Argb(255, 240, 240, 240), c2 = Argb(200, 20, 40, 60);
    const uint8_t alphas[] = {0, 1, 64, 128, 254, 255};
    CImage32 img(int(std::size(alphas)), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < img.Width(); ++x) img.PixelSet(x, y, Argb(alphas[x], 200, 100, 0));
    // A period of 2 alternates single pixels, so over the four rows each alpha meets both c1 and
    // c2.
    ASSERT_TRUE(img.MergeChecker(c1, c2, 2));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const TBpp32 k = CheckerAt(x, y, c1, c2, 2, 0, 0);
            const unsigned a = alphas[x];
            TBpp32 e = Argb(uint8_t(a), 200, 100, 0);
            // A transparent pixel takes the pattern colour whole, including c2's alpha of 200, and
            // an opaque one stays as it is. Anything between comes out opaque, even over c2: red
            // 200 at alpha 128 over 240 gives 56080 / 255 = 219.
            if (a == 0) {
                e = k;
            } else if (a != 255) {
                e = Argb(255, uint8_t(Div255(200 * a + k.r * (255 - a))), uint8_t(Div255(100 * a + k.g * (255 - a))),
                         uint8_t(Div255(0 * a + k.b * (255 - a))));
            }
            EXPECT_EQ(img.PixelGet(x, y), e) << x << ", " << y;
        }
}

TEST(ImageChecker, MergeColorFlattensOntoOneColour)
{
    struct Case {
        uint8_t a;
        TBpp32 expected;
    };
    // At alpha 128 over white the channels work out to 227, 177 and 127, and the result is opaque.
    const Case cases[] = {
        {0, WHITE},
        {255, Argb(255, 200, 100, 0)},
        {128, Argb(255, uint8_t(Div255(200 * 128 + 255 * 127)), uint8_t(Div255(100 * 128 + 255 * 127)),
                   uint8_t(Div255(255 * 127)))},
    };
    for (const Case& k : cases) {
        CImage32 img(3, 2);
        img.Fill(Argb(k.a, 200, 100, 0));
        ASSERT_TRUE(img.MergeColor(WHITE));
        EXPECT_TRUE(img.IsFlat(k.expected)) << int(k.a);
    }
    CImage32 img(4, 4);
    img.Fill(Argb(0, 1, 2, 3));
    // The rectangle reaches past the image and is cut to columns and rows 2 and 3; pixel (1, 3)
    // lies just outside and must stay transparent.
    ASSERT_TRUE(img.MergeColor(2, 2, 5, 5, GREY));
    EXPECT_EQ(img.PixelGet(3, 3), GREY);
    EXPECT_EQ(img.PixelGet(1, 3), Argb(0, 1, 2, 3));
}

} // namespace image32_filters_checkers_test
