// The guarded edit entry: an edit action of the document runs through it on an idle
// canvas and records its step; while the brush input thread holds events, or a
// button is down on the canvas, it is refused and the action never runs.
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_fill.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "tests/_vazav/heron/thread/heron_thread_fixture.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

using test::NThreadCanvas;

TBpp32 PixelAt(HeronCanvas& c, int x, int y)
{
    return c.Engine().LayerAt(0)->Img32().PixelGetAverage(x, y, 0);
}

TEST(HeronRunEdit, AnEditActionRunsOnlyWhileNeitherTheThreadNorAButtonHoldsTheCanvas)
{
    NThreadCanvas f(64, 48, true);
    f.PrimeBrush();
    const TBpp32 red = MakeBpp32(0xFFFF0000u);
    const TBpp32 blue = MakeBpp32(0xFF0000FFu);
    int ran = 0, flags = 0;
    auto fill = [&](TBpp32 colour) {
        return f.c->RunEdit([&](CVazavEditContext& context) {
            ++ran;
            flags = EventLayerFill(context, colour);
        });
    };
    const int steps = f.c->Data()->Undo()->Count();

    EXPECT_EQ(fill(red), THeronGuard::Done);
    EXPECT_EQ(ran, 1);
    EXPECT_NE(flags, 0);
    EXPECT_EQ(PixelAt(*f.c, 5, 5).argb, red.argb);
    EXPECT_EQ(PixelAt(*f.c, 63, 47).argb, red.argb);
    EXPECT_EQ(f.c->Data()->Undo()->Count(), steps + 1);

    // The worker holds a press: refused, nothing ran, nothing recorded.
    f.t.SetPause(true);
    f.t.OnTouchPress(10, 10, 1, 1, HeronCanvas::TouchMouse);
    ASSERT_TRUE(f.c->GuiRefused());
    EXPECT_EQ(fill(blue), THeronGuard::Refused);
    f.t.OnTouchRelease(10, 10, 0, 1, HeronCanvas::TouchMouse);
    f.t.SetPause(false);
    ASSERT_TRUE(f.Drain());
    EXPECT_EQ(ran, 1);

    // A button held on the canvas itself, the thread switched off.
    f.m.System()->SetEventThread(false);
    f.now += HeronCanvas::MOUSE_BLOCK_MS;
    f.c->OnTouchPress(20, 20, 1, -1, HeronCanvas::TouchMouse);
    ASSERT_TRUE(f.c->MouseDown());
    EXPECT_EQ(fill(blue), THeronGuard::Refused);
    f.c->OnTouchRelease(20, 20, 0, -1, HeronCanvas::TouchMouse);
    EXPECT_EQ(ran, 1);
    EXPECT_NE(PixelAt(*f.c, 63, 47).argb, blue.argb);

    EXPECT_EQ(fill(blue), THeronGuard::Done);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(PixelAt(*f.c, 63, 47).argb, blue.argb);
}

} // namespace
} // namespace zelk
