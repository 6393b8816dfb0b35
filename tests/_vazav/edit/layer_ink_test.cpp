// Ink growth, shrink and homogenising of 1- and 8-bit layers: the shapes a single
// inked pixel grows into, the limits a selection sets (128 for bits, a blend by
// the selection value for densities), the undo steps, and the kinds and states in
// which nothing happens.
#include "_vazav/edit/edit_layer_ink.h"
#include "tests/_vazav/edit/layer_transform_test_util.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

using test::NLayerActionDoc;
using test::Peek;
using test::Poke;
using test::Raw;

// The inked pixels as offsets from (cx, cy), within reach r + 1.
std::vector<std::pair<int, int>> Ink(const CVazavLayer& l, int cx, int cy, int r)
{
    std::vector<std::pair<int, int>> at;
    for (int y = cy - r - 1; y <= cy + r + 1; ++y)
        for (int x = cx - r - 1; x <= cx + r + 1; ++x)
            if (Raw(l, x, y)) at.emplace_back(x - cx, y - cy);
    return at;
}

TEST(LayerInk, SinglePixelGrowsIntoASquareOrADiscAndShrinksBack)
{
    for (TLayerType kind : {Layer1Bpp, Layer8Bpp}) {
        NLayerActionDoc d(80, 60);
        CVazavLayer* l = d.Add(kind, L"a", 10);
        d.e.SetActive(0);
        test::Paint(*l, 30, 20, 254);
        EventLayerExtend(d, 3, false, nullptr);
        const auto square = Ink(*l, 30, 20, 3);
        EXPECT_EQ(square.size(), 49u) << int(kind);
        for (const auto& p : square) EXPECT_TRUE(std::abs(p.first) <= 3 && std::abs(p.second) <= 3);
        EXPECT_EQ(d.LastStep(), "Layer (Extend)");
        EXPECT_EQ(d.LastKind(), kind == Layer1Bpp ? UndoRect1 : UndoRect8);
        EventLayerShrink(d, 3, false, nullptr);
        EXPECT_EQ(Ink(*l, 30, 20, 3), (std::vector<std::pair<int, int>>{{0, 0}})) << int(kind);
        EXPECT_EQ(d.LastStep(), "Layer (Shrink)");

        d.UndoOne();
        d.UndoOne();
        EventLayerExtend(d, 3, true, nullptr);
        const auto disc = Ink(*l, 30, 20, 3);
        // Round: the axis ends are reached, the corners of the square are not, and
        // the blob is symmetric in both axes.
        for (const auto& p : std::vector<std::pair<int, int>>{{3, 0}, {-3, 0}, {0, 3}, {0, -3}, {2, 2}})
            EXPECT_NE(std::find(disc.begin(), disc.end(), p), disc.end()) << p.first << "," << p.second;
        for (const auto& p : disc) {
            EXPECT_LE(p.first * p.first + p.second * p.second, 3 * 3 + 3) << p.first << "," << p.second;
            EXPECT_NE(std::find(disc.begin(), disc.end(), std::make_pair(-p.first, p.second)), disc.end());
            EXPECT_NE(std::find(disc.begin(), disc.end(), std::make_pair(p.first, -p.second)), disc.end());
        }
    }
}

// With a selection the grown ink lands only where the selection allows: bits
// where it is 128 or more, densities blended by it ((200 x 128) / 255 = 100 at
// 128, the old 0 keeping the rest). Nothing beyond the selection changes.
TEST(LayerInk, SelectionLimitsAndWeightsTheGrowth)
{
    NLayerActionDoc d(80, 60);
    CVazavLayer* bits = d.Add(Layer1Bpp, L"a", 10);
    CVazavLayer* dens = d.Add(Layer8Bpp, L"b", 11);
    Poke(bits->Img1(), 30, 20, TBpp1{1});
    Poke(dens->Img8(), 30, 20, TBpp8{200});
    // x 28..31 selected: 255, 128, 127, 255; everything else unselected.
    const uint8_t s[4] = {255, 128, 127, 255};
    test::SelectShape(d.e, NRECT(28, 18, 4, 5), [&](int x, int) { return s[x - 28]; });
    d.e.SetActive(0);
    EventLayerExtend(d, 2, false, nullptr);
    d.e.SetActive(1);
    EventLayerExtend(d, 2, false, nullptr);
    const uint64_t wantBits[4] = {1, 1, 0, 1};
    const uint64_t wantDens[4] = {200, 100, 99, 200};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Raw(*bits, 28 + k, 19), wantBits[k]) << k;
        EXPECT_EQ(Raw(*dens, 28 + k, 19), wantDens[k]) << k;
    }
    for (const auto& p : std::vector<std::pair<int, int>>{{32, 20}, {27, 20}, {30, 17}}) {
        EXPECT_EQ(Raw(*bits, p.first, p.second), 0u);
        EXPECT_EQ(Raw(*dens, p.first, p.second), 0u);
    }
}

TEST(LayerInk, HomogeniseGivesEveryInkedPixelOneDensity)
{
    NLayerActionDoc d(80, 60);
    CVazavLayer* l = d.Add(Layer8Bpp, L"a", 10);
    d.e.SetActive(0);
    const uint8_t values[] = {0, 1, 77, 254, 255};
    for (int k = 0; k < 5; ++k) Poke(l->Img8(), 10 + k, 10, TBpp8{values[k]});
    Poke(l->Img8(), 60, 40, TBpp8{9});
    test::SelectShape(d.e, NRECT(0, 0, 40, 30), [](int, int) { return uint8_t(255); });
    EventLayerHomogen(d, 255, nullptr);
    const uint64_t want[] = {0, 255, 255, 255, 255};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Raw(*l, 10 + k, 10), want[k]) << k;
    EXPECT_EQ(Raw(*l, 60, 40), 9u); // outside the selection
    EXPECT_EQ(d.LastStep(), "Layer (Homogenize)");
    EXPECT_EQ(d.LastKind(), UndoRect8);
    d.UndoOne();
    EXPECT_EQ(Raw(*l, 12, 10), 77u);
}

// Other kinds, a locked layer, and a call while another action holds the lock
// change nothing and record nothing.
TEST(LayerInk, NothingHappensWhereTheActionsDoNotApply)
{
    for (TLayerType kind : {Layer32Bpp, Layer64Bpp, Layer16Bpp, LayerFolder, LayerVector, Layer1Bpp}) {
        NLayerActionDoc d(64, 48);
        CVazavLayer* l = d.Add(kind, L"a", 10);
        d.e.SetActive(0);
        test::Paint(*l, 20, 20, 5);
        const uint64_t before = test::KindImageHash(*l);
        if (kind != Layer1Bpp) {
            EventLayerExtend(d, 2, true, nullptr);
            EventLayerShrink(d, 2, false, nullptr);
        }
        EventLayerHomogen(d, 128, nullptr);
        EXPECT_EQ(test::KindImageHash(*l), before) << int(kind);
        EXPECT_FALSE(d.h.CanUndo()) << int(kind);
    }
    NLayerActionDoc d(64, 48);
    CVazavLayer* l = d.Add(Layer8Bpp, L"a", 10);
    d.e.SetActive(0);
    test::Paint(*l, 20, 20, 5);
    const uint64_t before = test::KindImageHash(*l);
    ASSERT_TRUE(d.TryLock());
    EventLayerExtend(d, 2, false, nullptr);
    EventLayerHomogen(d, 10, nullptr);
    d.Unlock();
    l->SetLocked(true);
    EventLayerShrink(d, 1, false, nullptr);
    EXPECT_EQ(test::KindImageHash(*l), before);
    EXPECT_FALSE(d.h.CanUndo());
}

} // namespace
} // namespace zelk
