// Layer resampling, trimming and rotation: pixels land where the canvas geometry
// says, for every raster kind, and offsets always stay on the tile grid.
#include "_vazav/layer/layer.h"
#include "zelk/blend/rot_zoom_tiled.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/layer/layer_kind_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace layer_geometry_test {

using namespace zelk;
using namespace zelk::test;

namespace {

// Gives the whole half-open block x0 .. x0 + w - 1, y0 .. y0 + h - 1 one value k. The tests read
// one pixel of it and expect that value elsewhere in the block, so it has to stay uniform.
void PaintBlock(CVazavLayer& l, int x0, int y0, int w, int h, unsigned k)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) Paint(l, x, y, k);
}

// The remainder check also holds for negative offsets: in C++ a negative multiple of the tile size
// leaves 0, any other negative offset leaves a negative remainder. The upper bound of 0 keeps the
// layer's origin at or before the canvas origin, so there is no gap at the left or top.
void ExpectAligned(const CVazavLayer& l)
{
    EXPECT_EQ(l.OfsX() % IMAGE_TILE_SIZE, 0) << l.OfsX();
    EXPECT_EQ(l.OfsY() % IMAGE_TILE_SIZE, 0) << l.OfsY();
    EXPECT_LE(l.OfsX(), 0);
    EXPECT_LE(l.OfsY(), 0);
}

TEST(LayerGeometry, ResampleScalesSizesAndPaintedBlocksOfEveryKind)
{
    for (TLayerType kind : kRasterKinds) {
        NDoc d(1001, 600);
        CVazavLayer* l = AddKind(d.e, kind, L"a");
        PaintBlock(*l, 200, 100, 64, 64, 9);
        // The reference is read back from the layer, not written as a constant, so the same test
        // serves every raster kind whatever its pixel format.
        const uint64_t colour = Raw(*l, 200, 100);
        l->Resample(0.5, 0.5, true, nullptr);
        EXPECT_EQ(l->Width(), 501) << kind; // 500.5 rounds away from zero
        EXPECT_EQ(l->Height(), 300) << kind;
        ExpectAligned(*l);
        // The block now covers canvas 100 .. 131 x 50 .. 81, exactly its colour
        // inside (area coverage of a uniform area), nothing far away.
        EXPECT_EQ(Raw(*l, 101, 51), colour) << kind;
        // One pixel inside the last covered one, (131, 81); the probes keep off the block's
        // border.
        EXPECT_EQ(Raw(*l, 130, 80), colour) << kind;
        EXPECT_EQ(Raw(*l, 140, 90), 0u) << kind;
        EXPECT_EQ(Raw(*l, 90, 40), 0u) << kind;

        l->Resample(2.0, 2.0, true, nullptr);
        // 1002 and not 1001: the second resample starts from the rounded 501, so halving and
        // doubling does not restore an odd width.
        EXPECT_EQ(l->Width(), 1002);
        // The block is back at 200 .. 263 x 100 .. 163. Both probes lie two pixels inside it,
        // clear of borders that were resampled twice.
        EXPECT_EQ(Raw(*l, 202, 102), colour) << kind;
        EXPECT_EQ(Raw(*l, 261, 161), colour) << kind;
    }
}

TEST(LayerGeometry, ResampleKeepsScaledOffsetsOnTheTileGrid)
{
    // Offset (-128, -256) scales to (-64, -128): the content is re-tiled so the
    // layer stays on the grid, and stays where the scaled canvas puts it.
    NDoc d(1000, 600);
    CVazavLayer* l = AddKind(d.e, Layer32Bpp, L"a");
    PaintBlock(*l, 340, 340, 16, 16, 3);
    PaintBlock(*l, 200, 100, 16, 16, 5);
    ASSERT_TRUE(l->Move(-300, -300)); // content at (-100, -200) needs a negative offset
    // The content at -100 and -200 needs the next tile boundary below it, hence -128 and -256.
    // These are preconditions: with other offsets the resample below would not meet an offset that
    // scales off the grid.
    ASSERT_EQ(l->OfsX(), -128);
    ASSERT_EQ(l->OfsY(), -256);
    const uint64_t a = Raw(*l, 40, 40), b = Raw(*l, -100, -200);
    l->Resample(0.5, 0.5, true, nullptr);
    ExpectAligned(*l);
    // Canvas positions halve: the block at 40 .. 55 lands on 20 .. 27, and the one starting at
    // (-100, -200) lands on -50 .. -43 x -100 .. -93. Each probe is one pixel in from the corner.
    EXPECT_EQ(Raw(*l, 21, 21), a);
    EXPECT_EQ(Raw(*l, -49, -99), b);
    // Offset plus width is the layer's right edge on the canvas. It must still reach the new
    // canvas width, 1000 * 0.5 = 500, although the layer begins left of the canvas.
    EXPECT_GE(l->OfsX() + l->Width(), 500);
}

TEST(LayerGeometry, ResampleOfAnEmptyLayerLeavesItEmptyAtTheNewSize)
{
    NDoc d(300, 200);
    CVazavLayer* l = AddKind(d.e, Layer8Bpp, L"a");
    l->Resample(1.5, 0.25, true, nullptr);
    EXPECT_EQ(l->Width(), 450);
    EXPECT_EQ(l->Height(), 50);
    // Empty tiles must stay unallocated; a resample that wrote out clear pixels would pass the
    // size checks and fail here.
    EXPECT_EQ(l->Img8().AllocatedTiles(), 0);
}

// Trimming by a rectangle at (100, 50) subtracts that origin from every position: (100, 50)
// becomes (0, 0), (499, 349) becomes the last canvas pixel (399, 299), and (20, 10) becomes (-80,
// -40), beside the canvas. The flag decides whether that last pixel is dropped or kept.
TEST(LayerGeometry, TrimCropsOrKeepsTheContentOutsideTheNewCanvas)
{
    for (TLayerType kind : kRasterKinds) {
        NDoc d(600, 400);
        CVazavLayer* l = AddKind(d.e, kind, L"a");
        Paint(*l, 100, 50, 1);
        Paint(*l, 499, 349, 2);
        Paint(*l, 20, 10, 3); // outside the new canvas
        const uint64_t corner = Raw(*l, 100, 50), far = Raw(*l, 499, 349), out = Raw(*l, 20, 10);
        const NRECT r(100, 50, 400, 300);
        {
            // A second document painted with the same three values takes the cropping trim, so
            // that the layer l still holds all its content for the keeping trim below.
            NDoc d2(600, 400);
            CVazavLayer* c = AddKind(d2.e, kind, L"c");
            Paint(*c, 100, 50, 1);
            Paint(*c, 499, 349, 2);
            Paint(*c, 20, 10, 3);
            c->Trim(&r, true);
            EXPECT_EQ(c->Width(), 400) << kind;
            EXPECT_EQ(c->Height(), 300) << kind;
            EXPECT_EQ(c->OfsX(), 0);
            EXPECT_EQ(Raw(*c, 0, 0), corner) << kind;
            EXPECT_EQ(Raw(*c, 399, 299), far) << kind;
            EXPECT_EQ(Raw(*c, -80, -40), 0u) << "cropped content is gone";
        }
        l->Trim(&r, false);
        ExpectAligned(*l);
        EXPECT_EQ(Raw(*l, 0, 0), corner) << kind;
        EXPECT_EQ(Raw(*l, 399, 299), far) << kind;
        EXPECT_EQ(Raw(*l, -80, -40), out) << "kept beside the canvas, kind " << kind;
    }
}

TEST(LayerGeometry, RotateByZeroKeepsEveryPixelAndRightAnglesSampleNearest)
{
    for (TLayerType kind : kRasterKinds) {
        NDoc d(256, 200);
        CVazavLayer* l = AddKind(d.e, kind, L"a");
        // Every second pixel on every second row, shifted by one from painted row to painted row.
        // Each painted pixel has only clear direct neighbours, so any blending would produce
        // values that were not there before.
        for (int y = 0; y < 200; y += 2)
            for (int x = (y / 2) % 2; x < 256; x += 2) Paint(*l, x, y, unsigned(x * 3 + y));
        // The set also holds the value of the unpainted gaps, so clear pixels found after the turn
        // count as known.
        std::set<uint64_t> colours;
        std::vector<uint64_t> before;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 256; ++x) {
                before.push_back(Raw(*l, x, y));
                colours.insert(before.back());
            }
        l->Rotate(0.0, 0, nullptr);
        ExpectAligned(*l);
        int bad = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 256; ++x) bad += Raw(*l, x, y) != before[size_t(y) * 256 + x];
        EXPECT_EQ(bad, 0) << kind;

        // A bilinear quarter turn of a checkerboard would blend; it takes pixels.
        l->Rotate(M_PI / 2, 1, nullptr);
        ExpectAligned(*l);
        // Counts values that were not in the picture before the turn. The scan runs well past the
        // canvas because the turned content may extend beyond it; it checks only which values
        // occur, not where they land.
        int foreign = 0;
        for (int y = -200; y < 400; y += 3)
            for (int x = -200; x < 400; x += 3) foreign += colours.count(Raw(*l, x, y)) == 0;
        EXPECT_EQ(foreign, 0) << kind;
    }
}

TEST(LayerGeometry, RotateTurnsContentAboutTheImageCentre)
{
    NDoc d(400, 400);
    CVazavLayer* l = AddKind(d.e, Layer32Bpp, L"a");
    // Relative to the centre (200, 200) the block lies 100 to the right. The turn takes it to 190
    // .. 209 x 80 .. 99, which holds the probe (200, 90). The two clear probes are its old place
    // and the place a turn the other way would give.
    PaintBlock(*l, 300, 190, 20, 20, 7); // right of the centre
    const uint64_t c = Raw(*l, 300, 190);
    l->Rotate(M_PI / 2, 0, nullptr);
    // A positive quarter turn takes the right side to the top.
    EXPECT_EQ(Raw(*l, 200, 90), c);
    EXPECT_EQ(Raw(*l, 310, 200), 0u);
    EXPECT_EQ(Raw(*l, 200, 310), 0u);
}

TEST(LayerGeometry, RightAngleTurnsMoveEveryPixelExactly)
{
    // Every canvas pixel painted: a turn that lands a pixel one off, or drops an edge
    // row, shows at once. Quarter turns on square canvases, where the canvas holds the
    // turned picture whole.
    struct NCase {
        int w, h;
        double angle;
    };
    const NCase cases[] = {{400, 300, M_PI}, {257, 199, -M_PI}, {256, 256, M_PI / 2}, {131, 131, -M_PI / 2}};
    for (TLayerType kind : kRasterKinds) {
        for (const NCase& c : cases) {
            NDoc d(c.w, c.h);
            CVazavLayer* l = AddKind(d.e, kind, L"a");
            // The value runs from 1 to 250 and is never 0, and it differs between direct
            // neighbours, so a shift by one pixel changes what is passed to Paint.
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) Paint(*l, x, y, unsigned(1 + (x * 7 + y * 13) % 250));
            std::vector<uint64_t> before;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) before.push_back(Raw(*l, x, y));
            const auto old = [&](int x, int y) { return before[size_t(y) * size_t(c.w) + size_t(x)]; };
            l->Rotate(c.angle, 1, nullptr);
            ExpectAligned(*l);
            int wrong = 0;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    // Works backwards from the target pixel to its source. For the corner (0, 0),
                    // a half turn of 400 x 300 takes old (399, 299), a positive quarter turn of
                    // 256 x 256 takes old (255, 0), and a negative one of 131 x 131 takes old (0,
                    // 130).
                    uint64_t want = 0;
                    // Exact comparison is sound here: the angle is the very constant from the
                    // table, with no arithmetic done on it.
                    if (std::abs(c.angle) == M_PI)
                        want = old(c.w - 1 - x, c.h - 1 - y);
                    else if (c.angle > 0) // the right side to the top
                        want = old(c.w - 1 - y, x);
                    else
                        want = old(y, c.h - 1 - x);
                    wrong += Raw(*l, x, y) != want;
                }
            EXPECT_EQ(wrong, 0) << kind << " " << c.w << "x" << c.h << " by " << c.angle;
            // And back: the picture as it was.
            l->Rotate(-c.angle, 1, nullptr);
            int changed = 0;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) changed += Raw(*l, x, y) != old(x, y);
            EXPECT_EQ(changed, 0) << kind << " " << c.w << "x" << c.h << " by " << c.angle << " and back";
        }
    }
}

TEST(LayerGeometry, VectorLayersAreNotRotatedAsPixels)
{
    NDoc d(100, 100);
    CVazavLayer* l = AddKind(d.e, LayerVector, L"v");
    const int w = l->Width(), h = l->Height();
    l->Rotate(0.3, 1, nullptr);
    EXPECT_EQ(l->Width(), w);
    EXPECT_EQ(l->Height(), h);
    EXPECT_EQ(l->OfsX(), 0);
}

TEST(LayerGeometry, MaskFollowsResampleTrimAndRotate)
{
    NDoc d(512, 256);
    CVazavLayer* l = AddKind(d.e, Layer32Bpp, L"a");
    CVazavLayerMask* m = l->CreateMask(CVazavLayerProp::OpLayer);
    ASSERT_NE(m, nullptr);
    for (int y = 100; y < 140; ++y)
        for (int x = 200; x < 240; ++x) Poke(m->Img(), x, y, TBpp16{40000});
    // Takes canvas positions and subtracts the mask's own offset, which may change with each
    // operation. Positions beyond the mask's extent read as 0 instead of reaching outside the
    // image.
    const auto maskAt = [&](int cx, int cy) {
        const int x = cx - m->OfsX(), y = cy - m->OfsY();
        if (x < 0 || y < 0 || x >= m->Width() || y >= m->Height()) return 0;
        return int(Peek(m->Img(), x, y).v);
    };
    l->Resample(0.5, 0.5, true, nullptr);
    // The block 200 .. 239 x 100 .. 139 halves to 100 .. 119 x 50 .. 69, so (110, 60) is in its
    // middle. After the trim the same spot is read at (46, 28).
    EXPECT_EQ(maskAt(110, 60), 40000);
    EXPECT_EQ(maskAt(90, 40), 0);
    const NRECT r(64, 32, 128, 64);
    l->Trim(&r, false);
    EXPECT_EQ(maskAt(110 - 64, 60 - 32), 40000);
    EXPECT_TRUE(LayerOffsetAligned(m->OfsX()) && LayerOffsetAligned(m->OfsY()));
    l->Rotate(0.0, 0, nullptr);
    EXPECT_EQ(maskAt(110 - 64, 60 - 32), 40000);
    EXPECT_TRUE(LayerOffsetAligned(m->OfsX()) && LayerOffsetAligned(m->OfsY()));
}

TEST(RotZoomTiled, IdentityCopiesAndTransparentSamplesNeverOverwrite)
{
    CImageTile<CImage32> src, dst;
    ASSERT_TRUE(src.Resize(200, 150));
    ASSERT_TRUE(dst.Resize(200, 150));
    // Pixels where x + y is a multiple of 3 stay unpainted and therefore transparent; at those
    // places the fill colour of dst must survive the copy.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            if ((x + y) % 3) Poke(src, x, y, Argb(255, uint8_t(x), uint8_t(y), 1));
    dst.Fill(Argb(255, 9, 9, 9));
    BltRotZoomTiled(&dst, &src, 0.0, 1.0, 0, nullptr, 0, 0, 200, 150, 100.0, 75.0, 0, 0, nullptr);
    int bad = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const uint32_t want = (x + y) % 3 ? Argb(255, uint8_t(x), uint8_t(y), 1).argb : Argb(255, 9, 9, 9).argb;
            bad += Peek(dst, x, y).argb != want;
        }
    EXPECT_EQ(bad, 0);

    // Zoom 0, a rectangle outside, and non-finite input draw nothing.
    CImageTile<CImage32> empty;
    ASSERT_TRUE(empty.Resize(200, 150));
    BltRotZoomTiled(&empty, &src, 0.0, 0.0, 0, nullptr, 0, 0, 200, 150, 100.0, 75.0, 0, 0, nullptr);
    BltRotZoomTiled(&empty, &src, 0.0, 1.0, 0, nullptr, 300, 0, 20, 20, 100.0, 75.0, 0, 0, nullptr);
    BltRotZoomTiled(&empty, &src, NAN, 1.0, 1, nullptr, 0, 0, 200, 150, 100.0, 75.0, 0, 0, nullptr);
    // No tile at all may be allocated, which is stricter than finding only clear pixels.
    EXPECT_EQ(empty.AllocatedTiles(), 0);
    // A negative width draws the same rectangle as its positive form.
    CImageTile<CImage32> a, b;
    ASSERT_TRUE(a.Resize(200, 150));
    ASSERT_TRUE(b.Resize(200, 150));
    BltRotZoomTiled(&a, &src, 0.4, 1.3, 2, nullptr, 20, 10, 50, 40, 100.0, 75.0, 0, 0, nullptr);
    // Starts at the opposite corner: 70 - 50 = 20 and 50 - 40 = 10, the same area as above. The
    // centre is passed unchanged, and with an angle and a zoom in play, sampling that depended on
    // the sign of the size would show as different pixels.
    BltRotZoomTiled(&b, &src, 0.4, 1.3, 2, nullptr, 70, 50, -50, -40, 100.0, 75.0, 0, 0, nullptr);
    for (int y = 0; y < 150; y += 5)
        for (int x = 0; x < 200; x += 5) ASSERT_EQ(Peek(a, x, y).argb, Peek(b, x, y).argb) << x << "," << y;
}

} // namespace

} // namespace layer_geometry_test
