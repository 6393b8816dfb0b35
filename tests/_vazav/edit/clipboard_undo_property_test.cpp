// Random sequences of copies, merged copies, cuts and pastes on a small document
// holding every layer kind, masks and a folder, under changing selections (soft,
// none, all-zero tiles): undoing every step gives back the starting layers exactly,
// redoing every step the final ones.
#include "_vazav/edit/edit_clipboard.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/selection.h"
#include "tests/_vazav/edit/clipboard_test_util.h"
#include "tests/_vazav/edit/undo_property_util.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace zelk::clipboard_undo_property_test {
namespace {

using test::NLayerActionDoc;

// The layers and the current index; the selection is left out: it is changed
// between the steps on purpose, and no action here records or changes it.
std::string State(const CVazavEngine& e)
{
    std::ostringstream s;
    s << "layers " << e.LayerNum() << " current " << e.ActiveIndex() << "\n";
    for (int i = 0; i < e.LayerNum(); ++i) {
        const CVazavLayer* l = e.LayerAt(i);
        s << i << ": " << test::LayerState(*l) << " offset " << l->OfsX() << "," << l->OfsY() << "\n";
    }
    return s.str();
}

// 1-, 8-, 16-, 32- and 64-bit layers, each painted, one of them off the canvas to the
// left; a vector and a text layer; folder F holding the 8- and 16-bit layers; masks
// on the 32-bit layer (the operand) and on the 8-bit one.
void Build(NLayerActionDoc& d)
{
    const TLayerType kinds[] = {Layer1Bpp,  Layer8Bpp,  Layer16Bpp,  LayerFolder,
                                Layer32Bpp, Layer64Bpp, LayerVector, LayerText};
    const wchar_t* names[] = {L"a", L"b", L"c", L"F", L"d", L"e", L"v", L"t"};
    for (int i = 0; i < 8; ++i) {
        CVazavLayer* l = d.Add(kinds[i], names[i], 10 + i);
        if (!l->TypeBitmap()) continue;
        for (int y = 0; y < 40; y += 2)
            for (int x = 0; x < 60; x += 3) test::Paint(*l, 4 + x + i, 3 + y, unsigned(x * 17 + y * 5 + i));
    }
    d.Into('b', 'F');
    d.Into('c', 'F');
    d.N('e')->SetOffset(-12, 3);
    CVazavLayerMask* mask = d.N('d')->CreateMask(CVazavLayerProp::OpMask);
    test::Dots(mask->Img(), 10, 12, TBpp16{30000});
    CVazavLayerMask* second = d.N('b')->CreateMask(CVazavLayerProp::OpLayer);
    test::Dots(second->Img(), 5, 6, TBpp16{65535});
    if (CVazavVector* o = d.e.AddVector(d.N('v'), 0)) o->SetRect(5, 5, 20, 10);
    d.e.AddSelect(d.e.Width(), d.e.Height());
    d.e.SetActive(4);
}

int Pick(std::mt19937& rng, int n) { return n <= 0 ? 0 : int(rng() % unsigned(n)); }

// A soft rectangle, nothing, or allocated tiles of zeros.
void Reselect(NLayerActionDoc& d, std::mt19937& r)
{
    CImageTile<CImage8>& m = d.e.CurrentSelect()->Mask();
    m.Clear();
    const int kind = Pick(r, 4);
    if (kind == 1) return;
    const int x0 = Pick(r, 50) - 10, y0 = Pick(r, 40) - 5, w = 1 + Pick(r, 40), h = 1 + Pick(r, 30);
    for (int y = std::max(0, y0); y < std::min(m.Height(), y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(m.Width(), x0 + w); ++x)
            test::Poke(m, x, y, TBpp8{uint8_t(kind == 2 ? 0 : kind == 3 ? 255 : 40 + (x * 13 + y) % 216)});
}

const std::vector<std::function<void(NLayerActionDoc&, std::mt19937&)>>& Actions()
{
    static const std::vector<std::function<void(NLayerActionDoc&, std::mt19937&)>> actions = {
        [](NLayerActionDoc& d, std::mt19937&) { EventCopy(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventCopyCombined(d); },
        [](NLayerActionDoc& d, std::mt19937& r) { EventCut(d, Pick(r, 2) == 0); },
        [](NLayerActionDoc& d, std::mt19937&) { EventPaste(d, nullptr); },
        [](NLayerActionDoc& d, std::mt19937&) { EventPaste(d, nullptr); },
    };
    return actions;
}

class ClipboardUndoProperty : public test::NClipboardTest {};

TEST_F(ClipboardUndoProperty, UndoAllRestoresRedoAllReplays)
{
    constexpr int kSeeds = 24;
    constexpr int kSteps = 14;
    int recorded = 0;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        NLayerActionDoc d(96, 64);
        Build(d);
        QGuiApplication::clipboard()->clear();
        std::mt19937 rng(seed);
        const std::string initial = State(d.e);
        std::string trail;
        for (int s = 0; s < kSteps; ++s) {
            d.e.SetActive(Pick(rng, d.e.LayerNum()));
            if (Pick(rng, 4) == 0) d.e.Layers().set_selected(Pick(rng, d.e.LayerNum()), true);
            Reselect(d, rng);
            const int a = Pick(rng, int(Actions().size()));
            trail += std::to_string(a) + " ";
            Actions()[size_t(a)](d, rng);
            ASSERT_TRUE(d.e.CheckLayerRelation()) << "seed " << seed << " actions " << trail;
        }
        const std::string final = State(d.e);
        // The current index is not an edit; compare it only after redo, where the
        // replayed steps set it.
        const auto layers = [](std::string s) { return s.substr(s.find('\n')); };
        int undone = 0;
        test::ExpectUndoAllRedoAll(
            d, layers(initial), layers(final), [&] { return layers(State(d.e)); }, [&] { return layers(State(d.e)); },
            "seed " + std::to_string(seed) + " actions " + trail, undone);
        if (HasFatalFailure()) return;
        recorded += undone;
    }
    // The sequences are edits, not a run of refusals.
    EXPECT_GT(recorded, kSeeds * kSteps / 4);
}

} // namespace
} // namespace zelk::clipboard_undo_property_test
