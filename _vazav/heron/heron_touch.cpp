/*
 * Turns plain calls from a touch shell into work on one HeronCanvas, reaching the layers through
 * its engine, the history through its event object and the display through its view. A layer call
 * finds its target with LayerAt; most setters first push an undo step, then change the layer, and
 * many end by marking the view dirty. Canvas, merge and transform calls hand over to the Event
 * functions. Filters work on the active layer, with slider positions turned into a level table by
 * way of Gamma. The static tool and colour calls act on the tool passed in or on the global
 * manager.
 */
#include "_vazav/heron/heron_touch.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_canvas.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/edit/edit_layer_merge.h"
#include "_vazav/edit/edit_layer_stack.h"
#include "_vazav/edit/edit_layer_transform.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_filter.h"
#include "_vazav/heron/heron_filter_frame.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/progress_hooks.h"
#include "zelk/core/vazav.h"
#include "zelk/effect/perlin_cloud.h"
#include "zelk/filter/color_table.h"
#include "zelk/filter/filter_info.h"
#include "zelk/filter/line_extract.h"
#include "zelk/filter/mono_filter.h"

#include <cmath>

namespace zelk {

namespace {

// Sliders run from 0 to 255 and the table from 0 to 1, while the gamma is computed from the
// unscaled positions. Sliders 0, 64, 255 give inBlack 0, inMiddle about 0.251, inWhite 1 and gamma
// 0.5.
CLevelTableInfo LevelOfSliders(int low, int mid, int high)
{
    CLevelTableInfo t;
    t.inBlack = low / 255.0;
    t.inMiddle = mid / 255.0;
    t.inWhite = high / 255.0;
    t.outBlack = 0.0;
    t.outWhite = 1.0;
    t.gamma = HeronMobile::Gamma(low, mid, high).second;
    return t;
}

// Returns 0 when there is no engine or no active layer, so callers can compare the result with a
// layer type without testing pointers themselves.
int CurrentType(const HeronCanvas* canvas)
{
    const CVazavEngine* e = canvas->Core();
    const CVazavLayer* l = e ? e->ActiveLayer() : nullptr;
    return l ? int(l->Type()) : 0;
}

} // namespace

// ---- HeronUtil ----

void HeronUtil::SetToolBrushPen(CVazavTool* tool) { if (tool) tool->SetBrushPen(); }
// As with the other tool switches here, a null tool turns the call into a no-op.
void HeronUtil::SetToolBrushErase(CVazavTool* tool) { if (tool) tool->SetBrushEraser(); }
void HeronUtil::SetToolFillRect(CVazavTool* tool) { if (tool) tool->SetFillRect(); }
void HeronUtil::SetToolFillEllipse(CVazavTool* tool) { if (tool) tool->SetFillEllipse(); }
void HeronUtil::SetToolGrad(CVazavTool* tool) { if (tool) tool->SetGrad(); }
void HeronUtil::SetToolSelectRect(CVazavTool* tool) { if (tool) tool->SetSelectRect(); }
void HeronUtil::SetToolSelectEllipse(CVazavTool* tool) { if (tool) tool->SetSelectEllipse(); }
void HeronUtil::SetToolSelectLasso(CVazavTool* tool) { if (tool) tool->SetSelectLasso(); }
void HeronUtil::SetToolHand(CVazavTool* tool) { if (tool) tool->SetViewMove(); }
// A null tool answers false here and in IsToolHand, so false does not prove that some other tool
// is chosen.
bool HeronUtil::IsToolBrushPen(const CVazavTool* tool) { return tool && tool->IsBrushPen(); }
bool HeronUtil::IsToolHand(const CVazavTool* tool) { return tool && tool->IsViewMove(); }

// The colour and brush calls go to HM() even when a HeronMobile was constructed with a manager of
// its own.
void HeronUtil::SetForeColor(TBpp32 c) { HM()->Control()->SetColor(c); }
void HeronUtil::SetBGColor(TBpp32 c) { HM()->Control()->SetColorBG(c); }
TBpp32 HeronUtil::ForeColor() { return HM()->Control()->Color(); }
TBpp32 HeronUtil::BGColor() { return HM()->Control()->ColorBG(); }
void HeronUtil::SetBrush(CBrushInfo* info) { HM()->Control()->SetBrushInfo(info); }

// ---- HeronMobile ----

int HeronMobile::gAntsCount = 0;

// The canvas is created here and owned by this object; the navigator and the manager are only
// borrowed and must outlive their use. The canvas has to exist and be initialised before the
// navigator is told its size, because the navigator receives the canvas's view. Grid and ruler are
// switched off on the manager's system, so the change reaches everything else that uses the same
// manager.
HeronMobile::HeronMobile(IMobileNavigator* navigator, HeronManager* manager) : m_navigator(navigator)
{
    HeronManager* m = manager ? manager : HM();
    m->SetIPadProDefault();
    m_canvas = new HeronCanvas(m);
    m_canvas->Initialize(500, 700, Layer32Bpp, 350);
    if (m_navigator) m_navigator->OnResize(128, 128, m_canvas->View());
    if (CVazavSystem* s = m->System()) {
        s->Grid().SetEnabled(false);
        s->SetRuler(false);
    }
}

HeronMobile::~HeronMobile() { delete m_canvas; }

void HeronMobile::OnResize(int w, int h) { m_canvas->OnResize(w, h); }

void HeronMobile::OnResizeNavi(int w, int h)
{
    if (m_navigator) m_navigator->OnResize(w, h, m_canvas->View());
}

// Without a selection, or with a mask that has no allocated tiles, this returns before the counter
// moves, so the phase advances only on calls that reach the view. The counter is static: several
// HeronMobile objects advance the same one.
void HeronMobile::OnAnts()
{
    const CVazavEngine* e = m_canvas->Core();
    const CVazavSelect* select = e ? e->CurrentSelect() : nullptr;
    if (!select || select->Mask().AllocatedTiles() == 0) return;
    CVazavEvent* event = m_canvas->Event();
    // Rounding down keeps the steps even across zero: a move of -0.5 becomes -1, where a plain
    // cast would give 0 for everything between -1 and 1.
    const int ox = int(std::floor(event->SelectMoveX()));
    const int oy = int(std::floor(event->SelectMoveY()));
    m_canvas->View()->Event()->OnAnts(gAntsCount, ox, oy, false);
    ++gAntsCount;
}

// ---- canvas ----

void HeronMobile::ResetView()
{
    // Only mirroring and rotation are reset here; zoom is not touched by this method.
    CVazavViewInfo* info = m_canvas->View()->Info();
    info->SetUseMirror(false);
    info->SetRot(0.0);
    m_canvas->OnUpdateView();
}

void HeronMobile::CanvasNewKind(int w, int h, TLayerType type, int dpi)
{
    CVazavEngine* e = m_canvas->Core();
    if (!e) return;
    // The history goes first, since its steps describe the document that is about to be replaced
    // and could not be applied to the new one.
    if (CVazavUndo* u = m_canvas->Event()->Undo()) u->Clear();
    // A shell may pass any size; the engine takes each side only within its limits.
    CVazav::ForceResolution(w, h);
    // A dpi of 0 or less keeps the resolution of the present document, which is read before
    // Initialize runs. CanvasNew1 and CanvasNew8 rely on this by passing 0, so after a 350 dpi
    // document they create another at 350.
    m_canvas->Initialize(w, h, type, dpi > 0 ? dpi : e->Dpi());
    ResetView();
}

void HeronMobile::CanvasNew(int w, int h, int dpi) { CanvasNewKind(w, h, Layer32Bpp, dpi); }
void HeronMobile::CanvasNew1(int w, int h) { CanvasNewKind(w, h, Layer1Bpp, 0); }
void HeronMobile::CanvasNew8(int w, int h) { CanvasNewKind(w, h, Layer8Bpp, 0); }

// Replaces the document with one built from the image. This path goes to the engine itself rather
// than through CanvasNewKind, so it has to clear the history and reset the view on its own.
void HeronMobile::CanvasNew(CImage32& image)
{
    CVazavEngine* e = m_canvas->Core();
    if (!e) return;
    if (CVazavUndo* u = m_canvas->Event()->Undo()) u->Clear();
    e->Initialize(&image);
    ResetView();
}

void HeronMobile::CanvasRotate(int kind)
{
    // The order of this table is the meaning of the shell's kind numbers, so entries must not be
    // moved.
    static const TCanvasRotateType turns[] = {CanvasRotateLeft, CanvasRotateRight, CanvasRotateMirror,
                                              CanvasRotateUpsideDown};
    CVazavView* view = m_canvas->View();
    double cx = 0, cy = 0;
    // The view centre is read before the turn and written back after it, so the turn does not
    // leave the view centred elsewhere. With an unknown kind the same centre is simply stored
    // again.
    view->GetViewCenter(&cx, &cy);
    if (kind >= 0 && kind < 4) EventRotate(*m_canvas->Event(), turns[kind], VazavCallback());
    view->SetViewCenter(cx, cy);
}

void HeronMobile::CanvasCrop() { EventTrim(*m_canvas->Event(), true, VazavCallback()); }

bool HeronMobile::CanvasResize(int w, int h, int anchor)
{
    // The event function takes the anchor before the size, the reverse of this method's own order.
    return EventCanvasResize(*m_canvas->Event(), anchor, w, h, true, VazavCallback());
}

void HeronMobile::CanvasResolution(int w, int h, int dpi)
{
    EventCanvasResample(*m_canvas->Event(), w, h, dpi, VazavCallback());
}

bool HeronMobile::CanvasMerge() { return EventLayerMergeAll(*m_canvas->Event()); }

// ---- layers ----

void HeronMobile::LayerMergeDown() { EventLayerMergeDown(*m_canvas->Event()); }
bool HeronMobile::LayerMergeFolder() { return EventLayerMergeFolder(*m_canvas->Event()); }
bool HeronMobile::LayerDuplicate() { return EventLayerDuplicate(*m_canvas->Event()); }
bool HeronMobile::AddLayer32() { return EventLayerAdd(*m_canvas->Event(), LayerAdd32Bpp); }
bool HeronMobile::AddLayer1() { return EventLayerAdd(*m_canvas->Event(), LayerAdd1Bpp); }
bool HeronMobile::AddLayer8() { return EventLayerAdd(*m_canvas->Event(), LayerAdd8Bpp); }
bool HeronMobile::AddLayerMask() { return EventLayerAdd(*m_canvas->Event(), LayerAddMask); }
bool HeronMobile::AddLayerStencil() { return EventLayerAdd(*m_canvas->Event(), LayerAddStencil); }
bool HeronMobile::AddLayerFolder() { return EventLayerAdd(*m_canvas->Event(), LayerAddFolder); }
bool HeronMobile::AddLayerText() { return EventLayerAdd(*m_canvas->Event(), LayerAddText); }
bool HeronMobile::DeleteLayer() { return EventLayerRemove(*m_canvas->Event()); }

bool HeronMobile::CanLayerMerge() const
{
    const CVazavEngine* e = m_canvas->Core();
    return e && e->CanMergeDownLayer();
}

// The bounds check that the indexed accessors depend on. Valid positions run from 0 to LayerNum()
// - 1, and anything else gives null, which getters turn into a neutral value and setters into no
// change.
CVazavLayer* HeronMobile::LayerAt(int index) const
{
    const CVazavEngine* e = m_canvas->Core();
    if (!e || index < 0 || index >= e->LayerNum()) return nullptr;
    return e->LayerAt(index);
}

// Must run before the property is changed, because it records the layer's values as they are at
// the moment of the call.
void HeronMobile::PushUndoLayerPropAt(int index)
{
    CVazavEngine* e = m_canvas->Core();
    CVazavUndo* u = m_canvas->Event()->Undo();
    if (!e || !u) return;
    // The step must hold the layer the setter changes: undo puts back the layer it
    // recorded, and the changed one need not be the current one.
    if (!LayerAt(index)) index = e->ActiveIndex();
    const CVazavLayer* layer = LayerAt(index);
    if (!layer) return;
    // Layer and effect properties go into one step, so the same helper serves SetLayerEffect and
    // the plain setters.
    u->PushUndoLayerProp(index, layer->Prop(), layer->Effect().Prop(), "");
}

void HeronMobile::PushUndoLayerProp()
{
    const CVazavEngine* e = m_canvas->Core();
    if (e) PushUndoLayerPropAt(e->ActiveIndex());
}

// Visibility is changed without an undo step, unlike alpha, blend mode, colour, name, clipping,
// alpha lock and effect.
void HeronMobile::SetLayerVisible(int index, bool on)
{
    CVazavLayer* l = LayerAt(index);
    if (!l) return;
    l->SetVisible(on);
    m_canvas->OnUpdateViewDirty();
}

bool HeronMobile::GetLayerVisible(int index) const
{
    const CVazavLayer* l = LayerAt(index);
    return l && l->Visible();
}

void HeronMobile::SetLayerAlpha(int index, int alpha)
{
    PushUndoLayerPropAt(index);
    CVazavLayer* l = LayerAt(index);
    if (!l) return;
    // Only the low eight bits are kept, so values wrap instead of being clamped: 255 stays 255,
    // 256 becomes 0 and 300 becomes 44.
    l->SetAlpha(alpha & 0xFF);
    m_canvas->OnUpdateViewDirty();
}

int HeronMobile::GetLayerAlpha(int index) const
{
    const CVazavLayer* l = LayerAt(index);
    return l ? (l->Alpha() & 0xFF) : 0;
}

void HeronMobile::SetLayerBlend(int index, int mode)
{
    PushUndoLayerPropAt(index);
    CVazavLayer* l = LayerAt(index);
    if (!l) return;
    // The number is cast as it stands, so the caller has to pass a value of TBlendMode.
    l->SetMode(TBlendMode(mode));
    m_canvas->OnUpdateViewDirty();
}

int HeronMobile::GetLayerBlend(int index) const
{
    const CVazavLayer* l = LayerAt(index);
    return l ? int(l->Mode()) : 0;
}

int HeronMobile::GetLayerBpp(int index) const
{
    const CVazavLayer* l = LayerAt(index);
    if (!l) return -1;
    switch (l->Type()) {
    case Layer1Bpp: return 1;
    case Layer8Bpp: return 8;
    case Layer32Bpp: return 32;
    case LayerFolder: return 0;
    default: return -1;
    }
}

int HeronMobile::GetLayerIndent(int index) const
{
    const CVazavEngine* e = m_canvas->Core();
    // The index is checked through LayerAt before the engine sees it; a position without a layer
    // reads as indent 0.
    return e && LayerAt(index) ? e->GetLevel(index) : 0;
}

void HeronMobile::SetLayerColor(int index, TBpp32 c)
{
    PushUndoLayerPropAt(index);
    if (CVazavLayer* l = LayerAt(index)) l->SetColor(c);
}

TBpp32 HeronMobile::GetLayerColor(int index) const
{
    const CVazavLayer* l = LayerAt(index);
    return l ? l->Color() : MakeBpp32(0);
}

void HeronMobile::SetLayerName(int index, const std::wstring& name)
{
    PushUndoLayerPropAt(index);
    if (CVazavLayer* l = LayerAt(index)) l->SetName(name);
}

std::wstring HeronMobile::GetLayerName(int index) const
{
    const CVazavLayer* l = LayerAt(index);
    return l ? l->Name() : std::wstring();
}

bool HeronMobile::LayerClippable(int index) const
{
    const CVazavEngine* e = m_canvas->Core();
    return e && LayerAt(index) && e->CanClippingLayer(index);
}

void HeronMobile::SetLayerClipping(int index, bool on)
{
    PushUndoLayerPropAt(index);
    CVazavLayer* l = LayerAt(index);
    if (!l) return;
    l->SetClipping(on);
    m_canvas->OnUpdateViewDirty();
}

bool HeronMobile::GetLayerClipping(int index) const
{
    const CVazavLayer* l = LayerAt(index);
    return l && l->Clipping();
}

// The lock changes no pixels by itself, so the view is not marked dirty. FilterSimple reads it
// later and passes it on to the noise filters.
void HeronMobile::SetLayerLockAlpha(int index, bool on)
{
    PushUndoLayerPropAt(index);
    if (CVazavLayer* l = LayerAt(index)) l->SetProtectAlpha(on);
}

bool HeronMobile::GetLayerLockAlpha(int index) const
{
    const CVazavLayer* l = LayerAt(index);
    return l && l->ProtectAlpha();
}

void HeronMobile::SetLayerEffect(int index, int type, int pixels)
{
    // One step taken before both changes lets a single undo restore the effect type and its width
    // together.
    PushUndoLayerPropAt(index);
    CVazavLayer* l = LayerAt(index);
    if (!l) return;
    l->Effect().SetType(CVazavLayerEffect::TEffectType(type));
    l->Effect().SetWcPixel(pixels);
    m_canvas->OnUpdateViewDirty();
}

int HeronMobile::GetLayerEffectType(int index) const
{
    const CVazavLayer* l = LayerAt(index);
    return l ? int(l->Effect().Type()) : 0;
}

int HeronMobile::GetLayerEffectPx(int index) const
{
    const CVazavLayer* l = LayerAt(index);
    return l ? l->Effect().WcPixel() : 0;
}

void HeronMobile::SetFolderOpen(int index, bool open)
{
    if (CVazavLayer* l = LayerAt(index)) l->SetOpenFolder(open);
}

bool HeronMobile::GetFolderOpen(int index) const
{
    const CVazavLayer* l = LayerAt(index);
    return l && l->OpenFolder();
}

bool HeronMobile::GetLayerMasking(int index) const
{
    const CVazavLayer* l = LayerAt(index);
    return l && l->Masking();
}

int HeronMobile::GetLayerMaskingType(int index) const
{
    const CVazavLayer* l = LayerAt(index);
    return l ? l->MaskingType() : 0;
}

// ---- filters ----

std::pair<int, double> HeronMobile::Gamma(int low, int mid, int high)
{
    // The offset is positive when the middle slider lies below the centre. For 0 and 255 the
    // centre is 128, so a middle of 64 gives 64 and one of 192 gives -64.
    const int offset = int(std::trunc((low + high + 1) * 0.5)) - mid;
    const double span = double(high + 1 - low);
    // The span is 0 only when low is exactly high + 1; x then takes the centre value instead of
    // dividing by zero. Equal low and high still give a span of 1.
    const double x = span != 0.0 ? double(mid - low) / span : 0.5;
    // A middle slider within one step of the centre leaves the gamma alone.
    if (std::abs(offset) <= 1) return {offset, 1.0};
    // Two straight pieces that meet at gamma 1 when x is 0.5. Below it gamma falls towards 0,
    // above it gamma climbs four times as steeply towards 5. With sliders 0 and 255, a middle of
    // 64 gives x 0.25 and gamma 0.5, and a middle of 192 gives x 0.75 and gamma 3.
    return {offset, x < 0.5 ? 2.0 * x : (x - 0.5) * 8.0 + 1.0};
}

int HeronMobile::FilterLinesPreview(int low, int mid, int high)
{
    const int type = CurrentType(m_canvas);
    if (type != Layer32Bpp) return type;
    // The table comes from the same helper as in FilterLines, so equal sliders mean equal levels
    // in the preview and in the final run.
    CLevelTableInfo level = LevelOfSliders(low, mid, high);
    HeronFilter::LineExt_Preview(m_canvas, &level);
    return 0;
}

int HeronMobile::FilterLines(int low, int mid, int high)
{
    using namespace heron_filter;
    const int type = CurrentType(m_canvas);
    if (type != Layer32Bpp) return type;
    const CLevelTableInfo level = LevelOfSliders(low, mid, high);
    ApplyCurrent<D32>(m_canvas, "", nullptr, [&](const NDoc& d, CVazavLayer& layer, TProgress cb) {
        CFilterInfo info;
        OperandInfo(info, d, layer, cb);
        FilterExtractingLines(&info, &level, &layer.Img32());
    });
    m_canvas->OnUpdateViewDirty();
    return 0;
}

int HeronMobile::FilterSimple(int kind)
{
    using namespace heron_filter;
    // The seed is read anew on each call, so repeating a cloud or sand filter need not repeat its
    // pattern. Kinds 0 and 3 never use the noise settings prepared here.
    CValueNoiseInfo noise;
    noise.seed = NTick();
    if (kind == 2)
        noise.SetSand();
    else
        noise.SetCloud();
    // The lambda holds noise and kind by reference and writes to noise, so it has to finish before
    // ApplyCurrent returns.
    ApplyCurrent<heron_filter::D32 | heron_filter::D8 | heron_filter::D1>(m_canvas, "", nullptr, [&](const NDoc& d, CVazavLayer& layer, TProgress cb) {
        CFilterInfo info;
        PlainInfo(info, d, layer, cb);
        const CVazavControl& control = *d.event->Control();
        noise.protectAlpha = layer.ProtectAlpha();
        // The depth decides which kinds act: grey needs 32 bits, cloud and sand work on 32 and 8
        // bits, and the negative works on all three. The 8-bit branch takes the control's 8-bit
        // colours instead of the 32-bit ones.
        if (layer.Is32Bpp()) {
            if (kind == 0) FilterMonoY(&info, &layer.Img32());
            if (kind == 1 || kind == 2) ValueNoise32(&info, layer.Img32(), control.Color(), control.ColorBG(), &noise);
            if (kind == 3) FilterNegaPosi(&info, &layer.Img32());
        } else if (layer.Is8Bpp()) {
            if (kind == 1 || kind == 2) ValueNoise8(&info, layer.Img8(), control.Color8(), control.ColorBG8(), &noise);
            if (kind == 3) FilterNegaPosi(&info, &layer.Img8());
        } else if (layer.Is1Bpp()) {
            if (kind == 3) FilterNegaPosi(&info, &layer.Img1());
        }
    });
    m_canvas->OnUpdateViewDirty();
    return 0;
}

// ---- selection transform ----

void HeronMobile::BeginSelectTransform(int kind)
{
    CVazavViewFloating* floating = m_canvas->View()->Floating();
    const CVazavEngine* e = m_canvas->Core();
    CVazavLayer* layer = e ? e->ActiveLayer() : nullptr;
    if (!floating || floating->TransformMode() || !layer || layer->IsVector()) return;
    // A rectangle without width or height means there are no coloured pixels to lift. Each image
    // is read only after the matching depth test, as the layer holds its pixels by type.
    auto empty = [](const NRECT& r) { return r.width <= 0 || r.height <= 0; };
    if (layer->Is32Bpp() && empty(layer->Img32().ColoredRect())) return;
    if (layer->Is8Bpp() && empty(layer->Img8().ColoredRect())) return;
    if (layer->Is1Bpp() && empty(layer->Img1().ColoredRect())) return;
    switch (kind) {
    case 0:
        floating->SetType(CVazavViewFloating::TypeRotZoomKind);
        floating->BeginTransform();
        break;
    case 1:
    case 2:
        // Kinds 1 and 2 share one transform and differ only in this flag, which is set both ways
        // so that an earlier choice does not linger.
        floating->SetPerspective(kind == 2);
        floating->BeginTransformFree();
        break;
    case 3: floating->BeginTransformMesh(); break;
    // An unknown kind leaves before the repaint, with no transform begun.
    default: return;
    }
    m_canvas->OnUpdateViewDirty();
}

// Returns false when nothing is floating, so the shell can tell a real cancel from an idle call.
// The moved part is cancelled first, and only then is transform mode switched off.
bool HeronMobile::CancelSelectTransform()
{
    CVazavViewFloating* floating = m_canvas->View()->Floating();
    if (!floating || !floating->TransformMode()) return false;
    floating->CancelMovePart();
    floating->SetTransformMode(false);
    m_canvas->OnUpdateViewDirty();
    return true;
}

// The floating object is only queried here; EventLayerTransform does the work. A false result
// means either that nothing was floating or that the transform returned 0.
bool HeronMobile::DoneSelectTransform(int filter)
{
    const CVazavViewFloating* floating = m_canvas->View()->Floating();
    if (!floating || !floating->TransformMode()) return false;
    return EventLayerTransform(*m_canvas->Event(), filter, true, VazavCallback()) != 0;
}

// ---- undo ----

int HeronMobile::OnUndo() { return m_canvas->OnUndo(); }
int HeronMobile::OnRedo() { return m_canvas->OnRedo(); }
bool HeronMobile::CanUndo() const { return m_canvas->CanUndo(); }
bool HeronMobile::CanRedo() const { return m_canvas->CanRedo(); }

} // namespace zelk
