// What a press, drag and release do by tool, through the edit context.
#include "tests/_vazav/event/stroke_fixture.h"

#include "_vazav/layer/selection.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelk::test {

TEST(PointerDispatch, EachToolGetsItsGesture)
{
    struct Case {
        const char* what;
        std::function<void(NStrokeCanvas&)> set;
        double x0, y0, x1, y1;
        bool drawn; // the layer took a brush stroke with its step
    };
    const Case cases[] = {
        {"brush", [](NStrokeCanvas&) {}, 20, 40, 90, 40, true},
        {"brush, press outside the view", [](NStrokeCanvas&) {}, 160, 40, 90, 40, false},
        {"brush, last column inside", [](NStrokeCanvas&) {}, 159, 40, 90, 40, true},
        {"brush, middle button", [](NStrokeCanvas&) {}, 20, 40, 90, 40, false},
        {"view hand", [](NStrokeCanvas& c) { c.tool.SetViewMove(); }, 20, 40, 90, 40, false},
        {"fill rectangle", [](NStrokeCanvas& c) { c.tool.SetFillRect(); }, 20, 40, 90, 40, false},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        k.set(c);
        const int button = std::string(k.what).find("middle") != std::string::npos ? ButtonMiddle : ButtonPrimary;
        c.Stroke(NStrokeCanvas::Segment(k.x0, k.y0, k.x1, k.y1), button);
        EXPECT_EQ(c.undo.Count(), k.drawn ? 1 : 0) << k.what;
        EXPECT_EQ(c.layer->Img32().PixelGetAverage(90, 40, 0).argb != 0, k.drawn) << k.what;
        EXPECT_FALSE(c.ev->Mouse()->ButtonDown()) << k.what;
        EXPECT_EQ(c.ev->Mouse()->MouseButton(), ButtonPrimary) << k.what;
    }
}

// While a brush stroke is drawn nothing else reacts to the drag, and the release
// reports no update of its own.
TEST(PointerDispatch, ABrushDragAnswersNothingElse)
{
    NStrokeCanvas c(Layer32Bpp);
    c.Down(20, 40);
    for (const auto& p : NStrokeCanvas::Segment(20, 40, 60, 40)) {
        c.ev->OnMouseHover(p.first, p.second, true);
        EXPECT_EQ(c.ev->OnMouseMove(ButtonPrimary, p.first, p.second, 1.0), 0);
    }
    EXPECT_TRUE(c.ev->Brush()->StrokeActive());
    EXPECT_EQ(c.ev->OnMouseUp(ButtonPrimary, 60, 40, 1.0), 0);
    EXPECT_EQ(c.undo.Count(), 1);
}

} // namespace zelk::test

namespace zelk::test {

// With the size keys held a brush drag sizes the brush instead of painting: 4
// client pixels at zoom 1 change a size of 50 by 1 and one above 100 by 2; a press
// without movement keeps the saved size.
TEST(PointerDispatch, TheSizeKeysDragTheBrushSize)
{
    struct Case {
        double size, dx, want;
    };
    for (const Case& k : {Case{50, 4, 51}, Case{150, 4, 152}, Case{50, -8, 48}, Case{50, 0, 50}}) {
        NStrokeCanvas c(Layer32Bpp);
        c.control.PenInfo().SetSize(k.size, true);
        c.Press(key::Alt);
        c.Press(key::Control);
        ASSERT_EQ(c.ev->KeyState(), CVazavEvent::KeyBrushSize);
        c.Down(60, 40);
        if (k.dx != 0) c.Moves({{60 + k.dx, 40}});
        EXPECT_DOUBLE_EQ(c.control.PenInfo().Size(), k.want) << k.size << " " << k.dx;
        if (k.dx == 0) c.control.PenInfo().SetSizeTemp(k.size + 7);
        const int32_t r = c.ev->OnMouseUp(ButtonPrimary, 60 + k.dx, 40, 1.0);
        EXPECT_EQ(r & (update::BRUSHCONTROL | update::BRUSHLIST), update::BRUSHCONTROL | update::BRUSHLIST);
        EXPECT_DOUBLE_EQ(c.control.PenInfo().Size(), k.want) << k.size << " " << k.dx;
        EXPECT_EQ(c.undo.Count(), 0);
        c.Release(key::Control);
        c.Release(key::Alt);
    }
}

} // namespace zelk::test
