// Every layer action refuses while another action holds the context's lock flag:
// nothing is recorded and the document stays as it was.
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/edit/edit_layer_merge.h"
#include "_vazav/edit/edit_layer_props.h"
#include "_vazav/edit/edit_layer_stack.h"
#include "tests/_vazav/edit/layer_action_test_util.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelk {
namespace {

using test::NLayerActionDoc;

// One action under test. The loop below calls run on a freshly built document and expects false
// back, so each lambda hands on the action's own result; name labels a failed check.
struct NAction {
    const char* name;
    std::function<bool(NLayerActionDoc&)> run;
};

// The lambdas read ActiveIndex() from d when they run, not when the table is built, since each
// pass has its own document. The result of EventLayerInsert is compared with 0 to make the bool,
// so 0 counts as a refusal. A new layer action is covered here once it has an entry.
const NAction kActions[] = {
    {"add", [](NLayerActionDoc& d) { return EventLayerAdd(d, LayerAdd32Bpp); }},
    {"add folder above", [](NLayerActionDoc& d) { return EventLayerAddFolderAbove(d, true); }},
    {"add image",
     [](NLayerActionDoc& d) {
         CImage32 img(4, 4);
         for (int y = 0; y < 4; ++y)
             for (int x = 0; x < 4; ++x) img.PixelSetNC(x, y, MakeBpp32(0xFF102030u));
         return EventLayerAdd(d, &img, 1, 1, "Paste");
     }},
    {"add mask", [](NLayerActionDoc& d) { return EventLayerAddLM(d); }},
    {"apply mask", [](NLayerActionDoc& d) { return EventLayerApplyLM(d); }},
    {"enable mask", [](NLayerActionDoc& d) { return EventLayerEnableLM(d); }},
    {"remove mask", [](NLayerActionDoc& d) { return EventLayerRemoveLM(d); }},
    {"insert", [](NLayerActionDoc& d) { return EventLayerInsert(d, 0, d.e.ActiveIndex(), -1) != 0; }},
    {"duplicate", [](NLayerActionDoc& d) { return EventLayerDuplicate(d); }},
    {"remove", [](NLayerActionDoc& d) { return EventLayerRemove(d); }},
    {"merge all", [](NLayerActionDoc& d) { return EventLayerMergeAll(d); }},
    {"merge all with options",
     [](NLayerActionDoc& d) {
         CLayerMergeInfo info;
         return EventLayerMergeAll(d, &info);
     }},
    {"merge down", [](NLayerActionDoc& d) { return EventLayerMergeDown(d); }},
    {"merge folder", [](NLayerActionDoc& d) { return EventLayerMergeFolder(d); }},
    {"merge selected", [](NLayerActionDoc& d) { return EventLayerMergeSelected(d); }},
    {"combine", [](NLayerActionDoc& d) { return EventLayerCombineInFolder(d); }},
    {"dissolve", [](NLayerActionDoc& d) { return EventLayerCancelFolder(d); }},
    {"clipping", [](NLayerActionDoc& d) { return EventLayerClipping(d); }},
    {"protect", [](NLayerActionDoc& d) { return EventLayerProtectAlpha(d); }},
    {"lock", [](NLayerActionDoc& d) { return EventLayerLocked(d); }},
    {"draft", [](NLayerActionDoc& d) { return EventLayerDraft(d); }},
    {"opacity", [](NLayerActionDoc& d) { return EventLayerAlpha(d, 10); }},
    {"blend", [](NLayerActionDoc& d) { return EventLayerBlend(d, BlendScreen); }},
    {"operand", [](NLayerActionDoc& d) { return EventLayerOp(d, d.e.ActiveIndex(), CVazavLayerProp::OpLayer, "x"); }},
    {"mask link", [](NLayerActionDoc& d) { return EventLayerMaskLink(d, d.e.ActiveIndex(), "x"); }},
    {"to 1 bit", [](NLayerActionDoc& d) { return EventLayerConvert1(d); }},
    {"to 8 bits", [](NLayerActionDoc& d) { return EventLayerConvert8(d, true); }},
    {"to 32 bits", [](NLayerActionDoc& d) { return EventLayerConvert32(d); }},
    {"to 64 bits", [](NLayerActionDoc& d) { return EventLayerConvert64(d); }},
    {"fore colour", [](NLayerActionDoc& d) { return EventLayerApplyForeColor(d); }},
};

TEST(LayerActionsLock, EveryActionRefusesWhileTheFlagIsHeld)
{
    // The document is built anew for each entry, so an action that does get through cannot disturb
    // the checks of the entries after it.
    for (const NAction& a : kActions) {
        // A current folder b with a masked 8-bit child a, the mask its operand, and
        // a 32-bit layer c on top: every action has something to do.
        NLayerActionDoc d;
        // The child names parent id 2 before a layer has that id; the folder added next takes it.
        // Adding the child first puts it below its folder: a has index 0, b 1 and c 2.
        d.Add(Layer8Bpp, L"a", 1, 2)->CreateMask(CVazavLayerProp::OpMask);
        d.Add(LayerFolder, L"b", 2);
        d.Add(Layer32Bpp, L"c", 3);
        d.e.SetActive(0);
        // Index 2 is c, flagged beside the current layer for the actions that work on several
        // layers. The flag is set after SetActive, the same order as in NLayerActionDoc::Select.
        d.e.Layers().set_selected(2, true);
        const std::string before = test::DocState(d.e);

        // The test itself holds the flag in place of a running action. This is an ASSERT because
        // without the flag the checks below would say nothing about refusing.
        ASSERT_TRUE(d.TryLock());
        EXPECT_FALSE(a.run(d)) << a.name;
        // The return value alone is not enough: an action could answer false after it had recorded
        // a step or changed a layer, so history and document are compared separately.
        EXPECT_FALSE(d.h.CanUndo()) << a.name;
        EXPECT_EQ(test::DocState(d.e), before) << a.name;
        d.Unlock();
    }
}

} // namespace
} // namespace zelk
