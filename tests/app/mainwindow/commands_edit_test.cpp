// The Edit and Select menus on the real main window: each command changes the document
// exactly as its engine action changes the twin, one undo step takes it back and redo
// brings it again; while a stroke is held on the brush thread each refuses and changes
// nothing.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/edit/edit_canvas.h"
#include "_vazav/edit/edit_clipboard.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_fill.h"
#include "_vazav/edit/edit_select.h"
#include "_vazav/edit/select_import.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/layer_prompts.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "tests/app/mainwindow/command_fixture.h"

#include <QAction>

#include <functional>
#include <string>
#include <vector>

namespace cmdfix {
namespace {

using TEdit = std::function<void(zelk::CVazavEditContext&)>;

constexpr uint32_t kForeground = 0xFF2040C0u;
// What the stand-in dialogs answer.
const NExpandAnswer kExpand{3, true};
const NBorderAnswer kBorder{1, 4, false};

struct NEditRow {
    const char* name;
    // The action the menu triggers.
    const char* action;
    // The engine action the twin runs for it.
    TEdit twin;
    // The current layer of both documents before the command.
    int current = kColour;
};

// The history brings a selection back as a shape, or as none when it is empty: the
// kind the command gave it (all, rectangle) is not kept by a redo.
NDocSnapshot RedoForm(NDocSnapshot snap)
{
    const size_t at = snap.text.find("selection kind ");
    if (at == std::string::npos || snap.images.empty()) return snap;
    const auto& mask = snap.images.back().second;
    bool content = false;
    for (uint64_t v : mask) content = content || v != 0;
    const size_t end = snap.text.find(' ', at + 15);
    snap.text.replace(at + 15, end - at - 15, content ? "3" : "0");
    return snap;
}

std::string RowName(const ::testing::TestParamInfo<NEditRow>& info) { return info.param.name; }

// The stand-in dialogs, counting how often they were asked.
struct NPromptStandIns {
    int asked = 0;
    NLayerPrompts previous;
    NPromptStandIns()
    {
        NLayerPrompts p;
        p.expand = [this](bool, NExpandAnswer* a) {
            ++asked;
            *a = kExpand;
            return true;
        };
        p.border = [this](NBorderAnswer* a) {
            ++asked;
            *a = kBorder;
            return true;
        };
        previous = SetLayerPrompts(p);
    }
    ~NPromptStandIns() { SetLayerPrompts(previous); }
};

class EditCommands : public CommandFixture, public ::testing::WithParamInterface<NEditRow> {
protected:
    // Both documents at the row's current layer.
    void Prepare(NTwin& twin)
    {
        const int current = GetParam().current;
        const TEdit select = [current](zelk::CVazavEditContext& e) { e.Core()->SetActive(current); };
        ASSERT_TRUE(Run(select));
        ASSERT_TRUE(twin.Run(select));
    }
    void Command() { Trigger(GetParam().action); }
    NForegroundColour colour{kForeground};
    NPromptStandIns prompts;
};

TEST_P(EditCommands, ChangesTheDocumentAsItsEngineActionInOneUndoStep)
{
    NTwin twin;
    Prepare(twin);
    ExpectLikeTwin([this] { Command(); }, twin, GetParam().twin);
}

TEST_P(EditCommands, RefusesWhileAStrokeIsHeldOnTheBrushThread)
{
    NTwin twin;
    Prepare(twin);
    ExpectRefusedWhileStroking([this] { Command(); });
    EXPECT_EQ(prompts.asked, 0) << "no dialog is offered";
}

const zelk::TBpp32 kFore = zelk::MakeBpp32(kForeground);

INSTANTIATE_TEST_SUITE_P(
    Table, EditCommands,
    ::testing::Values(
        NEditRow{"Cut", "action_EditCut", [](zelk::CVazavEditContext& e) { zelk::EventCut(e); }},
        NEditRow{"RotateLeft", "action_EditRotateLeft",
                 [](zelk::CVazavEditContext& e) { zelk::EventRotate(e, zelk::CanvasRotateLeft, nullptr); }},
        NEditRow{"RotateRight", "action_EditRotateRight",
                 [](zelk::CVazavEditContext& e) { zelk::EventRotate(e, zelk::CanvasRotateRight, nullptr); }},
        NEditRow{"Mirror", "action_EditMirror",
                 [](zelk::CVazavEditContext& e) { zelk::EventRotate(e, zelk::CanvasRotateMirror, nullptr); }},
        NEditRow{"SelectAll", "action_SelectAll",
                 [](zelk::CVazavEditContext& e) { zelk::EventSelectAll(e); }},
        NEditRow{"Deselect", "action_SelectDeselect",
                 [](zelk::CVazavEditContext& e) { zelk::EventSelectDeselect(e); }},
        NEditRow{"Inverse", "action_SelectInverse",
                 [](zelk::CVazavEditContext& e) { zelk::EventSelectInverse(e); }},
        NEditRow{"Expand", "action_SelectExpand",
                 [](zelk::CVazavEditContext& e) {
                     zelk::EventSelectExtend(e, kExpand.width, kExpand.round, nullptr);
                 }},
        NEditRow{"Contract", "action_SelectContract",
                 [](zelk::CVazavEditContext& e) {
                     zelk::EventSelectShrink(e, kExpand.width, kExpand.round, nullptr);
                 }},
        NEditRow{"FromOpacity", "action_SelectFromOpacity",
                 [](zelk::CVazavEditContext& e) { zelk::EventSelectImportLayer(e, kColour, 0, false); }},
        NEditRow{"FromBrightness", "action_SelectFromBrightness",
                 [](zelk::CVazavEditContext& e) { zelk::EventSelectImportLayer(e, kGrey, 1, false); }, kGrey},
        NEditRow{"FromForegroundColour", "action_SelectFore",
                 [](zelk::CVazavEditContext& e) { zelk::EventSelectForeColor(e); }},
        NEditRow{"Border", "action_SelectBorder",
                 [](zelk::CVazavEditContext& e) {
                     zelk::EventLayerFillBorder(e, kFore, kBorder.position, kBorder.width, kBorder.round,
                                                nullptr);
                 }}),
    RowName);

// ---- what the table does not show ----

using EditCommandOnce = CommandFixture;

// Undo and redo by the menu walk the history of a command; a cancelled dialog or a
// prompt never installed changes nothing and records nothing.
TEST_F(EditCommandOnce, UndoAndRedoWalkTheHistoryAndACancelledDialogChangesNothing)
{
    const NDocSnapshot before = Snap();
    Trigger("action_SelectAll");
    const NDocSnapshot all = Snap();
    ASSERT_EQ(UndoSteps(), 1);
    Trigger("action_EditUndo");
    EXPECT_TRUE(SameDocument(before, Snap()));
    Trigger("action_EditRedo");
    EXPECT_TRUE(SameDocument(RedoForm(all), Snap()));

    int asked = 0;
    NLayerPrompts cancel;
    cancel.expand = [&](bool, NExpandAnswer*) { return ++asked, false; };
    cancel.border = [&](NBorderAnswer*) { return ++asked, false; };
    const NLayerPrompts previous = SetLayerPrompts(cancel);
    Trigger("action_SelectExpand");
    Trigger("action_SelectBorder");
    SetLayerPrompts(NLayerPrompts{});
    Trigger("action_SelectContract");
    SetLayerPrompts(previous);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(SameDocument(RedoForm(all), Snap()));
    EXPECT_EQ(UndoSteps(), 1);
}

// A grow or shrink offers the width and corner last accepted, the border dialog its
// last accepted choices; a cancelled dialog leaves them.
TEST_F(EditCommandOnce, TheDialogsStartFromTheirLastAcceptedValues)
{
    std::vector<std::pair<int, bool>> offered;
    std::vector<bool> contracts;
    std::vector<NBorderAnswer> borders;
    NLayerPrompts p;
    p.expand = [&](bool contract, NExpandAnswer* a) {
        offered.emplace_back(a->width, a->round);
        contracts.push_back(contract);
        const bool accept = offered.size() != 2;
        *a = accept ? NExpandAnswer{int(offered.size()) + 6, offered.size() == 1} : NExpandAnswer{99, false};
        return accept;
    };
    p.border = [&](NBorderAnswer* a) {
        borders.push_back(*a);
        *a = NBorderAnswer{0, 9, false};
        return true;
    };
    const NLayerPrompts previous = SetLayerPrompts(p);
    Trigger("action_SelectExpand");   // accepts 7, round
    Trigger("action_SelectContract"); // offered 7, round; cancelled
    Trigger("action_SelectExpand");   // offered 7, round still
    Trigger("action_SelectBorder");
    Trigger("action_SelectBorder");
    SetLayerPrompts(previous);
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[1], std::make_pair(7, true));
    EXPECT_EQ(offered[2], std::make_pair(7, true));
    EXPECT_EQ(contracts, (std::vector<bool>{false, true, false}));
    ASSERT_EQ(borders.size(), 2u);
    EXPECT_EQ(borders[1].position, 0);
    EXPECT_EQ(borders[1].width, 9);
    EXPECT_FALSE(borders[1].round);
}

// A transform in progress: cut drops it before it cuts; undo commits it and takes it
// back as one step.
TEST_F(EditCommandOnce, CutDropsATransformInProgressAndUndoCommitsItFirst)
{
    const auto begin = [this] {
        ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) {
            zelk::CVazavViewFloating* f = e.View()->Floating();
            f->SetType(zelk::CVazavViewFloating::TypeRotZoomKind);
            f->BeginTransform();
        }));
        ASSERT_TRUE(C().View()->Floating()->TransformMode());
    };
    const NDocSnapshot before = Snap();
    begin();
    Trigger("action_EditCut");
    EXPECT_FALSE(C().View()->Floating()->TransformMode());
    NTwin twin;
    ASSERT_TRUE(twin.Run([](zelk::CVazavEditContext& e) { zelk::EventCut(e); }));
    EXPECT_TRUE(SameDocument(twin.Snap(), Snap()));
    EXPECT_EQ(UndoSteps(), 1);

    Undo();
    ASSERT_TRUE(SameDocument(before, Snap()));
    const int redo = RedoSteps();
    begin();
    Trigger("action_EditUndo");
    EXPECT_FALSE(C().View()->Floating()->TransformMode());
    EXPECT_TRUE(SameDocument(before, Snap()));
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_EQ(RedoSteps(), 1) << "the committed transform waits for redo; the cut's redo is gone";
    EXPECT_NE(redo, 0);
}

// The highlight switch only changes how the selection is shown.
TEST_F(EditCommandOnce, HighlightSwitchesTheSelectionDisplayOnly)
{
    zelk::CVazavSystem& system = *zelk::HM()->System();
    const int modeBefore = system.SelectDisplayMode();
    const NDocSnapshot before = Snap();
    QAction* a = W()->Ui()->action_SelectHighlight;
    a->setEnabled(true);
    a->setCheckable(true);
    a->setChecked(false);
    a->trigger();
    EXPECT_EQ(system.SelectDisplayMode(), a->isChecked() ? 3 : 1);
    a->trigger();
    EXPECT_EQ(system.SelectDisplayMode(), a->isChecked() ? 3 : 1);
    EXPECT_TRUE(SameDocument(before, Snap()));
    EXPECT_EQ(UndoSteps(), 0);
    system.SetSelectDisplayMode(modeBefore);
}

// Copying the merged picture leaves the document and its history alone.
TEST_F(EditCommandOnce, CopyMergedChangesNoDocument)
{
    const NDocSnapshot before = Snap();
    Trigger("action_EditCopyMerged");
    EXPECT_TRUE(SameDocument(before, Snap()));
    EXPECT_EQ(UndoSteps(), 0);
}

} // namespace
} // namespace cmdfix
