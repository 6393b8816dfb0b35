// Layer rotation by an angle (the exact half turn, the steps, refusals) and the
// centring of selected vector objects on the canvas.
#include "_vazav/edit/edit_layer_flip.h"
#include "_vazav/layer/vector_object.h"
#include "tests/_vazav/edit/layer_transform_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace zelk {
namespace {

using test::NLayerActionDoc;
using test::Poke;
using test::Raw;

using test::PaintSome;
using test::TPixels;

// A half turn about the image centre, the point (W / 2, H / 2) of the pixel grid,
// takes canvas pixel (x, y) of a canvas-sized layer to (W - 1 - x, H - 1 - y) exactly,
// whatever the sampling flag says; a pending
// liquify edit is closed first, as its own step.
TEST(LayerRotateDeg, HalfTurnAndTheSteps)
{
    for (bool aa : {true, false}) {
        NLayerActionDoc d(64, 48);
        CVazavLayer* l = d.Add(Layer32Bpp, L"a", 10);
        d.e.SetActive(0);
        const TPixels before = PaintSome(*l, {{3, 4}, {40, 9}, {20, 30}});
        CImageTile<CImage64>* field = d.e.LiquifyBuffer();
        ASSERT_NE(field, nullptr);
        Poke(*field, 30, 30, MakeBpp64(0x0001000000010000ull));
        EXPECT_EQ(EventLayerRotateDeg(d, 180.0, aa, nullptr), EDIT_ROTATE_LAYER_UPDATE);
        for (const auto& p : before) EXPECT_EQ(Raw(*l, 63 - p.first.first, 47 - p.first.second), p.second);
        EXPECT_EQ(d.LastStep(), "Rotate Layer");
        EXPECT_EQ(d.h.Count(), 2); // "Liquify Done", then the turn
        EXPECT_TRUE(d.e.IsEdit());
        d.UndoOne();
        for (const auto& p : before) EXPECT_EQ(Raw(*l, p.first.first, p.first.second), p.second);
    }
}

TEST(LayerRotateDeg, RefusesMissingHiddenAndLockedLayersAndKeepsVectorObjects)
{
    NLayerActionDoc none;
    EXPECT_EQ(EventLayerRotateDeg(none, 30.0, true, nullptr), 0);
    for (int which = 0; which < 2; ++which) {
        NLayerActionDoc d;
        CVazavLayer* l = d.Add(Layer8Bpp, L"a", 10);
        d.e.SetActive(0);
        which ? l->SetLocked(true) : l->SetVisible(false);
        EXPECT_EQ(EventLayerRotateDeg(d, 30.0, true, nullptr), 0);
        EXPECT_FALSE(d.h.CanUndo());
    }
    NLayerActionDoc d;
    CVazavLayer* v = d.Add(LayerVector, L"v", 10);
    d.e.SetActive(0);
    CVazavVector* o = d.e.AddVector(v, 0);
    o->SetRect(10, 10, 20, 10);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    o->RegionCenter(x0, y0);
    EXPECT_EQ(EventLayerRotateDeg(d, 90.0, true, nullptr), EDIT_ROTATE_LAYER_UPDATE);
    o->RegionCenter(x1, y1);
    EXPECT_EQ(d.LastStep(), "Rotate Layer");
    EXPECT_DOUBLE_EQ(x1, x0);
    EXPECT_DOUBLE_EQ(y1, y0);
}

// Centres (100, 100) and (300, 100) on a 1001 x 800 canvas move by 500 - 200 and
// 400 - 100; a fractional distance moves whole pixels toward zero while the step
// keeps it exactly.
TEST(VectorObjectCenter, MovesTheMeanCentreToTheCanvasCentre)
{
    const struct {
        NRECT a, b;
        double dx, dy;
    } cases[] = {
        {NRECT(90, 95, 20, 10), NRECT(290, 95, 20, 10), 300.0, 300.0},
        {NRECT(480, 390, 20, 10), NRECT(481, 390, 20, 10), 9.5, 5.0},
    };
    for (const auto& c : cases) {
        NLayerActionDoc d(1001, 800);
        CVazavLayer* v = d.Add(LayerVector, L"v", 10);
        d.e.SetActive(0);
        CVazavVector* a = d.e.AddVector(v, 0);
        a->SetRect(c.a.x, c.a.y, c.a.width, c.a.height);
        CVazavVector* b = d.e.AddVector(v, 1);
        b->SetRect(c.b.x, c.b.y, c.b.width, c.b.height);
        v->Vector().List().set_selected(0, true);
        v->Vector().List().set_selected(1, true);
        double ax = 0, ay = 0, bx = 0, by = 0;
        a->RegionCenter(ax, ay);
        b->RegionCenter(bx, by);
        const double dx = 500 - (ax + bx) / 2, dy = 400 - (ay + by) / 2;
        ASSERT_DOUBLE_EQ(dx, c.dx);
        ASSERT_DOUBLE_EQ(dy, c.dy);
        EXPECT_EQ(EventVectorObjectCenter(d), EDIT_VECTOR_CENTER_UPDATE);
        double x = 0, y = 0;
        a->RegionCenter(x, y);
        EXPECT_DOUBLE_EQ(x, ax + std::trunc(dx));
        EXPECT_DOUBLE_EQ(y, ay + std::trunc(dy));
        EXPECT_EQ(d.LastStep(), "Vector Centering");
        EXPECT_DOUBLE_EQ(d.h.NextUndo()->m_reals[0], dx);
        d.UndoOne();
        a->RegionCenter(x, y);
        EXPECT_DOUBLE_EQ(x, ax);
    }
}

TEST(VectorObjectCenter, RefusesHiddenLockedAndIgnoresRasterLayers)
{
    for (int which = 0; which < 3; ++which) {
        NLayerActionDoc d;
        CVazavLayer* l = d.Add(which == 2 ? Layer32Bpp : LayerVector, L"v", 10);
        d.e.SetActive(0);
        if (which == 0) l->SetVisible(false);
        if (which == 1) l->SetLocked(true);
        EXPECT_EQ(EventVectorObjectCenter(d), which == 2 ? EDIT_VECTOR_CENTER_UPDATE : 0);
        EXPECT_FALSE(d.h.CanUndo());
    }
}

} // namespace
} // namespace zelk
