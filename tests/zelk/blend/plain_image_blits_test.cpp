#include "tests/zelk/core/image_sample_util.h"
#include "tests/zelk/pixel_test_util.h"
#include "zelk/blend/image_blit.h"
#include "zelk/blend/image_pixel_blend.h"
#include "zelk/core/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace zelk;
using zelk::test::Argb;
using zelk::test::Argb64;
using zelk::test::FillPattern;
using zelk::test::FillZero;
using zelk::test::ImageSample;

namespace {

template <class T>
class PlainBlits : public ::testing::Test {};
using PlainTypes = ::testing::Types<CImage1, CImage8, CImage16, CImage32, CImage64>;
TYPED_TEST_SUITE(PlainBlits, PlainTypes);

template <class T>
void ExpectPixels(const T& img, int w, int h,
                  typename ImageSample<T>::P (*expected)(int, int, const void*), const void* ctx)
{
    ASSERT_EQ(img.Width(), w);
    ASSERT_EQ(img.Height(), h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_TRUE(img.PixelGet(x, y) == expected(x, y, ctx)) << x << ", " << y;
}

} // namespace

TYPED_TEST(PlainBlits, CopyConstructionAndAssignmentCopySizeAndPixels)
{
    using S = ImageSample<TypeParam>;
    TypeParam src;
    FillPattern(src, 13, 5);
    const auto pattern = [](int x, int y, const void*) { return S::At(x, y); };

    TypeParam constructed(src);
    ExpectPixels(constructed, 13, 5, +pattern, nullptr);

    TypeParam assigned(3, 40);
    assigned = src;
    ExpectPixels(assigned, 13, 5, +pattern, nullptr);

    TypeParam copied;
    EXPECT_TRUE(copied.Copy(src));
    ExpectPixels(copied, 13, 5, +pattern, nullptr);
    EXPECT_TRUE(copied.Copy(&copied));
    ExpectPixels(copied, 13, 5, +pattern, nullptr);
    EXPECT_FALSE(copied.Copy(static_cast<const TypeParam*>(nullptr)));

    // The copy is independent of its source.
    src.PixelSet(0, 0, S::A());
    src.PixelSet(12, 4, S::B());
    ExpectPixels(constructed, 13, 5, +pattern, nullptr);
}

TEST(PlainBlits1, ACopyIsTheSameBlockEvenBeyondTheWidth)
{
    CImage1 src(10, 3);
    src.Fill(true);
    src.PixelSet(9, 2, TBpp1{0});
    const CImage1 copy(src);
    EXPECT_TRUE(copy.IsSame(&src));
    EXPECT_EQ(copy.PixelGet(9, 2).v, 0);
    EXPECT_EQ(copy.PixelGet(8, 2).v, 1);
}

TYPED_TEST(PlainBlits, CopyBlitsAreClippedAgainstBothImages)
{
    using S = ImageSample<TypeParam>;
    struct Case {
        int dx, dy, sx, sy, w, h;
        bool drawn;
    };
    const Case cases[] = {
        {2, 1, 0, 0, 5, 3, true},      // inside
        {-3, -2, 0, 0, 9, 7, true},    // above and left of the destination
        {10, 6, 0, 0, 9, 7, true},     // past the right and bottom edges
        {1, 1, -4, -3, 9, 7, true},    // source rectangle reaching before the source
        {0, 0, 5, 4, 100, 100, true},  // source rectangle reaching past the source
        {0, 0, 9, 0, 4, 4, false},     // wholly beside the source
        {14, 0, 0, 0, 4, 4, false},    // wholly beside the destination
        {0, -7, 0, 0, 4, 7, false},    // wholly above the destination
        {0, 0, 0, 0, 0, 3, false},     // empty
    };
    TypeParam src;
    FillPattern(src, 9, 7, 1);
    for (const Case& k : cases) {
        TypeParam dst;
        FillZero(dst, 14, 8);
        EXPECT_EQ(dst.Blt(k.dx, k.dy, &src, k.sx, k.sy, k.w, k.h), k.drawn) << k.dx << "," << k.dy;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 14; ++x) {
                const int px = x - k.dx + k.sx, py = y - k.dy + k.sy;
                const bool inRect = x >= k.dx && x < k.dx + k.w && y >= k.dy && y < k.dy + k.h;
                const bool inSrc = px >= 0 && px < 9 && py >= 0 && py < 7;
                const auto want = inRect && inSrc ? S::At(px + 1, py + 2) : S::Zero();
                ASSERT_TRUE(dst.PixelGet(x, y) == want) << k.dx << "," << k.dy << " at " << x << "," << y;
            }
    }
}

TYPED_TEST(PlainBlits, RectangleFormsBlitTheSameRectangle)
{
    using S = ImageSample<TypeParam>;
    TypeParam src;
    FillPattern(src, 8, 8);
    TypeParam dst;
    FillZero(dst, 8, 8);
    const NRECT r(2, 3, 4, 2);
    EXPECT_TRUE(dst.Blt(&src, &r));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool in = x >= 2 && x < 6 && y >= 3 && y < 5;
            ASSERT_TRUE(dst.PixelGet(x, y) == (in ? S::At(x, y) : S::Zero())) << x << "," << y;
        }
    EXPECT_FALSE(dst.Blt(&src, static_cast<const NRECT*>(nullptr)));
    EXPECT_FALSE(dst.Blt(static_cast<const CBltInfo<typename S::P>*>(nullptr), 0, 0, &src));
}

TYPED_TEST(PlainBlits, PlainFillStoresTheColourInTheClippedRectangle)
{
    using S = ImageSample<TypeParam>;
    TypeParam img;
    FillZero(img, 11, 5);
    EXPECT_TRUE(img.Fill(-2, 3, 6, 10, S::A()));
    EXPECT_TRUE(img.Fill(9, 0, 5, 1, S::B()));
    EXPECT_FALSE(img.Fill(11, 0, 3, 3, S::A()));
    EXPECT_FALSE(img.Fill(0, 0, 0, 3, S::A()));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 11; ++x) {
            auto want = S::Zero();
            if (x < 4 && y >= 3) want = S::A();
            if (x >= 9 && y == 0) want = S::B();
            ASSERT_TRUE(img.PixelGet(x, y) == want) << x << "," << y;
        }
}

TEST(PlainBlits8, BlendedFillsAndSpans)
{
    CImage8 img(8, 2);
    img.Fill(TBpp8{100});
    // Normal: (100 * 127 + 200 * 128) / 255 = 150.
    EXPECT_TRUE(img.Fill(0, 0, 8, 1, TBpp8{200}, 128));
    EXPECT_EQ(img.PixelGet(3, 0).v, 150);
    EXPECT_EQ(img.PixelGet(3, 1).v, 100);

    // Anti-aliased ends: pixel 2 covered 0.75 (192), 3 and 4 whole, 5 half (127).
    img.Fill(TBpp8{0});
    EXPECT_TRUE(img.DrawXLineAA(5.5, 2.25, 1, TBpp8{255}, 255));
    const uint8_t want[] = {0, 0, 192, 255, 255, 127, 0, 0};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(img.PixelGet(x, 1).v, want[x]) << x;
    EXPECT_FALSE(img.DrawXLineAA(-3.0, -1.0, 1, TBpp8{255}, 255));
    EXPECT_FALSE(img.DrawXLineAA(0.0, 3.0, 2, TBpp8{255}, 255));

    img.Fill(TBpp8{0});
    EXPECT_TRUE(img.DrawXLine(9, 6, 0, TBpp8{77}, 255));
    EXPECT_EQ(img.PixelGet(5, 0).v, 0);
    EXPECT_EQ(img.PixelGet(6, 0).v, 77);
    EXPECT_EQ(img.PixelGet(7, 0).v, 77);
}

TEST(PlainBlits32, HorizontalSpansAreClippedToTheRow)
{
    struct Case {
        int x0, x1, y;
        bool drawn;
        int first, last;
    };
    const Case cases[] = {
        {2, 5, 1, true, 2, 5},    {5, 2, 1, true, 2, 5},  {-4, 3, 0, true, 0, 3},
        {6, 40, 2, true, 6, 9},   {-5, -1, 0, false, 0, -1}, {10, 12, 0, false, 0, -1},
        {0, 9, 3, false, 0, -1},  {0, 9, -1, false, 0, -1},
    };
    const TBpp32 red = Argb(255, 255, 0, 0);
    for (const Case& k : cases) {
        CImage32 img(10, 3);
        img.Fill(MakeBpp32(0));
        EXPECT_EQ(img.DrawXLine(k.x0, k.x1, k.y, red, 255), k.drawn) << k.x0 << ".." << k.x1;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool in = k.drawn && y == k.y && x >= k.first && x <= k.last;
                EXPECT_EQ(img.PixelGet(x, y).argb, in ? red.argb : 0u) << x << "," << y;
            }
    }
}

TEST(PlainBlits32, VerticalLinesAndTheirAntiAliasedEnds)
{
    const TBpp32 white = Argb(255, 255, 255, 255);
    const TBpp32 black = Argb(255, 0, 0, 0);
    CImage32 img(3, 5);
    img.Fill(black);
    EXPECT_TRUE(DrawYLine(img, 1, 9, 3, white, 255));
    for (int y = 0; y < 5; ++y) EXPECT_EQ(img.PixelGet(1, y).argb, y >= 3 ? white.argb : black.argb) << y;
    EXPECT_FALSE(DrawYLine(img, 3, 0, 4, white, 255));
    EXPECT_FALSE(DrawYLine(img, 0, -3, -1, white, 255));

    // Rows 1 (half covered: 128), 2 (whole), 3 (a quarter: 63) onto transparent
    // pixels, which take the colour with alpha = its alpha x opacity.
    img.Fill(MakeBpp32(0));
    EXPECT_TRUE(DrawYLineAA(img, 0, 3.25, 1.5, white, 255));
    const uint8_t alpha[] = {0, 128, 255, 63, 0};
    for (int y = 0; y < 5; ++y) EXPECT_EQ(img.PixelGet(0, y).a, alpha[y]) << y;
    EXPECT_EQ(img.PixelGet(0, 2).argb, white.argb);

    // A span reaching above the image starts whole at row 0; one reaching far below
    // covers its single pixel at most once.
    img.Fill(MakeBpp32(0));
    EXPECT_TRUE(DrawYLineAA(img, 2, -0.5, 1.0, white, 255));
    EXPECT_EQ(img.PixelGet(2, 0).a, 255);
    EXPECT_TRUE(DrawYLineAA(img, 1, 4.5, 100.0, white, 255));
    EXPECT_EQ(img.PixelGet(1, 4).a, 255);
    EXPECT_FALSE(DrawYLineAA(img, 0, 5.0, 7.0, white, 255));
}

TEST(PlainBlits32, CirclesAreSpansSampledAtTheRows)
{
    const TBpp32 c = Argb(255, 0, 0, 255);
    CImage32 img(11, 11);
    img.Fill(MakeBpp32(0));
    // Radius 2 at (5, 5): rows 4 and 6 reach sqrt(3) (columns 3 .. 6), row 5 reaches
    // 2 (3 .. 7); rows 3 and 7 touch it in one point and stay empty.
    EXPECT_TRUE(img.FillCircle(5, 5, 2, c, 255, false));
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) {
            bool in = false;
            if (y == 4 || y == 6) in = x >= 3 && x <= 6;
            if (y == 5) in = x >= 3 && x <= 7;
            EXPECT_EQ(img.PixelGet(x, y).argb, in ? c.argb : 0u) << x << "," << y;
        }
    EXPECT_FALSE(img.FillCircle(5, 5, 0, c, 255, false));
    EXPECT_FALSE(img.FillCircle(-10, 5, 3, c, 255, true));
    EXPECT_FALSE(img.FillCircle(5, 30, 3, c, 255, true));
    // A huge circle around the image covers it whole, row by row.
    EXPECT_TRUE(img.FillCircle(5, 5, 1e9, c, 255, false));
    EXPECT_EQ(img.PixelGet(0, 0).argb, c.argb);
    EXPECT_EQ(img.PixelGet(10, 10).argb, c.argb);
}

TEST(PlainBlits32, GradientRowsBlendTowardsTheSecondColour)
{
    CImage32 img(3, 4);
    EXPECT_TRUE(FillGradient(img, Argb(255, 0, 0, 0), Argb(255, 255, 255, 255)));
    // Opacity y * 255 / 4: 0, 63, 127, 191.
    const uint8_t level[] = {0, 63, 127, 191};
    for (int y = 0; y < 4; ++y) {
        const TBpp32 p = img.PixelGet(1, y);
        EXPECT_EQ(p.r, level[y]) << y;
        EXPECT_EQ(p.g, level[y]) << y;
        EXPECT_EQ(p.a, 255) << y;
    }
    // The alpha is always the first colour's.
    EXPECT_TRUE(FillGradient(img, Argb(40, 0, 0, 0), Argb(255, 255, 255, 255)));
    EXPECT_EQ(img.PixelGet(0, 3).a, 40);
}

TEST(PlainBlits32, NormalDAFillsAndRectangleForms)
{
    CImage32 img(4, 2);
    img.Fill(MakeBpp32(0));
    // Onto transparent pixels at opacity 128: the colour with alpha 255 x 128 / 255.
    const NRECT r(1, 0, 2, 1);
    EXPECT_TRUE(img.Fill(&r, Argb(255, 9, 8, 7), 128));
    EXPECT_EQ(img.PixelGet(1, 0).argb, Argb(128, 9, 8, 7).argb);
    EXPECT_EQ(img.PixelGet(0, 0).argb, 0u);
    EXPECT_TRUE(img.Fill(&r, Argb(3, 4, 5, 6)));
    EXPECT_EQ(img.PixelGet(2, 0).argb, Argb(3, 4, 5, 6).argb);
    EXPECT_FALSE(img.Fill(static_cast<const NRECT*>(nullptr), Argb(3, 4, 5, 6)));
}

TEST(PlainBlits, AboveWritesKeepTheMoreOpaquePixel)
{
    // 32 bits: the scaled alpha of opaque c at 128 is 128.
    CImage32 img(2, 1);
    img.PixelSet(0, 0, Argb(200, 1, 2, 3));
    img.PixelSet(1, 0, Argb(50, 1, 2, 3));
    img.PixelSetAbove(0, 0, Argb(255, 90, 90, 90), 128);
    img.PixelSetAbove(1, 0, Argb(255, 90, 90, 90), 128);
    EXPECT_EQ(img.PixelGet(0, 0).argb, Argb(200, 1, 2, 3).argb);
    EXPECT_EQ(img.PixelGet(1, 0).argb, Argb(128, 90, 90, 90).argb);

    // 64 bits: a more opaque pixel gets the colour blended at weight 32768 (red
    // 65535 x 32768 / 65535 = 32768 over 0) and keeps its alpha.
    CImage64 deep(2, 1);
    deep.PixelSet(0, 0, Argb64(65535, 0, 0, 0));
    deep.PixelSet(1, 0, Argb64(10000, 0, 0, 0));
    deep.PixelSetAbove(0, 0, Argb64(65535, 65535, 0, 0), 32768);
    deep.PixelSetAbove(1, 0, Argb64(65535, 65535, 0, 0), 32768);
    EXPECT_EQ(deep.PixelGet(0, 0).a, 65535);
    EXPECT_EQ(deep.PixelGet(0, 0).r, 32768);
    EXPECT_EQ(deep.PixelGet(1, 0).argb, Argb64(32768, 65535, 0, 0).argb);

    // 8 and 16 bits: max(pixel, c x op / full).
    CImage8 mask(2, 1);
    mask.PixelSet(0, 0, TBpp8{100});
    mask.PixelSet(1, 0, TBpp8{200});
    mask.PixelSetAbove(0, 0, TBpp8{255}, 128);
    mask.PixelSetAbove(1, 0, TBpp8{255}, 128);
    EXPECT_EQ(mask.PixelGet(0, 0).v, 128);
    EXPECT_EQ(mask.PixelGet(1, 0).v, 200);
    CImage16 mask16(1, 1);
    mask16.PixelSet(0, 0, TBpp16{100});
    mask16.PixelSetAbove(0, 0, TBpp16{65535}, 32768);
    EXPECT_EQ(mask16.PixelGet(0, 0).v, 32768);
    // Outside: nothing, no crash.
    mask16.PixelSetAbove(5, 0, TBpp16{65535}, 32768);
}

TEST(PlainBlits, MixWritesOnlyFor64Bits)
{
    CImage32 img(1, 1);
    img.PixelSet(0, 0, Argb(10, 20, 30, 40));
    img.PixelSetMix(0, 0, Argb(255, 0, 0, 0), 255);
    EXPECT_EQ(img.PixelGet(0, 0).argb, Argb(10, 20, 30, 40).argb);
    // A transparent destination takes the source, its alpha scaled by the opacity.
    CImage64 deep(1, 1);
    deep.PixelSet(0, 0, MakeBpp64(0));
    deep.PixelSetMix(0, 0, Argb64(65535, 7, 8, 9), 32768);
    EXPECT_EQ(deep.PixelGet(0, 0).argb, Argb64(32768, 7, 8, 9).argb);
}

TEST(PlainBlits32, CropKeepsThePartInsideTheRectangle)
{
    struct Case {
        NRECT r;
        int w, h, ox, oy;  // expected size and the source pixel of (0, 0)
    };
    const Case cases[] = {
        {NRECT(1, 1, 3, 2), 3, 2, 1, 1},
        {NRECT(-2, -1, 4, 3), 2, 2, 0, 0},   // reaching left and above: the overlap
        {NRECT(4, 2, 10, 10), 2, 2, 4, 2},   // reaching right and below
        {NRECT(3, 3, 6, 4), 6, 4, 0, 0},     // the image's own size: nothing
        {NRECT(20, 20, 2, 2), 6, 4, 0, 0},   // missing the image: nothing
    };
    for (const Case& k : cases) {
        CImage32 img;
        FillPattern(img, 6, 4);
        img.Crop(&k.r);
        ASSERT_EQ(img.Width(), k.w) << k.r.x;
        ASSERT_EQ(img.Height(), k.h) << k.r.x;
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x)
                EXPECT_EQ(img.PixelGet(x, y).argb, ImageSample<CImage32>::At(x + k.ox, y + k.oy).argb)
                    << k.r.x << ": " << x << "," << y;
    }
    CImage32 img;
    FillPattern(img, 6, 4);
    img.Crop(nullptr);
    EXPECT_EQ(img.Width(), 6);
}

TEST(PlainBlits32, StretchedBlitsPickTheNearestSourcePixel)
{
    CImage32 src;
    FillPattern(src, 4, 4);
    const auto at = [](int x, int y) { return ImageSample<CImage32>::At(x, y).argb; };

    // Enlarged twice: every source pixel covers a 2 x 2 block.
    CImage32 big(8, 8);
    EXPECT_TRUE(BltImageStr(big, &src));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(big.PixelGet(x, y).argb, at(x / 2, y / 2)) << x << "," << y;

    // Halved: every other source pixel.
    CImage32 small(2, 2);
    EXPECT_TRUE(BltImageStr(small, 0, 0, 2, 2, &src));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(small.PixelGet(x, y).argb, at(2 * x, 2 * y));

    // Placed one pixel left of and above the destination: the clipped rows and
    // columns keep the unclipped mapping, destination (x, y) showing source
    // ((x + 1) / 2, (y + 1) / 2).
    CImage32 shifted(6, 6);
    shifted.Fill(MakeBpp32(0));
    EXPECT_TRUE(BltImageStr(shifted, -1, -1, 8, 8, &src));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(shifted.PixelGet(x, y).argb, at((x + 1) / 2, (y + 1) / 2)) << x << "," << y;

    // A part of the source: columns 1 .. 2, rows 2 .. 3, onto 4 x 4.
    CImage32 part(4, 4);
    CBltInfo<TBpp32> info;
    EXPECT_TRUE(BltImageStr(part, &info, 0, 0, 4, 4, &src, 1, 2, 2, 2));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(part.PixelGet(x, y).argb, at(1 + x / 2, 2 + y / 2));

    // Whole factors at whole and cut placements, on rows long enough for the repeated
    // runs, their cut first run and their ends: each pixel the source pixel under it,
    // the rest untouched.
    CImage32 wide;
    FillPattern(wide, 19, 5);
    for (const int f : {1, 2, 4, 8})
        for (const int off : {0, -1, -3, 2}) {
            CImage32 out(19 * f + 3, 5 * f + 3);
            out.Fill(MakeBpp32(0));
            ASSERT_TRUE(BltImageStr(out, off, off, 19 * f, 5 * f, &wide));
            for (int y = 0; y < out.Height(); ++y)
                for (int x = 0; x < out.Width(); ++x) {
                    const int i = x - off, j = y - off;
                    const bool in = i >= 0 && i < 19 * f && j >= 0 && j < 5 * f;
                    ASSERT_EQ(out.PixelGet(x, y).argb, in ? wide.PixelGet(i / f, j / f).argb : 0u)
                        << f << " " << off << " " << x << "," << y;
                }
        }

    EXPECT_FALSE(BltImageStr(shifted, 10, 0, 4, 4, &src));
    EXPECT_FALSE(BltImageStr(shifted, 0, 0, 0, 4, &src));
    EXPECT_FALSE(BltImageStr(shifted, nullptr));
}

TEST(PlainBlits32, NormalBlitsCompositeOnlyWhereTheSourceIsOpaque)
{
    CImage32 src(3, 1);
    src.PixelSet(0, 0, Argb(255, 1, 2, 3));
    src.PixelSet(1, 0, MakeBpp32(0));
    src.PixelSet(2, 0, Argb(255, 4, 5, 6));
    CImage32 dst(3, 1);
    dst.Fill(Argb(255, 100, 100, 100));
    CBltInfo<TBpp32> info;
    info.type = TBltType::Normal;
    EXPECT_TRUE(dst.Blt(&info, 0, 0, &src));
    EXPECT_EQ(dst.PixelGet(0, 0).argb, Argb(255, 1, 2, 3).argb);
    EXPECT_EQ(dst.PixelGet(1, 0).argb, Argb(255, 100, 100, 100).argb);
    EXPECT_EQ(dst.PixelGet(2, 0).argb, Argb(255, 4, 5, 6).argb);
}
