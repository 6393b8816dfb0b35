// Random sequences of the selection actions on a small document holding every
// layer kind at different offsets, a layer mask and a soft selection: undoing every
// step gives back the starting mask, selection kind and layers exactly, redoing
// every step the final ones (a redone selection comes back as a shape, kind 3,
// or as none, kind 0, whatever kind the command left).
#include "_vazav/edit/edit_select.h"
#include "_vazav/edit/edit_select_shape.h"
#include "_vazav/edit/select_import.h"
#include "tests/_vazav/edit/layer_action_test_util.h"
#include "tests/_vazav/edit/undo_property_util.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace zelk::selection_undo_property_test {
namespace {

using test::NLayerActionDoc;

// 1-, 8-, 16-, 32- and 64-bit layers painted, at offsets of whole tiles, of odd
// pixels and negative ones; a folder holding the 8-bit layer; a vector layer; a
// 32-bit layer with a mask of its own offset; a soft selection.
void Build(NLayerActionDoc& d)
{
    const TLayerType kinds[] = {Layer1Bpp, Layer8Bpp, LayerFolder, Layer16Bpp, Layer32Bpp, Layer64Bpp, LayerVector};
    const wchar_t* names[] = {L"a", L"b", L"F", L"c", L"d", L"e", L"v"};
    const int offsets[][2] = {{0, 0}, {13, -7}, {0, 0}, {128, 0}, {-37, 21}, {5, 3}, {0, 0}};
    for (int i = 0; i < 7; ++i) {
        CVazavLayer* l = d.Add(kinds[i], names[i], 10 + i);
        if (l->TypeBitmap()) {
            l->SetOffset(offsets[i][0], offsets[i][1]);
            test::Scribble(*l, 8 + 9 * i, 6 + 5 * i, 50u + unsigned(i));
        }
    }
    d.Into('b', 'F');
    CVazavLayerMask* mask = d.N('d')->CreateMask(CVazavLayerProp::OpMask);
    mask->SetOffset(9, -4);
    test::Dots(mask->Img(), 10, 12, TBpp16{30000});
    if (CVazavVector* o = d.e.AddVector(d.N('v'), 0)) o->SetRect(5, 5, 20, 10);
    CVazavSelect* sel = d.e.AddSelect(d.e.Width(), d.e.Height());
    for (int y = 14; y < 40; ++y)
        for (int x = 20; x < 60; ++x) test::Poke(sel->Mask(), x, y, TBpp8{uint8_t(x < 30 ? 128 : 255)});
    sel->SetKind(CVazavSelect::TypeShape);
    d.e.SetActive(4);
}

// The document with the selection's kind read as redo gives it back: 3 when the
// mask holds anything, else 0.
std::string RedoneState(const CVazavEngine& e)
{
    std::string s = test::DocState(e);
    const CVazavSelect* sel = e.CurrentSelect();
    const size_t at = s.find("selection kind ");
    if (sel && at != std::string::npos) {
        const NRECT r = sel->Mask().ColoredRect();
        s[at + 15] = r.width > 0 && r.height > 0 ? '3' : '0';
    }
    return s;
}

using TAction = std::function<void(NLayerActionDoc&, std::mt19937&)>;

int Pick(std::mt19937& rng, int n) { return n <= 0 ? 0 : int(rng() % unsigned(n)); }
double Coord(std::mt19937& rng, int side) { return Pick(rng, side * 12 + 200) / 10.0 - 10; }
TSelectOp Op(std::mt19937& rng) { return TSelectOp(Pick(rng, 4)); }

const std::vector<TAction>& Actions()
{
    static const std::vector<TAction> actions = {
        [](NLayerActionDoc& d, std::mt19937&) { EventSelectAll(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventSelectDeselect(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventSelectInverse(d); },
        [](NLayerActionDoc& d, std::mt19937& r) { EventSelectExtend(d, 1 + Pick(r, 4), Pick(r, 2) == 0, nullptr); },
        [](NLayerActionDoc& d, std::mt19937& r) { EventSelectShrink(d, 1 + Pick(r, 4), Pick(r, 2) == 0, nullptr); },
        [](NLayerActionDoc& d, std::mt19937& r) { EventSelectGauss(d, 1 + Pick(r, 12), nullptr); },
        [](NLayerActionDoc& d, std::mt19937&) { EventSelectRectize(d); },
        [](NLayerActionDoc& d, std::mt19937& r) { EventSelectMove(d, Pick(r, 61) - 30, Pick(r, 41) - 20); },
        [](NLayerActionDoc& d, std::mt19937& r) {
            EventSelectImportLayer(d, Pick(r, d.e.LayerNum()), Pick(r, 2), Pick(r, 2) == 0);
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            d.control.SetColor(Pick(r, 2) ? test::Argb(255, 255, 255, 255) : d.e.PixelGet(Pick(r, 96), Pick(r, 64)));
            EventSelectForeColor(d);
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            d.control.selection.antiAlias = Pick(r, 2) == 0;
            d.control.selection.roundCorners = Pick(r, 3) == 0;
            EventSelectRect(d, Coord(r, 96), Coord(r, 64), Coord(r, 96) - 40, Coord(r, 64) - 30, 20, 20, Op(r));
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            EventSelectEllipse(d, Coord(r, 96), Coord(r, 64), Coord(r, 96), Coord(r, 64), 30, 30, Op(r));
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            std::vector<CVector2<double>> points(size_t(Pick(r, 7)));
            for (auto& p : points) p = {Coord(r, 96), Coord(r, 64)};
            d.control.selection.roundCorners = Pick(r, 2) == 0;
            if (Pick(r, 2)) EventSelectPolygon(d, points, Op(r), Pick(r, 2) == 0);
            else EventSelectLasso(d, points, Op(r));
        },
    };
    return actions;
}

TEST(SelectionUndoProperty, UndoAllRestoresRedoAllReplays)
{
    constexpr int kSeeds = 40;
    constexpr int kSteps = 14;
    int recorded = 0;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        NLayerActionDoc d(96, 64);
        Build(d);
        std::mt19937 rng(seed);
        const std::string initial = test::DocState(d.e);
        std::string trail;
        for (int s = 0; s < kSteps; ++s) {
            const int a = Pick(rng, int(Actions().size()));
            trail += std::to_string(a) + " ";
            Actions()[size_t(a)](d, rng);
        }
        const std::string final = RedoneState(d.e);
        int undone = 0;
        test::ExpectUndoAllRedoAll(
            d, initial, final, [&] { return test::DocState(d.e); }, [&] { return RedoneState(d.e); },
            "seed " + std::to_string(seed) + " actions " + trail, undone);
        if (HasFatalFailure()) return;
        recorded += undone;
    }
    // Nearly every action records a step here (only empty drags on an empty
    // selection record none).
    EXPECT_GT(recorded, kSeeds * kSteps * 3 / 4);
}

} // namespace
} // namespace zelk::selection_undo_property_test
