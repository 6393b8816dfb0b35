// Random sequences of the layer flips, rotations, moves, alignments and ink edits
// on a small document holding every layer kind, a folder, a linked mask, a soft
// selection and layers carrying different pending moving offsets: undoing every
// step gives back the starting document exactly, redoing every step the final one.
#include "_vazav/edit/edit_layer_flip.h"
#include "_vazav/edit/edit_layer_ink.h"
#include "_vazav/edit/edit_layer_move.h"
#include "tests/_vazav/edit/layer_transform_test_util.h"
#include "tests/_vazav/edit/undo_property_doc.h"
#include "tests/_vazav/edit/undo_property_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace zelk::layer_transform_undo_property_test {
namespace {

using test::NLayerActionDoc;
using test::Peek;
using test::Poke;

// The painted pixels of a tiled image by their canvas positions (image + ofs), so
// that an image whose extent a move grew and its undo kept reads as the same
// content.
template <class T>
uint64_t ContentHash(const CImageTile<T>& img, int ofsX, int ofsY)
{
    using P = typename CImageTile<T>::PixelType;
    uint64_t h = 0xCBF29CE484222325ull;
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) {
            if (!img.Tile(col, row) && img.TileColor(col, row) == P{}) continue;
            const int x0 = col * CImageTile<T>::TILE, y0 = row * CImageTile<T>::TILE;
            for (int y = y0; y < std::min(img.Height(), y0 + CImageTile<T>::TILE); ++y)
                for (int x = x0; x < std::min(img.Width(), x0 + CImageTile<T>::TILE); ++x) {
                    const P v = img.PixelGetAverage(x, y, 0);
                    if (v == P{}) continue;
                    const int at[2] = {x + ofsX, y + ofsY};
                    test::HashBytes(h, at, sizeof at);
                    test::HashBytes(h, &v, sizeof v);
                }
        }
    return h;
}

// Every layer's properties and painted content, its mask's, the selection's, the
// vector objects' places and the text offsets; not the current index (moving the
// current layer is no edit) nor the extents of the images.
std::string State(CVazavEngine& e)
{
    std::ostringstream s;
    for (int i = 0; i < e.LayerNum(); ++i) {
        CVazavLayer* l = e.LayerAt(i);
        s << i << ": " << std::string(l->Name().begin(), l->Name().end()) << " kind " << int(l->Type()) << " id "
          << l->ID() << " parent " << l->ParentID() << " op " << int(l->Op()) << " pixels " << std::hex;
        l->ForKindImage([&](auto& img) { s << ContentHash(img, l->OfsX(), l->OfsY()); });
        if (l->IsText() || l->IsPen()) s << ContentHash(l->Img32(), l->OfsX(), l->OfsY());
        if (const CVazavLayerMask* m = l->Mask())
            s << " mask " << m->Enabled() << " " << ContentHash(m->Img(), m->OfsX(), m->OfsY());
        s << std::dec << " text at " << l->Text().OfsX() << "," << l->Text().OfsY() << " objects";
        const auto& list = l->Vector().List();
        for (int k = 0; k < list.count(); ++k) {
            double x = 0, y = 0;
            list.item(k)->RegionCenter(x, y);
            s << " " << x << "," << y;
        }
        s << "\n";
    }
    if (const CVazavSelect* sel = e.CurrentSelect())
        s << "selection " << sel->Kind() << " " << std::hex << ContentHash(sel->Mask(), 0, 0) << "\n";
    return s.str();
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
        // Wide enough that every painted pixel lies inside its image: a move drops
        // what a test wrote past the image's edge into its last tiles.
        NLayerActionDoc d(160, 96);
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
            trail += "(" + d.LastStep() + " on " + std::to_string(d.e.ActiveIndex()) + ") ";
            test::ExpectNewestStepUndoesAlone(
                d, before, [&] { return State(d.e); }, "seed " + std::to_string(seed) + " actions " + trail);
            if (HasFatalFailure()) return;
        }
        const std::string final = State(d.e);
        int undone = 0;
        test::ExpectUndoAllRedoAll(
            d, initial, final, [&] { return State(d.e); }, [&] { return State(d.e); },
            "seed " + std::to_string(seed) + " actions " + trail, undone);
        if (HasFatalFailure()) return;
        recorded += undone;
    }
    EXPECT_GT(recorded, kSeeds * kSteps / 3);
}

} // namespace
} // namespace zelk::layer_transform_undo_property_test
