// The vector layer's object list: insertion point, selection, kinds, centres and
// deletion, and the drawing of its objects in parallel 128-row strips.
#include "_vazav/document/document_core.h"
#include "_vazav/layer/layer_vector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace layer_vector_test {

using namespace zelk;

namespace {

// The top byte is alpha, so both colours are opaque and differ from the 0 that the tests read
// where nothing was drawn.
constexpr uint32_t RED = 0xFFFF0000u, GREEN = 0xFF00FF00u;

uint32_t At(const CImageTile<CImage32>& img, int x, int y) { return img.PixelGetAverage(x, y, 0).argb; }

class LayerVector : public ::testing::Test {
protected:
    LayerVector() : core(nullptr, nullptr, nullptr, nullptr)
    {
        core.Resize(300, 400);
        core.SetDpi(350);
    }

    // Appends an object of the kind; rectangles and ellipses at (x, 10, 20, 20),
    // polygons a triangle at x.
    CVazavVector* Add(TVectorType kind, int x = 10)
    {
        CVazavVector* v = layer.List().add(static_cast<int*>(nullptr));
        EXPECT_NE(v, nullptr);
        v->SetCore(&core);
        v->Prop().m_color = MakeBpp32(RED);
        switch (kind) {
        case VectorRect: v->SetRect(x, 10, 20, 20); break;
        case VectorEllipse: v->SetEllipse(x, 10, 20, 20); break;
        case VectorPoly: v->SetPolygon({{double(x), 0}, {x + 40.0, 0}, {double(x), 40}}, false, 1); break;
        case VectorText: v->Prop().m_type = VectorText; break;
        // Kinds without a case come back with no shape set, so the caller has to give one, as the
        // frame test does with SetFrameRect.
        default: break;
        }
        return v;
    }

    std::vector<int> Selected() const { return layer.List().select_list(); }

    // Each added object is given this core's address. Members are destroyed in reverse order, so
    // declaring core before layer keeps it alive until the layer is gone.
    CVazavCore core;
    CVazavLayerVector layer;
};

// ---- list operations ----

TEST_F(LayerVector, SerialNumbersStartAtOne)
{
    EXPECT_EQ(layer.IncCount(), 1);
    EXPECT_EQ(layer.IncCount(), 2);
    layer.SetCount(-4);
    EXPECT_EQ(layer.Count(), 0);
}

TEST_F(LayerVector, AddIndexGoesAboveTheCurrentOrTopmostSelected)
{
    EXPECT_EQ(layer.AddIndex(), 0);
    for (int i = 0; i < 5; ++i) Add(VectorRect);
    layer.List().set_current(1);
    layer.Select({1});
    EXPECT_EQ(layer.AddIndex(), 2);
    // With several objects selected the highest index decides: 3 gives 4, although 1 is selected
    // too.
    layer.Select({1, 3});
    EXPECT_EQ(layer.AddIndex(), 4);
}

TEST_F(LayerVector, SelectTakesExactlyTheValidIndexes)
{
    for (int i = 0; i < 5; ++i) Add(VectorRect);
    // Index 7 is past the five objects and is dropped; the current object moves to the index that
    // is left.
    layer.Select({7, 2});
    EXPECT_EQ(Selected(), std::vector<int>({2}));
    EXPECT_EQ(layer.List().current(), 2);
    layer.Select({0, 4});
    EXPECT_EQ(Selected(), std::vector<int>({0, 4}));
    // Nothing valid: the current object is kept selected.
    layer.List().set_current(3);
    layer.Select({-1, 5});
    EXPECT_EQ(Selected(), std::vector<int>({3}));
    layer.Select({});
    EXPECT_EQ(Selected(), std::vector<int>({3}));
}

TEST_F(LayerVector, SelectedTypeTellsWhetherTheSelectionIsOneKind)
{
    TVectorType kind = VectorNone;
    EXPECT_TRUE(layer.SelectedType(&kind));
    EXPECT_EQ(kind, VectorNone);
    Add(VectorRect);
    Add(VectorEllipse);
    Add(VectorRect);
    layer.Select({0, 1});
    EXPECT_FALSE(layer.SelectedType(&kind));
    layer.Select({0, 2});
    EXPECT_TRUE(layer.SelectedType(&kind));
    EXPECT_EQ(kind, VectorRect);
}

TEST_F(LayerVector, CenterAveragesTheRotatableObjects)
{
    double x = 1, y = 1;
    EXPECT_EQ(layer.Center(&x, &y), 0);
    Add(VectorRect);
    layer.Select({0});
    // Setting both to 1 again shows that Center writes zeros when it counts no object, rather than
    // leaving the outputs as they were.
    x = y = 1;
    EXPECT_EQ(layer.Center(&x, &y), 0);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    // Triangles with regions (10, 0, 40, 40) and (110, 0, 40, 40): centres (30, 20)
    // and (130, 20).
    Add(VectorPoly, 10);
    Add(VectorPoly, 110);
    layer.Select({0, 1, 2});
    // Three objects are selected but the rectangle is not counted: x is (30 + 130) / 2 = 80 and y
    // is (20 + 20) / 2 = 20.
    EXPECT_EQ(layer.Center(&x, &y), 2);
    EXPECT_DOUBLE_EQ(x, 80.0);
    EXPECT_DOUBLE_EQ(y, 20.0);
    // The listed form ignores the selection and bad indexes.
    layer.Select({0});
    EXPECT_EQ(layer.Center({2, 9, -1, 0}, &x, &y), 1);
    EXPECT_DOUBLE_EQ(x, 130.0);
    EXPECT_EQ(layer.Center({}, &x, &y), 0);
    EXPECT_EQ(x, 0.0);
}

TEST_F(LayerVector, DeleteRemovesTheSelectedOrListedObjects)
{
    CVazavVector* a = Add(VectorRect);
    Add(VectorEllipse);
    CVazavVector* c = Add(VectorPoly);
    Add(VectorRect);
    // Taking out index 1 moves the object at 3 down to 2, so the deletion has to allow for the
    // shift; a stale index would miss the last rectangle.
    layer.Select({1, 3});
    layer.Delete();
    ASSERT_EQ(layer.List().count(), 2);
    EXPECT_EQ(layer.List()[0], a);
    EXPECT_EQ(layer.List()[1], c);
    // An object that is not in the list is passed over.
    CVazavVector stranger;
    // The unknown pointer comes first, so the call has to go on past it to reach a.
    layer.Delete({&stranger, a});
    ASSERT_EQ(layer.List().count(), 1);
    EXPECT_EQ(layer.List()[0], c);
    // The selection flags must shrink together with the objects, or later indexes would select the
    // wrong ones.
    EXPECT_EQ(layer.List().flags().count(), 1);
}

TEST_F(LayerVector, VisibleAndTextQueries)
{
    EXPECT_FALSE(layer.HasVisibleObject());
    CVazavVector* r = Add(VectorRect);
    r->Prop().m_visible = false;
    EXPECT_FALSE(layer.HasVisibleObject());
    EXPECT_FALSE(layer.HasTextObject());
    // Hidden text still counts as text, while the visibility query goes by m_visible alone.
    Add(VectorText)->Prop().m_visible = false;
    EXPECT_TRUE(layer.HasTextObject());
    EXPECT_FALSE(layer.HasVisibleObject());
    r->Prop().m_visible = true;
    EXPECT_TRUE(layer.HasVisibleObject());
}

// ---- drawing ----

TEST_F(LayerVector, EmptyOrHiddenListsLeaveTheTargetAlone)
{
    CImageTile<CImage32> target;
    ASSERT_TRUE(target.Resize(300, 400));
    layer.RenderObjects(300, 400, &target, LayerAAEach);
    Add(VectorRect)->Prop().m_visible = false;
    layer.RenderObjects(300, 400, &target, LayerAAEach);
    // A null tile is a stronger check than a zero pixel: it shows that no storage was even
    // allocated.
    for (int row = 0; row < target.TileRows(); ++row)
        for (int col = 0; col < target.TileCols(); ++col) EXPECT_EQ(target.Tile(col, row), nullptr);
    // No canvas size to scale from draws nothing either.
    layer.List()[0]->Prop().m_visible = true;
    layer.RenderObjects(0, 400, &target, LayerAAEach);
    EXPECT_EQ(At(target, 15, 15), 0u);
}

struct StripCase {
    // Becomes the suffix of the generated test name, so it has to be unique and made of characters
    // that GoogleTest accepts there.
    const char* name;
    int height;
};

// One strip, a second of one row, and more strips than any pool has threads.
const StripCase STRIP_CASES[] = {{"OneRow", 1}, {"TwoStripsSecondOneRow", 129}, {"FortyStrips", 5120}};

class LayerVectorStrips : public LayerVector, public ::testing::WithParamInterface<StripCase> {};

TEST_P(LayerVectorStrips, StripsPutEveryObjectInItsPlace)
{
    const int h = GetParam().height;
    // The canvas has the size of the target, so the drawing is not scaled and the columns below
    // can be read straight from the rectangles.
    core.Resize(64, h);
    // A band over every row, a later rectangle on top of it, and an ellipse.
    CVazavVector* band = Add(VectorRect);
    band->SetRect(0, 0, 10, h);
    CVazavVector* top = Add(VectorRect);
    top->SetRect(5, 0, 10, h);
    top->Prop().m_color = MakeBpp32(GREEN);
    Add(VectorEllipse)->SetEllipse(30, 0, 30, h);
    CImageTile<CImage32> strips, serial;
    ASSERT_TRUE(strips.Resize(64, h));
    ASSERT_TRUE(serial.Resize(64, h));
    layer.RenderObjects(64, h, &strips, LayerAAOff);
    layer.RenderObjectsOld(64, h, &serial, LayerAAOff, 0, 0);
    // For 129 rows these are 0, 64 and 128, the last being the lone row of the second strip.
    // Columns 5 to 9 are covered by both rectangles, and the later one has to win there.
    for (int y : {0, h / 2, h - 1}) {
        EXPECT_EQ(At(strips, 0, y), RED) << y;
        EXPECT_EQ(At(strips, 4, y), RED) << y;
        EXPECT_EQ(At(strips, 5, y), GREEN) << y;
        EXPECT_EQ(At(strips, 14, y), GREEN) << y;
        EXPECT_EQ(At(strips, 15, y), 0u) << y;
    }
    if (h > 100) {
        EXPECT_EQ(At(strips, 45, h / 2), RED);
    }
    // The serial drawing is the reference for every pixel, the ellipse's edges included. ASSERT
    // stops at the first difference instead of reporting up to 64 * 5120 of them.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(At(strips, x, y), At(serial, x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Heights, LayerVectorStrips, ::testing::ValuesIn(STRIP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayerVector, OnlySelectedObjectsFollowTheMove)
{
    Add(VectorRect, 10);
    Add(VectorRect, 110);
    // Moved down to rows 200 to 219, this object falls in the second strip, so the shift is
    // checked in two strips.
    Add(VectorRect, 210)->SetRect(210, 200, 20, 20);
    layer.Select({0, 2});
    CImageTile<CImage32> target;
    ASSERT_TRUE(target.Resize(300, 400));
    // The first rectangle goes from columns 10 to 29 to columns 40 to 59. The unselected one stays
    // at 110 to 129; column 140 would be painted if it had moved too.
    layer.RenderObjects(300, 400, &target, LayerAAEach, 30, 0);
    EXPECT_EQ(At(target, 10, 15), 0u);
    EXPECT_EQ(At(target, 40, 15), RED);
    EXPECT_EQ(At(target, 59, 15), RED);
    EXPECT_EQ(At(target, 60, 15), 0u);
    EXPECT_EQ(At(target, 110, 15), RED);
    EXPECT_EQ(At(target, 140, 15), 0u);
    EXPECT_EQ(At(target, 240, 205), RED);
    EXPECT_EQ(At(target, 239, 205), 0u);
}

TEST_F(LayerVector, ASmallerTargetGetsAScaledDrawing)
{
    Add(VectorRect)->SetRect(100, 200, 40, 80);
    CImageTile<CImage32> half;
    ASSERT_TRUE(half.Resize(150, 200));
    // The scale is 150 / 300 = 0.5, so the rectangle becomes (50, 100, 20, 40), covering columns
    // 50 to 69 and rows 100 to 139.
    layer.RenderObjects(300, 400, &half, LayerAAEach);
    EXPECT_EQ(At(half, 50, 100), RED);
    EXPECT_EQ(At(half, 69, 139), RED);
    EXPECT_EQ(At(half, 49, 100), 0u);
    EXPECT_EQ(At(half, 70, 139), 0u);
    EXPECT_EQ(At(half, 69, 140), 0u);
}

TEST_F(LayerVector, FrameGapDisplayFollowsTheDocumentInStripsOnly)
{
    CVazavVector* panel = Add(VectorFrameRect);
    panel->SetFrameRect(100, 150, 100, 100, 4);
    core.SetShowFrameMargin(true, 0);
    CImageTile<CImage32> strips, serial;
    ASSERT_TRUE(strips.Resize(300, 400));
    ASSERT_TRUE(serial.Resize(300, 400));
    layer.RenderObjects(300, 400, &strips, LayerAAEach);
    layer.RenderObjectsOld(300, 400, &serial, LayerAAEach, 0, 0);
    // 28 pixels of translucent red beside the panel at 350 dpi.
    EXPECT_NE(At(strips, 80, 200), 0u);
    EXPECT_EQ(At(serial, 80, 200), 0u);
    EXPECT_EQ(At(strips, 101, 200), RED);
    EXPECT_EQ(At(serial, 101, 200), RED);
}

} // namespace

} // namespace layer_vector_test
