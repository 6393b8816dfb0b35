// The cursor number the canvas shows for a tool, layer, held keys, pointer and mode.
#include "tests/_vazav/event/stroke_fixture.h"

#include "_vazav/event/canvas_cursor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

namespace zelk::test {
namespace {

// Runs a table of situations, each on a fresh canvas, and compares the cursor number the event
// object answers with the expected one. For each row the tool is chosen first, then the pointer
// hovers, the keys go down, the pointer hovers again, and the row's setup changes the canvas last,
// just before the question. The answer thus has to reflect the state at that moment. Many rows
// differ from another in one factor, so that a pair of them shows which factor wins.
enum TTool { Pen, SelPen, SelRect, Wand, MoveTool, Eyedrop, Bucket, Grad, PathTool, Div, TextTool };

// One row of the table. An empty setup (nullptr) is skipped. A fatal assertion inside a setup ends
// only the setup, and the row's cursor check still runs.
struct NCursorCase {
    const char* what;
    TLayerType layer;
    TTool tool;
    std::vector<int> keys;
    double x, y;
    // Run after the keys and the hover, before the question.
    std::function<void(NStrokeCanvas&)> setup;
    int expected;
};

// Selected: the square from (20, 20) to (49, 49).
// A curve guide with its bar and one stretch handle where the overlay last drew them.
void CurveBar(NStrokeCanvas& c)
{
    c.align.SetBrush(CVazavAlign::BrushCurve_);
    c.align.m_curveBarRect = NRECT(40, 40, 100, 20);
    // The rectangles are written directly instead of being drawn. Button k starts at x = 40 + 20 *
    // k: flip is k = 2 and covers 80 to 100, so the pointer at 85 meets it. Four buttons end at
    // 120, and the rest of the bar up to 140 is the grip, met at 125.
    for (int k = 0; k < CVazavAlign::CURVE_BUTTONS; ++k) c.align.m_curveButtonRect[k] = NRECT(40 + 20 * k, 40, 20, 20);
    c.align.m_curveStretchRect[0] = NRECT(10, 10, 5, 5);
}

void SelectSquare(NStrokeCanvas& c)
{
    CVazavSelect* sel = c.doc.AddSelect(c.doc.Width(), c.doc.Height());
    ASSERT_NE(sel, nullptr);
    CImageTile<CImage8>& mask = sel->Mask();
    // The mask is cleared as a whole and the new tile once more, so the square is the only
    // selected part whatever a freshly allocated tile holds.
    mask.Fill(TBpp8{0});
    CImage8* tile = mask.TileAlloc(0, 0);
    ASSERT_NE(tile, nullptr);
    tile->Fill(TBpp8{0});
    // Tile (0, 0) starts at the canvas origin, so its pixel positions are canvas positions. The
    // rows use (30, 30) as inside and (80, 80) as outside.
    for (int y = 20; y < 50; ++y)
        for (int x = 20; x < 50; ++x) tile->PixelAddress(x, y)->v = 255;
}

void AddButton(NStrokeCanvas& c)
{
    CVazavViewOverlayButton b;
    // Covers 40 to 100 both ways, which includes the pointer position (50, 50).
    b.m_rect = NRECT(40, 40, 60, 60);
    b.m_visible = true;
    b.m_callback = [](CVazavViewOverlayButton&) {};
    c.view.OverlayButtons().Add(b);
}

TEST(CanvasCursor, ToolLayerKeysPointerAndMode)
{
    // Static, so the setups can name it without a capture and the address handed to
    // SetBrushThreadBusy() stays valid longer than each canvas.
    static std::atomic<bool> drawing{false};
    // Rows to compare: Space over the pen gives 17, but 0 over an overlay button; filter mode
    // turns the pen's 13 into 1 yet still gives 17 for Space; Shift brings the unknown eyedropper
    // source from 1 to 9.
    const std::vector<NCursorCase> cases = {
        {"no active layer", Layer32Bpp, Pen, {}, 50, 50, [](NStrokeCanvas& c) { c.doc.RemoveLayer(0); }, 0},
        {"pen on a raster layer", Layer32Bpp, Pen, {}, 50, 50, nullptr, 13},
        {"pen on a text layer", LayerText, Pen, {}, 50, 50, nullptr, 1},
        {"pen outside the selection", Layer32Bpp, Pen, {}, 80, 80, SelectSquare, 16},
        {"pen's eraser end near the tablet", Layer32Bpp, Pen, {}, 50, 50,
         [](NStrokeCanvas& c) {
             c.tablet.proximity = true;
             c.tablet.penValue = -1;
         },
         3},
        {"pen with a curve guide that has no curve", Layer32Bpp, Pen, {}, 50, 50,
         [](NStrokeCanvas& c) { c.align.SetBrush(CVazavAlign::BrushCurve_); }, 16},
        // The curve bar at (40, 40) 100 x 20: rotate, close, flip and mirror buttons 20 wide,
        // the grip right of them; a stretch handle at (10, 10).
        {"curve bar, rotate button", Layer32Bpp, Pen, {}, 45, 50, CurveBar, 5},
        {"curve bar, flip button", Layer32Bpp, Pen, {}, 85, 50, CurveBar, 0},
        {"curve bar, grip", Layer32Bpp, Pen, {}, 125, 50, CurveBar, 4},
        {"curve stretch handle", Layer32Bpp, Pen, {}, 12, 12, CurveBar, 0},
        {"pen inside the selection", Layer32Bpp, Pen, {}, 30, 30, SelectSquare, 13},
        {"selection pen outside the selection", Layer32Bpp, SelPen, {}, 80, 80, SelectSquare, 13},
        {"pen, protected alpha over a transparent pixel", Layer32Bpp, Pen, {}, 50, 50,
         [](NStrokeCanvas& c) { c.layer->SetProtectAlpha(true); }, 16},
        {"pen with Shift on a raster layer", Layer32Bpp, Pen, {key::Shift}, 50, 50, nullptr, 14},
        {"pen with Shift on a vector layer", LayerVector, Pen, {key::Shift}, 50, 50, nullptr, 1},
        {"select rectangle, no key", Layer32Bpp, SelRect, {}, 50, 50, nullptr, 21},
        {"select rectangle, Shift+Control", Layer32Bpp, SelRect, {key::Shift, key::Control}, 50, 50, nullptr, 25},
        {"select rectangle over the selection", Layer32Bpp, SelRect, {}, 30, 30, SelectSquare, 22},
        {"wand inside the canvas", Layer32Bpp, Wand, {}, 50, 50, nullptr, 26},
        {"wand outside the canvas", Layer32Bpp, Wand, {}, 170, 50, nullptr, 1},
        {"move tool on an empty raster layer", Layer32Bpp, MoveTool, {}, 50, 50, nullptr, 1},
        {"move tool on a text layer", LayerText, MoveTool, {}, 50, 50, nullptr, 4},
        {"eyedropper inside the canvas", Layer32Bpp, Eyedrop, {}, 50, 50, nullptr, 9},
        {"eyedropper outside the canvas", Layer32Bpp, Eyedrop, {}, 170, 50, nullptr, 1},
        {"eyedropper outside the canvas, transparent option", Layer32Bpp, Eyedrop, {}, 170, 50,
         [](NStrokeCanvas& c) { c.control.eyedropper.transparent = true; }, 9},
        {"eyedropper, unknown source", Layer32Bpp, Eyedrop, {}, 50, 50,
         [](NStrokeCanvas& c) { c.control.eyedropper.source = 2; }, 1},
        {"eyedropper, unknown source, Shift swaps", Layer32Bpp, Eyedrop, {key::Shift}, 50, 50,
         [](NStrokeCanvas& c) { c.control.eyedropper.source = 2; }, 9},
        {"bucket on a vector layer", LayerVector, Bucket, {}, 50, 50, nullptr, 1},
        {"gradient on a raster layer", Layer32Bpp, Grad, {}, 50, 50, nullptr, 11},
        {"gradient on a text layer", LayerText, Grad, {}, 50, 50, nullptr, 1},
        {"path tool on an empty vector layer", LayerVector, PathTool, {}, 50, 50, nullptr, 48},
        {"path tool on a raster layer without materials", Layer32Bpp, PathTool, {}, 50, 50, nullptr, 1},
        {"divide tool without a frame", Layer32Bpp, Div, {}, 50, 50, nullptr, 1},
        {"text tool away from any text", Layer32Bpp, TextTool, {}, 50, 50, nullptr, 6},
        {"Space over the pen", Layer32Bpp, Pen, {key::Space}, 50, 50, nullptr, 17},
        {"Space+Control over the pen", Layer32Bpp, Pen, {key::Space, key::Control}, 50, 50, nullptr, 19},
        {"Space over an overlay button", Layer32Bpp, Pen, {key::Space}, 50, 50, AddButton, 0},
        {"filter mode, pen", Layer32Bpp, Pen, {}, 50, 50,
         [](NStrokeCanvas& c) { c.ev->SetMode(CVazavEvent::ModeFilter_); }, 1},
        {"filter mode, Space", Layer32Bpp, Pen, {key::Space}, 50, 50,
         [](NStrokeCanvas& c) { c.ev->SetMode(CVazavEvent::ModeFilter_); }, 17},
        {"view mode, select rectangle", Layer32Bpp, SelRect, {}, 50, 50,
         [](NStrokeCanvas& c) { c.ev->SetMode(CVazavEvent::ModeView_); }, 1},
        {"brush thread drawing", Layer32Bpp, Pen, {}, 50, 50,
         [](NStrokeCanvas& c) {
             drawing = true;
             c.ev->SetBrushThreadBusy(&drawing);
         },
         2},
        {"wait mode while drawing", Layer32Bpp, Pen, {}, 50, 50,
         [](NStrokeCanvas& c) {
             drawing = true;
             c.ev->SetBrushThreadBusy(&drawing);
             // Wait mode outranks the busy flag: with the same flag raised, the row above gives 2
             // and this one 1.
             c.ev->SetMode(CVazavEvent::ModeWait_);
         },
         1},
    };
    for (const NCursorCase& k : cases) {
        // A row that raised the flag leaves it up, so it is lowered before the next canvas is
        // built.
        drawing = false;
        NStrokeCanvas c(k.layer);
        // Every TTool value has its case and there is no default, so a new value without one would
        // leave the canvas on the tool it starts with.
        switch (k.tool) {
        case Pen: c.tool.SetBrushPen(); break;
        case SelPen:
            c.tool.SetSelectPen();
            c.settings.SetSelectEdit(true);
            break;
        case SelRect: c.tool.SetSelectRect(); break;
        case Wand: c.tool.SetSelectWand(); break;
        case MoveTool: c.tool.SetMove(); break;
        case Eyedrop: c.tool.SetViewSpoit(); break;
        case Bucket: c.tool.SetFillBucket(); break;
        case Grad: c.tool.SetGrad(); break;
        case PathTool: c.tool.SetPath(); break;
        case Div: c.tool.SetDiv(); break;
        case TextTool: c.tool.SetText(); break;
        }
        // The straight-line key counts only while the pointer is inside.
        c.ev->OnMouseHover(k.x, k.y, true);
        for (int code : k.keys) c.Press(code);
        // Hovering again lets the event see the position with the keys already down; the first
        // hover came before them.
        c.ev->OnMouseHover(k.x, k.y, true);
        if (k.setup) k.setup(c);
        EXPECT_EQ(c.ev->Cursor(), k.expected) << k.what;
        // Released in reverse order: for Space+Control, Control goes up first and Space last.
        for (auto it = k.keys.rbegin(); it != k.keys.rend(); ++it) c.Release(*it);
    }
    drawing = false;
}

} // namespace
} // namespace zelk::test
