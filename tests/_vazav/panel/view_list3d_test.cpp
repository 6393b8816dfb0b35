// The 3D editor's object list: rows from the top for the last object, the kind
// lines, the visibility cell (cameras never toggled, Control toggles the others, a
// double click toggles once), selection with the camera taken over, and drags that
// reorder only past half a row, with the rows between shifted while they last.
#include "_vazav/panel/view_list3d.h"
#include "tests/zelk/core/qt_test_app.h"
#include "tests/zelk/panel/hand_image.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/vazav_ui.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zelk;

constexpr int kControl = 0x01000021;

uint32_t At(const CImage32& image, int x, int y) { return image.PixelAddress(x, y)->argb; }

// Bottom to top: camera (index 0), box, plane, box; 200 x 400 at interface scale 1.
struct NQtFirst {
    NQtFirst() { test::QtTestApplication(); }
};

struct NList : NQtFirst {
    CObjects3DList objects;
    CCamera3D camera;
    CVazavViewList3D panel;
    QScrollBar bar;

    NList()
    {
        CVazav::SetUIMag(1.0);
        CVazav::SetDarkMode(false);
        KeyEventClear();
        CObject3D* cam = objects.Add();
        cam->kind = Primitive3DCamera;
        cam->camera.angle = 60;
        cam->camera.distance = 321;
        cam->name = L"View";
        SceneAddBox(&objects, MakeBpp32(0xFF102030u))->name = L"A";
        SceneAddPlane(&objects, MakeBpp32(0xFF405060u))->name = L"P";
        SceneAddBox(&objects, MakeBpp32(0xFF708090u))->name = L"B";
        panel.list = &objects.items;
        panel.camera = &camera;
        panel.Initialize(&bar, 0);
        panel.OnResize(200, 400);
    }
    ~NList() { KeyEventClear(); }

    // The middle of row r, in the cell or in the text area.
    static int RowY(int r) { return r * 40 + 20; }
    void Click(int x, int y)
    {
        panel.OnMouseMove(x, y);
        panel.OnMouseDown(x, y, ButtonPrimary);
        panel.OnMouseUp(x, y, ButtonPrimary);
    }
    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> names;
        for (int i = 0; i < objects.Count(); ++i) names.push_back(objects.Item(i)->name);
        return names;
    }
};

TEST(ViewList3D, RowsShowTheLastObjectFirstAndFollowTheScrollBar)
{
    NList f;
    const int expected[] = {3, 2, 1, 0, -1};
    for (int r = 0; r < 5; ++r) {
        f.panel.OnMouseMove(100, NList::RowY(r));
        EXPECT_EQ(f.panel.CurrentPos(), expected[r]) << r;
    }
    // Outside the list image nothing is under the pointer.
    f.panel.OnMouseMove(100, 400);
    EXPECT_EQ(f.panel.CurrentPos(), -1);
    f.panel.OnMouseMove(100, -1);
    EXPECT_EQ(f.panel.CurrentPos(), -1);
    // Scrolled by one row, the top row is the next object; the bar fits the rows.
    f.panel.OnResize(200, 100);
    EXPECT_EQ(f.bar.maximum(), 4 * 40 - 100);
    f.bar.setValue(40);
    f.panel.OnMouseMove(100, 5);
    EXPECT_EQ(f.panel.CurrentPos(), 2);
    // A new object appears above the others.
    f.bar.setValue(0);
    SceneAddBox(&f.objects, MakeBpp32(0xFFFFFFFFu));
    f.panel.OnMouseMove(100, 5);
    EXPECT_EQ(f.panel.CurrentPos(), 4);

    // Without a list only the image is resized.
    CVazavViewList3D bare;
    QScrollBar bar;
    bar.setMaximum(77);
    bare.Initialize(&bar, 0);
    bare.OnResize(50, 60);
    EXPECT_EQ(bare.ListImage().Width(), 50);
    EXPECT_EQ(bar.maximum(), 77);
}

TEST(ViewList3D, KindLinesNameTheSizes)
{
    CObject3D o;
    struct Row {
        TPrimitive3D kind;
        std::wstring text;
    } rows[] = {
        {Primitive3DBox, L"Box [40 x 12.5 x 0.25 cm]"},
        {Primitive3DPlaneXZ, L"Plane [200 x 7 cm]"},
        {Primitive3DRoof, L"Roof [1 x 2 x 3 cm]"},
        {Primitive3DStairway, L"Stairway [10 x 20 x 30.5 cm]"},
        {Primitive3DCamera, L"Camera [45 deg]"},
        {Primitive3DObj, L"Obj [3 vertices]"},
        {Primitive3DNone, L""},
    };
    o.box = {40, 12.5, 0.25};
    o.plane.x = 200;
    o.plane.z = 7;
    o.roof = {1, 2, 3, 0.5};
    o.stairway = {10, 20, 30.5, 4};
    o.camera.angle = 45;
    for (int i = 0; i < 3; ++i) o.vertices.vertices.emplace_back();
    for (const Row& r : rows) {
        o.kind = r.kind;
        EXPECT_EQ(CVazavViewList3D::KindText(o), r.text);
    }
    o.kind = Primitive3DCamera;
    o.camera.defaultCamera = true;
    EXPECT_EQ(CVazavViewList3D::KindText(o), L"*Camera [45 deg]");
}

TEST(ViewList3D, VisibilityCellTogglesButNeverACamera)
{
    NList f;
    // The camera's cell (bottom row) changes nothing.
    f.Click(5, NList::RowY(3));
    EXPECT_TRUE(f.objects.Item(0)->visible);
    // The top row's cell toggles the last box only.
    f.Click(5, NList::RowY(0));
    EXPECT_FALSE(f.objects.Item(3)->visible);
    EXPECT_TRUE(f.objects.Item(1)->visible);
    // With Control, every other object but the cameras.
    KeyEventDown(kControl);
    f.Click(5, NList::RowY(1));
    EXPECT_TRUE(f.objects.Item(0)->visible);
    EXPECT_FALSE(f.objects.Item(1)->visible);
    EXPECT_TRUE(f.objects.Item(2)->visible);
    EXPECT_TRUE(f.objects.Item(3)->visible);
    KeyEventClear();
    // A double click on a cell (press, release, double click, release) toggles once.
    f.Click(5, NList::RowY(2));
    EXPECT_EQ(f.panel.OnDoubleClick(), -1);
    f.panel.OnMouseUp(5, NList::RowY(2), ButtonPrimary);
    EXPECT_TRUE(f.objects.Item(1)->visible);
    // The press after it is not swallowed.
    f.Click(5, NList::RowY(2));
    EXPECT_FALSE(f.objects.Item(1)->visible);
}

TEST(ViewList3D, ClickSelectsTheCameraTakesOverAndDoubleClickNamesTheObject)
{
    NList f;
    f.Click(100, NList::RowY(2));
    EXPECT_EQ(f.objects.Current(), 1);
    EXPECT_TRUE(f.objects.items.selected(1));
    EXPECT_FALSE(f.objects.items.selected(3));
    // A camera object becomes the scene's camera.
    f.Click(100, NList::RowY(3));
    EXPECT_EQ(f.objects.Current(), 0);
    EXPECT_EQ(f.camera.distance, 321);
    EXPECT_EQ(f.camera.angle, 60);
    // A double click returns the object and cancels the next press.
    f.panel.OnMouseMove(100, NList::RowY(1));
    EXPECT_EQ(f.panel.OnDoubleClick(), 2);
    f.Click(100, NList::RowY(1));
    EXPECT_EQ(f.objects.Current(), 0);
    f.Click(100, NList::RowY(1));
    EXPECT_EQ(f.objects.Current(), 2);
    // Other buttons do nothing.
    f.panel.OnMouseMove(100, NList::RowY(0));
    f.panel.OnMouseDown(100, NList::RowY(0), ButtonSecondary);
    f.panel.OnMouseUp(100, NList::RowY(0), ButtonSecondary);
    EXPECT_EQ(f.objects.Current(), 2);
}

TEST(ViewList3D, DragsReorderOnlyPastHalfARow)
{
    NList f;
    // Row 0 (object 3, "B") pressed, moved less than half a row: no drop.
    f.panel.OnMouseMove(100, 20);
    f.panel.OnMouseDown(100, 20, ButtonPrimary);
    f.panel.OnMouseMove(100, 39);
    EXPECT_EQ(f.panel.DragPos(), -1);
    // Down past the next row's middle: the drop lands on object 1.
    f.panel.OnMouseMove(100, 20 + 85);
    EXPECT_EQ(f.panel.DragPos(), 1);
    f.panel.OnMouseUp(100, 20 + 85, ButtonPrimary);
    EXPECT_EQ(f.Names(), (std::vector<std::wstring>{L"View", L"B", L"A", L"P"}));
    EXPECT_EQ(f.objects.Current(), 1);
    EXPECT_TRUE(f.objects.items.selected(1));
    // Dragged back onto its own row: nothing.
    f.panel.OnMouseMove(100, NList::RowY(2));
    f.panel.OnMouseDown(100, NList::RowY(2), ButtonPrimary);
    f.panel.OnMouseMove(100, NList::RowY(2) + 15);
    EXPECT_EQ(f.panel.DragPos(), -1);
    f.panel.OnMouseUp(100, NList::RowY(2) + 15, ButtonPrimary);
    EXPECT_EQ(f.Names(), (std::vector<std::wstring>{L"View", L"B", L"A", L"P"}));
}

TEST(ViewList3D, PaintsRowsChipsHighlightAndTheDropShift)
{
    NList f;
    f.objects.SelectOne(2);
    f.panel.OnMouseMove(150, 390);
    f.panel.UpdateView(nullptr);
    const CImage32& v = f.panel.ListImage();
    const uint32_t bg = CVazavUI::ListBG().argb;
    // The chip of the top row: grey frame, the object's colour inside.
    const int chipX = 200 - 10 - 6, chipY = 40 - 10 - 5 - 1;
    EXPECT_EQ(At(v, chipX, chipY), 0xFF808080u);
    EXPECT_EQ(At(v, chipX + 5, chipY + 5), 0xFF708090u);
    // No chip for the camera in the bottom row.
    EXPECT_NE(At(v, chipX + 5, 3 * 40 + chipY + 5), 0xFF405060u);
    // The current row (plane, row 1) is highlighted right of the cell; others not.
    EXPECT_EQ(At(v, 100, 40 + 30), panel_test::Mix(bg, UIColorHighlight().argb, 128));
    EXPECT_EQ(At(v, 100, 2 * 40 + 30), bg);
    // The row frame is black on the outer edge; below the rows the outside colour.
    EXPECT_EQ(At(v, 0, 0), 0xFF000000u);
    EXPECT_EQ(At(v, 199, 39), 0xFF000000u);
    EXPECT_EQ(At(v, 100, 300), CVazavUI::ListOutside().argb);
    // The visibility disc of a visible box darkens the cell's centre.
    EXPECT_NE(At(v, 10, 20), bg);
    f.objects.Item(3)->visible = false;
    f.panel.UpdateView(nullptr);
    EXPECT_EQ(At(v, 10, 20), bg);

    // While the top row (object 3) is dragged down onto object 1, the objects from the
    // target to the dragged one move up by 10.
    f.panel.OnMouseMove(100, 20);
    f.panel.OnMouseDown(100, 20, ButtonPrimary);
    f.panel.OnMouseMove(100, 20 + 85);
    f.panel.UpdateView(nullptr);
    // Object 2 (plane, row 1): its chip now lies 10 pixels higher.
    EXPECT_EQ(At(v, chipX + 5, 40 + chipY + 5 - 10), 0xFF405060u);
    EXPECT_EQ(At(v, chipX + 10, 40 + chipY + 10 - 10), 0xFF405060u);
    EXPECT_EQ(At(v, chipX + 11, 40 + chipY + 11 - 10), 0xFF808080u);
    // The ghost follows the pointer, copied at (hover x + 50 - press x, hover y - 20):
    // its left frame line is the only black column there.
    EXPECT_EQ(At(v, 50, 85 + 20), 0xFF000000u);
    EXPECT_NE(At(v, 49, 85 + 20), 0xFF000000u);
    f.panel.OnMouseUp(100, 20 + 85, ButtonPrimary);
}

} // namespace
