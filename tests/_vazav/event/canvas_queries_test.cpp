// The edit context's answers about what lies under the pointer (selection mask,
// materials, text, vector objects, shapes), the finished polygon, the snap-curve
// ellipse and vertex, and the key steps that touch guides, brushes and base lines.
#include "tests/_vazav/event/stroke_fixture.h"
#include "_vazav/edit/edit_select_shape.h"
#include "_vazav/edit/edit_shape_fill.h"
#include "_vazav/edit/edit_shape_outline.h"
#include "_vazav/fill/lasso_fill.h"

#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/layer/selection.h"
#include "_vazav/document/floating_content.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

// Packed as alpha, red, green, blue from the top byte down, both fully opaque. The base-line test
// shifts RED by 16 and by 0 to get 255 for red and 0 for blue.
constexpr uint32_t RED = 0xFFFF0000u;
constexpr uint32_t GREEN = 0xFF00FF00u;

// Puts the pointer over image point (ix, iy).
void PointAt(NCanvas& c, double ix, double iy)
{
    // Tests give places in image pixels while the event code takes client pixels, so the view's
    // own mapping is used and the cases hold at whatever zoom the canvas starts with.
    double x = 0, y = 0;
    c.view.ImageToClient(ix, iy, x, y);
    c.ev->OnMouseHover(x, y, true);
}

// Sends a press with no release, so the button counts as held and the press point stays known when
// a later PointAt moves the pointer away from it. The move-offset and snap-ellipse tests measure
// from that point.
void PressAt(NCanvas& c, int button, double ix, double iy)
{
    double x = 0, y = 0;
    c.view.ImageToClient(ix, iy, x, y);
    c.ev->OnMouseDown(button, x, y, 1.0);
}

CVazavVector* AddRect(NCanvas& c, CVazavLayer* layer, uint32_t colour, double x, double y, double w, double h)
{
    // Inserting at count() appends, so objects get their index in call order and a later one lies
    // above an earlier one.
    CVazavVector* v = c.doc.AddVector(layer, layer->Vector().List().count());
    if (!v) return nullptr;
    v->Prop().m_color = MakeBpp32(colour);
    v->SetRect(x, y, w, h);
    return v;
}

void PaintAll(CVazavLayer* layer) { layer->Img32().Fill(MakeBpp32(RED)); }

} // namespace

// ---- layer picking: materials and vector objects ----

TEST(CanvasQueries, SetLayerActivePicksTheTopMostObjectUnderThePoint)
{
    // The points sit on the edges that matter: 25 lies in both rectangles and gives the upper one,
    // 29,10 is red's last column but green's too, and 19,29 is the last column before green in
    // red's last row.
    struct Case {
        int x, y;
        int object; // -1: none chosen, the selection as it was
    };
    // Red covers x 10 .. 29, green (above it) x 20 .. 39, rows 10 .. 29.
    const Case cases[] = {{12, 15, 0}, {25, 15, 1}, {35, 28, 1}, {29, 10, 1}, {19, 29, 0}};
    for (const Case& k : cases) {
        // A new canvas for each case, since a pick changes both the active layer and the selection
        // that the next case would start from.
        NCanvas c(64, 48, 200, 150);
        CVazavLayer* base = c.AddLayer(Layer32Bpp);
        PaintAll(base);
        CVazavLayer* vec = c.AddLayer(LayerVector);
        ASSERT_NE(AddRect(c, vec, RED, 10, 10, 20, 20), nullptr);
        ASSERT_NE(AddRect(c, vec, GREEN, 20, 10, 20, 20), nullptr);
        // Both selected before, so the pick must narrow the selection.
        vec->Vector().List().set_selected(0, true);
        vec->Vector().List().set_selected(1, true);
        // Starts from the raster layer, which is painted under every point. Ending at index 1
        // therefore shows that the vector layer above won and that the call itself changed the
        // active layer.
        c.doc.SetActive(0);
        EXPECT_EQ(c.ev->SetLayerActive(k.x, k.y), update::OBJECT | update::CHILD_R | update::LAYERACTIVE);
        ASSERT_EQ(c.doc.ActiveIndex(), 1) << k.x << "," << k.y;
        EXPECT_EQ(vec->Vector().List().current(), k.object) << k.x << "," << k.y;
        EXPECT_EQ(vec->Vector().List().selected(k.object), true);
        // With two objects, 1 - object names the other one. This works because the table holds
        // object 0 or 1; a case with -1 would need its own branch.
        EXPECT_EQ(vec->Vector().List().selected(1 - k.object), false) << k.x << "," << k.y;
    }
}

TEST(CanvasQueries, SetLayerActiveChoosesTheMaterialUnderThePoint)
{
    NCanvas c(64, 48, 200, 150);
    CVazavLayer* layer = c.AddLayer(Layer32Bpp);
    PaintAll(layer);
    // An unpainted layer on top. The picks below must go through it and reach layer 0, where the
    // materials are.
    c.AddLayer(Layer32Bpp);
    CVazavLayerOverlayProp a, b;
    a.SetFrameRect(0, 0, 30, 30, 1);
    b.SetFrameRect(20, 20, 50, 40, 1);
    ASSERT_NE(layer->Overlay().AddFrame(a, true, true), nullptr);
    ASSERT_NE(layer->Overlay().AddFrame(b, true, true), nullptr);
    auto& list = layer->Overlay().Materials();
    list.set_selected(0, true);
    list.set_selected(1, true);

    // 5,5 lies in the first frame alone, while 25,25 further down lies in both, and there the
    // frame added last is chosen.
    c.ev->SetLayerActive(5, 5);
    EXPECT_EQ(c.doc.ActiveIndex(), 0);
    EXPECT_EQ(list.current(), 0);
    EXPECT_TRUE(list.selected(0));
    EXPECT_FALSE(list.selected(1));
    c.ev->SetLayerActive(25, 25);
    EXPECT_EQ(list.current(), 1);
    EXPECT_FALSE(list.selected(0));
    // Outside every material the choice stays.
    c.ev->SetLayerActive(60, 5);
    EXPECT_EQ(list.current(), 1);
    EXPECT_TRUE(list.selected(1));

    // InsideMaterial takes no point but works from the pointer, so the hover has to be set before
    // each question. It gives the material's index, or -1 outside them.
    PointAt(c, 25, 25);
    EXPECT_EQ(c.ev->InsideMaterial(), 1);
    PointAt(c, 5, 5);
    EXPECT_EQ(c.ev->InsideMaterial(), 0);
    PointAt(c, 60, 5);
    EXPECT_EQ(c.ev->InsideMaterial(), -1);
}

// ---- the selection mask under the pointer ----

TEST(CanvasQueries, SelectPixelGetAndExists)
{
    // NoSelection adds no selection at all, FlatZero adds one and leaves its mask untouched,
    // FlatValue gives the whole mask one value without allocating a tile, and OneTile mixes one
    // real tile with flat cells.
    enum TMask { NoSelection, FlatZero, FlatValue, OneTile };
    struct Case {
        const char* what;
        TMask mask;
        double x, y;
        // 255 is also the answer when no selection applies, so the value alone can't tell a
        // selected pixel from a missing selection. The exists flag makes that difference.
        int get;
        bool exists;
    };
    // A wholly flat mask of 200 reads as 255, not 200, and a point outside it also gives 255. Once
    // a tile is allocated the stored values count: 77 in the tile, 40 in a flat cell, and 0
    // outside the canvas. The point 5.9,5.9 must be cut to 5,5, as rounding would land on 6,6,
    // which holds 0.
    const Case cases[] = {
        {"no selection", NoSelection, 5, 5, 255, false},
        {"nothing selected", FlatZero, 5, 5, 255, false},
        {"flat mask", FlatValue, 5, 5, 255, true},
        {"flat mask, outside", FlatValue, 250, 5, 255, false},
        {"tile pixel", OneTile, 5, 5, 77, true},
        {"tile pixel truncated", OneTile, 5.9, 5.9, 77, true},
        {"tile, empty pixel", OneTile, 5, 6, 0, false},
        {"tile, other cell's flat value", OneTile, 130, 5, 40, true},
        {"tile, left of the canvas", OneTile, -3, 5, 0, false},
        {"tile, below the canvas", OneTile, 5, 200, 0, false},
    };
    for (const Case& k : cases) {
        NCanvas c(200, 150, 400, 300);
        c.AddLayer(Layer32Bpp);
        if (k.mask != NoSelection) {
            CVazavSelect* sel = c.doc.AddSelect(200, 150);
            ASSERT_NE(sel, nullptr);
            CImageTile<CImage8>& m = sel->Mask();
            if (k.mask == FlatValue) m.Fill(TBpp8{200});
            if (k.mask == OneTile) {
                // The flat value goes in first, then one tile gets its own pixels. Clearing that
                // tile to 0 leaves 5,5 as its one selected pixel, so a read one row off gives 0
                // instead of 77.
                m.Fill(TBpp8{40});
                CImage8* tile = m.TileAlloc(0, 0);
                ASSERT_NE(tile, nullptr);
                tile->Fill(TBpp8{0});
                tile->PixelAddress(5, 5)->v = 77;
            }
        }
        PointAt(c, k.x, k.y);
        EXPECT_EQ(c.ev->SelectPixelGet(), k.get) << k.what;
        EXPECT_EQ(c.ev->SelectPixelExists(), k.exists) << k.what;
    }
}

// ---- shapes on turned views, moves ----

TEST(CanvasQueries, RectEllipseEnabledOverLayersToolsAndViews)
{
    enum TTool { Rect, Ellipse, FrameRect, Polygon };
    struct Case {
        bool layer, vector;
        TTool tool;
        double rot;
        bool mirror;
        bool enabled;
    };
    // Without a layer the answer is no. A raster layer allows the shape on a turned and mirrored
    // view, but a vector layer refuses rectangle, ellipse and frame as soon as the view is turned
    // or mirrored. The polygon tool is allowed there too.
    const Case cases[] = {
        {false, false, Rect, 0, false, false},  {true, false, Rect, 0.5, true, true},
        {true, true, Rect, 0, false, true},     {true, true, Rect, 0.5, false, false},
        {true, true, Ellipse, 0, true, false},  {true, true, FrameRect, 0.2, false, false},
        {true, true, Polygon, 0.5, true, true},
    };
    for (const Case& k : cases) {
        NCanvas c(64, 48, 200, 150);
        // The vector flag has no effect when layer is false, because then nothing is added to the
        // document.
        if (k.layer) c.AddLayer(k.vector ? LayerVector : Layer32Bpp);
        switch (k.tool) {
        case Rect: c.tool.SetFillRect(); break;
        case Ellipse: c.tool.SetFillEllipse(); break;
        case FrameRect: c.tool.SetFillFrameRect(); break;
        case Polygon: c.tool.SetFillPolygon(); break;
        }
        c.geo().SetRot(k.rot);
        c.geo().SetUseMirror(k.mirror);
        EXPECT_EQ(c.ev->RectEllipseEnabled(), k.enabled)
            << k.layer << k.vector << " tool " << k.tool << " rot " << k.rot << " mirror " << k.mirror;
    }
}

TEST(CanvasQueries, LayerMovingAndSelectionMoveOffsets)
{
    NCanvas c(64, 48, 200, 150);
    c.AddLayer(Layer32Bpp);
    EXPECT_FALSE(c.ev->LayerMoving());
    // The mouse flag is enough by itself. It is taken back before the table, where the floating
    // content alone must decide the answer.
    c.ev->Mouse()->m_layerMoving = true;
    EXPECT_TRUE(c.ev->LayerMoving());
    c.ev->Mouse()->m_layerMoving = false;

    CVazavViewFloating* f = c.view.Floating();
    ASSERT_NE(f, nullptr);
    struct Case {
        CVazavViewFloating::TType type;
        bool mode;
        double dx, dy;
        bool moving;
    };
    // A floating content counts as moving when it is of the rotate-zoom kind, transform mode is on
    // and at least one offset isn't zero. Each of the last three rows breaks one of these
    // conditions.
    const Case cases[] = {
        {CVazavViewFloating::TypeRotZoomKind, true, 3, 0, true},
        {CVazavViewFloating::TypeRotZoomKind, true, 0, -1.5, true},
        {CVazavViewFloating::TypeRotZoomKind, true, 0, 0, false},
        {CVazavViewFloating::TypeRotZoomKind, false, 3, 3, false},
        {CVazavViewFloating::TypeFreeKind, true, 3, 3, false},
    };
    for (const Case& k : cases) {
        f->SetType(k.type);
        f->SetTransformMode(k.mode);
        f->SetTransformOfs(k.dx, k.dy);
        EXPECT_EQ(c.ev->LayerMoving(), k.moving) << k.type << k.mode << k.dx << k.dy;
    }
    // Transform mode goes off before the press, so the offsets below are measured with no
    // transform shown.
    f->SetTransformMode(false);

    // From 10,10 to 13,5 the offset is 13 - 10 = 3 and 5 - 10 = -5. It reads as 0 until
    // m_selectMoving is set, even though the button is held and the pointer has moved.
    PressAt(c, 1, 10, 10);
    PointAt(c, 13, 5);
    EXPECT_EQ(c.ev->SelectMoveX(), 0.0);
    EXPECT_EQ(c.ev->SelectMoveY(), 0.0);
    c.ev->Mouse()->m_selectMoving = true;
    EXPECT_NEAR(c.ev->SelectMoveX(), 3.0, 1e-9);
    EXPECT_NEAR(c.ev->SelectMoveY(), -5.0, 1e-9);
}

TEST(CanvasQueries, ChangeActiveObjectRedrawsOnlyOnAChange)
{
    NCanvas c(64, 48, 200, 150);
    EXPECT_EQ(c.ev->ActiveObjectLayer(), -1);
    EXPECT_EQ(c.ev->ActiveObjectIndex(), -1);
    // The merge count serves as the sign of a redraw: it must stand still when the pair is the
    // same and grow when it differs.
    const int before = c.view.MergeCount();
    EXPECT_FALSE(c.ev->ChangeActiveObject(-1, -1));
    EXPECT_EQ(c.view.MergeCount(), before);
    // The pair comes back as it was given, although this test adds no layers.
    EXPECT_TRUE(c.ev->ChangeActiveObject(2, 5));
    const int after = c.view.MergeCount();
    // Greater, not one more: how many merges a change costs is left open.
    EXPECT_GT(after, before);
    EXPECT_EQ(c.ev->ActiveObjectLayer(), 2);
    EXPECT_EQ(c.ev->ActiveObjectIndex(), 5);
    EXPECT_FALSE(c.ev->ChangeActiveObject(2, 5));
    EXPECT_EQ(c.view.MergeCount(), after);
    // A new object on the same layer is a change as well, so both numbers take part in the
    // comparison.
    EXPECT_TRUE(c.ev->ChangeActiveObject(2, 6));
}

// ---- the finished polygon ----

namespace {

enum TPolygonTool { PolyFillPolygon, PolyFillLine, PolyFillFrame, PolyFillLasso, PolySelPolygon, PolySelLasso, PolyBrush };

// Called with the same arguments on a canvas and its twin, so that whatever differs afterwards
// comes from the edit and not from the setup.
void SetPolygonTool(NStrokeCanvas& c, TPolygonTool tool, int shapeMode)
{
    // The selection tools need a mask to write to, and the comparison needs one on both sides.
    if (c.doc.SelectNum() == 0) c.doc.AddSelect(c.doc.Width(), c.doc.Height());
    switch (tool) {
    case PolyFillPolygon: c.tool.SetFillPolygon(); break;
    case PolyFillLine: c.tool.SetFillLine(); break;
    case PolyFillFrame: c.tool.SetFillFrame(); break;
    case PolyFillLasso: c.tool.SetFillLasso(); break;
    case PolySelPolygon: c.tool.SetSelectPolygon(); break;
    case PolySelLasso: c.tool.SetSelectLasso(); break;
    case PolyBrush: c.tool.SetBrushPen(); break;
    }
    c.control.shapeStrokeMode = shapeMode;
    // The two opacities differ on purpose: a lasso fill that took the shape opacity of 90 instead
    // of its own 33 would leave other pixels than the twin. The colour's unequal channels show a
    // swap in the same way.
    c.control.shapeFill.opacity = 90;
    c.control.closedFill.opacity = 33;
    c.control.SetColor(MakeBpp32(0xFF2040C0u));
}

// Gives 0 for equal masks and also when neither canvas has a selection, and -1 when just one has.
// Inside the null branch the pointers can be equal only if both are null.
int SelectionDiffer(NStrokeCanvas& a, NStrokeCanvas& b)
{
    const CVazavSelect* sa = a.doc.CurrentSelect();
    const CVazavSelect* sb = b.doc.CurrentSelect();
    if (!sa || !sb) return sa == sb ? 0 : -1;
    return Differ(sa->Mask(), sb->Mask());
}

} // namespace

// Each tool's edit gets the clicked points: the document ends as the edit called
// directly with the same points leaves its twin.
TEST(CanvasQueries, FinishPolygonSendsThePointsToTheToolsEdit)
{
    using TPoints = std::vector<CVector2<double>>;
    const TPoints clicked = {{1, 2}, {30, 4}, {12, 40}};
    // The first point is repeated at the end. This is what shape mode 3 must pass to the brush,
    // while modes 2 and 6 pass the three clicks as they are.
    const TPoints closed = {{1, 2}, {30, 4}, {12, 40}, {1, 2}};
    const TBpp32 colour = MakeBpp32(0xFF2040C0u);
    struct Case {
        const char* what;
        TPolygonTool tool;
        int shapeMode;
        // While a selection is being moved, finishing the polygon uses up the points but records
        // no step.
        bool selectMoving;
        // The edit on the twin; null: nothing is recorded.
        std::function<void(NStrokeCanvas&)> edit;
    };
    // The edits hold clicked, closed and colour by reference, so these must outlive the loop that
    // calls them.
    const Case cases[] = {
        {"fill polygon", PolyFillPolygon, 0, false,
         [&](NStrokeCanvas& t) {
             // A copy for this one call, as clicked is const and shared by the cases; an edit that
             // changes its list can't disturb the next case.
             TPoints p = clicked;
             EventFillPolygon(*t.ev, p, colour, 90);
         }},
        {"fill line", PolyFillLine, 0, false,
         [&](NStrokeCanvas& t) {
             TPoints p = clicked;
             EventFillLine(*t.ev, p, colour, 90);
         }},
        {"fill frame", PolyFillFrame, 0, false,
         [&](NStrokeCanvas& t) {
             TPoints p = clicked;
             EventFillFrame(*t.ev, p, colour, 90);
         }},
        {"fill lasso at its own opacity", PolyFillLasso, 0, false,
         [&](NStrokeCanvas& t) {
             TPoints p = clicked;
             EventFillLasso(*t.ev, p, colour, 33);
         }},
        {"select polygon", PolySelPolygon, 0, false,
         [&](NStrokeCanvas& t) { EventSelectPolygon(*t.ev, clicked, SelectOpNew, true); }},
        {"select lasso", PolySelLasso, 0, false, [&](NStrokeCanvas& t) { EventSelectLasso(*t.ev, clicked, SelectOpNew); }},
        {"select polygon while moving", PolySelPolygon, 0, true, nullptr},
        {"brush polyline", PolyBrush, 2, false, [&](NStrokeCanvas& t) { EventFillBrush(*t.ev, clicked, false, false); }},
        {"brush polygon closes", PolyBrush, 3, false,
         [&](NStrokeCanvas& t) { EventFillBrush(*t.ev, closed, false, false); }},
        {"brush curve", PolyBrush, 6, false, [&](NStrokeCanvas& t) { EventFillBrush(*t.ev, clicked, false, true); }},
        {"brush freehand", PolyBrush, 0, false, nullptr},
    };
    for (const Case& k : cases) {
        // One canvas goes through FinishPolygon and the other gets the edit directly. Both start
        // with the same size, layer kind and tool settings.
        NStrokeCanvas c(Layer32Bpp, 64, 48), twin(Layer32Bpp, 64, 48);
        SetPolygonTool(c, k.tool, k.shapeMode);
        SetPolygonTool(twin, k.tool, k.shapeMode);
        c.ev->Mouse()->m_selectMoving = k.selectMoving;
        c.ev->PolygonPoints() = clicked;
        // The return value is the same for each tool, also in the cases that record nothing.
        EXPECT_EQ(c.ev->FinishPolygon(), 0x13) << k.what;
        EXPECT_TRUE(c.ev->PolygonPoints().empty()) << k.what;
        if (!k.edit) {
            EXPECT_EQ(c.undo.Count(), 0) << k.what;
            continue;
        }
        k.edit(twin);
        // Checked first on the twin: if the direct edit did nothing, two untouched documents would
        // match and the comparisons below would prove nothing.
        ASSERT_EQ(twin.undo.Count(), 1) << k.what;
        EXPECT_EQ(c.undo.Count(), 1) << k.what;
        EXPECT_STREQ(c.LastStepName(), twin.LastStepName()) << k.what;
        EXPECT_EQ(Differ(c.layer->Img32(), twin.layer->Img32()), 0) << k.what;
        EXPECT_EQ(SelectionDiffer(c, twin), 0) << k.what;
    }
}

TEST(CanvasQueries, FinishPolygonWithoutPointsChangesNothing)
{
    NStrokeCanvas c(Layer32Bpp, 64, 48);
    SetPolygonTool(c, PolyFillPolygon, 0);
    // The tool is ready but no point was clicked. The result is then 0 instead of 0x13, and no
    // undo step appears.
    EXPECT_EQ(c.ev->FinishPolygon(), 0);
    EXPECT_EQ(c.undo.Count(), 0);
    // The held keys choose the selection operation: Shift and Control intersect.
    c.tool.SetSelectPolygon();
    c.ev->PolygonPoints() = {{1, 1}, {9, 1}, {5, 9}};
    // The keys go down before the finish and stay held through it, since the operation is chosen
    // from what is held at that moment.
    c.Press(key::Shift);
    c.Press(key::Control);
    c.ev->FinishPolygon();
    EXPECT_STREQ(c.LastStepName(), "Select (&Polygon)");
    // Without an undo history the points are still used up.
    NCanvas bare(64, 48, 200, 150);
    bare.AddLayer(Layer32Bpp);
    bare.tool.SetFillPolygon();
    bare.ev->PolygonPoints() = {{1, 1}};
    EXPECT_EQ(bare.ev->FinishPolygon(), 0x13);
    EXPECT_TRUE(bare.ev->PolygonPoints().empty());
}

// ---- text ----

namespace {

// A text layer whose rendered text covers (x, y, w, h).
CVazavLayer* AddText(NCanvas& c, int x, int y, int w, int h)
{
    // The extent comes from the size of the layer's image plus the text offset. No text is
    // rendered; 30 x 20 at 10,10 simply covers x 10 to 39 and y 10 to 29. Gives null if the layer
    // or its image can't be made.
    CVazavLayer* layer = c.AddLayer(LayerText);
    if (!layer || !layer->Img32().Resize(w, h)) return nullptr;
    layer->Text().SetOffset(x, y);
    return layer;
}

CVazavVector* AddTextObject(NCanvas& c, CVazavLayer* layer, double x, double y, double w, double h)
{
    CVazavVector* v = AddRect(c, layer, RED, x, y, w, h);
    // Starts as a plain rectangle and only changes its type, so its bounds are the same as those
    // AddRect would give. The text searches tell the two apart by this type.
    if (v) v->Prop().m_type = VectorText;
    return v;
}

} // namespace

// Asks whether text may be edited on the active layer or on a given one, under different locks,
// held buttons and settings.
TEST(CanvasQueries, EditableTextOverLayersButtonsAndSwitches)
{
    enum TLayer { Raster, RasterInLockedFolder, Vector, VectorLocked, VectorHidden, None };
    struct Case {
        const char* what;
        TLayer layer;
        // With useActive the active layer is tested, and the table passes -1 as index. Without it
        // the index decides, and -1 then means no layer.
        bool useActive;
        int index;
        int button;
        bool rightSpoit, selectPen, transform;
        bool editable;
    };
    // A locked or hidden layer refuses, and so does a layer whose folder is locked. The middle
    // button (4) refuses, the right one (2) just when it is the eyedropper. The selection pen
    // lifts the layer lock but not the middle button's refusal, and a shown transform refuses even
    // with the pen.
    const Case cases[] = {
        {"raster active", Raster, true, -1, 0, false, false, false, true},
        {"raster active in a locked folder", RasterInLockedFolder, true, -1, 0, false, false, false, false},
        {"vector active", Vector, true, -1, 0, false, false, false, true},
        {"locked vector active", VectorLocked, true, -1, 0, false, false, false, false},
        {"hidden vector active", VectorHidden, true, -1, 0, false, false, false, false},
        {"no layer", None, true, -1, 0, false, false, false, false},
        {"given layer", Vector, false, 0, 0, false, false, false, true},
        {"given locked layer", VectorLocked, false, 0, 0, false, false, false, false},
        {"given layer -1", Vector, false, -1, 0, false, false, false, false},
        {"middle button", Vector, true, -1, 4, false, false, false, false},
        {"right button with the eyedropper", Vector, true, -1, 2, true, false, false, false},
        {"right button without the eyedropper", Vector, true, -1, 2, false, false, false, true},
        {"selection pen on a locked layer", VectorLocked, true, -1, 0, false, true, false, true},
        {"selection pen, middle button", VectorLocked, true, -1, 4, false, true, false, false},
        {"transform shown", Vector, true, -1, 0, false, true, true, false},
    };
    for (const Case& k : cases) {
        NCanvas c(64, 48, 200, 150);
        if (k.layer == RasterInLockedFolder) {
            CVazavLayer* folder = c.AddLayer(LayerFolder);
            CVazavLayer* inner = c.AddLayer(Layer32Bpp);
            // Only the folder is locked. The inner layer refuses through its parent ID, and it is
            // active as index 1 because the folder was added first.
            folder->SetLocked(true);
            inner->SetParentID(folder->ID());
            c.doc.SetActive(1);
        } else if (k.layer != None) {
            CVazavLayer* layer = c.AddLayer(k.layer == Raster ? Layer32Bpp : LayerVector);
            layer->SetLocked(k.layer == VectorLocked);
            layer->SetVisible(k.layer != VectorHidden);
        }
        c.settings.SetRightSpoit(k.rightSpoit);
        c.settings.SetSelectEdit(k.selectPen);
        c.view.Floating()->SetTransformMode(k.transform);
        // Pressed and not released, so the button is still held when the question is asked. Button
        // 0 means no press at all.
        if (k.button) c.ev->OnMouseDown(k.button, 10, 10, 1.0);
        EXPECT_EQ(c.ev->EditableText(k.useActive, k.index), k.editable) << k.what;
    }
}

TEST(CanvasQueries, TextUnderThePointer)
{
    NCanvas c(100, 80, 300, 240);
    CVazavLayer* low = AddText(c, 10, 10, 30, 20);   // 0: x 10 .. 39, y 10 .. 29
    CVazavLayer* high = AddText(c, 20, 15, 30, 20);  // 1: x 20 .. 49, y 15 .. 34
    CVazavLayer* vec = c.AddLayer(LayerVector);      // 2
    ASSERT_NE(AddRect(c, vec, RED, 60, 40, 10, 10), nullptr);
    ASSERT_NE(AddTextObject(c, vec, 70, 40, 20, 20), nullptr);
    CVazavLayer* top = c.AddLayer(LayerVector);      // 3
    ASSERT_NE(AddTextObject(c, top, 80, 50, 10, 10), nullptr);
    ASSERT_TRUE(low && high);
    c.tool.SetText();

    struct Case {
        const char* what;
        double x, y;
        int active;
        int layer;             // CanEditTextLayer, -1 none
        int vectorLayer, object; // CanEditTextVector, -1 none
    };
    // Two searches run in opposite directions. Text layers go from the bottom: 25,20 lies in
    // layers 0 and 1 and gives 0, unless 1 is active. Vector text goes from the top: 85,55 lies in
    // objects on layers 2 and 3 and gives 3. Column 40 is the first one outside a text that covers
    // 10 to 39.
    const Case cases[] = {
        {"lowest text wins", 25, 20, 3, 0, -1, -1},
        {"active text first", 25, 20, 1, 1, -1, -1},
        {"only the upper", 45, 33, 3, 1, -1, -1},
        {"right edge is outside", 40, 12, 3, -1, -1, -1},
        {"text object", 75, 45, 0, -1, 2, 1},
        {"top layer first", 85, 55, 0, -1, 3, 0},
        {"a rectangle object is no text", 62, 42, 0, -1, -1, -1},
    };
    for (const Case& k : cases) {
        c.doc.SetActive(k.active);
        PointAt(c, k.x, k.y);
        // -7 is no result the search can give, so finding it afterwards shows that a failed search
        // left the output alone.
        int layer = -7;
        EXPECT_EQ(c.ev->CanEditTextLayer(layer), k.layer >= 0) << k.what;
        EXPECT_EQ(layer, k.layer >= 0 ? k.layer : -7) << k.what;
        int vl = -7, obj = -7;
        EXPECT_EQ(c.ev->CanEditTextVector(vl, obj, false), k.vectorLayer >= 0) << k.what;
        if (k.vectorLayer >= 0) {
            EXPECT_EQ(vl, k.vectorLayer) << k.what;
            EXPECT_EQ(obj, k.object) << k.what;
        }
        // Asking with activate off must not change the active layer, even when something is found.
        EXPECT_EQ(c.doc.ActiveIndex(), k.active) << k.what;
    }
    // Activate makes the found layer active.
    c.doc.SetActive(0);
    PointAt(c, 75, 45);
    int vl = -1, obj = -1;
    ASSERT_TRUE(c.ev->CanEditTextVector(vl, obj, true));
    EXPECT_EQ(c.doc.ActiveIndex(), 2);

    // Hidden or locked layers are passed over.
    c.doc.SetActive(3);
    low->SetLocked(true);
    PointAt(c, 25, 20);
    int layer = -1;
    ASSERT_TRUE(c.ev->CanEditTextLayer(layer));
    EXPECT_EQ(layer, 1);
    high->SetVisible(false);
    EXPECT_FALSE(c.ev->CanEditTextLayer(layer));
    // 75,45 lies outside the object on layer 3, which starts at x 80. With layer 2 locked nothing
    // is left to find.
    vec->SetLocked(true);
    PointAt(c, 75, 45);
    EXPECT_FALSE(c.ev->CanEditTextVector(vl, obj, false));
}

TEST(CanvasQueries, TextSearchesNeedTheTextToolAndNoHandKey)
{
    NCanvas c(100, 80, 300, 240);
    ASSERT_NE(AddText(c, 10, 10, 30, 20), nullptr);
    PointAt(c, 20, 20);
    int layer = -1;
    c.tool.SetFillRect();
    EXPECT_FALSE(c.ev->CanEditTextLayer(layer));
    c.tool.SetText();
    EXPECT_TRUE(c.ev->CanEditTextLayer(layer));
    for (int code : {key::Space, key::NoConvert}) {
        // The key state is set through free functions and not through the canvas, so each key must
        // go up again here. Otherwise it would still count as held in the checks that follow.
        KeyEventDown(code);
        EXPECT_FALSE(c.ev->CanEditTextLayer(layer)) << code;
        KeyEventUp(code);
    }
    // The text tool is still chosen and the pointer is still over the text; the shown transform
    // alone stops the search.
    c.view.Floating()->SetTransformMode(true);
    EXPECT_FALSE(c.ev->CanEditTextLayer(layer));
}

TEST(CanvasQueries, CanAddTextWhereNoTextIs)
{
    NCanvas c(100, 80, 300, 240);
    AddText(c, 10, 10, 30, 20);                  // 0
    CVazavLayer* vec = c.AddLayer(LayerVector);  // 1
    ASSERT_NE(AddTextObject(c, vec, 60, 40, 20, 20), nullptr);
    CVazavLayer* raster = c.AddLayer(Layer32Bpp); // 2
    c.tool.SetText();
    struct Case {
        const char* what;
        int active;
        double px, py; // the pointer
        double x, y;   // the click
        bool can;
    };
    // Two places are tested. Text layers are looked for under the pointer, so 20,20 refuses
    // although the click at 50,70 is free. Text objects are looked for at the click, and just on
    // the active layer: 65,45 refuses on layer 1 but is fine with layer 2 active.
    const Case cases[] = {
        {"raster, empty place", 2, 50, 70, 50, 70, true},
        {"raster, pointer over a text layer", 2, 20, 20, 50, 70, false},
        {"vector, empty place", 1, 50, 70, 50, 70, true},
        {"vector, on its text object", 1, 50, 70, 65, 45, false},
        {"raster, over a text object of another layer", 2, 50, 70, 65, 45, true},
    };
    for (const Case& k : cases) {
        c.doc.SetActive(k.active);
        PointAt(c, k.px, k.py);
        EXPECT_EQ(c.ev->CanAddText(k.x, k.y), k.can) << k.what;
    }
    c.doc.SetActive(2);
    PointAt(c, 50, 70);
    raster->SetLocked(true);
    EXPECT_TRUE(c.ev->CanAddText(50, 70)); // a locked raster layer still takes a new text layer
    raster->SetLocked(false);
    // Shift blocks adding text at a place that is otherwise free; the check after its release
    // shows that nothing else had changed.
    c.Press(key::Shift);
    EXPECT_FALSE(c.ev->CanAddText(50, 70));
    c.Release(key::Shift);
    EXPECT_TRUE(c.ev->CanAddText(50, 70));
    // Unlike the raster layer above, a locked vector layer refuses new text.
    vec->SetLocked(true);
    c.doc.SetActive(1);
    EXPECT_FALSE(c.ev->CanAddText(50, 70));
}

// ---- snap curve ----

TEST(CanvasQueries, SetSnapCurveEllipseFromPressToPointer)
{
    struct Case {
        double x0, y0, x1, y1;
        bool check;
        bool set;
    };
    // With the check on, the product of the half extents decides: 3 x 3 = 9 is refused, 3 x 4 = 12
    // is taken, and a flat drag of 15 x 0 gives 0. With the check off, the 3 x 3 ellipse is taken
    // too.
    const Case cases[] = {
        {10, 10, 30, 20, true, true},  // half extents 10 x 5
        {30, 20, 10, 10, true, true},  // dragged backwards
        {10, 10, 16, 16, true, false}, // 3 x 3 = 9 is too small
        {10, 10, 16, 18, true, true},  // 3 x 4
        {10, 10, 16, 16, false, true},
        {10, 10, 40, 10, true, false}, // flat
    };
    for (const Case& k : cases) {
        NCanvas c(100, 80, 300, 240);
        // An old curve is put in first, so that an empty list after a refusal shows it was removed
        // and not that it was never there.
        c.align.m_curve = {{1, 1}, {2, 2}};
        PressAt(c, 1, k.x0, k.y0);
        PointAt(c, k.x1, k.y1);
        EXPECT_EQ(c.ev->SetSnapCurveEllipse(k.check), k.set);
        if (!k.set) {
            EXPECT_TRUE(c.align.m_curve.empty());
            continue;
        }
        const double cx = (k.x0 + k.x1) / 2, cy = (k.y0 + k.y1) / 2;
        // fabs keeps the half extents positive for a drag to the left or upwards. From 30,20 to
        // 10,10 the centre is 20,15 and the half extents are 10 and 5, as in the forward drag.
        const double rx = std::fabs(k.x1 - cx), ry = std::fabs(k.y1 - cy);
        // The number of points is the same for each ellipse size.
        ASSERT_EQ(c.align.m_curve.size(), 65u);
        for (const CVector2<double>& p : c.align.m_curve) {
            // Every point lies on the ellipse through the press and the pointer.
            const double u = rx > 0 ? (p.x - cx) / rx : 0, v = ry > 0 ? (p.y - cy) / ry : 0;
            EXPECT_NEAR(u * u + v * v, 1.0, 1e-6);
        }
    }
}

TEST(CanvasQueries, OnSnapCurveVertexNearestWithinEightClientPixels)
{
    NCanvas c(100, 80, 200, 160);
    c.align.SetBrush(CVazavAlign::BrushCurve_);
    // At any zoom the neighbours lie more than 16 client pixels away.
    c.view.Event()->OnZoom(1.0);
    // Points 1 and 3 share one place and so are always equally near; the cases expect the first of
    // them, index 1.
    c.align.m_curve = {{10, 10}, {40, 10}, {70, 10}, {40, 10}};
    double x = 0, y = 0;
    struct Case {
        double cx, cy; // client offset from point 1
        int vertex;
    };
    c.view.ImageToClient(40, 10, x, y);
    // The distance must be below 8, not equal to it: 7.9 hits and 8 misses. It is measured in a
    // straight line, so 6,6 misses at about 8.49 although neither offset reaches 8.
    const Case cases[] = {{0, 0, 1}, {5, 0, 1}, {0, -7.9, 1}, {0, 8, -1}, {6, 6, -1}};
    // Vertices are found while Control is held. It stays down for the whole table and for the two
    // refusals after it.
    KeyEventDown(key::Control);
    for (const Case& k : cases) {
        c.ev->OnMouseHover(x + k.cx, y + k.cy, true);
        double d = -1;
        EXPECT_EQ(c.ev->OnSnapCurveVertex(&d), k.vertex) << k.cx << "," << k.cy;
        if (k.vertex >= 0) {
            EXPECT_NEAR(d, std::hypot(k.cx, k.cy), 1e-6);
        }
    }
    c.ev->OnMouseHover(x, y, true);
    c.ev->SetGuidePlacing(true);
    // A null pointer is allowed when the distance isn't wanted.
    EXPECT_EQ(c.ev->OnSnapCurveVertex(nullptr), -1);
    c.ev->SetGuidePlacing(false);
    c.align.SetBrush(CVazavAlign::BrushRadial_);
    EXPECT_EQ(c.ev->OnSnapCurveVertex(nullptr), -1);
    // The curve guide is put back with the pointer still on the vertex, so the last -1 can come
    // from nothing but the released key.
    c.align.SetBrush(CVazavAlign::BrushCurve_);
    KeyEventUp(key::Control);
    EXPECT_EQ(c.ev->OnSnapCurveVertex(nullptr), -1);
}

// ---- key steps that touch brushes and guides ----

TEST(CanvasQueries, ReleasingControlForgetsTheKeptEdge)
{
    struct Case {
        bool keepEdge, stroke;
        std::vector<int> held; // still held after the release of Z
        bool cleared;
    };
    // The kept edge is dropped when a key goes up while keep-edge is on, no stroke is active and
    // Control isn't held. Each of the other rows breaks one of these conditions.
    const Case cases[] = {
        {true, false, {}, true},
        {true, false, {key::Control}, false},
        {true, true, {}, false},
        {false, false, {}, false},
    };
    for (const Case& k : cases) {
        NCanvas c(200, 150, 200, 150);
        c.AddLayer(Layer32Bpp);
        CVazavBrushDensity& d = c.doc.Density();
        ASSERT_TRUE(d.ResizeDensity(200, 150));
        for (int code : k.held) c.Press(code);
        c.Press(key::Z);
        // Filled after the press of Z, so what happens to the edge is the work of the release
        // alone.
        d.EdgeA().Fill(TBpp8{9});
        // One allocated tile makes the count non-zero, so a count of 0 afterwards means the edge
        // was cleared.
        ASSERT_NE(d.EdgeA().TileAlloc(0, 0), nullptr);
        c.tool.SetKeepEdge(k.keepEdge);
        c.ev->Brush()->SetStrokeActive(k.stroke);
        c.Release(key::Z);
        EXPECT_EQ(d.EdgeA().AllocatedTiles() == 0, k.cleared);
        // Dropping the edge also turns the keep-edge switch off. If the edge stays, the switch
        // keeps the value it was given.
        EXPECT_EQ(c.tool.KeepEdge(), k.keepEdge && !k.cleared);
    }
}

TEST(CanvasQueries, ReleasingAKeyEndsACurveEllipseBeingPlaced)
{
    NCanvas c(100, 80, 200, 160);
    c.align.SetBrush(CVazavAlign::BrushCurve_);
    c.align.m_curve = {{1, 1}, {5, 5}};
    // The flag is set directly, which puts the guide in the middle of placing an ellipse without a
    // drag.
    c.align.m_dragEllipse = true;
    c.Press(key::Control);
    c.Release(key::Control);
    EXPECT_TRUE(c.align.m_curve.empty());
    EXPECT_FALSE(c.align.m_dragEllipse);
    // Without the ellipse flag the curve stays.
    c.align.m_curve = {{1, 1}, {5, 5}};
    c.Press(key::Control);
    c.Release(key::Control);
    EXPECT_EQ(c.align.m_curve.size(), 2u);
    // Another guide leaves the flag alone.
    c.align.SetBrush(CVazavAlign::BrushRadial_);
    c.align.m_dragEllipse = true;
    c.Press(key::Control);
    c.Release(key::Control);
    EXPECT_TRUE(c.align.m_dragEllipse);
    EXPECT_EQ(c.align.m_curve.size(), 2u);
}

TEST(CanvasQueries, ControlDrawsBaseLinesForAScriptBrush)
{
    NCanvas c(100, 80, 200, 160);
    c.AddLayer(Layer32Bpp);
    c.tool.SetBrushPen();
    CBrushInfo* brush = c.control.BrushInfo();
    ASSERT_NE(brush, nullptr);
    // The brush must be of the program type and have the script base set; the end of the test
    // takes the second away again.
    brush->SetType(BrushProgram);
    brush->m_prop.m_scriptBase = true;
    c.view.UpdateView();
    c.ev->OnMouseHover(50, 40, true);
    c.Press(key::Control);
    EXPECT_TRUE(c.ev->BaseLinesShown());
    EXPECT_EQ(c.view.CurrentBrush(), brush);
    // The red line (alpha 128 over the view) on row 40 and column 50, white beside it.
    const CImage32* img = c.view.View();
    const CImage32& cache = *c.view.ViewCache();
    // Expected mix at alpha 128 with rounding. Red over white gives (255 * 128 + 255 * 127 + 127)
    // / 255 = 255 in the red channel and (0 + 255 * 127 + 127) / 255 = 127 in the blue one.
    auto blend = [](uint32_t over, uint32_t under, int shift) {
        const int o = (over >> shift) & 0xFF, u = (under >> shift) & 0xFF;
        return (o * 128 + u * 127 + 127) / 255;
    };
    // The columns keep clear of 50, where the vertical line runs, so that these pixels show the
    // horizontal line alone. The view cache supplies the colour beneath the lines.
    for (int x : {3, 120, 190}) {
        const uint32_t got = const_cast<CImage32*>(img)->PixelAddress(x, 40)->argb;
        const uint32_t under = const_cast<CImage32&>(cache).PixelAddress(x, 40)->argb;
        EXPECT_NEAR(int((got >> 16) & 0xFF), blend(RED, under, 16), 2) << x;
        EXPECT_NEAR(int(got & 0xFF), blend(RED, under, 0), 2) << x;
        const uint32_t white = const_cast<CImage32*>(img)->PixelAddress(x, 41)->argb;
        const uint32_t under2 = const_cast<CImage32&>(cache).PixelAddress(x, 41)->argb;
        // Blue is enough to tell white from red here, since the red line adds nothing to that
        // channel. The tolerance of 2 leaves room for other rounding.
        EXPECT_NEAR(int(white & 0xFF), blend(0xFFFFFFFFu, under2, 0), 2) << x;
    }
    // Shift together with Control hides the lines, although the brush and the pointer are as
    // before.
    c.Press(key::Shift);
    EXPECT_FALSE(c.ev->BaseLinesShown());
    c.Release(key::Shift);
    // A brush without a script base shows none.
    brush->m_prop.m_scriptBase = false;
    // Control goes up and down again so that the key step runs anew and sees the changed brush
    // setting.
    c.Release(key::Control);
    c.Press(key::Control);
    EXPECT_FALSE(c.ev->BaseLinesShown());
}
