#include "zelk/core/mipmap_tile_path.h"
#include "tests/zelk/core/mipmap_model.h"
#include "tests/zelk/core/thread_settings_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace mipmap_tile_path_test {

using namespace zelk;
using zelk::test::Argb64;
using zelk::test::ThreadSettings;

namespace {

template <class TImg>
typename TImg::PixelType PixelOf(TImg& img, int x, int y)
{
    typename TImg::PixelType c;
    const auto* p = img.PixelAddress(x, y, &c);
    return p ? *p : c;
}

template <class TImg>
int PresentTiles(const TImg& img)
{
    int n = 0;
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) n += img.Tile(col, row) != nullptr;
    return n;
}

// ---------------------------------------------------------------- one quarter

template <typename TPixel>
void CheckBltMipmap(uint64_t seed)
{
    CRandom r(seed);
    std::vector<TPixel> src(128 * 128);
    for (TPixel& p : src) p = test::RandomPixel<TPixel>(r);
    const TPixel sentinel = test::RandomPixel<TPixel>(r);
    for (int qy : {0, 64})
        for (int qx : {0, 64}) {
            std::vector<TPixel> dst(128 * 128, sentinel);
            CMipmapBoost::BltMipmap(src.data(), dst.data() + qy * 128 + qx, sentinel);
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x) {
                    const bool inside = x >= qx && x < qx + 64 && y >= qy && y < qy + 64;
                    TPixel expect = sentinel;
                    if (inside) {
                        const int sx = 2 * (x - qx), sy = 2 * (y - qy);
                        const TPixel* p = &src[size_t(sy * 128 + sx)];
                        expect = test::Avg4(p[0], p[1], p[128], p[129]);
                    }
                    ASSERT_TRUE(dst[size_t(y * 128 + x)] == expect)
                        << "quarter " << qx << ", " << qy << " pixel " << x << ", " << y;
                }
        }
    // No tile: the quarter takes the flat colour.
    TPixel flat = test::RandomPixel<TPixel>(r);
    flat = test::Avg4(flat, flat, flat, flat);
    std::vector<TPixel> dst(128 * 128, sentinel);
    CMipmapBoost::BltMipmap(nullptr, dst.data() + 64, flat);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_TRUE(dst[size_t(y * 128 + x)] == (x >= 64 && y < 64 ? flat : sentinel)) << x << ", " << y;
}

TEST(MipmapBltMipmap, ReducesOneTileIntoOneQuarter)
{
    CheckBltMipmap<TBpp8>(1);
    CheckBltMipmap<TBpp16>(2);
    CheckBltMipmap<TBpp32>(3);
    CheckBltMipmap<TBpp64>(4);
}

// Blocks of four equal pixels, as a painted layer is mostly made of, beside blocks
// that differ in one pixel: each against the weighted mean, at the alphas where the
// weighting could go wrong (0 with colour, 1, 254, 255).
TEST(MipmapBltMipmap, BlocksOfEqualPixelsReduceToTheWeightedMean)
{
    const uint32_t colours[] = {0x00000000u, 0x00ff8040u, 0x01ff8040u, 0x7f102030u,
                                0xfe0000ffu, 0xff123456u, 0xffffffffu, 0x80ffffffu};
    std::vector<TBpp32> src(128 * 128);
    for (int by = 0; by < 64; ++by)
        for (int bx = 0; bx < 64; ++bx) {
            const uint32_t c = colours[size_t(bx + by) % 8];
            for (int k = 0; k < 4; ++k) src[size_t((2 * by + k / 2) * 128 + 2 * bx + k % 2)] = MakeBpp32(c);
            // Every third block has its last pixel another colour of the list.
            if ((bx + 3 * by) % 3 == 0)
                src[size_t((2 * by + 1) * 128 + 2 * bx + 1)] = MakeBpp32(colours[size_t(bx * 5 + by) % 8]);
        }
    std::vector<TBpp32> dst(128 * 128, MakeBpp32(0x12345678u));
    CMipmapBoost::BltMipmap(src.data(), dst.data(), TBpp32{});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const TBpp32* p = &src[size_t(2 * y * 128 + 2 * x)];
            ASSERT_EQ(dst[size_t(y * 128 + x)].argb, test::Avg4(p[0], p[1], p[128], p[129]).argb)
                << x << ", " << y;
        }
}

TEST(MipmapBltMipmap, FaintSixtyFourBitBlockMatchesThePerPixelPath)
{
    // Four alphas of 1: no weight survives the alpha / 4 of the 64-bit average, on
    // this path as on the per-pixel one.
    std::vector<TBpp64> src(128 * 128, Argb64(1, 65535, 0, 0));
    std::vector<TBpp64> dst(128 * 128);
    CMipmapBoost::BltMipmap(src.data(), dst.data(), TBpp64{});
    EXPECT_EQ(dst[0].argb, Argb64(1, 0, 0, 0).argb);
    EXPECT_EQ(dst[63 * 128 + 63].argb, Argb64(1, 0, 0, 0).argb);

    CImageTile<CImage64> source;
    ASSERT_TRUE(source.Resize(256, 256));
    source.TileAlloc(0, 0)->Fill(Argb64(1, 65535, 0, 0));
    CMipmapTile64 serial, threaded, perPixel;
    for (CMipmapTile64* p : {&serial, &threaded, &perPixel}) {
        p->SetSource(&source);
        ASSERT_TRUE(p->Resize());
    }
    CMipmapBoost::Update(&serial, 0, 0, 256, 256);
    ASSERT_TRUE(CMipmapBoost::UpdateMT(&threaded));
    ASSERT_TRUE(perPixel.Update());
    for (CMipmapTile64* p : {&serial, &threaded, &perPixel})
        EXPECT_EQ(PixelOf(*p->Level(1), 10, 10).argb, Argb64(1, 0, 0, 0).argb);
}

// ---------------------------------------------------------------- the paths agree

template <class TPyramid>
class MipmapPaths : public ::testing::Test {};
using RasterPyramids = ::testing::Types<CMipmapTile8, CMipmapTile16, CMipmapTile32, CMipmapTile64>;
TYPED_TEST_SUITE(MipmapPaths, RasterPyramids);

TYPED_TEST(MipmapPaths, PerPixelTileAndThreadedPathsGiveTheModelsPixels)
{
    ThreadSettings threads(4);
    struct Run {
        int w, h;
        uint64_t seed;
        int updates;
    };
    for (const Run run : {Run{1000, 1003, 1, 2}, Run{600, 520, 2, 6}, Run{259, 131, 3, 6}}) {
        SCOPED_TRACE(::testing::Message() << run.w << " x " << run.h << " seed " << run.seed);
        CRandom r(run.seed);
        typename TypeParam::SourceType source;
        ASSERT_TRUE(source.Resize(run.w, run.h));
        test::FillRandom(source, r);
        TypeParam perPixel, serial, threaded;
        for (TypeParam* p : {&perPixel, &serial, &threaded}) {
            p->SetSource(&source);
            ASSERT_TRUE(p->Resize());
        }
        ASSERT_TRUE(perPixel.Update());
        CMipmapBoost::Update(&serial, 0, 0, run.w, run.h);
        ASSERT_TRUE(CMipmapBoost::UpdateMT(&threaded));
        ASSERT_TRUE(test::LevelsMatchModel(perPixel));
        ASSERT_TRUE(test::LevelsMatchModel(serial));
        ASSERT_TRUE(test::LevelsMatchModel(threaded));

        for (int k = 0; k < run.updates; ++k) {
            // Small and large rectangles, every other one reaching the far edges.
            int w = 1 + int(r.Next64() % 700), h = 1 + int(r.Next64() % 700);
            int x = int(r.Next64() % uint64_t(run.w + 20)) - 10;
            int y = int(r.Next64() % uint64_t(run.h + 20)) - 10;
            if (k & 1) x = run.w - w / 2, y = run.h - h / 3;
            if (r.Next64() % 3 == 0) {
                // A whole cell becomes flat; its rectangle, cut to the image, is updated.
                const int col = int(r.Next64() % uint64_t(source.TileCols()));
                const int row = int(r.Next64() % uint64_t(source.TileRows()));
                using P = typename TypeParam::SourceType::PixelType;
                test::SetFlatCell(source, col, row, (r.Next64() & 1) ? test::RandomPixel<P>(r) : P{});
                x = col * 128, y = row * 128;
                w = std::min(128, run.w - x), h = std::min(128, run.h - y);
            } else {
                test::PaintRandom(source, r, x, y, w, h);
            }
            SCOPED_TRACE(::testing::Message() << "update " << x << ", " << y << ", " << w << ", " << h);
            perPixel.Update(x, y, w, h, 10);
            CMipmapBoost::Update(&serial, x, y, w, h);
            const NRECT rect(x, y, w, h);
            const bool hits = x < run.w && y < run.h && x + w > 0 && y + h > 0;
            ASSERT_EQ(CMipmapBoost::UpdateMT(&threaded, &rect), hits);
            ASSERT_TRUE(test::LevelsMatchModel(perPixel));
            ASSERT_TRUE(test::LevelsMatchModel(serial));
            ASSERT_TRUE(test::LevelsMatchModel(threaded));
        }
        EXPECT_TRUE(test::SameLevels(perPixel, serial));
        EXPECT_TRUE(test::SameLevels(perPixel, threaded));
    }
}

// A stroke shown at one level: several rectangles painted, each brought up to that
// level only, which then matches the model while the levels above still hold the
// picture before; one pass over the rectangles' bound from the next level on gives
// the model's pixels everywhere.
TYPED_TEST(MipmapPaths, LevelRangesUpToOneLevelThenTheRestGiveTheModelsPixels)
{
    ThreadSettings threads(4);
    CRandom r(21);
    typename TypeParam::SourceType source;
    ASSERT_TRUE(source.Resize(1000, 1003));
    test::FillRandom(source, r);
    TypeParam staged, before;
    for (TypeParam* p : {&staged, &before}) {
        p->SetSource(&source);
        ASSERT_TRUE(p->Resize());
        ASSERT_TRUE(CMipmapBoost::UpdateMT(p));
    }
    constexpr int shown = 2;
    NRECT bound;
    for (const NRECT& rect : {NRECT(10, 20, 90, 70), NRECT(300, 310, 200, 5), NRECT(900, 950, 100, 53)}) {
        test::PaintRandom(source, r, rect.x, rect.y, rect.width, rect.height);
        ASSERT_TRUE(CMipmapBoost::UpdateLevelsMT(&staged, rect, 1, shown));
        bound.Add(&rect);
    }
    TypeParam model;
    model.SetSource(&source);
    ASSERT_TRUE(model.Resize());
    ASSERT_TRUE(CMipmapBoost::UpdateMT(&model));
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(::testing::Message() << "level " << n);
        auto& got = *staged.Level(n);
        auto& want = n <= shown ? *model.Level(n) : *before.Level(n);
        for (int y = 0; y < got.Height(); ++y)
            for (int x = 0; x < got.Width(); ++x)
                ASSERT_TRUE(PixelOf(got, x, y) == PixelOf(want, x, y)) << x << ", " << y;
    }
    ASSERT_TRUE(CMipmapBoost::UpdateLevelsMT(&staged, bound, shown + 1, 10));
    EXPECT_TRUE(test::LevelsMatchModel(staged));
    EXPECT_TRUE(test::SameLevels(staged, model));
    // Empty and clamped ranges.
    EXPECT_FALSE(CMipmapBoost::UpdateLevelsMT(&staged, bound, 3, 2));
    EXPECT_FALSE(CMipmapBoost::UpdateLevelsMT(&staged, bound, 11, 40));
    EXPECT_TRUE(CMipmapBoost::UpdateLevelsMT(&staged, bound, -5, 40));
    EXPECT_TRUE(test::SameLevels(staged, model));
    EXPECT_FALSE(CMipmapBoost::UpdateLevelsMT(&staged, NRECT(2000, 0, 10, 10), 1, 10)) << "misses the source";
}

// A stroke that reports exactly what it painted: the exact update reduces only the
// level pixels above each rectangle, and the levels still match the model, stored
// pixels beyond the right and bottom edges included, with the same cells present
// as the whole-tile update leaves. Rectangles inside one tile, across tile edges, at
// odd positions and reaching the far edges of sizes that are not whole tiles; the
// shown levels first, then the rest from the next level on over the bound.
TEST(MipmapExactLevels, OnlyThePaintedPixelsAreReducedAndTheLevelsMatchTheModel)
{
    ThreadSettings threads(4);
    struct Run {
        int w, h;
        uint64_t seed;
        int shown;
    };
    for (const Run run : {Run{1000, 1003, 5, 2}, Run{259, 131, 6, 1}, Run{4096, 512, 7, 3}}) {
        SCOPED_TRACE(::testing::Message() << run.w << " x " << run.h);
        CRandom r(run.seed);
        CImageTile<CImage32> source;
        ASSERT_TRUE(source.Resize(run.w, run.h));
        test::FillRandom(source, r);
        CMipmapTile32 exact, whole;
        for (CMipmapTile32* p : {&exact, &whole}) {
            p->SetSource(&source);
            ASSERT_TRUE(p->Resize());
            ASSERT_TRUE(CMipmapBoost::UpdateMT(p));
        }
        const std::vector<NRECT> rects = {NRECT(10, 20, 9, 7),
                                          NRECT(121, 3, 15, 140),
                                          NRECT(1, 1, 1, 1),
                                          NRECT(run.w - 3, run.h - 5, 3, 5),
                                          NRECT(run.w - 200, 60, 200, 1),
                                          NRECT(37, run.h - 1, 300, 1),
                                          NRECT(255, 127, 2, 2)};
        NRECT bound;
        for (const NRECT& rect : rects) {
            SCOPED_TRACE(::testing::Message()
                         << "rect " << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height);
            test::PaintRandom(source, r, rect.x, rect.y, rect.width, rect.height);
            ASSERT_TRUE(CMipmapBoost::UpdateLevelsExactMT(&exact, rect, 1, run.shown));
            ASSERT_TRUE(CMipmapBoost::UpdateLevelsMT(&whole, rect, 1, run.shown));
            for (int n = 1; n <= run.shown; ++n) {
                SCOPED_TRACE(::testing::Message() << "level " << n);
                const auto& a = *exact.Level(n);
                const auto& b = *whole.Level(n);
                for (int row = 0; row < a.TileRows(); ++row)
                    for (int col = 0; col < a.TileCols(); ++col) {
                        ASSERT_EQ(a.Tile(col, row) != nullptr, b.Tile(col, row) != nullptr)
                            << col << ", " << row;
                        ASSERT_TRUE(a.TileColor(col, row) == b.TileColor(col, row));
                        if (!a.Tile(col, row)) continue;
                        // Every stored pixel of the tile, those beyond the edges too.
                        ASSERT_EQ(std::memcmp(a.Tile(col, row)->PixelAddress(0, 0),
                                              b.Tile(col, row)->PixelAddress(0, 0), 128 * 128 * 4),
                                  0)
                            << col << ", " << row;
                    }
            }
            bound.Add(&rect);
        }
        ASSERT_TRUE(CMipmapBoost::UpdateLevelsExactMT(&exact, bound, run.shown + 1, 10));
        EXPECT_TRUE(test::LevelsMatchModel(exact));
        EXPECT_EQ(PresentTiles(*exact.Level(1)), PresentTiles(*whole.Level(1)));
    }
}

TYPED_TEST(MipmapPaths, FlatSourceTilesGiveFlatLevelCells)
{
    ThreadSettings threads(4);
    using Pixel = typename TypeParam::LevelPixel;
    CRandom r(11);
    Pixel c = test::RandomPixel<Pixel>(r);
    if constexpr (std::is_same<Pixel, TBpp32>::value) c.a = 200;
    if constexpr (std::is_same<Pixel, TBpp64>::value) c.a = 40000;
    if constexpr (std::is_same<Pixel, TBpp8>::value) c.v = 200;
    ASSERT_TRUE(test::Avg4(c, c, c, c) == c);
    typename TypeParam::SourceType source;
    ASSERT_TRUE(source.Resize(1000, 1003));
    source.Fill(c);
    TypeParam serial, threaded;
    for (TypeParam* p : {&serial, &threaded}) {
        p->SetSource(&source);
        ASSERT_TRUE(p->Resize());
    }
    CMipmapBoost::Update(&serial, 0, 0, 1000, 1003);
    ASSERT_TRUE(CMipmapBoost::UpdateMT(&threaded));
    for (TypeParam* p : {&serial, &threaded}) {
        for (int n = 1; n <= 10; ++n) {
            auto& level = *p->Level(n);
            for (int y = 0; y < level.Height(); y += 5)
                for (int x = 0; x < level.Width(); x += 5)
                    ASSERT_TRUE(PixelOf(level, x, y) == c) << "level " << n << " at " << x << ", " << y;
        }
        // Down to level 3 each level cell has its four source cells inside the grid
        // above, all flat: no tile is made.
        if constexpr (!std::is_same<Pixel, TBpp16>::value) {
            for (int n = 1; n <= 3; ++n) EXPECT_EQ(PresentTiles(*p->Level(n)), 0) << n;
        }
    }
}

// ---------------------------------------------------------------- tile ranges

TEST(MipmapTileRange, WideFlatRowReachesTwoLevelTilesThenOne)
{
    ThreadSettings threads(4);
    for (bool mt : {false, true}) {
        SCOPED_TRACE(mt ? "threaded" : "serial");
        CImageTile<CImage8> source;
        ASSERT_TRUE(source.Resize(512, 512)); // all 0
        CMipmapTile8 pyramid;
        pyramid.SetSource(&source);
        ASSERT_TRUE(pyramid.Resize());
        pyramid.FillMipmap(TBpp8{200});
        if (mt) ASSERT_TRUE(CMipmapBoost::UpdateMT(&pyramid, 0, 0, 257, 1));
        else CMipmapBoost::Update(&pyramid, 0, 0, 257, 1);
        // Pass 1 reads source tile columns 0 to 2: level 1 columns 0 to 191 of the first
        // tile row's top quarters.
        auto& one = *pyramid.Level(1);
        for (int y = 0; y < one.Height(); ++y)
            for (int x = 0; x < one.Width(); ++x)
                ASSERT_EQ(PixelOf(one, x, y).v, x < 192 && y < 64 ? 0 : 200) << x << ", " << y;
        // Pass 2 reads level 1 tile columns 0 and 1, so column 128 (source 256) counts.
        auto& two = *pyramid.Level(2);
        for (int y = 0; y < two.Height(); ++y)
            for (int x = 0; x < two.Width(); ++x)
                ASSERT_EQ(PixelOf(two, x, y).v, x < 96 && y < 32 ? 0 : 200) << x << ", " << y;
    }
}

TEST(MipmapTileRange, OnePixelUpdatesTheTopLeftQuarterOfEveryLevel)
{
    CImageTile<CImage8> source;
    ASSERT_TRUE(source.Resize(1000, 1003));
    CMipmapTile8 pyramid;
    pyramid.SetSource(&source);
    ASSERT_TRUE(pyramid.Resize());
    pyramid.FillMipmap(TBpp8{200});
    CMipmapBoost::Update(&pyramid, 0, 0, 1, 1);
    // Level n: the zero block of level 1 (64 x 64) halved n - 1 times.
    for (int n = 1; n <= 6; ++n) {
        auto& level = *pyramid.Level(n);
        const int side = 64 >> (n - 1);
        for (int y = 0; y < level.Height(); ++y)
            for (int x = 0; x < level.Width(); ++x)
                ASSERT_EQ(PixelOf(level, x, y).v, x < side && y < side ? 0 : 200)
                    << "level " << n << " at " << x << ", " << y;
    }
}

TEST(MipmapTileRange, AbsentQuarterOverADifferentFlatCellIsWritten)
{
    CImageTile<CImage8> src, dst;
    ASSERT_TRUE(src.Resize(256, 256)); // absent, 0
    ASSERT_TRUE(dst.Resize(128, 128));
    dst.Fill(TBpp8{200});
    CMipmapBoost::Update(&dst, &src, NRECT(0, 0, 1, 1));
    ASSERT_NE(dst.Tile(0, 0), nullptr);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) ASSERT_EQ(PixelOf(dst, x, y).v, x < 64 && y < 64 ? 0 : 200);

    // Over a cell that already has the colour nothing is allocated.
    CImageTile<CImage8> same;
    ASSERT_TRUE(same.Resize(128, 128));
    CMipmapBoost::Update(&same, &src, NRECT(0, 0, 1, 1));
    EXPECT_EQ(same.Tile(0, 0), nullptr);
    // A present level tile is rewritten even where the absent source has the
    // colour the level cell was made with.
    CImageTile<CImage8> noisy;
    ASSERT_TRUE(noisy.Resize(256, 256));
    CRandom r(6);
    test::PaintRandom(noisy, r, 0, 0, 128, 128);
    CMipmapBoost::Update(&same, &noisy, NRECT(0, 0, 1, 1));
    ASSERT_NE(same.Tile(0, 0), nullptr);
    ASSERT_EQ(same.TileColor(0, 0).v, 0);
    CMipmapBoost::Update(&same, &src, NRECT(0, 0, 1, 1));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(PixelOf(same, x, y).v, 0) << x << ", " << y;

    // Four flat cells in the range make a flat cell, whatever the level had.
    src.Fill(TBpp8{90});
    CMipmapBoost::Update(&dst, &src, NRECT(0, 0, 2, 2));
    EXPECT_EQ(dst.Tile(0, 0), nullptr);
    EXPECT_EQ(dst.TileColor(0, 0).v, 90);
}

// Level tiles made where the levels were flat come from tiles used before; those a
// pass writes whole are not filled first, so any pixel it missed would keep what the
// tile held. Updates over paint that covers whole level cells, parts of them and the
// image's edges give the tiles, byte for byte, and the cells of a full rebuild.
TEST(MipmapTileRange, NewLevelTilesOverUsedTilesHoldOnlyReducedPixels)
{
    ThreadSettings threads(4);
    struct Paint {
        NRECT rect;
        bool exact;
    };
    // The first paint writes one quarter of a new level tile whole and leaves its
    // other quarters out of the pass.
    const Paint paints[] = {{NRECT(128, 0, 128, 128), true},  {NRECT(0, 0, 512, 512), true},
                            {NRECT(512, 0, 256, 300), false}, {NRECT(700, 600, 300, 203), true},
                            {NRECT(3, 520, 250, 250), true},  {NRECT(256, 768, 512, 35), false},
                            {NRECT(0, 0, 1000, 803), true}};
    for (bool mt : {false, true}) {
        SCOPED_TRACE(mt ? "threaded" : "serial");
        CRandom r(mt ? 21 : 22);
        {
            // Used tiles, full of a colour no reduction gives here, back to the pool.
            CImageTile<CImage32> used;
            ASSERT_TRUE(used.Resize(128 * 64, 128));
            for (int col = 0; col < 64; ++col) used.TileAlloc(col, 0)->Fill(MakeBpp32(0x01a5a5a5u));
        }
        CImageTile<CImage32> source;
        ASSERT_TRUE(source.Resize(1000, 803));
        CMipmapTile32 updated, rebuilt;
        for (CMipmapTile32* p : {&updated, &rebuilt}) {
            p->SetSource(&source);
            ASSERT_TRUE(p->Resize());
            ASSERT_TRUE(CMipmapBoost::UpdateMT(p));
        }
        for (const Paint& paint : paints) {
            const NRECT& rect = paint.rect;
            SCOPED_TRACE(::testing::Message()
                         << "rect " << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height);
            test::PaintRandom(source, r, rect.x, rect.y, rect.width, rect.height);
            if (paint.exact) {
                ASSERT_TRUE(CMipmapBoost::UpdateLevelsExactMT(&updated, rect, 1, 10));
            } else if (mt) {
                ASSERT_TRUE(CMipmapBoost::UpdateMT(&updated, rect.x, rect.y, rect.width, rect.height));
            } else {
                CMipmapBoost::Update(&updated, rect.x, rect.y, rect.width, rect.height);
            }
            ASSERT_TRUE(CMipmapBoost::UpdateMT(&rebuilt));
            for (int n = 1; n <= 4; ++n) {
                SCOPED_TRACE(::testing::Message() << "level " << n);
                auto& a = *updated.Level(n);
                auto& b = *rebuilt.Level(n);
                for (int row = 0; row < a.TileRows(); ++row)
                    for (int col = 0; col < a.TileCols(); ++col) {
                        // A tile of one colour may stand where the rebuild has a flat cell.
                        if (!a.Tile(col, row) || !b.Tile(col, row)) {
                            for (int y = 0; y < 128; ++y)
                                for (int x = 0; x < 128; ++x)
                                    ASSERT_TRUE(PixelOf(a, col * 128 + x, row * 128 + y) ==
                                                PixelOf(b, col * 128 + x, row * 128 + y))
                                        << col << ", " << row << " at " << x << ", " << y;
                            continue;
                        }
                        ASSERT_EQ(std::memcmp(a.Tile(col, row)->PixelAddress(0, 0),
                                              b.Tile(col, row)->PixelAddress(0, 0), 128 * 128 * 4),
                                  0)
                            << col << ", " << row;
                    }
            }
        }
        EXPECT_TRUE(test::LevelsMatchModel(updated));
    }
}

// A frame's rectangles reduced together leave every level tile as reducing them one
// by one does: small cells that share level tiles, cells of odd sizes at the edges,
// a frame large enough for the pool, and a block of source tiles emptied since the
// levels were made, named first by a cell inside it and then whole, so that the
// whole block's flat cell replaces a tile the cell before it had planned to write.
TEST(MipmapExactLevels, RectanglesReducedTogetherGiveWhatEachAloneGives)
{
    ThreadSettings threads(4);
    constexpr int W = 2100, H = 1100;
    CRandom r(41);
    CImageTile<CImage32> source;
    ASSERT_TRUE(source.Resize(W, H));
    test::FillRandom(source, r);
    CMipmapTile32 together, apart;
    for (CMipmapTile32* p : {&together, &apart}) {
        p->SetSource(&source);
        ASSERT_TRUE(p->Resize());
        ASSERT_TRUE(CMipmapBoost::UpdateMT(p));
    }
    // Cells of a 32-pixel grid along a band, as a thin stroke marks them.
    std::vector<NRECT> band;
    for (int x = 0; x < W; x += 32) band.emplace_back(x, 200 + (x / 32 % 5) * 32, std::min(32, W - x), 32);
    std::vector<NRECT> spread;
    for (int y = 0; y < H; y += 96)
        for (int x = (y / 96 % 2) * 48; x < W; x += 96) spread.emplace_back(x, y, 48, std::min(64, H - y));
    const std::vector<std::vector<NRECT>> frames = {
        band,
        {NRECT(0, 0, 32, 32), NRECT(32, 0, 32, 32), NRECT(0, 32, 64, 32), NRECT(W - 7, H - 3, 7, 3),
         NRECT(127, 127, 2, 2), NRECT(1000, 1000, 1, 1)},
        spread,
        {NRECT(0, 0, W, H)},
    };
    for (size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE(::testing::Message() << "frame " << f);
        for (const NRECT& c : frames[f]) test::PaintRandom(source, r, c.x, c.y, c.width, c.height);
        ASSERT_TRUE(CMipmapBoost::UpdateLevelsExactMT(&together, frames[f], 1, 3));
        for (const NRECT& c : frames[f]) ASSERT_TRUE(CMipmapBoost::UpdateLevelsExactMT(&apart, c, 1, 3));
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(::testing::Message() << "level " << n);
            const auto a = test::Stored(*together.Level(n)), b = test::Stored(*apart.Level(n));
            ASSERT_EQ(a.px.size(), b.px.size());
            for (size_t i = 0; i < a.px.size(); ++i)
                ASSERT_TRUE(a.px[i] == b.px[i]) << "pixel " << i % size_t(a.w) << ", " << i / size_t(a.w);
            EXPECT_EQ(PresentTiles(*together.Level(n)), PresentTiles(*apart.Level(n)));
        }
    }
    // Four source tiles emptied under each of two level-1 tiles. The second block's
    // levels are made flat at once, and then a little is painted into it, so that its
    // level-1 tile must come back. Under the first, which still holds the block's old
    // reduction, the cell names one source tile and then the block all four; the
    // last rectangle, the painted one, takes a new level-1 tile, the one the first
    // block's flat cell has just given back to the pool.
    const auto empty = [&](int col0, TBpp32 colour) {
        for (int row = 2; row < 4; ++row)
            for (int col = col0; col < col0 + 2; ++col) source.SetTileColor(col, row, colour);
    };
    // Of another colour than the first block, so that a write meant for the first
    // block's tile shows wherever it lands.
    const TBpp32 flat = MakeBpp32(0xc8306090u);
    ASSERT_TRUE(test::Avg4(flat, flat, flat, flat) == flat);
    empty(8, flat);
    for (CMipmapTile32* p : {&together, &apart})
        ASSERT_TRUE(CMipmapBoost::UpdateLevelsExactMT(p, NRECT(1024, 256, 256, 256), 1, 3));
    ASSERT_EQ(together.Level(1)->Tile(4, 1), nullptr);
    test::PaintRandom(source, r, 1024 + 70, 256 + 9, 20, 20);
    empty(4, MakeBpp32(0));
    const std::vector<NRECT> emptied = {NRECT(512 + 40, 256 + 40, 32, 32), NRECT(512, 256, 256, 256),
                                        NRECT(1024 + 70, 256 + 9, 20, 20)};
    ASSERT_TRUE(CMipmapBoost::UpdateLevelsExactMT(&together, emptied, 1, 3));
    for (const NRECT& c : emptied) ASSERT_TRUE(CMipmapBoost::UpdateLevelsExactMT(&apart, c, 1, 3));
    EXPECT_EQ(together.Level(1)->Tile(2, 1), nullptr);
    EXPECT_NE(together.Level(1)->Tile(4, 1), nullptr);
    for (int n = 1; n <= 3; ++n) {
        const auto a = test::Stored(*together.Level(n)), b = test::Stored(*apart.Level(n));
        ASSERT_EQ(a.px.size(), b.px.size());
        for (size_t i = 0; i < a.px.size(); ++i)
            ASSERT_TRUE(a.px[i] == b.px[i]) << "level " << n << " pixel " << i;
    }
    ASSERT_TRUE(CMipmapBoost::UpdateLevelsExactMT(&together, NRECT(0, 0, W, H), 4, 10));
    EXPECT_TRUE(test::LevelsMatchModel(together));
}

// Whether every stored pixel of levels 1 .. last, those beyond the edges too, equals
// that of a pyramid rebuilt from the source.
::testing::AssertionResult StoredAsRebuilt(CMipmapTile32& pyramid, CImageTile<CImage32>& source, int last)
{
    CMipmapTile32 rebuilt;
    rebuilt.SetSource(&source);
    if (!rebuilt.Resize() || !CMipmapBoost::UpdateMT(&rebuilt))
        return ::testing::AssertionFailure() << "no rebuild";
    for (int n = 1; n <= last; ++n) {
        const auto a = test::Stored(*pyramid.Level(n)), b = test::Stored(*rebuilt.Level(n));
        if (a.px.size() != b.px.size()) return ::testing::AssertionFailure() << "level " << n << " sizes";
        for (size_t i = 0; i < a.px.size(); ++i)
            if (!(a.px[i] == b.px[i]))
                return ::testing::AssertionFailure()
                       << "level " << n << " pixel " << i % size_t(a.w) << ", " << i / size_t(a.w) << ": "
                       << std::hex << a.px[i].argb << " for " << b.px[i].argb;
    }
    return ::testing::AssertionSuccess();
}

// A new level tile with quarters the pass writes whole starts unfilled, and only its
// other quarters are filled with the cell's colour: those outside the range, those
// that keep the colour, and those of which the pass writes a window. Over levels made
// flat of a colour that is not 0, from tiles used before, paint that covers whole
// quarters, one quarter with parts of others, small windows and the image's edges
// gives every stored pixel of a full rebuild; the last paint, of the whole image, is
// large enough for the thread pool.
TEST(MipmapExactLevels, NewLevelTilesFillOnlyWhatThePassLeaves)
{
    ThreadSettings threads(4);
    const NRECT paints[] = {NRECT(128, 128, 128, 128), NRECT(0, 512, 512, 256), NRECT(640, 256, 128, 200),
                            NRECT(300, 40, 20, 9),     NRECT(1021, 3, 1, 1),    NRECT(250, 1000, 20, 203),
                            NRECT(1490, 0, 10, 1203),  NRECT(0, 0, 1500, 1203)};
    CRandom r(31);
    {
        CImageTile<CImage32> used;
        ASSERT_TRUE(used.Resize(128 * 128, 128));
        for (int col = 0; col < 128; ++col) used.TileAlloc(col, 0)->Fill(MakeBpp32(0x03c3c3c3u));
    }
    CImageTile<CImage32> source;
    ASSERT_TRUE(source.Resize(1500, 1203));
    TBpp32 flat = MakeBpp32(0xc8306090u);
    ASSERT_TRUE(test::Avg4(flat, flat, flat, flat) == flat);
    source.Fill(flat);
    CMipmapTile32 exact;
    exact.SetSource(&source);
    ASSERT_TRUE(exact.Resize());
    ASSERT_TRUE(CMipmapBoost::UpdateMT(&exact));
    ASSERT_EQ(PresentTiles(*exact.Level(1)), 0);
    ASSERT_TRUE(exact.Level(1)->TileColor(0, 0) == flat);
    for (const NRECT& rect : paints) {
        SCOPED_TRACE(::testing::Message()
                     << "rect " << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height);
        test::PaintRandom(source, r, rect.x, rect.y, rect.width, rect.height);
        ASSERT_TRUE(CMipmapBoost::UpdateLevelsExactMT(&exact, rect, 1, 10));
        ASSERT_TRUE(StoredAsRebuilt(exact, source, 10));
    }
    EXPECT_TRUE(test::LevelsMatchModel(exact));
}

// Parts a few level pixels wide, at the ends of a quarter's rows and between them,
// over source tiles of noise, so that every level pixel comes from a mixed block.
// After each pass every stored pixel of the levels passed equals a rebuild's, those
// next to the part and in the rows around it too.
TEST(MipmapExactLevels, NarrowPartsLeaveEveryOtherLevelPixelAsARebuildHasIt)
{
    ThreadSettings threads(4);
    constexpr int W = 500, H = 300;
    CRandom r(43);
    CImageTile<CImage32> source;
    ASSERT_TRUE(source.Resize(W, H));
    for (int row = 0; row < source.TileRows(); ++row)
        for (int col = 0; col < source.TileCols(); ++col) {
            CImage32* tile = source.TileAlloc(col, row);
            ASSERT_NE(tile, nullptr);
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x) tile->PixelSet(x, y, test::RandomPixel<TBpp32>(r));
        }
    CMipmapTile32 exact;
    exact.SetSource(&source);
    ASSERT_TRUE(exact.Resize());
    ASSERT_TRUE(CMipmapBoost::UpdateMT(&exact));
    struct NCase {
        const char* where;
        NRECT rect;
    };
    const NCase cases[] = {
        {"first pixel of a left quarter", NRECT(0, 0, 1, 1)},
        {"last pixel of a left quarter", NRECT(126, 10, 2, 1)},
        {"end of a left quarter, eight wide", NRECT(112, 20, 16, 2)},
        {"end of a right quarter", NRECT(250, 31, 6, 1)},
        {"last pixel of a tile row", NRECT(254, 64, 2, 2)},
        {"inside a right quarter", NRECT(188, 100, 5, 3)},
        {"across a quarter's edge", NRECT(120, 90, 14, 1)},
        {"across two tile rows", NRECT(300, 127, 13, 2)},
        {"last row of the image", NRECT(401, H - 1, 9, 1)},
        {"at the image's right edge", NRECT(W - 3, 150, 3, 1)},
        {"seven level pixels", NRECT(2, 40, 14, 4)},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.where);
        test::PaintRandom(source, r, c.rect.x, c.rect.y, c.rect.width, c.rect.height);
        ASSERT_TRUE(CMipmapBoost::UpdateLevelsExactMT(&exact, c.rect, 1, 3));
        ASSERT_TRUE(StoredAsRebuilt(exact, source, 3));
    }
}

// ---------------------------------------------------------------- full rebuild

TEST(MipmapFullRebuild, EightBitPyramidMatchesTheModel)
{
    struct Size {
        int w, h;
    };
    for (const Size s : {Size{1000, 1003}, Size{259, 131}, Size{130, 600}, Size{3, 2}}) {
        SCOPED_TRACE(::testing::Message() << s.w << " x " << s.h);
        CRandom r(uint64_t(s.w) * 7 + uint64_t(s.h));
        CImageTile<CImage8> source;
        ASSERT_TRUE(source.Resize(s.w, s.h));
        test::FillRandom(source, r);
        CMipmapTile8 pyramid;
        pyramid.SetSource(&source);
        CMipmapBoost::Update(&pyramid);
        EXPECT_EQ(pyramid.Level(1)->Width(), CMipmapTile8::LevelSide(s.w, 1)) << "sized first";
        EXPECT_TRUE(test::LevelsMatchModel(pyramid));
    }
}

TEST(MipmapFullRebuild, OneBitPyramidMatchesTheModelAndEmptyStaysEmpty)
{
    for (uint64_t seed : {1u, 2u}) {
        CRandom r(seed);
        CImageTile<CImage1> source;
        ASSERT_TRUE(source.Resize(700, 333));
        test::FillRandom(source, r);
        CMipmapTile1 pyramid;
        pyramid.SetSource(&source);
        CMipmapBoost::Update(&pyramid);
        EXPECT_TRUE(test::LevelsMatchModel(pyramid));
    }
    CImageTile<CImage1> empty;
    ASSERT_TRUE(empty.Resize(1000, 1003));
    CMipmapTile1 pyramid;
    CMipmapBoost::Update(&pyramid); // no source: nothing
    pyramid.SetSource(&empty);
    CMipmapBoost::Update(&pyramid);
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(PresentTiles(*pyramid.Level(n)), 0) << n;
        EXPECT_EQ(PixelOf(*pyramid.Level(n), 0, 0).v, 0) << n;
    }
}

TEST(MipmapFullRebuild, LoopPyramidKeepsFlatColours)
{
    // A uniform pattern stays uniform at every level, not 0.
    CImageTile<CImage8> source;
    ASSERT_TRUE(source.Resize(1000, 1000));
    source.Fill(TBpp8{200});
    CMipmapTileLoop8 loop;
    loop.SetSource(&source);
    CMipmapBoost::Update(&loop);
    const int widths[10] = {500, 250, 124, 62, 30, 14, 6, 2, 1, 1};
    for (int n = 1; n <= 10; ++n) {
        auto& level = *loop.Level(n);
        EXPECT_EQ(level.Width(), widths[n - 1]);
        for (int y = 0; y < level.Height(); y += 3)
            for (int x = 0; x < level.Width(); x += 3)
                ASSERT_EQ(PixelOf(level, x, y).v, 200) << "level " << n << " at " << x << ", " << y;
    }
    EXPECT_EQ(PresentTiles(*loop.Level(1)), 0);

    CRandom r(8);
    test::FillRandom(source, r);
    CMipmapBoost::Update(&loop);
    EXPECT_TRUE(test::LevelsMatchModel(loop));
}

// ---------------------------------------------------------------- threads

TEST(MipmapThreaded, EachLevelTileGoesToOneWorker)
{
    using Worker = CMipmapBoostTread<TBpp32>;
    std::vector<Worker::Param> params(10);
    const std::vector<size_t> tileOf = {7, 7, 3, 3, 3, 9, 1, 1, 4, 5};
    for (int workers : {0, 1, 3, 16}) {
        SCOPED_TRACE(workers);
        const auto bundles = Worker::GroupByTile(params, tileOf, workers);
        ASSERT_FALSE(bundles.empty());
        EXPECT_LE(bundles.size(), size_t(std::max(workers, 1)));
        std::map<size_t, size_t> bundleOfTile;
        std::multiset<size_t> seen;
        for (size_t b = 0; b < bundles.size(); ++b) {
            EXPECT_EQ(bundles[b].params, &params);
            ASSERT_FALSE(bundles[b].indexes.empty());
            for (size_t k = 0; k < bundles[b].indexes.size(); ++k) {
                const size_t i = bundles[b].indexes[k];
                if (k > 0) {
                    EXPECT_LT(bundles[b].indexes[k - 1], i);
                }
                seen.insert(i);
                const auto known = bundleOfTile.emplace(tileOf[i], b);
                EXPECT_EQ(known.first->second, b) << "tile " << tileOf[i] << " split";
            }
        }
        EXPECT_EQ(seen.size(), params.size());
        for (size_t i = 0; i < params.size(); ++i) EXPECT_EQ(seen.count(i), 1u);
        if (workers >= 6) {
            EXPECT_EQ(bundles.size(), 6u) << "one bundle per tile";
        }
    }
    EXPECT_TRUE(Worker::GroupByTile(params, std::vector<size_t>(3), 4).empty());
}

// The bundles share the work out by what the params write, not by how many tiles
// they get: one tile of six whole quarters keeps a bundle to itself while four tiles
// of one quarter each share the other, and a tile of small windows weighs little.
TEST(MipmapThreaded, TheCostliestTilesGoToTheLeastLoadedBundles)
{
    using Worker = CMipmapBoostTread<TBpp32>;
    const std::vector<size_t> tileOf = {5, 5, 1, 5, 5, 2, 5, 3, 5, 4, 6, 6};
    std::vector<Worker::Param> params(tileOf.size());
    TBpp32 src[4] = {};
    for (size_t i = 10; i < 12; ++i) {
        params[i].src = src;
        params[i].x1 = params[i].y1 = 2;
    }
    const auto bundles = Worker::GroupByTile(params, tileOf, 2);
    ASSERT_EQ(bundles.size(), 2u);
    const auto& big = bundles[0].indexes.size() == 6 ? bundles[0] : bundles[1];
    const auto& rest = &big == &bundles[0] ? bundles[1] : bundles[0];
    EXPECT_EQ(big.indexes, (std::vector<size_t>{0, 1, 3, 4, 6, 8}));
    EXPECT_EQ(rest.indexes, (std::vector<size_t>{2, 5, 7, 9, 10, 11}));
}

std::atomic<uint64_t> g_clock{0};
uint64_t SteppingClock() { return g_clock += 1000; }
int g_asked = 0;
bool g_goOn = true;
bool Ask(CCallbackInfo)
{
    ++g_asked;
    return g_goOn;
}

TEST(MipmapThreaded, CancelBetweenPassesIsReported)
{
    ThreadSettings threads(4);
    NSetTickSource(&SteppingClock); // every report falls due
    CCallbackInfo::gLastCallbacked = 0;
    CImageTile<CImage32> source;
    ASSERT_TRUE(source.Resize(1000, 1003));
    CRandom r(3);
    test::FillRandom(source, r);
    const TBpp32 sentinel = MakeBpp32(0x12345678u);

    CMipmapTile32 pyramid;
    EXPECT_FALSE(CMipmapBoost::UpdateMT(&pyramid, &Ask)) << "no source";
    EXPECT_FALSE(CMipmapBoost::UpdateMT(static_cast<CMipmapTile32*>(nullptr)));
    pyramid.SetSource(&source);
    ASSERT_TRUE(pyramid.Resize());
    EXPECT_FALSE(CMipmapBoost::UpdateMT(&pyramid, 1000, 0, 10, 10)) << "misses the source";
    EXPECT_FALSE(CMipmapBoost::UpdateMT(&pyramid, static_cast<const NRECT*>(nullptr)));

    pyramid.FillMipmap(sentinel);
    g_goOn = false;
    g_asked = 0;
    EXPECT_FALSE(CMipmapBoost::UpdateMT(&pyramid, &Ask));
    EXPECT_EQ(g_asked, 1);
    // Level 1 was made before the question; level 2 was never started.
    CMipmapTile32 reference;
    reference.SetSource(&source);
    ASSERT_TRUE(reference.Resize());
    ASSERT_TRUE(reference.Update(1));
    for (int y = 0; y < 502; y += 7)
        for (int x = 0; x < 500; x += 7)
            ASSERT_EQ(PixelOf(*pyramid.Level(1), x, y).argb, PixelOf(*reference.Level(1), x, y).argb);
    EXPECT_EQ(PixelOf(*pyramid.Level(2), 0, 0).argb, sentinel.argb);

    g_goOn = true;
    g_asked = 0;
    EXPECT_TRUE(CMipmapBoost::UpdateMT(&pyramid, &Ask));
    EXPECT_EQ(g_asked, 9);
    EXPECT_TRUE(test::LevelsMatchModel(pyramid));

    NSetTickSource(nullptr);
    CCallbackInfo::gLastCallbacked = 0;
}

} // namespace

} // namespace mipmap_tile_path_test
