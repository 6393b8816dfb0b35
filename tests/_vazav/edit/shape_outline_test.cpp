// The shape outline drawn with the pen: the fade's pressure ramp, two coinciding
// points as one stroke point, a segment drawn along its line and undone, the depths
// it draws on, and the refusals that record nothing.
#include "_vazav/edit/edit_shape_outline.h"
#include "_vazav/layer/undo_act.h"
#include "tests/_vazav/edit/edit_test_canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace zelk::test {
namespace {

using TPts = std::vector<CVector2<double>>;

TEST(ShapeOutline, FadeRampsThePressureAtBothEnds)
{
    const std::vector<double> ten{0, .25, .5, .75, 1, 1, 1, .5, .25, 0};
    EXPECT_EQ(ShapeStrokePressures(10, true), ten);
    EXPECT_EQ(ShapeStrokePressures(10, false), std::vector<double>(10, 1.0));
    // f = trunc(0.4 n) = 0: full pressure throughout.
    EXPECT_EQ(ShapeStrokePressures(2, true), std::vector<double>(2, 1.0));
    // n = 5, f = 2: 0, .5, 1, 1 (i = 3 is not above n - f), then 0.
    EXPECT_EQ(ShapeStrokePressures(5, true), (std::vector<double>{0, .5, 1, 1, 0}));
}

struct NOutlineCanvas : NEditCanvas {
    explicit NOutlineCanvas(TLayerType kind) : NEditCanvas(kind)
    {
        control.SetBrushInfo(&control.PenInfo());
        control.SetColor(MakeBpp32(0xFF000000u));
    }
    // Pixels of the layer that differ from empty.
    int Inked(const NRECT& r)
    {
        int n = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                switch (layer->Type()) {
                case Layer64Bpp: n += Peek(layer->Img64(), x, y).a != 0; break;
                case Layer32Bpp: n += Peek(layer->Img32(), x, y).a != 0; break;
                case Layer16Bpp: n += Peek(layer->Img16(), x, y).v != 0; break;
                case Layer8Bpp: n += Peek(layer->Img8(), x, y).v != 0; break;
                default: n += Peek(layer->Img1(), x, y).v != 0; break;
                }
            }
        return n;
    }
};

TEST(ShapeOutline, CoincidingPointsDrawOneDab)
{
    NOutlineCanvas c(Layer32Bpp);
    EventFillBrush(*c.ev, TPts{{60, 60}, {60, 60}}, true, true);
    EXPECT_GT(c.Inked(NRECT(40, 40, 40, 40)), 0);
    EXPECT_EQ(c.Inked(NRECT(0, 0, NEditCanvas::W, 30)), 0);
    EXPECT_EQ(c.LastName(), "Brush (Shape)");
}

TEST(ShapeOutline, SegmentIsDrawnAlongItsLineOnEveryRasterDepth)
{
    for (TLayerType kind : {Layer64Bpp, Layer32Bpp, Layer16Bpp, Layer8Bpp, Layer1Bpp}) {
        NOutlineCanvas c(kind);
        EventFillBrush(*c.ev, TPts{{30, 100}, {200, 100}}, true, false);
        EXPECT_GT(c.Inked(NRECT(40, 95, 150, 10)), 100) << kind;
        EXPECT_EQ(c.Inked(NRECT(0, 150, NEditCanvas::W, 100)), 0) << kind;
        EXPECT_EQ(c.LastName(), "Brush (Shape)") << kind;
        ASSERT_TRUE(c.undo.CanUndo());
        CVazavUndoAct::Undo(&c.doc, nullptr, &c.undo, nullptr);
        EXPECT_EQ(c.Inked(NRECT(NEditCanvas::W, NEditCanvas::H)), 0) << kind;
    }
}

TEST(ShapeOutline, RefusalsRecordNothing)
{
    struct {
        const char* what;
        std::function<void(NOutlineCanvas&)> set;
        TPts points;
    } cases[] = {
        {"one point", [](NOutlineCanvas&) {}, {{10, 10}}},
        {"locked", [](NOutlineCanvas& c) { c.layer->SetLocked(true); }, {{10, 10}, {90, 40}}},
        {"lock flag", [](NOutlineCanvas& c) { c.ev->TryLock(); }, {{10, 10}, {90, 40}}},
        {"folder",
         [](NOutlineCanvas& c) {
             c.AddLayer(LayerFolder);
             c.doc.SetActive(c.doc.LayerNum() - 1);
         },
         {{10, 10}, {90, 40}}},
    };
    for (const auto& k : cases) {
        NOutlineCanvas c(Layer32Bpp);
        k.set(c);
        EventFillBrush(*c.ev, k.points, false, false);
        EXPECT_FALSE(c.undo.CanUndo()) << k.what;
        EXPECT_EQ(c.Inked(NRECT(NEditCanvas::W, NEditCanvas::H)), 0) << k.what;
    }
}

} // namespace
} // namespace zelk::test
