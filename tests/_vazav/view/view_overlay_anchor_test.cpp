// The anchors of vector objects: where the handles and joining lines land for each
// kind at a given zoom, and which objects of a layer show them.
#include "tests/_vazav/view/view_overlay_test_util.h"

#include "_vazav/layer/layer.h"
#include "_vazav/layer/vector_object.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace view_overlay_anchor_test {

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t LIGHT = 0xFFF0F0F0u;

using TPts = std::vector<CVector2<double>>;

// Canvas 100 x 80 centred in a 300 x 200 window at zoom 2: image (x, y) shows at
// client (150 + 2 (x - 50), 100 + 2 (y - 40)).
CVector2<double> Client(const CVector2<double>& p) { return {150 + 2 * (p.x - 50), 100 + 2 * (p.y - 40)}; }

void Fill(CVazavVector& v, TVectorType type, const TPts& pts, bool round = false)
{
    v.Prop().m_type = type;
    v.Prop().m_round = round;
    v.Points() = pts;
}

// The handle centres (the outer squares' centres) of one colour, in list order.
std::vector<CVector2<double>> Handles(const COverlayList& list, uint32_t outline)
{
    std::vector<CVector2<double>> out;
    for (const NOverlayCmd& c : list.Cmds())
        if (c.kind == NOverlayCmd::FillRect && c.colour == outline && c.x1 == 8)
            out.push_back({c.x0 + 4, c.y0 + 4});
    return out;
}

TEST(OverlayAnchors, EachKindShowsItsPointsAndOnlyOpenShapesTheirChain)
{
    const TPts tri{{10, 10}, {30, 10}, {30, 40}};
    const struct {
        const char* name;
        TVectorType type;
        bool round;
        int blackLines;      // the joining chain, each line doubled in white
        int extraHandles;    // the frame's edge middles
    } cases[] = {
        {"line", VectorLine, false, 2, 0},
        {"rect", VectorRect, false, 0, 0},
        {"polygon", VectorPoly, false, 0, 0},
        {"rounded_polygon", VectorPoly, true, 2, 0},
        {"frame", VectorFrame, false, 0, 3},
        {"frame_rect", VectorFrameRect, false, 0, 0},
    };
    for (const auto& c : cases) {
        NViewDoc d(100, 80, 300, 200);
        d.Set(2.0, 0.0, false);
        CVazavVector v;
        Fill(v, c.type, tri, c.round);
        COverlayList list;
        d.view.Aux()->DrawAnchor(list, &v, false);
        EXPECT_EQ(int(LinesOf(list, BLACK).size()), c.blackLines) << c.name;
        EXPECT_EQ(int(LinesOf(list, 0xFFFFFFFFu).size()), c.blackLines) << c.name;
        const auto h = Handles(list, BLACK);
        ASSERT_EQ(int(h.size()), 3 + c.extraHandles) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(h[i].x, Client(tri[i]).x) << c.name;
            EXPECT_EQ(h[i].y, Client(tri[i]).y) << c.name;
        }
        if (c.extraHandles) {
            // Edge middles, the closing edge included.
            EXPECT_EQ(h[3].x, Client({20, 10}).x);
            EXPECT_EQ(h[5].x, Client({20, 25}).x);
            EXPECT_EQ(h[5].y, Client({20, 25}).y);
        }
        if (c.blackLines) {
            EXPECT_EQ(CountSeg(list, BLACK, {70, 40, 110, 40}), 1) << c.name;
        }
    }
}

TEST(OverlayAnchors, TheLayerShowsItsSelectedObjectsSwappedWhenSeveral)
{
    NViewDoc d(100, 80, 300, 200);
    d.Set(2.0, 0.0, false);
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(LayerVector, 100, 80, &d.doc));
    auto& objects = layer.Vector().List();
    COverlayList none;
    d.view.Aux()->DrawAnchor(none, &layer);
    EXPECT_TRUE(none.Empty()) << "no objects";

    for (int i = 0; i < 3; ++i) {
        int index = -1;
        CVazavVector* v = objects.add(&index);
        ASSERT_NE(v, nullptr);
        Fill(*v, VectorRect, {{10.0 + 20 * i, 10}, {15.0 + 20 * i, 10}});
    }
    // add() leaves the newest alone selected.
    COverlayList one;
    d.view.Aux()->DrawAnchor(one, &layer);
    EXPECT_EQ(Handles(one, BLACK).size(), 2u);
    EXPECT_EQ(Handles(one, LIGHT).size(), 0u);

    objects.set_selected(0, true);
    COverlayList two;
    d.view.Aux()->DrawAnchor(two, &layer);
    const auto swapped = Handles(two, LIGHT);
    ASSERT_EQ(swapped.size(), 4u);
    EXPECT_EQ(swapped[0].x, Client({10, 10}).x) << "list order";
    EXPECT_EQ(swapped[2].x, Client({50, 10}).x);
}

} // namespace

} // namespace view_overlay_anchor_test
