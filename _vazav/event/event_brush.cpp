/*
 * Turns pointer points into a brush stroke on the selection, the layer's mask or the layer itself.
 * Draw sets the stroke up at its first point, then sends points through the snap to DrawPoints,
 * which adds them to the stroke; DrawPass paints those added since m_drawn. Close flushes the
 * tail, records the undo step through PushStep or RedrawLayer and forgets the stroke, while
 * CancelDrag restores the pixels from the copies. The copies hold the target as the stroke began,
 * so they are refreshed before the first pass and synced after the step.
 */
#include "_vazav/event/event_brush.h"

#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/dot_grid.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_liquify.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/event/event_target.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/memory_short.h"
#include "zelk/core/random.h"
#include "zelk/core/vazav.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <type_traits>

namespace zelk {

namespace {

// Milliseconds a drawing pass may take before passes are throttled, and the
// interval of throttled passes on the brush thread.
constexpr uint64_t kSlowPassMs = 50;
constexpr uint64_t kThrottleMs = 99;
// Cell size of the dirty grids in pixels, and the grid a liquify rectangle is aligned to before
// its step.
constexpr int kDirtyUnit = 128;
// Selection strokes say add or remove through the brush colour; it is set at the first point and
// again at the close.
constexpr uint32_t kSelectAdd = 0xff000000u;
constexpr uint32_t kSelectRemove = 0xffffffffu;

constexpr int kKeyAlt = 0x01000023;
constexpr int kKeyShift = 0x01000020;
constexpr int kKeyControl = 0x01000021;
constexpr int kKeySpace = 0x20;
constexpr int kKeyA = 0x41;
constexpr int kKeyMuhenkan = 29;

CVazavLayer* CurrentLayer(CVazavEngine* core) { return core ? core->ActiveLayer() : nullptr; }

// The core must not be null. A null answer means there is no selection mask to clip by.
CImageTile<CImage8>* SelectClip(CVazavEngine* core)
{
    CVazavSelect* select = core->CurrentSelect();
    return select ? select->GetMask() : nullptr;
}

// A stroke's step that memory could not hold is left out, and the window tells of
// it: the stroke stays as drawn, and what follows the push (the copy brought up to
// the layer, the layers swapped back) runs as after any step, so the next stroke's
// step starts from what is shown.
template <class TPush>
void PushOrTell(TPush&& push)
{
    // Stays false both when the push answers false and when it throws bad_alloc, so one test
    // covers the two. Other exceptions pass through to the caller.
    bool pushed = false;
    try {
        pushed = push();
    } catch (const std::bad_alloc&) {
    }
    if (!pushed) NoteMemoryShort();
}

// The pixels of rect as the stroke began; a pen layer's step also keeps its objects.
template <class TTile>
void PushPixels(CVazavUndo* undo, bool pen, const TTile& copy, const NRECT* rect, int index, const std::string& name)
{
    // The pen step is compiled for 32-bit and 64-bit tiles alone; for the other depths the pen
    // flag has no effect. The undo must not be null, which the callers check.
    PushOrTell([&] {
        if constexpr (std::is_same_v<TTile, CImageTile<CImage32>> ||
                      std::is_same_v<TTile, CImageTile<CImage64>>) {
            if (pen) return undo->PushUndoPenRect(copy, rect, index, name);
        }
        return undo->PushUndoRect(copy, rect, index, name);
    });
}

} // namespace

// ---- density bookkeeping ----

void ClearDensityInBrush_Begin(CVazavEngine* engine, const CBrushInfo* brush)
{
    // The edge of the last stroke survives into this one just when it was marked as kept and
    // Control is down at the press. The mark is then dropped and set anew from Control, if this
    // brush can keep an edge.
    CVazavTool* tool = engine ? engine->Tool() : nullptr;
    if (!tool) return;
    const bool control = IsKeydown(kKeyControl);
    if (tool->KeepEdge() && !control) engine->Density().ClearEdge();
    tool->SetKeepEdge(false);
    if (brush && brush->CanKeepEdge()) tool->SetKeepEdge(control);
}

void ClearDensityInBrush_Close(CVazavEngine* engine, const CBrushInfo* brush)
{
    if (!engine) return;
    CVazavTool* tool = engine->Tool();
    // Control is asked again at the release: letting it go during the stroke clears the edge and
    // the mark.
    if (tool && !(tool->KeepEdge() && IsKeydown(kKeyControl))) {
        engine->Density().ClearEdge();
        tool->SetKeepEdge(false);
    }
    // A pending liquify keeps its per-stroke buffers for the next stroke.
    const bool liquify = tool && tool->IsBrushLiquify();
    engine->Density().ClearDensity(false, !liquify);
    // An erase-through stroke may have drawn on several layers, so the copies of all layers are
    // dropped, not just the active one's.
    if (brush && brush->TypeEraseThrough())
        for (int i = 0; i < engine->LayerNum(); ++i)
            if (CVazavLayer* layer = engine->LayerAt(i)) layer->CopyClear();
}

// ---- the handler ----

CVazavEventBrush::CVazavEventBrush(CVazavEvent* owner) : m_owner(owner) {}

// The order is the priority: editing the selection wins over a mask being edited, and the layer
// itself is what remains. Drawing, undo and cancel all choose through here, so they agree on the
// target.
CVazavEventBrush::TTarget CVazavEventBrush::Target(const CVazavSystem* system, const CVazavLayer* layer) const
{
    if (system && system->SelectEdit()) return TargetSelect;
    if (layer && layer->OpMask()) return TargetMask;
    return TargetLayer;
}

void CVazavEventBrush::DrawBuffer(const CVazavSystem* system, const CVazavLayer* layer, bool& toLayer,
                                  bool& toSelect, bool& toMask) const
{
    const TTarget t = Target(system, layer);
    toLayer = t == TargetLayer;
    toSelect = t == TargetSelect;
    toMask = t == TargetMask;
}

// Takes a canvas point to the target's own pixels: with an offset of 30, canvas x 100 becomes 70,
// and RevertOffset gives 100 back. The selection lies in canvas pixels, so its points stay as they
// are.
void CVazavEventBrush::ApplyOffset(const CVazavSystem* system, const CVazavLayer* layer, CStrokePoint& p) const
{
    if (!layer || Target(system, layer) == TargetSelect) return;
    p.x -= layer->OpOfsX();
    p.y -= layer->OpOfsY();
}

void CVazavEventBrush::RevertOffset(const CVazavSystem* system, const CVazavLayer* layer, CStrokePoint& p) const
{
    if (!layer || Target(system, layer) == TargetSelect) return;
    p.x += layer->OpOfsX();
    p.y += layer->OpOfsY();
}

// ---- admission ----

bool CVazavEventBrush::ValidKeyState() const
{
    const CVazavEngine* core = m_owner->Core();
    const CVazavAlign* align = core ? core->Align() : nullptr;
    // On a curve ruler a stroke begins just over the curve and without Control. It must also come
    // 300 ms or more after m_ellipseTick: with the tick at 1000, a press at 1200 is refused and
    // one at 1300 passes.
    if (align && align->BrushCurve()) {
        if (IsKeydown(kKeyControl) || !m_owner->SnapCurveHover()) return false;
        if (NTick() - align->m_ellipseTick < 300) return false;
    }
    // The held keys are gathered rather than refused one by one, so the caption names them
    // together, such as [Space][Alt].
    std::wstring warning;
    auto bracket = [&](const std::wstring& name) { warning += L"[" + name + L"]"; };
    if (IsKeydown(kKeySpace)) bracket(L"Space");
    if (IsKeydown(kKeyAlt)) bracket(L"Alt");
    if (IsKeydown(kKeyMuhenkan)) bracket(NKString(kKeyMuhenkan));
    if (IsKeydown(kKeyA)) warning += L"[A]";
    if (IsKeydown(kKeyShift) && m_owner->Control()->shapeStrokeMode == shape_stroke::Freehand) bracket(L"Shift");
    if (warning.empty()) return true;
    m_owner->SetCaptionTemporary(warning);
    return false;
}

bool CVazavEventBrush::CanBeginBrush() const
{
    // Asked first because it may set the caption: a key that blocks the stroke is shown even if a
    // later test would refuse it as well.
    if (!ValidKeyState()) return false;
    const CVazavTool* tool = m_owner->Tool();
    const CVazavSystem& system = m_owner->System();
    if (!system.SelectEdit() && !(tool && tool->IsBrush())) return false;
    if (m_owner->Control()->shapeStrokeMode != shape_stroke::Freehand) return false;
    // The middle button and no button at all never begin a stroke; the secondary one is refused
    // just while it serves as the colour picker.
    const int button = m_owner->Mouse()->MouseButton();
    if (system.RightSpoit() && button == ButtonSecondary) return false;
    if (button == ButtonMiddle || button == 0) return false;
    if (m_owner->TransformShown()) return false;
    return m_owner->Editable();
}

bool CVazavEventBrush::BrushTypeOK() const
{
    const CBrushInfo* brush = m_owner->Control()->Brush().Info();
    if (!brush) return false;
    const CVazavLayer* layer = CurrentLayer(m_owner->Core());
    // The depth asked about is that of the pixels to be painted: 8 for the selection and 16 for a
    // mask, whatever the layer below it has. Brush tools other than the pen pass without this
    // test, and a layer of no listed kind counts as 0.
    int bits = 8;
    if (!m_owner->System().SelectEdit()) {
        const CVazavTool* tool = m_owner->Tool();
        if (!tool || !tool->IsBrushPen()) return true;
        bits = !layer                  ? 0
               : layer->OpMask()      ? 16
               : layer->Is64Bpp()     ? 64
               : layer->TypeBrush32() ? 32
               : layer->Is16Bpp()     ? 16
               : layer->Is8Bpp()      ? 8
               : layer->Is1Bpp()      ? 1
                                      : 0;
    }
    return CVazavBrush::Drawable(brush->Type(), bits);
}

// 0 means drawable; otherwise the first reason found: 1 hidden, 2 locked, 3 being processed, 4 a
// brush that cannot draw at the target's depth. A hidden and locked layer therefore answers 1.
int CVazavEventBrush::DrawableType() const
{
    const CVazavEngine* core = m_owner->Core();
    const int index = core && core->LayerNum() > 0 ? core->ActiveIndex() : -1;
    if (core && !core->LayerVisible(index)) return 1;
    if (core && core->LayerLocked(index)) return 2;
    const CVazavLayer* layer = CurrentLayer(m_owner->Core());
    if (layer && layer->Processing()) return 3;
    if (!BrushTypeOK()) return 4;
    return 0;
}

bool CVazavEventBrush::DoSnap() const
{
    const CVazavEngine* core = m_owner->Core();
    const CVazavAlign* align = core ? core->Align() : nullptr;
    return m_owner->Control()->shapeStrokeMode == shape_stroke::Freehand && align && !align->BrushNone();
}

// ---- set-up ----

void CVazavEventBrush::SetBrushFeeling(CBrushStroke* stroke) const
{
    const CVazavControl* control = m_owner->Control();
    const CBrushInfo* brush = stroke->Info();
    // A brush's correction of 0 or more replaces the general setting; a negative one leaves it to
    // the setting.
    const int level = brush && brush->m_correction >= 0 ? brush->m_correction : control->brushCorrection;
    stroke->SetSmoothCoord(true);
    stroke->SetSmoothPressure(true);
    // Snapped points get no smoothing window. Otherwise a hovering tablet adds one: level 5
    // becomes 6. CloseStroke sizes its closing flush by this number.
    stroke->m_window = DoSnap() ? 0 : level + (m_owner->HoveringWintab() ? 1 : 0);
    stroke->m_curve = !(brush && brush->m_interpolation == 1);
}

void CVazavEventBrush::SetVazavBrush(CVazavBrush& engine, bool eraser) const
{
    const CVazavControl* control = m_owner->Control();
    const CBrushInfo* brush = control->Brush().Info();
    const CVazavTool* tool = m_owner->Tool();
    const CVazavSystem& system = m_owner->System();
    NRandSeed((unsigned long)(NTick() * 10));
    // The engine is shared by successive strokes, so the pattern and the eraser flag of the last
    // one are cleared before this stroke's are chosen.
    engine.SetStampPattern(nullptr, nullptr, nullptr);
    engine.SetTmpEraser(false);
    engine.SetSymmetry(control->symmetry);
    // Only the fragment overlay reads a stroke's earlier passes.
    engine.SetKeepStroke(system.ShowLastFragment());
    const bool erasing = control->Transparent() || eraser || m_owner->KeyRules()->OnBrushEraser();
    engine.SetType(tool && tool->IsBrushStamp() ? int(BrushStamp) : int(brush->Type()));
    if (erasing) {
        engine.SetTmpEraser(true);
        // While erasing the flag is on for whatever type is set, but the type changes to the
        // eraser just when the engine's TypeTmpEraser agrees.
        if (engine.TypeTmpEraser()) engine.SetType(BrushEraser);
    }
    // Comes last to override the stamp and eraser choices above. In selection editing the pen mode
    // alone sets the flag; the eraser key acts through the colour in SetVazavBrushUpdateInfo.
    if (system.SelectEdit()) {
        engine.SetType(brush->Type());
        engine.SetTmpEraser(system.SelectPenMode() == 1);
    }
}

void CVazavEventBrush::SetVazavBrushUpdateInfo(CVazavBrushUpdateInfo& info, const CBrushInfo* brush,
                                               const CVazavControl* control, const CVazavBrush* engine) const
{
    info.m_color = control->Color();
    info.m_colorBG = control->ColorBG();
    // Read back from the engine, so SetVazavBrush has to run before this method.
    info.m_eraser = engine->TmpEraser();
    info.m_pressureGamma = control->pressureGamma;
    info.m_size = brush->Size();
    info.m_opacity = brush->m_opacity;
    info.m_aa = control->brushAA;
    // A brush of the older types keeps its own anti-alias and colour choices in its
    // first stroke; the unified brush reads its strokes' own when it draws them.
    if (!brush->IsUnified()) {
        const CBrushUnifiedStroke& own = brush->Stroke0();
        info.m_aa = own.GetAA(info.m_aa);
        if (own.DrawColorSpec()) {
            info.m_color = own.m_colorSpec;
            info.m_color.a = 255;
        }
    }
    if (brush->Type() == BrushDot) info.m_size = brush->m_prop.m_dotSize;
    const CVazavSystem& system = m_owner->System();
    // Placed after the brush's own colour and anti-alias choices because a selection stroke must
    // replace both.
    if (system.SelectEdit()) {
        const bool remove = system.SelectPenMode() == 1 || m_owner->KeyRules()->OnBrushEraser();
        info.m_color = MakeBpp32(remove ? kSelectRemove : kSelectAdd);
        info.m_aa = control->selectPenAA;
    }
}

// ---- drawing ----

int32_t CVazavEventBrush::Draw(CStrokePoint point, bool force, bool update)
{
    // The closing flush passes force, since the button is already up when it sends its points.
    if (!force && !m_owner->Mouse()->ButtonDown()) return 0;
    CVazavEngine* core = m_owner->Core();
    CVazavLayer* layer = CurrentLayer(core);
    CVazavControl* control = m_owner->Control();
    CBrushStroke& stroke = control->Brush();
    CBrushInfo* brush = stroke.Info();
    // Asked again for each point: a layer hidden or locked during the stroke takes no more of it,
    // while what was drawn still gets its step in CloseStroke.
    if (!layer || !brush || DrawableType() != 0) return 0;
    const CVazavSystem& system = m_owner->System();
    if (!system.SelectEdit() && !core->CanBrush(brush->TypeEraseThrough(), brush->IsLiquify())) return 0;
    // Control-click places the script's base point instead of painting.
    if (brush->m_prop.ScriptBaseEnabled(brush->Type()) && IsKeydown(kKeyControl)) return 0;
    CVazavBrush& engine = control->BrushEngine();
    engine.SetAlign(core->Align());
    CVazavView* view = m_owner->View();
    // An empty stroke marks the first point. The order inside matters: the brush is set before the
    // update info that reads its eraser flag, and the target's copy is refreshed before anything
    // is painted.
    if (stroke.Num() == 0) {
        // Its base and its step come from the copies: drawn over copies memory left
        // behind, it would wipe what the layer holds there.
        if (!core->CopyReady()) return 0;
        m_delayUpdate = false;
        m_strokeActive = true;
        m_snapRedrawn = false;
        view->InputStroke().Clear();
        m_prev = point;
        m_produced.clear();
        SetBrushFeeling(&stroke);
        // A negative altitude asks for the eraser for the whole stroke, as it is read at the first
        // point alone.
        SetVazavBrush(engine, point.altitude < 0.0);
        SetVazavBrushUpdateInfo(m_info, brush, control, &engine);
        ClearDensityInBrush_Begin(core, brush);
        engine.UpdateSeed();
        RefreshTargetCopy(*core, *layer, Target(&system, layer));
        engine.Snap().Init(core->Align(), point.x, point.y, layer->OfsX(), layer->OfsY());
    }
    // Recorded before the pressure and offset changes below, so the input keeps the point as it
    // came, in canvas pixels. Finish closes the stroke with the last one.
    view->InputStroke().Data().push_back(point);
    if (control->brushBothZero && stroke.Num() == 0) point.pressure = 0.0;
    m_owner->Mouse()->SetStrokeEnd(point.x, point.y);
    ApplyOffset(&system, layer, point);
    point.speed = 0.0;
    // Speed is the distance on the screen from the last smoothed point, so both go back to canvas
    // pixels and then through the view. Half of SPEED_SCALE gives 0.5, a whole one or more gives
    // 1; the first point has nothing behind it and keeps 0.
    if (!m_produced.empty()) {
        CStrokePoint a = point, b = m_produced.back();
        RevertOffset(&system, layer, a);
        RevertOffset(&system, layer, b);
        double ax, ay, bx, by;
        view->ImageToClient(a.x, a.y, ax, ay);
        view->ImageToClient(b.x, b.y, bx, by);
        point.speed = std::clamp(std::hypot(ax - bx, ay - by) / SPEED_SCALE, 0.0, 1.0);
    }
    // The snap may turn one point into several or none. It needs the point before this one, so
    // m_prev moves on afterwards.
    std::vector<CStrokePoint> points = engine.Snap().Gets(core->Align(), point, m_prev);
    m_prev = point;
    DrawPoints(points, update);
    return 0;
}

void CVazavEventBrush::DrawPoints(std::vector<CStrokePoint>& points, bool update)
{
    CVazavEngine* core = m_owner->Core();
    CVazavLayer* layer = CurrentLayer(core);
    CVazavControl* control = m_owner->Control();
    CBrushStroke& stroke = control->Brush();
    if (points.empty() || !layer || !stroke.Info()) return;
    CVazavView* view = m_owner->View();
    const CVazavAlign* align = core->Align();
    if (align && !align->TypeBrushPrecalc() && DoSnap()) {
        // Once the stroke has more than two points and its end is SNAP_DISTANCE client pixels from
        // its start, it is redrawn along the ruler. The flag lets this happen once per stroke;
        // later points are just snapped.
        if (align->TypeBrushRedraw() && stroke.Num() > 2 && !m_snapRedrawn) {
            CStrokePoint first = *stroke.Data(0), last = points.back();
            RevertOffset(&m_owner->System(), layer, first);
            RevertOffset(&m_owner->System(), layer, last);
            double fx, fy, lx, ly;
            view->ImageToClient(first.x, first.y, fx, fy);
            view->ImageToClient(last.x, last.y, lx, ly);
            const double d = std::hypot(lx - fx, ly - fy);
            if (d > 0.0 && d >= SNAP_DISTANCE) {
                SnapRedraw();
                m_snapRedrawn = true;
            }
        }
        Snap(points.back());
    }
    CVazavBrush& engine = control->BrushEngine();
    // Set at each call, so a pass uses the rotation and zoom the view has now.
    engine.SetCanvas(core->Width(), core->Height(), core->Dpi(), view->Info()->Rot(), view->Info()->Zoom());
    engine.ProgramParam().m_baseX = stroke.Info()->m_prop.m_scriptBaseX;
    engine.ProgramParam().m_baseY = stroke.Info()->m_prop.m_scriptBaseY;
    // A held move runs no pass and reads no clock.
    const bool pass = update && !m_passHeld;
    const uint64_t t0 = pass ? NTick() : 0;
    // Runs after the ruler's snap, so the grid has the last word, and before the stroke takes the
    // points in.
    if (const int dot = DotGridSize(stroke.Info()))
        for (CStrokePoint& p : points) SnapToDotGrid(dot, p);
    for (const CStrokePoint& p : points) {
        CStrokePoint out;
        stroke.Add(p, out);
        // The smoothed points, in the target's pixels; Draw measures the speed from the last one.
        m_produced.push_back(out);
    }
    if (pass) ThrottledPass(t0);
}

void CVazavEventBrush::ThrottledPass(uint64_t t0)
{
    // Limits passes on the brush thread once one was slow: after a pass at 1000, one at 1099 is
    // skipped and one at 1100 runs. Skipped points are not lost, since m_drawn stays behind and
    // the next pass takes them along.
    if (m_owner->System().EventThread() && m_delayUpdate && t0 - m_lastDraw <= kThrottleMs) return;
    TimedPass(t0);
}

void CVazavEventBrush::TimedPass(uint64_t t0)
{
    // The start of the pass is kept, so the interval runs from start to start. One pass over 50 ms
    // turns throttling on until the stroke closes or a new one begins.
    m_lastDraw = t0;
    DrawPass();
    if (NTick() - t0 > kSlowPassMs) m_delayUpdate = true;
}

void CVazavEventBrush::FlushPass()
{
    const CBrushStroke& stroke = m_owner->Control()->Brush();
    // The layer and the brush as DrawPoints asks for them before any pass.
    if (!m_strokeActive || m_drawn >= stroke.Num() || !CurrentLayer(m_owner->Core()) || !stroke.Info())
        return;
    // Not throttled: the frame is the last chance before the pen rests, and when it
    // rests no event follows to draw what a throttled pass skipped.
    TimedPass(NTick());
}

// Takes canvas pixels; callers working in mask or layer pixels add the offset first.
void CVazavEventBrush::ShowPart(const NRECT& r) const
{
    CVazavView* view = m_owner->View();
    view->AddDirty(&r);
    CUpdateViewState state;
    state.overlay = false;
    view->UpdateViewPart(&r, state);
}

void CVazavEventBrush::DrawPass()
{
    CVazavEngine* core = m_owner->Core();
    CVazavLayer* layer = CurrentLayer(core);
    CVazavControl* control = m_owner->Control();
    CBrushStroke& stroke = control->Brush();
    CVazavBrush& engine = control->BrushEngine();
    // With m_drawn at 4 and 7 points in the stroke, this pass starts from 4 and m_drawn becomes 7.
    // It moves on before painting, so a pass that draws nothing does not get the same points
    // again.
    const int from = m_drawn;
    m_drawn = stroke.Num();
    const TTarget target = Target(&m_owner->System(), layer);
    CDirtyRect& dirty = m_passDirty;
    NRECT rect;
    if (target == TargetSelect) {
        CVazavSelect* select = core->CurrentSelect();
        if (!select) return;
        // The selection covers the canvas, so it has no offset, and it gets no clip because the
        // clip would be its own mask.
        engine.SetLayerOfs(0, 0);
        engine.SetProtectAlpha(false);
        engine.Set8(core, &select->Mask(), &core->CopySelectImg(), nullptr, &core->Density());
        dirty.Resize(core->Width(), core->Height(), kDirtyUnit, true);
        if (!engine.UpdateCurrent(&stroke, &m_info, from, &rect, &dirty)) return;
        // At a zoom of 1 or more this update waits for PushStep, which runs it once over the whole
        // stroke's rectangle.
        if (m_owner->View()->Info()->Zoom() < 1.0) select->OnUpdate(&rect);
        if (!rect.IsNull()) ShowPart(rect);
        return;
    }
    if (target == TargetMask) {
        CVazavLayerMask* mask = layer->Mask();
        engine.SetLayerOfs(mask->OfsX(), mask->OfsY());
        engine.SetProtectAlpha(false);
        engine.Set16(core, &mask->Img(), &core->CopyMaskImg(), SelectClip(core), &core->Density());
        dirty.Resize(mask->Img().Width(), mask->Img().Height(), kDirtyUnit, true);
        if (!engine.UpdateCurrent(&stroke, &m_info, from, &rect, &dirty)) return;
        mask->OnUpdate(&rect);
        const NRECT onLayer(&rect, -mask->OfsX(), -mask->OfsY());
        layer->OnUpdateBrush(&onLayer);
        ShowPart(NRECT(&rect, mask->OfsX(), mask->OfsY()));
        return;
    }
    engine.SetLayerOfs(layer->OfsX(), layer->OfsY());
    engine.SetProtectAlpha(layer->ProtectAlpha());
    const CBrushInfo* brush = stroke.Info();
    const bool through = brush->TypeEraseThrough();
    // The lambda is generic because the image and its copy come in the layer's own pixel type; the
    // depth is asked from the image inside.
    WithLayerTarget(*layer, *core, [&](auto& image, auto& copy) {
        BindTarget(engine, core, image, copy, SelectClip(core), &core->Density());
        dirty.Resize(image.Width(), image.Height(), kDirtyUnit, true);
        if (!engine.UpdateCurrent(&stroke, &m_info, from, &rect, &dirty) || rect.IsNull()) return;
        const int bits = TargetBits(image);
        // The effect reaches past the painted pixels, so the rectangle grows by its width before
        // it is shown.
        if (bits == 32 && layer->UseEffect()) rect.Extend(layer->Effect().WcPixel(), layer->Effect().WcPixel());
        // The view shows it now, or once per frame when the window paces it.
        auto report = [&](const NRECT& r, bool engineWide) {
            m_owner->View()->ShowBrushDrawn(layer, r, engineWide, bits == 8);
        };
        // One rectangle is reported when the dirty grid is not worth using; an erase-through
        // stroke then reports engine-wide, as other layers changed too. Otherwise the touched
        // chunks are reported one by one, which spares the untouched space between distant parts.
        if (!CVazav::UseUpdateDirty(&dirty, engine.SingleSymm())) {
            report(rect, through && bits >= 8);
            return;
        }
        std::vector<NRECT> parts;
        dirty.GetRectsMinChunk(parts);
        for (const NRECT& r : parts) report(r, false);
    });
}

// ---- the end of the stroke ----

void CVazavEventBrush::EndBrushing()
{
    // The stroke is over also when memory refuses the last of its showing.
    struct NForget {
        CVazavEventBrush& brush;
        ~NForget() { brush.ForgetStroke(); }
    } forget{*this};
    // However the stroke ends, nothing it drew stays unshown.
    if (CVazavView* view = m_owner->View()) view->FlushBrushDrawn();
}

// Runs from a destructor, perhaps while an exception unwinds, hence noexcept. Clearing the stroke
// makes the next Draw take its first-point branch, and m_drawn must return to 0 with it or the new
// stroke's first points would count as painted.
void CVazavEventBrush::ForgetStroke() noexcept
{
    m_strokeActive = false;
    CVazavControl* control = m_owner->Control();
    control->Brush().Clear();
    control->BrushEngine().ResetStroke();
    m_drawn = 0;
}

int32_t CVazavEventBrush::Close(CStrokePoint point)
{
    // A release without a stroke and a second close both end here, so no step is pushed twice.
    if (!m_strokeActive) return 0;
    try {
        CloseStroke(point);
    } catch (const std::bad_alloc&) {
        // Memory refused a part of the end (the closing flush, a script's end, the
        // pyramid): the stroke still ends with what it drew, so the next press begins
        // a stroke of its own and the release lets go of the canvas. Its copies may
        // not have caught up with it: the next stroke brings them up first.
        if (CVazavEngine* core = m_owner->Core()) core->MarkCopyStale();
        EndBrushing();
        throw;
    }
    return 0;
}

void CVazavEventBrush::CloseStroke(CStrokePoint point)
{
    CVazavEngine* core = m_owner->Core();
    CVazavLayer* layer = CurrentLayer(core);
    CVazavControl* control = m_owner->Control();
    CBrushStroke& stroke = control->Brush();
    CBrushInfo* brush = stroke.Info();
    // A stroke that lost its layer, its brush or its drawability mid-way still ends
    // here with the step of what it drew, so no later stroke inherits it.
    if (!layer || !brush) {
        EndBrushing();
        return;
    }
    m_delayUpdate = false;
    const CVazavSystem& system = m_owner->System();
    const TTarget target = Target(&system, layer);
    const CVazavTool* tool = m_owner->Tool();
    // Whether the stroke may still paint. The flush, the ruler redraw and the script's end depend
    // on it; the undo step below does not.
    const bool open = DrawableType() == 0 && (target != TargetLayer || (tool && tool->IsBrush()));
    const int ofsX = layer->OfsX(), ofsY = layer->OfsY();
    const CVazavLayerMask* mask = layer->Mask();
    std::string name = "Brush";
    // Post-processing draws the stroke anew, which is left out when the edge is being kept and for
    // strokes on a mask or the selection.
    bool post = brush->m_postProcess.m_enabled && !(tool && tool->KeepEdge()) && target != TargetMask;
    if (target == TargetSelect) {
        name = system.SelectPenMode() == 1 ? "SelectErase" : "SelectPen";
        // Asked again because the eraser key may have changed since the press; the flush and the
        // script's end paint with this colour.
        const bool remove = system.SelectPenMode() == 1 || m_owner->KeyRules()->OnBrushEraser();
        m_info.m_color = MakeBpp32(remove ? kSelectRemove : kSelectAdd);
        post = false;
    }
    if (target == TargetLayer) {
        point.x -= ofsX;
        point.y -= ofsY;
    }
    // The release is compared with the stroke's first point in layer pixels, hence the shift
    // above. A click that never moved gets no flush and stays the dot it is.
    if (open && m_forceFade && stroke.Num() > 0 && !point.SamePos(*stroke.Data(0))) {
        // The closing pressure is 1 when pressure is off or the pen left at exactly 1, otherwise 0
        // so the line tapers out. With brushBothZero it is 0 in each case.
        double pressure = 1.0;
        if (control->pressure) pressure = point.pressure == 1.0 ? 1.0 : 0.0;
        if (control->brushBothZero) pressure = 0.0;
        CStrokePoint flush = point;
        flush.pressure = pressure;
        flush.speed = 0.0;
        // Draw takes canvas points and subtracts the offset itself, so it is added back here.
        if (target == TargetLayer) {
            flush.x += ofsX;
            flush.y += ofsY;
        }
        // Smoothing trails behind the pen, so the last point is repeated until the line reaches
        // it: a window of 6 sends it 9 times.
        const int times = stroke.m_window + 3;
        for (int i = 0; i < times; ++i) Draw(flush, true, true);
    }
    const CVazavAlign* align = core->Align();
    // A stroke too short to reach the snap distance while drawing is put on the ruler here
    // instead.
    if (open && !m_snapRedrawn && control->shapeStrokeMode == shape_stroke::Freehand && align && !align->BrushNone() &&
        align->TypeBrushRedraw()) {
        SnapRedraw();
        m_snapRedrawn = true;
    }
    if (open) RunScriptEnd(target, layer);
    // The step and the thumbnails read the layer's pyramid.
    m_owner->View()->FlushBrushDrawn();
    CVazavBrush& engine = control->BrushEngine();
    // Read after the flush and the script's end, which may both still paint. A null rectangle
    // means nothing was drawn: no step is pushed and the document is not marked as edited.
    NRECT rect = engine.StrokeRect();
    if (!rect.IsNull()) {
        // RedrawLayer pushes its own step and answers true, so PushStep is then skipped and the
        // stroke gets one step, not two. It also widens rect, which the lines below go by.
        if (!post || !RedrawLayer(layer, rect, true)) PushStep(target, layer, rect, name);
        NRECT r = rect;
        if (target == TargetLayer) r.Move(ofsX, ofsY);
        if (target == TargetMask && mask) r.Move(mask->OfsX(), mask->OfsY());
        layer->UpdateBoundRect();
        m_owner->View()->AddDirtyAfterStroke(r.x, r.y, r.width, r.height);
        ClearDensityInBrush_Close(core, brush);
        core->Edit();
        // For an erase-through stroke CloseMany has already marked the layers it touched.
        if (!brush->TypeEraseThrough() && !layer->IsFolder()) layer->Edit();
    }
    // Copied before EndBrushing, which empties the stroke.
    m_owner->View()->LastStroke().Copy(&stroke);
    EndBrushing();
}

void CVazavEventBrush::RunScriptEnd(TTarget target, CVazavLayer* layer)
{
    CVazavEngine* core = m_owner->Core();
    CBrushStroke& stroke = m_owner->Control()->Brush();
    const CBrushInfo* brush = stroke.Info();
    const CVazavTool* tool = m_owner->Tool();
    // Just a script brush with at least one point has an end to run; the point is needed for the
    // position and pressure handed to the script.
    if (!tool || !tool->TypeBrushScript() || !brush || !brush->IsProgram() || stroke.Num() == 0) return;
    const CStrokePoint last = stroke.LastPoint();
    NRECT drawn;
    m_owner->Control()->BrushEngine().LastProgram(&stroke, &m_info, last.x, last.y, last.pressure, &drawn);
    if (drawn.IsNull()) return;
    if (target == TargetSelect) {
        if (CVazavSelect* select = core->CurrentSelect()) select->OnUpdate(&drawn);
        ShowPart(drawn);
        return;
    }
    if (target == TargetMask) {
        CVazavLayerMask* mask = layer->Mask();
        mask->OnUpdate(&drawn);
        const NRECT onLayer(&drawn, -mask->OfsX(), -mask->OfsY());
        layer->OnUpdateBrush(&onLayer);
        ShowPart(NRECT(&drawn, mask->OfsX(), mask->OfsY()));
        return;
    }
    // These pixels were painted outside DrawPass, so the layer's update, the halftone of an 8-bit
    // layer and the view are brought up to date here.
    layer->OnUpdateBrush(&drawn);
    if (layer->Type() == Layer8Bpp) layer->UpdateHalftone(drawn);
    ShowPart(NRECT(&drawn, layer->OfsX(), layer->OfsY()));
}

void CVazavEventBrush::Finish()
{
    const std::vector<CStrokePoint>& input = m_owner->View()->InputStroke().Data();
    const bool fade = m_forceFade;
    // Turns the fade off for this one close: no flush points are sent, and the stroke ends where
    // its last input left it. The setting is put back afterwards.
    m_forceFade = false;
    Close(input.empty() ? CStrokePoint() : input.back());
    m_forceFade = fade;
}

// On each path the step is pushed while the copy still holds the pixels from before the stroke,
// and the copy is synced after it. The other way round, undo would store the finished stroke.
// Without an undo the sync still runs, as the next stroke relies on it.
void CVazavEventBrush::PushStep(TTarget target, CVazavLayer* layer, const NRECT& rect, const std::string& name)
{
    CVazavEngine* core = m_owner->Core();
    CVazavUndo* undo = m_owner->Undo();
    const int index = core->LayerNum() > 0 ? core->ActiveIndex() : -1;
    if (target == TargetSelect) {
        CVazavSelect* select = core->CurrentSelect();
        if (!select) return;
        if (undo)
            PushOrTell([&] {
                return undo->PushUndoSelectRect(core->CopySelectImg(), &rect, core->CurrentSelectIndex(),
                                                select->Kind(), name);
            });
        select->Mask().OptimizeSyncMT(core->CopySelectImg(), &rect);
        select->OnUpdate(&rect);
        // Changed after the push, so the step keeps the kind the selection had before the stroke.
        select->SetKind(CVazavSelect::TypeShape);
        return;
    }
    if (target == TargetMask) {
        CVazavLayerMask* mask = layer->Mask();
        if (undo) PushOrTell([&] { return undo->PushUndoMaskRect(core->CopyMaskImg(), &rect, index, name); });
        mask->Img().OptimizeSyncMT(core->CopyMaskImg(), &rect);
        return;
    }
    const CBrushInfo* brush = m_owner->Control()->Brush().Info();
    const CVazavTool* tool = m_owner->Tool();
    // Liquify and erase-through strokes may change several layers, so their own closers push one
    // step for the list; the active layer's copy is synced afterwards.
    if (tool && tool->IsBrushLiquify()) {
        CloseManyLiquify(layer, rect);
        SyncCopy(layer, rect);
        return;
    }
    if (brush->TypeEraseThrough() && layer->TypeBitmapOrFolder()) {
        CloseMany(layer, rect);
        SyncCopy(layer, rect);
        return;
    }
    CVazavBrush& engine = m_owner->Control()->BrushEngine();
    WithLayerTarget(*layer, *core, [&](auto& image, auto& copy) {
        const bool pen = layer->IsPen32();
        if (pen) {
            CDirtyRect drawn = engine.StrokeDirty();
            layer->Pen().Add(m_owner->Control()->Brush(), engine, m_info, rect, drawn);
        }
        if (undo) PushPixels(undo, pen, copy, &rect, index, name);
        image.OptimizeSyncMT(copy, &rect);
        layer->OnUpdateBrushClose();
    });
}

// Takes the drawn stroke off the layer, post-processes its points and draws it again as a whole,
// with its own undo step. On return rect covers the old and the new drawing.
bool CVazavEventBrush::RedrawLayer(CVazavLayer* layer, NRECT& rect, bool)
{
    CVazavEngine* core = m_owner->Core();
    CVazavControl* control = m_owner->Control();
    CBrushStroke& stroke = control->Brush();
    CVazavBrush& engine = control->BrushEngine();
    CVazavUndo* undo = m_owner->Undo();
    const int index = core->LayerNum() > 0 ? core->ActiveIndex() : -1;
    // Kept because the new drawing may cover another area: if the old one spans 0 to 100 and the
    // new one 20 to 140, the view has to refresh 0 to 140.
    const NRECT saved = rect;
    stroke.ApplyPostProcess(&stroke.Info()->m_postProcess);
    stroke.m_curve = true;
    // The density left by the first drawing must go, or the second would build on it.
    core->Density().ClearDensity(true, false);
    bool drew = false;
    WithLayerTarget(*layer, *core, [&](auto& image, auto& copy) {
        image.Copy(copy, &saved);
        rect = NRECT();
        CDirtyRect dirty;
        dirty.Resize(image.Width(), image.Height(), kDirtyUnit, true);
        BindTarget(engine, core, image, copy, SelectClip(core), &core->Density());
        drew = engine.Update(&stroke, &m_info, stroke.Num(), &rect, &dirty);
        // If the redraw paints nothing, the layer stays as it was before the stroke and gets no
        // step.
        if (!drew) return;
        const bool pen = layer->IsPen32();
        if (pen) layer->Pen().Add(stroke, engine, m_info, rect, dirty);
        if (undo) PushPixels(undo, pen, copy, &rect, index, "Brush");
        // Syncing the new rectangle is enough: around it the restored pixels already equal the
        // copy.
        copy.Sync(image, &rect);
    });
    NRECT shown = rect;
    shown.Add(&saved);
    layer->OnUpdate(&shown, true);
    ShowPart(NRECT(&shown, layer->OfsX(), layer->OfsY()));
    rect = shown;
    return true;
}

void CVazavEventBrush::CloseMany(CVazavLayer* layer, const NRECT& rect)
{
    CVazavEngine* core = m_owner->Core();
    // In canvas pixels, since the layers in the list may have offsets of their own.
    const NRECT r(&rect, layer->OfsX(), layer->OfsY());
    const std::vector<int> list = core->ThroughBrushIndex(&r, false, true);
    // Swapped so the undo step reads each layer as it was before the stroke; the loop below swaps
    // them back. The same list must serve both, or a layer would be left showing its old pixels.
    for (int i : list) core->LayerAt(i)->SwapImgCopy();
    if (CVazavUndo* undo = m_owner->Undo())
        PushOrTell([&] { return undo->PushUndoLayerIndexRect(*core, list, r, false, "Brushes"); });
    for (int i : list) {
        CVazavLayer* l = core->LayerAt(i);
        l->SwapImgCopy();
        l->CopyClear();
        l->OnUpdateBrushClose();
        if (!l->IsFolder()) l->Edit();
    }
}

void CVazavEventBrush::CloseManyLiquify(CVazavLayer* layer, const NRECT& rect)
{
    CVazavEngine* core = m_owner->Core();
    NRECT r = rect;
    r.Align(kDirtyUnit, kDirtyUnit);
    r.Move(layer->OfsX(), layer->OfsY());
    const std::vector<int> list = core->ThroughBrushIndex(&r, true, false);
    // Holds the liquify field as it was when the stroke began. The step takes it first; the sync
    // at the end brings it up to the current field, so the next stroke's step starts from there.
    CImageTile<CImage64>* start = core->LiquifyCompanion(core->Width(), core->Height());
    if (CVazavUndo* undo = m_owner->Undo())
        PushOrTell([&] { return undo->PushUndoLayerLiquify(*core, list, *start, r, "Liquify"); });
    for (int i : list) {
        CVazavLayer* l = core->LayerAt(i);
        l->OnUpdateBrushClose();
        l->Edit();
    }
    if (CImageTile<CImage64>* field = core->LiquifyBuffer()) start->Sync(*field, &r);
}

// Brings the active layer's copy up to its image within rect, given in the layer's own pixels.
void CVazavEventBrush::SyncCopy(CVazavLayer* layer, const NRECT& rect)
{
    CVazavEngine* core = m_owner->Core();
    WithLayerTarget(*layer, *core, [&](auto& image, auto& copy) { image.OptimizeSyncMT(copy, &rect); });
}

void CVazavEventBrush::CancelDrag()
{
    if (!m_strokeActive) return;
    CVazavEngine* core = m_owner->Core();
    CVazavLayer* layer = CurrentLayer(core);
    // The rectangle and the target are read before EndBrushing, which resets the engine's stroke.
    NRECT rect = m_owner->Control()->BrushEngine().StrokeRect();
    const TTarget target = Target(&m_owner->System(), layer);
    EndBrushing();
    if (rect.IsNull() || !core) return;
    const CVazavTool* tool = m_owner->Tool();
    if (target == TargetSelect || (tool && tool->IsSelectPen())) {
        core->UnsyncCopySelect(&rect);
    } else if (target == TargetMask && layer) {
        CVazavLayerMask* mask = layer->Mask();
        // Copies the old pixels back over the stroke's area; the mask and the layer are then told
        // of the change.
        mask->Img().Copy(core->CopyMaskImg(), &rect);
        mask->OnUpdate(&rect);
        const NRECT onLayer(&rect, -mask->OfsX(), -mask->OfsY());
        layer->OnUpdate(&onLayer, true);
        rect.Move(mask->OfsX(), mask->OfsY());
    } else {
        // Where layers hold copies of their own, they are all reverted and the copies dropped;
        // otherwise the active layer gets back just the stroke's rectangle.
        if (core->LayerCopyExists()) {
            core->LayerCopyRevert();
            core->LayerCopyClear();
        } else {
            core->UnsyncCopy(&rect);
        }
        if (layer) rect.Move(layer->OfsX(), layer->OfsY());
    }
    core->ClearBrushDensity(true);
    CVazavView* view = m_owner->View();
    // By now rect is in canvas pixels: the mask and layer branches moved it, and a selection's
    // rectangle was there from the start.
    view->AddDirty(&rect);
    view->UpdateViewPart(&rect);
}

} // namespace zelk
