// The current layer across Undo and Redo of each kind of layer step: Undo gives back
// the layer that was current before the step, Redo the one the step left current.
// Redo of a delete used to pick the layer below the deleted one, though the delete
// itself had left the layer above it current.
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/edit/edit_layer_fill.h"
#include "_vazav/edit/edit_layer_merge.h"
#include "_vazav/edit/edit_layer_props.h"
#include "_vazav/edit/edit_layer_stack.h"
#include "tests/_vazav/edit/layer_action_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zelk::test::undo_current_layer_test {

struct NStepCase {
    const char* what;
    char current;
    std::function<bool(NLayerActionDoc&)> step;
};

const NStepCase kSteps[] = {
    {"add", 'b', [](NLayerActionDoc& d) { return EventLayerAdd(d, LayerAdd32Bpp); }},
    {"add folder", 'b', [](NLayerActionDoc& d) { return EventLayerAdd(d, LayerAddFolder); }},
    {"delete bottom", 'a', [](NLayerActionDoc& d) { return EventLayerRemove(d); }},
    {"delete", 'b', [](NLayerActionDoc& d) { return EventLayerRemove(d); }},
    {"delete top", 'd', [](NLayerActionDoc& d) { return EventLayerRemove(d); }},
    {"duplicate", 'b', [](NLayerActionDoc& d) { return EventLayerDuplicate(d); }},
    {"merge down", 'c', [](NLayerActionDoc& d) { return EventLayerMergeDown(d); }},
    {"move up", 'b', [](NLayerActionDoc& d) { return EventLayerInsert_One(d, 3, 1, -1); }},
    {"move down", 'c', [](NLayerActionDoc& d) { return EventLayerInsert_One(d, 0, 2, -1); }},
    {"fill", 'b', [](NLayerActionDoc& d) { return EventLayerFill(d, MakeBpp32(0xff102030u)) != 0; }},
    {"opacity", 'b', [](NLayerActionDoc& d) { return EventLayerAlpha(d, 100); }},
    {"clipping", 'b', [](NLayerActionDoc& d) { return EventLayerClipping(d); }},
    {"lock", 'b', [](NLayerActionDoc& d) { return EventLayerLocked(d); }},
    {"protect alpha", 'b', [](NLayerActionDoc& d) { return EventLayerProtectAlpha(d); }},
    {"blend", 'b', [](NLayerActionDoc& d) { return EventLayerBlend(d, TBlendMode(3)); }},
};

TEST(UndoCurrentLayer, UndoAndRedoLeaveTheLayerTheUserHadCurrent)
{
    for (const NStepCase& c : kSteps) {
        SCOPED_TRACE(c.what);
        NLayerActionDoc d;
        d.Stack("abcd");
        d.Select(std::string(1, c.current));
        const int beforeId = d.e.ActiveLayer()->ID(), beforeIndex = d.e.ActiveIndex();
        ASSERT_TRUE(c.step(d));
        const int afterId = d.e.ActiveLayer()->ID(), afterIndex = d.e.ActiveIndex();
        d.UndoOne();
        ASSERT_NE(d.e.ActiveLayer(), nullptr);
        EXPECT_EQ(d.e.ActiveLayer()->ID(), beforeId);
        EXPECT_EQ(d.e.ActiveIndex(), beforeIndex);
        d.RedoOne();
        ASSERT_NE(d.e.ActiveLayer(), nullptr);
        EXPECT_EQ(d.e.ActiveLayer()->ID(), afterId);
        EXPECT_EQ(d.e.ActiveIndex(), afterIndex);
    }
}

} // namespace zelk::test::undo_current_layer_test
