#include "tests/_vazav/view/view_test_util.h"
#include "tests/zelk/core/qt_test_app.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>

using namespace zelk;
using namespace zelk::test;

namespace {

// Widgets need the application before they are made, so it comes first.
struct NTestApp {
    NTestApp() { QtTestApplication(); }
};

struct ScrollBars : ::testing::Test {
    void SetUp() override { ASSERT_NE(QtTestGuiApplication(), nullptr); }

    NTestApp app;
    QScrollBar h{Qt::Horizontal};
    QScrollBar v{Qt::Vertical};
};

} // namespace

// Canvas 800 x 600, window 400 x 300, zoom 1: the ranges are the canvas plus two
// windows, the middle of a bar is offset 0.
TEST_F(ScrollBars, RangesAndPositionsWorkedByHand)
{
    NViewDoc d(800, 600, 400, 300);
    d.view.SetScrollBar(&h, &v);
    d.Set(1.0, 0, false, 100, -50);
    d.view.InitScrollBar();
    EXPECT_EQ(h.minimum(), 0);
    EXPECT_EQ(h.maximum(), 1600);
    EXPECT_EQ(v.maximum(), 1200);
    EXPECT_EQ(h.pageStep(), 400);
    EXPECT_EQ(v.pageStep(), 300);
    EXPECT_EQ(h.value(), 800 - 100);
    EXPECT_EQ(v.value(), 600 + 50);

    d.geo().SetUseMirror(true);
    d.view.CorrectScrollBar();
    EXPECT_EQ(h.value(), 1600 - 700);
    EXPECT_EQ(v.value(), 650);

    d.Set(2.0, 0, false);
    d.view.InitScrollBar();
    EXPECT_EQ(h.maximum(), 1600 + 800);
    EXPECT_EQ(h.value(), 1200);

    // A quarter turn swaps the canvas sides, and the offset's axes with them.
    d.Set(1.0, PI / 2, false, 100, -50);
    d.view.InitScrollBar();
    EXPECT_EQ(h.maximum(), 600 + 800);
    EXPECT_EQ(v.maximum(), 800 + 600);
    EXPECT_EQ(h.value(), 700 - int(std::lround(-50.0)));  // sx = vy
    EXPECT_EQ(v.value(), 700 - int(std::lround(-100.0))); // sy = -vx
}

TEST_F(ScrollBars, OffsetRoundTripsThroughTheBars)
{
    NViewDoc d(801, 600, 400, 300); // an odd horizontal range: 801 + 800
    d.view.SetScrollBar(&h, &v);
    for (double rot : {0.0, 0.4, PI / 2, 2.0, PI, 5.5})
        for (bool mirror : {false, true})
            for (double zoom : {0.25, 1.0, 3.0}) {
                d.Set(zoom, rot, mirror, 37.0, -120.0);
                d.view.InitScrollBar();
                d.geo().SetView(0, 0);
                d.view.EffectScrollBar();
                const double ex = d.geo().ViewX() - 37.0, ey = d.geo().ViewY() + 120.0;
                // Each bar truncates to a whole pixel along its own, turned, axis.
                EXPECT_LT(std::hypot(ex, ey), std::sqrt(2.0)) << rot << " " << mirror << " " << zoom;
                if (rot == 0.0) {
                    EXPECT_EQ(d.geo().ViewX(), 37.0) << mirror << " " << zoom;
                    EXPECT_EQ(d.geo().ViewY(), -120.0) << mirror << " " << zoom;
                }
            }
}

TEST_F(ScrollBars, MirroredViewMovesTheHorizontalBarTheOtherWay)
{
    NViewDoc d(800, 600, 400, 300);
    d.view.SetScrollBar(&h, &v);
    for (bool mirror : {false, true}) {
        d.Set(1.0, 0, mirror, 0, 0);
        d.view.InitScrollBar();
        const int before = h.value();
        d.geo().AddView(50, 0);
        d.view.CorrectScrollBar();
        EXPECT_EQ(h.value() - before, mirror ? 50 : -50);
    }
}

TEST_F(ScrollBars, BarsAreSetWithoutSignalsAndOnlyOnceBound)
{
    NViewDoc d(800, 600, 400, 300);
    int changes = 0;
    QObject::connect(&h, &QScrollBar::valueChanged, [&](int) { ++changes; });
    QObject::connect(&v, &QScrollBar::valueChanged, [&](int) { ++changes; });

    d.Set(1.0, 0, false, 10, 20);
    d.view.InitScrollBar(); // nothing bound yet
    d.view.EffectScrollBar();
    EXPECT_EQ(d.geo().ViewX(), 10.0);
    d.view.SetScrollBar(&h, nullptr);
    d.view.InitScrollBar();
    EXPECT_EQ(h.maximum(), 99); // QScrollBar's own default, untouched

    d.view.SetScrollBar(&h, &v);
    d.view.InitScrollBar();
    d.geo().AddView(-30, 5);
    d.view.CorrectScrollBar();
    EXPECT_EQ(h.value(), 800 - (10 - 30));
    EXPECT_EQ(changes, 0);

    // A move by the user is what the window turns into a new offset.
    h.setValue(h.value() + 25);
    EXPECT_EQ(changes, 1);
    d.view.EffectScrollBar();
    EXPECT_EQ(d.geo().ViewX(), -20.0 - 25.0);
    EXPECT_EQ(d.geo().ViewY(), 25.0);
}
