// Quarter turns of plain images and the mirror and flip of a rectangle on plain and
// tiled images: each against the mapping of pixel positions, the inverses restoring
// a non-square image, and rectangles larger than the image clipped to it.
#include "_vazav/layer/image_turn.h"

#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zelk::test {
namespace {


// Writes a pattern that depends on the seed and the position, so a pixel that lands in the wrong
// place shows as a difference.
template <class I>
void Fill(I& img, int seed)
{
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) img.PixelSetNC(x, y, PatternPixel<typename I::PixelType>(seed, x, y));
}

// Sizes are compared first, which keeps the reads of b inside its bounds and makes a 37 x 23 image
// differ from its 23 x 37 turn before a pixel is looked at.
template <class I>
bool Same(const I& a, const I& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(a.PixelGet(x, y) == b.PixelGet(x, y))) return false;
    return true;
}

template <class I>
class PlainTurns : public ::testing::Test {};
using PlainTypes = ::testing::Types<CImage8, CImage32>;
TYPED_TEST_SUITE(PlainTurns, PlainTypes);

TYPED_TEST(PlainTurns, TurnsMapPixelsAndTheirInversesRestoreANonSquareImage)
{
    // Unequal sides make a forgotten swap of width and height show up at once.
    constexpr int W = 37, H = 23;
    TypeParam orig, img, temp, twice;
    ASSERT_TRUE(orig.Resize(W, H));
    Fill(orig, 3);
    ASSERT_TRUE(img.Copy(orig));
    RotRight(&img, &temp);
    ASSERT_EQ(img.Width(), H);
    ASSERT_EQ(img.Height(), W);
    // A right turn sends (x, y) to (H - 1 - y, x): the top-left pixel (0, 0) lands at (22, 0), the
    // top-right corner.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_TRUE(img.PixelGet(H - 1 - y, x) == orig.PixelGet(x, y)) << x << "," << y;
    EXPECT_TRUE(Same(temp, orig)); // the temporary keeps the unturned image
    RotLeft(&img, &temp);
    EXPECT_TRUE(Same(img, orig)) << "right then left";

    RotLeft(&img, &temp);
    // A left turn sends (x, y) to (y, W - 1 - x): (0, 0) lands at (0, 36), the bottom-left corner.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_TRUE(img.PixelGet(y, W - 1 - x) == orig.PixelGet(x, y)) << x << "," << y;
    // Undoes the left turn, so that the four turns below start from the original.
    RotRight(&img, &temp);

    for (int k = 0; k < 4; ++k) RotRight(&img, &temp);
    EXPECT_TRUE(Same(img, orig)) << "four rights";

    // The half turn is checked twice: against two right turns, and then directly against the
    // position mapping, so that an error shared by both routines cannot hide.
    ASSERT_TRUE(twice.Copy(orig));
    RotRight(&twice, &temp);
    RotRight(&twice, &temp);
    Rot180(&img, &temp);
    EXPECT_TRUE(Same(img, twice)) << "half turn";
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_TRUE(img.PixelGet(W - 1 - x, H - 1 - y) == orig.PixelGet(x, y));
}

// Mirror and flip of rect into a copy of orig, position by position.
template <class I>
void ExpectReversed(const I& got, const I& orig, NRECT r, bool alongX)
{
    for (int y = 0; y < orig.Height(); ++y)
        for (int x = 0; x < orig.Width(); ++x) {
            const bool in = x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
            // Inside the rectangle the source is the position reflected within it. With r.x = 10
            // and width 150, x = 10 reads from 20 + 150 - 1 - 10 = 159. Outside it the pixel must
            // be unchanged, so an empty rectangle turns this into a plain equality check.
            const int sx = in && alongX ? 2 * r.x + r.width - 1 - x : x;
            const int sy = in && !alongX ? 2 * r.y + r.height - 1 - y : y;
            ASSERT_TRUE(canvas_turn::Get(got, x, y) == canvas_turn::Get(orig, sx, sy)) << x << "," << y;
        }
}

template <class I>
class RectReversals : public ::testing::Test {};
using ReversalTypes = ::testing::Types<CImage8, CImage32, CImageTile<CImage1>, CImageTile<CImage8>,
                                       CImageTile<CImage32>, CImageTile<CImage64>>;
TYPED_TEST_SUITE(RectReversals, ReversalTypes);

template <class T>
void FillAny(CImageTile<T>& img, int seed)
{
    // A sparse image: absent tiles beside painted ones.
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            if (x < 128 || y >= 128) {
                // The shift picks the 128-pixel tile and the mask the position in it: x = 130 is
                // pixel 2 of tile 1. In a 300 x 200 image, tiles (1, 0) and (2, 0) stay absent.
                T* tile = img.TileAlloc(x >> 7, y >> 7);
                if (tile) tile->PixelSetNC(x & 127, y & 127, PatternPixel<typename T::PixelType>(seed, x, y));
            }
}
// Overload resolution prefers the more specialised tiled form above, so this one serves the plain
// images.
template <class I>
void FillAny(I& img, int seed)
{
    Fill(img, seed);
}
// ASSERT_TRUE needs a function returning void, and on failure it leaves this helper, not the test
// that called it.
template <class I>
void CopyAny(I& dst, const I& src)
{
    ASSERT_TRUE(dst.Copy(src));
}

TYPED_TEST(RectReversals, MirrorAndFlipReverseTheRectangleOnlyAndOversizedOnesClip)
{
    constexpr int W = 300, H = 200;
    TypeParam orig;
    ASSERT_TRUE(orig.Resize(W, H));
    FillAny(orig, 5);
    struct Case {
        NRECT rect, effective;
    };
    // The first rectangle crosses tile borders in both directions and has an odd height, so its
    // middle row stays put. The second is one column wide, so its mirror changes nothing. The last
    // two reach past the image and must be clipped before they are reversed: reflecting about the
    // centre of the unclipped rectangle would move the pixels elsewhere.
    for (const Case& c : {Case{NRECT(10, 20, 150, 171), NRECT(10, 20, 150, 171)},
                          Case{NRECT(120, 100, 1, 60), NRECT(120, 100, 1, 60)},
                          Case{NRECT(-50, -40, 1000, 900), NRECT(0, 0, W, H)},
                          Case{NRECT(250, 150, 400, 400), NRECT(250, 150, 50, 50)}})
        for (bool alongX : {true, false}) {
            TypeParam img;
            CopyAny(img, orig);
            if (alongX) Mirror(&img, &c.rect);
            else UpsideDown(&img, &c.rect);
            ExpectReversed(img, orig, c.effective, alongX);
            // Reversing the same rectangle a second time must restore the image, which the empty
            // rectangle then checks pixel by pixel.
            if (alongX) Mirror(&img, &c.rect);
            else UpsideDown(&img, &c.rect);
            ExpectReversed(img, orig, NRECT(0, 0, 0, 0), alongX);
        }
}

// The rectangle covers the whole image, so all its cells are visited, yet swapping absent tiles
// must not allocate any.
TEST(RectReversalTiles, EmptyTilesStayAbsent)
{
    CImageTile<CImage32> img;
    ASSERT_TRUE(img.Resize(300, 200));
    const NRECT r(0, 0, 300, 200);
    Mirror(&img, &r);
    UpsideDown(&img, &r);
    EXPECT_EQ(img.AllocatedTiles(), 0);
}

} // namespace
} // namespace zelk::test
