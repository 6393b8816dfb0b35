// Random sequences of the shape fills, the two-colour and multi-stop gradients and
// the texture fill on a small document holding every layer kind, a folder, a layer
// with an offset, masks as operand and a soft selection: undoing every step gives
// back the starting document exactly, redoing every step the final one.
#include "_vazav/edit/edit_gradient.h"
#include "_vazav/edit/edit_layer_props.h"
#include "_vazav/edit/edit_shape_fill.h"
#include "_vazav/edit/edit_texture_fill.h"
#include "tests/_vazav/edit/layer_action_test_util.h"
#include "tests/_vazav/edit/undo_property_util.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace zelk::shape_gradient_undo_property_test {
namespace {

using test::NLayerActionDoc;

// Nothing here is random, so each seed starts from the same document and differs only in the steps
// that follow.
void Build(NLayerActionDoc& d)
{
    const TLayerType kinds[] = {Layer1Bpp, Layer8Bpp, Layer16Bpp, LayerFolder, Layer32Bpp, Layer64Bpp, LayerVector};
    const wchar_t* names[] = {L"a", L"b", L"c", L"F", L"d", L"e", L"v"};
    // The count must match both arrays above. Layers that are not bitmaps get no scribble; the
    // others get one at a shifting place, for example (53, 31) for i = 5.
    for (int i = 0; i < 7; ++i) {
        CVazavLayer* l = d.Add(kinds[i], names[i], 10 + i);
        if (l->TypeBitmap()) test::Scribble(*l, 8 + 9 * i, 6 + 5 * i, 50u + unsigned(i));
    }
    d.Into('b', 'F');
    d.Into('c', 'F');
    // With an offset, layer and document coordinates differ, so an undo that mixed them up would
    // restore the wrong pixels.
    d.N('e')->SetOffset(6, 4);
    CVazavLayerMask* mask = d.N('d')->CreateMask(CVazavLayerProp::OpMask);
    test::Dots(mask->Img(), 10, 12, TBpp16{30000});
    d.N('F')->CreateMask(CVazavLayerProp::OpMask);
    CVazavSelect* sel = d.e.AddSelect(d.e.Width(), d.e.Height());
    // Columns 20 to 29 are half selected at 128 and columns 30 to 59 fully at 255, so fills meet a
    // partial as well as a hard selection edge.
    for (int y = 14; y < 40; ++y)
        for (int x = 20; x < 60; ++x) test::Poke(sel->Mask(), x, y, TBpp8{uint8_t(x < 30 ? 128 : 255)});
    // The multi-stop tables: a red-to-blue ramp with a transparent middle.
    d.control.gradMap32.Allocate();
    d.control.gradMap64.Allocate();
    for (int i = 0; i < GRAD_TABLE_SIZE; ++i) {
        // The shift turns the index into a colour step: i = 25600 gives 100, so red 155 and blue
        // 100, opaque. Alpha is 0 from 30001 to 35999, both bounds being exclusive.
        const uint32_t a = i > 30000 && i < 36000 ? 0 : 255, r = uint32_t(255 - (i >> 8)), b = uint32_t(i >> 8);
        d.control.gradMap32.Table()[i] = MakeBpp32(a << 24 | r << 16 | b);
        // Derived from the 32-bit entry so that both tables describe the same ramp.
        d.control.gradMap64.Table()[i] = Bpp64(d.control.gradMap32.Table()[i]);
    }
    d.e.SetActive(4);
}

// The snapshot text without the current index: choosing the layer is no edit.
std::string State(const CVazavEngine& e)
{
    std::string s = test::DocState(e);
    // The text must contain this word on its first line: erase throws if it is not found, and the
    // line end is searched from the start.
    const size_t at = s.find(" current ");
    s.erase(at, s.find('\n') - at);
    return s;
}

// Gives 0 to n - 1. For n of 0 or less it returns 0 without drawing a number, which also avoids a
// remainder by zero.
int Pick(std::mt19937& rng, int n) { return n <= 0 ? 0 : int(rng() % unsigned(n)); }
// Quarter steps from -5 to n - 5.25, so n = 100 gives -5 to 94.75. Shapes can therefore start
// outside the document, and most edges cut through pixels.
double Coord(std::mt19937& rng, int n) { return Pick(rng, n * 4) / 4.0 - 5; }

std::vector<CVector2<double>> Points(std::mt19937& r, int n)
{
    std::vector<CVector2<double>> p;
    for (int i = 0; i < n; ++i) p.push_back({Coord(r, 100), Coord(r, 70)});
    return p;
}

// One colour in five is fully transparent, the others are opaque.
TBpp32 Colour(std::mt19937& r) { return Pick(r, 5) == 0 ? MakeBpp32(0) : test::Argb(255, uint8_t(r()), 40, uint8_t(r())); }

// The fill settings drawn anew before each action.
void Settings(NLayerActionDoc& d, std::mt19937& r)
{
    NShapeFillOptions& s = d.control.shapeFill;
    s.antiAlias = Pick(r, 2);
    s.roundCorners = Pick(r, 3) == 0;
    // Runs from 0.2 to 1.0 in steps of 0.2, and is drawn even when round corners are off.
    s.roundness = 0.2 + Pick(r, 5) * 0.2;
    s.lineWidth = 1 + Pick(r, 12);
    s.polygonOption = Pick(r, 2);
    d.control.shapeSymmetry.SetType(Pick(r, 3) == 0 ? CVazavBrushSymmetry::KIND_LINE
                                                    : CVazavBrushSymmetry::KIND_NONE);
    d.control.gradColor = Pick(r, 3);
    d.control.gradType = Pick(r, 2);
    d.control.gradSpread = Pick(r, 3);
    // The multi-stop gradient has its own type, spread and smoothing, apart from the two-colour
    // settings above.
    d.control.gradMap32.m_type = Pick(r, 3);
    d.control.gradMap32.m_spread = Pick(r, 3);
    d.control.gradMap32.m_aa = Pick(r, 2);
    d.control.SetColor(Colour(r));
    d.control.SetColorBG(Colour(r));
}

using TAction = std::function<void(NLayerActionDoc&, std::mt19937&)>;

// The list is built once. Its order and length decide which action a seed picks, so adding or
// moving an entry changes the sequences of existing seeds.
const std::vector<TAction>& Actions()
{
    static const std::vector<TAction> actions = {
        [](NLayerActionDoc& d, std::mt19937& r) {
            // The width runs from -35 to 44.75 and the height from -25 to 34.75, so drags go both
            // ways. The opacity is 3 to 255.
            EventFillRect(d, Coord(r, 100), Coord(r, 70), Coord(r, 80) - 30, Coord(r, 60) - 20, 20, 20, Colour(r),
                          uint8_t(3 + Pick(r, 253)));
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            const double w = Coord(r, 80) - 30, h = Coord(r, 60) - 20;
            EventFillEllipse(d, Coord(r, 100), Coord(r, 70), w, h, std::abs(w), std::abs(h), Colour(r), 255);
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            const double w = Coord(r, 80), h = Coord(r, 60);
            EventFillFrameRect(d, Coord(r, 60), Coord(r, 40), w, h, w, h, Colour(r), uint8_t(3 + Pick(r, 253)));
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            // Two to six points: with two the polygon is too small to fill, so some steps record
            // nothing.
            auto p = Points(r, 2 + Pick(r, 5));
            EventFillPolygon(d, p, Colour(r), 255);
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            auto p = Points(r, 1 + Pick(r, 4));
            EventFillLine(d, p, Colour(r), 200);
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            auto p = Points(r, 2 + Pick(r, 4));
            EventFillFrame(d, p, Colour(r), 255);
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            // Both ends lie on pixel centres inside the 96 by 64 document, and they may coincide.
            EventFillGrad(d, Pick(r, 96) + 0.5, Pick(r, 64) + 0.5, Pick(r, 96) + 0.5, Pick(r, 64) + 0.5, nullptr);
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            EventFillGrad2(d, Pick(r, 96) + 0.5, Pick(r, 64) + 0.5, Pick(r, 96) + 0.5, Pick(r, 64) + 0.5, nullptr);
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            CImageTile<CImage32> t32;
            CImageTile<CImage8> t8;
            t32.Resize(7, 5);
            t8.Resize(4, 4);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x) test::Poke(t32, x, y, test::Argb(255, uint8_t(x * 30), 9, uint8_t(y * 50)));
            test::Poke(t8, 1, 1, TBpp8{200});
            CFilterTextureInfo info;
            info.angle = Pick(r, 7) * 0.3;
            info.zoom = 0.5 + Pick(r, 4) * 0.5;
            // The colour tile is missing in one case of three and the 8-bit tile in one of two, so
            // about one call in six gets neither.
            EventFillTexture(d, Pick(r, 3) ? &t32 : nullptr, Pick(r, 2) ? &t8 : nullptr, nullptr, info);
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            // Switches the active layer's operand, so later steps work on masks as well as on
            // pixels.
            EventLayerOp(d, d.e.ActiveIndex(), CVazavLayerProp::TOperand(Pick(r, 2)), "Op");
        },
    };
    return actions;
}

TEST(ShapeGradientUndoProperty, UndoAllRestoresRedoAllReplays)
{
    constexpr int kSeeds = 24;
    constexpr int kSteps = 14;
    int recorded = 0;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        NLayerActionDoc d(96, 64);
        Build(d);
        std::mt19937 rng(seed);
        const std::string initial = State(d.e);
        std::string trail;
        for (int s = 0; s < kSteps; ++s) {
            // The layer is chosen before the settings and the action. All three draw from one
            // generator, so changing this order changes each sequence.
            d.e.SetActive(Pick(rng, d.e.LayerNum()));
            Settings(d, rng);
            const int a = Pick(rng, int(Actions().size()));
            // Action index, then layer index: "3@5" is a polygon fill on layer 5. With the seed,
            // this identifies a failing run.
            trail += std::to_string(a) + "@" + std::to_string(d.e.ActiveIndex()) + " ";
            Actions()[size_t(a)](d, rng);
        }
        const std::string final = State(d.e);
        int undone = 0;
        test::ExpectUndoAllRedoAll(
            d, initial, final, [&] { return State(d.e); }, [&] { return State(d.e); },
            "seed " + std::to_string(seed) + " actions " + trail, undone);
        // A fatal failure inside the helper only leaves the helper, so the test has to stop here
        // itself.
        if (HasFatalFailure()) return;
        recorded += undone;
    }
    // Guards against runs in which nearly everything is refused: of 24 * 14 = 336 steps more than
    // 112 must have been undone.
    EXPECT_GT(recorded, kSeeds * kSteps / 3);
}

} // namespace
} // namespace zelk::shape_gradient_undo_property_test
