// The canvas cursor: tells the user before a click whether the click will act.
#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/document/tool.h"
#include "_vazav/event/canvas_cursor.h"
#include "_vazav/event/event_anchor.h"
#include "_vazav/event/event_brush.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_overlay_data.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"

#include <cmath>

namespace zelk {

namespace {

// Four numbers a shape: new, add, subtract, intersect.
int SelectCursor(int base, int op) { return op >= 1 && op <= 3 ? base + op + (base == cursor::SelectRect) : base; }

bool RasterLayer(const CVazavLayer& layer) { return TypeBitmap(layer.Type()); }

// The layer's pixel under image point (x, y) is transparent; outside its image counts so.
bool TransparentUnder(const CVazavLayer& layer, double x, double y)
{
    // Floor, not a plain cast, keeps points left of or above the image outside it. With an offset
    // of 0, x = -0.3 floors to pixel -1 and counts as transparent, while a cast would give pixel
    // 0.
    const int px = int(std::floor(x)) - layer.OfsX(), py = int(std::floor(y)) - layer.OfsY();
    const CImageTile<CImage32>& img = layer.Img32();
    if (px < 0 || py < 0 || px >= img.Width() || py >= img.Height()) return true;
    // Only alpha exactly 0 counts; a pixel with alpha 1 is already paintable for the caller's
    // alpha protection test.
    return img.PixelGetAverage(px, py, 0).a == 0;
}

int SelectedLayerCount(const CVazavEngine& core)
{
    int n = 0;
    for (int i = 0; i < core.LayerNum(); ++i) n += core.Selected(i);
    return n;
}

} // namespace

// Works by overwriting: c starts as the arrow and each later block may replace it, so the order of
// the blocks is the order of priority, lowest first. Tool shapes come first, then the editable
// test, the floating transform, held keys, guides, view keys, overlay buttons, the right-button
// pick, and last the modes and busy states. Moving a block changes which cursor wins. It returns
// the arrow at once when there is no engine, no tool or no valid active layer.
int CVazavEvent::Cursor() const
{
    const CVazavEngine* core = Core();
    const CVazavTool* tool = Tool();
    if (!core || !tool) return cursor::Arrow;
    const int active = core->ActiveIndex();
    // The index is tested against both ends before LayerAt sees it, and the result against null,
    // because layer is bound as a reference just below and used throughout.
    if (active < 0 || active >= core->LayerNum() || !core->LayerAt(active)) return cursor::Arrow;
    const CVazavLayer& layer = *core->LayerAt(active);
    const CVazavSystem& sys = System();
    const CVazavKeyState& keys = *m_keyRules;
    const bool selectEdit = sys.SelectEdit();
    const bool shift = IsKeydown(key::Shift);
    const bool control = IsKeydown(key::Control);
    const int ix = int(std::floor(m_mouse->ImageX())), iy = int(std::floor(m_mouse->ImageY()));
    const bool button2 = m_mouse->ButtonDown() && m_mouse->MouseButton() == ButtonSecondary;
    // The brush info may be null, so each use below tests it first.
    const CBrushInfo* info = m_control->BrushInfo();

    int c = cursor::Arrow;
    const bool brushLike = tool->IsBrush() || selectEdit;
    if (tool->IsBrush()) {
        c = tool->IsBrushEraser() || (info && info->IsEraser()) ? cursor::Eraser : cursor::Brush;
        // Stamp and pattern come after the eraser choice and so replace it; the pen's eraser end
        // in turn replaces them.
        if (info && info->Type() == BrushStamp) c = keys.OnStampGet() ? cursor::StampGet : cursor::Stamp;
        if (info && info->Type() == BrushPattern) c = cursor::Pattern;
        // The pen's eraser end.
        if (m_tablet && m_tablet->proximity && m_tablet->penValue < 0) c = cursor::Eraser;
    }
    // Editing the selection ignores the brush type and the pen end; only the selection pen mode
    // picks between eraser and brush.
    if (selectEdit) c = sys.SelectPenMode() == 1 ? cursor::Eraser : cursor::Brush;
    if (brushLike) {
        if (keys.OnBrushEraser()) c = cursor::BrushStraight;
        // Erasing and liquify tools or brushes are exempt from the raster layer test below, as is
        // a layer whose mask is the target. Other brushes on a non-raster layer get the forbidden
        // cursor.
        const bool through = tool->IsBrushEraser() || tool->IsBrushLiquify() || (info && (info->IsEraser() || info->IsLiquify()));
        const bool maskTarget = layer.OpMask() && layer.Masking();
        if (!selectEdit && !RasterLayer(layer) && !through && !maskTarget) c = cursor::Forbidden;
        // While a guide is being placed, the right button, snapping, layer and selection tests are
        // skipped and the plain brush shape stays.
        if (!m_guidePlacing) {
            if (button2 && c != cursor::Forbidden) c = cursor::Eraser;
            const CVazavAlign* align = core->Align();
            // An active alignment guide replaces the eraser and stamp shapes too; only Forbidden
            // passes through unchanged.
            int e = (!align || align->BrushNone() || c == cursor::Forbidden) ? c : cursor::BrushSnap;
            if (layer.Processing()) e = cursor::Forbidden;
            if (!selectEdit) {
                const int straight = layer.IsVector() ? cursor::Forbidden : cursor::BrushStraight;
                if (e != cursor::Forbidden && m_keyState == KeyBrushStraight) e = straight;
                if (m_control->shapeStrokeMode != shape_stroke::Freehand) e = straight;
                // Only the value 0 disables the brush; any other result leaves the cursor as it
                // was.
                if (SelectPixelGet() == 0) e = cursor::BrushDisabled;
                // With alpha protected, the brush shows as disabled over a fully transparent
                // pixel. The cheap layer flags are tested first, so the pixel is read only when
                // they hold.
                if (layer.Is32Bpp() && layer.ProtectAlpha() && TransparentUnder(layer, m_mouse->ImageX(), m_mouse->ImageY()))
                    e = cursor::BrushDisabled;
            }
            c = m_brush->Drawable() ? e : cursor::Forbidden;
        }
    }

    if (tool->IsViewMove() || m_mouse->m_handMoveKey) c = cursor::HandOpen;
    if (tool->IsViewRot() || m_mouse->m_handRotKey) c = cursor::HandRotate;
    if (tool->IsViewZoomIn()) c = cursor::ZoomIn;
    if (tool->IsViewZoomOut()) c = cursor::ZoomOut;
    if (tool->IsViewRuler()) c = cursor::Ruler;
    if (tool->IsViewSpoit()) c = CanSpoit(ix, iy, shift) ? cursor::Spoit : cursor::Forbidden;

    // A folder counts as many even when it is the only selected layer; otherwise two or more
    // selected layers are needed for MoveMany.
    if (tool->IsMoveMove()) {
        if (!layer.Movable())
            c = cursor::Forbidden;
        else
            c = SelectedLayerCount(*core) < 2 && !layer.IsFolder() ? cursor::Move : cursor::MoveMany;
        if (RasterLayer(layer) && SelectPixelExists()) c = control ? cursor::MoveSelectCopy : cursor::MoveSelect;
    }
    if (tool->IsMoveRot()) c = layer.Rotable() ? cursor::Rotate : cursor::Forbidden;

    if (tool->IsFill()) {
        c = cursor::Cross;
        if (tool->IsFillBucket()) {
            c = cursor::Bucket;
            // The bounds test must come before the pixel read, since the pointer can be off the
            // canvas. Holding Control lifts the protection.
            if (m_control->bucket.protect && !control && ix >= 0 && iy >= 0 && ix < core->Width() && iy < core->Height()) {
                const TBpp32 p = core->PixelGetBucketProtect(ix, iy);
                // Only pure black that is not fully transparent blocks the bucket: (0, 0, 0, 255)
                // forbids it, while (0, 0, 0, 0) and (1, 0, 0, 255) do not.
                if (p.r == 0 && p.g == 0 && p.b == 0 && p.a != 0) c = cursor::Forbidden;
            }
            if (layer.IsVector()) c = cursor::Forbidden;
        }
        if (!core->CanFill() || !RectEllipseEnabled()) c = cursor::Forbidden;
    }
    if (tool->IsGrad()) c = layer.OpLayer() && !RasterLayer(layer) ? cursor::Forbidden : cursor::Gradient;

    // Both results are declared outside the text block because the editable test further down
    // needs them again.
    int textLayer = -1;
    bool textFound = false;
    if (tool->IsText()) {
        // The object index is required by the call but not used here. The second search runs only
        // when the first finds nothing.
        int object = -1;
        // Without activating, the search only reads the context.
        textFound = const_cast<CVazavEvent*>(this)->CanEditTextVector(textLayer, object, false) ||
                    CanEditTextLayer(textLayer);
        c = textFound ? cursor::Move : cursor::TextBeam;
    }

    if (tool->IsPath()) {
        if (layer.IsVector()) {
            const auto& list = layer.Vector().List();
            const int cur = list.current();
            // The current index may point at no object, so it is checked against the list before
            // item is called; a null obj then means nothing is selected.
            const CVazavVector* obj = cur >= 0 && cur < list.count() ? list.item(cur) : nullptr;
            // Subtract is tested after add, so it wins when both rules hold.
            const auto pathKeys = [&](int v) {
                if (keys.OnSelectAdd(tool)) v = cursor::PathAdd;
                if (keys.OnSelectSub(tool)) v = cursor::PathSub;
                return v;
            };
            if (!obj) {
                c = pathKeys(cursor::Path);
            } else {
                const int kind = obj->Prop().m_type;
                const bool rectKind = obj->Prop().TypeRect();
                int l = cursor::Path;
                // Rectangular kinds take no inserted points, so hovering their segments is
                // forbidden; other kinds show PathInsert only with the add tool or the add keys.
                if (m_anchor.segmentHover)
                    l = rectKind ? cursor::Forbidden
                                 : (tool->IsPathAdd() || keys.OnSelectAdd(tool) ? cursor::PathInsert : cursor::Path);
                // Away from a vertex, the object beats the segment, and the add and subtract keys
                // change the cursor only when neither is hovered.
                if (!m_anchor.vertexHover) {
                    c = m_anchor.objectHover ? cursor::Move : l;
                    if (!m_anchor.segmentHover && !m_anchor.objectHover) c = pathKeys(c);
                } else {
                    // On a vertex, each test overrides those before it. With the delete tool on a
                    // stroke that has points, m goes from Path to ResizeVertex only for the vertex
                    // and pick tools, then becomes PathDelete. Image and text objects then turn it
                    // to Forbidden, and an object hover finally turns even that into Move.
                    int m = l;
                    if (tool->IsPathVertex() || tool->IsPathPick()) m = cursor::ResizeVertex;
                    if (tool->IsPathDelete())
                        m = m_anchor.fourthHover ? m : (obj->Points().empty() ? cursor::Forbidden : cursor::PathDelete);
                    if (tool->IsPathPick()) m = kind == VectorStroke || kind == VectorLine ? cursor::ResizeVertex : cursor::Forbidden;
                    if (keys.OnSelectSub(tool)) m = rectKind ? cursor::Forbidden : cursor::PathDelete;
                    if (keys.OnBrushSize() && kind == VectorStroke) m = cursor::PathWidth;
                    if ((tool->IsPathAdd() || tool->IsPathDelete() || tool->IsPathPick()) && rectKind) m = cursor::Forbidden;
                    if (kind == VectorImage || kind == VectorText) m = cursor::Forbidden;
                    if (m_anchor.objectHover) m = cursor::Move;
                    c = m;
                }
            }
        } else if (layer.IsPen()) {
            const CVazavView* view = View();
            // Without a view the hit test falls back to a zoom of 1. A result of -1 means no
            // transform handle is under the pointer.
            const double zoom = view ? view->Info()->Zoom() : 1.0;
            const double x = m_mouse->ImageX(), y = m_mouse->ImageY();
            if (layer.Pen().AboveTransform(x, y, zoom) != -1)
                c = cursor::Resize;
            else
                c = layer.Pen().AboveRect(x, y) || m_mouse->PenHoverStroke() != -1 ? cursor::Move : cursor::Arrow;
        } else if (RasterLayer(layer) && layer.Overlay().Exists()) {
            c = InsideMaterial() != -1 ? cursor::Move : cursor::Arrow;
            const auto& list = layer.Overlay().Materials();
            const CVazavLayerOverlayData* material = list.item(list.current());
            const bool poly = material && material->Kind() == CVazavLayerOverlayData::KindFramePoly;
            // The hit test only reads the context.
            const int hit = CVazavEventAnchor::OnMaterial(const_cast<CVazavEvent*>(this), int(m_mouse->ClientX()),
                                                          int(m_mouse->ClientY()));
            // The handle under the pointer sets the shape first. For a polygon frame any handle
            // gives the two-way Resize, whatever its axis.
            if (hit != -1) {
                if (CAnchorInfo::MaterialAnchorX(hit)) c = cursor::ResizeX;
                if (CAnchorInfo::MaterialAnchorY(hit)) c = cursor::ResizeY;
                if (CAnchorInfo::MaterialAnchorXY(hit) || poly) c = cursor::Resize;
            }
            // The stored anchor state comes after the fresh hit test, so it decides when the two
            // differ.
            if (m_anchor.MaterialAnchorX()) c = cursor::ResizeX;
            if (m_anchor.MaterialAnchorY()) c = cursor::ResizeY;
            if (m_anchor.MaterialAnchorXY() || (m_anchor.materialAnchorMoving && poly)) c = cursor::Resize;
        } else {
            c = cursor::Forbidden;
        }
    }

    if (tool->IsDiv()) {
        if (layer.IsVector()) {
            const auto& list = layer.Vector().List();
            const int cur = list.current();
            const CVazavVector* obj = cur >= 0 && cur < list.count() ? list.item(cur) : nullptr;
            // No current object gives kind 0, which shows Forbidden as long as neither frame kind
            // has the value 0.
            const int kind = obj ? int(obj->Prop().m_type) : 0;
            c = kind == VectorFrame || kind == VectorFrameRect ? cursor::Divide : cursor::Forbidden;
        } else {
            c = layer.Overlay().ExistsFrame() ? cursor::Divide : cursor::Forbidden;
        }
    }

    if (tool->IsSelect() && !tool->IsSelectPen()) {
        const int op = SelectOp();
        // The rectangle's variants sit one number further from their base than the others: op 2
        // gives SelectRect + 3 but SelectEllipse + 2. An op outside 1 to 3 gives the base shape.
        if (tool->IsSelectRect()) c = SelectCursor(cursor::SelectRect, op);
        if (tool->IsSelectEllipse()) c = SelectCursor(cursor::SelectEllipse, op);
        if (tool->IsSelectPolygon()) c = SelectCursor(cursor::SelectPolygon, op);
        if (tool->IsSelectLasso()) c = SelectCursor(cursor::SelectLasso, op);
        if (tool->IsSelectWand()) c = CursorIsInsideCanvas() ? SelectCursor(cursor::SelectWand, op) : cursor::Forbidden;
        if (!selectEdit && keys.OnSelectNew(tool) && SelectPixelExists()) c = cursor::SelectMove;
    }

    if (tool->TypeEdit()) {
        // For text, the first argument is true when no existing text was found under the pointer,
        // and textLayer then may still be -1.
        const bool editable = tool->IsText() ? EditableText(!textFound, textLayer) : Editable();
        if (!editable) c = cursor::Forbidden;
    }

    const CVazavViewFloating* floating = Floating();
    if (floating && floating->TransformMode()) {
        // The switch reads the stored result of the last transform hit test: 0 is an anchor, 1 a
        // move, 2 a rotation, and anything else is forbidden.
        switch (m_transform.lastResult) {
        case 0:
            c = cursor::Resize;
            if (floating->TypeRotZoom() && m_transform.AnchorIndexX()) c = cursor::ResizeX;
            if (floating->TypeRotZoom() && m_transform.AnchorIndexY()) c = cursor::ResizeY;
            break;
        case 1: c = cursor::Move; break;
        case 2: c = cursor::Rotate; break;
        default: c = cursor::Forbidden; break;
        }
        // A locked mesh still lets its anchors be dragged, so result 0 keeps its cursor while move
        // and rotate are refused.
        if (floating->TypeMesh() && floating->MeshLock() && (m_transform.lastResult == 1 || m_transform.lastResult == 2))
            c = cursor::Forbidden;
    }

    // The path tool is left out because it already answers this key with PathWidth on a stroke's
    // vertex.
    if (keys.OnBrushSize() && !tool->IsPath()) c = cursor::Cross;
    if (keys.OnActive()) c = cursor::LayerPick;
    if ((keys.OnSpoit() || keys.OnSpoitShift()) && tool->TypeSpoitable())
        c = CanSpoit(ix, iy, shift) ? cursor::Spoit : cursor::Forbidden;

    const CVazavAlign* guides = core->Align();
    if (!m_guidePlacing && guides && guides->BrushCurve()) {
        if (brushLike && m_brush->NearestSnapCurveSubdiv() == -1) c = cursor::BrushDisabled;
        const int qx = int(m_mouse->ClientX()), qy = int(m_mouse->ClientY());
        // Later hits win here: a stretch handle replaces the bar's cursor, and a curve vertex
        // replaces both.
        const int bar = guides->CurveBarHit(qx, qy);
        if (bar == CVazavAlign::CurveButtonRotate) c = cursor::Rotate;
        else if (bar == CVazavAlign::CurveButtonClose || bar == CVazavAlign::CurveButtonUpdown ||
                 bar == CVazavAlign::CurveButtonMirror)
            c = cursor::Arrow;
        else if (bar == CVazavAlign::CurveBarGrip) c = cursor::Move;
        if (guides->CurveStretchHit(qx, qy) != -1) c = cursor::Arrow;
        if (OnSnapCurveVertex(nullptr) != -1) c = cursor::ResizeVertex;
    }

    if (keys.OnHandMove()) c = cursor::HandOpen;
    if (keys.OnHandRot()) c = cursor::HandRotate;
    if (keys.OnZoomIn()) c = cursor::ZoomIn;
    if (keys.OnZoomOut()) c = cursor::ZoomOut;
    CVazavView* view = View();
    if (view && view->OverlayButtons().Inside(int(m_mouse->ClientX()), int(m_mouse->ClientY()))) c = cursor::Arrow;

    // The right button picks a colour only while no points are placed, and it replaces the eraser
    // shown for that button earlier.
    if (button2 && m_points.empty() && sys.RightSpoit())
        c = CanSpoit(ix, iy, shift) ? cursor::Spoit : cursor::Forbidden;

    // In the view and filter modes only the open hand survives; rotating, zooming and every other
    // shape become Forbidden.
    if ((ModeView() || ModeFilter()) && c != cursor::HandOpen) c = cursor::Forbidden;
    // The brush flag is optional, so the pointer is tested before load. The wait mode comes after
    // and hides Busy.
    if (m_busy || (m_brushBusy && m_brushBusy->load())) c = cursor::Busy;
    if (ModeWait()) c = cursor::Forbidden;
    return c;
}

} // namespace zelk
