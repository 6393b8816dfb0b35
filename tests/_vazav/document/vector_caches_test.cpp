// The vector caches an edit refreshes: where each object's outline lies after the
// refresh, for objects at rest, objects being dragged, and hidden ones.
#include "_vazav/document/vector_caches.h"
#include "_vazav/layer/layer_vector.h"
#include "_vazav/layer/vector_object.h"
#include "tests/_vazav/document/document_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace zelk;
using namespace zelk::test;

namespace {

CVazavVector* AddRect(CVazavEngine& e, CVazavLayer* layer, int x, int y, int w, int h)
{
    CVazavVector* v = e.AddVector(layer, layer->Vector().List().count());
    if (v) v->SetRect(x, y, w, h);
    return v;
}

// The outline's bounding box as {left, top, right, bottom}; all 0 when empty.
std::array<double, 4> Box(const CVazavVector& v)
{
    const auto& pts = v.VectorCache().Outline();
    if (pts.empty()) return {0, 0, 0, 0};
    std::array<double, 4> b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const auto& p : pts) {
        b[0] = std::min(b[0], p.x);
        b[1] = std::min(b[1], p.y);
        b[2] = std::max(b[2], p.x);
        b[3] = std::max(b[3], p.y);
    }
    return b;
}

} // namespace

TEST(VectorCaches, SelectedObjectsFollowTheMoveAndHiddenOnesAreEmptied)
{
    NDoc doc(200, 200);
    CVazavLayer* layer = AddKind(doc.e, LayerVector, L"V");
    ASSERT_NE(layer, nullptr);
    CVazavVector* still = AddRect(doc.e, layer, 10, 20, 30, 40);
    CVazavVector* dragged = AddRect(doc.e, layer, 100, 100, 20, 20);
    CVazavVector* hidden = AddRect(doc.e, layer, 50, 50, 10, 10);
    ASSERT_TRUE(still && dragged && hidden);
    hidden->Prop().m_visible = false;
    layer->Vector().List().set_selected(0, false);
    layer->Vector().List().set_selected(1, true);
    layer->SetMoving(5, 7);

    UpdateVectorCaches(doc.e, -1);
    const auto a = Box(*still), b = Box(*dragged);
    EXPECT_NEAR(a[0], 10, 1);
    EXPECT_NEAR(a[1], 20, 1);
    EXPECT_NEAR(a[2], 40, 1);
    EXPECT_NEAR(a[3], 60, 1);
    EXPECT_NEAR(b[0], 105, 1);
    EXPECT_NEAR(b[1], 107, 1);
    EXPECT_NEAR(b[2], 125, 1);
    EXPECT_NEAR(b[3], 127, 1);
    EXPECT_TRUE(hidden->VectorCache().Outline().empty());

    // A hidden layer keeps no geometry to hit.
    layer->SetVisible(false);
    UpdateVectorCaches(doc.e, 0);
    EXPECT_TRUE(still->VectorCache().Outline().empty());
    EXPECT_TRUE(dragged->VectorCache().Outline().empty());
}
