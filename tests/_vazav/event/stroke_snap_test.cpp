// Holding strokes to the snap guides: single points against positions worked out by
// hand, the line a stroke's first movement chooses, and the redraw that snaps what
// was drawn before the choice.
#include "tests/_vazav/event/stroke_fixture.h"

#include "_vazav/layer/layer_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace zelk::test {

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kHalf = std::sqrt(0.5);

} // namespace

TEST(StrokeSnap, PointsLandWhereTheGuideGeometrySaysByHand)
{
    struct Case {
        const char* what;
        int guide;
        std::function<void(CVazavAlign&)> set;
        double mx, my; // the press
        double x, y;   // the point
        double wantX, wantY;
        bool redrawn; // the line was chosen already
    };
    const Case cases[] = {
        // Radial from (10, 10): the point keeps its distance 50 and turns onto the
        // ray through the press (along +x).
        {"radial", 4, [](CVazavAlign& a) { a.m_originX = 10, a.m_originY = 10; }, 30, 10, 50, 40, 60, 10, false},
        // Twice as far from the centre as the press lands twice as far along its ray.
        {"radial twice", 4, [](CVazavAlign& a) { a.m_originX = 10, a.m_originY = 10; }, 20, 20, 10 + 20 * std::sqrt(2.0),
         10, 10 + 20.0, 10 + 20.0, false},
        {"vanishing point", 3, [](CVazavAlign& a) { a.m_vanish[0] = 100, a.m_vanish[1] = 100; }, 100, 50, 130, 60, 100,
         50, false},
        {"crisscross vertical", 2, [](CVazavAlign& a) { a.m_xyDir = 1; }, 40, 40, 47, 90, 40, 90, true},
        {"crisscross horizontal", 2, [](CVazavAlign& a) { a.m_xyDir = 0; }, 40, 40, 47, 90, 47, 40, true},
        // Parallel at pi/4 through the press (50, 50): a point 10 to the right lands
        // 10 along the guide on its own side, one 10 to the left on the other side.
        {"parallel along", 1, [](CVazavAlign& a) { a.m_angle = kPi / 4, a.m_paraDir = 0; }, 50, 50, 60, 50,
         50 + 10 * kHalf, 50 + 10 * kHalf, true},
        {"parallel far side", 1, [](CVazavAlign& a) { a.m_angle = kPi / 4, a.m_paraDir = 0; }, 50, 50, 40, 50,
         50 - 10 * kHalf, 50 - 10 * kHalf, true},
        {"parallel across", 1, [](CVazavAlign& a) { a.m_angle = kPi / 4, a.m_paraDir = 1; }, 50, 50, 60, 50,
         50 + 10 * kHalf, 50 - 10 * kHalf, true},
        // The redrawing guides leave points alone until the line is chosen.
        {"crisscross before the choice", 2, [](CVazavAlign& a) { a.m_xyDir = 1; }, 40, 40, 47, 90, 47, 90, false},
        {"none", 0, [](CVazavAlign&) {}, 40, 40, 47, 90, 47, 90, true},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        c.align.SetBrush(k.guide);
        k.set(c.align);
        c.ev->Mouse()->SetMouseDownCoord(k.mx, k.my);
        if (k.redrawn) {
            // The line is chosen by the stroke's first redraw; an empty stroke keeps
            // the directions set above.
            c.ev->Brush()->SnapRedraw();
        }
        CStrokePoint p(k.x, k.y, 1.0);
        if (k.redrawn) {
            // Snap's guard is the handler's own flag; the one-point forms are the rule.
            double ox = 0, oy = 0;
            switch (k.guide) {
            case 1: c.ev->Brush()->SnapPara(k.x, k.y, ox, oy); break;
            case 2: c.ev->Brush()->SnapXY(k.x, k.y, ox, oy); break;
            default: ox = k.x, oy = k.y;
            }
            p.x = ox, p.y = oy;
        } else {
            c.ev->Brush()->Snap(p);
        }
        EXPECT_NEAR(p.x, k.wantX, 1e-9) << k.what;
        EXPECT_NEAR(p.y, k.wantY, 1e-9) << k.what;
    }
}

TEST(StrokeSnap, TheFirstMovementChoosesTheLine)
{
    struct Case {
        const char* what;
        int guide;
        double angle;
        double dx, dy; // the drag direction
        int xyDir, paraDir;
    };
    const Case cases[] = {
        {"crisscross diagonal is vertical", 2, 0, 1, 1, 1, -1},
        {"crisscross mostly across", 2, 0, 1, 0.3, 0, -1},
        {"crisscross mostly down", 2, 0, 0.3, 1, 1, -1},
        {"parallel at pi/4, drag at 0", 1, kPi / 4, 1, 0, -1, 0},
        {"parallel at pi/4, drag at 3pi/4", 1, kPi / 4, -1, 1, -1, 1},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        c.align.SetBrush(k.guide);
        c.align.m_angle = k.angle;
        c.align.m_xyDir = c.align.m_paraDir = -1;
        const double x0 = 80, y0 = 60;
        c.Line(x0, y0, x0 + 30 * k.dx, y0 + 30 * k.dy);
        EXPECT_TRUE(c.ev->Brush()->SnapRedrawn()) << k.what;
        if (k.xyDir >= 0) {
            EXPECT_EQ(c.align.m_xyDir, k.xyDir) << k.what;
        }
        if (k.paraDir >= 0) {
            EXPECT_EQ(c.align.m_paraDir, k.paraDir) << k.what;
        }
        // Every point of the stroke lies on the chosen line through the press.
        for (const CStrokePoint& p : c.view.LastStroke().Data()) {
            if (k.guide == 2 && k.xyDir == 1) {
                EXPECT_DOUBLE_EQ(p.x, x0) << k.what;
            }
            if (k.guide == 2 && k.xyDir == 0) {
                EXPECT_DOUBLE_EQ(p.y, y0) << k.what;
            }
            if (k.guide == 1) {
                const double a = k.angle + (k.paraDir == 1 ? kPi / 2 : 0.0);
                EXPECT_NEAR((p.x - x0) * std::sin(a) - (p.y - y0) * std::cos(a), 0.0, 1e-9) << k.what;
            }
        }
        EXPECT_EQ(c.undo.Count(), 1) << k.what;
    }
}

// A wavering drag on the crisscross guide ends as the straight stroke drawn without
// a guide: the part before the choice is restored and redrawn snapped, on the layer
// and on a mask alike.
TEST(StrokeSnap, AfterTheRedrawTheTargetEqualsTheSnappedPointsDrawnDirectly)
{
    for (bool mask : {false, true}) {
        NStrokeCanvas guided(Layer32Bpp), direct(Layer32Bpp);
        for (NStrokeCanvas* c : {&guided, &direct}) {
            if (mask) {
                c->layer->CreateMask();
                c->doc.UpdateCopyLM();
            }
            c->control.PenInfo().SetSize(9, true);
            // The guide switches smoothing off; the direct stroke goes without it too.
            c->control.brushCorrection = 0;
        }
        guided.align.SetBrush(2);
        // Samples 4 client pixels apart, beyond the reach of the drag stabiliser.
        NStrokeCanvas::TPoints wavy, straight;
        for (int i = 0; i <= 25; ++i) {
            const double x = 20 + 4 * i;
            wavy.emplace_back(x, 60 + 3 * std::sin(i * 1.2));
            straight.emplace_back(x, 60);
        }
        guided.Stroke(wavy);
        direct.Stroke(straight);
        EXPECT_TRUE(guided.ev->Brush()->SnapRedrawn()) << mask;
        EXPECT_EQ(guided.align.m_xyDir, 0) << mask;
        if (mask) {
            EXPECT_EQ(Differ(guided.layer->Mask()->Img(), direct.layer->Mask()->Img()), 0);
        } else {
            EXPECT_EQ(Differ(guided.layer->Img32(), direct.layer->Img32()), 0);
        }
        EXPECT_EQ(guided.undo.Count(), 1) << mask;
    }
}

} // namespace zelk::test
