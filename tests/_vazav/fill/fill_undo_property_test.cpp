// Random sequences of bucket fills (both references, gap closing, expand,
// anti-aliasing, erase), magic wand selections and closed-area lasso fills on a
// document of every raster depth, some layers off the tile grid and one with a
// mask: undoing every step gives back the starting document exactly, redoing every
// step the final one.
#include "_vazav/fill/bucket_action.h"
#include "_vazav/fill/lasso_fill.h"
#include "_vazav/fill/select_wand.h"
#include "tests/_vazav/fill/fill_test_canvas.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"

#include <gtest/gtest.h>

#include <random>

namespace zelk::fill_undo_property_test {
namespace {

constexpr int W = 160, H = 140;

int Pick(std::mt19937& r, int n) { return int(r() % unsigned(n)); }

// The snapshot without the current index: choosing the current layer is no edit.
std::string State(const CVazavEngine& e)
{
    std::string s = test::DocState(e);
    const size_t at = s.find(" current ");
    s.erase(at, s.find('\n') - at);
    return s;
}

void Build(test::NFillCanvas& c)
{
    const TLayerType kinds[] = {Layer1Bpp, Layer8Bpp, Layer16Bpp, Layer64Bpp};
    for (int i = 0; i < 4; ++i) {
        CVazavLayer* l = c.AddLayer(kinds[i]);
        l->SetOffset(i * 37 % 50, i * 23 % 40);
        test::Scribble(*l, 10 + 20 * i, 15 + 11 * i, 40u + unsigned(i));
    }
    test::Scribble(*c.layer, 30, 40, 7u);
    CVazavLayerMask* mask = c.layer->CreateMask(CVazavLayerProp::OpLayer);
    test::Dots(mask->Img(), 10, 12, TBpp16{30000});
    // Frames to fill inside.
    for (int i = 0; i < 3; ++i) c.InkFrame(NRECT(10 + 45 * i, 20, 40, 50));
    c.doc.UpdateCopy();
}

void Step(test::NFillCanvas& c, std::mt19937& r)
{
    c.doc.SetActive(Pick(r, c.doc.LayerNum()));
    c.doc.UpdateCopy();
    const int x = Pick(r, W), y = Pick(r, H);
    const TBpp32 colour = MakeBpp32(Pick(r, 4) == 0 ? 0u : 0xFF000000u | r());
    switch (Pick(r, 3)) {
    case 0: {
        NBucketOptions& o = c.control.bucket;
        o.target = Pick(r, 2);
        o.gap = Pick(r, 3) == 0 ? 4 : 0;
        o.expand = Pick(r, 5) - 2;
        o.antiAlias = Pick(r, 2) == 0;
        o.toggle = Pick(r, 5) == 0;
        o.densityParam = 1 + Pick(r, 40);
        EventFillBucket(*c.ev, x, y, colour, nullptr);
        break;
    }
    case 1:
        c.control.wand.target = Pick(r, 2);
        c.control.wand.gap = Pick(r, 3) == 0 ? 2 : 0;
        EventSelectWand(*c.ev, x, y, TSelectOp(Pick(r, 4)), Pick(r, 5) - 2, nullptr);
        break;
    default: {
        NClosedFillOptions& o = c.control.closedFill;
        o.on = true;
        o.options[0] = Pick(r, 4);
        o.options[1] = Pick(r, 2);
        o.values[1] = Pick(r, 2) * 4;
        std::vector<CVector2<double>> pts{{double(x), double(y)},
                                          {double(x + 60), double(y)},
                                          {double(x + 60), double(y + 70)},
                                          {double(x), double(y + 70)}};
        EventFillLasso(*c.ev, pts, colour, uint8_t(100 + Pick(r, 156)));
        break;
    }
    }
}

TEST(FillUndoProperty, UndoAllRestoresRedoAllReplays)
{
    constexpr int kSeeds = 8, kSteps = 10;
    int recorded = 0;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        test::NFillCanvas c(test::T32, W, H);
        Build(c);
        std::mt19937 rng(seed);
        const std::string initial = State(c.doc);
        for (int s = 0; s < kSteps; ++s) Step(c, rng);
        const std::string final = State(c.doc);
        int undone = 0;
        while (c.undo.CanUndo()) {
            ASSERT_NE(c.Undo(), 0) << "seed " << seed;
            ++undone;
        }
        ASSERT_EQ(State(c.doc), initial) << "seed " << seed;
        for (int i = 0; i < undone; ++i) ASSERT_NE(CVazavUndoAct::Redo(&c.doc, &c.view, &c.undo, nullptr), 0);
        ASSERT_EQ(State(c.doc), final) << "seed " << seed;
        recorded += undone;
    }
    EXPECT_GT(recorded, kSeeds * kSteps / 2);
}

} // namespace
} // namespace zelk::fill_undo_property_test
