// Holding strokes to the snap guides: single points against positions worked out by
// hand, the line a stroke's first movement chooses, and the redraw that snaps what
// was drawn before the choice.
#include "tests/_vazav/event/stroke_fixture.h"

#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/vector_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace zelk::test::stroke_snap_test {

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

// ---- the 3D perspective guide ----

namespace {

// A 3D scene object on its own vector layer above the stroke's layer, with the
// vanishing points (relative to the rectangle's origin) and screen directions its
// render would have collected.
struct NScene3D {
    CVazavLayer* layer = nullptr;
    int index = -1; // of the layer
    CVazavVector* object = nullptr;
};

NScene3D AddScene(NStrokeCanvas& c, const NRECT& rect, std::vector<CVector2<double>> vanish,
                  std::vector<double> angles)
{
    const int active = c.doc.ActiveIndex();
    NScene3D s;
    s.layer = c.AddLayer(LayerVector);
    s.index = c.doc.LayerNum() - 1;
    s.object = c.doc.AddVector(s.layer, 0);
    s.object->Set3D(L"3D");
    s.object->Rect() = rect;
    s.object->Scene3D().vanishingPoints = std::move(vanish);
    s.object->Scene3D().parallelAngles = std::move(angles);
    c.doc.SetActive(active);
    c.doc.UpdateCopy();
    return s;
}

// How far p lies off the line through a and b.
double OffLine(const CStrokePoint& p, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    return std::fabs((p.x - ax) * dy - (p.y - ay) * dx) / std::hypot(dx, dy);
}

} // namespace

// The view's centre is client (80, 60), image (80, 60). A drag that heads for the
// vanishing point at canvas (140, 60) lands on the ray from it through the press; a
// drag that runs down lands on the vertical through the press.
TEST(StrokeSnap3D, TheDragChoosesAVanishingPointOrADirectionOfTheSceneObject)
{
    struct Case {
        const char* what;
        double x0, y0, x1, y1;
        int vanish, direction;
    };
    const Case cases[] = {
        // Drag (30, -10): against the vanishing point's line |w . d| = 0.996, the
        // vertical's 0.316.
        {"towards the vanishing point", 40, 100, 70, 90, 0, -1},
        // Drag (2, 60): the vertical 0.999, the vanishing point 0.149.
        {"down", 30, 20, 32, 80, -1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        NStrokeCanvas c(Layer32Bpp);
        // Vanishing point (100, 40) from the origin (40, 20): canvas (140, 60).
        const NScene3D scene = AddScene(c, NRECT(40, 20, 80, 60), {{100, 40}}, {kPi / 2});
        c.align.SetBrush(7);
        c.Line(k.x0, k.y0, k.x1, k.y1);
        ASSERT_TRUE(c.ev->Brush()->SnapRedrawn());
        const int32_t* chosen = c.align.m_select3D;
        EXPECT_EQ(chosen[0], scene.index);
        EXPECT_EQ(chosen[1], 0);
        EXPECT_EQ(chosen[2], 0);
        EXPECT_EQ(chosen[3], k.vanish);
        EXPECT_EQ(chosen[4], k.direction);
        ASSERT_GT(c.view.LastStroke().Num(), 10);
        for (const CStrokePoint& p : c.view.LastStroke().Data()) {
            if (k.vanish == 0) {
                EXPECT_NEAR(OffLine(p, 140, 60, k.x0, k.y0), 0.0, 1e-9);
                // On the press's side of the vanishing point.
                EXPECT_LT(p.x, 140.0);
            } else {
                EXPECT_NEAR(p.x, k.x0, 1e-9);
            }
        }
        EXPECT_EQ(c.undo.Count(), 1);
    }
}

TEST(StrokeSnap3D, TheObjectIsTheLastHoldingTheViewCentreElseTheNearest)
{
    struct Case {
        const char* what;
        NRECT first, second;
        bool secondHidden;
        int object; // the layer holding the chosen object: 0 first, 1 second, -1 none
    };
    const Case cases[] = {
        {"both hold the centre: the later", NRECT(40, 20, 80, 60), NRECT(60, 40, 40, 40), false, 1},
        {"only the first holds it", NRECT(40, 20, 80, 60), NRECT(0, 0, 20, 20), false, 0},
        // Centres (15, 15) and (135, 95): 79.1 and 65.0 from (80, 60).
        {"neither: the nearer centre", NRECT(0, 0, 30, 30), NRECT(120, 80, 30, 30), false, 1},
        {"the later on a hidden layer", NRECT(0, 0, 30, 30), NRECT(120, 80, 30, 30), true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        NStrokeCanvas c(Layer32Bpp);
        // The first offers only the horizontal, the second only the vertical.
        const NScene3D a = AddScene(c, k.first, {}, {0.0});
        const NScene3D b = AddScene(c, k.second, {}, {kPi / 2});
        b.layer->SetVisible(!k.secondHidden);
        c.align.SetBrush(7);
        // A drag down and to the right: either direction scores above 0.
        c.Line(30, 30, 60, 70);
        const int32_t* chosen = c.align.m_select3D;
        EXPECT_EQ(chosen[0], k.object == 1 ? b.index : a.index);
        EXPECT_EQ(chosen[4], 0);
        for (const CStrokePoint& p : c.view.LastStroke().Data()) {
            if (k.object == 1) {
                EXPECT_NEAR(p.x, 30.0, 1e-9);
            } else {
                EXPECT_NEAR(p.y, 30.0, 1e-9);
            }
        }
    }
}

TEST(StrokeSnap3D, WithoutAVisibleSceneObjectTheStrokeIsLeftAsDrawn)
{
    NStrokeCanvas c(Layer32Bpp);
    const NScene3D a = AddScene(c, NRECT(40, 20, 80, 60), {{100, 40}}, {0.0});
    a.object->Prop().m_visible = false;
    c.align.SetBrush(7);
    c.Line(30, 30, 60, 70);
    EXPECT_EQ(c.align.m_select3D[2], -1);
    const CStrokePoint& last = *c.view.LastStroke().Data(c.view.LastStroke().Num() - 1);
    EXPECT_NEAR(last.x, 60.0, 1.0);
    EXPECT_NEAR(last.y, 70.0, 1.0);
    EXPECT_EQ(c.undo.Count(), 1);
}

TEST(StrokeSnap3D, ASceneDrawsAsTheGuidesWhileTheGuideIsActive)
{
    NStrokeCanvas c(Layer32Bpp);
    const NScene3D a = AddScene(c, NRECT(40, 20, 80, 60), {}, {});
    for (int guide : {0, 7, 1}) {
        c.align.SetBrush(guide);
        ASSERT_TRUE(a.object->Update3D());
        EXPECT_EQ(a.object->Scene3D().fadeUnselected, guide == 7) << guide;
    }
}

} // namespace zelk::test::stroke_snap_test
