#include "zelk/blend/stretch.h"
#include "tests/zelk/blend/stretch_expect.h"
#include "tests/zelk/core/image_sample_util.h"
#include "tests/zelk/pixel_test_util.h"
#include "zelk/core/image_view.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

namespace stretch_filters_test {

using namespace zelk;
using namespace zelk::test;

namespace {

CImage8 Row8(const std::vector<uint8_t>& values)
{
    CImage8 img(int(values.size()), 1);
    for (size_t i = 0; i < values.size(); ++i) img.PixelSet(int(i), 0, TBpp8{values[i]});
    return img;
}

std::vector<int> RowOf(const CImage8& img, int y = 0)
{
    std::vector<int> v;
    for (int x = 0; x < img.Width(); ++x) v.push_back(img.PixelGet(x, y).v);
    return v;
}

// ---------------------------------------------------------------- nearest

TEST(StretchNearest, SamplesPixelCentres)
{
    struct Case {
        int dw;
        std::vector<int> expect;
    };
    // Source 10 20 30 40. 4 -> 2: centres 1.0 and 3.0. 4 -> 3: step 4/3, centres at
    // 0.67, 2.0 and 3.33 pixels.
    const Case cases[] = {{2, {20, 40}}, {3, {10, 20, 40}}, {1, {30}}};
    const CImage8 src = Row8({10, 20, 30, 40});
    for (const Case& c : cases) {
        CImage8 dst(c.dw, 1);
        ASSERT_TRUE(Stretch(&dst, &src, 0, 0, c.dw, 1, STRETCH_NEAREST, nullptr));
        EXPECT_EQ(RowOf(dst), c.expect) << c.dw;
    }
}

// A destination a whole multiple of the source each way is filled by nearest
// neighbour whatever filter is asked: equal sizes copy, 2x and 3x make blocks.
template <class T>
class StretchWholeMultiple : public ::testing::Test {};
using PlainTypes = ::testing::Types<CImage8, CImage16, CImage32, CImage64>;
TYPED_TEST_SUITE(StretchWholeMultiple, PlainTypes);

TYPED_TEST(StretchWholeMultiple, EveryTypeBecomesNearest)
{
    TypeParam src;
    FillPattern(src, 5, 3, 2);
    for (TStretchType type = STRETCH_NEAREST; type <= STRETCH_COVER; ++type)
        for (const int kx : {1, 2, 3})
            for (const int ky : {1, 2}) {
                TypeParam dst(5 * kx, 3 * ky);
                ASSERT_TRUE(Stretch(&dst, &src, 0, 0, dst.Width(), dst.Height(), type, nullptr));
                for (int y = 0; y < dst.Height(); ++y)
                    for (int x = 0; x < dst.Width(); ++x)
                        ASSERT_EQ(dst.PixelGet(x, y), src.PixelGet(x / kx, y / ky))
                            << "type " << type << " x" << kx << " y" << ky << " at " << x << "," << y;
            }
}

// ---------------------------------------------------------------- bilinear

TEST(StretchBilinear, CornerAlignedAtKnownFractions)
{
    // 3 -> 5: the step is (3 - 1) / (5 - 1) = 0.5, so the pixels fall on 0, 0.5, 1,
    // 1.5 and 2. At fraction 128 the weights are 127 and 128 of 255:
    // (128 * 200) / 255 = 100, (127 * 200 + 128 * 100) / 255 = 149.
    const CImage8 src = Row8({0, 200, 100});
    CImage8 dst(5, 1);
    ASSERT_TRUE(Stretch(&dst, &src, 0, 0, 5, 1, STRETCH_BILINEAR, nullptr));
    EXPECT_EQ(RowOf(dst), (std::vector<int>{0, 100, 200, 149, 100}));
}

TEST(StretchBilinear, ColoursWeighByAlpha)
{
    // An opaque red beside a transparent pixel whose colour bits must lend nothing,
    // then a 20 % opaque green: at fraction 128 U = 127 * 255 + 128 * 51 = 38913,
    // red = 127 * 255 * 200 / U = 166, green = 128 * 51 * 100 / U = 16, alpha U / 255.
    CImage32 src(5, 1);
    src.PixelSet(0, 0, Argb(255, 200, 0, 0));
    src.PixelSet(1, 0, Argb(0, 9, 99, 250));
    src.PixelSet(2, 0, Argb(255, 200, 0, 0));
    src.PixelSet(3, 0, Argb(51, 0, 100, 0));
    src.PixelSet(4, 0, Argb(51, 0, 100, 0));
    CImage32 dst(9, 1);
    ASSERT_TRUE(Stretch(&dst, &src, 0, 0, 9, 1, STRETCH_BILINEAR, nullptr));
    EXPECT_EQ(dst.PixelGet(1, 0), Argb(127, 200, 0, 0));
    EXPECT_EQ(dst.PixelGet(5, 0), Argb(152, 166, 16, 0));
    EXPECT_EQ(dst.PixelGet(8, 0), Argb(51, 0, 100, 0));
}

// ---------------------------------------------------------------- bicubic

// The cubic kernel of Keys with a = -0.75, written out.
float Keys(float s)
{
    const float a = std::fabs(s);
    if (a <= 1) return (1.25f * a - 2.25f) * a * a + 1;
    if (a <= 2) return ((-0.75f * a + 3.75f) * a - 6) * a + 3;
    return 0;
}

TEST(StretchBicubic, LinearRamp)
{
    // 0, 30, ..., 210 onto 15 pixels: step 0.5, even pixels on source pixels, odd
    // ones at fraction 128 / 255 between them, all four taps inside from 1 to 5.
    std::vector<uint8_t> ramp;
    for (int i = 0; i < 8; ++i) ramp.push_back(uint8_t(30 * i));
    const CImage8 src = Row8(ramp);
    CImage8 dst(15, 1);
    ASSERT_TRUE(Stretch(&dst, &src, 0, 0, 15, 1, STRETCH_BICUBIC, nullptr));
    for (int x = 0; x < 15; x += 2) EXPECT_EQ(dst.PixelGet(x, 0).v, 30 * (x / 2)) << x;
    const float t = 128.0f / 255.0f;
    for (int x = 3; x <= 11; x += 2) {
        const int i = x / 2;
        const float v = 30.0f * ((i - 1) * Keys(t + 1) + i * Keys(t) + (i + 1) * Keys(1 - t) +
                                 (i + 2) * Keys(2 - t));
        EXPECT_EQ(dst.PixelGet(x, 0).v, int(v + 0.45f)) << x;
        // A ramp stays a ramp: the value lies between its two neighbours.
        EXPECT_GT(dst.PixelGet(x, 0).v, 30 * i);
        EXPECT_LT(dst.PixelGet(x, 0).v, 30 * (i + 1));
    }
}

TEST(StretchBicubic, OpaqueRampStaysOpaqueAndInRange)
{
    CImage32 src(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) src.PixelSet(x, y, Argb(255, uint8_t(40 * x), uint8_t(40 * y), 7));
    CImage32 dst(11, 11);
    ASSERT_TRUE(Stretch(&dst, &src, 0, 0, 11, 11, STRETCH_BICUBIC, nullptr));
    for (int y = 2; y <= 8; ++y)
        for (int x = 2; x <= 8; ++x) {
            const TBpp32 p = dst.PixelGet(x, y);
            EXPECT_EQ(p.a, 255);
            EXPECT_EQ(p.b, 7);
            // Step 0.5: the red of column x lies between those of its source columns.
            EXPECT_GE(p.r, 40 * (x / 2));
            EXPECT_LE(p.r, 40 * ((x + 1) / 2));
        }
}

// ---------------------------------------------------------------- area coverage

TEST(StretchCover, HandWorkedMeans)
{
    struct Case {
        std::vector<uint8_t> src;
        int dw;
        std::vector<int> expect;
    };
    const Case cases[] = {
        // 4 -> 3, step 87381: pixel 0 covers column 0 whole and 85/255 of column 1:
        // L = 0 + ((100 * 21675 + 1) >> 8 + 100 * 21675 + 1) >> 8 = 8499, W = 86700,
        // 255 L / W = 24. Pixel 1: 170/255 of columns 1 and 2 (L = 16999 + 33999);
        // pixel 2: 85/255 of column 2 and the last column whole.
        {{0, 100, 200, 40}, 3, {24, 149, 79}},
        // Exact halving: the next column is only touched (1/255 of a pixel) by the
        // first half, and the last column weighs like every other one.
        {{10, 20, 30, 40}, 2, {15, 34}},
        // Enlarging 3 -> 4: every value within the covered pixels' range.
        {{0, 255, 90}, 4, {0, 170, 199, 90}},
    };
    for (const Case& c : cases) {
        const CImage8 src = Row8(c.src);
        CImage8 dst(c.dw, 1);
        ASSERT_TRUE(Stretch(&dst, &src, 0, 0, c.dw, 1, STRETCH_COVER, nullptr));
        EXPECT_EQ(RowOf(dst), c.expect) << c.src.size() << " -> " << c.dw;
        const Grid<TBpp8> grid = GridOf(src);
        for (int x = 0; x < c.dw; ++x) EXPECT_EQ(ExpectCover(grid, c.dw, 1, x, 0).v, c.expect[size_t(x)]);
    }
}

template <class T>
class StretchCoverDepth : public ::testing::Test {};
TYPED_TEST_SUITE(StretchCoverDepth, PlainTypes);

// Every destination pixel of reductions and non-integer enlargements against the
// definition, colour types with transparent, partial and opaque pixels.
TYPED_TEST(StretchCoverDepth, MatchesTheDefinition)
{
    struct Size {
        int sw, sh, dw, dh;
    };
    const Size sizes[] = {{13, 9, 5, 4}, {9, 7, 4, 7}, {3, 5, 4, 3}, {7, 3, 10, 8}, {40, 2, 3, 1}};
    for (const Size& s : sizes) {
        TypeParam src;
        FillPattern(src, s.sw, s.sh, s.sw);
        const auto grid = GridOf(src);
        TypeParam dst(s.dw, s.dh);
        ASSERT_TRUE(Stretch(&dst, &src, 0, 0, s.dw, s.dh, STRETCH_COVER, nullptr));
        for (int y = 0; y < s.dh; ++y)
            for (int x = 0; x < s.dw; ++x)
                ASSERT_EQ(dst.PixelGet(x, y), ExpectCover(grid, s.dw, s.dh, x, y))
                    << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh << " at " << x << "," << y;
    }
}

// All covered pixels equal give exactly that value, the full scale of 16 and 64
// bits included; nothing covered (zeros, or alpha 0 whatever the colour bits) gives 0.
TYPED_TEST(StretchCoverDepth, EqualPixelsKeepTheirValueAndNothingGivesZero)
{
    using P = typename TypeParam::PixelType;
    P full;
    SetDefaultFillColor(full);
    const P values[] = {ImageSample<TypeParam>::A(), ImageSample<TypeParam>::B(), full};
    for (const P v : values) {
        TypeParam src(7, 5);
        src.Fill(v);
        for (const int dw : {3, 4, 9})
            for (const int dh : {2, 8}) {
                TypeParam dst(dw, dh);
                dst.Fill(ImageSample<TypeParam>::At(1, 1));
                ASSERT_TRUE(Stretch(&dst, &src, 0, 0, dw, dh, STRETCH_COVER, nullptr));
                for (int y = 0; y < dh; ++y)
                    for (int x = 0; x < dw; ++x) ASSERT_EQ(dst.PixelGet(x, y), v) << dw << "x" << dh;
            }
    }
    TypeParam empty(7, 5);
    P nothing{};
    if constexpr (std::is_same<P, TBpp32>::value) nothing = Argb(0, 200, 100, 50);
    if constexpr (std::is_same<P, TBpp64>::value) nothing = Argb64(0, 20000, 1000, 5);
    empty.Fill(nothing);
    empty.PixelSet(6, 4, full);
    TypeParam dst(3, 2);
    dst.Fill(full);
    ASSERT_TRUE(Stretch(&dst, &empty, 0, 0, 3, 2, STRETCH_COVER, nullptr));
    EXPECT_EQ(dst.PixelGet(0, 0), P{});
    EXPECT_EQ(dst.PixelGet(1, 0), P{});
    EXPECT_NE(dst.PixelGet(2, 1), P{});
}

TEST(StretchCover, HalvingAThousandWeighsTheLastColumnFully)
{
    CImage8 src(1000, 1);
    src.Fill(TBpp8{0});
    src.PixelSet(999, 0, TBpp8{255});
    CImage8 dst(500, 1);
    ASSERT_TRUE(Stretch(&dst, &src, 0, 0, 500, 1, STRETCH_COVER, nullptr));
    // Columns 998 and 999 both whole: (0 + 65024) * 255 / 130050 = 127.
    EXPECT_EQ(dst.PixelGet(499, 0).v, 127);
    EXPECT_EQ(dst.PixelGet(498, 0).v, 0);
}

// ---------------------------------------------------------------- rectangle, sources

TEST(StretchRect, ComputesOnlyTheClippedRectangle)
{
    CImage32 src;
    FillPattern(src, 11, 7, 3);
    const TBpp32 marker = Argb(1, 2, 3, 4);
    for (TStretchType type = STRETCH_NEAREST; type <= STRETCH_COVER; ++type) {
        CImage32 whole(8, 5);
        ASSERT_TRUE(Stretch(&whole, &src, 0, 0, 8, 5, type, nullptr));
        struct Rect {
            int x, y, w, h;
        };
        const Rect rects[] = {{2, 1, 3, 2}, {-3, -2, 5, 4}, {6, 3, 100, 100}, {-5, 0, 3, 5},
                              {8, 0, 2, 2}, {0, 0, 0, 5}, {3, 2, 2147483647, 2147483647}};
        for (const Rect& r : rects) {
            CImage32 dst(8, 5);
            dst.Fill(marker);
            ASSERT_TRUE(Stretch(&dst, &src, r.x, r.y, r.w, r.h, type, nullptr));
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 8; ++x) {
                    const bool in = x >= r.x && y >= r.y && int64_t(x) < int64_t(r.x) + r.w &&
                                    int64_t(y) < int64_t(r.y) + r.h;
                    ASSERT_EQ(dst.PixelGet(x, y), in ? whole.PixelGet(x, y) : marker)
                        << "type " << type << " rect " << r.x << "," << r.y << " at " << x << "," << y;
                }
        }
    }
}

TEST(StretchSources, ViewAndTiledSourcesGiveThePlainResult)
{
    CImage32 plain;
    FillPattern(plain, 150, 140, 1);
    CImageView view(150, 140);
    view.Blt(0, 0, &plain);
    CImageTile<CImage32> tiled;
    ASSERT_TRUE(tiled.Copy(&plain));
    for (TStretchType type = STRETCH_NEAREST; type <= STRETCH_COVER; ++type) {
        CImage32 a(61, 93), b(61, 93), c(61, 93);
        ASSERT_TRUE(Stretch(&a, &plain, 0, 0, 61, 93, type, nullptr));
        ASSERT_TRUE(Stretch(&b, &view, 0, 0, 61, 93, type, nullptr));
        ASSERT_TRUE(Stretch(&c, &tiled, 0, 0, 61, 93, type, nullptr));
        for (int y = 0; y < 93; ++y)
            for (int x = 0; x < 61; ++x) {
                ASSERT_EQ(b.PixelGet(x, y), a.PixelGet(x, y)) << type;
                ASSERT_EQ(c.PixelGet(x, y), a.PixelGet(x, y)) << type;
            }
    }
}

// ---------------------------------------------------------------- refusals and limits

TEST(StretchLimits, RefusesWhatItCannotMap)
{
    const TBpp8 marker{77};
    CImage8 dst(4, 4);
    dst.Fill(marker);
    const auto untouched = [&] {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                if (dst.PixelGet(x, y) != marker) return false;
        return true;
    };
    // A source side past the 16.16 range.
    CImage8 wide(STRETCH_MAX_SOURCE_SIDE + 1, 1);
    wide.Fill(TBpp8{9});
    EXPECT_FALSE(Stretch(&dst, &wide, 0, 0, 4, 4, STRETCH_COVER, nullptr));
    EXPECT_FALSE(Stretch(&dst, &wide, 0, 0, 4, 4, STRETCH_NEAREST, nullptr));
    // An empty tiled source.
    CImageTile<CImage8> empty;
    EXPECT_FALSE(Stretch(&dst, &empty, 0, 0, 4, 4, STRETCH_COVER, nullptr));
    // Filters that do not exist.
    CImage8 small(2, 3);
    EXPECT_FALSE(Stretch(&dst, &small, 0, 0, 4, 4, 4, nullptr));
    EXPECT_FALSE(Stretch(&dst, &small, 0, 0, 4, 4, -1, nullptr));
    // Reading and writing one image.
    EXPECT_FALSE(Stretch(&dst, &dst, 0, 0, 4, 4, STRETCH_BILINEAR, nullptr));
    EXPECT_TRUE(untouched());
}

TEST(StretchLimits, LargestSourceSideMapsWithoutOverflow)
{
    // Positions reach 32767 x 65536, just inside a signed 32-bit int.
    CImage8 src(STRETCH_MAX_SOURCE_SIDE, 1);
    src.Fill(TBpp8{0});
    src.PixelSet(STRETCH_MAX_SOURCE_SIDE - 1, 0, TBpp8{200});
    for (TStretchType type = STRETCH_NEAREST; type <= STRETCH_COVER; ++type) {
        CImage8 dst(3, 1);
        ASSERT_TRUE(Stretch(&dst, &src, 0, 0, 3, 1, type, nullptr)) << type;
        EXPECT_EQ(dst.PixelGet(0, 0).v, 0) << type;
    }
    CImage8 one(1, 1);
    ASSERT_TRUE(Stretch(&one, &src, 0, 0, 1, 1, STRETCH_COVER, nullptr));
    EXPECT_EQ(one.PixelGet(0, 0).v, 0);
    CImage8 last(2, 1);
    ASSERT_TRUE(Stretch(&last, &src, 0, 0, 2, 1, STRETCH_BILINEAR, nullptr));
    EXPECT_EQ(last.PixelGet(1, 0).v, 200);
}

// ---------------------------------------------------------------- progress

std::atomic<uint64_t> g_clock{0};
// Every reading 100 ms after the last, so that no report is held back.
uint64_t Ticking() { return g_clock += 100; }
int g_reports = 0;
bool Refuse(CCallbackInfo)
{
    ++g_reports;
    return false;
}

class StretchProgress : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSetTickSource(&Ticking);
        CCallbackInfo::gLastCallbacked = 0;
        g_reports = 0;
    }
    void TearDown() override
    {
        NSetTickSource(nullptr);
        CCallbackInfo::gLastCallbacked = 0;
    }
};

TEST_F(StretchProgress, CancelStopsAfterTheRowAndFails)
{
    CImage8 src;
    FillPattern(src, 9, 9);
    const TBpp8 marker{3};
    for (TStretchType type = STRETCH_NEAREST; type <= STRETCH_COVER; ++type) {
        CImage8 dst(5, 6);
        dst.Fill(marker);
        g_reports = 0;
        EXPECT_FALSE(Stretch(&dst, &src, 0, 1, 5, 4, type, &Refuse)) << type;
        EXPECT_EQ(g_reports, 1);
        // Row 1 was done before the report; rows 2 on were never started.
        CImage8 whole(5, 6);
        ASSERT_TRUE(Stretch(&whole, &src, 0, 0, 5, 6, type, nullptr));
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(dst.PixelGet(x, 1), whole.PixelGet(x, 1));
            for (const int y : {0, 2, 3, 4, 5}) EXPECT_EQ(dst.PixelGet(x, y), marker);
        }
    }
}

} // namespace

} // namespace stretch_filters_test
