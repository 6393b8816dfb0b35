// The Qt hosts of the drawn track bars: pointer forwarding, the owner's callbacks
// and the value read inside them, and zero-sized widgets.
#include "app/shell/track_bar_widgets.h"

#include "zelk/core/vazav.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// The callbacks carry no arguments, so they report through these.
std::function<double()> g_read;
std::vector<char> g_calls;
std::vector<double> g_values;

void Record(char kind)
{
    g_calls.push_back(kind);
    g_values.push_back(g_read ? g_read() : 0.0);
}
void OnPress() { Record('p'); }
void OnMove() { Record('m'); }
void OnRelease() { Record('r'); }

// A move with the primary button held, as the bar sees while dragging.
void DragTo(QWidget* widget, int x, int y)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

class TrackbarHosts : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_mag = zelk::CVazav::UIMag();
        zelk::CVazav::SetUIMag(1.0);
        g_calls.clear();
        g_values.clear();
        g_read = nullptr;
    }
    void TearDown() override
    {
        g_read = nullptr;
        zelk::CVazav::SetUIMag(m_mag);
    }
    template <class W>
    static void Wire(W& widget)
    {
        widget.m_onPress = OnPress;
        widget.m_onMove = OnMove;
        widget.m_onRelease = OnRelease;
    }

private:
    double m_mag = 1.0;
};

TEST_F(TrackbarHosts, MultiBarStartsWithOneHandleAtTheTopAndHasTheBarShape)
{
    WidgetTrackbarSimple widget(nullptr);
    ASSERT_EQ(widget.m_bar.Count(), 1);
    EXPECT_EQ(widget.m_bar.Pos(0), 255.0);
    EXPECT_EQ(widget.sizeHint(), QSize(1, 16));
    EXPECT_EQ(widget.sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_EQ(widget.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    zelk::CVazav::SetUIMag(2.0);
    EXPECT_EQ(widget.sizeHint(), QSize(1, 32));
}

// The bar is drawn over the window colour, also after it has been resized.
TEST_F(TrackbarHosts, MultiBarBackgroundIsTheWindowColourAfterResizes)
{
    WidgetTrackbarSimple widget(nullptr);
    const uint32_t window = widget.palette().brush(QPalette::Window).color().rgba();
    for (int w : {120, 40}) {
        widget.resize(w, 16);
        widget.show();
        QApplication::processEvents();
        ASSERT_EQ(widget.m_bar.Background().Width(), w);
        EXPECT_EQ(widget.m_bar.Background().PixelGet(w / 2, 8).argb, window) << w;
    }
}

// Handles 0, 128, 255 over 0 .. 255 on 256 pixels; the middle one dragged past
// either neighbour stops one short of it, and every step is reported in order.
TEST_F(TrackbarHosts, MultiBarDragKeepsTheGapAndReportsEachStep)
{
    WidgetTrackbarSimple widget(nullptr);
    widget.resize(256, 16);
    widget.show();
    ASSERT_EQ(widget.m_bar.Rect().width, 256);
    widget.m_bar.SetPosForce(0, 0);
    widget.m_bar.AddPos(128);
    widget.m_bar.AddPos(255);
    Wire(widget);
    g_read = [&] { return widget.m_bar.Pos(1); };

    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(128, 8));
    EXPECT_TRUE(widget.m_bar.Dragging());
    EXPECT_EQ(widget.m_bar.DraggedIndex(), 1);
    DragTo(&widget, -100, 8);
    DragTo(&widget, 1000, 8);
    DragTo(&widget, 64, 8);
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(64, 8));
    EXPECT_FALSE(widget.m_bar.Dragging());

    EXPECT_EQ(g_calls, (std::vector<char>{'p', 'm', 'm', 'm', 'r'}));
    ASSERT_EQ(g_values.size(), 5u);
    EXPECT_DOUBLE_EQ(g_values[1], 1.0);
    EXPECT_DOUBLE_EQ(g_values[2], 254.0);
    EXPECT_DOUBLE_EQ(g_values[3], 63.75);
    EXPECT_EQ(widget.m_bar.Pos(0), 0.0);
    EXPECT_EQ(widget.m_bar.Pos(2), 255.0);
}

TEST_F(TrackbarHosts, NoCallbackSetIsHarmless)
{
    WidgetTrackbarSimple widget(nullptr);
    widget.resize(100, 16);
    widget.show();
    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 8));
    DragTo(&widget, 20, 8);
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 8));
    EXPECT_TRUE(g_calls.empty());
    EXPECT_DOUBLE_EQ(widget.m_bar.Pos(0), 255.0 * 20 / 100);
}

// 1 .. 100 over the width: the handle's place and the value follow the pointer,
// and past the right end the value stops at the top of the table.
TEST_F(TrackbarHosts, SingleBarValueFollowsTheDragAndTheWidth)
{
    WidgetTrackbarSimple2 widget(nullptr);
    widget.m_bar.AddPosValue(0, 1);
    widget.m_bar.AddPosValue(1, 100);
    widget.m_bar.SetMinValue(1);
    widget.resize(100, 16);
    widget.show();
    Wire(widget);
    g_read = [&] { return widget.m_bar.GetValue(); };

    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 8));
    DragTo(&widget, 500, 8);
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(500, 8));
    EXPECT_EQ(g_calls, (std::vector<char>{'p', 'm', 'r'}));
    ASSERT_EQ(g_values.size(), 3u);
    EXPECT_DOUBLE_EQ(g_values[0], 50.5);
    EXPECT_DOUBLE_EQ(g_values[1], 100.0);

    // A new width moves the handle for the same value.
    widget.m_bar.SetValue(50.5);
    const double before = widget.m_bar.HandlePos();
    widget.resize(200, 16);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(widget.m_bar.GetValue(), 50.5);
    EXPECT_GT(widget.m_bar.HandlePos(), before);
}

struct NStepCase {
    int minimum, maximum;
    int pressX, dragX;
    double pressed, dragged;
};

// Ten cells of ten pixels for 1 .. 10; a crossed range has one cell and the
// maximum wins.
TEST_F(TrackbarHosts, StepBarReportsWholeSteps)
{
    const NStepCase cases[] = {
        {1, 10, 35, 5000, 4.0, 10.0},
        {1, 10, 95, -40, 10.0, 1.0},
        {1, 10, 5, 55, 1.0, 6.0},
        {5, 2, 50, 10, 2.0, 2.0},
    };
    for (const NStepCase& c : cases) {
        g_calls.clear();
        g_values.clear();
        WidgetTrackbarStep widget(nullptr);
        widget.resize(100, 16);
        widget.show();
        widget.m_bar.InitRange(c.minimum, c.maximum, c.minimum);
        Wire(widget);
        g_read = [&] { return widget.m_bar.m_value; };
        QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(c.pressX, 8));
        DragTo(&widget, c.dragX, 8);
        QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(c.dragX, 8));
        EXPECT_EQ(g_calls, (std::vector<char>{'p', 'm', 'r'})) << c.pressX;
        ASSERT_EQ(g_values.size(), 3u);
        EXPECT_EQ(g_values[0], c.pressed) << c.pressX;
        EXPECT_EQ(g_values[1], c.dragged) << c.dragX;
        g_read = nullptr;
    }
}

// Without width every press maps to the minimum and nothing divides by zero.
TEST_F(TrackbarHosts, ZeroSizedBarsStayFinite)
{
    WidgetTrackbarSimple multi(nullptr);
    WidgetTrackbarSimple2 single(nullptr);
    single.m_bar.AddPosValue(0, 1);
    single.m_bar.AddPosValue(1, 100);
    single.m_bar.SetMinValue(1);
    WidgetTrackbarStep step(nullptr);
    step.m_bar.InitRange(1, 10, 5);
    for (QWidget* w : std::vector<QWidget*>{&multi, &single, &step}) {
        w->resize(0, 0);
        w->show();
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
        DragTo(w, 30, 0);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(30, 0));
        w->grab();
    }
    EXPECT_TRUE(std::isfinite(multi.m_bar.Pos(0)));
    EXPECT_TRUE(std::isfinite(single.m_bar.GetValue()));
    EXPECT_TRUE(std::isfinite(single.m_bar.HandlePos()));
    EXPECT_TRUE(std::isfinite(step.m_bar.m_value));
}

} // namespace
