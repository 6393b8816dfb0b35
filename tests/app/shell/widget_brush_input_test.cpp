// The input-curve editor: anchors added, moved, removed and stopped by the pointer,
// the change callback, and what it does without a control or with the curve off.
#include "app/shell/widget_brush_input.h"

#include "_vazav/brush/input_control.h"
#include "zelk/core/vazav.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace widget_brush_input_test {

namespace {

int g_changes = 0;
void OnChange() { ++g_changes; }

// A move with the left button held, delivered synchronously, so the widget has handled it when
// this returns. Without a press before it, it serves as a plain hover.
void DragTo(QWidget* widget, int x, int y)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Replaces all the curve's points by the given ones, end points included; the callers list them in
// ascending x.
void Through(zelk::CInputOutputCurve& curve, std::initializer_list<std::pair<double, double>> points)
{
    zelk::CPoints list;
    for (const auto& p : points) list.push_back(zelk::CVector2<double>(p.first, p.second));
    curve.Clear(list);
}

// A 256-pixel editor on the second curve of a control with that curve on.
class CurveWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_mag = zelk::CVazav::UIMag();
        zelk::CVazav::SetUIMag(1.0);
        g_changes = 0;
        m_control.Clear();
        // The fixture's curve has to be on, since an editor whose curve is off ignores the mouse.
        m_control.SetEnabled(1, true);
        m_widget.m_control = &m_control;
        m_widget.m_curveIndex = 1;
        m_widget.m_onChange = OnChange;
        m_widget.resize(256, 256);
        // Showing comes last, so the editor already has its control, curve index and size when it
        // is laid out and first painted.
        m_widget.show();
    }
    void TearDown() override { zelk::CVazav::SetUIMag(m_mag); }

    zelk::CInputOutputCurve& Curve() { return m_control.Curve(1); }

    // Declared before the widget and so destroyed after it: the pointer the widget holds stays
    // valid for the widget's whole life.
    zelk::CBrushInputControl m_control;
    WidgetBrushInput m_widget{nullptr};

private:
    double m_mag = 1.0;
};

TEST_F(CurveWidget, SizeAndShape)
{
    EXPECT_EQ(m_widget.sizeHint(), QSize(128, 128));
    EXPECT_TRUE(m_widget.testAttribute(Qt::WA_MouseTracking));
    EXPECT_EQ(m_widget.Edit().Width(), 256);
    EXPECT_EQ(m_widget.Edit().Height(), 256);
}

TEST_F(CurveWidget, APressOnTheLineAddsAnAnchorThatTheDragMoves)
{
    // A pixel maps to x = px / 256 and y = (255 - py) / 256, so (64, 191) is (0.25, 0.25), right
    // on the untouched diagonal. The two end points and the new anchor make three.
    QTest::mousePress(&m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(64, 191));
    ASSERT_EQ(Curve().Points().size(), 3u);
    EXPECT_TRUE(m_widget.Edit().Dragging());
    DragTo(&m_widget, 128, 63);
    QTest::mouseRelease(&m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(128, 63));
    ASSERT_EQ(Curve().Points().size(), 3u);
    EXPECT_DOUBLE_EQ(Curve().Points()[1].x, 0.5);
    EXPECT_DOUBLE_EQ(Curve().Points()[1].y, (255.0 - 63) / 256);
    // Press, drag and release together count as one change, although the curve was altered at more
    // than one of these steps.
    EXPECT_EQ(g_changes, 1);
    EXPECT_FALSE(m_widget.Edit().Pressed());
    EXPECT_FALSE(m_widget.Edit().Dragging());
    // After the release the hovering pointer no longer carries the anchor.
    QMouseEvent hover(QEvent::MouseMove, QPointF(200, 100), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&m_widget, &hover);
    EXPECT_DOUBLE_EQ(Curve().Points()[1].x, 0.5);
    // The other curves are untouched.
    EXPECT_EQ(m_control.Curve(0).Points().size(), 2u);
}

TEST_F(CurveWidget, AnInnerAnchorDraggedOutOfTheBoxIsRemoved)
{
    // One exit through each side: x = -10 / 256 and 300 / 256, then y = 260 / 256 and -45 / 256.
    // Each lies outside 0 .. 1.
    const int moves[][2] = {{-10, 191}, {300, 191}, {64, -5}, {64, 300}};
    for (const auto& m : moves) {
        // Clear without points goes back to the two end points, so each case starts from the plain
        // diagonal and the press adds the anchor afresh.
        Curve().Clear();
        QTest::mousePress(&m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(64, 191));
        ASSERT_EQ(Curve().Points().size(), 3u);
        DragTo(&m_widget, m[0], m[1]);
        QTest::mouseRelease(&m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(m[0], m[1]));
        EXPECT_EQ(Curve().Points().size(), 2u) << m[0] << "," << m[1];
    }
    // One call per gesture, even though the curve ends each time with the two points it began
    // with.
    EXPECT_EQ(g_changes, 4);
}

// Through (0, 0), (0.25, 0.25), (0.5, 0.5), (1, 1): an anchor dragged onto its
// neighbour stops 0.0001 short of it.
TEST_F(CurveWidget, AnAnchorStopsShortOfItsNeighbour)
{
    // Anchor 2 is pulled to 25 / 256, about 0.1, and stops at 0.2501; anchor 1 is pulled to 200 /
    // 256, about 0.78, and stops at 0.4999. Pulled to pixel 0 it is still inside the box, so it is
    // not removed but held 0.0001 above the first point.
    const struct {
        int grab, px, py, toX;
        double x;
    } cases[] = {{2, 128, 127, 25, 0.25 + 0.0001}, {1, 64, 191, 200, 0.5 - 0.0001}, {1, 64, 191, 0, 0.0001}};
    for (const auto& c : cases) {
        Through(Curve(), {{0, 0}, {0.25, 0.25}, {0.5, 0.5}, {1, 1}});
        QTest::mousePress(&m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(c.px, c.py));
        // A press on an existing anchor takes hold of that one and adds none, which is why four
        // points remain after the release.
        ASSERT_EQ(m_widget.Edit().DraggedIndex(), c.grab);
        DragTo(&m_widget, c.toX, c.py);
        QTest::mouseRelease(&m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(c.toX, c.py));
        ASSERT_EQ(Curve().Points().size(), 4u);
        EXPECT_DOUBLE_EQ(Curve().Points()[size_t(c.grab)].x, c.x) << c.grab << " to " << c.toX;
    }
}

TEST_F(CurveWidget, TheCursorTellsAnchorLineOrNothing)
{
    Through(Curve(), {{0, 0}, {0.5, 0.5}, {1, 1}});
    // Nothing has been pressed, so these moves only hover. Pixel (128, 128) is y = 127 / 256, one
    // pixel below the anchor, and (192, 64) is one pixel below the line; both still count as hits.
    // (30, 30) is far from either.
    DragTo(&m_widget, 128, 128);
    EXPECT_EQ(m_widget.cursor().shape(), Qt::SizeAllCursor);
    DragTo(&m_widget, 192, 64);
    EXPECT_EQ(m_widget.cursor().shape(), Qt::CrossCursor);
    DragTo(&m_widget, 30, 30);
    EXPECT_EQ(m_widget.cursor().shape(), Qt::ArrowCursor);
}

// With the curve off, or without a control, the mouse changes nothing and the
// callback does not run; a curve off shows grey.
TEST_F(CurveWidget, OffOrUnsetIgnoresTheMouse)
{
    m_control.SetEnabled(1, false);
    // The same press adds an anchor when the curve is on, so an unchanged count of two shows that
    // it was ignored.
    QTest::mousePress(&m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(64, 191));
    QTest::mouseRelease(&m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(64, 191));
    EXPECT_EQ(Curve().Points().size(), 2u);
    EXPECT_EQ(m_widget.grab().toImage().pixel(10, 10), 0xff808080u);

    m_control.SetEnabled(1, true);
    EXPECT_EQ(m_widget.grab().toImage().pixel(10, 20), 0xffffffffu);
    // Only the widget loses its control; Curve() reads the fixture's own, so the points can still
    // be checked afterwards.
    m_widget.m_control = nullptr;
    QTest::mousePress(&m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(64, 191));
    QTest::mouseRelease(&m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(64, 191));
    EXPECT_EQ(Curve().Points().size(), 2u);
    EXPECT_EQ(g_changes, 0);
}

TEST_F(CurveWidget, ZeroSizedEditorStaysFinite)
{
    // With no width or height, turning a pixel into a curve position has nothing to divide by. An
    // infinity or NaN stored in an anchor would surface in the loop below.
    m_widget.resize(0, 0);
    QApplication::processEvents();
    QTest::mousePress(&m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
    DragTo(&m_widget, 5, 5);
    QTest::mouseRelease(&m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    m_widget.grab();
    for (const auto& p : Curve().Points()) {
        EXPECT_TRUE(std::isfinite(p.x));
        EXPECT_TRUE(std::isfinite(p.y));
    }
}

} // namespace

} // namespace widget_brush_input_test
