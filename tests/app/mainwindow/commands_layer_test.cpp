// The Layer menu on the real main window: each command changes the document exactly as
// its engine action changes the twin, one undo step takes it back and redo brings it
// again; while a stroke is held on the brush thread each refuses and changes nothing.
// Then the mask and stencil conversions, the dialogs' starting values and the pen's
// eraser end.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/edit/edit_layer_fill.h"
#include "_vazav/edit/edit_layer_flip.h"
#include "_vazav/edit/edit_layer_merge.h"
#include "_vazav/edit/edit_layer_move.h"
#include "_vazav/edit/edit_layer_props.h"
#include "_vazav/edit/edit_layer_stack.h"
#include "_vazav/edit/edit_layer_transform.h"
#include "_vazav/edit/edit_material.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_overlay.h"
#include "_vazav/layer/undo.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/dialog_debug.h"
#include "app/docks/widget_color_history.h"
#include "app/mainwindow/layer_prompts.h"
#include "app/mainwindow/mainwindow.h"
#include "tests/app/mainwindow/command_fixture.h"

#include <QCoreApplication>
#include <QDockWidget>

#include <functional>
#include <string>
#include <vector>

namespace cmdfix::commands_layer_test {
namespace {

using TEdit = std::function<void(zelk::CVazavEditContext&)>;
using TSlot = void (MainWindow::*)();

constexpr uint32_t kForeground = 0xFF30A050u;
constexpr double kTypedAngle = 30;
const NMergeAllAnswer kMergeAll{true, false, true};
const NFrameLineAnswer kFrameLine{6, zelk::MakeBpp32(0xFFE01020u)};

// A panel frame on the current layer, for the material rows.
void AddFrame(zelk::CVazavEditContext& e) { zelk::EventAddMaterialKoma(e, 12, 10, 60, 40, 3, false); }

struct NLayerRow {
    const char* name;
    TSlot slot;
    TEdit twin;
    int current = kColour;
    // Run on both documents before the command, its steps then forgotten.
    TEdit setup = nullptr;
};

std::string RowName(const ::testing::TestParamInfo<NLayerRow>& info) { return info.param.name; }

TEdit Add(zelk::TLayerAddType kind)
{
    return [kind](zelk::CVazavEditContext& e) { zelk::EventLayerAdd(e, kind); };
}

// The property step and the switch the mask and stencil commands make on a plain 8-bit
// layer: it starts masking with the type.
TEdit StartMasking(int type)
{
    return [type](zelk::CVazavEditContext& e) {
        zelk::CVazavEngine& d = *e.Core();
        zelk::CVazavLayer& l = *d.LayerAt(d.ActiveIndex());
        e.Undo()->PushUndoLayerProp(d.ActiveIndex(), l.Prop(), l.Effect().Prop(), "");
        l.SetMasking(true);
        l.SetMaskingType(type);
    };
}

struct NPromptStandIns {
    int asked = 0;
    NLayerPrompts previous;
    NPromptStandIns()
    {
        NLayerPrompts p;
        p.mergeAll = [this](NMergeAllAnswer* a) {
            ++asked;
            *a = kMergeAll;
            return true;
        };
        p.rotate = [this](double* degrees) {
            ++asked;
            *degrees = kTypedAngle;
            return true;
        };
        p.frameLine = [this](NFrameLineAnswer* a) {
            ++asked;
            *a = kFrameLine;
            return true;
        };
        previous = SetLayerPrompts(p);
    }
    ~NPromptStandIns() { SetLayerPrompts(previous); }
};

class LayerCommands : public CommandFixture, public ::testing::WithParamInterface<NLayerRow> {
protected:
    void Prepare(NTwin& twin)
    {
        const NLayerRow& row = GetParam();
        const TEdit prepare = [&row](zelk::CVazavEditContext& e) {
            e.Core()->SetActive(row.current);
            if (row.setup) row.setup(e);
            e.Undo()->Clear();
        };
        ASSERT_TRUE(Run(prepare));
        ASSERT_TRUE(twin.Run(prepare));
    }
    void Command() { (W()->*GetParam().slot)(); }
    NForegroundColour colour{kForeground};
    NPromptStandIns prompts;
};

TEST_P(LayerCommands, ChangesTheDocumentAsItsEngineActionInOneUndoStep)
{
    NTwin twin;
    Prepare(twin);
    ExpectLikeTwin([this] { Command(); }, twin, GetParam().twin);
}

TEST_P(LayerCommands, RefusesWhileAStrokeIsHeldOnTheBrushThread)
{
    NTwin twin;
    Prepare(twin);
    // A stroke needs a layer with pixels: on a folder row it is drawn below the folder.
    if (Engine().LayerAt(Engine().ActiveIndex())->IsFolder()) {
        ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) { e.Core()->SetActiveTo(kTone); }));
    }
    ExpectRefusedWhileStroking([this] { Command(); });
    EXPECT_EQ(prompts.asked, 0) << "no dialog is offered";
}

const zelk::TBpp32 kFore = zelk::MakeBpp32(kForeground);

INSTANTIATE_TEST_SUITE_P(
    Table, LayerCommands,
    ::testing::Values(NLayerRow{"Add1", &MainWindow::onLayerAdd1, Add(zelk::LayerAdd1Bpp)},
                      NLayerRow{"Add8", &MainWindow::onLayerAdd8, Add(zelk::LayerAdd8Bpp)},
                      NLayerRow{"Add32", &MainWindow::onLayerAdd32, Add(zelk::LayerAdd32Bpp)},
                      NLayerRow{"Add64", &MainWindow::onLayerAdd64, Add(zelk::LayerAdd64Bpp)},
                      NLayerRow{"AddARGB", &MainWindow::onLayerAddARGB, Add(zelk::LayerAddColor)},
                      NLayerRow{"AddDensity", &MainWindow::onLayerAddDensity, Add(zelk::LayerAddDensity)},
                      NLayerRow{"AddPen", &MainWindow::onLayerAddPen, Add(zelk::LayerAddPen)},
                      NLayerRow{"AddAdjust", &MainWindow::onLayerAddAdjust, Add(zelk::LayerAddAdjust)},
                      NLayerRow{"AddFolder", &MainWindow::onLayerAddFolder,
                                [](zelk::CVazavEditContext& e) {
                                    zelk::EventLayerAdd(e, zelk::HM()->System()->LayerFolderType() == 0
                                                               ? zelk::LayerAddFolder
                                                               : zelk::LayerAddFolderNormal);
                                }},
                      NLayerRow{"AddMask", &MainWindow::onLayerAddMask, Add(zelk::LayerAddMask)},
                      NLayerRow{"AddStencil", &MainWindow::onLayerAddStencil, Add(zelk::LayerAddStencil)},
                      NLayerRow{"AddLayerMask", &MainWindow::onLayerAddLM,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerAddLM(e); }},
                      NLayerRow{"RemoveLayerMask", &MainWindow::onLayerRemoveLM,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerRemoveLM(e); }, kMasked},
                      NLayerRow{"ApplyLayerMask", &MainWindow::onLayerApplyLM,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerApplyLM(e); }, kMasked},
                      // Edits going to the pixels: the history of this switch keeps the mask's state
                      // only, not which of the two the edits went to.
                      NLayerRow{"EnableLayerMask", &MainWindow::onLayerEnableLM,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerEnableLM(e); }, kMasked,
                                [](zelk::CVazavEditContext& e) {
                                    e.Core()->LayerAt(kMasked)->SetOp(zelk::CVazavLayerProp::OpLayer);
                                }},
                      NLayerRow{"Duplicate", &MainWindow::onLayerDuplicate,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerDuplicate(e); }},
                      NLayerRow{"Remove", &MainWindow::onLayerRemove,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerRemove(e); }},
                      NLayerRow{"MergeDown", &MainWindow::onLayerMerge,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerMergeDown(e); }},
                      NLayerRow{"MergeFolder", &MainWindow::onLayerMergeFolder,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerMergeFolder(e); }, kFolderB},
                      NLayerRow{"CombineInFolder", &MainWindow::onLayerCombineInFolder,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerCombineInFolder(e); }},
                      NLayerRow{"MergeAll", &MainWindow::onLayerMergeAll,
                                [](zelk::CVazavEditContext& e) {
                                    zelk::CLayerMergeInfo info;
                                    info.preserveHidden = kMergeAll.keepHidden;
                                    info.preserveText = kMergeAll.keepText;
                                    info.includeBackground = kMergeAll.withBackground;
                                    zelk::EventLayerMergeAll(e, &info);
                                }},
                      NLayerRow{"Convert64", &MainWindow::onLayerConvert64,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerConvert64(e); }},
                      NLayerRow{"Convert32", &MainWindow::onLayerConvert32,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerConvert32(e); }, kGrey},
                      NLayerRow{"Convert8", &MainWindow::onLayerConvert8,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerConvert8(e, false); }},
                      NLayerRow{"Convert1", &MainWindow::onLayerConvert1,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerConvert1(e); }},
                      NLayerRow{"ConvertMask", &MainWindow::onLayerConvertMask, StartMasking(0), kGrey},
                      NLayerRow{"ConvertStencil", &MainWindow::onLayerConvertStencil, StartMasking(1), kGrey},
                      NLayerRow{"Fill", &MainWindow::onLayerFill,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerFill(e, kFore); }},
                      NLayerRow{"Clear", &MainWindow::onLayerClear,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerClear(e); }},
                      NLayerRow{"ClearThrough", &MainWindow::onLayerClearThrough,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerClearThrough(e); }},
                      NLayerRow{"UpsideDown", &MainWindow::onLayerRotateV,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerUpsideDown(e); }},
                      NLayerRow{"Mirror", &MainWindow::onLayerRotateH,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerMirror(e); }},
                      NLayerRow{"AlignTopLeft", &MainWindow::onLayerAlign0,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerMoveAlign(e, 0); }},
                      NLayerRow{"AlignCentre", &MainWindow::onLayerAlign4,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerMoveAlign(e, 4); }},
                      NLayerRow{"AlignBottomRight", &MainWindow::onLayerAlign8,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerMoveAlign(e, 8); }},
                      NLayerRow{"RotateByAngle", &MainWindow::onLayerRotateDegree,
                                [](zelk::CVazavEditContext& e) {
                                    zelk::EventLayerRotateDeg(e, -kTypedAngle, true, nullptr);
                                }},
                      NLayerRow{
                          "MaterialRasterize", &MainWindow::onLayerMaterialRasterize,
                          [](zelk::CVazavEditContext& e) { zelk::EventMergeMaterial(e, "Merge Material"); },
                          kColour, &AddFrame},
                      NLayerRow{"MaterialProperty", &MainWindow::onLayerMaterialProperty,
                                [](zelk::CVazavEditContext& e) {
                                    zelk::CVazavEngine& d = *e.Core();
                                    zelk::CVazavLayer& l = *d.LayerAt(d.ActiveIndex());
                                    e.Undo()->PushUndoMatMove(&l, d.ActiveIndex(), "");
                                    d.Edit();
                                    auto& list = l.Overlay().Materials();
                                    list.item(list.current())->Prop().m_lineWidth = kFrameLine.width;
                                    list.item(list.current())->Prop().m_color = kFrameLine.colour;
                                    l.Overlay().Update();
                                },
                                kColour, &AddFrame},
                      // The flag toggles go through the layer dock's property strip.
                      NLayerRow{"ProtectAlpha", &MainWindow::onLayerProtectAlpha,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerProtectAlpha(e); }},
                      NLayerRow{"Clipping", &MainWindow::onLayerClipping,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerClipping(e); }},
                      NLayerRow{"Lock", &MainWindow::onLayerLock,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerLocked(e); }},
                      NLayerRow{"Draft", &MainWindow::onLayerDraft,
                                [](zelk::CVazavEditContext& e) { zelk::EventLayerDraft(e); }}),
    RowName);

// ---- what the table does not show ----

using LayerCommandOnce = CommandFixture;

zelk::CVazavLayer& Grey(const zelk::CVazavEngine& e) { return *e.LayerAt(kGrey); }

// Mask and stencil commands walk an 8-bit layer through its masking states, one step
// each, every step leaving a saved document changed (the file keeps the state, so the
// window must ask before closing); on a colour layer they do nothing at all.
TEST_F(LayerCommandOnce, MaskAndStencilCommandsWalkTheMaskingStates)
{
    ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) { e.Core()->SetActive(kGrey); }));
    const struct {
        TSlot command;
        bool masking;
        int type;
    } walk[] = {
        {&MainWindow::onLayerConvertStencil, true, 1},  // plain -> stencil
        {&MainWindow::onLayerConvertMask, true, 0},     // stencil -> mask
        {&MainWindow::onLayerConvertStencil, true, 1},  // mask -> stencil
        {&MainWindow::onLayerConvertStencil, false, 1}, // stencil again -> plain
        {&MainWindow::onLayerConvertMask, true, 0},     // plain -> mask
        {&MainWindow::onLayerConvertMask, false, 0},    // mask again -> plain
    };
    int step = 0;
    for (const auto& w : walk) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) { e.Core()->Save(); }));
        (W()->*w.command)();
        EXPECT_TRUE(Canvas()->IsEdited());
        EXPECT_EQ(Grey(Engine()).Masking(), w.masking);
        EXPECT_EQ(Grey(Engine()).MaskingType(), w.type);
        EXPECT_EQ(UndoSteps(), ++step);
    }
    // Back through the history to the plain layer.
    for (int i = 0; i < step; ++i) Undo();
    EXPECT_FALSE(Grey(Engine()).Masking());
    EXPECT_EQ(Grey(Engine()).MaskingType(), 0);

    ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) { e.Core()->SetActive(kColour); }));
    const NDocSnapshot before = Snap();
    W()->onLayerConvertMask();
    W()->onLayerConvertStencil();
    EXPECT_TRUE(SameDocument(before, Snap()));
    EXPECT_EQ(RedoSteps(), step) << "no step was pushed over the redo steps";
}

// Rows that change nothing: a mask-or-stencil choice outside the two, an angle of 0,
// cancelled dialogs, a property dialog on a layer without a frame.
TEST_F(LayerCommandOnce, RefusedChoicesChangeNothingAndRecordNothing)
{
    int asked = 0;
    NLayerPrompts p;
    p.rotate = [&](double* degrees) {
        ++asked;
        *degrees = 0;
        return true;
    };
    p.mergeAll = [&](NMergeAllAnswer*) { return ++asked, false; };
    p.frameLine = [&](NFrameLineAnswer*) { return ++asked, true; };
    const NLayerPrompts previous = SetLayerPrompts(p);
    const NDocSnapshot before = Snap();
    W()->addMaskStencil(2);
    W()->onLayerRotateDegree();
    W()->onLayerMergeAll();
    W()->onLayerMaterialProperty();
    SetLayerPrompts(previous);
    EXPECT_EQ(asked, 2) << "no frame: no property dialog";
    EXPECT_TRUE(SameDocument(before, Snap()));
    EXPECT_EQ(UndoSteps(), 0);

    // An image material has no property dialog either.
    ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) {
        zelk::CImage32 picture(20, 10);
        ASSERT_TRUE(zelk::EventAddMaterial(e, &picture, 30, 30));
        e.Undo()->Clear();
    }));
    const NDocSnapshot withImage = Snap();
    const NLayerPrompts again = SetLayerPrompts(p);
    W()->onLayerMaterialProperty();
    W()->ShowMaterialProp();
    SetLayerPrompts(again);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(SameDocument(withImage, Snap()));
    EXPECT_EQ(UndoSteps(), 0);
}

// A document holding its most layers takes no new layer and no mask command.
TEST_F(LayerCommandOnce, AFullStackTakesNoLayerAndNoMaskCommand)
{
    ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) {
        zelk::CVazavEngine& d = *e.Core();
        while (d.CanAddLayer()) {
            zelk::CVazavLayer* l = d.AppendLayer(nullptr);
            ASSERT_NE(l, nullptr);
            l->Initialize(zelk::LayerFolder, d.Width(), d.Height(), &d);
        }
        d.SetActive(kMasked);
    }));
    ASSERT_EQ(Engine().LayerNum(), 1024);
    const NDocSnapshot before = Snap();
    for (TSlot slot :
         {&MainWindow::onLayerAdd32, &MainWindow::onLayerAddFolder, &MainWindow::onLayerAddLM,
          &MainWindow::onLayerRemoveLM, &MainWindow::onLayerApplyLM, &MainWindow::onLayerEnableLM})
        (W()->*slot)();
    EXPECT_TRUE(SameDocument(before, Snap()));
    EXPECT_EQ(UndoSteps(), 0);
    // One fewer, and the mask goes.
    ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) { e.Core()->SetActive(e.Core()->LayerNum() - 1); }));
    W()->onLayerRemove();
    ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) { e.Core()->SetActive(kMasked); }));
    W()->onLayerRemoveLM();
    EXPECT_FALSE(Engine().LayerAt(kMasked)->HasMask());
}

// A fill puts its colour at the head of the shown colour history; a refused fill does not.
TEST_F(LayerCommandOnce, AFillHeadsTheColourHistoryOnlyWhenItRan)
{
    QDockWidget* dock = W()->Dock(TMenuPanel::ColorHistory);
    ASSERT_NE(dock, nullptr);
    // The history is kept only while it is shown: the dock is shown right before each fill.
    const auto showHistory = [&] {
        dock->show();
        dock->raise();
        QCoreApplication::processEvents();
        return W()->ColorHistoryDock()->isVisible();
    };
    const auto head = [this] {
        return W()->ColorHistory().empty() ? 0u : W()->ColorHistory().front().color.argb;
    };
    const NForegroundColour refused(0xFF102030u);
    HoldStroke();
    ASSERT_TRUE(showHistory());
    W()->onLayerFill();
    ReleaseStroke();
    EXPECT_NE(head(), 0xFF102030u);
    const NForegroundColour ran(0xFF405060u);
    ASSERT_TRUE(showHistory());
    W()->onLayerFill();
    EXPECT_EQ(head(), 0xFF405060u);
}

// A 3D layer gets its own name; merge all offers its last accepted choices.
TEST_F(LayerCommandOnce, ThreeDLayerNameAndMergeAllStartingChoices)
{
    W()->onLayerAdd3D();
    ASSERT_EQ(Engine().LayerNum(), kLayerCount + 1);
    EXPECT_EQ(Engine().LayerAt(Engine().ActiveIndex())->Name(), L"3D Perspective");

    std::vector<std::vector<bool>> offered;
    NLayerPrompts p;
    p.mergeAll = [&](NMergeAllAnswer* a) {
        offered.push_back({a->keepHidden, a->keepText, a->withBackground});
        *a = offered.size() == 1 ? NMergeAllAnswer{true, true, false} : NMergeAllAnswer{false, true, true};
        return offered.size() == 1;
    };
    const NLayerPrompts previous = SetLayerPrompts(p);
    W()->onLayerMergeAll();
    W()->onLayerMergeAll();
    W()->onLayerMergeAll();
    SetLayerPrompts(previous);
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[1], (std::vector<bool>{true, true, false}));
    EXPECT_EQ(offered[2], (std::vector<bool>{true, true, false})) << "a cancel keeps them";
}

// The pen's eraser end switches to the eraser (the selection eraser from the selection
// pen) and back when it leaves; already erasing, it switches nothing.
TEST_F(LayerCommandOnce, EraserEndSwitchesTheToolAndBack)
{
    const struct {
        const char* name;
        int start;
        int during;
        // The tool the user picks while the eraser end is in use; -1 none.
        int picked;
        int after;
    } rows[] = {
        {"brush", ToolIndexBrush, ToolIndexEraser, -1, ToolIndexBrush},
        {"fill", ToolIndexFill, ToolIndexEraser, -1, ToolIndexFill},
        {"selection pen", ToolIndexSelectPen, ToolIndexSelectErase, -1, ToolIndexSelectPen},
        {"already the eraser", ToolIndexEraser, ToolIndexEraser, -1, ToolIndexEraser},
        {"already the selection eraser", ToolIndexSelectErase, ToolIndexSelectErase, -1,
         ToolIndexSelectErase},
        // The user went back to the saved tool by hand: lifting restores it, and the
        // next lift does so again.
        {"picked back", ToolIndexBrush, ToolIndexEraser, ToolIndexBrush, ToolIndexBrush},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        W()->setTool(r.start);
        ASSERT_EQ(W()->currentToolIndex(), r.start);
        W()->SetTailMode(true);
        EXPECT_EQ(W()->currentToolIndex(), r.during);
        W()->SetTailMode(true);
        EXPECT_EQ(W()->currentToolIndex(), r.during) << "a second report changes nothing";
        if (r.picked >= 0) W()->setTool(r.picked);
        W()->SetTailMode(false);
        EXPECT_EQ(W()->currentToolIndex(), r.after);
        // Leaving again without a new eraser end: at most the saved tool once more.
        W()->setTool(ToolIndexHand);
        W()->SetTailMode(false);
        EXPECT_EQ(W()->currentToolIndex(), r.picked >= 0 ? r.after : int(ToolIndexHand));
    }
}

} // namespace
} // namespace cmdfix::commands_layer_test
