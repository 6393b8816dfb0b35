/*
 * Checks the resizers on tiled images: the tile-parallel forms must give the pixels of the serial
 * Stretch, and coverage must equal the value ExpectCover works out from the source pixels. The
 * typed tests paint a plain image, copy it into tiles and go through StretchTiled, which picks the
 * parallel function of the pixel type. Other tests count present tiles, because which tiles a
 * resize allocates is part of what is checked. Thread limits, the tick source and the last
 * callback time are global, so whatever a test changes has to be put back for the tests that
 * follow. The last tests cover 1-bit sources.
 */
#include "zelk/blend/stretch.h"
#include "tests/zelk/blend/stretch_expect.h"
#include "tests/zelk/core/image_sample_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace stretch_tiles_test {

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr int kTile = IMAGE_TILE_SIZE;

// A void function because ASSERT_TRUE returns without a value. A failure here ends only this
// helper, not the test that called it.
template <class T>
void Pattern(CImageTile<T>& img, int w, int h, int seed)
{
    T plain;
    FillPattern(plain, w, h, seed);
    ASSERT_TRUE(img.Copy(&plain));
}

// The tile-parallel resizer of each pixel type.
template <class T>
struct NTiled;
// The primary template has no definition, so a pixel type without a parallel resizer stops the
// build instead of running some other function.
template <> struct NTiled<CImage8> { static constexpr auto Run = &Stretch8Tile; };
template <> struct NTiled<CImage16> { static constexpr auto Run = &Stretch16Tile; };
template <> struct NTiled<CImage32> { static constexpr auto Run = &Stretch32Tile; };
template <> struct NTiled<CImage64> { static constexpr auto Run = &Stretch64Tile; };

template <class T>
bool StretchTiled(CImageTile<T>* dst, const CImageTile<T>* src, int x, int y, int w, int h,
                  TStretchType type, TProgressCallback callback)
{
    return NTiled<T>::Run(dst, src, x, y, w, h, type, callback);
}

// Saves the global thread settings and turns multithreading on. The restoring is done in TearDown
// because a failed ASSERT leaves the test body early, and code at its end would be skipped.
class StretchTileRunner : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_threads = g_maxThread.load();
        m_multi = g_multiThread.load();
        NSetMultiThread(true);
    }
    void TearDown() override
    {
        NSetMaxThread(m_threads);
        NSetMultiThread(m_multi);
    }

private:
    int m_threads = 0;
    bool m_multi = true;
};

template <class T>
class StretchTileDepth : public StretchTileRunner {};
using TileTypes = ::testing::Types<CImage8, CImage16, CImage32, CImage64>;
TYPED_TEST_SUITE(StretchTileDepth, TileTypes);

// The tile-parallel resize writes the same pixels as the serial one, over the whole
// destination and over a rectangle crossing tile borders, shrinking and enlarging,
// and the serial tiled resize equals the definition.
TYPED_TEST(StretchTileDepth, ParallelEqualsSerial)
{
    using Tiled = CImageTile<TypeParam>;
    // The scale comes from the whole source (sw x sh) onto the whole destination (dw x dh). The
    // rectangle r only chooses which destination pixels are written, and it may reach outside the
    // image.
    struct Case {
        int sw, sh, dw, dh;
        NRECT r;
    };
    // The second rectangle asks for rows 20 to 219 of an image 131 high, so only rows 20 to 130
    // exist. The third starts at column -10 and ends past column 332. No pair is a whole multiple
    // both ways, which would turn coverage into nearest neighbour.
    const Case cases[] = {{300, 260, 170, 131, NRECT(0, 0, 170, 131)},
                          {300, 260, 170, 131, NRECT(100, 20, 60, 200)},
                          {200, 140, 333, 290, NRECT(-10, 120, 400, 30)},
                          {257, 3, 129, 2, NRECT(0, 0, 129, 2)}};
    for (int threads : {1, 3, 16}) {
        NSetMaxThread(threads);
        for (const Case& c : cases) {
            Tiled src, serial, parallel;
            Pattern(src, c.sw, c.sh, c.dw);
            const auto grid = GridOf(src);
            ASSERT_TRUE(serial.Resize(c.dw, c.dh));
            ASSERT_TRUE(parallel.Resize(c.dw, c.dh));
            // Both destinations start as this marker, so a write outside the rectangle shows up as
            // a wrong pixel.
            const auto marker = ImageSample<TypeParam>::B();
            serial.Fill(marker);
            parallel.Fill(marker);
            ASSERT_TRUE(Stretch(&serial, &src, c.r.x, c.r.y, c.r.width, c.r.height, STRETCH_COVER, nullptr));
            ASSERT_TRUE(StretchTiled(&parallel, &src, c.r.x, c.r.y, c.r.width, c.r.height, STRETCH_COVER,
                                     nullptr));
            for (int y = 0; y < c.dh; ++y)
                for (int x = 0; x < c.dw; ++x) {
                    const bool in = x >= c.r.x && y >= c.r.y && x < c.r.x + c.r.width &&
                                    y < c.r.y + c.r.height;
                    // Both results are compared with the definition and not just with each other,
                    // so an error shared by the two resizers is found too.
                    const auto want = in ? ExpectCover(grid, c.dw, c.dh, x, y) : marker;
                    ASSERT_EQ(PixelAt(serial, x, y), want) << c.sw << " -> " << c.dw << " at " << x << "," << y;
                    ASSERT_EQ(PixelAt(parallel, x, y), want) << threads << " threads at " << x << "," << y;
                }
        }
    }
}

TYPED_TEST(StretchTileDepth, OtherFiltersRunAsTheSerialResize)
{
    using Tiled = CImageTile<TypeParam>;
    Tiled src, a, b;
    // 150 x 70 onto 201 x 99 is no whole multiple, so bilinear and bicubic really run; at a whole
    // multiple every filter gives nearest neighbour.
    Pattern(src, 150, 70, 4);
    for (TStretchType type : {STRETCH_NEAREST, STRETCH_BILINEAR, STRETCH_BICUBIC}) {
        ASSERT_TRUE(a.Resize(201, 99));
        ASSERT_TRUE(b.Resize(201, 99));
        ASSERT_TRUE(Stretch(&a, &src, 0, 0, 201, 99, type, nullptr));
        ASSERT_TRUE(StretchTiled(&b, &src, 0, 0, 201, 99, type, nullptr));
        for (int y = 0; y < 99; ++y)
            for (int x = 0; x < 201; ++x) ASSERT_EQ(PixelAt(b, x, y), PixelAt(a, x, y)) << type;
    }
    // Coverage at a whole multiple is nearest neighbour, pixel for pixel.
    ASSERT_TRUE(b.Resize(300, 140));
    ASSERT_TRUE(StretchTiled(&b, &src, 0, 0, 300, 140, STRETCH_COVER, nullptr));
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 300; ++x) ASSERT_EQ(PixelAt(b, x, y), PixelAt(src, x / 2, y / 2));
}

TEST_F(StretchTileRunner, SerialWritesAllocateOnlyChangedTiles)
{
    // A source of one value over a destination whose absent tiles already show it:
    // nothing to allocate. The parallel form allocates every tile it computes.
    CImageTile<CImage8> src, serial, parallel;
    ASSERT_TRUE(src.Resize(300, 300));
    src.Fill(TBpp8{90});
    for (CImageTile<CImage8>* d : {&serial, &parallel}) {
        ASSERT_TRUE(d->Resize(400, 400));
        d->Fill(TBpp8{90});
    }
    ASSERT_TRUE(Stretch(&serial, &src, 0, 0, 400, 400, STRETCH_COVER, nullptr));
    EXPECT_EQ(PresentTiles(serial), 0);
    // Columns 130 to 139 lie in one column of 128-pixel tiles, and 400 rows touch four tiles of it
    // (0, 128, 256 and 384), hence 4 although no value changes.
    ASSERT_TRUE(Stretch8Tile(&parallel, &src, 130, 0, 10, 400, STRETCH_COVER, nullptr));
    EXPECT_EQ(PresentTiles(parallel), 4);
    // One changed pixel makes its tile present, the rest stay absent.
    CImage8* tile = src.TileAlloc(2, 2);
    ASSERT_NE(tile, nullptr);
    // Pixel 43 of tile 2 is 2 * 128 + 43 = 299, the last source column and row. At step 0.75 it is
    // reached only by destination pixels 398 and 399 each way, which share one tile.
    tile->PixelSet(43, 43, TBpp8{0});
    ASSERT_TRUE(Stretch(&serial, &src, 0, 0, 400, 400, STRETCH_COVER, nullptr));
    EXPECT_EQ(PresentTiles(serial), 1);
    EXPECT_LT(PixelAt(serial, 399, 399).v, 90);
}

std::atomic<uint64_t> g_clock{0};
// Each reading is 100 later than the one before, so a report limited by elapsed time is due at
// once. The counter is atomic, so readings from several threads stay distinct.
uint64_t Ticking() { return g_clock += 100; }
bool Refuse(CCallbackInfo) { return false; }

TEST_F(StretchTileRunner, CancelStopsLaterBatchesAndFails)
{
    NSetTickSource(&Ticking);
    // A time left by an earlier test could lie ahead of the fake clock and hold the report back.
    CCallbackInfo::gLastCallbacked = 0;
    // Two threads make a batch of two tiles, which the pixels probed below depend on.
    NSetMaxThread(2);
    CImageTile<CImage32> src, dst;
    Pattern(src, 700, 600, 2);
    ASSERT_TRUE(dst.Resize(5 * kTile, 4 * kTile));
    const TBpp32 marker = Argb(7, 7, 7, 7);
    dst.Fill(marker);
    EXPECT_FALSE(Stretch32Tile(&dst, &src, 0, 0, dst.Width(), dst.Height(), STRETCH_COVER, &Refuse));
    NSetTickSource(nullptr);
    CCallbackInfo::gLastCallbacked = 0;
    // The first batch (tiles 0 and 1 of the top row) was done; the others keep the
    // flat colour they were allocated with.
    const auto grid = GridOf(src);
    EXPECT_EQ(PixelAt(dst, kTile + 5, 9), ExpectCover(grid, dst.Width(), dst.Height(), kTile + 5, 9));
    // Tile 2 of the top row would be the first of the second batch, so it shows that the stop came
    // right after the first.
    EXPECT_EQ(PixelAt(dst, 2 * kTile + 5, 9), marker);
    EXPECT_EQ(PixelAt(dst, 5, 3 * kTile + 9), marker);
}

TEST_F(StretchTileRunner, RefusesSameImageAndOversizedWork)
{
    CImageTile<CImage16> img;
    ASSERT_TRUE(img.Resize(200, 200));
    EXPECT_FALSE(Stretch16Tile(&img, &img, 0, 0, 200, 200, STRETCH_COVER, nullptr));
    CImageTile<CImage16> empty;
    EXPECT_FALSE(Stretch16Tile(&img, &empty, 0, 0, 200, 200, STRETCH_COVER, nullptr));
    // A null source is refused by returning false.
    EXPECT_FALSE(Stretch16Tile(&img, nullptr, 0, 0, 200, 200, STRETCH_COVER, nullptr));
    // Nothing of the rectangle inside the destination: done, nothing allocated.
    CImageTile<CImage16> src;
    ASSERT_TRUE(src.Resize(50, 50));
    EXPECT_TRUE(Stretch16Tile(&img, &src, 300, 0, 10, 10, STRETCH_COVER, nullptr));
    // The count covers the refused calls above as well: they left no tile behind in img.
    EXPECT_EQ(PresentTiles(img), 0);
}

// ---------------------------------------------------------------- 1-bit forms

CImage1 Bits(int w, int h, const std::vector<int>& set)
{
    CImage1 img(w, h);
    img.Fill(false);
    // Values run row by row: with w = 4, index 5 is column 1 of row 1. A list shorter than w * h
    // leaves the remaining bits clear; a longer one would run past the last row.
    for (size_t i = 0; i < set.size(); ++i)
        if (set[i]) img.PixelSet(int(i) % w, int(i) / w, TBpp1{1});
    return img;
}

TEST(Stretch1, NearestOnTiledBits)
{
    CImageTile<CImage1> src, dst;
    const CImage1 plain = Bits(4, 2, {1, 0, 1, 1, 0, 1, 0, 0});
    ASSERT_TRUE(src.Copy(&plain));
    // 2x: 2 x 2 blocks of each bit.
    ASSERT_TRUE(dst.Resize(8, 4));
    ASSERT_TRUE(Stretch1(&dst, &src, 0, 0, 8, 4, nullptr));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(PixelAt(dst, x, y), plain.PixelGet(x / 2, y / 2));
    // 4 -> 2 takes the bits at the centres, columns 1 and 3.
    ASSERT_TRUE(dst.Resize(2, 2));
    // Row 0 is 1 0 1 1 and gives 0 1; row 1 is 0 1 0 0 and gives 1 0. Averaging could not produce
    // this pattern from the first row.
    ASSERT_TRUE(Stretch1(&dst, &src, 0, 0, 2, 2, nullptr));
    EXPECT_EQ(PixelAt(dst, 0, 0).v, 0);
    EXPECT_EQ(PixelAt(dst, 1, 0).v, 1);
    EXPECT_EQ(PixelAt(dst, 0, 1).v, 1);
    EXPECT_EQ(PixelAt(dst, 1, 1).v, 0);
    // Writing clear bits into a clear destination allocates nothing.
    CImageTile<CImage1> none, out;
    ASSERT_TRUE(none.Resize(300, 300));
    ASSERT_TRUE(out.Resize(500, 200));
    ASSERT_TRUE(Stretch1(&out, &none, 0, 0, 500, 200, nullptr));
    EXPECT_EQ(PresentTiles(out), 0);
}

TEST(Stretch1to8, CoverageAndNearestFromEveryKindOfSource)
{
    // Bits 1 0 1 1 onto 3 pixels, step 4/3: pixel 0 covers bit 0 whole and 85/255 of
    // bit 1: 65025 * 255 / (65025 + 21675) = 191; pixel 1 half of bits 1 and 2: 127;
    // pixel 2 only set bits: 255.
    const CImage1 plain = Bits(4, 1, {1, 0, 1, 1});
    CImageTile<CImage1> tiled;
    ASSERT_TRUE(tiled.Copy(&plain));
    const CImageTile<CImage1>& readOnly = tiled;
    // The lambda is generic so that one set of expected values serves plain and tiled sources. An
    // ASSERT inside it returns from the lambda only, and the next check still runs.
    const auto check = [](const auto* src) {
        CImage8 dst(3, 1);
        ASSERT_TRUE(Stretch1to8(&dst, src, 0, 0, 3, 1, STRETCH_COVER, nullptr));
        EXPECT_EQ(dst.PixelGet(0, 0).v, 191);
        EXPECT_EQ(dst.PixelGet(1, 0).v, 127);
        EXPECT_EQ(dst.PixelGet(2, 0).v, 255);
        // Nearest, also for the filters a bit has no form of: bits 0, 1 and 3.
        for (TStretchType type : {STRETCH_NEAREST, STRETCH_BILINEAR, STRETCH_BICUBIC}) {
            ASSERT_TRUE(Stretch1to8(&dst, src, 0, 0, 3, 1, type, nullptr));
            EXPECT_EQ(dst.PixelGet(0, 0).v, 255) << type;
            EXPECT_EQ(dst.PixelGet(1, 0).v, 0) << type;
            EXPECT_EQ(dst.PixelGet(2, 0).v, 255) << type;
        }
    };
    check(&plain);
    check(&tiled);
    check(&readOnly);
}

TEST(Stretch1to8, FullAndEmptyAndTheDefinition)
{
    for (const bool set : {true, false}) {
        CImageTile<CImage1> src;
        ASSERT_TRUE(src.Resize(301, 157));
        src.Fill(TBpp1{uint8_t(set)});
        CImage8 dst(77, 40);
        // 9 is neither of the two expected values, so a pixel the resize left unwritten fails in
        // both passes.
        dst.Fill(TBpp8{9});
        ASSERT_TRUE(Stretch1to8(&dst, &src, 0, 0, 77, 40, STRETCH_COVER, nullptr));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 77; ++x) ASSERT_EQ(dst.PixelGet(x, y).v, set ? 255 : 0);
    }
    CImage1 src;
    FillPattern(src, 23, 17);
    const auto grid = GridOf(src);
    CImage8 dst(10, 7);
    ASSERT_TRUE(Stretch1to8(&dst, &src, 0, 0, 10, 7, STRETCH_COVER, nullptr));
    // For a 1-bit grid ExpectCover returns an 8-bit pixel from 0 to 255, so it compares directly
    // with dst. The steps 23/10 and 17/7 are fractional, which brings in partly covered columns
    // and rows.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(dst.PixelGet(x, y), ExpectCover(grid, 10, 7, x, y));
}

} // namespace

} // namespace stretch_tiles_test
