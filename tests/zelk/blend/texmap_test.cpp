#include "zelk/blend/texmap.h"

#include "zelk/core/image_view.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>

using namespace zelk;

namespace {

using test::Argb;
using test::Argb64;

uint64_t Raw(TBpp1 p) { return p.v; }
uint64_t Raw(TBpp8 p) { return p.v; }
uint64_t Raw(TBpp16 p) { return p.v; }
uint64_t Raw(TBpp32 p) { return p.argb; }
uint64_t Raw(TBpp64 p) { return p.argb; }

// Distinct values with no empty pixel where it matters: colours never fully
// transparent, 64-bit colours opaque.
template <class P>
P Pattern(int x, int y);
template <>
TBpp1 Pattern<TBpp1>(int x, int y)
{
    return TBpp1{uint8_t((x * 3 + y * 5) % 3 == 0)};
}
template <>
TBpp8 Pattern<TBpp8>(int x, int y)
{
    return TBpp8{uint8_t(1 + (x * 37 + y * 11) % 255)};
}
template <>
TBpp16 Pattern<TBpp16>(int x, int y)
{
    return TBpp16{uint16_t(1 + (x * 4099 + y * 257) % 65535)};
}
template <>
TBpp32 Pattern<TBpp32>(int x, int y)
{
    return Argb(uint8_t(1 + (x * 13 + y * 7) % 255), uint8_t(x * 5), uint8_t(y * 3), uint8_t(x ^ y));
}
template <>
TBpp64 Pattern<TBpp64>(int x, int y)
{
    return Argb64(65535, uint16_t(x * 401), uint16_t(y * 333), uint16_t(x * y + 7));
}

template <class I>
struct IsTiled : std::false_type {};
template <class T, int N>
struct IsTiled<CImageTile<T, N>> : std::true_type {};

// Empty images of either kind.
template <class I>
void Make(I& img, int w, int h)
{
    img.Resize(w, h);
    if constexpr (!IsTiled<I>::value) img.Fill(typename I::PixelType{});
}

template <class I, class P>
void Put(I& img, int x, int y, P p)
{
    if constexpr (IsTiled<I>::value) img.TileAlloc(x >> 7, y >> 7)->PixelSet(x & 127, y & 127, p);
    else img.PixelSet(x, y, p);
}

template <class I>
typename I::PixelType Read(const I& img, int x, int y)
{
    if constexpr (IsTiled<I>::value) {
        const auto* tile = img.Tile(x >> 7, y >> 7);
        return tile ? tile->PixelGet(x & 127, y & 127) : img.TileColor(x >> 7, y >> 7);
    } else {
        return img.PixelGet(x, y);
    }
}

template <class T>
int PresentTiles(const CImageTile<T>& img)
{
    int n = 0;
    for (int r = 0; r < img.TileRows(); ++r)
        for (int c = 0; c < img.TileCols(); ++c) n += img.Tile(c, r) != nullptr;
    return n;
}

// The rectangle (x0, y0) - (x1, y1) of the destination from (u0, v0) - (u1, v1) of
// the source, corners clockwise from the top left.
CTexmapVertex Quad(double x0, double y0, double x1, double y1, double u0, double v0, double u1,
                   double v1)
{
    CTexmapVertex q;
    q.Add(x0, y0, u0, v0);
    q.Add(x1, y0, u1, v0);
    q.Add(x1, y1, u1, v1);
    q.Add(x0, y1, u0, v1);
    return q;
}

CTexmapInfo Info(int sampling, bool wrap = false)
{
    CTexmapInfo info;
    info.sampling = sampling;
    info.wrap = wrap;
    return info;
}

// ====================================================================== lists

TEST(CTexmapVertex, HoldsFourVerticesAndMovesDestinations)
{
    CTexmapVertex q = Quad(0, 0, 4, 4, 0, 0, 8, 8);
    EXPECT_FALSE(q.Add(9, 9, 9, 9));
    EXPECT_EQ(q.Num(), 4);
    TTexmapVertex v;
    ASSERT_TRUE(q.Get(v, 3));
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 4);
    EXPECT_EQ(v.u, 0);
    EXPECT_EQ(v.v, 8);
    EXPECT_FALSE(q.Get(v, 4));
    EXPECT_EQ(q.Vertex(-1), nullptr);

    CTexmapVertex p;
    p.Add(3, 5, 1, 2);
    p.MulAddDest(2, 1, 0);
    double x, y;
    ASSERT_TRUE(p.GetDest(x, y, 0));
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(p.Vertex(0)->u, 1); // the source point stays
    EXPECT_FALSE(p.GetDest(x, y, 1));
    p.Clear();
    EXPECT_EQ(p.Num(), 0);
}

TEST(CTexmapSide, CrossingsCoverTopToBeforeBottom)
{
    const TTexmapVertex a{2, 1, 10, 20}, b{6, 5, 30, 60}, c{9, 1, 0, 0};
    CTexmapSide sides;
    ASSERT_TRUE(sides.Add(&b, &a)); // given bottom first
    ASSERT_TRUE(sides.Add(&a, &c)); // horizontal
    ASSERT_TRUE(sides.Add(&c, &b));
    ASSERT_TRUE(sides.Add(&a, &b));
    EXPECT_FALSE(sides.Add(&a, &c));
    EXPECT_EQ(sides.Num(), 4);

    double x, u, v;
    ASSERT_TRUE(sides.Intersection(0, 1, x, u, v)); // the top end exactly
    EXPECT_EQ(x, 2);
    EXPECT_EQ(u, 10);
    EXPECT_EQ(v, 20);
    ASSERT_TRUE(sides.Intersection(0, 2, x, u, v)); // a quarter down
    EXPECT_DOUBLE_EQ(x, 3);
    EXPECT_DOUBLE_EQ(u, 15);
    EXPECT_DOUBLE_EQ(v, 30);
    EXPECT_FALSE(sides.Intersection(0, 5, x, u, v)); // the bottom end is outside
    EXPECT_FALSE(sides.Intersection(0, 0.99, x, u, v));
    EXPECT_FALSE(sides.Intersection(1, 1, x, u, v)); // horizontal: never
    EXPECT_FALSE(sides.Intersection(4, 2, x, u, v));
}

// ====================================================================== identity

template <class D, class S>
struct Pair {
    using Dest = D;
    using Source = S;
};

template <class T>
class TexmapIdentity : public ::testing::Test {};

using IdentityPairs =
    ::testing::Types<Pair<CImage32, CImage32>, Pair<CTexmapTile32, CTexmapTile32>,
                     Pair<CImageView, CImage32>, Pair<CTexmapTile32, CImageView>,
                     Pair<CImage64, CTexmapTile64>, Pair<CTexmapTile64, CImage64>,
                     Pair<CImage16, CTexmapTile16>, Pair<CTexmapTile16, CImage16>,
                     Pair<CTexmapTile8, CImage8>, Pair<CImage8, CTexmapTile8>,
                     Pair<CTexmapTile1, CTexmapTile1>, Pair<CImage1, CImage1>>;
TYPED_TEST_SUITE(TexmapIdentity, IdentityPairs);

TYPED_TEST(TexmapIdentity, ReproducesTheSourceWithEverySampling)
{
    using D = typename TypeParam::Dest;
    using S = typename TypeParam::Source;
    using P = typename S::PixelType;
    // Across tile borders, and not a multiple of the tile size.
    const int w = 150, h = 131;
    S src;
    Make(src, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Put(src, x, y, Pattern<P>(x, y));
    const CTexmapVertex quad = Quad(0, 0, w, h, 0, 0, w, h);
    for (int sampling : {0, 1, 2}) {
        D dst;
        Make(dst, w, h);
        const CTexmapInfo info = Info(sampling);
        ASSERT_TRUE(Texmap(&info, &dst, &src, nullptr, &quad));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const P got = Read(dst, x, y), want = Pattern<P>(x, y);
                if constexpr (std::is_same<P, TBpp64>::value) {
                    // Along the border the outside taps are transparent, so the bicubic
                    // weighs colours by alpha in single precision, where 16-bit colour
                    // times 16-bit alpha keeps only 24 bits: a unit in 65535 may go in
                    // each of the two passes.
                    if (sampling == 2) {
                        ASSERT_EQ(got.a, want.a) << x << "," << y;
                        ASSERT_NEAR(got.r, want.r, 2) << x << "," << y;
                        ASSERT_NEAR(got.g, want.g, 2) << x << "," << y;
                        ASSERT_NEAR(got.b, want.b, 2) << x << "," << y;
                        continue;
                    }
                }
                ASSERT_EQ(Raw(got), Raw(want)) << "sampling " << sampling << " at " << x << "," << y;
            }
    }
}

// ====================================================================== scaled

// A source of side s drawn by nearest sampling onto the square (0, 0) - (d, d) of an
// empty destination of side n: pixel (x, y) of the square shows source pixel
// (pick(x), pick(y)), the rest stays empty.
template <class D, class S, class Pick>
void CheckScaledNearest(int s, int d, int n, Pick pick)
{
    using P = typename S::PixelType;
    S src;
    Make(src, s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) Put(src, x, y, Pattern<P>(x, y));
    D dst;
    Make(dst, n, n);
    const CTexmapVertex quad = Quad(0, 0, d, d, 0, 0, s, s);
    const CTexmapInfo info = Info(0);
    ASSERT_TRUE(Texmap(&info, &dst, &src, nullptr, &quad));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const P want = x < d && y < d ? Pattern<P>(pick(x), pick(y)) : P{};
            ASSERT_EQ(Raw(Read(dst, x, y)), Raw(want)) << x << "," << y;
        }
}

TEST(Texmap, ScaledNearestPicksTheTexelUnderEachCentre)
{
    // Half size: destination centre m + 0.5 is source position 2m + 1, the centre of
    // pixel 2m + 1.
    CheckScaledNearest<CImage32, CImage32>(8, 4, 6, [](int m) { return 2 * m + 1; });
    // Double size: centre m + 0.5 is source position m / 2 + 0.25.
    CheckScaledNearest<CImage16, CTexmapTile16>(3, 6, 6, [](int m) { return m / 2; });
}

TEST(Texmap, HalfSizeBilinearMixesEachBlock)
{
    CImage8 src(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) src.PixelSet(x, y, TBpp8{uint8_t((x * 29 + y * 71) % 256)});
    CImageTile<CImage8> dst;
    dst.Resize(4, 4);
    const CTexmapVertex quad = Quad(0, 0, 4, 4, 0, 0, 8, 8);
    const CTexmapInfo info = Info(1);
    ASSERT_TRUE(Texmap(&info, &dst, &src, nullptr, &quad));
    // Half-way between the four pixels of block (2x, 2y): fractions 128 and 128 give
    // the weights w00 = 127 * 128 >> 8 = 63, w10 = 127 * 129 >> 8 = 63,
    // w01 = 128 * 128 >> 8 = 64 and w11 = 255 - 190 = 65, close to the block's mean.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const int p00 = src.PixelGet(2 * x, 2 * y).v, p10 = src.PixelGet(2 * x + 1, 2 * y).v;
            const int p01 = src.PixelGet(2 * x, 2 * y + 1).v, p11 = src.PixelGet(2 * x + 1, 2 * y + 1).v;
            EXPECT_EQ(Read(dst, x, y).v, (63 * p00 + 63 * p10 + 64 * p01 + 65 * p11) / 255) << x << "," << y;
            EXPECT_NEAR(Read(dst, x, y).v, (p00 + p10 + p01 + p11) / 4.0, 2) << x << "," << y;
        }
}

// ====================================================================== edges

TEST(Texmap, CellsSharingAnEdgeDrawEachPixelOnce)
{
    // An 8-bit destination shows a second write: 0 -> 128 -> 191.
    CImage8 src(8, 8), dst(8, 8);
    src.Fill(TBpp8{128});
    dst.Fill(TBpp8{0});
    const CTexmapInfo info = Info(0);
    CTexmapVertex upper, lower, left, right;
    // The square's two triangles: pixel centres on the diagonal are on it exactly.
    upper.Add(0, 0, 0, 0);
    upper.Add(8, 0, 8, 0);
    upper.Add(8, 8, 8, 8);
    lower.Add(0, 0, 0, 0);
    lower.Add(8, 8, 8, 8);
    lower.Add(0, 8, 0, 8);
    ASSERT_TRUE(Texmap(&info, &dst, &src, nullptr, &upper));
    ASSERT_TRUE(Texmap(&info, &dst, &src, nullptr, &lower));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(dst.PixelGet(x, y).v, 128) << x << "," << y;

    // Two cells sharing the column edge x = 3.5 and the row edge y = 4.5, a pixel centre
    // lying on both.
    CImage8 grid(8, 8);
    grid.Fill(TBpp8{0});
    const CTexmapVertex cells[] = {Quad(0, 0, 3.5, 4.5, 0, 0, 3.5, 4.5), Quad(3.5, 0, 8, 4.5, 3.5, 0, 8, 4.5),
                                   Quad(0, 4.5, 3.5, 8, 0, 4.5, 3.5, 8), Quad(3.5, 4.5, 8, 8, 3.5, 4.5, 8, 8)};
    for (const CTexmapVertex& cell : cells) ASSERT_TRUE(Texmap(&info, &grid, &src, nullptr, &cell));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(grid.PixelGet(x, y).v, 128) << x << "," << y;
}

TEST(Texmap, ARowThroughAVertexWhereBothSidesStartIsNotCountedTwice)
{
    CImage8 src(8, 8), dst(8, 8);
    src.Fill(TBpp8{200});
    dst.Fill(TBpp8{0});
    // The apex sits on row 2's centre; the base is horizontal.
    CTexmapVertex tri;
    tri.Add(4, 2.5, 4, 2.5);
    tri.Add(7.5, 6.5, 7.5, 6.5);
    tri.Add(0.5, 6.5, 0.5, 6.5);
    const CTexmapInfo info = Info(0);
    ASSERT_TRUE(Texmap(&info, &dst, &src, nullptr, &tri));
    // Row 2 meets only the apex: a single crossing draws nothing. Row 3 (y = 3.5)
    // spans 3.125 .. 4.875: pixels 3 and 4.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.PixelGet(x, 2).v, 0) << x;
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.PixelGet(x, 3).v, x == 3 || x == 4 ? 200 : 0) << x;
    // Row 6 is the base's row: its centre 6.5 is a bottom end, outside every side.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.PixelGet(x, 6).v, 0) << x;
}

TEST(Texmap, SourceStepsAboveOneThousandPerPixelSkipTheRow)
{
    CImage8 src(2000, 1), dst(3, 2);
    src.Fill(TBpp8{255});
    dst.Fill(TBpp8{0});
    const CTexmapInfo info = Info(0);
    // Both rows span 0.4 .. 0.6 (pixel 0's centre): 300, resp. 150 source pixels.
    const CTexmapVertex steep = Quad(0.4, 0, 0.6, 1, 0, 0, 300, 1);
    const CTexmapVertex fine = Quad(0.4, 1, 0.6, 2, 0, 0, 150, 1);
    ASSERT_TRUE(Texmap(&info, &dst, &src, nullptr, &steep));
    ASSERT_TRUE(Texmap(&info, &dst, &src, nullptr, &fine));
    EXPECT_EQ(dst.PixelGet(0, 0).v, 0);   // 1500 per pixel
    EXPECT_EQ(dst.PixelGet(0, 1).v, 255); // 750 per pixel
}

// ====================================================================== wrap, mask

TEST(Texmap, NearestWrapReadsTheFarColumn)
{
    CImage32 src(64, 2);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 2; ++y) src.PixelSet(x, y, Argb(255, uint8_t(x), 0, 0));
    // Destination pixel 0 reads source x = -0.5 (pixel -1), pixel 1 reads 0.5.
    const CTexmapVertex quad = Quad(0, 0, 2, 1, -1, 0, 1, 1);
    for (bool wrap : {true, false}) {
        CImage32 dst(2, 1);
        dst.Fill(TBpp32{0});
        const CTexmapInfo info = Info(0, wrap);
        ASSERT_TRUE(Texmap(&info, &dst, &src, nullptr, &quad));
        EXPECT_EQ(dst.PixelGet(0, 0).argb, wrap ? Argb(255, 63, 0, 0).argb : 0u) << wrap;
        EXPECT_EQ(dst.PixelGet(1, 0).argb, Argb(255, 0, 0, 0).argb) << wrap;
    }
    // Far beyond the 16.16 range the source still repeats with its period.
    CImage32 dst(2, 1);
    dst.Fill(TBpp32{0});
    const CTexmapVertex far = Quad(0, 0, 2, 1, 64.0 * 1e9 - 1, 0, 64.0 * 1e9 + 1, 1);
    const CTexmapInfo info = Info(0, true);
    ASSERT_TRUE(Texmap(&info, &dst, &src, nullptr, &far));
    EXPECT_EQ(dst.PixelGet(0, 0).argb, Argb(255, 63, 0, 0).argb);
    EXPECT_EQ(dst.PixelGet(1, 0).argb, Argb(255, 0, 0, 0).argb);
}

TEST(Texmap, BilinearWrapMixesAcrossTheSeam)
{
    CImage8 src(4, 1);
    src.Fill(TBpp8{0});
    src.PixelSet(3, 0, TBpp8{255});
    // Pixel 0's centre maps to source x = 0, half a pixel back to -0.5: the taps are
    // column -1 (wrapped to 3) and column 0, at fraction 128, on row 0 exactly.
    const CTexmapVertex quad = Quad(0, 0, 1, 1, -0.5, 0, 0.5, 1);
    CImage8 dst(1, 1);
    dst.Fill(TBpp8{0});
    const CTexmapInfo info = Info(1, true);
    ASSERT_TRUE(Texmap(&info, &dst, &src, nullptr, &quad));
    // w00 = 255 * 128 >> 8 = 127 on column 3: 127 * 255 / 255.
    EXPECT_EQ(dst.PixelGet(0, 0).v, 127);
}

TEST(Texmap, MaskScalesEachWriteAndZeroOrOutsideSkips)
{
    CImage8 src(4, 1);
    src.Fill(TBpp8{255});
    CImageTile<CImage8> mask;
    mask.Resize(3, 1);
    Put(mask, 1, 0, TBpp8{128});
    Put(mask, 2, 0, TBpp8{255});
    CImage8 dst(4, 1);
    dst.Fill(TBpp8{0});
    const CTexmapVertex quad = Quad(0, 0, 4, 1, 0, 0, 4, 1);
    const CTexmapInfo info = Info(0);
    ASSERT_TRUE(Texmap(&info, &dst, &src, &mask, &quad));
    EXPECT_EQ(dst.PixelGet(0, 0).v, 0);   // mask 0
    EXPECT_EQ(dst.PixelGet(1, 0).v, 128); // 255 at strength 128
    EXPECT_EQ(dst.PixelGet(2, 0).v, 255);
    EXPECT_EQ(dst.PixelGet(3, 0).v, 0);   // outside the mask

    // An absent mask tile reads as its flat value.
    CImageTile<CImage8> flat;
    flat.Resize(4, 1);
    flat.Fill(TBpp8{51});
    dst.Fill(TBpp8{0});
    ASSERT_TRUE(Texmap(&info, &dst, &src, &flat, &quad));
    EXPECT_EQ(dst.PixelGet(3, 0).v, 51);
}

// ====================================================================== degenerate

TEST(Texmap, DegeneratePolygonsDrawNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        int n;
        double p[4][4]; // x, y, u, v
        bool result;
    };
    const Case cases[] = {
        {"two_vertices", 2, {{0, 0, 0, 0}, {9, 9, 9, 9}}, false},
        {"collinear", 3, {{0, 0, 0, 0}, {5, 5, 5, 5}, {10, 10, 10, 10}}, true},
        {"one_point", 4, {{3, 3, 1, 1}, {3, 3, 2, 1}, {3, 3, 2, 2}, {3, 3, 1, 2}}, true},
        {"flat_row", 3, {{0, 2.5, 0, 0}, {10, 2.5, 5, 0}, {5, 2.5, 5, 5}}, true},
        {"between_row_centres", 4, {{0, 2.6, 0, 0}, {10, 2.6, 8, 0}, {10, 3.4, 8, 8}, {0, 3.4, 0, 8}}, true},
        {"narrower_than_a_centre", 4, {{2.6, 0, 0, 0}, {3.4, 0, 8, 0}, {3.4, 8, 8, 8}, {2.6, 8, 0, 8}}, true},
        {"left", 4, {{-10, 0, 0, 0}, {0, 0, 8, 0}, {0, 8, 8, 8}, {-10, 8, 0, 8}}, true},
        {"right", 4, {{8, 0, 0, 0}, {20, 0, 8, 0}, {20, 8, 8, 8}, {8, 8, 0, 8}}, true},
        {"above", 4, {{0, -9, 0, 0}, {8, -9, 8, 0}, {8, 0, 8, 8}, {0, 0, 0, 8}}, true},
        {"below", 4, {{0, 8.5, 0, 0}, {8, 8.5, 8, 0}, {8, 40, 8, 8}, {0, 40, 0, 8}}, true},
        {"far_away", 3, {{1e300, 1e300, 0, 0}, {2e300, 1e300, 8, 0}, {1e300, 2e300, 0, 8}}, true},
        {"nan_x", 3, {{nan, 0, 0, 0}, {8, 0, 8, 0}, {8, 8, 8, 8}}, true},
        {"nan_u", 3, {{0, 0, nan, 0}, {8, 0, 8, 0}, {8, 8, 8, 8}}, true},
        {"inf_y", 3, {{0, 0, 0, 0}, {8, inf, 8, 0}, {8, 8, 8, 8}}, true},
        {"inf_v", 3, {{0, 0, 0, 0}, {8, 0, 8, -inf}, {8, 8, 8, 8}}, true},
        // Sides whose ends lie most of the double range apart cross at infinities.
        {"overflowing_sides", 3, {{-1e308, -1e308, 0, 0}, {1e308, 1e308, 4, 4}, {-1e308, 1e308, 0, 4}}, true},
        // A sane polygon whose source lies beyond every 16.16 position reads nothing.
        {"source_far_away", 4, {{1, 1, 1e200, 1e12}, {6, 1, 1e200, 1e12}, {6, 6, 1e200, 1e12 + 5}, {1, 6, 1e200, 1e12 + 5}}, true},
    };
    CImage32 src(8, 8);
    src.Fill(Argb(255, 200, 100, 50));
    for (const Case& c : cases) {
        CTexmapVertex poly;
        for (int i = 0; i < c.n; ++i) poly.Add(c.p[i][0], c.p[i][1], c.p[i][2], c.p[i][3]);
        for (int sampling : {0, 1, 2}) {
            const CTexmapInfo info = Info(sampling);
            CImage32 plain(8, 8);
            plain.Fill(Argb(255, 1, 2, 3));
            CTexmapTile32 tiled;
            tiled.Resize(8, 8);
            EXPECT_EQ(Texmap(&info, &plain, &src, nullptr, &poly), c.result) << c.name;
            EXPECT_EQ(Texmap(&info, &tiled, &src, nullptr, &poly), c.result) << c.name;
            EXPECT_TRUE(plain.IsFlat(Argb(255, 1, 2, 3))) << c.name << " sampling " << sampling;
            EXPECT_EQ(PresentTiles(tiled), 0) << c.name << " sampling " << sampling;
        }
    }
}

TEST(Texmap, EmptyImagesAndMissingArguments)
{
    CImage32 src(4, 4), dst(4, 4);
    src.Fill(Argb(255, 9, 9, 9));
    dst.Fill(TBpp32{0});
    const CTexmapVertex quad = Quad(0, 0, 4, 4, 0, 0, 4, 4);
    const CTexmapInfo info = Info(1, true);
    CTexmapTile32 none; // 0 x 0
    EXPECT_TRUE(Texmap(&info, &none, &src, nullptr, &quad));
    // Reading an empty source gives nothing to draw, also when wrapping.
    for (int sampling : {0, 1, 2}) {
        const CTexmapInfo wrapped = Info(sampling, true);
        EXPECT_TRUE(Texmap(&wrapped, &dst, &none, nullptr, &quad));
    }
    EXPECT_TRUE(dst.IsFlat(TBpp32{0}));
    EXPECT_FALSE(Texmap(static_cast<const CTexmapInfo*>(nullptr), &dst, &src, nullptr, &quad));
    EXPECT_FALSE(Texmap(&info, &dst, &src, nullptr, static_cast<const CTexmapVertex*>(nullptr)));
}

// ====================================================================== texel writers

TEST(TexelSet, Into32Bit)
{
    const TBpp32 colour = Argb(255, 0x10, 0x20, 0x30);
    struct Case {
        const char* name;
        uint32_t before;
        int mask, opacity;
        uint32_t after;
    };
    CTexmapInfo info;
    info.color = colour;
    const auto run = [&](uint32_t before, auto texel, int mask, int opacity) {
        CImage32 img(1, 1);
        img.PixelSet(0, 0, MakeBpp32(before));
        info.opacity = opacity;
        TexelSet(&info, &img, 0, 0, texel, mask);
        return img.PixelGet(0, 0).argb;
    };
    // 32-bit texels onto a transparent pixel: alpha times mask x opacity / 255.
    EXPECT_EQ(run(0, Argb(0x80, 0xFF, 0, 0), 255, 255), Argb(0x80, 0xFF, 0, 0).argb);
    EXPECT_EQ(run(0, Argb(0x80, 0xFF, 0, 0), 128, 255), Argb(64, 0xFF, 0, 0).argb);
    EXPECT_EQ(run(0, Argb(0xFF, 0xFF, 0, 0), 255, 51), Argb(51, 0xFF, 0, 0).argb);
    // Over an opaque pixel: the normal blend at strength 128.
    EXPECT_EQ(run(Argb(255, 0, 0, 0).argb, Argb(255, 255, 255, 255), 128, 255),
              Argb(255, 128, 128, 128).argb);
    // 64-bit texels by their high bytes.
    EXPECT_EQ(run(0, Argb64(0xFFFF, 0x1234, 0x5678, 0x9ABC), 255, 255), 0xFF12569Au);
    // One-channel texels paint the info colour with the texel as alpha.
    EXPECT_EQ(run(0, TBpp16{0xABCD}, 255, 255), Argb(0xAB, 0x10, 0x20, 0x30).argb);
    EXPECT_EQ(run(0, TBpp8{200}, 255, 255), Argb(200, 0x10, 0x20, 0x30).argb);
    // 1-bit texels only at a mask of one half or more; a set bit is opaque colour.
    EXPECT_EQ(run(0, TBpp1{1}, 127, 255), 0u);
    EXPECT_EQ(run(0, TBpp1{1}, 128, 255), Argb(128, 0x10, 0x20, 0x30).argb);
    EXPECT_EQ(run(Argb(255, 9, 9, 9).argb, TBpp1{0}, 255, 255), Argb(255, 9, 9, 9).argb);
    // Outside the image nothing happens.
    CImage32 img(1, 1);
    img.PixelSet(0, 0, MakeBpp32(7));
    info.opacity = 255;
    TexelSet(&info, &img, 1, 0, Argb(255, 1, 1, 1), 255);
    TexelSet(&info, &img, 0, -1, Argb(255, 1, 1, 1), 255);
    EXPECT_EQ(img.PixelGet(0, 0).argb, 7u);
}

TEST(TexelSet, Into64And16Bit)
{
    CTexmapInfo info;
    // 64-bit: strength mask x opacity on 0 .. 65025, full mapped to 65535.
    CImage64 img64(1, 1);
    img64.PixelSet(0, 0, Argb64(0, 0, 0, 0));
    TexelSet(&info, &img64, 0, 0, Argb64(65535, 1000, 2000, 3000), 255);
    EXPECT_EQ(img64.PixelGet(0, 0).argb, Argb64(65535, 1000, 2000, 3000).argb);
    img64.PixelSet(0, 0, Argb64(0, 0, 0, 0));
    info.opacity = 128;
    TexelSet(&info, &img64, 0, 0, Argb64(65535, 1000, 2000, 3000), 255);
    EXPECT_EQ(img64.PixelGet(0, 0).a, 32640); // 65535 * 32640 / 65535
    // A 32-bit texel into 64-bit tiles, widened.
    CTexmapTile64 tiled64;
    tiled64.Resize(2, 2);
    info.opacity = 255;
    TexelSet(&info, &tiled64, 1, 1, Argb(255, 0x12, 0x34, 0x56), 255);
    EXPECT_EQ(Read(tiled64, 1, 1).argb, Argb64(65535, 0x1212, 0x3434, 0x5656).argb);

    // 16-bit from 16: (op x v + (65535 - op) x d) >> 16 with op = 128 x 255.
    CImage16 img16(1, 1);
    img16.PixelSet(0, 0, TBpp16{0});
    TexelSet(&info, &img16, 0, 0, TBpp16{65535}, 128);
    EXPECT_EQ(img16.PixelGet(0, 0).v, (32640u * 65535u) >> 16);
    TexelSet(&info, &img16, 0, 0, TBpp16{4321}, 255);
    EXPECT_EQ(img16.PixelGet(0, 0).v, 4321);

    // 16-bit tiles from 8: with above the larger of the pixel and mask x texel.
    CTexmapTile16 tiled16;
    tiled16.Resize(2, 1);
    tiled16.Fill(TBpp16{1000});
    info.above = true;
    TexelSet(&info, &tiled16, 0, 0, TBpp8{3}, 100); // 300: stays, and no tile
    EXPECT_EQ(PresentTiles(tiled16), 0);
    TexelSet(&info, &tiled16, 0, 0, TBpp8{200}, 100); // 20000
    EXPECT_EQ(Read(tiled16, 0, 0).v, 20000);
    EXPECT_EQ(Read(tiled16, 1, 0).v, 1000);
    info.opacity = 0; // above ignores the opacity
    TexelSet(&info, &tiled16, 1, 0, TBpp8{255}, 255);
    EXPECT_EQ(Read(tiled16, 1, 0).v, 65025);
    // Without: texel x 256 at the 16-bit strength.
    info.above = false;
    info.opacity = 255;
    TexelSet(&info, &tiled16, 1, 0, TBpp8{200}, 255);
    EXPECT_EQ(Read(tiled16, 1, 0).v, 51200);
}

TEST(TexelSet, Into8And1Bit)
{
    CTexmapInfo info;
    struct Case {
        const char* name;
        uint8_t before, texel;
        int mask, opacity;
        uint8_t after;
    };
    const Case cases[] = {
        {"texel_0_changes_nothing", 77, 0, 255, 255, 77},
        {"full_sets_255", 0, 255, 255, 255, 255},
        {"texel_is_strength", 0, 128, 255, 255, 128},
        {"towards_255", 100, 128, 255, 255, (255 * 128 + 100 * 127) / 255},
        {"opacity", 0, 128, 255, 128, 64},             // k = 128 x 128 / 255 = 64
        {"mask", 0, 200, 128, 255, 100},               // 128 x 200 / 255 = 100
        {"mask_and_opacity", 0, 255, 128, 128, 64},   // 128, then 128 x 128 / 255
    };
    for (const Case& c : cases) {
        CImage8 img(1, 1);
        img.PixelSet(0, 0, TBpp8{c.before});
        info.opacity = c.opacity;
        TexelSet(&info, &img, 0, 0, TBpp8{c.texel}, c.mask);
        EXPECT_EQ(img.PixelGet(0, 0).v, c.after) << c.name;
    }
    // An absent tile already at 255 is left alone.
    CTexmapTile8 tiled;
    tiled.Resize(4, 4);
    tiled.Fill(TBpp8{255});
    info.opacity = 255;
    TexelSet(&info, &tiled, 2, 2, TBpp8{180}, 255);
    EXPECT_EQ(PresentTiles(tiled), 0);

    // 1-bit: set where the mask is one half or more and the bit is set; never cleared.
    CImage1 bits(3, 1);
    bits.Fill(TBpp1{0});
    bits.PixelSet(2, 0, TBpp1{1});
    TexelSet(&info, &bits, 0, 0, TBpp1{1}, 128);
    TexelSet(&info, &bits, 1, 0, TBpp1{1}, 127);
    TexelSet(&info, &bits, 2, 0, TBpp1{0}, 255);
    EXPECT_EQ(bits.PixelGet(0, 0).v, 1);
    EXPECT_EQ(bits.PixelGet(1, 0).v, 0);
    EXPECT_EQ(bits.PixelGet(2, 0).v, 1);
}

TEST(TexelSet, TiledDestinationCreatesATileOnlyForAChange)
{
    CTexmapInfo info;
    CTexmapTile32 tiled;
    tiled.Resize(300, 200);
    // A transparent texel over transparent flat tiles changes nothing.
    for (int x = 0; x < 300; x += 7) TexelSet(&info, &tiled, x, 150, TBpp32{0}, 255);
    EXPECT_EQ(PresentTiles(tiled), 0);
    // Outside the image: nothing, and no crash.
    TexelSet(&info, &tiled, 300, 0, Argb(255, 1, 1, 1), 255);
    TexelSet(&info, &tiled, -1, 0, Argb(255, 1, 1, 1), 255);
    EXPECT_EQ(PresentTiles(tiled), 0);
    // A change creates the tile, filled with its flat colour but for the pixel.
    TexelSet(&info, &tiled, 130, 5, Argb(255, 1, 2, 3), 255);
    EXPECT_EQ(PresentTiles(tiled), 1);
    ASSERT_NE(tiled.Tile(1, 0), nullptr);
    EXPECT_EQ(Read(tiled, 130, 5).argb, Argb(255, 1, 2, 3).argb);
    EXPECT_EQ(Read(tiled, 131, 5).argb, 0u);

    // 1-bit tiles: a clear texel or a set flat cell creates nothing.
    CTexmapTile1 bits;
    bits.Resize(130, 2);
    bits.Fill(TBpp1{1});
    TexelSet(&info, &bits, 129, 1, TBpp1{1}, 255);
    EXPECT_EQ(PresentTiles(bits), 0);
}

} // namespace
