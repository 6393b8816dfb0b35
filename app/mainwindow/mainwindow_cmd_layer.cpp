// The Layer menu's commands on the active canvas, the layer functions they share with
// the layer dock, and the tool switch of the pen's eraser end.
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
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_overlay.h"
#include "_vazav/layer/undo.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/i18n/trans_menus.h"
#include "app/mainwindow/layer_prompts.h"
#include "app/mainwindow/main_misc_layer.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/mainwindow_cmd_common.h"
#include "zelk/core/libzelk_sys.h"

namespace {

// NAVI_R, CHILD_R and LAYER_R: the stack or a layer's place changed.
constexpr int32_t UPDATE_STACK = 0xA20;
// LAYER, NAVI and CHILD: the current layer's pixels changed.
constexpr int32_t UPDATE_PIXELS = 0x111;
// CHILD_R: only the canvas shows it.
constexpr int32_t UPDATE_CANVAS = 0x200;

struct NWaitCursor {
    int id = zelk::BeginWaitCursor();
    ~NWaitCursor() { zelk::EndWaitCursor(id); }
};

using TAction = std::function<void(zelk::CVazavEditContext&)>;

// What the merge-all dialog offers next: its last accepted choices, kept until the
// program ends.
NMergeAllAnswer g_mergeAllLast;

// The current layer of the document, null when the index lies outside the stack.
zelk::CVazavLayer* Current(const zelk::CVazavEngine& d)
{
    const int i = d.ActiveIndex();
    return d.LayerNum() > 0 && i >= 0 && i < d.LayerNum() ? d.LayerAt(i) : nullptr;
}

// The add and mask commands' tests: a canvas with room for a layer, no brush input
// waiting, not busy; then the transform dropped and the floating edit committed.
WidgetCanvas* AddRoad(MainWindow& w)
{
    WidgetCanvas* c = cmdroad::Document(w);
    if (!c || !c->Canvas()->Engine().CanAddLayer() || c->BrushQueueBusy()) return nullptr;
    return cmdroad::Guard(w) ? c : nullptr;
}

} // namespace

namespace MainMisc {

void OnLayerAdd(zelk::TLayerAddType kind)
{
    MainWindow* w = Main();
    WidgetCanvas* c = w ? AddRoad(*w) : nullptr;
    if (!c) return;
    cmdroad::Edit(c, [kind](zelk::CVazavEditContext& e) {
        if (!zelk::EventLayerAdd(e, kind) || kind != zelk::LayerAdd3D) return;
        if (zelk::CVazavLayer* l = Current(*e.Core())) l->SetName(Trans_StrMenuSnap(12).toStdWString());
    });
    c->onUpdate();
    w->AfterEditLayer();
}

void OnLayerLM(int operation)
{
    MainWindow* w = Main();
    WidgetCanvas* c = w ? AddRoad(*w) : nullptr;
    if (!c) return;
    cmdroad::Edit(c, [operation](zelk::CVazavEditContext& e) {
        switch (operation) {
        case 0: zelk::EventLayerAddLM(e); break;
        case 1: zelk::EventLayerRemoveLM(e); break;
        case 2: zelk::EventLayerApplyLM(e); break;
        case 3: zelk::EventLayerEnableLM(e); break;
        default: break;
        }
    });
    c->onUpdate();
    w->AfterEditLayer();
}

void OnLayerRotateDegree()
{
    MainWindow* w = Main();
    if (!w || !cmdroad::Guard(*w)) return;
    WidgetCanvas* c = cmdroad::Document(*w);
    if (!c) return;
    double degrees = 0;
    const bool accepted = PromptRotate(&degrees);
    w->AfterShowDialog();
    if (!accepted || degrees == 0) return;
    const NQtProgressBracket progress;
    int32_t flags = 0;
    // The engine turns clockwise for a positive angle; the user's angle turns the other way.
    cmdroad::Edit(c, [&](zelk::CVazavEditContext& e) {
        flags = zelk::EventLayerRotateDeg(e, -degrees, true, &QtProgress);
    });
    w->vazavUpdate(flags);
}

} // namespace MainMisc

// ---- new layers ----

void MainWindow::onLayerAdd1() { MainMisc::OnLayerAdd(zelk::LayerAdd1Bpp); }
void MainWindow::onLayerAdd8() { MainMisc::OnLayerAdd(zelk::LayerAdd8Bpp); }
void MainWindow::onLayerAdd32() { MainMisc::OnLayerAdd(zelk::LayerAdd32Bpp); }
void MainWindow::onLayerAdd64() { MainMisc::OnLayerAdd(zelk::LayerAdd64Bpp); }
void MainWindow::onLayerAddARGB() { MainMisc::OnLayerAdd(zelk::LayerAddColor); }
void MainWindow::onLayerAddDensity() { MainMisc::OnLayerAdd(zelk::LayerAddDensity); }
void MainWindow::onLayerAddPen() { MainMisc::OnLayerAdd(zelk::LayerAddPen); }
void MainWindow::onLayerAddAdjust() { MainMisc::OnLayerAdd(zelk::LayerAddAdjust); }
void MainWindow::onLayerAdd3D() { MainMisc::OnLayerAdd(zelk::LayerAdd3D); }

void MainWindow::onLayerAddFolder()
{
    MainMisc::OnLayerAdd(zelk::HM()->System()->LayerFolderType() == 0 ? zelk::LayerAddFolder
                                                                      : zelk::LayerAddFolderNormal);
}

void MainWindow::addMaskStencil(int which)
{
    if (which == 0) MainMisc::OnLayerAdd(zelk::LayerAddMask);
    if (which == 1) MainMisc::OnLayerAdd(zelk::LayerAddStencil);
    vazavUpdate(UPDATE_STACK);
}

void MainWindow::onLayerAddLM() { MainMisc::OnLayerLM(0); }
void MainWindow::onLayerRemoveLM() { MainMisc::OnLayerLM(1); }
void MainWindow::onLayerApplyLM() { MainMisc::OnLayerLM(2); }
void MainWindow::onLayerEnableLM() { MainMisc::OnLayerLM(3); }

// ---- the stack ----

namespace {

// A canvas without brush input waiting, the guard, the action, the refresh.
void Stack(MainWindow& w, const TAction& action)
{
    WidgetCanvas* c = cmdroad::Document(w);
    if (!c || c->BrushQueueBusy() || !cmdroad::Guard(w)) return;
    cmdroad::Edit(c, action);
    w.AfterEditLayer();
}

} // namespace

void MainWindow::onLayerDuplicate()
{
    Stack(*this, [](zelk::CVazavEditContext& e) { zelk::EventLayerDuplicate(e); });
}

void MainWindow::onLayerRemove()
{
    WidgetCanvas* c = cmdroad::Document(*this);
    if (!c || !c->Canvas()->Engine().CanRemoveLayer()) return;
    Stack(*this, [](zelk::CVazavEditContext& e) { zelk::EventLayerRemove(e); });
}

void MainWindow::onLayerMerge()
{
    Stack(*this, [](zelk::CVazavEditContext& e) { zelk::EventLayerMergeDown(e); });
}

void MainWindow::onLayerMergeFolder()
{
    Stack(*this, [](zelk::CVazavEditContext& e) { zelk::EventLayerMergeFolder(e); });
}

void MainWindow::onLayerCombineInFolder()
{
    Stack(*this, [](zelk::CVazavEditContext& e) { zelk::EventLayerCombineInFolder(e); });
}

void MainWindow::onLayerMergeAll()
{
    WidgetCanvas* c = cmdroad::Document(*this);
    if (!c || c->BrushQueueBusy() || !cmdroad::Guard(*this)) return;
    NMergeAllAnswer answer = g_mergeAllLast;
    const bool accepted = PromptMergeAll(&answer);
    AfterShowDialog();
    if (!accepted) return;
    g_mergeAllLast = answer;
    NWaitCursor wait;
    zelk::CLayerMergeInfo info;
    info.preserveHidden = answer.keepHidden;
    info.preserveText = answer.keepText;
    info.includeBackground = answer.withBackground;
    cmdroad::Edit(c, [&info](zelk::CVazavEditContext& e) { zelk::EventLayerMergeAll(e, &info); });
    vazavUpdate(UPDATE_STACK);
}

// ---- depth and masking ----

namespace {

void Convert(MainWindow& w, const TAction& action)
{
    WidgetCanvas* c = cmdroad::Document(w);
    if (!c || !cmdroad::Guard(w)) return;
    cmdroad::Edit(c, action);
    w.AfterEditLayer();
}

// type 0 the mask command, 1 the stencil command.
void ConvertMasking(MainWindow& w, int type)
{
    WidgetCanvas* c = cmdroad::Document(w);
    if (!c) return;
    const zelk::CVazavLayer* l = Current(c->Canvas()->Engine());
    if (!l || !l->Is8Bpp() || !cmdroad::Guard(w)) return;
    cmdroad::Edit(c, [type](zelk::CVazavEditContext& e) {
        zelk::CVazavEngine& d = *e.Core();
        zelk::CVazavLayer* layer = Current(d);
        if (!layer || !layer->Is8Bpp()) return;
        e.Undo()->PushUndoLayerProp(d.ActiveIndex(), layer->Prop(), layer->Effect().Prop(), "");
        // A layer masking the other way only changes its type.
        const bool otherWay = layer->Masking() && layer->MaskingType() != type;
        if (!otherWay) layer->SetMasking(!layer->Masking());
        layer->SetMaskingType(type);
        // The file keeps the masking state: closing must ask before it is lost.
        d.Edit();
    });
    w.AfterEditLayer();
}

} // namespace

void MainWindow::onLayerConvert64()
{
    Convert(*this, [](zelk::CVazavEditContext& e) { zelk::EventLayerConvert64(e); });
}

void MainWindow::onLayerConvert32()
{
    Convert(*this, [](zelk::CVazavEditContext& e) { zelk::EventLayerConvert32(e); });
}

void MainWindow::onLayerConvert8()
{
    Convert(*this, [](zelk::CVazavEditContext& e) { zelk::EventLayerConvert8(e, false); });
}

void MainWindow::onLayerConvert1()
{
    Convert(*this, [](zelk::CVazavEditContext& e) { zelk::EventLayerConvert1(e); });
}

void MainWindow::onLayerConvertMask() { ConvertMasking(*this, 0); }
void MainWindow::onLayerConvertStencil() { ConvertMasking(*this, 1); }

// ---- pixels of the current layer ----

namespace {

// The guard, the busy cursor and the action; then the flags it returned, or with
// fixed set those instead. False when the command did not run.
bool Pixels(MainWindow& w, const std::function<int32_t(zelk::CVazavEditContext&)>& action, int32_t fixed)
{
    if (!cmdroad::Guard(w)) return false;
    WidgetCanvas* c = cmdroad::Document(w);
    if (!c) return false;
    NWaitCursor wait;
    int32_t flags = 0;
    const bool ran = cmdroad::Edit(c, [&](zelk::CVazavEditContext& e) { flags = action(e); });
    w.vazavUpdate(fixed ? fixed : flags);
    return ran;
}

} // namespace

void MainWindow::onLayerFill()
{
    const zelk::TBpp32 colour = zelk::HM()->Control()->Color();
    const auto fill = [colour](zelk::CVazavEditContext& e) { return zelk::EventLayerFill(e, colour); };
    if (Pixels(*this, fill, UPDATE_PIXELS)) colorHistoryAdd();
}

void MainWindow::onLayerClear()
{
    Pixels(
        *this, [](zelk::CVazavEditContext& e) { return zelk::EventLayerClear(e); }, UPDATE_PIXELS);
}

void MainWindow::onLayerClearThrough()
{
    Pixels(
        *this, [](zelk::CVazavEditContext& e) { return zelk::EventLayerClearThrough(e); }, UPDATE_PIXELS);
}

void MainWindow::onLayerRotateV()
{
    Pixels(
        *this, [](zelk::CVazavEditContext& e) { return zelk::EventLayerUpsideDown(e); }, 0);
}

void MainWindow::onLayerRotateH()
{
    Pixels(
        *this, [](zelk::CVazavEditContext& e) { return zelk::EventLayerMirror(e); }, 0);
}

void MainWindow::onLayerAlign(int position)
{
    WidgetCanvas* c = cmdroad::Document(*this);
    if (!c || !cmdroad::Guard(*this)) return;
    cmdroad::Edit(c, [position](zelk::CVazavEditContext& e) { zelk::EventLayerMoveAlign(e, position); });
    vazavUpdate(UPDATE_STACK);
}

// ---- rotation and materials ----

void MainWindow::onLayerRotateDegree() { MainMisc::OnLayerRotateDegree(); }

void MainWindow::onLayerMaterialProperty() { showMaterialProperty(); }

void MainWindow::ShowMaterialProp() { showMaterialProperty(); }

void MainWindow::showMaterialProperty()
{
    WidgetCanvas* c = cmdroad::Document(*this);
    if (!c) return;
    auto frame = [](const zelk::CVazavEngine& d) -> const zelk::CVazavLayerOverlayData* {
        const zelk::CVazavLayer* l = Current(d);
        if (!l || !l->Overlay().Exists()) return nullptr;
        const auto& list = l->Overlay().Materials();
        const zelk::CVazavLayerOverlayData* m = list.item(list.current());
        return m && m->IsFrame() ? m : nullptr;
    };
    const zelk::CVazavLayerOverlayData* m = frame(c->Canvas()->Engine());
    if (!m || !cmdroad::Guard(*this)) return;
    NFrameLineAnswer answer;
    answer.width = m->Prop().m_lineWidth;
    answer.colour = m->Prop().m_color;
    const bool accepted = PromptFrameLine(&answer);
    AfterShowDialog();
    if (!accepted) return;
    cmdroad::Edit(c, [&](zelk::CVazavEditContext& e) {
        zelk::CVazavEngine& d = *e.Core();
        zelk::CVazavLayer* l = Current(d);
        if (!l || !frame(d)) return;
        auto& list = l->Overlay().Materials();
        e.Undo()->PushUndoMatMove(l, d.ActiveIndex(), "");
        d.Edit();
        list.item(list.current())->Prop().m_lineWidth = answer.width;
        list.item(list.current())->Prop().m_color = answer.colour;
        l->Overlay().Update();
    });
    vazavUpdate(UPDATE_CANVAS);
}

void MainWindow::onLayerMaterialRasterize()
{
    WidgetCanvas* c = cmdroad::Document(*this);
    if (!c || !cmdroad::Guard(*this)) return;
    cmdroad::Edit(c, [](zelk::CVazavEditContext& e) { zelk::EventMergeMaterial(e, "Merge Material"); });
    vazavUpdate(UPDATE_STACK);
}

// ---- the pen's eraser end ----

void MainWindow::SetTailMode(bool tail)
{
    // Tablets whose eraser report misfires keep the tool the user chose.
    if (m_huion) return;
    const int before = currentToolIndex();
    if (tail) {
        if (m_tailMode || before == ToolIndexEraser || before == ToolIndexSelectErase) return;
        if (before == ToolIndexSelectPen)
            setSelectEraseTool();
        else
            setEraserTool();
        if (currentToolIndex() != before) {
            m_tailMode = true;
            m_tailTool = before;
        }
        addDebug("Begin Tail");
        return;
    }
    if (!m_tailMode) return;
    setTool(m_tailTool);
    // When the user already went back to the saved tool, the flag stays.
    if (currentToolIndex() != before) m_tailMode = false;
    addDebug("End Tail");
}
