/*
 * Runs single ticks of the selection outline and checks which pixels they leave in the view's
 * overlay image. A test selects a canvas rectangle, sets the pose, calls OnAnts and reads the
 * overlay back as a set of points. Those points are compared with the rectangle's corners mapped
 * by ImageToClient, or with the points of an earlier tick. The selection and pose must be in place
 * before the tick, because the overlay is read exactly as that tick left it.
 */
#include "tests/_vazav/view/view_test_util.h"

#include "_vazav/layer/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

using namespace zelk;
using namespace zelk::test;

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Canvas 100 x 80 in a 200 x 150 window: at zoom 1 the canvas origin is at (50, 35).
struct AntsTick : ::testing::Test {
    NViewDoc d{100, 80, 200, 150};

    void Select(int x, int y, int w, int h)
    {
        // An existing selection is reused and not cleared, so a second call would add to the first
        // rectangle.
        CVazavSelect* s = d.doc.CurrentSelect();
        if (!s) s = d.doc.AddSelect(100, 80);
        ASSERT_NE(s, nullptr);
        CBltInfo<TBpp8> fill;
        fill.type = TBltType::Copy;
        fill.color = TBpp8{255};
        s->Mask().Fill(&fill, x, y, w, h);
        s->OnUpdate();
        // Takes the outline from the mask, so it has to come after the fill.
        s->Ants().GetRegion(&s->Mask());
    }

    // The overlay's drawn pixels; each must be one of the two ant colours.
    Pixels Drawn()
    {
        Pixels out;
        CImage32& aux = *d.view.ViewAux();
        for (int y = 0; y < aux.Height(); ++y)
            for (int x = 0; x < aux.Width(); ++x) {
                const uint32_t c = aux.PixelGetNC(x, y).argb;
                if (c == 0) continue;
                EXPECT_TRUE(c == 0xffffffffu || c == 0xff000000u) << x << "," << y;
                out.emplace(x, y);
            }
        return out;
    }

    // Every drawn pixel within a pixel and a half of the window bound of the canvas rectangle.
    void ExpectNearOutline(const Pixels& drawn, double x0, double y0, double x1, double y1)
    {
        // All four corners are mapped because a turn or mirror can make any of them the least or
        // greatest. The bound matches the outline only at quarter turns; at other angles it would
        // be larger and the inside check would not hold.
        double lx = 1e9, ly = 1e9, hx = -1e9, hy = -1e9;
        for (double ix : {x0, x1})
            for (double iy : {y0, y1}) {
                double cx, cy;
                d.view.ImageToClient(ix, iy, cx, cy);
                lx = std::min(lx, cx), hx = std::max(hx, cx);
                ly = std::min(ly, cy), hy = std::max(hy, cy);
            }
        // Without this an empty overlay would pass, as the loop would check nothing.
        ASSERT_FALSE(drawn.empty());
        for (const auto& p : drawn) {
            EXPECT_GE(p.first, lx - 1.5);
            EXPECT_LE(p.first, hx + 1.5);
            EXPECT_GE(p.second, ly - 1.5);
            EXPECT_LE(p.second, hy + 1.5);
            // On the border, not inside.
            const bool inside = p.first > lx + 1.5 && p.first < hx - 1.5 && p.second > ly + 1.5 && p.second < hy - 1.5;
            // For canvas 10 to 30 at zoom 1 the bound is x 60 to 80, y 45 to 65, so a pixel with x
            // in 62 to 78 and y in 47 to 63 fails.
            EXPECT_FALSE(inside) << p.first << "," << p.second;
        }
    }
};

} // namespace

TEST_F(AntsTick, DrawsTheOutlineWhereTheCanvasShowsIt)
{
    Select(10, 10, 20, 20);
    d.Set(1.0, 0, false);
    ASSERT_TRUE(d.ev().OnAnts(0, 0, 0, false));
    EXPECT_EQ(d.view.MergeCount(), 1);
    const Pixels still = Drawn();
    ExpectNearOutline(still, 10, 10, 30, 30);

    // The selection's move offset moves the outline by as many window pixels.
    ASSERT_TRUE(d.ev().OnAnts(0, 5, 3, false));
    Pixels moved;
    for (const auto& p : still) moved.emplace(p.first + 5, p.second + 3);
    // Comparing whole sets also catches pixels left over from the first tick.
    EXPECT_EQ(Drawn(), moved);
}

TEST_F(AntsTick, FollowsTurnMirrorAndZoom)
{
    // The sides differ, 30 by 10, so swapped axes would show after a quarter turn.
    Select(10, 20, 30, 10);
    for (double rot : {PI / 2, PI, 3 * PI / 2})
        for (bool mirror : {false, true})
            for (double zoom : {1.0, 2.0}) {
                d.Set(zoom, rot, mirror);
                ASSERT_TRUE(d.ev().OnAnts(1, 0, 0, false));
                SCOPED_TRACE(testing::Message() << rot << " " << mirror << " " << zoom);
                ExpectNearOutline(Drawn(), 10, 20, 40, 30);
            }
}

TEST_F(AntsTick, RulersClipTheOutline)
{
    d.settings.SetRuler(true);
    Select(0, 0, 40, 40);
    d.Set(1.0, 0, false, 5 - 50, 5 - 35); // canvas origin at window (5, 5), under the rulers
    ASSERT_TRUE(d.ev().OnAnts(0, 0, 0, false));
    const Pixels drawn = Drawn();
    // The outline runs from 5 to 45 both ways; its left and top sides are under the rulers, but
    // parts of the right and bottom ones remain.
    ASSERT_FALSE(drawn.empty());
    for (const auto& p : drawn) {
        EXPECT_GE(p.first, 20);
        EXPECT_GE(p.second, 20);
    }
}

TEST_F(AntsTick, DrawsOnlyWhenTheSettingsAndSelectionAllow)
{
    EXPECT_FALSE(d.ev().OnAnts(0, 0, 0, true)); // nothing selected
    Select(10, 10, 20, 20);
    EXPECT_TRUE(d.ev().OnAnts(0, 0, 0, false));

    d.settings.SetSelectOutline(false);
    EXPECT_FALSE(d.ev().OnAnts(0, 0, 0, true));
    d.settings.SetSelectOutline(true);

    d.settings.SetSelectEdit(true);
    EXPECT_FALSE(d.ev().OnAnts(0, 0, 0, true));
    d.settings.SetSelectEdit(false);

    d.settings.SetSelectDisplayMode(3);
    EXPECT_TRUE(d.ev().OnAnts(0, 0, 0, false));
    d.settings.SetSelectDisplayMode(2);
    EXPECT_FALSE(d.ev().OnAnts(0, 0, 0, false));
    // The last argument overrides display mode 2, but above it did not override a missing
    // selection, a disabled outline or selection editing.
    EXPECT_TRUE(d.ev().OnAnts(0, 0, 0, true));
    // Only the three ticks that returned true merged the overlay; the refused ones did not.
    EXPECT_EQ(d.view.MergeCount(), 3);

    CVazavView bare(nullptr);
    EXPECT_FALSE(bare.Event()->OnAnts(0, 0, 0, true));
}
