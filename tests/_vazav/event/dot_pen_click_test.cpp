// The dot pen is a pixel tool: a click paints the dot's whole pixels around the pixel
// under the pointer, whatever the zoom or the turn of the view and whether the dot
// is anti-aliased, and a drag leaves no pixel it passed over unpainted.
#include "tests/_vazav/event/dot_pen_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace zelk::test::dot_pen_click_test {

namespace {

using namespace dot_pen;

// The first column (row) of a dot of n pixels whose pointer is at image coordinate v:
// the pixel v is on for odd n, the nearer pair of pixels around it for even n.
int DotStart(double v, int n) { return int(std::floor(v + (1 - n) / 2.0)); }

TPixels Dot(const NStrokeCanvas& c, double cx, double cy, int n)
{
    double ix, iy;
    c.view.ClientToImage(cx, cy, ix, iy);
    TPixels p;
    const int x0 = DotStart(ix, n), y0 = DotStart(iy, n);
    for (int y = y0; y < y0 + n; ++y)
        for (int x = x0; x < x0 + n; ++x) p.insert({x, y});
    return p;
}

// Middles of screen pixels, as the window hands the pointer on.
const std::pair<double, double> kClicks[] = {{41.5, 37.5}, {50.5, 40.5}, {58.5, 43.5}};

} // namespace

TEST(DotPenClick, AClickPaintsTheDotOnThePixelsUnderThePointer)
{
    for (const NView& v : kViews)
        for (int n = 1; n <= 3; ++n)
            for (const bool aa : {false, true}) {
                SCOPED_TRACE(std::string(v.what) + ", dot " + std::to_string(n) +
                             (aa ? ", anti-aliased" : ""));
                NStrokeCanvas c(Layer32Bpp);
                UseDotPen(c, n, aa);
                c.geo().SetZoom(v.zoom);
                c.geo().SetRot(v.rot);
                TPixels want;
                for (const auto& [x, y] : kClicks) {
                    c.Stroke({{x, y}});
                    const TPixels dot = Dot(c, x, y, n);
                    want.insert(dot.begin(), dot.end());
                }
                int partial = 0;
                EXPECT_TRUE(Inked(c, &partial) == want);
                EXPECT_EQ(partial, 0);
            }
}

bool Near(const TPixels& p, std::pair<int, int> q)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (p.count({q.first + dx, q.second + dy})) return true;
    return false;
}

// A drag with the hard dot pen is one unbroken line of whole pixels that starts on
// the pixel pressed, ends on the pixel released and passes by every pixel its
// samples were on (smoothing may cut a corner by one pixel, never leave a gap).
TEST(DotPenClick, AHardDotDragIsAnUnbrokenLineFromPressToRelease)
{
    for (const NView& v : kViews) {
        SCOPED_TRACE(v.what);
        NStrokeCanvas c(Layer32Bpp);
        UseDotPen(c, 1, false);
        c.geo().SetZoom(v.zoom);
        c.geo().SetRot(v.rot);
        // Across the middle of the view, on the picture at every zoom of the table.
        const NStrokeCanvas::TPoints samples = NStrokeCanvas::Segment(40.5, 30.5, 115.5, 70.5);
        c.Stroke(samples);
        int partial = 0;
        const TPixels inked = Inked(c, &partial);
        EXPECT_EQ(partial, 0);
        EXPECT_TRUE(Connected(inked));
        const auto under = [&c](std::pair<double, double> s) {
            return *Dot(c, s.first, s.second, 1).begin();
        };
        EXPECT_EQ(inked.count(under(samples.front())), 1u);
        EXPECT_EQ(inked.count(under(samples.back())), 1u);
        for (const auto& s : samples) EXPECT_TRUE(Near(inked, under(s))) << s.first << ", " << s.second;
    }
}

} // namespace zelk::test::dot_pen_click_test
