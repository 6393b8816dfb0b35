// The outlines shown while a shape is dragged or a polygon, line or curve is being
// placed, read back from the overlay list after real gestures. The canvas is at
// zoom 1 with its origin at the window's, so the expected client pixels are image
// pixels.
#include "tests/_vazav/event/stroke_fixture.h"

#include "zelk/core/draw_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace zelk::test {

namespace {

constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kWhite = 0xffffffffu;

struct NBand {
    int x0, y0, x1, y1;
    uint32_t argb;
    bool operator==(const NBand& o) const
    {
        return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1 && argb == o.argb;
    }
};

std::ostream& operator<<(std::ostream& os, const NBand& b)
{
    return os << "(" << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << " " << std::hex << b.argb
              << std::dec << ")";
}

std::vector<NBand> Queued()
{
    std::vector<NBand> out;
    for (const auto& l : ViewDrawCommand()->Get().lines)
        out.push_back({l.x0, l.y0, l.x1, l.y1, l.color.argb});
    return out;
}

// A polygon outline of k edges takes 4k lines: the shifted pass and the pass in
// place, each edge black then white. The black edges in place of copy c, when
// every copy has k edges.
std::vector<NBand> EdgesInPlace(const std::vector<NBand>& lines, size_t k, size_t copy)
{
    std::vector<NBand> out;
    const size_t base = copy * 4 * k + 2 * k;
    for (size_t j = 0; j < k && base + 2 * j < lines.size(); ++j) out.push_back(lines[base + 2 * j]);
    return out;
}

// The closed outline through the corners, as black edges.
std::vector<NBand> Closed(const std::vector<std::pair<int, int>>& corners)
{
    std::vector<NBand> out;
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % corners.size()];
        out.push_back({a.first, a.second, b.first, b.second, kBlack});
    }
    return out;
}

struct NBox {
    int left, top, right, bottom;
    bool operator==(const NBox& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

std::ostream& operator<<(std::ostream& os, const NBox& b)
{
    return os << "[" << b.left << ".." << b.right << " x " << b.top << ".." << b.bottom << "]";
}

NBox BoxOf(const std::vector<NBand>& edges)
{
    NBox box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const NBand& e : edges) {
        box.left = std::min({box.left, e.x0, e.x1});
        box.right = std::max({box.right, e.x0, e.x1});
        box.top = std::min({box.top, e.y0, e.y1});
        box.bottom = std::max({box.bottom, e.y0, e.y1});
    }
    return box;
}

// A press at a and one drag step to b, both with their hovers.
void Drag(NStrokeCanvas& c, double ax, double ay, double bx, double by)
{
    ViewDrawCommand()->Clear();
    c.Down(ax, ay);
    c.Moves({{bx, by}});
}

using TSetUp = std::function<void(NStrokeCanvas&)>;

} // namespace

TEST(RubberBand, RectangleDragsShowTheRectangleTheDragSpans)
{
    struct Case {
        const char* what;
        TSetUp set;
        double ax, ay, bx, by;
        std::vector<std::pair<int, int>> corners; // from the top left, clockwise
    };
    const TSetUp selectRect = [](NStrokeCanvas& c) { c.tool.SetSelectRect(); };
    const TSetUp brushRect = [](NStrokeCanvas& c) { c.control.shapeStrokeMode = shape_stroke::Rect; };
    const Case cases[] = {
        {"select, down right", selectRect, 40, 40, 50, 45, {{40, 40}, {50, 40}, {50, 45}, {40, 45}}},
        {"select, up left gives the same",
         selectRect,
         50,
         45,
         40,
         40,
         {{40, 40}, {50, 40}, {50, 45}, {40, 45}}},
        {"select, left of the window", selectRect, 0, 0, -10, 5, {{-10, 0}, {0, 0}, {0, 5}, {-10, 5}}},
        {"select, the snapped points: whole pixels, nearest",
         selectRect,
         40.6,
         40.3,
         50.8,
         45.9,
         {{41, 40}, {51, 40}, {51, 46}, {41, 46}}},
        {"fill, constrained: the larger side",
         [](NStrokeCanvas& c) {
             c.tool.SetFillRect();
             c.control.shapeFill.dragOption2 = true;
         },
         20,
         20,
         30,
         26,
         {{20, 20}, {30, 20}, {30, 30}, {20, 30}}},
        {"fill, from centre: twice around the press",
         [](NStrokeCanvas& c) {
             c.tool.SetFillRect();
             c.control.shapeFill.dragOption1 = true;
         },
         40,
         40,
         50,
         45,
         {{30, 35}, {50, 35}, {50, 45}, {30, 45}}},
        {"select, from centre and constrained",
         [](NStrokeCanvas& c) {
             c.tool.SetSelectRect();
             c.control.selection.dragOption1 = true;
             c.control.selection.dragOption2 = true;
         },
         40,
         40,
         50,
         44,
         {{30, 30}, {50, 30}, {50, 50}, {30, 50}}},
        {"frame rectangle",
         [](NStrokeCanvas& c) { c.tool.SetFillFrameRect(); },
         20,
         20,
         30,
         26,
         {{20, 20}, {30, 20}, {30, 26}, {20, 26}}},
        {"brush rectangle", brushRect, 20, 20, 35, 26, {{20, 20}, {35, 20}, {35, 26}, {20, 26}}},
        {"brush rectangle, Shift: square of the larger side",
         [](NStrokeCanvas& c) {
             c.control.shapeStrokeMode = shape_stroke::Rect;
             c.Press(key::Shift);
         },
         20,
         20,
         35,
         26,
         {{20, 20}, {35, 20}, {35, 35}, {20, 35}}},
        {"brush rectangle, Shift, dragged up left: the square grows that way",
         [](NStrokeCanvas& c) {
             c.control.shapeStrokeMode = shape_stroke::Rect;
             c.Press(key::Shift);
         },
         35,
         26,
         20,
         20,
         {{20, 11}, {35, 11}, {35, 26}, {20, 26}}},
        {"brush rectangle, fixed aspect",
         [](NStrokeCanvas& c) {
             c.control.shapeStrokeMode = shape_stroke::Rect;
             c.control.shapeStrokeVariant = true;
         },
         20,
         20,
         26,
         35,
         {{20, 20}, {35, 20}, {35, 35}, {20, 35}}},
        {"brush rectangle ignores the fill switches",
         [](NStrokeCanvas& c) {
             c.control.shapeStrokeMode = shape_stroke::Rect;
             c.control.shapeFill.dragOption1 = c.control.shapeFill.dragOption2 = true;
         },
         20,
         20,
         35,
         26,
         {{20, 20}, {35, 20}, {35, 26}, {20, 26}}},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        k.set(c);
        Drag(c, k.ax, k.ay, k.bx, k.by);
        const std::vector<NBand> lines = Queued();
        ASSERT_EQ(lines.size(), 16u) << k.what;
        EXPECT_EQ(EdgesInPlace(lines, 4, 0), Closed(k.corners)) << k.what;
    }
}

TEST(RubberBand, EllipseDragsShowTheEllipseInTheDragBox)
{
    struct Case {
        const char* what;
        TSetUp set;
        double ax, ay, bx, by;
        NBox box;
    };
    const Case cases[] = {
        {"select", [](NStrokeCanvas& c) { c.tool.SetSelectEllipse(); }, 40, 40, 60, 50, {40, 40, 60, 50}},
        {"select, left of the window",
         [](NStrokeCanvas& c) { c.tool.SetSelectEllipse(); },
         0,
         0,
         -10,
         5,
         {-10, 0, 0, 5}},
        {"fill, from centre",
         [](NStrokeCanvas& c) {
             c.tool.SetFillEllipse();
             c.control.shapeFill.dragOption1 = true;
         },
         40,
         40,
         50,
         45,
         {30, 35, 50, 45}},
        {"brush ellipse, Shift: circle",
         [](NStrokeCanvas& c) {
             c.control.shapeStrokeMode = shape_stroke::Ellipse;
             c.Press(key::Shift);
         },
         20,
         20,
         35,
         26,
         {20, 20, 35, 35}},
        {"brush ellipse",
         [](NStrokeCanvas& c) { c.control.shapeStrokeMode = shape_stroke::Ellipse; },
         20,
         20,
         35,
         26,
         {20, 20, 35, 26}},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        k.set(c);
        Drag(c, k.ax, k.ay, k.bx, k.by);
        const std::vector<NBand> lines = Queued();
        ASSERT_GE(lines.size(), 4u * 32) << k.what;
        ASSERT_EQ(lines.size() % 4, 0u) << k.what;
        EXPECT_EQ(BoxOf(EdgesInPlace(lines, lines.size() / 4, 0)), k.box) << k.what;
    }
}

// Rounded corners follow the switch and the corner value of the tool's own options:
// over 20..40 x 20..30 the corner radius is 5 x the value, so the top edge starts
// 5 (value 1) or 2.5 (value 0.5) in from the corner.
TEST(RubberBand, RoundedCornersFollowTheToolsOwnSwitch)
{
    struct Case {
        const char* what;
        TSetUp set;
        NBand top;
        size_t edges; // 0: more than four
    };
    const Case cases[] = {
        {"select, value 0.5",
         [](NStrokeCanvas& c) {
             c.tool.SetSelectRect();
             c.control.selection.roundCorners = true;
             c.control.selection.roundness = 0.5;
             c.control.shapeFill.roundness = 1.0;
         },
         {22, 20, 37, 20, kBlack},
         0},
        {"fill, value 1",
         [](NStrokeCanvas& c) {
             c.tool.SetFillRect();
             c.control.shapeFill.roundCorners = true;
             c.control.shapeFill.roundness = 1.0;
             c.control.selection.roundness = 0.5;
         },
         {25, 20, 35, 20, kBlack},
         0},
        {"fill, only the selection's switch on",
         [](NStrokeCanvas& c) {
             c.tool.SetFillRect();
             c.control.selection.roundCorners = true;
         },
         {20, 20, 40, 20, kBlack},
         4},
        {"frame rectangle stays square",
         [](NStrokeCanvas& c) {
             c.tool.SetFillFrameRect();
             c.control.shapeFill.roundCorners = true;
         },
         {20, 20, 40, 20, kBlack},
         4},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        k.set(c);
        Drag(c, 20, 20, 40, 30);
        const std::vector<NBand> lines = Queued();
        ASSERT_EQ(lines.size() % 4, 0u) << k.what;
        const size_t edges = lines.size() / 4;
        if (k.edges) {
            EXPECT_EQ(edges, k.edges) << k.what;
        } else {
            EXPECT_GT(edges, 4u) << k.what;
        }
        const std::vector<NBand> inPlace = EdgesInPlace(lines, edges, 0);
        ASSERT_FALSE(inPlace.empty()) << k.what;
        EXPECT_EQ(inPlace[0], k.top) << k.what;
        EXPECT_EQ(BoxOf(inPlace), (NBox{20, 20, 40, 30})) << k.what;
    }
}

// Each outline edge is queued black, then white one pixel below (flat edges) or to
// the right (steep ones); the whole outline first one pixel right and down, then
// in place.
TEST(RubberBand, OutlinesAreBlackThenWhiteOnePixelOver)
{
    NStrokeCanvas c(Layer32Bpp);
    c.tool.SetSelectRect();
    Drag(c, 20, 20, 30, 25);
    const std::vector<NBand> want = {
        {21, 21, 31, 21, kBlack}, {21, 22, 31, 22, kWhite}, {31, 21, 31, 26, kBlack},
        {32, 21, 32, 26, kWhite}, {31, 26, 21, 26, kBlack}, {31, 27, 21, 27, kWhite},
        {21, 26, 21, 21, kBlack}, {22, 26, 22, 21, kWhite}, {20, 20, 30, 20, kBlack},
        {20, 21, 30, 21, kWhite}, {30, 20, 30, 25, kBlack}, {31, 20, 31, 25, kWhite},
        {30, 25, 20, 25, kBlack}, {30, 26, 20, 26, kWhite}, {20, 25, 20, 20, kBlack},
        {21, 25, 21, 20, kWhite},
    };
    EXPECT_EQ(Queued(), want);

    // A steep ruler line between the snapped points (23, 60 for 22.9, 60.2), from
    // pixel centre to pixel centre: the white twin to the right.
    NStrokeCanvas r(Layer32Bpp);
    r.tool.SetViewRuler();
    Drag(r, 20, 20, 22.9, 60.2);
    EXPECT_EQ(Queued(), (std::vector<NBand>{{20, 20, 23, 60, kBlack}, {21, 20, 24, 60, kWhite}}));
}

// Each band replaces the one before: a second drag step leaves only its own outline.
TEST(RubberBand, EachStepReplacesTheLastBand)
{
    NStrokeCanvas c(Layer32Bpp);
    c.tool.SetSelectRect();
    Drag(c, 20, 20, 30, 25);
    c.Moves({{40, 30}});
    const std::vector<NBand> lines = Queued();
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(EdgesInPlace(lines, 4, 0), Closed({{20, 20}, {40, 20}, {40, 30}, {20, 30}}));
}

TEST(RubberBand, NoBandWithoutADragOrWhileTheViewKeysAreHeld)
{
    struct Case {
        const char* what;
        TSetUp set;
        bool press;
        TSetUp during; // after the press, before the last move
    };
    const TSetUp none = [](NStrokeCanvas&) {};
    const Case cases[] = {
        {"hover only", [](NStrokeCanvas& c) { c.tool.SetFillRect(); }, false, none},
        {"space held mid-drag", [](NStrokeCanvas& c) { c.tool.SetFillRect(); }, true,
         [](NStrokeCanvas& c) { c.Press(key::Space); }},
        {"gradient, space held at the press",
         [](NStrokeCanvas& c) {
             c.tool.SetGrad();
             KeyEventDown(key::Space);
         },
         true, [](NStrokeCanvas&) { KeyEventUp(key::Space); }},
        {"path rectangle on a raster layer", [](NStrokeCanvas& c) { c.tool.SetPath(); }, true, none},
        {"select rectangle, right button held", [](NStrokeCanvas& c) { c.tool.SetSelectRect(); }, true, none},
        {"fill rectangle, Shift and Alt held",
         [](NStrokeCanvas& c) {
             c.tool.SetFillRect();
             c.Press(key::Shift);
             c.Press(key::Alt);
         },
         true, none},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        k.set(c);
        const int button =
            std::string(k.what).find("right") != std::string::npos ? ButtonSecondary : ButtonPrimary;
        if (k.press) {
            c.Down(20, 20, button);
            c.Moves({{25, 24}}, button);
        } else {
            c.ev->OnMouseHover(20, 20, true);
        }
        k.during(c);
        ViewDrawCommand()->Clear();
        c.Moves({{30, 26}}, button);
        EXPECT_TRUE(Queued().empty()) << k.what << ": " << Queued().size();
    }
}

// The path tool's box runs between the raw press and pointer, not the snapped ones
// (which would be 21, 20 and 41, 31 here).
TEST(RubberBand, APathRectangleOnAVectorLayerIsThePlainDragBox)
{
    NStrokeCanvas c(LayerVector);
    c.tool.SetPath();
    Drag(c, 20.6, 20.2, 40.7, 30.6);
    const std::vector<NBand> lines = Queued();
    ASSERT_EQ(lines.size(), 8u);
    std::vector<NBand> black;
    for (size_t i = 0; i < lines.size(); i += 2) black.push_back(lines[i]);
    EXPECT_EQ(black, Closed({{20, 20}, {40, 20}, {40, 30}, {20, 30}}));
}

// While the selection outline itself is dragged, the tools that would draw a
// rectangle, ellipse or polygon band draw none, and the last band goes.
TEST(RubberBand, NothingIsQueuedWhileTheSelectionMoves)
{
    struct Case {
        const char* what;
        TSetUp set;
    };
    const Case cases[] = {
        {"select rectangle", [](NStrokeCanvas& c) { c.tool.SetSelectRect(); }},
        {"select ellipse", [](NStrokeCanvas& c) { c.tool.SetSelectEllipse(); }},
        {"select polygon",
         [](NStrokeCanvas& c) {
             c.tool.SetSelectPolygon();
             c.ev->PolygonPoints() = {{10, 10}, {20, 10}};
         }},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        k.set(c);
        Drag(c, 40, 40, 50, 45);
        ASSERT_FALSE(Queued().empty()) << k.what;
        c.ev->Mouse()->m_selectMoving = true;
        c.Moves({{55, 50}});
        EXPECT_TRUE(Queued().empty()) << k.what << ": " << Queued().size();
    }
}

// The pointer hovers at (50.7, 30.2): the band ends at its snapped point (51, 30),
// or for a brush at the point itself, cut to 50.
TEST(RubberBand, PolygonsShowTheirEdgesAndTheBandToThePointer)
{
    struct Case {
        const char* what;
        TSetUp set;
        std::vector<CVector2<double>> points;
        std::vector<NBand> black; // every second line; each has its white twin
    };
    const Case cases[] = {
        {"open, one point: only the band",
         [](NStrokeCanvas& c) { c.tool.SetFillLine(); },
         {{20, 20}},
         {{20, 20, 51, 30, kBlack}}},
        {"closed, one point: the band and back",
         [](NStrokeCanvas& c) { c.tool.SetFillPolygon(); },
         {{20, 20}},
         {{20, 20, 51, 30, kBlack}, {51, 30, 20, 20, kBlack}}},
        {"open polyline",
         [](NStrokeCanvas& c) { c.tool.SetFillLine(); },
         {{20, 20}, {40, 20}, {40, 40}},
         {{20, 20, 40, 20, kBlack}, {40, 20, 40, 40, kBlack}, {40, 40, 51, 30, kBlack}}},
        {"selection polygon closes",
         [](NStrokeCanvas& c) { c.tool.SetSelectPolygon(); },
         {{20, 20}, {40, 20}, {40, 40}},
         {{20, 20, 40, 20, kBlack},
          {40, 20, 40, 40, kBlack},
          {40, 40, 51, 30, kBlack},
          {51, 30, 20, 20, kBlack}}},
        {"brush polygon closes",
         [](NStrokeCanvas& c) { c.control.shapeStrokeMode = shape_stroke::Polygon; },
         {{20.5, 20.5}},
         {{20, 20, 50, 30, kBlack}, {50, 30, 20, 20, kBlack}}},
        {"brush polyline stays open",
         [](NStrokeCanvas& c) { c.control.shapeStrokeMode = shape_stroke::Polyline; },
         {{20.5, 20.5}},
         {{20, 20, 50, 30, kBlack}}},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        k.set(c);
        c.ev->PolygonPoints() = k.points;
        ViewDrawCommand()->Clear();
        c.ev->OnMouseHover(50.7, 30.2, true);
        const std::vector<NBand> lines = Queued();
        ASSERT_EQ(lines.size(), 2 * k.black.size()) << k.what;
        for (size_t i = 0; i < k.black.size(); ++i) {
            EXPECT_EQ(lines[2 * i], k.black[i]) << k.what << " line " << i;
            EXPECT_EQ(lines[2 * i + 1].argb, kWhite) << k.what << " line " << i;
        }
    }
}

// The divide tool steps its line to 45 degrees unless Shift is held; the gradient
// steps only with Shift. Both run from pixel centre to pixel centre.
TEST(RubberBand, LinesStepTo45DegreesByTheToolsSenseOfShift)
{
    // From (20.5, 20.5) to (60.5, 22.5): 2.9 degrees off the horizontal. Stepped, the
    // end turns onto the horizontal at the same length, 40.05.
    const NBand free{20, 20, 60, 22, kBlack}, stepped{20, 20, 60, 20, kBlack};
    struct Case {
        const char* what;
        TSetUp set;
        bool shift;
        NBand want;
    };
    const TSetUp divide = [](NStrokeCanvas& c) { c.tool.SetDiv(); };
    const TSetUp gradient = [](NStrokeCanvas& c) { c.tool.SetGrad(); };
    const TSetUp ruler = [](NStrokeCanvas& c) { c.tool.SetViewRuler(); };
    const TSetUp brushLine = [](NStrokeCanvas& c) { c.control.shapeStrokeMode = shape_stroke::Line; };
    const Case cases[] = {
        {"divide", divide, false, stepped},     {"divide, Shift", divide, true, free},
        {"gradient", gradient, false, free},    {"gradient, Shift", gradient, true, stepped},
        {"ruler", ruler, false, free},          {"ruler, Shift", ruler, true, stepped},
        {"brush line", brushLine, false, free}, {"brush line, Shift", brushLine, true, stepped},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        k.set(c);
        if (k.shift) c.Press(key::Shift);
        Drag(c, 20, 20, 60, 22);
        const std::vector<NBand> lines = Queued();
        ASSERT_EQ(lines.size(), 2u) << k.what;
        EXPECT_EQ(lines[0], k.want) << k.what;
        EXPECT_EQ(lines[1], (NBand{k.want.x0, k.want.y0 + 1, k.want.x1, k.want.y1 + 1, kWhite})) << k.what;
    }
}

// Shift pressed in the middle of a gradient drag turns the line onto its step at once.
TEST(RubberBand, ShiftMidDragRedrawsTheLine)
{
    NStrokeCanvas c(Layer32Bpp);
    c.tool.SetGrad();
    Drag(c, 20, 20, 60, 22);
    ASSERT_EQ(Queued().size(), 2u);
    EXPECT_EQ(Queued()[0], (NBand{20, 20, 60, 22, kBlack}));
    c.Press(key::Shift);
    ASSERT_EQ(Queued().size(), 2u);
    EXPECT_EQ(Queued()[0], (NBand{20, 20, 60, 20, kBlack}));
}

// A mirror across the vertical middle (x -> 160 - x) doubles the outline of tools
// that take symmetry; the selection takes none.
TEST(RubberBand, OneOutlinePerSymmetricCopy)
{
    struct Case {
        const char* what;
        TSetUp set;
        size_t copies;
    };
    const Case cases[] = {
        {"fill rectangle", [](NStrokeCanvas& c) { c.tool.SetFillRect(); }, 2},
        {"brush rectangle", [](NStrokeCanvas& c) { c.control.shapeStrokeMode = shape_stroke::Rect; }, 2},
        {"select rectangle", [](NStrokeCanvas& c) { c.tool.SetSelectRect(); }, 1},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        // Brushes mirror through the brush symmetry, shape fills through the shape one.
        for (CVazavBrushSymmetry* s : {&c.control.symmetry, &c.control.shapeSymmetry}) {
            s->SetType(CVazavBrushSymmetry::KIND_LINE);
            s->LineType() = CVazavBrushSymmetry::LINE_VERTICAL_AXIS;
        }
        k.set(c);
        Drag(c, 20, 20, 30, 30);
        const std::vector<NBand> lines = Queued();
        ASSERT_EQ(lines.size(), 16 * k.copies) << k.what;
        EXPECT_EQ(EdgesInPlace(lines, 4, 0), Closed({{20, 20}, {30, 20}, {30, 30}, {20, 30}})) << k.what;
        if (k.copies == 2) {
            EXPECT_EQ(EdgesInPlace(lines, 4, 1), Closed({{140, 20}, {130, 20}, {130, 30}, {140, 30}}))
                << k.what;
        }
    }

    // A polygon's copies are mirrored about the same line, band included.
    NStrokeCanvas p(Layer32Bpp);
    p.control.shapeSymmetry.SetType(CVazavBrushSymmetry::KIND_LINE);
    p.tool.SetFillLine();
    p.ev->PolygonPoints() = {{20, 20}};
    ViewDrawCommand()->Clear();
    p.ev->OnMouseHover(50, 30, true);
    const std::vector<NBand> lines = Queued();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (NBand{20, 20, 50, 30, kBlack}));
    EXPECT_EQ(lines[2], (NBand{140, 20, 110, 30, kBlack}));
}

// A shape fill mirrors through the shape symmetry only: the brush's leaves it single.
TEST(RubberBand, AShapeFillTakesTheShapeSymmetryNotTheBrushOne)
{
    NStrokeCanvas c(Layer32Bpp);
    c.control.symmetry.SetType(CVazavBrushSymmetry::KIND_LINE);
    c.tool.SetFillRect();
    Drag(c, 20, 20, 30, 30);
    EXPECT_EQ(Queued().size(), 16u);
}

// A rotation of no copies draws nothing.
TEST(RubberBand, ASymmetryWithoutCopiesDrawsNothing)
{
    NStrokeCanvas c(Layer32Bpp);
    c.control.shapeSymmetry.SetType(CVazavBrushSymmetry::KIND_ROTATE);
    c.control.shapeSymmetry.RotateNum() = 0;
    c.tool.SetFillRect();
    Drag(c, 20, 20, 30, 30);
    EXPECT_TRUE(Queued().empty());
}

// The curve runs through the placed points to the pointer, once per copy.
TEST(RubberBand, TheCurveRunsThroughThePlacedPointsToThePointer)
{
    struct Case {
        const char* what;
        bool mirror;
        int copies;
    };
    for (const Case& k : {Case{"plain", false, 1}, Case{"mirrored", true, 2}}) {
        NStrokeCanvas c(Layer32Bpp);
        c.control.shapeStrokeMode = shape_stroke::Curve;
        if (k.mirror) c.control.symmetry.SetType(CVazavBrushSymmetry::KIND_LINE);
        c.ev->PolygonPoints() = {{20, 20}, {60, 20}};
        c.ev->OnMouseHover(60, 60, true);
        ViewDrawCommand()->Clear();
        EXPECT_EQ(c.ev->Display()->DisplayCurve(), k.copies) << k.what;
        const std::vector<NBand> lines = Queued();
        ASSERT_EQ(lines.size() % (2 * k.copies), 0u) << k.what;
        const size_t perCopy = lines.size() / k.copies;
        ASSERT_GT(perCopy, 4u) << k.what; // resampled, more than the two segments
        for (int i = 0; i < k.copies; ++i) {
            const int sign = i == 0 ? 1 : -1, base = i == 0 ? 0 : 160;
            const NBand& first = lines[i * perCopy];
            const NBand& last = lines[(i + 1) * perCopy - 2];
            EXPECT_EQ(first.x0, base + sign * 20) << k.what << " copy " << i;
            EXPECT_EQ(first.y0, 20) << k.what << " copy " << i;
            EXPECT_EQ(last.x1, base + sign * 60) << k.what << " copy " << i;
            EXPECT_EQ(last.y1, 60) << k.what << " copy " << i;
            bool throughMiddle = false;
            for (size_t j = i * perCopy; j < (i + 1) * perCopy; j += 2)
                throughMiddle |= lines[j].x1 == base + sign * 60 && lines[j].y1 == 20;
            EXPECT_TRUE(throughMiddle) << k.what << " copy " << i;
        }
    }
}

// With the straight-line key (Shift) after a stroke, the hover shows the line from
// where the stroke ended to the pointer.
TEST(RubberBand, TheStraightBrushLineRunsFromTheStrokeEnd)
{
    NStrokeCanvas c(Layer32Bpp);
    c.Line(20, 40, 60, 40);
    c.Press(key::Shift);
    ASSERT_EQ(c.ev->KeyState(), CVazavEvent::KeyBrushStraight);
    ViewDrawCommand()->Clear();
    c.ev->OnMouseHover(64, 90, true);
    EXPECT_EQ(Queued(), (std::vector<NBand>{{60, 40, 64, 90, kBlack}, {61, 40, 65, 90, kWhite}}));
}

// With tiles the straight line moves whole into every tile copy, even when its ends
// lie in different tiles: 2 x 2 tiles of 80 x 60 make 16 copies, each 40 across.
TEST(RubberBand, TheStraightBrushLineMovesWholeIntoEachTile)
{
    NStrokeCanvas c(Layer32Bpp);
    c.control.symmetry.SetType(CVazavBrushSymmetry::KIND_TILE);
    c.control.symmetry.SetTileNum(2, 2);
    c.ev->Mouse()->SetStrokeEnd(60, 40);
    c.ev->OnMouseHover(60, 40, true);
    c.Press(key::Shift);
    ASSERT_EQ(c.ev->KeyState(), CVazavEvent::KeyBrushStraight);
    ViewDrawCommand()->Clear();
    c.ev->OnMouseHover(100, 40, true);
    const std::vector<NBand> lines = Queued();
    ASSERT_EQ(lines.size(), 2u * 16);
    // Copy 0 is the tile up and left of the canvas: both ends 80 left and 60 up.
    EXPECT_EQ(lines[0], (NBand{-20, -20, 20, -20, kBlack}));
    for (size_t i = 0; i < lines.size(); i += 2) {
        EXPECT_EQ(lines[i].x1 - lines[i].x0, 40) << "copy " << i / 2;
        EXPECT_EQ(lines[i].y1, lines[i].y0) << "copy " << i / 2;
    }
}

} // namespace zelk::test
