// Syncing a tiled image with another over a rectangle: whole cells, clipped to the
// grid, and only between images of one size.
#include "zelk/core/image_tile.h"
#include "tests/zelk/core/image_sample_util.h"

#include <gtest/gtest.h>

using namespace zelk;
using zelk::test::ImageSample;

namespace {

constexpr int kTile = IMAGE_TILE_SIZE;

template <class T>
class TiledSync : public ::testing::Test {
protected:
    using S = ImageSample<T>;
    using P = typename S::P;

    // Three by three cells, the last row and column partial. The source: cell (0, 0)
    // holds pixels, cell (1, 1) is flat A, the rest flat 0.
    // The destination: everything flat B.
    void SetUp() override
    {
        ASSERT_TRUE(src.Resize(300, 300));
        ASSERT_TRUE(dst.Resize(300, 300));
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) src.TileAlloc(0, 0)->PixelSetNC(x, y, S::At(x, y));
        CBltInfo<P> flat;
        flat.color = S::A();
        src.Fill(&flat, kTile, kTile, kTile, kTile);
        src.OptimizeTile(1, 1, false);
        ASSERT_EQ(src.Tile(1, 1), nullptr);
        dst.Fill(S::B());
        CBltInfo<P> mark;
        mark.color = S::A();
        // A pixel tile in every cell, so that a released one shows.
        for (int row = 0; row < dst.TileRows(); ++row)
            for (int col = 0; col < dst.TileCols(); ++col) dst.Fill(&mark, col * kTile, row * kTile, 1, 1);
    }

    P At(int x, int y) const { return dst.PixelGetAverage(x, y, 0); }
    bool Untouched(int col, int row) const
    {
        if (!dst.Tile(col, row) || !(At(col * kTile, row * kTile) == S::A())) return false;
        for (int x = 1; x < 5; ++x)
            if (!(At(col * kTile + x, row * kTile) == S::B())) return false;
        return true;
    }

    CImageTile<T> src;
    CImageTile<T> dst;
};

using AllImages = ::testing::Types<CImage1, CImage8, CImage16, CImage32, CImage64>;
TYPED_TEST_SUITE(TiledSync, AllImages);

TYPED_TEST(TiledSync, CellsTheRectangleTouchesMirrorTheSource)
{
    using S = ImageSample<TypeParam>;
    auto& dst = this->dst;
    // Two rows from the corner of cell (0, 0) into the third column: the top six cells.
    const NRECT r(127, 127, 130, 2);
    dst.Sync(this->src, &r);
    for (int y = 0; y < kTile; y += 5)
        for (int x = 0; x < kTile; x += 3) ASSERT_TRUE(this->At(x, y) == S::At(x, y)) << x << "," << y;
    // Flat source cells release the destination's tile and take the source's value.
    EXPECT_EQ(dst.Tile(1, 0), nullptr);
    EXPECT_TRUE(dst.TileColor(1, 0) == S::Zero());
    EXPECT_EQ(dst.Tile(1, 1), nullptr);
    EXPECT_TRUE(dst.TileColor(1, 1) == S::A());
    EXPECT_TRUE(this->At(200, 200) == S::A());
    for (int cell : {2, 3, 5}) EXPECT_EQ(dst.Tile(cell % 3, cell / 3), nullptr) << cell;
    for (int col = 0; col < 3; ++col) EXPECT_TRUE(this->Untouched(col, 2)) << col;
}

TYPED_TEST(TiledSync, RectanglesOutsideTheGridAreClipped)
{
    auto& dst = this->dst;
    const NRECT over(-1000, -1000, 1000 + 10, 1000 + 10);  // only cell (0, 0)
    dst.Sync(this->src, &over);
    EXPECT_FALSE(this->Untouched(0, 0));
    EXPECT_TRUE(this->Untouched(1, 0));
    EXPECT_TRUE(this->Untouched(0, 1));
    const NRECT past(290, 290, 5000, 5000);  // only cell (2, 2)
    dst.Sync(this->src, &past);
    EXPECT_EQ(dst.Tile(2, 2), nullptr);
    EXPECT_TRUE(this->Untouched(1, 1));
}

TYPED_TEST(TiledSync, NothingChangesWithoutAUsableRectangleOrSize)
{
    auto& dst = this->dst;
    const NRECT whole(0, 0, 300, 300);
    const NRECT empty;
    const NRECT flat(0, 0, 300, 0);
    const NRECT outside(400, 0, 10, 10);
    dst.Sync(this->src, static_cast<const NRECT*>(nullptr));
    dst.Sync(this->src, &empty);
    dst.Sync(this->src, &flat);
    dst.Sync(this->src, &outside);
    dst.Sync(dst, &whole);
    CImageTile<TypeParam> wider;
    ASSERT_TRUE(wider.Resize(301, 300));
    dst.Sync(wider, &whole);
    CImageTile<TypeParam> taller;
    ASSERT_TRUE(taller.Resize(300, 301));
    dst.Sync(taller, &whole);
    for (int row = 0; row < dst.TileRows(); ++row)
        for (int col = 0; col < dst.TileCols(); ++col) EXPECT_TRUE(this->Untouched(col, row)) << col << "," << row;
}

} // namespace
