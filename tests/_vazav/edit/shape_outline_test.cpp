// The shape outline drawn with the pen: the fade's pressure ramp, two coinciding
// points as one stroke point, a segment drawn along its line and undone, the depths
// it draws on, and the refusals that record nothing.
#include "_vazav/edit/edit_shape_outline.h"
#include "_vazav/layer/undo_act.h"
#include "tests/_vazav/brush/brush_script_test_rig.h"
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

// A freehand stroke leaves its smoothing window on the shared stroke. The outline's
// points are exact: with the window left over, the line used to end a third of the
// way along and a rectangle's corners were pulled inwards.
TEST(ShapeOutline, EndsWhereItsPointsEndWhateverTheLastFreehandSmoothing)
{
    struct Case {
        const char* what;
        TPts points;
        NRECT inked; // must hold ink: around the last point
        NRECT clear; // must hold none: just past the last point
    };
    const Case cases[] = {
        {"line", {{30.5, 100.5}, {200.5, 100.5}}, NRECT(196, 96, 5, 9), NRECT(208, 80, 60, 40)},
        {"polyline",
         {{30.5, 60.5}, {120.5, 60.5}, {120.5, 200.5}},
         NRECT(116, 196, 9, 5),
         NRECT(100, 208, 40, 40)},
    };
    for (int window : {0, 1, 2, 5, 40}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(::testing::Message() << k.what << ", window " << window);
            NOutlineCanvas c(Layer32Bpp);
            c.control.Brush().m_window = window;
            EventFillBrush(*c.ev, k.points, false, false);
            EXPECT_GT(c.Inked(k.inked), 0);
            EXPECT_EQ(c.Inked(k.clear), 0);
            // The start is not smoothed away either.
            EXPECT_GT(c.Inked(NRECT(28, int(k.points[0].y) - 2, 5, 5)), 0);
        }
    }
}

// The outline's corners are where its points are: the segments between them are
// straight whatever interpolation the brush gives hand strokes. Interpolated as a
// hand stroke's curve, a rectangle came out as a rounded blob with bulging sides.
TEST(ShapeOutline, CornersStayCornersAndSidesStayStraight)
{
    const TPts square{{60.5, 60.5}, {180.5, 60.5}, {180.5, 180.5}, {60.5, 180.5}, {60.5, 60.5}};
    for (bool handCurve : {true, false}) {
        SCOPED_TRACE(handCurve ? "hand strokes curved" : "hand strokes straight");
        NOutlineCanvas c(Layer32Bpp);
        c.control.Brush().m_curve = handCurve;
        EventFillBrush(*c.ev, square, false, false);
        for (const CVector2<double>& p : square)
            EXPECT_GT(c.Inked(NRECT(int(p.x) - 1, int(p.y) - 1, 3, 3)), 0);
        // Ten pixels outside each side's middle, beyond the pen's half width.
        EXPECT_EQ(c.Inked(NRECT(110, 45, 20, 5)), 0);
        EXPECT_EQ(c.Inked(NRECT(192, 110, 5, 20)), 0);
        EXPECT_EQ(c.Inked(NRECT(110, 192, 20, 5)), 0);
        EXPECT_EQ(c.Inked(NRECT(45, 110, 5, 20)), 0);
        // The next hand stroke finds the brush's own choice again.
        EXPECT_EQ(c.control.Brush().m_curve, handCurve);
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

// A script brush's end function runs once at the outline's last point, with the
// brush's base point, and what it draws is part of the one step.
TEST(ShapeOutline, ScriptBrushEndsWithItsLastAtTheFinalPointAndTheBasePoint)
{
    CBrushScriptState::SetFolder(DataDir().toStdWString());
    struct Case {
        const char* what;
        TPts points;
        bool curve;
        int endX, endY;
    };
    const Case cases[] = {
        {"line", {{30, 100}, {120, 100}}, false, 120, 100},
        {"polygon closed on its first point", {{40, 40}, {140, 40}, {140, 90}, {40, 40}}, false, 40, 40},
        {"curve", {{40, 150}, {90, 120}, {160, 170}}, true, 160, 170},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        NOutlineCanvas c(Layer32Bpp);
        CBrushInfo* brush = c.UseScript(L"last_mark.bs");
        ASSERT_NE(brush, nullptr);
        brush->m_prop.m_scriptBase = true;
        brush->m_prop.m_scriptBaseX = 250;
        brush->m_prop.m_scriptBaseY = 20;
        EventFillBrush(*c.ev, k.points, false, k.curve);
        EXPECT_EQ(c.ScriptLogCount("last"), 1);
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(Peek(c.layer->Img32(), k.endX + 20 + d, k.endY + d).argb, 0xFF00FF00u);
        EXPECT_EQ(Peek(c.layer->Img32(), 250, 20).argb, 0xFF0000FFu);
        EXPECT_EQ(Peek(c.layer->Img32(), 251, 21).argb, 0xFF0000FFu);
        EXPECT_EQ(c.undo.Count(), 1);
        CVazavUndoAct::Undo(&c.doc, nullptr, &c.undo, nullptr);
        EXPECT_EQ(c.Inked(NRECT(NEditCanvas::W, NEditCanvas::H)), 0);
    }
}

TEST(ShapeOutline, DebugPlotSetsTheCurvePixelsBlackOnA32BitLayerOnly)
{
    {
        NOutlineCanvas c(Layer32Bpp);
        c.doc.Save();
        // Points (10.7, 20.2) .. (60.9, 20.2): a straight curve along row 20.
        EventFillBrush_Debug(*c.ev, TPts{{10.7, 20.2}, {60.9, 20.2}});
        EXPECT_EQ(Peek(c.layer->Img32(), 10, 20).argb, 0xFF000000u);
        EXPECT_EQ(Peek(c.layer->Img32(), 60, 20).argb, 0xFF000000u);
        EXPECT_EQ(c.Inked(NRECT(0, 0, NEditCanvas::W, 20)), 0);
        EXPECT_EQ(c.Inked(NRECT(0, 21, NEditCanvas::W, NEditCanvas::H - 21)), 0);
        EXPECT_EQ(c.Inked(NRECT(0, 20, 10, 1)), 0);
        EXPECT_EQ(c.Inked(NRECT(61, 20, NEditCanvas::W - 61, 1)), 0);
        // The curve's default spacing samples a point every few pixels.
        EXPECT_GE(c.Inked(NRECT(10, 20, 51, 1)), 5);
        EXPECT_FALSE(c.undo.CanUndo());
        EXPECT_TRUE(c.doc.IsEdit());
    }
    {
        // A curve that leaves the layer sets only what lies inside; a tile already
        // black stays a flat colour.
        NOutlineCanvas c(Layer32Bpp);
        c.layer->Img32().SetTileColor(0, 0, MakeBpp32(0xFF000000u));
        EventFillBrush_Debug(*c.ev, TPts{{-50, 60}, {40, 60}});
        EXPECT_EQ(c.layer->Img32().Tile(0, 0), nullptr);
        EXPECT_EQ(Peek(c.layer->Img32(), 0, 60).argb, 0xFF000000u);
    }
    struct Refusal {
        const char* what;
        TLayerType kind;
        bool lock;
        TPts points;
    };
    const Refusal refusals[] = {
        {"8-bit layer", Layer8Bpp, false, {{10, 20}, {60, 20}}},
        {"one point", Layer32Bpp, false, {{10, 20}}},
        {"lock flag", Layer32Bpp, true, {{10, 20}, {60, 20}}},
    };
    for (const Refusal& k : refusals) {
        NOutlineCanvas c(k.kind);
        if (k.lock) c.ev->TryLock();
        EventFillBrush_Debug(*c.ev, k.points);
        EXPECT_EQ(c.Inked(NRECT(NEditCanvas::W, NEditCanvas::H)), 0) << k.what;
        EXPECT_FALSE(c.undo.CanUndo()) << k.what;
    }
}

} // namespace
} // namespace zelk::test
