// A script brush's end-of-stroke function at the close of a hand stroke: it runs
// once, at the stroke's last point, what it draws is part of the stroke's one step,
// and tools that do not run scripts leave it alone.
#include "tests/_vazav/event/stroke_fixture.h"

#include "tests/_vazav/brush/brush_script_test_rig.h"

#include <gtest/gtest.h>

namespace zelk::test {

namespace {

uint32_t At(NStrokeCanvas& c, int x, int y) { return c.layer->Img32().PixelGetAverage(x, y, 0).argb; }

} // namespace

TEST(StrokeScriptEnd, LastRunsOnceAtTheEndAndItsSquareIsPartOfTheOneStep)
{
    CBrushScriptState::SetFolder(DataDir().toStdWString());
    struct Case {
        const char* what;
        double x0, y0, x1, y1;
    };
    // The square lands 20 pixels right of the stroke's last point, wherever the
    // closing flush leaves it: at the release point.
    const Case cases[] = {
        {"drag to the right", 20, 40, 70, 40},
        {"drag up and left", 90, 90, 40, 60},
        {"a click", 50, 50, 50, 50},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        NStrokeCanvas c(Layer32Bpp);
        ASSERT_NE(c.UseScript(L"last_mark.bs"), nullptr);
        c.Line(k.x0, k.y0, k.x1, k.y1);
        EXPECT_EQ(c.ScriptLogCount("last"), 1);
        const int sx = int(k.x1) + 20, sy = int(k.y1);
        for (int dy = 0; dy < 3; ++dy)
            for (int dx = 0; dx < 3; ++dx) EXPECT_EQ(At(c, sx + dx, sy + dy), 0xFF00FF00u) << dx << "," << dy;
        EXPECT_EQ(At(c, sx + 3, sy), 0u);
        // One step; undoing it takes the square away with the stroke.
        EXPECT_EQ(c.undo.Count(), 1);
        EXPECT_STREQ(c.LastStepName(), "Brush");
        c.Undo();
        EXPECT_EQ(At(c, sx + 1, sy + 1), 0u);
        EXPECT_TRUE(c.layer->Img32().ColoredRectDetail().IsNull());
    }
}

TEST(StrokeScriptEnd, ABrushToolThatRunsNoScriptsClosesWithoutIt)
{
    CBrushScriptState::SetFolder(DataDir().toStdWString());
    NStrokeCanvas c(Layer32Bpp);
    ASSERT_NE(c.UseScript(L"last_mark.bs"), nullptr);
    // The pen draws the stroke; the release comes with the eraser chosen, a brush
    // tool that runs no scripts: the stroke closes with its step, without "last".
    c.Down(20, 40);
    c.Moves(NStrokeCanvas::Segment(20, 40, 60, 40));
    c.tool.SetBrushEraser();
    c.Up(60, 40);
    EXPECT_EQ(c.ScriptLogCount("last"), 0);
    EXPECT_EQ(At(c, 81, 41), 0u);
    EXPECT_EQ(c.undo.Count(), 1);
}

} // namespace zelk::test
