// Random sequences of the layer actions, fills and clears on a small document
// holding every layer kind, a folder, a clipping layer, a mask and a soft
// selection: undoing every step gives back the
// starting document exactly, redoing every step the final one.
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/edit/edit_layer_fill.h"
#include "_vazav/edit/edit_layer_merge.h"
#include "_vazav/edit/edit_layer_props.h"
#include "_vazav/edit/edit_layer_stack.h"
#include "tests/_vazav/edit/undo_property_doc.h"
#include "tests/_vazav/edit/undo_property_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace zelk::layer_actions_undo_property_test {
namespace {

using test::NLayerActionDoc;

// The snapshot text without the current index (moving the current layer is no
// edit), with the properties the toggles, the merges and the colour change too.
std::string State(const CVazavEngine& e)
{
    // Two documents count as equal when these texts are equal, so a property missing from both
    // DocState and the lines added below can change without the test noticing.
    std::string s = test::DocState(e);
    const size_t at = s.find(" current ");
    // Cuts from " current " up to the first newline of the whole text and keeps that newline, so
    // whatever follows the index on that line goes too. This relies on DocState writing " current
    // " in its first line: if the word were absent, at would be npos and erase would throw
    // std::out_of_range.
    s.erase(at, s.find('\n') - at);
    std::ostringstream extra;
    for (int i = 0; i < e.LayerNum(); ++i) {
        const CVazavLayer* l = e.LayerAt(i);
        extra << i << ": clip " << l->Clipping() << " protect " << l->ProtectAlpha() << " lock " << l->Locked()
              << " draft " << l->Draft() << " mode " << int(l->Mode()) << " colour " << l->Color().argb
              << " link " << l->MaskLinked() << " masking " << l->Masking() << " objects "
              << l->Vector().List().count() << "\n";
    }
    extra << "background " << e.BGColor().argb << " transparent " << e.TransparentBG() << "\n";
    return s + extra.str();
}

// 1-, 8-, 16-, 32- and 64-bit layers, each painted; a vector, a text and a pen
// layer; folder F holding the 8- and 16-bit layers; the 64-bit layer clips onto the
// 32-bit one, which has a mask.
void Build(NLayerActionDoc& d)
{
    // Must come first: the lines below look layers up by the letters e, d and v, and N() returns
    // null for a letter that is not in the stack.
    test::BuildEveryKind(d);
    d.N('e')->SetClipping(true);
    // OpLayer leaves the layer, not its mask, as the operand at the start; the EventLayerOp entry
    // in Actions() can switch it during a run.
    CVazavLayerMask* mask = d.N('d')->CreateMask(CVazavLayerProp::OpLayer);
    test::Dots(mask->Img(), 10, 12, TBpp16{30000});
    if (CVazavVector* o = d.e.AddVector(d.N('v'), 0)) o->SetRect(5, 5, 20, 10);
    if (CVazavVector* o = d.e.AddVector(d.N('v'), 1)) o->SetText(L"hi");
    d.e.SetBGColor(test::Argb(255, 250, 240, 230));
    // The selection spans columns 20 to 59 and rows 14 to 39 of the 96 x 64 document. Columns 20
    // to 29 hold 128 and the rest 255, so fills and clears meet partial coverage, full coverage
    // and unselected pixels.
    CVazavSelect* sel = d.e.AddSelect(d.e.Width(), d.e.Height());
    for (int y = 14; y < 40; ++y)
        for (int x = 20; x < 60; ++x) test::Poke(sel->Mask(), x, y, TBpp8{uint8_t(x < 30 ? 128 : 255)});
    sel->SetKind(CVazavSelect::TypeShape);
    d.e.SetActive(4);
}

using TAction = std::function<void(NLayerActionDoc&, std::mt19937&)>;

// A number from 0 to n - 1. The cast keeps the remainder unsigned, so it cannot be negative. For n
// of 0 or less the result is 0 and nothing is drawn from rng.
int Pick(std::mt19937& rng, int n) { return n <= 0 ? 0 : int(rng() % unsigned(n)); }

// The position in this list is the number printed in the failure trail, and the list's size is the
// bound of the draw. Adding, removing or moving an entry therefore changes which actions a seed
// runs. Return values are ignored, as a refused action is a valid step of a sequence.
const std::vector<TAction>& Actions()
{
    static const std::vector<TAction> actions = {
        [](NLayerActionDoc& d, std::mt19937& r) { EventLayerAdd(d, TLayerAddType(Pick(r, 16))); },
        [](NLayerActionDoc& d, std::mt19937& r) { EventLayerAddFolderAbove(d, Pick(r, 2) == 0); },
        [](NLayerActionDoc& d, std::mt19937& r) {
            CImage32 img(6, 5);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 6; ++x) img.PixelSetNC(x, y, test::Argb(255, uint8_t(x * 40), 9, uint8_t(y)));
            // The position runs from -20 to 99 across and -10 to 79 down, so the 6 x 5 image can
            // lie inside, over an edge or wholly outside: at x = -20 its last column is -15.
            EventLayerAdd(d, &img, Pick(r, 120) - 20, Pick(r, 90) - 10, "Paste");
        },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerAddLM(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerApplyLM(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerEnableLM(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerRemoveLM(d); },
        [](NLayerActionDoc& d, std::mt19937& r) {
            // The bound LayerNum() + 1 lets the first index reach LayerNum(), one past the last
            // layer.
            EventLayerInsert(d, Pick(r, d.e.LayerNum() + 1), d.e.ActiveIndex(), -1);
        },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerDuplicate(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerRemove(d); },
        [](NLayerActionDoc& d, std::mt19937& r) {
            // Values 0 to 7 are read as three option bits, 8 stands for the call without options.
            // For example, 5 is 4 + 1: preserveHidden and includeBackground set, preserveText not.
            const int options = Pick(r, 9);
            if (options == 8) {
                EventLayerMergeAll(d);
                return;
            }
            CLayerMergeInfo info;
            info.preserveHidden = options & 1;
            info.preserveText = options & 2;
            info.includeBackground = options & 4;
            EventLayerMergeAll(d, &info);
        },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerMergeDown(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerMergeFolder(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerMergeSelected(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerCombineInFolder(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerCancelFolder(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerClipping(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerProtectAlpha(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerLocked(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerDraft(d); },
        [](NLayerActionDoc& d, std::mt19937& r) { EventLayerAlpha(d, Pick(r, 512)); },
        [](NLayerActionDoc& d, std::mt19937& r) { EventLayerBlend(d, TBlendMode(Pick(r, 19))); },
        [](NLayerActionDoc& d, std::mt19937& r) {
            EventLayerOp(d, d.e.ActiveIndex(), CVazavLayerProp::TOperand(Pick(r, 2)), "Op");
        },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerMaskLink(d, d.e.ActiveIndex(), "Link"); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerConvert1(d); },
        [](NLayerActionDoc& d, std::mt19937& r) { EventLayerConvert8(d, Pick(r, 2) == 0); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerConvert32(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerConvert64(d); },
        [](NLayerActionDoc& d, std::mt19937& r) {
            // EventLayerApplyForeColor takes no colour argument, so the colour has to be set in
            // the control first. Each uint8_t cast keeps the low 8 bits of a draw; alpha stays
            // 255.
            d.control.SetColor(test::Argb(255, uint8_t(r()), uint8_t(r()), uint8_t(r())));
            EventLayerApplyForeColor(d);
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            EventLayerFill(d, test::Argb(255, uint8_t(r()), uint8_t(r()), uint8_t(r())));
        },
        [](NLayerActionDoc& d, std::mt19937& r) {
            EventLayerFillBorder(d, test::Argb(255, 30, 60, 90), Pick(r, 3), 1 + Pick(r, 4), Pick(r, 2) == 0,
                                 nullptr);
        },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerClear(d); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerClear_Many(d, d.e.AffectedLayerIndex()); },
        [](NLayerActionDoc& d, std::mt19937&) { EventLayerClearThrough(d); },
    };
    return actions;
}

// A new current layer, sometimes with a second flagged layer: no step is recorded.
void Reselect(NLayerActionDoc& d, std::mt19937& r)
{
    // Needed because Pick gives 0 for an empty stack, and 0 is no valid index there.
    if (d.e.LayerNum() == 0) return;
    d.e.SetActive(Pick(r, d.e.LayerNum()));
    // Happens in one of three draws on average. The index may be that of the current layer, in
    // which case no second layer is flagged.
    if (Pick(r, 3) == 0) d.e.Layers().set_selected(Pick(r, d.e.LayerNum()), true);
}

TEST(LayerActionsUndoProperty, UndoAllRestoresRedoAllReplays)
{
    constexpr int kSeeds = 20;
    constexpr int kSteps = 16;
    // Sum of the steps undone over all seeds. 20 seeds of 16 actions make 320 attempts, and the
    // check at the end wants more than 160 steps.
    int recorded = 0;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        NLayerActionDoc d(96, 64);
        Build(d);
        std::mt19937 rng(seed);
        // Taken after Build and before the first action: this is the text that undoing everything
        // has to reach again.
        const std::string initial = State(d.e);
        std::string trail;
        for (int s = 0; s < kSteps; ++s) {
            Reselect(d, rng);
            const int a = Pick(rng, int(Actions().size()));
            // Added before the action runs, so the last number in a failure message is the action
            // that broke the layer relations.
            trail += std::to_string(a) + " ";
            Actions()[size_t(a)](d, rng);
            // Checked after each action, not just at the end, since a later action could remove
            // the damaged layers and hide the break.
            ASSERT_TRUE(d.e.CheckLayerRelation()) << "seed " << seed << " actions " << trail;
        }
        const std::string final = State(d.e);
        int undone = 0;
        // The helper gets the document, both expected texts and the means to take a fresh one;
        // undone brings back its step count. The seed and the trail in the message are what is
        // needed to repeat a failing run.
        test::ExpectUndoAllRedoAll(
            d, initial, final, [&] { return State(d.e); }, [&] { return State(d.e); },
            "seed " + std::to_string(seed) + " actions " + trail, undone);
        // A fatal failure inside a called function leaves only that function. Without this test
        // the loop would go on to the next seed and add a count from a broken run.
        if (HasFatalFailure()) return;
        recorded += undone;
    }
    // Most actions find something to do on this document: the sequences are edits,
    // not a run of refusals.
    EXPECT_GT(recorded, kSeeds * kSteps / 2);
}

} // namespace
} // namespace zelk::layer_actions_undo_property_test
