// A stroke whose brush touches no pixel of the layer leaves no step behind and the
// document unchanged, so closing it asks nothing; one that drew keeps both.
#include "tests/_vazav/event/stroke_fixture.h"

#include "tests/_vazav/brush/brush_script_test_rig.h"

#include <gtest/gtest.h>

namespace zelk::test {

TEST(StrokeDrawsNothing, NoStepAndNoChangeUnlessTheBrushDrew)
{
    CBrushScriptState::SetFolder(DataDir().toStdWString());
    struct Case {
        const char* what;
        const wchar_t* script; // null: the pen
        double x0, y0, x1, y1;
        bool drew;
    };
    // The layer is 160 x 120 at the view's origin.
    const Case cases[] = {
        {"a pen stroke on the layer", nullptr, 20, 40, 70, 40, true},
        {"a pen stroke wholly left of the layer", nullptr, -300, 40, -200, 40, false},
        {"a pen stroke wholly below the layer", nullptr, 20, 400, 90, 420, false},
        {"a script that paints", L"paint_rect.bs", 20, 40, 70, 40, true},
        {"a script whose every call draws nothing", L"declare.bs", 20, 40, 70, 40, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        NStrokeCanvas c(Layer32Bpp);
        if (k.script) ASSERT_NE(c.UseScript(k.script), nullptr);
        c.Line(k.x0, k.y0, k.x1, k.y1);
        EXPECT_EQ(c.undo.Count(), k.drew ? 1 : 0);
        EXPECT_EQ(c.doc.IsEdit(), k.drew);
        EXPECT_EQ(c.layer->Img32().ColoredRectDetail().IsNull(), !k.drew);
    }
}

} // namespace zelk::test
