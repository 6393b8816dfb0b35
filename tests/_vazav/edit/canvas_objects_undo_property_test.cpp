// Random sequences of the canvas edits, materials, object adds, frame divisions and
// picks on a small document holding every layer kind, frame objects and frame
// materials: undoing every step gives back the starting document exactly, redoing
// every step the final one.
#include "_vazav/edit/edit_canvas.h"
#include "_vazav/edit/edit_frame_divide.h"
#include "_vazav/edit/edit_layer_props.h"
#include "_vazav/edit/edit_material.h"
#include "_vazav/edit/edit_path_pick.h"
#include "_vazav/edit/edit_vector_add.h"
#include "tests/_vazav/edit/layer_action_test_util.h"
#include "tests/_vazav/edit/undo_property_util.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"
#include "zelk/panel/text_balloon.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace zelk::canvas_objects_undo_property_test {
namespace {

using test::NLayerActionDoc;
using test::Peek;
using test::Poke;

// Appends the points to the caller's stream and so inherits its number format, including the
// reduced precision that State sets.
void Points(std::ostringstream& s, const std::vector<CVector2<double>>& points)
{
    for (const auto& p : points) s << " " << p.x << "," << p.y;
}

// The snapshot text without the current index and the object selection (neither is
// an edit), with the materials, the objects, the draft flags and the resolution.
std::string State(const CVazavEngine& e)
{
    std::string s = test::DocState(e);
    // The erased part runs from this word to the end of its line. The snapshot must contain the
    // word: if it were missing, erase would throw std::out_of_range.
    const size_t at = s.find(" current ");
    s.erase(at, s.find('\n') - at);
    // A pen layer's image is drawn from its strokes, which the steps keep; the
    // drawing itself is redone lazily.
    for (size_t p = s.find(" kind 9 "); p != std::string::npos; p = s.find(" kind 9 ", p + 1)) {
        // The label is eight characters long with its two spaces, so the search for the closing
        // space starts right at the value. Label and value are erased together; the cut lies
        // behind p, which leaves p valid for the next search.
        const size_t px = s.find(" pixels ", p), end = s.find(' ', px + 8);
        s.erase(px, end - px);
    }
    std::ostringstream extra;
    // A turn and its inverse move material positions by a rounding error at most.
    extra.precision(9);
    // Resampling changes the resolution, so an undo that forgot it has to show up as a difference
    // here.
    extra << "dpi " << e.Dpi() << "\n";
    for (int i = 0; i < e.LayerNum(); ++i) {
        const CVazavLayer* l = e.LayerAt(i);
        extra << i << ": draft " << l->Draft() << "\n";
        const CVazavLayerOverlay::TMaterialList& m = l->Overlay().Materials();
        for (int k = 0; k < m.count(); ++k) {
            const CVazavLayerOverlayData& md = *m.item(k);
            const CVazavLayerOverlayProp& p = md.Prop();
            // The placement fields the material's kind uses.
            extra << "  material " << int(md.Kind()) << " " << p.m_color.argb << " " << p.m_lineWidth;
            // The switch back to decimal after the hash matters, since the stream would print the
            // integers that follow in hexadecimal too.
            if (md.IsImage())
                extra << " at " << p.m_cx << " " << p.m_cy << " " << p.m_sx << " " << p.m_sy << " " << p.m_angle
                      << " image " << std::hex << test::ImageHash(md.Img()) << std::dec;
            else if (md.Kind() == CVazavLayerOverlayData::KindFrameRect)
                extra << " rect " << p.m_x1 << " " << p.m_y1 << " " << p.m_x2 << " " << p.m_y2;
            else
                Points(extra, p.m_points);
            extra << "\n";
        }
        if (!l->IsVector()) continue;
        const CVazavLayerVector::TObjectList& v = l->Vector().List();
        for (int k = 0; k < v.count(); ++k) {
            const CVazavVector* o = v.item(k);
            const NRECT& r = o->Rect();
            extra << "  object " << int(o->Prop().m_type) << " " << r.x << "," << r.y << "," << r.width << ","
                  << r.height << " lw " << o->Prop().m_lineWidth << " name "
                  << std::string(o->Prop().m_name.begin(), o->Prop().m_name.end());
            Points(extra, o->Points());
            extra << "\n";
        }
    }
    return s + extra.str();
}

// 1-, 8-, 16-, 32- and 64-bit layers, each painted, the 32-bit one with two frame
// materials and an image material; a vector layer with two frame objects and a
// rectangle; a text and a pen layer; a soft lasso selection.
void Build(NLayerActionDoc& d)
{
    // Runs parallel to the names below: entry i gives the kind, letter and ID 10 + i of one layer.
    // Adding a layer means extending both arrays and the loop count.
    const TLayerType kinds[] = {Layer1Bpp, Layer8Bpp, Layer16Bpp, Layer32Bpp, Layer64Bpp,
                                LayerVector, LayerText, LayerPen};
    const wchar_t* names[] = {L"a", L"b", L"c", L"d", L"e", L"v", L"t", L"p"};
    for (int i = 0; i < 8; ++i) {
        CVazavLayer* l = d.Add(kinds[i], names[i], 10 + i);
        // Kept inside the canvas: a pixel poked into a tile beyond the image edge is no
        // part of the image and no operation keeps it.
        if (l->TypeBitmap()) test::Scribble(*l, 2 + 2 * i, 3 + 3 * i, 40u + unsigned(i));
    }
    d.e.SetDpi(150);
    // Unit and gaps are set here, so frame divisions start from known values in each run.
    d.system.SetFrameGapUnit(1);
    d.control.frameDivide.gapX = 3;
    d.control.frameDivide.gapY = 4;
    CVazavLayerOverlay& overlay = d.N('d')->Overlay();
    CVazavLayerOverlayProp p;
    p.SetFrameRect(5, 5, 60, 40, 2);
    overlay.AddFrame(p, true, false);
    p.SetFrameRect(10, 30, 80, 60, 1);
    overlay.AddFrame(p, true, false);
    CImage32 img(5, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) img.PixelSetNC(x, y, test::Argb(200, uint8_t(x * 50), 7, uint8_t(y * 60)));
    // Starts again from default properties, so the image material does not carry over the frame
    // rectangle set above.
    p = CVazavLayerOverlayProp();
    p.m_cx = 40;
    p.m_cy = 20;
    overlay.AddImg(img, p, true);
    CVazavLayer* v = d.N('v');
    if (CVazavVector* o = d.e.AddVector(v, 0)) o->SetFrameRect(4, 4, 50, 40, 1);
    if (CVazavVector* o = d.e.AddVector(v, 1)) o->SetFrameRect(60, 10, 30, 45, 2);
    if (CVazavVector* o = d.e.AddVector(v, 2)) o->SetRect(20, 50, 15, 8);
    CVazavSelect* sel = d.e.AddSelect(d.e.Width(), d.e.Height());
    // Columns 12 to 19 are selected at 100 and columns 20 to 69 fully, which gives the selection a
    // soft left edge.
    for (int y = 8; y < 40; ++y)
        for (int x = 12; x < 70; ++x) test::Poke(sel->Mask(), x, y, TBpp8{uint8_t(x < 20 ? 100 : 255)});
    // A kind other than the rectangle, so trimming crops this mask along with the canvas instead
    // of clearing it.
    sel->SetKind(CVazavSelect::TypeShape);
    // Comes last and selects layer d, the one that holds the materials.
    d.e.SetActive(3);
}

using TAction = std::function<void(NLayerActionDoc&, std::mt19937&)>;

// Returns 0 to n - 1, or 0 without drawing a number when n is not positive. The plain remainder is
// used because the standard fixes the output of mt19937, while the results of its distribution
// classes may differ between libraries.
int Pick(std::mt19937& rng, int n) { return n <= 0 ? 0 : int(rng() % unsigned(n)); }

// The results of the actions are ignored on purpose: many combinations are refused, and the test
// finds out by itself whether a step was recorded. An entry's position is the number printed in a
// failure's trail, so reordering the list changes what a seed runs.
const std::vector<TAction>& Actions()
{
    static const std::vector<TAction> actions = {
        [](NLayerActionDoc& d, std::mt19937& r) { EventTrim(d, Pick(r, 2) == 0, nullptr); },
        [](NLayerActionDoc& d, std::mt19937& r) { EventRotate(d, TCanvasRotateType(Pick(r, 5)), nullptr); },
        [](NLayerActionDoc& d, std::mt19937& r) {
            // Sizes from 40 x 30 to 119 x 89 around the 96 x 64 start, so the canvas both shrinks
            // and grows.
            EventCanvasResample(d, 40 + Pick(r, 80), 30 + Pick(r, 60), 72 + Pick(r, 300), nullptr);
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            // Anchors 0 to 9, which includes one beyond the nine grid positions.
            EventCanvasResize(d, Pick(r, 10), 50 + Pick(r, 70), 40 + Pick(r, 60), Pick(r, 2) == 0, nullptr);
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            // The corner lies between -10 and 19, so the new canvas can reach past the old one or
            // cut into it.
            const NRECT rect(Pick(r, 30) - 10, Pick(r, 30) - 10, 50 + Pick(r, 50), 40 + Pick(r, 40));
            EventCanvasResize(d, &rect, Pick(r, 2) == 0, nullptr);
        },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerDraft(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventDraftDelete(d); },
        [](NLayerActionDoc& d, std::mt19937& r) {
            CImage32 img(3 + Pick(r, 4), 3);
            for (int y = 0; y < img.Height(); ++y)
                for (int x = 0; x < img.Width(); ++x) img.PixelSetNC(x, y, test::Argb(255, uint8_t(r()), 90, 9));
            EventAddMaterial(d, &img, Pick(r, 90), Pick(r, 60));
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            d.control.SetColor(test::Argb(255, uint8_t(r()), uint8_t(r()), uint8_t(r())));
            EventAddMaterialKoma(d, Pick(r, 40), Pick(r, 30), 20 + Pick(r, 40), 20 + Pick(r, 30), 1 + Pick(r, 3),
                                 Pick(r, 2) == 0);
        },
        [](NLayerActionDoc& d, std::mt19937&) { EventDeleteMaterial(d); },
        [](NLayerActionDoc& d, std::mt19937& r) { EventResetMaterial(d, Pick(r, 2) == 0, true, "Reset"); },
        [](NLayerActionDoc& d, std::mt19937&) { EventUpperMaterial(d, "Upper"); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLowerMaterial(d, "Lower"); },
        [](NLayerActionDoc& d, std::mt19937&) { EventMergeMaterial(d, "Merge Material"); },
        [](NLayerActionDoc& d, std::mt19937& r) {
            CImage32 img(4, 2 + Pick(r, 3));
            for (int y = 0; y < img.Height(); ++y)
                for (int x = 0; x < img.Width(); ++x) img.PixelSetNC(x, y, test::Argb(255, 9, uint8_t(r()), 40));
            EventVectorAddImage(d, img, L"image");
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            EventVectorAddText(d, CTextBalloon(), Pick(r, 80), Pick(r, 50), L"words");
        },
        [](NLayerActionDoc& d, std::mt19937&) { EventVectorAddComicGuide(d, TComicTemplate(), L"page"); },
        [](NLayerActionDoc& d, std::mt19937& r) {
            const int x = Pick(r, 100), y = Pick(r, 70);
            // A steep cut from above the canvas to below it, slanted by 0, 7 or 14 pixels. The end
            // at 130 lies beyond the longest side these actions can produce, 119. The other branch
            // cuts from left to right in the same way.
            if (Pick(r, 2) == 0) EventDivFrame(d, x, -5, x + Pick(r, 3) * 7, 130, Pick(r, 3) == 0);
            else EventDivFrame(d, -5, y, 130, y + Pick(r, 3) * 5, false);
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            EventDivFrameRect(d, Pick(r, 100), Pick(r, 70), Pick(r, 2) == 0);
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            EventDivFrameRectN(d, Pick(r, 100), Pick(r, 70), 1 + Pick(r, 3), 1 + Pick(r, 3), Pick(r, 4), Pick(r, 4),
                               1);
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            // Width and height run from -30 to 29, so rectangles dragged backwards and empty ones
            // occur too.
            EventPathRect(d, Pick(r, 100), Pick(r, 70), Pick(r, 60) - 30, Pick(r, 60) - 30, Pick(r, 3));
        },
    };
    return actions;
}

void Reselect(NLayerActionDoc& d, std::mt19937& r)
{
    if (d.e.LayerNum() == 0) return;
    // The layers with materials and objects come up more often.
    const int n = d.e.LayerNum();
    // Half of the draws take any layer. The others choose between d and v, and go to v alone once
    // d no longer exists.
    const int i = Pick(r, 2) == 0 ? Pick(r, n) : (d.I('d') >= 0 && Pick(r, 2) ? d.I('d') : d.I('v'));
    // Layer v may be gone as well, which shows as a negative index; then any remaining layer is
    // taken.
    d.e.SetActive(i >= 0 ? i : Pick(r, n));
    if (CVazavLayer* l = d.e.ActiveLayer(); l && l->Overlay().Exists())
        l->Overlay().Materials().select_only(Pick(r, l->Overlay().Materials().count()));
}

TEST(CanvasObjectsUndoProperty, UndoAllRestoresRedoAllReplays)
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
            Reselect(d, rng);
            const int a = Pick(rng, int(Actions().size()));
            trail += std::to_string(a) + " ";
            // Taken after Reselect, which records no step; State leaves out the current index and
            // the object selection for that reason.
            const std::string before = State(d.e);
            // The newest step's address serves as a marker: if it is the same after the action,
            // the action recorded nothing and there is no single step to test.
            const CUndoData* top = d.h.CanUndo() ? d.h.NextUndo() : nullptr;
            Actions()[size_t(a)](d, rng);
            ASSERT_TRUE(d.e.CheckLayerRelation()) << "seed " << seed << " actions " << trail;
            // Each recorded step on its own: undone to the state before it, redone
            // to the state after it.
            if ((d.h.CanUndo() ? d.h.NextUndo() : nullptr) != top) {
                test::ExpectNewestStepUndoesAlone(
                    d, before, [&] { return State(d.e); }, "seed " + std::to_string(seed) + " actions " + trail);
                // A fatal assertion inside a helper returns from the helper alone, so the test has
                // to ask for it and stop by itself.
                if (HasFatalFailure()) return;
            }
        }
        const std::string final = State(d.e);
        int undone = 0;
        // Undoes back to the initial state and redoes to the final one, with State as the measure
        // in both directions. The number of steps comes back in the last argument.
        test::ExpectUndoAllRedoAll(
            d, initial, final, [&] { return State(d.e); }, [&] { return State(d.e); },
            "seed " + std::to_string(seed) + " actions " + trail, undone);
        if (HasFatalFailure()) return;
        recorded += undone;
    }
    // 24 seeds of 14 actions make 336 tries, so more than 112 have to record a step. This keeps
    // the test from passing when nearly all actions are refused.
    EXPECT_GT(recorded, kSeeds * kSteps / 3);
}

} // namespace
} // namespace zelk::canvas_objects_undo_property_test
