// The edit context's answers about what lies under the pointer (selection, materials,
// text, vector objects), the finished polygon, the snap-curve ellipse and vertex, and
// the base lines.
#include "_vazav/brush/brush_align.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_select_shape.h"
#include "_vazav/edit/edit_shape_fill.h"
#include "_vazav/edit/edit_shape_outline.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/fill/lasso_fill.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/vector_geometry.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/view/view_info.h"

#include <cmath>

namespace zelk {

namespace {

// Client pixels within which Control grabs a vertex of the curve guide.
constexpr double kCurveVertexReach = 8.0;

// A null layer counts as not open, so the callers can pass the result of LayerAt straight in.
bool Open(const CVazavLayer* layer) { return layer && layer->Visible() && !layer->Locked(); }

// The right and bottom edges are outside: with x 10 and width 5, 14.9 is held and 15 is not, so
// two rectangles that touch never both hold a point. The sums are made in double, so a rectangle
// near the integer limit cannot overflow, and an empty one holds nothing.
bool RectHolds(const NRECT& r, double x, double y)
{
    return x >= r.x && y >= r.y && x < double(r.x) + r.width && y < double(r.y) + r.height;
}

} // namespace

// ---- the pointer over the canvas ----

bool CVazavEvent::RectEllipseEnabled() const
{
    // The refusal covers just the fill tools, on a vector layer, while the view has UseRM on.
    // Selection tools keep working there, and CommitRectOrEllipse asks this before it makes an
    // edit.
    const CVazavLayer* layer = ActiveLayer();
    if (!layer) return false;
    const CVazavTool* tool = Tool();
    const bool rectTool = tool && (tool->IsFillRect() || tool->IsFillEllipse() || tool->IsFillFrameRect());
    return !(layer->IsVector() && m_view && m_view->Info()->UseRM() && rectTool);
}

// The selection strength at the pointer, where 255 also stands for having no selection to limit
// anything. Outside the mask the answer is 0. SelectPixelExists differs in the first case: with no
// selection it answers false.
int CVazavEvent::SelectPixelGet() const
{
    const CVazavEngine* core = Core();
    const CVazavSelect* select = core ? core->CurrentSelect() : nullptr;
    if (!select || select->Mask().AllocatedTiles() == 0) return 255;
    const int x = int(m_mouse->ImageX()), y = int(m_mouse->ImageY());
    const CImageTile<CImage8>& mask = select->Mask();
    if (x < 0 || y < 0 || x >= mask.Width() || y >= mask.Height()) return 0;
    return mask.PixelGetAverage(x, y, 0).v;
}

// Asks for a selected pixel under the pointer, which BeginSelectMove needs before it lets a drag
// move the selection.
bool CVazavEvent::SelectPixelExists() const
{
    const CVazavEngine* core = Core();
    const CVazavSelect* select = core ? core->CurrentSelect() : nullptr;
    if (!select) return false;
    const CImageTile<CImage8>& mask = select->Mask();
    if (mask.TileCount() == 0) return false;
    // A tile of one even value may have no pixels allocated, so a mask without allocated tiles can
    // still select something. The flat colours are searched until one is not zero; if all are
    // zero, nothing is selected.
    if (mask.AllocatedTiles() == 0) {
        bool anyFlat = false;
        for (int r = 0; r < mask.TileRows() && !anyFlat; ++r)
            for (int c = 0; c < mask.TileCols() && !anyFlat; ++c) anyFlat = mask.TileColor(c, r).v != 0;
        if (!anyFlat) return false;
    }
    const int x = int(m_mouse->ImageX()), y = int(m_mouse->ImageY());
    if (x < 0 || y < 0 || x >= mask.Width() || y >= mask.Height()) return false;
    // Any strength above zero counts, so a faint, soft edge of the selection can be grabbed too.
    return mask.PixelGetAverage(x, y, 0).v != 0;
}

// The index comes back through the last argument of IsInside. It starts at -1, which is also the
// answer when there is no active layer or its overlay does not exist.
int CVazavEvent::InsideMaterial() const
{
    const CVazavLayer* layer = ActiveLayer();
    if (!layer || !layer->Overlay().Exists()) return -1;
    int index = -1;
    layer->Overlay().IsInside(int(m_mouse->ImageX()), int(m_mouse->ImageY()), &index);
    return index;
}

// Two kinds of move count: the flag raised by the layer drag, and a floating transform that has an
// aligned offset on either axis. A transform that is open but still at offset (0, 0) is not a
// move.
bool CVazavEvent::LayerMoving() const
{
    if (m_mouse->m_layerMoving) return true;
    const CVazavViewFloating* f = m_view ? m_view->Floating() : nullptr;
    return f && f->TypeRotZoom() && f->TransformMode() &&
           (f->TransformOfsX_Align() != 0.0 || f->TransformOfsY_Align() != 0.0);
}

// The bare drag flag without the floating transform, which LayerMoving adds. The offset caption
// needs this narrower answer because it reads the layer's own offset when the flag is set.
bool CVazavEvent::LayerMoveFlag() const { return m_mouse->m_layerMoving; }

void CVazavEvent::SetLayerMoveFlag(bool on) { m_mouse->m_layerMoving = on; }

namespace {

// The object's snap calls its guide with the outputs by reference.
struct NAlignSnap {
    // Borrowed, so the guide has to outlive the adapter; SnapMovedVector keeps the adapter on its
    // stack for one call.
    const CVazavAlign* align;
    void SnapShape(const CVazavGrid* grid, double zoom, int w, int h, int dpi, double x, double y, double& outX,
                   double& outY) const
    {
        align->SnapShape(grid, zoom, w, h, dpi, x, y, &outX, &outY);
    }
};

} // namespace

// Without a guide object the vector is left where it is. Without a view the zoom falls back to 1,
// so the snap still has a scale to work with.
void CVazavEvent::SnapMovedVector(CVazavVector& object) const
{
    const CVazavEngine* core = Core();
    const CVazavAlign* align = core ? core->Align() : nullptr;
    if (!align) return;
    NAlignSnap snap{align};
    const double zoom = m_view && m_view->Info() ? m_view->Info()->Zoom() : 1.0;
    object.SnapOffset(&snap, &System().Grid(), zoom, core->Dpi());
}

CVazavViewFloating* CVazavEvent::Floating() const { return m_view ? m_view->Floating() : nullptr; }

// The horizontal distance in image pixels from the press to the pointer, and 0 unless a selection
// move is under way. It must therefore be read before m_selectMoving is cleared, as DoSelectMove
// does.
double CVazavEvent::SelectMoveX() const
{
    return m_mouse->m_selectMoving ? m_mouse->ImageX() - m_mouse->PressX() : 0.0;
}

double CVazavEvent::SelectMoveY() const
{
    return m_mouse->m_selectMoving ? m_mouse->ImageY() - m_mouse->PressY() : 0.0;
}

// ---- text ----

bool CVazavEvent::EditableText(bool useActive, int index) const
{
    // These two refusals come before everything else, so they hold even while SelectEdit is on.
    if (TransformShown() || m_mouse->MouseButton() == ButtonMiddle) return false;
    // In this mode the answer is yes without looking at a layer, so a hidden or locked layer does
    // not matter here.
    if (System().SelectEdit()) return true;
    const CVazavEngine* core = Core();
    if (!core) return false;
    if (useActive) {
        const CVazavLayer* active = ActiveLayer();
        if (!active) return false;
        // A vector layer has to be visible and unlocked; for other kinds the engine decides
        // whether text can be added.
        if (active->IsVector() ? !Open(active) : !core->CanAddText(core->ActiveIndex())) return false;
    } else if (index == -1 || !Open(core->LayerAt(index))) {
        return false;
    }
    // Reached when the layer itself allows text; the right button's colour pick still takes
    // precedence.
    return !RightButtonSpoit();
}

// The common gate of the two text searches. It ends with the test of Core(), so both of them use
// the engine afterwards without a check of their own.
bool CVazavEvent::TextToolReady() const
{
    const CVazavTool* tool = Tool();
    return tool && tool->IsText() && !TransformShown() && !IsKeydown(key::Space) &&
           !IsKeydown(key::NoConvert) && Core();
}

// The hit area is the text's rectangle, not its drawn pixels, so a point between two letters
// counts as inside.
bool CVazavEvent::PointerInText(const CVazavLayer& layer) const
{
    return layer.IsText() && Open(&layer) &&
           RectHolds(layer.Text().Rect(layer.Img32()), m_mouse->ImageX(), m_mouse->ImageY());
}

// Finds the text layer under the pointer. On false, index keeps the value the caller gave it.
bool CVazavEvent::CanEditTextLayer(int& index) const
{
    if (!TextToolReady()) return false;
    const CVazavEngine* core = Core();
    const CVazavLayer* active = ActiveLayer();
    // The active layer is asked first, so where several texts overlap, the one being worked on
    // wins.
    if (active && PointerInText(*active)) {
        index = core->ActiveIndex();
        return true;
    }
    // Otherwise the lowest index that holds the pointer wins.
    for (int i = 0; i < core->LayerNum(); ++i) {
        const CVazavLayer* layer = core->LayerAt(i);
        if (layer && PointerInText(*layer)) {
            index = i;
            return true;
        }
    }
    return false;
}

// Searches the text objects of the open vector layers, from the highest layer index down and from
// object 0 up within a layer. The first hit is returned; on false both outputs are untouched.
bool CVazavEvent::CanEditTextVector(int& index, int& object, bool activate)
{
    if (!TextToolReady()) return false;
    CVazavEngine* core = Core();
    for (int i = core->LayerNum() - 1; i >= 0; --i) {
        const CVazavLayer* layer = core->LayerAt(i);
        if (!layer || !layer->IsVector() || !Open(layer)) continue;
        const CVazavLayerVector::TObjectList& list = layer->Vector().List();
        for (int k = 0; k < list.count(); ++k) {
            const CVazavVector* v = list[k];
            if (!v || !v->Visible() || v->Prop().m_type != VectorText ||
                !RectHolds(v->RegionRect(), m_mouse->ImageX(), m_mouse->ImageY()))
                continue;
            index = i;
            object = k;
            // The one lasting change this search makes, and just on a hit: the found layer becomes
            // the active one if the caller asked for it.
            if (activate) core->SetActive(i);
            return true;
        }
    }
    return false;
}

// New text may start only where there is none to edit, so a click on an existing text opens it
// instead of laying a second one over it.
bool CVazavEvent::CanAddText(double x, double y) const
{
    const CVazavTool* tool = Tool();
    const CVazavEngine* core = Core();
    if (!tool || !tool->IsText() || !m_keys.NoKeydown() || TransformShown() || !core) return false;
    const CVazavLayer* active = ActiveLayer();
    if (!active || !core->CanAddText(core->ActiveIndex())) return false;
    // On a vector layer the texts are objects, which CanEditTextLayer does not look at, so they
    // are tested here.
    if (active->IsVector()) {
        const CVazavLayerVector::TObjectList& list = active->Vector().List();
        for (int k = 0; k < list.count(); ++k) {
            const CVazavVector* v = list[k];
            if (v && v->Visible() && v->Prop().m_type == VectorText && RectHolds(v->RegionRect(), x, y)) return false;
        }
    }
    int found = -1;
    return !CanEditTextLayer(found);
}

// Returns whether the pair changed. The view is redrawn just on a change, so a pointer resting on
// the same object costs no repaint.
bool CVazavEvent::ChangeActiveObject(int layer, int object)
{
    if (layer == m_activeLayer && object == m_activeObject) return false;
    m_activeLayer = layer;
    m_activeObject = object;
    RedrawView();
    return true;
}

// ---- the finished polygon ----

int32_t CVazavEvent::FinishPolygon()
{
    // The points are cleared at the end, so finishing twice does nothing the second time.
    if (m_points.empty()) return 0;
    const int token = BeginWaitCursor();
    const CVazavTool* tool = Tool();
    const TSelectOp op = TSelectOp(SelectOp());
    const TBpp32 colour = m_control ? m_control->FillColor() : MakeBpp32(0);
    const auto opacity = static_cast<unsigned char>(m_control ? m_control->shapeFill.opacity : 255);
    if (tool && tool->IsFillPolygon()) {
        EventFillPolygon(*this, m_points, colour, opacity);
    } else if (tool && tool->IsFillLine()) {
        EventFillLine(*this, m_points, colour, opacity);
    } else if (tool && tool->IsFillFrame()) {
        EventFillFrame(*this, m_points, colour, opacity);
    } else if (tool && tool->IsFillLasso()) {
        // The lasso takes its opacity from the closed-fill settings, unlike the three fills above
        // it, which share the shape opacity.
        EventFillLasso(*this, m_points, colour,
                       static_cast<unsigned char>(m_control ? m_control->closedFill.opacity : 255));
    } else if (tool && (tool->IsSelectLasso() || tool->IsSelectPolygon())) {
        // While the selection is being moved the points must not become a new selection; they are
        // still dropped below.
        if (!m_mouse->m_selectMoving) {
            if (tool->IsSelectPolygon()) EventSelectPolygon(*this, m_points, op, true);
            else EventSelectLasso(*this, m_points, op);
        }
    } else if (tool && tool->IsBrush() && m_control) {
        const int mode = m_control->shapeStrokeMode;
        // The first point is repeated so that the stroke returns to its start: A, B, C becomes A,
        // B, C, A. A polyline stays open.
        if (mode == shape_stroke::Polygon) m_points.push_back(m_points.front());
        if (mode == shape_stroke::Polyline || mode == shape_stroke::Polygon || mode == shape_stroke::Curve)
            EventFillBrush(*this, m_points, false, mode == shape_stroke::Curve);
    }
    // Cleared whichever branch ran, so the next polygon starts empty.
    m_points.clear();
    RedrawView();
    EndWaitCursor(token);
    return update::LAYER | update::OBJECT | update::NAVI;
}

// ---- snap guides ----

bool CVazavEvent::SetSnapCurveEllipse(bool checkSize)
{
    CVazavEngine* core = Core();
    CVazavAlign* align = core ? core->Align() : nullptr;
    if (!align) return false;
    // The old curve goes before the size test, so a drag that is too small also removes it.
    align->m_curve.clear();
    // Press and pointer are opposite corners of the ellipse's box. From (10, 10) to (30, 20) the
    // centre is (20, 15) and the radii are 10 and 5. A drag to the left or up gives negative
    // radii, hence the fabs in the test.
    const double cx = (m_mouse->PressX() + m_mouse->ImageX()) * 0.5;
    const double cy = (m_mouse->PressY() + m_mouse->ImageY()) * 0.5;
    const double rx = m_mouse->ImageX() - cx, ry = m_mouse->ImageY() - cy;
    // The product of the radii is tested, not each one. A 6 by 6 drag has radii 3 and 3, and 9 is
    // still refused; a long but almost flat drag can be refused as well.
    if (checkSize && std::fabs(rx) * std::fabs(ry) <= 9.0) {
        // No curve is left, so none is closed.
        align->m_curveClosed = false;
        return false;
    }
    align->SetEllipse(cx, cy, rx, ry);
    return true;
}

// The index of the guide vertex nearest to the pointer, or -1. It answers only with Control held,
// a curve guide in use and no guide being placed.
int CVazavEvent::OnSnapCurveVertex(double* distance) const
{
    const CVazavEngine* core = Core();
    const CVazavAlign* align = core ? core->Align() : nullptr;
    if (!align || !m_view || m_guidePlacing || !align->BrushCurve() || !IsKeydown(key::Control)) return -1;
    int best = -1;
    // Starting from the reach makes one comparison do both jobs: a vertex must be nearer than 8
    // and nearer than the best so far. Of two at equal distance the earlier stays.
    double bestDistance = kCurveVertexReach;
    for (size_t i = 0; i < align->m_curve.size(); ++i) {
        double cx = 0, cy = 0;
        // Measured in client pixels, so the reach on screen is the same at every zoom.
        m_view->ImageToClient(align->m_curve[i].x, align->m_curve[i].y, cx, cy);
        const double d = std::hypot(cx - m_mouse->ClientX(), cy - m_mouse->ClientY());
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    // The caller may pass null, and on a miss its value is left alone.
    if (best >= 0 && distance) *distance = bestDistance;
    return best;
}

// ---- base lines ----

void CVazavEvent::OnBase()
{
    if (!m_view || !m_view->View()) return;
    // This comes before the drawing because the lines go straight into the view's image;
    // DisplayView then shows the result.
    m_view->UpdateViewCache();
    CImage32* image = m_view->View();
    const int x = int(m_mouse->ClientX()), y = int(m_mouse->ClientY());
    const TBpp32 red = MakeBpp32(0xFFFF0000u), white = MakeBpp32(0xFFFFFFFFu);
    // Each line is a pair, red at the pointer and white next to it, so one of the two stands out
    // on light and dark pictures alike. At (40, 25) rows 25 and 40's column are red, row 26 and
    // column 41 white.
    const NRECT lines[] = {NRECT(0, y, image->Width(), 1), NRECT(0, y + 1, image->Width(), 1),
                           NRECT(x, 0, 1, image->Height()), NRECT(x + 1, 0, 1, image->Height())};
    for (int k = 0; k < 4; ++k) image->Fill(&lines[k], k % 2 ? white : red, 128);
    m_view->DisplayView();
}

} // namespace zelk
