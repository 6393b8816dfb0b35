/*
 * Checks the grid settings object through its public setters and getters: first the values of a
 * fresh grid, then the limits its setters enforce, then the members that take a value unchecked.
 * The grid keeps a separate spacing for each unit next to one selected unit code, so a spacing can
 * be read back whichever unit is selected. The range checks are table driven, and each row starts
 * from a new grid.
 */
#include "_vazav/brush/brush_align_grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

using namespace zelk;

TEST(GridSettings, DefaultsAreTheDocumentedOnes)
{
    const CVazavGrid g;
    EXPECT_TRUE(g.UnitCm());
    EXPECT_TRUE(g.Enabled());
    EXPECT_EQ(g.PixelX(), 100);
    EXPECT_EQ(g.CmY(), 1.0);
    EXPECT_EQ(g.MmX(), 10.0);
    EXPECT_EQ(g.InchX(), 1.0);
    EXPECT_EQ(g.InchY(), 1.0);
    EXPECT_EQ(g.DivX(), 2);
    EXPECT_EQ(g.Subdiv(), 1);
    EXPECT_TRUE(g.PixelGrid());
    EXPECT_EQ(g.PixelGridUnit(), 8);
    EXPECT_EQ(g.PixelGridZoom(), 6.0);
}

// Each row: what is set, the unit afterwards (-1: the unit before, centimetre), and
// the two values read back.
TEST(GridSettings, SettersKeepTheirRanges)
{
    // NaN compares false with everything, so std::clamp would hand it back unchanged. The rows
    // using it require the lower limit instead: 0.1 for inches, 1 for millimetres.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(CVazavGrid&)> set;
        int unit;
        // Readers return double so that integer and fractional settings share one comparison.
        std::function<double(const CVazavGrid&)> a, b;
        double wantA, wantB;
    };
    auto px = [](const CVazavGrid& g) { return double(g.PixelX()); };
    auto py = [](const CVazavGrid& g) { return double(g.PixelY()); };
    auto cx = [](const CVazavGrid& g) { return g.CmX(); };
    auto cy = [](const CVazavGrid& g) { return g.CmY(); };
    auto mx = [](const CVazavGrid& g) { return g.MmX(); };
    auto my = [](const CVazavGrid& g) { return g.MmY(); };
    auto ix = [](const CVazavGrid& g) { return g.InchX(); };
    auto iy = [](const CVazavGrid& g) { return g.InchY(); };
    auto dx = [](const CVazavGrid& g) { return double(g.DivX()); };
    auto dy = [](const CVazavGrid& g) { return double(g.DivY()); };
    auto sub = [](const CVazavGrid& g) { return double(g.Subdiv()); };
    // Setters taking both axes also select their unit; single-axis ones leave the unit and the
    // other axis alone. So SetCmX(0.05) gives x = 0.1 while y stays at its default 1.
    const Case cases[] = {
        {"pixel 3, 5000", [](CVazavGrid& g) { g.SetGridPixel(3, 5000); }, 0, px, py, 5, 1000},
        {"div 0, -4", [](CVazavGrid& g) { g.SetGridDiv(0, -4); }, 3, dx, dy, 1, 1},
        {"div 7, 101", [](CVazavGrid& g) { g.SetGridDiv(7, 101); }, 3, dx, dy, 7, 100},
        {"mm 0.5, 2000", [](CVazavGrid& g) { g.SetGridMm(0.5, 2000); }, 2, mx, my, 1, 1000},
        {"cm 0.05, 250", [](CVazavGrid& g) { g.SetGridCm(0.05, 250); }, 1, cx, cy, 0.1, 100},
        {"inch 0.01, 101", [](CVazavGrid& g) { g.SetGridInch(0.01, 101); }, 4, ix, iy, 0.1, 100},
        {"inch 2.5, 0.5", [](CVazavGrid& g) { g.SetGridInch(2.5, 0.5); }, 4, ix, iy, 2.5, 0.5},
        {"cm x 0.05 alone", [](CVazavGrid& g) { g.SetCmX(0.05); }, -1, cx, cy, 0.1, 1},
        {"inch NaN alone", [=](CVazavGrid& g) { g.SetInchX(nan), g.SetInchY(nan); }, -1, ix, iy, 0.1, 0.1},
        {"mm NaN alone", [=](CVazavGrid& g) { g.SetMmX(nan); }, -1, mx, my, 1, 10},
        {"subdiv 25, 0", [](CVazavGrid& g) { g.SetSubdiv(25); }, -1, sub, sub, 10, 10},
        {"subdiv 0", [](CVazavGrid& g) { g.SetSubdiv(0); }, -1, sub, sub, 1, 1},
    };
    for (const Case& c : cases) {
        CVazavGrid g;
        c.set(g);
        EXPECT_EQ(g.Unit(), c.unit < 0 ? 1 : c.unit) << c.what;
        EXPECT_DOUBLE_EQ(c.a(g), c.wantA) << c.what;
        EXPECT_DOUBLE_EQ(c.b(g), c.wantB) << c.what;
    }
}

TEST(GridSettings, UnitPredicatesAndPixelGridAreStoredAsGiven)
{
    CVazavGrid g;
    g.SetUnit(4);
    EXPECT_TRUE(g.UnitInch());
    g.SetUnit(7);
    // Code 7 is kept although no predicate matches it, so callers cannot assume that one of them
    // holds.
    EXPECT_EQ(g.Unit(), 7);
    EXPECT_FALSE(g.UnitPixel() || g.UnitCm() || g.UnitMm() || g.UnitDiv() || g.UnitInch());
    g.SetPixelGrid(false);
    g.SetPixelGridUnit(-3);
    g.SetPixelGridZoom(0.0);
    EXPECT_FALSE(g.PixelGrid());
    EXPECT_EQ(g.PixelGridUnit(), -3);
    EXPECT_EQ(g.PixelGridZoom(), 0.0);
    // Millimetre lines do not test the unit.
    g.SetGridCm(1, 1);
    // Must follow SetGridCm, which selects centimetres (1) itself.
    g.SetUnit(0);
    EXPECT_TRUE(g.ShowMiliGrid(1.0, 254));
    EXPECT_FALSE(g.ShowMiliGrid(0.99, 254));
}
