// Random sequences of the layer flips, rotations, moves, alignments and ink edits
// on a small document holding every layer kind, a folder, a linked mask, a soft
// selection and layers carrying different pending moving offsets: undoing every
// step gives back the starting document exactly, redoing every step the final one.
#include "_vazav/edit/edit_layer_flip.h"
#include "_vazav/edit/edit_layer_ink.h"
#include "_vazav/edit/edit_layer_move.h"
#include "tests/_vazav/edit/layer_transform_test_util.h"
#include "tests/_vazav/edit/undo_property_doc.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace zelk {
namespace {

using test::NLayerActionDoc;
using test::Peek;
using test::Poke;

// The snapshot text without the current index, with the vector objects' places
// and the text offsets, which the moves change too.
std::string State(const CVazavEngine& e)
{
    std::string s = test::DocState(e);
    const size_t at = s.find(" current ");
    s.erase(at, s.find('\n') - at);
    std::ostringstream extra;
    for (int i = 0; i < e.LayerNum(); ++i) {
        const CVazavLayer* l = e.LayerAt(i);
        extra << i << ": text at " << l->Text().OfsX() << "," << l->Text().OfsY() << " objects";
        const auto& list = l->Vector().List();
        for (int k = 0; k < list.count(); ++k) {
            double x = 0, y = 0;
            list.item(k)->RegionCenter(x, y);
            extra << " " << x << "," << y;
        }
        extra << "\n";
    }
    return s + extra.str();
}

// The document of every kind, the 32-bit layer's mask linked, the 8-bit layer
// with a mask of its own as operand, both vector objects selected, and a soft
// elliptic selection.
void Build(NLayerActionDoc& d)
{
    test::BuildEveryKind(d);
    d.N('d')->SetMaskLinked(true);
    test::Dots(d.N('b')->CreateMask(CVazavLayerProp::OpMask)->Img(), 30, 8, TBpp16{50000});
    d.N('v')->Vector().List().set_selected(0, true);
    d.N('v')->Vector().List().set_selected(1, true);
    test::SelectEllipse(d.e, NRECT(20, 10, 41, 31));
    d.e.SetActive(4);
}

using TAction = std::function<void(NLayerActionDoc&, std::mt19937&)>;

int Pick(std::mt19937& rng, int n) { return n <= 0 ? 0 : int(rng() % unsigned(n)); }
double Offset(std::mt19937& rng) { return (Pick(rng, 400) - 200) / 10.0; }

const std::vector<TAction>& Actions()
{
    static const std::vector<TAction> actions = {
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerMirror(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerUpsideDown(d); },
        [](NLayerActionDoc& d, std::mt19937& r) { EventLayerRotateDeg(d, Pick(r, 360) - 180, Pick(r, 2), nullptr); },
        [](NLayerActionDoc& d, std::mt19937&) { EventVectorObjectCenter(d); },
        // Pending offsets of its own on every layer taking part, then the commit.
        [](NLayerActionDoc& d, std::mt19937& r) {
            for (int i : d.e.AffectedLayerIndex()) d.e.LayerAt(i)->SetMoving(Offset(r), Offset(r));
            EventLayerMove(d, false);
        },
        // Pending offsets left for a later commit.
        [](NLayerActionDoc& d, std::mt19937& r) {
            for (int i : d.e.AffectedLayerIndex()) d.e.LayerAt(i)->AddMoving(Offset(r), Offset(r));
            if (CVazavLayer* l = d.e.ActiveLayer()) l->FixMoving();
        },
        [](NLayerActionDoc& d, std::mt19937& r) { EventLayerMoveOffset(d, Pick(r, 21) - 10, Pick(r, 21) - 10); },
        [](NLayerActionDoc& d, std::mt19937& r) {
            EventLayerMoveOffsetFloating(d, Pick(r, 3) - 1, Pick(r, 3) - 1);
            EventLayerMoveOffsetFloating(d, Pick(r, 3) - 1, Pick(r, 3) - 1);
            EventLayerMove(d, false);
        },
        [](NLayerActionDoc& d, std::mt19937& r) { EventLayerMoveAlign(d, Pick(r, 10)); },
        [](NLayerActionDoc& d, std::mt19937& r) { EventLayerExtend(d, 1 + Pick(r, 3), Pick(r, 2), nullptr); },
        [](NLayerActionDoc& d, std::mt19937& r) { EventLayerShrink(d, 1 + Pick(r, 3), Pick(r, 2), nullptr); },
        [](NLayerActionDoc& d, std::mt19937& r) { EventLayerHomogen(d, Pick(r, 256), nullptr); },
        [](NLayerActionDoc& d, std::mt19937&) { d.e.SetMoveShift(!d.e.MoveShift()); },
    };
    return actions;
}

// A new current layer, sometimes with a second flagged layer; sometimes the
// selection is dropped: no step is recorded.
void Reselect(NLayerActionDoc& d, std::mt19937& r)
{
    d.e.SetActive(Pick(r, d.e.LayerNum()));
    if (Pick(r, 3) == 0) d.e.Layers().set_selected(Pick(r, d.e.LayerNum()), true);
}

TEST(LayerTransformUndoProperty, UndoAllRestoresRedoAllReplays)
{
    constexpr int kSeeds = 24;
    constexpr int kSteps = 16;
    int recorded = 0;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        NLayerActionDoc d(96, 64);
        Build(d);
        std::mt19937 rng(seed);
        if (seed % 3 == 0) d.e.CurrentSelect()->Mask().Clear();
        const std::string initial = State(d.e);
        std::string trail;
        for (int s = 0; s < kSteps; ++s) {
            Reselect(d, rng);
            const int a = Pick(rng, int(Actions().size()));
            trail += std::to_string(a) + " ";
            const std::string before = State(d.e);
            const int count = d.h.Count();
            Actions()[size_t(a)](d, rng);
            // Each step on its own goes back and forth exactly as well.
            if (d.h.Count() == count) continue;
            const std::string after = State(d.e);
            trail += "(" + d.LastStep() + " on " + std::to_string(d.e.ActiveIndex()) + ") ";
            { const CUndoData* u = d.h.NextUndo(); for (int i : u->m_list) trail += "L" + std::to_string(i); for (int i : u->m_list2) trail += "D" + std::to_string(i); for (int i : d.e.Layers().select_list()) trail += "S" + std::to_string(i); }
            ASSERT_NE(d.UndoOne(), 0);
            ASSERT_EQ(State(d.e), before) << "seed " << seed << " actions " << trail;
            ASSERT_NE(d.RedoOne(), 0);
            ASSERT_EQ(State(d.e), after) << "seed " << seed << " actions " << trail;
        }
        const std::string final = State(d.e);
        int undone = 0;
        while (d.h.CanUndo()) {
            ASSERT_NE(d.UndoOne(), 0) << "seed " << seed;
            ++undone;
        }
        ASSERT_EQ(State(d.e), initial) << "seed " << seed << " actions " << trail;
        for (int i = 0; i < undone; ++i) ASSERT_NE(d.RedoOne(), 0) << "seed " << seed;
        ASSERT_EQ(State(d.e), final) << "seed " << seed << " actions " << trail;
        recorded += undone;
    }
    EXPECT_GT(recorded, kSeeds * kSteps / 3);
}

} // namespace
} // namespace zelk
