// Random sequences of transform commits (rotate-zoom, free, perspective, mesh,
// copy and cut drags of a selected part) over random layer choices and selections
// on a small document holding every layer kind, masks and a folder: undoing the
// steps one by one gives back each earlier document exactly, redoing them each
// later one.
#include "_vazav/edit/edit_layer_transform.h"
#include "tests/_vazav/edit/transform_commit_doc.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zelk::transform_commit_undo_property_test {
namespace {

using test::NTransformDoc;

// 1-, 8-, 16-, 32- and 64-bit layers, a vector, a text and a pen layer; folder F
// holds the 8- and 16-bit layers and has a mask of its own; the 32-bit layer has a
// linked mask, the 1-bit one a mask that is the edit operand.
void Build(NTransformDoc& d)
{
    const TLayerType kinds[] = {Layer1Bpp, Layer8Bpp, Layer16Bpp, LayerFolder, Layer32Bpp,
                                Layer64Bpp, LayerVector, LayerText, LayerPen};
    const wchar_t* names[] = {L"a", L"b", L"c", L"F", L"d", L"e", L"v", L"t", L"p"};
    for (int i = 0; i < 9; ++i) {
        CVazavLayer* l = d.Add(kinds[i], names[i], 10 + i);
        NTransformDoc::PaintPattern(*l, NRECT(6 + 7 * i, 5 + 4 * i, 30, 24), i);
        l->OnUpdate(true);
    }
    d.Into('b', 'F');
    d.Into('c', 'F');
    struct Masked {
        char name;
        CVazavLayerProp::TOperand op;
        bool linked;
    } masked[] = {{'d', CVazavLayerProp::OpLayer, true}, {'a', CVazavLayerProp::OpMask, false},
                  {'F', CVazavLayerProp::OpLayer, true}};
    for (const Masked& m : masked) {
        CVazavLayer* l = d.N(m.name);
        CVazavLayerMask* mask = l->CreateMask(m.op);
        ASSERT_NE(mask, nullptr);
        l->SetMaskLinked(m.linked);
        mask->Img().Clear();
        NTransformDoc::Fill(mask->Img(), NRECT(10, 12, 40, 30), TBpp16{52000});
        NTransformDoc::Fill(mask->Img(), NRECT(30, 20, 20, 20), TBpp16{9000});
        mask->OnUpdate();
    }
}

// The document's layers, without the current index and the selection, which the
// set-up of each commit changes outside the history; and the selection alone.
std::string Layers(const NTransformDoc& d)
{
    std::string s = d.Doc();
    const size_t at = s.find(" current ");
    s.erase(at, s.find('\n') - at);
    return s.substr(0, s.find("selection "));
}
std::string Selection(const NTransformDoc& d)
{
    const std::string s = d.Doc();
    return s.substr(s.find("selection "));
}

// One random commit: a random choice of layers, with or without a soft selection,
// lifted and transformed at random, committed with a random filter. movesSelection
// tells whether its step holds the selection (a cut drag); before is the
// selection it started from.
bool Step(NTransformDoc& d, std::mt19937& rng, bool* movesSelection, std::string* before)
{
    const std::string pick = "abcFdep";
    std::string chosen;
    for (char c : pick)
        if (rng() % 3 == 0) chosen += c;
    if (chosen.empty()) chosen = std::string(1, pick[rng() % pick.size()]);
    for (int i = 0; i < d.e.LayerNum(); ++i) d.e.Layers().set_selected(i, false);
    d.Select(chosen);
    d.Selection().Clear();
    if (rng() % 2) {
        const int x = int(rng() % 60), y = int(rng() % 50);
        d.SelectArea(NRECT(x, y, 20 + int(rng() % 30), 10 + int(rng() % 30)), uint8_t(rng() % 2 ? 255 : 90 + rng() % 100));
    }
    CVazavViewFloating& f = d.floating;
    const int kind = int(rng() % 5);
    *before = Selection(d);
    *movesSelection = false;
    auto real = [&](double lo, double hi) { return lo + (hi - lo) * double(rng() % 10001) / 10000; };
    switch (kind) {
    case 0:
        f.BeginTransform();
        f.SetTransformOfs(real(-20, 20), real(-20, 20));
        f.SetTransformRot(real(0, 6.3));
        f.SetTransformZoom(real(0.2, 1.6), real(0.2, 1.6));
        f.SetTransformFlip(rng() % 2);
        break;
    case 1:
    case 2:
        f.BeginTransformFree();
        f.SetPerspective(kind == 2);
        for (int k = 0; k < 4; ++k) f.SetFreeV(k, f.FreeV(k).x + real(-15, 15), f.FreeV(k).y + real(-15, 15));
        break;
    case 3:
        f.BeginTransformMesh();
        for (int r = 0; r < f.MeshRows(); ++r)
            for (int c = 0; c < f.MeshColumns(); ++c)
                f.SetMesh(c, r, f.Mesh(c, r).x + real(-6, 6), f.Mesh(c, r).y + real(-6, 6));
        break;
    default:
        *movesSelection = rng() % 2;
        f.BeginMovePart(*movesSelection);
        f.SetTransformOfs(int(rng() % 31) - 15, int(rng() % 31) - 15);
        break;
    }
    return EventLayerTransform(d, int(rng() % 3), rng() % 2, nullptr) != 0;
}

TEST(TransformCommitUndoProperty, UndoAndRedoGiveBackEveryDocumentExactly)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        NTransformDoc d(96, 80);
        Build(d);
        std::mt19937 rng(seed);
        std::vector<std::string> states{Layers(d)}, selections{""};
        std::vector<bool> moves{false};
        for (int k = 0; k < 6; ++k) {
            bool movesSelection = false;
            std::string before;
            if (!Step(d, rng, &movesSelection, &before)) continue;
            states.push_back(Layers(d));
            selections.push_back(before);
            moves.push_back(movesSelection);
        }
        const int steps = int(states.size()) - 1;
        ASSERT_GT(steps, 0) << seed;
        for (int k = steps; k > 0; --k) {
            ASSERT_GT(d.UndoOne(), 0) << "seed " << seed << " undo " << k;
            ASSERT_EQ(Layers(d), states[size_t(k - 1)]) << "seed " << seed << " after undoing step " << k;
            if (moves[size_t(k)]) {
                ASSERT_EQ(Selection(d), selections[size_t(k)]) << "seed " << seed << " step " << k;
            }
        }
        for (int k = 1; k <= steps; ++k) {
            ASSERT_GT(d.RedoOne(), 0) << "seed " << seed << " redo " << k;
            ASSERT_EQ(Layers(d), states[size_t(k)]) << "seed " << seed << " after redoing step " << k;
        }
    }
}

} // namespace
} // namespace zelk::transform_commit_undo_property_test
