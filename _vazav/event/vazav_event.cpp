/*
 * Routes one canvas's pointer and timer input to its brush and mouse helpers, which are built with
 * a pointer back to this context. The engine is looked up through the view on every call, and the
 * active layer, tool and settings come from it, so a missing view or engine turns into null or
 * defaults. Press, move and release go through the mouse helper, while OnMouseBrushDraw converts
 * the position itself and feeds the brush directly. The question methods combine mode, held
 * button, layer state and keys into what an edit may do.
 */
#include "_vazav/event/vazav_event.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "_vazav/view/view_filter.h"

namespace zelk {

// ---- the context ----

CVazavEvent::CVazavEvent(CVazavView* view, CVazavUndo* undo, CVazavControl* control, CTablet* tablet)
    : m_view(view), m_undo(undo), m_control(control), m_tablet(tablet)
{
    m_brush = std::make_unique<CVazavEventBrush>(this);
    m_display = std::make_unique<CVazavEventDisplay>(this);
    m_mouse = std::make_unique<CVazavEventMouse>(this);
    m_keyRules = std::make_unique<CVazavKeyState>(&m_keys);
    // Comes last because InitStates dereferences both the brush and the mouse helper.
    InitStates(true);
}

CVazavEvent::~CVazavEvent() = default;

CVazavEngine* CVazavEvent::Core() const { return m_view ? m_view->Core() : nullptr; }

CVazavLayer* CVazavEvent::ActiveLayer() const
{
    const CVazavEngine* core = Core();
    return core ? core->ActiveLayer() : nullptr;
}

bool CVazavEvent::MouseButtonHeld() const { return m_mouse && m_mouse->MouseDown(); }

double CVazavEvent::ViewRotation() const { return m_view && m_view->Info() ? m_view->Info()->Rot() : 0.0; }

CVazavTool* CVazavEvent::Tool() const
{
    const CVazavEngine* core = Core();
    return core ? core->Tool() : nullptr;
}

const CVazavSystem& CVazavEvent::System() const
{
    // One constant set of defaults shared by all contexts, so the returned reference stays valid
    // even without an engine.
    static const CVazavSystem defaults;
    const CVazavEngine* core = Core();
    return core && core->System() ? *core->System() : defaults;
}

void CVazavEvent::InitStates(bool clearKeys)
{
    // A reset mid-stroke (a tool, document or mode change) still records what the
    // stroke drew.
    if (m_brush->StrokeActive()) m_brush->Finish();
    m_mouse->InitStates();
    m_brush->SetStrokeActive(false);
    // The stroke's points may go only after Finish above has recorded them.
    if (m_control) m_control->Brush().Data().clear();
    m_points.clear();
    ClearStates(clearKeys);
}

// With clearKeys false just the drag state is dropped, and keys still held down keep their effect.
void CVazavEvent::ClearStates(bool clearKeys)
{
    m_mouse->ClearDragStates();
    if (!clearKeys) return;
    m_keyState = KeyNone;
    m_keys.Clear();
}

void CVazavEvent::CallModeFilterPreview()
{
    if (ModeFilter() && m_filterPreview) m_filterPreview();
}

// The preview callback is tested here but not called: the view's own filter does the work and the
// view is then refreshed.
void CVazavEvent::CallModeFilterOrigin()
{
    if (!ModeFilter() || !m_filterPreview || !m_view) return;
    m_view->Filter()->WorkUpdate(32);
    m_view->UpdateViewDirty();
}

// ---- pointer input ----

int32_t CVazavEvent::OnMouseDown(int button, double x, double y, double pressure)
{
    return m_mouse->OnMouseDown(button, x, y, pressure);
}

int32_t CVazavEvent::OnMouseMove(int button, double x, double y, double pressure)
{
    return m_mouse->OnMouseMove(button, x, y, pressure);
}

int32_t CVazavEvent::OnMouseUp(int button, double x, double y, double pressure)
{
    // Both flags are already off when the mouse helper handles the release.
    m_subPixel = false;
    m_snapDrag = false;
    return m_mouse->OnMouseUp(button, x, y, pressure);
}

int32_t CVazavEvent::OnMouseHover(double x, double y, bool inside) { return m_mouse->OnMouseHover(x, y, inside); }

int32_t CVazavEvent::OnMouseDouble() { return ModeWait() ? 0 : m_mouse->OnMouseDouble(); }

int32_t CVazavEvent::OnMouseBrushDraw(int button, double x, double y, double pressure)
{
    if (button != ButtonPrimary && button != ButtonSecondary) return 0;
    // While Wintab is enabled and its pen hovers, mouse events are ignored here unless
    // UseMouseEvent asks for them.
    if (System().WintabEnabled() && HoveringWintab() && !UseMouseEvent()) return 0;
    if (!m_control->pressure) pressure = 1.0;
    double ix = x, iy = y;
    if (m_view) m_view->ClientToImage(x, y, ix, iy);
    CStrokePoint point(ix, iy, pressure, button == ButtonSecondary ? -1.0 : 0.0, NTick());
    if (m_tablet) {
        // With a tablet, the primary button takes its altitude from the pen value; the secondary
        // button keeps what the constructor set.
        if (button != ButtonSecondary) point.altitude = m_tablet->penValue;
        point.fourth = 0;
        point.azimuth = 0;
    }
    return m_brush->Draw(point, false, true);
}

int32_t CVazavEvent::OnBrushClose(const CStrokePoint& point) { return m_brush->Close(point); }

void CVazavEvent::OnCancelDrag()
{
    if (!m_mouse->ButtonDown()) return;
    // The button is marked up before the helpers cancel, so they already see it released.
    m_mouse->SetButtonUp();
    m_brush->CancelDrag();
    m_mouse->CancelDrag();
    m_points.clear();
}

// ---- timer ----

int32_t CVazavEvent::OnTimer(bool& longHold, bool& redrawn)
{
    // A refused tick leaves both output flags as the caller set them.
    if (Refused()) return 0;
    longHold = false;
    redrawn = false;
    int32_t result = m_mouse->OnMouseLongHoldCheck();
    if (result) longHold = true;
    CVazavEngine* core = Core();
    // Gradual pen drawing pauses during a transform, but a long hold found above is still
    // reported.
    if (!core || TransformShown()) return result;
    bool any = false, finished = false;
    for (int i = 0; i < core->LayerNum(); ++i) {
        CVazavLayer* layer = core->LayerAt(i);
        if (!layer || !layer->Pen().Drawing()) continue;
        bool done = false;
        // The time budget applies per layer, so several drawing layers add up within one tick. A
        // layer still drawing continues on the next tick.
        layer->Pen().DrawGradually(layer->Img32(), core->CopyImg32(), done, PEN_TIMER_BUDGET_MS);
        // The layer's derived images follow the tiles this step drew.
        std::vector<NRECT> drawn;
        layer->Pen().DisplayMap().GetRects(drawn);
        for (const NRECT& r : drawn) layer->OnUpdate(&r, false);
        // Emptied so that the next tick does not report these tiles again.
        layer->Pen().DisplayMap().Clear();
        any = true;
        if (done) {
            layer->UpdateThumb();
            finished = true;
        }
    }
    if (!any) return result;
    m_view->AddDirty(0, 0, core->Width(), core->Height());
    m_view->UpdateViewPart(nullptr);
    redrawn = true;
    // A partial step shows up only in redrawn; these bits wait until some layer is done.
    if (finished) result |= update::LAYER_R | update::NAVI_R;
    return result;
}

// ---- questions ----

bool CVazavEvent::TransformShown() const { return m_view && m_view->TransformInProgress(); }

bool CVazavEvent::ActiveLayerOpen() const
{
    const CVazavLayer* layer = ActiveLayer();
    return layer && layer->Visible() && !layer->Locked();
}

bool CVazavEvent::RightButtonSpoit() const
{
    return System().RightSpoit() && m_mouse->ButtonDown() && m_mouse->MouseButton() == ButtonSecondary;
}

bool CVazavEvent::Editable() const
{
    if (!ModeEdit() || TransformShown() || m_mouse->MouseButton() == ButtonMiddle) return false;
    // Editing the selection skips the layer checks below, so a hidden or locked layer does not
    // block it.
    if (System().SelectEdit()) return true;
    if (!ActiveLayerOpen()) return false;
    // The right button's spoit blocks editing only while no points are collected: with two points
    // placed, the same press still counts as an edit.
    return !(m_points.empty() && RightButtonSpoit());
}

// Unlike Editable, this ignores whether the active layer is hidden or locked.
bool CVazavEvent::Selectable() const
{
    if (!ModeEdit() || TransformShown() || m_mouse->MouseButton() == ButtonMiddle) return false;
    return !RightButtonSpoit();
}

// The order settles overlaps: if the rules for 3 and 1 both hold, the result is 3. With no key
// rule holding, the control's own setting applies, or 0 without a control.
int CVazavEvent::SelectOp() const
{
    const CVazavTool* tool = Tool();
    if (m_keyRules->OnSelectAnd(tool)) return 3;
    if (m_keyRules->OnSelectSub(tool)) return 2;
    if (m_keyRules->OnSelectAdd(tool)) return 1;
    return m_control ? m_control->selection.operation : 0;
}

bool CVazavEvent::SelectKeydown() const { return m_keyRules->OnSelectable(Tool()); }

bool CVazavEvent::CursorIsInsideCanvas() const
{
    const CVazavEngine* core = Core();
    if (!core) return false;
    const double x = m_mouse->ImageX(), y = m_mouse->ImageY();
    // The far edges are exclusive: at width 100, x = 99.9 is inside and x = 100 is outside.
    return x >= 0 && y >= 0 && x < core->Width() && y < core->Height();
}

// ---- layer picking ----

int32_t CVazavEvent::SetLayerActive(int x, int y)
{
    CVazavEngine* core = Core();
    if (!core) return 0;
    std::vector<int> hits;
    // The second search runs only when the first finds nothing; the first hit of the successful
    // one is taken.
    if (!core->PixelGetExist(x, y, true, hits) && !core->PixelGetExist(x, y, false, hits)) return 0;
    const int found = hits.front();
    const int token = BeginWaitCursor();
    // Ends a layer move while the old layer is still the active one.
    if (found != core->ActiveIndex()) m_mouse->OnLayerMoveDone();
    core->SetActive(found);
    if (CVazavLayer* layer = core->LayerAt(found)) {
        CVazavLayerOverlay& overlay = layer->Overlay();
        int item = -1;
        // Overlay materials are reselected only on a hit, whereas a vector layer's selection is
        // replaced by whatever ObjectAt returns.
        if (overlay.Exists() && overlay.IsInside(x, y, &item)) overlay.Materials().select_only(item);
        if (layer->IsVector())
            layer->Vector().List().select_only(layer->Vector().ObjectAt(core->Width(), core->Height(), x, y));
    }
    EndWaitCursor(token);
    return update::OBJECT | update::CHILD_R | update::LAYERACTIVE;
}

int32_t CVazavEvent::SetLayerActive()
{
    // Picks at the press position rather than the current one, with fractions cut off: 12.9
    // becomes 12.
    return SetLayerActive(int(m_mouse->PressX()), int(m_mouse->PressY()));
}

void CVazavEvent::RedrawView()
{
    if (m_view) m_view->UpdateView();
}

} // namespace zelk
