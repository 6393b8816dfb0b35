// The status readout's texts: the dragged rectangle, the move offset and the colour
// under the pointer, written exactly as the front end shows them.
#include "_vazav/document/floating_content.h"
#include "_vazav/layer/layer_mask.h"
#include "tests/_vazav/event/stroke_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace zelk::test {
namespace {

// Each case builds its own canvas, puts a tool, layer or guide into a known state, moves the
// pointer, has the edit context rebuild a caption and compares the wide string exactly or by its
// fixed parts. Two texts are kept apart: CaptionCoord holds positions, sizes and offsets,
// CaptionTool holds hints and colours. The SetCaption calls work from the pointer's last position
// and the current state, so hovering and setup come before them. Texts that belong to a running
// drag are read between the moves and the release.
TEST(Caption, RectangleDragWithSizesInCentimetres)
{
    NStrokeCanvas c(Layer32Bpp);
    // The centimetre pair depends on the document's resolution, so it is fixed here: one pixel is
    // 2.54 / 350 = 0.00726 cm. Another value would change the last pair of the text and leave the
    // pixel numbers alone.
    c.doc.SetDpi(350);
    c.tool.SetFillRect();
    c.Down(10.7, 20.2);
    c.Moves({{20.0, 23.0}, {30.1, 25.9}});
    // The shape snap takes both ends to the nearest pixel, (11, 20) and (30, 26);
    // 19 px = 0.1379 cm, 6 px = 0.0435 cm at 350 dpi.
    EXPECT_EQ(c.ev->CaptionCoord(), L" ( 11, 20 ) - ( 30, 26 ) = ( 19, 6 ) px = ( 0.14, 0.04 ) cm ");
    c.Up(30.1, 25.9);
}

// Constraining takes the longer side for both, so (6, 3) becomes (6, 6). Dragging from the centre
// doubles each side, giving (12, 6), and with both switches the square is doubled to (12, 12).
// Sizes are shown positive although this drag goes upwards.
TEST(Caption, RectangleSizeWithDragSwitches)
{
    struct Row {
        bool centre, constrain;
        const wchar_t* text;
    };
    // A drag of (+6, -3) from (10, 10).
    const Row rows[] = {
        {false, true, L" ( 6, 6 )"},
        {true, false, L" ( 12, 6 )"},
        {true, true, L" ( 12, 12 )"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.centre) * 2 + int(r.constrain));
        NStrokeCanvas c(Layer32Bpp);
        c.tool.SetSelectRect();
        c.control.selection.dragOption1 = r.centre;
        c.control.selection.dragOption2 = r.constrain;
        c.Down(10, 10);
        c.Moves({{13, 9}, {16, 7}});
        // The four zeros do not reach the expected text: the size comes from the drag in progress,
        // which is why this call sits before the release.
        c.ev->SetCaptionRect(0, 0, 0, 0);
        EXPECT_EQ(c.ev->CaptionCoord(), r.text);
        c.Up(16, 7);
    }
}

// The offset is the pointer minus the press, (3.4, -2.6), shown as (3, -3). Cutting off the
// fraction would give -2 for the second number.
TEST(Caption, SelectionMoveOffsetRoundsToNearest)
{
    NStrokeCanvas c(Layer32Bpp);
    c.tool.SetSelectRect();
    c.ev->OnMouseHover(10, 10, true);
    c.ev->Mouse()->SetMouseDownCoord(10, 10);
    c.ev->OnMouseHover(13.4, 7.4, true);
    // Marks a selection move as running without a real press on a selection. Without the flag
    // SetCaptionOffset leaves the text as it was, which the next test relies on.
    c.ev->Mouse()->m_selectMoving = true;
    c.ev->SetCaptionOffset();
    EXPECT_EQ(c.ev->CaptionCoord(), L"-> ( 3, -3 )");
    c.ev->Mouse()->m_selectMoving = false;
}

TEST(Caption, OffsetKeepsTheCoordinatesWhenNothingMoves)
{
    NStrokeCanvas c(Layer32Bpp);
    c.tool.SetSelectRect();
    c.ev->OnMouseHover(7.6, 3.2, true);
    // Fills the coordinate text first, so that the offset call after it has something to leave
    // untouched.
    c.ev->SetCaptionDefault();
    c.ev->SetCaptionOffset();
    // Select tools round to the nearest pixel.
    EXPECT_EQ(c.ev->CaptionCoord(), L"( 8, 3 )");
}

TEST(Caption, LayerPixelByDepth)
{
    struct Row {
        TLayerType kind;
        uint32_t value;
        const wchar_t* piece;
    };
    // The percentage is the value over 255 with the fraction dropped: 128 gives 50.2 and shows 50,
    // 2 gives 0.78 and shows 0. The 32-bit value is read as alpha, red, green, blue, so 0x80102030
    // shows 16, 32, 48 and alpha 128. A 1-bit layer shows its bare value without a percentage.
    const Row rows[] = {
        {Layer8Bpp, 128, L"   Ink [ 128 , 50% ]"},
        {Layer8Bpp, 255, L"   Ink [ 255 , 100% ]"},
        {Layer8Bpp, 2, L"   Ink [ 2 , 0% ]"},
        {Layer32Bpp, 0x80102030u, L"   Ink RGB/A [ 16, 32, 48 / 128 ]"},
        {Layer1Bpp, 1, L"   Ink [1]"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.kind));
        NStrokeCanvas c(r.kind, 40, 30);
        c.layer->SetName(L"Ink");
        // The test value is narrowed to the pixel type of the layer's depth; each branch writes
        // the same pixel, (4, 6), in the first tile.
        switch (r.kind) {
        case Layer8Bpp: c.layer->Img8().TileAlloc(0, 0)->PixelSet(4, 6, TBpp8{uint8_t(r.value)}); break;
        case Layer1Bpp: c.layer->Img1().TileAlloc(0, 0)->PixelSet(4, 6, TBpp1{uint8_t(r.value)}); break;
        default: c.layer->Img32().TileAlloc(0, 0)->PixelSet(4, 6, MakeBpp32(r.value)); break;
        }
        c.doc.UpdateCopy();
        c.tool.SetViewSpoit();
        // The point (4.5, 6.9) must be floored to the painted pixel (4, 6). Rounding it would read
        // an untouched neighbour and show an empty colour.
        c.ev->OnMouseHover(4.5, 6.9, true);
        c.ev->SetCaptionColor();
        const std::wstring& text = c.ev->CaptionTool();
        // A search limited to position 0 is a starts-with test. Only the opening and the tail are
        // compared; the canvas colour between them differs from row to row and is left out.
        EXPECT_EQ(text.rfind(L"RGB [ ", 0), 0u);
        const std::wstring tail = std::wstring(r.piece) + L"  Get active layer color with +Shift";
        // Stops the test if the text is too short, because the unsigned subtraction below would
        // wrap round and substr would throw.
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    }
}

// The leading star marks a colour averaged over an area. The closing hint names the source that
// Shift would switch to, so source 0 offers the layer's colour and source 1 the canvas's.
TEST(Caption, ColourMarksAveragingAndNamesTheSwap)
{
    struct Row {
        int source;
        const wchar_t* text;
    };
    // Bare paper under a 3 x 3 average. With the layer source the canvas average only
    // takes points where the layer gives a colour, here none.
    const Row rows[] = {
        {0, L"* RGB [ 255, 255, 255 ]   A RGB/A [ 0, 0, 0 / 0 ]  Get active layer color with +Shift"},
        {1, L"* RGB [ 0, 0, 0 ]   A RGB/A [ 0, 0, 0 / 0 ]  Get canvas color with +Shift"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.source);
        NStrokeCanvas c(Layer32Bpp, 40, 30);
        c.layer->SetName(L"A");
        c.control.eyedropper.area = 1;
        c.control.eyedropper.source = r.source;
        c.ev->OnMouseHover(10, 10, true);
        c.ev->SetCaptionColor();
        EXPECT_EQ(c.ev->CaptionTool(), r.text);
    }
}

TEST(Caption, MaskValueInPercent)
{
    NStrokeCanvas c(Layer8Bpp, 40, 30);
    c.layer->SetName(L"M");
    CVazavLayerMask* mask = c.layer->CreateMask();
    ASSERT_NE(mask, nullptr);
    // The mask is 16 bits deep but is shown on the 0 to 255 scale: 0x8000 is half the range and
    // reads 128, 50%. The layer's own pixel stays unpainted, hence the 0 before it.
    mask->Img().TileAlloc(0, 0)->PixelSet(3, 3, TBpp16{0x8000});
    c.ev->OnMouseHover(3, 3, true);
    c.ev->SetCaptionColor();
    // Looks for the middle of the text only. On failure the wide text is narrowed character by
    // character for the message, which is enough for plain ASCII captions.
    EXPECT_NE(c.ev->CaptionTool().find(L"   M [ 0 , 0% ]    Mask: [ 128 , 50% ]  Get"), std::wstring::npos)
        << std::string(c.ev->CaptionTool().begin(), c.ev->CaptionTool().end());
}

} // namespace
} // namespace zelk::test

namespace zelk::test {
namespace {

TEST(Caption, HintLineByTool)
{
    // The state a row needs beyond its tool. The Placing values mean a guide is still being set
    // out, while CurveIdle has the same curve guide already in place, which calls for a different
    // hint.
    enum Setup {
        None,
        Locked,
        Hidden,
        Transform,
        ZoomKeys,
        ZoomKeysAcross,
        VanishPlacing,
        ParallelPlacing,
        CurveIdle,
        CurvePlacingEmpty,
        CurvePlacingPoints,
    };
    // The tool is chosen through a pointer to a member function, so a row can name any setter of
    // CVazavTool that takes no arguments.
    struct Row {
        const char* what;
        void (CVazavTool::*choose)();
        Setup setup;
        const wchar_t* text;
    };
    const Row rows[] = {
        {"pen", &CVazavTool::SetBrushPen, None,
         L"Draw a straight line by holding down Shift, Change a brush size by holding down Ctrl+Alt and dragging, "
         L"A+click to activate layer"},
        {"pen on a hidden layer", &CVazavTool::SetBrushPen, Hidden, L"Drawing Layer is Hidden"},
        {"pen on a locked layer: the lock rule comes last", &CVazavTool::SetBrushPen, Locked,
         L"Cannot be edited because the layer is locked"},
        {"select rectangle", &CVazavTool::SetSelectRect, None, L"Add by holding down Shift. Delete by holding down Ctrl."},
        {"selection pen has no select hint", &CVazavTool::SetSelectPen, None, L""},
        {"move layer", &CVazavTool::SetMove, None, L"Move Horizontally/Perpendicularly by holding down Shift"},
        {"divide", &CVazavTool::SetDiv, None,
         L"Divide horizontally and vertically by dragging, divide on angles by holding Shift"},
        {"fill on a locked layer", &CVazavTool::SetFillRect, Locked, L"Cannot be edited because the layer is locked"},
        {"select on a locked layer keeps its hint", &CVazavTool::SetSelectRect, Locked,
         L"Add by holding down Shift. Delete by holding down Ctrl."},
        {"transform empties the hint", &CVazavTool::SetSelectRect, Transform, L""},
        {"zoom-in keys", &CVazavTool::SetFillRect, ZoomKeys,
         L"Zoom In by Clicking. Zoom In and Out by dragging up and down."},
        {"zoom-in keys, zooming across", &CVazavTool::SetFillRect, ZoomKeysAcross,
         L"Zoom In by Clicking. Zoom In and Out by dragging left and right."},
        {"curve guide", &CVazavTool::SetFillRect, CurveIdle, L"Move snap vertex by Ctrl + drag"},
        {"curve placement, no point yet", &CVazavTool::SetFillRect, CurvePlacingEmpty,
         L"Create ellipse snap by Ctrl + drag"},
        {"curve placement with points", &CVazavTool::SetSelectRect, CurvePlacingPoints, L""},
        {"vanishing point placement", &CVazavTool::SetFillRect, VanishPlacing, L"Determine a vanishing point with 4 clicks."},
        {"parallel guide placement", &CVazavTool::SetFillRect, ParallelPlacing, L"Rotate 15 degrees by holding down Ctrl"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        NStrokeCanvas c(Layer32Bpp);
        (c.tool.*r.choose)();
        if (r.setup == Locked) c.layer->SetLocked(true);
        if (r.setup == Hidden) c.layer->SetVisible(false);
        if (r.setup == Transform) c.ev->Floating()->SetTransformMode(true);
        if (r.setup == ZoomKeysAcross) c.settings.SetZoomDir(1);
        // Space and then Control are pressed and stay held while the caption is built; the held
        // keys replace the fill tool's own hint. No release is needed, since the next row starts
        // on a new canvas.
        if (r.setup == ZoomKeys || r.setup == ZoomKeysAcross) {
            c.Press(key::Space);
            c.Press(key::Control);
        }
        if (r.setup == CurveIdle || r.setup == CurvePlacingEmpty || r.setup == CurvePlacingPoints) {
            c.align.SetBrush(CVazavAlign::BrushCurve_);
            // Emptied first so that the two placement rows differ only in their points: none asks
            // for the ellipse to be drawn, two leave the hint blank.
            c.align.m_curve.clear();
            if (r.setup == CurvePlacingPoints) c.align.m_curve = {{1, 1}, {5, 5}};
            c.ev->SetGuidePlacing(r.setup != CurveIdle);
        }
        if (r.setup == VanishPlacing || r.setup == ParallelPlacing) {
            c.align.SetBrush(r.setup == VanishPlacing ? CVazavAlign::BrushFour_ : CVazavAlign::BrushPara_);
            c.ev->SetGuidePlacing(true);
        }
        c.ev->OnMouseHover(10, 10, true);
        c.ev->SetCaptionDefault();
        EXPECT_EQ(c.ev->CaptionTool(), r.text);
        // Run for every row, though only the Transform row switched the mode on, so no canvas is
        // torn down while still in it.
        c.ev->Floating()->SetTransformMode(false);
    }
}

// The plain canvas starts without a layer, unlike the stroke canvas of the other tests. The select
// tool then loses its Shift and Ctrl hint, but the coordinates are still written.
TEST(Caption, NoLayerNoHint)
{
    NCanvas c(40, 30, 40, 30);
    c.tool.SetSelectRect();
    c.ev->OnMouseHover(5, 5, true);
    c.ev->SetCaptionDefault();
    EXPECT_EQ(c.ev->CaptionTool(), L"");
    EXPECT_EQ(c.ev->CaptionCoord(), L"( 5, 5 )");
}

} // namespace
} // namespace zelk::test

namespace zelk::test {
namespace {

// Both fractions of (7.6, 3.7) lie above one half, so flooring and rounding disagree on each axis
// and a tool using the wrong rule is caught by either number.
TEST(Caption, CoordinatesByTool)
{
    struct Row {
        const char* what;
        void (CVazavTool::*choose)();
        const wchar_t* text;
    };
    // The pointer at (7.6, 3.7): brushes floor the raw point, fills and selections
    // round the snapped one, other tools floor the snapped (whole) point.
    const Row rows[] = {
        {"pen", &CVazavTool::SetBrushPen, L"( 7, 3 )"},
        {"fill", &CVazavTool::SetFillRect, L"( 8, 4 )"},
        {"select", &CVazavTool::SetSelectEllipse, L"( 8, 4 )"},
        {"view", &CVazavTool::SetViewMove, L"( 8, 4 )"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        NStrokeCanvas c(Layer32Bpp);
        (c.tool.*r.choose)();
        c.ev->OnMouseHover(7.6, 3.7, true);
        c.ev->SetCaptionDefault();
        EXPECT_EQ(c.ev->CaptionCoord(), r.text);
    }
}

} // namespace
} // namespace zelk::test

namespace zelk::test {
namespace {

TEST(Caption, LayerMoveShowsThePendingOffset)
{
    NStrokeCanvas c(Layer32Bpp);
    c.layer->Img32().TileAlloc(0, 0)->PixelSet(10, 10, MakeBpp32(0xFF000000u));
    c.tool.SetMove();
    c.Down(10, 10);
    c.Moves({{12, 9}, {14, 7}});
    // Press (10, 10) and last move (14, 7) give (4, -3). Here the moving state comes from a real
    // drag rather than from a flag set by hand.
    EXPECT_EQ(c.ev->CaptionCoord(), L"-> ( 4, -3 )");
    c.Up(14, 7);
}

} // namespace
} // namespace zelk::test
