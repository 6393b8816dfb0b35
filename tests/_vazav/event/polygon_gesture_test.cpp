// Polygons, polylines, frames and lassos clicked on the canvas: which clicks add a
// point, and what a double click, a held press or the release commits, against the
// same edit called directly on a twin canvas.
#include "tests/_vazav/event/driven_clock.h"
#include "tests/_vazav/event/stroke_fixture.h"

#include "_vazav/edit/edit_select_shape.h"
#include "_vazav/edit/edit_shape_fill.h"
#include "_vazav/fill/lasso_fill.h"
#include "_vazav/layer/selection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zelk::test {

namespace {

using TPoints = std::vector<CVector2<double>>;

void Click(NStrokeCanvas& c, double x, double y, int button = ButtonPrimary)
{
    c.Down(x, y, button);
    c.Up(x, y, button);
}

// The front end's double click: the first click, the double-click event, then the
// second press and release at the same place.
int32_t DoubleClick(NStrokeCanvas& c, double x, double y)
{
    Click(c, x, y);
    const int32_t r = c.ev->OnMouseDouble();
    Click(c, x, y);
    return r;
}

// The press at (x, y) held for ms on the canvas timer, then released.
int32_t Hold(NStrokeCanvas& c, NDrivenClock& clock, double x, double y, uint64_t ms)
{
    c.Down(x, y);
    clock.Advance(ms);
    bool longHold = false, redrawn = false;
    const int32_t r = c.ev->OnTimer(longHold, redrawn);
    EXPECT_EQ(longHold, r != 0);
    c.Up(x, y);
    return r;
}

bool SamePoints(const TPoints& a, const TPoints& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

// The document's selection, made as a new document has one.
const CImageTile<CImage8>& Mask(NStrokeCanvas& c)
{
    if (c.doc.SelectNum() == 0) c.doc.AddSelect(c.doc.Width(), c.doc.Height());
    return c.doc.CurrentSelect()->Mask();
}

} // namespace

// Which presses add a point, and where it lands: other tools store the shape-snapped
// point rounded to whole pixels; the brush stores the centre of the pixel under the
// pointer, whatever the snapping, on either side of the canvas origin.
TEST(PolygonGesture, APressAddsItsPointWhereTheToolSays)
{
    struct Case {
        const char* what;
        std::function<void(NStrokeCanvas&)> set;
        double ix, iy; // image point of the press
        bool added;
        double px, py;
    };
    const auto fillPolygon = [](NStrokeCanvas& c) { c.tool.SetFillPolygon(); };
    const auto brushPolygon = [](NStrokeCanvas& c) { c.control.shapeStrokeMode = shape_stroke::Polygon; };
    const Case cases[] = {
        {"fill polygon", fillPolygon, 20.7, 30.2, true, 21, 30},
        {"fill polygon, left of the origin", fillPolygon, -2.3, -3.6, true, -2, -4},
        {"fill polygon, centimetre snap",
         [](NStrokeCanvas& c) {
             c.tool.SetFillPolygon();
             c.align.SetShape(CVazavAlign::ShapeCm_);
         },
         20.7, 30.2, true, 0, 0},
        {"brush polygon", brushPolygon, 20.7, 30.2, true, 20.5, 30.5},
        {"brush polygon, left of the origin", brushPolygon, -2.3, -3.6, true, -2.5, -3.5},
        {"brush polygon, centimetre snap",
         [](NStrokeCanvas& c) {
             c.control.shapeStrokeMode = shape_stroke::Polygon;
             c.align.SetShape(CVazavAlign::ShapeCm_);
         },
         20.7, 30.2, true, 20.5, 30.5},
        {"brush polyline", [](NStrokeCanvas& c) { c.control.shapeStrokeMode = shape_stroke::Polyline; }, 5.2, 6.9, true, 5.5, 6.5},
        {"brush curve", [](NStrokeCanvas& c) { c.control.shapeStrokeMode = shape_stroke::Curve; }, 5.2, 6.9, true, 5.5, 6.5},
        {"brush polygon, Shift held",
         [](NStrokeCanvas& c) {
             c.control.shapeStrokeMode = shape_stroke::Polygon;
             c.Press(key::Shift);
         },
         20.7, 30.2, false, 0, 0},
        {"fill polygon, Shift held",
         [](NStrokeCanvas& c) {
             c.tool.SetFillPolygon();
             c.Press(key::Shift);
         },
         20.7, 30.2, false, 0, 0},
        {"select polygon, Shift held",
         [](NStrokeCanvas& c) {
             c.tool.SetSelectPolygon();
             c.Press(key::Shift);
         },
         20.7, 30.2, true, 21, 30},
        {"fill polygon, locked layer",
         [](NStrokeCanvas& c) {
             c.tool.SetFillPolygon();
             c.layer->SetLocked(true);
         },
         20.7, 30.2, false, 0, 0},
        {"select polygon, locked layer",
         [](NStrokeCanvas& c) {
             c.tool.SetSelectPolygon();
             c.layer->SetLocked(true);
         },
         20.7, 30.2, true, 21, 30},
        {"fill rectangle", [](NStrokeCanvas& c) { c.tool.SetFillRect(); }, 20.7, 30.2, false, 0, 0},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        // The canvas scrolled 10 pixels right and down, so image points left of and
        // above the origin lie in the view.
        c.geo().AddViewOnWindow(10, 10);
        k.set(c);
        double x = 0, y = 0;
        c.view.ImageToClient(k.ix, k.iy, x, y);
        ASSERT_NEAR(x, k.ix + 10, 1e-9) << k.what;
        c.Down(x, y);
        const TPoints& points = c.ev->PolygonPoints();
        ASSERT_EQ(points.size(), k.added ? 1u : 0u) << k.what;
        if (k.added) {
            EXPECT_EQ(points[0].x, k.px) << k.what;
            EXPECT_EQ(points[0].y, k.py) << k.what;
        }
        c.Up(x, y);
        KeyEventClear();
    }
}

// A click at the point the list ends with adds nothing, the brush's pixel centres
// included; the right button takes the last point back (and on an empty list
// changes nothing).
TEST(PolygonGesture, RepeatedAndRightClicksEditTheList)
{
    struct Case {
        const char* what;
        int mode; // brush shape mode; -1 the fill polygon tool
        std::vector<std::pair<int, CVector2<double>>> clicks;
        TPoints want;
    };
    const int L = ButtonPrimary, R = ButtonSecondary;
    const Case cases[] = {
        {"same point twice", -1, {{L, {10, 10}}, {L, {10.3, 9.8}}}, {{10, 10}}},
        {"same point after another", -1, {{L, {10, 10}}, {L, {50, 10}}, {L, {10, 10}}}, {{10, 10}, {50, 10}, {10, 10}}},
        {"brush, same pixel twice", 3, {{L, {10.2, 10.2}}, {L, {10.8, 10.9}}}, {{10.5, 10.5}}},
        {"right press with three points", -1,
         {{L, {10, 10}}, {L, {50, 10}}, {L, {50, 50}}, {R, {90, 90}}},
         {{10, 10}, {50, 10}}},
        {"right press on an empty list", -1, {{R, {90, 90}}}, {}},
        {"brush, right press", 2, {{L, {10, 10}}, {L, {50, 10}}, {R, {0, 0}}}, {{10.5, 10.5}}},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        if (k.mode < 0) c.tool.SetFillPolygon();
        else c.control.shapeStrokeMode = k.mode;
        for (const auto& click : k.clicks) Click(c, click.second.x, click.second.y, click.first);
        EXPECT_TRUE(SamePoints(c.ev->PolygonPoints(), k.want)) << k.what;
        EXPECT_EQ(c.undo.Count(), 0) << k.what;
    }
}

// The second press of a double click starts nothing on the tools that build
// polygons or curves, on the text tool and on a pen layer; other tools take it as a
// new press.
TEST(PolygonGesture, TheSecondPressOfADoubleClickIsSwallowedByPolygonTools)
{
    struct Case {
        const char* what;
        std::function<void(NStrokeCanvas&)> set;
        bool swallowed;
    };
    const Case cases[] = {
        {"fill polygon", [](NStrokeCanvas& c) { c.tool.SetFillPolygon(); }, true},
        {"select polygon", [](NStrokeCanvas& c) { c.tool.SetSelectPolygon(); }, true},
        {"brush curve", [](NStrokeCanvas& c) { c.control.shapeStrokeMode = shape_stroke::Curve; }, true},
        {"text", [](NStrokeCanvas& c) { c.tool.SetText(); }, true},
        {"pen layer",
         [](NStrokeCanvas& c) {
             c.tool.SetFillRect();
             c.AddLayer(LayerPen);
             c.doc.SetActive(c.doc.LayerNum() - 1);
         },
         true},
        {"fill rectangle", [](NStrokeCanvas& c) { c.tool.SetFillRect(); }, false},
        {"select rectangle", [](NStrokeCanvas& c) { c.tool.SetSelectRect(); }, false},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        k.set(c);
        Click(c, 20, 20);
        c.Down(60, 60);
        c.Up(60, 60);
        c.ev->OnMouseDouble();
        c.ev->OnMouseHover(60, 60, true);
        const int32_t r = c.ev->OnMouseDown(ButtonPrimary, 60, 60, 1.0);
        EXPECT_EQ(c.ev->Mouse()->ButtonDown(), !k.swallowed) << k.what;
        if (k.swallowed) {
            EXPECT_EQ(r, 0) << k.what;
            EXPECT_TRUE(c.ev->PolygonPoints().empty()) << k.what;
        }
        c.Up(60, 60);
        // The swallow holds for one press only.
        c.Down(90, 90);
        EXPECT_TRUE(c.ev->Mouse()->ButtonDown()) << k.what;
        c.Up(90, 90);
    }
}

// A press held 500 ms finishes the clicked polygon once, as a double click would,
// and says so with CHILD; 499 ms do nothing; the lasso selection never reacts.
TEST(PolygonGesture, AHeldPressFinishesThePolygonOnce)
{
    struct Case {
        const char* what;
        bool lasso;
        uint64_t ms;
        bool finished;
    };
    for (const Case& k : {Case{"499 ms", false, 499, false}, Case{"500 ms", false, 500, true},
                          Case{"lasso selection", true, 5000, false}}) {
        NDrivenClock clock;
        NStrokeCanvas c(Layer32Bpp);
        Mask(c);
        if (k.lasso) c.tool.SetSelectLasso();
        else c.tool.SetSelectPolygon();
        if (!k.lasso) {
            Click(c, 20, 20);
            Click(c, 100, 20);
        }
        c.Down(100, 90);
        if (k.lasso) c.Moves({{80, 100}, {60, 90}, {40, 80}});
        const size_t before = c.ev->PolygonPoints().size();
        ASSERT_GE(before, 3u) << k.what;
        clock.Advance(k.ms);
        const int32_t r = c.ev->Mouse()->OnMouseLongHoldCheck();
        EXPECT_EQ((r & 0x100) != 0, k.finished) << k.what;
        EXPECT_EQ(c.ev->PolygonPoints().empty(), k.finished) << k.what;
        EXPECT_EQ(c.undo.Count(), k.finished ? 1 : 0) << k.what;
        // Once per press: holding on acts no more.
        clock.Advance(1000);
        if (k.finished) {
            EXPECT_EQ(c.ev->Mouse()->OnMouseLongHoldCheck(), 0) << k.what;
        }
        c.Up(k.lasso ? 40 : 100, k.lasso ? 80 : 90);
    }
}

// The clicked shapes through real clicks, finished by a double click, a 500 ms hold
// or (the lassos) the release: the same pixels or selection and the same undo step
// as the edit called directly with the same points on a twin canvas, and undo brings
// back the untouched canvas.
TEST(PolygonGesture, ClickedShapesCommitAsTheirEdit)
{
    enum TFinish { ByDouble, ByHold, ByRelease };
    struct Case {
        const char* what;
        std::function<void(NStrokeCanvas&)> set;
        TFinish finish;
        bool selection;
        std::function<void(NStrokeCanvas&, TPoints&)> edit;
    };
    const auto fill = [](auto edit) {
        return [edit](NStrokeCanvas& t, TPoints& p) { edit(*t.ev, p, t.control.FillColor(), t.control.shapeFill.opacity); };
    };
    const auto polygonFill = fill([](CVazavEditContext& e, TPoints& p, TBpp32 c, int o) {
        EventFillPolygon(e, p, c, (unsigned char)o);
    });
    const auto lineFill = fill([](CVazavEditContext& e, TPoints& p, TBpp32 c, int o) {
        EventFillLine(e, p, c, (unsigned char)o);
    });
    const auto frameFill = fill([](CVazavEditContext& e, TPoints& p, TBpp32 c, int o) {
        EventFillFrame(e, p, c, (unsigned char)o);
    });
    const auto lassoFill = [](NStrokeCanvas& t, TPoints& p) {
        EventFillLasso(*t.ev, p, t.control.FillColor(), (unsigned char)t.control.closedFill.opacity);
    };
    const auto polygonSelect = [](NStrokeCanvas& t, TPoints& p) { EventSelectPolygon(*t.ev, p, TSelectOp(0), true); };
    const auto lassoSelect = [](NStrokeCanvas& t, TPoints& p) { EventSelectLasso(*t.ev, p, TSelectOp(0)); };
    const Case cases[] = {
        {"fill polygon, double click", [](NStrokeCanvas& c) { c.tool.SetFillPolygon(); }, ByDouble, false,
         polygonFill},
        {"fill polygon, hold", [](NStrokeCanvas& c) { c.tool.SetFillPolygon(); }, ByHold, false, polygonFill},
        {"fill line, double click", [](NStrokeCanvas& c) { c.tool.SetFillLine(); }, ByDouble, false, lineFill},
        {"fill line, hold", [](NStrokeCanvas& c) { c.tool.SetFillLine(); }, ByHold, false, lineFill},
        {"fill frame, double click", [](NStrokeCanvas& c) { c.tool.SetFillFrame(); }, ByDouble, false, frameFill},
        {"fill frame, hold", [](NStrokeCanvas& c) { c.tool.SetFillFrame(); }, ByHold, false, frameFill},
        {"fill lasso, release", [](NStrokeCanvas& c) { c.tool.SetFillLasso(); }, ByRelease, false, lassoFill},
        {"select polygon, double click", [](NStrokeCanvas& c) { c.tool.SetSelectPolygon(); }, ByDouble, true,
         polygonSelect},
        {"select polygon, hold", [](NStrokeCanvas& c) { c.tool.SetSelectPolygon(); }, ByHold, true, polygonSelect},
        {"select lasso, release", [](NStrokeCanvas& c) { c.tool.SetSelectLasso(); }, ByRelease, true, lassoSelect},
    };
    const TPoints corners = {{20, 20}, {130, 30}, {110, 100}, {30, 90}};
    for (const Case& k : cases) {
        NDrivenClock clock;
        NStrokeCanvas c(Layer32Bpp), twin(Layer32Bpp), blank(Layer32Bpp);
        for (NStrokeCanvas* canvas : {&c, &twin, &blank}) Mask(*canvas);
        for (NStrokeCanvas* canvas : {&c, &twin}) k.set(*canvas);
        TPoints clicked;
        if (k.finish == ByRelease) {
            c.Down(corners[0].x, corners[0].y);
            for (size_t i = 1; i < corners.size(); ++i)
                c.Moves(NStrokeCanvas::Segment(corners[i - 1].x, corners[i - 1].y, corners[i].x, corners[i].y));
            clicked = c.ev->PolygonPoints();
            c.Up(corners.back().x, corners.back().y);
        } else {
            for (size_t i = 0; i + 1 < corners.size(); ++i) Click(c, corners[i].x, corners[i].y);
            clicked = c.ev->PolygonPoints();
            clicked.push_back(corners.back());
            const int32_t r = k.finish == ByDouble ? DoubleClick(c, corners.back().x, corners.back().y)
                                                   : Hold(c, clock, corners.back().x, corners.back().y, 500);
            EXPECT_EQ(r & update::LAYER, update::LAYER) << k.what;
        }
        EXPECT_TRUE(c.ev->PolygonPoints().empty()) << k.what;
        ASSERT_GE(clicked.size(), 4u) << k.what;
        k.edit(twin, clicked);
        ASSERT_EQ(twin.undo.Count(), 1) << k.what;
        EXPECT_EQ(c.undo.Count(), 1) << k.what;
        EXPECT_EQ(std::string(c.LastStepName()), std::string(twin.LastStepName())) << k.what;
        if (k.selection) {
            ASSERT_GT(Differ(Mask(twin), Mask(blank)), 0) << k.what;
            EXPECT_EQ(Differ(Mask(c), Mask(twin)), 0) << k.what;
            c.Undo();
            EXPECT_EQ(Differ(Mask(c), Mask(blank)), 0) << k.what;
        } else {
            ASSERT_GT(Differ(twin.layer->Img32(), blank.layer->Img32()), 0) << k.what;
            EXPECT_EQ(Differ(c.layer->Img32(), twin.layer->Img32()), 0) << k.what;
            c.Undo();
            EXPECT_EQ(Differ(c.layer->Img32(), blank.layer->Img32()), 0) << k.what;
        }
    }
}

// A double click with the lasso selection drops the selection and whatever the
// lasso had gathered.
TEST(PolygonGesture, ADoubleClickWithTheLassoDeselects)
{
    NStrokeCanvas c(Layer32Bpp), blank(Layer32Bpp);
    Mask(c);
    Mask(blank);
    c.tool.SetSelectPolygon();
    EventSelectPolygon(*c.ev, {{20, 20}, {130, 30}, {110, 100}}, TSelectOp(0), true);
    ASSERT_GT(Differ(Mask(c), Mask(blank)), 0);
    c.tool.SetSelectLasso();
    c.ev->PolygonPoints() = {{1, 1}, {5, 5}};
    c.ev->OnMouseDouble();
    EXPECT_TRUE(c.ev->PolygonPoints().empty());
    EXPECT_EQ(Differ(Mask(c), Mask(blank)), 0);
}

} // namespace zelk::test
