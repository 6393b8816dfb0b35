#include "tests/_vazav/event/stroke_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace zelk::test {

namespace {

// The pen's coverage of pixel (x, y) for a drag from (x0, y) to (x1, y) with a hard
// round tip of radius r: 1 well inside the band between the ends, 0 well outside the
// capsule, -1 where either may be (the anti-aliased edge, and the caps, whose last
// dab falls where the dab spacing puts it).
int Capsule(int x, int y, double x0, double x1, double yc, double r)
{
    const double px = x + 0.5, py = y + 0.5;
    const double cx = std::clamp(px, std::min(x0, x1), std::max(x0, x1));
    const double d = std::hypot(px - cx, py - yc);
    if (d < r - 1.0 && px == cx) return 1;
    if (d < r - 1.0) return -1;
    if (d > r + 1.0) return 0;
    return -1;
}

// What one target reads as ink (0 none .. 1 full) at a pixel.
using TInk = std::function<double(int x, int y)>;

struct NTarget {
    const char* what;
    TLayerType kind;
    bool mask;
    // The reading of the target's pixels in canvas coordinates.
    std::function<TInk(NStrokeCanvas&)> ink;
};

std::vector<NTarget> Targets()
{
    return {
        {"32-bit layer", Layer32Bpp, false,
         [](NStrokeCanvas& c) -> TInk {
             return [&c](int x, int y) { return c.layer->Img32().PixelGetAverage(x, y, 0).argb >> 24 & 0xff; };
         }},
        {"8-bit layer", Layer8Bpp, false,
         [](NStrokeCanvas& c) -> TInk {
             return [&c](int x, int y) { return c.layer->Img8().PixelGetAverage(x, y, 0).v; };
         }},
        {"16-bit layer", Layer16Bpp, false,
         [](NStrokeCanvas& c) -> TInk {
             return [&c](int x, int y) { return c.layer->Img16().PixelGetAverage(x, y, 0).v / 257.0; };
         }},
        {"layer mask", Layer32Bpp, true,
         [](NStrokeCanvas& c) -> TInk {
             return [&c](int x, int y) { return c.layer->Mask()->Img().PixelGetAverage(x, y, 0).v / 257.0; };
         }},
    };
}

} // namespace

// The default pen dragged through the edit context lands on the target as a hard
// capsule of its size, and leaves one "Brush" step that takes it back.
TEST(StrokeHandler, DefaultPenDrawsTheDragOntoEveryTargetWithOneBrushStep)
{
    for (const NTarget& t : Targets()) {
        for (double size : {6.0, 21.0}) {
            NStrokeCanvas c(t.kind);
            if (t.mask) {
                ASSERT_NE(c.layer->CreateMask(), nullptr);
                c.doc.UpdateCopyLM();
            }
            c.control.PenInfo().SetSize(size, true);
            const TInk ink = t.ink(c);
            const double before = ink(5, 5);
            c.Line(30, 60, 120, 60);
            const std::string what = std::string(t.what) + " size " + std::to_string(size);
            int inside = 0, wrong = 0;
            for (int y = 0; y < c.doc.Height(); ++y)
                for (int x = 0; x < c.doc.Width(); ++x) {
                    const int want = Capsule(x, y, 30, 120, 60, size / 2);
                    if (want < 0) continue;
                    const double v = ink(x, y);
                    inside += want;
                    if (want == 1 ? v < 254.5 : v != before) ++wrong;
                }
            EXPECT_GT(inside, 0) << what;
            EXPECT_EQ(wrong, 0) << what;
            EXPECT_EQ(c.undo.Count(), 1) << what;
            EXPECT_STREQ(c.LastStepName(), "Brush") << what;
            EXPECT_TRUE(c.doc.IsEdit()) << what;
            EXPECT_FALSE(c.ev->Brush()->StrokeActive()) << what;
            EXPECT_TRUE(c.control.Brush().Data().empty()) << what;
            EXPECT_GT(c.view.LastStroke().Num(), 0) << what;

            EXPECT_NE(c.Undo(), 0) << what;
            int left = 0;
            for (int y = 0; y < c.doc.Height(); ++y)
                for (int x = 0; x < c.doc.Width(); ++x) left += ink(x, y) != before;
            EXPECT_EQ(left, 0) << what;
        }
    }
}

} // namespace zelk::test
