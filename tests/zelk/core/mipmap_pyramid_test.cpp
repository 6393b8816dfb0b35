/*
 * Drives the tiled pyramid through its own Update calls and checks the result against hand-worked
 * values and a shared test model. A test sets a source, calls Resize to size and empty the levels,
 * then Update, which makes level 1 from the source and each later level from the one before it. A
 * change to the source reaches the levels only through another Update, of everything, of one level
 * or of a rectangle. A level cell holds either a tile of pixels or one flat colour, so pixel
 * values and tile presence are checked separately.
 */
#include "zelk/core/mipmap.h"
#include "tests/zelk/core/mipmap_model.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <type_traits>
#include <vector>

using namespace zelk;
using zelk::test::Argb;
using zelk::test::Argb64;

namespace {

// Level(n) is dereferenced without a check, so this and Heights need a pyramid that still has its
// ten levels; after FreeMipmap they would read through null.
template <class TPyramid>
std::vector<int> Widths(TPyramid& p)
{
    std::vector<int> w;
    for (int n = 1; n <= 10; ++n) w.push_back(p.Level(n)->Width());
    return w;
}
template <class TPyramid>
std::vector<int> Heights(TPyramid& p)
{
    std::vector<int> h;
    for (int n = 1; n <= 10; ++n) h.push_back(p.Level(n)->Height());
    return h;
}

// Reads a pixel whether or not its cell has a tile: a null return from PixelAddress means the
// value was left in c, which is how flat cells give their colour.
template <class TImg>
typename TImg::PixelType PixelOf(TImg& img, int x, int y)
{
    typename TImg::PixelType c;
    const auto* p = img.PixelAddress(x, y, &c);
    return p ? *p : c;
}

// Counts the cells that hold a real tile. A cell known only by its TileColor is not counted, so 0
// means the whole level is stored as flat colours.
template <class TImg>
int PresentTiles(const TImg& img)
{
    int n = 0;
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) n += img.Tile(col, row) != nullptr;
    return n;
}

// ---------------------------------------------------------------- sizes

TEST(MipmapSizing, LevelSidesComeFromTheSourceSide)
{
    // Entry n - 1 is the side of level n, worked from the source side and not from the rounded
    // level above: 1003 gives 501, raised to 502, yet level 2 is 1003 / 4 = 250, not 251. A result
    // of 0 becomes 1, so 1000 at level 9 gives 1, which is raised to 2 in one column and lowered
    // to 0, then held at 1, in the other.
    struct Case {
        int side;
        std::array<int, 10> raised, lowered;
    };
    // Halve n times, truncate; the pyramid raises odd sides, the loop lowers them.
    const Case cases[] = {
        {1000, {500, 250, 126, 62, 32, 16, 8, 4, 2, 1}, {500, 250, 124, 62, 30, 14, 6, 2, 1, 1}},
        {1003, {502, 250, 126, 62, 32, 16, 8, 4, 2, 1}, {500, 250, 124, 62, 30, 14, 6, 2, 1, 1}},
        {128, {64, 32, 16, 8, 4, 2, 2, 1, 1, 1}, {64, 32, 16, 8, 4, 2, 1, 1, 1, 1}},
        {3, {2, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {2, {2, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        for (int n = 1; n <= 10; ++n) {
            EXPECT_EQ(CMipmapTile8::LevelSide(c.side, n), c.raised[size_t(n - 1)]) << "level " << n;
            EXPECT_EQ(CMipmapTileLoop8::LevelSide(c.side, n), c.lowered[size_t(n - 1)]) << "level " << n;
        }
    }
}

TEST(MipmapSizing, ResizeSizesEveryLevelAndEmptiesIt)
{
    CImageTile<CImage32> source;
    ASSERT_TRUE(source.Resize(1000, 1003));
    CMipmapTile32 pyramid;
    EXPECT_FALSE(pyramid.Resize()) << "no source";
    pyramid.SetSource(&source);
    ASSERT_TRUE(pyramid.Resize());
    EXPECT_EQ(Widths(pyramid), (std::vector<int>{500, 250, 126, 62, 32, 16, 8, 4, 2, 1}));
    EXPECT_EQ(Heights(pyramid), (std::vector<int>{502, 250, 126, 62, 32, 16, 8, 4, 2, 1}));

    // The fill makes every level non-zero first, so the zeros read after the second Resize show
    // that Resize drops old content even when the sizes stay the same.
    pyramid.FillMipmap(MakeBpp32(0xFF102030u));
    ASSERT_TRUE(pyramid.Resize());
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(PixelOf(*pyramid.Level(n), 0, 0).argb, 0u) << n;

    // A side of 2 halves to 1, which is odd: the tile pyramid raises it to 2, so level 1 is as
    // large as the source, while the loop pyramid ends at 1.
    CImageTile<CImage8> small;
    ASSERT_TRUE(small.Resize(2, 2));
    CMipmapTileLoop8 loop;
    loop.SetSource(&small);
    ASSERT_TRUE(loop.Resize());
    CMipmapTile8 tile;
    tile.SetSource(&small);
    ASSERT_TRUE(tile.Resize());
    EXPECT_EQ(Widths(tile), (std::vector<int>{2, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(Widths(loop), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

// ---------------------------------------------------------------- numbering

TEST(MipmapLevels, LevelOneIsHalfSizeAndOnlyOneToTenExist)
{
    CImageTile<CImage8> source;
    ASSERT_TRUE(source.Resize(512, 256));
    CMipmapTile8 pyramid;
    // The ten levels exist from construction with width 0, so a non-null Level(n) does not mean
    // that Resize has run.
    for (int n = 1; n <= 10; ++n) {
        ASSERT_NE(pyramid.Level(n), nullptr);
        EXPECT_EQ(pyramid.Level(n)->Width(), 0) << "constructed empty";
    }
    pyramid.SetSource(&source);
    ASSERT_TRUE(pyramid.Resize());
    EXPECT_EQ(pyramid.Level(1)->Width(), 256);
    EXPECT_EQ(pyramid.Level(1)->Height(), 128);
    EXPECT_EQ(pyramid.Level(2)->Width(), 128);
    EXPECT_EQ(pyramid.Level(9)->Width(), 2);
    EXPECT_EQ(pyramid.Level(10)->Width(), 1);
    for (int n : {-1, 0, 11, 100}) EXPECT_EQ(pyramid.Level(n), nullptr) << n;
    for (int n = 1; n <= 9; ++n) EXPECT_NE(pyramid.Level(n), pyramid.Level(n + 1));

    // Freeing removes the level objects themselves, unlike Resize, so callers must expect null
    // from Level afterwards. The source is still set, which is why the updates below answer true
    // and not false.
    pyramid.FreeMipmap();
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(pyramid.Level(n), nullptr);
    // With no levels left every update is a walk over nothing.
    EXPECT_TRUE(pyramid.Update());
    EXPECT_TRUE(pyramid.Update(0, 0, 10, 10, 10));
}

TEST(MipmapLevels, UpdateOfOneLevelReadsTheLevelAboveIt)
{
    CImageTile<CImage8> source;
    ASSERT_TRUE(source.Resize(256, 256));
    source.Fill(TBpp8{200});
    CMipmapTile8 pyramid;
    EXPECT_FALSE(pyramid.Update(1)) << "no source";
    EXPECT_FALSE(pyramid.Update());
    pyramid.SetSource(&source);
    ASSERT_TRUE(pyramid.Resize());

    // Level 2 is made from level 1, still empty: 0.
    EXPECT_TRUE(pyramid.Update(2));
    EXPECT_EQ(PixelOf(*pyramid.Level(2), 5, 5).v, 0);
    // Updating level 1 does not carry on to level 2, which keeps its old 0 until its own update.
    // Single levels therefore have to be updated in rising order after the source changes.
    EXPECT_TRUE(pyramid.Update(1));
    EXPECT_EQ(PixelOf(*pyramid.Level(1), 5, 5).v, 200);
    EXPECT_EQ(PixelOf(*pyramid.Level(2), 5, 5).v, 0);
    EXPECT_TRUE(pyramid.Update(2));
    EXPECT_EQ(PixelOf(*pyramid.Level(2), 5, 5).v, 200);
    EXPECT_EQ(PixelOf(*pyramid.Level(3), 5, 5).v, 0);
    // Depth 0 is the source itself, not a level; 11 is past the last.
    for (int n : {0, 11, -1}) EXPECT_TRUE(pyramid.Update(n)) << n;
    EXPECT_EQ(PixelOf(*pyramid.Level(3), 5, 5).v, 0);
}

TEST(MipmapFitLevel, SmallestDepthAtMostTwiceTheTarget)
{
    // Both sides must fit, so the tighter one decides: 1000 x 10 needs depth 3 for its width
    // alone. 201 into 100 needs depth 1 because 201 / 2 = 100.5 is just too large. A target of 0
    // is never reached by a positive size, and the answer stops at the template's 10.
    struct Case {
        double w, h;
        int tw, th, depth;
    };
    // Depth k: w / 2^(k + 1) <= tw and h / 2^(k + 1) <= th.
    const Case cases[] = {
        {1000, 1000, 100, 100, 3}, // 500, 250, 125, 62.5
        {800, 600, 800, 600, 0},   {200, 200, 100, 100, 0}, // exactly twice
        {201, 200, 100, 100, 1},   {1000, 10, 100, 100, 3}, {10, 1000, 100, 100, 3},
        {1024, 1024, 1, 1, 9},     {2048, 2048, 1, 1, 10},  {1000, 1000, 0, 0, 10},
        {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMipmapStatic<10>::FitLevel(c.w, c.h, c.tw, c.th), c.depth)
            << c.w << " x " << c.h << " into " << c.tw << " x " << c.th;
}

// ---------------------------------------------------------------- averages

// Level 1 pixel (0, 0) of a source whose top-left block is a, b / c, d.
template <class TPyramid, typename TPixel>
typename TPyramid::LevelPixel FirstPixel(TPixel a, TPixel b, TPixel c, TPixel d)
{
    typename TPyramid::SourceType source;
    // A fatal ASSERT returns without a value and so does not compile in a function that returns a
    // pixel; the EXPECT form is needed here.
    EXPECT_TRUE(source.Resize(300, 300));
    auto* tile = source.TileAlloc(0, 0);
    tile->PixelSet(0, 0, a);
    tile->PixelSet(1, 0, b);
    tile->PixelSet(0, 1, c);
    tile->PixelSet(1, 1, d);
    // Source and pyramid are locals, so the level pixel is returned by value. Resize has to come
    // before Update, or there would be no sized level to write.
    TPyramid pyramid;
    pyramid.SetSource(&source);
    pyramid.Resize();
    pyramid.Update();
    return PixelOf(*pyramid.Level(1), 0, 0);
}

TEST(MipmapAverage, ColourIsAlphaWeightedAndAlphaIsThePlainMean)
{
    struct Case {
        uint32_t a, b, c, d, expect;
    };
    // In the opaque case red sums to 0 + 3 + 10 + 255 = 268, and 268 / 4 = 67 = 0x43; green with
    // 269 and blue with 270 truncate to the same 67.
    const Case cases[] = {
        // Opaque blue among transparent black: alpha 255 >> 2, blue 255 * 255 / 255.
        {0xFF0000FF, 0, 0, 0, 0x3F0000FF},
        // Opaque: the plain means, truncated.
        {0xFF000000, 0xFF030303, 0xFF0A0B0C, 0xFFFFFFFF, 0xFF434343},
        // Alpha 0: 0 whatever the colour.
        {0x00FFFFFF, 0x00123456, 0x00FF0000, 0x000000FF, 0},
        // (200 * 100 + 0 * 50) / 150 = 133; alpha 150 >> 2.
        {0x64C80000, 0x32000000, 0, 0, 0x25850000},
    };
    for (const Case& k : cases)
        EXPECT_EQ((FirstPixel<CMipmapTile32>(MakeBpp32(k.a), MakeBpp32(k.b), MakeBpp32(k.c),
                                             MakeBpp32(k.d)).argb),
                  k.expect)
            << std::hex << k.a << " " << k.b << " " << k.c << " " << k.d;

    // 64 bits weigh by alpha / 4: four alphas of 1 give no weight at all.
    const TBpp64 faint = Argb64(1, 65535, 0, 0);
    // The alphas still sum to 4, and 4 >> 2 = 1, so alpha survives while the colour, with a total
    // weight of 0, becomes 0 instead of dividing by zero.
    EXPECT_EQ(FirstPixel<CMipmapTile64>(faint, faint, faint, faint).argb, Argb64(1, 0, 0, 0).argb);
    const TBpp64 opaque = Argb64(65535, 1, 2, 3);
    const TBpp64 clear = Argb64(0, 65535, 65535, 65535);
    // (1 * 16383) / 16383 for each channel, alpha 65535 >> 2.
    EXPECT_EQ(FirstPixel<CMipmapTile64>(opaque, clear, clear, clear).argb,
              Argb64(16383, 1, 2, 3).argb);
}

TEST(MipmapAverage, OneBitBlocksGiveCoverage)
{
    // Each set pixel adds 64, and four of them would make 256, which does not fit in 8 bits, so
    // full coverage is held at 255.
    const TBpp1 on{1}, off{0};
    EXPECT_EQ(FirstPixel<CMipmapTile1>(off, off, off, off).v, 0);
    EXPECT_EQ(FirstPixel<CMipmapTile1>(on, off, off, off).v, 64);
    EXPECT_EQ(FirstPixel<CMipmapTile1>(on, off, on, off).v, 128);
    EXPECT_EQ(FirstPixel<CMipmapTile1>(on, on, off, on).v, 192);
    EXPECT_EQ(FirstPixel<CMipmapTile1>(on, on, on, on).v, 255);

    // An absent 1-bit cell of colour 1 is a block of full coverage.
    CImageTile<CImage1> source;
    ASSERT_TRUE(source.Resize(300, 300));
    source.Fill(TBpp1{1});
    CMipmapTile1 pyramid;
    pyramid.SetSource(&source);
    ASSERT_TRUE(pyramid.Resize());
    ASSERT_TRUE(pyramid.Update());
    for (int y = 0; y < 150; y += 7)
        for (int x = 0; x < 150; x += 7) ASSERT_EQ(PixelOf(*pyramid.Level(1), x, y).v, 255);
}

// ---------------------------------------------------------------- rectangle updates

TEST(MipmapRectUpdate, AnswersFalseWithoutSourceOrOverlap)
{
    CImageTile<CImage8> source;
    ASSERT_TRUE(source.Resize(300, 200));
    source.Fill(TBpp8{90});
    CMipmapTile8 pyramid;
    EXPECT_FALSE(pyramid.Update(0, 0, 10, 10, 10));
    pyramid.SetSource(&source);
    ASSERT_TRUE(pyramid.Resize());
    // A 7 in every level serves as a marker: if a refused call, or the one asking for 0 levels,
    // wrote anything, the last loop would find it.
    pyramid.FillMipmap(TBpp8{7});
    // The source's columns run from 0 to 299, so x = 300 starts just past them, and x = -10 with
    // width 10 ends just before column 0. An empty rectangle is refused as well.
    EXPECT_FALSE(pyramid.Update(300, 0, 5, 5, 10));
    EXPECT_FALSE(pyramid.Update(-10, 0, 10, 5, 10));
    EXPECT_FALSE(pyramid.Update(0, 0, 0, 5, 10));
    EXPECT_TRUE(pyramid.Update(0, 0, 300, 200, 0)) << "no levels asked";
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(PixelOf(*pyramid.Level(n), 0, 0).v, 7) << n;
}

TEST(MipmapRectUpdate, OnePixelRectangleRecomputesOnePixelOfEachLevel)
{
    CImageTile<CImage8> source;
    ASSERT_TRUE(source.Resize(1000, 1003)); // all 0
    CMipmapTile8 pyramid;
    pyramid.SetSource(&source);
    ASSERT_TRUE(pyramid.Resize());
    // The source is 0 and the levels are 77, so a pixel recomputed outside the expected one, or
    // left out, shows up in the comparison.
    pyramid.FillMipmap(TBpp8{77});
    ASSERT_TRUE(pyramid.Update(0, 0, 1, 1, 10));
    // Level 1 reads the source (0); each later pixel (0, 0) reads the one before and
    // three untouched 77s.
    unsigned expect = 0;
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        auto& level = *pyramid.Level(n);
        // Worked through, pixel (0, 0) is 0 at level 1, (0 + 231) >> 2 = 57 at level 2, then 72
        // and 75, and 76 from level 5 on, where (76 + 231) >> 2 gives 76 again.
        if (n > 1) expect = (expect + 3 * 77) >> 2;
        for (int y = 0; y < level.Height(); ++y)
            for (int x = 0; x < level.Width(); ++x)
                ASSERT_EQ(PixelOf(level, x, y).v, x == 0 && y == 0 ? expect : 77u) << x << ", " << y;
    }
}

TEST(MipmapRectUpdate, WritesZerosWhereTheWholeRebuildLeavesNoTiles)
{
    CImageTile<CImage8> source;
    ASSERT_TRUE(source.Resize(256, 256));
    CRandom r(5);
    test::FillRandom(source, r);
    test::PaintRandom(source, r, 0, 0, 256, 256);
    CMipmapTile8 pyramid;
    pyramid.SetSource(&source);
    ASSERT_TRUE(pyramid.Resize());
    ASSERT_TRUE(pyramid.Update());
    ASSERT_GT(PresentTiles(*pyramid.Level(1)), 0);

    // The source becomes 0 everywhere, its tiles staying present.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) source.TileAlloc(col, row)->Fill(TBpp8{0});
    // Level 1 is 128 x 128, a single cell. The rectangle update writes zeros into the tile already
    // there and keeps it, so one tile remains although all its pixels are 0.
    ASSERT_TRUE(pyramid.Update(0, 0, 256, 256, 10));
    EXPECT_EQ(PresentTiles(*pyramid.Level(1)), 1);
    EXPECT_TRUE(test::LevelsMatchModel(pyramid));

    // The same source rebuilt whole gives the same pixels but no tiles. Code that compares the two
    // kinds of update must therefore compare pixels, not which tiles are present.
    ASSERT_TRUE(pyramid.Update());
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(PresentTiles(*pyramid.Level(n)), 0) << n;
    EXPECT_TRUE(test::LevelsMatchModel(pyramid));
}

// ---------------------------------------------------------------- against the model

template <class TPyramid>
class MipmapPerPixel : public ::testing::Test {};
using PyramidTypes =
    ::testing::Types<CMipmapTile1, CMipmapTile8, CMipmapTile16, CMipmapTile32, CMipmapTile64>;
TYPED_TEST_SUITE(MipmapPerPixel, PyramidTypes);

TYPED_TEST(MipmapPerPixel, EveryLevelIsTheReductionOfTheOneAbove)
{
    struct Size {
        int w, h;
    };
    // The sizes cover several tiles each way, last tiles only 3 pixels wide and high (259 = 2 *
    // 128 + 3, 131 = 128 + 3), and a source far smaller than one tile.
    for (const Size s : {Size{600, 520}, Size{259, 131}, Size{3, 2}}) {
        for (uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(::testing::Message() << s.w << " x " << s.h << " seed " << seed);
            CRandom r(seed);
            typename TypeParam::SourceType source;
            ASSERT_TRUE(source.Resize(s.w, s.h));
            test::FillRandom(source, r);
            TypeParam pyramid;
            pyramid.SetSource(&source);
            ASSERT_TRUE(pyramid.Resize());
            ASSERT_TRUE(pyramid.Update());
            ASSERT_TRUE(test::LevelsMatchModel(pyramid));
            for (int k = 0; k < 5; ++k) {
                // Every other rectangle reaches the right or bottom edge.
                const int w = 1 + int(r.Next64() % 300), h = 1 + int(r.Next64() % 300);
                // The start lies between 10 pixels before the source and 9 past its far side, so
                // some rectangles are cut by an edge and some may miss the source.
                int x = int(r.Next64() % uint64_t(s.w + 20)) - 10;
                int y = int(r.Next64() % uint64_t(s.h + 20)) - 10;
                // With w = 100 the rectangle starts 50 pixels before the right edge and runs 50
                // past it. For w = 1, w / 2 is 0 and the rectangle lies just outside.
                if (k & 1) x = s.w - w / 2, y = s.h - h / 3;
                test::PaintRandom(source, r, x, y, w, h);
                // The answer is not asserted because a rectangle that misses the source rightly
                // gives false; the levels must match the model in either case.
                pyramid.Update(x, y, w, h, 10);
                ASSERT_TRUE(test::LevelsMatchModel(pyramid)) << "after (" << x << ", " << y << ", " << w
                                                             << ", " << h << ")";
            }
        }
    }
}

TYPED_TEST(MipmapPerPixel, FlatSourceGivesFlatLevelsOfItsColour)
{
    using SourcePixel = typename TypeParam::SourceType::PixelType;
    CRandom r(9);
    for (int i = 0; i < 4; ++i) {
        SourcePixel c = test::RandomPixel<SourcePixel>(r);
        // A colour the average keeps: an alpha the 64-bit weights do not round away.
        if constexpr (std::is_same<SourcePixel, TBpp64>::value) c.a = uint16_t((c.a & ~3u) | 4u);
        // An alpha of 0 would reduce to 0 whatever the colour, so it is made at least 1. The 1-bit
        // pixel takes 0 and 1 in turn.
        if constexpr (std::is_same<SourcePixel, TBpp32>::value) c.a = uint8_t(c.a | 1);
        if constexpr (std::is_same<SourcePixel, TBpp1>::value) c.v = uint8_t(i & 1);
        // The next checks make sure that averaging the colour returns it unchanged, or for 1 bit
        // gives 0 or 255. Without that, deeper levels could drift away from level 1 and one
        // expected value would not do for all ten.
        const auto expect = test::Avg4(c, c, c, c);
        if constexpr (std::is_same<SourcePixel, TBpp1>::value) ASSERT_EQ(expect.v, c.v ? 255 : 0);
        else ASSERT_TRUE(expect == c);

        typename TypeParam::SourceType source;
        ASSERT_TRUE(source.Resize(1000, 1003));
        source.Fill(c);
        TypeParam pyramid;
        pyramid.SetSource(&source);
        ASSERT_TRUE(pyramid.Resize());
        // The second pass runs the rectangle update over the whole source on top of the finished
        // levels, and must leave the same pixels.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 0) ASSERT_TRUE(pyramid.Update());
            else ASSERT_TRUE(pyramid.Update(0, 0, 1000, 1003, 10));
            for (int n = 1; n <= 10; ++n) {
                SCOPED_TRACE(::testing::Message() << "pass " << pass << " level " << n);
                auto& level = *pyramid.Level(n);
                for (int y = 0; y < level.Height(); y += 3)
                    for (int x = 0; x < level.Width(); x += 3) ASSERT_TRUE(PixelOf(level, x, y) == expect);
            }
        }
        // The whole rebuild keeps flat cells flat: down to level 3 every cell of this
        // size has its four cells above inside the grid above.
        ASSERT_TRUE(pyramid.Update());
        // Level 2 is 250 wide and has two tile columns, which the single column of level 3 covers.
        // Level 3 is 126 wide and has just one, so a level 4 cell would reach outside the grid,
        // and the check stops before it.
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(PresentTiles(*pyramid.Level(n)), 0) << n;
        EXPECT_TRUE(pyramid.Level(3)->TileColor(0, 0) == expect);
    }
}

// ---------------------------------------------------------------- whole-level operations

TEST(MipmapWhole, ClearCopyAndOptimize)
{
    CImageTile<CImage32> source;
    ASSERT_TRUE(source.Resize(400, 300));
    CRandom r(4);
    test::FillRandom(source, r);
    CMipmapTile32 pyramid;
    pyramid.Clear(); // no source: nothing
    pyramid.SetSource(&source);
    ASSERT_TRUE(pyramid.Resize());
    ASSERT_TRUE(pyramid.Update());

    CMipmapTile32 copy;
    copy.Copy(pyramid);
    // The copy therefore needs its own SetSource before Update can work on it.
    EXPECT_EQ(copy.Source(), nullptr) << "the source pointer is not copied";
    EXPECT_TRUE(test::SameLevels(copy, pyramid));

    // Uniform tiles become flat cells and the pixels stay.
    const int before = PresentTiles(*pyramid.Level(1));
    // TileAlloc makes sure that a real tile stands at this cell, so that Optimize has something to
    // fold whatever the random source left there.
    auto* tile = pyramid.Level(1)->TileAlloc(1, 1);
    ASSERT_NE(tile, nullptr);
    tile->Fill(MakeBpp32(0xFF336699u));
    pyramid.Optimize();
    EXPECT_EQ(pyramid.Level(1)->Tile(1, 1), nullptr);
    EXPECT_EQ(pyramid.Level(1)->TileColor(1, 1).argb, 0xFF336699u);
    // The count was taken before TileAlloc, which may have added a tile; that one is folded again,
    // so the total cannot end up higher.
    EXPECT_LE(PresentTiles(*pyramid.Level(1)), before);

    pyramid.Clear();
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(PresentTiles(*pyramid.Level(n)), 0);
        EXPECT_EQ(PixelOf(*pyramid.Level(n), 0, 0).argb, 0u);
    }
    // A fill works straight after Clear and needs no Update, since it sets the levels without
    // reading the source.
    pyramid.FillMipmap(MakeBpp32(0x80FFFFFFu));
    EXPECT_EQ(PixelOf(*pyramid.Level(4), 3, 3).argb, 0x80FFFFFFu);
}

} // namespace
