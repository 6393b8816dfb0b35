// Layer moves: the pending distance with the shift constraint, and the committed
// move that re-tiles content of every raster kind without losing a pixel.
#include "_vazav/layer/layer.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/layer/layer_kind_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace zelk;
using namespace zelk::test;

namespace {

TEST(LayerMove, ShiftConstraintAndRounding)
{
    NDoc d(100, 100);
    CVazavLayer* l = AddKind(d.e, Layer32Bpp, L"a");
    ASSERT_NE(l, nullptr);
    // With the constraint on, the smaller component is dropped, so (10, -3) becomes (10, 0). When
    // both are equally long neither wins and the move stays diagonal.
    const struct {
        double x, y;
        bool shift;
        double wantX, wantY;
    } cases[] = {
        {10, -3, true, 10, 0}, {3, -10, true, 0, -10}, {5, 5, true, 5, 5},
        {5, -5, true, 5, -5},  {3, -10, false, 3, -10},
    };
    for (const auto& c : cases) {
        // The constraint is a setting of the document and is applied inside SetMoving, so it has
        // to be set first.
        d.e.SetMoveShift(c.shift);
        l->SetMoving(c.x, c.y);
        EXPECT_EQ(l->MovingX(), c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(l->MovingY(), c.wantY) << c.x << "," << c.y;
        EXPECT_EQ(l->MovingFixedX(), c.wantX);
        EXPECT_EQ(l->MovingFixedY(), c.wantY);
    }
    d.e.SetMoveShift(false);
    // Halves round up, towards positive infinity: 2.5 gives 3 but -2.5 gives -2. Rounding halves
    // away from zero would put the layer one pixel off for negative distances.
    const struct {
        double v;
        int rounded;
    } rounding[] = {{2.5, 3}, {-2.5, -2}, {-2.6, -3}, {0.49, 0}};
    for (const auto& c : rounding) {
        l->SetMoving(c.v, 0);
        EXPECT_EQ(l->MovingX_Int(), c.rounded) << c.v;
    }
    // AddMoving moves the live pair only; FixMoving takes it as the reference.
    l->SetMoving(1, 1);
    l->AddMoving(2, 3);
    EXPECT_EQ(l->MovingX(), 3);
    EXPECT_EQ(l->MovingFixedY(), 1);
    l->FixMoving();
    EXPECT_EQ(l->MovingFixedY(), 4);
}

TEST(LayerMove, GetMoveParamKeepsOffsetsOnTheTileGridAndReachesTheCanvasEdges)
{
    NDoc d(1000, 800);
    CVazavLayer* l = AddKind(d.e, Layer32Bpp, L"a");
    // The offset is the left or top edge rounded down to a multiple of 128, and never above 0. For
    // x = -50 it is -128, the content starts at -50 + 128 = 78 inside the image, and the width
    // grows to 1000 + 128 = 1128. Content past the right edge widens the image instead: 900 + 200
    // = 1100.
    const struct {
        NRECT r;
        int px, py, ox, oy, w, h;
    } cases[] = {
        {NRECT(-50, 10, 200, 100), 78, 10, -128, 0, 1128, 800},
        {NRECT(900, 0, 200, 100), 900, 0, 0, 0, 1100, 800},
        {NRECT(-300, -1, 50, 900), 84, 127, -384, -128, 1384, 1028},
        {NRECT(10, 10, 20, 20), 10, 10, 0, 0, 1000, 800},
    };
    for (const auto& c : cases) {
        NRECT r = c.r;
        // Width and height go in as the canvas size and come back as the size of the image needed;
        // the other four are outputs.
        int px, py, ox, oy, w = 1000, h = 800;
        l->GetMoveParam(r, px, py, ox, oy, w, h);
        EXPECT_EQ(px, c.px) << c.r.x;
        EXPECT_EQ(py, c.py) << c.r.x;
        EXPECT_EQ(ox, c.ox) << c.r.x;
        EXPECT_EQ(oy, c.oy) << c.r.x;
        EXPECT_EQ(w, c.w) << c.r.x;
        EXPECT_EQ(h, c.h) << c.r.x;
    }
}

TEST(LayerMove, EveryRasterKindMovesItsPixelsExactlyAndBack)
{
    const struct {
        int dx, dy;
    } moves[] = {{-50, 0}, {30, -200}, {700, 500}, {-1, -1}};
    for (TLayerType kind : kRasterKinds) {
        NDoc d(400, 300);
        CVazavLayer* l = AddKind(d.e, kind, L"a");
        ASSERT_NE(l, nullptr);
        for (int i = 0; i < 40; ++i) Paint(*l, 20 + i * 9, 15 + (i * 37) % 260, unsigned(i * 977 + 1));
        // Painting the first and the last canvas pixel stretches the content over the whole
        // canvas, so a move that loses an edge is noticed.
        Paint(*l, 0, 0, 5);
        Paint(*l, 399, 299, 6);
        std::vector<uint64_t> before;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) before.push_back(Raw(*l, x, y));

        for (const auto& m : moves) {
            ASSERT_TRUE(l->Move(m.dx, m.dy)) << kind;
            EXPECT_EQ(l->OfsX() % IMAGE_TILE_SIZE, 0);
            EXPECT_EQ(l->OfsY() % IMAGE_TILE_SIZE, 0);
            EXPECT_LE(l->OfsX(), 0);
            EXPECT_LE(l->OfsY(), 0);
            EXPECT_GE(l->OfsX() + l->Width(), 400) << "the image reaches the right canvas edge";
            EXPECT_GE(l->OfsY() + l->Height(), 300);
            int bad = 0;
            // Source pixel (x, y) is looked up at its shifted canvas position, also where that
            // lies outside the canvas: moved-out content has to be kept.
            for (int y = 0; y < 300; y += 3)
                for (int x = 0; x < 400; x += 3)
                    bad += Raw(*l, x + m.dx, y + m.dy) != before[size_t(y) * 400 + x];
            EXPECT_EQ(bad, 0) << "kind " << kind << " move " << m.dx << "," << m.dy;
            // Undoing each move lets the next one start from the original position, so the
            // snapshot stays valid for all of them.
            ASSERT_TRUE(l->Move(-m.dx, -m.dy));
        }
        // Back where it started: canvas-sized at offset 0, every pixel as before.
        EXPECT_EQ(l->OfsX(), 0);
        EXPECT_EQ(l->OfsY(), 0);
        EXPECT_EQ(l->Width(), 400);
        EXPECT_EQ(l->Height(), 300);
        int bad = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) bad += Raw(*l, x, y) != before[size_t(y) * 400 + x];
        EXPECT_EQ(bad, 0) << kind;
    }
}

TEST(LayerMove, EmptyLayersStayCanvasSizedAndFarMovesAreRefused)
{
    NDoc d(300, 200);
    CVazavLayer* l = AddKind(d.e, Layer32Bpp, L"a");
    // With no content there is nothing to shift: the move succeeds but leaves no offset and no
    // larger image behind.
    ASSERT_TRUE(l->Move(-1000, 5000));
    EXPECT_EQ(l->OfsX(), 0);
    EXPECT_EQ(l->OfsY(), 0);
    EXPECT_EQ(l->Width(), 300);
    EXPECT_EQ(l->Height(), 200);

    // Content that would need an image beyond the largest side stays where it was.
    Paint(*l, 10, 10, 77);
    // The content would end beyond the largest side, so Move returns false and must leave both
    // offset and pixels alone.
    EXPECT_FALSE(l->Move(IMAGE_TILE_MAX_SIDE, 0));
    EXPECT_EQ(l->OfsX(), 0);
    EXPECT_EQ(Raw(*l, 10, 10), Argb(255, 77, 0, 7).argb);
}

TEST(LayerMove, MoveZeroBakesAnOffsetBackIntoACanvasSizedImage)
{
    NDoc d(300, 200);
    CVazavLayer* l = AddKind(d.e, Layer8Bpp, L"a");
    Paint(*l, 250, 20, 9);
    ASSERT_TRUE(l->Move(-200, 0)); // content at canvas x 50: no offset needed
    ASSERT_TRUE(l->Move(-100, 0)); // at canvas x -50
    // The content at -50 needs an offset rounded down to the tile grid, which is -128.
    EXPECT_EQ(l->OfsX(), -128);
    ASSERT_TRUE(l->Move(60, 0)); // at canvas x 10: the offset goes again
    EXPECT_EQ(l->OfsX(), 0);
    EXPECT_EQ(l->Width(), 300);
    EXPECT_EQ(Raw(*l, 10, 20), 10u);
}

TEST(LayerMove, TheOperandDecidesWhetherLayerOrMaskMoves)
{
    // Without the link only the operand chosen for the mask moves; with it, both do, even though
    // the operand is the mask.
    const struct {
        CVazavLayerProp::TOperand op;
        bool linked, layerMoves, maskMoves;
    } cases[] = {
        {CVazavLayerProp::OpMask, false, false, true},
        {CVazavLayerProp::OpLayer, false, true, false},
        {CVazavLayerProp::OpMask, true, true, true},
    };
    for (const auto& c : cases) {
        NDoc d(300, 200);
        CVazavLayer* l = AddKind(d.e, Layer32Bpp, L"a");
        CVazavLayerMask* m = l->CreateMask(c.op);
        ASSERT_NE(m, nullptr);
        l->SetMaskLinked(c.linked);
        Paint(*l, 100, 100, 3);
        Poke(m->Img(), 50, 60, TBpp16{1234});
        // The layer pixel goes from (100, 100) to (90, 120) and the mask pixel from (50, 60) to
        // (40, 80).
        ASSERT_TRUE(l->Move(-10, 20));
        EXPECT_EQ(Raw(*l, 90, 120) != 0, c.layerMoves);
        EXPECT_EQ(Raw(*l, 100, 100) != 0, !c.layerMoves);
        // The mask has an offset of its own, which must be subtracted to turn the canvas position
        // into one inside its image.
        const int mx = 40 - m->OfsX(), my = 80 - m->OfsY();
        EXPECT_EQ(Peek(m->Img(), mx, my).v == 1234, c.maskMoves);
        // Image and canvas coordinates agree only while the mask's offset is at the origin, so the
        // old place is expected to hold the value only then.
        EXPECT_EQ(Peek(m->Img(), 50, 60).v == 1234, !c.maskMoves && m->OfsOrigin());
    }
}

} // namespace
