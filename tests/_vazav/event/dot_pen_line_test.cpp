// The dot pen's straight strokes (the Shift line from the last stroke's end, the
// brush tool's line and polyline) start and end on exactly the dots a click at those
// points paints and leave no gap between, at any zoom and turn of the view, with or
// without anti-aliasing; its other shapes hang together as a drag does.
#include "tests/_vazav/event/dot_pen_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zelk::test::dot_pen_line_test {

namespace {

using namespace dot_pen;

struct NBox {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
    void Add(const TPixels& p)
    {
        for (const auto& [x, y] : p) {
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    bool operator==(const NBox& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

bool Contains(const TPixels& all, const TPixels& part)
{
    for (const auto& q : part)
        if (!all.count(q)) return false;
    return true;
}

// What a click of the dot pen paints at a client point, on a canvas of its own.
TPixels ClickDot(const NView& v, int n, bool aa, double x, double y)
{
    NStrokeCanvas c(Layer32Bpp);
    ShowDotPen(c, v, n, aa);
    c.Stroke({{x, y}});
    int partial = 0;
    const TPixels inked = Inked(c, &partial);
    EXPECT_EQ(partial, 0) << "the click's dot";
    return inked;
}

// How many of the pixels are not fully covered.
int PartlyCovered(const NStrokeCanvas& c, const TPixels& pixels)
{
    int partly = 0;
    for (const auto& [x, y] : pixels) partly += c.layer->Img32().PixelGetAverage(x, y, 0).a != 255;
    return partly;
}

using TDraw = std::function<void(NStrokeCanvas&, double, double, double, double)>;

void ShiftLine(NStrokeCanvas& c, double x0, double y0, double x1, double y1)
{
    c.Stroke({{x0, y0}});
    c.Press(key::Shift);
    c.Down(x1, y1);
    c.Up(x1, y1);
    c.Release(key::Shift);
}

void ShapeLine(NStrokeCanvas& c, double x0, double y0, double x1, double y1)
{
    c.control.shapeStrokeMode = shape_stroke::Line;
    c.Line(x0, y0, x1, y1);
}

// Two clicked points of the polyline, finished.
void Polyline(NStrokeCanvas& c, double x0, double y0, double x1, double y1)
{
    c.control.shapeStrokeMode = shape_stroke::Polyline;
    c.Stroke({{x0, y0}});
    c.Stroke({{x1, y1}});
    c.ev->FinishPolygon();
}

} // namespace

// The ends' dots are the clicks' dots: none shifted by a pixel, none spread over a
// neighbour, none lost; between them an unbroken run (of whole pixels, unless
// anti-aliased) that reaches no further than the two dots.
TEST(DotPenLine, AStraightLineEndsOnTheDotsAClickPaintsAndHasNoGap)
{
    struct NWay {
        const char* what;
        TDraw draw;
    };
    const NWay ways[] = {{"Shift line", ShiftLine}, {"line shape", ShapeLine}, {"polyline", Polyline}};
    // Middles of screen pixels, as the window hands the pointer on, across and slanted,
    // on the picture at every zoom of the table.
    const double lines[][4] = {{42.5, 45.5, 110.5, 45.5},
                               {45.5, 35.5, 100.5, 80.5},
                               {50.5, 36.5, 50.5, 73.5},
                               {100.5, 40.5, 43.5, 50.5}};
    for (const NWay& w : ways)
        for (const NView& v : kViews)
            for (int n = 1; n <= 4; ++n)
                for (const bool aa : {false, true})
                    for (const auto& l : lines) {
                        SCOPED_TRACE(std::string(w.what) + ", " + v.what + ", dot " + std::to_string(n) +
                                     (aa ? ", anti-aliased" : "") + ", to " + std::to_string(l[2]));
                        const TPixels a = ClickDot(v, n, aa, l[0], l[1]);
                        const TPixels b = ClickDot(v, n, aa, l[2], l[3]);
                        ASSERT_EQ(a.size(), size_t(n * n));
                        NStrokeCanvas c(Layer32Bpp);
                        ShowDotPen(c, v, n, aa);
                        w.draw(c, l[0], l[1], l[2], l[3]);
                        int partial = 0;
                        const TPixels inked = Inked(c, &partial);
                        // Anti-aliased, the line's dabs between its points are soft as a
                        // drag's are.
                        if (!aa) EXPECT_EQ(partial, 0);
                        EXPECT_TRUE(Contains(inked, a));
                        EXPECT_TRUE(Contains(inked, b));
                        // Each end is a whole dot, as solid as the click's, whatever the
                        // line's length leaves over from its dab spacing.
                        EXPECT_EQ(PartlyCovered(c, a), 0);
                        EXPECT_EQ(PartlyCovered(c, b), 0);
                        NBox want, got;
                        want.Add(a);
                        want.Add(b);
                        got.Add(inked);
                        EXPECT_TRUE(got == want)
                            << got.x0 << "," << got.y0 << " - " << got.x1 << "," << got.y1 << " for "
                            << want.x0 << "," << want.y0 << " - " << want.x1 << "," << want.y1;
                        EXPECT_TRUE(Connected(inked));
                    }
}

// A drag, the rectangle and the ellipse paint one unbroken outline, of whole pixels
// where it is not anti-aliased.
TEST(DotPenLine, TheOtherShapesPaintWholePixelsWithoutGaps)
{
    struct NShape {
        const char* what;
        int mode;
    };
    const NShape shapes[] = {{"drag", shape_stroke::Freehand},
                             {"rectangle", shape_stroke::Rect},
                             {"ellipse", shape_stroke::Ellipse}};
    for (const NShape& s : shapes)
        for (const NView& v : kViews)
            for (int n = 1; n <= 4; ++n)
                for (const bool aa : {false, true}) {
                    SCOPED_TRACE(std::string(s.what) + ", " + v.what + ", dot " + std::to_string(n) +
                                 (aa ? ", anti-aliased" : ""));
                    NStrokeCanvas c(Layer32Bpp);
                    ShowDotPen(c, v, n, aa);
                    c.control.shapeStrokeMode = s.mode;
                    c.Line(45.5, 35.5, 100.5, 80.5);
                    int partial = 0;
                    const TPixels inked = Inked(c, &partial);
                    EXPECT_FALSE(inked.empty());
                    if (!aa) EXPECT_EQ(partial, 0);
                    EXPECT_TRUE(Connected(inked));
                }
}

} // namespace zelk::test::dot_pen_line_test
