/*
 * Exercises tiled images, grids in which each cell either has a tile with pixels of its own or is
 * one flat colour without a tile. The tests draw, fill, blit, copy, crop or optimise, then look at
 * two things: the pixels, mostly through PixelGetAverage with radius 0, and which cells hold
 * tiles, through Tile and PresentTiles. Right pixels with needless tiles therefore still fail.
 * Line buffers are used in a fixed order: CacheMT hands one out, CachePush loads a row into it,
 * the caller changes it and CachePop writes it back.
 */
#include "zelk/core/image_tile.h"
#include "tests/zelk/core/image_sample_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace tiled_image_test {

using namespace zelk;
using zelk::test::Argb;
using zelk::test::FillZero;
using zelk::test::ImageSample;

namespace {

template <class T>
using Tiled = CImageTile<T, IMAGE_TILE_SIZE>;

// Many coordinates below are plain numbers that count on a tile side of 128: a width of 300 makes
// three columns, and x = 130 lies in column 1.
constexpr int kTile = IMAGE_TILE_SIZE;

// Counts the cells that hold a tile. A flat cell has none whatever its colour, so an image filled
// with one colour counts 0.
template <class T>
int PresentTiles(const Tiled<T>& img)
{
    int n = 0;
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) n += img.Tile(col, row) != nullptr;
    return n;
}

// Radius 0 makes the average a single sample. It works for both kinds of cell, as a cell without a
// tile answers with its flat colour.
template <class T>
typename ImageSample<T>::P PixelOf(const Tiled<T>& img, int x, int y)
{
    return img.PixelGetAverage(x, y, 0);
}

template <class T>
class TiledImage : public ::testing::Test {};
using TiledTypes = ::testing::Types<CImage1, CImage8, CImage16, CImage32, CImage64>;
// Each TYPED_TEST runs once per class in the list. That is why those tests take their colours from
// ImageSample: one literal could not suit both a 1-bit and a 64-bit pixel.
TYPED_TEST_SUITE(TiledImage, TiledTypes);

} // namespace

TYPED_TEST(TiledImage, WritingZerosCreatesNoTiles)
{
    using T = TypeParam;
    using S = ImageSample<T>;
    using P = typename S::P;
    // The cells of a newly sized image are flat zero. Each write below puts zeros over them, so
    // each may report success but must leave the grid without a single tile.
    Tiled<T> img;
    ASSERT_TRUE(img.Resize(300, 260));
    CBltInfo<P> clear;
    clear.color = S::Zero();
    EXPECT_TRUE(img.Fill(&clear, 0, 0, 300, 260));
    // The span runs past both sides of the image, so clipping is tested along with the colour.
    EXPECT_TRUE(img.DrawXLine(-5, 400, 200, S::Zero(), S::Full()));
    EXPECT_TRUE(img.DrawXLineAA(10.5, 200.25, 3, S::Zero(), S::Full()));

    Tiled<T> empty;
    ASSERT_TRUE(empty.Resize(300, 260));
    CBltInfo<P> copy;
    EXPECT_TRUE(img.Blt(&copy, 0, 0, empty, 0, 0, 300, 260));
    CBltInfo<P> normal;
    normal.type = TBltType::Normal;
    EXPECT_TRUE(img.Blt(&normal, 7, 9, empty, 0, 0, 300, 260));

    T plain;
    FillZero(plain, 300, 260);
    EXPECT_TRUE(img.Copy(&plain));

    // A zero line popped straight back.
    auto* line = img.CacheMT(3, 0);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(img.CachePush(line, 0, 17, 300), line);
    // The buffer covers whole tiles, 3 x 128 = 384 pixels for a width of 300, so it is cleared by
    // tile columns and not by image width.
    std::memset(static_cast<void*>(line), 0, size_t(img.TileCols()) * Tiled<T>::TILE_ROW_BYTES);
    // False says that nothing was written: the zeros agree with the flat zero cells under the
    // span.
    EXPECT_FALSE(img.CachePop(line, 0, 17, 300));

    EXPECT_EQ(PresentTiles(img), 0);
    EXPECT_TRUE(img.ColoredTilePos().empty());
    EXPECT_FALSE(img.IsLineColored(0, 0, 300));
}

TYPED_TEST(TiledImage, FlatTilesStayFlatUnderTheirOwnColour)
{
    using T = TypeParam;
    using S = ImageSample<T>;
    using P = typename S::P;
    Tiled<T> img;
    ASSERT_TRUE(img.Resize(300, 260));
    img.Fill(S::A());

    CBltInfo<P> copy;
    copy.color = S::A();
    // The rectangle covers rows 100 to 159, so it takes in only parts of the cells in tile rows 0
    // and 1. Even a partial write must leave a cell flat when the colour is the one it already
    // has.
    EXPECT_TRUE(img.Fill(&copy, -10, 100, 400, 60));
    EXPECT_TRUE(img.DrawXLine(0, 299, 128, S::A(), S::Full()));
    Tiled<T> flat;
    ASSERT_TRUE(flat.Resize(300, 260));
    flat.Fill(S::A());
    CBltInfo<P> blit;
    EXPECT_TRUE(img.Blt(&blit, 0, 0, flat, 0, 0, 300, 260));
    EXPECT_EQ(PresentTiles(img), 0);
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) EXPECT_TRUE(img.TileColor(col, row) == S::A());

    // A write that changes the colour makes exactly the tiles it touches present;
    // the rest of such a tile keeps the flat colour.
    EXPECT_TRUE(img.DrawXLine(120, 130, 3, S::B(), S::Full()));
    EXPECT_EQ(PresentTiles(img), 2);
    EXPECT_NE(img.Tile(0, 0), nullptr);
    EXPECT_NE(img.Tile(1, 0), nullptr);
    EXPECT_FALSE(PixelOf(img, 125, 3) == S::A());
    EXPECT_FALSE(PixelOf(img, 130, 3) == S::A());
    // Pixel 119 and row 4 lie in a tile that was just made, right beside the span, and (200, 200)
    // in a cell that was not touched.
    EXPECT_TRUE(PixelOf(img, 119, 3) == S::A());
    EXPECT_TRUE(PixelOf(img, 125, 4) == S::A());
    EXPECT_TRUE(PixelOf(img, 200, 200) == S::A());
}

TYPED_TEST(TiledImage, LineBufferSlotsStayInRange)
{
    using T = TypeParam;
    Tiled<T> img;
    // Before the first Resize there are no line buffers to hand out.
    EXPECT_EQ(img.CacheMT(0, 0), nullptr);
    ASSERT_TRUE(img.Resize(300, 10));
    EXPECT_EQ(img.CacheCount(), 16);
    std::vector<const void*> seen;
    for (int slot = 0; slot < 16; ++slot) {
        const void* line = img.CacheMT(slot, 5);
        ASSERT_NE(line, nullptr) << slot;
        // Slots must not share memory, or workers using different slots would overwrite each
        // other's rows.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), line), 0) << slot;
        seen.push_back(line);
    }
    // Slot -1 is the one negative index accepted, and it means slot 0. Other indexes outside 0 to
    // 15 give null.
    EXPECT_EQ(img.CacheMT(-1, 0), img.CacheMT(0, 0));
    for (int slot : {-2, -100, 16, 17, 1 << 30}) EXPECT_EQ(img.CacheMT(slot, 0), nullptr) << slot;

    // A refused count leaves the sixteen buffers as they were, while an accepted count of 4 leaves
    // only slots 0 to 3.
    EXPECT_FALSE(img.AllocateCacheMT(17));
    EXPECT_FALSE(img.AllocateCacheMT(-1));
    EXPECT_EQ(img.CacheCount(), 16);
    EXPECT_TRUE(img.AllocateCacheMT(4));
    EXPECT_NE(img.CacheMT(3, 0), nullptr);
    EXPECT_EQ(img.CacheMT(4, 0), nullptr);
    // Resizing brings back all sixteen.
    ASSERT_TRUE(img.Resize(300, 10));
    EXPECT_NE(img.CacheMT(15, 0), nullptr);
}

TYPED_TEST(TiledImage, SizesAreBoundedAndLargeCanvasesStayCheap)
{
    using T = TypeParam;
    using S = ImageSample<T>;
    Tiled<T> img;
    ASSERT_TRUE(img.Resize(300, 200));
    EXPECT_EQ(img.TileCols(), 3);
    EXPECT_EQ(img.TileRows(), 2);
    // 32760 is the longest side accepted. A refused size must leave the image as it was, not half
    // resized.
    for (const auto& bad : {std::pair<int, int>{32761, 5}, {5, 32761}, {-1, 5}, {5, -1}}) {
        EXPECT_FALSE(img.Resize(bad.first, bad.second)) << bad.first << "x" << bad.second;
        EXPECT_EQ(img.Width(), 300);
        EXPECT_EQ(img.Height(), 200);
    }

    ASSERT_TRUE(img.Resize(32760, 32760));
    // 32760 / 128 is just under 256, so the last column is a partial one, and 256 x 256 cells make
    // 65536.
    EXPECT_EQ(img.TileCols(), 256);
    EXPECT_EQ(img.TileCount(), 65536);
    // Clipped to the image, the span is the single pixel in the bottom right corner, so one of the
    // 65536 cells gets a tile.
    EXPECT_TRUE(img.DrawXLine(32759, 40000, 32759, S::A(), S::Full()));
    EXPECT_EQ(PresentTiles(img), 1);
    EXPECT_NE(img.Tile(255, 255), nullptr);
    EXPECT_TRUE(PixelOf(img, 32759, 32759) == S::A());
    EXPECT_TRUE(PixelOf(img, 32758, 32759) == S::Zero());
    EXPECT_TRUE(img.IsLineColored(0, 32759, 32760));
    // Row 32758 - 128 = 32630 belongs to tile row 254, directly above the row that holds the only
    // tile.
    EXPECT_FALSE(img.IsLineColored(0, 32758 - kTile, 32760));

    // Without its tables the image draws and reads nothing, and can be resized.
    img.FreeTilesColors();
    EXPECT_EQ(img.Tile(255, 255), nullptr);
    EXPECT_EQ(img.TileAlloc(0, 0), nullptr);
    EXPECT_FALSE(img.DrawXLine(0, 9, 0, S::A(), S::Full()));
    EXPECT_TRUE(PixelOf(img, 32759, 32759) == S::Zero());
    EXPECT_TRUE(img.ColoredRect().IsNull());
    ASSERT_TRUE(img.Resize(32760, 32760));
    EXPECT_EQ(PresentTiles(img), 0);

    // An empty grid: nothing to draw, nothing to crash on.
    ASSERT_TRUE(img.Resize(0, 5));
    EXPECT_EQ(img.TileCount(), 0);
    CBltInfo<typename S::P> info;
    EXPECT_FALSE(img.Fill(&info, 0, 0, 10, 10));
    EXPECT_FALSE(img.DrawXLine(0, 3, 0, S::A(), S::Full()));
    EXPECT_TRUE(img.ColoredRect().IsNull());
}

TYPED_TEST(TiledImage, ResizeToTheSameSizeEmptiesTheImage)
{
    using T = TypeParam;
    using S = ImageSample<T>;
    Tiled<T> img;
    ASSERT_TRUE(img.Resize(300, 200));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) EXPECT_TRUE(PixelOf(img, x, y) == S::Zero());
    EXPECT_TRUE(img.ColoredRect().IsNull());
    // The order matters: the fill leaves a flat colour in the cells and the line after it makes
    // tiles, so the image holds both kinds of content when it is resized.
    img.DrawXLine(0, 299, 150, S::A(), S::Full());
    img.Fill(S::B());
    img.DrawXLine(0, 299, 10, S::A(), S::Full());
    const void* line = img.CacheMT(7, 0);
    ASSERT_TRUE(img.Resize(300, 200));
    // The size is unchanged, so the line buffers keep their addresses, although every cell is
    // emptied.
    EXPECT_EQ(img.CacheMT(7, 0), line);
    EXPECT_EQ(PresentTiles(img), 0);
    EXPECT_TRUE(PixelOf(img, 5, 10) == S::Zero());
    EXPECT_TRUE(img.TileColor(2, 1) == S::Zero());
}

TYPED_TEST(TiledImage, TileCopiesMirrorPresentAndAbsentCells)
{
    using T = TypeParam;
    using S = ImageSample<T>;
    T plain;
    FillZero(plain, 300, 260);
    plain.PixelSet(5, 5, S::A());     // cell (0, 0)
    plain.PixelSet(290, 140, S::A()); // cell (2, 1)
    Tiled<T> src;
    // Copying a plain image makes tiles only for cells with a non-zero pixel, here two of the
    // nine.
    ASSERT_TRUE(src.Copy(&plain));
    EXPECT_EQ(PresentTiles(src), 2);

    Tiled<T> copy;
    ASSERT_TRUE(copy.Copy(src));
    EXPECT_EQ(PresentTiles(copy), 2);
    EXPECT_TRUE(PixelOf(copy, 290, 140) == S::A());
    EXPECT_TRUE(PixelOf(copy, 291, 140) == S::Zero());

    // Displaced by one cell: (0, 0) lands in (1, 0), (2, 1) falls off the grid.
    Tiled<T> aligned;
    ASSERT_TRUE(aligned.Resize(300, 260));
    aligned.Fill(S::B());
    aligned.CopyAligned(kTile, 0, src);
    EXPECT_EQ(PresentTiles(aligned), 1);
    EXPECT_NE(aligned.Tile(1, 0), nullptr);
    EXPECT_TRUE(PixelOf(aligned, kTile + 5, 5) == S::A());
    // Both cells lose colour B, for different reasons: (0, 0) has no source cell one step to its
    // left, and (2, 1) mirrors the source's flat zero cell (1, 1).
    EXPECT_TRUE(aligned.TileColor(0, 0) == S::Zero());
    EXPECT_TRUE(aligned.TileColor(2, 1) == S::Zero());

    // Sync over one cell only.
    Tiled<T> dst;
    ASSERT_TRUE(dst.Resize(300, 260));
    dst.Fill(S::B());
    // Row 200 is in tile row 1, so the destination has tiles of its own there, which the syncs
    // below must replace or leave.
    dst.DrawXLine(0, 299, 200, S::A(), S::Full());
    // Five by five pixels inside cell (2, 1). Sync works on whole cells, so pixel (290, 140)
    // arrives as well, though it lies outside the rectangle.
    const NRECT r(260, 130, 5, 5);
    dst.Sync(src, &r);
    EXPECT_NE(dst.Tile(2, 1), nullptr);
    EXPECT_TRUE(PixelOf(dst, 290, 140) == S::A());
    EXPECT_TRUE(PixelOf(dst, 290, 141) == S::Zero());
    EXPECT_NE(dst.Tile(0, 1), nullptr);  // untouched by the rectangle
    EXPECT_TRUE(PixelOf(dst, 0, 200) == S::A());
    EXPECT_TRUE(dst.TileColor(0, 0) == S::B());
    // This rectangle lies in cell (0, 1), where the source has no tile. Mirroring that cell means
    // dropping the destination's tile along with its line at row 200.
    const NRECT other(0, 128, 100, 1);
    dst.Sync(src, &other);
    EXPECT_EQ(dst.Tile(0, 1), nullptr);
    EXPECT_TRUE(PixelOf(dst, 0, 200) == S::Zero());
}

TEST(TiledImage32, SyncFollowsTheDirtyGrid)
{
    Tiled<CImage32> src, dst;
    ASSERT_TRUE(src.Resize(300, 260));
    ASSERT_TRUE(dst.Resize(300, 260));
    const TBpp32 red = Argb(255, 255, 0, 0);
    src.DrawXLine(0, 299, 10, red, 255);   // cells (0..2, 0)
    src.DrawXLine(0, 299, 250, red, 255);  // cells (0..2, 2)

    // A dirty grid with units of 64 does not match the tile grid, and Sync copies nothing for it,
    // even with the whole area marked.
    CDirtyRect wrongUnit(300, 260, 64);
    wrongUnit.Add(0, 0, 300, 260);
    dst.Sync(src, &wrongUnit);
    EXPECT_EQ(PresentTiles(dst), 0);

    CDirtyRect dirty(300, 260, kTile);
    dirty.Add(130, 5, 10, 10);    // cell (1, 0)
    dirty.Add(10, 250, 1, 1);     // cell (0, 2)
    dst.Sync(src, &dirty);
    EXPECT_EQ(PresentTiles(dst), 2);
    EXPECT_EQ(dst.PixelGetAverage(135, 10, 0).argb, red.argb);
    EXPECT_EQ(dst.PixelGetAverage(10, 250, 0).argb, red.argb);
    // These two pixels are red in the source, but their cells were not marked, so the destination
    // stays empty there.
    EXPECT_EQ(dst.PixelGetAverage(10, 10, 0).argb, 0u);
    EXPECT_EQ(dst.PixelGetAverage(290, 250, 0).argb, 0u);
}

TEST(TiledImage32, CropKeepsTheOverlapAtTheOrigin)
{
    const TBpp32 red = Argb(255, 255, 0, 0), blue = Argb(255, 0, 0, 255);
    // Each case starts from a fresh image of the same content: two red pixels in cell (1, 1) and a
    // blue one at the origin.
    const auto make = [&](Tiled<CImage32>& img) {
        ASSERT_TRUE(img.Resize(300, 200));
        img.DrawXLine(140, 141, 150, red, 255);
        img.DrawXLine(0, 0, 0, blue, 255);
    };
    Tiled<CImage32> img;
    make(img);
    const NRECT r(130, 140, 50, 20);
    img.Crop(&r);
    ASSERT_EQ(img.Width(), 50);
    ASSERT_EQ(img.Height(), 20);
    // The red pixels move by the rectangle's corner: (140, 150) minus (130, 140) is (10, 10). The
    // zeros on either side show that the shift is exact.
    EXPECT_EQ(img.PixelGetAverage(10, 10, 0).argb, red.argb);
    EXPECT_EQ(img.PixelGetAverage(11, 10, 0).argb, red.argb);
    EXPECT_EQ(img.PixelGetAverage(12, 10, 0).argb, 0u);
    EXPECT_EQ(img.PixelGetAverage(9, 10, 0).argb, 0u);
    EXPECT_EQ(PresentTiles(img), 1);
    EXPECT_NE(img.CacheMT(15, 0), nullptr);

    // Reaching left of and above the image: the overlap, placed at the origin.
    Tiled<CImage32> left;
    make(left);
    // The rectangle spans x from -20 to 179 and y from -30 to 159. Its overlap with the image is
    // 180 x 160 and starts at the image's own origin, so the pixels keep their places.
    const NRECT out(-20, -30, 200, 190);
    left.Crop(&out);
    ASSERT_EQ(left.Width(), 180);
    ASSERT_EQ(left.Height(), 160);
    EXPECT_EQ(left.PixelGetAverage(0, 0, 0).argb, blue.argb);
    EXPECT_EQ(left.PixelGetAverage(140, 150, 0).argb, red.argb);

    // The image's own size, or nothing left: no change.
    Tiled<CImage32> same;
    make(same);
    // The first rectangle has the image's size but starts at (7, 7), so it is the equal size that
    // makes Crop do nothing. The second starts to the right of the last column.
    const NRECT own(7, 7, 300, 200), miss(400, 0, 10, 10);
    same.Crop(&own);
    same.Crop(&miss);
    same.Crop(nullptr);
    EXPECT_EQ(same.Width(), 300);
    EXPECT_EQ(same.PixelGetAverage(0, 0, 0).argb, blue.argb);
}

TEST(TiledImage32, AreaAverageCountsOutsideSamplesAsEmpty)
{
    Tiled<CImage32> img;
    ASSERT_TRUE(img.Resize(300, 200));
    img.Fill(Argb(255, 255, 255, 255));
    // Nine samples at the corner, five outside: alpha 4 x 255 / 9 = 113, colour white.
    EXPECT_EQ(img.PixelGetAverage(0, 0, 1).argb, Argb(113, 255, 255, 255).argb);
    EXPECT_EQ(img.PixelGetAverage(150, 100, 3).argb, Argb(255, 255, 255, 255).argb);
    EXPECT_EQ(img.PixelGetAverage(-1, 0, 0).argb, 0u);

    // Transparent neighbours lower the alpha, not the colour: one red pixel
    // among nine across a tile corner averages to alpha 255 / 9 = 28, pure red.
    Tiled<CImage32> one;
    ASSERT_TRUE(one.Resize(300, 200));
    one.DrawXLine(128, 128, 128, Argb(255, 255, 0, 0), 255);
    EXPECT_EQ(one.PixelGetAverage(127, 127, 1).argb, Argb(28, 255, 0, 0).argb);
    // Far outside, the whole square is empty.
    EXPECT_EQ(one.PixelGetAverage(-10, -10, 2).argb, 0u);
}

TEST(TiledImage8, AreaAverageOfValues)
{
    Tiled<CImage8> img;
    ASSERT_TRUE(img.Resize(200, 200));
    // Rows 126 .. 128 of column band 126 .. 128 hold 10, 20, 30 by row:
    // (3 x 10 + 3 x 20 + 3 x 30) / 9 = 20; at the edge (0, 0) with r = 1 the four
    // inside samples 90, 90, 90, 90 and five zeros give 360 / 9 = 40.
    for (int y = 126; y <= 128; ++y) img.DrawXLine(126, 128, y, TBpp8{uint8_t((y - 125) * 10)}, 255);
    EXPECT_EQ(img.PixelGetAverage(127, 127, 1).v, 20);
    img.DrawXLine(0, 1, 0, TBpp8{90}, 255);
    img.DrawXLine(0, 1, 1, TBpp8{90}, 255);
    EXPECT_EQ(img.PixelGetAverage(0, 0, 1).v, 40);
}

TEST(TiledImage32, PartAndSpotEdgeCases)
{
    const TBpp32 red = Argb(255, 255, 0, 0);
    Tiled<CImage32> img;
    ASSERT_TRUE(img.Resize(300, 200));
    EXPECT_FALSE(img.IsLineColored(0, 0, 300));
    // A span of row 5 allocates exactly tile (0, 0).
    EXPECT_TRUE(img.DrawXLine(0, 9, 5, red, 255));
    EXPECT_EQ(PresentTiles(img), 1);
    ASSERT_NE(img.Tile(0, 0), nullptr);
    for (int x = 0; x < 12; ++x) EXPECT_EQ(img.PixelGetAverage(x, 5, 0).argb, x <= 9 ? red.argb : 0u);
    EXPECT_EQ(img.PixelGetAverage(3, 4, 0).argb, 0u);
    TBpp32 colour;
    // With a tile present the result points into that tile. A cell without a tile and a position
    // outside the image both give null.
    EXPECT_EQ(img.PixelAddress(3, 5, &colour), img.Tile(0, 0)->PixelAddress(3, 5));
    EXPECT_EQ(img.PixelAddress(200, 5, &colour), nullptr);
    EXPECT_EQ(img.PixelAddress(300, 5, &colour), nullptr);

    // The only non-zero pixel bounds the detailed coloured area.
    Tiled<CImage32> spot;
    ASSERT_TRUE(spot.Resize(300, 200));
    // Alpha is 0 but red is 1, so the pixel looks empty and still counts, because the coloured
    // area goes by the whole value.
    spot.DrawXLine(200, 200, 130, Argb(0, 1, 0, 0), 255);
    // The coarse answer is made of whole cells cut to the image: cell (1, 1) is 128 wide but only
    // 200 - 128 = 72 high.
    const NRECT coarse = spot.ColoredRect(), wantCoarse(128, 128, 128, 72);
    EXPECT_TRUE(coarse.Same(&wantCoarse));
    const NRECT detail = spot.ColoredRectDetail(), wantDetail(200, 130, 1, 1);
    EXPECT_TRUE(detail.Same(&wantDetail));
    // The rectangle touches cell (1, 1) far from the one coloured pixel. The test is by cell, so
    // it still counts as coloured.
    EXPECT_TRUE(spot.IsTileColored(NRECT(250, 199, 3, 3)));
    EXPECT_FALSE(spot.IsTileColored(NRECT(0, 0, 128, 128)));

    // A transparent red tile optimises to colour 0; one different pixel keeps it.
    Tiled<CImage32> opt;
    ASSERT_TRUE(opt.Resize(300, 200));
    CImage32* tile = opt.TileAlloc(1, 1);
    ASSERT_NE(tile, nullptr);
    tile->Fill(Argb(0, 255, 0, 0));
    opt.OptimizeTile(1, 1, true);
    EXPECT_EQ(opt.Tile(1, 1), nullptr);
    EXPECT_EQ(opt.TileColor(1, 1).argb, 0u);
    tile = opt.TileAlloc(0, 0);
    tile->Fill(red);
    // A transparent pixel with colour bits in the last corner. It keeps the tile from collapsing,
    // and its colour bits are cleared all the same.
    tile->PixelSet(127, 127, Argb(0, 9, 9, 9));
    opt.OptimizeTile(0, 0, true);
    ASSERT_NE(opt.Tile(0, 0), nullptr);
    EXPECT_EQ(opt.Tile(0, 0)->PixelGet(127, 127).argb, 0u);  // cleaned
    EXPECT_EQ(opt.ColoredTilePos().size(), 1u);
}

TEST(TiledImage32, SpansEndingOnATileBorderStayOutOfTheNextColumn)
{
    // Two workers may own neighbouring tile columns; a line one pushes and pops back must
    // not write the other's column with what it read before the other drew.
    const TBpp32 red = Argb(255, 255, 0, 0), blue = Argb(255, 0, 0, 255);
    Tiled<CImage32> img;
    ASSERT_TRUE(img.Resize(3 * kTile, 8));
    auto* line = img.CacheMT(0, 0);
    ASSERT_NE(line, nullptr);
    // The pushed span is pixels 0 to 127 and ends exactly on the tile border. Had the push also
    // loaded column 1, the pop below would put that older content over the blue line.
    ASSERT_EQ(img.CachePush(line, 0, 2, kTile), line);
    ASSERT_TRUE(img.DrawXLine(kTile, kTile + 3, 2, blue, 255)); // the neighbour draws meanwhile
    auto* px = reinterpret_cast<TBpp32*>(line);
    for (int x = 0; x < kTile; ++x) px[x] = red;
    EXPECT_TRUE(img.CachePop(line, 0, 2, kTile));
    EXPECT_EQ(img.PixelGetAverage(kTile - 1, 2, 0).argb, red.argb);
    EXPECT_EQ(img.PixelGetAverage(kTile, 2, 0).argb, blue.argb);

    Tiled<CImage32> middle; // only the middle column holds a tile
    ASSERT_TRUE(middle.Resize(3 * kTile, 8));
    ASSERT_TRUE(middle.DrawXLine(kTile, kTile + 3, 2, blue, 255));
    // A span one pixel longer than the first column reaches x = 128 and finds the tile. Spans that
    // only meet the border, or lie wholly outside the image on either side, do not.
    struct Case {
        int x, w;
        bool colored;
    } cases[] = {{0, kTile, false}, {0, kTile + 1, true}, {kTile, 1, true},
                 {2 * kTile, kTile, false}, {3 * kTile, 5, false}, {-4, 4, false}};
    for (const Case& c : cases)
        EXPECT_EQ(middle.IsLineColored(c.x, 2, c.w), c.colored) << c.x << "+" << c.w;
}

TEST(TiledImage32, BlitsFromEmptySourcesSkipOrClear)
{
    const TBpp32 red = Argb(255, 255, 0, 0);
    Tiled<CImage32> empty;
    ASSERT_TRUE(empty.Resize(300, 200));
    Tiled<CImage32> dst;
    ASSERT_TRUE(dst.Resize(300, 200));
    dst.Fill(red);
    CBltInfo<TBpp32> normal;
    normal.type = TBltType::Normal;
    // In Normal mode a fully transparent source changes nothing, so the red cells must stay flat
    // and no tile is made.
    EXPECT_TRUE(dst.Blt(&normal, 0, 0, empty, 0, 0, 300, 200));
    EXPECT_EQ(PresentTiles(dst), 0);
    EXPECT_EQ(dst.PixelGetAverage(20, 20, 0).argb, red.argb);
    // Copy writes the empty source into rows 0 .. 9: the three tiles of tile row 0
    // change and become present.
    CBltInfo<TBpp32> copy;
    EXPECT_TRUE(dst.Blt(&copy, 0, 0, empty, 0, 0, 300, 10));
    EXPECT_EQ(dst.PixelGetAverage(20, 5, 0).argb, 0u);
    EXPECT_EQ(dst.PixelGetAverage(20, 10, 0).argb, red.argb);
    EXPECT_EQ(PresentTiles(dst), 3);
    // Xor has no 32-bit kernel of its own and runs Copy, so it clears as well.
    CBltInfo<TBpp32> xorInfo;
    xorInfo.type = TBltType::Xor;
    EXPECT_TRUE(dst.Blt(&xorInfo, 0, 150, empty, 0, 0, 300, 10));
    EXPECT_EQ(dst.PixelGetAverage(20, 155, 0).argb, 0u);
    EXPECT_EQ(dst.PixelGetAverage(20, 160, 0).argb, red.argb);
    // Source and destination must differ.
    EXPECT_FALSE(dst.Blt(&copy, 0, 0, dst, 0, 0, 10, 10));
    // The destination starts at x = 300, just past the last column, so nothing overlaps and the
    // call reports false.
    EXPECT_FALSE(dst.Blt(&copy, 300, 0, empty, 0, 0, 10, 10));
}

TEST(TiledImage32, TransparencyTestReadsOnlyPixelsOfTheImage)
{
    Tiled<CImage32> img;
    EXPECT_FALSE(img.HasTransparentPixel());
    // 130 x 130 needs two tiles each way, with only 2 pixels of the last tile belonging to the
    // image. Its cells are flat zero, so it starts out transparent.
    ASSERT_TRUE(img.Resize(130, 130));
    EXPECT_TRUE(img.HasTransparentPixel());
    img.Fill(Argb(255, 1, 2, 3));
    EXPECT_FALSE(img.HasTransparentPixel());
    // Beyond the width, inside the edge tile: no pixel of the image.
    CImage32* edge = img.TileAlloc(1, 1);
    ASSERT_NE(edge, nullptr);
    // Inside the edge tile, x = 5 is image column 128 + 5 = 133, past the width of 130. A scan of
    // the whole tile would wrongly report this pixel.
    edge->PixelSet(5, 1, MakeBpp32(0));
    EXPECT_FALSE(img.HasTransparentPixel());
    // The last pixel of the image, (129, 129). An alpha of 254 is already enough to count as
    // transparent.
    edge->PixelSet(1, 1, Argb(254, 1, 2, 3));
    EXPECT_TRUE(img.HasTransparentPixel());
}

TEST(TiledImage8, FillAndFilterKeepAbsentTilesAbsent)
{
    Tiled<CImage8> img;
    ASSERT_TRUE(img.Resize(300, 200));
    img.Fill(TBpp8{255});
    EXPECT_EQ(PresentTiles(img), 0);
    const NRECT whole(0, 0, 300, 200);
    EXPECT_TRUE(img.ColoredRect().Same(&whole));
    TBpp8 colour{0};
    // Without a tile there is no address to give, so the flat colour is returned through the third
    // argument.
    EXPECT_EQ(img.PixelAddress(299, 199, &colour), nullptr);
    EXPECT_EQ(colour.v, 255);

    img.DrawXLine(0, 3, 0, TBpp8{100}, 255);
    // The filter works on tiles and flat colours alike: the drawn 100 becomes 255 - 100 = 155, and
    // flat 255 becomes flat 0 without a tile being made.
    ASSERT_TRUE(img.Filter(TFilterType::Not, TBpp8{0}));
    EXPECT_EQ(img.PixelGetAverage(0, 0, 0).v, 155);
    EXPECT_EQ(img.PixelGetAverage(10, 0, 0).v, 0);
    EXPECT_EQ(img.TileColor(2, 1).v, 0);
    ASSERT_TRUE(img.Filter(TFilterType::Or, TBpp8{0x0F}));
    EXPECT_EQ(img.PixelGetAverage(0, 0, 0).v, 155 | 0x0F);
    EXPECT_EQ(img.TileColor(2, 1).v, 0x0F);
    EXPECT_EQ(PresentTiles(img), 1);
    // This filter is refused for 8-bit images, and a refusal must leave the cells as they were.
    EXPECT_FALSE(img.Filter(TFilterType::Grey, TBpp8{0}));
    EXPECT_EQ(img.TileColor(2, 1).v, 0x0F);

    // Popping zeros over an absent tile of colour 255 makes it present.
    Tiled<CImage8> flat;
    ASSERT_TRUE(flat.Resize(300, 200));
    flat.Fill(TBpp8{255});
    TBpp8* line = flat.CacheMT(0, 0);
    // No push comes first: the test fills the buffer itself, and the pop writes the first 10
    // pixels of it to row 3.
    std::memset(line, 0, size_t(flat.TileCols()) * kTile);
    EXPECT_TRUE(flat.CachePop(line, 0, 3, 10));
    EXPECT_EQ(PresentTiles(flat), 1);
    EXPECT_EQ(flat.PixelGetAverage(5, 3, 0).v, 0);
    EXPECT_EQ(flat.PixelGetAverage(5, 4, 0).v, 255);
}

TEST(TiledImage16, AboveSpansKeepTheLargerValue)
{
    Tiled<CImage16> img;
    ASSERT_TRUE(img.Resize(300, 10));
    img.Fill(TBpp16{30000});
    // 20000 is below the 30000 already there, so no pixel changes and no tile is made. With 50000
    // the span crosses x = 128 and writes.
    EXPECT_TRUE(img.DrawXLineAbove(120, 135, 2, TBpp16{20000}, 65535));
    EXPECT_EQ(PresentTiles(img), 0);
    EXPECT_TRUE(img.DrawXLineAbove(120, 135, 2, TBpp16{50000}, 65535));
    EXPECT_EQ(img.PixelGetAverage(130, 2, 0).v, 50000);
    EXPECT_EQ(img.PixelGetAverage(119, 2, 0).v, 30000);
}

TEST(TiledImage32, CopyOfARectangleLeavesBothFlatCellsFlat)
{
    const TBpp32 red = Argb(255, 255, 0, 0), blue = Argb(255, 0, 0, 255);
    Tiled<CImage32> src, dst;
    ASSERT_TRUE(src.Resize(300, 200));
    ASSERT_TRUE(dst.Resize(300, 200));
    src.Fill(red);
    dst.Fill(blue);
    // Cell (0, 0) whole: only its colour changes; cell (1, 0) in part: present.
    const NRECT r(0, 0, 140, 128);
    dst.Copy(src, &r);
    EXPECT_EQ(dst.Tile(0, 0), nullptr);
    EXPECT_EQ(dst.TileColor(0, 0).argb, red.argb);
    ASSERT_NE(dst.Tile(1, 0), nullptr);
    // Column 139 is the last one inside the rectangle. Column 140 is in the same new tile and must
    // keep the blue of the cell it came from.
    EXPECT_EQ(dst.PixelGetAverage(139, 5, 0).argb, red.argb);
    EXPECT_EQ(dst.PixelGetAverage(140, 5, 0).argb, blue.argb);
    EXPECT_EQ(dst.PixelGetAverage(10, 150, 0).argb, blue.argb);
    // A part of a cell whose flat colours already agree changes nothing.
    const NRECT again(0, 130, 5, 5);
    src.Fill(blue);
    dst.Copy(src, &again);
    EXPECT_EQ(dst.Tile(0, 1), nullptr);
}

TEST(TiledImage1, PlainCopyCreatesTilesOnlyWhereBitsAreSet)
{
    CImage1 plain(300, 200);
    plain.Fill(false);
    // Column 131 is the fourth column of cell (1, 0), so one set bit decides which single tile is
    // made.
    plain.PixelSet(131, 70, TBpp1{1});
    Tiled<CImage1> img;
    ASSERT_TRUE(img.Copy(&plain));
    EXPECT_EQ(PresentTiles(img), 1);
    EXPECT_NE(img.Tile(1, 0), nullptr);
    EXPECT_EQ(img.PixelGetAverage(131, 70, 0).v, 1);
    EXPECT_EQ(img.PixelGetAverage(130, 70, 0).v, 0);
    // A plain image too large for a canvas is refused.
    CImage1 wide(40000, 1);
    EXPECT_FALSE(img.Copy(&wide));
}

TEST(TiledImage8, TwoByTwoReadsCrossTileBordersAndTheEdge)
{
    Tiled<CImage8> img;
    ASSERT_TRUE(img.Resize(200, 130));
    img.DrawXLine(127, 128, 127, TBpp8{10}, 255);
    img.DrawXLine(127, 128, 128, TBpp8{20}, 255);
    TBpp8 a, b, c, d;
    // The four pixels come from four different tiles, and the values show that a and b are the
    // upper row, c and d the lower.
    img.PixelGet2x2(127, 127, &a, &b, &c, &d);
    EXPECT_EQ(a.v, 10);
    EXPECT_EQ(b.v, 10);
    EXPECT_EQ(c.v, 20);
    EXPECT_EQ(d.v, 20);
    img.Fill(TBpp8{9});
    // (199, 129) is the last pixel, so three of the four lie outside the image and read 0. Their
    // cell (1, 1) extends past the edge and is flat 9, so reading by cell alone would give 9.
    img.PixelGet2x2(199, 129, &a, &b, &c, &d);
    EXPECT_EQ(a.v, 9);
    EXPECT_EQ(b.v, 0);
    EXPECT_EQ(c.v, 0);
    EXPECT_EQ(d.v, 0);
}

TEST(TiledImage32, OptimizeCollapsesTheFlatTilesOfARectangle)
{
    const TBpp32 red = Argb(255, 255, 0, 0);
    Tiled<CImage32> img;
    ASSERT_TRUE(img.Resize(300, 200));
    const NRECT all(0, 0, 300, 200);
    // This makes a tile for each cell the rectangle touches, even though they are all zero, which
    // gives Optimize something to remove.
    img.TileAllocRect(&all);
    EXPECT_EQ(PresentTiles(img), 6);
    img.Tile(0, 0)->Fill(red);
    img.Tile(2, 1)->PixelSet(3, 3, red);
    // Cells (0, 0) and (1, 0) only.
    const NRECT top(100, 50, 40, 10);
    img.Optimize(&top);
    EXPECT_EQ(img.Tile(0, 0), nullptr);
    EXPECT_EQ(img.TileColor(0, 0).argb, red.argb);
    // The tile was all zero and collapses to colour 0. The equally empty tile at (0, 1) survives
    // until the second call, because the first rectangle does not reach it.
    EXPECT_EQ(img.Tile(1, 0), nullptr);
    EXPECT_EQ(img.TileColor(1, 0).argb, 0u);
    EXPECT_NE(img.Tile(0, 1), nullptr);
    img.Optimize(&all);
    EXPECT_EQ(PresentTiles(img), 1);
    EXPECT_NE(img.Tile(2, 1), nullptr);
    EXPECT_EQ(img.PixelGetAverage(259, 131, 0).argb, red.argb);
    EXPECT_EQ(img.PixelGetAverage(5, 5, 0).argb, red.argb);
}

// The fused stroke-close pass leaves image and copy as the two passes do: flat
// tiles collapse, transparent pixels lose their colour bits, and the copy mirrors
// every cell of the rectangle (its own earlier tiles included), nothing outside.
TEST(TiledImage32, OptimizeSyncIsOptimizeThenSync)
{
    const TBpp32 red = Argb(255, 255, 0, 0), ghost = Argb(0, 40, 50, 60), blue = Argb(255, 0, 0, 255);
    // Run twice per rectangle so that both ways start from equal but separate images. The grid is
    // five columns by three rows, the last column 17 pixels wide.
    const auto make = [&](Tiled<CImage32>& img, Tiled<CImage32>& copy) {
        ASSERT_TRUE(img.Resize(4 * kTile + 17, 3 * kTile));
        ASSERT_TRUE(copy.Resize(4 * kTile + 17, 3 * kTile));
        img.TileAlloc(0, 0)->Fill(red);           // flat: collapses
        img.TileAlloc(1, 0)->PixelSet(5, 7, red); // one pixel: stays
        img.TileAlloc(2, 0)->Fill(ghost);         // transparent with colour bits
        CImage32* mixed = img.TileAlloc(3, 1);    // both
        mixed->Fill(ghost);
        mixed->PixelSet(kTile - 1, kTile - 1, red);
        img.TileAlloc(4, 2)->PixelSet(3, 3, red); // the narrow last column
        img.SetTileColor(0, 2, blue);             // flat cell
        copy.TileAlloc(1, 1)->Fill(blue);         // the copy's own tiles
        copy.TileAlloc(4, 2)->Fill(blue);
        copy.SetTileColor(2, 2, red);
    };
    // The part rectangle covers x from 131 to 386 and y from 5 to 132, so it cuts through cells in
    // columns 1 to 3 and rows 0 and 1. The edge one is a single pixel row in the narrow last
    // column.
    const NRECT all(0, 0, 4 * kTile + 17, 3 * kTile), part(kTile + 3, 5, 2 * kTile, kTile),
        edge(4 * kTile, 2 * kTile + 1, 17, 1), outside(-500, -500, 10, 10);
    for (const NRECT* r : {&all, &part, &edge, &outside, static_cast<const NRECT*>(nullptr)}) {
        Tiled<CImage32> a, aCopy, b, bCopy;
        make(a, aCopy);
        make(b, bCopy);
        a.Optimize(r);
        aCopy.Sync(a, r);
        b.OptimizeSync(bCopy, r);
        // Both pairs must agree cell by cell: a tile present or absent in both, the same flat
        // colour, and the same pixels over the whole tile, those past the image's edge included.
        for (const auto& [want, got] : {std::pair{&a, &b}, std::pair{&aCopy, &bCopy}})
            for (int row = 0; row < want->TileRows(); ++row)
                for (int col = 0; col < want->TileCols(); ++col) {
                    const CImage32* w = want->Tile(col, row);
                    const CImage32* g = got->Tile(col, row);
                    ASSERT_EQ(w == nullptr, g == nullptr) << col << ", " << row;
                    EXPECT_EQ(want->TileColor(col, row).argb, got->TileColor(col, row).argb);
                    if (!w) continue;
                    for (int y = 0; y < kTile; ++y)
                        for (int x = 0; x < kTile; ++x)
                            ASSERT_EQ(w->PixelGet(x, y).argb, g->PixelGet(x, y).argb)
                                << col << ", " << row << " at " << x << ", " << y;
                }
    }
}

// Tiles an image lets go of serve the next images that need tiles: whatever those
// held before, a new tile reads as its cell's flat colour, and a tile the copy
// fills reads as its source.
TYPED_TEST(TiledImage, ReusedTilesReadAsNewOnes)
{
    using T = TypeParam;
    using S = ImageSample<T>;
    using P = typename S::P;
    // Each round lets tiles go in a different way: when the image is destroyed, by Clear, and by
    // giving one cell a flat colour. The pattern is shifted by column and row, so old content
    // would show up in the checks below.
    for (int round = 0; round < 3; ++round) {
        Tiled<T> old;
        ASSERT_TRUE(old.Resize(5 * kTile, 3 * kTile));
        for (int row = 0; row < old.TileRows(); ++row)
            for (int col = 0; col < old.TileCols(); ++col) {
                T* tile = old.TileAlloc(col, row);
                ASSERT_NE(tile, nullptr);
                for (int y = 0; y < kTile; ++y)
                    for (int x = 0; x < kTile; ++x) tile->PixelSet(x, y, S::At(x + col, y + row));
            }
        if (round == 1) old.Clear();
        if (round == 2) old.SetTileColor(2, 1, S::B());
    }
    Tiled<T> img, source;
    ASSERT_TRUE(img.Resize(4 * kTile, 2 * kTile));
    ASSERT_TRUE(source.Resize(4 * kTile, 2 * kTile));
    source.Fill(S::B());
    img.SetTileColor(1, 0, S::A());
    // The four cells cover the ways a cell gets its content: a new tile over zero, a new tile over
    // colour A, a copy of a flat cell, and a copy of a cell that has a tile.
    ASSERT_NE(img.TileAlloc(0, 0), nullptr);
    ASSERT_NE(img.TileAlloc(1, 0), nullptr);
    img.CopyTile(2, 1, source);
    ASSERT_NE(source.TileAlloc(3, 1), nullptr);
    img.CopyTile(3, 1, source);
    // Steps of 3 and 5 do not divide the tile side, so the samples fall on different columns and
    // rows from tile to tile.
    for (int y = 0; y < 2 * kTile; y += 3)
        for (int x = 0; x < 4 * kTile; x += 5) {
            const int col = x / kTile, row = y / kTile;
            const P want = row == 1 && col >= 2 ? S::B() : col == 1 && row == 0 ? S::A() : S::Zero();
            ASSERT_TRUE(PixelOf(img, x, y) == want) << x << ", " << y;
        }
}

// A colour fill is the colour in every pixel, whether or not its bytes repeat.
TEST(PlainImage, FillWritesTheColourWhateverItsBytes)
{
    CImage64 wide(130, 7);
    // The first three values repeat one byte and could be filled bytewise. The last has eight
    // different bytes, and such a fill would get it wrong.
    for (const uint64_t v : {0ull, 0x0101010101010101ull, 0xFFFFFFFFFFFFFFFFull, 0x0102030405060708ull}) {
        wide.Fill(MakeBpp64(v));
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 130; ++x) ASSERT_EQ(wide.PixelGet(x, y).argb, v) << x << ", " << y;
    }
    CImage16 narrow(33, 5);
    for (const uint16_t v : {0, 0x2020, 0x1234, 65535}) {
        narrow.Fill(TBpp16{v});
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 33; ++x) ASSERT_EQ(narrow.PixelGet(x, y).v, v) << x << ", " << y;
    }
}

namespace {

// One pixel drawn through a line buffer, as the kernels draw.
void PutThroughRow(Tiled<CImage32>& img, int x, int y)
{
    // The whole row is loaded and written back with one pixel changed. Cells whose part of the row
    // stayed the same must not get tiles, or the step that draws into a present tile would change
    // the stamp.
    TBpp32* line = img.CachePush(img.CacheMT(0, y), 0, y, img.Width());
    line[x] = Argb(255, 9, 9, 9);
    img.CachePop(line, 0, y, img.Width());
}

} // namespace

// The cell stamp follows every change of what the cells hold (a tile made or
// destroyed, a flat colour, the grid) and stays through drawing into present
// tiles: a cache of a survey of the cells is sound exactly when it is.
TEST(TiledImageStamp, ChangesWithTheCellsAndStaysWhilePixelsAreDrawn)
{
    const TBpp32 red = Argb(255, 255, 0, 0);
    // One action on the shared image, and whether it must change the stamp. The action is a plain
    // function pointer, so the lambdas cannot capture and build their colours themselves.
    struct Step {
        const char* name;
        void (*apply)(Tiled<CImage32>&);
        bool changes;
    };
    // The steps run in this order on one image and build on each other: the first makes the tile
    // at (1, 1) that later ones draw into and copy, and the row step makes the tile at (2, 0) that
    // is flattened afterwards.
    const Step steps[] = {
        {"new tile", [](Tiled<CImage32>& i) { i.TileAlloc(1, 1); }, true},
        {"tile already there", [](Tiled<CImage32>& i) { i.TileAlloc(1, 1); }, false},
        {"pixel into a present tile",
         [](Tiled<CImage32>& i) { i.Tile(1, 1)->PixelSet(3, 3, Argb(255, 1, 2, 3)); }, false},
        {"row back into a present tile", [](Tiled<CImage32>& i) { PutThroughRow(i, 140, 130); }, false},
        {"row making a tile", [](Tiled<CImage32>& i) { PutThroughRow(i, 260, 5); }, true},
        {"a tile that stays", [](Tiled<CImage32>& i) { i.OptimizeTile(1, 1, true); }, false},
        {"flat colour", [](Tiled<CImage32>& i) { i.SetTileColor(0, 0, Argb(255, 0, 0, 255)); }, true},
        {"tile made flat",
         [](Tiled<CImage32>& i) {
             i.Tile(2, 0)->Fill(Argb(255, 255, 0, 0));
             i.OptimizeTile(2, 0, true);
         },
         true},
        {"copy of the same cell", [](Tiled<CImage32>& i) { i.CopyTile(1, 0, i, 1, 0); }, false},
        {"copy of a present cell", [](Tiled<CImage32>& i) { i.CopyTile(0, 1, i, 1, 1); }, true},
        {"fill", [](Tiled<CImage32>& i) { i.Fill(Argb(255, 255, 0, 0)); }, true},
        {"clear", [](Tiled<CImage32>& i) { i.Clear(); }, true},
        {"filter", [](Tiled<CImage32>& i) { i.Filter(TFilterType::Not, TBpp32{}); }, true},
        {"crop",
         [](Tiled<CImage32>& i) {
             // The crop leaves 256 x 200, the very size passed by the next step, which must change
             // the stamp although the grid keeps its shape.
             const NRECT r(0, 0, 256, 200);
             i.Crop(&r);
         },
         true},
        {"same size", [](Tiled<CImage32>& i) { i.Resize(256, 200); }, true},
    };
    Tiled<CImage32> img;
    ASSERT_TRUE(img.Resize(300, 200));
    img.SetTileColor(2, 0, red);
    uint64_t was = img.CellsStamp();
    for (const Step& s : steps) {
        s.apply(img);
        const uint64_t now = img.CellsStamp();
        // Only equality is compared. Each step is measured against the stamp left by the one
        // before, so one wrong step does not upset the rest.
        EXPECT_EQ(now != was, s.changes) << s.name;
        was = now;
    }
    // Two images never share a stamp, whatever was done to them.
    Tiled<CImage32> other;
    ASSERT_TRUE(other.Resize(300, 200));
    EXPECT_NE(other.CellsStamp(), img.CellsStamp());
}

} // namespace tiled_image_test
