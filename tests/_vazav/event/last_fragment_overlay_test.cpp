// The overlay of the last stroke's fragments shows every dab of it, whichever pass
// listed it; with the overlay off the brush keeps only its last pass, and the stroke
// paints the same pixels either way, also a script that reads the stroke's length.
#include "tests/_vazav/event/stroke_fixture.h"

#include "tests/_vazav/brush/brush_script_test_rig.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelk::test {

namespace {

std::vector<uint32_t> Pixels(const CImageTile<CImage32>& image)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) out.push_back(image.PixelGetAverage(x, y, 0).argb);
    return out;
}

} // namespace

TEST(LastFragmentOverlay, KeepsTheWholeStrokeOnlyWhileShown)
{
    CBrushScriptState::SetFolder(DataDir().toStdWString());
    // null: the pen.
    for (const wchar_t* script : {static_cast<const wchar_t*>(nullptr), L"stroke_length.bs"}) {
        SCOPED_TRACE(script ? "script" : "pen");
        std::vector<uint32_t> painted[2];
        size_t listed[2] = {0, 0};
        for (const bool shown : {true, false}) {
            SCOPED_TRACE(shown);
            NStrokeCanvas c(Layer32Bpp);
            if (script) ASSERT_NE(c.UseScript(script), nullptr);
            c.settings.SetShowLastFragment(shown);
            c.Stroke(NStrokeCanvas::Segment(20, 40, 130, 70));
            const CVazavBrush& engine = c.control.BrushEngine();
            listed[shown] = engine.ListedCount(0);
            ASSERT_GT(listed[shown], size_t(20));
            if (shown)
                EXPECT_EQ(engine.FragList(0).size(), listed[shown]);
            else
                EXPECT_LT(engine.FragList(0).size(), listed[shown] / 4);
            EXPECT_FALSE(c.layer->Img32().ColoredRectDetail().IsNull());
            painted[shown] = Pixels(c.layer->Img32());
        }
        EXPECT_EQ(listed[0], listed[1]);
        EXPECT_TRUE(painted[0] == painted[1]);
    }
}

} // namespace zelk::test
