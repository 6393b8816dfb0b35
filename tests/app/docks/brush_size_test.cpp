// The brush size palette dock: stepping along the size list, clicks on cells (ignored
// while the brush thread works, past the list's end and on entries of 0), hovering,
// wheel scrolling in half cells, and the list editor.
#include "app/docks/widget_brush_size.h"

#include "app/docks/widget_brush_control.h"
#include "tests/app/docks/brush_dock_test_util.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {

using brushdocktest::BrushDockFixture;

class BrushSize : public BrushDockFixture {
protected:
    void SetUp() override
    {
        BrushDockFixture::SetUp();
        m_rec.sizes = WidgetBrushSize::DefaultBrushSizeList();
        m_control = std::make_unique<WidgetBrushControl>();
        m_palette = std::make_unique<WidgetBrushSize>();
        // 7 columns of 40 beside the 20-pixel scroll bar, 2 rows shown.
        m_palette->resize(300, 100);
        QResizeEvent e(QSize(300, 100), QSize());
        QApplication::sendEvent(m_palette.get(), &e);
    }
    void TearDown() override
    {
        m_palette.reset();
        m_control.reset();
        BrushDockFixture::TearDown();
    }
    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(x, y), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(m_palette.get(), &e);
    }
    void Click(int x, int y)
    {
        Mouse(QEvent::MouseMove, x, y);
        Mouse(QEvent::MouseButtonPress, x, y);
        Mouse(QEvent::MouseButtonRelease, x, y);
    }
    void Wheel(int delta) { brushdocktest::SendWheel(m_palette.get(), delta); }

    std::unique_ptr<WidgetBrushControl> m_control;
    std::unique_ptr<WidgetBrushSize> m_palette;
};

TEST_F(BrushSize, TheDefaultListHas28AscendingSizes)
{
    const std::vector<double> sizes = WidgetBrushSize::DefaultBrushSizeList();
    ASSERT_EQ(sizes.size(), 28u);
    EXPECT_EQ(sizes.front(), 0.5);
    EXPECT_EQ(sizes[9], 10.0);
    EXPECT_EQ(sizes.back(), 2000.0);
    EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));
    EXPECT_EQ(m_palette->EditAction()->text(), "Edit Brush Size...");
}

struct NStepCase {
    double size;
    double next, prev;
};

TEST_F(BrushSize, StepsGoToTheNeighbouringListedSize)
{
    const NStepCase cases[] = {
        {6.0, 7.0, 5.0}, {7.0, 10.0, 5.0}, {2000.0, 2000.0, 1500.0}, {3000.0, 3000.0, 2000.0},
        {0.3, 0.5, 0.3}, {0.5, 0.7, 0.5},  {1.2, 1.5, 1.0},
    };
    for (const NStepCase& c : cases) {
        m_brush.SetSize(c.size, false);
        // Sizes above the brush's range only come from outside; keep the case's value.
        if (c.size > zelk::CBrushInfo::MAX_SIZE) m_brush.SetStatus(c.size, false, false, 0.0);
        m_palette->nextSize();
        EXPECT_EQ(m_brush.Size(), c.next) << c.size << " next";
        m_brush.SetSize(c.size, false);
        if (c.size > zelk::CBrushInfo::MAX_SIZE) m_brush.SetStatus(c.size, false, false, 0.0);
        m_palette->prevSize();
        EXPECT_EQ(m_brush.Size(), c.prev) << c.size << " prev";
    }
    m_rec.sizes.clear();
    m_brush.SetSize(6.0, false);
    m_palette->nextSize();
    m_palette->prevSize();
    EXPECT_EQ(m_brush.Size(), 6.0);
}

TEST_F(BrushSize, AClickGivesTheBrushTheCellsSize)
{
    ASSERT_EQ(m_palette->View().Columns(), 7);
    Click(40 + 20, 25); // cell 1
    EXPECT_EQ(m_brush.Size(), 0.7);
    Click(2 * 40 + 5, 50 + 5); // row 1, column 2: cell 9
    EXPECT_EQ(m_brush.Size(), 10.0);
    EXPECT_GE(m_rec.listCaches, 2);
    EXPECT_FALSE(m_palette->View().Pressed());
    // A press alone applies too, and marks the cell as pressed until release.
    Mouse(QEvent::MouseMove, 5, 5);
    Mouse(QEvent::MouseButtonPress, 5, 5);
    EXPECT_TRUE(m_palette->View().Pressed());
    EXPECT_EQ(m_brush.Size(), 0.5);
    Mouse(QEvent::MouseButtonRelease, 5, 5);
    EXPECT_FALSE(m_palette->View().Pressed());
}

TEST_F(BrushSize, CellsPastTheListAndEntriesOfZeroAreIgnored)
{
    m_rec.sizes = {3.0, 0.0, 8.0};
    m_palette->OnResize();
    Click(40 + 5, 5); // the 0 entry
    EXPECT_EQ(m_brush.Size(), 10.0);
    Click(5 * 40 + 5, 5); // past the end
    EXPECT_EQ(m_brush.Size(), 10.0);
    EXPECT_EQ(m_palette->hoveringBrushSize(), 0.0);
    Click(285, 5); // over the scroll bar's column: no cell
    EXPECT_EQ(m_brush.Size(), 10.0);
    // The middle button and the right button do not choose a size.
    Mouse(QEvent::MouseMove, 5, 5);
    Mouse(QEvent::MouseButtonPress, 5, 5, Qt::MiddleButton);
    EXPECT_EQ(m_brush.Size(), 10.0);
    EXPECT_EQ(m_palette->hoveringBrushSize(), 3.0);
}

TEST_F(BrushSize, PointerInputIsIgnoredWhileTheBrushThreadWorks)
{
    OpenCanvas();
    SetBusy(true);
    Click(40 + 20, 25);
    EXPECT_EQ(m_brush.Size(), 10.0);
    EXPECT_EQ(m_palette->View().Act(), -1) << "not even the hover follows";
    SetBusy(false);
    Click(40 + 20, 25);
    EXPECT_EQ(m_brush.Size(), 0.7);
}

TEST_F(BrushSize, LeavingClearsTheHover)
{
    Mouse(QEvent::MouseMove, 45, 5);
    EXPECT_EQ(m_palette->View().Act(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_palette.get(), &leave);
    EXPECT_EQ(m_palette->View().Act(), -1);
}

TEST_F(BrushSize, TheWheelScrollsHalfACellPerNotchOfAddedDeltas)
{
    QScrollBar* bar = m_palette->ScrollBar();
    ASSERT_GT(bar->maximum(), 50) << "4 rows of 50 in a view of 100";
    Wheel(-40);
    Wheel(-40);
    EXPECT_EQ(bar->value(), 0);
    Wheel(-40);
    EXPECT_EQ(bar->value(), 25);
    Wheel(-240);
    EXPECT_EQ(bar->value(), 50);
    Wheel(120);
    EXPECT_EQ(bar->value(), 25);
    // Scrolled by half a cell, a point 30 pixels from the top lies in the second row.
    Mouse(QEvent::MouseMove, 5, 30);
    EXPECT_EQ(m_palette->View().Act(), 7);
}

TEST_F(BrushSize, TheEditorReplacesTheListOnlyWhenAccepted)
{
    m_palette->onMenuEdit();
    EXPECT_EQ(m_rec.sizes.size(), 28u);
    m_rec.editAccepts = true;
    m_rec.edited = {5.0, 50.0};
    m_palette->onMenuEdit();
    EXPECT_EQ(m_rec.sizes, (std::vector<double>{5.0, 50.0}));
    EXPECT_EQ(m_palette->View().Rows(), 1);
    Click(45, 5);
    EXPECT_EQ(m_brush.Size(), 50.0);
}

} // namespace
