// The pressure-curve widget: position to exponent, the curve's pixels against the
// formula, the caption's strict thresholds, and the pointer rules around a double
// click, on a driven clock.
#include "app/shell/widget_brush_gamma.h"
#include "zelk/core/libzelk_sys.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace widget_brush_gamma_test {

namespace {

// The clock and the call counter are globals because the widget reaches them through plain
// functions that carry no context. SetUp resets both before each test. Time stands still unless a
// test adds to g_now, so the quiet time after a double click can be checked to the exact tick.
uint64_t g_now = 0;
uint64_t DrivenClock() { return g_now; }

int g_calls = 0;
void CountCall() { ++g_calls; }

class BrushGamma : public ::testing::Test {
protected:
    WidgetBrushGamma widget;

    void SetUp() override
    {
        g_now = 100000;
        g_calls = 0;
        // The widget is a fixture member and is built before SetUp runs, so its constructor does
        // not see this clock; the events the tests send do.
        zelk::NSetTickSource(&DrivenClock);
        widget.setMouseUpCallback(&CountCall);
        Size(140);
    }
    // The tick source outlives the fixture, so it is unset here; otherwise later tests in the same
    // process would go on reading a g_now that never moves.
    void TearDown() override { zelk::NSetTickSource(nullptr); }
    void Size(int w)
    {
        widget.resize(w, 140);
        // Qt holds back the resize event of a widget that is not shown, so the handler is called
        // directly to bring the view to the new size.
        widget.OnResize();
    }
};

TEST_F(BrushGamma, PositionGivesTheExponentWithinItsRange)
{
    struct Case {
        int width;
        double x;
        double gamma;
    };
    // The middle is width / 2 in whole pixels. Left of it gamma runs from 0.2 to 1, right of it
    // from 1 to 4: at width 140, x = 35 gives 0.2 + 0.8 * 35 / 70 = 0.6 and x = 105 gives 1 + 3 *
    // 35 / 70 = 2.5. 69.6 counts as pixel 70. At width 141 the middle is still 70, so x = 141
    // would give 4.04 and is held at 4. Width 1 has a middle of 0, which must yield 1 and not a
    // division by zero.
    const Case cases[] = {
        {140, -20, 0.2},
        {140, 0, 0.2},
        {140, 35, 0.6},
        {140, 70, 1.0},
        {140, 105, 2.5},
        {140, 140, 4.0},
        {140, 500, 4.0},
        {140, 69.6, 1.0},
        {141, 70, 1.0},
        {141, 141, 4.0},
        {141, 140, 70 * 3.0 / 70 + 1.0},
        {1, 0, 1.0},
        {1, 50, 1.0},
    };
    for (const Case& c : cases) {
        Size(c.width);
        widget.setGammaFromPos(c.x);
        EXPECT_DOUBLE_EQ(widget.m_gamma, c.gamma) << "width " << c.width << " x " << c.x;
        EXPECT_GE(widget.m_gamma, 0.2);
        EXPECT_LE(widget.m_gamma, 4.0);
    }
}

TEST_F(BrushGamma, CurvePixelsFollowThePowerAndStayConnected)
{
    for (double gamma : {1.0, 0.35, 0.8, 2.5, 4.0}) {
        widget.m_gamma = gamma;
        widget.updateView();
        const zelk::CImageView& view = widget.View();
        const int w = view.Width(), h = view.Height();
        int prev = 0;
        for (int i = 0; i < w; ++i) {
            const double t = double(i) / w;
            const int v = int(std::floor((gamma == 1.0 ? t : std::pow(t, gamma)) * h + 0.5));
            const int top = h - 1 - v;
            // A steep column is filled down to the row just above the previous column's top. With
            // h = 140, prev = 10 and v = 14 it covers rows 125 to 128, and the previous column's
            // top is row 129.
            const int bottom = v > prev ? h - 2 - prev : top;
            // Rounding can lift the curve out of the view: at gamma 0.35 the last of 140 columns
            // gets v = 140, so top is -1 and there is no pixel to check.
            for (int y = top; y <= bottom; ++y)
                if (y >= 0 && y < h) {
                    ASSERT_EQ(view.PixelGet(i, y).argb, 0xff000000u)
                        << "gamma " << gamma << " at " << i << "," << y;
                }
            prev = v;
        }
    }
    // At 1 the curve is the diagonal from the bottom-left corner to the top right.
    widget.m_gamma = 1.0;
    widget.updateView();
    EXPECT_EQ(widget.View().PixelGet(0, 139).argb, 0xff000000u);
    EXPECT_EQ(widget.View().PixelGet(139, 0).argb, 0xff000000u);
    // Away from the curve, the axes and the caption the view is white.
    EXPECT_EQ(widget.View().PixelGet(120, 120).argb, 0xffffffffu);
}

TEST_F(BrushGamma, CaptionNamesHardAndSoftOnlyPastTheThresholds)
{
    const std::pair<double, const char*> cases[] = {
        {1.0, "1.00"},         {1.2, "1.20"},        {0.8, "0.80"},        {1.21, "1.21 (Hard)"},
        {0.79, "0.79 (Soft)"}, {4.0, "4.00 (Hard)"}, {0.2, "0.20 (Soft)"},
    };
    for (const auto& c : cases) {
        widget.m_gamma = c.first;
        EXPECT_EQ(widget.Caption(), QString(c.second)) << c.first;
    }
}

TEST_F(BrushGamma, PointerSetsGammaAndReleaseCallsBack)
{
    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(35, 50));
    EXPECT_DOUBLE_EQ(widget.m_gamma, 0.6);
    // No move is sent in between, so the release must apply its own position: x = 105 gives 2.5.
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(105, 50));
    EXPECT_DOUBLE_EQ(widget.m_gamma, 2.5);
    EXPECT_EQ(g_calls, 1);
    // A right release leaves gamma and still calls back; a right press does nothing.
    QTest::mousePress(&widget, Qt::RightButton, Qt::NoModifier, QPoint(0, 50));
    QTest::mouseRelease(&widget, Qt::RightButton, Qt::NoModifier, QPoint(0, 50));
    EXPECT_DOUBLE_EQ(widget.m_gamma, 2.5);
    EXPECT_EQ(g_calls, 2);
}

TEST_F(BrushGamma, ReleaseEndingADoubleClickKeepsOne)
{
    // Any value other than 1 will do as a start. A release at x = 120 taken at face value would
    // give about 3.14, which would show up in the check for 1.
    widget.m_gamma = 3.0;
    QTest::mouseDClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(120, 50));
    // QTest's double click ends with its own release, within the quiet time.
    EXPECT_DOUBLE_EQ(widget.m_gamma, 1.0);
    EXPECT_EQ(widget.Caption(), QString("1.00"));
    // The double click may itself contain releases that call back, so the count is taken here and
    // not assumed.
    const int before = g_calls;
    g_now += 499;
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(120, 50));
    EXPECT_DOUBLE_EQ(widget.m_gamma, 1.0);
    EXPECT_EQ(g_calls, before);
    // The quiet time is over at exactly 500 ticks after the double click, and the release ignored
    // at 499 has not prolonged it.
    g_now += 1;
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(105, 50));
    EXPECT_DOUBLE_EQ(widget.m_gamma, 2.5);
    EXPECT_EQ(g_calls, before + 1);
}

} // namespace

} // namespace widget_brush_gamma_test
